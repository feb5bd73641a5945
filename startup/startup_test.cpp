// main as a function of this test, with the bus side and the logic side
// replaced by recorders that create their task and queue as the real ones do.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "hmi_startup.h"
#include "osal/osal.h"
#include "soc/core/gpio.h"
#include "startup_deps.h"
#include "kernel/kernel.h"

// With the rename, main.cpp's main becomes an ordinary function that a test can call and whose
// return value it can check.
#define main hmi_main_under_test
#include "main.cpp"
#undef main

namespace {

struct Event {
  std::string what;
  std::chrono::steady_clock::time_point when;
  uint32_t value;
};

std::mutex gEventsLock;
// Filled through add_event by the GPIO listener, the OS observer and the two recorders, so one
// list shows the order across all of them. Access goes through gEventsLock.
std::vector<Event> gEvents;

void add_event(const std::string& what, uint32_t value = 0) {
  std::lock_guard<std::mutex> lock(gEventsLock);
  gEvents.push_back({what, std::chrono::steady_clock::now(), value});
}

// Keeps only these two calls; the mutex, task and queue calls would otherwise turn up in the exact
// name lists the tests compare.
void observe_os(const char* call, uint32_t) {
  const std::string c(call);
  if (c == "os_init" || c == "os_start") add_event(c);
}

// Both tasks share this entry, so it asks for the id of the task it runs in instead of reading a
// global.
void waiting_entry() {
  for (;;) os_event_wait(os_host_current_task());
}

void create_task(const char* name, const char* queue) {
  const uint32_t task = os_task_create(0x7FFF, 12, waiting_entry, 0);
  os_message_queue_create(queue, task, 768, 4);
  os_task_name_set(task, name);
  os_task_start(task);
}

}  // namespace

void sbus_apps_StartTask(void) {
  add_event("sbus_apps_StartTask");
  create_task("SBUS Apps Task", "SBUS Apps Task Q");
}

void HmiLogicStart(void) {
  add_event("HmiLogicStart");
  create_task("HMI Logic Task", "HMI Logic Task Q");
}

namespace {

// Presets with other bits set show that main ORs the line in rather than overwriting: 0x0F0F00A5
// becomes 0x0F0F00B5, and 0x12340001 becomes 0x12340011.
constexpr uint32_t kOtherBitsA = 0x0F0F00A5u;  // bit 4 clear
constexpr uint32_t kOtherBitsB = 0x12340001u;

class StartUp : public ::testing::Test {
 protected:
  // The registers are preset and the list cleared before the listener is added, so the first
  // events recorded are main's own writes.
  void SetUp() override {
    os_host_reset();
    soc::gpio_reset();
    const uintptr_t gpio = mmap_device_io(0x100, 0xFFFE9000u);
    ASSERT_NE(gpio, MAP_DEVICE_FAILED);
    out32(gpio + 0x04, kOtherBitsA);
    out32(gpio + 0x14, kOtherBitsB);
    {
      std::lock_guard<std::mutex> lock(gEventsLock);
      gEvents.clear();
    }
    // Names an event after its register offset, so a write to 0x04 is listed as "gpio+0x04" with
    // the value written.
    listener_ = soc::gpio_on_output_change([](uint32_t offset, uint32_t value) {
      char name[32];
      snprintf(name, sizeof name, "gpio+0x%02x", offset);
      add_event(name, value);
    });
    os_host_set_observer(observe_os);
    ulHmiGlobalMutexID = INVALID_DYNAMIC_ID;
  }
  // Observer and listener come off before the resets, so nothing the resets do is recorded.
  void TearDown() override {
    os_host_set_observer(nullptr);
    soc::gpio_remove_listener(listener_);
    os_host_reset();
    soc::gpio_reset();
    ulHmiGlobalMutexID = INVALID_DYNAMIC_ID;
  }
  std::vector<Event> events() {
    std::lock_guard<std::mutex> lock(gEventsLock);
    return gEvents;
  }
  static std::vector<std::string> names(const std::vector<Event>& list) {
    std::vector<std::string> out;
    for (const Event& e : list) out.push_back(e.what);
    return out;
  }
  int listener_ = 0;
};

TEST_F(StartUp, RunsInItsFixedOrder) {
  os_host_stop();  // os_start comes back once it has run the tasks
  EXPECT_EQ(hmi_main_under_test(), 0);

  const std::vector<Event> list = events();
  ASSERT_EQ(names(list), (std::vector<std::string>{"gpio+0x04", "gpio+0x14", "os_init", "sbus_apps_StartTask",
                                                   "HmiLogicStart", "os_start"}));
  EXPECT_EQ(list[0].value, kOtherBitsA | 0x10u) << "bit 4 set, the other bits kept";
  EXPECT_EQ(list[1].value, kOtherBitsB | 0x10u);
  EXPECT_EQ(soc::gpio_reg(0x04), kOtherBitsA | 0x10u);
  EXPECT_EQ(soc::gpio_reg(0x14), kOtherBitsB | 0x10u);
  // Entry 1 is the second register write and entry 2 is os_init, so the difference spans main's
  // delay(20).
  EXPECT_GE(list[2].when - list[1].when, std::chrono::milliseconds(20)) << "20 ms between the line and os_init";

  EXPECT_NE(ulHmiGlobalMutexID, INVALID_DYNAMIC_ID);
  // One task and one queue from each of the two recorders.
  EXPECT_EQ(os_host_count(OS_HOST_TASK), 2u);
  EXPECT_EQ(os_host_count(OS_HOST_QUEUE), 2u);
  EXPECT_EQ(os_host_started(), 1u);
  EXPECT_NE(os_message_queue_link("HMI Logic Task Q"), INVALID_DYNAMIC_ID);
}

TEST_F(StartUp, WithoutTheProcessMutexNothingMoreStarts) {
  // The failure is armed before main runs and hits its only mutex creation. main then returns -1
  // ahead of both start functions and os_start, which is why the list ends at os_init and no task
  // or queue exists.
  os_host_fail_next(OS_HOST_FAIL_MUTEX_CREATE);
  os_host_stop();
  EXPECT_EQ(hmi_main_under_test(), -1);
  EXPECT_EQ(names(events()), (std::vector<std::string>{"gpio+0x04", "gpio+0x14", "os_init"}));
  EXPECT_EQ(ulHmiGlobalMutexID, INVALID_DYNAMIC_ID);
  EXPECT_EQ(os_host_count(OS_HOST_TASK), 0u);
  EXPECT_EQ(os_host_count(OS_HOST_QUEUE), 0u);
  EXPECT_EQ(os_host_count(OS_HOST_MUTEX), 0u);
  EXPECT_EQ(os_host_started(), 0u);
}

// Follows the mutex through its life: locking fails before creation, deletion fails while it is
// held and keeps the id, and succeeds once it is unlocked. A second delete fails because the id is
// invalid again.
TEST_F(StartUp, ProcessMutexFunctions) {
  EXPECT_EQ(HmiOsInitHook(12, nullptr), 12u);
  EXPECT_EQ(HmiGlobalMutexStub(), 0);
  EXPECT_FALSE(HmiGlobalMutexLock()) << "not created yet";

  ASSERT_TRUE(HmiGlobalMutexCreate());
  const uint32_t id = ulHmiGlobalMutexID;
  EXPECT_NE(id, INVALID_DYNAMIC_ID);
  EXPECT_TRUE(HmiGlobalMutexLock());
  EXPECT_FALSE(HmiGlobalMutexDelete()) << "a held mutex stays";
  EXPECT_EQ(ulHmiGlobalMutexID, id);
  EXPECT_TRUE(HmiGlobalMutexUnlock());
  EXPECT_TRUE(HmiGlobalMutexDelete());
  EXPECT_EQ(ulHmiGlobalMutexID, INVALID_DYNAMIC_ID);
  EXPECT_FALSE(HmiGlobalMutexDelete());

  os_host_fail_next(OS_HOST_FAIL_MUTEX_CREATE);
  EXPECT_FALSE(HmiGlobalMutexCreate());
  EXPECT_EQ(ulHmiGlobalMutexID, INVALID_DYNAMIC_ID);
}

}  // namespace
