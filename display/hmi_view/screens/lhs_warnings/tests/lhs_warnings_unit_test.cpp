// The message-centre warnings unit on the recording back end, with the cluster
// unit whose layout and fuel colour it drives: what it sends to which design
// name, and when.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hm_unit_kit.h"
#include "hmi_view_cluster.h"
#include "hmi_view_lhs_warnings.h"
#include "standin_record.h"
#include "bound_names.h"
#include "view_test_port.h"

namespace {

// A name's place in this table, counted from 1, is the number the port hands out for it:
// lhs_wrn_deck is 1, lhs_wrn_line_1_text is 12. The names test and the fixture both number from
// this one table. That matters because the unit binds once per process and keeps the numbers from
// its first binding, so two different numberings would file sends under wrong names.
const wchar_t* const kNames[] = {
    // warnings unit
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
    L"lhs_wrn_rbm_r3p_deck", L"rtt_1_deck", L"rtt_2_deck", L"rtt_3_deck", L"rtt_4_deck",
    // the cluster's that the warnings change
    L"tachometer_deck", L"fuel_color_characteristics", L"fuel_gauge_clip_width", L"fuel_gauge_full_scale"};

// One value or text sent to a design name, with the time after the call.
struct Send {
  // Offset in ms from the fixture's now as it stood when the frames call began, not an absolute
  // time.
  uint64_t at;
  std::string name;
  std::string value;
};

// Brings up the player with the recording port, then lets a case make unit calls, run frames at
// chosen times and read back what was sent. Sends are collected right after the frame that caused
// them, so each carries that frame's offset. The cluster unit is set up too, because the warnings
// change its tachometer and fuel gauge.
class LhsWarnings : public ::testing::Test, public PlayerFixtureBase {
 protected:
  LhsWarnings() {
    int32_t index = 1;
    for (const wchar_t* n : kNames) {
      // Both directions of the numbering are filled before connect and the init calls, so that
      // lookups made there find their names. The narrow copy converts character by character,
      // which is enough because the design names are plain ASCII.
      port.names[n] = index;
      byIndex[index++] = std::string(n, n + std::wcslen(n));
    }
    player->connect();
    HmiViewVariantSelect();
    HmiViewClusterInit();
    const tGfxClusterMode normal{2, 0};
    HmiViewClusterModeSet(&normal);
    HmiViewWrnMessageRelease();  // no fixed message and no frame from an earlier test
    // The choice case leaves this global at 10, so it is put back before every case.
    COLOR_OFFSET = 0;
    // Runs the start-up to its end and drops what it sent, so a case sees just the results of its
    // own calls. 300 rounds up to 304, which leaves now at 1304.
    frames(300);
  }
  ~LhsWarnings() override {
    // A message still held would ignore the hide calls of the next case.
    HmiViewWrnMessageRelease();
    cHM_ViewPlayer::getInstance()->setRootView(nullptr);
  }

  // One frame at each of the given offsets from now, the time of the last frame
  // (and of the calls made since); now moves to the last.
  std::vector<Send> framesAt(std::initializer_list<uint64_t> offsets) {
    // Offsets must be given in ascending order, because now moves on by the last one given and not
    // by the largest. With {0, 1} one frame falls on the time of the call itself and one 1 ms
    // later, which separates what is sent at once from what is delayed.
    std::vector<Send> out;
    uint64_t last = 0;
    for (uint64_t t : offsets) {
      frameAt(now + t);
      collect(t, out);
      last = t;
    }
    now += last;
    return out;
  }
  // Frames every 8 ms from 8 ms after now over ms; now moves to the last.
  std::vector<Send> frames(uint64_t ms) {
    // The span is rounded up to whole 8 ms steps: 10 gives frames at 8 and 16, 20 gives 8, 16 and
    // 24, and 0 gives none. After the loop t is one step too far, hence the t - 8 below.
    std::vector<Send> out;
    uint64_t t = 8;
    for (; t <= ms + 7; t += 8) {
      frameAt(now + t);
      collect(t, out);
    }
    now += t - 8;
    return out;
  }
  // Turns the port's recorded lines into sends and names them through byIndex. It runs after each
  // frame, since a line carries no time of its own.
  void collect(uint64_t t, std::vector<Send>& out) {
    for (const std::string& line : port.take()) {
      const std::size_t eq = line.find('=');
      // A send reads number=value. Lines without an equals sign, or with a space before it, are
      // other records and are skipped. A text such as 12="Washer fluid low" stays, because its
      // first space comes after the sign.
      if (eq == std::string::npos || line.find(' ') < eq) continue;
      // A number missing from byIndex would add an empty name there. The send is still kept, so
      // checks that nothing at all was sent also notice such a number.
      out.push_back({t, byIndex[std::stoi(line.substr(0, eq))], line.substr(eq + 1)});
    }
  }
  // The values sent to a name, in order; texts in quotes.
  static std::vector<std::string> of(const std::vector<Send>& sends, const std::string& name) {
    std::vector<std::string> out;
    for (const Send& s : sends)
      if (s.name == name) out.push_back(s.value);
    return out;
  }
  // What the frame at offset t sent, as name=value strings in sending order, for looking up a
  // whole pair with std::find.
  static std::vector<std::string> at(const std::vector<Send>& sends, uint64_t t) {
    std::vector<std::string> out;
    for (const Send& s : sends)
      if (s.at == t) out.push_back(s.name + "=" + s.value);
    return out;
  }
  // The final value wins, however often the name was sent. The word none stands for no send, so a
  // comparison fails with a readable text instead of reading the back of an empty vector.
  static std::string last(const std::vector<Send>& sends, const std::string& name) {
    const auto v = of(sends, name);
    return v.empty() ? "none" : v.back();
  }

  std::map<int32_t, std::string> byIndex;
  // Base time in ms for the next frames call; it moves forward as frames are run, so later calls
  // continue where earlier ones ended.
  uint64_t now = 1000;
};

// The unit's list of bound names (lhs_warnings.names, which the design
// inventory checks against the design) is exactly what the unit looks up. First
// in this file: the unit binds once per process.
TEST(LhsWarningsNames, TheUnitBindsExactlyItsListedNames) {
  // Guards against a list that could not be read, which would make the comparison at the end
  // meaningless.
  const std::set<std::string> listed = ListedNames("lhs_warnings");
  ASSERT_FALSE(listed.empty());
  NamePort port;
  // Numbered as the unit tests below number them: the unit keeps what it binds here.
  int32_t index = 1;
  for (const wchar_t* n : kNames) port.names[n] = index++;
  cHM_ViewPort::set(&port);
  cHM_ViewPlayer::getInstance()->connect();
  HmiViewWrnInit();
  // The port is a local object, so the player is destroyed and the port detached before it goes
  // out of scope. The record in port.looked remains readable until then.
  cHM_ViewPlayer::destroyInstance();
  cHM_ViewPort::set(nullptr);
  // Nothing is looked up when another case has already bound the unit, for instance after a change
  // of test order, so there is nothing to compare.
  if (port.looked.empty()) GTEST_SKIP() << "bound by an earlier case in this process";
  ExpectBoundExactly(port.looked, listed, "lhs_warnings");
}

// Builds a record with background deck 1 and zero in the fields not named here. The copies do not
// check lengths, so each text must fit its field with the terminator.
tWrnPopupIconText IconText(uint32_t icon, const wchar_t* l1, const wchar_t* l2, const wchar_t* l3,
                           const wchar_t* l4) {
  tWrnPopupIconText p{};
  p.icon = icon;
  std::wcscpy(p.line[0], l1);
  std::wcscpy(p.line[1], l2);
  std::wcscpy(p.line[2], l3);
  std::wcscpy(p.line[3], l4);
  p.backgroundDeck = 1;
  return p;
}

TEST_F(LhsWarnings, TwoLinesBesideAnIconMoveDownOneRow) {
  const struct {
    const char* name;
    uint32_t icon;
    const wchar_t* line3;
    std::string master;
    std::vector<std::string> lines;
  } cases[] = {
      {"icon, blank lines 3 and 4", 5, L" ", "2", {"\" \"", "\"Washer fluid low\"", "\"Refill soon\"", "\" \""}},
      {"an empty line 3 is not blank", 5, L"", "1", {"\"Washer fluid low\"", "\"Refill soon\"", "\"\"", "\" \""}},
      {"no icon", 0, L" ", "1", {"\"Washer fluid low\"", "\"Refill soon\"", "\" \"", "\" \""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has to open from the hidden state, because a pop-up that is already up is played
    // without the 1 ms split checked here. The frames after it drain what the hide sends.
    HmiViewWrnHide();
    frames(20);
    const tWrnPopupIconText p = IconText(c.icon, L"Washer fluid low", L"Refill soon", c.line3, L" ");
    HmiViewWrnIconLinesShow(&p);
    const auto sends = framesAt({0, 1});
    // The frame comes at once, its content 1 ms later.
    for (const char* name : {"lhs_wrn_master_icons_deck", "lhs_wrn_icons_deck", "lhs_wrn_line_1_text",
                             "lhs_wrn_icons_opacity"}) {
      for (const Send& s : sends) {
        if (s.name == name) EXPECT_EQ(s.at, 1u) << name;
      }
    }
    const auto first = at(sends, 0);
    for (const char* want : {"lhs_wrn_deck=1", "lhs_wrn_bottom_deck=2", "lhs_wrn_bkgnd_deck=1"})
      EXPECT_NE(std::find(first.begin(), first.end(), want), first.end()) << want;
    // Comparing the whole list also proves that the deck was sent exactly once, which last() would
    // not show.
    EXPECT_EQ(of(sends, "lhs_wrn_master_icons_deck"), std::vector<std::string>{c.master});
    EXPECT_EQ(last(sends, "lhs_wrn_icons_deck"), std::to_string(c.icon));
    EXPECT_EQ(last(sends, "lhs_wrn_4_lines_active"), "0");
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(of(sends, "lhs_wrn_line_" + std::to_string(i + 1) + "_text"), std::vector<std::string>{c.lines[i]})
          << i + 1;
  }
}

// Showing a record that is already up must not flicker: decks and full opacities go out in the
// frame at offset 0, and the background gets no new fade. The line texts still follow 1 ms later.
TEST_F(LhsWarnings, TheSameRecordAgainPlaysTheDecksAtOnceWithoutAFade) {
  const tWrnPopupIconText p = IconText(5, L"Washer fluid low", L"Refill soon", L" ", L" ");
  HmiViewWrnIconLinesShow(&p);
  frames(20);
  HmiViewWrnIconLinesShow(&p);
  const auto sends = framesAt({0, 1});
  const auto first = at(sends, 0);
  for (const char* want : {"lhs_wrn_master_icons_deck=2", "lhs_wrn_icons_deck=5", "lhs_wrn_content_deck=1",
                           "lhs_wrn_bkgnd_deck=1", "lhs_wrn_icons_opacity=100", "lhs_wrn_content_opacity=100",
                           "lhs_wrn_bottom_opacity=100"})
    EXPECT_NE(std::find(first.begin(), first.end(), want), first.end()) << want;
  EXPECT_EQ(of(sends, "lhs_wrn_bkgnd_opacity"), std::vector<std::string>{}) << "no fade of the background";
  EXPECT_EQ(of(sends, "lhs_wrn_deck"), std::vector<std::string>{}) << "already shown";
  const auto second = at(sends, 1);
  EXPECT_NE(std::find(second.begin(), second.end(), "lhs_wrn_line_2_text=\"Washer fluid low\""), second.end());
}

// The tachometer deck is expected at 2 while a warning is up and back at 1 once it is hidden.
TEST_F(LhsWarnings, AWarningReducesTheTachometerUntilItIsHidden) {
  EXPECT_EQ(HmiViewWrnIsShown(), 0);
  tWrnPopupText p{};
  p.icon = 13;
  std::wcscpy(p.line[0], L"Liftgate glass open");
  std::wcscpy(p.line[1], L"Close the glass");
  std::wcscpy(p.line[2], L" ");
  p.bottomState = 1;
  p.backgroundDeck = 2;
  HmiViewWrnPopupShow(&p);
  // Asked before any frame has run: the shown state changes with the call itself, not when the
  // decks are sent.
  EXPECT_EQ(HmiViewWrnIsShown(), 1);
  auto sends = frames(20);
  EXPECT_EQ(last(sends, "tachometer_deck"), "2");
  EXPECT_EQ(last(sends, "lhs_wrn_bottom_deck"), "1");
  EXPECT_EQ(last(sends, "lhs_wrn_bkgnd_deck"), "2");
  HmiViewWrnHide();
  EXPECT_EQ(HmiViewWrnIsShown(), 0);
  sends = frames(20);
  EXPECT_EQ(last(sends, "tachometer_deck"), "1");
  for (const char* name : {"lhs_wrn_deck", "lhs_wrn_content_deck", "lhs_wrn_icons_opacity", "lhs_wrn_bottom_deck"})
    EXPECT_EQ(last(sends, name), "0") << name;
  EXPECT_EQ(of(sends, "lhs_wrn_line_1_text"), std::vector<std::string>{}) << "the lines keep their texts";
}

// Levels up to 12 are night steps, sent unchanged with mode 1. From 13 on the mode is 0 and 12 is
// taken off, so 13 gives 1 and 255 gives 243.
TEST_F(LhsWarnings, DimmingLevelsSplitIntoNightAndDaySteps) {
  const struct {
    uint32_t level;
    const char* mode;
    const char* value;
  } cases[] = {{13, "0", "1"}, {12, "1", "12"}, {0, "1", "0"}, {255, "0", "243"}};
  for (const auto& c : cases) {
    tWrnDimming d{};
    std::wcscpy(d.text, L"Brightness");
    d.level = c.level;
    HmiViewWrnDimmingShow(&d);
    const auto sends = frames(10);
    EXPECT_EQ(last(sends, "lhs_dimming_mode"), c.mode) << c.level;
    EXPECT_EQ(last(sends, "lhs_dimming_value"), c.value) << c.level;
    EXPECT_EQ(last(sends, "lhs_wrn_icons_deck"), "60");
    EXPECT_EQ(last(sends, "lhs_wrn_content_deck"), "2");
  }
}

TEST_F(LhsWarnings, ChoiceLinesTakeTheirColourFromStatusCursorAndPrefix) {
  const struct {
    uint32_t status;
    uint32_t cursor;  // of the record; the case looks at line 1
    uint32_t prefix;
    int32_t colour;
    const char* mark;
  } cases[] = {
      {0, 2, 2, 0, "0"}, {0, 1, 7, 1, "1"}, {1, 1, 1, 1, "1"}, {1, 1, 2, 1, "1"},
      {1, 1, 0, 2, "2"}, {1, 1, 3, 2, "2"}, {1, 2, 1, 2, "2"}, {1, 0, 2, 2, "2"},
  };
  // The offset is added to the line status and the cursor but not to the prefix status or the
  // prefix deck. With offset 10, status 1, cursor 1 and prefix 0, the line status is 12, the
  // cursor 11 and the prefix status 2.
  for (uint8_t offset : {0, 10}) {
    COLOR_OFFSET = offset;
    for (const auto& c : cases) {
      SCOPED_TRACE("offset " + std::to_string(offset) + " status " + std::to_string(c.status) + " cursor " +
                   std::to_string(c.cursor) + " prefix " + std::to_string(c.prefix));
      tWrnPopupChoice p{};
      std::wcscpy(p.headline, L"Rear park aid");
      std::wcscpy(p.line1, L"On");
      std::wcscpy(p.line2, L"Off");
      p.line1Status = c.status;
      p.line1Prefix = c.prefix;
      p.cursor = c.cursor;
      p.icon = 25;
      p.backgroundDeck = 3;
      HmiViewWrnChoiceShow(&p);
      const auto sends = frames(10);
      EXPECT_EQ(last(sends, "lhs_wrn_select_line_1_status"), std::to_string(offset + c.colour));
      EXPECT_EQ(last(sends, "lhs_wrn_select_line_1_status_prefix"), c.mark);
      EXPECT_EQ(last(sends, "lhs_wrn_select_line_1_prefix_deck"), std::to_string(c.prefix));
      EXPECT_EQ(last(sends, "lhs_wrn_select_cursor"), std::to_string(offset + c.cursor));
      EXPECT_EQ(last(sends, "lhs_wrn_bottom_deck"), "3");
      EXPECT_EQ(last(sends, "lhs_wrn_content_deck"), "3");
    }
  }
}

// The setter takes 0 or 1 and ignores 2, which must cause no send whatever. Step 2 is still
// reached through the icon record, which sets it itself.
TEST_F(LhsWarnings, TheBottomStepTakesOnlyZeroOrOne) {
  HmiViewWrnBottomDeckSet(1);
  EXPECT_EQ(of(frames(10), "lhs_wrn_bottom_deck"), std::vector<std::string>{"1"});
  HmiViewWrnBottomDeckSet(2);
  EXPECT_EQ(frames(10).size(), 0u);
  const tWrnPopupIconText p = IconText(4, L"Auto start-stop", L"Engine stopped", L" ", L" ");
  HmiViewWrnIconLinesShow(&p);
  EXPECT_EQ(last(frames(10), "lhs_wrn_bottom_deck"), "2");
}

// Word 36 in the fourth place means leave that slot alone, so 23 stays there and nothing is sent
// for it, while the first three slots take their new words.
TEST_F(LhsWarnings, TelltaleSlotsKeepTheFourthForWordThirtySix) {
  const tGfxRttIcons first{{1, 2, 3, 23}};
  HmiViewWrnRttSet(&first);
  auto sends = frames(10);
  EXPECT_EQ(last(sends, "rtt_4_deck"), "23");
  const tGfxRttIcons keep{{14, 0, 27, 36}};
  HmiViewWrnRttSet(&keep);
  sends = frames(10);
  EXPECT_EQ(of(sends, "rtt_4_deck"), std::vector<std::string>{});
  EXPECT_EQ(last(sends, "rtt_1_deck"), "14");
  EXPECT_EQ(last(sends, "rtt_2_deck"), "0");
  EXPECT_EQ(last(sends, "rtt_3_deck"), "27");
}

TEST_F(LhsWarnings, TheLowFuelStateColoursTheFuelGauge) {
  const struct {
    uint32_t level;
    const char* colour;
  } cases[] = {{40, "2"}, {41, "1"}};
  for (const auto& c : cases) {
    // The gauge level goes in first because the colour for low fuel depends on it: 40 gives 2 and
    // 41 gives 1. The frames that follow drain the gauge's own sends, so the next ones belong to
    // the state change.
    const tGfxGauge g{c.level, 0, 1};
    HmiViewFuelGaugeUpdate(&g);
    frames(10);
    const tGfxWrnFuelState low{0, 1, 0};
    HmiViewWrnFuelStateSet(&low);
    // The getter follows the call at once, before a frame is run.
    EXPECT_EQ(HmiViewWrnLowFuelStateGet(), 1u);
    auto sends = frames(10);
    EXPECT_EQ(last(sends, "fuel_color_characteristics"), c.colour) << c.level;
    EXPECT_EQ(last(sends, "fuel_gauge_clip_width"), "192") << c.level;
    EXPECT_EQ(of(sends, "rtt_4_deck"), std::vector<std::string>{}) << "mode 0 leaves the fourth slot";
    // The same state again: no colour update; the fourth slot follows the mode.
    const tGfxWrnFuelState same{1, 1, 2};
    HmiViewWrnFuelStateSet(&same);
    sends = frames(10);
    EXPECT_EQ(of(sends, "fuel_color_characteristics"), std::vector<std::string>{}) << c.level;
    EXPECT_EQ(last(sends, "rtt_4_deck"), "23");
    // Besides checking the way back to colour 0, this lets the next case start from the off state.
    // Without it, setting low fuel again would be no change and no colour would be sent.
    const tGfxWrnFuelState off{0, 0, 1};
    HmiViewWrnFuelStateSet(&off);
    sends = frames(10);
    EXPECT_EQ(last(sends, "fuel_color_characteristics"), "0");
    EXPECT_EQ(last(sends, "rtt_4_deck"), "0");
  }
}

// While the message is held, a hide sends nothing and the unit still counts as shown. A pop-up may
// take its place, and the release then clears the screen even though that pop-up is the page on
// show.
TEST_F(LhsWarnings, AHeldMessageStaysUntilItIsReleased) {
  const wchar_t lines[3][30] = {L"Neutral tow on", L"Vehicle can roll", L"Apply parking brake"};
  HmiViewWrnMessageHold(lines);
  auto sends = frames(10);
  EXPECT_EQ(last(sends, "lhs_wrn_bkgnd_deck"), "3");
  EXPECT_EQ(last(sends, "lhs_wrn_line_1_text"), "\"Neutral tow on\"");
  EXPECT_EQ(last(sends, "lhs_wrn_line_4_text"), "\" \"");
  HmiViewWrnHide();
  EXPECT_EQ(frames(10).size(), 0u);
  EXPECT_EQ(HmiViewWrnIsShown(), 1);
  // A pop-up still replaces the held page.
  tWrnPopupText p{};
  std::wcscpy(p.line[0], L"Low fuel level");
  std::wcscpy(p.line[1], L"Refuel soon");
  std::wcscpy(p.line[2], L" ");
  p.icon = 10;
  p.bottomState = 0;
  p.backgroundDeck = 1;
  HmiViewWrnPopupShow(&p);
  // The pop-up has an icon and a blank third line, so its first text lands in row 2.
  EXPECT_EQ(last(frames(10), "lhs_wrn_line_2_text"), "\"Low fuel level\"");
  // Emptied here so that the log holds just what the release writes. Its own work on the page must
  // not add a second entry, such as one for a hide.
  hmi_standin::Clear();
  HmiViewWrnMessageRelease();
  EXPECT_EQ(hmi_standin::CallsStartingWith("HmiViewWrn"), std::vector<std::string>{"HmiViewWrnMessageRelease()"})
      << "the call log holds the logic task's calls only";
  sends = frames(10);
  EXPECT_EQ(last(sends, "lhs_wrn_deck"), "0");
  EXPECT_EQ(HmiViewWrnIsShown(), 0);
}

// The width runs linearly from 0 to 200 over the given time. Each start goes back to 0, whatever
// the width was before.
TEST_F(LhsWarnings, TheDisplayTimeBarRunsFromZeroEachTime) {
  const tWrnPopupIconText p = IconText(0, L"Oil change due", L"Service soon", L" ", L" ");
  HmiViewWrnIconLinesShow(&p);
  frames(10);
  // A time of 0 is taken as 1 ms, so the bar is full in the frame at offset 1.
  HmiViewWrnProgressStart(0);
  auto sends = framesAt({0, 1});
  EXPECT_EQ(last(sends, "lhs_wrn_progress_width"), "200") << "over 1 ms";
  HmiViewWrnProgressStart(1000);
  sends = frames(500);
  const auto widths = of(sends, "lhs_wrn_progress_width");
  // Stops the case here when nothing was sent, since front() and back() need an element.
  ASSERT_FALSE(widths.empty());
  EXPECT_LE(std::stoi(widths.front()), 2) << "from 0, 8 ms in";
  // The last frame falls at 504 ms, where the width is about 504 / 1000 * 200 = 101, well within
  // the margin of 3.
  EXPECT_NEAR(std::stoi(widths.back()), 100, 3);
  HmiViewWrnProgressStart(1000);
  sends = framesAt({0});
  EXPECT_EQ(of(sends, "lhs_wrn_progress_width"), std::vector<std::string>{"0"}) << "restarted from 0";
  // Hiding the pop-up leaves the bar running.
  HmiViewWrnHide();
  // The frames reach 1104 ms, past the bar's 1000 ms, so its final value is among the sends.
  EXPECT_EQ(last(frames(1100), "lhs_wrn_progress_width"), "200");
}

TEST_F(LhsWarnings, ARecordTextFillingItsFieldIsCutToTwentyNineCharacters) {
  tWrnPopupText p{};
  // The next line's field follows directly in memory. A copy that looked for a terminator would
  // run on into its text, so the expected 29 characters show that the cut comes from the length.
  for (wchar_t& ch : p.line[0]) ch = L'W';  // no terminator in the field
  std::wcscpy(p.line[1], L"Next line");
  std::wcscpy(p.line[2], L" ");
  p.backgroundDeck = 1;
  HmiViewWrnPopupShow(&p);
  EXPECT_EQ(last(frames(10), "lhs_wrn_line_1_text"), "\"" + std::string(29, 'W') + "\"");
}

}  // namespace
