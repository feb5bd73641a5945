// The message centre's line pages, trip page and general pop-up on the cluster
// design, drawn by the engine on the simulated display controller: their names
// resolve, and each form matches its golden picture (reviewed by eye when it
// was written) in both colour variants.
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

// These names are only looked up, by EveryBoundNameIsAnAnimationOfTheDesign. The list is kept by
// hand and is not derived from what the pictures send: lhs_content_deck, for one, is sent below
// but not listed, so a new binding is checked only once it is added here.
const wchar_t* const kBoundNames[] = {
    // trip page, shared three-line page, four-line page
    L"trip_dist_val_text", L"trip_dist_unit_text", L"trip_afe_val_text", L"trip_afe_unit_text",
    L"trip_clk_val_text", L"trip_layout", L"lhs_shared_lne1_text", L"lhs_shared_lne2_text", L"lhs_shared_lne3_text",
    L"lhs_shared_deck", L"lhs_lne1_text", L"lhs_lne2_text", L"lhs_lne3_text", L"lhs_lne4_text",
    // pop-up frame
    L"lhs_popup_deck", L"lhs_popup_bkgnd_deck", L"lhs_popup_content_deck", L"lhs_popup_hdl_deck",
    L"lhs_popup_progress_deck", L"lhs_popup_icon_deck", L"lhs_popup_hdl_text", L"lhs_popup_bkgnd_opacity",
    L"lhs_popup_content_opacity", L"lhs_popup_hdl_opacity", L"lhs_popup_progress_opacity",
    L"lhs_popup_progress_segmented", L"lhs_popup_progress_continuous_width",
    // pop-up cursor and list
    L"lhs_popup_cursor", L"lhs_popup_cursor_deck", L"lhs_popup_cursor_opacity", L"lhs_popup_check",
    L"lhs_popup_check_deck", L"lhs_popup_check_visibility", L"lhs_popup_lne_1_text", L"lhs_popup_lne_2_text",
    L"lhs_popup_lne_3_text", L"lhs_popup_lne_4_text", L"lhs_popup_lne_5_text"};

using tSend = cluster_design_test::Send;
using Sends = cluster_design_test::Sends;

// The cluster at rest in normal mode with the tachometer reduced around the
// message centre.
Sends Base(int32_t variant) {
  // An entry is a name with a number, or a name, a 0 and a text. The pop-up and both arrows are
  // off here, so a page that wants them sends its own values after these, as kTrip does with 1 for
  // both arrow decks.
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
          {L"lhs_popup_deck", 0},         {L"lhs_popup_icon_deck", 0}};
}

// Puts b behind a and keeps duplicates. The tests count on a later entry replacing an earlier one
// of the same name, so the more specific list has to come second: Base sends lhs_popup_deck 0, and
// List, joined after it, sends 1. Taking a by value leaves the caller's list as it was.
Sends Join(Sends a, const Sends& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// kFrame copies this list while it is being initialised, so this definition has to stay above it:
// globals of one file are set up in the order in which they are written.
const Sends kTrip = {{L"lhs_content_deck", 3}, {L"lhs_hdl_deck", 1}, {L"lhs_btn_deck", 2},
                     {L"lhs_bottom_deck", 1}, {L"lhs_up_arrow_deck", 1}, {L"lhs_down_arrow_deck", 1},
                     {L"lhs_hdl_text", 0, L"Trip A"}, {L"lhs_bottom_text", 0, L"Hold OK to reset"},
                     {L"trip_dist_val_text", 0, L"1234.5"}, {L"trip_dist_unit_text", 0, L"km"},
                     {L"trip_afe_val_text", 0, L"6.8"}, {L"trip_afe_unit_text", 0, L"l/100km"},
                     {L"trip_clk_val_text", 0, L"12:34"}, {L"trip_layout", 1}};

// The cursor value depends on the colour variant: 2 + 10 * 0 = 2 in variant 0 and 2 + 10 * 1 = 12
// in variant 1. The variant given here therefore has to be the one given to Base.
Sends Menu(int32_t variant) {
  return {{L"lhs_content_deck", 1},           {L"lhs_hdl_deck", 0},
          {L"lhs_btn_deck", 1},               {L"lhs_bottom_deck", 0},
          {L"lhs_cursor", 2 + 10 * variant},  {L"lhs_lne1_text", 0, L"Trip computer"},
          {L"lhs_lne2_text", 0, L"Fuel economy"}, {L"lhs_lne3_text", 0, L"Driver assist"},
          {L"lhs_lne4_text", 0, L"Settings"}};
}

// The third line is sent as a space instead of being left out, so that a text from an earlier
// screen cannot remain in it.
const Sends kShared = {{L"lhs_content_deck", 9},
                       {L"lhs_hdl_deck", 1},
                       {L"lhs_btn_deck", 2},
                       {L"lhs_bottom_deck", 0},
                       {L"lhs_hdl_text", 0, L"Park assist"},
                       {L"lhs_shared_deck", 3},
                       {L"lhs_shared_lne1_text", 0, L"Rear park aid"},
                       {L"lhs_shared_lne2_text", 0, L"is switched on"},
                       {L"lhs_shared_lne3_text", 0, L" "}};

// The pop-up list over a trip page: five lines with a blank one, the cursor,
// the check mark on the rows before the blank line, and a bar.
Sends List(int32_t cursor, int32_t progressDeck, int32_t progress) {
  // The last entry goes to the bar that progressDeck selects: 2 sends the segment count, any other
  // value the continuous width. List(2, 2, 3) thus sets three segments and List(1, 4, 140) a width
  // of 140. The other bar's value is not sent, so a caller that needs it fixed has to add it.
  return Join(kTrip, {{L"lhs_popup_deck", 1},
                      {L"lhs_popup_bkgnd_deck", 1},
                      {L"lhs_popup_hdl_deck", 1},
                      {L"lhs_popup_content_deck", 1},
                      {L"lhs_popup_progress_deck", progressDeck},
                      {L"lhs_popup_bkgnd_opacity", 100},
                      {L"lhs_popup_content_opacity", 100},
                      {L"lhs_popup_hdl_opacity", 100},
                      {L"lhs_popup_progress_opacity", 100},
                      {L"lhs_popup_cursor_opacity", 100},
                      {L"lhs_popup_hdl_text", 0, L"Drive mode"},
                      {L"lhs_popup_lne_1_text", 0, L"Comfort"},
                      {L"lhs_popup_lne_2_text", 0, L"Sport"},
                      {L"lhs_popup_lne_3_text", 0, L"Eco"},
                      {L"lhs_popup_lne_4_text", 0, L" "},
                      {L"lhs_popup_lne_5_text", 0, L"Individual"},
                      {L"lhs_popup_cursor_deck", 1},
                      {L"lhs_popup_cursor", cursor},
                      {L"lhs_popup_check_deck", 1},
                      {L"lhs_popup_check", 1},
                      {L"lhs_popup_check_visibility", 3},
                      {progressDeck == 2 ? L"lhs_popup_progress_segmented" : L"lhs_popup_progress_continuous_width",
                       progress}});
}

// The frame on its own: headline, icon and a segmented bar, no list.
const Sends kFrame = Join(kTrip, {{L"lhs_popup_deck", 1},
                                  {L"lhs_popup_bkgnd_deck", 1},
                                  {L"lhs_popup_hdl_deck", 1},
                                  {L"lhs_popup_content_deck", 0},
                                  {L"lhs_popup_icon_deck", 1},
                                  {L"lhs_popup_progress_deck", 2},
                                  {L"lhs_popup_bkgnd_opacity", 100},
                                  {L"lhs_popup_content_opacity", 100},
                                  {L"lhs_popup_hdl_opacity", 100},
                                  {L"lhs_popup_progress_opacity", 100},
                                  {L"lhs_popup_hdl_text", 0, L"Service due"},
                                  {L"lhs_popup_progress_segmented", 2}});

class LhsPagesDesign : public cluster_design_test::DesignOnDisplay {};

TEST_F(LhsPagesDesign, EveryBoundNameIsAnAnimationOfTheDesign) {
  // The missing names are gathered in one string, so that a single failure lists them all.
  std::string missing;
  for (const wchar_t* name : kBoundNames) {
    // A negative result counts as an unknown name. Narrowing character by character keeps the
    // names intact because they are plain ASCII.
    if (sceneLookupName(name) < 0) missing += " " + std::string(name, name + std::wcslen(name));
  }
  EXPECT_EQ(missing, "");
}

TEST_F(LhsPagesDesign, ListCheckMarkShowsOnlyWithinItsVisibilityAndBarsAndCursorMove) {
  // Every value the pictures below change is sent again first.
  const Sends list = Join(Join(Base(0), List(1, 2, 1)), {{L"lhs_popup_progress_continuous_width", 0}});
  // Closes and reopens the display for each picture and sends the whole list again with the
  // changes behind it, so a picture depends on its own arguments and not on the order of the
  // calls. The fixture is already open when the test starts, hence TearDown before SetUp.
  auto picture = [&](const Sends& more) {
    TearDown();
    SetUp();
    send(Join(list, more));
    return display::latest_picture().rgb;
  };
  const std::vector<uint8_t> base = picture({});
  // The reference without a check mark. It has to differ from the base picture, or the equalities
  // below would also hold for a design that never draws the mark.
  const std::vector<uint8_t> noCheck = picture({{L"lhs_popup_check_deck", 0}});
  EXPECT_NE(base, noCheck);
  // Visibility 3: rows 1 to 3 may carry the check mark, rows 4 and 5 not.
  EXPECT_NE(picture({{L"lhs_popup_check", 3}}), noCheck);
  // Row 4 lies beyond the visibility of 3, so the mark disappears although its deck is still on.
  EXPECT_EQ(picture({{L"lhs_popup_check", 4}}), noCheck);
  // With a visibility of 0 even row 1, where the base list has its mark, shows none.
  EXPECT_EQ(picture({{L"lhs_popup_check_visibility", 0}}), noCheck);
  // Each segment count and cursor row draws a picture of its own.
  std::vector<std::vector<uint8_t>> seen = {base};
  // Starts at 2 because the base picture already shows one segment; the cursor loop below skips
  // row 1 for the same reason.
  for (int32_t segments = 2; segments <= 5; ++segments)
    seen.push_back(picture({{L"lhs_popup_progress_segmented", segments}}));
  // Row 4 is the blank line, and the cursor has to be visible there too.
  for (int32_t row = 2; row <= 5; ++row) seen.push_back(picture({{L"lhs_popup_cursor", row}}));
  // Deck 4 shows the continuous bar, here at 118 and then at 236, which is twice as wide. The base
  // list sends a width of 0, so neither picture relies on a width left over from before.
  seen.push_back(picture({{L"lhs_popup_progress_deck", 4}, {L"lhs_popup_progress_continuous_width", 118}}));
  seen.push_back(picture({{L"lhs_popup_progress_deck", 4}, {L"lhs_popup_progress_continuous_width", 236}}));
  // Compares each pair once: 1 + 4 + 4 + 2 = 11 pictures make 55 pairs. The indices in a failure
  // message tell which: 0 is the base, 1 to 4 are segments 2 to 5, 5 to 8 are cursor rows 2 to 5,
  // and 9 and 10 are the two widths.
  for (std::size_t i = 0; i < seen.size(); ++i)
    for (std::size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]) << i << " " << j;
  // The pop-up hidden shows the trip page below it again.
  EXPECT_EQ(picture({{L"lhs_popup_deck", 0}}), picture({{L"lhs_popup_deck", 0}, {L"lhs_popup_cursor", 4}}));
}

TEST_F(LhsPagesDesign, PagesAndPopupFormsMatchTheirGoldens) {
  // Each name is passed to expect_golden, so renaming an entry also needs its golden picture
  // renamed. Where a form takes the variant itself, as Menu does, both calls in the entry have to
  // use the same one.
  const std::vector<std::pair<const char*, Sends>> screens = {
      {"lhs_pages_trip", Join(Base(0), kTrip)},
      {"lhs_pages_trip_variant1", Join(Base(1), kTrip)},
      {"lhs_pages_lines", Join(Base(0), Menu(0))},
      {"lhs_pages_lines_variant1", Join(Base(1), Menu(1))},
      {"lhs_pages_shared", Join(Base(0), kShared)},
      {"lhs_pages_shared_variant1", Join(Base(1), kShared)},
      {"lhs_pages_popup_list", Join(Base(0), List(2, 2, 3))},
      {"lhs_pages_popup_list_variant1", Join(Base(1), List(1, 4, 140))},
      {"lhs_pages_popup_frame", Join(Base(0), kFrame)},
      {"lhs_pages_popup_frame_variant1", Join(Base(1), kFrame)},
  };
  for (const auto& [golden, sends] : screens) {
    SCOPED_TRACE(golden);
    // Reopens for each screen. The last one stays open for the TearDown that the test framework
    // runs at the end.
    TearDown();
    SetUp();
    send(sends);
    expect_golden(golden);
  }
}

}  // namespace
