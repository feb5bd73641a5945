// Driver assistance model.
//
// Entry points of the generated chart "hmi_das_model" and its interface code, as the
// logic task and the other models call them. Every one runs in the HMI Logic Task.
#pragma once

#include <cstdint>

#include "hmi_view_entry.h"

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

// The driver-assistance area is shown (16) or left (17).
void hmi_das_model_evEnter(void);
void hmi_das_model_evExit(void);
// Event 21: the driver-assistance data changed; the shown item is drawn anew.
void hmi_das_model_evRefresh(void);
// Event 22: u8ActiveDisplayItem changed.
void hmi_das_model_evActiveItem(void);
// Forwarders: data changed (DRIVER_ASSIST_DATA), redraw (a new language), active item.
void hmi_das_model_notifyData(void);
void hmi_das_model_notifyRefresh(void);
void hmi_das_model_notifyActiveItem(void);

// u8ActiveDisplayItem: 0 NCC, 1 ACC, 2 ASLD, any other the default cruise display.
std::uint8_t HmiDasGetActiveItem(void);
// The page record of the area, cleared whole before every fill.
extern tGfxDasScreen stGfxDasScreen;
