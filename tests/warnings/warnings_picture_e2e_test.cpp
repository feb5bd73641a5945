// The message-centre warnings on the real hmi process: a door-ajar warning from
// the vehicle's frame puts its pop-up in the danger colour over the message
// centre and its display telltale beside the tachometer; when the door closes
// both go again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "hmi_process.h"
#include "xvfb_test_support.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

class Hmi : public hmi_e2e::HmiProcess {
 public:
  Hmi() : HmiProcess("/tmp/hmi_wrn_picture_XXXXXX"), socket_(dir() + "/vehicle.sock") {
    std::filesystem::copy(HMI_FONTS, dir() + "/root/fonts", std::filesystem::copy_options::recursive);
  }
  bool Run() { return Start(HMI_BINARY, HMI_START_SCENARIO, {"HMI_VEHICLE_SOCKET=" + socket_}); }
  std::string Ask(const std::string& command) const { return hmi_e2e::AskVehicle(HMI_VEHICLE_CTL, socket_, command); }
  // The start scenario played, then the welcome and the ignition in run.
  bool Drive() const {
    if (Ask("wait INIT_DATA value=0x55 within 60000").find("ok seen") == std::string::npos) return false;
    if (!WaitFor("scenario: done", 30000)) return false;
    const bool ok =
        Ask("set WELCOME_DATA u8WelcomeState=9") == "ok\n" && Ask("set POWER_DATA u8SysIgnPosition=2") == "ok\n";
    Ask("sleep 800");
    return ok;
  }
  xvfb_test::Image Snapshot(const std::string& name) const {
    const std::string png = dir() + "/" + name + ".png";
    EXPECT_THAT(Ask("snapshot " + png), StartsWith("ok snapshot")) << name;
    xvfb_test::Image image;
    EXPECT_TRUE(xvfb_test::ReadPng(png, &image)) << png;
    return image;
  }

 private:
  std::string socket_;
};

bool Red(const xvfb_test::Image& i, int x, int y) {
  if (i.rgb.empty()) return false;
  const std::uint8_t* p = &i.rgb[(static_cast<std::size_t>(y) * i.width + x) * 3];
  return p[0] > 180 && p[1] < 100 && p[2] < 100;
}

// Whether any pixel of the box (screen x0..x1, y0..y1) is red.
bool AnyRed(const xvfb_test::Image& i, int x0, int y0, int x1, int y1) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (Red(i, x, y)) return true;
  return false;
}

// The pop-up panel's top band (the danger colour) and the second display
// telltale slot, where the first telltale of a page of three stands.
constexpr int kBandX = 184, kBandY = 115;
constexpr int kSlotX0 = 366, kSlotY0 = 169, kSlotX1 = 406, kSlotY1 = 209;

TEST(WarningsPictureEndToEnd, ADoorAjarWarningShowsItsPopupAndTelltaleUntilTheDoorCloses) {
  Hmi hmi;
  ASSERT_TRUE(hmi.Run());
  REQUIRE_FULL_PROCESS(hmi);
  ASSERT_TRUE(hmi.Drive()) << hmi.Stdout();
  const xvfb_test::Image before = hmi.Snapshot("before");
  EXPECT_FALSE(Red(before, kBandX, kBandY));
  EXPECT_FALSE(AnyRed(before, kSlotX0, kSlotY0, kSlotX1, kSlotY1));

  ASSERT_EQ(hmi.Ask("set WARNING_DATA u16DoorAjarWrn=256"), "ok\n");  // the liftgate glass
  EXPECT_THAT(hmi.Ask("wait WARNING_DISPLAYED_CMD popupShown=9 within 5000"), HasSubstr("ok seen"));
  hmi.Ask("sleep 500");
  const xvfb_test::Image shown = hmi.Snapshot("shown");
  EXPECT_TRUE(Red(shown, kBandX, kBandY)) << "the danger band of the pop-up";
  EXPECT_TRUE(AnyRed(shown, kSlotX0, kSlotY0, kSlotX1, kSlotY1)) << "the liftgate-glass telltale";

  ASSERT_EQ(hmi.Ask("set WARNING_DATA u16DoorAjarWrn=0"), "ok\n");
  EXPECT_THAT(hmi.Ask("wait WARNING_DISPLAYED_CMD popupShown=0 within 5000"), HasSubstr("ok seen"));
  hmi.Ask("sleep 500");
  const xvfb_test::Image gone = hmi.Snapshot("gone");
  EXPECT_FALSE(Red(gone, kBandX, kBandY));
  EXPECT_FALSE(AnyRed(gone, kSlotX0, kSlotY0, kSlotX1, kSlotY1));
}

}  // namespace
