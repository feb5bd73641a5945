// Fuel economy model.
//
// Entry points of the generated chart "hmi_economy_model" and its interface code, as the
// logic task and the other models call them. Every one runs in the HMI Logic Task.
#pragma once

#include <cstdint>

// The chart's event variable; -1 = no event.
extern std::int32_t _sfEvent_hmi_economy_model_;

// Sets _sfEvent_hmi_economy_model_ to -1.
void hmi_economy_model_resetEvent(void);
// Clears the chart's data and state (chart inactive).
void hmi_economy_model_initialize(void);
// Runs the chart once for the current event; the first call activates it.
void hmi_economy_model_chart(void);
// Broadcasts the model's start event.
void hmi_economy_model_evStart(void);

// The system model opens / leaves the fuel pages (events 0 / 1).
void hmi_economy_model_evEnter(void);
void hmi_economy_model_evExit(void);
// Buttons 0 up, 1 down, 2 OK, 3 right, 4 left; value 1 press, 0 release, 3 long
// hold, and OK with 6 (held 500 ms); any other pair is ignored.
void hmi_economy_model_button(std::uint8_t button, std::uint8_t value);
void hmi_economy_model_evUnitsChanged(void);     // 18
void hmi_economy_model_evLanguageChanged(void);  // 29
// Fuel data changed: runs only in the page that shows.
void hmi_economy_model_evFuelData(void);

// Fuel-economy event 23: its OS timer 3 expired.
void hmi_economy_model_evTimer(void);
void hmi_economy_model_fuelDataChanged(std::uint8_t kind);
std::uint8_t hmi_economy_model_isResetActive(void);
// Non-zero when any fuel-economy page is configured.
std::uint8_t HmiFuelMenuAvailable(void);
// The fuel-economy model's one-shot timer (OS timer 3).
void HmiFuelTimerStart(std::uint16_t ms);
void HmiFuelTimerStop(void);
// 1 when the remembered fuel-economy page can be shown again.
std::uint8_t HmiFuelLastPageAvailable(void);
// The remembered fuel page: 0 economy, 1 history, 2 average speed; the setter
// stores only these.
std::uint8_t HmiFuelGetLastPage(void);
void HmiFuelSetLastPage(std::uint8_t value);
// Transition kind for the next page show, then 0.
void HmiFuelSetTransition(std::uint32_t kind);
// Fill the page's record from the data model and show it.
void HmiFuelShowEconomy(void);
void HmiFuelShowHistory(void);
void HmiFuelShowAvgSpeed(void);
// FUEL_ECO_MODE_CMD: the average speed (bit 4), or the economy and history values
// (bits 0 and 1).
void HmiFuelSendEcoModeReset(void);
void HmiFuelSendHistoryReset(void);
void HmiFuelSendEconomyReset(void);
