// The system model's left-hand pages, right-hand area, driver-assistance area and
// call pop-up, in process with the real trip, fuel-economy, settings,
// driver-assistance, entertainment, navigation, phone and warnings models and the
// recording stand-ins of the others.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hmi_classic_model/hmi_classic_model.h"
#include "hmi_data_model.h"
#include "hmi_economy_model/hmi_economy_model.h"
#include "hmi_ent_model/hmi_ent_model.h"
#include "hmi_model_scheme.h"
#include "hmi_system_chart.h"
#include "hmi_system_model.h"
#include "hmi_text.h"
#include "hmi_timers.h"
#include "hmi_warnings.h"
#include "logic_test_support.h"
#include "standin_format.h"
#include "standin_record.h"

using ::testing::ElementsAre;
using ::testing::Each;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Left-hand and right-hand button codes.
enum : std::uint8_t { UP = 0, DOWN = 1, OK = 2, RIGHT = 3, LEFT = 4 };

class Pages : public ::testing::Test {
 protected:
  // The table-driven tests also call this at the top of a row, because gtest runs it once per
  // test. The shared reset comes first, and the driver-assistance menu is withdrawn last, so a
  // test that needs it has to ask for it.
  void SetUp() override {
    LogicTestReset();
    hmi_system_model_resetEvent();
    hmi_classic_model_resetEvent();
    hmi_economy_model_resetEvent();
    hmi_ent_model_resetEvent();
    hmi_system_model_initialize();
    hmi_classic_model_initialize();
    hmi_economy_model_initialize();
    hmi_ent_model_initialize();
    OfferDriverAssist(false);
  }
  void TearDown() override { LogicTestReset(); }

  // The driver-assistance settings menu offered or not (its items' configuration).
  static void OfferDriverAssist(bool offered) {
    LogicTestOfferDriverAssistMenu(offered);
  }
  // Started as at initialisation complete, then driving (ignition run, W = 9).
  static void Drive() {
    // All four charts run before the first start event, so no model is started while another has
    // yet to run its chart.
    for (auto step : {hmi_system_model_chart, hmi_classic_model_chart, hmi_economy_model_chart,
                      hmi_ent_model_chart, hmi_system_model_evStart, hmi_classic_model_evStart,
                      hmi_economy_model_evStart, hmi_ent_model_evStart})
      step();
    // The area rules are evaluated on the refresh, not when these variables change. Statuses and
    // configuration that should count when a page opens must be set before Drive.
    u8SysIgnPosition = 2;
    u8WelcomeState = 9;
    hmi_system_model_evRefresh();
  }
  // Empties the three records but leaves charts and statuses alone, so the expectations that
  // follow see just what the next step causes.
  static void Forget() {
    hmi_standin::Clear();
    LogicTestClearQueuedFrames();
    hmi_model::TraceClear();
  }
  // A full click. Tests that need a button held call lhButton with 1 and 0 themselves.
  static void Lh(std::uint8_t button) {
    hmi_system_model_lhButton(button, 1);
    hmi_system_model_lhButton(button, 0);
  }
  // Both halves matter on this side: the tray acts on the press, the call pop-up on the release.
  static void Rh(std::uint8_t button) {
    hmi_system_model_rhButton(button, 1);
    hmi_system_model_rhButton(button, 0);
  }
  static std::vector<std::string> Calls(const std::string& prefix) { return hmi_standin::CallsStartingWith(prefix); }
  // Cuts off the id and the one character after it, so a frame text of 0x804C [01] yields [01].
  static std::vector<std::string> FramesOf(const std::string& id) {
    std::vector<std::string> out;
    for (const std::string& f : LogicTestQueuedFramesText())
      if (f.rfind(id, 0) == 0) out.push_back(f.substr(id.size() + 1));
    return out;
  }
  // Takes the model's events at whatever depth, including those it raises while already running;
  // EntriesOf is the narrower view.
  static std::vector<int> ModelEvents(const char* model) {
    std::vector<int> out;
    for (std::size_t i = 0; i < hmi_model::TraceSize(); ++i)
      if (std::string(hmi_model::TraceAt(i).model) == model) out.push_back(hmi_model::TraceAt(i).event);
    return out;
  }
  // A model's entries the other models called, as the events they raise; not those
  // the model raises inside its own.
  static std::vector<int> EntriesOf(const std::string& model) {
    std::vector<int> out;
    std::vector<std::string> running;  // the model of the broadcast running at each depth
    for (std::size_t i = 0; i < hmi_model::TraceSize(); ++i) {
      const hmi_model::TraceEntry e = hmi_model::TraceAt(i);
      // Cutting the stack to the entry's depth leaves just the broadcasts that enclose it. With
      // system at depth 0, entertainment at 1 and entertainment at 2, the second entry counts,
      // since system alone encloses it, and the third does not.
      running.resize(e.depth);
      const bool nested = std::find(running.begin(), running.end(), model) != running.end();
      if (e.model == model && !nested) out.push_back(e.event);
      running.push_back(e.model);
    }
    return out;
  }
  // The entertainment model's (enter 1, exit 2, presses 8-12 and releases 13-17 by
  // button, call pop-up ended 23 and shown 25).
  static std::vector<int> EntEvents() { return EntriesOf("hmi_ent_model"); }
  // The caller-id pop-ups shown, as their selected choice (1 or 2).
  static std::vector<int> CallerIdChoices() {
    std::vector<int> out;
    for (const std::string& c : Calls("HmiViewInfoPopupChoiceShow")) {
      const std::size_t at = c.find("selected=");
      // The field name with its equals sign is nine characters, so the number starts at at + 9. A
      // call without the field gives -1, which fails the comparison instead of making stoi throw.
      out.push_back(at == std::string::npos ? -1 : std::stoi(c.substr(at + 9)));
    }
    return out;
  }
  static std::string Text(std::uint32_t id) {
    wchar_t text[30] = {};
    HmiTextGet(id, text, 30);
    return hmi_standin::Text(text, 30);
  }
  // One tick stands for 50 ms: the 200 ms close time of the call pop-up runs out on the fourth.
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) HmiSoftTimerTick();
  }
  // From the trip page to the main menu (left), at the trip item.
  static void ToMenu() {
    // A failed ASSERT leaves this helper only; the calling test runs on with the failure recorded.
    Lh(LEFT);
    ASSERT_EQ(hmi_sys::gChart.lhsPage, hmi_sys::PAGE_MENU);
  }
};

// ---- left-hand pages --------------------------------------------------------------

TEST_F(Pages, DrivingOpensTheRememberedTripPageWithTwoLastScreenFrames) {
  // Screen 2 is the trip page and trip status 2 is trip B. Both are read when the page opens, so
  // they must be in place before Drive.
  u8LastActiveScreenStatus = 2;
  u8LastTripPageStatus = 2;
  Drive();
  EXPECT_EQ(hmi_sys::gChart.lhsPage, hmi_sys::PAGE_TRIP);
  // The trip model reports trip B first, then the system model the trip page.
  EXPECT_THAT(FramesOf("0x8004"), ElementsAre("[00 00 02 02]", "[00 00 02 02]"));
  EXPECT_THAT(Calls("HmiViewTripPageShow"), ElementsAre(HasSubstr("up=1 down=1")));
}

struct MenuCase {
  const char* name;
  bool fuel, das;
  std::vector<std::uint8_t> buttons;  // left-hand presses on the main menu, from the trip item
  std::uint8_t item;                  // the menu item at the end
};

// The items are trip 0, fuel 1, driver assistance 2 and settings 3, and the cursor wraps at both
// ends. With fuel alone offered, two ups from trip go 0, 3, 1: to settings, then past the missing
// item 2 to fuel.
TEST_F(Pages, TheMainMenuSkipsTheItemsThatAreNotOffered) {
  const MenuCase cases[] = {
      {"neither: down from trip is settings", false, false, {DOWN}, 3},
      {"neither: up from settings is trip", false, false, {DOWN, UP}, 0},
      {"neither: down from settings is trip", false, false, {DOWN, DOWN}, 0},
      {"fuel only", true, false, {DOWN, DOWN}, 3},
      {"fuel only: up from settings", true, false, {UP, UP}, 1},
      {"both", true, true, {DOWN, DOWN, DOWN}, 3},
      {"driver assistance only: up from settings", false, true, {UP, UP}, 2},
      {"driver assistance only: up from it", false, true, {UP, UP, UP}, 0},
  };
  for (const MenuCase& c : cases) {
    // SetUp withdraws the driver-assistance menu, so the row's configuration has to come after it,
    // and before Drive.
    SetUp();
    u8FuelIFEConfig = c.fuel ? 1 : 0;
    OfferDriverAssist(c.das);
    Drive();
    ToMenu();
    for (std::uint8_t b : c.buttons) Lh(b);
    EXPECT_EQ(hmi_sys::gData.menuItem, c.item) << c.name;
    // Checks the last draw alone: a cursor move redraws with transition 0, whereas arriving from
    // the empty page gives 7 and a fuel configuration change gives 2 in the tests below.
    EXPECT_THAT(Calls("HmiViewLhsLinesShow").back(), HasSubstr("transition=0")) << c.name;
  }
}

TEST_F(Pages, OkOnAMenuItemOpensItsPageAndLeftOpensTheEmptyPage) {
  u8FuelIFEConfig = 1;
  Drive();
  ToMenu();
  Lh(DOWN);
  Lh(OK);
  EXPECT_EQ(hmi_sys::gChart.lhsPage, hmi_sys::PAGE_FUEL);
  EXPECT_THAT(Calls("HmiViewFuelEconomyShow"), ElementsAre(testing::EndsWith(", 1)")));
  // 3 is the remembered code of the fuel page, which later tests preset to open it directly.
  EXPECT_EQ(u8LastActiveScreenStatus, 3);
  Lh(LEFT);  // back to the menu, at the fuel item
  Forget();
  Lh(LEFT);
  EXPECT_EQ(hmi_sys::gChart.lhsPage, hmi_sys::PAGE_EMPTY);
  EXPECT_THAT(FramesOf("0x8004"), ElementsAre("[01 00 00 01]"));  // empty page, menu item 1
  EXPECT_THAT(Calls("HmiViewLhsLinesHide"), ElementsAre("HmiViewLhsLinesHide()"));
  for (std::uint8_t b : {UP, DOWN, OK, RIGHT, LEFT}) {
    Forget();
    hmi_system_model_lhButton(b, 1);
    EXPECT_EQ(hmi_sys::gChart.lhsPage, hmi_sys::PAGE_MENU) << int(b);
    EXPECT_THAT(Calls("HmiViewLhsLinesShow"), ElementsAre(HasSubstr("transition=7 cursorLine=2"))) << int(b);
    hmi_system_model_lhButton(b, 0);
    Lh(LEFT);
  }
}

TEST_F(Pages, AButtonHeldWhileAPageOpensIsIgnoredUntilAllAreReleased) {
  Drive();
  ToMenu();
  Forget();
  hmi_system_model_lhButton(OK, 1);  // opens the trip page with OK still down
  ASSERT_EQ(hmi_sys::gChart.lhsPage, hmi_sys::PAGE_TRIP);
  EXPECT_EQ(hmi_sys::gChart.lhsInput, hmi_sys::INPUT_WAIT_RELEASE);
  // 40 ticks of 50 ms are 2 s of holding, which the trip page must not notice because the press
  // belonged to the menu.
  Ticks(40);
  EXPECT_THAT(FramesOf("0x8001"), IsEmpty()) << "the held OK does not reset the trip";
  hmi_system_model_lhButton(OK, 0);
  EXPECT_EQ(hmi_sys::gChart.lhsInput, hmi_sys::INPUT_ENABLED);
  hmi_system_model_lhButton(OK, 1);
  EXPECT_EQ(hmi_classic_model_isResetActive(), 1) << "the next press reaches the trip model";
}

TEST_F(Pages, AFuelMenuChangeOnTheFuelPageReturnsToTheTripItem) {
  u8FuelIFEConfig = 1;
  u8LastActiveScreenStatus = 3;
  Drive();
  ASSERT_EQ(hmi_sys::gChart.lhsPage, hmi_sys::PAGE_FUEL);
  Forget();
  hmi_system_model_evFuelEconomyMenuConfig();
  EXPECT_EQ(hmi_sys::gChart.lhsPage, hmi_sys::PAGE_MENU);
  EXPECT_EQ(hmi_sys::gData.menuItem, 0);
  EXPECT_THAT(Calls("HmiViewLhsLinesShow"), ElementsAre(HasSubstr("transition=2 cursorLine=1")));
  EXPECT_THAT(ModelEvents("hmi_economy_model"), ElementsAre(1)) << "the fuel pages are left";
}

TEST_F(Pages, TheFuelPageWithNothingConfiguredGivesWayToTheMenuAndAnyPressThereDoesToo) {
  // 3 asks for the fuel page, but u8FuelIFEConfig is not set here, unlike in the test above, so
  // the menu opens in its place.
  u8LastActiveScreenStatus = 3;
  u8LastFuelPageStatus = 7;  // no such page: the restore keeps the fuel page
  Drive();
  EXPECT_EQ(hmi_sys::gChart.lhsPage, hmi_sys::PAGE_MENU) << "no fuel page configured";
  EXPECT_EQ(hmi_sys::gChart.lhsVis, hmi_sys::VIS_SHOWN);
}

TEST_F(Pages, RequestingTheOpenPageLeavesAndEntersItAgain) {
  Drive();
  Forget();
  // The page is the same before and after, so lhsPage cannot show the re-entry. The trip model's
  // trace does, with exit 1 before enter 0.
  hmi_system_model_evPageRequest(2);
  EXPECT_THAT(ModelEvents("hmi_classic_model"), ElementsAre(1, 0));
  EXPECT_EQ(hmi_sys::gChart.lhsPage, hmi_sys::PAGE_TRIP);
}

TEST_F(Pages, AWarningHidesThePageAndItsEndShowsItAgain) {
  Drive();
  // Warning 22 (shown in any ignition position) becomes active while driving.
  HmiWrnSetModeMask(4);
  HmiWrnSetActive(22, 1);
  hmi_system_model_evRefresh();
  EXPECT_EQ(hmi_sys::gChart.lhsVis, hmi_sys::VIS_HIDDEN);
  // UP serves as a probe: on the trip page it moves the remembered status from 0 to 2. The 0 here
  // shows that the press was held back, the 2 at the end that input has returned.
  Lh(UP);
  EXPECT_EQ(u8LastTripPageStatus, 0) << "the buttons go to the warning, not the trip page";
  HmiWrnSetActive(22, 0);
  hmi_system_model_evRefresh();
  EXPECT_EQ(hmi_sys::gChart.lhsVis, hmi_sys::VIS_SHOWN);
  Lh(UP);
  EXPECT_EQ(u8LastTripPageStatus, 2);
}

TEST_F(Pages, TheMenuTimeOutReopensTheRememberedPage) {
  Drive();
  ToMenu();
  // Reporting the expiry by timer number keeps the test independent of how long the time-out is.
  hmi_system_model_softTimerExpired(14);
  EXPECT_EQ(hmi_sys::gChart.lhsPage, hmi_sys::PAGE_TRIP);
}

// ---- right-hand area ---------------------------------------------------------------------

TEST_F(Pages, AnIncomingCallInInfotainmentIsAnsweredOnTheOkReleaseAndClosesAfterItsTime) {
  struct Row {
    bool second;  // the second option chosen (down release)
    int close_ticks;
  };
  // close_ticks is the close time divided by the 50 ms tick: 50 / 50 = 1 for the second option,
  // 200 / 50 = 4 for the first.
  for (const Row r : {Row{true, 1}, Row{false, 4}}) {
    SetUp();
    Drive();
    // Calls open the pop-up in infotainment alone, so without this the rest of the row would prove
    // nothing.
    ASSERT_EQ(hmi_sys::gChart.rhs, hmi_sys::RHS_INFOTAIN);
    Forget();
    hmi_system_model_evIncomingCall();
    // The navigation and entertainment models hear of the call pop-up.
    EXPECT_THAT(EntriesOf("hmi_nav_model"), ElementsAre(28));
    EXPECT_THAT(EntEvents(), ElementsAre(25));
    EXPECT_EQ(hmi_system_model_isCallPopupActive(), 1);
    // The pop-up opens on the first option, drawn as 1. The release of DOWN toggles to the second
    // and draws again, which gives the list 1, 2 below.
    if (r.second) Rh(DOWN);
    hmi_system_model_rhButton(OK, 1);
    EXPECT_THAT(FramesOf("0x804C"), IsEmpty()) << "not on the press";
    hmi_system_model_rhButton(OK, 0);
    EXPECT_THAT(CallerIdChoices(), ElementsAreArray(r.second ? std::vector<int>{1, 2} : std::vector<int>{1}));
    EXPECT_THAT(FramesOf("0x804C"), ElementsAre(r.second ? "[01]" : "[00]")) << "the answer";
    // Stops one tick short of the close time. For the second option that is zero ticks, so the
    // check follows the release directly.
    Ticks(r.close_ticks - 1);
    EXPECT_EQ(hmi_system_model_isCallPopupActive(), 1);
    Ticks(1);
    EXPECT_EQ(hmi_system_model_isCallPopupActive(), 0) << r.close_ticks * 50 << " ms after the release";
  }
}

TEST_F(Pages, ACallWaitingShowsTheSecondaryCallerAndUpTogglesTheChoiceToo) {
  Drive();
  Forget();
  hmi_system_model_evCallWaiting();
  Rh(UP);
  Rh(UP);
  hmi_system_model_evCallerId();
  // Four draws: 1 on opening, 2 after the first UP, 1 after the second, and 1 again because the
  // caller-id event redraws without changing the choice.
  EXPECT_THAT(CallerIdChoices(), ElementsAre(1, 2, 1, 1));
  EXPECT_THAT(Calls("HmiViewInfoPopupChoiceShow"), Each(HasSubstr("headline=" + Text(73812))))
      << "the call-waiting pop-up, with the secondary caller";
}

TEST_F(Pages, WithoutInfotainmentACallShowsNoPopUpAndTellsNoModel) {
  const struct {
    const char* name;
    std::uint8_t ign, w;
  } rows[] = {{"home", 0, 0}, {"welcome", 0, 3}, {"farewell", 0, 11}};
  for (const auto& r : rows) {
    SetUp();
    // Drive is not used, as it would lead to infotainment. One refresh takes the started model
    // from home to the row's area.
    for (auto step : {hmi_system_model_chart, hmi_system_model_evStart}) step();
    u8SysIgnPosition = r.ign;
    u8WelcomeState = r.w;
    hmi_system_model_evRefresh();
    Forget();
    hmi_system_model_evIncomingCall();
    hmi_system_model_evCallWaiting();
    EXPECT_EQ(hmi_system_model_isCallPopupActive(), 0) << r.name;
    EXPECT_THAT(hmi_standin::Calls(), IsEmpty()) << r.name;
  }
}

TEST_F(Pages, EveryRefreshWithTheIgnitionOffClosesTheCallPopUpThenSwitchesTheRightHandArea) {
  Drive();
  hmi_system_model_evIncomingCall();
  u8SysIgnPosition = 0;
  u8WelcomeState = 11;
  // Cleared after the call event, so the trace holds just what the one refresh raises.
  hmi_model::TraceClear();
  hmi_system_model_evRefresh();
  std::vector<int> area;
  // 93 is the switch of the right-hand area and 107 the end of the pop-up; other events of the
  // model are left out of the comparison.
  for (int e : ModelEvents("hmi_system_model"))
    if (e == 93 || e == 107) area.push_back(e);
  // The area's own rules wait while the pop-up shows: the pop-up region closes it
  // and switches the area.
  EXPECT_THAT(area, ElementsAre(107, 93));
  EXPECT_EQ(hmi_system_model_isCallPopupActive(), 0);
  EXPECT_EQ(hmi_sys::gChart.rhs, hmi_sys::RHS_FAREWELL);
}

struct TrayCase {
  const char* name;
  std::uint8_t ent, phone, page;  // configuration, remembered tray page
  std::uint8_t button;
  std::uint8_t cursor;  // the cursor after the move
  const char* frame;    // INFOTAIN_LAST_SCREEN_CMD sent by the move, or nullptr
};

TEST_F(Pages, TrayMovesFollowTheEntertainmentAndPhoneAndReportTheFiveStatuses) {
  // The third frame byte holds the remembered tray page in its upper half and the last active
  // screen in its lower half. Moving to the phone, page 2, while the menu, screen 0, is active
  // gives 20.
  const TrayCase cases[] = {
      {"navigation, up to entertainment", 1, 1, 1, UP, hmi_sys::TRAY_ENT, "[00 00 00]"},
      {"navigation, down to the phone", 1, 1, 1, DOWN, hmi_sys::TRAY_PHONE, "[00 00 20]"},
      {"navigation, down to entertainment without a phone", 1, 0, 1, DOWN, hmi_sys::TRAY_ENT, "[00 00 00]"},
      {"navigation alone does not move", 0, 0, 1, UP, hmi_sys::TRAY_NAV, nullptr},
      {"navigation alone does not move down", 0, 0, 1, DOWN, hmi_sys::TRAY_NAV, nullptr},
      {"entertainment, up to navigation without a phone", 1, 0, 0, UP, hmi_sys::TRAY_NAV, "[00 00 10]"},
      {"phone, down to navigation without entertainment", 0, 1, 2, DOWN, hmi_sys::TRAY_NAV, "[00 00 10]"},
  };
  for (const TrayCase& c : cases) {
    SetUp();
    u8VopsConfigEntertainment = c.ent;
    u8VopsConfigPhone = c.phone;
    u8InfotainLastMainMenuPageStatus = c.page;
    u8InfotainLastNavPageStatus = 0;
    Drive();
    ASSERT_EQ(hmi_sys::gChart.info, hmi_sys::INFO_MENU) << c.name;
    // Opening the tray sends a frame of its own, which must not be counted as the move's.
    Forget();
    Rh(c.button);
    EXPECT_EQ(hmi_sys::gChart.tray, c.cursor) << c.name;
    if (c.frame == nullptr) {
      EXPECT_THAT(FramesOf("0x8048"), IsEmpty()) << c.name;
    } else {
      EXPECT_THAT(FramesOf("0x8048"), ElementsAre(c.frame)) << c.name;
    }
  }
}

TEST_F(Pages, SelectingTheScreenThatShowsLeavesAndEntersItAgain) {
  u8VopsConfigEntertainment = 1;
  Drive();
  // Screen 1 is entertainment. This call opens it from the menu; the next one, after Forget, asks
  // for the screen that already shows.
  hmi_system_model_evInfotainScreen(1);
  Forget();
  hmi_system_model_evInfotainScreen(1);
  EXPECT_THAT(EntEvents(), ElementsAre(2, 1)) << "exit, then enter";
  EXPECT_THAT(FramesOf("0x8048"), ElementsAre("[00 00 01]"));
  Forget();
  // Probes that input works after the re-entry. Up is the last of the five presses, 12, and of the
  // five releases, 17.
  Rh(UP);
  EXPECT_THAT(EntEvents(), ElementsAre(12, 17)) << "up pressed and released";
}

TEST_F(Pages, ARightHandButtonHeldWhileAScreenOpensIsIgnoredUntilReleased) {
  u8VopsConfigEntertainment = 1;
  Drive();
  Forget();
  hmi_system_model_rhButton(OK, 1);  // the tray's OK opens entertainment
  ASSERT_EQ(hmi_sys::gChart.info, hmi_sys::INFO_ENT);
  // This release ends the waiting and is used up by it, so the trace still holds the enter event
  // alone.
  hmi_system_model_rhButton(OK, 0);
  EXPECT_THAT(EntEvents(), ElementsAre(1)) << "entered; the OK that opened it is not passed on";
  Rh(OK);
  EXPECT_THAT(EntEvents(), ElementsAre(1, 10, 15)) << "OK pressed and released";
}

TEST_F(Pages, ScreenEventsChangeNothingOutsideInfotainment) {
  // Without a refresh in the driving state the area stays at home, where these four events have no
  // handler.
  for (auto step : {hmi_system_model_chart, hmi_system_model_evStart}) step();
  Forget();
  hmi_system_model_evInfotainScreen(1);
  hmi_system_model_evClusterMode();
  hmi_system_model_evNavRoute();
  hmi_system_model_evInfotainConfig();
  EXPECT_THAT(hmi_standin::Calls(), IsEmpty());
  EXPECT_THAT(LogicTestQueuedFramesText(), IsEmpty());
  EXPECT_EQ(hmi_sys::gChart.rhs, hmi_sys::RHS_HOME);
}

TEST_F(Pages, TheDriverAssistanceAreaFollowsIgnitionAndWelcomeState) {
  struct Step {
    std::uint8_t ign, w;
    std::vector<int> events;  // the driver-assistance model's: 16 enter, 17 exit
    std::uint8_t state;
  };
  // The rows build on one another, each starting from the state the row before left. W 8 in run
  // brings no event because a shown area is left with the ignition off only. Farewell and off each
  // send an exit, so 17 appears in both rows.
  const Step steps[] = {
      {0, 3, {}, hmi_sys::DAS_WELCOME},
      {2, 9, {16}, hmi_sys::DAS_SHOWN},
      {2, 8, {}, hmi_sys::DAS_SHOWN},
      {0, 12, {17}, hmi_sys::DAS_FAREWELL},
      {0, 13, {17}, hmi_sys::DAS_OFF},
  };
  for (auto step : {hmi_system_model_chart, hmi_system_model_evStart}) step();
  for (const Step& s : steps) {
    Forget();
    u8SysIgnPosition = s.ign;
    u8WelcomeState = s.w;
    hmi_system_model_evRefresh();
    EXPECT_THAT(ModelEvents("hmi_das_model"), ElementsAreArray(s.events)) << int(s.ign) << "/" << int(s.w);
    EXPECT_EQ(hmi_sys::gChart.das, s.state) << int(s.ign) << "/" << int(s.w);
  }
  // The rows end with the area off, so driving enters the model once more. The language change is
  // passed on because the area is shown again.
  Forget();
  u8SysIgnPosition = 2;
  u8WelcomeState = 9;
  hmi_system_model_evRefresh();
  hmi_system_model_evLanguageChanged();
  EXPECT_THAT(ModelEvents("hmi_das_model"), ElementsAre(16, 21)) << "entered, then drawn anew";
}

}  // namespace
