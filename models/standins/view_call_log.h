// The call log of the cluster, entertainment and navigation units' entries: each writes the call as the
// The call log of the cluster and warnings units' entries: each writes the call as the
// logic task made it, one line in the stand-in call log (HMI_STANDIN_LOG), both
// from the cluster unit itself and from its stand-ins in the unit tests.
#pragma once

#include <cstdint>

#include "hmi_view_entry.h"

namespace hmi_view_calls {
// The start-up animation has reached its start value and told the logic task.
void StartValueReached();
// HMI_STANDIN_WELCOME_MS: the milliseconds the view start waits before it puts
// the start-up animation at its start value (0 when unset).
void WaitBeforeWelcome();
void DisplayOn(void);
void ClusterModeSet(const tGfxClusterMode* m);
void CompassTextSet(const wchar_t* text);
void FuelGaugeUpdate(const tGfxGauge* gauge);
void TempGaugeUpdate(const tGfxGauge* gauge);
void InfotainmentConfigSet(const tGfxInfotainmentConfig* c);
void OatSet(const tGfxOat* o);
void OdometerSet(const tGfxOdometer* o);
void OdometerShow(std::uint8_t on);
void PrndsUpdate(const tGfxPrnds* p);
void RedlineDeckSet(const std::uint32_t* value);
void SpeedoLayerPositionSet(std::int32_t x, std::int32_t y);
void TachoLayerPositionSet(std::int32_t x, std::int32_t y);
void SpeedometerSet(std::uint32_t value);
void TachometerSet(std::uint32_t value);
void TelltalesFlashingUpdate(const tGfxTelltalesFlashing* t);
void TelltalesNonFreqUpdate(const tGfxTelltalesNonFreq* t);
void TextLayoutSet(std::int32_t layout);
void AbnormalVoltageScreenSet(std::uint32_t on);
void NoConfigScreenSet(std::uint32_t on);
void EntSourceShow(const tGfxEntSourcePage* p);
void EntMenuShow(const tGfxEntertainmentMenu* m);
void EntMessageShow(const tGfxEntMessage* p);
void EntMessage2Show(const tGfxEntMessage* p);
void NavGuidanceShow(const tGfxNavGuidance* p);
void NavCompassShow(const tGfxNavCompass* p);
// The message-centre warnings unit.
void WrnMessageHold(const wchar_t lines[3][30]);
void WrnMessageRelease(void);
void WrnRttSet(const tGfxRttIcons* icons);
void WrnFuelStateSet(const tGfxWrnFuelState* state);
void WrnPopupShow(const tWrnPopupText* p);
void WrnLines4Show(const tWrnPopupText4* p);
void WrnIconLinesShow(const tWrnPopupIconText* p);
void WrnChoiceShow(const tWrnPopupChoice* p);
void WrnDimmingShow(const tWrnDimming* p);
void WrnBeltMinderShow(const tGfxRbmWarning* p);
void WrnHide(void);
void WrnProgressStart(std::uint32_t durationMs);
}  // namespace hmi_view_calls
