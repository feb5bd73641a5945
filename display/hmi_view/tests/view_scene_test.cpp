// Design-bound animations: forwarders, event animations, layer animations,
// binding, the scene log and the unit kit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "hm_scene_animation.h"
#include "hm_unit_kit.h"
#include "hm_views.h"
#include "view_test_port.h"

namespace {

// Checks what bound objects send, frame by frame, as lines of text the port records: "4=3" is
// value 3 sent to index 4. An object gets its index from init(), takes its begin time from the
// player's clock at start(), and sends when a later frame reaches it. The output is never switched
// on here, so sends are recorded without flushes between them. One test runs the player's thread
// against writes from the test thread; the last ones cover the unit kit and objects built before
// main.
class Scene : public ::testing::Test, public PlayerFixtureBase {
 protected:
  Scene() {
    // The names must be known before an object's init() looks them up. The take() below drops what
    // connecting recorded, so that tests begin with an empty record.
    port.names = {{L"vt_deck", 4}, {L"vt_text", 5}, {L"vt_level", 6}};
    player->connect();
    port.take();
  }
};

// With a delay of 200 a forwarder is done once a frame comes later than 200. The frame at 216 is
// the first due in the first case, so it sends and finishes. In the second case the frame at
// exactly 200 sends with no time elapsed and stays listed, so 216 sends again.
TEST_F(Scene, ForwarderSendsOnceAtOrAfterItsDelayTwiceOnTheBeginTime) {
  struct Case {
    std::vector<uint64_t> frames;
    std::vector<std::string> sends;
  } cases[] = {
      {{0, 100, 199, 216, 240}, {"4=3"}},
      {{0, 100, 200, 216, 240}, {"4=3", "4=3"}},
  };
  for (const Case& c : cases) {
    cHM_SceneForwardAnimation deck(L"vt_deck", 0);
    deck.init();
    deck.setValue(3);
    // Puts the player's clock back to 0, as the case before left it at 240 and the begin time is
    // counted from it.
    frameAt(0);
    deck.start(false, 200);
    for (uint64_t t : c.frames) frameAt(t);
    EXPECT_EQ(port.take(), c.sends);
    EXPECT_TRUE(deck.isStopped());
    EXPECT_EQ(player->playListHead(), nullptr);
  }
}

TEST_F(Scene, UnboundNameIsLookedUpAtEachInitAndNeverReachesTheEngine) {
  cHM_SceneForwardAnimation missing(L"vt_missing", 0);
  missing.init();
  missing.init();
  missing.setValue(1);
  missing.start(false, 0);
  frameAt(10);
  frameAt(20);
  EXPECT_TRUE(port.take().empty());
  EXPECT_EQ(port.lookups, 2);
  cHM_SceneForwardAnimation bound(L"vt_deck", 0);
  bound.init();
  bound.init();
  EXPECT_EQ(port.lookups, 3);  // a bound name is not looked up again
}

TEST_F(Scene, SetTextKeepsALargeEnoughBufferAndAlwaysTerminates) {
  cHM_SceneForwardAnimation text(L"vt_text", 0);
  text.setText(L"abc", 30);
  const wchar_t* buffer = text.getText();
  EXPECT_EQ(text.getCapacity(), 30);
  text.setText(L"short", 9);
  EXPECT_EQ(text.getText(), buffer);
  EXPECT_EQ(text.getCapacity(), 30);
  // 43 characters into a size of 40: the buffer grows, and 39 characters and the terminator fit.
  text.setText(L"0123456789012345678901234567890123456789xyz", 40);
  EXPECT_EQ(text.getCapacity(), 40);
  EXPECT_EQ(std::wstring(text.getText()), L"012345678901234567890123456789012345678");  // 39
  // The size passed sets the limit, not the buffer's 40: three characters and the terminator.
  text.setText(L"abcdef", 4);
  EXPECT_EQ(std::wstring(text.getText()), L"abc");
  text.setText(nullptr, 2);
  EXPECT_EQ(std::wstring(text.getText()), L"");
  text.init();
  text.setText(L"hi", 30);
  text.start(false, 0);
  frameAt(5);
  EXPECT_EQ(port.take(), (std::vector<std::string>{"5=\"hi\""}));
}

TEST_F(Scene, EventAnimationSendsEveryStepAndStartsFromItsCurrentValue) {
  cHM_ConfigurableAnimation level(L"vt_level", &ILinearInterpoler::mInstance, 0, 100, 200);
  level.init();
  frameAt(0);
  level.start(false, 0);
  frameAt(100);
  // 100 ms past the end of the 200 ms run, so the value stops at 100 instead of reaching 150.
  frameAt(300);
  EXPECT_EQ(port.take(), (std::vector<std::string>{"6=50", "6=100"}));
  // Takes the 100 reached as the new begin value. The restart at 300 then runs from 100 to 0, and
  // 400 is halfway, at 50.
  level.beginFromCurrent();
  level.setEnd(0);
  level.start(false, 0);
  frameAt(400);
  EXPECT_EQ(port.take(), (std::vector<std::string>{"6=50"}));
}

TEST_F(Scene, CalibrationMovesTheLayerInItsFirstFrame) {
  cHm_DriverLayerCalibration calibration(3, 0, 0, 0, 0, 1, 0, &ILinearInterpoler::mInstance);
  calibration.setPosition(10, -4);
  frameAt(0);
  calibration.start(false, 0);
  // No time has elapsed since the start, yet the whole position is sent.
  frameAt(0);
  EXPECT_EQ(port.take(), (std::vector<std::string>{"layer 3 position 10 -4", "layer 3 update 0"}));
  frameAt(5);  // its final step
  EXPECT_TRUE(calibration.isStopped());
  port.take();
  cHm_DriverLayerTranslation shift(2, 0, 20, 0, -10, 100, 0, &ILinearInterpoler::mInstance);
  shift.start(false, 0);
  // The clock stood at 5 at the start, so this is 50 of 100 ms: half of 20 and half of -10.
  frameAt(55);
  EXPECT_EQ(port.take(), (std::vector<std::string>{"layer 2 shift 10 -5", "layer 2 update 0"}));
}

TEST_F(Scene, ValuesAndTextsWrittenWhileListedReachTheNextFrameIntact) {
  // The logic task rewrites scheduled forwarders while the player runs.
  port.realSleep = true;
  cHM_SceneForwardAnimation text(L"vt_text", 0);
  cHM_SceneForwardAnimation deck(L"vt_deck", 0);
  text.init();
  deck.init();
  // An event animation moved from where it stands and a view shown and hidden
  // at once, both while the player advances them.
  cHM_ConfigurableAnimation level(L"vt_level", &ILinearInterpoler::mInstance, 0, 100, 1000);
  level.init();
  level.start(false, 0);
  cHm_SceneView view(100, 100, true);
  player->setRootView(&view);
  player->start();
  for (int i = 0; i < 300; ++i) {
    // Sizes run from 5 to 44, so the buffer keeps growing over the first 40 passes while the
    // player may be reading it.
    text.setText(i % 2 == 0 ? L"odd and long enough to grow" : L"even", 5 + i % 40);
    deck.setValue(i);
    level.beginFromCurrent();
    level.setEnd(i);
    view.setVisible(i % 2 == 0);
    if (i % 3 != 0) {  // else written while still listed
      text.start(false, 0);
      deck.start(false, 0);
    }
    // Gives the player's thread time for frames between the bursts of writes.
    if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The clock stands on their begin time: both are listed and sent every frame
  // until it moves on. The last value and text written are the ones sent last.
  deck.setValue(9999);
  text.setText(L"last", 30);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // One millisecond past the begin time lets both forwarders finish in the next frame.
  port.advanceUs(1000);
  // Bounded to about two seconds, so a forwarder that never finishes fails the test instead of
  // hanging it.
  for (int i = 0; i < 2000 && !(deck.isStopped() && text.isStopped()); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The thread has to end before the view leaves the player and the record is read.
  player->stop();
  player->setRootView(nullptr);
  std::string lastText, lastValue;
  for (const auto& line : port.take()) {
    if (line.rfind("5=", 0) == 0) {
      // A text line without its closing quote would mean the record was cut short.
      EXPECT_EQ(line.back(), '"') << line;
      lastText = line;
    }
    if (line.rfind("4=", 0) == 0) lastValue = line;
  }
  EXPECT_EQ(lastText, "5=\"last\"");
  EXPECT_EQ(lastValue, "4=9999");
}

TEST_F(Scene, SceneLogRecordsEverySend) {
  // The log is opened at its first use: each ctest entry is a process of its own.
  const std::string file = testing::TempDir() + "hmi_scene_log_test.log";
  const char* path = file.c_str();
  setenv("HMI_SCENE_LOG", path, 1);
  // The variable only counts if it is set before this first use; a log already open would be
  // writing elsewhere.
  if (!HmViewSceneLogEnabled()) GTEST_SKIP() << "the scene log was opened before this test";
  cHM_SceneForwardAnimation deck(L"vt_deck", 0);
  cHM_SceneForwardAnimation text(L"vt_text", 0);
  cHM_SceneForwardAnimation missing(L"vt_missing", 0);
  deck.init();
  text.init();
  deck.setValue(7);
  text.setText(L"Zürich\nZug", 30);
  missing.setValue(1);
  frameAt(1000);
  deck.start(false, 0);
  text.start(false, 0);
  missing.start(false, 0);
  frameAt(1250);
  cHm_DriverLayerCalibration calibration(3, 0, 0, 0, 0, 1, 0, &ILinearInterpoler::mInstance);
  calibration.setPosition(1, 2);
  calibration.start(false, 0);
  cHm_SceneLayerView layer(5, 100, 100, true);
  layer.setAnimation(L"vt_missing");
  player->setRootView(&layer);
  frameAt(1300);
  layer.setVisible(false);
  frameAt(1310);
  player->setRootView(nullptr);
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Only the last 9 lines count, whatever stands before them; the min keeps the range valid when
  // there are fewer.
  const std::vector<std::string> tail(lines.end() - std::min<size_t>(lines.size(), 9), lines.end());
  // A line break in a text is written as \n, so each record stays on one line, and the text is in
  // UTF-8. An unbound name is logged in place of a send, for the layer view in both of its frames.
  EXPECT_EQ(tail, (std::vector<std::string>{"t=1250 vt_deck 7", "t=1250 vt_text \"Z\xc3\xbcrich\\nZug\"",
                                            "t=1250 unbound vt_missing", "t=1300 layer 3 position 1 2",
                                            "t=1300 unbound vt_missing", "t=1300 layer 5 show", "t=1300 layer 5 alpha 255",
                                            "t=1310 unbound vt_missing", "t=1310 layer 5 hide"}));
}

TEST(UnitKit, TransitionDelaysBlankTextAndColourOffset) {
  // Indexed by transition code: 1 to 4 delay by 200, and the deck only when it is being shown.
  // Code 6 slides too, but without a delay.
  const uint64_t deckShown[8] = {0, 200, 200, 200, 200, 0, 0, 0};
  const uint64_t texts[8] = {0, 200, 200, 200, 200, 0, 0, 0};
  for (uint32_t code = 0; code < 8; ++code) {
    EXPECT_EQ(HmViewTransitionDeckDelay(code, true), deckShown[code]) << code;
    EXPECT_EQ(HmViewTransitionDeckDelay(code, false), 0u) << code;
    EXPECT_EQ(HmViewTransitionTextDelay(code), texts[code]) << code;
  }
  EXPECT_EQ(HmViewTransition(1).horizontalSlide, 100);
  EXPECT_EQ(HmViewTransition(2).horizontalSlide, -100);
  EXPECT_EQ(HmViewTransition(3).verticalSlide, -100);
  EXPECT_EQ(HmViewTransition(6).verticalSlide, 100);
  EXPECT_TRUE(HmViewTransition(7).resetSlides);
  EXPECT_EQ(HmViewTransitionTextDelay(9), 0u);
  // Blank means exactly one space; an empty text and two spaces are not.
  EXPECT_TRUE(HmViewIsBlank(L" "));
  EXPECT_FALSE(HmViewIsBlank(L""));
  EXPECT_FALSE(HmViewIsBlank(L"  "));
  COLOR_OFFSET = 0;
  EXPECT_EQ(HmViewColor(2), 2);
  COLOR_OFFSET = 10;
  EXPECT_EQ(HmViewColor(2), 12);
  // The offset is global, so it is put back for the tests that follow.
  COLOR_OFFSET = 0;
}

// Unit objects built before main: nothing else is touched until first use.
cHM_SceneForwardAnimation gEarlyDeck(L"vt_deck", 0);
cHM_ConfigurableAnimation gEarlyLevel(L"vt_level", &ISineDamper::mInstance, 0, 100, 200);
// Each entry fills one of the two pointers and leaves the other null.
const tHmUnitObject gUnitObjects[] = {{&gEarlyDeck, nullptr}, {nullptr, &gEarlyLevel}};
cHm_UnitKit gUnit(gUnitObjects, 2);
cHm_SceneLayerView gEarlyView(2, 100, 100, false);
cHm_DriverLayerCalibration gEarlyCalibration(1, 0, 0, 0, 0, 1, 0, &ILinearInterpoler::mInstance);
cHM_CompositeAnimation gEarlyComposite(0, 1, 0);
// Read after the objects above are built: none of them built the player.
const bool gNoPlayerBeforeMain = cHM_ViewPlayer::mSingleton == nullptr;

// gUnit lives as long as the process, so this has to be its first init(). That call looks up both
// names and returns true; the second returns false and adds no lookups.
TEST_F(Scene, UnitBindsAllItsNamesAtItsFirstEntryOnly) {
  EXPECT_TRUE(gNoPlayerBeforeMain);
  EXPECT_EQ(port.lookups, 0);
  EXPECT_EQ(gEarlyDeck.getIndex(), -1);
  EXPECT_TRUE(gUnit.init());
  EXPECT_FALSE(gUnit.init());
  EXPECT_EQ(port.lookups, 2);
  EXPECT_EQ(gEarlyDeck.getIndex(), 4);
  EXPECT_EQ(gEarlyLevel.getIndex(), 6);
}

}  // namespace
