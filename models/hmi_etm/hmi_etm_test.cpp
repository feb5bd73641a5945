// The ETM data readers and screens: the bounded values, the three lines of each
// screen, the redraw rules, the leave actions and the AFE bias adjustment.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hmi_data_model.h"
#include "hmi_etm.h"
#include "hmi_part_number.h"
#include "logic_test_support.h"
#include "standin_record.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Draws, refreshes and adjustments leave remembered values behind, so each of these tests starts
// with that memory zeroed and the six part number pointers null.
class EtmScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    LogicTestReset();
    // A refresh compares the live data with these remembered values, so leftovers from an earlier
    // test would decide whether the next one redraws.
    sEtmShownValues = {};
    stGfxEtmLines = {};
    u16EtmAfeBiasAdjusted = 0;
    for (int i = 0; i < 3; ++i) pRomPartNumber[i] = pSwPartNumber[i] = nullptr;
  }
  // The part number test points these pointers at arrays on its own stack. They are nulled here
  // because those arrays are gone once the test body has returned.
  void TearDown() override {
    for (int i = 0; i < 3; ++i) pRomPartNumber[i] = pSwPartNumber[i] = nullptr;
    LogicTestReset();
  }
  // Drops both the recorded view calls and the queued frames, so that later expectations count
  // just what happens after this point.
  static void Forget() {
    hmi_standin::Clear();
    LogicTestClearQueuedFrames();
  }
  // Keeps the recorded calls that draw lines and filters out others, such as the hide call.
  static std::vector<std::string> Lines() { return hmi_standin::CallsStartingWith("HmiViewEtmLinesShow("); }
  static std::string Shown(const std::string& l1, const std::string& l2, const std::string& l3) {
    // This must match the recorder's text character for character, including the quotes and the
    // single spaces between the lines, because the expectations compare whole strings.
    return "HmiViewEtmLinesShow({line=[\"" + l1 + "\" \"" + l2 + "\" \"" + l3 + "\"]})";
  }
  // Reads the text currently held for line n, not the recorded calls. Each wide character is cut
  // down to a char, which keeps ASCII text intact, and the loop relies on the line being
  // zero-terminated.
  static std::string Line(int n) {
    std::string out;
    for (const wchar_t* p = stGfxEtmLines.line[n]; *p != 0; ++p) out += static_cast<char>(*p);
    return out;
  }
};

// Writes a raw value, reads it back through its getter and compares the bounded result. It runs
// without the fixture, so it resets the shared data itself at both ends.
TEST(EtmReaders, BoundEachItemToWhatItsScreenPrints) {
  LogicTestReset();
  struct Case {
    const char* what;
    std::function<void()> set;
    std::function<std::int64_t()> get;
    // Signed and 64 bits wide, so that both the -60 of the lowest coolant value and the 0xFFFFFFFF
    // of a full DTC word fit without wrapping.
    std::int64_t expected;
  };
  // Most rows sit on or just past a bound: a dimming level of 13 comes back as 12, and a character
  // below 0x20 comes back as a space (32). The coolant reader subtracts 60 instead, so raw 100
  // gives 40 and raw 255 gives 195. The last two rows show values that pass through unchanged.
  const std::vector<Case> cases = {
      {"char 0x00", [] { u8EtmPartNumberPrefixChar0 = 0x00; }, [] { return HmiEtmGetPartNumberPrefixChar0(); }, 32},
      {"char 0x1F", [] { u8EtmPartNumberSuffixChar2 = 0x1F; }, [] { return HmiEtmGetPartNumberSuffixChar2(); }, 32},
      {"char 0x20", [] { u8EtmPartNumberPrefixChar1 = 0x20; }, [] { return HmiEtmGetPartNumberPrefixChar1(); }, 32},
      {"char 'A'", [] { u8EtmPartNumberPrefixChar3 = 'A'; }, [] { return HmiEtmGetPartNumberPrefixChar3(); }, 'A'},
      {"char 0x7F", [] { u8EtmPartNumberPrefixChar2 = 0x7F; }, [] { return HmiEtmGetPartNumberPrefixChar2(); }, 126},
      {"char 0xFF", [] { u8EtmPartNumberSuffixChar0 = 0xFF; }, [] { return HmiEtmGetPartNumberSuffixChar0(); }, 126},
      {"speed status 200", [] { u8EtmVehicleSpeedMPHStatus = 200; }, [] { return HmiEtmGetVehicleSpeedMPHStatus(); }, 3},
      {"speed status 2", [] { u8EtmVehicleSpeedKMHStatus = 2; }, [] { return HmiEtmGetVehicleSpeedKMHStatus(); }, 2},
      {"odo counts status 5", [] { u8EtmOdometerCountsStatus = 5; }, [] { return HmiEtmGetOdometerCountsStatus(); }, 2},
      {"day/night 9", [] { u8EtmDimmingStepDayOrNight = 9; }, [] { return HmiEtmGetDimmingStepDayOrNight(); }, 2},
      {"dimming level 13", [] { u8EtmDimmingStepLevel = 13; }, [] { return HmiEtmGetDimmingStepLevel(); }, 12},
      {"speed 65535", [] { u16EtmVehicleSpeedMPH = 65535; }, [] { return HmiEtmGetVehicleSpeedMPH(); }, 9999},
      {"speedo DC 4096", [] { u16EtmSpeedometerDC = 4096; }, [] { return HmiEtmGetSpeedometerDC(); }, 4095},
      {"fuel A/D 1024", [] { u16EtmFuelLevelAAdInput = 1024; }, [] { return HmiEtmGetFuelLevelAAdInput(); }, 1023},
      {"volts 1000", [] { u16EtmBatteryVolts = 1000; }, [] { return HmiEtmGetBatteryVolts(); }, 999},
      {"trip A 1000000", [] { u32EtmTripOdometerA = 1000000; }, [] { return HmiEtmGetTripOdometerA(); }, 999999},
      {"trip B 999999", [] { u32EtmTripOdometerB = 999999; }, [] { return HmiEtmGetTripOdometerB(); }, 999999},
      {"DTC count 40", [] { u8EtmNumberOfContinuousDTCs = 40; }, [] { return HmiEtmGetNumberOfContinuousDTCs(); }, 16},
      {"coolant 0", [] { u8EtmCoolantTemp = 0; }, [] { return HmiEtmGetCoolantTemp(); }, -60},
      {"coolant 255", [] { u8EtmCoolantTemp = 255; }, [] { return HmiEtmGetCoolantTemp(); }, 195},
      {"coolant 100", [] { u8EtmCoolantTemp = 100; }, [] { return HmiEtmGetCoolantTemp(); }, 40},
      {"sender B 7", [] { u8EtmFuelSenderBStatus = 7; }, [] { return HmiEtmGetFuelSenderBStatus(); }, 1},
      {"washer 0", [] { u8EtmLowWasherFluidInSense = 0; }, [] { return HmiEtmGetLowWasherFluidInSense(); }, 0},
      {"DTC word plain", [] { u32EtmContinuousDTC16 = 0xFFFFFFFF; }, [] { return HmiEtmGetContinuousDTC16(); },
       0xFFFFFFFFll},
      {"vops plain", [] { u8EtmVopsConfig4Byte8 = 0xFE; }, [] { return HmiEtmGetVopsConfig4Byte8(); }, 0xFE},
  };
  // There is no reset between the cases. That works because each case first writes the item it
  // then reads.
  for (const Case& c : cases) {
    c.set();
    EXPECT_EQ(c.get(), c.expected) << c.what;
  }
  LogicTestReset();
}

// Draws a screen from known data and checks that exactly one line call results, with the three
// expected texts.
TEST_F(EtmScreens, EachScreenShowsItsThreeLines) {
  struct Case {
    std::uint8_t id;
    std::function<void()> set;
    const char* l1;
    const char* l2;
    const char* l3;
  };
  // Numbers are bounded first and then printed with an implied decimal: speed 65535 becomes 9999
  // and shows as 999.9, and trip 4000000000 becomes 999999 and shows as 99999.9. A status picks
  // the text in place of the number, so speed status 200 is bounded to 3 and prints UNKNOWN.
  // Screens 59, 62 and 72 appear twice, because their B part is shown just when the sender B
  // status is not zero.
  const std::vector<Case> cases = {
      {0, [] {}, "ENGINEERING", "TEST MODE", " "},
      {2, [] {}, "ALL TELLTALES and", "FIXED LOCATION RTTS", "ON"},
      {3, [] {
         u8EtmPartNumberPrefixChar0 = 'A';
         u8EtmPartNumberPrefixChar1 = 'B';
         // Below 0x20, so it prints as a space, while the 0xFF after it is bounded to 126 and
         // prints as a tilde. Together with A and B this gives the "AB ~" in the expected line.
         u8EtmPartNumberPrefixChar2 = 0x05;
         u8EtmPartNumberPrefixChar3 = 0xFF;
         u8EtmPartNumberSuffixChar0 = '1';
         u8EtmPartNumberSuffixChar1 = '2';
         u8EtmPartNumberSuffixChar2 = '3';
       }, "PART NUMBER", "  AB ~ - 123", " "},
      {4, [] { u16EtmRomLevel = 0x1234; u8EtmRomLevelStatus = 0; }, "ROM LEVEL", "$1234 FAIL", " "},
      {4, [] { u16EtmRomLevel = 0x1234; u8EtmRomLevelStatus = 5; }, "ROM LEVEL", "$1234", " "},
      {6, [] { u8EtmEepromLevel = 0xA5; u8EtmEepromLevelStatus = 0; }, "EEPROM LEVEL", "$A5 FAIL", " "},
      {10, [] { u16EtmManufDate = 0xBEEF; }, "MANUFACTURE", "DATE $BEEF", " "},
      {13, [] { u8EtmVopsConfig0Byte1 = 0x0C; }, "VOPS CONFIG 0", "BYTE 1 $0C", " "},
      {52, [] { u8EtmVopsConfig4Byte8 = 0xF0; }, "VOPS CONFIG 4", "BYTE 8 $F0", " "},
      {54, [] { u16EtmVehicleSpeedMPH = 1234; u8EtmVehicleSpeedMPHStatus = 0; }, "VEHICLE SPEED", "123.4 MPH", " "},
      {54, [] { u8EtmVehicleSpeedMPHStatus = 1; }, "VEHICLE SPEED", "---.- MPH", " "},
      {54, [] { u8EtmVehicleSpeedMPHStatus = 3; }, "VEHICLE SPEED", "UNKNOWN MPH", " "},
      {54, [] { u8EtmVehicleSpeedMPHStatus = 200; }, "VEHICLE SPEED", "UNKNOWN MPH", " "},
      {55, [] { u16EtmVehicleSpeedKMH = 65535; }, "VEHICLE SPEED", "999.9 km/h", " "},
      {57, [] { u8EtmTachometerRPMStatus = 2; }, "TACHOMETER", "INVALID RPM", " "},
      {59, [] { u16EtmFuelLevelAAdInput = 12; u16EtmFuelLevelBAdInput = 34; }, "FUEL LEVEL", "A A/D INPUT  0012", " "},
      {59, [] { u16EtmFuelLevelAAdInput = 12; u16EtmFuelLevelBAdInput = 34; u8EtmFuelSenderBStatus = 1; },
       "FUEL LEVEL", "A A/D INPUT  0012", "B A/D INPUT  0034"},
      {60, [] { u16EtmFuelLevelAFlpsInput = 7; }, "FUEL LEVEL", "A FLPS IN 0007", " "},
      {62, [] { u16EtmFuelFilteredPctStatus = 5; u16EtmFuelFilteredPctStatusB = 6; }, "FUEL FILT", "% STATUS",
       "A 0005"},
      {62, [] { u16EtmFuelFilteredPctStatus = 5; u16EtmFuelFilteredPctStatusB = 6; u8EtmFuelSenderBStatus = 2; },
       "FUEL FILT", "% STATUS", "A 0005 B 0006"},
      {63, [] { u16EtmFuelFilteredHystPctStatus = 2000; }, "FUEL FILT HYST", "% STATUS 1023", " "},
      {66, [] { u16EtmFuelRAFEMPG = 253; u8EtmFuelRAFEMPGStatus = 7; }, "FUEL RAFE", "INVALID MPG", " "},
      {66, [] { u16EtmFuelRAFEMPG = 253; }, "FUEL RAFE", "25.3 MPG", " "},
      {67, [] { u8EtmFuelRAFEL100KMStatus = 1; }, "FUEL RAFE", "--.- L/100km", " "},
      {72, [] { u16EtmFuelNumSampleOn = 1; u16EtmFuelNumSampleOnB = 4; }, "F#S ON/OFF/SZ", "A 0001 0000 0000", " "},
      {72, [] { u16EtmFuelNumSampleOn = 1; u16EtmFuelNumSampleOnB = 4; u8EtmFuelSenderBStatus = 1; },
       "F#S ON/OFF/SZ", "A 0001 0000 0000", "B 0004 0000 0000"},
      {73, [] { u8EtmCoolantTemp = 0; u8EtmCoolantTempStatus = 0; }, "COOLANT TEMP", "-60 C", " "},
      {73, [] { u8EtmCoolantTemp = 65; }, "COOLANT TEMP", "005 C", " "},
      {75, [] { u8EtmFailSafeCoolMode = 0x3C; }, "FAIL SAFE", "COOL MODE 3C", " "},
      {75, [] { u8EtmFailSafeCoolMode = 0x3C; u8EtmFailSafeCoolModeStatus = 9; }, "FAIL SAFE", "COOL MODE --", " "},
      {76, [] { u16EtmBatteryVolts = 137; }, "BATTERY", "13.7 VOLTS", " "},
      {79, [] { u32EtmTripOdometerA = 4000000000u; }, "TRIP ODOMETER", "A 99999.9 mi", " "},
      {80, [] { u32EtmTripOdometerB = 12345; u8EtmTripOdometerBStatus = 9; }, "TRIP ODOMETER", "B INVALID mi", " "},
      {82, [] { u8EtmLowWasherFluidInSense = 3; }, "Low Washer Fluid IN", "SENSE O", " "},
      {83, [] { u8EtmDimmingStepDayOrNight = 1; u8EtmDimmingStepLevel = 7; }, "DIMMING STEP", "N 07", " "},
      {83, [] { u8EtmDimmingStepDayOrNight = 0; u8EtmDimmingStepLevel = 20; }, "DIMMING STEP", "0 12", " "},
      {92, [] { u16EtmADPort10 = 0x3FF; }, "A/D PORT 10", "$03FF", " "},
      {94, [] { u8EtmDigitalInputsPortE = 0x81; }, "DIGITAL INPUTS", "PORT E $81", " "},
  };
  for (const Case& c : cases) {
    // Needed for each case: the cases set just what they care about and rely on the other values,
    // such as the sender B status, being back at their start. It also empties the recorded calls,
    // as exactly one draw is expected below.
    LogicTestReset();
    c.set();
    HmiEtmDrawScreen(c.id);
    // The id is converted to int because a std::uint8_t would be streamed as a character.
    EXPECT_THAT(Lines(), ElementsAre(Shown(c.l1, c.l2, c.l3))) << "screen " << int(c.id);
  }
}

// Drawing screen 1 twice must queue its frame twice, so a repeated draw is not swallowed. Ids that
// have no formatter must neither draw nor send.
TEST_F(EtmScreens, ScreensOneAndTwoSendTheirRequestOnEveryDrawAndIdsWithoutAFormatterDrawNothing) {
  HmiEtmDrawScreen(1);
  HmiEtmDrawScreen(1);
  HmiEtmDrawScreen(2);
  EXPECT_THAT(LogicTestQueuedFrameTexts(), ElementsAre("0x8039 01", "0x8039 01", "0x803A 01"));
  // Screen 2 has also recorded a line draw by now, which would make the empty check on the calls
  // fail.
  Forget();
  HmiEtmDrawScreen(53);
  HmiEtmDrawScreen(95);
  HmiEtmDrawScreen(255);
  EXPECT_THAT(hmi_standin::Calls(), IsEmpty());
  EXPECT_THAT(LogicTestQueuedFrameTexts(), IsEmpty());
}

// Screens 7, 8 and 9 print the part numbers at index 0, 1 and 2. The ROM text skips its first six
// characters and shows at most 20, so rom1 starts at 7 and ends at Q. The software text shows its
// first 20 characters.
TEST_F(EtmScreens, ImagePartNumberScreensNeverReadPastAShortPartNumber) {
  char rom1[] = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  char sw1[] = "SW-0123456789ABCDEFGHIJ";
  // Exactly six characters long, so nothing is left after the skip and just the dollar sign is
  // shown.
  char rom2[] = "ABCDEF";
  char sw2[] = "";
  pRomPartNumber[0] = rom1;
  pSwPartNumber[0] = sw1;
  pRomPartNumber[1] = rom2;
  pSwPartNumber[1] = sw2;
  HmiEtmDrawScreen(7);
  HmiEtmDrawScreen(8);
  // Index 2 was never set, so its pointers are still null and the screen shows dashes in their
  // place.
  HmiEtmDrawScreen(9);
  EXPECT_THAT(Lines(), ElementsAre(Shown("IFS1 $789ABCDEFGHIJKLMNOPQ", "SW-0123456789ABCDEFG", " "),
                                   Shown("IFS2 $", "", " "), Shown("IFS3 $----", "-------------", " ")));
}

// The top byte of the DTC word is dropped: 0x12ABCDEF prints as ABCDEF. Short values are padded to
// six digits, as 0x42 prints as 000042.
TEST_F(EtmScreens, TheDtcScreenShowsTheLow24BitsOrNone) {
  u32EtmContinuousDTC1 = 0x12ABCDEF;
  u32EtmContinuousDTC16 = 0x00000042;
  // The DTC count is still zero here, so NONE is shown although the first DTC word already holds a
  // value.
  HmiEtmShowDtc(1);
  u8EtmNumberOfContinuousDTCs = 40;
  HmiEtmShowDtc(1);
  HmiEtmShowDtc(16);
  HmiEtmShowDtc(17);  // no such index: the last DTC read stays
  EXPECT_THAT(Lines(), ElementsAre(Shown("CONTINUOUS", "DTC $NONE", " "), Shown("CONTINUOUS", "DTC $ABCDEF", " "),
                                   Shown("CONTINUOUS", "DTC $000042", " "), Shown("CONTINUOUS", "DTC $000042", " ")));
}

// A refresh compares bounded values, not raw ones, and not everything a screen prints takes part:
// on screen 62 a change of B alone does not redraw. The EEPROM status counts as a flag, so 0 to 1
// redraws while 1 to 4 does not.
TEST_F(EtmScreens, RefreshRedrawsOnlyWhenACompareValueChanged) {
  struct Case {
    const char* what;
    std::uint8_t id;
    std::function<void()> change;
    // The number of draws expected from the two refreshes together, not counting the first draw.
    std::size_t draws;
  };
  const std::vector<Case> cases = {
      {"62 B alone", 62, [] { u16EtmFuelFilteredPctStatusB = 9; }, 0},
      {"62 A", 62, [] { u16EtmFuelFilteredPctStatus = 9; }, 1},
      {"6 level", 6, [] { u8EtmEepromLevel = 3; }, 1},
      {"6 status flag", 6, [] { u8EtmEepromLevelStatus = 1; }, 1},
      {"6 same level, status 1 -> 4", 6, [] { u8EtmEepromLevelStatus = 4; }, 0},
      {"6 nothing", 6, [] {}, 0},
      {"54 beyond the bound", 54, [] { u16EtmVehicleSpeedMPH = 20000; }, 0},
      {"54 status", 54, [] { u8EtmVehicleSpeedMPHStatus = 1; }, 1},
      {"59 B", 59, [] { u16EtmFuelLevelBAdInput = 5; }, 1},
      {"72 B sz", 72, [] { u16EtmFuelNumSampleSzB = 5; }, 1},
      {"73 temp", 73, [] { u8EtmCoolantTemp = 61; }, 1},
      {"80 trip", 80, [] { u32EtmTripOdometerB = 1; }, 1},
      {"83 level", 83, [] { u8EtmDimmingStepLevel = 2; }, 1},
      {"90 port", 90, [] { u16EtmADPort7 = 2; }, 1},
  };
  for (const Case& c : cases) {
    LogicTestReset();
    u16EtmFuelLevelBAdInput = 9999;  // all start at their bound
    // 10000 and the 20000 set by one case are both bounded to 9999, so that case must not redraw.
    u16EtmVehicleSpeedMPH = 10000;
    // The case is picked by the start of its label. If that label is reworded, the status starts
    // at 0 and the step from 1 to 4 is no longer tested.
    u8EtmEepromLevelStatus = (std::strncmp(c.what, "6 same", 6) == 0) ? 1 : 0;
    HmiEtmDrawScreen(c.id);
    c.change();
    // Drops the first draw, so that the count below holds just what the refreshes did.
    Forget();
    HmiEtmRefreshScreen(c.id);
    HmiEtmRefreshScreen(c.id);  // drawn values are the shown ones now
    EXPECT_EQ(Lines().size(), c.draws) << c.what;
  }
}

// Draws each listed screen, changes data that several of them print, and expects the refresh to
// neither draw nor send.
TEST_F(EtmScreens, ScreensWithoutARefreshRuleNeverRedraw) {
  std::vector<std::uint8_t> ids = {0, 1, 2, 3, 5, 68};
  for (std::uint8_t id = 7; id <= 53; ++id) ids.push_back(id);
  for (std::uint8_t id : ids) {
    LogicTestReset();
    HmiEtmDrawScreen(id);
    u16EtmNvmRomLevel = 1;
    u16EtmManufDate = 1;
    u8EtmManufConfigByte1 = u8EtmManufConfigByte2 = 1;
    u8EtmVopsConfig0Byte1 = u8EtmVopsConfig2Byte5 = u8EtmVopsConfig4Byte8 = 1;
    u8EtmPartNumberPrefixChar0 = 'Z';
    u8EtmNumberOfContinuousDTCs = 1;
    u32EtmContinuousDTC1 = 1;
    // Screen 68 prints the AFE and its bias, yet new data for either does not redraw it; its text
    // changes through the adjust calls.
    u16EtmFuelDisplayedAFE = 5;
    u16EtmFuelAFEBias = 900;
    // Removes the first draw and the request frames that screens 1 and 2 send when drawn, which
    // would otherwise fail the empty checks.
    Forget();
    HmiEtmRefreshScreen(id);
    EXPECT_THAT(hmi_standin::Calls(), IsEmpty()) << "screen " << int(id);
    EXPECT_THAT(LogicTestQueuedFrameTexts(), IsEmpty()) << "screen " << int(id);
  }
}

// Leaving screen 68 sends the bias as two bytes, high byte first: 1000 is 0x03E8 and goes out as
// 03 E8. Leaving screen 2 sends its own frame, while 3 and 95 send nothing. Id 96 hides the view.
TEST_F(EtmScreens, ScreenActionsSendOrHide) {
  u16EtmFuelAFEBias = 1000;
  HmiEtmDrawScreen(68);
  Forget();
  HmiEtmScreenAction(68);
  HmiEtmScreenAction(2);
  HmiEtmScreenAction(3);
  HmiEtmScreenAction(95);
  EXPECT_THAT(LogicTestQueuedFrameTexts(), ElementsAre("0x803E 03 E8", "0x803B 01"));
  EXPECT_THAT(hmi_standin::Calls(), IsEmpty());
  HmiEtmScreenAction(96);
  EXPECT_THAT(hmi_standin::Calls(), ElementsAre("HmiViewEtmHide()"));
}

// Draws screen 68, makes one adjustment and checks both texts. The bias is held within 800 to 1200
// and the AFE is rescaled with it.
TEST_F(EtmScreens, TheAfeBiasScreenClampsAndFollowsTheBias) {
  struct Case {
    const char* what;
    std::uint16_t bias, afe;
    std::uint8_t status, odoUnits, metric;
    std::function<void()> adjust;
    const char* drawn;
    // The text after the adjustment, or null when the adjustment must not draw at all.
    const char* adjusted;
  };
  // In the first row the base is 123 * 100000 / 1000 = 12300, and 12300 * 1010 / 100000 = 124
  // shows as 12.4. In the second row both unit flags are 1 and the AFE moves the other way: 123 *
  // 1000 / 1010 = 121. An AFE of 1500 is capped to 999 before the base is taken, so a bias of 990
  // gives 989 and not the cap.
  const std::vector<Case> cases = {
      {"proportional +10", 1000, 123, 0, 0, 1, [] { HmiEtmAdjustUp10(68); }, "1000 / 12.3", "1010 / 12.4"},
      {"inverse +10", 1000, 123, 0, 1, 1, [] { HmiEtmAdjustUp10(68); }, "1000 / 12.3", "1010 / 12.1"},
      {"bias 650 shows 800, stops at 800", 650, 123, 0, 0, 0, [] { HmiEtmAdjustDown1(68); }, "0800 / 12.3",
       "0800 / 12.3"},
      // 250 * 100000 / 1200 = 20833, 20833 * 1200 / 100000 = 249: the truncated base shows
      {"bias 1300 shows 1200, stops at 1200", 1300, 250, 0, 1, 0, [] { HmiEtmAdjustUp10(68); }, "1200 / 25.0",
       "1200 / 24.9"},
      {"AFE 1500 capped", 1000, 1500, 0, 0, 0, [] { HmiEtmAdjustDown10(68); }, "1000 / 99.9", "0990 / 98.9"},
      {"status 1", 1000, 123, 1, 0, 0, [] { HmiEtmAdjustUp1(68); }, "1000 / --.-", "1001 / --.-"},
      {"status 9", 1000, 123, 9, 0, 0, [] { HmiEtmAdjustUp1(68); }, "1000 / INVALID", "1001 / INVALID"},
      {"adjust on 67 does nothing", 1000, 123, 0, 0, 0, [] { HmiEtmAdjustUp10(67); }, "1000 / 12.3", nullptr},
  };
  for (const Case& c : cases) {
    LogicTestReset();
    u16EtmFuelAFEBias = c.bias;
    u16EtmFuelDisplayedAFE = c.afe;
    u8EtmFuelDisplayedAFEStatus = c.status;
    u8SysOdoUnits = c.odoUnits;
    u8FuelMetricUnits = c.metric;
    HmiEtmDrawScreen(68);
    c.adjust();
    std::vector<std::string> expected = {Shown("AFE BIAS / AFE", c.drawn, " ")};
    // An adjustment that is stopped at a limit still draws again, so those rows expect a second
    // call even when its text is the same.
    if (c.adjusted != nullptr) expected.push_back(Shown("AFE BIAS / AFE", c.adjusted, " "));
    EXPECT_EQ(Lines(), expected) << c.what;
  }
}

// The cap applies to the printed text, while the remembered AFE keeps growing beyond it.
TEST_F(EtmScreens, RaisingTheBiasMakesTheShownAfeReachTheCap) {
  u16EtmFuelAFEBias = 800;
  u16EtmFuelDisplayedAFE = 999;
  HmiEtmDrawScreen(68);
  // 40 steps of 10 take the bias from 800 to exactly 1200, its upper limit.
  for (int i = 0; i < 40; ++i) HmiEtmAdjustUp10(68);
  EXPECT_EQ(u16EtmAfeBiasAdjusted, 1200);
  EXPECT_EQ(Line(1), "1200 / 99.9");
  // 99900000 / 800 = 124875, and 124875 * 1200 / 100000 = 1498. The remembered value is 1498
  // although the screen prints 99.9.
  EXPECT_EQ(sEtmShownValues.u64Afe, 999u * 100000u / 800u * 1200u / 100000u);
}

}  // namespace
