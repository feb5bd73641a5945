// The settings menu engine: the current menu and its visible items, selection
// moves, submenu entry and going back, the OK action of setting items, and the
// filling of the settings list page four rows at a time.
#include "hmi_data_model.h"
#include "hmi_stg_menu.h"
#include "hmi_system.h"
#include "hmi_text.h"
#include "hmi_text_format.h"

// Walks the constant menu tree and keeps what the settings list shows. stStgMenuCurrent names the
// open menu, stStgActiveMenu holds its visible items, and the selection lives in a state record
// that each menu points to, so a parent can keep its place while a submenu is open. After the
// current menu changes, the visible list has to be rebuilt before the selection is used, because
// the selection is an index into that list. Drawing comes last: it fills stGfxSettingsMenu from
// both and pushes it to the view. Entering a root and going back do not draw, so their callers
// must.
const tStgMenu* stStgMenuRoot = &stStgMenuMain;
const tStgMenu* stStgMenuLast = nullptr;
const tStgScreenRec* stStgMenuLastItem = nullptr;
const tStgMenu* stStgMenuCurrent = nullptr;
// Visible items are packed at the front and the remaining entries are null. The pointers refer to
// the constant tree, so nothing is owned here.
const tStgMenuItem* stStgActiveMenu[STG_ACTIVE_MENU_SIZE] = {};
// Read at each HmiStgEnterMenu call, including the one LeaveUpwards makes when no parent is left.
// The engine does not clear it by itself.
std::uint32_t bStgResumeLast = 0;
std::uint32_t enuSettingsAnim = 0;
tGfxSettingsMenu stGfxSettingsMenu = {};

namespace {

constexpr std::uint32_t kEmptyText = HmiTextId(7);
constexpr std::uint8_t kField = 30;

bool Passes(tStgTestFn test) { return test == nullptr || test() != 0; }

// A range test, so it relies on the special kinds staying in one block of numbers.
bool IsSpecial(std::uint8_t kind) { return kind >= STG_KIND_PELION_CREATE && kind <= STG_KIND_HEATER_TIMER_2; }
bool IsSetting(std::uint8_t kind) {
  return kind == STG_KIND_ONOFF || kind == STG_KIND_OPTION || kind == STG_KIND_ONOFF_SUBMENU;
}

// Null until a menu has been entered; most callers use this as their guard.
tStgMenuState* State() { return stStgMenuCurrent == nullptr ? nullptr : stStgMenuCurrent->selection; }

// Pages are counted from 0: 4 items give 0, 5 give 1 and 9 give 2.
std::uint8_t LastPage(std::uint8_t count) { return count == 0 ? 0 : static_cast<std::uint8_t>((count - 1) / 4); }

// The last page is aligned to the end of the list so that it shows four full rows, and may overlap
// the page before. With 6 items page 0 starts at 0 and page 1 at 2, not 4.
std::uint8_t FirstRow(const tStgMenuState& s) {
  if (s.count < 4) return 0;
  if (s.page == s.lastPage) return static_cast<std::uint8_t>(s.count - 4);
  return static_cast<std::uint8_t>(s.page * 4);
}

std::uint8_t CursorRow(const tStgMenuState& s) {
  // Only the last page can start off a multiple of 4, so only there is the first row subtracted.
  // With 6 items and index 4 selected on page 1, 4 - 2 gives row 3. Rows are counted from 1.
  const unsigned offset = s.page == s.lastPage ? s.selected - s.firstRow : s.selected;
  return static_cast<std::uint8_t>(offset % 4 + 1);
}

void ClearPage() { stGfxSettingsMenu = {}; }

// Selection, page and first row back to the top; the last page from the count.
void ResetSelection(tStgMenuState& s) {
  s.selected = 0;
  s.page = 0;
  s.firstRow = 0;
  s.lastPage = LastPage(s.count);
}

void Select(tStgMenuState& s, std::uint8_t index) {
  s.selected = index;
  s.page = static_cast<std::uint8_t>(index / 4);
  s.lastPage = LastPage(s.count);
  // Must come last, since FirstRow reads the page and last page set just above.
  s.firstRow = FirstRow(s);
}

const tStgMenuItem* Selected() {
  const tStgMenuState* s = State();
  if (s == nullptr || s->count == 0 || s->selected >= STG_ACTIVE_MENU_SIZE) return nullptr;
  return stStgActiveMenu[s->selected];
}

// A submenu is listed when one of its own items passes its own test.
bool SubmenuHasItem(const tStgMenu* menu) {
  if (menu == nullptr) return false;
  // Looks one level down only: a nested submenu counts by its own test, not by what it contains.
  for (std::uint8_t i = 0; i < menu->count; ++i)
    if (Passes(menu->items[i].test)) return true;
  return false;
}

// Leaves upwards until a menu with a visible item or the root is reached; keeps
// the stored selection of the menu reached when its count has not changed.
void LeaveUpwards() {
  std::uint8_t count = 0;
  do {
    if (stStgMenuCurrent == nullptr || stStgMenuCurrent->parent == nullptr) {
      // HmiStgEnterMenu rebuilds the list and stores the count itself, so the comparison after the
      // loop finds no change.
      HmiStgEnterMenu();
      count = State() == nullptr ? 0 : State()->count;
      break;
    }
    // The step up comes before the count is checked, so at least one level is left even when the
    // menu being left has items.
    stStgMenuCurrent = stStgMenuCurrent->parent;
    count = HmiStgBuildVisibleList();
  } while (count == 0 && stStgMenuCurrent != stStgMenuRoot);
  // Fetched after the loop because the current menu, and with it the state record, has changed.
  tStgMenuState* s = State();
  if (s == nullptr || count == s->count) return;
  s->count = count;
  ResetSelection(*s);
  ClearPage();
}

// The cursor is moved and the list shown again (after a move within the page, or
// after the page was drawn for a move across pages).
void ShowCursor(tStgMenuState& s) {
  const std::uint8_t row = CursorRow(s);
  stGfxSettingsMenu.cursorRow = row;
  HmiViewSettingsCursorSet(static_cast<std::int8_t>(row), 0);
  stGfxSettingsMenu.upArrow = s.lastPage != 0 ? 1 : 0;
  stGfxSettingsMenu.downArrow = s.lastPage != 0 ? 1 : 0;
  // After a page change HmiStgDrawPage has already pushed the page and used up the transition, so
  // this second push carries 0.
  HmiViewSettingsListShow(&stGfxSettingsMenu, enuSettingsAnim);
  enuSettingsAnim = 0;
}

}  // namespace

// Does not move the current menu; the new root takes effect when HmiStgEnterMenu next runs without
// resuming.
void HmiStgSetMenuRoot(std::uint8_t root) { stStgMenuRoot = root == 1 ? &stStgMenuDriverAssist : &stStgMenuMain; }

bool HmiStgMenuIsRoot(void) { return stStgMenuCurrent == stStgMenuRoot; }

std::uint8_t HmiStgSelectedItemType(void) {
  const tStgMenuItem* item = Selected();
  return item == nullptr ? 0 : item->kind;
}

bool HmiStgSelectedOpensScreen(void) {
  const tStgMenuItem* item = Selected();
  if (item == nullptr || !IsSpecial(item->kind) || item->screen == nullptr) return false;
  // The sense is opposite to an item's visibility test: here a non-zero result blocks the screen.
  return item->screen->test == nullptr || item->screen->test() == 0;
}

void HmiStgSetResumeLast(std::uint32_t resume) { bStgResumeLast = resume; }
std::uint32_t HmiStgGetResumeLast(void) { return bStgResumeLast; }
void HmiStgSetAnim(std::uint32_t transition) { enuSettingsAnim = transition; }

void HmiStgChooseLastMenu(void) {
  if (HmiSysGetLastActiveScreen() == 4) {
    switch (u8LastDriverPageStatus) {
      case 0: stStgMenuLast = &stStgMenuDriverAssist; stStgMenuLastItem = &stStgAutoStartStop; break;
      case 1: stStgMenuLast = &stStgMenuDriverAlert; stStgMenuLastItem = &stStgDriverMonitoring; break;
      case 2: stStgMenuLast = &stStgMenuTrafficSigns; stStgMenuLastItem = &stStgTrafficSignInfo; break;
      // Takes page 3 and any value outside 0 to 2.
      default: stStgMenuLast = &stStgMenuDriverAssist; stStgMenuLastItem = &stStgOstrelAWD; break;
    }
  } else if (u8LastSettingsPageStatus == 0) {
    stStgMenuLast = &stStgMenuPelion;
    stStgMenuLastItem = &stStgPelionInfo;
  } else {
    stStgMenuLast = &stStgMenuVehicle;
    stStgMenuLastItem = &stSeatbeltInfo;
  }
}

void HmiStgSelectLastItem(void) {
  tStgMenuState* s = State();
  if (s == nullptr || s->count == 0) return;
  for (std::uint8_t i = 0; i < s->count && i < STG_ACTIVE_MENU_SIZE; ++i) {
    const tStgMenuItem* item = stStgActiveMenu[i];
    // Records are matched by address, and the list must already be built for the resumed menu. The
    // null check keeps items without a screen from matching an unset stStgMenuLastItem.
    if (item != nullptr && item->screen != nullptr && item->screen == stStgMenuLastItem) {
      Select(*s, i);
      return;
    }
  }
}

// Returns the count without storing it, so that callers can compare it with the old count in the
// menu's state.
std::uint8_t HmiStgBuildVisibleList(void) {
  for (const tStgMenuItem*& entry : stStgActiveMenu) entry = nullptr;
  if (stStgMenuCurrent == nullptr) return 0;
  std::uint8_t count = 0;
  for (std::uint8_t i = 0; i < stStgMenuCurrent->count && count < STG_ACTIVE_MENU_SIZE; ++i) {
    const tStgMenuItem& item = stStgMenuCurrent->items[i];
    bool visible = Passes(item.test);
    // An on/off item with a submenu is not checked this way: it is a setting in its own right and
    // stays listed even if its submenu is empty.
    if (visible && item.kind == STG_KIND_SUBMENU) visible = SubmenuHasItem(item.submenu);
    if (visible) stStgActiveMenu[count++] = &item;
  }
  return count;
}

void HmiStgEnterMenu(void) {
  if (bStgResumeLast == 0) {
    stStgMenuCurrent = stStgMenuRoot;
  } else {
    HmiStgChooseLastMenu();
    stStgMenuCurrent = stStgMenuLast;
  }
  const std::uint8_t count = HmiStgBuildVisibleList();
  if (tStgMenuState* s = State()) {
    s->count = count;
    ResetSelection(*s);
  }
  ClearPage();
}

void HmiStgEnterSubmenu(void) {
  const tStgMenuItem* item = Selected();
  if (item == nullptr || (item->kind != STG_KIND_SUBMENU && item->kind != STG_KIND_ONOFF_SUBMENU) ||
      item->submenu == nullptr)
    return;
  stStgMenuCurrent = item->submenu;
  // Not checked for null, so each submenu in the tree needs a selection record.
  tStgMenuState& s = *State();
  s.count = HmiStgBuildVisibleList();
  if (s.count == 0) {
    // Nothing in the submenu is visible, so the engine climbs out again and the draw below shows
    // the menu it lands on.
    HmiStgMenuBack();
  } else {
    ResetSelection(s);
    ClearPage();
    // An option list whose status names no option starts on the default option.
    bool found = false;
    for (std::uint8_t i = 0; i < s.count && !found; ++i) {
      const tStgMenuItem* option = stStgActiveMenu[i];
      if (option->kind != STG_KIND_OPTION || option->setting == nullptr) continue;
      const tStgItemDesc& d = *option->setting;
      // Looks for an option whose setting reports the default status; the inner loop then selects
      // the option carrying the default value. In other cases the cursor stays on the first item,
      // even if another option is the active one.
      if (d.hasDefault == 0 || d.status == nullptr || d.status() != d.defaultStatus) continue;
      for (std::uint8_t j = 0; j < s.count; ++j) {
        if (stStgActiveMenu[j]->kind == STG_KIND_OPTION && stStgActiveMenu[j]->value == d.defaultValue) {
          Select(s, j);
          found = true;
          break;
        }
      }
    }
  }
  enuSettingsAnim = 1;
  HmiStgDrawPage();
}

void HmiStgMenuBack(void) { LeaveUpwards(); }

void HmiStgRefreshVisible(void) {
  tStgMenuState* s = State();
  if (s == nullptr) return;
  const std::uint8_t count = HmiStgBuildVisibleList();
  // Only the counts are compared. With an equal count the rebuilt list is used with the selection
  // and page as they were.
  if (count == s->count) return;
  if (count != 0) {
    s->count = count;
    ResetSelection(*s);
    ClearPage();
    return;
  }
  LeaveUpwards();
}

void HmiStgRefreshPage(void) {
  HmiStgRefreshVisible();
  HmiStgDrawPage();
}

void HmiStgMenuUp(void) {
  tStgMenuState* s = State();
  if (s == nullptr || s->count == 0) return;
  if (s->selected == 0) {
    // Wraps from the first item to the last: with 6 items the selection becomes 5, the page 1 and
    // the first row 2.
    s->selected = static_cast<std::uint8_t>(s->count - 1);
    s->page = s->lastPage;
    s->firstRow = FirstRow(*s);
    HmiStgDrawPage();
    return;
  }
  --s->selected;
  // True when the selection has just moved above the first row shown. With 6 items on page 1,
  // going from 2 to 1 turns to page 0 and puts the cursor on row 2. Within the overlap the page
  // stays 1, although index 3 divided by 4 is 0.
  if (s->selected + 1 == s->firstRow && s->page > 0) {
    --s->page;
    s->firstRow = FirstRow(*s);
    HmiStgDrawPage();
  }
  ShowCursor(*s);
}

void HmiStgMenuDown(void) {
  tStgMenuState* s = State();
  if (s == nullptr || s->count == 0) return;
  if (s->selected + 1 >= s->count) {
    ResetSelection(*s);
    ClearPage();
    HmiStgDrawPage();
    return;
  }
  ++s->selected;
  // With 6 items, going from 3 to 4 turns to page 1, which starts at 2, so the cursor lands on row
  // 3.
  if (s->selected == s->firstRow + 4 && s->page < s->lastPage) {
    ++s->page;
    s->firstRow = FirstRow(*s);
    HmiStgDrawPage();
  }
  ShowCursor(*s);
}

void HmiStgActivateItem(void) {
  const tStgMenuItem* item = Selected();
  if (item == nullptr || !IsSetting(item->kind) || item->setting == nullptr) return;
  const tStgItemDesc& d = *item->setting;
  const std::uint8_t modify = d.modifyStatus == nullptr ? 0 : d.modifyStatus();
  // Nothing is sent while modifyStatus is non-zero, the same condition that greys the row in
  // HmiStgFillRow.
  if (modify != 0 || d.send == nullptr || d.status == nullptr) return;
  const std::uint8_t status = d.status();
  if (item->kind == STG_KIND_OPTION) {
    // Choosing the option that is already active sends nothing.
    if (status != item->value) d.send(item->value);
    return;
  }
  if (status == item->onValue)
    d.send(item->value);
  else if (status == item->value)
    d.send(item->onValue);
  else
    d.send(d.hasDefault != 0 ? d.defaultValue : item->value);
}

// Sets only the marks that apply and does not reset the others, so the row must be cleared first,
// as HmiStgDrawPage does.
void HmiStgFillRow(std::uint8_t row, std::uint8_t index) {
  if (row >= STG_ROWS) return;
  const tStgMenuState* s = State();
  // The whole visible list is scanned, not just the page, so submenu and screen rows get the same
  // prefix on each page.
  bool settingList = false;
  if (s != nullptr)
    for (std::uint8_t i = 0; i < s->count && i < STG_ACTIVE_MENU_SIZE; ++i)
      if (stStgActiveMenu[i] != nullptr && IsSetting(stStgActiveMenu[i]->kind)) settingList = true;

  tGfxSettingsRow& out = stGfxSettingsMenu.row[row];
  const tStgMenuItem* item = index < STG_ACTIVE_MENU_SIZE ? stStgActiveMenu[index] : nullptr;
  if (item == nullptr) {
    HmiTextGet(kEmptyText, out.text, kField);
    return;
  }
  const bool setting = IsSetting(item->kind) && item->setting != nullptr;
  const bool special = IsSpecial(item->kind) && item->screen != nullptr;
  if (item->kind != STG_KIND_SUBMENU && !setting && !special) return;

  if (item->dynamic != 0) {
    if (item->textFn != nullptr) item->textFn(out.text, kField);
  } else {
    HmiTextGet(item->text, out.text, kField);
  }

  if (item->kind == STG_KIND_SUBMENU) {
    out.suffixDeck = 1;
    if (settingList) out.prefixDeck = 5;
  } else if (setting) {
    if (item->kind == STG_KIND_ONOFF_SUBMENU) out.suffixDeck = 1;
    const tStgItemDesc& d = *item->setting;
    // Without a status function the row keeps its text but gets no on, off or option mark.
    if (d.status == nullptr) return;
    const std::uint8_t status = d.status();
    if (item->kind == STG_KIND_OPTION) {
      out.prefixDeck = status == item->value ? 2 : 1;
    } else if (status == item->onValue) {
      out.prefixDeck = 3;
    } else if (status == item->value) {
      out.prefixDeck = 4;
    } else {
      // The status is neither on nor off, so the row takes the on mark but is greyed. OK can still
      // send the default from this state.
      out.prefixDeck = 3;
      out.greyed = 1;
    }
    if (d.modifyStatus != nullptr && d.modifyStatus() != 0) out.greyed = 1;
  } else {
    if (item->screen->test != nullptr && item->screen->test() != 0) {
      out.greyed = 1;
      out.suffixDeck = 0;
    } else {
      out.suffixDeck = 1;
    }
    if (settingList) out.prefixDeck = 5;
  }
}

void HmiStgDrawPage(void) {
  for (tGfxSettingsRow& row : stGfxSettingsMenu.row) row = {};
  tStgMenuState* s = State();
  // Without a current menu the rows are pushed blank, while title, cursor and arrows keep their
  // earlier values.
  if (s != nullptr) {
    stGfxSettingsMenu.cursorRow = CursorRow(*s);
    stGfxSettingsMenu.upArrow = s->lastPage != 0 ? 1 : 0;
    stGfxSettingsMenu.downArrow = s->lastPage != 0 ? 1 : 0;
    HmiTextGet(stStgMenuCurrent->title, stGfxSettingsMenu.title, kField);
    for (std::uint8_t row = 0; row < STG_ROWS; ++row) {
      const unsigned index = s->firstRow + row;
      // A list shorter than four leaves rows over: with 2 items, rows 2 and 3 get the empty text.
      if (index < s->count)
        HmiStgFillRow(row, static_cast<std::uint8_t>(index));
      else
        HmiTextGet(kEmptyText, stGfxSettingsMenu.row[row].text, kField);
    }
  }
  HmiViewSettingsListShow(&stGfxSettingsMenu, enuSettingsAnim);
  enuSettingsAnim = 0;
}
