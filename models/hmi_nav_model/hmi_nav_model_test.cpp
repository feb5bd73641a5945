// The navigation model through its entries: screen choice, the fault latch, the
// pop-ups with their timers and page memory, and the guidance fields.
#include "hmi_nav_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hmi_data_model.h"
#include "hmi_model_scheme.h"
#include "hmi_text.h"
#include "hmi_timers.h"
#include "logic_test_support.h"
#include "standin_format.h"
#include "standin_record.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

// The values are the button codes hmi_nav_model_button takes, so they must stay in step with the
// list in the header.
enum Button : std::uint8_t { kUp = 0, kDown = 1, kOk = 2, kRight = 3, kLeft = 4 };

// Drives the model only through its public entries and global inputs, then checks recorded view
// calls, queued frames and running timers. The screen is still hidden after SetUp; a test that
// needs a page calls evEnter itself.
class NavModel : public ::testing::Test {
 protected:
  // The order matters: initialize leaves the chart inactive, the next chart call activates it, and
  // only then is the start event sent. Ignition is set to 3 because a lower position clears
  // pending pop-ups and the fault latch. Forget comes last so that nothing recorded during
  // start-up reaches a test's expectations.
  void SetUp() override {
    LogicTestReset();
    HmiTextSetLanguage(0);
    hmi_nav_model_resetEvent();
    hmi_nav_model_initialize();
    hmi_nav_model_chart();
    hmi_nav_model_evStart();
    u8SysIgnPosition = 3;
    Forget();
  }
  // Models and timers live in globals, so they are reset here too and do not carry over into other
  // suites in the same binary.
  void TearDown() override { LogicTestReset(); }

  // Drops what was recorded but leaves the model's state alone. ElementsAre matches the whole
  // list, so tests call this just before the step they check.
  static void Forget() {
    hmi_standin::Clear();
    LogicTestClearQueuedFrames();
  }
  // The prefix also matches hide calls, so HmiViewInfoPopupHide counts as a view in the
  // expectations.
  static std::vector<std::string> Views() { return hmi_standin::CallsStartingWith("HmiView"); }
  static std::vector<std::string> Frames() { return LogicTestQueuedFrameTexts(); }
  // Builds the expected text through the same lookup the model uses, so the tests depend on text
  // ids and not on wording. max must not exceed the 30 characters of the local buffer.
  static std::string T(std::uint32_t id, std::uint8_t max = 30) {
    wchar_t text[30] = {};
    HmiTextGet(id, text, max);
    return hmi_standin::Text(text, 30);
  }
  static void Press(std::uint8_t button) { hmi_nav_model_button(button, 1); }
  static bool TimerRunning(std::uint8_t id) { return stHmiSoftTimerTbl[id].running != 0; }
  // Sets the inputs for a guidance page with an active route. It sends no event, so the model sees
  // them at the next evEnter or evDataChanged.
  static void Route(std::uint8_t waypoints) {
    u8NavBase = 2;
    u8NavRoute = 1;
    u8NavWaypoints = waypoints;
  }
};

TEST_F(NavModel, DestinationReachedShowsOnlyWhileTheScreenIsShownAndClosesAfterItsTimer) {
  Route(0);
  // Raised while the screen is hidden, the flag is consumed by the data event without leaving a
  // pop-up pending, so entering afterwards shows none.
  bNavReached = 1;
  hmi_nav_model_evDataChanged();
  EXPECT_EQ(bNavReached, 0) << "hidden: forgotten";
  hmi_nav_model_evEnter();
  hmi_nav_model_evDataChanged();
  EXPECT_EQ(hmi_nav_model_isPopupShown(), 0);

  Forget();
  bNavReached = 1;
  hmi_nav_model_evDataChanged();
  EXPECT_EQ(hmi_nav_model_isPopupShown(), 1);
  // ElementsAre also checks order: the page is redrawn first and the pop-up is laid over it.
  EXPECT_THAT(Views(), ElementsAre(StartsWith("HmiViewNavGuidanceShow("),
                                   "HmiViewInfoPopupDestinationShow(" + T(68049) + " " + T(68342) + ")"));
  EXPECT_TRUE(TimerRunning(23));
  // 60 ticks are 3000 ms, so one tick is 50 ms.
  EXPECT_EQ(stHmiSoftTimerTbl[23].ticks, 60u);

  Forget();
  EXPECT_EQ(hmi_nav_model_softTimerExpired(23), 1);
  EXPECT_EQ(hmi_nav_model_isPopupShown(), 0);
  // Expiry only hides the pop-up; the page beneath is not drawn again.
  EXPECT_THAT(Views(), ElementsAre("HmiViewInfoPopupHide()"));
  EXPECT_THAT(Frames(), ElementsAre(StartsWith("0x8048")));
  EXPECT_EQ(u8InfotainLastNavPageStatus, 0);
}

TEST_F(NavModel, ARisingFaultShowsTheFaultScreenOnceUntilItFallsAndRisesAgain) {
  Route(0);
  hmi_nav_model_evEnter();
  Forget();
  u8NavFault = 1;
  hmi_nav_model_evDataChanged();
  // Four lines, each as text and status 0; the last has nothing to say and shows text 7.
  const std::string fault = "line=[" + T(66508) + "/0 " + T(66872) + "/0 " + T(67162) + "/0 " + T(7) + "/0]";
  ASSERT_THAT(Views(), ElementsAre(HasSubstr(fault)));
  EXPECT_TRUE(TimerRunning(22));
  EXPECT_EQ(stHmiSoftTimerTbl[22].ticks, 60u);

  Forget();
  // The timer ends the fault screen although u8NavFault is still 1, which is why the next data
  // event must not bring it back.
  hmi_nav_model_softTimerExpired(22);
  EXPECT_THAT(Views(), ElementsAre(StartsWith("HmiViewNavGuidanceShow(")));
  Forget();
  hmi_nav_model_evDataChanged();  // still 1: no new edge
  EXPECT_THAT(Views(), ElementsAre(StartsWith("HmiViewNavGuidanceShow(")));

  // The fall has to be seen by a data event of its own; setting 0 and then 1 between two events
  // would show the model no edge.
  u8NavFault = 0;
  hmi_nav_model_evDataChanged();
  Forget();
  u8NavFault = 1;
  hmi_nav_model_evDataChanged();
  EXPECT_THAT(Views(), ElementsAre(HasSubstr(fault)));
}

TEST_F(NavModel, GuidanceFields) {
  struct Row {
    std::uint8_t unit;
    std::uint32_t distance;
    std::string value;  // empty: text 7
  };
  // Units 1 and 3 print the number as it is. Units 2 and 4 count tenths: below 100 one decimal is
  // kept (99 gives 9.9), from 100 on the value is rounded to a whole number (104 gives 10, 105
  // gives 11). Units 0 and 6 give text 7.
  const Row rows[] = {{1, 1234, "\"1234\""}, {3, 7, "\"7\""},    {2, 99, "\"9.9\""}, {2, 5, "\"0.5\""},
                      {2, 100, "\"10\""},    {2, 104, "\"10\""}, {4, 105, "\"11\""}, {6, 50, ""},
                      {0, 50, ""}};
  Route(0);
  hmi_nav_model_evEnter();
  for (const Row& r : rows) {
    Forget();
    u8NavDistanceUnits = r.unit;
    u32NavDistance = r.distance;
    hmi_nav_model_evDataChanged();
    // An ASSERT, because the next check indexes element 0 and must not run on an empty list.
    ASSERT_EQ(Views().size(), 1u);
    EXPECT_THAT(Views()[0], HasSubstr(" distance=" + (r.value.empty() ? T(7, 10) : r.value) + " "))
        << int(r.unit) << " " << r.distance;
  }
  // Codes 1 and 68 sit at the ends of the mapped range; 0, 69 and 255 lie outside it and fall back
  // to 48. Codes 1 and 10 share icon 0, so the mapping is not one to one.
  EXPECT_EQ(HmiNavTurnIcon(0), 48u);
  EXPECT_EQ(HmiNavTurnIcon(1), 0u);
  EXPECT_EQ(HmiNavTurnIcon(10), 0u);
  EXPECT_EQ(HmiNavTurnIcon(68), 47u);
  EXPECT_EQ(HmiNavTurnIcon(69), 48u);
  EXPECT_EQ(HmiNavTurnIcon(255), 48u);
  EXPECT_EQ(HmiNavCompassDeck(5), 8u);
  EXPECT_EQ(HmiNavCompassDeck(8), 0u);
  EXPECT_EQ(HmiNavCompassDeck(22), 11u);
}

TEST_F(NavModel, TheCompassReadsItsDeckByLanguageAndCutsAnUnknownDirection) {
  u8NavBase = 0;
  u8StgLanguageStatus = 5;
  // 9 is not a known direction and is drawn as 0, while the 3 used below passes through unchanged.
  u8NavGPSCompass = 9;
  hmi_nav_model_evEnter();
  EXPECT_THAT(Views(), ElementsAre("HmiViewNavCompassShow({head={2 0 0 0 0} compassDeck=8 direction=0})"));
  Forget();
  u8StgLanguageStatus = 8;
  u8NavGPSCompass = 3;
  hmi_nav_model_evLanguageChanged();
  EXPECT_THAT(Views(), ElementsAre("HmiViewNavCompassShow({head={2 0 0 0 0} compassDeck=0 direction=3})"));
}

TEST_F(NavModel, TheStreetIsCopiedWithinItsBufferAndAnEmptyOneGivesText7) {
  Route(0);
  for (wchar_t& c : strNavStreetNameText) c = L'S';  // no terminator in the buffer
  hmi_nav_model_evEnter();
  // The closing quote right after 21 characters makes a longer copy fail the match.
  EXPECT_THAT(Views(), ElementsAre(HasSubstr("street=\"" + std::string(21, 'S') + "\" ")));
  Forget();
  strNavStreetNameText[0] = 0;
  hmi_nav_model_evDataChanged();
  EXPECT_THAT(Views(), ElementsAre(HasSubstr("street=" + T(7) + " ")));
}

TEST_F(NavModel, OkOnGuidanceDuringACallQueuesNoRepeatAndTheBottomIsText7) {
  Route(0);
  hmi_nav_model_evEnter();
  EXPECT_THAT(Views(), ElementsAre(HasSubstr("head={2 1 0 0 1}")));
  Press(kOk);
  // 0x8045 is the repeat request.
  EXPECT_THAT(Frames(), ElementsAre("0x8045 00"));

  Forget();
  u8PhoneCallCount = 1;
  hmi_nav_model_evDataChanged();
  // During a call the last head field drops from 1 to 0 together with the bottom text, so the page
  // does not offer an OK that would do nothing.
  EXPECT_THAT(Views(), ElementsAre(HasSubstr("head={2 1 0 0 0}")));
  EXPECT_THAT(Views(), ElementsAre(HasSubstr("bottom=" + T(7) + "}")));
  Press(kOk);
  EXPECT_THAT(Frames(), IsEmpty());
}

TEST_F(NavModel, IgnitionBelowRunClearsPendingPopupsAndTheFaultLatch) {
  Route(1);
  hmi_nav_model_evEnter();
  Press(kRight);  // route menu
  Press(kOk);     // cancel-route pop-up
  ASSERT_EQ(hmi_nav_model_isPopupShown(), 1);
  hmi_nav_model_evExit();
  u8NavFault = 1;
  hmi_nav_model_evDataChanged();  // fault latched while hidden
  // The model notices the ignition only through the data event that follows. Position and fault
  // are then put back before entering, so that anything shown later could only come from
  // remembered state.
  u8SysIgnPosition = 1;
  hmi_nav_model_evDataChanged();
  u8SysIgnPosition = 3;
  u8NavFault = 0;
  Forget();
  hmi_nav_model_evEnter();
  hmi_nav_model_evDataChanged();
  EXPECT_EQ(hmi_nav_model_isPopupShown(), 0);
  // One view covers both calls. A surviving pop-up would add a second one, as the next test shows.
  EXPECT_THAT(Views(), ElementsAre(StartsWith("HmiViewPhoneListShow(")))
      << "the route menu again (page 1 kept), no fault screen, no pop-up";
}

TEST_F(NavModel, APopupPendingAtExitShowsAgainAfterEnter) {
  Route(1);
  hmi_nav_model_evEnter();
  Press(kRight);
  Press(kOk);
  ASSERT_EQ(hmi_nav_model_isPopupShown(), 1);
  hmi_nav_model_evExit();
  Forget();
  hmi_nav_model_evEnter();
  // Entering draws only the page; the pending pop-up returns with the next data event, again on
  // its first choice.
  EXPECT_EQ(hmi_nav_model_isPopupShown(), 0);
  hmi_nav_model_evDataChanged();
  EXPECT_EQ(hmi_nav_model_isPopupShown(), 1);
  EXPECT_THAT(Views(), ElementsAre(StartsWith("HmiViewPhoneListShow("), HasSubstr("selected=1")));
}

TEST_F(NavModel, RouteMenuCancelRouteYesSendsOnceAndNoSendsNothing) {
  Route(1);
  hmi_nav_model_evEnter();
  Forget();
  Press(kRight);
  EXPECT_EQ(u8InfotainLastNavPageStatus, 1);
  EXPECT_THAT(Views(), ElementsAre(AllOf(StartsWith("HmiViewPhoneListShow("), HasSubstr("cursor=1"),
                                         HasSubstr(T(65087) + "/0 " + T(65445)))));
  Forget();
  Press(kOk);
  EXPECT_THAT(Views(), ElementsAre(AllOf(HasSubstr("line=" + T(65556)), HasSubstr("selected=1"))));
  Forget();
  Press(kOk);
  // The cancel request is queued before the page memory frame, and ElementsAre holds that order.
  EXPECT_THAT(Frames(), ElementsAre("0x8046 00", StartsWith("0x8048")));
  EXPECT_EQ(u8InfotainLastNavPageStatus, 0);
  EXPECT_EQ(hmi_nav_model_isPopupShown(), 0);
  // Filters on the hide call alone, so other view calls made by this press do not matter here.
  EXPECT_THAT(hmi_standin::CallsStartingWith("HmiViewInfoPopupHide"), ElementsAre("HmiViewInfoPopupHide()"));

  // Waypoint line, second choice: nothing queued but the page memory.
  Press(kRight);
  // Down reaches the waypoint line, which is there because Route(1) set a waypoint.
  Press(kDown);
  Forget();
  Press(kOk);
  EXPECT_THAT(Views(), ElementsAre(HasSubstr("line=" + T(66055))));
  Press(kDown);
  EXPECT_THAT(Views().back(), HasSubstr("selected=2"));
  Forget();
  Press(kOk);
  EXPECT_THAT(Frames(), ElementsAre(StartsWith("0x8048")));
  EXPECT_EQ(hmi_nav_model_isPopupShown(), 0);
}

TEST_F(NavModel, ARouteLostInTheRouteMenuLeavesItAndDropsPage1) {
  Route(0);
  hmi_nav_model_evEnter();
  Press(kRight);
  ASSERT_EQ(u8InfotainLastNavPageStatus, 1);
  Forget();
  u8NavRoute = 0;
  // Losing the route takes the user out of the menu without a button press, and the remembered
  // page goes back to 0 so that a later entry does not reopen it.
  hmi_nav_model_evDataChanged();
  EXPECT_EQ(u8InfotainLastNavPageStatus, 0);
  EXPECT_THAT(Frames(), ElementsAre(StartsWith("0x8048")));
  EXPECT_THAT(Views(), ElementsAre(StartsWith("HmiViewNavGuidanceShow(")));
}

TEST_F(NavModel, TheCallPopupHoldsBackTheDestinationPopupAndItsTimer) {
  Route(0);
  hmi_nav_model_evEnter();
  bNavReached = 1;
  // The call pop-up comes up before the data event, so the reached flag turns into a pending
  // pop-up that waits, unlike on a hidden screen where it is forgotten.
  hmi_nav_model_evCallPopup(1);
  hmi_nav_model_evDataChanged();
  EXPECT_EQ(hmi_nav_model_isPopupShown(), 0) << "not over the call pop-up";
  Forget();
  // The end of the call pop-up is enough to show the waiting one; no data event is needed.
  hmi_nav_model_evCallPopup(0);
  EXPECT_EQ(hmi_nav_model_isPopupShown(), 1);
  EXPECT_THAT(Views(), ElementsAre(StartsWith("HmiViewInfoPopupDestinationShow(")));

  hmi_nav_model_evCallPopup(1);
  EXPECT_FALSE(TimerRunning(23)) << "stopped under the call pop-up";
  Forget();
  hmi_nav_model_evCallPopup(0);
  EXPECT_THAT(Views(), ElementsAre(StartsWith("HmiViewInfoPopupDestinationShow(")));
  EXPECT_EQ(stHmiSoftTimerTbl[23].ticks, 60u) << "a full 3000 ms again";
}

TEST_F(NavModel, ButtonsAndTimersOfOthersAreIgnored) {
  EXPECT_EQ(hmi_nav_model_softTimerExpired(20), 0);
  Route(0);
  hmi_nav_model_evEnter();
  Forget();
  // A raw value of 2 is not a press, and 7 is outside the button codes 0 to 4; neither may queue a
  // frame or draw.
  hmi_nav_model_button(kOk, 2);
  hmi_nav_model_button(7, 1);
  EXPECT_THAT(Frames(), IsEmpty());
  EXPECT_THAT(Views(), IsEmpty());
}

}  // namespace
