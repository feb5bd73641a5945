// Phone model.
//
// Entry points of the generated chart "hmi_phone_model" and its interface code, as the
// logic task and the other models call them. Every one runs in the HMI Logic Task.
#pragma once

#include <cstdint>

// The chart's event variable; -1 = no event.
extern std::int32_t _sfEvent_hmi_phone_model_;

// Sets _sfEvent_hmi_phone_model_ to -1.
void hmi_phone_model_resetEvent(void);
// Clears the chart's data and state (chart inactive).
void hmi_phone_model_initialize(void);
// Runs the chart once for the current event; the first call activates it.
void hmi_phone_model_chart(void);
// Broadcasts the model's start event.
void hmi_phone_model_evStart(void);
// The right-hand area shows / leaves the phone screen, forwards the right-hand
// buttons and relays the language.
void hmi_phone_model_evEnter(void);
void hmi_phone_model_evExit(void);
void hmi_phone_model_button(std::uint8_t button, std::uint8_t value);
void hmi_phone_model_evLanguageChanged(void);
// The call pop-up with the cursor on option 0 or 1, for the incoming call
// (secondary 0) or the call waiting (1); the driver's answer (the option).
void HmiPhnShowCallerId(std::uint8_t cursor, std::uint8_t secondary);
void HmiPhnSendIncomingCall(std::uint8_t value);

void hmi_phone_model_evCommLost(std::uint8_t lost);
void hmi_phone_model_evListBrowser(std::uint8_t listType);
void hmi_phone_model_evListWait(std::uint8_t wait);
void hmi_phone_model_evMute(std::uint8_t mute);
void hmi_phone_model_evNetwork(std::uint8_t network);
void hmi_phone_model_evPhoneStatus(std::uint8_t status);
std::uint8_t hmi_phone_model_softTimerExpired(std::uint8_t id);
// Hides the infotainment pop-up; returns 1.
std::int32_t HmiPhnHidePopup(void);
void HmiPhnShowCallDuration(std::uint16_t seconds);
void HmiPhnSwapCallerIds(std::uint8_t switchStatus);
void HmiPhnUpdateCallCount(std::uint8_t count);
void HmiPhnUpdateCallerId(void);
