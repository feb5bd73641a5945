/*
 * Exercises the register bus, the interrupt controller with its clock, and the GPIO block through
 * the free functions in namespace soc, which share process-wide state. The fixture SocCore
 * therefore resets that state around each test. Interrupt tests run in one of two ways: in step
 * mode the test calls dispatch_pending itself and can check exact order, while in free-running
 * mode an interrupt thread calls the handlers and results are awaited with eventually. Handlers
 * capture the test's local variables by reference, so values shared with the interrupt thread are
 * atomics or sit behind a mutex.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "soc/core/gpio.h"
#include "soc/core/intc.h"
#include "soc/core/regbus.h"

using namespace std::chrono_literals;

namespace {

// Waits up to 10 s for pred; generous, the machine may be loaded.
template <class P>
bool eventually(P pred) {
    // The predicate is tried before the clock is read, so a condition that already holds costs no
    // sleep. It runs on the calling thread while others may change the values, hence the atomics
    // in the callers' lambdas.
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A device that stores words and records every access.
class RecordingDevice : public soc::Device {
public:
    struct Access {
        bool write;
        uint32_t offset;
        uint32_t value;
        unsigned width;
    };
    // Devices are locals of a test body and die before TearDown runs. Detaching here keeps the bus
    // from holding a dangling pointer, and the body of a destructor runs while mu and log still
    // exist.
    ~RecordingDevice() override { soc::detach_device(this); }
    uint32_t read(uint32_t offset, unsigned width) override {
        std::lock_guard<std::mutex> lock(mu);
        log.push_back({false, offset, 0, width});
        // Four different bytes, so a narrowed result shows which part was kept: a two-byte read
        // must give 0xC3D4.
        return 0xA1B2C3D4u;
    }
    void write(uint32_t offset, uint32_t value, unsigned width) override {
        std::lock_guard<std::mutex> lock(mu);
        log.push_back({true, offset, value, width});
    }
    std::mutex mu;
    std::vector<Access> log;
};

class SocCore : public ::testing::Test {
protected:
    // A failed ASSERT leaves the test body early, so the clean-up sits in the fixture and not at
    // the end of the tests.
    void SetUp() override { soc::reset_for_test(); }
    void TearDown() override { soc::reset_for_test(); }
};

TEST_F(SocCore, BusRoutesByAddressAndRefusesOverlaps) {
    RecordingDevice a, b;
    // The ranges touch without overlapping: a owns 0x40000000 to 0x400000FF and b owns 0x40000100
    // to 0x4000010F.
    ASSERT_TRUE(soc::attach_device(0x40000000, 0x100, &a));
    ASSERT_TRUE(soc::attach_device(0x40000100, 0x10, &b));
    EXPECT_FALSE(soc::attach_device(0x400000F0, 0x20, &b)) << "overlap";
    RecordingDevice c;
    // Covers 0x400000FC to 0x40000103, the last four bytes of a and the first four of b.
    EXPECT_FALSE(soc::attach_device(0x400000FC, 0x8, &c)) << "overlap across two devices";
    EXPECT_FALSE(soc::attach_device(0x50000000, 0, &c)) << "empty range";

    EXPECT_EQ(soc::bus_read(0x40000010, 4), 0xA1B2C3D4u);
    EXPECT_EQ(soc::bus_read(0x40000012, 2), 0xC3D4u) << "narrow reads keep the low bits";
    soc::bus_write(0x40000104, 0x1234ABCDu, 4);
    soc::bus_write(0x40000105, 0x1FFu, 1);
    // The devices see offsets from their own base, not bus addresses: 0x40000104 reaches b as
    // offset 4. The log is read without mu because the accesses were made on this same thread.
    ASSERT_EQ(a.log.size(), 2u);
    EXPECT_EQ(a.log[0].offset, 0x10u);
    EXPECT_EQ(a.log[1].width, 2u);
    ASSERT_EQ(b.log.size(), 2u);
    EXPECT_EQ(b.log[0].offset, 4u);
    EXPECT_EQ(b.log[0].value, 0x1234ABCDu);
    EXPECT_EQ(b.log[1].offset, 5u);
    EXPECT_EQ(b.log[1].value, 0xFFu) << "a byte write carries one byte";

    uint64_t base = 0;
    EXPECT_EQ(soc::find_device(0x40000108, 8, &base), &b);
    EXPECT_EQ(base, 0x40000100u);
    // Covers 0x400000F8 to 0x40000107. Both halves are attached with no gap between them, yet no
    // single device owns the range, so the answer is null.
    EXPECT_EQ(soc::find_device(0x400000F8, 0x10, nullptr), nullptr) << "straddles two devices";
    EXPECT_EQ(soc::device_window(0x40000000, 0x100), 0x40000000u);
    // A length of 0x100 exactly fills a. One byte more would reach into b, and that gives 0
    // instead of a window across both.
    EXPECT_EQ(soc::device_window(0x40000000, 0x101), 0u);
    EXPECT_TRUE(soc::faults().empty());

    soc::detach_device(&b);
    EXPECT_EQ(soc::find_device(0x40000100, 4, nullptr), nullptr);
    EXPECT_TRUE(soc::attach_device(0x400000F0, 0x20, &c) == false) << "a still owns 0x400000F0";
}

TEST_F(SocCore, BadAccessesRecordFaultsAndReachNoDevice) {
    RecordingDevice a;
    ASSERT_TRUE(soc::attach_device(0x40000000, 0x100, &a));
    struct Case {
        bool write;
        uint64_t addr;
        unsigned width;
    } cases[] = {
        {false, 0x30000000, 4},  // nobody there
        {true, 0x30000000, 4},
        {false, 0x40000100, 4},  // just past the end
        {false, 0x40000002, 4},  // unaligned
        {true, 0x40000001, 2},
        {false, 0x40000000, 3},  // no such width
    };
    for (const auto& c : cases) {
        // The device would answer with bits of 0xA1B2C3D4, so a result of 0 shows that the bus
        // refused the read itself.
        if (c.write) soc::bus_write(c.addr, 1, c.width);
        else EXPECT_EQ(soc::bus_read(c.addr, c.width), 0u);
    }
    EXPECT_TRUE(a.log.empty());
    // One fault per refused access, reads and writes alike: six cases leave six records.
    EXPECT_EQ(soc::faults().size(), std::size(cases));
    soc::clear_faults();
    EXPECT_TRUE(soc::faults().empty());
}

// After detach_device returns, the owner may destroy the device, so the call must not return while
// a read is still running inside it. The flag done is set after the 50 ms sleep and would still be
// false if detach came back early.
TEST_F(SocCore, DetachWaitsForAccessesInFlight) {
    struct SlowDevice : soc::Device {
        std::atomic<bool> inside{false}, done{false};
        uint32_t read(uint32_t, unsigned) override {
            inside = true;
            std::this_thread::sleep_for(50ms);
            done = true;
            return 0;
        }
        void write(uint32_t, uint32_t, unsigned) override {}
    } dev;
    ASSERT_TRUE(soc::attach_device(0x41000000, 4, &dev));
    std::thread reader([] { soc::bus_read(0x41000000, 4); });
    // Without this wait the detach could come before the read, which would then find no device and
    // never set done.
    ASSERT_TRUE(eventually([&] { return dev.inside.load(); }));
    soc::detach_device(&dev);
    EXPECT_TRUE(dev.done) << "detach returned while the device was still being read";
    reader.join();
}

// Collects handler runs in order. get hands out a copy made under the lock, so the caller can
// compare it while handlers may still be adding.
struct Recorder {
    std::mutex mu;
    std::vector<int> order;
    void add(int v) {
        std::lock_guard<std::mutex> lock(mu);
        order.push_back(v);
    }
    std::vector<int> get() {
        std::lock_guard<std::mutex> lock(mu);
        return order;
    }
};

TEST_F(SocCore, StepModeDispatchesLowestLineFirstInAttachOrder) {
    soc::set_step_mode(true);
    Recorder rec;
    ASSERT_GT(soc::intc_attach(20, [&] { rec.add(201); }, false), 0);
    ASSERT_GT(soc::intc_attach(5, [&] { rec.add(51); }, false), 0);
    ASSERT_GT(soc::intc_attach(20, [&] { rec.add(202); }, false), 0);
    ASSERT_GT(soc::intc_attach(5, [&] {
        EXPECT_TRUE(soc::cpu_irq_locked_by_me()) << "handlers run under the CPU interrupt lock";
        rec.add(52);
    }, false), 0);

    EXPECT_FALSE(soc::dispatch_pending());
    soc::raise_irq(20);
    soc::raise_irq(20);  // latched once
    soc::raise_irq(5);
    soc::raise_irq(9);   // nobody attached: stays latched, not dispatched
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(rec.get().empty()) << "step mode: the interrupt thread stays still";
    EXPECT_TRUE(soc::dispatch_pending());
    EXPECT_EQ(rec.get(), (std::vector<int>{51, 52}));
    EXPECT_TRUE(soc::dispatch_pending());
    EXPECT_FALSE(soc::dispatch_pending());
    EXPECT_EQ(rec.get(), (std::vector<int>{51, 52, 201, 202}));
    EXPECT_TRUE(soc::irq_pending(9));
    soc::clear_irq(9);
    EXPECT_FALSE(soc::irq_pending(9));
}

TEST_F(SocCore, MaskingHoldsALatchedLine) {
    soc::set_step_mode(true);
    int runs = 0;
    const int id = soc::intc_attach(7, [&] { ++runs; }, false);
    const int ev = soc::intc_attach(8, [&] { ++runs; }, true);
    ASSERT_GT(id, 0);
    ASSERT_GT(ev, 0);

    // Masks are counted and both calls return the new count. Two masks need two unmasks, and the
    // raise made in between stays latched until the count is back at 0.
    EXPECT_EQ(soc::intc_mask(7, -1), 1);
    EXPECT_EQ(soc::intc_mask(7, -1), 2);
    soc::raise_irq(7);
    EXPECT_FALSE(soc::dispatch_pending());
    EXPECT_EQ(soc::intc_unmask(7, -1), 1);
    EXPECT_FALSE(soc::dispatch_pending());
    EXPECT_EQ(soc::intc_unmask(7, -1), 0);
    EXPECT_EQ(soc::intc_unmask(7, -1), 0) << "never below 0";
    EXPECT_TRUE(soc::dispatch_pending());
    EXPECT_EQ(runs, 1);

    // A masking attachment masks its line on each dispatch; an unmask by an
    // attachment that holds no mask does nothing, one without an id of the
    // line undoes one mask.
    int plain = 0;
    const int plain8 = soc::intc_attach(8, [&] { ++plain; }, false);
    soc::raise_irq(8);
    EXPECT_TRUE(soc::dispatch_pending());
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(soc::intc_mask_count(8), 1);
    soc::raise_irq(8);
    EXPECT_FALSE(soc::dispatch_pending());
    EXPECT_EQ(soc::intc_unmask(8, plain8), 1);
    EXPECT_EQ(soc::intc_unmask(8, id), 0) << "an id of another line counts as no id";
    EXPECT_TRUE(soc::dispatch_pending());
    EXPECT_EQ(soc::intc_mask_count(8), 1);
    EXPECT_EQ(soc::intc_unmask(8, ev), 0);
    soc::intc_mask(8, ev);
    EXPECT_TRUE(soc::intc_detach(ev)) << "detach drops the masks it holds";
    EXPECT_EQ(soc::intc_mask_count(8), 0);
    EXPECT_FALSE(soc::intc_detach(ev));
    EXPECT_EQ(soc::intc_mask(64, -1), -1);
    EXPECT_EQ(soc::intc_attach(-1, [] {}, false), -1);
    soc::raise_irq(64);
    EXPECT_EQ(soc::faults().size(), 1u);
    soc::clear_faults();
}

TEST_F(SocCore, InterruptThreadDispatchesOutsideEveryMaskedSection) {
    std::atomic<int> runs{0};
    std::atomic<bool> on_other_thread{false};
    const auto me = std::this_thread::get_id();
    ASSERT_GT(soc::intc_attach(30, [&] {
        // Set before the counter, so once the test sees runs reach 1 this flag already has its
        // final value.
        on_other_thread = std::this_thread::get_id() != me;
        ++runs;
    }, false), 0);

    soc::cpu_irq_lock();
    soc::cpu_irq_lock();  // nested
    soc::raise_irq(30);
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(runs, 0);
    soc::cpu_irq_unlock();
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(runs, 0) << "still inside the outer section";
    soc::cpu_irq_unlock();
    ASSERT_TRUE(eventually([&] { return runs == 1; }));
    EXPECT_TRUE(on_other_thread);

    // Another thread's section shuts this one out, and nests the same way.
    std::atomic<bool> other_in{false}, release{false}, got{false};
    // Holds two nested sections until release is set, so u has to block in its guard; got may turn
    // true after both guards of t are gone.
    std::thread t([&] {
        soc::CpuIrqGuard g1;
        soc::CpuIrqGuard g2;
        other_in = true;
        while (!release) std::this_thread::sleep_for(1ms);
    });
    ASSERT_TRUE(eventually([&] { return other_in.load(); }));
    std::thread u([&] {
        soc::CpuIrqGuard g;
        got = true;
    });
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(got);
    release = true;
    t.join();
    u.join();
    EXPECT_TRUE(got);
    EXPECT_FALSE(soc::cpu_irq_locked_by_me());
}

TEST_F(SocCore, EnteringStepModeWaitsForTheInterruptThread) {
    std::atomic<int> inside{0};
    std::atomic<int> runs{0};
    ASSERT_GT(soc::intc_attach(40, [&] {
        inside = 1;
        std::this_thread::sleep_for(30ms);
        inside = 0;
        ++runs;
    }, false), 0);
    soc::raise_irq(40);
    // On a loaded machine the handler may have finished before the first look, so a completed run
    // counts too.
    ASSERT_TRUE(eventually([&] { return inside == 1 || runs > 0; }));
    soc::set_step_mode(true);
    // The handler keeps inside at 1 for 30 ms. Reading 0 here means set_step_mode waited for it to
    // finish.
    EXPECT_EQ(inside, 0);
    soc::raise_irq(40);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(soc::dispatch_pending());
    EXPECT_EQ(runs, 2);

    // From inside a masked section, with the interrupt thread waiting for the
    // lock: no deadlock, and no dispatch once the section ends.
    soc::set_step_mode(false);
    soc::cpu_irq_lock();
    soc::raise_irq(40);
    std::this_thread::sleep_for(20ms);
    soc::set_step_mode(true);
    soc::cpu_irq_unlock();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(soc::dispatch_pending());
    EXPECT_EQ(runs, 3);
}

TEST_F(SocCore, ClockTicksEveryMillisecondAndStepsInStepMode) {
    std::atomic<int> ticks{0};
    ASSERT_GT(soc::intc_attach(soc::kClockIrq, [&] { ++ticks; }, false), 0);
    ASSERT_TRUE(eventually([&] { return ticks >= 5; })) << "free-running clock";

    soc::set_step_mode(true);
    std::this_thread::sleep_for(5ms);
    // Drains a tick that was latched before step mode took hold, otherwise it would be counted as
    // the stepped one below.
    while (soc::dispatch_pending()) {
    }
    const int before = ticks;
    // Counts ticks raised, while the local counter counts handler runs. Raises of a latched line
    // merge, so each is compared with its own earlier value and not with the other.
    const uint64_t raised = soc::clock_ticks();
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(soc::dispatch_pending()) << "no ticks in step mode";
    EXPECT_EQ(soc::clock_ticks(), raised);
    soc::clock_step();
    EXPECT_TRUE(soc::dispatch_pending());
    EXPECT_EQ(ticks, before + 1);
    EXPECT_EQ(soc::clock_ticks(), raised + 1);
}

TEST_F(SocCore, GpioReadModifyWriteAndWiredLines) {
    constexpr uint64_t base = soc::kGpioBase;
    // Start-up's pattern: set bit 4 in two registers, keeping the other bits.
    soc::bus_write(base + 0x04, 0x0000A001u, 4);
    soc::bus_write(base + 0x14, 0x00000100u, 4);
    for (uint32_t off : {0x04u, 0x14u}) soc::bus_write(base + off, soc::bus_read(base + off, 4) | 0x10u, 4);
    EXPECT_EQ(soc::gpio_reg(0x04), 0x0000A011u);
    EXPECT_EQ(soc::gpio_reg(0x14), 0x00000110u);
    // Offset 0x22 is the upper half of the register at 0x20, so 0xBEEF becomes 0xBEEF0000 and the
    // lower half stays 0.
    soc::bus_write(base + 0x22, 0xBEEFu, 2);
    EXPECT_EQ(soc::gpio_reg(0x20), 0xBEEF0000u) << "a half-word write lands in its half";
    EXPECT_EQ(soc::bus_read(base + 0x20, 4), 0xBEEF0000u) << "plain registers read back";

    // Pin 2 (TIP): wired-AND of both ends, pulled up.
    std::vector<std::pair<uint32_t, uint32_t>> writes;
    std::mutex mu;
    // Installed after the writes above, so the log starts with the pin 2 sequence.
    soc::gpio_on_output_change([&](uint32_t off, uint32_t v) {
        std::lock_guard<std::mutex> lock(mu);
        writes.emplace_back(off, v);
    });
    EXPECT_TRUE(soc::gpio_level(2));
    soc::bus_write(base + 0x10, soc::bus_read(base + 0x10, 4) | 0x4u, 4);   // drive
    soc::bus_write(base + 0x00, soc::bus_read(base + 0x00, 4) & ~0x4u, 4);  // low
    EXPECT_TRUE(soc::gpio_driven_low(2));
    EXPECT_FALSE(soc::gpio_level(2));
    EXPECT_EQ(soc::bus_read(base, 4) & 0x4u, 0u);
    // With both ends holding the line low, releasing this end is not enough; the level rises once
    // the far end lets go as well.
    soc::gpio_set_external_input(2, false);  // far end holds it too
    soc::bus_write(base + 0x10, soc::bus_read(base + 0x10, 4) & ~0x4u, 4);  // release
    EXPECT_FALSE(soc::gpio_driven_low(2));
    EXPECT_FALSE(soc::gpio_level(2)) << "the far end still holds the line";
    EXPECT_EQ(soc::bus_read(base, 4) & 0x4u, 0u);
    soc::gpio_set_external_input(2, true);
    EXPECT_TRUE(soc::gpio_level(2));
    EXPECT_EQ(soc::bus_read(base, 4) & 0x4u, 0x4u);
    // A pin driven high reads low when the far end pulls it down.
    soc::bus_write(base + 0x10, 0x8u, 4);
    soc::bus_write(base + 0x00, 0x8u, 4);
    EXPECT_TRUE(soc::gpio_level(3));
    soc::gpio_set_external_input(3, false);
    EXPECT_FALSE(soc::gpio_level(3));
    {
        std::lock_guard<std::mutex> lock(mu);
        // Three register writes for pin 2 and two for pin 3. Bus reads and changes of the external
        // input add no entries.
        ASSERT_EQ(writes.size(), 5u);
        EXPECT_EQ(writes[0], (std::pair<uint32_t, uint32_t>{0x10u, 0x4u}));
        EXPECT_EQ(writes[1], (std::pair<uint32_t, uint32_t>{0x00u, 0x0u}));
        EXPECT_EQ(writes[2], (std::pair<uint32_t, uint32_t>{0x10u, 0x0u}));
    }
    EXPECT_TRUE(soc::faults().empty());

    soc::gpio_reset();
    EXPECT_EQ(soc::gpio_reg(0x04), 0u);
    // Pin 3 was held low from outside, so a high level here shows that the reset also drops
    // external inputs.
    EXPECT_TRUE(soc::gpio_level(3));
}

}  // namespace
