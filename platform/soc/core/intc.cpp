/*
 * Latches interrupt requests per line and runs the attached handlers, on a detached interrupt
 * thread or on the thread that calls dispatch_pending. raise sets a latch and wakes the interrupt
 * thread, which picks a line and runs its handlers with the CPU lock held. A second thread,
 * started when a handler is first attached to the clock line, supplies the ticks. mu_ guards the
 * controller's state and is released before handlers run, so they can raise, mask or attach. Where
 * both locks are needed, the CPU lock comes first, then mu_.
 */
#include "soc/core/intc.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "soc/core/gpio.h"
#include "soc/core/regbus.h"

namespace soc {
namespace {

// Shared between its line, the id map and a dispatch in progress, so it outlives a detach made by
// its own handler.
struct Attachment {
    int id = 0;
    int line = 0;
    Isr isr;
    bool mask_on_dispatch = false;
    int masks = 0;  // masks this attachment holds on its line
};

struct Line {
    bool latched = false;
    int mask = 0;
    std::vector<std::shared_ptr<Attachment>> atts;  // attach order
};

// The CPU interrupt lock: recursive, with the owner's depth known per thread.
std::recursive_mutex& cpu_lock() {
    static auto* m = new std::recursive_mutex;
    return *m;
}
// A recursive_mutex cannot be asked who owns it, so this count tells a thread whether it holds the
// lock.
thread_local int t_cpu_depth = 0;

bool realtime_wanted() {
    const char* v = std::getenv("HMI_NO_REALTIME");
    return !(v && *v && std::strcmp(v, "0") != 0);
}

// Runs the calling service thread at a real-time priority above every driver
// thread when Linux allows it; stays at default scheduling otherwise.
void raise_service_priority(int below_max) {
    if (!realtime_wanted()) return;
    sched_param p{};
    // SCHED_FIFO tops out at 99 on Linux, which gives 99 to the interrupt thread (0 below) and 98
    // to the clock thread (1 below).
    p.sched_priority = sched_get_priority_max(SCHED_FIFO) - below_max;
    (void)pthread_setschedparam(pthread_self(), SCHED_FIFO, &p);
}

class Intc {
public:
    Intc() {
        // The member initializers have run by now, so the thread finds the mutex and flags ready.
        // It uses this rather than instance(), whose static is still being set up.
        std::thread([this] { interrupt_thread(); }).detach();
        std::atexit([] { instance().shutdown(); });
    }

    static Intc& instance();

    void raise(int line) {
        if (!valid(line)) {
            record_fault("raise_irq: no interrupt line " + std::to_string(line));
            return;
        }
        std::lock_guard<std::mutex> lock(mu_);
        lines_[line].latched = true;
        cv_.notify_all();
    }

    void clear(int line) {
        if (!valid(line)) return;
        std::lock_guard<std::mutex> lock(mu_);
        lines_[line].latched = false;
    }

    bool pending(int line) {
        if (!valid(line)) return false;
        std::lock_guard<std::mutex> lock(mu_);
        return lines_[line].latched;
    }

    int attach(int line, Isr isr, bool mask_on_dispatch) {
        if (!valid(line) || !isr) return -1;
        auto a = std::make_shared<Attachment>();
        a->line = line;
        a->isr = std::move(isr);
        a->mask_on_dispatch = mask_on_dispatch;
        {
            std::lock_guard<std::mutex> lock(mu_);
            a->id = next_id_++;
            lines_[line].atts.push_back(a);
            by_id_[a->id] = a;
            // The line may have been latched before anyone attached, so the new handler can run
            // before the caller has its id.
            cv_.notify_all();
        }
        // Runs after mu_ is released, because start_clock takes it again and it is not recursive.
        if (line == kClockIrq) start_clock();
        return a->id;
    }

    bool detach(int id) {
        // Under the CPU lock no dispatch is running, so once this returns the
        // handler never runs again.
        CpuIrqGuard cpu;
        std::lock_guard<std::mutex> lock(mu_);
        auto it = by_id_.find(id);
        if (it == by_id_.end()) return false;
        auto a = it->second;
        by_id_.erase(it);
        Line& l = lines_[a->line];
        // An unmask with an id not attached to the line lowers the line's count but not this
        // attachment's, so masks can exceed l.mask. With l.mask 0 and masks 1 the difference is -1
        // and the clamp keeps 0.
        l.mask = std::max(0, l.mask - a->masks);
        a->masks = 0;
        for (auto i = l.atts.begin(); i != l.atts.end(); ++i) {
            if (*i == a) {
                l.atts.erase(i);
                break;
            }
        }
        cv_.notify_all();
        return true;
    }

    int mask(int line, int id) {
        if (!valid(line)) return -1;
        std::lock_guard<std::mutex> lock(mu_);
        Line& l = lines_[line];
        ++l.mask;
        if (auto a = attachment_locked(line, id)) ++a->masks;
        return l.mask;
    }

    int unmask(int line, int id) {
        if (!valid(line)) return -1;
        std::lock_guard<std::mutex> lock(mu_);
        Line& l = lines_[line];
        if (auto a = attachment_locked(line, id)) {
            // An attachment that holds no masks changes nothing here, so it cannot release a line
            // that another one masked.
            if (a->masks > 0) {
                --a->masks;
                if (l.mask > 0) --l.mask;
            }
        } else if (l.mask > 0) {
            --l.mask;
        }
        // A request latched while the line was masked becomes dispatchable at this point.
        if (l.mask == 0) cv_.notify_all();
        return l.mask;
    }

    int mask_count(int line) {
        if (!valid(line)) return -1;
        std::lock_guard<std::mutex> lock(mu_);
        return lines_[line].mask;
    }

    void set_step(bool on) {
        std::unique_lock<std::mutex> lock(mu_);
        // Set under mu_ before the wait: dispatch_one(true) tests it again under mu_, so no
        // automatic dispatch begins while step mode stays on.
        step_ = on;
        cv_.notify_all();
        // A caller inside a masked section cannot wait: the interrupt thread is
        // then outside every handler and drops its dispatch once it gets the lock.
        if (on && !cpu_irq_locked_by_me()) cv_.wait(lock, [&] { return !auto_busy_; });
    }

    bool step() {
        std::lock_guard<std::mutex> lock(mu_);
        return step_;
    }

    // One dispatch on the calling thread; the interrupt thread's (automatic)
    // gives way to step mode.
    bool dispatch_one(bool automatic = false) {
        // The CPU lock is taken before the line is picked, so a line masked or cleared inside a
        // driver's masked section is already seen that way.
        CpuIrqGuard cpu;
        std::vector<std::shared_ptr<Attachment>> run;
        {
            std::lock_guard<std::mutex> lock(mu_);
            if (automatic && (step_ || shutting_down_)) return false;
            const int line = pick_locked();
            if (line < 0) return false;
            Line& l = lines_[line];
            l.latched = false;
            // A copy, because handlers may attach or detach and so change l.atts while the loop
            // runs.
            run = l.atts;
            // Masks go on before the handlers run, so an unmask by a thread they wake finds a
            // count to undo.
            for (auto& a : run) {
                if (a->mask_on_dispatch) {
                    ++a->masks;
                    ++l.mask;
                }
            }
        }
        for (auto& a : run) a->isr();
        return true;
    }

    void clock_step() { tick(); }

    void set_clock_running(bool on) {
        std::lock_guard<std::mutex> lock(mu_);
        clock_running_ = on;
    }

    uint64_t ticks() {
        std::lock_guard<std::mutex> lock(mu_);
        return ticks_;
    }

    void reset() {
        {
            CpuIrqGuard cpu;
            std::lock_guard<std::mutex> lock(mu_);
            // next_id_, ticks_ and clock_started_ keep their values: old ids match nothing new,
            // and no second clock thread is started.
            by_id_.clear();
            for (auto& l : lines_) l = Line{};
            step_ = false;
            clock_running_ = true;
            cv_.notify_all();
        }
        clear_faults();
        gpio_reset();
    }

private:
    static bool valid(int line) { return line >= 0 && line < kIrqLines; }

    std::shared_ptr<Attachment> attachment_locked(int line, int id) {
        auto it = by_id_.find(id);
        if (it == by_id_.end() || it->second->line != line) return nullptr;
        return it->second;
    }

    int pick_locked() const {
        for (int i = 0; i < kIrqLines; ++i) {
            const Line& l = lines_[i];
            if (l.latched && l.mask == 0 && !l.atts.empty()) return i;
        }
        return -1;
    }

    void interrupt_thread() {
        raise_service_priority(0);
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mu_);
                cv_.wait(lock, [&] { return !shutting_down_ && !step_ && pick_locked() >= 0; });
                // Set in the same locked section as the check, so set_step cannot slip in between
                // and miss a dispatch that is about to start.
                auto_busy_ = true;
            }
            dispatch_one(true);
            {
                std::lock_guard<std::mutex> lock(mu_);
                auto_busy_ = false;
                cv_.notify_all();
            }
        }
    }

    void tick() {
        {
            std::lock_guard<std::mutex> lock(mu_);
            ++ticks_;
        }
        raise(kClockIrq);
    }

    void start_clock() {
        {
            std::lock_guard<std::mutex> lock(mu_);
            if (clock_started_) return;
            clock_started_ = true;
        }
        std::thread([this] { clock_thread(); }).detach();
    }

    void clock_thread() {
        raise_service_priority(1);
        timespec next{};
        clock_gettime(CLOCK_MONOTONIC, &next);
        for (;;) {
            // With tv_nsec at 999,500,000 the sum is 1,000,500,000, which carries to 500,000 and
            // one more second.
            next.tv_nsec += kClockNsPerTick;
            if (next.tv_nsec >= 1000000000L) {
                next.tv_nsec -= 1000000000L;
                ++next.tv_sec;
            }
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
            }
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const long long late = (now.tv_sec - next.tv_sec) * 1000000000LL + (now.tv_nsec - next.tv_nsec);
            // At 3.2 ms late, this round raises one tick and the next deadline is 1 ms from now.
            // At 0.4 ms late the deadline grid is kept, so the next sleep is shorter.
            if (late > static_cast<long long>(kClockNsPerTick)) next = now;  // skip missed ticks
            bool run;
            {
                std::lock_guard<std::mutex> lock(mu_);
                run = clock_running_ && !step_ && !shutting_down_;
            }
            if (run) tick();
        }
    }

    void shutdown() {
        std::unique_lock<std::mutex> lock(mu_);
        // Not cleared again, so the interrupt thread stays parked and later raises lead to no
        // automatic dispatch.
        shutting_down_ = true;
        // A dispatch in progress may end; give it a moment, never hang the exit.
        cv_.wait_for(lock, std::chrono::milliseconds(200), [&] { return !auto_busy_; });
    }

    std::mutex mu_;
    std::condition_variable cv_;
    Line lines_[kIrqLines];
    std::map<int, std::shared_ptr<Attachment>> by_id_;
    int next_id_ = 1;
    bool step_ = false;
    bool auto_busy_ = false;
    bool shutting_down_ = false;
    bool clock_running_ = true;
    bool clock_started_ = false;
    uint64_t ticks_ = 0;
};

Intc& Intc::instance() {
    static Intc* c = new Intc;  // never destroyed: its threads run until the process ends
    return *c;
}

}  // namespace

void raise_irq(int line) { Intc::instance().raise(line); }
void clear_irq(int line) { Intc::instance().clear(line); }
bool irq_pending(int line) { return Intc::instance().pending(line); }

void cpu_irq_lock() {
    cpu_lock().lock();
    ++t_cpu_depth;
}

void cpu_irq_unlock() {
    // Unlocking a mutex the thread does not own is undefined behaviour, so the count is tested
    // first and such a call becomes a fault.
    if (t_cpu_depth <= 0) {
        record_fault("CPU interrupt lock released by a thread that does not hold it");
        return;
    }
    --t_cpu_depth;
    cpu_lock().unlock();
}

bool cpu_irq_locked_by_me() { return t_cpu_depth > 0; }

void set_step_mode(bool on) { Intc::instance().set_step(on); }
bool step_mode() { return Intc::instance().step(); }
bool dispatch_pending() { return Intc::instance().dispatch_one(); }

void clock_step() { Intc::instance().clock_step(); }
void set_clock_running(bool on) { Intc::instance().set_clock_running(on); }
uint64_t clock_ticks() { return Intc::instance().ticks(); }

void reset_for_test() { Intc::instance().reset(); }

int intc_attach(int line, Isr isr, bool mask_on_dispatch) {
    return Intc::instance().attach(line, std::move(isr), mask_on_dispatch);
}
bool intc_detach(int id) { return Intc::instance().detach(id); }
int intc_mask(int line, int id) { return Intc::instance().mask(line, id); }
int intc_unmask(int line, int id) { return Intc::instance().unmask(line, id); }
int intc_mask_count(int line) { return Intc::instance().mask_count(line); }

}  // namespace soc
