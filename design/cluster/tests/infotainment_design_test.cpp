// The right-hand pages of the cluster design on the simulated display
// controller: every name the infotainment frame, entertainment and navigation
// units bind resolves, the source line's two parts share their width, and the
// pages match their golden pictures (reviewed by eye when they were written).
//
// HMI_UPDATE_GOLDEN=1 writes the golden pictures anew (look at each before
// keeping it). Every run writes its pictures to the build tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <variant>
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
  std::vector<std::wstring> names = {
      L"infotainment_headline_deck", L"infotainment_tray_content_deck", L"infotainment_bottom_deck",
      L"infotainment_left_arrow_deck", L"infotainment_right_arrow_deck", L"infotainment_up_arrow_deck",
      L"infotainment_down_arrow_deck", L"infotainment_headline_text", L"infotainment_bottom_text",
      L"entertainment_mode", L"entertainment_icon_deck", L"entertainment_source_part1_text",
      L"entertainment_source_part2_text", L"entertainment_source_part1_clear",
      L"entertainment_source_part1_cursor_mode", L"navigation_icons_deck", L"navigation_street_text",
      L"navigation_distance_value_text", L"navigation_distance_units_text", L"navigation_distance_status",
      L"navigation_distance_bar_height", L"navigation_distance_bar_visible", L"compass_deck", L"compass"};
  for (int n = 1; n <= 4; ++n) {
    const std::wstring s = L"entertainment_source_" + std::to_wstring(n);
    names.push_back(s + L"_text");
    names.push_back(s + L"_status");
    for (int k = 1; k <= 3; ++k) {
      names.push_back(s + L"_bank_" + std::to_wstring(k) + L"_text");
      names.push_back(s + L"_bank_" + std::to_wstring(k) + L"_status");
    }
    names.push_back(L"entertainment_line_" + std::to_wstring(n) + L"_text");
    names.push_back(L"entertainment_line_" + std::to_wstring(n) + L"_max_pixel_count");
  }
  return names;
}

// A value or a text, sent by name in order.
using Value = std::variant<int32_t, const wchar_t*>;
using Sends = std::vector<std::pair<const wchar_t*, Value>>;

class InfotainmentDesign : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HMI_ROOT", HMI_TEST_ROOT, 1);
    display_test::reset_display();
    drv_enable_layer_updates(0, 1);
    ASSERT_EQ(sceneTargetOpen(), 1);
    drv_display_enable(0, 1);
    // Layer 5 lies over the panel: the pictures are read with it hidden.
    for (uint32_t l = 0; l < EGL_LAYERS; ++l) {
      drv_layer_show(0, l, l == 5 ? 0 : 1);
      drv_layer_update(0, l, 2);
    }
    settle();
    // The normal cluster with the right-hand panel in its tray form.
    send({{L"tachometer_gauge_opacity", 100}, {L"speedometer_gauge_opacity", 100}, {L"temp_gauge_opacity", 100},
          {L"fuel_gauge_opacity", 100}, {L"redline_visibility", 1}, {L"infotainment_tray_opacity", 100},
          {L"infotainment_deck", 1}});
    // The design keeps its values from one opening to the next: back to rest.
    Sends rest = {{L"variant", 0}, {L"infotainment_tray_content_deck", -1}, {L"entertainment_mode", 0},
                  {L"entertainment_icon_deck", 0}, {L"navigation_icons_deck", 48},
                  {L"navigation_distance_bar_visible", 0}, {L"navigation_distance_status", 0},
                  {L"compass_deck", -1}, {L"compass", 0}};
    static const std::vector<std::wstring> names = BoundNames();  // outlives the sends
    for (const std::wstring& name : names) {
      if (name.size() > 5 && name.compare(name.size() - 5, 5, L"_text") == 0) continue;
      if (name.find(L"entertainment_source_") == 0 && name.find(L"_status") != std::wstring::npos)
        rest.emplace_back(name.c_str(), 20);
      if (name.size() > 5 && name.compare(name.size() - 5, 5, L"_deck") == 0 && name.find(L"infotainment_") == 0)
        rest.emplace_back(name.c_str(), 0);
    }
    send(rest);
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
    for (const auto& [name, value] : sends) {
      if (const int32_t* v = std::get_if<int32_t>(&value)) {
        sceneSendNamedValue(name, *v);
      } else {
        sceneSendNamedText(name, std::get<const wchar_t*>(value));
      }
    }
    sceneTargetRedrawDamage();
    settle();
  }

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
};

// The frame as the units send it: decks, then the two texts.
Sends Frame(int32_t layoutMode, int32_t content, int32_t headline, const wchar_t* headlineText, int32_t bottom,
            const wchar_t* bottomText, int32_t left, int32_t right, int32_t up, int32_t down) {
  return {{L"infotainment_active_mode", layoutMode}, {L"infotainment_headline_deck", headline},
          {L"infotainment_tray_content_deck", content}, {L"infotainment_bottom_deck", bottom},
          {L"infotainment_left_arrow_deck", left},     {L"infotainment_right_arrow_deck", right},
          {L"infotainment_up_arrow_deck", up},         {L"infotainment_down_arrow_deck", down},
          {L"infotainment_headline_text", headlineText}, {L"infotainment_bottom_text", bottomText}};
}

Sends SourcePage(int32_t mode, int32_t icon, const wchar_t* part1, const wchar_t* part2, int32_t width,
                 const wchar_t* const (&lines)[4]) {
  Sends s = {{L"entertainment_mode", mode},
             {L"entertainment_source_part1_clear", 1},
             {L"entertainment_source_part1_text", part1},
             {L"entertainment_source_part1_cursor_mode", 6},
             {L"entertainment_source_part2_text", part2}};
  const wchar_t* const texts[4] = {L"entertainment_line_1_text", L"entertainment_line_2_text",
                                   L"entertainment_line_3_text", L"entertainment_line_4_text"};
  const wchar_t* const widths[4] = {L"entertainment_line_1_max_pixel_count", L"entertainment_line_2_max_pixel_count",
                                    L"entertainment_line_3_max_pixel_count", L"entertainment_line_4_max_pixel_count"};
  for (int i = 0; i < 4; ++i) {
    s.emplace_back(texts[i], lines[i]);
    s.emplace_back(widths[i], width);
  }
  s.emplace_back(L"entertainment_icon_deck", icon);
  return s;
}

Sends operator+(Sends a, const Sends& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(InfotainmentDesign, EveryBoundNameIsAnAnimationOfTheDesign) {
  std::string missing;
  for (const std::wstring& name : BoundNames()) {
    if (sceneLookupName(name.c_str()) < 0) missing += " " + std::string(name.begin(), name.end());
  }
  EXPECT_EQ(missing, "");
}

TEST_F(InfotainmentDesign, ThePartsOfTheSourceLineShareTheirWidth) {
  // Part 2, 6 pixels behind part 1, gets what part 1 leaves of 260 pixels,
  // 230 beside the icon.
  const wchar_t* const lines[4] = {L" ", L" ", L" ", L" "};
  for (const int32_t icon : {0, 1}) {
    SCOPED_TRACE(icon);
    const int32_t limit = icon == 0 ? 260 : 230;
    send(SourcePage(0, icon, L"98.5", L"MHz", 270, lines));
    const int32_t part1 = sceneGetValue(L"entertainment_source_part1_output_cursor");
    EXPECT_GT(part1, 20);
    EXPECT_LT(part1, 100);
    EXPECT_EQ(sceneGetValue(L"entertainment_source_part2_max_pixel_count"), limit - part1 - 6);
    EXPECT_EQ(sceneGetValue(L"ent_src_part2_room"), 1);
    EXPECT_EQ(sceneGetValue(L"entertainment_source_part1_max_pixel_count"), limit);
  }
  // A part 1 wider than the limit beside the icon is cut there and part 2,
  // without room, is hidden.
  send(SourcePage(0, 1, L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWW", L"kHz", 270, lines));
  EXPECT_GT(sceneGetValue(L"entertainment_source_part1_output_cursor"), 230);
  EXPECT_EQ(sceneGetValue(L"entertainment_source_part1_max_pixel_count"), 230);
  EXPECT_EQ(sceneGetValue(L"entertainment_source_part2_max_pixel_count"), 1);
  EXPECT_EQ(sceneGetValue(L"ent_src_part2_room"), 0);
}

// Every value that selects a picture of the frame or the pages draws something
// of its own: from the page's setup, the value changes the picture.
TEST_F(InfotainmentDesign, EveryPictureSelectingValueChangesThePicture) {
  const Sends texts = {{L"infotainment_headline_text", L"Media"}, {L"infotainment_bottom_text", L"Press OK"}};
  struct Case {
    Sends setup;
    const wchar_t* name;
    int32_t value;
  };
  std::vector<Case> cases;
  // The bodies that show something without any text (the others are checked
  // with their texts below).
  for (const int32_t content : {2, 5, 6, 7}) cases.push_back({{}, L"infotainment_tray_content_deck", content});
  for (const int32_t content : {2, 4, 5, 6, 7, 8}) {
    // The frame over every page body of this unit, in all four tray layouts.
    for (const int32_t mode : {0, 1, 2}) {
      const Sends page = {{L"infotainment_tray_content_deck", content}, {L"infotainment_active_mode", mode}};
      cases.push_back({page + texts, L"infotainment_headline_deck", 1});
      cases.push_back({page + texts, L"infotainment_headline_deck", 2});
      cases.push_back({page + texts, L"infotainment_bottom_deck", 1});
      for (const wchar_t* arrow : {L"infotainment_left_arrow_deck", L"infotainment_right_arrow_deck",
                                   L"infotainment_up_arrow_deck", L"infotainment_down_arrow_deck"}) {
        cases.push_back({page, arrow, 1});
        cases.push_back({page, arrow, 2});
      }
    }
  }
  const Sends source = {{L"infotainment_tray_content_deck", 2}};
  for (const int32_t mode : {0, 1, 10, 11}) cases.push_back({source + Sends{{L"entertainment_mode", 1}}, L"entertainment_mode", mode == 1 ? 0 : mode});
  cases.push_back({source, L"entertainment_icon_deck", 1});
  cases.push_back({source, L"entertainment_icon_deck", 2});
  const Sends menu = {{L"infotainment_tray_content_deck", 8}, {L"entertainment_source_3_text", L"Satellite"},
                      {L"entertainment_source_3_bank_2_text", L"SAT2"}};
  for (const int32_t status : {21, 22, 31, 32}) {
    cases.push_back({menu, L"entertainment_source_3_status", status});
    cases.push_back({menu, L"entertainment_source_3_bank_2_status", status});
  }
  const Sends guidance = {{L"infotainment_tray_content_deck", 4}, {L"navigation_distance_bar_height", 40}};
  for (int32_t icon = 0; icon < 48; ++icon) cases.push_back({guidance, L"navigation_icons_deck", icon});
  cases.push_back({guidance, L"navigation_distance_bar_visible", 1});
  cases.push_back({guidance + Sends{{L"navigation_distance_bar_visible", 1}}, L"navigation_distance_bar_height", 85});
  cases.push_back({guidance + Sends{{L"navigation_distance_bar_visible", 1}}, L"navigation_distance_bar_height", 10});
  cases.push_back({guidance + Sends{{L"navigation_distance_bar_visible", 1}}, L"navigation_distance_status", 10});
  const Sends compass = {{L"infotainment_tray_content_deck", 7}};
  for (int32_t letters = 0; letters < 12; ++letters) cases.push_back({compass, L"compass_deck", letters});
  for (const int32_t angle : {450, 1800, 3150, -450, -1350}) cases.push_back({compass, L"compass", angle});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)) + " " + std::to_string(c.value));
    TearDown();
    SetUp();
    send(c.setup);
    const std::vector<uint8_t> before = display::latest_picture().rgb;
    send({{c.name, c.value}});
    EXPECT_NE(before, display::latest_picture().rgb);
  }
}

struct Page {
  const char* golden;
  Sends sends;
};

std::vector<Page> Pages() {
  const wchar_t* const radio[4] = {L"Radio Harbour", L"Morning drive with the news, weather and travel at seven",
                                   L"Coastline Band", L"Harbour Lights"};
  const wchar_t* const track[4] = {L"Track 4 / 12", L"The Long Road Home (Acoustic Session Version)",
                                   L"Evening Sessions", L"0:02:41"};
  Sends menu = {{L"entertainment_source_1_text", L"FM"},        {L"entertainment_source_1_status", 30},
                {L"entertainment_source_2_text", L"AM"},        {L"entertainment_source_2_status", 31},
                {L"entertainment_source_3_text", L"Satellite"}, {L"entertainment_source_3_status", 30},
                {L"entertainment_source_4_text", L"USB audio"}, {L"entertainment_source_4_status", 32}};
  const wchar_t* const bands[3] = {L"AM1", L"AM2", L"AST"};
  const wchar_t* const bankText[3] = {L"entertainment_source_2_bank_1_text", L"entertainment_source_2_bank_2_text",
                                      L"entertainment_source_2_bank_3_text"};
  const wchar_t* const bankStatus[3] = {L"entertainment_source_2_bank_1_status",
                                        L"entertainment_source_2_bank_2_status",
                                        L"entertainment_source_2_bank_3_status"};
  for (int k = 0; k < 3; ++k) {
    menu.emplace_back(bankText[k], bands[k]);
    menu.emplace_back(bankStatus[k], k == 1 ? 31 : 30);
  }
  return {
      // Layout 1: the FM source page, its frequency, the digital mark and a
      // long programme line cut before the right arrow.
      {"infotainment_source_fm",
       Frame(0, 2, 1, L"FM1", 0, L" ", 2, 1, 0, 0) + SourcePage(1, 1, L"98.5", L"MHz", 230, radio)},
      // Layout 1 in variant 1, no arrow on the right: a long source name and a
      // long track line take the whole width and are cut there.
      {"infotainment_source_usb_variant1",
       Sends{{L"variant", 1}} + Frame(10, 2, 1, L"USB audio", 0, L" ", 2, 0, 0, 0) +
           SourcePage(10, 0, L"The Long Road Home (Acoustic)", L"Evening Sessions", 270, track)},
      // Layout 1 in variant 1: the source menu, the cursor on AM and its second
      // band marked; USB audio not available.
      {"infotainment_menu_variant1",
       Sends{{L"variant", 1}} + Frame(10, 8, 1, L"Sources", 0, L" ", 2, 0, 1, 1) + menu},
      // Layout 2: an entertainment message.
      {"infotainment_message", Frame(2, 6, 1, L"No disc inserted in the player, please insert one", 0, L" ", 2, 0, 0,
                                     0)},
      // Layout 3: guidance with a right turn, the distance bar and a long
      // street name cut at its width.
      {"infotainment_guidance",
       Frame(1, 4, 0, L" ", 1, L"OK: repeat the announcement", 2, 1, 0, 0) +
           Sends{{L"navigation_icons_deck", 2},
                 {L"navigation_street_text", L"Grand Harbour Promenade Eastbound Ramp"},
                 {L"navigation_distance_value_text", L"300"},
                 {L"navigation_distance_units_text", L"m"},
                 {L"navigation_distance_status", 0},
                 {L"navigation_distance_bar_height", 51},
                 {L"navigation_distance_bar_visible", 1}}},
      // Layout 3 in variant 1: a roundabout's third exit, in miles.
      {"infotainment_guidance_roundabout_variant1",
       Sends{{L"variant", 1}} + Frame(11, 4, 0, L" ", 0, L" ", 2, 1, 0, 0) +
           Sends{{L"navigation_icons_deck", 36},
                 {L"navigation_street_text", L"Mill Lane"},
                 {L"navigation_distance_value_text", L"0.4"},
                 {L"navigation_distance_units_text", L"mi"},
                 {L"navigation_distance_status", 10},
                 {L"navigation_distance_bar_height", 20},
                 {L"navigation_distance_bar_visible", 1}}},
      // Layout 3: the compass heading north-east.
      {"infotainment_compass",
       Frame(1, 7, 0, L" ", 0, L" ", 2, 0, 0, 0) + Sends{{L"compass_deck", 0}, {L"compass", 450}}},
      // Layout 3, Cyrillic letters, the needle at -1350 (south-west), half way
      // through a backward turn.
      {"infotainment_compass_cyrillic",
       Frame(1, 7, 0, L" ", 0, L" ", 2, 0, 0, 0) + Sends{{L"compass_deck", 3}, {L"compass", -1350}}},
  };
}

TEST_F(InfotainmentDesign, PagesMatchTheirGoldens) {
  for (const Page& p : Pages()) {
    SCOPED_TRACE(p.golden);
    TearDown();
    SetUp();
    send(p.sends);
    expect_golden(p.golden);
  }
}

}  // namespace
