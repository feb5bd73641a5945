// Trip pages model.
//
// Entry points of the generated chart "hmi_classic_model" and its interface code, as the
// logic task and the other models call them. Every one runs in the HMI Logic Task.
#pragma once

#include <cstdint>

// The chart's event variable; -1 = no event.
extern std::int32_t _sfEvent_hmi_classic_model_;

// Sets _sfEvent_hmi_classic_model_ to -1.
void hmi_classic_model_resetEvent(void);
// Clears the chart's data and state (chart inactive).
void hmi_classic_model_initialize(void);
// Runs the chart once for the current event; the first call activates it.
void hmi_classic_model_chart(void);
// Broadcasts the model's start event.
void hmi_classic_model_evStart(void);

// Trip event 27: its OS timer 4 expired.
void hmi_classic_model_evTimer(void);
std::uint8_t hmi_classic_model_isResetActive(void);
// trip 0 = A, 1 = B; kind 0 distance, 1 timer, 2 average fuel, 3 fuel used, 4 average speed.
void hmi_classic_model_tripDataChanged(std::uint8_t trip, std::uint8_t kind);
// The trip model's one-shot timer (OS timer 4).
void HmiTripTimerStart(std::uint16_t ms);
void HmiTripTimerStop(void);
// Sends TRIP_RESET_DATA with request code 3 (reset over) for trip 0 (A) or 1 (B).
void HmiTripSendResetEnd(std::uint8_t trip);
