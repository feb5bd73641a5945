/*
 * Turns raw fuzz bytes into logic-queue messages and runs the logic event handler on each in the
 * calling thread, so the data model can be checked as soon as the send returns. HmiRxFuzzSetUp
 * must succeed before anything is posted. HmiRxFuzzOne then picks an id, posts one message and
 * checks the model, while HmiRxFuzzCompleteInit may be called between two inputs. The model is not
 * reset between inputs, so a failure can depend on earlier ones. The record of calls is cleared
 * after each posted input, which keeps the call statistics per message.
 */
#include "hmi_rx_fuzz.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hmi_data_model.h"
#include "hmi_data_model_access.h"
#include "hmi_init.h"
#include "hmi_logic.h"
#include "hmi_rx_dispatch.h"
#include "hmi_timers.h"
#include "nw_sil.h"
#include "osal/osal.h"
#include "standin_record.h"

namespace {

void Fail(const char* what, const char* name) {
  std::fprintf(stderr, "hmi_rx_fuzz: %s: %s\n", what, name);
  std::abort();
}

void CheckModel() {
  for (const HmiModelVariable& v : hmi_model_variables) {
    if (std::strcmp(v.element, "wchar") != 0 || v.count == 0) continue;
    const auto* text = static_cast<const wchar_t*>(v.address);
    if (text[v.count - 1] != 0) Fail("text not terminated", v.name);
  }
  for (unsigned k = 0; k < 8; ++k)
    if (u8InfotainListBrowserStrings[27 * k + 26] != 0) Fail("list entry not terminated", "u8InfotainListBrowserStrings");
  if (u8InfotainListBrowserListEntries > 9) Fail("list count above 9", "u8InfotainListBrowserListEntries");
  if (u8SysInitDataComplete > 1) Fail("bad flag", "u8SysInitDataComplete");
}

// In case 2 the low bit of b picks the range: b = 4 gives id 4, b = 7 gives 0x4007.
std::uint16_t PickId(std::uint8_t how, std::uint8_t a, std::uint8_t b) {
  const std::uint16_t any = static_cast<std::uint16_t>(a << 8 | b);
  switch (how % 4) {
    case 0:
    case 1:  // a frame with a handler
      return stHmiRxDispatchTbl[any % stHmiRxDispatchTblCount].id;
    case 2:  // any received frame id, the logic loop's own among them
      return static_cast<std::uint16_t>(any % 2 == 0 ? b % 6 : 0x4000 + b % 0x31);
    default:
      return any;
  }
}

HmiRxFuzzStats g_stats;

void Post(const std::vector<std::uint32_t>& message) {
  if (os_message_queue_send(ulHmiLogicQueueID, message.data()) == 1) HmiLogicHandleEvents(1u);
}

}  // namespace

bool HmiRxFuzzSetUp() {
  os_host_reset();
  const std::uint32_t config[3] = {32, 1, 2};
  if (os_init("hmi", nullptr, 12, config, 0, 0) != 1) return false;
  HmiLogicStart();
  if (ulHmiLogicTaskID == INVALID_DYNAMIC_ID || ulHmiLogicQueueID == INVALID_DYNAMIC_ID) return false;
  HmiOsTimersCreate();
  hmi_standin::Clear();
  return true;
}

void HmiRxFuzzOne(const std::uint8_t* input, std::size_t size) {
  if (size < 5) return;
  const std::uint8_t control = input[0];
  const std::uint16_t id = PickId(control, input[1], input[2]);
  const std::uint8_t* data = input + 5;
  const std::size_t data_size = size - 5;
  // Word count: mostly as RX_CB builds it for the bytes given, else anything the
  // queue takes (a message is at most OS_QUEUE_MESSAGE_MAX bytes).
  std::uint32_t words = data_size == 0 ? 1 : static_cast<std::uint32_t>((data_size + 3) / 4 + 1);
  // The largest remainder is two below the message's word capacity, which leaves room for the type
  // and count words, so a count chosen here always passes the size check below.
  if (control & 0x10) words = input[3] % (OS_QUEUE_MESSAGE_MAX / 4 - 1);
  std::uint32_t type = HMI_LOGIC_MSG_RX_FRAME;
  if ((control & 0xE0) == 0xE0) type = input[4] % 4;  // now and then another message type
  // Zero-filled at full size, so a count larger than the supplied data covers zeros and not memory
  // behind the buffer.
  std::vector<std::uint32_t> message(OS_QUEUE_MESSAGE_MAX / 4, 0);
  message[0] = type;
  message[1] = words;
  message[2] = (control & 0x08) && (input[4] & 1) ? 0x10000u | id : id;  // an id word above 16 bits
  const std::size_t room = (message.size() - 3) * 4;
  std::memcpy(&message[3], data, data_size < room ? data_size : room);
  if (4 * (2 + words) > OS_QUEUE_MESSAGE_MAX) return;
  Post(message);
  ++g_stats.messages;
  // The count includes the id word: a frame of 10 bytes needs three data words, so words must be
  // at least 4. Testing words >= 1 first keeps the unsigned subtraction from wrapping.
  if (type == HMI_LOGIC_MSG_RX_FRAME && message[2] == id && words >= 1 && 4 * (words - 1) >= nw_sil_frame_length(id) &&
      nw_sil_frame_length(id) != 0)
    ++g_stats.whole_frames;
  g_stats.calls += hmi_standin::Calls().size();
  CheckModel();
  hmi_standin::Clear();
}

const HmiRxFuzzStats& HmiRxFuzzStatistics() { return g_stats; }

void HmiRxFuzzCompleteInit() {
  for (nw_sil_frame_id id : nw_sil_init_frame_ids) {
    const std::uint16_t length = nw_sil_frame_length(id);
    std::vector<std::uint32_t> message(2 + (length + 3) / 4 + 1, 0);
    message[0] = HMI_LOGIC_MSG_RX_FRAME;
    message[1] = static_cast<std::uint32_t>(message.size() - 2);
    message[2] = id;
    Post(message);
  }
  Post({HMI_LOGIC_MSG_WELCOME_START, 0, 0, 0, 0});
  if (!HmiLogicInitCompleted()) Fail("initialisation", "did not complete");
  hmi_standin::Clear();
}
