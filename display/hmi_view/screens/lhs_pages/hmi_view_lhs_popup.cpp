// The message centre's general pop-up frame: background, headline, content,
// icon and a progress bar that is segmented or continuous. The background
// fades in first and the content 100 ms later; the frame fades out the other
// way round.
#include "hm_unit_kit.h"
#include "hmi_view_cluster.h"
#include "hmi_view_lhs_popup.h"

namespace {

using Forward = cHM_SceneForwardAnimation;
using Event = cHM_SceneEventAnimation;

Forward mPopupDeck(L"lhs_popup_deck", 0);
Forward mBackgroundDeck(L"lhs_popup_bkgnd_deck", 0);
Forward mContentDeck(L"lhs_popup_content_deck", 0);
Forward mHeadlineDeck(L"lhs_popup_hdl_deck", 0);
Forward mProgressDeck(L"lhs_popup_progress_deck", 0);
Forward mIconDeck(L"lhs_popup_icon_deck", 0);
Forward mHeadlineText(L"lhs_popup_hdl_text", 0);
Event mBackgroundFade(L"lhs_popup_bkgnd_opacity", &ILinearInterpoler::mInstance, 0, 100, 100, 0, 1, 0);
Event mContentFade(L"lhs_popup_content_opacity", &ILinearInterpoler::mInstance, 0, 100, 100, 0, 1, 100);
Event mHeadlineFade(L"lhs_popup_hdl_opacity", &ILinearInterpoler::mInstance, 0, 100, 100, 0, 1, 100);
Event mProgressFade(L"lhs_popup_progress_opacity", &ILinearInterpoler::mInstance, 0, 100, 100, 0, 1, 100);
cHM_ConfigurableAnimation mSegmentedBar(L"lhs_popup_progress_segmented", &ILinearInterpoler::mInstance, 1, 5, 2000);
cHM_ConfigurableAnimation mContinuousBar(L"lhs_popup_progress_continuous_width", &ILinearInterpoler::mInstance, 0,
                                         236, 2000);

// Each entry fills one pointer and leaves the other null: the forward animations go in the first,
// the event and configurable ones in the second.
const tHmUnitObject kObjects[] = {
    {&mPopupDeck, nullptr},    {&mBackgroundDeck, nullptr}, {&mContentDeck, nullptr},  {&mHeadlineDeck, nullptr},
    {&mProgressDeck, nullptr}, {&mIconDeck, nullptr},       {&mHeadlineText, nullptr}, {nullptr, &mBackgroundFade},
    {nullptr, &mContentFade},  {nullptr, &mHeadlineFade},   {nullptr, &mProgressFade}, {nullptr, &mSegmentedBar},
    {nullptr, &mContinuousBar}};
cHm_UnitKit gPopupUnit(kObjects, sizeof kObjects / sizeof kObjects[0]);

// Used in both directions: showing delays the content by it, hiding delays the background.
constexpr uint64_t kContentDelay = 100;
constexpr uint64_t kBarDelay = 200;
// The bar ends this much before the pop-up's time is up.
constexpr uint32_t kBarShortening = 300;

// Lets the public calls work in any order. The first of them runs the full init, which also zeroes
// the pop-up deck, so the pop-up starts out as not shown.
void EnsureInit() {
  if (!gPopupUnit.isInitialised()) HmiViewPopupInit();
}

// Takes the common base class, so decks, texts, fades and bars can all be restarted the same way.
// The stop ends a run still in progress before the new delay applies.
void Play(cHM_ViewAnimation& object, bool reverse, uint64_t delay) {
  object.stop();
  object.start(reverse, delay);
}

// A bar of duration ms less the shortening; a duration that leaves nothing
// runs over 1 ms instead of wrapping round to weeks.
void RunBar(cHM_ConfigurableAnimation& bar, uint32_t duration) {
  bar.stop();
  // The comparison comes before the unsigned subtraction: 2000 gives 1700, while 300 or less gives
  // 1.
  bar.setDuration(duration > kBarShortening ? duration - kBarShortening : 1);
  bar.start(false, kBarDelay);
}

}  // namespace

void HmiViewPopupInit(void) {
  gPopupUnit.init();
  mPopupDeck.setValue(0);
}

std::int32_t HmiViewPopupIsShown(void) {
  EnsureInit();
  return mPopupDeck.getValue();
}

// Null decks leave everything untouched. Null progress selects progress deck 0, and a null
// headline keeps the previous text. With animate 0 the deck values are set but not started, and
// the pop-up deck keeps its value; a bar or headline passed in still starts.
void HmiViewPopupShow(const wchar_t* headline, const tGfxPopupProgress* progress, const tGfxPopupDecks* decks,
                      std::uint8_t animate) {
  if (decks == nullptr) return;
  EnsureInit();
  mHeadlineDeck.setValue(static_cast<int32_t>(decks->headlineDeck));
  mContentDeck.setValue(static_cast<int32_t>(decks->contentDeck));
  mBackgroundDeck.setValue(static_cast<int32_t>(decks->backgroundDeck));
  if (progress != nullptr) {
    mProgressDeck.setValue(static_cast<int32_t>(progress->progressDeck));
    // Only progress decks 2 and 4 have a bar to run; any other value just selects the deck.
    if (progress->progressDeck == 2) RunBar(mSegmentedBar, progress->duration);
    if (progress->progressDeck == 4) RunBar(mContinuousBar, progress->duration);
  } else {
    mProgressDeck.setValue(0);
  }
  if (headline != nullptr) {
    mHeadlineText.setText(headline, 30);
    Play(mHeadlineText, false, 0);
  }
  if (animate != 0) {
    // A pop-up already up gets its new decks at once, without fades, so an update does not fade it
    // in again. This test must come before the deck is set to 1 below.
    if (mPopupDeck.getValue() == 1) {
      for (Forward* deck : {&mBackgroundDeck, &mContentDeck, &mHeadlineDeck, &mProgressDeck}) Play(*deck, false, 0);
    } else {
      mPopupDeck.setValue(1);
      cHM_ViewAnimation* const first[] = {&mPopupDeck, &mBackgroundFade, &mBackgroundDeck};
      cHM_ViewAnimation* const later[] = {&mContentFade, &mHeadlineFade, &mProgressFade,
                                          &mContentDeck, &mHeadlineDeck, &mProgressDeck};
      for (cHM_ViewAnimation* object : first) Play(*object, false, 0);
      for (cHM_ViewAnimation* object : later) Play(*object, false, kContentDelay);
    }
  }
  HmiViewClusterLayoutUpdate(0, 1);
}

void HmiViewPopupHide(void) {
  EnsureInit();
  // The zeros are set now but started only at 200 ms, so that the fades have something to act on:
  // content from 0 ms, background from 100 ms, decks last.
  for (Forward* deck : {&mPopupDeck, &mContentDeck, &mHeadlineDeck, &mBackgroundDeck, &mProgressDeck})
    deck->setValue(0);
  for (cHM_ConfigurableAnimation* bar : {&mSegmentedBar, &mContinuousBar}) {
    bar->stop();
    // The short duration serves the reverse run below; RunBar sets a new one before the next
    // forward run.
    bar->setDuration(1);
  }
  mIconDeck.setValue(0);
  for (Event* fade : {&mContentFade, &mHeadlineFade, &mProgressFade}) Play(*fade, true, 0);
  Play(mBackgroundFade, true, kContentDelay);
  // The list's hide clears its cursor with the same 200 ms delay, so the two go together.
  for (Forward* deck : {&mPopupDeck, &mContentDeck, &mHeadlineDeck, &mBackgroundDeck, &mProgressDeck})
    Play(*deck, false, 200);
  // Both bars return to their begin values (1 and 0) within 1 ms.
  for (cHM_ConfigurableAnimation* bar : {&mSegmentedBar, &mContinuousBar}) Play(*bar, true, 300);
  Play(mIconDeck, false, 200);
  HmiViewClusterLayoutUpdate(0, 1);
}
