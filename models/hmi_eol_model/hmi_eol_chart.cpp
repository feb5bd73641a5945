// The end-of-line chart: waiting for start, then one mode state (normal,
// calibration, colour, screen with its sub-states not available and shown)
// driven by the micro's end-of-line commands and the system model's self-test.
#include <cstring>

#include "hmi_eol_model/hmi_eol_model.h"
#include "hmi_model_scheme.h"

std::int32_t _sfEvent_hmi_eol_model_ = hmi_model::kNoEvent;

namespace {

constexpr hmi_model::Model kModel{"hmi_eol_model", &_sfEvent_hmi_eol_model_};

enum : std::int32_t { EV_SCREEN = 0, EV_COLOR = 1, EV_START = 2, EV_CALIBRATION = 3, EV_SHIFT = 4, EV_EXIT = 5 };
enum : std::uint8_t { MODE_NONE = 0, MODE_CALIBRATION = 1, MODE_NORMAL = 2, MODE_COLOR = 3, MODE_SCREEN = 4 };
enum : std::uint8_t { SCREEN_NONE = 0, SCREEN_NOT_AVAILABLE = 1, SCREEN_SHOWN = 2 };
enum : std::uint8_t { STATUS_DONE = 0, STATUS_NOT_AVAILABLE = 2 };

struct Chart {
  hmi_model::ChartTop top;
  std::uint8_t mode : 3;
  std::uint8_t screen : 2;
};

struct Data {
  std::uint8_t screenId;
  std::int8_t x;
  std::int8_t y;
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

Chart gChart;
Data gData;

void ExitMode() {
  switch (gChart.mode) {
    case MODE_CALIBRATION: HmiEolShiftLayer(0, 0); break;
    case MODE_SCREEN: gChart.screen = SCREEN_NONE; break;
    default: break;
  }
  gChart.mode = MODE_NONE;
}

void EnterScreen() {
  gChart.mode = MODE_SCREEN;
  if (HmiEolIsScreenAvailable(gData.screenId) != 0 && HmiEolShowScreen(gData.screenId) != 0) {
    gChart.screen = SCREEN_SHOWN;
    HmiEolSendStatus(STATUS_DONE);
  } else {
    // Not in the table, marked unavailable, or its picture could not be shown:
    // the layer keeps what it had.
    gChart.screen = SCREEN_NOT_AVAILABLE;
    HmiEolSendStatus(STATUS_NOT_AVAILABLE);
  }
}

void EnterColor() {
  gChart.mode = MODE_COLOR;
  HmiEolFillColor(gData.red, gData.green, gData.blue);
  HmiEolSendStatus(STATUS_DONE);
}

void EnterCalibration() {
  gChart.mode = MODE_CALIBRATION;
  HmiEolShiftLayer(0, 0);
  HmiEolSendStatus(HmiEolShowScreen(gData.screenId) != 0 ? STATUS_DONE : STATUS_NOT_AVAILABLE);
}

// Leaves the normal screens (or the current test state) for a new test state;
// false when the test layer cannot be made, so the mode stays as it was.
bool Switch() {
  if (HmiEolSetMode(0) == 0) return false;
  ExitMode();
  return true;
}

void Running() {
  const std::int32_t event = *kModel.event;
  switch (event) {
    case EV_COLOR:
      if (gChart.mode == MODE_COLOR) {
        HmiEolFillColor(gData.red, gData.green, gData.blue);
        HmiEolSendStatus(STATUS_DONE);
      } else if (Switch()) {
        EnterColor();
      }
      break;
    case EV_SCREEN:
      if (gChart.mode == MODE_SCREEN) {
        gChart.screen = SCREEN_NONE;
        EnterScreen();
      } else if (Switch()) {
        EnterScreen();
      }
      break;
    case EV_CALIBRATION:
      if (Switch()) EnterCalibration();
      break;
    case EV_SHIFT:
      if (gChart.mode == MODE_CALIBRATION) {
        HmiEolShiftLayer(gData.x, gData.y);
        HmiEolSendStatus(STATUS_DONE);
      }
      break;
    case EV_EXIT:
      if (gChart.mode != MODE_NORMAL) {
        // Left first, while the test layer still shows: leaving calibration
        // moves the layer back to (0, 0), which only acts in the test mode.
        ExitMode();
        HmiEolSetMode(1);
        gChart.mode = MODE_NORMAL;
      }
      break;
    default:
      break;
  }
}

void EnterRunning() {
  if (HmiEolLayerReady() == 0) {
    gChart.top.state = hmi_model::kTopWaitingForStart;
    return;
  }
  gChart.mode = MODE_NORMAL;
}

void Step() { hmi_model::ChartStep(gChart.top, *kModel.event, EV_START, EnterRunning, Running); }

void Send(std::int32_t event) { hmi_model::Broadcast(kModel, event, Step); }

}  // namespace

void hmi_eol_model_resetEvent(void) { hmi_model::ResetEvent(kModel); }

void hmi_eol_model_initialize(void) {
  std::memset(&gChart, 0, sizeof gChart);
  std::memset(&gData, 0, sizeof gData);
}

void hmi_eol_model_chart(void) { hmi_model::ChartEntry(kModel, Step); }

void hmi_eol_model_evStart(void) { Send(EV_START); }

void hmi_eol_model_evScreen(std::uint8_t screen) {
  gData.screenId = screen;
  Send(screen == 129 || screen == 130 ? EV_CALIBRATION : EV_SCREEN);
}

void hmi_eol_model_evCalibration(void) { Send(EV_CALIBRATION); }

void hmi_eol_model_evColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  gData.red = red;
  gData.green = green;
  gData.blue = blue;
  Send(EV_COLOR);
}

void hmi_eol_model_evShift(std::uint8_t, std::int32_t x, std::int32_t y) {
  gData.x = static_cast<std::int8_t>(x);
  gData.y = static_cast<std::int8_t>(y);
  Send(EV_SHIFT);
}

void hmi_eol_model_evExit(void) {
  // Broadcast only while a test picture shows.
  if (gChart.top.state == hmi_model::kTopRunning && gChart.mode == MODE_NORMAL) return;
  Send(EV_EXIT);
}

HmiEolChartValues HmiEolValues(void) {
  return HmiEolChartValues{gData.screenId, gData.x, gData.y, gData.red, gData.green, gData.blue};
}
