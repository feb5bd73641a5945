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
// The right-hand area shows (enter) or leaves (exit) the phone screen.
void hmi_phone_model_evEnter(void);
void hmi_phone_model_evExit(void);
void hmi_phone_model_evCallerId(void);
void hmi_phone_model_evLanguageChanged(void);
void hmi_phone_model_evCommLost(std::uint8_t lost);
void hmi_phone_model_evListBrowser(std::uint8_t listType);
void hmi_phone_model_evListWait(std::uint8_t wait);
void hmi_phone_model_evMute(std::uint8_t mute);
void hmi_phone_model_evNetwork(std::uint8_t network);
void hmi_phone_model_evPhoneStatus(std::uint8_t status);
// A right-hand button (0 up, 1 down, 2 OK, 3 right, 4 left) with its raw value.
void hmi_phone_model_button(std::uint8_t button, std::uint8_t value);
// 1 for soft timer 20 (this model's), else 0.
std::uint8_t hmi_phone_model_softTimerExpired(std::uint8_t id);
// Opens the call-ended pop-up when a call ended (see the model); remembers count.
void HmiPhnUpdateCallCount(std::uint8_t count);

// ---- interface code --------------------------------------------------------------------

// 1 link lost, 2 no network or no phone, 3 idle (menu), 4 a call.
std::uint32_t HmiPhnState(void);
void HmiPhnUpdateConference(void);
// A conference call is going on.
std::uint8_t HmiPhnConferenceFlag();
// Clears the list, caller and page state (with hmi_phone_model_initialize).
void HmiPhnInterfaceReset();
void HmiPhnListReset(void);
void HmiPhnListSelect(std::uint8_t second);
void HmiPhnListDown(void);
void HmiPhnListUp(void);
// The selected entry (0-based) and the entry on the first line.
std::uint8_t HmiPhnListCurrentItem(void);
std::uint8_t HmiPhnListStartingPosition(void);
// CALL_STATUS_DATA into the primary or secondary caller, then the models are told.
void HmiPhnUpdateCallerId(void);
void HmiPhnSwapCallerIds(std::uint8_t switchStatus);
void HmiPhnShowCallDuration(std::uint16_t seconds);
// Hides the infotainment pop-up; returns 1.
std::int32_t HmiPhnHidePopup(void);

void HmiPhnSendActiveCall(std::uint8_t value);
// The driver's answer to the call pop-up (the option chosen).
void HmiPhnSendIncomingCall(std::uint8_t value);
void HmiPhnSendPleaseWaitCancel(void);

void HmiPhnShowMenu(std::uint8_t second);
void HmiPhnShowList(void);
void HmiPhnShowCommLost(void);
void HmiPhnShowNoNetwork(void);
void HmiPhnShowCall(std::uint8_t view, std::uint8_t kind);
// The call pop-up with the cursor on option 0 or 1, for the incoming call
// (secondary 0) or the call waiting (1).
void HmiPhnShowCallerId(std::uint8_t choice, std::uint8_t secondary);
void HmiPhnShowCallPrompt(void);
void HmiPhnShowCallEnded(void);
void HmiPhnShowPleaseWait(std::uint8_t on);
