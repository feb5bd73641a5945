/*
 * Wraps POSIX mutexes and condition variables so that failing platform calls are traced and
 * asserted while execution goes on. Mutex objects link themselves into one list starting at mHead,
 * and the failure path of lock() walks that list to dump its members. The list is guarded by a
 * plain pthread mutex, so creating or dumping a cHM_Mutex does not depend on another one. mState
 * is a diagnostic written beside the platform calls; ownership itself is decided by mMutex. The
 * scoped lock remembers whether lock() succeeded, and the condition works on the raw mMutex of the
 * mutex it is given.
 */
#include "hm_mutex.h"

#include <errno.h>
#include <stdint.h>
#include <string.h>

#include <chrono>
#include <thread>

#include "hm_trace_logger.h"

namespace {

constexpr const char* kUnit = "hm_mutex";

// Guards the mutex chain, so that owners in different threads may create
// mutexes at the same time.
pthread_mutex_t gMutexChainLock = PTHREAD_MUTEX_INITIALIZER;
std::atomic<unsigned> gLockFailurePauseUs{100000000u};

class ChainLock {
 public:
  ChainLock() { pthread_mutex_lock(&gMutexChainLock); }
  ~ChainLock() { pthread_mutex_unlock(&gMutexChainLock); }
  ChainLock(const ChainLock&) = delete;
  ChainLock& operator=(const ChainLock&) = delete;
};

}  // namespace

cHM_Mutex* cHM_Mutex::mHead = nullptr;

cHM_Mutex::cHM_Mutex(const char* inName, bool recursive) : mName{}, mState(stateUnlocked), mNext(nullptr) {
  if (inName == nullptr) inName = "";
  HM_ASSERT(kUnit, strlen(inName) < MAX_MUTEX_NAME_LENGTH);
  // At most 31 characters are copied and mName starts zeroed, so the last byte stays the
  // terminator. A 40-character name is asserted above and then kept as its first 31.
  strncpy(mName, inName, MAX_MUTEX_NAME_LENGTH - 1);
  pthread_mutexattr_t attr;
  int ret = pthread_mutexattr_init(&attr);
  HM_ASSERT(kUnit, ret == 0);
  ret = pthread_mutexattr_settype(&attr, recursive ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_ERRORCHECK);
  HM_ASSERT(kUnit, ret == 0);
  ret = pthread_mutex_init(&mMutex, &attr);
  HM_ASSERT(kUnit, ret == 0);
  pthread_mutexattr_destroy(&attr);
  joinChain();
}

cHM_Mutex::~cHM_Mutex() {
  int ret = pthread_mutex_destroy(&mMutex);
  HM_ASSERT(kUnit, ret == 0);
  bool found = false;
  {
    ChainLock chain;
    // link is the address of the pointer leading to the current element, either mHead or a
    // predecessor's mNext, so removing the first element needs no special case.
    for (cHM_Mutex** link = &mHead; *link != nullptr; link = &(*link)->mNext) {
      if (*link == this) {
        *link = mNext;
        found = true;
        break;
      }
    }
    mNext = nullptr;
  }
  if (!found) HM_TRACE_ERROR(RT_MUTEX, "%s: can 't unlink mutex", "~cHM_Mutex");
}

void cHM_Mutex::joinChain() {
  ChainLock chain;
  // Linking a member a second time would close the chain into a loop that no walk could leave.
  for (cHM_Mutex* m = mHead; m != nullptr; m = m->mNext)
    if (m == this) return;
  mNext = mHead;
  mHead = this;
}

void cHM_Mutex::setLockFailurePause(unsigned microseconds) { gLockFailurePauseUs = microseconds; }

bool cHM_Mutex::lock() {
  // Kept for the failure path: an owner that locks a plain mutex again goes from 3 to 1 and back
  // to 3, because its first lock still holds.
  const int previous = mState.exchange(stateLocking);
  int ret = pthread_mutex_lock(&mMutex);
  if (ret != 0) {
    HM_TRACE_ERROR(RT_MUTEX, "cHM_Mutex::%s (%x) - error locking mutex %d", "lock",
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), ret);
    // Dumped before the state is put back, so this mutex shows up as stateLocking. The chain lock
    // is released again before the pause begins.
    dumpAll();
    std::this_thread::sleep_for(std::chrono::microseconds(gLockFailurePauseUs.load()));
    HM_ASSERT(kUnit, ret == 0);
    // Not taken: the caller must not go on as its owner.
    mState = previous;
    return false;
  }
  mState = stateLocked;
  return true;
}

void cHM_Mutex::unlock() {
  int ret = pthread_mutex_unlock(&mMutex);
  HM_ASSERT(kUnit, ret == 0);
  mState = stateUnlocked;
}

bool cHM_Mutex::tryLock() {
  mState = stateTrying;
  int ret = pthread_mutex_trylock(&mMutex);
  // EBUSY is the ordinary answer for a mutex held elsewhere and is not asserted.
  HM_ASSERT(kUnit, ret == 0 || ret == EBUSY);
  if (ret != 0) return false;
  mState = stateLocked;
  return true;
}

void cHM_Mutex::dump() {
  // The owner's thread number and the lock count as the platform keeps them.
  const int owner = __atomic_load_n(&mMutex.__data.__owner, __ATOMIC_RELAXED);
  // Read without taking the mutex, so a dump also works while another thread holds it; the figures
  // are only a snapshot.
  const unsigned count = __atomic_load_n(&mMutex.__data.__count, __ATOMIC_RELAXED);
  HM_TRACE_INFO(RT_MUTEX, "%p(%-32s): state:%d, owner:0x%08x, count:%d", static_cast<void*>(this), mName,
                mState.load(), static_cast<unsigned>(owner), static_cast<int>(count));
}

void cHM_Mutex::dumpAll() {
  HM_TRACE_INFO(RT_MUTEX, "RT Mutex dump");
  ChainLock chain;
  for (cHM_Mutex* m = mHead; m != nullptr; m = m->mNext) m->dump();
}

cHM_ScopedLock::cHM_ScopedLock(cHM_Mutex* inMutex) : mMutex(inMutex), mLocked(false) {
  HM_ASSERT(kUnit, inMutex);
  // After a null pointer mLocked stays false, and the destructor unlocks nothing.
  if (mMutex != nullptr) mLocked = mMutex->lock();
}

cHM_ScopedLock::~cHM_ScopedLock() {
  HM_ASSERT(kUnit, mMutex);
  if (mMutex != nullptr && mLocked) mMutex->unlock();
}

cHM_Condition::cHM_Condition() {
  pthread_condattr_t attr;
  int ret = pthread_condattr_init(&attr);
  HM_ASSERT(kUnit, ret == 0);
  ret = pthread_condattr_setpshared(&attr, PTHREAD_PROCESS_PRIVATE);
  HM_ASSERT(kUnit, ret == 0);
  ret = pthread_cond_init(&mCondition, &attr);
  HM_ASSERT(kUnit, ret == 0);
  pthread_condattr_destroy(&attr);
}

cHM_Condition::~cHM_Condition() {
  int ret = pthread_cond_destroy(&mCondition);
  HM_ASSERT(kUnit, ret == 0);
}

void cHM_Condition::signal(bool broadcast) {
  int ret = broadcast ? pthread_cond_broadcast(&mCondition) : pthread_cond_signal(&mCondition);
  HM_ASSERT(kUnit, ret == 0);
}

void cHM_Condition::wait(cHM_Mutex& mutex) {
  // The platform releases the mutex while waiting and takes it again before returning. It may also
  // wake without a signal, so callers repeat the wait until their own condition holds.
  int ret = pthread_cond_wait(&mCondition, &mutex.mMutex);
  HM_ASSERT(kUnit, ret == 0);
}

bool cHM_Condition::timedWait(cHM_Mutex& mutex, const timespec& abstime) {
  int ret = pthread_cond_timedwait(&mCondition, &mutex.mMutex, &abstime);
  HM_ASSERT(kUnit, ret == 0 || ret == ETIMEDOUT);
  return ret == ETIMEDOUT;
}
