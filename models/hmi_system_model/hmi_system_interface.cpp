// The system model's interface code: the broadcast entries, the held and call
// pop-up queries, the page-memory restore and the LAST_SCREEN_CMD frame.
#include <cstring>

#include "hmi_apps_calls.h"
#include "hmi_data_model.h"
#include "hmi_economy_model/hmi_economy_model.h"
#include "hmi_settings_model/hmi_settings_model.h"
#include "hmi_system.h"
#include "hmi_system_chart.h"
#include "nw_sil.h"

using namespace hmi_sys;


namespace {

bool Running() { return gChart.top.state == hmi_model::kTopRunning; }

// The callback gets no argument, so the event is read back from kModel. It is dropped unless the
// chart is running and the pop-up region is active.
void RunCallPopup() {
  if (Running() && gChart.callActive != 0) CallRegion(*kModel.event);
}

void RunInfotainment() {
  // The right-hand area must also be in its infotainment state; in another state the event has no
  // effect.
  if (Running() && gChart.rhsActive != 0 && gChart.rhs == RHS_INFOTAIN) RhsRegion(*kModel.event);
}

}  // namespace

void hmi_system_model_resetEvent(void) { hmi_model::ResetEvent(kModel); }

void hmi_system_model_initialize(void) {
  // Zeroing both structures also clears the active flags, so the gestures ignore events until
  // ButtonRegionEnter has run. Both types must stay plain data for memset to be valid.
  std::memset(&gChart, 0, sizeof gChart);
  std::memset(&gData, 0, sizeof gData);
}

void hmi_system_model_chart(void) { hmi_model::ChartEntry(kModel, Step); }

void hmi_system_model_evStart(void) { Send(EV_START); }
void hmi_system_model_evRefresh(void) { Send(EV_REFRESH); }
void hmi_system_model_evWelcomePoint(void) { Send(EV_WELCOME_POINT); }
void hmi_system_model_evUnitsChanged(void) { Send(EV_UNITS_CHANGED); }
void hmi_system_model_evShowRequestedPage(void) { Send(EV_SHOW_REQUESTED_PAGE); }
void hmi_system_model_evClusterMode(void) { Send(EV_CLUSTER_MODE); }
void hmi_system_model_evCallPopupEnd(void) { Send(EV_CALL_POPUP_END); }
void hmi_system_model_evIncomingCall(void) { Send(EV_INCOMING_CALL); }
void hmi_system_model_evCallWaiting(void) { Send(EV_CALL_WAITING); }
void hmi_system_model_evFuelEconomyMenuConfig(void) { Send(EV_FUEL_MENU_CONFIG); }
void hmi_system_model_evDriverAssistMenuConfig(void) { Send(EV_DAS_MENU_CONFIG); }
void hmi_system_model_evNeutralTow(void) { Send(EV_NEUTRAL_TOW); }

void hmi_system_model_evPageRequest(std::uint8_t page) {
  // Stored before the broadcast because LhsPagesRegion reads requestedPage while it handles the
  // event.
  gData.requestedPage = page;
  Send(EV_PAGE_REQUEST);
}

void hmi_system_model_evInfotainScreen(std::uint8_t screen) {
  // Values above 4 keep the previous screen, yet the event is still sent: a request for 5 runs the
  // chart with the old value.
  if (screen <= 4) gData.infotainScreen = screen;
  Send(EV_INFOTAIN_SCREEN);
}

void hmi_system_model_requestInfotainScreen(std::uint8_t screen) { hmi_system_model_evInfotainScreen(screen); }

void hmi_system_model_evLanguageChanged(void) {
  // The chart handles the change first, so the pages have reacted before the texts are refreshed.
  Send(EV_LANGUAGE_CHANGED);
  HmiSysRefreshTexts();
}

// Aimed at the call pop-up region, and at the right-hand area's infotainment state.
void hmi_system_model_evCallerId(void) { hmi_model::Broadcast(kModel, EV_CALLER_ID, RunCallPopup); }
void hmi_system_model_evNavRoute(void) { hmi_model::Broadcast(kModel, EV_NAV_ROUTE, RunInfotainment); }
void hmi_system_model_evInfotainConfig(void) { hmi_model::Broadcast(kModel, EV_INFOTAIN_CONFIG, RunInfotainment); }

// The held queries turn 0 before the release event is broadcast, so code reacting to a release can
// ask whether another button is still down. While the button region is disabled they answer 0.
std::uint8_t hmi_system_model_isLhUpHeld(void) { return GestureHeld(G_LH_UP) ? 1 : 0; }
std::uint8_t hmi_system_model_isLhDownHeld(void) { return GestureHeld(G_LH_DOWN) ? 1 : 0; }
std::uint8_t hmi_system_model_isLhOkHeld(void) { return GestureHeld(G_LH_OK) ? 1 : 0; }
std::uint8_t hmi_system_model_isLhLeftHeld(void) { return GestureHeld(G_LH_LEFT) ? 1 : 0; }
std::uint8_t hmi_system_model_isLhRightHeld(void) { return GestureHeld(G_LH_RIGHT) ? 1 : 0; }
std::uint8_t hmi_system_model_isRhUpHeld(void) { return GestureHeld(G_RH_UP) ? 1 : 0; }
std::uint8_t hmi_system_model_isRhDownHeld(void) { return GestureHeld(G_RH_DOWN) ? 1 : 0; }
std::uint8_t hmi_system_model_isRhOkHeld(void) { return GestureHeld(G_RH_OK) ? 1 : 0; }
std::uint8_t hmi_system_model_isRhLeftHeld(void) { return GestureHeld(G_RH_LEFT) ? 1 : 0; }
std::uint8_t hmi_system_model_isRhRightHeld(void) { return GestureHeld(G_RH_RIGHT) ? 1 : 0; }

std::uint8_t hmi_system_model_isCallPopupActive(void) {
  // The conditional applies to the whole condition, as && binds tighter than ?:, so an inactive
  // region gives 0 whatever state it last held.
  return gChart.callActive != 0 && (gChart.call == CALL_INCOMING || gChart.call == CALL_WAITING) ? 1 : 0;
}

namespace {

// The page when it can be shown again (with the settings model told to resume its
// remembered screen), else false.
bool Reopen(bool available, std::uint8_t page, bool resume) {
  // On false nothing has been written, which leaves restoreLastPage free to apply its fallback.
  if (!available) return false;
  gData.requestedPage = page;
  if (resume) HmiStgSetResumeLast(1);
  return true;
}

}  // namespace

// The remembered screen is only compared: a value no row names opens the trip
// computer.
void hmi_system_model_restoreLastPage(void) {
  // The same numbers serve as the remembered status and as the page request that PageEnter
  // switches on, so they must agree with the REQ_ codes.
  enum : std::uint8_t { PAGE_EMPTY = 1, PAGE_TRIP = 2, PAGE_FUEL = 3, PAGE_DRIVER = 4, PAGE_SETTINGS = 5 };
  bool restored = false;
  switch (u8LastActiveScreenStatus) {
    case PAGE_EMPTY:
      gData.requestedPage = PAGE_EMPTY;
      // The item stored here is where the cursor will stand when a press opens the main menu from
      // the empty page.
      gData.menuItem = HmiSysGetLastActiveScreenValid();
      restored = true;
      break;
    case PAGE_TRIP:
      restored = Reopen(true, PAGE_TRIP, false);
      break;
    case PAGE_FUEL:
      restored = Reopen(HmiFuelLastPageAvailable() == 1, PAGE_FUEL, false);
      break;
    case PAGE_DRIVER:
      restored = Reopen(HmiStgLastDriverPageAvailable() == 1, PAGE_DRIVER, true);
      break;
    case PAGE_SETTINGS:
      restored = Reopen(HmiStgLastSettingsPageAvailable() == 1, PAGE_SETTINGS, true);
      break;
    default:
      break;
  }
  // Also taken when the remembered page is known but not available now. Status 3 without an
  // available fuel page, for example, gives page 2 and menu item 0.
  if (!restored) {
    gData.menuItem = 0;
    gData.requestedPage = PAGE_TRIP;
  }
}

// Callers store the new status values first, since the frame takes whatever they hold at this
// moment.
void HmiSysSendLastScreen(void) {
  // The build buffer is never cleared: every signal of the frame is rewritten here.
  nw_sil_write_signal(u8FrameLastScreenCmd, SIG_LAST_SCREEN_CMD_u8LastActiveScreenStatus, u8LastActiveScreenStatus);
  nw_sil_write_signal(u8FrameLastScreenCmd, SIG_LAST_SCREEN_CMD_u8LastTripPageStatus, u8LastTripPageStatus);
  nw_sil_write_signal(u8FrameLastScreenCmd, SIG_LAST_SCREEN_CMD_u8LastFuelPageStatus, u8LastFuelPageStatus);
  nw_sil_write_signal(u8FrameLastScreenCmd, SIG_LAST_SCREEN_CMD_u8LastDriverPageStatus, u8LastDriverPageStatus);
  nw_sil_write_signal(u8FrameLastScreenCmd, SIG_LAST_SCREEN_CMD_u8LastSettingsPageStatus, u8LastSettingsPageStatus);
  nw_sil_write_signal(u8FrameLastScreenCmd, SIG_LAST_SCREEN_CMD_u8LastMainMenuPageStatus, u8LastMainMenuPageStatus);
  // Queued last, once all six signals are in the buffer.
  sbus_apps_QueueMsg(SBUS_LAST_SCREEN_CMD_ID, u8FrameLastScreenCmd);
}
