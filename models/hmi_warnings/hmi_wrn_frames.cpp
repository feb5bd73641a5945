// The warning frames to the vehicle micro: the chime of a newly shown warning, the
// follow-up command of an acknowledged one, and the heater stop request. Each is
// one byte whose signal starts at bit 0; nothing waits for an answer.
#include "hmi_apps_calls.h"
#include "hmi_data_model.h"
#include "hmi_warnings.h"
#include "nw_sil.h"

namespace {

void Send(std::uint16_t frame, std::uint16_t signal, std::uint32_t value) {
  std::uint8_t payload[1] = {};
  nw_sil_write_signal(payload, signal, value);
  sbus_apps_QueueMsg(frame, payload);
}

}  // namespace

void HmiWrnPlayChime(void) {
  if (stWrnPopupID < 1 || stWrnPopupID > HMI_WRN_COUNT) return;
  // Chime types 1..4 request chimes 1, 2, 3 and 13.
  static constexpr std::uint8_t kChime[5] = {0, 1, 2, 3, 13};
  const std::uint8_t type = tWrnProperties[stWrnPopupID].u8ChimeType;
  if (type == 0 || type > 4) return;
  Send(SBUS_WARNING_PLAY_CHIME_CMD_ID, SIG_WARNING_PLAY_CHIME_CMD_chime, kChime[type]);
}

void HmiWrnSendAcknowledge(void) {
  if (stWrnPopupID == 94 || stWrnPopupID == 96) {
    Send(SBUS_STG_AEIS_CMD_ID, SIG_STG_AEIS_CMD_value, 1);
  } else if (stWrnPopupID == 54) {
    Send(SBUS_W298_RESET_CMD_ID, SIG_W298_RESET_CMD_value, 0);
  }
}

void HmiWrnSendFohStopRunning(void) {
  Send(SBUS_WRN_FOH_STOP_RUNNING_CMD_ID, SIG_WRN_FOH_STOP_RUNNING_CMD_value, u8FOHStopTextStatus == 0 ? 1 : 0);
}
