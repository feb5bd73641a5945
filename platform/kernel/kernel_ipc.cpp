// Channels, connections, pulses and pulse timers.
#include "kernel/kernel.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "kernel/kernel_host.h"
#include "kernel/kernel_internal.h"

namespace hmi_kernel::detail {
namespace {

constexpr size_t kMaxQueuedPulses = 4096;

// mu guards both the queue and destroyed. Users hold a shared_ptr, so a receiver still blocked
// here keeps the channel alive after ChannelDestroy has taken it out of the map.
struct Channel {
    std::mutex mu;
    std::condition_variable cv;
    std::deque<struct _pulse> queue;
    bool destroyed = false;
};

// mu guards the maps and the id counters. It is released before a Channel's mu is taken, so the
// two locks are not nested; keep it that way when adding calls. Ids only count up, so a stale id
// does not come to mean a newer object.
struct Ipc {
    std::mutex mu;
    std::map<int, std::shared_ptr<Channel>> channels;
    // ChannelDestroy leaves these entries in place. A connection to a destroyed channel then fails
    // in deliver_pulse at the second lookup, with ESRCH, until ConnectDetach removes it.
    std::map<int, int> connections;  // coid -> chid
    int next_chid = 1;
    int next_coid = 1;
    int next_side_coid = _NTO_SIDE_CHANNEL;
};

Ipc& ipc() {
    static Ipc* i = new Ipc;  // threads may use it while the process exits
    return *i;
}

std::shared_ptr<Channel> channel(int chid) {
    Ipc& i = ipc();
    std::lock_guard<std::mutex> lock(i.mu);
    auto it = i.channels.find(chid);
    return it == i.channels.end() ? nullptr : it->second;
}

// Waits for one pulse; deadline null = for ever. 0, or -1 with errno.
int receive(int chid, struct _pulse* out, const std::chrono::steady_clock::time_point* deadline) {
    auto ch = channel(chid);
    if (!ch) {
        errno = ESRCH;
        return -1;
    }
    std::unique_lock<std::mutex> lock(ch->mu);
    auto ready = [&] { return ch->destroyed || !ch->queue.empty(); };
    if (deadline) {
        // With a predicate, wait_until returns the predicate's value at the deadline, so a pulse
        // that arrives at the last moment is still received instead of reported as a timeout.
        if (!ch->cv.wait_until(lock, *deadline, ready)) {
            errno = ETIMEDOUT;
            return -1;
        }
    } else {
        ch->cv.wait(lock, ready);
    }
    // The wait ended with nothing queued, so the channel was destroyed: ChannelDestroy empties the
    // queue and deliver_pulse adds nothing afterwards.
    if (ch->queue.empty()) {
        errno = EINTR;
        return -1;
    }
    *out = ch->queue.front();
    ch->queue.pop_front();
    return 0;
}

// ---- timers

using Clock = std::chrono::steady_clock;

// The deadline is kept on steady_clock whatever clock the timer was created with; clock matters
// only when set converts an absolute time.
struct Timer {
    clockid_t clock = CLOCK_REALTIME;
    struct sigevent event{};
    bool armed = false;
    Clock::time_point deadline{};
    Clock::duration interval{};
};

int64_t to_ns(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec; }
// Negative spans, from a deadline already passed, become zero. 1,500,000,000 ns gives {1,
// 500000000}.
timespec to_timespec(int64_t ns) {
    if (ns < 0) ns = 0;
    return timespec{static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
}
bool valid(const timespec& t) { return t.tv_sec >= 0 && t.tv_nsec >= 0 && t.tv_nsec < 1000000000L; }

// One detached thread serves all timers. The public methods change the table under mu_, and set
// and remove notify cv_ so that run recomputes the earliest deadline. Pulses are sent without
// holding mu_.
class Timers {
public:
    static Timers& instance() {
        static Timers* t = new Timers;  // its thread runs until the process ends
        return *t;
    }

    int create(clockid_t clock, const struct sigevent& ev) {
        std::lock_guard<std::mutex> lock(mu_);
        // The thread starts with the first timer, so a process without timers has none. It cannot
        // look at the table before this call releases mu_.
        if (!started_) {
            started_ = true;
            std::thread([this] { run(); }).detach();
        }
        const int id = next_id_++;
        Timer t;
        t.clock = clock;
        t.event = ev;
        timers_[id] = t;
        return id;
    }

    int set(int id, int flags, const itimerspec& value, itimerspec* old) {
        std::lock_guard<std::mutex> lock(mu_);
        auto it = timers_.find(id);
        if (it == timers_.end()) return EINVAL;
        Timer& t = it->second;
        // Read before anything changes, so the caller gets the previous setting.
        if (old) *old = remaining_locked(t);
        const int64_t v = to_ns(value.it_value);
        // Tested before the absolute conversion, so zero disarms with TIMER_ABSTIME too.
        if (v == 0) {
            t.armed = false;
        } else {
            int64_t rel = v;
            if (flags & TIMER_ABSTIME) {
                timespec now{};
                clock_gettime(t.clock, &now);
                // With the clock at 5.000 s, a target of 5.002 s gives 2,000,000 ns; a target of 4
                // s gives a negative span, raised to 0 so that the timer fires at once.
                rel = v - to_ns(now);
                if (rel < 0) rel = 0;
            }
            t.armed = true;
            t.deadline = Clock::now() + std::chrono::nanoseconds(rel);
            t.interval = std::chrono::nanoseconds(to_ns(value.it_interval));
        }
        // The service thread may be asleep until a later deadline than the new one.
        cv_.notify_all();
        return 0;
    }

    int get(int id, itimerspec* out) {
        std::lock_guard<std::mutex> lock(mu_);
        auto it = timers_.find(id);
        if (it == timers_.end()) return EINVAL;
        *out = remaining_locked(it->second);
        return 0;
    }

    // An expiry that run has already copied out for delivery still sends its pulse after this
    // returns.
    int remove(int id) {
        std::lock_guard<std::mutex> lock(mu_);
        if (timers_.erase(id) == 0) return EINVAL;
        cv_.notify_all();
        return 0;
    }

private:
    itimerspec remaining_locked(const Timer& t) const {
        itimerspec r{};
        if (!t.armed) return r;
        r.it_value = to_timespec(std::chrono::duration_cast<std::chrono::nanoseconds>(t.deadline - Clock::now()).count());
        // An it_value of zero means disarmed, so a timer that is due but not yet handled reports 1
        // ns.
        if (r.it_value.tv_sec == 0 && r.it_value.tv_nsec == 0) r.it_value.tv_nsec = 1;  // still armed
        r.it_interval = to_timespec(std::chrono::duration_cast<std::chrono::nanoseconds>(t.interval).count());
        return r;
    }

    void run() {
        raise_service_priority(2);
        std::unique_lock<std::mutex> lock(mu_);
        for (;;) {
            // max() stands for no armed timer. Every wake-up goes back to this scan, so spurious
            // ones and changes to the table need no special handling.
            Clock::time_point next = Clock::time_point::max();
            for (auto& [id, t] : timers_)
                if (t.armed && t.deadline < next) next = t.deadline;
            if (next == Clock::time_point::max()) {
                cv_.wait(lock);
                continue;
            }
            if (Clock::now() < next) {
                cv_.wait_until(lock, next);
                continue;
            }
            // Fire every timer that is due, then deliver outside the lock.
            const auto now = Clock::now();
            std::vector<struct sigevent> due;
            for (auto& [id, t] : timers_) {
                if (!t.armed || t.deadline > now) continue;
                due.push_back(t.event);
                if (t.interval.count() > 0) {
                    // Stepping from the old deadline avoids drift. With a 2 ms interval and a
                    // deadline of 10 ms, handling at 11 ms gives 12 ms; handling at 15 ms would
                    // give 12 ms, already past, so the next is 17 ms.
                    t.deadline += t.interval;
                    if (t.deadline <= now) t.deadline = now + t.interval;  // overruns are not queued
                } else {
                    t.armed = false;
                }
            }
            // due holds copies of the events, so timers may be set or removed while the pulses go
            // out.
            lock.unlock();
            for (const auto& ev : due)
                deliver_pulse(ev.sigev_coid, ev.sigev_priority, ev.sigev_code, ev.sigev_value.sival_int);
            lock.lock();
        }
    }

    std::mutex mu_;
    std::condition_variable cv_;
    std::map<int, Timer> timers_;
    int next_id_ = 1;
    bool started_ = false;
};

// timer_t is a pointer type in glibc; here it carries the small integer id and is never
// dereferenced.
int timer_id(timer_t t) { return static_cast<int>(reinterpret_cast<intptr_t>(t)); }

}  // namespace

// Resolves coid to a channel under the Ipc lock, then queues under the channel's own lock. Fails
// with ESRCH when either lookup misses, and with EAGAIN when the queue is full or the channel is
// being destroyed.
int deliver_pulse(int coid, int priority, int code, int value) {
    std::shared_ptr<Channel> ch;
    {
        Ipc& i = ipc();
        std::lock_guard<std::mutex> lock(i.mu);
        auto c = i.connections.find(coid);
        if (c != i.connections.end()) {
            auto it = i.channels.find(c->second);
            if (it != i.channels.end()) ch = it->second;
        }
    }
    if (!ch) {
        errno = ESRCH;
        return -1;
    }
    (void)priority;  // pulses are received in arrival order
    struct _pulse p;
    // Clears the fields not set below, and the part of the value union that sival_int does not
    // cover.
    std::memset(&p, 0, sizeof p);
    p.type = _PULSE_TYPE;
    p.subtype = _PULSE_SUBTYPE;
    // Codes are narrowed to a signed byte: 200 would arrive as -56.
    p.code = static_cast<int8_t>(code);
    p.value.sival_int = value;
    std::lock_guard<std::mutex> lock(ch->mu);
    // ChannelDestroy may have run between the lookup above and this lock, so destroyed has to be
    // checked again here.
    if (ch->destroyed || ch->queue.size() >= kMaxQueuedPulses) {
        errno = EAGAIN;
        return -1;
    }
    ch->queue.push_back(p);
    ch->cv.notify_one();
    return 0;
}

}  // namespace hmi_kernel::detail

namespace hmi_kernel {

int send_pulse(int coid, int priority, int code, int value) {
    return detail::deliver_pulse(coid, priority, code, value);
}

int receive_pulse_for(int chid, struct _pulse* out, int64_t timeout_ns) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::nanoseconds(timeout_ns);
    return detail::receive(chid, out, &deadline);
}

}  // namespace hmi_kernel

using namespace hmi_kernel::detail;

extern "C" {

int ChannelCreate(unsigned flags) {
    (void)flags;
    Ipc& i = ipc();
    std::lock_guard<std::mutex> lock(i.mu);
    const int chid = i.next_chid++;
    i.channels[chid] = std::make_shared<Channel>();
    return chid;
}

// The channel leaves the map first, so no new lookup finds it, and is then marked for those who
// already hold it. Queued pulses are discarded, and all receivers are woken because each must
// return.
int ChannelDestroy(int chid) {
    std::shared_ptr<Channel> ch;
    {
        Ipc& i = ipc();
        std::lock_guard<std::mutex> lock(i.mu);
        auto it = i.channels.find(chid);
        if (it == i.channels.end()) {
            errno = EINVAL;
            return -1;
        }
        ch = it->second;
        i.channels.erase(it);
    }
    std::lock_guard<std::mutex> lock(ch->mu);
    ch->destroyed = true;
    ch->queue.clear();
    ch->cv.notify_all();
    return 0;
}

int ConnectAttach(uint32_t nd, pid_t pid, int chid, unsigned index, int flags) {
    (void)flags;
    Ipc& i = ipc();
    std::lock_guard<std::mutex> lock(i.mu);
    if (nd != ND_LOCAL_NODE || (pid != 0 && pid != getpid()) || !i.channels.count(chid)) {
        errno = ESRCH;
        return -1;
    }
    // Two counters keep the ranges apart: ordinary ids start at 1, side-channel ids at 0x40000000.
    const int coid = (index & _NTO_SIDE_CHANNEL) ? i.next_side_coid++ : i.next_coid++;
    i.connections[coid] = chid;
    return coid;
}

int ConnectDetach(int coid) {
    Ipc& i = ipc();
    std::lock_guard<std::mutex> lock(i.mu);
    if (i.connections.erase(coid) == 0) {
        errno = EINVAL;
        return -1;
    }
    return 0;
}

int MsgReceive(int chid, void* msg, size_t bytes, struct _msg_info* info) {
    (void)info;
    struct _pulse p;
    const int rc = receive(chid, &p, nullptr);
    if (rc != 0) return rc;
    // A short buffer gets a truncated pulse and a null one gets nothing; in both cases the pulse
    // has been consumed.
    if (msg) std::memcpy(msg, &p, bytes < sizeof p ? bytes : sizeof p);
    return 0;
}

int hmi_timer_create(clockid_t clock_id, struct sigevent* event, timer_t* timerid) {
    if (!event || !timerid || event->sigev_notify != SIGEV_PULSE ||
        (clock_id != CLOCK_REALTIME && clock_id != CLOCK_MONOTONIC)) {
        errno = EINVAL;
        return -1;
    }
    *timerid = reinterpret_cast<timer_t>(static_cast<intptr_t>(Timers::instance().create(clock_id, *event)));
    return 0;
}

int hmi_timer_settime(timer_t timerid, int flags, const struct itimerspec* value, struct itimerspec* old_value) {
    // The interval is checked even when it_value is zero and the call only disarms.
    if (!value || !valid(value->it_value) || !valid(value->it_interval)) {
        errno = EINVAL;
        return -1;
    }
    const int rc = Timers::instance().set(timer_id(timerid), flags, *value, old_value);
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    return 0;
}

int hmi_timer_gettime(timer_t timerid, struct itimerspec* value) {
    if (!value) {
        errno = EINVAL;
        return -1;
    }
    const int rc = Timers::instance().get(timer_id(timerid), value);
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    return 0;
}

int hmi_timer_delete(timer_t timerid) {
    const int rc = Timers::instance().remove(timer_id(timerid));
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    return 0;
}

}  // extern "C"
