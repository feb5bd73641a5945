// The view player's frame: its sleep, the play-list rules, the output and
// layer-update gate, listeners after the flush, and start and stop.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "hm_view_player.h"
#include "view_test_port.h"

namespace {

// Steps the player through frames at chosen milliseconds and compares the calls its port recorded,
// its play list and its listeners with what is expected. Each take() drains the record, so an
// expectation covers only the calls since the one before. Animations that send nothing stand in
// for real ones where only their place in the list and their lifetime matter. The tests that start
// the player's own thread set realSleep on the port first.
class Nothing : public cHM_ViewAnimation {
 public:
  explicit Nothing(uint64_t duration) : cHM_ViewAnimation(duration, 0, 1, 0) {}
  void apply(uint64_t) override { ++applies; }
  int applies = 0;
};

class Player : public ::testing::Test, public PlayerFixtureBase {};

// A unit object built before main whose destructor gives a still running
// player thread time to reach it.
std::atomic<bool> gProbeDestroyed{false};
class ExitProbe : public cHM_ViewAnimation {
 public:
  ExitProbe() : cHM_ViewAnimation(1000000, 0, 1, 0) {}
  ~ExitProbe() override {
    // The flag goes up before the 30 ms wait, which spans more than three frame periods of 8333
    // us, so a thread still running would call apply() in that time.
    gProbeDestroyed = true;
    usleep(30000);
  }
  void apply(uint64_t) override {
    // _exit skips the remaining destructors and ends with 3, which the exit test tells apart from
    // the expected 0.
    if (gProbeDestroyed) _exit(3);
  }
};
// Built before main, so std::exit destroys it only after the statics and exit handlers that were
// set up later.
ExitProbe gExitProbe;

std::vector<cHM_ViewAnimation*> List(cHM_ViewPlayer* p) {
  std::vector<cHM_ViewAnimation*> out;
  for (cHM_ViewAnimation* a = p->playListHead(); a != nullptr; a = a->next()) out.push_back(a);
  return out;
}

// The cost is charged to the flush, which needs a connected player with its output on. Of a period
// of 8333 us, a cost of 3000 leaves 5333 to sleep; at 8333 or 9000 nothing is left and no sleep is
// made at all.
TEST_F(Player, SleepFillsTheFramePeriod) {
  player->connect();
  player->show();
  struct Case {
    uint64_t costUs;
    std::vector<uint32_t> sleeps;
  } cases[] = {{9000, {}}, {3000, {5333}}, {8333, {}}};
  for (const Case& c : cases) {
    port.flushCostUs = c.costUs;
    player->runCycle();
    EXPECT_EQ(player->lastFrameTimeUs(), c.costUs);
    port.sleeps.clear();
    player->waitForCycle();
    EXPECT_EQ(port.sleeps, c.sleeps) << c.costUs;
  }
}

TEST_F(Player, FirstCycleSleepsAWholePeriod) {
  player->waitForCycle();
  EXPECT_EQ(port.sleeps, (std::vector<uint32_t>{8333}));
}

TEST_F(Player, OutputGateAndLayerUpdatesFromTheSecondFlushedFrame) {
  player->connect();
  EXPECT_EQ(port.take(), (std::vector<std::string>{"caching 1"}));
  frameAt(10);
  frameAt(20);
  EXPECT_TRUE(port.take().empty());  // output off: nothing flushed
  player->show();
  EXPECT_EQ(port.take(), (std::vector<std::string>{"display 1"}));
  frameAt(30);
  EXPECT_EQ(port.take(), (std::vector<std::string>{"flush"}));
  EXPECT_FALSE(player->areLayerUpdatesEnabled());
  // The frames at 10 and 20 flushed nothing and do not count: 30 is the first flushed frame and 40
  // the second. The switch follows that frame's flush and is not sent again at 50.
  frameAt(40);
  EXPECT_EQ(port.take(), (std::vector<std::string>{"flush", "layer updates 1"}));
  frameAt(50);
  EXPECT_EQ(port.take(), (std::vector<std::string>{"flush"}));
  player->hide();
  player->hide();
  EXPECT_EQ(port.take(), (std::vector<std::string>{"display 0"}));
  frameAt(60);
  EXPECT_TRUE(port.take().empty());
}

TEST_F(Player, FailedConnectFlushesNothing) {
  port.connectResult = -1;
  testing::internal::CaptureStderr();
  player->connect();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  player->show();
  frameAt(10);
  frameAt(20);
  EXPECT_EQ(port.flushes, 0);
}

TEST_F(Player, AnimationStartedTwiceIsListedOnceAtTheEnd) {
  Nothing a(100), b(100);
  frameAt(0);
  a.start(false, 0);
  b.start(false, 0);
  a.start(false, 0);
  // The second start moved a behind b instead of adding a second entry.
  EXPECT_EQ(List(player), (std::vector<cHM_ViewAnimation*>{&b, &a}));
  a.stop();
  EXPECT_EQ(List(player), (std::vector<cHM_ViewAnimation*>{&b}));
  b.stop();
  EXPECT_TRUE(List(player).empty());
  a.start(false, 0);
  EXPECT_EQ(List(player), (std::vector<cHM_ViewAnimation*>{&a}));
}

TEST_F(Player, FinishedAnimationLeavesTheListAndItsListenerRunsAfterTheFlush) {
  struct Listener : cHM_ViewAnimationListener {
    explicit Listener(ViewTestPort& p) : port(p) {}
    void onAnimationFinished(cHM_ViewAnimation* animation) override {
      // Noting the flush count at the moment of the call shows on which side of the flush the
      // listener ran.
      flushesSeen.push_back(port.flushes);
      finished.push_back(animation);
    }
    ViewTestPort& port;
    std::vector<int> flushesSeen;
    std::vector<cHM_ViewAnimation*> finished;
  };
  Listener listener(port);
  Nothing a(100), keep(1000), also(100);
  a.setListener(&listener);
  also.setListener(&listener);
  player->connect();
  player->show();
  frameAt(0);
  a.start(false, 0);
  keep.start(false, 0);
  also.start(false, 0);
  frameAt(50);
  EXPECT_TRUE(listener.flushesSeen.empty());
  frameAt(100);
  EXPECT_EQ(List(player), (std::vector<cHM_ViewAnimation*>{&keep}));
  EXPECT_EQ(listener.flushesSeen, (std::vector<int>{3}));  // after this frame's flush, once
  // a and also end in the same frame and share one listener, which is called once, with the
  // animation listed later. The 3 flushes are those at 0, 50 and 100.
  EXPECT_EQ(listener.finished, (std::vector<cHM_ViewAnimation*>{&also}));
  frameAt(150);
  EXPECT_EQ(listener.flushesSeen.size(), 1u);
}

TEST_F(Player, PauseHoldsTheClockAndStepAdvancesOneFrame) {
  Nothing a(100);
  frameAt(100);
  player->togglePause();
  a.start(false, 0);  // removed and not listed again while paused
  EXPECT_TRUE(List(player).empty());
  port.setMs(300);
  player->togglePause();
  EXPECT_EQ(player->getTime(), 100u);
  player->togglePause();
  player->stepFrame();
  // The clock stayed at 100 although the port went on to 300; one step adds 8 ms.
  EXPECT_EQ(player->getTime(), 108u);
  player->togglePause();
}

TEST_F(Player, StartTwiceConnectsOnceAndStopEndsTheThread) {
  port.realSleep = true;
  EXPECT_STREQ(player->getName(), "cHM_ViewPlayer");
  EXPECT_EQ(player->getPriority(), 10);
  EXPECT_EQ(player->getPolicy(), cHM_Thread::schedRoundRobin);
  // Only the low byte of 0x102 shows up in the recorded call, as direction 2.
  player->setTextDirection(0, 0x102);
  player->start();
  player->start();
  EXPECT_EQ(port.connects, 1);
  EXPECT_TRUE(player->isStarted());
  player->stop();
  EXPECT_FALSE(player->isStarted());
  const auto calls = port.take();
  EXPECT_EQ(calls.front(), "direction 2");
  EXPECT_EQ(calls.back(), "disconnect");
}

TEST_F(Player, EntryFunctionsDriveTheSingleton) {
  HmiViewPlayerShow();
  EXPECT_TRUE(cHM_ViewPlayer::getInstance()->isOutputOn());
  HmiViewPlayerStop();
  EXPECT_EQ(cHM_ViewPlayer::mSingleton, nullptr);
  // The fixture's pointer went stale with the destroyed player and has to be replaced before it is
  // used again.
  player = cHM_ViewPlayer::getInstance();  // a new one
  EXPECT_FALSE(player->isOutputOn());
}

TEST_F(Player, ExitEndsThePlayerThreadBeforeUnitObjectsAreDestroyed) {
  // This style runs the binary again for the child, so the probe is built anew there and no thread
  // is carried over a fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        port.realSleep = true;
        player->start();
        gExitProbe.start(false, 0);
        usleep(20000);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST(PlayerSingleton, AskedFromTwoThreadsAtOnceIsBuiltOnce) {
  ViewTestPort port;
  cHM_ViewPort::set(&port);
  // The race depends on timing, so it is run 20 times, each round from a destroyed singleton.
  for (int round = 0; round < 20; ++round) {
    cHM_ViewPlayer* other = nullptr;
    std::thread thread([&other] { other = cHM_ViewPlayer::getInstance(); });
    cHM_ViewPlayer* mine = cHM_ViewPlayer::getInstance();
    thread.join();
    EXPECT_EQ(mine, other);
    cHM_ViewPlayer::destroyInstance();
  }
  cHM_ViewPort::set(nullptr);
}

}  // namespace
