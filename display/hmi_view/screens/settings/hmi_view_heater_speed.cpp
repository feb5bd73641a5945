// Two small message-centre pages: the heater time editor (hour, minute and
// clock mode, with cards and arrows that show which field the up and down
// keys change) and the speed offset (a signed value with its sign and unit).
#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "hm_unit_kit.h"
#include "hmi_view_cluster.h"
#include "view_call_log_settings.h"

namespace {

constexpr int32_t kTextLength = 30;

// ---- heater time editor ----------------------------------------------------------

cHM_SceneForwardAnimation mHeaterHour(L"ffph_hr_text", 0);
cHM_SceneForwardAnimation mHeaterMinute(L"ffph_min_text", 0);
cHM_SceneForwardAnimation mHeaterClockMode(L"ffph_clock_mode_text", 0);
cHM_SceneForwardAnimation mHeaterLeftArrow(L"ffph_left_arrow_opacity", 0);
cHM_SceneForwardAnimation mHeaterRightArrow(L"ffph_right_arrow_opacity", 0);
cHM_SceneForwardAnimation mHeaterHourCard(L"ffph_hr_card", 0);
cHM_SceneForwardAnimation mHeaterMinuteCard(L"ffph_min_card", 0);

const tHmUnitObject kHeaterObjects[] = {{&mHeaterHour, nullptr},       {&mHeaterMinute, nullptr},
                                        {&mHeaterClockMode, nullptr},  {&mHeaterLeftArrow, nullptr},
                                        {&mHeaterRightArrow, nullptr}, {&mHeaterHourCard, nullptr},
                                        {&mHeaterMinuteCard, nullptr}};
cHm_UnitKit gHeaterUnit(kHeaterObjects, sizeof kHeaterObjects / sizeof kHeaterObjects[0]);
// The page always comes in at once: its transition stays 0.
tGfxLhsFrame gHeaterFrame = {1, 11, 2, 0, 0, 0, nullptr, nullptr, 0};

// ---- speed offset --------------------------------------------------------------------

cHM_SceneForwardAnimation mSpeedOffsetStatus(L"speed_offset_status", 0);
cHM_SceneForwardAnimation mSpeedOffsetValue(L"speed_offset_value_text", 0);
cHM_SceneForwardAnimation mSpeedOffsetUnit(L"speed_offset_unit_text", 0);
cHM_SceneForwardAnimation mSpeedOffsetSign(L"speed_offset_sign_deck", 0);

const tHmUnitObject kSpeedOffsetObjects[] = {{&mSpeedOffsetStatus, nullptr},
                                             {&mSpeedOffsetValue, nullptr},
                                             {&mSpeedOffsetUnit, nullptr},
                                             {&mSpeedOffsetSign, nullptr}};
cHm_UnitKit gSpeedOffsetUnit(kSpeedOffsetObjects, sizeof kSpeedOffsetObjects / sizeof kSpeedOffsetObjects[0]);
tGfxLhsFrame gSpeedOffsetFrame = {1, 12, 2, 0, 0, 0, nullptr, nullptr, 0};
// The magnitude as text: at most three digits and the terminator.
wchar_t gSpeedOffsetBuffer[4] = {};
// Value and sign are sent only once a value was given.
bool gSpeedOffsetValueSet = false;

}  // namespace

void HmiViewHeaterTimerShow(const tGfxHeaterTimePage* page, std::uint32_t transition) {
  hmi_view_calls::HeaterTimerShow(page, transition);
  if (page == nullptr) return;
  gHeaterUnit.init();
  gHeaterFrame.headerText = page->header;
  mHeaterHour.setText(page->hour, kTextLength);
  mHeaterMinute.setText(page->minute, kTextLength);
  mHeaterClockMode.setText(page->clockMode, kTextLength);
  const bool hour = page->cursor == 1;
  mHeaterHourCard.setValue(hour ? 0 : 1);
  mHeaterMinuteCard.setValue(hour ? 1 : 0);
  mHeaterLeftArrow.setValue(hour ? 0 : 100);
  mHeaterRightArrow.setValue(hour ? 100 : 0);
  for (const tHmUnitObject& o : kHeaterObjects) o.forward->start(false, 0);
  HmiViewLhsFrameUpdate(&gHeaterFrame);
  gHeaterFrame.headerText = nullptr;
}

void HmiViewSpeedOffsetShow(const tGfxSpeedOffsetPage* page, std::uint32_t transition) {
  if (page == nullptr) return;
  gSpeedOffsetUnit.init();
  gSpeedOffsetFrame.transition = transition;
  gSpeedOffsetFrame.headerText = page->header;
  mSpeedOffsetUnit.setText(page->unit, kTextLength);
  if (page->status == 1) {
    mSpeedOffsetStatus.setValue(0);
    // The magnitude of the signed byte is taken as an int: -128 shows 128.
    const int magnitude = std::abs(static_cast<int>(page->value));
    std::swprintf(gSpeedOffsetBuffer, sizeof gSpeedOffsetBuffer / sizeof gSpeedOffsetBuffer[0], L"%d", magnitude);
    mSpeedOffsetValue.setText(gSpeedOffsetBuffer, sizeof gSpeedOffsetBuffer / sizeof gSpeedOffsetBuffer[0]);
    mSpeedOffsetSign.setValue(page->value < 0 ? -1 : page->value > 0 ? 1 : 0);
    gSpeedOffsetValueSet = true;
  } else {
    mSpeedOffsetStatus.setValue(-1);
  }
  mSpeedOffsetStatus.start(false, 0);
  mSpeedOffsetUnit.start(false, 0);
  if (gSpeedOffsetValueSet) {
    mSpeedOffsetValue.start(false, 0);
    mSpeedOffsetSign.start(false, 0);
  }
  HmiViewLhsFrameUpdate(&gSpeedOffsetFrame);
  gSpeedOffsetFrame.headerText = nullptr;
}
