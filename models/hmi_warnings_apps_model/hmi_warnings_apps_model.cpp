// The choice pop-up chart: it stands between the system model's warning region
// and the arbitration chart. It relays the refresh, the units and language changes
// and the left-hand buttons to the arbitration chart, tells it when the warning
// area opens and closes, and drives the pop-ups that ask the driver: the two-way
// choices of warnings 31 (perimeter alarm guard), 32 (rear park aid) and 33 (front
// park aid), on which up and down move the cursor and OK sends the chosen value,
// and the heater stop pop-up 129, on which OK sends the heater stop request.
//
// The relays are nested steps of the arbitration chart, which may announce a new
// pop-up back into this chart while it is still inside its own step: an entry runs
// only when its state is not yet active, and a press whose relays moved the chart
// on to another pop-up confirms nothing.
#include "hmi_warnings_apps_model.h"

#include <cstring>

#include "hmi_data_model.h"
#include "hmi_model_scheme.h"
#include "hmi_settings_menus/hmi_stg_menu.h"
#include "hmi_system_model/hmi_system_model.h"
#include "hmi_warnings.h"
#include "hmi_warnings_zandar_model/hmi_warnings_zandar_model.h"
#include "hmi_wrn_popups.h"

std::int32_t _sfEvent_hmi_warnings_apps_model_ = hmi_model::kNoEvent;

namespace {

inline constexpr hmi_model::Model kModel{"hmi_warnings_apps_model", &_sfEvent_hmi_warnings_apps_model_};

enum : std::int32_t {
  EV_ENTER = 0,
  EV_EXIT = 1,
  EV_2 = 2,
  EV_START = 3,
  EV_HELD_DOWN = 4,  // 4..8 held, 9..13 pressed, 14..18 released: down, left, OK, right, up
  EV_DOWN = 9,
  EV_LEFT = 10,
  EV_OK = 11,
  EV_RIGHT = 12,
  EV_UP = 13,
  EV_RELEASED_DOWN = 14,
  EV_REFRESH = 19,
  EV_UNITS = 21,
  EV_POPUP_CHANGED = 22,
  EV_LANGUAGE = 23,
};

enum : std::uint8_t { RUN_IDLE = 1, RUN_SHOWN = 2 };
enum : std::uint8_t { POP_ALARM = 1, POP_HEATER = 2, POP_FRONT = 3, POP_OTHER = 4, POP_REAR = 5 };
enum : std::uint8_t { CUR_LINE2 = 1, CUR_LINE1 = 2 };

struct Chart {
  hmi_model::ChartTop top;
  std::uint8_t running : 2;
  std::uint8_t popup : 3;
  std::uint8_t cursor[3];  // alarm guard, front park aid, rear park aid
  std::uint16_t idCopy;
  std::uint8_t selection[3];
  std::uint8_t status[3];
};
Chart gChart;

// The three choice pop-ups.
struct Choice {
  std::uint8_t code;
  std::uint16_t warning;
  std::uint8_t (*read)();
  std::uint32_t (*send)(std::uint8_t);
  const std::uint8_t* word;  // the warning word whose value picks the default line
};
const Choice kChoices[3] = {
    {POP_ALARM, 31, HmiStgGetPerimeterAlarmGuardStatus, HmiStgSendPerimeterAlarmGuard, &u8AlarmReducedGuardWrn},
    {POP_FRONT, 33, HmiStgGetFrontParkAidStatus, HmiStgSendFrontParkAid, &u8ParkAidWrn},
    {POP_REAR, 32, HmiStgGetRearParkAidStatus, HmiStgSendRearParkAid, &u8ParkAidWrn},
};

int ChoiceOfCode(std::uint8_t code) {
  for (int i = 0; i < 3; ++i)
    if (kChoices[i].code == code) return i;
  return -1;
}
int ChoiceOfWarning(std::uint16_t warning) {
  for (int i = 0; i < 3; ++i)
    if (kChoices[i].warning == warning) return i;
  return -1;
}

std::int32_t Event() { return *kModel.event; }

void Show(int c) { HmiWrnChoicePopupShow(kChoices[c].warning, gChart.status[c], gChart.selection[c]); }

// Entering a cursor state that is not yet active stores its selection and shows the
// pop-up with it.
void EnterCursor(int c, std::uint8_t cursor) {
  if (gChart.cursor[c] == cursor) return;
  gChart.cursor[c] = cursor;
  gChart.selection[c] = cursor == CUR_LINE1 ? 0 : 1;
  Show(c);
}

void EnterChoice(int c) {
  const Choice& k = kChoices[c];
  if (gChart.popup == k.code) return;
  gChart.popup = k.code;
  gChart.status[c] = gChart.selection[c] = static_cast<std::uint8_t>(k.read());
  Show(c);
  const std::uint8_t sel = gChart.selection[c];
  EnterCursor(c, *k.word != 0 && (sel == 0 || sel == 2) ? CUR_LINE1 : CUR_LINE2);
}

void EnterPopup(std::uint16_t id) {
  const int c = ChoiceOfWarning(id);
  if (c >= 0) return EnterChoice(c);
  if (id == 129) {
    if (gChart.popup == POP_HEATER) return;
    gChart.popup = POP_HEATER;
    return HmiWrnFohStopPopup();
  }
  gChart.popup = POP_OTHER;
}

// Leaves the active pop-up state: no exit actions.
void LeavePopup() {
  const int c = ChoiceOfCode(gChart.popup);
  if (c >= 0) gChart.cursor[c] = 0;
  gChart.popup = 0;
}

void EnterIdle() {
  if (gChart.running == RUN_IDLE) return;
  gChart.running = RUN_IDLE;
  hmi_warnings_zandar_model_evPopupAreaExit();
}

void ChoiceStep(int c, std::int32_t ev) {
  const Choice& k = kChoices[c];
  if (ev == EV_REFRESH) {
    const std::uint8_t now = static_cast<std::uint8_t>(k.read());
    if (now != gChart.status[c]) {
      gChart.status[c] = now;
      Show(c);
    }
  }
  const std::uint8_t cursor = gChart.cursor[c];
  if (cursor != CUR_LINE1 && cursor != CUR_LINE2) {
    gChart.cursor[c] = 0;
    return;
  }
  if (ev == EV_DOWN || ev == EV_UP) return EnterCursor(c, cursor == CUR_LINE2 ? CUR_LINE1 : CUR_LINE2);
  if (ev == EV_OK) {
    k.send(gChart.selection[c]);
    hmi_warnings_zandar_model_evOkPressed();
    hmi_system_model_evRefresh();
    return;
  }
  if (ev == EV_LANGUAGE) Show(c);
}

void ShownStep() {
  std::int32_t ev = Event();
  if (ev == EV_EXIT) {
    LeavePopup();
    gChart.running = 0;
    return EnterIdle();
  }
  const std::uint8_t popup = gChart.popup;
  const std::uint16_t id = gChart.idCopy;
  bool relayed = false;
  if (ev == EV_OK) {
    hmi_warnings_zandar_model_evOkPressed();
    hmi_system_model_evRefresh();
    relayed = true;
  } else if (ev == EV_UP || ev == EV_DOWN || ev == EV_LEFT || ev == EV_RIGHT) {
    hmi_warnings_zandar_model_evOtherButton();
    hmi_system_model_evRefresh();
    relayed = true;
  }
  // The relays may have moved the chart on to another pop-up: the press was not
  // meant for that one.
  if (relayed && (gChart.running != RUN_SHOWN || gChart.popup != popup || gChart.idCopy != id)) return;
  ev = Event();
  if (ev == EV_POPUP_CHANGED && stWrnPopupID != gChart.idCopy) {
    gChart.idCopy = stWrnPopupID;
    LeavePopup();
    return EnterPopup(gChart.idCopy);
  }
  switch (gChart.popup) {
    case POP_ALARM:
    case POP_FRONT:
    case POP_REAR:
      return ChoiceStep(ChoiceOfCode(gChart.popup), ev);
    case POP_HEATER:
      if (ev == EV_REFRESH) HmiWrnFohStopRefresh();
      if (ev == EV_OK) HmiWrnSendFohStopRunning();
      return;
    case POP_OTHER:
      return;
    default:
      gChart.popup = 0;
      return;
  }
}

void Running() {
  // The relays come first, in idle and in pop-up shown alike.
  if (Event() == EV_UNITS) hmi_warnings_zandar_model_evUnitsChanged();
  if (Event() == EV_REFRESH) hmi_warnings_zandar_model_evRefresh();
  if (Event() == EV_LANGUAGE) hmi_warnings_zandar_model_evLanguageChanged();
  switch (gChart.running) {
    case RUN_IDLE:
      if (Event() == EV_ENTER) {
        gChart.running = RUN_SHOWN;
        hmi_warnings_zandar_model_evPopupAreaEnter();
        gChart.idCopy = stWrnPopupID;
        EnterPopup(gChart.idCopy);
      }
      return;
    case RUN_SHOWN:
      return ShownStep();
    default:
      gChart.running = 0;
      return;
  }
}

void EnterRunning() { EnterIdle(); }

void Step() { hmi_model::ChartStep(gChart.top, Event(), EV_START, EnterRunning, Running); }

void Send(std::int32_t event) { hmi_model::Broadcast(kModel, event, Step); }

// The button entries step only the running state.
void Button(std::uint8_t value, std::int32_t released, std::int32_t pressed, std::int32_t held) {
  const std::int32_t ev = value == 0 ? released : value == 1 ? pressed : value == 3 ? held : hmi_model::kNoEvent;
  if (ev == hmi_model::kNoEvent) return;
  hmi_model::Broadcast(kModel, ev, [] {
    if (gChart.top.active != 0 && gChart.top.state == hmi_model::kTopRunning) Running();
  });
}

}  // namespace

void hmi_warnings_apps_model_resetEvent(void) { hmi_model::ResetEvent(kModel); }
void hmi_warnings_apps_model_initialize(void) { std::memset(&gChart, 0, sizeof gChart); }
void hmi_warnings_apps_model_chart(void) { hmi_model::ChartEntry(kModel, Step); }
void hmi_warnings_apps_model_evStart(void) { Send(EV_START); }
void hmi_warnings_apps_model_evEnter(void) { Send(EV_ENTER); }
void hmi_warnings_apps_model_evExit(void) { Send(EV_EXIT); }
void hmi_warnings_apps_model_evRefresh(void) { Send(EV_REFRESH); }
void hmi_warnings_apps_model_evUnitsChanged(void) { Send(EV_UNITS); }
void hmi_warnings_apps_model_evPopupChanged(void) { Send(EV_POPUP_CHANGED); }
void hmi_warnings_apps_model_evLanguageChanged(void) { Send(EV_LANGUAGE); }

void hmi_warnings_apps_model_evDownButton(std::uint8_t v) { Button(v, 14, 9, 4); }
void hmi_warnings_apps_model_evLeftButton(std::uint8_t v) { Button(v, 15, 10, 5); }
void hmi_warnings_apps_model_evOkButton(std::uint8_t v) { Button(v, 16, 11, 6); }
void hmi_warnings_apps_model_evRightButton(std::uint8_t v) { Button(v, 17, 12, 7); }
void hmi_warnings_apps_model_evUpButton(std::uint8_t v) { Button(v, 18, 13, 8); }

std::uint8_t hmi_warnings_apps_model_softTimerExpired(std::uint8_t id) {
  if (id != HMI_WRN_COUNTDOWN_TIMER) return 0;
  HmiWrnCountDownStep();
  Send(EV_REFRESH);
  return 1;
}
