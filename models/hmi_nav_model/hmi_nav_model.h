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
// Events 1 and 2: the navigation screen is entered or left.
void hmi_nav_model_evEnter(void);
void hmi_nav_model_evExit(void);
// Event 18: the language changed.
void hmi_nav_model_evLanguageChanged(void);
// Event 19: data changed.
void hmi_nav_model_evDataChanged(void);
// Bit 0 of on: the call pop-up is up (event 28) or ended (27).
void hmi_nav_model_evCallPopup(std::uint32_t on);
// A right-hand button (0 up, 1 down, 2 OK, 3 right, 4 left) with its raw value.
void hmi_nav_model_button(std::uint8_t button, std::uint8_t value);
// 1 when id is 22 or 23 (this model's timers), else 0.
std::uint8_t hmi_nav_model_softTimerExpired(std::uint8_t id);
// The navigation screen is shown.
std::uint8_t hmi_nav_model_isShown(void);
// A navigation pop-up (reached, cancel route, cancel waypoint) is shown.
std::uint8_t hmi_nav_model_isPopupShown(void);

// ---- interface code ------------------------------------------------------------------

// Pending pop-ups are kept as bits: 2 destination reached, 4 cancel route, 8 cancel
// waypoint.
void HmiNavSetPopup(std::uint32_t mask);
void HmiNavClearPopup(std::uint32_t mask);
// 0 when none is pending, else the first of 2, 4, 8.
std::uint32_t HmiNavActivePopup(void);
// 1 when no call is going on and the call pop-up is not up.
std::uint32_t HmiNavMayShowPopup(void);
void HmiNavSendRepeat(void);
void HmiNavSendCancelRoute(void);
void HmiNavSendCancelWaypoint(void);
void HmiNavUpdateFault(void);
void HmiNavUpdatePopups(void);
// Screen code 1 comm lost .. 7 compass; drops a remembered route page that no
// longer applies.
std::uint32_t HmiNavScreenState(void);
void HmiNavHidePopup(void);

// Builders of the navigation pages and pop-ups.
void HmiNavShowGuidance(void);
void HmiNavShowNoGuidance(void);
void HmiNavShowCompass(void);
void HmiNavShowCommLost(void);
void HmiNavShowFault(void);
void HmiNavShowRouteMenu(void);
void HmiNavShowRouteMenuWaypoint(std::uint32_t cursor);
void HmiNavShowReached(void);
void HmiNavShowRouteCancel(std::uint32_t choice);
void HmiNavShowWaypointCancel(std::uint32_t choice);

// Pure pieces of the guidance page (exposed for tests).
std::uint32_t HmiNavTurnIcon(std::uint8_t icon);
std::uint32_t HmiNavCompassDeck(std::uint8_t language);
