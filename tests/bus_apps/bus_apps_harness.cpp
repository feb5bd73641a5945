/*
 * Runs each scenario in a forked child and turns what it leaves behind into gtest failures in the
 * parent. run() makes a temporary directory and forks; child() sends stdout to a file there,
 * starts the tasks, puts os_start() on a detached thread and calls the body with a Scenario. The
 * body records failures through Scenario::check(), since gtest assertions made in the child never
 * reach the parent. The parent learns the outcome from the exit status and the files in that
 * directory, so child() has to write them before it exits.
 */
#include "bus_apps_harness.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

#include "kernel/hwi/hwi.h"
#include "osal/osal.h"
#include "sbus_apps.h"
#include "sbus_apps_task.h"
#include "sbus_mm.h"
#include "soc/core/intc.h"

// The logic task's queue id; the logic task itself is the stand-in below.
std::atomic<std::uint32_t> ulHmiLogicQueueID{INVALID_DYNAMIC_ID};

namespace bus_apps_test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Guards g_logic_frames, which the logic task appends to while the scenario body copies it through
// logic_frames().
std::mutex g_logic_mu;
std::vector<std::uint16_t> g_logic_frames;
std::uint32_t g_logic_task = INVALID_DYNAMIC_ID;

// One wake-up on event bit 0 drains the queue until a get returns something other than 1. The type
// is read at offset 0 and the id at offset 8 of each message; ids of type 1 are kept, cut to their
// low 16 bits.
void logic_entry() {
    alignas(4) std::uint8_t buffer[OS_QUEUE_MESSAGE_MAX];
    for (;;) {
        if ((os_event_wait(g_logic_task) & 1u) == 0) continue;
        while (os_message_queue_get(ulHmiLogicQueueID.load(), buffer) == 1) {
            std::uint32_t type = 0, id = 0;
            std::memcpy(&type, buffer, 4);
            std::memcpy(&id, buffer + 8, 4);
            std::lock_guard<std::mutex> lock(g_logic_mu);
            if (type == 1) g_logic_frames.push_back(static_cast<std::uint16_t>(id));
        }
    }
}

std::uint32_t init_hook(std::uint32_t arg, void*) { return arg; }

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Tests the condition before the clock, so done() runs at least once even with a timeout of 0.
bool poll(const std::function<bool()>& done, int timeout_ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::string frame_log(const std::vector<vehicle::WireFrame>& log) {
    std::ostringstream s;
    for (const vehicle::WireFrame& f : log) {
        char head[64];
        std::snprintf(head, sizeof head, "  t=%llu id=0x%04X type=%u answer=0x%02X : ",
                      static_cast<unsigned long long>(f.tick), f.id, f.type, f.answer);
        s << head << hex(f.bytes) << '\n';
    }
    return s.str();
}

// The child's part: the bus side up, the body, the failures written out.
[[noreturn]] void child(const Options& options, const fs::path& root, const fs::path& out, const fs::path& result,
                        const fs::path& frames, const std::function<void(Scenario&)>& body) {
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) _exit(3);
    dup2(fd, STDOUT_FILENO);
    close(fd);
    // Stdout is now a file and would be fully buffered by default; line buffering gets each
    // printed line to the file promptly.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    setenv("HMI_ROOT", root.c_str(), 1);
    if (options.prepare) options.prepare(root);
    hwi_host_set_mem_test_result(options.mem_test_result);

    // Built outside the try block so that failures recorded before an exception are still there to
    // be written out.
    Scenario sc(root, out);
    try {
        soc::set_step_mode(false);
        soc::set_clock_running(true);
        sc.vm.attach();
        sc.vm.reset();
        if (options.silent_vehicle) sc.vm.set_silent(true);
        sc.vm.start();

        const std::uint32_t config[3] = {32, 1, 2};
        os_init("hmi", init_hook, 12, config, 0, 0);
        sbus_apps_StartTask();
        if (options.logic_queue) sc.create_logic_queue();
        std::thread([] { os_start(); }).detach();
        body(sc);
    } catch (const std::exception& e) {
        sc.check(false, std::string("exception: ") + e.what());
    } catch (...) {
        sc.check(false, "unknown exception");
    }
    // _exit() flushes no stdio buffers and runs no destructors, so everything must reach its file
    // before it. It also keeps the child from returning into the parent's test run while the OS
    // thread is still going.
    std::fflush(stdout);
    std::ofstream r(result);
    for (const std::string& f : sc.failures()) r << f << '\n';
    r.close();
    if (!sc.failures().empty()) std::ofstream(frames) << frame_log(sc.vm.received());
    _exit(sc.failures().empty() ? 0 : 1);
}

}  // namespace

Scenario::Scenario(fs::path root_dir, fs::path out) : vm(vehicle::Micro::instance()), root(std::move(root_dir)), out_(std::move(out)) {}

void Scenario::check(bool ok, const std::string& what) {
    if (!ok) failures_.push_back(what);
}

std::vector<std::string> Scenario::lines() const {
    std::fflush(stdout);
    std::vector<std::string> out;
    std::istringstream in(read_file(out_));
    // Turns "t=1234 : ready" into "t=N : ready", so callers can compare whole lines without
    // knowing the tick.
    static const std::regex prefix("t=[0-9]+ : ");
    for (std::string line; std::getline(in, line);) out.push_back(std::regex_replace(line, prefix, "t=N : "));
    return out;
}

std::size_t Scenario::count_lines(const std::string& line) const {
    std::size_t n = 0;
    for (const std::string& l : lines()) n += l == line;
    return n;
}

// The count runs from the start of the child: to wait for a second occurrence pass 2, not 1.
bool Scenario::wait_line(const std::string& line, int timeout_ms, std::size_t count) const {
    return poll([&] { return count_lines(line) >= count; }, timeout_ms);
}

std::optional<vehicle::WireFrame> Scenario::wait_frame(std::uint16_t id, std::size_t from, int timeout_ms) const {
    return vm.wait_frame(id, timeout_ms, from);
}

std::optional<vehicle::WireFrame> Scenario::request(std::uint16_t id, std::vector<std::uint8_t> bytes,
                                                    std::uint16_t reply_id, int tries, int wait_ms) {
    for (int i = 0; i < tries; ++i) {
        // Taken before each send, so an older frame with the reply id can't pass for the answer.
        const std::size_t from = vm.received().size();
        vm.send(id, bytes);
        if (auto f = vm.wait_frame(reply_id, wait_ms, from)) return f;
    }
    return std::nullopt;
}

bool Scenario::wait_link_open(std::size_t from, int timeout_ms) const {
    // Both waits share this deadline: if the link-open frame takes 20 s of 30 s, 10 s remain for
    // the display to take the acknowledgement.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    if (!vm.wait_until(
            [from](const std::vector<vehicle::WireFrame>& log) {
                for (std::size_t i = from; i < log.size(); ++i)
                    if (log[i].is_link_open() && log[i].answer == 0x5A) return true;
                return false;
            },
            timeout_ms))
        return false;
    // The vehicle micro logs its 0x5A when it gives it; the display takes the
    // acknowledgement (and from then on takes frames) only once its own threads
    // have handled the end of that transfer, which on a loaded machine can come
    // a good while later.
    for (;;) {
        // The lock makes the two variables one consistent reading; it is released before the sleep
        // so the link layer can go on.
        sbus_apps_lock();
        const bool taken = (mm_state & MM_STATE_OPEN) != 0 && mm_open_pending == 0;
        sbus_apps_unlock();
        if (taken) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::vector<std::uint16_t> Scenario::logic_frames() const {
    std::lock_guard<std::mutex> lock(g_logic_mu);
    return g_logic_frames;
}

// The order matters: the queue needs the task's id, and logic_entry() reads both globals, so they
// are set before the task starts.
void Scenario::create_logic_queue() {
    g_logic_task = os_task_create(0x7FFF, 12, logic_entry, 0);
    const std::uint32_t q = os_message_queue_create("HMI Logic Task Q", g_logic_task, 768, 4);
    os_task_name_set(g_logic_task, "HMI Logic Task");
    ulHmiLogicQueueID = q;
    os_task_start(g_logic_task);
}

void run(const Options& options, const std::function<void(Scenario&)>& body) {
    std::string templ = (fs::temp_directory_path() / "hmi-bus-apps-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    const fs::path dir = templ;
    const fs::path root = dir / "root";
    const fs::path out = dir / "stdout.txt";
    const fs::path result = dir / "failures.txt";
    const fs::path frames = dir / "frames.txt";
    fs::create_directories(root);

    // Text still buffered at the fork would be duplicated into the child and written twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) child(options, root, out, result, frames, body);

    int status = 0;
    // WNOHANG lets the wait time out; after a kill, the blocking waitpid() reaps the child.
    bool exited = poll([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 240000);
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "the scenario did not finish within 240 s";
    }
    bool failed = !exited;
    std::istringstream failures(read_file(result));
    for (std::string line; std::getline(failures, line);) {
        ADD_FAILURE() << line;
        failed = true;
    }
    // Exit code 1 passes here because its failures were already added from the result file. Other
    // codes, such as 3 when the output file can't be opened, and deaths by signal are reported.
    if (exited && !(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1))) {
        ADD_FAILURE() << "the scenario's process ended with status " << status;
        failed = true;
    }
    if (failed)
        std::cout << "---- standard output of the scenario ----\n"
                  << read_file(out) << "---- frames the display sent ----\n"
                  << read_file(frames) << "----\n";
    std::error_code ec;
    fs::remove_all(dir, ec);
}

std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string s;
    char b[4];
    for (std::uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02X ", v);
        s += b;
    }
    return s;
}

}  // namespace bus_apps_test
