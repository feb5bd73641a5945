// The view tree: effective opacity, the four opacity outputs, fades, select
// and the layer check against the driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hm_views.h"
#include "view_test_port.h"

namespace {

// Steps a small view tree frame by frame and compares what reaches the port. The fixture gives
// three names the indexes 7, 8 and 9, connects the player and throws away the lines made so far,
// so each test sees the sends of its own frames. A test that hands its tree to setRootView() takes
// it back with nullptr at its end, because the views are locals and die before the fixture's
// player.
class Tree : public ::testing::Test, public PlayerFixtureBase {
 protected:
  Tree() {
    port.names = {{L"vt_view", 7}, {L"vt_toggle", 8}, {L"vt_state", 9}};
    player->connect();
    port.take();
  }
};

TEST_F(Tree, HalfOpacityUnderAFullParentSendsFifty) {
  cHm_SceneView root(100, 100, true);
  cHm_SceneView child(100, 100, true);
  root.addChild(&child);
  root.addChild(&child);  // once only
  child.setAnimation(L"vt_view");
  child.setOpacity(128);
  player->setRootView(&root);
  frameAt(10);
  EXPECT_EQ(child.getEffectiveOpacity(), 128);
  // 128 of 255 is 50.2 percent, sent as the whole number 50.
  EXPECT_EQ(port.take(), (std::vector<std::string>{"7=50"}));
  frameAt(20);
  EXPECT_TRUE(port.take().empty());  // nothing changed
  root.setOpacity(0);                // a parent's change reaches the child
  frameAt(30);
  EXPECT_EQ(port.take(), (std::vector<std::string>{"7=0"}));
  player->setRootView(nullptr);
}

TEST_F(Tree, ToggleSendsOnlyWhenItsThresholdIsCrossed) {
  cHm_SceneView root(100, 100, true);
  cHm_SceneToggleView toggle(100, 100, false);
  toggle.setAnimation(L"vt_toggle", 1);
  root.addChild(&toggle);
  player->setRootView(&root);
  const struct {
    int32_t opacity;
    // 0 to 2 crosses upwards and sends 1, 2 to 200 stays above and sends nothing, 200 to 0 crosses
    // back and sends 0.
    std::vector<std::string> sends;
  } steps[] = {{0, {}}, {2, {"8=1"}}, {200, {}}, {0, {"8=0"}}};
  uint64_t t = 0;
  for (const auto& s : steps) {
    toggle.setOpacity(s.opacity);
    frameAt(t += 10);
    EXPECT_EQ(port.take(), s.sends) << s.opacity;
  }
  player->setRootView(nullptr);
}

TEST_F(Tree, StateViewSendsItsStateOnEveryPositiveFadeStep) {
  cHm_SceneView root(100, 100, true);
  cHm_SceneStateView state(100, 100, false);
  state.setAnimation(L"vt_state", 3);
  root.addChild(&state);
  player->setRootView(&root);
  frameAt(0);
  state.show(0);
  // Five frames, 0 to 100 ms; at 0 the opacity is still 0, so nothing is sent.
  for (uint64_t t = 0; t <= 120; t += 25) frameAt(t);
  EXPECT_EQ(port.take(), (std::vector<std::string>{"9=3", "9=3", "9=3", "9=3"}));  // 25, 50, 75, 100
  player->setRootView(nullptr);
}

TEST_F(Tree, HideRightAfterShowCancelsAFadeInNotYetBegun) {
  cHm_ClassicView view(100, 100, false);
  for (uint64_t delay : {0, 50}) {
    frameAt(0);
    view.show(delay);
    EXPECT_TRUE(view.fadeIn().isScheduled());
    // No frame has run since show(), so there is nothing on screen to fade out and the wait is 0
    // ms.
    EXPECT_EQ(view.hide(0), 0u);
    EXPECT_FALSE(view.fadeIn().isScheduled()) << delay;
    EXPECT_FALSE(view.fadeOut().isScheduled()) << delay;
    EXPECT_FALSE(view.isVisible());
    frameAt(200);
    EXPECT_EQ(view.getOpacity(), 0);
  }

  // Once the fade-in has begun, the fade-out waits for its end.
  view.show(0);
  // show() came at 200, so 30 of the 100 ms have run.
  frameAt(230);
  EXPECT_EQ(view.hide(0), 170u);  // 70 ms of fade-in left, then 100 ms out
  EXPECT_EQ(view.setFadeOutDuration(300), 1);  // pending: still changeable
  frameAt(310);
  frameAt(330);
  EXPECT_EQ(view.setFadeOutDuration(50), 0);  // running: refused
  EXPECT_EQ(view.fadeOut().getDuration(), 300u);
  view.setVisible(true);
  EXPECT_FALSE(view.fadeOut().isScheduled());
  EXPECT_EQ(view.getOpacity(), 255);
}

TEST_F(Tree, SelectFadesTheOthersOutFirstAndIgnoresAStranger) {
  cHm_SelectView select(0, 0, true);
  cHm_ClassicView a(100, 100, true), b(100, 100, false), stranger(100, 100, false);
  select.addChild(&a);
  select.addChild(&b);
  frameAt(0);
  EXPECT_EQ(select.select(&stranger, 0), 0u);
  EXPECT_FALSE(a.fadeOut().isScheduled());
  EXPECT_FALSE(stranger.fadeIn().isScheduled());
  // 100 ms for a to fade out plus 100 ms for b to fade in.
  EXPECT_EQ(select.select(&b, 0), 200u);  // b fades in after a has faded out
  EXPECT_TRUE(a.fadeOut().isScheduled());
  // Visibility changes at once, before either fade has run a frame.
  EXPECT_FALSE(a.isVisible());
  EXPECT_TRUE(b.isVisible());
}

TEST_F(Tree, LayerViewFollowsTheDriverEveryFrame) {
  cHm_SceneLayerView layer(4, 100, 100, true);
  player->setRootView(&layer);
  frameAt(10);
  EXPECT_EQ(port.take(), (std::vector<std::string>{"layer 4 show 1", "layer 4 alpha 255", "layer 4 update 2"}));
  frameAt(20);
  EXPECT_TRUE(port.take().empty());
  port.alpha[4] = 0;  // something else disabled the layer
  frameAt(30);
  EXPECT_EQ(port.take(), (std::vector<std::string>{"layer 4 show 1", "layer 4 alpha 255", "layer 4 update 2"}));
  layer.setVisible(false);
  frameAt(40);
  // No alpha is sent on hiding, so the port still holds 255 for layer 4, yet the next frame stays
  // quiet.
  EXPECT_EQ(port.take(), (std::vector<std::string>{"layer 4 show 0", "layer 4 update 2"}));
  frameAt(50);
  EXPECT_TRUE(port.take().empty());
  player->setRootView(nullptr);
}

}  // namespace
