// The end-of-line test mode on the real hmi process: the micro's commands sent
// as raw frames through the control socket, the display's replies on the bus and
// the display itself from the control socket's snapshots.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "hmi_process.h"
#include "xvfb_test_support.h"

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

const std::string kStart = std::string(HMI_SCENARIOS) + "/start.scn";
constexpr int kW = 1280, kH = 422;

class Hmi : public hmi_e2e::HmiProcess {
 public:
  Hmi() : HmiProcess("/tmp/hmi_eol_XXXXXX"), socket_(dir() + "/vehicle.sock") {
    // The process's own target root holds a copy of the test pictures.
    std::filesystem::copy(HMI_EOL_GRAPHICS, dir() + "/root/eol_graphics");
  }
  // Starts hmi playing the start scenario with `early` played as soon as the
  // link is open.
  bool Run(const std::string& early = "") {
    const std::string file = dir() + "/eol.scn";
    std::string start = hmi_e2e::ReadFile(kStart);
    const std::string open = "wait link_open within 10000\n";
    const std::size_t at = start.find(open);
    if (at != std::string::npos) start.insert(at + open.size(), early);
    std::ofstream(file) << start;
    return Start(HMI_BINARY, file, {"HMI_VEHICLE_SOCKET=" + socket_});
  }
  std::string Ask(const std::string& command) const { return hmi_e2e::AskVehicle(HMI_VEHICLE_CTL, socket_, command); }
  // Sends EOL_TEST_AND_CAL_DATA with its bytes [value 3, value 2, value 1, command].
  void Command(const std::string& bytes) const {
    Ask("mark");
    EXPECT_THAT(Ask("send_raw 0x400D " + bytes), StartsWith("ok")) << bytes;
  }
  // The reply's status after the last command, or -1 when none came within ms.
  bool Replied(int status, int ms = 3000) const {
    return Ask("wait EOL_DISPLAY_TEST_AND_CAL_RESP value=" + std::to_string(status) + " within " +
               std::to_string(ms)) == "ok seen\n";
  }
  bool Silent(int ms = 700) const {
    return Ask("expect_none EOL_DISPLAY_TEST_AND_CAL_RESP for " + std::to_string(ms)).rfind("ok", 0) == 0;
  }
  // Whether the display is driven: a build whose view start is the recording
  // stand-in ("HmiViewInit()" in the call log) opens no display controller,
  // and every snapshot is black.
  bool Drawn() const {
    for (const std::string& line : CallLog())
      if (line.find("HmiViewInit()") != std::string::npos) return false;
    return true;
  }
  xvfb_test::Image Snapshot(const std::string& name) const {
    const std::string png = dir() + "/" + name + ".png";
    EXPECT_THAT(Ask("snapshot " + png), StartsWith("ok snapshot")) << name;
    xvfb_test::Image image;
    EXPECT_TRUE(xvfb_test::ReadPng(png, &image)) << name;
    return image;
  }

  // Whether the display comes to show what the check asks within about 2 s: a
  // picture is composed at a later retrace than the reply when the machine is busy.
  template <typename Check>
  bool Shows(const std::string& name, Check check) const {
    for (int attempt = 0; attempt < 20; ++attempt) {
      if (check(Snapshot(name))) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

 private:
  std::string socket_;
};

xvfb_test::Image Picture(const std::string& name) {
  xvfb_test::Image image;
  EXPECT_TRUE(xvfb_test::ReadPng(std::string(HMI_EOL_GRAPHICS) + "/" + name + ".png", &image)) << name;
  return image;
}

std::uint32_t At(const xvfb_test::Image& i, int x, int y) {
  const std::uint8_t* p = &i.rgb[(static_cast<std::size_t>(y) * i.width + x) * 3];
  return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
}

bool Same(const xvfb_test::Image& a, const xvfb_test::Image& b) {
  return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

bool Filled(const xvfb_test::Image& i, std::uint32_t word) {
  if (i.width != kW || i.height != kH) return false;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (At(i, x, y) != word) return false;
  return true;
}

TEST(EolEndToEnd, PicturesFillsAndCalibrationShiftsThenTheNormalScreensAgain) {
  Hmi hmi;
  ASSERT_TRUE(hmi.Run());
  const std::string missing = hmi.Missing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  ASSERT_TRUE(hmi.WaitFor("start-up complete", 40000)) << hmi.Stdout();
  const bool drawn = hmi.Drawn();
  hmi.Ask("sleep 1500");
  const xvfb_test::Image normal = hmi.Snapshot("normal");

  hmi.Command("00 00 00 01");
  EXPECT_TRUE(hmi.Replied(1));
  EXPECT_TRUE(!drawn || hmi.Shows("red", [&](const xvfb_test::Image& i) { return Same(i, Picture("red")); }));
  hmi.Command("00 00 07 01");
  EXPECT_TRUE(hmi.Replied(3)) << "screen 7 is not available";
  hmi.Command("00 00 C8 01");
  EXPECT_TRUE(hmi.Replied(3)) << "screen 200 is not in the table";
  EXPECT_TRUE(!drawn || hmi.Shows("still_red", [&](const xvfb_test::Image& i) { return Same(i, Picture("red")); }));
  hmi.Command("05 F6 00 02");
  EXPECT_TRUE(hmi.Silent()) << "a shift outside calibration";

  for (int again = 0; again < 2; ++again) {
    hmi.Command("30 20 10 03");
    EXPECT_TRUE(hmi.Replied(1)) << again;
    EXPECT_TRUE(!drawn || hmi.Shows("fill", [&](const xvfb_test::Image& i) { return Filled(i, 0x102030); })) << again;
  }

  hmi.Command("00 00 81 01");
  EXPECT_TRUE(hmi.Replied(1));
  const xvfb_test::Image tacho = Picture("cal_tacho");
  EXPECT_TRUE(!drawn || hmi.Shows("tacho", [&](const xvfb_test::Image& i) { return Same(i, tacho); }));
  hmi.Command("05 F6 00 02");
  EXPECT_TRUE(hmi.Replied(1));
  const xvfb_test::Image shifted = hmi.Snapshot("shifted");
  if (drawn) {
  ASSERT_EQ(shifted.width, kW);
  ASSERT_EQ(shifted.height, kH);
  // Moved by (-10, +5): the picture's left ten columns and bottom five rows are
  // cut off at the display edges, and nothing of it shows in the top five rows.
  bool moved = true;
  for (int y = 5; y < kH && moved; ++y)
    for (int x = 0; x < kW - 10 && moved; ++x) moved = At(shifted, x, y) == At(tacho, x + 10, y - 5);
  EXPECT_TRUE(moved);
  EXPECT_NE(At(shifted, 320 - 10, 211 + 5), 0u) << "the dial centre's mark moved with it";
  for (int x = 0; x < kW; ++x) ASSERT_NE(At(shifted, x, 2), 0xFFFFFFu) << "the picture's top outline moved down";
  }

  hmi.Command("00 00 03 01");  // out of calibration: back to (0, 0)
  EXPECT_TRUE(hmi.Replied(1));
  hmi.Command("00 00 82 01");
  EXPECT_TRUE(hmi.Replied(1));
  EXPECT_TRUE(!drawn || hmi.Shows("speedo", [&](const xvfb_test::Image& i) { return Same(i, Picture("cal_speedo")); }));

  for (int again = 0; again < 2; ++again) {
    hmi.Command("00 00 00 00");
    EXPECT_TRUE(hmi.Silent()) << "the exit has no reply";
    hmi.Ask("sleep 500");
    EXPECT_TRUE(!drawn || hmi.Shows("normal_again", [&](const xvfb_test::Image& i) { return Same(i, normal); })) << again;
  }
  EXPECT_THAT(hmi.Stdout() + hmi.Stderr(), Not(HasSubstr("display controller:")))
      << "the shifted layer fetched nothing outside its buffer";
  if (!drawn) GTEST_SKIP() << "replies checked; pictures not: the view is still a stand-in";
}

TEST(EolEndToEnd, ABadPictureFileKeepsThePreviousPictureAndAnswers3) {
  Hmi hmi;
  ASSERT_TRUE(hmi.Run());
  const std::string missing = hmi.Missing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  ASSERT_TRUE(hmi.WaitFor("start-up complete", 40000)) << hmi.Stdout();
  const bool drawn = hmi.Drawn();
  const std::string red = hmi.dir() + "/root/eol_graphics/red.png";
  const std::string good = hmi_e2e::ReadFile(red);
  const std::string blue = hmi_e2e::ReadFile(std::string(HMI_EOL_GRAPHICS) + "/blue.png");
  struct Case {
    const char* what;
    std::string bytes;  // "" removes the file
  };
  // A picture of 1279 x 422 and one of 16 bits a channel, made by patching the
  // header of a good file (the header's checksum then fails too, which libpng
  // only warns about for an ancillary chunk, not for the header).
  std::string narrow = good, deep = good;
  narrow[16 + 3] = static_cast<char>(0xFF), narrow[16 + 2] = 0x04;  // width 0x4FF
  deep[24] = 16;
  const Case cases[] = {
      {"missing", ""},
      {"not a PNG", "GIF89a and some more bytes"},
      {"1279 x 422", narrow},
      {"16 bits a channel", deep},
      {"truncated data", blue.substr(0, blue.size() / 2)},
  };
  for (const Case& c : cases) {
    // Not near black: the test layer is layer 0, whose key word 0 lets the
    // background through where a pixel's RGB555 form is 0.
    hmi.Command("30 20 10 03");
    EXPECT_TRUE(hmi.Replied(1)) << c.what;
    std::filesystem::remove(red);
    if (!c.bytes.empty()) std::ofstream(red, std::ios::binary) << c.bytes;
    hmi.Command("00 00 00 01");
    EXPECT_TRUE(hmi.Replied(3)) << c.what;
    EXPECT_TRUE(!drawn || hmi.Shows("bad", [&](const xvfb_test::Image& i) { return Filled(i, 0x102030); })) << c.what;
  }
}

TEST(EolEndToEnd, ACommandBeforeTheInitialisationIsNotAnsweredAndShowsNothing) {
  Hmi hmi;
  ASSERT_TRUE(hmi.Run("send_raw 0x400D 30 20 10 03\nsend_raw 0x400D 00 00 00 01\n"));
  const std::string missing = hmi.Missing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  ASSERT_TRUE(hmi.WaitFor("start-up complete", 40000)) << hmi.Stdout();
  const bool drawn = hmi.Drawn();
  EXPECT_THAT(hmi.Ask("received EOL_DISPLAY_TEST_AND_CAL_RESP"), Not(HasSubstr("value="))) << "no reply";
  const xvfb_test::Image shown = hmi.Snapshot("after_start");
  EXPECT_FALSE(drawn && Same(shown, Picture("red")));
  EXPECT_FALSE(drawn && Filled(shown, 0x102030));
}

TEST(EolEndToEnd, TheSelfTestShowsRedGreenAndBlueForASecondEachThenTheNormalScreens) {
  Hmi hmi;
  ASSERT_TRUE(hmi.Run());
  const std::string missing = hmi.Missing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  ASSERT_TRUE(hmi.WaitFor("start-up complete", 40000)) << hmi.Stdout();
  const bool drawn = hmi.Drawn();
  hmi.Ask("sleep 1500");
  const xvfb_test::Image normal = hmi.Snapshot("normal");
  hmi.Ask("mark");
  hmi.Ask("send SELF_TEST_DATA u8SelfTestStatus=1");
  for (const char* colour : {"red", "green", "blue"}) {
    EXPECT_EQ(hmi.Ask("wait EOL_DISPLAY_TEST_AND_CAL_RESP value=1 within 3000"), "ok seen\n") << colour;
    hmi.Ask("mark");
    // A button press meanwhile changes nothing.
    hmi.Ask("send LH_BUTTON_DATA u8SysLHBtnOk=1");
    hmi.Ask("send LH_BUTTON_DATA u8SysLHBtnOk=0");
    hmi.Ask("sleep 300");
    EXPECT_TRUE(!drawn || hmi.Shows(colour, [&](const xvfb_test::Image& i) { return Same(i, Picture(colour)); })) << colour;
  }
  EXPECT_TRUE(hmi.Silent(1500)) << "three replies only";
  hmi.Ask("sleep 500");
  EXPECT_TRUE(!drawn || hmi.Shows("normal_again", [&](const xvfb_test::Image& i) { return Same(i, normal); }));
}

}  // namespace
