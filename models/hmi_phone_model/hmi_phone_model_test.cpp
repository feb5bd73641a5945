// The phone model and its interface code through their entries: list paging, the
// caller identities and call duration, the call page, the menu with its lists and
// please-wait pop-up, the prompt and the call-ended pop-up.
#include "hmi_phone_model.h"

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

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

// Drives the phone model through its public entries and checks two outputs: the recorded view
// calls and the frames queued for sending. The fixture starts the chart hidden and empties both
// records, so each test sets a status, sends the enter event and then presses buttons or delivers
// list data. Tests call Forget between steps so that exact matches cover just the latest step. The
// list, caller and duration tests call the interface functions directly, without entering the
// screen.
enum Button : std::uint8_t { kUp = 0, kDown = 1, kOk = 2, kRight = 3, kLeft = 4 };

class Phone : public ::testing::Test {
 protected:
  // The order matters: the data is cleared first, the first chart call activates the chart and the
  // start event follows. Forget comes last so that no output of the setup reaches a test.
  void SetUp() override {
    LogicTestReset();
    HmiTextSetLanguage(0);
    hmi_phone_model_resetEvent();
    hmi_phone_model_initialize();
    hmi_phone_model_chart();
    hmi_phone_model_evStart();
    u8PhoneNetworkStatus = 1;
    Forget();
  }
  void TearDown() override { LogicTestReset(); }

  static void Forget() {
    hmi_standin::Clear();
    LogicTestClearQueuedFrames();
  }
  static std::vector<std::string> Views() { return hmi_standin::CallsStartingWith("HmiView"); }
  static std::vector<std::string> Frames() { return LogicTestQueuedFrameTexts(); }
  // Looks up the expected text by its id in the language set in SetUp, so the tests hold no
  // wording of their own.
  static std::string T(std::uint32_t id) {
    wchar_t text[30] = {};
    HmiTextGet(id, text, 30);
    return hmi_standin::Text(text, 30);
  }
  static void Press(std::uint8_t button) { hmi_phone_model_button(button, 1); }
  static void Status(std::uint8_t s) {
    // The global is set before the event because the chart may choose its screen during the
    // broadcast.
    u8PhoneStatus = s;
    hmi_phone_model_evPhoneStatus(s);
  }
  static void List(std::uint8_t count, std::uint8_t type = 1) {
    u8InfotainListBrowserListEntries = count;
    u8InfotainListBrowserListType = type;
    // Entries are 27 characters apart, so the third, C, starts at index 54. Eight slots are filled
    // even when count is 9.
    for (std::uint8_t i = 0; i < 8; ++i) {
      wchar_t* e = &u8InfotainListBrowserStrings[i * 27];
      e[0] = L'A' + i;
      e[1] = 0;
    }
  }
  static std::string LastView() { return Views().empty() ? "" : Views().back(); }
};

TEST_F(Phone, ListPaging) {
  struct Row {
    std::uint8_t count;
    std::vector<int> moves;  // +1 down, -1 up
    std::uint8_t item;
    std::uint8_t start;
  };
  // Item and start are 0-based. In the row with nine entries and four moves up, the item goes 8,
  // 7, 6, 5, and 5 lies on the page that starts at 4.
  const Row rows[] = {
      {3, {-1}, 2, 0},                          // one page: up from 0 selects the last
      {3, {+1, +1, +1}, 0, 0},                  // down from the last wraps
      {8, {+1, +1, +1, +1}, 4, 4},              // 0-3, then 4-7
      {7, {+1, +1, +1, +1}, 4, 3},              // 0-3, then 3-6
      {9, {+1, +1, +1, +1, +1, +1, +1, +1}, 8, 6},  // 6, 7 and the markers
      {9, {-1}, 8, 6},
      {9, {-1, -1, -1, -1}, 5, 4},
      {0, {-1}, 255, 0},                        // an empty list wraps to 255
  };
  for (const Row& r : rows) {
    List(r.count);
    // Puts the item and the page back to 0, so that each row starts afresh.
    HmiPhnListReset();
    for (int m : r.moves) (m > 0 ? HmiPhnListDown : HmiPhnListUp)();
    EXPECT_EQ(HmiPhnListCurrentItem(), r.item) << int(r.count);
    EXPECT_EQ(HmiPhnListStartingPosition(), r.start) << int(r.count);
  }
}

TEST_F(Phone, TheLastPageOfNineShowsMarkersInPlaceOfTheNinthEntryAndSelectingItSendsNothing) {
  List(9);
  HmiPhnListReset();
  // Up from item 0 wraps to item 8 on the page starting at 6. G and H are items 6 and 7, and the
  // cursor is 8 - 6 + 1 = 3, on the first marker.
  HmiPhnListUp();  // the last page
  EXPECT_THAT(LastView(), HasSubstr("line=[\"G\"/0 \"H\"/0 " + T(71975) + "/1 " + T(72326) + "/1]"));
  EXPECT_THAT(LastView(), HasSubstr("cursor=3"));
  HmiPhnListSelect(0);
  EXPECT_THAT(Frames(), IsEmpty());
  // Item 7 is a real entry and is sent as 8. The argument 0 gives action 01 and 1 gives action 00.
  HmiPhnListUp();
  HmiPhnListSelect(0);
  HmiPhnListSelect(1);
  // LIST_ENTRY_REQUEST_CMD: the entry (1-based), then the action.
  EXPECT_THAT(Frames(), ElementsAre("0x804A 08 01", "0x804A 08 00"));
  List(0);
  HmiPhnListReset();
  HmiPhnListUp();
  Forget();
  HmiPhnListSelect(0);
  EXPECT_THAT(Views(), IsEmpty());
  EXPECT_THAT(hmi_standin::Calls(), IsEmpty()) << "item 255 of an empty list selects nothing";
}

TEST_F(Phone, AFullListEntryIsCopiedWithinItsSlot) {
  List(2);
  // Fills the whole first slot, so a copy that looked for a terminator would run on into B.
  // Exactly 27 characters must come out, with B still an entry of its own.
  for (int i = 0; i < 27; ++i) u8InfotainListBrowserStrings[i] = L'x';  // no 0 in the slot
  HmiPhnListReset();
  HmiPhnShowList();
  EXPECT_THAT(LastView(), HasSubstr("line=[\"" + std::string(27, 'x') + "\"/0 \"B\"/0 "));
}

TEST_F(Phone, CallerIdsAndDuration) {
  u8CallerIDValidity = 1;
  u8CallerIDIcon = 5;
  HmiPhnUpdateCallerId();
  Forget();
  HmiPhnShowCallerId(0, 0);
  // No number was set here, so the replacement text and icon 0 are expected although icon 5 was
  // given.
  EXPECT_THAT(LastView(), AllOf(HasSubstr("icon=0"), HasSubstr("line=" + T(69483)), HasSubstr("selected=1")));

  for (wchar_t& c : strCallerIDNumberText) c = L'5';  // no terminator
  // Validity 2 fills the secondary caller, shown with the second argument 1; validity 1 above was
  // the primary.
  u8CallerIDValidity = 2;
  HmiPhnUpdateCallerId();
  HmiPhnShowCallerId(1, 1);
  EXPECT_THAT(LastView(), AllOf(HasSubstr("icon=5"), HasSubstr("line=\"" + std::string(25, '5') + "\""),
                                HasSubstr("headline=" + T(73812)), HasSubstr("selected=2")));
  // After the swap the primary caller shows the number that was stored as secondary.
  HmiPhnSwapCallerIds(1);
  HmiPhnShowCallerId(0, 0);
  EXPECT_THAT(LastView(), HasSubstr("line=\"" + std::string(25, '5') + "\""));

  // Validity 0 clears both callers, so each shows the replacement text again.
  u8CallerIDValidity = 0;
  HmiPhnUpdateCallerId();
  HmiPhnShowCallerId(0, 0);
  EXPECT_THAT(LastView(), AllOf(HasSubstr("icon=0"), HasSubstr("line=" + T(69483))));
  HmiPhnShowCallerId(0, 1);
  EXPECT_THAT(LastView(), HasSubstr("line=" + T(69483)));

  // Hours appear from 3600 seconds on. 65534 is 18 * 3600 + 12 * 60 + 14, and the largest value,
  // 65535, shows dashes instead of a time.
  const std::pair<std::uint16_t, const char*> durations[] = {
      {59, "0:59"}, {3599, "59:59"}, {3600, "1:00:00"}, {65534, "18:12:14"}, {65535, "--:--:--"}};
  for (const auto& [s, text] : durations) {
    HmiPhnShowCallDuration(s);
    EXPECT_THAT(LastView(), HasSubstr(std::string("duration=\"") + text + "\"")) << s;
  }
}

TEST_F(Phone, NormalMutedAndNoNetworkCallPages) {
  Status(5);
  hmi_phone_model_evEnter();
  EXPECT_THAT(LastView(), AllOf(StartsWith("HmiViewPhoneCallShow("), HasSubstr("cursor=1")));
  // Up from the first option wraps to the third, whose OK sends 3.
  Press(kUp);
  EXPECT_THAT(LastView(), HasSubstr("cursor=3"));
  Press(kOk);
  EXPECT_THAT(Frames(), ElementsAre("0x804B 03"));

  Forget();
  u8PhoneMuteStatus = 1;
  hmi_phone_model_evMute(1);
  // The highlight was off the first option: the muted page opens on its line 1.
  EXPECT_THAT(LastView(), AllOf(HasSubstr(T(70773)), HasSubstr("cursor=1")));
  Press(kOk);
  EXPECT_THAT(Frames(), ElementsAre("0x804B 04"));
  Press(kDown);
  EXPECT_THAT(LastView(), HasSubstr("cursor=2"));
  // Frames add up until Forget, so the 04 of the first line is still listed before the 00 of the
  // second.
  Press(kOk);
  EXPECT_THAT(Frames(), ElementsAre("0x804B 04", "0x804B 00"));

  Forget();
  // Status 1 draws the no-network page while the chart stays on its call screen, so status 5 can
  // bring the call page straight back.
  Status(1);
  EXPECT_THAT(Views(), ElementsAre(HasSubstr("line=[" + T(74118) + "/0")));
  Forget();
  Status(5);
  EXPECT_THAT(Views(), ElementsAre(StartsWith("HmiViewPhoneCallShow(")));
}

TEST_F(Phone, MenuListRequestPleaseWaitAndCancel) {
  Status(0);
  hmi_phone_model_evEnter();
  EXPECT_THAT(Views(), ElementsAre(AllOf(StartsWith("HmiViewInfoSubmenuShow("), HasSubstr("cursor=1"))));
  Press(kOk);
  EXPECT_THAT(Frames(), ElementsAre("0x8049 01"));
  Forget();
  hmi_phone_model_evListWait(1);
  EXPECT_THAT(Views(), ElementsAre("HmiViewInfoPopupWaitShow(" + T(75138) + ")"));
  // The second OK must add nothing: a single cancel frame is expected for both presses.
  Press(kOk);
  Press(kOk);
  EXPECT_THAT(Frames(), ElementsAre("0x8050 00"));
  Forget();
  hmi_phone_model_evListWait(0);
  // The hide is the only view call, as the menu underneath is not drawn again.
  EXPECT_THAT(Views(), ElementsAre("HmiViewInfoPopupHide()"));
  Press(kDown);
  EXPECT_THAT(LastView(), HasSubstr("cursor=2")) << "back on line 1, moved to line 2";
}

TEST_F(Phone, ListDataOpensListOneAndALanguageChangeRedrawsOnlyTheList) {
  Status(0);
  hmi_phone_model_evEnter();
  List(3, 2);
  Forget();
  // List type 2 belongs to the first menu line and opens its list even though OK was never
  // pressed.
  hmi_phone_model_evListBrowser(2);
  EXPECT_THAT(Frames(), IsEmpty()) << "no list request";
  EXPECT_THAT(Views(), ElementsAre(HasSubstr("headline=" + T(68922))));
  Press(kDown);
  Forget();
  hmi_phone_model_evLanguageChanged();
  // Exactly one view call with the cursor still on the second entry: the language change neither
  // rebuilds the screen nor resets the list.
  EXPECT_THAT(Views(), ElementsAre(AllOf(HasSubstr("\"A\"/0 \"B\"/0 \"C\"/0"), HasSubstr("cursor=2"))));
}

TEST_F(Phone, AnEntryChosenThenStatus4OpensThePromptWhichOkSendsAndClosesAtTheNextTick) {
  Status(0);
  hmi_phone_model_evEnter();
  List(3, 2);
  hmi_phone_model_evListBrowser(2);
  Press(kOk);
  EXPECT_THAT(Frames(), ElementsAre("0x804A 01 01"));
  Forget();
  // Opens the prompt only because OK chose an entry just before.
  Status(4);
  EXPECT_THAT(Views(), ElementsAre(AllOf(StartsWith("HmiViewInfoPopupChoiceShow("), HasSubstr(T(72689)))));
  Press(kOk);
  // Exactly one frame: the OK goes to the prompt and does not select the list entry underneath
  // again.
  EXPECT_THAT(Frames(), ElementsAre("0x804B 00"));
  EXPECT_TRUE(stHmiSoftTimerTbl[20].running);
  // The delay of 50 is one tick. The pop-up stays up until the expiry below hides it.
  EXPECT_EQ(stHmiSoftTimerTbl[20].ticks, 1u);
  Forget();
  EXPECT_EQ(hmi_phone_model_softTimerExpired(20), 1);
  EXPECT_THAT(Views(), ElementsAre("HmiViewInfoPopupHide()"));
  // An id that is not this model's returns 0.
  EXPECT_EQ(hmi_phone_model_softTimerExpired(22), 0);
}

TEST_F(Phone, TheMenuLineAndTheCallOptionAreKeptAcrossExitAndEnter) {
  Status(0);
  hmi_phone_model_evEnter();
  Press(kDown);
  hmi_phone_model_evExit();
  Forget();
  hmi_phone_model_evEnter();
  EXPECT_THAT(Views(), ElementsAre(HasSubstr("cursor=2")));

  hmi_phone_model_evExit();
  u8PhoneStatus = 5;
  // The screen is hidden, so this only updates the chart's status copy; nothing is drawn before
  // the next enter.
  hmi_phone_model_evPhoneStatus(5);
  hmi_phone_model_evEnter();
  Press(kDown);  // second option
  hmi_phone_model_evExit();
  Forget();
  hmi_phone_model_evEnter();
  EXPECT_THAT(Views(), ElementsAre(AllOf(StartsWith("HmiViewPhoneCallShow("), HasSubstr("cursor=2"))));
}

TEST_F(Phone, TheCallEndedPopupBlocksButtonsUntilItsTimer) {
  Status(5);
  u8PhoneCallCount = 1;
  // Gives the model a previous count of 1, without which the later 0 would not be a drop.
  HmiPhnUpdateCallCount(1);
  hmi_phone_model_evEnter();
  Forget();
  u8PhoneCallCount = 0;
  HmiPhnUpdateCallCount(0);
  EXPECT_THAT(Views(), ElementsAre(AllOf(StartsWith("HmiViewInfoPopupShow("), HasSubstr(T(74856)))));
  // A delay of 3000 at 50 per tick makes 60 ticks.
  EXPECT_EQ(stHmiSoftTimerTbl[20].ticks, 60u);
  Forget();
  Press(kOk);
  EXPECT_THAT(Frames(), IsEmpty());
  hmi_phone_model_softTimerExpired(20);
  Press(kOk);
  // The highlight never left the first option, so OK sends 0 once the block is lifted.
  EXPECT_THAT(Frames(), ElementsAre("0x804B 00"));
}

}  // namespace
