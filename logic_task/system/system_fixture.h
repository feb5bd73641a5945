// Fixture of the page-memory, sender, helper and status-text tests: the data model
// zero, no frame queued, the stand-ins' record empty, the text language 0.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hmi_system.h"
#include "hmi_text.h"
#include "logic_test_support.h"
#include "standin_record.h"

class SystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LogicTestReset();
    u32SysMenuTransition = 0;
    stSysClusterMode = {};
    HmiTextSetLanguage(0);
  }
  void TearDown() override {
    HmiTextSetLanguage(0);
    LogicTestReset();
  }
  static std::vector<std::string> Calls() { return hmi_standin::Calls(); }
  // The last call recorded, "" when none.
  static std::string LastCall() {
    const std::vector<std::string> calls = hmi_standin::Calls();
    return calls.empty() ? std::string() : calls.back();
  }
};
