// The cluster on the real hmi process: the start-up handshake with the view's
// own welcome sequence, and the pictures of the cluster at rest and while
// driving (needles, gear, telltales, the infotainment tray under them), from
// the control socket's snapshots.
//
// HMI_UPDATE_GOLDEN=1 writes the golden pictures anew (look at each before
// keeping it).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "hmi_process.h"
#include "xvfb_test_support.h"

using ::testing::StartsWith;

namespace {

const std::string kStart = std::string(HMI_SCENARIOS) + "/start.scn";

class Hmi : public hmi_e2e::HmiProcess {
 public:
  Hmi() : HmiProcess("/tmp/hmi_cluster_XXXXXX"), socket_(dir() + "/vehicle.sock") {
    // The process's own target root holds the fonts the text fields draw with.
    std::filesystem::copy(HMI_FONTS, dir() + "/root/fonts", std::filesystem::copy_options::recursive);
  }
  bool Run() { return Start(HMI_BINARY, kStart, {"HMI_VEHICLE_SOCKET=" + socket_}); }
  std::string Ask(const std::string& command) const { return hmi_e2e::AskVehicle(HMI_VEHICLE_CTL, socket_, command); }
  // The running cluster: the start-up done, then the welcome with the ignition
  // in run, which brings the normal cluster without the welcome sequence.
  bool Normal() {
    if (!WaitFor("start-up complete", 40000)) return false;
    EXPECT_THAT(Ask("set WELCOME_DATA u8WelcomeState=8"), StartsWith("ok"));
    Ask("sleep 800");
    return true;
  }
  std::string Snapshot(const std::string& name) const {
    const std::string png = dir() + "/" + name + ".png";
    EXPECT_THAT(Ask("snapshot " + png), StartsWith("ok snapshot")) << name;
    return png;
  }

 private:
  std::string socket_;
};

// The snapshot against the golden picture of this name: glyph edges of another
// rasteriser version may differ, shapes may not.
void ExpectGolden(const std::string& png, const std::string& name) {
  const std::string golden = std::string(HMI_CLUSTER_E2E_GOLDEN) + "/" + name + ".png";
  if (std::getenv("HMI_UPDATE_GOLDEN") != nullptr) {
    std::filesystem::copy_file(png, golden, std::filesystem::copy_options::overwrite_existing);
    return;
  }
  xvfb_test::Image got, want;
  ASSERT_TRUE(xvfb_test::ReadPng(png, &got)) << png;
  ASSERT_TRUE(xvfb_test::ReadPng(golden, &want)) << golden;
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  int differing = 0;
  for (std::size_t i = 0; i < want.rgb.size(); ++i) differing += want.rgb[i] != got.rgb[i] ? 1 : 0;
  EXPECT_LE(differing, 1500) << name << ": see " << png << " (HMI_E2E_KEEP keeps it)";
}

std::uint32_t At(const std::string& png, int x, int y) {
  xvfb_test::Image i;
  EXPECT_TRUE(xvfb_test::ReadPng(png, &i)) << png;
  if (i.rgb.empty()) return 0;
  const std::uint8_t* p = &i.rgb[(static_cast<std::size_t>(y) * i.width + x) * 3];
  return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
}

std::uint32_t Sum(std::uint32_t rgb) { return (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF); }

TEST(ClusterEndToEnd, TheFirstInitDataFollowsTheWelcomeAtItsStartValue) {
  Hmi hmi;
  ASSERT_TRUE(hmi.Run());
  REQUIRE_FULL_PROCESS(hmi);
  ASSERT_TRUE(hmi.WaitFor("start-up complete", 40000)) << hmi.Stdout();
  // The logic task sends INIT_DATA 0xAA and starts its 100 ms tick, which
  // starts the warnings (their first pop-up hide), when the welcome's listener
  // has told it the sequence stands at its start value.
  const std::vector<std::string> calls = hmi.CallLog();
  std::ptrdiff_t reached = -1, first_tick = -1, reports = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].find("HmiViewInit()") != std::string::npos) ADD_FAILURE() << "the view start is a stand-in";
    if (calls[i].find("start-up animation at its start value") != std::string::npos) {
      ++reports;
      if (reached < 0) reached = static_cast<std::ptrdiff_t>(i);
    }
    if (calls[i].find("HmiViewWrnHide()") != std::string::npos && first_tick < 0) first_tick = static_cast<std::ptrdiff_t>(i);
  }
  ASSERT_NE(reached, -1) << "the welcome's listener told the logic task nothing";
  ASSERT_NE(first_tick, -1);
  EXPECT_LT(reached, first_tick);
  EXPECT_EQ(reports, 1) << "the start value is reported once";
  EXPECT_THAT(hmi.Ask("received --last 1000 INIT_DATA"), ::testing::HasSubstr("INIT_DATA value=170"));
  // Until the welcome the cluster shows only its start-up screen: no dial.
  EXPECT_EQ(At(hmi.Snapshot("start"), 184, 45), 0u);
}

TEST(ClusterEndToEnd, RestingClusterThenNeedlesGearAndTelltalesFromTheirFrames) {
  Hmi hmi;
  ASSERT_TRUE(hmi.Run());
  REQUIRE_FULL_PROCESS(hmi);
  ASSERT_TRUE(hmi.Normal()) << hmi.Stdout();
  const std::string rest = hmi.Snapshot("rest");
  ExpectGolden(rest, "rest");

  for (const char* command :
       {"set GAUGE_DATA u32SysSpeedoGauge=1200 u32SysTachGauge=1000",
        "set GEAR_DATA stSysGear_visible=1 stSysGear_dState=2",
        "set FLASHING_TT_DATA stSysTelltalesFlashing_abs=1 stSysTelltalesFlashing_leftTurn=1 "
        "stSysTelltalesFlashing_seatBelt=1 stSysTelltalesFlashing_airbag=1",
        "set NON_FREQ_CHANGING_TT_DATA stSysTelltalesNonFreq_lowBeam=1 stSysTelltalesNonFreq_parkBrake=1"})
    EXPECT_THAT(hmi.Ask(command), StartsWith("ok")) << command;
  hmi.Ask("sleep 800");  // the gear letter passes its middle form in two steps
  const std::string drive = hmi.Snapshot("drive");
  ExpectGolden(drive, "drive");
  // 120 km/h lies just left of straight up: the needle crosses the upper half
  // of the speedometer there; at rest nothing bright is there.
  EXPECT_GT(At(drive, 1071, 111) & 0xFF, 150u);
  EXPECT_LT(At(rest, 1071, 111) & 0xFF, 80u);

  // Stopped and parked, the engine idling at 800 rpm: the D goes dark again
  // and the P lights.
  EXPECT_THAT(hmi.Ask("set GAUGE_DATA u32SysSpeedoGauge=0 u32SysTachGauge=200"), StartsWith("ok"));
  EXPECT_THAT(hmi.Ask("set GEAR_DATA stSysGear_dState=0 stSysGear_pState=1"), StartsWith("ok"));
  hmi.Ask("sleep 800");
  ExpectGolden(hmi.Snapshot("park"), "park");
}

// The right-hand area on layer 3 lies under layer 5 (telltales, gear letters,
// odometer): while driving, the infotainment tray shows in the middle of the
// screen with the lit gear letter and the telltales standing over it.
TEST(ClusterEndToEnd, WhileDrivingTheInfotainmentTrayShowsUnderTheTelltalesAndGearLetters) {
  Hmi hmi;
  ASSERT_TRUE(hmi.Run());
  REQUIRE_FULL_PROCESS(hmi);
  ASSERT_TRUE(hmi.Normal()) << hmi.Stdout();
  // Before the driving phase the right-hand area is empty: dark.
  const std::string before = hmi.Snapshot("before_tray");
  EXPECT_LT(Sum(At(before, 650, 250)), 20u);
  for (const char* command :
       {"set WELCOME_DATA u8WelcomeState=9", "set GEAR_DATA stSysGear_visible=1 stSysGear_dState=1",
        "set NON_FREQ_CHANGING_TT_DATA stSysTelltalesNonFreq_lowBeam=1 stSysTelltalesNonFreq_parkBrake=1"})
    EXPECT_THAT(hmi.Ask(command), StartsWith("ok")) << command;
  hmi.Ask("sleep 3000");  // the pages' and the driver-assistance area's fades end
  const std::string tray = hmi.Snapshot("infotainment_tray");
  ExpectGolden(tray, "infotainment_tray");
  // The tray's panel in the middle (layer 3), its first row marked in blue.
  EXPECT_GT(Sum(At(tray, 650, 250)), 40u) << "the panel's ground";
  EXPECT_GT(At(tray, 700, 145) & 0xFF, 100u) << "the marked row";
  // Layer 5 lies over the whole middle (x 360..871): the panel shows through it
  // where it draws nothing, its lit D stands below the tray's bar and the low
  // beam telltale above the panel.
  EXPECT_GT(Sum(At(tray, 620, 314)), 40u) << "the tray's bar";
  EXPECT_GT(Sum(At(tray, 628, 350)), 600u) << "the lit D below the tray";
  EXPECT_GT(At(tray, 442, 30) >> 8 & 0xFF, 150u) << "the low beam telltale";
}

}  // namespace
