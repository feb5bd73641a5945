// The fast clock: preloaded into a process (LD_PRELOAD) with HMI_CLOCK_RATE=R,
// it makes every clock and every timed wait of that process run R times faster
// than real time, so that a day of drive takes a day divided by R. Nothing of
// the product links it; the soak preloads it into hmi.
//
// Every clock the process reads (the monotonic and real-time clocks and their
// variants) is advanced by (R - 1) times the real time since the library was
// loaded, so all of them move R times faster together and keep their
// differences. Every wait is turned back into real time: a relative timeout is
// divided by R, an absolute deadline on a clock becomes "now on that clock plus
// what is left of it, divided by R". The calls covered are those the host
// layer and the process's threads wait in: nanosleep, usleep, clock_nanosleep,
// the condition-variable waits (pthread_cond_timedwait and _clockwait),
// semaphore waits, pthread_timedjoin_np and poll. CPU-time clocks are left
// alone.
//
// pthread_cond_timedwait does not say which clock its deadline is on (the
// condition variable's attribute does). A deadline above 10^9 s is taken as
// the real-time clock (1 January 2001 and later) and one below as the
// monotonic clock (the machine up for less than 31 years).
//
// Without HMI_CLOCK_RATE, or with a rate of 1, every call passes straight on.
// A rate that is not a number from 1 to 1000 is refused on stderr and the
// process runs in real time.

#include <dlfcn.h>
#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cmath>

namespace {

constexpr int64_t kNs = 1000000000;

struct Real {
  int (*clock_gettime)(clockid_t, timespec*);
  int (*nanosleep)(const timespec*, timespec*);
  int (*clock_nanosleep)(clockid_t, int, const timespec*, timespec*);
  int (*usleep)(useconds_t);
  int (*cond_timedwait)(pthread_cond_t*, pthread_mutex_t*, const timespec*);
  int (*cond_clockwait)(pthread_cond_t*, pthread_mutex_t*, clockid_t, const timespec*);
  int (*sem_timedwait)(sem_t*, const timespec*);
  int (*sem_clockwait)(sem_t*, clockid_t, const timespec*);
  int (*timedjoin)(pthread_t, void**, const timespec*);
  int (*poll)(pollfd*, nfds_t, int);
};

Real g_real{};
double g_rate = 1.0;      // 1: everything passes on
int64_t g_start_ns = 0;   // the real monotonic clock when the library loaded

template <typename F>
void bind(F& f, const char* name) {
  f = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void resolve() {
  if (g_real.clock_gettime != nullptr) return;
  bind(g_real.nanosleep, "nanosleep");
  bind(g_real.clock_nanosleep, "clock_nanosleep");
  bind(g_real.usleep, "usleep");
  bind(g_real.cond_timedwait, "pthread_cond_timedwait");
  bind(g_real.cond_clockwait, "pthread_cond_clockwait");
  bind(g_real.sem_timedwait, "sem_timedwait");
  bind(g_real.sem_clockwait, "sem_clockwait");
  bind(g_real.timedjoin, "pthread_timedjoin_np");
  bind(g_real.poll, "poll");
  bind(g_real.clock_gettime, "clock_gettime");
}

int64_t to_ns(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * kNs + t.tv_nsec; }

timespec from_ns(int64_t ns) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(ns / kNs);
  t.tv_nsec = static_cast<long>(ns % kNs);
  if (t.tv_nsec < 0) {
    t.tv_nsec += kNs;
    t.tv_sec -= 1;
  }
  return t;
}

int64_t real_now(clockid_t clock) {
  timespec t{};
  g_real.clock_gettime(clock, &t);
  return to_ns(t);
}

bool scaled(clockid_t clock) {
  switch (clock) {
    case CLOCK_REALTIME:
    case CLOCK_MONOTONIC:
    case CLOCK_MONOTONIC_RAW:
    case CLOCK_REALTIME_COARSE:
    case CLOCK_MONOTONIC_COARSE:
    case CLOCK_BOOTTIME:
      return true;
    default:
      return false;
  }
}

bool fast() { return g_rate != 1.0; }

// What the clock has gained on real time by now.
int64_t gain_ns() {
  const int64_t elapsed = real_now(CLOCK_MONOTONIC) - g_start_ns;
  return static_cast<int64_t>(static_cast<double>(elapsed) * (g_rate - 1.0));
}

int64_t real_span(int64_t fast_ns) {
  if (fast_ns <= 0) return 0;
  return static_cast<int64_t>(std::ceil(static_cast<double>(fast_ns) / g_rate));
}

// The real deadline on the same clock for a deadline on the fast clock.
timespec real_deadline(clockid_t clock, const timespec& deadline) {
  const int64_t now = real_now(clock);
  const int64_t left = to_ns(deadline) - (now + gain_ns());
  return from_ns(now + real_span(left));
}

__attribute__((constructor)) void start() {
  resolve();
  g_start_ns = real_now(CLOCK_MONOTONIC);
  const char* text = getenv("HMI_CLOCK_RATE");
  if (text == nullptr || *text == '\0') return;
  char* end = nullptr;
  const double rate = strtod(text, &end);
  if (end == text || *end != '\0' || !(rate >= 1.0 && rate <= 1000.0)) {
    fprintf(stderr, "fast clock: HMI_CLOCK_RATE \"%s\" is not a number from 1 to 1000; the clocks run in real time\n",
            text);
    return;
  }
  g_rate = rate;
}

}  // namespace

extern "C" {

int clock_gettime(clockid_t clock, timespec* t) {
  resolve();
  const int r = g_real.clock_gettime(clock, t);
  if (r == 0 && fast() && scaled(clock)) *t = from_ns(to_ns(*t) + gain_ns());
  return r;
}

int nanosleep(const timespec* req, timespec* rem) {
  resolve();
  if (!fast() || req == nullptr || req->tv_nsec < 0 || req->tv_nsec >= kNs) return g_real.nanosleep(req, rem);
  const timespec span = from_ns(real_span(to_ns(*req)));
  timespec left{};
  const int r = g_real.nanosleep(&span, &left);
  if (r != 0 && rem != nullptr) *rem = from_ns(static_cast<int64_t>(static_cast<double>(to_ns(left)) * g_rate));
  return r;
}

int usleep(useconds_t us) {
  resolve();
  if (!fast()) return g_real.usleep(us);
  return g_real.usleep(static_cast<useconds_t>(real_span(static_cast<int64_t>(us) * 1000) / 1000));
}

int clock_nanosleep(clockid_t clock, int flags, const timespec* req, timespec* rem) {
  resolve();
  if (!fast() || !scaled(clock) || req == nullptr || req->tv_nsec < 0 || req->tv_nsec >= kNs) {
    return g_real.clock_nanosleep(clock, flags, req, rem);
  }
  if ((flags & TIMER_ABSTIME) != 0) {
    const timespec until = real_deadline(clock, *req);
    return g_real.clock_nanosleep(clock, flags, &until, rem);
  }
  const timespec span = from_ns(real_span(to_ns(*req)));
  timespec left{};
  const int r = g_real.clock_nanosleep(clock, flags, &span, &left);
  if (r != 0 && rem != nullptr) *rem = from_ns(static_cast<int64_t>(static_cast<double>(to_ns(left)) * g_rate));
  return r;
}

int pthread_cond_timedwait(pthread_cond_t* cond, pthread_mutex_t* mutex, const timespec* deadline) {
  resolve();
  if (!fast()) return g_real.cond_timedwait(cond, mutex, deadline);
  const clockid_t clock = deadline->tv_sec >= 1000000000 ? CLOCK_REALTIME : CLOCK_MONOTONIC;
  const timespec until = real_deadline(clock, *deadline);
  return g_real.cond_timedwait(cond, mutex, &until);
}

int pthread_cond_clockwait(pthread_cond_t* cond, pthread_mutex_t* mutex, clockid_t clock, const timespec* deadline) {
  resolve();
  if (!fast() || !scaled(clock)) return g_real.cond_clockwait(cond, mutex, clock, deadline);
  const timespec until = real_deadline(clock, *deadline);
  return g_real.cond_clockwait(cond, mutex, clock, &until);
}

int sem_timedwait(sem_t* sem, const timespec* deadline) {
  resolve();
  if (!fast()) return g_real.sem_timedwait(sem, deadline);
  const timespec until = real_deadline(CLOCK_REALTIME, *deadline);
  return g_real.sem_timedwait(sem, &until);
}

int sem_clockwait(sem_t* sem, clockid_t clock, const timespec* deadline) {
  resolve();
  if (!fast() || !scaled(clock)) return g_real.sem_clockwait(sem, clock, deadline);
  const timespec until = real_deadline(clock, *deadline);
  return g_real.sem_clockwait(sem, clock, &until);
}

int pthread_timedjoin_np(pthread_t thread, void** result, const timespec* deadline) {
  resolve();
  if (!fast() || deadline == nullptr) return g_real.timedjoin(thread, result, deadline);
  const timespec until = real_deadline(CLOCK_REALTIME, *deadline);
  return g_real.timedjoin(thread, result, &until);
}

int poll(pollfd* fds, nfds_t n, int timeout_ms) {
  resolve();
  if (!fast() || timeout_ms <= 0) return g_real.poll(fds, n, timeout_ms);
  const int64_t real_ms = (real_span(static_cast<int64_t>(timeout_ms) * 1000000) + 999999) / 1000000;
  return g_real.poll(fds, n, static_cast<int>(real_ms));
}

}  // extern "C"
