// Navigation model: the chart of the navigation screen (guidance, compass, route
// menus, status screens and the three navigation pop-ups) and its interface code.
#include "hmi_nav_model.h"

#include "hmi_apps_calls.h"
#include "hmi_data_model.h"
#include "hmi_model_scheme.h"
#include "hmi_model_text.h"
#include "hmi_system.h"
#include "hmi_system_model/hmi_system_model.h"
#include "hmi_text.h"
#include "hmi_text_format.h"
#include "hmi_timers.h"
#include "hmi_view_entry.h"
#include "nw_sil.h"

std::int32_t _sfEvent_hmi_nav_model_ = hmi_model::kNoEvent;

namespace {

// Ties the chart's name to its event variable; the shared chart helpers get both through this
// object.
constexpr hmi_model::Model kModel{"hmi_nav_model", &_sfEvent_hmi_nav_model_};

constexpr std::uint32_t kMissing = 7;  // text put in place of a missing value
constexpr std::uint8_t kFaultTimer = 22;
constexpr std::uint8_t kReachedTimer = 23;
constexpr std::uint32_t kPopupMs = 3000;

// Events.
enum : std::int32_t {
  EV_START = 0,
  EV_ENTER = 1,
  EV_EXIT = 2,
  EV_LEFT = 9,
  EV_OK = 10,
  EV_RIGHT = 11,
  EV_DOWN = 8,
  EV_UP = 12,
  EV_LANGUAGE = 18,
  EV_DATA = 19,
  EV_FAULT_TIMER = 20,
  EV_POPUP_OPENED = 21,
  EV_POPUP_CLOSED = 22,
  EV_REACHED_TIMER = 24,
  EV_POPUPS = 26,
  EV_CALL_POPUP_END = 27,
  EV_CALL_POPUP = 28,
};

// States.
enum : std::uint8_t { RUN_HIDDEN = 1, RUN_SHOWN = 2 };
// These values are not the screen codes that HmiNavScreenState returns; EnterScreen translates
// code to state.
enum : std::uint8_t {
  SCR_COMPASS = 1,
  SCR_FAULT = 2,
  SCR_GUIDANCE = 3,
  SCR_COMM_LOST = 4,
  SCR_NO_GUIDANCE = 5,
  SCR_ROUTE_MENU = 6,
  SCR_ROUTE_MENU_WAYPOINT = 7,
};
enum : std::uint8_t { RM_WAYPOINT_LINE = 1, RM_ROUTE_LINE = 2 };
// POP_NONE holds from entry until the first pop-up, POP_CLOSED after one has closed. Neither
// counts as a shown pop-up.
enum : std::uint8_t { POP_ROUTE_CANCEL = 1, POP_WAYPOINT_CANCEL = 2, POP_REACHED = 3, POP_NONE = 4, POP_CLOSED = 5 };
enum : std::uint8_t { CHOICE_NO = 1, CHOICE_YES = 2 };
enum : std::uint8_t { CALL_NONE = 1, CALL_POPUP = 2 };

// While the model is shown, three regions run side by side: the screen, the pop-up over it and the
// call state. A region's state is 0 while the region is inactive. The bit widths bound the values:
// screen has 3 bits, so 7 is the highest state it can hold.
struct Chart {
  hmi_model::ChartTop top;
  std::uint8_t running : 2;
  std::uint8_t screenActive : 1;
  std::uint8_t popupActive : 1;
  std::uint8_t callActive : 1;
  std::uint8_t screen : 3;
  std::uint8_t routeLine : 2;
  std::uint8_t popup : 3;
  std::uint8_t choice : 2;
  std::uint8_t call : 2;
  std::uint8_t popupCode;   // pop-up code last acted on
  std::uint8_t screenCode;  // code of the screen shown
  std::uint8_t callPopup;   // the call pop-up is up
};
Chart gChart{};

// Model variables.
std::uint8_t u8PopupStatus = 0;
// Set when the received fault goes from 0 to 1, not for as long as it lasts, so the fault screen
// shows once per fault.
std::uint8_t bNavFaultActive = 0;
// The fault value at the previous data update, kept to detect that change.
std::uint8_t u8NavFaultLast = 0;

constexpr std::uint8_t kTurnIcons[69] = {48, 0,  1,  2,  3,  4,  5,  6,  7,  8,  0,  9,  10, 11, 12, 13, 14, 15,
                                         16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 29, 30, 31, 32,
                                         33, 36, 39, 42, 45, 34, 37, 40, 43, 46, 35, 38, 41, 44, 47, 30, 31, 32,
                                         33, 36, 39, 42, 45, 34, 37, 40, 43, 46, 35, 38, 41, 44, 47};

void Step();

std::int32_t Event() { return *kModel.event; }
bool Shown() { return gChart.top.state == hmi_model::kTopRunning && gChart.running == RUN_SHOWN; }
// Runs the whole chart for the event, also from inside a region that is handling another one.
// After it returns the chart may be in a different state, so callers that go on working check
// their state again.
void Raise(std::int32_t event) { hmi_model::Broadcast(kModel, event, Step); }
// Only asks the system model for the menu; this chart keeps its screen until EV_EXIT hides it.
void InfotainMenu() { hmi_system_model_evInfotainScreen(0); }

// A received text, within its buffer; an empty one gives text 7.
void CopyReceived(const wchar_t* source, std::size_t limit, wchar_t* out, std::uint8_t max) {
  if (hmi_model::CopyReceivedText(source, limit, out, max) == 0) HmiTextGet(kMissing, out, max);
}

// The commands sent this way carry the value 0, so the frame id alone tells which command is
// meant.
void Send(std::uint16_t id, std::uint16_t signal) {
  std::uint8_t payload[16] = {};
  nw_sil_write_signal(payload, signal, 0);
  sbus_apps_QueueMsg(id, payload);
}

// ---- screen region ------------------------------------------------------------------

void DrawScreen() {
  // Draws the current state without changing it, so it can be repeated for new data or another
  // language.
  switch (gChart.screen) {
    case SCR_COMPASS: HmiNavShowCompass(); break;
    case SCR_FAULT: HmiNavShowFault(); break;
    case SCR_GUIDANCE: HmiNavShowGuidance(); break;
    case SCR_COMM_LOST: HmiNavShowCommLost(); break;
    case SCR_NO_GUIDANCE: HmiNavShowNoGuidance(); break;
    case SCR_ROUTE_MENU: HmiNavShowRouteMenu(); break;
    case SCR_ROUTE_MENU_WAYPOINT:
      // The cursor counts list lines from the top: 1 is the route, 2 the waypoint.
      HmiNavShowRouteMenuWaypoint(gChart.routeLine == RM_WAYPOINT_LINE ? 2 : 1);
      break;
    default: break;
  }
}

// Turns a screen code into a state and starts what the state needs. Codes 0 and 7 and anything
// above 7 give the compass; code 2 gives the fault screen together with its 3 s timer. The code
// itself is kept, since ScreenFunction compares codes to find out whether the screen must change.
void EnterScreen(std::uint32_t code) {
  static constexpr std::uint8_t kByCode[8] = {SCR_COMPASS,     SCR_COMM_LOST,   SCR_FAULT,      SCR_ROUTE_MENU_WAYPOINT,
                                              SCR_ROUTE_MENU,  SCR_GUIDANCE,    SCR_NO_GUIDANCE, SCR_COMPASS};
  gChart.screenCode = static_cast<std::uint8_t>(code);
  gChart.screen = kByCode[code < 8 ? code : 7];
  if (gChart.screen == SCR_FAULT) HmiSoftTimerStart(kFaultTimer, kPopupMs);
  if (gChart.screen == SCR_ROUTE_MENU_WAYPOINT) gChart.routeLine = RM_ROUTE_LINE;
  DrawScreen();
}

void LeaveScreen() {
  gChart.routeLine = 0;
  gChart.screen = 0;
}

// Enters the chosen screen even if it is the same one as before, unlike the check in
// ScreenFunction, which acts on a changed code only.
void Rechoose() {
  LeaveScreen();
  EnterScreen(HmiNavScreenState());
}

void ScreenFunction() {
  if (!gChart.screenActive) return;
  const std::int32_t ev = Event();
  // While a pop-up is up the screen beneath stays as it is; the closing event makes up for changes
  // missed meanwhile. If the code is unchanged, control goes on to the switch, where the event can
  // still redraw the screen.
  if ((ev == EV_POPUP_CLOSED || ev == EV_DATA) && hmi_nav_model_isPopupShown() == 0) {
    const std::uint32_t code = HmiNavScreenState();
    if (code != gChart.screenCode) {
      LeaveScreen();
      EnterScreen(code);
      return;
    }
  }
  switch (gChart.screen) {
    case SCR_COMPASS:
      if (ev == EV_LEFT) InfotainMenu();
      else if (ev == EV_DATA || ev == EV_LANGUAGE) DrawScreen();
      break;
    case SCR_FAULT:
      if (ev == EV_FAULT_TIMER) {
        // Must be cleared before the new choice: with the flag still set, HmiNavScreenState would
        // give 2 again and the fault screen would start over.
        bNavFaultActive = 0;
        Rechoose();
      } else if (ev == EV_LEFT) {
        bNavFaultActive = 0;
        HmiSoftTimerStop(kFaultTimer);
        InfotainMenu();
      } else if (ev == EV_POPUP_OPENED) {
        // The fault screen's time does not run while a pop-up covers it. When the pop-up closes,
        // the full 3 s start again.
        HmiSoftTimerStop(kFaultTimer);
      } else if (ev == EV_POPUP_CLOSED) {
        HmiSoftTimerStart(kFaultTimer, kPopupMs);
      } else if (ev == EV_LANGUAGE) {
        DrawScreen();
      }
      break;
    case SCR_GUIDANCE:
      if (ev == EV_RIGHT) {
        // Page 1 stands for the route menu; the new choice then shows it in place of the guidance
        // if the page read back is 1 and a route exists without a fault.
        HmiSysSendInfotainLastScreen(1);
        Rechoose();
      } else if (ev == EV_LEFT) {
        InfotainMenu();
      } else if (ev == EV_OK) {
        HmiNavSendRepeat();
      } else if (ev == EV_DATA || ev == EV_LANGUAGE) {
        DrawScreen();
      }
      break;
    case SCR_COMM_LOST:
    case SCR_NO_GUIDANCE:
      if (ev == EV_LEFT) InfotainMenu();
      else if (ev == EV_LANGUAGE) DrawScreen();
      break;
    case SCR_ROUTE_MENU:
      if (ev == EV_LEFT) {
        HmiSysSendInfotainLastScreen(0);
        Rechoose();
      } else if (ev == EV_OK) {
        // Setting the bit shows nothing yet. The button entry runs just the screen region, so
        // EV_POPUPS is raised to run the whole chart, and the pop-up region opens the question
        // within the same press.
        HmiNavSetPopup(4);
        Raise(EV_POPUPS);
      } else if (ev == EV_LANGUAGE) {
        DrawScreen();
      }
      break;
    case SCR_ROUTE_MENU_WAYPOINT:
      if (ev == EV_LEFT) {
        HmiSysSendInfotainLastScreen(0);
        Rechoose();
      } else if (ev == EV_DOWN || ev == EV_UP) {
        // With two lines, up and down do the same: each moves to the other line.
        gChart.routeLine = gChart.routeLine == RM_ROUTE_LINE ? RM_WAYPOINT_LINE : RM_ROUTE_LINE;
        DrawScreen();
      } else if (ev == EV_OK) {
        HmiNavSetPopup(gChart.routeLine == RM_ROUTE_LINE ? 4 : 8);
        Raise(EV_POPUPS);
      } else if (ev == EV_LANGUAGE) {
        DrawScreen();
      }
      break;
    default: break;
  }
}

// ---- pop-up region ------------------------------------------------------------------

void DrawChoice() {
  // The view counts choices from the top: Yes is 1, No is 2.
  const std::uint32_t choice = gChart.choice == CHOICE_YES ? 1 : 2;
  if (gChart.popup == POP_ROUTE_CANCEL) HmiNavShowRouteCancel(choice);
  else HmiNavShowWaypointCancel(choice);
}

// Also used when a call pop-up ends, so the message is then drawn again and gets its full 3 s.
void OpenReached() {
  HmiNavShowReached();
  HmiSoftTimerStart(kReachedTimer, kPopupMs);
  Raise(EV_POPUP_OPENED);
}

void PopupFunction() {
  if (!gChart.popupActive) return;
  const std::int32_t ev = Event();
  // A pop-up is opened, replaced or closed only while no call pop-up is up; EV_CALL_POPUP_END
  // catches up on what was held back. For example, with the route question open (code 4) a reached
  // destination gives code 2 and replaces it. When its timer clears bit 2, the code is 4 again and
  // the question reopens with Yes selected.
  if ((ev == EV_POPUPS || ev == EV_DATA || ev == EV_CALL_POPUP_END) && gChart.callPopup == 0) {
    const std::uint32_t code = HmiNavActivePopup();
    if (code != gChart.popupCode) {
      // Stored before any event is raised, so that the nested run of this function finds the code
      // unchanged and does not open the pop-up a second time.
      gChart.popupCode = static_cast<std::uint8_t>(code);
      gChart.choice = 0;
      gChart.popup = 0;
      if (code == 0) {
        // The state has to be POP_CLOSED before the event is raised, because the screen region
        // chooses its screen anew only when no pop-up counts as shown.
        gChart.popup = POP_CLOSED;
        HmiSysSendInfotainLastScreen(0);
        Raise(EV_POPUP_CLOSED);
        // The nested run may have changed the pop-up state; the view is hidden only if the pop-up
        // is still closed.
        if (gChart.popup == POP_CLOSED) HmiNavHidePopup();
      } else if (code == 2) {
        gChart.popup = POP_REACHED;
        OpenReached();
      } else {
        gChart.popup = code == 4 ? POP_ROUTE_CANCEL : POP_WAYPOINT_CANCEL;
        // Remembered to notice a change made during the raise; the question is drawn only if it is
        // still the one opened here.
        const std::uint8_t opened = gChart.popup;
        Raise(EV_POPUP_OPENED);
        if (gChart.popup == opened) {
          gChart.choice = CHOICE_YES;
          DrawChoice();
        }
      }
      // The event that opened or closed a pop-up ends here, so the new pop-up does not handle it
      // as well.
      return;
    }
  }
  switch (gChart.popup) {
    case POP_REACHED:
      if (ev == EV_CALL_POPUP_END) {
        OpenReached();
      } else if (ev == EV_CALL_POPUP) {
        // The time stops while the call pop-up is up; its end starts it again through OpenReached.
        HmiSoftTimerStop(kReachedTimer);
      } else if (ev == EV_REACHED_TIMER) {
        // Clearing the bit and raising EV_POPUPS brings up the next pending pop-up, or closes the
        // display if none is left.
        HmiNavClearPopup(2);
        Raise(EV_POPUPS);
      } else if (ev == EV_LANGUAGE) {
        HmiNavShowReached();
      }
      break;
    case POP_ROUTE_CANCEL:
    case POP_WAYPOINT_CANCEL: {
      // The same bits as in u8PopupStatus: 4 is the route question, 8 the waypoint question.
      const std::uint32_t bit = gChart.popup == POP_ROUTE_CANCEL ? 4 : 8;
      if (ev == EV_DOWN || ev == EV_UP) {
        gChart.choice = gChart.choice == CHOICE_YES ? CHOICE_NO : CHOICE_YES;
        DrawChoice();
      } else if (ev == EV_OK) {
        // Only Yes sends the cancel command, but either answer clears the bit, so the question
        // goes away in both cases.
        if (gChart.choice == CHOICE_YES) {
          if (bit == 4) HmiNavSendCancelRoute();
          else HmiNavSendCancelWaypoint();
        }
        HmiNavClearPopup(bit);
        Raise(EV_POPUPS);
      } else if (ev == EV_CALL_POPUP_END || ev == EV_LANGUAGE) {
        DrawChoice();
      }
      break;
    }
    default: break;
  }
}

// Follows the call pop-up in a state of its own. What holds back the navigation pop-ups is
// gChart.callPopup, not this state.
void CallRegion() {
  if (!gChart.callActive) return;
  if (gChart.call == CALL_NONE && Event() == EV_CALL_POPUP) gChart.call = CALL_POPUP;
  else if (gChart.call == CALL_POPUP && Event() == EV_CALL_POPUP_END) gChart.call = CALL_NONE;
}

void Regions() {
  // Each region can raise events that run the chart again, so whether the model is still shown is
  // checked before the next region runs.
  ScreenFunction();
  if (Shown()) PopupFunction();
  if (Shown()) CallRegion();
}

void Running() {
  const std::int32_t ev = Event();
  // Done in the hidden state too, and before the regions run, so that the screen and the pop-ups
  // are chosen from fresh flags.
  if (ev == EV_DATA) {
    HmiNavUpdateFault();
    HmiNavUpdatePopups();
  }
  if (gChart.running == RUN_HIDDEN) {
    // While hidden, every event but the entry ends here.
    if (ev != EV_ENTER) return;
    gChart.running = RUN_SHOWN;
    gChart.screenActive = 1;
    EnterScreen(HmiNavScreenState());
    gChart.callActive = 1;
    gChart.call = CALL_NONE;
    gChart.popupActive = 1;
    gChart.popup = POP_NONE;
    // Pop-ups still pending are shown at the next look at them.
    gChart.popupCode = 0;
    return;
  }
  if (gChart.running != RUN_SHOWN) return;
  if (ev == EV_EXIT) {
    // The bits in u8PopupStatus are left alone. A question still pending can open again after the
    // next entry, which sets popupCode to 0: code 4 then differs from 0 at the first data event.
    gChart.popup = 0;
    gChart.choice = 0;
    LeaveScreen();
    gChart.call = 0;
    gChart.screenActive = gChart.popupActive = gChart.callActive = 0;
    gChart.running = RUN_HIDDEN;
    return;
  }
  Regions();
}

// Hands the shared chart code the two parts that belong to this model: the start, which leads to
// the hidden state, and Running for the work after it.
void Step() {
  hmi_model::ChartStep(
      gChart.top, Event(), EV_START, [] { gChart.running = RUN_HIDDEN; }, Running);
}

}  // namespace

// ---- chart entries --------------------------------------------------------------------

void hmi_nav_model_resetEvent(void) { hmi_model::ResetEvent(kModel); }

// With the last fault at 0, a fault already present counts as new at the next data update if the
// ignition position is 2 or higher.
void hmi_nav_model_initialize(void) {
  gChart = Chart{};
  u8PopupStatus = 0;
  bNavFaultActive = 0;
  u8NavFaultLast = 0;
}

void hmi_nav_model_chart(void) { hmi_model::ChartEntry(kModel, Step); }
void hmi_nav_model_evStart(void) { Raise(EV_START); }
void hmi_nav_model_evEnter(void) { Raise(EV_ENTER); }
void hmi_nav_model_evExit(void) { Raise(EV_EXIT); }
void hmi_nav_model_evLanguageChanged(void) { Raise(EV_LANGUAGE); }
void hmi_nav_model_evDataChanged(void) { Raise(EV_DATA); }

void hmi_nav_model_evCallPopup(std::uint32_t on) {
  // Only the lowest bit counts. It is stored before the event is raised, because PopupFunction
  // reads it while handling that event.
  gChart.callPopup = static_cast<std::uint8_t>(on & 1u);
  Raise(gChart.callPopup ? EV_CALL_POPUP : EV_CALL_POPUP_END);
}

void hmi_nav_model_button(std::uint8_t button, std::uint8_t value) {
  const std::int32_t event = hmi_model::ButtonEvent(button, value);
  if (event == hmi_model::kNoEvent) return;
  hmi_model::Broadcast(kModel, event, [] {
    if (!Shown()) return;
    // A button goes to one region only: to the pop-up if one is shown, else to the screen.
    // Otherwise up or down would also move the route menu's line beneath the question.
    if (hmi_nav_model_isPopupShown() == 1) PopupFunction();
    else ScreenFunction();
  });
}

// Returns 1 for timers 22 and 23 even while the model is hidden; the expiry is then taken but has
// no effect.
std::uint8_t hmi_nav_model_softTimerExpired(std::uint8_t id) {
  if (id != kFaultTimer && id != kReachedTimer) return 0;
  hmi_model::Broadcast(kModel, id == kFaultTimer ? EV_FAULT_TIMER : EV_REACHED_TIMER, [] {
    if (Shown()) Regions();
  });
  return 1;
}

std::uint8_t hmi_nav_model_isShown(void) { return Shown() ? 1 : 0; }

std::uint8_t hmi_nav_model_isPopupShown(void) {
  return (Shown() && gChart.popupActive &&
          (gChart.popup == POP_ROUTE_CANCEL || gChart.popup == POP_WAYPOINT_CANCEL || gChart.popup == POP_REACHED))
             ? 1
             : 0;
}

// ---- interface code ---------------------------------------------------------------------

void HmiNavSetPopup(std::uint32_t mask) { u8PopupStatus = static_cast<std::uint8_t>(u8PopupStatus | mask); }
// Changes the bit only. The display follows when PopupFunction next looks at the bits, so callers
// outside the data update raise EV_POPUPS afterwards.
void HmiNavClearPopup(std::uint32_t mask) { u8PopupStatus = static_cast<std::uint8_t>(u8PopupStatus & ~mask); }

// Gives the lowest pending bit of 2, 4 and 8, which sets the priority: destination reached, then
// route, then waypoint. A status of 0x0C gives 4, and 8 only after bit 4 is cleared.
std::uint32_t HmiNavActivePopup(void) {
  if ((u8PopupStatus & 0x0E) == 0) return 0;
  if (u8PopupStatus & 2) return 2;
  if (u8PopupStatus & 4) return 4;
  return 8;
}

// Requires that no call exists and no call pop-up is up. The guidance screen uses it both for its
// OK text and for sending the repeat command, so the two agree.
std::uint32_t HmiNavMayShowPopup(void) {
  return (u8PhoneCallCount == 0 && hmi_system_model_isCallPopupActive() == 0) ? 1 : 0;
}

void HmiNavSendRepeat(void) {
  if (HmiNavMayShowPopup()) Send(SBUS_NAV_REPEAT_CMD_ID, SIG_NAV_REPEAT_CMD_value);
}
void HmiNavSendCancelRoute(void) { Send(SBUS_NAV_CANCEL_ROUTE_CMD_ID, SIG_NAV_CANCEL_ROUTE_CMD_value); }
void HmiNavSendCancelWaypoint(void) { Send(SBUS_NAV_CANCEL_WAYPOINT_CMD_ID, SIG_NAV_CANCEL_WAYPOINT_CMD_value); }

void HmiNavUpdateFault(void) {
  if (u8SysIgnPosition < 2) {
    bNavFaultActive = 0;
  } else if (u8NavFault == 0 && !Shown()) {
    bNavFaultActive = 0;
  } else if (u8NavFault == 1 && u8NavFaultLast == 0) {
    bNavFaultActive = 1;
  }
  // Updated on every path, also with the ignition below 2. A fault that came up then is not new
  // once the ignition reaches 2, and no fault screen follows.
  u8NavFaultLast = u8NavFault;
}

void HmiNavUpdatePopups(void) {
  if (u8SysIgnPosition < 2) {
    u8PopupStatus = 0;
    return;
  }
  // An arrival while hidden is dropped rather than shown later. While shown, the flag is turned
  // into bit 2 and cleared, so that one arrival opens one pop-up.
  if (!Shown()) {
    bNavReached = 0;
  } else if (bNavReached == 1) {
    HmiNavSetPopup(2);
    bNavReached = 0;
  }
  // A question about a route makes no sense without the route or the connection, nor during a
  // fault. The waypoint question also needs a waypoint. The regions run right after this in the
  // same data event and close the pop-up.
  if (u8InfotainCommLost == 1 || bNavFaultActive || u8NavRoute == 0) HmiNavClearPopup(4);
  if (u8InfotainCommLost == 1 || bNavFaultActive || u8NavRoute == 0 || u8NavWaypoints == 0) HmiNavClearPopup(8);
}

// Returns the code of the screen to show, as EnterScreen expects it. The first match wins: lost
// connection, fault, route menu, then the screen of the navigation base state.
std::uint32_t HmiNavScreenState(void) {
  std::uint8_t page = HmiSysGetInfotainLastNavPage();
  // The route menu needs a route and no fault. Otherwise page 0 is sent, and the local copy is set
  // too, so that this call already chooses by it.
  if ((u8NavRoute == 0 || u8NavFault == 1) && page != 0) {
    HmiSysSendInfotainLastScreen(0);
    page = 0;
  }
  if (u8InfotainCommLost == 1) return 1;
  if (bNavFaultActive) return 2;
  // One list with two lines if u8NavWaypoints is 1, else the single route line.
  if (page == 1 && u8NavWaypoints == 1) return 3;
  if (page == 1) return 4;
  if (u8NavBase == 2) return 5;
  if (u8NavBase == 1) return 6;
  return 7;
}

void HmiNavHidePopup(void) { HmiViewInfoPopupHide(); }

// The table has 69 entries, so larger numbers give 48, the same icon as entry 0.
std::uint32_t HmiNavTurnIcon(std::uint8_t icon) { return icon < 69 ? kTurnIcons[icon] : 48; }

// Languages without a case, such as 8 or 11, get deck 0.
std::uint32_t HmiNavCompassDeck(std::uint8_t language) {
  switch (language) {
    case 1: return 4;
    case 2: case 3: case 4: case 10: case 12: case 13: case 14: return 1;
    case 5: return 8;
    case 6: return 6;
    case 7: return 5;
    case 9: return 3;
    case 16: return 10;
    case 17: case 18: return 2;
    case 22: return 11;
    default: return 0;
  }
}

// ---- builders ------------------------------------------------------------------------------

namespace {

// Writes the number and its unit as two texts. Units 1, 3 and 5 take the distance as a whole
// number, 2 and 4 take it in tenths. Any other unit gives text 7 for both.
void Distance(wchar_t* value, std::uint8_t valueMax, wchar_t* unit, std::uint8_t unitMax) {
  const std::uint8_t u = u8NavDistanceUnits;
  const unsigned long d = u32NavDistance;
  if (u == 1 || u == 3 || u == 5) {
    HmiFormatWide(value, valueMax, L"%lu", {d});
  } else if (u == 2 || u == 4) {
    // Up to 99 tenths one decimal is shown: 57 gives "5.7". From 100 on it is rounded to a whole
    // number: 104 gives "10" and 105 gives "11".
    if (d <= 99) HmiFormatWide(value, valueMax, L"%lu.%lu", {d / 10, d % 10});
    else HmiFormatWide(value, valueMax, L"%lu", {d / 10 + (d % 10 >= 5 ? 1 : 0)});
  } else {
    HmiTextGet(kMissing, value, valueMax);
  }
  static constexpr std::uint32_t kUnits[6] = {kMissing,           HmiTextId(67560), HmiTextId(67677),
                                              HmiTextId(67606),   HmiTextId(67746), HmiTextId(67815)};
  HmiTextGet(u < 6 ? kUnits[u] : kMissing, unit, unitMax);
}

// Fills all four lines whatever the count: the fault screen passes three, and its fourth gets text
// 7. The caller hands over a zeroed page.
void SubmenuStatus(tGfxInfoSubmenu& page, const std::uint32_t* lines, int count) {
  page.layout = 3;
  page.headlineDeck = 1;
  page.head.leftArrow = 2;
  HmiTextGet(2820, page.headline, 30);
  HmiTextGet(kMissing, page.bottom, 30);
  for (int i = 0; i < 4; ++i) HmiTextGet(i < count ? lines[i] : kMissing, page.line[i].text, 30);
  HmiViewInfoSubmenuShow(&page);
}

// Fills the part both route menus share and does not show it, so the waypoint menu can still
// replace its second line.
void RouteList(tGfxInfoList& page, std::uint32_t cursor) {
  page.layout = 3;
  page.head.leftArrow = 2;
  page.head.bottomDeck = 1;
  page.cursor = cursor;
  HmiTextGet(64678, page.headline, 30);
  HmiTextGet(65376, page.bottom, 30);
  HmiTextGet(65087, page.line[0].text, 30);
  HmiTextGet(kMissing, page.line[1].text, 30);
  HmiTextGet(kMissing, page.line[2].text, 30);
}

void CancelChoice(std::uint32_t line, std::uint32_t choice) {
  tGfxInfoPopupChoice p{};
  p.layout = 3;
  HmiTextGet(2820, p.headline, 30);
  HmiTextGet(line, p.line, 30);
  HmiTextGet(65884, p.choice1, 30);
  HmiTextGet(65968, p.choice2, 30);
  p.selected = choice;
  HmiTextGet(65376, p.bottom, 30);
  HmiViewInfoPopupChoiceShow(&p);
}

}  // namespace

void HmiNavShowGuidance(void) {
  tGfxNavGuidance g{};
  g.head.leftArrow = 2;
  // The right arrow leads to the route menu, so the screen without guidance, which has no such
  // step, leaves it out.
  g.head.rightArrow = 1;
  // The street as received: at most its buffer's 21 characters and 29 shown.
  CopyReceived(strNavStreetNameText, sizeof strNavStreetNameText / sizeof(wchar_t), g.street, 30);
  Distance(g.distance, 10, g.distanceUnit, 13);
  if (HmiNavMayShowPopup()) {
    HmiTextGet(67886, g.bottom, 30);
    g.head.bottomDeck = 1;
  } else {
    HmiTextGet(kMissing, g.bottom, 30);
  }
  g.turnIcon = HmiNavTurnIcon(u8NavTurnIcon);
  g.barVisible = u8NavBargraph;
  g.barLevel = u8NavBargraphSteps;
  HmiViewNavGuidanceShow(&g);
}

// Uses the guidance page with the message in place of the street, and the bar fields stay 0.
void HmiNavShowNoGuidance(void) {
  tGfxNavGuidance g{};
  g.head.leftArrow = 2;
  HmiTextGet(68566, g.street, 30);
  HmiTextGet(kMissing, g.distance, 10);
  HmiTextGet(kMissing, g.distanceUnit, 13);
  HmiTextGet(kMissing, g.bottom, 30);
  g.turnIcon = 48;
  HmiViewNavGuidanceShow(&g);
}

void HmiNavShowCompass(void) {
  tGfxNavCompass c{};
  c.head.leftArrow = 2;
  c.compassDeck = HmiNavCompassDeck(u8StgLanguageStatus);
  // Directions 0 to 8 are passed on; a higher value is shown as 0.
  c.direction = u8NavGPSCompass > 8 ? 0 : u8NavGPSCompass;
  HmiViewNavCompassShow(&c);
}

void HmiNavShowCommLost(void) {
  static constexpr std::uint32_t kLines[4] = {HmiTextId(67305), HmiTextId(67374), HmiTextId(67443), HmiTextId(67512)};
  tGfxInfoSubmenu page{};
  SubmenuStatus(page, kLines, 4);
}

void HmiNavShowFault(void) {
  static constexpr std::uint32_t kLines[3] = {HmiTextId(66508), HmiTextId(66872), HmiTextId(67162)};
  tGfxInfoSubmenu page{};
  SubmenuStatus(page, kLines, 3);
}

void HmiNavShowRouteMenu(void) {
  tGfxInfoList page{};
  RouteList(page, 1);
  HmiViewPhoneListShow(&page);
}

void HmiNavShowRouteMenuWaypoint(std::uint32_t cursor) {
  tGfxInfoList page{};
  RouteList(page, cursor);
  // Replaces the text 7 that RouteList put in the second line; this has to happen before the page
  // is shown.
  HmiTextGet(65445, page.line[1].text, 30);
  HmiViewPhoneListShow(&page);
}

void HmiNavShowReached(void) {
  wchar_t lines[2][30] = {};
  HmiTextGet(68049, lines[0], 30);
  HmiTextGet(68342, lines[1], 30);
  HmiViewInfoPopupDestinationShow(lines);
}

// Both questions share one layout and differ only in the text of the line; choice 1 marks Yes and
// 2 marks No.
void HmiNavShowRouteCancel(std::uint32_t choice) { CancelChoice(65556, choice); }
void HmiNavShowWaypointCancel(std::uint32_t choice) { CancelChoice(66055, choice); }
