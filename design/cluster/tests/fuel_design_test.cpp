// The fuel-economy pages and the distance to empty in the cluster design, on the
// simulated display controller: every name the fuel unit binds resolves, each
// value that selects a picture changes it, and each page (both colour variants)
// matches its golden picture, reviewed by eye when it was written.
//
// HMI_UPDATE_GOLDEN=1 writes the golden pictures anew (look at each before
// keeping it). Every run writes its pictures to the build tree.
#include <gtest/gtest.h>

#include "cluster_design_fixture.h"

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

// Only the first test reads this list; the sends further down repeat their names as separate
// literals, so a new name bound by the unit has to be added here to be looked up.
const wchar_t* const kFuelNames[] = {
    L"fuel_layout", L"eco_cons_avg_val_text", L"eco_cons_avg_unt_text", L"eco_cons_inst_val_text",
    L"eco_cons_inst_unt_text", L"eco_scale_top_text", L"eco_scale_middle_text", L"eco_scale_bottom_text",
    L"eco_ife", L"eco_afe", L"hist_avg_val_text", L"hist_avg_unt_text", L"hist_duration_text",
    L"hist_scale_top_text", L"hist_scale_middle_text", L"hist_scale_bottom_text", L"hist_afe",
    L"hist_afe1_clip", L"hist_afe2_clip", L"hist_afe3_clip", L"hist_afe4_clip", L"hist_afe1_deck",
    L"hist_afe2_deck", L"hist_afe3_deck", L"hist_afe4_deck", L"avg_spd_val_text", L"avg_spd_unit_text",
    L"dte_value_text", L"dte_deck"};

using Send = cluster_design_test::Send;
using Sends = cluster_design_test::Sends;

// The normal cluster with the message centre open on a fuel page: both dials
// reduced, the frame with its header, arrows, left / right keys and bottom line.
Sends page(int32_t content, const wchar_t* header, int32_t variant = 0) {
  // An entry is a name, a number and a text: number entries carry nullptr as text, text entries
  // carry 0 as number. The content value picks the body in the frame, 4 for economy, 5 for history
  // and 6 for average speed below. For example, page(5, L"Fuel history", 1) yields variant 1,
  // lhs_content_deck 5 and that header.
  return {{L"variant", variant, nullptr}, {L"tachometer_gauge_opacity", 100, nullptr}, {L"speedometer_gauge_opacity", 100, nullptr},
          {L"temp_gauge_opacity", 100, nullptr}, {L"fuel_gauge_opacity", 100, nullptr},
          {L"lhs_menus_opacity", 100, nullptr}, {L"background_animation_opacity", 100, nullptr},
          {L"odometer_opacity", 100, nullptr}, {L"compass_opacity", 100, nullptr}, {L"oat_opacity", 100, nullptr},
          {L"redline_visibility", 1, nullptr}, {L"startup_sequence_deck", 60, nullptr}, {L"tachometer_deck", 2, nullptr},
          {L"speedometer_deck", 1, nullptr}, {L"background_visible", 1, nullptr},
          {L"lhs_menus_deck", 1, nullptr}, {L"lhs_bkgnd_deck", 1, nullptr}, {L"lhs_hdl_deck", 1, nullptr},
          {L"lhs_btn_deck", 2, nullptr}, {L"lhs_bottom_deck", 1, nullptr}, {L"lhs_up_arrow_deck", 1, nullptr},
          {L"lhs_down_arrow_deck", 1, nullptr}, {L"lhs_content_deck", content, nullptr},
          {L"lhs_hdl_text", 0, header}, {L"lhs_bottom_text", 0, L"Hold OK to reset"},
          {L"PRNDS_P", 0, nullptr}, {L"PRNDS_D", 100, nullptr}, {L"speedometer_gauge", 780, nullptr},
          {L"tachometer_gauge", 480, nullptr}, {L"fuel_gauge_full_scale", 420, nullptr},
          {L"fuel_gauge_clip_width", 111, nullptr}, {L"odometer_text", 0, L"12345.6"},
          {L"odometer_units_text", 0, L"km"}, {L"oat_text", 0, L"21"}};
}

// Takes the left list by value, so the shared constants stay unchanged and sums can be chained.
// The right-hand entries come last and a repeated name is kept twice, which lets a later list
// override an earlier one when the entries are applied in order.
Sends operator+(Sends a, const Sends& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The marks rest at 28 and 25, away from the 79, 0 and 70 that the change test sends; a case whose
// value equalled the one here would leave the picture as it was and fail.
const Sends kEconomy = {{L"eco_cons_avg_val_text", 0, L"6.5"},   {L"eco_cons_avg_unt_text", 0, L"L/100km"},
                        {L"eco_cons_inst_val_text", 0, L"7.2"},  {L"eco_cons_inst_unt_text", 0, L"L/100km"},
                        {L"eco_scale_top_text", 0, L"20"},       {L"eco_scale_middle_text", 0, L"10"},
                        {L"eco_scale_bottom_text", 0, L"0"},     {L"eco_ife", 28, nullptr},
                        {L"eco_afe", 25, nullptr},               {L"dte_value_text", 0, L"350"},
                        {L"dte_deck", 11, nullptr}};
// Three bars are on with different clips (55, 67, 43) and the fourth is off with clip 0, so one
// picture covers both deck states. The odometer unit "mi" repeats a name from page(), which sends
// "km", and therefore has to be added after it.
const Sends kHistory = {{L"hist_avg_val_text", 0, L"32.4"},     {L"hist_avg_unt_text", 0, L"mpg"},
                        {L"hist_duration_text", 0, L"Last 4 hours"}, {L"hist_scale_top_text", 0, L"40"},
                        {L"hist_scale_middle_text", 0, L"20"},  {L"hist_scale_bottom_text", 0, L"0"},
                        {L"hist_afe1_clip", 55, nullptr},       {L"hist_afe2_clip", 67, nullptr},
                        {L"hist_afe3_clip", 43, nullptr},       {L"hist_afe4_clip", 0, nullptr},
                        {L"hist_afe1_deck", 1, nullptr},        {L"hist_afe2_deck", 1, nullptr},
                        {L"hist_afe3_deck", 1, nullptr},        {L"hist_afe4_deck", 0, nullptr},
                        {L"hist_afe", 64, nullptr},             {L"dte_value_text", 0, L"12345"},
                        {L"dte_deck", 8, nullptr},              {L"odometer_units_text", 0, L"mi"}};
// Dashes stand in place of a distance here. These values are used by the golden pictures only, not
// by the change test.
const Sends kSpeed = {{L"avg_spd_val_text", 0, L"48.2"}, {L"avg_spd_unit_text", 0, L"km/h"},
                      {L"dte_value_text", 0, L"---"}, {L"dte_deck", 10, nullptr}};

// Adds nothing to the shared fixture; it only gives these tests their own suite name.
class FuelDesign : public cluster_design_test::DesignOnDisplay {};

TEST_F(FuelDesign, EveryNameOfTheFuelUnitIsAnAnimationOfTheDesign) {
  std::string missing;
  for (const wchar_t* name : kFuelNames) {
    // A negative result means the name was not found. The names are collected instead of failing
    // at the first, so one run reports all of them. Copying wide characters one by one into a
    // narrow string works because the names are plain ASCII.
    if (sceneLookupName(name) < 0) missing += " " + std::string(name, name + std::wcslen(name));
  }
  EXPECT_EQ(missing, "");
}

TEST_F(FuelDesign, EveryBarMarkAndDeckValueChangesThePicture) {
  const Sends economy = page(4, L"Fuel economy") + kEconomy;
  const Sends history = page(5, L"Fuel history") + kHistory;
  // Cases point to the two setups above instead of copying them, so both must outlive the loop.
  // Each changed name also occurs in its setup with a different value, for example dte_deck 11
  // against 8 and 5.
  const struct {
    const Sends* setup;
    Send change;
  } cases[] = {{&economy, {L"eco_ife", 79, nullptr}},          {&economy, {L"eco_ife", 0, nullptr}},
               {&economy, {L"eco_afe", 70, nullptr}},          {&history, {L"hist_afe", 10, nullptr}},
               {&history, {L"hist_afe1_clip", 79, nullptr}},   {&history, {L"hist_afe3_deck", 0, nullptr}},
               {&history, {L"hist_afe2_deck", 0, nullptr}},    {&economy, {L"dte_deck", 8, nullptr}},
               {&economy, {L"dte_deck", 5, nullptr}},          {&economy, {L"dte_value_text", 0, L"12345"}}};
  for (const auto& c : cases) {
    // A text case shows 0 here, since its number field is unused.
    SCOPED_TRACE(std::string(c.change.name, c.change.name + std::wcslen(c.change.name)) + " " +
                 std::to_string(c.change.value));
    // The display stays open between cases, so sending the whole setup again undoes the previous
    // change. After eco_ife went to 79, this puts it back to 28 before the next case sends 0.
    send(*c.setup);
    // A copy is needed, as the next send produces a new latest picture.
    const std::vector<uint8_t> before = display::latest_picture().rgb;
    send({c.change});
    // One differing byte is enough to pass: this shows that the value has an effect, while the
    // goldens check how it looks.
    EXPECT_NE(before, display::latest_picture().rgb);
  }
}

TEST_F(FuelDesign, FuelPagesMatchTheirGoldens) {
  const struct {
    const char* golden;
    // Held by value because each list is a temporary sum. In the economy page of variant 1 the
    // last part overrides kEconomy: eco_ife goes from 28 to 79 and eco_afe from 25 to 0, which
    // covers both ends.
    Sends sends;
  } screens[] = {
      {"fuel_economy", page(4, L"Fuel economy") + kEconomy},
      {"fuel_economy_variant1", page(4, L"Fuel economy", 1) + kEconomy +
                                    Sends{{L"eco_ife", 79, nullptr}, {L"eco_afe", 0, nullptr}}},
      {"fuel_history", page(5, L"Fuel history") + kHistory},
      {"fuel_history_variant1", page(5, L"Fuel history", 1) + kHistory},
      {"fuel_avg_speed", page(6, L"Average speed") + kSpeed},
      {"fuel_avg_speed_variant1", page(6, L"Average speed", 1) + kSpeed},
  };
  for (const auto& s : screens) {
    SCOPED_TRACE(s.golden);
    // The framework has already called SetUp before the body and calls TearDown after it, so
    // closing first and then opening keeps the calls paired, and each screen starts on a newly
    // opened display.
    TearDown();
    SetUp();
    send(s.sends);
    expect_golden(s.golden);
  }
}

}  // namespace
