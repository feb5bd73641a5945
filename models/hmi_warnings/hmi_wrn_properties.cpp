// The property table of the 217 warnings, written once from its id lists: each
// column gives, per value, the ids (as ranges) that take it; the ids of no list
// take the column's default. The build fails unless every id 1..217 is in at most
// one list of a column (so each id has exactly one value per column).
#include <array>
#include <cstddef>
#include <initializer_list>

#include "hmi_warnings.h"

namespace {

// Works out the warning property table at compile time and checks it before the program can build.
// List pairs a value with its id ranges, Column spreads those pairs over an array with one slot
// per id, and Build reads the finished columns side by side into one row per warning. The static
// assertions then test columns and rows, so an overlapping or out-of-range list stops the build.
// Slot 0 exists so that a warning id is its own index; its row stays all zero.
struct Ids {
  std::uint16_t first;
  std::uint16_t last;
  constexpr Ids() : first(0), last(0) {}
  // Implicit, so a bare 69 in an id list becomes the range 69..69; both ends of a range are
  // inclusive.
  constexpr Ids(int one) : first(static_cast<std::uint16_t>(one)), last(static_cast<std::uint16_t>(one)) {}
  constexpr Ids(int f, int l) : first(static_cast<std::uint16_t>(f)), last(static_cast<std::uint16_t>(l)) {}
};

template <std::size_t N>
struct ValueList {
  std::uint16_t value;
  std::array<Ids, N> ids;
};

template <std::size_t N>
constexpr ValueList<N> List(std::uint16_t value, const Ids (&ids)[N]) {
  ValueList<N> out{value, {}};
  for (std::size_t i = 0; i < N; ++i) out.ids[i] = ids[i];
  return out;
}

// One column: its value per id, and whether every id was listed at most once.
struct Column {
  std::array<std::uint16_t, HMI_WRN_COUNT + 1> value{};
  std::array<std::uint8_t, HMI_WRN_COUNT + 1> listed{};
  bool valid = true;

  constexpr explicit Column(std::uint16_t fallback) {
    for (std::size_t id = 1; id <= HMI_WRN_COUNT; ++id) value[id] = fallback;
  }
  template <std::size_t N>
  constexpr Column& Add(const ValueList<N>& list) {
    for (const Ids& r : list.ids) {
      // 0 is no warning, 218 is past the end of the arrays, and a reversed range such as {78, 73}
      // would otherwise list nothing without a sign.
      if (r.first < 1 || r.last > HMI_WRN_COUNT || r.first > r.last) {
        valid = false;
        continue;
      }
      for (std::size_t id = r.first; id <= r.last; ++id) {
        // An id met twice, in two lists or within one, fails the whole column, even if both lists
        // give the same value.
        if (listed[id] != 0) valid = false;
        listed[id] = 1;
        value[id] = list.value;
      }
    }
    return *this;
  }
};

constexpr Column kDisplayType =
    Column(1)
        .Add(List(2, {69, {73, 78}, {83, 85}, {89, 93}, {105, 111}, {116, 119}, 122, 138, 143, 157, 164, 166,
                      {169, 170}, 173, 175, 177, {183, 185}, 189, 191, {193, 194}, {197, 198}, {205, 208}, 210}))
        .Add(List(3, {3, {31, 33}, {79, 80}, 87, 123, 129, 217}));

constexpr Column kChimeType =
    Column(0)
        .Add(List(1, {{17, 18}, {23, 25}, {27, 28}, 67, {144, 153}, {165, 167}, 169, 171, {178, 179}, 190,
                      {195, 196}}))
        .Add(List(2, {19, {37, 45}, {61, 64}, 68, 136, 162, 185, 187, 189, 191, 194, 197}))
        .Add(List(3, {{20, 21}, 26, {48, 51}, 53, 55, 66, {81, 82}, 84, {86, 87}, 89, {94, 96}, {99, 100},
                      {109, 112}, {115, 117}, {120, 121}, {130, 135}, {139, 140}, 142, {154, 156}, 158, 163,
                      174, 176, 177, 184, 193, {199, 200}, {209, 216}}))
        .Add(List(4, {54}));

// The status manager ANDs this value with the current mode bit: 12 = 4 | 8 lets a warning through
// in modes 4 and 8, and 4 in mode 4 alone. HmiWrnSetModeMask stores mode 2 as 1, so 1 and 3 filter
// alike there.
constexpr Column kModeMask =
    Column(12)
        .Add(List(1, {31}))
        .Add(List(3, {3, {79, 82}, 87, {128, 129}, 143, 162, 166, {169, 170}, 173, 177, 217}))
        .Add(List(4, {{1, 2}, 5, 30, {32, 36}, {46, 51}, {97, 102}, {109, 114}, {116, 117}, {122, 123},
                      {160, 161}, 164, {186, 188}}))
        .Add(List(15, {22, {77, 78}, 84, 86, {88, 93}, 163, 192}));

// These lists must name the same ids as the value 2 list of kDisplayType. A warning added to only
// one of the two fails TimesOnlyForTimed, and the 156 + 51 + 10 split must be adjusted too.
constexpr Column kDisplayTime =
    Column(0)
        .Add(List(20, {109}))
        .Add(List(40, {{73, 78}, {83, 85}, {89, 93}, {105, 108}, {110, 111}, {116, 119}, 122, 138, 175, 184,
                       {205, 208}, 210}))
        .Add(List(100, {69, 143, 157, 164, 166, {169, 170}, 173, 177, 185, 189, 191, {193, 194}, 197}))
        .Add(List(150, {198}))
        .Add(List(300, {183}));

constexpr Column kChoicePopup = Column(0).Add(List(1, {{31, 33}, 129}));

static_assert(kDisplayType.valid && kChimeType.valid && kModeMask.valid && kDisplayTime.valid &&
                  kChoicePopup.valid,
              "every warning id is in at most one list of each column");

constexpr std::array<tWrnProperty, HMI_WRN_COUNT + 1> Build() {
  std::array<tWrnProperty, HMI_WRN_COUNT + 1> rows{};
  for (std::size_t id = 1; id <= HMI_WRN_COUNT; ++id) {
    const auto mask = static_cast<std::uint8_t>(kModeMask.value[id]);
    // The three bytes that no part of the system reads: 1, 1 and 0.
    const std::uint8_t reserved1 = 1;
    // Values go in by position, so their order must match the fields of tWrnProperty. The casts
    // are needed because braces refuse narrowing; the display time stays 16 bits wide, since 300
    // does not fit in a byte.
    rows[id] = tWrnProperty{static_cast<std::uint8_t>(kDisplayType.value[id]),
                            static_cast<std::uint8_t>(kChimeType.value[id]),
                            mask,
                            reserved1,
                            1,
                            0,
                            mask,
                            kDisplayTime.value[id],
                            static_cast<std::uint8_t>(kChoicePopup.value[id])};
  }
  return rows;
}

constexpr std::array<tWrnProperty, HMI_WRN_COUNT + 1> kRows = Build();

constexpr std::size_t CountType(std::uint8_t type) {
  std::size_t n = 0;
  for (std::size_t id = 1; id <= HMI_WRN_COUNT; ++id) n += kRows[id].u8DisplayType == type ? 1 : 0;
  return n;
}
constexpr bool TimesOnlyForTimed() {
  for (std::size_t id = 1; id <= HMI_WRN_COUNT; ++id)
    if ((kRows[id].u16DisplayTime != 0) != (kRows[id].u8DisplayType == 2)) return false;
  return true;
}
// The three counts add up to 217, so no warning can have another display type.
static_assert(CountType(1) == 156 && CountType(2) == 51 && CountType(3) == 10, "156 + 51 + 10 warnings");
static_assert(TimesOnlyForTimed(), "exactly the timed pop-ups have a display time");

}  // namespace

const std::array<tWrnProperty, HMI_WRN_COUNT + 1> tWrnProperties = kRows;
