// The desk bench on the real hmi process: the vehicle micro's faults armed from
// a scenario and through the control socket, the display's answers to them,
// the boot memory-test word, and the window under a virtual X server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hmi_process.h"
#include "xvfb_test_support.h"

using ::testing::HasSubstr;

namespace {

const std::string kStart = std::string(HMI_SCENARIOS) + "/start.scn";

class Hmi : public hmi_e2e::HmiProcess {
 public:
  Hmi() : HmiProcess("/tmp/hmi_bench_XXXXXX"), socket_(dir() + "/vehicle.sock") {}
  // Starts hmi playing the start scenario followed by `more`.
  bool Run(const std::string& more, std::vector<std::string> env = {}) {
    const std::string file = dir() + "/bench.scn";
    std::ofstream(file) << hmi_e2e::ReadFile(kStart) << "\n" << more;
    env.push_back("HMI_VEHICLE_SOCKET=" + socket_);
    return Start(HMI_BINARY, file, std::move(env));
  }
  std::string Ask(const std::string& command) const { return hmi_e2e::AskVehicle(HMI_VEHICLE_CTL, socket_, command); }
  // The stdout lines from the first one holding `from` on.
  std::vector<std::string> LinesFrom(const std::string& from) const {
    std::vector<std::string> lines = hmi_e2e::Lines(Stdout()), out;
    bool on = false;
    for (const std::string& l : lines) {
      on = on || l.find(from) != std::string::npos;
      if (on) out.push_back(l);
    }
    return out;
  }

 private:
  std::string socket_;
};

// Index of the first line at or after `from` holding text, or -1.
int Find(const std::vector<std::string>& lines, const std::string& text, int from = 0) {
  for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i)
    if (lines[i].find(text) != std::string::npos) return i;
  return -1;
}

std::string Dump(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// The faults' traces in the output from `mark` on: an odd length word answered
// 0x5B and its good repeat delivered; three NAKs of one display frame, its
// fourth sending answered 0x5A, and no fatal link error; silence, the link's
// recovery and its opening again.
void CheckFaults(const Hmi& hmi, const std::string& mark) {
  const std::vector<std::string> out = hmi.LinesFrom(mark);
  // The micro's first frame after "odd_length 1" carries the odd length word
  // (mostly the GAUGE_DATA sent next; a start-up frame still queued when the
  // machine is slow), is answered 0x5B and delivered on its second attempt.
  const int odd = Find(out, "odd_length: length word ");
  ASSERT_GE(odd, 0) << Dump(out);
  std::smatch sent;
  ASSERT_TRUE(std::regex_search(
      out[odd], sent,
      std::regex("length word 0x[0-9A-F]*[13579BDF], 0 left: (\\S+) sent \\(attempt 1\\), answered 0x5B$")))
      << out[odd];
  EXPECT_GT(Find(out, sent[1].str() + " sent again (attempt 2), answered 0x5A, delivered", odd), odd) << Dump(out);

  // The first frame the display sends after "nak 3" takes the three NAKs
  // (mostly the services reply; a link-idle frame when it comes first).
  const int nak = Find(out, "nak: answered 0x5B to ");
  ASSERT_GE(nak, 0) << Dump(out);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out[nak], m, std::regex("to (\\S+), 2 left"))) << out[nak];
  const std::string frame = m[1];
  const int second = Find(out, "nak: answered 0x5B to " + frame + ", 1 left", nak);
  const int third = Find(out, "nak: answered 0x5B to " + frame + ", 0 left", second);
  const int fourth = Find(out, frame + " received again, answered 0x5A", third);
  EXPECT_TRUE(second > nak && third > second && fourth > third) << Dump(out);
  const int silent = Find(out, "silent on");
  ASSERT_GT(silent, fourth) << Dump(out);
  EXPECT_EQ(Find(std::vector<std::string>(out.begin(), out.begin() + silent), "FatalErrorCallback"), -1)
      << "four NAKs are within the display's retransmissions\n" << Dump(out);
  EXPECT_GT(Find(out, "silent: the display started a transfer, no answer", silent), silent) << Dump(out);
  const int recovered = Find(out, "sbus_apps_drain_msg_queue: FatalErrorCallback", silent);
  EXPECT_GT(recovered, silent) << Dump(out);
  const int off = Find(out, "silent off", silent);
  EXPECT_GT(Find(out, "link_open", off), off) << "no link-open after the silence\n" << Dump(out);
}

TEST(BenchEndToEnd, FaultsArmedByAScenario) {
  Hmi hmi;
  ASSERT_TRUE(hmi.Run("print faults\n"
                      "odd_length 1\n"
                      "send GAUGE_DATA u32SysSpeedoGauge=1000\n"
                      "sleep 500\n"
                      "nak 3\n"
                      "send VARRO_SERVICES_DATA serviceRequest=0x12\n"
                      "wait VARRO_SERVICES_RESP answerByte=0x12 within 5000\n"
                      "sleep 500\n"
                      "silent on\n"
                      "sleep 2000\n"
                      "silent off\n"
                      "wait link_open within 10000\n"
                      "send VARRO_SERVICES_DATA serviceRequest=0x12\n"
                      "wait VARRO_SERVICES_RESP answerByte=0x12 within 10000\n"));
  ASSERT_TRUE(hmi.WaitFor("scenario: done,", 40000)) << hmi.Stdout();
  EXPECT_THAT(hmi.Stdout(), HasSubstr("scenario: done, 2 expectations met, 0 failed\n"));
  EXPECT_THAT(hmi.Stdout(), HasSubstr("armed odd_length 1"));
  CheckFaults(hmi, "scenario: t=");
}

TEST(BenchEndToEnd, FaultsArmedThroughTheControlSocket) {
  Hmi hmi;
  ASSERT_TRUE(hmi.Run(""));
  ASSERT_TRUE(hmi.WaitFor("start-up complete", 30000)) << hmi.Stdout();
  EXPECT_EQ(hmi.Ask("odd_length 1"), "ok armed odd_length 1\n");
  hmi.Ask("send GAUGE_DATA u32SysSpeedoGauge=1000");
  ASSERT_TRUE(hmi.WaitFor("delivered", 5000)) << hmi.Stdout();
  EXPECT_EQ(hmi.Ask("nak 3"), "ok armed nak 3, answer 0x5B\n");
  hmi.Ask("send VARRO_SERVICES_DATA serviceRequest=0x12");
  EXPECT_EQ(hmi.Ask("wait VARRO_SERVICES_RESP answerByte=0x12 within 5000"), "ok seen\n");
  EXPECT_EQ(hmi.Ask("silent on"), "ok silent on: the micro takes no part in transfers\n");
  std::this_thread::sleep_for(std::chrono::seconds(2));
  hmi.Ask("silent off");
  EXPECT_EQ(hmi.Ask("wait link_open within 10000"), "ok seen\n");
  // Bad input gives one line naming the command and changes nothing.
  EXPECT_EQ(hmi.Ask("stall 3"), "fail stall: ticks 0 to 3600000 must follow\n");
  EXPECT_EQ(hmi.Ask("snapshot /no/such/folder/x.png"), "fail snapshot: cannot write /no/such/folder/x.png\n");
  EXPECT_EQ(hmi.Ask("fly away"), "fail unknown command fly\n");
  // The client names a relative snapshot file from its own folder.
  const std::string here = "bench_snapshot_" + std::to_string(getpid()) + ".png";
  EXPECT_THAT(hmi.Ask("snapshot " + here), HasSubstr("/" + here + " (retrace "));
  EXPECT_EQ(std::remove(here.c_str()), 0) << "no " << here << " in the client's folder";
  EXPECT_THAT(hmi.Ask("received INIT_DATA"), ::testing::StartsWith("ok | INIT_DATA value=0xAA"));
  CheckFaults(hmi, "armed odd_length 1");
}

TEST(BenchEndToEnd, TheMemoryTestWordComesFromTheEnvironment) {
  Hmi hmi;
  hmi.Start(HMI_BINARY,
            [&] {
              const std::string file = hmi.dir() + "/memtest.scn";
              std::ofstream(file) << "wait link_open within 10000\n"
                                     "send VARRO_SERVICES_DATA serviceRequest=0x12\n"
                                     "expect VARRO_SERVICES_RESP statusWord=0x000F0004 answerByte=0x12\n";
              return file;
            }(),
            {"HMI_MEMTEST_WORD=0x55005555"});
  ASSERT_TRUE(hmi.WaitFor("scenario: done,", 20000)) << hmi.Stdout();
  EXPECT_THAT(hmi.Stdout(), HasSubstr("sbus_apps_Main, memory test results = 0x55005555\n"));
  EXPECT_THAT(hmi.Stdout(), HasSubstr("scenario: done, 1 expectations met, 0 failed"));
}

TEST(BenchEndToEnd, TheWindowShowsTheSnapshotAndClosingItEndsHmi) {
  xvfb_test::Xvfb x;
  if (!x.ok()) GTEST_SKIP() << x.why();
  Hmi hmi;
  ASSERT_TRUE(hmi.Run("", {"DISPLAY=" + x.display(), "HMI_WINDOW=1"}));
  ASSERT_TRUE(hmi.WaitFor("start-up complete", 30000)) << hmi.Stdout();
  EXPECT_THAT(hmi.Stdout(), HasSubstr("window: display 0 at scale 1\nwindow: keys: left pad W up"));
  const std::string png = hmi.dir() + "/snapshot.png";
  ASSERT_THAT(hmi.Ask("snapshot " + png), ::testing::StartsWith("ok snapshot " + png));
  xvfb_test::Image shot, saved;
  ASSERT_TRUE(xvfb_test::Screenshot(x.display(), "hmi display 0", &shot));
  ASSERT_TRUE(xvfb_test::ReadPng(png, &saved));
  EXPECT_EQ(shot.width, saved.width);
  EXPECT_EQ(shot.height, saved.height);
  EXPECT_TRUE(shot.rgb == saved.rgb);

  ASSERT_TRUE(xvfb_test::RequestClose(x.display(), "hmi display 0"));
  EXPECT_EQ(hmi.WaitExit(10000), 0) << hmi.Stdout();
  EXPECT_THAT(hmi.Stdout(), HasSubstr("window: closed, hmi ends\n"));
}

}  // namespace
