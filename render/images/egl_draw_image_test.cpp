// egl_DrawImage on the simulated drawing engine: every path of its decision tree
// drawn into layer 0 and compared pixel by pixel with what the engine's blend
// rules give, the placement of transformed pictures (the y convention between
// the transform's origin and the device rows), the staging path against the
// plain blit, and the project's converted pictures against their PNG files.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <thread>

#include "display_test_support.h"
#include "egl_font.h"
#include "image_test_support.h"
#include "kernel/physmem/physmem.h"
#include "scene_damage.h"
#include "scene_error_view.h"
#include "scene_error_view.h"
#include "soc/display/display.h"

namespace image_test {
namespace {

namespace display = soc::display;

class DrawImageTest : public ImageTest {
 protected:
  int draw(EglBitmap* t, int32_t x, int32_t y) {
    return egl_DrawImage(gc_, t, 0, 0, static_cast<int16_t>(t->width - 1), static_cast<int16_t>(t->height - 1), 0,
                         x, y, 0);
  }
  int draw_at(EglBitmap* t, int px, int py) { return draw(t, px * 16384, py * 16384); }

  // Compares layer 0 over [x0, x0 + w) x [y0, y0 + h) with want(x, y).
  void expect_area(int x0, int y0, int w, int h, const std::function<uint16_t(int, int)>& want) {
    int bad = 0;
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) {
        const uint16_t got = px(x, y), exp = want(x, y);
        if (got != exp && bad++ < 5) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << "): 0x" << std::hex << got << " expected 0x" << exp;
        }
      }
    }
    EXPECT_EQ(bad, 0) << "pixels wrong";
  }

  void set_transform(double degrees, double scale, double tx, double ty) {
    const double r = degrees * M_PI / 180.0;
    const int32_t m[6] = {static_cast<int32_t>(std::lround(std::cos(r) * scale * 16384)),
                          static_cast<int32_t>(std::lround(std::sin(r) * scale * 16384)),
                          static_cast<int32_t>(std::lround(-std::sin(r) * scale * 16384)),
                          static_cast<int32_t>(std::lround(std::cos(r) * scale * 16384)),
                          static_cast<int32_t>(std::lround(tx * 16384)), static_cast<int32_t>(std::lround(ty * 16384))};
    egl_SetTransform(gc_, m);
  }
};

// A picture of distinct colours (and, when asked, an alpha ramp).
ddb::Rgba tiles(uint32_t w, uint32_t h, bool alpha) {
  return picture(w, h, [=](uint32_t x, uint32_t y) {
    const uint32_t r = (x * 8) & 0xF8, g = (y * 16) & 0xF8, b = ((x + y) % 5) * 48;
    const uint32_t a = alpha ? (x == 0 ? 0 : (x * 37 + y * 11) % 256) : 255;
    return r << 24 | g << 16 | b << 8 | a;
  });
}

uint16_t colour_of(const ddb::Rgba& p, uint32_t x, uint32_t y) {
  const uint8_t* s = p.at(x, y);
  return rgb555(s[0], s[1], s[2]);
}

// The picture turned by a multiple of 90 degrees counter-clockwise (as seen on
// the screen).
ddb::Rgba turned(const ddb::Rgba& p, int quarter) {
  const bool swap = quarter % 2 != 0;
  const uint32_t w = swap ? p.height : p.width, h = swap ? p.width : p.height;
  return picture(w, h, [&](uint32_t x, uint32_t y) {
    uint32_t sx = x, sy = y;
    switch (quarter % 4) {
      case 1: sx = p.width - 1 - y; sy = x; break;
      case 2: sx = p.width - 1 - x; sy = p.height - 1 - y; break;
      case 3: sx = y; sy = p.height - 1 - x; break;
      default: break;
    }
    const uint8_t* s = p.at(sx, sy);
    return uint32_t{s[0]} << 24 | uint32_t{s[1]} << 16 | uint32_t{s[2]} << 8 | s[3];
  });
}

TEST_F(DrawImageTest, OpaqueBlitIsRoundedToPixelsAndClipped) {
  const ddb::Rgba p = tiles(7, 5, false);
  EglBitmap* t = texture24(p);
  ASSERT_NE(t, nullptr);
  struct Case {
    const char* name;
    int32_t x, y;                      // 18.14
    int16_t cx0, cy0, cx1, cy1;        // clip
    int left, top;                     // where the texture's corner lands
  };
  const Case cases[] = {
      {"10.5 rounds up", 172032, 20 << 14, 0, 0, kW - 1, kH - 1, 11, 20},
      {"just below 10.5", 172031, 20 << 14, 0, 0, kW - 1, kH - 1, 10, 20},
      {"-0.5 rounds to 0", -8192, (30 << 14) - 8192, 0, 0, kW - 1, kH - 1, 0, 30},
      {"cut by the layer's edge", -(3 << 14), -(2 << 14), 0, 0, kW - 1, kH - 1, -3, -2},
      {"cut by the clip", 100 << 14, 100 << 14, 102, 101, 104, 102, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    begin();
    egl_SetClipRect(gc_, c.cx0, c.cy0, c.cx1, c.cy1);
    ASSERT_EQ(draw(t, c.x, c.y), 0);
    end();
    expect_area(std::max(0, c.left - 2), std::max(0, c.top - 2), 12, 10, [&](int x, int y) -> uint16_t {
      const int u = x - c.left, v = y - c.top;
      const bool inClip = x >= c.cx0 && x <= c.cx1 && y >= c.cy0 && y <= c.cy1;
      if (u < 0 || v < 0 || u >= 7 || v >= 5 || !inClip) return kBackground;
      return colour_of(p, u, v);
    });
  }
  // Wholly outside the clip: nothing is drawn.
  begin();
  egl_SetClipRect(gc_, 0, 0, 50, 50);
  mark();
  EXPECT_EQ(draw_at(t, 51, 10), 0);
  EXPECT_EQ(count(words_since_mark(), 0x0F440000u), 0);
  end();
}

TEST_F(DrawImageTest, PictureWithAlphaMapBlendsEachPixel) {
  const ddb::Rgba p = tiles(21, 9, true);
  EglBitmap* t = texture32(p);
  ASSERT_NE(t, nullptr);
  begin();
  ASSERT_EQ(draw_at(t, 200, 100), 0);
  end();
  expect_area(198, 98, 25, 13, [&](int x, int y) -> uint16_t {
    const int u = x - 200, v = y - 100;
    if (u < 0 || v < 0 || u >= 21 || v >= 9) return kBackground;
    return blend16(colour_of(p, u, v), kBackground, p.at(u, v)[3]);
  });
}

TEST_F(DrawImageTest, GlyphsAreDrawnInThePenColourWithOneFillPerColour) {
  auto cover = [](uint32_t x, uint32_t y) { return static_cast<uint8_t>((x * 16 + y * 13) & 0xFF); };
  EglBitmap* g = glyph(16, 20, cover);
  begin();
  mark();
  egl_SetForeground(gc_, 0xFC00);
  ASSERT_EQ(draw_at(g, 100, 50), 0);
  ASSERT_EQ(draw_at(g, 120, 50), 0);
  EXPECT_EQ(count(words_since_mark(), 0x09410000u), 1);
  egl_SetForeground(gc_, 0x83E0);
  ASSERT_EQ(draw_at(g, 140, 50), 0);
  EXPECT_EQ(count(words_since_mark(), 0x09410000u), 2);
  // A blended glyph goes through the scratch bitmap.
  egl_SetAlpha(gc_, 128);
  ASSERT_EQ(draw_at(g, 160, 50), 0);
  end();
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const uint16_t pen = k < 2 ? 0xFC00 : 0x83E0;
    expect_area(100 + 20 * k, 50, 16, 20, [&](int x, int y) {
      const uint16_t c = blend16(pen, kBackground, cover(x - 100 - 20 * k, y - 50));
      return k < 3 ? c : blend16(c, kBackground, 128);
    });
  }
}

// Text drawn from the glyph cache, glyph by glyph as the engine's text drawing
// does it: every glyph shows its glyph map, wherever its cell lies in the font
// texture (cells start at any multiple of 8 bytes of a row, while the engine's
// alpha-map address counts 64-byte units).
TEST_F(DrawImageTest, TextFromTheGlyphCacheShowsEachGlyphMap) {
  constexpr uint16_t kPen = 0xFFE0;
  const std::wstring text = L"Sphinx of black quartz, judge my vow! 0123456789";
  for (const int f : {0, 3}) {
    SCOPED_TRACE(f);
    const EglFont* font = egl_LoadFont(0, hmi_fonts[f].name);
    ASSERT_EQ(font, &hmi_fontHeaders[f]);
    ASSERT_EQ(egl_SetFontScale(font), 0);
    const int n = egl_ShapeText(static_cast<int32_t>(text.size()), text.c_str());
    ASSERT_GT(n, 20);
    struct Placed {
      uint32_t glyph;
      int x;
      uint32_t width;
    };
    std::vector<Placed> placed;
    std::set<uint32_t> cellsNotOn64 = {};
    constexpr int kTop = 40;
    begin();
    egl_SetForeground(gc_, kPen);
    int pen = 4;
    for (int k = 0; k < n; ++k) {
      EglGlyphSlot* slot = egl_GetGlyph(font, k);
      ASSERT_NE(slot, nullptr) << k;
      EglBitmap* bmp = egl_FontLoadDIB(font, slot);
      ASSERT_NE(bmp, nullptr) << k;
      if (bmp->width == 0) continue;  // a blank
      if (slot->texture % 64 != 0) cellsNotOn64.insert(slot->texture);
      ASSERT_EQ(egl_DrawImage(gc_, bmp, 0, 0, static_cast<int16_t>(bmp->width - 1),
                              static_cast<int16_t>(bmp->height - 1), 0, pen << 14, kTop << 14, 0),
                0);
      ASSERT_EQ(egl_ListRefGlyph(gc_->list, slot), 1);
      placed.push_back({slot->glyph, pen, bmp->width});
      pen += static_cast<int>(bmp->width) + 4;
    }
    ASSERT_LT(pen, kW);
    end();
    ASSERT_GT(cellsNotOn64.size(), 5u);

    // The picture against the maps the font engine gives for the same glyphs.
    const SceneFontFormat& format = sceneFontFormats[f];
    const int rows = hmi_fontHeaders[f].maxHeight;
    for (const Placed& g : placed) {
      FsGlyphMap* m = FS_get_glyphmap(eglFontEngine.state, g.glyph, FS_MAP_GRAY8);
      ASSERT_NE(m, nullptr);
      const int shift = format.ascent - m->top;
      expect_area(g.x, kTop, static_cast<int>(g.width), rows, [&](int x, int y) {
        const int mr = y - kTop - shift, mc = x - g.x;
        const uint8_t cover = mr >= 0 && mr < m->height && mc < m->width ? m->bits[mr * m->bytes_per_row + mc] : 0;
        return blend16(kPen, kBackground, cover);
      });
      FS_free_glyphmap(eglFontEngine.state, m);
      if (testing::Test::HasFailure()) return;
    }
    run_lists();
  }
}

// A list that draws a texture waits in the ring behind a list whose completion
// has not come, when the texture is deleted: it is freed only once the engine is
// idle, and the list draws it whole.
TEST_F(DrawImageTest, ATextureDeletedWhileAQueuedListReadsItIsFreedOnceTheEngineIsIdle) {
  const ddb::Rgba p = tiles(24, 16, false);
  EglBitmap* t = texture24(p);
  textures_.pop_back();  // deleted by the test
  const size_t blocks = physmem::blocks_in_use();

  hmi_extents_count = 0;
  egl_BeginUpdate();
  egl_SelectLayer(2);
  ASSERT_EQ(egl_BeginFrame(gc_), 0);  // a first list, into layer 2
  egl_EndFrame(gc_);
  egl_SelectLayer(0);
  ASSERT_EQ(egl_BeginFrame(gc_), 0);  // hands the first over: it runs, its completion waits
  egl_SetClipRect(gc_, 0, 0, kW - 1, kH - 1);
  egl_SetAlpha(gc_, 255);
  egl_ResetTransform(gc_);
  ASSERT_EQ(draw_at(t, 30, 20), 0);
  const uint32_t reader = eglListBuilding.load();
  egl_EndFrame(gc_);
  egl_EndUpdate();
  ASSERT_NE(eglListExecuting.load(), reader) << "the reading list waits in the ring";

  ASSERT_EQ(egl_DeleteImageLater(t), 0);
  std::atomic<bool> freed{false};
  int pendingWhileQueued = -1;
  size_t blocksWhileQueued = 0;
  std::thread engine([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pendingWhileQueued = freed.load() ? 0 : egl_DeletedImagesPending();
    blocksWhileQueued = physmem::blocks_in_use();
    display_test::run_lists();
  });
  egl_BeginUpdate();  // frees what was deleted, once the engine is idle
  freed = true;
  engine.join();
  egl_EndUpdate();
  EXPECT_EQ(pendingWhileQueued, 1) << "freed while a queued list still reads it";
  EXPECT_EQ(blocksWhileQueued, blocks);
  EXPECT_EQ(egl_DeletedImagesPending(), 0);
  EXPECT_LT(physmem::blocks_in_use(), blocks);
  expect_area(30, 20, 24, 16, [&](int x, int y) { return colour_of(p, x - 30, y - 20); });
}

TEST_F(DrawImageTest, GlyphTallerThanTheColourBitmapIsRefused) {
  const uint32_t rows = eglColorBmp.colour.size / 128 + 1;  // 64 wide: 128-byte colour rows
  EglBitmap* g = glyph(64, rows, [](uint32_t, uint32_t) { return uint8_t{255}; });
  begin();
  EXPECT_EQ(draw_at(g, 10, 10), -1);
  end();
  ASSERT_FALSE(errors().empty());
  EXPECT_EQ(errors().back(), "ERROR - Insufficient space for alpha map colorization!");
  expect_area(10, 10, 64, 4, [](int, int) { return kBackground; });
}

TEST_F(DrawImageTest, UniformBlendOfAnOpaquePicture) {
  const ddb::Rgba p = tiles(19, 11, false);
  EglBitmap* t = texture24(p);
  begin();
  egl_SetAlpha(gc_, 96);
  ASSERT_EQ(draw_at(t, 300, 200), 0);
  end();
  expect_area(299, 199, 21, 13, [&](int x, int y) -> uint16_t {
    const int u = x - 300, v = y - 200;
    if (u < 0 || v < 0 || u >= 19 || v >= 11) return kBackground;
    return blend16(colour_of(p, u, v), kBackground, 96);
  });
}

TEST_F(DrawImageTest, BlendOfAPictureWithAlphaMapIsComposedInScratch) {
  const ddb::Rgba p = tiles(23, 13, true);
  EglBitmap* t = texture32(p);
  begin();
  egl_SetClipRect(gc_, 0, 0, 405, kH - 1);  // cuts the picture: the scratch holds the visible part
  egl_SetAlpha(gc_, 100);
  ASSERT_EQ(draw_at(t, 390, 300), 0);
  end();
  expect_area(388, 298, 27, 17, [&](int x, int y) -> uint16_t {
    const int u = x - 390, v = y - 300;
    if (u < 0 || v < 0 || u >= 23 || v >= 13 || x > 405) return kBackground;
    return blend16(blend16(colour_of(p, u, v), kBackground, p.at(u, v)[3]), kBackground, 100);
  });
}

TEST_F(DrawImageTest, BlendsBeyondTheWorkBitmapsAreRefused) {
  struct Case {
    const char* name;
    EglBitmap* t;
    const char* message;
  };
  // Alpha rows of 2048 bytes x 118 lines exceed the blend bitmap; 1200-byte rows
  // x 401 lines the scratch bitmap.
  const Case cases[] = {
      {"uniform", texture24(tiles(2048, 118, false)), "ERROR - Insufficient scratch space for bitmap blending!"},
      {"with alpha map", texture32(tiles(600, 401, true)),
       "ERROR - Insufficient scratch space for complex bitmap blending!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.t, nullptr);
    scene_error_view::clear_errors();
    begin();
    egl_SetAlpha(gc_, 50);
    EXPECT_EQ(draw_at(c.t, 0, 0), -1);
    end();
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], c.message);
  }
}

TEST_F(DrawImageTest, BlendedPictureWithOneBitAlphaUsesTheTextureUnit) {
  const ddb::Rgba p = picture(16, 8, [](uint32_t x, uint32_t y) {
    return ((x * 16) & 0xFF) << 24 | 0x40u << 16 | ((y * 32) & 0xFF) << 8 | ((x + y) % 3 == 0 ? 0 : 255);
  });
  EglBitmap* t = load(p, {2, false, false, false, true});
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->flags & EGL_BMP_HAS_ALPHA);
  begin();
  egl_SetAlpha(gc_, 160);
  mark();
  ASSERT_EQ(draw_at(t, 50, 60), 0);
  EXPECT_EQ(count(words_since_mark(), 0x05600000u), 1);
  // Opaque, the same picture is a copy that skips its transparent pixels.
  egl_SetAlpha(gc_, 255);
  ASSERT_EQ(draw_at(t, 50, 80), 0);
  end();
  expect_area(48, 58, 20, 12, [&](int x, int y) -> uint16_t {
    const int u = x - 50, v = y - 60;
    if (u < 0 || v < 0 || u >= 16 || v >= 8 || p.at(u, v)[3] == 0) return kBackground;
    return blend16(colour_of(p, u, v), kBackground, 160);
  });
  expect_area(50, 80, 16, 8, [&](int x, int y) -> uint16_t {
    return p.at(x - 50, y - 80)[3] == 0 ? kBackground : colour_of(p, x - 50, y - 80);
  });

  // Not a power of two, the texture unit cannot draw it.
  EglBitmap* odd = load(tiles(40, 40, false), {2, false, false, false, true});
  begin();
  egl_SetAlpha(gc_, 160);
  EXPECT_EQ(draw_at(odd, 10, 10), -1);
  end();
  EXPECT_EQ(errors().back(), "ERROR - Texture dimensions are not a power of two!");
}

TEST_F(DrawImageTest, RotatedGlyphDrawsNothing) {
  EglBitmap* g = glyph(8, 10, [](uint32_t, uint32_t) { return uint8_t{255}; });
  begin();
  egl_SetForeground(gc_, 0xFFFF);
  set_transform(30, 1, 100, 300);
  mark();
  EXPECT_EQ(draw_at(g, 100, 100), 0);
  EXPECT_EQ(count(words_since_mark(), 0x1F000000u), 0);
  EXPECT_EQ(count(words_since_mark(), 0x21180000u), 0);
  end();
  EXPECT_TRUE(errors().empty());
}

TEST_F(DrawImageTest, ScaledPictureMustBeAPowerOfTwoOrHaveThatLayout) {
  SceneRaster r = {};
  ASSERT_EQ(egl_LoadDDB(project_picture("band").c_str(), &r), 1);
  textures_.push_back(r.bitmap);
  ASSERT_EQ(r.w, 100);
  ASSERT_EQ(r.h, 60);
  begin();
  set_transform(0, 1.5, 100, 100);
  EXPECT_EQ(draw_at(r.bitmap, 0, 0), -1);
  end();
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0], "ERROR - Texture dimensions are not a power of two!");

  // The same picture converted with the power-of-two layout is drawn scaled.
  EglBitmap* t = load(tiles(100, 60, false), {2, false, true, true, false});
  begin();
  set_transform(0, 1.5, 100, 100);
  EXPECT_EQ(draw_at(t, 0, 0), 0);
  end();
  EXPECT_EQ(errors().size(), 1u);
  // 150 x 90 pixels from (100, 422 - 100 - 90).
  EXPECT_NE(px(101, 233), kBackground);
  EXPECT_NE(px(248, 320), kBackground);
  EXPECT_EQ(px(99, 260), kBackground);
  EXPECT_EQ(px(251, 260), kBackground);
  EXPECT_EQ(px(150, 231), kBackground);
  EXPECT_EQ(px(150, 322), kBackground);
}

// Where each device pixel centre falls in the texture under the context's
// transform, by the convention documented with egl_DrawImage: device edge y =
// 422 - design y, (tx, ty) the texture's lower-left corner.
bool texel_of(const EglGC* gc, uint32_t w, uint32_t h, int x, int y, int& u, int& v) {
  const double a = gc->a / 16384.0, b = gc->b / 16384.0, c = gc->c / 16384.0, d = gc->d / 16384.0;
  const double X = x + 0.5 - gc->tx / 16384.0, Y = (kH - (y + 0.5)) - gc->ty / 16384.0;
  const double det = a * d - b * c;
  const double pu = (X * d - Y * c) / det, pv = (Y * a - X * b) / det;
  const double tu = pu, tv = h - pv;
  if (tu < 0 || tv < 0 || tu >= w || tv >= h) return false;
  u = static_cast<int>(std::floor(tu));
  v = static_cast<int>(std::floor(tv));
  return true;
}

TEST_F(DrawImageTest, TransformedPicturesLandWhereTheConventionPutsThem) {
  const ddb::Rgba p = tiles(32, 16, false);
  EglBitmap* t = texture24(p);
  for (int degrees : {90, 180, 270}) {
    SCOPED_TRACE(degrees);
    begin();
    set_transform(degrees, 1, 600, 250);
    ASSERT_EQ(draw_at(t, 0, 0), 0);
    end();
    int drawn = 0;
    expect_area(560, 130, 80, 80, [&](int x, int y) -> uint16_t {
      int u, v;
      if (!texel_of(gc_, 32, 16, x, y, u, v)) return kBackground;
      ++drawn;
      return colour_of(p, u, v);
    });
    EXPECT_EQ(drawn, 32 * 16);
  }
  // A half turn whose box is where an upright picture with its lower-left
  // corner at (600, 250) would be: the top row is device row 422 - 250 - 16 =
  // 156, exactly.
  begin();
  set_transform(180, 1, 632, 266);  // the same box, reached by a half turn
  ASSERT_EQ(draw_at(t, 0, 0), 0);
  end();
  EXPECT_EQ(px(600, 156), colour_of(p, 31, 15));
  EXPECT_EQ(px(631, 171), colour_of(p, 0, 0));
  EXPECT_EQ(px(600, 155), kBackground);
  EXPECT_EQ(px(600, 172), kBackground);
}

TEST_F(DrawImageTest, StagedRotationMatchesThePlainBlitOfTheTurnedPicture) {
  const ddb::Rgba p = tiles(32, 16, true);
  EglBitmap* t = texture32(p);
  for (int quarter : {1, 2, 3}) {
    SCOPED_TRACE(quarter * 90);
    const ddb::Rgba q = turned(p, quarter);
    EglBitmap* plain = texture32(q);
    begin();
    // The staged picture's box at (300, 100), the plain one 60 lines below.
    const double tx = quarter == 1 ? 300 + 16 : quarter == 2 ? 332 : 300;
    const double ty = quarter == 1 ? kH - 100 - 32 : quarter == 2 ? kH - 100 : kH - 100;
    set_transform(quarter * 90, 1, tx, ty);
    mark();
    ASSERT_EQ(draw_at(t, 0, 0), 0);
    EXPECT_EQ(count(words_since_mark(), 0x21180000u), 2);  // both planes through the texture unit
    egl_ResetTransform(gc_);
    ASSERT_EQ(draw_at(plain, 300, 160), 0);
    end();
    expect_area(296, 96, 40, 40, [&](int x, int y) { return px(x, y + 60); });
    expect_area(300, 160, static_cast<int>(q.width), static_cast<int>(q.height), [&](int x, int y) {
      return blend16(colour_of(q, x - 300, y - 160), kBackground, q.at(x - 300, y - 160)[3]);
    });
  }
}

// Bounding box and coverage-weighted centre of the pixels that differ from the
// background in [x0, x0 + w) x [y0, y0 + h).
struct Footprint {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  double cx = 0, cy = 0;
  int n = 0;
};

TEST_F(DrawImageTest, SlightlyRotatedPictureLandsWithinOnePixelOfThePlainBlit) {
  const ddb::Rgba p = tiles(32, 16, true);
  EglBitmap* t = texture32(p);
  auto footprint = [&](int x0, int y0, int w, int h) {
    Footprint f;
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) {
        if (px(x, y) == kBackground) continue;
        f.x0 = std::min(f.x0, x);
        f.y0 = std::min(f.y0, y);
        f.x1 = std::max(f.x1, x);
        f.y1 = std::max(f.y1, y);
        f.cx += x;
        f.cy += y;
        ++f.n;
      }
    }
    if (f.n > 0) {
      f.cx /= f.n;
      f.cy /= f.n;
    }
    return f;
  };
  for (int tilt : {1, -3}) {
    SCOPED_TRACE(tilt);
    begin();
    const int32_t m[6] = {0x4000, tilt, -tilt, 0x4000, 400 << 14, (kH - 100 - 16) << 14};
    egl_SetTransform(gc_, m);
    ASSERT_EQ(draw_at(t, 0, 0), 0);
    egl_ResetTransform(gc_);
    ASSERT_EQ(draw_at(t, 400, 200), 0);
    end();
    const Footprint staged = footprint(380, 80, 72, 56), plain = footprint(380, 180, 72, 56);
    ASSERT_GT(plain.n, 400);
    EXPECT_LE(std::abs(staged.x0 - plain.x0), 1);
    EXPECT_LE(std::abs(staged.x1 - plain.x1), 1);
    EXPECT_LE(std::abs(staged.y0 - (plain.y0 - 100)), 1);
    EXPECT_LE(std::abs(staged.y1 - (plain.y1 - 100)), 1);
    EXPECT_NEAR(staged.cx, plain.cx, 1.0);
    EXPECT_NEAR(staged.cy, plain.cy - 100, 1.0);
  }
}

TEST_F(DrawImageTest, NeedleRotatedAboutItsPivotPointsTheWayItTurns) {
  SceneRaster r = {};
  ASSERT_EQ(egl_LoadDDB(project_picture("needle").c_str(), &r), 1);
  textures_.push_back(r.bitmap);
  EglBitmap* needle = r.bitmap;
  ASSERT_EQ(needle->width, 64u);
  ASSERT_EQ(needle->height, 8u);
  // The hub is at (4, 4) from the picture's top-left: (4, 4) from its lower-left.
  const double hub = 4;
  const double Px = 640, Py = 120;  // pivot on the screen, device coordinates
  for (double degrees : {90.0, 30.0, -45.0, 160.0}) {
    SCOPED_TRACE(degrees);
    const double th = degrees * M_PI / 180.0, cs = std::cos(th), sn = std::sin(th);
    // Design point of the pivot: y up from the screen's lower edge.
    const double Dx = Px, Dy = kH - Py;
    begin();
    set_transform(degrees, 1, Dx - (hub * cs - hub * sn), Dy - (hub * sn + hub * cs));
    ASSERT_EQ(draw_at(needle, 0, 0), 0);
    end();
    // Where the needle shows: its centre lies along (cos, -sin) on the screen
    // (counter-clockwise turns point it upwards), not mirrored.
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 40; y < 200; ++y) {
      for (int x = 560; x < 720; ++x) {
        if (px(x, y) == kBackground) continue;
        sx += x + 0.5 - Px;
        sy += y + 0.5 - Py;
        ++n;
      }
    }
    ASSERT_GT(n, 100);
    sx /= n;
    sy /= n;
    const double along = sx * cs - sy * sn, across = sx * sn + sy * cs;
    EXPECT_GT(along, 10.0);
    EXPECT_LT(std::abs(across), 1.5);
    // The tip is drawn; where a mirrored tip would be, nothing is.
    const int tx = static_cast<int>(std::floor(Px + 40 * cs)), ty = static_cast<int>(std::floor(Py - 40 * sn));
    const int mx = static_cast<int>(std::floor(Px + 40 * cs)), my = static_cast<int>(std::floor(Py + 40 * sn));
    EXPECT_NE(px(tx, ty), kBackground);
    if (std::abs(sn) > 0.3) {
      EXPECT_EQ(px(mx, my), kBackground);
    }
    // Nothing lands on the mirror image of the pivot about the layer's centre.
    EXPECT_EQ(px(static_cast<int>(Px), kH - 1 - static_cast<int>(Py)), kBackground);
  }
}

TEST_F(DrawImageTest, StagingBoxLargerThanTheStagingTextureIsRefused) {
  EglBitmap* t = texture32(tiles(256, 256, true));
  begin();
  set_transform(0, 8, 0, 0);
  EXPECT_EQ(draw_at(t, 0, 0), -1);
  end();
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0], "ERROR - Insufficient space for alpha Texture!");
}

TEST_F(DrawImageTest, SegmentMismatchIsRefused) {
  EglBitmap* t = texture32(tiles(8, 8, true));
  const uint32_t draw = eglLayer[0].buffers[0].physical;
  struct Case {
    bool colour;
    const char* message;
  };
  for (const Case& c : {Case{true, "ERROR - Segment mismatch between image and frame buffer!"},
                        Case{false, "ERROR - Segment mismatch between alpha-map and frame buffer!"}}) {
    SCOPED_TRACE(c.message);
    EglBitmap fake = *t;
    DrvVideoBuffer& b = c.colour ? fake.colour : fake.alpha;
    b.physical = (draw ^ 0x4000000u) & ~0x3Fu;
    scene_error_view::clear_errors();
    begin();
    mark();
    EXPECT_EQ(draw_at(&fake, 10, 10), -1);
    EXPECT_EQ(count(words_since_mark(), 0x1F000000u), 0);
    end();
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], c.message);
  }
}

TEST_F(DrawImageTest, NothingToDrawAndRefusals) {
  EglBitmap* t = texture24(tiles(8, 8, false));
  begin();
  mark();
  egl_SetRasterMode(gc_, 0x2020102u);
  EXPECT_EQ(draw_at(t, 10, 10), 0);
  EXPECT_TRUE(words_since_mark().empty());
  egl_SetRasterMode(gc_, kDrawMode);
  egl_SetAlpha(gc_, 0);
  mark();
  EXPECT_EQ(draw_at(t, 10, 10), 0);
  EXPECT_TRUE(words_since_mark().empty());
  egl_SetAlpha(gc_, 255);
  EglBitmap empty = {};
  empty.width = empty.height = 8;
  EXPECT_EQ(draw_at(&empty, 10, 10), 0);
  EXPECT_EQ(egl_DrawImage(gc_, nullptr, 0, 0, 0, 0, 0, 0, 0, 0), -1);
  EglLayer* layer = gc_->layer;
  gc_->layer = nullptr;
  EXPECT_EQ(draw_at(t, 10, 10), -1);
  gc_->layer = layer;
  end();
  expect_area(8, 8, 12, 12, [](int, int) { return kBackground; });
  // A full list ends the drawing with -1.
  begin();
  egl_ListAlloc(gc_->list, static_cast<uint32_t>(gc_->list->wordsLeft) - 2);
  EXPECT_EQ(draw_at(t, 10, 10), -1);
  end();
}

TEST_F(DrawImageTest, ConvertedPicturesMatchTheirPngFiles) {
  struct Case {
    const char* name;
    int x, y;
  };
  const Case cases[] = {
      {"colour_bars", 10, 10},  // opaque
      {"dial_ring", 330, 10},   // packed, with alpha map
      {"badge", 480, 10},       // texture with alpha map
      {"tell_tale", 560, 10},   // palette PNG, one-bit alpha
      {"needle", 620, 10},      // power-of-two layout, alpha map
  };
  show_layer0();
  begin();
  std::vector<ddb::Rgba> pngs;
  for (const Case& c : cases) {
    SceneRaster r = {};
    ASSERT_EQ(egl_LoadDDB(project_picture(c.name).c_str(), &r), 1) << c.name;
    textures_.push_back(r.bitmap);
    ddb::Rgba png;
    std::string error;
    ASSERT_TRUE(ddb::read_png(project_png(c.name), png, error)) << error;
    ASSERT_EQ(r.w, static_cast<int16_t>(png.width));
    ASSERT_EQ(r.h, static_cast<int16_t>(png.height));
    pngs.push_back(png);
    ASSERT_EQ(draw_at(r.bitmap, c.x, c.y), 0) << c.name;
  }
  end();
  const display::Picture shown = display::latest_picture();
  auto widen5 = [](uint32_t c) { return static_cast<uint8_t>(c << 3 | c >> 2); };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const ddb::Rgba& png = pngs[i];
    const bool oneBit = std::string(cases[i].name) == "tell_tale";
    int bad = 0;
    for (uint32_t v = 0; v < png.height; ++v) {
      for (uint32_t u = 0; u < png.width; ++u) {
        const uint8_t a = png.at(u, v)[3];
        const uint16_t c = colour_of(png, u, v);
        const uint16_t want = oneBit ? (a >= 128 ? c : kBackground) : blend16(c, kBackground, a);
        const uint8_t* got = shown.at(cases[i].x + static_cast<int>(u), cases[i].y + static_cast<int>(v));
        if (got[0] != widen5(want >> 10 & 31) || got[1] != widen5(want >> 5 & 31) || got[2] != widen5(want & 31)) {
          if (bad++ < 3) ADD_FAILURE() << "pixel (" << u << ", " << v << ")";
        }
      }
    }
    EXPECT_EQ(bad, 0);
  }
}

}  // namespace
}  // namespace image_test
