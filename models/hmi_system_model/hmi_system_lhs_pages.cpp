// The left-hand pages of the system model while driving: the main menu, the empty
// page, the trip computer, the fuel-economy pages and the two settings pages; which
// page opens, the menu's cursor, the buttons handed to each page's model, hiding
// under a warning or the intro, and the page memory reported to the vehicle.
#include "hmi_classic_model/hmi_classic_model.h"
#include "hmi_economy_model/hmi_economy_model.h"
#include "hmi_settings_model/hmi_settings_model.h"
#include "hmi_system.h"
#include "hmi_system_chart.h"
#include "hmi_view_lhs_pages.h"

namespace hmi_sys {
namespace {

// The main-menu cursor of each menu item (0 trip, 1 fuel economy, 2 driver
// assistance, 3 settings).
constexpr std::uint8_t kCursorOf[4] = {CUR_TRIP, CUR_FUEL, CUR_DAS, CUR_SETTINGS};
// These values are stored in gData.menuItem and index kCursorOf, so the two orders must match.
enum : std::uint8_t { ITEM_TRIP = 0, ITEM_FUEL = 1, ITEM_DAS = 2, ITEM_SETTINGS = 3 };

bool Fuel() { return HmiFuelMenuAvailable() != 0; }
bool Das() { return HmiStgDriverAssistMenuAvailable() != 0; }

// The range test works because the five press codes are contiguous, 40 for down to 44 for up in
// the gesture table.
bool IsLhPress(std::int32_t e) { return e >= EV_LH_DOWN_PRESS && e <= EV_LH_UP_PRESS; }
bool IsLhRelease(std::int32_t e) {
  // Listed one by one since the release codes are not contiguous: held events lie between them,
  // such as 16 to 18 between 15 and 19.
  return e == EV_LH_OK_RELEASE || e == EV_LH_UP_RELEASE || e == EV_LH_DOWN_RELEASE || e == EV_LH_LEFT_RELEASE ||
         e == EV_LH_RIGHT_RELEASE;
}

// The left-hand presses and gesture releases.
constexpr ButtonEvents kLhButtons[5] = {{EV_LH_UP_PRESS, EV_LH_UP_RELEASE, 0},
                                        {EV_LH_DOWN_PRESS, EV_LH_DOWN_RELEASE, 1},
                                        {EV_LH_LEFT_PRESS, EV_LH_LEFT_RELEASE, 4},
                                        {EV_LH_RIGHT_PRESS, EV_LH_RIGHT_RELEASE, 3},
                                        {EV_LH_OK_PRESS, EV_LH_OK_RELEASE, 2}};

bool ButtonPair(std::int32_t event, std::uint8_t& button, std::uint8_t& value) {
  return ButtonPairOf(kLhButtons, event, button, value);
}

// The request is broadcast at once, so LhsPagesRegion may already have left the current page when
// this returns. Callers therefore do nothing afterwards that relies on the old page.
void OpenPage(std::uint8_t page) { hmi_system_model_evPageRequest(page); }

// Back to the main menu at the trip item.
void BackToMenu() {
  // Set before the request, because PageEnter places the cursor from menuItem.
  gData.menuItem = ITEM_TRIP;
  HmiSysSetMenuTransition(2);
  OpenPage(REQ_MENU);
}

// ---- input rule -------------------------------------------------------------------

// The up/down repeat the page runs with while its input is enabled.
void PageRepeatOn() {
  if (gChart.lhsPage == PAGE_TRIP) {
    hmi_system_model_setUpDownRepeat(1);
  } else if (gChart.lhsPage == PAGE_FUEL) {
    // FuelRegion passes buttons to its model only while this is set; LhsPagesExit clears it.
    gChart.lhsRepeatSet = 1;
    hmi_system_model_setUpDownRepeat(1);
  }
}

// A button held while the page opens keeps the input waiting until every
// left-hand button has been released once.
void InputRule() {
  // Runs when a page opens or reappears. PageRepeatOn is called on the change to enabled alone, so
  // input that was already enabled keeps its repeat mode.
  if (!AnyLhHeld()) {
    const bool was = gChart.lhsInput == INPUT_ENABLED;
    gChart.lhsInput = INPUT_ENABLED;
    if (!was) PageRepeatOn();
    return;
  }
  gChart.lhsInput = INPUT_WAIT_RELEASE;
  if (gChart.lhsPage != PAGE_DAS) hmi_system_model_setUpDownRepeat(0);
}

// Waiting for release: true when the event was taken.
bool WaitingForRelease(std::int32_t event) {
  if (gChart.lhsInput != INPUT_WAIT_RELEASE) return false;
  // The gesture being released is already idle here, so AnyLhHeld effectively looks at the other
  // buttons.
  if (IsLhRelease(event) && !AnyLhHeld()) {
    gChart.lhsInput = INPUT_ENABLED;
    PageRepeatOn();
  }
  // True even for the release that ends the wait, so the page's model does not get a release whose
  // press it was not given.
  return true;
}

// ---- main menu ----------------------------------------------------------------------

void CursorEntry(bool redraw) {
  // An item beyond settings becomes trip before it is used as a table index.
  if (gData.menuItem > ITEM_SETTINGS) gData.menuItem = ITEM_TRIP;
  const std::uint8_t code = kCursorOf[gData.menuItem];
  // Leaving and hiding zero lhsCursor, so coming back counts as a change and draws the menu; an
  // unchanged item is drawn again when redraw is set.
  const bool changed = gChart.lhsCursor != code;
  gChart.lhsCursor = code;
  if (changed || redraw) HmiSysShowMainMenu(gData.menuItem);
}

void MoveTo(std::uint8_t item) {
  HmiSysSetMenuTransition(0);
  gData.menuItem = item;
  gChart.lhsCursor = kCursorOf[item];
  HmiSysShowMainMenu(item);
}

void Leave() {
  // LhsPagesExit clears this mark when the request is handled; while it stands, OK or right puts
  // the cursor back.
  gChart.lhsCursor = CUR_LEAVING;
  OpenPage(REQ_EMPTY);
}

void MenuShown(std::int32_t event) {
  const bool ok = event == EV_LH_OK_PRESS || event == EV_LH_RIGHT_PRESS;
  switch (gChart.lhsCursor) {
    case CUR_TRIP:
      if (event == EV_LH_UP_PRESS) return MoveTo(ITEM_SETTINGS);
      // Up and down go round trip, fuel, driver assistance and settings, skipping the middle items
      // that are not available. With neither of them, down from trip lands on settings and down
      // again on trip.
      if (event == EV_LH_DOWN_PRESS) return MoveTo(Fuel() ? ITEM_FUEL : Das() ? ITEM_DAS : ITEM_SETTINGS);
      if (ok) return HmiTripSetTransition(1), OpenPage(REQ_TRIP);
      if (event == EV_LH_LEFT_PRESS) return Leave();
      if (event == EV_LANGUAGE_CHANGED) return HmiSysShowMainMenu(ITEM_TRIP);
      break;
    case CUR_FUEL:
      if (event == EV_LH_UP_PRESS) return MoveTo(ITEM_TRIP);
      if (event == EV_LH_DOWN_PRESS) return MoveTo(Das() ? ITEM_DAS : ITEM_SETTINGS);
      if (ok) return HmiFuelSetTransition(1), OpenPage(REQ_FUEL);
      if (event == EV_LH_LEFT_PRESS) return Leave();
      if (event == EV_LANGUAGE_CHANGED) return HmiSysShowMainMenu(ITEM_FUEL);
      break;
    case CUR_DAS:
      if (event == EV_LH_UP_PRESS) return MoveTo(Fuel() ? ITEM_FUEL : ITEM_TRIP);
      if (event == EV_LH_DOWN_PRESS) return MoveTo(ITEM_SETTINGS);
      if (ok) return OpenPage(REQ_DAS);
      if (event == EV_LH_LEFT_PRESS) return Leave();
      if (event == EV_LANGUAGE_CHANGED) return HmiSysShowMainMenu(ITEM_DAS);
      break;
    case CUR_SETTINGS:
      if (event == EV_LH_UP_PRESS) return MoveTo(Das() ? ITEM_DAS : Fuel() ? ITEM_FUEL : ITEM_TRIP);
      if (event == EV_LH_DOWN_PRESS) return MoveTo(ITEM_TRIP);
      if (ok) return OpenPage(REQ_SETTINGS);
      if (event == EV_LH_LEFT_PRESS) return Leave();
      if (event == EV_LANGUAGE_CHANGED) return HmiSysShowMainMenu(ITEM_SETTINGS);
      break;
    case CUR_LEAVING:
      if (ok) return CursorEntry(true);
      break;
    default:
      break;
  }
  if (event == EV_FUEL_MENU_CONFIG || event == EV_DAS_MENU_CONFIG) return CursorEntry(true);
  if (event == EV_REFRESH && !WarningShown()) return LhsPagesRules();
}

void MenuRegion(std::int32_t event) {
  // Checked before the visibility, so it also works while the menu is hidden. The new event makes
  // LhsPagesRegion look up the remembered page and open it.
  if (event == EV_MENU_TIMEOUT) return Send(EV_SHOW_REQUESTED_PAGE);
  if (gChart.lhsVis == VIS_SHOWN) {
    if (event == EV_WARN_RUN || event == EV_WARN_OFF || event == EV_INTRO) {
      gChart.lhsCursor = 0;
      hmi_system_model_setUpDownRepeat(0);
      gChart.lhsVis = VIS_HIDDEN;
      return;
    }
    return MenuShown(event);
  }
  if (gChart.lhsVis == VIS_HIDDEN && (event == EV_WARN_CLOSED || event == EV_INTRO_OVER)) {
    gChart.lhsVis = VIS_SHOWN;
    // Mode 2 gives the menu repeat part B (500 ms, then 150 ms), while the trip and fuel pages use
    // mode 1.
    hmi_system_model_setUpDownRepeat(2);
    CursorEntry(false);
  }
}

// ---- the pages of the models ----------------------------------------------------------

bool IsHide(std::int32_t e) { return e == EV_WARN_RUN || e == EV_WARN_OFF || e == EV_INTRO; }
bool IsShow(std::int32_t e) { return e == EV_WARN_CLOSED || e == EV_INTRO_OVER; }

void TripRegion(std::int32_t event) {
  // Handled before the visibility test so that the model of a hidden page still follows unit and
  // language changes.
  if (event == EV_UNITS_CHANGED) return hmi_classic_model_evUnitsChanged();
  if (event == EV_LANGUAGE_CHANGED) return hmi_classic_model_evLanguageChanged();
  if (gChart.lhsVis == VIS_HIDDEN) {
    // Input is decided afresh: a button held when the page reappears must be released before
    // presses count.
    if (IsShow(event)) gChart.lhsVis = VIS_SHOWN, InputRule();
    return;
  }
  if (IsHide(event)) {
    // While the page waits for a release the repeat is already off, because InputRule switched it
    // off.
    if (gChart.lhsInput == INPUT_ENABLED) hmi_system_model_setUpDownRepeat(0);
    gChart.lhsInput = 0;
    gChart.lhsVis = VIS_HIDDEN;
    return;
  }
  if (event == EV_REFRESH) {
    if (!WarningShown()) LhsPagesRules();
    return;
  }
  if (WaitingForRelease(event)) return;
  std::uint8_t button, value;
  if (gChart.lhsInput == INPUT_ENABLED && ButtonPair(event, button, value)) hmi_classic_model_button(button, value);
}

void FuelRegion(std::int32_t event) {
  if (event == EV_UNITS_CHANGED) return hmi_economy_model_evUnitsChanged();
  if (event == EV_LANGUAGE_CHANGED) return hmi_economy_model_evLanguageChanged();
  // Placed before the visibility test, so a change of the fuel menu configuration closes the page
  // even while it is hidden.
  if (event == EV_FUEL_MENU_CONFIG) return BackToMenu();
  if (gChart.lhsVis == VIS_HIDDEN) {
    if (IsShow(event)) gChart.lhsVis = VIS_SHOWN, InputRule();
    return;
  }
  if (IsHide(event)) {
    if (gChart.lhsInput == INPUT_ENABLED && gChart.lhsRepeatSet != 0) {
      hmi_system_model_setUpDownRepeat(0);
      gChart.lhsRepeatSet = 0;
    }
    gChart.lhsInput = 0;
    gChart.lhsVis = VIS_HIDDEN;
    return;
  }
  if (event == EV_REFRESH) {
    if (!WarningShown()) LhsPagesRules();
    return;
  }
  if (WaitingForRelease(event)) return;
  if (gChart.lhsInput != INPUT_ENABLED) return;
  // Availability is asked again at each press, so a menu that has become unavailable leads back to
  // the main menu and the model does not get the press.
  if (IsLhPress(event) && HmiFuelMenuAvailable() == 0) return BackToMenu();
  if (gChart.lhsRepeatSet == 0) return;
  std::uint8_t button, value;
  if (ButtonPair(event, button, value)) return hmi_economy_model_button(button, value);
  // The model can thus get three values for OK: 1 on the press, 6 after 500 ms held and 0 on the
  // release.
  if (event == EV_LH_OK_HELD_500MS) hmi_economy_model_button(2, 6);
}

void SettingsRegion(std::int32_t event) {
  if (event == EV_UNITS_CHANGED) return hmi_settings_model_evUnitsChanged();
  if (event == EV_LANGUAGE_CHANGED) return hmi_settings_model_evLanguageChanged();
  // The region serves both settings pages, but this change concerns the driver assistance page
  // alone.
  if (event == EV_DAS_MENU_CONFIG && gChart.lhsPage == PAGE_DAS) return BackToMenu();
  if (gChart.lhsVis == VIS_HIDDEN) {
    if (IsShow(event)) gChart.lhsVis = VIS_SHOWN, InputRule();
    return;
  }
  if (IsHide(event)) {
    gChart.lhsInput = 0;
    gChart.lhsVis = VIS_HIDDEN;
    return;
  }
  if (event == EV_REFRESH) {
    if (!WarningShown()) LhsPagesRules();
    return;
  }
  if (WaitingForRelease(event)) return;
  if (gChart.lhsInput != INPUT_ENABLED) return;
  std::uint8_t button, value;
  if (ButtonPair(event, button, value)) return hmi_settings_model_button(button, value);
  // A hold is reported in addition to the press: left gives (4, 1), then (4, 3) after 2 s and (4,
  // 0) on release.
  if (event == EV_LH_LEFT_HELD_2S) return hmi_settings_model_button(4, 3);
  if (event == EV_LH_OK_HELD_2S) hmi_settings_model_button(2, 3);
}

void EmptyRegion(std::int32_t event) {
  if (gChart.lhsVis == VIS_HIDDEN) {
    if (IsShow(event)) gChart.lhsVis = VIS_SHOWN, HmiViewLhsLinesHide();
    return;
  }
  if (IsHide(event)) {
    gChart.lhsVis = VIS_HIDDEN;
    return;
  }
  if (event == EV_REFRESH) {
    if (!WarningShown()) LhsPagesRules();
    return;
  }
  // Any left-hand press opens the menu and is used up by that: the menu acts on presses, so the
  // later release of the button changes nothing there.
  if (IsLhPress(event)) {
    HmiSysSetMenuTransition(7);
    OpenPage(REQ_MENU);
  }
}

// ---- opening and leaving ----------------------------------------------------------------

void PageEnter(std::uint8_t requested) {
  switch (requested) {
    case REQ_MENU:
      gChart.lhsPage = PAGE_MENU;
      if (gChart.lhsVis != VIS_SHOWN) {
        gChart.lhsVis = VIS_SHOWN;
        hmi_system_model_setUpDownRepeat(2);
      }
      return CursorEntry(false);
    case REQ_EMPTY:
      gChart.lhsPage = PAGE_EMPTY;
      // The memory values are stored before the frame is sent, as HmiSysSendLastScreen copies the
      // current ones.
      HmiSysSetLastActiveScreen(1);
      HmiSysSetLastMainMenuPage(gData.menuItem);
      HmiSysSendLastScreen();
      gChart.lhsVis = VIS_SHOWN;
      return HmiViewLhsLinesHide();
    case REQ_TRIP:
    case REQ_FUEL: {
      const bool trip = requested == REQ_TRIP;
      const std::uint8_t page = trip ? PAGE_TRIP : PAGE_FUEL;
      // Set before the model's entry so that a page request made inside that call replaces it; the
      // check below then sees a different page and stops.
      gChart.lhsPage = page;
      gData.menuItem = trip ? ITEM_TRIP : ITEM_FUEL;
      if (trip) hmi_classic_model_evEnter();
      else hmi_economy_model_evEnter();
      // With no fuel page configured the fuel model has asked for the main menu.
      if (gChart.lhsPage != page) return;
      // Stored after the check, so a page that was abandoned during its entry is not remembered.
      HmiSysSetLastActiveScreen(requested);
      HmiSysSendLastScreen();
      gChart.lhsVis = VIS_SHOWN;
      return InputRule();
    }
    case REQ_DAS:
    case REQ_SETTINGS: {
      const std::uint8_t page = requested == REQ_DAS ? PAGE_DAS : PAGE_SETTINGS;
      gChart.lhsPage = page;
      hmi_settings_model_evEnter(requested == REQ_DAS ? 1 : 0);
      // A different page here means that the model's entry led elsewhere, and the state of that
      // newer page must stay untouched.
      if (gChart.lhsPage != page) return;
      gChart.lhsVis = VIS_SHOWN;
      return InputRule();
    }
    default:
      return;  // no such page: the state keeps no page
  }
}

}  // namespace

// The outputs are written on a match alone, so callers read them only after true. EV_LH_OK_RELEASE
// in the left-hand table gives button 2 and value 0.
bool ButtonPairOf(const ButtonEvents (&side)[5], std::int32_t event, std::uint8_t& button, std::uint8_t& value) {
  for (const ButtonEvents& b : side) {
    if (event == b.press || event == b.release) {
      button = b.button;
      value = event == b.press ? 1 : 0;
      return true;
    }
  }
  return false;
}

void LhsPagesExit(void) {
  // The state is copied and cleared before the calls below, because setUpDownRepeat broadcasts and
  // an event nested in it must find no open page.
  const std::uint8_t page = gChart.lhsPage;
  const bool enabled = gChart.lhsVis == VIS_SHOWN && gChart.lhsInput == INPUT_ENABLED;
  const bool shown = gChart.lhsVis == VIS_SHOWN;
  const bool repeatSet = gChart.lhsRepeatSet != 0;
  gChart.lhsPage = 0;
  gChart.lhsVis = 0;
  gChart.lhsInput = 0;
  gChart.lhsCursor = 0;
  gChart.lhsRepeatSet = 0;
  switch (page) {
    case PAGE_TRIP:
      if (enabled) hmi_system_model_setUpDownRepeat(0);
      return hmi_classic_model_evExit();
    case PAGE_FUEL:
      if (enabled && repeatSet) hmi_system_model_setUpDownRepeat(0);
      return hmi_economy_model_evExit();
    case PAGE_DAS:
    case PAGE_SETTINGS:
      return hmi_settings_model_evExit();
    case PAGE_MENU:
      if (shown) hmi_system_model_setUpDownRepeat(0);
      return;
    default:
      return;
  }
}

void LhsPagesEnter(void) {
  hmi_system_model_restoreLastPage();
  PageEnter(gData.requestedPage);
}

void LhsPagesRegion(std::int32_t event) {
  if (event == EV_PAGE_REQUEST || event == EV_SHOW_REQUESTED_PAGE) {
    // A page request uses requestedPage as its sender left it; the other event first works it out
    // again from the remembered screen.
    if (event == EV_SHOW_REQUESTED_PAGE) hmi_system_model_restoreLastPage();
    // Runs even when the open page is requested again, so that page is closed and entered anew.
    LhsPagesExit();
    return PageEnter(gData.requestedPage);
  }
  switch (gChart.lhsPage) {
    case PAGE_MENU: return MenuRegion(event);
    case PAGE_EMPTY: return EmptyRegion(event);
    case PAGE_TRIP: return TripRegion(event);
    case PAGE_FUEL: return FuelRegion(event);
    case PAGE_DAS:
    case PAGE_SETTINGS: return SettingsRegion(event);
    default: return;
  }
}

}  // namespace hmi_sys
