// Inside the settings model: its chart state, data bytes and events (read by its tests).
#pragma once

#include <cstdint>

#include "hmi_model_scheme.h"
#include "hmi_settings_model.h"

namespace hmi_stg_model {

inline constexpr hmi_model::Model kModel{"hmi_settings_model", &_sfEvent_hmi_settings_model_};

// Events.
enum : std::int32_t {
  EV_START = 0,
  EV_DATA_CHANGED = 1,
  EV_EXIT = 2,
  EV_ENTER = 3,
  EV_LEFT_RELEASE = 5,
  EV_OK_RELEASE = 6,
  EV_DOWN_RELEASE = 7,
  EV_LEFT_PRESS = 8,
  EV_DOWN_PRESS = 9,
  EV_UP_PRESS = 10,
  EV_LEFT_HELD = 11,
  EV_DOWN_HELD = 12,
  EV_OK_VALUE_2 = 13,
  EV_OK_PRESS = 14,
  EV_UP_HELD = 15,
  EV_RIGHT_HELD = 16,
  EV_RIGHT_PRESS = 17,
  EV_UP_RELEASE = 18,
  EV_RIGHT_RELEASE = 19,
  EV_OK_HELD = 21,
  EV_UNITS_CHANGED = 22,
  EV_23 = 23,
  EV_LEAVE_SCREEN = 24,
  EV_TIMER_0 = 26,
  EV_TIMER_1 = 27,
  EV_TIMER_2 = 28,
  EV_SOFT_TIMER = 30,
  EV_TIMER_3 = 31,
  EV_LANGUAGE_CHANGED = 32,
  EV_AWD_STATUS = 33,
};

enum : std::uint8_t { PAGE_CLOSED = 1, PAGE_OPEN = 2 };
enum : std::uint8_t { VIEW_LIST = 1, VIEW_SCREEN = 2 };
// Special screens.
enum : std::uint8_t {
  SCR_AUTO_START_STOP = 1,
  SCR_PELION_CLEAR = 2,
  SCR_PELION_CREATE = 3,
  SCR_DRIVER_MONITORING = 4,
  SCR_HEATER_TIME = 5,
  SCR_AWD = 6,
  SCR_PELION_INFO = 8,
  SCR_NEUTRAL_TOW = 9,
  SCR_OIL_LIFE = 10,
  SCR_SEAT_BELT = 11,
  SCR_TPMS_RESET = 12,
  SCR_TRAFFIC_SIGN_INFO = 13,
  SCR_OVERSPEED_1 = 14,
  SCR_OVERSPEED_2 = 15,
};
// Sub-states of the hold-to-confirm screens (question, holding, released, ... in the
// order of each screen).
enum : std::uint8_t { CLR_QUESTION = 1, CLR_HOLDING, CLR_RELEASED, CLR_REQUESTED };
enum : std::uint8_t { CRT_QUESTION_SENT = 1, CRT_HOLDING, CRT_RELEASED, CRT_WAITING, CRT_RESULT_3, CRT_RESULT_6 };
enum : std::uint8_t { HTR_HOUR = 1, HTR_MINUTE };
enum : std::uint8_t { TOW_QUESTION = 1, TOW_HOLDING, TOW_RELEASED, TOW_REQUESTED, TOW_WAIT_VEHICLE, TOW_ENABLED };
enum : std::uint8_t { OIL_QUESTION = 1, OIL_HOLDING, OIL_RELEASED, OIL_REQUESTED };
enum : std::uint8_t { TPMS_QUESTION = 1, TPMS_RESETTING, TPMS_RELEASED, TPMS_RESULT_4, TPMS_RESULT_5 };
enum : std::uint8_t { TPMS_HOLD = 1, TPMS_WAITING };

struct Chart {
  hmi_model::ChartTop top;
  std::uint8_t page : 2;
  std::uint8_t view : 2;
  std::uint8_t screen : 4;
  std::uint8_t pelionClear : 3;
  std::uint8_t pelionCreate : 3;
  std::uint8_t heater : 2;
  std::uint8_t neutralTow : 3;
  std::uint8_t oilLife : 3;
  std::uint8_t tpms : 3;
  std::uint8_t tpmsInner : 2;
  std::uint8_t busy : 1;        // a hold-to-confirm sequence has been started
  std::uint8_t createHold : 1;  // OK held on the Pelion create screen
};

struct Data {
  std::uint8_t kind;           // kind of the item whose screen is open
  std::uint32_t timerMs[4];    // settings timer k running with that duration, 0 = not running
};

extern Chart gChart;
extern Data gData;

}  // namespace hmi_stg_model
