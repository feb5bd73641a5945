// The engine drawing the feature design on the simulated display controller:
// the picture after the open, the render-list words of the drawing layer, the
// damage list, the per-layer redraw, bitmaps, the error hooks and a soak of
// random object changes whose every picture must be that of a full redraw.
//
// HMI_UPDATE_GOLDEN=1 writes the golden picture anew (review it before keeping
// it). Every run writes its picture to the build tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "design_feat_ids.h"
#include "display_test_support.h"
#include "drv_display.h"
#include "egl_font.h"
#include "egl_gc.h"
#include "egl_render.h"
#include "hm_trace_logger.h"
#include "scene_bitmap.h"
#include "scene_draw.h"
#include "scene_error_view.h"
#include "scene_geometry.h"
#include "scene_object.h"
#include "scene_tables.h"
#include "scene_target.h"
#include "scene_textio_format.h"
#include "soc/core/intc.h"
#include "soc/core/regbus.h"
#include "soc/display/display.h"

namespace {

namespace display = soc::display;
namespace df = design_feat;

constexpr int16_t H = 421;  // last display row

// The label rows as the design ships them, before the design start measures them again.
struct ShippedLabel {
  std::wstring text;
  SceneRect box;
};
const std::vector<ShippedLabel> kShippedLabels = [] {
  std::vector<ShippedLabel> rows;
  for (int32_t i = 0; i < hmi_labels_count; ++i) {
    rows.push_back({hmi_labels[i].text != nullptr ? hmi_labels[i].text : L"", hmi_labels[i].box});
  }
  return rows;
}();

// The words of one render list built during a call.
struct List {
  int32_t layer;
  std::vector<uint32_t> words;
};

std::vector<List> lists_built_by(const std::function<void()>& f) {
  const uint32_t first = eglListBuilding.load();
  f();
  const uint32_t last = eglListBuilding.load();
  std::vector<List> out;
  for (uint32_t i = first; i != last;) {
    i = (i + 1) % EGL_LISTS;
    const EglRenderList& l = eglRender[i];
    const auto* w = reinterpret_cast<const uint32_t*>(l.memory.virt);
    out.push_back({static_cast<int32_t>(l.target - eglLayer), std::vector<uint32_t>(w, static_cast<const uint32_t*>(l.writePtr))});
  }
  return out;
}

// Occurrences of a run of words.
int count_run(const std::vector<uint32_t>& words, const std::vector<uint32_t>& run) {
  int n = 0;
  for (size_t i = 0; i + run.size() <= words.size(); ++i) {
    if (std::equal(run.begin(), run.end(), words.begin() + static_cast<long>(i))) ++n;
  }
  return n;
}

uint32_t pt(int32_t x, int32_t y) { return (static_cast<uint32_t>(x) & 0xFFFF) | (static_cast<uint32_t>(y) << 16); }

std::vector<uint32_t> fill_words(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  return {0x09410000u, pt(x0, y0), static_cast<uint32_t>(x1 - x0 + 1) | static_cast<uint32_t>(y1 - y0 + 1) << 16};
}

class EngineFeat : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HMI_ROOT", HMI_TEST_ROOT, 1);
    ASSERT_NO_FATAL_FAILURE(open_feat());
  }

  // Opens the target on a reset display and shows its first frame.
  static void open_feat() {
    display_test::reset_display();
    drv_enable_layer_updates(0, 1);
    ASSERT_EQ(sceneTargetOpen(), 1);
    drv_display_enable(0, 1);
    // Only layer 0 is shown: the layers above it stay opaque until the view
    // framework places them.
    for (uint32_t l = 0; l < EGL_LAYERS; ++l) {
      drv_layer_show(0, l, l == 0 ? 1 : 0);
      drv_layer_update(0, l, 2);
    }
    settle();
  }

  void TearDown() override {
    sceneTargetClose();
    display::reset_for_test();
    soc::reset_for_test();
  }

  // Runs the lists and shows the frame.
  static void settle() {
    display_test::run_lists();
    display::step_retrace(1);
  }

  static void redraw() {
    sceneTargetRedrawDamage();
    settle();
  }

  // Words a drawing-layer call appends to a list opened on layer 0.
  static std::vector<uint32_t> words_of(const std::function<void(SceneTargetContext*, EglGC*)>& f) {
    egl_BeginUpdate();
    EXPECT_EQ(sceneSelectLayer(0), 1);
    SceneTargetContext* ctx = sceneTargetCurrentContext();
    EXPECT_EQ(egl_BeginFrame(ctx->gc), 0);
    const uint32_t* mark = ctx->gc->list->writePtr;
    f(ctx, ctx->gc);
    std::vector<uint32_t> w(mark, static_cast<const uint32_t*>(ctx->gc->list->writePtr));
    egl_EndFrame(ctx->gc);
    egl_EndUpdate();
    hmi_extents_count = 0;
    settle();
    return w;
  }

  static void damage(SceneRect r, int16_t layer) {
    sceneExtentLayer = layer;
    sceneAddDamageRect(&r);
  }

  static void damage_all() { damage({0, 0, 1279, 421}, -1); }

  static SceneDrawAttrs attrs(uint32_t fg, int16_t pattern, int16_t opacity) {
    SceneDrawAttrs a{};
    a.fg = fg;
    a.bg = fg;
    a.brush = -1;
    a.pattern = pattern;
    a.font = -1;
    a.clip = {1, 1, 0, 0};  // none
    a.opacity = opacity;
    a.layer = -1;
    return a;
  }
};

// ---------------------------------------------------------------------------
// The picture

TEST_F(EngineFeat, OpenDrawsTheGoldenPictureAndAnUndamagedRedrawCallsNothing) {
  EXPECT_TRUE(scene_error_view::errors().empty()) << scene_error_view::errors().front();
  const display::Picture picture = display::latest_picture();
  ASSERT_TRUE(display::save_png(picture, HMI_FEAT_ACTUAL));
  if (std::getenv("HMI_UPDATE_GOLDEN") != nullptr) {
    ASSERT_TRUE(display::save_png(picture, HMI_FEAT_GOLDEN));
    GTEST_SKIP() << "golden picture written to " << HMI_FEAT_GOLDEN;
  }
  int w = 0, h = 0;
  const std::vector<uint8_t> golden = display_test::read_png(HMI_FEAT_GOLDEN, &w, &h);
  ASSERT_EQ(w, display::kWidth);
  ASSERT_EQ(h, display::kHeight);
  // Shapes and pictures match exactly; the glyphs of another rasteriser
  // version may differ at their edges (a few hundred pixels at most).
  int differing = 0;
  for (size_t i = 0; i < golden.size(); ++i) differing += golden[i] != picture.rgb[i] ? 1 : 0;
  EXPECT_LE(differing, 600) << "see " << HMI_FEAT_ACTUAL;
  // The needle (red) and the left dial's face.
  EXPECT_GT(picture.at(320, 150)[0], 200);
  EXPECT_LT(picture.at(320, 150)[1], 80);

  const uint64_t lists = display::lists_completed();
  const uint32_t building = eglListBuilding.load();
  sceneTargetRedrawDamage();
  EXPECT_EQ(eglListBuilding.load(), building);
  EXPECT_EQ(eglUpdateActive.load(), 0);
  settle();
  EXPECT_EQ(display::lists_completed(), lists);
}

TEST_F(EngineFeat, ASecondOpenDrawsNothingAndAReopenAfterCloseDrawsTheSamePicture) {
  const display::Picture first = display::latest_picture();
  const uint32_t building = eglListBuilding.load();
  EXPECT_EQ(sceneTargetOpen(), 1);
  EXPECT_EQ(eglListBuilding.load(), building);

  sceneTargetClose();
  EXPECT_EQ(sceneTargetState(), kSceneTargetClosed);
  EXPECT_EQ(hmi_fonts[df::font_small].handle, 0u);
  EXPECT_EQ(hmi_patterns[df::pattern_hatch].bitmap, nullptr);
  sceneTargetClose();  // closing a closed target only keeps it closed
  ASSERT_NO_FATAL_FAILURE(open_feat());
  EXPECT_TRUE(display::latest_picture().rgb == first.rgb);
  EXPECT_TRUE(scene_error_view::errors().empty());
}

TEST_F(EngineFeat, APictureUnderAPureTranslationLandsAtItsTranslatedPlace) {
  // The strip's gradient bar: 200 x 16 at (40, 380) (design, y up), top row
  // #2060ff, bottom row #001040.
  const display::Picture p = display::latest_picture();
  const int top = H - (380 + 15);
  EXPECT_EQ(p.at(40, top)[2] >> 3, 0xFF >> 3);
  EXPECT_EQ(p.at(239, top)[0] >> 3, 0x20 >> 3);
  EXPECT_EQ(p.at(239, top + 15)[2] >> 3, 0x40 >> 3);
  EXPECT_EQ(p.at(39, top)[2], 0);
  EXPECT_EQ(p.at(240, top)[2], 0);
  EXPECT_EQ(p.at(40, top - 1)[2], 0);

  // Moved by a fraction-free translation, the bar is drawn there.
  SceneDynObj& bar = hmi_dobjs[df::obj_strip_bar];
  sceneObjectDamage(kSceneDynamic, df::obj_strip_bar);
  bar.base.tx += 500 * kSceneFixedOne;
  bar.base.ty -= 370 * kSceneFixedOne;
  sceneRefreshTransform(kSceneDynamic, df::obj_strip_bar);
  sceneObjectBounds(df::obj_strip_bar);
  sceneObjectDamage(kSceneDynamic, df::obj_strip_bar);
  redraw();
  const display::Picture q = display::latest_picture();
  EXPECT_EQ(q.at(540, top + 370)[2] >> 3, 0xFF >> 3);
  EXPECT_EQ(q.at(539, top + 370)[2], 0);
  EXPECT_EQ(q.at(739, top + 385)[2] >> 3, 0x40 >> 3);
  EXPECT_EQ(q.at(740, top + 385)[2], 0);
  EXPECT_EQ(q.at(40, top)[2], 0);
}

// ---------------------------------------------------------------------------
// Drawing-layer words

TEST_F(EngineFeat, FilledRectangleWords) {
  const SceneRectObj row = {10, 10, 109, 59, 1};
  SceneTransform t = kSceneTransformIdentity;
  const SceneDrawAttrs red = attrs(0x000000FFu, df::pattern_solid, -1);
  std::vector<uint32_t> w = words_of([&](SceneTargetContext* c, EglGC* gc) { sceneDrawRect(c, gc, &red, &row, 1, &t); });
  EXPECT_EQ(count_run(w, {0xF1010120u, 0xFC00u}), 1);
  ASSERT_GE(w.size(), 3u);
  EXPECT_EQ(std::vector<uint32_t>(w.end() - 3, w.end()), (std::vector<uint32_t>{0x09410000u, 10u | 362u << 16, 100u | 50u << 16}));

  const SceneDrawAttrs half = attrs(0x000000FFu, df::pattern_solid, 128);
  w = words_of([&](SceneTargetContext* c, EglGC* gc) { sceneDrawRect(c, gc, &half, &row, 1, &t); });
  ASSERT_GE(w.size(), 10u);
  EXPECT_EQ(std::vector<uint32_t>(w.end() - 10, w.end()),
            (std::vector<uint32_t>{0x05600000u, 362u << 16, 10u << 16, 0, 10u << 16, 0, 110u << 16, 0, 0, 50u << 16}));
  EXPECT_EQ(count_run(w, {0xF101010Au, 0x680u}), 1);

  // Turned by 30 degrees: a triangle fan over the four corners, y flipped.
  sceneTransformRotate(&t, 30 * kSceneFixedOne);
  w = words_of([&](SceneTargetContext* c, EglGC* gc) { sceneDrawRect(c, gc, &red, &row, 1, &t); });
  uint32_t p[4];
  const int16_t xy[8] = {10, 10, 109, 10, 109, 59, 10, 59};
  for (int k = 0; k < 4; ++k) {
    int16_t x, y;
    sceneTransformPointInt(&t, xy[2 * k], xy[2 * k + 1], &x, &y);
    p[k] = pt(x, H - y);
  }
  ASSERT_GE(w.size(), 10u);
  EXPECT_EQ(std::vector<uint32_t>(w.end() - 10, w.end()),
            (std::vector<uint32_t>{0x71FF0000u, p[0], 0x71FF0001u, p[1], 0x07620002u, p[2], 0x71FF0001u, p[2],
                                   0x07620002u, p[3]}));

  // A quarter turn stays a rectangle: (10..109, 10..59) becomes x -59..-10, y 10..109.
  SceneTransform q = kSceneTransformIdentity;
  q.a = 0;
  q.b = kSceneFixedOne;
  q.c = -kSceneFixedOne;
  q.d = 0;
  q.tx = 200 * kSceneFixedOne;
  w = words_of([&](SceneTargetContext* c, EglGC* gc) { sceneDrawRect(c, gc, &red, &row, 1, &q); });
  EXPECT_EQ(count_run(w, {0x71FF0000u}), 0);
  EXPECT_EQ(count_run(w, fill_words(141, H - 109, 190, H - 10)), 1);
}

TEST_F(EngineFeat, LinesPolygonsAndClipEdgeCases) {
  EglGC* gc = sceneTargetCurrentContext()->gc;
  std::vector<uint32_t> w = words_of([&](SceneTargetContext*, EglGC* g) {
    egl_SetForeground(g, 0xFC00);
    egl_SetAlpha(g, 255);
    const SceneDevicePoint a = {5, 5};
    EXPECT_EQ(sceneLine(g, a, a), 0);  // equal ends: nothing
    const SceneDevicePoint tri[3] = {{0, 0}, {10, 0}, {0, 0}};
    egl_SetFillColor(g, 0xFC00);
    EXPECT_EQ(scenePolygon(g, tri, 3, 1), -1);  // too few points
    const SceneDevicePoint quad[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 0}};
    EXPECT_EQ(scenePolygon(g, quad, 4, 1), 0);
    egl_SetClipRect(g, 100, 100, 200, 200);
    EXPECT_EQ(sceneRect(g, 0, 0, 50, 50, 1), 0);  // outside the clip: nothing
  });
  EXPECT_EQ(count_run(w, {0x73000000u}), 0);
  EXPECT_EQ(count_run(w, {0x71FF0000u, pt(0, 0), 0x71FF0001u, pt(10, 0), 0x07620002u, pt(10, 10)}), 1);
  EXPECT_EQ(count_run(w, {0x09410000u}), 0);
  (void)gc;

  // A clip with x0 > x1 leaves the context's clip as it is.
  egl_SetClipRect(gc, 1, 2, 3, 4);
  SceneDrawAttrs a = attrs(0xFF, df::pattern_solid, -1);
  a.clip = {10, 0, 5, 100};
  sceneSetFillAttributes(sceneTargetCurrentContext(), gc, &a, H);
  EXPECT_EQ(gc->clipX0, 1);
  EXPECT_EQ(gc->clipX1, 3);
  // Design red reaches the render layer as 0x00FF0000.
  EXPECT_EQ(sceneDeviceColor(sceneTargetCurrentContext(), 0x000000FFu), 0xFC00u);
}

// ---------------------------------------------------------------------------
// Damage list

TEST_F(EngineFeat, DamageMergesTouchingRectanglesOfOneLayer) {
  struct Case {
    std::vector<std::pair<SceneRect, int16_t>> add;
    std::vector<std::pair<SceneRect, int16_t>> want;
  };
  const std::vector<Case> cases = {
      {{{{0, 0, 10, 10}, 0}, {{11, 0, 20, 10}, 0}}, {{{0, 0, 10, 10}, 0}, {{11, 0, 20, 10}, 0}}},
      {{{{0, 0, 10, 10}, 0}, {{10, 0, 20, 10}, 0}}, {{{0, 0, 20, 10}, 0}}},
      // A bridge between two leaves one, in the earlier one's place.
      {{{{50, 50, 60, 60}, 1}, {{0, 0, 10, 10}, 0}, {{30, 0, 40, 10}, 0}, {{10, 5, 30, 6}, 0}},
       {{{50, 50, 60, 60}, 1}, {{0, 0, 40, 10}, 0}}},
      {{{{30, 0, 40, 10}, 0}, {{0, 0, 10, 10}, 0}, {{5, 2, 35, 3}, 0}}, {{{0, 0, 40, 10}, 0}}},
      // Layers never merge.
      {{{{0, 0, 10, 10}, 2}, {{0, 0, 10, 10}, 3}}, {{{0, 0, 10, 10}, 2}, {{0, 0, 10, 10}, 3}}},
      // Inside an existing one: nothing changes.
      {{{{0, 0, 10, 10}, 0}, {{2, 2, 3, 3}, 0}}, {{{0, 0, 10, 10}, 0}}},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    hmi_extents_count = 0;
    for (const auto& [r, l] : cases[c].add) damage(r, l);
    ASSERT_EQ(hmi_extents_count, static_cast<int32_t>(cases[c].want.size())) << "case " << c;
    for (size_t i = 0; i < cases[c].want.size(); ++i) {
      const SceneRect& e = hmi_extents[i];
      const SceneRect& r = cases[c].want[i].first;
      EXPECT_TRUE(e.x0 == r.x0 && e.y0 == r.y0 && e.x1 == r.x1 && e.y1 == r.y1) << "case " << c << " entry " << i;
      EXPECT_EQ(hmi_extentLayer[i], cases[c].want[i].second) << "case " << c;
    }
  }

  hmi_extents_count = 0;
  scene_error_view::clear_errors();
  for (int i = 0; i < 4917; ++i) damage({static_cast<int16_t>(3 * (i % 400)), static_cast<int16_t>(3 * (i / 400)),
                                          static_cast<int16_t>(3 * (i % 400) + 1), static_cast<int16_t>(3 * (i / 400) + 1)},
                                         0);
  EXPECT_EQ(hmi_extents_count, 4916);
  ASSERT_EQ(scene_error_view::errors().size(), 1u);
  EXPECT_EQ(scene_error_view::errors()[0], "exceeded max number of extents");
  hmi_extents_count = 0;
}

TEST_F(EngineFeat, ObjectDamageSkipsHiddenOffCardAndEmptyObjectsAndCarriesTheLayer) {
  hmi_extents_count = 0;
  sceneObjectDamage(kSceneDynamic, df::obj_tt_abs_dim);  // hidden
  sceneObjectDamage(kSceneDynamic, df::obj_gear_r);      // not on the shown card
  sceneObjectDamage(kSceneDynamic, df::obj_tt_abs);      // a one-point rectangle
  EXPECT_EQ(hmi_extents_count, 0);
  sceneObjectDamage(kSceneDynamic, df::obj_gear_p);
  sceneObjectDamage(kSceneDynamic, df::obj_tacho_needle);
  ASSERT_EQ(hmi_extents_count, 2);
  EXPECT_EQ(hmi_extentLayer[0], 2);
  EXPECT_EQ(hmi_extentLayer[1], 0);  // no layer anywhere above it
  hmi_extents_count = 0;
}

// ---------------------------------------------------------------------------
// Redraw by layer

TEST_F(EngineFeat, RedrawOpensOneListPerDamagedLayerInUse) {
  damage({600, 300, 700, 350}, 3);
  std::vector<List> lists = lists_built_by([] { sceneTargetRedrawDamage(); });
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].layer, 3);
  EXPECT_EQ(hmi_extents_count, 0);
  settle();

  // Every layer: the render layer uses 0 and 2-5; layer 1 draws nothing and
  // stops nothing.
  damage({600, 300, 700, 350}, -1);
  lists = lists_built_by([] { sceneTargetRedrawDamage(); });
  std::vector<int32_t> layers;
  for (const List& l : lists) layers.push_back(l.layer);
  EXPECT_EQ(layers, (std::vector<int32_t>{0, 2, 3, 4, 5}));
  settle();
}

TEST_F(EngineFeat, ARedrawWhoseListDoesNotOpenShowsTheLayersDrawnAndKeepsTheRest) {
  damage({600, 300, 700, 350}, 0);
  damage({100, 50, 150, 80}, 2);
  damage({600, 300, 700, 350}, 3);
  const uint32_t shownBefore = eglLayer[0].displayed.load();
  eglFailFrameLayer = 2;
  std::vector<List> lists = lists_built_by([] { sceneTargetRedrawDamage(); });
  eglFailFrameLayer = -1;
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].layer, 0);
  // The update is ended: layer 0's new frame goes to the display.
  EXPECT_EQ(eglUpdateActive.load(), 0);
  settle();
  EXPECT_NE(eglLayer[0].displayed.load(), shownBefore);
  EXPECT_EQ(eglLayer[0].displayed.load(), eglLayer[0].draw);
  // The damage of the layers not drawn stays, in its order.
  ASSERT_EQ(hmi_extents_count, 2);
  EXPECT_EQ(hmi_extentLayer[0], 2);
  EXPECT_EQ(hmi_extents[0].x0, 100);
  EXPECT_EQ(hmi_extentLayer[1], 3);

  // The next redraw draws it.
  lists = lists_built_by([] { sceneTargetRedrawDamage(); });
  std::vector<int32_t> layers;
  for (const List& l : lists) layers.push_back(l.layer);
  EXPECT_EQ(layers, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(hmi_extents_count, 0);
  settle();
}

TEST_F(EngineFeat, ARootOverTwoDamageRectanglesIsDrawnTwiceClippedToEach) {
  // Two areas of the left dial's face, away from the needle and the label.
  damage({200, 100, 209, 109}, 0);
  damage({220, 100, 229, 109}, 0);
  std::vector<List> lists = lists_built_by([] { sceneTargetRedrawDamage(); });
  ASSERT_EQ(lists.size(), 1u);
  // Each area: cleared once, the face filled once, clipped to it.
  EXPECT_EQ(count_run(lists[0].words, fill_words(200, H - 109, 209, H - 100)), 2);
  EXPECT_EQ(count_run(lists[0].words, fill_words(220, H - 109, 229, H - 100)), 2);
  settle();

  // The status strip has no layer: on layer 0 its hatched box is filled, on
  // layer 2 (448 pixels wide) only cleared.
  damage({440, 381, 447, 390}, -1);
  lists = lists_built_by([] { sceneTargetRedrawDamage(); });
  ASSERT_GE(lists.size(), 2u);
  EXPECT_EQ(lists[0].layer, 0);
  EXPECT_EQ(count_run(lists[0].words, fill_words(440, H - 390, 447, H - 381)), 2);
  EXPECT_EQ(lists[1].layer, 2);
  EXPECT_EQ(count_run(lists[1].words, fill_words(440, H - 390, 447, H - 381)), 1);
  settle();
}

TEST_F(EngineFeat, IndexesFromTheTablesAreCheckedBeforeUse) {
  // Rows pointing outside their tables are skipped, not followed.
  const SceneChildSlot slot = hmi_children[hmi_dobjs[df::obj_dial].firstChild];
  const int16_t parent = hmi_dobjs[df::obj_needle].parent;
  const int16_t typeIndex = hmi_dobjs[df::obj_tacho_needle].typeIndex;
  const int16_t count = hmi_dobjs[df::obj_tacho].childCount;
  hmi_children[hmi_dobjs[df::obj_dial].firstChild].index = 30000;
  hmi_dobjs[df::obj_needle].parent = 30000;
  hmi_dobjs[df::obj_tacho_needle].typeIndex = 30000;
  const int16_t saved = hmi_dobjs[df::obj_tacho].firstChild;
  hmi_dobjs[df::obj_tacho].firstChild = static_cast<int16_t>(hmi_children_count - 1);
  hmi_dobjs[df::obj_tacho].childCount = 50;
  damage_all();
  redraw();
  SceneRect r;
  sceneObjectExtent(kSceneDynamic, df::obj_tacho, &r);
  sceneObjectBounds(df::obj_needle);
  EXPECT_EQ(sceneObjHidden(30000, kSceneDynamic), 1);
  EXPECT_EQ(sceneObjExtentLayer(-5, kSceneStatic), 0);
  hmi_dobjs[df::obj_tacho].firstChild = saved;
  hmi_dobjs[df::obj_tacho].childCount = count;
  hmi_dobjs[df::obj_tacho_needle].typeIndex = typeIndex;
  hmi_dobjs[df::obj_needle].parent = parent;
  hmi_children[hmi_dobjs[df::obj_dial].firstChild] = slot;
}

// ---------------------------------------------------------------------------
// Errors

TEST_F(EngineFeat, ErrorTextsAreCutAndTracedUnderTheEngineModule) {
  // A trace file of this test's own.
  cHmTraceLogger* log = cHmTraceLogger::getInstance();
  const std::string trace = std::string(HMI_FEAT_ACTUAL) + ".trace.log";
  std::remove(trace.c_str());
  setenv("HMI_TRACE_FILE", trace.c_str(), 1);
  log->closeFile();
  log->openFile();
  scene_error_view::clear_errors();
  std::wstring longText;
  for (int i = 0; i < 600; ++i) longText.push_back(static_cast<wchar_t>(0x1F100 + 'A' + i % 26));
  HmiCodeGenErrorB(longText.c_str());
  ASSERT_EQ(scene_error_view::errors().size(), 1u);
  const std::string cut = scene_error_view::errors()[0];
  ASSERT_EQ(cut.size(), 511u);
  for (size_t i = 0; i < cut.size(); ++i) ASSERT_EQ(cut[i], static_cast<char>('A' + i % 26));

  // Silent until module 710 is switched on.
  ASSERT_GE(log->findModule(kSceneTraceModule), 0);
  EXPECT_FALSE(log->isEnabled(kSceneTraceModule, HM_TRACE_LEVEL_ERROR));
  ASSERT_TRUE(log->setModuleLevels(kSceneTraceModule, true, HM_TRACE_LEVEL_ERROR));
  HmiCodeGenErrorC(longText.c_str());
  log->setModuleLevels(kSceneTraceModule, false, HM_TRACE_LEVEL_ERROR);
  std::ifstream in(trace);
  std::stringstream all;
  all << in.rdbuf();
  // The trace line keeps as much of it as its buffer holds.
  EXPECT_NE(all.str().find("ERROR 0000: Scene code gen message: " + cut.substr(0, 300)), std::string::npos);

  scene_error_view::clear_errors();
  EXPECT_EQ(sceneSelectLayer(0), 1);
  EXPECT_EQ(sceneSelectLayer(6), 0);
  EXPECT_EQ(sceneSelectLayer(-1), 0);
  EXPECT_EQ(sceneCurrentLayer(), 0);
  EXPECT_EQ(scene_error_view::errors(), (std::vector<std::string>{"Error invalid layer: 6", "Error invalid layer: -1"}));
}

TEST_F(EngineFeat, AMissingCharacterIsReportedOncePerRun) {
  scene_error_view::clear_errors();
  const uintptr_t font = sceneFontHandle(df::font_small);
  ASSERT_NE(font, 0u);
  int32_t w = -1, h = -1, lb = -1;
  EXPECT_EQ(sceneTextExtent(font, &w, &h, &lb, -1, L""), -1);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(sceneTextExtent(font, &w, &h, &lb, -1, L"A\uE000B"), 0);
  EXPECT_EQ(sceneTextExtent(font, &w, &h, &lb, -1, L"\uE001"), 0);
  const std::vector<std::string> e = scene_error_view::errors();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].rfind("char 0xe000 missing from font -hmi-HMI Linked Sans", 0), 0u) << e[0];
}

TEST_F(EngineFeat, FontOpenByDesignNameAndByParsedName) {
  scene_error_view::clear_errors();
  // A design font opened again keeps its handle and its glyph cache: the font
  // layer is not asked a second time.
  const wchar_t* name = hmi_fonts[df::font_small].name;
  const uintptr_t handle = sceneFontHandle(df::font_small);
  ASSERT_NE(handle, 0u);
  EglGlyphSlot** const cacheList = eglFontCache[df::font_small].list;
  EXPECT_EQ(sceneOpenFont(name), handle);
  EXPECT_EQ(eglFontCache[df::font_small].list, cacheList);
  EXPECT_TRUE(scene_error_view::errors().empty());

  const std::vector<std::pair<const wchar_t*, std::string>> cases = {
      {L"-hmi-Other Sans-medium-r-condensed--27-200-72-72-p-0-iso10646-1", "Could not find font"},
      {L"-hmi-Other Sans-medium-rom-condensed--27-200-72-72-p-0-iso10646-1", "Could not parse font name"},
      {L"-hmi-Other Sans-medium-r-condensed--2a-200-72-72-p-0-iso10646-1", "Could not parse font name"},
      {L"-*-*-medium-r-condensed--27-200-72-72-p-0-iso10646-1", "Font name must have a Font Family"},
  };
  for (const auto& [fontName, message] : cases) {
    scene_error_view::clear_errors();
    EXPECT_EQ(sceneOpenFont(fontName), 0u);
    EXPECT_EQ(scene_error_view::errors(), std::vector<std::string>{message});
  }

  // Nothing opens while the target is closed.
  sceneTargetClose();
  scene_error_view::clear_errors();
  EXPECT_EQ(sceneOpenFont(L"-hmi-Other Sans-medium-r-condensed--27-200-72-72-p-0-iso10646-1"), 0u);
  EXPECT_TRUE(scene_error_view::errors().empty());
  ASSERT_NO_FATAL_FAILURE(open_feat());
}

TEST_F(EngineFeat, TheShippedLabelBoxesAreTheBoxesTheEngineMeasures) {
  // The design compiler measured every label with the font layer at the font's
  // pixel size; the design start measures them again with the running engine.
  ASSERT_EQ(static_cast<int32_t>(kShippedLabels.size()), hmi_labels_count);
  int compared = 0;
  for (int32_t i = 0; i < hmi_labels_count; ++i) {
    const ShippedLabel& shipped = kShippedLabels[i];
    // A text field may have replaced its text since.
    if (hmi_labels[i].text == nullptr || shipped.text != hmi_labels[i].text || shipped.text.empty()) continue;
    const SceneRect& box = hmi_labels[i].box;
    SCOPED_TRACE(testing::Message() << "label " << i);
    EXPECT_EQ(box.x0, shipped.box.x0);
    EXPECT_EQ(box.x1, shipped.box.x1);
    EXPECT_EQ(box.y1, shipped.box.y1);
    EXPECT_EQ(box.y1, hmi_fontHeaders[hmi_labels[i].font].maxHeight);
    ++compared;
  }
  EXPECT_GT(compared, 10);
  // The fonts' bands tile the font texture from its first row.
  for (int32_t f = 0; f < kSceneFonts; ++f) {
    EXPECT_EQ(sceneFontFormats[f].bandRow, f == 0 ? 0 : sceneFontFormats[f - 1].bandRow + hmi_fontHeaders[f - 1].maxHeight);
  }
  EXPECT_LE(sceneFontFormats[6].bandRow + hmi_fontHeaders[6].maxHeight, static_cast<int32_t>(kEglFontTextureHeight));
}

TEST_F(EngineFeat, AMaxPixelCountCutsATextFromTheBackOrKeepsItsEnd) {
  const uintptr_t font = sceneFontHandle(df::font_small);
  ASSERT_NE(font, 0u);
  const std::wstring text = L"Range 1234 km to empty";
  auto width = [&](int32_t first, int32_t count) {
    int32_t w = 0, h = 0, lb = 0;
    sceneTextExtent(font, &w, &h, &lb, count, text.c_str() + first);
    return w;
  };
  for (const int32_t limit : {1, 40, 90, 150}) {
    for (const bool keepEnd : {false, true}) {
      int32_t first = -1;
      const int32_t kept = sceneTextFieldPixelCut(font, text.c_str(), static_cast<int32_t>(text.size()), limit, keepEnd, &first);
      SCOPED_TRACE(std::to_string(limit) + (keepEnd ? " front" : " back"));
      ASSERT_GE(kept, 1);
      ASSERT_LT(kept, static_cast<int32_t>(text.size()));
      // From the back the start stays; from the front the end stays.
      EXPECT_EQ(first, keepEnd ? static_cast<int32_t>(text.size()) - kept : 0);
      if (kept > 1) {
        EXPECT_LT(width(first, kept), limit);
        // One more character would reach the limit.
        EXPECT_GE(keepEnd ? width(first - 1, kept + 1) : width(first, kept + 1), limit);
      }
    }
  }
  // A text narrower than the limit is kept whole; an empty one gives nothing.
  int32_t first = -1;
  EXPECT_EQ(sceneTextFieldPixelCut(font, L"km", 2, 300, true, &first), 2);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(sceneTextFieldPixelCut(font, L"", 0, 300, false, &first), 0);
}

TEST_F(EngineFeat, DisplayTextsOfAField) {
  const uintptr_t font = sceneFontHandle(df::font_small);
  ASSERT_NE(font, 0u);
  const std::wstring text = L"Range 1234 km to empty";
  int32_t w = 0, h = 0, lb = 0;
  // A pixel limit cuts from the back, in mode 7 from the front.
  const std::wstring back = sceneTextFieldDisplayText(font, text, 0, 0, false, 0, 60);
  const std::wstring front = sceneTextFieldDisplayText(font, text, 0, 0, true, 7, 60);
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(text.rfind(back, 0), 0u);
  EXPECT_EQ(text.substr(text.size() - front.size()), front);
  sceneTextExtent(font, &w, &h, &lb, -1, back.c_str());
  EXPECT_LT(w, 60);
  sceneTextExtent(font, &w, &h, &lb, -1, front.c_str());
  EXPECT_LT(w, 60);
  // The scroll position and the char count.
  EXPECT_EQ(sceneTextFieldDisplayText(font, text, 6, 0, false, 0, 0), L"1234 km to empty");
  EXPECT_EQ(sceneTextFieldDisplayText(font, text, 6, 4, false, 1, 0), L"1234");
  EXPECT_EQ(sceneTextFieldDisplayText(font, L"abc", 0, 5, false, 1, 0), L"  abc");
  EXPECT_EQ(sceneTextFieldDisplayText(font, L"-7", 0, 5, false, 2, 0), L"-0007");
  EXPECT_EQ(sceneTextFieldDisplayText(font, text, 40, 0, false, 0, 0), L"");
  EXPECT_EQ(sceneTextFieldDisplayText(font, text, 40, 0, false, 0, 60), L"");
}

// ---------------------------------------------------------------------------
// Bitmaps

TEST_F(EngineFeat, BitmapsAndPatterns) {
  void* pixels = nullptr;
  EglImageDesc* d = sceneCreateDIB(10, 2, 2, -1, 0, 0, 0, 0, &pixels);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->type, 5u);
  EXPECT_EQ(d->rowLength, 10u);
  EXPECT_EQ(d->table, nullptr);
  EXPECT_EQ(d->tableCount, 0u);
  EXPECT_EQ(pixels, d->pixels);
  std::free(d);
  // An 8-bit DIB with a design palette: the entries come from the image bank.
  d = sceneCreateDIB(4, 4, 1, df::palette_amber, 100, 0, 0, 0, &pixels);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->paletteBits, 8);
  EXPECT_EQ(d->tableCount, 4u);
  EXPECT_EQ(static_cast<const uint32_t*>(d->table)[3], 0xFFFFA020u);
  std::free(d);

  // Device formats: bytes per pixel x width, raised to the 64-byte pad; only
  // the header is allocated.
  d = sceneCreateDIB(10, 2, static_cast<int16_t>(0x8002), -1, 0, 0, 0, 0, &pixels);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->type, 0x8002u);
  EXPECT_EQ(d->rowLength, 64u);
  EXPECT_EQ(d->paletteBits, 0);
  std::free(d);
  EXPECT_EQ(scenePaletteBytes(1), 8u);
  EXPECT_EQ(scenePaletteBytes(8), 1024u);
  EXPECT_EQ(scenePaletteBytes(24), 0u);

  EXPECT_EQ(sceneChannelShift(0x0000FF00u), 8u);
  EXPECT_EQ(sceneChannelShift(0xFF000000u), 24u);
  EXPECT_EQ(sceneChannelShift(0), 32u);
  const uint8_t rgb[10 * 2 * 3] = {};
  EXPECT_EQ(sceneCreateRasterBitmap(10, 2, 8, 10, nullptr, 0, 0xFF, 0xFF00, 0xFF0000, 0, rgb, nullptr, nullptr),
            nullptr);
  SceneRaster* r = sceneCreateRasterBitmap(10, 2, 24, 30, nullptr, 0, 0xFF, 0xFF00, 0xFF0000, 0, rgb, nullptr, nullptr);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, 2);
  EXPECT_EQ(r->w, 10);
  EXPECT_NE(r->bitmap, nullptr);
  EXPECT_EQ(sceneDestroyRaster(r), 1);

  ScenePattern p = {0x7FFFF0u, 2, nullptr};  // beyond the bank
  sceneCreatePattern(&p);
  EXPECT_EQ(p.kind, 1);
  EXPECT_EQ(p.bitmap, nullptr);
  // The design's bitmap pattern was made at design start.
  EXPECT_EQ(hmi_patterns[df::pattern_hatch].kind, 2);
  EXPECT_NE(hmi_patterns[df::pattern_hatch].bitmap, nullptr);
  EXPECT_TRUE(scene_error_view::errors().empty());
}

// ---------------------------------------------------------------------------
// Soak

// The soak's frames; a ThreadSanitizer build runs fewer (it is many times
// slower and the test has a time limit).
#if defined(__SANITIZE_THREAD__)
constexpr int kSoakFrames = 300;
#else
constexpr int kSoakFrames = 2000;
#endif

// Whether the two buffers of a layer hold the same picture.
bool buffers_equal(const EglLayer& L) {
  return std::memcmp(reinterpret_cast<const void*>(L.buffers[0].virt), reinterpret_cast<const void*>(L.buffers[1].virt),
                     size_t{L.height} * L.stride) == 0;
}

TEST_F(EngineFeat, RandomDamageSoakEveryPictureIsAFullRedraw) {
  std::mt19937 rng(15);
  std::vector<int16_t> objs;
  for (int16_t i = 0; i < hmi_dobjs_count; ++i) {
    if (hmi_dobjs[i].type != kSceneTypeSkin) objs.push_back(i);
  }
  const uint32_t colours[] = {0x0000FFu, 0x00FF00u, 0xFF8000u, 0xFFFFFFu, 0x202830u};
  for (int frame = 0; frame < kSoakFrames; ++frame) {
    const int changes = 1 + static_cast<int>(rng() % 3);
    for (int c = 0; c < changes; ++c) {
      const int16_t i = objs[rng() % objs.size()];
      SceneDynObj& o = hmi_dobjs[i];
      // Damaged before and after, with the subtree's transforms and the
      // rectangles of the object and its ancestors brought up to date.
      sceneObjectDamage(kSceneDynamic, i);
      switch (rng() % 3) {
        case 0:
          o.shown = o.shown ? 0 : 1;
          break;
        case 1:
          o.fg = colours[rng() % 5];
          break;
        default:
          o.base.tx = o.origin.tx + static_cast<int32_t>(rng() % 41 - 20) * kSceneFixedOne;
          o.base.ty = o.origin.ty + static_cast<int32_t>(rng() % 41 - 20) * kSceneFixedOne;
          break;
      }
      sceneRefreshTransform(kSceneDynamic, i);
      sceneRefreshSubtreeTransforms(kSceneDynamic, i);
      SceneRect r;
      sceneObjectExtent(kSceneDynamic, i, &r);
      if (o.parent >= 0) sceneObjectBounds(o.parent);
      sceneObjectDamage(kSceneDynamic, i);
    }
    redraw();
    // The full redraw of the layers the design draws on goes into each layer's
    // other buffer: the two must be equal.
    damage({0, 0, 1279, 421}, 0);
    damage({0, 0, 1279, 421}, 2);
    redraw();
    ASSERT_TRUE(buffers_equal(eglLayer[0])) << "frame " << frame;
    ASSERT_TRUE(buffers_equal(eglLayer[2])) << "frame " << frame;
  }
  const std::vector<std::string> faults = soc::faults();
  EXPECT_TRUE(faults.empty()) << faults.front();
}

}  // namespace
