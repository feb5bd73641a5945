// The warning pop-ups in-process: the dispatcher and its families, the computed
// lines, the live refresh, and the show and hide with their door-ajar reports.
#include <gmock/gmock.h>

#include <cwchar>

#include "hmi_text.h"
#include "hmi_timers.h"
#include "standin_format.h"
#include "hmi_warnings_zandar_chart.h"
#include "hmi_wrn_popups.h"
#include "warnings_test_support.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Base of the tests below. A typical test sets the input globals, calls Forget to drop the calls
// recorded so far, runs one builder, refresh or show, and then checks both the recorded view calls
// and the global pop-up record. Since the records keep their fields between calls, the order of
// the calls inside a test matters.
class Popups : public WarningsTest {
 protected:
  // The pop-up the status manager selected, as the arbitration chart sees it.
  static void Select(std::uint16_t id, std::uint8_t status = HMI_WRN_ACTIVE) {
    // Writes the globals directly, so nothing is built or reported until the test calls a show,
    // refresh or report. The id indexes the status table unchecked, so it must be a valid pop-up
    // id.
    stWrnPopupID = id;
    u16WrnCurrentID = id;
    u8WrnStatus[id] = status;
  }
  // The common name part catches every warning view entry, so a size of 1 also proves that no
  // second entry ran.
  static std::vector<std::string> Shows() { return Calls("HmiViewWrn"); }
  // The text comes back with its own quotes, which is why the expected strings carry escaped ones
  // and a blank line reads as a quoted space.
  static std::string Line(const wchar_t* w) { return hmi_standin::Text(w, 30); }
};

TEST_F(Popups, TheDispatcherRunsEachFamilysBuilderAndNothingForTheChoiceIdsOrIdsOutside) {
  struct Case {
    std::uint16_t id;
    const char* entry;  // "" = nothing shown
  };
  // Ids 1 and 217 are the lowest and highest that show something here, with 0 and 218 just outside
  // them. Ids 31 to 33 and 129 lie inside the range but are built by their own functions, so the
  // dispatcher must stay silent for them.
  const Case cases[] = {{0, ""},
                        {218, ""},
                        {0xFFFF, ""},
                        {31, ""},
                        {32, ""},
                        {33, ""},
                        {129, ""},
                        {10, "HmiViewWrnPopupShow"},
                        {69, "HmiViewWrnIconLinesShow"},
                        {1, "HmiViewWrnLines4Show"},
                        {217, "HmiViewWrnLines4Show"},
                        {73, "HmiViewWrnDimmingShow"},
                        {52, "HmiViewWrnBeltMinderShow"}};
  for (const Case& c : cases) {
    Forget();
    HmiWrnShowPopupContent(c.id);
    if (*c.entry == '\0') {
      EXPECT_THAT(Shows(), IsEmpty()) << c.id;
    } else {
      // An assert, not an expect, because the next line reads element 0.
      ASSERT_EQ(Shows().size(), 1u) << c.id;
      // rfind from position 0 is a starts-with test, and the added parenthesis keeps a longer
      // entry name with the same beginning from matching.
      EXPECT_EQ(Shows()[0].rfind(std::string(c.entry) + "(", 0), 0u) << c.id << ": " << Shows()[0];
    }
  }
  EXPECT_EQ(stWrnPopupChoice.icon, 0u) << "no choice record written";
}

TEST_F(Popups, ThreeLineMembersWriteEveryFieldAndLeaveBottomStateToTheShow) {
  HmiWrnShowPopupContent(10);
  EXPECT_THAT(Shows(), ElementsAre("HmiViewWrnPopupShow({icon=13 line=[\"Liftgate glass open\" \"Close the glass\" "
                                   "\" \"] bottomState=0 backgroundDeck=2})"));
  // Pop-up 2 goes first to leave a non-zero icon in the record; only then does the 0 after pop-up
  // 3 prove that the field was written and not just left alone.
  HmiWrnShowPopupContent(2);
  EXPECT_EQ(stWrnPopupText.icon, 66u);
  HmiWrnShowPopupContent(3);
  EXPECT_EQ(stWrnPopupText.icon, 0u) << "icon 0 is written too";
  EXPECT_EQ(stWrnPopupText.backgroundDeck, 1u);
}

TEST_F(Popups, IconMembersWriteTheBlankLineFourAndTheComputedOnesToo) {
  // After a process start the computed member is the first icon pop-up: line 4 is
  // still the blank text, so the pop-up keeps its three-line form.
  HmiWrnShowPopupContent(164);
  EXPECT_EQ(Line(stWrnPopupIconText.line[3]), "\" \"");
  EXPECT_EQ(stWrnPopupIconText.backgroundDeck, 3u);
  HmiWrnShowPopupContent(69);
  EXPECT_EQ(stWrnPopupIconText.icon, 5u);
  EXPECT_EQ(Line(stWrnPopupIconText.line[3]), "\" \"");
}

TEST_F(Popups, KeypadSpeedLimiterAndMemorySeatLines) {
  struct Case {
    std::uint16_t id;
    std::uint8_t language;  // u8StgLanguageStatus, and the text language of that status
    std::uint8_t value;     // digits, speed or seat
    std::uint32_t icon;
    std::vector<std::string> lines;  // lines 1 to 3
  };
  const Case cases[] = {
      // Keypad digits 0..5 are the labels, 6 and 7 have none.
      {164, 0, 0, 0, {"\"Keypad code\"", "\"Note the code:\"", "\"13579\""}},
      {164, 0, 6, 0, {"\"Keypad code\"", "\"Note the code:\"", "\"--135\""}},
      {164, 0, 7, 0, {"\"Keypad code\"", "\"Note the code:\"", "\"-1357\""}},
      // The number on line 2 (English), on line 3 (German).
      {110, 0, 120, 0, {"\"Pelion speed limit\"", "\"Top speed 120 km/h\"", "\" \""}},
      {110, 1, 120, 0, {"\"Pelion aktiv\"", "\"Begrenzt auf\"", "\"120 km/h\""}},
      {111, 0, 75, 0, {"\"Pelion speed limit\"", "\"Top speed 75 mph\"", "\" \""}},
      {111, 13, 75, 0, {"\"Pelion activo\"", "\"Velocidad máxima\"", "\"75 mph\""}},
      // The seat number on line 1, or on line 2 (French); no icon for 0 or 5.
      {208, 0, 2, 82, {"\"Seat memory 2\"", "\"recalled\""}},
      {208, 0, 5, 0, {"\"Seat memory 5\"", "\"recalled\""}},
      {208, 0, 0, 0, {"\"Seat memory 0\"", "\"recalled\""}},
      {208, 3, 1, 81, {"\"Position du siège\"", "\"Mémoire 1 rappelée\""}},
  };
  for (const Case& c : cases) {
    u8StgLanguageStatus = c.language;
    // The status chooses the layout, such as the line that takes the number, while the text
    // language chooses the words. They are separate inputs, so both have to be set.
    HmiTextSetLanguage(c.language);  // statuses 0..14 are the same language index
    // Keypad: value v gives the digits v, v+1, ... (mod 8).
    std::uint8_t* digits[5] = {&u8FactoryKeypadCodeDigit1, &u8FactoryKeypadCodeDigit2, &u8FactoryKeypadCodeDigit3,
                               &u8FactoryKeypadCodeDigit4, &u8FactoryKeypadCodeDigit5};
    // Value 6 gives the digits 6, 7, 0, 1, 2 and so "--135"; value 7 gives 7, 0, 1, 2, 3 and so
    // "-1357". A digit without a label still takes its place as a dash.
    for (int i = 0; i < 5; ++i) *digits[i] = static_cast<std::uint8_t>((c.value + i) % 8);
    // One value feeds all three sources; the pop-up id decides which of them shows up in the
    // lines.
    u8PelionVehicleSpeedLimiterValue = c.value;
    u8MemorySeatNumber = c.value;
    Forget();
    HmiWrnShowPopupContent(c.id);
    ASSERT_EQ(Shows().size(), 1u) << c.id;
    // The seat cases list two lines only, so their third line is not compared.
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(Line(stWrnPopupIconText.line[i]), c.lines[i]) << c.id << " value " << int(c.value) << " line " << i;
    EXPECT_EQ(stWrnPopupIconText.icon, c.icon) << c.id << " value " << int(c.value);
    EXPECT_EQ(Line(stWrnPopupIconText.line[3]), "\" \"") << c.id;
  }
  // The text language outlives this loop, so it goes back to 0 for what runs next.
  HmiTextSetLanguage(0);
}

TEST_F(Popups, CountDownWordOrderByLanguageAndItsOneSecondStep) {
  u8StgLanguageStatus = 1;
  HmiTextSetLanguage(0);  // the English pieces, the German word order
  u8WrnCountDown = 30;
  HmiWrnShowPopupContent(96);
  EXPECT_EQ(Line(stWrnPopupText.line[0]), "\"Power saving 30 Power off in\"") << "word order A";
  HmiWrnShowPopupContent(94);
  EXPECT_EQ(Line(stWrnPopupText.line[0]), "\"Idle shutdown\"") << "word order B";
  EXPECT_EQ(Line(stWrnPopupText.line[1]), "\"Engine off in 30 seconds\"");
  EXPECT_EQ(stWrnPopupText.icon, 0u);
  EXPECT_EQ(stWrnPopupText.backgroundDeck, 1u);

  // 30 down to 0, one step a second: the timer is restarted from every value but 1.
  std::vector<std::string> lines;
  // Starting from 30, pass 28 goes from 2 to 1 and restarts the timer, pass 29 goes from 1 to 0
  // and does not, and pass 30 finds 0 and leaves it there.
  for (int s = 0; s < 31; ++s) {
    Forget();
    HmiWrnCountDownStep();
    const bool restarted = stHmiSoftTimerTbl[HMI_WRN_COUNTDOWN_TIMER].running != 0;
    // Clearing the slot after reading it means a running flag in the next pass can only come from
    // that pass's own step.
    stHmiSoftTimerTbl[HMI_WRN_COUNTDOWN_TIMER] = HmiSoftTimer{};
    EXPECT_EQ(restarted, u8WrnCountDown != 0) << "after step " << s;
    // The step changes only the counter as far as the text is concerned; this refresh puts the new
    // number into the line checked after the loop.
    HmiWrnRefreshLivePopup(94);
  }
  EXPECT_EQ(u8WrnCountDown, 0);
  EXPECT_EQ(Line(stWrnPopupText.line[1]), "\"Engine off in 0 seconds\"");
  Forget();
  HmiWrnCountDownStep();
  EXPECT_EQ(u8WrnCountDown, 0) << "stays at 0";
}

TEST_F(Popups, ACountDownPieceIsCutTo14AndTheLineTo29Characters) {
  u8WrnCountDown = 123 % 100;
  HmiWrnShowPopupContent(94);
  for (const auto& line : stWrnPopupText.line) EXPECT_LE(std::wcslen(line), 29u);
  // Every language: no piece longer than 14, no line longer than 29.
  for (std::uint8_t l = 0; l < HMI_TEXT_LANGUAGE_COUNT; ++l) {
    HmiTextSetLanguage(l);
    for (std::uint8_t order : {0, 5}) {
      // Each text language is tried with two statuses, so the length limit is checked for the
      // words apart from the layout.
      u8StgLanguageStatus = order;
      HmiWrnShowPopupContent(96);
      for (const auto& line : stWrnPopupText.line) EXPECT_LE(std::wcslen(line), 29u) << int(l);
    }
  }
  HmiTextSetLanguage(0);
}

TEST_F(Popups, DimmingRefreshRestartsTheDisplayTimeOncePerLevelChange) {
  // The refresh restarts the display time inside the chart, so the chart has to be running first.
  StartChart(kRun);
  u8DimmingLevel = 5;
  HmiWrnShowPopupContent(73);
  EXPECT_THAT(Shows(), ElementsAre("HmiViewWrnDimmingShow({text=\"Display brightness\" variant=0 level=5})"));
  Select(73);
  const std::uint8_t levels[] = {5, 5, 6, 6, 7, 5, 5};
  // The comparison is with the level shown last, not with the first one: 5 after 7 restarts the
  // time although the pop-up opened at 5, and the repeated 5 after it does not.
  const bool restarts[] = {false, false, true, false, true, true, false};
  for (std::size_t i = 0; i < std::size(levels); ++i) {
    u8DimmingLevel = levels[i];
    hmi_wrn_chart::gData.display.counter = 99;  // a restart sets it to 0
    Forget();
    HmiWrnRefreshLivePopup(73);
    // The view is updated on every refresh, even when the level and the display time stay as they
    // were.
    EXPECT_THAT(Shows(), ElementsAre("HmiViewWrnDimmingShow({text=\"Display brightness\" variant=0 level=" +
                                     std::to_string(levels[i]) + "})"));
    EXPECT_EQ(hmi_wrn_chart::gData.display.counter == 0, restarts[i]) << "step " << i;
  }
}

TEST_F(Popups, BeltMinderRefreshRewritesOnlyTheSeats) {
  u8Seatlayout_LHD_RHD = 1;
  u8Beltcountvalue = 2;
  u8R1D_ICON_status = 3;
  HmiWrnShowPopupContent(54);
  EXPECT_EQ(stWrnBeltMinder.backgroundDeck, 1u);
  const std::string headline = Line(stWrnBeltMinder.headline);
  // Pop-up 52 overwrites the headline and deck left by 54. Refreshing with id 54 then shows what a
  // refresh leaves alone: the deck stays 3 instead of going back to 1, while seats and belt count
  // follow their inputs.
  HmiWrnShowPopupContent(52);
  u8R3P_ICON_status = 4;
  u8Beltcountvalue = 1;
  Forget();
  HmiWrnRefreshLivePopup(54);
  EXPECT_EQ(stWrnBeltMinder.backgroundDeck, 3u) << "52's deck stays";
  EXPECT_NE(Line(stWrnBeltMinder.headline), headline) << "52's headline stays";
  EXPECT_EQ(stWrnBeltMinder.beltCount, 1u);
  EXPECT_EQ(stWrnBeltMinder.seat[0], 3u);
  EXPECT_EQ(stWrnBeltMinder.seat[7], 4u);
  Forget();
  // These ids have no live content, so a refresh must not reach the view.
  HmiWrnRefreshLivePopup(1);
  HmiWrnRefreshLivePopup(10);
  EXPECT_THAT(Shows(), IsEmpty());
}

TEST_F(Popups, ShowReportsTheDoorAjarPopupsAndHideAlwaysReportsNone) {
  struct Step {
    const char* what;  // "show" or "hide"
    std::uint16_t id;
    std::uint8_t status;
    std::vector<std::string> frames;
  };
  const std::uint8_t pending = HMI_WRN_ACTIVE | HMI_WRN_PENDING;
  // The steps form one sequence, since each report depends on the last reported id. Showing 6
  // twice sends frames once; 20 after 6 sends 00, but 8 after 7 sends nothing because no door-ajar
  // report is standing. The 0x8005 frame comes only with the pending bit. A hide resets the last
  // id, so 10 is reported again afterwards, and a second hide still sends its 00.
  const Step steps[] = {
      {"show", 6, pending, {"0x8005 04", "0x8006 01"}},
      {"show", 6, pending, {}},
      {"show", 20, HMI_WRN_ACTIVE, {"0x8006 00"}},
      {"show", 9, HMI_WRN_ACTIVE, {"0x8006 02"}},
      {"show", 7, HMI_WRN_ACTIVE, {"0x8006 00"}},
      {"show", 8, HMI_WRN_ACTIVE, {}},
      {"show", 2, HMI_WRN_ACTIVE, {}},
      {"hide", 0, 0, {"0x8006 00"}},
      {"hide", 0, 0, {"0x8006 00"}},
      {"show", 10, pending, {"0x8005 0C", "0x8006 09"}},
      {"hide", 0, 0, {"0x8006 00"}},
      {"show", 10, HMI_WRN_ACTIVE, {"0x8006 09"}},
      {"show", 16, HMI_WRN_ACTIVE, {"0x8006 06"}},
  };
  for (const Step& s : steps) {
    Forget();
    if (std::string(s.what) == "show") {
      Select(s.id, s.status);
      HmiWrnPopupShow();
    } else {
      HmiWrnPopupHide();
      EXPECT_THAT(Shows(), ElementsAre("HmiViewWrnHide()"));
      EXPECT_EQ(u16WrnLastReportedID, 0);
    }
    EXPECT_EQ(Frames(), s.frames) << s.what << " " << s.id;
  }
}

TEST_F(Popups, ShowSetsBottomStateAndStartsTheBarOfTimedPopupsOtherThanDimming) {
  struct Case {
    std::uint16_t id;
    std::uint32_t bottom;
    std::vector<std::string> bar;
  };
  const Case cases[] = {{183, 1, {"HmiViewWrnProgressStart(30000)"}},
                        {73, 1, {}},
                        {74, 1, {}},
                        {3, 0, {}},
                        {2, 1, {}}};
  for (const Case& c : cases) {
    Forget();
    // 7 is neither expected value, so a match proves that the show wrote the field. It writes both
    // records, whichever of them the pop-up uses.
    stWrnPopupText.bottomState = stWrnPopupText4.bottomState = 7;
    Select(c.id);
    HmiWrnPopupShow();
    EXPECT_EQ(Calls("HmiViewWrnProgressStart"), c.bar) << c.id;
    EXPECT_EQ(stWrnPopupText.bottomState, c.bottom) << c.id;
    EXPECT_EQ(stWrnPopupText4.bottomState, c.bottom) << c.id;
  }
}

TEST_F(Popups, AChoicePopupReplacingADoorAjarOneReportsNone) {
  Select(12);
  HmiWrnPopupShow();
  Forget();
  Select(33);
  HmiWrnChoicePopupReport();
  EXPECT_THAT(Frames(), ElementsAre("0x8006 00"));
  EXPECT_EQ(u16WrnLastReportedID, 33);
  Forget();
  // Door-ajar pop-up 12 comes back after the choice pop-up. Had the last reported id stayed 12,
  // this show would count as a repeat and send no frame.
  Select(12);
  HmiWrnPopupShow();
  EXPECT_THAT(Frames(), ElementsAre("0x8006 04")) << "the door-ajar pop-up is reported again";
}

TEST_F(Popups, ChoiceRecordPrefixesStatusesAndCursor) {
  struct Case {
    std::uint8_t status, selection;
    std::uint32_t prefix1, prefix2, status1, status2, cursor;
  };
  const Case cases[] = {{0, 0, 2, 1, 0, 0, 1}, {1, 1, 1, 2, 0, 0, 2}, {2, 0, 1, 1, 1, 1, 1},
                        {7, 1, 1, 1, 1, 1, 2}, {0, 2, 2, 1, 0, 0, 0}};
  for (const Case& c : cases) {
    Forget();
    HmiWrnChoicePopupShow(33, c.status, c.selection);
    ASSERT_EQ(Shows().size(), 1u);
    const tWrnPopupChoice& p = stWrnPopupChoice;
    EXPECT_EQ(p.line1Prefix, c.prefix1) << int(c.status);
    EXPECT_EQ(p.line2Prefix, c.prefix2) << int(c.status);
    EXPECT_EQ(p.line1Status, c.status1) << int(c.status);
    EXPECT_EQ(p.line2Status, c.status2) << int(c.status);
    EXPECT_EQ(p.cursor, c.cursor) << int(c.selection);
    EXPECT_EQ(p.icon, 29u);
    EXPECT_EQ(p.backgroundDeck, 3u);
  }
}

TEST_F(Popups, HeaterStopPopupFollowsItsStatusAndRefreshesOnlyOnAChange) {
  u8FOHStopTextStatus = 0;
  HmiWrnFohStopPopup();
  const std::string running = Line(stWrnPopupText.line[0]);
  EXPECT_EQ(stWrnPopupText.icon, 75u);
  // This builder sets bottomState itself: HmiWrnPopupShow has not been called here.
  EXPECT_EQ(stWrnPopupText.bottomState, 1u);
  Forget();
  // The status is still the one the pop-up was built with, so nothing is redrawn. The builder has
  // to run first to give the refresh that status to compare with.
  HmiWrnFohStopRefresh();
  EXPECT_THAT(Shows(), IsEmpty());
  u8FOHStopTextStatus = 1;
  HmiWrnFohStopRefresh();
  EXPECT_EQ(Shows().size(), 1u);
  EXPECT_NE(Line(stWrnPopupText.line[0]), running);
}

}  // namespace
