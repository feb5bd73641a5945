// Dispatch of received frames to their handlers in the HMI Logic Task. The table
// is generated from the frame catalogue (column `handler` of the frames that are
// routed to the logic task); POWER_DATA, LH_BUTTON_DATA and RH_BUTTON_DATA are
// handled by the logic loop itself and have no row.
#pragma once

#include <cstdint>

#include "nw_sil.h"

using HmiRxHandler = void (*)(const std::uint8_t* data);

struct HmiRxDispatchEntry {
  nw_sil_frame_id id;
  HmiRxHandler handler;
  std::int8_t init_flag;  // the frame's initialisation flag, -1 for none
};

// In frame-id order.
extern const HmiRxDispatchEntry stHmiRxDispatchTbl[];
extern const unsigned stHmiRxDispatchTblCount;

// The row of a frame id; null for an id without a handler.
const HmiRxDispatchEntry* HmiRxFindHandler(nw_sil_frame_id id);
