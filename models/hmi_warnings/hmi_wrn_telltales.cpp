// The display telltales beside the message centre: the evaluators that keep the
// cycling (16 places) and non-cycling (3 places) telltale lists, the fuel-state
// record, and the composer that turns one page of the lists into the four icons.
#include <array>
#include <cstring>

#include "hmi_data_model.h"
#include "hmi_view_entry.h"
#include "hmi_warnings.h"
#include "hmi_warnings_zandar_model/hmi_warnings_zandar_model.h"

namespace {

// Icon by cycling telltale id 0..16, by non-cycling telltale id 0..3, by belt count 0..9.
constexpr std::uint8_t tWrnRttProperties[17] = {0, 1, 2, 3, 14, 12, 16, 17, 4, 22, 19, 18, 20, 21, 10, 11, 24};
constexpr std::uint8_t tWrnNonCycleRttProperties[4] = {0, 13, 34, 35};
constexpr std::uint8_t tWrnRTTRBMProperties[10] = {25, 26, 27, 28, 29, 30, 31, 32, 33, 34};
constexpr std::uint8_t kBeltMinderIcon = 34;
constexpr std::uint32_t kKeepFourth = 36;

// List place per position by page: one, two or three cycling positions per page.
constexpr std::array<std::uint8_t, 17> OnePosition() {
  std::array<std::uint8_t, 17> t{};
  for (std::size_t p = 0; p <= 16; ++p) t[p] = static_cast<std::uint8_t>(p);
  return t;
}
constexpr std::array<std::uint8_t, 18> TwoPositions() {
  std::array<std::uint8_t, 18> t{};
  for (std::size_t p = 1; p <= 8; ++p) {
    t[2 * p] = static_cast<std::uint8_t>(2 * p - 1);
    t[2 * p + 1] = static_cast<std::uint8_t>(2 * p);
  }
  return t;
}
constexpr std::array<std::uint8_t, 21> ThreePositions() {
  std::array<std::uint8_t, 21> t{};
  for (std::size_t p = 1; p <= 6; ++p) {
    t[3 * p] = static_cast<std::uint8_t>(3 * p);
    t[3 * p + 1] = static_cast<std::uint8_t>(3 * p - 2);
    t[3 * p + 2] = static_cast<std::uint8_t>(3 * p - 1);
  }
  return t;
}
constexpr std::array<std::uint8_t, 17> WrnRtt_1_Position_Cycle = OnePosition();
constexpr std::array<std::uint8_t, 18> WrnRtt_2_Position_Cycle = TwoPositions();
constexpr std::array<std::uint8_t, 21> WrnRtt_3_Position_Cycle = ThreePositions();
static_assert(WrnRtt_3_Position_Cycle[3] == 3 && WrnRtt_3_Position_Cycle[4] == 1 && WrnRtt_3_Position_Cycle[5] == 2,
              "page 1 of three shows places 3, 1, 2");

// Place shown at a position of a page; 0 for a page outside the table.
template <std::size_t N>
std::uint16_t PlaceOf(const std::array<std::uint8_t, N>& table, std::uint32_t index) {
  return index < N ? table[index] : 0;
}

std::uint32_t CyclingIcon(std::uint16_t place) {
  const std::uint16_t telltale = HmiWrnRttGet(place);
  return telltale <= 16 ? tWrnRttProperties[telltale] : 0;
}

std::uint32_t NonCyclingIcon(std::uint16_t place) {
  const std::uint16_t telltale = HmiWrnNonCycleRttGet(place);
  const std::uint32_t icon = telltale <= 3 ? tWrnNonCycleRttProperties[telltale] : 0;
  if (icon == kBeltMinderIcon && u8Beltcountvalue <= 9) return tWrnRTTRBMProperties[u8Beltcountvalue];
  return icon;
}

// Ignition-mode bit of the arbitration chart: run or start, off or accessory, run.
bool RunOrStart() { return (hmi_warnings_zandar_model_getIgnMode() & 12) != 0; }
bool OffOrAccessory() { return (hmi_warnings_zandar_model_getIgnMode() & 3) != 0; }
bool Run() { return (hmi_warnings_zandar_model_getIgnMode() & 4) != 0; }
bool Active(std::uint16_t id) { return HmiWrnIsActive(id) != 0; }
bool Bit(std::uint8_t word, unsigned bit) { return ((word >> bit) & 1u) != 0; }

// Each evaluator's flag: 1 while it has put its telltale into the list. Telltales 1
// and 12 have several evaluators that share one flag.
struct Flags {
  std::uint8_t doorAjar;       // telltale 1
  std::uint8_t doorLeft;       // telltale 12, warnings 15 and 16
  std::uint8_t cycling[19];    // the rest, by evaluator
  std::uint8_t nonCycling[4];  // by non-cycling telltale
  std::uint8_t fuel[3];        // the fuel-state record's last values
};
Flags gFlags{};

void Follow(std::uint8_t& flag, bool holds, bool stillHeld, std::uint16_t telltale,
            void (*update)(std::uint16_t, std::uint8_t)) {
  if (holds && flag == 0) {
    flag = 1;
    update(telltale, 1);
  } else if (!holds && !stillHeld && flag == 1) {
    flag = 0;
    update(telltale, 0);
  }
}

void Cycling(std::uint8_t& flag, bool holds, std::uint16_t telltale) {
  Follow(flag, holds, false, telltale, HmiWrnRttUpdate);
}
// A telltale shared by several warnings: raised by `holds`, kept while any of them is active.
void Shared(std::uint8_t& flag, bool holds, bool anyOfGroup, std::uint16_t telltale) {
  Follow(flag, holds, anyOfGroup, telltale, HmiWrnRttUpdate);
}

}  // namespace

void HmiWrnRttEvaluateAll(void) {
  const bool doorGroup = Active(6) || Active(9) || Active(11) || Active(12) || Active(13);
  const bool leftGroup = Active(15) || Active(16);
  std::uint8_t* f = gFlags.cycling;
  Shared(gFlags.doorAjar, Active(6), doorGroup, 1);
  Shared(gFlags.doorAjar, Active(9), doorGroup, 1);
  Cycling(f[2], Active(10), 16);
  Shared(gFlags.doorAjar, Active(11) || Active(12) || Active(13), doorGroup, 1);
  Cycling(f[4], Active(14), 13);
  // Telltale 12 stays while either of its two warnings is active.
  Shared(gFlags.doorLeft, Active(15), leftGroup, 12);
  Shared(gFlags.doorLeft, Active(16), leftGroup, 12);
  Cycling(f[7], Active(23), 2);
  Cycling(f[8], Active(24), 3);
  Cycling(f[9], RunOrStart() && Bit(u8EngineTempRTT, 0), 9);
  Cycling(f[10], Run() && Bit(u8TESKELOffRTT, 0), 7);
  Cycling(f[11], Active(58) || (RunOrStart() && Bit(u8PowertrainWrenchRTT, 0)), 4);
  Cycling(f[12], Active(69), 5);
  Cycling(f[13], RunOrStart() && Bit(u8WaterInFuelRTT, 0), 8);
  Cycling(f[14], RunOrStart() && Bit(u8LDWOffRTT, 0), 6);
  Cycling(f[15], OffOrAccessory() && Bit(u8FuelOperatedHeaterWrn, 0), 10);
  Cycling(f[16], OffOrAccessory() && Bit(u8FuelOperatedHeaterWrn, 5), 11);
  Cycling(f[17], RunOrStart() && Bit(u8FrostRTT, 1), 15);
  Cycling(f[18], RunOrStart() && Bit(u8FrostRTT, 0), 14);
}

void HmiWrnNonCycleRttEvaluateAll(void) {
  const bool overspeed = Run() && Bit(u8GCCOverspeedRTT, 0);
  std::uint8_t* f = gFlags.nonCycling;
  Follow(f[1], RunOrStart() && Bit(u8UpShiftRTT, 0) && !overspeed, false, 1, HmiWrnNonCycleRttUpdate);
  Follow(f[2], RunOrStart() && Bit(u8W295_RTT_status, 0), false, 2, HmiWrnNonCycleRttUpdate);
  Follow(f[3], overspeed, false, 3, HmiWrnNonCycleRttUpdate);
}

void HmiWrnFuelStateEvaluate(void) {
  const std::uint8_t values[3] = {HmiWrnIsActive(25), HmiWrnIsActive(55),
                                  static_cast<std::uint8_t>(u8AutoHighBeamRTT != 0 ? 2 : 1)};
  if (std::memcmp(values, gFlags.fuel, sizeof values) == 0) return;
  std::memcpy(gFlags.fuel, values, sizeof values);
  const tGfxWrnFuelState state{values[0], values[1], values[2]};
  HmiViewWrnFuelStateSet(&state);
}

void HmiWrnRttShow(std::uint16_t page, std::uint8_t positionsPerPage) {
  tGfxRttIcons icons{{0, 0, 0, kKeepFourth}};
  if (positionsPerPage == 3) {
    for (std::uint32_t pos = 0; pos < 3; ++pos)
      icons.icon[pos] = CyclingIcon(PlaceOf(WrnRtt_3_Position_Cycle, 3u * page + pos));
  } else if (positionsPerPage == 2) {
    for (std::uint32_t pos = 0; pos < 2; ++pos)
      icons.icon[pos] = CyclingIcon(PlaceOf(WrnRtt_2_Position_Cycle, 2u * page + pos));
    icons.icon[2] = NonCyclingIcon(1);
  } else {
    // One cycling position: two non-cycling telltales beside it, a third is not shown.
    icons.icon[0] = CyclingIcon(PlaceOf(WrnRtt_1_Position_Cycle, page));
    icons.icon[1] = NonCyclingIcon(2);
    icons.icon[2] = NonCyclingIcon(1);
  }
  HmiViewWrnRttSet(&icons);
}

void HmiWrnTelltalesResetForTest() { gFlags = Flags{}; }
