// Engineering test mode model.
//
// Entry points of the generated chart "hmi_etm_zandar_model" and its interface code, as the
// logic task and the other models call them. Every one runs in the HMI Logic Task.
#pragma once

#include <cstdint>

// The chart's event variable; -1 = no event.
extern std::int32_t _sfEvent_hmi_etm_zandar_model_;

// Sets _sfEvent_hmi_etm_zandar_model_ to -1.
void hmi_etm_zandar_model_resetEvent(void);
// Clears the chart's data and state (chart inactive).
void hmi_etm_zandar_model_initialize(void);
// Runs the chart once for the current event; the first call activates it.
void hmi_etm_zandar_model_chart(void);
// Broadcasts the model's start event.
void hmi_etm_zandar_model_evStart(void);

// The ETM data or the system refresh (after the ignition state).
void hmi_etm_zandar_model_evRefresh(void);
void hmi_etm_zandar_model_evUnitsChanged(void);
// k 0: its OS timer 9 expired (a running timer's state becomes expired; no step).
void hmi_etm_zandar_model_timerExpired(std::uint8_t k);
// Soft timers 18 and 19 are the model's: 1 when taken, else 0.
std::uint8_t hmi_etm_zandar_model_softTimerExpired(std::uint8_t id);
// k 0 OS timer 9 (one-shot), 1 soft timer 18, 2 soft timer 19.
void HmiEtmTimerStart(std::uint8_t k, std::uint32_t ms);
void HmiEtmTimerStop(std::uint8_t k);
// Ignition state 1..4 for ignition positions 0..3 (no step).
void hmi_etm_zandar_model_setIgnState(std::uint8_t state);
// 1 while the test mode is active (the entry gesture was made and it has not ended).
std::uint8_t hmi_etm_zandar_model_isActive(void);
// Its screen is shown / left.
void hmi_etm_zandar_model_evEnter(void);
void hmi_etm_zandar_model_evExit(void);
// Left-hand button input: OK press 1, release 0; up 3/2; down 5/4; left 9/8; right 11/10;
// codes above 11 are ignored, 6 and 7 change nothing.
void hmi_etm_zandar_model_input(std::uint8_t code);
