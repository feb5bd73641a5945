// The warnings: the constant property table of the 217 warnings, the status
// manager that keeps their run-time status and the two telltale lists, the
// evaluators that turn the vehicle's warning words into active warnings, the
// telltale evaluators and composer, the frames reported to the vehicle, and the
// warning pop-ups: their contents, show and hide.
//
// Warning ids are 1..217 (0 = none). Everything runs in the HMI Logic Task and
// takes no lock; the arbitration chart (hmi_warnings_zandar_model) drives it.
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::uint16_t HMI_WRN_COUNT = 217;

// ---- property table ----------------------------------------------------------------

struct tWrnProperty {
  std::uint8_t u8DisplayType;  // 1 acknowledgeable, 2 timed, 3 held (OK does not acknowledge)
  std::uint8_t u8ChimeType;    // 0 none, 1..4
  std::uint8_t u8ModeMask;     // bit n = ignition position n (0 off, 1 accessory, 2 run, 3 start)
  std::uint8_t u8Reserved1;    // not read
  std::uint8_t u8Reserved2;    // not read
  std::uint8_t u8Reserved3;    // not read
  std::uint8_t u8EvalModeMask;  // positions in which the evaluator samples its bit
  std::uint16_t u16DisplayTime;  // timed pop-ups: 100-ms ticks; else 0
  std::uint8_t u8ChoicePopup;    // 1: a two-way choice pop-up
};

// Row 0 is all zeros; rows 1..217 by warning id.
extern const std::array<tWrnProperty, HMI_WRN_COUNT + 1> tWrnProperties;

// ---- status manager ----------------------------------------------------------------

inline constexpr std::uint8_t HMI_WRN_ACTIVE = 1u << 0;
inline constexpr std::uint8_t HMI_WRN_PENDING = 1u << 1;
inline constexpr std::uint8_t HMI_WRN_ACKNOWLEDGED = 1u << 2;

extern std::uint8_t u8WrnStatus[HMI_WRN_COUNT + 1];
extern std::uint16_t u16WrnCurrentID;
extern std::uint16_t stWrnPopupID;
extern std::uint8_t u8WrnModeMask;
extern std::uint16_t u16WrnRttList[17];
extern std::uint16_t u16WrnNonCycleRttList[4];
extern std::uint8_t bWrnRttInserted;
extern std::uint8_t bWrnRttRemoved;
extern std::uint8_t bWrnNonCycleRttInserted;
extern std::uint8_t bWrnNonCycleRttRemoved;

// Status of one warning; an id outside 1..217 is no warning (queries give 0,
// changes do nothing).
void HmiWrnSetActive(std::uint16_t id, std::uint8_t on);
std::uint8_t HmiWrnIsActive(std::uint16_t id);
std::uint8_t HmiWrnIsAcknowledged(std::uint16_t id);
// (HmiWrnRequestShow is declared with the arbitration model's entries.)

// Status of the current warning (u16WrnCurrentID).
std::uint8_t HmiWrnCurrentAllowed(void);
std::uint8_t HmiWrnCurrentIsAcknowledged(void);
std::uint8_t HmiWrnCurrentIsPending(void);
std::uint8_t HmiWrnCurrentIsTimed(void);
std::uint8_t HmiWrnCurrentIsType3(void);
void HmiWrnClearCurrentPending(void);
void HmiWrnAcknowledgeCurrent(void);
void HmiWrnReshowCurrent(void);
std::uint8_t HmiWrnPopupChoiceFlag(void);

// Over all warnings (HmiWrnAnyActive, HmiWrnAnyPending and HmiWrnAnyActiveNotType3
// are declared with the arbitration model's entries).
std::uint8_t HmiWrnAnyOtherActive(void);

// Selection: the only writers of stWrnPopupID and u16WrnCurrentID.
void HmiWrnShowNextPending(void);
void HmiWrnShowNextActive(void);

// 4 and 8 are stored as they are; every other mode stores 1.
void HmiWrnSetModeMask(std::uint8_t mode);

// Telltale lists: cycling places 1..16, non-cycling places 1..3.
void HmiWrnRttUpdate(std::uint16_t telltale, std::uint8_t on);
void HmiWrnNonCycleRttUpdate(std::uint16_t telltale, std::uint8_t on);
std::uint16_t HmiWrnRttCount(void);
std::uint16_t HmiWrnNonCycleRttCount(void);
std::uint16_t HmiWrnRttGet(std::uint16_t place);
std::uint16_t HmiWrnNonCycleRttGet(std::uint16_t place);

// ---- evaluators ----------------------------------------------------------------------

// The shared count-down of warnings 94 and 96 (seconds left while it runs).
inline constexpr std::uint8_t HMI_WRN_COUNTDOWN_TIMER = 16;
inline constexpr std::uint8_t HMI_WRN_COUNTDOWN_SECONDS = 30;
extern std::uint8_t u8WrnCountDownActive;
extern std::uint8_t u8WrnCountDown;

// One warning's evaluator (id 1..217; others do nothing).
void HmiWrnEvaluate(std::uint16_t id);
// All 217 in increasing id order.
void HmiWrnEvaluateAll(void);

// ---- telltales ----------------------------------------------------------------------

void HmiWrnFuelStateEvaluate(void);
void HmiWrnRttEvaluateAll(void);
void HmiWrnNonCycleRttEvaluateAll(void);
// Composes and shows one page: positions per page 3, 2 or 1; page 0 blanks the
// cycling positions.
void HmiWrnRttShow(std::uint16_t page, std::uint8_t positionsPerPage);

// ---- frames to the vehicle ----------------------------------------------------------

void HmiWrnPlayChime(void);
void HmiWrnSendAcknowledge(void);
void HmiWrnSendFohStopRunning(void);

// ---- pop-ups (hmi_wrn_popups.h has the records and the computed pop-ups) ------------

// Before a plain pop-up's content: reports a door-ajar pop-up (0x8006, and its chime
// 0x8005 when pending) or its end, sets the bottom state and starts the bar of a
// timed pop-up. The hide always reports 0 and forgets the last reported id.

void HmiWrnPopupShow(void);
void HmiWrnPopupHide(void);
// Builds and shows the content of warning id (1..217; the choice pop-ups 31, 32, 33
// and 129 and other ids do nothing).
void HmiWrnShowPopupContent(std::uint16_t id);
// Re-fills the pop-ups that follow live data: 52, 54, 73, 74, 94, 96, 208.
void HmiWrnRefreshLivePopup(std::uint16_t id);

// ---- tests ----------------------------------------------------------------------------

// Puts every status byte, the current and pop-up ids, the mode mask, both lists and
// their flags, the evaluators' previous samples, the count-down and the telltale
// flags back to their state at process start. For tests only.
void HmiWrnResetForTest(void);
