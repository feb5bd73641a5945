// The settings pages of the message centre: the four-row settings list with
// its title, cursor, greyed rows, marks and submenu arrows, the four-line
// message form, the two-line information form and the settings progress bar.
#include "hm_unit_kit.h"
#include "hmi_view_cluster.h"
#include "hmi_view_lhs_pages.h"
#include "view_call_log_settings.h"

namespace {

constexpr int kRows = 4;
constexpr int32_t kTextLength = 30;
constexpr std::uint8_t kListContent = 2;
constexpr std::uint8_t kMessageContent = 10;

// One row of the list: its texts, colour state and marks.
struct tRowObjects {
  cHM_SceneForwardAnimation text;
  cHM_SceneForwardAnimation status;
  cHM_SceneForwardAnimation statusPrefix;
  cHM_SceneForwardAnimation suffixText;
  cHM_SceneForwardAnimation prefixDeck;
  cHM_SceneForwardAnimation suffixDeck;
  cHM_SceneEventAnimation suffixOpacity;
};

#define HMI_SETTINGS_ROW(n)                                                                              \
  {                                                                                                      \
    {L"settings_lhs_ln" #n "_text", 0}, {L"settings_lhs_ln" #n "_status", 0},                            \
        {L"settings_lhs_ln" #n "_status_prefix", 0}, {L"settings_lhs_ln" #n "_suffix_text", 0},          \
        {L"settings_lhs_ln" #n "_prefix_deck", 0}, {L"settings_lhs_ln" #n "_suffix_deck", 0}, {          \
      L"settings_lhs_ln" #n "_suffix_opacity", &ILinearInterpoler::mInstance, 50, 100, 100, 0, 1, 0      \
    }                                                                                                    \
  }

tRowObjects gRows[kRows] = {HMI_SETTINGS_ROW(1), HMI_SETTINGS_ROW(2), HMI_SETTINGS_ROW(3), HMI_SETTINGS_ROW(4)};
#undef HMI_SETTINGS_ROW

cHM_SceneForwardAnimation mMessageLines[kRows] = {
    {L"message_ln1_text", 0}, {L"message_ln2_text", 0}, {L"message_ln3_text", 0}, {L"message_ln4_text", 0}};

// The greyed flag of each row as last stored.
std::uint32_t gGreyed[kRows] = {};

tGfxLhsFrame gListFrame = {1, kListContent, 2, 0, 0, 0, nullptr, nullptr, 0};

// Binds every name not found yet: the unit looks again at every call.
void InitAll() {
  for (tRowObjects& r : gRows) {
    r.text.init();
    r.status.init();
    r.statusPrefix.init();
    r.suffixText.init();
    r.prefixDeck.init();
    r.suffixDeck.init();
    r.suffixOpacity.init();
  }
  for (cHM_SceneForwardAnimation& line : mMessageLines) line.init();
}

// Colour state of a row: 2 greyed, 1 the cursor row, 0 any other.
int32_t RowState(int k, int cursorRow) {
  if (gGreyed[k] != 0) return 2;
  return k + 1 == cursorRow ? 1 : 0;
}

// Moves the frame's cursor and recolours the four rows from the stored flags.
void CursorApply(int cursorRow, std::uint32_t transition) {
  if (HmiViewLhsContentGet() != kListContent) return;
  HmiViewLhsCursorSet(static_cast<std::int8_t>(cursorRow), transition);
  const uint64_t delay = HmViewTransitionTextDelay(transition);
  for (int k = 0; k < kRows; ++k) {
    const int32_t state = RowState(k, cursorRow);
    gRows[k].status.setValue(HmViewColor(state));
    gRows[k].statusPrefix.setValue(state);
    gRows[k].status.start(false, delay);
    gRows[k].statusPrefix.start(false, delay);
  }
}

}  // namespace

void HmiViewSettingsListShow(const tGfxSettingsMenu* menu, std::uint32_t transition) {
  hmi_view_calls::SettingsListShow(menu, transition);
  if (menu == nullptr) return;
  InitAll();
  gListFrame.buttonDeck = 2;
  gListFrame.contentDeck = kListContent;
  gListFrame.headerText = menu->title;
  gListFrame.transition = transition;
  gListFrame.upArrow = static_cast<std::uint8_t>(menu->upArrow);
  gListFrame.downArrow = static_cast<std::uint8_t>(menu->downArrow);
  HmiViewLhsFrameUpdate(&gListFrame);
  gListFrame.headerText = nullptr;
  // The flags of this record are stored before the rows are recoloured, so
  // that the states the next frame sends are this list's.
  for (int k = 0; k < kRows; ++k) gGreyed[k] = menu->row[k].greyed != 0 ? 1 : 0;
  CursorApply(static_cast<int>(menu->cursorRow), transition);
  const uint64_t delay = HmViewTransitionTextDelay(transition);
  for (int k = 0; k < kRows; ++k) {
    const tGfxSettingsRow& row = menu->row[k];
    tRowObjects& r = gRows[k];
    r.text.setText(row.text, kTextLength);
    r.suffixText.setText(row.suffixText, kTextLength);
    r.prefixDeck.setValue(static_cast<int32_t>(row.prefixDeck));
    r.suffixDeck.setValue(static_cast<int32_t>(row.suffixDeck));
    r.text.start(false, delay);
    r.suffixText.start(false, delay);
    r.prefixDeck.start(false, delay);
    r.suffixDeck.start(false, delay);
  }
}

void HmiViewSettingsCursorSet(std::int8_t row, std::uint32_t transition) {
  hmi_view_calls::SettingsCursorSet(row, transition);
  CursorApply(row, transition);
}

void HmiViewSettingsMessageShow(const tGfxSettingsMessage* page, std::uint32_t transition) {
  hmi_view_calls::SettingsMessageShow(page, transition);
  if (page == nullptr) return;
  InitAll();
  tGfxLhsFrame frame = gListFrame;
  frame.contentDeck = kMessageContent;
  frame.buttonDeck = 2;
  frame.headerText = page->header;
  frame.transition = transition;
  frame.upArrow = 0;
  frame.downArrow = 0;
  HmiViewLhsFrameUpdate(&frame);
  const uint64_t delay = HmViewTransitionTextDelay(transition);
  for (int k = 0; k < kRows; ++k) {
    mMessageLines[k].setText(page->line[k], kTextLength);
    mMessageLines[k].start(false, delay);
  }
}

void HmiViewSettingsSharedLinesShow(const tGfxSettingsInfoLines* page, std::uint32_t transition) {
  hmi_view_calls::SettingsSharedLinesShow(page, transition);
  if (page == nullptr) return;
  const tGfxLhsSharedLines lines = {page->header, transition, 0, 3, page->line1, page->line2, nullptr};
  HmiViewLhsSharedLinesShow(&lines);
}

void HmiViewSettingsProgressStart(std::uint32_t ms) {
  hmi_view_calls::SettingsProgressStart(ms);
  HmiViewLhsProgress(1, ms);
}

void HmiViewSettingsProgressHalt(void) {
  hmi_view_calls::SettingsProgressHalt();
  HmiViewLhsProgress(3, 0);
}

void HmiViewSettingsProgressHide(void) {
  hmi_view_calls::SettingsProgressHide();
  HmiViewLhsProgress(2, 0);
}
