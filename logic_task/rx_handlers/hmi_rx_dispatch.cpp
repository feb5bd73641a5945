/*
 * Finds a frame's table row by binary search, which misses ids if the table is not in ascending id
 * order.
 */
#include "hmi_rx_dispatch.h"

const HmiRxDispatchEntry* HmiRxFindHandler(nw_sil_frame_id id) {
  unsigned lo = 0, hi = stHmiRxDispatchTblCount;
  while (lo < hi) {
    const unsigned mid = (lo + hi) / 2;
    if (stHmiRxDispatchTbl[mid].id == id) return &stHmiRxDispatchTbl[mid];
    if (stHmiRxDispatchTbl[mid].id < id)
      lo = mid + 1;
    else
      hi = mid;
  }
  return nullptr;
}
