// The fuel-economy interface code: availability, the remembered page, the three
// page records, the reset frame and the one-shot timer.
#include "hmi_apps_calls.h"
#include "hmi_data_model.h"
#include "hmi_economy_model/hmi_economy_model.h"
#include "hmi_model_text.h"
#include "hmi_timers.h"
#include "hmi_view_lhs_pages.h"
#include "nw_sil.h"

namespace {

// Turns the data model's fuel and speed values into page records for the view, and holds the small
// services around them: availability, the remembered page, the timer and the reset frames. A show
// function picks the unit set, fills a zeroed record, decides on the arrows and passes the record
// on with the pending transition. Settings are read afresh in each show, so a change appears with
// the next one. A transition has to be set before the show it is meant for, because that show uses
// it up.
constexpr std::uint8_t kFuelOsTimer = 3;

std::uint32_t u32FuelTransition = 0;

// The unit set: U for fuel units 0; otherwise M1
// for metric units 1 and M0 otherwise (a metric setting above 1 is taken as 0, so
// that units, scale and bars always have a set).
struct UnitSet {
  std::uint32_t consumptionText;
  // Full scale of the history bars; it must stay equal to the number in the top scale text.
  std::uint32_t fullScale;
  const wchar_t* scale[3];  // top, middle, bottom
  std::uint32_t speedText;
  // A tenth of fullScale, which turns tenths of a unit into percent: 20.0 is 200, and 200 / 4 = 50
  // on a scale of 40.
  std::uint32_t markDivisor;  // the average mark from the average consumption
};

const UnitSet& Units() {
  static const UnitSet kU = {5109, 40, {L"40", L"20", L"0"}, 6114, 4};
  static const UnitSet kM1 = {5178, 30, {L"30", L"15", L"0"}, 6037, 3};
  static const UnitSet kM0 = {5040, 20, {L"20", L"10", L"0"}, 6037, 2};
  if (u8FuelUnits == 0) return kU;
  return u8FuelMetricUnits == 1 ? kM1 : kM0;
}

template <std::size_t N>
void Text(wchar_t (&out)[N], std::uint32_t id) {
  hmi_model::TextInto(out, N, id);
}

template <std::size_t N>
void Copy(wchar_t (&out)[N], const wchar_t* text) {
  hmi_model::FormatInto(out, N, L"%ls", text);
}

std::uint32_t Layout() { return u8VehicleTypeConfig == 0 ? 1 : 0; }

void SendEcoMode(std::uint8_t flags, std::uint8_t reset) {
  std::uint8_t payload[SBUS_FUEL_ECO_MODE_CMD_LENGTH] = {};
  // The same flag goes into both signals, so economy and history are reset together: flags 1 gives
  // payload 03, reset 1 gives 10.
  nw_sil_write_signal(payload, SIG_FUEL_ECO_MODE_CMD_ecoModeFlag0, flags);
  nw_sil_write_signal(payload, SIG_FUEL_ECO_MODE_CMD_ecoModeFlag1, flags);
  nw_sil_write_signal(payload, SIG_FUEL_ECO_MODE_CMD_ecoModeReset, reset);
  sbus_apps_QueueMsg(SBUS_FUEL_ECO_MODE_CMD_ID, payload);
}

std::uint32_t TakeTransition() {
  // Read and cleared together, so a later redraw without a new HmiFuelSetTransition passes 0.
  const std::uint32_t kind = u32FuelTransition;
  u32FuelTransition = 0;
  return kind;
}

}  // namespace

std::uint8_t HmiFuelMenuAvailable(void) {
  return u8FuelIFEConfig != 0 || u8FuelHistoryConfig != 0 || u8AverageSpeedConfig != 0 ? 1 : 0;
}

std::uint8_t HmiFuelLastPageAvailable(void) {
  switch (u8LastFuelPageStatus) {
    case 0: return u8FuelIFEConfig != 0 ? 1 : 0;
    case 1: return u8FuelHistoryConfig != 0 ? 1 : 0;
    case 2: return u8AverageSpeedConfig != 0 ? 1 : 0;
    // A number outside the three pages passes this check; HmiFuelSetLastPage never stores one.
    default: return 1;
  }
}

std::uint8_t HmiFuelGetLastPage(void) { return u8LastFuelPageStatus; }

void HmiFuelSetLastPage(std::uint8_t value) {
  if (value <= 2) u8LastFuelPageStatus = value;
}

void HmiFuelSetTransition(std::uint32_t kind) { u32FuelTransition = kind; }

void HmiFuelTimerStart(std::uint16_t ms) { HmiFuelOsTimerStart(kFuelOsTimer, ms); }
void HmiFuelTimerStop(void) { HmiFuelOsTimerStop(kFuelOsTimer); }

void HmiFuelSendEcoModeReset(void) { SendEcoMode(0, 1); }
void HmiFuelSendHistoryReset(void) { SendEcoMode(1, 0); }
void HmiFuelSendEconomyReset(void) { SendEcoMode(1, 0); }

void HmiFuelShowEconomy(void) {
  const UnitSet& set = Units();
  tGfxFuelEconomyPage page = {};
  Text(page.header, 4897);
  Text(page.bottom, 5247);
  // The raw tenths and the status go to the view as they are; this page forms no number text.
  page.average = u16FuelAFE;
  Text(page.averageUnit, set.consumptionText);
  Text(page.instantUnit, set.consumptionText);
  page.averageState = u8FuelAFEStatus;
  page.instantState = u8FuelAFEStatus;
  page.instant = u16FuelIFE;
  page.scale = set.fullScale;
  // The arrows appear only if another page is configured to go to.
  const std::uint32_t arrows = u8FuelHistoryConfig != 0 || u8AverageSpeedConfig != 0 ? 1 : 0;
  page.upArrow = arrows;
  page.downArrow = arrows;
  page.layout = Layout();
  HmiViewFuelEconomyShow(&page, TakeTransition());
}

void HmiFuelShowHistory(void) {
  const UnitSet& set = Units();
  tGfxFuelHistoryPage page = {};
  Text(page.header, 5316);
  Text(page.bottom, 5247);
  hmi_model::TextInto(page.duration, 20, 5649);
  if (u8FuelAFEStatus == 0) {
    // Splits the tenths into two integers: 123 gives 12.3 and 5 gives 0.5.
    hmi_model::FormatInto(page.averageValue, 10, L"%lu.%lu", static_cast<unsigned long>(u16FuelAFE / 10),
                          static_cast<unsigned long>(u16FuelAFE % 10));
  } else if (u8FuelAFEStatus == 1) {
    Copy(page.averageValue, L"--.-");
  } else {
    // Statuses other than 0 and 1 show text 7 instead of a number.
    Text(page.averageValue, 7);
  }
  Text(page.averageUnit, set.consumptionText);
  Copy(page.scaleTop, set.scale[0]);
  Copy(page.scaleMiddle, set.scale[1]);
  Copy(page.scaleBottom, set.scale[2]);
  // Already in percent through markDivisor, and taken from u16FuelAFE whatever the status has put
  // in the text.
  page.bar[0].value = u16FuelAFE / set.markDivisor;
  page.bar[0].status = 1;
  const std::uint8_t values[4] = {u8FuelHistBarGraph1, u8FuelHistBarGraph2, u8FuelHistBarGraph3, u8FuelHistBarGraph4};
  const std::uint8_t states[4] = {u8FuelHistBarGraphStatus1, u8FuelHistBarGraphStatus2, u8FuelHistBarGraphStatus3,
                                  u8FuelHistBarGraphStatus4};
  for (int i = 0; i < 4; ++i) {
    // Percent of full scale, rounded down: 7 on a scale of 30 gives 23.
    page.bar[i + 1].value = static_cast<std::uint32_t>(values[i]) * 100 / set.fullScale;
    page.bar[i + 1].status = states[i] != 0 ? 1 : 0;
  }
  const std::uint32_t arrows = u8FuelIFEConfig != 0 || u8AverageSpeedConfig != 0 ? 1 : 0;
  page.upArrow = arrows;
  page.downArrow = arrows;
  page.layout = Layout();
  HmiViewFuelHistoryShow(&page, TakeTransition());
}

void HmiFuelShowAvgSpeed(void) {
  const UnitSet& set = Units();
  tGfxFuelAvgSpeedPage page = {};
  Text(page.header, 5756);
  Text(page.bottom, 5247);
  // Only status 1 replaces the value here; other statuses still print the number, unlike on the
  // history page.
  if (u8SysOdoStatus == 1) {
    Copy(page.value, L"---.-");
  } else {
    hmi_model::FormatInto(page.value, 10, L"%lu.%lu", static_cast<unsigned long>(u16AverageSpeed / 10),
                          static_cast<unsigned long>(u16AverageSpeed % 10));
  }
  Text(page.unit, set.speedText);
  const std::uint32_t arrows = u8FuelHistoryConfig != 0 || u8FuelIFEConfig != 0 ? 1 : 0;
  page.upArrow = arrows;
  page.downArrow = arrows;
  page.layout = Layout();
  HmiViewFuelAvgSpeedShow(&page, TakeTransition());
}
