// The fuel-economy pages of the message centre (economy with its instantaneous
// bar, the history bar graph, average speed), the fuel model's use of the frame's
// progress bar, and the distance to empty beside the fuel gauge.
#include <cstdio>
#include <cwchar>

#include "hm_unit_kit.h"
#include "hmi_view_cluster.h"
#include "hmi_view_lhs_pages.h"
#include "view_call_log_fuel.h"

namespace {

using Forward = cHM_SceneForwardAnimation;

// The bars and marks of the pages are 0..79 pixels high.
constexpr std::int32_t kBarFull = 79;

// The three page functions all set and start this one object with their own page->layout, so the
// page shown last decides its value.
Forward mFuelLayout(L"fuel_layout", 0);
Forward mEcoAverageValue(L"eco_cons_avg_val_text", 0);
Forward mEcoAverageUnit(L"eco_cons_avg_unt_text", 0);
Forward mEcoInstantValue(L"eco_cons_inst_val_text", 0);
Forward mEcoInstantUnit(L"eco_cons_inst_unt_text", 0);
Forward mEcoScaleTop(L"eco_scale_top_text", 0);
Forward mEcoScaleMiddle(L"eco_scale_middle_text", 0);
Forward mEcoScaleBottom(L"eco_scale_bottom_text", 0);
// The one object of the pages that travels between two values; the others are given a single value
// or text. The 0 and kBarFull here are only starting ends, since each economy show sets both again
// before starting it.
cHM_SceneEventAnimation mEcoInstantBar(L"eco_ife", &ILinearInterpoler::mInstance, 0, kBarFull, 100, 0, 1, 0);
Forward mEcoAverageMark(L"eco_afe", 0);
Forward mHistAverageValue(L"hist_avg_val_text", 0);
Forward mHistAverageUnit(L"hist_avg_unt_text", 0);
Forward mHistDuration(L"hist_duration_text", 0);
Forward mHistScaleTop(L"hist_scale_top_text", 0);
Forward mHistScaleMiddle(L"hist_scale_middle_text", 0);
Forward mHistScaleBottom(L"hist_scale_bottom_text", 0);
Forward mHistAverageMark(L"hist_afe", 0);
// Clip i and deck i belong to the same history bar: the clip takes its height and the deck its
// status, both from bar[i + 1] of the record.
Forward mHistBarClip[4] = {{L"hist_afe1_clip", 0}, {L"hist_afe2_clip", 0}, {L"hist_afe3_clip", 0}, {L"hist_afe4_clip", 0}};
Forward mHistBarDeck[4] = {{L"hist_afe1_deck", 0}, {L"hist_afe2_deck", 0}, {L"hist_afe3_deck", 0}, {L"hist_afe4_deck", 0}};
Forward mAvgSpeedValue(L"avg_spd_val_text", 0);
Forward mAvgSpeedUnit(L"avg_spd_unit_text", 0);
Forward mDteValue(L"dte_value_text", 0);
Forward mDteDeck(L"dte_deck", 0);

// Each entry fills one of its two pointers: the first for a Forward object, the second for the
// event animation. A new page object needs an entry here to be covered by gFuelPages; the count is
// derived from the array and follows by itself.
const tHmUnitObject kPageObjects[] = {
    {&mFuelLayout, nullptr},      {&mEcoAverageValue, nullptr}, {&mEcoAverageUnit, nullptr},
    {&mEcoInstantValue, nullptr}, {&mEcoInstantUnit, nullptr},  {&mEcoScaleTop, nullptr},
    {&mEcoScaleMiddle, nullptr},  {&mEcoScaleBottom, nullptr},  {nullptr, &mEcoInstantBar},
    {&mEcoAverageMark, nullptr},  {&mHistAverageValue, nullptr}, {&mHistAverageUnit, nullptr},
    {&mHistDuration, nullptr},    {&mHistScaleTop, nullptr},    {&mHistScaleMiddle, nullptr},
    {&mHistScaleBottom, nullptr}, {&mHistAverageMark, nullptr}, {&mHistBarClip[0], nullptr},
    {&mHistBarClip[1], nullptr},  {&mHistBarClip[2], nullptr},  {&mHistBarClip[3], nullptr},
    {&mHistBarDeck[0], nullptr},  {&mHistBarDeck[1], nullptr},  {&mHistBarDeck[2], nullptr},
    {&mHistBarDeck[3], nullptr},  {&mAvgSpeedValue, nullptr},   {&mAvgSpeedUnit, nullptr}};
cHm_UnitKit gFuelPages(kPageObjects, sizeof kPageObjects / sizeof kPageObjects[0]);

// The distance to empty is shown from the start, before any fuel page: its two
// objects are prepared on their own.
const tHmUnitObject kDteObjects[] = {{&mDteValue, nullptr}, {&mDteDeck, nullptr}};
cHm_UnitKit gDte(kDteObjects, sizeof kDteObjects / sizeof kDteObjects[0]);

// Header 1, button hint 2 (left / right), bottom line 1; the content per page.
tGfxLhsFrame gFrame = {1, 0, 2, 0, 0, 1, nullptr, nullptr, 0};

// These three numbers select the content deck of the shared frame, so each must match the deck
// position of its page there.
constexpr std::uint8_t kEconomyContent = 4;
constexpr std::uint8_t kHistoryContent = 5;
constexpr std::uint8_t kAvgSpeedContent = 6;

// Texts copied from a record field never reach past the field: at most the
// field's characters less one, always terminated.
constexpr std::int32_t kValueLength = 10;  // consumption, average and speed values
constexpr std::int32_t kUnitLength = 13;
constexpr std::int32_t kLineLength = 30;
// Three digits and the terminator, which is why kScaleMax stops at 999; the two must change
// together.
constexpr std::int32_t kScaleLength = 4;
constexpr std::uint32_t kScaleMax = 999;
// Any u32 in decimal, with its terminator.
constexpr std::size_t kNumberBuffer = 12;

// Each page function calls this before touching its objects, so a page can be shown even if
// HmiViewFuelInit has not run yet.
void EnsurePages() {
  if (!gFuelPages.isInitialised()) HmiViewFuelInit();
}

// Restarts an object from a stopped state. Callers set the value or text first, so the start
// already works with the new content.
void Play(Forward& object, std::uint64_t delay) {
  object.stop();
  object.start(false, delay);
}

// Writes only the fields that differ between pages; the rest of gFrame keeps its initial values.
// The header and bottom pointers are stored as they are, without copying the text, and stay in
// gFrame until the next page replaces them.
void ShowFrame(std::uint8_t content, const wchar_t* header, const wchar_t* bottom, std::uint32_t up,
               std::uint32_t down, std::uint32_t transition) {
  gFrame.contentDeck = content;
  gFrame.headerText = header;
  gFrame.bottomText = bottom;
  gFrame.upArrow = static_cast<std::uint8_t>(up);
  gFrame.downArrow = static_cast<std::uint8_t>(down);
  gFrame.transition = transition;
  HmiViewLhsFrameUpdate(&gFrame);
}

// A per-cent value on a bar of 0..79.
std::int32_t PercentBar(std::uint32_t percent) {
  // Integer division rounds down: 50 gives 50 * 79 / 100 = 39 and 99 gives 78. From 100 on the bar
  // is full, and the test also keeps large values out of the multiplication, where they could
  // overflow.
  return percent <= 99 ? static_cast<std::int32_t>(percent * kBarFull / 100) : kBarFull;
}

// A consumption in tenths against the full scale in whole units (0: always full).
std::int32_t ConsumptionBar(std::uint32_t tenths, std::uint32_t scale) {
  // The scale is multiplied by 10 to match the tenths, in 64 bits so that no u32 overflows. With
  // 75 tenths and scale 20, full is 200 and the bar is 75 * 79 / 200 = 29.
  const std::uint64_t full = static_cast<std::uint64_t>(scale) * 10;
  // This also covers scale 0: full is then 0, every value returns here, and the division below
  // never sees a zero divisor.
  if (tenths >= full) return kBarFull;
  return static_cast<std::int32_t>(static_cast<std::uint64_t>(tenths) * kBarFull / full);
}

// "12.3", "--.-" (state 1) or the blank text (any other state).
void ConsumptionText(wchar_t* out, std::size_t size, std::uint32_t tenths, std::uint32_t state) {
  if (out == nullptr || size == 0) return;
  if (state == 0) {
    // The largest u32 gives 429496729.5, eleven characters and the terminator, which just fits
    // kNumberBuffer.
    std::swprintf(out, size, L"%lu.%lu", static_cast<unsigned long>(tenths / 10),
                  static_cast<unsigned long>(tenths % 10));
  } else {
    std::swprintf(out, size, L"%ls", state == 1 ? L"--.-" : HMI_BLANK_TEXT);
  }
}

// The labels of full scale, half scale and 0; a scale above 999 is labelled 999.
void ScaleTexts(std::uint32_t scale, wchar_t (&top)[kScaleLength], wchar_t (&middle)[kScaleLength],
                wchar_t (&bottom)[kScaleLength]) {
  // Only the labels are capped; the bars are still computed from the uncapped scale. Half is
  // rounded down: 15 is labelled 15, 7 and 0, and 1500 is labelled 999, 499 and 0.
  const std::uint32_t shown = scale < kScaleMax ? scale : kScaleMax;
  std::swprintf(top, kScaleLength, L"%lu", static_cast<unsigned long>(shown));
  std::swprintf(middle, kScaleLength, L"%lu", static_cast<unsigned long>(shown / 2));
  std::swprintf(bottom, kScaleLength, L"%d", 0);
}

}  // namespace

void HmiViewFuelInit(void) { gFuelPages.init(); }

// Fills all objects of the page first, then starts them with one common delay, and updates the
// frame last. The call is passed to hmi_view_calls before the null check, so a null page is handed
// on there too but changes nothing on the display.
void HmiViewFuelEconomyShow(const tGfxFuelEconomyPage* page, std::uint32_t transition) {
  hmi_view_calls::FuelEconomyShow(page, transition);
  if (page == nullptr) return;
  EnsurePages();
  const std::uint64_t delay = HmViewTransitionTextDelay(transition);

  mFuelLayout.setValue(static_cast<std::int32_t>(page->layout));
  // The bar moves from where it stands to the new value.
  mEcoInstantBar.stop();
  // Read after the stop and before the new end is set: a bar standing at 29 with a new value of 50
  // runs from 29 to 50, not from 0.
  mEcoInstantBar.setBegin(mEcoInstantBar.getValue());
  mEcoInstantBar.setEnd(ConsumptionBar(page->instant, page->scale));
  mEcoInstantBar.setDuration(100);

  // One buffer serves both the instantaneous and the average text, so this relies on setText
  // having taken the first text before the second overwrites it.
  wchar_t text[kNumberBuffer];
  ConsumptionText(text, kNumberBuffer, page->instant, page->instantState);
  mEcoInstantValue.setText(text, kValueLength);
  mEcoInstantUnit.setText(page->instantUnit, kUnitLength);
  // Uses the same scale as the bar, so mark and bar can be compared directly. The state affects
  // only the text, not the position of the mark.
  mEcoAverageMark.setValue(ConsumptionBar(page->average, page->scale));
  ConsumptionText(text, kNumberBuffer, page->average, page->averageState);
  mEcoAverageValue.setText(text, kValueLength);
  mEcoAverageUnit.setText(page->averageUnit, kUnitLength);

  wchar_t top[kScaleLength], middle[kScaleLength], bottom[kScaleLength];
  ScaleTexts(page->scale, top, middle, bottom);
  mEcoScaleTop.setText(top, kScaleLength);
  mEcoScaleMiddle.setText(middle, kScaleLength);
  mEcoScaleBottom.setText(bottom, kScaleLength);

  for (Forward* object : {&mFuelLayout, &mEcoAverageValue, &mEcoAverageUnit, &mEcoInstantValue, &mEcoInstantUnit,
                          &mEcoScaleTop, &mEcoScaleMiddle, &mEcoScaleBottom})
    Play(*object, delay);
  // Started apart from the loop because it is not a Forward; its stop was already done above,
  // before its begin value was read.
  mEcoInstantBar.start(false, delay);
  Play(mEcoAverageMark, delay);

  ShowFrame(kEconomyContent, page->header, page->bottom, page->upArrow, page->downArrow, transition);
}

// Takes its texts, scale labels included, ready-made from the record, and its heights as per cent,
// so no consumption scaling happens here.
void HmiViewFuelHistoryShow(const tGfxFuelHistoryPage* page, std::uint32_t transition) {
  hmi_view_calls::FuelHistoryShow(page, transition);
  if (page == nullptr) return;
  EnsurePages();
  const std::uint64_t delay = HmViewTransitionTextDelay(transition);

  for (int i = 0; i < 4; ++i) {
    // Entry 0 of the record is the average, drawn as the mark below, so the four bars take entries
    // 1 to 4.
    mHistBarClip[i].setValue(PercentBar(page->bar[i + 1].value));
    mHistBarDeck[i].setValue(static_cast<std::int32_t>(page->bar[i + 1].status));
  }
  mFuelLayout.setValue(static_cast<std::int32_t>(page->layout));
  mHistAverageMark.setValue(PercentBar(page->bar[0].value));
  mHistAverageValue.setText(page->averageValue, kValueLength);
  mHistAverageUnit.setText(page->averageUnit, kUnitLength);
  mHistDuration.setText(page->duration, kLineLength);
  mHistScaleTop.setText(page->scaleTop, kScaleLength);
  mHistScaleMiddle.setText(page->scaleMiddle, kScaleLength);
  mHistScaleBottom.setText(page->scaleBottom, kScaleLength);

  for (Forward* object : {&mFuelLayout, &mHistAverageMark, &mHistAverageValue, &mHistAverageUnit, &mHistDuration,
                          &mHistScaleTop, &mHistScaleMiddle, &mHistScaleBottom})
    Play(*object, delay);
  for (int i = 0; i < 4; ++i) {
    Play(mHistBarClip[i], delay);
    Play(mHistBarDeck[i], delay);
  }

  ShowFrame(kHistoryContent, page->header, page->bottom, page->upArrow, page->downArrow, transition);
}

void HmiViewFuelAvgSpeedShow(const tGfxFuelAvgSpeedPage* page, std::uint32_t transition) {
  hmi_view_calls::FuelAvgSpeedShow(page, transition);
  if (page == nullptr) return;
  EnsurePages();
  const std::uint64_t delay = HmViewTransitionTextDelay(transition);

  mFuelLayout.setValue(static_cast<std::int32_t>(page->layout));
  mAvgSpeedValue.setText(page->value, kValueLength);
  mAvgSpeedUnit.setText(page->unit, kUnitLength);
  for (Forward* object : {&mFuelLayout, &mAvgSpeedValue, &mAvgSpeedUnit}) Play(*object, delay);

  ShowFrame(kAvgSpeedContent, page->header, page->bottom, page->upArrow, page->downArrow, transition);
}

// Drives the progress bar of the frame, not an object of this page kit, so no EnsurePages is
// needed.
void HmiViewFuelProgressReset(void) {
  hmi_view_calls::FuelProgressReset();
  HmiViewLhsProgress(0, 0);
}

void HmiViewFuelProgressStart(std::uint32_t ms) {
  hmi_view_calls::FuelProgressStart(ms);
  HmiViewLhsProgress(1, ms);
}

// Works on its own kit and leaves the frame and the fuel pages untouched. State 0 shows the
// number, 1 shows dashes and any other state the blank text; the deck follows layout in every
// case.
void HmiViewDteSet(const tGfxDte* dte) {
  hmi_view_calls::DteSet(dte);
  if (dte == nullptr) return;
  gDte.init();
  if (dte->state == 0) {
    wchar_t text[kNumberBuffer];
    // A u32 has at most ten digits, so with the terminator it needs 11 of the 12 characters.
    std::swprintf(text, kNumberBuffer, L"%lu", static_cast<unsigned long>(dte->value));
    mDteValue.setText(text, static_cast<std::int32_t>(kNumberBuffer));
  } else if (dte->state == 1) {
    mDteValue.setText(L"---", 4);
  } else {
    mDteValue.setText(HMI_BLANK_TEXT, HMI_BLANK_TEXT_LENGTH);
  }
  mDteDeck.setValue(static_cast<std::int32_t>(dte->layout));
  // No page transition is involved here, so both objects start without delay.
  Play(mDteValue, 0);
  Play(mDteDeck, 0);
}
