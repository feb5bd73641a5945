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
// Broadcasts the model's start event (4).
void hmi_system_model_evStart(void);

// Event 75: re-evaluate ignition and warning modes, relay to the warnings and
// engineering test models, the screen regions.
void hmi_system_model_evRefresh(void);
// Event 112: the start-up animation reached its end value.
void hmi_system_model_evWelcomePoint(void);
// Event 5 after storing the left-hand page to open (0 main menu, 1 empty page,
// 2 trip computer, 3 fuel economy, 4 driver-assistance settings, 5 vehicle settings).
void hmi_system_model_evPageRequest(std::uint8_t page);
// Event 91: reopen the remembered left-hand page.
void hmi_system_model_evShowRequestedPage(void);
// Event 94 after storing the infotainment screen (0..4; another value is not stored).
void hmi_system_model_evInfotainScreen(std::uint8_t screen);
void hmi_system_model_requestInfotainScreen(std::uint8_t screen);
// Event 95: the cluster mode was set by the warning area.
void hmi_system_model_evClusterMode(void);
void hmi_system_model_evCallPopupEnd(void);     // 107
void hmi_system_model_evCallWaiting(void);      // 109
void hmi_system_model_evCallerId(void);         // 111, call pop-up area only
void hmi_system_model_evDriverAssistMenuConfig(void);  // 115
void hmi_system_model_evFuelEconomyMenuConfig(void);   // 114
void hmi_system_model_evIncomingCall(void);     // 108
void hmi_system_model_evInfotainConfig(void);   // 117, infotainment screen only
// Event 106, then the compass, odometer and distance-to-empty texts anew.
void hmi_system_model_evLanguageChanged(void);
void hmi_system_model_evNavRoute(void);         // 113, infotainment screen only
void hmi_system_model_evNeutralTow(void);       // 116
void hmi_system_model_evUnitsChanged(void);     // 36

// Buttons: 0 up, 1 down, 2 OK, 3 right, 4 left; state 1 press, any other release.
// The event goes to that button's gesture only.
void hmi_system_model_lhButton(std::uint8_t button, std::uint8_t state);
void hmi_system_model_rhButton(std::uint8_t button, std::uint8_t state);
// Routes an expired soft timer to its owner.
void hmi_system_model_softTimerExpired(std::uint8_t id);
// Every gesture back to idle, reporting the release of each that was not idle.
void hmi_system_model_resetButtonGestures(void);
// Up/down repeat: 1 first-delay 1000 ms then 300 ms, 2 500 ms then 150 ms, 0 none;
// another mode does nothing.
void hmi_system_model_setUpDownRepeat(std::uint8_t mode);
// Sets the requested page (and the menu item where needed) from the page memory.
void hmi_system_model_restoreLastPage(void);

// 1 while the buttons are enabled and the button is down, else 0.
std::uint8_t hmi_system_model_isLhUpHeld(void);
std::uint8_t hmi_system_model_isLhDownHeld(void);
std::uint8_t hmi_system_model_isLhOkHeld(void);
std::uint8_t hmi_system_model_isLhLeftHeld(void);
std::uint8_t hmi_system_model_isLhRightHeld(void);
std::uint8_t hmi_system_model_isRhUpHeld(void);
std::uint8_t hmi_system_model_isRhDownHeld(void);
std::uint8_t hmi_system_model_isRhOkHeld(void);
std::uint8_t hmi_system_model_isRhLeftHeld(void);
std::uint8_t hmi_system_model_isRhRightHeld(void);
// 1 while the call pop-up shows an incoming call or a call waiting.
std::uint8_t hmi_system_model_isCallPopupActive(void);

// Build buffer of LAST_SCREEN_CMD, never cleared.
extern std::uint8_t u8FrameLastScreenCmd[16];
// Writes all six left-hand page-memory statuses into u8FrameLastScreenCmd and
// queues LAST_SCREEN_CMD.
void HmiSysSendLastScreen(void);
