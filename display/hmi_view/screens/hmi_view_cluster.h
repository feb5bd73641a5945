// The cluster unit's entries beyond those the logic task calls
// (hmi_view_entry.h): the layout arbitration and infotainment layouts the
// screen units use, the message-centre frame every left-hand page draws in,
// and the queries the layout arbitration asks of the other units.
#pragma once

#include <cstdint>

#include "hmi_view_entry.h"

// ---- cluster gauges and layout ---------------------------------------------------

void HmiViewSpeedometerDeckSet(std::int8_t deck);
void HmiViewTachometerDeckSet(std::int8_t deck);
// Re-applies the low-fuel colour and the fuel bar's clip width.
void HmiViewFuelColorUpdate(void);
// Tachometer and speedometer decks and the background from what the message
// centre and the right-hand area show; returns the background's remaining time.
std::uint64_t HmiViewClusterLayoutUpdate(std::uint64_t delay, std::uint8_t animate);
void HmiViewInfotainmentLayout0(std::uint8_t alternative);
void HmiViewInfotainmentLayout1(std::uint8_t alternative);
void HmiViewInfotainmentLayout2(std::uint8_t alternative);
void HmiViewInfotainmentLayout3(std::uint8_t alternative);
void HmiViewInfotainmentLayoutReset(std::uint8_t alternative);
void HmiViewInfotainmentLayoutAltSet(std::int32_t layout);
std::uint8_t HmiViewInfotainmentAltGet(void);
void HmiViewBackgroundSet(std::uint8_t show, std::uint64_t delay, std::uint8_t animate);
void HmiViewClusterStartupSequence(std::uint8_t animate);
void HmiViewClusterNormalSequence(std::uint8_t animate);
bool HmiViewVariantMarkerExists(void);
void HmiViewVariantSelect(void);
void HmiViewClusterInit(void);
void HmiViewShutdown(void);

struct tGfxDriveMode {
  std::uint32_t graphicDeck;
  std::uint32_t textStatus;
  wchar_t comfortText[30];
  wchar_t sportText[30];
};
void HmiViewDriveModeSet(const tGfxDriveMode* mode);

// ---- message-centre frame ----------------------------------------------------------

struct tGfxLhsFrame {
  std::int8_t headerDeck;   // 0: no header (the header text is blanked)
  std::uint8_t contentDeck;
  std::uint8_t buttonDeck;
  std::uint8_t upArrow;
  std::uint8_t downArrow;
  std::int8_t bottomDeck;   // 0: no bottom line
  const wchar_t* headerText;  // may be null
  const wchar_t* bottomText;  // may be null
  std::uint32_t transition;   // 0..7
};

void HmiViewLhsInit(void);
void HmiViewLhsFrameUpdate(const tGfxLhsFrame* frame);
void HmiViewLhsHide(void);
std::int32_t HmiViewLhsIsShown(void);
// -1 before any page was shown.
std::int32_t HmiViewLhsContentGet(void);
void HmiViewLhsCursorSet(std::int8_t colour, std::uint32_t transition);
void HmiViewLhsContentSet(std::uint8_t content, std::uint8_t up, std::uint8_t down, std::uint8_t button,
                          std::uint32_t transition);
void HmiViewLhsHeaderSet(std::int8_t deck, const wchar_t* text, std::uint32_t transition);
void HmiViewLhsBottomSet(std::int8_t deck, const wchar_t* text, std::uint32_t transition);
// 0 reset, 1 run over durationMs, 2 hide, 3 halt.
void HmiViewLhsProgress(std::uint32_t mode, std::uint32_t durationMs);

// ---- asked of the other screen units ----------------------------------------------

std::int32_t HmiViewEtmIsShown(void);
std::int32_t HmiViewWrnIsShown(void);
std::int32_t HmiViewPopupIsShown(void);
std::int32_t HmiViewDasIsShown(void);
std::uint32_t HmiViewWrnLowFuelStateGet(void);
