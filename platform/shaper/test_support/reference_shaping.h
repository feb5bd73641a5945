// The glyphs HarfBuzz picks when it shapes a text straight from a font file: the
// reference that tests of the shaping path compare their contextual forms and
// mark forms with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace reference_shaping {

// Glyph indices of the text shaped right to left as Arabic script (start and end
// of text), in the order HarfBuzz returns them.
std::vector<uint32_t> harfbuzz_rtl_arabic(const std::string& font_file, const uint32_t* text, size_t count);

inline std::vector<uint32_t> harfbuzz_rtl_arabic(const std::string& font_file, const std::u32string& text) {
  return harfbuzz_rtl_arabic(font_file, reinterpret_cast<const uint32_t*>(text.data()), text.size());
}

inline std::vector<uint32_t> harfbuzz_rtl_arabic(const std::string& font_file, const std::wstring& text) {
  static_assert(sizeof(wchar_t) == sizeof(uint32_t), "wide characters are UTF-32 here");
  return harfbuzz_rtl_arabic(font_file, reinterpret_cast<const uint32_t*>(text.data()), text.size());
}

// Glyph indices of the text shaped left to right as Thai script.
std::vector<uint32_t> harfbuzz_ltr_thai(const std::string& font_file, const uint32_t* text, size_t count);

inline std::vector<uint32_t> harfbuzz_ltr_thai(const std::string& font_file, const std::wstring& text) {
  return harfbuzz_ltr_thai(font_file, reinterpret_cast<const uint32_t*>(text.data()), text.size());
}

}  // namespace reference_shaping
