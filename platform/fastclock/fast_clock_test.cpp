// Runs with the fast clock preloaded: at HMI_CLOCK_RATE=20 (fast_clock_test)
// every clock runs 20 times faster and every wait ends 20 times sooner; with a
// rate that is not a number (fast_clock_refused_rate_test) nothing changes.
// Real time is read with the system call itself, which the library does not
// see. The bounds leave a wide margin (a wait of one fast second must take
// less than half a real second, where 50 ms is expected), so a loaded machine
// does not fail them.

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

int64_t ns(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

int64_t real_ns(clockid_t clock = CLOCK_MONOTONIC) {
  timespec t{};
  syscall(SYS_clock_gettime, clock, &t);
  return ns(t);
}

int64_t seen_ns(clockid_t clock = CLOCK_MONOTONIC) {
  timespec t{};
  clock_gettime(clock, &t);
  return ns(t);
}

timespec after(clockid_t clock, int64_t span_ns) {
  const int64_t t = seen_ns(clock) + span_ns;
  return timespec{static_cast<time_t>(t / 1000000000), static_cast<long>(t % 1000000000)};
}

constexpr int64_t kSecond = 1000000000;

// Runs wait(), which must wait one second of the process's clock; returns the
// real nanoseconds it took and checks that the process's clock saw the second.
template <typename F>
int64_t timed(F wait) {
  const int64_t real0 = real_ns();
  const int64_t seen0 = seen_ns();
  wait();
  EXPECT_GE(seen_ns() - seen0, kSecond - 2000000);
  return real_ns() - real0;
}

TEST(FastClock, ClocksRunTwentyTimesFasterTogether) {
  const int64_t real0 = real_ns();
  const int64_t mono0 = seen_ns(CLOCK_MONOTONIC);
  const int64_t wall0 = seen_ns(CLOCK_REALTIME);
  const int64_t cpu0 = seen_ns(CLOCK_THREAD_CPUTIME_ID);
  while (real_ns() - real0 < 50000000) {
  }
  const int64_t real = real_ns() - real0;
  const int64_t mono = seen_ns(CLOCK_MONOTONIC) - mono0;
  const int64_t wall = seen_ns(CLOCK_REALTIME) - wall0;
  EXPECT_NEAR(static_cast<double>(mono) / real, 20.0, 2.0);
  EXPECT_NEAR(static_cast<double>(wall - mono), 0.0, 20.0 * 5000000);
  const auto chrono_mono = std::chrono::steady_clock::now().time_since_epoch().count();
  EXPECT_NEAR(static_cast<double>(chrono_mono), static_cast<double>(seen_ns()), 20.0 * 5000000);
  // CPU time is the thread's own work and keeps its pace.
  EXPECT_LT(seen_ns(CLOCK_THREAD_CPUTIME_ID) - cpu0, 2 * real);
}

TEST(FastClock, EveryKindOfWaitEndsTwentyTimesSooner) {
  const int64_t half = kSecond / 2;
  EXPECT_LT(timed([] { std::this_thread::sleep_for(std::chrono::seconds(1)); }), half) << "sleep_for";
  EXPECT_LT(timed([] { usleep(1000000); }), half) << "usleep";
  EXPECT_LT(timed([] {
              timespec d{1, 0};
              clock_nanosleep(CLOCK_MONOTONIC, 0, &d, nullptr);
            }),
            half)
      << "clock_nanosleep";
  EXPECT_LT(timed([] {
              const timespec until = after(CLOCK_MONOTONIC, kSecond);
              while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
              }
            }),
            half)
      << "clock_nanosleep until";
  EXPECT_LT(timed([] { poll(nullptr, 0, 1000); }), half) << "poll";

  std::mutex m;
  std::condition_variable cv;
  EXPECT_LT(timed([&] {
              std::unique_lock<std::mutex> lock(m);
              EXPECT_FALSE(cv.wait_for(lock, std::chrono::seconds(1), [] { return false; }));
            }),
            half)
      << "condition_variable::wait_for";

  for (const clockid_t clock : {CLOCK_REALTIME, CLOCK_MONOTONIC}) {
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, clock);
    pthread_cond_t cond;
    pthread_cond_init(&cond, &attr);
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    EXPECT_LT(timed([&] {
                const timespec until = after(clock, kSecond);
                pthread_mutex_lock(&mutex);
                int r = 0;
                while (r == 0) r = pthread_cond_timedwait(&cond, &mutex, &until);
                pthread_mutex_unlock(&mutex);
                EXPECT_EQ(r, ETIMEDOUT);
              }),
              half)
        << "pthread_cond_timedwait on clock " << clock;
    pthread_cond_destroy(&cond);
    pthread_condattr_destroy(&attr);
  }

  sem_t sem;
  sem_init(&sem, 0, 0);
  EXPECT_LT(timed([&] {
              const timespec until = after(CLOCK_REALTIME, kSecond);
              EXPECT_EQ(sem_timedwait(&sem, &until), -1);
            }),
            half)
      << "sem_timedwait";
  sem_destroy(&sem);
}

TEST(FastClock, AWaitThatIsWokenEndsAtOnce) {
  std::mutex m;
  std::condition_variable cv;
  bool ready = false;
  std::thread t([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // 10 ms real
    std::lock_guard<std::mutex> g(m);
    ready = true;
    cv.notify_one();
  });
  std::unique_lock<std::mutex> lock(m);
  const int64_t real0 = real_ns();
  EXPECT_TRUE(cv.wait_for(lock, std::chrono::hours(1), [&] { return ready; }));
  EXPECT_LT(real_ns() - real0, kSecond);
  lock.unlock();
  t.join();
}

TEST(FastClockRefused, ARateThatIsNotANumberLeavesRealTime) {
  const int64_t real0 = real_ns();
  const int64_t seen0 = seen_ns();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const int64_t real = real_ns() - real0;
  EXPECT_GE(real, 95000000);
  EXPECT_NEAR(static_cast<double>(seen_ns() - seen0), static_cast<double>(real), 20000000.0);
}

}  // namespace
