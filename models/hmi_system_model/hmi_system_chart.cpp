// The system model's chart: the top level, the refresh relay, the main-screen,
// self-test, warning and intro regions with their screen decisions. The gesture
// sub-charts and the button region are in hmi_system_gestures.cpp.
#include "hmi_system_chart.h"

#include <initializer_list>

#include "hmi_classic_model/hmi_classic_model.h"
#include "hmi_das_model/hmi_das_model.h"
#include "hmi_data_model.h"
#include "hmi_eol_model/hmi_eol_model.h"
#include "hmi_etm_zandar_model/hmi_etm_zandar_model.h"
#include "hmi_system.h"
#include "hmi_timers.h"
#include "hmi_view_entry.h"
#include "hmi_warnings_apps_model/hmi_warnings_apps_model.h"
#include "hmi_warnings_zandar_model/hmi_warnings_zandar_model.h"

// Decides which main screen, warning, self-test picture or intro is on display, from the ignition
// position, the welcome state and the warnings. An event enters through Send, Step reads it from
// the event variable, and Running hands it to the active regions in a fixed order. On a refresh
// the inputs are renewed first, then the rule lists pick a target. A target sends a further event
// as a nested step, and the regions react to that. Chart state lives in gChart and shared values
// in gData, so a region may find them changed when its turn comes.
std::int32_t _sfEvent_hmi_system_model_ = hmi_model::kNoEvent;

namespace hmi_sys {

Chart gChart = {};
// The zero start is relied on: currentMain 0 is SCREEN_HOME, which matches the MAIN_HOME that
// EnterRunning enters without a screen switch.
Data gData = {};

// ---- conditions ------------------------------------------------------------------

bool Off() { return u8SysIgnPosition == 0 || u8SysIgnPosition == 1; }
bool Run() { return u8SysIgnPosition == 2 || u8SysIgnPosition == 3; }
bool W(std::uint8_t n) { return gData.welcomeCopy == n; }
bool WIn(std::initializer_list<std::uint8_t> set) {
  for (std::uint8_t n : set)
    if (gData.welcomeCopy == n) return true;
  return false;
}
bool WIn2To4() { return gData.welcomeCopy >= 2 && gData.welcomeCopy <= 4; }
bool WFarewell() { return WIn({11, 12, 14}); }
bool WDriving() { return WIn({9, 10}); }

namespace {

constexpr std::uint8_t kSelfTestTimer = 21;
constexpr std::uint32_t kSelfTestPictureMs = 1000;

bool Warn() { return HmiWrnAnyActive() != 0; }
bool Pend() { return HmiWrnAnyPending() != 0; }
bool Etm() { return hmi_etm_zandar_model_isActive() != 0; }
bool Tow() { return u8StgNeutralTowEnabledStatus == 1; }
bool Busy() { return HmiSysLhsPageActive() != 0; }

// ---- targets ---------------------------------------------------------------------

void SwitchMain(std::uint8_t code) {
  // The code is stored before the send because MainRegion reads it in the nested step. The switch
  // is done when Send returns, so the callers then set the cluster mode for the new screen.
  gData.nextMain = code;
  Send(EV_SWITCH_MAIN);
}
void Home() {
  SwitchMain(SCREEN_HOME);
  HmiSysSetClusterMode(0, 0);
}
void Welcome() {
  SwitchMain(SCREEN_WELCOME);
  HmiSysSetClusterMode(0, 0);
}
// The cluster mode is animated when the rule asked for no neutral tow.
void Farewell(bool tow) {
  SwitchMain(SCREEN_FAREWELL);
  HmiSysSetClusterMode(0, tow ? 0 : 1);
}
void RunScreen() {
  SwitchMain(SCREEN_RUN);
  HmiSysSetClusterMode(2, 0);
}
// False leaves the cluster mode alone. It is passed from the left-hand pages and the run warning,
// whose own targets, RunScreen and WarnRun, have already set mode 2.
void EtmScreen(bool mode) {
  SwitchMain(SCREEN_ETM);
  if (mode) HmiSysSetClusterMode(2, 0);
}
void WarnRun() {
  Send(EV_WARN_RUN);
  HmiSysSetClusterMode(2, 0);
}
void WarnOff() {
  Send(EV_WARN_OFF);
  HmiSysSetClusterMode(0, 0);
}
void Intro() {
  Send(EV_INTRO);
  HmiSysSetClusterMode(2, 1);
}

// ---- rule lists (event 75); the first rule that holds is taken --------------------

void HomeRules() {
  // No two of these rules can hold together, and when none does the home screen stays. Ignition 0,
  // W 11, no warning and neutral tow on, for example, passes the first four rules by and ends in
  // Farewell(true).
  if (Off() && Warn()) return WarnOff();
  if (Run() && W(8)) return Intro();
  if (Off() && WIn2To4() && !Warn()) return Welcome();
  if (Off() && WFarewell() && !Warn() && !Tow()) return Farewell(false);
  if (Off() && WFarewell() && !Warn() && Tow()) return Farewell(true);
  if (Run() && WDriving() && !Warn() && Etm()) return EtmScreen(true);
  if (Run() && WDriving() && !Warn() && !Etm()) return RunScreen();
  if (Run() && WDriving() && Warn()) return WarnRun();
}

void WelcomeRules() {
  if (Off() && WIn({0, 5}) && !Warn()) return Home();
  if (Run() && W(8)) return Intro();
  if (Off() && Warn()) return WarnOff();
}

void FarewellRules() {
  if (Off() && WIn({0, 13}) && !Warn()) return Home();
  if (Run() && WDriving() && !Warn() && !Etm()) return RunScreen();
  if (Off() && Warn()) return WarnOff();
  if (Off() && WIn({3, 4}) && !Warn()) return Welcome();
  if (Run() && W(8)) return Intro();
  if (Run() && WDriving() && !Warn() && Etm()) return EtmScreen(true);
  if (Run() && WDriving() && Warn()) return WarnRun();
}

void EtmRules() {
  if (Off() && W(0) && !Warn()) return Home();
  if (Run() && WDriving() && !Warn() && !Etm()) return RunScreen();
  if (Off() && WFarewell() && !Warn() && !Tow()) return Farewell(false);
  if (Off() && WFarewell() && !Warn() && Tow()) return Farewell(true);
  // A warning that is active but not pending does not displace the test screen while the test mode
  // is active. RunWarningRules returns to this screen only with nothing pending, so the two lists
  // do not pass the display to and fro.
  if (Run() && WDriving() && (Pend() || (Warn() && !Etm()))) return WarnRun();
  if (Off() && Warn()) return WarnOff();
}

}  // namespace

void LhsPagesRules() {
  if (Off() && W(0) && !Warn()) return Home();
  // While a left-hand page is busy, the run warning and the test screen wait and a later refresh
  // tries again. The rules for ignition off do not ask Busy, so they are not held up.
  if (Run() && WDriving() && !Busy() && Warn()) return WarnRun();
  if (Off() && WFarewell() && !Warn() && !Tow()) return Farewell(false);
  if (Off() && WFarewell() && !Warn() && Tow()) return Farewell(true);
  if (Run() && WDriving() && !Busy() && !Warn() && Etm()) return EtmScreen(false);
  if (Off() && Warn()) return WarnOff();
}

namespace {

// Every target is preceded by the intro-over event.
void IntroRules() {
  // Intro-over goes first because it makes the intro region idle and lets a hidden main screen
  // show again. That matters when the target is the screen already current: MainRegion ignores
  // such a switch, so the screen would otherwise stay hidden.
  if (Run() && WDriving() && Warn()) return Send(EV_INTRO_OVER), WarnRun();
  if (Off() && WFarewell() && !Warn() && !Tow()) return Send(EV_INTRO_OVER), Farewell(false);
  if (Off() && WFarewell() && !Warn() && Tow()) return Send(EV_INTRO_OVER), Farewell(true);
  if (Run() && WDriving() && !Warn() && !Etm()) return Send(EV_INTRO_OVER), RunScreen();
  if (Run() && WDriving() && !Warn() && Etm()) return Send(EV_INTRO_OVER), EtmScreen(true);
  if (Off() && Warn()) return Send(EV_INTRO_OVER), WarnOff();
  if (Off() && WIn({0, 5}) && !Warn()) return Send(EV_INTRO_OVER), Home();
}

// Every target but the intro and the run warning is preceded by warnings-closed.
void OffWarningRules() {
  if (WIn({0, 5, 13}) && !Warn()) return Send(EV_WARN_CLOSED), Home();
  if (!(Run() && W(8))) {
    if (WIn2To4() && !Warn()) return Send(EV_WARN_CLOSED), Welcome();
    if (WFarewell() && !Warn() && !Tow()) return Send(EV_WARN_CLOSED), Farewell(false);
    if (Off() && WFarewell() && !Warn() && Tow()) return Send(EV_WARN_CLOSED), Farewell(true);
    if (Run() && WDriving() && !Warn() && Etm()) return Send(EV_WARN_CLOSED), EtmScreen(true);
    if (Run() && WDriving() && !Warn() && !Etm()) {
      Send(EV_WARN_CLOSED);
      RunScreen();
      return Send(EV_CLUSTER_MODE);
    }
    if (Run() && WDriving() && Warn()) {
      Send(EV_SHOW_REQUESTED_PAGE);
      WarnRun();
      return Send(EV_CLUSTER_MODE);
    }
  }
  if (Run() && W(8)) return Send(EV_SHOW_REQUESTED_PAGE), Intro();
}

// Every target but the off warning is preceded by warnings-closed.
void RunWarningRules() {
  if (Off() && W(0) && !Warn()) return Send(EV_WARN_CLOSED), Home();
  if (Run() && WDriving() && Etm() && HmiWrnAnyActiveNotType3() == 0 && !Pend())
    return Send(EV_WARN_CLOSED), EtmScreen(false);
  if (Off() && WFarewell() && !Warn() && !Tow()) return Send(EV_WARN_CLOSED), Farewell(false);
  if (Off() && WFarewell() && !Warn() && Tow()) return Send(EV_WARN_CLOSED), Farewell(true);
  if (Run() && WDriving() && !Warn() && !Etm()) return Send(EV_WARN_CLOSED), RunScreen();
  if (Off() && Warn()) return WarnOff();
}

// ---- main-screen region ------------------------------------------------------------

void OdometerRule() {
  // With the ignition off the odometer is hidden for W 0, 5 and 13 and shown for other values, so
  // W 5 gives 0 and W 3 gives 1. A position above 3 changes nothing.
  if (Run()) {
    HmiViewOdometerShow(1);
  } else if (Off()) {
    HmiViewOdometerShow(WIn({0, 5, 13}) ? 0 : 1);
  }
}

bool HoldShows() { return gChart.mainVis == VIS_SHOWN && gChart.hold == HOLD_MESSAGE; }

// Shows the message or records that there is none, but does not take one down. A caller that
// re-evaluates a visible message must hide it first, as the neutral tow event does.
void HoldRule() {
  if (Tow() && u8WelcomeConfig == 1) {
    gChart.hold = HOLD_MESSAGE;
    HmiSysShowHoldMessage(1);
  } else {
    gChart.hold = HOLD_NONE;
  }
}

void MainShow() {
  gChart.mainVis = VIS_SHOWN;
  switch (gChart.main) {
    case MAIN_HOME:
      HmiTxHmiContentData(0);
      OdometerRule();
      break;
    case MAIN_WELCOME:
    case MAIN_FAREWELL:
      HoldRule();
      break;
    case MAIN_ETM:
      hmi_etm_zandar_model_evEnter();
      break;
    default:
      break;
  }
}

void MainHide() {
  switch (gChart.main) {
    case MAIN_HOME:
      gChart.mainVis = VIS_HIDDEN;
      HmiTxHmiContentData(1);
      OdometerRule();
      break;
    case MAIN_WELCOME:
    case MAIN_FAREWELL: {
      // Read before the two fields are cleared, because HoldShows is computed from them;
      // afterwards it would be false and the message would be left on.
      const bool shows = HoldShows();
      gChart.hold = 0;
      gChart.mainVis = VIS_HIDDEN;
      if (shows) HmiSysShowHoldMessage(0);
      break;
    }
    case MAIN_ETM:
      gChart.mainVis = VIS_HIDDEN;
      hmi_etm_zandar_model_evExit();
      break;
    default:
      gChart.mainVis = VIS_HIDDEN;
      break;
  }
}

void MainEnter(std::uint8_t state) {
  gChart.main = state;
  if (state == MAIN_LHS_PAGES) {
    gChart.mainVis = VIS_SHOWN;
    LhsPagesEnter();
  } else {
    MainShow();
  }
}

// Copies and clears the state before making the exit calls, which work from the copies. A screen
// that is already hidden made its calls in MainHide, so they are not repeated; the odometer is
// shown on leaving home either way.
void MainExit() {
  const bool shown = gChart.mainVis == VIS_SHOWN;
  const bool holdShows = HoldShows();
  const std::uint8_t state = gChart.main;
  gChart.hold = 0;
  gChart.mainVis = 0;
  gChart.main = 0;
  switch (state) {
    case MAIN_HOME:
      if (shown) HmiTxHmiContentData(1);
      HmiViewOdometerShow(1);
      break;
    case MAIN_WELCOME:
    case MAIN_FAREWELL:
      if (holdShows) HmiSysShowHoldMessage(0);
      break;
    case MAIN_ETM:
      if (shown) hmi_etm_zandar_model_evExit();
      break;
    case MAIN_LHS_PAGES:
      LhsPagesExit();
      break;
    default:
      break;
  }
}

// Screen codes and region states are numbered differently: code 4 is SCREEN_RUN and gives
// MAIN_LHS_PAGES, which is 2, while state 4 is MAIN_HOME. The 0 for an unknown code makes
// MainRegion drop the switch.
std::uint8_t MainStateOf(std::uint8_t code) {
  switch (code) {
    case SCREEN_HOME: return MAIN_HOME;
    case SCREEN_WELCOME: return MAIN_WELCOME;
    case SCREEN_RUN: return MAIN_LHS_PAGES;
    case SCREEN_ETM: return MAIN_ETM;
    case SCREEN_FAREWELL: return MAIN_FAREWELL;
    default: return 0;
  }
}

// The engineering test mode's input codes for the left-hand presses and releases.
int EtmInput(std::int32_t event) {
  // A press code is its release code plus one, for example 3 and 2 for up. The -1 marks an event
  // that MainRegion must not pass on as input.
  switch (event) {
    case EV_LH_OK_PRESS: return 1;
    case EV_LH_OK_RELEASE: return 0;
    case EV_LH_UP_PRESS: return 3;
    case EV_LH_UP_RELEASE: return 2;
    case EV_LH_DOWN_PRESS: return 5;
    case EV_LH_DOWN_RELEASE: return 4;
    case EV_LH_LEFT_PRESS: return 9;
    case EV_LH_LEFT_RELEASE: return 8;
    case EV_LH_RIGHT_PRESS: return 11;
    case EV_LH_RIGHT_RELEASE: return 10;
    default: return -1;
  }
}

void MainRegion(std::int32_t event) {
  if (event == EV_SWITCH_MAIN) {
    if (gData.nextMain == gData.currentMain) return;
    const std::uint8_t target = MainStateOf(gData.nextMain);
    if (target == 0) return;
    gData.currentMain = gData.nextMain;
    MainExit();
    MainEnter(target);
    return;
  }
  // The left-hand pages hide and show page by page.
  if (gChart.main == MAIN_LHS_PAGES) return LhsPagesRegion(event);
  const bool shown = gChart.mainVis == VIS_SHOWN;
  if (event == EV_WARN_RUN || event == EV_WARN_OFF || event == EV_INTRO) {
    if (shown) MainHide();
    return;
  }
  if (event == EV_WARN_CLOSED || event == EV_INTRO_OVER) {
    if (gChart.mainVis == VIS_HIDDEN) MainShow();
    return;
  }
  // A hidden screen runs no rules and takes no buttons; until it is shown again the warning or
  // intro region decides what comes next.
  if (!shown) return;
  switch (gChart.main) {
    case MAIN_HOME:
      if (event == EV_REFRESH) HomeRules();
      break;
    case MAIN_WELCOME:
    case MAIN_FAREWELL:
      if (event == EV_REFRESH) {
        if (gChart.main == MAIN_WELCOME) WelcomeRules();
        else FarewellRules();
      } else if (event == EV_NEUTRAL_TOW) {
        if (HoldShows()) HmiSysShowHoldMessage(0);
        HoldRule();
      } else if (event == EV_LANGUAGE_CHANGED && HoldShows()) {
        HmiSysShowHoldMessage(1);
      }
      break;
    case MAIN_ETM:
      if (event == EV_REFRESH) {
        EtmRules();
      } else if (event == EV_UNITS_CHANGED) {
        hmi_etm_zandar_model_evUnitsChanged();
      } else if (EtmInput(event) >= 0) {
        hmi_etm_zandar_model_input(static_cast<std::uint8_t>(EtmInput(event)));
      }
      break;
    default:
      break;
  }
}

// ---- self-test region ----------------------------------------------------------------

void SelfTestExit() {
  const std::uint8_t state = gChart.st;
  gChart.stPicture = 0;
  gChart.st = 0;
  if (state == ST_ABNORMAL_VOLTAGE) HmiViewAbnormalVoltageScreenSet(0);
  if (state == ST_NO_CONFIG) HmiViewNoConfigScreenSet(0);
  if (state == ST_SELF_TEST) hmi_eol_model_evExit();
}

// The three special states suspend the warnings and normal resumes them. Normal also refreshes the
// warnings at once instead of leaving that to the next refresh event.
void SelfTestEnter(std::uint8_t state) {
  gChart.st = state;
  switch (state) {
    case ST_ABNORMAL_VOLTAGE:
      hmi_warnings_zandar_model_evSuspend(1);
      HmiViewAbnormalVoltageScreenSet(1);
      break;
    case ST_NO_CONFIG:
      hmi_warnings_zandar_model_evSuspend(1);
      HmiViewNoConfigScreenSet(1);
      break;
    case ST_SELF_TEST:
      hmi_warnings_zandar_model_evSuspend(1);
      // The stage counts down while the picture number counts up: stage 3 shows picture 0, stage 2
      // picture 1 and stage 1 picture 2. At 1000 ms each the sequence lasts about three seconds.
      gChart.stPicture = 3;
      HmiSysEolShowScreen(0);
      HmiSoftTimerStart(kSelfTestTimer, kSelfTestPictureMs);
      break;
    default:
      hmi_warnings_zandar_model_evSuspend(0);
      hmi_warnings_apps_model_evRefresh();
      break;
  }
}

// ---- warning region ----------------------------------------------------------------

void WarningInputRule() { gChart.wrnInput = AnyLhHeld() ? INPUT_WAIT_RELEASE : INPUT_ENABLED; }

void WarningVisible() {
  gChart.wrnVis = WRN_VISIBLE;
  hmi_warnings_apps_model_evEnter();
  // A left-hand button still held from before the warning appeared must be let go first, so that
  // its release is not taken as input to the warning.
  WarningInputRule();
}

void WarningSuspended() {
  gChart.wrnInput = 0;
  gChart.wrnVis = WRN_SUSPENDED;
  hmi_warnings_apps_model_evExit();
}

void WarningEnter(std::uint8_t state) {
  gChart.wrn = state;
  if (SelfTestNormal()) WarningVisible();
  else WarningSuspended();
}

void WarningLeave() {
  gChart.wrnInput = 0;
  gChart.wrnVis = 0;
  gChart.wrn = 0;
}

void WarningInput(std::int32_t event) {
  if (gChart.wrnInput == INPUT_WAIT_RELEASE) {
    const bool release = event == EV_LH_OK_RELEASE || event == EV_LH_UP_RELEASE || event == EV_LH_DOWN_RELEASE ||
                         event == EV_LH_LEFT_RELEASE || event == EV_LH_RIGHT_RELEASE;
    // The release that ends the wait is itself not passed on, and with two buttons held the first
    // release is not enough.
    if (release && !AnyLhHeld()) gChart.wrnInput = INPUT_ENABLED;
    return;
  }
  if (gChart.wrnInput != INPUT_ENABLED) return;
  if (gChart.wrn == WRN_OFF) {
    if (event == EV_LH_OK_PRESS) hmi_warnings_apps_model_evOkButton(1);
    return;
  }
  switch (event) {
    case EV_LH_OK_PRESS: return hmi_warnings_apps_model_evOkButton(1);
    case EV_LH_OK_RELEASE: return hmi_warnings_apps_model_evOkButton(0);
    case EV_LH_UP_PRESS: return hmi_warnings_apps_model_evUpButton(1);
    case EV_LH_UP_RELEASE: return hmi_warnings_apps_model_evUpButton(0);
    case EV_LH_DOWN_PRESS: return hmi_warnings_apps_model_evDownButton(1);
    case EV_LH_DOWN_RELEASE: return hmi_warnings_apps_model_evDownButton(0);
    case EV_LH_LEFT_PRESS: return hmi_warnings_apps_model_evLeftButton(1);
    case EV_LH_LEFT_RELEASE: return hmi_warnings_apps_model_evLeftButton(0);
    case EV_LH_RIGHT_PRESS: return hmi_warnings_apps_model_evRightButton(1);
    case EV_LH_RIGHT_RELEASE: return hmi_warnings_apps_model_evRightButton(0);
    default: return;
  }
}

void WarningRegion(std::int32_t event) {
  if (event == EV_WARN_CLOSED) {
    hmi_warnings_apps_model_evExit();
    WarningLeave();
    gChart.wrn = WRN_NONE;
    return;
  }
  if (event == EV_WARN_OFF || event == EV_WARN_RUN) {
    WarningLeave();
    WarningEnter(event == EV_WARN_OFF ? WRN_OFF : WRN_RUN);
    return;
  }
  if (gChart.wrn != WRN_OFF && gChart.wrn != WRN_RUN) return;
  if (event == EV_UNITS_CHANGED) return hmi_warnings_apps_model_evUnitsChanged();
  if (event == EV_LANGUAGE_CHANGED) return hmi_warnings_apps_model_evLanguageChanged();
  if (event == EV_REFRESH) {
    const std::uint8_t state = gChart.wrn;
    if (state == WRN_OFF) {
      // While the intro is active its own rules choose the next target; running this list too
      // would let two regions pick a screen on one refresh.
      if (gChart.introActive != 0 && gChart.intro == INTRO_IDLE) OffWarningRules();
    } else {
      RunWarningRules();
    }
    // The rules may have moved the region on through a nested step. The new state has set its own
    // visibility by then, so the rest is skipped.
    if (gChart.wrn != state) return;
    if (gChart.wrnVis == WRN_VISIBLE && !SelfTestNormal()) {
      WarningSuspended();
    } else if (gChart.wrnVis == WRN_SUSPENDED && SelfTestNormal()) {
      WarningVisible();
    }
    return;
  }
  if (gChart.wrnVis == WRN_VISIBLE) WarningInput(event);
}

// ---- intro region --------------------------------------------------------------------

void IntroRegion(std::int32_t event) {
  if (event == EV_WELCOME_POINT) return HmiTxVehIntroCompleteCmd();
  if (event == EV_INTRO_OVER) {
    gChart.intro = INTRO_IDLE;
    return;
  }
  if (gChart.intro == INTRO_IDLE) {
    if (event == EV_INTRO) gChart.intro = INTRO_ACTIVE;
  } else if (gChart.intro == INTRO_ACTIVE && event == EV_REFRESH) {
    // This region comes last, so the rules also run on the refresh that started the intro. With
    // the ignition in run and W 8 none of them holds, and the intro stays until the inputs change,
    // for instance W to 9.
    IntroRules();
  }
}

// ---- running state ---------------------------------------------------------------------

void RefreshRelay() {
  // One copy is taken per refresh, so the rule lists and later events work with the same W until
  // the next refresh, even if the source changes meanwhile.
  gData.welcomeCopy = u8WelcomeState;
  static constexpr std::uint8_t kIgnMode[4] = {1, 2, 4, 8};
  const std::uint8_t ign = u8SysIgnPosition;
  // Keeps the index inside the four-entry table: position 2 gives 4, one bit per position. A
  // position above 3 is not passed on, but the refresh calls still go out.
  if (ign < 4) hmi_warnings_zandar_model_setIgnMode(kIgnMode[ign]);
  hmi_warnings_apps_model_evRefresh();
  if (ign < 4) hmi_etm_zandar_model_setIgnState(static_cast<std::uint8_t>(ign + 1));
  hmi_etm_zandar_model_evRefresh();
}

void Running() {
  // Copied because a nested Send puts another event where Step reads it; the remaining regions
  // must still see the one this step began with.
  const std::int32_t event = *kModel.event;
  if (event == EV_REFRESH) RefreshRelay();
  // Each region is looked at when its turn comes: a nested step of an earlier one
  // may have changed it.
  if (gChart.mainActive) MainRegion(event);
  if (gChart.rhsActive) RhsRegion(event);
  if (gChart.dasActive) DasRegion(event);
  if (gChart.stActive) SelfTestRegion(event);
  if (gChart.callActive) CallRegion(event);
  if (gChart.wrnActive) WarningRegion(event);
  if (gChart.btnActive) ButtonRegion(event);
  if (gChart.introActive) IntroRegion(event);
}

void EnterRunning() {
  HmiTripSendResetEnd(0);
  HmiTripSendResetEnd(1);
  gChart.mainActive = 1;
  MainEnter(MAIN_HOME);
  RhsRegionEnter();
  DasRegionEnter();
  gChart.stActive = 1;
  SelfTestEnter(ST_NORMAL);
  CallRegionEnter();
  gChart.wrnActive = 1;
  gChart.wrn = WRN_NONE;
  ButtonRegionEnter();
  gChart.introActive = 1;
  gChart.intro = INTRO_IDLE;
}

}  // namespace

// The state each byte asks for, in order of precedence; a state that still fits
// is kept. Event 103 (the self-test over) never asks for the self-test.
void SelfTestRegion(std::int32_t event) {
  if (event == EV_SELF_TEST_PICTURE) {
    // Leaving the self-test does not stop the timer, so an expiry that arrives later is dropped
    // here.
    if (gChart.st != ST_SELF_TEST) return;
    if (gChart.stPicture == 3 || gChart.stPicture == 2) {
      const std::uint8_t next = gChart.stPicture == 3 ? 2 : 1;
      gChart.stPicture = next;
      HmiSysEolShowScreen(next == 2 ? 1 : 2);
      HmiSoftTimerStart(kSelfTestTimer, kSelfTestPictureMs);
    } else if (gChart.stPicture == 1) {
      // Cleared before the event is sent; otherwise the next refresh would find it set and start
      // the self-test again.
      u8SelfTestStatus = 0;
      Send(EV_SELF_TEST_DONE);
    }
    return;
  }
  if (event != EV_REFRESH && event != EV_SELF_TEST_DONE) return;
  std::uint8_t target = ST_NORMAL;
  if (u8AbnormalVoltage != 0) target = ST_ABNORMAL_VOLTAGE;
  else if (u8NoConfig != 0) target = ST_NO_CONFIG;
  else if (event == EV_REFRESH && u8SelfTestStatus != 0) target = ST_SELF_TEST;
  if (target == gChart.st) return;
  SelfTestExit();
  SelfTestEnter(target);
}

bool SelfTestNormal(void) { return gChart.stActive != 0 && gChart.st == ST_NORMAL; }

bool WarningShown(void) { return gChart.wrnActive != 0 && gChart.wrn != WRN_NONE; }

// The nested step runs to its end before this returns. The targets rely on that when they send one
// event after another, such as warnings-closed and then a screen switch.
void Send(std::int32_t event) { hmi_model::Broadcast(kModel, event, Step); }

void Step(void) {
  hmi_model::ChartStep(gChart.top, *kModel.event, EV_START, EnterRunning, Running);
}

}  // namespace hmi_sys
