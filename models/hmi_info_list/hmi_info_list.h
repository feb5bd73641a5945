// Requests for the list browser of the infotainment unit, shared by the
// entertainment and phone models. Runs in the HMI Logic Task.
#pragma once

#include <cstdint>

// Clears the list kept in the data model (the eight entries, the string type, the
// list type and the entry count) and sends LIST_REQUEST_CMD with the list type
// (1 the phone, 2 the entertainment menu).
void HmiInfoListRequest(std::uint8_t type);
// Sends LIST_ENTRY_REQUEST_CMD: byte 0 the entry number (1-based), byte 1 the action.
void HmiInfoListEntryRequest(std::uint8_t action, std::uint8_t entry);
