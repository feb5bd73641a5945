// Texts of the language text table used as number formats, and the small wide
// formatter that fills them.
//
// A text used as a format is never handed to the C library's printf family: its
// conversions are read by HmiFormatWide, which knows only the number conversions
// (d i u o x X c with flags, width, precision and length modifiers) and "%%", and
// which takes its arguments from a counted list, so a text's own characters can
// neither read an argument that was not passed nor write anywhere but the output.
//
// Text ids that the code keeps in tables are written HmiTextId(<number>): the
// build reads them (and the literal ids of HmiTextGet and HmiTextFormat calls) to
// check that every id exists in the table and that every format text carries the
// conversions its caller passes, in every language.
//
// Every function runs in the HMI Logic Task.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

// A text id kept in a table of the code; the value unchanged.
constexpr std::uint32_t HmiTextId(std::uint32_t id) { return id; }

// One argument of a number conversion (any integer type; its value is kept
// exactly, and each conversion cuts it to the width its length modifier names:
// hh 8 bits, h 16, none 32, l ll j z t 64).
class HmiFormatArg {
 public:
  template <typename T, typename = std::enable_if_t<std::is_integral_v<T>>>
  constexpr HmiFormatArg(T value) : value_(static_cast<std::int64_t>(value)) {}  // NOLINT: implicit by design
  constexpr std::int64_t value() const { return value_; }

 private:
  std::int64_t value_;
};

// Fills format with args into out: at most max - 1 characters and the terminator.
// The format may hold only "%%" and number conversions, exactly one argument per
// conversion; a width or precision from the arguments ("*") or above 255 is
// refused. Returns the number of characters written (an output cut at max - 1
// counts what was written), or -1 when the format is refused or out is null or max
// is 0; a refused format leaves out as the empty text (when max is not 0).
int HmiFormatWide(wchar_t* out, std::size_t max, const wchar_t* format,
                  std::initializer_list<HmiFormatArg> args);

// The text of id in the current language, used as a format and filled with args,
// into out (at most max - 1 characters and the terminator).
//
// conversions lists, separated by blanks, the conversions the caller passes, one
// per argument ("%u", "%lu %lu"); it must be a string literal, so that the build
// can check it against the table. The text is filled when it carries the same
// conversions (the same types and length modifiers, in the same order; flags,
// width and precision may differ between languages); a text with no conversion at
// all is shown as it stands ("%%" still gives "%"), as in languages that put the
// number on another line. Returns true in those two cases. Any other text, or
// conversions that do not match args, gives the empty text and false.
bool HmiTextFormat(std::uint32_t id, wchar_t* out, std::uint8_t max, const char* conversions,
                   std::initializer_list<HmiFormatArg> args);
