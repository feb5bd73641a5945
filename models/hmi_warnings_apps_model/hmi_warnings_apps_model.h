// Warnings with a choice (pop-ups that ask the driver).
//
// Entry points of the generated chart "hmi_warnings_apps_model" and its interface code, as the
// logic task and the other models call them. Every one runs in the HMI Logic Task.
#pragma once

#include <cstdint>

// The chart's event variable; -1 = no event.
extern std::int32_t _sfEvent_hmi_warnings_apps_model_;

// Sets _sfEvent_hmi_warnings_apps_model_ to -1.
void hmi_warnings_apps_model_resetEvent(void);
// Clears the chart's data and state (chart inactive).
void hmi_warnings_apps_model_initialize(void);
// Runs the chart once for the current event; the first call activates it.
void hmi_warnings_apps_model_chart(void);
// Broadcasts the model's start event.
void hmi_warnings_apps_model_evStart(void);

// 1 when the soft timer is this model's own (and then handled).
std::uint8_t hmi_warnings_apps_model_softTimerExpired(std::uint8_t id);

void hmi_warnings_apps_model_evRefresh(void);
// The warning area is shown / left.
void hmi_warnings_apps_model_evEnter(void);
void hmi_warnings_apps_model_evExit(void);
void hmi_warnings_apps_model_evUnitsChanged(void);
void hmi_warnings_apps_model_evLanguageChanged(void);
// Left-hand buttons while a warning shows: 1 press, 0 release.
void hmi_warnings_apps_model_evOkButton(std::uint8_t pressed);
void hmi_warnings_apps_model_evUpButton(std::uint8_t pressed);
void hmi_warnings_apps_model_evDownButton(std::uint8_t pressed);
void hmi_warnings_apps_model_evLeftButton(std::uint8_t pressed);
void hmi_warnings_apps_model_evRightButton(std::uint8_t pressed);
