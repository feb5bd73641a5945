// The trip computer's reset frames.
#include "hmi_apps_calls.h"
#include "hmi_classic_model/hmi_classic_model.h"
#include "nw_sil.h"

void HmiTripSendResetEnd(std::uint8_t trip) {
  // Trip 0 (A) is bits 0-2, trip 1 (B) bits 3-5; the other trip's bits stay 0.
  std::uint8_t payload[SBUS_TRIP_RESET_DATA_LENGTH] = {};
  nw_sil_write_signal(payload, trip == 0 ? SIG_TRIP_RESET_DATA_tripAReset : SIG_TRIP_RESET_DATA_tripBReset, 3);
  sbus_apps_QueueMsg(SBUS_TRIP_RESET_DATA_ID, payload);
}
