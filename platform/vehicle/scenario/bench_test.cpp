// Bench commands: their arguments, the micro's bounded frame log behind the
// control socket, the reports of fired faults, and snapshots.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <mutex>

#include "bench_commands.h"
#include "kernel/kernel.h"
#include "kernel/physmem/physmem.h"
#include "osal/osal.h"
#include "scenario.h"
#include "soc/core/gpio.h"
#include "soc/core/intc.h"
#include "soc/core/regbus.h"
#include "soc/display/display.h"
#include "soc/sbus/sbus_wires.h"
#include "vehicle/vehicle_micro.h"

using ::testing::HasSubstr;

namespace vehicle::scenario {
namespace {

// The display's end of the wires, worked by hand: one transfer sending one
// frame to a micro in step mode, and the micro's answer to it.
class DisplayEnd {
 public:
  // Step mode comes first so that the micro moves only when step() is called. Control word +0 is
  // written before +4, since switching the SPI on with another +0 records a fault.
  DisplayEnd() {
    soc::set_step_mode(true);
    Micro::instance().reset();
    soc::sbus::reset();
    soc::bus_write(soc::sbus::kSpiBase, soc::sbus::kSpiControl0, 4);
    soc::bus_write(soc::sbus::kSpiBase + 4, soc::sbus::kSpiControlOn, 4);
  }
  // The micro is shared by the whole process, so it is reset before step mode ends and later tests
  // use it.
  ~DisplayEnd() {
    Micro::instance().reset();
    soc::set_step_mode(false);
  }

  // Plays one whole transfer: TIP low, a start word, the frame, then TIP released and one more
  // exchange that carries the answer. A frame of 5 words makes 6 entries in words and 7 exchanges.
  // Each bus write must come before its step(), because an exchange with nothing loaded counts as
  // an underrun.
  std::uint16_t Send(const std::vector<std::uint16_t>& frame) {
    Micro& vm = Micro::instance();
    soc::bus_write(soc::kGpioBase + 0x10, 1u << soc::sbus::kTipPin, 4);  // TIP low
    // After an earlier Send the pin is still an output with its data bit at 1, so it is this write
    // that makes the line fall.
    soc::bus_write(soc::kGpioBase, 0, 4);
    EXPECT_EQ(vm.step(), Step::Start);
    std::vector<std::uint16_t> words{0};  // the start word
    words.insert(words.end(), frame.begin(), frame.end());
    std::uint16_t answer = 0;
    for (std::size_t i = 0; i <= words.size(); ++i) {
      // The release comes before the last word is loaded, so the final exchange runs with TIP no
      // longer held by the display.
      if (i == words.size()) soc::bus_write(soc::kGpioBase, 1u << soc::sbus::kTipPin, 4);  // released
      soc::bus_write(soc::sbus::kSpiBase + 8, i < words.size() ? words[i] : 0x5A, 4);
      EXPECT_EQ(vm.step(), Step::Word);
      // Overwritten on each pass; only the word from the exchange after the release is returned.
      answer = static_cast<std::uint16_t>(soc::bus_read(soc::sbus::kSpiBase + 8, 4));
    }
    EXPECT_EQ(vm.step(), Step::Release);
    return answer;  // the micro's acknowledgement of the frame
  }
};

// A one-byte payload lets the tests below tell frames apart by value.
std::vector<std::uint16_t> InitData(std::uint8_t value) { return frame_words(1, 1, std::vector<std::uint8_t>{value}); }

TEST(BenchCommands, BadArgumentsGiveOneLineNamingTheCommand) {
  const std::pair<const char*, const char*> cases[] = {
      {"nak", "nak: a count 0 to 100000 must follow"},
      {"nak 3 0x10000", "nak: an answer word 0 to 65535 expected, not 0x10000"},
      {"nak -1", "nak: a count 0 to 100000 expected, not -1"},
      {"silent maybe", "silent: on or off must follow"},
      {"hold_tip 10 2 3", "hold_tip: unexpected 3"},
      {"bad_checksum x", "bad_checksum: a count"},
      {"odd_length", "odd_length: a count"},
      {"oversized_length 0x400", "oversized_length: a count"},
      {"stall 3", "stall: ticks"},
      {"snapshot", "snapshot: a file name must follow"},
      {"clear now", "clear: unexpected now"},
  };
  // Messages are compared by their start, so some entries stop before the range text.
  for (const auto& [line, message] : cases) {
    Command c;
    std::string error;
    EXPECT_FALSE(ParseLine(line, &c, &error)) << line;
    EXPECT_THAT(error, ::testing::StartsWith(message)) << line;
  }
  Command c;
  std::string error;
  // Were the comment not cut off, this line would have six words against the four allowed and be
  // refused.
  ASSERT_TRUE(ParseLine("stall 4 100 2  # comment", &c, &error)) << error;
  EXPECT_EQ(c.kind, Command::Bench);
}

TEST(BenchCommands, TheShippedDemoDriveParses) {
  std::ifstream in(std::string(HMI_SCENARIO_DIR) + "/drive.scn");
  std::stringstream text;
  text << in.rdbuf();
  Script script;
  std::string error;
  ASSERT_TRUE(Parse(text.str(), &script, &error)) << error;
  // The count also catches a file that did not open, whose text would be empty.
  EXPECT_GT(script.commands.size(), 100u);
}

TEST(BenchCommands, TheLogKeepsItsNewestFramesAndReceivedCountsTheDropped) {
  DisplayEnd display;
  auto link = MicroLink();
  Player player(*link, nullptr);
  ControlSocket control(player, *link);
  // The frame numbers worked out below all rest on this limit.
  ASSERT_EQ(Micro::instance().log_limit(), 10000u);
  // The payload is the low byte of i, so each value comes back every 256 frames.
  for (int i = 0; i < 20000; ++i) ASSERT_EQ(display.Send(InitData(static_cast<std::uint8_t>(i))), 0x5A);
  const std::vector<WireFrame> kept = Micro::instance().received();
  ASSERT_EQ(kept.size(), 10000u);
  // Frames 10000 to 19999 remain. 10000 is 39 * 256 + 16, so the oldest one carries 0x10.
  EXPECT_EQ(kept.front().payload(), std::vector<std::uint8_t>({static_cast<std::uint8_t>(10000 & 0xFF)}));
  EXPECT_EQ(Micro::instance().transfers().size(), 10000u);
  EXPECT_THAT(control.Handle("received INIT_DATA"), ::testing::StartsWith("ok (10000 dropped) | INIT_DATA"));

  // A wait after the ring has turned finds the frame that comes next, not an old one.
  const auto run = [&player](const char* line) {
    Command c;
    std::string error, reply;
    EXPECT_TRUE(ParseLine(line, &c, &error)) << error;
    return player.RunCommand(c, &reply);
  };
  EXPECT_TRUE(run("wait INIT_DATA value=0x1F within 0"));  // 10015, the oldest kept with 0x1F
  // Each successful wait moves past the frame it found. From 10015 the value 0x1F returns every
  // 256 frames, and 10015 + 39 * 256 is 19999, the last frame sent, so exactly 39 more waits
  // succeed. "within 0" leaves no time for new frames to arrive.
  for (int round = 0; round < 39; ++round) ASSERT_TRUE(run("wait INIT_DATA value=0x1F within 0")) << round;
  // The last 0x20 was frame 19744, which the waits above have already passed.
  EXPECT_FALSE(run("wait INIT_DATA value=0x20 within 0"));  // 19999 was the last: every 0x20 came before
  display.Send(InitData(0x20));
  EXPECT_TRUE(run("wait INIT_DATA value=0x20 within 0"));

  EXPECT_EQ(control.Handle("clear"), "ok cleared the frame logs");
  // A bare "ok" shows that clearing also forgets the dropped count, which stood at 10000.
  EXPECT_EQ(control.Handle("received"), "ok");
  display.Send(InitData(0x55));
  EXPECT_EQ(control.Handle("received"), "ok | INIT_DATA value=0x55");
}

TEST(BenchCommands, StatusReportsVideoMemoryFaultsAndTheFramesOnTheirWay) {
  DisplayEnd display;
  auto link = MicroLink();
  Player player(*link, nullptr);
  ControlSocket control(player, *link);
  // Reads one number out of the status reply. The leading space in the search keeps a name from
  // matching the tail of a longer one, and the + 2 skips that space and the '='. A missing field
  // fails the test and gives -1.
  const auto field = [&control](const std::string& name) -> long long {
    const std::string reply = control.Handle("status");
    EXPECT_THAT(reply, ::testing::StartsWith("ok vram_bytes="));
    const std::size_t at = reply.find(" " + name + "=");
    if (at == std::string::npos) {
      ADD_FAILURE() << name << " missing in " << reply;
      return -1;
    }
    return std::stoll(reply.substr(at + name.size() + 2));
  };
  // Compared with the live counter rather than 0, because earlier tests in the process may have
  // raised it.
  EXPECT_EQ(field("faults"), static_cast<long long>(soc::faults().size()));
  EXPECT_EQ(field("os_refused"), static_cast<long long>(os_host_queue_refusals()));
  EXPECT_EQ(field("os_queued"), static_cast<long long>(os_host_queued_total()));
  EXPECT_EQ(field("micro_dropped"), 0);

  const long long vram = field("vram_bytes"), blocks = field("vram_blocks");
  // 5000 bytes take two pages of 4096, hence 8192 below. The munmap passes the same unrounded
  // length and still gives both pages back.
  void* block = mmap(nullptr, 5000, 0xB00, 0x90000, NOFD, 0);
  ASSERT_NE(block, MAP_FAILED);
  EXPECT_EQ(field("vram_bytes"), vram + 8192);  // whole pages
  EXPECT_EQ(field("vram_blocks"), blocks + 1);
  munmap(block, 5000);
  EXPECT_EQ(field("vram_bytes"), vram);

  const long long received = field("received");
  EXPECT_EQ(display.Send(InitData(0xAA)), 0x5A);
  EXPECT_EQ(field("received"), received + 1);
  EXPECT_EQ(field("micro_queued"), 0);
  // No step() follows, so in step mode the frame stays queued and is counted.
  Micro::instance().send(0x4001, {1, 2});
  EXPECT_EQ(field("micro_queued"), 1);
}

TEST(BenchCommands, FiredFaultsAreReportedWithTheOutcome) {
  DisplayEnd display;
  std::mutex mu;
  std::vector<std::string> lines;
  // The listener holds references to mu and lines. Both are destroyed before display, whose
  // destructor still works on the micro, so the listener is removed by hand further down.
  Micro::instance().set_fault_listener([&](const std::string& line) {
    std::lock_guard<std::mutex> g(mu);
    lines.push_back(line);
  });
  auto link = MicroLink();
  Player player(*link, nullptr);
  ControlSocket control(player, *link);
  EXPECT_EQ(control.Handle("nak 2 0"), "ok armed nak 2, answer 0x00");
  EXPECT_EQ(display.Send(InitData(0xAA)), 0x00);
  EXPECT_EQ(display.Send(InitData(0xAA)), 0x00);
  // With both naks used up, the same frame is accepted. It is the third copy, which is why the
  // report says it was received again.
  EXPECT_EQ(display.Send(InitData(0xAA)), 0x5A);
  // A frame whose checksum is wrong is answered 0x5B with nothing armed.
  std::vector<std::uint16_t> bad = InitData(0x55);
  // The last word of a frame is its checksum.
  bad.back() += 1;
  EXPECT_EQ(display.Send(bad), 0x5B);
  Micro::instance().set_fault_listener(nullptr);
  // Exactly three lines: the frame with the wrong checksum got 0x5B without any armed fault and
  // left no report.
  EXPECT_EQ(lines, (std::vector<std::string>{"nak: answered 0x00 to INIT_DATA, 1 left",
                                             "nak: answered 0x00 to INIT_DATA, 0 left",
                                             "INIT_DATA received again, answered 0x5A"}));
}

TEST(BenchCommands, SnapshotWritesTheNextPictureOrSaysWhyNot) {
  // The process id keeps test runs at the same time out of each other's folder.
  const std::string dir = ::testing::TempDir() + "bench_snapshot_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  auto link = MicroLink();
  std::vector<std::string> said;
  Player player(*link, [&](const std::string& line) { said.push_back(line); });
  Command c;
  std::string error, reply;
  ASSERT_TRUE(ParseLine("snapshot " + dir + "/shot.png", &c, &error)) << error;
  player.RunCommand(c, &reply);
  EXPECT_THAT(reply, HasSubstr("ok snapshot " + dir + "/shot.png (retrace "));
  png_image img;
  // libpng's simplified API needs the struct zeroed and its version set before reading begins.
  // Only the header is read here, so png_image_free has to release what that call allocated.
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&img, (dir + "/shot.png").c_str()));
  EXPECT_EQ(img.width, static_cast<png_uint_32>(soc::display::kWidth));
  EXPECT_EQ(img.height, static_cast<png_uint_32>(soc::display::kHeight));
  png_image_free(&img);

  Command bad;
  // Parsing succeeds because the path is not tried until the command runs.
  ASSERT_TRUE(ParseLine("snapshot " + dir + "/no/such/folder/shot.png", &bad, &error)) << error;
  player.RunCommand(bad, &reply);
  EXPECT_EQ(reply, "fail snapshot: cannot write " + dir + "/no/such/folder/shot.png");
  // Stops the test here if nothing was said, since back() on an empty vector is undefined.
  ASSERT_FALSE(said.empty());
  EXPECT_THAT(said.back(), HasSubstr(" FAIL snapshot: cannot write "));
  // One failure in total, so the first snapshot was not counted as failed.
  EXPECT_EQ(player.failed(), 1u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vehicle::scenario
