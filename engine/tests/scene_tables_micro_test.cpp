// The design tables of the micro design: a small window with offsets and no
// animations.
#include <gtest/gtest.h>

#include "design_micro_ids.h"
#include "scene_tables.h"

namespace dm = design_micro;

namespace {

TEST(SceneTablesMicro, WindowWithOffsetsAndNoAnimations) {
  int32_t w = 0, h = 0;
  sceneWindowSize(&w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 120);
  EXPECT_EQ(hmi_window_xoffset, 16);
  EXPECT_EQ(hmi_window_yoffset, 8);
  EXPECT_EQ(sceneWindowBackground(), 0x00302010u);  // #102030 as 0x00BBGGRR

  EXPECT_EQ(hmi_funcIndex_count, 0);
  EXPECT_EQ(hmi_funcs_count, 0);
  EXPECT_EQ(sceneSearchFuncIndex(L"anything"), -1);
  EXPECT_EQ(sceneAnimationName(0), nullptr);
  EXPECT_EQ(hmi_whenFuncs_count, 0);
  EXPECT_EQ(sceneBrushEntry(0), nullptr);  // no brushes
}

TEST(SceneTablesMicro, ObjectsAndRectangles) {
  ASSERT_EQ(hmi_sequence_count, 1);
  EXPECT_EQ(hmi_sequence[0].object, dm::obj_panel);
  int16_t kind = 0;
  EXPECT_EQ(sceneFindObjectById(dm::id_panel_title, &kind), dm::sobj_panel_title);
  EXPECT_EQ(kind, kSceneStatic);
  SceneRect r = {};
  sceneObjRect(kSceneDynamic, dm::obj_panel_back, &r);
  EXPECT_EQ(r.x0, 10);
  EXPECT_EQ(r.y0, 10);
  EXPECT_EQ(r.x1, 309);
  EXPECT_EQ(r.y1, 109);
  // The title's box is its text as the font layer measures it: from the left
  // bearing of "m" (2) over the text's 67 pixels, and the font's 33 rows.
  sceneObjRect(kSceneStatic, dm::sobj_panel_title, &r);
  EXPECT_EQ(r.x0, 20);
  EXPECT_EQ(r.y0, 70);
  EXPECT_EQ(r.x1, 87);
  EXPECT_EQ(r.y1, 103);
  EXPECT_EQ(sceneFontHandle(dm::font_body), hmi_fonts[dm::font_body].handle);
}

}  // namespace
