// The choice pop-up chart with the real arbitration chart: the warning area opening
// and closing, the cursor of the choice pop-ups, what OK sends, the heater stop
// pop-up, the relays and a press that the relays moved on to another pop-up.
#include <gmock/gmock.h>

#include <cstring>

#include "hmi_model_scheme.h"
#include "hmi_timers.h"
#include "hmi_warnings_apps_model.h"
#include "hmi_wrn_popups.h"
#include "warnings_test_support.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::Contains;

namespace {

class ChoiceChart : public WarningsTest {
 protected:
  // Both charts started, as at initialisation complete, in the ignition position.
  static void Start(std::uint8_t mode) {
    // The arbitration chart is started first, then this chart is activated by one plain run and
    // started. What both starts logged is dropped at the end, so a test counts from a clean log.
    StartChart(mode);
    hmi_warnings_apps_model_chart();
    hmi_warnings_apps_model_evStart();
    Forget();
    hmi_model::TraceClear();
  }
  // The warnings evaluated, then the warning region opened.
  static void Open() {
    // The refresh has to come first: at the opening, the arbitration chart leaves idle only if an
    // evaluated warning is active, so without it no pop-up would be selected.
    hmi_warnings_apps_model_evRefresh();
    hmi_warnings_apps_model_evEnter();
  }
  // The cursor field of every choice pop-up shown since the last look.
  static std::vector<std::string> Cursors() {
    std::vector<std::string> out;
    for (const std::string& c : Calls("HmiViewWrnChoiceShow")) {
      // Takes the text from "cursor=" up to the next space, so "cursor=2 ..." gives "cursor=2". If
      // it is the last field, the overlong count simply takes the rest of the string.
      const auto at = c.find("cursor=");
      out.push_back(c.substr(at, c.find(' ', at) - at));
    }
    return out;
  }
  // How often a model got an event straight from this chart's entries (depth 1).
  static int Relayed(const char* model, std::int32_t event) {
    int n = 0;
    for (std::size_t i = 0; i < hmi_model::TraceSize(); ++i) {
      const hmi_model::TraceEntry e = hmi_model::TraceAt(i);
      // A negative event matches any event. Depth 1 leaves out the broadcasts that the relayed
      // event causes further down.
      if (std::strcmp(e.model, model) == 0 && e.depth == 1 && (event < 0 || e.event == event)) ++n;
    }
    return n;
  }
  static void Look() {
    Forget();
    hmi_model::TraceClear();
  }
};

TEST_F(ChoiceChart, FrontParkAidChoiceCursorAndOk) {
  Start(kRun);
  u8ParkAidWrn = 1u << 3;  // 33
  u8StgFrontParkAidStatus = 0;
  Open();
  EXPECT_EQ(stWrnPopupID, 33);
  EXPECT_THAT(Cursors(), ElementsAre("cursor=1", "cursor=1")) << "built at entry, then its default line 1";
  EXPECT_EQ(stWrnPopupChoice.line1Prefix, 2u);
  EXPECT_EQ(stWrnPopupChoice.line2Prefix, 1u);

  struct Press {
    void (*button)(std::uint8_t);
    std::uint8_t value;
    std::vector<std::string> cursors;
  };
  // The rows build on each other. The two lines wrap both ways: Down goes 1 to 2 and 2 to 1, then
  // Up goes from 1 to 2, where the cursor stays for the OK below.
  const Press presses[] = {
      {hmi_warnings_apps_model_evDownButton, 1, {"cursor=2"}},
      {hmi_warnings_apps_model_evDownButton, 0, {}},
      {hmi_warnings_apps_model_evDownButton, 1, {"cursor=1"}},
      {hmi_warnings_apps_model_evUpButton, 1, {"cursor=2"}},
      {hmi_warnings_apps_model_evLeftButton, 1, {}},
      {hmi_warnings_apps_model_evRightButton, 1, {}},
      {hmi_warnings_apps_model_evDownButton, 2, {}},  // no event
      {hmi_warnings_apps_model_evDownButton, 3, {}},  // held: no transition
  };
  for (const Press& p : presses) {
    // Clearing before each press ties the recorded cursors to that press alone.
    Look();
    p.button(p.value);
    EXPECT_EQ(Cursors(), p.cursors);
  }
  // OK on line 2: the pair of relays, the setting 1, the pair again; the cursor stays.
  Look();
  hmi_warnings_apps_model_evOkButton(1);
  EXPECT_THAT(Frames(), Contains("0x800D 01"));
  EXPECT_EQ(Relayed("hmi_warnings_zandar_model", 5), 2);
  EXPECT_EQ(Relayed("hmi_system_model", -1), 2);
  Look();
  hmi_warnings_apps_model_evUpButton(1);
  EXPECT_THAT(Cursors(), ElementsAre("cursor=1")) << "it was still on line 2";
}

TEST_F(ChoiceChart, AStatusOutsideZeroAndOneMarksBothLinesAndTheRefreshFollowsTheStatus) {
  Start(kRun);
  u8ParkAidWrn = 1u << 3;
  u8StgFrontParkAidStatus = 2;
  Open();
  EXPECT_THAT(Cursors(), ElementsAre("cursor=0", "cursor=1")) << "selection 2 first, then line 1";
  // A reference, not a copy, so the last check below reads the prefix as rebuilt by the second
  // refresh.
  const tWrnPopupChoice& c = stWrnPopupChoice;
  EXPECT_EQ(c.line1Prefix, 1u);
  EXPECT_EQ(c.line2Prefix, 1u);
  EXPECT_EQ(c.line1Status, 1u);
  EXPECT_EQ(c.line2Status, 1u);
  Look();
  hmi_warnings_apps_model_evRefresh();
  EXPECT_THAT(Cursors(), IsEmpty()) << "status unchanged";
  u8StgFrontParkAidStatus = 1;
  hmi_warnings_apps_model_evRefresh();
  EXPECT_THAT(Cursors(), ElementsAre("cursor=1"));
  EXPECT_EQ(c.line2Prefix, 2u);
}

TEST_F(ChoiceChart, OkOnAPlainPopupRelaysOnceAndSendsNoSetting) {
  Start(kRun);
  u16DoorAjarWrn = 1u << 4;  // 12
  Open();
  EXPECT_EQ(stWrnPopupID, 12);
  Look();
  hmi_warnings_apps_model_evOkButton(1);
  // One relay here against two for a choice pop-up, whose OK relays again after sending its
  // setting.
  EXPECT_EQ(Relayed("hmi_warnings_zandar_model", 5), 1);
  EXPECT_EQ(Relayed("hmi_system_model", -1), 1);
  // The prefix also matches 0x8006, so this OK must not repeat the door message either.
  for (const std::string& f : Frames()) EXPECT_THAT(f, Not(HasSubstr("0x800"))) << "no setting: " << f;
}

TEST_F(ChoiceChart, HeaterStopOkSendsTheRequestForItsStatus) {
  Start(kOff);
  u8FOHStopTextStatus = 1;
  u8FuelOperatedHeaterWrn = 1u << 6;  // 129
  Open();
  // An assertion that ends the test, since the OK below means nothing on another pop-up.
  ASSERT_EQ(stWrnPopupID, 129);
  EXPECT_THAT(Calls("HmiViewWrnPopupShow"), ElementsAre(HasSubstr("icon=75")));
  Look();
  hmi_warnings_apps_model_evOkButton(1);
  EXPECT_THAT(Frames(), Contains("0x8077 00"));
}

TEST_F(ChoiceChart, AnOkThatMovesOnToAChoicePopupConfirmsNothing) {
  Start(kRun);
  u16DoorAjarWrn = 1u << 4;  // 12, shown first
  u8ParkAidWrn = 1u << 3;    // 33 next
  Open();
  ASSERT_EQ(stWrnPopupID, 12);
  EXPECT_THAT(Frames(), Contains("0x8006 04"));
  Look();
  // Both warnings are new and the lowest id shows first. This press makes the arbitration chart
  // select 33 before it returns, so the same press must not count as a choice on 33.
  hmi_warnings_apps_model_evOkButton(1);  // acknowledges 12: 33 comes up
  ASSERT_EQ(stWrnPopupID, 33);
  EXPECT_THAT(Cursors(), Not(IsEmpty())) << "33 shown";
  for (const std::string& f : Frames()) EXPECT_THAT(f, Not(HasSubstr("0x800D"))) << "33 not confirmed";
  EXPECT_THAT(Frames(), Contains("0x8006 00")) << "the door message is gone";
  EXPECT_EQ(u16WrnLastReportedID, 33);
  Look();
  hmi_warnings_apps_model_evOkButton(1);
  EXPECT_THAT(Frames(), Contains("0x800D 00")) << "the next OK confirms the choice seen";
}

TEST_F(ChoiceChart, ExitReturnsToIdleAndHidesOnceTheCountDownTimerIsItsOwn) {
  Start(kRun);
  u16DoorAjarWrn = 1u << 4;
  Open();
  Look();
  hmi_warnings_apps_model_evExit();
  EXPECT_THAT(Calls("HmiViewWrnHide"), ElementsAre("HmiViewWrnHide()"));
  EXPECT_THAT(Frames(), ElementsAre("0x8006 00"));
  Look();
  hmi_warnings_apps_model_evExit();
  EXPECT_THAT(Calls("HmiViewWrnHide"), IsEmpty()) << "already idle";

  // Set by hand, as no count-down warning is active here. A timer of another id must leave it at
  // 5; the model's own takes it to 4.
  u8WrnCountDown = 5;
  EXPECT_EQ(hmi_warnings_apps_model_softTimerExpired(15), 0);
  EXPECT_EQ(u8WrnCountDown, 5);
  Look();
  EXPECT_EQ(hmi_warnings_apps_model_softTimerExpired(HMI_WRN_COUNTDOWN_TIMER), 1);
  EXPECT_EQ(u8WrnCountDown, 4);
  EXPECT_EQ(Relayed("hmi_warnings_zandar_model", 1), 1) << "its refresh relayed";
}

TEST_F(ChoiceChart, TheCountDownStepsOnTheShownPopupOnceASecond) {
  Start(kRun);
  u8AutomaticEngineIdleShutdownWrn = 1;  // 94, starts the count-down at 30
  Open();
  ASSERT_EQ(stWrnPopupID, 94);
  ASSERT_EQ(u8WrnCountDown, 30);
  for (int left = 29; left >= 0; --left) {
    Look();
    // An emptied slot stands for the timer having run out, so a running flag after the call can
    // only come from a restart by the model. The 30 passes go from 29 to 0, and the last one must
    // leave it stopped.
    stHmiSoftTimerTbl[HMI_WRN_COUNTDOWN_TIMER] = HmiSoftTimer{};
    EXPECT_EQ(hmi_warnings_apps_model_softTimerExpired(HMI_WRN_COUNTDOWN_TIMER), 1);
    EXPECT_THAT(Calls("HmiViewWrnPopupShow"),
                ElementsAre(HasSubstr("\"Engine off in " + std::to_string(left) + " seconds\"")));
    EXPECT_EQ(stHmiSoftTimerTbl[HMI_WRN_COUNTDOWN_TIMER].running != 0, left != 0) << "restarted from " << left + 1;
  }
}

}  // namespace
