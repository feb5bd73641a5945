// The warnings arbitration chart. Three regions, visited in this order:
//   pop-up       hidden / visible (displayed as a choice or a plain pop-up), following
//                the warning area;
//   arbitration  normal (evaluation and the pop-up sequence) or suspended; the
//                sequence shows new warnings 2 s each with their chime, lowest id
//                first, then rotates the active unacknowledged ones every 4 s; a timed
//                pop-up is held for its display time and then acknowledged; OK
//                acknowledges a type-1 or type-2 pop-up, never a type-3 one;
//   telltales    evaluates the telltale lists on a refresh and steps their pages on
//                the 2-s and 4-s timers, which it shares with the sequence.
// Events: 0 start, 1 refresh, 2/3 area left/opened (after 24/18), 5 OK, 6 another
// button, 7 a pop-up selected, 11 ignition to accessory, 14/15 suspend/resume,
// 17 units, 18 area opening, 19 two seconds, 20 four seconds, 22 display time over,
// 23 no more new warnings, 24 area leaving, 25 language.
#include "hmi_warnings_zandar_chart.h"

#include "hmi_warnings.h"
#include "hmi_warnings_apps_model/hmi_warnings_apps_model.h"
#include "hmi_wrn_popups.h"
#include "hmi_warnings_zandar_model.h"

std::int32_t _sfEvent_hmi_warnings_zandar_model_ = hmi_model::kNoEvent;

namespace hmi_wrn_chart {

// Zero in a state field means that no state is active there; the state values in the header start
// at 1 or 2.
State gState{};
Data gData{};

namespace {

constexpr hmi_model::Model kModel{"hmi_warnings_zandar_model", &_sfEvent_hmi_warnings_zandar_model_};

// The entries at the end send these as plain numbers and the tests look for them in the trace, so
// a new numbering has to change all of them together.
enum : std::int32_t {
  EV_START = 0,
  EV_REFRESH = 1,
  EV_AREA_EXIT = 2,
  EV_AREA_ENTER = 3,
  EV_OK = 5,
  EV_OTHER_BUTTON = 6,
  EV_SHOW_POPUP = 7,
  EV_TO_ACCESSORY = 11,
  EV_SUSPEND = 14,
  EV_RESUME = 15,
  EV_UNITS = 17,
  EV_AREA_OPENING = 18,
  EV_TWO_SECONDS = 19,
  EV_FOUR_SECONDS = 20,
  EV_DISPLAY_TIME = 22,
  EV_NO_MORE_NEW = 23,
  EV_AREA_LEAVING = 24,
  EV_LANGUAGE = 25,
};

// Counted in 100-ms ticks: 20 ticks are 2 s, 40 are 4 s.
constexpr std::uint16_t kTwoSecondTicks = 20;
constexpr std::uint16_t kFourSecondTicks = 40;

State& S = gState;
Data& D = gData;

std::int32_t Event() { return _sfEvent_hmi_warnings_zandar_model_; }

// Also restarts a running timer from zero. A timer that runs out is stopped by Tick, so whoever
// wants another period must start it again.
void Start(Timer& t) {
  t.running = 1;
  t.counter = 0;
}
void Stop(Timer& t) { t.running = 0; }
void StartBothTimers() {
  Start(D.fourSeconds);
  Start(D.twoSeconds);
}

std::uint16_t DisplayTimeOfPopup() {
  // The range check guards the table index. An id outside 1..HMI_WRN_COUNT gives 0, which means no
  // display time.
  return stWrnPopupID >= 1 && stWrnPopupID <= HMI_WRN_COUNT ? tWrnProperties[stWrnPopupID].u16DisplayTime : 0;
}

void Step();

// A nested step of the whole chart.
void Raise(std::int32_t event) { hmi_model::Broadcast(kModel, event, Step); }

// ---- pop-up region --------------------------------------------------------------------

void EnterDisplayed() {
  S.visible = 2;
  hmi_warnings_apps_model_evPopupChanged();
  if (HmiWrnPopupChoiceFlag() == 1) {
    S.displayed = DISP_CHOICE;
    // Not a door-ajar pop-up: a door-ajar one it replaces is reported gone.
    HmiWrnChoicePopupReport();
  } else {
    S.displayed = DISP_PLAIN;
    HmiWrnPopupShow();
    HmiWrnShowPopupContent(stWrnPopupID);
  }
}

// Clears the inner states only; the screen changes when the next state is entered.
void ExitDisplayed() {
  S.displayed = 0;
  S.visible = 0;
}

void EnterHidden() {
  S.popup = POP_HIDDEN;
  HmiWrnPopupHide();
}

void PopupRegion() {
  const std::int32_t ev = Event();
  if (S.popup == POP_HIDDEN) {
    if (ev == EV_AREA_ENTER) {
      S.popup = POP_VISIBLE;
      EnterDisplayed();
    }
    // A pop-up selected while hidden is not lost: the selection stays in stWrnPopupID and is
    // displayed when the area has opened.
    return;
  }
  if (S.popup != POP_VISIBLE) return;
  if (ev == EV_AREA_EXIT) {
    ExitDisplayed();
    S.popup = 0;
    return EnterHidden();
  }
  if (ev == EV_SHOW_POPUP) {
    // Leaving and entering again makes the new pop-up choose afresh between choice and plain.
    ExitDisplayed();
    return EnterDisplayed();
  }
  // A choice pop-up takes no refresh, unit or language event in this region.
  if (S.displayed == DISP_PLAIN) {
    if (ev == EV_REFRESH) return HmiWrnRefreshLivePopup(stWrnPopupID);
    if (ev == EV_UNITS || ev == EV_LANGUAGE) return HmiWrnShowPopupContent(stWrnPopupID);
  }
}

// ---- arbitration region: the sequence ---------------------------------------------------

bool CurrentWaiting() { return HmiWrnCurrentAllowed() != 0 && HmiWrnCurrentIsAcknowledged() == 0; }

// The sequence decides on these copies, which go stale as soon as a warning's status changes, so
// every step that clears a pending mark calls this before testing them.
void RefreshAny() {
  D.anyPending = HmiWrnAnyPending();
  D.anyActive = HmiWrnAnyActive();
}

void ShowNextNew() {
  S.showing = 1;
  StartBothTimers();
  // The selection comes before the display time, which is looked up by the id of the selected
  // pop-up.
  HmiWrnShowNextPending();
  hmi_warnings_zandar_model_startDisplayTime();
  HmiWrnPlayChime();
}

void SelectNextActive() {
  S.cycling = CYC_ROTATING;
  HmiWrnShowNextActive();
  Start(D.fourSeconds);
  hmi_warnings_zandar_model_startDisplayTime();
}

void EnterNewWarnings() {
  S.sequence = SEQ_NEW;
  ShowNextNew();
}

// Cycling: holding while the current pop-up may stay, else rotating to the next one.
void EnterCycling() {
  S.sequence = SEQ_CYCLING;
  // After the new warnings the last one stays up without being rebuilt. Example: 18 is shown at
  // tick 20 and both timers start; at tick 40 nothing is pending and 18 is held; at tick 60 the
  // four seconds end and 17 follows.
  if (CurrentWaiting()) {
    S.cycling = CYC_HOLDING;
  } else {
    SelectNextActive();
  }
}

void ExitSequenceSubState() {
  S.showing = 0;
  S.cycling = 0;
  S.sequence = 0;
}

void SequenceEntry() {
  S.seq = SEQ_SEQUENCE;
  RefreshAny();
  // New warnings go before the rotation of those already seen.
  if (D.anyPending != 0) return EnterNewWarnings();
  if (D.anyActive != 0) {
    Start(D.fourSeconds);
    hmi_warnings_zandar_model_startDisplayTime();
    // EnterCycling repeats this test, so a current pop-up that still may not stay gives way to the
    // next active one.
    if (!CurrentWaiting()) HmiWrnReshowCurrent();
    return EnterCycling();
  }
  S.sequence = SEQ_NO_WARNING;
}

// Leaving the sequence state stops the display timer.
void ExitSequence() {
  ExitSequenceSubState();
  // The two-second and four-second timers keep running, since the telltale pages use them too.
  Stop(D.display);
  S.seq = 0;
}

void NewWarnings(std::int32_t ev) {
  const bool type3 = HmiWrnCurrentIsType3() != 0;
  // On a refresh, SequenceRegion has just renewed anyPending, so this sees the evaluation of the
  // same step.
  if ((ev == EV_REFRESH || ev == EV_NO_MORE_NEW) && D.anyPending == 0) {
    S.showing = 0;
    S.sequence = 0;
    return EnterCycling();
  }
  // A type-3 pop-up is not acknowledged; the button only gives it its full time again.
  if ((ev == EV_OTHER_BUTTON || ev == EV_OK) && type3) return StartBothTimers();
  if ((ev == EV_DISPLAY_TIME && HmiWrnCurrentIsTimed() != 0) || (ev == EV_OK && !type3)) {
    // The pending mark is cleared before the flags are renewed, otherwise the current warning
    // would count as the next new one. With nothing else pending, the acknowledged pop-up stays
    // until the two seconds end.
    HmiWrnClearCurrentPending();
    RefreshAny();
    HmiWrnAcknowledgeCurrent();
    if (D.anyPending != 0) {
      S.showing = 0;
      ShowNextNew();
    }
    return;
  }
  // A warning that is no longer allowed gives way at the refresh, without waiting for its two
  // seconds.
  if (S.showing != 0 && (ev == EV_TWO_SECONDS || (ev == EV_REFRESH && HmiWrnCurrentAllowed() == 0))) {
    if (ev == EV_TWO_SECONDS) {
      HmiWrnClearCurrentPending();
      RefreshAny();
    }
    // Steps the whole chart again, and the first test of this function then moves to cycling. The
    // nested step has changed the state, so nothing may follow it here.
    if (D.anyPending == 0) return Raise(EV_NO_MORE_NEW);
    // StartDisplayTime leaves the timer alone for an untimed pop-up. An old count left running
    // would meet a limit of 0 and end at the next tick.
    if (HmiWrnCurrentIsTimed() != 0) Stop(D.display);
    ShowNextNew();
  }
}

void Cycling(std::int32_t ev) {
  const bool timed = HmiWrnCurrentIsTimed() != 0;
  const bool type3 = HmiWrnCurrentIsType3() != 0;
  // A new warning interrupts the rotation at once, even during the display time of a timed pop-up.
  if (ev == EV_REFRESH && D.anyPending != 0) {
    if (timed) Stop(D.display);
    S.cycling = 0;
    return EnterNewWarnings();
  }
  if (ev == EV_OTHER_BUTTON && type3) return Start(D.fourSeconds);
  if (ev == EV_REFRESH && HmiWrnCurrentAllowed() == 0) return SelectNextActive();
  if (ev == EV_DISPLAY_TIME && timed) {
    HmiWrnAcknowledgeCurrent();
    return SelectNextActive();
  }
  if (ev == EV_OK) {
    if (type3) return Start(D.fourSeconds);
    HmiWrnAcknowledgeCurrent();
    return SelectNextActive();
  }
  if (ev == EV_FOUR_SECONDS) {
    // A timed pop-up outlasts these expiries. One of 30 s passes seven of them, at 4 to 28 s,
    // before its display time ends.
    if (timed) return Start(D.fourSeconds);
    // The only active warning stays as it is, without being rebuilt.
    if (HmiWrnAnyOtherActive() == 0) return;
    SelectNextActive();
  }
}

void SequenceState(std::int32_t ev) {
  // Tested before the sub-states, so the sequence can be left from each of them.
  if (ev == EV_AREA_LEAVING) {
    ExitSequence();
    S.seq = SEQ_IDLE_LEFT;
    return;
  }
  switch (S.sequence) {
    case SEQ_NEW: return NewWarnings(ev);
    case SEQ_CYCLING: return Cycling(ev);
    case SEQ_NO_WARNING:
      // Entering again picks up a warning that became active since.
      if (ev == EV_REFRESH) {
        S.sequence = 0;
        SequenceEntry();
      }
      return;
    default: return;
  }
}

void SequenceRegion(std::int32_t ev) {
  // Must run before the states are looked at, because they decide on these flags.
  if (ev == EV_REFRESH || ev == EV_AREA_OPENING || ev == EV_AREA_LEAVING) RefreshAny();
  if (S.seq == SEQ_IDLE || S.seq == SEQ_IDLE_LEFT) {
    // Idle ends only with an opening while a warning is active; a refresh alone does not start the
    // sequence.
    if (ev == EV_AREA_OPENING && D.anyActive != 0) {
      S.seq = 0;
      SequenceEntry();
    }
    return;
  }
  if (S.seq == SEQ_SEQUENCE) SequenceState(ev);
}

void GiveMode() {
  // The mask is passed on only when it changes. Both modes are 0 after initialisation, so nothing
  // is passed until a valid mode has been set.
  if (D.ignMode == D.modeGiven) return;
  HmiWrnSetModeMask(D.ignMode);
  D.modeGiven = D.ignMode;
}

void EnterNormal() {
  S.arb = ARB_NORMAL;
  S.evalRegion = 1;
  S.seqRegion = 1;
  D.anyPending = 0;
  D.anyActive = 0;
  // After a resume, too, the sequence waits for the next area opening.
  S.seq = SEQ_IDLE;
}

void ArbitrationRegion() {
  const std::int32_t ev = Event();
  if (ev == EV_REFRESH) {
    if ((D.previousMode == 0 || D.previousMode == 1) && D.ignMode == 2) {
      // Stored before the nested step, so the change from off or unset to accessory is raised
      // once. The nested event passes the mode on even while suspended. The outer step then
      // continues as a refresh, since ev is a local copy.
      D.previousMode = 2;
      Raise(EV_TO_ACCESSORY);
    } else {
      D.previousMode = D.ignMode;
    }
  } else if (ev == EV_TO_ACCESSORY) {
    return GiveMode();
  }
  if (S.arb == ARB_NORMAL) {
    if (ev == EV_SUSPEND) {
      if (S.seq == SEQ_SEQUENCE) ExitSequence();
      S.seq = 0;
      S.seqRegion = 0;
      S.evalRegion = 0;
      Stop(D.twoSeconds);
      Stop(D.fourSeconds);
      S.arb = ARB_SUSPENDED;
      return;
    }
    if (S.evalRegion != 0 && ev == EV_REFRESH) {
      // The mode is passed on before the evaluation, and the evaluation runs before the sequence
      // uses its results.
      GiveMode();
      HmiWrnEvaluateAll();
    }
    if (S.seqRegion != 0) SequenceRegion(ev);
  } else if (S.arb == ARB_SUSPENDED && ev == EV_RESUME) {
    EnterNormal();
  }
}

// ---- telltale region -------------------------------------------------------------------

void PageSetup() {
  // The telltales that do not cycle take places from the three, but one is always left for the
  // pages: 1 of them leaves 2, and 3 or more leave 1. PageStep divides by this value, so PageSetup
  // has to run first.
  D.positionsPerPage = D.nonCycleCount < 3 ? static_cast<std::uint8_t>(3 - D.nonCycleCount) : 1;
  if (bWrnNonCycleRttInserted != 0) {
    bWrnNonCycleRttInserted = 0;
    StartBothTimers();
    D.page = 1;
  } else if (bWrnNonCycleRttRemoved != 0) {
    bWrnNonCycleRttRemoved = 0;
    D.page = 1;
    if (D.positionsPerPage != 3) StartBothTimers();
  }
}

void PageStep(bool advance, bool pendingCheck) {
  if (bWrnRttInserted != 0) {
    bWrnRttInserted = 0;
    StartBothTimers();
    D.page = 1;
    return;
  }
  if (bWrnRttRemoved != 0) {
    bWrnRttRemoved = 0;
    D.page = 1;
  }
  // While new warnings are shown, the sequence restarts both timers every two seconds and the four
  // seconds cannot run out. The pages then step on the two-second timer.
  if (!advance && (!pendingCheck || HmiWrnAnyPending() == 0)) return;
  // Rounded up: 4 telltales at 3 a page give (4 + 2) / 3 = 2 pages. With none cycling it is 0 and
  // the page stays 1.
  const std::uint16_t pages =
      static_cast<std::uint16_t>((D.rttCount + D.positionsPerPage - 1) / D.positionsPerPage);
  D.page = D.page >= pages ? 1 : static_cast<std::uint16_t>(D.page + 1);
  StartBothTimers();
}

void ShowPage() { HmiWrnRttShow(D.page, D.positionsPerPage); }

void TelltaleRegion() {
  const std::int32_t ev = Event();
  if (S.tt == TT_SUSPENDED) {
    if (ev == EV_RESUME) {
      S.tt = TT_RUNNING;
      S.ttRunning = TT_EMPTY;
    }
    return;
  }
  if (S.tt != TT_RUNNING) return;
  if (ev == EV_SUSPEND) {
    if (S.ttRunning == TT_CYCLING) {
      // Removal marks are dropped with the pages, so they cannot act on the list shown after a
      // resume. Page 0 shows no cycling telltale.
      bWrnRttRemoved = 0;
      bWrnNonCycleRttRemoved = 0;
      HmiWrnRttShow(0, D.positionsPerPage);
    }
    S.ttRunning = 0;
    S.tt = TT_SUSPENDED;
    return;
  }
  if (ev == EV_REFRESH) {
    HmiWrnFuelStateEvaluate();
    HmiWrnRttEvaluateAll();
    HmiWrnNonCycleRttEvaluateAll();
    // Counted after the evaluation, which may have changed both lists.
    D.rttCount = HmiWrnRttCount();
    D.nonCycleCount = HmiWrnNonCycleRttCount();
    if (S.ttRunning == TT_EMPTY) {
      // The first telltale falls through to the page code below and is shown in the same step.
      if (D.rttCount == 0 && D.nonCycleCount == 0) return;
      S.ttRunning = TT_CYCLING;
    } else if (D.rttCount == 0 && D.nonCycleCount == 0) {
      bWrnRttRemoved = 0;
      bWrnNonCycleRttRemoved = 0;
      HmiWrnRttShow(0, D.positionsPerPage);
      S.ttRunning = TT_EMPTY;
      return;
    }
    PageSetup();
    PageStep(false, false);
    return ShowPage();
  }
  if (S.ttRunning == TT_CYCLING && (ev == EV_FOUR_SECONDS || ev == EV_TWO_SECONDS)) {
    PageSetup();
    PageStep(ev == EV_FOUR_SECONDS, ev == EV_TWO_SECONDS);
    ShowPage();
  }
}

// ---- chart ------------------------------------------------------------------------------

void EnterRunning() {
  S.popupRegion = 1;
  EnterHidden();
  S.arbRegion = 1;
  EnterNormal();
  S.ttRegion = 1;
  S.tt = TT_RUNNING;
  S.ttRunning = TT_EMPTY;
  D.anyActive = 0;
}

void Running() {
  if (S.popupRegion != 0) PopupRegion();
  // Runs before the telltales, so at a two-second expiry the shown warning is no longer pending
  // when PageStep asks.
  if (S.arbRegion != 0) ArbitrationRegion();
  if (S.ttRegion != 0) TelltaleRegion();
}

void Step() { hmi_model::ChartStep(S.top, Event(), EV_START, EnterRunning, Running); }

bool IsRunning() { return S.top.active != 0 && S.top.state == hmi_model::kTopRunning; }

// The running state's function alone (buttons): nothing before the start.
void RunningOnly() {
  if (IsRunning()) Running();
}

}  // namespace

std::uint32_t Tick() {
  // While suspended the counters stand still and no event is raised.
  if (!IsRunning() || S.arbRegion == 0 || S.arb == ARB_SUSPENDED) return 0;
  if (D.twoSeconds.running != 0) ++D.twoSeconds.counter;
  if (D.fourSeconds.running != 0) ++D.fourSeconds.counter;
  if (D.display.running != 0) {
    ++D.display.counter;
    // At most one event a tick, the display time first. If the two seconds end in the same tick,
    // their counter goes on to 21 and they fire at the next one, which is why the limits are
    // tested with >=.
    if (D.display.counter >= DisplayTimeOfPopup()) {
      Stop(D.display);
      // Goes straight to the sequence; the pop-up and telltale regions do not see this event.
      hmi_model::Broadcast(kModel, EV_DISPLAY_TIME, [] {
        if (IsRunning() && S.arb == ARB_NORMAL && S.seqRegion != 0 && S.seq == SEQ_SEQUENCE)
          SequenceState(EV_DISPLAY_TIME);
      });
      return 1;
    }
  }
  if (D.twoSeconds.running != 0 && D.twoSeconds.counter >= kTwoSecondTicks) {
    // Stopped before the event, because its handling may start the timer again.
    Stop(D.twoSeconds);
    Raise(EV_TWO_SECONDS);
    return 1;
  }
  if (D.fourSeconds.running != 0 && D.fourSeconds.counter >= kFourSecondTicks) {
    Stop(D.fourSeconds);
    Raise(EV_FOUR_SECONDS);
    return 1;
  }
  return 0;
}

void ChartEntry() { hmi_model::ChartEntry(kModel, Step); }
void Send(std::int32_t event) { Raise(event); }
void SendToRunning(std::int32_t event) { hmi_model::Broadcast(kModel, event, RunningOnly); }

void StartDisplayTime() {
  // An untimed pop-up leaves the timer as it is, running or not.
  if (DisplayTimeOfPopup() == 0) return;
  Start(D.display);
}

}  // namespace hmi_wrn_chart

// ---- entries -------------------------------------------------------------------------------

using namespace hmi_wrn_chart;

void hmi_warnings_zandar_model_resetEvent(void) {
  hmi_model::ResetEvent({"hmi_warnings_zandar_model", &_sfEvent_hmi_warnings_zandar_model_});
}
void hmi_warnings_zandar_model_initialize(void) {
  // The ignition mode is cleared as well and has to be set again.
  gState = State{};
  gData = Data{};
}
void hmi_warnings_zandar_model_chart(void) { ChartEntry(); }
void hmi_warnings_zandar_model_evStart(void) { Send(0); }
void hmi_warnings_zandar_model_evRefresh(void) { Send(1); }
void hmi_warnings_zandar_model_evPopupAreaExit(void) {
  // The sequence ends and its display timer stops before the pop-up is hidden.
  Send(24);
  Send(2);
}
void hmi_warnings_zandar_model_evPopupAreaEnter(void) {
  // The sequence selects the pop-up first, still hidden, and the second event displays it. In the
  // other order the previous pop-up would be displayed first.
  Send(18);
  Send(3);
}
void hmi_warnings_zandar_model_evOkPressed(void) { SendToRunning(5); }
void hmi_warnings_zandar_model_evOtherButton(void) { SendToRunning(6); }
void hmi_warnings_zandar_model_evShowPopup(void) { Send(7); }
void hmi_warnings_zandar_model_evSuspend(std::uint8_t on) { Send(on != 0 ? 14 : 15); }
void hmi_warnings_zandar_model_evUnitsChanged(void) { Send(17); }
void hmi_warnings_zandar_model_evLanguageChanged(void) { Send(25); }
std::uint32_t hmi_warnings_zandar_model_tick100ms(void) { return Tick(); }

void hmi_warnings_zandar_model_setIgnMode(std::uint8_t mode) {
  // Other values are ignored and the last mode stays.
  if (mode == 1 || mode == 2 || mode == 4 || mode == 8) gData.ignMode = mode;
}
std::uint8_t hmi_warnings_zandar_model_getIgnMode(void) { return gData.ignMode; }
void hmi_warnings_zandar_model_startDisplayTime(void) { StartDisplayTime(); }
