// The menu engine: the visible list, moves and pages, submenus and going back,
// refreshes after data changes, the rows it fills, and the accessors it reads.
#include <gmock/gmock.h>

#include "stg_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The fixture header does not export this menu. The declaration must stay outside the unnamed
// namespace, where it would name a separate object with internal linkage and fail to link.
extern const tStgMenu stStgMenuHeaterOneTime;

namespace {

using StgEngine = StgTest;

// The call names recorded, without their arguments.
std::vector<std::string> Names() {
  // Cuts each record at its first parenthesis, so "HmiViewSettingsCursorSet(2, 0)" becomes
  // "HmiViewSettingsCursorSet". A record without a parenthesis is kept whole, because find then
  // returns npos.
  std::vector<std::string> out;
  for (const std::string& c : hmi_standin::Calls()) out.push_back(c.substr(0, c.find('(')));
  return out;
}

// The texts of the four rows of the last drawn page.
std::vector<std::string> RowTexts() {
  // W prints a text in the same form as T, so the result can be compared directly with Texts().
  std::vector<std::string> out;
  for (const tGfxSettingsRow& r : stGfxSettingsMenu.row) out.push_back(StgTest::W(r.text));
  return out;
}

// The texts of the visible items of menu.
std::vector<std::string> Visible(const tStgMenu& menu) {
  // Makes menu current and overwrites stStgActiveMenu, but leaves the menu's selection state
  // alone. A test that calls this midway goes on with menu as the current one.
  stStgMenuCurrent = &menu;
  const std::uint8_t count = HmiStgBuildVisibleList();
  std::vector<std::string> out;
  for (std::uint8_t i = 0; i < count; ++i) out.push_back(StgTest::T(stStgActiveMenu[i]->text));
  return out;
}

// Looks the expected texts up by id in the current language, so the tests hold text ids and not
// the wording itself.
std::vector<std::string> Texts(std::initializer_list<std::uint32_t> ids) {
  std::vector<std::string> out;
  for (const std::uint32_t id : ids) out.push_back(StgTest::T(id));
  return out;
}

// A page has four rows, and the last page is filled from the end of the list instead of being left
// short. With six items, page 0 shows items 0 to 3 and page 1 starts at 6 - 4 = 2 and shows items
// 2 to 5. Items 2 and 3 therefore lie on both pages.
TEST_F(StgEngine, UpAndDownWrapAroundASixItemList) {
  Show(stStgMenuLocks);  // six items
  const tStgMenuState& s = *stStgMenuLocks.selection;
  ASSERT_EQ(s.count, 6);
  ClearRecords();

  // Item 5 is drawn on row 5 - 2 + 1 = 4, since cursor rows count from 1. The wrap is a single
  // draw of the new page with no separate cursor call, and both arrows are set even on the last
  // page.
  HmiStgMenuUp();  // from the first item to the last
  EXPECT_EQ(s.selected, 5);
  EXPECT_EQ(s.page, 1);
  EXPECT_EQ(s.firstRow, 2);
  EXPECT_EQ(stGfxSettingsMenu.cursorRow, 4u);
  EXPECT_THAT(Names(), ElementsAre("HmiViewSettingsListShow"));
  EXPECT_EQ(RowTexts(), Texts({38216, 38443, 38695, 39162}));
  EXPECT_EQ(stGfxSettingsMenu.upArrow, 1u);
  EXPECT_EQ(stGfxSettingsMenu.downArrow, 1u);

  ClearRecords();
  HmiStgMenuDown();  // from the last item to the first
  EXPECT_EQ(s.selected, 0);
  EXPECT_EQ(s.page, 0);
  EXPECT_EQ(s.firstRow, 0);
  EXPECT_EQ(stGfxSettingsMenu.cursorRow, 1u);
  EXPECT_THAT(Names(), ElementsAre("HmiViewSettingsListShow"));
  EXPECT_EQ(RowTexts(), Texts({37711, 37963, 38216, 38443}));
}

// While moving, the page is a state of its own and not simply selected / 4. Coming up from item 5,
// item 2 is still shown on page 1, although 2 / 4 is 0. Only the step beyond the first row of a
// page changes the page.
TEST_F(StgEngine, MovingOffThePageDrawsTheOtherPageThenSetsTheCursor) {
  Show(stStgMenuLocks);
  const tStgMenuState& s = *stStgMenuLocks.selection;
  for (int i = 0; i < 4; ++i) HmiStgMenuUp();  // 5, 4, 3, 2: page 1, first row 2
  ASSERT_EQ(s.selected, 2);
  ASSERT_EQ(s.firstRow, 2);
  ClearRecords();

  // Unlike the wrap, this move gives three calls: the list of page 0, the cursor on row 1 - 0 + 1
  // = 2, and the list once more. The order matters, because the cursor row only has a meaning for
  // the page already drawn.
  HmiStgMenuUp();  // item 1 lies on page 0
  EXPECT_EQ(s.page, 0);
  EXPECT_EQ(s.firstRow, 0);
  EXPECT_THAT(Names(), ElementsAre("HmiViewSettingsListShow", "HmiViewSettingsCursorSet", "HmiViewSettingsListShow"));
  EXPECT_EQ(Calls()[1], "HmiViewSettingsCursorSet(2, 0)");
  EXPECT_EQ(RowTexts(), Texts({37711, 37963, 38216, 38443}));

  ClearRecords();
  // Item 2 is now row 3 of page 0, while a moment ago it was row 1 of page 1. The page stays as
  // long as the selected item is on it.
  HmiStgMenuDown();  // within the page: the cursor moves, the list is shown again
  EXPECT_THAT(Calls("HmiViewSettingsCursorSet"), ElementsAre("HmiViewSettingsCursorSet(3, 0)"));
  EXPECT_THAT(Names(), ElementsAre("HmiViewSettingsCursorSet", "HmiViewSettingsListShow"));
}

// Prefix deck 3 is the mark for on and deck 4 the one for off. OK sends the opposite of a defined
// status: 1 sends 00 and 0 sends 01. Status 2 is neither, so the row is greyed and drawn as on,
// yet OK still queues a frame, with the value 00.
TEST_F(StgEngine, AnUndefinedOnOffStatusIsGreyedOnAndOkRequestsTheDefault) {
  struct Row {
    std::uint8_t status;
    std::uint32_t prefix, greyed;
    const char* frame;
  };
  const Row rows[] = {{2, 3, 1, "0x800B [00]"}, {1, 3, 0, "0x800B [00]"}, {0, 4, 0, "0x800B [01]"}};
  for (const Row& r : rows) {
    // Each row needs an empty frame queue and a fresh selection, or the single frame expected
    // below would be joined by the frames of the rows before.
    Reset();
    u8StgEasyEntryExitStatus = r.status;
    // SelectItem builds the list and sets the selection but draws nothing, so the page has to be
    // drawn before RowOf can find the row.
    ASSERT_TRUE(SelectItem(stStgMenuVehicle, 33301));
    HmiStgDrawPage();
    const tGfxSettingsRow* row = RowOf(33301);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->prefixDeck, r.prefix) << "status " << int(r.status);
    EXPECT_EQ(row->greyed, r.greyed) << "status " << int(r.status);
    EXPECT_EQ(row->suffixDeck, 0u);
    HmiStgActivateItem();
    EXPECT_THAT(Frames(), ElementsAre(r.frame)) << "status " << int(r.status);
  }
}

// Greyed alone does not tell whether OK works. An undefined status is greyed and still sends,
// while here the modify status of 1 blocks the request. The row keeps showing its present value,
// off.
TEST_F(StgEngine, ASettingTheVehicleWillNotChangeIsGreyedAndOkSendsNothing) {
  u8StgFCWFrontDistAlertModifyStatus = 1;
  ASSERT_TRUE(SelectItem(stStgMenuFcw, 22530));
  HmiStgDrawPage();
  ASSERT_NE(RowOf(22530), nullptr);
  EXPECT_EQ(RowOf(22530)->greyed, 1u);
  EXPECT_EQ(RowOf(22530)->prefixDeck, 4u);
  HmiStgActivateItem();
  EXPECT_THAT(Frames(), IsEmpty());
}

// For these configuration bytes 0 means fitted, so the zeroed data model offers both mirror items.
// One fitted item is enough to list the submenu, and any value but 0 tried here hides an item.
TEST_F(StgEngine, ASubmenuIsListedOnlyWhenOneOfItsOwnItemsPassesItsTest) {
  u8StgMirrorAutofoldConfig = 1;
  u8StgMirrorRevTiltConfig = 1;
  EXPECT_FALSE(SelectItem(stStgMenuVehicle, 39473));
  u8StgMirrorRevTiltConfig = 0;
  EXPECT_TRUE(SelectItem(stStgMenuVehicle, 39473));
  // A configuration byte of 2 hides like 1.
  u8StgMirrorAutofoldConfig = 2;
  u8StgMirrorRevTiltConfig = 2;
  EXPECT_FALSE(SelectItem(stStgMenuVehicle, 39473));
}

// The item is selected while the mirror items are still fitted, and the bytes change without a
// refresh. The entry itself therefore has to notice that the submenu is empty.
TEST_F(StgEngine, ASubmenuEmptyOnEntryGoesBackToTheMenuAbove) {
  ASSERT_TRUE(SelectItem(stStgMenuVehicle, 39473));
  const std::uint8_t before = stStgMenuVehicle.selection->count;
  u8StgMirrorAutofoldConfig = 1;  // both mirror items gone before the entry
  u8StgMirrorRevTiltConfig = 1;
  HmiStgEnterSubmenu();
  EXPECT_EQ(stStgMenuCurrent, &stStgMenuVehicle);
  // The submenu item fails its own test now too, so the list above is rebuilt with one item fewer.
  // That change of count is what moves the selection to 0.
  EXPECT_EQ(stStgMenuVehicle.selection->count, before - 1);
  EXPECT_EQ(stStgMenuVehicle.selection->selected, 0) << "the count changed: back to the top";
  // The empty submenu is never shown: the one draw recorded is that of the vehicle menu, with the
  // transition value 1 that a normal entry also uses.
  ASSERT_EQ(Calls("HmiViewSettingsListShow").size(), 1u);
  EXPECT_EQ(W(stGfxSettingsMenu.title), T(30619));
  EXPECT_THAT(Calls("HmiViewSettingsListShow")[0], ::testing::EndsWith(", 1)"));
}

// One refresh climbs two levels here, from the submenu past the lighting menu to the vehicle menu.
// Going up a single level would leave the driver on an empty list.
TEST_F(StgEngine, ADataChangeThatEmptiesTheMenuLeavesUpToTheFirstMenuWithAnItem) {
  ASSERT_TRUE(SelectItem(stStgMenuLighting, 35991));
  HmiStgEnterSubmenu();
  ASSERT_EQ(stStgMenuCurrent, &stStgMenuAhl);
  for (std::uint8_t* c : {&u8StgAHLTrafficConfig, &u8StgAutoHighBeamConfig, &u8StgAutolampConfig,
                          &u8ApproachDetectionConfig, &u8DaytimeRunningLampsConfig})
    *c = 1;
  HmiStgRefreshVisible();
  EXPECT_EQ(stStgMenuCurrent, &stStgMenuVehicle) << "the lighting menu is empty too";
}

// The refresh compares counts and not items. Swapping one item for another keeps the selected
// index, whichever item is at that index afterwards, and only a different count sends the
// selection back to 0.
TEST_F(StgEngine, ADataChangeResetsTheSelectionOnlyWhenTheVisibleCountChanges) {
  u8StgAEISConfig = 1;
  ASSERT_TRUE(SelectItem(stStgMenuVehicle, 37570));
  const std::uint8_t selected = stStgMenuVehicle.selection->selected;
  ASSERT_GT(selected, 0);
  u8StgAEISConfig = 0;  // one item comes, another goes: the same count
  u8StgEasyEntryExitConfig = 1;
  HmiStgRefreshVisible();
  EXPECT_EQ(stStgMenuVehicle.selection->selected, selected);
  u8StgEasyEntryExitConfig = 0;  // one more item
  HmiStgRefreshVisible();
  EXPECT_EQ(stStgMenuVehicle.selection->selected, 0);
  // The stored count is checked against a list built afresh from the same configuration.
  EXPECT_EQ(stStgMenuVehicle.selection->count, selected == 0 ? 0 : Visible(stStgMenuVehicle).size());
}

// Going back only changes the current menu, and the caller has to draw it. The records are cleared
// after the entry, because entering the submenu does draw.
TEST_F(StgEngine, GoingBackShowsTheItemTheSubmenuWasEnteredFrom) {
  ASSERT_TRUE(SelectItem(stStgMenuVehicle, 37570));
  const std::uint8_t selected = stStgMenuVehicle.selection->selected;
  HmiStgEnterSubmenu();
  ASSERT_EQ(stStgMenuCurrent, &stStgMenuLocks);
  ClearRecords();
  HmiStgMenuBack();
  EXPECT_EQ(stStgMenuCurrent, &stStgMenuVehicle);
  EXPECT_EQ(stStgMenuVehicle.selection->selected, selected);
  EXPECT_THAT(Calls(), IsEmpty()) << "going back does not draw";
}

// Suffix deck 1 marks a row that opens something. Prefix deck 0 leaves a row of the main menu at
// the edge, and deck 5 indents the same kind of row in a list of settings.
TEST_F(StgEngine, RowMarksOfSubmenusAndSpecialScreens) {
  Show(stStgMenuMain);  // submenus only
  for (const std::uint32_t id : {30619u, 33u, 55551u}) {
    ASSERT_NE(RowOf(id), nullptr) << id;
    EXPECT_EQ(RowOf(id)->prefixDeck, 0u) << id;
    EXPECT_EQ(RowOf(id)->suffixDeck, 1u) << id;
  }
  // A setting list indents its submenu and screen rows.
  ASSERT_TRUE(SelectItem(stStgMenuVehicle, 78302));
  HmiStgDrawPage();
  EXPECT_EQ(RowOf(78302)->prefixDeck, 5u);
  EXPECT_EQ(RowOf(78302)->suffixDeck, 1u);
  ASSERT_TRUE(SelectItem(stStgMenuVehicle, 40213));
  HmiStgDrawPage();
  EXPECT_EQ(RowOf(40213)->prefixDeck, 5u);
  EXPECT_EQ(RowOf(40213)->suffixDeck, 1u);
  EXPECT_EQ(RowOf(40213)->greyed, 0u);
  EXPECT_TRUE(HmiStgSelectedOpensScreen());
  EXPECT_EQ(HmiStgSelectedItemType(), STG_KIND_NEUTRAL_TOW);
  // Neutral tow while the vehicle refuses it.
  u8StgNeutralTowModifyStatus = 1;
  // A new draw is enough, since the modify status changes the look of the row and not the list.
  // The row stays listed and selected, but loses its suffix mark and no longer opens its screen.
  HmiStgDrawPage();
  EXPECT_EQ(RowOf(40213)->greyed, 1u);
  EXPECT_EQ(RowOf(40213)->suffixDeck, 0u);
  EXPECT_FALSE(HmiStgSelectedOpensScreen());
}

// Bundle 16 drops item 56772, while 0, 3 and 15 keep it. Units 1 adds item 56887 and units 0 adds
// 57160, so at most one of the two is listed. Units 2 and 7 add neither.
TEST_F(StgEngine, LanguageAndSecondScaleItemsFollowTheirConfiguration) {
  struct Row {
    std::uint8_t bundle, units;
    std::vector<std::uint32_t> items;
  };
  const Row rows[] = {
      {16, 2, {55635, 56246}},
      {3, 1, {55635, 56246, 56772, 56887}},
      {0, 0, {55635, 56246, 56772, 57160}},
      {15, 7, {55635, 56246, 56772}},
  };
  for (const Row& r : rows) {
    u8StgLanguageBundleConfig = r.bundle;
    u8ICPlantConfigUnits = r.units;
    std::vector<std::string> expected;
    for (const std::uint32_t id : r.items) expected.push_back(T(id));
    EXPECT_EQ(Visible(stStgMenuDisplay), expected) << "bundle " << int(r.bundle) << " units " << int(r.units);
  }
}

// Being offered and having visible items are separate questions. With only Tallune or the torque
// page fitted, the list holds one item and the menu is still not available.
TEST_F(StgEngine, TheDriverAssistMenuIsOfferedByItsItemsButNotByTalluneOrTorque) {
  // These bytes mean fitted when 0, so they have to be set to 1 to take the items away. The auto
  // start-stop information, traffic sign and torque page bytes work the other way round, and their
  // 0 after Reset already means absent.
  const auto none_fitted = [] {
    for (std::uint8_t* c : {&u8StgKorvConfig, &u8StgBSMConfig, &u8StgTalluneConfig, &u8StgFCWDistanceAlertConfig,
                            &u8StgFCWSensitivityConfig, &u8StgCTAConfig, &u8StgACCConfig, &u8StgDASConfig,
                            &u8StgHillStartAssistConfig, &u8StgLAModeConfig, &u8StgLAIntensityConfig,
                            &u8StgFPAConfig, &u8StgRPAConfig, &u8StgTPMSConfig})
      *c = 1;
  };
  struct Row {
    const char* fitted;
    std::uint8_t* config;
    std::uint8_t value;
    std::uint8_t available;
  };
  const Row rows[] = {
      {"nothing", nullptr, 0, 0},
      {"Tallune only", &u8StgTalluneConfig, 0, 0},
      {"torque page only", &u8OstrelAWDConfig, 1, 0},
      {"traction control", &u8StgKorvConfig, 0, 1},
      {"auto start-stop information", &u8StgInformationAutoStartStopConfig, 1, 1},
      {"traffic signs", &u8StgTrafficSignRecogConfig, 1, 1},
      {"driver alert", &u8StgDASConfig, 0, 1},
      {"lane assist intensity", &u8StgLAIntensityConfig, 0, 1},
      {"tyre pressure reset", &u8StgTPMSConfig, 0, 1},
  };
  for (const Row& r : rows) {
    Reset();
    none_fitted();
    if (r.config != nullptr) *r.config = r.value;
    // No menu is current at this point, because Reset cleared it and Visible runs afterwards. The
    // answer must not depend on the current menu or on its list.
    EXPECT_EQ(HmiStgDriverAssistMenuAvailable(), r.available) << r.fitted;
    EXPECT_EQ(Visible(stStgMenuDriverAssist).size(), r.config == nullptr ? 0u : 1u) << r.fitted;
  }
}

// In an option list, prefix deck 2 marks the chosen option and deck 1 the others. Status 8 matches
// no option, so no row is marked and the selection starts on index 2, which is cursor row 2 + 1 =
// 3.
TEST_F(StgEngine, AnOptionListWithAnUndefinedStatusStartsOnTheDefaultOption) {
  u8StgAutolampDelayStatus = 8;
  ASSERT_TRUE(SelectItem(stStgMenuLighting, 36703));
  HmiStgEnterSubmenu();
  ASSERT_EQ(stStgMenuCurrent, &stStgMenuAutolampDelay);
  EXPECT_EQ(stStgMenuAutolampDelay.selection->selected, 2);
  EXPECT_EQ(stGfxSettingsMenu.cursorRow, 3u);
  for (const tGfxSettingsRow& r : stGfxSettingsMenu.row) EXPECT_EQ(r.prefixDeck, 1u) << "no option chosen";
  EXPECT_EQ(enuSettingsAnim, 0u) << "the transition is used by one push only";
  EXPECT_THAT(Calls("HmiViewSettingsListShow")[0], ::testing::EndsWith(", 1)"));
  // Entered again with a defined status: the first item.
  u8StgAutolampDelayStatus = 6;
  ASSERT_TRUE(SelectItem(stStgMenuLighting, 36703));
  HmiStgEnterSubmenu();
  EXPECT_EQ(stStgMenuAutolampDelay.selection->selected, 0);
  EXPECT_EQ(RowOf(37394)->prefixDeck, 2u);
}

// Screen 4 is resolved through the remembered driver page and screen 5 through the settings page.
// The driver page only matters for screen 4, and the settings page only for screen 5.
TEST_F(StgEngine, ResumingSelectsTheRememberedInformationScreen) {
  struct Row {
    std::uint8_t screen, driverPage, settingsPage;
    const tStgMenu* menu;
    std::uint8_t selected;
  };
  u8StgInformationPelionConfig = 1;
  u8StgTrafficSignRecogConfig = 1;
  const Row rows[] = {
      {4, 1, 0, &stStgMenuDriverAlert, 1},
      {4, 2, 0, &stStgMenuTrafficSigns, 0},
      {5, 0, 0, &stStgMenuPelion, 0},
      {5, 0, 1, &stStgMenuVehicle, 0},  // the seat-belt item is not fitted: the first item
  };
  for (const Row& r : rows) {
    u8LastActiveScreenStatus = r.screen;
    u8LastDriverPageStatus = r.driverPage;
    u8LastSettingsPageStatus = r.settingsPage;
    // The flag has to be set before the menu is entered, and the remembered item is selected after
    // that. There is no Reset between the rows, so each one must find its menu again from the
    // root.
    HmiStgSetResumeLast(1);
    HmiStgEnterMenu();
    HmiStgSelectLastItem();
    EXPECT_EQ(stStgMenuCurrent, r.menu) << int(r.screen) << " " << int(r.driverPage);
    EXPECT_EQ(stStgMenuCurrent->selection->selected, r.selected) << int(r.screen) << " " << int(r.driverPage);
  }
}

// The row text is built from the hour and minute bytes and not fetched by a text id. W puts quotes
// around what it prints, which is why they are part of the expected strings.
TEST_F(StgEngine, TheHeaterTimeItemWritesItsOwnText) {
  u8FOHConfig = 1;
  u8FOHOneTimeHourStatus = 7;
  u8FOHOneTimeMinuteStatus = 5;
  Show(stStgMenuHeaterOneTime);
  EXPECT_EQ(W(stGfxSettingsMenu.row[0].text), "\"07:05\"");
  EXPECT_EQ(stGfxSettingsMenu.row[0].suffixDeck, 1u);
  EXPECT_EQ(stGfxSettingsMenu.row[0].prefixDeck, 5u);
  u8FOHOneTimeHourStatus = 24;  // no time: the row stays empty
  HmiStgDrawPage();
  EXPECT_EQ(W(stGfxSettingsMenu.row[0].text), "\"\"");
}

// In the 12-hour format hour 0 reads 12 in the morning, 12 stays 12 in the afternoon, and 13
// becomes 1 without a leading zero. Minutes have two digits in both formats.
TEST_F(StgEngine, HeaterTimeTextsNeverWriteMoreThanTheirLimit) {
  wchar_t morning[30] = {}, afternoon[30] = {};
  HmiTextGet(85390, morning, 30);
  HmiTextGet(334, afternoon, 30);
  struct Row {
    std::uint8_t format, hour, minute;
    std::wstring text;
  };
  const Row rows[] = {
      {0, 0, 5, L"00:05"},
      {0, 23, 59, L"23:59"},
      {1, 0, 5, L"12:05 " + std::wstring(morning)},
      {1, 11, 30, L"11:30 " + std::wstring(morning)},
      {1, 12, 0, L"12:00 " + std::wstring(afternoon)},
      {1, 13, 7, L"1:07 " + std::wstring(afternoon)},
      {0, 24, 0, L"kept"},
      {1, 30, 0, L"kept"},
  };
  for (const Row& r : rows) {
    u8FOHTimeFormatStatus = r.format;
    // The buffer starts with a known text, so an hour above 23 can be seen to leave it untouched
    // and not to clear it.
    wchar_t text[30] = L"kept";
    HmiStgFormatHeaterTime(text, 30, r.hour, r.minute);
    EXPECT_EQ(std::wstring(text), r.text) << int(r.format) << " " << int(r.hour);
  }
  u8FOHTimeFormatStatus = 0;
  // The limit of 3 includes the terminator: two characters fit, the zero goes to index 2, and
  // index 3 lies past the limit.
  wchar_t small[4] = {L'x', L'x', L'x', L'x'};
  HmiStgFormatHeaterTime(small, 3, 12, 34);
  EXPECT_EQ(small[2], L'\0');
  EXPECT_EQ(small[3], L'x') << "nothing beyond the limit";
  HmiStgFormatHeaterTime(nullptr, 30, 1, 1);  // no buffer: nothing

  tGfxHeaterTimePage page = {};
  u8FOHTimeFormatStatus = 1;
  HmiStgFillHeaterTimePage(&page, 0, 5);
  EXPECT_EQ(std::wstring(page.hour), L"12");
  EXPECT_EQ(std::wstring(page.minute), L"05");
  EXPECT_EQ(std::wstring(page.clockMode), morning);
  // The page is filled field by field, unlike the single text above. A bad hour keeps the old hour
  // and clock mode, while the minute is still written.
  HmiStgFillHeaterTimePage(&page, 24, 9);
  EXPECT_EQ(std::wstring(page.hour), L"12") << "an hour of 24 leaves hour and clock mode";
  EXPECT_EQ(std::wstring(page.minute), L"09");
}

// The market and the stored maximum speed give a level, and the level limits the warnings. Market
// 1 with speed 1 gives level 3, where a stored warning of 2 reads as 1 and the third warning is
// not offered. Level 0 alone does not decide: all three are offered for market 0 with speed 4, but
// none for market 8.
TEST_F(StgEngine, RestrictedKeySpeedRules) {
  struct Row {
    std::uint8_t market, maxSpeed, speedWarning;
    std::uint8_t maxStatus, level, warnStatus, w1, w2, w3;
  };
  const Row rows[] = {
      {0, 2, 1, 3, 5, 1, 1, 1, 1},  // an open market reads any speed but 4 as 3
      {0, 4, 1, 4, 0, 1, 1, 1, 1},
      {1, 2, 2, 2, 4, 2, 1, 1, 1},
      {1, 1, 2, 1, 3, 1, 1, 1, 0},
      {2, 1, 2, 1, 3, 1, 1, 1, 0},  // level 3: warning 2 reads as 1
      {2, 0, 2, 0, 1, 0, 1, 0, 0},  // level 1: warnings 1 and 2 read as 0
      {4, 1, 3, 3, 6, 3, 1, 1, 1},
      {8, 1, 2, 1, 0, 2, 0, 0, 0},  // an unknown market
  };
  for (const Row& r : rows) {
    u8StgPelionSpeedMarketStatus = r.market;
    u8StgPelionMaxSpeedStatus = r.maxSpeed;
    u8StgPelionSpeedWrnStatus = r.speedWarning;
    const std::string at = "market " + std::to_string(r.market) + " speed " + std::to_string(r.maxSpeed);
    EXPECT_EQ(HmiStgGetPelionMaxSpeedStatus(), r.maxStatus) << at;
    EXPECT_EQ(HmiStgPelionSpeedLevel(), r.level) << at;
    EXPECT_EQ(HmiStgGetPelionSpeedWrnStatus(), r.warnStatus) << at;
    EXPECT_EQ(HmiStgPelionSpeedWrn1(), r.w1) << at;
    EXPECT_EQ(HmiStgPelionSpeedWrn2(), r.w2) << at;
    EXPECT_EQ(HmiStgPelionSpeedWrn3(), r.w3) << at;
  }
}

// The setters ignore a value out of range and keep the one before: driver page 4 leaves 3, and
// settings page 2 leaves 1. The two availability calls pass on the configuration byte as it is, 5
// and 2, without turning it into 0 or 1.
TEST_F(StgEngine, RememberedPagesKeepOnlyValidValues) {
  HmiStgSetLastDriverPage(3);
  HmiStgSetLastDriverPage(4);
  HmiStgSetLastSettingsPage(1);
  HmiStgSetLastSettingsPage(2);
  EXPECT_EQ(u8LastDriverPageStatus, 3);
  EXPECT_EQ(u8LastSettingsPageStatus, 1);
  u8OstrelAWDConfig = 5;
  u8Seatlayout_LHD_RHD = 2;
  EXPECT_EQ(HmiStgLastDriverPageAvailable(), 5);
  EXPECT_EQ(HmiStgLastSettingsPageAvailable(), 2);
}

}  // namespace
