// Vehicle settings menus model.
//
// Entry points of the generated chart "hmi_settings_model" and its interface code, as the
// logic task and the other models call them. Every one runs in the HMI Logic Task.
#pragma once

#include <cstdint>

// The chart's event variable; -1 = no event.
extern std::int32_t _sfEvent_hmi_settings_model_;

// Sets _sfEvent_hmi_settings_model_ to -1.
void hmi_settings_model_resetEvent(void);
// Clears the chart's data and state (chart inactive).
void hmi_settings_model_initialize(void);
// Runs the chart once for the current event; the first call activates it.
void hmi_settings_model_chart(void);
// Broadcasts the model's start event.
void hmi_settings_model_evStart(void);
// The system model opens (root 1 driver-assistance menu, 0 vehicle settings menu)
// and leaves the settings pages, forwards the left-hand buttons and relays changes.
void hmi_settings_model_evEnter(std::uint8_t root);
void hmi_settings_model_evExit(void);
void hmi_settings_model_button(std::uint8_t button, std::uint8_t value);
void hmi_settings_model_evUnitsChanged(void);
void hmi_settings_model_evLanguageChanged(void);

void hmi_settings_model_evAwdStatus(void);
void hmi_settings_model_evDataChanged(void);
// k 0..3: its OS timers 5, 6, 8, 7 expired.
void hmi_settings_model_evTimer(std::uint8_t k);
std::uint8_t hmi_settings_model_isConfirmShown(void);
std::uint8_t hmi_settings_model_softTimerExpired(std::uint8_t id);
// Selects the text language and layout from u8StgLanguageStatus.
void HmiStgApplyLanguage(void);
// Shows or hides the speedometer's second scale.
void HmiStgApplySecondScale(void);
std::uint8_t HmiStgDriverAssistMenuAvailable(void);
// k 0..3 starts OS timer 5, 6, 8 or 7 once.
void HmiStgTimerStart(std::uint8_t k, std::uint32_t ms);
// 1 when the remembered driver-assistance / vehicle settings page can be shown again.
std::uint8_t HmiStgLastDriverPageAvailable(void);
std::uint8_t HmiStgLastSettingsPageAvailable(void);
// 1: the settings model opens the remembered menu and screen at its next entry.
void HmiStgSetResumeLast(std::uint32_t resume);
