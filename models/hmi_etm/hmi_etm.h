// The engineering test mode's screens: the bounded readers of the ETM data, the
// formatters that turn a screen id into three lines of the ETM page, the redraw of
// the current screen when one of its shown values changes, the continuous-DTC list
// screen and the AFE-bias screen on which the bias is adjusted and sent.
//
// Every function runs in the HMI Logic Task; all storage is static.
#pragma once

#include <cstdint>

#include "hmi_view_entry.h"

// ---- data readers -------------------------------------------------------------------
//
// One reader per ETM data item, named after the item ("u16EtmRomLevel" ->
// HmiEtmGetRomLevel), returning the item bounded to what its screen can print:
//   character: below 33 a blank (32), above 126 gives 126
//   flag: 1 when the item is not 0
//   status of four / three values: at most 3 / at most 2
//   bounded: at most 12, 16, 999, 1023, 4095, 9999 or 999999
//   temperature: the item minus 60 (-60..195), the only signed reader
//   plain: the item unchanged
#define HMI_ETM_CHARACTER_ITEMS(X)                                                                     \
  X(u8, PartNumberPrefixChar0) X(u8, PartNumberPrefixChar1) X(u8, PartNumberPrefixChar2)               \
  X(u8, PartNumberPrefixChar3) X(u8, PartNumberSuffixChar0) X(u8, PartNumberSuffixChar1)               \
  X(u8, PartNumberSuffixChar2)
#define HMI_ETM_FLAG_ITEMS(X)                                                                          \
  X(u8, RomLevelStatus) X(u8, EepromLevelStatus) X(u8, FuelSenderBStatus) X(u8, FailSafeCoolModeStatus) \
  X(u8, PdsInSense) X(u8, LowWasherFluidInSense)
// (item type, name, largest value read)
#define HMI_ETM_BOUNDED_ITEMS(X)                                                                       \
  X(u8, VehicleSpeedMPHStatus, 3) X(u8, VehicleSpeedKMHStatus, 3) X(u8, TachometerRPMStatus, 3)        \
  X(u8, CoolantTempStatus, 3)                                                                           \
  X(u8, FuelRAFEMPGStatus, 2) X(u8, FuelRAFEL100KMStatus, 2) X(u8, InstantDTEMILESStatus, 2)           \
  X(u8, InstantDTEKMStatus, 2) X(u8, OdometerCountsStatus, 2) X(u8, TripOdometerAStatus, 2)            \
  X(u8, TripOdometerBStatus, 2) X(u8, DimmingStepDayOrNight, 2)                                         \
  X(u8, DimmingStepLevel, 12) X(u8, NumberOfContinuousDTCs, 16)                                         \
  X(u16, FuelRAFEMPG, 999) X(u16, FuelRAFEL100KM, 999) X(u16, InstantDTEMILES, 999)                    \
  X(u16, InstantDTEKM, 999) X(u16, BatteryVolts, 999) X(u16, OdometerCounts, 999)                      \
  X(u16, FuelLevelAAdInput, 1023) X(u16, FuelLevelBAdInput, 1023) X(u16, FuelLevelAFlpsInput, 1023)    \
  X(u16, FuelLevelBFlpsInput, 1023) X(u16, FuelLevelFilteredFlpsInput, 1023)                           \
  X(u16, FuelFilteredPctStatus, 1023) X(u16, FuelFilteredPctStatusB, 1023)                             \
  X(u16, FuelFilteredHystPctStatus, 1023)                                                               \
  X(u16, SpeedometerDC, 4095) X(u16, TachometerDC, 4095) X(u16, FuelGaugeDc, 4095)                     \
  X(u16, TempGaugeDC, 4095)                                                                             \
  X(u16, VehicleSpeedMPH, 9999) X(u16, VehicleSpeedKMH, 9999) X(u16, TachometerRPM, 9999)              \
  X(u16, FuelSampleOn, 9999) X(u16, FuelSampleOff, 9999) X(u16, FuelSampleSz, 9999)                    \
  X(u16, FuelNumSampleOn, 9999) X(u16, FuelNumSampleOnB, 9999) X(u16, FuelNumSampleOff, 9999)          \
  X(u16, FuelNumSampleOffB, 9999) X(u16, FuelNumSampleSz, 9999) X(u16, FuelNumSampleSzB, 9999)         \
  X(u16, BatteryADCounts, 9999)                                                                         \
  X(u32, TripOdometerA, 999999) X(u32, TripOdometerB, 999999)
#define HMI_ETM_VOPS_BLOCK(X, k)                                                                       \
  X(u8, VopsConfig##k##Byte1) X(u8, VopsConfig##k##Byte2) X(u8, VopsConfig##k##Byte3)                  \
  X(u8, VopsConfig##k##Byte4) X(u8, VopsConfig##k##Byte5) X(u8, VopsConfig##k##Byte6)                  \
  X(u8, VopsConfig##k##Byte7) X(u8, VopsConfig##k##Byte8)
#define HMI_ETM_PLAIN_ITEMS(X)                                                                         \
  X(u16, RomLevel) X(u16, NvmRomLevel) X(u8, EepromLevel) X(u16, ManufDate) X(u8, ManufConfigByte1)    \
  X(u8, ManufConfigByte2) HMI_ETM_VOPS_BLOCK(X, 0) HMI_ETM_VOPS_BLOCK(X, 1) HMI_ETM_VOPS_BLOCK(X, 2)     \
  HMI_ETM_VOPS_BLOCK(X, 3) HMI_ETM_VOPS_BLOCK(X, 4) X(u16, FuelLevelInitRef)                           \
  X(u32, ContinuousDTC1) X(u32, ContinuousDTC2) X(u32, ContinuousDTC3) X(u32, ContinuousDTC4)          \
  X(u32, ContinuousDTC5) X(u32, ContinuousDTC6) X(u32, ContinuousDTC7) X(u32, ContinuousDTC8)          \
  X(u32, ContinuousDTC9) X(u32, ContinuousDTC10) X(u32, ContinuousDTC11) X(u32, ContinuousDTC12)       \
  X(u32, ContinuousDTC13) X(u32, ContinuousDTC14) X(u32, ContinuousDTC15) X(u32, ContinuousDTC16)      \
  X(u8, FailSafeCoolMode) X(u8, LastChimeSounded) X(u16, ADPort0) X(u16, ADPort1) X(u16, ADPort4)      \
  X(u16, ADPort5) X(u16, ADPort6) X(u16, ADPort7) X(u16, ADPort8) X(u16, ADPort10)                      \
  X(u8, DigitalInputsPortC) X(u8, DigitalInputsPortE)

#define HMI_ETM_DECLARE_GET(type, name, ...) std::uint32_t HmiEtmGet##name(void);
HMI_ETM_CHARACTER_ITEMS(HMI_ETM_DECLARE_GET)
HMI_ETM_FLAG_ITEMS(HMI_ETM_DECLARE_GET)
HMI_ETM_BOUNDED_ITEMS(HMI_ETM_DECLARE_GET)
HMI_ETM_PLAIN_ITEMS(HMI_ETM_DECLARE_GET)
#undef HMI_ETM_DECLARE_GET
std::int32_t HmiEtmGetCoolantTemp(void);

// ---- screens ------------------------------------------------------------------------

inline constexpr std::uint8_t kEtmScreenCount = 95;  // ids 0..94
inline constexpr std::uint8_t kEtmDtcScreen = 53;
inline constexpr std::uint8_t kEtmAfeScreen = 68;
inline constexpr std::uint8_t kEtmLeaveEtm = 96;  // screen action: the ETM screen is left

// The values the current screen shows, written by its formatter and compared by
// the refresh; a formatter writes only the fields its screen uses.
struct tEtmShownValues {
  std::uint8_t u8Byte1;      // a status, a flag or a byte value; the odometer units on screen 68
  std::uint8_t u8Byte2;      // a second status or a level; the fuel metric units on screen 68
  std::uint8_t u8AfeStatus;  // screen 68
  std::uint16_t u16Value[6];
  std::uint32_t u32Value;    // trip odometer or DTC word
  std::int16_t s16Temp;      // coolant, degrees Celsius
  std::uint64_t u64Afe;      // AFE shown, tenths
  std::uint64_t u64AfeBase;  // the AFE made independent of the bias
};

extern tEtmShownValues sEtmShownValues;
extern tGfxEtmLines stGfxEtmLines;
// The bias being adjusted on screen 68 (800..1200 once the screen is drawn).
extern std::uint16_t u16EtmAfeBiasAdjusted;

// Draws the screen; 53 and ids of 95 and above draw nothing. Drawing screen 1 sends
// the gauge-test request, screen 2 the bulb-check start, every time.
void HmiEtmDrawScreen(std::uint8_t id);
// Draws the continuous-DTC screen for the DTC of index 1..16.
void HmiEtmShowDtc(std::uint8_t index);
// Draws the screen again when one of its compared values changed.
void HmiEtmRefreshScreen(std::uint8_t id);
// The action of leaving a screen: 68 sends the adjusted bias, 2 the bulb-check end,
// 96 hides the ETM page; any other code nothing.
void HmiEtmScreenAction(std::uint8_t code);
// Adjust the bias when id is 68; other ids nothing.
void HmiEtmAdjustUp10(std::uint8_t id);
void HmiEtmAdjustUp1(std::uint8_t id);
void HmiEtmAdjustDown10(std::uint8_t id);
void HmiEtmAdjustDown1(std::uint8_t id);
// Raise / lower the bias by step (kept within 800..1200) and redraw the AFE line.
void HmiEtmAdjustValueUp(std::uint8_t step);
void HmiEtmAdjustValueDown(std::uint8_t step);
