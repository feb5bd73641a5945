// The driver assistance model: the driver-assistance area between the gauges, shown
// and hidden by the system model. While shown it draws one of four displays, chosen
// by the vehicle's active display item (ACC, ASLD, NCC or the default cruise display),
// each with the common lane part: lane markers, lane-assist state, speed-limit sign
// and layout. Every fill rebuilds the whole record from the data model.
#include "hmi_das_model.h"

#include <cstring>

#include "hmi_data_model.h"
#include "hmi_model_scheme.h"
#include "hmi_text.h"
#include "hmi_text_format.h"

// Keeps one display record in step with the data model and hands it to the view. Events enter
// through Send, which broadcasts to Step; Running then looks at the area and, while it is shown,
// passes the event to Shown. OpsOf pairs each item with its fill function and its leave event. A
// fill clears the record, writes the item's own parts and ends in HmiDasFillLaneScreen, which adds
// the lane part and calls the view, so that call has to come last. The chart needs its start event
// before it reacts to an enter.
std::int32_t _sfEvent_hmi_das_model_ = hmi_model::kNoEvent;
tGfxDasScreen stGfxDasScreen = {};

namespace hmi_das {

inline constexpr hmi_model::Model kModel{"hmi_das_model", &_sfEvent_hmi_das_model_};

enum : std::int32_t {
  EV_START = 0,
  EV_ENTER = 16,
  EV_EXIT = 17,
  EV_LEAVE_ASLD = 18,
  EV_LEAVE_ACC = 19,
  EV_LEAVE_NCC = 20,
  EV_REFRESH = 21,
  EV_ACTIVE_ITEM = 22,
  EV_LEAVE_DEFAULT = 23,
};

enum : std::uint8_t { AREA_SHOWN = 1, AREA_HIDDEN = 2 };
enum : std::uint8_t { ITEM_ACC = 1, ITEM_ASLD = 2, ITEM_NCC = 3, ITEM_DEFAULT = 4 };

struct Chart {
  hmi_model::ChartTop top;
  std::uint8_t area : 2;
  std::uint8_t item : 3;
};

Chart gChart = {};

namespace {

constexpr std::uint32_t kEmptyText = HmiTextId(7);
constexpr std::uint8_t kSpeedLimit = 5;
constexpr std::uint8_t kTextLimit = 10;
constexpr std::uint8_t kUnitLimit = 13;
constexpr std::uint8_t kDistanceLimit = 30;

// ---- the common lane part ------------------------------------------------------------

bool BothMarkersOff() { return u8LeftLaneMarkerStatus == 4 && u8RightLaneMarkerStatus == 4; }

void HmiDasSetLayout(tGfxDasScreen& d) {
  // The plain layout needs both markers off, lane-assist status 1, no speed-limit status and an
  // active item other than ACC (1). A vehicle type of 1 gives layout 0 whatever these say.
  const bool plain = BothMarkersOff() && u8LaneAssistRTTStatus == 1 && HmiDasGetActiveItem() != 1 &&
                     u8SpeedLimitStatus == 0;
  d.layout = u8VehicleTypeConfig == 1 || plain ? 0 : 1;
}

void SetCar(tGfxDasScreen& d) {
  const std::uint8_t item = HmiDasGetActiveItem();
  // The car goes only when ACC is not active, both markers are off and the lane-assist status is
  // not 0. Even then items 0 and 2 keep it while speed-limit status is 1 and vehicle type is 0;
  // item 3 in the same state loses it.
  const bool noCar = item != 1 && BothMarkersOff() && u8LaneAssistRTTStatus != 0 &&
                     ((item != 0 && item != 2) || u8SpeedLimitStatus != 1 || u8VehicleTypeConfig != 0);
  d.car = noCar ? 0 : 1;
}

void HmiDasSetSpeedLimit(tGfxDasScreen& d) {
  if (u8SpeedLimitStatus == 1) {
    d.speedLimitShown = 1;
    d.speedLimitValue = u16SpeedLimitValue;
  } else {
    // The value is not written here; it is 0 because the fills clear the record before they reach
    // the lane part.
    d.speedLimitShown = 0;
  }
}

// A marker status outside 0..4 leaves the lane as cleared (0).
void SetLane(std::uint32_t& lane, std::uint8_t marker) {
  // Indexed by marker status: 0 gives 2, 1 gives 1, 2 gives 4, 3 gives 3, and 4 (off) gives 0.
  static constexpr std::uint8_t kLane[5] = {2, 1, 4, 3, 0};
  if (marker < 5) lane = kLane[marker];
}
void HmiDasSetLeftLane(tGfxDasScreen& d) { SetLane(d.leftLane, u8LeftLaneMarkerStatus); }
void HmiDasSetRightLane(tGfxDasScreen& d) { SetLane(d.rightLane, u8RightLaneMarkerStatus); }
void HmiDasSetLaneAssist(tGfxDasScreen& d) { d.laneAssistStatus = u8LaneAssistRTTStatus == 0 ? 1 : 0; }

// Expects a record that was cleared and already holds the item's parts, since it does not clear
// anything itself and updates the view at the end.
void HmiDasFillLaneScreen() {
  tGfxDasScreen& d = stGfxDasScreen;
  HmiDasSetLayout(d);
  SetCar(d);
  HmiDasSetSpeedLimit(d);
  HmiDasSetLaneAssist(d);
  HmiDasSetLeftLane(d);
  HmiDasSetRightLane(d);
  HmiViewDasUpdate(&stGfxDasScreen);
}

// ---- the item parts --------------------------------------------------------------------

void Clear() { std::memset(&stGfxDasScreen, 0, sizeof stGfxDasScreen); }

// Text 226 while no speed is set, the speed for status 1, text 7 otherwise.
void HmiDasSetSetSpeedText(std::uint8_t status, std::uint8_t speed) {
  wchar_t* text = stGfxDasScreen.setSpeedText;
  if (status == 0) {
    HmiTextGet(HmiTextId(226), text, kTextLimit);
  } else if (status == 1) {
    // The speed is 8 bits wide, so at most three digits are written.
    HmiFormatWide(text, kSpeedLimit, L"%lu", {static_cast<unsigned long>(speed)});
  } else {
    HmiTextGet(kEmptyText, text, kTextLimit);
  }
}

void HmiDasSetUnitText(std::uint8_t units) {
  const std::uint32_t id = units == 0 ? HmiTextId(57502) : units == 1 ? HmiTextId(57433) : kEmptyText;
  HmiTextGet(id, stGfxDasScreen.unitText, kUnitLimit);
}

void HmiDasSetDistanceText() {
  tGfxDasScreen& d = stGfxDasScreen;
  // State 2 holds for every text status but 3. The ACC fill may still raise it to 3 afterwards, so
  // this must run before its bar switch.
  d.distanceTextState = 2;
  std::uint32_t id = kEmptyText;
  switch (u8TextStatus) {
    case 0: id = HmiTextId(57571); break;
    case 1: id = HmiTextId(57682); break;
    case 2: id = HmiTextId(76015); break;
    case 3:
      id = HmiTextId(57856);
      d.distanceTextState = 3;
      break;
    default: break;
  }
  HmiTextGet(id, d.distanceText, kDistanceLimit);
}

std::uint32_t CruiseTelltale() { return u8RTTStatus == 0 ? 5 : u8RTTStatus == 1 ? 6 : 0; }

// The parts the three cruise displays share; the cleared record already holds the
// unit colour 0, no car in front and no distance bars.
void FillSpeedParts() {
  // Has to come first: it would wipe whatever was written before it, and the optional fields below
  // rely on the zeros it leaves.
  Clear();
  HmiDasSetUnitText(u8SpeedValueUnits);
  HmiDasSetDistanceText();
  HmiDasSetSetSpeedText(u8SpeedSetValueStatus, u8SpeedValue);
  stGfxDasScreen.followingDistancePos = u8ACC_CarPos;
}

void HmiDasFillCruiseScreen() {
  FillSpeedParts();
  tGfxDasScreen& d = stGfxDasScreen;
  d.telltale = CruiseTelltale();
  // A status of 2 or more is no colour, so the cleared 0 stays.
  if (u8SpeedSetValueStatus <= 1) d.setSpeedColour = u8SpeedSetValueStatus;
  HmiDasFillLaneScreen();
}

void HmiDasFillNccScreen() {
  FillSpeedParts();
  tGfxDasScreen& d = stGfxDasScreen;
  d.setSpeedColour = u8NCCSpeedColor == 2 ? 1 : 0;
  d.telltale = CruiseTelltale();
  HmiDasFillLaneScreen();
}

void HmiDasFillAccScreen() {
  FillSpeedParts();
  tGfxDasScreen& d = stGfxDasScreen;
  // Colour 1 needs both a set speed (status 1) and ACC colour 2; with no speed set, colour 2 still
  // gives 0.
  d.setSpeedColour = u8SpeedSetValueStatus == 1 && u8ACCSpeedColor == 2 ? 1 : 0;
  d.carInFront = u8ACC_LeadVehicleStatus == 0 ? 1 : 0;
  d.telltale = u8RTTStatus == 0 ? 9 : u8RTTStatus == 1 ? 3 : 0;
  // Bar status 1 and values above 3 keep distanceActive at 0. Status 3 also overrides the text
  // state that HmiDasSetDistanceText chose from the text status.
  switch (u8ACC_BarStatus) {
    case 0: d.distanceActive = 1; break;
    case 2: d.distanceActive = 2; break;
    case 3:
      d.distanceActive = 3;
      d.distanceTextState = 3;
      break;
    default: break;
  }
  HmiDasFillLaneScreen();
}

void HmiDasFillAsldScreen() {
  // ASLD has its own speed, unit and colour signals, so it does not go through FillSpeedParts and
  // must clear the record itself.
  Clear();
  tGfxDasScreen& d = stGfxDasScreen;
  HmiDasSetDistanceText();
  HmiDasSetSetSpeedText(u8ASLDSpeedStatus, u8ASLDSpeedvalue);
  if (u8ASLDSpeedColor <= 1) d.setSpeedColour = u8ASLDSpeedColor;
  // A telltale status other than 0 turns the telltale off; otherwise colour 1 gives 7 and any
  // other colour gives 8.
  d.telltale = u8ASLDRTTStatus != 0 ? 0 : u8ASLDRTTColor == 1 ? 7 : 8;
  HmiDasSetUnitText(u8ASLDUnits);
  if (u8ASLDUnitColor <= 1) d.unitColour = u8ASLDUnitColor;
  d.followingDistancePos = u8ACC_CarPos;
  HmiDasFillLaneScreen();
}

// ---- the chart -----------------------------------------------------------------------------

struct ItemOps {
  void (*fill)();
  std::int32_t leave;
};

ItemOps OpsOf(std::uint8_t item) {
  switch (item) {
    case ITEM_ACC: return {HmiDasFillAccScreen, EV_LEAVE_ACC};
    case ITEM_ASLD: return {HmiDasFillAsldScreen, EV_LEAVE_ASLD};
    case ITEM_NCC: return {HmiDasFillNccScreen, EV_LEAVE_NCC};
    default: return {HmiDasFillCruiseScreen, EV_LEAVE_DEFAULT};
  }
}

void Step();

void hmi_das_model_showActiveItem() {
  const std::uint8_t active = HmiDasGetActiveItem();
  // The active codes and the chart's item numbers differ: active 0 becomes ITEM_NCC (3), while
  // active 3 and above become ITEM_DEFAULT.
  const std::uint8_t item = active == 2 ? ITEM_ASLD : active == 1 ? ITEM_ACC : active == 0 ? ITEM_NCC : ITEM_DEFAULT;
  // An item that is already entered is not drawn again. To force a redraw the caller first sets
  // gChart.item to 0.
  if (gChart.item == item) return;
  gChart.item = item;
  OpsOf(item).fill();
}

void HmiDasHide() {
  gChart.area = AREA_HIDDEN;
  HmiViewDasHide();
}

void Shown(std::int32_t ev) {
  if (ev == EV_EXIT) {
    // Clearing the item makes the next enter event draw, even when the active item has not
    // changed.
    gChart.item = 0;
    return HmiDasHide();
  }
  // The three-bit field can hold 0 and 5 to 7, which OpsOf would treat as the default display.
  // With no valid item, events other than exit do nothing.
  if (gChart.item < ITEM_ACC || gChart.item > ITEM_DEFAULT) {
    gChart.item = 0;
    return;
  }
  const ItemOps ops = OpsOf(gChart.item);
  if (ev == ops.leave) {
    gChart.item = 0;
    // Runs even if the new item equals the old one: going from active 5 to 7 leaves the default
    // display and draws it once more.
    hmi_das_model_showActiveItem();
  } else if (ev == EV_REFRESH) {
    ops.fill();
  } else if (ev == EV_ACTIVE_ITEM) {
    // The change is made by a nested event: the leave event comes back through Step to the branch
    // above, which picks the new item. Nothing may follow here that relies on the old item.
    hmi_model::Broadcast(kModel, ops.leave, Step);
  }
}

void Running() {
  const std::int32_t ev = *kModel.event;
  if (gChart.area == AREA_HIDDEN) {
    if (ev == EV_ENTER) {
      // An enter event while already shown goes to Shown instead, which ignores it.
      gChart.area = AREA_SHOWN;
      hmi_das_model_showActiveItem();
    }
  } else if (gChart.area == AREA_SHOWN) {
    Shown(ev);
  }
}

void EnterRunning() {
  // After initialization the area is 0, not AREA_HIDDEN, so the start event hides the view once.
  if (gChart.area != AREA_HIDDEN) HmiDasHide();
}

void Step() { hmi_model::ChartStep(gChart.top, *kModel.event, EV_START, EnterRunning, Running); }

void Send(std::int32_t event) { hmi_model::Broadcast(kModel, event, Step); }

}  // namespace
}  // namespace hmi_das

using namespace hmi_das;

void hmi_das_model_resetEvent(void) { hmi_model::ResetEvent(kModel); }
void hmi_das_model_initialize(void) { std::memset(&gChart, 0, sizeof gChart); }
void hmi_das_model_chart(void) { hmi_model::ChartEntry(kModel, Step); }
void hmi_das_model_evStart(void) { Send(EV_START); }
void hmi_das_model_evEnter(void) { Send(EV_ENTER); }
void hmi_das_model_evExit(void) { Send(EV_EXIT); }
void hmi_das_model_evRefresh(void) { Send(EV_REFRESH); }
void hmi_das_model_evActiveItem(void) { Send(EV_ACTIVE_ITEM); }
void hmi_das_model_notifyData(void) { hmi_das_model_evRefresh(); }
void hmi_das_model_notifyRefresh(void) { hmi_das_model_evRefresh(); }
void hmi_das_model_notifyActiveItem(void) { hmi_das_model_evActiveItem(); }

// Returns the raw active code from the data model, not the chart's item number.
std::uint8_t HmiDasGetActiveItem(void) { return u8ActiveDisplayItem; }
