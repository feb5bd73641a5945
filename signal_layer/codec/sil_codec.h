// The vehicle micro's side of the frame catalogue: builds a frame's data bytes by
// frame name from named signal values, and decodes a frame's data bytes into named
// values. Built from the same catalogue as the display's signal layer, but
// independent of it (no frame buffers, no shared state); safe to use from any
// thread.
//
// Signals are named as in signal_layer/catalogue/signals.csv (column "name"), for
// example u16TPMSWrn in WARNING_DATA or value in INIT_DATA; "#<row>" names a signal
// by its row number. Bit 0 of a frame is the least significant bit of its last byte.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sil_codec {

struct SignalInfo {
  const char* name;          // unique within its frame
  const char* variable;      // the data-model variable it fills, "" when none
  std::uint16_t row;         // row of the signal table
  std::uint16_t start_bit;   // position of the least significant bit
  std::uint16_t bit_length;  // width in bits
  bool is_signed;            // values are two's complement
  // Fields wider than 32 bits are byte fields (texts): whole bytes.
  bool is_bytes() const { return bit_length > 32; }
};

struct FrameInfo {
  const char* name;         // e.g. "INIT_DATA"
  std::uint16_t id;         // frame id, e.g. 0x8000
  std::uint16_t length;     // data bytes
  bool sent_by_display;     // ids 0x8000 and above
  bool data_class;          // bit 14 of the id
  const char* handler;      // receive handler of the display, "" when none
  int init_flag;            // initialisation flag number, -1 when none
  const SignalInfo* signals_begin;  // most significant position first
  std::uint16_t signal_count;
  std::span<const SignalInfo> signals() const { return {signals_begin, signal_count}; }
};

// All 177 frames in id order.
std::span<const FrameInfo> frames();
const FrameInfo* find_frame(std::string_view name);
const FrameInfo* find_frame_by_id(std::uint16_t id);
// By name or by "#<row>"; null when the frame has no such signal.
const SignalInfo* find_signal(const FrameInfo& frame, std::string_view name);

// One signal value to encode: a number, or the bytes of a byte field.
struct SignalValue {
  std::string name;
  std::int64_t value = 0;
  std::vector<std::uint8_t> bytes;
  bool has_bytes = false;

  SignalValue(std::string signal, std::int64_t v) : name(std::move(signal)), value(v) {}
  static SignalValue Bytes(std::string signal, std::vector<std::uint8_t> b) {
    SignalValue s(std::move(signal), 0);
    s.bytes = std::move(b);
    s.has_bytes = true;
    return s;
  }
};

// Text for a byte field: 8-bit characters as they are, or UTF-16 units most
// significant byte first (the two codings a text field's coding flag selects).
std::vector<std::uint8_t> text_8bit(std::string_view text);
std::vector<std::uint8_t> text_utf16be(std::u32string_view text);

struct EncodeResult {
  bool ok = false;
  std::vector<std::uint8_t> bytes;  // the frame's data, `length` bytes, when ok
  std::string error;                // why not, when not ok
};

// The frame's bytes with the given signals set and every other bit 0. Refuses an
// unknown frame or signal, a signal given twice, a value that does not fit its
// width (negative values only for signed signals), a number for a byte field or
// bytes for a number, and more bytes than a byte field holds (fewer are padded
// with zeros).
EncodeResult encode(std::string_view frame, std::span<const SignalValue> values);
EncodeResult encode(std::string_view frame, std::initializer_list<SignalValue> values);
EncodeResult encode(const FrameInfo& frame, std::span<const SignalValue> values);

struct DecodedSignal {
  const SignalInfo* info = nullptr;
  std::uint32_t raw = 0;             // the bits as an unsigned number (numbers only)
  std::int64_t value = 0;            // raw, sign-extended for signed signals
  std::vector<std::uint8_t> bytes;   // byte fields only, in frame order
};

struct Decoded {
  const FrameInfo* frame = nullptr;
  std::vector<DecodedSignal> signals;  // in the frame's signal order
  std::string error;                   // set when the id or the length is wrong

  bool ok() const { return frame != nullptr && error.empty(); }
  const DecodedSignal* find(std::string_view name) const;
  std::optional<std::int64_t> value(std::string_view name) const;
  // One line: "NAME name=value ..." with numbers in hex ("0x..") and byte fields
  // as hex digits.
  std::string describe() const;
};

// Decodes a frame's data; the data must be exactly the frame's length.
Decoded decode(std::uint16_t id, std::span<const std::uint8_t> data);

}  // namespace sil_codec
