// The receive handlers end to end: the vehicle micro of the real hmi process
// plays a scenario over the SBUS, and the calls the neighbours' stand-ins
// record (HMI_STANDIN_LOG) show what the handlers did before and after the
// initialisation completed. Skipped while the process still runs a stand-in
// for its bus side or its logic side.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hmi_process.h"

namespace {

class HmiProcess : public hmi_e2e::HmiProcess {
 public:
  explicit HmiProcess(const std::string& scenario) : hmi_e2e::HmiProcess("/tmp/hmi_rx_e2e_XXXXXX") {
    Start(HMI_BINARY, scenario, {});
  }
  // The recorded calls without their times.
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    for (const std::string& line : CallLog()) calls.push_back(line.substr(line.find(' ') + 1));
    return calls;
  }
};

std::ptrdiff_t IndexOf(const std::vector<std::string>& calls, const std::string& call, std::size_t from = 0) {
  auto it = std::find(calls.begin() + std::min(from, calls.size()), calls.end(), call);
  return it == calls.end() ? -1 : it - calls.begin();
}

long Count(const std::vector<std::string>& calls, std::size_t from, std::size_t to, const std::string& call) {
  return std::count(calls.begin() + from, calls.begin() + std::min(to, calls.size()), call);
}

TEST(RxHandlersEndToEnd, FramesAreStoredBeforeAndTellTheirModelsAfterTheInitialisation) {
  HmiProcess hmi(std::string(HMI_RX_SCENARIOS) + "/rx_phases.scn");
  const std::string missing = hmi.Missing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  ASSERT_TRUE(hmi.WaitFor("scenario: done", 40000)) << hmi.Stdout();
  // The scenario stops at a wait that fails, so this line also says that the
  // initialisation completed over the bus (INIT_DATA 0x55 came).
  ASSERT_THAT(hmi.Stdout(), ::testing::HasSubstr("rx phases sent")) << hmi.Stdout();

  const std::vector<std::string> calls = hmi.Calls();
  // The completion begins by applying the language, which sets the text layout.
  const auto layout = std::find_if(calls.begin(), calls.end(),
                                   [](const std::string& c) { return c.rfind("HmiViewTextLayoutSet(", 0) == 0; });
  const std::ptrdiff_t completion = layout == calls.end() ? -1 : layout - calls.begin();
  const std::ptrdiff_t on = IndexOf(calls, "HmiViewDisplayOn()");
  ASSERT_NE(completion, -1);
  ASSERT_GT(on, completion);
  const std::size_t before = static_cast<std::size_t>(completion), after = static_cast<std::size_t>(on) + 1;

  // Before: the speed and the warnings are only stored.
  EXPECT_EQ(Count(calls, 0, before, "HmiViewSpeedometerSet(2500)"), 0);
  // The completion shows the speed as it was stored.
  EXPECT_EQ(Count(calls, before, after, "HmiViewSpeedometerSet(3000)"), 1);
  // After: a new speed above the limit is stored as the limit, so the next
  // frame above it moves the needle to the limit again.
  EXPECT_EQ(Count(calls, after, calls.size(), "HmiViewSpeedometerSet(2500)"), 2);
  // The end-of-line shift reached its model once before the completion's first
  // chart step and once after it.
  int shifts_before = 0, shifts_after = 0;
  bool completed = false;
  for (const hmi_e2e::ModelEvent& e : hmi.ModelTrace()) {
    if (e.model == "hmi_system_model" && e.depth == 0 && e.event == -1) completed = true;
    if (e.model == "hmi_eol_model" && e.depth == 0 && e.event == 4) ++(completed ? shifts_after : shifts_before);
  }
  EXPECT_EQ(shifts_before, 1);
  EXPECT_EQ(shifts_after, 1);
  // The entertainment model hears of data changes once it has started.
  const std::vector<hmi_e2e::ModelEvent> trace = hmi.ModelTrace();
  const auto entStart = std::find_if(trace.begin(), trace.end(), [](const hmi_e2e::ModelEvent& e) {
    return e.model == "hmi_ent_model" && e.event == 0 && e.depth == 0;
  });
  ASSERT_NE(entStart, trace.end());
  EXPECT_GE(std::count_if(entStart, trace.end(),
                          [](const hmi_e2e::ModelEvent& e) { return e.model == "hmi_ent_model" && e.event == 20; }),
            1);

  // The system model hears of no frame before its start, and of frames after the
  // completion's own refresh.
  long refreshes_before = 0, refreshes_after = 0;
  int phase = 0;  // 0 before the start, 1 at the completion's refresh, 2 after it
  for (const hmi_e2e::ModelEvent& e : hmi.ModelTrace()) {
    if (e.model != "hmi_system_model" || e.depth != 0) continue;
    if (e.event == 4) phase = 1;
    if (e.event != 75) continue;
    if (phase == 0) ++refreshes_before;
    else if (phase == 1) phase = 2;
    else ++refreshes_after;
  }
  EXPECT_EQ(phase, 2) << "no start and refresh at the completion";
  EXPECT_EQ(refreshes_before, 0);
  EXPECT_GE(refreshes_after, 1);
}

}  // namespace
