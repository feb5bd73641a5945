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
