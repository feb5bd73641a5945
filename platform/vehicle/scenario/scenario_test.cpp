#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "scenario.h"

using ::testing::HasSubstr;

namespace vehicle::scenario {
namespace {

// The display's end as a scenario sees it: frames pushed by the test (or by a
// reaction to what the scenario sends), and every frame the scenario sent.
class FakeLink : public Link {
 public:
  std::function<void(FakeLink&, std::uint16_t)> on_send;

  void Send(std::uint16_t id, const std::vector<std::uint8_t>& bytes) override {
    {
      std::lock_guard<std::mutex> g(m_);
      sent_.emplace_back(id, bytes);
    }
    if (on_send) on_send(*this, id);
  }
  std::vector<DisplayFrame> Received() override {
    std::lock_guard<std::mutex> g(m_);
    return rx_;
  }
  bool WaitForMore(std::size_t count, int timeout_ms) override {
    std::unique_lock<std::mutex> g(m_);
    return cv_.wait_for(g, std::chrono::milliseconds(timeout_ms), [&] { return rx_.size() > count; });
  }
  void Push(std::uint16_t id, std::vector<std::uint8_t> payload, bool link_open = false) {
    std::lock_guard<std::mutex> g(m_);
    rx_.push_back({id, link_open, std::move(payload), {}});
    cv_.notify_all();
  }
  void PushInitData(std::uint8_t value) {
    std::lock_guard<std::mutex> g(m_);
    rx_.push_back({0x8000, false, {value}, {0x0004, 0x0101, static_cast<std::uint16_t>(value << 8),
                                            static_cast<std::uint16_t>(0x06 + value)}});
    cv_.notify_all();
  }
  std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> Sent() {
    std::lock_guard<std::mutex> g(m_);
    return sent_;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<DisplayFrame> rx_;
  std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> sent_;
};

struct Played {
  bool ok;
  std::vector<std::string> lines;
  unsigned met, failed;
};

Played Play(FakeLink& link, const std::string& text) {
  Script script;
  std::string error;
  EXPECT_TRUE(Parse(text, &script, &error)) << error;
  Played p{};
  Player player(link, [&p](const std::string& line) { p.lines.push_back(line); });
  p.ok = player.Run(script);
  p.met = player.met();
  p.failed = player.failed();
  return p;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ScenarioParse, RejectsBadLinesWithTheirNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"fly away", "line 1: unknown command fly"},
      {"# note\nsend NO_SUCH_DATA", "line 2: unknown frame NO_SUCH_DATA"},
      {"send INIT_DATA value=1", "line 1: INIT_DATA is a frame the display sends"},
      {"wait GAUGE_DATA", "line 1: GAUGE_DATA is not a frame the display sends"},
      {"send GAUGE_DATA u32SysSpeedoGauge=12x", "line 1: bad value in u32SysSpeedoGauge=12x"},
      {"send GAUGE_DATA nothing=1", "line 1: "},
      {"send COMPASS_DATA u8compass_value=99", "line 1: "},
      {"wait INIT_DATA value=1 within", "line 1: a duration"},
      {"expect_none INIT_DATA", "line 1: expect_none needs \"for MS\""},
      {"until INIT_DATA", "line 1: until without repeat"},
      {"repeat every 10\nsend POWER_DATA", "line 1: repeat without until"},
      {"send NAV_DATA strNavStreetNameText=\"open", "line 1: unterminated text"},
      {"send_raw 0x9000 01", "line 1: a frame id"},
      {"sleep -5", "line 1: a duration"},
  };
  for (const auto& [text, message] : cases) {
    Script script;
    std::string error;
    EXPECT_FALSE(Parse(text, &script, &error)) << text;
    EXPECT_THAT(error, HasSubstr(message)) << text;
  }
}

TEST(ScenarioParse, EncodesSendsByNameWithTexts) {
  Script script;
  std::string error;
  ASSERT_TRUE(Parse("send COMPASS_DATA u8compass_value=2 u8compass_status=1  # comment\n"
                    "send NAV_DATA strNavStreetNameText=\"Main St\" u32NavDistance=70000\n"
                    "send NAV_REACHED strNavDestinationNameText=u\"Z\xC3\xBCrich\"\n"
                    "send_raw 0x4021 01\n",
                    &script, &error))
      << error;
  ASSERT_EQ(script.commands.size(), 4u);
  EXPECT_EQ(script.commands[0].id, 0x400C);
  EXPECT_EQ(script.commands[0].bytes, std::vector<std::uint8_t>({0x12}));
  const sil_codec::Decoded nav = sil_codec::decode(0x4025, script.commands[1].bytes);
  ASSERT_TRUE(nav.ok());
  EXPECT_EQ(nav.value("u32NavDistance"), 70000);
  EXPECT_EQ(nav.find("strNavStreetNameText")->bytes.at(0), 'M');
  const sil_codec::Decoded reached = sil_codec::decode(0x0002, script.commands[2].bytes);
  ASSERT_TRUE(reached.ok());
  const auto& name = reached.find("strNavDestinationNameText")->bytes;
  EXPECT_EQ(std::vector<std::uint8_t>(name.begin(), name.begin() + 4), std::vector<std::uint8_t>({0, 'Z', 0, 0xFC}));
  EXPECT_EQ(script.commands[3].bytes, std::vector<std::uint8_t>({0x01}));
}

TEST(ScenarioPlay, WaitsMoveTheCursorSoTheyCheckTheOrder) {
  FakeLink link;
  link.PushInitData(0x55);
  link.PushInitData(0xAA);
  Played in_order = Play(link, "wait INIT_DATA value=0xAA within 0\nwait INIT_DATA value=0x55 within 0\n");
  EXPECT_FALSE(in_order.ok) << "0x55 came before 0xAA";
  EXPECT_THAT(in_order.lines.at(1), HasSubstr("FAIL wait: not seen INIT_DATA value=0x55"));
  EXPECT_THAT(in_order.lines.back(), HasSubstr("(stopped)"));

  Played words = Play(link, "wait words 0004 0101 AA00 00B0 within 0\nexpect words 0004 0101 5500 005B within 0\n");
  EXPECT_FALSE(words.ok) << "0x55 is not after the cursor's 0xAA, yet expect looks from the cursor";
  EXPECT_THAT(words.lines.at(0), HasSubstr("seen words 0004 0101 AA00 00B0"));

  Played expects = Play(link, "expect INIT_DATA value=0xAA within 0\nexpect INIT_DATA value=0x55 within 0\n"
                              "expect_none INIT_DATA value=0x12 for 20\nexpect_none INIT_DATA for 20\n");
  EXPECT_FALSE(expects.ok);
  EXPECT_EQ(expects.met, 3u);
  EXPECT_EQ(expects.failed, 1u);
  EXPECT_THAT(expects.lines.back(), HasSubstr("done, 3 expectations met, 1 failed"));
}

TEST(ScenarioPlay, WaitSeesAFrameThatComesLater) {
  FakeLink link;
  std::thread display([&link] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    link.PushInitData(0xAA);
  });
  Played p = Play(link, "wait INIT_DATA value=0xAA within 10000\nprint here\n");
  display.join();
  EXPECT_TRUE(p.ok);
  EXPECT_THAT(p.lines.at(0), HasSubstr("seen INIT_DATA value=0xAA"));
  EXPECT_THAT(p.lines.at(1), ::testing::MatchesRegex("scenario: t=[0-9]+ here"));
}

// The shipped start scenario against a display whose logic queue takes no frame
// of the first round (they came too early): it still reaches 0x55.
TEST(ScenarioPlay, ShippedStartScenarioRepeatsUntilTheHandshakeCompletes) {
  const std::string text = ReadFile(std::string(HMI_SCENARIO_DIR) + "/start.scn");
  FakeLink link;
  std::set<std::uint16_t> init_ids;
  for (const sil_codec::FrameInfo& f : sil_codec::frames())
    if (f.init_flag >= 0) init_ids.insert(f.id);
  ASSERT_EQ(init_ids.size(), 34u);
  std::set<std::uint16_t> arrived;
  int sends = 0;
  bool done = false;
  link.on_send = [&](FakeLink& l, std::uint16_t id) {
    if (++sends <= 34 || done) return;  // the first round is lost
    if (init_ids.count(id)) arrived.insert(id);
    if (arrived.size() == 34) {
      done = true;
      l.PushInitData(0x55);
    }
  };
  link.Push(0xFFFF, {}, true);
  link.PushInitData(0xAA);
  link.Push(0xC000, std::vector<std::uint8_t>(51, 0));
  Played p = Play(link, text);
  EXPECT_TRUE(p.ok);
  EXPECT_EQ(p.failed, 0u);
  EXPECT_EQ(sends, 68);
  std::set<std::uint16_t> first_round;
  const auto sent = link.Sent();
  for (int i = 0; i < 34; ++i) first_round.insert(sent[i].first);
  EXPECT_EQ(first_round, init_ids) << "each round sends all 34 initialisation frames";
  bool rounds_line = false;
  for (const std::string& line : p.lines) rounds_line |= line.find("after 2 rounds") != std::string::npos;
  EXPECT_TRUE(rounds_line);
}

TEST(ScenarioPlay, RepeatGivesUpAfterItsRounds) {
  FakeLink link;
  Played p = Play(link, "repeat every 10 times 3\n  send POWER_DATA\nuntil INIT_DATA value=0x55\nprint never\n");
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(link.Sent().size(), 3u);
  EXPECT_THAT(p.lines.at(p.lines.size() - 2), HasSubstr("FAIL until: not seen INIT_DATA value=0x55 after 3 rounds"));
}

class ControlSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/hmi_vs_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/vehicle.sock";
  }
  void TearDown() override {
    unlink(path_.c_str());
    rmdir(dir_.c_str());
  }
  std::string dir_, path_;
};

TEST_F(ControlSocketTest, RunsEachLineAndAnswersIt) {
  FakeLink link;
  link.PushInitData(0xAA);
  Player player(link, nullptr);
  ControlSocket control(player, link);
  std::string error;
  ASSERT_TRUE(control.Open(path_, &error)) << error;
  struct stat st {};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::atomic<bool> stop{false};
  std::thread server([&] { control.Serve(&stop); });

  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path_.c_str());
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  const std::string requests =
      "send POWER_DATA u8SysIgnPosition=2\nwait INIT_DATA value=0xAA within 0\nbogus\nreceived INIT_DATA\n"
      "repeat every 10\n";
  ASSERT_EQ(write(fd, requests.data(), requests.size()), static_cast<ssize_t>(requests.size()));
  std::string replies;
  char buf[512];
  while (std::count(replies.begin(), replies.end(), '\n') < 5) {
    const ssize_t n = read(fd, buf, sizeof buf);
    ASSERT_GT(n, 0);
    replies.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  stop = true;
  server.join();
  control.Close();
  EXPECT_EQ(replies,
            "ok\nok seen\nfail unknown command bogus\nok | INIT_DATA value=0xAA\n"
            "fail repeat blocks only in scenario files\n");
  ASSERT_EQ(link.Sent().size(), 1u);
  EXPECT_EQ(link.Sent()[0].first, 0x4000);
  EXPECT_EQ(link.Sent()[0].second, std::vector<std::uint8_t>({0x02}));
}

TEST_F(ControlSocketTest, LeavesAFileThatIsNoSocketAlone) {
  std::ofstream(path_) << "keep";
  FakeLink link;
  Player player(link, nullptr);
  ControlSocket control(player, link);
  std::string error;
  EXPECT_FALSE(control.Open(path_, &error));
  EXPECT_THAT(error, HasSubstr("it is no socket"));
  EXPECT_EQ(ReadFile(path_), "keep");
}

}  // namespace
}  // namespace vehicle::scenario
