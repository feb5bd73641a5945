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

// The system model opens / leaves the trip page (events 0 / 1).
void hmi_classic_model_evEnter(void);
void hmi_classic_model_evExit(void);
// Buttons 0 up, 1 down, 2 OK, 3 right, 4 left; value 1 press, 0 release, 3 long
// hold; any other pair is ignored.
void hmi_classic_model_button(std::uint8_t button, std::uint8_t value);
void hmi_classic_model_evUnitsChanged(void);     // 18
void hmi_classic_model_evLanguageChanged(void);  // 28
// A trip value changed (trip 0 = A, 1 = B); runs only while that trip shows.
void hmi_classic_model_evTripDistance(std::uint8_t trip);
void hmi_classic_model_evTripAvgSpeed(std::uint8_t trip);
void hmi_classic_model_evTripAvgFuel(std::uint8_t trip);
void hmi_classic_model_evTripFuelUsed(std::uint8_t trip);
void hmi_classic_model_evTripTimer(std::uint8_t trip);

// Trip event 27: its OS timer 4 expired.
void hmi_classic_model_evTimer(void);
std::uint8_t hmi_classic_model_isResetActive(void);
// trip 0 = A, 1 = B; kind 0 distance, 1 timer, 2 average fuel, 3 fuel used, 4 average speed.
void hmi_classic_model_tripDataChanged(std::uint8_t trip, std::uint8_t kind);
// The trip model's one-shot timer (OS timer 4).
void HmiTripTimerStart(std::uint16_t ms);
void HmiTripTimerStop(void);
// TRIP_RESET_DATA for trip 0 (A) or 1 (B): request code 1 (reset), 2 (confirm),
// 3 (reset over).
void HmiTripSendReset(std::uint8_t trip);
void HmiTripSendResetConfirm(std::uint8_t trip);
void HmiTripSendResetEnd(std::uint8_t trip);
// Fills the trip page of trip 0 (A) or 1 (B) from the data model and shows it
// with the pending transition kind, which is then cleared.
void HmiTripShowPage(std::uint8_t trip);
void HmiTripSetTransition(std::uint32_t kind);
// The remembered trip page, 0 (A) or 2 (B); the setter stores only 0 and 2.
std::uint8_t HmiTripGetLastPage(void);
void HmiTripSetLastPage(std::uint8_t value);
