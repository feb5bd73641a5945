// The warning evaluators: each warning is raised by one bit of one of the 79
// warning words of the data model. On every refresh each warning's evaluator
// samples its bit (while the ignition position allows it) and switches the warning
// active or inactive when the sample changes. Three kinds:
//   plain       raise on a rising sample, clear on a falling one;
//   latching    (the timed pop-ups) a falling sample clears the warning only once it
//               has been acknowledged, so it stays until its display time is over;
//   count-down  (94 and 96) like plain, and the first of the two that rises starts
//               the shared 30-s count-down on soft timer 16, which stops when both
//               have gone.
// Leaving the allowed ignition positions drops the warning at once, of any kind.
#include <array>
#include <cstring>

#include "hmi_data_model.h"
#include "hmi_timers.h"
#include "hmi_warnings.h"
#include "hmi_warnings_zandar_model/hmi_warnings_zandar_model.h"

// Turns the sampled warning bits into HmiWrnSetActive calls, made on changes alone. The
// word-and-bit table is inverted at compile time, so an evaluator goes from a warning id straight
// to its getter and mask. The last accepted sample of each id is kept in gPrevious, and a new
// sample counts as a change when it differs from that entry. The two count-down warnings also read
// each other's entry to find out whether the shared timer may stop. This flag is set when the
// first of the two rises and is cleared when the last one falls.
std::uint8_t u8WrnCountDownActive = 0;
// Seconds left, loaded by the first rise, lowered by HmiWrnCountDownStep and printed by
// CountDownLine. It is 0 when idle but also after the count has run out with a warning still up,
// so u8WrnCountDownActive, not this value, decides whether a rise starts a new count.
std::uint8_t u8WrnCountDown = 0;

namespace {

using Getter = std::uint16_t (*)(void);

// One row per warning bit; a word with several warnings has several rows. The row holds a function
// pointer instead of a value because the words change at run time while the table is a
// compile-time constant.
struct WordBit {
  Getter word;
  // Counted from 0 at the least significant end. EveryIdOnce accepts 0 to 15, the bits of the
  // 16-bit value that a getter returns.
  std::uint8_t bit;
  // Also the index into gPrevious, kSource and tWrnProperties, so renumbering a warning moves its
  // entry in all of them.
  std::uint16_t id;
};

// One getter per warning word.
#define HMI_WRN_GETTER(word) \
  std::uint16_t HmiWrnGetSignal_##word(void) { return word; }
// Each getter reads its variable when called, so an evaluation sees the current value. The return
// type brings the words to a common 16-bit form, which lets getters for differently sized
// variables share one pointer type. The argument has to be a plain variable name because it is
// pasted into the function name.
HMI_WRN_GETTER(u8RemoveObjectsPassWrn)
HMI_WRN_GETTER(u8ServiceKorvaneWrn)
HMI_WRN_GETTER(u8TransNotInParkWrn)
HMI_WRN_GETTER(u8TransNotInParkRunStrWrn)
HMI_WRN_GETTER(u8EngineOnWrn)
HMI_WRN_GETTER(u16DoorAjarWrn)
HMI_WRN_GETTER(u8VehicleModeTransportWrn)
HMI_WRN_GETTER(u8VehicleModeFactoryWrn)
HMI_WRN_GETTER(u8PowerSteeringWrn)
HMI_WRN_GETTER(u8SteeringMalfWrn)
HMI_WRN_GETTER(u8SteeringWheelLockWrn)
HMI_WRN_GETTER(u8PerimeterAlarmWrn)
HMI_WRN_GETTER(u8LowOilPressureRTT)
HMI_WRN_GETTER(u8ChargingSysRTT)
HMI_WRN_GETTER(u8EngineTempRTT)
HMI_WRN_GETTER(u8PowertrainCoolingWrn)
HMI_WRN_GETTER(u8CheckBrakeSysWrn)
HMI_WRN_GETTER(u8BrakeFluidLow)
HMI_WRN_GETTER(u8ParkBrakeWrn)
HMI_WRN_GETTER(u8AutoparkFaultWrn)
HMI_WRN_GETTER(u8AlarmReducedGuardWrn)
HMI_WRN_GETTER(u8ParkAidWrn)
HMI_WRN_GETTER(u16TPMSWrn)
HMI_WRN_GETTER(u8CrossTrafficAlertWrn)
HMI_WRN_GETTER(u8BlindSpotMonitoringWrn)
HMI_WRN_GETTER(u8W296_status)
HMI_WRN_GETTER(u8W297_status)
HMI_WRN_GETTER(u8W298_status)
HMI_WRN_GETTER(u8LowFuelRTT)
HMI_WRN_GETTER(u8AWDWrn)
HMI_WRN_GETTER(u8PowertrainAWDRTT)
HMI_WRN_GETTER(u8PowertrainWrenchRTT)
HMI_WRN_GETTER(u8LaneAssistWrn)
HMI_WRN_GETTER(u8DriverAlertWrn)
HMI_WRN_GETTER(u8LowWashFluidRTT)
HMI_WRN_GETTER(u8OilChangeRequiredWrn)
HMI_WRN_GETTER(u8OilChangeSoonWrn)
HMI_WRN_GETTER(u8AdaptiveHeadLampsWrn)
HMI_WRN_GETTER(u8DimmingWrn)
HMI_WRN_GETTER(u8StartingSystemWrn)
HMI_WRN_GETTER(u8PEPSWrn)
HMI_WRN_GETTER(u8RemoteStartWrn)
HMI_WRN_GETTER(u8ParkLockWrn)
HMI_WRN_GETTER(u8ImmobilizerWrn)
HMI_WRN_GETTER(u8AutomaticEngineIdleShutdownWrn)
HMI_WRN_GETTER(u8LoadShedLowBattWrn)
HMI_WRN_GETTER(u8LoadShedPowerOffWrn)
HMI_WRN_GETTER(u8ForwardCollisionWrn)
HMI_WRN_GETTER(u16AdaptiveCruiseControlWrn)
HMI_WRN_GETTER(u8WaterInFuelRTT)
HMI_WRN_GETTER(u8CheckFuelFillInletWrn)
HMI_WRN_GETTER(u8TractionControlWrn)
HMI_WRN_GETTER(u8PelionActiveDriveSafelyWrn)
HMI_WRN_GETTER(u8PelionVehicleSpeedLimiterWrn)
HMI_WRN_GETTER(u8PelionCheckSpeedDriveSafelyWrn)
HMI_WRN_GETTER(u8PelionBuckleUpToUnmuteRadioWrn)
HMI_WRN_GETTER(u8PelionTracCtrlAlwaysOnWrn)
HMI_WRN_GETTER(u8PelionParkAidCannotbeDeactivatedWrn)
HMI_WRN_GETTER(u8PelionLDWOnWrn)
HMI_WRN_GETTER(u8CCDFaultWrn)
HMI_WRN_GETTER(u8FuelOperatedHeaterWrn)
HMI_WRN_GETTER(u16StopStartWrn)
HMI_WRN_GETTER(u8ShiftbyWireMessage2To5Wrn)
HMI_WRN_GETTER(u8ShiftbyWireMessageLimitedModeWrn)
HMI_WRN_GETTER(u8ShiftbyWireMessage8To14Wrn)
HMI_WRN_GETTER(u8ShiftbyWireMessage15To21Wrn)
HMI_WRN_GETTER(u8ShiftbyWireNeutralTowWrn)
HMI_WRN_GETTER(u8SpinoutDetectedHazardsActivatedWrn)
HMI_WRN_GETTER(u8TrimSwitchInhibitWrn)
HMI_WRN_GETTER(u8PowerChildLockWrn)
HMI_WRN_GETTER(u8FactoryKeypadCodeWrn)
HMI_WRN_GETTER(u16ElectricParkBrakeWrn)
HMI_WRN_GETTER(u8ElectricParkBrakeReleaseWrn)
HMI_WRN_GETTER(u16TransmissionWrn)
HMI_WRN_GETTER(u8HillStartAssistNotAvailableWrn)
HMI_WRN_GETTER(u8LowKeyFOBBatteryWrn)
HMI_WRN_GETTER(u8TalluneWrn)
HMI_WRN_GETTER(u8MemorySeatWrn)
HMI_WRN_GETTER(u8TrailerWrn)
#undef HMI_WRN_GETTER

// Each word with the bits that raise a warning: (getter, bit, warning id).
constexpr WordBit kWordBits[] = {
    {HmiWrnGetSignal_u8RemoveObjectsPassWrn, 0, 1},
    {HmiWrnGetSignal_u8ServiceKorvaneWrn, 0, 2},
    {HmiWrnGetSignal_u8TransNotInParkWrn, 0, 3},
    {HmiWrnGetSignal_u8TransNotInParkRunStrWrn, 0, 4},
    {HmiWrnGetSignal_u8EngineOnWrn, 0, 5},
    {HmiWrnGetSignal_u16DoorAjarWrn, 0, 13}, {HmiWrnGetSignal_u16DoorAjarWrn, 1, 6},
    {HmiWrnGetSignal_u16DoorAjarWrn, 2, 9}, {HmiWrnGetSignal_u16DoorAjarWrn, 3, 11},
    {HmiWrnGetSignal_u16DoorAjarWrn, 4, 12}, {HmiWrnGetSignal_u16DoorAjarWrn, 5, 16},
    {HmiWrnGetSignal_u16DoorAjarWrn, 6, 14}, {HmiWrnGetSignal_u16DoorAjarWrn, 7, 15},
    {HmiWrnGetSignal_u16DoorAjarWrn, 8, 10},
    {HmiWrnGetSignal_u8VehicleModeTransportWrn, 0, 7},
    {HmiWrnGetSignal_u8VehicleModeFactoryWrn, 0, 8},
    {HmiWrnGetSignal_u8PowerSteeringWrn, 0, 19}, {HmiWrnGetSignal_u8PowerSteeringWrn, 1, 17},
    {HmiWrnGetSignal_u8PowerSteeringWrn, 2, 18},
    {HmiWrnGetSignal_u8SteeringMalfWrn, 0, 20},
    {HmiWrnGetSignal_u8SteeringWheelLockWrn, 0, 21},
    {HmiWrnGetSignal_u8PerimeterAlarmWrn, 0, 22},
    {HmiWrnGetSignal_u8LowOilPressureRTT, 0, 23},
    {HmiWrnGetSignal_u8ChargingSysRTT, 0, 24},
    {HmiWrnGetSignal_u8EngineTempRTT, 0, 25},
    {HmiWrnGetSignal_u8PowertrainCoolingWrn, 0, 26},
    {HmiWrnGetSignal_u8CheckBrakeSysWrn, 0, 27},
    {HmiWrnGetSignal_u8BrakeFluidLow, 0, 28},
    {HmiWrnGetSignal_u8ParkBrakeWrn, 0, 29},
    {HmiWrnGetSignal_u8AutoparkFaultWrn, 0, 30},
    {HmiWrnGetSignal_u8AlarmReducedGuardWrn, 0, 31},
    {HmiWrnGetSignal_u8ParkAidWrn, 0, 34}, {HmiWrnGetSignal_u8ParkAidWrn, 1, 35},
    {HmiWrnGetSignal_u8ParkAidWrn, 2, 36}, {HmiWrnGetSignal_u8ParkAidWrn, 3, 33},
    {HmiWrnGetSignal_u8ParkAidWrn, 4, 32},
    {HmiWrnGetSignal_u16TPMSWrn, 0, 37}, {HmiWrnGetSignal_u16TPMSWrn, 1, 38}, {HmiWrnGetSignal_u16TPMSWrn, 2, 39},
    {HmiWrnGetSignal_u16TPMSWrn, 3, 40}, {HmiWrnGetSignal_u16TPMSWrn, 4, 41}, {HmiWrnGetSignal_u16TPMSWrn, 5, 42},
    {HmiWrnGetSignal_u16TPMSWrn, 6, 43}, {HmiWrnGetSignal_u16TPMSWrn, 8, 44}, {HmiWrnGetSignal_u16TPMSWrn, 9, 45},
    {HmiWrnGetSignal_u8CrossTrafficAlertWrn, 0, 51}, {HmiWrnGetSignal_u8CrossTrafficAlertWrn, 1, 49},
    {HmiWrnGetSignal_u8CrossTrafficAlertWrn, 2, 46}, {HmiWrnGetSignal_u8CrossTrafficAlertWrn, 3, 47},
    {HmiWrnGetSignal_u8BlindSpotMonitoringWrn, 0, 50}, {HmiWrnGetSignal_u8BlindSpotMonitoringWrn, 1, 48},
    {HmiWrnGetSignal_u8W296_status, 0, 52},
    {HmiWrnGetSignal_u8W297_status, 0, 53},
    {HmiWrnGetSignal_u8W298_status, 0, 54},
    {HmiWrnGetSignal_u8LowFuelRTT, 0, 55},
    {HmiWrnGetSignal_u8AWDWrn, 0, 59}, {HmiWrnGetSignal_u8AWDWrn, 1, 57}, {HmiWrnGetSignal_u8AWDWrn, 2, 56},
    {HmiWrnGetSignal_u8PowertrainAWDRTT, 0, 58},
    {HmiWrnGetSignal_u8PowertrainWrenchRTT, 0, 60},
    {HmiWrnGetSignal_u8LaneAssistWrn, 0, 63}, {HmiWrnGetSignal_u8LaneAssistWrn, 1, 61},
    {HmiWrnGetSignal_u8LaneAssistWrn, 2, 62}, {HmiWrnGetSignal_u8LaneAssistWrn, 3, 65},
    {HmiWrnGetSignal_u8LaneAssistWrn, 4, 66}, {HmiWrnGetSignal_u8LaneAssistWrn, 5, 64},
    {HmiWrnGetSignal_u8DriverAlertWrn, 1, 67}, {HmiWrnGetSignal_u8DriverAlertWrn, 2, 68},
    {HmiWrnGetSignal_u8LowWashFluidRTT, 0, 69},
    {HmiWrnGetSignal_u8OilChangeRequiredWrn, 0, 70},
    {HmiWrnGetSignal_u8OilChangeSoonWrn, 0, 71},
    {HmiWrnGetSignal_u8AdaptiveHeadLampsWrn, 0, 72},
    {HmiWrnGetSignal_u8DimmingWrn, 0, 73}, {HmiWrnGetSignal_u8DimmingWrn, 1, 74},
    {HmiWrnGetSignal_u8StartingSystemWrn, 0, 75}, {HmiWrnGetSignal_u8StartingSystemWrn, 1, 76},
    {HmiWrnGetSignal_u8StartingSystemWrn, 2, 83}, {HmiWrnGetSignal_u8StartingSystemWrn, 3, 85},
    {HmiWrnGetSignal_u8PEPSWrn, 0, 77}, {HmiWrnGetSignal_u8PEPSWrn, 1, 78}, {HmiWrnGetSignal_u8PEPSWrn, 2, 87},
    {HmiWrnGetSignal_u8RemoteStartWrn, 0, 79}, {HmiWrnGetSignal_u8RemoteStartWrn, 1, 80},
    {HmiWrnGetSignal_u8RemoteStartWrn, 2, 217},
    {HmiWrnGetSignal_u8ParkLockWrn, 0, 81}, {HmiWrnGetSignal_u8ParkLockWrn, 1, 82},
    {HmiWrnGetSignal_u8ImmobilizerWrn, 0, 91}, {HmiWrnGetSignal_u8ImmobilizerWrn, 1, 90},
    {HmiWrnGetSignal_u8ImmobilizerWrn, 2, 88}, {HmiWrnGetSignal_u8ImmobilizerWrn, 3, 92},
    {HmiWrnGetSignal_u8ImmobilizerWrn, 4, 93}, {HmiWrnGetSignal_u8ImmobilizerWrn, 5, 84},
    {HmiWrnGetSignal_u8ImmobilizerWrn, 6, 86}, {HmiWrnGetSignal_u8ImmobilizerWrn, 7, 89},
    {HmiWrnGetSignal_u8AutomaticEngineIdleShutdownWrn, 0, 94},
    {HmiWrnGetSignal_u8AutomaticEngineIdleShutdownWrn, 1, 95},
    {HmiWrnGetSignal_u8AutomaticEngineIdleShutdownWrn, 2, 96},
    {HmiWrnGetSignal_u8LoadShedLowBattWrn, 0, 97},
    {HmiWrnGetSignal_u8LoadShedPowerOffWrn, 0, 98},
    {HmiWrnGetSignal_u8ForwardCollisionWrn, 1, 161}, {HmiWrnGetSignal_u8ForwardCollisionWrn, 2, 100},
    {HmiWrnGetSignal_u8ForwardCollisionWrn, 3, 99},
    {HmiWrnGetSignal_u16AdaptiveCruiseControlWrn, 0, 187}, {HmiWrnGetSignal_u16AdaptiveCruiseControlWrn, 1, 122},
    {HmiWrnGetSignal_u16AdaptiveCruiseControlWrn, 2, 160}, {HmiWrnGetSignal_u16AdaptiveCruiseControlWrn, 4, 188},
    {HmiWrnGetSignal_u16AdaptiveCruiseControlWrn, 5, 101}, {HmiWrnGetSignal_u16AdaptiveCruiseControlWrn, 6, 102},
    {HmiWrnGetSignal_u16AdaptiveCruiseControlWrn, 7, 123}, {HmiWrnGetSignal_u16AdaptiveCruiseControlWrn, 8, 186},
    {HmiWrnGetSignal_u8WaterInFuelRTT, 0, 103},
    {HmiWrnGetSignal_u8CheckFuelFillInletWrn, 0, 104},
    {HmiWrnGetSignal_u8TractionControlWrn, 0, 106}, {HmiWrnGetSignal_u8TractionControlWrn, 1, 107},
    {HmiWrnGetSignal_u8TractionControlWrn, 2, 105}, {HmiWrnGetSignal_u8TractionControlWrn, 3, 108},
    {HmiWrnGetSignal_u8PelionActiveDriveSafelyWrn, 0, 109},
    {HmiWrnGetSignal_u8PelionVehicleSpeedLimiterWrn, 0, 110},
    {HmiWrnGetSignal_u8PelionVehicleSpeedLimiterWrn, 1, 111},
    {HmiWrnGetSignal_u8PelionVehicleSpeedLimiterWrn, 2, 114},
    {HmiWrnGetSignal_u8PelionVehicleSpeedLimiterWrn, 3, 113},
    {HmiWrnGetSignal_u8PelionCheckSpeedDriveSafelyWrn, 0, 112},
    {HmiWrnGetSignal_u8PelionBuckleUpToUnmuteRadioWrn, 0, 115},
    {HmiWrnGetSignal_u8PelionTracCtrlAlwaysOnWrn, 0, 116}, {HmiWrnGetSignal_u8PelionTracCtrlAlwaysOnWrn, 1, 117},
    {HmiWrnGetSignal_u8PelionParkAidCannotbeDeactivatedWrn, 0, 118},
    {HmiWrnGetSignal_u8PelionLDWOnWrn, 0, 119},
    {HmiWrnGetSignal_u8CCDFaultWrn, 0, 120}, {HmiWrnGetSignal_u8CCDFaultWrn, 1, 121},
    {HmiWrnGetSignal_u8FuelOperatedHeaterWrn, 0, 128}, {HmiWrnGetSignal_u8FuelOperatedHeaterWrn, 1, 125},
    {HmiWrnGetSignal_u8FuelOperatedHeaterWrn, 2, 126}, {HmiWrnGetSignal_u8FuelOperatedHeaterWrn, 3, 127},
    {HmiWrnGetSignal_u8FuelOperatedHeaterWrn, 4, 124}, {HmiWrnGetSignal_u8FuelOperatedHeaterWrn, 6, 129},
    {HmiWrnGetSignal_u16StopStartWrn, 0, 130}, {HmiWrnGetSignal_u16StopStartWrn, 1, 131},
    {HmiWrnGetSignal_u16StopStartWrn, 2, 132}, {HmiWrnGetSignal_u16StopStartWrn, 4, 133},
    {HmiWrnGetSignal_u16StopStartWrn, 5, 134}, {HmiWrnGetSignal_u16StopStartWrn, 6, 135},
    {HmiWrnGetSignal_u16StopStartWrn, 7, 136}, {HmiWrnGetSignal_u16StopStartWrn, 8, 137},
    {HmiWrnGetSignal_u16StopStartWrn, 9, 138}, {HmiWrnGetSignal_u16StopStartWrn, 10, 205},
    {HmiWrnGetSignal_u16StopStartWrn, 11, 206},
    {HmiWrnGetSignal_u8ShiftbyWireMessage2To5Wrn, 0, 139}, {HmiWrnGetSignal_u8ShiftbyWireMessage2To5Wrn, 1, 140},
    {HmiWrnGetSignal_u8ShiftbyWireMessage2To5Wrn, 2, 141}, {HmiWrnGetSignal_u8ShiftbyWireMessage2To5Wrn, 3, 142},
    {HmiWrnGetSignal_u8ShiftbyWireMessageLimitedModeWrn, 0, 143},
    {HmiWrnGetSignal_u8ShiftbyWireMessage8To14Wrn, 0, 155}, {HmiWrnGetSignal_u8ShiftbyWireMessage8To14Wrn, 1, 144},
    {HmiWrnGetSignal_u8ShiftbyWireMessage8To14Wrn, 3, 147}, {HmiWrnGetSignal_u8ShiftbyWireMessage8To14Wrn, 4, 146},
    {HmiWrnGetSignal_u8ShiftbyWireMessage8To14Wrn, 5, 148}, {HmiWrnGetSignal_u8ShiftbyWireMessage8To14Wrn, 6, 151},
    {HmiWrnGetSignal_u8ShiftbyWireMessage15To21Wrn, 0, 149},
    {HmiWrnGetSignal_u8ShiftbyWireMessage15To21Wrn, 1, 150},
    {HmiWrnGetSignal_u8ShiftbyWireMessage15To21Wrn, 2, 152},
    {HmiWrnGetSignal_u8ShiftbyWireMessage15To21Wrn, 3, 153},
    {HmiWrnGetSignal_u8ShiftbyWireMessage15To21Wrn, 4, 145},
    {HmiWrnGetSignal_u8ShiftbyWireMessage15To21Wrn, 5, 158},
    {HmiWrnGetSignal_u8ShiftbyWireNeutralTowWrn, 0, 154}, {HmiWrnGetSignal_u8ShiftbyWireNeutralTowWrn, 1, 157},
    {HmiWrnGetSignal_u8ShiftbyWireNeutralTowWrn, 2, 156},
    {HmiWrnGetSignal_u8SpinoutDetectedHazardsActivatedWrn, 0, 159},
    {HmiWrnGetSignal_u8TrimSwitchInhibitWrn, 0, 162},
    {HmiWrnGetSignal_u8PowerChildLockWrn, 0, 163},
    {HmiWrnGetSignal_u8FactoryKeypadCodeWrn, 0, 164},
    {HmiWrnGetSignal_u16ElectricParkBrakeWrn, 0, 165}, {HmiWrnGetSignal_u16ElectricParkBrakeWrn, 1, 166},
    {HmiWrnGetSignal_u16ElectricParkBrakeWrn, 2, 167}, {HmiWrnGetSignal_u16ElectricParkBrakeWrn, 3, 168},
    {HmiWrnGetSignal_u16ElectricParkBrakeWrn, 4, 169}, {HmiWrnGetSignal_u16ElectricParkBrakeWrn, 5, 170},
    {HmiWrnGetSignal_u16ElectricParkBrakeWrn, 6, 171}, {HmiWrnGetSignal_u16ElectricParkBrakeWrn, 7, 172},
    {HmiWrnGetSignal_u16ElectricParkBrakeWrn, 8, 173}, {HmiWrnGetSignal_u16ElectricParkBrakeWrn, 9, 174},
    {HmiWrnGetSignal_u16ElectricParkBrakeWrn, 10, 175}, {HmiWrnGetSignal_u16ElectricParkBrakeWrn, 11, 176},
    {HmiWrnGetSignal_u16ElectricParkBrakeWrn, 12, 177}, {HmiWrnGetSignal_u16ElectricParkBrakeWrn, 13, 178},
    {HmiWrnGetSignal_u16ElectricParkBrakeWrn, 14, 181},
    {HmiWrnGetSignal_u8ElectricParkBrakeReleaseWrn, 0, 179},
    {HmiWrnGetSignal_u8ElectricParkBrakeReleaseWrn, 1, 180},
    {HmiWrnGetSignal_u8ElectricParkBrakeReleaseWrn, 2, 182},
    {HmiWrnGetSignal_u16TransmissionWrn, 0, 190}, {HmiWrnGetSignal_u16TransmissionWrn, 1, 191},
    {HmiWrnGetSignal_u16TransmissionWrn, 2, 189}, {HmiWrnGetSignal_u16TransmissionWrn, 3, 201},
    {HmiWrnGetSignal_u16TransmissionWrn, 4, 202}, {HmiWrnGetSignal_u16TransmissionWrn, 5, 203},
    {HmiWrnGetSignal_u16TransmissionWrn, 6, 204}, {HmiWrnGetSignal_u16TransmissionWrn, 7, 197},
    {HmiWrnGetSignal_u16TransmissionWrn, 8, 193}, {HmiWrnGetSignal_u16TransmissionWrn, 9, 194},
    {HmiWrnGetSignal_u16TransmissionWrn, 10, 195}, {HmiWrnGetSignal_u16TransmissionWrn, 11, 196},
    {HmiWrnGetSignal_u16TransmissionWrn, 12, 184}, {HmiWrnGetSignal_u16TransmissionWrn, 13, 183},
    {HmiWrnGetSignal_u8HillStartAssistNotAvailableWrn, 0, 185},
    {HmiWrnGetSignal_u8LowKeyFOBBatteryWrn, 0, 192},
    {HmiWrnGetSignal_u8TalluneWrn, 0, 198}, {HmiWrnGetSignal_u8TalluneWrn, 1, 199},
    {HmiWrnGetSignal_u8TalluneWrn, 2, 200},
    {HmiWrnGetSignal_u8MemorySeatWrn, 0, 207}, {HmiWrnGetSignal_u8MemorySeatWrn, 1, 208},
    {HmiWrnGetSignal_u8TrailerWrn, 0, 209}, {HmiWrnGetSignal_u8TrailerWrn, 1, 210},
    {HmiWrnGetSignal_u8TrailerWrn, 2, 211}, {HmiWrnGetSignal_u8TrailerWrn, 3, 212},
    {HmiWrnGetSignal_u8TrailerWrn, 4, 213}, {HmiWrnGetSignal_u8TrailerWrn, 5, 214},
    {HmiWrnGetSignal_u8TrailerWrn, 6, 215}, {HmiWrnGetSignal_u8TrailerWrn, 7, 216},
};

// The same facts as a WordBit row, but found by index instead of by search, and with the bit
// number already turned into a mask.
struct Source {
  // Stays null for index 0, which no warning uses. The evaluators call it without a null test, so
  // the range check in HmiWrnEvaluate has to come first.
  Getter word = nullptr;
  // Has exactly one bit set for a real id. Warning 10 comes from bit 8 of its word, so its mask is
  // 1 << 8 = 256.
  std::uint16_t mask = 0;
};

// The table by warning id; the build fails unless every id 1..217 is raised by
// exactly one bit.
constexpr std::array<Source, HMI_WRN_COUNT + 1> BySource() {
  // One element more than there are warnings, so that ids index it directly; element 0 keeps its
  // defaults.
  std::array<Source, HMI_WRN_COUNT + 1> out{};
  // A second row with the same id would silently replace the first here; EveryIdOnce is what rules
  // that out. The shift is done in unsigned int and then narrowed, which loses nothing because the
  // bit number is at most 15.
  for (const WordBit& b : kWordBits) out[b.id] = Source{b.word, static_cast<std::uint16_t>(1u << b.bit)};
  return out;
}
// Counts the rows per id at compile time, which catches a missing id and a doubled one in the same
// pass. If the row for 8 were mistyped as 7, seen[7] would be 2 and seen[8] would be 0.
constexpr bool EveryIdOnce() {
  std::array<int, HMI_WRN_COUNT + 1> seen{};
  for (const WordBit& b : kWordBits) {
    // Has to come before the increment, because the id is used as an index there. Id 0 would fit
    // the array but is refused as well, since it stands for no warning.
    if (b.id < 1 || b.id > HMI_WRN_COUNT || b.bit > 15) return false;
    ++seen[b.id];
  }
  // Starts at 1 because element 0 is a spare that the range test above keeps at zero.
  for (std::size_t id = 1; id <= HMI_WRN_COUNT; ++id)
    if (seen[id] != 1) return false;
  return true;
}
// Ties the table to HMI_WRN_COUNT: raising the count without adding a row stops the build, and so
// does adding a row above the count.
static_assert(EveryIdOnce(), "every warning id is raised by exactly one bit of one word");
// Being constexpr, it is complete before any code runs, so the evaluators do not depend on
// start-up order.
constexpr std::array<Source, HMI_WRN_COUNT + 1> kSource = BySource();

// These two ids are bits 0 and 2 of the same word; bit 1 is warning 95, which is evaluated as a
// plain one. The pop-up and frame code writes 94 and 96 as literals, so a renumbering must be
// carried through there too.
constexpr std::uint16_t kCountDownA = 94;
constexpr std::uint16_t kCountDownB = 96;

// Holds the masked sample, not 0 or 1: for warning 10 an entry is either 0 or 256. A non-zero
// entry means that the warning was last reported as active, and the evaluators write an entry only
// together with a matching HmiWrnSetActive call.
std::uint16_t gPrevious[HMI_WRN_COUNT + 1] = {};

// A bitwise test: the current mode must share a bit with the warning's mask. Mode 2 against mask 6
// gives 2 and allows the sample, mode 1 against mask 6 gives 0 and forbids it. A mask of 0 forbids
// every mode. The id is not checked here.
bool SampleAllowed(std::uint16_t id) {
  return (hmi_warnings_zandar_model_getIgnMode() & tWrnProperties[id].u8EvalModeMask) != 0;
}

// The ignition test comes before the acknowledgement test, which is why a latching warning is also
// dropped when the position changes. After that the masked sample is compared with the stored one,
// and equal samples end the call.
void EvaluatePlain(std::uint16_t id, bool latching) {
  std::uint16_t& previous = gPrevious[id];
  if (!SampleAllowed(id)) {
    // The stored sample limits the drop to one call; otherwise each refresh in a forbidden
    // position would report the warning inactive again.
    if (previous != 0) {
      // Forgetting the sample means that a bit still set when the ignition returns to an allowed
      // position counts as rising, so the warning is raised anew.
      previous = 0;
      HmiWrnSetActive(id, 0);
    }
    return;
  }
  // Masking before the comparison keeps the other warnings of the same word out of it. With mask
  // 256, a word going from 256 to 257 gives the sample 256 both times, and nothing is reported.
  const auto sample = static_cast<std::uint16_t>(kSource[id].word() & kSource[id].mask);
  // Returns before the stored sample is touched, so the fall stays outstanding and is taken on the
  // first evaluation after the acknowledgement. If the bit rises again in the meantime, the sample
  // equals the stored one and the warning simply stays active.
  if (latching && sample == 0 && HmiWrnIsAcknowledged(id) == 0) return;
  if (sample == previous) return;
  previous = sample;
  // The sample may be any single bit, up to 32768, so it is reduced to 0 or 1 for the call.
  HmiWrnSetActive(id, sample != 0 ? 1 : 0);
}

// Reads the sample as EvaluatePlain does but without the acknowledgement hold. A falling bit and a
// forbidden ignition position meet in the same clearing code, so both also settle the timer.
void EvaluateCountDown(std::uint16_t id) {
  std::uint16_t& previous = gPrevious[id];
  // This default stands for a forbidden ignition position, which then takes the clearing path
  // below.
  std::uint16_t sample = 0;
  if (SampleAllowed(id)) {
    sample = static_cast<std::uint16_t>(kSource[id].word() & kSource[id].mask);
    if (sample == previous) return;
    previous = sample;
  } else {
    // Already inactive, so there is nothing to clear and the timer is left alone.
    if (previous == 0) return;
    previous = 0;
  }
  if (sample != 0) {
    HmiWrnSetActive(id, 1);
    // A second warning joins the running count instead of restarting it. If 94 starts at 30 and 96
    // rises twelve steps later, both show 18. The flag stays set after the count reaches 0, so a
    // late rise does not start it again either.
    if (u8WrnCountDownActive == 0) {
      u8WrnCountDownActive = 1;
      // Loaded before the timer starts, because HmiWrnCountDownStep gives up on a count of 0 and
      // would not start the next second.
      u8WrnCountDown = HMI_WRN_COUNTDOWN_SECONDS;
      HmiSoftTimerStart(HMI_WRN_COUNTDOWN_TIMER, 1000);
    }
    return;
  }
  HmiWrnSetActive(id, 0);
  const std::uint16_t other = id == kCountDownA ? kCountDownB : kCountDownA;
  // This warning's own entry is already 0 by now, so the other one alone decides. If 94 falls
  // while 96 is up, the count goes on; when 96 falls too, it stops.
  if (gPrevious[other] == 0) {
    // With the count at 0, a step that still runs after this returns at once and does not start
    // the timer again.
    u8WrnCountDown = 0;
    u8WrnCountDownActive = 0;
    HmiSoftTimerStop(HMI_WRN_COUNTDOWN_TIMER);
  }
}

}  // namespace

// Single entry for one warning. Ids outside 1 to HMI_WRN_COUNT are ignored, and this is the one
// range check in front of the array accesses of the evaluators.
void HmiWrnEvaluate(std::uint16_t id) {
  if (id < 1 || id > HMI_WRN_COUNT) return;
  // Tested before the display type is looked at, so 94 and 96 are not latched whatever their type
  // says.
  if (id == kCountDownA || id == kCountDownB) return EvaluateCountDown(id);
  EvaluatePlain(id, tWrnProperties[id].u8DisplayType == 2);
}

// Ascending order matters for the count-down pair. If 94 falls and 96 rises in the same pass, 94
// finds the entry of 96 still 0 and stops the timer, and 96 then starts a full count. In the
// opposite case 94 joins the running count before 96 leaves it, so the count goes on.
void HmiWrnEvaluateAll(void) {
  for (std::uint16_t id = 1; id <= HMI_WRN_COUNT; ++id) HmiWrnEvaluate(id);
}

// Resets the state kept here without calling HmiWrnSetActive or stopping the soft timer. A bit
// that is still set counts as rising at the next evaluation.
void HmiWrnEvaluatorsResetForTest() {
  std::memset(gPrevious, 0, sizeof gPrevious);
  u8WrnCountDownActive = 0;
  u8WrnCountDown = 0;
}
