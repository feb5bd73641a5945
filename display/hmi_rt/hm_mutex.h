// Named mutex with a diagnostic state, scoped lock and condition variable over
// POSIX threads. Every mutex object joins one chain so that all of them can be
// dumped to the trace log. Failures of the platform calls are logged and
// asserted, and execution goes on.
#ifndef HMI_RT_HM_MUTEX_H
#define HMI_RT_HM_MUTEX_H

#include <pthread.h>
#include <time.h>

#include <atomic>

constexpr int MAX_MUTEX_NAME_LENGTH = 32;

class cHM_Condition;

class cHM_Mutex {
 public:
  enum eState { stateUnlocked = 0, stateLocking = 1, stateTrying = 2, stateLocked = 3 };
  struct ConstInit {};

  // A non-recursive mutex reports a second lock by its owner as a failure
  // instead of dead-locking.
  cHM_Mutex(const char* inName, bool recursive);
  // For statics that must be usable before any constructor runs: a statically
  // initialised, non-recursive mutex. joinChain adds it to the chain later.
  constexpr cHM_Mutex(ConstInit, const char* inName)
      : mMutex(PTHREAD_ERRORCHECK_MUTEX_INITIALIZER_NP), mName{}, mState(stateUnlocked), mNext(nullptr) {
    for (int i = 0; inName != nullptr && inName[i] != '\0' && i < MAX_MUTEX_NAME_LENGTH - 1; ++i) mName[i] = inName[i];
  }
  ~cHM_Mutex();
  cHM_Mutex(const cHM_Mutex&) = delete;
  cHM_Mutex& operator=(const cHM_Mutex&) = delete;

  // True when the caller holds the mutex. A failed lock is logged, every
  // mutex dumped, the caller held for the failure pause, and the result is
  // false: the caller does not own the mutex.
  bool lock();
  void unlock();
  bool tryLock();
  void dump();
  static void dumpAll();

  void joinChain();
  const char* getName() const { return mName; }
  int getState() const { return mState.load(); }

  // How long a failed lock holds its caller (100 s); tests shorten it.
  static void setLockFailurePause(unsigned microseconds);

  static cHM_Mutex* mHead;

 private:
  friend class cHM_Condition;

  pthread_mutex_t mMutex;
  char mName[MAX_MUTEX_NAME_LENGTH];
  std::atomic<int> mState;
  cHM_Mutex* mNext;
};

class cHM_ScopedLock {
 public:
  explicit cHM_ScopedLock(cHM_Mutex* inMutex);
  ~cHM_ScopedLock();
  cHM_ScopedLock(const cHM_ScopedLock&) = delete;
  cHM_ScopedLock& operator=(const cHM_ScopedLock&) = delete;
  // False when the lock failed; the mutex is then not unlocked at the end.
  bool isLocked() const { return mLocked; }

 private:
  cHM_Mutex* mMutex;
  bool mLocked;
};

class cHM_Condition {
 public:
  cHM_Condition();
  ~cHM_Condition();
  cHM_Condition(const cHM_Condition&) = delete;
  cHM_Condition& operator=(const cHM_Condition&) = delete;

  void signal(bool broadcast);
  // The caller holds the mutex.
  void wait(cHM_Mutex& mutex);
  // abstime on the real-time clock; true when the wait timed out.
  bool timedWait(cHM_Mutex& mutex, const timespec& abstime);

 private:
  pthread_cond_t mCondition;
};

#endif
