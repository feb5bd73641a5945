// Phone model: the chart of the phone screen (phone menu and its two lists, the
// please-wait and prompt pop-ups, the call page, status screens and the call-ended
// pop-up).
#include "hmi_phone_model.h"

#include "hmi_data_model.h"
#include "hmi_info_list.h"
#include "hmi_model_scheme.h"
#include "hmi_system_model/hmi_system_model.h"
#include "hmi_timers.h"

// Runs the phone screen as a hand-stepped state chart whose whole state lives in gChart. Each
// entry function stores what it was told, then broadcasts an event with the function that handles
// it; handlers read that event back through Event(). The full path goes from Step through
// RunningFunction and ShownFunction to either the call page or the menu and prompt regions, while
// some entries start further down that path. hmi_phone_model_initialize, hmi_phone_model_chart and
// hmi_phone_model_evStart come first, in that order, and nothing is drawn until the enter event.
std::int32_t _sfEvent_hmi_phone_model_ = hmi_model::kNoEvent;

namespace {

constexpr hmi_model::Model kModel{"hmi_phone_model", &_sfEvent_hmi_phone_model_};
constexpr std::uint8_t kTimer = 20;

enum : std::int32_t {
  EV_START = 0,
  EV_ENTER = 1,
  EV_EXIT = 2,
  EV_LEFT_HELD = 4,
  EV_DOWN = 8,
  EV_LEFT = 9,
  EV_OK = 10,
  EV_RIGHT = 11,
  EV_UP = 12,
  EV_LEFT_RELEASED = 14,
  EV_TIMER = 18,
  EV_LANGUAGE = 19,
  EV_LIST1 = 20,
  EV_LIST2 = 21,
  EV_NETWORK = 22,
  EV_LINK = 23,
  EV_STATUS1 = 24,
  EV_STATUS5 = 25,
  EV_STATUS6 = 26,
  EV_STATUS7 = 27,
  EV_STATUS8 = 28,
  EV_STATUS9 = 29,
  EV_STATUS4 = 30,
  EV_UNMUTED = 31,
  EV_MUTED = 32,
  EV_IDLE = 33,
  EV_MENU_STATUS = 34,
  EV_CALLER = 35,
  EV_LANGUAGE_PROMPT = 36,
  EV_LANGUAGE_LIST = 37,
  EV_WAIT_ENDED = 38,
  EV_WAIT_STARTED = 39,
  EV_PROMPT_END = 40,
};

// State values in these enums start at 1, because 0 in the matching Chart field means that no
// state at that level is active.
enum : std::uint8_t { RUN_HIDDEN = 1, RUN_SHOWN = 2 };
enum : std::uint8_t { SCR_CALL = 1, SCR_COMM_LOST = 2, SCR_MENU = 3, SCR_NO_NETWORK = 4 };
enum : std::uint8_t { CALL_NO_PHONE = 1, CALL_MUTED = 2, CALL_NORMAL = 3, CALL_HOLD = 4 };
// Muted and Hold: Line2 1, Line1 2; Normal: First 1, Third 2, Second 3.
enum : std::uint8_t { LINE2 = 1, LINE1 = 2, FIRST = 1, THIRD = 2, SECOND = 3 };
enum : std::uint8_t { M_LIST1 = 1, M_WAIT1 = 2, M_LINE1 = 3, M_WAIT2 = 4, M_LINE2 = 5, M_LIST2 = 6 };
enum : std::uint8_t { W_SHOWN = 1, W_PENDING = 2 };
enum : std::uint8_t { W_WAITING = 1, W_CANCEL_REQUESTED = 2 };
enum : std::uint8_t { P_PROMPT = 1, P_NONE = 2 };

// The bit-field widths just hold their enums (menu needs 3 bits for 6), so a new state may need a
// wider field. view and menuLine outlive a screen change and bring the old highlight back, whereas
// LeaveScreen zeroes the state fields of the screen it leaves.
struct Chart {
  hmi_model::ChartTop top;
  std::uint8_t running : 2;
  std::uint8_t screen : 3;
  std::uint8_t call : 3;
  std::uint8_t callLine : 2;
  std::uint8_t menuActive : 1;
  std::uint8_t promptActive : 1;
  std::uint8_t menu : 3;
  std::uint8_t wait : 2;
  std::uint8_t waitInner : 2;
  std::uint8_t prompt : 2;
  std::uint8_t status;     // phone status copy
  std::uint8_t mute;       // mute copy
  std::uint8_t lastCount;  // previous call count
  std::uint8_t view;       // call-page option last highlighted, 0..4
  std::uint8_t menuLine;   // 0 first, 1 second menu line
  std::uint8_t callEnded;  // the call-ended pop-up is up
  std::uint8_t listCall;   // a call was started from a list
};
Chart gChart{};

std::int32_t Event() { return *kModel.event; }
// Handlers that are broadcast directly skip the levels above them, so they use this test to ignore
// events while the screen is hidden.
bool Shown() { return gChart.top.state == hmi_model::kTopRunning && gChart.running == RUN_SHOWN; }
void InfotainMenu() { hmi_system_model_requestInfotainScreen(0); }

// ---- call page --------------------------------------------------------------------------

void CallLine(std::uint8_t call, std::uint8_t line) {
  gChart.call = call;
  gChart.callLine = line;
  std::uint8_t view = 0;
  std::uint8_t kind = 2;
  // Views 0, 1 and 2 are the three normal options, 3 is Line1 when muted and 4 is Line1 on hold;
  // Line2 of both pages shares view 0 with First. The Enter functions rely on this to carry the
  // highlight between pages: Third (view 2) becomes Line1 (view 3) on muting, and First again on
  // unmuting, as 3 is neither 1 nor 2.
  if (call == CALL_NORMAL) view = line == FIRST ? 0 : line == SECOND ? 1 : 2;
  if (call == CALL_MUTED) {
    kind = 0;
    view = line == LINE1 ? 3 : 0;
  }
  if (call == CALL_HOLD) {
    kind = 1;
    view = line == LINE1 ? 4 : 0;
  }
  gChart.view = view;
  HmiPhnShowCall(view, kind);
}

// Leaves view untouched, so a later call status returns to the option highlighted before.
void EnterNoPhone() {
  gChart.call = CALL_NO_PHONE;
  gChart.callLine = 0;
  HmiPhnShowNoNetwork();
}
void EnterHold() { CallLine(CALL_HOLD, gChart.view == 0 ? LINE2 : LINE1); }
void EnterMuted() { CallLine(CALL_MUTED, gChart.view == 0 ? LINE2 : LINE1); }
void EnterNormal() { CallLine(CALL_NORMAL, gChart.view == 2 ? THIRD : gChart.view == 1 ? SECOND : FIRST); }
void EnterMutedOrNormal() {
  if (gChart.mute == 1) EnterMuted();
  else EnterNormal();
}
// Status 1 and 6 win over mute: a mute change during hold redraws the hold page, and the mute copy
// counts only for the other statuses.
void EnterByStatus() {
  if (gChart.status == 1) EnterNoPhone();
  else if (gChart.status == 6) EnterHold();
  else EnterMutedOrNormal();
}

void CallFunction() {
  // The mute and phone status entries run this function directly, so it must check for itself that
  // the call page is up.
  if (!Shown() || gChart.screen != SCR_CALL) return;
  const std::int32_t ev = Event();
  if (ev == EV_LEFT) InfotainMenu();
  switch (ev) {
    case EV_STATUS1: EnterNoPhone(); return;
    case EV_STATUS6: EnterHold(); return;
    // The caller identities are swapped before the page is drawn again.
    case EV_STATUS7:
      HmiPhnSwapCallerIds(1);
      EnterMutedOrNormal();
      return;
    case EV_STATUS5:
    case EV_STATUS8:
    case EV_STATUS9: EnterMutedOrNormal(); return;
    case EV_UNMUTED:
    case EV_MUTED:
    case EV_CALLER: EnterByStatus(); return;
    default: break;
  }
  const bool move = ev == EV_DOWN || ev == EV_UP;
  switch (gChart.call) {
    case CALL_NORMAL:
      // Down goes First, Second, Third and back to First; up runs the other way. OK sends 0, 1 or
      // 3 for them, so the number sent is not the view number.
      if (gChart.callLine == FIRST) {
        if (ev == EV_UP) CallLine(CALL_NORMAL, THIRD);
        else if (ev == EV_DOWN) CallLine(CALL_NORMAL, SECOND);
        else if (ev == EV_OK) {
          HmiPhnSendActiveCall(0);
          if (gChart.status == 7) HmiPhnSwapCallerIds(1);
        }
      } else if (gChart.callLine == SECOND) {
        if (ev == EV_UP) CallLine(CALL_NORMAL, FIRST);
        else if (ev == EV_DOWN) CallLine(CALL_NORMAL, THIRD);
        else if (ev == EV_OK) HmiPhnSendActiveCall(1);
      } else {
        if (ev == EV_UP) CallLine(CALL_NORMAL, SECOND);
        else if (ev == EV_DOWN) CallLine(CALL_NORMAL, FIRST);
        else if (ev == EV_OK) HmiPhnSendActiveCall(3);
      }
      break;
    case CALL_MUTED:
    case CALL_HOLD:
      // With two lines, up and down both just switch to the other one. OK sends 0 from Line2; from
      // Line1 it sends 4 when muted and 2 on hold.
      if (move) CallLine(gChart.call, gChart.callLine == LINE1 ? LINE2 : LINE1);
      else if (ev == EV_OK) HmiPhnSendActiveCall(gChart.callLine == LINE2 ? 0 : gChart.call == CALL_MUTED ? 4 : 2);
      break;
    default: break;
  }
}

// ---- menu and prompt regions ---------------------------------------------------------------

void EnterList(std::uint8_t list) {
  gChart.menu = list == 1 ? M_LIST1 : M_LIST2;
  gChart.wait = gChart.waitInner = 0;
  // The reset comes before drawing so that a newly opened list starts at its first entry.
  HmiPhnListReset();
  HmiPhnShowList();
  if (list == 2) gChart.listCall = 0;
}

void MenuLine(std::uint8_t second) {
  gChart.menu = second ? M_LINE2 : M_LINE1;
  // Remembered so that EnterScreen opens the menu on the same line next time.
  gChart.menuLine = second;
  HmiPhnShowMenu(second);
}

void MenuRegion() {
  if (!gChart.menuActive) return;
  const std::int32_t ev = Event();
  switch (gChart.menu) {
    case M_LINE1:
    case M_LINE2: {
      // The numbering crosses over: the first line requests with 1, and its data arrives as
      // EV_LIST2 and opens list 1; the second requests with 0 and gets EV_LIST1 and list 2. Data
      // arriving without a request opens the list too.
      const bool second = gChart.menu == M_LINE2;
      if (ev == EV_OK || ev == EV_RIGHT) {
        gChart.menu = second ? M_WAIT2 : M_WAIT1;
        // Pending means requested but with no pop-up yet; the pop-up is drawn when EV_WAIT_STARTED
        // arrives, and data that comes sooner opens the list without it.
        gChart.wait = W_PENDING;
        HmiInfoListRequest(second ? 0 : 1);
      } else if (ev == EV_DOWN || ev == EV_UP) {
        MenuLine(second ? 0 : 1);
      } else if (ev == (second ? EV_LIST1 : EV_LIST2)) {
        EnterList(second ? 2 : 1);
      } else if (ev == EV_LEFT) {
        InfotainMenu();
      }
      break;
    }
    case M_WAIT1:
    case M_WAIT2: {
      const bool second = gChart.menu == M_WAIT2;
      if (ev == (second ? EV_LIST1 : EV_LIST2)) {
        // Only the shown state has a pop-up to take down; in the pending state there is none.
        if (gChart.wait == W_SHOWN) HmiPhnShowPleaseWait(0);
        EnterList(second ? 2 : 1);
      } else if (gChart.wait == W_PENDING) {
        if (ev == EV_WAIT_STARTED) {
          gChart.wait = W_SHOWN;
          gChart.waitInner = W_WAITING;
          HmiPhnShowPleaseWait(1);
        }
      } else if (gChart.wait == W_SHOWN) {
        if (ev == EV_WAIT_ENDED) {
          HmiPhnShowPleaseWait(0);
          gChart.wait = gChart.waitInner = 0;
          // The menu is not drawn again here; taking the pop-up down is enough, and only the state
          // goes back to the line the request came from.
          gChart.menu = second ? M_LINE2 : M_LINE1;
        } else if (ev == EV_LANGUAGE_LIST) {
          HmiPhnShowPleaseWait(1);
        } else if (ev == EV_OK && gChart.waitInner == W_WAITING) {
          // Leaving W_WAITING makes a second OK do nothing, so one pop-up sends at most one
          // cancel. The pop-up stays until the wait ends or the list arrives.
          gChart.waitInner = W_CANCEL_REQUESTED;
          HmiPhnSendPleaseWaitCancel();
        }
      }
      break;
    }
    case M_LIST1:
    case M_LIST2: {
      const bool second = gChart.menu == M_LIST2;
      if (ev == EV_LANGUAGE_LIST || ev == (second ? EV_LIST1 : EV_LIST2)) {
        // Redraws without HmiPhnListReset, so the selected entry is kept.
        HmiPhnShowList();
      } else if (!(gChart.promptActive && gChart.prompt == P_PROMPT)) {
        // Releasing left goes back to the menu line this list belongs to, while holding it leaves
        // for the infotainment screen.
        if (ev == EV_LEFT_RELEASED) MenuLine(second ? 1 : 0);
        else if (ev == EV_DOWN) HmiPhnListDown();
        else if (ev == EV_UP) HmiPhnListUp();
        else if (ev == EV_LEFT_HELD) InfotainMenu();
        else if (ev == EV_OK) {
          HmiPhnListSelect(second ? 1 : 0);
          // Arms the prompt: PromptRegion opens it on status 4 only after an entry was chosen
          // here.
          gChart.listCall = 1;
        }
      }
      break;
    }
    default: break;
  }
}

void ClosePrompt() {
  // The pop-up is not hidden here but when the timer expires and RunningFunction handles EV_TIMER.
  // Clearing listCall keeps another status 4 from opening the prompt again.
  HmiSoftTimerStart(kTimer, 50);
  gChart.prompt = P_NONE;
  gChart.listCall = 0;
}

void PromptRegion() {
  if (!gChart.promptActive) return;
  const std::int32_t ev = Event();
  if (gChart.prompt == P_NONE) {
    if (ev == EV_STATUS4 && gChart.listCall) {
      gChart.prompt = P_PROMPT;
      HmiPhnShowCallPrompt();
    }
  } else if (gChart.prompt == P_PROMPT) {
    if (ev == EV_OK) {
      HmiPhnSendActiveCall(0);
      ClosePrompt();
    } else if (ev == EV_PROMPT_END) {
      ClosePrompt();
    } else if (ev == EV_CALLER || ev == EV_LANGUAGE_PROMPT) {
      HmiPhnShowCallPrompt();
    }
  }
}

// ---- screens ---------------------------------------------------------------------------------

void EnterScreen(std::uint32_t state) {
  // Takes the result of HmiPhnState: 1, 2 and 3 have their own screens and any other value opens
  // the call page.
  switch (state) {
    case 1:
      gChart.screen = SCR_COMM_LOST;
      HmiPhnShowCommLost();
      break;
    case 2:
      gChart.screen = SCR_NO_NETWORK;
      HmiPhnShowNoNetwork();
      break;
    case 3:
      gChart.screen = SCR_MENU;
      // Both regions live and die with the menu screen; entry functions test these flags before
      // trusting menu or prompt.
      gChart.menuActive = gChart.promptActive = 1;
      MenuLine(gChart.menuLine == 1 ? 1 : 0);
      gChart.prompt = P_NONE;
      gChart.listCall = 0;
      break;
    default:
      gChart.screen = SCR_CALL;
      EnterByStatus();
      break;
  }
}

void LeaveScreen() {
  if (gChart.screen == SCR_CALL) {
    gChart.call = gChart.callLine = 0;
  } else if (gChart.screen == SCR_MENU) {
    // The pop-ups must be dealt with before the fields are zeroed, since the tests read them. An
    // open prompt goes away through the timer, the please-wait pop-up at once.
    if (gChart.prompt == P_PROMPT) HmiSoftTimerStart(kTimer, 50);
    gChart.prompt = 0;
    gChart.promptActive = 0;
    if ((gChart.menu == M_WAIT1 || gChart.menu == M_WAIT2) && gChart.wait == W_SHOWN) HmiPhnShowPleaseWait(0);
    gChart.menu = gChart.wait = gChart.waitInner = 0;
    gChart.menuActive = 0;
  }
  gChart.screen = 0;
}

void ShownFunction() {
  if (!Shown()) return;
  const std::int32_t ev = Event();
  if (ev == EV_EXIT) {
    LeaveScreen();
    gChart.running = RUN_HIDDEN;
    return;
  }
  // These events can change which screen applies, so the current one is torn down and chosen
  // afresh, even if the same one results. An open list or wait is lost in the process.
  if (ev == EV_LANGUAGE || ev == EV_NETWORK || ev == EV_LINK || ev == EV_IDLE || ev == EV_MENU_STATUS) {
    LeaveScreen();
    EnterScreen(HmiPhnState());
    return;
  }
  switch (gChart.screen) {
    case SCR_CALL: CallFunction(); break;
    case SCR_COMM_LOST:
    case SCR_NO_NETWORK:
      if (ev == EV_LEFT) InfotainMenu();
      break;
    case SCR_MENU:
      // The menu must run before the prompt. An OK that answers the prompt still finds it open in
      // MenuRegion and is skipped there; in the other order the prompt would close first and the
      // same OK would also select a list entry.
      MenuRegion();
      PromptRegion();
      break;
    default: break;
  }
}

void RunningFunction() {
  if (gChart.top.state != hmi_model::kTopRunning) return;
  const std::int32_t ev = Event();
  // Handled before the hidden test, so the pop-up goes and the buttons work again even if the
  // screen was left meanwhile.
  if (ev == EV_TIMER) {
    HmiPhnHidePopup();
    gChart.callEnded = 0;
  }
  if (gChart.running == RUN_HIDDEN) {
    if (ev == EV_ENTER) {
      // Entering lifts the button block of an earlier call-ended pop-up.
      gChart.callEnded = 0;
      gChart.running = RUN_SHOWN;
      EnterScreen(HmiPhnState());
    }
    return;
  }
  ShownFunction();
}

void Step() {
  hmi_model::ChartStep(
      gChart.top, Event(), EV_START, [] { gChart.running = RUN_HIDDEN; }, RunningFunction);
}

// Broadcasts an event to just one part of the chart; the part given has to check its own state.
// The overload without a run function steps the whole chart.
template <typename Run>
void Raise(std::int32_t event, Run&& run) {
  hmi_model::Broadcast(kModel, event, run);
}
void Raise(std::int32_t event) { hmi_model::Broadcast(kModel, event, Step); }

void MenuAndPrompt() {
  if (!Shown() || gChart.screen != SCR_MENU) return;
  MenuRegion();
  PromptRegion();
}

}  // namespace

void hmi_phone_model_resetEvent(void) { hmi_model::ResetEvent(kModel); }
void hmi_phone_model_initialize(void) {
  gChart = Chart{};
  HmiPhnInterfaceReset();
}
void hmi_phone_model_chart(void) { hmi_model::ChartEntry(kModel, Step); }
void hmi_phone_model_evStart(void) { Raise(EV_START); }
void hmi_phone_model_evEnter(void) { Raise(EV_ENTER); }
void hmi_phone_model_evExit(void) { Raise(EV_EXIT); }
void hmi_phone_model_evCallerId(void) { Raise(EV_CALLER); }

// The argument is ignored; the new screen comes from HmiPhnState.
void hmi_phone_model_evNetwork(std::uint8_t) { Raise(EV_NETWORK, ShownFunction); }
void hmi_phone_model_evCommLost(std::uint8_t) { Raise(EV_LINK, ShownFunction); }

void hmi_phone_model_evMute(std::uint8_t mute) {
  // Stored before the event, as the handler reads it, and kept while hidden so that the next enter
  // picks the right page.
  gChart.mute = mute;
  Raise(mute == 1 ? EV_MUTED : EV_UNMUTED, CallFunction);
}

void hmi_phone_model_evPhoneStatus(std::uint8_t s) {
  gChart.status = s;
  if (s == 4) {
    Raise(EV_STATUS4, MenuAndPrompt);
    return;
  }
  // On the menu screen, a status other than 0 and 4 rebuilds the screen, which normally brings up
  // the call page. Elsewhere 1, 5, 6 and 7 to 9 go to the call page, and 2 and 3 raise nothing.
  const bool menu = gChart.screen == SCR_MENU;
  if (!menu) {
    if (s == 1 || s == 5 || s == 6) {
      Raise(s == 1 ? EV_STATUS1 : s == 5 ? EV_STATUS5 : EV_STATUS6, CallFunction);
      return;
    }
  } else if (s != 0) {
    Raise(EV_MENU_STATUS, ShownFunction);
    return;
  }
  if (s >= 7 && s <= 9) {
    // Needs EV_STATUS7 to EV_STATUS9 to stay consecutive: status 9 gives 27 + 2 = 29.
    Raise(EV_STATUS7 + (s - 7), CallFunction);
    return;
  }
  // With the menu up only status 0 gets this far. It closes an open prompt, leaves an open list
  // alone and otherwise rebuilds the screen.
  if (gChart.promptActive && gChart.prompt == P_PROMPT) {
    Raise(EV_PROMPT_END, ShownFunction);
  } else if (s == 0 && gChart.menu != M_LIST1 && gChart.menu != M_LIST2) {
    Raise(EV_IDLE, ShownFunction);
  }
}

void hmi_phone_model_evListBrowser(std::uint8_t listType) {
  if (listType != 1 && listType != 2) return;
  Raise(listType == 1 ? EV_LIST1 : EV_LIST2, MenuAndPrompt);
}

void hmi_phone_model_evListWait(std::uint8_t wait) {
  if (wait == 1) {
    Raise(EV_WAIT_STARTED);
    return;
  }
  // Value 2 also leaves for the infotainment screen, unless OK has already asked to cancel. This
  // is tested before the broadcast, which clears the wait state.
  if (wait == 2 && gChart.menuActive && (gChart.menu == M_WAIT1 || gChart.menu == M_WAIT2) &&
      gChart.wait == W_SHOWN && gChart.waitInner == W_WAITING)
    InfotainMenu();
  Raise(EV_WAIT_ENDED);
}

void hmi_phone_model_evLanguageChanged(void) {
  // An open prompt, list or wait redraws in place, because the general language event rebuilds the
  // screen and would close it. The prompt is tested first as it lies over a list.
  if (gChart.promptActive && gChart.prompt == P_PROMPT) {
    Raise(EV_LANGUAGE_PROMPT, PromptRegion);
  } else if (gChart.menuActive && (gChart.menu == M_LIST1 || gChart.menu == M_WAIT1 || gChart.menu == M_WAIT2 ||
                                   gChart.menu == M_LIST2)) {
    Raise(EV_LANGUAGE_LIST, MenuRegion);
  } else {
    Raise(EV_LANGUAGE);
  }
}

void hmi_phone_model_button(std::uint8_t button, std::uint8_t value) {
  // Buttons are dropped until the timer or a new enter clears the flag.
  if (gChart.callEnded) return;
  const std::int32_t event = hmi_model::ButtonEvent(button, value);
  if (event != hmi_model::kNoEvent) Raise(event, RunningFunction);
}

std::uint8_t hmi_phone_model_softTimerExpired(std::uint8_t id) {
  if (id != kTimer) return 0;
  Raise(EV_TIMER, RunningFunction);
  return 1;
}

void HmiPhnUpdateCallCount(std::uint8_t count) {
  // In a conference only the last party leaving counts: 2 to 1 opens nothing there, but does in
  // ordinary calls.
  const bool ended = HmiPhnConferenceFlag() ? count == 0 : count < gChart.lastCount;
  if (ended && Shown()) {
    HmiPhnShowCallEnded();
    // Uses the same timer as the prompt, so one expiry handler takes down either pop-up.
    HmiSoftTimerStart(kTimer, 3000);
    gChart.callEnded = 1;
  }
  // Updated even while hidden, so a call that ended unseen does not open the pop-up later.
  gChart.lastCount = count;
}
