// The system model through its entries: the chart scheme, the screens on ignition
// and welcome state, the self-test region's cover, the gestures on the 50-ms soft
// timer tick, the soft-timer routing, the page-memory restore and frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hmi_data_model.h"
#include "hmi_eol_model/hmi_eol_model.h"
#include "hmi_ent_model/hmi_ent_model.h"
#include "hmi_nav_model/hmi_nav_model.h"
#include "hmi_phone_model/hmi_phone_model.h"
#include "hmi_model_scheme.h"
#include "hmi_stg_menu.h"
#include "hmi_system_chart.h"
#include "hmi_system_model.h"
#include "hmi_timers.h"
#include "hmi_warnings.h"
#include "hmi_warnings_apps_model/hmi_warnings_apps_model.h"
#include "logic_test_support.h"
#include "nw_sil.h"
#include "standin_record.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// The choice pop-up model's entries that the system model (or the soft-timer
// routing) calls, written into the call record as the calls that raised them.
// Entries nested in one of its own steps (announced back by the arbitration model)
// are left out.
int gChoiceModelNesting = 0;
// Begin and end calls of one entry are paired through gChoiceModelNesting, so only an entry that
// begins while the count is 0 reaches the call record. Entries of other models return before the
// count is touched and cannot upset the pairing.
void RecordChoiceModelEntry(const hmi_model::TraceEntry& e, hmi_model::TracePoint point) {
  if (std::strcmp(e.model, "hmi_warnings_apps_model") != 0) return;
  if (point == hmi_model::TracePoint::kEnd) {
    --gChoiceModelNesting;
    return;
  }
  // The count goes up even when the entry is left out, because its end takes one off again.
  if (gChoiceModelNesting++ != 0) return;
  static const char* const kButtons[] = {"Down", "Left", "Ok", "Right", "Up"};
  std::string call = "hmi_warnings_apps_model_";
  switch (e.event) {
    case 0: call += "evEnter()"; break;
    case 1: call += "evExit()"; break;
    case 19: call += "evRefresh()"; break;
    case 21: call += "evUnitsChanged()"; break;
    case 23: call += "evLanguageChanged()"; break;
    default:
      // Two runs of five events in the order of kButtons, presses first. Event 11 gives (11 - 9) %
      // 5 = 2 and is below 14, so it becomes evOkButton(1); event 16 gives index 2 as well and
      // becomes evOkButton(0).
      if (e.event >= 9 && e.event <= 18)
        call += std::string("ev") + kButtons[(e.event - 9) % 5] + "Button(" + (e.event < 14 ? "1" : "0") + ")";
      else
        call += "event(" + std::to_string(e.event) + ")";
  }
  hmi_standin::Record(call);
}

class SystemModel : public ::testing::Test {
 protected:
  // Table-driven tests also call this at the top of each case, so it has to bring everything back
  // to the same start by itself, with no TearDown in between.
  void SetUp() override {
    LogicTestReset();  // data model, soft timers, frames and call record
    hmi_system_model_resetEvent();
    hmi_system_model_initialize();
    hmi_ent_model_resetEvent();
    hmi_ent_model_initialize();
    hmi_nav_model_resetEvent();
    hmi_nav_model_initialize();
    hmi_phone_model_resetEvent();
    hmi_phone_model_initialize();
    // The choice pop-up model running, as after its start.
    hmi_warnings_apps_model_chart();
    // The start must follow the chart step above, which activates the model; the records are
    // cleared afterwards so that none of this set-up shows in a test.
    hmi_warnings_apps_model_evStart();
    hmi_standin::Clear();
    LogicTestClearQueuedFrames();
    hmi_model::TraceClear();
    // Zeroed right before the recorder is installed, so that an unbalanced count left by an
    // earlier case cannot hide the choice model's entries.
    gChoiceModelNesting = 0;
    hmi_model::SetTraceObserver(RecordChoiceModelEntry);
  }
  void TearDown() override {
    // The observer goes first, so the reset below is not observed.
    hmi_model::SetTraceObserver(nullptr);
    LogicTestReset();
  }

  // The chart stepped once and started, as at initialisation complete; forgets
  // what the start did.
  static void Start() {
    // The first call into an inactive chart only activates it. Without this step the start event
    // would be used up by the activation and the model would never start.
    hmi_system_model_chart();
    hmi_system_model_evStart();
    Forget();
  }
  static void Forget() {
    hmi_standin::Clear();
    LogicTestClearQueuedFrames();
    hmi_model::TraceClear();
  }
  // Sets the two inputs before raising event 75. Both keep their values afterwards, so a later
  // refresh from elsewhere sees the same ignition and welcome state.
  static void Refresh(std::uint8_t ign, std::uint8_t w) {
    u8SysIgnPosition = ign;
    u8WelcomeState = w;
    hmi_system_model_evRefresh();
  }
  // The events the system model raised at the depth (all depths for -1).
  static std::vector<int> Events(int depth) {
    std::vector<int> out;
    for (std::size_t i = 0; i < hmi_model::TraceSize(); ++i) {
      const hmi_model::TraceEntry e = hmi_model::TraceAt(i);
      // Depth 0 is an event sent in from outside, depth 1 one raised while that event was being
      // handled. The trace has a fixed capacity and drops its oldest entries, so long sequences
      // should clear it before the part they check.
      if (std::strcmp(e.model, "hmi_system_model") == 0 && (depth < 0 || e.depth == depth)) out.push_back(e.event);
    }
    return out;
  }
  // The events another model got, at any depth.
  static std::vector<int> ModelEvents(const char* model) {
    std::vector<int> out;
    for (std::size_t i = 0; i < hmi_model::TraceSize(); ++i) {
      const hmi_model::TraceEntry e = hmi_model::TraceAt(i);
      if (std::strcmp(e.model, model) == 0) out.push_back(e.event);
    }
    return out;
  }
  // The events the warnings arbitration model was sent.
  // (not those the choice pop-up model relays to it).
  static std::vector<int> WarningEvents() {
    std::vector<int> out;
    // The trace lists entries in the order they began, so whatever the choice model called follows
    // its entry with a greater depth. With the choice model at depth 1, a warnings event at depth
    // 2 is skipped, and the next entry at depth 1 or 0 ends the skipping.
    int insideChoiceModel = -1;  // depth of the choice model's entry running, -1 none
    for (std::size_t i = 0; i < hmi_model::TraceSize(); ++i) {
      const hmi_model::TraceEntry e = hmi_model::TraceAt(i);
      // This comes before the skip below, so that the entry which ends the choice model's run is
      // itself still looked at.
      if (insideChoiceModel >= 0 && e.depth <= insideChoiceModel) insideChoiceModel = -1;
      if (insideChoiceModel >= 0) continue;
      if (std::strcmp(e.model, "hmi_warnings_apps_model") == 0) insideChoiceModel = e.depth;
      if (std::strcmp(e.model, "hmi_warnings_zandar_model") == 0) out.push_back(e.event);
    }
    return out;
  }
  // Warning 22 (shown in any ignition position) active or not, for the filter of mode.
  static void Warning(bool on, std::uint8_t mode) {
    HmiWrnSetModeMask(mode);
    HmiWrnSetActive(22, on ? 1 : 0);
  }
  // The whole-chart events raised by the gestures (their sub-charts run at depth 0),
  // without those of the right-hand, driver-assistance and call pop-up regions.
  static std::vector<int> Gestures() {
    std::vector<int> out;
    for (int e : Events(1))
      if (e != 76 && e != 93 && e != 107) out.push_back(e);
    return out;
  }
  // The same for the main-screen and intro events.
  static std::vector<int> MainEvents() {
    std::vector<int> out;
    for (int e : Events(1))
      if (e == 74 || e == 77 || e == 78) out.push_back(e);
    return out;
  }
  // Frames queued, as "0xID [bytes]".
  static std::vector<std::string> Frames() {
    std::vector<std::string> out;
    for (const QueuedFrame& f : LogicTestQueuedFrames()) {
      char text[64];
      std::snprintf(text, sizeof text, "0x%04X", f.id);
      // The id is copied out here because the loop below writes each byte into the same text
      // buffer.
      std::string line = text;
      for (std::uint8_t b : f.data) {
        std::snprintf(text, sizeof text, " %02X", b);
        line += text;
      }
      out.push_back(line);
    }
    return out;
  }
  static std::vector<std::string> Calls(const std::string& prefix) { return hmi_standin::CallsStartingWith(prefix); }
  // One tick stands for 50 ms, so 20 ticks are one second.
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) HmiSoftTimerTick();
  }
};

// ---- scheme -----------------------------------------------------------------------

TEST(Scheme, ANestedBroadcastReturnsWithTheOuterEventAndIsTracedOneDeeper) {
  std::int32_t event = hmi_model::kNoEvent;
  const hmi_model::Model model{"toy", &event};
  hmi_model::TraceClear();
  std::int32_t seen_after_nested = 0;
  // The inner broadcast must put 5 back when it returns, or the rest of the outer step would run
  // with the wrong event. The outer one then puts back kNoEvent.
  hmi_model::Broadcast(model, 5, [&] {
    hmi_model::Broadcast(model, 6, [&] { EXPECT_EQ(event, 6); });
    seen_after_nested = event;
  });
  EXPECT_EQ(seen_after_nested, 5);
  EXPECT_EQ(event, hmi_model::kNoEvent);
  ASSERT_EQ(hmi_model::TraceSize(), 2u);
  EXPECT_EQ(hmi_model::TraceAt(0).event, 5);
  EXPECT_EQ(hmi_model::TraceAt(0).depth, 0);
  EXPECT_EQ(hmi_model::TraceAt(1).event, 6);
  EXPECT_EQ(hmi_model::TraceAt(1).depth, 1);
}

TEST(Scheme, TheTraceKeepsTheNewestEntries) {
  std::int32_t event = hmi_model::kNoEvent;
  const hmi_model::Model model{"toy", &event};
  hmi_model::TraceClear();
  // Broadcasts events 0 to kTraceCapacity + 2. The three oldest (0, 1 and 2) fall out, which
  // leaves 3 as the first entry and kTraceCapacity + 2 as the last.
  for (std::size_t i = 0; i < hmi_model::kTraceCapacity + 3; ++i)
    hmi_model::Broadcast(model, static_cast<std::int32_t>(i), [] {});
  ASSERT_EQ(hmi_model::TraceSize(), hmi_model::kTraceCapacity);
  EXPECT_EQ(hmi_model::TraceAt(0).event, 3);
  EXPECT_EQ(hmi_model::TraceAt(hmi_model::kTraceCapacity - 1).event,
            static_cast<std::int32_t>(hmi_model::kTraceCapacity + 2));
}

// Works on the chart as SetUp leaves it, inactive, which is why it does not use Start(). Of the
// three calls only the last has an effect: the first activates, the refresh finds the chart active
// but not started, and the second start is the one that queues the frames.
TEST_F(SystemModel, AnEventBeforeTheFirstStepOnlyActivatesAndASecondBeforeStartIsIgnored) {
  hmi_system_model_evStart();  // activates: the start itself is lost
  hmi_system_model_evRefresh();
  EXPECT_THAT(hmi_standin::Calls(), IsEmpty());
  EXPECT_THAT(Frames(), IsEmpty());
  EXPECT_EQ(_sfEvent_hmi_system_model_, hmi_model::kNoEvent);
  hmi_system_model_evStart();
  EXPECT_THAT(Frames(), ElementsAre("0x8001 03", "0x8001 18", "0x8008 00"));
}

// ---- start and main screens ---------------------------------------------------------

TEST_F(SystemModel, StartWithIgnitionOffAndW0ResetsBothTripsShowsHomeAndReportsEveryGesture) {
  // Written out instead of calling Start(), which would forget the very output checked here. The
  // ten gesture events come in pairs, right-hand button before left-hand: 99 and 15 are the two OK
  // releases, 98 and 27 the two left-button releases.
  hmi_system_model_chart();
  hmi_system_model_evStart();
  EXPECT_THAT(Frames(), ElementsAre("0x8001 03", "0x8001 18", "0x8008 00"));
  EXPECT_THAT(hmi_standin::Calls(),
              ElementsAre("HmiViewOdometerShow(0)", "hmi_warnings_apps_model_evRefresh()"));
  EXPECT_THAT(ModelEvents("hmi_das_model"), ElementsAre(17)) << "the driver-assistance area left";
  EXPECT_THAT(WarningEvents(), ElementsAre(15)) << "the warnings resumed";
  // No gesture was idle yet: each reports its release.
  EXPECT_THAT(Gestures(), ElementsAre(99, 15, 101, 19, 97, 23, 98, 27, 100, 31));
}

// One refresh with ignition position ign and welcome state w, optionally followed by event 112.
struct Step {
  std::uint8_t ign, w;
  bool welcome_point;  // the start-up animation reached its marked point after the refresh
};

// The expected lists cover all steps of a case together, so a step that must change nothing is
// proved by the absence of a further record.
struct ScreenCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> modes;  // HmiViewClusterModeSet records over all steps
  std::vector<std::string> frames;  // frames over all steps
  std::uint8_t main;                // the main-screen state at the end
};

TEST_F(SystemModel, IgnitionAndWelcomeStateChooseTheMainScreen) {
  const ScreenCase cases[] = {
      {"intro, then driving",
       {{2, 8, true}, {2, 9, false}},
       {"HmiViewClusterModeSet({mode=2 animate=1})", "HmiViewClusterModeSet({mode=2 animate=0})"},
       {"0x8008 01", "0x8035 01", "0x8008 00", "0x8008 01"},
       hmi_sys::MAIN_LHS_PAGES},
      {"welcome ignores driving", {{0, 3, false}, {2, 9, false}},
       {"HmiViewClusterModeSet({mode=0 animate=0})"}, {"0x8008 01"}, hmi_sys::MAIN_WELCOME},
      {"the left-hand pages ignore W = 8", {{2, 9, false}, {2, 8, false}},
       {"HmiViewClusterModeSet({mode=2 animate=0})"}, {"0x8008 01"}, hmi_sys::MAIN_LHS_PAGES},
      {"farewell, then home", {{0, 11, false}, {0, 13, false}},
       {"HmiViewClusterModeSet({mode=0 animate=1})", "HmiViewClusterModeSet({mode=0 animate=0})"},
       {"0x8008 01", "0x8008 00"}, hmi_sys::MAIN_HOME},
      {"farewell with neutral tow, not animated", {{0, 14, false}},
       {"HmiViewClusterModeSet({mode=0 animate=0})"}, {"0x8008 01"}, hmi_sys::MAIN_FAREWELL},
      {"an ignition value no rule names", {{7, 9, false}}, {}, {}, hmi_sys::MAIN_HOME},
  };
  for (const ScreenCase& c : cases) {
    // A case must not inherit the screen reached by the one before it. The reset also restores the
    // data model, so the settings below have to be written after it and before the chart starts.
    SetUp();
    u8WelcomeConfig = 1;
    u8SysPointerRetraction = 1;
    // The flag is derived from the case name: only a name containing "neutral tow" turns it on.
    // Renaming that case changes its input, and with it the expected animate=0.
    u8StgNeutralTowEnabledStatus = std::strstr(c.name, "neutral tow") != nullptr ? 1 : 0;
    Start();
    for (const Step& s : c.steps) {
      Refresh(s.ign, s.w);
      if (s.welcome_point) hmi_system_model_evWelcomePoint();
    }
    EXPECT_THAT(Calls("HmiViewClusterModeSet"), ElementsAreArray(c.modes)) << c.name;
    std::vector<std::string> frames;  // without the page-memory frames of the pages that open
    for (const std::string& f : Frames())
      if (f.rfind("0x8004", 0) != 0 && f.rfind("0x8048", 0) != 0) frames.push_back(f);
    EXPECT_THAT(frames, ElementsAreArray(c.frames)) << c.name;
    EXPECT_EQ(hmi_sys::gChart.main, c.main) << c.name;
  }
}

// Entering the intro raises 78. Leaving it raises 77 first and the switch 74 second, both inside
// the one refresh.
TEST_F(SystemModel, TheIntroEndsWithIntroOverThenTheSwitchToTheLeftHandPages) {
  Start();
  Refresh(2, 8);
  EXPECT_THAT(MainEvents(), ElementsAre(78));
  // Only the trace is cleared, so the odometer calls checked at the end add up over both
  // refreshes.
  hmi_model::TraceClear();
  Refresh(2, 9);
  EXPECT_THAT(MainEvents(), ElementsAre(77, 74));
  EXPECT_THAT(Calls("HmiViewOdometerShow"), ElementsAre("HmiViewOdometerShow(1)", "HmiViewOdometerShow(1)",
                                                         "HmiViewOdometerShow(1)"));
}

// Sets the target and sends the switch event directly, because a refresh might not raise a switch
// to a screen that is already shown. With the ignition off the chart is on the home screen after
// its start.
TEST_F(SystemModel, ASwitchToTheCurrentScreenRunsNoExitOrEntry) {
  Start();
  hmi_sys::gData.nextMain = hmi_sys::SCREEN_HOME;
  hmi_sys::Send(hmi_sys::EV_SWITCH_MAIN);
  EXPECT_THAT(hmi_standin::Calls(), IsEmpty());
  EXPECT_THAT(Frames(), IsEmpty());
  EXPECT_EQ(hmi_sys::gChart.main, hmi_sys::MAIN_HOME);
}

// ---- self-test region and the buttons under its cover -------------------------------

TEST_F(SystemModel, AbnormalVoltageCoversNoConfigurationAndTheButtonsUntilBothEnd) {
  // The two covering screens' calls (each refresh with the ignition off also
  // hides the info pop-up of the right-hand area).
  const auto Covers = [] {
    std::vector<std::string> out;
    for (const std::string& c : hmi_standin::Calls())
      if (c.rfind("HmiViewAbnormalVoltageScreenSet", 0) == 0 || c.rfind("HmiViewNoConfigScreenSet", 0) == 0)
        out.push_back(c);
    return out;
  };
  // Both conditions are set at once and abnormal voltage wins. When it ends, the same refresh
  // takes its screen away and shows the no-configuration screen, without uncovering the buttons in
  // between.
  Start();
  u8AbnormalVoltage = 1;
  u8NoConfig = 1;
  for (int refresh = 0; refresh < 3; ++refresh) Refresh(0, 0);
  EXPECT_THAT(Covers(), ElementsAre("HmiViewAbnormalVoltageScreenSet(1)"))
      << "the screen that still fits is kept, refresh after refresh";
  // This press is swallowed: no event is raised and the held query stays 0, although the button
  // was reported down.
  hmi_system_model_lhButton(2, 1);
  EXPECT_EQ(hmi_system_model_isLhOkHeld(), 0);
  EXPECT_THAT(Gestures(), IsEmpty()) << "a button changes nothing";
  Forget();
  u8AbnormalVoltage = 0;
  Refresh(0, 0);
  EXPECT_THAT(Covers(), ElementsAre("HmiViewAbnormalVoltageScreenSet(0)", "HmiViewNoConfigScreenSet(1)"));
  EXPECT_THAT(Gestures(), IsEmpty());
  Forget();
  // Only with both conditions gone do the gestures come back. They report the same ten releases as
  // at the start of the model, and the next OK press counts as held again.
  u8NoConfig = 0;
  Refresh(0, 0);
  EXPECT_THAT(Covers(), ElementsAre("HmiViewNoConfigScreenSet(0)"));
  EXPECT_THAT(Gestures(), ElementsAre(99, 15, 101, 19, 97, 23, 98, 27, 100, 31));
  hmi_system_model_lhButton(2, 1);
  EXPECT_EQ(hmi_system_model_isLhOkHeld(), 1);
}

TEST_F(SystemModel, ALoneNoConfigurationOrSelfTestIsKeptAtEveryRefresh) {
  // Pass 0 sets the no-configuration flag, pass 1 the self-test flag. Event 14 must appear once
  // over the four refreshes; a second one would mean the covering screen was left and entered
  // again.
  for (int which = 0; which < 2; ++which) {
    SetUp();
    Start();
    (which == 0 ? u8NoConfig : u8SelfTestStatus) = 1;
    for (int refresh = 0; refresh < 4; ++refresh) Refresh(0, 0);
    EXPECT_THAT(WarningEvents(), ElementsAre(14)) << which;
  }
}

// Runs the real end-of-line model next to the system model, so the pictures are checked by the
// pixels they produce and not just by events.
TEST_F(SystemModel, TheSelfTestShowsItsThreePicturesForASecondEachThenEndsItself) {
  ::setenv("HMI_ROOT", HMI_TARGET_ROOT, 1);
  hmi_eol_model_initialize();
  hmi_eol_model_chart();
  hmi_eol_model_evStart();
  // The end-of-line replies since the last look and the colour the test layer shows.
  auto shown = [] {
    // Each call empties the frame queue, so a reply shows up in one look only. The colour is the
    // first pixel of the test layer, read only while stHmiEolActiveMode is 0; any other mode is
    // reported as "normal".
    std::vector<std::string> out;
    for (const QueuedFrame& f : LogicTestQueuedFrames())
      if (f.id == 0x8002) out.push_back("reply " + std::to_string(f.data.at(0)));
    LogicTestClearQueuedFrames();
    char corner[16];
    std::snprintf(corner, sizeof corner, "%06X", stHmiEolActiveMode == 0 ? HmiEolPixels()[0] : 0xFFFFFFFFu);
    out.push_back(stHmiEolActiveMode == 0 ? corner : "normal");
    return out;
  };
  Start();
  shown();
  u8SelfTestStatus = 1;
  Refresh(0, 0);
  EXPECT_THAT(shown(), ElementsAre("reply 1", "FF0000"));
  // 19 ticks are 950 ms, so red is still shown. The 20th tick completes the second and brings
  // green with a new reply; blue follows 20 ticks later.
  Ticks(19);
  EXPECT_THAT(shown(), ElementsAre("FF0000"));
  Ticks(1);
  EXPECT_THAT(shown(), ElementsAre("reply 1", "00FF00"));
  Ticks(20);
  EXPECT_THAT(shown(), ElementsAre("reply 1", "0000FF"));
  // Clears the records so that the checks below see only what the end of the last picture causes.
  Forget();
  Ticks(20);
  // The chart clears the request itself when the last picture is over. It is driven by event 105,
  // the one soft timer 21 is routed to, and 103 is raised inside that step.
  EXPECT_EQ(u8SelfTestStatus, 0);
  EXPECT_THAT(Events(0), ElementsAre(105));
  EXPECT_THAT(Events(1), ElementsAre(103));
  EXPECT_THAT(Calls("hmi_"), ElementsAre(
                                         "hmi_warnings_apps_model_evRefresh()"));
  EXPECT_THAT(shown(), ElementsAre("normal")) << "the self-test's end leaves the test pictures, with no reply";
  EXPECT_THAT(WarningEvents(), ElementsAre(15)) << "the warnings resumed";
  Forget();
  Refresh(0, 0);
  EXPECT_THAT(shown(), ElementsAre("normal")) << "a new self-test needs a new frame";
  ::unsetenv("HMI_ROOT");
}

// ---- gestures ---------------------------------------------------------------------------

struct GestureCase {
  // held_ticks is the time between press and release in 50-ms ticks, and events lists everything
  // reported from press to release.
  const char* name;
  bool right;
  std::uint8_t button;
  int held_ticks;
  std::uint8_t release_value;
  std::vector<int> events;
};

// Holding left-hand left for 50 ticks gives 41 at the press, 30 at tick 40 and 27 at the release.
// A hold of exactly 40 ticks still gets its held event, as the right-hand left case shows, because
// the tick runs before the release. Releasing with 2 counts as a release, since only 1 means
// pressed.
TEST_F(SystemModel, GesturesReportPressesHoldsAndReleasesOnTheTick) {
  const GestureCase cases[] = {
      {"left-hand left, 1 s", false, 4, 20, 0, {41, 27}},
      {"left-hand left, 2.5 s", false, 4, 50, 0, {41, 30, 27}},
      {"left-hand OK, 600 ms", false, 2, 12, 0, {42, 35, 73, 15}},
      {"right-hand left, 2 s", true, 4, 40, 0, {51, 102, 98}},
      {"right-hand OK, 3 s: no held event", true, 2, 60, 0, {52, 99}},
      {"left-hand left released with 2", false, 4, 1, 2, {41, 27}},
      {"left-hand up, 3 s", false, 0, 60, 0, {44, 22, 20, 19}},
  };
  for (const GestureCase& c : cases) {
    SetUp();
    Start();
    const auto button = c.right ? hmi_system_model_rhButton : hmi_system_model_lhButton;
    button(c.button, 1);
    Ticks(c.held_ticks);
    button(c.button, c.release_value);
    EXPECT_THAT(Gestures(), ElementsAreArray(c.events)) << c.name;
  }
}

TEST_F(SystemModel, HeldEventsComeAtTheirTickAndTheQueriesFollowTheButton) {
  Start();
  hmi_system_model_lhButton(4, 1);
  EXPECT_EQ(hmi_system_model_isLhLeftHeld(), 1);
  EXPECT_EQ(hmi_system_model_isRhLeftHeld(), 0);
  // 39 ticks are 1950 ms, one short of the first held event; the next tick raises 30, and 20 more
  // raise 28.
  Ticks(39);
  EXPECT_THAT(Gestures(), ElementsAre(41));
  Ticks(1);
  EXPECT_THAT(Gestures(), ElementsAre(41, 30)) << "2000 ms after the press";
  Ticks(20);
  EXPECT_THAT(Gestures(), ElementsAre(41, 30, 28)) << "3000 ms";
  hmi_system_model_lhButton(4, 0);
  EXPECT_EQ(hmi_system_model_isLhLeftHeld(), 0);
  EXPECT_EQ(stHmiSoftTimerTbl[2].running, 0) << "the release stops its timer";
  // An out-of-range button must leave the gestures alone even with state 1, so the list below ends
  // with the 27 of the release above.
  hmi_system_model_lhButton(9, 1);
  hmi_system_model_rhButton(5, 1);
  EXPECT_THAT(Gestures(), ElementsAre(41, 30, 28, 27)) << "buttons above 4 change nothing";
}

// Repeat mode 1 runs on timer 10 and mode 2 on timer 11. Both are separate from the hold timer of
// the button, so a release has to stop all three.
TEST_F(SystemModel, UpDownRepeatRunsItsTimersWhileHeldAndStopsThemAtTheRelease) {
  Start();
  hmi_system_model_setUpDownRepeat(1);
  hmi_system_model_lhButton(0, 1);
  EXPECT_EQ(stHmiSoftTimerTbl[10].running, 1);
  EXPECT_EQ(stHmiSoftTimerTbl[10].ticks, 20u) << "first delay 1000 ms";
  EXPECT_EQ(stHmiSoftTimerTbl[11].running, 0);
  Ticks(20);
  EXPECT_EQ(stHmiSoftTimerTbl[10].ticks, 6u) << "then every 300 ms";
  // The button is still down here: changing the mode starts the new first delay (10 ticks of 50
  // ms) without waiting for another press.
  hmi_system_model_setUpDownRepeat(2);  // part A off, part B on at once
  EXPECT_EQ(stHmiSoftTimerTbl[11].ticks, 10u) << "first delay 500 ms";
  hmi_system_model_lhButton(0, 0);
  for (int id : {0, 10, 11}) EXPECT_EQ(stHmiSoftTimerTbl[id].running, 0) << id;
  EXPECT_THAT(Gestures(), ElementsAre(44, 19)) << "the repeat ticks raise nothing";
}

TEST_F(SystemModel, AScreenThatResetsTheGesturesInItsReactionKeepsTheTimerStopped) {
  Start();
  // The press is reported first; a reset inside that report leaves the
  // sub-chart idle, so no hold timer is started after it.
  hmi_model::SetTraceObserver([](const hmi_model::TraceEntry& e, hmi_model::TracePoint p) {
    // Acts as the press event begins at depth 1, before the gesture goes on to start its timer.
    // The reset reports the release of this button, not another 41, so the observer does not call
    // itself again.
    if (p == hmi_model::TracePoint::kBegin && e.event == 41 && e.depth == 1) hmi_system_model_resetButtonGestures();
  });
  hmi_system_model_lhButton(4, 1);
  hmi_model::SetTraceObserver(nullptr);
  EXPECT_EQ(stHmiSoftTimerTbl[2].running, 0);
  EXPECT_EQ(hmi_system_model_isLhLeftHeld(), 0);
}

// ---- soft-timer routing ------------------------------------------------------------------

TEST_F(SystemModel, SoftTimersReachTheirOwnersInTheRoutingOrder) {
  struct Row {
    std::uint8_t id;
    const char* owner;  // the query that answers 1, or nullptr
    std::vector<std::string> calls;
    std::vector<int> events;
  };
  const Row rows[] = {
      // The choice model's own: its count-down step and refresh, no one else asked.
      {16, nullptr, {"hmi_warnings_apps_model_evRefresh()"}, {}},
      {17, nullptr, {}, {}},
      {21, nullptr, {}, {105}},
      // The test mode's own: it takes the timer, the owners after it are not asked.
      {18, nullptr, {}, {}},
      {24, nullptr,
       // the call pop-up closes (none shows: only the models are told, the
       // navigation and entertainment models as their events 27 and 23, below)
       {"HmiViewInfoPopupHide()"},
       {110}},
      {14, nullptr, {}, {92}},
      {9, nullptr, {}, {68}},
      {15, nullptr, {}, {}},  // the settings model's own: no one else is asked
  };
  for (const Row& r : rows) {
    SetUp();
    Start();
    if (r.owner != nullptr) hmi_standin::SetResult(r.owner, 1);
    hmi_system_model_softTimerExpired(r.id);
    EXPECT_THAT(hmi_standin::Calls(), ElementsAreArray(r.calls)) << int(r.id);
    // Asks for all depths, so an owner that raised a further event inside its own would fail the
    // row.
    EXPECT_THAT(Events(-1), ElementsAreArray(r.events)) << int(r.id);
    EXPECT_THAT(Frames(), IsEmpty()) << int(r.id);
    EXPECT_EQ(ModelEvents("hmi_settings_model"), r.id == 15 ? std::vector<int>{30} : std::vector<int>{}) << int(r.id);
    EXPECT_EQ(ModelEvents("hmi_ent_model"), r.id == 24 ? std::vector<int>{23} : std::vector<int>{}) << int(r.id);
    EXPECT_EQ(ModelEvents("hmi_nav_model"), r.id == 24 ? std::vector<int>{27} : std::vector<int>{}) << int(r.id);
    EXPECT_THAT(ModelEvents("hmi_phone_model"), IsEmpty()) << int(r.id);
  }
}

// ---- interface code ------------------------------------------------------------------------

TEST_F(SystemModel, EveryLastScreenFrameCarriesAllSixStatuses) {
  // The values differ enough to find most of them in the frame: main menu 4 is the first byte 04,
  // fuel 3 the high half of 31 and active screen 2 the last byte. Changing fuel to 2 turns 31 into
  // 21 and must leave the other bytes as they were.
  u8LastActiveScreenStatus = 2;
  u8LastTripPageStatus = 1;
  u8LastFuelPageStatus = 3;
  u8LastDriverPageStatus = 0;
  u8LastSettingsPageStatus = 1;
  u8LastMainMenuPageStatus = 4;
  HmiSysSendLastScreen();
  u8LastFuelPageStatus = 2;
  HmiSysSendLastScreen();
  EXPECT_THAT(Frames(), ElementsAre("0x8004 04 10 31 02", "0x8004 04 10 21 02"));
}

TEST_F(SystemModel, TheRememberedPageIsRestoredWhereItIsStillAvailable) {
  // The remembered fuel page (instant economy) is available when its configuration
  // byte is 1; the remembered driver-assistance page (traffic-sign recognition) and vehicle settings page
  // (Pelion information) are available when their configuration bytes are 1.
  struct Row {
    std::uint8_t remembered;
    bool available;
    std::uint8_t page, item;
    bool resume;
  };
  // A page that is no longer available falls back to the trip computer with menu item 0, and so do
  // a remembered 0 and the out-of-range 200. Only pages 4 and 5 also set bStgResumeLast.
  const Row rows[] = {
      {1, false, 1, 1, false},
      {2, false, 2, 9, false},
      {3, true, 3, 9, false},
      {3, false, 2, 0, false},
      {4, true, 4, 9, true},
      {4, false, 2, 0, false},
      {5, true, 5, 9, true},
      {5, false, 2, 0, false},
      {0, false, 2, 0, false},
      {200, false, 2, 0, false},
  };
  for (const Row& r : rows) {
    hmi_standin::Clear();
    const std::uint8_t available = r.available ? 1 : 0;
    u8LastFuelPageStatus = 0;
    // Just one configuration byte can be 1 per row, and the two other fuel pages are kept off so
    // they cannot stand in for the remembered one. Every input is written in each row because the
    // loop does not reset the fixture.
    u8FuelIFEConfig = r.remembered == 3 ? available : 0;
    u8FuelHistoryConfig = 0;
    u8AverageSpeedConfig = 0;
    u8LastDriverPageStatus = 2;
    u8StgTrafficSignRecogConfig = r.remembered == 4 ? available : 0;
    u8LastSettingsPageStatus = 0;
    u8StgInformationPelionConfig = r.remembered == 5 ? available : 0;
    u8LastActiveScreenStatus = r.remembered;
    bStgResumeLast = 0;
    // 9 is a marker: rows that expect it back prove that the restore left the menu item alone.
    hmi_sys::gData.menuItem = 9;
    hmi_system_model_restoreLastPage();
    EXPECT_EQ(hmi_sys::gData.requestedPage, r.page) << int(r.remembered);
    EXPECT_EQ(hmi_sys::gData.menuItem, r.item) << int(r.remembered);
    EXPECT_EQ(bStgResumeLast, r.resume ? 1u : 0u) << int(r.remembered);
  }
}

TEST_F(SystemModel, EntriesStoreTheirValuesAndRegionOnlyEntriesRunNothingHere) {
  Start();
  hmi_system_model_evInfotainScreen(3);
  hmi_system_model_evInfotainScreen(7);
  EXPECT_EQ(hmi_sys::gData.infotainScreen, 3) << "7 is not stored; 94 goes out with 3";
  hmi_system_model_evPageRequest(5);
  EXPECT_EQ(hmi_sys::gData.requestedPage, 5);
  Forget();
  // These three events concern regions that have nothing to do in this state, so each must appear
  // in the trace alone, with no nested event and no call.
  hmi_system_model_evNavRoute();
  hmi_system_model_evCallerId();
  hmi_system_model_evInfotainConfig();
  EXPECT_THAT(Events(-1), ElementsAre(113, 111, 117));
  EXPECT_THAT(hmi_standin::Calls(), IsEmpty());
  EXPECT_EQ(hmi_system_model_isCallPopupActive(), 0);
  EXPECT_EQ(_sfEvent_hmi_system_model_, hmi_model::kNoEvent);
}

// ---- warnings -----------------------------------------------------------------------------

TEST_F(SystemModel, AWarningWhileDrivingTakesTheButtonsAndItsEndReturnsToTheLeftHandPages) {
  Start();
  Refresh(2, 9);
  Warning(true, 4);
  // The warning is already set active, but the chart takes notice only at the refresh that
  // follows; clearing here keeps the first refresh out of the checks.
  Forget();
  Refresh(2, 9);
  EXPECT_EQ(hmi_sys::gChart.wrn, hmi_sys::WRN_RUN);
  EXPECT_THAT(Calls("hmi_warnings_apps_model_evEnter"), ElementsAre("hmi_warnings_apps_model_evEnter()"));
  // While driving, both the press and the release of a button are passed on to the choice pop-up
  // model.
  hmi_system_model_lhButton(1, 1);
  hmi_system_model_lhButton(1, 0);
  EXPECT_THAT(Calls("hmi_warnings_apps_model_evDown"),
              ElementsAre("hmi_warnings_apps_model_evDownButton(1)", "hmi_warnings_apps_model_evDownButton(0)"));
  Warning(false, 4);
  // With the warning gone, the refresh first closes it (39) and then switches to the left-hand
  // pages (74), even though the ignition and welcome state have not changed.
  hmi_model::TraceClear();
  Refresh(2, 9);
  EXPECT_EQ(hmi_sys::gChart.wrn, hmi_sys::WRN_NONE);
  EXPECT_THAT(Events(1), ElementsAre(39, 74)) << "closed, then the run screen is switched to again";
}

TEST_F(SystemModel, WithTheIgnitionOffOnlyTheOkPressReachesTheWarning) {
  Start();
  Warning(true, 1);
  Refresh(0, 0);
  EXPECT_EQ(hmi_sys::gChart.wrn, hmi_sys::WRN_OFF);
  EXPECT_EQ(hmi_sys::gChart.mainVis, hmi_sys::VIS_HIDDEN);
  // Drops the enter call made when the warning came up, since the prefix used below would match it
  // too.
  hmi_standin::Clear();
  hmi_system_model_lhButton(2, 1);
  // Neither this release nor the up press after it may be passed on, unlike the driving case
  // above, where releases are relayed as well.
  hmi_system_model_lhButton(2, 0);
  hmi_system_model_lhButton(0, 1);
  EXPECT_THAT(Calls("hmi_warnings_apps_model_ev"), ElementsAre("hmi_warnings_apps_model_evOkButton(1)"));
}

}  // namespace
