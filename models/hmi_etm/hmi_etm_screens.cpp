// The engineering test mode screens: one formatter per screen id, the redraw of the
// current screen, the continuous-DTC screen and the AFE-bias screen.
//
// Every formatted line goes through the bounded wide formatter with room for 19
// characters; only the image part-number screens build their lines character by
// character (up to 26 characters on line 1, 20 on line 2). Unsigned values are
// printed with unsigned conversions.
#include <cstring>
#include <cwchar>

#include "hmi_data_model.h"
#include "hmi_etm.h"
#include "hmi_part_number.h"
#include "hmi_system.h"
#include "hmi_text_format.h"

// Turns a screen id into three text lines and hands them to the view. A draw reads the screen's
// items into sEtmShownValues, formats stGfxEtmLines from that record and shows the lines; a
// refresh reads the same items into a copy and draws again only when a compared field differs.
// Screen 68 works apart from this: its draw computes a base value free of the bias, each
// adjustment derives the AFE from that base, and the screen action sends the result. One record
// and one set of lines serve all screens, so fields a screen does not write keep older values.
tEtmShownValues sEtmShownValues = {};
tGfxEtmLines stGfxEtmLines = {};
// Stays 0 until screen 68 is drawn; from then on it is within 800..1200, so the AFE divisions by
// it are defined. Draw the screen before adjusting.
std::uint16_t u16EtmAfeBiasAdjusted = 0;

namespace {

constexpr std::size_t kLineLimit = 20;  // characters of a formatted line, terminator included
// The real room of a line, larger in use than kLineLimit; it bounds the part-number lines, which
// may pass 19 characters.
constexpr std::size_t kLineSize = sizeof stGfxEtmLines.line[0] / sizeof(wchar_t);

wchar_t* Line(int n) { return stGfxEtmLines.line[n]; }

// A fixed text of the catalogue, cut at 19 characters.
void Put(int n, const wchar_t* text) {
  std::wcsncpy(Line(n), text, kLineLimit - 1);
  // wcsncpy writes no terminator when the text fills the limit, as "FIXED LOCATION RTTS" does with
  // exactly 19 characters.
  Line(n)[kLineLimit - 1] = 0;
}
void Fmt(int n, const wchar_t* format, std::initializer_list<HmiFormatArg> args) {
  HmiFormatWide(Line(n), kLineLimit, format, args);
}
void Show() { HmiViewEtmLinesShow(&stGfxEtmLines); }

// Title, one value line, blank third line.
void Title(const wchar_t* title) {
  Put(0, title);
  Put(2, L" ");
}

// ---- the values a screen shows --------------------------------------------------------

// Fields of the shown record, for the refresh's comparison.
enum : std::uint16_t {
  // F_V0 to F_V5 must stay consecutive and in order, because Differs finds the bit of u16Value[i]
  // by shifting: F_V0 << 3 is F_V3.
  F_B1 = 1 << 0,
  F_B2 = 1 << 1,
  F_V0 = 1 << 2,
  F_V1 = 1 << 3,
  F_V2 = 1 << 4,
  F_V3 = 1 << 5,
  F_V4 = 1 << 6,
  F_V5 = 1 << 7,
  F_U32 = 1 << 8,
  F_TEMP = 1 << 9,
};

using Reader = std::uint32_t (*)();

// Indexed by DTC number minus 1.
constexpr Reader kDtc[16] = {
    HmiEtmGetContinuousDTC1,  HmiEtmGetContinuousDTC2,  HmiEtmGetContinuousDTC3,  HmiEtmGetContinuousDTC4,
    HmiEtmGetContinuousDTC5,  HmiEtmGetContinuousDTC6,  HmiEtmGetContinuousDTC7,  HmiEtmGetContinuousDTC8,
    HmiEtmGetContinuousDTC9,  HmiEtmGetContinuousDTC10, HmiEtmGetContinuousDTC11, HmiEtmGetContinuousDTC12,
    HmiEtmGetContinuousDTC13, HmiEtmGetContinuousDTC14, HmiEtmGetContinuousDTC15, HmiEtmGetContinuousDTC16};

#define HMI_ETM_VOPS_READERS(k)                                                                       \
  HmiEtmGetVopsConfig##k##Byte1, HmiEtmGetVopsConfig##k##Byte2, HmiEtmGetVopsConfig##k##Byte3,        \
      HmiEtmGetVopsConfig##k##Byte4, HmiEtmGetVopsConfig##k##Byte5, HmiEtmGetVopsConfig##k##Byte6,    \
      HmiEtmGetVopsConfig##k##Byte7, HmiEtmGetVopsConfig##k##Byte8
// Ordered block by block, eight bytes each, to match screens 13..52: index 8 is block 1 byte 1,
// shown on screen 21.
constexpr Reader kVops[40] = {HMI_ETM_VOPS_READERS(0), HMI_ETM_VOPS_READERS(1), HMI_ETM_VOPS_READERS(2),
                              HMI_ETM_VOPS_READERS(3), HMI_ETM_VOPS_READERS(4)};
#undef HMI_ETM_VOPS_READERS

// The ports are not consecutive (2, 3 and 9 are absent), so the titles below must keep the same
// order as these readers.
constexpr Reader kAdPort[8] = {HmiEtmGetADPort0, HmiEtmGetADPort1, HmiEtmGetADPort4, HmiEtmGetADPort5,
                               HmiEtmGetADPort6, HmiEtmGetADPort7, HmiEtmGetADPort8, HmiEtmGetADPort10};
constexpr const wchar_t* kAdPortTitle[8] = {L"A/D PORT 0", L"A/D PORT 1", L"A/D PORT 4", L"A/D PORT 5",
                                            L"A/D PORT 6", L"A/D PORT 7", L"A/D PORT 8", L"A/D PORT 10"};

// The narrowing loses nothing as long as the item read is no wider than the field it goes to.
std::uint8_t U8(std::uint32_t v) { return static_cast<std::uint8_t>(v); }
std::uint16_t U16(std::uint32_t v) { return static_cast<std::uint16_t>(v); }

// A value with its status, as the status screens store them.
void ValueStatus(tEtmShownValues& v, Reader value, Reader status) {
  v.u16Value[0] = U16(value());
  v.u8Byte1 = U8(status());
}

// Reads into v the values screen id shows; returns the fields its refresh compares
// (0: the screen is not redrawn by a refresh).
std::uint16_t Read(std::uint8_t id, tEtmShownValues& v) {
  // Writes only into v, because a draw passes the live record and a refresh passes a copy. A
  // screen that shows values needs a case here and one in Format that use the same fields.
  switch (id) {
    case 4:
      v.u16Value[0] = U16(HmiEtmGetRomLevel());
      v.u8Byte1 = U8(HmiEtmGetRomLevelStatus());
      return F_B1 | F_V0;
    case 5: v.u16Value[0] = U16(HmiEtmGetNvmRomLevel()); return 0;
    case 6:
      // The level goes into byte 2 and its status into byte 1, where Format looks for the status.
      v.u8Byte2 = U8(HmiEtmGetEepromLevel());
      v.u8Byte1 = U8(HmiEtmGetEepromLevelStatus());
      return F_B1 | F_B2;
    case 10: v.u16Value[0] = U16(HmiEtmGetManufDate()); return 0;
    case 11: v.u8Byte1 = U8(HmiEtmGetManufConfigByte1()); return 0;
    case 12: v.u8Byte1 = U8(HmiEtmGetManufConfigByte2()); return 0;
    case 54: ValueStatus(v, HmiEtmGetVehicleSpeedMPH, HmiEtmGetVehicleSpeedMPHStatus); return F_B1 | F_V0;
    case 55: ValueStatus(v, HmiEtmGetVehicleSpeedKMH, HmiEtmGetVehicleSpeedKMHStatus); return F_B1 | F_V0;
    case 56: v.u16Value[0] = U16(HmiEtmGetSpeedometerDC()); return F_V0;
    case 57: ValueStatus(v, HmiEtmGetTachometerRPM, HmiEtmGetTachometerRPMStatus); return F_B1 | F_V0;
    case 58: v.u16Value[0] = U16(HmiEtmGetTachometerDC()); return F_V0;
    case 59:
      v.u16Value[0] = U16(HmiEtmGetFuelLevelAAdInput());
      v.u16Value[1] = U16(HmiEtmGetFuelLevelBAdInput());
      // The flag decides whether the B line is drawn but is not in the compared set, so a change
      // of the flag alone appears with the next draw. Screens 60, 62 and 72 handle it the same
      // way.
      v.u8Byte1 = U8(HmiEtmGetFuelSenderBStatus());
      return F_V0 | F_V1;
    case 60:
      v.u16Value[0] = U16(HmiEtmGetFuelLevelAFlpsInput());
      v.u16Value[1] = U16(HmiEtmGetFuelLevelBFlpsInput());
      v.u8Byte1 = U8(HmiEtmGetFuelSenderBStatus());
      return F_V0 | F_V1;
    case 61: v.u16Value[0] = U16(HmiEtmGetFuelLevelFilteredFlpsInput()); return F_V0;
    case 62:
      v.u16Value[0] = U16(HmiEtmGetFuelFilteredPctStatus());
      v.u16Value[1] = U16(HmiEtmGetFuelFilteredPctStatusB());
      v.u8Byte1 = U8(HmiEtmGetFuelSenderBStatus());
      return F_V0;  // B alone does not redraw
    case 63: v.u16Value[0] = U16(HmiEtmGetFuelFilteredHystPctStatus()); return F_V0;
    case 64: v.u16Value[0] = U16(HmiEtmGetFuelGaugeDc()); return F_V0;
    case 65: v.u16Value[0] = U16(HmiEtmGetFuelLevelInitRef()); return F_V0;
    case 66: ValueStatus(v, HmiEtmGetFuelRAFEMPG, HmiEtmGetFuelRAFEMPGStatus); return F_B1 | F_V0;
    case 67: ValueStatus(v, HmiEtmGetFuelRAFEL100KM, HmiEtmGetFuelRAFEL100KMStatus); return F_B1 | F_V0;
    case 69: ValueStatus(v, HmiEtmGetInstantDTEMILES, HmiEtmGetInstantDTEMILESStatus); return F_B1 | F_V0;
    case 70: ValueStatus(v, HmiEtmGetInstantDTEKM, HmiEtmGetInstantDTEKMStatus); return F_B1 | F_V0;
    case 71:
      v.u16Value[0] = U16(HmiEtmGetFuelSampleOn());
      v.u16Value[1] = U16(HmiEtmGetFuelSampleOff());
      v.u16Value[2] = U16(HmiEtmGetFuelSampleSz());
      return F_V0 | F_V1 | F_V2;
    case 72:
      v.u16Value[0] = U16(HmiEtmGetFuelNumSampleOn());
      v.u16Value[1] = U16(HmiEtmGetFuelNumSampleOff());
      v.u16Value[2] = U16(HmiEtmGetFuelNumSampleSz());
      v.u16Value[3] = U16(HmiEtmGetFuelNumSampleOnB());
      v.u16Value[4] = U16(HmiEtmGetFuelNumSampleOffB());
      v.u16Value[5] = U16(HmiEtmGetFuelNumSampleSzB());
      v.u8Byte1 = U8(HmiEtmGetFuelSenderBStatus());
      return F_V0 | F_V1 | F_V2 | F_V3 | F_V4 | F_V5;
    case 73:
      // The range -60..195 does not fit a signed byte, hence the 16-bit field.
      v.s16Temp = static_cast<std::int16_t>(HmiEtmGetCoolantTemp());
      v.u8Byte1 = U8(HmiEtmGetCoolantTempStatus());
      return F_B1 | F_TEMP;
    case 74: v.u16Value[0] = U16(HmiEtmGetTempGaugeDC()); return F_V0;
    case 75:
      // Here byte 1 holds the value and byte 2 the status, the reverse of the ValueStatus screens.
      v.u8Byte1 = U8(HmiEtmGetFailSafeCoolMode());
      v.u8Byte2 = U8(HmiEtmGetFailSafeCoolModeStatus());
      return F_B1 | F_B2;
    case 76: v.u16Value[0] = U16(HmiEtmGetBatteryVolts()); return F_V0;
    case 77: v.u16Value[0] = U16(HmiEtmGetBatteryADCounts()); return F_V0;
    case 78: ValueStatus(v, HmiEtmGetOdometerCounts, HmiEtmGetOdometerCountsStatus); return F_B1 | F_V0;
    case 79:
      // Up to 999999 tenths, too large for the 16-bit fields.
      v.u32Value = HmiEtmGetTripOdometerA();
      v.u8Byte1 = U8(HmiEtmGetTripOdometerAStatus());
      return F_B1 | F_U32;
    case 80:
      v.u32Value = HmiEtmGetTripOdometerB();
      v.u8Byte1 = U8(HmiEtmGetTripOdometerBStatus());
      return F_B1 | F_U32;
    case 81: v.u8Byte1 = U8(HmiEtmGetPdsInSense()); return F_B1;
    case 82: v.u8Byte1 = U8(HmiEtmGetLowWasherFluidInSense()); return F_B1;
    case 83:
      v.u8Byte1 = U8(HmiEtmGetDimmingStepDayOrNight());
      v.u8Byte2 = U8(HmiEtmGetDimmingStepLevel());
      return F_B1 | F_B2;
    case 84: v.u8Byte1 = U8(HmiEtmGetLastChimeSounded()); return F_B1;
    case 93: v.u8Byte1 = U8(HmiEtmGetDigitalInputsPortC()); return F_B1;
    case 94: v.u8Byte1 = U8(HmiEtmGetDigitalInputsPortE()); return F_B1;
    default: break;
  }
  // Screen 30 gives index 17, which is block 2 byte 2. These bytes are read on a draw only, since
  // the mask is 0.
  if (id >= 13 && id <= 52) {
    v.u8Byte1 = U8(kVops[id - 13]());
    return 0;
  }
  // Screen 92 gives index 7, the reader of port 10.
  if (id >= 85 && id <= 92) {
    v.u16Value[0] = U16(kAdPort[id - 85]());
    return F_V0;
  }
  // Screens with fixed texts, and those whose formatter fetches its own data (3 and 7 to 9), end
  // here and are left alone by a refresh.
  return 0;
}

bool Differs(std::uint16_t fields, const tEtmShownValues& a, const tEtmShownValues& b) {
  // Fields outside the mask are ignored, so a mask of 0 always reports no difference.
  if ((fields & F_B1) && a.u8Byte1 != b.u8Byte1) return true;
  if ((fields & F_B2) && a.u8Byte2 != b.u8Byte2) return true;
  for (int i = 0; i < 6; ++i) {
    if ((fields & (F_V0 << i)) && a.u16Value[i] != b.u16Value[i]) return true;
  }
  if ((fields & F_U32) && a.u32Value != b.u32Value) return true;
  if ((fields & F_TEMP) && a.s16Temp != b.s16Temp) return true;
  return false;
}

// ---- value lines ------------------------------------------------------------------------

// A value in tenths with a status of four values (0 the value, then the three texts).
void Tenths4(const wchar_t* format, const wchar_t* const texts[3]) {
  const tEtmShownValues& v = sEtmShownValues;
  // Status 0 prints the value: 655 becomes 65 and 5, shown as 65.5. Status 1 to 3 picks texts[0]
  // to texts[2], and anything higher falls back to the last text, which keeps the index inside the
  // array.
  if (v.u8Byte1 == 0) {
    Fmt(1, format, {v.u16Value[0] / 10u, v.u16Value[0] % 10u});
  } else {
    Put(1, texts[v.u8Byte1 > 3 ? 2 : v.u8Byte1 - 1]);
  }
}
// A value with a status of three values; tenths when the format has two conversions.
void Status3(const wchar_t* format, bool tenths, std::uint32_t value, const wchar_t* text1, const wchar_t* text2) {
  const std::uint8_t s = sEtmShownValues.u8Byte1;
  if (s == 0) {
    // The flag must agree with the format: true passes two arguments for two conversions, so 12345
    // prints as 1234.5, and false passes the whole value for one.
    if (tenths) {
      Fmt(1, format, {value / 10u, value % 10u});
    } else {
      Fmt(1, format, {value});
    }
  } else {
    // Any status above 1 shows the second text.
    Put(1, s == 1 ? text1 : text2);
  }
}

// ---- the AFE bias screen ----------------------------------------------------------------

bool AfeInverse() { return sEtmShownValues.u8Byte1 != 0 && sEtmShownValues.u8Byte2 == 1; }

void AfeLine() {
  const std::uint16_t b = u16EtmAfeBiasAdjusted;
  const std::uint64_t a = sEtmShownValues.u64Afe;
  const std::uint8_t s = sEtmShownValues.u8AfeStatus;
  // The status is tested before the value, so a number appears only with status 0. A bias of 1000
  // and an AFE of 253 print "1000 / 25.3".
  if (s == 1) {
    Fmt(1, L"%04u / --.-", {b});
  } else if (s >= 2) {
    Fmt(1, L"%04u / INVALID", {b});
  } else if (a >= 1000) {
    Fmt(1, L"%04u / 99.9", {b});
  } else {
    Fmt(1, L"%04u / %02llu.%01llu", {b, a / 10u, a % 10u});
  }
}

void DrawAfe() {
  tEtmShownValues& v = sEtmShownValues;
  // Both units must be stored before the base is computed, because AfeInverse reads them from the
  // record.
  v.u8Byte1 = u8SysOdoUnits;
  v.u8Byte2 = u8FuelMetricUnits;
  v.u8AfeStatus = u8EtmFuelDisplayedAFEStatus;
  const std::uint16_t bias = u16EtmFuelAFEBias;
  // Limiting the bias first also rules out a division by 0 below.
  u16EtmAfeBiasAdjusted = bias < 800 ? 800 : bias > 1200 ? 1200 : bias;
  v.u64Afe = u16EtmFuelDisplayedAFE >= 1000 ? 999 : u16EtmFuelDisplayedAFE;
  // In the inverse case the AFE falls as the bias rises, so the base is their product: 250 at bias
  // 1000 gives 250000. Otherwise the AFE rises with the bias and the base is their quotient,
  // scaled by 100000 to keep digits in the integer division: 250 at 1000 gives 25000. The adjust
  // functions undo exactly these two formulas, so all three places must change together.
  v.u64AfeBase = AfeInverse() ? v.u64Afe * u16EtmAfeBiasAdjusted : v.u64Afe * 100000u / u16EtmAfeBiasAdjusted;
  Title(L"AFE BIAS / AFE");
  AfeLine();
}

// ---- the image part-number screens ------------------------------------------------------

// Appends the 8-bit characters of text from its start, at most max of them, up to the
// first zero, each widened; returns the new end.
std::size_t Widen(wchar_t* line, std::size_t at, const char* text, std::size_t max) {
  // The limit on at keeps one place free for the terminator. Going through unsigned char stops
  // bytes of 0x80 and above from becoming negative where char is signed.
  for (std::size_t i = 0; i < max && text[i] != 0 && at + 1 < kLineSize; ++i) {
    line[at++] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
  }
  // Terminates the line even when nothing was appended.
  line[at] = 0;
  return at;
}

void DrawImage(std::uint8_t k) {
  // k is 1..3, from screens 7..9, and the part numbers are indexed from 0.
  const char* rom = HmiGetRomPartNumber(k - 1u);
  const char* sw = HmiGetSwPartNumber(k - 1u);
  if (rom == nullptr) {
    Fmt(0, L"IFS%01X $----", {k});
  } else {
    // The return value is the length of the prefix, 6 for "IFS1 $", and the part number is
    // appended there. With up to 20 more characters the line reaches 26, which is why it bypasses
    // the 19-character formatter. The test for at > 0 keeps a failed format from being used as a
    // position.
    const int at = HmiFormatWide(Line(0), kLineLimit, L"IFS%01X $", {k});
    // The part number from position 6 on; a shorter one shows nothing after "$".
    if (at > 0 && std::strlen(rom) > 6) Widen(Line(0), static_cast<std::size_t>(at), rom + 6, 20);
  }
  if (sw == nullptr) {
    Put(1, L"-------------");
  } else {
    Widen(Line(1), 0, sw, 20);
  }
  Put(2, L" ");
}

// ---- the formatters ----------------------------------------------------------------------

void Format(std::uint8_t id) {
  // Nearly every value comes from the record, so Read must have run for the same id just before.
  const tEtmShownValues& v = sEtmShownValues;
  const std::uint16_t a = v.u16Value[0];
  // Means "sender B" only on screens 59, 60, 62 and 72; on others byte 1 is a status or a value.
  const bool senderB = v.u8Byte1 != 0;
  switch (id) {
    case 0: Title(L"ENGINEERING"); Put(1, L"TEST MODE"); return;
    case 1: Title(L"GAUGE"); Put(1, L"TEST"); return;
    case 2:
      Put(0, L"ALL TELLTALES and");
      Put(1, L"FIXED LOCATION RTTS");
      Put(2, L"ON");
      return;
    case 3:
      Title(L"PART NUMBER");
      // Reads the items directly, not through the record, so a refresh does not redraw this
      // screen. The character readers turn anything below 33 into a blank, so no zero can end the
      // line early.
      Fmt(1, L"  %c%c%c%c - %c%c%c",
          {HmiEtmGetPartNumberPrefixChar0(), HmiEtmGetPartNumberPrefixChar1(), HmiEtmGetPartNumberPrefixChar2(),
           HmiEtmGetPartNumberPrefixChar3(), HmiEtmGetPartNumberSuffixChar0(), HmiEtmGetPartNumberSuffixChar1(),
           HmiEtmGetPartNumberSuffixChar2()});
      return;
    case 4:
      Title(L"ROM LEVEL");
      // For this flag 0 is the failing state, while on the value screens a status of 0 means the
      // value can be shown.
      if (v.u8Byte1 == 0) {
        Fmt(1, L"$%04X FAIL", {a});
      } else {
        Fmt(1, L"$%04X", {a});
      }
      return;
    case 5: Title(L"NVM ROM LEVEL"); Fmt(1, L"$%04X", {a}); return;
    case 6:
      Title(L"EEPROM LEVEL");
      if (v.u8Byte1 == 0) {
        Fmt(1, L"$%02X FAIL", {v.u8Byte2});
      } else {
        Fmt(1, L"$%02X", {v.u8Byte2});
      }
      return;
    case 7:
    case 8:
    case 9: DrawImage(static_cast<std::uint8_t>(id - 6)); return;
    case 10: Title(L"MANUFACTURE"); Fmt(1, L"DATE $%04X", {a}); return;
    case 11: Title(L"MANUF CONFIG"); Fmt(1, L"BYTE 1 $%02X", {v.u8Byte1}); return;
    case 12: Title(L"MANUF CONFIG"); Fmt(1, L"BYTE 2 $%02X", {v.u8Byte1}); return;
    case 54: {
      static constexpr const wchar_t* kTexts[3] = {L"---.- MPH", L"INVALID MPH", L"UNKNOWN MPH"};
      Title(L"VEHICLE SPEED");
      Tenths4(L"%3u.%1u MPH", kTexts);
      return;
    }
    case 55: {
      static constexpr const wchar_t* kTexts[3] = {L"---.- km/h", L"INVALID km/h", L"UNKNOWN km/h"};
      Title(L"VEHICLE SPEED");
      Tenths4(L"%3u.%1u km/h", kTexts);
      return;
    }
    case 56: Title(L"SPEEDOMETER"); Fmt(1, L"DC %04u", {a}); return;
    case 57: {
      static constexpr const wchar_t* kTexts[3] = {L"---- RPM", L"INVALID RPM", L"UNKNOWN RPM"};
      Title(L"TACHOMETER");
      if (v.u8Byte1 == 0) {
        Fmt(1, L"%04u RPM", {a});
      } else {
        Put(1, kTexts[v.u8Byte1 > 3 ? 2 : v.u8Byte1 - 1]);
      }
      return;
    }
    case 58: Title(L"TACHOMETER"); Fmt(1, L"DC %04u", {a}); return;
    case 59:
      Title(L"FUEL LEVEL");
      Fmt(1, L"A A/D INPUT  %04u", {a});
      if (senderB) Fmt(2, L"B A/D INPUT  %04u", {v.u16Value[1]});
      return;
    case 60:
      Title(L"FUEL LEVEL");
      Fmt(1, L"A FLPS IN %04u", {a});
      if (senderB) Fmt(2, L"B FLPS IN %04u", {v.u16Value[1]});
      return;
    case 61: Title(L"FUEL LVL FILT"); Fmt(1, L"FLPS IN %04u", {a}); return;
    case 62:
      Put(0, L"FUEL FILT");
      Put(1, L"% STATUS");
      if (senderB) {
        Fmt(2, L"A %04u B %04u", {a, v.u16Value[1]});
      } else {
        Fmt(2, L"A %04u", {a});
      }
      return;
    // This text passes through the formatter and needs the doubled percent sign; "% STATUS" on
    // screen 62 is copied as it is and does not.
    case 63: Title(L"FUEL FILT HYST"); Fmt(1, L"%% STATUS %04u", {a}); return;
    case 64: Title(L"FUEL GAUGE"); Fmt(1, L"DC %04u", {a}); return;
    case 65: Title(L"FUEL LEVEL"); Fmt(1, L"INIT REF $%04X", {a}); return;
    case 66: Title(L"FUEL RAFE"); Status3(L"%2u.%1u MPG", true, a, L"--.- MPG", L"INVALID MPG"); return;
    case 67:
      Title(L"FUEL RAFE");
      Status3(L"%2u.%1u L/100km", true, a, L"--.- L/100km", L"INVAL L/100km");
      return;
    case 69: Title(L"INSTANT DTE"); Status3(L"%3u MILES", false, a, L"--- MILES", L"INV MILES"); return;
    case 70: Title(L"INSTANT DTE"); Status3(L"%3u km", false, a, L"--- km", L"INV km"); return;
    case 71: Title(L"FUEL ON/OFF/SZ"); Fmt(1, L"%04u %04u %04u", {a, v.u16Value[1], v.u16Value[2]}); return;
    case 72:
      Title(L"F#S ON/OFF/SZ");
      Fmt(1, L"A %04u %04u %04u", {a, v.u16Value[1], v.u16Value[2]});
      if (senderB) Fmt(2, L"B %04u %04u %04u", {v.u16Value[3], v.u16Value[4], v.u16Value[5]});
      return;
    case 73: {
      static constexpr const wchar_t* kTexts[3] = {L"--- C", L"INVALID C", L"UNKNOWN C"};
      Title(L"COOLANT TEMP");
      if (v.u8Byte1 == 0) {
        // The only signed conversion here: a raw item of 55 is -5 degrees.
        Fmt(1, L"%03i C", {v.s16Temp});
      } else {
        Put(1, kTexts[v.u8Byte1 > 3 ? 2 : v.u8Byte1 - 1]);
      }
      return;
    }
    case 74: Title(L"TEMP GAUGE"); Fmt(1, L"DC %04u", {a}); return;
    case 75:
      Title(L"FAIL SAFE");
      if (v.u8Byte2 == 0) {
        Fmt(1, L"COOL MODE %02X", {v.u8Byte1});
      } else {
        Put(1, L"COOL MODE --");
      }
      return;
    case 76: Title(L"BATTERY"); Fmt(1, L"%2u.%1u VOLTS", {a / 10u, a % 10u}); return;
    case 77: Title(L"BATTERY A/D"); Fmt(1, L"COUNTS %04u", {a}); return;
    case 78: Title(L"ODOMETER"); Status3(L"%03u COUNTS", false, a, L"--- COUNTS", L"INVALID COUNTS"); return;
    case 79:
      Title(L"TRIP ODOMETER");
      Status3(L"A %5u.%1u mi", true, v.u32Value, L"A -----.- mi", L"A INVALID mi");
      return;
    case 80:
      Title(L"TRIP ODOMETER");
      Status3(L"B %5u.%1u mi", true, v.u32Value, L"B -----.- mi", L"B INVALID mi");
      return;
    case 81: Title(L"PDS IN"); Put(1, v.u8Byte1 == 1 ? L"SENSE O" : L"SENSE G"); return;
    case 82: Title(L"Low Washer Fluid IN"); Put(1, v.u8Byte1 == 1 ? L"SENSE O" : L"SENSE G"); return;
    case 83:
      Title(L"DIMMING STEP");
      if (v.u8Byte1 == 1) {
        Fmt(1, L"N %02u", {v.u8Byte2});
      } else if (v.u8Byte1 == 2) {
        Fmt(1, L"D %02u", {v.u8Byte2});
      } else {
        // The reader limits byte 1 to 2, so only 0 gets here: level 7 prints "0 07".
        Fmt(1, L"%01u %02u", {v.u8Byte1, v.u8Byte2});
      }
      return;
    case 84: Title(L"LAST CHIME"); Fmt(1, L"SOUNDED %02u", {v.u8Byte1}); return;
    case 93: Title(L"DIGITAL INPUTS"); Fmt(1, L"PORT C $%02X", {v.u8Byte1}); return;
    case 94: Title(L"DIGITAL INPUTS"); Fmt(1, L"PORT E $%02X", {v.u8Byte1}); return;
    default: break;
  }
  if (id >= 13 && id <= 52) {
    static constexpr const wchar_t* kBlocks[5] = {L"VOPS CONFIG 0", L"VOPS CONFIG 1", L"VOPS CONFIG 2",
                                                  L"VOPS CONFIG 3", L"VOPS CONFIG 4"};
    // The inverse of the reader index: screen 30 gives 17, and 17 / 8 selects block 2 while 17 % 8
    // + 1 gives byte 2.
    Title(kBlocks[(id - 13) / 8]);
    Fmt(1, L"BYTE %u $%02X", {(id - 13) % 8 + 1, v.u8Byte1});
  } else if (id >= 85 && id <= 92) {
    Title(kAdPortTitle[id - 85]);
    Fmt(1, L"$%04X", {a});
  }
}

}  // namespace

void HmiEtmDrawScreen(std::uint8_t id) {
  // Screen 53 needs a DTC index as well, so HmiEtmShowDtc draws it.
  if (id >= kEtmScreenCount || id == kEtmDtcScreen) return;
  if (id == kEtmAfeScreen) {
    DrawAfe();
  } else {
    // The mask is not needed, because a draw is unconditional. The record must be filled before
    // Format uses it.
    Read(id, sEtmShownValues);
    Format(id);
  }
  Show();
  // A refresh cannot repeat these requests, although it draws through this function: screens 1 and
  // 2 have no compared fields.
  if (id == 1) HmiTxEtmGaugeTestCmd();
  if (id == 2) HmiTxEtmBulbCheckStartCmd();
}

void HmiEtmShowDtc(std::uint8_t index) {
  // An index outside 1..16 is not used on the table; the word stored last stays.
  if (index >= 1 && index <= 16) sEtmShownValues.u32Value = kDtc[index - 1]();
  Title(L"CONTINUOUS");
  if (HmiEtmGetNumberOfContinuousDTCs() != 0) {
    // Prints the low three bytes of the word: 0x12345678 shows as $345678.
    Fmt(1, L"DTC $%06X", {sEtmShownValues.u32Value & 0xFFFFFFu});
  } else {
    Put(1, L"DTC $NONE");
  }
  Show();
}

void HmiEtmRefreshScreen(std::uint8_t id) {
  // Drawing screen 68 loads the bias from the data item again, so a refresh would throw away an
  // adjustment in progress.
  if (id >= kEtmScreenCount || id == kEtmAfeScreen) return;
  // Starting from a copy keeps the shown record intact until a draw replaces it. The id must be
  // that of the screen drawn last, or the comparison runs against another screen's values.
  tEtmShownValues now = sEtmShownValues;
  const std::uint16_t fields = Read(id, now);
  if (Differs(fields, now, sEtmShownValues)) HmiEtmDrawScreen(id);
}

void HmiEtmScreenAction(std::uint8_t code) {
  if (code == kEtmAfeScreen) {
    // Sends the bias as it stands, whether or not it was adjusted since the draw.
    HmiTxEtmAfeBiasCmd(u16EtmAfeBiasAdjusted);
  } else if (code == 2) {
    HmiTxEtmBulbCheckEndCmd();
  } else if (code == kEtmLeaveEtm) {
    HmiViewEtmHide();
  }
}

void HmiEtmAdjustValueUp(std::uint8_t step) {
  // The sum is an int, so it cannot wrap before the limit applies: 1195 + 10 becomes 1200.
  const int b = u16EtmAfeBiasAdjusted + step;
  u16EtmAfeBiasAdjusted = static_cast<std::uint16_t>(b > 1200 ? 1200 : b);
  tEtmShownValues& v = sEtmShownValues;
  // Works from the base and not from the AFE shown last, so rounding does not add up over many
  // steps. From base 25000, bias 1010 gives 252; in the inverse case base 250000 gives 247.
  v.u64Afe = AfeInverse() ? v.u64AfeBase / u16EtmAfeBiasAdjusted : v.u64AfeBase * u16EtmAfeBiasAdjusted / 100000u;
  AfeLine();
  Show();
}

void HmiEtmAdjustValueDown(std::uint8_t step) {
  // The difference may pass below the limit: 805 - 10 is 795 and becomes 800.
  const int b = u16EtmAfeBiasAdjusted - step;
  u16EtmAfeBiasAdjusted = static_cast<std::uint16_t>(b < 800 ? 800 : b);
  tEtmShownValues& v = sEtmShownValues;
  v.u64Afe = AfeInverse() ? v.u64AfeBase / u16EtmAfeBiasAdjusted : v.u64AfeBase * u16EtmAfeBiasAdjusted / 100000u;
  AfeLine();
  Show();
}

void HmiEtmAdjustUp10(std::uint8_t id) {
  // The id check protects the shared lines, which belong to another screen whenever 68 is not the
  // current one.
  if (id == kEtmAfeScreen) HmiEtmAdjustValueUp(10);
}
void HmiEtmAdjustUp1(std::uint8_t id) {
  if (id == kEtmAfeScreen) HmiEtmAdjustValueUp(1);
}
void HmiEtmAdjustDown10(std::uint8_t id) {
  if (id == kEtmAfeScreen) HmiEtmAdjustValueDown(10);
}
void HmiEtmAdjustDown1(std::uint8_t id) {
  // At 800 the bias stays put, yet the line is still formatted and shown again.
  if (id == kEtmAfeScreen) HmiEtmAdjustValueDown(1);
}
