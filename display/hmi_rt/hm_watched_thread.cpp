/*
 * Runs threads as a loop of wait and work, times both halves, and lets one watchdog thread compare
 * the times with limits. A watched thread registers itself in its constructor and records its
 * cycle times under mLock; the watchdog calls check on the registered threads and hands the failed
 * ones to the handler. mListLock guards the registrations and is taken before a thread's mLock.
 * Keep that order, because the opposite one could deadlock.
 */
#include "hm_watched_thread.h"

#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <climits>
#include <thread>

#include "hm_trace_logger.h"

namespace {

constexpr const char* kUnit = "hm_watched_thread";

// Clamps, because a plain cast of a time beyond 2147483647 ms (about 24.8 days) would give a
// wrong, possibly negative value.
int to_int(int64_t ms) {
  if (ms > INT_MAX) return INT_MAX;
  if (ms < INT_MIN) return INT_MIN;
  return static_cast<int>(ms);
}

class ListLock {
 public:
  explicit ListLock(pthread_mutex_t& m) : mMutex(m) { pthread_mutex_lock(&mMutex); }
  ~ListLock() { pthread_mutex_unlock(&mMutex); }
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;

 private:
  pthread_mutex_t& mMutex;
};

int watchdog_priority() {
  const char* text = getenv("WATCHDOG_PRIORITY");
  return text != nullptr ? static_cast<int>(strtol(text, nullptr, 10)) : 41;
}

}  // namespace

int64_t cHM_WatchedThread::nowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

cHM_WatchedThread::cHM_WatchedThread(const char* name, int busyLimit, int idleLimit, int startupBusyLimit,
                                     int startupIdleLimit, int startupCycles, bool detached)
    : cHM_Thread(name, detached),
      mBusy(0),
      mCycleStart(0),
      mCycleEnd(0),
      mIdleLimit(idleLimit),
      mStartupIdleLimit(startupIdleLimit),
      mMaxIdle(0),
      mBusyLimit(busyLimit),
      mStartupBusyLimit(startupBusyLimit),
      mMaxBusy(0),
      mMaxBusyCycle(0),
      mMaxIdleCycle(0),
      mCycles(0),
      mLastBusy(0),
      mLastIdle(0),
      mStartupCycles(startupCycles),
      mMisses(0),
      mLock("WatchedThread_lock", false) {
  bool watched = cHM_Watchdog::getInstance()->watch(this);
  // With a full list the thread can still run, only unwatched; the assertion merely logs.
  HM_ASSERT(kUnit, watched);
}

cHM_WatchedThread::~cHM_WatchedThread() {
  endThreadBeforeDestruction("~cHM_WatchedThread");
  // Waits for mListLock, so a check pass in progress ends before the members it reads are
  // destroyed.
  cHM_Watchdog::getInstance()->forget(this);
}

void cHM_WatchedThread::run() {
  while (!isStopRequested() && !isFinished()) {
    // Both waitForCycle and runCycle are called without mLock; otherwise check would block on a
    // thread that hangs in one of them.
    waitForCycle();
    {
      cHM_ScopedLock lock(&mLock);
      const int64_t now = nowMs();
      mCycleStart = now;
      // 0 means that no cycle has ended yet, so the wait before the first cycle is not counted as
      // idle time.
      if (mCycleEnd > 0) {
        const int idle = to_int(now - mCycleEnd);
        if (idle > mMaxIdle) {
          mMaxIdle = idle;
          mMaxIdleCycle = mCycles;
        }
        mLastIdle = idle;
      }
      mBusy = 1;
    }
    runCycle();
    {
      cHM_ScopedLock lock(&mLock);
      const int64_t now = nowMs();
      mCycles += 1;
      mCycleEnd = now;
      // The maxima are cleared before this cycle's busy time is recorded, so with 3 startup cycles
      // the third is the first to enter the new mMaxBusy.
      if (mCycles == mStartupCycles) {
        dumpStatistics();
        mMaxIdle = 0;
        mMaxBusy = 0;
      }
      mLastBusy = to_int(now - mCycleStart);
      if (mLastBusy > mMaxBusy) {
        mMaxBusy = mLastBusy;
        mMaxBusyCycle = mCycles;
      }
      mBusy = 0;
    }
  }
  onExit();
}

// A running cycle is measured up to now, so one that never ends is still noticed. The time must
// stay below the limit: with a limit of 100, 99 ms passes and 100 ms fails. A busy limit below 1
// switches off the startup limit too.
bool cHM_WatchedThread::checkBusy() {
  cHM_ScopedLock lock(&mLock);
  if (mBusyLimit < 1) return true;
  int t;
  if (mBusy) {
    t = to_int(nowMs() - mCycleStart);
    if (t > mMaxBusy) {
      mMaxBusy = t;
      mMaxBusyCycle = mCycles;
    }
  } else {
    t = mLastBusy;
  }
  const int limit = mCycles >= mStartupCycles ? mBusyLimit : mStartupBusyLimit;
  return limit > t;
}

// Passes until the first cycle has ended. During a cycle the wait before it is judged, otherwise
// the wait still going on.
bool cHM_WatchedThread::checkIdle() {
  cHM_ScopedLock lock(&mLock);
  if (mIdleLimit < 1 || mCycleEnd < 1) return true;
  int t;
  if (mBusy) {
    t = mLastIdle;
  } else {
    t = to_int(nowMs() - mCycleEnd);
    if (t > mMaxIdle) {
      mMaxIdle = t;
      mMaxIdleCycle = mCycles;
    }
  }
  const int limit = mCycles < mStartupCycles ? mStartupIdleLimit : mIdleLimit;
  return limit > t;
}

// Both checks release mLock before it is taken here. Misses are never reset, so from the fifth on
// each failed check gives false.
bool cHM_WatchedThread::check() {
  if (checkBusy() && checkIdle()) return true;
  cHM_ScopedLock lock(&mLock);
  mMisses += 1;
  // The first four misses of a thread's life are tolerated.
  if (mMisses > 4) return false;
  mMaxIdle = 0;
  mMaxBusy = 0;
  return true;
}

// Gives the wait before the running cycle, or -1 outside a cycle; getBusyTime answers in the
// opposite phase.
int cHM_WatchedThread::getIdleTime() {
  cHM_ScopedLock lock(&mLock);
  return mBusy ? mLastIdle : -1;
}

int cHM_WatchedThread::getBusyTime() {
  cHM_ScopedLock lock(&mLock);
  return mBusy ? -1 : mLastBusy;
}

int cHM_WatchedThread::getCycles() {
  cHM_ScopedLock lock(&mLock);
  return mCycles;
}

int cHM_WatchedThread::getMaxBusy() {
  cHM_ScopedLock lock(&mLock);
  return mMaxBusy;
}

int cHM_WatchedThread::getMaxIdle() {
  cHM_ScopedLock lock(&mLock);
  return mMaxIdle;
}

int cHM_WatchedThread::getMisses() {
  cHM_ScopedLock lock(&mLock);
  return mMisses;
}

// ---------------------------------------------------------------------------

cHM_Watchdog cHM_Watchdog::mInstance;

cHM_Watchdog::cHM_Watchdog()
    : cHM_Thread("Watchdog", false),
      mWatched{},
      mFailed{},
      mCount(0),
      mPeriod(0),
      mStartDelay(0),
      mHandler(nullptr),
      mFailedIndex{},
      mListLock(PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP) {
  setPriority(watchdog_priority(), cHM_Thread::schedRoundRobin);
}

cHM_Watchdog::~cHM_Watchdog() { endThreadBeforeDestruction("~cHM_Watchdog"); }

bool cHM_Watchdog::watch(cHM_WatchedThread* thread) {
  ListLock lock(mListLock);
  if (thread == nullptr || mCount >= MAX_WATCHED - 1) return false;
  HM_TRACE_INFO(RT_THREAD, "Watchdog: monitoring thread %s on index %d", thread->getName(), mCount);
  mWatched[mCount++] = thread;
  return true;
}

// Closes the gap and keeps the order: A B C without B becomes A C, so C now has a lower index than
// the one logged by watch.
void cHM_Watchdog::forget(cHM_WatchedThread* thread) {
  ListLock lock(mListLock);
  int out = 0;
  for (int i = 0; i < mCount; ++i)
    if (mWatched[i] != thread) mWatched[out++] = mWatched[i];
  for (int i = out; i < mCount; ++i) mWatched[i] = nullptr;
  mCount = out;
}

int cHM_Watchdog::getCount() {
  ListLock lock(mListLock);
  return mCount;
}

void cHM_Watchdog::dumpAll() {
  ListLock lock(mListLock);
  for (int i = 0; i < mCount; ++i) mWatched[i]->dumpStatistics();
}

void cHM_Watchdog::onStart() { std::this_thread::sleep_for(std::chrono::microseconds(mStartDelay)); }

void cHM_Watchdog::run() {
  HM_TRACE_INFO(RT_THREAD, "Watchdog: thread is now running");
  while (!isStopRequested()) {
    timespec t0{};
    clock_gettime(CLOCK_REALTIME, &t0);
    {
      ListLock lock(mListLock);
      int failedCount = 0;
      for (int i = 0; i < mCount; ++i) {
        if (!mWatched[i]->check()) {
          mFailed[failedCount] = mWatched[i];
          mFailedIndex[failedCount] = i;
          ++failedCount;
        }
      }
      // Called after each pass, also with failedCount 0. mListLock is still held, so a slow
      // handler delays watch and forget on other threads; as the mutex is recursive, the handler
      // itself may call getCount or dumpAll.
      if (mHandler != nullptr) mHandler->onThreadsFailed(mFailed, mFailedIndex, failedCount, mCount);
    }
    timespec t1{};
    clock_gettime(CLOCK_REALTIME, &t1);
    // From 1.9 s to 2.1 s this is 1000000 - 800000 = 200000 microseconds; with a period of 1000000
    // the loop then sleeps 800000.
    const int64_t elapsed =
        static_cast<int64_t>(t1.tv_sec - t0.tv_sec) * 1000000 + (t1.tv_nsec - t0.tv_nsec) / 1000;
    if (elapsed < static_cast<int64_t>(mPeriod))
      std::this_thread::sleep_for(std::chrono::microseconds(mPeriod - elapsed));
  }
}
