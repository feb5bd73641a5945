// Phone interface code: the phone state, list paging, caller identities, the call
// duration, the phone pages and pop-ups, and the phone requests.
#include <cstring>

#include "hmi_apps_calls.h"
#include "hmi_data_model.h"
#include "hmi_info_list.h"
#include "hmi_model_text.h"
#include "hmi_phone_model.h"
#include "hmi_system_model/hmi_system_model.h"
#include "hmi_text.h"
#include "hmi_text_format.h"
#include "hmi_view_entry.h"
#include "nw_sil.h"

namespace {

// Text id for a field with nothing to show. Pages kept between calls need it, since a skipped
// field would still hold its old text.
constexpr std::uint32_t kMissing = 7;
// Entry n starts at character n * 27 of the store, so entry 5 starts at 135.
constexpr std::size_t kEntryChars = 27;  // one list entry in the receive store
constexpr std::uint8_t kEntries = 8;     // entries the store holds

// An empty string is marked by a zero first character, which is how CallerLine chooses between
// name and number.
struct Caller {
  wchar_t name[30];
  wchar_t number[30];
  std::uint8_t stringType;
  std::uint8_t icon;
  std::uint8_t validity;
};

// The list position. Items, pages and the starting position count from 0, and u8PhnTotalPages is
// the index of the last page, not a number of pages. u8PhnStartingPosition is the entry on the
// first visible line and must be recomputed whenever the page changes.
std::uint8_t u8PhnNumItems = 0;
std::uint8_t u8PhnCurrentItem = 0;
std::uint8_t u8PhnCurrentPage = 0;
std::uint8_t u8PhnTotalPages = 0;
std::uint8_t u8PhnStartingPosition = 0;
std::uint8_t bPhnConferenceCallFlag = 0;
// Outlives the call: it keeps its value when the call count drops to 0, so the call-ended pop-up
// can still tell that the call was a conference.
std::uint8_t bPhnLastCallConferenceFlag = 0;
Caller gPrimary{};
Caller gSecondary{};

tGfxInfoSubmenu PhnMenu{};
// Kept between calls because CursorUpdate changes only arrows and cursor and shows the page again
// with the texts of the last HmiPhnShowList.
tGfxInfoSubmenu PhnMenuList{};
// Shared by the call page and the duration update, so each redraw carries the other's latest
// fields.
tGfxPhoneActiveCall PhnActiveCall{};

// limit bounds the characters read from the source and max those written to out; the two buffers
// differ in size.
void CopyReceived(const wchar_t* source, std::size_t limit, wchar_t* out, std::size_t max) {
  hmi_model::CopyReceivedText(source, limit, out, max);
}

// The payload starts as zeros, so all bits outside the one signal go out as 0.
void Send(std::uint16_t id, std::uint16_t signal, std::uint8_t value) {
  std::uint8_t payload[16] = {};
  nw_sil_write_signal(payload, signal, value);
  sbus_apps_QueueMsg(id, payload);
}

// The caller's name, else its number, else text 69483 (and no icon).
void CallerLine(const Caller& c, wchar_t* out, std::uint32_t& icon) {
  if (c.name[0] != 0) {
    CopyReceived(c.name, 29, out, 30);
  } else if (c.number[0] != 0) {
    CopyReceived(c.number, 29, out, 30);
  } else {
    HmiTextGet(69483, out, 30);
    // icon is in and out: callers fill it in first, and it is cleared only here, where there is no
    // identity to go with it.
    icon = 0;
  }
}

// The last page is pulled back so that it fills all four lines, overlapping the page before. With
// 6 entries page 1 starts at 2 and shows 2 to 5. With 9 entries page 2 starts at 6, shows 6 to 8
// and leaves the fourth line for a marker.
std::uint8_t StartingPosition(std::uint8_t page) {
  if (u8PhnNumItems < 4) return 0;
  if (page == u8PhnTotalPages) return u8PhnTotalPages == 2 ? 6 : static_cast<std::uint8_t>(u8PhnNumItems - 4);
  return static_cast<std::uint8_t>(page * 4);
}

void Arrows(tGfxInfoSubmenu& page) {
  page.head.leftArrow = 2;
  page.head.upArrow = page.head.downArrow = u8PhnTotalPages != 0 ? 1 : 0;
  // Pages before the last start at a multiple of 4, so the remainder alone gives the line. The
  // last page may not, so its start is subtracted first: with 6 entries, item 4 on page 1 is 4 - 2
  // = 2, cursor 3.
  const std::uint8_t onPage = u8PhnCurrentPage == u8PhnTotalPages
                                  ? static_cast<std::uint8_t>(u8PhnCurrentItem - u8PhnStartingPosition)
                                  : u8PhnCurrentItem;
  page.cursor = static_cast<std::uint32_t>(onPage % 4) + 1;
}

void CursorUpdate() {
  Arrows(PhnMenuList);
  HmiViewInfoSubmenuShow(&PhnMenuList);
}

// lines needs only count elements; the rest of the four lines get text 7.
void StatusScreen(const std::uint32_t* lines, int count) {
  tGfxInfoSubmenu page{};
  page.layout = 2;
  page.headlineDeck = 1;
  page.head.leftArrow = 2;
  HmiTextGet(68853, page.headline, 30);
  HmiTextGet(kMissing, page.bottom, 30);
  for (int i = 0; i < 4; ++i) HmiTextGet(i < count ? lines[i] : kMissing, page.line[i].text, 30);
  HmiViewInfoSubmenuShow(&page);
}

void StoreCaller(Caller& c) {
  // sizeof yields the character count only while the receive buffers are arrays; with pointers the
  // limit would be wrong.
  CopyReceived(strCallerIDNameText, sizeof strCallerIDNameText / sizeof(wchar_t), c.name, 30);
  CopyReceived(strCallerIDNumberText, sizeof strCallerIDNumberText / sizeof(wchar_t), c.number, 30);
  c.stringType = u8CallerIDStringType;
  c.icon = u8CallerIDIcon;
  c.validity = u8CallerIDValidity;
}

}  // namespace

// The checks run by priority: lost communication hides a missing network, and that hides the phone
// status. With communication lost and network status 0 the result is 1.
std::uint32_t HmiPhnState(void) {
  if (u8InfotainCommLost == 1) return 1;
  if (u8PhoneNetworkStatus == 0 || u8PhoneStatus == 1) return 2;
  if (u8PhoneStatus == 0 || u8PhoneStatus == 4) return 3;
  return 4;
}

// Only status 5 and 9 decide; any other status during a call leaves both flags as they were, so a
// conference stays one until status 5 arrives. The first branch clears only the current flag and
// keeps the memory of the last call.
void HmiPhnUpdateConference(void) {
  if (u8InfotainCommLost == 1 || u8PhoneNetworkStatus == 0 || u8PhoneStatus == 1 || u8PhoneCallCount == 0) {
    bPhnConferenceCallFlag = 0;
  } else if (u8PhoneStatus == 5) {
    bPhnConferenceCallFlag = bPhnLastCallConferenceFlag = 0;
  } else if (u8PhoneStatus == 9) {
    bPhnConferenceCallFlag = bPhnLastCallConferenceFlag = 1;
  }
}

std::uint8_t HmiPhnConferenceFlag() { return bPhnConferenceCallFlag; }

// The count is taken over from the received data here only, so a list that arrives later has no
// effect on paging until the next reset.
void HmiPhnListReset(void) {
  u8PhnCurrentItem = u8PhnCurrentPage = u8PhnStartingPosition = 0;
  u8PhnNumItems = u8InfotainListBrowserListEntries;
  // 8 entries give 7 / 4 = 1, two pages; 9 give 8 / 4 = 2, three pages.
  u8PhnTotalPages = u8PhnNumItems == 0 ? 0 : static_cast<std::uint8_t>((u8PhnNumItems - 1) / 4);
}

void HmiPhnListSelect(std::uint8_t second) {
  // Requests count entries from 1. The sum is wider than 8 bits, so item 255 of an empty list
  // becomes 256 and is refused instead of wrapping to 0. The ninth entry is refused too, as the
  // store does not hold it.
  const unsigned entry = u8PhnCurrentItem + 1u;
  if (entry > kEntries || u8PhnNumItems == 0) return;
  HmiInfoListEntryRequest(second ? 0 : 1, static_cast<std::uint8_t>(entry));
}

void HmiPhnListDown(void) {
  // Compared as signed: an empty list gives 0 >= -1 and goes back to the start. Moving down from
  // the last entry also resets, which takes over the received count again.
  if (static_cast<int>(u8PhnCurrentItem) >= static_cast<int>(u8PhnNumItems) - 1) {
    HmiPhnListReset();
    HmiPhnShowList();
    return;
  }
  ++u8PhnCurrentItem;
  if (u8PhnCurrentItem == u8PhnStartingPosition + 4 && u8PhnCurrentPage < u8PhnTotalPages) {
    ++u8PhnCurrentPage;
    u8PhnStartingPosition = StartingPosition(u8PhnCurrentPage);
    HmiPhnShowList();
  }
  CursorUpdate();
}

void HmiPhnListUp(void) {
  if (u8PhnCurrentItem == 0) {
    // An empty list wraps to 255, which selects nothing.
    u8PhnCurrentItem = static_cast<std::uint8_t>(u8PhnNumItems - 1);
    // The page is set before the starting position, which is derived from it. Unlike the wrap in
    // HmiPhnListDown, this one keeps the known count.
    u8PhnCurrentPage = u8PhnTotalPages;
    u8PhnStartingPosition = StartingPosition(u8PhnCurrentPage);
    HmiPhnShowList();
    return;
  }
  --u8PhnCurrentItem;
  if (u8PhnCurrentItem + 1 == u8PhnStartingPosition && u8PhnCurrentPage != 0) {
    --u8PhnCurrentPage;
    u8PhnStartingPosition = StartingPosition(u8PhnCurrentPage);
    HmiPhnShowList();
  }
  CursorUpdate();
}

std::uint8_t HmiPhnListCurrentItem(void) { return u8PhnCurrentItem; }
std::uint8_t HmiPhnListStartingPosition(void) { return u8PhnStartingPosition; }

void HmiPhnShowList(void) {
  tGfxInfoSubmenu& p = PhnMenuList;
  HmiTextGet(u8InfotainListBrowserListType == 2 ? 68922 : 69219, p.headline, 30);
  for (unsigned k = 0; k < 4; ++k) {
    tGfxInfoListLine& line = p.line[k];
    const unsigned index = u8PhnStartingPosition + k;
    if (u8PhnNumItems == 0) {
      HmiTextGet(kMissing, line.text, 30);
    } else if (index < u8PhnNumItems && index < kEntries) {
      // Both bounds are checked before this read: the count may exceed the 8 entries that the
      // store holds.
      CopyReceived(&u8InfotainListBrowserStrings[index * kEntryChars], kEntryChars, line.text, 30);
      if (line.text[0] == 0) HmiTextGet(kMissing, line.text, 30);
      line.status = 0;
    } else if (index < u8PhnNumItems) {
      // The ninth entry of a count of 9 is not in the store: its marker line.
      HmiTextGet(71975, line.text, 30);
      line.status = 1;
    } else if (k == 3 && u8PhnNumItems == 9) {
      HmiTextGet(72326, line.text, 30);
      line.status = 1;
    } else {
      HmiTextGet(kMissing, line.text, 30);
    }
    if (k < 2) line.status = 0;
  }
  p.layout = 2;
  p.headlineDeck = 1;
  p.head.bottomDeck = 1;
  HmiTextGet(72535, p.bottom, 30);
  Arrows(p);
  HmiViewInfoSubmenuShow(&p);
}

void HmiPhnUpdateCallerId(void) {
  // Validity 1 and 3 fill the first identity and 2 the second, each leaving the other alone. Any
  // other value empties both.
  if (u8CallerIDValidity == 1 || u8CallerIDValidity == 3) {
    StoreCaller(gPrimary);
  } else if (u8CallerIDValidity == 2) {
    StoreCaller(gSecondary);
  } else {
    gPrimary = Caller{};
    gSecondary = Caller{};
  }
  // Both models are told only after the identity is stored, since the pages and pop-ups here read
  // the stored copies.
  hmi_system_model_evCallerId();
  hmi_phone_model_evCallerId();
}

void HmiPhnSwapCallerIds(std::uint8_t switchStatus) {
  // Any status but 1 leaves the identities alone and raises no event.
  if (switchStatus != 1) return;
  const Caller kept = gPrimary;
  gPrimary = gSecondary;
  gSecondary = kept;
  hmi_phone_model_evCallerId();
}

void HmiPhnShowCallDuration(std::uint16_t seconds) {
  wchar_t* out = PhnActiveCall.duration;
  // Below an hour the hours are left out: 3599 gives 59:59 and 3600 gives 1:00:00. 65535 stands
  // for an unknown duration and must be caught before the last branch, which would print 18:12:15.
  if (seconds < 3600) {
    HmiFormatWide(out, 30, L"%u:%02u", {seconds / 60u, seconds % 60u});
  } else if (seconds == 65535) {
    HmiFormatWide(out, 30, L"--:--:--", {});
  } else {
    HmiFormatWide(out, 30, L"%u:%02u:%02u", {seconds / 3600u, seconds / 60u % 60u, seconds % 60u});
  }
  HmiViewPhoneDurationSet(&PhnActiveCall);
}

std::int32_t HmiPhnHidePopup(void) {
  HmiViewInfoPopupHide();
  return 1;
}

void HmiPhnSendActiveCall(std::uint8_t v) {
  Send(SBUS_PHONE_ACTIVE_CALL_CMD_ID, SIG_PHONE_ACTIVE_CALL_CMD_value, v);
}
void HmiPhnSendIncomingCall(std::uint8_t v) {
  Send(SBUS_PHONE_INCOMING_CALL_CMD_ID, SIG_PHONE_INCOMING_CALL_CMD_value, v);
}
void HmiPhnSendPleaseWaitCancel(void) {
  Send(SBUS_PHONE_PLEASE_WAIT_CANCEL_CMD_ID, SIG_PHONE_PLEASE_WAIT_CANCEL_CMD_value, 0);
}

void HmiPhnShowMenu(std::uint8_t second) {
  tGfxInfoSubmenu& p = PhnMenu;
  // Starts from an empty page, so nothing of an earlier menu remains.
  p = tGfxInfoSubmenu{};
  p.layout = 2;
  p.headlineDeck = 1;
  p.head.leftArrow = 2;
  p.showArrow = 1;
  p.cursor = second ? 2 : 1;
  HmiTextGet(68853, p.headline, 30);
  HmiTextGet(kMissing, p.bottom, 30);
  static constexpr std::uint32_t kLines[4] = {HmiTextId(68922), HmiTextId(69219), kMissing, kMissing};
  for (int i = 0; i < 4; ++i) HmiTextGet(kLines[i], p.line[i].text, 30);
  HmiViewInfoSubmenuShow(&p);
}

void HmiPhnShowCommLost(void) {
  static constexpr std::uint32_t kLines[4] = {HmiTextId(71720), HmiTextId(71789), HmiTextId(71858), HmiTextId(71927)};
  StatusScreen(kLines, 4);
}

void HmiPhnShowNoNetwork(void) {
  static constexpr std::uint32_t kLines[3] = {HmiTextId(74118), HmiTextId(74448), HmiTextId(74715)};
  StatusScreen(kLines, 3);
}

// kind picks the set of lines and view the cursor among them. The page is not cleared first, so
// the duration written by HmiPhnShowCallDuration stays on it.
void HmiPhnShowCall(std::uint8_t view, std::uint8_t kind) {
  tGfxPhoneActiveCall& p = PhnActiveCall;
  p.head = tGfxInfoNav{2, 0, 0, 0, 1};
  p.icon = gPrimary.icon;
  // Must run before the flag is read below, or the headline could follow an outdated phone status.
  HmiPhnUpdateConference();
  // A conference wins over the caller's identity. Outside status 5 to 8 the stored caller is not
  // shown, even if one is still held.
  if (bPhnConferenceCallFlag == 1) {
    HmiTextGet(71450, p.headline, 30);
    p.icon = 0;
  } else if (u8PhoneStatus >= 5 && u8PhoneStatus <= 8) {
    CallerLine(gPrimary, p.headline, p.icon);
  } else {
    HmiTextGet(kMissing, p.headline, 30);
    p.icon = 0;
  }
  std::uint32_t lines[3] = {kMissing, kMissing, kMissing};
  if (kind == 0) {
    lines[0] = HmiTextId(70773);
    lines[1] = HmiTextId(69729);
    p.cursor = view == 3 ? 1 : 2;
  } else if (kind == 2) {
    lines[0] = HmiTextId(69729);
    lines[1] = HmiTextId(70016);
    lines[2] = HmiTextId(70401);
    p.cursor = view == 2 ? 3 : view == 1 ? 2 : 1;
  } else {
    lines[0] = HmiTextId(71078);
    lines[1] = HmiTextId(69729);
    p.cursor = view == 4 ? 1 : 2;
  }
  for (int i = 0; i < 3; ++i) HmiTextGet(lines[i], p.line[i].text, 30);
  HmiTextGet(70704, p.bottom, 30);
  HmiViewPhoneCallShow(&p);
}

void HmiPhnShowCallerId(std::uint8_t choice, std::uint8_t secondary) {
  const Caller& c = secondary ? gSecondary : gPrimary;
  tGfxInfoPopupChoice p{};
  p.layout = 2;
  HmiTextGet(secondary ? 73812 : 72966, p.headline, 30);
  // Set before CallerLine, which may clear it again when neither name nor number is known.
  p.icon = c.icon;
  CallerLine(c, p.line, p.icon);
  HmiTextGet(73271, p.choice1, 30);
  HmiTextGet(73545, p.choice2, 30);
  HmiTextGet(70704, p.bottom, 30);
  p.selected = choice ? 2 : 1;
  HmiViewInfoPopupChoiceShow(&p);
}

void HmiPhnShowCallPrompt(void) {
  tGfxInfoPopupChoice p{};
  p.layout = 2;
  HmiTextGet(72689, p.headline, 30);
  p.icon = gPrimary.icon;
  CallerLine(gPrimary, p.line, p.icon);
  HmiTextGet(69729, p.choice1, 30);
  // The prompt reuses the two-choice pop-up with a single action: the second choice shows text 7
  // and the selection stays on 1.
  HmiTextGet(kMissing, p.choice2, 30);
  HmiTextGet(70704, p.bottom, 30);
  p.selected = 1;
  HmiViewInfoPopupChoiceShow(&p);
}

void HmiPhnShowCallEnded(void) {
  // Brings the flags up to date first. With no call left this clears the current flag, so the
  // headline below goes by the last-call flag.
  HmiPhnUpdateConference();
  tGfxInfoPopup p{};
  HmiTextGet(74856, p.headline, 30);
  HmiTextGet(bPhnLastCallConferenceFlag == 1 ? 71450 : kMissing, p.line[0], 30);
  HmiTextGet(kMissing, p.line[1], 30);
  HmiTextGet(kMissing, p.line[2], 30);
  HmiViewInfoPopupShow(&p);
}

void HmiPhnShowPleaseWait(std::uint8_t on) {
  // Only exactly 1 shows the pop-up; every other value hides it.
  if (on == 1) {
    wchar_t text[30] = {};
    HmiTextGet(75138, text, 30);
    HmiViewInfoPopupWaitShow(text);
  } else {
    HmiViewInfoPopupHide();
  }
}

// Test and model access: clears the interface's state.
void HmiPhnInterfaceReset() {
  // Count, item, page and start are cleared together, because the paging functions rely on them
  // agreeing.
  u8PhnNumItems = u8PhnCurrentItem = u8PhnCurrentPage = u8PhnTotalPages = u8PhnStartingPosition = 0;
  bPhnConferenceCallFlag = bPhnLastCallConferenceFlag = 0;
  gPrimary = Caller{};
  gSecondary = Caller{};
  PhnMenu = PhnMenuList = tGfxInfoSubmenu{};
  PhnActiveCall = tGfxPhoneActiveCall{};
}
