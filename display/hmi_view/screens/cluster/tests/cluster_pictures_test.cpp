// The cluster unit drawing the cluster design through the view player, on the
// simulated display controller: the entries as the logic task calls them, the
// frames on the player's clock, and the pictures the display composes,
// compared with their golden pictures (reviewed by eye when they were written).
//
// HMI_UPDATE_GOLDEN=1 writes the golden pictures anew (look at each before
// keeping it). Every run writes its pictures to the build tree.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "display_test_support.h"
#include "hm_view_player.h"
#include "hmi_view_cluster.h"
#include "scene_api.h"
#include "scene_error_view.h"
#include "scene_target.h"
#include "soc/core/intc.h"
#include "soc/display/display.h"

namespace {

namespace display = soc::display;

// The real engine and driver on a clock that moves one player period a frame.
class FramePort : public cHM_ViewPort {
 public:
  uint64_t nowNs() override { return mNow; }
  void sleepUs(uint32_t) override {}
  void next() { mNow += cHM_ViewPlayer::kFramePeriodUs * 1000ull; }

 private:
  uint64_t mNow = 1'000'000'000ull;
};

// A part of the screen: x, y (top left, y down), width, height.
struct Area {
  int x, y, w, h;
};

class ClusterPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HMI_ROOT", HMI_TEST_ROOT, 1);
    // Variant 1 (no marker file in the folder the tests run in).
    display_test::reset_display();
    cHM_ViewPort::set(&port);
    player = cHM_ViewPlayer::getInstance();
    player->connect();
    ASSERT_EQ(player->getConnection(), 0);
    display_test::run_lists();
    display::step_retrace(1);
    HmiViewVariantSelect();
    HmiViewClusterInit();
    const tGfxClusterMode normal{2, 0};
    HmiViewClusterModeSet(&normal);
    // What the logic task shows once its start is complete (the unit and the
    // design keep their values from one test to the next: each test starts
    // from these).
    const tGfxOdometer odometer{L"123456", L" ", L"km"};
    HmiViewOdometerSet(&odometer);
    const tGfxOat oat{L" 21", 2};
    HmiViewOatSet(&oat);
    HmiViewCompassTextSet(L"NE");
    const tGfxGauge fuel{420, 0, 1};
    HmiViewFuelGaugeUpdate(&fuel);
    const tGfxGauge temperature{300, 0, 1};
    HmiViewTempGaugeUpdate(&temperature);
    HmiViewSpeedometerSet(0);
    HmiViewTachometerSet(0);
    const uint32_t redline = 1;
    HmiViewRedlineDeckSet(&redline);
    const tGfxPrnds parked{1, 0, 0, 0, 0, 0, 1};
    HmiViewPrndsUpdate(&parked);
    player->show();
    frames(300);
  }

  void TearDown() override {
    if (sceneApiFlush(0) == 0) {
      display_test::run_lists();
      display::step_retrace(1);
    }
    player->setRootView(nullptr);
    cHM_ViewPlayer::destroyInstance();
    cHM_ViewPort::set(nullptr);
    sceneTargetClose();
    display::reset_for_test();
    soc::reset_for_test();
  }

  // The player's frames over ms, each drawn and shown.
  void frames(uint64_t ms) {
    for (uint64_t t = 0; t < ms * 1000; t += cHM_ViewPlayer::kFramePeriodUs) {
      port.next();
      player->runCycle();
      display_test::run_lists();
      display::step_retrace(1);
    }
  }

  // The variant the marker file chooses: it is looked for in the folder the
  // process runs in, so variant 0 runs in a folder that holds one.
  void variant(int v) {
    if (v == 0) {
      char folder[] = "/tmp/hmi-variant-XXXXXX";
      ASSERT_NE(mkdtemp(folder), nullptr);
      markerFolder = folder;
      ASSERT_EQ(mkdir((markerFolder + "/skins").c_str(), 0755), 0);
      FILE* marker = std::fopen((markerFolder + "/skins/quessa.txt").c_str(), "w");
      ASSERT_NE(marker, nullptr);
      std::fclose(marker);
      ASSERT_NE(getcwd(home, sizeof home), nullptr);
      ASSERT_EQ(chdir(markerFolder.c_str()), 0);
      HmiViewVariantSelect();
      ASSERT_EQ(chdir(home), 0);
      std::remove((markerFolder + "/skins/quessa.txt").c_str());
      rmdir((markerFolder + "/skins").c_str());
      rmdir(markerFolder.c_str());
    } else {
      HmiViewVariantSelect();
    }
    frames(50);
  }

  // Adds an area of the current picture below the ones added before.
  void add(const Area& a) {
    const display::Picture screen = display::latest_picture();
    if (sheet.rgb.empty()) {
      sheet.width = a.w;
      sheet.height = 0;
    }
    ASSERT_EQ(a.w, sheet.width);
    for (int y = a.y; y < a.y + a.h; ++y) {
      const uint8_t* row = screen.at(a.x, y);
      sheet.rgb.insert(sheet.rgb.end(), row, row + a.w * 3);
    }
    sheet.height += a.h;
  }

  // The picture (the whole screen, or the areas added) against its golden one.
  // Shapes match exactly; glyphs of another rasteriser version may differ at
  // their edges.
  void expect_golden(const std::string& name, bool whole) {
    EXPECT_TRUE(scene_error_view::errors().empty()) << scene_error_view::errors().front();
    const display::Picture picture = whole ? display::latest_picture() : sheet;
    const std::string actual = std::string(HMI_CLUSTER_ACTUAL_DIR) + "/" + name + ".png";
    const std::string golden = std::string(HMI_CLUSTER_GOLDEN_DIR) + "/" + name + ".png";
    ASSERT_TRUE(display::save_png(picture, actual));
    if (std::getenv("HMI_UPDATE_GOLDEN") != nullptr) {
      ASSERT_TRUE(display::save_png(picture, golden));
      return;
    }
    int w = 0, h = 0;
    const std::vector<uint8_t> want = display_test::read_png(golden, &w, &h);
    ASSERT_EQ(w, picture.width);
    ASSERT_EQ(h, picture.height);
    int differing = 0;
    for (size_t i = 0; i < want.size(); ++i) differing += want[i] != picture.rgb[i] ? 1 : 0;
    EXPECT_LE(differing, 1500) << "see " << actual;
  }

  FramePort port;
  cHM_ViewPlayer* player = nullptr;
  display::Picture sheet;
  std::string markerFolder;
  char home[4096] = {};
};

TEST_F(ClusterPictures, WelcomeAtItsStartAndItsEnd) {
  // The start-up screen: the gauges out, the sequence at its dark first frame.
  const tGfxClusterMode startup{0, 0};
  HmiViewClusterModeSet(&startup);
  frames(200);
  expect_golden("cluster_welcome_0", true);
  // Played to its last frame: the welcome gone, the gauges coming in.
  const tGfxClusterMode intro{2, 1};
  HmiViewClusterModeSet(&intro);
  frames(2013 + 1100);
  int32_t deck = -1;
  ASSERT_EQ(sceneApiGetValue(0, L"startup_sequence_deck", &deck), 0);
  EXPECT_EQ(deck, 60);
  expect_golden("cluster_welcome_60", true);
}

// One row per gear form as the vehicle sends it: the letters lit in their
// middle form, then in their second form in both variants (its bar has the
// variant's accent), then the manual gears with S lit.
TEST_F(ClusterPictures, GearIndicatorForms) {
  const Area gear{496, 320, 248, 64};
  for (int v : {1, 0}) {
    variant(v);
    for (uint32_t form : {1u, 2u}) {
      if (form == 1 && v == 0) continue;  // no accent in the middle form
      for (uint32_t tGfxPrnds::*letter :
           {&tGfxPrnds::pState, &tGfxPrnds::rState, &tGfxPrnds::nState, &tGfxPrnds::dState, &tGfxPrnds::sState}) {
        tGfxPrnds record{0, 0, 0, 0, 0, 0, 1};
        record.*letter = form;
        HmiViewPrndsUpdate(&record);
        frames(400);
        add(gear);
      }
    }
  }
  variant(1);
  for (uint32_t manual = 1; manual <= 7; ++manual) {
    const tGfxPrnds record{0, 0, 0, 0, 1, manual, 1};
    HmiViewPrndsUpdate(&record);
    frames(400);
    add(gear);
  }
  expect_golden("cluster_gear_forms", false);
}

// The red zone of each engine type, one above the other: from 4500 and from
// 5000 rpm.
TEST_F(ClusterPictures, RedlineZones) {
  const Area tachometer{8, 35, 352, 352};
  for (uint32_t deck : {1u, 2u}) {
    HmiViewRedlineDeckSet(&deck);
    frames(50);
    add(tachometer);
  }
  expect_golden("cluster_redline", false);
}

}  // namespace
