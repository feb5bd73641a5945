// Fixture of the settings menu tests: the data model zero, no frame queued, the
// stand-ins' record empty, the text language 0, and the menu engine as at start
// (every menu's selection state 0, no current menu, the settings root).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "hmi_data_model.h"
#include "hmi_settings_model/hmi_settings_model.h"
#include "hmi_stg_menu.h"
#include "hmi_text.h"
#include "logic_test_support.h"
#include "standin_format.h"
#include "standin_record.h"

// Menus of the tree that the header does not export.
extern const tStgMenu stStgMenuLocks, stStgMenuLighting, stStgMenuAhl, stStgMenuMirrors, stStgMenuFcw,
    stStgMenuDisplay, stStgMenuAutolampDelay, stStgMenuHeater, stStgMenuTsrOverspeed;

class StgTest : public ::testing::Test {
 public:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  static void Reset() {
    LogicTestReset();
    HmiTextSetLanguage(0);
    ForEachMenu([](const tStgMenu& m) { *m.selection = {}; });
    stStgMenuCurrent = nullptr;
    stStgMenuRoot = &stStgMenuMain;
    stStgMenuLast = nullptr;
    stStgMenuLastItem = nullptr;
    bStgResumeLast = 0;
    enuSettingsAnim = 0;
    stGfxSettingsMenu = {};
    for (const tStgMenuItem*& entry : stStgActiveMenu) entry = nullptr;
  }

  // Every menu reachable from the two roots, each once, parents before children.
  static void ForEachMenu(const std::function<void(const tStgMenu&)>& visit) {
    std::set<const tStgMenu*> seen;
    std::vector<const tStgMenu*> open = {&stStgMenuMain, &stStgMenuDriverAssist};
    while (!open.empty()) {
      const tStgMenu* m = open.front();
      open.erase(open.begin());
      if (!seen.insert(m).second) continue;
      visit(*m);
      for (std::uint8_t i = 0; i < m->count; ++i)
        if (m->items[i].submenu != nullptr) open.push_back(m->items[i].submenu);
    }
  }

  // Makes menu current with its visible list and selects the visible item with
  // the text id (the first one); false when it is not visible.
  static bool SelectItem(const tStgMenu& menu, std::uint32_t text) {
    stStgMenuCurrent = &menu;
    menu.selection->count = HmiStgBuildVisibleList();
    menu.selection->lastPage = menu.selection->count == 0 ? 0 : (menu.selection->count - 1) / 4;
    for (std::uint8_t i = 0; i < menu.selection->count; ++i) {
      if (stStgActiveMenu[i]->dynamic == 0 && stStgActiveMenu[i]->text == text) {
        tStgMenuState& st = *menu.selection;
        st.selected = i;
        st.page = i / 4;
        st.firstRow = st.count < 4 ? 0 : st.page == st.lastPage ? st.count - 4 : st.page * 4;
        return true;
      }
    }
    return false;
  }

  // Enters menu as the settings model does with the root, then draws it.
  static void Show(const tStgMenu& menu) {
    stStgMenuRoot = &menu;
    HmiStgEnterMenu();
    HmiStgDrawPage();
  }

  // The text of id in language 0, as the stand-ins print it.
  static std::string T(std::uint32_t id) {
    wchar_t text[30] = {};
    HmiTextGet(id, text, 30);
    return hmi_standin::Text(text, 30);
  }
  static std::string W(const wchar_t* text) { return hmi_standin::Text(text, 30); }

  // The row of the last drawn page whose text is the text of id, or null.
  static const tGfxSettingsRow* RowOf(std::uint32_t id) {
    for (const tGfxSettingsRow& r : stGfxSettingsMenu.row)
      if (W(r.text) == T(id)) return &r;
    return nullptr;
  }

  static std::vector<std::string> Calls() { return hmi_standin::Calls(); }
  static std::vector<std::string> Calls(const std::string& prefix) { return hmi_standin::CallsStartingWith(prefix); }
  // The frames queued, each as "0xID [bytes]".
  static std::vector<std::string> Frames() {
    std::vector<std::string> out;
    for (const QueuedFrame& f : LogicTestQueuedFrames()) {
      char id[16];
      std::snprintf(id, sizeof id, "0x%04X [", f.id);
      std::string line = id;
      for (std::size_t i = 0; i < f.data.size(); ++i) {
        char b[4];
        std::snprintf(b, sizeof b, "%02X", f.data[i]);
        line += (i == 0 ? "" : " ") + std::string(b);
      }
      out.push_back(line + "]");
    }
    return out;
  }
  static void ClearRecords() {
    LogicTestClearQueuedFrames();
    hmi_standin::Clear();
  }
};
