/*
 * Converts between named signal values and the data bytes of a frame, using the table that
 * frames() returns. Encoding finds the frame, resolves each signal name, checks the value and
 * places it in a zeroed byte array. Decoding finds the frame by id, checks the length and walks
 * the signal table. Both directions report failure through an error text in the result. Lookups
 * return pointers into the table, and these pointers serve as signal identity, so the table must
 * outlive the results.
 */
#include "sil_codec.h"

#include <charconv>
#include <cstdio>

namespace sil_codec {
namespace {

// Bit n of a frame of L bytes is bit n mod 8 of byte L - 1 - n / 8.
void put_bit(std::vector<std::uint8_t>& data, unsigned n, bool v) {
  // Needs n < 8 * L, or the unsigned index wraps. With L = 8, bit 10 lies in byte 8 - 1 - 1 = 6,
  // at bit 2.
  std::uint8_t& b = data[data.size() - 1 - n / 8];
  const auto m = static_cast<std::uint8_t>(1u << (n % 8));
  b = static_cast<std::uint8_t>(v ? (b | m) : (b & ~m));
}

bool get_bit(std::span<const std::uint8_t> data, unsigned n) {
  return (data[data.size() - 1 - n / 8] >> (n % 8)) & 1u;
}

std::string hex(std::uint64_t v) {
  // "0x", at most 16 digits and the terminator need 19 characters.
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace

const FrameInfo* find_frame(std::string_view name) {
  for (const FrameInfo& f : frames())
    if (name == f.name) return &f;
  return nullptr;
}

const FrameInfo* find_frame_by_id(std::uint16_t id) {
  for (const FrameInfo& f : frames())
    if (f.id == id) return &f;
  return nullptr;
}

const SignalInfo* find_signal(const FrameInfo& frame, std::string_view name) {
  // The row is sought only among this frame's signals, so a row of another frame gives null.
  if (!name.empty() && name[0] == '#') {
    unsigned row = 0;
    const char* end = name.data() + name.size();
    auto [p, ec] = std::from_chars(name.data() + 1, end, row);
    // The number must fill the rest of the name: "#12x" stops early at x and is refused, and a
    // lone "#" has no digits.
    if (ec != std::errc() || p != end || name.size() < 2) return nullptr;
    for (const SignalInfo& s : frame.signals())
      if (s.row == row) return &s;
    return nullptr;
  }
  for (const SignalInfo& s : frame.signals())
    if (name == s.name) return &s;
  return nullptr;
}

std::vector<std::uint8_t> text_8bit(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::vector<std::uint8_t> text_utf16be(std::u32string_view text) {
  std::vector<std::uint8_t> out;
  for (char32_t c : text) {
    auto unit = [&out](std::uint32_t u) {
      out.push_back(static_cast<std::uint8_t>(u >> 8));
      out.push_back(static_cast<std::uint8_t>(u & 0xFF));
    };
    // Code points above 0xFFFF need a surrogate pair: 0x1F600 leaves v = 0xF600, giving units
    // 0xD83D and 0xDE00, so bytes D8 3D DE 00.
    if (c >= 0x10000 && c <= 0x10FFFF) {
      const std::uint32_t v = static_cast<std::uint32_t>(c) - 0x10000;
      unit(0xD800 | (v >> 10));
      unit(0xDC00 | (v & 0x3FF));
    } else {
      // Values beyond 0x10FFFF have no UTF-16 form and become the replacement character 0xFFFD.
      unit(c > 0xFFFF ? 0xFFFD : static_cast<std::uint32_t>(c));
    }
  }
  return out;
}

EncodeResult encode(const FrameInfo& frame, std::span<const SignalValue> values) {
  EncodeResult r;
  // Built apart from the result and moved in only at the end, so a refused call returns no partial
  // bytes.
  std::vector<std::uint8_t> data(frame.length, 0);
  std::vector<const SignalInfo*> seen;
  for (const SignalValue& v : values) {
    const SignalInfo* s = find_signal(frame, v.name);
    if (s == nullptr) {
      r.error = std::string(frame.name) + " has no signal " + v.name;
      return r;
    }
    // Compares table entries, not names, so a signal given once by name and once by "#<row>" still
    // counts as a duplicate.
    for (const SignalInfo* p : seen) {
      if (p == s) {
        r.error = std::string(frame.name) + ": signal " + s->name + " given twice";
        return r;
      }
    }
    seen.push_back(s);
    if (s->is_bytes()) {
      if (!v.has_bytes) {
        r.error = std::string(frame.name) + "." + s->name + " is a byte field, not a number";
        return r;
      }
      const std::size_t n = s->bit_length / 8u;
      if (v.bytes.size() > n) {
        r.error = std::string(frame.name) + "." + s->name + " holds " + std::to_string(n) + " bytes, not " +
                  std::to_string(v.bytes.size());
        return r;
      }
      // Whole bytes: the field's first byte is frame byte L - start/8 - n.
      const std::size_t first = frame.length - s->start_bit / 8u - n;
      for (std::size_t i = 0; i < n; ++i) data[first + i] = i < v.bytes.size() ? v.bytes[i] : 0;
      continue;
    }
    if (v.has_bytes) {
      r.error = std::string(frame.name) + "." + s->name + " is a number, not a byte field";
      return r;
    }
    const unsigned w = s->bit_length;
    // Byte fields have been handled above, so w is at most 32 and the 64-bit shift cannot
    // overflow.
    const std::int64_t max = (std::int64_t{1} << w) - 1;
    const std::int64_t min = s->is_signed ? -(std::int64_t{1} << (w - 1)) : 0;
    if (v.value < min || v.value > max) {
      r.error = std::string(frame.name) + "." + s->name + " = " + std::to_string(v.value) +
                " does not fit " + std::to_string(w) + (s->is_signed ? " signed" : "") + " bits";
      return r;
    }
    // The conversion keeps the two's complement pattern, so -1 in a 4-bit signed signal writes
    // 1111.
    const auto bits = static_cast<std::uint64_t>(v.value);
    // Going bit by bit handles fields that cross bytes: 11 at start_bit 6, width 4, in a two-byte
    // frame gives 02 C0.
    for (unsigned k = 0; k < w; ++k) put_bit(data, s->start_bit + k, (bits >> k) & 1u);
  }
  r.ok = true;
  r.bytes = std::move(data);
  return r;
}

EncodeResult encode(std::string_view frame, std::span<const SignalValue> values) {
  const FrameInfo* f = find_frame(frame);
  if (f == nullptr) {
    EncodeResult r;
    r.error = "unknown frame " + std::string(frame);
    return r;
  }
  return encode(*f, values);
}

EncodeResult encode(std::string_view frame, std::initializer_list<SignalValue> values) {
  // The list's array lives until the caller's full expression ends, so the span stays valid during
  // the call.
  return encode(frame, std::span<const SignalValue>(values.begin(), values.size()));
}

Decoded decode(std::uint16_t id, std::span<const std::uint8_t> data) {
  Decoded d;
  d.frame = find_frame_by_id(id);
  if (d.frame == nullptr) {
    d.error = "unknown frame id " + hex(id);
    return d;
  }
  // Positions count back from the last byte, so a different length would shift the signals. On
  // this error d.frame stays set; ok() is false because of the error text.
  if (data.size() != d.frame->length) {
    d.error = std::string(d.frame->name) + " has " + std::to_string(d.frame->length) + " bytes, not " +
              std::to_string(data.size());
    return d;
  }
  for (const SignalInfo& s : d.frame->signals()) {
    DecodedSignal v;
    v.info = &s;
    if (s.is_bytes()) {
      const std::size_t n = s.bit_length / 8u;
      const std::size_t first = d.frame->length - s.start_bit / 8u - n;
      v.bytes.assign(data.begin() + first, data.begin() + first + n);
    } else {
      std::uint32_t raw = 0;
      for (unsigned k = 0; k < s.bit_length; ++k)
        if (get_bit(data, s.start_bit + k)) raw |= std::uint32_t{1} << k;
      v.raw = raw;
      v.value = raw;
      // A set top bit means negative, so 2^bit_length is subtracted: 8-bit raw 0xFE gives 254 -
      // 256 = -2.
      if (s.is_signed && s.bit_length < 64 && (raw >> (s.bit_length - 1)) & 1u)
        v.value = static_cast<std::int64_t>(raw) - (std::int64_t{1} << s.bit_length);
    }
    d.signals.push_back(std::move(v));
  }
  return d;
}

const DecodedSignal* Decoded::find(std::string_view name) const {
  if (frame == nullptr) return nullptr;
  // Accepts the same names as encoding, including "#<row>". After a failed decode the signal list
  // is empty, so the result is null.
  const SignalInfo* s = find_signal(*frame, name);
  if (s == nullptr) return nullptr;
  for (const DecodedSignal& v : signals)
    if (v.info == s) return &v;
  return nullptr;
}

std::optional<std::int64_t> Decoded::value(std::string_view name) const {
  const DecodedSignal* v = find(name);
  // A byte field has no number, so it gives nullopt rather than the default 0.
  if (v == nullptr || v->info->is_bytes()) return std::nullopt;
  return v->value;
}

std::string Decoded::describe() const {
  if (!ok()) return error;
  std::string out = frame->name;
  for (const DecodedSignal& v : signals) {
    out += ' ';
    out += v.info->name;
    out += '=';
    if (v.info->is_bytes()) {
      static const char digits[] = "0123456789ABCDEF";
      for (std::uint8_t b : v.bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
      }
    } else if (v.value < 0) {
      out += std::to_string(v.value);
    } else {
      out += hex(v.raw);
    }
  }
  return out;
}

}  // namespace sil_codec
