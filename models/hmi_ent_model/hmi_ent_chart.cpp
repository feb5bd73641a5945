// The entertainment chart: hidden or shown; while shown, three regions in this
// order: the screen (one screen per screen code, or the source menu), the pop-up
// (please-wait or CD error over the screen) and the call (a call pop-up is up).
#include "hmi_ent_chart.h"

#include "hmi_ent_model.h"
#include "hmi_info_list.h"
#include "hmi_model_scheme.h"
#include "hmi_system.h"
#include "hmi_system_model.h"
#include "hmi_timers.h"

// Decides what the entertainment screen shows, one step per event. While shown, a step goes
// through the screen, pop-up and call regions in that order, which share gChart, gData and
// bEntPleaseWaitCancel. HmiEntAudioState gives the screen code, kPlaces turns it into a state and
// the builder for the code draws it, while the wait reasons choose the pop-up. A region may raise
// a further event or call the system model, and either can change the state under the running
// step, so Shown() is checked again afterwards. Buttons and list events run just the region they
// concern.
std::int32_t _sfEvent_hmi_ent_model_ = hmi_model::kNoEvent;

namespace {

constexpr hmi_model::Model kModel{"hmi_ent_model", &_sfEvent_hmi_ent_model_};

enum : std::int32_t {
  EV_START = 0,
  EV_ENTER = 1,
  EV_EXIT = 2,
  EV_DOWN = 8,
  EV_LEFT = 9,
  EV_OK = 10,
  EV_RIGHT = 11,
  EV_UP = 12,
  EV_LANGUAGE = 18,
  EV_CHOOSE = 19,
  EV_DATA = 20,
  EV_POPUP_CLOSED = 21,
  EV_CD_ERROR_OVER = 22,
  EV_CALL_ENDED = 23,
  EV_TIMER = 24,
  EV_CALL_SHOWN = 25,
  EV_LIST = 26,
  EV_CMD_COMPLETE = 27,
};

constexpr std::uint8_t kTimerId = 25;
constexpr std::uint32_t kCdErrorMs = 3000;

enum : std::uint8_t { RUN_HIDDEN = 1, RUN_SHOWN = 2 };
enum : std::uint8_t {
  G_AUDIO_OFF = 1, G_CD, G_DAB, G_SOURCE0, G_SOURCE1, G_COMM_LOST, G_MENU, G_RADIO, G_SATELLITE, G_OVANTA
};
enum : std::uint8_t { OV_INVALID = 4 };
enum : std::uint8_t { POP_NONE = 1, POP_CLOSED, POP_WAIT, POP_CD_ERROR };
enum : std::uint8_t { WAIT_WAITING = 1, WAIT_CANCEL_REQUESTED };
enum : std::uint8_t { CALL_NONE = 1, CALL_POPUP };

struct Chart {
  hmi_model::ChartTop top;
  std::uint8_t running : 2;
  std::uint8_t screenActive : 1;
  std::uint8_t popupActive : 1;
  std::uint8_t callActive : 1;
  // Set by hmi_ent_model_evCallPopup even while hidden, whereas call follows the events only while
  // the call region is active.
  std::uint8_t callFlag : 1;
  // Four bits hold the groups up to G_OVANTA = 10, and the three bits of screen hold numbers up to
  // 7; larger values need wider fields.
  std::uint8_t group : 4;
  std::uint8_t screen : 3;
  std::uint8_t popup : 3;
  std::uint8_t wait : 2;
  std::uint8_t call : 2;
};

struct Data {
  std::uint8_t reason;    // pop-up reason last acted on
  std::uint8_t code;      // screen code
  std::uint8_t previous;  // screen code last chosen
};

Chart gChart = {};
Data gData = {};

// Group and screen of each screen code (code 0: none).
struct Place {
  std::uint8_t group;
  std::uint8_t screen;
};
// The index is the screen code; codes 4 to 26 are u8EntertainmentBase 0 to 22 plus 4. Each pair
// must stay unique, because CurrentCode searches from pair to code: G_DAB with screen 1 gives 16.
constexpr Place kPlaces[27] = {
    {0, 0},          {G_COMM_LOST, 0}, {G_AUDIO_OFF, 0}, {G_MENU, 0},     {G_SOURCE0, 0},  {G_SOURCE1, 0},
    {G_RADIO, 5},    {G_RADIO, 1},     {G_RADIO, 2},     {G_RADIO, 3},    {G_RADIO, 4},    {G_SATELLITE, 1},
    {G_SATELLITE, 3}, {G_SATELLITE, 2}, {G_SATELLITE, 4}, {G_DAB, 3},     {G_DAB, 1},      {G_DAB, 2},
    {G_CD, 3},       {G_CD, 4},        {G_CD, 2},        {G_CD, 1},       {G_OVANTA, 4},   {G_OVANTA, 1},
    {G_OVANTA, 2},   {G_OVANTA, 5},    {G_OVANTA, 3}};

// The screen code of the current screen, 0 when none.
std::uint32_t CurrentCode() {
  if (gChart.group == 0) return 0;
  for (std::uint32_t code = 1; code < 27; ++code)
    if (kPlaces[code].group == gChart.group && kPlaces[code].screen == gChart.screen) return code;
  return 0;
}

bool Shown() { return gChart.top.state == hmi_model::kTopRunning && gChart.running == RUN_SHOWN; }

void Step();
void Raise(std::int32_t event) { hmi_model::Broadcast(kModel, event, Step); }

// ---- screen region ----------------------------------------------------------------

void LeaveScreen() {
  // Must come before the clearing below, which forgets the screen being left. It applies to code
  // 22, also when that same screen is about to be entered again.
  if (gChart.group == G_OVANTA && gChart.screen == OV_INVALID) HmiEntSendListClearOvantaUnavail();
  gChart.group = 0;
  gChart.screen = 0;
}

void EnterMenu() {
  HmiInfoListRequest(2);
  HmiEntBuildActiveMenu();
  HmiEntDrawMenu();
}

// Enters the screen of code with its entry action; code 0 asks the system model
// for the infotainment menu and enters nothing.
void EnterScreen(std::uint32_t code) {
  // The upper bound keeps the index inside the 27 entries of kPlaces.
  if (code == 0 || code >= 27) return hmi_system_model_requestInfotainScreen(0);
  // The state is set before the entry action, so code that runs from it finds the new screen.
  gChart.group = kPlaces[code].group;
  gChart.screen = kPlaces[code].screen;
  if (code == 3) return EnterMenu();
  HmiEntBuilderFor(code)();
}

// Chooses the screen of code again, even the same one; false for code 0, which
// leaves the current screen in place.
bool ChooseAgain(std::uint32_t code) {
  if (code == 0) {
    hmi_system_model_requestInfotainScreen(0);
    return false;
  }
  LeaveScreen();
  EnterScreen(code);
  return true;
}

void BackToSource() {
  // Cleared first, since with the page at 1 HmiEntAudioState can answer 3 and EV_CHOOSE would
  // enter the menu again.
  HmiSysSetInfotainLastEntertainmentPage(0);
  Raise(EV_CHOOSE);
}

void MenuState(std::int32_t event) {
  switch (event) {
    case EV_LEFT:
      if (HmiEntIsFirstBand() != 0) return BackToSource();
      return HmiEntBandPrevious();
    case EV_RIGHT: return HmiEntBandNext();
    case EV_OK: return HmiEntActivateItem();
    case EV_UP: return HmiEntMenuUp();
    case EV_DOWN: return HmiEntMenuDown();
    case EV_DATA: return HmiEntRefreshMenu();
    case EV_LANGUAGE: return HmiEntDrawMenu();
    case EV_CMD_COMPLETE: return BackToSource();
    case EV_POPUP_CLOSED:
      // The flag is set when OK was pressed in the please-wait pop-up. A cancelled wait leaves the
      // menu, while a pop-up that closed without a cancel keeps it.
      if (bEntPleaseWaitCancel != 0) {
        bEntPleaseWaitCancel = 0;
        BackToSource();
      }
      return;
    case EV_LIST: return HmiEntRefreshMenuKeep();
    default: return;
  }
}

// The event taken by the current source screen.
void SourceScreen(std::int32_t event) {
  const std::uint32_t code = CurrentCode();
  const HmiEntBuilder redraw = HmiEntBuilderFor(code);
  if (redraw == nullptr) return;
  const bool status = code == 1 || code == 2;
  // Codes 1, 2, 15 and 18 to 26 send no up or down command.
  const bool upDown = (code >= 4 && code <= 14) || code == 16 || code == 17;
  // Data events leave these codes alone, as they do 1 and 2; a language change still redraws them.
  const bool noData = code == 18 || code == 19 || code == 23 || code == 24;
  switch (event) {
    case EV_LEFT: return hmi_system_model_evInfotainScreen(0);
    case EV_LANGUAGE: return redraw();
    case EV_RIGHT:
      if (status) return;
      // Makes HmiEntAudioState answer 3, so that the choice raised next enters the menu, unless
      // communication is lost or the audio is off.
      HmiSysSetInfotainLastEntertainmentPage(1);
      return Raise(EV_CHOOSE);
    case EV_UP:
      if (upDown) HmiEntSendUpCommand();
      return;
    case EV_DOWN:
      if (upDown) HmiEntSendDownCommand();
      return;
    case EV_DATA:
      if (!status && !noData) redraw();
      return;
    default: return;
  }
}

void ScreenRegion() {
  if (!gChart.screenActive) return;
  const std::int32_t event = *kModel.event;
  // No new screen is chosen on data while a pop-up is up. PopupRegion raises EV_POPUP_CLOSED when
  // it ends, and the choice is made then.
  if ((event == EV_DATA || event == EV_POPUP_CLOSED) && hmi_ent_model_isPopupShown() == 0) {
    gData.code = static_cast<std::uint8_t>(HmiEntAudioState());
    if (gData.code != gData.previous) {
      gData.previous = gData.code;
      bEntPleaseWaitCancel = 0;
      // A newly entered screen does not take the event that brought it. With code 0 the old screen
      // stays and the event goes on to it.
      if (ChooseAgain(gData.code)) return;
    }
  } else if (event == EV_CHOOSE) {
    // No comparison with the previous code here: the screen is entered again even if the code is
    // the same.
    gData.code = gData.previous = static_cast<std::uint8_t>(HmiEntAudioState());
    bEntPleaseWaitCancel = 0;
    if (ChooseAgain(gData.code)) return;
  }
  if (!gChart.screenActive) return;
  if (gChart.group == G_MENU) return MenuState(event);
  SourceScreen(event);
}

// ---- pop-up region ----------------------------------------------------------------

void EnterCdError() {
  gChart.popup = POP_CD_ERROR;
  HmiEntShowCdError();
  HmiSoftTimerStart(kTimerId, kCdErrorMs);
}

void EnterPleaseWait() {
  gChart.popup = POP_WAIT;
  gChart.wait = WAIT_WAITING;
  HmiEntShowPleaseWait();
  bEntPleaseWaitCancel = 0;
}

void EnterPopup(std::uint32_t reason) {
  if (reason == 1) return EnterCdError();
  if (reason == 2) return EnterPleaseWait();
  gChart.popup = POP_NONE;
}

void LeavePopup() {
  gChart.popup = 0;
  gChart.wait = 0;
}

void PopupRegion() {
  if (!gChart.popupActive) return;
  const std::int32_t event = *kModel.event;
  // The reasons are not acted on while a call pop-up is up; EV_CALL_ENDED catches up with them.
  if ((event == EV_CD_ERROR_OVER || event == EV_DATA || event == EV_CALL_ENDED) && !gChart.callFlag) {
    const std::uint32_t reason = HmiEntGetWaitReason();
    // Compared with the last reason acted on, so repeated data events don't restart the pop-up or
    // its three seconds.
    if (reason != gData.reason) {
      gData.reason = static_cast<std::uint8_t>(reason);
      LeavePopup();
      if (reason == 0) {
        // Set before the event is raised, so that hmi_ent_model_isPopupShown gives 0 and the
        // screen region acts on EV_POPUP_CLOSED.
        gChart.popup = POP_CLOSED;
        Raise(EV_POPUP_CLOSED);
        // The raised step may have hidden the chart or opened another pop-up, which must not be
        // taken down here.
        if (Shown() && gChart.popupActive && gChart.popup == POP_CLOSED) HmiEntHidePopup();
        return;
      }
      return EnterPopup(reason);
    }
  }
  if (gChart.popup == POP_WAIT) {
    if (event == EV_CALL_ENDED || event == EV_LANGUAGE) HmiEntShowPleaseWait();
    // OK works once, as the new state blocks a second cancel frame. The pop-up itself stays until
    // the reason changes.
    if (gChart.wait == WAIT_WAITING && event == EV_OK) {
      gChart.wait = WAIT_CANCEL_REQUESTED;
      bEntPleaseWaitCancel = 1;
      HmiEntSendPleaseWaitCancel();
    }
  } else if (gChart.popup == POP_CD_ERROR) {
    if (event == EV_CALL_ENDED) {
      HmiEntShowCdError();
      // The timer was stopped when the call came up, so the error gets its full 3000 ms again.
      HmiSoftTimerStart(kTimerId, kCdErrorMs);
    } else if (event == EV_CALL_SHOWN) {
      HmiSoftTimerStop(kTimerId);
    } else if (event == EV_TIMER) {
      // Cleared first so that the raised step sees the next reason: with the list bit also set it
      // goes from 1 to 2 and please-wait follows, otherwise the pop-up closes.
      HmiEntClearWaitReason(HMI_ENT_REASON_CD);
      Raise(EV_CD_ERROR_OVER);
    } else if (event == EV_LANGUAGE) {
      HmiEntShowCdError();
    }
  }
}

void CallRegion() {
  if (!gChart.callActive) return;
  const std::int32_t event = *kModel.event;
  if (gChart.call == CALL_NONE && event == EV_CALL_SHOWN) {
    gChart.call = CALL_POPUP;
  } else if (gChart.call == CALL_POPUP && event == EV_CALL_ENDED) {
    gChart.call = CALL_NONE;
  }
}

// ---- running ------------------------------------------------------------------------

void EnterShown() {
  gChart.running = RUN_SHOWN;
  gChart.screenActive = 1;
  gData.code = gData.previous = static_cast<std::uint8_t>(HmiEntAudioState());
  bEntPleaseWaitCancel = 0;
  EnterScreen(gData.code);
  // For code 0 EnterScreen calls the system model, so the other regions start only if the chart is
  // still shown.
  if (!Shown()) return;
  gChart.popupActive = 1;
  gData.reason = static_cast<std::uint8_t>(HmiEntGetWaitReason());
  EnterPopup(gData.reason);
  if (!Shown()) return;
  gChart.callActive = 1;
  gChart.call = CALL_NONE;
}

void LeaveShown() {
  LeavePopup();
  gChart.popupActive = 0;
  gChart.callActive = 0;
  gChart.call = 0;
  LeaveScreen();
  gChart.screenActive = 0;
  gChart.running = RUN_HIDDEN;
}

void Regions() {
  ScreenRegion();
  if (!Shown()) return;
  PopupRegion();
  CallRegion();
}

void Running() {
  const std::int32_t event = *kModel.event;
  // Runs while hidden too, and ahead of the regions, so that EnterShown and PopupRegion find
  // up-to-date reasons.
  if (event == EV_DATA) HmiEntUpdateWaitReasons();
  if (gChart.running == RUN_HIDDEN) {
    if (event == EV_ENTER) EnterShown();
    return;
  }
  if (gChart.running != RUN_SHOWN) return;
  if (event == EV_EXIT) return LeaveShown();
  Regions();
}

void EnterRunning() { gChart.running = RUN_HIDDEN; }

void Step() { hmi_model::ChartStep(gChart.top, *kModel.event, EV_START, EnterRunning, Running); }

// A run of one region's function alone, while the chart shows the screen.
void RunScreenAlone() {
  if (Shown()) ScreenRegion();
}
void RunPopupAlone() {
  if (Shown()) PopupRegion();
}
void RunMenuAlone() {
  if (Shown() && gChart.screenActive && gChart.group == G_MENU) MenuState(*kModel.event);
}

}  // namespace

namespace hmi_ent_chart {

bool Shown() { return ::Shown(); }
bool InCdError() { return gChart.popupActive && gChart.popup == POP_CD_ERROR; }
bool PleaseWaitWaiting() { return gChart.popupActive && gChart.popup == POP_WAIT && gChart.wait == WAIT_WAITING; }

}  // namespace hmi_ent_chart

void hmi_ent_model_resetEvent(void) { hmi_model::ResetEvent(kModel); }

void hmi_ent_model_initialize(void) {
  gChart = {};
  gData = {};
  HmiEntInterfaceReset();
  stEntMenuMainState = {};
}

void hmi_ent_model_chart(void) { hmi_model::ChartEntry(kModel, Step); }

void hmi_ent_model_evStart(void) { Raise(EV_START); }
void hmi_ent_model_evEnter(void) { Raise(EV_ENTER); }
void hmi_ent_model_evExit(void) { Raise(EV_EXIT); }
void hmi_ent_model_evLanguageChanged(void) { Raise(EV_LANGUAGE); }
void hmi_ent_model_evDataChanged(void) { Raise(EV_DATA); }

void hmi_ent_model_evCallPopup(std::uint32_t on) {
  // Bit 0 alone counts. The flag is set before the event because PopupRegion tests it in the same
  // step, and EV_CALL_ENDED must find it 0.
  gChart.callFlag = on & 1u;
  Raise(gChart.callFlag ? EV_CALL_SHOWN : EV_CALL_ENDED);
}

void hmi_ent_model_evListBrowser(std::uint8_t listType) {
  // Other list types are ignored, and so is type 3 outside the menu.
  if (listType == 3) hmi_model::Broadcast(kModel, EV_LIST, RunMenuAlone);
}

void hmi_ent_model_evCmdComplete(void) { hmi_model::Broadcast(kModel, EV_CMD_COMPLETE, RunMenuAlone); }

void hmi_ent_model_button(std::uint8_t button, std::uint8_t value) {
  const std::int32_t event = hmi_model::ButtonEvent(button, value);
  if (event == hmi_model::kNoEvent) return;
  // A pop-up takes the buttons away from the screen beneath it; in the CD error state they have no
  // effect.
  if (hmi_ent_model_isPopupShown() != 0) {
    hmi_model::Broadcast(kModel, event, RunPopupAlone);
  } else {
    hmi_model::Broadcast(kModel, event, RunScreenAlone);
  }
}

std::uint8_t hmi_ent_model_softTimerExpired(std::uint8_t id) {
  // The result tells whether the timer was this chart's. Its own timer gives 1 even while hidden,
  // when the expiry does nothing.
  if (id != kTimerId) return 0;
  hmi_model::Broadcast(kModel, EV_TIMER, [] {
    if (!Shown()) return;
    ScreenRegion();
    if (!Shown()) return;
    PopupRegion();
    CallRegion();
  });
  return 1;
}

std::uint8_t hmi_ent_model_isPopupShown(void) {
  return Shown() && gChart.popupActive && (gChart.popup == POP_WAIT || gChart.popup == POP_CD_ERROR) ? 1 : 0;
}
