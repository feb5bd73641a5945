// Shared by the warnings' tests: a fixture with the logic side and the warnings
// back at their start, the arbitration chart started in an ignition position, and
// what the warnings showed and sent since the last look.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hmi_data_model.h"
#include "hmi_warnings.h"
#include "hmi_warnings_zandar_model/hmi_warnings_zandar_model.h"
#include "logic_test_support.h"
#include "standin_record.h"

class WarningsTest : public ::testing::Test {
 protected:
  void SetUp() override { LogicTestReset(); }
  void TearDown() override { LogicTestReset(); }

  // Ignition-mode bit for positions 0..3.
  static constexpr std::uint8_t kOff = 1, kAccessory = 2, kRun = 4, kStart = 8;

  // The chart stepped once and started, as at initialisation complete, with the
  // ignition set; forgets what the start did.
  static void StartChart(std::uint8_t mode) {
    hmi_warnings_zandar_model_setIgnMode(mode);
    hmi_warnings_zandar_model_chart();
    hmi_warnings_zandar_model_evStart();
    Forget();
  }
  static void Forget() {
    hmi_standin::Clear();
    LogicTestClearQueuedFrames();
  }
  // The refresh with the ignition-mode bit as the system model sets it.
  static void Refresh(std::uint8_t mode) {
    hmi_warnings_zandar_model_setIgnMode(mode);
    hmi_warnings_zandar_model_evRefresh();
  }
  // Frames queued since the last Forget, as "0xID [bytes]".
  static std::vector<std::string> Frames() { return LogicTestQueuedFrameTexts(); }
  static std::vector<std::string> Calls(const std::string& prefix) { return hmi_standin::CallsStartingWith(prefix); }
};
