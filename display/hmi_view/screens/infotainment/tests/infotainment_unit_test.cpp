// The infotainment frame and the entertainment and navigation units on the
// recording back end: what they send to which design name, frame by frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hmi_view_cluster.h"
#include "hmi_view_infotainment.h"
#include "standin_record.h"
#include "bound_names.h"
#include "view_test_port.h"

namespace {

// These tables fix the numbers the fake port hands out, so they must hold the design names exactly
// as the units spell them.
const wchar_t* const kFrameNames[] = {
    L"infotainment_headline_deck",   L"infotainment_tray_content_deck", L"infotainment_bottom_deck",
    L"infotainment_left_arrow_deck", L"infotainment_right_arrow_deck",  L"infotainment_up_arrow_deck",
    L"infotainment_down_arrow_deck", L"infotainment_headline_text",     L"infotainment_bottom_text"};
const wchar_t* const kNavNames[] = {
    L"navigation_icons_deck",          L"navigation_street_text",         L"navigation_distance_value_text",
    L"navigation_distance_units_text", L"navigation_distance_status",     L"navigation_distance_bar_height",
    L"navigation_distance_bar_visible", L"compass_deck",                  L"compass"};
const wchar_t* const kClusterNames[] = {L"infotainment_deck", L"infotainment_active_mode",
                                        L"background_animation_opacity", L"infotainment_tray_opacity"};

// Builds the 46 names of the entertainment unit: ten for each n (source text and status, six for
// the bands, two for the line) and the six single ones. The order need not match the unit's table,
// because names are looked up by text.
std::vector<std::wstring> EntNames() {
  std::vector<std::wstring> names;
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
  for (const wchar_t* n : {L"entertainment_mode", L"entertainment_icon_deck", L"entertainment_source_part1_text",
                           L"entertainment_source_part2_text", L"entertainment_source_part1_clear",
                           L"entertainment_source_part1_cursor_mode"})
    names.emplace_back(n);
  return names;
}

// Every name of the tests, in the order they are numbered from 1.
std::vector<std::wstring> AllNames() {
  // Entertainment takes numbers 1 to 46, the frame 47 to 55, navigation 56 to 64 and the cluster
  // 65 to 68. Units keep the numbers they bind, so all cases sharing a process must use this same
  // order.
  std::vector<std::wstring> names = EntNames();
  for (const wchar_t* n : kFrameNames) names.emplace_back(n);
  for (const wchar_t* n : kNavNames) names.emplace_back(n);
  for (const wchar_t* n : kClusterNames) names.emplace_back(n);
  return names;
}

// One recorded value with the number already turned back into its design name, so expectations can
// be written with names.
struct Send {
  uint64_t t;         // ms after the call
  std::string name;
  std::string value;  // a number, or a text in quotes
};

// to() and last() are public and static because the free helper Row() uses them outside the
// fixture.
class Infotainment : public ::testing::Test, public PlayerFixtureBase {
 public:
  // The sends to one name.
  static std::vector<Send> to(const std::vector<Send>& sends, const std::string& name) {
    std::vector<Send> out;
    for (const Send& s : sends)
      if (s.name == name) out.push_back(s);
    return out;
  }
  // The last value sent to the name, or "none".
  static std::string last(const std::vector<Send>& sends, const std::string& name) {
    // "none" tells a name that was not sent apart from one that was sent a blank text, which reads
    // as a space in quotes.
    const std::vector<Send> s = to(sends, name);
    return s.empty() ? "none" : s.back().value;
  }

 protected:
  Infotainment() {
    int32_t index = 1;
    for (const std::wstring& n : AllNames()) {
      // The names must be in the port before the cluster and the units look them up. The reverse
      // map narrows them character by character, which works because the design names are plain
      // ASCII.
      port.names[n] = index;
      byIndex[index++] = std::string(n.begin(), n.end());
    }
    player->connect();
    HmiViewVariantSelect();  // no variant marker here: colours offset by 10
    HmiViewClusterInit();
    const tGfxClusterMode normal{2, 0};
    HmiViewClusterModeSet(&normal);
    frameAt(now);
    // Drops what the set-up itself sent, so the first run() of a test sees only the sends of the
    // call under test.
    port.take();
  }
  // The cluster's view fades end before the player goes: the next test's
  // player starts them anew.
  ~Infotainment() override {
    run(1000);
    cHM_ViewPlayer::getInstance()->setRootView(nullptr);
  }

  // Frames every 8 ms over ms: every value and text sent, with its time.
  std::vector<Send> run(uint64_t ms) {
    std::vector<Send> out;
    const uint64_t start = now;
    // The first frame comes 1 ms after the start and the next at 9, 17 and so on. run(8) therefore
    // plays exactly one frame and run(20) three, which is why tests for an immediate change accept
    // times up to 9.
    for (now = start + 1; now <= start + ms; now += 8) {
      frameAt(now);
      for (const std::string& line : port.take()) {
        const std::size_t eq = line.find('=');
        // Keeps only lines made of digits, an equals sign and a value; whatever else the port
        // recorded is skipped.
        if (eq == std::string::npos || line.find_first_not_of("0123456789") != eq) continue;
        out.push_back({now - start, byIndex[std::stoi(line.substr(0, eq))], line.substr(eq + 1)});
      }
    }
    return out;
  }
  std::map<int32_t, std::string> byIndex;
  uint64_t now = 1000;
};

// The arrow values are chosen unlike each other where possible (left 1, right 2, up 0, down 1),
// and both texts are present so that only the decks decide whether they show.
tGfxInfoFrame Frame(uint32_t headlineDeck, uint32_t bottomDeck, uint32_t layout) {
  return {headlineDeck, 0, 1, 2, 0, 1, bottomDeck, 0, layout, L"Media", L"Press OK"};
}

// ---- frame ---------------------------------------------------------------------------

TEST_F(Infotainment, TheFrameBlanksTheTextsItsDecksHide) {
  // The deck is a static object of the frame unit, so -1 can be seen only before the process has
  // applied its first frame.
  EXPECT_EQ(HmiViewInfoTrayContentGet(), -1) << "before any right-hand page";
  const struct {
    uint32_t headlineDeck, bottomDeck;
    const char* headline;
    const char* bottom;
  } cases[] = {{1, 1, "\"Media\"", "\"Press OK\""}, {0, 1, "\" \"", "\"Press OK\""}, {1, 2, "\"Media\"", "\" \""},
               {1, 0, "\"Media\"", "\" \""}};
  for (const auto& c : cases) {
    const tGfxInfoFrame f = Frame(c.headlineDeck, c.bottomDeck, 1);
    HmiViewInfoFrameUpdate(&f);
    const std::vector<Send> s = run(20);
    EXPECT_EQ(last(s, "infotainment_headline_text"), c.headline) << c.headlineDeck;
    EXPECT_EQ(last(s, "infotainment_bottom_text"), c.bottom) << c.bottomDeck;
    EXPECT_EQ(last(s, "infotainment_headline_deck"), std::to_string(c.headlineDeck));
    EXPECT_EQ(last(s, "infotainment_bottom_deck"), std::to_string(c.bottomDeck));
  }
  tGfxInfoFrame none = Frame(1, 1, 1);
  // With both decks at 1 the null pointers alone must lead to the blank text.
  none.headlineText = none.bottomText = nullptr;
  HmiViewInfoFrameUpdate(&none);
  const std::vector<Send> s = run(20);
  EXPECT_EQ(last(s, "infotainment_headline_text"), "\" \"");
  EXPECT_EQ(last(s, "infotainment_bottom_text"), "\" \"");
  EXPECT_EQ(HmiViewInfoTrayContentGet(), 0);
}

TEST_F(Infotainment, TheFrameSendsItsDecksInOneFrameAndCutsTextsAtTheirField) {
  wchar_t longText[40];
  for (wchar_t& c : longText) c = L'x';  // no terminator within the field
  tGfxInfoFrame f = {1, 8, 1, 2, 1, 0, 1, 0, 1, longText, L"Back"};
  HmiViewInfoFrameUpdate(&f);
  // A single frame is played, so a deck sent one frame late would be missing here.
  const std::vector<Send> s = run(8);
  // The field is 30 characters including the terminator, so 29 of the 40 remain.
  EXPECT_EQ(last(s, "infotainment_headline_text"), "\"" + std::string(29, 'x') + "\"");
  const std::vector<std::pair<std::string, std::string>> decks = {
      {"infotainment_tray_content_deck", "8"}, {"infotainment_left_arrow_deck", "1"},
      {"infotainment_right_arrow_deck", "2"},  {"infotainment_up_arrow_deck", "1"},
      {"infotainment_down_arrow_deck", "0"}};
  for (const auto& [name, value] : decks) EXPECT_EQ(last(s, name), value) << name;
  EXPECT_EQ(HmiViewInfoTrayContentGet(), 8);
}

TEST_F(Infotainment, LayoutsOtherThanOneToThreeSelectLayoutZeroInTheTrayForm) {
  // Layout 2 (active mode 2) first; layouts 0, 4 and 7 then select the tray
  // without an active mode, so mode 2 stays; layout 1 selects mode 0.
  const tGfxInfoFrame two = Frame(1, 0, 2);
  // Leaves active mode 2 behind, so that a later layout sending a mode of its own would show up.
  HmiViewInfoFrameUpdate(&two);
  EXPECT_EQ(last(run(300), "infotainment_active_mode"), "2");
  for (const uint32_t layout : {0u, 4u, 7u, 1u}) {
    const tGfxInfoFrame f = Frame(1, 0, layout);
    HmiViewInfoFrameUpdate(&f);
    // 300 ms covers the 200 ms delay, so "none" means the mode was really not sent and not merely
    // late.
    EXPECT_EQ(last(run(300), "infotainment_active_mode"), layout == 1 ? "0" : "none") << layout;
    EXPECT_EQ(HmiViewInfotainmentAltGet(), 1) << layout;
  }
}

TEST_F(Infotainment, TheClusterLayoutFollowsTheFrame200MsLater) {
  HmiViewInfoFrameLayoutReset();  // the tab form: no background
  // Lets the delayed layout and its fade finish; otherwise they would mix with the sends measured
  // next.
  run(500);
  const tGfxInfoFrame f = Frame(1, 0, 3);
  HmiViewInfoFrameUpdate(&f);
  const std::vector<Send> background = to(run(600), "background_animation_opacity");
  ASSERT_FALSE(background.empty());
  for (const Send& b : background) {
    // Values may be sent during the delay, but they have to be the old 0. The fade to 100 may
    // begin only from 200 ms on.
    if (b.t < 200) EXPECT_EQ(b.value, "0") << b.t;
  }
  EXPECT_EQ(background.back().value, "100");
  EXPECT_EQ(HmiViewInfotainmentAltGet(), 1);
  HmiViewInfoFrameLayoutReset();
  // The form changes at once with the call, while the background takes until after the delay to
  // fade out.
  EXPECT_EQ(HmiViewInfotainmentAltGet(), 0);
  const std::vector<Send> gone = to(run(600), "background_animation_opacity");
  ASSERT_FALSE(gone.empty());
  EXPECT_EQ(gone.back().value, "0");
}

TEST_F(Infotainment, TheSamePageAgainSendsTheSameValuesAgain) {
  const tGfxNavGuidance g = [] {
    tGfxNavGuidance p{};
    p.head = {2, 1, 0, 0, 1};
    std::wcscpy(p.street, L"Quay Street");
    p.turnIcon = 2;
    p.barLevel = 30;
    std::wcscpy(p.bottom, L"Repeat");
    return p;
  }();
  // The unit's own sends, without the cluster's view fades.
  const auto own = [this] {
    // The filters match parts of names: "opacity" drops both the background and the tray opacity,
    // and "infotainment_deck" drops the cluster's deck but not infotainment_headline_deck or the
    // other frame decks.
    std::vector<std::string> out;
    for (const Send& s : run(8))
      if (s.name.find("opacity") == std::string::npos && s.name.find("infotainment_deck") == std::string::npos &&
          s.name.find("active_mode") == std::string::npos)
        out.push_back(s.name + "=" + s.value);
    return out;
  };
  HmiViewNavGuidanceShow(&g);
  const std::vector<std::string> first = own();
  // Plays out the delayed cluster layout of the first call before the page is shown again.
  run(500);
  HmiViewNavGuidanceShow(&g);
  const std::vector<std::string> again = own();
  EXPECT_EQ(again, first);
  EXPECT_FALSE(first.empty());
}

// ---- entertainment ---------------------------------------------------------------------

tGfxEntSourcePage SourcePage(uint32_t rightArrow, uint32_t mode) {
  tGfxEntSourcePage p{};
  p.head = {2, rightArrow, 0, 0, 0};
  p.mode = mode;
  p.icon = 1;
  std::wcscpy(p.headline, L"FM");
  std::wcscpy(p.bottom, L"Menu");
  std::wcscpy(p.sourcePart1, L"98.5");
  std::wcscpy(p.sourcePart2, L"MHz");
  for (int i = 0; i < 4; ++i) p.line[i][0] = static_cast<wchar_t>(L'A' + i);
  return p;
}

TEST_F(Infotainment, SourceLinesLeaveRoomForTheRightArrow) {
  // Arrow deck 1 is tried beside 2 to show that any non-zero value narrows the lines, not one
  // particular deck.
  for (const auto& [arrow, width] : {std::pair{2u, "230"}, std::pair{0u, "270"}, std::pair{1u, "230"}}) {
    const tGfxEntSourcePage p = SourcePage(arrow, 3);
    HmiViewEntSourceShow(&p);
    const std::vector<Send> s = run(8);
    for (int n = 1; n <= 4; ++n) {
      const std::string line = "entertainment_line_" + std::to_string(n);
      EXPECT_EQ(last(s, line + "_max_pixel_count"), width) << arrow << " line " << n;
      EXPECT_EQ(last(s, line + "_text"), std::string("\"") + static_cast<char>('A' + n - 1) + "\"");
    }
    EXPECT_EQ(last(s, "entertainment_mode"), "13") << "mode 3 plus the colour offset";
    EXPECT_EQ(last(s, "entertainment_icon_deck"), "1");
    EXPECT_EQ(last(s, "infotainment_tray_content_deck"), "2");
    EXPECT_EQ(last(s, "infotainment_headline_text"), "\"FM\"");
    // The record does carry the text "Menu"; bottom deck 0 alone keeps it off the display.
    EXPECT_EQ(last(s, "infotainment_bottom_text"), "\" \"") << "bottom deck 0";
  }
}

TEST_F(Infotainment, TheSourceLineIsSentClearedThenWithItsCursorAtTheEnd) {
  const tGfxEntSourcePage p = SourcePage(0, 0);
  HmiViewEntSourceShow(&p);
  std::vector<std::string> order;
  // Finding the prefix at position 0 keeps just the part 1 and part 2 objects, in the order they
  // were sent within the frame.
  for (const Send& s : run(8))
    if (s.name.rfind("entertainment_source_part", 0) == 0) order.push_back(s.name + "=" + s.value);
  EXPECT_EQ(order, (std::vector<std::string>{"entertainment_source_part1_clear=1",
                                             "entertainment_source_part1_text=\"98.5\"",
                                             "entertainment_source_part1_cursor_mode=6",
                                             "entertainment_source_part2_text=\"MHz\""}));
  EXPECT_EQ(hmi_standin::CallsStartingWith("HmiViewEntSourceShow({head={2 0 0 0 0} mode=0").size() > 0, true)
      << "the call log keeps the page record";
}

TEST_F(Infotainment, MessagePagesShowTheirHeadlineWithoutBottomText) {
  tGfxEntMessage m{};
  // The bottom deck is 1 on purpose: the strip is shown, yet its text must be blank because a
  // message page passes none.
  m.head = {2, 0, 0, 0, 1};
  std::wcscpy(m.headline, L"No disc");
  for (const auto& [show, content] : {std::pair{&HmiViewEntMessageShow, "6"}, std::pair{&HmiViewEntMessage2Show, "5"}}) {
    show(&m);
    const std::vector<Send> s = run(8);
    EXPECT_EQ(last(s, "infotainment_tray_content_deck"), content);
    EXPECT_EQ(last(s, "infotainment_headline_text"), "\"No disc\"");
    EXPECT_EQ(last(s, "infotainment_bottom_text"), "\" \"");
    EXPECT_EQ(last(s, "infotainment_headline_deck"), "1");
  }
}

// Row n gets the text n, and its bands a letter for the row and a digit for the band, so "b3" can
// only be the third band of row 2.
tGfxEntertainmentMenu Menu(uint32_t cursorRow, uint32_t bandMark, const uint32_t (&status)[4]) {
  tGfxEntertainmentMenu m{};
  m.head = {2, 0, 0, 0, 0};
  m.cursorRow = cursorRow;
  m.bandMark = bandMark;
  for (int n = 0; n < 4; ++n) {
    m.row[n].text[0] = static_cast<wchar_t>(L'1' + n);
    for (int k = 0; k < 3; ++k) {
      m.row[n].band[k][0] = static_cast<wchar_t>(L'a' + n);
      m.row[n].band[k][1] = static_cast<wchar_t>(L'1' + k);
    }
    m.row[n].status = status[n];
  }
  return m;
}

// Folds a row into one string, the source status followed by text/status for the three bands, so
// that one comparison covers seven sends.
std::string Row(const std::vector<Send>& s, int n) {
  const std::string p = "entertainment_source_" + std::to_string(n);
  std::string out = Infotainment::last(s, p + "_status");
  for (int k = 1; k <= 3; ++k) {
    const std::string b = p + "_bank_" + std::to_string(k);
    out += " " + Infotainment::last(s, b + "_text") + "/" + Infotainment::last(s, b + "_status");
  }
  return out;
}

TEST_F(Infotainment, OnlyTheCursorRowListsItsBandsWithTheMarkedOne) {
  // Cursor on row 2 with band 3 marked. With the colour offset of 10, plain reads 30, marked 31
  // and unavailable 32. Row 3 has status 1 but no cursor and so stays plain, while row 4 with
  // status 2 is unavailable regardless.
  const tGfxEntertainmentMenu m = Menu(2, 3, {0, 0, 1, 2});
  HmiViewEntMenuShow(&m);
  const std::vector<Send> s = run(8);
  EXPECT_EQ(Row(s, 1), "30 \" \"/30 \" \"/30 \" \"/30");
  EXPECT_EQ(Row(s, 2), "31 \"b1\"/30 \"b2\"/30 \"b3\"/31");
  EXPECT_EQ(Row(s, 3), "30 \" \"/30 \" \"/30 \" \"/30");
  EXPECT_EQ(Row(s, 4), "32 \" \"/32 \" \"/32 \" \"/32");
  EXPECT_EQ(last(s, "entertainment_source_2_text"), "\"2\"");
  EXPECT_EQ(last(s, "infotainment_tray_content_deck"), "8");

  // Status 3 keeps the row's colours and bands as the last page left them but
  // sends them again, with the new text.
  tGfxEntertainmentMenu keep = Menu(2, 1, {0, 3, 1, 2});
  keep.row[1].text[0] = L'X';
  HmiViewEntMenuShow(&keep);
  const std::vector<Send> kept = run(8);
  EXPECT_EQ(Row(kept, 2), "31 \"b1\"/30 \"b2\"/30 \"b3\"/31");
  EXPECT_EQ(last(kept, "entertainment_source_2_text"), "\"X\"");
  EXPECT_EQ(Row(kept, 1), "30 \" \"/30 \" \"/30 \" \"/30");

  // The cursor on a row that cannot be chosen.
  const tGfxEntertainmentMenu unavailable = Menu(3, 1, {0, 0, 1, 2});
  HmiViewEntMenuShow(&unavailable);
  EXPECT_EQ(Row(run(8), 3), "32 \" \"/32 \" \"/32 \" \"/32");
}

// ---- navigation ------------------------------------------------------------------------

tGfxNavGuidance Guidance(uint32_t barLevel) {
  tGfxNavGuidance g{};
  g.head = {2, 1, 0, 0, 1};
  std::wcscpy(g.street, L"Harbour Road");
  g.turnIcon = 5;
  g.barVisible = 1;
  g.barLevel = barLevel;
  std::wcscpy(g.distance, L"300");
  std::wcscpy(g.distanceUnit, L"m");
  std::wcscpy(g.bottom, L"Repeat");
  return g;
}

TEST_F(Infotainment, TheDistanceBarShrinksWithTheLowByteOfTheLevel) {
  // The height is (255 - low byte) / 3 rounded down: level 100 gives 155 / 3 = 51. 0x1FF has the
  // low byte 255 and gives 0, 0x100 has the low byte 0 and gives the full 85.
  for (const auto& [level, height] : {std::pair{255u, "0"}, std::pair{0u, "85"}, std::pair{100u, "51"},
                                      std::pair{0x1FFu, "0"}, std::pair{0x100u, "85"}}) {
    const tGfxNavGuidance g = Guidance(level);
    HmiViewNavGuidanceShow(&g);
    const std::vector<Send> s = run(8);
    EXPECT_EQ(last(s, "navigation_distance_bar_height"), height) << level;
    EXPECT_EQ(last(s, "navigation_distance_status"), "10");
    EXPECT_EQ(last(s, "infotainment_tray_content_deck"), "4");
    EXPECT_EQ(last(s, "infotainment_bottom_text"), "\"Repeat\"");
    EXPECT_EQ(last(s, "infotainment_headline_text"), "\" \"") << "the guidance has no headline";
  }
}

TEST_F(Infotainment, GuidanceTextsStayWithinTheirFields) {
  tGfxNavGuidance g = Guidance(0);
  // Fills the fields to their last element, leaving no terminator. The lengths 10 and 13 passed by
  // the unit must then cut the texts to 9 and 12 characters.
  for (wchar_t& c : g.distance) c = L'9';
  for (wchar_t& c : g.distanceUnit) c = L'k';
  HmiViewNavGuidanceShow(&g);
  const std::vector<Send> s = run(8);
  EXPECT_EQ(last(s, "navigation_distance_value_text"), "\"" + std::string(9, '9') + "\"");
  EXPECT_EQ(last(s, "navigation_distance_units_text"), "\"" + std::string(12, 'k') + "\"");
  EXPECT_EQ(last(s, "navigation_street_text"), "\"Harbour Road\"");
  EXPECT_EQ(last(s, "navigation_icons_deck"), "5");
}

class Compass : public Infotainment {
 protected:
  // The needle at the point from another page: it jumps there.
  void standAt(uint32_t direction) {
    // The guidance page sets the body to 4, so the compass page counts as newly shown and gets a
    // duration of 1 ms instead of a visible turn.
    const tGfxNavGuidance g = Guidance(0);
    HmiViewNavGuidanceShow(&g);
    show(direction);
    run(20);
  }
  void show(uint32_t direction) {
    const tGfxNavCompass c{{2, 0, 0, 0, 0}, 3, direction};
    HmiViewNavCompassShow(&c);
  }
  // The needle's values over ms.
  std::vector<Send> needle(uint64_t ms) { return to(run(ms), "compass"); }
};

TEST_F(Compass, TheNeedleTurnsTheShorterWayOneMillisecondPerTenthOfADegree) {
  // From 3150 to 0 the start is more than 1800 ahead, so it is moved back a full turn to -450 and
  // the needle runs up to 0 in 450 + 1 ms.
  standAt(8);  // 3150
  show(1);
  const std::vector<Send> turn = needle(600);
  ASSERT_GE(turn.size(), 3u);
  EXPECT_GE(std::stoi(turn.front().value), -450);
  EXPECT_LT(std::stoi(turn.front().value), -400) << "from -450, not from 3150";
  EXPECT_EQ(turn.back().value, "0");
  // The window of 449 to 459 leaves room for frames 8 ms apart around the 451 ms duration.
  EXPECT_GE(turn.back().t, 449u);
  EXPECT_LE(turn.back().t, 459u) << "451 ms";
  for (const Send& s : turn) {
    // Halfway through the time the damped turn should also be halfway along, near -225; the
    // tolerance covers the distance moved between frames.
    if (s.t >= 220 && s.t <= 232) {
      EXPECT_NEAR(std::stoi(s.value), -225, 25) << s.t;
    }
  }
}

TEST_F(Compass, ABackwardTurnEndsBelowZeroAndTheNextStartsFromTheSamePoint) {
  standAt(1);  // 0
  // 2250 lies more than 1800 ahead of 0, so the end becomes 2250 - 3600 = -1350 and the turn takes
  // 1350 + 1 ms.
  show(6);     // 2250: 135 degrees backwards
  const std::vector<Send> back = needle(1500);
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(back.back().value, "-1350");
  EXPECT_GE(back.back().t, 1300u) << "over about 1351 ms";
  // The needle rests at -1350, which is first brought back to 2250. Begin and end are then equal
  // and the duration is 1 ms, so no full turn is played.
  show(6);  // the same point again: begin 2250, end 2250, at once
  const std::vector<Send> again = needle(100);
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(again.front().value, "2250");
  EXPECT_EQ(again.back().value, "2250");
  EXPECT_LE(again.back().t, 9u);
}

TEST_F(Compass, HalfATurnGoesForwards) {
  standAt(1);
  // The target 1800 is exactly half a turn from 0. Both comparisons are strict, so neither end is
  // shifted and the needle goes up to 1800 in 1801 ms.
  show(5);
  const std::vector<Send> half = needle(2000);
  ASSERT_GE(half.size(), 2u);
  EXPECT_GE(std::stoi(half.front().value), 0);
  EXPECT_LT(std::stoi(half.front().value), 100);
  EXPECT_EQ(half.back().value, "1800");
  for (const Send& s : half) EXPECT_GE(std::stoi(s.value), 0) << s.t;
}

TEST_F(Compass, TheSamePointAgainKeepsTheNeedle) {
  standAt(3);  // 900
  show(3);
  const std::vector<Send> same = needle(100);
  // No send at all would pass as well; what must not appear is a value other than 900.
  for (const Send& s : same) EXPECT_EQ(s.value, "900") << s.t;
}

TEST_F(Compass, TheFirstCompassPageSetsTheNeedleAtOnce) {
  // Puts the needle at 0 first, so that 1350 has to be reached by a jump and cannot be left over.
  standAt(1);
  const tGfxNavGuidance g = Guidance(0);
  HmiViewNavGuidanceShow(&g);
  show(4);  // 1350, from another page
  const std::vector<Send> s = run(100);
  const std::vector<Send> jump = to(s, "compass");
  ASSERT_FALSE(jump.empty());
  EXPECT_EQ(jump.back().value, "1350");
  EXPECT_LE(jump.back().t, 9u);
  EXPECT_EQ(last(s, "compass_deck"), "3");
  EXPECT_EQ(last(s, "infotainment_tray_content_deck"), "7");
}

TEST_F(Compass, NoDirectionHidesTheLettersAndPutsTheNeedleAtZero) {
  // 9 and 15 lie beyond the eight points and must behave like 0 instead of giving an angle past a
  // full turn.
  for (const uint32_t none : {0u, 9u, 15u}) {
    // Starts from 1350, so that the 0 expected below is a real change of the needle.
    standAt(4);
    show(none);
    const std::vector<Send> s = run(100);
    EXPECT_EQ(last(s, "compass_deck"), "-1") << none;
    EXPECT_EQ(last(s, "compass"), "0") << none;
    // The needle must reach 0 within the first two frames although the compass page was already
    // up.
    EXPECT_LE(to(s, "compass").back().t, 9u) << none;
  }
}

// The units' list of bound names (infotainment.names, which the design
// inventory checks against the design) is exactly what the frame, the
// entertainment and the navigation units look up beyond what the cluster and
// the message-centre frame bind by themselves. Last in this file: the units
// bind once per process, and a whole-program run has bound them by now (CTest
// runs every case in a process of its own).
TEST(InfotainmentNames, TheUnitsBindExactlyTheirListedNames) {
  const std::set<std::string> listed = ListedNames("infotainment");
  ASSERT_FALSE(listed.empty());
  // This case needs a port that records the names looked up, so it sets up port and player itself
  // instead of using the fixture.
  NamePort port;
  // Numbered as the unit tests below number them: the units keep what they bind here.
  int32_t index = 1;
  for (const std::wstring& n : AllNames()) port.names[n] = index++;
  cHM_ViewPort::set(&port);
  cHM_ViewPlayer* player = cHM_ViewPlayer::getInstance();
  player->connect();
  // The cluster and the left-hand units bind first. The swap below moves their names into "before"
  // and empties the record, so that only later lookups count for the three units.
  HmiViewVariantSelect();
  HmiViewClusterInit();
  HmiViewLhsInit();
  std::set<std::string> before;
  before.swap(port.looked);
  HmiViewEntInit();
  HmiViewNavInit();
  const tGfxInfoFrame frame{1, 0, 0, 0, 0, 0, 1, 0, 1, L"", L""};
  // The frame unit binds on its first update, so a frame has to be applied to make it look up its
  // names.
  HmiViewInfoFrameUpdate(&frame);
  player->setRootView(nullptr);
  // The player is destroyed before the port is withdrawn, and the port is withdrawn before this
  // local object goes out of scope.
  cHM_ViewPlayer::destroyInstance();
  cHM_ViewPort::set(nullptr);
  // Nothing looked up means the units were already bound, so there is nothing to compare and the
  // case is skipped instead of failing.
  if (port.looked.empty()) GTEST_SKIP() << "bound by an earlier case in this process";
  ExpectBoundExactly(port.looked, listed, "infotainment", before);
}

}  // namespace
