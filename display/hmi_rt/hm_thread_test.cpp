/*
 * Exercises thread objects with real platform threads and captured trace lines. LoopThread stops
 * and waits in its own destructor, while CarelessThread omits that in order to reach the fallback
 * of the base destructor. Cases that matter for both kinds of thread run once joinable and once
 * detached, because the first is waited for by a join and the second by polling. Starts are
 * awaited with a deadline, and expected messages are spelled exactly as the code writes them.
 */
#include "hm_thread.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <thread>

#include "trace_capture.h"

namespace {

using namespace std::chrono_literals;

// Polls every millisecond and gives up after 20 s, so a thread that never gets going fails its
// test instead of hanging it.
bool wait_until(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Runs until asked to stop; counts its runs and remembers its thread number.
class LoopThread : public cHM_Thread {
 public:
  LoopThread(const char* name, bool detached) : cHM_Thread(name, detached) {}
  // The wait belongs here and not in the base: run() uses the counters below, which are gone once
  // this destructor has finished.
  ~LoopThread() override { stop(true); }
  void run() override {
    ++runs;
    tid = static_cast<int>(gettid());
    // Taken inside the body, which shows that the number is already known when run() begins.
    id_seen = getThreadId();
    while (!isStopRequested()) std::this_thread::sleep_for(1ms);
  }
  std::atomic<int> runs{0};
  std::atomic<int> tid{0};
  std::atomic<int> id_seen{0};
};

// Like LoopThread, but leaves the stopping to the base destructor. Its body
// works only on the base part, which outlives the derived one.
std::atomic<int> gCarelessEnded{0};
// Takes the base by reference and polls only its stop flag. The counter is global, so it can be
// read after the object has been deleted.
void careless_body(cHM_Thread& base) {
  while (!base.isStopRequested()) std::this_thread::sleep_for(1ms);
  ++gCarelessEnded;
}
class CarelessThread : public cHM_Thread {
 public:
  CarelessThread(const char* name, bool detached) : cHM_Thread(name, detached) {}
  void run() override { careless_body(*this); }
};

TEST(HmThread, DumpListsTheNewestThreadFirst) {
  TraceCapture capture;
  cHM_Thread a("a", false);
  cHM_Thread b("b", false);
  cHM_Thread c("c", true);
  cHM_Thread::dumpAll();
  const std::vector<TraceLine> lines = capture.lines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0].message, "RT Tread dump");
  EXPECT_EQ(lines[0].tag, "INFO ");
  EXPECT_EQ(lines[0].module, 100u);
  const char* order[] = {"c", "b", "a"};
  const cHM_Thread* objects[] = {&c, &b, &a};
  for (int i = 0; i < 3; ++i) {
    char expected[128];
    // None of the three was started, so each reports -1. The name is padded to 32 columns.
    snprintf(expected, sizeof expected, "%p(%-32s): threadId:-1", static_cast<const void*>(objects[i]), order[i]);
    EXPECT_EQ(lines[1 + i].message, expected);
  }
  // The watchdog, constructed before main, is the oldest object of the chain.
  EXPECT_NE(lines.back().message.find("(Watchdog "), std::string::npos) << lines.back().message;
}

TEST(HmThread, StartTwiceRunsOneThreadAndTheIdIsKnownOnlyWhileRunning) {
  for (bool detached : {false, true}) {
    LoopThread t("loop", detached);
    EXPECT_EQ(t.getPriority(), 10);
    EXPECT_EQ(t.getPolicy(), cHM_Thread::schedRoundRobin);
    EXPECT_EQ(t.getThreadId(), -1);
    t.start();
    // Finds mStarted set and returns without creating another thread.
    t.start();
    ASSERT_TRUE(wait_until([&] { return t.runs == 1 && t.isRunning(); }));
    EXPECT_EQ(t.getThreadId(), t.tid.load());
    EXPECT_EQ(t.id_seen, t.tid.load());
    EXPECT_FALSE(t.isCurrentThread());
    // Gives a mistaken second thread time to raise the count before it is checked.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(t.runs, 1) << "one platform thread";
    t.stop(true);
    EXPECT_FALSE(t.isRunning());
    EXPECT_FALSE(t.isStarted());
    EXPECT_EQ(t.getThreadId(), -1);
    // An ended thread may be started again.
    t.start();
    ASSERT_TRUE(wait_until([&] { return t.runs == 2; }));
    t.stop(true);
    EXPECT_FALSE(t.isRunning());
  }
}

TEST(HmThread, StopOnAThreadThatIsNotRunningReturnsAtOnce) {
  LoopThread detached("idle detached", true);
  detached.stop(true);
  LoopThread joinable("idle joinable", false);
  joinable.stop(true);
  // mAlive is 0 for an object never started, so stop() leaves the flag alone.
  EXPECT_FALSE(joinable.isStopRequested()) << "only a running thread is asked to stop";
  // Stopped at once after start, before its body began: it still ends.
  LoopThread early("early", false);
  early.start();
  // The body may not have begun, but mAlive and mStarted are both set by start(), so the request
  // is recorded. The join then makes the check below independent of timing.
  early.stop(true);
  EXPECT_FALSE(early.isStarted());
}

TEST(HmThread, NameLimitAndNullEntryAreAsserted) {
  TraceCapture capture;
  const std::string name(40, 't');
  cHM_Thread t(name.c_str(), false);
  EXPECT_EQ(std::string(t.getName()), std::string(31, 't'));
  // Called directly, without a thread; the null pointer is asserted and the function returns
  // before using it.
  EXPECT_EQ(cHM_Thread::entryPoint(nullptr), nullptr);
  const std::vector<TraceLine> lines = capture.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].tag, "ASSERT");
  EXPECT_TRUE(std::regex_match(lines[0].message,
                               std::regex(R"(hm_thread:\d+ -- strlen\(inName\) < MAX_THREAD_NAME_LENGTH assertion failed)")));
  EXPECT_TRUE(std::regex_match(lines[1].message, std::regex(R"(hm_thread:\d+ -- inThis assertion failed)")));
}

TEST(HmThread, DestroyedWhileRunningIsLoggedAndWaitedFor) {
#ifdef __SANITIZE_THREAD__
  GTEST_SKIP() << "the misuse under test races on the object's vptr by its nature";
#endif
  for (bool detached : {false, true}) {
    TraceCapture capture;
    // Reset for each round, so the count of 1 below belongs to the thread of this round.
    gCarelessEnded = 0;
    auto* t = new CarelessThread("careless", detached);
    t->start();
    ASSERT_TRUE(wait_until([&] { return t->isRunning(); }));
    delete t;  // under the sanitizers a use after free would show here
    // The body counts only after leaving its loop, so a 1 right after the delete shows that the
    // destructor asked it to stop and waited.
    EXPECT_EQ(gCarelessEnded, 1);
    EXPECT_TRUE(capture.contains("~cHM_Thread: thread careless destroyed while running, waiting for its end"));
    for (const TraceLine& l : capture.lines()) {
      // Lines that don't name this thread are passed over.
      if (l.message.find("careless") != std::string::npos) {
        EXPECT_EQ(l.tag, "ERROR");
        EXPECT_EQ(l.module, 100u);
      }
    }
  }
}

TEST(HmThread, ANewThreadGetsItsPriorityOrRunsWithDefaultScheduling) {
  TraceCapture capture;
  LoopThread t("prio", false);
  t.setPriority(61, cHM_Thread::schedFifo);
  t.start();
  ASSERT_TRUE(wait_until([&] { return t.isRunning(); }));
  t.stop(true);
  // The getters return the values stored by setPriority, not what the system applied.
  EXPECT_EQ(t.getPriority(), 61);
  EXPECT_EQ(t.getPolicy(), cHM_Thread::schedFifo);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(capture.lines().empty()) << capture.lines().front().message;
}

}  // namespace

namespace {

TEST(HmThread, AFailedCreationIsLoggedAndNotTriedAgain) {
  TraceCapture capture;
  LoopThread t("bad", false);
  t.setPriority(300, cHM_Thread::schedRoundRobin);  // no such priority
  t.start();
  // mStarted stayed 1 after the failure, so this call returns at once. That is why two errors are
  // expected below and not four.
  t.start();
  EXPECT_TRUE(t.isStarted());
  EXPECT_FALSE(t.isRunning());
  // mAlive was set back to 0 and no join is owed, so there is neither a join nor polling.
  t.stop(true);  // returns: there is no thread to wait for
  std::vector<std::string> errors;
  for (const TraceLine& l : capture.lines())
    if (l.tag == "ERROR") errors.push_back(l.message);
  // 22 is EINVAL on Linux. The failed priority setting does not end start(), which goes on to the
  // creation and fails there as well. The assertions logged in between have another tag and were
  // filtered out.
  EXPECT_EQ(errors, (std::vector<std::string>{"pthread_attr_setschedparam failed: 22 (bad)",
                                              "pthread_create failed: 22 (bad)"}));
  EXPECT_EQ(t.runs, 0);
}

}  // namespace
