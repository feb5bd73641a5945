/*
 * Turns a line of text into a BenchStep and later carries it out on the Micro singleton or the
 * display. ParseBench splits the line, matches its first word against a verb table, range-checks
 * the arguments and hangs the step on the Command. RunBench narrows those numbers to the Micro's
 * parameter types and words the outcome for the log and the reply. The ranges enforced while
 * parsing are what keep that narrowing lossless, so a step made any other way must respect them
 * too. StartBench stands apart: it sets the log size and forwards fault lines.
 */
#include "bench_commands.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "osal/osal.h"
#include "scenario.h"
#include "soc/display/display.h"
#include "vehicle/vehicle_micro.h"

namespace vehicle::scenario {

// The meaning of a, b and c depends on kind: Nak has a count and b answer word; HoldTip a ticks
// and b transfers; Oversized a count and b length word; Stall a words, b ticks and c transfers;
// Silent a as 1 or 0.
struct BenchStep {
  enum Kind { Nak, Silent, HoldTip, BadChecksum, OddLength, Oversized, Stall, Snapshot, Clear } kind = Clear;
  std::int64_t a = 0, b = 0, c = 0;
  std::string path;
};

namespace {

constexpr std::int64_t kMaxCount = 100000;
constexpr std::int64_t kMaxTicks = 3600000;
// The failure text in RunBench spells out 2000 ms, so change both together.
constexpr auto kSnapshotWait = std::chrono::milliseconds(2000);

// Without a '#', find gives npos and substr takes the whole line. A blank or comment-only line
// gives no words, and a file name can hold neither spaces nor '#'.
std::vector<std::string> Split(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line.substr(0, line.find('#')))};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool Number(const std::string& text, std::int64_t* value) {
  // Empty text would leave *end at the terminator and pass as 0.
  if (text.empty()) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so an old error would reject a good
  // number. Base 0 accepts 0x5B as 91 and reads 010 as octal 8.
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 0);
  if (errno != 0 || *end != '\0') return false;
  *value = v;
  return true;
}

std::string Hex(std::int64_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%02llX", static_cast<unsigned long long>(v));
  return buf;
}

// The argument at i as a number in [lo, hi]; else the error names what must follow.
bool Arg(const std::vector<std::string>& w, std::size_t i, std::int64_t lo, std::int64_t hi, const char* what,
         std::int64_t* v, std::string* error) {
  // The size test comes first, so a missing word is never read. A number out of range has already
  // been stored in *v by then; the caller drops the step in that case.
  if (i < w.size() && Number(w[i], v) && *v >= lo && *v <= hi) return true;
  *error = w[0] + ": " + what + " " + std::to_string(lo) + " to " + std::to_string(hi) +
           (i < w.size() ? " expected, not " + w[i] : " must follow");
  return false;
}

}  // namespace

// The result tells whether the verb is a bench command, not whether the line is valid. Bad
// arguments give true with *error set and c->bench untouched. Nothing here clears *error, so pass
// it in empty.
bool ParseBench(std::string_view line, Command* c, std::string* error) {
  const std::vector<std::string> w = Split(line);
  if (w.empty()) return false;
  static const std::pair<const char*, BenchStep::Kind> kVerbs[] = {
      {"nak", BenchStep::Nak},          {"silent", BenchStep::Silent},       {"hold_tip", BenchStep::HoldTip},
      {"bad_checksum", BenchStep::BadChecksum}, {"odd_length", BenchStep::OddLength},
      {"oversized_length", BenchStep::Oversized}, {"stall", BenchStep::Stall}, {"snapshot", BenchStep::Snapshot},
      {"clear", BenchStep::Clear}};
  auto step = std::make_shared<BenchStep>();
  bool known = false;
  for (const auto& [verb, kind] : kVerbs) {
    if (w[0] == verb) {
      step->kind = kind;
      known = true;
    }
  }
  if (!known) return false;
  c->kind = Command::Bench;
  // Arguments: required ones first, then optional ones with their defaults.
  std::size_t max_words = 1;
  bool ok = true;
  switch (step->kind) {
    case BenchStep::Nak:
      max_words = 3;
      // The default goes in before parsing and stays only when the word is absent; a malformed
      // third word is an error.
      step->b = 0x5B;
      ok = Arg(w, 1, 0, kMaxCount, "a count", &step->a, error) &&
           (w.size() < 3 || Arg(w, 2, 0, 0xFFFF, "an answer word", &step->b, error));
      break;
    case BenchStep::Silent:
      max_words = 2;
      ok = w.size() >= 2 && (w[1] == "on" || w[1] == "off");
      if (!ok) *error = "silent: on or off must follow";
      step->a = ok && w[1] == "on";
      break;
    case BenchStep::HoldTip:
      max_words = 3;
      step->b = 1;
      ok = Arg(w, 1, 0, kMaxTicks, "ticks", &step->a, error) &&
           (w.size() < 3 || Arg(w, 2, 0, kMaxCount, "a count of transfers", &step->b, error));
      break;
    case BenchStep::BadChecksum:
    case BenchStep::OddLength:
      max_words = 2;
      ok = Arg(w, 1, 0, kMaxCount, "a count", &step->a, error);
      break;
    case BenchStep::Oversized:
      // The line has the word first and the count second, but the count goes to a, as for the
      // other counted faults.
      max_words = 3;
      ok = Arg(w, 1, 0, 0xFFFF, "a length word", &step->b, error) &&
           Arg(w, 2, 0, kMaxCount, "a count", &step->a, error);
      break;
    case BenchStep::Stall:
      max_words = 4;
      step->c = 1;
      ok = Arg(w, 1, 0, 0xFFFF, "a number of words", &step->a, error) &&
           Arg(w, 2, 0, kMaxTicks, "ticks", &step->b, error) &&
           (w.size() < 4 || Arg(w, 3, 0, kMaxCount, "a count of transfers", &step->c, error));
      break;
    case BenchStep::Snapshot:
      max_words = 2;
      ok = w.size() >= 2;
      if (!ok) *error = "snapshot: a file name must follow";
      if (ok) step->path = w[1];
      break;
    case BenchStep::Clear:
      break;
  }
  // max_words includes the verb, so w[max_words] is the first surplus word: "hold_tip 10 2 3" has
  // four words against three, and w[3] is "3". Testing ok first keeps an earlier message.
  if (ok && w.size() > max_words) {
    *error = w[0] + ": unexpected " + w[max_words];
    ok = false;
  }
  if (ok) c->bench = std::move(step);
  return true;
}

bool RunBench(const BenchStep& s, std::string* what, std::string* reply) {
  Micro& m = Micro::instance();
  const int a = static_cast<int>(s.a), c = static_cast<int>(s.c);
  switch (s.kind) {
    case BenchStep::Nak:
      m.nak(a, static_cast<std::uint16_t>(s.b));
      *what = "armed nak " + std::to_string(a) + ", answer " + Hex(s.b);
      break;
    case BenchStep::Silent:
      m.set_silent(s.a != 0);
      *what = s.a ? "silent on: the micro takes no part in transfers" : "silent off: the micro answers again";
      break;
    case BenchStep::HoldTip:
      m.hold_tip(static_cast<std::uint32_t>(s.a), static_cast<int>(s.b));
      *what = "armed hold_tip " + std::to_string(s.a) + " ticks for " + std::to_string(s.b) + " transfers";
      break;
    case BenchStep::BadChecksum:
      m.bad_checksum(a);
      *what = "armed bad_checksum " + std::to_string(a);
      break;
    case BenchStep::OddLength:
      m.odd_length(a);
      *what = "armed odd_length " + std::to_string(a);
      break;
    case BenchStep::Oversized:
      m.oversized_length(static_cast<std::uint16_t>(s.b), a);
      *what = "armed oversized_length " + Hex(s.b) + " for " + std::to_string(a);
      break;
    case BenchStep::Stall:
      m.stall(static_cast<unsigned>(s.a), static_cast<std::uint32_t>(s.b), c);
      *what = "armed stall after " + std::to_string(s.a) + " words for " + std::to_string(s.b) + " ticks in " +
              std::to_string(c) + " transfers";
      break;
    case BenchStep::Snapshot: {
      // Waits for one more retrace so that the picture is not simply the one already there; this
      // can block the caller for the full timeout.
      if (!soc::display::wait_retraces(1, kSnapshotWait)) {
        *what = "snapshot: no picture composed within 2000 ms";
        *reply = "fail " + *what;
        return false;
      }
      // Taken once, so the retrace number reported belongs to the picture saved.
      const soc::display::Picture p = soc::display::latest_picture();
      if (!soc::display::save_png(p, s.path)) {
        *what = "snapshot: cannot write " + s.path;
        *reply = "fail " + *what;
        return false;
      }
      *what = "snapshot " + s.path + " (retrace " + std::to_string(p.frame) + ")";
      break;
    }
    case BenchStep::Clear:
      m.clear_logs();
      *what = "cleared the frame logs";
      break;
  }
  *reply = "ok " + *what;
  return true;
}

void StartBench(std::function<void(const std::string&)> out) {
  const char* limit = std::getenv("HMI_VEHICLE_LOG_FRAMES");
  std::int64_t n = 0;
  // Unset or empty keeps the current limit silently; a bad value also keeps it, but is reported.
  if (limit != nullptr && *limit != '\0') {
    if (Number(limit, &n) && n >= 1 && n <= 100000000) {
      Micro::instance().set_log_limit(static_cast<std::size_t>(n));
    } else if (out) {
      out("scenario: HMI_VEHICLE_LOG_FRAMES must be a number 1 to 100000000, not " + std::string(limit) +
          "; the log keeps " + std::to_string(Micro::instance().log_limit()) + " frames");
    }
  }
  // out is captured by value because the listener outlives this call.
  Micro::instance().set_fault_listener([out](const std::string& line) {
    if (out) out("scenario: t=" + std::to_string(os_timer_get_system_tick()) + " " + line);
  });
}

}  // namespace vehicle::scenario
