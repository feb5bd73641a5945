// The settings model: the settings page of the left-hand message centre, opened on
// the root the system model chooses. The list turns button gestures into menu moves,
// setting requests and the opening of special screens; the special screens are the
// information pages, the heater time editor and the hold-to-confirm sequences with
// their settings timers; data, unit and language changes redraw what is shown.
//
// A settings timer runs only while the screen state that started it is shown: leaving
// the screen, or the page, cancels every running one, so a late expiry never acts on
// a screen opened afterwards.
#include <cstring>

#include "hmi_data_model.h"
#include "hmi_settings_chart.h"
#include "hmi_stg_menu.h"
#include "hmi_system.h"
#include "hmi_system_model/hmi_system_model.h"
#include "hmi_warnings_zandar_model/hmi_warnings_zandar_model.h"

// Runs the settings page as a state machine nested in three levels: page closed or open, list or
// special screen, and the sub-state of the open screen. The entry points at the end broadcast an
// event; Running passes it by page to View, which hands it to ListView or ScreenView. Opening an
// item sets the view and calls hmi_settings_model_openScreen, and a screen returns by raising
// EV_LEAVE_SCREEN while its own event is still being handled. States live in gChart, the opened
// item's kind and the running timers in gData. The chart has to be started before an enter event
// can open the page.
std::int32_t _sfEvent_hmi_settings_model_ = hmi_model::kNoEvent;

namespace hmi_stg_model {

// Zero in a state field means that no such state is active, which is why the page, view, screen
// and sub-state enumerations start at 1.
Chart gChart = {};
Data gData = {};

namespace {

constexpr std::uint8_t kTowWarningActive = 156;
constexpr std::uint8_t kTowWarning = 154;

// Declared ahead because the calls form a loop: Step runs the screen handlers, and these call Send
// again through Leave.
void Step();
void Send(std::int32_t event) { hmi_model::Broadcast(kModel, event, Step); }

// ---- timers ------------------------------------------------------------------------

void TimerStart(std::uint8_t k, std::uint32_t ms) {
  // The stored duration doubles as the running mark, so ms must not be 0, or TimerCancel would
  // take the timer for stopped. Starting a timer again replaces the mark, as when TPMS moves from
  // its 4000 wait to a 2000 result page.
  gData.timerMs[k] = ms;
  HmiStgTimerStart(k, ms);
}

void TimerCancel(std::uint8_t k) {
  // A timer that was not started, or has already fired, causes no cancel call.
  if (gData.timerMs[k] == 0) return;
  gData.timerMs[k] = 0;
  HmiStgTimerCancel(k);
}

void TimersCancel() {
  for (std::uint8_t k = 0; k < 4; ++k) TimerCancel(k);
}

// ---- leaving a screen ----------------------------------------------------------------

// The open screen's sub-state is left; nothing is drawn.
void ScreenExit() {
  // Zeroing the sub-states is needed for reopening: openScreen returns early when a screen is
  // already in its first state, and for neutral tow it looks at the sub-state alone.
  gChart.pelionClear = 0;
  gChart.pelionCreate = 0;
  gChart.heater = 0;
  gChart.neutralTow = 0;
  gChart.oilLife = 0;
  gChart.tpmsInner = 0;
  gChart.tpms = 0;
  gChart.busy = 0;
  gChart.createHold = 0;
  gChart.screen = 0;
  // Stops whichever timers the screen had running, since the list and the next screen use the same
  // four numbers.
  TimersCancel();
}

// Event 24, raised inside the chart: back to the list.
void Leave() { Send(EV_LEAVE_SCREEN); }

// Carries out EV_LEAVE_SCREEN. The visible items are refreshed first because data changes that
// arrived while the screen was open went to the screen and not to the list.
void BackToList() {
  HmiStgRefreshVisible();
  // Set before drawing. The list uses the same value 2 when it steps back to a parent menu, while
  // 1 goes with opening.
  enuSettingsAnim = 2;
  HmiStgDrawPage();
  ScreenExit();
  gChart.view = VIEW_LIST;
}

// ---- opening a screen ------------------------------------------------------------------

void Info(std::uint8_t screen, void (*show)()) {
  gChart.screen = screen;
  HmiStgEnterInfoScreen(gData.kind);
  // The traffic sign page passes no function of its own and gets by with HmiStgEnterInfoScreen.
  if (show != nullptr) show();
}

// Opens the screen belonging to the selected item's kind. The view must already be VIEW_SCREEN,
// because two paths below leave again at once and ListView would ignore that event. Kinds already
// in their opening state return early, so their page is not drawn and their request not sent a
// second time.
void hmi_settings_model_openScreen() {
  gData.kind = HmiStgSelectedItemType();
  switch (gData.kind) {
    case STG_KIND_PELION_CREATE:
      if (gChart.screen == SCR_PELION_CREATE && gChart.pelionCreate == CRT_QUESTION_SENT) return;
      gChart.screen = SCR_PELION_CREATE;
      gChart.pelionCreate = CRT_QUESTION_SENT;
      HmiStgShowPelionCreate(0);
      // With no slot state reported, the backup slot is set to 3, so that a completed hold takes
      // the waiting path in PelionCreateHeld and does not act on a 1 or 2 left from before.
      if (u8StgPESlotStateIn == 0) u8StgBackupSlot = 3;
      // Request 1 goes out on opening, before OK is pressed. Leaving from the question page takes
      // it back with request 0.
      HmiStgSendPelionCreate(1);
      return;
    case STG_KIND_PELION_CLEAR:
      if (gChart.screen == SCR_PELION_CLEAR && gChart.pelionClear == CLR_QUESTION) return;
      gChart.screen = SCR_PELION_CLEAR;
      gChart.pelionClear = CLR_QUESTION;
      HmiStgShowPelionClear(0);
      return;
    case STG_KIND_TPMS_RESET:
      if (gChart.screen == SCR_TPMS_RESET && gChart.tpms == TPMS_QUESTION) return;
      gChart.screen = SCR_TPMS_RESET;
      gChart.tpms = TPMS_QUESTION;
      HmiStgShowTpmsReset(0);
      return;
    case STG_KIND_NEUTRAL_TOW:
      gChart.screen = SCR_NEUTRAL_TOW;
      // The question is offered only while neutral tow is not enabled; with another status a
      // warning is requested and the list comes back immediately.
      if (u8StgNeutralTowEnabledStatus == 0) {
        if (gChart.neutralTow == TOW_QUESTION) return;
        gChart.neutralTow = TOW_QUESTION;
        HmiStgShowNeutralTow(0);
        return;
      }
      HmiWrnRequestShow(HmiWrnIsActive(kTowWarningActive) != 0 ? kTowWarningActive : kTowWarning);
      gChart.neutralTow = TOW_ENABLED;
      // The leave event is handled within this call, so on return the screen and its sub-state are
      // already cleared and nothing may be set after it.
      return Leave();
    case STG_KIND_OIL_LIFE:
      if (gChart.screen == SCR_OIL_LIFE && gChart.oilLife == OIL_QUESTION) return;
      gChart.screen = SCR_OIL_LIFE;
      gChart.oilLife = OIL_QUESTION;
      HmiStgShowOilLife(0);
      return;
    case STG_KIND_OVERSPEED_1:
      gChart.screen = SCR_OVERSPEED_1;
      return;
    case STG_KIND_OVERSPEED_2:
      gChart.screen = SCR_OVERSPEED_2;
      return;
    case STG_KIND_AUTO_START_STOP:
      if (gChart.screen != SCR_AUTO_START_STOP) Info(SCR_AUTO_START_STOP, HmiStgShowAutoStartStop);
      return;
    case STG_KIND_DRIVER_MONITORING:
      if (gChart.screen != SCR_DRIVER_MONITORING) Info(SCR_DRIVER_MONITORING, HmiStgShowDriverMonitoring);
      return;
    case STG_KIND_TRAFFIC_SIGN_INFO:
      if (gChart.screen != SCR_TRAFFIC_SIGN_INFO) Info(SCR_TRAFFIC_SIGN_INFO, nullptr);
      return;
    case STG_KIND_PELION_INFO:
      if (gChart.screen != SCR_PELION_INFO) Info(SCR_PELION_INFO, HmiStgShowPelionInfo);
      return;
    case STG_KIND_SEAT_BELT:
      if (gChart.screen != SCR_SEAT_BELT) Info(SCR_SEAT_BELT, HmiStgShowSeatBelt);
      return;
    case STG_KIND_AWD:
      if (gChart.screen != SCR_AWD) Info(SCR_AWD, HmiStgShowAwd);
      return;
    case STG_KIND_HEATER_ONE_TIME:
    case STG_KIND_HEATER_TIMER_1:
    case STG_KIND_HEATER_TIMER_2:
      // One editor serves three kinds of item; gData.kind keeps them apart in later requests and
      // redraws. It opens on the hour.
      if (gChart.screen == SCR_HEATER_TIME && gChart.heater == HTR_HOUR) return;
      gChart.screen = SCR_HEATER_TIME;
      gChart.heater = HTR_HOUR;
      HmiStgShowHeaterTime(gData.kind, 1);
      return;
    default:
      // A kind without a screen would otherwise leave the view on VIEW_SCREEN with no handler to
      // get back from it.
      return Leave();
  }
}

// ---- the hold-to-confirm screens ---------------------------------------------------------

void StartHold(void (*show)(std::uint32_t)) {
  // Stays set after OK is released and through the result pages; leaving the screen clears it. The
  // pages are numbered alike, 1 being the one shown while OK is held.
  gChart.busy = 1;
  show(1);
}

// Asks for a long press on OK before clearing. Letting go early shows page 2 and returns to the
// list after 2000; holding long enough sends request 1 and shows page 4 until left is released or
// timer 3 expires.
void PelionClear(std::int32_t ev) {
  switch (gChart.pelionClear) {
    case CLR_QUESTION:
      // Needs a fresh press. The press that opened the screen was used up by the list, and its
      // later held or release event finds no branch here, so keeping OK down from the list
      // confirms nothing.
      if (ev == EV_OK_PRESS) {
        StartHold(HmiStgShowPelionClear);
        gChart.pelionClear = CLR_HOLDING;
      } else if (ev == EV_LEFT_RELEASE) {
        Leave();
      } else if (ev == EV_LANGUAGE_CHANGED) {
        HmiStgShowPelionClear(0);
      }
      return;
    case CLR_HOLDING:
      if (ev == EV_OK_RELEASE) {
        HmiStgShowPelionClear(2);
        TimerStart(0, 2000);
        gChart.pelionClear = CLR_RELEASED;
      } else if (ev == EV_OK_HELD) {
        HmiStgShowPelionClear(4);
        HmiStgSendPelionClear(1);
        TimerStart(3, 4000);
        gChart.pelionClear = CLR_REQUESTED;
      } else if (ev == EV_LANGUAGE_CHANGED) {
        HmiStgShowPelionClear(0);
      }
      return;
    case CLR_RELEASED:
      if (ev == EV_OK_PRESS) {
        // A second attempt within the 2000 stops the pending return to the list and starts holding
        // again.
        TimerCancel(0);
        StartHold(HmiStgShowPelionClear);
        gChart.pelionClear = CLR_HOLDING;
      } else if (ev == EV_LEFT_RELEASE || ev == EV_TIMER_0) {
        Leave();
      } else if (ev == EV_LANGUAGE_CHANGED) {
        HmiStgShowPelionClear(2);
      }
      return;
    case CLR_REQUESTED:
      if (ev == EV_LEFT_RELEASE || ev == EV_TIMER_3) {
        // Ends the request made with 1, on both ways out of this state.
        HmiStgSendPelionClear(0);
        Leave();
      } else if (ev == EV_LANGUAGE_CHANGED) {
        HmiStgShowPelionClear(4);
      }
      return;
    default:
      return;
  }
}

// The create result pages: 3 (slot 2 answered) or 6 (slot 1, or no key-less start).
void CreateResult3() {
  HmiStgShowPelionCreate(3);
  HmiStgSendPelionCreate(0);
  // Ends the page after 4000 if left is not released sooner. Request 0 is sent once more on
  // leaving.
  TimerStart(3, 4000);
  gChart.pelionCreate = CRT_RESULT_3;
}

void CreateResult6() {
  // Unlike result 3, this page sends request 2 on entry, and 0 follows when it is left.
  HmiStgSendPelionCreate(2);
  TimerStart(3, 4000);
  HmiStgShowPelionCreate(6);
  gChart.pelionCreate = CRT_RESULT_6;
}

// Decides what a completed hold leads to. With PEPS 1, slot 3 starts a wait, slot 2 gives result 3
// and slot 1 gives result 6; with PEPS 0 it is result 6 whatever the slot. Other combinations
// change nothing and keep createHold set, so a further held event looks at the values again.
void PelionCreateHeld() {
  if (gChart.createHold == 0) return;
  const std::uint8_t peps = u8StgVOPSConfigPEPS;
  const std::uint8_t slot = u8StgBackupSlot;
  if (peps == 1 && slot == 3) {
    gChart.createHold = 0;
    HmiStgShowPelionCreate(4);
    HmiStgSendPelionCreate(3);
    // Limits the wait for a new slot value to 30000; expiry is treated like releasing left.
    TimerStart(1, 30000);
    gChart.pelionCreate = CRT_WAITING;
  } else if (peps == 1 && slot == 2) {
    gChart.createHold = 0;
    CreateResult3();
  } else if ((peps == 1 && slot == 1) || peps == 0) {
    gChart.createHold = 0;
    CreateResult6();
  }
}

void PelionCreate(std::int32_t ev) {
  // Page to redraw, indexed by sub-state, as the two numberings differ: CRT_WAITING is 4 and shows
  // page 4, but CRT_RESULT_3 is 5 and shows page 3.
  static constexpr std::uint32_t kPage[] = {0, 0, 0, 2, 4, 3, 6};
  if (ev == EV_LANGUAGE_CHANGED && gChart.pelionCreate != CRT_HOLDING) {
    HmiStgShowPelionCreate(kPage[gChart.pelionCreate]);
    return;
  }
  switch (gChart.pelionCreate) {
    case CRT_QUESTION_SENT:
      if (ev == EV_OK_PRESS) {
        // Armed by each new press and dropped on release or once the hold has been acted on, so
        // repeated held events do not send the request twice.
        gChart.createHold = 1;
        StartHold(HmiStgShowPelionCreate);
        gChart.pelionCreate = CRT_HOLDING;
      } else if (ev == EV_LEFT_RELEASE) {
        HmiStgSendPelionCreate(0);
        Leave();
      }
      return;
    case CRT_HOLDING:
      if (ev == EV_OK_RELEASE) {
        gChart.createHold = 0;
        HmiStgShowPelionCreate(2);
        HmiStgSendPelionCreate(0);
        TimerStart(0, 2000);
        gChart.pelionCreate = CRT_RELEASED;
      } else if (ev == EV_LANGUAGE_CHANGED) {
        HmiStgShowPelionCreate(0);
      } else if (ev == EV_OK_HELD) {
        PelionCreateHeld();
      }
      return;
    case CRT_WAITING:
      // Slot 3 means no answer yet and keeps the wait going. Slot 2 or 1 stops timer 1 first,
      // because the result page runs on timer 3 and the old limit would remain active beside it.
      if (ev == EV_DATA_CHANGED) {
        if (u8StgBackupSlot == 2) {
          TimerCancel(1);
          CreateResult3();
        } else if (u8StgBackupSlot == 1) {
          TimerCancel(1);
          CreateResult6();
        }
      } else if (ev == EV_LEFT_RELEASE || ev == EV_TIMER_1) {
        HmiStgSendPelionCreate(0);
        Leave();
      }
      return;
    case CRT_RELEASED:
      if (ev == EV_OK_PRESS) {
        TimerCancel(0);
        gChart.createHold = 1;
        StartHold(HmiStgShowPelionCreate);
        gChart.pelionCreate = CRT_HOLDING;
      } else if (ev == EV_LEFT_RELEASE || ev == EV_TIMER_0) {
        Leave();
      }
      return;
    case CRT_RESULT_3:
    case CRT_RESULT_6:
      if (ev == EV_LEFT_RELEASE || ev == EV_TIMER_3) {
        HmiStgSendPelionCreate(0);
        Leave();
      }
      return;
    default:
      return;
  }
}

// Failure page (the vehicle refused or never answered).
void TpmsFailed() {
  HmiStgShowTpmsReset(4);
  // Timer 0 changes its role here, from the 4000 limit for the answer to the 2000 during which the
  // page stays.
  TimerStart(0, 2000);
  HmiStgSendTpmsReset(0);
  gChart.tpmsInner = 0;
  gChart.tpms = TPMS_RESULT_4;
}

// The vehicle's answer and the answer time count only once the reset has been
// requested: a status left from an earlier reset reports nothing.
void TpmsResetting(std::int32_t ev) {
  // The order of the checks sets the priority: timeout, refusal, success, and only then the
  // buttons. The status is looked at on whatever event comes in, so an answer already present wins
  // over a release of left.
  const bool requested = gChart.tpmsInner == TPMS_WAITING;
  if (requested && ev == EV_TIMER_0) return TpmsFailed();
  if (requested && u8StgTpmsResetStatus == 2) return TpmsFailed();
  if (requested && u8StgTpmsResetStatus == 1) {
    HmiStgShowTpmsReset(5);
    HmiStgSendTpmsReset(0);
    TimerStart(0, 2000);
    gChart.tpmsInner = 0;
    gChart.tpms = TPMS_RESULT_5;
    return;
  }
  if (ev == EV_LEFT_RELEASE) {
    HmiStgSendTpmsReset(0);
    return Leave();
  }
  if (ev == EV_LANGUAGE_CHANGED) {
    HmiStgShowTpmsReset(0);
    // A language change goes back to the hold phase and drops the answer time. A request already
    // sent is no longer waited for, and OK has to be held again.
    TimerCancel(0);
    gChart.tpmsInner = TPMS_HOLD;
    return;
  }
  if (gChart.tpmsInner != TPMS_HOLD) return;
  if (ev == EV_OK_RELEASE) {
    HmiStgShowTpmsReset(2);
    TimerStart(0, 2000);
    gChart.tpmsInner = 0;
    gChart.tpms = TPMS_RELEASED;
  } else if (ev == EV_OK_HELD) {
    HmiStgSendTpmsReset(1);
    // Limits the wait for the vehicle's answer to 4000. The inner state set next is what makes the
    // checks at the top count.
    TimerStart(0, 4000);
    gChart.tpmsInner = TPMS_WAITING;
  }
}

void Tpms(std::int32_t ev) {
  switch (gChart.tpms) {
    case TPMS_QUESTION:
      if (ev == EV_OK_PRESS) {
        StartHold(HmiStgShowTpmsReset);
        gChart.tpms = TPMS_RESETTING;
        gChart.tpmsInner = TPMS_HOLD;
      } else if (ev == EV_LEFT_RELEASE) {
        Leave();
      } else if (ev == EV_LANGUAGE_CHANGED) {
        HmiStgShowTpmsReset(0);
      }
      return;
    case TPMS_RESETTING:
      return TpmsResetting(ev);
    case TPMS_RELEASED:
    case TPMS_RESULT_4:
    case TPMS_RESULT_5:
      if (ev == EV_LEFT_RELEASE || ev == EV_TIMER_0) {
        Leave();
      } else if (ev == EV_LANGUAGE_CHANGED) {
        HmiStgShowTpmsReset(gChart.tpms == TPMS_RELEASED ? 2 : gChart.tpms == TPMS_RESULT_4 ? 4 : 5);
      }
      return;
    default:
      return;
  }
}

void OilLife(std::int32_t ev) {
  // Page by sub-state: OIL_RELEASED is 3 and shows page 2, OIL_REQUESTED is 4 and shows page 3.
  static constexpr std::uint32_t kPage[] = {0, 0, 0, 2, 3};
  const std::uint8_t state = gChart.oilLife;
  switch (state) {
    case OIL_QUESTION:
      if (ev == EV_OK_PRESS) {
        StartHold(HmiStgShowOilLife);
        gChart.oilLife = OIL_HOLDING;
      } else if (ev == EV_LEFT_RELEASE) {
        Leave();
      } else if (ev == EV_DATA_CHANGED || ev == EV_LANGUAGE_CHANGED) {
        HmiStgShowOilLife(0);
      }
      return;
    case OIL_HOLDING:
      if (ev == EV_OK_RELEASE) {
        HmiStgShowOilLife(2);
        TimerStart(0, 2000);
        gChart.oilLife = OIL_RELEASED;
      } else if (ev == EV_OK_HELD) {
        HmiStgShowOilLife(3);
        TimerStart(0, 2000);
        // No answer is awaited. The page disappears after 2000 or when left is released.
        HmiStgSendResetOilLife(0);
        gChart.oilLife = OIL_REQUESTED;
      } else if (ev == EV_DATA_CHANGED || ev == EV_LANGUAGE_CHANGED) {
        HmiStgShowOilLife(0);
      }
      return;
    case OIL_RELEASED:
    case OIL_REQUESTED:
      if (ev == EV_LEFT_RELEASE || ev == EV_TIMER_0) {
        Leave();
      } else if (ev == EV_DATA_CHANGED || ev == EV_LANGUAGE_CHANGED) {
        HmiStgShowOilLife(kPage[state]);
      }
      return;
    default:
      return;
  }
}

// Tells whether waiting for the vehicle can end. Modify status 1 ends it on its own; with 0,
// either a disabled status of 1 or an enabled status of 1 is needed, so 0, 0, 0 keeps waiting.
// Other modify values keep it waiting too.
bool TowDone() {
  const std::uint8_t modify = u8StgNeutralTowModifyStatus;
  const std::uint8_t disabled = u8StgNeutralTowDisabledStatus;
  return modify == 1 || (modify == 0 && disabled == 1) ||
         (modify == 0 && disabled == 0 && u8StgNeutralTowEnabledStatus == 1);
}

void NeutralTow(std::int32_t ev) {
  // Page by sub-state: released 3 shows page 3, requested 4 shows page 2, waiting 5 shows page 4.
  // The range test below keeps the enabled state, which has no page, from being drawn.
  static constexpr std::uint32_t kPage[] = {0, 0, 0, 3, 2, 4, 0};
  const std::uint8_t state = gChart.neutralTow;
  if (ev == EV_LANGUAGE_CHANGED && state >= TOW_QUESTION && state <= TOW_WAIT_VEHICLE) {
    HmiStgShowNeutralTow(kPage[state]);
    return;
  }
  switch (state) {
    case TOW_QUESTION:
      if (ev == EV_OK_PRESS) {
        StartHold(HmiStgShowNeutralTow);
        gChart.neutralTow = TOW_HOLDING;
      } else if (ev == EV_LEFT_RELEASE || (ev == EV_DATA_CHANGED && u8StgNeutralTowModifyStatus == 1)) {
        Leave();
      }
      return;
    case TOW_HOLDING:
      if (ev == EV_OK_RELEASE) {
        HmiStgShowNeutralTow(3);
        TimerStart(0, 2000);
        gChart.neutralTow = TOW_RELEASED;
      } else if (ev == EV_OK_HELD) {
        HmiStgShowNeutralTow(2);
        HmiStgSendNeutralTow(0);
        // Gives the vehicle 500 to report neutral tow as enabled before page 4 is shown.
        TimerStart(2, 500);
        gChart.neutralTow = TOW_REQUESTED;
      }
      return;
    case TOW_RELEASED:
      if (ev == EV_TIMER_0 || ev == EV_LEFT_RELEASE) Leave();
      return;
    case TOW_REQUESTED:
      // Everything but this timer is ignored, left and data changes included; the enabled status
      // is read once, when the timer expires.
      if (ev != EV_TIMER_2) return;
      if (u8StgNeutralTowEnabledStatus != 1) {
        HmiStgShowNeutralTow(4);
        gChart.neutralTow = TOW_WAIT_VEHICLE;
      } else {
        Leave();
      }
      return;
    case TOW_WAIT_VEHICLE:
      // No timer runs in this state, so it lasts until left is released or a data change satisfies
      // TowDone.
      if (ev == EV_LEFT_RELEASE || (ev == EV_DATA_CHANGED && TowDone())) Leave();
      return;
    default:
      return;  // enabled: the leave raised at opening takes it back to the list
  }
}

// ---- the other screens --------------------------------------------------------------------

void HeaterTime(std::int32_t ev) {
  // Edits by request: up sends 0 and down sends 1 for the active field, and the chart keeps no
  // time of its own. The new time appears when the data change comes back. Right moves from hour
  // to minute; left goes back to the hour and from there to the list.
  const std::uint8_t kind = gData.kind;
  if (gChart.heater == HTR_HOUR) {
    switch (ev) {
      case EV_UP_PRESS: HmiStgSendHeaterHour(kind, 0); return;
      case EV_DOWN_PRESS: HmiStgSendHeaterHour(kind, 1); return;
      case EV_RIGHT_PRESS:
        gChart.heater = HTR_MINUTE;
        HmiStgShowHeaterTime(kind, 2);
        return;
      case EV_LEFT_PRESS: return Leave();
      // New data updates the shown time, while a language change or a change of field shows the
      // whole screen again. The last argument is the active field, 1 for hour and 2 for minute.
      case EV_DATA_CHANGED: HmiStgUpdateHeaterTime(kind, 1); return;
      case EV_LANGUAGE_CHANGED: HmiStgShowHeaterTime(kind, 1); return;
      default: return;
    }
  }
  if (gChart.heater == HTR_MINUTE) {
    switch (ev) {
      case EV_LEFT_PRESS:
        gChart.heater = HTR_HOUR;
        HmiStgShowHeaterTime(kind, 1);
        return;
      case EV_UP_PRESS: HmiStgSendHeaterMinute(kind, 0); return;
      case EV_DOWN_PRESS: HmiStgSendHeaterMinute(kind, 1); return;
      case EV_DATA_CHANGED: HmiStgUpdateHeaterTime(kind, 2); return;
      case EV_LANGUAGE_CHANGED: HmiStgShowHeaterTime(kind, 2); return;
      default: return;
    }
  }
}

// What an information page does for the three events that can change it. A null entry means the
// page ignores that event.
struct InfoOps {
  void (*update)();       // event 1
  void (*unitsShow)();    // event 22
  void (*languageShow)(); // event 32
};

InfoOps InfoOf(std::uint8_t screen) {
  switch (screen) {
    case SCR_AUTO_START_STOP:
      return {HmiStgUpdateAutoStartStop, HmiStgShowAutoStartStop, HmiStgShowAutoStartStop};
    case SCR_DRIVER_MONITORING:
      return {HmiStgUpdateDriverMonitoring, HmiStgShowDriverMonitoring, HmiStgShowDriverMonitoring};
    // Has no update function because this page is redrawn by its own event, EV_AWD_STATUS, which
    // InfoScreen handles.
    case SCR_AWD: return {nullptr, HmiStgShowAwd, HmiStgShowAwd};
    case SCR_PELION_INFO: return {HmiStgUpdatePelionInfo, HmiStgShowPelionInfo, HmiStgShowPelionInfo};
    case SCR_SEAT_BELT: return {HmiStgUpdateSeatBelt, nullptr, HmiStgShowSeatBelt};
    default: return {nullptr, nullptr, nullptr};
  }
}

void InfoScreen(std::int32_t ev) {
  // These pages close on the press, while the confirm pages close on the release. The release that
  // follows reaches the list, which has no action for it, but a held event there leads to the main
  // menu.
  if (ev == EV_LEFT_PRESS) return Leave();
  const InfoOps ops = InfoOf(gChart.screen);
  void (*op)() = nullptr;
  if (ev == EV_DATA_CHANGED) op = ops.update;
  if (ev == EV_UNITS_CHANGED) op = ops.unitsShow;
  if (ev == EV_LANGUAGE_CHANGED) op = ops.languageShow;
  if (ev == EV_AWD_STATUS && gChart.screen == SCR_AWD) op = HmiStgShowAwd;
  if (op != nullptr) op();
}

void ScreenView(std::int32_t ev) {
  // Tested before the screen is looked at, so that leaving works alike for all of them.
  if (ev == EV_LEAVE_SCREEN) return BackToList();
  switch (gChart.screen) {
    case SCR_PELION_CLEAR: return PelionClear(ev);
    case SCR_PELION_CREATE: return PelionCreate(ev);
    case SCR_TPMS_RESET: return Tpms(ev);
    case SCR_OIL_LIFE: return OilLife(ev);
    case SCR_NEUTRAL_TOW: return NeutralTow(ev);
    case SCR_HEATER_TIME: return HeaterTime(ev);
    case SCR_AUTO_START_STOP:
    case SCR_DRIVER_MONITORING:
    case SCR_AWD:
    case SCR_PELION_INFO:
    case SCR_SEAT_BELT:
    case SCR_TRAFFIC_SIGN_INFO:
      return InfoScreen(ev);
    case SCR_OVERSPEED_1:
    case SCR_OVERSPEED_2:
      if (ev == EV_LEFT_PRESS) Leave();
      return;
    default:
      return;
  }
}

// ---- the list --------------------------------------------------------------------------------

void LeaveToMainMenu() {
  // The transition is set ahead of the page request it belongs to. The chart does not close its
  // page here; that happens with EV_EXIT.
  HmiSysSetMenuTransition(2);
  hmi_system_model_evPageRequest(0);
}

void ListView(std::int32_t ev) {
  if ((ev == EV_RIGHT_PRESS || ev == EV_OK_PRESS) && HmiStgSelectedOpensScreen()) {
    enuSettingsAnim = 1;
    // Has to come before the call, since openScreen may raise the leave event at once and only
    // ScreenView handles that.
    gChart.view = VIEW_SCREEN;
    hmi_settings_model_openScreen();
    return;
  }
  const std::uint8_t kind = HmiStgSelectedItemType();
  switch (ev) {
    case EV_LEFT_PRESS:
      if (HmiStgMenuIsRoot()) return LeaveToMainMenu();
      HmiStgMenuBack();
      enuSettingsAnim = 2;
      HmiStgDrawPage();
      return;
    case EV_UP_PRESS: return HmiStgMenuUp();
    case EV_DOWN_PRESS: return HmiStgMenuDown();
    case EV_OK_PRESS:
      if (kind == STG_KIND_SUBMENU) return HmiStgEnterSubmenu();
      // For an on/off item with a submenu the two buttons differ: OK toggles the setting, right
      // goes into the submenu.
      if (kind == STG_KIND_ONOFF || kind == STG_KIND_OPTION || kind == STG_KIND_ONOFF_SUBMENU)
        return HmiStgActivateItem();
      return;
    case EV_RIGHT_PRESS:
      if (kind == STG_KIND_SUBMENU || kind == STG_KIND_ONOFF_SUBMENU) HmiStgEnterSubmenu();
      return;
    case EV_DATA_CHANGED: return HmiStgRefreshPage();
    case EV_LANGUAGE_CHANGED: return HmiStgDrawPage();
    case EV_SOFT_TIMER: return hmi_system_model_evShowRequestedPage();
    // Works from any depth, while a press steps back a single level and leaves only from a root.
    case EV_LEFT_HELD: return LeaveToMainMenu();
    default: return;
  }
}

// The view state's function (also run alone for soft timer 15).
void View(std::int32_t ev) {
  if (gChart.view == VIEW_LIST) ListView(ev);
  else if (gChart.view == VIEW_SCREEN) ScreenView(ev);
}

// ---- the page ----------------------------------------------------------------------------------

bool RememberedItemSelected() {
  // Confirms that the selection really landed on the remembered item, which may have become hidden
  // since. It compares the item's screen with stStgMenuLastItem and rejects null, as two nulls
  // would otherwise count as a match.
  if (stStgMenuCurrent == nullptr || stStgMenuCurrent->selection == nullptr) return false;
  const tStgMenuState& s = *stStgMenuCurrent->selection;
  // Keeps the index inside stStgActiveMenu before it is read below.
  if (s.count == 0 || s.selected >= STG_ACTIVE_MENU_SIZE) return false;
  const tStgMenuItem* item = stStgActiveMenu[s.selected];
  return item != nullptr && item->screen != nullptr && item->screen == stStgMenuLastItem;
}

void PageEnter() {
  gChart.page = PAGE_OPEN;
  gChart.busy = 0;
  // Comes first on both paths, as the menu must be entered before an item in it can be selected or
  // the page drawn.
  HmiStgEnterMenu();
  if (HmiStgGetResumeLast() != 0) {
    // The request to resume holds for one opening, so it is cleared before the result is known.
    HmiStgSetResumeLast(0);
    enuSettingsAnim = 7;
    HmiStgSelectLastItem();
    if (RememberedItemSelected()) {
      gChart.view = VIEW_SCREEN;
      hmi_settings_model_openScreen();
      return;
    }
    // The remembered screen can no longer be opened: its menu's list is shown.
    enuSettingsAnim = 2;
    HmiStgDrawPage();
    gChart.view = VIEW_LIST;
    return;
  }
  enuSettingsAnim = 1;
  HmiStgDrawPage();
  gChart.view = VIEW_LIST;
}

void PageExit() {
  // Cancels the timers and clears the screen's state without drawing, whether a screen or the list
  // was open.
  ScreenExit();
  gChart.view = 0;
  gChart.page = PAGE_CLOSED;
  gChart.busy = 0;
  // Drops a resume request made while the page was open; to take effect it has to be set after the
  // exit and before the next enter.
  bStgResumeLast = 0;
}

void Running() {
  // Copied once and passed down as an argument, because a nested Leave sends another event through
  // the same variable while this one is still being handled.
  const std::int32_t ev = *kModel.event;
  if (gChart.page == PAGE_CLOSED) {
    if (ev == EV_ENTER) PageEnter();
  } else if (gChart.page == PAGE_OPEN) {
    // With the page open, exit is taken before the view sees it, so no screen can hold it back.
    if (ev == EV_EXIT) PageExit();
    else View(ev);
  }
}

void EnterRunning() {
  gChart.page = PAGE_CLOSED;
  gChart.busy = 0;
  bStgResumeLast = 0;
}

void Step() { hmi_model::ChartStep(gChart.top, *kModel.event, EV_START, EnterRunning, Running); }

bool IsRunning() { return gChart.top.active != 0 && gChart.top.state == hmi_model::kTopRunning; }

// Events of hmi_settings_model_button by button and value 0..3; -1 is not mapped.
constexpr std::int8_t kButtonEvent[5][4] = {
    {EV_UP_RELEASE, EV_UP_PRESS, -1, EV_UP_HELD},
    {EV_DOWN_RELEASE, EV_DOWN_PRESS, -1, EV_DOWN_HELD},
    {EV_OK_RELEASE, EV_OK_PRESS, EV_OK_VALUE_2, EV_OK_HELD},
    {EV_RIGHT_RELEASE, EV_RIGHT_PRESS, -1, EV_RIGHT_HELD},
    {EV_LEFT_RELEASE, EV_LEFT_PRESS, -1, EV_LEFT_HELD},
};

}  // namespace
}  // namespace hmi_stg_model

using namespace hmi_stg_model;

void hmi_settings_model_resetEvent(void) { hmi_model::ResetEvent(kModel); }

// Puts the chart in a state where IsRunning is false, so buttons and soft timer 15 have no effect
// until it is started.
void hmi_settings_model_initialize(void) {
  std::memset(&gChart, 0, sizeof gChart);
  std::memset(&gData, 0, sizeof gData);
}

void hmi_settings_model_chart(void) { hmi_model::ChartEntry(kModel, Step); }

void hmi_settings_model_evStart(void) { Send(EV_START); }
void hmi_settings_model_evDataChanged(void) { Send(EV_DATA_CHANGED); }
void hmi_settings_model_evExit(void) { Send(EV_EXIT); }
void hmi_settings_model_evUnitsChanged(void) { Send(EV_UNITS_CHANGED); }
void hmi_settings_model_ev23(void) { Send(EV_23); }
void hmi_settings_model_evLanguageChanged(void) { Send(EV_LANGUAGE_CHANGED); }
void hmi_settings_model_evAwdStatus(void) { Send(EV_AWD_STATUS); }

void hmi_settings_model_evEnter(std::uint8_t root) {
  // The root must be in place before the event, as PageEnter enters the menu while the event is
  // handled.
  HmiStgSetMenuRoot(root);
  Send(EV_ENTER);
}

void hmi_settings_model_evTimer(std::uint8_t k) {
  // A table is needed because the event numbers have a gap: timers 0 to 2 are 26 to 28, but timer
  // 3 is 31.
  static constexpr std::int32_t kEvent[4] = {EV_TIMER_0, EV_TIMER_1, EV_TIMER_2, EV_TIMER_3};
  if (k >= 4) return;
  // Must precede Send, because the handler may start the same timer again. When the TPMS answer
  // time runs out, TpmsFailed restarts timer 0 with 2000, and clearing afterwards would erase that
  // mark and make a later cancel skip it.
  gData.timerMs[k] = 0;  // a one-shot timer that fired no longer runs
  Send(kEvent[k]);
}

void hmi_settings_model_button(std::uint8_t button, std::uint8_t value) {
  // The range checks come first since both values index the table. Button 4 with value 1 gives the
  // left press; button 0 with value 2 is -1 and is dropped.
  if (button >= 5 || value >= 4 || kButtonEvent[button][value] < 0) return;
  hmi_model::Broadcast(kModel, kButtonEvent[button][value], [] {
    // Calls Running without going through Step, so a button event cannot start the chart.
    if (IsRunning()) Running();
  });
}

std::uint8_t hmi_settings_model_softTimerExpired(std::uint8_t id) {
  // The return value tells whether the timer belongs to this model, not whether something
  // happened: 15 gives 1 even while the page is closed.
  if (id != 15) return 0;
  hmi_model::Broadcast(kModel, EV_SOFT_TIMER, [] {
    if (IsRunning() && gChart.page == PAGE_OPEN) View(EV_SOFT_TIMER);
  });
  return 1;
}

// Becomes 1 with the first OK press on a confirm screen, not when its question appears, and
// returns to 0 when the screen or the page is left.
std::uint8_t hmi_settings_model_isConfirmShown(void) { return gChart.busy; }
