// The navigation pages of the right-hand area: turn-by-turn guidance (turn
// icon, street, distance with its shrinking bar) and the compass, whose needle
// turns the shorter way to one of eight points.
#include <cstdlib>

#include "hm_unit_kit.h"
#include "hmi_view_infotainment.h"
#include "view_call_log.h"

namespace {

using Forward = cHM_SceneForwardAnimation;

Forward mIconsDeck(L"navigation_icons_deck", 0);
Forward mStreet(L"navigation_street_text", 0);
Forward mDistanceValue(L"navigation_distance_value_text", 0);
Forward mDistanceUnits(L"navigation_distance_units_text", 0);
Forward mDistanceStatus(L"navigation_distance_status", 0);
Forward mBarHeight(L"navigation_distance_bar_height", 0);
Forward mBarVisible(L"navigation_distance_bar_visible", 0);
Forward mCompassDeck(L"compass_deck", 0);
// Tenths of a degree clockwise from the first point, 0..3600 (the start of a
// turn the shorter way may lie below 0 or the end below 0).
cHM_ConfigurableAnimation mCompass(L"compass", &ISineDamper::mInstance, 0, 3600, 2500);

const tHmUnitObject kObjects[] = {{&mIconsDeck, nullptr},    {&mStreet, nullptr},        {&mDistanceValue, nullptr},
                                  {&mDistanceUnits, nullptr}, {&mDistanceStatus, nullptr}, {&mBarHeight, nullptr},
                                  {&mBarVisible, nullptr},    {&mCompassDeck, nullptr},   {nullptr, &mCompass}};
cHm_UnitKit gNavUnit(kObjects, sizeof kObjects / sizeof kObjects[0]);

tGfxInfoFrame gFrame = {0, 4, 0, 0, 0, 0, 1, 0, 3, nullptr, nullptr};
uint8_t gBarHeight = 0;
int32_t gCompassBegin = 0;
int32_t gCompassEnd = 0;

constexpr int32_t kFullTurn = 3600;
constexpr int32_t kHalfTurn = 1800;
constexpr int32_t kPointStep = 450;
constexpr uint32_t kPoints = 8;
constexpr int32_t kCompassPage = 7;

void EnsureInit() {
  if (!gNavUnit.isInitialised()) HmiViewNavInit();
}

void FrameHead(const tGfxInfoNav& head, uint32_t content, const wchar_t* bottom) {
  gFrame.leftArrow = head.leftArrow;
  gFrame.rightArrow = head.rightArrow;
  gFrame.upArrow = head.upArrow;
  gFrame.downArrow = head.downArrow;
  gFrame.bottomDeck = head.bottomDeck;
  gFrame.trayContentDeck = content;
  gFrame.bottomText = bottom;
}

// Where the needle turns from and to, the shorter way round.
void CompassTurn(uint32_t direction) {
  mCompass.stop();
  int32_t begin = mCompass.getValue();
  if (begin < 0) begin += kFullTurn;
  const int32_t target = static_cast<int32_t>(direction - 1) * kPointStep;
  int32_t end = target;
  if (begin > target + kHalfTurn) {
    begin -= kFullTurn;
  } else if (target > begin + kHalfTurn) {
    end = target - kFullTurn;
  }
  gCompassBegin = begin;
  gCompassEnd = end;
}

}  // namespace

std::int32_t HmiViewNavInit(void) {
  gNavUnit.init();
  return 1;
}

void HmiViewNavGuidanceShow(const tGfxNavGuidance* page) {
  hmi_view_calls::NavGuidanceShow(page);
  if (page == nullptr) return;
  EnsureInit();
  FrameHead(page->head, 4, page->bottom);
  gBarHeight = static_cast<uint8_t>((255u - (page->barLevel & 0xFFu)) / 3u);
  mIconsDeck.setValue(static_cast<int32_t>(page->turnIcon));
  mStreet.setText(page->street, 30);
  mDistanceValue.setText(page->distance, 10);
  mDistanceUnits.setText(page->distanceUnit, 13);
  mDistanceStatus.setValue(HmViewColor(0));
  mBarHeight.setValue(gBarHeight);
  mBarVisible.setValue(static_cast<int32_t>(page->barVisible));
  HmiViewInfoFrameUpdate(&gFrame);
  gFrame.bottomText = nullptr;
  for (Forward* f : {&mIconsDeck, &mStreet, &mDistanceValue, &mDistanceUnits, &mDistanceStatus, &mBarHeight,
                     &mBarVisible})
    f->start(false, 0);
}

void HmiViewNavCompassShow(const tGfxNavCompass* page) {
  hmi_view_calls::NavCompassShow(page);
  if (page == nullptr) return;
  EnsureInit();
  const bool shown = HmiViewInfoTrayContentGet() == kCompassPage;
  FrameHead(page->head, kCompassPage, nullptr);
  // A direction beyond the eight points counts as none.
  const uint32_t direction = page->direction <= kPoints ? page->direction : 0;
  if (direction == 0) {
    mCompassDeck.setValue(-1);
    mCompass.stop();
    gCompassBegin = gCompassEnd = 0;
    mCompass.setDuration(1);
  } else {
    CompassTurn(direction);
    // One millisecond per tenth of a degree while the page is up; a page that
    // comes up sets the needle at once.
    mCompass.setDuration(shown ? static_cast<uint64_t>(std::abs(gCompassBegin - gCompassEnd)) + 1 : 1);
    mCompassDeck.setValue(static_cast<int32_t>(page->compassDeck));
  }
  mCompass.setBegin(gCompassBegin);
  mCompass.setEnd(gCompassEnd);
  HmiViewInfoFrameUpdate(&gFrame);
  mCompass.start(false, 0);
  mCompassDeck.start(false, 0);
}
