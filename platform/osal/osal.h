// The OS abstraction library: named tasks with event bits, copying message
// queues, mutexes and tick timers, on POSIX threads.
//
// Every call that makes or finds an object returns its id, or
// INVALID_DYNAMIC_ID (0xFFFF) on any failure; every other call returns 1 on
// success and 0 on failure. Ids are small numbers shared by all kinds of
// objects, so an id of one kind is never mistaken for another.
//
// Tasks: created stopped; os_task_start before os_start only marks the task,
// os_start runs every marked task (in creation order) and then blocks; a task
// started once the library runs starts at once. A task's entry takes no
// argument. Each task has a set of event bits: a message sent to a queue posts
// bit 0 to the queue's owner, a timer posts its mask to its owner, and
// os_event_wait blocks until at least one bit is posted, returns the posted
// bits and clears them.
//
// Queues: FIFO, each message copied in and out. A message is 4 x (2 + word 1)
// bytes, at most OS_QUEUE_MESSAGE_MAX (448). A queue holds as many messages as
// its third creation argument (at least 128); a full queue refuses a message,
// a sender never blocks.
//
// Mutexes: usable from any thread, also threads that are not tasks; a mutex
// is not recursive and only its owner unlocks it.
//
// Timers: owned by a task; one-shot or periodic in ticks of 1 ms (frequency
// 1000), each expiry posts the timer's mask to the owner. Starting a running
// timer re-arms it; cancelling stops it. Both withdraw an expiry the owner has
// not yet taken from os_event_wait.
#ifndef HMI_PLATFORM_OSAL_OSAL_H
#define HMI_PLATFORM_OSAL_OSAL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define INVALID_DYNAMIC_ID 0xFFFFu
#define OS_QUEUE_MESSAGE_MAX 448u
#define OS_QUEUE_MIN_DEPTH 128u

typedef void (*os_task_entry_t)(void);
typedef uint32_t (*os_init_hook_t)(uint32_t arg, void* context);

// Once, first. The name is kept for the host's thread names; the hook, the
// number and the configuration words are accepted as the target passes them.
uint32_t os_init(const char* process_name, os_init_hook_t hook, uint32_t arg,
                 const uint32_t* config, uint32_t reserved1, uint32_t reserved2);
// Runs every started task and blocks; on the host it returns after
// os_host_stop.
void os_start(void);

// stack_hint and priority are kept for queries only: host tasks run with the
// default scheduling.
uint32_t os_task_create(uint32_t stack_hint, uint32_t priority, os_task_entry_t entry, uint32_t options);
uint32_t os_task_name_set(uint32_t task, const char* name);
uint32_t os_task_start(uint32_t task);

uint32_t os_message_queue_create(const char* name, uint32_t owner_task, uint32_t depth, uint32_t width);
uint32_t os_message_queue_link(const char* name);
uint32_t os_message_queue_send(uint32_t queue, const void* message);
// buffer: room for OS_QUEUE_MESSAGE_MAX bytes. 1 when a message was copied out.
uint32_t os_message_queue_get(uint32_t queue, void* buffer);

// Blocks until a bit is posted; 0 at once for an unknown task.
uint32_t os_event_wait(uint32_t task);

uint32_t os_mutex_create(void);
uint32_t os_mutex_lock(uint32_t mutex);
uint32_t os_mutex_unlock(uint32_t mutex);
uint32_t os_mutex_delete(uint32_t mutex);

uint32_t os_timer_create(uint32_t owner_task);
uint32_t os_timer_start_periodic(uint32_t timer, uint32_t ticks, uint32_t event_mask);
uint32_t os_timer_start_one_shot(uint32_t timer, uint32_t ticks, uint32_t event_mask);
uint32_t os_timer_cancel(uint32_t timer);

uint32_t os_get_system_tick_frequency(void);
// Milliseconds since the library was first used.
uint32_t os_timer_get_system_tick(void);

// ---------------------------------------------------------------------------
// Host only: for tests and the simulated platform. Nothing of the system's own
// code calls these.

// Makes os_start return: at once when it is blocked, else as soon as it has
// started its tasks.
void os_host_stop(void);
// Back to the state before os_init: every task thread is ended (a task's
// thread ends inside its next os_event_wait; one that does not get there
// within 10 s is left running and never served again), the timer thread
// stops, every object is deleted, faults and the stop request are cleared.
void os_host_reset(void);

enum os_host_fault {
  OS_HOST_FAIL_TASK_CREATE,
  OS_HOST_FAIL_TASK_START,
  OS_HOST_FAIL_QUEUE_CREATE,
  OS_HOST_FAIL_QUEUE_SEND,
  OS_HOST_FAIL_MUTEX_CREATE,
  OS_HOST_FAIL_TIMER_CREATE,
};
// The next call of that kind fails (each call adds one failure).
void os_host_fail_next(enum os_host_fault fault);

enum os_host_kind { OS_HOST_TASK, OS_HOST_QUEUE, OS_HOST_MUTEX, OS_HOST_TIMER };
// Number of live objects of a kind.
uint32_t os_host_count(enum os_host_kind kind);
// Id of the task of that name, or INVALID_DYNAMIC_ID.
uint32_t os_host_task_find(const char* name);
// The calling thread's task, or INVALID_DYNAMIC_ID for a thread that is no task.
uint32_t os_host_current_task(void);
// 1 while the task's thread runs.
uint32_t os_host_task_running(uint32_t task);
// Bits posted to the task and not yet taken, without taking them.
uint32_t os_host_pending_events(uint32_t task);
// Messages waiting in the queue.
uint32_t os_host_queue_depth(uint32_t queue);
// Messages waiting in all queues together.
uint32_t os_host_queued_total(void);
// Messages refused because their queue was full (not counting injected
// failures), since the start or the last os_host_reset.
uint64_t os_host_queue_refusals(void);
// 1 once os_start has run its tasks.
uint32_t os_host_started(void);

// Called (from the calling thread) at os_init ("os_init", 0), at os_start
// before the tasks run ("os_start", 0), at each created task ("os_task_create",
// id), each created queue ("os_message_queue_create", id) and each call that
// starts or cancels a timer ("os_timer_start_periodic", "os_timer_start_one_shot",
// "os_timer_cancel", with the id passed, valid or not). Null removes it.
typedef void (*os_host_observer_t)(const char* call, uint32_t id);
void os_host_set_observer(os_host_observer_t observer);

#ifdef __cplusplus
}
#endif

#endif
