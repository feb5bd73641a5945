// Fixture of the logic task's unit tests: the OS library initialised and the
// logic task created with its queue and timers, but not running, so that each
// test drives the loop itself (HmiLogicHandleEvents / HmiLogicProcessEvents) in
// the test's thread.
// The system model is the real one: its entries show in the call record as the
// calls made to it, without what it calls itself (system_model_calls.h).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "hmi_logic.h"
#include "hmi_timers.h"
#include "logic_test_support.h"
#include "osal/osal.h"
#include "standin_record.h"
#include "system_model_calls.h"

class LogicTask : public ::testing::Test {
 protected:
  void SetUp() override {
    os_host_reset();
    LogicTestReset();
    const std::uint32_t config[3] = {32, 1, 2};
    ASSERT_EQ(os_init("hmi", nullptr, 12, config, 0, 0), 1u);
    testing::internal::CaptureStdout();  // the part-number files are missing here
    HmiLogicStart();
    testing::internal::GetCapturedStdout();
    ASSERT_NE(ulHmiLogicTaskID, INVALID_DYNAMIC_ID);
    ASSERT_NE(ulHmiLogicQueueID.load(), INVALID_DYNAMIC_ID);
    HmiOsTimersCreate();
    hmi_system_model_calls::Record(true);
    hmi_standin::Clear();
  }
  void TearDown() override {
    hmi_system_model_calls::Record(false);
    os_host_reset();
    LogicTestReset();
  }

  // Takes every message waiting in the queue (one pass with bit 0 only).
  static void Drain() { HmiLogicHandleEvents(1u); }
  static void PostAndDrain(const std::vector<std::uint32_t>& message) {
    ASSERT_TRUE(LogicTestPost(message));
    Drain();
  }
  static std::vector<std::string> Calls() { return hmi_standin::Calls(); }
  // INIT_DATA values queued so far.
  static std::vector<int> InitDataSent() {
    std::vector<int> values;
    for (const QueuedFrame& f : LogicTestQueuedFrames())
      if (f.id == 0x8000) values.push_back(f.data.at(0));
    return values;
  }
  // Waits (generously) until the task has all of the event bits pending.
  static bool WaitForEvents(std::uint32_t bits, int ms = 5000) {
    for (int waited = 0; waited < ms; waited += 5) {
      if ((os_host_pending_events(ulHmiLogicTaskID) & bits) == bits) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
};
