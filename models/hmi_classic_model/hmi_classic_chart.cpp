// The trip computer's chart: the page region (hidden / shown) and, while shown,
// the trip page (trip A / trip B) and the reset (idle / running).
#include <cstring>

#include "hmi_classic_model/hmi_classic_model.h"
#include "hmi_model_scheme.h"
#include "hmi_system.h"
#include "hmi_system_model.h"
#include "hmi_view_lhs_pages.h"

std::int32_t _sfEvent_hmi_classic_model_ = hmi_model::kNoEvent;

namespace {

constexpr hmi_model::Model kModel{"hmi_classic_model", &_sfEvent_hmi_classic_model_};

// The numbers are shared with hmi_model::ButtonEvent, so they cannot be renumbered freely. A press
// of right has the number 11, which no state here reacts to.
enum : std::int32_t {
  EV_ENTER = 0,
  EV_EXIT = 1,
  EV_START = 2,
  EV_HELD_DOWN = 3,    // value 3: down, left, OK, right, up
  EV_PRESS_DOWN = 8,   // presses: down, left, OK, right, up
  EV_PRESS_LEFT = 9,
  EV_PRESS_OK = 10,
  EV_PRESS_UP = 12,
  EV_RELEASE_DOWN = 13,  // releases: down, left, OK, right, up
  EV_RELEASE_OK = 15,
  EV_UNITS = 18,
  // TripEvent adds 1 to the A event to get the one for trip B, so each B value must directly
  // follow its A value.
  EV_DISTANCE_A = 19,
  EV_DISTANCE_B = 20,
  EV_FUEL_A = 21,
  EV_FUEL_B = 22,
  EV_TIMER_A = 23,
  EV_TIMER_B = 24,
  EV_RESET_ENDED = 25,
  EV_OS_TIMER = 27,
  EV_LANGUAGE = 28,
};

// In these three enums 0 is left free for "no state", the value after initialize. The values must
// fit the two-bit fields of Chart.
enum : std::uint8_t { PAGE_HIDDEN = 1, PAGE_SHOWN = 2 };
enum : std::uint8_t { TRIP_A = 1, TRIP_B = 2 };
enum : std::uint8_t { RESET_IDLE = 1, RESET_RUNNING = 2 };

constexpr std::uint16_t kResetHoldMs = 2000;

struct Chart {
  hmi_model::ChartTop top;
  std::uint8_t page : 2;
  std::uint8_t tripActive : 1;
  std::uint8_t trip : 2;
  std::uint8_t resetActive : 1;
  std::uint8_t reset : 2;
};

struct Data {
  std::uint8_t selectedTrip;  // 0 A, 1 B: the trip a reset request concerns
  // Set when the hold time runs out and cleared when the next reset starts. It decides whether
  // ending the reset sends an end frame.
  std::uint8_t resetComplete : 1;
};

Chart gChart = {};
Data gData = {};

// Declared early because Send needs Step, while Step leads through Running to ResetRegion, which
// calls Send again.
void Step();
void Send(std::int32_t event) { hmi_model::Broadcast(kModel, event, Step); }

// Both levels count: page alone says nothing while the chart's top state is not running.
bool Shown() { return gChart.top.state == hmi_model::kTopRunning && gChart.page == PAGE_SHOWN; }
bool ResetRunning() { return gChart.resetActive != 0 && gChart.reset == RESET_RUNNING; }

void EnterTrip(std::uint8_t trip) {
  gChart.tripActive = 1;
  gChart.trip = trip;
  // The remembered page is coded 0 or 2, whereas HmiTripShowPage below takes the trip number 0 or
  // 1.
  HmiTripSetLastPage(trip == TRIP_A ? 0 : 2);
  HmiSysSendLastScreen();
  HmiTripShowPage(trip == TRIP_A ? 0 : 1);
}

void EnterShown() {
  gChart.page = PAGE_SHOWN;
  // Any remembered value other than 2 opens trip A.
  EnterTrip(HmiTripGetLastPage() == 2 ? TRIP_B : TRIP_A);
  gChart.resetActive = 1;
  gChart.reset = RESET_IDLE;
}

// The hold timer is not touched here. If it expires later, Running finds the page hidden and drops
// the event.
void LeaveShown() {
  gChart.reset = 0;
  gChart.resetActive = 0;
  gChart.trip = 0;
  gChart.tripActive = 0;
  gChart.page = PAGE_HIDDEN;
}

// The trip page state's function for the event.
void TripRegion(std::int32_t event) {
  if (gChart.tripActive == 0) return;
  const bool a = gChart.trip == TRIP_A;
  if (event == EV_PRESS_UP || event == EV_PRESS_DOWN) {
    // Has to come before EnterTrip, because showing the page uses up the pending transition. With
    // only two trips both keys toggle, and just the transition kind tells them apart.
    HmiTripSetTransition(event == EV_PRESS_UP ? 3 : 4);
    gChart.trip = 0;
    EnterTrip(a ? TRIP_B : TRIP_A);
    return;
  }
  const bool mine = a ? (event == EV_TIMER_A || event == EV_DISTANCE_A || event == EV_FUEL_A)
                      : (event == EV_TIMER_B || event == EV_DISTANCE_B || event == EV_FUEL_B);
  if (mine || event == EV_UNITS || event == EV_LANGUAGE) HmiTripShowPage(a ? 0 : 1);
}

void ResetRegion(std::int32_t event) {
  if (gChart.resetActive == 0) return;
  if (gChart.reset == RESET_IDLE) {
    if (event != EV_PRESS_OK) return;
    gChart.reset = RESET_RUNNING;
    gData.resetComplete = 0;
    // The trip is fixed at the press. Up and down still switch pages during a reset, and the
    // frames must keep naming the trip it began with.
    gData.selectedTrip = gChart.trip == TRIP_B ? 1 : 0;
    HmiTripTimerStart(kResetHoldMs);
    HmiViewTripProgressStart(kResetHoldMs);
    return;
  }
  if (gChart.reset != RESET_RUNNING) return;
  if (event == EV_OS_TIMER) {
    // The state stays RESET_RUNNING after the expiry. Only letting go of OK, a new press or
    // leaving the page ends the reset.
    gData.resetComplete = 1;
    HmiTripTimerStop();
    HmiTripSendReset(gData.selectedTrip);
    HmiTripSendResetConfirm(gData.selectedTrip);
    HmiViewTripProgressReset();
  } else if (event == EV_RELEASE_OK || event == EV_PRESS_OK) {
    // The nested EV_RESET_ENDED step below sends the end frame again, so a completed reset
    // released on the page produces two. Released before 2000 ms, resetComplete is still 0 and no
    // frame goes out.
    if (gData.resetComplete != 0) HmiTripSendResetEnd(gData.selectedTrip);
    HmiViewTripProgressReset();
    Send(EV_RESET_ENDED);
  } else if (event == EV_RESET_ENDED) {
    if (gData.resetComplete != 0) HmiTripSendResetEnd(gData.selectedTrip);
    gChart.reset = RESET_IDLE;
  }
}

void Running() {
  // Taken once, so the whole step works on the same event even if a region sends another one
  // meanwhile.
  const std::int32_t event = *kModel.event;
  if (gChart.page == PAGE_HIDDEN) {
    if (event == EV_ENTER) EnterShown();
    return;
  }
  if (gChart.page != PAGE_SHOWN) return;
  if (event == EV_EXIT) {
    HmiTripSetTransition(7);
    // Leaving does not go through EV_RESET_ENDED, so here the end frame is sent once. It must come
    // before LeaveShown, which clears the state that ResetRunning looks at.
    if (ResetRunning() && gData.resetComplete != 0) HmiTripSendResetEnd(gData.selectedTrip);
    LeaveShown();
    return;
  }
  // Left only asks the system model for another page; this chart stays shown until EV_EXIT
  // arrives. During a reset the key falls through to the regions, which ignore it.
  if (event == EV_PRESS_LEFT && gChart.reset == RESET_IDLE) {
    HmiSysSetMenuTransition(2);
    hmi_system_model_evPageRequest(0);
    return;
  }
  TripRegion(event);
  // The trip region's actions nest no step: the reset region sees the same page.
  if (Shown()) ResetRegion(event);
}

// The page starts hidden, so nothing is drawn until EV_ENTER.
void EnterRunning() { gChart.page = PAGE_HIDDEN; }

void Step() { hmi_model::ChartStep(gChart.top, *kModel.event, EV_START, EnterRunning, Running); }

// A trip value event, run only in the state function of the trip it concerns.
void TripEvent(std::uint8_t trip, std::int32_t eventA) {
  // For trip 1, EV_DISTANCE_A (19) becomes EV_DISTANCE_B (20). Any trip other than 0 counts as B.
  const std::int32_t event = trip == 0 ? eventA : eventA + 1;
  // Runs this lambda instead of Step, so a value change reaches the trip region only and never the
  // reset region.
  hmi_model::Broadcast(kModel, event, [trip, event] {
    if (!Shown() || gChart.tripActive == 0) return;
    if (gChart.trip == (trip == 0 ? TRIP_A : TRIP_B)) TripRegion(event);
  });
}

}  // namespace

void hmi_classic_model_resetEvent(void) { hmi_model::ResetEvent(kModel); }

void hmi_classic_model_initialize(void) {
  std::memset(&gChart, 0, sizeof gChart);
  std::memset(&gData, 0, sizeof gData);
}

void hmi_classic_model_chart(void) { hmi_model::ChartEntry(kModel, Step); }
void hmi_classic_model_evStart(void) { Send(EV_START); }
void hmi_classic_model_evEnter(void) { Send(EV_ENTER); }
void hmi_classic_model_evExit(void) { Send(EV_EXIT); }
void hmi_classic_model_evUnitsChanged(void) { Send(EV_UNITS); }
void hmi_classic_model_evLanguageChanged(void) { Send(EV_LANGUAGE); }
void hmi_classic_model_evTimer(void) { Send(EV_OS_TIMER); }

void hmi_classic_model_button(std::uint8_t button, std::uint8_t value) {
  // Breaks the build if the button numbering drifts from the enum. For button 1, down, the values
  // 3, 1 and 0 must give the events 3, 8 and 13.
  static_assert(hmi_model::ButtonEvent(1, 3) == EV_HELD_DOWN && hmi_model::ButtonEvent(1, 1) == EV_PRESS_DOWN &&
                hmi_model::ButtonEvent(1, 0) == EV_RELEASE_DOWN);
  const std::int32_t event = hmi_model::ButtonEvent(button, value);
  if (event != hmi_model::kNoEvent) Send(event);
}

void hmi_classic_model_evTripDistance(std::uint8_t trip) { TripEvent(trip, EV_DISTANCE_A); }
// Shares the distance event, as fuel used shares the one for average fuel: either way the whole
// trip page is redrawn.
void hmi_classic_model_evTripAvgSpeed(std::uint8_t trip) { TripEvent(trip, EV_DISTANCE_A); }
void hmi_classic_model_evTripAvgFuel(std::uint8_t trip) { TripEvent(trip, EV_FUEL_A); }
void hmi_classic_model_evTripFuelUsed(std::uint8_t trip) { TripEvent(trip, EV_FUEL_A); }
void hmi_classic_model_evTripTimer(std::uint8_t trip) { TripEvent(trip, EV_TIMER_A); }

void hmi_classic_model_tripDataChanged(std::uint8_t trip, std::uint8_t kind) {
  switch (kind) {
    case 0: return hmi_classic_model_evTripDistance(trip);
    case 1: return hmi_classic_model_evTripTimer(trip);
    case 2: return hmi_classic_model_evTripAvgFuel(trip);
    case 3: return hmi_classic_model_evTripFuelUsed(trip);
    case 4: return hmi_classic_model_evTripAvgSpeed(trip);
    default: return;
  }
}

// Stays 1 after the two seconds are over, until the reset state is left.
std::uint8_t hmi_classic_model_isResetActive(void) { return Shown() && ResetRunning() ? 1 : 0; }
