// Recording stand-ins for the SBUS Apps Task's functions that the signal layer
// calls (RX_CB and sil_sbus_transmit).
#pragma once

#include <cstdint>
#include <vector>

struct StandInCall {
  std::uint16_t id;
  std::vector<std::uint8_t> data;
  std::uint16_t length;
};

struct AppsStandIn {
  std::vector<StandInCall> rx;        // RX_CB calls
  std::vector<StandInCall> tx;        // sil_sbus_transmit calls
  std::int16_t transmit_result = 1;   // what sil_sbus_transmit returns
  void reset() { *this = AppsStandIn{}; }
};

extern AppsStandIn g_apps;
