// Named thread with priority, policy and detach state and a virtual body.
// Every thread object joins one chain (newest first) so that all of them can
// be dumped to the trace log; the chain is guarded by the mutex
// "HmThreadChain", which is usable from the start of the process and never
// destroyed.
//
// A derived class that runs a body must stop and wait for its thread in its
// own destructor. Destroying an object whose thread still runs is logged as an
// error; the base destructor then asks the body to stop and waits for the
// thread's end, so that the thread never works on the freed object. (It cannot
// keep the derived part alive: by then that part is already destroyed.)
#ifndef HMI_RT_HM_THREAD_H
#define HMI_RT_HM_THREAD_H

#include <pthread.h>

#include <atomic>

#include "hm_mutex.h"

constexpr int MAX_THREAD_NAME_LENGTH = 32;

class cHM_Thread {
 public:
  static constexpr int schedRoundRobin = 2;  // SCHED_RR
  static constexpr int schedFifo = 1;        // SCHED_FIFO

  cHM_Thread(const char* inName, bool detached);
  virtual ~cHM_Thread();
  virtual void onStart() {}
  virtual void run() {}
  virtual void onStop() {}

  cHM_Thread(const cHM_Thread&) = delete;
  cHM_Thread& operator=(const cHM_Thread&) = delete;

  // Used before start.
  void setPriority(int priority, int policy);
  // The thread's number while its body runs, else -1.
  int getThreadId();
  // Clears the stop request; starts the thread unless already started.
  void start();
  // Asks the body to end; with wait, waits for it.
  void stop(bool wait);
  bool isCurrentThread();
  void dump();
  static void dumpAll();
  static void* entryPoint(void* inThis);

  const char* getName() const { return mName; }
  int getPriority() const { return mPriority; }
  int getPolicy() const { return mPolicy; }
  bool isDetached() const { return mDetached != 0; }
  bool isRunning() const { return mRunning.load() != 0; }
  bool isStarted() const { return mStarted.load() != 0; }
  bool isStopRequested() const { return mStopRequested.load() != 0; }

  static cHM_Thread* mHead;
  static cHM_Mutex& mMutex;

 protected:
  // Called first by every destructor of the family: an object whose thread
  // still runs is logged, asked to stop and waited for.
  void endThreadBeforeDestruction(const char* who);

 private:
  void threadMain();
  void joinEndedThread();

  std::atomic<pthread_t> mThreadId;
  int mPriority;
  int mPolicy;
  int mDetached;
  std::atomic<int> mRunning;
  std::atomic<int> mStopRequested;
  std::atomic<int> mStarted;
  char mName[MAX_THREAD_NAME_LENGTH];
  cHM_Thread* mNext;

  std::atomic<int> mTid;       // the kernel's number of the running thread
  std::atomic<int> mAlive;     // a platform thread exists that may still use the object
  pthread_t mPlatformThread;   // as created, for joining
  bool mJoinPending;           // a joinable platform thread not yet joined
};

#endif
