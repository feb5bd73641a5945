// The right-hand area of the system model (home, welcome, farewell and the
// infotainment screens with the tray, the entertainment, navigation and phone
// screens and the configuration page), the driver-assistance area, and the call
// pop-up with the driver's answer to an incoming or waiting call.
#include "hmi_das_model/hmi_das_model.h"
#include "hmi_data_model.h"
#include "hmi_ent_model/hmi_ent_model.h"
#include "hmi_nav_model/hmi_nav_model.h"
#include "hmi_phone_model/hmi_phone_model.h"
#include "hmi_rx_phone.h"
#include "hmi_system.h"
#include "hmi_system_chart.h"
#include "hmi_timers.h"

namespace hmi_sys {
namespace {

constexpr std::uint8_t kCallPopupTimer = 24;
// How long the pop-up stays after the answer: 200 ms for the first option, 50 ms for the second.
// In soft timer ticks of 50 ms that is four and one.
constexpr std::uint32_t kCloseAfterFirstMs = 200;
constexpr std::uint32_t kCloseAfterSecondMs = 50;

// Codes of the infotainment screens, as kept in gData.infotainScreen and the last-active status.
// SCREEN_HOME, SCREEN_WELCOME, SCREEN_RUN and SCREEN_FAREWELL are a separate set that names whole
// areas, so the two must not be mixed.
enum : std::uint8_t { SCREEN_MENU = 0, SCREEN_ENT = 1, SCREEN_NAV = 2, SCREEN_PHONE = 3, SCREEN_CONFIG = 4 };

// Both range checks rely on the five events of a group being numbered from down to up without
// gaps. Another event placed in between would be taken for a button.
bool IsRhRelease(std::int32_t e) { return e >= EV_RH_DOWN_RELEASE && e <= EV_RH_UP_RELEASE; }
bool IsRhPress(std::int32_t e) { return e >= EV_RH_DOWN_PRESS && e <= EV_RH_UP_PRESS; }

// The right-hand presses and releases.
constexpr ButtonEvents kRhButtons[5] = {{EV_RH_UP_PRESS, EV_RH_UP_RELEASE, 0},
                                        {EV_RH_DOWN_PRESS, EV_RH_DOWN_RELEASE, 1},
                                        {EV_RH_LEFT_PRESS, EV_RH_LEFT_RELEASE, 4},
                                        {EV_RH_RIGHT_PRESS, EV_RH_RIGHT_RELEASE, 3},
                                        {EV_RH_OK_PRESS, EV_RH_OK_RELEASE, 2}};

// INFOTAIN_LAST_SCREEN_CMD with the five statuses as they stand.
void SendInfotainLastScreen() { HmiSysSendInfotainLastScreen(u8InfotainLastNavPageStatus); }

// ---- right-hand area ----------------------------------------------------------------

void SwitchRhs(std::uint8_t code) {
  // The event carries no argument. RhsRegion reads the target from nextRhs, so it must be stored
  // before the event is sent.
  gData.nextRhs = code;
  Send(EV_SWITCH_RHS);
}

void ToInfotainment() {
  SwitchRhs(SCREEN_RUN);
  HmiPhoneRefresh();
}

// The first match wins, and without one the area stays. Run with W 9 passes the first test and
// opens infotainment; ignition off with W 3 falls through to the last and shows welcome.
void HomeRules() {
  if (Run() && WDriving()) return ToInfotainment();
  if (Run() && W(8)) return SwitchRhs(SCREEN_WELCOME);
  if (Off() && WFarewell()) return SwitchRhs(SCREEN_FAREWELL);
  if (Off() && WIn2To4()) return SwitchRhs(SCREEN_WELCOME);
}

void WelcomeRules() {
  if (Off() && WIn({0, 5})) return SwitchRhs(SCREEN_HOME);
  if (Off() && WFarewell()) return SwitchRhs(SCREEN_FAREWELL);
  if (Run() && WDriving()) return ToInfotainment();
}

void FarewellRules() {
  if (Off() && WIn({0, 13})) return SwitchRhs(SCREEN_HOME);
  if (Run() && W(8)) return SwitchRhs(SCREEN_WELCOME);
  if (Run() && WDriving()) return ToInfotainment();
}

// No rule covers ignition run, so infotainment stays through W 8. While the call pop-up shows, the
// screens do not get here and CallRegion switches the area instead.
void InfotainmentRules() {
  if (Off() && W(0)) return SwitchRhs(SCREEN_HOME);
  if (Off() && WFarewell()) return SwitchRhs(SCREEN_FAREWELL);
}

// Input of an infotainment screen: a right-hand button held while the screen
// opens keeps it waiting until every right-hand button has been released once.
void InputRule() { gChart.infoInput = AnyRhHeld() ? INPUT_WAIT_RELEASE : INPUT_ENABLED; }

// Entry 0 is a filler, since cursor 0 means that no tray position is taken.
constexpr std::uint8_t kTrayPage[4] = {0, 0, 1, 2};  // by cursor: entertainment 0, navigation 1, phone 2

// The page is stored before the frame goes out, so the frame already reports it: a move to the
// phone stores page 2 and sends 20 in the third byte.
void TrayMove(std::uint8_t cursor) {
  gChart.tray = cursor;
  HmiSysSetInfotainLastMainMenuPage(kTrayPage[cursor]);
  SendInfotainLastScreen();
  HmiSysShowInfoTray(kTrayPage[cursor]);
}

void TrayEntry() {
  const std::uint8_t page = HmiSysGetInfotainLastMainMenuPage();
  // A page other than 0 or 2 lands on navigation, the one position that does not depend on the
  // configuration.
  const std::uint8_t cursor = page == 0 ? TRAY_ENT : page == 2 ? TRAY_PHONE : TRAY_NAV;
  // An unchanged cursor is neither drawn nor reported. Callers that need a redraw clear
  // gChart.tray first, as ScreenExit does and as Menu does when a call comes in.
  if (cursor != gChart.tray) TrayMove(cursor);
}

// Expects the previous screen to have been left through ScreenExit. For the three model screens
// the status is stored and reported before the model's enter entry is called.
void ScreenEnter(std::uint8_t screen) {
  switch (screen) {
    case SCREEN_ENT:
    case SCREEN_NAV:
    case SCREEN_PHONE:
      gChart.info = screen == SCREEN_ENT ? INFO_ENT : screen == SCREEN_NAV ? INFO_NAV : INFO_PHONE;
      HmiSysSetInfotainLastActiveScreen(screen);
      SendInfotainLastScreen();
      if (screen == SCREEN_ENT) hmi_ent_model_evEnter();
      else if (screen == SCREEN_NAV) hmi_nav_model_evEnter();
      else hmi_phone_model_evEnter();
      gChart.infoSub = INFO_FREE;
      // The OK that chose the screen in the tray may still be down here. The menu and the
      // configuration page act on presses directly and do not consult infoInput.
      return InputRule();
    case SCREEN_CONFIG:
      gChart.info = INFO_CONFIG;
      // Both getters forget a remembered screen or page whose unit is missing.
      (void)HmiSysGetInfotainLastActiveScreen();
      (void)HmiSysGetInfotainLastMainMenuPage();
      HmiSysSetInfotainLastActiveScreen(SCREEN_CONFIG);
      SendInfotainLastScreen();
      gChart.infoSub = INFO_FREE;
      return HmiSysShowInfotainConfig();
    default:
      // The menu; also for a remembered screen that names none.
      gChart.info = INFO_MENU;
      // The frame is left to TrayEntry, which sends it through TrayMove; that depends on the tray
      // being 0 at this point.
      HmiSysSetInfotainLastActiveScreen(SCREEN_MENU);
      gChart.infoSub = INFO_FREE;
      return TrayEntry();
  }
}

void ScreenExit() {
  // Kept aside because the state is cleared before the model's exit runs, so whatever that exit
  // sets off finds no screen open.
  const std::uint8_t info = gChart.info;
  gChart.infoInput = 0;
  gChart.infoSub = 0;
  gChart.tray = 0;
  gChart.info = 0;
  if (info == INFO_ENT) hmi_ent_model_evExit();
  else if (info == INFO_NAV) hmi_nav_model_evExit();
  else if (info == INFO_PHONE) hmi_phone_model_evExit();
}

// Makes no comparison with the open screen, so choosing it again is a full exit and enter.
void Select(std::uint8_t screen) {
  ScreenExit();
  ScreenEnter(screen);
}

// The order of the checks is the priority. A language change reaches the model even under the call
// pop-up; otherwise the pop-up swallows everything but its own end. Calls and refreshes come next,
// and buttons last, once input is enabled.
void ModelScreen(std::int32_t event) {
  const std::uint8_t info = gChart.info;
  if (event == EV_LANGUAGE_CHANGED) {
    if (info == INFO_ENT) return hmi_ent_model_evLanguageChanged();
    if (info == INFO_NAV) return hmi_nav_model_evLanguageChanged();
    return hmi_phone_model_evLanguageChanged();
  }
  if (gChart.infoSub == INFO_CALL_POPUP) {
    if (event == EV_CALL_POPUP_TIMEOUT || event == EV_CALL_POPUP_END) {
      gChart.infoSub = INFO_FREE;
      // A button may be down when the pop-up closes, so whether to wait for a release is decided
      // anew.
      InputRule();
    }
    return;
  }
  if (event == EV_INCOMING_CALL || event == EV_CALL_WAITING) {
    gChart.infoInput = 0;
    gChart.infoSub = INFO_CALL_POPUP;
    return;
  }
  if (event == EV_REFRESH) return InfotainmentRules();
  if (gChart.infoInput == INPUT_WAIT_RELEASE) {
    // The release that frees the input is not handed to the model. With two buttons down, the
    // first release changes nothing because the other is still held.
    if (IsRhRelease(event) && !AnyRhHeld()) gChart.infoInput = INPUT_ENABLED;
    return;
  }
  if (gChart.infoInput != INPUT_ENABLED) return;
  std::uint8_t button, value;
  if (ButtonPairOf(kRhButtons, event, button, value)) {
    if (info == INFO_ENT) return hmi_ent_model_button(button, value);
    if (info == INFO_NAV) return hmi_nav_model_button(button, value);
    return hmi_phone_model_button(button, value);
  }
  // The phone alone is told of this hold: button 4 is left, as in kRhButtons, and the value 3
  // marks the hold.
  if (event == EV_RH_LEFT_HELD_2S && info == INFO_PHONE) hmi_phone_model_button(4, 3);
}

void Menu(std::int32_t event) {
  if (gChart.infoSub == INFO_CALL_POPUP) {
    if (event == EV_CALL_POPUP_TIMEOUT || event == EV_CALL_POPUP_END) {
      gChart.infoSub = INFO_FREE;
      TrayEntry();
    }
    return;
  }
  if (event == EV_REFRESH) return InfotainmentRules();
  if (event == EV_INCOMING_CALL || event == EV_CALL_WAITING) {
    // With the old cursor kept, TrayEntry would see no change when the pop-up ends and would not
    // draw the tray again.
    gChart.tray = 0;
    gChart.infoSub = INFO_CALL_POPUP;
    return;
  }
  if (event == EV_RH_LEFT_PRESS) return hmi_system_model_evInfotainScreen(SCREEN_CONFIG);
  // The tray positions form a ring from which missing units drop out, while navigation is always
  // there. With entertainment but no phone, UP and DOWN both just swap the two.
  const bool ent = u8VopsConfigEntertainment != 0;
  const bool phn = u8VopsConfigPhone != 0;
  const bool select = event == EV_RH_OK_PRESS || event == EV_RH_RIGHT_PRESS;
  const bool redraw = event == EV_LANGUAGE_CHANGED || event == EV_NAV_ROUTE;
  switch (gChart.tray) {
    case TRAY_ENT:
      if (event == EV_RH_UP_PRESS) return TrayMove(phn ? TRAY_PHONE : TRAY_NAV);
      if (event == EV_RH_DOWN_PRESS) return TrayMove(TRAY_NAV);
      if (select) return HmiSysSetInfotainLastEntertainmentPage(0), hmi_system_model_evInfotainScreen(SCREEN_ENT);
      if (redraw) return HmiSysShowInfoTray(0);
      return;
    case TRAY_NAV:
      if (event == EV_RH_UP_PRESS) {
        if (ent) return TrayMove(TRAY_ENT);
        if (phn) return TrayMove(TRAY_PHONE);
        return;
      }
      if (event == EV_RH_DOWN_PRESS) {
        // DOWN prefers the phone where UP prefers entertainment, so with both present the ring
        // turns in opposite directions. With neither, the cursor stays and no frame is sent.
        if (ent && !phn) return TrayMove(TRAY_ENT);
        if (phn) return TrayMove(TRAY_PHONE);
        return;
      }
      // This frame carries 0 for the navigation page; ScreenEnter then sends another with the
      // status as it stands.
      if (select) return HmiSysSendInfotainLastScreen(0), hmi_system_model_evInfotainScreen(SCREEN_NAV);
      if (redraw) return HmiSysShowInfoTray(1);
      return;
    case TRAY_PHONE:
      if (event == EV_RH_UP_PRESS) return TrayMove(TRAY_NAV);
      if (event == EV_RH_DOWN_PRESS) return TrayMove(ent ? TRAY_ENT : TRAY_NAV);
      if (select) return hmi_system_model_evInfotainScreen(SCREEN_PHONE);
      if (redraw) return HmiSysShowInfoTray(2);
      return;
    default:
      return;
  }
}

void ConfigPage(std::int32_t event) {
  if (gChart.infoSub == INFO_CALL_POPUP) {
    if (event == EV_CALL_POPUP_TIMEOUT || event == EV_CALL_POPUP_END) {
      gChart.infoSub = INFO_FREE;
      HmiSysShowInfotainConfig();
    }
    return;
  }
  if (event == EV_INCOMING_CALL || event == EV_CALL_WAITING) {
    gChart.infoSub = INFO_CALL_POPUP;
    return;
  }
  // Releases are ignored here, so letting go of the LEFT that opened the page does not close it.
  if (IsRhPress(event)) return hmi_system_model_evInfotainScreen(SCREEN_MENU);
  if (event == EV_NAV_ROUTE) return HmiSysShowInfotainConfig();
  if (event == EV_REFRESH) return InfotainmentRules();
}

void Infotainment(std::int32_t event) {
  if (event == EV_INFOTAIN_CONFIG || event == EV_CLUSTER_MODE) {
    // After a configuration change the getter drops a remembered screen whose unit is missing.
    // Select then leaves and enters even if the answer is the screen already open.
    gData.infotainScreen = HmiSysGetInfotainLastActiveScreen();
    return Select(gData.infotainScreen);
  }
  if (event == EV_INFOTAIN_SCREEN) return Select(gData.infotainScreen);
  switch (gChart.info) {
    case INFO_ENT:
    case INFO_NAV:
    case INFO_PHONE: return ModelScreen(event);
    case INFO_MENU: return Menu(event);
    case INFO_CONFIG: return ConfigPage(event);
    default: return;
  }
}

// 0 stands for a code without a state; RhsRegion then drops the switch and keeps both the area and
// currentRhs.
std::uint8_t RhsStateOf(std::uint8_t code) {
  switch (code) {
    case SCREEN_HOME: return RHS_HOME;
    case SCREEN_WELCOME: return RHS_WELCOME;
    case SCREEN_RUN: return RHS_INFOTAIN;
    case SCREEN_FAREWELL: return RHS_FAREWELL;
    default: return 0;
  }
}

// ---- driver-assistance area ---------------------------------------------------------------

void SwitchDas(std::uint8_t code) {
  gData.nextDas = code;
  Send(EV_SWITCH_DAS);
}

// The first match within the current state wins, and no match keeps it. Run with W 8 leaves a
// shown area alone but takes farewell or off to welcome.
void DasRules() {
  switch (gChart.das) {
    case DAS_SHOWN:
      if (Off() && W(0)) return SwitchDas(SCREEN_HOME);
      if (Off() && WFarewell()) return SwitchDas(SCREEN_FAREWELL);
      return;
    case DAS_FAREWELL:
      if (Off() && WIn({0, 13})) return SwitchDas(SCREEN_HOME);
      if (Run() && W(8)) return SwitchDas(SCREEN_WELCOME);
      if (Run() && WDriving()) return SwitchDas(SCREEN_RUN);
      return;
    case DAS_OFF:
      if (Run() && WDriving()) return SwitchDas(SCREEN_RUN);
      if (Off() && WFarewell()) return SwitchDas(SCREEN_FAREWELL);
      if (Off() && WIn2To4()) return SwitchDas(SCREEN_WELCOME);
      if (Run() && W(8)) return SwitchDas(SCREEN_WELCOME);
      return;
    case DAS_WELCOME:
      if (Off() && WIn({0, 5})) return SwitchDas(SCREEN_HOME);
      if (Off() && WFarewell()) return SwitchDas(SCREEN_FAREWELL);
      if (Run() && WDriving()) return SwitchDas(SCREEN_RUN);
      return;
    default:
      return;
  }
}

// ---- call pop-up ----------------------------------------------------------------------------

std::uint8_t Secondary() { return gChart.call == CALL_WAITING ? 1 : 0; }
// The same index serves for drawing and for the answer sent; no choice at all counts as 0, the
// first option.
std::uint8_t Cursor() { return gChart.callChoice == CHOICE_SECOND ? 1 : 0; }

// Each showing starts at the first option, even if the second had been chosen before a self test
// suspended the pop-up.
void CallVisible() {
  gChart.callVis = CALL_VISIBLE;
  gChart.callChoice = CHOICE_FIRST;
  HmiPhnShowCallerId(0, Secondary());
}

// Starts over if a pop-up is already up, so a waiting call takes the place of an incoming one.
// Outside the normal self-test state the call is kept undrawn until a later refresh finds
// SelfTestNormal.
void CallEnter(std::uint8_t state) {
  gChart.callChoice = 0;
  gChart.callVis = 0;
  gChart.call = state;
  if (SelfTestNormal()) {
    CallVisible();
  } else {
    gChart.callVis = CALL_SUSPENDED;
  }
}

void CallPopupShows(std::uint8_t shown) {
  hmi_nav_model_evCallPopup(shown);
  hmi_ent_model_evCallPopup(shown);
}

}  // namespace

// Also asked while a release event is handled, so that button's held flag must be cleared before
// the event is sent, or the wait for release would not end on it.
bool AnyRhHeld(void) {
  return hmi_system_model_isRhUpHeld() != 0 || hmi_system_model_isRhDownHeld() != 0 ||
         hmi_system_model_isRhOkHeld() != 0 || hmi_system_model_isRhLeftHeld() != 0 ||
         hmi_system_model_isRhRightHeld() != 0;
}

void RhsRegionEnter(void) {
  gChart.rhsActive = 1;
  gChart.rhs = RHS_HOME;
}

void RhsRegion(std::int32_t event) {
  if (event == EV_SWITCH_RHS) {
    // CallRegion repeats the switch on refreshes with the ignition off; a repeat for the current
    // area ends here.
    if (gData.nextRhs == gData.currentRhs) return;
    const std::uint8_t target = RhsStateOf(gData.nextRhs);
    if (target == 0) return;
    gData.currentRhs = gData.nextRhs;
    // The open screen is left while gChart.info still names it, so its model gets the exit.
    if (gChart.rhs == RHS_INFOTAIN) ScreenExit();
    gChart.rhs = target;
    if (target == RHS_INFOTAIN) {
      gData.infotainScreen = HmiSysGetInfotainLastActiveScreen();
      ScreenEnter(gData.infotainScreen);
    }
    return;
  }
  switch (gChart.rhs) {
    case RHS_HOME:
      if (event == EV_REFRESH) HomeRules();
      return;
    case RHS_WELCOME:
      if (event == EV_REFRESH) WelcomeRules();
      return;
    case RHS_FAREWELL:
      if (event == EV_REFRESH) FarewellRules();
      return;
    case RHS_INFOTAIN:
      return Infotainment(event);
    default:
      return;
  }
}

void DasRegionEnter(void) {
  gChart.dasActive = 1;
  gChart.das = DAS_OFF;
  hmi_das_model_evExit();
}

void DasRegion(std::int32_t event) {
  if (event == EV_SWITCH_DAS) {
    if (gData.nextDas == gData.currentDas) return;
    switch (gData.nextDas) {
      case SCREEN_HOME:
        gData.currentDas = gData.nextDas;
        gChart.das = DAS_OFF;
        return hmi_das_model_evExit();
      case SCREEN_RUN:
        gData.currentDas = gData.nextDas;
        gChart.das = DAS_SHOWN;
        return hmi_das_model_evEnter();
      // The model is not called for welcome: DasRules gets here from off or farewell, and both
      // have already sent the exit.
      case SCREEN_WELCOME:
        gData.currentDas = gData.nextDas;
        gChart.das = DAS_WELCOME;
        return;
      case SCREEN_FAREWELL:
        gData.currentDas = gData.nextDas;
        gChart.das = DAS_FAREWELL;
        return hmi_das_model_evExit();
      default:
        return;
    }
  }
  if (event == EV_LANGUAGE_CHANGED && gChart.das == DAS_SHOWN) return hmi_das_model_evRefresh();
  if (event == EV_REFRESH) DasRules();
}

void CallRegionEnter(void) {
  gChart.callActive = 1;
  gChart.call = CALL_NONE;
}

void CallRegion(std::int32_t event) {
  // Placed before the callActive check, so it applies whether or not a pop-up shows. With W 11 it
  // sends the end of the pop-up and then the switch to farewell.
  if (event == EV_REFRESH && Off()) {
    // With the ignition off the right-hand area is put to rest on every refresh.
    const bool home = W(0);
    if (home || WFarewell()) {
      gData.nextRhs = home ? SCREEN_HOME : SCREEN_FAREWELL;
      Send(EV_CALL_POPUP_END);
      Send(EV_SWITCH_RHS);
    }
  }
  if (gChart.callActive == 0) return;
  if (event == EV_INCOMING_CALL || event == EV_CALL_WAITING) {
    // Returning before CallPopupShows keeps the navigation and entertainment models from hearing
    // of a pop-up that will not open.
    if (gChart.rhsActive == 0 || gChart.rhs != RHS_INFOTAIN) return;
    CallPopupShows(1);
    CallEnter(event == EV_INCOMING_CALL ? CALL_INCOMING : CALL_WAITING);
    return;
  }
  if (event == EV_CALL_POPUP_END || event == EV_CALL_POPUP_TIMEOUT) {
    HmiSysInfoPopupHideIfIdle();
    CallPopupShows(0);
    gChart.callChoice = 0;
    gChart.callVis = 0;
    gChart.call = CALL_NONE;
    return;
  }
  if (gChart.call != CALL_INCOMING && gChart.call != CALL_WAITING) return;
  if (gChart.callVis == CALL_SUSPENDED) {
    // Buttons and caller-id events are ignored while suspended; the first refresh in the normal
    // state draws the pop-up.
    if (event == EV_REFRESH && SelfTestNormal()) CallVisible();
    return;
  }
  if (gChart.callVis != CALL_VISIBLE) return;
  switch (event) {
    case EV_REFRESH:
      if (!SelfTestNormal()) {
        gChart.callChoice = 0;
        gChart.callVis = CALL_SUSPENDED;
      }
      return;
    case EV_RH_UP_RELEASE:
    case EV_RH_DOWN_RELEASE:
      // With two options, up and down do the same: first, second, first.
      gChart.callChoice = gChart.callChoice == CHOICE_FIRST ? CHOICE_SECOND : CHOICE_FIRST;
      return HmiPhnShowCallerId(Cursor(), Secondary());
    case EV_LANGUAGE_CHANGED:
    case EV_CALLER_ID:
      return HmiPhnShowCallerId(Cursor(), Secondary());
    case EV_RH_OK_RELEASE:
      // Sends 0 for the first option or 1 for the second. The pop-up is not closed here but when
      // its timer runs out, so it stays active for that time.
      HmiPhnSendIncomingCall(Cursor());
      return HmiSoftTimerStart(kCallPopupTimer, Cursor() == 0 ? kCloseAfterFirstMs : kCloseAfterSecondMs);
    default:
      return;
  }
}

}  // namespace hmi_sys
