// Values sent to the feature design's animations on the simulated display: the
// state, deck and string animations, custom records and clips, when-functions
// and their queue, the lookups, and a soak of random sends whose every picture
// must be that of a full redraw.
//
// HMI_UPDATE_GOLDEN=1 writes the golden picture of the half-turned needle anew
// (review it before keeping it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "design_feat_ids.h"
#include "display_test_support.h"
#include "drv_display.h"
#include "egl_render.h"
#include "feat_when.h"
#include "scene_dispatch.h"
#include "scene_error_view.h"
#include "scene_object.h"
#include "scene_tables.h"
#include "scene_target.h"
#include "soc/core/intc.h"
#include "soc/core/regbus.h"
#include "soc/display/display.h"

namespace {

namespace display = soc::display;
namespace df = design_feat;

constexpr int32_t kDeg = kSceneFixedOne;  // angles are 18.14 degrees

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HMI_ROOT", HMI_TEST_ROOT, 1);
    display_test::reset_display();
    drv_enable_layer_updates(0, 1);
    ASSERT_EQ(sceneTargetOpen(), 1);
    drv_display_enable(0, 1);
    for (uint32_t l = 0; l < EGL_LAYERS; ++l) {
      drv_layer_show(0, l, l == 0 ? 1 : 0);
      drv_layer_update(0, l, 2);
    }
    settle();
    feat_when_log.clear();
  }

  void TearDown() override {
    sceneTargetClose();
    display::reset_for_test();
    soc::reset_for_test();
  }

  static void settle() {
    display_test::run_lists();
    display::step_retrace(1);
  }

  static void redraw() {
    sceneTargetRedrawDamage();
    settle();
  }

  static uint8_t send(int16_t index, int32_t v) { return sceneSendIndexedValue(index, v); }
  static const SceneDynObj& obj(int16_t i) { return hmi_dobjs[i]; }

  // The record of an attribute in an object's custom run.
  static SceneCustom& custom_int(int16_t object, uint32_t attr) {
    const SceneDynObj& o = hmi_dobjs[object];
    const int16_t r = sceneFindCustomInt(attr, o.firstCustom, o.customCount);
    EXPECT_GE(r, 0);
    return hmi_custI[r < 0 ? 0 : r];
  }

  static SceneCustomString& string_of(int16_t anim) {
    return hmi_custS[hmi_funcs[hmi_funcFIndexs[hmi_funcIndex[anim].first].row].first];
  }

  static bool damage_covers(const SceneRect& r) {
    for (int32_t i = 0; i < hmi_extents_count; ++i) {
      const SceneRect& d = hmi_extents[i];
      if (d.x0 <= r.x0 && d.y0 <= r.y0 && d.x1 >= r.x1 && d.y1 >= r.y1) return true;
    }
    return false;
  }
};

// ---------------------------------------------------------------------------
// State animations

TEST_F(Dispatch, NeedleHalfwayMatchesTheGoldenPictureAndTheEndStatesApplyExactly) {
  EXPECT_EQ(send(df::anim_needle_quarter, 50), 1);
  // The fraction of 50 in 0..100 comes out one unit below a half.
  EXPECT_NEAR(obj(df::obj_needle).base.angle, 45 * kDeg, 128);
  redraw();
  const display::Picture picture = display::latest_picture();
  ASSERT_TRUE(display::save_png(picture, HMI_NEEDLE_ACTUAL));
  if (std::getenv("HMI_UPDATE_GOLDEN") != nullptr) {
    ASSERT_TRUE(display::save_png(picture, HMI_NEEDLE_GOLDEN));
    GTEST_SKIP() << "golden picture written to " << HMI_NEEDLE_GOLDEN;
  }
  int w = 0, h = 0;
  const std::vector<uint8_t> golden = display_test::read_png(HMI_NEEDLE_GOLDEN, &w, &h);
  ASSERT_EQ(w, display::kWidth);
  ASSERT_EQ(h, display::kHeight);
  int differing = 0;
  for (size_t i = 0; i < golden.size(); ++i) differing += golden[i] != picture.rgb[i] ? 1 : 0;
  EXPECT_LE(differing, 600) << "see " << HMI_NEEDLE_ACTUAL;
  // The tip of the needle points up and to the left (y grows upwards in the
  // design, downwards in the picture).
  EXPECT_GT(picture.at(260, 150)[0], 200);

  // 100 is the second state itself: a quarter turn of the upright needle.
  EXPECT_EQ(send(df::anim_needle_quarter, 100), 1);
  const SceneTransform& t = obj(df::obj_needle).base;
  EXPECT_EQ(t.angle, 90 * kDeg);
  EXPECT_EQ(t.a, 0);
  EXPECT_EQ(t.d, 0);
  // Past the last state without clamping: nothing.
  hmi_extents_count = 0;
  EXPECT_EQ(send(df::anim_needle_quarter, 150), 0);
  EXPECT_EQ(hmi_extents_count, 0);
  EXPECT_EQ(obj(df::obj_needle).base.angle, 90 * kDeg);
  // The clamped end state of another animation applies beyond it.
  EXPECT_EQ(send(df::anim_needle_angle, 300), 1);
  EXPECT_EQ(obj(df::obj_needle).base.angle, -240 * kDeg);
}

TEST_F(Dispatch, StateRepeatsSingleStatesAndOpacity) {
  // A repeat of the last value of the same animation is skipped; the same value
  // through another animation of the object applies again.
  EXPECT_EQ(send(df::anim_needle_quarter, 100), 1);
  redraw();
  EXPECT_EQ(send(df::anim_needle_quarter, 100), 0);
  EXPECT_EQ(hmi_extents_count, 0);
  EXPECT_EQ(send(df::anim_needle_angle, 0), 1);
  EXPECT_EQ(send(df::anim_needle_quarter, 100), 1);

  // A single clamped state applies only to its own value.
  EXPECT_EQ(send(df::anim_needle_single, 6), 0);
  EXPECT_EQ(send(df::anim_needle_single, 5), 1);

  // Opaque toward 0 halfway (1 of 0..2) stores 128; the way back stores opaque.
  EXPECT_EQ(send(df::anim_dial_fade, 1), 1);
  EXPECT_EQ(obj(df::obj_dial).opacity, 128);
  EXPECT_EQ(send(df::anim_dial_fade, 0), 1);
  EXPECT_EQ(obj(df::obj_dial).opacity, -1);
  // The hiding state hides the dial.
  EXPECT_EQ(send(df::anim_dial_shown, 0), 1);
  EXPECT_EQ(obj(df::obj_dial).shown, 0);
}

// ---------------------------------------------------------------------------
// Decks and strings

TEST_F(Dispatch, DeckFiltersOnTheLow18BitsAndAValueWithoutACardShowsNone) {
  EXPECT_EQ(send(df::anim_gear_deck, 1), 1);
  EXPECT_EQ(obj(df::obj_gear).childCount, 1);
  const int16_t card = obj(df::obj_gear).firstChild;
  redraw();
  // The deck stays as it is (its when-function still runs and reports).
  send(df::anim_gear_deck, 262145);
  EXPECT_EQ(hmi_extents_count, 0);
  EXPECT_EQ(obj(df::obj_gear).firstChild, card);
  const SceneRect old = obj(df::obj_gear).bounds;
  EXPECT_EQ(send(df::anim_gear_deck, 9), 1);
  EXPECT_EQ(obj(df::obj_gear).childCount, 0);
  EXPECT_EQ(obj(df::obj_gear).firstChild, -1);
  EXPECT_TRUE(damage_covers(old));
}

TEST_F(Dispatch, StringRecordsAssembleRestartInsertAndGrow) {
  // With the restart flag: X, Y give "XY"; 0 then Z give "Z".
  SceneCustomString& restart = string_of(df::anim_trip_text_text);
  send(df::anim_trip_text_text, 'X');
  send(df::anim_trip_text_text, 'Y');
  EXPECT_STREQ(restart.text, L"XY");
  send(df::anim_trip_text_text, 0);
  send(df::anim_trip_text_text, 'Z');
  EXPECT_STREQ(restart.text, L"Z");
  // Without it the characters are appended to the design's text.
  SceneCustomString& append = string_of(df::anim_trip_text_append);
  send(df::anim_trip_text_append, 'X');
  send(df::anim_trip_text_append, 'Y');
  EXPECT_STREQ(append.text, L"abXY");
  // At a cursor the character is inserted and the cursor stays.
  SceneCustomString& insert = string_of(df::anim_trip_text_insert);
  send(df::anim_trip_text_insert, 'b');
  EXPECT_STREQ(insert.text, L"abc");
  EXPECT_EQ(insert.cursor, 1);
  // Long texts grow their buffer; a cursor beyond the text appends.
  insert.cursor = 30000;
  std::wstring expected = L"abc";
  for (int i = 0; i < 100; ++i) {
    send(df::anim_trip_text_insert, 'a' + i % 26);
    expected += static_cast<wchar_t>('a' + i % 26);
  }
  EXPECT_EQ(std::wstring(insert.text), expected);
  EXPECT_GE(insert.capacity, 104);
  // sceneSendNamedText: one send per character and the terminator.
  sceneSendNamedText(L"trip_text_text", L"km\U0001F600");
  EXPECT_STREQ(restart.text, L"Zkm\uFFFD");
  sceneSendNamedText(L"trip_text_text", L"");
  sceneSendNamedText(L"trip_text_text", L"q");
  EXPECT_STREQ(sceneGetStringValue(L"trip_text_text"), L"q");
  EXPECT_STREQ(sceneGetStringValue(L"needle_angle"), L"");
  EXPECT_STREQ(sceneGetStringValue(L"no such"), L"");
}

// A text that outgrows the field (or shrinks it) is redrawn over both the
// rectangle it had and the one it has now.
TEST_F(Dispatch, ATextFieldRedrawCoversItsOldAndNewRectangle) {
  for (const wchar_t* text : {L"Trip A 1234.5 km", L"B"}) {
    const SceneRect before = obj(df::obj_trip_text).bounds;
    hmi_extents_count = 0;
    sceneSendNamedText(L"trip_text_text", text);
    const SceneRect after = obj(df::obj_trip_text).bounds;
    EXPECT_TRUE(damage_covers(before)) << text;
    EXPECT_TRUE(damage_covers(after)) << text;
    redraw();
    const display::Picture incremental = display::latest_picture();
    sceneExtentLayer = -1;
    const SceneRect all = {0, 0, 1279, 421};
    sceneAddDamageRect(&all);
    redraw();
    EXPECT_TRUE(incremental.rgb == display::latest_picture().rgb) << text;
  }
}

// Damage of every layer overlapping the layer's own: the half-faded dial in the
// overlap is blended once, as in a full redraw.
TEST_F(Dispatch, OverlappingDamageOfAllLayersAndOneLayerDrawsATranslucentObjectOnce) {
  send(df::anim_dial_fade, 1);
  sceneExtentLayer = -1;
  const SceneRect all = {0, 0, 1279, 421};
  sceneAddDamageRect(&all);
  redraw();
  const display::Picture full = display::latest_picture();
  sceneExtentLayer = 0;
  const SceneRect own = {200, 100, 400, 300};
  sceneAddDamageRect(&own);
  sceneExtentLayer = -1;
  const SceneRect every = {300, 150, 450, 350};
  sceneAddDamageRect(&every);
  redraw();
  EXPECT_TRUE(display::latest_picture().rgb == full.rgb);
}

// ---------------------------------------------------------------------------
// Custom records and clips

TEST_F(Dispatch, IntegerRecordsClampIgnoreAndSkipRepeats) {
  SceneCustom& clamp = custom_int(df::obj_needle_bar, 1);
  SceneCustom& ignore = custom_int(df::obj_needle_bar, 2);
  SceneCustom& plain = custom_int(df::obj_needle_bar, 4);
  send(df::anim_bar_clamp, 9);
  EXPECT_EQ(clamp.value, 7);
  EXPECT_NE(clamp.flags & kSceneCustomChanged, 0);
  send(df::anim_bar_ignore, 9);
  EXPECT_EQ(ignore.value, 0);
  EXPECT_EQ(ignore.flags & kSceneCustomChanged, 0);
  send(df::anim_bar_plain, 3);
  EXPECT_EQ(plain.value, 3);
  plain.flags = static_cast<uint8_t>(plain.flags & ~kSceneCustomChanged);
  send(df::anim_bar_plain, 3);
  EXPECT_EQ(plain.flags & kSceneCustomChanged, 0);
  // The 18-bit cut: 262147 is 3 again.
  send(df::anim_bar_plain, 262147);
  EXPECT_EQ(plain.flags & kSceneCustomChanged, 0);
  // A rectangle takes no custom value: nothing changes on screen.
  hmi_extents_count = 0;
  EXPECT_EQ(send(df::anim_bar_plain, 5), 0);
  EXPECT_EQ(hmi_extents_count, 0);
  // A float record holds 18.14 and compares its integer part.
  const SceneFunc& f = hmi_funcs[hmi_funcFIndexs[hmi_funcIndex[df::anim_trip_text_float].first].row];
  SceneCustom& fl = hmi_custF[f.first];
  send(df::anim_trip_text_float, 120);
  EXPECT_EQ(fl.flags & kSceneCustomChanged, 0);
  send(df::anim_trip_text_float, -3);
  EXPECT_EQ(fl.value, -3 * kSceneFixedOne);
  EXPECT_EQ(sceneIsFloatAnimation(df::anim_trip_text_float), 1);
  EXPECT_EQ(sceneIsFloatAnimationByName(L"trip_text_text"), 0);
  EXPECT_EQ(sceneIsStringAnimation(df::anim_trip_text_text), 1);
  EXPECT_EQ(sceneIsFloatAnimation(-1), 0);
  // The record lookups.
  const SceneDynObj& bar = obj(df::obj_needle_bar);
  EXPECT_EQ(sceneFindCustomInt(64, bar.firstCustom, bar.customCount), -1);
  EXPECT_EQ(sceneFindCustomIntAnimation(4, bar.firstCustom, bar.customCount), df::anim_bar_plain);
  const SceneDynObj& text = obj(df::obj_trip_text);
  EXPECT_EQ(sceneFindCustomFloatAnimation(8192, text.firstCustom, text.customCount), df::anim_trip_text_float);
  EXPECT_EQ(sceneFindCustomStringAnimation(2, text.firstCustom, text.customCount), df::anim_trip_text_text);
  EXPECT_GE(sceneFindCustomString(2, text.firstCustom, text.customCount), 0);
  EXPECT_EQ(sceneAnimationOfFunction(kSceneWhenRow, 30000), -1);
}

TEST_F(Dispatch, ClipsResizeAloneOrMoveAsAPair) {
  // Without a paired record the width applies alone and the height stays.
  const SceneClip& trip = hmi_clips[obj(df::obj_trip_clip).typeIndex];
  EXPECT_EQ(send(df::anim_trip_clip_width, 200), 1);
  EXPECT_EQ(trip.w, 200);
  EXPECT_EQ(trip.h, 60);
  EXPECT_EQ(obj(df::obj_trip_clip).bounds.x1 - obj(df::obj_trip_clip).bounds.x0, 199);

  // Paired (value 1): the x offset alone changes nothing until the y offset comes.
  const SceneClip& pan = hmi_clips[obj(df::obj_pan_clip).typeIndex];
  const int32_t markX = obj(df::obj_pan_mark).current.tx;
  const int32_t markY = obj(df::obj_pan_mark).current.ty;
  EXPECT_EQ(send(df::anim_pan_clip_x, 10), 0);
  EXPECT_EQ(pan.x, 0);
  EXPECT_EQ(send(df::anim_pan_clip_y, 5), 1);
  EXPECT_EQ(pan.x, 10);
  EXPECT_EQ(pan.y, 5);
  EXPECT_EQ(obj(df::obj_pan_mark).current.tx, markX - 10 * kSceneFixedOne);
  EXPECT_EQ(obj(df::obj_pan_mark).current.ty, markY - 5 * kSceneFixedOne);
  EXPECT_EQ(custom_int(df::obj_pan_clip, 2).flags & kSceneCustomChanged, 0);
  EXPECT_EQ(custom_int(df::obj_pan_clip, 4).flags & kSceneCustomChanged, 0);

  // Unpaired: each offset applies at once; back at (0, 0) the contents return.
  send(df::anim_pan_clip_paired, 0);
  EXPECT_EQ(send(df::anim_pan_clip_y, 0), 1);
  EXPECT_EQ(obj(df::obj_pan_mark).current.tx, markX - 10 * kSceneFixedOne);
  EXPECT_EQ(obj(df::obj_pan_mark).current.ty, markY);
  EXPECT_EQ(send(df::anim_pan_clip_x, 0), 1);
  EXPECT_EQ(obj(df::obj_pan_mark).current.tx, markX);
  EXPECT_EQ(send(df::anim_pan_clip_x, 10), 1);
  EXPECT_EQ(obj(df::obj_pan_mark).current.tx, markX - 10 * kSceneFixedOne);
}

// ---------------------------------------------------------------------------
// When-functions

TEST_F(Dispatch, WhenFunctionsRunAfterTheOneThatQueuedThemWithTheValueOfThen) {
  EXPECT_EQ(send(df::anim_chain_a, 3), 1);
  const std::vector<std::string> expected = {"first", "first done", "second 8", "second 8"};
  EXPECT_EQ(feat_when_log, expected);
  // The record after the when-function saw the value it set.
  EXPECT_EQ(hmi_curValue[df::anim_chain_a], 42);
  EXPECT_EQ(custom_int(df::obj_needle_bar, 8).value, 42);
  EXPECT_EQ(sceneInWhen, 0);
}

TEST_F(Dispatch, ClusterWhenFunctions) {
  // The justify mode alone shifts nothing.
  EXPECT_EQ(send(df::anim_ui_justify_mode, 4), 0);
  EXPECT_EQ(sceneGetValue(L"settings_lhs_ln1_shift"), 0);
  EXPECT_EQ(send(df::anim_settings_lhs_ln1_prefix_deck, 1), 1);
  EXPECT_EQ(sceneGetValue(L"settings_lhs_ln1_shift"), 1);
  send(df::anim_settings_lhs_ln3_text, 0);  // line 3 has no prefix
  EXPECT_EQ(sceneGetValue(L"settings_lhs_ln3_shift"), 0);
  send(df::anim_ui_justify_mode, 7);
  send(df::anim_settings_lhs_ln2_text, 0);
  send(df::anim_settings_lhs_ln4_prefix_deck, 0);
  EXPECT_EQ(sceneGetValue(L"settings_lhs_ln2_shift"), 2);
  EXPECT_EQ(sceneGetValue(L"settings_lhs_ln4_shift"), 2);

  // Entertainment: part 1 reaches the limit beside the icon; part 2 stands 6
  // pixels behind part 1.
  sceneSendNamedValue(L"entertainment_source_part1_output_cursor", 240);
  sceneSendNamedValue(L"entertainment_icon_deck", 1);
  EXPECT_EQ(sceneGetValue(L"entertainment_source_part1_max_pixel_count"), 230);
  EXPECT_EQ(sceneGetValue(L"entertainment_source_part2_max_pixel_count"), 1);
  sceneSendNamedValue(L"entertainment_source_part1_output_cursor", 100);
  sceneSendNamedValue(L"entertainment_icon_deck", 0);
  EXPECT_EQ(sceneGetValue(L"entertainment_source_part1_max_pixel_count"), 260);
  EXPECT_EQ(sceneGetValue(L"entertainment_source_part2_max_pixel_count"), 154);

  // The restyles send each speed its own value again.
  static std::vector<std::wstring> sent;
  sent.clear();
  SceneReportFuncPtr = [](const wchar_t* name, int32_t v) { sent.push_back(std::wstring(name) + L"=" + std::to_wstring(v)); };
  sceneSendNamedValue(L"tsr1_speed_float", 80);
  sent.clear();
  sceneSendNamedValue(L"tsr1_speed_set_style", 1);
  SceneReportFuncPtr = nullptr;
  const std::vector<std::wstring> expected = {L"tsr1_speed_set_style=1", L"tsr1_speed_float=80",
                                              L"tsr1_speed_float=80"};
  EXPECT_EQ(sent, expected);
}

TEST_F(Dispatch, WhenQueueGrowsShrinksAndOverflows) {
  const int16_t second = hmi_funcFIndexs[hmi_funcIndex[df::anim_chain_b].first].row;
  EXPECT_EQ(sceneCallWhen(-1, df::anim_chain_b), 0);
  sceneInWhen = 1;
  for (int i = 0; i < 300; ++i) EXPECT_EQ(sceneCallWhen(second, df::anim_chain_b), 0);
  EXPECT_EQ(sceneWhenQueueState().capacity, 512);
  sceneInWhen = 0;
  hmi_curValue[df::anim_chain_b] = 5;  // read when each runs
  EXPECT_EQ(sceneRunWhenQueue(), 1);
  ASSERT_EQ(feat_when_log.size(), 300u);
  EXPECT_EQ(feat_when_log.back(), "second 5");
  SceneWhenQueueState q = sceneWhenQueueState();
  EXPECT_EQ(q.capacity, 256);
  EXPECT_EQ(q.head, 0);
  EXPECT_EQ(q.tail, 0);

  feat_when_log.clear();
  scene_error_view::clear_errors();
  sceneInWhen = 1;
  for (int i = 0; i < 2559; ++i) sceneCallWhen(second, df::anim_chain_b);
  EXPECT_TRUE(scene_error_view::errors().empty());
  sceneCallWhen(second, df::anim_chain_b);
  sceneInWhen = 0;
  ASSERT_EQ(scene_error_view::errors().size(), 1u);
  EXPECT_EQ(scene_error_view::errors()[0], "control queue overflow");
  EXPECT_EQ(sceneWhenQueueState().capacity, 2560);
  sceneRunWhenQueue();
  EXPECT_EQ(feat_when_log.size(), 2559u);
  EXPECT_EQ(sceneWhenQueueState().capacity, 256);
}

// ---------------------------------------------------------------------------
// Lookups and sends out of range

TEST_F(Dispatch, LookupsAndTheirCache) {
  EXPECT_EQ(sceneFindAnimation(L"needle_angle"), df::anim_needle_angle);
  const uint32_t searches = sceneFindAnimationSearches();
  EXPECT_EQ(sceneFindAnimation(L"needle_angle"), df::anim_needle_angle);
  EXPECT_EQ(sceneFindAnimationSearches(), searches);
  // A failed lookup searches and leaves the cache as it was.
  EXPECT_EQ(sceneFindAnimation(L"needle_anglf"), -1);
  EXPECT_EQ(sceneFindAnimationSearches(), searches + 1);
  EXPECT_EQ(sceneFindAnimation(L"needle_angle"), df::anim_needle_angle);
  EXPECT_EQ(sceneFindAnimationSearches(), searches + 1);
  // Names differ by case; before the first and after the last are not found.
  EXPECT_EQ(sceneLookupName(L"Needle_angle"), df::anim_Needle_angle);
  EXPECT_LT(sceneLookupName(L"AAA"), 0);
  EXPECT_LT(sceneLookupName(L"zzz"), 0);
  EXPECT_EQ(sceneGetValue(L"no such"), 0);
  send(df::anim_needle_angle, 33);
  EXPECT_EQ(sceneGetValue(L"needle_angle"), 33);

  // Out of range: the report hook hears it, nothing else happens.
  static int reports = 0;
  reports = 0;
  SceneReportFuncIdPtr = [](int32_t, int32_t) { ++reports; };
  hmi_extents_count = 0;
  EXPECT_EQ(send(-1, 5), 0);
  EXPECT_EQ(sceneSendIndexedValue(hmi_funcIndex_count + 100, 5), 0);
  SceneReportFuncIdPtr = nullptr;
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(hmi_extents_count, 0);
  EXPECT_EQ(sceneSendNamedValue(L"no such", 5), 0);
  // The target forms refuse while the target is closed.
  sceneTargetClose();
  EXPECT_EQ(sceneTargetSendIndexedValue(df::anim_needle_angle, 50), 0);
  EXPECT_EQ(sceneTargetSendNamedValue(L"needle_angle", 50), 0);
  EXPECT_EQ(hmi_curValue[df::anim_needle_angle], 33);
}

TEST_F(Dispatch, ControlStatementConversions) {
  int32_t speed = 0;
  int32_t gear = 0;
  wchar_t unit[64] = {};
  const SceneScanTarget targets[] = {{const_cast<wchar_t*>(L"needle_angle"), 0}, {&speed, 1}, {unit, 1}, {&gear, 1}};
  EXPECT_EQ(sceneScanToAnimations(L"120 88.9 km/h D", L"%d %f %s %c", targets, 4), 4);
  EXPECT_EQ(sceneGetValue(L"needle_angle"), 120);
  EXPECT_EQ(speed, 88);
  EXPECT_STREQ(unit, L"km/h");
  EXPECT_EQ(gear, 'D');
  // A text longer than its buffer is cut to 63 characters.
  const std::wstring longText(200, L'x');
  const SceneScanTarget one[] = {{unit, 1}};
  EXPECT_EQ(sceneScanToAnimations(longText.c_str(), L"%s", one, 1), 1);
  EXPECT_EQ(std::wstring(unit), std::wstring(63, L'x'));
  // A text sent to an animation goes character by character.
  const SceneScanTarget toText[] = {{const_cast<wchar_t*>(L"trip_text_text"), 0}};
  EXPECT_EQ(sceneScanToAnimations(L"abc", L"%s", toText, 1), 1);
  EXPECT_STREQ(sceneGetStringValue(L"trip_text_text"), L"abc");
  // Beyond the limits: nothing is scanned.
  EXPECT_EQ(sceneScanToAnimations(L"1", L"%d%d%d%d%d%d%d%d%d%d%d%d%d", one, 1), 0);
  EXPECT_EQ(sceneScanToAnimations(L"a", L"%s%s%s%s%s%s%s", one, 1), 0);

  // Assignments and comparisons between texts and numbers.
  sceneAssignText(L"bar_plain", L"0x5");
  EXPECT_EQ(sceneGetValue(L"bar_plain"), 5);
  sceneAssignNumberAsText(L"trip_text_text", -42);
  EXPECT_STREQ(sceneGetStringValue(L"trip_text_text"), L"-42");
  EXPECT_EQ(sceneCompareTextNumber(L"17", 17), 0);
  EXPECT_NE(sceneCompareTextNumber(L"17.0", 17), 0);
  wchar_t f[16];
  sceneFloatText(L"12", f, 16);
  EXPECT_STREQ(f, L"12.0");
  sceneFloatText(L"12.5", f, 16);
  EXPECT_STREQ(f, L"12.5");
}

// Fewer frames under ThreadSanitizer, whose redraws are many times slower.
#if defined(__SANITIZE_THREAD__)
constexpr int kRandomSoakFrames = 300;
#else
constexpr int kRandomSoakFrames = 1500;
#endif

TEST_F(Dispatch, RandomSendsSoakEveryPictureIsAFullRedraw) {
  std::mt19937 rng(16);
  struct Range {
    int16_t anim;
    int32_t lo, hi;
  };
  const Range ranges[] = {
      {df::anim_needle_angle, -20, 260}, {df::anim_needle_quarter, -10, 110}, {df::anim_gear_deck, 0, 4},
      {df::anim_dial_shown, 0, 1},       {df::anim_dial_fade, 0, 2},          {df::anim_trip_clip_width, 0, 320},
      {df::anim_trip_clip_height, 0, 80}, {df::anim_pan_clip_x, -20, 20},     {df::anim_pan_clip_y, -20, 20},
      {df::anim_pan_clip_paired, 0, 1},  {df::anim_chain_a, 0, 50},           {df::anim_trip_text_text, 0, 90},
      {df::anim_dial_restyle, 0, 1},     {df::anim_unit_font, 0, 1},          {df::anim_telltale_dim, 0, 1},
      {df::anim_strip_shift, -12, 12},   {df::anim_gear_on_top, 0, 1},        {df::anim_redraw_hold, 0, 1},
      {df::anim_views_and_clones, 0, 9},
  };
  for (int frame = 0; frame < kRandomSoakFrames; ++frame) {
    const int sends = 1 + static_cast<int>(rng() % 4);
    for (int s = 0; s < sends; ++s) {
      const Range& r = ranges[rng() % std::size(ranges)];
      send(r.anim, r.lo + static_cast<int32_t>(rng() % static_cast<uint32_t>(r.hi - r.lo + 1)));
    }
    redraw();
    const display::Picture incremental = display::latest_picture();
    sceneExtentLayer = -1;
    const SceneRect all = {0, 0, 1279, 421};
    sceneAddDamageRect(&all);
    redraw();
    const display::Picture full = display::latest_picture();
    ASSERT_EQ(sceneTargetState(), kSceneTargetOpen) << "frame " << frame;
    ASSERT_TRUE(incremental.rgb == full.rgb) << "frame " << frame;
  }
  const std::vector<std::string> faults = soc::faults();
  EXPECT_TRUE(faults.empty()) << faults.front();
}

// The same with the animations that use the built-ins (restyles, fonts,
// pictures, moves, pops, held redraws, notes, the built-ins that do nothing)
// among the needle, dial, gear and panning sends. "design_quit" is not sent: a
// closed target draws nothing, and two pictures of nothing always match; each
// frame checks that the target is still open.
TEST_F(Dispatch, RandomSendsThroughTheBuiltinsSoakEveryPictureIsAFullRedraw) {
  // In the target root, as on the target: the telltale's pictures load.
  const std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::current_path(HMI_TEST_ROOT);
  sceneExtentLayer = -1;
  const SceneRect everything = {0, 0, 1279, 421};
  sceneAddDamageRect(&everything);
  redraw();
  std::mt19937 rng(18);
  struct Range {
    int16_t anim;
    int32_t lo, hi;
  };
  const Range ranges[] = {
      {df::anim_needle_angle, -20, 260}, {df::anim_gear_deck, 0, 4},      {df::anim_dial_shown, 0, 1},
      {df::anim_dial_fade, 0, 2},        {df::anim_pan_clip_x, -20, 20},  {df::anim_pan_clip_y, -20, 20},
      {df::anim_dial_restyle, 0, 1},     {df::anim_unit_font, 0, 1},      {df::anim_telltale_dim, 0, 1},
      {df::anim_strip_shift, -12, 12},   {df::anim_gear_on_top, 0, 1},    {df::anim_redraw_hold, 0, 1},
      {df::anim_design_note, 0, 3},      {df::anim_views_and_clones, 0, 9},
  };
  for (int frame = 0; frame < kRandomSoakFrames; ++frame) {
    const int sends = 1 + static_cast<int>(rng() % 4);
    for (int s = 0; s < sends; ++s) {
      const Range& r = ranges[rng() % std::size(ranges)];
      send(r.anim, r.lo + static_cast<int32_t>(rng() % static_cast<uint32_t>(r.hi - r.lo + 1)));
    }
    // Redraws held back during the sends are let go: their damage must be drawn now.
    send(df::anim_redraw_hold, 0);
    redraw();
    const display::Picture incremental = display::latest_picture();
    sceneExtentLayer = -1;
    const SceneRect all = {0, 0, 1279, 421};
    sceneAddDamageRect(&all);
    redraw();
    const display::Picture full = display::latest_picture();
    ASSERT_EQ(sceneTargetState(), kSceneTargetOpen) << "frame " << frame;
    ASSERT_TRUE(incremental.rgb == full.rgb) << "frame " << frame;
  }
  sceneSendNamedValue(L"gear_on_top", 0);
  std::filesystem::current_path(home);
  const std::vector<std::string> faults = soc::faults();
  EXPECT_TRUE(faults.empty()) << faults.front();
}

}  // namespace
