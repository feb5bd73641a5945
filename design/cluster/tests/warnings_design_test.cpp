// The message-centre warnings in the cluster design on the simulated display
// controller: every name the warnings unit binds resolves, every icon the
// warning logic sends draws something, and the pop-up forms match their golden
// pictures (reviewed by eye when they were written).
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

// The list serves two jobs: the first test looks each name up in the design, and SetUp resets the
// names between pictures. A name added here is therefore also cleared before each test, with a
// blank text if it ends in "_text" and with 0 otherwise.
const wchar_t* const kBoundNames[] = {
    L"lhs_wrn_deck", L"lhs_wrn_bkgnd_deck", L"lhs_wrn_bkgnd_opacity", L"lhs_wrn_icons_opacity",
    L"lhs_wrn_content_opacity", L"lhs_wrn_bottom_opacity", L"lhs_wrn_master_icons_deck", L"lhs_wrn_icons_deck",
    L"lhs_wrn_content_deck", L"lhs_wrn_bottom_deck", L"lhs_wrn_4_lines_active", L"lhs_wrn_line_1_text",
    L"lhs_wrn_line_2_text", L"lhs_wrn_line_3_text", L"lhs_wrn_line_4_text", L"lhs_wrn_progress_width",
    L"lhs_wrn_select_cursor", L"lhs_wrn_select_headline_text", L"lhs_wrn_bottom_text", L"lhs_wrn_select_line_1_text",
    L"lhs_wrn_select_line_2_text", L"lhs_wrn_select_line_1_status", L"lhs_wrn_select_line_2_status",
    L"lhs_wrn_select_line_1_status_prefix", L"lhs_wrn_select_line_2_status_prefix",
    L"lhs_wrn_select_line_1_prefix_deck", L"lhs_wrn_select_line_2_prefix_deck", L"lhs_dimming_mode",
    L"lhs_dimming_value", L"lhs_dimming_line_text", L"lhs_wrn_rbm_headline_text", L"lhs_wrn_rbm_config",
    L"lhs_wrn_rbm_belt_count_deck", L"lhs_wrn_rbm_r1d_deck", L"lhs_wrn_rbm_r1p_deck", L"lhs_wrn_rbm_r2d_deck",
    L"lhs_wrn_rbm_r2m_deck", L"lhs_wrn_rbm_r2p_deck", L"lhs_wrn_rbm_r3d_deck", L"lhs_wrn_rbm_r3m_deck",
    L"lhs_wrn_rbm_r3p_deck", L"rtt_1_deck", L"rtt_2_deck", L"rtt_3_deck", L"rtt_4_deck"};

// The icons of the pop-ups, as the pop-up builders, the choice and dimming
// pop-ups send them (81 to 84 the memory seats).
const int32_t kPopupIcons[] = {1,  2,  4,  5,  6,  7,  9,  10, 11, 12, 13, 14, 15, 16, 18, 20, 23, 24, 25, 27, 29, 31,
                               58, 59, 60, 62, 63, 64, 65, 66, 67, 69, 70, 71, 72, 73, 74, 75, 79, 80, 81, 82, 83, 84};
// The display telltales: the cycling and fixed ones, the high beam and the belt
// counts 0 to 9 (25 to 34).
const int32_t kTelltaleIcons[] = {1,  2,  3,  4,  10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21,
                                  22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35};

using Value = cluster_design_test::Send;
using Sends = cluster_design_test::Sends;

// A shown frame of the given class with its parts visible.
Sends frame(int32_t background) {
  // The background number picks the class: the screens below pass 1 for caution, 2 for danger and
  // 3 for information. The frame sets no content, icon or key deck, so by itself it leaves those
  // at the 0 that SetUp gave them; a caller adds them behind it.
  return {{L"lhs_wrn_deck", 1, nullptr},
          {L"lhs_wrn_bkgnd_deck", background, nullptr},
          {L"lhs_wrn_icons_opacity", 100, nullptr},
          {L"lhs_wrn_content_opacity", 100, nullptr},
          {L"lhs_wrn_bottom_opacity", 100, nullptr}};
}

// Every test starts from the same picture: a cluster in variant 0 with the warning parts cleared.
// What a test sends afterwards is then the only difference between two of its pictures.
class WarningsDesign : public cluster_design_test::DesignOnDisplay {
 protected:
  // gtest calls this before each test, and the golden test calls it again for each screen, so it
  // must give the same start however often it runs and whatever was shown before.
  void SetUp() override {
    // An override replaces the base version, so the base set-up runs only because it is called
    // here. It comes first because the sends below already use the display and the design.
    DesignOnDisplay::SetUp();
    // The normal cluster with the tachometer reduced, as a shown warning has it.
    send({{L"variant", 0, nullptr}, {L"startup_sequence_deck", 60, nullptr},
          {L"tachometer_gauge_opacity", 100, nullptr},
          {L"speedometer_gauge_opacity", 100, nullptr}, {L"temp_gauge_opacity", 100, nullptr},
          {L"fuel_gauge_opacity", 100, nullptr}, {L"redline_visibility", 1, nullptr}, {L"PRNDS_opacity", 100, nullptr},
          {L"lhs_wrn_opacity", 100, nullptr}, {L"tachometer_deck", 2, nullptr}, {L"background_visible", 1, nullptr},
          {L"background_animation_opacity", 100, nullptr}, {L"lhs_menus_opacity", 100, nullptr},
          {L"tachometer_gauge", 300, nullptr}, {L"speedometer_gauge", 500, nullptr}});
    // The design keeps its values from one opening to the next: no warning part
    // of an earlier test may show.
    Sends clear;
    for (const wchar_t* name : kBoundNames) {
      // The copy is only for looking at the ending. The entries below take the literal from the
      // table, which lives as long as the program, and not the buffer of this string, which is
      // gone after each round.
      const std::wstring n(name);
      // The length is tested first because size() - 5 is unsigned and would wrap round for a
      // shorter name, and compare throws when its start lies behind the end. For
      // "lhs_wrn_line_1_text", 19 characters, the comparison starts at 14 and finds "_text"; for
      // "rtt_1_deck" it starts at 5, finds "_deck" and the name gets a 0.
      if (n.size() > 5 && n.compare(n.size() - 5, 5, L"_text") == 0) {
        // Texts get one blank, the same filler the screens below send for their unused lines. The
        // 0 beside it is the number that accompanies a text in the other text sends too.
        clear.push_back({name, 0, L" "});
      } else if (n != L"lhs_wrn_bkgnd_opacity") {
        // The background opacity is the one bound name that gets neither a blank nor a 0. Neither
        // frame() nor a screen sends it, so clearing it here would leave it at 0 for every
        // picture.
        clear.push_back({name, 0, nullptr});
      }
    }
    // The clearing also sets "lhs_wrn_deck" to 0, so no pop-up is chosen until a test sends
    // frame(). It has to come before the test's own sends, which it would otherwise wipe out.
    send(clear);
  }
};

TEST_F(WarningsDesign, EveryNameTheWarningsUnitBindsIsInTheDesign) {
  std::string missing;
  for (const wchar_t* name : kBoundNames) {
    // A negative result means that the design does not know the name. The misses are gathered and
    // compared once at the end, so one run reports them all: with two missing, the failure shows
    // for instance " rtt_3_deck rtt_4_deck". Copying each wide character into a char keeps the
    // names whole because they are plain ASCII.
    if (sceneLookupName(name) < 0) missing += " " + std::string(name, name + std::wcslen(name));
  }
  EXPECT_EQ(missing, "");
}

// Whole pictures are compared, pixel for pixel, so nothing but the icon may change between two
// sends; any other movement would make two equal icons look different. The expectations do not
// stop the test, so one run shows every clash.
TEST_F(WarningsDesign, EveryIconTheLogicSendsDrawsItsOwnPicture) {
  Sends page = frame(1);
  page.push_back({L"lhs_wrn_content_deck", 1, nullptr});
  page.push_back({L"lhs_wrn_master_icons_deck", 1, nullptr});
  // The page is sent once, and the loop then changes only the icon deck. It also stays open, with
  // the last icon 84, during the telltale loops, where it is the same in each picture and so does
  // not affect the comparison.
  send(page);
  std::vector<std::vector<uint8_t>> seen;
  for (int32_t icon : kPopupIcons) {
    SCOPED_TRACE("pop-up icon " + std::to_string(icon));
    send({{L"lhs_wrn_icons_deck", icon, nullptr}});
    // This is a copy of the pixels, taken after the send, so later frames cannot change what is
    // kept for comparison.
    const std::vector<uint8_t> now = display::latest_picture().rgb;
    // Each picture is checked against all earlier ones, so every pair is compared once: 44 icons
    // give 44 * 43 / 2 = 946 comparisons. The trace names the later icon of a clashing pair; the
    // earlier one has to be found by its place in the table.
    for (const auto& before : seen) EXPECT_NE(before, now);
    seen.push_back(now);
  }
  for (int slot = 1; slot <= 4; ++slot) {
    // The string lives for the whole round of the slot because the sends below pass its c_str().
    // The four rounds give "rtt_1_deck" to "rtt_4_deck".
    const std::wstring name = L"rtt_" + std::to_wstring(slot) + L"_deck";
    std::vector<std::vector<uint8_t>> slotSeen;
    send({{name.c_str(), 0, nullptr}});
    // The empty slot is the first picture kept, so a telltale that draws nothing equals it and
    // fails. The list starts anew for each slot: the same telltale may look alike in two slots,
    // but not two telltales in one.
    slotSeen.push_back(display::latest_picture().rgb);
    for (int32_t icon : kTelltaleIcons) {
      SCOPED_TRACE("slot " + std::to_string(slot) + " telltale " + std::to_string(icon));
      send({{name.c_str(), icon, nullptr}});
      const std::vector<uint8_t> now = display::latest_picture().rgb;
      for (const auto& before : slotSeen) EXPECT_NE(before, now);
      slotSeen.push_back(now);
    }
    // The slot is emptied again so that the next one is judged with the other three empty, and its
    // own first picture shows no telltale left over from this one.
    send({{name.c_str(), 0, nullptr}});
  }
}

struct Screen {
  const char* golden;
  // Only what differs from the state after SetUp needs to be listed. The second belt screen names
  // three seats, for example, and the other five stay at the cleared 0; the telltale screen sends
  // no frame, so its pop-up deck stays 0.
  Sends sends;
};

// The entries of b go behind those of a, in order. The first list is taken by value and grown,
// while b stays as it was, so a shared list such as lines4 can be joined to several frames.
Sends Join(Sends a, const Sends& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The lists are built on the first call and live until the program ends, so the returned reference
// stays valid.
const std::vector<Screen>& screens() {
  // The content shared by both four-line screens, without a class or variant, which each screen
  // puts in front. It must stand before the table, whose construction copies it.
  static const Sends lines4 = {{L"lhs_wrn_content_deck", 1, nullptr},
                               {L"lhs_wrn_master_icons_deck", 1, nullptr},
                               {L"lhs_wrn_icons_deck", 0, nullptr},
                               {L"lhs_wrn_4_lines_active", 1, nullptr},
                               {L"lhs_wrn_line_1_text", 0, L"Transmission fault"},
                               {L"lhs_wrn_line_2_text", 0, L"Limited gears"},
                               {L"lhs_wrn_line_3_text", 0, L"Drive with care"},
                               {L"lhs_wrn_line_4_text", 0, L"Service required"},
                               {L"lhs_wrn_bottom_deck", 2, nullptr},
                               {L"lhs_wrn_progress_width", 130, nullptr}};
  static const std::vector<Screen> kScreens = {
      // Two lines under a red door icon (the lines one row down), danger class,
      // the OK key.
      {"warnings_icon_two_lines",
       Join(frame(2), {{L"lhs_wrn_content_deck", 1, nullptr},
                       {L"lhs_wrn_master_icons_deck", 2, nullptr},
                       {L"lhs_wrn_icons_deck", 65, nullptr},
                       {L"lhs_wrn_4_lines_active", 0, nullptr},
                       {L"lhs_wrn_line_1_text", 0, L" "},
                       {L"lhs_wrn_line_2_text", 0, L"Driver door open"},
                       {L"lhs_wrn_line_3_text", 0, L"Close the door"},
                       {L"lhs_wrn_line_4_text", 0, L" "},
                       {L"lhs_wrn_bottom_deck", 1, nullptr}})},
      // Three lines under an icon, caution class, the display-time bar.
      {"warnings_icon_three_lines",
       Join(frame(1), {{L"lhs_wrn_content_deck", 1, nullptr},
                       {L"lhs_wrn_master_icons_deck", 1, nullptr},
                       {L"lhs_wrn_icons_deck", 10, nullptr},
                       {L"lhs_wrn_4_lines_active", 0, nullptr},
                       {L"lhs_wrn_line_1_text", 0, L"Low fuel level"},
                       {L"lhs_wrn_line_2_text", 0, L"Refuel soon"},
                       {L"lhs_wrn_line_3_text", 0, L"Check fuel fill inlet"},
                       {L"lhs_wrn_line_4_text", 0, L" "},
                       {L"lhs_wrn_bottom_deck", 2, nullptr},
                       {L"lhs_wrn_progress_width", 70, nullptr}})},
      // One and three lines without an icon, information class.
      {"warnings_one_line",
       Join(frame(3), {{L"lhs_wrn_content_deck", 1, nullptr},
                       {L"lhs_wrn_master_icons_deck", 1, nullptr},
                       {L"lhs_wrn_icons_deck", 0, nullptr},
                       {L"lhs_wrn_4_lines_active", 0, nullptr},
                       {L"lhs_wrn_line_1_text", 0, L" "},
                       {L"lhs_wrn_line_2_text", 0, L"Key battery low"},
                       {L"lhs_wrn_line_3_text", 0, L" "},
                       {L"lhs_wrn_line_4_text", 0, L" "},
                       {L"lhs_wrn_bottom_deck", 0, nullptr}})},
      {"warnings_three_lines",
       Join(frame(3), {{L"lhs_wrn_content_deck", 1, nullptr},
                       {L"lhs_wrn_master_icons_deck", 1, nullptr},
                       {L"lhs_wrn_icons_deck", 0, nullptr},
                       {L"lhs_wrn_4_lines_active", 0, nullptr},
                       {L"lhs_wrn_line_1_text", 0, L"Neutral tow on"},
                       {L"lhs_wrn_line_2_text", 0, L"Vehicle can roll"},
                       {L"lhs_wrn_line_3_text", 0, L"Apply parking brake"},
                       {L"lhs_wrn_line_4_text", 0, L" "},
                       {L"lhs_wrn_bottom_deck", 1, nullptr}})},
      // Four lines without an icon, both variants.
      {"warnings_four_lines", Join(frame(1), lines4)},
      {"warnings_four_lines_variant1", Join(Join({{L"variant", 1, nullptr}}, frame(2)), lines4)},
      // The choice: the cursor on line 2, line 1 the chosen setting; both variants.
      {"warnings_choice",
       Join(frame(3), {{L"lhs_wrn_content_deck", 3, nullptr},
                       {L"lhs_wrn_master_icons_deck", 1, nullptr},
                       {L"lhs_wrn_icons_deck", 25, nullptr},
                       {L"lhs_wrn_select_headline_text", 0, L"Rear park aid"},
                       {L"lhs_wrn_select_line_1_text", 0, L"On"},
                       {L"lhs_wrn_select_line_2_text", 0, L"Off"},
                       {L"lhs_wrn_select_line_1_prefix_deck", 2, nullptr},
                       {L"lhs_wrn_select_line_2_prefix_deck", 1, nullptr},
                       {L"lhs_wrn_select_line_1_status", 0, nullptr},
                       {L"lhs_wrn_select_line_2_status", 1, nullptr},
                       {L"lhs_wrn_select_line_1_status_prefix", 0, nullptr},
                       {L"lhs_wrn_select_line_2_status_prefix", 1, nullptr},
                       {L"lhs_wrn_select_cursor", 2, nullptr},
                       {L"lhs_wrn_bottom_text", 0, L"Press OK to confirm"},
                       {L"lhs_wrn_bottom_deck", 3, nullptr}})},
      {"warnings_choice_variant1",
       Join(Join({{L"variant", 1, nullptr}}, frame(3)),
            {{L"lhs_wrn_content_deck", 3, nullptr},
             {L"lhs_wrn_master_icons_deck", 1, nullptr},
             {L"lhs_wrn_icons_deck", 0, nullptr},
             {L"lhs_wrn_select_headline_text", 0, L"Alarm guard"},
             {L"lhs_wrn_select_line_1_text", 0, L"Full"},
             {L"lhs_wrn_select_line_2_text", 0, L"Reduced"},
             {L"lhs_wrn_select_line_1_prefix_deck", 1, nullptr},
             {L"lhs_wrn_select_line_2_prefix_deck", 1, nullptr},
             {L"lhs_wrn_select_line_1_status", 11, nullptr},
             {L"lhs_wrn_select_line_2_status", 12, nullptr},
             {L"lhs_wrn_select_line_1_status_prefix", 1, nullptr},
             {L"lhs_wrn_select_line_2_status_prefix", 2, nullptr},
             {L"lhs_wrn_select_cursor", 11, nullptr},
             {L"lhs_wrn_bottom_text", 0, L"Press OK to confirm"},
             {L"lhs_wrn_bottom_deck", 3, nullptr}})},
      // Dimming: night step 7 of 12, and a day step.
      {"warnings_dimming_night",
       Join(frame(3), {{L"lhs_wrn_content_deck", 2, nullptr},
                       {L"lhs_wrn_master_icons_deck", 1, nullptr},
                       {L"lhs_wrn_icons_deck", 60, nullptr},
                       {L"lhs_dimming_line_text", 0, L"Display brightness"},
                       {L"lhs_dimming_mode", 1, nullptr},
                       {L"lhs_dimming_value", 7, nullptr},
                       {L"lhs_wrn_bottom_deck", 0, nullptr}})},
      {"warnings_dimming_day_variant1",
       Join(Join({{L"variant", 1, nullptr}}, frame(3)),
            {{L"lhs_wrn_content_deck", 2, nullptr},
             {L"lhs_wrn_master_icons_deck", 1, nullptr},
             {L"lhs_wrn_icons_deck", 60, nullptr},
             {L"lhs_dimming_line_text", 0, L"Display brightness"},
             {L"lhs_dimming_mode", 0, nullptr},
             {L"lhs_dimming_value", 200, nullptr},
             {L"lhs_wrn_bottom_deck", 0, nullptr}})},
      // The rear belt minder: two buckled, two unbuckled, one not known, three
      // counted; left-hand drive, then right-hand drive in variant 1.
      {"warnings_belt_minder",
       Join(frame(3), {{L"lhs_wrn_content_deck", 4, nullptr},
                       {L"lhs_wrn_master_icons_deck", 0, nullptr},
                       {L"lhs_wrn_icons_deck", 0, nullptr},
                       {L"lhs_wrn_rbm_headline_text", 0, L"Rear seat belts"},
                       {L"lhs_wrn_rbm_config", 0, nullptr},
                       {L"lhs_wrn_rbm_belt_count_deck", 3, nullptr},
                       {L"lhs_wrn_rbm_r1d_deck", 1, nullptr},
                       {L"lhs_wrn_rbm_r1p_deck", 2, nullptr},
                       {L"lhs_wrn_rbm_r2d_deck", 1, nullptr},
                       {L"lhs_wrn_rbm_r2m_deck", 3, nullptr},
                       {L"lhs_wrn_rbm_r2p_deck", 2, nullptr},
                       {L"lhs_wrn_rbm_r3d_deck", 1, nullptr},
                       {L"lhs_wrn_rbm_r3m_deck", 0, nullptr},
                       {L"lhs_wrn_rbm_r3p_deck", 1, nullptr},
                       {L"lhs_wrn_bottom_deck", 1, nullptr}})},
      {"warnings_belt_minder_variant1",
       Join(Join({{L"variant", 1, nullptr}}, frame(1)),
            {{L"lhs_wrn_content_deck", 4, nullptr},
             {L"lhs_wrn_master_icons_deck", 0, nullptr},
             {L"lhs_wrn_icons_deck", 0, nullptr},
             {L"lhs_wrn_rbm_headline_text", 0, L"Rear seat belts"},
             {L"lhs_wrn_rbm_config", 1, nullptr},
             {L"lhs_wrn_rbm_belt_count_deck", 1, nullptr},
             {L"lhs_wrn_rbm_r1d_deck", 1, nullptr},
             {L"lhs_wrn_rbm_r1p_deck", 2, nullptr},
             {L"lhs_wrn_rbm_r2d_deck", 2, nullptr},
             {L"lhs_wrn_bottom_deck", 1, nullptr}})},
      // The display telltales: an open door, the washer fluid, a belt count of
      // two and the automatic high beam, beside a full tachometer.
      {"warnings_telltales",
       {{L"tachometer_deck", 1, nullptr}, {L"background_visible", 0, nullptr},
        {L"rtt_1_deck", 1, nullptr}, {L"rtt_2_deck", 12, nullptr}, {L"rtt_3_deck", 27, nullptr},
        {L"rtt_4_deck", 23, nullptr}}},
  };
  return kScreens;
}

TEST_F(WarningsDesign, PopUpFormsMatchTheirGoldens) {
  for (const Screen& s : screens()) {
    SCOPED_TRACE(s.golden);
    // gtest has already run SetUp once before this body and runs TearDown once after it, so
    // closing first and then opening keeps the calls in pairs: 13 screens make 14 of each. The
    // fresh start also puts variant 0 back after a variant 1 screen, which the next screen relies
    // on when it names no variant.
    TearDown();
    SetUp();
    send(s.sends);
    expect_golden(s.golden);
  }
}

}  // namespace
