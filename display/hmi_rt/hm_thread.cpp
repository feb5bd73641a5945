/*
 * Runs a virtual body on a platform thread and sees to it that this thread is finished with the
 * object before the object is reused or freed. start() creates the thread, entryPoint() leads into
 * threadMain(), and that calls onStart, run and onStop in turn. stop() raises a flag which the
 * body has to poll, and can then wait. mStarted and mRunning follow the body, mAlive says that a
 * platform thread may still touch the object, and mJoinPending that a join is still owed.
 * Construction and destruction link and unlink the object in a chain under one shared mutex.
 */
#include "hm_thread.h"

#include <sched.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <thread>

#include "hm_trace_logger.h"
#include "kernel/kernel.h"

namespace {

constexpr const char* kUnit = "hm_thread";

// The thread-chain mutex: valid before any constructor runs (the watchdog
// links itself into the chain during static construction) and never
// destroyed (the watchdog unlinks itself during static destruction).
union ChainMutexStorage {
  // A union does not destroy its members by itself, so the empty destructor leaves the mutex
  // usable to the end of the process.
  cHM_Mutex mutex;
  constexpr ChainMutexStorage() : mutex(cHM_Mutex::ConstInit{}, "HmThreadChain") {}
  ~ChainMutexStorage() {}
};
// constinit makes the build fail if this initialisation ever needed code at run time.
constinit ChainMutexStorage gChainMutexStorage;

// Set when a thread's own body destroys its object: the thread then leaves the
// object alone.
thread_local cHM_Thread* tDestroyedByOwnThread = nullptr;

void pause_100us() { std::this_thread::sleep_for(std::chrono::microseconds(100)); }

}  // namespace

cHM_Mutex& cHM_Thread::mMutex = gChainMutexStorage.mutex;
cHM_Thread* cHM_Thread::mHead = nullptr;

namespace {
// The compile-time constructor cannot link the mutex into the mutex chain, so this initialiser
// does it during static construction. The comma expression only supplies a value for the constant.
const bool gChainMutexInChain = (gChainMutexStorage.mutex.joinChain(), true);
}  // namespace

cHM_Thread::cHM_Thread(const char* inName, bool detached)
    : mThreadId(pthread_t{}),
      mPriority(10),
      mPolicy(schedRoundRobin),
      mDetached(detached ? 1 : 0),
      mRunning(0),
      mStopRequested(0),
      mStarted(0),
      mName{},
      mNext(nullptr),
      mTid(-1),
      mAlive(0),
      mPlatformThread{},
      mJoinPending(false) {
  if (inName == nullptr) inName = "";
  HM_ASSERT(kUnit, strlen(inName) < MAX_THREAD_NAME_LENGTH);
  strncpy(mName, inName, MAX_THREAD_NAME_LENGTH - 1);
  cHM_ScopedLock lock(&mMutex);
  // If the lock fails the object stays out of the chain, and its destructor will report that it
  // can't be unlinked.
  if (lock.isLocked()) {
    mNext = mHead;
    mHead = this;
  }
}

cHM_Thread::~cHM_Thread() {
  endThreadBeforeDestruction("~cHM_Thread");
  bool found = false;
  {
    cHM_ScopedLock lock(&mMutex);
    if (lock.isLocked()) {
      for (cHM_Thread** link = &mHead; *link != nullptr; link = &(*link)->mNext) {
        if (*link == this) {
          *link = mNext;
          found = true;
          break;
        }
      }
    }
    mNext = nullptr;
  }
  if (!found) HM_TRACE_ERROR(RT_THREAD, "%s: can 't unlink thread %p", "unlink", static_cast<void*>(this));
}

void cHM_Thread::endThreadBeforeDestruction(const char* who) {
  // No platform thread can touch the object any more, but a joinable one that has ended must still
  // be reaped.
  if (mAlive.load() == 0) {
    joinEndedThread();
    return;
  }
  const bool bodyActive = mStarted.load() != 0 || mRunning.load() != 0;
  if (isCurrentThread()) {
    HM_TRACE_ERROR(RT_THREAD, "%s: thread %s destroyed by its own body", who, mName);
    // A thread can't join itself, so it is detached instead. The mark lives in thread storage, not
    // in the object, so that threadMain and entryPoint can check it after the object is gone.
    tDestroyedByOwnThread = this;
    if (mJoinPending) {
      pthread_detach(mPlatformThread);
      mJoinPending = false;
    }
    return;
  }
  if (bodyActive) {
    HM_TRACE_ERROR(RT_THREAD, "%s: thread %s destroyed while running, waiting for its end", who, mName);
    mStopRequested = 1;
  }
  joinEndedThread();
}

// A joinable thread is joined; for a detached one there is nothing to join, so mAlive is polled.
// entryPoint clears mAlive as its last access to the object.
void cHM_Thread::joinEndedThread() {
  if (mJoinPending) {
    pthread_join(mPlatformThread, nullptr);
    mJoinPending = false;
  }
  while (mAlive.load() != 0) pause_100us();
}

void cHM_Thread::setPriority(int priority, int policy) {
  mPriority = priority;
  mPolicy = policy;
}

// mTid keeps the number of the last run, hence the check of mRunning.
int cHM_Thread::getThreadId() { return mRunning.load() != 0 ? mTid.load() : -1; }

void cHM_Thread::start() {
  mStopRequested = 0;
  if (mStarted.load() != 0) return;
  // An earlier run of this object has ended; its platform thread is reaped first.
  joinEndedThread();
  // Stays 1 when the creation below fails, so a later start() returns early and does not try
  // again.
  mStarted = 1;

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int ret;
  if (mDetached) {
    ret = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (ret != 0) {
      HM_TRACE_ERROR(RT_THREAD, "pthread_attr_setdetachstate failed: %d (%s)", ret, mName);
      HM_ASSERT(kUnit, ret == 0);
    }
  }
  // Without this the new thread inherits its creator's scheduling and ignores the priority and
  // policy set below.
  ret = pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
  if (ret != 0) {
    HM_TRACE_ERROR(RT_THREAD, "pthread_attr_ setinheritsched failed: %d (%s)", ret, mName);
    HM_ASSERT(kUnit, ret == 0);
  }
  sched_param param{};
  param.sched_priority = mPriority;
  ret = pthread_attr_setschedparam(&attr, &param);
  if (ret != 0) {
    HM_TRACE_ERROR(RT_THREAD, "pthread_attr_setschedparam failed: %d (%s)", ret, mName);
    HM_ASSERT(kUnit, ret == 0);
  }
  ret = pthread_attr_setschedpolicy(&attr, mPolicy);
  if (ret != 0) {
    HM_TRACE_ERROR(RT_THREAD, "pthread_attr_setschedpolicy failed: %d (%s)", ret, mName);
    HM_ASSERT(kUnit, ret == 0);
  }
  // Set before the creation, because a short body may end and clear it before pthread_create
  // returns. Setting it afterwards would leave waiters polling for a thread already gone.
  mAlive = 1;
  ret = pthread_create(&mPlatformThread, &attr, entryPoint, this);
  if (ret != 0) {
    mAlive = 0;
    HM_TRACE_ERROR(RT_THREAD, "pthread_create failed: %d (%s)", ret, mName);
    HM_ASSERT(kUnit, ret == 0);
  } else if (!mDetached) {
    mJoinPending = true;
  }
  pthread_attr_destroy(&attr);
}

void cHM_Thread::stop(bool wait) {
  // mStarted alone is not enough, since it stays 1 after a failed creation; mAlive is then 0 and a
  // detached stop does not wait.
  const bool wasActive = mAlive.load() != 0 && (mRunning.load() != 0 || mStarted.load() != 0);
  // Also asked while the thread is still being created, so that a body that
  // has not begun yet still sees the request.
  if (wasActive) mStopRequested = 1;
  if (!wait || isCurrentThread()) return;
  if (!mDetached) {
    if (mJoinPending) {
      pthread_join(mPlatformThread, nullptr);
      mJoinPending = false;
    }
  } else if (wasActive) {
    while (mAlive.load() != 0 && (mRunning.load() != 0 || mStarted.load() != 0)) pause_100us();
  }
}

bool cHM_Thread::isCurrentThread() {
  // mAlive is checked first because the system may give the id of an ended thread to a new one.
  return mAlive.load() != 0 && pthread_equal(mThreadId.load(), pthread_self()) != 0;
}

void cHM_Thread::dump() {
  HM_TRACE_INFO(RT_THREAD, "%p(%-32s): threadId:%d", static_cast<void*>(this), mName, getThreadId());
}

void cHM_Thread::dumpAll() {
  HM_TRACE_INFO(RT_THREAD, "RT Tread dump");
  cHM_ScopedLock lock(&mMutex);
  if (!lock.isLocked()) return;
  for (cHM_Thread* t = mHead; t != nullptr; t = t->mNext) t->dump();
}

void* cHM_Thread::entryPoint(void* inThis) {
  HM_ASSERT(kUnit, inThis);
  if (inThis == nullptr) return nullptr;
  cHM_Thread* self = static_cast<cHM_Thread*>(inThis);
  self->threadMain();
  if (tDestroyedByOwnThread != self) self->mAlive = 0;
  return nullptr;
}

void cHM_Thread::threadMain() {
  // Both ids are stored before mRunning, so whoever sees the thread running also finds its number.
  mThreadId = pthread_self();
  mTid = static_cast<int>(gettid());
  mRunning = 1;
  try {
    onStart();
    run();
    onStop();
  } catch (const std::exception& e) {
    HM_TRACE_ERROR(RT_THREAD, "Exception catched in thread %s tid=%d <%s>", mName, mTid.load(), e.what());
    // The trace names the thread first; the exception then leaves the thread function uncaught,
    // which terminates the process.
    throw;
  }
  if (tDestroyedByOwnThread == this) return;
  // A start() let through from here on still waits in joinEndedThread until this thread has
  // finished with the object, so two runs don't overlap.
  mStarted = 0;
  mRunning = 0;
}
