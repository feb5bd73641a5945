/*
 * Turns frames, the codec's catalogue and the log of display frames into text for the control
 * socket. FrameLine renders one frame: it decodes the payload through sil_codec and falls back to
 * the raw words when decoding fails. ListReceived filters the log and passes each frame it picks
 * to FrameLine. Text signals are escaped so that a frame stays on one line. The listings end in a
 * line starting with "ok"; a bad argument gives a single line starting with "fail" instead.
 */
#include "control_listing.h"

#include <cstdio>
#include <sstream>

namespace vehicle::scenario {
namespace {

void AppendUtf8(char32_t c, std::string* out) {
  // The code point's size picks one to four bytes: U+00E9 goes to the second branch and gives C3
  // A9.
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (c >> 18));
    *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Quotes and backslashes get a backslash. Control characters, which could break the line, and lone
// surrogates, which UTF-8 cannot hold, become hex: 0x07 gives \x07.
void AppendChar(char32_t c, std::string* out) {
  if (c == '"' || c == '\\') {
    *out += '\\';
    *out += static_cast<char>(c);
  } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || (c >= 0xD800 && c < 0xE000)) {
    char buf[12];
    std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(c));
    *out += buf;
  } else {
    AppendUtf8(c, out);
  }
}

// A text field as text: UTF-16 (most significant byte first) when its first
// byte is 0, else 8-bit characters; the zeros that pad it are left out.
std::string Text(std::vector<std::uint8_t> b) {
  // The second byte must not be 0 as well, so a field of zeros counts as an empty 8-bit text.
  const bool utf16 = b.size() >= 2 && b.size() % 2 == 0 && b[0] == 0 && b[1] != 0;
  std::string out = utf16 ? "u\"" : "\"";
  if (utf16) {
    while (b.size() >= 2 && b[b.size() - 1] == 0 && b[b.size() - 2] == 0) b.resize(b.size() - 2);
    // Padding went in whole pairs above, so a last character such as 4E 00 keeps its low zero
    // byte.
    for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
      char32_t c = static_cast<char32_t>(b[i] << 8 | b[i + 1]);
      if (c >= 0xD800 && c < 0xDC00 && i + 3 < b.size()) {
        const char32_t low = static_cast<char32_t>(b[i + 2] << 8 | b[i + 3]);
        if (low >= 0xDC00 && low < 0xE000) {
          // A surrogate pair makes one character: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
          // 0x1F600. The extra step of i skips the low half.
          c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
          i += 2;
        }
      }
      AppendChar(c, &out);
    }
  } else {
    while (!b.empty() && b.back() == 0) b.pop_back();
    // Each byte is taken as a code point of its own, so E9 prints as U+00E9; a zero inside the
    // text shows as \x00.
    for (std::uint8_t c : b) AppendChar(c, &out);
  }
  return out + "\"";
}

std::string Words(const std::vector<std::uint16_t>& words) {
  std::string s = "words";
  char buf[8];
  for (std::uint16_t w : words) {
    std::snprintf(buf, sizeof buf, " %04X", w);
    s += buf;
  }
  return s;
}

}  // namespace

bool IsLinkControl(const DisplayFrame& f) { return f.id == 0xFFFF; }

std::string FrameLine(const DisplayFrame& f, bool from_display) {
  std::string line = "t=" + std::to_string(f.tick) + (from_display ? " hmi>vm " : " vm>hmi ");
  if (IsLinkControl(f)) {
    const bool idle = f.words == std::vector<std::uint16_t>{0x0004, 0x0300, 0x0000, 0x0007};
    // The link_open flag wins over the idle words; other link control frames show their words.
    line += f.link_open ? "link_open" : idle ? "link_idle" : "link_control " + Words(f.words);
  } else {
    const sil_codec::Decoded d = sil_codec::decode(f.id, f.payload);
    // A frame that cannot be decoded still gets its line, with id, error and raw words.
    if (!d.ok()) {
      char id[16];
      std::snprintf(id, sizeof id, "0x%04X ", f.id);
      line += id + d.error + " " + Words(f.words);
    } else {
      line += d.frame->name;
      for (const sil_codec::DecodedSignal& s : d.signals) {
        line += std::string(" ") + s.info->name + "=";
        line += s.info->is_bytes() ? Text(s.bytes) : std::to_string(s.value);
      }
    }
  }
  if (!f.acknowledged) line += " (not acknowledged)";
  return line;
}

std::string ListFrames() {
  std::string out;
  char buf[160];
  for (const sil_codec::FrameInfo& f : sil_codec::frames()) {
    std::snprintf(buf, sizeof buf, "| %-32s 0x%04X %3u bytes, %u signals, sent by %s\n", f.name, f.id, f.length,
                  f.signal_count, f.sent_by_display ? "the display" : "the vehicle micro");
    out += buf;
  }
  return out + "ok " + std::to_string(sil_codec::frames().size()) + " frames";
}

std::string ListSignals(const std::string& name) {
  const sil_codec::FrameInfo* f = sil_codec::find_frame(name);
  if (f == nullptr) return "fail unknown frame " + name + " (frames lists them)";
  std::string out;
  char buf[200];
  for (const sil_codec::SignalInfo& s : f->signals()) {
    if (s.is_bytes()) {
      std::snprintf(buf, sizeof buf, "| %-36s text of %u bytes\n", s.name, s.bit_length / 8u);
    } else {
      std::snprintf(buf, sizeof buf, "| %-36s %2u bits at bit %u, %s\n", s.name, s.bit_length, s.start_bit,
                    s.is_signed ? "signed" : "unsigned");
    }
    out += buf;
  }
  return out + "ok " + f->name + ": " + std::to_string(f->signal_count) + " signals";
}

std::string ListReceived(const std::vector<DisplayFrame>& received, const std::string& arguments) {
  std::istringstream in(arguments);
  bool all = false;
  long last = -1;
  const sil_codec::FrameInfo* only = nullptr;
  std::string word;
  while (in >> word) {
    if (word == "--all") {
      all = true;
    } else if (word == "--last") {
      std::string n;
      in >> n;
      char* end = nullptr;
      last = std::strtol(n.c_str(), &end, 10);
      // strtol clamps a number that is too large, so the upper limit refuses that too. A missing
      // count leaves n empty.
      if (n.empty() || *end != '\0' || last < 1 || last > 100000) return "fail --last needs a count 1 to 100000";
    } else if (word[0] != '-' && only == nullptr) {
      only = sil_codec::find_frame(word);
      if (only == nullptr) return "fail unknown frame " + word;
    } else {
      return "fail unexpected " + word;
    }
  }
  std::vector<const DisplayFrame*> chosen;
  for (const DisplayFrame& f : received) {
    // A named frame is matched by id alone, whatever --all says. Without a name, link control
    // frames are left out unless --all is given.
    if (only != nullptr ? f.id != only->id : (!all && IsLinkControl(f))) continue;
    chosen.push_back(&f);
  }
  // Without --last the -1 turns into the largest size_t, so from is 0 and the whole choice is
  // listed. With 12 chosen and --last 5, from is 7 and entries 7 to 11 remain.
  const std::size_t from = chosen.size() > static_cast<std::size_t>(last) ? chosen.size() - last : 0;
  std::string out;
  for (std::size_t i = from; i < chosen.size(); ++i) out += "| " + FrameLine(*chosen[i], true) + "\n";
  const std::size_t n = chosen.size() - from;
  return out + "ok " + std::to_string(n) + " frame" + (n == 1 ? "" : "s");
}

}  // namespace vehicle::scenario
