// The message-centre warnings unit: the warning pop-ups of one to four lines
// with or without an icon, the pop-ups with two choices, the dimming and
// belt-minder pop-ups, the fixed message the logic can hold on screen, the
// display-time bar, the four display telltale slots and the low-fuel state
// that colours the fuel gauge.
#include "hmi_view_lhs_warnings.h"

#include "hm_unit_kit.h"
#include "hmi_view_cluster.h"
#include "view_call_log.h"

namespace {

using Forward = cHM_SceneForwardAnimation;

// Every text of a record is a field of 30 characters; setText keeps at most
// 29 of them and always terminates.
constexpr int32_t kField = 30;

// Also serves as the unit's shown flag: FrameShow and Hide write its value at once, and
// HmiViewWrnIsShown reads it back without waiting for a frame.
Forward mWrnDeck(L"lhs_wrn_deck", 0);
Forward mBackgroundDeck(L"lhs_wrn_bkgnd_deck", 0);
Forward mBackgroundOpacity(L"lhs_wrn_bkgnd_opacity", 0);
Forward mIconsOpacity(L"lhs_wrn_icons_opacity", 0);
Forward mContentOpacity(L"lhs_wrn_content_opacity", 0);
Forward mBottomOpacity(L"lhs_wrn_bottom_opacity", 0);
Forward mMasterIconsDeck(L"lhs_wrn_master_icons_deck", 0);
Forward mIconsDeck(L"lhs_wrn_icons_deck", 0);
Forward mContentDeck(L"lhs_wrn_content_deck", 0);
Forward mBottomDeck(L"lhs_wrn_bottom_deck", 0);
Forward mFourLinesActive(L"lhs_wrn_4_lines_active", 0);
Forward mLines[4] = {{L"lhs_wrn_line_1_text", 0},
                     {L"lhs_wrn_line_2_text", 0},
                     {L"lhs_wrn_line_3_text", 0},
                     {L"lhs_wrn_line_4_text", 0}};
// Linear from 0 to 200. The 2000 is only the duration it is built with, as HmiViewWrnProgressStart
// sets begin, end and duration each time.
cHM_ConfigurableAnimation mProgressWidth(L"lhs_wrn_progress_width", &ILinearInterpoler::mInstance, 0, 200, 2000);
Forward mSelectCursor(L"lhs_wrn_select_cursor", 0);
Forward mSelectHeadline(L"lhs_wrn_select_headline_text", 0);
Forward mBottomText(L"lhs_wrn_bottom_text", 0);
Forward mSelectLine[2] = {{L"lhs_wrn_select_line_1_text", 0}, {L"lhs_wrn_select_line_2_text", 0}};
Forward mSelectStatus[2] = {{L"lhs_wrn_select_line_1_status", 0}, {L"lhs_wrn_select_line_2_status", 0}};
Forward mSelectStatusPrefix[2] = {{L"lhs_wrn_select_line_1_status_prefix", 0},
                                  {L"lhs_wrn_select_line_2_status_prefix", 0}};
Forward mSelectPrefixDeck[2] = {{L"lhs_wrn_select_line_1_prefix_deck", 0}, {L"lhs_wrn_select_line_2_prefix_deck", 0}};
Forward mDimmingMode(L"lhs_dimming_mode", 0);
Forward mDimmingValue(L"lhs_dimming_value", 0);
Forward mDimmingText(L"lhs_dimming_line_text", 0);
Forward mRbmHeadline(L"lhs_wrn_rbm_headline_text", 0);
Forward mRbmConfig(L"lhs_wrn_rbm_config", 0);
Forward mRbmBeltCount(L"lhs_wrn_rbm_belt_count_deck", 0);
// R1D, R1P, R2D, R2M, R2P, R3D, R3M, R3P, as the record orders the seats.
Forward mRbmSeats[8] = {{L"lhs_wrn_rbm_r1d_deck", 0}, {L"lhs_wrn_rbm_r1p_deck", 0}, {L"lhs_wrn_rbm_r2d_deck", 0},
                        {L"lhs_wrn_rbm_r2m_deck", 0}, {L"lhs_wrn_rbm_r2p_deck", 0}, {L"lhs_wrn_rbm_r3d_deck", 0},
                        {L"lhs_wrn_rbm_r3m_deck", 0}, {L"lhs_wrn_rbm_r3p_deck", 0}};
Forward mRtt[4] = {{L"rtt_1_deck", 0}, {L"rtt_2_deck", 0}, {L"rtt_3_deck", 0}, {L"rtt_4_deck", 0}};

// The table through which the unit kit reaches the objects. Each row fills one side only: the
// first for a forward animation, the second for the configurable one.
const tHmUnitObject kObjects[] = {
    {&mWrnDeck, nullptr},
    {&mBackgroundDeck, nullptr},
    {&mBackgroundOpacity, nullptr},
    {&mIconsOpacity, nullptr},
    {&mContentOpacity, nullptr},
    {&mBottomOpacity, nullptr},
    {&mMasterIconsDeck, nullptr},
    {&mIconsDeck, nullptr},
    {&mContentDeck, nullptr},
    {&mBottomDeck, nullptr},
    {&mFourLinesActive, nullptr},
    {&mLines[0], nullptr},
    {&mLines[1], nullptr},
    {&mLines[2], nullptr},
    {&mLines[3], nullptr},
    {nullptr, &mProgressWidth},
    {&mSelectCursor, nullptr},
    {&mSelectHeadline, nullptr},
    {&mBottomText, nullptr},
    {&mSelectLine[0], nullptr},
    {&mSelectLine[1], nullptr},
    {&mSelectStatus[0], nullptr},
    {&mSelectStatus[1], nullptr},
    {&mSelectStatusPrefix[0], nullptr},
    {&mSelectStatusPrefix[1], nullptr},
    {&mSelectPrefixDeck[0], nullptr},
    {&mSelectPrefixDeck[1], nullptr},
    {&mDimmingMode, nullptr},
    {&mDimmingValue, nullptr},
    {&mDimmingText, nullptr},
    {&mRbmHeadline, nullptr},
    {&mRbmConfig, nullptr},
    {&mRbmBeltCount, nullptr},
    {&mRbmSeats[0], nullptr},
    {&mRbmSeats[1], nullptr},
    {&mRbmSeats[2], nullptr},
    {&mRbmSeats[3], nullptr},
    {&mRbmSeats[4], nullptr},
    {&mRbmSeats[5], nullptr},
    {&mRbmSeats[6], nullptr},
    {&mRbmSeats[7], nullptr},
    {&mRtt[0], nullptr},
    {&mRtt[1], nullptr},
    {&mRtt[2], nullptr},
    {&mRtt[3], nullptr},
};
// The count covers the rows of the table, not the objects declared above it. A new object needs
// its own row and a new count here; without the row the kit does not know of it.
static_assert(sizeof kObjects / sizeof kObjects[0] == 45, "the warnings unit owns 45 objects");
cHm_UnitKit gWrnUnit(kObjects, sizeof kObjects / sizeof kObjects[0]);

// Set by HmiViewWrnMessageHold and cleared by HmiViewWrnMessageRelease. Only Hide looks at it, so
// another pop-up can still replace the held text on screen.
uint8_t gHold = 0;
// The last state received, kept so that the fuel colour is updated only when the state changes.
uint32_t gLowFuelState = 0;

// The fourth telltale slot keeps its icon when the record's word is this.
constexpr uint32_t kRttKeep = 36;
// The automatic high-beam icon of the fourth slot.
constexpr int32_t kRttHighBeam = 23;
// The dimming page's icon.
constexpr int32_t kDimmingIcon = 60;

void EnsureInit() {
  // Lets a show or a query come before an explicit init. Repeated calls cost only the test.
  if (!gWrnUnit.isInitialised()) HmiViewWrnInit();
}

int32_t Value(uint32_t v) { return static_cast<int32_t>(v); }

// Setting a value and starting it are separate steps: callers first store what they want to show
// and then start the objects, with a delay where the content has to come after the frame.
void Play(Forward& f, uint64_t delay = 0) { f.start(false, delay); }

void Set(Forward& f, int32_t value) { f.setValue(value); }

void SetOpacities(int32_t value) {
  // The background's opacity is not in this group. Its value is not set here; it is only started,
  // with false when the frame comes and with true when it goes.
  for (Forward* f : {&mIconsOpacity, &mContentOpacity, &mBottomOpacity}) f->setValue(value);
}

void PlayOpacities(uint64_t delay) {
  for (Forward* f : {&mIconsOpacity, &mContentOpacity, &mBottomOpacity}) Play(*f, delay);
}

// The status and mark of a choice line: a plain choice lights only under the
// cursor; a marked choice keeps its mark and shows the lit mark under the
// cursor only when its prefix is one of the two prefix words.
struct tChoiceLook {
  // Goes through HmViewColor before it is set, while the prefix below is sent as it is.
  int32_t status;
  int32_t prefix;
};
tChoiceLook ChoiceLook(uint32_t status, bool underCursor, uint32_t prefixWord) {
  // Examples: status 0 gives 1 and 1 under the cursor, else 0 and 0. Status 1 with prefix word 2
  // gives 1 and 1 under the cursor, but with prefix word 0 it stays at 2 and 2. Any status other
  // than 0 counts as marked.
  if (status == 0) return underCursor ? tChoiceLook{1, 1} : tChoiceLook{0, 0};
  if (underCursor && (prefixWord == 1 || prefixWord == 2)) return {1, 1};
  return {2, 2};
}

}  // namespace

// ---- preparation and queries -----------------------------------------------------------

void HmiViewWrnInit(void) {
  // Only the first call: a later one must not forget a frame on screen.
  if (gWrnUnit.init()) mWrnDeck.setValue(0);
}

std::int32_t HmiViewWrnIsShown(void) {
  EnsureInit();
  // Gives 1 from the moment a show is called and 0 from the moment a hide goes through, whatever
  // is still fading.
  return mWrnDeck.getValue();
}

std::uint32_t HmiViewWrnLowFuelStateGet(void) { return gLowFuelState; }

// ---- shared steps --------------------------------------------------------------------------

void HmiViewWrnBottomDeckSet(std::uint32_t state) {
  EnsureInit();
  // Only 0 and 1 are taken; a larger state leaves the deck as it was. The display-time bar (2) and
  // the choice (3) are set directly by their own pages.
  if (state > 1) return;
  Set(mBottomDeck, Value(state));
  Play(mBottomDeck);
}

// The last step of a page: it starts the decks but does not choose their values, so the caller
// must have set the content, icon and background decks before.
void HmiViewWrnFrameShow(void) {
  EnsureInit();
  SetOpacities(100);
  if (mWrnDeck.getValue() == 0) {
    // Stored before the deck is started below, so that the next call finds the frame shown and
    // takes the other branch.
    mWrnDeck.setValue(1);
    PlayOpacities(1);
    // On a first show the content is started with a delay of 1, behind the background and the
    // frame, which start at once.
    for (Forward* f : {&mMasterIconsDeck, &mIconsDeck, &mContentDeck}) Play(*f, 1);
    for (Forward* f : {&mBackgroundOpacity, &mBackgroundDeck, &mWrnDeck}) Play(*f);
  } else {
    // The frame is already up: the new content starts without delay, and neither the frame's deck
    // nor the background's opacity is started again.
    PlayOpacities(0);
    for (Forward* f : {&mMasterIconsDeck, &mIconsDeck, &mContentDeck, &mBackgroundDeck}) Play(*f);
  }
}

void HmiViewWrnPageSet(std::uint32_t backgroundDeck, std::uint32_t icon, std::uint32_t fourLines,
                       const wchar_t* line1, const wchar_t* line2, const wchar_t* line3, const wchar_t* line4) {
  EnsureInit();
  Set(mContentDeck, 1);
  Set(mBackgroundDeck, Value(backgroundDeck));
  Set(mIconsDeck, Value(icon));
  const wchar_t* lines[4] = {line1, line2, line3, line4};
  // Needs both lower lines blank and an icon. With icon 5 and the lines A, B, blank, blank the
  // rows become blank, A, B, blank. With icon 0 the same lines stay in rows 1 and 2.
  if (HmViewIsBlank(line3) && HmViewIsBlank(line4) && icon != 0) {
    // Two lines stand beside the icon, one row down.
    Set(mMasterIconsDeck, 2);
    // Row 1 takes line3, which is known to be blank here. The fourth row keeps line4, which is
    // blank too.
    lines[0] = line3;
    lines[1] = line1;
    lines[2] = line2;
  } else {
    Set(mMasterIconsDeck, 1);
  }
  for (int i = 0; i < 4; ++i) {
    if (lines[i] != nullptr) {
      mLines[i].setText(lines[i], kField);
    } else {
      // A null line is written as the blank text. Skipping it would leave the previous page's text
      // in that row.
      mLines[i].setText(HMI_BLANK_TEXT, HMI_BLANK_TEXT_LENGTH);
    }
  }
  // Any value other than 0 becomes 1, as the display takes a plain flag.
  Set(mFourLinesActive, fourLines != 0 ? 1 : 0);
  Play(mFourLinesActive, 1);
  for (Forward& line : mLines) Play(line, 1);
  // Must follow the settings above, because it starts the decks with the values stored by then.
  HmiViewWrnFrameShow();
  // Called last, once the shown state is settled, as it is in the other pages and in Hide.
  HmiViewClusterLayoutUpdate(0, 1);
}

// ---- pop-ups -------------------------------------------------------------------------------

void HmiViewWrnPopupShow(const tWrnPopupText* p) {
  // Logged before the null test, so the call log also holds calls that showed nothing.
  hmi_view_calls::WrnPopupShow(p);
  if (p == nullptr) return;
  HmiViewWrnBottomDeckSet(p->bottomState);
  // The fourth line is always blank here, so whether the lines move down a row depends only on the
  // third line and the icon.
  HmiViewWrnPageSet(p->backgroundDeck, p->icon, 0, p->line[0], p->line[1], p->line[2], HMI_BLANK_TEXT);
}

void HmiViewWrnLines4Show(const tWrnPopupText4* p) {
  hmi_view_calls::WrnLines4Show(p);
  if (p == nullptr) return;
  HmiViewWrnBottomDeckSet(p->bottomState);
  HmiViewWrnPageSet(p->backgroundDeck, 0, 1, p->line[0], p->line[1], p->line[2], p->line[3]);
}

void HmiViewWrnIconLinesShow(const tWrnPopupIconText* p) {
  hmi_view_calls::WrnIconLinesShow(p);
  if (p == nullptr) return;
  EnsureInit();
  // The display-time bar: not a state the shared bottom step takes.
  Set(mBottomDeck, 2);
  Play(mBottomDeck);
  // Three lines when line 4 is blank, else four.
  HmiViewWrnPageSet(p->backgroundDeck, p->icon, HmViewIsBlank(p->line[3]) ? 0 : 1, p->line[0], p->line[1], p->line[2],
                    p->line[3]);
}

// Builds its page without HmiViewWrnPageSet, as it has a headline, two choices and a bottom text
// in place of the four lines. Those lines keep their old text meanwhile.
void HmiViewWrnChoiceShow(const tWrnPopupChoice* p) {
  hmi_view_calls::WrnChoiceShow(p);
  if (p == nullptr) return;
  EnsureInit();
  Set(mBottomDeck, 3);
  Play(mBottomDeck);
  Set(mContentDeck, 3);
  Set(mMasterIconsDeck, 1);
  Set(mBackgroundDeck, Value(p->backgroundDeck));
  // The icon, content, master icon and background decks are only set here; HmiViewWrnFrameShow
  // starts them at the end.
  Set(mIconsDeck, Value(p->icon));
  Set(mSelectCursor, HmViewColor(Value(p->cursor)));
  mSelectHeadline.setText(p->headline, kField);
  mBottomText.setText(p->bottom, kField);
  const wchar_t* texts[2] = {p->line1, p->line2};
  const uint32_t statuses[2] = {p->line1Status, p->line2Status};
  const uint32_t prefixes[2] = {p->line1Prefix, p->line2Prefix};
  for (int n = 0; n < 2; ++n) {
    mSelectLine[n].setText(texts[n], kField);
    // The record counts choices from 1 and the loop from 0, so cursor 2 lights the line with n
    // equal to 1. A cursor of 0 lights neither.
    const tChoiceLook look = ChoiceLook(statuses[n], p->cursor == static_cast<uint32_t>(n + 1), prefixes[n]);
    Set(mSelectStatus[n], HmViewColor(look.status));
    Set(mSelectStatusPrefix[n], look.prefix);
    // The prefix deck takes the record's word unchanged, whereas the prefix status above comes
    // from ChoiceLook.
    Set(mSelectPrefixDeck[n], Value(prefixes[n]));
  }
  Play(mSelectCursor);
  Play(mSelectHeadline);
  for (int n = 0; n < 2; ++n) {
    Play(mSelectLine[n]);
    Play(mSelectStatus[n]);
    Play(mSelectStatusPrefix[n]);
    Play(mSelectPrefixDeck[n]);
  }
  Play(mBottomText);
  HmiViewWrnFrameShow();
  HmiViewClusterLayoutUpdate(0, 1);
}

void HmiViewWrnDimmingShow(const tWrnDimming* p) {
  hmi_view_calls::WrnDimmingShow(p);
  if (p == nullptr) return;
  EnsureInit();
  Set(mContentDeck, 2);
  HmiViewWrnBottomDeckSet(0);
  Set(mMasterIconsDeck, 1);
  Set(mBackgroundDeck, 3);
  Set(mIconsDeck, kDimmingIcon);
  mDimmingText.setText(p->text, kField);
  // Levels 0..12 are the night steps, above them the day steps from 1.
  if (p->level > 12) {
    Set(mDimmingMode, 0);
    // Level 13 is the first day step, sent as mode 0 and value 1. Level 12 is still a night step,
    // sent as mode 1 and value 12.
    Set(mDimmingValue, Value(p->level - 12));
  } else {
    Set(mDimmingMode, 1);
    Set(mDimmingValue, Value(p->level));
  }
  for (Forward* f : {&mContentDeck, &mMasterIconsDeck, &mBackgroundDeck, &mIconsDeck, &mDimmingMode, &mDimmingText,
                     &mDimmingValue})
    Play(*f);
  HmiViewWrnFrameShow();
  HmiViewClusterLayoutUpdate(0, 1);
}

void HmiViewWrnBeltMinderShow(const tGfxRbmWarning* p) {
  hmi_view_calls::WrnBeltMinderShow(p);
  if (p == nullptr) return;
  EnsureInit();
  Set(mContentDeck, 4);
  HmiViewWrnBottomDeckSet(1);
  // This page has no icon, so both icon decks go to 0 and nothing stays from an earlier warning.
  Set(mMasterIconsDeck, 0);
  Set(mBackgroundDeck, Value(p->backgroundDeck));
  Set(mIconsDeck, 0);
  mRbmHeadline.setText(p->headline, kField);
  Set(mRbmConfig, Value(p->seatLayout));
  Set(mRbmBeltCount, Value(p->beltCount));
  // Seats are paired by index alone, so the order of mRbmSeats has to stay the same as that of the
  // record.
  for (int s = 0; s < 8; ++s) Set(mRbmSeats[s], Value(p->seat[s]));
  for (Forward* f : {&mContentDeck, &mMasterIconsDeck, &mBackgroundDeck, &mIconsDeck, &mRbmHeadline, &mRbmConfig,
                     &mRbmBeltCount})
    Play(*f);
  for (Forward& seat : mRbmSeats) Play(seat);
  HmiViewWrnFrameShow();
  HmiViewClusterLayoutUpdate(0, 1);
}

// ---- fixed message, hide and the display-time bar ---------------------------------------------

void HmiViewWrnMessageHold(const wchar_t lines[3][30]) {
  hmi_view_calls::WrnMessageHold(lines);
  // A null message returns before the hold is set, so it can't block later hides.
  if (lines == nullptr) return;
  EnsureInit();
  gHold = 1;
  HmiViewWrnBottomDeckSet(0);
  // Icon 0 keeps the three lines in rows 1 to 3. The page stays until the release, because Hide
  // returns early while the hold is set.
  HmiViewWrnPageSet(3, 0, 0, lines[0], lines[1], lines[2], HMI_BLANK_TEXT);
}

namespace {
// The frame goes unless a fixed message holds it; the lines, the four-line
// form, the choice and the display-time bar keep their values.
void Hide() {
  EnsureInit();
  // A hide during a hold is dropped, not remembered; it is the release that takes the frame away.
  if (gHold != 0) return;
  // The values go to 0 before anything is started, so HmiViewWrnIsShown answers 0 at once and the
  // next show takes the path of a first show.
  for (Forward* f : {&mWrnDeck, &mBackgroundDeck, &mMasterIconsDeck, &mIconsDeck, &mContentDeck}) f->setValue(0);
  HmiViewWrnBottomDeckSet(0);
  SetOpacities(0);
  PlayOpacities(0);
  for (Forward* f : {&mMasterIconsDeck, &mIconsDeck, &mContentDeck}) Play(*f);
  mBackgroundOpacity.start(true, 0);
  Play(mBackgroundDeck);
  Play(mWrnDeck);
  HmiViewClusterLayoutUpdate(0, 1);
}
}  // namespace

void HmiViewWrnMessageRelease(void) {
  hmi_view_calls::WrnMessageRelease();
  EnsureInit();
  // Must be cleared first, or Hide would return early. The release removes whatever the frame
  // shows at that time, including a pop-up shown after the hold.
  gHold = 0;
  Hide();
}

void HmiViewWrnHide(void) {
  hmi_view_calls::WrnHide();
  // The release calls Hide directly and not this function, so the call log shows one entry for it
  // and no extra hide.
  Hide();
}

void HmiViewWrnProgressStart(std::uint32_t durationMs) {
  hmi_view_calls::WrnProgressStart(durationMs);
  // A bar still running is stopped before its range and duration are rewritten, so each start runs
  // from 0.
  mProgressWidth.stop();
  mProgressWidth.setBegin(0);
  mProgressWidth.setEnd(200);
  // A duration of 0 becomes 1, so the bar still runs to 200 and is never given an empty duration.
  // Starting it does not touch the bottom deck; HmiViewWrnIconLinesShow chooses that.
  mProgressWidth.setDuration(durationMs > 0 ? durationMs : 1);
  mProgressWidth.start(false, 0);
}

// ---- display telltales and the low-fuel state ---------------------------------------------------

void HmiViewWrnRttSet(const tGfxRttIcons* icons) {
  hmi_view_calls::WrnRttSet(icons);
  if (icons == nullptr) return;
  EnsureInit();
  for (int s = 0; s < 3; ++s) Set(mRtt[s], Value(icons->icon[s]));
  // The fourth slot is shared with HmiViewWrnFuelStateSet. Icons of 5, 0, 7 and 36 change the
  // first three slots and leave the fourth as it is, neither set nor started.
  if (icons->icon[3] != kRttKeep) {
    Set(mRtt[3], Value(icons->icon[3]));
    Play(mRtt[3]);
  }
  for (int s = 0; s < 3; ++s) Play(mRtt[s]);
}

void HmiViewWrnFuelStateSet(const tGfxWrnFuelState* state) {
  hmi_view_calls::WrnFuelStateSet(state);
  if (state == nullptr) return;
  EnsureInit();
  if (state->lowFuelState != gLowFuelState) {
    // Stored before the colour update, so HmiViewWrnLowFuelStateGet already gives the new state
    // while the update runs.
    gLowFuelState = state->lowFuelState;
    HmiViewFuelColorUpdate();
  }
  // Mode 0 leaves the fourth slot alone, but the fuel state above has been taken by then.
  if (state->rtt4Mode == 0) return;
  // Mode 1 clears the slot; any other mode that gets here shows the high-beam icon.
  Set(mRtt[3], state->rtt4Mode == 1 ? 0 : kRttHighBeam);
  Play(mRtt[3]);
}
