// The entertainment pages of the right-hand area: the source page (source line
// in two parts, four information lines, mode colour and icon), the source menu
// (four rows with up to three bands each) and the two one-line message pages.
#include "hm_unit_kit.h"
#include "hmi_view_infotainment.h"
#include "view_call_log.h"

namespace {

using Forward = cHM_SceneForwardAnimation;

constexpr int kRows = 4;
constexpr int kBands = 3;
constexpr int kLines = 4;
// Length passed along with a record's text. The terminator counts towards it, so at most 29
// characters of a text reach the display.
constexpr int32_t kText = 30;

// The menu's four groups: source text and status, then text and status of
// banks 1 to 3.
struct tMenuRowObjects {
  Forward text;
  Forward status;
  Forward bankText[kBands];
  Forward bankStatus[kBands];
};

// The initialisers are positional: source text, source status, three band texts, three band
// statuses. MenuRow addresses a band by its index k, so a name put in the wrong group would send a
// colour to a text object or the other way round.
tMenuRowObjects mRow[kRows] = {
    {{L"entertainment_source_1_text", 0},
     {L"entertainment_source_1_status", 0},
     {{L"entertainment_source_1_bank_1_text", 0},
      {L"entertainment_source_1_bank_2_text", 0},
      {L"entertainment_source_1_bank_3_text", 0}},
     {{L"entertainment_source_1_bank_1_status", 0},
      {L"entertainment_source_1_bank_2_status", 0},
      {L"entertainment_source_1_bank_3_status", 0}}},
    {{L"entertainment_source_2_text", 0},
     {L"entertainment_source_2_status", 0},
     {{L"entertainment_source_2_bank_1_text", 0},
      {L"entertainment_source_2_bank_2_text", 0},
      {L"entertainment_source_2_bank_3_text", 0}},
     {{L"entertainment_source_2_bank_1_status", 0},
      {L"entertainment_source_2_bank_2_status", 0},
      {L"entertainment_source_2_bank_3_status", 0}}},
    {{L"entertainment_source_3_text", 0},
     {L"entertainment_source_3_status", 0},
     {{L"entertainment_source_3_bank_1_text", 0},
      {L"entertainment_source_3_bank_2_text", 0},
      {L"entertainment_source_3_bank_3_text", 0}},
     {{L"entertainment_source_3_bank_1_status", 0},
      {L"entertainment_source_3_bank_2_status", 0},
      {L"entertainment_source_3_bank_3_status", 0}}},
    {{L"entertainment_source_4_text", 0},
     {L"entertainment_source_4_status", 0},
     {{L"entertainment_source_4_bank_1_text", 0},
      {L"entertainment_source_4_bank_2_text", 0},
      {L"entertainment_source_4_bank_3_text", 0}},
     {{L"entertainment_source_4_bank_1_status", 0},
      {L"entertainment_source_4_bank_2_status", 0},
      {L"entertainment_source_4_bank_3_status", 0}}},
};

Forward mLineText[kLines] = {{L"entertainment_line_1_text", 0},
                             {L"entertainment_line_2_text", 0},
                             {L"entertainment_line_3_text", 0},
                             {L"entertainment_line_4_text", 0}};
Forward mLineWidth[kLines] = {{L"entertainment_line_1_max_pixel_count", 0},
                              {L"entertainment_line_2_max_pixel_count", 0},
                              {L"entertainment_line_3_max_pixel_count", 0},
                              {L"entertainment_line_4_max_pixel_count", 0}};
Forward mMode(L"entertainment_mode", 0);
Forward mIconDeck(L"entertainment_icon_deck", 0);
Forward mSourcePart1(L"entertainment_source_part1_text", 0);
Forward mSourcePart2(L"entertainment_source_part2_text", 0);
Forward mSourcePart1Clear(L"entertainment_source_part1_clear", 0);
Forward mSourcePart1CursorMode(L"entertainment_source_part1_cursor_mode", 0);

// Four rows of 2 + 2 * 3 objects make 32, the four lines add a text and a width each for 8, and
// the six single objects bring the table to 46. FillObjects writes without a bounds check, so a
// new object needs this count raised together with its entry there.
constexpr size_t kObjectCount = kRows * (2 + 2 * kBands) + 2 * kLines + 6;
tHmUnitObject gObjects[kObjectCount] = {};

// The object table, in the order of the design names above (built at first use:
// the statics of this file are all constructed by then).
size_t FillObjects() {
  size_t n = 0;
  for (tMenuRowObjects& r : mRow) {
    gObjects[n++] = {&r.text, nullptr};
    gObjects[n++] = {&r.status, nullptr};
    for (int k = 0; k < kBands; ++k) {
      gObjects[n++] = {&r.bankText[k], nullptr};
      gObjects[n++] = {&r.bankStatus[k], nullptr};
    }
  }
  for (int i = 0; i < kLines; ++i) {
    gObjects[n++] = {&mLineText[i], nullptr};
    gObjects[n++] = {&mLineWidth[i], nullptr};
  }
  for (Forward* f : {&mMode, &mIconDeck, &mSourcePart1, &mSourcePart2, &mSourcePart1Clear, &mSourcePart1CursorMode})
    gObjects[n++] = {f, nullptr};
  return n;
}
// The unit is given the table while it is still empty, so FillObjects has to run before init()
// looks at the entries.
cHm_UnitKit gEntUnit(gObjects, kObjectCount);

// Kept between calls. Message() sets neither the headline deck nor the layout and relies on both
// being 1, here and after Page(). The two text pointers are null except during a call.
tGfxInfoFrame gFrame = {1, 5, 0, 0, 0, 0, 0, 0, 1, nullptr, nullptr};

// Room left for the right arrow, else the whole width.
constexpr int32_t kLineWidthBesideArrow = 230;
constexpr int32_t kLineWidth = 270;
// The menu's colour states: plain, under the cursor, not available.
constexpr int32_t kPlain = 20;
constexpr int32_t kMarked = 21;
constexpr int32_t kUnavailable = 22;

void EnsureInit() {
  if (!gEntUnit.isInitialised()) HmiViewEntInit();
}

// Copies only the arrows and the bottom deck; body, layout and texts stay as the previous page
// left them until the caller sets them.
void FrameHead(const tGfxInfoNav& head) {
  gFrame.leftArrow = head.leftArrow;
  gFrame.rightArrow = head.rightArrow;
  gFrame.upArrow = head.upArrow;
  gFrame.downArrow = head.downArrow;
  gFrame.bottomDeck = head.bottomDeck;
}

// Both message pages differ only in the page body number. The bottom text is null, so the strip's
// text is blank even when the record asks for bottom deck 1.
void Message(const tGfxEntMessage* page, uint32_t content) {
  EnsureInit();
  FrameHead(page->head);
  gFrame.trayContentDeck = content;
  gFrame.headlineText = page->headline;
  gFrame.bottomText = nullptr;
  HmiViewInfoFrameUpdate(&gFrame);
  // The headline points into the caller's record, which may be gone after the call, so the static
  // frame must not keep the pointer.
  gFrame.headlineText = nullptr;
}

// Only fills the frame. The caller applies it after setting its own objects and then clears both
// text pointers.
void Page(const tGfxInfoNav& head, uint32_t content, const wchar_t* headline, const wchar_t* bottom) {
  FrameHead(head);
  gFrame.trayContentDeck = content;
  gFrame.headlineDeck = 1;
  gFrame.layout = 1;
  gFrame.headlineText = headline;
  gFrame.bottomText = bottom;
}

// One menu row's colours and bands by its status; any other status leaves them.
void MenuRow(tMenuRowObjects& o, const tGfxEntMenuRow& row, bool underCursor, uint32_t bandMark) {
  // The text is set before the status is examined, so a row with an unknown status still gets its
  // new text while colours and bands stay.
  o.text.setText(row.text, kText);
  int32_t source = 0;
  switch (row.status) {
    case 0:
      source = underCursor ? kMarked : kPlain;
      break;
    case 1:
      // Status 1 looks like a plain row until the cursor reaches it, and only then shows the
      // unavailable colour; status 2 shows that colour with or without the cursor.
      source = underCursor ? kUnavailable : kPlain;
      break;
    case 2:
      source = kUnavailable;
      break;
    default:
      return;
  }
  o.status.setValue(HmViewColor(source));
  for (int k = 0; k < kBands; ++k) {
    // Bands are listed only on a selectable row under the cursor. Elsewhere their texts are
    // blanked, which also removes the bands of a row the cursor has just left.
    const bool listed = row.status == 0 && underCursor;
    if (listed) {
      o.bankText[k].setText(row.band[k], kText);
    } else {
      o.bankText[k].setText(HMI_BLANK_TEXT, HMI_BLANK_TEXT_LENGTH);
    }
    // Unlisted bands take the row's colour. In a listed row bandMark counts from 1, so bandMark 3
    // marks k = 2 and bandMark 0 marks none.
    int32_t bank = source;
    if (listed) bank = bandMark == static_cast<uint32_t>(k + 1) ? kMarked : kPlain;
    o.bankStatus[k].setValue(HmViewColor(bank));
  }
}

}  // namespace

void HmiViewEntInit(void) {
  if (gEntUnit.isInitialised()) return;
  // Must come before init(), which works on the filled table. The guard above keeps a second call
  // from doing either again.
  FillObjects();
  gEntUnit.init();
}

void HmiViewEntMessageShow(const tGfxEntMessage* page) {
  hmi_view_calls::EntMessageShow(page);
  if (page != nullptr) Message(page, 6);
}

void HmiViewEntMessage2Show(const tGfxEntMessage* page) {
  hmi_view_calls::EntMessage2Show(page);
  if (page != nullptr) Message(page, 5);
}

void HmiViewEntSourceShow(const tGfxEntSourcePage* page) {
  hmi_view_calls::EntSourceShow(page);
  if (page == nullptr) return;
  EnsureInit();
  Page(page->head, 2, page->headline, page->bottom);
  mMode.setValue(HmViewColor(static_cast<int32_t>(page->mode)));
  mIconDeck.setValue(static_cast<int32_t>(page->icon));
  // Together with the start order below, this clears part 1, writes it and then puts its cursor at
  // the end, so that part 2 can be placed from there.
  mSourcePart1Clear.setValue(1);
  mSourcePart1CursorMode.setValue(6);
  mSourcePart1.setText(page->sourcePart1, kText);
  mSourcePart2.setText(page->sourcePart2, kText);
  // One width serves all four lines, and any non-zero arrow deck narrows them from 270 to 230.
  const int32_t width = page->head.rightArrow != 0 ? kLineWidthBesideArrow : kLineWidth;
  for (int i = 0; i < kLines; ++i) {
    mLineText[i].setText(page->line[i], kText);
    mLineWidth[i].setValue(width);
  }
  // The frame is applied before the page's own objects are started, so the body deck is chosen
  // first and its contents follow.
  HmiViewInfoFrameUpdate(&gFrame);
  gFrame.headlineText = gFrame.bottomText = nullptr;
  // Part 2 is fitted behind part 1 by the design, from the width part 1 takes
  // once its cursor stands at its end.
  for (Forward* f : {&mMode, &mSourcePart1Clear, &mSourcePart1, &mSourcePart1CursorMode, &mSourcePart2})
    f->start(false, 0);
  for (int i = 0; i < kLines; ++i) {
    mLineText[i].start(false, 0);
    mLineWidth[i].start(false, 0);
  }
  mIconDeck.start(false, 0);
}

void HmiViewEntMenuShow(const tGfxEntertainmentMenu* menu) {
  hmi_view_calls::EntMenuShow(menu);
  if (menu == nullptr) return;
  EnsureInit();
  Page(menu->head, 8, menu->headline, menu->bottom);
  // cursorRow counts from 1: row n = 1 is under the cursor when cursorRow is 2, and 0 or a value
  // above 4 leaves no row marked.
  for (int n = 0; n < kRows; ++n)
    MenuRow(mRow[n], menu->row[n], menu->cursorRow == static_cast<uint32_t>(n + 1), menu->bandMark);
  HmiViewInfoFrameUpdate(&gFrame);
  gFrame.headlineText = gFrame.bottomText = nullptr;
  // Rows with an unknown status are started too, which sends their retained colours and bands
  // again.
  for (tMenuRowObjects& o : mRow) {
    o.text.start(false, 0);
    o.status.start(false, 0);
    for (int k = 0; k < kBands; ++k) {
      o.bankText[k].start(false, 0);
      o.bankStatus[k].start(false, 0);
    }
  }
}
