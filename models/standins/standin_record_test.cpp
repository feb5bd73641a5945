/*
 * Checks which calls the record keeps and how it counts the dropped ones. The record is shared by
 * the whole process, so each test clears it before and after.
 */
#include "standin_record.h"

#include <gtest/gtest.h>

namespace {

TEST(StandinRecord, KeepsTheNewestCallsAndCountsTheOnesItLetGo) {
  hmi_standin::Clear();
  // Writes call0 to call100002; the first three fall out, leaving call3 at the front.
  for (std::size_t i = 0; i < hmi_standin::kKeptCalls + 3; ++i) hmi_standin::Record("call" + std::to_string(i));
  const std::vector<std::string> calls = hmi_standin::Calls();
  ASSERT_EQ(calls.size(), hmi_standin::kKeptCalls);
  EXPECT_EQ(calls.front(), "call3");
  EXPECT_EQ(calls.back(), "call" + std::to_string(hmi_standin::kKeptCalls + 2));
  EXPECT_EQ(hmi_standin::Dropped(), 3u);
  hmi_standin::Clear();
  EXPECT_EQ(hmi_standin::Dropped(), 0u);
}

TEST(StandinRecord, AShorterRecordLetsTheOlderCallsGoAndNoneKeepsNothing) {
  hmi_standin::Clear();
  for (int i = 0; i < 5; ++i) hmi_standin::Record("call" + std::to_string(i));
  hmi_standin::SetKept(2);
  EXPECT_EQ(hmi_standin::Calls(), (std::vector<std::string>{"call3", "call4"}));
  EXPECT_EQ(hmi_standin::Dropped(), 3u);
  hmi_standin::SetKept(0);
  hmi_standin::Record("call5");
  EXPECT_TRUE(hmi_standin::Calls().empty());
  // Three dropped by the limit of 2, two more by the limit of 0, then call5 itself.
  EXPECT_EQ(hmi_standin::Dropped(), 6u);
  // Clear does not reset the limit, so it is restored here for later tests.
  hmi_standin::SetKept(hmi_standin::kKeptCalls);
  hmi_standin::Record("call6");
  EXPECT_EQ(hmi_standin::Calls(), (std::vector<std::string>{"call6"}));
  hmi_standin::Clear();
}

}  // namespace
