/*
 * Exercises the kernel calls against the simulated SoC and real host threads. Most tests run in
 * step mode, where a raised interrupt waits for an explicit dispatch, so handler calls and mask
 * counts can be checked at known points; two of them switch to free running. Since events wake the
 * thread that attached, the waiting side usually lives in a helper thread that publishes its
 * progress through atomics, and the main thread polls those with a generous limit. The scheduling
 * tests mostly forbid real-time requests to Linux, so their results do not depend on privileges.
 */
#include "kernel/kernel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "kernel/kernel_host.h"
#include "soc/core/gpio.h"
#include "soc/core/intc.h"
#include "soc/core/regbus.h"

using namespace std::chrono_literals;

namespace {

constexpr uint64_t kSecond = 1000000000ull;
constexpr uint64_t kWaitLimit = 10 * kSecond;  // generous: the machine may be loaded

// Polls every millisecond for up to 10 s and returns as soon as the condition holds. It reports
// failure by its result only, so callers wrap it in ASSERT_TRUE.
template <class P>
bool eventually(P pred) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Resets the SoC before and after each test so that attachments, masks and faults do not carry
// over, and starts in step mode.
class Kernel : public ::testing::Test {
protected:
    void SetUp() override {
        soc::reset_for_test();
        soc::set_step_mode(true);
    }
    void TearDown() override { soc::reset_for_test(); }
};

// A 16-byte device that logs each access, so a test can check the offset and width that reached
// the bus as well as the value.
class Regs : public soc::Device {
public:
    // The bus holds a plain pointer to this object, so it has to be detached before the memory
    // goes away.
    ~Regs() override { soc::detach_device(this); }
    uint32_t read(uint32_t offset, unsigned width) override {
        std::lock_guard<std::mutex> lock(mu);
        log.push_back({'r', offset, 0, width});
        // Shifts the addressed byte down to bit 0: offset 9 is byte 1 of words[2], so 0x1234
        // yields 0x12. Higher bits are left in; in8 and in16 cut them off.
        return words[offset / 4] >> ((offset % 4) * 8);
    }
    void write(uint32_t offset, uint32_t value, unsigned width) override {
        std::lock_guard<std::mutex> lock(mu);
        log.push_back({'w', offset, value, width});
        // Narrow writes are logged but do not change the stored words.
        if (width == 4) words[offset / 4] = value;
    }
    struct Access {
        char kind;
        uint32_t offset, value;
        unsigned width;
        // Lets the whole log be compared with a vector of expected accesses.
        bool operator==(const Access&) const = default;
    };
    std::mutex mu;
    std::vector<Access> log;
    uint32_t words[4] = {};
};

TEST_F(Kernel, DeviceMappingAndAccessorsReachTheDeviceModel) {
    Regs regs;
    ASSERT_TRUE(soc::attach_device(0xFFF40000u, 0x10, &regs));
    ASSERT_EQ(ThreadCtl(_NTO_TCTL_IO, nullptr), 0);
    EXPECT_TRUE(hmi_kernel::has_io_privilege());

    const uintptr_t spi = mmap_device_io(0x10, 0xFFF40000u);
    ASSERT_NE(spi, MAP_DEVICE_FAILED);
    out32(spi + 0x4, 0x10000F11u);
    out16(spi + 0x8, 0xBEEF);
    out8(spi + 0xC, 0x5A);
    // Set by hand because the 16-bit write above was only logged. The reads below then return a
    // value that differs from 0xBEEF.
    regs.words[2] = 0x00001234u;
    EXPECT_EQ(in32(spi + 0x4), 0x10000F11u);
    EXPECT_EQ(in16(spi + 0x8), 0x1234u);
    EXPECT_EQ(in8(spi + 0x9), 0x12u);
    // Reads are logged with value 0. The order and the widths must match the six accessor calls
    // exactly.
    const std::vector<Regs::Access> want = {
        {'w', 0x4, 0x10000F11u, 4}, {'w', 0x8, 0xBEEF, 2}, {'w', 0xC, 0x5A, 1},
        {'r', 0x4, 0, 4},           {'r', 0x8, 0, 2},      {'r', 0x9, 0, 1},
    };
    EXPECT_EQ(regs.log, want);
    EXPECT_EQ(munmap_device_io(spi, 0x10), 0);

    // The GPIO block is always there; its mapping may be shorter than the block.
    EXPECT_EQ(mmap_device_io(0x2C, 0xFFFE9000u), 0xFFFE9000u);
    EXPECT_EQ(mmap_device_io(0x100, 0xFFFE9000u), 0xFFFE9000u);
    EXPECT_TRUE(soc::faults().empty());

    errno = 0;
    // The range starts inside the device but runs 0x10 bytes past its end.
    EXPECT_EQ(mmap_device_io(0x20, 0xFFF40000u), MAP_DEVICE_FAILED) << "longer than the device";
    EXPECT_EQ(errno, ENXIO);
    EXPECT_EQ(mmap_device_io(0xC, 0xFFFE4000u), MAP_DEVICE_FAILED) << "nobody there";
    out32(0xFFFE4000u, 1);
    // Exactly one fault, from the write: the two refused mappings before it recorded none.
    EXPECT_EQ(soc::faults().size(), 1u);
    soc::clear_faults();
}

// Shared between the dispatching side, which runs the handler, and the test thread, hence the
// atomics. ev lives here so that the pointer the handler returns stays valid.
struct IsrArea {
    std::atomic<int> calls{0};
    std::atomic<int> last_id{-1};
    std::atomic<bool> give_event{false};
    std::atomic<bool> locked{false};
    struct sigevent ev;
};

// Records whether the CPU interrupt lock is held by the thread running the handler, and returns an
// event only on request.
const struct sigevent* test_isr(void* area, int id) {
    auto* a = static_cast<IsrArea*>(area);
    a->locked = soc::cpu_irq_locked_by_me();
    a->last_id = id;
    ++a->calls;
    return a->give_event ? &a->ev : nullptr;
}

TEST_F(Kernel, HandlerEventWakesTheAttachingThread) {
    IsrArea area;
    SIGEV_INTR_INIT(&area.ev);
    std::atomic<int> id{0};
    std::atomic<int> wakes{0};
    std::atomic<bool> stop{false};
    // The attach must happen on the thread that waits, because SIGEV_INTR wakes the attaching
    // thread.
    std::thread owner([&] {
        ThreadCtl(_NTO_TCTL_IO, nullptr);
        id = InterruptAttach(12, test_isr, &area, sizeof area, _NTO_INTR_FLAGS_TRK_MSK);
        const uint64_t limit = 20 * 1000000ull;  // polls for the stop flag
        while (!stop) {
            if (InterruptWait(0, &limit) == 0) {
                ++wakes;
                InterruptUnmask(12, id);  // as a driver thread does; the handler masked nothing
            }
        }
    });
    // id also leaves 0 when the attach fails with -1, so this ends early in that case and the next
    // line reports it.
    ASSERT_TRUE(eventually([&] { return id != 0; }));
    ASSERT_GT(id.load(), 0);

    soc::raise_irq(12);  // handler returns no event: nobody wakes
    EXPECT_TRUE(soc::dispatch_pending());
    EXPECT_EQ(area.calls, 1);
    EXPECT_EQ(area.last_id, id.load());
    EXPECT_TRUE(area.locked);
    // Gives a wrong wake-up time to show before the count is checked.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(wakes, 0);

    area.give_event = true;
    soc::raise_irq(12);
    EXPECT_TRUE(soc::dispatch_pending());
    ASSERT_TRUE(eventually([&] { return wakes == 1; }));
    // The owner unmasks with an id that holds no mask, which must leave the count at 0.
    EXPECT_EQ(soc::intc_mask_count(12), 0);

    // Detached: no more calls.
    EXPECT_EQ(InterruptDetach(id), 0);
    // The id is unknown after the first detach.
    EXPECT_EQ(InterruptDetach(id), -1);
    soc::raise_irq(12);
    EXPECT_FALSE(soc::dispatch_pending());
    // Still the two calls made before the detach.
    EXPECT_EQ(area.calls, 2);

    stop = true;
    owner.join();
}

TEST_F(Kernel, AttachEventMasksTheLineUntilTheThreadUnmasks) {
    std::atomic<int> id{0};
    std::atomic<int> handled{0};
    std::atomic<bool> go_unmask{false};
    std::thread owner([&] {
        struct sigevent ev;
        SIGEV_INTR_INIT(&ev);
        id = InterruptAttachEvent(7, &ev, _NTO_INTR_FLAGS_TRK_MSK);
        const uint64_t limit = kWaitLimit;
        // Two rounds: the first is held back by go_unmask, and the second passes straight through
        // because the flag stays set.
        for (int i = 0; i < 2; ++i) {
            if (InterruptWait(0, &limit) != 0) return;
            ++handled;
            while (!go_unmask) std::this_thread::sleep_for(1ms);
            InterruptUnmask(7, id);
        }
    });
    ASSERT_TRUE(eventually([&] { return id != 0; }));
    ASSERT_GT(id.load(), 0);

    soc::raise_irq(7);
    EXPECT_TRUE(soc::dispatch_pending());
    EXPECT_EQ(soc::intc_mask_count(7), 1);
    ASSERT_TRUE(eventually([&] { return handled == 1; }));
    // Raised while the count is 1, so the request is kept but not dispatched.
    soc::raise_irq(7);
    EXPECT_FALSE(soc::dispatch_pending()) << "masked until the thread is done";
    go_unmask = true;
    ASSERT_TRUE(eventually([&] { return soc::intc_mask_count(7) == 0; }));
    EXPECT_TRUE(soc::dispatch_pending()) << "the held request comes through";
    ASSERT_TRUE(eventually([&] { return handled == 2; }));
    // The second unmask comes after handled reaches 2, so the final count can be read only once
    // the thread has ended.
    owner.join();
    EXPECT_EQ(soc::intc_mask_count(7), 0);

    EXPECT_EQ(InterruptAttachEvent(64, nullptr, 0), -1);
    EXPECT_EQ(InterruptAttach(-1, test_isr, nullptr, 0, 0), -1);
    EXPECT_EQ(InterruptMask(99, -1), -1);
}

TEST_F(Kernel, MaskCountsTrackTheirAttachment) {
    IsrArea area;
    const int id = InterruptAttach(13, test_isr, &area, 0, 8);
    ASSERT_GT(id, 0);
    // The steps build on each other. id masks once (1), -1 masks once more (2), id undoes its own
    // mask (1) and then has nothing left to undo (1), and -1 removes the last one (0).
    struct Step {
        bool mask;
        int id;
        int count_after;
    } steps[] = {
        {false, id, 0},  // never below 0
        {true, id, 1},  {true, -1, 2}, {false, id, 1},
        {false, id, 1},  // id holds no more masks
        {false, -1, 0},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(s.mask ? InterruptMask(13, s.id) : InterruptUnmask(13, s.id), s.count_after);
    }
    // Two masks are outstanding at the detach, so dropping just one would leave a count of 1.
    InterruptMask(13, id);
    InterruptMask(13, id);
    EXPECT_EQ(InterruptDetach(id), 0);
    EXPECT_EQ(soc::intc_mask_count(13), 0) << "detach drops the attachment's masks";
}

TEST_F(Kernel, InterruptDisableShutsOutHandlersAndNests) {
    // Free running, so the interrupt comes by itself as soon as the lock allows it.
    soc::set_step_mode(false);
    IsrArea area;
    ASSERT_GT(InterruptAttach(32, test_isr, &area, 0, 0xD), 0);
    InterruptDisable();
    InterruptDisable();
    soc::raise_irq(32);
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(area.calls, 0);
    // The first of two enables; the lock is still held once, so the handler must stay out during
    // the next sleep.
    InterruptEnable();
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(area.calls, 0);
    InterruptEnable();
    ASSERT_TRUE(eventually([&] { return area.calls == 1; }));
}

TEST_F(Kernel, ClockInterruptFromTheSystemPage) {
    EXPECT_EQ(SYSPAGE_ENTRY(qtime)->intr, soc::kClockIrq);
    EXPECT_EQ(SYSPAGE_ENTRY(qtime)->nsec_inc, 1000000u);
    EXPECT_EQ(1000000u / SYSPAGE_ENTRY(qtime)->nsec_inc, 1u) << "ticks per ms";

    // A timeout thread as the bus driver runs it: a handler counting ticks
    // wakes its thread on the 3rd one.
    static std::atomic<int> countdown{3};
    // Static, like countdown, so that the lambda below can use both without a capture; only a
    // captureless lambda converts to the handler's function pointer type.
    static struct sigevent wake;
    SIGEV_INTR_INIT(&wake);
    auto isr = [](void*, int) -> const struct sigevent* { return --countdown == 0 ? &wake : nullptr; };
    std::atomic<int> id{0};
    std::atomic<int> woke{0};
    std::thread t([&] {
        id = InterruptAttach(SYSPAGE_ENTRY(qtime)->intr, isr, nullptr, 0, 8);
        const uint64_t limit = kWaitLimit;
        if (InterruptWait(0, &limit) == 0) ++woke;
    });
    ASSERT_TRUE(eventually([&] { return id != 0; }));
    // Each step raises one tick: countdown goes 3, 2, 1, 0, and only the last returns the event.
    for (int i = 0; i < 3; ++i) {
        soc::clock_step();
        EXPECT_TRUE(soc::dispatch_pending());
    }
    t.join();
    EXPECT_EQ(woke, 1);
    EXPECT_EQ(InterruptDetach(id), 0);

    // Free-running, it keeps coming.
    countdown = 5;
    std::thread u([&] {
        InterruptAttach(soc::kClockIrq, isr, nullptr, 0, 8);
        const uint64_t limit = kWaitLimit;
        if (InterruptWait(0, &limit) == 0) ++woke;
    });
    // From here the clock ticks without clock_step, and the fifth tick wakes the second thread.
    soc::set_step_mode(false);
    u.join();
    EXPECT_EQ(woke, 2);
}

TEST_F(Kernel, OneShotTimerRearmedFromItsPulses) {
    // The shape of a supervision thread: a private channel, a pulse event at
    // the thread's own priority, a one-shot timer re-armed at every pulse.
    const int chid = ChannelCreate(0);
    ASSERT_GT(chid, 0);
    const int coid = ConnectAttach(ND_LOCAL_NODE, 0, chid, _NTO_SIDE_CHANNEL, 0);
    ASSERT_GE(coid, _NTO_SIDE_CHANNEL);
    struct sigevent ev;
    // The event is copied by timer_create, so ev itself need not outlive that call.
    SIGEV_PULSE_INIT(&ev, coid, getprio(0), 7, 0);
    timer_t timer;
    ASSERT_EQ(timer_create(CLOCK_REALTIME, &ev, &timer), 0);
    struct itimerspec its = {};
    its.it_value.tv_nsec = 1000000;  // 1 ms
    ASSERT_EQ(timer_settime(timer, 0, &its, nullptr), 0);

    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) {
        struct _pulse pulse;
        ASSERT_EQ(hmi_kernel::receive_pulse_for(chid, &pulse, kWaitLimit), 0) << "pulse " << i;
        EXPECT_EQ(pulse.type, _PULSE_TYPE);
        EXPECT_EQ(pulse.code, 7);
        EXPECT_EQ(pulse.value.sival_int, 0);
        // Armed only after the previous pulse was received, so the waits add up and cannot
        // overlap.
        its.it_value.tv_nsec = 8000000;  // 8 ms
        ASSERT_EQ(timer_settime(timer, 0, &its, nullptr), 0);
    }
    // The sum is 33 ms. start is read after the first arming, so part of that first millisecond
    // may already be over, and 32 ms is the bound that holds.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 32ms) << "1 ms + 4 x 8 ms at least";

    // Disarmed, nothing more comes; MsgReceive takes what is sent.
    struct itimerspec zero = {}, old = {};
    // The fifth round re-armed the timer, so old shows time remaining.
    ASSERT_EQ(timer_settime(timer, 0, &zero, &old), 0);
    EXPECT_TRUE(old.it_value.tv_sec != 0 || old.it_value.tv_nsec != 0) << "was armed";
    struct _pulse pulse;
    EXPECT_EQ(hmi_kernel::receive_pulse_for(chid, &pulse, 30 * 1000000ll), -1);
    EXPECT_EQ(errno, ETIMEDOUT);
    ASSERT_EQ(hmi_kernel::send_pulse(coid, 10, 3, 42), 0);
    EXPECT_EQ(MsgReceive(chid, &pulse, sizeof pulse, nullptr), 0);
    EXPECT_EQ(pulse.code, 3);
    EXPECT_EQ(pulse.value.sival_int, 42);

    EXPECT_EQ(timer_delete(timer), 0);
    EXPECT_EQ(timer_settime(timer, 0, &its, nullptr), -1);

    // A receiver blocked on a channel that goes away gets an error.
    std::atomic<int> rc{1}, err{0};
    std::thread r([&] {
        struct _pulse p;
        rc = MsgReceive(chid, &p, sizeof p, nullptr);
        // errno belongs to each thread, so it has to be saved on this one.
        err = errno;
    });
    // Lets the receiver block first. If the channel went away before the call, the error would be
    // ESRCH instead of EINTR.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ChannelDestroy(chid), 0);
    r.join();
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(err, EINTR);
    // The connection still exists; it is its channel that can no longer be found.
    EXPECT_EQ(hmi_kernel::send_pulse(coid, 10, 1, 0), -1);
    EXPECT_EQ(ConnectAttach(ND_LOCAL_NODE, 0, chid, 0, 0), -1);
    // Uses a fresh, valid channel so that the node number is the only reason to refuse.
    EXPECT_EQ(ConnectAttach(1, 0, ChannelCreate(0), 0, 0), -1) << "another node";
    EXPECT_EQ(ConnectDetach(coid), 0);

    struct sigevent not_pulse;
    SIGEV_INTR_INIT(&not_pulse);
    EXPECT_EQ(timer_create(CLOCK_REALTIME, &not_pulse, &timer), -1);
}

TEST_F(Kernel, PeriodicAndAbsoluteTimers) {
    const int chid = ChannelCreate(0);
    const int coid = ConnectAttach(ND_LOCAL_NODE, 0, chid, _NTO_SIDE_CHANNEL, 0);
    struct sigevent ev;
    SIGEV_PULSE_INIT(&ev, coid, 10, 1, 5);
    timer_t timer;
    ASSERT_EQ(timer_create(CLOCK_MONOTONIC, &ev, &timer), 0);
    struct itimerspec its = {};
    clock_gettime(CLOCK_MONOTONIC, &its.it_value);
    its.it_value.tv_nsec += 2000000;
    // Carries into seconds, since timer_settime rejects a tv_nsec of 1,000,000,000 or more:
    // 999,000,000 + 2,000,000 becomes one more second and 1,000,000 ns.
    if (its.it_value.tv_nsec >= 1000000000L) {
        its.it_value.tv_nsec -= 1000000000L;
        ++its.it_value.tv_sec;
    }
    its.it_interval.tv_nsec = 2000000;
    ASSERT_EQ(timer_settime(timer, TIMER_ABSTIME, &its, nullptr), 0);
    // The first pulse comes from the absolute time and the rest from the 2 ms interval, without
    // re-arming.
    for (int i = 0; i < 4; ++i) {
        struct _pulse p;
        ASSERT_EQ(hmi_kernel::receive_pulse_for(chid, &p, kWaitLimit), 0);
        EXPECT_EQ(p.value.sival_int, 5);
    }
    struct itimerspec now = {};
    ASSERT_EQ(timer_gettime(timer, &now), 0);
    EXPECT_EQ(now.it_interval.tv_nsec, 2000000);
    timer_delete(timer);
    ChannelDestroy(chid);
}

TEST(KernelTime, BusyWaitsAndDelaysLastAtLeastTheirTime) {
    EXPECT_EQ(nanospin_calibrate(1), 0);
    auto t0 = std::chrono::steady_clock::now();
    struct timespec two_us = {0, 2000};
    EXPECT_EQ(nanospin(&two_us), 0);
    EXPECT_EQ(nanospin_ns(50000), 0);
    // 2 us from nanospin plus 50 us from nanospin_ns.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 52us);
    t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(delay(20), 0u);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 20ms);
}

// Results and handshake for a detached thread. done says the results are ready, release lets the
// thread end, and finished says it no longer uses this object. The results start at -1 so that an
// unset one shows.
struct Seen {
    std::atomic<int> prio{-1}, policy{-1}, set_rc{-1}, prio_after{-1}, policy_after{-1}, tid{0};
    std::atomic<bool> done{false}, release{false}, finished{false};
};

void* sched_thread(void* arg) {
    auto* s = static_cast<Seen*>(arg);
    struct sched_param p;
    s->tid = hmi_kernel::current_tid();
    // Read before SchedSet below, so these are the values inherited from the creator.
    s->policy = SchedGet(0, 0, &p);
    s->prio = p.sched_priority;
    p.sched_priority = 60;
    s->set_rc = SchedSet(0, 0, SCHED_FIFO, &p);
    s->policy_after = SchedGet(0, 0, &p);
    s->prio_after = getprio(0);
    // Stored after the results, so whoever sees it true also sees them.
    s->done = true;
    while (!s->release) std::this_thread::sleep_for(1ms);
    s->finished = true;  // the last touch of *s
    return nullptr;
}

class KernelSched : public Kernel {
protected:
    void SetUp() override {
        Kernel::SetUp();
        hmi_kernel::set_realtime_allowed(false);  // the unprivileged path, wherever the test runs
    }
    void TearDown() override {
        hmi_kernel::set_realtime_allowed(true);
        Kernel::TearDown();
    }
};

TEST_F(KernelSched, ThreadCreateInheritsAndSchedSetIsKeptWithoutPrivilege) {
    Seen seen;
    std::atomic<int> creator_prio{0};
    // A thread of its own takes the priority change, so the main thread's scheduling stays as it
    // was.
    std::thread creator([&] {
        struct sched_param p;
        p.sched_priority = 61;
        ASSERT_EQ(SchedSet(0, 0, SCHED_FIFO, &p), 0);
        creator_prio = getprio(0);
        const int tid = ThreadCreate(0, sched_thread, &seen, nullptr);
        ASSERT_GT(tid, 1);
        ASSERT_TRUE(eventually([&] { return seen.done.load(); }));
        EXPECT_EQ(seen.tid, tid);
        // Set from outside, by thread id (the bus drivers' pattern).
        p.sched_priority = 63;
        EXPECT_EQ(SchedSet(0, tid, SCHED_FIFO, &p), 0);
        EXPECT_EQ(SchedGet(0, tid, &p), SCHED_FIFO);
        EXPECT_EQ(p.sched_priority, 63);
        // Released only after the outside change has been read back, so the thread id stays valid
        // during those calls.
        seen.release = true;
    });
    creator.join();
    // The thread is detached and cannot be joined; returning earlier would destroy seen while it
    // is still in use.
    ASSERT_TRUE(eventually([&] { return seen.finished.load(); }));
    EXPECT_EQ(creator_prio, 61);
    EXPECT_EQ(seen.policy, SCHED_FIFO) << "inherited";
    EXPECT_EQ(seen.prio, 61);
    EXPECT_EQ(seen.set_rc, 0);
    EXPECT_EQ(seen.policy_after, SCHED_FIFO);
    // 60 is what the thread set for itself; it recorded this before the creator changed it to 63.
    EXPECT_EQ(seen.prio_after, 60);

    // The first thread's defaults, and the refusals.
    hmi_kernel::SchedInfo info;
    ASSERT_TRUE(hmi_kernel::thread_sched(0, &info));
    struct sched_param p;
    p.sched_priority = 10;
    // The priorities 0 and 256 lie just outside the accepted 1..255. The last two rows have valid
    // scheduling values, so the thread id or process id alone causes the refusal.
    struct Bad {
        pid_t pid;
        int tid;
        int policy;
        int prio;
        int err;
    } bad[] = {
        {0, 0, SCHED_FIFO, 0, EINVAL},
        {0, 0, SCHED_RR, 256, EINVAL},
        {0, 0, 77, 10, EINVAL},
        {0, 99999, SCHED_FIFO, 10, ESRCH},
        {getpid() + 1, 0, SCHED_FIFO, 10, ESRCH},
    };
    for (const auto& b : bad) {
        p.sched_priority = b.prio;
        // Cleared so that the code checked below must come from this call.
        errno = 0;
        EXPECT_EQ(SchedSet(b.pid, b.tid, b.policy, &p), -1);
        EXPECT_EQ(errno, b.err);
    }
    EXPECT_EQ(getprio(getpid() + 1), -1);
    EXPECT_EQ(ThreadCreate(0, nullptr, nullptr, nullptr), -1);
}

// applied starts true, so a false result shows that the thread really wrote it.
struct PthreadSeen {
    std::atomic<int> policy{-1}, prio{-1}, getprio{-1}, sched_prio{-1};
    std::atomic<bool> applied{true};
};

// Reads the same request through each query interface; all must agree. The pthread and sched names
// here are the macros from kernel.h, so they report the requested values.
void* pthread_body(void* arg) {
    auto* s = static_cast<PthreadSeen*>(arg);
    int policy = -1;
    struct sched_param p;
    pthread_getschedparam(pthread_self(), &policy, &p);
    s->policy = policy;
    s->prio = p.sched_priority;
    s->getprio = getprio(0);
    sched_getparam(0, &p);
    s->sched_prio = p.sched_priority;
    hmi_kernel::SchedInfo info;
    hmi_kernel::thread_sched(0, &info);
    s->applied = info.applied;
    return nullptr;
}

// The runtime thread class's sequence: explicit scheduling, the priority set
// before the policy, then pthread_create; every call succeeds.
int create_like_the_runtime(pthread_t* t, PthreadSeen* seen, int policy, int prio) {
    pthread_attr_t attr;
    EXPECT_EQ(pthread_attr_init(&attr), 0);
    // Not redirected by kernel.h: this is the libc call, working on the same attribute object as
    // the redirected ones.
    EXPECT_EQ(pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_JOINABLE), 0);
    EXPECT_EQ(pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED), 0);
    struct sched_param p;
    p.sched_priority = prio;
    EXPECT_EQ(pthread_attr_setschedparam(&attr, &p), 0);
    EXPECT_EQ(pthread_attr_setschedpolicy(&attr, policy), 0);
    int got = -1;
    pthread_attr_getschedpolicy(&attr, &got);
    EXPECT_EQ(got, policy);
    pthread_attr_getschedparam(&attr, &p);
    EXPECT_EQ(p.sched_priority, prio);
    const int rc = pthread_create(t, &attr, pthread_body, seen);
    // The attribute object is needed only during the create call, so it can go while the thread
    // runs.
    pthread_attr_destroy(&attr);
    return rc;
}

TEST_F(KernelSched, PthreadExplicitRealTimeFallsBackAndKeepsTheRequest) {
    PthreadSeen seen;
    pthread_t t;
    ASSERT_EQ(create_like_the_runtime(&t, &seen, SCHED_RR, 10), 0);
    int policy = -1;
    struct sched_param p;
    // Asked from outside and before the join, while the handle still names a thread.
    ASSERT_EQ(pthread_getschedparam(t, &policy, &p), 0);
    EXPECT_EQ(policy, SCHED_RR);
    EXPECT_EQ(p.sched_priority, 10);
    pthread_join(t, nullptr);
    EXPECT_EQ(seen.policy, SCHED_RR);
    EXPECT_EQ(seen.prio, 10);
    EXPECT_EQ(seen.getprio, 10);
    EXPECT_EQ(seen.sched_prio, 10);
    EXPECT_FALSE(seen.applied);
}

TEST_F(Kernel, PthreadRealTimeWhereAllowedReportsTheRequest) {
    // Privileged or not, the thread starts and reports what it asked for.
    PthreadSeen seen;
    pthread_t t;
    ASSERT_EQ(create_like_the_runtime(&t, &seen, SCHED_RR, 10), 0);
    pthread_join(t, nullptr);
    // applied is not checked here, because it depends on the privileges of the machine.
    EXPECT_EQ(seen.policy, SCHED_RR);
    EXPECT_EQ(seen.prio, 10);
    EXPECT_EQ(seen.getprio, 10);

    // Default attributes inherit the creator's request.
    pthread_t u;
    PthreadSeen inherited;
    // Sets FIFO at 20 on a separate thread, then creates with null attributes, so the new thread's
    // values can only come from its creator.
    std::thread creator([&] {
        struct sched_param p;
        p.sched_priority = 20;
        ASSERT_EQ(pthread_setschedparam(pthread_self(), SCHED_FIFO, &p), 0);
        ASSERT_EQ(pthread_create(&u, nullptr, pthread_body, &inherited), 0);
        pthread_join(u, nullptr);
        // Priority 0 is accepted here because SCHED_OTHER takes any value.
        p.sched_priority = 0;
        pthread_setschedparam(pthread_self(), SCHED_OTHER, &p);
    });
    creator.join();
    EXPECT_EQ(inherited.policy, SCHED_FIFO);
    EXPECT_EQ(inherited.prio, 20);
}

}  // namespace
