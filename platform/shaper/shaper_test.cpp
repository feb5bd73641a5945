/*
 * Runs the shaper kit over a loaded font and checks the records it leaves: glyphs, logical
 * indices, flags and error codes. The fixture hands one Fonts object as user data to the
 * callbacks, which answer from the font kit or, for tables, from a cache in front of it. Its
 * shape() fills the records and takes them through levels, boundaries, mirroring, shaping and
 * reordering, each step building on the one before. Expected glyphs come from plain character
 * mapping or from HarfBuzz run directly on a font file.
 */
#include "shaper/shaper.h"

#include <gtest/gtest.h>
#include <hb.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "fontkit/fontkit.h"
#include "reference_shaping.h"

namespace {

// The font kit on the project's linked font and the eight callbacks over it,
// as the font layer provides them.
struct Fonts {
  FsState* fs = nullptr;
  TsShaper* shaper = nullptr;
  TsShaperTableCache* cache = nullptr;
  TsShaperFont* font = nullptr;
  TsShaperText* text = nullptr;
  // Moved by table_load and table_free; TearDown expects the two counts to match.
  int tables_loaded = 0;
  int tables_released = 0;
};

// Divides the vector by the units per em, then applies the 2x2 scale matrix. At the fixture's
// scale of 27 pixels per em, half an em comes out as 13.5 pixels, 884736 in 16.16. When the font
// cannot answer, the result stays the zero vector.
int32_t design_to_pixels(void* user, int32_t x, int32_t y, int32_t* ox, int32_t* oy) {
  *ox = *oy = 0;
  auto* f = static_cast<Fonts*>(user);
  FsFontMetrics m;
  if (!f || FS_get_font_metrics(f->fs, &m)) return 0;
  FS_FIXED xx, xy, yx, yy;
  if (FS_get_scale(f->fs, &xx, &xy, &yx, &yy)) return 0;
  FS_FIXED fx = FS_fixed_div(x, m.units_per_em), fy = FS_fixed_div(y, m.units_per_em);
  *ox = FS_fixed_mul(xx, fx) + FS_fixed_mul(xy, fy);
  *oy = FS_fixed_mul(yx, fx) + FS_fixed_mul(yy, fy);
  return 0;
}
// The font kit reports success as 0 while the shaper expects 1 for a known advance, so the result
// is turned round.
int32_t glyph_advance(void* user, uint32_t glyph, int32_t v, int32_t* dx, int32_t* dy) {
  auto* f = static_cast<Fonts*>(user);
  return f && FS_get_glyph_advance(f->fs, glyph & 0xFFFF, 1, v, dx, dy) == 0 ? 1 : 0;
}
int32_t x_scale(void* user) {
  FS_FIXED m[4];
  return user && FS_get_scale(static_cast<Fonts*>(user)->fs, &m[0], &m[1], &m[2], &m[3]) == 0 ? m[0] : 0;
}
int32_t y_scale(void* user) {
  FS_FIXED m[4];
  return user && FS_get_scale(static_cast<Fonts*>(user)->fs, &m[0], &m[1], &m[2], &m[3]) == 0 ? m[3] : 0;
}
// A character the font lacks still counts as answered: the result is 0 with glyph 0. Negative
// codes are turned away before the cast would make them huge unsigned values.
int32_t char_to_glyph(void* user, int32_t code, uint32_t* glyph) {
  *glyph = 0;
  if (!user) return 2;
  if (code < 0) return 413;
  *glyph = FS_char_to_glyph(static_cast<Fonts*>(user)->fs, uint32_t(code));
  return 0;
}
uint32_t same_tag(uint32_t t) { return t; }
void* same_table(void* t) { return t; }
// Cached tables are reported valid at each check, which the load-once test depends on.
int32_t still_valid(void*, void*) { return 1; }
void* table_load(void* user, uint32_t tag, uint32_t* length) {
  auto* f = static_cast<Fonts*>(user);
  if (!f) return nullptr;
  void* t = FS_get_font_table(f->fs, tag, FS_TABLE_OF_FONT, length);
  // A table the font lacks is not counted, since no release will follow for it.
  if (t) ++f->tables_loaded;
  return t;
}
int32_t table_free(void* user, void* table) {
  auto* f = static_cast<Fonts*>(user);
  if (!f) return 2;
  if (!table) return 0;
  ++f->tables_released;
  return FS_free_font_table(f->fs, table) ? 408 : 0;
}
// The access block carries the Fonts pointer, through which table_free later reaches the font kit.
const void* get_table(void* user, uint32_t tag, uint32_t* length) {
  TsShaperTableAccess a{user, same_tag, same_table, still_valid, table_load, table_free};
  return TsShaper_tableCacheGet(static_cast<Fonts*>(user)->cache, &a, tag, length);
}
int32_t release(void*) { return 0; }

// Filled by position, so the order must follow the struct; the null slot is glyphPoint, the
// callback that may be absent.
const TsShaperFontFuncs kFuncs = {design_to_pixels, glyph_advance, x_scale,   y_scale,
                                  char_to_glyph,    nullptr,       get_table, release};

class Shaper : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HMI_ROOT", HMI_TEST_ROOT, 1);
    f.fs = static_cast<FsState*>(malloc(FS_STATE_BYTES));
    ASSERT_EQ(FS_init(f.fs, 0x80000), 0);
    char name[50];
    ASSERT_EQ(FS_load_font(f.fs, "/fonts/LinkedFont.ltt", nullptr, 0, sizeof name, name), 0);
    ASSERT_EQ(FS_set_font(f.fs, name), 0);
    ASSERT_EQ(FS_set_cmap(f.fs, 3, 10), 0);
    ASSERT_EQ(FS_set_flags(f.fs, FLAGS_GLYPH_INDEX), 0);
    // 27 pixels per em on both diagonal entries and no slant or rotation; x_scale and y_scale then
    // both return 1769472.
    ASSERT_EQ(FS_set_scale(f.fs, 27 << 16, 0, 0, 27 << 16), 0);
    f.cache = TsShaper_tableCacheNew(nullptr);
    f.shaper = TsShaper_new(nullptr);
    ASSERT_TRUE(f.cache && f.shaper);
    ASSERT_EQ(TsShaper_init(f.shaper), 0);
    f.font = TsShaperFont_new(nullptr, &kFuncs, &f);
    f.text = TsShaperText_new(nullptr);
    ASSERT_TRUE(f.font && f.text);
    // The tests count on this size: index 29 is the last one inside the object.
    ASSERT_EQ(TsShaperText_setCapacity(f.text, 30), 0);
  }
  void TearDown() override {
    TsShaperFont_delete(f.font);
    TsShaper_delete(f.shaper);
    // Deleting the cache releases its tables through table_free, so it has to come before the
    // counts are compared and before FS_exit ends the font kit state.
    TsShaper_tableCacheDelete(f.cache);
    TsShaperText_delete(f.text);
    EXPECT_EQ(f.tables_loaded, f.tables_released);
    FS_exit(f.fs);
    free(f.fs);
    unsetenv("HMI_ROOT");
  }

  // The shaping sequence of the font layer; returns the record count or -1.
  int shape(const std::u32string& s, uint8_t direction) {
    const int n = int(s.size());
    if (uint32_t(n) > f.text->capacity && TsShaperText_setCapacity(f.text, n)) return -1;
    for (int i = 0; i < n; ++i) {
      // Clears what an earlier run left; a stale mirrored flag would keep the mirroring step from
      // touching the new character.
      f.text->chars[i] = TsShaperChar{};
      f.text->chars[i].code = s[i];
      f.text->chars[i].index = uint32_t(i);
    }
    // An empty string gives -1, which the steps take as an empty range.
    const int last = n - 1;
    int32_t d = 0;
    uint8_t level = 0, rtl = 0;
    if (TsShaper_bidiSetLevels(f.shaper, f.text, 0, last, &level, &rtl, direction)) return -1;
    if (TsShaper_markBoundaries(f.shaper, f.text, nullptr, 0, last, &d)) return -1;
    if (rtl == 1 && TsShaper_bidiMirrorChars(f.shaper, f.text, 0, last)) return -1;
    if (TsShaper_shape(f.shaper, f.font, f.text, 0, last, &f, &d)) return -1;
    // Passes the end from before shaping, although the count may have changed; the kit maps it to
    // the new end. For the two characters of lam-alef, last stays 1 while one record is left.
    if (rtl == 1 && TsShaper_bidiReorder(f.shaper, f.text, 0, last, level)) return -1;
    return n + d;
  }
  std::vector<uint32_t> glyphs(int count) {
    std::vector<uint32_t> v;
    for (int i = 0; i < count; ++i) v.push_back(f.text->chars[i].glyph);
    return v;
  }
  // Maps characters one by one without context, in the order given, so a test must supply the
  // string in display order.
  std::vector<uint32_t> nominal(const std::u32string& s) {
    std::vector<uint32_t> v;
    for (char32_t c : s) v.push_back(FS_char_to_glyph(f.fs, c));
    return v;
  }
  Fonts f;
};

TEST(ShaperFlags, CharacterProperties) {
  struct Case {
    uint32_t code;
    uint32_t flags;
  } cases[] = {
      {'A', 0},
      {'1', 0},
      {0x416, 0},  // Cyrillic
      {0x3A9, 0},  // Greek
      {'(', TS_CHAR_NEEDS_SHAPING | TS_CHAR_MIRRORED},
      {0x5D0, TS_CHAR_NEEDS_SHAPING | TS_CHAR_RTL | TS_CHAR_RUN_SHAPER},
      {0x628, TS_CHAR_NEEDS_SHAPING | TS_CHAR_RTL | TS_CHAR_RUN_SHAPER},
      {0x663, TS_CHAR_NEEDS_SHAPING | TS_CHAR_RUN_SHAPER},  // Arabic-Indic digit
      {0x301, TS_CHAR_NEEDS_SHAPING | TS_CHAR_MARK | TS_CHAR_RUN_SHAPER},
      {0x200F, TS_CHAR_NEEDS_SHAPING | TS_CHAR_RTL | TS_CHAR_CONTROL | TS_CHAR_RUN_SHAPER},  // RLM
      {0x202B, TS_CHAR_NEEDS_SHAPING | TS_CHAR_CONTROL | TS_CHAR_RUN_SHAPER},                // RLE
      {0x915, TS_CHAR_NEEDS_SHAPING | TS_CHAR_RUN_SHAPER},                                   // Devanagari
  };
  // Compares whole values, so an unexpected extra bit fails as well as a missing one.
  for (const Case& c : cases) EXPECT_EQ(TsShaper_charFlags(c.code), c.flags) << std::hex << c.code;
}

TEST_F(Shaper, HebrewComesBackInDisplayOrder) {
  const std::u32string word = U"שלום";
  ASSERT_EQ(shape(word, 0), 4);
  EXPECT_EQ(glyphs(4), nominal(U"םולש"));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(f.text->chars[i].index, uint32_t(3 - i));

  // Embedded in a left-to-right line: the Hebrew run and the number after it
  // form one right-to-left run, inside which the number reads left to right.
  const std::u32string mixed = U"abc שלום 12";
  const int n = shape(mixed, 0);
  ASSERT_EQ(n, int(mixed.size()));
  // In logical order the letters are 4 to 7, the space 8 and the digits 9 and 10. On screen, after
  // the first four records, the indices run 9, 10, 8, 7, 6, 5, 4.
  EXPECT_EQ(glyphs(n), nominal(U"abc 12 םולש"));
}

// The contextual forms must be those HarfBuzz picks when it shapes the same
// text straight from the font file.
TEST_F(Shaper, ArabicGetsTheContextualGlyphsOfDirectHarfBuzz) {
  for (const std::u32string s : {U"السلام عليكم", U"مرحبا", U"بيت", U"لا"}) {
    // Both paragraph directions must give the same glyphs, because the whole text is one
    // right-to-left run.
    for (uint8_t direction : {0, 2}) {
      const int n = shape(s, direction);
      std::vector<uint32_t> expected =
          reference_shaping::harfbuzz_rtl_arabic(HMI_TEST_ROOT "/fonts/DejaVuSansCondensed.ttf", s);
      // Comparing indices requires the loaded font to number its glyphs as the reference file
      // does.
      ASSERT_EQ(n, int(expected.size()));
      EXPECT_EQ(glyphs(n), expected);
      // Joining really happened: the glyphs are not the nominal ones.
      std::vector<uint32_t> plain = nominal(s);
      // Puts the plain glyphs into display order, so that a difference comes from the forms and
      // not from the order.
      std::reverse(plain.begin(), plain.end());
      EXPECT_NE(glyphs(n), plain);
    }
  }
  // The lam-alef ligature takes one record for two characters.
  EXPECT_EQ(shape(U"لا", 0), 1);
}

TEST_F(Shaper, BracketsAreMirroredExactlyOnce) {
  const std::u32string s = U"(א)";
  ASSERT_EQ(shape(s, 2), 3);
  // Reversing the records alone would turn the brackets outward; mirroring each one turns them
  // back, so the glyphs match the input string.
  EXPECT_EQ(glyphs(3), nominal(U"(א)"));  // read left to right on screen
  int mirrored = 0;
  for (int i = 0; i < 3; ++i) mirrored += (f.text->chars[i].flags & TS_FLAG_MIRRORED) ? 1 : 0;
  EXPECT_EQ(mirrored, 2);
  // A second mirroring pass leaves the records as they are.
  for (int i = 0; i < 3; ++i) {
    // Shaping turned the records into glyph records, so the characters are put back before the
    // steps are called by hand.
    f.text->chars[i] = TsShaperChar{};
    f.text->chars[i].code = s[i];
  }
  uint8_t level, rtl;
  ASSERT_EQ(TsShaper_bidiSetLevels(f.shaper, f.text, 0, 2, &level, &rtl, 2), 0);
  ASSERT_EQ(TsShaper_bidiMirrorChars(f.shaper, f.text, 0, 2), 0);
  ASSERT_EQ(TsShaper_bidiMirrorChars(f.shaper, f.text, 0, 2), 0);
  EXPECT_EQ(f.text->chars[0].code, U')');
  EXPECT_EQ(f.text->chars[0].original, U'(');
  EXPECT_EQ(f.text->chars[2].code, U'(');

  // In a left-to-right paragraph the brackets take the paragraph's direction.
  ASSERT_EQ(shape(s, 0), 3);
  EXPECT_EQ(glyphs(3), nominal(U"(א)"));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(f.text->chars[i].flags & TS_FLAG_MIRRORED);
}

TEST_F(Shaper, LongTextsGrowTheTextObject) {
  // 60 characters in an object made for 30.
  std::u32string s;
  while (s.size() < 60) s += U"שלום עולם مرحبا ";
  // The phrase has 16 characters, so four copies make 64 and the last four are cut off.
  s.resize(60);
  const int n = shape(s, 2);
  ASSERT_GT(n, 50);
  EXPECT_GE(f.text->capacity, 60u);
  for (int i = 0; i < n; ++i) {
    EXPECT_NE(f.text->chars[i].glyph, 0u) << i;
    EXPECT_LT(f.text->chars[i].index, 60u);
  }
  // Shaping itself may need more records than characters: a mark with no
  // base gets a dotted circle. Thirty of them in a full object of 30.
  TsShaperText_delete(f.text);
  // The old object has already grown. In a new one the 30 marks fit exactly, so shape() does not
  // enlarge it and the growth must happen inside TsShaper_shape.
  f.text = TsShaperText_new(nullptr);
  ASSERT_EQ(TsShaperText_setCapacity(f.text, 30), 0);
  std::u32string marks(30, U'\u064E');  // Arabic fatha
  const int m = shape(marks, 2);
  EXPECT_GT(m, 30);
  EXPECT_GE(f.text->capacity, uint32_t(m));
}

TEST_F(Shaper, RangesAndStateAreChecked) {
  int32_t d = 0;
  uint8_t level, rtl;
  EXPECT_EQ(TsShaper_bidiSetLevels(f.shaper, f.text, 0, 30, &level, &rtl, 0), TS_ERR_ARGUMENT);
  EXPECT_EQ(TsShaper_shape(f.shaper, f.font, f.text, -1, 3, &f, &d), TS_ERR_ARGUMENT);
  EXPECT_EQ(TsShaper_bidiReorder(f.shaper, f.text, 0, -1, 0), 0);  // empty
  EXPECT_EQ(TsShaper_shape(f.shaper, f.font, nullptr, 0, 0, &f, &d), TS_ERR_ARGUMENT);
  TsShaper* raw = TsShaper_new(nullptr);
  // The range and objects are valid here, leaving the missing TsShaper_init as the reason for the
  // error.
  EXPECT_EQ(TsShaper_shape(raw, f.font, f.text, 0, 0, &f, &d), TS_ERR_NOT_READY);
  TsShaper_delete(raw);
}

TEST_F(Shaper, BoundariesAndTheTableCache) {
  const std::u32string s = U"ab cde\u0301";
  // e + combining acute becomes the one glyph of U+00E9.
  ASSERT_EQ(shape(s, 0), int(s.size()) - 1);
  EXPECT_EQ(f.text->chars[5].glyph, FS_char_to_glyph(f.fs, 0xE9));
  // The composed glyph keeps the index of the base letter e, not that of the accent at 6.
  EXPECT_EQ(f.text->chars[5].index, 5u);
  auto flags = [&](int i) { return f.text->chars[i].flags & (TS_FLAG_CLUSTER | TS_FLAG_WORD | TS_FLAG_LINE); };
  EXPECT_EQ(flags(0), TS_FLAG_CLUSTER | TS_FLAG_WORD);
  EXPECT_EQ(flags(1), TS_FLAG_CLUSTER);
  // Record 3 is the c after the space, where a line may break; record 0 starts a word too but has
  // no break before it.
  EXPECT_EQ(flags(3), TS_FLAG_CLUSTER | TS_FLAG_WORD | TS_FLAG_LINE);

  // Every table is loaded once however often the text is shaped.
  const int loaded = f.tables_loaded;
  EXPECT_GT(loaded, 0);
  shape(U"مرحبا", 0);
  shape(U"مرحبا", 2);
  // Arabic in either direction must add no load to those the Latin text caused.
  EXPECT_EQ(f.tables_loaded, loaded);
  uint32_t len = 0;
  EXPECT_NE(get_table(&f, HB_TAG('G', 'S', 'U', 'B'), &len), nullptr);
  EXPECT_GT(len, 0u);
  EXPECT_EQ(f.tables_loaded, loaded);
}

}  // namespace
