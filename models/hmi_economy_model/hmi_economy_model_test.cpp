// The fuel-economy model through its entries: the opening choice, the page
// cycling over the configured pages, the two-second reset and its frame, and the
// three page records with their unit sets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hmi_data_model.h"
#include "hmi_economy_model/hmi_economy_model.h"
#include "hmi_model_scheme.h"
#include "hmi_text.h"
#include "logic_test_support.h"
#include "standin_format.h"
#include "standin_record.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Drives the chart through its public entries and judges it by the recorded view calls, the queued
// frames and the events traced to the system model. A test sets data model variables, enters the
// fuel pages, presses buttons or calls the timer entry itself, so no real time passes. The data
// model, the queue and the call record are shared globals, so SetUp resets them before the chart
// is started, and tests that loop over rows call it again for a fresh chart. The unit and average
// text tests call the page functions directly.
class FuelModel : public ::testing::Test {
 protected:
  // The chart call activates the chart before the start event is sent, and the trace is cleared
  // last so that start-up events don't show up in a test's expectations.
  void SetUp() override {
    LogicTestReset();
    hmi_economy_model_resetEvent();
    hmi_economy_model_initialize();
    hmi_economy_model_chart();
    hmi_economy_model_evStart();
    hmi_model::TraceClear();
  }
  void TearDown() override { LogicTestReset(); }

  // The pages configured: economy, history, average speed.
  static void Configure(bool economy, bool history, bool speed) {
    u8FuelIFEConfig = economy ? 1 : 0;
    u8FuelHistoryConfig = history ? 1 : 0;
    u8AverageSpeedConfig = speed ? 1 : 0;
  }
  static void Forget() {
    // Drops what the steps before have left, so that later checks see the effect of the next step
    // alone.
    hmi_standin::Clear();
    LogicTestClearQueuedFrames();
    hmi_model::TraceClear();
  }
  // The page shown last: "economy", "history", "speed" or "".
  static std::string Shown() {
    // The prefix also matches the progress calls; the search from the newest call skips them by
    // naming the three page shows.
    const std::vector<std::string> calls = hmi_standin::CallsStartingWith("HmiViewFuel");
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      if (it->rfind("HmiViewFuelEconomyShow", 0) == 0) return "economy";
      if (it->rfind("HmiViewFuelHistoryShow", 0) == 0) return "history";
      if (it->rfind("HmiViewFuelAvgSpeedShow", 0) == 0) return "speed";
    }
    return "";
  }
  static std::string Last(const char* prefix) {
    const std::vector<std::string> calls = hmi_standin::CallsStartingWith(prefix);
    return calls.empty() ? "" : calls.back();
  }
  static std::vector<std::string> EcoFrames() {
    std::vector<std::string> out;
    // A frame text starts with its id, as in "0x8003 [03]"; cutting seven characters leaves
    // "[03]".
    for (const std::string& f : LogicTestQueuedFramesText())
      if (f.rfind("0x8003", 0) == 0) out.push_back(f.substr(7));
    return out;
  }
  static std::vector<int> SystemEvents() {
    std::vector<int> out;
    for (std::size_t i = 0; i < hmi_model::TraceSize(); ++i)
      if (std::string(hmi_model::TraceAt(i).model) == "hmi_system_model") out.push_back(hmi_model::TraceAt(i).event);
    return out;
  }
  // The text comes back in the quoted form used in the recorded page calls, so it can be searched
  // for inside them.
  static std::string TextOf(std::uint32_t id) {
    wchar_t text[30] = {};
    HmiTextGet(id, text, 13);
    return hmi_standin::Text(text, 13);
  }
};

TEST_F(FuelModel, OpensTheRememberedPageWhereConfiguredElseTheFirstConfigured) {
  // Row three remembers economy, which is not configured, and gets history, the first that is. The
  // last row remembers 7, outside the three pages, and ends on economy with 0 stored.
  const struct {
    bool economy, history, speed;
    std::uint8_t remembered;
    const char* shown;
    std::uint8_t stored;
  } rows[] = {
      {true, true, true, 1, "history", 1},  {true, true, true, 2, "speed", 2},
      {false, true, true, 0, "history", 1}, {false, false, true, 0, "speed", 2},
      {true, false, true, 7, "economy", 0},
  };
  for (const auto& r : rows) {
    SetUp();
    Configure(r.economy, r.history, r.speed);
    u8LastFuelPageStatus = r.remembered;
    hmi_economy_model_evEnter();
    EXPECT_EQ(Shown(), r.shown) << int(r.remembered);
    EXPECT_EQ(u8LastFuelPageStatus, r.stored) << int(r.remembered);
    EXPECT_THAT(LogicTestQueuedFramesText(), ElementsAre(HasSubstr("0x8004"))) << int(r.remembered);
    EXPECT_THAT(SystemEvents(), IsEmpty());
  }
}

TEST_F(FuelModel, WithNoPageConfiguredTheFuelPagesReturnToTheMainMenu) {
  Configure(false, false, false);
  hmi_economy_model_evEnter();
  EXPECT_EQ(Shown(), "");
  EXPECT_THAT(SystemEvents(), ElementsAre(5));
  EXPECT_EQ(HmiFuelMenuAvailable(), 0);
}

TEST_F(FuelModel, UpAndDownCycleOverTheConfiguredPagesOnly) {
  struct Row {
    bool economy, history, speed;
    std::uint8_t remembered;
    std::uint8_t button;  // 0 up, 1 down
    const char* shown;
    // How the last page call must end: the transition argument is 4 for down and 3 for up. An
    // empty string marks a row where the press must do nothing.
    const char* transition;
  };
  // Down from average speed wraps to economy, and up from economy wraps to average speed. A page
  // that is not configured is stepped over, so down from economy lands on speed when history is
  // off.
  const Row rows[] = {
      {true, true, true, 0, 1, "history", ", 4)"},  {true, true, true, 0, 0, "speed", ", 3)"},
      {true, true, true, 1, 1, "speed", ", 4)"},    {true, true, true, 2, 1, "economy", ", 4)"},
      {true, false, true, 0, 1, "speed", ", 4)"},   {false, true, true, 1, 0, "speed", ", 3)"},
      {false, false, true, 2, 0, "speed", ""},      {false, false, true, 2, 1, "speed", ""},
  };
  for (const Row& r : rows) {
    SetUp();
    Configure(r.economy, r.history, r.speed);
    u8LastFuelPageStatus = r.remembered;
    hmi_economy_model_evEnter();
    Forget();
    hmi_economy_model_button(r.button, 1);
    if (*r.transition == '\0') {
      EXPECT_THAT(hmi_standin::Calls(), IsEmpty()) << "only one page: nothing changes";
      continue;
    }
    EXPECT_EQ(Shown(), r.shown) << int(r.remembered) << " " << int(r.button);
    EXPECT_THAT(Last("HmiViewFuel"), testing::EndsWith(r.transition));
  }
}

TEST_F(FuelModel, HoldingOkTwoSecondsResetsThePageThatShows) {
  struct Row {
    std::uint8_t remembered;
    bool expires;
    // Payloads expected in the 0x8003 frames: 03 has both flag bits set, 10 has the reset bit (bit
    // 4).
    std::vector<std::string> frames;
  };
  // Economy and history give the same 03, since both values are reset together. The last row
  // releases OK before the timer entry runs and must send nothing.
  const Row rows[] = {{0, true, {"[03]"}}, {1, true, {"[03]"}}, {2, true, {"[10]"}}, {0, false, {}}};
  for (const Row& r : rows) {
    SetUp();
    Configure(true, true, true);
    u8LastFuelPageStatus = r.remembered;
    hmi_economy_model_evEnter();
    hmi_economy_model_button(2, 1);
    EXPECT_EQ(hmi_economy_model_isResetActive(), 1);
    hmi_economy_model_button(4, 1);
    EXPECT_THAT(SystemEvents(), IsEmpty()) << "left during a reset stays on the page";
    if (r.expires) hmi_economy_model_evTimer();
    hmi_economy_model_button(2, 0);
    EXPECT_THAT(EcoFrames(), ElementsAreArray(r.frames)) << int(r.remembered);
    EXPECT_EQ(hmi_economy_model_isResetActive(), 0);
    // One start and one reset of the progress are expected with and without expiry, so a release
    // after the expiry must not add a second reset.
    EXPECT_THAT(hmi_standin::CallsStartingWith("HmiViewFuelProgress"),
                ElementsAre("HmiViewFuelProgressStart(2000)", "HmiViewFuelProgressReset()"));
  }
}

TEST_F(FuelModel, FuelDataRedrawsOnlyTheShownPage) {
  Configure(true, true, true);
  hmi_economy_model_fuelDataChanged(0);
  EXPECT_THAT(hmi_standin::Calls(), IsEmpty()) << "hidden";
  hmi_economy_model_evEnter();
  Forget();
  // Kind 1 must leave the economy page alone; kind 0 further down redraws it.
  hmi_economy_model_fuelDataChanged(1);
  hmi_economy_model_button(2, 6);  // OK held 500 ms: no state takes it
  EXPECT_THAT(hmi_standin::Calls(), IsEmpty());
  hmi_economy_model_fuelDataChanged(0);
  EXPECT_EQ(Shown(), "economy");
}

struct UnitCase {
  std::uint8_t units, metric;
  std::uint32_t consumption, speed;
  const char* scale;
  std::uint8_t full_bar;  // the bar value at full scale
  // Average consumption in tenths that puts the average mark at 100: 400 / 4, 300 / 3 and 200 / 2.
  std::uint16_t mark_afe;
};

TEST_F(FuelModel, TheUnitSetChoosesTextsScaleAndBars) {
  const UnitCase cases[] = {
      {0, 0, 5109, 6114, "scale=[\"40\" \"20\" \"0\"]", 40, 400},
      {1, 1, 5178, 6037, "scale=[\"30\" \"15\" \"0\"]", 30, 300},
      {1, 0, 5040, 6037, "scale=[\"20\" \"10\" \"0\"]", 20, 200},
      {1, 2, 5040, 6037, "scale=[\"20\" \"10\" \"0\"]", 20, 200},  // a metric setting above 1 is taken as 0
  };
  for (const UnitCase& c : cases) {
    SetUp();
    u8FuelUnits = c.units;
    u8FuelMetricUnits = c.metric;
    u16FuelAFE = c.mark_afe;
    u8FuelHistBarGraph1 = c.full_bar;
    // Half of full scale must give a bar of 50, as in 20 * 100 / 40.
    u8FuelHistBarGraph2 = static_cast<std::uint8_t>(c.full_bar / 2);
    // A non-zero status other than 1 must reach the page as 1.
    u8FuelHistBarGraphStatus1 = 3;
    HmiFuelShowHistory();
    HmiFuelShowEconomy();
    HmiFuelShowAvgSpeed();
    const std::string history = Last("HmiViewFuelHistoryShow");
    // Guards the checks below, which would prove little with an empty unit text.
    EXPECT_NE(TextOf(c.consumption), "\"\"");
    EXPECT_THAT(history, HasSubstr("averageUnit=" + TextOf(c.consumption) + " ")) << int(c.metric);
    EXPECT_THAT(history, HasSubstr(c.scale)) << int(c.metric);
    EXPECT_THAT(history, HasSubstr("bars=[100/1 100/1 50/0 0/0 0/0]")) << int(c.metric);
    EXPECT_THAT(Last("HmiViewFuelEconomyShow"), HasSubstr("instantUnit=" + TextOf(c.consumption) + " "));
    EXPECT_THAT(Last("HmiViewFuelAvgSpeedShow"), HasSubstr("unit=" + TextOf(c.speed) + " "));
  }
}

TEST_F(FuelModel, TheAverageTextsFollowTheirStatuses) {
  const struct {
    std::uint8_t afe_status, odo_status;
    const char* average;
    const char* speed;
  } rows[] = {{0, 0, "\"12.3\"", "\"65.4\""}, {1, 1, "\"--.-\"", "\"---.-\""}};
  for (const auto& r : rows) {
    SetUp();
    // Both values are in tenths, so 123 reads 12.3 and 654 reads 65.4; status 1 puts dashes in
    // place of the digits.
    u16FuelAFE = 123;
    u16AverageSpeed = 654;
    u8FuelAFEStatus = r.afe_status;
    u8SysOdoStatus = r.odo_status;
    HmiFuelShowHistory();
    HmiFuelShowAvgSpeed();
    EXPECT_THAT(Last("HmiViewFuelHistoryShow"), HasSubstr(std::string("average=") + r.average + " "));
    EXPECT_THAT(Last("HmiViewFuelAvgSpeedShow"), HasSubstr(std::string("value=") + r.speed + " "));
  }
}

}  // namespace
