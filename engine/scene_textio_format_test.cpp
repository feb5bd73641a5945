// Text field formatting: number texts, the display text under a max char count
// and the highlight colour text; the text record's reserve and insert.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "scene_tables.h"
#include "scene_text_record.h"
#include "scene_textio_format.h"

namespace {

// The row with value 0 and precision 0 expects "0" and not an empty text, and the rows with
// precision -1 take the path without a precision argument.
TEST(TextFieldFormat, NumberTextsByBaseAndPrecision) {
  struct Case {
    int32_t value, base, precision;
    const wchar_t* text;
  } cases[] = {
      {42, 0, 0, L"42"},      {42, 0, 4, L"0042"},     {-7, 0, -1, L"-7"},    {255, 1, 0, L"ff"},
      {8, 2, 3, L"010"},      {12, 3, 2, L"12.00"},    {12, 4, 1, L"1.2e+01"}, {0, 0, 0, L"0"},
      {-3, 3, 0, L"-3"},      {5, 3, -1, L"5.000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sceneTextNumber(c.value, c.base, c.precision), c.text) << c.value << " " << c.base << " " << c.precision;
  }
  // A precision beyond the scratch text is bounded: the text still fits it.
  const std::wstring wide = sceneTextNumber(1, 0, 30000);
  EXPECT_LT(wide.size(), static_cast<size_t>(kSceneTextScratch));
  // The bound applies to the precision before formatting, so the text is 99 zeros and the 1, and
  // its last digit is not lost.
  EXPECT_EQ(wide.back(), L'1');
  // The longest fixed-point text has 11 characters for the sign and digits, the point and 100
  // decimals, 112 in all.
  EXPECT_LT(sceneTextNumber(INT32_MIN, 3, 127).size(), static_cast<size_t>(kSceneTextScratch));
}

// Blanks around a number are dropped before the fill, so " 42 " gets three zeros. "ab" is no
// number, so mode 2 leaves it without padding, and a count of 0 means no limit.
TEST(TextFieldFormat, MaxCharCountPadsCutsAndFillsWithZeros) {
  struct Case {
    const wchar_t* text;
    int32_t m, mode;
    const wchar_t* shown;
  } cases[] = {
      {L"abc", 5, 1, L"  abc"},   {L"abc", 5, 3, L" abc"},    {L"abc", 5, 0, L"abc"},
      {L"42", 5, 2, L"00042"},    {L"-7", 5, 2, L"-0007"},    {L" 42 ", 5, 2, L"00042"},
      {L"1234567", 5, 2, L"12345"}, {L"abcdefg", 5, 1, L"abcde"}, {L"ab", 5, 2, L"ab"},
      {L"", 3, 1, L"   "},      {L"abc", 0, 1, L"abc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sceneTextFieldCharLayout(c.text, c.m, c.mode), c.shown) << c.m << " " << c.mode;
  }
}

TEST(TextFieldFormat, HighlightColourTexts) {
  // A start value with all bytes in use shows that a successful parse replaces the whole word, the
  // top byte included.
  uint32_t colour = 0x12345678u;
  EXPECT_EQ(sceneTextParseColor(L"#ff0000", &colour), 1);
  EXPECT_EQ(colour, 0x000000FFu);
  colour = 0;
  EXPECT_EQ(sceneTextParseColor(L"255 0 0", &colour), 1);
  EXPECT_EQ(colour, 0x000000FFu);
  EXPECT_EQ(sceneTextParseColor(L"#0080ff", &colour), 1);
  EXPECT_EQ(colour, 0x00FF8000u);
  EXPECT_EQ(sceneTextParseColor(L"red", &colour), 0);
  EXPECT_EQ(sceneTextParseColor(L"1 2", &colour), 0);
  // Both refused texts must leave the colour of the last accepted one.
  EXPECT_EQ(colour, 0x00FF8000u);
}

}  // namespace

namespace {

TEST(TextRecord, ReserveCopiesADesignTextAndInsertKeepsTheCursor) {
  wchar_t design[] = L"Trip A";
  SceneCustomString r{};
  r.text = design;
  // With the cursor at -1 the inserts below land at the end of the text.
  r.cursor = -1;
  r.capacity = 0;  // the design's text, not owned
  ASSERT_EQ(sceneTextReserve(&r, 2), 1);
  EXPECT_NE(r.text, design);
  // The text's own 6 characters outweigh the 2 asked for, and 16 are added as spare room.
  EXPECT_EQ(r.capacity, 6 + 16);
  EXPECT_STREQ(r.text, L"Trip A");
  wchar_t* const owned = r.text;
  ASSERT_EQ(sceneTextReserve(&r, 10), 1);
  EXPECT_EQ(r.text, owned);  // room enough: nothing changes
  ASSERT_EQ(sceneTextInsertChar(&r, L'!'), 1);
  EXPECT_STREQ(r.text, L"Trip A!");
  r.cursor = 0;
  ASSERT_EQ(sceneTextInsertChar(&r, L'>'), 1);
  EXPECT_STREQ(r.text, L">Trip A!");
  // An insert at the cursor goes in front of it without moving it.
  EXPECT_EQ(r.cursor, 0);
  // Growing past the capacity keeps the text and the inserts.
  r.cursor = -1;
  for (int i = 0; i < 40; ++i) ASSERT_EQ(sceneTextInsertChar(&r, L'x'), 1);
  EXPECT_EQ(std::wstring(r.text), L">Trip A!" + std::wstring(40, L'x'));
  // The text now has 8 + 40 = 48 characters, and the terminator needs one more.
  EXPECT_GE(r.capacity, 49);
  ASSERT_EQ(sceneTextReserve(&r, 100), 1);
  EXPECT_EQ(r.capacity, 116);
  EXPECT_EQ(std::wstring(r.text), L">Trip A!" + std::wstring(40, L'x'));
  // The record has no destructor at work here; the test releases the owned text itself.
  std::free(r.text);
}

}  // namespace
