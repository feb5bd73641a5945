// The infotainment frame: headline, page body deck, the four arrows and the
// bottom strip of the right-hand area, with the infotainment layout of the
// cluster in its tray form.
#include "hm_unit_kit.h"
#include "hmi_view_cluster.h"
#include "hmi_view_infotainment.h"

namespace {

using Forward = cHM_SceneForwardAnimation;

Forward mHeadlineDeck(L"infotainment_headline_deck", 0);
Forward mTrayContentDeck(L"infotainment_tray_content_deck", 0);
Forward mBottomDeck(L"infotainment_bottom_deck", 0);
Forward mLeftArrowDeck(L"infotainment_left_arrow_deck", 0);
Forward mRightArrowDeck(L"infotainment_right_arrow_deck", 0);
Forward mUpArrowDeck(L"infotainment_up_arrow_deck", 0);
Forward mDownArrowDeck(L"infotainment_down_arrow_deck", 0);
Forward mHeadlineText(L"infotainment_headline_text", 0);
Forward mBottomText(L"infotainment_bottom_text", 0);

const tHmUnitObject kObjects[] = {{&mHeadlineDeck, nullptr},  {&mTrayContentDeck, nullptr},
                                  {&mBottomDeck, nullptr},    {&mLeftArrowDeck, nullptr},
                                  {&mRightArrowDeck, nullptr}, {&mUpArrowDeck, nullptr},
                                  {&mDownArrowDeck, nullptr}, {&mHeadlineText, nullptr},
                                  {&mBottomText, nullptr}};
// Bound by the first HmiViewInfoFrameUpdate; the frame has no separate preparation entry.
cHm_UnitKit gFrameUnit(kObjects, sizeof kObjects / sizeof kObjects[0]);

constexpr int32_t kTextLength = 30;
constexpr uint64_t kLayoutDelay = 200;

// The argument 1 asks for the tray form in every case. Numbers other than 1 to 3 fall back to
// layout 0 instead of being ignored.
void SelectLayout(uint32_t layout) {
  switch (layout) {
    case 1:
      HmiViewInfotainmentLayout1(1);
      break;
    case 2:
      HmiViewInfotainmentLayout2(1);
      break;
    case 3:
      HmiViewInfotainmentLayout3(1);
      break;
    default:
      HmiViewInfotainmentLayout0(1);
      break;
  }
}

// A hidden or missing text is overwritten with the blank text, so the previous page's words cannot
// remain on the display.
void SetText(Forward& f, const wchar_t* text, bool shown) {
  if (text != nullptr && shown) {
    f.setText(text, kTextLength);
  } else {
    f.setText(HMI_BLANK_TEXT, HMI_BLANK_TEXT_LENGTH);
  }
}

}  // namespace

void HmiViewInfoFrameUpdate(const tGfxInfoFrame* frame) {
  if (frame == nullptr) return;
  gFrameUnit.init();
  // Only selects the layout; the change reaches the cluster through the delayed update at the end
  // of this function.
  SelectLayout(frame->layout);
  mHeadlineDeck.setValue(static_cast<int32_t>(frame->headlineDeck));
  mTrayContentDeck.setValue(static_cast<int32_t>(frame->trayContentDeck));
  mBottomDeck.setValue(static_cast<int32_t>(frame->bottomDeck));
  mLeftArrowDeck.setValue(static_cast<int32_t>(frame->leftArrow));
  mRightArrowDeck.setValue(static_cast<int32_t>(frame->rightArrow));
  mUpArrowDeck.setValue(static_cast<int32_t>(frame->upArrow));
  mDownArrowDeck.setValue(static_cast<int32_t>(frame->downArrow));
  // The two conditions differ: any non-zero headline deck shows the headline, but the bottom text
  // needs deck 1 exactly, so bottom deck 2 sends the deck value with a blank text.
  SetText(mHeadlineText, frame->headlineText, frame->headlineDeck != 0);
  SetText(mBottomText, frame->bottomText, frame->bottomDeck == 1);
  for (Forward* f : {&mHeadlineDeck, &mTrayContentDeck, &mBottomDeck, &mLeftArrowDeck, &mRightArrowDeck,
                     &mUpArrowDeck, &mDownArrowDeck, &mHeadlineText, &mBottomText})
    f->start(false, 0);
  HmiViewClusterLayoutUpdate(kLayoutDelay, 1);
}

// Reads the value held by the deck object, so it already gives the new body right after an update.
// The compass page uses it to tell whether it was up before, and must ask before applying its own
// frame.
std::int32_t HmiViewInfoTrayContentGet(void) { return mTrayContentDeck.getValue(); }

// The argument 0 selects the tab form, where the frame update uses 1 for the tray form. Decks and
// texts are left untouched.
void HmiViewInfoFrameLayoutReset(void) {
  HmiViewInfotainmentLayoutReset(0);
  HmiViewClusterLayoutUpdate(kLayoutDelay, 1);
}
