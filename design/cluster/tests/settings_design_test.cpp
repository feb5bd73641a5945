// The settings, information, heater, speed offset and test-mode pages of the
// message centre on the cluster design, drawn by the engine on the simulated
// display controller: their names resolve, and each page matches its golden
// picture (reviewed by eye when it was written), the settings list in both
// colour variants.
//
// HMI_UPDATE_GOLDEN=1 writes the golden pictures anew (look at each before
// keeping it). Every run writes its pictures to the build tree.
#include <gtest/gtest.h>

#include "cluster_design_fixture.h"

#include <cstdlib>
#include <deque>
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

std::vector<std::wstring> BoundNames() {
  std::vector<std::wstring> n = {
      L"message_ln1_text", L"message_ln2_text", L"message_ln3_text", L"message_ln4_text", L"ffph_hr_text",
      L"ffph_min_text", L"ffph_clock_mode_text", L"ffph_left_arrow_opacity", L"ffph_right_arrow_opacity",
      L"ffph_hr_card", L"ffph_min_card", L"speed_offset_status", L"speed_offset_value_text",
      L"speed_offset_unit_text", L"speed_offset_sign_deck", L"driver_monitoring_cursor", L"driver_monitoring_text",
      L"rbm_config", L"rbm_belt_count_deck", L"ostrel_awd_fl_value", L"ostrel_awd_fr_value",
      L"ostrel_awd_rl_value", L"ostrel_awd_rr_value", L"etm_lhs_menus_deck", L"etm_lhs_lne_1_text",
      L"etm_lhs_lne_2_text", L"etm_lhs_lne_3_text"};
  for (const wchar_t* seat : {L"r1d", L"r1p", L"r2d", L"r2m", L"r2p", L"r3d", L"r3m", L"r3p"})
    n.push_back(std::wstring(L"rbm_") + seat + L"_deck");
  for (int k = 1; k <= 4; ++k) {
    const std::wstring row = L"settings_lhs_ln" + std::to_wstring(k);
    for (const wchar_t* s : {L"_text", L"_status", L"_status_prefix", L"_suffix_text", L"_prefix_deck",
                             L"_suffix_deck", L"_suffix_opacity"})
      n.push_back(row + s);
  }
  return n;
}

using tSend = cluster_design_test::Send;
using Sends = cluster_design_test::Sends;

// The cluster at rest in normal mode with the tachometer reduced around the
// message centre.
Sends Base(int32_t variant) {
  return {{L"variant", variant},          {L"startup_sequence_deck", 60},    {L"tachometer_deck", 2},
          {L"speedometer_deck", 1},       {L"tachometer_gauge_opacity", 100}, {L"speedometer_gauge_opacity", 100},
          {L"temp_gauge_opacity", 100},   {L"fuel_gauge_opacity", 100},      {L"temp_gauge_full_scale", 343},
          {L"fuel_gauge_full_scale", 500}, {L"fuel_gauge_clip_width", 136},  {L"fuel_gauge_pointer_opacity", 1},
          {L"temp_gauge_pointer_opacity", 1}, {L"redline_deck", 1},         {L"redline_visibility", 1},
          {L"PRNDS_opacity", 100},        {L"PRNDS_P", 0},                   {L"PRNDS_D", 100},
          {L"lhs_menus_opacity", 100},    {L"lhs_popup_opacity", 100},       {L"lhs_hdl_opacity", 100},
          {L"lhs_bottom_opacity", 100},   {L"lhs_content_slide_horizontal", -100},
          {L"lhs_content_slide_vertical", -100}, {L"lhs_menus_deck", 1},    {L"lhs_bkgnd_deck", 1},
          {L"lhs_cursor", 0},             {L"lhs_up_arrow_deck", 0},         {L"lhs_down_arrow_deck", 0},
          {L"lhs_popup_deck", 0},         {L"lhs_popup_icon_deck", 0},       {L"etm_lhs_menus_deck", 0},
          {L"ui_justify_mode", 4}};
}

Sends Join(Sends a, const Sends& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A message-centre page: its content card, the header and the key hint.
Sends Page(int32_t content, const wchar_t* header) {
  return {{L"lhs_content_deck", content}, {L"lhs_hdl_deck", 1}, {L"lhs_btn_deck", 2}, {L"lhs_bottom_deck", 0},
          {L"lhs_hdl_text", 0, header}};
}

struct tRow {
  const wchar_t* text;
  int32_t prefix;
  int32_t suffix;
  int32_t state;  // 0 normal, 1 the cursor row, 2 greyed
};

// The settings list: every row's texts, marks and state, the cursor on the
// cursor row.
Sends List(int32_t variant, const wchar_t* title, const tRow (&rows)[4]) {
  Sends s = Page(2, title);
  s.push_back({L"lhs_down_arrow_deck", 1});
  for (int k = 0; k < 4; ++k) {
    const std::wstring n = L"settings_lhs_ln" + std::to_wstring(k + 1);
    // The names live as long as the test: a deque keeps them in place.
    static std::deque<std::wstring> keep;
    for (const wchar_t* suffix : {L"_prefix_deck", L"_suffix_deck", L"_status", L"_status_prefix", L"_text"})
      keep.push_back(n + suffix);
    const std::size_t b = keep.size() - 5;
    s.push_back({keep[b].c_str(), rows[k].prefix});
    s.push_back({keep[b + 1].c_str(), rows[k].suffix});
    s.push_back({keep[b + 2].c_str(), rows[k].state + 10 * variant});
    s.push_back({keep[b + 3].c_str(), rows[k].state});
    s.push_back({keep[b + 4].c_str(), 0, rows[k].text});
    if (rows[k].state == 1) s.push_back({L"lhs_cursor", k + 1 + 10 * variant});
  }
  return s;
}

// Marks 2, 1, 3 and none with the arrow; the cursor on row 1, row 3 greyed.
const tRow kListRows0[4] = {{L"Auto lock", 2, 0, 1}, {L"Walk away", 1, 0, 0}, {L"Remote start", 3, 0, 2},
                            {L"Lighting", 0, 1, 0}};
// Marks 4, indent and 1 with arrows, 3; the cursor on row 2, row 3 greyed.
const tRow kListRows1[4] = {{L"Hill hold", 4, 0, 0}, {L"Units", 5, 1, 1},
                            {L"Tow mode", 1, 1, 2}, {L"Lane assist", 3, 0, 0}};

const Sends kMessage = Join(Page(10, L"Oil life"), {{L"message_ln1_text", 0, L"Oil life 12 %"},
                                                   {L"message_ln2_text", 0, L"Change oil soon."},
                                                   {L"message_ln3_text", 0, L"Hold OK for 2 s"},
                                                   {L"message_ln4_text", 0, L"to reset it."}});

const Sends kHeater = Join(Page(11, L"Start time"),
                           {{L"ffph_hr_text", 0, L"06"}, {L"ffph_min_text", 0, L"45"},
                            {L"ffph_clock_mode_text", 0, L"AM"}, {L"ffph_hr_card", 0}, {L"ffph_min_card", 1},
                            {L"ffph_left_arrow_opacity", 0}, {L"ffph_right_arrow_opacity", 100}});

const Sends kSpeedOffset = Join(Page(12, L"Speed offset"),
                                {{L"speed_offset_status", 0}, {L"speed_offset_value_text", 0, L"5"},
                                 {L"speed_offset_unit_text", 0, L"km/h"}, {L"speed_offset_sign_deck", -1}});

const Sends kDriverMonitoring = Join(Page(7, L"Alertness"),
                                     {{L"driver_monitoring_cursor", 3},
                                      {L"driver_monitoring_text", 0, L"Monitoring starts"}});
const Sends kDriverAlert = Join(Page(7, L"Alertness"),
                                {{L"driver_monitoring_cursor", 22}, {L"driver_monitoring_text", 0, L"Take a break"}});

// Seats R1D, R1P, R2D, R2M, R2P, R3D, R3M, R3P.
Sends Belts(int32_t layout, const int32_t (&seats)[8], int32_t count) {
  static const wchar_t* const kSeats[8] = {L"rbm_r1d_deck", L"rbm_r1p_deck", L"rbm_r2d_deck", L"rbm_r2m_deck",
                                           L"rbm_r2p_deck", L"rbm_r3d_deck", L"rbm_r3m_deck", L"rbm_r3p_deck"};
  Sends s = Join(Page(13, L"Belt status"), {{L"rbm_config", layout}, {L"rbm_belt_count_deck", count}});
  for (int i = 0; i < 8; ++i) s.push_back({kSeats[i], seats[i]});
  return s;
}

const Sends kTorque = Join(Page(8, L"AWD torque"), {{L"ostrel_awd_fl_value", 20}, {L"ostrel_awd_fr_value", 24},
                                                  {L"ostrel_awd_rl_value", 38}, {L"ostrel_awd_rr_value", 50}});

// The test-mode card alone, the menus hidden.
const Sends kTestMode = {{L"lhs_menus_deck", 0},
                         {L"lhs_bkgnd_deck", 0},
                         {L"etm_lhs_menus_deck", 1},
                         {L"etm_lhs_lne_1_text", 0, L"VOPS CONFIG 4"},
                         {L"etm_lhs_lne_2_text", 0, L"BYTE 8 $00"},
                         {L"etm_lhs_lne_3_text", 0, L"ENGINE 2400 RPM"}};

class SettingsPagesDesign : public cluster_design_test::DesignOnDisplay {};

TEST_F(SettingsPagesDesign, EveryBoundNameIsAnAnimationOfTheDesign) {
  std::string missing;
  for (const std::wstring& name : BoundNames()) {
    if (sceneLookupName(name.c_str()) < 0) missing += " " + std::string(name.begin(), name.end());
  }
  EXPECT_EQ(missing, "");
}

TEST_F(SettingsPagesDesign, PagesMatchTheirGoldens) {
  const int32_t belts2[8] = {1, 2, 1, 0, 3, 0, 0, 0};
  const int32_t belts3[8] = {1, 1, 2, 1, 3, 1, 2, 3};
  const std::vector<std::pair<const char*, Sends>> screens = {
      {"settings_list", Join(Base(0), List(0, L"Locks", kListRows0))},
      {"settings_list_variant1", Join(Base(1), List(1, L"Driving", kListRows1))},
      {"settings_message", Join(Base(0), kMessage)},
      {"settings_heater_timer", Join(Base(0), kHeater)},
      {"settings_speed_offset", Join(Base(0), kSpeedOffset)},
      {"settings_driver_monitoring", Join(Base(0), kDriverMonitoring)},
      {"settings_driver_monitoring_alert", Join(Base(1), kDriverAlert)},
      {"settings_belt_minder_lhd", Join(Base(0), Belts(1, belts2, 2))},
      {"settings_belt_minder_rhd", Join(Base(0), Belts(4, belts3, 5))},
      {"settings_awd_torque", Join(Base(0), kTorque)},
      {"settings_test_mode", Join(Base(0), kTestMode)},
  };
  for (const auto& [golden, sends] : screens) {
    SCOPED_TRACE(golden);
    TearDown();
    SetUp();
    send(sends);
    expect_golden(golden);
  }
}

}  // namespace
