// A thread whose body is a loop of cycles (wait, then work) with timing
// statistics of each cycle's busy and idle time, and the watchdog that can
// check every watched thread against its busy and idle limits.
//
// Times are milliseconds of a 64-bit monotonic clock.
#ifndef HMI_RT_HM_WATCHED_THREAD_H
#define HMI_RT_HM_WATCHED_THREAD_H

#include <pthread.h>
#include <stdint.h>

#include "hm_mutex.h"
#include "hm_thread.h"

class cHM_WatchedThread : public cHM_Thread {
 public:
  cHM_WatchedThread(const char* name, int busyLimit, int idleLimit, int startupBusyLimit, int startupIdleLimit,
                    int startupCycles, bool detached);
  ~cHM_WatchedThread() override;

  // The cycle loop, until the stop request is set or isFinished is true.
  void run() override;
  virtual bool isFinished() { return false; }
  virtual void waitForCycle() = 0;
  virtual void runCycle() = 0;
  virtual void onExit() {}

  bool check();
  bool checkBusy();
  bool checkIdle();
  int getIdleTime();
  int getBusyTime();
  void dumpStatistics() {}

  int getCycles();
  int getMaxBusy();
  int getMaxIdle();
  int getMisses();

  static int64_t nowMs();

 private:
  int mBusy;
  int64_t mCycleStart;
  int64_t mCycleEnd;
  int mIdleLimit;
  int mStartupIdleLimit;
  int mMaxIdle;
  int mBusyLimit;
  int mStartupBusyLimit;
  int mMaxBusy;
  int mMaxBusyCycle;
  int mMaxIdleCycle;
  int mCycles;
  int mLastBusy;
  int mLastIdle;
  int mStartupCycles;
  int mMisses;
  cHM_Mutex mLock;
};

class cHM_WatchdogHandler {
 public:
  virtual void onThreadsFailed(cHM_WatchedThread** failed, int* failedIndex, int failedCount, int watchedCount) = 0;

 protected:
  ~cHM_WatchdogHandler() = default;
};

class cHM_Watchdog : public cHM_Thread {
 public:
  static constexpr int MAX_WATCHED = 20;

  cHM_Watchdog();
  ~cHM_Watchdog() override;
  void onStart() override;
  void run() override;

  static cHM_Watchdog* getInstance() { return &mInstance; }
  // False when 19 threads are registered.
  bool watch(cHM_WatchedThread* thread);
  // A destroyed thread is no longer examined.
  void forget(cHM_WatchedThread* thread);
  void dumpAll();
  int getCount();

  // Microseconds between checks and before the first check; 0 when not set.
  void setPeriod(uint32_t microseconds) { mPeriod = microseconds; }
  void setStartDelay(uint32_t microseconds) { mStartDelay = microseconds; }
  void setHandler(cHM_WatchdogHandler* handler) { mHandler = handler; }

  static cHM_Watchdog mInstance;

 private:
  cHM_WatchedThread* mWatched[MAX_WATCHED];
  cHM_WatchedThread* mFailed[MAX_WATCHED];
  int mCount;
  uint32_t mPeriod;
  uint32_t mStartDelay;
  cHM_WatchdogHandler* mHandler;
  int mFailedIndex[MAX_WATCHED];
  pthread_mutex_t mListLock;  // registrations against the checking thread
};

#endif
