// The receive handlers end to end: the vehicle micro of the real hmi process
// plays a scenario over the SBUS, and the calls the neighbours' stand-ins
// record (HMI_STANDIN_LOG) show what the handlers did before and after the
// initialisation completed. Skipped while the process still runs a stand-in
// for its bus side or its logic side.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class HmiProcess {
 public:
  explicit HmiProcess(const std::string& scenario) {
    char tmpl[] = "/tmp/hmi_rx_e2e_XXXXXX";
    dir_ = mkdtemp(tmpl);
    mkdir((dir_ + "/root").c_str(), 0700);
    std::vector<std::string> env = {"HMI_ROOT=" + dir_ + "/root", "HMI_TRACE_FILE=" + dir_ + "/trace.log",
                                    "HMI_STANDIN_LOG=" + dir_ + "/calls.log", "HMI_VEHICLE_SCENARIO=" + scenario,
                                    "HMI_NO_REALTIME=1"};
    std::vector<char*> envp;
    for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (dir_ + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (dir_ + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char* argv[] = {const_cast<char*>(HMI_BINARY), nullptr};
    started_ = posix_spawn(&pid_, HMI_BINARY, &actions, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~HmiProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      for (int i = 0; i < 50 && waitpid(pid_, nullptr, WNOHANG) != pid_; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, WNOHANG);
    }
    if (std::getenv("HMI_E2E_KEEP") == nullptr) std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  std::string Stdout() const { return ReadFile(dir_ + "/stdout.txt"); }
  bool WaitFor(const std::string& text, int ms) const {
    for (int waited = 0; waited < ms; waited += 50) {
      if (Stdout().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // The recorded calls without their times.
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    std::istringstream in(ReadFile(dir_ + "/calls.log"));
    std::string line;
    while (std::getline(in, line)) calls.push_back(line.substr(line.find(' ') + 1));
    return calls;
  }
  // Why this process cannot show the handlers end to end, or "".
  std::string Missing() const {
    if (!started_) return "hmi did not start";
    const std::string out = Stdout();
    if (out.find("sbus_apps_StartTask: stand-in") != std::string::npos) return "the bus side is a stand-in";
    if (out.find("HmiLogicStart: stand-in") != std::string::npos) return "the logic side is a stand-in";
    if (!WaitFor("scenario: playing", 15000)) return "the vehicle micro does not run in the hmi process";
    return "";
  }

 private:
  std::string dir_;
  pid_t pid_ = -1;
  bool started_ = false;
};

std::ptrdiff_t IndexOf(const std::vector<std::string>& calls, const std::string& call, std::size_t from = 0) {
  auto it = std::find(calls.begin() + std::min(from, calls.size()), calls.end(), call);
  return it == calls.end() ? -1 : it - calls.begin();
}

long Count(const std::vector<std::string>& calls, std::size_t from, std::size_t to, const std::string& call) {
  return std::count(calls.begin() + from, calls.begin() + std::min(to, calls.size()), call);
}

TEST(RxHandlersEndToEnd, FramesAreStoredBeforeAndTellTheirModelsAfterTheInitialisation) {
  HmiProcess hmi(std::string(HMI_RX_SCENARIOS) + "/rx_phases.scn");
  const std::string missing = hmi.Missing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  ASSERT_TRUE(hmi.WaitFor("scenario: done", 40000)) << hmi.Stdout();
  // The scenario stops at a wait that fails, so this line also says that the
  // initialisation completed over the bus (INIT_DATA 0x55 came).
  ASSERT_THAT(hmi.Stdout(), ::testing::HasSubstr("rx phases sent")) << hmi.Stdout();

  const std::vector<std::string> calls = hmi.Calls();
  const std::ptrdiff_t completion = IndexOf(calls, "HmiStgApplyLanguage()");
  const std::ptrdiff_t on = IndexOf(calls, "HmiViewDisplayOn()");
  ASSERT_NE(completion, -1);
  ASSERT_GT(on, completion);
  const std::size_t before = static_cast<std::size_t>(completion), after = static_cast<std::size_t>(on) + 1;

  // Before: the end-of-line command acts at once, with its shift of -1; the
  // speed and the warnings are only stored.
  EXPECT_EQ(Count(calls, 0, before, "hmi_eol_model_evShift(1, -1, 2)"), 1);
  EXPECT_EQ(Count(calls, 0, before, "hmi_system_model_evRefresh()"), 0);
  EXPECT_EQ(Count(calls, 0, before, "HmiViewSpeedometerSet(2500)"), 0);
  // The completion shows the speed as it was stored.
  EXPECT_EQ(Count(calls, before, after, "HmiViewSpeedometerSet(3000)"), 1);
  // After: a new speed above the limit is stored as the limit, so the next
  // frame above it moves the needle to the limit again.
  EXPECT_EQ(Count(calls, after, calls.size(), "HmiViewSpeedometerSet(2500)"), 2);
  EXPECT_GE(Count(calls, after, calls.size(), "hmi_system_model_evRefresh()"), 1);
  EXPECT_EQ(Count(calls, after, calls.size(), "hmi_eol_model_evShift(1, -1, 2)"), 1);
  EXPECT_GE(Count(calls, after, calls.size(), "hmi_ent_model_evDataChanged()"), 1);
}

}  // namespace
