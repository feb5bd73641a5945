// Text fields of received frames: the infotainment unit's station names, titles,
// artists, street and destination names, caller ids and list entries travel as
// fixed-size byte fields, in one of three codings, and are kept as wide texts of
// N characters (32-bit units) that always end with a 0 at position N - 1.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nw_sil.h"

enum HmiBusTextCoding : std::uint8_t {
  HMI_TEXT_LATIN1 = 0,     // one byte per character, taken as code points 0 to 255
  HMI_TEXT_ISO8859_15 = 1, // one byte per character, ISO 8859-15
  HMI_TEXT_UTF16BE = 2,    // two bytes per character, most significant first; no surrogate pairs combined
};

// The coding a field's one-bit coding flag selects: non-zero the 8-bit coding
// (ISO 8859-15), 0 the 16-bit coding (UTF-16, big-endian).
HmiBusTextCoding HmiRxTextCodingOf(std::uint32_t flag);

// The character of one byte in ISO 8859-15.
wchar_t HmiRxIso8859_15(std::uint8_t byte);

// Decodes a field of field_bytes bytes into out[0 .. n - 1]: exactly n - 1
// characters, as far as the field holds them (the rest 0), then out[n - 1] = 0.
// Bytes beyond what the coding uses for n - 1 characters are ignored. n = 0
// writes nothing.
void HmiRxDecodeText(const std::uint8_t* field, std::size_t field_bytes, HmiBusTextCoding coding,
                     wchar_t* out, std::size_t n);

// Reads the byte field of signal row `row` from a frame's data (which holds the
// frame's whole length) and decodes it into out[0 .. n - 1]. A row that is no
// byte field of frame id leaves an empty text.
void HmiRxReadText(nw_sil_frame_id id, const std::uint8_t* data, std::uint16_t row, HmiBusTextCoding coding,
                   wchar_t* out, std::size_t n);

// A text field of a frame whose data-model buffer the generated bindings name:
// the field's row, and where its coding comes from (a coding-flag row of the
// same frame, or a fixed coding when flag_row is HMI_TEXT_NO_FLAG).
inline constexpr std::uint16_t HMI_TEXT_NO_FLAG = 0xFFFF;
struct HmiRxTextField {
  std::uint16_t row;
  std::uint16_t flag_row;
  HmiBusTextCoding fixed;  // used when flag_row is HMI_TEXT_NO_FLAG
};

// Decodes every listed field of the frame into the buffer its binding names
// (the buffer's size from the binding), each terminated.
void HmiRxDecodeFrameTexts(nw_sil_frame_id id, const std::uint8_t* data, const HmiRxTextField* fields,
                           std::size_t count);
