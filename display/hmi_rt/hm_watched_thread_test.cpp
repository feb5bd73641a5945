/*
 * Drives watched threads and the watchdog through real sleeps and checks what they report. Cycle
 * loops run on the test's own thread, so busy times are settled before any check reads them.
 * Expected times are lower bounds only, since a sleep may last longer than asked but not shorter.
 * The watchdog test runs a real watchdog thread that calls a recording handler; the test polls the
 * handler's count and reads the records once the watchdog is stopped. Some tests use a local
 * watchdog, another the shared instance, whose earlier count it must restore.
 */
#include "hm_watched_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

#include "trace_capture.h"

namespace {

using namespace std::chrono_literals;

// Runs a fixed list of cycles, each busy for its time in ms; the loop is run by
// the test itself (run()), so every cycle is done when run returns.
class CycleThread : public cHM_WatchedThread {
 public:
  CycleThread(std::vector<int> busy_ms, int busyLimit, int idleLimit, int startupBusyLimit, int startupIdleLimit,
              int startupCycles)
      : cHM_WatchedThread("cycles", busyLimit, idleLimit, startupBusyLimit, startupIdleLimit, startupCycles, false),
        busy_ms_(std::move(busy_ms)) {}
  // An empty list is finished from the start. runCycle() relies on this test, as it indexes the
  // list without a bounds check of its own.
  bool isFinished() override { return next_ >= busy_ms_.size(); }
  void waitForCycle() override {}
  // Each call uses up one entry, so the list gives both the number of cycles and their lengths.
  void runCycle() override { std::this_thread::sleep_for(std::chrono::milliseconds(busy_ms_[next_++])); }
  void onExit() override { ++exits; }
  int exits = 0;

 private:
  std::vector<int> busy_ms_;
  size_t next_ = 0;
};

TEST(WatchedThread, OverItsBusyLimitItPassesFourChecksAndFailsFromTheFifth) {
  // One cycle of 30 ms against a busy limit of 5 ms, with no start-up cycles, so the normal limit
  // applies at once.
  CycleThread t({30}, 5, 0, 0, 0, 0);
  t.run();
  EXPECT_EQ(t.exits, 1);
  EXPECT_EQ(t.getCycles(), 1);
  EXPECT_GE(t.getBusyTime(), 30);
  EXPECT_EQ(t.getIdleTime(), -1) << "not busy";
  EXPECT_FALSE(t.checkBusy());
  // A miss is counted from the first check on, but check() tolerates four of them: seven calls
  // give seven misses and three failures.
  const bool expected[] = {true, true, true, true, false, false, false};
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(t.check(), expected[i]) << "check " << i + 1;
  EXPECT_EQ(t.getMisses(), 7);
}

TEST(WatchedThread, LimitsOfZeroAndNoCycleYetAlwaysPass) {
  // This thread is never run. Its limits of 1 are not zero, so the pass comes from having no
  // finished cycle.
  CycleThread none({}, 1, 1, 1, 1, 0);
  EXPECT_TRUE(none.checkIdle()) << "before the first cycle ended";
  CycleThread zero({20, 20}, 0, 0, 0, 0, 0);
  zero.run();
  std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(zero.checkBusy());
  EXPECT_TRUE(zero.checkIdle());
  CycleThread idle({1}, 0, 5, 0, 5, 0);
  idle.run();
  // The 20 ms since the cycle ended count as idle time, four times the limit of 5.
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(idle.checkIdle()) << "idle for longer than its limit";
  EXPECT_GE(idle.getMaxIdle(), 20);
}

TEST(WatchedThread, StartUpLimitsApplyUntilTheStartUpCyclesAreDone) {
  // Start-up: generous limits for 3 cycles; then 5 ms.
  CycleThread early({20}, 5, 0, 100000, 0, 3);
  // One of the three start-up cycles is done, so 20 ms is held against 100000 and not against 5.
  early.run();
  EXPECT_TRUE(early.checkBusy()) << "within the start-up busy limit";

  // The third cycle lasts 20 ms, over the normal limit of 5. Had the maxima been kept,
  // getMaxBusy() would still show the 60 ms of the earlier cycles.
  CycleThread later({60, 60, 20}, 5, 0, 100000, 0, 3);
  later.run();
  EXPECT_FALSE(later.checkBusy()) << "the busy limit applies from the third cycle";
  // At the third completion both maxima were cleared; only the third cycle counts.
  EXPECT_EQ(later.getMaxBusy(), later.getBusyTime());
}

class RecordingHandler : public cHM_WatchdogHandler {
 public:
  void onThreadsFailed(cHM_WatchedThread** failed, int* failedIndex, int failedCount, int watchedCount) override {
    std::lock_guard<std::mutex> g(m);
    // The arrays are read only when something failed; -1 and null mark a call without failures.
    // The first entry is copied, so a record does not depend on the arrays after the call.
    calls.push_back({failedCount, failedCount > 0 ? failedIndex[0] : -1, watchedCount,
                     failedCount > 0 ? failed[0] : nullptr});
  }
  struct Call {
    int failedCount;
    int firstIndex;
    int watchedCount;
    cHM_WatchedThread* first;
  };
  // Takes the lock because the watchdog may be adding a record while the test polls.
  size_t size() {
    std::lock_guard<std::mutex> g(m);
    return calls.size();
  }
  std::mutex m;
  std::vector<Call> calls;
};

TEST(Watchdog, ReportsAThreadFromItsFifthFailedCheck) {
  TraceCapture capture;
  CycleThread good({1}, 0, 0, 0, 0, 0);
  CycleThread slow({30}, 5, 0, 0, 0, 0);
  good.run();
  slow.run();
  // Declared outside the watchdog's block, so the handler outlives the watchdog that holds its
  // address.
  RecordingHandler handler;
  {
    cHM_Watchdog dog;
    ASSERT_TRUE(dog.watch(&good));
    ASSERT_TRUE(dog.watch(&slow));
    dog.setHandler(&handler);
    dog.setPeriod(2000);
    dog.start();
    // The deadline keeps the test from hanging if the calls never come; the size check after the
    // block then fails it.
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (handler.size() < 7 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    dog.stop(true);
  }
  ASSERT_GE(handler.calls.size(), 7u);
  for (size_t i = 0; i < handler.calls.size(); ++i) {
    const auto& c = handler.calls[i];
    EXPECT_EQ(c.watchedCount, 2);
    // Indexes 0 to 3 are the four tolerated checks. From index 4, the fifth check, only the slow
    // thread is reported, with the index 1 it got by being watched second.
    if (i < 4) {
      EXPECT_EQ(c.failedCount, 0) << i;
    } else {
      EXPECT_EQ(c.failedCount, 1) << i;
      EXPECT_EQ(c.firstIndex, 1);
      EXPECT_EQ(c.first, &slow);
    }
  }
  EXPECT_TRUE(capture.contains("Watchdog: monitoring thread cycles on index 0"));
  EXPECT_TRUE(capture.contains("Watchdog: thread is now running"));
}

TEST(Watchdog, NineteenThreadsAtMostAndADestroyedThreadIsForgotten) {
  cHM_Watchdog* dog = cHM_Watchdog::getInstance();
  const int before = dog->getCount();
  {
    TraceCapture capture;
    std::vector<std::unique_ptr<CycleThread>> threads;
    // Constructing a thread registers it with the shared watchdog. The loop makes one more than
    // fits: with 3 already watched it builds 17, of which 16 are accepted and the last is refused.
    for (int i = before; i < 20; ++i) threads.push_back(std::make_unique<CycleThread>(std::vector<int>{}, 0, 0, 0, 0, 0));
    EXPECT_EQ(dog->getCount(), 19);
    bool refused = false;
    for (const TraceLine& l : capture.lines())
      if (l.tag == "ASSERT" && std::regex_match(l.message, std::regex(R"(hm_watched_thread:\d+ -- watched assertion failed)")))
        refused = true;
    EXPECT_TRUE(refused);
    // Destroying a thread that was not accepted must leave the count alone; the next one destroyed
    // was accepted and lowers it to 18.
    threads.pop_back();  // the refused one
    EXPECT_EQ(dog->getCount(), 19);
    threads.pop_back();
    EXPECT_EQ(dog->getCount(), 18);
  }
  EXPECT_EQ(dog->getCount(), before);
}

TEST(Watchdog, PriorityComesFromWatchdogPriority) {
  unsetenv("WATCHDOG_PRIORITY");
  {
    cHM_Watchdog dog;
    EXPECT_EQ(dog.getPriority(), 41);
    EXPECT_EQ(dog.getPolicy(), cHM_Thread::schedRoundRobin);
    EXPECT_STREQ(dog.getName(), "Watchdog");
    EXPECT_FALSE(dog.isDetached());
  }
  // Set before the next watchdog is constructed, which then has priority 20 in place of the
  // default 41.
  setenv("WATCHDOG_PRIORITY", "20", 1);
  {
    cHM_Watchdog dog;
    EXPECT_EQ(dog.getPriority(), 20);
  }
  unsetenv("WATCHDOG_PRIORITY");
}

}  // namespace
