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
