// Text in every design font, white on black, drawn through the whole path: the
// render layer opens on the simulated display controller (starting the font
// engine), each line is shaped, its glyphs are rendered into the font texture and
// blended by the drawing engine into layer 0 as the engine's text drawing does it,
// and the composed display picture is compared with the reviewed golden picture.
//
// HMI_UPDATE_GOLDEN=1 writes the golden picture anew (review it before keeping
// it). Every run writes its picture to the build tree.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "display_test_support.h"
#include "drv_display.h"
#include "egl_font.h"
#include "egl_gc.h"
#include "egl_image.h"
#include "egl_render.h"
#include "hmi_text.h"
#include "scene_damage.h"
#include "scene_error_view.h"
#include "soc/core/intc.h"
#include "soc/core/regbus.h"
#include "soc/display/display.h"

namespace {

using namespace std::chrono_literals;
namespace display = soc::display;

constexpr int kW = display::kWidth;
constexpr int kH = display::kHeight;
constexpr uint32_t kWhite = 0xFFFF;
constexpr int kLeft = 12;
constexpr int kGap = 12;

uint8_t grey(const std::vector<uint8_t>& rgb, int x, int y) {
  const uint8_t* p = &rgb[(static_cast<size_t>(y) * kW + x) * 3];
  return std::max(p[0], std::max(p[1], p[2]));
}

// The picture against the reviewed golden picture (HMI_UPDATE_GOLDEN=1 writes it).
void expect_matches_golden(const display::Picture& picture, const char* golden_path, const char* actual_path) {
  if (std::getenv("HMI_UPDATE_GOLDEN") != nullptr) {
    ASSERT_TRUE(display::save_png(picture, golden_path));
    GTEST_SKIP() << "golden picture written to " << golden_path;
  }
  int gw = 0, gh = 0;
  const std::vector<uint8_t> golden = display_test::read_png(golden_path, &gw, &gh);
  ASSERT_EQ(gw, kW);
  ASSERT_EQ(gh, kH);

  // Rasterisers of other versions may move an edge by a pixel or change its
  // coverage: a pixel matches when a pixel within one pixel of it in the other
  // picture is within 80 levels of it. At most 1 % of the inked pixels may miss.
  auto misses = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int* inked) {
    int miss = 0;
    *inked = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const int v = grey(a, x, y);
        if (v > 0) ++*inked;
        bool ok = false;
        for (int dy = -1; dy <= 1 && !ok; ++dy) {
          for (int dx = -1; dx <= 1 && !ok; ++dx) {
            const int xx = x + dx, yy = y + dy;
            if (xx < 0 || yy < 0 || xx >= kW || yy >= kH) continue;
            ok = std::abs(grey(b, xx, yy) - v) <= 80;
          }
        }
        miss += ok ? 0 : 1;
      }
    }
    return miss;
  };
  int inkedActual = 0, inkedGolden = 0;
  const int missActual = misses(picture.rgb, golden, &inkedActual);
  const int missGolden = misses(golden, picture.rgb, &inkedGolden);
  EXPECT_LE(missActual, inkedGolden / 100) << "see " << actual_path;
  EXPECT_LE(missGolden, inkedGolden / 100) << "see " << actual_path;
  EXPECT_NEAR(inkedActual, inkedGolden, inkedGolden / 20);
}

class DesignFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HMI_ROOT", HMI_TEST_ROOT, 1);
    ASSERT_NO_FATAL_FAILURE(display_test::open_display(&gc_));
  }
  void TearDown() override {
    run_lists();
    display_test::close_display();
    unsetenv("HMI_ROOT");
  }

  void run_lists() { display_test::run_lists(); }

  // One text as the engine's text drawing draws it: shaped, then glyph by glyph
  // from the glyph cache, each glyph locked by the list that draws it. y is the
  // device row below the text.
  void draw_text(const EglFont* font, const std::wstring& text, int x, int y) {
    egl_SetFont(gc_, font);
    egl_SetForeground(gc_, kWhite);
    ASSERT_EQ(egl_SetFontScale(font), 0);
    const int n = egl_ShapeText(static_cast<int32_t>(text.size()), text.c_str());
    ASSERT_GT(n, 0);
    const int hf = egl_FontHeight(font);
    int pen = x;
    for (int k = 0; k < n; ++k) {
      EglGlyphSlot* slot = egl_GetGlyph(font, k);
      if (slot == nullptr) continue;
      if (EglBitmap* bmp = egl_FontLoadDIB(font, slot)) {
        ASSERT_EQ(egl_DrawImage(gc_, bmp, 0, 0, slot->advance, static_cast<int16_t>(hf), 0, (pen + slot->left) << 14,
                                (y - hf) << 14, 0),
                  0);
        ASSERT_EQ(egl_ListRefGlyph(gc_->list, slot), 1);
      }
      pen += slot->advance;
    }
  }

  // The advance of a text as draw_text sets it.
  int text_width(const EglFont* font, const std::wstring& text) {
    egl_SetFont(gc_, font);
    if (egl_SetFontScale(font) != 0) return 0;
    const int n = egl_ShapeText(static_cast<int32_t>(text.size()), text.c_str());
    int width = 0;
    for (int k = 0; k < n; ++k) {
      if (EglGlyphSlot* slot = egl_GetGlyph(font, k)) width += slot->advance;
    }
    return width;
  }

  void begin_layer() {
    egl_BeginUpdate();
    egl_SelectLayer(0);
    ASSERT_NE(egl_BeginFrame(gc_), -1);
    egl_SetRasterMode(gc_, 0x2020101);
    egl_SetAlpha(gc_, 255);
    egl_SetClipRect(gc_, 0, 0, kW - 1, kH - 1);
  }

  display::Picture show_layer(const char* actual_path) {
    egl_EndFrame(gc_);
    egl_EndUpdate();
    drv_layer_show(0, 0, 1);
    drv_layer_update(0, 0, 2);
    run_lists();
    display::step_retrace(1);
    display::Picture picture = display::latest_picture();
    EXPECT_TRUE(display::save_png(picture, actual_path));
    EXPECT_TRUE(soc::faults().empty());
    EXPECT_TRUE(scene_error_view::errors().empty());
    return picture;
  }

  EglGC* gc_ = nullptr;
};

TEST_F(DesignFonts, EveryDesignFontMatchesTheGoldenPicture) {
  for (int i = 0; i < kSceneFonts; ++i) ASSERT_EQ(egl_LoadFont(0, hmi_fonts[i].name), &hmi_fontHeaders[i]);

  // One frame of layer 0 with a line in each font.
  ASSERT_NO_FATAL_FAILURE(begin_layer());
  std::vector<std::pair<int, int>> bands;  // rows of each line
  int top = kGap / 2;
  for (int i = 0; i < kSceneFonts; ++i) {
    const EglFont* font = &hmi_fontHeaders[i];
    wchar_t size[16];
    std::swprintf(size, 16, L"%d px ", sceneFontFormats[i].xSize >> 16);
    const std::wstring line = std::wstring(size) + L"Sphinx of black quartz, judge my vow! 0123456789 ΑΒΓΔ Жж שלום مرحبا (א)";
    const int bottom = top + egl_FontHeight(font);
    draw_text(font, line, kLeft, bottom);
    bands.emplace_back(top, bottom - 1);
    top = bottom + kGap;
  }
  ASSERT_LE(top, kH);
  const display::Picture picture = show_layer(HMI_FONTS_ACTUAL);

  // White on black, and only inside the lines' rows.
  for (int y = 0; y < kH; ++y) {
    int line = -1;
    for (size_t b = 0; b < bands.size(); ++b) {
      if (y >= bands[b].first && y <= bands[b].second) line = static_cast<int>(b);
    }
    for (int x = 0; x < kW; ++x) {
      const uint8_t* p = picture.at(x, y);
      ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << "colour at " << x << "," << y;
      if (line < 0) {
        ASSERT_EQ(p[0], 0) << "ink outside the lines at " << x << "," << y;
      }
    }
  }
  for (const auto& [y0, y1] : bands) {
    int ink = 0;
    for (int y = y0; y <= y1; ++y) {
      for (int x = 0; x < kW; ++x) ink += picture.at(x, y)[0] == 255 ? 1 : 0;
    }
    EXPECT_GT(ink, 1000) << "line at rows " << y0 << ".." << y1;
  }

  expect_matches_golden(picture, HMI_FONTS_GOLDEN, HMI_FONTS_ACTUAL);
}

TEST_F(DesignFonts, AStatusLineInEveryLanguageMatchesTheGoldenPicture) {
  // The trip name, a distance with the language's kilometre word and the low tyre
  // pressure warning, from the text table in each of the 23 languages: two
  // columns, the right-to-left language aligned right. Each font's glyph slots
  // hold a few languages' glyphs, so the languages share three fonts of one
  // height band.
  constexpr int kFontOf[HMI_TEXT_LANGUAGE_COUNT] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 6,
                                                    6, 6, 6, 6, 6, 6, 1, 1, 1, 6, 1};
  constexpr int kPitch = 34;
  constexpr int kRightToLeft = 20;
  for (int i = 0; i < kSceneFonts; ++i) ASSERT_EQ(egl_LoadFont(0, hmi_fonts[i].name), &hmi_fontHeaders[i]);
  ASSERT_NO_FATAL_FAILURE(begin_layer());
  auto text = [](std::uint32_t id) {
    wchar_t w[30];
    EXPECT_EQ(HmiTextGet(id, w, 30), HMI_TEXT_COMPLETE);
    return std::wstring(w);
  };
  for (std::uint8_t lang = 0; lang < HMI_TEXT_LANGUAGE_COUNT; ++lang) {
    ASSERT_TRUE(HmiTextSetLanguage(lang));
    egl_SetTextDirection(lang == kRightToLeft ? 2 : 0);  // as the language switch sets it
    const std::wstring line = text(3461) + L" 1234 " + text(474) + L" \u00B7 " + text(105646);
    const EglFont* font = &hmi_fontHeaders[kFontOf[lang]];
    const int column = lang < 12 ? 0 : kW / 2;
    const int bottom = kGap / 2 + (lang % 12 + 1) * kPitch - 6;
    const int x = lang == kRightToLeft ? column + kW / 2 - kLeft - text_width(font, line) : column + kLeft;
    ASSERT_NO_FATAL_FAILURE(draw_text(font, line, x, bottom)) << "language " << int(lang);
  }
  HmiTextResetLanguage();
  egl_SetTextDirection(0);
  const display::Picture picture = show_layer(HMI_STATUS_ACTUAL);
  expect_matches_golden(picture, HMI_STATUS_GOLDEN, HMI_STATUS_ACTUAL);
}

}  // namespace
