/*
 * Runs the hmi binary as a child process for end-to-end tests and gives back what it wrote. The
 * constructor makes a private directory with a target root, and Start launches the binary there,
 * with its output and logs going to files in that directory. The reading methods open these files
 * anew at each call, so a test can poll them while the process runs. A pid_ above 0 marks a child
 * not yet reaped; Stop and WaitExit set it to -1 once they have collected it.
 */
#include "hmi_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

// POSIX leaves this declaration to the program. Start walks it to hand on the test's own
// variables.
extern char** environ;

namespace hmi_e2e {

// A missing file reads as an empty text, so callers can poll before the process has created it.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The command stays unquoted so that the shell splits it into separate arguments.
std::string AskVehicle(const std::string& client, const std::string& socket, const std::string& command) {
  return Shell(client + " '" + socket + "' " + command);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Returns the standard output only and blocks until the command ends. The status is the exit code,
// or -1 if the command could not be started or was ended by a signal.
std::string Shell(const std::string& command, int* status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) {
    if (status != nullptr) *status = -1;
    return out;
  }
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int rc = pclose(p);
  if (status != nullptr) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

// The template must end in XXXXXX. mkdtemp writes the final name into its argument, hence the
// writable copy with its own terminator.
HmiProcess::HmiProcess(const std::string& dir_template) {
  std::vector<char> tmpl(dir_template.begin(), dir_template.end());
  tmpl.push_back('\0');
  const char* made = mkdtemp(tmpl.data());
  dir_ = made != nullptr ? made : dir_template;
  mkdir((dir_ + "/root").c_str(), 0700);
  // The design's pictures, staged at build time, at the relative paths it names.
  symlink(HMI_BUILD_ROOT "/images", (dir_ + "/root/images").c_str());
}

HmiProcess::~HmiProcess() {
  Stop();
  // The variable only has to exist, even an empty value keeps the directory. Stopping comes first
  // so that nothing is written while the files are removed.
  if (std::getenv("HMI_E2E_KEEP") == nullptr) std::system(("rm -rf '" + dir_ + "'").c_str());
}

bool HmiProcess::Start(const std::string& binary, const std::string& scenario, std::vector<std::string> env) {
  // These defaults go behind the caller's entries, and the first entry of a name wins: a caller's
  // HMI_MODEL_TRACE=0 holds against the 1 added below. envp later points into these strings, so
  // env must not grow after that.
  env.push_back("HMI_ROOT=" + dir_ + "/root");
  env.push_back("HMI_TRACE_FILE=" + dir_ + "/trace.log");
  env.push_back("HMI_STANDIN_LOG=" + dir_ + "/calls.log");
  env.push_back("HMI_VEHICLE_SCENARIO=" + scenario);
  env.push_back("HMI_NO_REALTIME=1");
  env.push_back("HMI_MODEL_TRACE=1");
  // A variable given here replaces the test's own of that name; of two given
  // here, the first (the test's) holds.
  std::vector<char*> envp;
  std::set<std::string> names;
  for (std::string& e : env)
    if (names.insert(e.substr(0, e.find('='))).second) envp.push_back(e.data());
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (names.count(entry.substr(0, entry.find('='))) == 0) envp.push_back(*e);
  }
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, (dir_ + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, (dir_ + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // As on the target, relative paths resolve against the target root.
  posix_spawn_file_actions_addchdir_np(&actions, (dir_ + "/root").c_str());
  // The directory change happens before the binary is executed, so a relative path would be looked
  // up under the target root.
  std::string path = binary;
  char* argv[] = {path.data(), nullptr};
  started_ = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data()) == 0;
  // After a failed start the value of pid_ is unspecified; -1 keeps Stop and WaitExit from acting
  // on it.
  if (!started_) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  return started_;
}

void HmiProcess::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Waits up to 50 times 50 ms, 2.5 seconds, before the process is killed.
  for (int i = 0; i < 50; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

// Returns the exit code, or -1 without a child, after an end by signal or on a timeout. On a
// timeout the child is kept and can still be stopped. With ms at 50 it looks at 0, 20, 40 and 60
// ms.
int HmiProcess::WaitExit(int ms) {
  if (pid_ <= 0) return -1;
  for (int waited = 0;; waited += 20) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (waited >= ms) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string HmiProcess::Stdout() const { return ReadFile(dir_ + "/stdout.txt"); }

std::string HmiProcess::Stderr() const { return ReadFile(dir_ + "/stderr.txt"); }

std::vector<std::string> HmiProcess::CallLog() const { return Lines(ReadFile(dir_ + "/calls.log")); }

// Lines of another form are skipped. One ending in ": model hmi_nav_model event 3 depth 0 tick
// 120" gives that name with 3, 0 and 120.
std::vector<ModelEvent> HmiProcess::ModelTrace() const {
  static const std::regex re(": model ([a-z_]+) event (-?[0-9]+) depth ([0-9]+) tick ([0-9]+)$");
  std::vector<ModelEvent> events;
  std::smatch m;
  for (const std::string& line : Lines(ReadFile(dir_ + "/trace.log")))
    if (std::regex_search(line, m, re))
      events.push_back({m[1], std::stoi(m[2]), std::stoi(m[3]), std::stol(m[4])});
  return events;
}

// Looks every 50 ms, so 15000 allows 300 looks. With ms at 0 it returns false without looking at
// all.
bool HmiProcess::WaitFor(const std::string& text, int ms) const {
  for (int waited = 0; waited < ms; waited += 50) {
    if (Stdout().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::string HmiProcess::Missing() const {
  if (!started_) return "hmi did not start";
  const std::string out = Stdout();
  if (out.find("sbus_apps_StartTask: stand-in") != std::string::npos) return "the bus side is a stand-in";
  if (out.find("HmiLogicStart: stand-in") != std::string::npos) return "the logic side is a stand-in";
  if (!WaitFor("scenario: playing", 15000)) return "the vehicle micro does not run in the hmi process";
  return "";
}

}  // namespace hmi_e2e
