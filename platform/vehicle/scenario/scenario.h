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
//   set FRAME [signal=value ...]         queue a frame starting from the values
//                                        last sent for it (by a send, set, every
//                                        or ramp of any scenario or of the
//                                        control socket; 0 before the first)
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
//   every MS send|send_raw|set ...       from now on send that frame every MS ms
//                                        (10 to 3600000), beside the script and
//                                        after its end, until stop
//   ramp FRAME signal FROM TO MS         set the signal every 100 ms, in even
//                                        steps from FROM to TO over MS ms, beside
//                                        the script
//   stop                                 end every "every" and "ramp"
//   mark                                 move the cursor past the newest frame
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
// only a wait (and mark) moves it, so a chain of waits checks the order of
// frames. "wait new ..." and "expect new ..." look only at frames that come
// after the command starts (a forward wait moves the cursor too). Over the
// control socket expect_none, too, looks only at frames that come after the
// command; in a script it looks from the cursor.
// A wait that is not met stops the script and counts as a failed expectation.
// Every step prints one line "scenario: t=<ms> <what happened>" on standard
// output; the end prints "scenario: done, <n> expectations met, <m> failed".
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sil_codec.h"

namespace vehicle::scenario {

class Traffic;

// A frame the display sent (or, in SentFrames(), one the vehicle micro sent).
struct DisplayFrame {
  std::uint16_t id = 0xFFFF;  // 0xFFFF for link control frames
  bool link_open = false;
  std::vector<std::uint8_t> payload;
  std::vector<std::uint16_t> words;  // on the wire: length word to checksum word
  std::uint64_t tick = 0;            // clock tick (ms) when its transfer ended
  bool acknowledged = true;          // the other end answered it as good
};

// What a scenario needs of the vehicle micro.
class Link {
 public:
  virtual ~Link() = default;
  virtual void Send(std::uint16_t id, const std::vector<std::uint8_t>& bytes) = 0;
  // The display's frames the log holds, oldest first. Frames are numbered from
  // 0 at the start, and a frame the bounded log lets go (or that is cleared)
  // keeps its number: *first, when given, is the number of the first one
  // returned, so positions taken earlier stay valid.
  virtual std::vector<DisplayFrame> Received(std::uint64_t* first) = 0;
  std::vector<DisplayFrame> Received() { return Received(nullptr); }
  // Waits up to timeout_ms until more than total frames have been received
  // since the start.
  virtual bool WaitForMore(std::uint64_t total, int timeout_ms) = 0;
  // The display's frames the bounded log let go since it was last cleared.
  virtual std::uint64_t Dropped() { return 0; }
  // Every attempt of a frame the vehicle micro sent, oldest first, numbered
  // like Received()'s (the bus monitor; none when the link does not keep them).
  virtual std::vector<DisplayFrame> SentFrames(std::uint64_t* first) {
    if (first != nullptr) *first = 0;
    return {};
  }
  // The numbers the next frame of the display, and of the vehicle micro, gets.
  std::uint64_t NextReceived();
  std::uint64_t NextSent();

  // The data last sent for a frame id through this link (empty: none yet).
  std::vector<std::uint8_t> LastSent(std::uint16_t id) const;
  void RememberSent(std::uint16_t id, const std::vector<std::uint8_t>& bytes);

 private:
  mutable std::mutex last_lock_;
  std::map<std::uint16_t, std::vector<std::uint8_t>> last_sent_;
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
  enum Kind {
    Send, SendRaw, Sleep, Wait, Expect, ExpectNone, Repeat, Until, Print, Set, Every, Ramp, Stop, Mark, Bench
  } kind = Print;
  int line = 0;
  std::string text;                         // the source line
  std::uint16_t id = 0;                     // Send, SendRaw
  std::vector<std::uint8_t> bytes;          // Send (encoded), SendRaw
  Pattern pattern;                          // Wait, Expect, ExpectNone, Until
  int ms = 0;                               // Sleep, Wait/Expect (within), ExpectNone (for), Repeat (every)
  int times = 0;                            // Repeat
  std::size_t end = 0;                      // Repeat: index of its Until
  bool fresh = false;                       // Wait, Expect: "new", only frames after the command
  std::vector<sil_codec::SignalValue> values;  // Set: the signals it changes
  std::vector<Command> every;               // Every: the one send or set it repeats
  std::string signal;                       // Ramp: the signal; from, to in values[0], [1]
  std::shared_ptr<const BenchStep> bench;   // Bench
};

// The frame's data a Send, SendRaw or Set command sends now over link (a Set
// starts from the values last sent); false with the reason.
bool Resolve(const Command& command, const Link& link, std::vector<std::uint8_t>* bytes, std::string* error);

struct Script {
  std::vector<Command> commands;
};

// Parses a whole script; false with "line N: reason" in *error.
bool Parse(std::string_view text, Script* script, std::string* error);
// Parses one line (no repeat blocks); false with the reason.
bool ParseLine(std::string_view line, Command* command, std::string* error);

class Player {
 public:
  // out receives every printed line (without its line end). Players that are
  // given one traffic share their "every" and "ramp" senders (and "stop").
  Player(Link& link, std::function<void(const std::string&)> out, std::shared_ptr<Traffic> traffic = nullptr);
  ~Player();

  // Plays the script; true when it ran to its end with no failed expectation.
  bool Run(const Script& script);
  // Runs one command (the control socket); reply is "ok ..." or "fail ...".
  bool RunCommand(const Command& command, std::string* reply);

  unsigned met() const;
  unsigned failed() const;

 private:
  // from_socket: an expect_none looks only at frames after the command.
  bool Step(const Script& script, std::size_t& pc, std::string* reply, bool from_socket = false);
  // Runs set, every, ramp, stop and mark.
  bool StepTraffic(const Command& command, std::string* reply);
  // Waits up to ms for a matching frame from the cursor (or, when forward, from
  // the newest frame); a wait moves the cursor past it.
  bool Await(const Pattern& pattern, int ms, bool advance, bool forward = false);
  bool Matches(const Pattern& pattern, const DisplayFrame& frame) const;
  void Say(const std::string& what);

  Link& link_;
  std::function<void(const std::string&)> out_;
  std::shared_ptr<Traffic> traffic_;
  mutable std::mutex lock_;  // the cursor and the counts (socket connections run at once)
  std::uint64_t cursor_ = 0;  // number of the frame a wait looks at first
  unsigned met_ = 0;
  unsigned failed_ = 0;
};

// Senders that run beside the scripts on a thread of their own: every MS ms a
// frame ("every"), or a signal in steps to its target ("ramp").
class Traffic {
 public:
  explicit Traffic(Link& link);
  ~Traffic();
  Traffic(const Traffic&) = delete;
  Traffic& operator=(const Traffic&) = delete;
  // command: a Send, SendRaw or Set, sent now and then every period_ms.
  void Every(int period_ms, const Command& command);
  // command: a Ramp.
  void Ramp(const Command& command);
  // Ends every sender; returns how many ran.
  std::size_t Stop();
  std::size_t Running() const;

 private:
  struct Job;
  void Main();
  Link& link_;
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Job> jobs_;
  bool quit_ = false;
  std::thread thread_;
};

std::string Describe(const Pattern& pattern);

// ---- in the hmi process -------------------------------------------------------
// Host configuration (environment):
//   HMI_VEHICLE_SCENARIO  a scenario file the vehicle micro plays once its link runs
//   HMI_VEHICLE_SOCKET    path of a Unix socket on which the vehicle micro takes
//                         commands, one line each (see ControlSocket)
//   HMI_VEHICLE_EXIT_AFTER_SCENARIO
//                         1: the process ends when the scenario has ended, with
//                         exit status 0 when every expectation was met, else 1
// Starts what is configured, on threads of its own; does nothing without either.
// A scenario that cannot be read or parsed, or a socket that cannot be made,
// ends the process with exit status 2 and the reason on standard error.
void StartFromEnvironment();

// The control socket: accepts connections on path (each served on a thread of
// its own, at most 16 at once) and runs every line received through player. Returns after stop is
// set (checked about every 100 ms).
//
// Each request line gets its reply: any number of listing lines, each starting
// with "| ", then one line starting with "ok" or "fail". Besides the scenario
// commands (no repeat blocks) it takes
//   received [FRAME]                 the display's frames the log keeps, decoded,
//                                    on one line, separated by " | " (first
//                                    "(N dropped)" once the log has let some go)
//   received [--all] --last N [FRAME]  the newest N of them, one a line
//   frames                           the catalogue's frames, one a line
//   signals FRAME                    the signals of a frame, one a line
//   monitor [--all]                  from now on every frame on the bus, both
//                                    ways, one a line, until the client leaves
//                                    (and how many the logs let go before
//                                    they were shown, should that happen)
// Listed frames read "t=<ms> <direction> FRAME signal=value ...", direction
// "hmi>vm" (the display sent it) or "vm>hmi"; texts are shown as text. Link
// control frames are listed only with --all.
class ControlSocket {
 public:
  ControlSocket(Player& player, Link& link);
  // Creates the socket (mode 0600). A socket at the path that no process
  // answers on is replaced; one that answers is refused ("in use"), as is any
  // other file. False with the reason.
  bool Open(const std::string& path, std::string* error);
  void Serve(const std::atomic<bool>* stop);
  void Close();
  // One request line -> its reply: the lines joined by line ends, without the
  // last one's (monitor is answered by Serve only).
  // Besides the script and bench commands it answers "frames", "signals
  // FRAME", "received ..." and "status": one line "ok name=value ..." with the
  // video memory in use (vram_bytes, vram_blocks), the device models' faults
  // recorded, display 0's retraces and the drawing lists run, the frames the
  // vehicle micro has queued and has given up after five attempts
  // (micro_queued, micro_dropped), the messages waiting in the OS queues and
  // those a full queue refused (os_queued, os_refused), and the frames logged
  // from the display and sent by the micro, each attempt (received, sent).
  std::string Handle(const std::string& line);

 private:
  std::string Status();
  // Answers one client's lines until it leaves or stop is set.
  void Converse(int client, const std::atomic<bool>* stop);

  Player& player_;
  Link& link_;
  int fd_ = -1;
  std::string path_;
};

}  // namespace vehicle::scenario
