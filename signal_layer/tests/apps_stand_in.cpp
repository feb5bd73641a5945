/*
 * Records calls to RX_CB and sil_sbus_transmit in g_apps, copying the bytes so they stay readable
 * after the caller's buffer changes.
 */
#include "apps_stand_in.h"

#include "nw_sil.h"

AppsStandIn g_apps;

void RX_CB(std::uint16_t id, const std::uint8_t* data, std::uint16_t length) {
  g_apps.rx.push_back({id, std::vector<std::uint8_t>(data, data + length), length});
}

std::int16_t sil_sbus_transmit(std::uint16_t id, const std::uint8_t* data, std::uint16_t length) {
  g_apps.tx.push_back({id, std::vector<std::uint8_t>(data, data + length), length});
  return g_apps.transmit_result;
}
