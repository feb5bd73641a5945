// Receive handlers of the frames the infotainment unit's navigation, phone and
// list browser send through the vehicle micro, and of the two frames that report
// the infotainment unit's presence and link state; and the phone area's refresh
// from the stored values.
#include <cwchar>

#include "hmi_ent_model/hmi_ent_model.h"
#include "hmi_nav_model/hmi_nav_model.h"
#include "hmi_phone_model/hmi_phone_model.h"
#include "hmi_rx_handlers.h"
#include "hmi_rx_phone.h"
#include "hmi_rx_store.h"
#include "hmi_rx_text.h"
#include "hmi_system_model/hmi_system_model.h"

namespace {

// The entries lie one after another in a single flat array of 8 * 27 = 216 characters. Entry k
// starts at 27 * k, so entry 3 covers indices 81 to 107.
constexpr std::uint8_t kListEntries = 8;
// The terminator is included, which leaves 26 characters of text.
constexpr std::uint8_t kListEntryChars = 27;
// The count that stands for more entries than the frame carries.
constexpr std::uint8_t kListMoreEntries = 9;

// Taken from the stored arrays themselves, so the local buffers in HmiRxCallStatusData always have
// the same length as the arrays they are copied to.
constexpr std::size_t kCallerNameChars = sizeof strCallerIDNameText / sizeof strCallerIDNameText[0];
constexpr std::size_t kCallerNumberChars = sizeof strCallerIDNumberText / sizeof strCallerIDNumberText[0];

// HmiRxListBrowserData writes up to index 215 by this layout, so a change of the array's size has
// to stop the build until the constants follow.
static_assert(sizeof u8InfotainListBrowserStrings / sizeof u8InfotainListBrowserStrings[0] ==
                  kListEntries * kListEntryChars,
              "eight list entries of 27 characters");

// The handler passes the number of rows as a literal 1, so a further row here needs that number
// changed as well. The same holds for kNavReachedTexts.
constexpr HmiRxTextField kNavTexts[] = {
    {SIG_NAV_DATA_strNavStreetNameText, SIG_NAV_DATA_u8NavStreetNameStringType, HMI_TEXT_LATIN1},
};
constexpr HmiRxTextField kNavReachedTexts[] = {
    {SIG_NAV_REACHED_strNavDestinationNameText, SIG_NAV_REACHED_u8NavReachedStringType, HMI_TEXT_LATIN1},
};
// The position in this table is the entry's slot in the stored list, so the order matters: the
// signal in row 2 is written from index 54 on.
constexpr std::uint16_t kListEntryRows[kListEntries] = {
    SIG_LIST_BROWSER_DATA_u8InfotainListBrowserStrings_entry0, SIG_LIST_BROWSER_DATA_u8InfotainListBrowserStrings_entry1,
    SIG_LIST_BROWSER_DATA_u8InfotainListBrowserStrings_entry2, SIG_LIST_BROWSER_DATA_u8InfotainListBrowserStrings_entry3,
    SIG_LIST_BROWSER_DATA_u8InfotainListBrowserStrings_entry4, SIG_LIST_BROWSER_DATA_u8InfotainListBrowserStrings_entry5,
    SIG_LIST_BROWSER_DATA_u8InfotainListBrowserStrings_entry6, SIG_LIST_BROWSER_DATA_u8InfotainListBrowserStrings_entry7,
};

// The call decision on the stored phone status, link and network; then the
// call count and the navigation model's refresh.
void PhoneCallDecision() {
  // Any link value other than 1 counts as connected, while the network status has to be exactly 1.
  const bool reachable = u8InfotainCommLost != 1 && u8PhoneNetworkStatus == 1;
  // Status 2 reports an incoming call and 3 a waiting one, but only while the phone is reachable.
  // With status 2 and a lost link the last branch runs instead: the popup ends and the phone model
  // is given the 2.
  if (u8PhoneStatus == 2 && reachable) {
    hmi_system_model_evIncomingCall();
  } else if (u8PhoneStatus == 3 && reachable) {
    hmi_system_model_evCallWaiting();
  } else {
    hmi_system_model_evCallPopupEnd();
    hmi_phone_model_evPhoneStatus(u8PhoneStatus);
  }
  // Done on every path, so the count and the navigation model follow whichever event was sent.
  HmiPhnUpdateCallCount(u8PhoneCallCount);
  hmi_nav_model_evDataChanged();
}

}  // namespace

void HmiRxNavData(const std::uint8_t* data) {
  constexpr nw_sil_frame_id id = SBUS_NAV_DATA_ID;
  // Ahead of the phase check because the text is needed in both phases.
  HmiRxDecodeFrameTexts(id, data, kNavTexts, 1);
  if (!HmiRxInitDataComplete()) {
    HmiRxStoreAll(id, data);
    HmiRxMarkInitFrame(SBUS_NAV_DATA_INIT_FLAG);
    return;
  }
  // Everything but the route is stored as it comes; a new route is announced.
  const std::uint16_t route_bit = nw_sil_signal_position_db[SIG_NAV_DATA_u8NavRoute].start_bit;
  // The two calls store the bits on either side of the route bit: with a start bit of 40 these are
  // 0 to 39 and 41 onwards. Storing the whole frame would overwrite the old route, and the
  // comparison below could no longer see a change.
  HmiRxStoreBits(id, data, 0, route_bit - 1);
  HmiRxStoreBits(id, data, route_bit + 1, 0xFFFF);
  if (HmiRxUpdate(u8NavRoute, HmiRxSignal(data, SIG_NAV_DATA_u8NavRoute))) hmi_system_model_evNavRoute();
  hmi_nav_model_evDataChanged();
}

// Marks no initialisation flag. A frame that arrives during the initialisation leaves its values
// and text in the model, but neither sets bNavReached nor reaches the navigation model.
void HmiRxNavReached(const std::uint8_t* data) {
  constexpr nw_sil_frame_id id = SBUS_NAV_REACHED_ID;
  HmiRxStoreAll(id, data);
  HmiRxDecodeFrameTexts(id, data, kNavReachedTexts, 1);
  if (!HmiRxInitDataComplete()) return;
  bNavReached = 1;
  hmi_nav_model_evDataChanged();
}

// In the second phase the order counts: the network status is stored first because
// PhoneCallDecision reads it from the model. A frame that brings both network 1 and status 2 is
// therefore treated as a reachable incoming call, provided the link is not lost.
void HmiRxPhoneStatusData(const std::uint8_t* data) {
  if (!HmiRxInitDataComplete()) {
    HmiRxStoreAll(SBUS_PHONE_STATUS_DATA_ID, data);
    HmiRxMarkInitFrame(SBUS_PHONE_STATUS_DATA_INIT_FLAG);
    return;
  }
  if (HmiRxUpdate(u8PhoneNetworkStatus, HmiRxSignal(data, SIG_PHONE_STATUS_DATA_u8PhoneNetworkStatus)))
    hmi_phone_model_evNetwork(u8PhoneNetworkStatus);
  const auto status = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_PHONE_STATUS_DATA_u8PhoneStatus));
  const auto count = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_PHONE_STATUS_DATA_u8PhoneCallCount));
  // Status and count are stored before the decision, which takes both from the model. A change of
  // the count alone also runs it, so going from one call to two in status 2 sends the
  // incoming-call event again.
  if (status != u8PhoneStatus || count != u8PhoneCallCount) {
    u8PhoneStatus = status;
    u8PhoneCallCount = count;
    PhoneCallDecision();
  }
  if (HmiRxUpdate(u8PhoneMuteStatus, HmiRxSignal(data, SIG_PHONE_STATUS_DATA_u8PhoneMuteStatus)))
    hmi_phone_model_evMute(u8PhoneMuteStatus);
  // A duration of 0 is shown with every frame; another only when it changed.
  const auto duration = static_cast<std::uint16_t>(HmiRxSignal(data, SIG_PHONE_STATUS_DATA_u16CallDuration));
  if (duration != u16CallDuration || duration == 0) {
    u16CallDuration = duration;
    HmiPhnShowCallDuration(u16CallDuration);
  }
}

// Replays the stored phone values in the order HmiRxPhoneStatusData uses, but without comparing
// anything, so every step is carried out. It reads no frame and does not check the initialisation
// phase.
void HmiPhoneRefresh(void) {
  hmi_phone_model_evNetwork(u8PhoneNetworkStatus);
  PhoneCallDecision();
  hmi_phone_model_evMute(u8PhoneMuteStatus);
  HmiPhnShowCallDuration(u16CallDuration);
}

// Decodes the caller's data into locals first, then either stores it for the initialisation or
// compares it with the model and updates the display only on a difference.
void HmiRxCallStatusData(const std::uint8_t* data) {
  constexpr nw_sil_frame_id id = SBUS_CALL_STATUS_DATA_ID;
  const std::uint32_t coding = HmiRxSignal(data, SIG_CALL_STATUS_DATA_u8CallerIDStringType);
  // Decoding straight into the stored texts would leave no old value to compare with.
  wchar_t name[kCallerNameChars];
  wchar_t number[kCallerNumberChars];
  HmiRxReadText(id, data, SIG_CALL_STATUS_DATA_strCallerIDNameText, HmiRxTextCodingOf(coding), name,
                kCallerNameChars);
  // The number is read with a fixed coding; the string type signal applies to the name only.
  HmiRxReadText(id, data, SIG_CALL_STATUS_DATA_strCallerIDNumberText, HMI_TEXT_ISO8859_15, number,
                kCallerNumberChars);
  const auto icon = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_CALL_STATUS_DATA_u8CallerIDIcon));
  const auto validity = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_CALL_STATUS_DATA_u8CallerIDValidity));
  // Shared by both phases so that the five caller fields are always replaced together. Whole
  // arrays are copied, terminator included.
  const auto store_caller = [&] {
    u8CallerIDStringType = static_cast<std::uint8_t>(coding);
    u8CallerIDIcon = icon;
    u8CallerIDValidity = validity;
    std::wmemcpy(strCallerIDNameText, name, kCallerNameChars);
    std::wmemcpy(strCallerIDNumberText, number, kCallerNumberChars);
  };
  const std::uint32_t switch_status = HmiRxSignal(data, SIG_CALL_STATUS_DATA_u8PhoneCallSwitchStatus);
  if (!HmiRxInitDataComplete()) {
    store_caller();
    u8PhoneCallSwitchStatus = static_cast<std::uint8_t>(switch_status);
    HmiRxMarkInitFrame(SBUS_CALL_STATUS_DATA_INIT_FLAG);
    return;
  }
  // The coding is narrowed as it is when stored, so a wider value cannot look different every
  // time. The text comparisons stop at the terminator, so whatever lies behind it does not count
  // as a change.
  if (static_cast<std::uint8_t>(coding) != u8CallerIDStringType || icon != u8CallerIDIcon ||
      validity != u8CallerIDValidity || std::wcsncmp(name, strCallerIDNameText, kCallerNameChars) != 0 ||
      std::wcsncmp(number, strCallerIDNumberText, kCallerNumberChars) != 0) {
    store_caller();
    HmiPhnUpdateCallerId();
  }
  // Comes after the caller's data, so a frame that changes both has the new caller in the model
  // before the swap.
  if (HmiRxUpdate(u8PhoneCallSwitchStatus, switch_status)) HmiPhnSwapCallerIds(u8PhoneCallSwitchStatus);
}

// No initialisation frame. Each of the eight entries ends with its own
// terminator, so that no entry runs on into the next.
void HmiRxListBrowserData(const std::uint8_t* data) {
  constexpr nw_sil_frame_id id = SBUS_LIST_BROWSER_DATA_ID;
  const HmiBusTextCoding coding =
      HmiRxTextCodingOf(HmiRxSignal(data, SIG_LIST_BROWSER_DATA_u8InfotainListBrowserListStringType));
  // One coding applies to all eight entries. Each read is given its own 27 characters: entry 7
  // fills indices 189 to 215, the end of the array.
  for (std::uint8_t k = 0; k < kListEntries; ++k)
    HmiRxReadText(id, data, kListEntryRows[k], coding, &u8InfotainListBrowserStrings[k * kListEntryChars],
                  kListEntryChars);
  const std::uint32_t entries = HmiRxSignal(data, SIG_LIST_BROWSER_DATA_u8InfotainListBrowserListEntries);
  // Limited before it is narrowed to a byte: 300 becomes 9, whereas narrowing first would make it
  // 44. Counts from 0 to 8 are kept as they are.
  u8InfotainListBrowserListEntries = static_cast<std::uint8_t>(entries > kListMoreEntries ? kListMoreEntries : entries);
  u8InfotainListBrowserListStringType =
      static_cast<std::uint8_t>(HmiRxSignal(data, SIG_LIST_BROWSER_DATA_u8InfotainListBrowserListStringType));
  u8InfotainListBrowserListType =
      static_cast<std::uint8_t>(HmiRxSignal(data, SIG_LIST_BROWSER_DATA_u8InfotainListBrowserListType));
  // The list is already stored at this point, so one received during the initialisation is in the
  // model although no model was told of it.
  if (!HmiRxInitDataComplete()) return;
  hmi_phone_model_evListBrowser(u8InfotainListBrowserListType);
  hmi_ent_model_evListBrowser(u8InfotainListBrowserListType);
}

void HmiRxInfotainData(const std::uint8_t* data) {
  if (!HmiRxInitDataComplete()) {
    HmiRxStoreAll(SBUS_INFOTAIN_DATA_ID, data);
    HmiRxMarkInitFrame(SBUS_INFOTAIN_DATA_INIT_FLAG);
    return;
  }
  if (HmiRxUpdate(u8InfotainCommLost, HmiRxSignal(data, SIG_INFOTAIN_DATA_u8InfotainCommLost)))
    hmi_phone_model_evCommLost(u8InfotainCommLost);
  if (HmiRxUpdate(u8InfotainListBrowserAwaitOvanta, HmiRxSignal(data, SIG_INFOTAIN_DATA_u8InfotainListBrowserAwaitOvanta)))
    hmi_phone_model_evListWait(u8InfotainListBrowserAwaitOvanta);
  // Only stored; the refreshes below go out with every frame anyway.
  HmiRxUpdate(u8InfotainListBrowserOvantaUnavailable,
              HmiRxSignal(data, SIG_INFOTAIN_DATA_u8InfotainListBrowserOvantaUnavailable));
  // Sent after all three fields are stored, and also when none of them changed.
  hmi_nav_model_evDataChanged();
  hmi_ent_model_evDataChanged();
}

void HmiRxInfotainConfigData(const std::uint8_t* data) {
  if (!HmiRxInitDataComplete()) {
    HmiRxStoreAll(SBUS_INFOTAIN_CONFIG_DATA_ID, data);
    HmiRxMarkInitFrame(SBUS_INFOTAIN_CONFIG_DATA_INIT_FLAG);
    return;
  }
  const auto nav = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_INFOTAIN_CONFIG_DATA_u8VopsConfigNavigation));
  const auto ent = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_INFOTAIN_CONFIG_DATA_u8VopsConfigEntertainment));
  const auto phone = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_INFOTAIN_CONFIG_DATA_u8VopsConfigPhone));
  // The three areas are compared together so that several changes give one event: navigation and
  // phone both going from 0 to 1 send it once. They are stored first, so the system model finds
  // the new values.
  if (nav != u8VopsConfigNavigation || ent != u8VopsConfigEntertainment || phone != u8VopsConfigPhone) {
    u8VopsConfigNavigation = nav;
    u8VopsConfigEntertainment = ent;
    u8VopsConfigPhone = phone;
    hmi_system_model_evInfotainConfig();
  }
  // The source settings are stored without a comparison, because the entertainment model is
  // refreshed with every frame of the second phase.
  u8VOPSConfigAMFM = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_INFOTAIN_CONFIG_DATA_u8VOPSConfigAMFM));
  u8VOPSConfigSirius = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_INFOTAIN_CONFIG_DATA_u8VOPSConfigSirius));
  u8VOPSConfigDAB = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_INFOTAIN_CONFIG_DATA_u8VOPSConfigDAB));
  u8VOPSConfigCD = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_INFOTAIN_CONFIG_DATA_u8VOPSConfigCD));
  hmi_ent_model_evDataChanged();
}
