// Host-only extensions of the kernel layer, for tests and host tools.
// System code never includes this.
#pragma once

#include <cstdint>

#include "kernel/kernel.h"

namespace hmi_kernel {

// false: no real-time request is ever made to Linux, so every FIFO / RR request
// takes the fallback path (tests use this to be independent of privileges).
// Starts as !getenv("HMI_NO_REALTIME") or "0".
void set_realtime_allowed(bool allowed);
bool realtime_allowed();

// What a thread asked for and whether Linux applied it.
struct SchedInfo {
    int policy = 0;
    int priority = 0;
    bool applied = false;  // the real-time policy is in force on Linux
};
// tid 0: the calling thread. false for an unknown thread.
bool thread_sched(int tid, SchedInfo* out);
// The calling thread's kernel thread id (1 for the process's first thread).
int current_tid();
// true when the calling thread has taken I/O privilege (ThreadCtl).
bool has_io_privilege();

// Sends a pulse on a connection, like a timer or an interrupt event does.
// 0, or -1 with errno ESRCH for an unknown connection.
int send_pulse(int coid, int priority, int code, int value);
// MsgReceive of one pulse with a limit: 0, or -1 with errno ETIMEDOUT.
int receive_pulse_for(int chid, struct _pulse* out, int64_t timeout_ns);

}  // namespace hmi_kernel
