#include "standin_record.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "osal/osal.h"

namespace hmi_standin {
namespace {

// Never destroyed: stand-ins may be called from task threads until the process ends.
struct State {
  std::mutex lock;
  std::vector<std::string> calls;
  std::map<std::string, std::int64_t> results;
  bool log_checked = false;
  bool muted = false;
  std::FILE* log = nullptr;
};

State& state() {
  static State* s = new State;
  return *s;
}

}  // namespace

void Record(const std::string& line) {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.muted) return;
  s.calls.push_back(line);
  if (!s.log_checked) {
    s.log_checked = true;
    const char* path = std::getenv("HMI_STANDIN_LOG");
    if (path != nullptr && *path != '\0') s.log = std::fopen(path, "ae");
  }
  if (s.log != nullptr) {
    std::fprintf(s.log, "t=%u %s\n", static_cast<unsigned>(os_timer_get_system_tick()), line.c_str());
    std::fflush(s.log);
  }
}

std::vector<std::string> Calls() {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.calls;
}

std::vector<std::string> CallsStartingWith(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& call : Calls())
    if (call.compare(0, prefix.size(), prefix) == 0) out.push_back(call);
  return out;
}

void SetMuted(bool muted) {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.muted = muted;
}

void Clear() {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.calls.clear();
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
