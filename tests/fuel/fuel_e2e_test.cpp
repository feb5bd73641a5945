// The distance to empty end to end: the start scenario's fuel frame reaches the
// design's distance text by the completed initialisation, a later fuel frame
// changes it, and the normal cluster shows it above the fuel gauge's pump.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "hmi_process.h"
#include "xvfb_test_support.h"

using ::testing::StartsWith;

namespace {

class Hmi : public hmi_e2e::HmiProcess {
 public:
  Hmi() : HmiProcess("/tmp/hmi_fuel_XXXXXX"), socket_(dir() + "/vehicle.sock") {
    std::filesystem::copy(HMI_FONTS, dir() + "/root/fonts", std::filesystem::copy_options::recursive);
  }
  bool Run() {
    return Start(HMI_BINARY, std::string(HMI_SCENARIOS) + "/start.scn",
                 {"HMI_VEHICLE_SOCKET=" + socket_, "HMI_SCENE_LOG=" + dir() + "/scene.log"});
  }
  std::string Ask(const std::string& command) const { return hmi_e2e::AskVehicle(HMI_VEHICLE_CTL, socket_, command); }
  // Waits up to ms for the view side to send this text to the design name.
  bool SceneText(const std::string& name, const std::string& text, int ms) const {
    const std::string line = " " + name + " \"" + text + "\"";
    for (int waited = 0;; waited += 20) {
      for (const std::string& l : hmi_e2e::Lines(hmi_e2e::ReadFile(dir() + "/scene.log")))
        if (l.size() >= line.size() && l.compare(l.size() - line.size(), line.size(), line) == 0) return true;
      if (waited >= ms) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

 private:
  std::string socket_;
};

// The brightest channel in a rectangle of the picture (x right, y down).
int Brightest(const std::string& png, int x0, int y0, int x1, int y1) {
  xvfb_test::Image i;
  EXPECT_TRUE(xvfb_test::ReadPng(png, &i)) << png;
  int best = 0;
  for (int y = y0; y < y1 && !i.rgb.empty(); ++y)
    for (int x = x0; x < x1; ++x)
      for (int k = 0; k < 3; ++k) best = std::max<int>(best, i.rgb[(static_cast<std::size_t>(y) * i.width + x) * 3 + k]);
  return best;
}

TEST(FuelEndToEnd, TheDistanceToEmptyFollowsTheFuelFrameFromTheStart) {
  Hmi hmi;
  ASSERT_TRUE(hmi.Run());
  REQUIRE_FULL_PROCESS(hmi);
  ASSERT_TRUE(hmi.WaitFor("start-up complete", 40000)) << hmi.Stdout();
  // The completed initialisation shows the distance before it switches the
  // display on; the player sends it in its next frame.
  const std::vector<std::string> calls = hmi.CallLog();
  std::ptrdiff_t dte = -1, on = -1;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (dte < 0 && calls[i].find("HmiViewDteSet({value=350 state=0 ") != std::string::npos) dte = i;
    if (on < 0 && calls[i].find("HmiViewDisplayOn()") != std::string::npos) on = i;
  }
  ASSERT_NE(dte, -1);
  ASSERT_NE(on, -1);
  EXPECT_LT(dte, on);
  EXPECT_TRUE(hmi.SceneText("dte_value_text", "350", 2000));

  EXPECT_THAT(hmi.Ask("set FUEL_ECO_MODE_DATA u16FuelDTE=351"), StartsWith("ok"));
  EXPECT_TRUE(hmi.SceneText("dte_value_text", "351", 2000));

  // Every digit a received distance can carry.
  EXPECT_THAT(hmi.Ask("set FUEL_ECO_MODE_DATA u16FuelDTE=12345"), StartsWith("ok"));
  EXPECT_TRUE(hmi.SceneText("dte_value_text", "12345", 2000));

  // In the normal cluster the text stands above the pump of the fuel gauge,
  // where the resting dial face is dark.
  EXPECT_THAT(hmi.Ask("set WELCOME_DATA u8WelcomeState=8"), StartsWith("ok"));
  hmi.Ask("sleep 800");
  const std::string png = hmi.dir() + "/dte.png";
  ASSERT_THAT(hmi.Ask("snapshot " + png), StartsWith("ok snapshot"));
  EXPECT_GT(Brightest(png, 1020, 285, 1086, 305), 180);
}

}  // namespace
