/*
 * Each start function records its name, then hands its own pair of file-level ids to start_task,
 * which fills them in and starts the task. The task entries take no arguments, so they read the
 * same ids back and then loop over events and queue.
 */
#include "startup_standins.h"

#include <stdio.h>

#include <mutex>

#include "osal/osal.h"
#include "startup_deps.h"

namespace {

std::mutex gCallsLock;
std::vector<std::string>& calls() {
  // Allocated once and never freed, so the list stays valid during static destruction.
  static std::vector<std::string>* list = new std::vector<std::string>;
  return *list;
}

void record(const char* name) {
  {
    std::lock_guard<std::mutex> lock(gCallsLock);
    calls().push_back(name);
  }
  printf("%s: stand-in (not built yet)\n", name);
  fflush(stdout);
}

uint32_t gBusTask = INVALID_DYNAMIC_ID;
uint32_t gBusQueue = INVALID_DYNAMIC_ID;
uint32_t gLogicTask = INVALID_DYNAMIC_ID;
uint32_t gLogicQueue = INVALID_DYNAMIC_ID;

// Takes every event and drops every message.
void wait_forever(uint32_t task, uint32_t queue) {
  unsigned char buffer[OS_QUEUE_MESSAGE_MAX];
  for (;;) {
    if (os_event_wait(task) & 1u)
      while (os_message_queue_get(queue, buffer) == 1) {
      }
  }
}

void bus_task_entry(void) { wait_forever(gBusTask, gBusQueue); }
void logic_task_entry(void) { wait_forever(gLogicTask, gLogicQueue); }

// The references are the globals that the entry reads, so the task starts only after both are
// stored. If the queue cannot be created, the task exists but is not started.
void start_task(uint32_t& task, uint32_t& queue, os_task_entry_t entry, const char* name, const char* queue_name) {
  task = os_task_create(0x7FFF, 12, entry, 0);
  if (task == INVALID_DYNAMIC_ID) return;
  queue = os_message_queue_create(queue_name, task, 768, 4);
  os_task_name_set(task, name);
  if (queue != INVALID_DYNAMIC_ID) os_task_start(task);
}

}  // namespace

std::vector<std::string> StartupStandinCalls() {
  std::lock_guard<std::mutex> lock(gCallsLock);
  return calls();
}

void sbus_apps_StartTask(void) {
  record("sbus_apps_StartTask");
  start_task(gBusTask, gBusQueue, bus_task_entry, "SBUS Apps Task", "SBUS Apps Task Q");
}

void HmiLogicStart(void) {
  record("HmiLogicStart");
  start_task(gLogicTask, gLogicQueue, logic_task_entry, "HMI Logic Task", "HMI Logic Task Q");
}
