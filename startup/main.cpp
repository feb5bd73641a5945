// The process entry: the output line of the general-purpose I/O block, the OS
// abstraction, the process-wide mutex, the bus side, the logic side, and the
// hand-over to the OS abstraction's scheduler. The runtime's static objects
// (watchdog, thread-chain mutex, trace logger) are ready before this runs.
#include <stdint.h>
#include <unistd.h>

#include "hmi_startup.h"
#include "osal/osal.h"
#include "startup_deps.h"
#include "kernel/kernel.h"

namespace {

constexpr uint64_t kGpioBase = 0xFFFE9000u;
constexpr size_t kGpioSize = 0x100u;
constexpr uintptr_t kGpioRegA = 0x04;
constexpr uintptr_t kGpioRegB = 0x14;
constexpr uint32_t kGpioLine = 0x10;  // bit 4

const uint32_t kOsConfig[] = {32, 1, 2};

}  // namespace

int main(void) {
  const uintptr_t gpio = mmap_device_io(kGpioSize, kGpioBase);
  if (gpio != MAP_DEVICE_FAILED) {
    out32(gpio + kGpioRegA, in32(gpio + kGpioRegA) | kGpioLine);
    out32(gpio + kGpioRegB, in32(gpio + kGpioRegB) | kGpioLine);
  }
  delay(20);

  os_init("hmi", HmiOsInitHook, 12, kOsConfig, 0, 0);
  if (!HmiGlobalMutexCreate()) return -1;

  sbus_apps_StartTask();
  HmiLogicStart();

  usleep(10);
  os_start();
  return 0;
}
