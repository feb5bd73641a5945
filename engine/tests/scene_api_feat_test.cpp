// The engine API on the feature design: connection 0, caching and flushes, the
// polls between sends, sends of values and texts, a target that goes away, the
// events and the selection, and lookups from a second thread while the player
// thread sends (run under ThreadSanitizer in the sanitizer build).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "design_feat_ids.h"
#include "display_test_support.h"
#include "drv_display.h"
#include "egl_render.h"
#include "scene_api.h"
#include "scene_dispatch.h"
#include "scene_tables.h"
#include "scene_target.h"
#include "soc/core/intc.h"
#include "soc/core/regbus.h"
#include "soc/display/display.h"

namespace {

namespace display = soc::display;
namespace df = design_feat;

class Api : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HMI_ROOT", HMI_TEST_ROOT, 1);
    display_test::reset_display();
    drv_enable_layer_updates(0, 1);
  }

  void TearDown() override {
    // The last frame is shown before the close, which waits for its flip.
    if (sceneApiFlush(0) == 0) settle();
    sceneApiDisconnect(0);
    sceneTargetClose();
    display::reset_for_test();
    soc::reset_for_test();
  }

  static void connect() {
    ASSERT_EQ(sceneApiConnect(0, 0, 0, nullptr), 0);
    settle();
  }

  // Runs the lists and shows the frame, so that the next redraw may draw.
  static void settle() {
    display_test::run_lists();
    display::step_retrace(1);
  }

  // Alternating values, each a change of the needle.
  static int32_t send_changing(int i) { return sceneApiSendValue(0, df::anim_needle_quarter, i % 2 == 0 ? 10 : 20); }
};

TEST_F(Api, EveryCallBeforeConnectFailsExceptTheTextDirection) {
  int32_t v = 0;
  const wchar_t* name = nullptr;
  wchar_t buf[8];
  const int32_t results[] = {
      sceneApiSetCaching(0, 1), sceneApiFlush(0), sceneApiLookupIndex(0, L"needle_angle"),
      sceneApiSendValue(0, 0, 1), sceneApiSendText(0, 0, L"a"), sceneApiSendNamedValue(0, L"needle_angle", 1),
      sceneApiSendNamedText(0, L"trip_text_text", L"a"), sceneApiSelect(0, L"*"), sceneApiUnselect(0, L"*"),
      sceneApiIsSelected(0, L"x"), sceneApiSelectAllButClose(0), sceneApiNextEvent(0, &name, &v),
      sceneApiPending(0), sceneApiPoll(0), sceneApiCheckEvent(0, L"x", &v), sceneApiTakeLatest(0, L"x"),
      sceneApiGetValue(0, L"x", &v), sceneApiGetText(0, L"x", L"y", buf, 8), sceneApiSetStayAlive(0, 1),
      sceneApiSetRetryCount(0, 1), sceneApiShutdown(0)};
  for (size_t i = 0; i < std::size(results); ++i) EXPECT_EQ(results[i], -1) << "call " << i;
  EXPECT_EQ(sceneApiSetTextDirection(1), 0);
  EXPECT_EQ(sceneApiSetTextDirection(0), 0);
  sceneApiDisconnect(0);  // harmless
  EXPECT_EQ(sceneTargetState(), kSceneTargetClosed);

  // After a connect a wrong connection id still fails.
  connect();
  EXPECT_EQ(sceneApiSendValue(1, 0, 1), -1);
  EXPECT_EQ(sceneApiLookupIndex(1, L"needle_angle"), -1);
  EXPECT_EQ(sceneApiLookupIndex(0, L"needle_angle"), df::anim_needle_angle);
  EXPECT_EQ(sceneApiLookupIndex(0, L"no such"), -1);
  EXPECT_EQ(sceneApiSendValue(0, -1, 1), -1);
  EXPECT_EQ(sceneApiSendValue(0, hmi_funcIndex_count, 1), -1);
  EXPECT_EQ(sceneApiSendText(0, hmi_funcIndex_count, L"a"), -1);
  // Disconnect closes the target and every call fails again.
  sceneApiDisconnect(0);
  EXPECT_EQ(sceneTargetState(), kSceneTargetClosed);
  EXPECT_EQ(sceneApiSendValue(0, df::anim_needle_angle, 1), -1);
}

TEST_F(Api, CachingPollsEveryFiftiethSendAndFlushDraws) {
  connect();
  ASSERT_EQ(sceneApiSetCaching(0, 1), 0);
  const uint32_t polls = sceneApiStats().polls;
  const uint32_t building = eglListBuilding.load();
  for (int i = 0; i < 49; ++i) ASSERT_EQ(send_changing(i), 0);
  EXPECT_EQ(sceneApiStats().polls, polls);
  EXPECT_EQ(eglListBuilding.load(), building);  // nothing drawn yet
  EXPECT_EQ(sceneApiStats().needUpdate, 1);
  ASSERT_EQ(send_changing(49), 0);
  EXPECT_EQ(sceneApiStats().polls, polls + 1);
  EXPECT_EQ(sceneApiStats().sendCounter, 0u);
  EXPECT_GT(hmi_extents_count, 0);
  EXPECT_EQ(sceneApiFlush(0), 0);
  EXPECT_EQ(hmi_extents_count, 0);
  EXPECT_NE(eglListBuilding.load(), building);
  EXPECT_EQ(sceneApiStats().needUpdate, 0);
  settle();
}

TEST_F(Api, WithoutCachingAChangingSendDrawsAtOnceAndFlushDrawsNothing) {
  connect();
  uint32_t building = eglListBuilding.load();
  ASSERT_EQ(send_changing(0), 0);
  EXPECT_EQ(hmi_extents_count, 0);
  EXPECT_NE(eglListBuilding.load(), building);
  settle();
  building = eglListBuilding.load();
  ASSERT_EQ(send_changing(0), 0);  // the same value: nothing to draw
  EXPECT_EQ(eglListBuilding.load(), building);
  EXPECT_EQ(sceneApiFlush(0), 0);
  EXPECT_EQ(eglListBuilding.load(), building);
}

TEST_F(Api, TextsGoCharacterByCharacterWithATerminator) {
  connect();
  const SceneCustomString& s =
      hmi_custS[hmi_funcs[hmi_funcFIndexs[hmi_funcIndex[df::anim_trip_text_append].first].row].first];
  ASSERT_EQ(sceneApiSendText(0, df::anim_trip_text_append, L"XY"), 0);
  EXPECT_STREQ(s.text, L"abXY");
  EXPECT_EQ(hmi_curValue[df::anim_trip_text_append], 0);
  EXPECT_EQ(sceneApiStats().needUpdate, 0);  // caching went back off: drawn
  // An empty text sends only the terminator: the text stays.
  ASSERT_EQ(sceneApiSendText(0, df::anim_trip_text_append, L""), 0);
  EXPECT_STREQ(s.text, L"abXY");
  // After the terminator a new text starts; beyond U+FFFF comes U+FFFD.
  ASSERT_EQ(sceneApiSendNamedText(0, L"trip_text_append", L"\U00010000Z"), 0);
  EXPECT_STREQ(s.text, L"\uFFFDZ");
  ASSERT_EQ(sceneApiSendText(0, df::anim_trip_text_append, nullptr), 0);
  EXPECT_EQ(sceneApiSendNamedValue(0, L"no such", 1), 0);
}

TEST_F(Api, AfterTheTargetClosesTheFiftiethSendAtTheLatestFailsAndEverySendAfterIt) {
  connect();
  ASSERT_EQ(sceneApiSetCaching(0, 1), 0);
  sceneTargetClose();
  for (int i = 0; i < 49; ++i) ASSERT_EQ(send_changing(i), 0) << i;
  EXPECT_EQ(sceneApiStats().needUpdate, 0);  // nothing changed
  EXPECT_EQ(send_changing(49), -1);
  EXPECT_EQ(sceneApiStats().breakLoop, 1);
  EXPECT_EQ(send_changing(50), -1);
  EXPECT_EQ(sceneApiSendText(0, df::anim_trip_text_text, L"a"), -1);
  EXPECT_EQ(sceneApiFlush(0), 0);  // nothing pending
}

TEST_F(Api, RetriesRunOutWithoutStayAliveEndTheProcessWithAFailure) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  connect();
  ASSERT_EQ(sceneApiSetStayAlive(0, 0), 0);
  ASSERT_EQ(sceneApiSetRetryCount(0, 1), 0);
  sceneTargetClose();
  EXPECT_EXIT(
      {
        for (int i = 0; i < 60; ++i) send_changing(i);
      },
      ::testing::ExitedWithCode(1), "cannot be reopened");
  ASSERT_EQ(sceneApiSetStayAlive(0, 1), 0);
}

// One connect per test: the render layer keeps glyph references of a closed
// display's lists, which a second open in the same process would leave behind.
TEST_F(Api, CheckedConnectAndDisconnect) {
  ASSERT_EQ(sceneApiConnectChecked(0, 0, 0, nullptr), 0);
  settle();
  EXPECT_EQ(sceneApiIsSelected(0, L"anything"), 0);
  sceneApiDisconnect(0);
  EXPECT_EQ(sceneApiSendValue(0, df::anim_needle_angle, 1), -1);
}

TEST_F(Api, CheckedConnectWithAnOptionString) {
  ASSERT_EQ(sceneApiConnectCheckedOptions(L"-debug"), 0);
  settle();
  EXPECT_EQ(sceneApiSendValue(0, df::anim_needle_angle, 1), 0);
  EXPECT_EQ(sceneApiIsSelected(0, L"anything"), 0);
}

TEST_F(Api, AboveDebugLevel2EveryNameIsSelected) {
  const wchar_t* argv[] = {L"-debug", L"3"};
  ASSERT_EQ(sceneApiConnect(0, 0, 2, argv), 0);
  settle();
  EXPECT_EQ(sceneApiIsSelected(0, L"anything"), 1);
}

TEST_F(Api, ConnectFailsWhenTheTargetDoesNotOpen) {
  // A target whose open failed stays failed.
  display::reset_for_test();
  soc::reset_for_test();
  setenv("HMI_ROOT", "/nonexistent", 1);
  if (sceneTargetOpen() == 1) GTEST_SKIP() << "the target opens without its root";
  EXPECT_LT(sceneApiConnect(0, 0, 0, nullptr), 0);
  EXPECT_EQ(sceneApiSendValue(0, df::anim_needle_angle, 1), -1);
}

TEST_F(Api, EventsOfSelectedNamesQueueButNotTheEchoOfTheSendInProgress) {
  const wchar_t* argv[] = {L"-retry", L"3", L"-debug"};
  ASSERT_EQ(sceneApiConnect(0, 0, 3, argv), 0);
  settle();
  ASSERT_EQ(sceneApiSetCaching(0, 1), 0);
  ASSERT_EQ(sceneApiSelect(0, L"chain_b"), 1);
  EXPECT_EQ(sceneApiIsSelected(0, L"chain_b"), 1);
  EXPECT_EQ(sceneApiIsSelected(0, L"chain_a"), 0);
  ASSERT_EQ(sceneApiSendNamedValue(0, L"chain_a", 1), 0);
  // chain_a's own send is the echo; its when-function sent chain_b twice.
  EXPECT_EQ(sceneApiPending(0), 2);
  int32_t v = 0;
  EXPECT_EQ(sceneApiCheckEvent(0, L"chain_b", &v), 1);
  EXPECT_EQ(v, 7);
  EXPECT_EQ(sceneApiTakeLatest(0, L"chain_b"), 8);
  EXPECT_EQ(sceneApiTakeLatest(0, L"chain_b"), -1);
  EXPECT_EQ(sceneApiPending(0), 0);

  // Everything selected: the ring holds 100 events, oldest first.
  ASSERT_EQ(sceneApiSelect(0, L"*"), 1);
  for (int i = 0; i < 120; ++i) sceneSendNamedValue(L"bar_plain", i);
  EXPECT_EQ(sceneApiPending(0), 100);
  const wchar_t* name = nullptr;
  EXPECT_EQ(sceneApiNextEvent(0, &name, &v), 1);
  EXPECT_STREQ(name, L"bar_plain");
  EXPECT_EQ(v, 0);
  EXPECT_EQ(sceneApiGetValue(0, L"bar_plain", &v), 0);
  EXPECT_EQ(v, 99);
  EXPECT_EQ(sceneApiPending(0), 0);
  EXPECT_EQ(sceneApiGetValue(0, L"needle_angle", &v), 0);  // none queued: the current value
  EXPECT_EQ(v, hmi_curValue[df::anim_needle_angle]);
  ASSERT_EQ(sceneApiUnselect(0, L"*"), 1);

  // The selection holds 100 names.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(sceneApiSelect(0, (L"n" + std::to_wstring(i)).c_str()), 1);
  EXPECT_EQ(sceneApiSelect(0, L"one more"), 0);
  EXPECT_EQ(sceneApiSelect(0, L"n5"), 1);  // already there
  ASSERT_EQ(sceneApiUnselect(0, L"n5"), 1);
  EXPECT_EQ(sceneApiSelect(0, L"one more"), 1);
  // Select all but close: the close request's events are dropped.
  ASSERT_EQ(sceneApiSelectAllButClose(0), 1);
  EXPECT_EQ(sceneApiIsSelected(0, L"anything"), 1);
}

TEST_F(Api, LookupsFromTheLogicTaskWhileThePlayerSends) {
  connect();
  ASSERT_EQ(sceneApiSetCaching(0, 1), 0);
  std::atomic<bool> done{false};
  std::thread logic([&] {
    const wchar_t* names[] = {L"needle_angle", L"gear_deck", L"no such", L"chain_b", L"trip_text_text"};
    int i = 0;
    while (!done.load()) {
      const wchar_t* n = names[i++ % 5];
      const int32_t a = sceneApiLookupIndex(0, n);
      const int16_t b = sceneFindAnimation(n);
      if (a != b) ADD_FAILURE() << "lookups differ";
    }
  });
  for (int i = 0; i < 3000; ++i) {
    ASSERT_EQ(send_changing(i), 0);
    // The chain's when-functions look names up on this thread too.
    ASSERT_EQ(sceneApiSendValue(0, df::anim_chain_a, i % 40), 0);
    ASSERT_EQ(sceneApiSendValue(0, df::anim_entertainment_icon_deck, i % 2), 0);
    if (i % 20 == 0) {
      ASSERT_EQ(sceneApiFlush(0), 0);
      settle();
    }
  }
  done.store(true);
  logic.join();
}

}  // namespace
