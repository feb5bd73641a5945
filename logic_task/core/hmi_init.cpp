/*
 * Holds back the start of the models until the received data and the welcome animation are both
 * ready, then runs the start sequence in one pass. HmiLogicInitCheck polls the global status flags
 * and, when both conditions hold, sets a latch and calls HmiLogicInitComplete. That function first
 * pushes the stored values to the views, then brings up the models, replays stored button states
 * into the system model, and last turns the display on and queues the INIT_DATA frame.
 */
#include "hmi_init.h"

#include "hmi_apps_calls.h"
#include "hmi_classic_model/hmi_classic_model.h"
#include "hmi_das_model/hmi_das_model.h"
#include "hmi_data_model.h"
#include "hmi_economy_model/hmi_economy_model.h"
#include "hmi_ent_model/hmi_ent_model.h"
#include "hmi_eol_model/hmi_eol_model.h"
#include "hmi_etm_zandar_model/hmi_etm_zandar_model.h"
#include "hmi_logic.h"
#include "hmi_nav_model/hmi_nav_model.h"
#include "hmi_phone_model/hmi_phone_model.h"
#include "hmi_settings_model/hmi_settings_model.h"
#include "hmi_sys_status.h"
#include "hmi_system_model/hmi_system_model.h"
#include "hmi_view_entry.h"
#include "hmi_warnings_apps_model/hmi_warnings_apps_model.h"
#include "hmi_warnings_zandar_model/hmi_warnings_zandar_model.h"
#include "nw_sil.h"

namespace {

bool bHmiInitCompleted = false;

// A gauge value is capped at its limit while its pointer state is 1; the scale is
// numeric for vehicle type 0.
void LimitGauge(tGfxGauge& gauge, std::uint32_t limit) {
  // The cap is written into the caller's gauge, so the stored value changes too: with limit 670
  // and pointer state 1, 700 becomes 670, while in another state 700 stays.
  if (gauge.pointerState == 1 && gauge.value > limit) gauge.value = limit;
  gauge.scaleMode = u8VehicleTypeConfig == 0 ? 1u : 0u;
}

// Button codes: up 0, down 1, OK 2, right 3, left 4; replayed in the order up,
// down, left, right, OK.
void ReplayButtons(void (*button)(std::uint8_t, std::uint8_t), std::uint8_t up, std::uint8_t down,
                   std::uint8_t left, std::uint8_t right, std::uint8_t ok) {
  if (up != 0) button(0, up);
  if (down != 0) button(1, down);
  if (left != 0) button(4, left);
  if (right != 0) button(3, right);
  if (ok != 0) button(2, ok);
}

}  // namespace

std::uint8_t HmiSysInitMessagesComplete(void) {
  for (std::uint8_t flag : u8SysInitMessageStatus)
    if (flag == 0) return 0;
  return 1;
}

bool HmiLogicInitCompleted(void) { return bHmiInitCompleted; }

void HmiLogicSendInitData(std::uint8_t value) {
  // Zeroed first so that bits outside the written signal go out as 0. A local buffer is enough
  // because the queue copies the frame.
  std::uint8_t payload[SBUS_INIT_DATA_LENGTH] = {};
  nw_sil_write_signal(payload, SIG_INIT_DATA_value, value);
  sbus_apps_QueueMsg(SBUS_INIT_DATA_ID, payload);
}

void HmiLogicInitCheck(void) {
  if (bHmiInitCompleted) return;
  u8SysInitDataComplete = HmiSysInitMessagesComplete();
  if (u8SysInitDataComplete == 1 && u8SysWelcomeStarted == 1) {
    // Set before the call, so a nested check returns at once and HmiLogicInitCompleted already
    // reads true while the completion runs. Calling HmiLogicInitComplete directly does not set it.
    bHmiInitCompleted = true;
    HmiLogicInitComplete();
  }
}

void HmiLogicInitComplete(void) {
  HmiStgApplyLanguage();
  HmiSysRefreshStatus();
  HmiViewSpeedometerSet(u32SysSpeedoGauge);
  HmiViewTachometerSet(u32SysTachGauge);
  LimitGauge(sFuelLevel, 670);
  HmiViewFuelGaugeUpdate(&sFuelLevel);
  LimitGauge(sEngineTemp, 685);
  HmiViewTempGaugeUpdate(&sEngineTemp);
  HmiSysShowDte(u16FuelDTE, u8SysOdoUnits);
  HmiStgApplySecondScale();

  // Every chart function runs once before the first evStart below. The start order differs: the
  // warnings models start after the eol model.
  hmi_system_model_chart();
  hmi_warnings_zandar_model_chart();
  hmi_warnings_apps_model_chart();
  hmi_classic_model_chart();
  hmi_economy_model_chart();
  hmi_eol_model_chart();
  hmi_settings_model_chart();
  hmi_das_model_chart();
  hmi_etm_zandar_model_chart();
  hmi_ent_model_chart();
  hmi_nav_model_chart();
  hmi_phone_model_chart();

  hmi_system_model_evStart();
  hmi_classic_model_evStart();
  hmi_economy_model_evStart();
  hmi_eol_model_evStart();
  hmi_warnings_zandar_model_evStart();
  hmi_warnings_apps_model_evStart();
  hmi_settings_model_evStart();
  hmi_das_model_evStart();
  hmi_etm_zandar_model_evStart();
  hmi_ent_model_evStart();
  hmi_nav_model_evStart();
  hmi_phone_model_evStart();

  hmi_system_model_evRefresh();

  // Comes after the evStart calls so that the button events reach a started model.
  ReplayButtons(hmi_system_model_lhButton, u8SysLHBtnUp, u8SysLHBtnDown, u8SysLHBtnLeft, u8SysLHBtnRight,
                u8SysLHBtnOk);
  ReplayButtons(hmi_system_model_rhButton, u8SysRHBtnUp, u8SysRHBtnDown, u8SysRHBtnLeft, u8SysRHBtnRight,
                u8SysRHBtnOk);

  HmiViewDisplayOn();
  HmiLogicSendInitData(0x55);
}

// Clears only the latch; the status flags keep their values, so the next check can complete again
// immediately.
void HmiLogicInitHostReset(void) { bHmiInitCompleted = false; }
