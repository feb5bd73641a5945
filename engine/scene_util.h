// Text utilities shared by the engine: the wide formatter and the number parse.
//
// The formatter's formats are written with the narrow conventions: "%s" takes a
// wide text and "%c" a wide character. A format is always a constant of the
// program (a literal): SceneFormat only converts from a constant, so a text
// that comes from a design, a file or the bus can never be used as one, and the
// build checks every format against the types of its arguments (the number and
// kinds of conversions, their length modifiers, a '*' width or precision taking
// an int). A text is printed with "%s".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace scene_format_detail {

enum class ArgKind { kInt, kLong, kDouble, kLongDouble, kWideText, kPointer, kOther };

template <typename T>
constexpr ArgKind KindOf() {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_integral_v<U>) {
    return sizeof(U) <= 4 ? ArgKind::kInt : sizeof(U) == 8 ? ArgKind::kLong : ArgKind::kOther;
  } else if constexpr (std::is_same_v<U, float> || std::is_same_v<U, double>) {
    return ArgKind::kDouble;
  } else if constexpr (std::is_same_v<U, long double>) {
    return ArgKind::kLongDouble;
  } else if constexpr (std::is_pointer_v<U>) {
    return std::is_same_v<std::remove_cv_t<std::remove_pointer_t<U>>, wchar_t> ? ArgKind::kWideText
                                                                                 : ArgKind::kPointer;
  } else {
    return ArgKind::kOther;
  }
}

// nullptr when the format's conversions take exactly the given argument kinds,
// else why not. Accepted: "%%"; flags # + - 0; a width and a precision of
// digits or '*'; the length modifiers hh h l ll j z t L; the conversions
// d i u o x X (integers; 32 bits, or 64 with l ll j z t), c (a wide character,
// no modifier or l), s (a wide text, no modifier or l), f F e E g G a A
// (double, long double with L) and p (a pointer).
constexpr const char* Check(const wchar_t* format, const ArgKind* kinds, std::size_t count) {
  if (format == nullptr) return "no format";
  std::size_t next = 0;
  auto take = [&](ArgKind kind) -> const char* {
    if (next == count) return "more conversions than arguments";
    if (kinds[next] == kind || (kind == ArgKind::kPointer && kinds[next] == ArgKind::kWideText)) {
      ++next;
      return nullptr;
    }
    return "an argument of the wrong type";
  };
  auto digit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
  for (std::size_t i = 0; format[i] != 0; ++i) {
    if (format[i] != L'%') continue;
    ++i;
    if (format[i] == L'%') continue;
    while (format[i] == L'#' || format[i] == L'+' || format[i] == L'-' || format[i] == L'0') ++i;
    if (format[i] == L'*') {
      if (const char* why = take(ArgKind::kInt)) return why;
      ++i;
    } else {
      while (digit(format[i])) ++i;
    }
    if (format[i] == L'.') {
      ++i;
      if (format[i] == L'*') {
        if (const char* why = take(ArgKind::kInt)) return why;
        ++i;
      } else {
        while (digit(format[i])) ++i;
      }
    }
    // 0 none, 1 hh or h, 2 l, 3 ll j z t, 4 L
    int length = 0;
    if (format[i] == L'h') {
      length = 1;
      if (format[++i] == L'h') ++i;
    } else if (format[i] == L'l') {
      length = 2;
      if (format[++i] == L'l') {
        length = 3;
        ++i;
      }
    } else if (format[i] == L'j' || format[i] == L'z' || format[i] == L't') {
      length = 3;
      ++i;
    } else if (format[i] == L'L') {
      length = 4;
      ++i;
    }
    const wchar_t c = format[i];
    const char* why = "an unknown conversion";
    switch (c) {
      case L'd': case L'i': case L'u': case L'o': case L'x': case L'X':
        if (length == 4) return "an integer conversion with L";
        why = take(length >= 2 ? ArgKind::kLong : ArgKind::kInt);
        break;
      case L'c':
        if (length != 0 && length != 2) return "a character conversion with a length other than l";
        why = take(ArgKind::kInt);
        break;
      case L's':
        if (length != 0 && length != 2) return "a text conversion with a length other than l";
        why = take(ArgKind::kWideText);
        break;
      case L'f': case L'F': case L'e': case L'E': case L'g': case L'G': case L'a': case L'A':
        if (length == 1 || length == 3) return "a floating conversion with an integer length";
        why = take(length == 4 ? ArgKind::kLongDouble : ArgKind::kDouble);
        break;
      case L'p':
        if (length != 0) return "a pointer conversion with a length";
        why = take(ArgKind::kPointer);
        break;
      default:
        break;
    }
    if (why != nullptr) return why;
  }
  return next == count ? nullptr : "more arguments than conversions";
}

template <typename... Args>
constexpr const char* CheckFor(const wchar_t* format) {
  constexpr std::array<ArgKind, sizeof...(Args)> kinds = {KindOf<Args>()...};
  return Check(format, kinds.data(), kinds.size());
}

// Not constexpr: reached while the build checks a format, it stops the build.
void FormatDoesNotMatchItsArguments(const char* why);

// The formatting itself, once the format is checked.
int Format(wchar_t* out, std::size_t capacity, const wchar_t* format, ...);

}  // namespace scene_format_detail

// A format for the arguments Args: a constant text of the program whose
// conversions take exactly those arguments.
template <typename... Args>
class SceneFormat {
 public:
  consteval SceneFormat(const wchar_t* text) : text_(text) {  // NOLINT: converts from a literal by design
    if (const char* why = scene_format_detail::CheckFor<Args...>(text)) {
      scene_format_detail::FormatDoesNotMatchItsArguments(why);
    }
  }
  constexpr const wchar_t* text() const { return text_; }

 private:
  const wchar_t* text_;
};

// Formats args into out, which holds capacity characters: at most capacity - 1
// characters (and at most 32766) and the terminator, never more. Returns the
// number of characters written, or -1 when the text did not fit (out then holds
// what fitted) or out is null or capacity is 0 (out is then not written).
template <typename... Args>
int sceneWsprintf(wchar_t* out, std::size_t capacity, SceneFormat<std::type_identity_t<Args>...> format,
                  Args... args) {
  return scene_format_detail::Format(out, capacity, format.text(), args...);
}

// The format as the wide C formatter reads it: "%s" and "%c" (with no l or w
// given) become "%ls" and "%lc"; a format without '%' is returned as it is. The
// result lives in a buffer of the calling thread, reused by the next call (and
// by sceneWsprintf); when that buffer cannot grow, the format comes back as it is.
const wchar_t* sceneWideFormat(const wchar_t* format);

// 1 when the whole text is one integer (leading and trailing white space, an
// optional sign, 0x for hexadecimal, a leading 0 for octal), its value clamped to
// the i32 range in value; else 0, with value the number the text begins with (0
// when it begins with none).
int32_t sceneParseNumber(const wchar_t* text, int32_t* value);
// As sceneParseNumber, but value is written only when the text is a number.
int32_t sceneParseNumberIfValid(const wchar_t* text, int32_t* value);
