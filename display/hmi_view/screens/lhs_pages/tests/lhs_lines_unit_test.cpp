// The trip page, the shared three-line page and the four-line page inside the
// message-centre frame, frame by frame on the recording back end.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "hmi_view_lhs_pages.h"
#include "hmi_view_lhs_popup.h"
#include "bound_names.h"
#include "lhs_unit_fixture.h"

namespace {

// The unit's list of bound names (lhs_pages.names, which the design inventory
// checks against the design) is exactly what its pages and the pop-up look up
// beyond what the cluster and the message-centre frame bind by themselves.
// First in this program: the units bind once per process.
TEST(LhsPagesNames, TheUnitBindsExactlyItsListedNames) {
  // ListedNames supplies the expected set. An empty list would compare against nothing useful, so
  // the next check stops the test before any port is set up.
  const std::set<std::string> listed = ListedNames("lhs_pages");
  ASSERT_FALSE(listed.empty());
  // A local port that records each name looked up in its looked set. The player must be torn down
  // and the port detached before this object goes out of scope.
  NamePort port;
  // Numbered as the fixture numbers them: the units keep what they bind here.
  int32_t index = 1;
  for (const wchar_t* n : kLhsNames) port.names[n] = index++;
  cHM_ViewPort::set(&port);
  cHM_ViewPlayer* player = cHM_ViewPlayer::getInstance();
  player->connect();
  HmiViewVariantSelect();
  HmiViewClusterInit();
  HmiViewLhsInit();
  std::set<std::string> before;
  // The swap moves everything looked up so far, by the cluster and the frame's own init, into
  // before and leaves looked empty. What looked holds at the end therefore comes only from the
  // page and pop-up calls that follow.
  before.swap(port.looked);
  const tGfxTripPage trip{};
  // Zeroed or empty records are enough here: the calls are made only so that the units look up
  // their names, and no frame is run.
  HmiViewTripPageShow(&trip, 0);
  const tGfxLhsSharedLines shared{L"", 0, 0, 1, nullptr, nullptr, nullptr};
  HmiViewLhsSharedLinesShow(&shared);
  const tGfxLhsLines lines{};
  HmiViewLhsLinesShow(&lines);
  HmiViewPopupInit();
  const tGfxPopupList popup{};
  HmiViewPopupListShow(&popup, 1);
  HmiViewPopupListHide();
  player->setRootView(nullptr);
  cHM_ViewPlayer::destroyInstance();
  // Detaches the port, which is a local of this test, so that nothing keeps a pointer to it after
  // the return.
  cHM_ViewPort::set(nullptr);
  // Units bind once per process, so if another case ran first nothing is looked up here. An empty
  // set then means there was nothing to observe, and the test skips instead of failing.
  if (port.looked.empty()) GTEST_SKIP() << "bound by an earlier case in this process";
  ExpectBoundExactly(port.looked, listed, "lhs_pages", before);
}


// Cases for the trip page, the shared lines and the four-line page. Trip and Menu build records,
// and ShowMenu puts a settled page on screen for the cases that test a change of page.
class LhsLines : public LhsUnitFixture {
 protected:
  LhsLines() = default;

  static tGfxTripPage Trip() {
    // Value initialisation zeroes the record, so the fields not filled below are zero and the
    // texts stay terminated.
    tGfxTripPage p{};
    std::wcscpy(p.header, L"Trip A");
    std::wcscpy(p.bottom, L"Hold OK to reset");
    p.upArrow = 1;
    p.downArrow = 1;
    std::wcscpy(p.distanceValue, L"123.4");
    std::wcscpy(p.distanceUnit, L"km");
    std::wcscpy(p.fuelValue, L"6.8");
    std::wcscpy(p.fuelUnit, L"l/100km");
    std::wcscpy(p.tripTime, L"1:23");
    p.layout = 2;
    return p;
  }

  // The four texts are fixed. Only the transition and the cursor line vary, since those are what
  // the cases compare.
  static tGfxLhsLines Menu(std::uint32_t transition, std::int32_t cursor) {
    tGfxLhsLines l{};
    std::wcscpy(l.line[0], L"Trip computer");
    std::wcscpy(l.line[1], L"Fuel economy");
    std::wcscpy(l.line[2], L"Driver assistance");
    std::wcscpy(l.line[3], L"Settings");
    l.transition = transition;
    l.cursorLine = cursor;
    return l;
  }

  // Some other page on screen, its slides and fades at rest.
  void ShowMenu() {
    const tGfxLhsLines menu = Menu(0, 1);
    HmiViewLhsLinesShow(&menu);
    // The sends of this stretch are dropped on purpose: the next run then reports only what the
    // call under test caused.
    run(600);
  }
};

TEST_F(LhsLines, TripPageWithTransitionOneAfterAnotherPageSlidesAndShowsItsValuesAt200Ms) {
  ShowMenu();
  const tGfxTripPage p = Trip();
  HmiViewTripPageShow(&p, 1);
  const auto sends = run(600);

  // The slide runs from about -100 to 100 in 400 ms. Frames fall at 1, 9, 17 ms and so on, so the
  // end is seen at 401, inside the window of 400 to 408.
  const auto slide = Of(sends, "lhs_content_slide_horizontal");
  ASSERT_FALSE(slide.empty());
  EXPECT_LE(slide.front().t, 8u);
  EXPECT_LE(std::stoi(slide.front().value), -95);
  EXPECT_EQ(slide.back().value, "100");
  EXPECT_GE(slide.back().t, 400u);
  EXPECT_LE(slide.back().t, 408u);
  // Compares each value with the one before it, so a slide that jumped back on the way would fail
  // even with the right ends.
  for (std::size_t i = 1; i < slide.size(); ++i) EXPECT_GE(std::stoi(slide[i].value), std::stoi(slide[i - 1].value));

  for (const char* name : {"lhs_content_deck", "trip_dist_val_text", "trip_afe_unit_text", "trip_clk_val_text",
                           "trip_layout"}) {
    // The new values arrive halfway through the slide; the first frame from 200 ms on is at 201.
    // First returns 99999 for a name never sent, so the upper limit also catches a missing send.
    EXPECT_GE(First(sends, name), 200u) << name;
    EXPECT_LE(First(sends, name), 208u) << name;
  }
  EXPECT_EQ(Last(sends, "lhs_content_deck"), "3");
  EXPECT_EQ(Last(sends, "trip_dist_val_text"), "\"123.4\"");
  EXPECT_EQ(Last(sends, "trip_dist_unit_text"), "\"km\"");
  EXPECT_EQ(Last(sends, "trip_afe_val_text"), "\"6.8\"");
  EXPECT_EQ(Last(sends, "trip_afe_unit_text"), "\"l/100km\"");
  EXPECT_EQ(Last(sends, "trip_clk_val_text"), "\"1:23\"");
  EXPECT_EQ(Last(sends, "trip_layout"), "2");
  EXPECT_EQ(Last(sends, "lhs_hdl_text"), "\"Trip A\"");
  EXPECT_EQ(Last(sends, "lhs_bottom_text"), "\"Hold OK to reset\"");
  EXPECT_EQ(Last(sends, "lhs_up_arrow_deck"), "1");
  EXPECT_EQ(Last(sends, "lhs_down_arrow_deck"), "1");
}

TEST_F(LhsLines, TripPageWithTransitionSixShowsItsValuesInTheNextFrame) {
  ShowMenu();
  const tGfxTripPage p = Trip();
  HmiViewTripPageShow(&p, 6);
  // An 8 ms stretch holds exactly one frame, at 1 ms, so a value that waited for the 200 ms point
  // would be missing here.
  const auto sends = run(8);
  EXPECT_EQ(Last(sends, "lhs_content_deck"), "3");
  EXPECT_EQ(Last(sends, "trip_dist_val_text"), "\"123.4\"");
  EXPECT_EQ(Last(sends, "trip_clk_val_text"), "\"1:23\"");
  EXPECT_EQ(Last(sends, "trip_layout"), "2");
  EXPECT_EQ(Last(sends, "lhs_hdl_text"), "\"Trip A\"");
}

TEST_F(LhsLines, TripTextsAreCutTerminatedWithinTheirLimits) {
  tGfxTripPage p = Trip();
  std::wcscpy(p.distanceValue, L"12345678901");           // 11 of 12
  std::wcscpy(p.distanceUnit, L"kilometres!!");           // 12 of 13
  std::wcscpy(p.tripTime, L"123456789012345678901234");  // 24 of 25
  HmiViewTripPageShow(&p, 0);
  const auto sends = run(8);
  // The limits differ by text. The distance value of 11 characters and the time of 24 are both cut
  // to nine, while the unit of 12 characters passes whole.
  EXPECT_EQ(Last(sends, "trip_dist_val_text"), "\"123456789\"");
  EXPECT_EQ(Last(sends, "trip_dist_unit_text"), "\"kilometres!!\"");
  EXPECT_EQ(Last(sends, "trip_clk_val_text"), "\"123456789\"");
}

TEST_F(LhsLines, TripProgressRunsItsBarAndAZeroTimeRunsOverOneMillisecond) {
  const tGfxTripPage p = Trip();
  HmiViewTripPageShow(&p, 0);
  run(8);
  HmiViewTripProgressStart(2000);
  // The last frame of this stretch is at 1001 ms, about half of the 2000 ms, so a bar of 0 to 200
  // stands near 100. The limits allow five either way.
  auto sends = run(1008);
  EXPECT_EQ(Last(sends, "lhs_bottom_deck"), "2");
  const int halfway = std::stoi(Last(sends, "lhs_progress_width"));
  EXPECT_GE(halfway, 95);
  EXPECT_LE(halfway, 105);
  HmiViewTripProgressReset();
  sends = run(100);
  // The reset brings back both the width and the bottom deck, which goes from 2 to 1.
  EXPECT_EQ(Last(sends, "lhs_progress_width"), "0");
  EXPECT_EQ(Last(sends, "lhs_bottom_deck"), "1");

  HmiViewTripProgressStart(0);
  // Two frames are run, at 1 and 9 ms. The full width must be reached by the second at the latest.
  sends = run(16);
  EXPECT_EQ(Last(sends, "lhs_progress_width"), "200");
  EXPECT_LE(Of(sends, "lhs_progress_width").back().t, 9u);
}

TEST_F(LhsLines, SharedLinesShowTheirLinesAndANullLineBlank) {
  ShowMenu();
  // The last line is null. It must reach the display as a single blank, which is still a send, and
  // not be left out.
  const tGfxLhsSharedLines lines{L"Rear park aid", 6, 0, 2, L"Rear park aid", L"is now on", nullptr};
  HmiViewLhsSharedLinesShow(&lines);
  const auto sends = run(8);
  EXPECT_EQ(Last(sends, "lhs_shared_lne1_text"), "\"Rear park aid\"");
  EXPECT_EQ(Last(sends, "lhs_shared_lne2_text"), "\"is now on\"");
  EXPECT_EQ(Last(sends, "lhs_shared_lne3_text"), "\" \"");
  EXPECT_EQ(Last(sends, "lhs_shared_deck"), "2");
  EXPECT_EQ(Last(sends, "lhs_content_deck"), "9");
  EXPECT_EQ(Last(sends, "lhs_hdl_text"), "\"Rear park aid\"");
}

TEST_F(LhsLines, FourLinePageWithTransitionTwoMovesCursorAndTextsAfter200Ms) {
  const tGfxTripPage p = Trip();
  HmiViewTripPageShow(&p, 0);
  run(8);
  const tGfxLhsLines menu = Menu(2, 3);
  HmiViewLhsLinesShow(&menu);
  const auto sends = run(400);
  // Without the variant marker the cursor rows are offset by ten.
  EXPECT_EQ(Last(sends, "lhs_cursor"), "13");
  // Cursor, texts and content deck must change in the same window, so that the cursor never stands
  // on the old page's lines.
  for (const char* name : {"lhs_cursor", "lhs_lne1_text", "lhs_lne4_text", "lhs_content_deck"}) {
    EXPECT_GE(First(sends, name), 200u) << name;
    EXPECT_LE(First(sends, name), 208u) << name;
  }
  EXPECT_EQ(Last(sends, "lhs_lne1_text"), "\"Trip computer\"");
  EXPECT_EQ(Last(sends, "lhs_lne4_text"), "\"Settings\"");
  EXPECT_EQ(Last(sends, "lhs_content_deck"), "1");
  EXPECT_EQ(Last(sends, "lhs_btn_deck"), "1");
}

TEST_F(LhsLines, CursorSetMovesTheCursorOnlyOnTheFourLinePage) {
  ShowMenu();
  HmiViewLhsLinesCursorSet(2);
  EXPECT_EQ(Last(run(8), "lhs_cursor"), "12");

  const tGfxTripPage p = Trip();
  HmiViewTripPageShow(&p, 0);
  run(8);
  HmiViewLhsLinesCursorSet(4);
  // Last returns "none" only when the name had no send at all. The stretch of 400 ms is long
  // enough to catch a send delayed by 200 ms as well.
  EXPECT_EQ(Last(run(400), "lhs_cursor"), "none");
}

TEST_F(LhsLines, LinesHideHidesTheFrame) {
  ShowMenu();
  HmiViewLhsLinesHide();
  const auto sends = run(8);
  EXPECT_EQ(Last(sends, "lhs_menus_deck"), "0");
  EXPECT_EQ(Last(sends, "lhs_content_deck"), "0");
  // The query must agree with the decks: once the frame is hidden it reports 0.
  EXPECT_EQ(HmiViewLhsIsShown(), 0);
}

}  // namespace
