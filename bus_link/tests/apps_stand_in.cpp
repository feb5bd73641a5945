/*
 * Gives the link layer a test replacement for the layer above it: the SBUS mutex, the two error
 * callbacks and the print functions. Errors, printed lines and unlocks are recorded in one shared
 * State, and each change wakes the tests that wait for it on a single condition variable. When
 * automatic recovery is on, a background thread answers each queued error by initialising and
 * opening the link again. The SBUS mutex may be held when the State mutex is taken, but not the
 * other way round.
 */
#include "apps_stand_in.h"

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "kernel/kernel_host.h"
#include "sbus_apps.h"
#include "sbus_mm.h"
#include "soc/core/intc.h"
#include "uart_printf.h"

std::uint8_t ec_event = 0;
std::uint8_t fec_event = 0;

namespace {

std::mutex g_sbus;  // the SBUS mutex

struct State {
    std::mutex mu;
    std::condition_variable cv;
    std::vector<standin::ErrorReport> reports;
    std::vector<std::string> lines;
    // Unlike lines, this is not emptied by reset, so wait_line and printed_value still find
    // start-up output.
    std::set<std::string> seen;
    std::map<int, std::uint64_t> unlocks;
    bool auto_recover = false;
    std::deque<standin::ErrorReport> todo;
    std::uint64_t recoveries = 0;
    bool thread_started = false;
};

State& st() {
    // Never deleted, so the detached recovery thread can use it until the process ends.
    static State* s = new State;
    return *s;
}

void recover_thread() {
    State& s = st();
    for (;;) {
        standin::ErrorReport r;
        {
            // Held only to take one report. The callbacks lock this mutex while their caller may
            // hold the SBUS mutex, so keeping it during sbus_apps_lock could deadlock.
            std::unique_lock<std::mutex> lock(s.mu);
            s.cv.wait(lock, [&] { return s.auto_recover && !s.todo.empty(); });
            r = s.todo.front();
            s.todo.pop_front();
        }
        sbus_apps_lock();
        mm_init();
        mm_open();
        // Cleared after the link is open again and still under the SBUS mutex; until then the
        // periodic thread skips its ticks.
        if (r.fatal) fec_event = 0;
        else ec_event = 0;
        sbus_apps_unlock();
        {
            std::lock_guard<std::mutex> lock(st().mu);
            ++s.recoveries;
        }
        s.cv.notify_all();
    }
}

void report(bool fatal, std::uint8_t code) {
    State& s = st();
    {
        std::lock_guard<std::mutex> lock(s.mu);
        s.reports.push_back({fatal, code});
        s.todo.push_back({fatal, code});
    }
    s.cv.notify_all();
}

void print_line(const std::string& text) {
    std::printf("t=%llu : %s", static_cast<unsigned long long>(soc::clock_ticks()), text.c_str());
    std::fflush(stdout);
    State& s = st();
    {
        std::lock_guard<std::mutex> lock(s.mu);
        s.lines.push_back(text);
        s.seen.insert(text);
    }
    s.cv.notify_all();
}

// The condition runs with the State mutex held, so it must read the fields directly: reports() or
// lines() would lock the same mutex again. A negative timeout waits without limit.
template <class Pred>
bool wait(Pred pred, int timeout_ms) {
    State& s = st();
    std::unique_lock<std::mutex> lock(s.mu);
    if (timeout_ms < 0) {
        s.cv.wait(lock, pred);
        return true;
    }
    return s.cv.wait_for(lock, std::chrono::milliseconds(timeout_ms), pred);
}

}  // namespace

bool sbus_apps_lock(void) {
    g_sbus.lock();
    return true;
}

bool sbus_apps_unlock(void) {
    // Released before the count goes up, so a test that sees the new count knows that this masked
    // stretch of work is over.
    g_sbus.unlock();
    const int tid = hmi_kernel::current_tid();
    State& s = st();
    {
        std::lock_guard<std::mutex> lock(s.mu);
        ++s.unlocks[tid];
    }
    s.cv.notify_all();
    return true;
}

void SBUS_ErrorCallback(void) {
    ec_event = 1;
    report(false, 0);
}

void FatalErrorCallback(std::uint8_t code) {
    fec_event = 1;
    report(true, code);
}

void uart_printf_text(const char* text) { print_line(text); }

void uart_printf_value(const char* format, std::uint32_t value) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, value);
    print_line(buf);
}

namespace standin {

void reset() {
    State& s = st();
    std::lock_guard<std::mutex> lock(s.mu);
    s.reports.clear();
    s.lines.clear();
    s.todo.clear();
}

std::vector<ErrorReport> reports() {
    std::lock_guard<std::mutex> lock(st().mu);
    return st().reports;
}

std::vector<std::string> lines() {
    std::lock_guard<std::mutex> lock(st().mu);
    return st().lines;
}

bool wait_line(const std::string& text, int timeout_ms) {
    // Matches the whole text, including its newline, and is true at once for a line printed
    // earlier.
    return wait([&] { return st().seen.count(text) != 0; }, timeout_ms);
}

bool wait_reports(std::size_t count, int timeout_ms) {
    return wait([&] { return st().reports.size() >= count; }, timeout_ms);
}

std::uint64_t unlocks(int tid) {
    std::lock_guard<std::mutex> lock(st().mu);
    return st().unlocks[tid];
}

bool wait_unlocks(int tid, std::uint64_t count, int timeout_ms) {
    return wait([&] { return st().unlocks[tid] >= count; }, timeout_ms);
}

long printed_value(const std::string& prefix) {
    std::lock_guard<std::mutex> lock(st().mu);
    // The set is sorted, so with several matching lines the first in text order counts, not the
    // latest. No match gives -1.
    for (const std::string& line : st().seen) {
        if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    }
    return -1;
}

void set_auto_recover(bool on) {
    State& s = st();
    {
        std::lock_guard<std::mutex> lock(s.mu);
        s.auto_recover = on;
        // Errors queued before the switch are forgotten, so turning recovery on does not replay
        // them.
        s.todo.clear();
        if (on && !s.thread_started) {
            s.thread_started = true;
            std::thread(recover_thread).detach();
        }
    }
    s.cv.notify_all();
}

std::uint64_t recoveries() {
    std::lock_guard<std::mutex> lock(st().mu);
    return st().recoveries;
}

}  // namespace standin
