// The message-centre frame: background, header, bottom line with its progress
// bar, arrows, button hint, cursor and the sliding page content, shared by every
// left-hand page.
#include "hm_unit_kit.h"
#include "hmi_view_cluster.h"

namespace {

cHM_SceneForwardAnimation mLhsMenusDeck(L"lhs_menus_deck", 0);
cHM_SceneForwardAnimation mLhsContentDeck(L"lhs_content_deck", 0);
cHM_SceneForwardAnimation mLhsHeaderDeck(L"lhs_hdl_deck", 0);
cHM_SceneForwardAnimation mLhsButtonDeck(L"lhs_btn_deck", 0);
cHM_SceneForwardAnimation mLhsBackgroundDeck(L"lhs_bkgnd_deck", 0);
cHM_SceneForwardAnimation mLhsBottomDeck(L"lhs_bottom_deck", 0);
cHM_SceneForwardAnimation mLhsUpArrowDeck(L"lhs_up_arrow_deck", 0);
cHM_SceneForwardAnimation mLhsDownArrowDeck(L"lhs_down_arrow_deck", 0);
cHM_SceneForwardAnimation mLhsCursor(L"lhs_cursor", 0);
cHM_SceneForwardAnimation mLhsHeaderText(L"lhs_hdl_text", 0);
cHM_SceneForwardAnimation mLhsBottomText(L"lhs_bottom_text", 0);
// Position from -100 to +100 over 400 ms. A linear run passes 0 after 200 ms, and the delayed
// page, text and deck switches are timed around that middle.
cHM_SceneEventAnimation mLhsSlideHorizontal(L"lhs_content_slide_horizontal", &ILinearInterpoler::mInstance, -100,
                                            100, 400, 0, 1, 0);
cHM_SceneEventAnimation mLhsSlideVertical(L"lhs_content_slide_vertical", &ILinearInterpoler::mInstance, -100, 100,
                                          400, 0, 1, 0);
cHM_SceneEventAnimation mLhsHeaderFade(L"lhs_hdl_opacity", &ILinearInterpoler::mInstance, -100, 100, 400, 0, 1, 0);
cHM_SceneEventAnimation mLhsBottomFade(L"lhs_bottom_opacity", &ILinearInterpoler::mInstance, -100, 100, 400, 0, 1,
                                       0);
cHM_ConfigurableAnimation mLhsProgressWidth(L"lhs_progress_width", &ILinearInterpoler::mInstance, 0, 200, 2000);

// The decks that go to 0 on init and on hide. The cursor, the two texts, the slides, the fades and
// the progress width are not among them and keep their state.
cHM_SceneForwardAnimation* const kDecks[] = {&mLhsMenusDeck,  &mLhsBackgroundDeck, &mLhsContentDeck,
                                             &mLhsUpArrowDeck, &mLhsDownArrowDeck, &mLhsButtonDeck,
                                             &mLhsHeaderDeck,  &mLhsBottomDeck};

// Each row fills one pointer: the first for a scene-forward animation, the second for an event or
// configurable one.
const tHmUnitObject kObjects[] = {
    {&mLhsMenusDeck, nullptr},     {&mLhsContentDeck, nullptr},   {&mLhsHeaderDeck, nullptr},
    {&mLhsButtonDeck, nullptr},    {&mLhsBackgroundDeck, nullptr}, {&mLhsBottomDeck, nullptr},
    {&mLhsUpArrowDeck, nullptr},   {&mLhsDownArrowDeck, nullptr}, {&mLhsCursor, nullptr},
    {&mLhsHeaderText, nullptr},    {&mLhsBottomText, nullptr},    {nullptr, &mLhsSlideHorizontal},
    {nullptr, &mLhsSlideVertical}, {nullptr, &mLhsHeaderFade},    {nullptr, &mLhsBottomFade},
    {nullptr, &mLhsProgressWidth}};
cHm_UnitKit gLhsUnit(kObjects, sizeof kObjects / sizeof kObjects[0]);

// The three delays of the header or the bottom line, kept from the last call.
struct tLineDelays {
  uint64_t text = 0;
  uint64_t deck = 0;
  uint64_t fade = 0;
};
tLineDelays gHeaderDelays;
tLineDelays gBottomDelays;
uint64_t gContentDeckDelay = 0;

// Transitions 1 to 4 wait before they switch. 5 and 6 slide like 3 and 4 but switch the content at
// once.
bool Immediate(uint32_t t) { return t == 0 || t >= 5; }

// Lets the entries that call it be used before HmiViewLhsInit; once the unit is initialised it
// does nothing, so the decks are not zeroed again.
void EnsureInit() {
  if (!gLhsUnit.isInitialised()) HmiViewLhsInit();
}

// Slides from where it stands toward +100 or -100 over its 400 ms.
void Slide(cHM_SceneEventAnimation& slide, int32_t target) {
  slide.stop();
  int32_t begin = slide.getValue();
  // Already at the target: start from the opposite side, so a second page with target 100 runs
  // -100 to 100 again. A slide interrupted at 40 goes on from 40, still taking 400 ms.
  if (begin == target) begin = -target;
  slide.setBegin(begin);
  slide.setEnd(target);
  slide.setDuration(400);
  slide.start(false, 0);
}

// An unchanged value returns early, so the deck is neither stopped nor given the new delay.
void SetDeck(cHM_SceneForwardAnimation& deck, int32_t value, uint64_t delay) {
  if (deck.getValue() == value) return;
  deck.stop();
  deck.setValue(value);
  deck.start(false, delay);
}

// The header and the bottom line share their rules; the bottom deck is set
// on every call.
void LineSet(cHM_SceneForwardAnimation& deck, cHM_SceneForwardAnimation& text, cHM_SceneEventAnimation& fade,
             tLineDelays& delays, int8_t d, const wchar_t* value, uint32_t t, bool alwaysSetDeck) {
  // Deck 0 blanks the line even when a text is passed; a null text blanks it under any deck.
  if (value != nullptr && d != 0) {
    text.setText(value, 30);
  } else {
    text.setText(HMI_BLANK_TEXT, HMI_BLANK_TEXT_LENGTH);
  }
  // Transition 0 replaces the text alone: deck, fade and stored delays stay as they are, even with
  // alwaysSetDeck.
  if (t == 0) {
    text.stop();
    text.start(false, 0);
    return;
  }
  // Read before the deck gets its new value below, since it selects between replacing, removing
  // and bringing in a line.
  const bool shown = deck.getValue() > 0;
  int32_t begin = 0, end = 0;
  uint64_t duration = 1;
  if (t >= 5) {
    begin = end = d != 0 ? 100 : 0;
    delays = {0, 0, 0};
  } else if (shown && d != 0) {
    // Replacing a line: an opaque one (100) restarts at -100, so over 400 ms the opacity reaches 0
    // at 200 ms, just when text and deck switch. A fade caught midway goes on from its value.
    begin = fade.getValue() == 100 ? -100 : fade.getValue();
    end = 100;
    duration = 400;
    delays = {200, 200, 0};
  } else if (shown) {
    // Removing a line: it fades out for 200 ms, and the blank text and deck 0 follow once it is
    // clear.
    begin = 100;
    end = 0;
    duration = 200;
    delays = {200, 200, 0};
  } else if (d != 0) {
    // Bringing in a line: the text is set at once while nothing shows, then deck and fade start at
    // 200 ms and end at 400 ms, together with a page slide.
    begin = 0;
    end = 100;
    duration = 200;
    delays = {0, 200, 200};
  } else {
    delays = {0, 0, 0};
  }
  // A header that keeps its deck number skips this, but its text and fade still run: "Trip" to
  // "Fuel" under deck 1 cross-fades too.
  if (alwaysSetDeck || deck.getValue() != d) {
    deck.stop();
    deck.setValue(d);
    deck.start(false, delays.deck);
  }
  fade.stop();
  fade.setBegin(begin);
  fade.setEnd(end);
  fade.setDuration(duration);
  fade.start(false, delays.fade);
  text.start(false, delays.text);
}

}  // namespace

void HmiViewLhsInit(void) {
  gLhsUnit.init();
  for (cHM_SceneForwardAnimation* deck : kDecks) deck->setValue(0);
}

// A null frame changes nothing. Content, header and bottom line get the same transition, which
// keeps their switches in step.
void HmiViewLhsFrameUpdate(const tGfxLhsFrame* frame) {
  if (frame == nullptr) return;
  EnsureInit();
  mLhsMenusDeck.setValue(1);
  mLhsBackgroundDeck.setValue(1);
  HmiViewLhsContentSet(frame->contentDeck, frame->upArrow, frame->downArrow, frame->buttonDeck, frame->transition);
  HmiViewLhsHeaderSet(frame->headerDeck, frame->headerText, frame->transition);
  HmiViewLhsBottomSet(frame->bottomDeck, frame->bottomText, frame->transition);
  mLhsMenusDeck.start(false, 0);
  mLhsBackgroundDeck.start(false, 0);
  HmiViewClusterLayoutUpdate(0, 1);
}

// Switches all the decks off without a slide or fade. With content and header decks at 0, the next
// page counts as a first one: its content appears at once and its header fades in.
void HmiViewLhsHide(void) {
  EnsureInit();
  for (cHM_SceneForwardAnimation* deck : kDecks) {
    deck->stop();
    deck->setValue(0);
    deck->start(false, 0);
  }
  HmiViewClusterLayoutUpdate(0, 1);
}

// 1 while a page is up, else 0; the menus deck takes no other value here.
std::int32_t HmiViewLhsIsShown(void) {
  EnsureInit();
  return mLhsMenusDeck.getValue();
}

std::int32_t HmiViewLhsContentGet(void) { return mLhsContentDeck.getValue(); }

// The delay depends on the transition alone, not on whether a page is already showing as in
// HmiViewLhsContentSet.
void HmiViewLhsCursorSet(std::int8_t colour, std::uint32_t transition) {
  EnsureInit();
  mLhsCursor.setValue(HmViewColor(colour));
  mLhsCursor.start(false, Immediate(transition) ? 0 : HMI_TRANSITION_DELAY);
}

void HmiViewLhsContentSet(std::uint8_t content, std::uint8_t up, std::uint8_t down, std::uint8_t button,
                          std::uint32_t t) {
  EnsureInit();
  // Must be worked out before the content deck is set below. With a page showing (deck above 0),
  // transitions 1 to 4 hold the new one back; a first page appears at once. All four decks share
  // the delay, so arrows and button change with the content.
  gContentDeckDelay = !Immediate(t) && mLhsContentDeck.getValue() > 0 ? HMI_TRANSITION_DELAY : 0;
  switch (t) {
    case 0:
      break;
    case 1:
      Slide(mLhsSlideHorizontal, 100);
      break;
    case 2:
      Slide(mLhsSlideHorizontal, -100);
      break;
    case 3:
    case 5:
      Slide(mLhsSlideVertical, -100);
      break;
    case 4:
    case 6:
      Slide(mLhsSlideVertical, 100);
      break;
    default:
      // Transitions from 7 up put both slides at -100 within 1 ms instead of moving the page.
      for (cHM_SceneEventAnimation* slide : {&mLhsSlideHorizontal, &mLhsSlideVertical}) {
        slide->stop();
        slide->setBegin(-100);
        slide->setEnd(-100);
        slide->setDuration(1);
        slide->start(false, 0);
      }
      break;
  }
  SetDeck(mLhsContentDeck, content, gContentDeckDelay);
  SetDeck(mLhsUpArrowDeck, up, gContentDeckDelay);
  SetDeck(mLhsDownArrowDeck, down, gContentDeckDelay);
  SetDeck(mLhsButtonDeck, button, gContentDeckDelay);
}

void HmiViewLhsHeaderSet(std::int8_t deck, const wchar_t* text, std::uint32_t transition) {
  EnsureInit();
  LineSet(mLhsHeaderDeck, mLhsHeaderText, mLhsHeaderFade, gHeaderDelays, deck, text, transition, false);
}

void HmiViewLhsBottomSet(std::int8_t deck, const wchar_t* text, std::uint32_t transition) {
  EnsureInit();
  LineSet(mLhsBottomDeck, mLhsBottomText, mLhsBottomFade, gBottomDelays, deck, text, transition, true);
}

// Mode 0 resets to the text form (deck 1), 1 runs the bar (deck 2), 2 hides the line (deck 0), 3
// halts the bar at its present width. durationMs counts in mode 1 only.
void HmiViewLhsProgress(std::uint32_t mode, std::uint32_t durationMs) {
  EnsureInit();
  if (mode == 3) {
    mLhsProgressWidth.stop();
  } else if (mode <= 2) {
    // Begin and end are equal, so the opacity jumps rather than fades, replacing any fade still
    // running from HmiViewLhsBottomSet.
    const int32_t fade = mode == 2 ? 0 : 100;
    mLhsBottomDeck.setValue(mode == 1 ? 2 : mode == 0 ? 1 : 0);
    mLhsBottomFade.stop();
    mLhsBottomFade.setBegin(fade);
    mLhsBottomFade.setEnd(fade);
    mLhsBottomFade.setDuration(1);
    mLhsProgressWidth.stop();
    mLhsProgressWidth.setBegin(0);
    if (mode == 1) {
      mLhsProgressWidth.setEnd(200);
      // A duration of 0 becomes 1 ms, so the bar fills almost at once.
      mLhsProgressWidth.setDuration(durationMs > 0 ? durationMs : 1);
      mLhsProgressWidth.start(false, 0);
      mLhsBottomFade.start(false, 0);
    } else {
      // Run backwards from 0: the width returns to 0 after 50 ms.
      mLhsProgressWidth.setDuration(1);
      mLhsProgressWidth.start(true, 50);
      // The same 50 ms as the width, so both change together after the deck has switched.
      mLhsBottomFade.start(false, 50);
    }
  }
  // Reached in every mode, so a halt also starts the deck again, with its value unchanged.
  mLhsBottomDeck.start(false, 0);
}
