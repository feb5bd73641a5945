// Receive handlers of the warning, belt-minder, odometer and trip, fuel-economy
// and information frames.
#include "hmi_classic_model/hmi_classic_model.h"
#include "hmi_economy_model/hmi_economy_model.h"
#include "hmi_etm_zandar_model/hmi_etm_zandar_model.h"
#include "hmi_rx_handlers.h"
#include "hmi_system.h"
#include "hmi_rx_store.h"
#include "hmi_settings_model/hmi_settings_model.h"
#include "hmi_system_model/hmi_system_model.h"
#include "hmi_warnings_zandar_model/hmi_warnings_zandar_model.h"

namespace {

// Warnings the belt-minder command frames ask to show again.
constexpr std::uint8_t kRearBeltWarning297 = 53;
constexpr std::uint8_t kRearBeltWarning298 = 54;

// Kinds of the trip model's change dispatcher.
enum TripKind : std::uint8_t { kDistance = 0, kTimer = 1, kAvgFuel = 2, kFuelUsed = 3, kAvgSpeed = 4 };

// A trip field compared, stored and announced on its own.
struct TripField {
  std::uint16_t row;
  void* stored;
  // Selects the pointer type in UpdateField, so it must match the real width of the variable
  // behind stored.
  std::uint8_t size;
  // Handed to the trip model with the trip index, so that it learns which group of values changed.
  std::uint8_t kind;
};

// Takes the width from the variable's own type, so a table entry cannot disagree with its target.
// The table is constexpr, which requires variables with static storage.
template <typename T>
constexpr TripField Field(std::uint16_t row, T& var, std::uint8_t kind) {
  return {row, &var, static_cast<std::uint8_t>(sizeof(T)), kind};
}

// Restores the type that the table's void pointer has lost, then compares and stores. Any size
// other than 1 or 2 is treated as 32 bits, so a table entry for a variable of another width would
// write past it or leave part of it unset.
bool UpdateField(const TripField& f, std::uint32_t value) {
  switch (f.size) {
    case 1: return HmiRxUpdate(*static_cast<std::uint8_t*>(f.stored), value);
    case 2: return HmiRxUpdate(*static_cast<std::uint16_t*>(f.stored), value);
    default: return HmiRxUpdate(*static_cast<std::uint32_t*>(f.stored), value);
  }
}

// Per trip, in the order the trip model hears of them.
constexpr TripField kTripFields[2][12] = {
    {Field(SIG_ODO_TRIP_DATA_u32TripDistanceA, u32TripDistanceA, kDistance),
     Field(SIG_ODO_TRIP_DATA_u8TripDistanceAStatus, u8TripDistanceAStatus, kDistance),
     Field(SIG_ODO_TRIP_DATA_u16TripTimerAHours, u16TripTimerAHours, kTimer),
     Field(SIG_ODO_TRIP_DATA_u8TripTimerAMinutes, u8TripTimerAMinutes, kTimer),
     Field(SIG_ODO_TRIP_DATA_u8TripTimerASeconds, u8TripTimerASeconds, kTimer),
     Field(SIG_ODO_TRIP_DATA_u8TripTimerAStatus, u8TripTimerAStatus, kTimer),
     Field(SIG_ODO_TRIP_DATA_u32TripFuelUsedA, u32TripFuelUsedA, kFuelUsed),
     Field(SIG_ODO_TRIP_DATA_u8TripFuelUsedAStatus, u8TripFuelUsedAStatus, kFuelUsed),
     Field(SIG_ODO_TRIP_DATA_u16TripAvgFuelA, u16TripAvgFuelA, kAvgFuel),
     Field(SIG_ODO_TRIP_DATA_u8TripAvgFuelAStatus, u8TripAvgFuelAStatus, kAvgFuel),
     Field(SIG_ODO_TRIP_DATA_u16TripAvgSpeedA, u16TripAvgSpeedA, kAvgSpeed),
     Field(SIG_ODO_TRIP_DATA_u8TripAvgSpeedAStatus, u8TripAvgSpeedAStatus, kAvgSpeed)},
    {Field(SIG_ODO_TRIP_DATA_u32TripDistanceB, u32TripDistanceB, kDistance),
     Field(SIG_ODO_TRIP_DATA_u8TripDistanceBStatus, u8TripDistanceBStatus, kDistance),
     Field(SIG_ODO_TRIP_DATA_u16TripTimerBHours, u16TripTimerBHours, kTimer),
     Field(SIG_ODO_TRIP_DATA_u8TripTimerBMinutes, u8TripTimerBMinutes, kTimer),
     Field(SIG_ODO_TRIP_DATA_u8TripTimerBSeconds, u8TripTimerBSeconds, kTimer),
     Field(SIG_ODO_TRIP_DATA_u8TripTimerBStatus, u8TripTimerBStatus, kTimer),
     Field(SIG_ODO_TRIP_DATA_u32TripFuelUsedB, u32TripFuelUsedB, kFuelUsed),
     Field(SIG_ODO_TRIP_DATA_u8TripFuelUsedBStatus, u8TripFuelUsedBStatus, kFuelUsed),
     Field(SIG_ODO_TRIP_DATA_u16TripAvgFuelB, u16TripAvgFuelB, kAvgFuel),
     Field(SIG_ODO_TRIP_DATA_u8TripAvgFuelBStatus, u8TripAvgFuelBStatus, kAvgFuel),
     Field(SIG_ODO_TRIP_DATA_u16TripAvgSpeedB, u16TripAvgSpeedB, kAvgSpeed),
     Field(SIG_ODO_TRIP_DATA_u8TripAvgSpeedBStatus, u8TripAvgSpeedBStatus, kAvgSpeed)},
};

}  // namespace

// Storing comes first in both phases, so the refresh works on the new warning values. After
// initialisation the refresh is requested for each frame received, even when no value differs.
void HmiRxWarningData(const std::uint8_t* data) {
  HmiRxStoreAll(SBUS_WARNING_DATA_ID, data);
  if (!HmiRxInitDataComplete()) {
    HmiRxMarkInitFrame(SBUS_WARNING_DATA_INIT_FLAG);
    return;
  }
  hmi_system_model_evRefresh();
}

// Two models are told because both are notified of belt-minder values; each call comes after the
// whole frame is stored, so neither sees a mixture of old and new values.
void HmiRxRbmData(const std::uint8_t* data) {
  HmiRxStoreAll(SBUS_RBM_DATA_ID, data);
  if (!HmiRxInitDataComplete()) {
    HmiRxMarkInitFrame(SBUS_RBM_DATA_INIT_FLAG);
    return;
  }
  hmi_system_model_evRefresh();
  hmi_settings_model_evDataChanged();
}

// The belt-minder commands act as they come, in both phases.
void HmiRxRbmW298NewCmd(const std::uint8_t* data) {
  // The values are stored before the warning is requested and the refresh runs, so both find the
  // contents of this frame.
  HmiRxStoreAll(SBUS_RBM_W298_NEW_CMD_ID, data);
  HmiWrnRequestShow(kRearBeltWarning298);
  hmi_system_model_evRefresh();
}

// The arrival of the frame is itself the command: its data is not looked at and nothing is stored.
void HmiRxRbmW297NewCmd(const std::uint8_t*) {
  HmiWrnRequestShow(kRearBeltWarning297);
  hmi_system_model_evRefresh();
}

// After initialisation the frame is handled in three stages: the odometer group, the fields of
// trip A and then trip B, and last the fuel-economy units and the two trip statuses. Stored
// variables must not be overwritten before their comparison, or the change would go unnoticed;
// this is why the whole frame is stored at once only during initialisation.
void HmiRxOdoTripData(const std::uint8_t* data) {
  if (!HmiRxInitDataComplete()) {
    HmiRxStoreAll(SBUS_ODO_TRIP_DATA_ID, data);
    HmiRxMarkInitFrame(SBUS_ODO_TRIP_DATA_INIT_FLAG);
    return;
  }
  // The three odometer values are read into locals first, so that they can be compared as a group
  // while the old ones are still stored.
  const std::uint32_t odo = HmiRxSignal(data, SIG_ODO_TRIP_DATA_u32SysOdo);
  const auto status = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_ODO_TRIP_DATA_u8SysOdoStatus));
  const auto units = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_ODO_TRIP_DATA_u8SysOdoUnits));
  if (odo != u32SysOdo || status != u8SysOdoStatus || units != u8SysOdoUnits) {
    // The units go first: the distance-to-empty display is redrawn from the stored range with the
    // new units, while the odometer value and its status still hold their previous contents during
    // these calls.
    if (HmiRxUpdate(u8SysOdoUnits, units)) {
      hmi_system_model_evUnitsChanged();
      HmiSysShowDte(u16FuelDTE, u8SysOdoUnits);
      hmi_economy_model_fuelDataChanged(0);
    }
    // Stored before the status is announced, so the trip model's distance handling already finds
    // the new reading. If only the reading moves, say from 1000 to 1001, neither trip nor economy
    // model is called; just the odometer display and the settings model follow.
    u32SysOdo = odo;
    if (HmiRxUpdate(u8SysOdoStatus, status)) {
      hmi_classic_model_tripDataChanged(0, kDistance);
      hmi_classic_model_tripDataChanged(1, kDistance);
      hmi_economy_model_fuelDataChanged(0);
    }
    // Drawn once, after all three values are in place, however many of them changed.
    HmiSysShowOdometer(u32SysOdo, u8SysOdoStatus, u8SysOdoUnits);
    hmi_settings_model_evDataChanged();
  }
  // Index 0 is trip A and 1 is trip B. Each field is stored and announced before the next is
  // compared, so a call can see a half-updated trip. When the timer goes from 1:59:59 to 2:00:00,
  // the model is called three times with kTimer and finds 2:59:59, then 2:00:59, then 2:00:00.
  for (std::uint8_t trip = 0; trip < 2; ++trip)
    for (const TripField& f : kTripFields[trip])
      if (UpdateField(f, HmiRxSignal(data, f.row))) hmi_classic_model_tripDataChanged(trip, f.kind);
  // Checked after the trip fields, so the units event finds the new trip values.
  if (HmiRxUpdate(u8FEMetricUnitsConfig, HmiRxSignal(data, SIG_ODO_TRIP_DATA_u8FEMetricUnitsConfig)))
    hmi_system_model_evUnitsChanged();
  // Stored without a comparison or an event; the calls made earlier for this frame still find the
  // previous trip statuses.
  u8TripAStatus = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_ODO_TRIP_DATA_u8TripAStatus));
  u8TripBStatus = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_ODO_TRIP_DATA_u8TripBStatus));
}

// Fields are compared, stored and announced one after another, so a frame with three changed
// consumption values causes three calls to the economy model, and each call finds the later fields
// still unchanged.
void HmiRxFuelEcoModeData(const std::uint8_t* data) {
  if (!HmiRxInitDataComplete()) {
    HmiRxStoreAll(SBUS_FUEL_ECO_MODE_DATA_ID, data);
    HmiRxMarkInitFrame(SBUS_FUEL_ECO_MODE_DATA_INIT_FLAG);
    return;
  }
  if (HmiRxUpdate(u16FuelDTE, HmiRxSignal(data, SIG_FUEL_ECO_MODE_DATA_u16FuelDTE)))
    HmiSysShowDte(u16FuelDTE, u8SysOdoUnits);
  // The argument is evaluated before the body runs, so the new value is already stored when the
  // economy model is told.
  const auto fuel_changed = [](bool changed) {
    if (changed) hmi_economy_model_fuelDataChanged(0);
  };
  fuel_changed(HmiRxUpdate(u16FuelAFE, HmiRxSignal(data, SIG_FUEL_ECO_MODE_DATA_u16FuelAFE)));
  fuel_changed(HmiRxUpdate(u16FuelIFE, HmiRxSignal(data, SIG_FUEL_ECO_MODE_DATA_u16FuelIFE)));
  fuel_changed(HmiRxUpdate(u16AverageSpeed, HmiRxSignal(data, SIG_FUEL_ECO_MODE_DATA_u16AverageSpeed)));
  fuel_changed(HmiRxUpdate(u8FuelHistBarGraph1, HmiRxSignal(data, SIG_FUEL_ECO_MODE_DATA_u8FuelHistBarGraph1)));
  fuel_changed(HmiRxUpdate(u8FuelHistBarGraph2, HmiRxSignal(data, SIG_FUEL_ECO_MODE_DATA_u8FuelHistBarGraph2)));
  fuel_changed(HmiRxUpdate(u8FuelHistBarGraph3, HmiRxSignal(data, SIG_FUEL_ECO_MODE_DATA_u8FuelHistBarGraph3)));
  fuel_changed(HmiRxUpdate(u8FuelHistBarGraph4, HmiRxSignal(data, SIG_FUEL_ECO_MODE_DATA_u8FuelHistBarGraph4)));
  fuel_changed(HmiRxUpdate(u8FuelHistBarGraphStatus1,
                           HmiRxSignal(data, SIG_FUEL_ECO_MODE_DATA_u8FuelHistBarGraphStatus1)));
  fuel_changed(HmiRxUpdate(u8FuelHistBarGraphStatus2,
                           HmiRxSignal(data, SIG_FUEL_ECO_MODE_DATA_u8FuelHistBarGraphStatus2)));
  fuel_changed(HmiRxUpdate(u8FuelHistBarGraphStatus3,
                           HmiRxSignal(data, SIG_FUEL_ECO_MODE_DATA_u8FuelHistBarGraphStatus3)));
  fuel_changed(HmiRxUpdate(u8FuelHistBarGraphStatus4,
                           HmiRxSignal(data, SIG_FUEL_ECO_MODE_DATA_u8FuelHistBarGraphStatus4)));
  // The status is not passed to the display call, yet a change of it alone must redraw the range.
  // If both range and status change, the display is called twice, the second time with the new
  // status stored.
  if (HmiRxUpdate(u8FuelDTEStatus, HmiRxSignal(data, SIG_FUEL_ECO_MODE_DATA_u8FuelDTEStatus)))
    HmiSysShowDte(u16FuelDTE, u8SysOdoUnits);
  fuel_changed(HmiRxUpdate(u8FuelAFEStatus, HmiRxSignal(data, SIG_FUEL_ECO_MODE_DATA_u8FuelAFEStatus)));
  // This unit setting also concerns a second model, which is called after the economy model.
  if (HmiRxUpdate(u8FuelMetricUnits, HmiRxSignal(data, SIG_FUEL_ECO_MODE_DATA_u8FuelMetricUnits))) {
    hmi_economy_model_fuelDataChanged(0);
    hmi_etm_zandar_model_evUnitsChanged();
  }
  fuel_changed(HmiRxUpdate(u8FuelUnits, HmiRxSignal(data, SIG_FUEL_ECO_MODE_DATA_u8FuelUnits)));
}

// The frame is split into two groups with separate events. Each group is stored completely before
// its single event, so a listener does not see part of a group updated.
void HmiRxInformationData(const std::uint8_t* data) {
  if (!HmiRxInitDataComplete()) {
    HmiRxStoreAll(SBUS_INFORMATION_DATA_ID, data);
    HmiRxMarkInitFrame(SBUS_INFORMATION_DATA_INIT_FLAG);
    return;
  }
  const std::uint32_t miles = HmiRxSignal(data, SIG_INFORMATION_DATA_u32PelionMilesStatus);
  const auto admin = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_INFORMATION_DATA_u8PelionAdminNumberStatus));
  const auto number = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_INFORMATION_DATA_u8PelionNumberStatus));
  const auto monitoring = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_INFORMATION_DATA_u8DriverMonitoringStatus));
  const auto start_stop = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_INFORMATION_DATA_u8AutoStartStop));
  // One difference is enough to rewrite all five values, and five differences still give one
  // event. The wheel statuses below keep their previous values during that call.
  if (miles != u32PelionMilesStatus || admin != u8PelionAdminNumberStatus || number != u8PelionNumberStatus ||
      monitoring != u8DriverMonitoringStatus || start_stop != u8AutoStartStop) {
    u32PelionMilesStatus = miles;
    u8PelionAdminNumberStatus = admin;
    u8PelionNumberStatus = number;
    u8DriverMonitoringStatus = monitoring;
    u8AutoStartStop = start_stop;
    hmi_settings_model_evDataChanged();
  }
  const auto fl = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_INFORMATION_DATA_u8OstrelAWDFLStatus));
  const auto fr = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_INFORMATION_DATA_u8OstrelAWDFRStatus));
  const auto rl = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_INFORMATION_DATA_u8OstrelAWDRLStatus));
  const auto rr = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_INFORMATION_DATA_u8OstrelAWDRRStatus));
  // The same scheme for the four wheel statuses: if only fr differs, all four are written and one
  // event is sent. A frame that changes both groups sends the general settings event first and
  // this one second.
  if (fl != u8OstrelAWDFLStatus || fr != u8OstrelAWDFRStatus || rl != u8OstrelAWDRLStatus ||
      rr != u8OstrelAWDRRStatus) {
    u8OstrelAWDFLStatus = fl;
    u8OstrelAWDFRStatus = fr;
    u8OstrelAWDRLStatus = rl;
    u8OstrelAWDRRStatus = rr;
    hmi_settings_model_evAwdStatus();
  }
}
