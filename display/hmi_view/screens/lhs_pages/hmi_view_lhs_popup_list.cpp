// The list of the message centre's general pop-up: up to five lines on the
// pop-up frame, a cursor brought to the design with its deck in one step, and a
// check mark limited to the lines before the first blank one.
#include "hm_unit_kit.h"
#include "hmi_view_lhs_popup.h"

namespace {

using Forward = cHM_SceneForwardAnimation;

cHM_CompositeAnimation LHSPopupsCursorComposite(0, 1, 0);
Forward mCursor(L"lhs_popup_cursor", 0);
Forward mCursorDeck(L"lhs_popup_cursor_deck", 0);
cHM_SceneEventAnimation mCursorFade(L"lhs_popup_cursor_opacity", &ILinearInterpoler::mInstance, 0, 100, 100, 0, 1,
                                    100);
Forward mCheck(L"lhs_popup_check", 0);
Forward mCheckDeck(L"lhs_popup_check_deck", 0);
Forward mCheckVisibility(L"lhs_popup_check_visibility", 0);
Forward mLines[5] = {Forward(L"lhs_popup_lne_1_text", 0), Forward(L"lhs_popup_lne_2_text", 0),
                     Forward(L"lhs_popup_lne_3_text", 0), Forward(L"lhs_popup_lne_4_text", 0),
                     Forward(L"lhs_popup_lne_5_text", 0)};

const tHmUnitObject kObjects[] = {{&mCursor, nullptr},    {&mCursorDeck, nullptr},     {nullptr, &mCursorFade},
                                  {&mLines[0], nullptr},  {&mLines[1], nullptr},       {&mLines[2], nullptr},
                                  {&mLines[3], nullptr},  {&mLines[4], nullptr},       {&mCheck, nullptr},
                                  {&mCheckDeck, nullptr}, {&mCheckVisibility, nullptr}};
cHm_UnitKit gListUnit(kObjects, sizeof kObjects / sizeof kObjects[0]);
std::uint8_t gListShown = 0;
// Background, headline and content all shown.
const tGfxPopupDecks kListDecks = {1, 1, 1};

constexpr std::int32_t kCursorFadeDelay = 100;

void Play(cHM_ViewAnimation& object, bool reverse, uint64_t delay) {
  object.stop();
  object.start(reverse, delay);
}

void EnsureInit() {
  if (!gListUnit.init()) return;
  LHSPopupsCursorComposite.addAnimation(&mCursorDeck);
  LHSPopupsCursorComposite.addAnimation(&mCursor);
}

// The lines before the first blank one: 0 when line 1 is blank, 5 when none is.
std::int32_t CheckVisibility(const tGfxPopupList& list) {
  std::int32_t n = 0;
  while (n < 5 && !HmViewIsBlank(list.line[n])) ++n;
  return n;
}

}  // namespace

void HmiViewPopupCursorSet(std::uint32_t cursor, std::int32_t delayMs) {
  EnsureInit();
  const uint64_t delay = delayMs > 0 ? static_cast<uint64_t>(delayMs) : 0;
  mCursor.setValue(static_cast<int32_t>(cursor));
  if (cursor != 0) {
    mCursorDeck.setValue(1);
    if (delayMs == kCursorFadeDelay) Play(mCursorFade, false, kCursorFadeDelay);
  } else {
    mCursorDeck.setValue(0);
  }
  // Deck and position reach the design together.
  Play(LHSPopupsCursorComposite, false, delay);
}

void HmiViewPopupCursorUpdate(std::uint32_t cursor) { HmiViewPopupCursorSet(cursor, 0); }

void HmiViewPopupListShow(const tGfxPopupList* list, std::uint8_t animate) {
  if (list == nullptr) return;
  EnsureInit();
  if (list->checkDeck == 1) {
    mCheck.setValue(static_cast<int32_t>(list->check));
    mCheckDeck.setValue(1);
    mCheckVisibility.setValue(CheckVisibility(*list));
  } else {
    mCheck.setValue(0);
    mCheckDeck.setValue(0);
  }
  for (Forward* object : {&mCheck, &mCheckDeck, &mCheckVisibility}) Play(*object, false, 0);
  for (int i = 0; i < 5; ++i) {
    mLines[i].setText(list->line[i], 30);
    Play(mLines[i], false, 0);
  }
  HmiViewPopupCursorSet(list->cursor, animate != 0 && gListShown == 0 ? kCursorFadeDelay : 0);
  HmiViewPopupShow(list->headline, &list->progress, &kListDecks, animate);
  gListShown = 1;
}

void HmiViewPopupListHide(void) {
  EnsureInit();
  Play(mCursorFade, true, 0);
  HmiViewPopupHide();
  HmiViewPopupCursorSet(0, 200);
  gListShown = 0;
}
