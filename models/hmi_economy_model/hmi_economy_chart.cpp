// The fuel-economy chart: the page region (hidden / shown) and, while shown, the
// page (average speed / economy / history) and the reset (idle / running, with the
// kind of the page it resets).
#include <cstring>
#include <initializer_list>

#include "hmi_data_model.h"
#include "hmi_economy_model/hmi_economy_model.h"
#include "hmi_model_scheme.h"
#include "hmi_system.h"
#include "hmi_system_model.h"
#include "hmi_view_lhs_pages.h"

// Runs the fuel pages: it picks the page to open, moves between configured pages and times the
// hold of OK that resets a page's data. Button, timer and notification entries send events, which
// Step passes to Running; there paging comes first, then the page, then the reset. Page changes
// and the end of a reset are sent as nested events, so the chart's state can change inside a call,
// and Shown is asked again before the next stage. The start event has to come before an enter
// event.
std::int32_t _sfEvent_hmi_economy_model_ = hmi_model::kNoEvent;

namespace {

constexpr hmi_model::Model kModel{"hmi_economy_model", &_sfEvent_hmi_economy_model_};

enum : std::int32_t {
  EV_ENTER = 0,
  EV_EXIT = 1,
  EV_START = 2,
  EV_HELD_DOWN = 3,   // value 3: down, left, OK, right, up
  EV_PRESS_DOWN = 8,  // presses: down, left, OK, right, up
  EV_PRESS_LEFT = 9,
  EV_PRESS_OK = 10,
  EV_PRESS_UP = 12,
  EV_RELEASE_DOWN = 13,  // releases: down, left, OK, right, up
  EV_RELEASE_OK = 15,
  EV_UNITS = 18,
  EV_FUEL_DATA = 19,
  EV_RESET_ENDED = 20,
  EV_OS_TIMER = 23,
  EV_OK_500MS = 24,
  EV_GO_ECONOMY = 26,
  EV_GO_HISTORY = 27,
  EV_GO_AVG_SPEED = 28,
  EV_LANGUAGE = 29,
};

enum : std::uint8_t { REGION_HIDDEN = 1, REGION_SHOWN = 2 };
enum : std::uint8_t { PG_AVG_SPEED = 1, PG_ECONOMY = 2, PG_HISTORY = 3 };
enum : std::uint8_t { RESET_IDLE = 1, RESET_RUNNING = 2 };

constexpr std::uint16_t kResetHoldMs = 2000;

struct Chart {
  hmi_model::ChartTop top;
  std::uint8_t region : 2;
  std::uint8_t pageActive : 1;
  std::uint8_t page : 2;
  std::uint8_t resetActive : 1;
  std::uint8_t reset : 2;
  // Taken when OK is pressed, so the reset still applies to that page if the user moves to another
  // one during the hold.
  std::uint8_t resetKind : 2;  // a page code
};

Chart gChart = {};

void Step();
void Send(std::int32_t event) { hmi_model::Broadcast(kModel, event, Step); }

bool Shown() { return gChart.top.state == hmi_model::kTopRunning && gChart.region == REGION_SHOWN; }

// Any other page code, 0 included, counts as not configured.
bool Configured(std::uint8_t page) {
  switch (page) {
    case PG_ECONOMY: return u8FuelIFEConfig != 0;
    case PG_HISTORY: return u8FuelHistoryConfig != 0;
    case PG_AVG_SPEED: return u8AverageSpeedConfig != 0;
    default: return false;
  }
}

void EnterPage(std::uint8_t page) {
  gChart.pageActive = 1;
  gChart.page = page;
  switch (page) {
    case PG_ECONOMY:
      // The remembered codes differ from the page codes: 0 economy, 1 history, 2 average speed.
      // The page is stored before HmiSysSendLastScreen is called, and the view comes last.
      HmiFuelSetLastPage(0);
      HmiSysSendLastScreen();
      return HmiFuelShowEconomy();
    case PG_HISTORY:
      HmiFuelSetLastPage(1);
      HmiSysSendLastScreen();
      return HmiFuelShowHistory();
    default:
      HmiFuelSetLastPage(2);
      HmiSysSendLastScreen();
      return HmiFuelShowAvgSpeed();
  }
}

// The page to open: the remembered one where it is configured, else the first
// configured one, else none (0).
std::uint8_t OpeningPage() {
  const std::uint8_t last = HmiFuelGetLastPage();
  if (last == 0 && Configured(PG_ECONOMY)) return PG_ECONOMY;
  if (last == 1 && Configured(PG_HISTORY)) return PG_HISTORY;
  if (last == 2 && Configured(PG_AVG_SPEED)) return PG_AVG_SPEED;
  // With history remembered (1) but neither history nor economy configured, the loop ends at
  // average speed.
  for (std::uint8_t page : {PG_ECONOMY, PG_HISTORY, PG_AVG_SPEED})
    if (Configured(page)) return page;
  return 0;
}

void EnterShown() {
  // Set before the page request below, so that an exit event arriving during that call is handled
  // as leaving a shown region.
  gChart.region = REGION_SHOWN;
  const std::uint8_t page = OpeningPage();
  if (page != 0) {
    EnterPage(page);
  } else {
    hmi_system_model_evPageRequest(0);
    // The system model has left the fuel pages (an exit) or will: nothing to enter.
    if (!Shown()) return;
  }
  gChart.resetActive = 1;
  gChart.reset = RESET_IDLE;
}

// Clears the inner state so that the next enter event chooses its page afresh and starts with an
// idle reset.
void LeaveShown() {
  gChart.resetKind = 0;
  gChart.reset = 0;
  gChart.resetActive = 0;
  gChart.page = 0;
  gChart.pageActive = 0;
  gChart.region = REGION_HIDDEN;
}

// Where down (8) and up (12) go from each page: the first configured of two.
struct Cycle {
  std::uint8_t from;
  std::uint8_t down[2];
  std::uint8_t up[2];
};
// Down and up run through the pages in opposite directions. From economy with history not
// configured, down goes to average speed. A row does not list its own page, so with one page
// configured a press changes nothing.
constexpr Cycle kCycle[] = {
    {PG_ECONOMY, {PG_HISTORY, PG_AVG_SPEED}, {PG_AVG_SPEED, PG_HISTORY}},
    {PG_HISTORY, {PG_AVG_SPEED, PG_ECONOMY}, {PG_ECONOMY, PG_AVG_SPEED}},
    {PG_AVG_SPEED, {PG_ECONOMY, PG_HISTORY}, {PG_HISTORY, PG_ECONOMY}},
};

std::int32_t GoEvent(std::uint8_t page) {
  return page == PG_ECONOMY ? EV_GO_ECONOMY : page == PG_HISTORY ? EV_GO_HISTORY : EV_GO_AVG_SPEED;
}

void Cycling(std::int32_t event) {
  if (event != EV_PRESS_DOWN && event != EV_PRESS_UP) return;
  for (const Cycle& c : kCycle) {
    if (c.from != gChart.page) continue;
    const std::uint8_t* order = event == EV_PRESS_DOWN ? c.down : c.up;
    for (int i = 0; i < 2; ++i) {
      if (!Configured(order[i])) continue;
      // Has to precede the go event, because the nested step shows the new page before Send
      // returns.
      HmiFuelSetTransition(event == EV_PRESS_DOWN ? 4 : 3);
      return Send(GoEvent(order[i]));
    }
  }
}

void ShowCurrent() {
  switch (gChart.page) {
    case PG_ECONOMY: return HmiFuelShowEconomy();
    case PG_HISTORY: return HmiFuelShowHistory();
    case PG_AVG_SPEED: return HmiFuelShowAvgSpeed();
    default: return;
  }
}

// The state function of the page that shows.
void PageRegion(std::int32_t event) {
  if (gChart.pageActive == 0 || gChart.page == 0) return;
  if (event == EV_GO_ECONOMY || event == EV_GO_HISTORY || event == EV_GO_AVG_SPEED) {
    const std::uint8_t target =
        event == EV_GO_ECONOMY ? PG_ECONOMY : event == EV_GO_HISTORY ? PG_HISTORY : PG_AVG_SPEED;
    if (target == gChart.page) return;  // no page takes its own
    gChart.page = 0;
    return EnterPage(target);
  }
  // A change of language, units or fuel data redraws the current page without entering it again,
  // so the remembered page is not stored or sent anew.
  if (event == EV_LANGUAGE || event == EV_UNITS || event == EV_FUEL_DATA) ShowCurrent();
}

void ResetRegion(std::int32_t event) {
  if (gChart.resetActive == 0) return;
  if (gChart.reset == RESET_IDLE) {
    if (event != EV_PRESS_OK || gChart.page == 0) return;
    gChart.reset = RESET_RUNNING;
    gChart.resetKind = gChart.page;
    // The timer and the progress display get the same 2000 ms, so they end together.
    HmiFuelTimerStart(kResetHoldMs);
    HmiViewFuelProgressStart(kResetHoldMs);
    return;
  }
  if (gChart.reset != RESET_RUNNING) return;
  if (event == EV_OS_TIMER) {
    HmiFuelTimerStop();
    // The kind must be read before EV_RESET_ENDED is sent, since handling that event clears it.
    // Economy is the remaining case.
    if (gChart.resetKind == PG_AVG_SPEED) HmiFuelSendEcoModeReset();
    else if (gChart.resetKind == PG_HISTORY) HmiFuelSendHistoryReset();
    else HmiFuelSendEconomyReset();
    HmiViewFuelProgressReset();
    Send(EV_RESET_ENDED);
  } else if (event == EV_RELEASE_OK) {
    // OK was released before the timer ran out: progress and timer are ended and no reset is sent.
    HmiViewFuelProgressReset();
    HmiFuelTimerStop();
    Send(EV_RESET_ENDED);
  } else if (event == EV_RESET_ENDED) {
    gChart.resetKind = 0;
    gChart.reset = RESET_IDLE;
  }
}

void Running() {
  // Copied once, so the later stages work with this event even after nested ones were sent.
  const std::int32_t event = *kModel.event;
  if (gChart.region == REGION_HIDDEN) {
    if (event == EV_ENTER) EnterShown();
    return;
  }
  if (gChart.region != REGION_SHOWN) return;
  if (event == EV_EXIT) {
    HmiFuelSetTransition(7);
    LeaveShown();
    return;
  }
  // While a reset is running, left does not leave the page.
  if (event == EV_PRESS_LEFT && gChart.reset == RESET_IDLE) {
    HmiSysSetMenuTransition(2);
    hmi_system_model_evPageRequest(0);
    return;
  }
  Cycling(event);
  if (!Shown()) return;
  PageRegion(event);
  if (Shown()) ResetRegion(event);
}

void EnterRunning() { gChart.region = REGION_HIDDEN; }

void Step() { hmi_model::ChartStep(gChart.top, *kModel.event, EV_START, EnterRunning, Running); }

}  // namespace

void hmi_economy_model_resetEvent(void) { hmi_model::ResetEvent(kModel); }
void hmi_economy_model_initialize(void) { std::memset(&gChart, 0, sizeof gChart); }
void hmi_economy_model_chart(void) { hmi_model::ChartEntry(kModel, Step); }
void hmi_economy_model_evStart(void) { Send(EV_START); }
void hmi_economy_model_evEnter(void) { Send(EV_ENTER); }
void hmi_economy_model_evExit(void) { Send(EV_EXIT); }
void hmi_economy_model_evUnitsChanged(void) { Send(EV_UNITS); }
void hmi_economy_model_evLanguageChanged(void) { Send(EV_LANGUAGE); }
void hmi_economy_model_evTimer(void) { Send(EV_OS_TIMER); }

void hmi_economy_model_button(std::uint8_t button, std::uint8_t value) {
  // Ties the enum to the shared button numbering: button 1 must give 3 when held, 8 when pressed
  // and 13 when released. A shift in either stops the build.
  static_assert(hmi_model::ButtonEvent(1, 3) == EV_HELD_DOWN && hmi_model::ButtonEvent(1, 1) == EV_PRESS_DOWN &&
                hmi_model::ButtonEvent(1, 0) == EV_RELEASE_DOWN);
  if (value == 6) {  // OK held for 500 ms
    if (button == 2) Send(EV_OK_500MS);
    return;
  }
  const std::int32_t event = hmi_model::ButtonEvent(button, value);
  if (event != hmi_model::kNoEvent) Send(event);
}

void hmi_economy_model_evFuelData(void) {
  // Goes straight to the page instead of through Step, so new fuel data can redraw a shown page
  // but cannot activate the chart or touch the reset.
  hmi_model::Broadcast(kModel, EV_FUEL_DATA, [] {
    if (Shown()) PageRegion(EV_FUEL_DATA);
  });
}

void hmi_economy_model_fuelDataChanged(std::uint8_t kind) {
  if (kind == 0) hmi_economy_model_evFuelData();
}

std::uint8_t hmi_economy_model_isResetActive(void) {
  // The answer is 1 from the press of OK until the reset ends or is cancelled, and 0 while the
  // pages are hidden.
  return Shown() && gChart.resetActive != 0 && gChart.reset == RESET_RUNNING ? 1 : 0;
}
