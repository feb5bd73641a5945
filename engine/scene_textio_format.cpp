/*
 * Turns integers into number texts, fits a text into a character count and reads a colour out of a
 * text. The functions share no state and none calls another. The layout takes an already finished
 * text and asks sceneParseNumber only whether it reads as a number, which decides between zero
 * fill and the ordinary cut or padding in front.
 */
#include "scene_textio_format.h"

#include <cwchar>
#include <cwctype>

#include "scene_util.h"

std::wstring sceneTextNumber(int32_t value, int32_t baseMode, int32_t precision) {
  wchar_t out[kSceneTextScratch];
  // A precision beyond what the scratch text can hold is cut to it.
  constexpr int32_t kMaxPrecision = kSceneTextScratch - 16;
  // The limit is 116 - 16 = 100, so an integer with 100 digits, its sign and the terminator takes
  // 102 characters.
  if (precision > kMaxPrecision) precision = kMaxPrecision;
  int n = -1;
  switch (baseMode) {
    case 3:
    case 4: {
      const double v = value;
      const bool fixed = baseMode == 3;
      if (precision < 0) {
        n = std::swprintf(out, kSceneTextScratch, fixed ? L"%f" : L"%e", v);
      } else {
        n = std::swprintf(out, kSceneTextScratch, fixed ? L"%.*f" : L"%.*e", static_cast<int>(precision), v);
      }
      break;
    }
    default: {
      const wchar_t* plain = baseMode == 1 ? L"%x" : baseMode == 2 ? L"%o" : L"%d";
      const wchar_t* withPrecision = baseMode == 1 ? L"%.*x" : baseMode == 2 ? L"%.*o" : L"%.*d";
      if (precision < 0) {
        n = std::swprintf(out, kSceneTextScratch, plain, value);
      } else {
        // With precision 0 the C formatter prints nothing for the value 0; passing 1 instead gives
        // "0" and changes no other value.
        n = std::swprintf(out, kSceneTextScratch, withPrecision, static_cast<int>(precision == 0 ? 1 : precision),
                          value);
      }
      break;
    }
  }
  // A fixed-point text of a large value with a long precision may not fit:
  // what fitted is kept.
  if (n < 0) out[kSceneTextScratch - 1] = 0;
  return out;
}

std::wstring sceneTextFieldCharLayout(const std::wstring& text, int32_t m, int32_t justifyMode) {
  if (m <= 0) return text;
  const size_t cap = static_cast<size_t>(m);
  int32_t number = 0;
  // Only the verdict counts: the digits come from the text itself, so a number beyond 32 bits
  // keeps them.
  if (justifyMode == 2 && sceneParseNumber(text.c_str(), &number) != 0) {
    size_t first = 0;
    while (first < text.size() && std::iswspace(static_cast<wint_t>(text[first]))) ++first;
    size_t last = text.size();
    while (last > first && std::iswspace(static_cast<wint_t>(text[last - 1]))) --last;
    const size_t count = last - first;
    if (count >= cap) return text.substr(first, cap);
    const std::wstring zeros(cap - count, L'0');
    // The sign is one of the count characters, so the zeros go between it and the digits: "-7"
    // with m 5 has count 2 and 3 zeros, giving "-0007".
    if (text[first] == L'-') return L"-" + zeros + text.substr(first + 1, count - 1);
    return zeros + text.substr(first, count);
  }
  if (text.size() >= cap) return text.substr(0, cap);
  const int32_t length = static_cast<int32_t>(text.size());
  int32_t pad = 0;
  if (justifyMode == 1) pad = m - length;
  // An odd remainder puts the extra space in front: 2 characters in 5 give (1 - 2 + 5) / 2 = 2.
  if (justifyMode == 3) pad = (1 - length + m) / 2;
  return std::wstring(static_cast<size_t>(pad > 0 ? pad : 0), L' ') + text;
}

int32_t sceneTextParseColor(const wchar_t* text, uint32_t* colour) {
  if (text == nullptr) return 0;
  unsigned int hex = 0;
  if (std::swscanf(text, L"#%x", &hex) == 1) {
    // #rrggbb: red in the high byte of the text, in the low byte of the colour.
    *colour = ((hex >> 16) & 0xFFu) | (hex & 0xFF00u) | ((hex & 0xFFu) << 16);
    return 1;
  }
  int r = 0, g = 0, b = 0;
  if (std::swscanf(text, L"%d %d %d", &r, &g, &b) == 3 && r >= 0 && g >= 0 && b >= 0) {
    *colour = (static_cast<uint32_t>(r) & 0xFFu) | (static_cast<uint32_t>(g) & 0xFFu) << 8 |
              (static_cast<uint32_t>(b) & 0xFFu) << 16;
    return 1;
  }
  return 0;
}
