// Entertainment interface code: the pop-up reasons, the screen code, the band
// names, the frames to the vehicle and the please-wait pop-up.
#include "hmi_apps_calls.h"
#include "hmi_data_model.h"
#include "hmi_ent_chart.h"
#include "hmi_ent_model.h"
#include "hmi_model_text.h"
#include "hmi_system.h"
#include "hmi_system_model.h"
#include "hmi_text.h"
#include "hmi_text_format.h"
#include "nw_sil.h"

// Keeps the pending pop-up reasons, works out the screen code and sends the entertainment frames
// for the chart. On a data event the chart calls HmiEntUpdateWaitReasons, which sets or clears
// bits in u8EntWaitReason from the received statuses and the chart's own pop-up state;
// HmiEntGetWaitReason then reduces the bits to the one pop-up to show. The chart sets
// bEntPleaseWaitCancel when the user cancels, and the list wait reads it here.
std::uint8_t bEntPleaseWaitCancel = 0;

namespace {

std::uint8_t u8EntWaitReason = 0;
std::uint8_t u8EntCdUnableToReadLast = 0;

void SendEmpty(std::uint16_t id, std::uint16_t row) {
  std::uint8_t frame[16] = {};
  nw_sil_write_signal(frame, row, 0);
  sbus_apps_QueueMsg(id, frame);
}

}  // namespace

namespace hmi_ent_text {

void Get(std::uint32_t id, wchar_t* field) { HmiTextGet(id, field, kField); }

void Copy(wchar_t* field, const wchar_t* text, std::size_t size) {
  if (hmi_model::CopyReceivedText(text, size, field, kField) == 0) Get(HmiTextId(7), field);
}

}  // namespace hmi_ent_text

void HmiEntInterfaceReset(void) {
  u8EntWaitReason = 0;
  u8EntCdUnableToReadLast = 0;
  bEntPleaseWaitCancel = 0;
}

void HmiEntSetWaitReason(std::uint32_t mask) { u8EntWaitReason = static_cast<std::uint8_t>(u8EntWaitReason | mask); }

void HmiEntClearWaitReason(std::uint32_t mask) {
  u8EntWaitReason = static_cast<std::uint8_t>(u8EntWaitReason & ~mask);
}

std::uint32_t HmiEntGetWaitReason(void) {
  // The CD error wins: with both bits set the answer is 1, and it becomes 2 once the CD bit is
  // cleared.
  if ((u8EntWaitReason & HMI_ENT_REASON_CD) != 0) return 1;
  if ((u8EntWaitReason & HMI_ENT_REASON_LIST) != 0) return 2;
  return 0;
}

void HmiEntSendCommand(std::uint8_t code, std::uint8_t value) {
  std::uint8_t frame[16] = {};
  nw_sil_write_signal(frame, SIG_ENTERTAIN_CMD_command, code & 0x0Fu);
  nw_sil_write_signal(frame, SIG_ENTERTAIN_CMD_value, value & 0x0Fu);
  sbus_apps_QueueMsg(SBUS_ENTERTAIN_CMD_ID, frame);
}

void HmiEntSendDownCommand(void) { HmiEntSendCommand(13, 0); }
void HmiEntSendUpCommand(void) { HmiEntSendCommand(14, 0); }

void HmiEntSendPleaseWaitCancel(void) {
  SendEmpty(SBUS_ENTERTAIN_PLEASE_WAIT_CANCEL_CMD_ID, SIG_ENTERTAIN_PLEASE_WAIT_CANCEL_CMD_value);
}

void HmiEntSendListClearOvantaUnavail(void) {
  SendEmpty(SBUS_LIST_CLEAR_OVANTA_UNAVAIL_CMD_ID, SIG_LIST_CLEAR_OVANTA_UNAVAIL_CMD_value);
}

void HmiEntUpdateCdError(void) {
  const std::uint8_t s = u8CDUnableToReadStatus;
  // A steady status of 1 sets the reason once. After the timer has cleared it, the status must
  // return to 0 before the error can come up again.
  if (!hmi_ent_chart::InCdError() && s == 0) {
    HmiEntClearWaitReason(HMI_ENT_REASON_CD);
  } else if (u8EntCdUnableToReadLast == 0 && s == 1) {
    // A rising edge; while the CD error is up only its timer clears the reason.
    HmiEntSetWaitReason(HMI_ENT_REASON_CD);
  }
  u8EntCdUnableToReadLast = s;
}

void HmiEntUpdateListWait(void) {
  if (hmi_ent_chart::Shown() && u8InfotainCommLost == 0 && u8InfotainListBrowserAwaitOvanta == 1) {
    HmiEntSetWaitReason(HMI_ENT_REASON_LIST);
    return;
  }
  HmiEntClearWaitReason(HMI_ENT_REASON_LIST);
  // Status 2 ends a wait that was not cancelled by asking for infotainment screen 0; after a
  // cancel the pop-up just closes through the cleared reason.
  if (bEntPleaseWaitCancel == 0 && hmi_ent_chart::PleaseWaitWaiting() && u8InfotainListBrowserAwaitOvanta == 2) {
    hmi_system_model_requestInfotainScreen(0);
    HmiViewInfoPopupHide();
  }
}

void HmiEntUpdateWaitReasons(void) {
  // Below position 2 both reasons are dropped and the last CD status is forgotten, so a status
  // still at 1 counts as a new edge later.
  if (u8SysIgnPosition < 2) {
    u8EntCdUnableToReadLast = 0;
    u8EntWaitReason = 0;
    return;
  }
  HmiEntUpdateCdError();
  HmiEntUpdateListWait();
}

std::uint32_t HmiEntAudioState(void) {
  // The order sets the priority: lost communication, audio off, the remembered menu page and last
  // the source.
  if (u8InfotainCommLost == 1) return 1;
  if (u8AudioStatus == 0) return 2;
  if (HmiSysGetInfotainLastEntertainmentPage() == 1) return 3;
  // Base 0 gives code 4 and base 22 gives 26, the last entry of the chart's table; a higher base
  // gives 0, for which no screen is entered.
  if (u8EntertainmentBase <= 22) return u8EntertainmentBase + 4u;
  return 0;
}

std::uint32_t HmiEntBandTextId(std::uint8_t band) {
  static constexpr std::uint32_t kBandText[12] = {
      HmiTextId(241), HmiTextId(245), HmiTextId(253), HmiTextId(249), HmiTextId(230), HmiTextId(234),
      HmiTextId(284), HmiTextId(289), HmiTextId(294), HmiTextId(260), HmiTextId(268), HmiTextId(276)};
  return band < 12 ? kBandText[band] : HmiTextId(7);
}

void HmiEntShowPleaseWait(void) {
  wchar_t text[hmi_ent_text::kField] = {};
  HmiTextGet(64345, text, hmi_ent_text::kField);
  HmiViewInfoPopupWaitShow(text);
}

void HmiEntHidePopup(void) { HmiViewInfoPopupHide(); }
