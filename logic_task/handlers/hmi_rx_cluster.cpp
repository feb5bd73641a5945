// Receive handlers of the cluster's own frames: gauges, configuration, gear,
// telltales, gauge layer offsets, outside temperature, compass, welcome and
// self-test.
#include "hmi_classic_model/hmi_classic_model.h"
#include "hmi_economy_model/hmi_economy_model.h"
#include "hmi_rx_handlers.h"
#include "hmi_system.h"
#include "hmi_rx_store.h"
#include "hmi_settings_model/hmi_settings_model.h"
#include "hmi_system_model/hmi_system_model.h"
#include "hmi_view_entry.h"

namespace {

// The limits are in the units of the received signals, because they are compared with them
// directly.
constexpr std::uint32_t kSpeedoLimit = 2500;
constexpr std::uint32_t kTachoLimit = 1500;
constexpr std::uint32_t kFuelLimit = 670;
constexpr std::uint32_t kTempLimit = 685;

// A gauge value is capped while its pointer state is 1.
std::uint32_t GaugeLimited(std::uint32_t value, std::uint32_t pointer_state, std::uint32_t limit) {
  // With the fuel limit of 670, a value of 700 becomes 670 in pointer state 1 and stays 700 in any
  // other state.
  return pointer_state == 1 && value > limit ? limit : value;
}

// The numeric scale belongs to vehicle type 0.
std::uint32_t GaugeScaleMode() { return u8VehicleTypeConfig == 0 ? 1u : 0u; }

// Sets the three fields together. The scale mode is taken from the vehicle type known at this
// moment, so a later change of type has to go through GaugeRescale.
void GaugeStore(tGfxGauge& gauge, std::uint32_t value, std::uint32_t pointer_state, std::uint32_t limit) {
  gauge.value = GaugeLimited(value, pointer_state, limit);
  gauge.scaleMode = GaugeScaleMode();
  gauge.pointerState = pointer_state;
}

// After a change of the vehicle type: the new scale, and the stored value capped again.
void GaugeRescale(tGfxGauge& gauge, std::uint32_t limit) {
  gauge.scaleMode = GaugeScaleMode();
  // The cap depends on the pointer state and not on the scale, so a value that GaugeStore has
  // already capped comes out unchanged.
  gauge.value = GaugeLimited(gauge.value, gauge.pointerState, limit);
}

// A needle: on a change of the received value, store it capped and move the
// needle. The comparison is with the stored (capped) value, so a value that
// stays above the limit moves the needle again with every frame.
void Needle(std::uint32_t& stored, std::uint32_t received, std::uint32_t limit, void (*view)(std::uint32_t)) {
  if (received == stored) return;
  // Model and view get the same capped number: with a limit of 2500, a received 2600 is both
  // stored and shown as 2500.
  stored = received > limit ? limit : received;
  view(stored);
}

// Signals arrive as unsigned numbers, so a negative byte has to be reinterpreted: 0xFE is 254 on
// arrival and becomes -2, while 0x7F stays 127. Bits above the lowest eight are dropped.
std::int32_t SignExtend8(std::uint32_t raw) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(raw)); }

}  // namespace

// All signals are decoded up front because both phases use them. The first phase only fills the
// model and marks the frame; the second compares each value with the model and calls a view only
// for what differs.
void HmiRxGaugeData(const std::uint8_t* data) {
  const std::uint32_t speedo = HmiRxSignal(data, SIG_GAUGE_DATA_u32SysSpeedoGauge);
  const std::uint32_t tacho = HmiRxSignal(data, SIG_GAUGE_DATA_u32SysTachGauge);
  const std::uint32_t fuel = HmiRxSignal(data, SIG_GAUGE_DATA_sFuelLevel_value);
  const std::uint32_t temp = HmiRxSignal(data, SIG_GAUGE_DATA_sEngineTemp_value);
  const std::uint32_t fuel_state = HmiRxSignal(data, SIG_GAUGE_DATA_sFuelLevel_state);
  const std::uint32_t temp_state = HmiRxSignal(data, SIG_GAUGE_DATA_sEngineTemp_state);
  const std::uint32_t retraction = HmiRxSignal(data, SIG_GAUGE_DATA_u8SysPointerRetraction);

  if (!HmiRxInitDataComplete()) {
    u32SysSpeedoGauge = speedo;
    u32SysTachGauge = tacho;
    GaugeStore(sFuelLevel, fuel, fuel_state, kFuelLimit);
    GaugeStore(sEngineTemp, temp, temp_state, kTempLimit);
    u8SysPointerRetraction = static_cast<std::uint8_t>(retraction);
    // Marked last, so that the values are already in the model when the frame counts as received.
    HmiRxMarkInitFrame(SBUS_GAUGE_DATA_INIT_FLAG);
    return;
  }
  Needle(u32SysSpeedoGauge, speedo, kSpeedoLimit, HmiViewSpeedometerSet);
  Needle(u32SysTachGauge, tacho, kTachoLimit, HmiViewTachometerSet);
  // The pointer state is compared too, because the cap depends on it. In state 1 a steady 700 is
  // stored as 670 and so differs again with the next frame, which updates the view every time; in
  // another state it is stored as 700 and the next equal frame is quiet.
  if (fuel != sFuelLevel.value || fuel_state != sFuelLevel.pointerState) {
    GaugeStore(sFuelLevel, fuel, fuel_state, kFuelLimit);
    HmiViewFuelGaugeUpdate(&sFuelLevel);
  }
  if (temp != sEngineTemp.value || temp_state != sEngineTemp.pointerState) {
    GaugeStore(sEngineTemp, temp, temp_state, kTempLimit);
    HmiViewTempGaugeUpdate(&sEngineTemp);
  }
  // The result is ignored: a changed retraction value is kept in the model, and no view is called
  // for it here.
  HmiRxUpdate(u8SysPointerRetraction, retraction);
}

// The first phase takes the frame over as a whole. The second goes field by field, because each
// changed setting has its own followers to notify.
void HmiRxHmiConfigData(const std::uint8_t* data) {
  if (!HmiRxInitDataComplete()) {
    HmiRxStoreAll(SBUS_HMI_CONFIG_DATA_ID, data);
    HmiRxMarkInitFrame(SBUS_HMI_CONFIG_DATA_INIT_FLAG);
    u8FuelEconomyMenuConfig = HmiFuelMenuAvailable();
    // Both copies start out equal, so the first frame of the second phase reports a menu change
    // only if the availability has really changed since.
    u8LastFuelEconomyMenuConfig = u8FuelEconomyMenuConfig;
    return;
  }
  if (HmiRxUpdate(u8NoConfig, HmiRxSignal(data, SIG_HMI_CONFIG_DATA_u8NoConfig))) hmi_system_model_evRefresh();
  if (HmiRxUpdate(u8EngineTypeConfig, HmiRxSignal(data, SIG_HMI_CONFIG_DATA_u8EngineTypeConfig)))
    HmiSysShowRedline(u8EngineTypeConfig);
  // The condition itself stores the new type, and GaugeRescale relies on that, since the scale
  // mode is read from the stored type. A change from 0 to 1 turns the scale mode from 1 to 0; a
  // change from 1 to 2 leaves it at 0, but both gauges are still updated.
  if (HmiRxUpdate(u8VehicleTypeConfig, HmiRxSignal(data, SIG_HMI_CONFIG_DATA_u8VehicleTypeConfig))) {
    hmi_economy_model_fuelDataChanged(0);
    hmi_classic_model_tripDataChanged(0, 0);
    hmi_classic_model_tripDataChanged(1, 0);
    GaugeRescale(sFuelLevel, kFuelLimit);
    HmiViewFuelGaugeUpdate(&sFuelLevel);
    GaugeRescale(sEngineTemp, kTempLimit);
    HmiViewTempGaugeUpdate(&sEngineTemp);
    HmiSysShowDte(u16FuelDTE, u8SysOdoUnits);
  }
  HmiRxUpdate(u8WelcomeConfig, HmiRxSignal(data, SIG_HMI_CONFIG_DATA_u8WelcomeConfig));
  if (HmiRxUpdate(u8FuelHistoryConfig, HmiRxSignal(data, SIG_HMI_CONFIG_DATA_u8FuelHistoryConfig)))
    hmi_economy_model_fuelDataChanged(0);
  if (HmiRxUpdate(u8AverageSpeedConfig, HmiRxSignal(data, SIG_HMI_CONFIG_DATA_u8AverageSpeedConfig)))
    hmi_economy_model_fuelDataChanged(0);
  if (HmiRxUpdate(u8FuelIFEConfig, HmiRxSignal(data, SIG_HMI_CONFIG_DATA_u8FuelIFEConfig)))
    hmi_economy_model_fuelDataChanged(0);
  if (HmiRxUpdate(u8ICPlantConfigUnits, HmiRxSignal(data, SIG_HMI_CONFIG_DATA_u8ICPlantConfigUnits))) {
    hmi_settings_model_evDataChanged();
    HmiStgApplySecondScale();
  }
  // Worked out again only after the settings above are stored. The event goes out on a difference
  // from the last result: a step from 0 to 1 sends it once, and the next frame finds 1 on both
  // sides.
  u8FuelEconomyMenuConfig = HmiFuelMenuAvailable();
  if (u8FuelEconomyMenuConfig != u8LastFuelEconomyMenuConfig) {
    u8LastFuelEconomyMenuConfig = u8FuelEconomyMenuConfig;
    hmi_system_model_evFuelEconomyMenuConfig();
  }
  // Sent with every frame of the second phase, whether or not a setting changed.
  hmi_settings_model_evDataChanged();
}

// Stored in both phases without a comparison, so in the second phase every frame updates the view,
// even one that repeats the last gear.
void HmiRxGearData(const std::uint8_t* data) {
  HmiRxStoreAll(SBUS_GEAR_DATA_ID, data);
  if (!HmiRxInitDataComplete()) {
    HmiRxMarkInitFrame(SBUS_GEAR_DATA_INIT_FLAG);
    return;
  }
  HmiViewPrndsUpdate(&stSysGear);
}

void HmiRxFlashingTtData(const std::uint8_t* data) {
  HmiRxStoreAll(SBUS_FLASHING_TT_DATA_ID, data);
  if (!HmiRxInitDataComplete()) {
    HmiRxMarkInitFrame(SBUS_FLASHING_TT_DATA_INIT_FLAG);
    return;
  }
  // The view is handed the stored structure, so the store above has to come first.
  HmiViewTelltalesFlashingUpdate(&stSysTelltalesFlashing);
}

void HmiRxNonFreqChangingTtData(const std::uint8_t* data) {
  HmiRxStoreAll(SBUS_NON_FREQ_CHANGING_TT_DATA_ID, data);
  if (!HmiRxInitDataComplete()) {
    HmiRxMarkInitFrame(SBUS_NON_FREQ_CHANGING_TT_DATA_INIT_FLAG);
    return;
  }
  HmiViewTelltalesNonFreqUpdate(&stSysTelltalesNonFreq);
  // Unlike the flashing telltales, these also make the system model re-evaluate, after the view
  // has been updated.
  hmi_system_model_evRefresh();
}

// Acts at once in both phases: the gauge layers move with every frame.
void HmiRxGaugeXyOffsetData(const std::uint8_t* data) {
  // The offsets are signed bytes: 0xFF has to reach the view as -1 and not as 255. They are not
  // kept in the model here.
  HmiViewSpeedoLayerPositionSet(SignExtend8(HmiRxSignal(data, SIG_GAUGE_XY_OFFSET_DATA_speedoLayerXOffset)),
                                SignExtend8(HmiRxSignal(data, SIG_GAUGE_XY_OFFSET_DATA_speedoLayerYOffset)));
  HmiViewTachoLayerPositionSet(SignExtend8(HmiRxSignal(data, SIG_GAUGE_XY_OFFSET_DATA_tachoLayerXOffset)),
                               SignExtend8(HmiRxSignal(data, SIG_GAUGE_XY_OFFSET_DATA_tachoLayerYOffset)));
  if (!HmiRxInitDataComplete()) HmiRxMarkInitFrame(SBUS_GAUGE_XY_OFFSET_DATA_INIT_FLAG);
}

void HmiRxOatData(const std::uint8_t* data) {
  const auto value = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_OAT_DATA_u8oat_value));
  const auto units = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_OAT_DATA_u8oat_units));
  const auto status = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_OAT_DATA_u8oat_status));
  // Has to be worked out before the three stores below, which overwrite the values it compares
  // with. The signals are already narrowed to bytes, so like is compared with like.
  const bool changed = value != u8oat_value || units != u8oat_units || status != u8oat_status;
  u8oat_value = value;
  u8oat_units = units;
  u8oat_status = status;
  if (!HmiRxInitDataComplete()) {
    HmiRxMarkInitFrame(SBUS_OAT_DATA_INIT_FLAG);
    return;
  }
  // A change of one field shows all three again, since the display call takes them together.
  if (changed) HmiSysShowOat(u8oat_value, u8oat_units, u8oat_status);
}

void HmiRxCompassData(const std::uint8_t* data) {
  const auto value = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_COMPASS_DATA_u8compass_value));
  const auto status = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_COMPASS_DATA_u8compass_status));
  // Taken before the stores for the same reason as in HmiRxOatData; afterwards both sides would be
  // equal and no change would ever be seen.
  const bool changed = value != u8compass_value || status != u8compass_status;
  u8compass_value = value;
  u8compass_status = status;
  if (!HmiRxInitDataComplete()) {
    HmiRxMarkInitFrame(SBUS_COMPASS_DATA_INIT_FLAG);
    return;
  }
  if (changed) HmiSysShowCompass(u8compass_value, u8compass_status);
}

void HmiRxWelcomeData(const std::uint8_t* data) {
  const std::uint32_t state = HmiRxSignal(data, SIG_WELCOME_DATA_u8WelcomeState);
  if (!HmiRxInitDataComplete()) {
    u8WelcomeState = static_cast<std::uint8_t>(state);
    HmiRxMarkInitFrame(SBUS_WELCOME_DATA_INIT_FLAG);
    return;
  }
  // Stored before the refresh, so the system model evaluates the new state; a repeated state
  // causes no refresh.
  if (HmiRxUpdate(u8WelcomeState, state)) hmi_system_model_evRefresh();
}

// No initialisation frame: stored every time, and after the initialisation the
// system model re-evaluates with every frame.
void HmiRxSelfTestData(const std::uint8_t* data) {
  HmiRxStoreAll(SBUS_SELF_TEST_DATA_ID, data);
  // The store above comes first, so that the re-evaluation works on this frame's values.
  if (HmiRxInitDataComplete()) hmi_system_model_evRefresh();
}
