// The warning road end to end: the vehicle micro raises warnings in WARNING_DATA,
// the display shows their pop-ups (the view calls in the stand-in log) and reports
// back what the driver sees and chooses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "hmi_process.h"

using ::testing::HasSubstr;

namespace {

class Hmi : public hmi_e2e::HmiProcess {
 public:
  Hmi() : HmiProcess("/tmp/hmi_wrn_e2e_XXXXXX") {
    socket_ = dir() + "/vehicle.sock";
    Start(HMI_BINARY, HMI_START_SCENARIO, {"HMI_VEHICLE_SOCKET=" + socket_, "HMI_STANDIN_SKIP_TICKS=1"});
  }
  std::string Ask(const std::string& command) const {
    return hmi_e2e::Shell(std::string(HMI_VEHICLE_CTL) + " '" + socket_ + "' " + command);
  }
  // The calls of one view function in the stand-in log, without their time.
  std::vector<std::string> CallsOf(const std::string& function) const {
    std::vector<std::string> calls;
    for (const std::string& line : CallLog())
      if (line.find(" " + function + "(") != std::string::npos) calls.push_back(line.substr(line.find(' ') + 1));
    return calls;
  }
  bool WaitForCall(const std::string& call, int ms) const {
    for (int waited = 0; waited < ms; waited += 50) {
      for (const std::string& line : CallLog())
        if (line.find(call) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // The start scenario played, then the ignition in run and the welcome state 9.
  bool Drive() const {
    if (Ask("wait INIT_DATA value=0x55 within 60000").find("ok seen") == std::string::npos) return false;
    if (!WaitFor("scenario: done", 30000)) return false;
    return Ask("set WELCOME_DATA u8WelcomeState=9") == "ok\n" && Ask("set POWER_DATA u8SysIgnPosition=2") == "ok\n";
  }
  // A short press of a left-hand button.
  void Press(const std::string& button) const {
    Ask("send LH_BUTTON_DATA u8SysLHBtn" + button + "=1");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    Ask("send LH_BUTTON_DATA");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }

 private:
  std::string socket_;
};

TEST(WarningPopupsEndToEnd, ADoorAjarWarningChimesIsReportedAndShowsItsPopup) {
  Hmi hmi;
  REQUIRE_FULL_PROCESS(hmi);
  ASSERT_TRUE(hmi.Drive()) << hmi.Stdout();
  ASSERT_EQ(hmi.Ask("set WARNING_DATA u16DoorAjarWrn=256"), "ok\n");  // warning 10
  EXPECT_THAT(hmi.Ask("wait WARNING_PLAY_CHIME_CMD chime=12 within 5000"), HasSubstr("ok seen"));
  EXPECT_THAT(hmi.Ask("wait WARNING_DISPLAYED_CMD popupShown=9 within 1000"), HasSubstr("ok seen"));
  ASSERT_TRUE(hmi.WaitForCall("HmiViewWrnPopupShow(", 3000));
  EXPECT_THAT(hmi.CallsOf("HmiViewWrnPopupShow"),
              ::testing::Contains("HmiViewWrnPopupShow({icon=13 line=[\"Liftgate glass open\" \"Close the glass\" "
                                  "\" \"] bottomState=1 backgroundDeck=2})"));
}

TEST(WarningPopupsEndToEnd, TheFrontParkAidChoiceSendsTheLineChosen) {
  Hmi hmi;
  REQUIRE_FULL_PROCESS(hmi);
  ASSERT_TRUE(hmi.Drive()) << hmi.Stdout();
  ASSERT_EQ(hmi.Ask("set SETTINGS_DATA u8StgFrontParkAidStatus=0"), "ok\n");
  ASSERT_EQ(hmi.Ask("set WARNING_DATA u8ParkAidWrn=8"), "ok\n");  // warning 33
  ASSERT_TRUE(hmi.WaitForCall("HmiViewWrnChoiceShow(", 5000)) << hmi.Stdout();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_THAT(hmi.CallsOf("HmiViewWrnChoiceShow").back(), HasSubstr(" cursor=1 "));
  hmi.Press("Down");
  EXPECT_THAT(hmi.CallsOf("HmiViewWrnChoiceShow").back(), HasSubstr(" cursor=2 "));
  hmi.Press("Ok");
  EXPECT_THAT(hmi.Ask("wait STG_FRONT_PARK_AID_CMD value=1 within 3000"), HasSubstr("ok seen"));
}

}  // namespace
