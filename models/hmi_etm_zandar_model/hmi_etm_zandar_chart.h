// Inside the engineering test mode model: its chart data and state (read by its tests).
#pragma once

#include <cstdint>

#include "hmi_etm_zandar_model.h"
#include "hmi_model_scheme.h"

namespace hmi_etm_model {

inline constexpr hmi_model::Model kModel{"hmi_etm_zandar_model", &_sfEvent_hmi_etm_zandar_model_};

// The numbers have gaps, so they can't be used as input codes or table indexes. EV_CODE_6 and
// EV_CODE_7 are named after their input code, not their event number, and the soft timer events
// after their timer.
enum : std::int32_t {
  EV_START = 0,
  EV_REFRESH = 1,
  EV_EXIT = 2,
  EV_ENTER = 3,
  EV_OK_PRESSED = 5,
  EV_OK_RELEASED = 6,
  EV_CODE_6 = 7,
  EV_CODE_7 = 10,
  EV_UP_PRESSED = 11,
  EV_DOWN_RELEASED = 12,
  EV_UP_RELEASED = 13,
  EV_DOWN_PRESSED = 14,
  EV_LEFT_PRESSED = 15,
  EV_RIGHT_PRESSED = 16,
  EV_LEFT_RELEASED = 17,
  EV_RIGHT_RELEASED = 18,
  EV_DECREASE_10 = 19,
  EV_INCREASE_10 = 20,
  EV_SOFT_TIMER_18 = 21,
  EV_SOFT_TIMER_19 = 22,
  EV_UNITS_CHANGED = 23,
};

// ETM OS timer 9 state.
enum : std::uint16_t { TIMER_STOPPED = 0, TIMER_RUNNING = 1, TIMER_EXPIRED = 3 };

// In this and the enums below no state is 0, because 0 in a chart field means that the region is
// not entered.
enum : std::uint8_t { GESTURE_IDLE = 1, GESTURE_ACTIVE = 2, GESTURE_ARMING = 3 };
enum : std::uint8_t { ACTIVE_OK_HELD = 1, ACTIVE_OK_RELEASED = 2 };
enum : std::uint8_t { DISPLAY_SHOWN = 1, DISPLAY_HIDDEN = 2 };
enum : std::uint8_t { SCREEN_DTC_LIST = 1, SCREEN_NORMAL = 2 };
enum : std::uint8_t { ADJUST_DISABLED = 1, ADJUST_ENABLED = 2 };
enum : std::uint8_t { BUTTON_HELD = 1, BUTTON_NOT_HELD = 2 };
enum : std::uint8_t { HELD_REPEATING = 1, HELD_FIRST_DELAY = 2 };

// The two-bit fields hold 0 to 3, so a region with more than three states needs a wider field.
struct Chart {
  hmi_model::ChartTop top;
  std::uint8_t gestureActive : 1;  // region-active flags
  std::uint8_t displayActive : 1;
  std::uint8_t screenActive : 1;
  std::uint8_t adjustActive : 1;
  std::uint8_t decreaseActive : 1;
  std::uint8_t increaseActive : 1;
  std::uint8_t gesture : 2;
  std::uint8_t active : 2;  // under GESTURE_ACTIVE
  std::uint8_t display : 2;
  std::uint8_t screen : 2;
  std::uint8_t dtcItem : 1;  // under SCREEN_DTC_LIST
  std::uint8_t adjust : 2;
  std::uint8_t decrease : 2;
  std::uint8_t decreaseHeld : 2;
  std::uint8_t increase : 2;
  std::uint8_t increaseHeld : 2;
};

struct Data {
  std::uint16_t u16EtmTimerState;
  std::uint8_t u8EtmDtcCount;
  // Counts from 1. Stepping back to 0 means leaving the list.
  std::uint8_t u8EtmDtcIndex;
  std::uint8_t u8EtmIgnCode;
  // Follows the ignition code while the gesture is idle and stays put while it is arming or
  // active.
  std::uint8_t u8EtmIgnCodePrev;
  std::uint8_t u8EtmScreenId;
};

extern Chart gChart;
extern Data gData;

}  // namespace hmi_etm_model
