// Small operations of the logic task that the logic models call: the page memory
// (the screen and page of the left-hand message centre and of the infotainment area
// that the driver last used, kept by the vehicle over a power cycle), the senders
// of the single-signal command frames, a few system helpers, and the status texts
// (odometer, outside temperature, compass, distance to empty) with the fixed pages
// built from the data model and the language text table.
//
// Every function runs in the HMI Logic Task; nothing is locked. The status-text
// records are statics of this module, rewritten by each call and passed by address
// to one screen-unit entry function, which reads them during the call only.
#pragma once

#include <cstdint>

#include "hmi_view_entry.h"

// ---- page memory ------------------------------------------------------------------

// Pending transition kind for the next main-menu page, 0 when none; used once by
// HmiSysShowMainMenu, which clears it.
extern std::uint32_t u32SysMenuTransition;
// The cluster mode last handed to the view.
extern tGfxClusterMode stSysClusterMode;

void HmiSysSetMenuTransition(std::uint32_t kind);
void HmiSysSetLastActiveScreen(std::uint8_t screen);
std::uint8_t HmiSysGetLastActiveScreen(void);
// The stored screen when it is 1, 2 or 3, else 0.
std::uint8_t HmiSysGetLastActiveScreenValid(void);
// Stores pages 0 to 3; any other value leaves the stored page unchanged.
void HmiSysSetLastMainMenuPage(std::uint8_t page);
void HmiSysSetInfotainLastActiveScreen(std::uint8_t screen);
// First forgets a stored screen 1 (entertainment) without entertainment or 3
// (phone) without a phone (it becomes 0); returns the stored screen.
std::uint8_t HmiSysGetInfotainLastActiveScreen(void);
void HmiSysSetInfotainLastMainMenuPage(std::uint8_t page);
// First replaces a stored page 0 without entertainment, or 2 without a phone, by 1;
// returns the stored page.
std::uint8_t HmiSysGetInfotainLastMainMenuPage(void);
std::uint8_t HmiSysGetInfotainLastNavPage(void);
std::uint8_t HmiSysGetInfotainLastEntertainmentPage(void);
void HmiSysSetInfotainLastEntertainmentPage(std::uint8_t page);
// Stores the navigation page, writes the five infotainment page statuses into
// u8FrameLastInfotainScreenCmd and queues INFOTAIN_LAST_SCREEN_CMD.
void HmiSysSendInfotainLastScreen(std::uint8_t navPage);

// ---- command senders (each queues one frame; none reports a result) -------------

void HmiTxEtmAfeBiasCmd(std::uint16_t bias);  // ETM_AFE_BIAS_CMD with the bias
void HmiTxEtmBulbCheckEndCmd(void);           // ETM_BULB_CHECK_END_CMD with 1
void HmiTxEtmBulbCheckStartCmd(void);         // ETM_BULB_CHECK_START_CMD with 1
void HmiTxEtmGaugeTestCmd(void);              // ETM_GAUGE_TEST_CMD with 1
void HmiTxEtmEndCmd(std::uint8_t value);      // ETM_END_CMD with the value
void HmiTxEtmStartCmd(std::uint8_t value);    // ETM_START_CMD with the value
void HmiTxVehIntroCompleteCmd(void);          // VEH_INTRO_COMPLETE_CMD with 1
void HmiTxHmiContentData(std::uint8_t value); // HMI_CONTENT_DATA with the value

// ---- system helpers -----------------------------------------------------------------

void HmiSysEolExit(void);
// Shows end-of-line screen 0, 1 or 2; other ids are ignored.
void HmiSysEolShowScreen(std::uint32_t id);
// Hands {mode, animate} to the view; animated only when enable, the welcome
// configuration and either mode 2 or mode 0 with the pointer retraction are set.
void HmiSysSetClusterMode(std::uint8_t mode, std::uint8_t enable);
// 1 while the fuel-economy or trip model runs a reset request or the settings model
// shows a confirmation screen, else 0.
std::uint32_t HmiSysLhsPageActive(void);
// The navigation or entertainment model's pop-up answer when one shows a pop-up;
// else hides the infotainment pop-up and returns what the hiding returns.
std::int32_t HmiSysInfoPopupHideIfIdle(void);

// ---- status texts and fixed pages -----------------------------------------------

// Odometer in tenths of the display unit; status 1 " ------", 2 " ERROR "; units 0
// miles (text 543), other kilometres (text 474).
void HmiSysShowOdometer(std::uint32_t odo, std::uint8_t status, std::uint8_t units);
// Outside temperature, received with an offset of 40; status 0 nothing, 2 "--".
void HmiSysShowOat(std::uint8_t value, std::uint8_t units, std::uint8_t status);
// Compass heading 0..7 (N, NE, E, SE, S, SW, W, NW); status 0 blank, 2 "--"; a
// heading above 7 keeps the previous text.
void HmiSysShowCompass(std::uint8_t value, std::uint8_t status);
// Distance to empty with the layout for the units and the vehicle type.
void HmiSysShowDte(std::uint16_t dte, std::uint8_t units);
void HmiSysShowRedline(std::uint8_t engineType);
// 1 holds the neutral-tow message in the warning area; any other value releases it.
void HmiSysShowHoldMessage(std::uint8_t on);
// Main menu with the cursor on page 0 trip, 1 fuel economy, 2 driver assistance,
// 3 settings (pages that are not available are left out).
void HmiSysShowMainMenu(std::uint8_t page);
// Infotainment tray with the cursor on the entertainment line (selection 0), the
// navigation line (1) or the phone line (any other).
void HmiSysShowInfoTray(std::uint8_t selection);
void HmiSysShowInfotainConfig(void);
// The odometer, outside temperature, compass, distance to empty, redline, both
// telltale groups and the gear indicator from the stored values.
void HmiSysRefreshStatus(void);
// After a language change: the compass, odometer and distance-to-empty texts.
void HmiSysRefreshTexts(void);
