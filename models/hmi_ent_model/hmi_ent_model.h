// Entertainment model.
//
// Entry points of the generated chart "hmi_ent_model" and its interface code, as the
// logic task and the other models call them. Every one runs in the HMI Logic Task.
#pragma once

#include <cstdint>

// The chart's event variable; -1 = no event.
extern std::int32_t _sfEvent_hmi_ent_model_;

// Sets _sfEvent_hmi_ent_model_ to -1.
void hmi_ent_model_resetEvent(void);
// Clears the chart's data and state (chart inactive).
void hmi_ent_model_initialize(void);
// Runs the chart once for the current event; the first call activates it.
void hmi_ent_model_chart(void);
// Broadcasts the model's start event.
void hmi_ent_model_evStart(void);
// The right-hand area shows / leaves the screen, forwards the right-hand buttons,
// relays the language and tells whether the call pop-up shows (1) or not (0).
void hmi_ent_model_evEnter(void);
void hmi_ent_model_evExit(void);
void hmi_ent_model_button(std::uint8_t button, std::uint8_t value);
void hmi_ent_model_evLanguageChanged(void);
void hmi_ent_model_evCallPopup(std::uint8_t shown);

void hmi_ent_model_evCmdComplete(void);
// Event 20: data changed.
void hmi_ent_model_evDataChanged(void);
void hmi_ent_model_evListBrowser(std::uint8_t listType);
std::uint8_t hmi_ent_model_isPopupShown(void);
std::uint8_t hmi_ent_model_softTimerExpired(std::uint8_t id);
