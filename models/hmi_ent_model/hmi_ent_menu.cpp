// Entertainment source menu: one node of fifteen items (band groups, the CD and the
// entries of the infotainment unit's list), its selection with a band inside the
// selected item, and the menu page.
#include <algorithm>

#include "hmi_data_model.h"
#include "hmi_ent_chart.h"
#include "hmi_ent_model.h"
#include "hmi_text.h"
#include "hmi_text_format.h"

using hmi_ent_text::Copy;
using hmi_ent_text::Get;

namespace {

// Filters the fixed item table through the items' visible functions into stEntActiveMenu;
// selection, paging and drawing then work on indexes into that shorter list. The position lives in
// the tEntMenuState reached through stEntMenuCurrent, and stGfxEntertainmentMenu is refilled from
// it on every draw. HmiEntBuildActiveMenu or one of the refreshes has to run before the moves,
// because they rely on the stored count. A move changes the state first and then draws the page;
// activation sends a command and does not draw.
constexpr std::size_t kListEntry = 27;  // characters of one list-browser entry
constexpr std::uint8_t kRows = 4;

// The codes run on across the four lists from 0 to 10, so a code alone tells both the group and
// the band. A list holds at most three bands, the number HmiEntDrawMenu fills in.
constexpr tEntBandEntry kBands1[] = {{HmiTextId(320), 0, 0}, {HmiTextId(302), 1, 0}};
constexpr tEntBandEntry kBands2[] = {{HmiTextId(320), 2, 0}, {HmiTextId(322), 3, 0}, {HmiTextId(302), 4, 0}};
constexpr tEntBandEntry kBands3[] = {{HmiTextId(320), 5, 0}, {HmiTextId(322), 6, 0}, {HmiTextId(324), 7, 0}};
constexpr tEntBandEntry kBands4[] = {{HmiTextId(320), 8, 0}, {HmiTextId(322), 9, 0}, {HmiTextId(324), 10, 0}};
constexpr tEntBandList kBandList1 = {2, nullptr, kBands1};
constexpr tEntBandList kBandList2 = {3, nullptr, kBands2};
constexpr tEntBandList kBandList3 = {3, nullptr, kBands3};
constexpr tEntBandList kBandList4 = {3, nullptr, kBands4};

std::uint8_t AmFm() { return u8VOPSConfigAMFM == 1; }
std::uint8_t Sirius() { return u8VOPSConfigSirius == 1; }
std::uint8_t Dab() { return u8VOPSConfigDAB == 1; }
std::uint8_t Cd() { return u8VOPSConfigCD == 1; }
std::uint8_t CdPlayable() { return u8CDNoDiscStatus != 1; }
std::uint8_t Never() { return 0; }
// Item N shows once the list holds more than N entries: with 3 entries ListAbove<2> gives 1 and
// ListAbove<3> gives 0.
template <std::uint8_t N>
std::uint8_t ListAbove() {
  return u8InfotainListBrowserListEntries > N;
}

bool MoreThanEight() { return u8InfotainListBrowserListEntries > 8; }

// Table order is display order. A dynamic item carries a list index in its first field, not a text
// id. The last two items appear together above eight entries, and Never as their status keeps them
// from being activated.
constexpr tEntMenuItem kItems[15] = {
    {HmiTextId(299), 0, &kBandList1, 0, nullptr, AmFm},
    {HmiTextId(306), 0, &kBandList2, 0, nullptr, AmFm},
    {HmiTextId(309), 0, &kBandList3, 0, nullptr, Sirius},
    {HmiTextId(316), 0, &kBandList4, 0, nullptr, Dab},
    {HmiTextId(58811), 0, nullptr, 11, CdPlayable, Cd},
    {0, 1, nullptr, 12, nullptr, ListAbove<0>},
    {1, 1, nullptr, 12, nullptr, ListAbove<1>},
    {2, 1, nullptr, 12, nullptr, ListAbove<2>},
    {3, 1, nullptr, 12, nullptr, ListAbove<3>},
    {4, 1, nullptr, 12, nullptr, ListAbove<4>},
    {5, 1, nullptr, 12, nullptr, ListAbove<5>},
    {6, 1, nullptr, 12, nullptr, ListAbove<6>},
    {7, 1, nullptr, 12, nullptr, ListAbove<7>},
    {HmiTextId(57986), 0, nullptr, 0, Never, ListAbove<8>},
    {HmiTextId(58276), 0, nullptr, 0, Never, ListAbove<8>},
};

// The list entry of a dynamic item: 27 characters, terminated earlier or not.
const wchar_t* ListEntry(std::uint32_t index) { return &u8InfotainListBrowserStrings[(index & 7u) * kListEntry]; }

tEntMenuState& State() { return *stEntMenuCurrent->state; }

std::uint8_t BuildVisibleList() {
  // Slots past the new count must not keep items of an earlier, longer list.
  for (const tEntMenuItem*& entry : stEntActiveMenu) entry = nullptr;
  std::uint8_t count = 0;
  for (std::uint8_t i = 0; i < stEntMenuCurrent->count && count < 15; ++i) {
    const tEntMenuItem& item = stEntMenuCurrent->items[i];
    if (item.visible == nullptr || item.visible() != 0) stEntActiveMenu[count++] = &item;
  }
  return count;
}

std::uint8_t LastPage(std::uint8_t count) { return count == 0 ? 0 : static_cast<std::uint8_t>((count - 1) / kRows); }

// The last page is filled up from the end rather than left short: with 5 items page 1 starts at
// row 1 and shows items 1 to 4, overlapping page 0.
void FirstRow(tEntMenuState& s) {
  if (s.count < kRows) {
    s.firstRow = 0;
  } else if (s.page == s.lastPage) {
    s.firstRow = static_cast<std::uint8_t>(s.count - kRows);
  } else {
    s.firstRow = static_cast<std::uint8_t>(s.page * kRows);
  }
}

// s.count has to be set before this call, since lastPage is derived from it. Nothing is drawn
// here.
void ResetSelection(tEntMenuState& s) {
  s.selected = 0;
  s.page = 0;
  s.firstRow = 0;
  s.band = 0;
  s.lastPage = LastPage(s.count);
  stGfxEntertainmentMenu = {};
}

// The last item that can be selected: the last but one with more than eight entries.
std::uint8_t Limit(const tEntMenuState& s) { return static_cast<std::uint8_t>(s.count - (MoreThanEight() ? 2 : 1)); }

// Null on an empty menu, which the band and activation functions take as nothing to do.
const tEntMenuItem* Selected() {
  const tEntMenuState& s = State();
  return s.selected < s.count ? stEntActiveMenu[s.selected] : nullptr;
}

}  // namespace

tEntMenuState stEntMenuMainState = {};
const tEntMenu stEntMenuMain = {15, &stEntMenuMainState, HmiTextId(2637), kItems};
const tEntMenu* stEntMenuCurrent = &stEntMenuMain;
const tEntMenuItem* stEntActiveMenu[15] = {};
tGfxEntertainmentMenu stGfxEntertainmentMenu = {};

void HmiEntBuildActiveMenu(void) {
  stEntMenuCurrent = &stEntMenuMain;
  tEntMenuState& s = State();
  s.count = BuildVisibleList();
  ResetSelection(s);
}

void HmiEntDrawMenu(void) {
  const tEntMenuState& s = State();
  tGfxEntertainmentMenu& m = stGfxEntertainmentMenu;
  m.head = {2, 0, 0, 0, 0};
  // Both arrows depend only on there being a second page, not on the position, since moving wraps
  // at both ends.
  m.head.upArrow = m.head.downArrow = s.lastPage != 0 ? 1 : 0;
  Get(stEntMenuCurrent->title, m.headline);
  Get(58593, m.bottom);
  // The last page may overlap the one before, so its row is counted from firstRow: item 4 of 5
  // gives 4 - 1 = 3, row 4. Other pages start at a multiple of four, where the remainder is
  // enough.
  const std::uint32_t onPage = s.page == s.lastPage ? static_cast<std::uint32_t>(s.selected - s.firstRow) : s.selected;
  m.cursorRow = onPage % kRows + 1;
  if (s.band <= 2) m.bandMark = s.band + 1u;
  for (std::uint8_t r = 0; r < kRows; ++r) {
    tGfxEntMenuRow& row = m.row[r];
    row = {};
    const std::uint8_t index = static_cast<std::uint8_t>(s.firstRow + r);
    const tEntMenuItem* item = index < s.count ? stEntActiveMenu[index] : nullptr;
    if (item == nullptr) {
      Get(HmiTextId(7), row.text);
      for (wchar_t* band : row.band) Get(HmiTextId(7), band);
      continue;
    }
    if ((item->dynamic & 0xFFu) == 1) {
      Copy(row.text, ListEntry(item->text), kListEntry);
    } else {
      Get(item->text, row.text);
    }
    // Only the cursor row lists its bands. The cells get text 7 first, so a list of two bands
    // leaves the third cell blank.
    if (r + 1u == m.cursorRow) {
      for (wchar_t* band : row.band) Get(HmiTextId(7), band);
      if (item->bands != nullptr)
        for (std::uint8_t k = 0; k < item->bands->count && k < 3; ++k) Get(item->bands->entries[k].text, row.band[k]);
    }
    // Status 2 marks an item that HmiEntActivateItem would refuse; an item without a status
    // function gets 0.
    row.status = item->status != nullptr && item->status() == 0 ? 2 : 0;
  }
  HmiViewEntMenuShow(&m);
}

void HmiEntRefreshMenu(void) {
  tEntMenuState& s = State();
  const std::uint8_t count = BuildVisibleList();
  // An unchanged count keeps selection, page and band; any other count starts again at the first
  // item.
  if (count != s.count) {
    s.count = count;
    ResetSelection(s);
  }
  HmiEntDrawMenu();
}

void HmiEntRefreshMenuKeep(void) {
  tEntMenuState& s = State();
  s.count = BuildVisibleList();
  // Also true for an empty list, as 0 >= 0. Otherwise the selection and band stay and only the
  // paging is worked out again.
  if (s.selected >= s.count) {
    ResetSelection(s);
  } else {
    s.lastPage = LastPage(s.count);
    if (s.page > s.lastPage) s.page = s.lastPage;
    FirstRow(s);
  }
  HmiEntDrawMenu();
}

void HmiEntMenuUp(void) {
  tEntMenuState& s = State();
  // Limit subtracts from the count, so an empty menu has to leave before it is called.
  if (s.count == 0) return;
  if (s.selected == 0) {
    // With 15 items and more than eight entries this is 13, which skips the very last item.
    s.selected = Limit(s);
    s.page = s.lastPage;
    FirstRow(s);
  } else {
    --s.selected;
    // True when the selection has just left the page at the top: with 15 items, going from 11 to
    // 10 on page 3 (first row 11) moves to page 2, first row 8.
    if (s.selected + 1 == s.firstRow && s.page != 0) {
      --s.page;
      FirstRow(s);
    }
  }
  s.band = 0;
  HmiEntDrawMenu();
}

void HmiEntMenuDown(void) {
  tEntMenuState& s = State();
  if (s.count == 0) return;
  if (s.selected < Limit(s)) {
    ++s.selected;
    // Going from 3 to 4 on page 0 reaches 0 + 4, so the page turns.
    if (s.selected == s.firstRow + kRows && s.page < s.lastPage) {
      ++s.page;
      FirstRow(s);
    }
  } else {
    s.selected = 0;
    s.page = 0;
    s.firstRow = 0;
    s.lastPage = LastPage(s.count);
    stGfxEntertainmentMenu = {};
  }
  s.band = 0;
  HmiEntDrawMenu();
}

void HmiEntBandNext(void) {
  const tEntMenuItem* item = Selected();
  if (item == nullptr || item->bands == nullptr || item->bands->count == 0) return;
  tEntMenuState& s = State();
  s.band = s.band + 1 < item->bands->count ? static_cast<std::uint8_t>(s.band + 1) : 0;
  HmiEntDrawMenu();
}

void HmiEntBandPrevious(void) {
  const tEntMenuItem* item = Selected();
  tEntMenuState& s = State();
  // Unlike HmiEntBandNext this does not wrap; at the first band it neither changes nor draws
  // anything.
  if (item == nullptr || item->bands == nullptr || s.band == 0) return;
  --s.band;
  HmiEntDrawMenu();
}

std::uint8_t HmiEntIsFirstBand(void) { return State().band == 0 ? 1 : 0; }

void HmiEntActivateItem(void) {
  const tEntMenuItem* item = Selected();
  if (item == nullptr) return;
  // The status is asked at the moment of activation, not taken from the last drawn page.
  if (item->status != nullptr && item->status() == 0) return;
  const tEntMenuState& s = State();
  if (item->bands != nullptr) {
    if (s.band < item->bands->count)
      HmiEntSendCommand(static_cast<std::uint8_t>(item->bands->entries[s.band].code & 0xFFu), 0);
  } else if ((item->dynamic & 0xFFu) == 1) {
    const std::uint32_t entry = item->text & 7u;
    // Entries are sent counting from 1, so the first one goes out as value 1 with code 12.
    HmiEntSendCommand(static_cast<std::uint8_t>(item->request & 0xFFu), static_cast<std::uint8_t>(entry + 1));
    // Kept for the invalid-source screen the infotainment unit may answer with.
    constexpr std::size_t kSize = sizeof strOvantaInvalidSourceName / sizeof strOvantaInvalidSourceName[0];
    const wchar_t* text = ListEntry(entry);
    std::size_t n = 0;
    // The n + 1 bound keeps the last character free for the terminator, and the fill below also
    // removes the rest of a longer earlier name.
    for (; n < kListEntry && n + 1 < kSize && text[n] != L'\0'; ++n) strOvantaInvalidSourceName[n] = text[n];
    std::fill(strOvantaInvalidSourceName + n, strOvantaInvalidSourceName + kSize, L'\0');
  } else {
    HmiEntSendCommand(static_cast<std::uint8_t>(item->request & 0xFFu), 0);
  }
}
