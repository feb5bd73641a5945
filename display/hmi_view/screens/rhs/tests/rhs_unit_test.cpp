// The right-hand units on the recording back end: the info pop-up's forms,
// colours and running animations, the driver-assistance area, the speedometer's
// second scale and the tray, submenu and phone pages, frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "hm_unit_kit.h"
#include "hmi_view_cluster.h"
#include "hmi_view_infotainment.h"
#include "hmi_view_rhs.h"
#include "view_test_port.h"

namespace {

// The constructor numbers these names from 1 in the order given, so entries may be moved freely. A
// property has to be listed here before a test can look up its sends; the texts of the tray lines,
// for instance, are not.
const wchar_t* const kNames[] = {
    // cluster
    L"speedometer_deck", L"tachometer_deck",
    // info pop-up
    L"inf_pop_deck", L"inf_pop_hdl_deck", L"inf_pop_hdl_text", L"inf_pop_content_deck",
    L"inf_pop_content_icon_deck", L"inf_pop_content_line_1_text", L"inf_pop_content_line_2_text",
    L"inf_pop_content_line_3_text", L"inf_pop_content_line_1_max_pixel_count", L"inf_pop_content_line_1_status",
    L"inf_pop_wait_text", L"inf_pop_destination_line_1_text", L"inf_pop_destination_line_2_text",
    L"inf_pop_bottom_deck", L"inf_pop_bottom_text", L"inf_pop_bottom_line_1_text", L"inf_pop_bottom_line_2_text",
    L"inf_pop_bottom_line_1_status", L"inf_pop_bottom_line_2_status", L"inf_pop_wait", L"inf_pop_progress",
    // right-hand frame and driver assistance
    L"rhs_menus_deck", L"secondary_scale_deck", L"das_telltale_1_deck", L"das_lka_status_deck",
    L"das_lim_text_deck", L"das_car_in_front_deck", L"das_distance_text_deck", L"das_distance_active_deck",
    L"das_car_deck", L"das_lane_left_assist_deck", L"das_lane_right_assist_deck", L"das_lim_set_speed_inactive",
    L"das_acc_distance_pos_anim", L"das_layout", L"tsr_deck", L"nav_speed_integer", L"tsr1_deck",
    L"tsr1_aged_deck", L"tsr1_status", L"tsr1_speed_integer", L"tsr2_deck", L"tsr2_aged_deck", L"tsr2_status",
    L"tsr2_speed_integer", L"das_lim_set_speed_text", L"das_lim_distance_bar_text", L"das_car_in_front_yorigin",
    // infotainment frame
    L"infotainment_tray_content_deck", L"infotainment_headline_deck", L"infotainment_left_arrow_deck",
    // tray, submenu and phone
    L"infotainment_tray_lne_1_status", L"infotainment_tray_lne_2_status", L"infotainment_tray_lne_3_status",
    L"infotainment_tray_cursor_primary_position", L"infotainment_submenu_line_1_status",
    L"infotainment_submenu_line_2_status", L"infotainment_submenu_line_3_status", L"infotainment_submenu_line_4_status",
    L"infotainment_submenu_line_1_max_pixel_count", L"infotainment_submenu_line_2_max_pixel_count",
    L"infotainment_submenu_line_3_max_pixel_count", L"infotainment_submenu_line_4_max_pixel_count", L"phone_icon_deck",
    L"phone_headline_text", L"phone_headline_max_pixel_count", L"phone_duration_text", L"phone_duration_visibility",
    L"phone_line_1_status", L"phone_line_2_status", L"phone_line_3_status"};

// One recorded value. The time counts from the start of the run that caught it, not from the start
// of the test, and the value stays as sent, so texts keep their quotation marks.
struct Send {
  uint64_t at;  // ms after the call
  std::string value;
};

// Drives the views on a simulated clock: a test calls a view function, lets run or last play
// frames, and compares what the port recorded under each name. The views keep their state in
// objects that outlive a test, which is why the destructor has to put things back.
class RhsUnit : public ::testing::Test, public PlayerFixtureBase {
 protected:
  // The names are entered before the player connects and before the first frame, so that they can
  // be found from then on. Every test thus starts with the cluster initialised and an empty
  // record.
  RhsUnit() {
    int32_t index = 1;
    for (const wchar_t* n : kNames) {
      port.names[n] = index;
      // Copying wide characters one by one into a narrow string is enough here because the names
      // are plain ASCII.
      byIndex[index++] = std::string(n, n + std::wcslen(n));
    }
    player->connect();
    HmiViewClusterInit();  // the layout arbitration's decks, on this test's player
    // An offset other than 0 makes its use visible: the expected line colours below are 10 above
    // the computed ones, so colour 61 is awaited as "71".
    COLOR_OFFSET = 10;
    frameAt(now);
    // Throws away what connecting and the first frame sent, so that it is not counted as the
    // answer to a test's first call.
    port.take();
  }
  ~RhsUnit() override {
    // Nothing of one test may run on into the next one's player.
    HmiViewInfoPopupHide();
    // Both hides come before the root view is taken away, while the player can still carry them
    // out.
    HmiViewDasHide();
    // The offset is global and would otherwise colour the results of whatever test runs next.
    COLOR_OFFSET = 0;
    cHM_ViewPlayer::getInstance()->setRootView(nullptr);
  }

  // Frames every 8 ms over ms; every send, by name.
  std::map<std::string, std::vector<Send>> run(uint64_t ms) {
    // Frames fall at 1, 9, 17 ms and so on after the start, so run(20) plays three of them. Times
    // in the expectations can therefore be late by up to one step of 8 ms.
    std::map<std::string, std::vector<Send>> out;
    const uint64_t start = now;
    for (now = start + 1; now <= start + ms; now += 8) {
      frameAt(now);
      for (const std::string& line : port.take()) {
        const std::size_t eq = line.find('=');
        // Keeps records of the form index=value. The space test looks only at the part before the
        // equals sign, so a text with spaces in its value, such as "Please wait", still passes.
        if (eq == std::string::npos || line.find(' ') < eq) continue;
        out[byIndex[std::stoi(line.substr(0, eq))]].push_back({now - start, line.substr(eq + 1)});
      }
    }
    // The loop leaves the clock one step past the last frame. Stepping back lets the next run
    // start 1 ms after that frame: after run(96) the clock stands at 89, not 96.
    now -= 8;
    return out;
  }
  // The last value each name got within ms ("" when none).
  std::map<std::string, std::string> last(uint64_t ms) {
    std::map<std::string, std::string> out;
    // Taking the last element is sound because run makes an entry only when it has a send to put
    // in it. Reading a missing name from the result with [] adds it as "", so a test for absence
    // uses count on a name not read before.
    for (const auto& [name, sends] : run(ms)) out[name] = sends.back().value;
    return out;
  }
  // For numeric properties; std::stoi throws on a quoted text.
  static std::vector<int> values(const std::vector<Send>& sends) {
    std::vector<int> out;
    for (const Send& s : sends) out.push_back(std::stoi(s.value));
    return out;
  }

  // The way back from the port's numbers to the names, filled together with port.names.
  std::map<int32_t, std::string> byIndex;
  // Simulated time in ms, moved on by run alone, so results do not depend on how fast the test
  // executes.
  uint64_t now = 1000;
};

// A driver-assistance screen with the car shown and all else zero. The single space as distance
// text means no distance: a later test sets it again to bring the car in front back down.
tGfxDasScreen Das() {
  tGfxDasScreen d{};
  d.car = 1;
  std::wcscpy(d.setSpeedText, L"90");
  std::wcscpy(d.unitText, L"km/h");
  std::wcscpy(d.distanceText, L" ");
  return d;
}

// First in the file: the unit is bound by its first query.
TEST_F(RhsUnit, DriverAssistanceIsNotShownBeforeItsFirstUpdate) { EXPECT_EQ(HmiViewDasIsShown(), 0); }

TEST_F(RhsUnit, TheCarMakesTheSpeedometerReducedUntilTheAreaIsHidden) {
  tGfxDasScreen d = Das();
  HmiViewDasUpdate(&d);
  auto sent = last(20);
  EXPECT_EQ(sent["das_car_deck"], "1");
  EXPECT_EQ(sent["speedometer_deck"], "2");
  EXPECT_EQ(sent["das_lim_text_deck"], "1");
  EXPECT_EQ(sent["das_lim_set_speed_text"], "\"90\"");
  EXPECT_EQ(HmiViewDasIsShown(), 1);
  // Hiding has to undo the effect on the cluster too: the speedometer goes from deck 2 back to 1,
  // and the distance text is replaced by a single space.
  HmiViewDasHide();
  sent = last(20);
  EXPECT_EQ(sent["das_car_deck"], "0");
  EXPECT_EQ(sent["das_lim_distance_bar_text"], "\" \"");
  EXPECT_EQ(sent["speedometer_deck"], "1");
  EXPECT_EQ(HmiViewDasIsShown(), 0);
}

TEST_F(RhsUnit, ADistanceTextLiftsTheCarInFrontAndShowsItsDeckAfter250Ms) {
  tGfxDasScreen d = Das();
  HmiViewDasUpdate(&d);
  // Lets the first update play out and drops its sends, so that the values below belong to the
  // move under test.
  run(300);  // the car in front settles at 0
  std::wcscpy(d.distanceText, L"2 bars");
  HmiViewDasUpdate(&d);
  auto sent = run(400);
  const std::vector<int> y = values(sent["das_car_in_front_yorigin"]);
  ASSERT_FALSE(y.empty());
  EXPECT_GE(y.front(), -2) << "starts at 0";
  EXPECT_EQ(y.back(), -20);
  // The move lasts 200 ms and frames come every 8 ms, so the final value is due in the frame at
  // 201 or shortly after.
  EXPECT_GE(sent["das_car_in_front_yorigin"].back().at, 200u);
  EXPECT_LE(sent["das_car_in_front_yorigin"].back().at, 216u);
  // Equal neighbours are allowed, as rounding to whole pixels may repeat a value; a step back up
  // is not.
  for (std::size_t i = 1; i < y.size(); ++i) EXPECT_LE(y[i], y[i - 1]);
  ASSERT_FALSE(sent["das_distance_text_deck"].empty());
  // A 0 sent during the wait would show as a flicker, so every send must already be the 1.
  for (const Send& s : sent["das_distance_text_deck"]) EXPECT_EQ(s.value, "1");
  // The frame at 249 ms comes too early; the one at 257 is the first past 250 and still within the
  // upper limit.
  EXPECT_GE(sent["das_distance_text_deck"][0].at, 250u);
  EXPECT_LE(sent["das_distance_text_deck"][0].at, 258u);
  EXPECT_EQ(sent["das_lim_distance_bar_text"].front().value, "\"2 bars\"");

  // The same again neither moves the car nor shows the deck anew.
  HmiViewDasUpdate(&d);
  sent = run(400);
  EXPECT_TRUE(sent["das_car_in_front_yorigin"].empty());
  EXPECT_TRUE(sent["das_distance_text_deck"].empty());

  // Back to none: the car comes down at once, the deck goes at once.
  std::wcscpy(d.distanceText, L" ");
  HmiViewDasUpdate(&d);
  sent = run(300);
  EXPECT_EQ(values(sent["das_car_in_front_yorigin"]).back(), 0);
  ASSERT_FALSE(sent["das_distance_text_deck"].empty());
  EXPECT_EQ(sent["das_distance_text_deck"].front().value, "0");
  // The second frame comes at 9 ms, so this limit demands the send in the very first frame,
  // without the delay used for showing.
  EXPECT_LE(sent["das_distance_text_deck"].front().at, 8u);
}

TEST_F(RhsUnit, UpdatesWhileTheCarInFrontMovesDoNotRestartIt) {
  tGfxDasScreen d = Das();
  HmiViewDasUpdate(&d);
  run(300);
  std::wcscpy(d.distanceText, L"3 bars");
  HmiViewDasUpdate(&d);
  // Stops part way through the move, with the clock 89 ms past the call.
  auto first = run(96);
  d.laneAssistStatus = 1;  // another signal changed half way
  HmiViewDasUpdate(&d);
  auto rest = run(300);
  ASSERT_FALSE(first["das_car_in_front_yorigin"].empty());
  ASSERT_FALSE(rest["das_car_in_front_yorigin"].empty());
  // The move goes on from where it was; a restart would begin near 0 again, above the last value
  // seen.
  EXPECT_LE(std::stoi(rest["das_car_in_front_yorigin"].front().value),
            std::stoi(first["das_car_in_front_yorigin"].back().value));
  // Of the 200 ms, 111 are left after the first run, which the frame at 113 meets. A restarted
  // move would need the full 200 and miss the limit.
  EXPECT_LE(rest["das_car_in_front_yorigin"].back().at, 120u) << "ends 200 ms after the first call";
  ASSERT_FALSE(rest["das_distance_text_deck"].empty());
  // In the same way 250 - 89 leaves 161 ms for the deck, and a frame falls exactly there.
  EXPECT_LE(rest["das_distance_text_deck"][0].at, 170u) << "250 ms after the first call";
  for (const Send& s : rest["das_distance_text_deck"]) EXPECT_EQ(s.value, "1");
}

// A lane with a state of its own shows that state. Without one it shows 1 when the assist status
// is 1, but 0 when the status is 2, as the left lane of the last case checks.
TEST_F(RhsUnit, LaneMarkersShowAssistWhereTheLaneHasNoStateOfItsOwn) {
  const struct {
    uint32_t status, left, right;
    const char *leftDeck, *rightDeck;
  } cases[] = {{1, 0, 0, "1", "1"}, {0, 0, 0, "0", "0"}, {1, 3, 0, "3", "1"}, {2, 0, 2, "0", "2"}};
  for (const auto& c : cases) {
    tGfxDasScreen d = Das();
    d.laneAssistStatus = c.status;
    d.leftLane = c.left;
    d.rightLane = c.right;
    HmiViewDasUpdate(&d);
    auto sent = last(20);
    EXPECT_EQ(sent["das_lane_left_assist_deck"], c.leftDeck) << c.status << " " << c.left;
    EXPECT_EQ(sent["das_lane_right_assist_deck"], c.rightDeck) << c.status << " " << c.right;
    EXPECT_EQ(sent["das_lka_status_deck"], std::to_string(c.status));
  }
}

TEST_F(RhsUnit, SignsFollowTheSpeedLimitFirstThenTheTrafficSigns) {
  tGfxDasScreen d = Das();
  d.speedLimitShown = 1;
  d.speedLimitValue = 80;
  // The first sign is valid as well, so the limit has to win by precedence and not because nothing
  // else is there.
  d.trafficSignsAvailable = 1;
  d.firstSignValid = 1;
  HmiViewDasUpdate(&d);
  auto sent = last(20);
  EXPECT_EQ(sent["tsr_deck"], "1");
  EXPECT_EQ(sent["nav_speed_integer"], "80");
  // Absence is the point: with the limit shown, nothing may be sent for the first sign.
  EXPECT_EQ(sent.count("tsr1_deck"), 0u);

  d.speedLimitShown = 0;
  d.firstSignType = 2;
  d.firstSignStatus = 4;
  d.firstSignSpeed = 60;
  // Kind 0 makes the second sign an ordinary one, with its deck taken from its type just like the
  // first: type 2 is awaited as deck 15 and type 1 as deck 14. Status 4 turns into the aged deck
  // with status 0.
  d.secondSignKind = 0;
  d.secondSignType = 1;
  d.secondSignStatus = 4;
  d.secondSignSpeed = 100;
  HmiViewDasUpdate(&d);
  sent = last(20);
  EXPECT_EQ(sent["tsr_deck"], "2");
  EXPECT_EQ(sent["tsr1_deck"], "15");
  EXPECT_EQ(sent["tsr1_aged_deck"], "1");
  EXPECT_EQ(sent["tsr1_status"], "0");
  EXPECT_EQ(sent["tsr1_speed_integer"], "60");
  EXPECT_EQ(sent["tsr2_deck"], "14");
  EXPECT_EQ(sent["tsr2_aged_deck"], "1");
  EXPECT_EQ(sent["tsr2_status"], "0");
  EXPECT_EQ(sent["tsr2_speed_integer"], "100");

  // A supplementary second sign: its deck is the kind, its state the colour.
  const struct {
    uint32_t state;
    const char *aged, *status;
  } supplements[] = {{0, "0", "0"}, {1, "0", "2"}, {2, "1", "0"}};
  for (const auto& s : supplements) {
    // The first sign now has status 3, which passes through unchanged with the aged deck off, in
    // contrast to status 4 above.
    d.firstSignStatus = 3;
    d.secondSignKind = 5;
    // State 0 gives neither mark, state 1 gives status 2, and state 2 gives the aged deck. The
    // kind, 5, is the deck in all three cases.
    d.secondSignSupplementState = s.state;
    HmiViewDasUpdate(&d);
    sent = last(20);
    EXPECT_EQ(sent["tsr2_deck"], "5");
    EXPECT_EQ(sent["tsr2_aged_deck"], s.aged) << s.state;
    EXPECT_EQ(sent["tsr2_status"], s.status) << s.state;
    EXPECT_EQ(sent["tsr1_aged_deck"], "0");
    EXPECT_EQ(sent["tsr1_status"], "3");
  }

  // The traffic signs are still available and the second sign is still filled in, yet without a
  // valid first sign the whole deck goes to 0.
  d.firstSignValid = 0;
  HmiViewDasUpdate(&d);
  EXPECT_EQ(last(20)["tsr_deck"], "0");
}

TEST_F(RhsUnit, TextsStayWithinTheirField) {
  tGfxDasScreen d = Das();
  // Overwrites the terminator as well, so the view has to end the text by itself. 29 characters
  // are expected, which leaves one place for the terminator.
  for (wchar_t& c : d.setSpeedText) c = L'8';  // no terminator in the field
  HmiViewDasUpdate(&d);
  EXPECT_EQ(last(20)["das_lim_set_speed_text"], "\"" + std::string(29, '8') + "\"");

  tGfxInfoPopup p{};
  for (auto& line : p.line)
    for (wchar_t& c : line) c = L'x';
  for (wchar_t& c : p.headline) c = L'h';
  HmiViewInfoPopupShow(&p);
  auto sent = last(20);
  EXPECT_EQ(sent["inf_pop_content_line_3_text"], "\"" + std::string(29, 'x') + "\"");
  EXPECT_EQ(sent["inf_pop_hdl_text"], "\"" + std::string(29, 'h') + "\"");
}

// The value 2 comes first so that the 0 after it is a change and gets sent.
TEST_F(RhsUnit, SecondScaleShowsWithoutTheMenus) {
  for (uint32_t v : {2u, 0u}) {
    HmiViewRhsSecondaryScaleSet(v);
    auto sent = last(20);
    EXPECT_EQ(sent["secondary_scale_deck"], std::to_string(v));
    EXPECT_EQ(sent.count("rhs_menus_deck"), 0u);
  }
}

// A headline of one space turns the headline deck off. The line's width goes by the icon: 240 for
// icon 0, 280 for icons 1 and 3. Status 1 arrives as 11 because of the colour offset.
TEST_F(RhsUnit, InfoPopupHeadlineIconWidthAndColour) {
  const struct {
    const wchar_t* headline;
    uint32_t icon;
    const char *headlineDeck, *width;
  } cases[] = {{L"", 0, "1", "240"}, {L" ", 3, "0", "280"}, {L"Call", 1, "1", "280"}};
  for (const auto& c : cases) {
    tGfxInfoPopup p{};
    p.status = 1;
    p.icon = c.icon;
    std::wcscpy(p.headline, c.headline);
    std::wcscpy(p.line[0], L"Alex Morgan");
    HmiViewInfoPopupShow(&p);
    auto sent = last(20);
    EXPECT_EQ(sent["inf_pop_deck"], "1");
    EXPECT_EQ(sent["inf_pop_content_deck"], "1");
    EXPECT_EQ(sent["inf_pop_bottom_deck"], "0");
    EXPECT_EQ(sent["inf_pop_hdl_deck"], c.headlineDeck) << c.icon;
    EXPECT_EQ(sent["inf_pop_content_line_1_max_pixel_count"], c.width) << c.icon;
    EXPECT_EQ(sent["inf_pop_content_icon_deck"], std::to_string(c.icon));
    EXPECT_EQ(sent["inf_pop_content_line_1_status"], "11");
  }
}

// Layout 3 starts at 20 * 3 + 10 = 70, and the selected choice is one above, 71. A selection of 0
// or 5 matches neither choice, so both stay plain.
TEST_F(RhsUnit, ChoiceColoursFollowTheLayoutGroupAndTheSelection) {
  const struct {
    uint32_t layout, selected;
    const char *first, *second;
  } cases[] = {{3, 2, "70", "71"}, {3, 1, "71", "70"}, {1, 0, "30", "30"}, {2, 5, "50", "50"}};
  for (const auto& c : cases) {
    tGfxInfoPopupChoice p{};
    p.layout = c.layout;
    p.selected = c.selected;
    std::wcscpy(p.headline, L"Incoming call");
    std::wcscpy(p.choice1, L"Accept");
    std::wcscpy(p.choice2, L"Reject");
    HmiViewInfoPopupChoiceShow(&p);
    auto sent = last(20);
    EXPECT_EQ(sent["inf_pop_bottom_line_1_status"], c.first) << c.layout << "/" << c.selected;
    EXPECT_EQ(sent["inf_pop_bottom_line_2_status"], c.second) << c.layout << "/" << c.selected;
    EXPECT_EQ(sent["inf_pop_bottom_deck"], "1");
    // This line's status stays 0 in spite of the colour offset of 10, unlike the two choices.
    EXPECT_EQ(sent["inf_pop_content_line_1_status"], "0");
    EXPECT_EQ(sent["inf_pop_bottom_line_1_text"], "\"Accept\"");
  }
}

TEST_F(RhsUnit, TheWaitMarkStepsEachSecondAndRestartsWithTheNextWaitPopup) {
  wchar_t text[30] = L"Please wait";
  HmiViewInfoPopupWaitShow(text);
  auto sent = run(2600);
  EXPECT_EQ(sent["inf_pop_content_deck"].back().value, "2");
  EXPECT_EQ(sent["inf_pop_hdl_deck"].back().value, "0");
  EXPECT_EQ(sent["inf_pop_wait_text"].back().value, "\"Please wait\"");
  const std::vector<Send>& wait = sent["inf_pop_wait"];
  ASSERT_FALSE(wait.empty());
  for (const Send& s : wait) {
    const int v = std::stoi(s.value);
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 10);
    // Eleven steps, 0 to 10, share each second evenly and the division rounds down: at 545 ms it
    // gives 11 * 545 / 1000 = 5.
    EXPECT_EQ(v, static_cast<int>(11 * (s.at % 1000) / 1000)) << s.at;
  }
  int laps = 0;
  // A value lower than the one before marks the start of a new lap; 2600 ms cross the second
  // boundary twice.
  for (std::size_t i = 1; i < wait.size(); ++i) laps += std::stoi(wait[i].value) < std::stoi(wait[i - 1].value);
  EXPECT_EQ(laps, 2);

  // The clock stands at 2593 ms, where a mark running on would show 6. A first value of 0
  // therefore proves the restart.
  HmiViewInfoPopupWaitShow(text);
  sent = run(100);
  ASSERT_FALSE(sent["inf_pop_wait"].empty());
  EXPECT_EQ(sent["inf_pop_wait"].front().value, "0");
  // The last frame falls at 97 ms, where 11 * 97 / 1000 gives 1.
  EXPECT_LE(std::stoi(sent["inf_pop_wait"].back().value), 1);
}

TEST_F(RhsUnit, OnlyTheHideStopsTheWaitMark) {
  wchar_t text[30] = L"Please wait";
  HmiViewInfoPopupWaitShow(text);
  run(300);
  tGfxInfoPopup p{};
  std::wcscpy(p.headline, L"Information");
  // Shown without a hide in between: the content deck changes to 1, but the mark's animation has
  // to keep sending.
  HmiViewInfoPopupShow(&p);
  auto sent = run(1200);
  EXPECT_EQ(sent["inf_pop_content_deck"].back().value, "1");
  EXPECT_FALSE(sent["inf_pop_wait"].empty()) << "the wait mark runs on under the information pop-up";

  HmiViewInfoPopupHide();
  sent = run(3000);
  for (const char* deck : {"inf_pop_deck", "inf_pop_hdl_deck", "inf_pop_content_deck", "inf_pop_bottom_deck"}) {
    // Exactly one send per deck in 3000 ms: the hide writes its zero once and does not repeat it
    // frame by frame.
    ASSERT_EQ(sent[deck].size(), 1u) << deck;
    EXPECT_EQ(sent[deck][0].value, "0") << deck;
  }
  EXPECT_TRUE(sent["inf_pop_wait"].empty());

  // A hide with nothing shown sends the four zeros again; the next wait
  // pop-up starts the mark again.
  HmiViewInfoPopupHide();
  // Four names in the result are the four decks, so no other listed property may be sent along.
  EXPECT_EQ(last(20).size(), 4u);
  HmiViewInfoPopupWaitShow(text);
  EXPECT_EQ(last(20)["inf_pop_wait"], "0");
}

TEST_F(RhsUnit, DestinationAndTextForms) {
  const wchar_t lines[2][30] = {L"Main Street 5", L"12 km"};
  HmiViewInfoPopupDestinationShow(lines);
  auto sent = last(20);
  EXPECT_EQ(sent["inf_pop_content_deck"], "3");
  EXPECT_EQ(sent["inf_pop_bottom_deck"], "3");
  EXPECT_EQ(sent["inf_pop_hdl_deck"], "0");
  EXPECT_EQ(sent["inf_pop_destination_line_2_text"], "\"12 km\"");

  tGfxInfoPopupText t{};
  std::wcscpy(t.headline, L"Updating");
  HmiViewInfoPopupTextShow(&t);
  // Long enough for the progress bar to finish one run and begin another.
  auto bar = run(2600);
  EXPECT_EQ(bar["inf_pop_bottom_deck"].back().value, "2");
  EXPECT_EQ(bar["inf_pop_content_line_1_max_pixel_count"].back().value, "240");
  const std::vector<int> progress = values(bar["inf_pop_progress"]);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), 0);
  // The peak proves that a run nearly completes, and the low last value further down that it then
  // starts over, so the bar loops until it is hidden.
  EXPECT_GT(*std::max_element(progress.begin(), progress.end()), 950);
  EXPECT_LT(progress.back(), 100) << "a new run has begun";
  HmiViewInfoPopupHide();
  EXPECT_TRUE(run(3000)["inf_pop_progress"].empty());
}

tGfxPhoneActiveCall Call(uint32_t icon, const wchar_t* duration) {
  tGfxPhoneActiveCall c{};
  c.icon = icon;
  c.cursor = 1;
  std::wcscpy(c.headline, L"Alex Morgan");
  std::wcscpy(c.duration, duration);
  return c;
}

// The widths are the base for the icon less the duration: "1:02:03" has 7 characters, so 225 - 67
// = 158, and "12:34:56" has 8, so 262 - 78 = 184. The duration of 11 characters is charged as 8
// and gives 225 - 78 = 147.
TEST_F(RhsUnit, TheCallersNameEndsWhereTheDurationBegins) {
  const struct {
    uint32_t icon;
    const wchar_t* duration;
    const char* width;
  } cases[] = {{0, L"1:05", "223"},        {1, L"1:02:03", "158"}, {0, L"12:34:56", "184"},
               {1, L"123:45:67:8", "147"}, {0, L"", "262"},        {1, L"", "225"}};
  for (const auto& c : cases) {
    tGfxPhoneActiveCall call = Call(c.icon, c.duration);
    HmiViewPhoneCallShow(&call);
    auto sent = last(20);
    EXPECT_EQ(sent["phone_headline_max_pixel_count"], c.width) << c.icon;
    EXPECT_EQ(sent["phone_duration_visibility"], "1");
    EXPECT_EQ(sent["phone_icon_deck"], std::to_string(c.icon));
    EXPECT_EQ(sent["infotainment_tray_content_deck"], "3");
    EXPECT_EQ(sent["infotainment_headline_deck"], "0");
    // The call page takes the phone layout's colours.
    EXPECT_EQ(sent["phone_line_1_status"], "51");
    EXPECT_EQ(sent["phone_line_2_status"], "50");

    // Each second the duration alone, with the width and the name again.
    HmiViewPhoneDurationSet(&call);
    sent = last(20);
    // Width, duration and name make three; a fourth entry would mean that icon, lines or frame
    // were sent again as well.
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent["phone_headline_max_pixel_count"], c.width);
    EXPECT_EQ(sent["phone_headline_text"], "\"Alex Morgan\"");
  }
}

TEST_F(RhsUnit, SubmenuColoursFollowTheCursorAndTheLineStatus) {
  tGfxInfoSubmenu m{};
  m.layout = 1;
  m.headlineDeck = 1;
  std::wcscpy(m.headline, L"Phone");
  for (auto& line : m.line) std::wcscpy(line.text, L"Contacts");
  // A status on the last line, where the cursor does not come, so that the marked shade can be
  // told from the cursor's in both cases.
  m.line[3].status = 1;
  const struct {
    uint32_t cursor, rightArrow;
    const char *colours[4], *width;
  } cases[] = {{0, 0, {"10", "10", "10", "32"}, "250"}, {2, 1, {"30", "31", "30", "32"}, "230"}};
  for (const auto& c : cases) {
    m.cursor = c.cursor;
    m.head.rightArrow = c.rightArrow;
    HmiViewInfoSubmenuShow(&m);
    auto sent = last(20);
    for (int k = 0; k < 4; ++k) {
      const std::string n = "infotainment_submenu_line_" + std::to_string(k + 1);
      EXPECT_EQ(sent[n + "_status"], c.colours[k]) << n << " cursor " << c.cursor;
      EXPECT_EQ(sent[n + "_max_pixel_count"], c.width) << n;
    }
    EXPECT_EQ(sent["infotainment_tray_content_deck"], "1");
  }
}

TEST_F(RhsUnit, TrayLinesTakeTheCursorShadeOnly) {
  tGfxInfoTray t{};
  t.selectionCode = 3;  // read as the navigation layout
  std::wcscpy(t.line[0], L"Radio");
  std::wcscpy(t.line[1], L"Navigation");
  std::wcscpy(t.line[2], L"Phone");
  const struct {
    uint32_t cursor;
    const char* colours[3];
  } cases[] = {{0, {"70", "70", "70"}}, {2, {"70", "71", "70"}}};
  // Layout 3 gives 70 for plain lines. Cursor 0 leaves all three plain, while cursor 2 lifts the
  // second line alone to 71.
  for (const auto& c : cases) {
    t.cursorLine = c.cursor;
    HmiViewInfoTrayShow(&t);
    auto sent = last(20);
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(sent["infotainment_tray_lne_" + std::to_string(k + 1) + "_status"], c.colours[k]) << c.cursor;
    EXPECT_EQ(sent["infotainment_tray_cursor_primary_position"], std::to_string(c.cursor));
    // The frame's state outlives the tests, so these values also show that the tray sets its frame
    // afresh, whatever page was up before.
    EXPECT_EQ(sent["infotainment_tray_content_deck"], "0");
    EXPECT_EQ(sent["infotainment_headline_deck"], "0");
    EXPECT_EQ(sent["infotainment_left_arrow_deck"], "1");
  }
}

TEST_F(RhsUnit, TheListBlanksTheCallHeadlineAndMarksItsLines) {
  // An icon and a duration are put up first, so that the list has something to clear.
  tGfxPhoneActiveCall call = Call(1, L"0:42");
  HmiViewPhoneCallShow(&call);
  // Plays the call page and drops its sends; otherwise its width would turn up in the count
  // further down.
  run(20);
  tGfxInfoList l{};
  l.layout = 3;
  l.cursor = 1;
  std::wcscpy(l.headline, L"Route");
  l.line[0].status = 0;
  // Any status other than 0 marks a line: 4 gives 60 + 2 + 10 = 72, the same shade a status of 1
  // would give.
  l.line[1].status = 4;
  HmiViewPhoneListShow(&l);
  auto sent = last(20);
  EXPECT_EQ(sent["phone_icon_deck"], "0");
  EXPECT_EQ(sent["phone_headline_text"], "\" \"");
  EXPECT_EQ(sent["phone_duration_visibility"], "0");
  // Checked through count on a name not read before, since reading it with [] would create the
  // entry.
  EXPECT_EQ(sent.count("phone_headline_max_pixel_count"), 0u) << "the width keeps its value";
  EXPECT_EQ(sent["phone_line_1_status"], "71");
  EXPECT_EQ(sent["phone_line_2_status"], "72");
  EXPECT_EQ(sent["phone_line_3_status"], "70");
  EXPECT_EQ(sent["infotainment_headline_deck"], "1");
}

}  // namespace
