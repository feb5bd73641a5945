// The engine's wide formatter and number parse.
#include "scene_util.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <new>

namespace {

// The largest output the formatter produces, terminator included.
constexpr std::size_t kFormatLimit = 32767;

// The rewritten format of the calling thread, kept and reused between calls.
struct FormatBuffer {
  std::unique_ptr<wchar_t[]> text;
  std::size_t capacity = 0;
};
// One buffer for each thread lets threads format at the same time without a lock; within a thread
// each rewrite overwrites the one before.
thread_local FormatBuffer t_format;

// Characters that continue a conversion after its percent sign.
bool ContinuesConversion(wchar_t c) {
  // The length marks l and w are absent because sceneWideFormat handles them before asking here. A
  // space is absent too, so it ends a conversion.
  switch (c) {
    case L'#': case L'$': case L'*': case L'+': case L',': case L'-': case L'.': case L'0':
    case L'I': case L'L': case L'h': case L'j': case L't': case L'z':
      return true;
    default:
      return c >= L'1' && c <= L'9';
  }
}

bool OnlySpaceFrom(const wchar_t* p) {
  for (; *p != 0; ++p) {
    if (std::iswspace(static_cast<wint_t>(*p)) == 0) return false;
  }
  return true;
}

// Where long has 64 bits, wcstol returns 99999999999 whole and it is cut to INT32_MAX here; where
// it has 32, wcstol has already saturated.
int32_t Clamp32(long v) {
  return static_cast<int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
}

// The verdict and the value of a number text.
struct Parsed {
  int32_t ok;
  int32_t value;
};

// Base 0 lets the prefix choose the base, so "010" gives 8. An end still at the start means no
// digits were read. Text after the number clears ok but keeps the value: "12ab" gives {0, 12}.
Parsed Parse(const wchar_t* text) {
  if (text == nullptr) return {0, 0};
  wchar_t* end = nullptr;
  const long v = std::wcstol(text, &end, 0);
  if (end == text) return {0, 0};
  return {OnlySpaceFrom(end) ? 1 : 0, Clamp32(v)};
}

}  // namespace

const wchar_t* sceneWideFormat(const wchar_t* format) {
  if (format == nullptr || std::wcschr(format, L'%') == nullptr) return format;
  std::size_t needed = 0;
  // Each percent sign counts twice because a conversion gains at most one l: "%s" counts 3, the
  // length of "%ls".
  for (const wchar_t* p = format; *p != 0; ++p) needed += *p == L'%' ? 2 : 1;
  if (needed + 1 > t_format.capacity) {
    // The old text is not needed, so it goes first. The capacity of 0 makes the next call try
    // again if the allocation fails.
    t_format.text.reset();
    t_format.capacity = 0;
    wchar_t* grown = new (std::nothrow) wchar_t[needed + 32];
    if (grown == nullptr) return format;
    t_format.text.reset(grown);
    t_format.capacity = needed + 32;
  }
  wchar_t* out = t_format.text.get();
  std::size_t o = 0;
  std::size_t i = 0;
  while (format[i] != 0) {
    const wchar_t c = format[i++];
    out[o++] = c;
    if (c != L'%') continue;
    // Both signs are copied together, otherwise the second would open a conversion and "%%s" would
    // become "%%ls".
    if (format[i] == L'%') {
      out[o++] = format[i++];
      continue;
    }
    bool lengthGiven = false;
    while (format[i] != 0) {
      const wchar_t s = format[i++];
      if (s == L'l' || s == L'w') {
        lengthGiven = true;
        out[o++] = s;
      } else if (s == L'c' || s == L's') {
        // An l or w already copied stands for the width, so a second one is not added.
        if (!lengthGiven) out[o++] = L'l';
        out[o++] = s;
        break;
      } else if (ContinuesConversion(s)) {
        out[o++] = s;
      } else {
        out[o++] = s;
        break;
      }
    }
  }
  out[o] = 0;
  return out;
}

namespace scene_format_detail {

void FormatDoesNotMatchItsArguments(const char*) {}

int Format(wchar_t* out, std::size_t capacity, const wchar_t* format, ...) {
  if (out == nullptr || capacity == 0) return -1;
  const std::size_t limit = std::min(capacity, kFormatLimit);
  const wchar_t* wide = sceneWideFormat(format);
  std::va_list args;
  va_start(args, format);
  // The rewrite adds only length marks, so the conversions still take the arguments in the same
  // order. Unlike the narrow vsnprintf, this call returns a negative number when the text does not
  // fit, not the length needed.
  const int n = std::vswprintf(out, limit, wide, args);
  va_end(args);
  // A text that does not fit is cut; the terminator always stands within limit.
  if (n < 0) out[limit - 1] = 0;
  return n;
}

}  // namespace scene_format_detail

int32_t sceneParseNumber(const wchar_t* text, int32_t* value) {
  const Parsed p = Parse(text);
  if (value != nullptr) *value = p.value;
  return p.ok;
}

int32_t sceneParseNumberIfValid(const wchar_t* text, int32_t* value) {
  const Parsed p = Parse(text);
  if (p.ok != 0 && value != nullptr) *value = p.value;
  return p.ok;
}
