// Texts of the page records that the models fill: a text of the language table,
// and a line built by wide formatted printing, both cut to the field's limit (a
// field of n characters holds at most n - 1 and its terminator).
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

}  // namespace hmi_model
