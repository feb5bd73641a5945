// Settings item accessors that are more than a one-byte read: the restricted-key
// speed rules, the composite visibility tests, the driver-assist menu test, the
// remembered settings pages and the heater time texts.
#include <cwchar>

#include "hmi_data_model.h"
#include "hmi_settings_model/hmi_settings_model.h"
#include "hmi_stg_menu.h"
#include "hmi_text.h"
#include "hmi_text_format.h"

// Turns raw status and config bytes of the vehicle data model into what the settings menus show:
// speed levels and warning choices by market, yes-or-no visibility answers and heater time texts.
// The speed functions build on each other, from the narrowed maximum status to a level and from
// that level to the warning rules. Apart from the two remembered page numbers, no shared state is
// written here. Results are worked out anew on each call, so they follow the model without a
// refresh step.
std::uint8_t HmiStgGetFrontParkAidStatus(void) { return u8StgFrontParkAidStatus; }
std::uint8_t HmiStgGetRearParkAidStatus(void) { return u8StgRearParkAidStatus; }
std::uint8_t HmiStgGetPerimeterAlarmGuardStatus(void) { return u8StgPerimeterAlarmGuardStatus; }

// ---- restricted-key speed rules (M the market, U the distance unit) ----

namespace {

// Bit m of the mask stands for market m. A market of 8 or more belongs to no set, so callers fall
// through to their last return.
bool MarketIn(std::uint8_t m, std::uint8_t markets) { return m < 8 && ((markets >> m) & 1) != 0; }
// Markets 0, 3, 4, 5, 6 and 7, for which every speed-warning rule holds.
constexpr std::uint8_t kOpenMarkets = 0xF9;

bool LevelIn(std::uint8_t k, std::uint8_t levels) { return k < 8 && ((levels >> k) & 1) != 0; }

}  // namespace

// In the kOpenMarkets set only 4 is told apart: 4 stays 4, while 0 or 1 reads as 3. Markets 1 and
// 2 keep the raw status because HmiStgPelionSpeedLevel gives each of 0 to 3 its own level there.
std::uint8_t HmiStgGetPelionMaxSpeedStatus(void) {
  if (MarketIn(u8StgPelionSpeedMarketStatus, kOpenMarkets)) return u8StgPelionMaxSpeedStatus == 4 ? 4 : 3;
  return u8StgPelionMaxSpeedStatus;
}

// A status of 4 or more, or a market above 7, gives level 0. Status 0 gives level 2 in market 1,
// level 1 in market 2 and level 6 in market 4.
std::uint8_t HmiStgPelionSpeedLevel(void) {
  const std::uint8_t m = u8StgPelionSpeedMarketStatus;
  const std::uint8_t l = HmiStgGetPelionMaxSpeedStatus();
  if (m == 1 || m == 2) {
    static constexpr std::uint8_t kLevels[2][4] = {{2, 3, 4, 5}, {1, 3, 4, 5}};
    return l < 4 ? kLevels[m - 1][l] : 0;
  }
  if (m == 4) return l < 4 ? 6 : 0;
  if (MarketIn(m, 0xE9)) return l < 4 ? 5 : 0;  // markets 0, 3, 5, 6, 7
  return 0;
}

// The two masks cover each level that markets 1 and 2 can produce, so the result is 0 only for a
// market above 7.
std::uint8_t HmiStgPelionSpeedWrn1(void) {
  const std::uint8_t m = u8StgPelionSpeedMarketStatus;
  const std::uint8_t k = HmiStgPelionSpeedLevel();
  if (MarketIn(m, kOpenMarkets)) return 1;
  if (m == 1) return LevelIn(k, 0x3D) ? 1 : 0;  // 0, 2, 3, 4, 5
  if (m == 2) return LevelIn(k, 0x3B) ? 1 : 0;  // 0, 1, 3, 4, 5
  return 0;
}

// Differs from HmiStgPelionSpeedWrn1 in one case: market 2 at level 1, which is maximum status 0,
// gives 0.
std::uint8_t HmiStgPelionSpeedWrn2(void) {
  const std::uint8_t m = u8StgPelionSpeedMarketStatus;
  const std::uint8_t k = HmiStgPelionSpeedLevel();
  if (MarketIn(m, kOpenMarkets)) return 1;
  if (m == 1) return LevelIn(k, 0x3D) ? 1 : 0;  // 0, 2, 3, 4, 5
  if (m == 2) return LevelIn(k, 0x39) ? 1 : 0;  // 0, 3, 4, 5
  return 0;
}

// The strictest of the three rules: in markets 1 and 2 it drops levels 1 to 3, so maximum status 0
// or 1 gives 0 and status 2, level 4, gives 1.
std::uint8_t HmiStgPelionSpeedWrn3(void) {
  const std::uint8_t m = u8StgPelionSpeedMarketStatus;
  if (MarketIn(m, kOpenMarkets)) return 1;
  if (m == 1 || m == 2) return LevelIn(HmiStgPelionSpeedLevel(), 0x31) ? 1 : 0;  // 0, 4, 5
  return 0;
}

// Lowers a stored warning status where the rules above return 0, so the menu does not mark a
// choice that the level excludes. In market 2 a stored 2 reads as 1 at level 3 and as 0 at level
// 1. The stored byte itself is not changed.
std::uint8_t HmiStgGetPelionSpeedWrnStatus(void) {
  const std::uint8_t m = u8StgPelionSpeedMarketStatus;
  const std::uint8_t w = u8StgPelionSpeedWrnStatus;
  const std::uint8_t k = HmiStgPelionSpeedLevel();
  if (m == 1) return ((k == 2 || k == 3) && w == 2) ? 1 : w;
  if (m == 2) {
    if (k == 3 && w == 2) return 1;
    if (k == 1 && (w == 1 || w == 2)) return 0;
  }
  return w;
}

// ---- composite visibility tests ----

std::uint8_t HmiStgFcwAvailable(void) {
  // A config byte of 0 counts as present here, so one zero among the two is enough.
  return u8StgFCWDistanceAlertConfig == 0 || u8StgFCWSensitivityConfig == 0 ? 1 : 0;
}
std::uint8_t HmiStgHandlingAvailable(void) {
  return u8StgHandlingInDConfig == 0 || u8StgHandlingInSConfig == 0 || u8StgPerformanceInSConfig == 0 ? 1 : 0;
}
std::uint8_t HmiStgDriverMonitoringAvailable(void) { return u8StgDASConfig == 0 && u8StgDASStatus == 0 ? 1 : 0; }
std::uint8_t HmiStgDriverAlertAvailable(void) {
  return u8StgDASConfig == 0 || HmiStgDriverMonitoringAvailable() != 0 ? 1 : 0;
}
std::uint8_t HmiStgLaneAssistAvailable(void) {
  return u8StgLAModeConfig == 0 || u8StgLAIntensityConfig == 0 ? 1 : 0;
}
std::uint8_t HmiStgWipersAvailable(void) {
  return u8StgCourtesyWipeConfig == 0 || u8StgRainSensingWipersConfig == 0 ? 1 : 0;
}
std::uint8_t HmiStgLightingAvailable(void) {
  return u8StgAHLTrafficConfig == 0 || u8StgAutoHighBeamConfig == 0 || u8StgAutolampConfig == 0 ||
                 u8ApproachDetectionConfig == 0 || u8DaytimeRunningLampsConfig == 0
             ? 1
             : 0;
}

// The Tallune item and the all-wheel-drive item do not count.
bool HmiStgAnyDriverAssistItem(void) {
  // Two terms have the opposite sense: the auto start-stop and traffic sign configs count when
  // non-zero, the other config bytes when zero.
  return u8StgKorvConfig == 0 || u8StgInformationAutoStartStopConfig != 0 || u8StgBSMConfig == 0 ||
         HmiStgFcwAvailable() != 0 || u8StgCTAConfig == 0 || u8StgACCConfig == 0 ||
         HmiStgDriverAlertAvailable() != 0 || u8StgHillStartAssistConfig == 0 || HmiStgLaneAssistAvailable() != 0 ||
         u8StgFPAConfig == 0 || u8StgRPAConfig == 0 || u8StgTPMSConfig == 0 || u8StgTrafficSignRecogConfig != 0;
}

std::uint8_t HmiStgDriverAssistMenuAvailable(void) { return HmiStgAnyDriverAssistItem() ? 1 : 0; }

// ---- remembered pages ----

void HmiStgSetLastDriverPage(std::uint8_t page) {
  // A page above 3 is ignored and the earlier one stays remembered.
  if (page <= 3) u8LastDriverPageStatus = page;
}

void HmiStgSetLastSettingsPage(std::uint8_t page) {
  if (page <= 1) u8LastSettingsPageStatus = page;
}

std::uint8_t HmiStgLastSettingsPageAvailable(void) {
  // The page numbers must keep the meaning they have in HmiStgChooseLastMenu, which picks the menu
  // to resume from the same byte.
  switch (u8LastSettingsPageStatus) {
    case 0: return u8StgInformationPelionConfig;
    case 1: return u8Seatlayout_LHD_RHD;
    default: return 0;
  }
}

std::uint8_t HmiStgLastDriverPageAvailable(void) {
  switch (u8LastDriverPageStatus) {
    case 0: return u8StgInformationAutoStartStopConfig;
    case 1: return HmiStgDriverMonitoringAvailable();
    case 2: return u8StgTrafficSignRecogConfig;
    case 3: return u8OstrelAWDConfig;
    default: return 0;
  }
}

// ---- heater time texts ----

namespace {

constexpr std::uint32_t kMorning = HmiTextId(85390);
constexpr std::uint32_t kAfternoon = HmiTextId(334);

// Formats into a buffer of its own and copies at most limit - 1 characters and the
// terminator: the C library leaves a cut wide output unterminated.
template <typename... Args>
void FormatLimited(wchar_t* text, std::uint32_t limit, const wchar_t* format, Args... args) {
  wchar_t full[64] = {};
  // A negative result means an encoding error or a text too long for 64 characters; the output is
  // then an empty string.
  if (std::swprintf(full, 64, format, args...) < 0) full[0] = L'\0';
  std::uint32_t n = 0;
  // Needs a limit of at least 1, as the terminator is written in any case. With limit 4, "12:34"
  // becomes "12:" and the terminator.
  for (; n + 1 < limit && full[n] != L'\0'; ++n) text[n] = full[n];
  text[n] = L'\0';
}

// The hour as a 12-hour clock shows it, and its suffix text.
void TwelveHour(std::uint8_t hour, unsigned* shown, std::uint32_t* suffix) {
  *shown = hour == 0 ? 12u : hour > 12 ? hour - 12u : hour;
  *suffix = hour < 12 ? kMorning : kAfternoon;
}

}  // namespace

void HmiStgFormatHeaterTime(wchar_t* text, std::uint32_t limit, std::uint8_t hour, std::uint8_t minute) {
  // Returning here leaves the buffer untouched, so the caller sees its old content for an hour of
  // 24 or more.
  if (text == nullptr || limit == 0 || hour >= 24) return;
  if (u8FOHTimeFormatStatus == 0) {
    FormatLimited(text, limit, L"%02u:%02u", static_cast<unsigned>(hour), static_cast<unsigned>(minute));
    return;
  }
  unsigned shown = 0;
  std::uint32_t suffixId = 0;
  // Hour 0 gives 12 with the morning suffix, 12 gives 12 with the afternoon suffix, and 13 gives
  // 1.
  TwelveHour(hour, &shown, &suffixId);
  wchar_t suffix[30] = {};
  HmiTextGet(suffixId, suffix, 30);
  // The suffix is a text of the table and goes in as an argument, never as the format.
  FormatLimited(text, limit, L"%u:%02u %ls", shown, static_cast<unsigned>(minute), static_cast<const wchar_t*>(suffix));
}

void HmiStgHeaterOneTimeText(wchar_t* text, std::uint32_t limit) {
  HmiStgFormatHeaterTime(text, limit, u8FOHOneTimeHourStatus, u8FOHOneTimeMinuteStatus);
}
void HmiStgHeaterTimer1Text(wchar_t* text, std::uint32_t limit) {
  HmiStgFormatHeaterTime(text, limit, u8FOHTime1HourStatus, u8FOHTime1MinuteStatus);
}
void HmiStgHeaterTimer2Text(wchar_t* text, std::uint32_t limit) {
  HmiStgFormatHeaterTime(text, limit, u8FOHTime2HourStatus, u8FOHTime2MinuteStatus);
}

// An hour of 24 or more leaves the hour field as it was, and on a 12-hour clock the clock-mode
// field too. The minute is written in either case.
void HmiStgFillHeaterTimePage(tGfxHeaterTimePage* page, std::uint8_t hour, std::uint8_t minute) {
  if (page == nullptr) return;
  constexpr std::uint8_t kField = 30;
  if (u8FOHTimeFormatStatus == 0) {
    if (hour < 24) FormatLimited(page->hour, kField, L"%02u", static_cast<unsigned>(hour));
    HmiTextGet(HmiTextId(7), page->clockMode, kField);
  } else if (hour < 24) {
    unsigned shown = 0;
    std::uint32_t suffixId = 0;
    TwelveHour(hour, &shown, &suffixId);
    FormatLimited(page->hour, kField, L"%u", shown);
    HmiTextGet(suffixId, page->clockMode, kField);
  }
  FormatLimited(page->minute, kField, L"%02u", static_cast<unsigned>(minute));
}
