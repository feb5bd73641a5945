// The settings, information and test-mode pages on the recording back end,
// drawn in the cluster unit's message-centre frame: row states and marks,
// timings by transition, the heater and speed offset pages, driver monitoring,
// the belt minder, the wheel torque and the test-mode card.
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
#include "hmi_view_lhs_pages.h"
#include "hm_unit_kit.h"
#include "bound_names.h"
#include "view_test_port.h"

namespace {

// Checks the settings pages by the values they send, without drawing a picture. Names() lists the
// scene names the fixture knows; the SettingsPages constructor gives each an index, and run()
// steps the clock, takes the recorded sends and turns their indices back into names. A test calls
// a page entry, runs some milliseconds and asks last() or first() for the value or time of a name.
// The page objects are static and keep their values from one call to the next, so the order of
// calls within a test matters. One separate test compares the names the pages look up with their
// stored list.
std::vector<std::wstring> Names() {
  std::vector<std::wstring> n = {
      L"tachometer_deck", L"speedometer_deck", L"lhs_menus_deck", L"lhs_content_deck", L"lhs_cursor",
      L"lhs_hdl_text", L"lhs_bottom_deck", L"lhs_progress_width", L"lhs_up_arrow_deck", L"lhs_down_arrow_deck",
      L"message_ln1_text", L"message_ln2_text", L"message_ln3_text", L"message_ln4_text", L"ffph_hr_text",
      L"ffph_min_text", L"ffph_clock_mode_text", L"ffph_left_arrow_opacity", L"ffph_right_arrow_opacity",
      L"ffph_hr_card", L"ffph_min_card", L"speed_offset_status", L"speed_offset_value_text",
      L"speed_offset_unit_text", L"speed_offset_sign_deck", L"driver_monitoring_cursor", L"driver_monitoring_text",
      L"rbm_config", L"rbm_belt_count_deck", L"ostrel_awd_fl_value", L"ostrel_awd_fr_value",
      L"ostrel_awd_rl_value", L"ostrel_awd_rr_value", L"etm_lhs_menus_deck", L"etm_lhs_lne_1_text",
      L"etm_lhs_lne_2_text", L"etm_lhs_lne_3_text", L"lhs_shared_deck", L"lhs_shared_lne1_text",
      L"lhs_shared_lne2_text", L"lhs_shared_lne3_text"};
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

struct Send {
  uint64_t t;  // ms after the run began
  std::string name;
  std::string value;  // a number, or a text in quotes
};

class SettingsPages : public ::testing::Test, public PlayerFixtureBase {
 protected:
  SettingsPages() {
    // The same index goes into both maps, so byIndex can undo what the port's lookup gave out. The
    // narrowing copy of each name works because the names are plain ASCII.
    int32_t index = 1;
    for (const std::wstring& n : Names()) {
      port.names[n] = index;
      byIndex[index++] = std::string(n.begin(), n.end());
    }
    player->connect();
    HmiViewVariantSelect();
    HmiViewClusterInit();
    const tGfxClusterMode normal{2, 0};
    HmiViewClusterModeSet(&normal);
    // Uses up the sends of the cluster's start, so that the first run of a test reports only what
    // the test caused.
    run(100);
  }
  ~SettingsPages() override { cHM_ViewPlayer::getInstance()->setRootView(nullptr); }

  // Frames every 8 ms over ms; every send to a name of the pages.
  std::vector<Send> run(uint64_t ms) {
    std::vector<Send> out;
    const uint64_t start = now;
    // Frames fall at 1, 9, 17 ms and so on after the start. With start at 1000, run(50) draws
    // seven frames, from 1001 to 1049.
    for (now = start + 1; now <= start + ms; now += 8) {
      frameAt(now);
      for (const std::string& line : port.take()) {
        const std::size_t eq = line.find('=');
        // Keeps only lines whose part before the equals sign is all digits; any other line is not
        // a send to an indexed name.
        if (eq == std::string::npos || line.find_first_not_of("0123456789") != eq) continue;
        const auto it = byIndex.find(std::stoi(line.substr(0, eq)));
        if (it != byIndex.end()) out.push_back({now - start, it->second, line.substr(eq + 1)});
      }
    }
    // The loop leaves now one step past the last frame. Taking 8 off puts it back on that frame,
    // 1049 after run(50) from 1000, so the next run goes on from there.
    now -= 8;
    return out;
  }
  // The value of the latest send wins. The text none means that the name was not sent in this run,
  // which is different from being sent with 0.
  static std::string last(const std::vector<Send>& sends, const std::string& name) {
    std::string v = "none";
    for (const Send& s : sends)
      if (s.name == name) v = s.value;
    return v;
  }
  // A name that was not sent gives 9999, later than the end of any run here, so a check for an
  // early send fails.
  static uint64_t first(const std::vector<Send>& sends, const std::string& name) {
    for (const Send& s : sends)
      if (s.name == name) return s.t;
    return 9999;
  }
  static std::string row(int k, const char* what) { return "settings_lhs_ln" + std::to_string(k) + what; }

  std::map<int32_t, std::string> byIndex;
  uint64_t now = 1000;
};

// Finds every name, each at an index of its own, and keeps what was looked up.
class IndexingNamePort : public NamePort {
 public:
  int32_t lookupIndex(int32_t connection, const wchar_t* name) override {
    // The size is read before the insertion, so the first name gets 1. A name looked up again
    // keeps its index, because emplace leaves an existing entry alone.
    names.emplace(name, static_cast<int32_t>(names.size()) + 1);
    return NamePort::lookupIndex(connection, name);
  }
};

// The pages' list of bound names (settings.names, which the design inventory
// checks against the design) is exactly what their entries look up beyond the
// frame and the shared three-line page.
TEST(SettingsNames, ThePagesBindExactlyTheirListedNames) {
  const std::set<std::string> listed = ListedNames("settings");
  ASSERT_FALSE(listed.empty());
  IndexingNamePort port;
  cHM_ViewPort::set(&port);
  cHM_ViewPlayer* player = cHM_ViewPlayer::getInstance();
  player->connect();
  HmiViewVariantSelect();
  HmiViewClusterInit();
  HmiViewLhsInit();
  const tGfxLhsSharedLines shared{L"", 0, 0, 1, nullptr, nullptr, nullptr};
  // The frame and the shared three-line page are bound here, ahead of the swap, so their names do
  // not count as names of the settings pages.
  HmiViewLhsSharedLinesShow(&shared);
  // The cluster's layout asks the test-mode page at its start: the page's
  // names are bound by then.
  std::set<std::string> before;
  // The swap leaves port.looked empty; from here on it collects only what the page entries look
  // up.
  before.swap(port.looked);
  // Zeroed records are enough, since each entry binds its objects whatever the page holds. The
  // list entry also binds the four message lines, so the message form needs no call of its own.
  const tGfxSettingsMenu menu{};
  HmiViewSettingsListShow(&menu, 0);
  const tGfxHeaterTimePage heater{};
  HmiViewHeaterTimerShow(&heater, 0);
  const tGfxSpeedOffsetPage offset{};
  HmiViewSpeedOffsetShow(&offset, 0);
  const tGfxDriverMonitoring monitoring{};
  HmiViewDriverMonitoringShow(&monitoring, 0);
  const tGfxRbmPage belts{};
  HmiViewRbmShow(&belts, 0);
  const tGfxAwdTorque torque{};
  HmiViewAwdShow(&torque, 0);
  // The test-mode page looks its names up once per process. If the cluster did that at its start,
  // this call adds nothing, which is why the etm_ names found earlier are collected below and
  // handed over separately.
  HmiViewEtmIsShown();
  player->setRootView(nullptr);
  cHM_ViewPlayer::destroyInstance();
  // The port is a local object, so the player is destroyed and the global pointer cleared before
  // it goes out of scope.
  cHM_ViewPort::set(nullptr);
  std::set<std::string> testModeBefore;
  for (const std::string& n : before)
    if (n.rfind("etm_", 0) == 0) testModeBefore.insert(n);
  ExpectBoundExactly(port.looked, listed, "settings", testModeBefore);
}

// Builds a list whose rows can be told apart: texts Row 1 to Row 4, prefix decks 1 to 4 and a
// suffix deck on the last row only. The cursor counts from 1 and 0 means none, while bit k of the
// mask greys row k + 1, so 1u << 2 greys row 3.
tGfxSettingsMenu List(std::uint32_t cursor, std::uint32_t greyedMask) {
  tGfxSettingsMenu m{};
  std::wcscpy(m.title, L"Settings");
  for (int k = 0; k < 4; ++k) {
    std::swprintf(m.row[k].text, 30, L"Row %d", k + 1);
    m.row[k].greyed = (greyedMask >> k) & 1u;
    m.row[k].prefixDeck = static_cast<std::uint32_t>(k + 1);
    m.row[k].suffixDeck = k == 3 ? 1 : 0;
  }
  m.cursorRow = cursor;
  m.downArrow = 1;
  return m;
}

TEST_F(SettingsPages, RowTextsWaitForTheSlideWithTransitionOneAndComeAtOnceWithSeven) {
  const tGfxSettingsMenu m = List(1, 0);
  HmiViewSettingsListShow(&m, 7);
  auto sends = run(300);
  EXPECT_LE(first(sends, row(1, "_text")), 8u);
  EXPECT_EQ(last(sends, row(1, "_text")), "\"Row 1\"");
  EXPECT_EQ(last(sends, "lhs_content_deck"), "2");
  HmiViewSettingsListShow(&m, 1);
  sends = run(300);
  // With frames at 1, 9, 17 ms and so on, the only one between 200 and 208 is at 201, so the text
  // must come on the first frame after a delay of 200 ms.
  EXPECT_GE(first(sends, row(2, "_text")), 200u);
  EXPECT_LE(first(sends, row(2, "_text")), 208u);
  EXPECT_GE(first(sends, row(2, "_prefix_deck")), 200u);
  EXPECT_EQ(last(sends, row(4, "_suffix_deck")), "1");
  EXPECT_EQ(last(sends, row(3, "_prefix_deck")), "3");
}

TEST_F(SettingsPages, RowStatesFollowGreyedCursorAndTheColourOffset) {
  const struct {
    std::uint32_t cursor;
    std::uint32_t greyedMask;
    int row;
    int state;
  } cases[] = {
      {2, 0, 2, 1},       // the cursor row
      {2, 0, 1, 0},       // another row
      {2, 1u << 2, 3, 2}, // a greyed row
      {3, 1u << 2, 3, 2}, // a greyed cursor row stays greyed
      {0, 0, 1, 0},       // no cursor
  };
  for (const std::uint8_t offset : {std::uint8_t{0}, std::uint8_t{10}}) {
    // The offset is global and outlives the loop, so the tests that check a row's colour set it
    // themselves.
    COLOR_OFFSET = offset;
    for (const auto& c : cases) {
      const tGfxSettingsMenu m = List(c.cursor, c.greyedMask);
      HmiViewSettingsListShow(&m, 0);
      const auto sends = run(50);
      // The offset is added to the colour but not to the prefix state: a greyed row under offset
      // 10 sends 12 as its status and 2 as its prefix.
      EXPECT_EQ(last(sends, row(c.row, "_status")), std::to_string(c.state + offset))
          << "offset " << int(offset) << " cursor " << c.cursor << " row " << c.row;
      EXPECT_EQ(last(sends, row(c.row, "_status_prefix")), std::to_string(c.state));
      // The frame's cursor is compared only when the list has one.
      if (c.cursor != 0) {
        EXPECT_EQ(last(sends, "lhs_cursor"), std::to_string(c.cursor + offset));
      }
    }
  }
}

TEST_F(SettingsPages, TheRowStatesOfANewListAreItsOwnEvenWhenAFrameFallsBetween) {
  COLOR_OFFSET = 0;
  const tGfxSettingsMenu plain = List(1, 0);
  HmiViewSettingsListShow(&plain, 0);
  run(50);
  // The next list greys row 2: its very first frame already shows it greyed.
  const tGfxSettingsMenu greyed = List(1, 1u << 1);
  HmiViewSettingsListShow(&greyed, 0);
  // A run of 8 ms holds exactly one frame, at 1 ms. If the list stored its greyed flags after
  // recolouring the rows, this frame would still send 0 for row 2.
  const auto sends = run(8);
  EXPECT_EQ(last(sends, row(2, "_status")), "2");
  EXPECT_EQ(last(sends, row(2, "_status_prefix")), "2");
}

TEST_F(SettingsPages, AGreyedRowStaysGreyedWhenTheCursorMovesOntoItUntilTheListIsRedrawn) {
  COLOR_OFFSET = 10;
  const tGfxSettingsMenu m = List(1, 1u << 2);
  HmiViewSettingsListShow(&m, 0);
  run(50);
  // Moving the cursor brings no new flags, so the row states come from those the last list stored.
  // Row 3 sends 12, greyed 2 plus the offset 10, although the cursor is on it, and row 1 falls
  // back to 10.
  HmiViewSettingsCursorSet(3, 0);
  auto sends = run(50);
  EXPECT_EQ(last(sends, "lhs_cursor"), "13");
  EXPECT_EQ(last(sends, row(3, "_status")), "12");
  EXPECT_EQ(last(sends, row(1, "_status")), "10");
  // The new list clears the flag with its cursor on the same row, which now sends 11: state 1 plus
  // the offset.
  const tGfxSettingsMenu clear = List(3, 0);
  HmiViewSettingsListShow(&clear, 0);
  sends = run(50);
  EXPECT_EQ(last(sends, row(3, "_status")), "11");
}

TEST_F(SettingsPages, TheCursorChangesNothingWhileTheMessageFormIsShown) {
  const tGfxSettingsMenu m = List(1, 0);
  HmiViewSettingsListShow(&m, 0);
  run(50);
  tGfxSettingsMessage msg{};
  std::wcscpy(msg.header, L"Oil life");
  std::wcscpy(msg.line[0], L"Hold OK to reset");
  HmiViewSettingsMessageShow(&msg, 0);
  auto sends = run(50);
  EXPECT_EQ(last(sends, "lhs_content_deck"), "10");
  EXPECT_EQ(last(sends, "message_ln1_text"), "\"Hold OK to reset\"");
  EXPECT_EQ(last(sends, "lhs_up_arrow_deck"), "none") << "already 0";
  EXPECT_EQ(last(sends, "lhs_down_arrow_deck"), "0");
  // The content deck is now 10 and the cursor is applied only while it is 2, so the call must not
  // cause a single send, neither for the cursor nor for the row colours.
  HmiViewSettingsCursorSet(2, 0);
  sends = run(50);
  // The streamed name is evaluated only when the check fails, and then the list has a first
  // element.
  EXPECT_TRUE(sends.empty()) << sends.front().name;
}

TEST_F(SettingsPages, SharedLineFormsShowTheirDeckAndLines) {
  tGfxSettingsInfoLines info{};
  std::wcscpy(info.header, L"Auto start-stop");
  std::wcscpy(info.line1, L"Engine stops");
  std::wcscpy(info.line2, L"at standstill");
  HmiViewSettingsSharedLinesShow(&info, 0);
  auto sends = run(50);
  // The information entry fixes the deck at 3 and passes no third line, while the confirm form
  // below takes its deck and all three lines from the page.
  EXPECT_EQ(last(sends, "lhs_shared_deck"), "3");
  EXPECT_EQ(last(sends, "lhs_shared_lne2_text"), "\"at standstill\"");
  EXPECT_EQ(last(sends, "lhs_shared_lne3_text"), "\" \"") << "no third line";
  EXPECT_EQ(last(sends, "lhs_hdl_text"), "\"Auto start-stop\"");

  tGfxAwdConfirm confirm{};
  std::wcscpy(confirm.header, L"Tyre pressure");
  confirm.deck = 4;
  std::wcscpy(confirm.line1, L"Hold OK");
  std::wcscpy(confirm.line2, L"to store");
  std::wcscpy(confirm.line3, L"the pressures");
  HmiViewAwdSharedLinesShow(&confirm, 0);
  sends = run(50);
  EXPECT_EQ(last(sends, "lhs_shared_deck"), "4");
  EXPECT_EQ(last(sends, "lhs_shared_lne3_text"), "\"the pressures\"");

  // The torque page after a confirm form still binds and moves its wheels.
  tGfxAwdTorque torque{};
  torque.frontLeft = 40;
  HmiViewAwdShow(&torque, 0);
  // The wheel ends at half the torque: 40 gives 20.
  EXPECT_EQ(last(run(200), "ostrel_awd_fl_value"), "20");
}

TEST_F(SettingsPages, AThirtyCharacterTextWithoutTerminatorIsCutToTwentyNine) {
  tGfxSettingsMenu m = List(1, 0);
  // The loops fill the whole arrays, including the place of the terminator. The pages pass a
  // length of 30 to setText, which leaves 29 characters and the terminator.
  for (wchar_t& c : m.row[0].text) c = L'W';
  for (wchar_t& c : m.title) c = L'T';
  HmiViewSettingsListShow(&m, 0);
  const auto sends = run(50);
  EXPECT_EQ(last(sends, row(1, "_text")), "\"" + std::string(29, 'W') + "\"");
  EXPECT_EQ(last(sends, "lhs_hdl_text"), "\"" + std::string(29, 'T') + "\"");
}

TEST_F(SettingsPages, ProgressBarRunsHaltsAndHides) {
  HmiViewSettingsProgressStart(400);
  // Half of the 400 ms have passed, so the bar is still moving when it is halted.
  auto sends = run(200);
  EXPECT_EQ(last(sends, "lhs_bottom_deck"), "2");
  HmiViewSettingsProgressHalt();
  const std::string halted = last(sends, "lhs_progress_width");
  // The full length of the bar is run again, so a bar that had not stopped would have to send a
  // width here.
  sends = run(400);
  EXPECT_EQ(last(sends, "lhs_progress_width"), "none") << "stopped at " << halted;
  // The bar was started by the settings entry and is hidden by the all-wheel-drive one, which
  // works because both drive the same bar.
  HmiViewAwdProgressHide();
  sends = run(100);
  EXPECT_EQ(last(sends, "lhs_bottom_deck"), "0");
  EXPECT_EQ(last(sends, "lhs_progress_width"), "0");
}

TEST_F(SettingsPages, HeaterCursorOtherThanHourSelectsTheMinute) {
  // Cursor 0 comes first because only the first page changes the content deck to 11. The two later
  // pages find it there already, and the frame does not send it again.
  for (const std::uint32_t cursor : {0u, 2u, 1u}) {
    tGfxHeaterTimePage p{};
    std::wcscpy(p.header, L"Heater timer");
    std::wcscpy(p.hour, L"06");
    std::wcscpy(p.minute, L"45");
    std::wcscpy(p.clockMode, L"AM");
    p.cursor = cursor;
    // Transition 1 would delay a settings list, but this page does not copy it into its frame and
    // starts its objects without delay, so the text must come with the first frame.
    HmiViewHeaterTimerShow(&p, 1);
    const auto sends = run(50);
    const bool hour = cursor == 1;
    EXPECT_EQ(last(sends, "ffph_hr_card"), hour ? "0" : "1") << cursor;
    EXPECT_EQ(last(sends, "ffph_min_card"), hour ? "1" : "0") << cursor;
    EXPECT_EQ(last(sends, "ffph_left_arrow_opacity"), hour ? "0" : "100") << cursor;
    EXPECT_EQ(last(sends, "ffph_right_arrow_opacity"), hour ? "100" : "0") << cursor;
    EXPECT_LE(first(sends, "ffph_min_text"), 8u) << "the page comes in at once";
    EXPECT_EQ(last(sends, "lhs_content_deck"), cursor == 0 ? "11" : "none");
  }
}

TEST_F(SettingsPages, SpeedOffsetShowsTheMagnitudeWithItsSign) {
  const struct {
    std::uint32_t status;
    std::int8_t value;
    const char* status_sent;
    const char* text;
    const char* sign;
  } cases[] = {{1, -5, "0", "\"5\"", "-1"},     {1, 12, "0", "\"12\"", "1"}, {1, 0, "0", "\"0\"", "0"},
               {1, -128, "0", "\"128\"", "-1"}, {0, 77, "-1", "none", "none"}};
  for (const auto& c : cases) {
    tGfxSpeedOffsetPage p{};
    std::wcscpy(p.header, L"Speed offset");
    std::wcscpy(p.unit, L"km/h");
    p.status = c.status;
    p.value = c.value;
    HmiViewSpeedOffsetShow(&p, 0);
    const auto sends = run(50);
    EXPECT_EQ(last(sends, "speed_offset_status"), c.status_sent) << int(c.value);
    if (c.status == 1) {
      EXPECT_EQ(last(sends, "speed_offset_value_text"), c.text) << int(c.value);
      EXPECT_EQ(last(sends, "speed_offset_sign_deck"), c.sign) << int(c.value);
    } else {
      // Hidden: the value keeps the text of the page before (sent again, unchanged).
      EXPECT_EQ(last(sends, "speed_offset_value_text"), "\"128\"");
      EXPECT_EQ(last(sends, "speed_offset_sign_deck"), "-1");
    }
    EXPECT_EQ(last(sends, "speed_offset_unit_text"), "\"km/h\"");
  }
}

TEST_F(SettingsPages, DriverMonitoringCursorTenGivesTheShownLevelItsSecondForm) {
  const struct {
    std::uint32_t before;
    std::uint32_t cursor;
    const char* shown;
  } cases[] = {{3, 10, "23"}, {23, 10, "23"}, {6, 10, "11"}, {7, 10, "27"}, {11, 10, "11"}, {5, 4, "4"}};
  for (const auto& c : cases) {
    tGfxDriverMonitoring p{};
    std::wcscpy(p.header, L"Driver monitoring");
    p.cursor = c.before;
    HmiViewDriverMonitoringShow(&p, 0);
    run(30);
    p.cursor = c.cursor;
    std::wcscpy(p.text, L"Take a break");
    HmiViewDriverMonitoringShow(&p, 0);
    const auto sends = run(30);
    EXPECT_EQ(last(sends, "driver_monitoring_cursor"), c.shown) << c.before << " then " << c.cursor;
    EXPECT_EQ(last(sends, "driver_monitoring_text"), "\"Take a break\"");
  }
  // A second 10 keeps 23.
  tGfxDriverMonitoring p{};
  p.cursor = 3;
  HmiViewDriverMonitoringShow(&p, 0);
  p.cursor = 10;
  HmiViewDriverMonitoringShow(&p, 0);
  // No frame runs between the three calls, so the second 10 must work from the 23 set by the first
  // and not from a value already sent.
  HmiViewDriverMonitoringShow(&p, 0);
  EXPECT_EQ(last(run(30), "driver_monitoring_cursor"), "23");
}

TEST_F(SettingsPages, BeltMinderSetsLayoutCountAndTheEightSeats) {
  tGfxRbmPage p{};
  std::wcscpy(p.header, L"Seat belts");
  p.config = 2;
  p.beltCount = 3;
  // The seats get 0, 1, 2, 0, 1, 2, 0, 1 in the order of the page's seat table. The checks below
  // pick the second, third, fourth and last, so a seat tied to the wrong name is likely to show.
  for (int i = 0; i < 8; ++i) p.seat[i] = static_cast<std::uint32_t>(i % 3);
  HmiViewRbmShow(&p, 0);
  const auto sends = run(30);
  EXPECT_EQ(last(sends, "lhs_content_deck"), "13");
  EXPECT_EQ(last(sends, "rbm_config"), "2");
  EXPECT_EQ(last(sends, "rbm_belt_count_deck"), "3");
  EXPECT_EQ(last(sends, "rbm_r2m_deck"), "0");
  EXPECT_EQ(last(sends, "rbm_r3p_deck"), "1");
  EXPECT_EQ(last(sends, "rbm_r1p_deck"), "1");
  EXPECT_EQ(last(sends, "rbm_r2d_deck"), "2");
}

tGfxAwdTorque Torque(std::int8_t fl, std::int8_t fr, std::int8_t rl, std::int8_t rr) {
  tGfxAwdTorque t{};
  std::wcscpy(t.header, L"AWD torque");
  t.frontLeft = fl;
  t.frontRight = fr;
  t.rearLeft = rl;
  t.rearRight = rr;
  return t;
}

TEST_F(SettingsPages, WheelTorqueEndsAtHalfTheValueAtMostFifty) {
  // Each wheel takes another path: 120 is above 100 and gets the full 50, 99 loses its half and
  // gives 49, -3 rounds toward zero to -1, and 100 reaches 50 by the division alone.
  const tGfxAwdTorque t = Torque(120, 99, -3, 100);
  HmiViewAwdShow(&t, 0);
  const auto sends = run(200);
  EXPECT_EQ(last(sends, "ostrel_awd_fl_value"), "50");
  EXPECT_EQ(last(sends, "ostrel_awd_fr_value"), "49");
  EXPECT_EQ(last(sends, "ostrel_awd_rl_value"), "-1");
  EXPECT_EQ(last(sends, "ostrel_awd_rr_value"), "50");
  EXPECT_EQ(last(sends, "lhs_content_deck"), "8");
}

TEST_F(SettingsPages, ASecondTorquePageStartsEachWheelFromWhereItStands) {
  // The wheels keep their values between tests, so they are first brought to 0 to make the start
  // of the next movement known.
  const tGfxAwdTorque zero = Torque(0, 0, 0, 0);
  HmiViewAwdShow(&zero, 0);
  run(200);
  const tGfxAwdTorque full = Torque(100, 100, 100, 100);
  HmiViewAwdShow(&full, 0);
  const auto half = run(50);
  int mid = 0;
  for (const Send& s : half)
    if (s.name == "ostrel_awd_fl_value") mid = std::stoi(s.value);
  // Makes sure that the wheel really is under way. Near 0 or 50 the check below could not tell a
  // start from the present position from a start at an end of the range.
  ASSERT_GT(mid, 15);
  ASSERT_LT(mid, 35);
  HmiViewAwdShow(&zero, 0);
  const auto back = run(200);
  int firstValue = -1;
  // Only the first value of the run is kept; -1 marks that none has come yet, which works because
  // the wheel stays between 0 and 50 here.
  for (const Send& s : back)
    if (s.name == "ostrel_awd_fl_value" && firstValue < 0) firstValue = std::stoi(s.value);
  EXPECT_GE(firstValue, mid - 1) << "from where it stood, not from 50";
  EXPECT_LE(firstValue, mid + 1);
  EXPECT_EQ(last(back, "ostrel_awd_fl_value"), "0");
}

TEST_F(SettingsPages, TestModeCardReducesTheTachometerUntilItIsHidden) {
  EXPECT_EQ(HmiViewEtmIsShown(), 0);
  tGfxEtmLines first{};
  std::wcscpy(first.line[0], L"ENGINEERING");
  std::wcscpy(first.line[1], L"TEST MODE");
  std::wcscpy(first.line[2], L" ");
  HmiViewEtmLinesShow(&first);
  tGfxEtmLines second{};
  std::wcscpy(second.line[0], L"VEHICLE SPEED");
  std::wcscpy(second.line[1], L"12345678901234567890123456");  // the longest line, whole
  std::wcscpy(second.line[2], L" ");
  // Follows the first call without a frame between them, so the run below must send the lines of
  // this second card.
  HmiViewEtmLinesShow(&second);
  auto sends = run(50);
  EXPECT_EQ(HmiViewEtmIsShown(), 1);
  EXPECT_EQ(last(sends, "etm_lhs_menus_deck"), "1");
  EXPECT_EQ(last(sends, "etm_lhs_lne_1_text"), "\"VEHICLE SPEED\"");
  EXPECT_EQ(last(sends, "etm_lhs_lne_2_text"), "\"12345678901234567890123456\"");
  EXPECT_EQ(last(sends, "tachometer_deck"), "2");
  HmiViewEtmHide();
  sends = run(50);
  EXPECT_EQ(HmiViewEtmIsShown(), 0);
  EXPECT_EQ(last(sends, "etm_lhs_menus_deck"), "0");
  EXPECT_EQ(last(sends, "tachometer_deck"), "1");

  // With a menu page shown the tachometer keeps its reduced deck.
  const tGfxSettingsMenu m = List(1, 0);
  HmiViewSettingsListShow(&m, 0);
  // The card now opens over a menu page, which needs the reduced tachometer deck too. Hiding the
  // card must therefore not send deck 1; the last check accepts deck 2 as well as no send at all.
  HmiViewEtmLinesShow(&first);
  run(50);
  HmiViewEtmHide();
  sends = run(50);
  EXPECT_EQ(HmiViewEtmIsShown(), 0);
  EXPECT_NE(last(sends, "tachometer_deck"), "1") << "stays 2";
}

}  // namespace
