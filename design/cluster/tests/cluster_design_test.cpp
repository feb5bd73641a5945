// The cluster design on the simulated display controller: every design name the
// cluster's screen units bind resolves, and the pictures of its main screens
// match their golden pictures (reviewed by eye when they were written).
//
// HMI_UPDATE_GOLDEN=1 writes the golden pictures anew (look at each before
// keeping it). Every run writes its pictures to the build tree.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// The names bound by the cluster view tree, the gauges and layout unit, the
// start-up animation, the gear indicator and the message-centre frame.
const wchar_t* const kBoundNames[] = {
    // view tree
    L"lhs_wrn_opacity", L"infotainment_tab_opacity", L"infotainment_deck", L"infotainment_active_mode",
    L"infotainment_tray_opacity", L"abs_telltale_opacity", L"rear_fog_telltale_opacity",
    L"parking_brake_telltale_opacity", L"marker_telltale_opacity", L"low_tire_pressure_telltale_opacity",
    L"electric_park_brake_telltale_opacity", L"left_turn_telltale_opacity", L"info_telltale_opacity",
    L"highbeam_telltale_opacity", L"lowbeam_telltale_opacity", L"glowplug_telltale_opacity",
    L"fuel_level_telltale_opacity", L"front_fog_telltale_opacity", L"engine_temp_telltale_opacity",
    L"coolant_temp_telltale_opacity", L"brake_hazard_telltale_opacity", L"battery_telltale_opacity",
    L"airbag_telltale_opacity", L"korvane_telltale_opacity", L"korvane_off_telltale_opacity",
    L"seat_belt_telltale_opacity", L"right_turn_telltale_opacity", L"odometer_opacity", L"compass_opacity",
    L"oat_opacity", L"background_visible", L"background_animation_opacity", L"inf_pop_opacity",
    L"tachometer_gauge_opacity", L"temp_gauge_opacity", L"lhs_menus_opacity", L"lhs_popup_opacity",
    L"redline_visibility", L"speedometer_gauge_opacity", L"fuel_gauge_opacity", L"das_rhs_layout_opacity",
    // gauges and layout
    L"abnormal_voltage_deck", L"no_config_deck", L"tachometer_deck", L"speedometer_deck", L"temp_deck",
    L"fuel_deck", L"fuel_gauge_pointer_opacity", L"temp_gauge_pointer_opacity", L"auto_start_stop_deck",
    L"odometer_text", L"odometer_prefix_text", L"odometer_units_text", L"compass_text", L"oat_text",
    L"oat_units_deck", L"speedometer_gauge", L"tachometer_gauge", L"startup_sequence_deck",
    L"temp_gauge_full_scale", L"eng_temp_bottom_scale_text", L"eng_temp_top_scale_text", L"eng_temp_icon_deck",
    L"fuel_gauge_full_scale", L"fuel_gauge_clip_width", L"fuel_bottom_scale_text", L"fuel_top_scale_text",
    L"fuel_color_characteristics", L"redline_deck", L"redline_offset_y", L"redline_offset_x", L"variant",
    L"infotainment_config", L"drive_mode_deck", L"drive_mode_text_status", L"drive_mode_comfort_text",
    L"drive_mode_sport_text", L"ui_justify_mode", L"skin_file_name", L"skin_file_load",
    // gear indicator
    L"PRNDS_P", L"PRNDS_R", L"PRNDS_N", L"PRNDS_D", L"PRNDS_S", L"PRNDS_1", L"PRNDS_2", L"PRNDS_3", L"PRNDS_4",
    L"PRNDS_5", L"PRNDS_6", L"PRNDS_DASH", L"PRNDS_opacity",
    // message-centre frame
    L"lhs_menus_deck", L"lhs_content_deck", L"lhs_hdl_deck", L"lhs_btn_deck", L"lhs_bkgnd_deck",
    L"lhs_bottom_deck", L"lhs_up_arrow_deck", L"lhs_down_arrow_deck", L"lhs_cursor", L"lhs_hdl_text",
    L"lhs_bottom_text", L"lhs_content_slide_horizontal", L"lhs_content_slide_vertical", L"lhs_hdl_opacity",
    L"lhs_bottom_opacity", L"lhs_progress_width",
};

using Sends = std::vector<std::pair<const wchar_t*, int32_t>>;

// The design keeps its values from one opening to the next: every test starts
// by sending the resting cluster's values to all that the tests change.
Sends rest_values() {
  Sends v = {{L"variant", 0}, {L"background_visible", 0}, {L"infotainment_deck", -1},
             {L"infotainment_active_mode", 0}, {L"tachometer_deck", 1}, {L"speedometer_deck", 1}, {L"speedometer_gauge", 0},
             {L"tachometer_gauge", 0}, {L"fuel_gauge_full_scale", 500}, {L"fuel_gauge_clip_width", 136},
             {L"fuel_color_characteristics", 0}, {L"temp_gauge_full_scale", 343}, {L"startup_sequence_deck", 60},
             {L"no_config_deck", 0}, {L"abnormal_voltage_deck", 0}, {L"auto_start_stop_deck", 0},
             {L"PRNDS_P", 100}, {L"PRNDS_R", 0}, {L"PRNDS_N", 0}, {L"PRNDS_D", 0}, {L"PRNDS_S", 0},
             {L"PRNDS_4", 0}, {L"lhs_menus_deck", 0}, {L"lhs_bkgnd_deck", 0}, {L"lhs_hdl_deck", 0},
             {L"lhs_cursor", 0}, {L"lhs_bottom_deck", 0}, {L"lhs_progress_width", 0}, {L"lhs_up_arrow_deck", 0},
             {L"lhs_down_arrow_deck", 0}, {L"lhs_btn_deck", 0}, {L"lhs_content_deck", 0},
             {L"tachometer_gauge_opacity", 100}, {L"speedometer_gauge_opacity", 100}, {L"temp_gauge_opacity", 100},
             {L"fuel_gauge_opacity", 100}, {L"redline_deck", 1}, {L"redline_visibility", 1}, {L"PRNDS_opacity", 100},
             {L"lhs_menus_opacity", 100}, {L"background_animation_opacity", 100}, {L"lhs_hdl_opacity", 100},
             {L"lhs_bottom_opacity", 100}, {L"lhs_content_slide_horizontal", -100},
             {L"lhs_content_slide_vertical", -100}, {L"fuel_gauge_pointer_opacity", 1},
             {L"temp_gauge_pointer_opacity", 1}, {L"eng_temp_icon_deck", 0}, {L"infotainment_tab_opacity", 100},
             {L"infotainment_tray_opacity", 100}};
  for (const wchar_t* gear : {L"PRNDS_1", L"PRNDS_2", L"PRNDS_3", L"PRNDS_5", L"PRNDS_6", L"PRNDS_DASH"}) {
    v.emplace_back(gear, 0);
  }
  for (const wchar_t* name : kBoundNames) {
    const std::wstring n(name);
    if (n.find(L"_telltale_opacity") != std::wstring::npos) v.emplace_back(name, 0);
  }
  return v;
}

class ClusterDesign : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HMI_ROOT", HMI_TEST_ROOT, 1);
    display_test::reset_display();
    drv_enable_layer_updates(0, 1);
    ASSERT_EQ(sceneTargetOpen(), 1);
    drv_display_enable(0, 1);
    // Every layer of the design shown, as in normal mode.
    for (uint32_t l = 0; l < EGL_LAYERS; ++l) {
      drv_layer_show(0, l, 1);
      drv_layer_update(0, l, 2);
    }
    settle();
    send(rest_values());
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

  static void send(const Sends& sends) {
    for (const auto& [name, value] : sends) sceneSendNamedValue(name, value);
    sceneTargetRedrawDamage();
    settle();
  }

  // The picture against the golden one of this name. Shapes and pictures match
  // exactly; the glyphs of another rasteriser version may differ at their edges.
  static void expect_golden(const std::string& name) {
    EXPECT_TRUE(scene_error_view::errors().empty()) << scene_error_view::errors().front();
    const display::Picture picture = display::latest_picture();
    const std::string actual = std::string(HMI_CLUSTER_ACTUAL_DIR) + "/" + name + ".png";
    const std::string golden = std::string(HMI_CLUSTER_GOLDEN_DIR) + "/" + name + ".png";
    ASSERT_TRUE(display::save_png(picture, actual));
    if (std::getenv("HMI_UPDATE_GOLDEN") != nullptr) {
      ASSERT_TRUE(display::save_png(picture, golden));
      return;
    }
    int w = 0, h = 0;
    const std::vector<uint8_t> want = display_test::read_png(golden, &w, &h);
    ASSERT_EQ(w, display::kWidth);
    ASSERT_EQ(h, display::kHeight);
    int differing = 0;
    for (size_t i = 0; i < want.size(); ++i) differing += want[i] != picture.rgb[i] ? 1 : 0;
    EXPECT_LE(differing, 1500) << "see " << actual;
  }

  // The colour of a screen pixel (x right, y down).
  // A copy: the picture the display hands out is a temporary.
  static std::array<uint8_t, 3> at(int x, int y) {
    const display::Picture picture = display::latest_picture();
    const uint8_t* p = picture.at(x, y);
    return {p[0], p[1], p[2]};
  }
};

TEST_F(ClusterDesign, EveryBoundNameIsAnAnimationOfTheDesign) {
  std::string missing;
  for (const wchar_t* name : kBoundNames) {
    if (sceneLookupName(name) < 0) missing += " " + std::string(name, name + std::wcslen(name));
  }
  EXPECT_EQ(missing, "");
}

// Every name of every screen unit's bound-name list (the ".names" files below
// display/hmi_view/screens; a unit that lands adds its own) resolves through
// the engine, and takes each value listed without an engine error (what the
// texts take is the inventory's check). Each name gets its value back after.
TEST_F(ClusterDesign, EveryListedNameResolvesAndTakesItsValues) {
  const char* source = std::getenv("HMI_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  int names = 0;
  std::string missing;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::string(source) + "/display/hmi_view/screens")) {
    if (entry.path().extension() != ".names") continue;
    std::ifstream list(entry.path());
    for (std::string line; std::getline(list, line);) {
      std::istringstream words(line.substr(0, line.find('#')));
      std::string name, kind, values;
      if (!(words >> name >> kind) || name == "unit") continue;
      words >> values;
      ++names;
      const std::wstring wide(name.begin(), name.end());
      SCOPED_TRACE(entry.path().filename().string() + ": " + name);
      if (sceneLookupName(wide.c_str()) < 0) {
        missing += " " + name;
        continue;
      }
      if (kind == "text") continue;
      const int32_t before = sceneGetValue(wide.c_str());
      // The ends of each listed value or span.
      std::istringstream parts(values);
      for (std::string part; std::getline(parts, part, ',');) {
        const std::size_t dots = part.find("..");
        sceneSendNamedValue(wide.c_str(), std::stoi(part.substr(0, dots)));
        if (dots != std::string::npos) sceneSendNamedValue(wide.c_str(), std::stoi(part.substr(dots + 2)));
      }
      sceneSendNamedValue(wide.c_str(), before);
      sceneTargetRedrawDamage();
      settle();
      EXPECT_TRUE(scene_error_view::errors().empty()) << scene_error_view::errors().front();
    }
  }
  EXPECT_GT(names, 100) << "the cluster unit's list at least";
  EXPECT_EQ(missing, "");
}

TEST_F(ClusterDesign, RestingClusterMatchesItsGolden) {
  expect_golden("rest");
  // Needles at zero: nothing bright straight above either hub.
  EXPECT_LT(at(184, 120)[0], 80);
  EXPECT_LT(at(1080, 120)[0], 80);
}

TEST_F(ClusterDesign, ClusterAtSpeedWithTelltalesMatchesItsGolden) {
  send({{L"speedometer_gauge", 1200}, {L"tachometer_gauge", 1000}, {L"fuel_gauge_full_scale", 250},
        {L"fuel_gauge_clip_width", 61}, {L"temp_gauge_full_scale", 400}, {L"PRNDS_P", 0}, {L"PRNDS_D", 200},
        {L"left_turn_telltale_opacity", 100}, {L"lowbeam_telltale_opacity", 100},
        {L"highbeam_telltale_opacity", 100}, {L"parking_brake_telltale_opacity", 100},
        {L"abs_telltale_opacity", 100}, {L"airbag_telltale_opacity", 100}, {L"seat_belt_telltale_opacity", 100},
        {L"glowplug_telltale_opacity", 100}, {L"korvane_off_telltale_opacity", 100},
        {L"low_tire_pressure_telltale_opacity", 100}, {L"engine_temp_telltale_opacity", 100}});
  expect_golden("speed");
  // 120 km/h is five degrees left of straight up: the needle crosses the
  // speedometer's upper half there.
  EXPECT_GT(at(1071, 111)[0], 200);
}

// Every value the units send that selects a picture draws something of its own:
// from the resting cluster (and the setup sends), the value changes the picture.
struct Drawn {
  Sends setup;
  const wchar_t* name;
  int32_t value;
  bool layer5 = true;  // layer 5 shown (the right-hand frame lies under it)
};

TEST_F(ClusterDesign, EveryPictureSelectingValueChangesThePicture) {
  const Sends menus = {{L"lhs_menus_deck", 1}, {L"lhs_bkgnd_deck", 1}, {L"tachometer_deck", 2}};
  const Sends reduced = {{L"tachometer_deck", 2}};
  std::vector<Drawn> cases = {
      {{}, L"tachometer_deck", 2}, {{}, L"speedometer_deck", 2}, {{}, L"redline_deck", 0}, {{}, L"redline_deck", 2},
      {{{L"oat_opacity", 100}}, L"oat_units_deck", 1}, {{{L"oat_opacity", 100}}, L"oat_units_deck", 2},
      {{}, L"redline_visibility", 0}, {{}, L"fuel_color_characteristics", 1}, {{}, L"fuel_color_characteristics", 2},
      {{}, L"fuel_color_characteristics", 11}, {{}, L"fuel_color_characteristics", 12},
      {{}, L"fuel_gauge_pointer_opacity", 0}, {{}, L"temp_gauge_pointer_opacity", 0}, {{}, L"eng_temp_icon_deck", 1},
      {{}, L"auto_start_stop_deck", 1}, {{}, L"auto_start_stop_deck", 2}, {{}, L"variant", 1},
      {{}, L"PRNDS_opacity", 0}, {{}, L"startup_sequence_deck", 10},
      {{}, L"startup_sequence_deck", 50}, {{}, L"tachometer_gauge_opacity", 0}, {{}, L"speedometer_gauge_opacity", 0},
      {{}, L"temp_gauge_opacity", 0}, {{}, L"fuel_gauge_opacity", 0}, {reduced, L"background_visible", 1},
      {{}, L"infotainment_deck", 0, false}, {{}, L"infotainment_deck", 1, false},
      {{{L"infotainment_deck", 0}}, L"infotainment_active_mode", 2, false},
      {{{L"infotainment_deck", 0}}, L"infotainment_active_mode", 11, false},
      {{{L"infotainment_deck", 1}}, L"infotainment_active_mode", 1, false},
      {{{L"infotainment_deck", 0}}, L"infotainment_tab_opacity", 0, false},
      {{{L"infotainment_deck", 1}}, L"infotainment_tray_opacity", 0, false},
      {{}, L"no_config_deck", 1, false}, {{}, L"abnormal_voltage_deck", 1, false},
      {{{L"lhs_bkgnd_deck", 1}}, L"lhs_menus_deck", 1}, {menus, L"lhs_menus_opacity", 0},
      {{{L"tachometer_deck", 2}, {L"background_visible", 1}}, L"background_animation_opacity", 0},
      {menus, L"lhs_hdl_deck", 1}, {menus, L"lhs_hdl_deck", 2}, {menus, L"lhs_btn_deck", 1}, {menus, L"lhs_btn_deck", 2},
      {menus, L"lhs_bottom_deck", 2}, {menus, L"lhs_up_arrow_deck", 1}, {menus, L"lhs_down_arrow_deck", 1},
      {{{L"lhs_menus_deck", 1}, {L"lhs_hdl_deck", 1}}, L"lhs_hdl_opacity", 0},
      {{{L"lhs_menus_deck", 1}, {L"lhs_bottom_deck", 2}, {L"lhs_progress_width", 200}}, L"lhs_bottom_opacity", 0},
      {{{L"lhs_menus_deck", 1}, {L"lhs_bottom_deck", 2}}, L"lhs_progress_width", 100},
      {{{L"lhs_menus_deck", 1}, {L"lhs_cursor", 1}}, L"lhs_content_slide_horizontal", -50},
      {{{L"lhs_menus_deck", 1}, {L"lhs_cursor", 1}}, L"lhs_content_slide_vertical", -50},
  };
  for (int32_t row = 1; row <= 4; ++row) {
    cases.push_back({menus, L"lhs_cursor", row});
    cases.push_back({menus, L"lhs_cursor", row + 10});
  }
  for (const wchar_t* letter : {L"PRNDS_R", L"PRNDS_N", L"PRNDS_D", L"PRNDS_S"}) {
    cases.push_back({{}, letter, 100});
    cases.push_back({{}, letter, 200});
  }
  for (const wchar_t* gear : {L"PRNDS_1", L"PRNDS_2", L"PRNDS_3", L"PRNDS_4", L"PRNDS_5", L"PRNDS_6", L"PRNDS_DASH"}) {
    cases.push_back({{}, gear, 200});
  }
  for (const wchar_t* name : kBoundNames) {
    if (std::wstring(name).find(L"_telltale_opacity") != std::wstring::npos) cases.push_back({{}, name, 100});
  }
  for (const Drawn& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)) + " " + std::to_string(c.value));
    drv_layer_show(0, 5, c.layer5 ? 1 : 0);
    drv_layer_update(0, 5, 2);
    send(rest_values());
    send(c.setup);
    const std::vector<uint8_t> before = display::latest_picture().rgb;
    send({{c.name, c.value}});
    EXPECT_NE(before, display::latest_picture().rgb);
  }
}

// Further screens, each from the resting cluster: the values sent and the
// layers shown.
struct Screen {
  const char* golden;
  Sends sends;
  std::vector<uint32_t> layers;
};

const std::vector<Screen>& screens() {
  static const std::vector<Screen> kScreens = {
      // A message-centre page in variant 1: both dials reduced, the frame with
      // header, cursor on row 2, arrows, button hint and a running progress bar;
      // low fuel in amber; D lit and the manual gear 4.
      {"lhs_variant1",
       {{L"variant", 1}, {L"tachometer_deck", 2}, {L"speedometer_deck", 2}, {L"speedometer_gauge", 800},
        {L"tachometer_gauge", 500}, {L"lhs_menus_deck", 1}, {L"lhs_bkgnd_deck", 1}, {L"lhs_hdl_deck", 1},
        {L"lhs_cursor", 12}, {L"lhs_bottom_deck", 2}, {L"lhs_progress_width", 120}, {L"lhs_up_arrow_deck", 1},
        {L"lhs_down_arrow_deck", 1}, {L"lhs_btn_deck", 1}, {L"lhs_content_deck", 0}, {L"fuel_color_characteristics", 1},
        {L"fuel_gauge_clip_width", 20}, {L"fuel_gauge_full_scale", 90}, {L"PRNDS_P", 0}, {L"PRNDS_D", 100},
        {L"PRNDS_4", 200}, {L"background_visible", 1}},
       {0, 2, 3, 4, 5}},
      // The needles at 120 km/h and 4000 rpm in variant 1.
      {"speed_variant1", {{L"variant", 1}, {L"speedometer_gauge", 1200}, {L"tachometer_gauge", 1000}}, {0, 2, 3, 4, 5}},
      // The welcome sequence half way, the gauges still hidden: the mark and
      // the lit rims.
      {"welcome_30",
       {{L"tachometer_gauge_opacity", 0}, {L"speedometer_gauge_opacity", 0}, {L"temp_gauge_opacity", 0},
        {L"fuel_gauge_opacity", 0}, {L"startup_sequence_deck", 30}},
       {0, 2, 3, 4, 5}},
      // Every telltale lit, in its slot and colour.
      {"telltales",
       {{L"abs_telltale_opacity", 100}, {L"rear_fog_telltale_opacity", 100}, {L"parking_brake_telltale_opacity", 100},
        {L"marker_telltale_opacity", 100}, {L"low_tire_pressure_telltale_opacity", 100},
        {L"electric_park_brake_telltale_opacity", 100}, {L"left_turn_telltale_opacity", 100},
        {L"info_telltale_opacity", 100}, {L"highbeam_telltale_opacity", 100}, {L"lowbeam_telltale_opacity", 100},
        {L"glowplug_telltale_opacity", 100}, {L"fuel_level_telltale_opacity", 100},
        {L"front_fog_telltale_opacity", 100}, {L"engine_temp_telltale_opacity", 100},
        {L"coolant_temp_telltale_opacity", 100}, {L"brake_hazard_telltale_opacity", 100},
        {L"battery_telltale_opacity", 100}, {L"airbag_telltale_opacity", 100}, {L"korvane_telltale_opacity", 100},
        {L"korvane_off_telltale_opacity", 100}, {L"seat_belt_telltale_opacity", 100},
        {L"right_turn_telltale_opacity", 100}, {L"auto_start_stop_deck", 1}},
       {0, 2, 3, 4, 5}},
      // The right-hand frame in its tab and tray forms (layer 5, on top of it,
      // hidden to see it).
      {"infotainment_tab", {{L"infotainment_deck", 0}, {L"infotainment_active_mode", 1}}, {0, 2, 3, 4}},
      {"infotainment_tray_variant1",
       {{L"variant", 1}, {L"infotainment_deck", 1}, {L"infotainment_active_mode", 12}},
       {0, 2, 3, 4}},
      // The fault screens are read with layer 5 hidden.
      {"no_config", {{L"no_config_deck", 1}}, {0, 2, 3, 4}},
      {"abnormal_voltage", {{L"abnormal_voltage_deck", 1}}, {0, 2, 3, 4}},
  };
  return kScreens;
}

TEST_F(ClusterDesign, ScreensMatchTheirGoldens) {
  for (const Screen& s : screens()) {
    SCOPED_TRACE(s.golden);
    TearDown();
    SetUp();
    for (uint32_t l = 0; l < EGL_LAYERS; ++l) {
      bool on = false;
      for (uint32_t k : s.layers) on = on || k == l;
      drv_layer_show(0, l, on ? 1 : 0);
      drv_layer_update(0, l, 2);
    }
    send(s.sends);
    expect_golden(s.golden);
  }
}

}  // namespace
