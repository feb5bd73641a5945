// The pop-up over the right-hand area: the information or caller-id pop-up
// (headline, icon, three lines), the same with two choices, the wait pop-up with
// its running wait mark, the two-line destination pop-up, three lines with a
// running progress bar, and the hide. It uses no infotainment frame.
#include <initializer_list>

#include "hm_unit_kit.h"
#include "hmi_view_rhs.h"
#include "view_call_log_rhs.h"

namespace {

using Forward = cHM_SceneForwardAnimation;
using Event = cHM_SceneEventAnimation;

Forward mPopDeck(L"inf_pop_deck", 0);
Forward mHdlDeck(L"inf_pop_hdl_deck", 0);
Forward mHdlText(L"inf_pop_hdl_text", 0);
Forward mContentDeck(L"inf_pop_content_deck", 0);
Forward mIconDeck(L"inf_pop_content_icon_deck", 0);
Forward mLine1(L"inf_pop_content_line_1_text", 0);
Forward mLine2(L"inf_pop_content_line_2_text", 0);
Forward mLine3(L"inf_pop_content_line_3_text", 0);
Forward mLine1Width(L"inf_pop_content_line_1_max_pixel_count", 0);
Forward mLine1Status(L"inf_pop_content_line_1_status", 0);
Forward mWaitText(L"inf_pop_wait_text", 0);
Forward mDestination1(L"inf_pop_destination_line_1_text", 0);
Forward mDestination2(L"inf_pop_destination_line_2_text", 0);
Forward mBottomDeck(L"inf_pop_bottom_deck", 0);
Forward mBottomText(L"inf_pop_bottom_text", 0);
Forward mChoice1(L"inf_pop_bottom_line_1_text", 0);
Forward mChoice2(L"inf_pop_bottom_line_2_text", 0);
Forward mChoice1Status(L"inf_pop_bottom_line_1_status", 0);
Forward mChoice2Status(L"inf_pop_bottom_line_2_status", 0);
// The wait mark steps 0..10 each second and the progress bar fills over
// 2.5 s, both again and again until the pop-up is hidden.
Event mWait(L"inf_pop_wait", &ILinearInterpoler::mInstance, 0, 11, 1000, 0, 500, 1000);
// Linear from 0 to 1000 in 2500 ms, so it stands at 500 after 1250 ms.
Event mProgress(L"inf_pop_progress", &ILinearInterpoler::mInstance, 0, 1000, 2500, 0, 500, 2500);
// Bound with the others; nothing fades the pop-up's parts.
Event mHdlOpacity(L"inf_pop_hdl_opacity", &ILinearInterpoler::mInstance, -100, 100, 200, 0, 1, 0);
Event mContentOpacity(L"inf_pop_content_opacity", &ILinearInterpoler::mInstance, -100, 100, 200, 0, 1, 0);
Event mBottomOpacity(L"inf_pop_bottom_opacity", &ILinearInterpoler::mInstance, -100, 100, 200, 0, 1, 0);

// Forward objects go in the first place of a row and event animations in the second, as the kit
// expects.
const tHmUnitObject kObjects[] = {
    {&mPopDeck, nullptr},      {&mHdlDeck, nullptr},       {&mHdlText, nullptr},      {&mContentDeck, nullptr},
    {&mIconDeck, nullptr},     {&mLine1, nullptr},         {&mLine2, nullptr},        {&mLine3, nullptr},
    {&mLine1Width, nullptr},   {&mLine1Status, nullptr},   {&mWaitText, nullptr},     {&mDestination1, nullptr},
    {&mDestination2, nullptr}, {&mBottomDeck, nullptr},    {&mBottomText, nullptr},   {&mChoice1, nullptr},
    {&mChoice2, nullptr},      {&mChoice1Status, nullptr}, {&mChoice2Status, nullptr}, {nullptr, &mWait},
    {nullptr, &mProgress},     {nullptr, &mHdlOpacity},    {nullptr, &mContentOpacity}, {nullptr, &mBottomOpacity},
};
cHm_UnitKit gKit(kObjects, sizeof kObjects / sizeof kObjects[0]);

constexpr int32_t kLineWithIcon = 280;
constexpr int32_t kLineWithoutIcon = 240;

// Stores a value without playing it. The show functions fill in their values first and then start
// the objects together, so a newly added object needs both its value and a place in the Play list.
void Value(Forward& f, int32_t value) { f.setValue(value); }
void Text(Forward& f, const wchar_t* text) { f.setText(text, 30); }
// Starts the objects in the order given, forward and without delay.
void Play(std::initializer_list<cHM_ViewAnimation*> objects) {
  for (cHM_ViewAnimation* a : objects) a->start(false, 0);
}

// The decks of a shown pop-up; the headline deck follows the headline (" "
// hides it, any other text, the empty one too, shows it).
void Decks(int32_t content, int32_t bottom, const wchar_t* headline) {
  // Content is 1 for the line layouts, 2 for the wait pop-up and 3 for the destination. Bottom is
  // 0 for none, 1 for the choices, 2 for the progress bar and 3 for the destination.
  Value(mPopDeck, 1);
  Value(mContentDeck, content);
  Value(mBottomDeck, bottom);
  // A missing headline counts as a blank one and hides the deck.
  Value(mHdlDeck, headline == nullptr || HmViewIsBlank(headline) ? 0 : 1);
}

// Writes a blank for a missing headline, so the text of an earlier pop-up does not stay in the
// object.
void Headline(const wchar_t* headline) { Text(mHdlText, headline != nullptr ? headline : HMI_BLANK_TEXT); }

}  // namespace

// Lets the binding be done early. The show and hide functions run the same init themselves, so
// they do not depend on this call having come first.
void HmiViewInfoPopupInit(void) { gKit.init(); }

void HmiViewInfoPopupShow(const tGfxInfoPopup* p) {
  hmi_view_calls::InfoPopupShow(p);
  // A null record is logged and then ignored; a pop-up already on show stays up.
  if (p == nullptr) return;
  gKit.init();
  Decks(1, 0, p->headline);
  Headline(p->headline);
  Value(mIconDeck, static_cast<int32_t>(p->icon));
  Value(mLine1Width, p->icon != 0 ? kLineWithIcon : kLineWithoutIcon);
  Text(mLine1, p->line[0]);
  Text(mLine2, p->line[1]);
  Text(mLine3, p->line[2]);
  // The record's status is mapped through HmViewColor, as the choice colours are below.
  Value(mLine1Status, HmViewColor(static_cast<int32_t>(p->status)));
  Play({&mPopDeck, &mContentDeck, &mBottomDeck, &mHdlDeck, &mHdlText, &mIconDeck, &mLine1Width, &mLine1, &mLine2,
        &mLine3, &mLine1Status});
}

void HmiViewInfoPopupChoiceShow(const tGfxInfoPopupChoice* p) {
  hmi_view_calls::InfoPopupChoiceShow(p);
  if (p == nullptr) return;
  gKit.init();
  Decks(1, 1, p->headline);
  Headline(p->headline);
  Value(mIconDeck, static_cast<int32_t>(p->icon));
  Value(mLine1Width, p->icon != 0 ? kLineWithIcon : kLineWithoutIcon);
  Text(mLine1, p->line);
  Text(mChoice1, p->choice1);
  Text(mChoice2, p->choice2);
  // The choices take the layout's colour group, the selected one its next state.
  const int32_t base = HmViewColor(static_cast<int32_t>(20 * p->layout));
  // The selection counts from 1. With 1 selected, choice 1 gets base + 1 and choice 2 base; with 0
  // both stay at base. The group number handed to HmViewColor is 20 times the layout, so 20 for
  // layout 1.
  Value(mChoice1Status, base + (p->selected == 1 ? 1 : 0));
  Value(mChoice2Status, base + (p->selected == 2 ? 1 : 0));
  Text(mBottomText, p->bottom);
  Value(mLine1Status, 0);
  Play({&mPopDeck, &mContentDeck, &mBottomDeck, &mHdlDeck, &mHdlText, &mIconDeck, &mLine1Width, &mLine1, &mChoice1,
        &mChoice2, &mChoice1Status, &mChoice2Status, &mBottomText, &mLine1Status});
}

// A null text does not cancel the pop-up: it is shown with the running mark and a blank text.
void HmiViewInfoPopupWaitShow(const wchar_t* text) {
  hmi_view_calls::InfoPopupWaitShow(text);
  gKit.init();
  Value(mPopDeck, 1);
  // The wait pop-up has no headline, so one left on by an earlier pop-up must be switched off.
  Value(mHdlDeck, 0);
  Value(mContentDeck, 2);
  Value(mBottomDeck, 0);
  Text(mWaitText, text != nullptr ? text : HMI_BLANK_TEXT);
  // Including mWait here is what sets the mark running. It repeats by itself until
  // HmiViewInfoPopupHide stops it.
  Play({&mPopDeck, &mHdlDeck, &mContentDeck, &mBottomDeck, &mWait, &mWaitText});
}

// Null lines give two blank rows and the pop-up still opens.
void HmiViewInfoPopupDestinationShow(const wchar_t lines[2][30]) {
  hmi_view_calls::InfoPopupDestinationShow(lines);
  gKit.init();
  Value(mPopDeck, 1);
  Value(mContentDeck, 3);
  Value(mBottomDeck, 3);
  Value(mHdlDeck, 0);
  Text(mDestination1, lines != nullptr ? lines[0] : HMI_BLANK_TEXT);
  Text(mDestination2, lines != nullptr ? lines[1] : HMI_BLANK_TEXT);
  Play({&mPopDeck, &mContentDeck, &mBottomDeck, &mHdlDeck, &mDestination1, &mDestination2});
}

void HmiViewInfoPopupTextShow(const tGfxInfoPopupText* p) {
  if (p == nullptr) return;
  gKit.init();
  Decks(1, 2, p->headline);
  Headline(p->headline);
  Value(mIconDeck, 0);
  Value(mLine1Width, kLineWithoutIcon);
  Text(mLine1, p->line[0]);
  Text(mLine2, p->line[1]);
  Text(mLine3, p->line[2]);
  Value(mLine1Status, 0);
  Play({&mPopDeck, &mContentDeck, &mBottomDeck, &mHdlDeck, &mHdlText, &mIconDeck, &mLine1Width, &mLine1, &mLine2,
        &mLine3, &mLine1Status, &mProgress});
}

void HmiViewInfoPopupHide(void) {
  hmi_view_calls::InfoPopupHide();
  gKit.init();
  // Sets the four decks to 0, whichever pop-up is up, so the caller need not know the kind. Texts
  // and icon keep their values behind the closed decks.
  for (Forward* deck : {&mPopDeck, &mHdlDeck, &mContentDeck, &mBottomDeck}) Value(*deck, 0);
  // The two repeating animations have to be stopped here, since closing the decks alone would
  // leave them running. Both are stopped because the function keeps no record of which pop-up was
  // shown.
  mWait.stop();
  mProgress.stop();
  Play({&mPopDeck, &mHdlDeck, &mContentDeck, &mBottomDeck});
}
