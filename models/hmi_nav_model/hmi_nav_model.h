// Navigation model.
//
// Entry points of the generated chart "hmi_nav_model" and its interface code, as the
// logic task and the other models call them. Every one runs in the HMI Logic Task.
#pragma once

#include <cstdint>

// The chart's event variable; -1 = no event.
extern std::int32_t _sfEvent_hmi_nav_model_;

// Sets _sfEvent_hmi_nav_model_ to -1.
void hmi_nav_model_resetEvent(void);
// Clears the chart's data and state (chart inactive).
void hmi_nav_model_initialize(void);
// Runs the chart once for the current event; the first call activates it.
void hmi_nav_model_chart(void);
// Broadcasts the model's start event.
void hmi_nav_model_evStart(void);
// The right-hand area shows / leaves the screen, forwards the right-hand buttons,
// relays the language and tells whether the call pop-up shows (1) or not (0).
void hmi_nav_model_evEnter(void);
void hmi_nav_model_evExit(void);
void hmi_nav_model_button(std::uint8_t button, std::uint8_t value);
void hmi_nav_model_evLanguageChanged(void);
void hmi_nav_model_evCallPopup(std::uint8_t shown);

// Event 19: data changed.
void hmi_nav_model_evDataChanged(void);
std::uint8_t hmi_nav_model_isPopupShown(void);
std::uint8_t hmi_nav_model_softTimerExpired(std::uint8_t id);
