// The trip computer's interface code: the reset frames, the one-shot timer, the
// remembered trip page and the trip page record.
#include "hmi_apps_calls.h"
#include "hmi_classic_model/hmi_classic_model.h"
#include "hmi_data_model.h"
#include "hmi_model_text.h"
#include "hmi_timers.h"
#include "hmi_view_lhs_pages.h"
#include "nw_sil.h"

namespace {

// Turns trip computer actions into queued reset messages, OS timer calls and a filled page record
// for the view. The three reset entries share SendReset and differ only in the code they pass, 1,
// 2 or 3. A caller that wants an animated page sets the transition before HmiTripShowPage, which
// reads the data model, passes the record and that transition to the view, then clears the
// transition.
constexpr std::uint8_t kTripOsTimer = 4;

// Transition kind for the next page show, then 0.
std::uint32_t u32TripTransition = 0;

// Trip 0 (A) is bits 0-2, trip 1 (B) bits 3-5; the other trip's bits stay 0.
void SendReset(std::uint8_t trip, std::uint8_t code) {
  std::uint8_t payload[SBUS_TRIP_RESET_DATA_LENGTH] = {};
  // Any trip number other than 0 is sent as trip B.
  nw_sil_write_signal(payload, trip == 0 ? SIG_TRIP_RESET_DATA_tripAReset : SIG_TRIP_RESET_DATA_tripBReset, code);
  sbus_apps_QueueMsg(SBUS_TRIP_RESET_DATA_ID, payload);
}

template <std::size_t N>
void Text(wchar_t (&out)[N], std::uint32_t id) {
  hmi_model::TextInto(out, N, id);
}

}  // namespace

void HmiTripSendReset(std::uint8_t trip) { SendReset(trip, 1); }
void HmiTripSendResetConfirm(std::uint8_t trip) { SendReset(trip, 2); }
void HmiTripSendResetEnd(std::uint8_t trip) { SendReset(trip, 3); }

void HmiTripTimerStart(std::uint16_t ms) { HmiTripOsTimerStart(kTripOsTimer, ms); }
void HmiTripTimerStop(void) { HmiTripOsTimerStop(kTripOsTimer); }

void HmiTripSetTransition(std::uint32_t kind) { u32TripTransition = kind; }

std::uint8_t HmiTripGetLastPage(void) { return u8LastTripPageStatus; }

void HmiTripSetLastPage(std::uint8_t value) {
  // Other values, 1 included, are dropped and the remembered page stays as it was.
  if (value == 0 || value == 2) u8LastTripPageStatus = value;
}

void HmiTripShowPage(std::uint8_t trip) {
  const bool a = trip == 0;
  const std::uint32_t distance = a ? u32TripDistanceA : u32TripDistanceB;
  const std::uint16_t fuel = a ? u16TripAvgFuelA : u16TripAvgFuelB;
  const std::uint8_t fuelStatus = a ? u8TripAvgFuelAStatus : u8TripAvgFuelBStatus;
  // Zeroed first, so a field that is not filled below reaches the view as 0.
  tGfxTripPage page = {};
  Text(page.header, a ? 3461 : 3745);
  Text(page.bottom, 4559);
  page.upArrow = 1;
  page.downArrow = 1;
  if (u8SysOdoStatus == 1 || u8SysOdoStatus == 2) {
    hmi_model::FormatInto(page.distanceValue, 10, L"----.-");
  } else {
    // The distance is held in tenths: 1234 gives "123.4". The casts make the arguments match %lu
    // whatever type the fixed-width integers have.
    hmi_model::FormatInto(page.distanceValue, 10, L"%lu.%lu", static_cast<unsigned long>(distance / 10),
                  static_cast<unsigned long>(distance % 10));
  }
  if (fuelStatus == 0) {
    hmi_model::FormatInto(page.fuelValue, 10, L"%lu.%lu", static_cast<unsigned long>(fuel / 10),
                  static_cast<unsigned long>(fuel % 10));
  } else if (fuelStatus == 1) {
    hmi_model::FormatInto(page.fuelValue, 10, L"--.-");
  } else {
    // A fuel status above 1 blanks the value instead of showing dashes.
    hmi_model::FormatInto(page.fuelValue, 10, L" ");
  }
  // Metric units: a configuration above 1 is taken as 0 so that the units always
  // show.
  if (u8SysOdoUnits == 0) {
    Text(page.distanceUnit, 4095);
    Text(page.fuelUnit, 4164);
  } else {
    Text(page.distanceUnit, 4026);
    Text(page.fuelUnit, u8FEMetricUnitsConfig == 1 ? 4317 : 4240);
  }
  // Minutes and seconds are padded to two digits, hours are not: 5 h 7 min 9 s gives "5:07:09".
  hmi_model::FormatInto(page.tripTime, 10, L"%lu:%02lu:%02lu",
                static_cast<unsigned long>(a ? u16TripTimerAHours : u16TripTimerBHours),
                static_cast<unsigned long>(a ? u8TripTimerAMinutes : u8TripTimerBMinutes),
                static_cast<unsigned long>(a ? u8TripTimerASeconds : u8TripTimerBSeconds));
  page.layout = u8VehicleTypeConfig == 0 ? 1 : 0;
  HmiViewTripPageShow(&page, u32TripTransition);
  // The transition counts for one show; a later redraw without a new HmiTripSetTransition passes
  // 0.
  u32TripTransition = 0;
}
