// Stub: being implemented.
#include "kernel/kernel.h"
extern "C" {
const struct qtime_entry hmi_syspage_qtime = {1000000000ull, 1000000u, 1};
int ThreadCtl(int, void*) { return 0; }
uintptr_t mmap_device_io(size_t, uint64_t io) { return (uintptr_t)io; }
int munmap_device_io(uintptr_t, size_t) { return 0; }
uint8_t in8(uintptr_t) { return 0; }
uint16_t in16(uintptr_t) { return 0; }
uint32_t in32(uintptr_t) { return 0; }
void out8(uintptr_t, uint8_t) {}
void out16(uintptr_t, uint16_t) {}
void out32(uintptr_t, uint32_t) {}
int InterruptAttach(int, const struct sigevent* (*)(void*, int), const void*, int, unsigned) { return -1; }
int InterruptAttachEvent(int, const struct sigevent*, unsigned) { return -1; }
int InterruptWait(int, const uint64_t*) { return -1; }
int InterruptMask(int, int) { return -1; }
int InterruptUnmask(int, int) { return -1; }
int InterruptDetach(int) { return -1; }
void InterruptDisable(void) {}
void InterruptEnable(void) {}
unsigned int delay(unsigned int) { return 0; }
int nanospin_calibrate(int) { return 0; }
int nanospin(const struct timespec*) { return 0; }
int nanospin_ns(unsigned long) { return 0; }
}
