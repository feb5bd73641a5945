// Status texts and the fixed pages, through the views they are handed to.
#include <gmock/gmock.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "hmi_data_model.h"
#include "logic_test_support.h"
#include "hmi_status_layout.h"
#include "system_fixture.h"

using ::testing::ElementsAre;

namespace {

using StatusTexts = SystemTest;
using SystemPages = SystemTest;

void OfferDriverAssistMenu(bool offered) { LogicTestOfferDriverAssistMenu(offered); }

// Builds the exact log entry expected for one odometer update. The strings go in as they stand, so
// the leading blanks of the text count in the comparison.
std::string Odometer(const char* text, const char* prefix, const char* units) {
  return std::string("HmiViewOdometerSet({text=\"") + text + "\" prefix=\"" + prefix + "\" units=\"" + units + "\"})";
}

// The text is seven characters wide while a decimal is shown, and the zeros of the prefix bring
// the digits up to six: 1000 gives "100.0" with "00", 10000 gives "1000.0" with "0". From 100000
// on the prefix is a single blank, not an empty string.
TEST_F(StatusTexts, OdometerTextPrefixAndUnits) {
  struct Row {
    std::uint32_t odo;
    std::uint8_t status, units;
    const char* text;
    const char* prefix;
  };
  // The rows sit on both sides of each change of width. Dropping the decimal cuts and does not
  // round, so 1234567 gives 123456. 9999999 gives 999999, and larger inputs stay at that text.
  // Status 3 shows the value just as status 0 does, while status 1 and 2 replace the text and
  // blank the prefix whatever the reading is.
  const Row rows[] = {
      {0, 0, 0, "    0.5", "0000"},  // the least reading: 0.5 mi
      {4, 0, 0, "    0.5", "0000"},
      {5, 0, 0, "    0.5", "0000"},
      {0, 0, 1, "    0.8", "0000"},  // and 0.8 km
      {7, 0, 1, "    0.8", "0000"},
      {6, 0, 0, "    0.6", "0000"},
      {4, 0, 2, "    0.4", "0000"},  // no least reading for other units
      {99, 0, 0, "    9.9", "0000"},
      {100, 0, 0, "   10.0", "000"},
      {999, 0, 0, "   99.9", "000"},
      {1000, 0, 0, "  100.0", "00"},
      {9999, 0, 0, "  999.9", "00"},
      {10000, 0, 0, " 1000.0", "0"},
      {12345, 0, 0, " 1234.5", "0"},
      {99999, 0, 0, " 9999.9", "0"},
      {100000, 0, 0, "10000.0", " "},
      {123456, 0, 0, "12345.6", " "},
      {999999, 0, 0, "99999.9", " "},
      {1000000, 0, 0, "100000", " "},  // whole units, no decimal
      {1234567, 0, 0, "123456", " "},
      {9999999, 0, 0, "999999", " "},
      {10000000, 0, 0, "999999", " "},
      {0xFFFFFFFFu, 0, 0, "999999", " "},
      {12345, 3, 0, " 1234.5", "0"},
      {12345, 2, 0, " ERROR ", " "},
      {0, 2, 1, " ERROR ", " "},
      {12345, 1, 0, " ------", " "},
  };
  for (const Row& r : rows) {
    hmi_standin::Clear();
    HmiSysShowOdometer(r.odo, r.status, r.units);
    // Any unit other than 0 is labelled "km", so the row with unit 2 expects "km" although the
    // least reading of 0.8 does not apply to it.
    EXPECT_THAT(Calls(), ElementsAre(Odometer(r.text, r.prefix, r.units != 0 ? "km" : "mi")))
        << "odo " << r.odo << " status " << int(r.status) << " units " << int(r.units);
  }
}

TEST_F(StatusTexts, OutsideTemperature) {
  struct Row {
    std::uint8_t value, units, status;
    const char* text;
    int deck;
  };
  // The text is the raw value minus 40, with the sign in the first column and the number
  // right-aligned behind it: 35 gives "-  5", 255 gives "215". The units select only the deck, 1
  // for unit 0 and 2 for unit 1, and convert nothing. Status 3 shows the value like status 1.
  // Status 2 keeps the deck of its units, while status 0 also sets the deck to 0.
  const Row rows[] = {
      {35, 0, 1, "-  5", 1}, {40, 0, 1, "  0", 1}, {0, 1, 1, "- 40", 2},  {39, 0, 1, "-  1", 1},
      {41, 1, 3, "  1", 2},  {255, 0, 1, "215", 1}, {50, 1, 2, "--", 2}, {50, 1, 0, " ", 0},
  };
  for (const Row& r : rows) {
    hmi_standin::Clear();
    HmiSysShowOat(r.value, r.units, r.status);
    EXPECT_THAT(Calls(), ElementsAre(std::string("HmiViewOatSet({text=\"") + r.text +
                                     "\" unitsDeck=" + std::to_string(r.deck) + "})"))
        << "raw " << int(r.value) << " units " << int(r.units) << " status " << int(r.status);
  }
}

TEST_F(StatusTexts, CompassHeadingsBlankDashesAndKeptText) {
  const char* const headings[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
  for (std::uint8_t v = 0; v < 8; ++v) {
    hmi_standin::Clear();
    HmiSysShowCompass(v, 1);
    EXPECT_THAT(Calls(), ElementsAre(std::string("HmiViewCompassTextSet(\"") + headings[v] + "\")"));
  }
  hmi_standin::Clear();
  // Status 3 shows the heading just as status 1 does. This call must come before the next one,
  // because it supplies the "E" that a heading above 7 repeats.
  HmiSysShowCompass(2, 3);
  HmiSysShowCompass(9, 1);  // above 7: the previous text, still shown
  // The valid heading 5 is passed with status 0 and then 2, so the blank and the dashes can only
  // come from the status.
  HmiSysShowCompass(5, 0);
  HmiSysShowCompass(5, 2);
  HmiTextSetLanguage(1);    // the language's own headings
  // Heading 1 was "NE" in the loop above and is "NO" here, so the text is looked up again at each
  // call and not kept from the former language.
  HmiSysShowCompass(1, 1);
  EXPECT_THAT(Calls(), ElementsAre("HmiViewCompassTextSet(\"E\")", "HmiViewCompassTextSet(\"E\")",
                                   "HmiViewCompassTextSet(\" \")", "HmiViewCompassTextSet(\"--\")",
                                   "HmiViewCompassTextSet(\"NO\")"));
}

TEST_F(StatusTexts, DistanceToEmptyStateAndValue) {
  struct Row {
    std::uint8_t status;
    int value, state;
  };
  // Only status 0 lets the 321 through. Every other status hands over the value 0, with state 1
  // for status 1 and state 2 for the rest, up to 255.
  const Row rows[] = {{0, 321, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 2}, {255, 0, 2}};
  // Vehicle type 1 with units 0 holds the layout at 7, so a row can differ only in value and
  // state.
  u8VehicleTypeConfig = 1;
  for (const Row& r : rows) {
    hmi_standin::Clear();
    u8FuelDTEStatus = r.status;
    HmiSysShowDte(321, 0);
    EXPECT_THAT(Calls(), ElementsAre("HmiViewDteSet({value=" + std::to_string(r.value) +
                                     " state=" + std::to_string(r.state) + " layout=7})"))
        << "status " << int(r.status);
  }
}

TEST_F(StatusTexts, DistanceToEmptyLayout) {
  // The table's unit words are the ones the layouts are drawn for.
  struct Shown {
    std::uint8_t vehicle, units;
    int layout;
  };
  // The layouts follow a sum that fits each expectation in this test: 1 for vehicle type 1 or 2
  // for another type, plus 3 when the units are not 0, plus 6 when the unit word is the one the
  // layout is drawn for. Vehicle 1 with units 1 gives 1 + 3 + 6 = 10.
  const Shown shown[] = {{1, 0, 7}, {1, 1, 10}, {1, 2, 10}, {0, 0, 8}, {0, 1, 11}, {2, 1, 11}};
  for (const Shown& s : shown) {
    hmi_standin::Clear();
    u8VehicleTypeConfig = s.vehicle;
    HmiSysShowDte(5, s.units);
    EXPECT_THAT(Calls(), ElementsAre("HmiViewDteSet({value=5 state=0 layout=" + std::to_string(s.layout) + "})"))
        << "vehicle " << int(s.vehicle) << " units " << int(s.units);
  }
  // A language whose own unit word differs takes the other layouts.
  EXPECT_EQ(HmiSysDteLayout(1, 0, false), 1u);
  EXPECT_EQ(HmiSysDteLayout(1, 1, false), 4u);
  EXPECT_EQ(HmiSysDteLayout(0, 0, false), 2u);
  EXPECT_EQ(HmiSysDteLayout(0, 1, false), 5u);
  // Vehicle types other than 1 and units other than 0 fall into the second group, so 3 and 9 give
  // 2 + 3 + 6 = 11.
  EXPECT_EQ(HmiSysDteLayout(3, 9, true), 11u);
}

TEST_F(StatusTexts, DistanceToEmptyLayoutsAreEachTakenBySomeLanguage) {
  // A language whose unit words are not the latin "km" and "mi" takes the layouts
  // drawn for a word of its own: Russian both, Thai only for kilometres.
  struct Case {
    std::uint8_t language, vehicle, units;
    unsigned layout;
  };
  const Case cases[] = {{6, 1, 0, 1}, {6, 0, 0, 2}, {6, 1, 1, 4}, {6, 0, 1, 5}, {22, 1, 0, 7},
                        {22, 1, 1, 4}, {1, 0, 0, 8}, {1, 1, 1, 10}, {17, 0, 1, 11}};
  // Collects the layout of each of the 23 * 2 * 2 = 92 combinations. The final comparison is
  // exact, so a layout that no language takes any more fails as much as an unexpected new one.
  std::set<unsigned> taken;
  for (std::uint8_t language = 0; language < 23; ++language)
    for (std::uint8_t vehicle = 0; vehicle < 2; ++vehicle)
      for (std::uint8_t units = 0; units < 2; ++units) {
        // A refused language would leave another one active and credit its layouts to this number,
        // so the test stops here.
        ASSERT_TRUE(HmiTextSetLanguage(language));
        hmi_standin::Clear();
        u8VehicleTypeConfig = vehicle;
        HmiSysShowDte(5, units);
        // Guards the index on the next line, which needs at least one call.
        ASSERT_EQ(Calls().size(), 1u);
        const std::string call = Calls()[0];
        // The 7 skips the characters of "layout=". The conversion stops at the closing brace, so
        // "layout=10})" gives 10.
        const unsigned layout = std::stoul(call.substr(call.find("layout=") + 7));
        taken.insert(layout);
        // Only the nine listed combinations have a layout of their own to match. The others just
        // feed the set.
        for (const Case& c : cases)
          if (c.language == language && c.vehicle == vehicle && c.units == units)
            EXPECT_EQ(layout, c.layout) << "language " << int(language) << " vehicle " << int(vehicle);
      }
  // The language is shared state that outlives the loop, so it is put back before the test ends.
  HmiTextResetLanguage();
  EXPECT_EQ(taken, (std::set<unsigned>{1, 2, 4, 5, 7, 8, 10, 11}));
}

// Engine type 0 takes deck 2 and type 1 deck 1. Any other type takes deck 0, shown here with 2 and
// 255.
TEST_F(StatusTexts, RedlineDeck) {
  HmiSysShowRedline(0);
  HmiSysShowRedline(1);
  HmiSysShowRedline(2);
  HmiSysShowRedline(255);
  EXPECT_THAT(Calls(), ElementsAre("HmiViewRedlineDeckSet(2)", "HmiViewRedlineDeckSet(1)",
                                   "HmiViewRedlineDeckSet(0)", "HmiViewRedlineDeckSet(0)"));
}

// The release is sent on each call with another value, even when the message was already released,
// so the last two calls both reach the view.
TEST_F(SystemPages, HoldMessageOnlyFor1) {
  HmiSysShowHoldMessage(1);
  HmiSysShowHoldMessage(0);
  HmiSysShowHoldMessage(2);
  EXPECT_THAT(Calls(), ElementsAre("HmiViewWrnMessageHold([\"Neutral tow on\" \"Vehicle can roll\" "
                                   "\"Apply parking brake\"])",
                                   "HmiViewWrnMessageRelease()", "HmiViewWrnMessageRelease()"));
}

TEST_F(SystemPages, MainMenuLinesAndCursor) {
  struct Row {
    bool fuel, assist;
    const char* lines;
    int cursor[5];  // pages 0 to 4
  };
  const Row rows[] = {
      {false, false, "\"Trip computer\" \"Settings\" \" \" \" \"", {1, 2, 2, 2, 0}},
      {true, false, "\"Trip computer\" \"Fuel economy\" \"Settings\" \" \"", {1, 2, 3, 3, 0}},
      {false, true, "\"Trip computer\" \"Driver assist\" \"Settings\" \" \"", {1, 2, 2, 3, 0}},
      {true, true, "\"Trip computer\" \"Fuel economy\" \"Driver assist\" \"Settings\"", {1, 2, 3, 4, 0}},
  };
  for (const Row& r : rows) {
    for (std::uint8_t page = 0; page < 5; ++page) {
      hmi_standin::Clear();
      u8FuelIFEConfig = r.fuel ? 1 : 0;
      OfferDriverAssistMenu(r.assist);
      HmiSysShowMainMenu(page);
      // Only the last call is compared, so this test says nothing about calls made before the
      // lines are shown.
      EXPECT_EQ(LastCall(), std::string("HmiViewLhsLinesShow({line=[") + r.lines +
                                "] transition=0 cursorLine=" + std::to_string(r.cursor[page]) + "})")
          << "fuel " << r.fuel << " assist " << r.assist << " page " << int(page);
    }
  }
}

TEST_F(SystemPages, MainMenuUsesThePendingTransitionOnce) {
  HmiSysSetMenuTransition(6);
  HmiSysShowMainMenu(0);
  HmiSysShowMainMenu(0);
  std::vector<std::string> shown;
  // Keeps only the tail from "transition=" on, so the menu lines, which depend on the
  // configuration, play no part here.
  for (const std::string& c : hmi_standin::CallsStartingWith("HmiViewLhsLinesShow"))
    shown.push_back(c.substr(c.find("transition=")));
  EXPECT_THAT(shown, ElementsAre("transition=6 cursorLine=1})", "transition=0 cursorLine=1})"));
  EXPECT_EQ(u32SysMenuTransition, 0u);
}

TEST_F(SystemPages, InfoTrayLinesSelectionAndCursor) {
  struct Row {
    std::uint8_t entertainment, phone, route, navigation;
    const char* lines;
    int code[3], cursor[3];  // selections 0, 1, 2
  };
  // The middle entry depends on the route: with route 1 it is "Navigation" or, without the
  // navigation configuration, "Route guidance"; with 0 or 2 it is "Compass". The selection code is
  // 1, 3 or 2 for the selection alone, whatever lines are present. The cursor follows the
  // closed-up lines and is 0 when the selected line is absent, as for selection 0 without
  // entertainment.
  const Row rows[] = {
      {1, 1, 0, 1, "\"Audio\" \"Compass\" \"Phone\"", {1, 3, 2}, {1, 2, 3}},
      {0, 1, 1, 1, "\"Navigation\" \"Phone\" \" \"", {1, 3, 2}, {0, 1, 2}},
      {0, 0, 1, 0, "\"Route guidance\" \" \" \" \"", {1, 3, 2}, {0, 1, 0}},
      {1, 0, 1, 1, "\"Audio\" \"Navigation\" \" \"", {1, 3, 2}, {1, 2, 0}},
      {1, 1, 2, 1, "\"Audio\" \"Compass\" \"Phone\"", {1, 3, 2}, {1, 2, 3}},
  };
  for (const Row& r : rows) {
    u8VopsConfigEntertainment = r.entertainment;
    u8VopsConfigPhone = r.phone;
    u8NavRoute = r.route;
    u8VopsConfigNavigation = r.navigation;
    // 200 represents the values other than 0 and 1, which select the phone line.
    const std::uint8_t selections[3] = {0, 1, 200};
    for (int s = 0; s < 3; ++s) {
      hmi_standin::Clear();
      HmiSysShowInfoTray(selections[s]);
      EXPECT_THAT(Calls(), ElementsAre("HmiViewInfoTrayShow({selectionCode=" + std::to_string(r.code[s]) +
                                       " cursorLine=" + std::to_string(r.cursor[s]) + " line=[" + r.lines + "]})"))
          << "entertainment " << int(r.entertainment) << " phone " << int(r.phone) << " route " << int(r.route)
          << " selection " << int(selections[s]);
    }
  }
}

TEST_F(SystemPages, InfotainmentLayoutFollowsTheCorrectedMainMenuPage) {
  struct Row {
    std::uint8_t page, entertainment, phone;
    int layout;
    std::uint8_t stored_after;
  };
  // The stored page is corrected before the layout is chosen. Page 2 without a phone becomes 1 and
  // so gives layout 3, not 2. Page 0 gives layout 1, page 2 layout 2, and pages 1 and 3 both give
  // 3.
  const Row rows[] = {{0, 1, 0, 1, 0}, {0, 0, 1, 3, 1}, {2, 1, 1, 2, 2}, {2, 1, 0, 3, 1}, {1, 1, 1, 3, 1},
                      {3, 0, 0, 3, 3}};
  for (const Row& r : rows) {
    hmi_standin::Clear();
    u8InfotainLastMainMenuPageStatus = r.page;
    u8VopsConfigEntertainment = r.entertainment;
    u8VopsConfigPhone = r.phone;
    HmiSysShowInfotainConfig();
    EXPECT_THAT(Calls(), ElementsAre("HmiViewInfotainmentConfigSet({layout=" + std::to_string(r.layout) +
                                     " bit0=" + std::to_string(r.entertainment) + " bit1=1 bit2=" +
                                     std::to_string(r.phone) + "})"));
    // The correction is written back to the page memory and is not just used for this one call.
    EXPECT_EQ(u8InfotainLastMainMenuPageStatus, r.stored_after);
  }
}

TEST_F(StatusTexts, RefreshStatusAndTextsFromTheStoredValues) {
  u32SysOdo = 12345;
  u8SysOdoUnits = 1;
  u8oat_value = 35;
  u8oat_status = 1;
  u8compass_value = 4;
  u8compass_status = 1;
  u16FuelDTE = 88;
  u8EngineTypeConfig = 1;
  stSysGear.dState = 1;
  stSysTelltalesFlashing.abs = 1;
  stSysTelltalesNonFreq.glowPlug = 1;
  HmiSysRefreshStatus();
  // The match fixes both the order and the number of calls, eight in all. The vehicle type and the
  // temperature units are not set by this test, so layout 11 and deck 1 rest on the fixture's
  // starting values.
  EXPECT_THAT(Calls(),
              ElementsAre(Odometer(" 1234.5", "0", "km"), "HmiViewOatSet({text=\"-  5\" unitsDeck=1})",
                          "HmiViewCompassTextSet(\"S\")", "HmiViewDteSet({value=88 state=0 layout=11})",
                          "HmiViewRedlineDeckSet(1)",
                          "HmiViewTelltalesFlashingUpdate({abs=1 airbag=0 leftTurn=0 engineTemp=0 rightTurn=0 "
                          "seatBelt=0 stability=0 stabilityOff=0 lowTyrePressure=0 electricParkBrake=0 "
                          "autoStartStopDeck=0})",
                          "HmiViewTelltalesNonFreqUpdate({parkBrake=0 frontFog=0 lowBeam=0 highBeam=0 marker=0 "
                          "rearFog=0 glowPlug=1})",
                          "HmiViewPrndsUpdate({P=0 R=0 N=0 D=1 S=0 manualGear=0 visible=0})"));

  hmi_standin::Clear();
  // The heading changes between the two refreshes, so "NW" below proves that the stored value is
  // read again. The text refresh sends three calls, compass first, and leaves out the temperature,
  // the redline and the telltales.
  u8compass_value = 7;
  HmiSysRefreshTexts();
  EXPECT_THAT(Calls(), ElementsAre("HmiViewCompassTextSet(\"NW\")", Odometer(" 1234.5", "0", "km"),
                                   "HmiViewDteSet({value=88 state=0 layout=11})"));
}

}  // namespace
