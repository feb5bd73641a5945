// The kernel calls of the display processor's RTOS, on the host.
//
// System code includes this header and calls the kernel exactly as on the
// target. Underneath: register accesses go to the simulated SoC's register
// bus ("soc/core/regbus.h"), interrupts to its interrupt controller
// ("soc/core/intc.h"), threads are POSIX threads, channels, pulses and timers
// live in this process.
//
// Names that glibc has with other meanings are redirected to host functions by
// macros defined below, after the libc headers that declare the originals have
// been included here:
//   struct sigevent            -> struct hmi_sigevent (object-like macro
//                                 "sigevent"; glibc's struct is not used)
//   timer_create/settime/gettime/delete       -> hmi_timer_*
//   pthread_create, pthread_attr_init/destroy, pthread_attr_set/get
//   inheritsched/schedpolicy/schedparam,
//   pthread_getschedparam/setschedparam, sched_getparam -> hmi_*
// The function-like macros only replace calls; declarations in headers
// included later are not touched. A source that includes <mqueue.h> or
// <aio.h> after this header sees the renamed sigevent: include them first.
//
// Scheduling. Priorities are the target's (1..255, 10 = the default of the
// first thread; policies SCHED_FIFO, SCHED_RR, SCHED_OTHER as in <sched.h>).
// Every thread keeps its requested policy and priority; getprio, SchedGet,
// sched_getparam and pthread_getschedparam / pthread_attr_get* report those.
// A real-time request is also made to Linux (priority clamped to Linux's
// range); where Linux refuses it (no privilege) the thread runs with default
// scheduling and nothing else changes. pthread_create with explicit FIFO / RR
// scheduling retries without the real-time policy. A thread not created
// through this header reports SCHED_RR at 10 until it sets its own. Setting
// HMI_NO_REALTIME=1 in the environment stops all real-time requests to Linux.
// pthread_attr_setschedparam accepts the target's priorities whatever the
// attribute's policy (glibc checks them against the policy in force).
#ifndef HMI_PLATFORM_KERNEL_KERNEL_H
#define HMI_PLATFORM_KERNEL_KERNEL_H

#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- I/O privilege ------------------------------------------------------ */

#define _NTO_TCTL_IO 1
/* _NTO_TCTL_IO: grants the calling thread I/O privilege; returns 0.
   Other commands: -1, errno EINVAL. */
int ThreadCtl(int cmd, void* data);

/* ---- Device registers --------------------------------------------------- */

#define MAP_DEVICE_FAILED ((uintptr_t)-1)
/* Maps len bytes of device registers at physical address io. The handle is
   the physical address itself; MAP_DEVICE_FAILED (errno ENXIO) when no single
   device model owns the whole range. Never dereference the handle: use the
   accessors below at handle + register offset. */
uintptr_t mmap_device_io(size_t len, uint64_t io);
int munmap_device_io(uintptr_t io, size_t len); /* 0 */

/* Each access reaches the device model at once; an address no device owns
   records a fault on the register bus and reads 0. */
uint8_t in8(uintptr_t port);
uint16_t in16(uintptr_t port);
uint32_t in32(uintptr_t port);
void out8(uintptr_t port, uint8_t value);
void out16(uintptr_t port, uint16_t value);
void out32(uintptr_t port, uint32_t value);

/* ---- Events ------------------------------------------------------------- */

#define sigevent hmi_sigevent
struct hmi_sigevent {
    int sigev_notify;       /* SIGEV_INTR or SIGEV_PULSE (others: no effect) */
    int sigev_signo;
    int sigev_coid;         /* SIGEV_PULSE: connection the pulse goes to */
    int sigev_priority;     /* SIGEV_PULSE: pulse priority */
    int sigev_code;         /* SIGEV_PULSE: pulse code */
    union sigval sigev_value; /* SIGEV_PULSE: pulse value */
};

#define SIGEV_PULSE 0x40
#define SIGEV_INTR 0x41
#define SIGEV_PULSE_PRIO_INHERIT (-1)

#define SIGEV_INTR_INIT(e) ((void)((e)->sigev_notify = SIGEV_INTR))
#define SIGEV_PULSE_INIT(e, coid, prio, code, value)                   \
    ((void)((e)->sigev_notify = SIGEV_PULSE, (e)->sigev_signo = 0,     \
            (e)->sigev_coid = (coid), (e)->sigev_priority = (prio),    \
            (e)->sigev_code = (code), (e)->sigev_value.sival_int = (int)(value)))

/* ---- Interrupts --------------------------------------------------------- */

/* Attach flags: all accepted. Handlers of a line always run in attach order;
   every attachment tracks the masks it has made (InterruptDetach drops them). */
#define _NTO_INTR_FLAGS_END 0x01
#define _NTO_INTR_FLAGS_PROCESS 0x04
#define _NTO_INTR_FLAGS_TRK_MSK 0x08

/* Attaches handler to line intr (0..63); returns the attach id (> 0) or -1
   (errno EINVAL for a bad line or a null handler). The handler runs in
   interrupt context with (area, id) and returns null or an event: SIGEV_INTR
   wakes the attaching thread's InterruptWait, SIGEV_PULSE sends the pulse.
   size is not used. */
int InterruptAttach(int intr, const struct sigevent* (*handler)(void* area, int id),
                    const void* area, int size, unsigned flags);
/* Each dispatch of line intr masks it (mask count +1, held by this attach id)
   and delivers a copy of *event (taken at attach time). -1, EINVAL for a bad
   line or a null event. */
int InterruptAttachEvent(int intr, const struct sigevent* event, unsigned flags);
/* Blocks until a SIGEV_INTR event for the calling thread arrives; returns 0.
   flags: not used. timeout: null on the target; on the host, a non-null
   timeout is a relative limit in nanoseconds, after which -1, errno ETIMEDOUT. */
int InterruptWait(int flags, const uint64_t* timeout);
/* Mask count of the line +1 / -1; returns the new count, -1 (EINVAL) for a bad
   line. With an attach id of this line, unmasking undoes only masks that id
   made and does nothing when it holds none; with any other id (e.g. -1) it
   undoes one mask of the line; the count never goes below 0. */
int InterruptMask(int intr, int id);
int InterruptUnmask(int intr, int id);
int InterruptDetach(int id); /* 0, or -1 (EINVAL) for an unknown id */
/* The CPU interrupt lock (recursive): no handler runs until the matching
   InterruptEnable. Same lock as every driver's masked section. */
void InterruptDisable(void);
void InterruptEnable(void);

/* ---- Channels and pulses ------------------------------------------------ */

#define ND_LOCAL_NODE 0
#define _NTO_SIDE_CHANNEL 0x40000000
#define _PULSE_TYPE 0
#define _PULSE_SUBTYPE 0

struct _msg_info; /* not used: pass null */
struct _pulse {
    uint16_t type;    /* _PULSE_TYPE */
    uint16_t subtype; /* _PULSE_SUBTYPE */
    int8_t code;
    uint8_t zero[3];
    union sigval value;
    int32_t scoid;
};

/* A channel of this process; returns its id (> 0) or -1. flags: not used. */
int ChannelCreate(unsigned flags);
int ChannelDestroy(int chid); /* wakes its receivers with -1, errno EINTR */
/* A connection to channel chid of this process (nd ND_LOCAL_NODE, pid 0 or
   getpid()); index _NTO_SIDE_CHANNEL gives an id at or above it. -1 with
   errno ESRCH for another node, process or an unknown channel. */
int ConnectAttach(uint32_t nd, pid_t pid, int chid, unsigned index, int flags);
int ConnectDetach(int coid);
/* Receives the next pulse of the channel (pulses queue in arrival order, at
   most 4096; later ones are dropped) and copies it (at most bytes bytes) to
   msg; returns 0 (a pulse). Only pulses exist here. -1 with errno ESRCH for an
   unknown channel, EINTR when the channel is destroyed while waiting. */
int MsgReceive(int chid, void* msg, size_t bytes, struct _msg_info* info);

/* ---- Timers ------------------------------------------------------------- */

/* CLOCK_REALTIME or CLOCK_MONOTONIC; the event must be SIGEV_PULSE (a copy is
   kept). Expiry sends the pulse to the event's connection. */
int hmi_timer_create(clockid_t clock_id, struct sigevent* event, timer_t* timerid);
/* it_value 0 disarms; else arms (relative, or absolute on the timer's clock
   with TIMER_ABSTIME); it_interval non-zero makes it periodic. */
int hmi_timer_settime(timer_t timerid, int flags, const struct itimerspec* value,
                      struct itimerspec* old_value);
int hmi_timer_gettime(timer_t timerid, struct itimerspec* value);
int hmi_timer_delete(timer_t timerid);

#define timer_create(c, e, t) hmi_timer_create((c), (e), (t))
#define timer_settime(t, f, v, o) hmi_timer_settime((t), (f), (v), (o))
#define timer_gettime(t, v) hmi_timer_gettime((t), (v))
#define timer_delete(t) hmi_timer_delete((t))

/* ---- Threads and scheduling --------------------------------------------- */

struct _thread_attr; /* not used: pass null for default attributes */
/* pid 0 (this process). Starts func(arg) on a new thread that inherits the
   creator's policy and priority; returns its thread id (> 1; 1 is the
   process's first thread) or -1 with errno. The thread is detached. */
int ThreadCreate(pid_t pid, void* (*func)(void*), void* arg, const struct _thread_attr* attr);
/* Priority of the calling thread (pid 0 or getpid()); -1 (ESRCH) otherwise. */
int getprio(pid_t pid);
/* tid 0 = the calling thread. SchedGet returns the policy and fills
   param->sched_priority; SchedSet returns 0. -1 with errno ESRCH for an
   unknown thread or process, EINVAL for a bad policy or priority (1..255;
   SCHED_OTHER takes any). */
int SchedGet(pid_t pid, int tid, struct sched_param* param);
int SchedSet(pid_t pid, int tid, int policy, const struct sched_param* param);

int hmi_pthread_create(pthread_t* thread, const pthread_attr_t* attr,
                       void* (*start)(void*), void* arg);
int hmi_pthread_attr_init(pthread_attr_t* attr);
int hmi_pthread_attr_destroy(pthread_attr_t* attr);
int hmi_pthread_attr_setinheritsched(pthread_attr_t* attr, int inherit);
int hmi_pthread_attr_getinheritsched(const pthread_attr_t* attr, int* inherit);
int hmi_pthread_attr_setschedpolicy(pthread_attr_t* attr, int policy);
int hmi_pthread_attr_getschedpolicy(const pthread_attr_t* attr, int* policy);
int hmi_pthread_attr_setschedparam(pthread_attr_t* attr, const struct sched_param* param);
int hmi_pthread_attr_getschedparam(const pthread_attr_t* attr, struct sched_param* param);
int hmi_pthread_getschedparam(pthread_t thread, int* policy, struct sched_param* param);
int hmi_pthread_setschedparam(pthread_t thread, int policy, const struct sched_param* param);
int hmi_sched_getparam(pid_t pid, struct sched_param* param);

#define pthread_create(t, a, s, g) hmi_pthread_create((t), (a), (s), (g))
#define pthread_attr_init(a) hmi_pthread_attr_init((a))
#define pthread_attr_destroy(a) hmi_pthread_attr_destroy((a))
#define pthread_attr_setinheritsched(a, i) hmi_pthread_attr_setinheritsched((a), (i))
#define pthread_attr_getinheritsched(a, i) hmi_pthread_attr_getinheritsched((a), (i))
#define pthread_attr_setschedpolicy(a, p) hmi_pthread_attr_setschedpolicy((a), (p))
#define pthread_attr_getschedpolicy(a, p) hmi_pthread_attr_getschedpolicy((a), (p))
#define pthread_attr_setschedparam(a, p) hmi_pthread_attr_setschedparam((a), (p))
#define pthread_attr_getschedparam(a, p) hmi_pthread_attr_getschedparam((a), (p))
#define pthread_getschedparam(t, p, s) hmi_pthread_getschedparam((t), (p), (s))
#define pthread_setschedparam(t, p, s) hmi_pthread_setschedparam((t), (p), (s))
#define sched_getparam(p, s) hmi_sched_getparam((p), (s))

/* ---- Time --------------------------------------------------------------- */

unsigned int delay(unsigned int milliseconds); /* sleeps; returns 0 */
int nanospin_calibrate(int disable);           /* 0 */
int nanospin(const struct timespec* when);     /* busy-waits that long; 0 */
int nanospin_ns(unsigned long nsec);           /* 0 */

/* ---- System page -------------------------------------------------------- */

struct qtime_entry {
    uint64_t cycles_per_sec; /* of the clock behind ClockCycles: 1e9 here */
    uint32_t nsec_inc;       /* nanoseconds per clock tick: 1,000,000 */
    int32_t intr;            /* the clock interrupt's line */
};
extern const struct qtime_entry hmi_syspage_qtime;
#define SYSPAGE_ENTRY(entry) (&hmi_syspage_##entry)

#ifdef __cplusplus
}
#endif

#endif /* HMI_PLATFORM_KERNEL_KERNEL_H */
