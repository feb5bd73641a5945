/*
 * Stands in for the frame transmit side in the logic task's unit tests and builds the messages
 * those tests feed in. Frames that the logic side queues are copied into a list under a lock, and
 * tests read that list as structures or as text. In the other direction, raw bytes or named signal
 * values become logic-queue messages, which LogicTestPost sends to the real queue. LogicTestReset
 * ties both together by clearing the list along with the logic side's state.
 */
#include "logic_test_support.h"

#include <cstdio>

#include "hmi_warnings.h"
#include "hmi_warnings_apps_model/hmi_warnings_apps_model.h"
#include "hmi_warnings_zandar_model/hmi_warnings_zandar_model.h"

#include <mutex>

#include "hmi_apps_calls.h"
#include "nw_sil.h"

namespace {
std::mutex g_lock;
std::vector<QueuedFrame> g_frames;
}  // namespace

// Returns a copy, so callers can walk the frames without the lock while more are being queued.
std::vector<QueuedFrame> LogicTestQueuedFrames() {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_frames;
}

std::vector<std::string> LogicTestQueuedFramesText() {
  std::vector<std::string> out;
  for (const QueuedFrame& f : LogicTestQueuedFrames()) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X [", f.id);
    std::string line = text;
    for (std::size_t i = 0; i < f.data.size(); ++i) {
      // No space before the first byte, so bytes 1 and 2 give "[01 02]" and an empty frame gives
      // "[]".
      std::snprintf(text, sizeof text, i == 0 ? "%02X" : " %02X", f.data[i]);
      line += text;
    }
    out.push_back(line + "]");
  }
  return out;
}

void LogicTestClearQueuedFrames() {
  std::lock_guard<std::mutex> guard(g_lock);
  g_frames.clear();
}

std::uint32_t sbus_apps_QueueMsg(std::uint16_t id, const std::uint8_t* payload) {
  // The caller passes no length, so it comes from the frame id; payload must hold at least that
  // many bytes. The bytes are copied, and the caller may reuse its buffer afterwards.
  const std::uint16_t length = nw_sil_frame_length(id);
  std::lock_guard<std::mutex> guard(g_lock);
  g_frames.push_back({id, std::vector<std::uint8_t>(payload, payload + length)});
  return 1;
}

void RX_CB(std::uint16_t, const std::uint8_t*, std::uint16_t) {}
std::int16_t sil_sbus_transmit(std::uint16_t, const std::uint8_t*, std::uint16_t) { return 1; }

#include <cstring>

#include "hmi_data_model.h"
#include "hmi_data_model_access.h"
#include "hmi_init.h"
#include "hmi_logic.h"
#include "hmi_timers.h"
#include "osal/osal.h"
#include "sil_codec.h"
#include "standin_record.h"

std::vector<std::string> LogicTestQueuedFrameTexts() {
  std::vector<std::string> out;
  for (const QueuedFrame& f : LogicTestQueuedFrames()) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", f.id);
    std::string line = text;
    for (std::uint8_t b : f.data) {
      std::snprintf(text, sizeof text, " %02X", b);
      line += text;
    }
    out.push_back(line);
  }
  return out;
}

void LogicTestReset() {
  // The table holds const addresses because it is meant for reading; the variables behind them are
  // writable, hence the cast.
  for (const HmiModelVariable& v : hmi_model_variables) std::memset(const_cast<void*>(v.address), 0, v.size);
  ulHmiLogicTaskID = INVALID_DYNAMIC_ID;
  ulHmiGfxTaskID = INVALID_DYNAMIC_ID;
  ulHmiLogicQueueID = INVALID_DYNAMIC_ID;
  u8SysWelcomeStarted = 0;
  // Only the stored ids are forgotten here; the timers themselves are not cancelled. The fixture
  // resets the OS library first for that reason.
  for (std::uint32_t& id : ulHmiOsTimerID) id = INVALID_DYNAMIC_ID;
  for (HmiSoftTimer& t : stHmiSoftTimerTbl) t = HmiSoftTimer{};
  HmiLogicInitHostReset();
  // The warnings: arbitration and choice charts inactive, every warning status back to its start.
  hmi_warnings_zandar_model_resetEvent();
  hmi_warnings_zandar_model_initialize();
  hmi_warnings_apps_model_resetEvent();
  hmi_warnings_apps_model_initialize();
  HmiWrnResetForTest();
  // Cleared last, so that anything the resets above queue or record does not show up in the next
  // test.
  LogicTestClearQueuedFrames();
  hmi_standin::Clear();
}

std::vector<std::uint32_t> LogicTestFrameMessage(std::uint16_t id, const std::vector<std::uint8_t>& data) {
  const std::uint32_t n = static_cast<std::uint32_t>(data.size());
  // One word for the frame id plus the data rounded up to whole words: 5 bytes give 4 / 4 + 2 = 3,
  // and 8 bytes give 7 / 4 + 2 = 3 as well. With the type and the count in front, both messages
  // are 5 words long.
  const std::uint32_t words = n == 0 ? 1 : (n - 1) / 4 + 2;
  std::vector<std::uint32_t> message(2 + words, 0);
  message[0] = HMI_LOGIC_MSG_RX_FRAME;
  message[1] = words;
  message[2] = id;
  // Bytes after the data in the last word stay 0. An empty frame has no word 3, so its address
  // must not be taken.
  if (n != 0) std::memcpy(&message[3], data.data(), n);
  return message;
}

std::vector<std::uint32_t> LogicTestFrameMessage(
    const char* frame, std::initializer_list<std::pair<const char*, std::int64_t>> values) {
  std::vector<sil_codec::SignalValue> signals;
  for (const auto& [name, value] : values) signals.emplace_back(name, value);
  const sil_codec::EncodeResult encoded = sil_codec::encode(frame, signals);
  const sil_codec::FrameInfo* info = sil_codec::find_frame(frame);
  // An unknown frame or a value that cannot be encoded gives an empty message, which LogicTestPost
  // answers with false.
  if (!encoded.ok || info == nullptr) return {};
  return LogicTestFrameMessage(info->id, encoded.bytes);
}

std::vector<std::uint32_t> LogicTestWelcomeMessage(std::uint32_t type) { return {type, 0, 0, 0, 0}; }

bool LogicTestPost(const std::vector<std::uint32_t>& message) {
  return !message.empty() && os_message_queue_send(ulHmiLogicQueueID, message.data()) == 1;
}

void LogicTestPostAllInitFrames() {
  for (nw_sil_frame_id id : nw_sil_init_frame_ids)
    LogicTestPost(LogicTestFrameMessage(id, std::vector<std::uint8_t>(nw_sil_frame_length(id), 0)));
}

void LogicTestOfferDriverAssistMenu(bool offered) {
  // A configuration value of 0 offers an item and 1 takes it away.
  const std::uint8_t config = offered ? 0 : 1;
  for (std::uint8_t* c : {&u8StgKorvConfig, &u8StgBSMConfig, &u8StgFCWDistanceAlertConfig, &u8StgFCWSensitivityConfig,
                          &u8StgCTAConfig, &u8StgACCConfig, &u8StgDASConfig, &u8StgHillStartAssistConfig,
                          &u8StgLAModeConfig, &u8StgLAIntensityConfig, &u8StgFPAConfig, &u8StgRPAConfig,
                          &u8StgTPMSConfig})
    *c = config;
  // These two are 0 in both cases, so only the items above differ between the two calls.
  u8StgInformationAutoStartStopConfig = 0;
  u8StgTrafficSignRecogConfig = 0;
}
