/*
 * Reads scenario text into commands and plays them against a Link. Parse cuts the text into lines,
 * has ParseLine check each one against the frame catalogue and ties each repeat to its until;
 * Player::Run then walks the commands through Step. A single command goes through ParseLine and
 * RunCommand instead, using the same Step. Patterns are looked for by Await in the link's log of
 * display frames, from a cursor that a successful wait moves forward. lock_ guards the cursor and
 * the met and failed counts.
 */
#include "scenario.h"

#include <cctype>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "bench_commands.h"
#include "osal/osal.h"

namespace vehicle::scenario {
namespace {

using Clock = std::chrono::steady_clock;

// Splits a line at white space. An empty result can mean a blank line, a comment or an
// unterminated text, so the caller must look at error to tell them apart.
std::vector<std::string> Words(std::string_view line, std::string* error) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // A # starts a comment only at the beginning of a word; a#b stays one word.
    if (i >= line.size() || line[i] == '#') break;
    std::string word;
    bool quoted = false;
    // Blanks inside quotes do not end the word, so name="Main St" is one word. The quotes stay in
    // it, and ParseValues uses them to tell a text from a number.
    while (i < line.size() && (quoted || !std::isspace(static_cast<unsigned char>(line[i])))) {
      const char c = line[i++];
      if (c == '"') {
        quoted = !quoted;
        word += c;
      } else if (quoted && c == '\\' && i < line.size()) {
        // Inside quotes a backslash takes the next character as it is, so \" does not close the
        // text.
        word += line[i++];
      } else {
        word += c;
      }
    }
    if (quoted) {
      *error = "unterminated text";
      return {};
    }
    words.push_back(word);
  }
  return words;
}

// The whole text must be a number. Base 0 reads 0x10 as 16, and a leading 0 as octal, so 010 is 8.
bool Number(const std::string& text, std::int64_t* value) {
  if (text.empty()) return false;
  const char* s = text.c_str();
  char* end = nullptr;
  // strtoll leaves errno alone on success, so an old value would look like an overflow.
  errno = 0;
  const long long v = std::strtoll(s, &end, 0);
  if (errno != 0 || end == s || *end != '\0') return false;
  *value = v;
  return true;
}

// Takes the duration at w[i]; an index past the end is allowed and gives the same error as a bad
// number.
bool Milliseconds(const std::vector<std::string>& w, std::size_t i, int* ms, std::string* error) {
  std::int64_t v = 0;
  if (i >= w.size() || !Number(w[i], &v) || v < 0 || v > 3600000) {
    *error = "a duration in milliseconds (0 to 3600000) must follow";
    return false;
  }
  *ms = static_cast<int>(v);
  return true;
}

// UTF-8 to code points; false on malformed input.
bool Utf8(std::string_view s, std::u32string* out) {
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many bytes follow: C3 gives 1, E2 gives 2, F0 gives 3. A stray
    // continuation byte gives -1.
    const int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the text is refused here, before the loop below reads its
    // bytes.
    if (n < 0 || i + static_cast<std::size_t>(n) >= s.size() + (n == 0 ? 1 : 0)) return false;
    char32_t cp = n == 0 ? c : n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= n; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      // Each following byte adds six bits: C3 A9 starts with 3 and gives 3 * 64 + 0x29 = 0xE9.
      cp = (cp << 6) | (d & 0x3F);
    }
    out->push_back(cp);
    i += static_cast<std::size_t>(n) + 1;
  }
  return true;
}

// FRAME [signal=value ...] [keyword value ...]: the pattern's part; returns the
// index of the first word after it.
bool ParsePattern(const std::vector<std::string>& w, std::size_t i, Pattern* p, std::size_t* next,
                  std::string* error) {
  if (i >= w.size()) {
    *error = "a frame name must follow";
    return false;
  }
  // A null frame with no words is how a pattern stands for link_open; Matches and Describe rely on
  // that.
  if (w[i] == "link_open") {
    p->frame = nullptr;
    *next = i + 1;
    return true;
  }
  if (w[i] == "words") {
    p->frame = nullptr;
    // The list has no count, so the keywords within and for end it.
    for (++i; i < w.size() && w[i] != "within" && w[i] != "for"; ++i) {
      char* end = nullptr;
      const unsigned long v = std::strtoul(w[i].c_str(), &end, 16);
      if (*end != '\0' || v > 0xFFFF || w[i].size() > 4) {
        *error = "a hex word expected: " + w[i];
        return false;
      }
      p->words.push_back(static_cast<std::uint16_t>(v));
    }
    // Without this check an empty list would be the same pattern as link_open.
    if (p->words.empty()) {
      *error = "words must follow";
      return false;
    }
    *next = i;
    return true;
  }
  p->frame = sil_codec::find_frame(w[i]);
  if (p->frame == nullptr) {
    *error = "unknown frame " + w[i];
    return false;
  }
  // Await searches display frames, so a pattern for a frame of the vehicle micro could not be met.
  if (!p->frame->sent_by_display) {
    *error = w[i] + " is not a frame the display sends";
    return false;
  }
  ++i;
  // The first word without an equals sign ends the values and is left to the caller, which expects
  // a keyword there.
  for (; i < w.size() && w[i].find('=') != std::string::npos; ++i) {
    const std::string name = w[i].substr(0, w[i].find('='));
    std::int64_t v = 0;
    const sil_codec::SignalInfo* s = sil_codec::find_signal(*p->frame, name);
    if (s == nullptr || s->is_bytes()) {
      *error = "no numeric signal " + name + " in " + p->frame->name;
      return false;
    }
    if (!Number(w[i].substr(name.size() + 1), &v)) {
      *error = "bad number in " + w[i];
      return false;
    }
    p->values.emplace_back(name, v);
  }
  *next = i;
  return true;
}


// The frame named at w[i], one the vehicle micro sends.
bool MicroFrame(const std::vector<std::string>& w, std::size_t i, const sil_codec::FrameInfo** frame,
                std::string* error) {
  // The comma expression stores the message and yields false, so error and result are set in one
  // return.
  if (i >= w.size()) return (*error = "a frame name must follow", false);
  *frame = sil_codec::find_frame(w[i]);
  if (*frame == nullptr) return (*error = "unknown frame " + w[i], false);
  if ((*frame)->sent_by_display) return (*error = w[i] + " is a frame the display sends", false);
  return true;
}

// signal=value ... from w[i] to the end: numbers, "text" or u"text".
bool ParseValues(const std::vector<std::string>& w, std::size_t i, std::vector<sil_codec::SignalValue>* values,
                 std::string* error) {
  for (; i < w.size(); ++i) {
    const std::size_t eq = w[i].find('=');
    // The first equals sign divides the word, so a text may contain more of them; an empty name is
    // refused.
    if (eq == std::string::npos || eq == 0) return (*error = "signal=value expected: " + w[i], false);
    const std::string name = w[i].substr(0, eq);
    const std::string v = w[i].substr(eq + 1);
    std::int64_t n = 0;
    // The length test keeps a single quote mark from serving as both the opening and the closing
    // one.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
      values->push_back(sil_codec::SignalValue::Bytes(name, sil_codec::text_8bit(v.substr(1, v.size() - 2))));
    } else if (v.size() >= 3 && v[0] == 'u' && v[1] == '"' && v.back() == '"') {
      std::u32string text;
      if (!Utf8(v.substr(2, v.size() - 3), &text)) return (*error = "bad UTF-8 in " + w[i], false);
      values->push_back(sil_codec::SignalValue::Bytes(name, sil_codec::text_utf16be(text)));
    } else if (Number(v, &n)) {
      values->emplace_back(name, n);
    } else {
      return (*error = "bad value in " + w[i], false);
    }
  }
  return true;
}

// The text after the first `skip` words of a line.
std::string_view AfterWords(std::string_view line, int skip) {
  // Skips blanks and words in turn and stops at the end of the line at the latest: "every 500 send
  // F" with skip 2 leaves " send F".
  std::size_t i = 0;
  for (int k = 0; k < skip; ++k) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  }
  return line.substr(i);
}

// every MS send|set ...; ramp FRAME signal FROM TO MS; stop; mark.
bool ParseTraffic(std::string_view line, const std::vector<std::string>& w, Command* c, std::string* error) {
  const std::string& verb = w[0];
  if (verb == "stop" || verb == "mark") {
    c->kind = verb == "stop" ? Command::Stop : Command::Mark;
    return w.size() == 1 || (*error = "too many words", false);
  }
  if (verb == "every") {
    c->kind = Command::Every;
    if (!Milliseconds(w, 1, &c->ms, error)) return false;
    if (c->ms < 10) return (*error = "every needs a period of at least 10 ms", false);
    // The repeated command is parsed as a line of its own and held inside this one. As the check
    // below admits just the sending verbs, every cannot be nested.
    Command inner;
    if (w.size() < 3 || (w[2] != "send" && w[2] != "set" && w[2] != "send_raw"))
      return (*error = "every MS must be followed by send, send_raw or set", false);
    if (!ParseLine(AfterWords(line, 2), &inner, error)) return false;
    c->every.push_back(std::move(inner));
    return true;
  }
  // ParseLine passes four verbs to this function, so what is left here is ramp.
  c->kind = Command::Ramp;
  const sil_codec::FrameInfo* f = nullptr;
  if (!MicroFrame(w, 1, &f, error)) return false;
  if (w.size() != 6) return (*error = "ramp FRAME signal FROM TO MS expected", false);
  const sil_codec::SignalInfo* s = sil_codec::find_signal(*f, w[2]);
  if (s == nullptr || s->is_bytes()) return (*error = "no numeric signal " + w[2] + " in " + f->name, false);
  // Words 3 and 4 are FROM and TO, stored in that order as values[0] and values[1].
  for (int k = 3; k <= 4; ++k) {
    std::int64_t v = 0;
    if (!Number(w[k], &v)) return (*error = "bad number " + w[k], false);
    const sil_codec::SignalValue value(w[2], v);
    // Encoding a trial frame with each end value lets the codec refuse a bad one while parsing,
    // not in the middle of the ramp.
    const sil_codec::EncodeResult r = sil_codec::encode(*f, std::span<const sil_codec::SignalValue>(&value, 1));
    if (!r.ok) return (*error = r.error, false);
    c->values.push_back(value);
  }
  if (!Milliseconds(w, 5, &c->ms, error)) return false;
  c->id = f->id;
  c->signal = w[2];
  return true;
}

}  // namespace

// Gives the pattern as it appears in the scenario's messages; numeric values are in hex, so 255
// shows as 0xFF.
std::string Describe(const Pattern& pattern) {
  if (!pattern.words.empty()) {
    std::string s = "words";
    char buf[8];
    for (std::uint16_t w : pattern.words) {
      std::snprintf(buf, sizeof buf, " %04X", w);
      s += buf;
    }
    return s;
  }
  if (pattern.frame == nullptr) return "link_open";
  std::string s = pattern.frame->name;
  for (const auto& [name, value] : pattern.values) {
    std::ostringstream v;
    v << name << "=0x" << std::hex << std::uppercase << value;
    s += " " + v.str();
  }
  return s;
}

// Fills c from one line. error must be empty and c newly made on entry: an old message would count
// as a failure, and bytes and values are appended.
bool ParseLine(std::string_view line, Command* c, std::string* error) {
  const std::vector<std::string> w = Words(line, error);
  if (!error->empty()) return false;
  if (w.empty()) {
    *error = "empty";
    return false;
  }
  // The text keeps the whole line apart from outer blanks, including a comment at its end.
  c->text = std::string(line);
  while (!c->text.empty() && std::isspace(static_cast<unsigned char>(c->text.back()))) c->text.pop_back();
  while (!c->text.empty() && std::isspace(static_cast<unsigned char>(c->text.front()))) c->text.erase(0, 1);
  const std::string& verb = w[0];
  if (verb == "send" || verb == "set") {
    c->kind = verb == "send" ? Command::Send : Command::Set;
    const sil_codec::FrameInfo* f = nullptr;
    if (!MicroFrame(w, 1, &f, error)) return false;
    std::vector<sil_codec::SignalValue> values;
    if (!ParseValues(w, 2, &values, error)) return false;
    // Encoding happens while parsing, so an error in a send or set line is reported before the
    // command is played.
    const sil_codec::EncodeResult r = sil_codec::encode(*f, values);
    if (!r.ok) return (*error = r.error, false);
    c->id = f->id;
    c->bytes = r.bytes;
    // set keeps the named values besides the encoded bytes, because the frame's other signals are
    // to stay as last sent.
    if (c->kind == Command::Set) c->values = std::move(values);
    return true;
  }
  if (verb == "every" || verb == "ramp" || verb == "stop" || verb == "mark") return ParseTraffic(line, w, c, error);
  if (verb == "send_raw") {
    c->kind = Command::SendRaw;
    std::int64_t id = 0;
    if (w.size() < 2 || !Number(w[1], &id) || id < 0 || id > 0x7FFF)
      return (*error = "a frame id 0x0000 to 0x7FFF must follow", false);
    c->id = static_cast<std::uint16_t>(id);
    for (std::size_t i = 2; i < w.size(); ++i) {
      char* end = nullptr;
      const unsigned long b = std::strtoul(w[i].c_str(), &end, 16);
      // The size limit allows two digits at most, so a 0x prefix is refused.
      if (*end != '\0' || b > 0xFF || w[i].size() > 2) return (*error = "a hex byte expected: " + w[i], false);
      c->bytes.push_back(static_cast<std::uint8_t>(b));
    }
    if (c->bytes.size() > 804) return (*error = "too many bytes", false);
    return true;
  }
  if (verb == "sleep") {
    c->kind = Command::Sleep;
    return Milliseconds(w, 1, &c->ms, error) && (w.size() == 2 || (*error = "too many words", false));
  }
  if (verb == "wait" || verb == "expect" || verb == "until" || verb == "expect_none") {
    c->kind = verb == "wait" ? Command::Wait : verb == "expect" ? Command::Expect
              : verb == "until" ? Command::Until : Command::ExpectNone;
    std::size_t i = 0;
    // Only wait and expect know new; after until or expect_none the word is taken as a frame name.
    c->fresh = w.size() > 1 && w[1] == "new" && (c->kind == Command::Wait || c->kind == Command::Expect);
    if (!ParsePattern(w, c->fresh ? 2 : 1, &c->pattern, &i, error)) return false;
    // wait and expect get 5000 ms unless within follows. The -1 marks a missing duration, which
    // expect_none must have.
    c->ms = c->kind == Command::ExpectNone ? -1 : 5000;
    // until has no time of its own; Step waits with the ms of its repeat.
    if (c->kind == Command::Until) c->ms = 0;
    while (i < w.size()) {
      if (w[i] == "within" && (c->kind == Command::Wait || c->kind == Command::Expect)) {
        if (!Milliseconds(w, i + 1, &c->ms, error)) return false;
        i += 2;
      } else if (w[i] == "for" && c->kind == Command::ExpectNone) {
        if (!Milliseconds(w, i + 1, &c->ms, error)) return false;
        i += 2;
      } else {
        return (*error = "unexpected " + w[i], false);
      }
    }
    if (c->kind == Command::ExpectNone && c->ms < 0) return (*error = "expect_none needs \"for MS\"", false);
    return true;
  }
  if (verb == "repeat") {
    c->kind = Command::Repeat;
    c->ms = 1000;
    c->times = 10;
    // Options come as a keyword with its value, hence the steps of two: "repeat every 200 times 5"
    // waits up to 200 ms in each of at most 5 rounds.
    for (std::size_t i = 1; i < w.size(); i += 2) {
      if (w[i] == "every") {
        if (!Milliseconds(w, i + 1, &c->ms, error)) return false;
      } else if (w[i] == "times") {
        std::int64_t n = 0;
        if (i + 1 >= w.size() || !Number(w[i + 1], &n) || n < 1 || n > 100000)
          return (*error = "a count 1 to 100000 must follow times", false);
        c->times = static_cast<int>(n);
      } else {
        return (*error = "unexpected " + w[i], false);
      }
    }
    return true;
  }
  if (verb == "print") {
    c->kind = Command::Print;
    // The printed text is cut from the line, not joined from the words, so inner blanks, quotes
    // and a # survive. Words has still split the line, so an unclosed quote is an error.
    const std::size_t at = c->text.find("print");
    c->text = c->text.substr(at + 5);
    while (!c->text.empty() && c->text.front() == ' ') c->text.erase(0, 1);
    return true;
  }
  // A true result means the verb was a bench command; error then tells whether its arguments were
  // good.
  if (ParseBench(line, c, error)) return error->empty();
  *error = "unknown command " + verb;
  return false;
}

// Replaces the script's commands. On failure error names the line, and the commands read before it
// remain in the script.
bool Parse(std::string_view text, Script* script, std::string* error) {
  script->commands.clear();
  // Indices of the repeats still waiting for their until, innermost last, which lets blocks nest.
  std::vector<std::size_t> open;
  int number = 0;
  std::size_t start = 0;
  // The comparison includes the end, so a text without a final line end is read to its last line
  // and an empty one passes through once.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    std::string why;
    std::vector<std::string> words = Words(line, &why);
    // Blank and comment lines give no command but have been counted, so line numbers in messages
    // agree with the text.
    if (why.empty() && words.empty()) {
      if (end == text.size()) break;
      continue;
    }
    Command c;
    if (!ParseLine(line, &c, &why)) {
      *error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    c.line = number;
    if (c.kind == Command::Repeat) open.push_back(script->commands.size());
    if (c.kind == Command::Until) {
      if (open.empty()) {
        *error = "line " + std::to_string(number) + ": until without repeat";
        return false;
      }
      // The until is about to be stored at this index, so end points at it: a repeat at 2 with two
      // body commands gets end 5.
      script->commands[open.back()].end = script->commands.size();
      open.pop_back();
    }
    script->commands.push_back(c);
    if (end == text.size()) break;
  }
  // The innermost open repeat is the one reported.
  if (!open.empty()) {
    *error = "line " + std::to_string(script->commands[open.back()].line) + ": repeat without until";
    return false;
  }
  return true;
}

// A player given no Traffic makes its own; a shared one lets several players work on the same
// traffic.
Player::Player(Link& link, std::function<void(const std::string&)> out, std::shared_ptr<Traffic> traffic)
    : link_(link), out_(std::move(out)), traffic_(traffic ? std::move(traffic) : std::make_shared<Traffic>(link)) {}

Player::~Player() = default;

unsigned Player::met() const {
  std::lock_guard<std::mutex> guard(lock_);
  return met_;
}

unsigned Player::failed() const {
  std::lock_guard<std::mutex> guard(lock_);
  return failed_;
}

void Player::Say(const std::string& what) {
  if (out_) out_("scenario: t=" + std::to_string(os_timer_get_system_tick()) + " " + what);
}

// Kinds are tested in the order words, link_open, frame. Words must agree in full, not just at the
// start.
bool Player::Matches(const Pattern& p, const DisplayFrame& f) const {
  if (!p.words.empty()) return f.words == p.words;
  if (p.frame == nullptr) return f.link_open;
  if (f.id != p.frame->id) return false;
  // A pattern without values matches by id alone, even if the payload could not be decoded.
  if (p.values.empty()) return true;
  const sil_codec::Decoded d = sil_codec::decode(f.id, f.payload);
  if (!d.ok()) return false;
  for (const auto& [name, value] : p.values) {
    const std::optional<std::int64_t> v = d.value(name);
    if (!v || *v != value) return false;
  }
  return true;
}

// Looks for a frame that matches p, waiting up to ms. advance moves the cursor behind the frame
// found; forward starts at the next frame to arrive instead of at the cursor.
bool Player::Await(const Pattern& p, int ms, bool advance, bool forward) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  // Frame numbers count every frame since the start, so they hold after the
  // bounded log has let the oldest go.
  std::uint64_t from = 0;
  if (forward) {
    from = link_.NextReceived();
  } else {
    std::lock_guard<std::mutex> guard(lock_);
    from = cursor_;
  }
  for (;;) {
    std::uint64_t first = 0;
    const std::vector<DisplayFrame> frames = link_.Received(&first);
    // Turns a frame number into an index: with first 40 and from 45 the search starts at 5. If the
    // log has already dropped frame from, it starts at the oldest one kept.
    for (std::size_t i = from > first ? from - first : 0; i < frames.size(); ++i) {
      if (Matches(p, frames[i])) {
        if (advance) {
          std::lock_guard<std::mutex> guard(lock_);
          cursor_ = first + i + 1;
        }
        return true;
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // The log is searched before the time is checked, so a duration of 0 still looks once at what
    // is there.
    if (left <= 0) return false;
    // Waits for a frame beyond those just searched, in slices of at most 100 ms, after which the
    // log is searched again.
    link_.WaitForMore(first + frames.size(), static_cast<int>(std::min<long long>(left, 100)));
  }
}

// Plays the command at pc and moves pc on; a repeat moves it past the whole block. False ends the
// run, which is not the same as a failed expectation: that is counted and the run continues.
bool Player::Step(const Script& script, std::size_t& pc, std::string* reply, bool from_socket) {
  const Command& c = script.commands[pc];
  switch (c.kind) {
    case Command::Send:
    case Command::SendRaw:
      link_.Send(c.id, c.bytes);
      link_.RememberSent(c.id, c.bytes);
      Say(c.text);
      *reply = "ok";
      ++pc;
      return true;
    case Command::Set:
    case Command::Every:
    case Command::Ramp:
    case Command::Stop:
    case Command::Mark:
      ++pc;
      return StepTraffic(c, reply);
    case Command::Sleep:
      std::this_thread::sleep_for(std::chrono::milliseconds(c.ms));
      ++pc;
      *reply = "ok";
      return true;
    case Command::Print:
      Say(c.text);
      ++pc;
      *reply = "ok";
      return true;
    case Command::Wait:
    case Command::Expect: {
      // wait moves the cursor past its frame while expect leaves it, so several expects can look
      // at the same frames in any order.
      const bool seen = Await(c.pattern, c.ms, c.kind == Command::Wait, c.fresh);
      if (c.kind == Command::Expect || !seen) {
        std::lock_guard<std::mutex> guard(lock_);
        // A wait that succeeds is not counted as met, but one that fails counts as failed.
        seen ? ++met_ : ++failed_;
      }
      Say(std::string(seen ? "seen " : (c.kind == Command::Wait ? "FAIL wait: not seen " : "FAIL expect: not seen ")) +
          Describe(c.pattern) + (seen ? "" : " within " + std::to_string(c.ms) + " ms"));
      *reply = seen ? "ok seen" : "fail not seen";
      ++pc;
      // A missed wait stops the scenario, since later commands build on it; a missed expect does
      // not.
      return seen || c.kind == Command::Expect;
    }
    case Command::ExpectNone: {
      // In a scenario the search begins at the cursor, so a frame already logged there fails at
      // once. From the socket only frames that arrive from now on count.
      const bool seen = Await(c.pattern, c.ms, false, from_socket);
      {
        std::lock_guard<std::mutex> guard(lock_);
        seen ? ++failed_ : ++met_;
      }
      Say(std::string(seen ? "FAIL expect_none: seen " : "none as expected: ") + Describe(c.pattern) + " for " +
          std::to_string(c.ms) + " ms");
      *reply = seen ? "fail seen" : "ok none";
      ++pc;
      return true;
    }
    case Command::Repeat: {
      const Command& until = script.commands[c.end];
      for (int round = 1; round <= c.times; ++round) {
        for (std::size_t body = pc + 1; body < c.end;) {
          std::string ignored;
          // Step moves body itself, so an inner repeat is passed over as one command. A failed
          // wait in the body ends this repeat and the run.
          if (!Step(script, body, &ignored)) return false;
        }
        // The cursor stays where it is, so a wait after the block can still find the frame that
        // ended it.
        if (Await(until.pattern, c.ms, false)) {
          {
            std::lock_guard<std::mutex> guard(lock_);
            ++met_;
          }
          Say("seen " + Describe(until.pattern) + " after " + std::to_string(round) + " round" +
              (round == 1 ? "" : "s"));
          // The until at c.end has just been dealt with, so play goes on behind it.
          pc = c.end + 1;
          *reply = "ok";
          return true;
        }
      }
      {
        std::lock_guard<std::mutex> guard(lock_);
        ++failed_;
      }
      Say("FAIL until: not seen " + Describe(until.pattern) + " after " + std::to_string(c.times) + " rounds");
      *reply = "fail";
      return false;
    }
    // The repeat does the waiting and jumps past its until, so nothing remains to be done here.
    case Command::Until:
      ++pc;
      *reply = "ok";
      return true;
    case Command::Bench: {
      std::string what;
      const bool done = RunBench(*c.bench, &what, reply);
      // A bench command that fails adds to the failed count but does not stop the run, so the
      // scenario fails at its end.
      if (!done) {
        std::lock_guard<std::mutex> guard(lock_);
        ++failed_;
      }
      Say(done ? what : "FAIL " + what);
      ++pc;
      return true;
    }
  }
  return false;
}

bool Player::Run(const Script& script) {
  std::size_t pc = 0;
  bool completed = true;
  while (pc < script.commands.size()) {
    std::string reply;
    if (!Step(script, pc, &reply)) {
      completed = false;
      break;
    }
  }
  if (out_)
    out_("scenario: done, " + std::to_string(met()) + " expectations met, " + std::to_string(failed()) + " failed" +
         (completed ? "" : " (stopped)"));
  // The counts are not set back when a run starts, so an earlier failure on the same player makes
  // this false as well.
  return completed && failed() == 0;
}

bool Player::RunCommand(const Command& command, std::string* reply) {
  // A block needs the commands between repeat and until, which a script of one command cannot
  // hold.
  if (command.kind == Command::Repeat || command.kind == Command::Until) {
    *reply = "fail repeat blocks only in scenario files";
    return false;
  }
  Script one;
  one.commands.push_back(command);
  std::size_t pc = 0;
  // The final true makes expect_none look at new frames only, as a command typed by hand refers to
  // what happens next.
  return Step(one, pc, reply, true);
}

}  // namespace vehicle::scenario
