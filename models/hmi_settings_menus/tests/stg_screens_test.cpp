// The special screens: confirm pages, information pages and their change
// cache, the heater time page, the information-screen entry into the page
// memory, and the language, second scale and settings timers.
#include <gmock/gmock.h>

#include "logic_fixture.h"
#include "stg_fixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

using StgScreens = StgTest;

// Builds the exact record of a message page drawn without a transition. lines must hold at least
// four entries that are already printed texts, since all four are read unchecked.
std::string Message(const std::string& header, const std::vector<std::string>& lines) {
  return "HmiViewSettingsMessageShow({header=" + header + " line=[" + lines[0] + " " + lines[1] + " " + lines[2] +
         " " + lines[3] + "]}, 0)";
}

// Only the header is looked up by id. The three lines are passed in already printed, so that a
// test can reuse one value, such as the empty text, for several of them.
std::string Confirm(std::uint32_t header, int deck, const std::string& l1, const std::string& l2,
                    const std::string& l3) {
  return "HmiViewAwdSharedLinesShow({header=" + StgTest::T(header) + " deck=" + std::to_string(deck) +
         " line1=" + l1 + " line2=" + l2 + " line3=" + l3 + "}, 0)";
}

// With status 2 the stored 40 must not appear. Each of the three steps draws the whole page with
// its own third line, and steps 2 and 3 first halt or hide the progress. The fourth line is a
// blank buffer, printed as two quotes, and not the text with id 7.
TEST_F(StgScreens, OilLifeWithoutAPercentShowsTheEmptyTextOnEveryStep) {
  u8StgOilLifePercentStatus = 2;
  u8StgOilLifePercent = 40;
  for (const std::uint32_t step : {0u, 2u, 3u}) HmiStgShowOilLife(step);
  const std::string empty = T(7);
  EXPECT_THAT(Calls(), ElementsAre(Message(T(41961), {empty, empty, T(42550), "\"\""}),
                                   "HmiViewSettingsProgressHalt()",
                                   Message(T(41961), {empty, empty, T(42763), "\"\""}),
                                   "HmiViewSettingsProgressHide()",
                                   Message(T(41961), {empty, empty, T(43126), "\"\""})));
  ClearRecords();
  // Step 1 starts the progress on the page already shown, and step 4 adds no call at all.
  HmiStgShowOilLife(1);
  HmiStgShowOilLife(4);
  EXPECT_THAT(Calls(), ElementsAre("HmiViewSettingsProgressStart(2000)"));
  ClearRecords();
  u8StgOilLifePercentStatus = 0;
  HmiStgShowOilLife(0);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_THAT(Calls()[0], HasSubstr("40"));
  EXPECT_THAT(Calls()[0], HasSubstr(T(42030)));
}

// The mileage is stored in tenths, so 1234 reads 123.4. 12345678 would read 1234567.8 and is
// limited to 999999.9.
TEST_F(StgScreens, PelionInformationLimitsTheMileageAndRedrawsOnlyOnAChange) {
  u8PelionNumberStatus = 3;
  u8PelionAdminNumberStatus = 1;
  u32PelionMilesStatus = 12345678;
  u8SysOdoUnits = 1;
  HmiStgShowPelionInfo();
  ASSERT_EQ(Calls().size(), 1u);
  const std::string page = Calls()[0];
  EXPECT_THAT(page, HasSubstr("Pelion km: 999999.9\""));
  EXPECT_THAT(page, HasSubstr(T(7995)));
  EXPECT_THAT(page, ::testing::StartsWith("HmiViewSettingsMessageShow({header=" + T(9)));
  ClearRecords();
  // A different stored value that is limited to the same text counts as no change. The odometer
  // status below does change the page, so it brings a redraw.
  u32PelionMilesStatus = 10000000;  // above the limit as well: the same page
  HmiStgUpdatePelionInfo();
  EXPECT_THAT(Calls(), IsEmpty());
  u8SysOdoStatus = 1;
  HmiStgUpdatePelionInfo();
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_THAT(Calls()[0], HasSubstr(T(6878)));
  ClearRecords();
  u8SysOdoStatus = 0;
  u8SysOdoUnits = 0;
  u32PelionMilesStatus = 1234;
  u8PelionNumberStatus = 0;
  HmiStgShowPelionInfo();
  EXPECT_THAT(Calls()[0], HasSubstr("Pelion miles: 123.4\""));
  EXPECT_THAT(Calls()[0], HasSubstr(T(7603)));
}

// A status with no lines of its own draws the empty text, id 7, on both lines, and the page is
// still shown. Statuses 27 and 28 share their lines, and 11 has only the first.
TEST_F(StgScreens, AutoStartStopLinesByStatus) {
  struct Row {
    std::uint8_t status;
    std::uint32_t line1, line2;
  };
  const Row rows[] = {{1, 9374, 9690}, {11, 13558, 7}, {27, 20667, 20736}, {28, 20667, 20736},
                      {31, 21724, 21898}, {0, 7, 7}, {32, 7, 7}, {255, 7, 7}};
  for (const Row& r : rows) {
    ClearRecords();
    u8AutoStartStop = r.status;
    HmiStgShowAutoStartStop();
    EXPECT_THAT(Calls(), ElementsAre("HmiViewSettingsSharedLinesShow({header=" + T(8986) + " line1=" + T(r.line1) +
                                     " line2=" + T(r.line2) + "}, 0)"))
        << int(r.status);
  }
  ClearRecords();
  // The last row left 255 drawn, so an update with the same status must stay silent. Only the new
  // status 2 draws again.
  HmiStgUpdateAutoStartStop();
  EXPECT_THAT(Calls(), IsEmpty());
  u8AutoStartStop = 2;
  HmiStgUpdateAutoStartStop();
  EXPECT_EQ(Calls().size(), 1u);
}

// The cursor is the status itself. Status 3 has no text and shows a single blank, while status 6
// draws no page at all.
TEST_F(StgScreens, DriverMonitoringDrawsOncePerStatusAndNothingForSix) {
  u8DriverMonitoringStatus = 6;
  HmiStgShowDriverMonitoring();
  EXPECT_THAT(Calls(), IsEmpty()) << "the settings list stays shown";
  u8DriverMonitoringStatus = 8;
  HmiStgUpdateDriverMonitoring();
  HmiStgUpdateDriverMonitoring();
  EXPECT_THAT(Calls(), ElementsAre("HmiViewDriverMonitoringShow({header=" + T(24924) + " cursor=8 text=" + T(24993) +
                                   "}, 0)"));
  ClearRecords();
  u8DriverMonitoringStatus = 3;
  HmiStgUpdateDriverMonitoring();
  EXPECT_THAT(Calls(), ElementsAre("HmiViewDriverMonitoringShow({header=" + T(24924) + " cursor=3 text=\" \"}, 0)"));
}

TEST_F(StgScreens, ConfirmPagesByStep) {
  const std::string empty = T(7);
  HmiStgShowTpmsReset(1);
  EXPECT_THAT(Calls(), ElementsAre("HmiViewAwdProgressStart(2000)")) << "step 1 only starts the progress";
  ClearRecords();
  // A pending transition is handed to the next page drawn and then cleared. The call therefore
  // ends in 3, and later pages end in 0.
  enuSettingsAnim = 3;
  HmiStgShowTpmsReset(2);
  EXPECT_THAT(Calls(), ElementsAre("HmiViewAwdProgressHalt()",
                                   "HmiViewAwdSharedLinesShow({header=" + T(28457) + " deck=4 line1=" + T(29925) +
                                       " line2=" + T(30103) + " line3=" + empty + "}, 3)"));
  EXPECT_EQ(enuSettingsAnim, 0u);

  ClearRecords();
  // Steps 4 and 5 draw the same page, each hiding the progress first.
  HmiStgShowNeutralTow(4);
  HmiStgShowNeutralTow(5);
  const std::string step4 = Confirm(40545, 0, T(75207), T(75531), T(75818));
  EXPECT_THAT(Calls(), ElementsAre("HmiViewAwdProgressHide()", step4, "HmiViewAwdProgressHide()", step4));

  // Pelion create step 6 keeps the third line of the page before.
  ClearRecords();
  // Step 3 has to come first, since step 6 sets only the first two lines and the third comes from
  // whatever page was drawn before.
  HmiStgShowPelionCreate(3);
  HmiStgShowPelionCreate(6);
  EXPECT_THAT(Calls(), ElementsAre("HmiViewAwdProgressHide()", Confirm(47662, 1, T(49667), T(49916), empty),
                                   "HmiViewAwdProgressHide()", Confirm(47662, 1, T(48337), T(48583), empty)));

  // A step without a page draws nothing.
  ClearRecords();
  // Without a page, a step makes no call of any kind, not even one to halt or hide the progress.
  HmiStgShowPelionClear(3);
  HmiStgShowTpmsReset(7);
  EXPECT_THAT(Calls(), IsEmpty());
  HmiStgShowPelionClear(0);
  EXPECT_THAT(Calls(), ElementsAre(Confirm(54236, 1, T(54438), T(54647), empty)));
}

// The third-row passenger value lands in the last of the eight seat places, and seats not set stay
// 0. A change of one seat alone is enough to redraw the page.
TEST_F(StgScreens, SeatBeltAndHeaterPagesRedrawOnlyOnAChange) {
  u8Seatlayout_LHD_RHD = 1;
  u8Beltcountvalue = 2;
  u8R3P_ICON_status = 3;
  HmiStgShowSeatBelt();
  EXPECT_THAT(Calls(), ElementsAre("HmiViewRbmShow({header=" + T(82476) +
                                   " config=1 beltCount=2 seat=[0 0 0 0 0 0 0 3]}, 0)"));
  ClearRecords();
  HmiStgUpdateSeatBelt();
  EXPECT_THAT(Calls(), IsEmpty());
  u8R1D_ICON_status = 1;
  HmiStgUpdateSeatBelt();
  EXPECT_EQ(Calls().size(), 1u);

  ClearRecords();
  u8FOHTimeFormatStatus = 1;
  u8FOHTime1HourStatus = 13;
  u8FOHTime1MinuteStatus = 7;
  // Timer 1 takes its time from the Time1 bytes. With time format 1, 13:07 is split into hour 1,
  // minute 07 and the afternoon text.
  HmiStgShowHeaterTime(STG_KIND_HEATER_TIMER_1, 1);
  EXPECT_THAT(Calls(), ElementsAre("HmiViewHeaterTimerShow({header=" + T(84044) +
                                   " hour=\"1\" minute=\"07\" clockMode=" + T(334) + " cursor=1}, 0)"));
  ClearRecords();
  // The cursor is not part of the comparison, so moving it from 1 to 2 alone draws nothing. Once
  // the minute changes, the redraw carries the new cursor along.
  HmiStgUpdateHeaterTime(STG_KIND_HEATER_TIMER_1, 2);
  EXPECT_THAT(Calls(), IsEmpty());
  u8FOHTime1MinuteStatus = 8;
  HmiStgUpdateHeaterTime(STG_KIND_HEATER_TIMER_1, 2);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_THAT(Calls()[0], HasSubstr("minute=\"08\""));
  EXPECT_THAT(Calls()[0], HasSubstr("cursor=2"));
}

// Each byte is read as a signed 8-bit value: 253 - 256 = -3, 128 - 256 = -128, and 120 stays as it
// is. The rear left wheel is not set and shows 0.
TEST_F(StgScreens, TorquePageCarriesSignedWheelValues) {
  u8OstrelAWDFLStatus = 253;  // -3
  u8OstrelAWDFRStatus = 120;
  u8OstrelAWDRRStatus = 128;  // -128
  HmiStgShowAwd();
  EXPECT_THAT(Calls(), ElementsAre("HmiViewAwdShow({header=" + T(82873) +
                                   " frontLeft=-3 frontRight=120 rearLeft=0 rearRight=-128}, 0)"));
}

// Two pages share one byte: fuel page 1 and trip page 2 give 0x12. Opening a screen stores its own
// page and active screen before the frame is built, so the frame carries 0 for the settings page
// and not the earlier 1.
TEST_F(StgScreens, OpeningAnInformationScreenRemembersItAndSendsThePageMemory) {
  u8LastMainMenuPageStatus = 3;
  u8LastTripPageStatus = 2;
  u8LastFuelPageStatus = 1;
  u8LastDriverPageStatus = 3;
  u8LastSettingsPageStatus = 1;
  HmiStgEnterInfoScreen(STG_KIND_PELION_INFO);
  EXPECT_EQ(u8LastActiveScreenStatus, 5);
  EXPECT_EQ(u8LastSettingsPageStatus, 0);
  // main menu page, settings and driver page, fuel and trip page, active screen
  EXPECT_THAT(Frames(), ElementsAre("0x8004 [03 03 12 05]"));

  LogicTestClearQueuedFrames();
  // This screen changes the driver page to 1 and the active screen to 4, and the other remembered
  // pages are sent unchanged.
  HmiStgEnterInfoScreen(STG_KIND_DRIVER_MONITORING);
  EXPECT_THAT(Frames(), ElementsAre("0x8004 [03 01 12 04]"));
  LogicTestClearQueuedFrames();
  // Neither kind is an information screen, so both leave the memory as it was and queue nothing.
  HmiStgEnterInfoScreen(STG_KIND_OVERSPEED_1);
  HmiStgEnterInfoScreen(STG_KIND_PELION_CREATE);
  EXPECT_THAT(Frames(), IsEmpty());
  EXPECT_EQ(u8LastActiveScreenStatus, 4);
}

// Statuses 0 and 14 map to themselves, but from 15 on the numbering differs, for example 15 to 20
// and 16 to 15. Statuses 23 and 255 fall back to language 11. The layout is set on each call, even
// when it stays 4.
TEST_F(StgScreens, LanguageStatusSelectsTheTextLanguageAndLayout) {
  struct Row {
    std::uint8_t status, language;
    int layout;
  };
  const Row rows[] = {{0, 0, 4}, {14, 14, 4}, {15, 20, 7}, {16, 15, 4}, {19, 21, 4},
                      {20, 22, 4}, {22, 19, 4}, {23, 11, 4}, {255, 11, 4}};
  for (const Row& r : rows) {
    ClearRecords();
    u8StgLanguageStatus = r.status;
    HmiStgApplyLanguage();
    EXPECT_EQ(HmiTextGetLanguage(), r.language) << int(r.status);
    EXPECT_THAT(Calls(), ElementsAre("HmiViewTextLayoutSet(" + std::to_string(r.layout) + ")")) << int(r.status);
  }
}

// Status 0 switches the second scale off, whatever the units are. For the other statuses tried,
// units 0 select scale 2, and units 1 or 2 select scale 1.
TEST_F(StgScreens, SecondScaleByStatusAndUnits) {
  struct Row {
    std::uint8_t status, units;
    const char* call;
  };
  const Row rows[] = {{1, 1, "HmiViewRhsSecondaryScaleSet(1)"}, {1, 0, "HmiViewRhsSecondaryScaleSet(2)"},
                      {3, 2, "HmiViewRhsSecondaryScaleSet(1)"}, {0, 0, "HmiViewRhsSecondaryScaleSet(0)"}};
  for (const Row& r : rows) {
    ClearRecords();
    u8StgSecondScaleStatus = r.status;
    u8ICPlantConfigUnits = r.units;
    HmiStgApplySecondScale();
    EXPECT_THAT(Calls(), ElementsAre(r.call));
  }
}

using StgTimers = LogicTask;

// The last two timers are swapped, so k cannot be turned into a timer number by adding 5. Timer n
// raises event bit n + 1: k 2 starts timer 8 and waits for 2 << 8 = 0x200.
TEST_F(StgTimers, SettingsTimersAreOsTimersFiveSixEightAndSeven) {
  const std::uint8_t timers[4] = {5, 6, 8, 7};
  for (std::uint8_t k = 0; k < 4; ++k) {
    HmiStgTimerStart(k, 10);
    EXPECT_TRUE(WaitForEvents(2u << timers[k])) << "k " << int(k);
    // Takes and handles the event before the next timer starts, so that it is not still pending in
    // a later wait.
    HmiLogicHandleEvents(os_event_wait(ulHmiLogicTaskID));
  }
  HmiStgTimerStart(4, 10);
  // The mask comes to 0x7FE, the event bits of timers 0 to 9, so a start of any of these timers
  // would show.
  EXPECT_FALSE(WaitForEvents(~1u & 0x7FEu, 200)) << "k 4 starts nothing";
}

}  // namespace
