// The engineering test mode model: the entry gesture (left-hand OK held while the
// ignition goes to run or start, and 5 s more), its end (OK held 3 s, ignition back
// to off or accessory, abnormal voltage), the current screen and the steps through
// the screens, the DTC list, the redraw on data changes and the AFE bias auto-repeat.
//
// Regions of the running state, visited in this order: EntryGesture, then Display
// with Screen and Adjust (Decrease before Increase) under Shown.
#include "hmi_data_model.h"
#include "hmi_etm.h"
#include "hmi_etm_zandar_chart.h"
#include "hmi_system.h"
#include "hmi_system_model.h"
#include "hmi_timers.h"

std::int32_t _sfEvent_hmi_etm_zandar_model_ = hmi_model::kNoEvent;

namespace hmi_etm_model {

Chart gChart = {};
Data gData = {};

namespace {

constexpr std::uint8_t kOsTimer = 9;
constexpr std::uint8_t kSoftTimer18 = 18;
constexpr std::uint8_t kSoftTimer19 = 19;
// ETM timer numbers.
constexpr std::uint8_t kTimerOs = 0;
constexpr std::uint8_t kTimerDecrease = 1;
constexpr std::uint8_t kTimerIncrease = 2;

// Declared early because Raise passes Step on, while Step itself leads down to AutoRepeat, which
// raises events.
void Step();

std::int32_t Event() { return *kModel.event; }
void Raise(std::int32_t event) { hmi_model::Broadcast(kModel, event, Step); }

bool OkHeld() { return hmi_system_model_isLhOkHeld() != 0; }
bool IgnOffOrAccessory() { return gData.u8EtmIgnCode == 1 || gData.u8EtmIgnCode == 2; }

// ---- EntryGesture --------------------------------------------------------------------

void StopOsTimer() {
  HmiEtmTimerStop(kTimerOs);
  gData.u16EtmTimerState = TIMER_STOPPED;
}
void StartOsTimer(std::uint32_t ms) {
  HmiEtmTimerStart(kTimerOs, ms);
  gData.u16EtmTimerState = TIMER_RUNNING;
}

// Taking over the current ignition code means that a new gesture needs a new change. After an
// aborted attempt with the ignition at 3, the code must first go back to 1 or 2.
void EnterIdle() {
  gChart.gesture = GESTURE_IDLE;
  gData.u8EtmIgnCodePrev = gData.u8EtmIgnCode;
  gData.u16EtmTimerState = TIMER_STOPPED;
  gData.u8EtmDtcIndex = 1;
  gData.u8EtmScreenId = 0;
  HmiEtmTimerStop(kTimerOs);
}

// OK is still down from the gesture when this runs, so the 3 s that end the mode start counting at
// once. Holding OK on without a release therefore leaves the mode again.
void EnterActive() {
  gChart.gesture = GESTURE_ACTIVE;
  gChart.active = ACTIVE_OK_HELD;
  HmiEtmTimerStop(kTimerOs);
  gData.u8EtmScreenId = 0;
  gData.u8EtmDtcIndex = 1;
  StartOsTimer(3000);
}

void LeaveActiveToIdle() {
  StopOsTimer();
  gChart.active = 0;
  EnterIdle();
}

void EntryGesture(std::int32_t ev) {
  switch (gChart.gesture) {
    case GESTURE_IDLE:
      if (ev != EV_REFRESH) return;
      // The change is visible on a single refresh, because the previous code is updated right
      // after. With codes 2 then 3, OK must already be held on that refresh; pressing it later
      // does not arm.
      if ((gData.u8EtmIgnCodePrev == 1 || gData.u8EtmIgnCodePrev == 2) &&
          (gData.u8EtmIgnCode == 3 || gData.u8EtmIgnCode == 4) && OkHeld()) {
        gChart.gesture = GESTURE_ARMING;
        StartOsTimer(5000);
        return;
      }
      gData.u8EtmIgnCodePrev = gData.u8EtmIgnCode;
      return;
    case GESTURE_ARMING:
      if (ev != EV_REFRESH) return;
      if (!OkHeld() || IgnOffOrAccessory() || u8AbnormalVoltage != 0) {
        StopOsTimer();
        EnterIdle();
      } else if (gData.u16EtmTimerState == TIMER_EXPIRED) {
        gData.u16EtmTimerState = TIMER_STOPPED;
        EnterActive();
      }
      return;
    case GESTURE_ACTIVE:
      if (ev == EV_REFRESH) {
        // Checked before the OK hold, so an ignition or voltage abort does not wait for the timer.
        if (IgnOffOrAccessory() || u8AbnormalVoltage != 0) return LeaveActiveToIdle();
        if (OkHeld() && gData.u16EtmTimerState == TIMER_EXPIRED) {
          gData.u16EtmTimerState = TIMER_STOPPED;
          gChart.active = 0;
          return EnterIdle();
        }
        // Also cancels the hold when no release event came through, so that an old expiry can't
        // end the mode on a later press.
        if (!OkHeld()) StopOsTimer();
      }
      if (ev == EV_OK_RELEASED) {
        StopOsTimer();
        if (gChart.active == ACTIVE_OK_HELD) gChart.active = ACTIVE_OK_RELEASED;
      } else if (ev == EV_OK_PRESSED) {
        // Every press starts a fresh 3 s, and the release cancels it, so short presses do not add
        // up.
        StartOsTimer(3000);
      }
      return;
    default:
      return;
  }
}

// ---- Screen (under Shown) ----------------------------------------------------------------

void EnterDtcList() {
  gChart.screen = SCREEN_DTC_LIST;
  // Read once on entry, so the length of the list stays fixed while the user steps through it.
  gData.u8EtmDtcCount = static_cast<std::uint8_t>(HmiEtmGetNumberOfContinuousDTCs());
  gChart.dtcItem = 1;
  // Draws from the current index, so the caller must set it before entering the list.
  HmiEtmShowDtc(gData.u8EtmDtcIndex);
}
void EnterNormal() {
  gChart.screen = SCREEN_NORMAL;
  HmiEtmDrawScreen(gData.u8EtmScreenId);
}
void LeaveScreenState() {
  gChart.dtcItem = 0;
  gChart.screen = 0;
}

void StepForward() {
  // Must run before the id changes, since it sends what the screen being left has to send, such as
  // the bias of screen 68.
  HmiEtmScreenAction(gData.u8EtmScreenId);
  ++gData.u8EtmScreenId;
  LeaveScreenState();
  if (gData.u8EtmScreenId == kEtmDtcScreen) return EnterDtcList();
  // The wrap goes to 1, so screen 0 is not reached again by stepping.
  if (gData.u8EtmScreenId == kEtmScreenCount) gData.u8EtmScreenId = 1;
  EnterNormal();
}

// Mirror of StepForward: going back from screen 1 lands on the last screen instead of screen 0.
void StepBack() {
  HmiEtmScreenAction(gData.u8EtmScreenId);
  --gData.u8EtmScreenId;
  LeaveScreenState();
  if (gData.u8EtmScreenId == 0) {
    gData.u8EtmScreenId = kEtmScreenCount - 1;
  } else if (gData.u8EtmScreenId == kEtmDtcScreen) {
    // The list is entered at its last DTC.
    gData.u8EtmDtcCount = static_cast<std::uint8_t>(HmiEtmGetNumberOfContinuousDTCs());
    // With no DTCs the index keeps its value, because an index of 0 would mean leaving the list.
    if (gData.u8EtmDtcCount != 0) gData.u8EtmDtcIndex = gData.u8EtmDtcCount;
    return EnterDtcList();
  }
  EnterNormal();
}

void Normal(std::int32_t ev) {
  const std::uint8_t id = gData.u8EtmScreenId;
  if (ev == EV_UP_PRESSED && id != 0) return StepBack();
  // Screen 0 steps on release and the others on press. The id is set one past the last screen
  // first, so that the decrement in StepBack lands on the last one instead of wrapping from 0 to
  // 255.
  if (ev == EV_UP_RELEASED && id == 0) {
    gData.u8EtmScreenId = kEtmScreenCount;
    return StepBack();
  }
  // OK is still held from the entry gesture, so if screen 0 is shown by then, letting go of it
  // steps on to the next screen.
  if ((ev == EV_OK_RELEASED || ev == EV_DOWN_RELEASED) && id == 0) return StepForward();
  if ((ev == EV_OK_PRESSED || ev == EV_DOWN_PRESSED) && id != 0) return StepForward();
  switch (ev) {
    case EV_REFRESH:
    case EV_UNITS_CHANGED: HmiEtmRefreshScreen(id); break;
    case EV_LEFT_PRESSED: HmiEtmAdjustDown1(id); break;
    case EV_RIGHT_PRESSED: HmiEtmAdjustUp1(id); break;
    case EV_DECREASE_10: HmiEtmAdjustDown10(id); break;
    case EV_INCREASE_10: HmiEtmAdjustUp10(id); break;
    default: break;
  }
}

// Steps through the DTCs and leaves at either end. With a count of 3, a press at index 3 makes it
// 4 and moves on to the next screen, and an up press at index 1 makes it 0 and moves to the
// previous one. With a count of 0 either direction leaves at once. Refresh events are ignored
// here, so the list is not redrawn on new data.
void DtcList(std::int32_t ev) {
  if (ev == EV_OK_PRESSED || ev == EV_DOWN_PRESSED) {
    ++gData.u8EtmDtcIndex;
    if (gData.u8EtmDtcIndex <= gData.u8EtmDtcCount) return HmiEtmShowDtc(gData.u8EtmDtcIndex);
    gData.u8EtmDtcIndex = 1;
    ++gData.u8EtmScreenId;
    LeaveScreenState();
    return EnterNormal();
  }
  if (ev == EV_UP_PRESSED) {
    --gData.u8EtmDtcIndex;
    if (gData.u8EtmDtcIndex != 0) return HmiEtmShowDtc(gData.u8EtmDtcIndex);
    gData.u8EtmDtcIndex = 1;
    --gData.u8EtmScreenId;
    LeaveScreenState();
    return EnterNormal();
  }
}

void Screen(std::int32_t ev) {
  if (gChart.screen == SCREEN_NORMAL) {
    Normal(ev);
  } else if (gChart.screen == SCREEN_DTC_LIST) {
    DtcList(ev);
  }
}

// ---- Adjust (under Shown) ------------------------------------------------------------------

bool AdjustBlocked() { return u8AbnormalVoltage != 0 || u8NoConfig != 0 || u8SelfTestStatus != 0; }

void EnterEnabled() {
  gChart.adjust = ADJUST_ENABLED;
  gChart.decreaseActive = 1;
  gChart.decrease = BUTTON_NOT_HELD;
  gChart.increaseActive = 1;
  gChart.increase = BUTTON_NOT_HELD;
}

// Stops both timers along with the states, so that no repeat is left running after the region is
// gone.
void LeaveEnabled() {
  gChart.increaseHeld = 0;
  gChart.increase = 0;
  gChart.increaseActive = 0;
  HmiEtmTimerStop(kTimerIncrease);
  gChart.decreaseHeld = 0;
  gChart.decrease = 0;
  gChart.decreaseActive = 0;
  HmiEtmTimerStop(kTimerDecrease);
  gChart.adjust = 0;
}

// One of the two auto-repeat regions (Decrease or Increase). The states are read
// again after the nested step that a repeat raises.
struct RepeatRegion {
  bool increase;
  std::int32_t pressed, released, expired, raise;
  std::uint8_t timer;
  std::uint8_t State() const { return increase ? gChart.increase : gChart.decrease; }
  std::uint8_t Held() const { return increase ? gChart.increaseHeld : gChart.decreaseHeld; }
  // Can be const, and so be called on the constexpr regions, because it writes to gChart and not
  // to the object.
  void Set(std::uint8_t state, std::uint8_t held) const {
    if (increase) {
      gChart.increase = state;
      gChart.increaseHeld = held;
    } else {
      gChart.decrease = state;
      gChart.decreaseHeld = held;
    }
  }
};

constexpr RepeatRegion kDecrease{false, EV_LEFT_PRESSED, EV_LEFT_RELEASED, EV_SOFT_TIMER_18, EV_DECREASE_10,
                                 kTimerDecrease};
constexpr RepeatRegion kIncrease{true, EV_RIGHT_PRESSED, EV_RIGHT_RELEASED, EV_SOFT_TIMER_19, EV_INCREASE_10,
                                 kTimerIncrease};

// The press starts a 1000 ms delay, after which a step of 10 is raised every 100 ms until the
// release. The press itself already gives a step of 1 in Normal, so holding for about 1250 ms
// gives 1 + 3 * 10 = 31.
void AutoRepeat(std::int32_t ev, const RepeatRegion& r) {
  if (r.State() == BUTTON_NOT_HELD) {
    if (ev == r.pressed) {
      r.Set(BUTTON_HELD, HELD_FIRST_DELAY);
      HmiEtmTimerStart(r.timer, 1000);
    }
    return;
  }
  if (r.State() != BUTTON_HELD) return;
  if (ev == r.released) {
    HmiEtmTimerStop(r.timer);
    r.Set(BUTTON_NOT_HELD, 0);
    return;
  }
  if (ev != r.expired) return;
  if (r.Held() == HELD_FIRST_DELAY) {
    // Set before raising, so that the nested step already sees the repeating state.
    r.Set(BUTTON_HELD, HELD_REPEATING);
    Raise(r.raise);
    // The nested step may have left the state. Starting the timer without this check would leave
    // it running with no state to stop it.
    if (r.State() == BUTTON_HELD && r.Held() == HELD_REPEATING) HmiEtmTimerStart(r.timer, 100);
  } else if (r.Held() == HELD_REPEATING) {
    // Here the timer starts before the raise, so if the nested step leaves the region,
    // LeaveEnabled stops it.
    HmiEtmTimerStart(r.timer, 100);
    Raise(r.raise);
  }
}

void Adjust(std::int32_t ev) {
  if (gChart.adjust == ADJUST_DISABLED) {
    // Both buttons enter as not held, so one that stayed down while blocked must be pressed again
    // to repeat.
    if (ev == EV_REFRESH && !AdjustBlocked()) EnterEnabled();
    return;
  }
  if (gChart.adjust != ADJUST_ENABLED) return;
  if (ev == EV_REFRESH && AdjustBlocked()) {
    LeaveEnabled();
    gChart.adjust = ADJUST_DISABLED;
    return;
  }
  if (gChart.decreaseActive != 0) {
    AutoRepeat(ev, kDecrease);
  }
  // A nested step may have left Shown.
  if (gChart.adjust == ADJUST_ENABLED && gChart.increaseActive != 0) {
    AutoRepeat(ev, kIncrease);
  }
}

// ---- Display -----------------------------------------------------------------------------

void EnterShown() {
  gChart.display = DISPLAY_SHOWN;
  gChart.screenActive = 1;
  HmiTxEtmStartCmd(1);
  // The screen id survives LeaveShown, so entering again while shown comes back to the same
  // screen.
  if (gData.u8EtmScreenId == kEtmDtcScreen) {
    EnterDtcList();
  } else {
    EnterNormal();
  }
  gChart.adjustActive = 1;
  EnterEnabled();
}

// Undoes EnterShown from the inside out: timers and adjust states first, then the screen state,
// and the leave action last.
void LeaveShown() {
  if (gChart.adjust == ADJUST_ENABLED) LeaveEnabled();
  gChart.adjust = 0;
  gChart.adjustActive = 0;
  LeaveScreenState();
  gChart.screenActive = 0;
  HmiEtmScreenAction(kEtmLeaveEtm);
  gChart.display = 0;
}

// Also runs at chart start and on an exit while already hidden, so the end command is sent then
// too.
void EnterHidden() {
  gChart.display = DISPLAY_HIDDEN;
  HmiTxEtmEndCmd(1);
}

void Display(std::int32_t ev) {
  if (ev == EV_ENTER) {
    if (gChart.display == DISPLAY_SHOWN) LeaveShown();
    return EnterShown();
  }
  if (ev == EV_EXIT) {
    if (gChart.display == DISPLAY_SHOWN) LeaveShown();
    return EnterHidden();
  }
  if (gChart.display != DISPLAY_SHOWN) return;
  if (gChart.screenActive != 0) Screen(ev);
  // A step of the screen region may have run a nested step that left Shown.
  if (gChart.display == DISPLAY_SHOWN && gChart.adjustActive != 0) Adjust(ev);
}

// ---- the chart -----------------------------------------------------------------------------

void EnterRunning() {
  gChart.gestureActive = 1;
  EnterIdle();
  gChart.displayActive = 1;
  EnterHidden();
}

// The event is read once, so both regions see the same one even if a nested step changes the
// shared variable. The gesture goes first: when a refresh ends it, the screen id is already 0 when
// Display runs.
void Running() {
  const std::int32_t ev = Event();
  if (gChart.gestureActive != 0) EntryGesture(ev);
  if (gChart.displayActive != 0) Display(ev);
}

void Step() { hmi_model::ChartStep(gChart.top, Event(), EV_START, EnterRunning, Running); }

// Input codes 0..11 -> events.
constexpr std::int32_t kInputEvent[12] = {
    EV_OK_RELEASED,    EV_OK_PRESSED,   EV_UP_RELEASED,   EV_UP_PRESSED,     EV_DOWN_RELEASED,  EV_DOWN_PRESSED,
    EV_CODE_6,         EV_CODE_7,       EV_LEFT_RELEASED, EV_LEFT_PRESSED,   EV_RIGHT_RELEASED, EV_RIGHT_PRESSED};

}  // namespace
}  // namespace hmi_etm_model

using namespace hmi_etm_model;

void hmi_etm_zandar_model_resetEvent(void) { hmi_model::ResetEvent(kModel); }

void hmi_etm_zandar_model_initialize(void) {
  gChart = {};
  gData = {};
}

void hmi_etm_zandar_model_chart(void) { hmi_model::ChartEntry(kModel, Step); }

void hmi_etm_zandar_model_evStart(void) { Raise(EV_START); }
void hmi_etm_zandar_model_evRefresh(void) { Raise(EV_REFRESH); }
void hmi_etm_zandar_model_evExit(void) { Raise(EV_EXIT); }
void hmi_etm_zandar_model_evEnter(void) { Raise(EV_ENTER); }
void hmi_etm_zandar_model_evUnitsChanged(void) { Raise(EV_UNITS_CHANGED); }

// Codes of 12 and above are dropped before the table is read; code 3, for example, becomes
// EV_UP_PRESSED. The callback goes straight to Running, so an input can't start a chart that is
// not running yet.
void hmi_etm_zandar_model_input(std::uint8_t code) {
  if (code >= sizeof kInputEvent / sizeof kInputEvent[0]) return;
  hmi_model::Broadcast(kModel, kInputEvent[code], [] {
    if (gChart.top.state == hmi_model::kTopRunning) Running();
  });
}

// The return value tells the caller whether the timer belongs to this model.
std::uint8_t hmi_etm_zandar_model_softTimerExpired(std::uint8_t id) {
  if (id == kSoftTimer18) {
    Raise(EV_SOFT_TIMER_18);
    return 1;
  }
  if (id == kSoftTimer19) {
    Raise(EV_SOFT_TIMER_19);
    return 1;
  }
  return 0;
}

// Takes the ETM timer number, not the OS one. An expiry that arrives after a stop is ignored,
// because the state is no longer TIMER_RUNNING.
void hmi_etm_zandar_model_timerExpired(std::uint8_t k) {
  if (k == kTimerOs && gData.u16EtmTimerState == TIMER_RUNNING) gData.u16EtmTimerState = TIMER_EXPIRED;
}

// Just stores the code; the chart acts on it at the next refresh, so a change that is undone
// before then goes unnoticed.
void hmi_etm_zandar_model_setIgnState(std::uint8_t code) { gData.u8EtmIgnCode = code; }

// Reports the gesture and not the display, which is switched separately by the enter and exit
// events.
std::uint8_t hmi_etm_zandar_model_isActive(void) { return gChart.gesture == GESTURE_ACTIVE ? 1 : 0; }

void HmiEtmTimerStart(std::uint8_t k, std::uint32_t ms) {
  if (k == kTimerOs) {
    HmiOsTimerStartOneShot(kOsTimer, ms);
  } else if (k == kTimerDecrease) {
    HmiSoftTimerStart(kSoftTimer18, ms);
  } else if (k == kTimerIncrease) {
    HmiSoftTimerStart(kSoftTimer19, ms);
  }
}

void HmiEtmTimerStop(std::uint8_t k) {
  if (k == kTimerOs) {
    HmiOsTimerCancel(kOsTimer);
  } else if (k == kTimerDecrease) {
    HmiSoftTimerStop(kSoftTimer18);
  } else if (k == kTimerIncrease) {
    HmiSoftTimerStop(kSoftTimer19);
  }
}
