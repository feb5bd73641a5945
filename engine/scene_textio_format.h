// Text formatting of the text fields: number texts by base mode and precision,
// the display text of a field limited to a number of characters (padding and
// zero fill) or of pixels, and the highlight colour read from a colour text.
#pragma once

#include <cstdint>
#include <string>

// Characters of the shared scratch text at first use; a number text never needs more.
constexpr int32_t kSceneTextScratch = 116;

// The value as a number text: base mode 1 hexadecimal, 2 octal, 3 fixed point,
// 4 exponent, any other decimal. For the integer bases a precision of 0 still
// gives one digit and a negative one the plain conversion; for fixed point and
// exponent a negative precision gives the conversion's own. The precision is
// bounded so that the text fits the scratch text; fixed point and exponent
// format the value as the number it is.
std::wstring sceneTextNumber(int32_t value, int32_t baseMode, int32_t precision);

// The display text for a max char count m > 0 with the scroll position at 0:
// mode 2 fills a number with zeros to m characters after its sign; a text of
// m or more characters is cut to m; a shorter one gets m - length spaces in
// front in mode 1, (1 - length + m) / 2 in mode 3, none otherwise.
std::wstring sceneTextFieldCharLayout(const std::wstring& text, int32_t m, int32_t justifyMode);

// The colour of a colour text, "#rrggbb" or "r g b" (none of them negative), as
// 0x00BBGGRR; 0 when the text reads as neither (colour then untouched).
int32_t sceneTextParseColor(const wchar_t* text, uint32_t* colour);

// The part of a text a max pixel count shows: characters are dropped one at a
// time, from the back (or from the front when keepEnd is set, so that the end
// of the text stays), while the rest measures at least maxPixels wide, down to
// one character. Returns the kept count; *first receives its first index. An
// empty text keeps nothing; a text that cannot be measured is kept whole.
int32_t sceneTextFieldPixelCut(uintptr_t font, const wchar_t* text, int32_t count, int32_t maxPixels, bool keepEnd,
                               int32_t* first);

// The display text of a field from its text and scroll position: with a max
// pixel count (or clip on and no max char count) the part that fits, cut from
// the back or, in justify mode 7, keeping the end; with a max char count the
// padded or zero-filled text at scroll position 0, else at most that many
// characters from the scroll position; with neither the text from the scroll
// position. The fit to the parent's box under clip is left to the caller (the
// text is then kept whole).
std::wstring sceneTextFieldDisplayText(uintptr_t font, const std::wstring& text, int32_t scroll, int32_t maxChars,
                                       bool clip, int32_t justifyMode, int32_t maxPixels);
