// Table-driven storing for the receive handlers: the generated bindings of the
// vehicle data model say, for every received signal that fills a variable, the
// variable's address and width, so a handler that only copies signals needs no
// list of its own.
#pragma once

#include <cstdint>

#include "hmi_data_model.h"
#include "hmi_data_model_access.h"
#include "nw_sil.h"

// The binding of signal row `row` in frame id; null when the row fills nothing.
const HmiModelBinding* HmiRxFindBinding(nw_sil_frame_id id, std::uint16_t row);

// Stores every numeric signal of the frame whose start bit lies in
// [first_bit, last_bit] into its variable (the raw value cut to its width).
// data holds the frame's whole length.
void HmiRxStoreBits(nw_sil_frame_id id, const std::uint8_t* data, std::uint16_t first_bit,
                    std::uint16_t last_bit);

// Stores signal row `row` of the frame into the variable its binding names when
// the value (cut to the variable's width) differs from the stored one; true when
// it did. False, touching nothing, for a row that fills no numeric variable.
bool HmiRxUpdateRow(nw_sil_frame_id id, const std::uint8_t* data, std::uint16_t row);

// Every numeric signal of the frame into its variable.
inline void HmiRxStoreAll(nw_sil_frame_id id, const std::uint8_t* data) { HmiModelStoreFrame(id, data); }

// The handlers' two phases: until all initialisation frames have arrived they
// only store and mark their frame as received.
inline bool HmiRxInitDataComplete() { return u8SysInitDataComplete != 0; }
inline void HmiRxMarkInitFrame(std::uint16_t flag) {
  if (flag < NW_SIL_INIT_FRAME_COUNT) u8SysInitMessageStatus[flag] = 1;
}

// One signal of a frame's data.
inline std::uint32_t HmiRxSignal(const std::uint8_t* data, std::uint16_t row) { return nw_sil_read_signal(data, row); }

// Stores the value (cut to the variable's width) when it differs from the
// stored one; true when it did.
template <typename T>
bool HmiRxUpdate(T& stored, std::uint32_t value) {
  const T v = static_cast<T>(value);
  if (v == stored) return false;
  stored = v;
  return true;
}
