// Three small message-centre pages drawn inside the left-hand frame: the trip
// computer page (distance, average fuel and trip time with their units), the
// shared three-line page of the settings and all-wheel-drive screens, and the
// four-line page of the main menu and the fixed lists.
#include "hm_unit_kit.h"
#include "hmi_view_cluster.h"
#include "hmi_view_lhs_pages.h"
#include "view_call_log_lhs.h"

namespace {

using Forward = cHM_SceneForwardAnimation;

// ---- trip page ------------------------------------------------------------------------

Forward mTripDistanceValue(L"trip_dist_val_text", 0);
Forward mTripDistanceUnit(L"trip_dist_unit_text", 0);
Forward mTripFuelValue(L"trip_afe_val_text", 0);
Forward mTripFuelUnit(L"trip_afe_unit_text", 0);
Forward mTripTime(L"trip_clk_val_text", 0);
Forward mTripLayout(L"trip_layout", 0);

const tHmUnitObject kTripObjects[] = {{&mTripDistanceValue, nullptr}, {&mTripDistanceUnit, nullptr},
                                      {&mTripFuelValue, nullptr},     {&mTripFuelUnit, nullptr},
                                      {&mTripTime, nullptr},          {&mTripLayout, nullptr}};
cHm_UnitKit gTripUnit(kTripObjects, sizeof kTripObjects / sizeof kTripObjects[0]);
tGfxLhsFrame gTripFrame = {1, 3, 2, 0, 0, 1, nullptr, nullptr, 0};

// ---- shared three-line page -------------------------------------------------------------

Forward mSharedLine1(L"lhs_shared_lne1_text", 0);
Forward mSharedLine2(L"lhs_shared_lne2_text", 0);
Forward mSharedLine3(L"lhs_shared_lne3_text", 0);
Forward mSharedDeck(L"lhs_shared_deck", 0);

const tHmUnitObject kSharedObjects[] = {
    {&mSharedLine1, nullptr}, {&mSharedLine2, nullptr}, {&mSharedLine3, nullptr}, {&mSharedDeck, nullptr}};
cHm_UnitKit gSharedUnit(kSharedObjects, sizeof kSharedObjects / sizeof kSharedObjects[0]);
tGfxLhsFrame gSharedFrame = {1, 9, 2, 0, 0, 0, nullptr, nullptr, 0};

// ---- four-line page ------------------------------------------------------------------------

Forward mLines[4] = {Forward(L"lhs_lne1_text", 0), Forward(L"lhs_lne2_text", 0), Forward(L"lhs_lne3_text", 0),
                     Forward(L"lhs_lne4_text", 0)};

const tHmUnitObject kLinesObjects[] = {
    {&mLines[0], nullptr}, {&mLines[1], nullptr}, {&mLines[2], nullptr}, {&mLines[3], nullptr}};
cHm_UnitKit gLinesUnit(kLinesObjects, sizeof kLinesObjects / sizeof kLinesObjects[0]);
// No header, no texts; content 1 with the OK hint.
tGfxLhsFrame gLinesFrame = {0, 1, 1, 0, 0, 0, nullptr, nullptr, 0};
constexpr std::uint8_t kLinesContent = 1;

void Play(Forward& object, uint64_t delay) {
  object.stop();
  object.start(false, delay);
}

// A record line, or the blank text for a missing one.
void SetLine(Forward& object, const wchar_t* text) {
  if (text != nullptr) {
    object.setText(text, 30);
  } else {
    object.setText(HMI_BLANK_TEXT, HMI_BLANK_TEXT_LENGTH);
  }
}

}  // namespace

void HmiViewTripPageShow(const tGfxTripPage* page, std::uint32_t transition) {
  hmi_view_calls::TripPageShow(page, transition);
  if (page == nullptr) return;
  gTripUnit.init();
  // Each text is copied terminated within its field: at most 9 characters of
  // the values and the time, 12 of the units.
  mTripDistanceValue.setText(page->distanceValue, 10);
  mTripDistanceUnit.setText(page->distanceUnit, 13);
  mTripFuelValue.setText(page->fuelValue, 10);
  mTripFuelUnit.setText(page->fuelUnit, 13);
  mTripTime.setText(page->tripTime, 10);
  mTripLayout.setValue(static_cast<int32_t>(page->layout));
  const uint64_t delay = HmViewTransitionTextDelay(transition);
  for (Forward* object : {&mTripDistanceValue, &mTripDistanceUnit, &mTripFuelValue, &mTripFuelUnit, &mTripTime,
                          &mTripLayout})
    Play(*object, delay);
  gTripFrame.headerText = page->header;
  gTripFrame.bottomText = page->bottom;
  gTripFrame.upArrow = static_cast<std::uint8_t>(page->upArrow);
  gTripFrame.downArrow = static_cast<std::uint8_t>(page->downArrow);
  gTripFrame.transition = transition;
  HmiViewLhsFrameUpdate(&gTripFrame);
  gTripFrame.headerText = nullptr;
  gTripFrame.bottomText = nullptr;
}

void HmiViewTripProgressReset(void) {
  hmi_view_calls::TripProgressReset();
  HmiViewLhsProgress(0, 0);
}

void HmiViewTripProgressStart(std::uint32_t ms) {
  hmi_view_calls::TripProgressStart(ms);
  HmiViewLhsProgress(1, ms);
}

void HmiViewLhsSharedLinesShow(const tGfxLhsSharedLines* lines) {
  if (lines == nullptr) return;
  gSharedUnit.init();
  SetLine(mSharedLine1, lines->line1);
  SetLine(mSharedLine2, lines->line2);
  SetLine(mSharedLine3, lines->line3);
  mSharedDeck.setValue(static_cast<int32_t>(lines->sharedDeck));
  for (Forward* object : {&mSharedLine1, &mSharedLine2, &mSharedLine3, &mSharedDeck}) Play(*object, 0);
  gSharedFrame.headerText = lines->header;
  gSharedFrame.transition = lines->transition;
  HmiViewLhsFrameUpdate(&gSharedFrame);
  gSharedFrame.headerText = nullptr;
}

void HmiViewLhsLinesShow(const tGfxLhsLines* lines) {
  hmi_view_calls::LhsLinesShow(lines);
  if (lines == nullptr) return;
  gLinesUnit.init();
  gLinesFrame.transition = lines->transition;
  HmiViewLhsFrameUpdate(&gLinesFrame);
  // The low byte of the cursor word, taken as signed.
  HmiViewLhsCursorSet(static_cast<std::int8_t>(lines->cursorLine & 0xFF), lines->transition);
  const uint64_t delay = HmViewTransitionTextDelay(lines->transition);
  for (int i = 0; i < 4; ++i) {
    mLines[i].setText(lines->line[i], 30);
    Play(mLines[i], delay);
  }
}

void HmiViewLhsLinesHide(void) {
  hmi_view_calls::LhsLinesHide();
  gLinesUnit.init();
  HmiViewLhsHide();
}

void HmiViewLhsLinesCursorSet(std::int8_t colour) {
  if (HmiViewLhsContentGet() != kLinesContent) return;
  HmiViewLhsCursorSet(colour, 0);
}
