// Internal to the kernel layer: per-thread kernel state and pulse delivery.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace hmi_kernel::detail {

struct ThreadState {
    int tid = 0;
    pthread_t handle{};

    // Requested scheduling (what queries report) and whether Linux applied it.
    std::mutex mu;
    int policy = 0;
    int priority = 0;
    bool applied = false;
    bool io_privilege = false;

    // SIGEV_INTR wake-ups for InterruptWait (they collapse into one).
    std::condition_variable intr_cv;
    bool intr_pending = false;

    void wake_intr();
};

// The calling thread's state (made on first use).
std::shared_ptr<ThreadState> self();
// A thread's state by kernel thread id / pthread handle; null when unknown.
std::shared_ptr<ThreadState> by_tid(int tid);
std::shared_ptr<ThreadState> by_handle(pthread_t handle);

// Pulse delivery (interrupt events, timers, tests).
int deliver_pulse(int coid, int priority, int code, int value);

// Runs the calling kernel service thread (timer expiry) at a real-time
// priority just below the SoC's interrupt threads when Linux allows it.
void raise_service_priority(int below_max);

}  // namespace hmi_kernel::detail
