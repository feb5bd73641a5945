// Fixtures for the word driver and link layer against the vehicle micro.
//
// StepLink: the SoC in step mode (no clock tick and no interrupt unless the
// test makes one), the supervision thread's ticks muted (ec_event held at 1),
// the vehicle micro in step mode; the link is initialised, opened, and its
// link-open transfer run to the end. Tests move the wires with run_until,
// clock and supervise.
//
// FreeLink: the SoC and the vehicle micro free-running in real time, and the
// stand-in apps task re-opening the link after every error report.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "apps_stand_in.h"
#include "kernel/kernel.h"
#include "sbus_apps.h"
#include "sbus_drvr.h"
#include "sbus_mm.h"
#include "soc/core/intc.h"
#include "soc/core/regbus.h"
#include "soc/sbus/sbus_wires.h"
#include "test_tables.h"
#include "vehicle/vehicle_micro.h"

using Words = std::vector<std::uint16_t>;

inline constexpr int kWaitMs = 20000;
// A wait with no limit on the host's clock: it ends when what it waits for has
// happened, however slowly the host runs the display's threads.
inline constexpr int kNoLimit = -1;

// Runs fn with the SBUS mutex held, as every thread-side entry of the link runs.
template <class Fn>
auto locked(Fn fn) {
    struct Unlock {
        ~Unlock() { sbus_apps_unlock(); }
    };
    sbus_apps_lock();
    Unlock u;
    return fn();
}

// Reads state that the interrupt handlers change (CPU lock) or the link
// threads change (SBUS mutex).
template <class T>
T irq_read(const T& v) {
    soc::CpuIrqGuard g;
    return v;
}
template <class T>
T link_read(const T& v) {
    return locked([&] { return v; });
}

inline bool poll_until(const std::function<bool()>& done, int timeout_ms = kWaitMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (timeout_ms >= 0 && std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

class StepLink : public ::testing::Test {
protected:
    vehicle::Micro& vm = vehicle::Micro::instance();

    void SetUp() override {
        soc::set_step_mode(true);
        vm.reset();
        locked([] { mm_close(); });  // a link left open by an earlier test in this process
        soc::sbus::reset();
        while (soc::dispatch_pending()) {
        }
        soc::clear_faults();
        tables::reset();
        standin::reset();
        standin::set_auto_recover(false);
        locked([] {
            ec_event = 1;  // no supervision tick unless the test makes one
            fec_event = 0;
            mm_init();
            mm_open();
        });
        ASSERT_TRUE(standin::wait_line("sb drvr rtr Int Attach OK\n", kNoLimit));
        ASSERT_TRUE(standin::wait_line("sb drvr tip Int Attach OK\n", kNoLimit));
        ASSERT_TRUE(standin::wait_line("sbus mm rts Int Attach OK\n", kNoLimit));
        // The timer thread has attached once a clock tick counts the armed timeout down.
        const std::uint32_t armed = irq_read(drvr_timeout_ticks);
        ASSERT_NE(armed, 0u);
        ASSERT_TRUE(poll_until([&] {
            soc::clock_step();
            while (soc::dispatch_pending()) {
            }
            return irq_read(drvr_timeout_ticks) < armed;
        }, kNoLimit));
        ASSERT_TRUE(run_until([&] { return vm.transfers().size() == 1 && link_quiet(); }, kNoLimit)) << state();
    }

    void TearDown() override {
        locked([] { mm_close(); });
        vm.reset();
        EXPECT_TRUE(soc::faults().empty()) << soc::faults().front();
    }

    // Moves the wires until done() holds: vehicle steps and every interrupt
    // they raise, while the display's threads do their part (kNoLimit: for as
    // long as that takes).
    bool run_until(const std::function<bool()>& done, int timeout_ms = kWaitMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            bool moved = vm.step() != vehicle::Step::None;
            while (soc::dispatch_pending()) moved = true;
            if (done()) return true;
            if (timeout_ms >= 0 && std::chrono::steady_clock::now() > end) return false;
            if (!moved) std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }

    // The state of both ends, for failure messages.
    std::string state() {
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "transfers %zu, drvr_state %u, xfer %u, timeout %u, pending %u, mm_busy %u, mm_report %u, "
                      "TIP %d (far %d), irq7 %d, irq12 %d, rtr %d, spi loaded %d, rtr_enabled %u, eic %X/%X/%X",
                      vm.transfers().size(), irq_read(drvr_state), irq_read(drvr_xfer_state),
                      irq_read(drvr_timeout_ticks), irq_read(drvr_phase_pending), link_read(mm_busy),
                      irq_read(mm_report_pending), soc::sbus::tip_level(), soc::sbus::far_holds_tip(),
                      soc::irq_pending(soc::sbus::kTipIrq), soc::irq_pending(soc::sbus::kRtrIrq), soc::sbus::rtr(),
                      soc::sbus::spi_loaded(), irq_read(drvr_rtr_enabled), soc::sbus::eic_reg(0), soc::sbus::eic_reg(4),
                      soc::sbus::eic_reg(8));
        return buf;
    }

    // Nothing in flight: the driver idle, the link free, TIP released.
    bool link_quiet() {
        return irq_read(drvr_xfer_state) == DRVR_XFER_IDLE && link_read(mm_busy) == 0 && soc::sbus::tip_level() &&
               !soc::irq_pending(soc::sbus::kTipIrq);
    }

    // ticks clock ticks, each dispatched, with one vehicle step after each.
    void clock(unsigned ticks) {
        for (unsigned i = 0; i < ticks; ++i) {
            soc::clock_step();
            while (soc::dispatch_pending()) {
            }
            vm.step();
            while (soc::dispatch_pending()) {
            }
        }
    }

    // Supervision ticks, as the supervision thread runs them.
    void supervise(unsigned ticks = 1) {
        for (unsigned i = 0; i < ticks; ++i) locked([] { mm_periodic_tick(); });
    }

    // Starts a link-idle transfer (the quiet link's eleventh tick) and leaves
    // it in flight, so frames queued now wait.
    void make_busy() {
        supervise(11);
        ASSERT_EQ(link_read(mm_link_ctrl_in_flight), 1);
        ASSERT_FALSE(soc::sbus::tip_level());
    }

    vehicle::WireFrame last_received() {
        auto rx = vm.received();
        EXPECT_FALSE(rx.empty());
        return rx.empty() ? vehicle::WireFrame{} : rx.back();
    }
};

class FreeLink : public ::testing::Test {
protected:
    vehicle::Micro& vm = vehicle::Micro::instance();

    void SetUp() override {
        soc::set_step_mode(false);
        soc::set_clock_running(true);
        vm.reset();
        locked([] { mm_close(); });
        soc::sbus::reset();
        tables::reset();
        standin::reset();
        standin::set_auto_recover(true);
        vm.start();
        locked([] {
            ec_event = 0;
            fec_event = 0;
            mm_init();
            mm_open();
        });
    }

    void TearDown() override {
        standin::set_auto_recover(false);
        locked([] { mm_close(); });
        vm.reset();
    }
};
