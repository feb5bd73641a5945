// The settings list and the test-mode card drawn by their entries on the
// cluster design: the real engine and display on a player clock the test
// moves, from the entry call to the picture on display 0.
//
// HMI_UPDATE_GOLDEN=1 writes the golden pictures anew (look at each before
// keeping it). Every run writes its pictures to the build tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "display_test_support.h"
#include "hm_view_player.h"
#include "hmi_view_cluster.h"
#include "scene_host.h"
#include "soc/display/display.h"

namespace {

namespace display = soc::display;

// Draws settings pages through the real player and display and compares the picture with a stored
// PNG. ClockPort supplies the time, which moves only when the fixture's frames() steps it, so a
// picture depends on the number of frames run and not on the speed of the machine. SetUp opens the
// target and sets the port before it connects the player and selects the cluster mode. Each test
// then calls a page entry, runs enough frames for the movement, and hands the latest picture to
// expect_golden.
class ClockPort : public cHM_ViewPort {
 public:
  uint64_t nowNs() override { return mNow; }
  // The frame period is in microseconds and the clock in nanoseconds, hence the factor of 1000.
  void next() { mNow += cHM_ViewPlayer::kFramePeriodUs * 1000ull; }

 private:
  uint64_t mNow = 1'000'000'000ull;
};

class SettingsOnTheDesign : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HMI_ROOT", HMI_TEST_ROOT, 1);
    ASSERT_TRUE(scene_host::open_target());
    cHM_ViewPort::set(&port);
    cHM_ViewPlayer* player = cHM_ViewPlayer::getInstance();
    player->connect();
    ASSERT_TRUE(player->isConnected());
    HmiViewVariantSelect();
    HmiViewClusterInit();
    const tGfxClusterMode normal{2, 0};
    HmiViewClusterModeSet(&normal);
    player->show();
    frames(60);
  }
  void TearDown() override {
    cHM_ViewPlayer::getInstance()->setRootView(nullptr);
    cHM_ViewPlayer::destroyInstance();
    cHM_ViewPort::set(nullptr);
  }

  // Each round moves the clock first, so that the cycle sees a new time, and then waits for the
  // host to settle before the next frame.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      port.next();
      cHM_ViewPlayer::getInstance()->runCycle();
      ASSERT_TRUE(scene_host::settle());
    }
  }

  static void expect_golden(const std::string& name) {
    const display::Picture picture = display::latest_picture();
    const std::string actual = std::string(HMI_SETTINGS_ACTUAL_DIR) + "/" + name + ".png";
    const std::string golden = std::string(HMI_SETTINGS_GOLDEN_DIR) + "/" + name + ".png";
    ASSERT_TRUE(display::save_png(picture, actual));
    // Only the presence of the variable counts, whatever its value. The golden is then written
    // from this run and nothing is compared.
    if (std::getenv("HMI_UPDATE_GOLDEN") != nullptr) {
      ASSERT_TRUE(display::save_png(picture, golden));
      return;
    }
    int w = 0, h = 0;
    const std::vector<uint8_t> want = display_test::read_png(golden, &w, &h);
    ASSERT_EQ(w, display::kWidth);
    ASSERT_EQ(h, display::kHeight);
    int differing = 0;
    // Counts differing bytes, not pixels: a pixel that is off in all three channels adds 3, so
    // 1500 allows 500 such pixels. The size checks above come first because both pictures are read
    // with one index.
    for (size_t i = 0; i < want.size(); ++i) differing += want[i] != picture.rgb[i] ? 1 : 0;
    EXPECT_LE(differing, 1500) << "see " << actual;
  }

  ClockPort port;
};

TEST_F(SettingsOnTheDesign, AListWithAGreyedRowTheCursorAndItsMarks) {
  tGfxSettingsMenu m{};
  std::wcscpy(m.title, L"Lighting");
  const wchar_t* texts[4] = {L"Day lights", L"Auto beam", L"Exit lighting", L"Ambient light"};
  const std::uint32_t prefix[4] = {3, 4, 2, 0};
  for (int k = 0; k < 4; ++k) {
    std::wcscpy(m.row[k].text, texts[k]);
    m.row[k].prefixDeck = prefix[k];
  }
  // Row indices start at 0 but cursorRow counts from 1: the greyed row is the third on the screen
  // and the cursor stands on the second.
  m.row[2].greyed = 1;
  m.row[3].suffixDeck = 1;
  m.cursorRow = 2;
  m.downArrow = 1;
  HmiViewTextLayoutSet(4);
  HmiViewSettingsListShow(&m, 1);
  frames(80);
  expect_golden("settings_unit_settings_list");
}

TEST_F(SettingsOnTheDesign, TheInformationAndConfirmForms) {
  tGfxSettingsInfoLines info{};
  std::wcscpy(info.header, L"Auto start-stop");
  std::wcscpy(info.line1, L"Engine stops");
  std::wcscpy(info.line2, L"while waiting");
  HmiViewSettingsSharedLinesShow(&info, 1);
  frames(80);
  expect_golden("settings_unit_information");

  tGfxAwdConfirm confirm{};
  std::wcscpy(confirm.header, L"Tyre pressure");
  confirm.deck = 4;
  std::wcscpy(confirm.line1, L"Hold OK to store");
  std::wcscpy(confirm.line2, L"the pressures");
  std::wcscpy(confirm.line3, L" ");
  HmiViewAwdSharedLinesShow(&confirm, 0);
  HmiViewAwdProgressStart(2000);
  frames(120);  // 1 s of the 2 s bar
  expect_golden("settings_unit_confirm");
}

TEST_F(SettingsOnTheDesign, TheTestModeCardOverTheReducedTachometer) {
  tGfxEtmLines lines{};
  std::wcscpy(lines.line[0], L"ENGINEERING");
  std::wcscpy(lines.line[1], L"TEST MODE");
  std::wcscpy(lines.line[2], L" ");
  HmiViewEtmLinesShow(&lines);
  frames(60);
  expect_golden("settings_unit_test_mode");
}

}  // namespace
