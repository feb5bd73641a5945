// Accessors and lookups of the design tables, on the feature design.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "design_feat_ids.h"
#include "scene_tables.h"

namespace df = design_feat;

namespace {

TEST(SceneTablesFeat, AnimationNamesAreSortedAndFoundAtTheirIndex) {
  ASSERT_GT(hmi_funcIndex_count, 2);
  for (int32_t i = 0; i < hmi_funcIndex_count; ++i) {
    if (i > 0) EXPECT_LT(std::wcscmp(hmi_funcIndex[i - 1].name, hmi_funcIndex[i].name), 0);
    EXPECT_EQ(sceneSearchFuncIndex(hmi_funcIndex[i].name), i);
    EXPECT_EQ(sceneAnimationName(i), hmi_funcIndex[i].name);
  }
  EXPECT_EQ(sceneAnimationName(-1), nullptr);
  EXPECT_EQ(sceneAnimationName(hmi_funcIndex_count), nullptr);
}

TEST(SceneTablesFeat, NamesBeyondTheEndsOrDifferingInCaseAreNotConfused) {
  const std::wstring first = hmi_funcIndex[0].name;
  const std::wstring last = hmi_funcIndex[hmi_funcIndex_count - 1].name;
  // Sorts before the first name and after the last.
  EXPECT_EQ(sceneSearchFuncIndex((first.substr(0, first.size() - 1)).c_str()), -1);
  EXPECT_EQ(sceneSearchFuncIndex(L""), -1);
  EXPECT_EQ(sceneSearchFuncIndex((last + L"z").c_str()), -1);
  EXPECT_EQ(sceneSearchFuncIndex(L"\U0010FFFF"), -1);
  EXPECT_EQ(sceneSearchFuncIndex(nullptr), -1);
  // Upper case sorts before lower case; the two names are two animations.
  EXPECT_EQ(sceneSearchFuncIndex(L"Needle_angle"), df::anim_Needle_angle);
  EXPECT_EQ(sceneSearchFuncIndex(L"needle_angle"), df::anim_needle_angle);
  EXPECT_LT(df::anim_Needle_angle, df::anim_needle_angle);
  EXPECT_EQ(sceneSearchFuncIndex(L"NEEDLE_ANGLE"), -1);
}

TEST(SceneTablesFeat, FontHandlesByIdAndName) {
  // The design's fonts are the first rows of the font tables.
  ASSERT_LE(df::kFontCount, hmi_fonts_count);
  for (int32_t i = 0; i < df::kFontCount; ++i) EXPECT_STREQ(hmi_fonts[i].name, df::kFontNames[i]);

  const uintptr_t saved = hmi_fonts[df::font_small].handle;
  hmi_fonts[df::font_small].handle = 0x1234;
  EXPECT_EQ(sceneFontHandle(df::font_small), 0x1234u);
  EXPECT_EQ(sceneFontHandleByName(df::kFontNames[df::font_small]), 0x1234u);
  EXPECT_EQ(sceneFontHandle(static_cast<int16_t>(0xFFFF)), 0u);
  EXPECT_EQ(sceneFontHandle(static_cast<int16_t>(hmi_fonts_count)), 0u);
  EXPECT_EQ(sceneFontHandleByName(L"-hmi-no such font"), 0u);
  EXPECT_EQ(sceneFontHandleByName(nullptr), 0u);
  hmi_fonts[df::font_small].handle = saved;
}

TEST(SceneTablesFeat, TransformFromBaseAndOffsetRows) {
  const SceneTransform start = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  SceneTransform t = start;
  sceneGetTransform(df::transform_double, -1, &t);
  EXPECT_EQ(t.a, 2 * kSceneFixedOne);
  EXPECT_EQ(t.b, 0);
  EXPECT_EQ(t.c, 0);
  EXPECT_EQ(t.d, 2 * kSceneFixedOne);
  EXPECT_EQ(t.angle, 0);
  // Without an offset row the translation and the pivot stay.
  EXPECT_EQ(t.tx, 5);
  EXPECT_EQ(t.ty, 6);
  EXPECT_EQ(t.px, 8);
  EXPECT_EQ(t.py, 9);

  sceneGetTransform(df::transform_quarter, df::offset_nudge, &t);
  EXPECT_EQ(t.a, 0);
  EXPECT_EQ(t.b, kSceneFixedOne);
  EXPECT_EQ(t.c, -kSceneFixedOne);
  EXPECT_EQ(t.d, 0);
  EXPECT_EQ(t.angle, 90 * kSceneFixedOne);
  EXPECT_EQ(t.tx, 10 * kSceneFixedOne);
  EXPECT_EQ(t.ty, -4 * kSceneFixedOne);
  EXPECT_EQ(t.px, 2 * kSceneFixedOne);
  EXPECT_EQ(t.py, 3 * kSceneFixedOne);
}

TEST(SceneTablesFeat, PatternAndBrushRowsAndTheBrushTableSwap) {
  EXPECT_EQ(scenePatternEntry(-1), nullptr);
  EXPECT_EQ(scenePatternEntry(static_cast<int16_t>(hmi_patterns_count)), nullptr);
  ASSERT_NE(scenePatternEntry(df::pattern_backfill), nullptr);
  EXPECT_EQ(scenePatternEntry(df::pattern_backfill)->kind, 1);
  EXPECT_EQ(sceneBrushEntry(-1), nullptr);
  ASSERT_NE(sceneBrushEntry(df::brush_ring), nullptr);
  EXPECT_EQ(sceneBrushEntry(df::brush_ring)->lineWidth, 3);

  const SceneBrush other[] = {{7}};
  EXPECT_EQ(sceneSwapBrushTable(other, 1), hmi_brushes);
  EXPECT_EQ(sceneBrushEntry(0)->lineWidth, 7);
  EXPECT_EQ(sceneBrushEntry(1), nullptr);
  EXPECT_EQ(sceneSwapBrushTable(nullptr, 0), other);
  EXPECT_EQ(sceneBrushEntry(df::brush_ring), &hmi_brushes[df::brush_ring]);
}

TEST(SceneTablesFeat, WindowAndObjectRectangles) {
  int32_t w = 0, h = 0;
  sceneWindowSize(&w, &h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 422);
  EXPECT_EQ(sceneWindowBackground(), 0u);

  SceneRect r = {};
  // The face of radius 150 at (320, 211), outlined 3 wide: grown by 1.5 and rounded out.
  sceneObjRect(kSceneDynamic, df::obj_dial_face, &r);
  EXPECT_EQ(r.x0, 168);
  EXPECT_EQ(r.y0, 59);
  EXPECT_EQ(r.x1, 472);
  EXPECT_EQ(r.y1, 363);
  // The tick, turned a quarter: x from -150 to -140, y from -2 to 2, around the dial's centre.
  sceneObjRect(kSceneStatic, df::sobj_dial_tick, &r);
  EXPECT_EQ(r.x0, 170);
  EXPECT_EQ(r.y0, 209);
  EXPECT_EQ(r.x1, 180);
  EXPECT_EQ(r.y1, 213);
  // A deck shows only its start card; the group's rectangle is that card's: the
  // measured "P", from its left bearing of 2, as tall as the font's 33 rows.
  sceneObjRect(kSceneDynamic, df::obj_gear, &r);
  EXPECT_EQ(r.x0, 642);
  EXPECT_EQ(r.y1, 73);
  // Pictures are not loaded yet: an image object is its origin, (560, 360).
  sceneObjRect(kSceneDynamic, df::obj_telltales, &r);
  EXPECT_EQ(r.x0, 558);  // the raster beside it is widened by 2
  EXPECT_EQ(r.y0, 358);
  EXPECT_EQ(r.x1, 626);
  EXPECT_EQ(r.y1, 394);
  sceneObjRect(kSceneDynamic, df::obj_tt_abs, &r);
  EXPECT_EQ(r.x0, 560);
  EXPECT_EQ(r.y0, 360);
  EXPECT_EQ(r.x1, 560);
  EXPECT_EQ(r.y1, 360);
  const SceneRect before = r;
  sceneObjRect(kSceneDynamic, static_cast<int16_t>(hmi_dobjs_count), &r);
  sceneObjRect(kSceneStatic, -1, &r);
  EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
}

TEST(SceneTablesFeat, ObjectsByIdDynamicFirst) {
  int16_t kind = 0;
  EXPECT_EQ(sceneFindObjectById(df::id_needle, &kind), df::obj_needle);
  EXPECT_EQ(kind, kSceneDynamic);
  EXPECT_EQ(sceneFindObjectById(df::id_dial_unit, &kind), df::sobj_dial_unit);
  EXPECT_EQ(kind, kSceneStatic);
  kind = 7;
  EXPECT_EQ(sceneFindObjectById(999999u, &kind), -1);
  EXPECT_EQ(kind, 7);
  // A dynamic object that carries a static object's id is found first.
  const uint32_t saved = hmi_dobjs[df::obj_variant_skin].id;
  hmi_dobjs[df::obj_variant_skin].id = df::id_dial_unit;
  EXPECT_EQ(sceneFindObjectById(df::id_dial_unit, &kind), df::obj_variant_skin);
  EXPECT_EQ(kind, kSceneDynamic);
  hmi_dobjs[df::obj_variant_skin].id = saved;
}

TEST(SceneTablesFeat, RowsJoinUp) {
  // Child runs, deck cards and custom runs stay inside their tables and point back.
  for (int32_t i = 0; i < hmi_dobjs_count; ++i) {
    const SceneDynObj& o = hmi_dobjs[i];
    for (int32_t s = o.firstChild; s >= 0 && s < o.firstChild + o.childCount; ++s) {
      ASSERT_LT(s, hmi_children_count);
      const SceneChildSlot& c = hmi_children[s];
      EXPECT_EQ(c.kind == kSceneDynamic ? hmi_dobjs[c.index].parent : hmi_sobjs[c.index].parent, i);
    }
    for (int32_t f = o.firstCustom; f >= 0 && f < o.firstCustom + o.customCount; ++f) {
      EXPECT_EQ(hmi_funcs[f].object, i);
      EXPECT_GE(hmi_funcs[f].type, kSceneFuncString);
    }
  }
  const SceneDynObj& text = hmi_dobjs[df::obj_trip_text];
  // The six records of the source and one for each attribute it leaves out.
  EXPECT_EQ(text.customCount, 6 + 19);
  EXPECT_EQ(hmi_custF[hmi_funcs[text.firstCustom + 2].first].value, 120 * kSceneFixedOne);
  EXPECT_EQ(hmi_labels[hmi_textios[text.typeIndex].label].font, df::font_small);

  const SceneFuncIndexEntry& gear = hmi_funcIndex[df::anim_gear_deck];
  ASSERT_EQ(gear.count, 2);
  const SceneFunc& deck = hmi_funcs[hmi_funcFIndexs[gear.first].row];
  EXPECT_EQ(deck.type, kSceneFuncDeck);
  EXPECT_EQ(hmi_funcFIndexs[gear.first + 1].kind, kSceneWhenRow);
  EXPECT_EQ(hmi_whenFuncs[hmi_funcFIndexs[gear.first + 1].row](0), 1);
  // Card "d" and card "s" share the frame: the runs overlap by one slot.
  const SceneDeck& d = hmi_decks[deck.first + 2];
  const SceneDeck& s = hmi_decks[deck.first + 3];
  EXPECT_EQ(d.childCount, 2);
  EXPECT_EQ(s.firstChild, d.firstChild + 1);
  EXPECT_EQ(hmi_children[s.firstChild].index, df::obj_gear_frame);

  // Two image objects share one raster row, which ships with nothing loaded.
  const SceneImageObj& abs = hmi_imageobjs[hmi_dobjs[df::obj_tt_abs].typeIndex];
  EXPECT_EQ(hmi_imageobjs[hmi_dobjs[df::obj_tt_abs_dim].typeIndex].raster, abs.raster);
  EXPECT_EQ(hmi_rasters[abs.raster].w, 0);
  EXPECT_EQ(hmi_rasters[abs.raster].kind, static_cast<int16_t>(0x8003));
  EXPECT_EQ(hmi_curValue[df::anim_trip_clip_width], 300);
  EXPECT_EQ(hmi_name_count, 1);
  EXPECT_STREQ(hmi_name_data[0].name, L"Left Dial");
  EXPECT_STREQ(hmi_skins[0].path, "./skins/variant.txt");
}

}  // namespace
