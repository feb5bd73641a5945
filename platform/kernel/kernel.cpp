// Kernel calls: I/O privilege and device registers, interrupts, busy waits and
// delays, the system page.
#include "kernel/kernel.h"

#include <chrono>
#include <memory>

#include "kernel/kernel_internal.h"
#include "soc/core/intc.h"
#include "soc/core/regbus.h"

using hmi_kernel::detail::ThreadState;

namespace {

// Called from the closures that InterruptAttach and InterruptAttachEvent register, so it runs
// during dispatch and must name the thread to wake explicitly. owner is the state of the thread
// that attached. The result of deliver_pulse is ignored: a pulse that cannot be queued is dropped.
void deliver(const struct sigevent& ev, const std::shared_ptr<ThreadState>& owner) {
    if (ev.sigev_notify == SIGEV_INTR) {
        owner->wake_intr();
    } else if (ev.sigev_notify == SIGEV_PULSE) {
        int prio = ev.sigev_priority;
        // Inherit means the attaching thread's requested priority at delivery time, not at attach
        // time. The lock covers only this copy and is released before deliver_pulse takes its own
        // locks.
        if (prio == SIGEV_PULSE_PRIO_INHERIT) {
            std::lock_guard<std::mutex> lock(owner->mu);
            prio = owner->priority;
        }
        hmi_kernel::detail::deliver_pulse(ev.sigev_coid, prio, ev.sigev_code, ev.sigev_value.sival_int);
    }
}

int64_t now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

}  // namespace

extern "C" {

// The extern declaration in kernel.h gives this const object external linkage; without it C++
// would keep the name local to this source and SYSPAGE_ENTRY users would not link.
const struct qtime_entry hmi_syspage_qtime = {1000000000ull, soc::kClockNsPerTick, soc::kClockIrq};

uintptr_t mmap_device_io(size_t len, uint64_t io) {
    // The length is checked before the cast to 32 bits: 0x100000010 would otherwise shrink to 0x10
    // and could match a small device.
    if (len > 0xFFFFFFFFu || !soc::find_device(io, static_cast<uint32_t>(len), nullptr)) {
        errno = ENXIO;
        return MAP_DEVICE_FAILED;
    }
    return static_cast<uintptr_t>(io);
}

int munmap_device_io(uintptr_t io, size_t len) {
    (void)io;
    (void)len;
    return 0;
}

uint8_t in8(uintptr_t port) { return static_cast<uint8_t>(soc::bus_read(port, 1)); }
uint16_t in16(uintptr_t port) { return static_cast<uint16_t>(soc::bus_read(port, 2)); }
uint32_t in32(uintptr_t port) { return soc::bus_read(port, 4); }
void out8(uintptr_t port, uint8_t value) { soc::bus_write(port, value, 1); }
void out16(uintptr_t port, uint16_t value) { soc::bus_write(port, value, 2); }
void out32(uintptr_t port, uint32_t value) { soc::bus_write(port, value, 4); }

int InterruptAttach(int intr, const struct sigevent* (*handler)(void* area, int id), const void* area,
                    int size, unsigned flags) {
    (void)size;
    (void)flags;
    if (!handler || intr < 0 || intr >= soc::kIrqLines) {
        errno = EINVAL;
        return -1;
    }
    auto owner = hmi_kernel::detail::self();
    // The closure needs an id that exists only once intc_attach has returned, so both share a heap
    // cell filled in afterwards. The closure also outlives this call, which rules out a reference
    // to a local.
    auto id = std::make_shared<int>(0);
    void* a = const_cast<void*>(area);
    // No dispatch runs under the CPU lock, so the handler never sees id 0.
    soc::CpuIrqGuard cpu;
    *id = soc::intc_attach(
        intr,
        [handler, a, id, owner] {
            // The event is read through the returned pointer after the handler has finished, so a
            // handler must return storage that outlives its own frame, such as a static or a
            // member of area.
            if (const struct sigevent* ev = handler(a, *id)) deliver(*ev, owner);
        },
        false);
    if (*id < 0) {
        errno = EINVAL;
        return -1;
    }
    return *id;
}

int InterruptAttachEvent(int intr, const struct sigevent* event, unsigned flags) {
    (void)flags;
    if (!event || intr < 0 || intr >= soc::kIrqLines) {
        errno = EINVAL;
        return -1;
    }
    // Taken here, on the attaching thread, because dispatch may run on another one.
    auto owner = hmi_kernel::detail::self();
    const struct sigevent ev = *event;
    const int id = soc::intc_attach(intr, [ev, owner] { deliver(ev, owner); }, true);
    if (id < 0) {
        errno = EINVAL;
        return -1;
    }
    return id;
}

int InterruptWait(int flags, const uint64_t* timeout) {
    (void)flags;
    auto st = hmi_kernel::detail::self();
    std::unique_lock<std::mutex> lock(st->mu);
    if (timeout) {
        // The predicate is tested before sleeping, so an event that arrived before this call ends
        // the wait at once. A limit of 0 just polls.
        if (!st->intr_cv.wait_for(lock, std::chrono::nanoseconds(*timeout), [&] { return st->intr_pending; })) {
            errno = ETIMEDOUT;
            return -1;
        }
    } else {
        st->intr_cv.wait(lock, [&] { return st->intr_pending; });
    }
    st->intr_pending = false;
    return 0;
}

int InterruptMask(int intr, int id) {
    const int n = soc::intc_mask(intr, id);
    if (n < 0) errno = EINVAL;
    return n;
}

int InterruptUnmask(int intr, int id) {
    const int n = soc::intc_unmask(intr, id);
    if (n < 0) errno = EINVAL;
    return n;
}

int InterruptDetach(int id) {
    if (!soc::intc_detach(id)) {
        errno = EINVAL;
        return -1;
    }
    return 0;
}

void InterruptDisable(void) { soc::cpu_irq_lock(); }
void InterruptEnable(void) { soc::cpu_irq_unlock(); }

unsigned int delay(unsigned int milliseconds) {
    // Split because tv_nsec must stay below one second: 2500 ms becomes 2 s and 500,000,000 ns.
    timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // nanosleep writes the unslept time back into ts, so a signal only resumes the remainder.
    while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
    }
    return 0;
}

int nanospin_calibrate(int disable) {
    (void)disable;
    return 0;
}

int nanospin_ns(unsigned long nsec) {
    const int64_t end = now_ns() + static_cast<int64_t>(nsec);
    while (now_ns() < end) {
    }
    return 0;
}

// A bad interval is reported by returning EINVAL itself as well as setting errno, not by -1. A
// valid one is flattened to nanoseconds: {1, 500} spins for 1,000,000,500 ns.
int nanospin(const struct timespec* when) {
    if (!when || when->tv_sec < 0 || when->tv_nsec < 0 || when->tv_nsec >= 1000000000L) {
        errno = EINVAL;
        return EINVAL;
    }
    return nanospin_ns(static_cast<unsigned long>(when->tv_sec) * 1000000000UL +
                       static_cast<unsigned long>(when->tv_nsec));
}

}  // extern "C"
