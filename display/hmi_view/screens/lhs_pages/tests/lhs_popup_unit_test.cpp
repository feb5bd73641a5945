// The message centre's general pop-up: the frame's fades and bars, the list
// with its check mark and the cursor composite, frame by frame.
#include <cstring>

#include "hmi_view_lhs_popup.h"
#include "lhs_unit_fixture.h"

namespace {


// Cases for the pop-up's frame and its list. Units outlive a single test, so the constructor and
// destructor make sure that each case begins and ends with the pop-up away.
class LhsPopup : public LhsUnitFixture {
 protected:
  LhsPopup() {
    // No message-centre page behind the pop-up.
    HmiViewLhsHide();
    // Lets the hide play out, so its sends do not show up in the first stretch of a case.
    run(100);
  }
  ~LhsPopup() override {
    // Runs before the base destructor, while the player still has its view. The 600 ms let the
    // fades finish before the next test.
    HmiViewPopupListHide();
    run(600);
  }

  static tGfxPopupList List(std::uint32_t cursor) {
    tGfxPopupList l{};
    std::wcscpy(l.headline, L"Drive mode");
    const wchar_t* lines[5] = {L"Comfort", L"Sport", L" ", L"Eco", L" "};
    for (int i = 0; i < 5; ++i) std::wcscpy(l.line[i], lines[i]);
    l.cursor = cursor;
    l.check = 2;
    l.checkDeck = 1;
    // A duration of 3000 ms and progress deck 4, the kind that moves the continuous bar.
    l.progress = {3000, 4};
    return l;
  }
};

TEST_F(LhsPopup, FrameWithAnimateFadesTheBackgroundInFirstAndTheContent100MsLater) {
  // The content deck is 2 here, unlike the other decks, so the check further down can tell which
  // field reached it.
  const tGfxPopupDecks decks{1, 1, 2};
  const tGfxPopupProgress progress{2300, 2};
  HmiViewPopupShow(L"Service", &progress, &decks, 1);
  EXPECT_EQ(HmiViewPopupIsShown(), 1);
  const auto sends = run(2300);
  for (const char* now : {"lhs_popup_deck", "lhs_popup_bkgnd_deck", "lhs_popup_bkgnd_opacity", "lhs_popup_hdl_text"})
    EXPECT_LE(First(sends, now), 8u) << now;
  for (const char* later : {"lhs_popup_content_opacity", "lhs_popup_hdl_opacity", "lhs_popup_progress_opacity",
                            "lhs_popup_content_deck", "lhs_popup_hdl_deck", "lhs_popup_progress_deck"}) {
    // The first frame from 100 ms on is at 101. Both limits are needed: the lower catches content
    // that comes with the background, the upper catches content that is late or never sent.
    EXPECT_GE(First(sends, later), 100u) << later;
    EXPECT_LE(First(sends, later), 108u) << later;
  }
  EXPECT_EQ(Last(sends, "lhs_popup_content_deck"), "2");
  EXPECT_EQ(Last(sends, "lhs_popup_progress_deck"), "2");
  EXPECT_EQ(Last(sends, "lhs_popup_bkgnd_opacity"), "100");
  EXPECT_EQ(Last(sends, "lhs_popup_hdl_text"), "\"Service\"");
  EXPECT_EQ(Last(sends, "tachometer_deck"), "2") << "a shown pop-up reduces the tachometer";
  // The segmented bar: 1 -> 5 from 200 ms over the duration less 300 ms.
  const auto bar = Of(sends, "lhs_popup_progress_segmented");
  ASSERT_FALSE(bar.empty());
  EXPECT_GE(bar.front().t, 200u);
  EXPECT_EQ(bar.front().value, "1");
  EXPECT_EQ(bar.back().value, "5");
  // With a duration of 2300 ms the bar runs for 2000 ms from 200, so it ends at 2200 and the frame
  // at 2201 shows the 5.
  EXPECT_GE(bar.back().t, 2200u);
  EXPECT_LE(bar.back().t, 2208u);
  EXPECT_TRUE(Of(sends, "lhs_popup_progress_continuous_width").empty());
}

TEST_F(LhsPopup, FrameWithAnimateZeroPlaysOnlyTheHeadlineAndTheBars) {
  const tGfxPopupDecks decks{1, 1, 1};
  const tGfxPopupProgress progress{1300, 4};
  HmiViewPopupShow(L"Service", &progress, &decks, 0);
  const auto sends = run(1300);
  std::vector<std::string> names;
  // Folds only neighbouring repeats, so a name may be listed more than once. That is enough, as
  // each entry is checked against the three allowed names.
  for (const tSend& s : sends)
    if (names.empty() || names.back() != s.name) names.push_back(s.name);
  for (const std::string& name : names)
    EXPECT_TRUE(name == "lhs_popup_hdl_text" || name == "lhs_popup_progress_continuous_width" ||
                name == "tachometer_deck")
        << name;
  // 1300 ms less 300 leaves 1000, so the bar that starts at 200 is full, at 236, by 1200 ms and
  // within this stretch.
  EXPECT_EQ(Last(sends, "lhs_popup_progress_continuous_width"), "236");
  // Without animate the headline and bar are still sent, but the pop-up does not count as shown.
  EXPECT_EQ(HmiViewPopupIsShown(), 0);
}

TEST_F(LhsPopup, ASecondShowRestartsTheBarFromItsBegin) {
  const tGfxPopupDecks decks{1, 1, 1};
  const tGfxPopupProgress progress{2300, 4};
  HmiViewPopupShow(nullptr, &progress, &decks, 1);
  // By the last frame, at 1193 ms, the bar has run for 993 of its 2000 ms. That is about 117 of
  // 236, well past the 100 asked for.
  EXPECT_GE(std::stoi(Last(run(1200), "lhs_popup_progress_continuous_width")), 100);
  HmiViewPopupShow(nullptr, &progress, &decks, 1);
  const auto bar = Of(run(400), "lhs_popup_progress_continuous_width");
  ASSERT_FALSE(bar.empty());
  EXPECT_GE(bar.front().t, 200u);
  // A bar that went on from its old place would send 100 or more here. A restarted one has run for
  // about 1 ms and is still near 0.
  EXPECT_LE(std::stoi(bar.front().value), 2);
}

TEST_F(LhsPopup, BarsOfTooShortADurationRunOverOneMillisecond) {
  const tGfxPopupDecks decks{1, 1, 1};
  // Taking 300 ms off these durations leaves nothing, or less than nothing in unsigned arithmetic.
  // Each must give a bar that jumps to its end just after 200 ms, not one that hangs or runs very
  // long.
  for (const std::uint32_t duration : {0u, 100u, 300u}) {
    const tGfxPopupProgress progress{duration, 2};
    HmiViewPopupShow(nullptr, &progress, &decks, 1);
    const auto bar = Of(run(400), "lhs_popup_progress_segmented");
    ASSERT_FALSE(bar.empty()) << duration;
    EXPECT_EQ(bar.back().value, "5") << duration;
    EXPECT_LE(bar.back().t, 208u) << duration;
  }
}

TEST_F(LhsPopup, HideFadesTheContentThenTheBackgroundAndDropsTheDecks) {
  const tGfxPopupDecks decks{1, 1, 1};
  const tGfxPopupProgress progress{2300, 2};
  HmiViewPopupShow(L"Service", &progress, &decks, 1);
  // The fades in are over by now, so the fade out begins at full opacity. The bar is still running
  // and has to be stopped by the hide.
  run(600);
  HmiViewPopupHide();
  // Asked before a frame is run: the state changes with the call itself, not when the fades end.
  EXPECT_EQ(HmiViewPopupIsShown(), 0);
  const auto sends = run(500);
  EXPECT_LE(First(sends, "lhs_popup_content_opacity"), 8u);
  EXPECT_GE(std::stoi(Of(sends, "lhs_popup_content_opacity").front().value), 95);
  EXPECT_EQ(Last(sends, "lhs_popup_content_opacity"), "0");
  EXPECT_GE(First(sends, "lhs_popup_bkgnd_opacity"), 100u);
  EXPECT_EQ(Last(sends, "lhs_popup_bkgnd_opacity"), "0");
  for (const char* deck : {"lhs_popup_deck", "lhs_popup_bkgnd_deck", "lhs_popup_content_deck", "lhs_popup_icon_deck",
                           "lhs_popup_progress_deck"}) {
    // The hide goes in steps: content from 0 ms, background from 100, decks from 200 and the bar
    // back to its begin from 300. Decks dropped earlier would cut the fades short.
    EXPECT_GE(First(sends, deck), 200u) << deck;
    EXPECT_EQ(Last(sends, deck), "0") << deck;
  }
  EXPECT_GE(First(sends, "lhs_popup_progress_segmented"), 300u);
  EXPECT_EQ(Last(sends, "lhs_popup_progress_segmented"), "1");
  EXPECT_EQ(Last(sends, "tachometer_deck"), "1");
}

TEST_F(LhsPopup, CheckVisibilityCountsTheLinesBeforeTheFirstBlankOne) {
  const struct {
    const wchar_t* lines[5];
    const char* visibility;
  } cases[] = {{{L"a", L"b", L" ", L"d", L"e"}, "2"},
               {{L" ", L"b", L"c", L"d", L"e"}, "0"},
               {{L"a", L"b", L"c", L"d", L"e"}, "5"},
               {{L"a", L"", L"c", L" ", L"e"}, "3"}};  // an empty line is not blank
  // The order of the cases matters: the last one leaves a visibility of 3, which the check after
  // the loop relies on.
  for (const auto& c : cases) {
    tGfxPopupList l = List(1);
    for (int i = 0; i < 5; ++i) std::wcscpy(l.line[i], c.lines[i]);
    HmiViewPopupListShow(&l, 0);
    const auto sends = run(8);
    EXPECT_EQ(Last(sends, "lhs_popup_check_visibility"), c.visibility);
    EXPECT_EQ(Last(sends, "lhs_popup_check_deck"), "1");
    EXPECT_EQ(Last(sends, "lhs_popup_check"), "2");
  }
  // Without a check mark: check and its deck 0, the visibility kept.
  tGfxPopupList l = List(1);
  // This list would count two lines, Comfort and Sport. The 3 expected below is the last case's
  // value, which shows that the count is not taken anew without a check mark.
  l.checkDeck = 0;
  HmiViewPopupListShow(&l, 0);
  const auto sends = run(8);
  EXPECT_EQ(Last(sends, "lhs_popup_check_deck"), "0");
  EXPECT_EQ(Last(sends, "lhs_popup_check"), "0");
  EXPECT_EQ(Last(sends, "lhs_popup_check_visibility"), "3");
}

TEST_F(LhsPopup, ListFadesItsCursorInOnceAndASecondShowMovesItWithoutAFade) {
  const tGfxPopupList first = List(1);
  HmiViewPopupListShow(&first, 1);
  auto sends = run(400);
  EXPECT_EQ(Last(sends, "lhs_popup_lne_1_text"), "\"Comfort\"");
  EXPECT_EQ(Last(sends, "lhs_popup_lne_3_text"), "\" \"");
  EXPECT_EQ(Last(sends, "lhs_popup_hdl_text"), "\"Drive mode\"");
  EXPECT_EQ(Last(sends, "lhs_popup_progress_deck"), "4");
  for (const char* cursor : {"lhs_popup_cursor", "lhs_popup_cursor_deck", "lhs_popup_cursor_opacity"}) {
    EXPECT_GE(First(sends, cursor), 100u) << cursor;
    EXPECT_LE(First(sends, cursor), 108u) << cursor;
  }
  // The cursor and its deck must come in the same frame, or the cursor would show for a frame at
  // an old line.
  EXPECT_EQ(First(sends, "lhs_popup_cursor"), First(sends, "lhs_popup_cursor_deck")) << "they arrive together";
  EXPECT_EQ(Last(sends, "lhs_popup_cursor"), "1");
  EXPECT_EQ(Last(sends, "lhs_popup_cursor_deck"), "1");
  EXPECT_EQ(Last(sends, "lhs_popup_cursor_opacity"), "100");

  const tGfxPopupList second = List(2);
  HmiViewPopupListShow(&second, 1);
  sends = run(400);
  // With the list already up, the cursor moves in the next frame instead of waiting for the 100 ms
  // of the first show.
  EXPECT_LE(First(sends, "lhs_popup_cursor"), 8u);
  EXPECT_EQ(Last(sends, "lhs_popup_cursor"), "2");
  EXPECT_TRUE(Of(sends, "lhs_popup_cursor_opacity").empty()) << "no second fade";
  EXPECT_TRUE(Of(sends, "lhs_popup_bkgnd_opacity").empty()) << "the frame is already shown";

  HmiViewPopupListHide();
  sends = run(400);
  EXPECT_LE(First(sends, "lhs_popup_cursor_opacity"), 8u);
  EXPECT_EQ(Last(sends, "lhs_popup_cursor_opacity"), "0");
  // The deck goes only after the fade has had its 200 ms, so the cursor does not vanish at once.
  EXPECT_GE(First(sends, "lhs_popup_cursor_deck"), 200u);
  EXPECT_EQ(Last(sends, "lhs_popup_cursor_deck"), "0");
  EXPECT_EQ(Last(sends, "lhs_popup_deck"), "0");
}

}  // namespace
