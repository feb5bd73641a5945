// Senders of the single-signal command frames: each builds its frame in a zeroed
// buffer of its own, writes its one signal by row and queues the frame.
#include "hmi_apps_calls.h"
#include "hmi_system.h"
#include "nw_sil.h"

namespace {

template <std::uint16_t Length>
void Send(std::uint16_t id, std::uint16_t row, std::uint32_t value) {
  std::uint8_t payload[Length] = {};
  nw_sil_write_signal(payload, row, value);
  sbus_apps_QueueMsg(id, payload);
}

}  // namespace

void HmiTxEtmAfeBiasCmd(std::uint16_t bias) {
  Send<SBUS_ETM_AFE_BIAS_CMD_LENGTH>(SBUS_ETM_AFE_BIAS_CMD_ID, SIG_ETM_AFE_BIAS_CMD_afeBias, bias);
}

void HmiTxEtmBulbCheckEndCmd(void) {
  Send<SBUS_ETM_BULB_CHECK_END_CMD_LENGTH>(SBUS_ETM_BULB_CHECK_END_CMD_ID, SIG_ETM_BULB_CHECK_END_CMD_value, 1);
}

void HmiTxEtmBulbCheckStartCmd(void) {
  Send<SBUS_ETM_BULB_CHECK_START_CMD_LENGTH>(SBUS_ETM_BULB_CHECK_START_CMD_ID, SIG_ETM_BULB_CHECK_START_CMD_value,
                                             1);
}

void HmiTxEtmGaugeTestCmd(void) {
  Send<SBUS_ETM_GAUGE_TEST_CMD_LENGTH>(SBUS_ETM_GAUGE_TEST_CMD_ID, SIG_ETM_GAUGE_TEST_CMD_value, 1);
}

void HmiTxEtmEndCmd(std::uint8_t value) {
  Send<SBUS_ETM_END_CMD_LENGTH>(SBUS_ETM_END_CMD_ID, SIG_ETM_END_CMD_value, value);
}

void HmiTxEtmStartCmd(std::uint8_t value) {
  Send<SBUS_ETM_START_CMD_LENGTH>(SBUS_ETM_START_CMD_ID, SIG_ETM_START_CMD_value, value);
}

void HmiTxVehIntroCompleteCmd(void) {
  Send<SBUS_VEH_INTRO_COMPLETE_CMD_LENGTH>(SBUS_VEH_INTRO_COMPLETE_CMD_ID, SIG_VEH_INTRO_COMPLETE_CMD_value, 1);
}

void HmiTxHmiContentData(std::uint8_t value) {
  Send<SBUS_HMI_CONTENT_DATA_LENGTH>(SBUS_HMI_CONTENT_DATA_ID, SIG_HMI_CONTENT_DATA_value, value);
}
