/*
 * Runs the logic side as one event loop. The start function prepares the models and creates the
 * task and its queue; the task then waits for event bits, drains the queue and serves the timer
 * bits. A received frame goes either to one of three handlers here or through the dispatch table.
 * u8SysInitDataComplete decides what a handler does: before it is 1 the values are stored and a
 * flag is set, afterwards the models are told. A second, short-lived piece of work, the view
 * start, has its own task, which then only waits.
 */
#include "hmi_logic.h"

#include <cstring>

#include "hmi_classic_model/hmi_classic_model.h"
#include "hmi_das_model/hmi_das_model.h"
#include "hmi_data_model.h"
#include "hmi_economy_model/hmi_economy_model.h"
#include "hmi_ent_model/hmi_ent_model.h"
#include "hmi_eol_model/hmi_eol_model.h"
#include "hmi_etm_zandar_model/hmi_etm_zandar_model.h"
#include "hmi_init.h"
#include "hmi_nav_model/hmi_nav_model.h"
#include "hmi_part_number.h"
#include "hmi_phone_model/hmi_phone_model.h"
#include "hmi_rx_dispatch.h"
#include "hmi_settings_model/hmi_settings_model.h"
#include "hmi_system_model/hmi_system_model.h"
#include "hmi_timers.h"
#include "hmi_view_entry.h"
#include "hmi_warnings_apps_model/hmi_warnings_apps_model.h"
#include "hmi_warnings_zandar_model/hmi_warnings_zandar_model.h"
#include "nw_sil.h"
#include "osal/osal.h"

std::uint32_t ulHmiLogicTaskID = INVALID_DYNAMIC_ID;
std::uint32_t ulHmiGfxTaskID = INVALID_DYNAMIC_ID;
std::atomic<std::uint32_t> ulHmiLogicQueueID{INVALID_DYNAMIC_ID};
std::uint8_t u8SysWelcomeStarted = 0;

namespace {

// The index counts 32-bit words, so index 2 reads from byte 8. Copying the bytes avoids any demand
// on the pointer's alignment.
std::uint32_t Word(const std::uint8_t* message, unsigned index) {
  std::uint32_t w;
  std::memcpy(&w, message + 4 * index, sizeof w);
  return w;
}

// POWER_DATA: the ignition position and the abnormal-voltage flag, always.
void PowerData(const std::uint8_t* data) {
  // Both values are stored before any model is told, so a model that reads them during the calls
  // below sees the new ones.
  u8SysIgnPosition = static_cast<std::uint8_t>(nw_sil_read_signal(data, SIG_POWER_DATA_u8SysIgnPosition));
  u8AbnormalVoltage = static_cast<std::uint8_t>(nw_sil_read_signal(data, SIG_POWER_DATA_u8AbnormalVoltage));
  if (u8SysInitDataComplete == 1) {
    hmi_system_model_evRefresh();
    hmi_nav_model_evDataChanged();
    hmi_ent_model_evDataChanged();
  } else {
    u8SysInitMessageStatus[SBUS_POWER_DATA_INIT_FLAG] = 1;
  }
}

struct ButtonRow {
  std::uint16_t row;
  std::uint8_t* stored;
  std::uint8_t code;
};

// The five buttons of one side, in the order up, down, left, right, OK.
void Buttons(const std::uint8_t* data, const ButtonRow (&rows)[5], std::uint8_t init_flag,
             void (*tell)(std::uint8_t, std::uint8_t)) {
  // All five values are read before the first one is stored or told.
  std::uint8_t values[5];
  for (int i = 0; i < 5; ++i) values[i] = static_cast<std::uint8_t>(nw_sil_read_signal(data, rows[i].row));
  if (u8SysInitDataComplete == 0) {
    for (int i = 0; i < 5; ++i) *rows[i].stored = values[i];
    u8SysInitMessageStatus[init_flag] = 1;
    return;
  }
  for (int i = 0; i < 5; ++i) {
    // Only a change is passed on: with up stored as 1, a frame with up 1 and OK 1 gives the single
    // call tell(2, 1). The value is stored before the call, while later buttons of the frame still
    // hold their old values.
    if (values[i] == *rows[i].stored) continue;
    *rows[i].stored = values[i];
    tell(rows[i].code, values[i]);
  }
}

// The row order decides the order of the calls; the codes do not follow it, as left is 4, right is
// 3 and OK is 2.
void LhButtonData(const std::uint8_t* data) {
  static const ButtonRow rows[5] = {{SIG_LH_BUTTON_DATA_u8SysLHBtnUp, &u8SysLHBtnUp, 0},
                                    {SIG_LH_BUTTON_DATA_u8SysLHBtnDown, &u8SysLHBtnDown, 1},
                                    {SIG_LH_BUTTON_DATA_u8SysLHBtnLeft, &u8SysLHBtnLeft, 4},
                                    {SIG_LH_BUTTON_DATA_u8SysLHBtnRight, &u8SysLHBtnRight, 3},
                                    {SIG_LH_BUTTON_DATA_u8SysLHBtnOk, &u8SysLHBtnOk, 2}};
  Buttons(data, rows, SBUS_LH_BUTTON_DATA_INIT_FLAG, hmi_system_model_lhButton);
}

void RhButtonData(const std::uint8_t* data) {
  static const ButtonRow rows[5] = {{SIG_RH_BUTTON_DATA_u8SysRHBtnUp, &u8SysRHBtnUp, 0},
                                    {SIG_RH_BUTTON_DATA_u8SysRHBtnDown, &u8SysRHBtnDown, 1},
                                    {SIG_RH_BUTTON_DATA_u8SysRHBtnLeft, &u8SysRHBtnLeft, 4},
                                    {SIG_RH_BUTTON_DATA_u8SysRHBtnRight, &u8SysRHBtnRight, 3},
                                    {SIG_RH_BUTTON_DATA_u8SysRHBtnOk, &u8SysRHBtnOk, 2}};
  Buttons(data, rows, SBUS_RH_BUTTON_DATA_INIT_FLAG, hmi_system_model_rhButton);
}

// A received frame. Its message must carry the frame's whole length: a shorter
// one (which RX_CB never builds) is dropped rather than read past its data.
void ReceivedFrame(const std::uint8_t* message) {
  const std::uint32_t words = Word(message, 1);
  const std::uint32_t id_word = Word(message, 2);
  // A count of 0 must be refused before the subtraction below, which would wrap to a huge length.
  // An id such as 0x14000 must be refused before the cast, which would turn it into 0x4000.
  if (words < 1 || id_word > 0xFFFF) return;
  const nw_sil_frame_id id = static_cast<nw_sil_frame_id>(id_word);
  // The count includes the id word. A count of 5 carries 16 bytes, too few for a 37-byte frame,
  // which needs ten data words and so a count of 11.
  const std::uint32_t carried = 4 * (words - 1);
  if (carried < nw_sil_frame_length(id)) return;
  const std::uint8_t* data = message + HMI_QUEUE_MSG_HEADER_BYTES;
  switch (id) {
    case SBUS_POWER_DATA_ID: PowerData(data); return;
    case SBUS_LH_BUTTON_DATA_ID: LhButtonData(data); return;
    case SBUS_RH_BUTTON_DATA_ID: RhButtonData(data); return;
    default: break;
  }
  // An id without a row is ignored, but the message is already off the queue and the
  // initialisation check still follows it.
  const HmiRxDispatchEntry* entry = HmiRxFindHandler(id);
  if (entry != nullptr && entry->handler != nullptr) entry->handler(data);
}

void HandleMessage(const std::uint8_t* message) {
  switch (Word(message, 0)) {
    case HMI_LOGIC_MSG_RX_FRAME:
      ReceivedFrame(message);
      break;
    case HMI_LOGIC_MSG_WELCOME_START:
      // Only the first type-0 message acts. The two periodic ticks start here, so bits 2 and 3
      // stay quiet until the animation has begun.
      if (u8SysWelcomeStarted == 0) {
        u8SysWelcomeStarted = 1;
        HmiLogicSendInitData(0xAA);
        HmiOsTimerStartPeriodic(2, 100);
        HmiOsTimerStartPeriodic(1, 50);
      }
      break;
    case HMI_LOGIC_MSG_WELCOME_END:
      hmi_system_model_evWelcomePoint();
      break;
    default:
      break;
  }
}

}  // namespace

void HmiLogicStart(void) {
  HmiReadPartNumberFiles();

  // All models are reset before the first one is initialised.
  hmi_system_model_resetEvent();
  hmi_warnings_zandar_model_resetEvent();
  hmi_warnings_apps_model_resetEvent();
  hmi_classic_model_resetEvent();
  hmi_economy_model_resetEvent();
  hmi_eol_model_resetEvent();
  hmi_settings_model_resetEvent();
  hmi_das_model_resetEvent();
  hmi_etm_zandar_model_resetEvent();
  hmi_ent_model_resetEvent();
  hmi_nav_model_resetEvent();
  hmi_phone_model_resetEvent();

  hmi_system_model_initialize();
  hmi_warnings_zandar_model_initialize();
  hmi_warnings_apps_model_initialize();
  hmi_classic_model_initialize();
  hmi_economy_model_initialize();
  hmi_eol_model_initialize();
  hmi_settings_model_initialize();
  hmi_das_model_initialize();
  hmi_etm_zandar_model_initialize();
  hmi_ent_model_initialize();
  hmi_nav_model_initialize();
  hmi_phone_model_initialize();

  ulHmiLogicTaskID = os_task_create(0x7FFF, 12, HmiLogicTaskEntry, 0);
  // The queue needs the task's id as its owner, so without a task no queue is created.
  if (ulHmiLogicTaskID == INVALID_DYNAMIC_ID) return;
  ulHmiLogicQueueID = os_message_queue_create("HMI Logic Task Q", ulHmiLogicTaskID, 768, 4);
  os_task_name_set(ulHmiLogicTaskID, "HMI Logic Task");
  if (ulHmiLogicQueueID == INVALID_DYNAMIC_ID) return;
  // The start comes last because the task waits on its own id and reads the queue id, and both
  // must be set by then.
  os_task_start(ulHmiLogicTaskID);
}

void HmiLogicTaskEntry(void) {
  // The timers must exist before the view starts, since the view's first message makes the loop
  // start two of them.
  HmiOsTimersCreate();
  HmiEolCreateLayer();
  HmiGfxTaskStart();
  HmiLogicLoop();
}

void HmiLogicLoop(void) {
  for (;;) HmiLogicProcessEvents();
}

void HmiLogicProcessEvents(void) { HmiLogicHandleEvents(os_event_wait(ulHmiLogicTaskID)); }

void HmiLogicHandleEvents(std::uint32_t mask) {
  if (mask & 1u) {
    alignas(4) std::uint8_t message[HMI_QUEUE_MSG_MAX_BYTES];
    // Bit 0 does not say how many messages wait, so the queue is read until it gives none.
    while (os_message_queue_get(ulHmiLogicQueueID, message) == 1) {
      HandleMessage(message);
      // Checking after each message, not after the drain, lets the completion run between two
      // queued messages, so the later ones already find it done.
      HmiLogicInitCheck();
    }
  }
  if (mask == 1u) return;
  // Bit 1 (timer 0) calls nothing: timer 0 is never started.
  if (mask & (1u << 2)) HmiSoftTimerTick();
  // The tick returns non-zero when the system model has to look again; otherwise no refresh is
  // sent.
  if (mask & (1u << 3)) {
    if (hmi_warnings_zandar_model_tick100ms() != 0) hmi_system_model_evRefresh();
  }
  if (mask & (1u << 4)) {
    HmiFuelTimerExpired();
    hmi_system_model_evRefresh();
  }
  if (mask & (1u << 5)) {
    HmiTripTimerExpired();
    hmi_system_model_evRefresh();
  }
  if (mask & (1u << 6)) {
    hmi_settings_model_evTimer(0);
    hmi_system_model_evRefresh();
  }
  if (mask & (1u << 7)) {
    hmi_settings_model_evTimer(1);
    hmi_system_model_evRefresh();
  }
  // Bits 8 and 9 are crossed: bit 8 passes timer number 3 and bit 9 passes 2.
  if (mask & (1u << 8)) {
    hmi_settings_model_evTimer(3);
    hmi_system_model_evRefresh();
  }
  if (mask & (1u << 9)) {
    hmi_settings_model_evTimer(2);
    hmi_system_model_evRefresh();
  }
  if (mask & (1u << 10)) {
    hmi_etm_zandar_model_timerExpired(0);
    hmi_system_model_evRefresh();
  }
}

void HmiGfxTaskStart(void) {
  ulHmiGfxTaskID = os_task_create(0x7FFF, 12, HmiGfxInitTaskEntry, 0);
  if (ulHmiGfxTaskID == INVALID_DYNAMIC_ID) return;
  os_task_name_set(ulHmiGfxTaskID, "HMI Gfx Init Task");
  os_task_start(ulHmiGfxTaskID);
}

void HmiGfxInitTaskEntry(void) {
  HmiViewInit();
  HmiGfxTaskIdle();
}

void HmiGfxTaskIdle(void) {
  for (;;) HmiGfxTaskWaitEvent();
}

// The returned bits are dropped: an event only wakes the task for another wait.
void HmiGfxTaskWaitEvent(void) { os_event_wait(ulHmiGfxTaskID); }

void HmiLogicQueuePost(const void* message) {
  if (message != nullptr) os_message_queue_send(ulHmiLogicQueueID, message);
}
