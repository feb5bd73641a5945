// The ten steering-wheel gesture sub-charts, the up/down repeat parts, the button
// region that enables and disables them, and the soft-timer routing.
#include "hmi_ent_model/hmi_ent_model.h"
#include "hmi_etm_zandar_model/hmi_etm_zandar_model.h"
#include "hmi_nav_model/hmi_nav_model.h"
#include "hmi_phone_model/hmi_phone_model.h"
#include "hmi_settings_model/hmi_settings_model.h"
#include "hmi_data_model.h"
#include "hmi_system_chart.h"
#include "hmi_timers.h"
#include "hmi_warnings_apps_model/hmi_warnings_apps_model.h"

namespace hmi_sys {
namespace {

// Marks an absent event. SendIfAny drops it, so a hold stage without an event still advances.
constexpr std::int32_t kNone = -1;

// Selects the hold-timer handler in GestureRun and the first delay after a press: 2000 ms for
// plain and up/down, 250 ms for the two OK kinds.
enum class Kind : std::uint8_t { kPlain, kUpDown, kLhOk, kRhOk };

// One row per gesture, indexed by the gesture number. The button entry sends rawRelease to the
// gesture alone; the gesture then goes idle and broadcasts release to the whole chart. press
// serves both purposes.
struct GestureDef {
  Kind kind;
  std::uint8_t timer;
  std::int32_t press, rawRelease, timerEvent, release;
  std::int32_t held2s, held3s, held120s;
  // Up and down: repeat timers and events of parts A and B, and the mode events
  // that disable and enable each part.
  std::uint8_t timerA, timerB;
  std::int32_t eventA, eventB, offA, onA, offB, onB;
};

// In the order of the button region's run.
constexpr GestureDef kGestures[G_COUNT] = {
    {Kind::kRhOk, 9, 52, 57, 68, 99, kNone, kNone, kNone, 0, 0, kNone, kNone, kNone, kNone, kNone, kNone},
    {Kind::kLhOk, 4, 42, 47, 63, 15, 18, 16, 17, 0, 0, kNone, kNone, kNone, kNone, kNone, kNone},
    {Kind::kPlain, 5, 54, 59, 72, 101, kNone, kNone, kNone, 0, 0, kNone, kNone, kNone, kNone, kNone, kNone},
    {Kind::kUpDown, 0, 44, 49, 64, 19, 22, 20, 21, 10, 11, 81, 82, 85, 86, 83, 84},
    {Kind::kPlain, 6, 50, 55, 69, 97, kNone, kNone, kNone, 0, 0, kNone, kNone, kNone, kNone, kNone, kNone},
    {Kind::kUpDown, 1, 40, 45, 65, 23, 26, 24, 25, 12, 13, 79, 80, 89, 90, 87, 88},
    {Kind::kPlain, 7, 51, 56, 70, 98, 102, kNone, kNone, 0, 0, kNone, kNone, kNone, kNone, kNone, kNone},
    {Kind::kPlain, 2, 41, 46, 66, 27, 30, 28, 29, 0, 0, kNone, kNone, kNone, kNone, kNone, kNone},
    {Kind::kPlain, 8, 53, 58, 71, 100, kNone, kNone, kNone, 0, 0, kNone, kNone, kNone, kNone, kNone, kNone},
    {Kind::kPlain, 3, 43, 48, 67, 31, 34, 32, 33, 0, 0, kNone, kNone, kNone, kNone, kNone, kNone},
};

// Button codes 0 up, 1 down, 2 OK, 3 right, 4 left to the gestures of each side.
constexpr std::uint8_t kLhGesture[5] = {G_LH_UP, G_LH_DOWN, G_LH_OK, G_LH_RIGHT, G_LH_LEFT};
constexpr std::uint8_t kRhGesture[5] = {G_RH_UP, G_RH_DOWN, G_RH_OK, G_RH_RIGHT, G_RH_LEFT};

// Hold stages of the plain sub-charts (held 2 s, 3 s, then the last stage) and of
// the up/down hold stages.
enum : std::uint8_t { PLAIN_HELD_120 = 1, PLAIN_HELD_2 = 2, PLAIN_HELD_3 = 3 };
// An up/down gesture stays in GS_PRESSED through all four stages, because GestureRun feeds the
// repeat parts in that state alone.
enum : std::uint8_t { UD_JUST_PRESSED = 1, UD_HELD_2 = 2, UD_HELD_3 = 3, UD_HELD_120 = 4 };

Gesture& G(std::uint8_t g) { return gChart.gesture[g]; }

// A broadcast that runs only gesture g.
void SendTo(std::uint8_t g, std::int32_t event) {
  // Passing addressed as true is what lets GestureRun accept a press; the same code arriving
  // through ButtonRegion is ignored in idle.
  hmi_model::Broadcast(kModel, event, [g, event] { GestureRun(g, event, true); });
}

// A broadcast can run reactions that reset or deactivate the gesture. Callers therefore compare
// with the stage they entered before starting a timer, so a gesture that has left it gets no
// further timer.
bool StillIn(std::uint8_t g, std::uint8_t state, std::uint8_t stage) {
  return G(g).active != 0 && G(g).state == state && G(g).stage == stage;
}

void SendIfAny(std::int32_t event) {
  if (event != kNone) Send(event);
}

std::uint8_t RepeatFlag(std::uint8_t g, bool partA) {
  if (g == G_LH_UP) return partA ? REPEAT_UP_A : REPEAT_UP_B;
  return partA ? REPEAT_DOWN_A : REPEAT_DOWN_B;
}

// Part A waits 1000 ms and then ticks every 300 ms; part B waits 500 ms and then ticks every 150
// ms. The later periods are set in RepeatRun.
void RepeatEnable(std::uint8_t g, bool partA) {
  const GestureDef& d = kGestures[g];
  if (partA) {
    G(g).repeatA = REP_FIRST_DELAY;
    HmiSoftTimerStart(d.timerA, 1000);
  } else {
    G(g).repeatB = REP_FIRST_DELAY;
    HmiSoftTimerStart(d.timerB, 500);
  }
}

// The flags carry the mode chosen by setUpDownRepeat into the next press, since the mode events
// have no effect on an idle gesture.
void RepeatEnter(std::uint8_t g, bool partA) {
  if ((gData.repeatFlags & RepeatFlag(g, partA)) != 0) {
    RepeatEnable(g, partA);
  } else if (partA) {
    G(g).repeatA = REP_DISABLED;
  } else {
    G(g).repeatB = REP_DISABLED;
  }
}

// The repeat part of a pressed up or down sub-chart; the ticks raise no event.
bool RepeatRun(std::uint8_t g, std::int32_t event) {
  const GestureDef& d = kGestures[g];
  // A tick restarts its own timer, which keeps the repeat going. A tick that arrives after the
  // part was disabled matches no branch, so the chain ends.
  if (event == d.eventA && G(g).repeatA != REP_DISABLED) {
    G(g).repeatA = REP_REPEATING;
    HmiSoftTimerStart(d.timerA, 300);
  } else if (event == d.eventB && G(g).repeatB != REP_DISABLED) {
    G(g).repeatB = REP_REPEATING;
    HmiSoftTimerStart(d.timerB, 150);
  } else if (event == d.offA) {
    G(g).repeatA = REP_DISABLED;
  } else if (event == d.onA) {
    // An enable for a part that is already running is ignored, so setting the same mode twice does
    // not begin the first delay again.
    if (G(g).repeatA == REP_DISABLED) RepeatEnable(g, true);
  } else if (event == d.offB) {
    G(g).repeatB = REP_DISABLED;
  } else if (event == d.onB) {
    if (G(g).repeatB == REP_DISABLED) RepeatEnable(g, false);
  } else {
    return false;
  }
  return true;
}

// Leaves active and the timers alone. A timer event that reaches an idle gesture is dropped by
// GestureRun.
void ToIdle(std::uint8_t g) {
  G(g).repeatA = 0;
  G(g).repeatB = 0;
  G(g).stage = 0;
  G(g).state = GS_IDLE;
}

void Released(std::uint8_t g) {
  const GestureDef& d = kGestures[g];
  HmiSoftTimerStop(d.timer);
  if (d.kind == Kind::kUpDown) {
    HmiSoftTimerStop(d.timerA);
    HmiSoftTimerStop(d.timerB);
  }
  // Idle comes before the broadcast so that GestureHeld already answers false while the chart
  // handles the release; WaitingForRelease depends on this to see that the last button is up.
  ToIdle(g);
  Send(d.release);
}

// Enters the next stage, reports it and, while still in it, starts the timer.
void NextStage(std::uint8_t g, std::uint8_t state, std::uint8_t stage, std::int32_t event, std::uint32_t ms) {
  // State and stage are stored before the event goes out, so reactions and the StillIn check see
  // the new stage. A delay of 0 ends the chain: the gesture stays in this stage until it is
  // released, reset or deactivated.
  G(g).state = state;
  G(g).stage = stage;
  SendIfAny(event);
  if (ms != 0 && StillIn(g, state, stage)) HmiSoftTimerStart(kGestures[g].timer, ms);
}

void Pressed(std::uint8_t g, std::uint32_t ms) {
  const GestureDef& d = kGestures[g];
  G(g).state = GS_PRESSED;
  G(g).stage = 0;
  // The repeat parts start before the press is reported, so a mode change made in the reaction
  // finds them set up and can switch them.
  if (d.kind == Kind::kUpDown) {
    G(g).stage = UD_JUST_PRESSED;
    RepeatEnter(g, true);
    RepeatEnter(g, false);
  }
  const std::uint8_t stage = G(g).stage;
  Send(d.press);
  if (StillIn(g, GS_PRESSED, stage)) HmiSoftTimerStart(d.timer, ms);
}

// The delays add up from the press: 2000 ms, then 1000 more makes 3 s, then 117000 more makes 120
// s.
void TimerPlain(std::uint8_t g) {
  const GestureDef& d = kGestures[g];
  if (G(g).state == GS_PRESSED) return NextStage(g, GS_HELD, PLAIN_HELD_2, d.held2s, 1000);
  if (G(g).state != GS_HELD) return;
  if (G(g).stage == PLAIN_HELD_2) return NextStage(g, GS_HELD, PLAIN_HELD_3, d.held3s, 117000);
  if (G(g).stage == PLAIN_HELD_3) return NextStage(g, GS_HELD, PLAIN_HELD_120, d.held120s, 0);
}

void TimerUpDown(std::uint8_t g) {
  const GestureDef& d = kGestures[g];
  if (G(g).state != GS_PRESSED) return;
  if (G(g).stage == UD_JUST_PRESSED) return NextStage(g, GS_PRESSED, UD_HELD_2, d.held2s, 1000);
  if (G(g).stage == UD_HELD_2) return NextStage(g, GS_PRESSED, UD_HELD_3, d.held3s, 117000);
  if (G(g).stage == UD_HELD_3) return NextStage(g, GS_PRESSED, UD_HELD_120, d.held120s, 0);
}

// Left-hand OK: 250 ms, 500 ms, 2 s, 3 s and 120 s after the press.
void TimerLhOk(std::uint8_t g) {
  // Both tables are indexed by the new stage minus 1; kNextMs is the wait before the following
  // stage. Stage 1 comes at 250 ms, then 250 + 250 = 500, + 1500 = 2000, + 1000 = 3000 and +
  // 117000 = 120000 ms.
  static constexpr std::int32_t kEvent[5] = {EV_LH_OK_HELD_250MS, EV_LH_OK_HELD_500MS, EV_LH_OK_HELD_2S,
                                             EV_LH_OK_HELD_3S, EV_LH_OK_HELD_120S};
  static constexpr std::uint32_t kNextMs[5] = {250, 1500, 1000, 117000, 0};
  std::uint8_t stage;
  if (G(g).state == GS_PRESSED) stage = 1;
  else if (G(g).state == GS_HELD && G(g).stage >= 1 && G(g).stage <= 4) stage = static_cast<std::uint8_t>(G(g).stage + 1);
  else return;
  NextStage(g, GS_HELD, stage, kEvent[stage - 1], kNextMs[stage - 1]);
}

// Right-hand OK: held stages 2, 3, 4, then 1, reporting nothing.
void TimerRhOk(std::uint8_t g) {
  // 250 + 1750 ms gives 2 s, 1000 more gives 3 s and 117000 more gives 120 s.
  if (G(g).state == GS_PRESSED) return NextStage(g, GS_HELD, 2, kNone, 1750);
  if (G(g).state != GS_HELD) return;
  if (G(g).stage == 2) return NextStage(g, GS_HELD, 3, kNone, 1000);
  if (G(g).stage == 3) return NextStage(g, GS_HELD, 4, kNone, 117000);
  if (G(g).stage == 4) return NextStage(g, GS_HELD, 1, kNone, 0);
}

void DeactivateGestures() {
  // Clearing active makes GestureRun ignore every event until resetButtonGestures sets it again.
  // No release events are sent for buttons held at this point.
  for (Gesture& g : gChart.gesture) g = Gesture{};
}

}  // namespace

void GestureRun(std::uint8_t g, std::int32_t event, bool addressed) {
  if (g >= G_COUNT || G(g).active == 0) return;
  const GestureDef& d = kGestures[g];
  const std::uint8_t state = G(g).state;
  if (state == GS_IDLE) {
    // A press comes from the button's entry only: the press the sub-chart reports
    // to the whole chart does not press it again (after a reset in its reaction).
    if (event == d.press && addressed) Pressed(g, d.kind == Kind::kPlain || d.kind == Kind::kUpDown ? 2000 : 250);
    return;
  }
  if (state != GS_PRESSED && state != GS_HELD) return;
  if (event == d.rawRelease) return Released(g);
  if (event == d.timerEvent) {
    switch (d.kind) {
      case Kind::kPlain: return TimerPlain(g);
      case Kind::kUpDown: return TimerUpDown(g);
      case Kind::kLhOk: return TimerLhOk(g);
      case Kind::kRhOk: return TimerRhOk(g);
    }
  }
  if (d.kind == Kind::kUpDown && state == GS_PRESSED) RepeatRun(g, event);
}

bool GestureHeld(std::uint8_t g) {
  if (g >= G_COUNT || gChart.btnActive == 0 || gChart.btn != BTN_ENABLED) return false;
  return G(g).active != 0 && (G(g).state == GS_PRESSED || G(g).state == GS_HELD);
}

bool AnyLhHeld(void) {
  return hmi_system_model_isLhUpHeld() != 0 || hmi_system_model_isLhDownHeld() != 0 ||
         hmi_system_model_isLhOkHeld() != 0 || hmi_system_model_isLhLeftHeld() != 0 ||
         hmi_system_model_isLhRightHeld() != 0;
}

void ButtonRegionEnter(void) {
  gChart.btnActive = 1;
  gChart.btn = BTN_ENABLED;
  hmi_system_model_resetButtonGestures();
}

void ButtonRegion(std::int32_t event) {
  const bool covered = u8AbnormalVoltage != 0 || u8NoConfig != 0 || u8SelfTestStatus != 0;
  if (gChart.btn == BTN_ENABLED) {
    if (event == EV_REFRESH && covered) {
      DeactivateGestures();
      gChart.btn = BTN_DISABLED;
      return;
    }
    // The region's state is tested again before each gesture, because the reaction to one
    // gesture's event can disable or leave the region and the rest must then not run.
    for (std::uint8_t g = 0; g < G_COUNT && gChart.btnActive != 0 && gChart.btn == BTN_ENABLED; ++g)
      GestureRun(g, event, false);
  } else if (gChart.btn == BTN_DISABLED && event == EV_REFRESH && !covered) {
    gChart.btn = BTN_ENABLED;
    hmi_system_model_resetButtonGestures();
  }
}

}  // namespace hmi_sys

using namespace hmi_sys;

void hmi_system_model_lhButton(std::uint8_t button, std::uint8_t state) {
  if (button >= 5) return;
  const std::uint8_t g = kLhGesture[button];
  // State 1 is a press and any other value a release. Button 2 with state 1 sends 42 to G_LH_OK,
  // which leads to the 250 ms timer if the gesture was idle.
  SendTo(g, state == 1 ? kGestures[g].press : kGestures[g].rawRelease);
}

void hmi_system_model_rhButton(std::uint8_t button, std::uint8_t state) {
  if (button >= 5) return;
  const std::uint8_t g = kRhGesture[button];
  SendTo(g, state == 1 ? kGestures[g].press : kGestures[g].rawRelease);
}

void hmi_system_model_resetButtonGestures(void) {
  for (std::uint8_t g = 0; g < G_COUNT; ++g) {
    G(g).active = 1;
    // A gesture that was in use is closed with its release event, so the chart learns that the
    // press is over. As in Released, idle comes first.
    if (G(g).state != GS_IDLE) {
      ToIdle(g);
      Send(kGestures[g].release);
    }
  }
}

void hmi_system_model_setUpDownRepeat(std::uint8_t mode) {
  struct ModeEvent {
    std::uint8_t g;
    std::int32_t event;
  };
  std::uint8_t flags;
  ModeEvent steps[4];
  switch (mode) {
    case 1:
      flags = REPEAT_UP_A | REPEAT_DOWN_A;
      steps[0] = {G_LH_UP, 86}, steps[1] = {G_LH_UP, 83}, steps[2] = {G_LH_DOWN, 90}, steps[3] = {G_LH_DOWN, 87};
      break;
    case 2:
      flags = REPEAT_UP_B | REPEAT_DOWN_B;
      steps[0] = {G_LH_UP, 85}, steps[1] = {G_LH_UP, 84}, steps[2] = {G_LH_DOWN, 89}, steps[3] = {G_LH_DOWN, 88};
      break;
    case 0:
      flags = 0;
      steps[0] = {G_LH_UP, 85}, steps[1] = {G_LH_UP, 83}, steps[2] = {G_LH_DOWN, 89}, steps[3] = {G_LH_DOWN, 87};
      break;
    default:
      return;
  }
  // The flags serve later presses, the events serve buttons held now. Mode 1 with up held: the
  // flags name part A, 86 starts A if it was disabled and 83 disables B.
  gData.repeatFlags = flags;
  for (const ModeEvent& s : steps) SendTo(s.g, s.event);
}

namespace {

// Soft timers 0-9 of the gestures, by id.
constexpr std::uint8_t kTimerGesture[10] = {G_LH_UP, G_LH_DOWN, G_LH_LEFT, G_LH_RIGHT, G_LH_OK,
                                            G_RH_UP, G_RH_DOWN, G_RH_LEFT, G_RH_RIGHT, G_RH_OK};

}  // namespace

void hmi_system_model_softTimerExpired(std::uint8_t id) {
  if (id <= 9) {
    // This table must agree with the timer field of the gesture rows. Id 4, for example, gives
    // G_LH_OK, whose timer event is 63.
    const std::uint8_t g = kTimerGesture[id];
    return SendTo(g, kGestures[g].timerEvent);
  }
  switch (id) {
    case 10: return SendTo(G_LH_UP, kGestures[G_LH_UP].eventA);
    case 11: return SendTo(G_LH_UP, kGestures[G_LH_UP].eventB);
    case 12: return SendTo(G_LH_DOWN, kGestures[G_LH_DOWN].eventA);
    case 13: return SendTo(G_LH_DOWN, kGestures[G_LH_DOWN].eventB);
    case 14:
      // The left-hand menu's time-out; only the left-hand pages take it.
      return hmi_model::Broadcast(kModel, EV_MENU_TIMEOUT, [] {
        if (gChart.top.state == hmi_model::kTopRunning && gChart.mainActive != 0 && gChart.main == MAIN_LHS_PAGES)
          LhsPagesRegion(EV_MENU_TIMEOUT);
      });
    default:
      break;
  }
  // The models are asked in turn and the first to return 1 has taken the id. The order matters:
  // ids 21 and 24 are handled here when no model asked before them has claimed them.
  if (hmi_settings_model_softTimerExpired(id) == 1) return;
  if (hmi_warnings_apps_model_softTimerExpired(id) == 1) return;
  if (hmi_etm_zandar_model_softTimerExpired(id) == 1) return;
  if (hmi_phone_model_softTimerExpired(id) == 1) return;
  if (id == 21)
    return hmi_model::Broadcast(kModel, EV_SELF_TEST_PICTURE, [] {
      if (gChart.stActive != 0) SelfTestRegion(EV_SELF_TEST_PICTURE);
    });
  if (hmi_nav_model_softTimerExpired(id) == 1) return;
  if (id == 24) return hmi_model::Broadcast(kModel, EV_CALL_POPUP_TIMEOUT, Step);
  (void)hmi_ent_model_softTimerExpired(id);
}
