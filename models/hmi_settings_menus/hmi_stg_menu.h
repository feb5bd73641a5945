// Settings menus of the left-hand message centre: the constant menu tree, the
// engine that walks it and fills the settings list page, the item accessors that
// read the vehicle data model, the change-request senders and the special screens
// (information pages, hold-to-confirm pages, heater time editor).
//
// The display never changes a setting itself: OK on an item sends the setting's
// request frame to the vehicle micro, and the marks change when the vehicle's
// answer updates the status and the settings model refreshes the page.
//
// Everything runs in the HMI Logic Task and takes no lock.
#pragma once

#include <cstdint>

#include "hmi_view_entry.h"

// ---- the tree -----------------------------------------------------------------------

// Item kinds.
inline constexpr std::uint8_t STG_KIND_SUBMENU = 1;
inline constexpr std::uint8_t STG_KIND_ONOFF = 2;
inline constexpr std::uint8_t STG_KIND_OPTION = 3;
inline constexpr std::uint8_t STG_KIND_ONOFF_SUBMENU = 4;
inline constexpr std::uint8_t STG_KIND_PELION_CREATE = 6;
inline constexpr std::uint8_t STG_KIND_PELION_CLEAR = 7;
inline constexpr std::uint8_t STG_KIND_TPMS_RESET = 8;
inline constexpr std::uint8_t STG_KIND_NEUTRAL_TOW = 10;
inline constexpr std::uint8_t STG_KIND_OIL_LIFE = 11;
inline constexpr std::uint8_t STG_KIND_OVERSPEED_1 = 12;
inline constexpr std::uint8_t STG_KIND_OVERSPEED_2 = 13;
inline constexpr std::uint8_t STG_KIND_AUTO_START_STOP = 14;
inline constexpr std::uint8_t STG_KIND_DRIVER_MONITORING = 15;
inline constexpr std::uint8_t STG_KIND_TRAFFIC_SIGN_INFO = 16;
inline constexpr std::uint8_t STG_KIND_PELION_INFO = 17;
inline constexpr std::uint8_t STG_KIND_SEAT_BELT = 18;
inline constexpr std::uint8_t STG_KIND_AWD = 19;
inline constexpr std::uint8_t STG_KIND_HEATER_ONE_TIME = 20;
inline constexpr std::uint8_t STG_KIND_HEATER_TIMER_1 = 21;
inline constexpr std::uint8_t STG_KIND_HEATER_TIMER_2 = 22;

using tStgTestFn = std::uint8_t (*)(void);
using tStgSendFn = std::uint32_t (*)(std::uint8_t value);
// Writes the item's text into the buffer, at most limit characters with the terminator.
using tStgTextFn = void (*)(wchar_t* text, std::uint32_t limit);

// The descriptor of one setting (rows of stStgItemTbl).
struct tStgItemDesc {
  std::uint8_t hasDefault;     // non-zero: the two following bytes apply
  std::uint8_t defaultStatus;  // a status that names no item of the setting
  std::uint8_t defaultValue;   // used instead of it (cursor of an option list, OK on an on/off item)
  tStgTestFn status;           // the setting's status as last received
  tStgSendFn send;             // sends the change request
  tStgTestFn modifyStatus;     // none, or non-zero while the vehicle refuses a change
};

// The record of a special screen (kinds 6 to 22).
struct tStgScreenRec {
  tStgTestFn test;  // none, or non-zero while the screen cannot be opened (the item is greyed)
};

// The selection state of one menu.
struct tStgMenuState {
  std::uint8_t selected;  // index in the visible list
  std::uint8_t page;      // selected / 4
  std::uint8_t firstRow;  // visible index of the item on the first row
  std::uint8_t lastPage;  // (count - 1) / 4, 0 for an empty list
  std::uint8_t count;     // visible count
};

struct tStgMenu;

struct tStgMenuItem {
  std::uint32_t text;      // text id (unless dynamic)
  tStgTextFn textFn;       // the text function of a dynamic item
  std::uint8_t dynamic;    // non-zero: the text comes from textFn
  std::uint8_t kind;
  const tStgItemDesc* setting;   // kinds 2, 3, 4
  const tStgScreenRec* screen;   // kinds 6 to 22
  const tStgMenu* submenu;       // kinds 1 and 4
  tStgTestFn test;               // none = always shown
  std::uint8_t value;    // kind 3: the option's status value; kinds 2, 4: the status meaning off
  std::uint8_t onValue;  // kinds 2, 4: the status meaning on
};

struct tStgMenu {
  std::uint8_t count;  // 1 to 20
  const tStgMenu* parent;
  tStgMenuState* selection;
  std::uint32_t title;
  const tStgMenuItem* items;
};

inline constexpr std::uint8_t STG_ACTIVE_MENU_SIZE = 26;
inline constexpr std::uint8_t STG_ROWS = 4;

// The two roots and the menus the engine resumes.
extern const tStgMenu stStgMenuMain;
extern const tStgMenu stStgMenuDriverAssist;
extern const tStgMenu stStgMenuVehicle;
extern const tStgMenu stStgMenuPelion;
extern const tStgMenu stStgMenuDriverAlert;
extern const tStgMenu stStgMenuTrafficSigns;

// The setting descriptors; one row (the adaptive headlamps setting) has no item.
extern const tStgItemDesc stStgItemTbl[];
extern const std::uint32_t u32StgItemTblCount;

// The records of the six information screens.
extern const tStgScreenRec stStgAutoStartStop;
extern const tStgScreenRec stStgDriverMonitoring;
extern const tStgScreenRec stStgTrafficSignInfo;
extern const tStgScreenRec stStgPelionInfo;
extern const tStgScreenRec stStgOstrelAWD;
extern const tStgScreenRec stSeatbeltInfo;

// ---- the engine ---------------------------------------------------------------------

extern const tStgMenu* stStgMenuRoot;
extern const tStgMenu* stStgMenuLast;
extern const tStgScreenRec* stStgMenuLastItem;
extern const tStgMenu* stStgMenuCurrent;
extern const tStgMenuItem* stStgActiveMenu[STG_ACTIVE_MENU_SIZE];
extern std::uint32_t bStgResumeLast;
// The transition of the next page push; every push uses it once and resets it to 0.
extern std::uint32_t enuSettingsAnim;
extern tGfxSettingsMenu stGfxSettingsMenu;

// Root 1 is the driver-assist menu, any other value the settings menu.
void HmiStgSetMenuRoot(std::uint8_t root);
bool HmiStgMenuIsRoot(void);
// Kind of the selected visible item; 0 without a current menu or an empty list.
std::uint8_t HmiStgSelectedItemType(void);
// The selected item is a special screen whose record has no test or a test that returns 0.
bool HmiStgSelectedOpensScreen(void);
void HmiStgSetResumeLast(std::uint32_t resume);
std::uint32_t HmiStgGetResumeLast(void);
void HmiStgSetAnim(std::uint32_t transition);
// The menu and information screen to resume, from the page memory.
void HmiStgChooseLastMenu(void);
// Selects the visible item whose record is stStgMenuLastItem (nothing when none is).
void HmiStgSelectLastItem(void);
std::uint8_t HmiStgBuildVisibleList(void);
// Enters the root, or the menu to resume; clears the page record, draws nothing.
void HmiStgEnterMenu(void);
// Enters the submenu of the selected item (kinds 1 and 4) and draws it.
void HmiStgEnterSubmenu(void);
// Goes up to the first ancestor with a visible item (or the root); draws nothing.
void HmiStgMenuBack(void);
// Rebuilds the visible list after a data change.
void HmiStgRefreshVisible(void);
void HmiStgRefreshPage(void);
void HmiStgMenuUp(void);
void HmiStgMenuDown(void);
// OK on the selected setting item: sends its request.
void HmiStgActivateItem(void);
void HmiStgFillRow(std::uint8_t row, std::uint8_t index);
void HmiStgDrawPage(void);

// ---- accessors ------------------------------------------------------------------------

// Called by the warnings-with-a-choice model as well.
std::uint8_t HmiStgGetFrontParkAidStatus(void);
std::uint8_t HmiStgGetRearParkAidStatus(void);
std::uint8_t HmiStgGetPerimeterAlarmGuardStatus(void);
// Restricted-key speed rules.
std::uint8_t HmiStgGetPelionMaxSpeedStatus(void);
std::uint8_t HmiStgPelionSpeedLevel(void);
std::uint8_t HmiStgGetPelionSpeedWrnStatus(void);
std::uint8_t HmiStgPelionSpeedWrn1(void);
std::uint8_t HmiStgPelionSpeedWrn2(void);
std::uint8_t HmiStgPelionSpeedWrn3(void);
// Composite visibility tests.
std::uint8_t HmiStgFcwAvailable(void);
std::uint8_t HmiStgHandlingAvailable(void);
std::uint8_t HmiStgDriverMonitoringAvailable(void);
std::uint8_t HmiStgDriverAlertAvailable(void);
std::uint8_t HmiStgLaneAssistAvailable(void);
std::uint8_t HmiStgWipersAvailable(void);
std::uint8_t HmiStgLightingAvailable(void);
bool HmiStgAnyDriverAssistItem(void);
// Page memory of the settings and driver-assist pages.
void HmiStgSetLastDriverPage(std::uint8_t page);
void HmiStgSetLastSettingsPage(std::uint8_t page);
std::uint8_t HmiStgLastSettingsPageAvailable(void);
std::uint8_t HmiStgLastDriverPageAvailable(void);
// Heater time texts (item texts of kinds 20, 21, 22); nothing for a null buffer.
void HmiStgHeaterOneTimeText(wchar_t* text, std::uint32_t limit);
void HmiStgHeaterTimer1Text(wchar_t* text, std::uint32_t limit);
void HmiStgHeaterTimer2Text(wchar_t* text, std::uint32_t limit);
// "hh:mm" on a 24-hour clock, "h:mm <suffix>" on a 12-hour clock; an hour of 24 or
// more writes nothing.
void HmiStgFormatHeaterTime(wchar_t* text, std::uint32_t limit, std::uint8_t hour, std::uint8_t minute);
// Hour, minute and clock-mode texts of the heater time page (the header is the caller's).
void HmiStgFillHeaterTimePage(tGfxHeaterTimePage* page, std::uint8_t hour, std::uint8_t minute);

// ---- change requests (each returns what sbus_apps_QueueMsg returns) -------------------

std::uint32_t HmiStgSendMislock(std::uint8_t value);
std::uint32_t HmiStgSendAutoRelock(std::uint8_t value);
// Kind 20 one-time, 21 timer 1, any other timer 2; value 0 up, 1 down.
std::uint32_t HmiStgSendHeaterHour(std::uint8_t kind, std::uint8_t value);
std::uint32_t HmiStgSendHeaterMinute(std::uint8_t kind, std::uint8_t value);
std::uint32_t HmiStgSendResetOilLife(std::uint8_t value);
std::uint32_t HmiStgSendNeutralTow(std::uint8_t value);
std::uint32_t HmiStgSendTpmsReset(std::uint8_t value);
std::uint32_t HmiStgSendPelionClear(std::uint8_t value);
std::uint32_t HmiStgSendPelionCreate(std::uint8_t value);
std::uint32_t HmiStgSendLia(std::uint8_t value);
std::uint32_t HmiStgSendPerimeterAlarmGuard(std::uint8_t value);
std::uint32_t HmiStgSendRearParkAid(std::uint8_t value);
std::uint32_t HmiStgSendFrontParkAid(std::uint8_t value);
// Every other request, by the setting it changes (the menu reaches them through
// the descriptors).
#define HMI_STG_SENDERS(X)                                                                          \
  X(Korvane) X(DteSensitivity) X(EasyEntryExit) X(Autolock) X(Autounlock) X(PelionVolLimit)         \
  X(PelionKorvane) X(PelionMaxSpeed) X(PelionSpeedWrn) X(Pelion911Assist) X(PelionDoNotDisturb)     \
  X(HandlingInD) X(RemoteUnlock) X(RsClimateControl) X(RsSeatAndWheel) X(RsDuration) X(RsSystem)    \
  X(TrimSwitchInhibit) X(WindowsRemoteOpenClose) X(WipersCourtesy) X(WipersRain) X(DispUnitTemp)    \
  X(Acc) X(Ahl) X(AutoHighBeam) X(AutolampDelay) X(Bsm) X(Cta) X(Tallune) X(Das) X(FcwSensitivity)  \
  X(FcwFrontDistAlert) X(LaMode) X(LaIntensity) X(MirrorsAutofold) X(MirrorsRevTilt)                \
  X(DisplayUnitDistance) X(Aeis) X(HandlingInS) X(PerformanceInS) X(Language) X(SecondScale)        \
  X(PowerLiftgate) X(HillStartAssist) X(Tsr) X(TsrOverspeedWarning) X(PerimeterAlarmGuardReminder)  \
  X(AhlTraffic) X(ParkLockControl) X(DaytimeRunningLamps) X(ApproachDetection) X(FohContinueHeat)   \
  X(FohProgramming) X(FohOneTime) X(FohOneTimeDay) X(FohTime1) X(FohTime1Monday) X(FohTime1Tuesday) \
  X(FohTime1Wednesday) X(FohTime1Thursday) X(FohTime1Friday) X(FohTime1Saturday) X(FohTime1Sunday)  \
  X(FohTime2) X(FohTime2Monday) X(FohTime2Tuesday) X(FohTime2Wednesday) X(FohTime2Thursday)         \
  X(FohTime2Friday) X(FohTime2Saturday) X(FohTime2Sunday)
#define HMI_STG_DECLARE_SENDER(name) std::uint32_t HmiStgSend##name(std::uint8_t value);
HMI_STG_SENDERS(HMI_STG_DECLARE_SENDER)
#undef HMI_STG_DECLARE_SENDER

// ---- special screens --------------------------------------------------------------------

// Hold-to-confirm pages, by step (a step without a page draws nothing).
void HmiStgShowPelionClear(std::uint32_t step);
void HmiStgShowPelionCreate(std::uint32_t step);
void HmiStgShowTpmsReset(std::uint32_t step);
void HmiStgShowNeutralTow(std::uint32_t step);
void HmiStgShowOilLife(std::uint32_t step);
// Information pages; each update draws only when its data differ from the last drawing.
void HmiStgShowAutoStartStop(void);
void HmiStgUpdateAutoStartStop(void);
void HmiStgShowDriverMonitoring(void);
void HmiStgUpdateDriverMonitoring(void);
void HmiStgShowAwd(void);
void HmiStgShowPelionInfo(void);
void HmiStgUpdatePelionInfo(void);
void HmiStgShowSeatBelt(void);
void HmiStgUpdateSeatBelt(void);
// The traffic-sign information and the two overspeed threshold screens have no page:
// the settings list stays shown while they are open.
void HmiStgShowTrafficSignInfo(void);
void HmiStgShowOverspeedThreshold(void);
// Heater time editor: kind 20..22, cursor 1 hour, 2 minute.
void HmiStgShowHeaterTime(std::uint8_t kind, std::uint8_t cursor);
void HmiStgUpdateHeaterTime(std::uint8_t kind, std::uint8_t cursor);
// Opening an information screen of kind 14 to 19: the remembered page and screen are
// stored and LAST_SCREEN_CMD is sent; other kinds do nothing.
void HmiStgEnterInfoScreen(std::uint8_t kind);
