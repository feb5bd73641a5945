// The constant menu tree: its shape, and the frame that OK on each setting item
// queues.
#include <gmock/gmock.h>

#include <map>

#include "stg_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Walks the constant settings menu tree to check its links, then presses OK on its items and
// compares the frames they queue. The request tests write a status byte directly, select an item,
// call HmiStgActivateItem and read Frames(), whose entries look like "0x800B [01]": frame id, then
// data byte. Status bytes, configuration bytes and the current menu are globals shared by the
// tests, so the order within a case is Reset, configuration, status, selection. The row tables fix
// the frame id and the value coding of the items, and a last test calls senders directly.
extern const tStgMenu stStgMenuHandlingInD, stStgMenuHandlingInS, stStgMenuPerformanceInS, stStgMenuSuspension,
    stStgMenuDteSensitivity, stStgMenuAhlTraffic, stStgMenuRemoteUnlock, stStgMenuHeaterProgram,
    stStgMenuHeaterOneTime, stStgMenuHeaterTimer1, stStgMenuHeaterTimer2, stStgMenuPowerDecklid,
    stStgMenuPowerLiftgate, stStgMenuRemoteStart, stStgMenuRsClimate, stStgMenuRsSeatAndWheel, stStgMenuRsSeatAlone,
    stStgMenuRsDuration, stStgMenuWindows, stStgMenuWipers, stStgMenuPelionEmergencyAssist, stStgMenuPelionKorvane,
    stStgMenuPelionMaxSpeed, stStgMenuPelionSpeedWarning, stStgMenuPelionDoNotDisturb, stStgMenuDistanceUnit,
    stStgMenuTempUnit, stStgMenuLanguage0, stStgMenuLanguage9, stStgMenuFcwSensitivity, stStgMenuAcc,
    stStgMenuLaMode, stStgMenuLaIntensity, stStgMenuPerimeterAlarm;

namespace {

using StgTree = StgTest;

// Every presence-tested feature fitted, so that the walk sees most items.
void FitEverything() {
  // These bytes have to be set before a visible list is built and after Reset, because the list is
  // made from the configuration found at that moment.
  u8FOHConfig = 1;
  u8StgTrafficSignRecogConfig = 1;
  u8StgInformationPelionConfig = 1;
  u8StgInformationAutoStartStopConfig = 1;
  u8OstrelAWDConfig = 1;
  u8Seatlayout_LHD_RHD = 1;
}

// Checks the links in both directions: an item leads down to its submenu, and that submenu's
// parent leads back to the menu holding the item. Going back from a submenu relies on the second
// link.
TEST_F(StgTree, BothRootsReachEveryMenuAndItemOnceWithItsEntryMenuAsParent) {
  unsigned menus = 0, items = 0;
  ForEachMenu([&](const tStgMenu& m) {
    ++menus;
    items += m.count;
    EXPECT_NE(m.selection, nullptr);
    for (std::uint8_t i = 0; i < m.count; ++i) {
      const tStgMenuItem& item = m.items[i];
      const bool submenu = item.kind == STG_KIND_SUBMENU || item.kind == STG_KIND_ONOFF_SUBMENU;
      // Compares two truth values, so it fails both for a submenu item without a target and for a
      // target left on an item of another kind.
      EXPECT_EQ(item.submenu != nullptr, submenu) << "menu title " << m.title << " item " << int(i);
      if (item.submenu != nullptr) EXPECT_EQ(item.submenu->parent, &m) << "submenu entered from item " << item.text;
      if (item.kind == STG_KIND_ONOFF || item.kind == STG_KIND_OPTION || item.kind == STG_KIND_ONOFF_SUBMENU) {
        // A fatal failure here returns from the lambda, not from the test: the rest of this menu
        // is skipped, which keeps the next two lines from reading through null, and the walk goes
        // on with the next menu.
        ASSERT_NE(item.setting, nullptr) << item.text;
        EXPECT_NE(item.setting->status, nullptr) << item.text;
        EXPECT_NE(item.setting->send, nullptr) << item.text;
      }
      // This and the next check compare kinds by numeric order, so the position of a new kind in
      // the enumeration matters: kinds from STG_KIND_PELION_CREATE upwards need a screen, and
      // those from STG_KIND_HEATER_ONE_TIME upwards, and no others, are marked dynamic.
      if (item.kind >= STG_KIND_PELION_CREATE) EXPECT_NE(item.screen, nullptr) << item.text;
      EXPECT_EQ(item.dynamic != 0, item.kind >= STG_KIND_HEATER_ONE_TIME) << item.text;
    }
  });
  // The totals are exact, so adding or removing a menu or an item means changing them here as
  // well.
  EXPECT_EQ(menus, 65u);
  EXPECT_EQ(items, 261u);
  EXPECT_EQ(stStgMenuMain.parent, nullptr);
  EXPECT_EQ(stStgMenuDriverAssist.parent, nullptr);
  // The 16 language menus share one selection state.
  EXPECT_EQ(stStgMenuLanguage0.selection, stStgMenuLanguage9.selection);
  // The language lists must not move the cursor of the display menu, so the state they share is a
  // separate one.
  EXPECT_NE(stStgMenuLanguage0.selection, stStgMenuDisplay.selection);
}

// Collects the descriptors that items point to and compares their number with the table. The one
// row left over is then exercised directly, since no menu item can reach it.
TEST_F(StgTree, TheAdaptiveHeadlampsRowIsTheOnlyDescriptorWithoutAnItem) {
  std::set<const tStgItemDesc*> used;
  ForEachMenu([&](const tStgMenu& m) {
    for (std::uint8_t i = 0; i < m.count; ++i)
      if (m.items[i].setting != nullptr) used.insert(m.items[i].setting);
  });
  // A set counts a descriptor once however many items use it, as with menus that offer the same
  // setting for different vehicles. Fatal, because the loop below expects a single row to be left.
  ASSERT_EQ(used.size() + 1, u32StgItemTblCount);
  for (std::uint32_t row = 0; row < u32StgItemTblCount; ++row) {
    if (used.count(&stStgItemTbl[row]) != 0) continue;
    u8StgAHLStatus = 1;
    EXPECT_EQ(stStgItemTbl[row].status(), 1);
    stStgItemTbl[row].send(0);
    EXPECT_THAT(Frames(), ElementsAre("0x8024 [00]"));
  }
}

// OK on one on/off item: its status off requests on, on requests off.
struct OnOffRow {
  const tStgMenu* menu;
  // Text id that SelectItem looks for. It is unique only together with the menu: 84347 occurs in
  // both heater timer menus.
  std::uint32_t text;
  std::uint8_t* status;
  std::uint16_t frame;
  // The status byte's values for off and on. The request uses the same coding, and for a good part
  // of the rows it is inverted, with 0 meaning on.
  std::uint8_t off, on;
};

// Runs each row twice, once from off and once from on. With the 0x8059 row, status 1 is off, so OK
// must queue "0x8059 [00]"; with status 0 it must queue "0x8059 [01]".
TEST_F(StgTree, OkOnEveryOnOffItemQueuesItsFrameWithTheOtherState) {
  const OnOffRow rows[] = {
      {&stStgMenuVehicle, 33301, &u8StgEasyEntryExitStatus, 0x800B, 0, 1},
      {&stStgMenuVehicle, 33586, &u8StgAEISStatus, 0x803F, 0, 1},
      {&stStgMenuVehicle, 79226, &u8StgParkLockControlStatus, 0x8059, 1, 0},
      {&stStgMenuPerimeterAlarm, 78959, &u8StgPerimeterAlarmGuardReminderStatus, 0x8057, 1, 0},
      {&stStgMenuLighting, 36421, &u8StgAutoHighBeamStatus, 0x8025, 0, 1},
      {&stStgMenuLighting, 82576, &u8DaytimeRunningLampsStatus, 0x805B, 1, 0},
      {&stStgMenuLighting, 370, &u8ApproachDetectionStatus, 0x805C, 1, 0},
      {&stStgMenuLocks, 37711, &u8StgAutolockStatus, 0x800E, 0, 1},
      {&stStgMenuLocks, 37963, &u8StgAutounlockStatus, 0x800F, 0, 1},
      {&stStgMenuLocks, 38216, &u8StgAutoRelockStatus, 0x8017, 0, 1},
      {&stStgMenuLocks, 38443, &u8StgMislockStatus, 0x8018, 0, 1},
      {&stStgMenuLocks, 39162, &u8StgTrimSwitchInhibitStatus, 0x801E, 0, 1},
      {&stStgMenuMirrors, 39710, &u8StgMirrorsAutofoldStatus, 0x8030, 0, 1},
      {&stStgMenuMirrors, 39924, &u8StgMirrorsRevTiltStatus, 0x8031, 0, 1},
      {&stStgMenuHeater, 83390, &u8FOHContinueHeatStatus, 0x805D, 1, 0},
      {&stStgMenuHeater, 83657, &u8FOHProgrammingtatus, 0x805E, 1, 0},
      {&stStgMenuHeaterProgram, 83872, &u8FOHOneTimeStatus, 0x805F, 1, 0},
      {&stStgMenuHeaterProgram, 84044, &u8FOHTime1Status, 0x8063, 1, 0},
      {&stStgMenuHeaterProgram, 84195, &u8FOHTime2Status, 0x806D, 1, 0},
      {&stStgMenuHeaterTimer1, 84347, &u8FOHTime1MondayStatus, 0x8066, 1, 0},
      {&stStgMenuHeaterTimer1, 84504, &u8FOHTime1TuesdayStatus, 0x8067, 1, 0},
      {&stStgMenuHeaterTimer1, 84650, &u8FOHTime1WednesdayStatus, 0x8068, 1, 0},
      {&stStgMenuHeaterTimer1, 84808, &u8FOHTime1ThursdayStatus, 0x8069, 1, 0},
      {&stStgMenuHeaterTimer1, 84961, &u8FOHTime1FridayStatus, 0x806A, 1, 0},
      {&stStgMenuHeaterTimer1, 85105, &u8FOHTime1SaturdayStatus, 0x806B, 1, 0},
      {&stStgMenuHeaterTimer1, 85247, &u8FOHTime1SundayStatus, 0x806C, 1, 0},
      {&stStgMenuHeaterTimer2, 84347, &u8FOHTime2MondayStatus, 0x8070, 1, 0},
      {&stStgMenuHeaterTimer2, 84504, &u8FOHTime2TuesdayStatus, 0x8071, 1, 0},
      {&stStgMenuHeaterTimer2, 84650, &u8FOHTime2WednesdayStatus, 0x8072, 1, 0},
      {&stStgMenuHeaterTimer2, 84808, &u8FOHTime2ThursdayStatus, 0x8073, 1, 0},
      {&stStgMenuHeaterTimer2, 84961, &u8FOHTime2FridayStatus, 0x8074, 1, 0},
      {&stStgMenuHeaterTimer2, 85105, &u8FOHTime2SaturdayStatus, 0x8075, 1, 0},
      {&stStgMenuHeaterTimer2, 85247, &u8FOHTime2SundayStatus, 0x8076, 1, 0},
      {&stStgMenuRemoteStart, 46450, &u8StgRSSystemStatus, 0x801D, 0, 1},
      {&stStgMenuWindows, 46700, &u8StgWindowsRemoteOpenCloseStatus, 0x801F, 0, 1},
      {&stStgMenuWipers, 47134, &u8StgWipersCourtesyStatus, 0x8020, 0, 1},
      {&stStgMenuWipers, 47429, &u8StgWipersRainStatus, 0x8021, 0, 1},
      {&stStgMenuPelion, 53287, &u8StgPelionVolumeLimitStatus, 0x8010, 0, 1},
      {&stStgMenuDisplay, 57160, &u8StgSecondScaleStatus, 0x8044, 1, 0},  // units configuration 0
      {&stStgMenuDriverAssist, 8711, &u8StgKorvaneStatus, 0x8009, 0, 1},
      {&stStgMenuDriverAssist, 22145, &u8StgBSMStatus, 0x8027, 0, 1},
      {&stStgMenuDriverAssist, 76398, &u8StgTalluneStatus, 0x8029, 0, 1},
      {&stStgMenuDriverAssist, 23608, &u8StgCTAStatus, 0x8028, 0, 1},
      {&stStgMenuDriverAssist, 25731, &u8StgHillStartAssistStatus, 0x8052, 1, 0},
      {&stStgMenuDriverAssist, 27465, &u8StgFrontParkAidStatus, 0x800D, 0, 1},
      {&stStgMenuDriverAssist, 27801, &u8StgRearParkAidStatus, 0x800C, 0, 1},
      {&stStgMenuFcw, 22530, &u8StgFCWFrontDistAlertStatus, 0x802C, 0, 1},
      {&stStgMenuDriverAlert, 24660, &u8StgDASStatus, 0x802A, 0, 1},
      {&stStgMenuTrafficSigns, 77938, &u8StgTSRStatus, 0x8053, 1, 0},
      {&stStgMenuTrafficSigns, 79540, &u8StgTSROverspeedWarningStatus, 0x8054, 1, 0},
  };
  for (const OnOffRow& r : rows) {
    for (const bool on : {false, true}) {
      // Starts each of the two passes afresh, so that a frame queued by the previous pass cannot
      // be counted. The features are fitted afterwards and the status is written last.
      Reset();
      FitEverything();
      *r.status = on ? r.on : r.off;
      // Fails when the item is not visible in that menu. Being fatal, it ends the whole test, so
      // later rows are not tried; the text id in the message tells which row stopped it.
      ASSERT_TRUE(SelectItem(*r.menu, r.text)) << r.text;
      HmiStgActivateItem();
      // Large enough: the text is 11 characters, as in "0x800B [01]", plus the terminating zero.
      char expected[16];
      std::snprintf(expected, sizeof expected, "0x%04X [%02X]", r.frame, on ? r.off : r.on);
      EXPECT_THAT(Frames(), ElementsAre(expected)) << r.text << (on ? " on" : " off");
    }
  }
  // The other second-scale item, for units configuration 1.
  Reset();
  // Units configuration selects which of two display items carries the second scale: 57160 for 0,
  // in the table above, and 56887 for 1. Both use frame 0x8044 with 0 as on, so the status left by
  // Reset leads to a request for 1.
  u8ICPlantConfigUnits = 1;
  ASSERT_TRUE(SelectItem(stStgMenuDisplay, 56887));
  HmiStgActivateItem();
  EXPECT_THAT(Frames(), ElementsAre("0x8044 [01]")) << "status 0 is on";
}

// The option lists: OK on each visible option, while the status names none of
// them, requests that option's value in the list's frame.
struct OptionRow {
  // The menu is made current directly, without walking down from a root, so a list can be tested
  // even where its parent would not show it.
  const tStgMenu* menu;
  std::uint8_t* status;
  std::uint16_t frame;
  std::vector<std::uint8_t> values;  // of the visible options, in menu order
  // Runs between Reset and the building of the list, for lists whose options depend on other
  // bytes. A null entry becomes an empty function, which the loop skips.
  std::function<void()> setup;
};

// Presses OK on the visible options one after the other with a status that matches none, and
// compares the whole sequence of frames at the end. Then the status is set to the first option's
// value, and OK on that option must stay silent.
TEST_F(StgTree, OkOnEveryOptionQueuesItsValueUnlessItIsTheStatus) {
  // Values stand in the order the options appear, which is often not ascending. The first handling
  // list and the suspension list share a status byte and frame 0x8016, yet run {2, 1, 0} and {0,
  // 1, 2}.
  const OptionRow rows[] = {
      {&stStgMenuPerimeterAlarm, &u8StgPerimeterAlarmGuardStatus, 0x8040, {0, 1}, nullptr},
      {&stStgMenuHandlingInD, &u8StgHandlingInDStatus, 0x8016, {2, 1, 0}, nullptr},
      {&stStgMenuHandlingInS, &u8StgHandlingInSStatus, 0x8041, {1, 0}, nullptr},
      {&stStgMenuPerformanceInS, &u8StgPerformanceInSStatus, 0x8042, {1, 0}, nullptr},
      {&stStgMenuSuspension, &u8StgHandlingInDStatus, 0x8016, {0, 1, 2}, nullptr},
      {&stStgMenuDteSensitivity, &u8StgDteSensitivityStatus, 0x800A, {0, 1}, nullptr},
      {&stStgMenuAhlTraffic, &u8StgAHLTrafficStatus, 0x8058, {1, 0}, nullptr},
      {&stStgMenuAutolampDelay, &u8StgAutolampDelayStatus, 0x8026, {0, 1, 2, 6}, nullptr},
      {&stStgMenuRemoteUnlock, &u8StgRemoteUnlockStatus, 0x8019, {0, 1}, nullptr},
      {&stStgMenuHeaterOneTime, &u8FOHOneTimeDayStatus, 0x8062, {0, 1, 2, 3, 4, 5, 6}, [] { u8FOHConfig = 1; }},
      {&stStgMenuPowerDecklid, &u8StgPowerLiftgateStatus, 0x8051, {1, 0}, nullptr},
      {&stStgMenuPowerLiftgate, &u8StgPowerLiftgateStatus, 0x8051, {1, 0}, nullptr},
      {&stStgMenuRsClimate, &u8StgRSClimateControlStatus, 0x801A, {0, 1}, nullptr},
      {&stStgMenuRsSeatAndWheel, &u8StgRSSeatAndWheelStatus, 0x801B, {0, 1}, nullptr},
      {&stStgMenuRsSeatAlone, &u8StgRSSeatAndWheelStatus, 0x801B, {0, 1}, nullptr},
      {&stStgMenuRsDuration, &u8StgRSDurationStatus, 0x801C, {0, 1, 2}, nullptr},
      {&stStgMenuPelionEmergencyAssist, &u8StgPelion911AssistStatus, 0x8014, {0, 1}, nullptr},
      {&stStgMenuPelionKorvane, &u8StgPelionKorvaneStatus, 0x8011, {0, 1}, nullptr},
      // Market 1, distance unit 0: 51501, 51673, 51845, 52017 and the last item.
      {&stStgMenuPelionMaxSpeed, &u8StgPelionMaxSpeedStatus, 0x8012, {0, 1, 2, 3, 4},
       [] { u8StgPelionSpeedMarketStatus = 1; }},
      // Market 2, distance unit 1: 51411, 51755, 51927, 52099 and the last item.
      {&stStgMenuPelionMaxSpeed, &u8StgPelionMaxSpeedStatus, 0x8012, {0, 1, 2, 3, 4},
       [] {
         // Market and distance unit change which speed texts are visible, while the requested
         // values stay 0 to 4 as in the row before.
         u8StgPelionSpeedMarketStatus = 2;
         u8StgDisplayUnitDistanceStatus = 1;
       }},
      // Market 0 offers every speed warning of its unit.
      {&stStgMenuPelionSpeedWarning, &u8StgPelionSpeedWrnStatus, 0x8013, {0, 1, 2, 3}, nullptr},
      {&stStgMenuPelionDoNotDisturb, &u8StgPelionDoNotDisturbStatus, 0x8015, {0, 1}, nullptr},
      {&stStgMenuDistanceUnit, &u8StgDisplayUnitDistanceStatus, 0x8034, {0, 2, 1}, nullptr},
      {&stStgMenuTempUnit, &u8StgDisplayUnitTempStatus, 0x8022, {1, 0}, nullptr},
      {&stStgMenuLanguage0, &u8StgLanguageStatus, 0x8043, {11, 13, 12}, nullptr},
      {&stStgMenuLanguage9, &u8StgLanguageStatus, 0x8043, {11, 21}, nullptr},
      {&stStgMenuFcwSensitivity, &u8StgFCWSensitivityStatus, 0x802B, {0, 1, 2}, nullptr},
      {&stStgMenuAcc, &u8StgACCStatus, 0x8023, {0, 1}, nullptr},
      {&stStgMenuLaMode, &u8StgLAModeStatus, 0x802D, {0, 1, 2}, nullptr},
      {&stStgMenuLaIntensity, &u8StgLAIntensityStatus, 0x802E, {0, 1, 2}, nullptr},
  };
  for (const OptionRow& r : rows) {
    Reset();
    if (r.setup) r.setup();
    *r.status = 0xEE;  // names no option
    // HmiStgBuildVisibleList works on the current menu, so this assignment comes first. The build
    // fills stStgActiveMenu and returns the number of visible items, which is stored in the
    // selection state as the item count.
    stStgMenuCurrent = r.menu;
    const std::uint8_t count = HmiStgBuildVisibleList();
    r.menu->selection->count = count;
    std::vector<std::string> expected;
    // 0xFF stands for no option found yet. The first visible item need not be an option, so its
    // index is remembered for the second press below.
    std::uint8_t first = 0xFF;
    for (std::uint8_t i = 0; i < count; ++i) {
      if (stStgActiveMenu[i]->kind != STG_KIND_OPTION) continue;  // the heater's time item
      if (first == 0xFF) first = i;
      // The selection is an index into the visible list, not into the menu's constant item array;
      // the two differ as soon as an item is hidden.
      r.menu->selection->selected = i;
      HmiStgActivateItem();
      // The number of frames expected so far is also the index of the next value, so this stops a
      // list with surplus options from reading past the vector. For the autolamp delay row the
      // fourth option takes values[3] and expects "0x8026 [06]".
      ASSERT_LT(expected.size(), r.values.size()) << "menu title " << r.menu->title;
      char frame[16];
      std::snprintf(frame, sizeof frame, "0x%04X [%02X]", r.frame, r.values[expected.size()]);
      expected.push_back(frame);
    }
    // Catches the opposite case, a list showing fewer options than the row names.
    EXPECT_EQ(expected.size(), r.values.size()) << "menu title " << r.menu->title;
    EXPECT_EQ(Frames(), expected) << "menu title " << r.menu->title;
    // The chosen option is not requested again.
    LogicTestClearQueuedFrames();
    *r.status = r.values[0];
    r.menu->selection->selected = first;
    HmiStgActivateItem();
    EXPECT_THAT(Frames(), IsEmpty()) << "menu title " << r.menu->title;
  }
}

// HmiStgActivateItem must leave submenus and special screens alone, because the settings model
// opens those itself and sends whatever requests they need.
TEST_F(StgTree, OkOnSubmenusAndSpecialScreensQueuesNothing) {
  FitEverything();
  unsigned tried = 0;
  ForEachMenu([&](const tStgMenu& m) {
    stStgMenuCurrent = &m;
    // Written anew for every menu visited, since menus such as the language lists share one
    // selection state and would otherwise keep the count of another menu.
    m.selection->count = HmiStgBuildVisibleList();
    for (std::uint8_t i = 0; i < m.selection->count; ++i) {
      const std::uint8_t kind = stStgActiveMenu[i]->kind;
      // Items of kind STG_KIND_ONOFF_SUBMENU are passed over here: OK on them toggles their
      // setting and so does queue a frame.
      if (kind != STG_KIND_SUBMENU && kind < STG_KIND_PELION_CREATE) continue;
      m.selection->selected = i;
      HmiStgActivateItem();
      ++tried;
    }
  });
  // Without a lower bound the test would also pass if hardly any item were visible, as the checks
  // below expect nothing to have happened.
  EXPECT_GT(tried, 50u);
  EXPECT_THAT(Frames(), IsEmpty());
  EXPECT_THAT(Calls(), IsEmpty());
}

// Status 2 is neither the on nor the off value of these items, so there is no opposite to request
// and a default is sent instead.
TEST_F(StgTree, AnOnOffItemWithAnUndefinedStatusRequestsItsDefault) {
  struct Row {
    const tStgMenu* menu;
    std::uint32_t text;
    std::uint8_t* status;
    const char* frame;
  };
  const Row rows[] = {
      {&stStgMenuVehicle, 33301, &u8StgEasyEntryExitStatus, "0x800B [00]"},
      {&stStgMenuLocks, 38216, &u8StgAutoRelockStatus, "0x8017 [01]"},        // vehicle type 1: as given
      {&stStgMenuLighting, 82576, &u8DaytimeRunningLampsStatus, "0x805B [01]"},
      {&stStgMenuFcw, 22530, &u8StgFCWFrontDistAlertStatus, "0x802C [01]"},
      {&stStgMenuPerimeterAlarm, 78959, &u8StgPerimeterAlarmGuardReminderStatus, "0x8057 [01]"},  // no default
  };
  for (const Row& r : rows) {
    Reset();
    // Auto relock needs type 1 here. With type 0 its sender turns the request into 0 while the
    // status is undefined, as the next test shows, and the item's default of 1 would not reach the
    // frame.
    u8VehicleTypeConfig = 1;
    *r.status = 2;
    ASSERT_TRUE(SelectItem(*r.menu, r.text));
    HmiStgActivateItem();
    EXPECT_THAT(Frames(), ElementsAre(r.frame)) << r.text;
  }
}

// Calls senders directly, for rules that a press on an item does not show. With an undefined
// mislock or auto relock status, vehicle type 0 replaces the given value: mislock 0 goes out as 1,
// auto relock 1 as 0. With type 1 the given value comes through.
TEST_F(StgTree, SendersWithRulesOfTheirOwn) {
  struct Row {
    const char* what;
    std::function<void()> send;
    // Written to the globals before each call, so no row inherits the status or vehicle type of
    // the one before it.
    std::uint8_t mislock, relock, vehicleType;
    const char* frame;
  };
  // The first argument of the heater senders picks the frame: 20 is the one-time start, 21 is
  // timer 1, and both 22 and 23 end up in the frames of timer 2.
  const Row rows[] = {
      {"mislock undefined, type 0", [] { HmiStgSendMislock(0); }, 2, 0, 0, "0x8018 [01]"},
      {"mislock undefined, type 1", [] { HmiStgSendMislock(0); }, 2, 0, 1, "0x8018 [00]"},
      {"mislock defined", [] { HmiStgSendMislock(0); }, 1, 0, 0, "0x8018 [00]"},
      {"auto relock undefined, type 0", [] { HmiStgSendAutoRelock(1); }, 0, 2, 0, "0x8017 [00]"},
      {"auto relock undefined, type 1", [] { HmiStgSendAutoRelock(1); }, 0, 2, 1, "0x8017 [01]"},
      {"one-time hour", [] { HmiStgSendHeaterHour(20, 0); }, 0, 0, 0, "0x8060 [00]"},
      {"timer 1 hour", [] { HmiStgSendHeaterHour(21, 1); }, 0, 0, 0, "0x8064 [01]"},
      {"timer 2 hour", [] { HmiStgSendHeaterHour(23, 1); }, 0, 0, 0, "0x806E [01]"},
      {"one-time minute", [] { HmiStgSendHeaterMinute(20, 1); }, 0, 0, 0, "0x8061 [01]"},
      {"timer 1 minute", [] { HmiStgSendHeaterMinute(21, 0); }, 0, 0, 0, "0x8065 [00]"},
      {"timer 2 minute", [] { HmiStgSendHeaterMinute(22, 0); }, 0, 0, 0, "0x806F [00]"},
      {"oil life", [] { HmiStgSendResetOilLife(0); }, 0, 0, 0, "0x8038 [00]"},
      {"neutral tow", [] { HmiStgSendNeutralTow(0); }, 0, 0, 0, "0x8037 [00]"},
      {"tyre pressure", [] { HmiStgSendTpmsReset(1); }, 0, 0, 0, "0x8036 [01]"},
      {"Pelion clear", [] { HmiStgSendPelionClear(1); }, 0, 0, 0, "0x8033 [01]"},
      {"Pelion create", [] { HmiStgSendPelionCreate(3); }, 0, 0, 0, "0x8032 [03]"},
      {"LIA", [] { HmiStgSendLia(2); }, 0, 0, 0, "0x802F [02]"},
      {"a value out of range goes as it is", [] { HmiStgSendRearParkAid(0xFF); }, 0, 0, 0, "0x800C [FF]"},
  };
  for (const Row& r : rows) {
    // Clearing the queue is enough between rows, as the three bytes that influence these senders
    // are rewritten below.
    LogicTestClearQueuedFrames();
    u8StgMislockStatus = r.mislock;
    u8StgAutoRelockStatus = r.relock;
    u8VehicleTypeConfig = r.vehicleType;
    r.send();
    EXPECT_THAT(Frames(), ElementsAre(r.frame)) << r.what;
  }
  // Two requests before the vehicle answers are two frames.
  LogicTestClearQueuedFrames();
  HmiStgSendFrontParkAid(1);
  HmiStgSendFrontParkAid(1);
  // ElementsAre checks number and order, so merging the two equal requests into one frame would
  // fail.
  EXPECT_THAT(Frames(), ElementsAre("0x800D [01]", "0x800D [01]"));
}

}  // namespace
