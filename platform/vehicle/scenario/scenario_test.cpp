/*
 * Tests the scenario language from script text to the frames on the link, with the display's side
 * held in memory. The parse tests feed Parse good and bad text; the play tests run a parsed script
 * through a Player and check its printed lines, its counts and what reached the link. The socket
 * tests send command lines over a real Unix socket or call Handle directly. FakeLink is shared by
 * the test thread, helper threads that act as the display and the server thread, so a frame must
 * be pushed before a wait with a zero limit can see it.
 */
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
#include <tuple>

#include "scenario.h"

using ::testing::HasSubstr;

namespace vehicle::scenario {
namespace {

// The display's end as a scenario sees it: frames pushed by the test (or by a
// reaction to what the scenario sends), and every frame the scenario sent.
class FakeLink : public Link {
 public:
  // Lets a test answer what the scenario sends. Set it before the script runs, since Send reads it
  // without the lock.
  std::function<void(FakeLink&, std::uint16_t)> on_send;

  void Send(std::uint16_t id, const std::vector<std::uint8_t>& bytes) override {
    {
      std::lock_guard<std::mutex> g(m_);
      sent_.emplace_back(id, bytes);
    }
    // Called after the lock is released, because a reaction usually pushes a frame and the push
    // locks the same non-recursive mutex.
    if (on_send) on_send(*this, id);
  }
  std::vector<DisplayFrame> Received(std::uint64_t* first) override {
    std::lock_guard<std::mutex> g(m_);
    // Frames are never dropped here, so the index in rx_ is also the absolute frame number and the
    // first held one is 0.
    if (first != nullptr) *first = 0;
    return rx_;
  }
  bool WaitForMore(std::uint64_t count, int timeout_ms) override {
    std::unique_lock<std::mutex> g(m_);
    // The count is an absolute total: with count 2 this returns true once a third frame is held.
    // The condition is tested before sleeping, so a frame pushed before the call is not missed,
    // and a zero timeout just checks.
    return cv_.wait_for(g, std::chrono::milliseconds(timeout_ms), [&] { return rx_.size() > count; });
  }
  void Push(std::uint16_t id, std::vector<std::uint8_t> payload, bool link_open = false) {
    std::lock_guard<std::mutex> g(m_);
    rx_.push_back({id, link_open, std::move(payload), {}});
    cv_.notify_all();
  }
  // Pushes an INIT_DATA frame with both its payload and its wire words, so that scripts can match
  // it by signal value or by words.
  void PushInitData(std::uint8_t value) {
    std::lock_guard<std::mutex> g(m_);
    // The last word is the byte sum of the three before it: 4 + 1 + 1 is 0x06, plus the value. For
    // 0xAA the words are 0004 0101 AA00 00B0, and for 0x55 the sum is 005B.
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

// What remains of one run after its Player is gone: the result of Run, the printed lines and the
// expectation counts.
struct Played {
  bool ok;
  std::vector<std::string> lines;
  unsigned met, failed;
};

// Parses and runs a script with a new Player, so the cursor of one call does not carry over to the
// next. The link does carry over, with its received frames and the values last sent.
Played Play(FakeLink& link, const std::string& text) {
  Script script;
  std::string error;
  // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be used
  // in a function that returns one.
  EXPECT_TRUE(Parse(text, &script, &error)) << error;
  Played p{};
  Player player(link, [&p](const std::string& line) { p.lines.push_back(line); });
  p.ok = player.Run(script);
  p.met = player.met();
  p.failed = player.failed();
  return p;
}

// Returns an empty string when the file cannot be opened, so callers notice a missing file through
// their own checks.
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
      {"set INIT_DATA value=1", "line 1: INIT_DATA is a frame the display sends"},
      {"set COMPASS_DATA u8compass_value=99", "line 1: "},
      {"every 5 send POWER_DATA", "line 1: every needs a period of at least 10 ms"},
      {"every 100 wait INIT_DATA", "line 1: every MS must be followed by send, send_raw or set"},
      {"every 100 set GAUGE_DATA nothing=1", "line 1: "},
      {"ramp GAUGE_DATA nothing 0 10 100", "line 1: no numeric signal nothing in GAUGE_DATA"},
      {"ramp COMPASS_DATA u8compass_value 0 99 100", "line 1: "},
      {"ramp GAUGE_DATA u32SysSpeedoGauge 0 10", "line 1: ramp FRAME signal FROM TO MS expected"},
      {"mark now", "line 1: too many words"},
  };
  for (const auto& [text, message] : cases) {
    Script script;
    std::string error;
    EXPECT_FALSE(Parse(text, &script, &error)) << text;
    EXPECT_THAT(error, HasSubstr(message)) << text;
  }
}

// Covers the encodings a send can use: packed numbers, plain text, u"" text and raw bytes.
TEST(ScenarioParse, EncodesSendsByNameWithTexts) {
  Script script;
  std::string error;
  ASSERT_TRUE(Parse("send COMPASS_DATA u8compass_value=2 u8compass_status=1  # comment\n"
                    "send NAV_DATA strNavStreetNameText=\"Main St\" u32NavDistance=70000\n"
                    "send NAV_REACHED strNavDestinationNameText=u\"Z\xC3\xBCrich\"\n"
                    "send_raw 0x4021 01\n",
                    &script, &error))
      << error;
  // Must be fatal, since the checks below index the commands.
  ASSERT_EQ(script.commands.size(), 4u);
  EXPECT_EQ(script.commands[0].id, 0x400C);
  // Two signals share one byte: status 1 gives 0x10 and value 2 gives 0x02, together 0x12. The
  // comment at the end of that script line must not reach the parser as a signal.
  EXPECT_EQ(script.commands[0].bytes, std::vector<std::uint8_t>({0x12}));
  const sil_codec::Decoded nav = sil_codec::decode(0x4025, script.commands[1].bytes);
  ASSERT_TRUE(nav.ok());
  // 70000 is above 65535, so this would fail if the distance were cut to 16 bits.
  EXPECT_EQ(nav.value("u32NavDistance"), 70000);
  EXPECT_EQ(nav.find("strNavStreetNameText")->bytes.at(0), 'M');
  const sil_codec::Decoded reached = sil_codec::decode(0x0002, script.commands[2].bytes);
  ASSERT_TRUE(reached.ok());
  const auto& name = reached.find("strNavDestinationNameText")->bytes;
  // The u prefix selects two bytes a character, high byte first: Z becomes 00 5A, and the UTF-8
  // pair C3 BC becomes the single character 00 FC.
  EXPECT_EQ(std::vector<std::uint8_t>(name.begin(), name.begin() + 4), std::vector<std::uint8_t>({0, 'Z', 0, 0xFC}));
  EXPECT_EQ(script.commands[3].bytes, std::vector<std::uint8_t>({0x01}));
}

// Two frames are held, 0x55 as number 0 and 0xAA as number 1. A successful wait moves the cursor
// behind the frame it matched, whereas expect leaves the cursor where it is.
TEST(ScenarioPlay, WaitsMoveTheCursorSoTheyCheckTheOrder) {
  FakeLink link;
  link.PushInitData(0x55);
  link.PushInitData(0xAA);
  // The first wait matches frame 1 and skips frame 0, so the second finds nothing left to look at.
  // A limit of 0 checks the frames already held without waiting.
  Played in_order = Play(link, "wait INIT_DATA value=0xAA within 0\nwait INIT_DATA value=0x55 within 0\n");
  EXPECT_FALSE(in_order.ok) << "0x55 came before 0xAA";
  EXPECT_THAT(in_order.lines.at(1), HasSubstr("FAIL wait: not seen INIT_DATA value=0x55"));
  EXPECT_THAT(in_order.lines.back(), HasSubstr("1 failed (stopped)")) << "a wait that stops the script fails it";

  // The same order check with raw wire words in place of signal values; the cursor set by wait
  // also limits expect.
  Played words = Play(link, "wait words 0004 0101 AA00 00B0 within 0\nexpect words 0004 0101 5500 005B within 0\n");
  EXPECT_FALSE(words.ok) << "0x55 is not after the cursor's 0xAA, yet expect looks from the cursor";
  EXPECT_THAT(words.lines.at(0), HasSubstr("seen words 0004 0101 AA00 00B0"));

  // Both values are found, in either order, because expect does not move the cursor. The first
  // expect_none is met as 0x12 never came; the last one fails because INIT_DATA frames are there.
  // That makes 3 met and 1 failed, and a failed expectation does not stop the script.
  Played expects = Play(link, "expect INIT_DATA value=0xAA within 0\nexpect INIT_DATA value=0x55 within 0\n"
                              "expect_none INIT_DATA value=0x12 for 20\nexpect_none INIT_DATA for 20\n");
  EXPECT_FALSE(expects.ok);
  EXPECT_EQ(expects.met, 3u);
  EXPECT_EQ(expects.failed, 1u);
  EXPECT_THAT(expects.lines.back(), HasSubstr("done, 3 expectations met, 1 failed"));
}

// The frame comes from another thread about 100 ms into the wait. The limit of 10 s is just a
// margin for slow machines, since the push wakes the wait at once.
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
  // HMI_SCENARIO_DIR is a string macro supplied by the build.
  const std::string text = ReadFile(std::string(HMI_SCENARIO_DIR) + "/start.scn");
  FakeLink link;
  std::set<std::uint16_t> init_ids;
  // The expected set comes from the frame catalogue rather than from a list kept here: a frame
  // belongs to the handshake when its init_flag is not negative.
  for (const sil_codec::FrameInfo& f : sil_codec::frames())
    if (f.init_flag >= 0) init_ids.insert(f.id);
  // The reaction below and the send counts rely on this number, so a changed catalogue stops the
  // test here.
  ASSERT_EQ(init_ids.size(), 34u);
  std::set<std::uint16_t> arrived;
  int sends = 0;
  bool done = false;
  link.on_send = [&](FakeLink& l, std::uint16_t id) {
    // Sends 1 to 34 are ignored as the lost round. The done flag keeps later sends from pushing
    // 0x55 a second time.
    if (++sends <= 34 || done) return;  // the first round is lost
    if (init_ids.count(id)) arrived.insert(id);
    // A set is counted, so a frame sent twice does not stand in for a missing one. The last of the
    // 34 arrives with send 68.
    if (arrived.size() == 34) {
      done = true;
      l.PushInitData(0x55);
    }
  };
  // The display's opening frames are pushed before the script starts, so it finds them already
  // there.
  link.Push(0xFFFF, {}, true);
  link.PushInitData(0xAA);
  link.Push(0xC000, std::vector<std::uint8_t>(51, 0));
  Played p = Play(link, text);
  EXPECT_TRUE(p.ok);
  EXPECT_EQ(p.failed, 0u);
  // Two rounds of 34. A third round would show that the script did not notice the 0x55 pushed
  // during the second.
  EXPECT_EQ(sends, 68);
  std::set<std::uint16_t> first_round;
  const auto sent = link.Sent();
  for (int i = 0; i < 34; ++i) first_round.insert(sent[i].first);
  EXPECT_EQ(first_round, init_ids) << "each round sends all 34 initialisation frames";
  bool rounds_line = false;
  for (const std::string& line : p.lines) rounds_line |= line.find("after 2 rounds") != std::string::npos;
  EXPECT_TRUE(rounds_line);
}

// No 0x55 ever comes, so the block runs its three rounds, sends three frames and then stops the
// script.
TEST(ScenarioPlay, RepeatGivesUpAfterItsRounds) {
  FakeLink link;
  Played p = Play(link, "repeat every 10 times 3\n  send POWER_DATA\nuntil INIT_DATA value=0x55\nprint never\n");
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(link.Sent().size(), 3u);
  // The last line is the summary, so the failure is the one before it. This also shows that the
  // print after the block never ran.
  EXPECT_THAT(p.lines.at(p.lines.size() - 2), HasSubstr("FAIL until: not seen INIT_DATA value=0x55 after 3 rounds"));
}

// Decodes a sent GAUGE_DATA payload, taking the frame id from the catalogue by name.
sil_codec::Decoded Gauge(const std::vector<std::uint8_t>& bytes) {
  return sil_codec::decode(sil_codec::find_frame("GAUGE_DATA")->id, bytes);
}

// A set keeps the signals it does not name at the values last sent; a send puts them to 0.
TEST(ScenarioPlay, SetStartsFromTheValuesLastSentAndSendFromZero) {
  FakeLink link;
  Played p = Play(link,
                  "set GAUGE_DATA sFuelLevel_value=5\n"
                  "send GAUGE_DATA u32SysSpeedoGauge=7 sFuelLevel_value=420 sEngineTemp_value=300\n"
                  "set GAUGE_DATA u32SysSpeedoGauge=2000\n"
                  "set GAUGE_DATA sEngineTemp_value=0\n"
                  "send GAUGE_DATA u32SysSpeedoGauge=1\n");
  ASSERT_TRUE(p.ok);
  const auto sent = link.Sent();
  ASSERT_EQ(sent.size(), 5u);
  // Speed, fuel and temperature after each command. The first set has nothing to build on, so the
  // rest is 0. The fourth names a temperature of 0, which must be written as 0 and not be taken
  // for an unnamed signal that keeps 300. The final send drops fuel and temperature back to 0.
  const std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> expected = {
      {0, 5, 0}, {7, 420, 300}, {2000, 420, 300}, {2000, 420, 0}, {1, 0, 0}};
  for (std::size_t i = 0; i < sent.size(); ++i) {
    const sil_codec::Decoded d = Gauge(sent[i].second);
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(std::make_tuple(*d.value("u32SysSpeedoGauge"), *d.value("sFuelLevel_value"),
                              *d.value("sEngineTemp_value")),
              expected[i])
        << "frame " << i;
  }
  // A second player over the same link (the control socket beside a scenario)
  // starts from what the first sent.
  EXPECT_TRUE(Play(link, "set GAUGE_DATA sEngineTemp_value=9\n").ok);
  // Speed 1 comes from the last send of the first player, since the values last sent are kept in
  // the link and not in the player.
  const sil_codec::Decoded d = Gauge(link.Sent().back().second);
  EXPECT_EQ(d.value("u32SysSpeedoGauge"), 1);
  EXPECT_EQ(d.value("sEngineTemp_value"), 9);
}

// The ramp lasts 300 ms and the script sleeps 500 ms, so the ramp is over before stop and just the
// every sender is left to end.
TEST(ScenarioPlay, EveryAndRampSendBesideTheScriptUntilStop) {
  FakeLink link;
  Played p = Play(link,
                  "send GAUGE_DATA sFuelLevel_value=420\n"
                  "every 20 set GAUGE_DATA u32SysTachGauge=1500\n"
                  "ramp GAUGE_DATA u32SysSpeedoGauge 0 1000 300\n"
                  "sleep 500\n"
                  "stop\n");
  ASSERT_TRUE(p.ok);
  EXPECT_THAT(p.lines.at(3), HasSubstr("stop: 1 sender ended")) << "the ramp ended by itself";
  // The count is taken after the player has gone and compared again 100 ms later, five periods of
  // the every sender.
  const std::size_t at_stop = link.Sent().size();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto sent = link.Sent();
  EXPECT_EQ(sent.size(), at_stop) << "nothing is sent after stop";
  std::vector<std::int64_t> speeds;
  int tach = 0;
  // Starts at 1 to skip the opening send, whose tach value is 0.
  for (std::size_t i = 1; i < sent.size(); ++i) {
    const sil_codec::Decoded d = Gauge(sent[i].second);
    EXPECT_EQ(d.value("sFuelLevel_value"), 420) << "every and ramp keep the other signals";
    if (d.value("u32SysTachGauge") == 1500) ++tach;
    // The every frames repeat the current speed between ramp steps, so equal neighbours are folded
    // into one entry.
    if (speeds.empty() || speeds.back() != *d.value("u32SysSpeedoGauge")) speeds.push_back(*d.value("u32SysSpeedoGauge"));
  }
  // 500 ms at one frame every 20 ms gives about 25; the bound of 10 leaves room for a loaded
  // machine.
  EXPECT_GE(tach, 10);
  // A 300 ms ramp has three steps of 100 ms, so four values with integer division: 0, 1000/3,
  // 2000/3 and 1000.
  EXPECT_EQ(speeds, std::vector<std::int64_t>({0, 333, 666, 1000}));
}

// Shows the three ways to ignore old frames: wait new, mark, and expect_none given as a single
// command.
TEST(ScenarioPlay, ForwardWaitsAndMarkLookOnlyAtFramesStillToCome) {
  FakeLink link;
  link.PushInitData(0xAA);
  Played old_frame = Play(link, "wait new INIT_DATA value=0xAA within 50\n");
  EXPECT_FALSE(old_frame.ok);
  // The mark puts the cursor behind the 0xAA already held, so the expect sees no frame in its 50
  // ms and fails.
  Played marked = Play(link, "wait INIT_DATA value=0xAA within 0\nmark\nexpect INIT_DATA within 50\n");
  EXPECT_EQ(marked.failed, 1u);
  std::thread display([&link] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    link.PushInitData(0x55);
  });
  // The 0x55 arrives 50 ms later and satisfies the first wait. The cursor then stands behind it,
  // so the older 0xAA is out of reach.
  Played later = Play(link, "wait new INIT_DATA within 5000\nwait INIT_DATA value=0xAA within 0\n");
  display.join();
  EXPECT_THAT(later.lines.at(0), HasSubstr("seen INIT_DATA"));
  EXPECT_FALSE(later.ok) << "the forward wait moved the cursor past 0xAA";

  // expect_none: over the socket only frames after the command count; in a
  // script, every frame from the cursor.
  Player socket_player(link, nullptr);
  Command none;
  std::string error, reply;
  ASSERT_TRUE(ParseLine("expect_none INIT_DATA for 50", &none, &error)) << error;
  // Two INIT_DATA frames are held by now, yet the reply is "ok none", because a command run this
  // way counts from the moment it starts.
  socket_player.RunCommand(none, &reply);
  EXPECT_EQ(reply, "ok none");
  std::thread again([&link] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    link.PushInitData(0x55);
  });
  ASSERT_TRUE(ParseLine("expect_none INIT_DATA for 2000", &none, &error)) << error;
  socket_player.RunCommand(none, &reply);
  again.join();
  EXPECT_EQ(reply, "fail seen");
  // The same command in a script starts from the cursor of a new player, so the old frames make it
  // fail.
  EXPECT_FALSE(Play(link, "expect_none INIT_DATA for 10\n").ok);
}

// Gives each socket test its own temporary directory and a socket path in it. The path is kept
// short because sun_path is a small fixed array.
class ControlSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this buffer, so it has to be a modifiable array.
    char tmpl[] = "/tmp/hmi_vs_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/vehicle.sock";
  }
  void TearDown() override {
    // The socket file goes first, since rmdir removes only an empty directory.
    unlink(path_.c_str());
    rmdir(dir_.c_str());
  }
  std::string dir_, path_;
};

// Sends five requests in a single write, so the server must split them at the newlines and answer
// each one in order, including the two it refuses.
TEST_F(ControlSocketTest, RunsEachLineAndAnswersIt) {
  FakeLink link;
  link.PushInitData(0xAA);
  Player player(link, nullptr);
  ControlSocket control(player, link);
  std::string error;
  ASSERT_TRUE(control.Open(path_, &error)) << error;
  struct stat st {};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  // Only the owning user may read or write the socket file.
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
  // Every reply here ends in one newline, so five newlines mean that all answers are in. A single
  // read may return part of a reply or several at once.
  while (std::count(replies.begin(), replies.end(), '\n') < 5) {
    const ssize_t n = read(fd, buf, sizeof buf);
    ASSERT_GT(n, 0);
    replies.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  // Serve watches this flag; the thread has to be joined before the socket is closed and before
  // the flag goes out of scope.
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

// Open may replace a leftover socket file, but an ordinary file at the path must survive with its
// contents.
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

// Returns a connected descriptor that the caller closes, or -1 when nobody answers at the path.
int Connect(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Returns one line without its newline, or what came before the connection ended. It reads a byte
// at a time so that no part of the following line is swallowed.
std::string ReadLine(int fd) {
  std::string line;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

// Calls Handle directly, so the socket is never opened.
TEST_F(ControlSocketTest, ListsFramesSignalsAndTheNewestFramesOneALine) {
  FakeLink link;
  Player player(link, nullptr);
  ControlSocket control(player, link);
  link.Push(0xFFFF, {}, true);
  link.PushInitData(0xAA);
  std::vector<std::uint8_t> numbers(51, 0);
  numbers[0] = 'A';
  // A quote inside a text signal, to check that it is printed with a backslash before it.
  numbers[1] = '"';
  link.Push(0xC000, numbers);
  link.PushInitData(0x55);

  const std::string frames = control.Handle("frames");
  EXPECT_THAT(frames, HasSubstr("| GAUGE_DATA "));
  EXPECT_THAT(frames, ::testing::EndsWith("\nok 177 frames"));
  EXPECT_THAT(control.Handle("signals GAUGE_DATA"), ::testing::ContainsRegex("\\| sFuelLevel_value +16 bits"));
  EXPECT_EQ(control.Handle("signals NO_DATA"), "fail unknown frame NO_DATA (frames lists them)");

  // Values print in decimal, so 0x55 reads 85, and the frames come oldest first. The fake gives
  // its frames no time, hence t=0.
  EXPECT_EQ(control.Handle("received --last 2"),
            "| t=0 hmi>vm REP_SW_PART_NUM_INFO partNumber1=\"A\\\"\" partNumber2=\"\" partNumber3=\"\"\n"
            "| t=0 hmi>vm INIT_DATA value=85\nok 2 frames");
  // The count applies to the frames that match the name, and asking for more than are held returns
  // those there are.
  EXPECT_EQ(control.Handle("received --last 9 INIT_DATA"),
            "| t=0 hmi>vm INIT_DATA value=170\n| t=0 hmi>vm INIT_DATA value=85\nok 2 frames");
  EXPECT_THAT(control.Handle("received --all --last 9"), ::testing::StartsWith("| t=0 hmi>vm link_open\n"));
  EXPECT_EQ(control.Handle("received --last 0"), "fail --last needs a count 1 to 100000");
}

// One client stays in monitor mode while a second is served.
TEST_F(ControlSocketTest, MonitorStreamsWhatComesWhileOtherClientsAreServed) {
  FakeLink link;
  link.PushInitData(0xAA);
  Player player(link, nullptr);
  ControlSocket control(player, link);
  std::string error;
  ASSERT_TRUE(control.Open(path_, &error)) << error;
  std::atomic<bool> stop{false};
  std::thread server([&] { control.Serve(&stop); });

  const int monitor = Connect(path_);
  ASSERT_GE(monitor, 0);
  ASSERT_EQ(write(monitor, "monitor\n", 8), 8);
  // Read before anything is pushed, so the monitor is known to be running. The 0xAA pushed earlier
  // must not show up, as only new frames are streamed.
  EXPECT_EQ(ReadLine(monitor), "| monitoring the bus");
  link.Push(0xFFFF, {}, true);
  link.PushInitData(0x55);
  EXPECT_EQ(ReadLine(monitor), "| t=0 hmi>vm INIT_DATA value=85") << "no link control without --all";

  const int other = Connect(path_);
  ASSERT_GE(other, 0);
  ASSERT_EQ(write(other, "print hello\n", 12), 12);
  EXPECT_EQ(ReadLine(other), "ok");
  close(other);
  close(monitor);
  stop = true;
  server.join();
  control.Close();
}

// Tells a live socket, which is refused, from a file whose owner is gone, which is replaced.
TEST_F(ControlSocketTest, RefusesASocketAnotherProcessAnswersOnAndReplacesAStaleOne) {
  FakeLink link;
  Player player(link, nullptr);
  ControlSocket first(player, link), second(player, link);
  std::string error;
  ASSERT_TRUE(first.Open(path_, &error)) << error;
  EXPECT_FALSE(second.Open(path_, &error));
  EXPECT_THAT(error, HasSubstr("is in use"));
  // The refused Open must not have removed the file of the first socket.
  const int fd = Connect(path_);
  EXPECT_GE(fd, 0) << "the first socket is still there";
  close(fd);
  // A socket file left behind by a process that ended.
  const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string stale_path = path_ + ".old";
  std::strcpy(addr.sun_path, stale_path.c_str());
  // bind creates the file and close leaves it on disk, so it looks like a socket on which no one
  // listens.
  ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(stale);
  EXPECT_TRUE(second.Open(stale_path, &error)) << error;
  second.Close();
  first.Close();
}

}  // namespace
}  // namespace vehicle::scenario
