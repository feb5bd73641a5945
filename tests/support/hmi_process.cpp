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
#include <sstream>
#include <thread>

extern char** environ;

namespace hmi_e2e {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string AskVehicle(const std::string& client, const std::string& socket, const std::string& command) {
  FILE* p = popen((client + " '" + socket + "' " + command).c_str(), "r");
  if (p == nullptr) return "";
  std::string reply;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p) != nullptr) reply += buf;
  pclose(p);
  return reply;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

HmiProcess::HmiProcess(const std::string& dir_template) {
  std::vector<char> tmpl(dir_template.begin(), dir_template.end());
  tmpl.push_back('\0');
  const char* made = mkdtemp(tmpl.data());
  dir_ = made != nullptr ? made : dir_template;
  mkdir((dir_ + "/root").c_str(), 0700);
}

HmiProcess::~HmiProcess() {
  Stop();
  if (std::getenv("HMI_E2E_KEEP") == nullptr) std::system(("rm -rf '" + dir_ + "'").c_str());
}

bool HmiProcess::Start(const std::string& binary, const std::string& scenario, std::vector<std::string> env) {
  env.push_back("HMI_ROOT=" + dir_ + "/root");
  env.push_back("HMI_TRACE_FILE=" + dir_ + "/trace.log");
  env.push_back("HMI_STANDIN_LOG=" + dir_ + "/calls.log");
  env.push_back("HMI_VEHICLE_SCENARIO=" + scenario);
  env.push_back("HMI_NO_REALTIME=1");
  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, (dir_ + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, (dir_ + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string path = binary;
  char* argv[] = {path.data(), nullptr};
  started_ = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data()) == 0;
  if (!started_) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  return started_;
}

void HmiProcess::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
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

bool HmiProcess::WaitExit(int ms, int* status) {
  for (int waited = 0; pid_ > 0 && waited <= ms; waited += 20) {
    if (waitpid(pid_, status, WNOHANG) == pid_) {
      pid_ = -1;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string HmiProcess::Stdout() const { return ReadFile(dir_ + "/stdout.txt"); }

std::vector<std::string> HmiProcess::CallLog() const { return Lines(ReadFile(dir_ + "/calls.log")); }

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
