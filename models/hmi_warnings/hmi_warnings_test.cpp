// The warnings below the arbitration chart: the property table, the status
// manager's selection and lists, the evaluators, the telltales and the frames.
#include <gmock/gmock.h>

#include <functional>

#include "hmi_timers.h"
#include "warnings_test_support.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The values are 1, 2 and 4, so a newly raised warning reads A | P = 3 and an acknowledged one A |
// K = 5. Tests compare the whole byte, which also proves that the third bit is clear.
constexpr std::uint8_t A = HMI_WRN_ACTIVE, P = HMI_WRN_PENDING, K = HMI_WRN_ACKNOWLEDGED;

using Warnings = WarningsTest;

TEST_F(Warnings, PropertyRowsCarryEveryColumn) {
  struct Row {
    std::uint16_t id;
    std::uint8_t type, chime, mask;
    std::uint16_t time;
    std::uint8_t choice;
  };
  // Columns are id, display type, chime, mask, time and choice. Mask 12 is bits 2 and 3, run and
  // start; mask 3 is off and accessory. Times are in ticks of 100 ms, so 300 for warning 183 is 30
  // s and 20 for warning 109 is 2 s.
  const Row rows[] = {
      {1, 1, 0, 4, 0, 0},   {31, 3, 0, 1, 0, 1},   {54, 1, 4, 12, 0, 0},  {94, 1, 3, 12, 0, 0},
      {109, 2, 3, 4, 20, 0}, {129, 3, 0, 3, 0, 1}, {183, 2, 0, 12, 300, 0}, {198, 2, 0, 12, 150, 0},
      {217, 3, 0, 3, 0, 0},
  };
  for (const Row& r : rows) {
    const tWrnProperty& p = tWrnProperties[r.id];
    EXPECT_EQ(p.u8DisplayType, r.type) << r.id;
    EXPECT_EQ(p.u8ChimeType, r.chime) << r.id;
    EXPECT_EQ(p.u8ModeMask, r.mask) << r.id;
    // The evaluation mask is checked against the same column as the display mask, so a sampled row
    // in which the two differed would need a column of its own.
    EXPECT_EQ(p.u8EvalModeMask, r.mask) << r.id;
    EXPECT_EQ(p.u16DisplayTime, r.time) << r.id;
    EXPECT_EQ(p.u8ChoicePopup, r.choice) << r.id;
  }
  EXPECT_EQ(tWrnProperties[0].u8ModeMask, 0) << "row 0 belongs to no warning";
}

// ---- status manager ----------------------------------------------------------------

TEST_F(Warnings, TheModeMaskKeepsRunAndStartAndFiltersEverythingElseWithOff) {
  // Mode 12 has both the run and the start bit set and still stores 1, because the mode is
  // compared as a whole value and not bit by bit. Accessory, 2, is stored as off as well.
  const std::pair<std::uint8_t, std::uint8_t> rows[] = {{0, 1}, {1, 1}, {2, 1}, {4, 4}, {8, 8}, {12, 1}, {255, 1}};
  for (const auto& [mode, stored] : rows) {
    HmiWrnSetModeMask(mode);
    EXPECT_EQ(u8WrnModeMask, stored) << int(mode);
  }
}

TEST_F(Warnings, SelectionShowsNewOnesLowestFirstThenRotatesWrappingAfter217) {
  HmiWrnSetModeMask(4);
  // The warnings are raised in falling order of id, so the expected 1, then 5, can come from the
  // search order alone and not from the order of activation.
  HmiWrnSetActive(217, 1);  // held in off and accessory only: not allowed
  HmiWrnSetActive(5, 1);
  HmiWrnSetActive(1, 1);
  HmiWrnShowNextPending();
  EXPECT_EQ(stWrnPopupID, 1);
  // The pending bit has to go before the next search; while it is set, the search from the lowest
  // id would find warning 1 again.
  HmiWrnClearCurrentPending();
  HmiWrnShowNextPending();
  EXPECT_EQ(stWrnPopupID, 5);
  HmiWrnClearCurrentPending();
  // Only 217 is still pending, outside the mode: its pending bit goes, the pop-up stays.
  HmiWrnShowNextPending();
  EXPECT_EQ(stWrnPopupID, 5);
  EXPECT_EQ(u8WrnStatus[217], A);
  // The rotation skips it; in the off mode it is the one left and is found after 217 wraps.
  HmiWrnShowNextActive();
  EXPECT_EQ(stWrnPopupID, 1);
  HmiWrnSetModeMask(1);
  // Placing the current id at the last row makes the search start by wrapping. Warning 217 has
  // mask 3, which includes off (3 & 1 = 1), while warning 1 has mask 4 and is passed over, so the
  // search comes round to 217 itself.
  u16WrnCurrentID = 217;
  HmiWrnShowNextActive();
  EXPECT_EQ(stWrnPopupID, 217) << "the only one is found again";
  HmiWrnSetActive(3, 1);  // allowed in off too
  HmiWrnShowNextActive();
  EXPECT_EQ(stWrnPopupID, 3) << "217 continues at 1";
}

TEST_F(Warnings, AcknowledgingNeedsAnActiveAllowedCurrentWarning) {
  HmiWrnSetModeMask(4);
  HmiWrnSetActive(94, 1);
  HmiWrnShowNextPending();
  HmiWrnAcknowledgeCurrent();
  // The second call finds the warning already acknowledged: the status stays the same, yet another
  // frame goes out.
  HmiWrnAcknowledgeCurrent();
  EXPECT_EQ(u8WrnStatus[94], A | K);
  EXPECT_THAT(Frames(), ElementsAre("0x803F 01", "0x803F 01")) << "every acknowledgement sends";
  EXPECT_EQ(HmiWrnAnyActive(), 0) << "acknowledged no longer counts";
  // Drops the two acknowledge frames, so that the empty list expected at the end speaks for the
  // calls from here on.
  Forget();
  // Asking to show an acknowledged warning again swaps the acknowledged bit for the pending one, 5
  // to 3, while the active bit stays.
  HmiWrnRequestShow(94);
  EXPECT_EQ(u8WrnStatus[94], A | P);
  // Warning 94 has mask 12, and 12 & 1 is 0. The refused acknowledgement must leave both the
  // status and the frame list untouched.
  HmiWrnSetModeMask(1);  // 94 is not allowed with the ignition off
  HmiWrnAcknowledgeCurrent();
  EXPECT_EQ(u8WrnStatus[94], A | P);
  HmiWrnRequestShow(95);  // not active: nothing
  EXPECT_EQ(u8WrnStatus[95], 0);
  EXPECT_THAT(Frames(), IsEmpty());
}

TEST_F(Warnings, IdsFromOutsideTheTableAreNoWarning) {
  HmiWrnSetModeMask(4);
  // 0 and 218 are the nearest ids on either side of the valid range 1 to 217, so an off-by-one in
  // a bounds check would show here.
  HmiWrnSetActive(0, 1);
  HmiWrnSetActive(218, 1);
  HmiWrnRequestShow(250);
  EXPECT_EQ(HmiWrnIsActive(218), 0);
  EXPECT_EQ(HmiWrnAnyPending(), 0);
  // A pop-up id outside the table: no row is read.
  stWrnPopupID = 300;
  // Both ids are set because the calls below do not share one: the chime goes by the pop-up id,
  // acknowledging and clearing by the current id. The tables have 218 rows, so 300 used as an
  // index would read far outside them.
  u16WrnCurrentID = 300;
  HmiWrnPlayChime();
  HmiWrnAcknowledgeCurrent();
  HmiWrnClearCurrentPending();
  EXPECT_EQ(HmiWrnPopupChoiceFlag(), 0);
  EXPECT_EQ(HmiWrnCurrentIsTimed(), 0);
  EXPECT_THAT(Frames(), IsEmpty());
  // A telltale id beyond the icon table shows no icon.
  HmiWrnRttUpdate(40, 1);
  // Telltale 40 is accepted into the list, so the check for a missing icon has to happen when the
  // page is composed. It yields 0 in its position, the same as an empty place.
  HmiWrnRttShow(1, 3);
  EXPECT_THAT(Calls("HmiViewWrnRttSet"), ElementsAre("HmiViewWrnRttSet({0 0 0 36})"));
}

TEST_F(Warnings, TelltaleListsKeepUsedPlacesFirst) {
  for (std::uint16_t t = 1; t <= 16; ++t) HmiWrnRttUpdate(t, 1);
  // Filling the list has set the flag. Clearing it lets the next two calls show that neither a
  // duplicate nor an entry without a free place reports an insertion.
  bWrnRttInserted = 0;
  HmiWrnRttUpdate(5, 1);
  HmiWrnRttUpdate(17, 1);  // full
  EXPECT_EQ(bWrnRttInserted, 0);
  // Removing the first entry is the hardest case for closing the gap: the other 15 all move down
  // one place, so place 1 holds 2, place 15 holds 16 and place 16 is empty.
  HmiWrnRttUpdate(1, 0);
  EXPECT_EQ(bWrnRttRemoved, 1);
  EXPECT_EQ(HmiWrnRttGet(1), 2);
  EXPECT_EQ(HmiWrnRttGet(15), 16);
  EXPECT_EQ(HmiWrnRttGet(16), 0);
  EXPECT_EQ(HmiWrnRttCount(), 15);
  // Places 0 and 17 lie just outside 1 to 16 and read as 0, the same as an empty place.
  // CyclingList below relies on that to stop after a full list.
  EXPECT_EQ(HmiWrnRttGet(0), 0);
  EXPECT_EQ(HmiWrnRttGet(17), 0);
  HmiWrnNonCycleRttUpdate(3, 1);
  EXPECT_EQ(HmiWrnNonCycleRttCount(), 1);
  EXPECT_EQ(HmiWrnNonCycleRttGet(4), 0);
}

// ---- evaluators ----------------------------------------------------------------------

struct EvalStep {
  std::uint8_t mode;         // ignition-mode bit at this refresh
  std::uint16_t word;        // the warning word at this refresh
  bool acknowledgeBefore;    // the chart acknowledged the warning before it
  std::uint8_t status;       // the warning's status after it
};
struct EvalCase {
  const char* name;
  std::uint16_t id;
  // Writes the step's word into the global that this warning's evaluator samples, so one loop can
  // drive words of different names and widths.
  std::function<void(std::uint16_t)> set;
  std::vector<EvalStep> steps;
};

TEST_F(Warnings, EvaluatorCases) {
  // These are mode bits, to be tested against a warning's mask: 183 has mask 12, so run and start
  // match and off does not; 1 has mask 4, so start does not match either.
  constexpr std::uint8_t kRun = 4, kOff = 1, kStart = 8;
  auto steering = [](std::uint16_t v) { u8PowerSteeringWrn = static_cast<std::uint8_t>(v); };
  auto transmission = [](std::uint16_t v) { u16TransmissionWrn = v; };
  auto removeObjects = [](std::uint16_t v) { u8RemoveObjectsPassWrn = static_cast<std::uint8_t>(v); };
  // The evaluator acts on changes between refreshes. For warning 17 the word 0x02 raises it, and
  // while that bit stays set an acknowledged warning is not raised again; it takes one refresh
  // with the bit clear, then one with it set. A timed warning differs: 183 stays A | P when its
  // bit drops, and goes to 0 at the refresh after the acknowledgement.
  const EvalCase cases[] = {
      {"a held bit raises once", 17, steering,
       {{kRun, 0x02, false, A | P}, {kRun, 0x06, true, A | K}, {kRun, 0x02, false, A | K}}},
      {"cleared and set between two refreshes is not seen; cleared at one and set at the next is", 17, steering,
       {{kRun, 0x02, false, A | P}, {kRun, 0x02, true, A | K}, {kRun, 0x00, false, 0}, {kRun, 0x02, false, A | P}}},
      {"other bits of the word raise nothing", 17, steering, {{kRun, 0xF9, false, 0}}},
      {"a timed warning holds until acknowledged, then the next refresh clears it", 183, transmission,
       {{kRun, 0x2000, false, A | P}, {kRun, 0, false, A | P}, {kRun, 0x2000, false, A | P},
        {kRun, 0, true, 0}}},
      {"outside the mask even an unacknowledged timed warning drops; the return raises it", 183, transmission,
       {{kRun, 0x2000, false, A | P}, {kRun, 0, false, A | P}, {kOff, 0x2000, false, 0},
        {kStart, 0x2000, false, A | P}}},
      {"a plain warning outside its mask is not sampled", 1, removeObjects,
       {{kStart, 1, false, 0}, {kRun, 1, false, A | P}, {kStart, 1, false, 0}}},
  };
  for (const EvalCase& c : cases) {
    // The previous samples are kept between refreshes. Without the reset, a bit left set by the
    // case before would hide the first rise that this case expects.
    HmiWrnResetForTest();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const EvalStep& s = c.steps[i];
      // Written straight into the status byte, so the case needs no current warning and sends no
      // frame.
      if (s.acknowledgeBefore) u8WrnStatus[c.id] = A | K;
      c.set(s.word);
      // The mode must be in place before the evaluation, because it decides whether the bit is
      // sampled at all.
      hmi_warnings_zandar_model_setIgnMode(s.mode);
      HmiWrnEvaluateAll();
      EXPECT_EQ(u8WrnStatus[c.id], s.status) << c.name << ", refresh " << i;
    }
  }
}

TEST_F(Warnings, WarningsOfOneRefreshArePendingTogether) {
  hmi_warnings_zandar_model_setIgnMode(4);
  // 0x07 sets three bits at once. Each must raise its own warning within a single pass, with none
  // replacing another, so that selection can show them one after the other.
  u8PowerSteeringWrn = 0x07;
  HmiWrnEvaluateAll();
  EXPECT_EQ(u8WrnStatus[17], A | P);
  EXPECT_EQ(u8WrnStatus[18], A | P);
  EXPECT_EQ(u8WrnStatus[19], A | P);
}

TEST_F(Warnings, NinetyFourAndNinetySixShareOneCountDown) {
  struct Step {
    std::uint8_t word;
    std::uint8_t s94, s96;
    bool running;
    std::uint8_t left;
  };
  // Bit 0 drives warning 94 and bit 2 warning 96, so 0x05 is both. The 30 in the first row is the
  // start value; the 12 in the next two proves that neither a warning joining nor one leaving
  // restarts the count.
  const Step steps[] = {
      {0x01, A | P, 0, true, 30},     // 94 starts it
      {0x05, A | P, A | P, true, 12},  // 96 joins the running one
      {0x04, 0, A | P, true, 12},      // 94 goes, 96 keeps it
      {0x00, 0, 0, false, 0},          // both gone
  };
  hmi_warnings_zandar_model_setIgnMode(4);
  for (const Step& s : steps) {
    u8AutomaticEngineIdleShutdownWrn = s.word;
    HmiWrnEvaluateAll();
    EXPECT_EQ(u8WrnStatus[94], s.s94) << int(s.word);
    EXPECT_EQ(u8WrnStatus[96], s.s96) << int(s.word);
    EXPECT_EQ(u8WrnCountDownActive, s.running ? 1 : 0) << int(s.word);
    // The flag and the soft timer are checked as a pair: a timer left running after both warnings
    // cleared would go on counting for nobody.
    EXPECT_EQ(stHmiSoftTimerTbl[HMI_WRN_COUNTDOWN_TIMER].running, s.running ? 1 : 0) << int(s.word);
    EXPECT_EQ(u8WrnCountDown, s.left) << int(s.word);
    // Stands in for 18 elapsed seconds. It is set after the checks, so the first row still sees 30
    // and a restart in a later row would show as 30 instead of 12.
    if (s.running) u8WrnCountDown = 12;  // the count-down steps on
  }
}

// ---- telltales ----------------------------------------------------------------------

TEST_F(Warnings, TelltalePages) {
  struct Row {
    const char* name;
    std::uint16_t cycling;     // telltales 1..n in places 1..n
    std::uint16_t nonCycling;  // non-cycling telltales 1..n
    std::uint8_t belts;
    std::uint16_t page;
    std::uint8_t perPage;
    const char* shown;
  };
  // Cycling places start at (page - 1) * perPage + 1. With three per page the first place goes to
  // position 2, the second to 3 and the third to 1, so page 6 starts at place 16, shown in
  // position 2, and page 7 would start at 19. With two per page, page 2 holds places 3 and 4 in
  // positions 1 and 2. Non-cycling telltales fill from position 3 backwards.
  const Row rows[] = {
      // Icons of cycling telltales 1..16: 1 2 3 14 12 16 17 4 22 19 18 20 21 10 11 24.
      {"page 1 of three shows places 3, 1, 2", 16, 0, 0, 1, 3, "{3 1 2 36}"},
      {"page 6 of three shows place 16 in position 2 only", 16, 0, 0, 6, 3, "{0 24 0 36}"},
      {"a page beyond the table shows nothing", 16, 0, 0, 7, 3, "{0 0 0 36}"},
      {"page 0 blanks the cycling positions", 16, 1, 0, 0, 2, "{0 0 13 36}"},
      {"two per page beside non-cycling place 1", 4, 1, 0, 2, 2, "{3 14 13 36}"},
      {"three non-cycling: one cycling per page, the third not shown", 16, 3, 0, 16, 1, "{24 25 13 36}"},
      {"belt count 9", 1, 2, 9, 1, 1, "{1 34 13 36}"},
      {"belt count 10 keeps the belt icon", 1, 2, 10, 1, 1, "{1 34 13 36}"},
      {"belt count 0", 1, 2, 0, 1, 1, "{1 25 13 36}"},
  };
  for (const Row& r : rows) {
    HmiWrnResetForTest();
    hmi_standin::Clear();
    // Adding to an empty list in rising order puts telltale n in place n, which the row texts and
    // expected icons depend on.
    for (std::uint16_t t = 1; t <= r.cycling; ++t) HmiWrnRttUpdate(t, 1);
    for (std::uint16_t t = 1; t <= r.nonCycling; ++t) HmiWrnNonCycleRttUpdate(t, 1);
    u8Beltcountvalue = r.belts;
    HmiWrnRttShow(r.page, r.perPage);
    EXPECT_THAT(Calls("HmiViewWrnRttSet"), ElementsAre(std::string("HmiViewWrnRttSet(") + r.shown + ")")) << r.name;
  }
}

// Stops at the first 0, which is enough because used places come first and a place past the end
// also reads 0.
std::vector<std::uint16_t> CyclingList() {
  std::vector<std::uint16_t> out;
  for (std::uint16_t p = 1; HmiWrnRttGet(p) != 0; ++p) out.push_back(HmiWrnRttGet(p));
  return out;
}
std::vector<std::uint16_t> NonCyclingList() {
  std::vector<std::uint16_t> out;
  for (std::uint16_t p = 1; HmiWrnNonCycleRttGet(p) != 0; ++p) out.push_back(HmiWrnNonCycleRttGet(p));
  return out;
}

TEST_F(Warnings, SharedTelltalesStayWhileAnyOfTheirWarningsIsActive) {
  hmi_warnings_zandar_model_setIgnMode(4);
  struct Step {
    std::vector<std::uint16_t> active;
    std::vector<std::uint16_t> list;
  };
  const Step steps[] = {
      {{6, 12, 15, 16}, {1, 12}},
      {{12, 16}, {1, 12}},  // 6 and 15 clear: 12 and 16 keep telltales 1 and 12
      {{}, {}},
      {{16}, {12}},
      {{15}, {12}},  // 16 clears as 15 rises: telltale 12 stays in its place
  };
  for (const Step& s : steps) {
    // All four are cleared before the step's own are set, with no evaluation in between. The
    // evaluator therefore sees the net change only, and a telltale passing from one warning to the
    // other is never seen without an owner.
    for (std::uint16_t id : {6, 12, 15, 16}) HmiWrnSetActive(id, 0);
    for (std::uint16_t id : s.active) HmiWrnSetActive(id, 1);
    HmiWrnRttEvaluateAll();
    EXPECT_EQ(CyclingList(), s.list) << s.active.size();
  }
}

TEST_F(Warnings, RunToStartRemovesTheRunOnlyTelltales) {
  u8TESKELOffRTT = 1;      // cycling 7, run only
  u8EngineTempRTT = 1;     // cycling 9, run or start
  u8GCCOverspeedRTT = 1;   // non-cycling 3, run only; holds back 1
  u8UpShiftRTT = 1;        // non-cycling 1
  // The inputs are set once and stay set. Only the ignition mode changes later, so whatever enters
  // or leaves the lists is due to the mode.
  hmi_warnings_zandar_model_setIgnMode(4);
  HmiWrnRttEvaluateAll();
  HmiWrnNonCycleRttEvaluateAll();
  // The list keeps the order of insertion and not of telltale number, so 9 stands before 7.
  EXPECT_EQ(CyclingList(), (std::vector<std::uint16_t>{9, 7}));
  EXPECT_EQ(NonCyclingList(), (std::vector<std::uint16_t>{3}));
  hmi_warnings_zandar_model_setIgnMode(8);
  HmiWrnRttEvaluateAll();
  HmiWrnNonCycleRttEvaluateAll();
  EXPECT_EQ(CyclingList(), (std::vector<std::uint16_t>{9}));
  // Non-cycling 3 leaves because it is for run only. That ends its hold on 1, whose input was set
  // all along, and 1 enters in the same evaluation.
  EXPECT_EQ(NonCyclingList(), (std::vector<std::uint16_t>{1}));
}

TEST_F(Warnings, TheFuelStateIsSentOnlyWhenAValueChanges) {
  HmiWrnSetModeMask(4);
  HmiWrnFuelStateEvaluate();
  HmiWrnFuelStateEvaluate();
  HmiWrnSetActive(55, 1);
  HmiWrnFuelStateEvaluate();
  u8AutoHighBeamRTT = 3;
  HmiWrnFuelStateEvaluate();
  // Four evaluations give three calls. The first sends even though nothing was set, the second
  // finds the same values and stays silent, warning 55 changes lowFuelState, and the input value 3
  // changes rtt4Mode from 1 to 2.
  EXPECT_THAT(Calls("HmiViewWrnFuelStateSet"),
              ElementsAre("HmiViewWrnFuelStateSet({temperatureWarning=0 lowFuelState=0 rtt4Mode=1})",
                          "HmiViewWrnFuelStateSet({temperatureWarning=0 lowFuelState=1 rtt4Mode=1})",
                          "HmiViewWrnFuelStateSet({temperatureWarning=0 lowFuelState=1 rtt4Mode=2})"));
}

// ---- frames ----------------------------------------------------------------------------

TEST_F(Warnings, ChimesByTypeAndTheHeaterStopRequest) {
  // The frame byte is not always the chime type: warning 54 has type 4 but sends 0D. Warning 1 has
  // type 0 and so sends nothing, and id 0 means that no pop-up is shown.
  const std::pair<std::uint16_t, const char*> rows[] = {
      {17, "0x8005 01"}, {19, "0x8005 02"}, {20, "0x8005 03"}, {54, "0x8005 0D"}, {1, nullptr}, {0, nullptr}};
  for (const auto& [id, frame] : rows) {
    Forget();
    stWrnPopupID = id;
    HmiWrnPlayChime();
    if (frame == nullptr) {
      EXPECT_THAT(Frames(), IsEmpty()) << id;
    } else {
      EXPECT_THAT(Frames(), ElementsAre(frame)) << id;
    }
  }
  Forget();
  HmiWrnSendFohStopRunning();
  // The same request sends 00 instead of 01 once this status is 2, so it is read at each send.
  u8FOHStopTextStatus = 2;
  HmiWrnSendFohStopRunning();
  EXPECT_THAT(Frames(), ElementsAre("0x8077 01", "0x8077 00"));
}

}  // namespace
