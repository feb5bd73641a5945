// Entry functions of the left-hand trip and fuel-economy page units and the
// left-hand line pages, with the page records the trip and fuel-economy models
// fill on their stacks. Every entry runs in the HMI Logic Task and reads its record
// during the call only.
#pragma once

#include <cstdint>

// The trip computer page.
struct tGfxTripPage {
  wchar_t header[30];
  wchar_t bottom[30];
  std::uint32_t upArrow;
  std::uint32_t downArrow;
  wchar_t distanceValue[12];
  wchar_t distanceUnit[13];
  wchar_t fuelValue[12];
  wchar_t fuelUnit[13];
  wchar_t tripTime[25];
  std::uint32_t layout;
};

// The fuel-economy page: average and instantaneous consumption.
struct tGfxFuelEconomyPage {
  wchar_t header[30];
  wchar_t bottom[30];
  std::uint32_t average;  // tenths of the unit
  wchar_t averageUnit[13];
  std::uint32_t averageState;  // 0 the value, 1 "--.-", other a blank
  std::uint32_t instant;       // tenths
  wchar_t instantUnit[13];
  std::uint32_t instantState;
  std::uint32_t scale;  // full scale in whole units
  std::uint32_t upArrow;
  std::uint32_t downArrow;
  std::uint32_t layout;
};

struct tGfxFuelHistBar {
  std::uint32_t value;  // per cent of full scale
  wchar_t reserved[13];
  std::uint32_t status;  // the bar's deck, 0 or 1
};

// The fuel history bar graph; bar 0 is the average mark, bars 1 to 4 the graph.
struct tGfxFuelHistoryPage {
  wchar_t header[30];
  wchar_t bottom[30];
  wchar_t duration[30];
  wchar_t averageValue[12];
  wchar_t averageUnit[13];
  wchar_t scaleTop[4];
  wchar_t scaleMiddle[4];
  wchar_t scaleBottom[4];
  tGfxFuelHistBar bar[6];
  std::uint32_t upArrow;
  std::uint32_t downArrow;
  std::uint32_t layout;
};

struct tGfxFuelAvgSpeedPage {
  wchar_t header[30];
  wchar_t bottom[30];
  wchar_t value[12];
  wchar_t unit[13];
  std::uint32_t upArrow;
  std::uint32_t downArrow;
  std::uint32_t layout;
};

// The shared three-line page of the settings and all-wheel-drive screens.
struct tGfxLhsSharedLines {
  const wchar_t* header;  // may be null
  std::uint32_t transition;
  std::uint32_t spare;
  std::uint32_t sharedDeck;  // "lhs_shared_deck"
  const wchar_t* line1;      // null: a blank line
  const wchar_t* line2;
  const wchar_t* line3;
};

// Transition kinds 0..7 of the left-hand pages.
void HmiViewTripPageShow(const tGfxTripPage* page, std::uint32_t transition);
// The left-hand frame's progress bar: filled over ms, or back to empty.
void HmiViewTripProgressStart(std::uint32_t ms);
void HmiViewTripProgressReset(void);
// Prepares the fuel pages' objects (each page entry does it on its first call).
void HmiViewFuelInit(void);
void HmiViewFuelEconomyShow(const tGfxFuelEconomyPage* page, std::uint32_t transition);
void HmiViewFuelHistoryShow(const tGfxFuelHistoryPage* page, std::uint32_t transition);
void HmiViewFuelAvgSpeedShow(const tGfxFuelAvgSpeedPage* page, std::uint32_t transition);
void HmiViewFuelProgressStart(std::uint32_t ms);
void HmiViewFuelProgressReset(void);
void HmiViewLhsSharedLinesShow(const tGfxLhsSharedLines* lines);
// Hides the four-line page (the empty left-hand page).
void HmiViewLhsLinesHide(void);
// Moves the four-line page's cursor (row 1..4); nothing while another page is shown.
void HmiViewLhsLinesCursorSet(std::int8_t colour);
