// The warning pop-up records and the builders of the computed pop-ups. The records
// keep every field until a builder writes it again; all are zero at process start.
#pragma once

#include <cstdint>

#include "hmi_view_entry.h"

extern tWrnPopupText stWrnPopupText;
extern tWrnPopupText4 stWrnPopupText4;
extern tWrnPopupIconText stWrnPopupIconText;
extern tWrnPopupChoice stWrnPopupChoice;
extern tWrnDimming stWrnDimming;
extern tGfxRbmWarning stWrnBeltMinder;
// The pop-up id last reported by HmiWrnPopupShow; 0 after a hide.
extern std::uint16_t u16WrnLastReportedID;

// A choice pop-up (31, 32 or 33; other ids do nothing) with the setting's status
// and the cursor selection (0 line 1, 1 line 2, other: no cursor).
void HmiWrnChoicePopupShow(std::uint16_t warning, std::uint8_t status, std::uint8_t selection);
// The heater stop pop-up (129), and its rebuild when the heater status changed.
void HmiWrnFohStopPopup(void);
void HmiWrnFohStopRefresh(void);
// One second of the idle-shutdown count-down.
void HmiWrnCountDownStep(void);
// A choice pop-up comes on screen: reports it like any other pop-up that is not a
// door-ajar one (0 when a door-ajar pop-up was reported), with no bar.
void HmiWrnChoicePopupReport(void);

// Records, last ids and copies back to their state at process start. For tests only.
void HmiWrnPopupsResetForTest(void);
