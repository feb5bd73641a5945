/*
 * Collects call lines in a bounded queue, copies them to an optional log file and holds the
 * results that tests preset. Everything lives in one State, reached through state() and guarded by
 * its mutex, so lines from several threads stay whole and in one order. Trimming the queue does
 * not affect the log, but muting stops both.
 */
#include "standin_record.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>

#include "osal/osal.h"

namespace hmi_standin {
namespace {

// Never destroyed: stand-ins may be called from task threads until the process ends.
struct State {
  std::mutex lock;
  std::deque<std::string> calls;
  std::size_t dropped = 0;
  std::map<std::string, std::int64_t> results;
  bool log_checked = false;
  bool muted = false;
  bool skip_ticks = false;
  std::size_t kept = kKeptCalls;
  std::FILE* log = nullptr;
};

bool IsTick(const std::string& line) { return line.find("_tick100ms(") != std::string::npos; }

// Runs with the lock held, at the first unmuted Record. The flag is set first, so a missing or
// unopenable path is not tried again with every call.
void OpenLog(State& s) {
  s.log_checked = true;
  const char* path = std::getenv("HMI_STANDIN_LOG");
  if (path == nullptr || *path == '\0') return;
  // Mode "a" keeps the lines of earlier runs; "e" closes the file in programs started with exec.
  s.log = std::fopen(path, "ae");
  if (s.log == nullptr) return;
  const char* skip = std::getenv("HMI_STANDIN_SKIP_TICKS");
  s.skip_ticks = skip != nullptr && std::string(skip) == "1";
  char when[32] = "";
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  if (gmtime_r(&now, &utc) != nullptr) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &utc);
  std::fprintf(s.log, "----- hmi run started %s, process %ld%s -----\n", when, static_cast<long>(getpid()),
               s.skip_ticks ? ", 100 ms ticks not logged" : "");
  std::fflush(s.log);
}

State& state() {
  // Built on first use, so a static initialiser in another source file can already call SetKept.
  static State* s = new State;
  return *s;
}

}  // namespace

void Record(const std::string& line) {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.muted) return;
  s.calls.push_back(line);
  // Trimming follows the append, so with a limit of 0 the new line goes at once and still counts
  // as dropped.
  while (s.calls.size() > s.kept) {
    s.calls.pop_front();
    ++s.dropped;
  }
  if (!s.log_checked) OpenLog(s);
  if (s.log != nullptr && !(s.skip_ticks && IsTick(line))) {
    std::fprintf(s.log, "t=%u %s\n", static_cast<unsigned>(os_timer_get_system_tick()), line.c_str());
    std::fflush(s.log);
  }
}

std::vector<std::string> Calls() {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return std::vector<std::string>(s.calls.begin(), s.calls.end());
}

std::size_t Dropped() {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.dropped;
}

std::vector<std::string> CallsStartingWith(const std::string& prefix) {
  std::vector<std::string> out;
  // Calls() returns a copy and has released the lock by then; taking the non-recursive mutex
  // around it would deadlock.
  for (const std::string& call : Calls())
    if (call.compare(0, prefix.size(), prefix) == 0) out.push_back(call);
  return out;
}

void SetMuted(bool muted) {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.muted = muted;
}

void SetKept(std::size_t calls) {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.kept = calls;
  while (s.calls.size() > s.kept) {
    s.calls.pop_front();
    ++s.dropped;
  }
}

// Mute, limit and log settings survive a clear; preset results do not.
void Clear() {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.calls.clear();
  s.dropped = 0;
  s.results.clear();
}

void SetResult(const std::string& function, std::int64_t value) {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.results[function] = value;
}

std::int64_t Result(const std::string& function) {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  auto it = s.results.find(function);
  return it == s.results.end() ? 0 : it->second;
}

}  // namespace hmi_standin
