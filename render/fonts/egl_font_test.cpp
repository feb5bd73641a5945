// The font layer on the project's linked font: start and stop of the font engine,
// design fonts by exact name, glyph cells in the font bands, slot choice, eviction
// and the glyph locks of render lists, the fallback glyph and font-engine failures,
// and the shaping bridge.
#include "egl_font.h"

#include <gtest/gtest.h>
#include <hb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "egl_render.h"
#include "reference_shaping.h"
#include "scene_error_view.h"

namespace {

using namespace std::chrono_literals;

uint32_t round8(uint32_t w) { return (w + 7) & ~7u; }

const EglFont* font_of(int i) { return &hmi_fontHeaders[i]; }
EglGlyphSlot* range_of(int i) { return &hmi_fontChars[hmi_fontHeaders[i].firstSlot]; }

class FontLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HMI_ROOT", HMI_TEST_ROOT, 1);
    scene_error_view::clear_errors();
    eglRenderActive = 0;
    ASSERT_EQ(startFontEngine(), 0);
    for (int i = 0; i < kSceneFonts; ++i) ASSERT_EQ(egl_LoadFont(0, hmi_fonts[i].name), font_of(i));
    egl_SetTextDirection(0);
  }
  void TearDown() override {
    for (EglRenderList& l : lists_) {
      egl_ReleaseGlyphRefs(&l);
      std::free(l.glyphRefs);
    }
    eglRenderActive = 0;
    for (int i = 0; i < kSceneFonts; ++i) egl_UnloadFont(const_cast<EglFont*>(font_of(i)));
    stopFontEngine();
    unsetenv("HMI_ROOT");
  }

  FsState* fs() { return eglFontEngine.state; }

  // The slot of one character in a font, rendered.
  EglGlyphSlot* glyph(int font, wchar_t c) {
    if (egl_SetFontScale(font_of(font)) != 0) return nullptr;
    if (egl_ShapeText(1, &c) != 1) return nullptr;
    return egl_GetGlyph(font_of(font), 0);
  }

  // Width of a character's glyph map at a font's size.
  int map_width(int font, wchar_t c) {
    EXPECT_EQ(egl_SetFontScale(font_of(font)), 0);
    FsGlyphMap* m = FS_get_glyphmap(fs(), FS_char_to_glyph(fs(), c), FS_MAP_GRAY8);
    const int w = m != nullptr ? m->width : -1;
    FS_free_glyphmap(fs(), m);
    return w;
  }

  // Characters of the font, each with a glyph of its own.
  std::vector<wchar_t> distinct(int count) {
    std::vector<wchar_t> out;
    std::set<uint32_t> seen;
    for (wchar_t c = 0x21; c < 0x600 && static_cast<int>(out.size()) < count; ++c) {
      const uint32_t g = FS_char_to_glyph(fs(), c);
      if (g != 0 && (TsShaper_charFlags(c) & TS_CHAR_RUN_SHAPER) == 0 && seen.insert(g).second) out.push_back(c);
    }
    return out;
  }

  // The cell of a rendered slot holds exactly its glyph's coverage map.
  void expect_cell(int font, const EglGlyphSlot* s) {
    ASSERT_EQ(egl_SetFontScale(font_of(font)), 0);
    FsGlyphMap* m = FS_get_glyphmap(fs(), s->glyph, FS_MAP_GRAY8);
    ASSERT_NE(m, nullptr);
    const SceneFontFormat& f = sceneFontFormats[font];
    const uint8_t* tex = reinterpret_cast<const uint8_t*>(eglFontTexture.virt);
    ASSERT_EQ(s->texture, eglFontTexture.physical + f.bandRow * 2048u + s->x);
    for (int r = 0; r < hmi_fontHeaders[font].maxHeight; ++r) {
      for (uint32_t col = 0; col < round8(s->width); ++col) {
        const int mr = r - (f.ascent - m->top);
        const uint8_t want =
            (mr >= 0 && mr < m->height && col < static_cast<uint32_t>(m->width)) ? m->bits[mr * m->bytes_per_row + col] : 0;
        ASSERT_EQ(tex[(f.bandRow + r) * 2048u + s->x + col], want) << "glyph " << s->glyph << " row " << r << " col " << col;
      }
    }
    FS_free_glyphmap(fs(), m);
  }

  // The band list of a font is ordered, without overlaps and inside the band, and
  // lists exactly the rendered slots of the font.
  void expect_band(int font) {
    const EglFontCache& c = eglFontCache[font];
    uint32_t end = 0;
    std::set<const EglGlyphSlot*> listed;
    for (int i = 0; i < c.capacity; ++i) {
      const EglGlyphSlot* s = c.list[i];
      if (s == nullptr) continue;
      ASSERT_LE(i, c.last);
      ASSERT_GE(s->x, end) << "entry " << i;
      end = s->x + round8(s->width);
      ASSERT_LE(end, 2048u);
      ASSERT_TRUE(listed.insert(s).second);
    }
    const EglGlyphSlot* range = range_of(font);
    for (int i = 0; i < hmi_fontHeaders[font].slots; ++i) {
      const bool rendered = range[i].texture != kEglGlyphNotRendered && range[i].texture != 0;
      ASSERT_EQ(rendered, listed.count(&range[i]) == 1) << "slot " << i;
    }
  }

  EglRenderList* list(int i) {
    lists_.resize(std::max<size_t>(lists_.size(), i + 1));
    return &lists_[i];
  }

  std::vector<EglRenderList> lists_;
};

TEST_F(FontLayer, StartsOnTheLinkedFontAndStops) {
  EXPECT_NE(eglFontEngine.state, nullptr);
  EXPECT_NE(eglFontEngine.shaper, nullptr);
  EXPECT_NE(eglFontEngine.shaperFont, nullptr);
  EXPECT_NE(eglFontEngine.tableCache, nullptr);
  ASSERT_NE(eglFontEngine.text, nullptr);
  EXPECT_GE(eglFontEngine.text->capacity, 30u);
  EXPECT_EQ(eglFontTexture.size, 501760u);
  EXPECT_NE(eglFontTexture.virt, 0u);
  EXPECT_EQ(eglGlyphBitmap.flags, 8u);
  // The glyph-index flag is on: a glyph map by glyph index works.
  ASSERT_EQ(egl_SetFontScale(font_of(0)), 0);
  FsGlyphMap* m = FS_get_glyphmap(fs(), FS_char_to_glyph(fs(), L'A'), FS_MAP_GRAY8);
  EXPECT_NE(m, nullptr);
  FS_free_glyphmap(fs(), m);
  FS_FIXED xx, xy, yx, yy;
  ASSERT_EQ(FS_get_scale(fs(), &xx, &xy, &yx, &yy), 0);
  EXPECT_EQ(xx, 27 << 16);
  EXPECT_EQ(yy, 27 << 16);

  for (int i = 0; i < kSceneFonts; ++i) egl_UnloadFont(const_cast<EglFont*>(font_of(i)));
  EXPECT_EQ(stopFontEngine(), 0);
  EXPECT_EQ(eglFontEngine.state, nullptr);
  EXPECT_EQ(eglFontEngine.text, nullptr);
  EXPECT_EQ(eglFontTexture.virt, 0u);
  EXPECT_EQ(egl_SetFontScale(font_of(0)), -1);

  // Without the linked font the start fails and keeps nothing.
  setenv("HMI_ROOT", "/nonexistent", 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(startFontEngine(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "FS_load_font failed in startFontEngine: \n");
  EXPECT_EQ(eglFontEngine.state, nullptr);
  setenv("HMI_ROOT", HMI_TEST_ROOT, 1);
  ASSERT_EQ(startFontEngine(), 0);
  for (int i = 0; i < kSceneFonts; ++i) ASSERT_EQ(egl_LoadFont(0, hmi_fonts[i].name), font_of(i));
}

TEST_F(FontLayer, FontsOpenByExactNameOnly) {
  for (int i = 0; i < kSceneFonts; ++i) {
    EXPECT_EQ(egl_FontName(font_of(i)), hmi_fonts[i].name);
    EXPECT_EQ(eglFontCache[i].capacity, 75);
    EXPECT_NE(eglFontCache[i].list, nullptr);
    EXPECT_EQ(egl_FontHeight(font_of(i)), hmi_fontHeaders[i].maxHeight);
    EXPECT_EQ(egl_FontMaxWidth(font_of(i)), hmi_fontHeaders[i].maxWidth);
    EglFontInfo info{};
    ASSERT_EQ(egl_QueryFont(font_of(i), &info), 0);
    EXPECT_EQ(info.height, hmi_fontHeaders[i].maxHeight);
    EXPECT_EQ(info.spacing, kEglFontProportional);  // the cache is empty
  }
  std::wstring name = hmi_fonts[0].name;
  EXPECT_EQ(egl_LoadFont(0, (name + L" ").c_str()), nullptr);
  name[1] = L'H';  // "-Hmi-..."
  EXPECT_EQ(egl_LoadFont(0, name.c_str()), nullptr);
  EXPECT_EQ(egl_LoadFont(0, L"-*-HMI Linked Sans-*-*-*--27-*-*-*-*-*-*-*"), nullptr);
  EXPECT_EQ(egl_LoadFont(0, nullptr), nullptr);
  EXPECT_EQ(egl_FontName(nullptr), nullptr);
  EXPECT_EQ(egl_FontHeight(nullptr), 0);
  EglFontInfo info{};
  EXPECT_EQ(egl_QueryFont(nullptr, &info), -1);
  EXPECT_EQ(egl_ListFonts(0, nullptr), -1);
  int32_t w = 0, h = 0;
  ASSERT_EQ(egl_MaxGlyphBox(&w, &h), 0);
  EXPECT_EQ(w, 33);
  EXPECT_EQ(h, 41);
  EXPECT_EQ(egl_MaxGlyphBox(nullptr, &h), -1);
}

TEST_F(FontLayer, CellsAreWholeMultiplesOfEightInTheBand) {
  wchar_t five = 0, nine = 0;
  for (wchar_t c = 0x21; c < 0x7F && (!five || !nine); ++c) {
    const int w = map_width(0, c);
    if (w == 5 && !five) five = c;
    if (w == 9 && !nine) nine = c;
  }
  ASSERT_TRUE(five && nine) << "no glyphs 5 and 9 pixels wide at 27 pixels";

  EglGlyphSlot* a = glyph(0, five);
  ASSERT_EQ(a, &range_of(0)[0]);
  EXPECT_EQ(a->x, 0u);
  EXPECT_EQ(a->width, 5);
  EXPECT_EQ(eglGlyphBitmap.width, 8u);
  EXPECT_EQ(eglGlyphBitmap.height, 34u);
  EXPECT_EQ(eglGlyphBitmap.alpha.physical, a->texture);
  EXPECT_EQ(eglFontCache[0].list[0], a);

  EglGlyphSlot* b = glyph(0, nine);
  ASSERT_EQ(b, &range_of(0)[1]);
  EXPECT_EQ(b->x, 8u);
  EXPECT_EQ(eglGlyphBitmap.width, 16u);
  EglGlyphSlot* c = glyph(0, L'W');
  EXPECT_EQ(c->x, 24u);
  EXPECT_EQ(eglFontCache[0].list[2], c);
  for (const EglGlyphSlot* s : {a, b, c}) expect_cell(0, s);

  // A cached glyph comes back without rendering; its bitmap is its cell.
  EXPECT_EQ(glyph(0, five), a);
  EXPECT_EQ(eglFontCache[0].next, 2);
  ASSERT_EQ(egl_FontLoadDIB(font_of(0), a), &eglGlyphBitmap);
  EXPECT_EQ(eglGlyphBitmap.alpha.physical, a->texture);
  EXPECT_EQ(eglGlyphBitmap.width, 5u);

  // Each font has its own band.
  EglGlyphSlot* d = glyph(3, five);
  ASSERT_EQ(d, &range_of(3)[0]);
  EXPECT_EQ(d->texture, eglFontTexture.physical + 107u * 2048u);
  expect_cell(3, d);
  expect_cell(0, a);
}

// Glyph maps reaching above or below the font's band (marks over capitals,
// deep descenders) are cut at the band's edges: the rows of the fonts above and
// below stay as they were.
TEST_F(FontLayer, GlyphRowsOutsideTheBandAreClipped) {
  constexpr uint8_t kSentinel = 0xA5;
  int above = 0, below = 0;
  for (int font = 1; font + 1 < kSceneFonts; ++font) {
    const SceneFontFormat& f = sceneFontFormats[font];
    const int rows = hmi_fontHeaders[font].maxHeight;
    ASSERT_EQ(egl_SetFontScale(font_of(font)), 0);
    // The first character of each kind in this font.
    wchar_t up = 0, down = 0;
    for (wchar_t c = 0x21; c < 0x3000 && (up == 0 || down == 0); ++c) {
      const uint32_t g = FS_char_to_glyph(fs(), c);
      if (g == 0 || (TsShaper_charFlags(c) & TS_CHAR_RUN_SHAPER) != 0) continue;
      FsGlyphMap* m = FS_get_glyphmap(fs(), g, FS_MAP_GRAY8);
      if (m == nullptr) continue;
      if (up == 0 && m->height > 0 && f.ascent - m->top < 0) up = c;
      if (down == 0 && m->height > 0 && f.ascent - m->top + m->height > rows) down = c;
      FS_free_glyphmap(fs(), m);
    }
    for (const wchar_t c : {up, down}) {
      if (c == 0) continue;
      SCOPED_TRACE(::testing::Message() << "font " << font << " char " << static_cast<int>(c));
      uint8_t* tex = reinterpret_cast<uint8_t*>(eglFontTexture.virt);
      uint8_t* before = tex + (f.bandRow - 2) * 2048u;
      uint8_t* after = tex + (f.bandRow + rows) * 2048u;
      std::memset(before, kSentinel, 2 * 2048u);
      std::memset(after, kSentinel, 2 * 2048u);
      EglGlyphSlot* s = glyph(font, c);
      ASSERT_NE(s, nullptr);
      ASSERT_NO_FATAL_FAILURE(expect_cell(font, s));
      for (uint32_t i = 0; i < 2 * 2048u; ++i) {
        ASSERT_EQ(before[i], kSentinel) << "row above the band, byte " << i;
        ASSERT_EQ(after[i], kSentinel) << "row below the band, byte " << i;
      }
      (c == up ? above : below) += 1;
    }
  }
  EXPECT_GT(above, 0) << "no glyph reaches above its band";
  EXPECT_GT(below, 0) << "no glyph reaches below its band";
}

TEST_F(FontLayer, NeverUsedSlotsAreFreeAndThe75thGlyphReplacesTheFirstUnlocked) {
  const std::vector<wchar_t> chars = distinct(80);
  ASSERT_EQ(chars.size(), 80u);
  EglGlyphSlot* range = range_of(1);
  // 74 glyphs fill the 74 usable slots in order: a never-used slot is taken
  // before any cached glyph is replaced.
  for (int i = 0; i < 74; ++i) ASSERT_EQ(glyph(1, chars[i]), &range[i]) << i;
  EXPECT_EQ(range[74].glyph, 0);  // the last slot of a font is never used
  expect_band(1);

  // With the first two locked, the 75th takes the third slot.
  ASSERT_EQ(egl_ListRefGlyph(list(0), &range[0]), 1);
  ASSERT_EQ(egl_ListRefGlyph(list(0), &range[1]), 1);
  EglGlyphSlot* s = glyph(1, chars[74]);
  ASSERT_EQ(s, &range[2]);
  EXPECT_EQ(egl_SetFontScale(font_of(1)), 0);
  EXPECT_EQ(s->glyph, FS_char_to_glyph(fs(), chars[74]));
  expect_band(1);
  expect_cell(1, s);
  expect_cell(1, &range[0]);

  // Unlocked again, the next new glyph takes the first slot.
  egl_ReleaseGlyphRefs(list(0));
  EXPECT_EQ(range[0].lock, 0);
  ASSERT_EQ(glyph(1, chars[75]), &range[0]);
  expect_band(1);
  // The glyph that was replaced is rendered anew into another slot.
  EglGlyphSlot* again = glyph(1, chars[0]);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, &range[0]);
  expect_cell(1, again);
}

TEST_F(FontLayer, WithEverySlotLockedTheGlyphIsNotDrawn) {
  const std::vector<wchar_t> chars = distinct(75);
  EglGlyphSlot* range = range_of(4);
  for (int i = 0; i < 74; ++i) {
    EglGlyphSlot* s = glyph(4, chars[i]);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(egl_ListRefGlyph(list(i % 3), s), 1);
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(glyph(4, chars[74]), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Need to INCREASE the Character limit per Font Size \n");
  for (int i = 0; i < 74; ++i) expect_cell(4, &range[i]);

  // Once one list has run, its glyphs may be replaced.
  egl_ReleaseGlyphRefs(list(1));
  EglGlyphSlot* s = glyph(4, chars[74]);
  ASSERT_EQ(s, &range[1]);
  expect_cell(4, s);
  expect_band(4);
}

TEST_F(FontLayer, ARenderListLocksEachGlyphOnce) {
  EglGlyphSlot* a = glyph(0, L'a');
  EglRenderList* l = list(0);
  ASSERT_EQ(egl_ListRefGlyph(l, a), 1);
  ASSERT_EQ(egl_ListRefGlyph(l, a), 1);
  EXPECT_EQ(a->lock, 1);
  EXPECT_EQ(l->refCount, 1);
  EXPECT_EQ(l->refCapacity, 256);
  ASSERT_EQ(egl_ListRefGlyph(list(1), a), 1);
  EXPECT_EQ(a->lock, 2);
  // The array grows past 256 references.
  for (int i = 0; i < 300; ++i) ASSERT_EQ(egl_ListRefGlyph(list(2), &hmi_fontChars[i]), 1);
  EXPECT_EQ(list(2)->refCapacity, 512);
  EXPECT_EQ(hmi_fontChars[299].lock, 1);
  egl_ReleaseGlyphRefs(list(2));
  egl_ReleaseGlyphRefs(list(0));
  EXPECT_EQ(list(2)->refCount, 0);
  EXPECT_EQ(hmi_fontChars[299].lock, 0);
  EXPECT_EQ(a->lock, 1);
  EXPECT_EQ(egl_ListRefGlyph(nullptr, a), 0);
}

// Glyph requests that cycle through more glyphs than a font has slots and cells
// for keep the band consistent: no cell overlaps another, and locked cells keep
// their glyph.
TEST_F(FontLayer, EvictionKeepsTheBandConsistent) {
  std::vector<wchar_t> chars = distinct(400);
  ASSERT_EQ(chars.size(), 400u);
  // Wide glyphs first, so that the band fills before the slots run out.
  std::stable_sort(chars.begin(), chars.end(), [&](wchar_t x, wchar_t y) { return map_width(2, x) > map_width(2, y); });
  std::vector<EglGlyphSlot*> locked;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 400; ++i) {
      const wchar_t c = chars[(i * 7 + round * 13) % 400];
      EglGlyphSlot* s = glyph(2, c);
      ASSERT_NE(s, nullptr) << "round " << round << " char " << std::hex << static_cast<uint32_t>(c);
      ASSERT_EQ(egl_FontLoadDIB(font_of(2), s), &eglGlyphBitmap);
      ASSERT_EQ(eglGlyphBitmap.alpha.physical, s->texture);
      if (i % 50 == 0 && locked.size() < 12) {
        egl_ListRefGlyph(list(0), s);
        locked.push_back(s);
      }
      if (i % 37 == 0) {
        ASSERT_NO_FATAL_FAILURE(expect_band(2));
      }
    }
  }
  ASSERT_NO_FATAL_FAILURE(expect_band(2));
  for (int i = 0; i < 74; ++i) {
    const EglGlyphSlot& s = range_of(2)[i];
    if (s.texture != kEglGlyphNotRendered && s.texture != 0) {
      ASSERT_NO_FATAL_FAILURE(expect_cell(2, &s));
    }
  }
  for (const EglGlyphSlot* s : locked) EXPECT_NE(s->texture, kEglGlyphNotRendered);
}

TEST_F(FontLayer, ABandFullOfLockedCellsLeavesTheGlyphUndrawn) {
  ASSERT_EQ(egl_SetFontScale(font_of(2)), 0);
  std::vector<std::pair<int, wchar_t>> wide;
  for (wchar_t c = 0x21; c < 0x3000; ++c) {
    if (FS_char_to_glyph(fs(), c) == 0 || (TsShaper_charFlags(c) & TS_CHAR_RUN_SHAPER) != 0) continue;
    const int w = map_width(2, c);
    if (w >= 30) wide.push_back({w, c});
  }
  std::sort(wide.rbegin(), wide.rend());
  uint32_t used = 0;
  size_t n = 0;
  for (; n < wide.size() && n < 73 && used + round8(wide[n].first) <= 2048; ++n) {
    EglGlyphSlot* s = glyph(2, wide[n].second);
    ASSERT_NE(s, nullptr);
    egl_ListRefGlyph(list(0), s);
    used += round8(wide[n].first);
  }
  ASSERT_LT(n, 73u) << "the band did not fill";
  ASSERT_LT(n + 1, wide.size());
  const wchar_t next = wide[n].second;

  // The drawing engine is idle: nothing will unlock, the glyph is not drawn.
  testing::internal::CaptureStdout();
  EglGlyphSlot* s = glyph(2, next);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(s, nullptr);
  if (s != nullptr) {
    EXPECT_EQ(s->texture, kEglGlyphNotRendered);
  }
  EXPECT_EQ(out,
            "    Texture not wide enough to hold all characters needed for the flush\n"
            "EGL_STATUS_ERROR - Out of room in font texture\n"
            "FAILED - egl_FontCreateDDB\n");
  const std::vector<std::string> errors = scene_error_view::errors();
  EXPECT_EQ(errors, std::vector<std::string>{"Out of room in font texture"});
  ASSERT_NO_FATAL_FAILURE(expect_band(2));

  // While lists are pending, the search waits for them to release their glyphs.
  scene_error_view::clear_errors();
  eglRenderActive = 1;
  std::thread engine([&] {
    std::this_thread::sleep_for(30ms);
    egl_ReleaseGlyphRefs(list(0));
    eglRenderActive = 0;
  });
  testing::internal::CaptureStdout();
  s = glyph(2, next);
  const std::string waited = testing::internal::GetCapturedStdout();
  engine.join();
  ASSERT_NE(s, nullptr);
  EXPECT_NE(s->texture, kEglGlyphNotRendered);
  EXPECT_NE(waited.find("    Checked entire list -- waiting one VSync\n"), std::string::npos);
  EXPECT_TRUE(scene_error_view::errors().empty());
  ASSERT_NO_FATAL_FAILURE(expect_band(2));
  expect_cell(2, s);
}

TEST_F(FontLayer, AGlyphWithoutAMapIsDrawnAsTheFallbackCharacter) {
  ASSERT_EQ(egl_SetFontScale(font_of(0)), 0);
  FS_host_fail_call(fs(), "FS_get_glyphmap", 0, FS_ERR_RASTER);
  testing::internal::CaptureStdout();
  EglGlyphSlot* s = glyph(0, L'x');
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "FS_get_glyphmap - 110\n");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->glyph, 0xF8FF);
  ASSERT_NE(s->texture, kEglGlyphNotRendered);
  // The cell holds the map of character 0xF8FF.
  FS_set_flags(fs(), ~FLAGS_GLYPH_INDEX);
  FsGlyphMap* m = FS_get_glyphmap(fs(), 0xF8FF, FS_MAP_GRAY8);
  FS_set_flags(fs(), FLAGS_GLYPH_INDEX);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(s->width, m->width);
  const SceneFontFormat& f = sceneFontFormats[0];
  const uint8_t* tex = reinterpret_cast<const uint8_t*>(eglFontTexture.virt);
  for (int r = 0; r < m->height; ++r) {
    ASSERT_EQ(std::memcmp(tex + (f.ascent - m->top + r) * 2048 + s->x, m->bits + r * m->bytes_per_row, m->width), 0);
  }
  FS_free_glyphmap(fs(), m);
  // Glyph maps are asked for by glyph index again.
  EglGlyphSlot* y = glyph(0, L'y');
  ASSERT_NE(y, nullptr);
  expect_cell(0, y);
}

// A failing flag call fails that one glyph; the font engine stays and the next
// glyphs are drawn by their glyph index.
TEST_F(FontLayer, AFailedFlagCallFailsThatGlyphOnly) {
  struct Case {
    uint32_t skip;  // 0: clearing the glyph-index flag fails, 1: setting it again
    const char* line;
  } cases[] = {
      {0, "FS_set_flags ON failed in egl_FontLoadDIB\n"},
      {1, "FS_set_flags OFF failed in egl_FontLoadDIB\n"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(egl_SetFontScale(font_of(0)), 0);
    // A glyph index beyond the font: its map fails and the fallback is tried.
    ASSERT_EQ(egl_ShapeText(1, L"a"), 1);
    eglFontEngine.text->chars[0].glyph = static_cast<uint16_t>(0xFFF0 - c.skip);
    FS_host_fail_call(fs(), "FS_set_flags", c.skip, FS_ERR_FLAG);
    testing::internal::CaptureStdout();
    EglGlyphSlot* s = egl_GetGlyph(font_of(0), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, std::string("FS_get_glyphmap - 108\n") + c.line + "FAILED - egl_FontLoadDIB\n");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->texture, kEglGlyphNotRendered);
    // The state is alive and the next glyphs are looked up by glyph index.
    ASSERT_NE(eglFontEngine.state, nullptr);
    for (wchar_t next : {L'A', L'B', L'C'}) {
      EglGlyphSlot* g = glyph(0, static_cast<wchar_t>(next + c.skip * 3));
      ASSERT_NE(g, nullptr);
      ASSERT_NE(g->texture, kEglGlyphNotRendered);
      FsGlyphMap* m = FS_get_glyphmap(fs(), g->glyph, FS_MAP_GRAY8);
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->glyph, g->glyph) << "glyph maps are asked for by glyph index";
      FS_free_glyphmap(fs(), m);
      expect_cell(0, g);
    }
  }
}

TEST_F(FontLayer, ScaleErrorsAreReported) {
  FS_host_fail_call(fs(), "FS_set_scale", 0, FS_ERR_SCALE);
  testing::internal::CaptureStdout();
  EXPECT_EQ(egl_SetFontScale(font_of(5)), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "FS_set_scale - 105\n");
  FS_host_fail_call(fs(), "FS_set_flags", 0, FS_ERR_FLAG);
  testing::internal::CaptureStdout();
  EXPECT_EQ(egl_SetFontScale(font_of(5)), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "FS_set_flags - FLAGS_FORCE_AUTOHINT - 107\n");
  EXPECT_EQ(egl_SetFontScale(font_of(5)), 0);
  FS_FIXED xx, xy, yx, yy;
  ASSERT_EQ(FS_get_scale(fs(), &xx, &xy, &yx, &yy), 0);
  EXPECT_EQ(xx, 32 << 16);
  EXPECT_EQ(yy, 32 << 16);
  EXPECT_EQ(egl_SetFontScale(nullptr), -1);
}

// ---------------------------------------------------------------------------
// Shaping

class Shaping : public FontLayer {
 protected:
  int shape(const std::wstring& s, uint8_t direction = 0) {
    egl_SetTextDirection(direction);
    return egl_ShapeText(static_cast<int32_t>(s.size()), s.c_str());
  }
  std::vector<uint32_t> glyphs(int n) {
    std::vector<uint32_t> v;
    for (int i = 0; i < n; ++i) v.push_back(eglFontEngine.text->chars[i].glyph);
    return v;
  }
  std::vector<uint32_t> nominal(const std::wstring& s) {
    std::vector<uint32_t> v;
    for (wchar_t c : s) v.push_back(FS_char_to_glyph(fs(), static_cast<uint32_t>(c)));
    return v;
  }
  void SetUp() override {
    FontLayer::SetUp();
    ASSERT_EQ(egl_SetFontScale(font_of(0)), 0);
  }
};

TEST_F(Shaping, PlainTextTakesTheCharacterMapWithoutTheShaper) {
  // With the shaper gone, only the fast path can succeed.
  TsShaper* shaper = eglFontEngine.shaper;
  eglFontEngine.shaper = nullptr;
  for (const std::wstring s : {L"Hello, World 123", L"Привет мир", L"Καλημέρα"}) {
    for (uint8_t direction : {0, 1}) {
      const int n = shape(s, direction);
      ASSERT_EQ(n, static_cast<int>(s.size()));
      EXPECT_EQ(glyphs(n), nominal(s));  // logical order whatever the direction
      for (int i = 0; i < n; ++i) EXPECT_EQ(eglFontEngine.text->chars[i].index, static_cast<uint32_t>(i));
    }
  }
  EXPECT_EQ(egl_TextNeedsShaping(5, L"Hello"), 0);
  EXPECT_EQ(egl_TextNeedsShaping(3, L"(a)"), 1);
  EXPECT_EQ(egl_TextNeedsShaping(2, L"שלום"), 1);
  // A text that needs the shaper fails on its first step.
  testing::internal::CaptureStdout();
  EXPECT_EQ(shape(L"שלום"), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "TsShaper_bidiSetLevels 1\n");
  eglFontEngine.shaper = shaper;
  // A character the font lacks gives glyph 0, which the cache skips.
  ASSERT_EQ(shape(L"a\uE123"), 2);
  EXPECT_EQ(glyphs(2)[1], 0u);
  EXPECT_EQ(egl_GetGlyph(font_of(0), 1), nullptr);
}

TEST_F(Shaping, HebrewComesBackInDisplayOrder) {
  ASSERT_EQ(shape(L"שלום"), 4);
  EXPECT_EQ(glyphs(4), nominal(L"םולש"));
  const std::wstring mixed = L"abc שלום 12";
  const int n = shape(mixed, 0);
  ASSERT_EQ(n, static_cast<int>(mixed.size()));
  EXPECT_EQ(glyphs(n), nominal(L"abc 12 םולש"));
}

TEST_F(Shaping, ArabicTakesTheContextualGlyphsOfHarfBuzz) {
  for (const std::wstring s : {L"مرحبا", L"السلام عليكم", L"بيت", L"لا"}) {
    for (uint8_t direction : {0, 1}) {
      const int n = shape(s, direction);
      const std::vector<uint32_t> expected =
          reference_shaping::harfbuzz_rtl_arabic(HMI_TEST_ROOT "/fonts/DejaVuSansCondensed.ttf", s);
      ASSERT_EQ(n, static_cast<int>(expected.size()));
      EXPECT_EQ(glyphs(n), expected);
      std::vector<uint32_t> plain = nominal(s);
      std::reverse(plain.begin(), plain.end());
      EXPECT_NE(glyphs(n), plain);
    }
  }
  EXPECT_EQ(shape(L"لا"), 1);  // the lam-alef ligature
}

TEST_F(Shaping, BracketsInARightToLeftParagraphMirrorOnce) {
  ASSERT_EQ(shape(L"(א)", 1), 3);
  EXPECT_EQ(glyphs(3), nominal(L"(א)"));
  ASSERT_EQ(shape(L"(א)", 0), 3);
  EXPECT_EQ(glyphs(3), nominal(L"(א)"));
}

TEST_F(Shaping, ThaiIsShapedWithTheTablesOfTheThaiFace) {
  // The Thai face is a further component of the linked font: its own substitutions
  // (the decomposed sara am, the tone marks shifted over a tall consonant) pick
  // its glyphs, numbered on from the components before it. Latin in the same text
  // keeps the first component's glyphs.
  const std::wstring thai = L"\u0E15\u0E48\u0E33\u0E1B\u0E49";  // a low tone over sara am; a tall consonant's tone
  std::vector<uint32_t> want = reference_shaping::harfbuzz_ltr_thai(HMI_TEST_ROOT "/fonts/HmiThai.ttf", thai);
  ASSERT_FALSE(want.empty());
  uint32_t component = 0, first = 0;
  const uint32_t ka = FS_char_to_glyph(fs(), 0x0E15);
  ASSERT_EQ(FS_get_glyph_component(fs(), ka, &component, &first), 0);
  EXPECT_EQ(component, 2u);
  for (uint32_t& g : want) g = g != 0 ? g + first : 0;
  EXPECT_EQ(std::count(want.begin(), want.end(), 0u), 0) << "every part of the text has a glyph";
  const std::wstring mixed = L"A " + thai;
  const int n = shape(mixed, 0);
  ASSERT_EQ(n, static_cast<int>(want.size()) + 2);
  const std::vector<uint32_t> got = glyphs(n);
  EXPECT_EQ(got[0], FS_char_to_glyph(fs(), 'A'));
  EXPECT_EQ(std::vector<uint32_t>(got.begin() + 2, got.end()), want);
}

TEST_F(Shaping, LongTextsGrowTheTextObject) {
  std::wstring s;
  while (s.size() < 60) s += L"שלום עולם مرحبا ";
  s.resize(60);
  const int n = shape(s, 1);
  ASSERT_GT(n, 50);
  EXPECT_GE(eglFontEngine.text->capacity, 60u);
  for (int i = 0; i < n; ++i) EXPECT_NE(glyphs(n)[i], 0u) << i;
  // Every record can be drawn.
  for (int k = 0; k < n; ++k) {
    const uint16_t g = eglFontEngine.text->chars[k].glyph;
    EglGlyphSlot* slot = egl_GetGlyph(font_of(0), k);
    if (g == 0xFFFE) continue;
    ASSERT_NE(slot, nullptr) << k;
    EXPECT_EQ(slot->glyph, g);
  }
  ASSERT_NO_FATAL_FAILURE(expect_band(0));
  // A plain text longer than the object takes the fast path.
  const std::wstring latin(100, L'x');
  EXPECT_EQ(shape(latin), 100);
  EXPECT_EQ(egl_GetGlyph(font_of(0), 1000), nullptr);
}

TEST_F(Shaping, TheShapersFontCallbacksAnswerFromTheFontEngine) {
  FsFontMetrics m;
  ASSERT_EQ(FS_get_font_metrics(fs(), &m), 0);
  int32_t x = -1, y = -1;
  EXPECT_EQ(shaperfont_funcs.designToPixels(&eglFontEngine, m.units_per_em, m.units_per_em / 2, &x, &y), 0);
  EXPECT_EQ(x, 27 << 16);
  EXPECT_EQ(y, (27 << 16) / 2);
  EXPECT_EQ(shaperfont_funcs.xScale(&eglFontEngine), 27 << 16);
  EXPECT_EQ(shaperfont_funcs.yScale(&eglFontEngine), 27 << 16);
  uint32_t g = 0;
  EXPECT_EQ(shaperfont_funcs.charToGlyph(&eglFontEngine, 'A', &g), 0);
  EXPECT_EQ(g, FS_char_to_glyph(fs(), 'A'));
  EXPECT_EQ(shaperfont_funcs.charToGlyph(&eglFontEngine, -1, &g), 413);
  int32_t dx = 0, dy = 0;
  EXPECT_EQ(shaperfont_funcs.glyphAdvance(&eglFontEngine, g, 0, &dx, &dy), 1);
  EXPECT_GT(dx, 10 << 16);
  uint32_t length = 0;
  EXPECT_NE(shaperfont_funcs.getTable(&eglFontEngine, HB_TAG('G', 'S', 'U', 'B'), &length), nullptr);
  EXPECT_GT(length, 0u);
  EXPECT_EQ(shaperfont_funcs.glyphPoint, nullptr);
  // Without the handle block nothing is answered.
  EXPECT_EQ(shaperfont_funcs.designToPixels(nullptr, 100, 100, &x, &y), 0);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(shaperfont_funcs.xScale(nullptr), 0);
  EXPECT_EQ(shaperfont_funcs.charToGlyph(nullptr, 'A', &g), 2);
  EXPECT_EQ(shaperfont_funcs.getTable(nullptr, HB_TAG('G', 'S', 'U', 'B'), &length), nullptr);
  EXPECT_EQ(shaperfont_funcs.release(&eglFontEngine), 0);
}

}  // namespace
