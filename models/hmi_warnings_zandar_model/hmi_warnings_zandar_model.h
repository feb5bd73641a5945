// Warnings arbitration model.
//
// Entry points of the generated chart "hmi_warnings_zandar_model" and its interface code, as the
// logic task and the other models call them. Every one runs in the HMI Logic Task.
#pragma once

#include <cstdint>

// The chart's event variable; -1 = no event.
extern std::int32_t _sfEvent_hmi_warnings_zandar_model_;

// Sets _sfEvent_hmi_warnings_zandar_model_ to -1.
void hmi_warnings_zandar_model_resetEvent(void);
// Clears the chart's data and state (chart inactive).
void hmi_warnings_zandar_model_initialize(void);
// Runs the chart once for the current event; the first call activates it.
void hmi_warnings_zandar_model_chart(void);
// Broadcasts the model's start event.
void hmi_warnings_zandar_model_evStart(void);

// The 100-ms step; 1 when it broadcast an event, else 0.
std::uint32_t hmi_warnings_zandar_model_tick100ms(void);
// When the warning is active, marks it to be shown again.
void HmiWrnRequestShow(std::uint8_t warning);
// 1 while the warning (1..217) is active, else 0.
std::uint8_t HmiWrnIsActive(std::uint16_t warning);
// Ignition mode 1, 2, 4 or 8 for ignition positions 0..3.
void hmi_warnings_zandar_model_setIgnMode(std::uint8_t mode);
// 1 while a screen covers the warnings, 0 when they may show again.
void hmi_warnings_zandar_model_evSuspend(std::uint8_t suspend);
// Warning status queries: non-zero when any warning is active, pending show, or
// active with a type other than 3.
std::uint8_t HmiWrnAnyActive(void);
std::uint8_t HmiWrnAnyPending(void);
std::uint8_t HmiWrnAnyActiveNotType3(void);
