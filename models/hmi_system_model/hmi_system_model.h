// System model: ignition, screens, buttons, soft-timer routing.
//
// Entry points of the generated chart "hmi_system_model" and its interface code, as the
// logic task and the other models call them. Every one runs in the HMI Logic Task.
#pragma once

#include <cstdint>

// The chart's event variable; -1 = no event.
extern std::int32_t _sfEvent_hmi_system_model_;

// Sets _sfEvent_hmi_system_model_ to -1.
void hmi_system_model_resetEvent(void);
// Clears the chart's data and state (chart inactive).
void hmi_system_model_initialize(void);
// Runs the chart once for the current event; the first call activates it.
void hmi_system_model_chart(void);
// Broadcasts the model's start event.
void hmi_system_model_evStart(void);

// Event 75: re-evaluate ignition and warning modes, relay to the warnings and
// engineering test models, the screen regions.
void hmi_system_model_evRefresh(void);
// Event 112: the start-up animation reached its end value.
void hmi_system_model_evWelcomePoint(void);
void hmi_system_model_evCallPopupEnd(void);
void hmi_system_model_evCallWaiting(void);
void hmi_system_model_evDriverAssistMenuConfig(void);
void hmi_system_model_evFuelEconomyMenuConfig(void);
void hmi_system_model_evIncomingCall(void);
void hmi_system_model_evInfotainConfig(void);
void hmi_system_model_evLanguageChanged(void);
void hmi_system_model_evNavRoute(void);
void hmi_system_model_evNeutralTow(void);
void hmi_system_model_evUnitsChanged(void);
// Buttons: 0 up, 1 down, 2 OK, 3 right, 4 left; state 1 press, other release.
void hmi_system_model_lhButton(std::uint8_t button, std::uint8_t state);
void hmi_system_model_rhButton(std::uint8_t button, std::uint8_t state);
// Routes an expired soft timer to its owner.
void hmi_system_model_softTimerExpired(std::uint8_t id);
