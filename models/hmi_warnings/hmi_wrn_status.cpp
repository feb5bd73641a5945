// The warning status manager: one status byte per warning (active, pending show,
// acknowledged), the current warning and the pop-up id, the ignition-mode filter,
// and the two telltale lists with their inserted / removed flags.
#include <cstring>

#include "hmi_warnings.h"
#include "hmi_wrn_popups.h"
#include "hmi_warnings_zandar_model/hmi_warnings_zandar_model.h"

// Keeps the state bits of each warning and picks the one to show. HmiWrnSetActive and
// HmiWrnRequestShow set the bits, the small predicates combine them with the mode mask of the
// property table, and the two ShowNext functions scan the ids and hand their choice to Select,
// which informs the arbitration chart. The state is plain globals with no locking here. Until
// HmiWrnSetModeMask has run the mode is 0, so no warning counts as allowed. The telltale lists are
// separate from this and share only the reset.
std::uint8_t u8WrnStatus[HMI_WRN_COUNT + 1] = {};
// 0 means that no warning is current. The id can outlast its warning, because switching a warning
// off clears its status byte but not this.
std::uint16_t u16WrnCurrentID = 0;
std::uint16_t stWrnPopupID = 0;
std::uint8_t u8WrnModeMask = 0;
// Places count from 1 and slot 0 is unused. Entries stay packed at the front, and the first 0 ends
// the list.
std::uint16_t u16WrnRttList[17] = {};
std::uint16_t u16WrnNonCycleRttList[4] = {};
std::uint8_t bWrnRttInserted = 0;
std::uint8_t bWrnRttRemoved = 0;
std::uint8_t bWrnNonCycleRttInserted = 0;
std::uint8_t bWrnNonCycleRttRemoved = 0;

namespace {

bool Known(std::uint32_t id) { return id >= 1 && id <= HMI_WRN_COUNT; }
// An id outside 1..217 reads as status 0, so callers can pass the current id without checking it
// first.
std::uint8_t Status(std::uint32_t id) { return Known(id) ? u8WrnStatus[id] : 0; }
bool Allowed(std::uint32_t id) { return Known(id) && (tWrnProperties[id].u8ModeMask & u8WrnModeMask) != 0; }
// All the given bits must be set, not just one of them.
bool Has(std::uint32_t id, std::uint8_t bits) { return (Status(id) & bits) == bits; }
// Active, allowed and not acknowledged: waiting for the driver.
bool Waiting(std::uint32_t id) { return Has(id, HMI_WRN_ACTIVE) && !Has(id, HMI_WRN_ACKNOWLEDGED) && Allowed(id); }
// Acknowledged needs no test: the functions here that set pending clear it, and acknowledging
// clears pending.
bool PendingShow(std::uint32_t id) { return Has(id, HMI_WRN_ACTIVE | HMI_WRN_PENDING) && Allowed(id); }

template <typename Test>
bool AnyWarning(Test test) {
  for (std::uint16_t id = 1; id <= HMI_WRN_COUNT; ++id)
    if (test(id)) return true;
  return false;
}

// Clears the pending bit of every warning that has all of `bits` and none of `without`.
void ClearPendingWhere(std::uint8_t bits, std::uint8_t without) {
  for (std::uint16_t id = 1; id <= HMI_WRN_COUNT; ++id)
    if (Has(id, bits) && (u8WrnStatus[id] & without) == 0)
      u8WrnStatus[id] &= static_cast<std::uint8_t>(~HMI_WRN_PENDING);
}

// Both ids are stored before the event, so whatever the chart does within that step already finds
// the new warning selected.
void Select(std::uint16_t id) {
  u16WrnCurrentID = id;
  stWrnPopupID = id;
  hmi_warnings_zandar_model_evShowPopup();
}

// Puts the id into the first free place, unless it is already listed or the list is full.
void ListInsert(std::uint16_t* list, std::size_t places, std::uint16_t telltale, std::uint8_t& inserted) {
  // One pass is enough because the list is packed: nothing can follow the first 0. With 5, 7, 0,
  // adding 7 stops at place 2 and adding 9 fills place 3.
  for (std::size_t p = 1; p <= places; ++p) {
    if (list[p] == telltale) return;
    if (list[p] == 0) {
      list[p] = telltale;
      inserted = 1;
      return;
    }
  }
}

void ListRemove(std::uint16_t* list, std::size_t places, std::uint16_t telltale, std::uint8_t& removed) {
  for (std::size_t p = 1; p <= places; ++p) {
    if (list[p] != telltale) continue;
    // Closes the gap and keeps the order: removing 7 from 5, 7, 9 leaves 5, 9, 0.
    for (std::size_t q = p; q < places; ++q) list[q] = list[q + 1];
    // Without this a full list would hold its last entry twice after the shift.
    list[places] = 0;
    removed = 1;
    return;
  }
}

std::uint16_t ListCount(const std::uint16_t* list, std::size_t places) {
  std::uint16_t n = 0;
  while (n < places && list[n + 1] != 0) ++n;
  return n;
}

}  // namespace

// Switching on an already active warning makes it pending again and drops its acknowledgement, so
// it is offered anew. Switching off forgets all its bits.
void HmiWrnSetActive(std::uint16_t id, std::uint8_t on) {
  if (!Known(id)) return;
  if (on != 0) {
    u8WrnStatus[id] = static_cast<std::uint8_t>((u8WrnStatus[id] | HMI_WRN_ACTIVE | HMI_WRN_PENDING) &
                                                ~HMI_WRN_ACKNOWLEDGED);
  } else {
    u8WrnStatus[id] = 0;
  }
}

std::uint8_t HmiWrnIsActive(std::uint16_t id) { return Has(id, HMI_WRN_ACTIVE) ? 1 : 0; }
std::uint8_t HmiWrnIsAcknowledged(std::uint16_t id) { return Has(id, HMI_WRN_ACKNOWLEDGED) ? 1 : 0; }

void HmiWrnRequestShow(std::uint8_t id) {
  if (!Has(id, HMI_WRN_ACTIVE)) return;
  u8WrnStatus[id] = static_cast<std::uint8_t>((u8WrnStatus[id] | HMI_WRN_PENDING) & ~HMI_WRN_ACKNOWLEDGED);
}

std::uint8_t HmiWrnCurrentAllowed(void) {
  return Has(u16WrnCurrentID, HMI_WRN_ACTIVE) && Allowed(u16WrnCurrentID) ? 1 : 0;
}
std::uint8_t HmiWrnCurrentIsAcknowledged(void) { return HmiWrnIsAcknowledged(u16WrnCurrentID); }
std::uint8_t HmiWrnCurrentIsPending(void) { return Has(u16WrnCurrentID, HMI_WRN_PENDING) ? 1 : 0; }
std::uint8_t HmiWrnCurrentIsTimed(void) {
  return Known(u16WrnCurrentID) && tWrnProperties[u16WrnCurrentID].u8DisplayType == 2 ? 1 : 0;
}
std::uint8_t HmiWrnCurrentIsType3(void) {
  return Known(u16WrnCurrentID) && tWrnProperties[u16WrnCurrentID].u8DisplayType == 3 ? 1 : 0;
}

void HmiWrnClearCurrentPending(void) {
  if (Known(u16WrnCurrentID)) u8WrnStatus[u16WrnCurrentID] &= static_cast<std::uint8_t>(~HMI_WRN_PENDING);
}

// Does nothing, and sends nothing, when the current warning has ended or the mode excludes it.
// Once acknowledged, a warning is passed over by HmiWrnShowNextActive until it is raised or
// requested again.
void HmiWrnAcknowledgeCurrent(void) {
  if (HmiWrnCurrentAllowed() == 0) return;
  u8WrnStatus[u16WrnCurrentID] = static_cast<std::uint8_t>(
      (u8WrnStatus[u16WrnCurrentID] & ~HMI_WRN_PENDING) | HMI_WRN_ACKNOWLEDGED);
  HmiWrnSendAcknowledge();
}

void HmiWrnReshowCurrent(void) {
  if (u16WrnCurrentID == 0) return;
  stWrnPopupID = u16WrnCurrentID;
  hmi_warnings_zandar_model_evShowPopup();
}

// Goes by the pop-up id, not the current id.
std::uint8_t HmiWrnPopupChoiceFlag(void) {
  return Known(stWrnPopupID) ? tWrnProperties[stWrnPopupID].u8ChoicePopup : 0;
}

std::uint8_t HmiWrnAnyActive(void) { return AnyWarning(Waiting) ? 1 : 0; }
std::uint8_t HmiWrnAnyOtherActive(void) {
  return AnyWarning([](std::uint16_t id) { return id != u16WrnCurrentID && Waiting(id); }) ? 1 : 0;
}
std::uint8_t HmiWrnAnyPending(void) { return AnyWarning(PendingShow) ? 1 : 0; }
std::uint8_t HmiWrnAnyActiveNotType3(void) {
  return AnyWarning([](std::uint16_t id) { return Waiting(id) && tWrnProperties[id].u8DisplayType != 3; }) ? 1 : 0;
}

// Newly raised warnings go before the rotation of HmiWrnShowNextActive. Selecting does not clear
// the pending bit, so without HmiWrnClearCurrentPending or an acknowledgement the next call picks
// the same warning again.
void HmiWrnShowNextPending(void) {
  // The mode is left out of this test on purpose of the next one: it separates "nothing pending"
  // from "pending, but not in this mode".
  if (!AnyWarning([](std::uint16_t id) { return Has(id, HMI_WRN_PENDING); })) return HmiWrnShowNextActive();
  if (HmiWrnAnyPending() == 0) {
    // Every pending warning is outside the current mode: offered later in turn, not as new.
    return ClearPendingWhere(HMI_WRN_ACTIVE | HMI_WRN_PENDING, 0);
  }
  u16WrnCurrentID = 0;
  // The lowest id wins, whatever the order of arrival: with 12 and 40 pending, 12 is shown.
  for (std::uint16_t id = 1; id <= HMI_WRN_COUNT; ++id) {
    if (PendingShow(id)) return Select(id);
  }
}

void HmiWrnShowNextActive(void) {
  if (HmiWrnAnyActive() == 0) return ClearPendingWhere(HMI_WRN_ACTIVE, HMI_WRN_ACKNOWLEDGED);
  // From the one after the current id, wrapping 217 to 1; the current one last.
  std::uint16_t id = Known(u16WrnCurrentID) ? u16WrnCurrentID : 0;
  // 217 steps try each id once. With 216 current and 3 and 216 waiting, it tries 217, 1, 2 and
  // then selects 3.
  for (std::uint16_t n = 0; n < HMI_WRN_COUNT; ++n) {
    id = id >= HMI_WRN_COUNT ? 1 : static_cast<std::uint16_t>(id + 1);
    if (Waiting(id)) return Select(id);
  }
}

// Any mode other than 4 or 8, including 2 and 0, is stored as 1.
void HmiWrnSetModeMask(std::uint8_t mode) { u8WrnModeMask = (mode == 4 || mode == 8) ? mode : 1; }

void HmiWrnRttUpdate(std::uint16_t telltale, std::uint8_t on) {
  // 0 marks a free place, so removing it would match the first empty slot and raise the removed
  // flag falsely.
  if (telltale == 0) return;
  if (on != 0) return ListInsert(u16WrnRttList, 16, telltale, bWrnRttInserted);
  ListRemove(u16WrnRttList, 16, telltale, bWrnRttRemoved);
}

void HmiWrnNonCycleRttUpdate(std::uint16_t telltale, std::uint8_t on) {
  if (telltale == 0) return;
  if (on != 0) return ListInsert(u16WrnNonCycleRttList, 3, telltale, bWrnNonCycleRttInserted);
  ListRemove(u16WrnNonCycleRttList, 3, telltale, bWrnNonCycleRttRemoved);
}

std::uint16_t HmiWrnRttCount(void) { return ListCount(u16WrnRttList, 16); }
std::uint16_t HmiWrnNonCycleRttCount(void) { return ListCount(u16WrnNonCycleRttList, 3); }
// A place outside the list gives 0, the same as an empty place.
std::uint16_t HmiWrnRttGet(std::uint16_t place) { return place >= 1 && place <= 16 ? u16WrnRttList[place] : 0; }
std::uint16_t HmiWrnNonCycleRttGet(std::uint16_t place) {
  return place >= 1 && place <= 3 ? u16WrnNonCycleRttList[place] : 0;
}

namespace {
void HmiWrnStatusResetForTest() {
  std::memset(u8WrnStatus, 0, sizeof u8WrnStatus);
  u16WrnCurrentID = 0;
  stWrnPopupID = 0;
  u8WrnModeMask = 0;
  std::memset(u16WrnRttList, 0, sizeof u16WrnRttList);
  std::memset(u16WrnNonCycleRttList, 0, sizeof u16WrnNonCycleRttList);
  bWrnRttInserted = bWrnRttRemoved = bWrnNonCycleRttInserted = bWrnNonCycleRttRemoved = 0;
}
}  // namespace

void HmiWrnEvaluatorsResetForTest();
void HmiWrnTelltalesResetForTest();

// The lists and the evaluators' flags must be reset together: a flag left at 1 beside an emptied
// list would keep Follow from inserting that telltale again.
void HmiWrnResetForTest(void) {
  HmiWrnStatusResetForTest();
  HmiWrnEvaluatorsResetForTest();
  HmiWrnTelltalesResetForTest();
  HmiWrnPopupsResetForTest();
}
