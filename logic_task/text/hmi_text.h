// Language text table: every text the logic side puts on a screen, in 23 languages.
//
// A text is named by its text id, the byte offset of its entry in HmiTextTable.
// Entries below offset 473 have one variant, used for every language; from 473 on an
// entry is 23 variants stored one after the other, variant k for language index k.
//
// A variant is one or more segments. Each segment begins with a header byte b:
//   bits 0-4  count c (0..30), or 31 for a reference
//   bits 5-6  (c < 31) code page: 0 -> U+00xx, 1 -> U+01xx, 2 -> U+04xx,
//             3 -> the next byte is the page's high byte and c - 1 codes follow
//   bit 5     (c = 31) 0: a 2-byte offset follows, 1: a 3-byte offset (big-endian)
//   bit 7     1: another segment of the same variant follows
// A reference ends the variant: its text is that of the entry at the offset, always
// taken in variant 0. A variant is at most 255 bytes long.
//
// Texts come out as zero-terminated strings of 32-bit characters. The table itself
// is compiled from logic_task/text/texts/ by tools/text_compiler when hmi is built.
// Every function runs in the HMI Logic Task.
#pragma once

#include <cstdint>

// Result of HmiTextGet and HmiTextDecode when the text is complete.
inline constexpr std::uint32_t HMI_TEXT_COMPLETE = 0xFFFFFFFFu;
// First offset whose entry has one variant per language.
inline constexpr std::uint32_t HMI_TEXT_FIRST_MULTI = 473;
// Number of languages (indices 0..22).
inline constexpr std::uint8_t HMI_TEXT_LANGUAGE_COUNT = 23;

// The compiled table and its size in bytes.
extern const std::uint8_t HmiTextTable[];
extern const std::uint32_t HmiTextTableSize;

// The current language index, 0..22; 0 at start.
extern std::uint8_t u8HmiTextLanguage;

// Writes the text of entry id in the current language into out: at most max - 1
// characters and the terminator. Returns HMI_TEXT_COMPLETE when the text is complete;
// the id itself, with nothing written, when out is null or max is 0; the offset of a
// second reference, which is not followed (out then holds the text up to it).
// A text that would lead outside the table ends where it leaves it.
std::uint32_t HmiTextGet(std::uint32_t id, std::uint32_t* out, std::uint8_t max);
// The same for a buffer of wide characters (32 bits on every target of hmi).
std::uint32_t HmiTextGet(std::uint32_t id, wchar_t* out, std::uint8_t max);

// Decodes one variant: the one of language at offset (for offsets of 473 and more,
// after skipping language variants). Returns HMI_TEXT_COMPLETE, or the offset a
// reference names (out then holds the text before it, terminated). Nothing is written
// and offset is returned when out is null or max is 0.
std::uint32_t HmiTextDecode(std::uint32_t offset, std::uint32_t* out, std::uint8_t max,
                            std::uint8_t language);

// Makes index the current language (true) when it is 0..22; larger values change
// nothing (false).
bool HmiTextSetLanguage(std::uint8_t index);
std::uint8_t HmiTextGetLanguage();
void HmiTextResetLanguage();

// Copies at most 19 bytes of a narrow string, each widened to 32 bits, into a static
// buffer of 20 wide characters and terminates it; each call overwrites the previous
// result. A null text gives the empty string.
std::uint32_t* HmiTextToWide(const char* text);
