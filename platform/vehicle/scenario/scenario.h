// Scenarios for the vehicle micro: a plain-text script of timed sends, waits and
// expectations on the frames the display sent, played against the vehicle
// micro's link; and the control socket through which the same commands drive the
// vehicle micro of a running hmi process.
//
// Script format: one command per line; "#" starts a comment; blank lines are
// skipped. Values are decimal, 0x-hex or negative numbers; a text field takes
// "text" (8-bit coding) or u"text" (UTF-16). Signal names are the catalogue's.
//
//   send FRAME [signal=value ...]        queue a frame (other signals 0)
//   send_raw ID [byte ...]               queue a frame by id with its bytes (hex)
//   sleep MS                             pause
//   wait FRAME [signal=value ...] [within MS]
//                                        wait for a frame the display sent, with
//                                        those values (default 5000 ms); the
//                                        scenario stops when it does not come
//   wait link_open [within MS]           the display's link-open frame
//   wait words W W ... [within MS]       a display frame with exactly these wire
//                                        words (hex, length word to checksum)
//   expect FRAME [signal=value ...] [within MS]
//                                        the same, but a miss is counted as a
//                                        failed expectation and the scenario goes on
//   expect_none FRAME [signal=value ...] for MS
//                                        no such frame comes within MS
//   repeat [every MS] [times N]          run the lines up to "until" again and
//   until FRAME [signal=value ...]       again, waiting MS (default 1000) after each
//                                        run for the frame, at most N times (10)
//   print TEXT                           print a line
// Bench commands (details in bench_commands.h):
//   nak N [ANSWER]                       NAK the display's next N frames
//   silent on|off                        the micro takes no part in transfers
//   hold_tip TICKS [N]                   hold TIP after the next N transfers
//   bad_checksum N | odd_length N | oversized_length WORD N
//                                        spoil the micro's next N frames
//   stall AFTER_WORDS TICKS [N]          stop clocking in the next N transfers
//   snapshot FILE                        the next picture of display 0 as PNG
//   clear                                empty the micro's frame logs
//
// Waits, expectations and "until" look at the display's frames from a cursor:
// the frame after the last one a wait matched (at first, the oldest frame);
// only a wait moves it, so a chain of waits checks the order of frames.
// Every step prints one line "scenario: t=<ms> <what happened>" on standard
// output; the end prints "scenario: done, <n> expectations met, <m> failed".
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sil_codec.h"

namespace vehicle::scenario {

// A frame the display sent.
struct DisplayFrame {
  std::uint16_t id = 0xFFFF;  // 0xFFFF for link control frames
  bool link_open = false;
  std::vector<std::uint8_t> payload;
  std::vector<std::uint16_t> words;  // on the wire: length word to checksum word
};

// What a scenario needs of the vehicle micro.
class Link {
 public:
  virtual ~Link() = default;
  virtual void Send(std::uint16_t id, const std::vector<std::uint8_t>& bytes) = 0;
  virtual std::vector<DisplayFrame> Received() = 0;
  // Waits up to timeout_ms until more than count frames have been received.
  virtual bool WaitForMore(std::size_t count, int timeout_ms) = 0;
  // Frames the bounded log let go or cleared before the first frame of the
  // last Received(), and of those the ones it dropped since the last clear.
  virtual std::uint64_t First() { return 0; }
  virtual std::uint64_t Dropped() { return 0; }
};

// The simulated vehicle micro of this process (vehicle::Micro::instance()).
std::unique_ptr<Link> MicroLink();

// A frame pattern: the frame and the signal values it must carry.
struct Pattern {
  const sil_codec::FrameInfo* frame = nullptr;  // null: link open (or words, when given)
  std::vector<std::pair<std::string, std::int64_t>> values;
  std::vector<std::uint16_t> words;             // exact wire words, when not empty
};

struct BenchStep;

struct Command {
  enum Kind { Send, SendRaw, Sleep, Wait, Expect, ExpectNone, Repeat, Until, Print, Bench } kind = Print;
  int line = 0;
  std::string text;                         // the source line
  std::uint16_t id = 0;                     // Send, SendRaw
  std::vector<std::uint8_t> bytes;          // Send (encoded), SendRaw
  Pattern pattern;                          // Wait, Expect, ExpectNone, Until
  int ms = 0;                               // Sleep, Wait/Expect (within), ExpectNone (for), Repeat (every)
  int times = 0;                            // Repeat
  std::size_t end = 0;                      // Repeat: index of its Until
  std::shared_ptr<const BenchStep> bench;   // Bench
};

struct Script {
  std::vector<Command> commands;
};

// Parses a whole script; false with "line N: reason" in *error.
bool Parse(std::string_view text, Script* script, std::string* error);
// Parses one line (no repeat blocks); false with the reason.
bool ParseLine(std::string_view line, Command* command, std::string* error);

class Player {
 public:
  // out receives every printed line (without its line end).
  Player(Link& link, std::function<void(const std::string&)> out);

  // Plays the script; true when it ran to its end with no failed expectation.
  bool Run(const Script& script);
  // Runs one command (the control socket); reply is "ok ..." or "fail ...".
  bool RunCommand(const Command& command, std::string* reply);

  unsigned met() const { return met_; }
  unsigned failed() const { return failed_; }

 private:
  bool Step(const Script& script, std::size_t& pc, std::string* reply);
  // Waits up to ms for a matching frame from the cursor; a wait moves the cursor
  // past it.
  bool Await(const Pattern& pattern, int ms, bool advance);
  bool Matches(const Pattern& pattern, const DisplayFrame& frame) const;
  void Say(const std::string& what);

  Link& link_;
  std::function<void(const std::string&)> out_;
  std::size_t cursor_ = 0;
  unsigned met_ = 0;
  unsigned failed_ = 0;
};

std::string Describe(const Pattern& pattern);

// ---- in the hmi process -------------------------------------------------------
// Host configuration (environment):
//   HMI_VEHICLE_SCENARIO  a scenario file the vehicle micro plays once its link runs
//   HMI_VEHICLE_SOCKET    path of a Unix socket on which the vehicle micro takes
//                         commands, one line each, answered with one line
// Starts what is configured, on threads of its own; does nothing without either.
void StartFromEnvironment();

// The control socket: accepts connections on path and runs every line received
// through player. Returns after stop is set (checked about every 100 ms).
class ControlSocket {
 public:
  ControlSocket(Player& player, Link& link);
  // Creates the socket (mode 0600; a stale socket at the path is replaced, any
  // other file is left alone and refused); false with the reason.
  bool Open(const std::string& path, std::string* error);
  void Serve(const std::atomic<bool>* stop);
  void Close();
  // One request line -> one reply line (also "received [FRAME]", which lists the
  // display's frames decoded, separated by " | ").
  std::string Handle(const std::string& line);

 private:
  Player& player_;
  Link& link_;
  int fd_ = -1;
  std::string path_;
};

}  // namespace vehicle::scenario
