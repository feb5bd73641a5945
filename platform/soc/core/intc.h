// The interrupt controller of the simulated display processor, the CPU
// interrupt lock and the 1 ms clock interrupt.
//
// Lines. There are kIrqLines (64) lines. A device model requests an interrupt
// with raise_irq(line). Requests are edge-latched: a line has one latch; any
// number of raises before the line is dispatched count as one, and the latch
// is cleared just before the line's handlers run, so a raise during or after
// the handlers is dispatched again. A device that wants level behaviour raises
// again at every point where its condition holds and may not have been seen:
// when the condition arises, when its enable is set while the condition holds,
// and when a clear or acknowledge leaves the condition still holding.
// clear_irq withdraws a latched request that has not been dispatched yet (a
// device whose request was cleared by a register write before dispatch).
//
// Dispatch. A latched line is dispatched when it has at least one attachment
// and its kernel mask count is 0 (InterruptMask / InterruptUnmask of
// "kernel/kernel.h"; nothing masks a line at the controller otherwise). The
// SoC's interrupt thread dispatches one line at a time, the lowest-numbered
// dispatchable line first, while holding the CPU interrupt lock: the line's
// attachments run in attach order. An attachment made with InterruptAttach
// runs its handler; a handler that returns a SIGEV_INTR event wakes the
// thread that attached it (its InterruptWait returns; wake-ups that arrive
// before the thread waits collapse into one), a SIGEV_PULSE event sends the
// pulse. An attachment made with InterruptAttachEvent masks the line (its
// mask count +1, undone by the attaching thread's InterruptUnmask) and
// delivers its event the same way.
//
// CPU interrupt lock. cpu_irq_lock / cpu_irq_unlock stand for masking IRQ and
// FIQ: one recursive lock for the whole SoC. Handlers run holding it, and every
// masked section of every driver (and InterruptDisable / InterruptEnable) takes
// it, so sections nest across modules and no handler runs inside any of them.
// A thread unlocks only what it locked itself. Never block on anything that
// needs an interrupt while holding it.
//
// Step mode (tests). set_step_mode(true) stops the interrupt thread from
// dispatching (it returns once a dispatch in progress has ended) and stops the
// clock from raising by itself. dispatch_pending() then dispatches one line on
// the calling thread, exactly as the interrupt thread would; clock_step()
// raises the clock line once.
//
// Clock. kClockIrq is raised every 1 ms of real time (while not in step mode
// and the clock runs); the system page's clock entry names this line and
// 1,000,000 nanoseconds per tick. Ticks missed under load are skipped, not
// raised in a burst.
#pragma once

#include <cstdint>
#include <functional>

namespace soc {

constexpr int kIrqLines = 64;
constexpr int kClockIrq = 1;
constexpr uint32_t kClockNsPerTick = 1000000u;

// Device side.
void raise_irq(int line);           // out-of-range lines record a fault
void clear_irq(int line);
bool irq_pending(int line);         // the latch (tests)

// The CPU interrupt lock (recursive, process-wide).
void cpu_irq_lock();
void cpu_irq_unlock();
bool cpu_irq_locked_by_me();
class CpuIrqGuard {
public:
    CpuIrqGuard() { cpu_irq_lock(); }
    ~CpuIrqGuard() { cpu_irq_unlock(); }
    CpuIrqGuard(const CpuIrqGuard&) = delete;
    CpuIrqGuard& operator=(const CpuIrqGuard&) = delete;
};

// Step mode and deterministic dispatch.
void set_step_mode(bool on);
bool step_mode();
bool dispatch_pending();            // false when no line is dispatchable

// Clock control.
void clock_step();                  // raise kClockIrq once (any mode)
void set_clock_running(bool on);    // default on; off: no automatic ticks
uint64_t clock_ticks();             // ticks raised since start

// Detaches every interrupt attachment (waiting threads stay blocked), clears
// latches and mask counts, leaves step mode, sets the clock running, clears the
// fault log and resets the GPIO block (registers, inputs, listeners). Devices
// attached to the register bus stay attached: their owners detach them.
void reset_for_test();

// Kernel side (used by the kernel layer; drivers use "kernel/kernel.h").
// isr runs in interrupt context (interrupt thread or dispatch_pending, CPU
// lock held). mask_on_dispatch: the controller masks the line for this
// attachment before running isr (InterruptAttachEvent).
using Isr = std::function<void()>;
int intc_attach(int line, Isr isr, bool mask_on_dispatch);   // id > 0, or -1
bool intc_detach(int id);            // also drops the masks it holds
int intc_mask(int line, int id);     // new mask count, -1 for a bad line
int intc_unmask(int line, int id);   // never below 0; -1 for a bad line
int intc_mask_count(int line);

}  // namespace soc
