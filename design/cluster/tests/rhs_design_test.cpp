// The info pop-up, the right-hand pages and the driver-assistance area of the
// cluster design on the simulated display controller: every name their units
// bind resolves, and their screens match the golden pictures (reviewed by eye
// when they were written).
//
// HMI_UPDATE_GOLDEN=1 writes the golden pictures anew (look at each before
// keeping it). Every run writes its pictures to the build tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "display_test_support.h"
#include "drv_display.h"
#include "egl_render.h"
#include "scene_dispatch.h"
#include "scene_error_view.h"
#include "scene_target.h"
#include "soc/core/intc.h"
#include "soc/core/regbus.h"
#include "soc/display/display.h"

namespace {

namespace display = soc::display;

// Only EveryBoundNameIsAnAnimationOfTheDesign reads this list. Some names that the tests send,
// such as infotainment_deck, are not in it, so sending a name in a test does not put it under this
// check.
const wchar_t* const kBoundNames[] = {
    // info pop-up
    L"inf_pop_deck", L"inf_pop_hdl_deck", L"inf_pop_hdl_text", L"inf_pop_content_deck", L"inf_pop_content_icon_deck",
    L"inf_pop_content_line_1_text", L"inf_pop_content_line_2_text", L"inf_pop_content_line_3_text",
    L"inf_pop_content_line_1_max_pixel_count", L"inf_pop_content_line_1_status", L"inf_pop_wait_text",
    L"inf_pop_destination_line_1_text", L"inf_pop_destination_line_2_text", L"inf_pop_bottom_deck",
    L"inf_pop_bottom_text", L"inf_pop_bottom_line_1_text", L"inf_pop_bottom_line_2_text",
    L"inf_pop_bottom_line_1_status", L"inf_pop_bottom_line_2_status", L"inf_pop_wait", L"inf_pop_progress",
    L"inf_pop_hdl_opacity", L"inf_pop_content_opacity", L"inf_pop_bottom_opacity",
    // right-hand frame
    L"rhs_menus_deck", L"rhs_bkgnd_deck", L"secondary_scale_deck",
    // driver assistance
    L"das_telltale_1_deck", L"das_lka_status_deck", L"das_lim_text_deck", L"das_car_in_front_deck",
    L"das_distance_text_deck", L"das_distance_active_deck", L"das_car_deck", L"das_lane_left_assist_deck",
    L"das_lane_right_assist_deck", L"das_lim_set_speed_inactive", L"das_lim_set_speed_unit_inactive",
    L"das_lim_distance_bar_inactive", L"das_acc_distance_pos_anim", L"das_layout", L"tsr_deck", L"nav_speed_integer",
    L"tsr1_deck", L"tsr1_aged_deck", L"tsr1_status", L"tsr1_speed_integer", L"tsr2_deck", L"tsr2_aged_deck",
    L"tsr2_status", L"tsr2_speed_integer", L"das_lim_set_speed_text", L"das_lim_set_speed_unit_text",
    L"das_lim_distance_bar_text", L"das_car_in_front_yorigin",
    // tray, submenu and phone
    L"infotainment_tray_lne_1_text", L"infotainment_tray_lne_2_text", L"infotainment_tray_lne_3_text",
    L"infotainment_tray_lne_1_status", L"infotainment_tray_lne_2_status", L"infotainment_tray_lne_3_status",
    L"infotainment_tray_cursor_primary_position", L"infotainment_submenu_line_1_text",
    L"infotainment_submenu_line_2_text", L"infotainment_submenu_line_3_text", L"infotainment_submenu_line_4_text",
    L"infotainment_submenu_line_1_max_pixel_count", L"infotainment_submenu_line_2_max_pixel_count",
    L"infotainment_submenu_line_3_max_pixel_count", L"infotainment_submenu_line_4_max_pixel_count",
    L"infotainment_submenu_line_1_status", L"infotainment_submenu_line_2_status", L"infotainment_submenu_line_3_status",
    L"infotainment_submenu_line_4_status", L"infotainment_submenu_show_arrow", L"phone_icon_deck",
    L"phone_headline_text", L"phone_headline_max_pixel_count", L"phone_duration_text", L"phone_duration_visibility",
    L"phone_line_1_text", L"phone_line_2_text", L"phone_line_3_text", L"phone_line_1_status", L"phone_line_2_status",
    L"phone_line_3_status",
};

using Sends = std::vector<std::pair<const wchar_t*, int32_t>>;
using Texts = std::vector<std::pair<const wchar_t*, const wchar_t*>>;

// The resting cluster with nothing of these units shown (the design keeps its
// values from one opening to the next).
Sends rest_values() {
  // The zero point for the comparisons and screens below. A value that a test changes and that is
  // missing here stays as it was last sent; that holds for tsr1_deck, infotainment_active_mode and
  // the texts, which a test has to send itself where they matter. infotainment_tray_content_deck
  // rests at -1 and not at 0, because 0 already selects the page with the three tray lines.
  Sends v = {{L"variant", 0}, {L"background_visible", 0}, {L"infotainment_deck", -1},
             {L"tachometer_deck", 1}, {L"speedometer_deck", 1}, {L"speedometer_gauge", 0}, {L"tachometer_gauge", 0},
             {L"fuel_gauge_full_scale", 500}, {L"fuel_gauge_clip_width", 136}, {L"temp_gauge_full_scale", 343},
             {L"startup_sequence_deck", 60}, {L"PRNDS_P", 100}, {L"PRNDS_opacity", 100},
             {L"tachometer_gauge_opacity", 100}, {L"speedometer_gauge_opacity", 100}, {L"temp_gauge_opacity", 100},
             {L"fuel_gauge_opacity", 100}, {L"redline_deck", 1}, {L"redline_visibility", 1},
             {L"fuel_gauge_pointer_opacity", 1}, {L"temp_gauge_pointer_opacity", 1}, {L"inf_pop_opacity", 100},
             {L"das_rhs_layout_opacity", 100}, {L"inf_pop_deck", 0}, {L"inf_pop_hdl_deck", 0},
             {L"inf_pop_content_deck", 0}, {L"inf_pop_bottom_deck", 0}, {L"inf_pop_content_icon_deck", 0},
             {L"secondary_scale_deck", 0}, {L"das_car_deck", 0}, {L"das_car_in_front_deck", 0}, {L"das_layout", 0},
             {L"das_lim_text_deck", 0}, {L"das_distance_text_deck", 0}, {L"das_distance_active_deck", 0},
             {L"das_lane_left_assist_deck", 0}, {L"das_lane_right_assist_deck", 0}, {L"das_telltale_1_deck", 0},
             {L"das_lka_status_deck", 0}, {L"tsr_deck", 0}, {L"tsr1_aged_deck", 0}, {L"tsr2_aged_deck", 0},
             {L"tsr1_status", 0}, {L"tsr2_status", 0}, {L"das_car_in_front_yorigin", 0},
             {L"das_acc_distance_pos_anim", 0}, {L"infotainment_tray_content_deck", -1},
             {L"infotainment_headline_deck", 0}, {L"infotainment_left_arrow_deck", 0},
             {L"infotainment_right_arrow_deck", 0}, {L"infotainment_bottom_deck", 0}, {L"phone_icon_deck", 0},
             {L"phone_duration_visibility", 0}, {L"infotainment_submenu_show_arrow", 0},
             {L"infotainment_tray_cursor_primary_position", 0}, {L"inf_pop_hdl_opacity", 100},
             {L"inf_pop_content_opacity", 100}, {L"inf_pop_bottom_opacity", 100}, {L"inf_pop_wait", 0},
             {L"inf_pop_progress", 0}, {L"inf_pop_content_line_1_status", 0}, {L"inf_pop_bottom_line_1_status", 0},
             {L"inf_pop_bottom_line_2_status", 0}};
  // Adds the ten line states, three for the tray, four for the submenu and three for the phone,
  // all at 0, so that no line keeps a colour from an earlier case.
  for (const wchar_t* line :
       {L"infotainment_tray_lne_1_status", L"infotainment_tray_lne_2_status", L"infotainment_tray_lne_3_status",
        L"infotainment_submenu_line_1_status", L"infotainment_submenu_line_2_status",
        L"infotainment_submenu_line_3_status", L"infotainment_submenu_line_4_status", L"phone_line_1_status",
        L"phone_line_2_status", L"phone_line_3_status"})
    v.emplace_back(line, 0);
  return v;
}

// Opens the scene on the simulated display for each test and offers send and expect_golden to the
// test bodies. Tests that need a fresh display for each screen call TearDown and SetUp themselves,
// in that order, so the two have to remain repeatable within one test.
class RhsDesign : public ::testing::Test {
 protected:
  // The order matters: the root directory is set and the display reset before the scene target
  // opens, the layers are switched on after that, and the rest values come last, when there is a
  // target to receive them.
  void SetUp() override {
    // The final 1 replaces a value already in the environment, so the test reads its own tree
    // whatever the caller has set.
    setenv("HMI_ROOT", HMI_TEST_ROOT, 1);
    display_test::reset_display();
    drv_enable_layer_updates(0, 1);
    ASSERT_EQ(sceneTargetOpen(), 1);
    drv_display_enable(0, 1);
    // Shows every layer. A test that needs layer 5 hidden has to hide it after each SetUp, because
    // this loop shows it again.
    for (uint32_t l = 0; l < EGL_LAYERS; ++l) {
      drv_layer_show(0, l, 1);
      drv_layer_update(0, l, 2);
    }
    // Completes what opening has queued before the rest values are sent, so the first picture of a
    // test does not mix the two.
    settle();
    send(rest_values());
  }

  // Closes the scene target first, while the display it draws on is still set up, and only then
  // resets the simulated display and the chip.
  void TearDown() override {
    sceneTargetClose();
    display::reset_for_test();
    soc::reset_for_test();
  }

  // Runs the queued display lists and then steps one retrace. Both are needed before
  // latest_picture can show what was just sent.
  static void settle() {
    display_test::run_lists();
    display::step_retrace(1);
  }

  // Values first, then texts, as the units play them.
  static void send(const Sends& sends, const Texts& texts = {}) {
    // The entries are played in order, so the last one wins when a name occurs twice.
    for (const auto& [name, value] : sends) sceneSendNamedValue(name, value);
    for (const auto& [name, text] : texts) sceneSendNamedText(name, text);
    // One redraw follows all values and texts, so the picture shows them together. Steps that need
    // a picture of their own need a send of their own.
    sceneTargetRedrawDamage();
    settle();
  }

  // Compares the latest picture with the stored one of the same name. Its ASSERTs leave only this
  // function, so a test that loops over several screens goes on to the next one after a failure.
  static void expect_golden(const std::string& name) {
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(scene_error_view::errors().empty()) << scene_error_view::errors().front();
    const display::Picture picture = display::latest_picture();
    const std::string actual = std::string(HMI_CLUSTER_ACTUAL_DIR) + "/" + name + ".png";
    const std::string golden = std::string(HMI_CLUSTER_GOLDEN_DIR) + "/" + name + ".png";
    // The picture is written before any comparison, so a failing run leaves it in the build tree
    // for viewing.
    ASSERT_TRUE(display::save_png(picture, actual));
    // It is enough that the variable exists: an empty value or 0 also rewrites the golden picture.
    // Nothing is compared in such a run.
    if (std::getenv("HMI_UPDATE_GOLDEN") != nullptr) {
      ASSERT_TRUE(display::save_png(picture, golden));
      return;
    }
    int w = 0, h = 0;
    const std::vector<uint8_t> want = display_test::read_png(golden, &w, &h);
    // The size is checked first because the loop below uses the golden picture's length to index
    // the drawn one.
    ASSERT_EQ(w, display::kWidth);
    ASSERT_EQ(h, display::kHeight);
    int differing = 0;
    // Counts differing bytes, not pixels, and ignores how far apart they are: a pixel that differs
    // in red, green and blue counts as three.
    for (size_t i = 0; i < want.size(); ++i) differing += want[i] != picture.rgb[i] ? 1 : 0;
    // Up to 1500 bytes may differ, which is 500 pixels if all three colours of each are off. A
    // small change in the design can stay below this limit.
    EXPECT_LE(differing, 1500) << "see " << actual;
  }
};

TEST_F(RhsDesign, EveryBoundNameIsAnAnimationOfTheDesign) {
  std::string missing;
  for (const wchar_t* name : kBoundNames) {
    // A negative result marks an unknown name. The loop goes on after it, so one failure names all
    // that are missing.
    if (sceneLookupName(name) < 0) missing += " " + std::string(name, name + std::wcslen(name));
  }
  EXPECT_EQ(missing, "");
}

// Every value the units send that selects a picture draws something of its
// own: from the resting cluster and the setup, the value changes the picture.
struct Drawn {
  // Sent before the first picture. It has to show the part that the value belongs to, or the value
  // would change nothing visible.
  Sends setup;
  const wchar_t* name;
  int32_t value;
  // Sent together with the setup and empty by default, so a case that needs no text can leave it
  // out.
  Texts texts = {};
};

// Takes one picture after the rest values and the setup, sends the single value, and takes
// another. For {popup, inf_pop_hdl_deck, 1} the first shows the bare pop-up and the second has to
// differ from it. The test proves that a value has an effect, not that the effect looks right; the
// golden pictures cover that.
TEST_F(RhsDesign, EveryPictureSelectingValueChangesThePicture) {
  const Sends popup = {{L"inf_pop_deck", 1}};
  const Sends lines = {{L"inf_pop_deck", 1}, {L"inf_pop_content_deck", 1}};
  const Sends choices = {{L"inf_pop_deck", 1}, {L"inf_pop_bottom_deck", 1}};
  const Sends das = {{L"speedometer_deck", 2}};
  // Both signs start at type 15. A tsr2_deck case with 15 would therefore change nothing, which is
  // why the list of types below leaves that number out.
  const Sends signs = {{L"speedometer_deck", 2}, {L"tsr_deck", 2}, {L"tsr1_deck", 15}, {L"tsr2_deck", 15}};
  const Sends tray = {{L"infotainment_deck", 1}, {L"infotainment_tray_opacity", 100}};
  // A setup switches on what its value acts upon: inf_pop_wait needs content form 2,
  // inf_pop_progress needs bottom form 2, and das_car_in_front_yorigin needs the car in front. The
  // value has to differ from the one at rest; inf_pop_hdl_opacity is sent as 0 because it rests at
  // 100.
  std::vector<Drawn> cases = {
      {{}, L"inf_pop_deck", 1}, {popup, L"inf_pop_hdl_deck", 1}, {popup, L"inf_pop_content_deck", 2},
      {popup, L"inf_pop_content_deck", 3}, {popup, L"inf_pop_bottom_deck", 1}, {popup, L"inf_pop_bottom_deck", 2},
      {{{L"inf_pop_deck", 1}, {L"inf_pop_bottom_deck", 2}}, L"inf_pop_progress", 500},
      {{{L"inf_pop_deck", 1}, {L"inf_pop_content_deck", 2}}, L"inf_pop_wait", 5},
      {{{L"inf_pop_deck", 1}, {L"inf_pop_hdl_deck", 1}}, L"inf_pop_hdl_opacity", 0},
      {{}, L"secondary_scale_deck", 1}, {{}, L"secondary_scale_deck", 2},
      {das, L"das_car_deck", 1}, {das, L"das_car_in_front_deck", 1}, {das, L"das_layout", 1},
      {das, L"das_lka_status_deck", 1}, {{{L"speedometer_deck", 2}, {L"das_car_in_front_deck", 1}},
                                         L"das_car_in_front_yorigin", -20},
      {{{L"speedometer_deck", 2}, {L"das_car_in_front_deck", 1}}, L"das_acc_distance_pos_anim", 10},
      {das, L"tsr_deck", 1}, {{{L"speedometer_deck", 2}, {L"tsr1_deck", 13}}, L"tsr_deck", 2}, {signs, L"tsr1_aged_deck", 1}, {signs, L"tsr2_aged_deck", 1},
      {signs, L"tsr1_status", 2}, {signs, L"tsr2_status", 2}, {signs, L"tsr2_deck", 2},
      {{{L"infotainment_deck", 1}, {L"infotainment_tray_opacity", 100}, {L"infotainment_tray_content_deck", 1}},
       L"infotainment_submenu_show_arrow", 1},
      {{{L"infotainment_deck", 1}, {L"infotainment_tray_opacity", 100}, {L"infotainment_tray_content_deck", 3}},
       L"phone_icon_deck", 1},
  };
  for (int32_t icon = 1; icon <= 5; ++icon) cases.push_back({lines, L"inf_pop_content_icon_deck", icon});
  for (int32_t colour : {1, 2, 11, 12}) {
    cases.push_back({{{L"inf_pop_deck", 1}, {L"inf_pop_content_deck", 1}},
                     L"inf_pop_content_line_1_status",
                     colour,
                     {{L"inf_pop_content_line_1_text", L"Alex Morgan"}}});
  }
  // The values end in 1, the digit that the screens below give to the line with the cursor, such
  // as 41 for the selected choice of a call. The tens run from 0 to 7.
  for (int32_t colour : {1, 11, 21, 31, 41, 51, 61, 71}) {
    cases.push_back({choices, L"inf_pop_bottom_line_1_status", colour});
    cases.push_back({choices, L"inf_pop_bottom_line_2_status", colour});
  }
  for (int32_t state = 1; state <= 3; ++state) {
    cases.push_back({das, L"das_lane_left_assist_deck", state});
    cases.push_back({das, L"das_lane_right_assist_deck", state});
  }
  for (int32_t bars = 1; bars <= 3; ++bars) cases.push_back({das, L"das_distance_active_deck", bars});
  for (int32_t tt : {3, 5, 6, 7, 8, 9}) cases.push_back({das, L"das_telltale_1_deck", tt});
  // tsr1_deck is neither in the setup nor among the rest values, so each type is compared with the
  // one sent before it: 13 with the 15 left by the signs cases above, 14 with 13, and so on.
  // Moving these cases can make two equal types follow each other.
  for (int32_t type = 13; type <= 16; ++type) cases.push_back({{{L"speedometer_deck", 2}, {L"tsr_deck", 2}}, L"tsr1_deck", type});
  for (int32_t type : {1, 2, 3, 13, 14, 16}) cases.push_back({signs, L"tsr2_deck", type});
  // The entries run parallel to the rows of statuses: p selects a page and the names of the lines
  // on that page.
  const Sends pages[] = {{{L"infotainment_tray_content_deck", 0}}, {{L"infotainment_tray_content_deck", 1}},
                         {{L"infotainment_tray_content_deck", 3}}};
  // The tray and the phone have three lines and the submenu four. The unfilled fourth places are
  // null pointers, which the loop below skips.
  const wchar_t* const statuses[3][4] = {
      {L"infotainment_tray_lne_1_status", L"infotainment_tray_lne_2_status", L"infotainment_tray_lne_3_status"},
      {L"infotainment_submenu_line_1_status", L"infotainment_submenu_line_2_status",
       L"infotainment_submenu_line_3_status", L"infotainment_submenu_line_4_status"},
      {L"phone_line_1_status", L"phone_line_2_status", L"phone_line_3_status"}};
  for (int p = 0; p < 3; ++p) {
    for (const wchar_t* name : statuses[p]) {
      if (name == nullptr) continue;
      Sends setup = tray;
      // The page goes behind the tray's own values, so the tray is switched on first and then told
      // what to show.
      setup.insert(setup.end(), pages[p].begin(), pages[p].end());
      // Eight colours for each of the ten line names make 80 cases.
      for (int32_t colour : {1, 11, 21, 31, 41, 51, 61, 71}) cases.push_back({setup, name, colour});
    }
  }
  // Layer 5 is hidden once for the whole test. This works because the cases do not reopen the
  // display, and SetUp would show the layer again.
  drv_layer_show(0, 5, 0);
  drv_layer_update(0, 5, 2);
  for (const Drawn& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)) + " " + std::to_string(c.value));
    send(rest_values(), {{L"inf_pop_content_line_1_text", L" "}});
    send(c.setup, c.texts);
    // A copy of the bytes, which the next send cannot change.
    const std::vector<uint8_t> before = display::latest_picture().rgb;
    send({{c.name, c.value}});
    // A single differing byte is enough. The check is not fatal, so the remaining cases still run
    // and the trace names each value that had no effect.
    EXPECT_NE(before, display::latest_picture().rgb);
  }
}

// One golden picture and what has to be sent for it on top of the rest values.
struct Screen {
  // The name without directory or extension; expect_golden adds both for the golden picture and
  // for the one in the build tree.
  const char* golden;
  Sends sends;
  Texts texts;
  bool layer5;  // the right-hand area lies under layer 5, hidden to see it
};

// A long name to show the cut at the line's width.
const wchar_t* const kLong = L"Alexandra Montgomery-Fitzwilliam";

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const std::vector<Screen>& screens() {
  // An entry lists only what differs from rest, so variant is 0 unless it is named. Texts have no
  // rest value, which is why some are sent as a space. infotainment_active_mode has none either,
  // so the tray, submenu and phone screens each name it. The widths are in pixels: the call's
  // headline is cut at 225 - 67 = 158 to leave room for the duration, while the caller in the
  // pop-up has 280.
  static const std::vector<Screen> kScreens = {
      // An incoming call: headline with the call icon, the caller cut at its
      // width, two choices with the second selected (phone layout 2).
      {"rhs_popup_choice",
       {{L"inf_pop_deck", 1}, {L"inf_pop_hdl_deck", 1}, {L"inf_pop_content_deck", 1},
        {L"inf_pop_content_icon_deck", 1}, {L"inf_pop_content_line_1_max_pixel_count", 280},
        {L"inf_pop_bottom_deck", 1}, {L"inf_pop_bottom_line_1_status", 40}, {L"inf_pop_bottom_line_2_status", 41},
        {L"inf_pop_content_line_1_status", 0}},
       {{L"inf_pop_hdl_text", L"Incoming call"}, {L"inf_pop_content_line_1_text", kLong},
        {L"inf_pop_bottom_line_1_text", L"Accept"}, {L"inf_pop_bottom_line_2_text", L"Reject"},
        {L"inf_pop_bottom_text", L" "}},
       false},
      // The information form in variant 1: three lines, line 1 in the accent.
      {"rhs_popup_info_variant1",
       {{L"variant", 1}, {L"inf_pop_deck", 1}, {L"inf_pop_hdl_deck", 1}, {L"inf_pop_content_deck", 1},
        {L"inf_pop_content_icon_deck", 2}, {L"inf_pop_content_line_1_max_pixel_count", 280},
        {L"inf_pop_content_line_1_status", 11}},
       {{L"inf_pop_hdl_text", L"Phone"}, {L"inf_pop_content_line_1_text", L"Phone book loaded"},
        {L"inf_pop_content_line_2_text", L"312 contacts"}, {L"inf_pop_content_line_3_text", L"Press OK to close"}},
       false},
      // The wait pop-up with its mark at step 3.
      {"rhs_popup_wait",
       {{L"inf_pop_deck", 1}, {L"inf_pop_content_deck", 2}, {L"inf_pop_wait", 3}},
       {{L"inf_pop_wait_text", L"Please wait"}},
       false},
      // The destination pop-up.
      {"rhs_popup_destination",
       {{L"inf_pop_deck", 1}, {L"inf_pop_content_deck", 3}, {L"inf_pop_bottom_deck", 3}},
       {{L"inf_pop_destination_line_1_text", L"Destination reached"},
        {L"inf_pop_destination_line_2_text", L"Harbour Road 12"}, {L"inf_pop_bottom_text", L" "}},
       false},
      // Driver assistance with adaptive cruise: lanes (left assisted), the car
      // in front lowered under the distance text, the set speed, the telltale
      // and lane assist, a speed sign of 60 and a no-overtaking sign that has aged.
      {"rhs_das_signs",
       {{L"speedometer_deck", 2}, {L"speedometer_gauge", 900}, {L"das_layout", 1}, {L"das_car_deck", 1},
        {L"das_car_in_front_deck", 1}, {L"das_car_in_front_yorigin", -20}, {L"das_distance_active_deck", 2},
        {L"das_distance_text_deck", 1}, {L"das_lim_distance_bar_inactive", 2}, {L"das_lim_text_deck", 1},
        {L"das_lim_set_speed_inactive", 0}, {L"das_lim_set_speed_unit_inactive", 0},
        {L"das_lane_left_assist_deck", 2}, {L"das_lane_right_assist_deck", 1}, {L"das_telltale_1_deck", 9},
        {L"das_lka_status_deck", 1}, {L"tsr_deck", 2}, {L"tsr1_deck", 13}, {L"tsr1_speed_integer", 60},
        {L"tsr1_status", 0}, {L"tsr2_deck", 15}, {L"tsr2_aged_deck", 1}},
       {{L"das_lim_set_speed_text", L"90"}, {L"das_lim_set_speed_unit_text", L"km/h"},
        {L"das_lim_distance_bar_text", L"2 bars"}},
       true},
      // The speed-limit sign alone, an inactive set speed, a lane warning, a
      // supplementary second form is not shown; the car in front far ahead.
      {"rhs_das_limit",
       {{L"speedometer_deck", 2}, {L"das_layout", 0}, {L"das_car_deck", 1}, {L"das_car_in_front_deck", 1},
        {L"das_acc_distance_pos_anim", 10}, {L"das_distance_active_deck", 3}, {L"das_lim_text_deck", 1},
        {L"das_lim_set_speed_inactive", 1}, {L"das_lim_set_speed_unit_inactive", 1},
        {L"das_lane_left_assist_deck", 3}, {L"das_lane_right_assist_deck", 4}, {L"das_telltale_1_deck", 6},
        {L"tsr_deck", 1}, {L"nav_speed_integer", 120}},
       {{L"das_lim_set_speed_text", L"---"}, {L"das_lim_set_speed_unit_text", L"km/h"}},
       true},
      // The infotainment tray in the entertainment layout (1): three lines, the
      // cursor on the second.
      {"rhs_tray_layout1",
       {{L"infotainment_deck", 1}, {L"infotainment_active_mode", 0}, {L"infotainment_tray_opacity", 100},
        {L"infotainment_tray_content_deck", 0}, {L"infotainment_left_arrow_deck", 1},
        {L"infotainment_tray_cursor_primary_position", 2}, {L"infotainment_tray_lne_1_status", 20},
        {L"infotainment_tray_lne_2_status", 21}, {L"infotainment_tray_lne_3_status", 20}},
       {{L"infotainment_tray_lne_1_text", L"Entertainment"}, {L"infotainment_tray_lne_2_text", L"Navigation"},
        {L"infotainment_tray_lne_3_text", L"Phone"}},
       false},
      // A submenu in the navigation layout (3) in variant 1: the cursor on line
      // 1 with its arrow, a line that cannot be chosen, a long line cut at 230
      // beside the right arrow.
      {"rhs_submenu_layout3_variant1",
       {{L"variant", 1}, {L"infotainment_deck", 1}, {L"infotainment_active_mode", 11},
        {L"infotainment_tray_opacity", 100}, {L"infotainment_tray_content_deck", 1}, {L"infotainment_headline_deck", 1},
        {L"infotainment_left_arrow_deck", 1}, {L"infotainment_right_arrow_deck", 1},
        {L"infotainment_submenu_line_1_max_pixel_count", 230}, {L"infotainment_submenu_line_2_max_pixel_count", 230},
        {L"infotainment_submenu_line_3_max_pixel_count", 230}, {L"infotainment_submenu_line_4_max_pixel_count", 230},
        {L"infotainment_submenu_line_1_status", 71}, {L"infotainment_submenu_line_2_status", 70},
        {L"infotainment_submenu_line_3_status", 72}, {L"infotainment_submenu_line_4_status", 70},
        {L"infotainment_submenu_show_arrow", 1}},
       {{L"infotainment_headline_text", L"Route"}, {L"infotainment_submenu_line_1_text", L"Cancel route"},
        {L"infotainment_submenu_line_2_text", L"Detour"}, {L"infotainment_submenu_line_3_text", L"Next waypoint"},
        {L"infotainment_submenu_line_4_text", L"Avoid motorways and toll roads on the way"}},
       false},
      // The active call in the phone layout (2): the call icon, the caller cut
      // where the duration begins, three lines.
      {"rhs_phone_call_layout2",
       {{L"infotainment_deck", 1}, {L"infotainment_active_mode", 2}, {L"infotainment_tray_opacity", 100},
        {L"infotainment_tray_content_deck", 3}, {L"infotainment_left_arrow_deck", 1}, {L"phone_icon_deck", 1},
        {L"phone_headline_max_pixel_count", 225 - 67}, {L"phone_duration_visibility", 1},
        {L"phone_line_1_status", 41}, {L"phone_line_2_status", 40}, {L"phone_line_3_status", 40}},
       {{L"phone_headline_text", kLong}, {L"phone_duration_text", L"1:02:03"}, {L"phone_line_1_text", L"Mute"},
        {L"phone_line_2_text", L"Hold"}, {L"phone_line_3_text", L"End call"}},
       false},
      // The second speedometer scale in miles per hour.
      {"rhs_second_scale", {{L"secondary_scale_deck", 1}, {L"speedometer_gauge", 1000}}, {}, true},
  };
  return kScreens;
}

TEST_F(RhsDesign, ScreensMatchTheirGoldens) {
  for (const Screen& s : screens()) {
    SCOPED_TRACE(s.golden);
    // A fresh display for each screen keeps the layer choice and values of one from reaching the
    // next; SetUp sends the rest values again.
    TearDown();
    SetUp();
    // Has to follow SetUp, which shows all layers. With layer5 true the layer stays shown, with
    // false it is hidden.
    drv_layer_show(0, 5, s.layer5 ? 1 : 0);
    drv_layer_update(0, 5, 2);
    send(s.sends, s.texts);
    expect_golden(s.golden);
  }
}

}  // namespace

namespace {

// The columns that hold lit pixels in the rectangle [x0, x1) x [y0, y1):
// first and last, -1 when none.
std::pair<int, int> lit_columns(int x0, int y0, int x1, int y1) {
  // The caller has to send and settle first, since this reads the latest finished picture.
  const display::Picture p = display::latest_picture();
  int first = -1, last = -1;
  // Goes through the columns from left to right and leaves a column at its first lit pixel. With
  // columns 10 and 14 lit and those between dark the result is {10, 14}: gaps are not reported,
  // only the outer edges.
  for (int x = x0; x < x1; ++x)
    for (int y = y0; y < y1; ++y) {
      const uint8_t* c = p.at(x, y);
      // The three colours are added, up to 765. A grey of 100, 100, 100 gives 300 and still counts
      // as dark, so the background has to stay at or below that sum and the text, greyed out or
      // not, above it.
      if (c[0] + c[1] + c[2] > 300) {
        // first is set once, at the leftmost lit column, while last moves on with each further
        // one.
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  return {first, last};
}

// A centred or right-aligned text keeps its place when its frame comes again
// with the same text, or when only its colour or visibility changes: those are
// states of the group around the text, which leave the text's own alignment.
TEST_F(RhsDesign, AlignedTextsKeepTheirPlaceWhenTheirFrameComesAgainOrTheirColourChanges) {
  // The rectangle has to hold the text under test and nothing else that is lit, or the edges found
  // would belong to another part.
  struct Case {
    const char* what;
    Sends setup;
    Texts texts;
    Sends again;  // sent with the same texts after the first picture
    int x0, y0, x1, y1;
  };
  const Sends das = {{L"speedometer_deck", 2}, {L"das_layout", 1}, {L"das_car_deck", 1}, {L"das_lim_text_deck", 1},
                     {L"das_lim_set_speed_inactive", 0}, {L"das_lim_set_speed_unit_inactive", 0}};
  const Texts speed = {{L"das_lim_set_speed_text", L"---"}, {L"das_lim_set_speed_unit_text", L"mph"}};
  const Sends phone = {{L"infotainment_deck", 1}, {L"infotainment_active_mode", 2},
                       {L"infotainment_tray_opacity", 100}, {L"infotainment_tray_content_deck", 3},
                       {L"phone_icon_deck", 1}, {L"phone_duration_visibility", 1}};
  // The first case repeats its setup unchanged, the second only greys the text. The third sends
  // visibility 0 and then 1 in one send, so both are played before the single redraw and the text
  // has to come out where it was.
  const std::vector<Case> cases = {
      {"set speed, the same frame again", das, speed, das, 980, 95, 1180, 160},
      {"set speed greyed", das, speed,
       {{L"das_lim_text_deck", 1}, {L"das_lim_set_speed_inactive", 1}, {L"das_lim_set_speed_unit_inactive", 1}},
       980, 95, 1180, 160},
      {"call duration hidden and shown", phone, {{L"phone_duration_text", L"1:02:03"}},
       {{L"phone_duration_visibility", 0}, {L"phone_duration_visibility", 1}}, 600, 100, 790, 126},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    drv_layer_show(0, 5, 0);  // the telltales' layer lies over the tray
    drv_layer_update(0, 5, 2);
    send(c.setup, c.texts);
    // The outer columns are compared instead of the pixels, because greying changes the colours
    // but must not move the text.
    const std::pair<int, int> first = lit_columns(c.x0, c.y0, c.x1, c.y1);
    // Without this check an empty rectangle would give {-1, -1} both times and pass. It is fatal
    // and ends the whole test, so later cases do not run.
    ASSERT_GE(first.first, 0) << "nothing drawn there";
    // Sent on the open display without a new SetUp, since the point is what happens to a text that
    // is already placed.
    send(c.again, c.texts);
    EXPECT_EQ(lit_columns(c.x0, c.y0, c.x1, c.y1), first);
  }
}

}  // namespace
