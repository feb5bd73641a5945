// The left-hand pages (a settings screen opened through the menus among them),
// the infotainment tray, the entertainment, navigation and phone screens and the
// call pop-up end to end: the real hmi process with its vehicle micro, driving
// (ignition run, W = 9) with trip B remembered and entertainment, navigation and
// phone fitted; buttons and infotainment frames sent through the control socket,
// the display's frames checked on the bus and the page records in the call log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "logic_e2e.h"

using ::testing::_;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using hmi_logic_e2e::Hmi;

namespace {

class Driving : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(hmi_.started());
    const std::string missing = hmi_.Missing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    ASSERT_TRUE(hmi_.WaitFor("scenario: done", 60000)) << hmi_.Stdout();
  }

  // The frames of one kind the display sent so far, decoded.
  std::vector<std::string> Received(const std::string& frame) const {
    std::vector<std::string> out;
    const std::string reply = hmi_.Ask("received " + frame);
    std::size_t at = 0;
    while ((at = reply.find(" | ", at)) != std::string::npos) {
      at += 3;
      const std::size_t end = reply.find(" | ", at);
      std::string one = reply.substr(at, end == std::string::npos ? std::string::npos : end - at);
      one = one.substr(0, one.find_last_not_of(" \n") + 1);
      out.push_back(one.substr(frame.size() + 1));
    }
    return out;
  }
  // Those sent since `before` of them had been seen.
  std::vector<std::string> Since(const std::string& frame, std::size_t before) const {
    const std::vector<std::string> all = Received(frame);
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())),
                                    all.end());
  }
  void Send(const std::string& frame) const { ASSERT_THAT(hmi_.Ask("send " + frame), HasSubstr("ok")) << frame; }
  void Wait(const std::string& frame, int ms) const {
    ASSERT_THAT(hmi_.Ask("wait " + frame + " within " + std::to_string(ms)), HasSubstr("ok seen")) << frame;
  }
  // The call-log lines that contain `text`, and the tick of one.
  std::vector<std::string> CallsWith(const std::string& text) const {
    std::vector<std::string> out;
    for (const std::string& c : hmi_.Calls())
      if (c.find(text) != std::string::npos) out.push_back(c);
    return out;
  }
  // The same once at least `count` of them are in the log (waits up to ms).
  std::vector<std::string> CallsWith(const std::string& text, std::size_t count, int ms = 5000) const {
    std::vector<std::string> calls = CallsWith(text);
    for (int waited = 0; calls.size() < count && waited < ms; waited += 20) {
      Sleep(20);
      calls = CallsWith(text);
    }
    return calls;
  }
  static long TickOf(const std::string& call) {
    std::smatch m;
    static const std::regex re("^t=([0-9]+) ");
    return std::regex_search(call, m, re) ? std::stol(m[1]) : -1;
  }
  static void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  // Waits up to ms for a call of entry whose record holds part.
  bool Shows(const std::string& entry, const std::string& part, int ms = 2000) const {
    for (int waited = 0; waited < ms; waited += 20) {
      for (const std::string& c : CallsWith(entry + "("))
        if (c.find(part) != std::string::npos) return true;
      Sleep(20);
    }
    return false;
  }
  // A right-hand button pressed and released.
  void Rh(const std::string& button) const {
    Send("RH_BUTTON_DATA u8SysRHBtn" + button + "=1");
    Send("RH_BUTTON_DATA");
  }

  Hmi hmi_{std::string(HMI_E2E_SCENARIOS) + "/driving.scn", {}};
};

std::vector<std::string> TripResets(std::initializer_list<std::pair<int, int>> codes) {
  std::vector<std::string> out;
  for (const auto& [b, a] : codes)
    out.push_back("tripBReset=0x" + std::to_string(b) + " tripAReset=0x" + std::to_string(a));
  return out;
}

TEST_F(Driving, TheTripPageOpensOnTripBAndHoldingOkResetsTheTripThatShows) {
  // Trip B remembered: the trip model and then the system model report the page.
  const std::vector<std::string> opened = Received("LAST_SCREEN_CMD");
  ASSERT_EQ(opened.size(), 2u);
  for (const std::string& f : opened) EXPECT_THAT(f, HasSubstr("u8LastTripPageStatus=0x2 u8LastActiveScreenStatus=0x2"));
  ASSERT_THAT(CallsWith("HmiViewTripPageShow", 1), ElementsAre(HasSubstr("header=\"Trip B\"")));

  // Held 2 s on trip B: codes 1 and 2 at about 2000 ms, code 3 twice on the release.
  std::size_t before = Received("TRIP_RESET_DATA").size();
  Send("LH_BUTTON_DATA u8SysLHBtnOk=1");
  Wait("TRIP_RESET_DATA tripBReset=0x2", 3000);
  Send("LH_BUTTON_DATA");
  Wait("TRIP_RESET_DATA tripBReset=0x3", 1000);
  Sleep(200);
  EXPECT_THAT(Since("TRIP_RESET_DATA", before), ElementsAreArray(TripResets({{1, 0}, {2, 0}, {3, 0}, {3, 0}})));
  const std::vector<std::string> progress = CallsWith("HmiViewTripProgress", 2);
  ASSERT_GE(progress.size(), 2u);
  const long held = TickOf(progress[1]) - TickOf(progress[0]);
  EXPECT_GE(held, 1950) << progress[0] << " / " << progress[1];
  EXPECT_LE(held, 2150) << progress[0] << " / " << progress[1];

  // Released at 1.5 s: nothing is sent.
  before = Received("TRIP_RESET_DATA").size();
  Send("LH_BUTTON_DATA u8SysLHBtnOk=1");
  Sleep(1500);
  Send("LH_BUTTON_DATA");
  EXPECT_THAT(hmi_.Ask("expect_none TRIP_RESET_DATA for 1000"), HasSubstr("ok"));
  EXPECT_THAT(Since("TRIP_RESET_DATA", before), IsEmpty());

  // Up: trip A, which a completed hold resets with codes 1, 2, 3, 3 in its bits.
  Send("LH_BUTTON_DATA u8SysLHBtnUp=1");
  Send("LH_BUTTON_DATA");
  Wait("LAST_SCREEN_CMD u8LastTripPageStatus=0x0", 1000);
  before = Received("TRIP_RESET_DATA").size();
  Send("LH_BUTTON_DATA u8SysLHBtnOk=1");
  Wait("TRIP_RESET_DATA tripAReset=0x2", 3000);
  Send("LH_BUTTON_DATA");
  Wait("TRIP_RESET_DATA tripAReset=0x3", 1000);
  Sleep(200);
  EXPECT_THAT(Since("TRIP_RESET_DATA", before), ElementsAreArray(TripResets({{0, 1}, {0, 2}, {0, 3}, {0, 3}})));
}

TEST_F(Driving, LeftDuringAResetStaysAndLeavingWhileHeldPastTwoSecondsEndsTheResetOnce) {
  const std::size_t menus = CallsWith("HmiViewLhsLinesShow").size();
  const std::size_t before = Received("TRIP_RESET_DATA").size();
  Send("LH_BUTTON_DATA u8SysLHBtnOk=1");
  Send("LH_BUTTON_DATA u8SysLHBtnOk=1 u8SysLHBtnLeft=1");
  Send("LH_BUTTON_DATA u8SysLHBtnOk=1");
  Wait("TRIP_RESET_DATA tripBReset=0x2", 3000);
  EXPECT_EQ(CallsWith("HmiViewLhsLinesShow").size(), menus) << "left during a reset stays on the trip page";
  // Leaving the pages (the ignition off with W = 0) while OK is still held.
  Send("WELCOME_DATA u8WelcomeState=0");
  Send("POWER_DATA u8SysIgnPosition=0");
  Wait("HMI_CONTENT_DATA value=0x0", 2000);
  Send("LH_BUTTON_DATA");
  EXPECT_THAT(hmi_.Ask("expect_none TRIP_RESET_DATA for 500"), HasSubstr("ok"));
  EXPECT_THAT(Since("TRIP_RESET_DATA", before), ElementsAreArray(TripResets({{1, 0}, {2, 0}, {3, 0}})));
}

TEST_F(Driving, LeftOpensTheMenuThenTheEmptyPageAndAnyPressThereReturnsWithTransitionSeven) {
  Send("LH_BUTTON_DATA u8SysLHBtnLeft=1");
  Send("LH_BUTTON_DATA");
  ASSERT_THAT(CallsWith("HmiViewLhsLinesShow", 1), ElementsAre(HasSubstr("transition=2 cursorLine=1")));
  const std::size_t before = Received("LAST_SCREEN_CMD").size();
  Send("LH_BUTTON_DATA u8SysLHBtnLeft=1");
  Send("LH_BUTTON_DATA");
  Wait("LAST_SCREEN_CMD u8LastActiveScreenStatus=0x1", 1000);
  EXPECT_THAT(Since("LAST_SCREEN_CMD", before), ElementsAre(HasSubstr("u8LastMainMenuPageStatus=0x0")));
  EXPECT_THAT(CallsWith("HmiViewLhsLinesHide", 1), ElementsAre(HasSubstr("HmiViewLhsLinesHide()")));
  Send("LH_BUTTON_DATA u8SysLHBtnDown=1");
  Send("LH_BUTTON_DATA");
  const std::vector<std::string> menus = CallsWith("HmiViewLhsLinesShow", 2);
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_THAT(menus[1], HasSubstr("transition=7 cursorLine=1"));
}

TEST_F(Driving, TheFuelPagesResetEconomyAndAverageSpeedAfterTwoSeconds) {
  Send("HMI_CONFIG_DATA u8FuelIFEConfig=1 u8AverageSpeedConfig=1");
  for (const char* button : {"u8SysLHBtnLeft=1", "u8SysLHBtnDown=1", "u8SysLHBtnOk=1"}) {
    Send(std::string("LH_BUTTON_DATA ") + button);
    Send("LH_BUTTON_DATA");
  }
  Wait("LAST_SCREEN_CMD u8LastActiveScreenStatus=0x3", 1000);
  ASSERT_THAT(CallsWith("HmiViewFuelEconomyShow", 1), ElementsAre(HasSubstr(", 1)")));
  std::size_t before = Received("FUEL_ECO_MODE_CMD").size();
  Send("LH_BUTTON_DATA u8SysLHBtnOk=1");
  Wait("FUEL_ECO_MODE_CMD", 3000);
  Send("LH_BUTTON_DATA");
  EXPECT_THAT(Since("FUEL_ECO_MODE_CMD", before),
              ElementsAre("ecoModeReset=0x0 notWritten346=0x0 ecoModeFlag1=0x1 ecoModeFlag0=0x1"));
  // Down skips the history page, which is not configured.
  Send("LH_BUTTON_DATA u8SysLHBtnDown=1");
  Send("LH_BUTTON_DATA");
  Wait("LAST_SCREEN_CMD u8LastFuelPageStatus=0x2", 1000);
  before = Received("FUEL_ECO_MODE_CMD").size();
  Send("LH_BUTTON_DATA u8SysLHBtnOk=1");
  Sleep(1500);
  Send("LH_BUTTON_DATA");
  EXPECT_THAT(hmi_.Ask("expect_none FUEL_ECO_MODE_CMD for 800"), HasSubstr("ok"));
  Send("LH_BUTTON_DATA u8SysLHBtnOk=1");
  Wait("FUEL_ECO_MODE_CMD", 3000);
  Send("LH_BUTTON_DATA");
  EXPECT_THAT(Since("FUEL_ECO_MODE_CMD", before),
              ElementsAre("ecoModeReset=0x1 notWritten346=0x0 ecoModeFlag1=0x0 ecoModeFlag0=0x0"));
}

TEST_F(Driving, AnIncomingCallIsAnsweredWithTheChosenOptionAndClosesAfterFiftyMs) {
  Send("PHONE_STATUS_DATA u8PhoneStatus=2 u8PhoneNetworkStatus=1");
  // The caller-id pop-up with its two choices, the first selected.
  ASSERT_THAT(CallsWith("HmiViewInfoPopupChoiceShow", 1), ElementsAre(HasSubstr("selected=1")));
  Send("RH_BUTTON_DATA u8SysRHBtnDown=1");
  Send("RH_BUTTON_DATA");
  Send("RH_BUTTON_DATA u8SysRHBtnOk=1");
  Sleep(200);
  EXPECT_THAT(Received("PHONE_INCOMING_CALL_CMD"), IsEmpty()) << "the answer goes on the release";
  Send("RH_BUTTON_DATA");
  EXPECT_THAT(CallsWith("HmiViewInfoPopupChoiceShow", 2), ElementsAre(HasSubstr("selected=1"), HasSubstr("selected=2")));
  Wait("PHONE_INCOMING_CALL_CMD", 1000);
  EXPECT_THAT(Received("PHONE_INCOMING_CALL_CMD"), ElementsAre("value=0x1"));
  // The pop-up closes on the soft timer: both models are told it is gone.
  long released = -1, closed = -1;
  bool navTold = false, entTold = false;
  for (int waited = 0; !(closed >= 0 && navTold && entTold) && waited < 2000; waited += 20) {
    if (waited > 0) Sleep(20);
    released = closed = -1;
    navTold = entTold = false;
    for (const hmi_e2e::ModelEvent& e : hmi_.ModelTrace()) {
      if (e.model == "hmi_system_model" && e.depth == 0 && e.event == 57) {  // OK released
        released = e.tick;
        closed = -1;
        navTold = entTold = false;
      }
      if (released < 0) continue;
      if (e.model == "hmi_system_model" && e.event == 110 && closed < 0) closed = e.tick;
      if (closed >= 0 && e.model == "hmi_nav_model" && e.event == 27) navTold = true;
      if (closed >= 0 && e.model == "hmi_ent_model" && e.event == 23) entTold = true;
    }
  }
  ASSERT_NE(released, -1);
  ASSERT_NE(closed, -1);
  EXPECT_TRUE(navTold);
  EXPECT_TRUE(entTold);
  EXPECT_THAT(CallsWith("HmiViewInfoPopupHide"), Not(IsEmpty())) << "the info pop-up hidden";
  // 50 ms is one tick of the 50-ms soft-timer clock: the next tick closes it.
  EXPECT_LE(closed - released, 120);
}

// The row under the cursor of a recorded settings list: its text.
std::string CursorRowText(const std::string& list) {
  std::smatch m;
  static const std::regex cursor(" cursorRow=([0-9]+) ");
  if (!std::regex_search(list, m, cursor)) return "";
  const int row = std::stoi(m[1]);
  static const std::regex text("\\{text=\"([^\"]*)\"");
  int n = 0;
  for (auto it = std::sregex_iterator(list.begin(), list.end(), text); it != std::sregex_iterator(); ++it)
    if (++n == row) return (*it)[1];
  return "";
}

TEST_F(Driving, TheNeutralTowScreenOpensFromTheSettingsMenusAndAHeldOkRequestsTheTow) {
  // A short press of a left-hand button, and the settings lists drawn so far.
  const auto press = [this](const std::string& button) {
    Send("LH_BUTTON_DATA u8SysLHBtn" + button + "=1");
    Send("LH_BUTTON_DATA");
  };
  const auto lists = [this](std::size_t count) { return CallsWith("HmiViewSettingsListShow", count, 2000); };

  // From the trip page: left to the main menu, up to its settings item, OK into
  // the settings list with the vehicle menu under the cursor, OK into that menu.
  press("Left");
  ASSERT_EQ(CallsWith("HmiViewLhsLinesShow", 1).size(), 1u);
  press("Up");
  ASSERT_THAT(CallsWith("HmiViewLhsLinesShow", 2), ElementsAre(_, HasSubstr("cursorLine=3")));
  press("Ok");
  std::vector<std::string> shown = lists(1);
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_THAT(shown.back(), HasSubstr("{title=\"Settings\""));
  ASSERT_EQ(CursorRowText(shown.back()), "Vehicle");
  press("Ok");
  shown = lists(2);
  ASSERT_THAT(shown.back(), HasSubstr("{title=\"Vehicle\""));
  // Down through the vehicle menu to its neutral tow item.
  for (int presses = 0; CursorRowText(shown.back()) != "Neutral tow"; ++presses) {
    ASSERT_LT(presses, 20) << "no neutral tow item in " << shown.back();
    const std::size_t before = shown.size();
    press("Down");
    shown = lists(before + 1);
    ASSERT_GT(shown.size(), before);
    Sleep(100);  // a page change draws the list twice
    shown = CallsWith("HmiViewSettingsListShow");
  }

  // OK opens the screen's question; OK held for 2 s requests the tow (0x8037
  // [00]) with the requested page, and 500 ms later the page that asks for the
  // brake while the vehicle has not yet enabled the tow.
  press("Ok");
  ASSERT_THAT(CallsWith("HmiViewAwdSharedLinesShow", 1),
              ElementsAre(HasSubstr("header=\"Neutral tow\" deck=0 line1=\"Hold OK to enable\"")));
  EXPECT_THAT(hmi_.Ask("expect_none STG_NEUTRAL_TOW_CMD for 300"), HasSubstr("ok"));
  Send("LH_BUTTON_DATA u8SysLHBtnOk=1");
  Wait("STG_NEUTRAL_TOW_CMD value=0", 3000);
  const std::vector<std::string> pages = CallsWith("HmiViewAwdSharedLinesShow", 3, 2000);
  Send("LH_BUTTON_DATA");
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_THAT(pages[1], HasSubstr("line1=\"Neutral tow\" line2=\"requested\""));
  EXPECT_THAT(pages[2], HasSubstr("line1=\"Press the brake\" line2=\"and shift to N\""));
  const std::vector<std::string> progress = CallsWith("HmiViewAwdProgressStart(2000)", 1);
  ASSERT_EQ(progress.size(), 1u);
  const long held = TickOf(pages[1]) - TickOf(progress[0]);
  EXPECT_GE(held, 1950) << progress[0] << " / " << pages[1];
  EXPECT_LE(held, 2150) << progress[0] << " / " << pages[1];
  const long pause = TickOf(pages[2]) - TickOf(pages[1]);
  EXPECT_GE(pause, 480) << pages[1] << " / " << pages[2];
  EXPECT_LE(pause, 700) << pages[1] << " / " << pages[2];
  EXPECT_THAT(hmi_.Ask("expect_none STG_NEUTRAL_TOW_CMD for 500"), HasSubstr("ok"));
  EXPECT_THAT(Received("STG_NEUTRAL_TOW_CMD"), ElementsAre("value=0x0"));
}

TEST_F(Driving, TrayMovesReportTheFiveInfotainmentStatuses) {
  // The tray opens on entertainment (remembered page 0, entertainment fitted).
  ASSERT_THAT(CallsWith("HmiViewInfoTrayShow", 1), ElementsAre(HasSubstr("cursorLine=")));
  const std::size_t before = Received("INFOTAIN_LAST_SCREEN_CMD").size();
  Send("RH_BUTTON_DATA u8SysRHBtnDown=1");
  Send("RH_BUTTON_DATA");
  Wait("INFOTAIN_LAST_SCREEN_CMD u8InfotainLastMainMenuPageStatus=0x1", 1000);
  Send("RH_BUTTON_DATA u8SysRHBtnDown=1");
  Send("RH_BUTTON_DATA");
  Wait("INFOTAIN_LAST_SCREEN_CMD u8InfotainLastMainMenuPageStatus=0x2", 1000);
  EXPECT_THAT(Since("INFOTAIN_LAST_SCREEN_CMD", before),
              ElementsAre("u8InfotainLastPhonePageStatus=0x0 u8InfotainLastNavPageStatus=0x0 "
                          "u8InfotainLastEntertainmentPageStatus=0x0 u8InfotainLastMainMenuPageStatus=0x1 "
                          "u8InfotainLastActiveScreenStatus=0x0",
                          "u8InfotainLastPhonePageStatus=0x0 u8InfotainLastNavPageStatus=0x0 "
                          "u8InfotainLastEntertainmentPageStatus=0x0 u8InfotainLastMainMenuPageStatus=0x2 "
                          "u8InfotainLastActiveScreenStatus=0x0"));
  EXPECT_EQ(CallsWith("HmiViewInfoTrayShow", 3).size(), 3u);
}

TEST_F(Driving, ASourceIsPickedInTheEntertainmentMenuWithTheRightHandButtons) {
  // FM fitted and playing (base 6: the FM screen).
  Send("INFOTAIN_CONFIG_DATA u8VopsConfigEntertainment=1 u8VopsConfigPhone=1 u8VopsConfigNavigation=1 "
       "u8VOPSConfigAMFM=1");
  Send("ENTERTAIN_DATA u8AudioStatus=1 u8EntertainmentBase=6");
  ASSERT_THAT(CallsWith("HmiViewInfoTrayShow", 1), Not(IsEmpty()));
  Rh("Ok");  // the tray's entertainment line
  ASSERT_THAT(CallsWith("HmiViewEntSourceShow", 1), Not(IsEmpty()));
  // Down on the radio screen: the next station.
  Rh("Down");
  Wait("ENTERTAIN_CMD command=0xD", 1000);
  // Right opens the source menu, which asks for the entertainment list.
  Rh("Right");
  Wait("LIST_REQUEST_CMD value=0x2", 1000);
  ASSERT_THAT(CallsWith("HmiViewEntMenuShow", 1), ElementsAre(HasSubstr("cursorRow=1 bandMark=1")));
  // The second row, its second band, chosen.
  Rh("Down");
  Rh("Right");
  ASSERT_TRUE(Shows("HmiViewEntMenuShow", "cursorRow=2 bandMark=2"));
  Rh("Ok");
  Wait("ENTERTAIN_CMD command=0x3", 1000);
  EXPECT_THAT(Received("ENTERTAIN_CMD"), ElementsAre("value=0x0 command=0xD", "value=0x0 command=0x3"));
}

TEST_F(Driving, ARouteShowsItsGuidanceAndOkAsksForTheRepeatOnlyWhileNoCallGoesOn) {
  Send("NAV_DATA u8NavBase=2 u8NavRoute=1 u32NavDistance=1234 u8NavDistanceUnits=1 u8NavTurnIcon=69");
  ASSERT_THAT(CallsWith("HmiViewInfoTrayShow", 1), Not(IsEmpty()));
  Rh("Down");  // the tray's navigation line
  Wait("INFOTAIN_LAST_SCREEN_CMD u8InfotainLastMainMenuPageStatus=0x1", 1000);
  Rh("Ok");
  ASSERT_THAT(CallsWith("HmiViewNavGuidanceShow", 1),
              ElementsAre(AllOf(HasSubstr("head={2 1 0 0 1}"), HasSubstr("turnIcon=48"), HasSubstr("distance=\"1234\""))));
  Rh("Ok");
  Wait("NAV_REPEAT_CMD", 1000);
  // A call goes on: the guidance loses its bottom text and OK asks for nothing.
  Send("PHONE_STATUS_DATA u8PhoneStatus=5 u8PhoneNetworkStatus=1 u8PhoneCallCount=1");
  ASSERT_TRUE(Shows("HmiViewNavGuidanceShow", "head={2 1 0 0 0}"));
  Rh("Ok");
  EXPECT_THAT(hmi_.Ask("expect_none NAV_REPEAT_CMD for 500"), HasSubstr("ok"));
  EXPECT_EQ(Received("NAV_REPEAT_CMD").size(), 1u);
}

TEST_F(Driving, ThePhoneMenuAsksForTheListAndTheCallPageSendsTheOptionChosen) {
  Send("PHONE_STATUS_DATA u8PhoneStatus=0 u8PhoneNetworkStatus=1");
  ASSERT_THAT(CallsWith("HmiViewInfoTrayShow", 1), Not(IsEmpty()));
  Rh("Down");
  Rh("Down");  // the tray's phone line
  Wait("INFOTAIN_LAST_SCREEN_CMD u8InfotainLastMainMenuPageStatus=0x2", 1000);
  Rh("Ok");
  ASSERT_THAT(CallsWith("HmiViewInfoSubmenuShow", 1), ElementsAre(HasSubstr("cursor=1")));
  Rh("Ok");  // menu line 1: the phone's list
  Wait("LIST_REQUEST_CMD value=0x1", 1000);
  // A call goes on: the call page, its first option highlighted; up wraps to the
  // third, which OK sends.
  Send("PHONE_STATUS_DATA u8PhoneStatus=5 u8PhoneNetworkStatus=1 u8PhoneCallCount=1");
  ASSERT_THAT(CallsWith("HmiViewPhoneCallShow", 1), ElementsAre(HasSubstr("cursor=1")));
  Rh("Up");
  ASSERT_TRUE(Shows("HmiViewPhoneCallShow", "cursor=3"));
  Rh("Ok");
  Wait("PHONE_ACTIVE_CALL_CMD", 1000);
  EXPECT_THAT(Received("PHONE_ACTIVE_CALL_CMD"), ElementsAre("value=0x3"));
}

}  // namespace
