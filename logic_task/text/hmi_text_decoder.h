// The decoder of the language text table over any byte table; HmiTextGet and
// HmiTextDecode run it over the compiled HmiTextTable. The coding is described in
// hmi_text.h. Reads never leave [bytes, bytes + size): an id, a segment or a
// reference that would lead outside ends the text there.
#pragma once

#include <cstdint>

namespace hmi_text {

struct Table {
  const std::uint8_t* bytes;
  std::uint32_t size;
};

// One variant (HmiTextDecode). CharT is std::uint32_t or wchar_t.
template <class CharT>
std::uint32_t decode(Table table, std::uint32_t offset, CharT* out, std::uint8_t max,
                     std::uint8_t language);

// A whole text in a language, following one reference in variant 0 (HmiTextGet).
template <class CharT>
std::uint32_t get(Table table, std::uint32_t id, CharT* out, std::uint8_t max,
                  std::uint8_t language);

}  // namespace hmi_text
