// The view framework on the real engine with the view test design: names
// resolve to the design's animations, and a frame's sends reach the engine.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "design_viewtest_ids.h"
#include "display_test_support.h"
#include "drv_display.h"
#include "hm_scene_animation.h"
#include "hm_view_player.h"
#include "scene_api.h"
#include "scene_target.h"
#include "soc/core/intc.h"
#include "soc/display/display.h"

namespace {

class ViewEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HMI_ROOT", HMI_TEST_ROOT, 1);
    display_test::reset_display();
    player = cHM_ViewPlayer::getInstance();
    player->connect();
    ASSERT_EQ(player->getConnection(), 0);
    display_test::run_lists();
    soc::display::step_retrace(1);
  }
  void TearDown() override {
    // The disconnect flushes what is still damaged and the close waits for its
    // flip: the last frame is drawn and shown first.
    if (sceneApiFlush(0) == 0) {
      display_test::run_lists();
      soc::display::step_retrace(1);
    }
    cHM_ViewPlayer::destroyInstance();  // output off, disconnects
    sceneTargetClose();
    soc::display::reset_for_test();
    soc::reset_for_test();
  }
  cHM_ViewPlayer* player = nullptr;
};

TEST_F(ViewEngine, BoundObjectsSendTheirValuesThroughTheFrame) {
  cHM_SceneForwardAnimation deck(L"vt_deck", 0);
  cHM_SceneForwardAnimation text(L"vt_text", 0);
  cHM_ConfigurableAnimation level(L"vt_level", &ILinearInterpoler::mInstance, 0, 40, 1);
  cHM_SceneForwardAnimation missing(L"vt_missing", 0);
  deck.init();
  text.init();
  level.init();
  missing.init();
  EXPECT_EQ(deck.getIndex(), design_viewtest::anim_vt_deck);
  EXPECT_EQ(level.getIndex(), design_viewtest::anim_vt_level);
  EXPECT_EQ(missing.getIndex(), -1);
  deck.setValue(2);
  text.setText(L"ok", 30);
  deck.start(false, 0);
  text.start(false, 0);
  level.start(false, 0);
  missing.start(false, 0);
  player->show();
  usleep(5000);
  player->runCycle();
  int32_t value = -1;
  ASSERT_EQ(sceneApiGetValue(0, L"vt_deck", &value), 0);
  EXPECT_EQ(value, 2);
  ASSERT_EQ(sceneApiGetValue(0, L"vt_level", &value), 0);
  EXPECT_EQ(value, 40);
  EXPECT_TRUE(deck.isStopped());
  EXPECT_TRUE(level.isStopped());
}

TEST_F(ViewEngine, LookupsOfTheLogicTaskAndTheFramesOfThePlayerShareTheEngine) {
  // The player thread sends every frame while this thread, like the logic task
  // at a unit's first use, looks names up and starts forwarders.
  cHM_ConfigurableAnimation level(L"vt_level", &ILinearInterpoler::mInstance, 0, 100, 1000);
  cHM_SceneForwardAnimation deck(L"vt_deck", 0);
  level.init();
  deck.init();
  level.start(false, 0);
  player->start();
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
  for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
    cHM_SceneForwardAnimation missing(L"vt_missing", 0);
    missing.init();  // a name not in the design is looked up at every init
    deck.setValue(1 + i % 2);
    deck.start(false, 0);
    usleep(500);
  }
  player->cHM_Thread::stop(true);  // the thread only: the fixture disconnects
  // The last start may come after the thread's last frame; one more frame sends it.
  // A forwarder started in the frame's own millisecond is sent but runs on until a
  // later one, so the frame comes a few milliseconds after the last start.
  usleep(3000);
  player->runCycle();
  EXPECT_TRUE(deck.isStopped());
  EXPECT_GT(level.getValue(), 0);
}

}  // namespace
