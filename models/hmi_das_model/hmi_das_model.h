// Driver assistance model.
//
// Entry points of the generated chart "hmi_das_model" and its interface code, as the
// logic task and the other models call them. Every one runs in the HMI Logic Task.
#pragma once

#include <cstdint>

// The chart's event variable; -1 = no event.
extern std::int32_t _sfEvent_hmi_das_model_;

// Sets _sfEvent_hmi_das_model_ to -1.
void hmi_das_model_resetEvent(void);
// Clears the chart's data and state (chart inactive).
void hmi_das_model_initialize(void);
// Runs the chart once for the current event; the first call activates it.
void hmi_das_model_chart(void);
// Broadcasts the model's start event.
void hmi_das_model_evStart(void);

void hmi_das_model_notifyActiveItem(void);
void hmi_das_model_notifyData(void);
// The driver-assistance area is left.
void hmi_das_model_evExit(void);
void hmi_das_model_evEnter(void);
void hmi_das_model_evRefresh(void);
