// Text fields of the feature design on the simulated display: display texts in
// every justify mode, whole texts and numbers with their reports, pixel limits,
// character input with scrolling, clearing, the highlight colour, and the
// picture of the field panel (justify row, cursors, a right-to-left text).
//
// HMI_UPDATE_GOLDEN=1 writes the golden picture anew (review it before keeping it).
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "design_feat_ids.h"
#include "display_test_support.h"
#include "drv_display.h"
#include "egl_render.h"
#include "scene_api.h"
#include "scene_dispatch.h"
#include "scene_draw.h"
#include "scene_error_view.h"
#include "scene_object.h"
#include "scene_tables.h"
#include "scene_target.h"
#include "scene_textio.h"
#include "soc/core/intc.h"
#include "soc/core/regbus.h"
#include "soc/display/display.h"

namespace {

namespace display = soc::display;
namespace df = design_feat;

class TextField : public ::testing::Test {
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
  }

  void TearDown() override {
    sceneTargetSetTextDirection(0);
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

  static std::wstring name_of(const char* field, const char* suffix) {
    std::string s = std::string(field) + suffix;
    return std::wstring(s.begin(), s.end());
  }
  static uint8_t send(const char* field, const char* suffix, int32_t v) {
    return sceneSendNamedValue(name_of(field, suffix).c_str(), v);
  }
  // The characters of a text and then 0.
  static void send_text(const char* field, const char* suffix, const std::wstring& text) {
    for (wchar_t c : text) send(field, suffix, static_cast<int32_t>(c));
    send(field, suffix, 0);
  }
  static int32_t value_of(const char* field, const char* suffix) {
    const int16_t a = sceneSearchFuncIndex(name_of(field, suffix).c_str());
    EXPECT_GE(a, 0) << field << suffix;
    return a >= 0 ? hmi_curValue[a] : -1;
  }
  static SceneTextIO& io(int16_t object) { return hmi_textios[hmi_dobjs[object].typeIndex]; }
  static std::wstring shown(int16_t object) {
    const SceneTextIO& t = io(object);
    return t.display != nullptr ? t.display : L"<none>";
  }
  static std::wstring text_of(int16_t object) {
    const SceneDynObj& o = hmi_dobjs[object];
    const int16_t r = sceneFindCustomString(2, o.firstCustom, o.customCount);
    return r >= 0 && hmi_custS[r].text != nullptr ? hmi_custS[r].text : L"";
  }
  static uintptr_t font() { return sceneFontHandle(df::font_small); }
  static int32_t extent_width(const std::wstring& s) {
    int32_t w = 0, h = 0, lb = 0;
    sceneTextExtent(font(), &w, &h, &lb, static_cast<int32_t>(s.size()), s.c_str());
    return lb + w;
  }
};

TEST_F(TextField, CharCountLimitsPadAlignAndZeroFill) {
  struct Case {
    const char* field;
    int16_t object;
    std::wstring text;
    std::wstring expected;
  };
  const std::vector<Case> cases = {
      {"jfield1", df::obj_jfield1, L"abc", L"  abc"},  // right, by spaces
      {"jfield3", df::obj_jfield3, L"abc", L" abc"},   // centred
      {"jfield2", df::obj_jfield2, L"42", L"00042"},   // zero fill after the sign
      {"jfield2", df::obj_jfield2, L"-7", L"-0007"},
      {"jfield2", df::obj_jfield2, L" 123456 ", L"12345"},
      {"jfield1", df::obj_jfield1, L"abcdefg", L"abcde"},
  };
  for (const Case& c : cases) {
    send_text(c.field, "_text", c.text);
    EXPECT_EQ(shown(c.object), c.expected) << c.field << " " << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(text_of(c.object), c.text);
  }
  // Numbers sent as values go through the same zero fill.
  send("jfield2", "_integer", 42);
  EXPECT_EQ(shown(df::obj_jfield2), L"00042");
  send("jfield2", "_integer", -7);
  EXPECT_EQ(shown(df::obj_jfield2), L"-0007");
  // Fixed point formats the number it is.
  send("jfield0", "_base_mode", 3);
  send("jfield0", "_decimal_pts", 2);
  send("jfield0", "_integer", 12);
  EXPECT_EQ(text_of(df::obj_jfield0), L"12.00");
  send("jfield0", "_base_mode", 0);
  // Out-of-range settings are clamped to their fields instead of wrapping.
  send("jfield3", "_max_char_count", 70000);
  EXPECT_EQ(io(df::obj_jfield3).maxCharCount, 32767);
  send("jfield3", "_max_char_count", 5);
}

TEST_F(TextField, NeighbourModesLineTheTextUpWithTheFrame) {
  send_text("jfield4", "_text", L"Left");
  send_text("jfield5", "_text", L"Right");
  send_text("jfield6", "_text", L"Centre");
  // The neighbour before each field is the guide inside its frame.
  const SceneRect f4 = hmi_dobjs[df::obj_jguide4].bounds, t4 = hmi_dobjs[df::obj_jfield4].bounds;
  const SceneRect f5 = hmi_dobjs[df::obj_jguide5].bounds, t5 = hmi_dobjs[df::obj_jfield5].bounds;
  const SceneRect f6 = hmi_dobjs[df::obj_jguide6].bounds, t6 = hmi_dobjs[df::obj_jfield6].bounds;
  EXPECT_NEAR(t4.x0, f4.x0, 1);
  EXPECT_NEAR(t5.x1, f5.x1, 3);  // a positive bearing counts as 0 against a neighbour
  EXPECT_NEAR(t6.x0 + t6.x1, f6.x0 + f6.x1, 3);
  // Sent again, the text stays where it is.
  send_text("jfield5", "_text", L"Right");
  EXPECT_EQ(hmi_dobjs[df::obj_jfield5].bounds.x1, t5.x1);
}

TEST_F(TextField, WholeTextsReportTheirLengthAndNumbers) {
  // "12" reaches the float and integer animations as 12.
  send_text("jfield0", "_text", L"12");
  EXPECT_EQ(text_of(df::obj_jfield0), L"12");
  EXPECT_EQ(value_of("jfield0", "_float"), 12);
  EXPECT_EQ(value_of("jfield0", "_integer"), 12);
  EXPECT_EQ(shown(df::obj_jfield0), L"12");
  // A second text replaces the first.
  send_text("jfield0", "_text", L"Range");
  EXPECT_EQ(text_of(df::obj_jfield0), L"Range");
  // Length mode 2: the whole text's measured width.
  send_text("cfield6", "_text", L"Phone 0123");
  EXPECT_EQ(value_of("cfield6", "_length"), extent_width(L"Phone 0123"));
  // Length mode 4 of a field fed by a string animation of its own.
  send_text("outside", "_temp", L"-5 C");
  EXPECT_EQ(shown(df::obj_sfield), L"-5 C");
  EXPECT_EQ(value_of("sfield", "_length"), 4);
  // Cursor mode 6 reports the width of the shown text up to the cursor.
  send("cfield6", "_scroll", 3);
  EXPECT_EQ(value_of("cfield6", "_output_cursor"), extent_width(L"Pho"));
  send("cfield6", "_scroll", -3);
  EXPECT_EQ(value_of("cfield6", "_output_cursor"), 0);
  // A received text cannot edit: backspace is refused, C, V and X are letters.
  send("cfield6", "_shortcut_on", 1);
  send_text("cfield6", "_text", L"CV\bX");
  EXPECT_EQ(text_of(df::obj_cfield6), L"CVX");
  send("cfield6", "_shortcut_on", 0);
}

TEST_F(TextField, MaxPixelCountCutsFromTheBackOrInModeSevenFromTheFront) {
  const std::wstring text = L"Range 1234 km to empty";
  // The width and then the text, in one frame.
  send("jfield0", "_max_pixel_count", 60);
  send_text("jfield0", "_text", text);
  const std::wstring back = shown(df::obj_jfield0);
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(text.rfind(back, 0), 0u) << "cut from the back";
  int32_t w = 0, h = 0, lb = 0;
  sceneTextExtent(font(), &w, &h, &lb, -1, back.c_str());
  EXPECT_LT(w, 60);
  // Down to one character.
  send("jfield0", "_max_pixel_count", 1);
  EXPECT_EQ(shown(df::obj_jfield0), L"R");
  send("jfield0", "_max_pixel_count", 0);
  EXPECT_EQ(shown(df::obj_jfield0), text);

  send_text("jfield7", "_text", text);
  const std::wstring front = shown(df::obj_jfield7);
  ASSERT_FALSE(front.empty());
  EXPECT_EQ(text.substr(text.size() - front.size()), front) << "the end stays";
  sceneTextExtent(font(), &w, &h, &lb, -1, front.c_str());
  EXPECT_LT(w, 120);
  EXPECT_LT(front.size(), text.size());
}

TEST_F(TextField, ReformatMakesTheShownTextTheText) {
  send("jfield0", "_max_char_count", 0);
  send("jfield0", "_max_pixel_count", 60);
  send_text("jfield0", "_text", L"Range 1234 km to empty");
  const std::wstring cut = shown(df::obj_jfield0);
  ASSERT_LT(cut.size(), 22u);
  send("jfield0", "_text", -1);
  EXPECT_EQ(text_of(df::obj_jfield0), cut);
  EXPECT_EQ(shown(df::obj_jfield0), cut);
  EXPECT_EQ(io(df::obj_jfield0).busy, 0);
  send("jfield0", "_max_pixel_count", 0);
}

TEST_F(TextField, CharacterInputBackspaceFullFieldsAndScrolling) {
  send("jfield0", "_max_pixel_count", 0);
  send("jfield0", "_max_char_count", 4);
  send("jfield0", "_scroll_on", 0);
  send("jfield0", "_clear", 1);
  for (wchar_t c : std::wstring(L"abcde")) send("jfield0", "_character", c);
  EXPECT_EQ(text_of(df::obj_jfield0), L"abcd") << "a full field refuses characters";
  EXPECT_EQ(send("jfield0", "_character", 8), 1);
  EXPECT_EQ(text_of(df::obj_jfield0), L"abc");
  EXPECT_EQ(send("jfield0", "_character", 7), 0) << "a control character is refused";

  send("jfield0", "_scroll_on", 1);
  for (wchar_t c : std::wstring(L"defg")) send("jfield0", "_character", c);
  EXPECT_EQ(text_of(df::obj_jfield0), L"abcdefg");
  EXPECT_EQ(io(df::obj_jfield0).scrollPosition, 3);
  EXPECT_EQ(shown(df::obj_jfield0), L"defg");
  send("jfield0", "_character", 8);
  EXPECT_EQ(text_of(df::obj_jfield0), L"abcdef");
  EXPECT_EQ(io(df::obj_jfield0).scrollPosition, 2) << "scrolled back by one";
  send("jfield0", "_scroll", -10000);
  EXPECT_EQ(shown(df::obj_jfield0), L"abcd");
  send("jfield0", "_scroll", 10000);
  EXPECT_EQ(shown(df::obj_jfield0), L"cdef");
  send("jfield0", "_scroll_on", 0);
  send("jfield0", "_max_char_count", 0);
}

TEST_F(TextField, ClearChangesNothingOnAnEmptyShownFieldButShowsANewOne) {
  // Never displayed: the clear lays it out.
  ASSERT_EQ(io(df::obj_rfield).display, nullptr);
  EXPECT_EQ(send("rfield", "_clear", 1), 1);
  ASSERT_NE(io(df::obj_rfield).display, nullptr);
  EXPECT_EQ(shown(df::obj_rfield), L"");
  // Empty and shown: nothing changes.
  hmi_extents_count = 0;
  EXPECT_EQ(send("rfield", "_clear", 1), 0);
  EXPECT_EQ(hmi_extents_count, 0);
}

TEST_F(TextField, HighlightColourFromHexOrDecimalText) {
  SceneTextIO& t = io(df::obj_cfield1);
  t.highlightColor = 0;
  const std::vector<std::pair<std::wstring, uint32_t>> cases = {
      {L"#ff0000", 0x000000FFu}, {L"#00ff00", 0x0000FF00u}, {L"255 0 0", 0x000000FFu},
      {L"bogus", 0x000000FFu},   {L"1 2 -3", 0x000000FFu},
  };
  for (const auto& [text, colour] : cases) {
    send_text("cfield1", "_hilight_color", text);
    EXPECT_EQ(t.highlightColor, colour) << std::string(text.begin(), text.end());
    EXPECT_EQ(t.highlightText[0], L'\0');
  }
  // At most 24 characters are kept.
  send_text("cfield1", "_hilight_color", std::wstring(40, L'9'));
  EXPECT_EQ(t.highlightColor, 0x000000FFu);
}

TEST_F(TextField, PanelMatchesTheGoldenPicture) {
  scene_error_view::clear_errors();
  send("fields_shown", "", 1);
  for (const char* f : {"jfield0", "jfield1", "jfield2", "jfield3"}) {
    send(f, "_max_pixel_count", 0);
    send(f, "_scroll_on", 0);
  }
  send("jfield0", "_max_char_count", 0);
  send("jfield0", "_clear", 1);
  send("jfield1", "_max_char_count", 5);
  send("jfield3", "_max_char_count", 5);
  send_text("jfield0", "_text", L"Range");
  send_text("jfield1", "_text", L"abc");
  send("jfield2", "_integer", 42);
  send_text("jfield3", "_text", L"abc");
  send_text("jfield4", "_text", L"Left");
  send_text("jfield5", "_text", L"Right");
  send_text("jfield6", "_text", L"Centre");
  send_text("jfield7", "_text", L"Radio 1 Classic FM");
  // A drawn cursor after "Home" with its last two letters selected.
  send("cfield1", "_clear", 1);
  for (wchar_t c : std::wstring(L"Home")) send("cfield1", "_character", c);
  send_text("cfield1", "_hilight_color", L"#2050a0");
  send("cfield1", "_select_on", 1);
  send("cfield1", "_scroll", -1);
  send("cfield1", "_scroll", -1);
  EXPECT_EQ(io(df::obj_cfield1).selectionStart, 4);
  EXPECT_EQ(io(df::obj_cfield1).selectionEnd, 2);
  send_text("cfield6", "_text", L"Phone 0123");
  send_text("outside", "_temp", L"-5 C");
  // Right to left: shaped and in visual order.
  sceneApiSetTextDirection(2);
  send_text("rfield", "_text", L"\u0645\u0631\u062D\u0628\u0627");
  redraw();
  EXPECT_TRUE(scene_error_view::errors().empty()) << scene_error_view::errors().front();

  const display::Picture picture = display::latest_picture();
  ASSERT_TRUE(display::save_png(picture, HMI_FIELDS_ACTUAL));
  if (std::getenv("HMI_UPDATE_GOLDEN") != nullptr) {
    ASSERT_TRUE(display::save_png(picture, HMI_FIELDS_GOLDEN));
    GTEST_SKIP() << "golden picture written to " << HMI_FIELDS_GOLDEN;
  }
  int w = 0, h = 0;
  const std::vector<uint8_t> golden = display_test::read_png(HMI_FIELDS_GOLDEN, &w, &h);
  ASSERT_EQ(w, display::kWidth);
  ASSERT_EQ(h, display::kHeight);
  int differing = 0;
  for (size_t i = 0; i < golden.size(); ++i) differing += golden[i] != picture.rgb[i] ? 1 : 0;
  EXPECT_LE(differing, 600) << "see " << HMI_FIELDS_ACTUAL;
  send("fields_shown", "", 0);
}

TEST_F(TextField, TurnedAndMirroredFieldsLineUpAlongTheirOwnAxis) {
  // A quarter turn moves the text along y: its end meets the guide's top.
  send_text("tfield", "_text", L"Upwards");
  const SceneRect tg = hmi_dobjs[df::obj_tguide].bounds, tf = hmi_dobjs[df::obj_tfield].bounds;
  EXPECT_NEAR(tf.y1, tg.y1, 3);
  EXPECT_GT(tf.y1 - tf.y0, tf.x1 - tf.x0) << "the text runs upwards";
  // Mirrored, the right-to-neighbour mode meets the guide's left edge.
  send_text("mfield", "_text", L"Back");
  const SceneRect mg = hmi_dobjs[df::obj_mguide].bounds, mf = hmi_dobjs[df::obj_mfield].bounds;
  EXPECT_NEAR(mf.x0, mg.x0, 3);
}

TEST_F(TextField, CursorModeEditingSelectionShortcutsAndWords) {
  auto text = [] { return text_of(df::obj_cfield1); };
  auto cursor = [] {
    const SceneDynObj& o = hmi_dobjs[df::obj_cfield1];
    return hmi_custS[sceneFindCustomString(2, o.firstCustom, o.customCount)].cursor;
  };
  send("cfield1", "_select_on", 0);
  send("cfield1", "_clear", 1);
  for (wchar_t c : std::wstring(L"Hello")) send("cfield1", "_character", c);
  EXPECT_EQ(text(), L"Hello");
  EXPECT_EQ(cursor(), 5);
  send("cfield1", "_scroll", -2);
  EXPECT_EQ(cursor(), 3);
  send("cfield1", "_character", 'X');
  EXPECT_EQ(text(), L"HelXlo");
  EXPECT_EQ(cursor(), 4);
  send("cfield1", "_character", -1);  // deletes at the cursor
  EXPECT_EQ(text(), L"HelXo");
  send("cfield1", "_character", 8);  // deletes before it
  EXPECT_EQ(text(), L"Helo");
  EXPECT_EQ(cursor(), 3);
  // A typed character replaces the selection.
  send("cfield1", "_select_on", 1);
  send("cfield1", "_scroll", -1);
  send("cfield1", "_scroll", -1);
  send("cfield1", "_character", 'a');
  EXPECT_EQ(text(), L"Hao");
  EXPECT_EQ(cursor(), 2);
  // Shortcuts: select all, then x cuts.
  send("cfield1", "_shortcut_on", 1);
  send("cfield1", "_select_now", 2);
  send("cfield1", "_character", 'x');
  EXPECT_EQ(text(), L"");
  send("cfield1", "_shortcut_on", 0);
  send("cfield1", "_select_on", 0);
  // By words.
  for (wchar_t c : std::wstring(L"one two three")) send("cfield1", "_character", c);
  send("cfield1", "_jump_on", 1);
  send("cfield1", "_scroll", -1);
  EXPECT_EQ(cursor(), 8);
  send("cfield1", "_scroll", -1);
  EXPECT_EQ(cursor(), 4);
  send("cfield1", "_jump_on", 0);
  send("cfield1", "_cursor_mode", 7);
  EXPECT_EQ(cursor(), 0);
  send("cfield1", "_cursor_mode", 8);
  EXPECT_EQ(cursor(), 13);
  // With append on a number goes in at the cursor.
  send("cfield1", "_integer", 5);
  EXPECT_EQ(text(), L"one two three5");
  // Steps of any size stop at the ends of the text.
  send("cfield1", "_scroll", INT32_MIN);
  EXPECT_EQ(cursor(), 0);
  send("cfield1", "_scroll", INT32_MAX);
  EXPECT_EQ(cursor(), 14);
  send("cfield1", "_cursor_mode", 1);
}

TEST_F(TextField, ReleaseFreesTheDisplayBufferAndTheScratchText) {
  send_text("jfield0", "_text", L"Range");
  ASSERT_NE(io(df::obj_jfield0).display, nullptr);
  EXPECT_GE(sceneTextScratchCapacity(), 116);
  sceneTargetClose();
  EXPECT_EQ(io(df::obj_jfield0).display, nullptr);
  EXPECT_EQ(io(df::obj_jfield0).displayCapacity, 0);
  EXPECT_STREQ(hmi_labels[io(df::obj_jfield0).label].text, L" ");
  EXPECT_EQ(sceneTextScratchCapacity(), 0);
  ASSERT_EQ(sceneTargetOpen(), 1);
  settle();
}

}  // namespace
