// Inside the system model: its chart state, data bytes and events, shared by the
// chart's regions, the gestures and the interface code (and read by its tests).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "hmi_model_scheme.h"
#include "hmi_system_model.h"

namespace hmi_sys {

inline constexpr hmi_model::Model kModel{"hmi_system_model", &_sfEvent_hmi_system_model_};

// Events.
enum : std::int32_t {
  EV_START = 4,
  EV_PAGE_REQUEST = 5,
  EV_LH_OK_RELEASE = 15,
  EV_LH_OK_HELD_3S = 16,
  EV_LH_OK_HELD_120S = 17,
  EV_LH_OK_HELD_2S = 18,
  EV_LH_UP_RELEASE = 19,
  EV_LH_DOWN_RELEASE = 23,
  EV_LH_LEFT_RELEASE = 27,
  EV_LH_LEFT_HELD_2S = 30,
  EV_LH_RIGHT_RELEASE = 31,
  EV_LH_OK_HELD_250MS = 35,
  EV_UNITS_CHANGED = 36,
  EV_WARN_RUN = 37,
  EV_WARN_OFF = 38,
  EV_WARN_CLOSED = 39,
  EV_LH_DOWN_PRESS = 40,
  EV_LH_LEFT_PRESS = 41,
  EV_LH_OK_PRESS = 42,
  EV_LH_RIGHT_PRESS = 43,
  EV_LH_UP_PRESS = 44,
  EV_RH_DOWN_PRESS = 50,
  EV_RH_LEFT_PRESS = 51,
  EV_RH_OK_PRESS = 52,
  EV_RH_RIGHT_PRESS = 53,
  EV_RH_UP_PRESS = 54,
  EV_LH_OK_HELD_500MS = 73,
  EV_SWITCH_MAIN = 74,
  EV_REFRESH = 75,
  EV_SWITCH_DAS = 76,
  EV_INTRO_OVER = 77,
  EV_INTRO = 78,
  EV_SHOW_REQUESTED_PAGE = 91,
  EV_MENU_TIMEOUT = 92,
  EV_SWITCH_RHS = 93,
  EV_INFOTAIN_SCREEN = 94,
  EV_CLUSTER_MODE = 95,
  EV_RH_DOWN_RELEASE = 97,
  EV_RH_LEFT_RELEASE = 98,
  EV_RH_OK_RELEASE = 99,
  EV_RH_RIGHT_RELEASE = 100,
  EV_RH_UP_RELEASE = 101,
  EV_RH_LEFT_HELD_2S = 102,
  EV_SELF_TEST_DONE = 103,
  EV_SELF_TEST_PICTURE = 105,
  EV_LANGUAGE_CHANGED = 106,
  EV_CALL_POPUP_END = 107,
  EV_INCOMING_CALL = 108,
  EV_CALL_WAITING = 109,
  EV_CALL_POPUP_TIMEOUT = 110,
  EV_CALLER_ID = 111,
  EV_WELCOME_POINT = 112,
  EV_NAV_ROUTE = 113,
  EV_FUEL_MENU_CONFIG = 114,
  EV_DAS_MENU_CONFIG = 115,
  EV_NEUTRAL_TOW = 116,
  EV_INFOTAIN_CONFIG = 117,
};

// Screen codes of the next/current pairs.
enum : std::uint8_t { SCREEN_HOME = 0, SCREEN_WELCOME = 2, SCREEN_RUN = 4, SCREEN_ETM = 6, SCREEN_FAREWELL = 7 };

// Main-screen region states; the visibility sub-state of each.
enum : std::uint8_t { MAIN_ETM = 1, MAIN_LHS_PAGES = 2, MAIN_FAREWELL = 3, MAIN_HOME = 4, MAIN_WELCOME = 5 };
enum : std::uint8_t { VIS_SHOWN = 1, VIS_HIDDEN = 2 };
// Hold-message sub-state of welcome and farewell (shown).
enum : std::uint8_t { HOLD_MESSAGE = 1, HOLD_NONE = 2 };
// Self-test region.
enum : std::uint8_t { ST_ABNORMAL_VOLTAGE = 1, ST_NORMAL = 2, ST_NO_CONFIG = 3, ST_SELF_TEST = 4 };
// Warning region, its warning states' sub-states and their input sub-states.
enum : std::uint8_t { WRN_NONE = 1, WRN_OFF = 2, WRN_RUN = 3 };
enum : std::uint8_t { WRN_VISIBLE = 1, WRN_SUSPENDED = 2 };
enum : std::uint8_t { INPUT_ENABLED = 1, INPUT_WAIT_RELEASE = 2 };
// Button region.
enum : std::uint8_t { BTN_DISABLED = 1, BTN_ENABLED = 2 };
// Intro region.
enum : std::uint8_t { INTRO_ACTIVE = 1, INTRO_IDLE = 2 };
// Call pop-up region.
enum : std::uint8_t { CALL_NONE = 1, CALL_INCOMING = 2, CALL_WAITING = 3 };
// Left-hand pages: the page state, the main menu's cursor; the requested pages.
enum : std::uint8_t { PAGE_TRIP = 1, PAGE_DAS = 2, PAGE_FUEL = 3, PAGE_MENU = 4, PAGE_EMPTY = 5, PAGE_SETTINGS = 6 };
enum : std::uint8_t { CUR_TRIP = 1, CUR_DAS = 2, CUR_FUEL = 3, CUR_LEAVING = 4, CUR_SETTINGS = 5 };
enum : std::uint8_t { REQ_MENU = 0, REQ_EMPTY = 1, REQ_TRIP = 2, REQ_FUEL = 3, REQ_DAS = 4, REQ_SETTINGS = 5 };
// Right-hand area, its infotainment screens and their sub-states.
enum : std::uint8_t { RHS_INFOTAIN = 1, RHS_FAREWELL = 2, RHS_HOME = 3, RHS_WELCOME = 4 };
enum : std::uint8_t { INFO_ENT = 1, INFO_MENU = 2, INFO_NAV = 3, INFO_PHONE = 4, INFO_CONFIG = 5 };
enum : std::uint8_t { INFO_FREE = 1, INFO_CALL_POPUP = 2 };  // menu and page use 1 for their own sub-state
enum : std::uint8_t { TRAY_ENT = 1, TRAY_NAV = 2, TRAY_PHONE = 3 };
// Driver-assistance area.
enum : std::uint8_t { DAS_SHOWN = 1, DAS_FAREWELL = 2, DAS_OFF = 3, DAS_WELCOME = 4 };
// Call pop-up: visibility and choice of a pop-up state.
enum : std::uint8_t { CALL_VISIBLE = 1, CALL_SUSPENDED = 2 };
enum : std::uint8_t { CHOICE_FIRST = 1, CHOICE_SECOND = 2 };

// Gesture sub-charts, in the order the button region runs them.
enum : std::uint8_t {
  G_RH_OK, G_LH_OK, G_RH_UP, G_LH_UP, G_RH_DOWN, G_LH_DOWN, G_RH_LEFT, G_LH_LEFT, G_RH_RIGHT, G_LH_RIGHT,
  G_COUNT
};
enum : std::uint8_t { GS_IDLE = 1, GS_PRESSED = 2, GS_HELD = 3 };
// Repeat part of left-hand up and down.
enum : std::uint8_t { REP_DISABLED = 1, REP_FIRST_DELAY = 2, REP_REPEATING = 3 };

struct Gesture {
  std::uint8_t active : 1;
  std::uint8_t state : 2;    // 0, GS_IDLE, GS_PRESSED, GS_HELD
  std::uint8_t stage : 3;    // hold stage while pressed or held
  std::uint8_t repeatA : 2;  // left-hand up and down only
  std::uint8_t repeatB : 2;
};

struct Chart {
  hmi_model::ChartTop top;
  // main-screen region
  std::uint8_t mainActive : 1;
  std::uint8_t main : 3;
  std::uint8_t mainVis : 2;
  std::uint8_t hold : 2;
  // left-hand pages (inside the main screen's left-hand pages state)
  std::uint8_t lhsPage : 3;
  std::uint8_t lhsVis : 2;
  std::uint8_t lhsInput : 2;
  std::uint8_t lhsCursor : 3;
  std::uint8_t lhsRepeatSet : 1;  // the fuel page switched the up/down repeat on
  // right-hand area and its infotainment screens
  std::uint8_t rhsActive : 1;
  std::uint8_t rhs : 3;
  std::uint8_t info : 3;
  std::uint8_t infoSub : 2;
  std::uint8_t infoInput : 2;
  std::uint8_t tray : 2;
  // driver-assistance area
  std::uint8_t dasActive : 1;
  std::uint8_t das : 3;
  // call pop-up
  std::uint8_t callActive : 1;
  std::uint8_t call : 2;
  std::uint8_t callVis : 2;
  std::uint8_t callChoice : 2;
  // self-test region
  std::uint8_t stActive : 1;
  std::uint8_t st : 3;
  std::uint8_t stPicture : 2;
  // warning region
  std::uint8_t wrnActive : 1;
  std::uint8_t wrn : 2;
  std::uint8_t wrnVis : 2;
  std::uint8_t wrnInput : 2;
  // button region and its gestures
  std::uint8_t btnActive : 1;
  std::uint8_t btn : 2;
  Gesture gesture[G_COUNT];
  // intro region
  std::uint8_t introActive : 1;
  std::uint8_t intro : 2;
};

struct Data {
  std::uint8_t requestedPage;
  std::uint8_t menuItem;
  std::uint8_t infotainScreen;
  std::uint8_t welcomeCopy;
  std::uint8_t nextMain, currentMain;
  std::uint8_t nextRhs, currentRhs;
  std::uint8_t nextDas, currentDas;
  std::uint8_t repeatFlags;  // bits: REPEAT_UP_A ...
};
enum : std::uint8_t { REPEAT_UP_A = 1, REPEAT_UP_B = 2, REPEAT_DOWN_A = 4, REPEAT_DOWN_B = 8 };

extern Chart gChart;
extern Data gData;

// Conditions of the screen decisions: ignition off (0, 1) / in run or start (2, 3);
// the welcome copy W.
bool Off();
bool Run();
bool W(std::uint8_t n);
bool WIn(std::initializer_list<std::uint8_t> set);
bool WIn2To4();
bool WFarewell();  // W in 11, 12, 14
bool WDriving();   // W in 9, 10

// A broadcast of the event to the whole chart (a nested step when raised inside one).
void Send(std::int32_t event);
// The chart step for the event now in the event variable.
void Step(void);

// Gestures and the button region.
void ButtonRegion(std::int32_t event);
void ButtonRegionEnter(void);
// Runs gesture g for the event: addressed to it alone, or in a whole-chart step.
void GestureRun(std::uint8_t g, std::int32_t event, bool addressed);
bool GestureHeld(std::uint8_t g);
bool AnyLhHeld(void);

// Self-test region for the event (also the target of soft timer 21).
void SelfTestRegion(std::int32_t event);
bool SelfTestNormal(void);
// True while the warning region shows a warning.
bool WarningShown(void);
// The left-hand page rule list on event 75.
void LhsPagesRules(void);

// Left-hand pages (inside the main screen's left-hand pages state): entered with
// the remembered page, left with the current page's exit; the events of the state.
void LhsPagesEnter(void);
void LhsPagesExit(void);
void LhsPagesRegion(std::int32_t event);

// Right-hand area, driver-assistance area and call pop-up regions.
void RhsRegionEnter(void);
void RhsRegion(std::int32_t event);
void DasRegionEnter(void);
void DasRegion(std::int32_t event);
void CallRegionEnter(void);
void CallRegion(std::int32_t event);
bool AnyRhHeld(void);

// A button's press and release events and its button code (0 up, 1 down, 2 OK,
// 3 right, 4 left); the (button, raw value) pair of an event found in the five
// of one side: 1 on the press, 0 on the release.
struct ButtonEvents {
  std::int32_t press, release;
  std::uint8_t button;
};
bool ButtonPairOf(const ButtonEvents (&side)[5], std::int32_t event, std::uint8_t& button, std::uint8_t& value);

}  // namespace hmi_sys
