/*
 * Checks the OS library through its public calls, using the host-only helpers to inject failures
 * and to look at counts and pending bits. The library's state is global, so the fixture resets it
 * before and after a test. Because os_start blocks, tests that need running tasks put it on a
 * second thread and wait until the library reports itself started. The queue and timer tests leave
 * their owner task unstarted, so the test thread can take the owner's events itself with no task
 * competing for them.
 */
#include "osal/osal.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Polls about once a millisecond, so a test goes on soon after the condition holds and the long
// limit is spent only on a failure. The condition is tried before the clock is looked at, so it
// runs at least once.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// The size sent is 4 x (2 + words) bytes, so id is the first word that words counts. data fills
// the struct up to 448 bytes, the size of the buffer a get needs.
struct Msg {
  uint32_t type;
  uint32_t words;
  uint32_t id;
  uint8_t data[OS_QUEUE_MESSAGE_MAX - 12];
};

// With the default of one word the message is 4 x 3 = 12 bytes: type, words and id, but no data.
Msg make_msg(uint32_t type, uint32_t id, uint32_t words = 1) {
  Msg m{};
  m.type = type;
  m.words = words;
  m.id = id;
  return m;
}

// Asks for its own id, so one function serves several tasks. The wait is also where os_host_reset
// can end the thread.
void idle_entry() {
  for (;;) os_event_wait(os_host_current_task());
}

class Osal : public ::testing::Test {
 protected:
  void SetUp() override { os_host_reset(); }
  // The order matters: the stop lets os_start return, so the join can finish, and the reset comes
  // last because it clears the stop request. A std::thread destroyed while still joinable would
  // terminate the program.
  void TearDown() override {
    os_host_stop();
    if (starter_.joinable()) starter_.join();
    os_host_reset();
  }
  // Returns once os_start has run the marked tasks; a task started after that runs at once.
  void start_in_background() {
    starter_ = std::thread([] { os_start(); });
    ASSERT_TRUE(wait_until([] { return os_host_started() == 1; }));
  }
  std::thread starter_;
};

TEST_F(Osal, EveryFailureGivesTheInvalidId) {
  EXPECT_EQ(INVALID_DYNAMIC_ID, 0xFFFFu);
  EXPECT_EQ(os_task_create(0x7FFF, 12, nullptr, 0), INVALID_DYNAMIC_ID);
  EXPECT_EQ(os_host_current_task(), INVALID_DYNAMIC_ID) << "the test's thread is no task";
  EXPECT_EQ(os_message_queue_create("q", 12345, 768, 4), INVALID_DYNAMIC_ID);
  EXPECT_EQ(os_timer_create(12345), INVALID_DYNAMIC_ID);
  EXPECT_EQ(os_message_queue_link("nothing of that name"), INVALID_DYNAMIC_ID);
  EXPECT_EQ(os_task_start(INVALID_DYNAMIC_ID), 0u);
  EXPECT_EQ(os_mutex_lock(INVALID_DYNAMIC_ID), 0u);
  EXPECT_EQ(os_timer_start_one_shot(INVALID_DYNAMIC_ID, 5, 2), 0u);

  const uint32_t task = os_task_create(0x7FFF, 12, idle_entry, 0);
  ASSERT_NE(task, INVALID_DYNAMIC_ID);
  // A task id is no mutex, queue or timer.
  EXPECT_EQ(os_mutex_lock(task), 0u);
  EXPECT_EQ(os_timer_cancel(task), 0u);
  // The message itself is valid, so the refusal can only come from the kind of the id.
  Msg m = make_msg(0, 1);
  EXPECT_EQ(os_message_queue_send(task, &m), 0u);

  struct Case {
    os_host_fault fault;
    std::function<uint32_t()> create;
  };
  const std::vector<Case> cases = {
      {OS_HOST_FAIL_TASK_CREATE, [] { return os_task_create(0x7FFF, 12, idle_entry, 0); }},
      {OS_HOST_FAIL_QUEUE_CREATE,
       [task] {
         // Queue names are unique, so each call needs a new one; a repeated name would fail for a
         // reason other than the injected fault.
         static int n = 0;
         return os_message_queue_create(("q" + std::to_string(n++)).c_str(), task, 768, 4);
       }},
      {OS_HOST_FAIL_MUTEX_CREATE, [] { return os_mutex_create(); }},
      {OS_HOST_FAIL_TIMER_CREATE, [task] { return os_timer_create(task); }},
  };
  for (const Case& c : cases) {
    os_host_fail_next(c.fault);
    // The first call uses up the single injected failure; the second shows that nothing of it is
    // left.
    EXPECT_EQ(c.create(), INVALID_DYNAMIC_ID) << c.fault;
    EXPECT_NE(c.create(), INVALID_DYNAMIC_ID) << c.fault;
  }
  // Kept out of the table because a start returns 1 or 0, not an id. The injected failure must
  // leave the task startable, and marking it counts as its one start although os_start has not
  // run.
  os_host_fail_next(OS_HOST_FAIL_TASK_START);
  EXPECT_EQ(os_task_start(task), 0u);
  EXPECT_EQ(os_task_start(task), 1u);
  EXPECT_EQ(os_task_start(task), 0u) << "a task starts once";
}

std::atomic<int> g_first_runs{0};
std::atomic<int> g_second_runs{0};
// Needs no atomic: the test sets it before it creates the thread that calls os_start, and the
// tasks only read it.
uint32_t g_second_task = INVALID_DYNAMIC_ID;

void second_entry() {
  ++g_second_runs;
  for (;;) os_event_wait(g_second_task);
}

void first_entry() {
  ++g_first_runs;
  // Started from a running task: runs at once.
  os_task_start(g_second_task);
  EXPECT_EQ(os_host_current_task(), os_host_task_find("first"));
  for (;;) os_event_wait(os_host_current_task());
}

TEST_F(Osal, TasksRunOnlyAfterStartAndAtOnceWhenStartedLater) {
  g_first_runs = 0;
  g_second_runs = 0;
  const uint32_t first = os_task_create(0x7FFF, 12, first_entry, 0);
  g_second_task = os_task_create(0x7FFF, 12, second_entry, 0);
  ASSERT_EQ(os_task_name_set(first, "first"), 1u);
  ASSERT_EQ(os_task_start(first), 1u);
  // Gives a thread that was started too early time to show up in the counter.
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(g_first_runs, 0);
  EXPECT_EQ(os_host_task_running(first), 0u);

  start_in_background();
  // The test never starts the second task itself, so its count can only come from the start inside
  // first_entry.
  ASSERT_TRUE(wait_until([] { return g_first_runs == 1 && g_second_runs == 1; }));
  EXPECT_EQ(os_host_task_running(first), 1u);
  EXPECT_EQ(os_host_task_find("first"), first);

  // os_start returns once asked to.
  os_host_stop();
  // This join would hang if os_start did not return, so getting past it is the check.
  starter_.join();
}

TEST_F(Osal, ResetEndsTasksWaitingForEvents) {
  const uint32_t task = os_task_create(0x7FFF, 12, idle_entry, 0);
  os_task_name_set(task, "idle");
  os_task_start(task);
  start_in_background();
  ASSERT_TRUE(wait_until([task] { return os_host_task_running(task) == 1; }));
  // os_start has to be left before the reset deletes the objects it works with.
  os_host_stop();
  starter_.join();
  os_host_reset();
  EXPECT_EQ(os_host_count(OS_HOST_TASK), 0u);
  EXPECT_EQ(os_host_started(), 0u);
}

TEST_F(Osal, QueuesCopyInOrderAndPostBitZeroToTheirOwner) {
  const uint32_t owner = os_task_create(0x7FFF, 12, idle_entry, 0);
  const uint32_t q = os_message_queue_create("Some Task Q", owner, 768, 4);
  ASSERT_NE(q, INVALID_DYNAMIC_ID);
  EXPECT_EQ(os_message_queue_link("Some Task Q"), q);
  EXPECT_EQ(os_message_queue_create("Some Task Q", owner, 768, 4), INVALID_DYNAMIC_ID) << "names are unique";

  // The largest message: 433 data bytes, 110 words after the word count.
  Msg big = make_msg(1, 0x4030, 110);
  // 433 data bytes and the 4 of id make 437, rounded up to 110 words; 4 x (2 + 110) = 448, exactly
  // the limit. One word more gives 452 and is refused.
  for (int i = 0; i < 433; ++i) big.data[i] = static_cast<uint8_t>(i);
  // With zero words just type and words are sent, 8 bytes; id lies behind the message.
  Msg small = make_msg(0, 0, 0);
  ASSERT_EQ(os_message_queue_send(q, &big), 1u);
  ASSERT_EQ(os_message_queue_send(q, &small), 1u);
  big.data[0] = 0xEE;  // the queue holds its own copy
  Msg too_big = make_msg(1, 1, 111);
  EXPECT_EQ(os_message_queue_send(q, &too_big), 0u);
  EXPECT_EQ(os_host_queue_depth(q), 2u);
  // Two sends leave one bit: bits do not count messages, so an owner has to empty its queue after
  // one wake.
  EXPECT_EQ(os_host_pending_events(owner), 1u);

  EXPECT_EQ(os_event_wait(owner), 1u);
  EXPECT_EQ(os_host_pending_events(owner), 0u) << "taking the bits clears them";

  std::array<uint8_t, OS_QUEUE_MESSAGE_MAX> buf;
  buf.fill(0xCC);
  ASSERT_EQ(os_message_queue_get(q, buf.data()), 1u);
  Msg got;
  memcpy(&got, buf.data(), sizeof got);
  EXPECT_EQ(got.type, 1u);
  EXPECT_EQ(got.id, 0x4030u);
  EXPECT_EQ(got.data[0], 0u);
  EXPECT_EQ(got.data[432], static_cast<uint8_t>(432));
  buf.fill(0xCC);
  ASSERT_EQ(os_message_queue_get(q, buf.data()), 1u);
  memcpy(&got, buf.data(), sizeof got);
  EXPECT_EQ(got.type, 0u);
  EXPECT_EQ(got.words, 0u);
  EXPECT_EQ(got.id, 0u) << "bytes behind a short message are zero, not left over";
  EXPECT_NE(os_message_queue_get(q, buf.data()), 1u);
}

TEST_F(Osal, AFullQueueRefusesWithoutBlocking) {
  const uint32_t owner = os_task_create(0x7FFF, 12, idle_entry, 0);
  struct Case {
    uint32_t depth_arg;
    uint32_t holds;
  };
  // 768 is used as given, while 4 is raised to the minimum of 128.
  const Case cases[] = {{768, 768}, {4, OS_QUEUE_MIN_DEPTH}};
  int n = 0;
  uint32_t waiting = 0;
  for (const Case& c : cases) {
    const uint32_t q = os_message_queue_create(("Q" + std::to_string(n++)).c_str(), owner, c.depth_arg, 4);
    Msg m = make_msg(1, 0, 110);
    for (uint32_t i = 0; i < c.holds; ++i) {
      m.id = i;
      ASSERT_EQ(os_message_queue_send(q, &m), 1u) << i;
    }
    EXPECT_EQ(os_message_queue_send(q, &m), 0u);
    std::array<uint8_t, OS_QUEUE_MESSAGE_MAX> buf;
    ASSERT_EQ(os_message_queue_get(q, buf.data()), 1u);
    EXPECT_EQ(os_message_queue_send(q, &m), 1u) << "room again after a get";
    // One get and one more send leave the queue full again, so the total ends at 768 + 128 = 896.
    waiting += c.holds;
  }
  // The host's counts: every refusal of a full queue, and what waits in all.
  EXPECT_EQ(os_host_queue_refusals(), 2u);
  EXPECT_EQ(os_host_queued_total(), waiting);
  // An injected failure is no refusal of a full queue.
  const uint32_t spare = os_message_queue_create("Q_spare", owner, 0, 4);
  os_host_fail_next(OS_HOST_FAIL_QUEUE_SEND);
  Msg m = make_msg(1, 0, 110);
  EXPECT_EQ(os_message_queue_send(spare, &m), 0u);
  EXPECT_EQ(os_host_queue_refusals(), 2u);
  os_host_reset();
  EXPECT_EQ(os_host_queue_refusals(), 0u);
  EXPECT_EQ(os_host_queued_total(), 0u);
}

TEST_F(Osal, MutexesWorkFromAnyThreadAndOnlyTheOwnerUnlocks) {
  const uint32_t mx = os_mutex_create();
  ASSERT_NE(mx, INVALID_DYNAMIC_ID);
  ASSERT_EQ(os_mutex_lock(mx), 1u);
  EXPECT_EQ(os_mutex_lock(mx), 0u) << "not recursive";
  // Starts at -1, so a 0 can only be the result of the thread's unlock.
  std::atomic<int> other{-1};
  std::thread t([&] { other = static_cast<int>(os_mutex_unlock(mx)); });
  t.join();
  EXPECT_EQ(other, 0);
  EXPECT_EQ(os_mutex_delete(mx), 0u) << "a held mutex stays";

  std::atomic<bool> locked{false};
  std::thread waiter([&] {
    if (os_mutex_lock(mx) == 1) {
      locked = true;
      os_mutex_unlock(mx);
    }
  });
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(locked);
  EXPECT_EQ(os_mutex_unlock(mx), 1u);
  waiter.join();
  EXPECT_TRUE(locked);
  EXPECT_EQ(os_mutex_delete(mx), 1u);
  EXPECT_EQ(os_mutex_lock(mx), 0u);
  EXPECT_EQ(os_host_count(OS_HOST_MUTEX), 0u);
}

TEST_F(Osal, TimersPostTheirMaskAndCancelWithdrawsAnUntakenExpiry) {
  const uint32_t owner = os_task_create(0x7FFF, 12, idle_entry, 0);
  const uint32_t one = os_timer_create(owner);
  const uint32_t per = os_timer_create(owner);
  ASSERT_NE(one, INVALID_DYNAMIC_ID);

  // One-shot: one expiry.
  ASSERT_EQ(os_timer_start_one_shot(one, 1, 2u << 3), 1u);
  // Polled before the wait, because os_event_wait would block for good if the timer never fired.
  ASSERT_TRUE(wait_until([owner] { return os_host_pending_events(owner) != 0; }));
  EXPECT_EQ(os_event_wait(owner), 2u << 3);
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(os_host_pending_events(owner), 0u);

  // Periodic: expires again after its expiry was taken.
  ASSERT_EQ(os_timer_start_periodic(per, 2, 2u << 1), 1u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(os_event_wait(owner), 2u << 1);

  // Cancelled after it posted, before the owner took it: the expiry is gone.
  ASSERT_TRUE(wait_until([owner] { return os_host_pending_events(owner) != 0; }));
  EXPECT_EQ(os_timer_cancel(per), 1u);
  EXPECT_EQ(os_host_pending_events(owner), 0u);
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(os_host_pending_events(owner), 0u) << "a cancelled timer posts nothing";

  // Started again while running: re-armed, the earlier expiry withdrawn.
  ASSERT_EQ(os_timer_start_one_shot(one, 1, 2u << 5), 1u);
  ASSERT_TRUE(wait_until([owner] { return os_host_pending_events(owner) != 0; }));
  // 600000 ticks are ten minutes, so the new run cannot expire here and the zero below shows the
  // withdrawal.
  ASSERT_EQ(os_timer_start_one_shot(one, 600000, 2u << 5), 1u);
  EXPECT_EQ(os_host_pending_events(owner), 0u);
}

TEST_F(Osal, TickFrequencyAndRunningTickCount) {
  EXPECT_EQ(os_get_system_tick_frequency(), 1000u);
  const uint32_t t0 = os_timer_get_system_tick();
  std::this_thread::sleep_for(25ms);
  // The unsigned difference stays right if the counter wraps. Only a lower bound is checked, since
  // a sleep may last longer.
  EXPECT_GE(os_timer_get_system_tick() - t0, 25u);
}

std::vector<std::string> g_observed;
// The os_start entry is pushed from the starter thread; the test reads the list after
// start_in_background has seen the library started.
void observer(const char* call, uint32_t) { g_observed.push_back(call); }

TEST_F(Osal, ObserverSeesInitStartAndCreations) {
  g_observed.clear();
  os_host_set_observer(observer);
  uint32_t words[] = {32, 1, 2};
  EXPECT_EQ(os_init("hmi", nullptr, 12, words, 0, 0), 1u);
  const uint32_t t = os_task_create(0x7FFF, 12, idle_entry, 0);
  os_message_queue_create("X", t, 768, 4);
  start_in_background();
  os_host_set_observer(nullptr);
  EXPECT_EQ(g_observed,
            (std::vector<std::string>{"os_init", "os_task_create", "os_message_queue_create", "os_start"}));
}

}  // namespace
