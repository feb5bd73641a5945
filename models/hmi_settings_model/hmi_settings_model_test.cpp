// The settings model through its entries: the page and its list, the special
// screens, the hold-to-confirm sequences on the settings timers, the heater time
// editor, exit, resume and a new language.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hmi_data_model.h"
#include "hmi_model_scheme.h"
#include "hmi_settings_chart.h"
#include "hmi_settings_model.h"
#include "hmi_system.h"
#include "hmi_system_chart.h"
#include "hmi_system_model.h"
#include "logic_fixture.h"
#include "stg_fixture.h"

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using namespace hmi_stg_model;

// Named here because two tests make it the current menu directly instead of reaching it through
// SelectItem.
extern const tStgMenu stStgMenuHeaterOneTime;

namespace {

// Button numbers as hmi_settings_model_button takes them. Its second argument is 1 for a press, 0
// for a release and 3 for a hold, which Press, Release and Held wrap.
enum : std::uint8_t { UP = 0, DOWN = 1, OK = 2, RIGHT = 3, LEFT = 4 };

class SettingsModel : public StgTest {
 public:
  // Also called by the table-driven tests at the start of each row, so it must bring both models
  // back from whatever state the previous row left. The trace is cleared last, so nothing
  // broadcast during the set-up counts as an event of the test.
  void SetUp() override {
    StgTest::SetUp();
    hmi_system_model_initialize();
    hmi_settings_model_resetEvent();
    hmi_settings_model_initialize();
    hmi_model::TraceClear();
  }
  void TearDown() override {
    hmi_settings_model_initialize();
    hmi_system_model_initialize();
    StgTest::TearDown();
  }

  // The chart has to run once before the start event: an inactive chart spends its first run on
  // activation, and the event that caused the run is lost. Afterwards the page is closed and waits
  // for evEnter.
  static void Start() {
    hmi_settings_model_chart();
    hmi_settings_model_evStart();
    Forget();
  }
  // Clears both the recorded calls and frames and the model trace. ClearRecords alone keeps the
  // trace, so tests that check Events need this one.
  static void Forget() {
    ClearRecords();
    hmi_model::TraceClear();
  }
  static void Press(std::uint8_t b) { hmi_settings_model_button(b, 1); }
  static void Release(std::uint8_t b) { hmi_settings_model_button(b, 0); }
  static void Held(std::uint8_t b) { hmi_settings_model_button(b, 3); }

  // The page entered on the root, the item with the text selected in menu, and
  // OK pressed on it; forgets what the entry drew.
  // result: the HmiWrnIsActive stand-in's answer.
  static void Open(std::uint8_t root, const tStgMenu& menu, std::uint32_t text, std::int64_t wrnActive = 0) {
    Start();
    hmi_settings_model_evEnter(root);
    // A failed assertion here returns from Open only, and the calling test goes on without the
    // screen it expects.
    ASSERT_TRUE(SelectItem(menu, text)) << text;
    Forget();
    // Set before OK is pressed, because the press itself may ask whether a warning is active and
    // choose its action from the answer.
    hmi_standin::SetResult("HmiWrnIsActive", wrnActive);
    Press(OK);
  }
  // The last call of the entry, or "" when it was not called.
  static std::string Last(const std::string& entry) {
    // Calls matches the start of a record, so the opening bracket keeps a longer entry name with
    // the same beginning from matching.
    const std::vector<std::string> calls = Calls(entry + "(");
    return calls.empty() ? "" : calls.back();
  }
  // The list was drawn again and the list state is back.
  static void ExpectList(std::uint32_t transition) {
    // The transition is the last argument of the call. The comma and space before it keep a 2 from
    // also matching 12.
    EXPECT_THAT(Last("HmiViewSettingsListShow"), EndsWith(", " + std::to_string(transition) + ")"));
    EXPECT_EQ(gChart.view, VIEW_LIST);
    EXPECT_EQ(gChart.screen, 0);
    EXPECT_EQ(hmi_settings_model_isConfirmShown(), 0);
  }
  // The events a model got since the last Forget, at any depth.
  static std::vector<int> Events(const char* model) {
    std::vector<int> out;
    for (std::size_t i = 0; i < hmi_model::TraceSize(); ++i) {
      const hmi_model::TraceEntry e = hmi_model::TraceAt(i);
      if (std::strcmp(e.model, model) == 0) out.push_back(e.event);
    }
    return out;
  }
  // Packs the page, view, screen, every sub-chart state and the busy flag into one string, so a
  // single comparison shows that an event moved nothing.
  static std::string State() {
    return std::to_string(gChart.page) + "/" + std::to_string(gChart.view) + "/" + std::to_string(gChart.screen) +
           "/" + std::to_string(gChart.pelionClear) + std::to_string(gChart.pelionCreate) +
           std::to_string(gChart.heater) + std::to_string(gChart.neutralTow) + std::to_string(gChart.oilLife) +
           std::to_string(gChart.tpms) + std::to_string(gChart.tpmsInner) + "/" + std::to_string(gChart.busy);
  }
};

// ---- page and list ------------------------------------------------------------------------

TEST_F(SettingsModel, ABroadcastBeforeTheStartOnlyActivatesAndTheFirstEntryDrawsTheRootWithTransition1) {
  // This event only activates the chart. The second evEnter is dropped too, as the chart still
  // waits for its start; only the third, after evStart, opens the page and draws once.
  hmi_settings_model_evEnter(0);
  EXPECT_EQ(gChart.top.active, 1);
  EXPECT_EQ(gChart.top.state, hmi_model::kTopWaitingForStart);
  hmi_settings_model_evEnter(0);
  EXPECT_THAT(Calls(), IsEmpty()) << "waits for the start";
  hmi_settings_model_evStart();
  EXPECT_EQ(gChart.page, PAGE_CLOSED);
  hmi_settings_model_evEnter(0);
  EXPECT_EQ(gChart.page, PAGE_OPEN);
  EXPECT_THAT(Calls(), ElementsAre(AllOf(HasSubstr("{title=" + T(2435)), EndsWith(", 1)"))));
  // The event variable must be back at no event after a broadcast, or a later plain chart run
  // would handle the old event again.
  EXPECT_EQ(_sfEvent_hmi_settings_model_, hmi_model::kNoEvent);
}

TEST_F(SettingsModel, LeftLeavesToTheMainMenuAtTheRootAndGoesBackOneLevelDeeper) {
  Start();
  hmi_settings_model_evEnter(0);
  Press(RIGHT);  // the vehicle submenu
  ASSERT_EQ(stStgMenuCurrent, &stStgMenuVehicle);
  Forget();
  Press(LEFT);
  EXPECT_EQ(stStgMenuCurrent, &stStgMenuMain);
  EXPECT_THAT(Last("HmiViewSettingsListShow"), HasSubstr("{title=" + T(2435)));
  EXPECT_THAT(Last("HmiViewSettingsListShow"), EndsWith(", 2)"));
  EXPECT_THAT(Events("hmi_system_model"), IsEmpty());

  // At the root a press and a hold of left do the same: transition 2, page 0 requested and event 5
  // sent to the system model. No settings view is drawn, since the page is being left.
  for (const bool held : {false, true}) {
    // Starts from a value other than the expected 0, so the check proves that the model wrote it.
    hmi_sys::gData.requestedPage = 9;
    u32SysMenuTransition = 0;
    Forget();
    held ? Held(LEFT) : Press(LEFT);
    EXPECT_EQ(u32SysMenuTransition, 2u) << held;
    EXPECT_EQ(hmi_sys::gData.requestedPage, 0) << held;
    EXPECT_THAT(Events("hmi_system_model"), ElementsAre(5)) << held;
    EXPECT_THAT(Calls("HmiViewSettings"), IsEmpty()) << held;
  }
}

TEST_F(SettingsModel, EventsThatNoStateTakesChangeNothingInAnyState) {
  struct Row {
    const char* name;
    void (*reach)();
  };
  // One row for each kind of state: before the start, closed, list, a running hold sequence and
  // the heater editor. Each reach function starts from a fresh SetUp.
  const Row rows[] = {
      {"waiting for start", [] { hmi_settings_model_chart(); }},
      {"page closed", [] { Start(); }},
      {"list", [] { Start(), hmi_settings_model_evEnter(0); }},
      {"Pelion clear holding",
       [] {
         Start();
         hmi_settings_model_evEnter(0);
         SelectItem(stStgMenuPelion, 53960);
         // The first OK opens the question, the second starts the hold.
         Press(OK);
         Press(OK);
       }},
      {"heater minute",
       [] {
         u8FOHConfig = 1;
         Start();
         hmi_settings_model_evEnter(0);
         // The menu is made current by hand, so its count of visible items must be filled in as
         // well before OK can act on an item. The current menu is set first because the list
         // builder is given no menu.
         stStgMenuCurrent = &stStgMenuHeaterOneTime;
         stStgMenuHeaterOneTime.selection->count = HmiStgBuildVisibleList();
         Press(OK);
         Press(RIGHT);
       }},
  };
  for (const Row& r : rows) {
    SetUp();
    r.reach();
    const std::string state = State();
    // A copy of the whole page data, compared byte by byte afterwards, so a write that caused no
    // drawing is noticed too.
    const tGfxSettingsMenu page = stGfxSettingsMenu;
    Forget();
    // The trailing numbers are the chart events that the button and value pairs map to. For
    // example, DOWN with value 3 becomes event 12.
    Release(DOWN);                        // 7
    hmi_settings_model_button(DOWN, 3);   // 12
    hmi_settings_model_button(OK, 2);     // 13
    hmi_settings_model_button(UP, 3);     // 15
    hmi_settings_model_button(RIGHT, 3);  // 16
    Release(UP);                          // 18
    Release(RIGHT);                       // 19
    hmi_settings_model_ev23();
    hmi_settings_model_button(5, 1);      // no such button
    hmi_settings_model_button(UP, 2);     // not mapped
    hmi_settings_model_button(OK, 4);
    EXPECT_EQ(State(), state) << r.name;
    EXPECT_EQ(std::memcmp(&page, &stGfxSettingsMenu, sizeof page), 0) << r.name;
    EXPECT_THAT(Calls(), IsEmpty()) << r.name;
    EXPECT_THAT(Frames(), IsEmpty()) << r.name;
    // Proves that the events really reached the chart and were ignored there. The three button
    // calls without a mapping leave no entry, so eleven calls give eight events.
    EXPECT_THAT(Events("hmi_settings_model"), ElementsAre(7, 12, 13, 15, 16, 18, 19, 23)) << r.name;
  }
}

// ---- hold-to-confirm sequences -------------------------------------------------------------

TEST_F(SettingsModel, PelionClearReleasedEarlyHaltsAndReturnsWithoutAFrameHeldRequestsTheClear) {
  struct Row {
    bool held;
    bool byLeft;  // the page left by left instead of its timer
  };
  // Both outcomes of the hold, each left once by its timer and once by left, because both ways out
  // must end alike.
  for (const Row r : {Row{false, false}, Row{false, true}, Row{true, false}, Row{true, true}}) {
    SetUp();
    Open(0, stStgMenuPelion, 53960);
    EXPECT_THAT(Last("HmiViewAwdSharedLinesShow"), AllOf(HasSubstr(T(54438)), EndsWith(", 1)")));
    EXPECT_EQ(hmi_settings_model_isConfirmShown(), 0) << "the question only";
    Press(OK);
    EXPECT_THAT(Calls(), ElementsAre(StartsWith("HmiViewAwdSharedLinesShow"), "HmiViewAwdProgressStart(2000)"));
    EXPECT_EQ(hmi_settings_model_isConfirmShown(), 1);
    Forget();
    // Release before the hold is complete halts the bar, shows the result for 2000 ms on timer 0
    // and sends nothing. A full hold hides the bar, sends 0x8033 with 1 and shows its result for
    // 4000 ms on timer 3.
    if (!r.held) {
      Release(OK);
      EXPECT_THAT(Calls(), ElementsAre("HmiViewAwdProgressHalt()",
                                       AllOf(StartsWith("HmiViewAwdSharedLinesShow"), HasSubstr(T(55343)))));
      EXPECT_EQ(gData.timerMs[0], 2000u);
      EXPECT_THAT(Frames(), IsEmpty());
    } else {
      Held(OK);
      EXPECT_THAT(Calls(), ElementsAre("HmiViewAwdProgressHide()",
                                       AllOf(StartsWith("HmiViewAwdSharedLinesShow"), HasSubstr(T(54975)))));
      EXPECT_THAT(Frames(), ElementsAre("0x8033 [01]"));
      EXPECT_EQ(gData.timerMs[3], 4000u);
    }
    EXPECT_EQ(hmi_settings_model_isConfirmShown(), 1) << "on the result page too";
    Forget();
    if (r.byLeft) Release(LEFT);
    else hmi_settings_model_evTimer(r.held ? 3 : 0);
    // The request is taken back with 0 on leaving, whether by timer or by left, but only if it was
    // sent. After an early release there is nothing to take back.
    EXPECT_EQ(Frames(), r.held ? std::vector<std::string>{"0x8033 [00]"} : std::vector<std::string>{})
        << r.held << r.byLeft;
    ExpectList(2);
    // A zero in timerMs means that the timer is not running.
    EXPECT_THAT(gData.timerMs, ElementsAre(0u, 0u, 0u, 0u)) << "left: its timers are cancelled";
  }
}

TEST_F(SettingsModel, PelionCreateHeldFollowsTheKeylessStartAndTheBackupSlot) {
  struct Row {
    std::uint8_t peps, slot;
    std::uint8_t state;        // after OK held
    const char* frame;         // the request sent on the hold, or null
    std::uint32_t timerK, ms;  // the timer started
  };
  // With peps 1 the slot decides: 3 sends 3 and waits up to 30000 ms on timer 1, 2 sends 0 and
  // shows result 3, 1 sends 2 and shows result 6. With peps 0 the result is 6 even for slot 7.
  // Slot 0, or peps 2, leaves the hold running without a frame.
  const Row rows[] = {
      {1, 3, CRT_WAITING, "0x8032 [03]", 1, 30000},   {1, 2, CRT_RESULT_3, "0x8032 [00]", 3, 4000},
      {1, 1, CRT_RESULT_6, "0x8032 [02]", 3, 4000},   {0, 7, CRT_RESULT_6, "0x8032 [02]", 3, 4000},
      {1, 0, CRT_HOLDING, nullptr, 0, 0},             {2, 3, CRT_HOLDING, nullptr, 0, 0},
  };
  for (const Row& r : rows) {
    SetUp();
    u8StgVOPSConfigPEPS = r.peps;
    // Keeps the row's backup slot. With 0 here, opening the screen would overwrite the slot with
    // 3, as the second part of this test shows.
    u8StgPESlotStateIn = 1;
    u8StgBackupSlot = r.slot;
    Open(0, stStgMenuPelion, 47662);
    EXPECT_THAT(Frames(), ElementsAre("0x8032 [01]")) << "the question asks at once";
    Press(OK);
    // Drops the frame the question sent, so that the checks below see only what the hold itself
    // sends.
    Forget();
    Held(OK);
    EXPECT_EQ(gChart.pelionCreate, r.state) << int(r.peps) << " " << int(r.slot);
    if (r.frame != nullptr) {
      EXPECT_THAT(Frames(), ElementsAre(r.frame)) << int(r.peps) << " " << int(r.slot);
      EXPECT_EQ(gData.timerMs[r.timerK], r.ms) << int(r.peps) << " " << int(r.slot);
      // The hold flag must be down once the request is made.
      EXPECT_EQ(gChart.createHold, 0);
    } else {
      EXPECT_THAT(Frames(), IsEmpty());
      EXPECT_THAT(Calls(), IsEmpty());
    }
  }
  // Waiting for the vehicle: slot 1 reported sends 2, shows step 6 for 4000 ms, then 0.
  SetUp();
  u8StgVOPSConfigPEPS = 1;
  u8StgPESlotStateIn = 0;  // no slot yet: the backup slot is set to waiting
  Open(0, stStgMenuPelion, 47662);
  EXPECT_EQ(u8StgBackupSlot, 3);
  Press(OK);
  Held(OK);
  ASSERT_EQ(gChart.pelionCreate, CRT_WAITING);
  Forget();
  // The vehicle's answer arrives as a changed byte followed by a data event; the chart reads the
  // byte only when that event runs it. Going from 3 to 1 ends the wait, cancels timer 1 and starts
  // timer 3.
  u8StgBackupSlot = 1;
  hmi_settings_model_evDataChanged();
  EXPECT_THAT(Frames(), ElementsAre("0x8032 [02]"));
  EXPECT_THAT(Last("HmiViewAwdSharedLinesShow"), HasSubstr(T(48337)));
  EXPECT_EQ(gData.timerMs[3], 4000u);
  EXPECT_EQ(gData.timerMs[1], 0u) << "the answer time is over";
  Forget();
  hmi_settings_model_evTimer(3);
  EXPECT_THAT(Frames(), ElementsAre("0x8032 [00]"));
  ExpectList(2);
}

TEST_F(SettingsModel, TyrePressureResetWaitsForTheVehiclesAnswerOnlyAfterItsRequest) {
  struct Row {
    const char* name;
    std::uint8_t statusBefore;  // status left over before the reset was asked
    std::uint8_t answer;        // status reported after the request, 0 = none
    std::uint32_t page;         // text of line 1 of the result page
  };
  // The last two rows start with a status left from an earlier reset. An old 1 without a new
  // answer must still end on the failure page, and an old 2 must not hide the new 1.
  const Row rows[] = {
      {"no answer", 0, 0, 29586},
      {"refused", 0, 2, 29586},
      {"done", 0, 1, 29173},
      {"an old success", 1, 0, 29586},
      {"an old failure, then done", 2, 1, 29173},
  };
  for (const Row& r : rows) {
    SetUp();
    u8StgTpmsResetStatus = r.statusBefore;
    Open(1, stStgMenuDriverAssist, 28141);
    Press(OK);
    // A data event before the request must not be taken for an answer, even when the leftover
    // status already reads 1 or 2.
    hmi_settings_model_evDataChanged();
    EXPECT_EQ(gChart.tpms, TPMS_RESETTING) << r.name << ": nothing asked yet";
    Forget();
    Held(OK);
    EXPECT_THAT(Frames(), ElementsAre("0x8036 [01]")) << r.name;
    EXPECT_EQ(gData.timerMs[0], 4000u) << r.name;
    Forget();
    if (r.answer != 0) {
      u8StgTpmsResetStatus = r.answer;
      hmi_settings_model_evDataChanged();
    } else {
      // Without an answer the 4000 ms of timer 0 run out, which leads to the same page as a
      // refusal.
      hmi_settings_model_evTimer(0);
    }
    EXPECT_THAT(Last("HmiViewAwdSharedLinesShow"), HasSubstr(T(r.page))) << r.name;
    EXPECT_THAT(Frames(), ElementsAre("0x8036 [00]")) << r.name;
    // Timer 0 serves twice: 4000 ms for the answer, then 2000 ms for the result page. The second
    // expiry therefore returns to the list.
    EXPECT_EQ(gData.timerMs[0], 2000u) << r.name;
    EXPECT_EQ(hmi_settings_model_isConfirmShown(), 1) << r.name;
    Forget();
    hmi_settings_model_evTimer(0);
    ExpectList(2);
  }
}

TEST_F(SettingsModel, NeutralTowAlreadyOnReshowsItsWarningHeldAsksAndChecksAfterHalfASecond) {
  // With neutral tow already on, no question opens. The chart asks whether warning 156 is active,
  // shows it again if so and warning 154 otherwise, then redraws the list without sending a frame.
  for (const std::uint8_t active : {0, 1}) {
    SetUp();
    u8StgNeutralTowEnabledStatus = 1;
    Open(0, stStgMenuVehicle, 40213, active);
    EXPECT_THAT(Calls("HmiWrn"), ElementsAre("HmiWrnIsActive(156)", active ? "HmiWrnRequestShow(156)"
                                                                            : "HmiWrnRequestShow(154)"));
    ExpectList(2);
    EXPECT_THAT(Frames(), IsEmpty());
  }
  // After the request the status is checked once, when timer 2 expires at 500 ms. If it is already
  // 1 the list returns at once; if not, a waiting page stays until a data event finds it set.
  for (const std::uint8_t enabledLater : {0, 1}) {
    // Must also clear the enabled status left by the loop above, otherwise the question would not
    // appear.
    SetUp();
    Open(0, stStgMenuVehicle, 40213);
    EXPECT_THAT(Last("HmiViewAwdSharedLinesShow"), HasSubstr(T(40629)));
    Press(OK);
    Forget();
    Held(OK);
    EXPECT_THAT(Last("HmiViewAwdSharedLinesShow"), HasSubstr(T(41031)));
    EXPECT_THAT(Frames(), ElementsAre("0x8037 [00]"));
    EXPECT_EQ(gData.timerMs[2], 500u);
    Forget();
    u8StgNeutralTowEnabledStatus = enabledLater;
    hmi_settings_model_evTimer(2);
    if (enabledLater == 0) {
      EXPECT_THAT(Last("HmiViewAwdSharedLinesShow"), HasSubstr(T(75207)));
      EXPECT_EQ(gChart.neutralTow, TOW_WAIT_VEHICLE);
      u8StgNeutralTowEnabledStatus = 1;
      hmi_settings_model_evDataChanged();
    }
    ExpectList(2);
  }
}

TEST_F(SettingsModel, OilLifeHeldRequestsTheResetAndDataChangesRedrawTheQuestion) {
  Open(0, stStgMenuVehicle, 41961);
  ASSERT_EQ(gChart.oilLife, OIL_QUESTION);
  Forget();
  // A data event redraws the question in place and does not advance the sequence, so the next OK
  // still starts the hold.
  hmi_settings_model_evDataChanged();
  EXPECT_THAT(Calls(), ElementsAre(StartsWith("HmiViewSettingsMessageShow")));
  Press(OK);
  EXPECT_THAT(Last("HmiViewSettingsProgressStart"), "HmiViewSettingsProgressStart(2000)");
  Forget();
  Held(OK);
  EXPECT_THAT(Frames(), ElementsAre("0x8038 [00]"));
  EXPECT_THAT(Last("HmiViewSettingsMessageShow"), HasSubstr(T(43126)));
  // The result page of the reset runs on timer 0, and its expiry returns to the list.
  hmi_settings_model_evTimer(0);
  ExpectList(2);
}

TEST_F(SettingsModel, ALeftScreenCancelsItsTimerAndExitClosesWithoutDrawingAndForgetsTheResume) {
  Open(0, stStgMenuPelion, 53960);
  Press(OK);
  Release(OK);
  ASSERT_EQ(gData.timerMs[0], 2000u);
  // Leaving by left must stop the 2000 ms timer of the result page, or its expiry could reach a
  // screen opened later.
  Release(LEFT);
  EXPECT_EQ(gData.timerMs[0], 0u);
  // A late expiry finds the list and is ignored.
  Forget();
  hmi_settings_model_evTimer(0);
  EXPECT_THAT(Calls(), IsEmpty());
  EXPECT_EQ(gChart.view, VIEW_LIST);

  // The list still has the same item selected, so OK opens it again without a new selection.
  Press(OK);  // the same screen again, held to its request
  Press(OK);
  Held(OK);
  ASSERT_EQ(gData.timerMs[3], 4000u);
  // Set by hand to show that closing the page drops a pending resume, so the next entry starts at
  // the menu root.
  bStgResumeLast = 1;
  Forget();
  // Unlike the timer or left, which send 0x8033 with 0 after a held request, closing the page from
  // this state sends no frame and draws nothing. It still clears the nested states and cancels
  // timer 3.
  hmi_settings_model_evExit();
  EXPECT_THAT(Calls(), IsEmpty());
  EXPECT_THAT(Frames(), IsEmpty());
  EXPECT_EQ(gChart.page, PAGE_CLOSED);
  EXPECT_EQ(gChart.view, 0);
  EXPECT_EQ(gChart.screen, 0);
  EXPECT_EQ(gChart.pelionClear, 0);
  EXPECT_EQ(hmi_settings_model_isConfirmShown(), 0);
  EXPECT_EQ(bStgResumeLast, 0u);
  EXPECT_EQ(gData.timerMs[3], 0u);
}

// ---- heater time editor and information screens -----------------------------------------------

TEST_F(SettingsModel, HeaterOneTimeUpAndDownOnlyRequestAndRedrawsFollowTheShownValues) {
  u8FOHConfig = 1;
  u8FOHOneTimeHourStatus = 7;
  u8FOHOneTimeMinuteStatus = 30;
  Start();
  hmi_settings_model_evEnter(0);
  stStgMenuCurrent = &stStgMenuHeaterOneTime;
  stStgMenuHeaterOneTime.selection->count = HmiStgBuildVisibleList();
  Forget();
  Press(OK);
  EXPECT_THAT(Last("HmiViewHeaterTimerShow"), HasSubstr("cursor=1}, 1)"));
  Forget();
  // Up and down send only the direction, 0 for up and 1 for down, on 0x8060 for the hour. The
  // shown time stays until the vehicle reports a new status, so no drawing may follow.
  Press(UP);
  Press(DOWN);
  EXPECT_THAT(Frames(), ElementsAre("0x8060 [00]", "0x8060 [01]"));
  EXPECT_THAT(Calls(), IsEmpty());
  // Moves the cursor to the minute, redrawn with transition 0 as the screen stays the same. From
  // here up and down use 0x8061.
  Press(RIGHT);
  EXPECT_THAT(Calls(), ElementsAre(HasSubstr("cursor=2}, 0)")));
  ClearRecords();
  Press(UP);
  Press(DOWN);
  EXPECT_THAT(Frames(), ElementsAre("0x8061 [00]", "0x8061 [01]"));
  EXPECT_THAT(Calls(), IsEmpty());

  struct Change {
    std::uint8_t* byte;
    std::uint8_t value;
    bool redraws;
  };
  // The changes add up, as no row resets the one before, so each data event sees exactly one new
  // byte. Only the minute, hour and time format are shown here; the day and the hour of time 1
  // must not cause a redraw.
  const Change changes[] = {{&u8FOHOneTimeDayStatus, 1, false}, {&u8FOHOneTimeMinuteStatus, 31, true},
                            {&u8FOHOneTimeHourStatus, 8, true},  {&u8FOHTimeFormatStatus, 1, true},
                            {&u8FOHTime1HourStatus, 9, false}};
  for (const Change& c : changes) {
    *c.byte = c.value;
    ClearRecords();
    hmi_settings_model_evDataChanged();
    EXPECT_EQ(Calls().size(), c.redraws ? 1u : 0u) << int(c.value);
  }
  ClearRecords();
  // Left steps back from minute to hour first and leaves the editor only from the hour.
  Press(LEFT);
  EXPECT_THAT(Calls(), ElementsAre(HasSubstr("cursor=1}")));
  Press(LEFT);
  ExpectList(2);
}

TEST_F(SettingsModel, AnInformationScreenRemembersItselfUpdatesAndLeavesOnLeft) {
  u8StgInformationPelionConfig = 1;
  Open(0, stStgMenuPelion, 9);
  EXPECT_EQ(gChart.screen, SCR_PELION_INFO);
  EXPECT_EQ(u8LastActiveScreenStatus, 5);
  EXPECT_EQ(u8LastSettingsPageStatus, 0);
  EXPECT_THAT(Frames(), ElementsAre(StartsWith("0x8004")));
  Forget();
  // The screen redraws only when a value it shows has changed, so a data event alone does nothing.
  // The new Pelion number below does cause one redraw.
  hmi_settings_model_evDataChanged();
  EXPECT_THAT(Calls(), IsEmpty()) << "nothing of it changed";
  u8PelionNumberStatus = 2;
  hmi_settings_model_evDataChanged();
  EXPECT_THAT(Calls(), ElementsAre(StartsWith("HmiViewSettingsMessageShow")));
  Press(LEFT);
  ExpectList(2);
}

TEST_F(SettingsModel, InformationScreensRememberThemselvesAndRedrawOnTheirEvents) {
  struct Row {
    const char* name;
    std::uint8_t* config;  // set to 1 to offer the item
    const tStgMenu* menu;
    std::uint32_t text;
    std::uint8_t screen;
    std::uint8_t lastActive, lastPage;  // the page memory written on opening
    bool drawn, onUnits, onLanguage, onAwd;
  };
  // The four flags tell whether opening draws the screen and whether the units, language and
  // all-wheel-drive events redraw it. The traffic sign screen makes no recorded draw call in any
  // of these cases, yet it becomes the active screen and sends its 0x8004 frame.
  const Row rows[] = {
      {"auto start-stop", &u8StgInformationAutoStartStopConfig, &stStgMenuDriverAssist, 8986, SCR_AUTO_START_STOP,
       4, 0, true, true, true, false},
      {"traffic signs", &u8StgTrafficSignRecogConfig, &stStgMenuTrafficSigns, 30550, SCR_TRAFFIC_SIGN_INFO, 4, 2,
       false, false, false, false},
      {"all-wheel drive", &u8OstrelAWDConfig, &stStgMenuDriverAssist, 82873, SCR_AWD, 4, 3, true, true, true, true},
      {"Pelion information", &u8StgInformationPelionConfig, &stStgMenuPelion, 9, SCR_PELION_INFO, 5, 0, true, true,
       true, false},
      {"seat belts", &u8Seatlayout_LHD_RHD, &stStgMenuVehicle, 82223, SCR_SEAT_BELT, 5, 1, true, false, true, false},
  };
  for (const Row& r : rows) {
    SetUp();
    *r.config = 1;
    Open(0, *r.menu, r.text);
    SCOPED_TRACE(r.name);
    EXPECT_EQ(gChart.screen, r.screen);
    EXPECT_EQ(Calls().size(), r.drawn ? 1u : 0u);
    EXPECT_EQ(u8LastActiveScreenStatus, r.lastActive);
    // The first byte names the menu and the second the page within it: 4 goes with the
    // driver-assistance page byte, 5 with the settings page byte. Resume reads this pair back.
    EXPECT_EQ(r.lastActive == 4 ? u8LastDriverPageStatus : u8LastSettingsPageStatus, r.lastPage);
    EXPECT_THAT(Frames(), ElementsAre(StartsWith("0x8004")));
    const std::pair<void (*)(), bool> events[] = {{hmi_settings_model_evUnitsChanged, r.onUnits},
                                                  {hmi_settings_model_evLanguageChanged, r.onLanguage},
                                                  {hmi_settings_model_evAwdStatus, r.onAwd}};
    for (const auto& [raise, redraws] : events) {
      Forget();
      raise();
      EXPECT_EQ(Calls().size(), redraws ? 1u : 0u);
      // A redraw must not leave or reopen the screen.
      EXPECT_EQ(gChart.screen, r.screen);
    }
    Forget();
    Press(LEFT);
    ExpectList(2);
  }
}

// ---- resume and language -----------------------------------------------------------------------

TEST_F(SettingsModel, ResumeOpensTheRememberedScreenWithTransition7OrShowsItsMenuWhenItIsGone) {
  for (const bool available : {true, false}) {
    SetUp();
    // The pair 5 and 1 is what opening the seat-belt screen stores, so this stands for an earlier
    // visit to it.
    u8LastActiveScreenStatus = 5;
    u8LastSettingsPageStatus = 1;  // seat-belt information of the vehicle menu
    // With 0 the seat-belt item is not offered, so resume finds the menu but not the screen.
    u8Seatlayout_LHD_RHD = available ? 1 : 0;
    Start();
    HmiStgSetResumeLast(1);
    hmi_settings_model_evEnter(0);
    // The entry uses up the resume request in both cases, so a later entry does not repeat it.
    EXPECT_EQ(bStgResumeLast, 0u);
    EXPECT_EQ(stStgMenuCurrent, &stStgMenuVehicle);
    if (available) {
      EXPECT_EQ(gChart.screen, SCR_SEAT_BELT);
      EXPECT_THAT(Last("HmiViewRbmShow"), EndsWith(", 7)"));
      EXPECT_THAT(Calls("HmiViewSettingsListShow"), IsEmpty());
    } else {
      // The fallback draws the menu that held the missing screen, with transition 2 instead of the
      // 1 of a normal first entry.
      ExpectList(2);
      EXPECT_THAT(Calls("HmiViewRbm"), IsEmpty());
      EXPECT_THAT(Frames(), IsEmpty()) << "nothing opened, nothing asked";
    }
  }
}

TEST_F(SettingsModel, ANewLanguageRedrawsTheListOrTheOpenScreen) {
  struct Row {
    const char* name;
    const tStgMenu* menu;  // the screen of the item opened, or null for the list
    std::uint32_t item;
    const char* entry;
  };
  const Row rows[] = {{"list", nullptr, 0, "HmiViewSettingsListShow"},
                      {"Pelion clear", &stStgMenuPelion, 53960, "HmiViewAwdSharedLinesShow"},
                      {"tyre-pressure reset", &stStgMenuDriverAssist, 28141, "HmiViewAwdSharedLinesShow"},
                      {"oil-life reset", &stStgMenuVehicle, 41961, "HmiViewSettingsMessageShow"}};
  for (const Row& r : rows) {
    SetUp();
    Start();
    hmi_settings_model_evEnter(0);
    if (r.menu != nullptr) {
      SelectItem(*r.menu, r.item);
      Press(OK);
    }
    const std::string state = State();
    u8StgLanguageStatus = 1;
    // The language has to be switched before the event, because the event only makes the chart
    // draw again with the texts then selected.
    HmiStgApplyLanguage();
    wchar_t text[30] = {};
    HmiTextGet(2435, text, 30);
    // Comes after the language switch, so the single expected call can come only from the event.
    Forget();
    hmi_settings_model_evLanguageChanged();
    EXPECT_THAT(Calls(), ElementsAre(StartsWith(r.entry))) << r.name;
    if (r.menu == nullptr) EXPECT_THAT(Last(r.entry), HasSubstr("{title=" + W(text))) << r.name;
    // The redraw must keep the sequence where it was; a question still waits for its OK.
    EXPECT_EQ(State(), state) << r.name;
    // Puts the first language back so that the next row starts from it.
    HmiTextSetLanguage(0);
  }
  // Guards the list check above: if both languages had the same title, a list drawn with the old
  // text would pass. The lambda restores language 0 before it returns, so the order in which the
  // two arguments are evaluated does not matter.
  ASSERT_NE(T(2435), [] {
    HmiTextSetLanguage(1);
    wchar_t text[30] = {};
    HmiTextGet(2435, text, 30);
    HmiTextSetLanguage(0);
    return W(text);
  }()) << "the list title is written in that language";
}

// ---- timers on the logic task --------------------------------------------------------------------

using SettingsTimers = LogicTask;

TEST_F(SettingsTimers, ACancelledSettingsTimerNeverFires) {
  // Indexed by k. The last two are not in numeric order: k 2 is OS timer 8 and k 3 is OS timer 7.
  const std::uint8_t timers[4] = {5, 6, 8, 7};
  for (std::uint8_t k = 0; k < 4; ++k) {
    HmiStgTimerStart(k, 60);
    HmiStgTimerCancel(k);
  }
  // An index outside 0..3 must be ignored and not reach past the timer table.
  HmiStgTimerCancel(4);  // no such timer
  std::uint32_t bits = 0;
  // Timer t signals the task with bit t + 1, so timers 5 to 8 give 0x40, 0x80, 0x100 and 0x200,
  // together 0x3C0.
  for (const std::uint8_t t : timers) bits |= 2u << t;
  // Five times the 60 ms of the timers, so one that survived its cancel would have expired by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Only the four timer bits are tested, as other events may be pending for the task.
  EXPECT_EQ(os_host_pending_events(ulHmiLogicTaskID) & bits, 0u);
}

}  // namespace
