// The OS abstraction library on POSIX threads. One library lock guards every
// table and every task's event bits; nothing blocks while holding it except the
// waits on its condition variables.
#include "osal/osal.h"

#include <pthread.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Reads the same clock that timer_cond is set to, so values from here can serve directly as its
// wait deadlines.
int64_t monotonic_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The first call fixes the base for the life of the process. os_host_reset leaves it alone, so
// ticks keep counting across resets.
int64_t tick_base_ns() {
  static const int64_t base = monotonic_ns();
  return base;
}

// Shared by the task table, the task's own thread and, after a failed join, the zombie list. The
// condition variable is destroyed only with the last reference, so the type can't be copied.
struct Task {
  uint32_t id = INVALID_DYNAMIC_ID;
  std::string name;
  os_task_entry_t entry = nullptr;
  uint32_t stack_hint = 0;
  uint32_t priority = 0;
  bool marked = false;       // os_task_start before os_start
  bool has_thread = false;   // a thread was created and not yet joined
  bool thread_running = false;
  bool zombie = false;       // its thread outlived a reset
  // Bits gather here by OR and are taken all at once by os_event_wait. Posting a bit twice before
  // a wait shows up once.
  uint32_t events = 0;
  pthread_t thread{};
  pthread_cond_t cond;
  Task() { pthread_cond_init(&cond, nullptr); }
  ~Task() { pthread_cond_destroy(&cond); }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
};

// length counts the bytes in use, header included. os_message_queue_get copies that many and
// zeroes the rest of the caller's buffer.
struct Message {
  uint16_t length;
  uint8_t bytes[OS_QUEUE_MESSAGE_MAX];
};

// The owner is the id of the task that gets event bit 0 on each accepted send.
struct Queue {
  uint32_t id = INVALID_DYNAMIC_ID;
  std::string name;
  uint32_t owner = INVALID_DYNAMIC_ID;
  size_t capacity = OS_QUEUE_MIN_DEPTH;
  std::deque<Message> messages;
};

// The error-checking type makes a second lock by the same thread fail instead of hanging. owner
// and held are atomic because os_mutex_unlock reads them without the library lock.
struct Mutex {
  pthread_mutex_t mutex;
  std::atomic<pthread_t> owner{};
  std::atomic<bool> held{false};
  Mutex() {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ERRORCHECK);
    pthread_mutex_init(&mutex, &attr);
    pthread_mutexattr_destroy(&attr);
  }
  ~Mutex() { pthread_mutex_destroy(&mutex); }
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;
};

struct Timer {
  uint32_t id = INVALID_DYNAMIC_ID;
  uint32_t owner = INVALID_DYNAMIC_ID;
  bool armed = false;
  bool periodic = false;
  uint32_t period_ticks = 0;
  uint32_t mask = 0;
  int64_t deadline_ns = 0;
  // True while an expiry's bits sit in the owner's events uncollected. It tells withdraw whether
  // there is anything to take back.
  bool posted_not_taken = false;
};

enum class Kind { Task, Queue, Mutex, Timer };

struct State {
  std::map<uint32_t, std::shared_ptr<Task>> tasks;
  std::map<uint32_t, std::shared_ptr<Queue>> queues;
  std::map<uint32_t, std::shared_ptr<Mutex>> mutexes;
  std::map<uint32_t, std::shared_ptr<Timer>> timers;
  std::vector<std::shared_ptr<Task>> zombies;  // kept alive: their threads may still run
  uint32_t next_id = 1;
  bool initialised = false;
  bool started = false;
  bool stop_requested = false;
  // os_start compares this with the value it saw on entry, so a reset releases it even though the
  // reset also clears stop_requested.
  unsigned generation = 0;  // counts resets
  bool shutting_down = false;
  unsigned faults[OS_HOST_FAIL_TIMER_CREATE + 1] = {};
  uint64_t refused_full = 0;  // messages refused by a full queue
  pthread_cond_t start_cond;
  pthread_cond_t timer_cond;  // on the monotonic clock
  bool timer_thread_running = false;
  bool timer_thread_stop = false;
  pthread_t timer_thread{};
  State() {
    pthread_cond_init(&start_cond, nullptr);
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    // timer_main passes absolute monotonic times to the timed wait. With the default realtime
    // clock those deadlines would be compared against the wrong time.
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(&timer_cond, &attr);
    pthread_condattr_destroy(&attr);
  }
};

pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
std::atomic<os_host_observer_t> g_observer{nullptr};
// Set only in task_main, so it is null on threads this library did not start. The shared pointer
// held by task_main keeps the target alive.
thread_local Task* t_current_task = nullptr;

// Never destroyed: task threads may still use it while the process exits.
State& st() {
  static State* state = new State;
  return *state;
}

class Guard {
 public:
  Guard() { pthread_mutex_lock(&g_lock); }
  ~Guard() { pthread_mutex_unlock(&g_lock); }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
};

// Callers invoke this without the library lock. The lock is not recursive, so an observer that
// calls back into the library would otherwise deadlock.
void observe(const char* call, uint32_t id) {
  os_host_observer_t observer = g_observer.load();
  if (observer != nullptr) observer(call, id);
}

// Under the lock.
uint32_t new_id() {
  // One counter serves tasks, queues, mutexes and timers, and a reset does not rewind it. Ids kept
  // from before a reset therefore don't match new objects unless the counter wraps.
  State& s = st();
  uint32_t id = s.next_id++;
  if (id == INVALID_DYNAMIC_ID || id == 0) id = s.next_id++;
  return id;
}

// Under the lock: consumes one injected failure.
bool inject(os_host_fault fault) {
  // Each os_host_fail_next adds one, so two calls make two later operations fail. Callers test
  // their arguments first, so a call refused for a bad argument uses up no failure.
  unsigned& n = st().faults[fault];
  if (n == 0) return false;
  --n;
  return true;
}

// Returns a shared reference, so the object outlives its removal from the table while the caller
// still uses it. Callers hold the library lock.
template <class T>
std::shared_ptr<T> find(std::map<uint32_t, std::shared_ptr<T>>& map, uint32_t id) {
  auto it = map.find(id);
  return it == map.end() ? nullptr : it->second;
}

// Under the lock.
void post_events(uint32_t task_id, uint32_t bits) {
  std::shared_ptr<Task> task = find(st().tasks, task_id);
  if (!task || bits == 0) return;
  task->events |= bits;
  pthread_cond_broadcast(&task->cond);
}

// Takes over the heap-allocated reference made by spawn and frees the holder. The local copy keeps
// the Task alive until the thread ends, even after a reset clears the table.
void* task_main(void* arg) {
  auto* holder = static_cast<std::shared_ptr<Task>*>(arg);
  std::shared_ptr<Task> task = std::move(*holder);
  delete holder;
  t_current_task = task.get();
  std::string short_name;
  {
    Guard g;
    // Linux accepts thread names of at most 15 characters plus the terminator; a longer one would
    // be rejected whole.
    short_name = task->name.substr(0, 15);
  }
  if (!short_name.empty()) pthread_setname_np(pthread_self(), short_name.c_str());
  task->entry();
  Guard g;
  // has_thread stays true after the entry returns, so os_host_reset still joins the thread and
  // os_task_start refuses to run the task again.
  task->thread_running = false;
  return nullptr;
}

// Under the lock.
bool spawn(const std::shared_ptr<Task>& task) {
  // The new thread needs its own reference, passed through the heap because pthread_create takes a
  // plain pointer. If creation fails, the holder is still ours to free, and the flags are undone
  // so that the start can be retried.
  auto* holder = new std::shared_ptr<Task>(task);
  task->thread_running = true;
  task->has_thread = true;
  if (pthread_create(&task->thread, nullptr, task_main, holder) != 0) {
    delete holder;
    task->thread_running = false;
    task->has_thread = false;
    return false;
  }
  return true;
}

// Under the lock: takes back an expiry the owner has not taken yet.
void withdraw(Timer& timer) {
  // If the owner has already collected the expiry, the flag is false and its current events are
  // left alone.
  if (!timer.posted_not_taken) return;
  timer.posted_not_taken = false;
  std::shared_ptr<Task> task = find(st().tasks, timer.owner);
  if (task) task->events &= ~timer.mask;
}

// One thread serves all timers. It holds the library lock throughout except while waiting, so the
// table can't change during a scan.
void* timer_main(void*) {
  State& s = st();
  Guard g;
  while (!s.timer_thread_stop) {
    int64_t now = monotonic_ns();
    int64_t next = INT64_MAX;
    for (auto& [id, timer] : s.timers) {
      if (!timer->armed) continue;
      if (timer->deadline_ns <= now) {
        // A timer with an empty mask or no living owner posts nothing, but is still moved on or
        // disarmed below.
        if (timer->mask != 0 && find(s.tasks, timer->owner)) {
          post_events(timer->owner, timer->mask);
          timer->posted_not_taken = true;
        }
        if (timer->periodic) {
          // One tick is 1 ms. The loop skips periods missed by a late wake: with a 10 ms period, a
          // deadline of 100 ms and now at 125 ms, the deadline moves to 130 ms and the owner gets
          // one post, not three.
          const int64_t period = static_cast<int64_t>(timer->period_ticks) * 1000000LL;
          while (timer->deadline_ns <= now) timer->deadline_ns += period;
        } else {
          timer->armed = false;
        }
      }
      if (timer->armed) next = std::min(next, timer->deadline_ns);
    }
    // Nothing is armed, so sleep until timer_start or os_host_reset signals.
    if (next == INT64_MAX) {
      pthread_cond_wait(&s.timer_cond, &g_lock);
    } else {
      // Splits nanoseconds into seconds and remainder: 12345000000 becomes 12 s and 345000000 ns.
      // An early wake is harmless, because the loop scans again and recomputes the next deadline.
      timespec abs{};
      abs.tv_sec = static_cast<time_t>(next / 1000000000LL);
      abs.tv_nsec = static_cast<long>(next % 1000000000LL);
      pthread_cond_timedwait(&s.timer_cond, &g_lock, &abs);
    }
  }
  return nullptr;
}

uint32_t timer_start(uint32_t timer_id, uint32_t ticks, uint32_t mask, bool periodic) {
  State& s = st();
  Guard g;
  std::shared_ptr<Timer> timer = find(s.timers, timer_id);
  if (!timer) return 0;
  // The timer thread is created on first use, and again after a reset. It blocks on the library
  // lock until this function returns, so its first scan already sees this timer armed.
  if (!s.timer_thread_running) {
    // A reset leaves this set; the new thread would end at once without clearing it.
    s.timer_thread_stop = false;
    if (pthread_create(&s.timer_thread, nullptr, timer_main, nullptr) != 0) return 0;
    s.timer_thread_running = true;
  }
  // Must come before the mask is replaced, since it clears the bits of the previous mask.
  withdraw(*timer);
  // A period of 0 would never advance the deadline, and the catch-up loop in timer_main would spin
  // forever under the lock.
  if (ticks == 0) ticks = 1;
  timer->periodic = periodic;
  timer->period_ticks = ticks;
  timer->mask = mask;
  // Widened before multiplying: 5000 ticks are 5000000000 ns, which doesn't fit in 32 bits.
  timer->deadline_ns = monotonic_ns() + static_cast<int64_t>(ticks) * 1000000LL;
  timer->armed = true;
  // The timer thread may be sleeping towards a later deadline, or with none at all, and has to
  // recompute.
  pthread_cond_broadcast(&s.timer_cond);
  return 1;
}

}  // namespace

extern "C" {

uint32_t os_init(const char* process_name, os_init_hook_t hook, uint32_t arg,
                 const uint32_t* config, uint32_t reserved1, uint32_t reserved2) {
  (void)process_name;
  (void)hook;
  (void)arg;
  (void)config;
  (void)reserved1;
  (void)reserved2;
  // Fixes tick zero here, unless something asked for the tick earlier.
  tick_base_ns();
  {
    Guard g;
    st().initialised = true;
  }
  observe("os_init", 0);
  return 1;
}

// Launches the tasks marked by os_task_start, then blocks the caller until os_host_stop or a
// reset. A stop requested beforehand makes it return without waiting.
void os_start(void) {
  State& s = st();
  observe("os_start", 0);
  Guard g;
  if (!s.started) {
    s.started = true;
    for (auto& [id, task] : s.tasks) {
      if (task->marked && !task->has_thread) {
        task->marked = false;
        spawn(task);
      }
    }
  }
  const unsigned generation = s.generation;
  while (!s.stop_requested && generation == s.generation) pthread_cond_wait(&s.start_cond, &g_lock);
}

// Only records the task; its thread is created by os_task_start or os_start. The stack hint and
// priority are stored but not applied to the thread.
uint32_t os_task_create(uint32_t stack_hint, uint32_t priority, os_task_entry_t entry, uint32_t options) {
  (void)options;
  uint32_t id = INVALID_DYNAMIC_ID;
  {
    Guard g;
    if (entry == nullptr || inject(OS_HOST_FAIL_TASK_CREATE)) return INVALID_DYNAMIC_ID;
    auto task = std::make_shared<Task>();
    task->id = id = new_id();
    task->entry = entry;
    task->stack_hint = stack_hint;
    task->priority = priority;
    st().tasks[id] = task;
  }
  observe("os_task_create", id);
  return id;
}

uint32_t os_task_name_set(uint32_t task_id, const char* name) {
  Guard g;
  std::shared_ptr<Task> task = find(st().tasks, task_id);
  if (!task || name == nullptr) return 0;
  task->name = name;
  // A task that has no thread yet gets its name applied by task_main instead.
  if (task->thread_running) pthread_setname_np(task->thread, task->name.substr(0, 15).c_str());
  return 1;
}

uint32_t os_task_start(uint32_t task_id) {
  State& s = st();
  Guard g;
  std::shared_ptr<Task> task = find(s.tasks, task_id);
  // A task can be started once: one that is marked, running or already finished is refused.
  if (!task || task->marked || task->has_thread) return 0;
  if (inject(OS_HOST_FAIL_TASK_START)) return 0;
  if (!s.started) {
    task->marked = true;
    return 1;
  }
  return spawn(task) ? 1 : 0;
}

uint32_t os_message_queue_create(const char* name, uint32_t owner_task, uint32_t depth, uint32_t width) {
  (void)width;
  State& s = st();
  uint32_t id = INVALID_DYNAMIC_ID;
  {
    Guard g;
    if (name == nullptr || !find(s.tasks, owner_task) || inject(OS_HOST_FAIL_QUEUE_CREATE))
      return INVALID_DYNAMIC_ID;
    // Names must be unique, because os_message_queue_link finds a queue by name alone.
    for (auto& [qid, queue] : s.queues)
      if (queue->name == name) return INVALID_DYNAMIC_ID;
    auto queue = std::make_shared<Queue>();
    queue->id = id = new_id();
    queue->name = name;
    queue->owner = owner_task;
    queue->capacity = std::max<size_t>(depth, OS_QUEUE_MIN_DEPTH);
    s.queues[id] = queue;
  }
  observe("os_message_queue_create", id);
  return id;
}

uint32_t os_message_queue_link(const char* name) {
  if (name == nullptr) return INVALID_DYNAMIC_ID;
  Guard g;
  for (auto& [id, queue] : st().queues)
    if (queue->name == name) return id;
  return INVALID_DYNAMIC_ID;
}

// A message starts with two 32-bit words, the second giving the number of words that follow. A
// count of 3 means 4 * (2 + 3) = 20 bytes.
uint32_t os_message_queue_send(uint32_t queue_id, const void* message) {
  if (message == nullptr) return 0;
  uint32_t words = 0;
  memcpy(&words, static_cast<const uint8_t*>(message) + 4, sizeof words);
  // Checked before the multiplication, so length can't exceed the size of Message::bytes.
  if (words > OS_QUEUE_MESSAGE_MAX / 4 - 2) return 0;
  const size_t length = 4 * (2 + static_cast<size_t>(words));
  Guard g;
  std::shared_ptr<Queue> queue = find(st().queues, queue_id);
  // Tested before the injected failure, so refused_full counts only queues that were really full.
  if (queue && queue->messages.size() >= queue->capacity) {
    ++st().refused_full;
    return 0;
  }
  if (!queue || inject(OS_HOST_FAIL_QUEUE_SEND)) return 0;
  Message& m = queue->messages.emplace_back();
  m.length = static_cast<uint16_t>(length);
  memcpy(m.bytes, message, length);
  post_events(queue->owner, 1u);
  return 1;
}

// Never blocks. The buffer must hold OS_QUEUE_MESSAGE_MAX bytes whatever the message's length.
// Several sends may raise a single event, so a reader should call this until it returns 0.
uint32_t os_message_queue_get(uint32_t queue_id, void* buffer) {
  if (buffer == nullptr) return 0;
  Guard g;
  std::shared_ptr<Queue> queue = find(st().queues, queue_id);
  if (!queue || queue->messages.empty()) return 0;
  const Message& m = queue->messages.front();
  memcpy(buffer, m.bytes, m.length);
  memset(static_cast<uint8_t*>(buffer) + m.length, 0, OS_QUEUE_MESSAGE_MAX - m.length);
  queue->messages.pop_front();
  return 1;
}

uint32_t os_event_wait(uint32_t task_id) {
  State& s = st();
  bool leave_thread = false;
  uint32_t bits = 0;
  {
    Guard g;
    for (;;) {
      // Only threads started by this library are ended; any other caller gets 0 when a reset is
      // under way.
      if (t_current_task != nullptr && (t_current_task->zombie || s.shutting_down)) {
        leave_thread = true;
        break;
      }
      // Looked up again on every pass, since a reset may have emptied the table during the wait.
      // The local reference keeps the condition variable alive while sleeping on it.
      std::shared_ptr<Task> task = find(s.tasks, task_id);
      if (!task || s.shutting_down) break;
      if (task->events != 0) {
        bits = task->events;
        task->events = 0;
        // The expiries are now delivered. Clearing the flags stops a later cancel from wiping bits
        // posted after this point.
        for (auto& [id, timer] : s.timers)
          if (timer->owner == task_id) timer->posted_not_taken = false;
        break;
      }
      pthread_cond_wait(&task->cond, &g_lock);
    }
  }
  // A reset ends the task's thread here.
  if (leave_thread) pthread_exit(nullptr);
  return bits;
}

uint32_t os_mutex_create(void) {
  Guard g;
  if (inject(OS_HOST_FAIL_MUTEX_CREATE)) return INVALID_DYNAMIC_ID;
  const uint32_t id = new_id();
  st().mutexes[id] = std::make_shared<Mutex>();
  return id;
}

// Only the lookup is done under the library lock. Waiting for the mutex with it held would
// deadlock, because the owner needs that lock to get through os_mutex_unlock.
uint32_t os_mutex_lock(uint32_t mutex_id) {
  std::shared_ptr<Mutex> mutex;
  {
    Guard g;
    mutex = find(st().mutexes, mutex_id);
  }
  if (!mutex || pthread_mutex_lock(&mutex->mutex) != 0) return 0;
  // Stored before held, so a thread that sees held set does not read the previous owner.
  mutex->owner = pthread_self();
  mutex->held = true;
  return 1;
}

uint32_t os_mutex_unlock(uint32_t mutex_id) {
  std::shared_ptr<Mutex> mutex;
  {
    Guard g;
    mutex = find(st().mutexes, mutex_id);
  }
  // Only the owner unlocks.
  if (!mutex || !mutex->held || !pthread_equal(mutex->owner, pthread_self())) return 0;
  // Cleared before unlocking: afterwards another thread may already own the mutex and have set
  // held, which a late clear would overwrite.
  mutex->held = false;
  if (pthread_mutex_unlock(&mutex->mutex) != 0) {
    mutex->held = true;
    return 0;
  }
  return 1;
}

uint32_t os_mutex_delete(uint32_t mutex_id) {
  Guard g;
  std::shared_ptr<Mutex> mutex = find(st().mutexes, mutex_id);
  if (!mutex) return 0;
  // A mutex that is held stays.
  if (pthread_mutex_trylock(&mutex->mutex) != 0) return 0;
  // Unlocked before the entry is erased, because destroying a locked mutex is undefined. The
  // trylock also fails when the caller itself holds the mutex.
  pthread_mutex_unlock(&mutex->mutex);
  st().mutexes.erase(mutex_id);
  return 1;
}

// The timer starts out disarmed and keeps this owner for life; its expiries go to that task's
// event bits.
uint32_t os_timer_create(uint32_t owner_task) {
  State& s = st();
  Guard g;
  if (!find(s.tasks, owner_task) || inject(OS_HOST_FAIL_TIMER_CREATE)) return INVALID_DYNAMIC_ID;
  auto timer = std::make_shared<Timer>();
  timer->id = new_id();
  timer->owner = owner_task;
  s.timers[timer->id] = timer;
  return timer->id;
}

uint32_t os_timer_start_periodic(uint32_t timer, uint32_t ticks, uint32_t event_mask) {
  observe("os_timer_start_periodic", timer);
  return timer_start(timer, ticks, event_mask, true);
}

uint32_t os_timer_start_one_shot(uint32_t timer, uint32_t ticks, uint32_t event_mask) {
  observe("os_timer_start_one_shot", timer);
  return timer_start(timer, ticks, event_mask, false);
}

// Succeeds for any known timer, armed or not. An expiry the owner has not collected is withdrawn
// too, so it won't be seen after the cancel.
uint32_t os_timer_cancel(uint32_t timer_id) {
  observe("os_timer_cancel", timer_id);
  Guard g;
  std::shared_ptr<Timer> timer = find(st().timers, timer_id);
  if (!timer) return 0;
  timer->armed = false;
  withdraw(*timer);
  return 1;
}

uint32_t os_get_system_tick_frequency(void) { return 1000; }

uint32_t os_timer_get_system_tick(void) {
  // Whole milliseconds since the base: 2500000000 ns gives 2500. The 32-bit result wraps after
  // about 49.7 days.
  return static_cast<uint32_t>((monotonic_ns() - tick_base_ns()) / 1000000LL);
}

// ---------------------------------------------------------------------------

void os_host_stop(void) {
  Guard g;
  // Stays set until a reset, so it also works when called before os_start.
  st().stop_requested = true;
  pthread_cond_broadcast(&st().start_cond);
}

// Flags the shutdown and wakes the waiters under the lock, joins the threads without it, then
// clears the tables under it again. Tasks end when they next reach os_event_wait.
void os_host_reset(void) {
  State& s = st();
  std::vector<std::shared_ptr<Task>> threads;
  bool join_timer = false;
  {
    Guard g;
    s.shutting_down = true;
    for (auto& [id, task] : s.tasks) {
      pthread_cond_broadcast(&task->cond);
      // A task that calls this is left out, since a thread can't join itself.
      if (task->has_thread && !pthread_equal(task->thread, pthread_self())) threads.push_back(task);
    }
    s.timer_thread_stop = true;
    pthread_cond_broadcast(&s.timer_cond);
    join_timer = s.timer_thread_running;
    s.timer_thread_running = false;
  }
  // Joined without the library lock, which the timer thread needs to wake and see the stop flag.
  // The task joins below are outside it for the same reason.
  if (join_timer) pthread_join(s.timer_thread, nullptr);
  for (auto& task : threads) {
    timespec deadline{};
    // pthread_timedjoin_np takes an absolute realtime deadline, unlike the timers here. Each task
    // gets its own 10 seconds.
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += 10;
    if (pthread_timedjoin_np(task->thread, nullptr, &deadline) != 0) {
      fprintf(stderr, "os_host_reset: task \"%s\" did not end; left running\n", task->name.c_str());
      pthread_detach(task->thread);
      Guard g;
      // shutting_down is cleared below, so this flag is what still ends the thread if it reaches
      // os_event_wait later.
      task->zombie = true;
      s.zombies.push_back(task);
    }
  }
  Guard g;
  s.tasks.clear();
  s.queues.clear();
  s.mutexes.clear();
  s.timers.clear();
  s.initialised = false;
  s.started = false;
  s.stop_requested = false;
  s.shutting_down = false;
  // Changed before the broadcast, so a woken os_start sees the new value and returns.
  ++s.generation;
  pthread_cond_broadcast(&s.start_cond);
  for (unsigned& n : s.faults) n = 0;
  s.refused_full = 0;
}

void os_host_fail_next(enum os_host_fault fault) {
  // The value indexes the faults array, so anything outside the enum's range is ignored.
  if (fault < OS_HOST_FAIL_TASK_CREATE || fault > OS_HOST_FAIL_TIMER_CREATE) return;
  Guard g;
  ++st().faults[fault];
}

uint32_t os_host_count(enum os_host_kind kind) {
  State& s = st();
  Guard g;
  switch (kind) {
    case OS_HOST_TASK: return static_cast<uint32_t>(s.tasks.size());
    case OS_HOST_QUEUE: return static_cast<uint32_t>(s.queues.size());
    case OS_HOST_MUTEX: return static_cast<uint32_t>(s.mutexes.size());
    case OS_HOST_TIMER: return static_cast<uint32_t>(s.timers.size());
  }
  return 0;
}

uint32_t os_host_task_find(const char* name) {
  if (name == nullptr) return INVALID_DYNAMIC_ID;
  Guard g;
  // Task names need not be unique; the map is ordered, so the lowest matching id wins.
  for (auto& [id, task] : st().tasks)
    if (task->name == name) return id;
  return INVALID_DYNAMIC_ID;
}

uint32_t os_host_current_task(void) { return t_current_task != nullptr ? t_current_task->id : INVALID_DYNAMIC_ID; }

uint32_t os_host_task_running(uint32_t task_id) {
  Guard g;
  std::shared_ptr<Task> task = find(st().tasks, task_id);
  // Still 0 for a task that is only marked, and 0 again once its entry function has returned.
  return task && task->thread_running ? 1 : 0;
}

uint32_t os_host_pending_events(uint32_t task_id) {
  Guard g;
  std::shared_ptr<Task> task = find(st().tasks, task_id);
  // Looks without taking: the bits stay pending for os_event_wait.
  return task ? task->events : 0;
}

uint32_t os_host_queue_depth(uint32_t queue_id) {
  Guard g;
  std::shared_ptr<Queue> queue = find(st().queues, queue_id);
  return queue ? static_cast<uint32_t>(queue->messages.size()) : 0;
}

uint32_t os_host_queued_total(void) {
  Guard g;
  size_t total = 0;
  for (const auto& [id, queue] : st().queues) total += queue->messages.size();
  return static_cast<uint32_t>(total);
}

uint64_t os_host_queue_refusals(void) {
  Guard g;
  return st().refused_full;
}

uint32_t os_host_started(void) {
  Guard g;
  return st().started ? 1 : 0;
}

// Null turns observation off. A call that has already loaded the old pointer may still run it
// after this returns.
void os_host_set_observer(os_host_observer_t observer) { g_observer.store(observer); }

}  // extern "C"
