// Texts of the page records that the models fill: a text of the language table, a
// line built by wide formatted printing, and a received text of the data model
// copied as text (never as a format), all cut to the field's limit (a field of n
// characters holds at most n - 1 and its terminator). A received text is never
// read past its receive buffer, whose last character need not be followed by a 0.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cwchar>

#include "hmi_text.h"

namespace hmi_model {

// Text `id` in the current language, at most max - 1 characters.
inline void TextInto(wchar_t* out, std::size_t max, std::uint32_t id) {
  if (max == 0) return;
  out[0] = L'\0';
  HmiTextGet(id, out, static_cast<std::uint8_t>(max > 255 ? 255 : max));
  out[max - 1] = L'\0';
}

// The formatted line, cut after limit - 1 characters (never overruns the field).
inline void FormatInto(wchar_t* out, std::size_t limit, const wchar_t* format, ...) {
  if (limit == 0) return;
  wchar_t line[64];
  va_list args;
  va_start(args, format);
  const int n = std::vswprintf(line, sizeof line / sizeof line[0], format, args);
  va_end(args);
  if (n < 0) line[0] = L'\0';
  std::size_t i = 0;
  for (; i + 1 < limit && line[i] != L'\0'; ++i) out[i] = line[i];
  out[i] = L'\0';
}

// Copies at most limit characters of source (up to its first 0) and at most
// max - 1 in all into out, and terminates it; max must be at least 1. Returns the
// number of characters copied.
inline std::size_t CopyReceivedText(const wchar_t* source, std::size_t limit, wchar_t* out, std::size_t max) {
  std::size_t n = 0;
  while (n < limit && n + 1 < max && source[n] != 0) {
    out[n] = source[n];
    ++n;
  }
  out[n] = 0;
  return n;
}

}  // namespace hmi_model
