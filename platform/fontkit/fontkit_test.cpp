/*
 * Runs the FS_ calls on real fonts and checks the glyph maps, metrics, tables and error codes they
 * give back. A kit is used in a set order: FS_init gives the state its heap, FS_load_font returns
 * a font name, FS_set_font selects the font by that name, and a scale has to be set before glyph
 * maps can be made. One fixture works on the project's linked font, the other writes small linked
 * fonts to a temporary directory so that ranges, offsets and sizes are known exactly. The
 * remaining tests handle their own state for exit and load failures, or check the fixed-point
 * arithmetic alone.
 */
#include "fontkit/fontkit.h"

#include <ft2build.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ltt/ltt.h"
#include FT_FREETYPE_H

namespace {

// Heap size given to FS_init, enough for the linked fonts used here; LoadFailures passes 600
// instead to run out.
constexpr uint32_t kHeap = 0x80000;

// Packs four characters with the first in the top byte, so "GSUB" becomes 0x47535542. The uint8_t
// casts keep characters above 0x7F from sign-extending into the other bytes.
uint32_t tag(const char* t) {
  return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8) |
         uint8_t(t[3]);
}

// A file that cannot be opened gives an empty vector and no error, so the caller has to check. The
// stream buffer iterators copy raw bytes without skipping white space.
std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A kit started the way the font layer starts it, on the project's linked font.
class FontKit : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be set before the load: "/fonts/LinkedFont.ltt" is looked up below this directory.
    setenv("HMI_ROOT", HMI_TEST_ROOT, 1);
    state = static_cast<FsState*>(malloc(FS_STATE_BYTES));
    ASSERT_EQ(FS_init(state, kHeap), 0);
    char name[50];
    ASSERT_EQ(FS_load_font(state, "/fonts/LinkedFont.ltt", nullptr, 0, sizeof name, name), 0);
    font_name = name;
    ASSERT_EQ(FS_set_font(state, name), 0);
    // Platform 3, encoding 10 is the full Unicode map in the TrueType numbering, which also
    // reaches characters above U+FFFF.
    ASSERT_EQ(FS_set_cmap(state, 3, 10), 0);
    // From here on FS_get_glyphmap takes glyph indices; with the flag cleared it takes character
    // codes.
    ASSERT_EQ(FS_set_flags(state, FLAGS_GLYPH_INDEX), 0);
  }
  void TearDown() override {
    // The kit lives in this block, so it is shut down before the block is freed.
    FS_exit(state);
    free(state);
    unsetenv("HMI_ROOT");
  }
  // Sizes are 16.16 fixed point, so 23 pixels is passed as 0x170000. The auto-hint flag adds to
  // the flags already set, and glyph indices stay in force. A failed ASSERT here leaves only this
  // helper, not the test that called it.
  void scale(int px) {
    ASSERT_EQ(FS_set_scale(state, px << 16, 0, 0, px << 16), 0);
    ASSERT_EQ(FS_set_flags(state, FLAGS_FORCE_AUTOHINT), 0);
  }
  FsState* state = nullptr;
  std::string font_name;
};

TEST_F(FontKit, GlyphMapsOfEveryScriptAreSaneAtTheDesignSizes) {
  EXPECT_EQ(font_name, "HMI Linked Sans");
  struct Char {
    uint32_t code;
    // True when the glyph's lowest row lies below the baseline.
    bool descends;
  } chars[] = {{'A', false},
               {'g', true},
               {0x3A9, false} /* Omega */,
               {0x416, false} /* Zhe */,
               {0x5E9, false} /* shin */,
               {0x628, true} /* beh */,
               {0xF8FF, true} /* drawn as U+FFFD */};
  for (int px : {23, 27, 33}) {
    scale(px);
    for (const Char& ch : chars) {
      uint32_t g = FS_char_to_glyph(state, ch.code);
      ASSERT_NE(g, 0u) << std::hex << ch.code;
      FsGlyphMap* m = FS_get_glyphmap(state, g, FS_MAP_GRAY8);
      ASSERT_NE(m, nullptr) << std::hex << ch.code << " error " << FS_error(state);
      SCOPED_TRACE(testing::Message() << "px " << px << " char " << std::hex << ch.code);
      EXPECT_GT(m->width, 0);
      EXPECT_GT(m->height, 0);
      // Integer limit of 1.3 times the size: 29, 35 and 42 rows at 23, 27 and 33 pixels.
      EXPECT_LE(m->height, px * 13 / 10);
      // Rows carry no padding, which lets the loop below run through bits as width * height bytes.
      EXPECT_EQ(m->bytes_per_row, m->width);
      EXPECT_GT(m->advance, 0);
      EXPECT_LE(m->advance, px);
      // Ink may stick out of the advance box by 2 pixels on the left and 3 on the right.
      EXPECT_GE(m->left, -2);
      EXPECT_LE(m->left + m->width, m->advance + 3);
      EXPECT_GT(m->top, 0);
      EXPECT_LE(m->top, px);
      // top counts up from the baseline, so a map with top 13 and height 18 ends 5 rows below it
      // and descends.
      EXPECT_EQ(m->top - m->height < 0, ch.descends);
      EXPECT_EQ(m->glyph, g);
      // The size covers 36 bytes ahead of the pixels plus one byte per pixel: 206 for a map 10
      // wide and 17 high.
      EXPECT_EQ(m->size, 36u + uint32_t(m->width) * uint32_t(m->height));
      // Some pixel has to come close to full coverage; a blank or very faint map would pass the
      // size checks above.
      int peak = 0;
      for (int i = 0; i < m->width * m->height; ++i) peak = std::max(peak, int(m->bits[i]));
      EXPECT_GT(peak, 200);
      // The advance query agrees with the map.
      FS_FIXED dx = -1, dy = -1;
      ASSERT_EQ(FS_get_glyph_advance(state, g, 1, 0, &dx, &dy), 0);
      // The map's advance is in whole pixels and the query's in 16.16, so 14 pixels compares as
      // 917504.
      EXPECT_EQ(dx, m->advance << 16);
      EXPECT_EQ(dy, 0);
      EXPECT_EQ(FS_free_glyphmap(state, m), 0);
    }
  }
  // Larger sizes make larger glyphs.
  scale(17);
  // This map is kept across the change of scale below; a finished map holds its own pixels and is
  // not redrawn.
  FsGlyphMap* small = FS_get_glyphmap(state, FS_char_to_glyph(state, 'H'), FS_MAP_GRAY8);
  scale(34);
  FsGlyphMap* big = FS_get_glyphmap(state, FS_char_to_glyph(state, 'H'), FS_MAP_GRAY8);
  ASSERT_TRUE(small && big);
  // Twice the scale should double the height; 2 rows of slack absorb rounding and hinting.
  EXPECT_NEAR(big->height, 2 * small->height, 2);
  FS_free_glyphmap(state, small);
  FS_free_glyphmap(state, big);
}

TEST_F(FontKit, FallbackCharacterAndMissingCharacters) {
  scale(25);
  // U+F8FF is drawn as the replacement character.
  EXPECT_EQ(FS_char_to_glyph(state, 0xF8FF), FS_char_to_glyph(state, 0xFFFD));
  EXPECT_EQ(FS_char_to_glyph(state, 0xE000), 0u);   // private use: nobody has it
  EXPECT_EQ(FS_char_to_glyph(state, 0x30000), 0u);  // plane 3: no component serves it
  // With the glyph-index flag cleared, maps are asked for by character.
  ASSERT_EQ(FS_set_flags(state, ~FLAGS_GLYPH_INDEX), 0);
  FsGlyphMap* q = FS_get_glyphmap(state, 0xF8FF, FS_MAP_GRAY8);
  ASSERT_NE(q, nullptr);
  // The fallback applies on this route too, and the map reports the index it was resolved to.
  EXPECT_EQ(q->glyph, FS_char_to_glyph(state, 0xFFFD));
  FS_free_glyphmap(state, q);
  // A character without a glyph gives null and an error, not a blank or substitute map.
  EXPECT_EQ(FS_get_glyphmap(state, 0xE000, FS_MAP_GRAY8), nullptr);
  EXPECT_EQ(FS_error(state), FS_ERR_GLYPH);
  ASSERT_EQ(FS_set_flags(state, FLAGS_GLYPH_INDEX), 0);
  EXPECT_EQ(FS_error(state), 0);                                    // every call sets the last error
  FsGlyphMap* byIndex = FS_get_glyphmap(state, 'A', FS_MAP_GRAY8);  // glyph 'A' is not the letter A
  ASSERT_NE(byIndex, nullptr);
  EXPECT_NE(byIndex->glyph, FS_char_to_glyph(state, 'A'));
  FS_free_glyphmap(state, byIndex);
}

TEST_F(FontKit, FlagsScaleAndCharacterMaps) {
  // 0x2 is refused both as a flag to set and, complemented, as a flag to clear.
  EXPECT_EQ(FS_set_flags(state, 0x2), FS_ERR_FLAG);
  EXPECT_EQ(FS_set_flags(state, ~0x2u), FS_ERR_FLAG);
  EXPECT_EQ(FS_set_cmap(state, 3, 1), 0);
  EXPECT_EQ(FS_set_cmap(state, 1, 0), 0);
  EXPECT_EQ(FS_set_cmap(state, 7, 7), FS_ERR_CMAP);
  EXPECT_EQ(FS_error(state), FS_ERR_CMAP);
  EXPECT_EQ(FS_set_cmap(state, 3, 10), 0);
  FS_FIXED m[4];
  // SetUp leaves the scale unset, so the query and the glyph map below both fail with
  // FS_ERR_SCALE.
  EXPECT_EQ(FS_get_scale(state, &m[0], &m[1], &m[2], &m[3]), FS_ERR_SCALE);  // no scale yet
  EXPECT_EQ(FS_get_glyphmap(state, 36, FS_MAP_GRAY8), nullptr);
  EXPECT_EQ(FS_error(state), FS_ERR_SCALE);
  // A scale of zero is refused, and so is the 16.16 maximum, just under 32768 pixels.
  EXPECT_EQ(FS_set_scale(state, 0, 0, 0, 0), FS_ERR_SCALE);
  EXPECT_EQ(FS_set_scale(state, 0x7FFFFFFF, 0, 0, 0x7FFFFFFF), FS_ERR_SCALE);
  // The two sizes differ so that a mix-up of the horizontal and vertical values would show in m[0]
  // and m[3].
  ASSERT_EQ(FS_set_scale(state, 27 << 16, 0, 0, 26 << 16), 0);
  ASSERT_EQ(FS_get_scale(state, &m[0], &m[1], &m[2], &m[3]), 0);
  EXPECT_EQ(m[0], 27 << 16);
  EXPECT_EQ(m[3], 26 << 16);
  // A valid scale is in place by now, so the error can only come from the map kind.
  EXPECT_EQ(FS_get_glyphmap(state, 36, 1), nullptr);
  EXPECT_EQ(FS_error(state), FS_ERR_MAP_KIND);

  // Forced auto-hinting changes how some glyphs are hinted.
  const char* text = "Hamburgefonstiv0123456789";
  std::vector<std::vector<uint8_t>> plain, autoh;
  // The plain pass has to come first, because the auto-hint flag stays on once it is set.
  for (auto* into : {&plain, &autoh}) {
    if (into == &autoh) {
      ASSERT_EQ(FS_set_flags(state, FLAGS_FORCE_AUTOHINT), 0);
    }
    for (const char* p = text; *p; ++p) {
      FsGlyphMap* g = FS_get_glyphmap(state, FS_char_to_glyph(state, uint8_t(*p)), FS_MAP_GRAY8);
      ASSERT_NE(g, nullptr);
      // Leaves the first 8 bytes of the map out and keeps the rest of its header and all pixels.
      // One differing byte among the 25 glyphs is enough for the final check.
      into->emplace_back(reinterpret_cast<uint8_t*>(g) + 8, reinterpret_cast<uint8_t*>(g) + g->size);
      FS_free_glyphmap(state, g);
    }
  }
  EXPECT_NE(plain, autoh);
}

TEST_F(FontKit, MetricsAndTables) {
  // Read straight after SetUp, so metrics need no scale. Descent is negative, measured downwards
  // from the baseline.
  FsFontMetrics m;
  ASSERT_EQ(FS_get_font_metrics(state, &m), 0);
  EXPECT_EQ(m.units_per_em, 2048);
  EXPECT_GT(m.ascent, 0);
  EXPECT_LT(m.descent, 0);
  EXPECT_EQ(m.component_count, 4);
  EXPECT_GT(m.glyph_count, 10000u);
  EXPECT_STREQ(m.name, "HMI Linked Sans");
  EXPECT_STREQ(m.family, "DejaVu Sans");

  uint32_t len = 0;
  // The caller gets a table it has to hand back through FS_free_font_table, with its length in
  // len.
  void* gsub = FS_get_font_table(state, tag("GSUB"), FS_TABLE_OF_FONT, &len);
  ASSERT_NE(gsub, nullptr);
  EXPECT_GT(len, 1000u);
  EXPECT_EQ(static_cast<uint8_t*>(gsub)[0], 0);  // major version 1
  EXPECT_EQ(static_cast<uint8_t*>(gsub)[1], 1);
  EXPECT_EQ(FS_free_font_table(state, gsub), 0);
  EXPECT_EQ(FS_free_font_table(state, gsub), FS_ERR_NOT_OURS);  // freed twice
  int local = 0;
  EXPECT_EQ(FS_free_font_table(state, &local), FS_ERR_NOT_OURS);
  // len still holds the GSUB length here; the failed lookup has to reset it to 0.
  EXPECT_EQ(FS_get_font_table(state, tag("ZZZZ"), FS_TABLE_OF_FONT, &len), nullptr);
  EXPECT_EQ(FS_error(state), FS_ERR_TABLE);
  EXPECT_EQ(len, 0u);
  // The table exists, as shown above, but the lookup fails without FS_TABLE_OF_FONT.
  EXPECT_EQ(FS_get_font_table(state, tag("GSUB"), 0, &len), nullptr);
}

TEST_F(FontKit, InjectedFailureHitsOnlyTheChosenCall) {
  // Lets 1 call through, makes the next one return 77, then is used up, so the third call works
  // again.
  FS_host_fail_call(state, "FS_set_flags", 1, 77);
  EXPECT_EQ(FS_set_flags(state, FLAGS_GLYPH_INDEX), 0);
  EXPECT_EQ(FS_set_flags(state, FLAGS_GLYPH_INDEX), 77);
  EXPECT_EQ(FS_error(state), 77);
  EXPECT_EQ(FS_set_flags(state, FLAGS_GLYPH_INDEX), 0);
}

// The state block is freed only after the last check, because the calls still read it to find that
// the kit has been shut down. Calls returning a code give FS_ERR_STATE; those returning a pointer
// or an index give null or 0.
TEST(FontKitLife, EveryCallAfterExitFailsCleanly) {
  setenv("HMI_ROOT", HMI_TEST_ROOT, 1);
  FsState* s = static_cast<FsState*>(malloc(FS_STATE_BYTES));
  ASSERT_EQ(FS_init(s, kHeap), 0);
  char name[50];
  ASSERT_EQ(FS_load_font(s, "/fonts/LinkedFont.ltt", nullptr, 0, sizeof name, name), 0);
  ASSERT_EQ(FS_set_font(s, name), 0);
  ASSERT_EQ(FS_set_scale(s, 20 << 16, 0, 0, 20 << 16), 0);
  FsGlyphMap* kept = FS_get_glyphmap(s, 40, FS_MAP_GRAY8);  // freed by FS_exit
  ASSERT_NE(kept, nullptr);
  ASSERT_EQ(FS_exit(s), 0);
  EXPECT_EQ(FS_exit(s), FS_ERR_STATE);
  EXPECT_EQ(FS_set_flags(s, FLAGS_GLYPH_INDEX), FS_ERR_STATE);
  EXPECT_EQ(FS_error(s), FS_ERR_STATE);
  EXPECT_EQ(FS_get_glyphmap(s, 40, FS_MAP_GRAY8), nullptr);
  EXPECT_EQ(FS_char_to_glyph(s, 'A'), 0u);
  // kept has pointed to released memory since FS_exit; it is passed on here but not read by the
  // test.
  EXPECT_EQ(FS_free_glyphmap(s, kept), FS_ERR_STATE);
  free(s);
  unsetenv("HMI_ROOT");
}

TEST(FontKitLife, LoadFailures) {
  setenv("HMI_ROOT", HMI_TEST_ROOT, 1);
  FsState s;
  // Starts non-empty so that the check after the failed load proves the name was cleared.
  char name[50] = "junk";
  // A heap too small for the linked font's records.
  ASSERT_EQ(FS_init(&s, 600), 0);
  EXPECT_EQ(FS_load_font(&s, "/fonts/LinkedFont.ltt", nullptr, 0, sizeof name, name), FS_ERR_NO_MEMORY);
  EXPECT_STREQ(name, "");
  // The failed load must not leave a half-loaded font that can be selected by name.
  EXPECT_EQ(FS_set_font(&s, "HMI Linked Sans"), FS_ERR_FONT_NAME);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(FS_load_font(&s, "/fonts/NoSuchFont.ltt", nullptr, 0, sizeof name, name), FS_ERR_FILE);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("host: warning: cannot open the linked font "
                                                          "/fonts/NoSuchFont.ltt (looked for " HMI_TEST_ROOT
                                                          "/fonts/NoSuchFont.ltt: No such file or directory)"),
            std::string::npos);
  FS_exit(&s);
  // A name longer than the buffer is cut.
  ASSERT_EQ(FS_init(&s, kHeap), 0);
  // Five bytes hold four characters and the terminator, so "HMI Linked Sans" becomes "HMI ". The
  // load still succeeds.
  EXPECT_EQ(FS_load_font(&s, "/fonts/LinkedFont.ltt", nullptr, 0, 5, name), 0);
  EXPECT_STREQ(name, "HMI ");
  FS_exit(&s);
  unsetenv("HMI_ROOT");
}

// Linked fonts written by the test: component choice by range, the file-name
// rule, embedded components, size and emboldening.
class CraftedFont : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X characters in place, so this has to be a writable array and dir is
    // taken from it afterwards.
    char tmpl[] = "/tmp/fontkit_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    // The faces are copied next to Crafted.ltt because a component names its file without any
    // directory.
    for (const char* f : {"DejaVuSansMono.ttf", "DejaVuSans.ttf"}) {
      std::vector<uint8_t> b = read_file(std::string(HMI_TEST_DEJAVU) + "/" + f);
      ASSERT_FALSE(b.empty());
      std::ofstream(dir + "/" + f, std::ios::binary).write(reinterpret_cast<char*>(b.data()), b.size());
    }
    ASSERT_EQ(FS_init(&s, kHeap), 0);
  }
  void TearDown() override {
    FS_exit(&s);
    std::string cmd = "rm -rf '" + dir + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  // Pads the text with zero bytes to the fixed block size, so the component at index i starts at
  // (i + 1) * LTT_BLOCK_SIZE.
  static std::string block(const std::string& t) {
    std::string b = t;
    b.resize(LTT_BLOCK_SIZE, '\0');
    return b;
  }
  // Writes a linked font of the given component blocks (and trailing bytes).
  std::string write(const std::vector<std::string>& comps, const std::string& tail = "") {
    // The sixth line is the component count and has to match the number of blocks appended below.
    std::string img = block("LTT\n6\n1\nCrafted\nx\n" + std::to_string(comps.size()) + "\n0\n");
    for (const std::string& c : comps) img += block(c);
    img += tail;
    std::string path = dir + "/Crafted.ltt";
    // Replaces an earlier Crafted.ltt, so one test can write several in turn. The temporary stream
    // closes at the end of the statement, before load() reads the file.
    std::ofstream(path, std::ios::binary).write(img.data(), img.size());
    return img;
  }
  // Returns the first error of the two steps; 0 means the font is both loaded and selected.
  int32_t load() {
    char name[50];
    int32_t rc = FS_load_font(&s, (dir + "/Crafted.ltt").c_str(), nullptr, 0, sizeof name, name);
    if (rc == 0) rc = FS_set_font(&s, name);
    return rc;
  }
  // Gives 0 when FreeType cannot start or open the file. FT_Done_FreeType also releases the face,
  // so it needs no call of its own.
  static uint32_t glyph_count(const std::string& path) {
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib)) return 0;
    uint32_t n = FT_New_Face(lib, path.c_str(), 0, &face) ? 0 : uint32_t(face->num_glyphs);
    FT_Done_FreeType(lib);
    return n;
  }
  // Needs FLAGS_GLYPH_INDEX and a scale set first, since it passes on an index.
  FsGlyphMap* map(uint32_t code) { return FS_get_glyphmap(&s, FS_char_to_glyph(&s, code), FS_MAP_GRAY8); }
  FsState s;
  std::string dir;
};

TEST_F(CraftedFont, ComponentsAreChosenByTheirRanges) {
  // Each block lists file, name, first and last character and size in percent. 'A' lies in both
  // ranges and goes to the component listed first.
  write({"DejaVuSansMono.ttf\nmono\n0x20\n0x7F\n100\n0\n", "DejaVuSans.ttf\nsans\n0\n0xFFFF\n100\n0\n"});
  ASSERT_EQ(load(), 0);
  ASSERT_EQ(FS_set_flags(&s, FLAGS_GLYPH_INDEX), 0);
  ASSERT_EQ(FS_set_scale(&s, 20 << 16, 0, 0, 20 << 16), 0);
  // Glyph numbers run on from one component to the next, so those from mono_glyphs upwards belong
  // to the second face.
  const uint32_t mono_glyphs = glyph_count(dir + "/DejaVuSansMono.ttf");
  uint32_t a = FS_char_to_glyph(&s, 'A');
  uint32_t zhe = FS_char_to_glyph(&s, 0x416);
  uint32_t acute = FS_char_to_glyph(&s, 0xE9);  // outside the mono range, though mono has it
  EXPECT_NE(a, 0u);
  EXPECT_LT(a, mono_glyphs);
  EXPECT_GE(zhe, mono_glyphs);
  EXPECT_GE(acute, mono_glyphs);
  FsGlyphMap* mi = map('i');
  FsGlyphMap* mw = map('W');
  ASSERT_TRUE(mi && mw);
  // A proportional face would give 'i' and 'W' different advances.
  EXPECT_EQ(mi->advance, mw->advance);  // both from the fixed-pitch face
  FS_free_glyphmap(&s, mi);
  FS_free_glyphmap(&s, mw);
}

TEST_F(CraftedFont, ComponentFileNamesMustBePlain) {
  for (const char* bad : {"../DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "", ".."}) {
    write({std::string(bad) + "\nx\n0\n0xFFFF\n100\n0\n"});
    EXPECT_EQ(load(), FS_ERR_COMPONENT) << bad;
  }
  write({"NotThere.ttf\nx\n0\n0xFFFF\n100\n0\n"});
  EXPECT_EQ(load(), FS_ERR_COMPONENT);
  write({"DejaVuSans.ttf\nx\n0\n0xFFFF\n100\n0\ntargetmemptr=0x1000\n"});  // a pointer is never used
  EXPECT_EQ(load(), 0);
}

TEST_F(CraftedFont, EmbeddedComponentsLoadFromFileAndMemory) {
  std::vector<uint8_t> ttf = read_file(std::string(HMI_TEST_DEJAVU) + "/DejaVuSans.ttf");
  std::string tail(ttf.begin(), ttf.end());
  // Offset 1024 is the end of the header block and the single component block, where tail begins.
  std::string img = write(
      {"embedded\nx\n0\n0xFFFF\n100\n0\nembeddedoffset=1024\nembeddedsize=" + std::to_string(ttf.size()) + "\n"}, tail);
  ASSERT_EQ(load(), 0);
  EXPECT_NE(FS_char_to_glyph(&s, 'A'), 0u);
  // The same image from memory, in an exact-size block.
  std::vector<uint8_t> copy(img.begin(), img.end());
  char name[50];
  ASSERT_EQ(FS_load_font(&s, nullptr, copy.data(), uint32_t(copy.size()), sizeof name, name), 0);
  // An embedded font that runs past the image's end is refused.
  EXPECT_EQ(FS_load_font(&s, nullptr, copy.data(), uint32_t(copy.size() - 1), sizeof name, name), FS_ERR_SHORT_READ);
  // A memory image cannot name files.
  std::string named = block("LTT\n6\n1\nM\nx\n1\n0\n") + block("DejaVuSans.ttf\nx\n0\n0xFFFF\n100\n0\n");
  std::vector<uint8_t> n2(named.begin(), named.end());
  EXPECT_EQ(FS_load_font(&s, nullptr, n2.data(), uint32_t(n2.size()), sizeof name, name), FS_ERR_COMPONENT);
}

TEST_F(CraftedFont, SizeAndSyntheticStyles) {
  // Three times the same face: 'A' at half size, 'B' emboldened by 10 % of
  // the em, and everything plain.
  write({"DejaVuSans.ttf\nhalf\n0x41\n0x41\n50\n0\n",
         "DejaVuSans.ttf\nbold\n0x42\n0x42\n100\n0\nbold=1\nboldpercent=10\n",
         "DejaVuSans.ttf\nplain\n0\n0xFFFF\n100\n0\n"});
  ASSERT_EQ(load(), 0);
  ASSERT_EQ(FS_set_flags(&s, FLAGS_GLYPH_INDEX), 0);
  ASSERT_EQ(FS_set_scale(&s, 40 << 16, 0, 0, 40 << 16), 0);
  // With three copies of a face of n glyphs, the half-size glyphs start at 0, the bold ones at n
  // and the plain ones at 2 * n.
  const uint32_t n = glyph_count(dir + "/DejaVuSans.ttf");
  const uint32_t gA = FS_char_to_glyph(&s, 'A'), gB = FS_char_to_glyph(&s, 'B');
  ASSERT_LT(gA, n);
  ASSERT_GE(gB, n);
  FsGlyphMap* half = FS_get_glyphmap(&s, gA, FS_MAP_GRAY8);
  FsGlyphMap* plainA = FS_get_glyphmap(&s, gA + 2 * n, FS_MAP_GRAY8);
  FsGlyphMap* bold = FS_get_glyphmap(&s, gB, FS_MAP_GRAY8);
  // gB already includes n, so adding n once more reaches the same letter in the plain copy.
  FsGlyphMap* plainB = FS_get_glyphmap(&s, gB + n, FS_MAP_GRAY8);
  ASSERT_TRUE(half && plainA && bold && plainB);
  EXPECT_NEAR(half->height * 2, plainA->height, 2);
  // 10 percent of a 40-pixel em widens the advance by 4 pixels.
  EXPECT_EQ(bold->advance, plainB->advance + 4);
  // Sums the pixel coverage, so thicker strokes count even if the map's outline box hardly grows.
  auto ink = [](const FsGlyphMap* m) {
    long sum = 0;
    for (int i = 0; i < m->width * m->height; ++i) sum += m->bits[i];
    return sum;
  };
  EXPECT_GT(ink(bold), ink(plainB) * 5 / 4);
  for (FsGlyphMap* m : {half, plainA, bold, plainB}) FS_free_glyphmap(&s, m);
}

TEST(FontKitFixed, MultiplyAndDivide) {
  // 3.0 times 0.5 is 1.5, which is 98304 in 16.16.
  EXPECT_EQ(FS_fixed_mul(3 << 16, 1 << 15), 3 << 15);
  EXPECT_EQ(FS_fixed_mul(-(3 << 16), 1 << 15), -(3 << 15));
  // Products too large for 16.16 stop at the maximum and do not wrap; division by zero below gives
  // the same value.
  EXPECT_EQ(FS_fixed_mul(0x7FFFFFFF, 0x7FFFFFFF), 0x7FFFFFFF);
  EXPECT_EQ(FS_fixed_div(1, 2048), 32);  // 1/2048 in 16.16
  EXPECT_EQ(FS_fixed_div(1024, 2048), 1 << 15);
  EXPECT_EQ(FS_fixed_div(-1024, 2048), -(1 << 15));
  EXPECT_EQ(FS_fixed_div(1, 0), 0x7FFFFFFF);
}

}  // namespace
