// End-of-line test mode model.
//
// Entry points of the generated chart "hmi_eol_model" and its interface code, as the
// logic task and the other models call them. Every one runs in the HMI Logic Task.
#pragma once

#include <cstdint>

// The chart's event variable; -1 = no event.
extern std::int32_t _sfEvent_hmi_eol_model_;

// Sets _sfEvent_hmi_eol_model_ to -1.
void hmi_eol_model_resetEvent(void);
// Clears the chart's data and state (chart inactive).
void hmi_eol_model_initialize(void);
// Runs the chart once for the current event; the first call activates it.
void hmi_eol_model_chart(void);
// Broadcasts the model's start event.
void hmi_eol_model_evStart(void);

void hmi_eol_model_evColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
void hmi_eol_model_evExit(void);
void hmi_eol_model_evScreen(std::uint8_t screen);
void hmi_eol_model_evShift(std::uint8_t b1, std::int32_t x, std::int32_t y);
// Sets up the 1280 x 422 end-of-line picture layer (once); prints
// "EOL Layer Failed" when that fails.
void HmiEolCreateLayer(void);
