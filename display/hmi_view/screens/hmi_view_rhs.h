// The right-hand units' entries beyond those the models call (hmi_view_entry.h):
// the first-use preparations, the info pop-up's text form, the second
// speedometer scale's frame and the query of the driver-assistance area.
#pragma once

#include <cstdint>

#include "hmi_view_entry.h"

// ---- info pop-up -------------------------------------------------------------------

// Three lines under a headline, with the running progress bar.
struct tGfxInfoPopupText {
  wchar_t headline[30];  // " " hides the headline
  wchar_t line[3][30];
};

void HmiViewInfoPopupInit(void);
void HmiViewInfoPopupTextShow(const tGfxInfoPopupText* popup);

// ---- tray, submenu and phone ----------------------------------------------------------

void HmiViewTrayInit(void);
void HmiViewPhoneInit(void);

// ---- driver-assistance area -----------------------------------------------------------

// The value of "das_car_deck": 0 while the area shows nothing (first use binds
// the unit).
std::int32_t HmiViewDasIsShown(void);
