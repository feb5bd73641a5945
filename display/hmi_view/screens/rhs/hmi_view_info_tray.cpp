// Four right-hand pages in one infotainment frame: the infotainment tray
// (entertainment, navigation, phone), the four-line submenu, the three-line
// list and the active phone call with its duration. Line colours take the
// layout's colour group; the design cuts each text at the width sent beside it.
#include <initializer_list>

#include "hm_unit_kit.h"
#include "hmi_view_infotainment.h"
#include "hmi_view_rhs.h"
#include "view_call_log_rhs.h"

namespace {

using Forward = cHM_SceneForwardAnimation;

// Each object ties one property of the design, named by its string, to the value sent there. A
// page sets the value first and then starts the object through Play. The pointer tables further
// down group the objects by row, so that loop index k stands for design line k + 1.
Forward mTrayLine1(L"infotainment_tray_lne_1_text", 0);
Forward mTrayLine2(L"infotainment_tray_lne_2_text", 0);
Forward mTrayLine3(L"infotainment_tray_lne_3_text", 0);
Forward mTrayStatus1(L"infotainment_tray_lne_1_status", 0);
Forward mTrayStatus2(L"infotainment_tray_lne_2_status", 0);
Forward mTrayStatus3(L"infotainment_tray_lne_3_status", 0);
Forward mTrayCursor(L"infotainment_tray_cursor_primary_position", 0);
Forward mSubmenuLine1(L"infotainment_submenu_line_1_text", 0);
Forward mSubmenuLine2(L"infotainment_submenu_line_2_text", 0);
Forward mSubmenuLine3(L"infotainment_submenu_line_3_text", 0);
Forward mSubmenuLine4(L"infotainment_submenu_line_4_text", 0);
Forward mSubmenuWidth1(L"infotainment_submenu_line_1_max_pixel_count", 0);
Forward mSubmenuWidth2(L"infotainment_submenu_line_2_max_pixel_count", 0);
Forward mSubmenuWidth3(L"infotainment_submenu_line_3_max_pixel_count", 0);
Forward mSubmenuWidth4(L"infotainment_submenu_line_4_max_pixel_count", 0);
Forward mSubmenuStatus1(L"infotainment_submenu_line_1_status", 0);
Forward mSubmenuStatus2(L"infotainment_submenu_line_2_status", 0);
Forward mSubmenuStatus3(L"infotainment_submenu_line_3_status", 0);
Forward mSubmenuStatus4(L"infotainment_submenu_line_4_status", 0);
Forward mSubmenuArrow(L"infotainment_submenu_show_arrow", 0);
Forward mPhoneIcon(L"phone_icon_deck", 0);
Forward mPhoneHeadline(L"phone_headline_text", 0);
Forward mPhoneHeadlineWidth(L"phone_headline_max_pixel_count", 0);
Forward mPhoneDuration(L"phone_duration_text", 0);
Forward mPhoneDurationVisibility(L"phone_duration_visibility", 0);
Forward mPhoneLine1(L"phone_line_1_text", 0);
Forward mPhoneLine2(L"phone_line_2_text", 0);
Forward mPhoneLine3(L"phone_line_3_text", 0);
Forward mPhoneStatus1(L"phone_line_1_status", 0);
Forward mPhoneStatus2(L"phone_line_2_status", 0);
Forward mPhoneStatus3(L"phone_line_3_status", 0);

// Tray and submenu share this table and its kit, so the init done by either page covers the
// objects of both. A new object has to be entered here as well as declared, or the kit's init
// passes it by.
const tHmUnitObject kTrayObjects[] = {
    {&mTrayLine1, nullptr},     {&mTrayLine2, nullptr},     {&mTrayLine3, nullptr},     {&mTrayStatus1, nullptr},
    {&mTrayStatus2, nullptr},   {&mTrayStatus3, nullptr},   {&mTrayCursor, nullptr},    {&mSubmenuLine1, nullptr},
    {&mSubmenuLine2, nullptr},  {&mSubmenuLine3, nullptr},  {&mSubmenuLine4, nullptr},  {&mSubmenuWidth1, nullptr},
    {&mSubmenuWidth2, nullptr}, {&mSubmenuWidth3, nullptr}, {&mSubmenuWidth4, nullptr}, {&mSubmenuStatus1, nullptr},
    {&mSubmenuStatus2, nullptr}, {&mSubmenuStatus3, nullptr}, {&mSubmenuStatus4, nullptr}, {&mSubmenuArrow, nullptr},
};
// Defined below its objects and its table, so that they are already built when the kit's
// constructor receives them.
cHm_UnitKit gTrayKit(kTrayObjects, sizeof kTrayObjects / sizeof kTrayObjects[0]);

const tHmUnitObject kPhoneObjects[] = {
    {&mPhoneIcon, nullptr},     {&mPhoneHeadline, nullptr}, {&mPhoneHeadlineWidth, nullptr},
    {&mPhoneDuration, nullptr}, {&mPhoneDurationVisibility, nullptr}, {&mPhoneLine1, nullptr},
    {&mPhoneLine2, nullptr},    {&mPhoneLine3, nullptr},    {&mPhoneStatus1, nullptr},
    {&mPhoneStatus2, nullptr},  {&mPhoneStatus3, nullptr},
};
cHm_UnitKit gPhoneKit(kPhoneObjects, sizeof kPhoneObjects / sizeof kPhoneObjects[0]);

Forward* const kTrayLines[3] = {&mTrayLine1, &mTrayLine2, &mTrayLine3};
Forward* const kTrayStatus[3] = {&mTrayStatus1, &mTrayStatus2, &mTrayStatus3};
Forward* const kSubmenuLines[4] = {&mSubmenuLine1, &mSubmenuLine2, &mSubmenuLine3, &mSubmenuLine4};
Forward* const kSubmenuWidths[4] = {&mSubmenuWidth1, &mSubmenuWidth2, &mSubmenuWidth3, &mSubmenuWidth4};
Forward* const kSubmenuStatus[4] = {&mSubmenuStatus1, &mSubmenuStatus2, &mSubmenuStatus3, &mSubmenuStatus4};
Forward* const kPhoneLines[3] = {&mPhoneLine1, &mPhoneLine2, &mPhoneLine3};
Forward* const kPhoneStatus[3] = {&mPhoneStatus1, &mPhoneStatus2, &mPhoneStatus3};

// The unit's frame: headline deck 1, left arrow 1, layout 0 until a page sets them.
tGfxInfoFrame gFrame = {1, 0, 1, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

// The pixels a call duration of n characters takes beside the caller's name.
constexpr int32_t kDurationWidth[9] = {0, 11, 22, 28, 39, 50, 56, 67, 78};
// Pixels for the caller's name before the duration is taken off; an icon costs 37 of them (262 -
// 225).
constexpr int32_t kHeadlineWidth = 262;
constexpr int32_t kHeadlineWidthWithIcon = 225;
// A right arrow in the frame takes 20 pixels from the submenu's lines (250 - 230).
constexpr int32_t kSubmenuWidth = 250;
constexpr int32_t kSubmenuWidthBesideArrow = 230;
// Layout 2 puts the call page in the colour group from 40 on: 40 plain, 41 under the cursor, 42
// marked.
constexpr uint32_t kCallLayout = 2;

// Offsets inside a layout's group. Groups lie 20 apart, so a shade of 20 or more would land in the
// next layout's colours.
enum : int32_t { kPlain = 0, kCursor = 1, kMarked = 2 };

// Layout 3 under the cursor gives 20 * 3 + 1 = 61, which goes through HmViewColor before it is
// sent.
int32_t LineColour(uint32_t layout, int32_t shade) { return HmViewColor(static_cast<int32_t>(20 * layout) + shade); }

// Shade of a list line: marked when its status is set, else the cursor's.
int32_t ListShade(const tGfxInfoListLine& line, uint32_t k, uint32_t cursor) {
  // The status is tested first, so a marked line keeps its shade even with the cursor on it. Here
  // k counts from 1, so cursor 0 matches no line.
  if (line.status != 0) return kMarked;
  return k == cursor ? kCursor : kPlain;
}

// The duration's pixels come off a base chosen by the icon. "1:05" has 4 characters and takes 39,
// which leaves 262 - 39 = 223 without an icon and 225 - 39 = 186 with one.
int32_t HeadlineWidth(const tGfxPhoneActiveCall& call) {
  // Counting stops at 8 because the width table ends at index 8. A longer duration is charged as 8
  // characters, 78 pixels.
  uint32_t n = 0;
  while (n < 8 && call.duration[n] != 0) ++n;
  return (call.icon == 0 ? kHeadlineWidth : kHeadlineWidthWithIcon) - kDurationWidth[n];
}

// Fills gFrame but sends nothing; a page has to call this before HmiViewInfoFrameUpdate for the
// arrows and the bottom deck to take effect.
void Head(const tGfxInfoNav& head) {
  gFrame.leftArrow = head.leftArrow;
  gFrame.rightArrow = head.rightArrow;
  gFrame.upArrow = head.upArrow;
  gFrame.downArrow = head.downArrow;
  gFrame.bottomDeck = head.bottomDeck;
}

// Objects start in list order, so a width listed ahead of its text is started first. Their values
// must already be set.
void Play(std::initializer_list<Forward*> objects) {
  for (Forward* f : objects) f->start(false, 0);
}

// Text and colour of the three phone lines, played in turn.
void PhoneLines(const tGfxInfoListLine (&lines)[3], uint32_t layout, uint32_t cursor) {
  for (uint32_t k = 0; k < 3; ++k) {
    kPhoneLines[k]->setText(lines[k].text, 30);
    kPhoneStatus[k]->setValue(LineColour(layout, ListShade(lines[k], k + 1, cursor)));
    Play({kPhoneLines[k], kPhoneStatus[k]});
  }
}

}  // namespace

// The pages also run their kit's init themselves, so init has to bear repeated calls; these two
// functions allow it to happen before the first page is shown.
void HmiViewTrayInit(void) { gTrayKit.init(); }
void HmiViewPhoneInit(void) { gPhoneKit.init(); }

void HmiViewInfoTrayShow(const tGfxInfoTray* t) {
  // Passed on ahead of the null check, so a null record still reaches hmi_view_calls while the
  // page itself stays unchanged. The other pages do the same.
  hmi_view_calls::InfoTrayShow(t);
  if (t == nullptr) return;
  gTrayKit.init();
  // The record's first word is the layout (1 entertainment, 3 navigation, 2 phone).
  const uint32_t layout = t->selectionCode;
  // Replaces the whole frame, so arrows, bottom deck and texts of an earlier submenu or phone page
  // do not linger behind the tray.
  gFrame = {0, 0, 1, 0, 0, 0, 0, 0, layout, nullptr, nullptr};
  HmiViewInfoFrameUpdate(&gFrame);
  mTrayCursor.setValue(static_cast<int32_t>(t->cursorLine));
  for (uint32_t k = 0; k < 3; ++k) {
    kTrayLines[k]->setText(t->line[k], 30);
    kTrayStatus[k]->setValue(LineColour(layout, k + 1 == t->cursorLine ? kCursor : kPlain));
    Play({kTrayLines[k], kTrayStatus[k]});
  }
  Play({&mTrayCursor});
}

void HmiViewInfoSubmenuShow(const tGfxInfoSubmenu* p) {
  hmi_view_calls::InfoSubmenuShow(p);
  if (p == nullptr) return;
  gTrayKit.init();
  // Unlike the tray, this page changes gFrame field by field: a field that neither it nor Head
  // sets keeps its value from the page before.
  gFrame.trayContentDeck = 1;
  gFrame.headlineDeck = p->headlineDeck;
  Head(p->head);
  gFrame.layout = p->layout;
  gFrame.headlineText = p->headline;
  gFrame.bottomText = p->bottom;
  HmiViewInfoFrameUpdate(&gFrame);
  // gFrame outlives this call, while the texts belong to the caller's record, so the pointers are
  // dropped as soon as the frame has been updated.
  gFrame.headlineText = gFrame.bottomText = nullptr;
  mSubmenuArrow.setValue(static_cast<int32_t>(p->showArrow));
  // The frame's right arrow decides the width, not showArrow, which goes to an object of its own.
  const int32_t width = p->head.rightArrow != 0 ? kSubmenuWidthBesideArrow : kSubmenuWidth;
  for (uint32_t k = 0; k < 4; ++k) {
    const tGfxInfoListLine& line = p->line[k];
    int32_t colour;
    if (line.status != 0) {
      colour = LineColour(p->layout, kMarked);
    } else if (p->cursor == 0) {
      colour = HmViewColor(0);  // no cursor: the plain colour of no layout group
    } else {
      colour = LineColour(p->layout, k + 1 == p->cursor ? kCursor : kPlain);
    }
    kSubmenuLines[k]->setText(line.text, 30);
    kSubmenuWidths[k]->setValue(width);
    kSubmenuStatus[k]->setValue(colour);
    Play({kSubmenuLines[k], kSubmenuWidths[k], kSubmenuStatus[k]});
  }
  Play({&mSubmenuArrow});
}

void HmiViewPhoneListShow(const tGfxInfoList* p) {
  hmi_view_calls::PhoneListShow(p);
  if (p == nullptr) return;
  gPhoneKit.init();
  gFrame.trayContentDeck = 3;
  gFrame.headlineDeck = 1;
  Head(p->head);
  gFrame.layout = p->layout;
  gFrame.headlineText = p->headline;
  gFrame.bottomText = p->bottom;
  HmiViewInfoFrameUpdate(&gFrame);
  gFrame.headlineText = gFrame.bottomText = nullptr;
  // The call page uses the same objects, so its icon, name and duration must be put out here or
  // they would stay up beside the list.
  mPhoneIcon.setValue(0);
  mPhoneHeadline.setText(HMI_BLANK_TEXT, HMI_BLANK_TEXT_LENGTH);
  mPhoneDurationVisibility.setValue(0);
  // Neither the name's width nor the duration's text is started; both keep their last value until
  // a call page sends them anew.
  Play({&mPhoneIcon, &mPhoneHeadline, &mPhoneDurationVisibility});
  PhoneLines(p->line, p->layout, p->cursor);
}

void HmiViewPhoneCallShow(const tGfxPhoneActiveCall* p) {
  hmi_view_calls::PhoneCallShow(p);
  if (p == nullptr) return;
  gPhoneKit.init();
  gFrame.trayContentDeck = 3;
  // The caller's name goes to the phone headline, which is cut beside the duration, so the frame's
  // own headline stays empty.
  gFrame.headlineDeck = 0;
  Head(p->head);
  gFrame.layout = kCallLayout;
  gFrame.headlineText = nullptr;
  gFrame.bottomText = p->bottom;
  HmiViewInfoFrameUpdate(&gFrame);
  gFrame.bottomText = nullptr;
  mPhoneIcon.setValue(static_cast<int32_t>(p->icon));
  // Set and started ahead of the name, so that the new text meets the width that belongs to it.
  mPhoneHeadlineWidth.setValue(HeadlineWidth(*p));
  mPhoneHeadline.setText(p->headline, 30);
  mPhoneDuration.setText(p->duration, 30);
  mPhoneDurationVisibility.setValue(1);
  Play({&mPhoneIcon, &mPhoneHeadlineWidth, &mPhoneHeadline, &mPhoneDuration, &mPhoneDurationVisibility});
  PhoneLines(p->line, kCallLayout, p->cursor);
}

// The light update between two full call pages: it leaves frame, icon and lines alone and runs no
// init, and so relies on HmiViewPhoneCallShow having come first.
void HmiViewPhoneDurationSet(const tGfxPhoneActiveCall* p) {
  hmi_view_calls::PhoneDurationSet(p);
  if (p == nullptr) return;
  // Called only while the call page is up; an unbound object sends nothing.
  mPhoneHeadlineWidth.setValue(HeadlineWidth(*p));
  mPhoneDuration.setText(p->duration, 30);
  Play({&mPhoneHeadlineWidth, &mPhoneDuration});
  // The headline again, so that the design cuts it at the new width.
  if (mPhoneHeadline.getText() != nullptr) Play({&mPhoneHeadline});
}
