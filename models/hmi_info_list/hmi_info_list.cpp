/*
 * Asks the infotainment unit for a whole list or for one entry of it, with one queued frame for
 * each request.
 */
#include "hmi_info_list.h"

#include <algorithm>
#include <iterator>

#include "hmi_apps_calls.h"
#include "hmi_data_model.h"
#include "nw_sil.h"

void HmiInfoListRequest(std::uint8_t type) {
  // The old list is emptied before the request goes out, so its entries cannot be taken for the
  // new list while the answer is awaited.
  std::fill(std::begin(u8InfotainListBrowserStrings), std::end(u8InfotainListBrowserStrings), L'\0');
  u8InfotainListBrowserListStringType = 0;
  u8InfotainListBrowserListType = 0;
  u8InfotainListBrowserListEntries = 0;
  std::uint8_t frame[16] = {};
  nw_sil_write_signal(frame, SIG_LIST_REQUEST_CMD_value, type);
  sbus_apps_QueueMsg(SBUS_LIST_REQUEST_CMD_ID, frame);
}

void HmiInfoListEntryRequest(std::uint8_t action, std::uint8_t entry) {
  std::uint8_t frame[16] = {};
  // The sender's first argument (the action) goes to byte 1, its second (the
  // entry) to byte 0.
  nw_sil_write_signal(frame, SIG_LIST_ENTRY_REQUEST_CMD_entryRequest, action);
  nw_sil_write_signal(frame, SIG_LIST_ENTRY_REQUEST_CMD_argument2, entry);
  sbus_apps_QueueMsg(SBUS_LIST_ENTRY_REQUEST_CMD_ID, frame);
}
