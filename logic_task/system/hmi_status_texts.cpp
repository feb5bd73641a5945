// Status texts (odometer, outside temperature, compass, distance to empty), the
// redline and the fixed pages (hold message, main menu, infotainment tray and
// layout) built from the data model and the language text table.
#include <cwchar>

#include "hmi_data_model.h"
#include "hmi_economy_model/hmi_economy_model.h"
#include "hmi_settings_model/hmi_settings_model.h"
#include "hmi_status_layout.h"
#include "hmi_sys_status.h"
#include "hmi_system.h"
#include "hmi_text.h"
#include "hmi_text_format.h"

namespace {

// Records handed to the views (each rewritten by its next call).
tGfxOdometer stSysOdometer = {};
tGfxOat stSysOat = {};
// Two characters and the terminator. Unlike the odometer and temperature records it is not cleared
// on each call, so the last heading can persist.
wchar_t strSysCompassText[3] = {};
tGfxDte stSysDte = {};
std::uint32_t stSysRedline = 0;
wchar_t stSysHoldLines[3][30] = {};

// The blank text: fills every line and field that has nothing else to show.
constexpr std::uint32_t kBlank = HmiTextId(7);
constexpr std::uint32_t kMilesWord = HmiTextId(543);
constexpr std::uint32_t kKilometresWord = HmiTextId(474);

// Compass headings 0..7: N, NE, E, SE, S, SW, W, NW.
constexpr std::uint32_t kCompassTexts[8] = {HmiTextId(612), HmiTextId(659), HmiTextId(731), HmiTextId(778),
                                            HmiTextId(850), HmiTextId(897), HmiTextId(969), HmiTextId(1016)};

// Takes the limit from the array itself, so it cannot disagree with the buffer. The assertion
// guards the cast to 8 bits: an array of 256 would otherwise pass a limit of 0.
template <std::size_t N>
void Text(wchar_t (&out)[N], std::uint32_t id) {
  static_assert(N <= 255, "text limits are 8 bits");
  HmiTextGet(id, out, static_cast<std::uint8_t>(N));
}

}  // namespace

// The reading comes in tenths of a unit. The number and its leading zeros go into separate fields,
// text and prefix, and a blank prefix is written whenever no zeros are due.
void HmiSysShowOdometer(std::uint32_t odo, std::uint8_t status, std::uint8_t units) {
  stSysOdometer = {};
  wchar_t(&text)[9] = stSysOdometer.text;
  if (status == 2 || status == 1) {
    HmiFormatWide(text, 9, status == 2 ? L" ERROR " : L" ------", {});
    Text(stSysOdometer.prefix, kBlank);
  } else {
    // The least reading shown is 0.5 mi or 0.8 km.
    if (odo <= 4 && units == 0) odo = 5;
    if (odo <= 7 && units == 1) odo = 8;
    // 9999999 tenths is 999999.9, the last reading that fits six whole digits; anything above
    // stays at 999999.
    if (odo > 9999999) {
      HmiFormatWide(text, 9, L"999999", {});
      Text(stSysOdometer.prefix, kBlank);
    } else if (odo >= 1000000) {
      // From 100000.0 on the tenth is cut off, not rounded: 1234567 shows 123456.
      HmiFormatWide(text, 9, L"%6lu", {static_cast<unsigned long>(odo / 10)});
      Text(stSysOdometer.prefix, kBlank);
    } else {
      // The whole part is padded to five places, and the prefix holds one zero for each padded
      // place. For example, 1234 gives 123.4 with two spaces in front and the prefix 00.
      HmiFormatWide(text, 9, L"%5lu.%1lu", {static_cast<unsigned long>(odo / 10), static_cast<unsigned long>(odo % 10)});
      // The leading zeros shown before the number.
      const wchar_t* zeros = odo <= 99 ? L"0000" : odo <= 999 ? L"000" : odo <= 9999 ? L"00" : odo <= 99999 ? L"0" : nullptr;
      if (zeros != nullptr)
        HmiFormatWide(stSysOdometer.prefix, 9, zeros, {});
      else
        Text(stSysOdometer.prefix, kBlank);
    }
  }
  Text(stSysOdometer.units, units != 0 ? kKilometresWord : kMilesWord);
  HmiViewOdometerSet(&stSysOdometer);
}

// Status 0 shows a blank without units and status 2 shows dashes with units; any other status
// shows the number. Raw 25 becomes minus 15 and raw 62 becomes 22. The sign and three places fill
// the five-element buffer together with the terminator.
void HmiSysShowOat(std::uint8_t value, std::uint8_t units, std::uint8_t status) {
  stSysOat = {};
  if (status == 0) {
    HmiFormatWide(stSysOat.text, 5, L" ", {});
    stSysOat.unitsDeck = 0;
  } else {
    // Received with an offset of 40: raw 0 is -40.
    if (status == 2)
      HmiFormatWide(stSysOat.text, 5, L"--", {});
    else if (value < 40)
      HmiFormatWide(stSysOat.text, 5, L"-%3lu", {static_cast<unsigned long>(40 - value)});
    else
      HmiFormatWide(stSysOat.text, 5, L"%3lu", {static_cast<unsigned long>(value - 40)});
    stSysOat.unitsDeck = units != 0 ? 2 : 1;
  }
  HmiViewOatSet(&stSysOat);
}

// With a status other than 0 and 2, a value of 8 or more matches no branch, so the previous text
// is sent to the view again. The bound also keeps the index inside kCompassTexts.
void HmiSysShowCompass(std::uint8_t value, std::uint8_t status) {
  if (status == 0)
    Text(strSysCompassText, kBlank);
  else if (status == 2)
    HmiFormatWide(strSysCompassText, 3, L"--", {});
  else if (value < 8)
    Text(strSysCompassText, kCompassTexts[value]);
  HmiViewCompassTextSet(strSysCompassText);
}

// The numbers follow a pattern: start at 1 for vehicle type 1 and at 2 for the others, add 3 for
// non-zero units and 6 for the same unit word. Vehicle type 0 with units 1 and the same word gives
// 2 + 3 + 6 = 11.
std::uint32_t HmiSysDteLayout(std::uint8_t vehicleType, std::uint8_t units, bool sameUnitWord) {
  if (vehicleType == 1) {
    if (units == 0) return sameUnitWord ? 7 : 1;
    return sameUnitWord ? 10 : 4;
  }
  if (units == 0) return sameUnitWord ? 8 : 2;
  return sameUnitWord ? 11 : 5;
}

// The distance is passed on only while u8FuelDTEStatus is 0; otherwise the value is zeroed and the
// state, 1 or 2, tells the view why there is none.
void HmiSysShowDte(std::uint16_t dte, std::uint8_t units) {
  if (u8FuelDTEStatus == 0) {
    stSysDte.state = 0;
    stSysDte.value = dte;
  } else {
    stSysDte.state = u8FuelDTEStatus == 1 ? 1 : 2;
    stSysDte.value = 0;
  }
  // The language's own unit word against the one the layouts are drawn for.
  wchar_t own[4];
  wchar_t expected[4];
  if (units == 0) {
    Text(own, kMilesWord);
    Text(expected, HmiTextId(3));
  } else {
    Text(own, kKilometresWord);
    Text(expected, HmiTextId(0));
  }
  // The comparison is repeated on each call, so a language change takes effect only when this
  // method runs again, as HmiSysRefreshTexts does.
  stSysDte.layout = HmiSysDteLayout(u8VehicleTypeConfig, units, std::wcscmp(own, expected) == 0);
  HmiViewDteSet(&stSysDte);
}

// Engine type 0 selects deck 2, type 1 selects deck 1 and any other type deck 0.
void HmiSysShowRedline(std::uint8_t engineType) {
  stSysRedline = engineType == 0 ? 2 : engineType == 1 ? 1 : 0;
  HmiViewRedlineDeckSet(&stSysRedline);
}

// Only the value 1 shows the message; every other value releases it.
void HmiSysShowHoldMessage(std::uint8_t on) {
  if (on == 1) {
    Text(stSysHoldLines[0], HmiTextId(153330));
    Text(stSysHoldLines[1], HmiTextId(153476));
    Text(stSysHoldLines[2], HmiTextId(153600));
    HmiViewWrnMessageHold(stSysHoldLines);
  } else {
    HmiViewWrnMessageRelease();
  }
}

// Builds up to four lines in the order trip, fuel, driver assist, settings, and closes the gap
// when fuel or assist is unavailable. With assist but no fuel the lines are trip, assist, settings
// and blank.
void HmiSysShowMainMenu(std::uint8_t page) {
  const bool fuel = HmiFuelMenuAvailable() != 0;
  const bool assist = HmiStgDriverAssistMenuAvailable() != 0;
  constexpr std::uint32_t kTrip = HmiTextId(1689);
  constexpr std::uint32_t kFuel = HmiTextId(1881);
  constexpr std::uint32_t kAssist = HmiTextId(2159);
  constexpr std::uint32_t kSettings = HmiTextId(2435);

  tGfxLhsLines record = {};
  Text(record.line[0], kTrip);
  Text(record.line[1], fuel ? kFuel : assist ? kAssist : kSettings);
  Text(record.line[2], fuel && assist ? kAssist : (fuel || assist) ? kSettings : kBlank);
  Text(record.line[3], fuel && assist ? kSettings : kBlank);
  switch (page) {
    case 0: record.cursorLine = 1; break;
    case 1: record.cursorLine = 2; break;
    case 2: record.cursorLine = fuel ? 3 : 2; break;
    case 3: record.cursorLine = (fuel && assist) ? 4 : (!fuel && !assist) ? 2 : 3; break;
    default: break;
  }
  record.transition = u32SysMenuTransition;
  HmiViewLhsLinesShow(&record);
  // Cleared only after the view has been given the record, so the next display carries no
  // transition unless a new one is set.
  u32SysMenuTransition = 0;
}

void HmiSysShowInfoTray(std::uint8_t selection) {
  const bool entertainment = u8VopsConfigEntertainment != 0;
  const bool phone = u8VopsConfigPhone != 0;
  const std::uint32_t navigation = u8NavRoute != 1             ? HmiTextId(3216)
                                   : u8VopsConfigNavigation == 1 ? HmiTextId(2820)
                                                                 : HmiTextId(2967);
  const std::uint32_t phoneLine = phone ? HmiTextId(3340) : kBlank;

  tGfxInfoTray record = {};
  if (entertainment) {
    Text(record.line[0], HmiTextId(2637));
    Text(record.line[1], navigation);
    Text(record.line[2], phoneLine);
  } else {
    Text(record.line[0], navigation);
    Text(record.line[1], phoneLine);
    Text(record.line[2], kBlank);
  }
  if (selection == 0) {
    record.selectionCode = 1;
    record.cursorLine = entertainment ? 1 : 0;
  } else if (selection == 1) {
    record.selectionCode = 3;
    record.cursorLine = entertainment ? 2 : 1;
  } else {
    record.selectionCode = 2;
    // Any selection other than 0 and 1 lands here and is treated as the phone.
    record.cursorLine = !phone ? 0 : entertainment ? 3 : 2;
  }
  HmiViewInfoTrayShow(&record);
}

void HmiSysShowInfotainConfig(void) {
  // Reading through the getter matters: it turns page 0 without entertainment, or page 2 without a
  // phone, into page 1. Layouts 1 and 2 are therefore chosen only when their function is
  // configured.
  const std::uint8_t page = HmiSysGetInfotainLastMainMenuPage();
  tGfxInfotainmentConfig record = {};
  record.layout = page == 0 ? 1 : page == 2 ? 2 : 3;
  record.bit0 = u8VopsConfigEntertainment;
  record.bit1 = 1;
  record.bit2 = u8VopsConfigPhone;
  HmiViewInfotainmentConfigSet(&record);
}

// Sends the whole status again from the data model. Distance to empty has no units of its own and
// uses the odometer's, so both must be refreshed when those units change.
void HmiSysRefreshStatus(void) {
  HmiSysShowOdometer(u32SysOdo, u8SysOdoStatus, u8SysOdoUnits);
  HmiSysShowOat(u8oat_value, u8oat_units, u8oat_status);
  HmiSysShowCompass(u8compass_value, u8compass_status);
  HmiSysShowDte(u16FuelDTE, u8SysOdoUnits);
  HmiSysShowRedline(u8EngineTypeConfig);
  HmiViewTelltalesFlashingUpdate(&stSysTelltalesFlashing);
  HmiViewTelltalesNonFreqUpdate(&stSysTelltalesNonFreq);
  HmiViewPrndsUpdate(&stSysGear);
}

// Of the values HmiSysRefreshStatus builds, these three use the language text table; the
// temperature and redline outputs do not, so they are left out here.
void HmiSysRefreshTexts(void) {
  HmiSysShowCompass(u8compass_value, u8compass_status);
  HmiSysShowOdometer(u32SysOdo, u8SysOdoStatus, u8SysOdoUnits);
  HmiSysShowDte(u16FuelDTE, u8SysOdoUnits);
}
