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
// The calibration event with the screen id stored last.
void hmi_eol_model_evCalibration(void);
void hmi_eol_model_evShift(std::uint8_t b1, std::int32_t x, std::int32_t y);
// Sets up the 1280 x 422 end-of-line picture layer (once); prints
// "EOL Layer Failed" when that fails.
void HmiEolCreateLayer(void);

// ---- interface code -------------------------------------------------------------

// 1 while the normal screens show, 0 while the test layer shows.
extern std::uint32_t stHmiEolActiveMode;

// Creates the test layer and its frame buffer once: 1 when it exists.
std::uint32_t HmiEolLayerReady(void);
// 0 enters the test mode, 1 returns to the normal screens; 0 only when entering fails.
std::uint32_t HmiEolSetMode(std::uint32_t mode);
// 1 when the picture row of the id says available.
std::uint32_t HmiEolIsScreenAvailable(std::uint8_t id);
// Loads the picture of the first row of the id: 1 when it shows; 0 for an id not
// in the table or a picture that could not be loaded.
std::uint32_t HmiEolShowScreen(std::uint8_t id);
// Loads one 1280 x 422 PNG file (a target path) into the test layer: 1, or 0 with
// the layer's picture left as it was.
std::uint32_t HmiEolLoadPng(const char* path);
// Fills the test layer with one colour: 1, or 0 outside the test mode.
std::uint32_t HmiEolFillColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// Moves the test layer to (x, y) on the display (outside the test mode nothing).
void HmiEolShiftLayer(std::int8_t x, std::int8_t y);
// Kind 0 answers status 1 (done), kind 2 status 3 (not available); others nothing.
void HmiEolSendStatus(std::uint8_t kind);

// For tests: the test layer's pixel words (0x00RRGGBB, 1280 a row), nullptr
// before the layer exists; and its screen position.
const std::uint32_t* HmiEolPixels(void);
void HmiEolPosition(std::int32_t* x, std::int32_t* y);

// For tests: the chart's data bytes as its entries stored them last.
struct HmiEolChartValues {
  std::uint8_t screenId;
  std::int8_t x;
  std::int8_t y;
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};
HmiEolChartValues HmiEolValues(void);
