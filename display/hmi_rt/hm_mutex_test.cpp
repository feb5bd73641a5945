/*
 * Checks mutex, scoped lock and condition with real threads and captured trace lines. Several
 * cases provoke a failing lock, so the fixture sets the failure pause to zero and afterwards
 * restores the 100 s. Whether a mutex is held is probed from a second thread. Messages are
 * compared as text, which ties these tests to the wording and order of the traces written by
 * lock() and dump().
 */
#include "hm_mutex.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "hm_thread.h"
#include "trace_capture.h"

namespace {

using namespace std::chrono_literals;

// Tells whether another thread is refused the mutex at this moment. A helper thread tries it,
// gives it back at once if it got it, and is joined before taken is read, so the plain bool needs
// no further protection.
bool held_elsewhere(cHM_Mutex& m) {
  bool taken = false;
  std::thread t([&] {
    taken = m.tryLock();
    if (taken) m.unlock();
  });
  t.join();
  return !taken;
}

class MutexTest : public ::testing::Test {
 protected:
  void SetUp() override { cHM_Mutex::setLockFailurePause(0); }
  void TearDown() override { cHM_Mutex::setLockFailurePause(100000000); }
};

TEST_F(MutexTest, RecursiveLocksTwiceAndAPlainOneRefusesItsOwner) {
  cHM_Mutex recursive("rec", true);
  EXPECT_TRUE(recursive.lock());
  EXPECT_TRUE(recursive.lock());
  EXPECT_EQ(recursive.getState(), cHM_Mutex::stateLocked);
  // Two locks need two unlocks: after this first one the mutex still refuses other threads.
  recursive.unlock();
  EXPECT_TRUE(held_elsewhere(recursive));
  recursive.unlock();
  EXPECT_FALSE(held_elsewhere(recursive));
  EXPECT_EQ(recursive.getState(), cHM_Mutex::stateUnlocked);

  TraceCapture capture;
  cHM_Mutex plain("plain", false);
  ASSERT_TRUE(plain.lock());
  EXPECT_FALSE(plain.lock()) << "a failed lock is not taken as held";
  // Read before the probe below, whose tryLock sets the state to stateTrying while the mutex is
  // held.
  EXPECT_EQ(plain.getState(), cHM_Mutex::stateLocked) << "still held by the first lock";
  EXPECT_TRUE(held_elsewhere(plain));
  plain.unlock();
  EXPECT_FALSE(held_elsewhere(plain));

  const std::vector<TraceLine> lines = capture.lines();
  // Guards the indexed reads of the first three lines below.
  ASSERT_GE(lines.size(), 4u);
  char text[128];
  // The address is cut to 32 bits by the same cast as in lock(), otherwise the texts would differ
  // on a 64-bit platform.
  snprintf(text, sizeof text, "cHM_Mutex::lock (%x) - error locking mutex %d",
           static_cast<unsigned>(reinterpret_cast<uintptr_t>(&plain)), EDEADLK);
  EXPECT_EQ(lines[0].tag, "ERROR");
  EXPECT_EQ(lines[0].module, 101u);
  EXPECT_EQ(lines[0].message, text);
  EXPECT_EQ(lines[1].message, "RT Mutex dump");
  // Every mutex is dumped, newest first: this one, held by this thread.
  snprintf(text, sizeof text, "%p(%-32s): state:%d, owner:0x%08x, count:0", static_cast<void*>(&plain), "plain",
           cHM_Mutex::stateLocking, static_cast<unsigned>(gettid()));
  // The state is still stateLocking because lock() dumps before restoring the earlier one.
  EXPECT_EQ(lines[2].message, text);
  bool chain_mutex_dumped = false;
  bool assert_line = false;
  for (const TraceLine& l : lines) {
    if (l.message.find("(HmThreadChain") != std::string::npos) chain_mutex_dumped = true;
    if (l.tag == "ASSERT" && std::regex_match(l.message, std::regex(R"(hm_mutex:\d+ -- ret == 0 assertion failed)")))
      assert_line = true;
  }
  EXPECT_TRUE(chain_mutex_dumped);
  EXPECT_TRUE(assert_line);
}

TEST_F(MutexTest, ScopedLockUnlocksOnlyWhatItHolds) {
  cHM_Mutex m("scoped", false);
  {
    cHM_ScopedLock outer(&m);
    EXPECT_TRUE(outer.isLocked());
    EXPECT_TRUE(held_elsewhere(m));
    {
      cHM_ScopedLock inner(&m);  // fails: the owner locks again
      EXPECT_FALSE(inner.isLocked());
    }
    EXPECT_TRUE(held_elsewhere(m)) << "the failed inner lock did not release the outer one";
  }
  EXPECT_FALSE(held_elsewhere(m));

  TraceCapture capture;
  { cHM_ScopedLock none(nullptr); }
  const std::vector<TraceLine> lines = capture.lines();
  // One assertion comes from the constructor and one from the destructor. lock() is not called for
  // a null pointer, so no locking error joins them.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(std::regex_match(lines[0].message, std::regex(R"(hm_mutex:\d+ -- inMutex assertion failed)")));
  EXPECT_TRUE(std::regex_match(lines[1].message, std::regex(R"(hm_mutex:\d+ -- mMutex assertion failed)")));
}

TEST_F(MutexTest, LongNamesAreAssertedAndKeptInTheirField) {
  TraceCapture capture;
  const std::string name(40, 'n');
  cHM_Mutex m(name.c_str(), false);
  // 31 characters and the terminator fill the 32 bytes of the name field.
  EXPECT_EQ(std::string(m.getName()), std::string(31, 'n'));
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_TRUE(std::regex_match(capture.lines()[0].message,
                               std::regex(R"(hm_mutex:\d+ -- strlen\(inName\) < MAX_MUTEX_NAME_LENGTH assertion failed)")));
}

TEST_F(MutexTest, TheThreadChainMutexIsReadyAndInTheMutexChain) {
  EXPECT_STREQ(cHM_Thread::mMutex.getName(), "HmThreadChain");
  TraceCapture capture;
  cHM_Mutex::dumpAll();
  bool listed = false;
  // The name is padded to 32 columns by the dump format: 13 characters and 19 blanks.
  for (const std::string& msg : capture.messages())
    if (msg.find("(HmThreadChain                   ): state:") != std::string::npos) listed = true;
  EXPECT_TRUE(listed);
}

TEST_F(MutexTest, ConditionWakesAWaiterAndReportsATimeout) {
  cHM_Mutex m("cond", false);
  cHM_Condition cond;

  ASSERT_TRUE(m.lock());
  timespec abs{};
  clock_gettime(CLOCK_REALTIME, &abs);
  abs.tv_nsec += 20 * 1000000;
  // The nanoseconds must stay below one second or the wait rejects the time. For example 990000000
  // plus 20000000 gives 1010000000, which becomes one more second and 10000000 ns.
  if (abs.tv_nsec >= 1000000000) {
    abs.tv_sec += 1;
    abs.tv_nsec -= 1000000000;
  }
  EXPECT_TRUE(cond.timedWait(m, abs));
  // The mutex is held again after a timeout too, so this unlock is due.
  m.unlock();

  bool ready = false;
  std::thread signaller([&] {
    std::this_thread::sleep_for(10ms);
    m.lock();
    // Set under the mutex, so the waiter either sees it before waiting or is already waiting when
    // the signal comes.
    ready = true;
    cond.signal(false);
    m.unlock();
  });
  m.lock();
  while (!ready) cond.wait(m);
  m.unlock();
  signaller.join();
  EXPECT_TRUE(ready);

  // A broadcast wakes every waiter.
  int woken = 0;
  bool go = false;
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i)
    waiters.emplace_back([&] {
      // A waiter that gets the mutex only after the broadcast finds go set and skips the wait, so
      // the count reaches 3 whatever the order. The plain int is changed under the mutex and read
      // after the joins.
      m.lock();
      while (!go) cond.wait(m);
      ++woken;
      m.unlock();
    });
  m.lock();
  go = true;
  cond.signal(true);
  m.unlock();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(woken, 3);
}

}  // namespace
