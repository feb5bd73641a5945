// The host tools around the real hmi process as a tester uses them: the
// README's drive block pasted into a shell, set beside the start scenario,
// forward waits and the bus monitor over the control socket (also once the
// vehicle micro's bounded logs have turned), exit statuses a script can use, and
// a second hmi on a socket path in use.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "hmi_process.h"

using ::testing::HasSubstr;

namespace {

const std::string kCtl = HMI_VEHICLE_CTL;

// hmi with its control socket in its own folder.
class Hmi : public hmi_e2e::HmiProcess {
 public:
  explicit Hmi(const std::string& socket = "") : HmiProcess("/tmp/hmi_tools_e2e_XXXXXX") {
    socket_ = socket.empty() ? dir() + "/vehicle.sock" : socket;
  }
  bool Run(const std::string& scenario, std::vector<std::string> env = {}) {
    env.push_back("HMI_VEHICLE_SOCKET=" + socket_);
    return Start(HMI_BINARY, scenario, std::move(env));
  }
  std::string Ask(const std::string& command, int* status = nullptr) const {
    return hmi_e2e::Shell(kCtl + " '" + socket_ + "' " + command, status);
  }
  // The client's --wait: the socket answers within seconds.
  bool Reachable(int seconds) const {
    int status = -1;
    hmi_e2e::Shell(kCtl + " --wait " + std::to_string(seconds) + " '" + socket_ + "' print ready", &status);
    return status == 0;
  }
  const std::string& socket() const { return socket_; }

 private:
  std::string socket_;
};

std::string Scenario(const char* name) { return std::string(HMI_E2E_SCENARIOS) + "/" + name; }

// The calls of one view function in the stand-in log, without their time.
std::vector<std::string> CallsOf(const Hmi& hmi, const std::string& function) {
  std::vector<std::string> calls;
  for (const std::string& line : hmi.CallLog())
    if (line.find(" " + function + "(") != std::string::npos) calls.push_back(line.substr(line.find(' ') + 1));
  return calls;
}

bool WaitForCall(const Hmi& hmi, const std::string& call, int ms) {
  for (int waited = 0; waited < ms; waited += 50) {
    for (const std::string& line : hmi.CallLog())
      if (line.find(call) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The first indented block under the README's "## Driving it".
std::string DriveBlock() {
  const std::string readme = hmi_e2e::ReadFile(std::string(HMI_SOURCE_ROOT) + "/README.md");
  std::string block;
  bool in_section = false;
  for (const std::string& line : hmi_e2e::Lines(readme)) {
    if (line.rfind("## ", 0) == 0) in_section = line == "## Driving it";
    if (!in_section) continue;
    if (line.rfind("    ", 0) == 0) {
      block += line.substr(4) + "\n";
    } else if (!block.empty()) {
      break;
    }
  }
  return block;
}

TEST(HostToolsEndToEnd, TheReadmeDriveBlockWorksWhenPasted) {
  std::string block = DriveBlock();
  ASSERT_THAT(block, HasSubstr("hmi_vehicle_ctl")) << "README: no drive block under \"## Driving it\"";
  // A checkout of our own: the real scripts and scenarios, the build under test;
  // the block's files in /tmp moved into the test's folder.
  hmi_e2e::HmiProcess folder("/tmp/hmi_readme_XXXXXX");
  const std::string dir = folder.dir();
  for (const char* part : {"scripts", "platform"})
    ASSERT_EQ(symlink((std::string(HMI_SOURCE_ROOT) + "/" + part).c_str(), (dir + "/" + part).c_str()), 0);
  ASSERT_EQ(symlink(HMI_BUILD_ROOT, (dir + "/build").c_str()), 0);
  block = std::regex_replace(block, std::regex("/tmp/"), dir + "/");
  // The speed reaches the logic task a moment after set has queued it (long on
  // a loaded machine): the block stops hmi once it has.
  const std::size_t kill = block.find("kill %1\n");
  ASSERT_NE(kill, std::string::npos) << block;
  block.insert(kill, "for i in $(seq 200); do grep -q 'HmiViewSpeedometerSet(2500)' \"$HMI_STANDIN_LOG\" && break; "
                     "sleep 0.1; done\n");
  std::ofstream(dir + "/block.sh") << "set -e\ncd '" << dir << "'\n" << block << "wait || true\n";
  int status = -1;
  const std::string out = hmi_e2e::Shell("HMI_ROOT='" + dir + "/root' HMI_TRACE_FILE='" + dir +
                                             "/trace.log' HMI_STANDIN_LOG='" + dir + "/calls.log' bash '" + dir +
                                             "/block.sh' 2>&1",
                                         &status);
  const std::string hmi_out = hmi_e2e::ReadFile(dir + "/hmi.out");
  EXPECT_EQ(status, 0) << out << "\nhmi:\n" << hmi_out;
  EXPECT_THAT(out, HasSubstr("ok seen"));
  EXPECT_THAT(out, ::testing::ContainsRegex("t=[0-9]+ hmi>vm INIT_DATA value=85\nok 3 frames"));
  EXPECT_THAT(hmi_out, HasSubstr("scenario: done, 2 expectations met, 0 failed"));
  EXPECT_THAT(hmi_out, HasSubstr("set GAUGE_DATA u32SysSpeedoGauge=3000"));
  EXPECT_THAT(hmi_e2e::ReadFile(dir + "/calls.log"), HasSubstr("HmiViewSpeedometerSet(2500)"));
}

TEST(HostToolsEndToEnd, AfterTheStartScenarioSetKeepsItsValuesAndWaitsLookForward) {
  Hmi hmi;
  ASSERT_TRUE(hmi.Run(HMI_START_SCENARIO, {"HMI_STANDIN_SKIP_TICKS=1"}));
  ASSERT_TRUE(hmi.Reachable(30)) << hmi.Stderr();
  ASSERT_THAT(hmi.Ask("wait INIT_DATA value=0x55 within 60000"), HasSubstr("ok seen")) << hmi.Stdout();
  ASSERT_TRUE(hmi.WaitFor("scenario: done", 30000)) << hmi.Stdout();
  const std::vector<std::string> fuel = {"HmiViewFuelGaugeUpdate({value=420 scaleMode=1 pointerState=1})"};
  const std::vector<std::string> temp = {"HmiViewTempGaugeUpdate({value=300 scaleMode=1 pointerState=1})"};
  ASSERT_EQ(CallsOf(hmi, "HmiViewFuelGaugeUpdate"), fuel);

  // The old frames: the handshake's INIT_DATA and the link opening.
  EXPECT_THAT(hmi.Ask("expect_none INIT_DATA for 300"), HasSubstr("ok none"));
  EXPECT_THAT(hmi.Ask("wait new link_open within 100"), HasSubstr("fail not seen"));

  EXPECT_EQ(hmi.Ask("set GAUGE_DATA u32SysSpeedoGauge=2000"), "ok\n");
  ASSERT_TRUE(WaitForCall(hmi, "HmiViewSpeedometerSet(2000)", 5000));
  // Cyclic sends keep them too, and the monitor shows them going out.
  EXPECT_EQ(hmi.Ask("every 50 set GAUGE_DATA u32SysTachGauge=1500"), "ok\n");
  const std::string monitor = hmi_e2e::Shell("timeout 1 " + kCtl + " '" + hmi.socket() + "' monitor");
  EXPECT_EQ(hmi.Ask("stop"), "ok 1 ended\n");
  EXPECT_THAT(monitor, ::testing::ContainsRegex("t=[0-9]+ vm>hmi GAUGE_DATA [^\n]*sEngineTemp_value=300 "
                                                "sFuelLevel_value=420 u32SysTachGauge=1500 u32SysSpeedoGauge=2000\n"));
  EXPECT_THAT(monitor, ::testing::Not(HasSubstr("link_idle")));
  EXPECT_EQ(CallsOf(hmi, "HmiViewFuelGaugeUpdate"), fuel);
  EXPECT_EQ(CallsOf(hmi, "HmiViewTempGaugeUpdate"), temp);

  // The stand-in log: its run marker, and no 100 ms ticks.
  const std::vector<std::string> log = hmi.CallLog();
  ASSERT_FALSE(log.empty());
  EXPECT_THAT(log.front(), ::testing::StartsWith("----- hmi run started "));
  for (const std::string& line : log) EXPECT_THAT(line, ::testing::Not(HasSubstr("_tick100ms(")));

  // send, by contrast, sends the other signals as 0.
  EXPECT_EQ(hmi.Ask("send GAUGE_DATA u32SysSpeedoGauge=2000"), "ok\n");
  EXPECT_TRUE(WaitForCall(hmi, "HmiViewFuelGaugeUpdate({value=0 ", 5000));
}

// The display's link-idle frame on the wire.
const char kLinkIdle[] = "words 0004 0300 0000 0007";

TEST(HostToolsEndToEnd, WaitsMarkAndTheMonitorGoOnAfterTheLogHasTurned) {
  Hmi hmi;
  ASSERT_TRUE(hmi.Run(HMI_START_SCENARIO, {"HMI_VEHICLE_LOG_FRAMES=8"}));
  ASSERT_TRUE(hmi.Reachable(30)) << hmi.Stderr();
  ASSERT_TRUE(hmi.WaitFor("scenario: done", 60000)) << hmi.Stdout();
  // The logs turn: the start alone sends more frames both ways than they keep,
  // and then the display's link-idle frames fill the received one, twice over.
  const std::regex idle_only("ok \\(([0-9]+) dropped\\)( \\| link_control){8}\n");
  std::string received;
  std::smatch m;
  const auto turned = [&] { return std::regex_match(received, m, idle_only) && std::stoi(m[1].str()) >= 16; };
  for (int tries = 0; tries < 100 && !turned(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    received = hmi.Ask("received");
  }
  ASSERT_TRUE(turned()) << received;

  // With the micro silent no frame comes: forward waits find none of the kept ones.
  EXPECT_THAT(hmi.Ask("silent on"), ::testing::StartsWith("ok silent on"));
  EXPECT_THAT(hmi.Ask(std::string("expect new ") + kLinkIdle + " within 500"), HasSubstr("fail not seen"));
  EXPECT_EQ(hmi.Ask("mark"), "ok\n");
  EXPECT_THAT(hmi.Ask(std::string("expect ") + kLinkIdle + " within 300"), HasSubstr("fail not seen"));
  EXPECT_THAT(hmi.Ask("silent off"), ::testing::StartsWith("ok silent off"));
  EXPECT_THAT(hmi.Ask(std::string("wait ") + kLinkIdle + " within 5000"), HasSubstr("ok seen"));
  EXPECT_THAT(hmi.Ask(std::string("wait new ") + kLinkIdle + " within 5000"), HasSubstr("ok seen"));

  EXPECT_EQ(hmi.Ask("every 50 set GAUGE_DATA u32SysTachGauge=1500"), "ok\n");
  const std::string monitor = hmi_e2e::Shell("timeout 1 " + kCtl + " '" + hmi.socket() + "' monitor --all");
  EXPECT_EQ(hmi.Ask("stop"), "ok 1 ended\n");
  EXPECT_THAT(monitor, ::testing::ContainsRegex("t=[0-9]+ vm>hmi GAUGE_DATA [^\n]*u32SysTachGauge=1500 "));
  EXPECT_THAT(monitor, ::testing::ContainsRegex("t=[0-9]+ hmi>vm link_idle\n"));
}

TEST(HostToolsEndToEnd, TheScenarioDecidesTheExitStatus) {
  struct Case {
    std::string scenario;
    int status;
    std::string out, err;
  };
  const std::vector<Case> cases = {
      {HMI_START_SCENARIO, 0, "scenario: done, 2 expectations met, 0 failed\n", ""},
      {Scenario("failing_wait.scn"), 1, "scenario: done, 0 expectations met, 1 failed (stopped)\n", ""},
      {Scenario("invalid.scn"), 2, "", "invalid.scn: line 3: bad value in u32SysSpeedoGauge=fast"},
      {Scenario("no_such.scn"), 2, "", "cannot read the scenario " + Scenario("no_such.scn") +
                                           ": No such file or directory"},
  };
  for (const Case& c : cases) {
    Hmi hmi;
    ASSERT_TRUE(hmi.Run(c.scenario, {"HMI_VEHICLE_EXIT_AFTER_SCENARIO=1"}));
    EXPECT_EQ(hmi.WaitExit(60000), c.status) << c.scenario << "\n" << hmi.Stdout() << hmi.Stderr();
    EXPECT_THAT(hmi.Stdout(), HasSubstr(c.out)) << c.scenario;
    EXPECT_THAT(hmi.Stderr(), HasSubstr(c.err)) << c.scenario;
  }
}

TEST(HostToolsEndToEnd, ASecondHmiOnALiveSocketEndsAndTheFirstStaysReachable) {
  Hmi first;
  ASSERT_TRUE(first.Run(""));
  ASSERT_TRUE(first.Reachable(30)) << first.Stderr();
  Hmi second(first.socket());
  ASSERT_TRUE(second.Run(""));
  EXPECT_EQ(second.WaitExit(30000), 2);
  EXPECT_THAT(second.Stderr(), HasSubstr("is in use"));
  int status = -1;
  EXPECT_EQ(first.Ask("print still here", &status), "ok\n");
  EXPECT_EQ(status, 0);
}

}  // namespace
