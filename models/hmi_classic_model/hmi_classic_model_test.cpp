// The trip computer model through its entries: opening on the remembered trip,
// switching trips, the two-second reset with its frames, and the trip page record.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hmi_classic_model/hmi_classic_model.h"
#include "hmi_data_model.h"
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

class TripModel : public ::testing::Test {
 protected:
  // Brings the chart to its running state with the page still hidden. The order matters: the first
  // chart call activates it and the start event moves it on. The trace is cleared last so that
  // these steps do not show up in a test.
  void SetUp() override {
    LogicTestReset();
    hmi_classic_model_resetEvent();
    hmi_classic_model_initialize();
    hmi_classic_model_chart();
    hmi_classic_model_evStart();
    hmi_model::TraceClear();
  }
  void TearDown() override { LogicTestReset(); }

  static void Open(std::uint8_t lastPage) {
    // Written directly because HmiTripSetLastPage stores only 0 and 2, and the tests also need
    // values such as 1 and 9.
    u8LastTripPageStatus = lastPage;
    hmi_classic_model_evEnter();
  }
  // Drops the recorded view calls, frames and events but leaves the chart's state alone, so a test
  // can look at its next step by itself.
  static void Forget() {
    hmi_standin::Clear();
    LogicTestClearQueuedFrames();
    hmi_model::TraceClear();
  }
  static std::vector<std::string> TripResets() {
    std::vector<std::string> out;
    // Keeps only the frames whose text starts with 0x8001 and cuts off that prefix and the
    // character after it, which leaves the payload, such as "[01]".
    for (const std::string& f : LogicTestQueuedFramesText())
      if (f.rfind("0x8001", 0) == 0) out.push_back(f.substr(7));
    return out;
  }
  static std::string LastPage() {
    // The newest call is the last in the list. An empty string means that no page was shown since
    // the last clearing.
    const std::vector<std::string> shown = hmi_standin::CallsStartingWith("HmiViewTripPageShow");
    return shown.empty() ? "" : shown.back();
  }
  static std::string TextOf(std::uint32_t id) {
    wchar_t text[30] = {};
    // The limit of 13 counts the terminator, so the expected unit text has at most 12 characters.
    HmiTextGet(id, text, 13);
    return hmi_standin::Text(text, 13);
  }
  // Events the system model was sent from the trip model.
  static std::vector<int> SystemEvents() {
    std::vector<int> out;
    for (std::size_t i = 0; i < hmi_model::TraceSize(); ++i)
      if (std::string(hmi_model::TraceAt(i).model) == "hmi_system_model") out.push_back(hmi_model::TraceAt(i).event);
    return out;
  }
};

TEST_F(TripModel, OpensOnTheRememberedTripAndStoresWhatItShows) {
  const struct {
    // A remembered 1 or 9 is no valid page: trip A opens and the stored value is corrected to 0.
    std::uint8_t remembered, stored;
    const char* header_of;
  } rows[] = {{0, 0, "A"}, {2, 2, "B"}, {1, 0, "A"}, {9, 0, "A"}};
  for (const auto& r : rows) {
    // Run again for each row, because a chart whose page is already shown would ignore evEnter.
    SetUp();
    Open(r.remembered);
    EXPECT_EQ(u8LastTripPageStatus, r.stored) << int(r.remembered);
    // ElementsAre with one matcher also demands that opening the page queues no second frame.
    EXPECT_THAT(LogicTestQueuedFramesText(), ElementsAre(HasSubstr("0x8004"))) << int(r.remembered);
    wchar_t header[30] = {};
    HmiTextGet(std::string(r.header_of) == "A" ? 3461 : 3745, header, 30);
    EXPECT_THAT(LastPage(), HasSubstr("header=" + hmi_standin::Text(header, 30))) << int(r.remembered);
  }
}

TEST_F(TripModel, UpAndDownToggleTheTripWithTheirOwnTransitionAndOnlyTheShownTripRedraws) {
  Open(0);
  hmi_classic_model_button(0, 1);  // up
  EXPECT_EQ(u8LastTripPageStatus, 2);
  // The transition kind is the last argument of the recorded call, so the end of the text is
  // enough to tell 3 (up) from 4 (down).
  EXPECT_THAT(LastPage(), testing::EndsWith(", 3)"));
  hmi_classic_model_button(1, 1);  // down
  EXPECT_EQ(u8LastTripPageStatus, 0);
  EXPECT_THAT(LastPage(), testing::EndsWith(", 4)"));
  Forget();
  hmi_classic_model_tripDataChanged(1, 0);  // trip B while A shows
  hmi_classic_model_tripDataChanged(0, 7);  // no such kind
  EXPECT_THAT(hmi_standin::Calls(), IsEmpty());
  // A timer change of the trip on show redraws the page. The 4 from the last key press was used up
  // by that page, so the kind is back to 0.
  hmi_classic_model_tripDataChanged(0, 1);
  EXPECT_THAT(LastPage(), testing::EndsWith(", 0)")) << "the transition is used once";
  Forget();
  hmi_classic_model_evExit();
  hmi_classic_model_tripDataChanged(0, 0);
  hmi_classic_model_evUnitsChanged();
  EXPECT_THAT(hmi_standin::Calls(), IsEmpty()) << "nothing runs while the page is hidden";
}

struct ResetCase {
  const char* name;
  std::uint8_t remembered;
  bool timer_expires;       // OK still held when the 2 s are over
  const char* end;          // "release", "exit" or "left then release"
  std::vector<std::string> frames;
};

TEST_F(TripModel, HoldingOkTwoSecondsResetsTheTripThatShows) {
  // The payloads for trip B are those of trip A moved up by three bits: 0x01, 0x02 and 0x03 become
  // 0x08, 0x10 and 0x18. The end frame appears twice after a release, once from the release itself
  // and once from the nested end event, but only once when the page is left.
  const ResetCase cases[] = {
      {"trip A", 0, true, "release", {"[01]", "[02]", "[03]", "[03]"}},
      {"trip B", 2, true, "release", {"[08]", "[10]", "[18]", "[18]"}},
      {"released at 1.5 s", 0, false, "release", {}},
      {"left past 2 s", 0, true, "exit", {"[01]", "[02]", "[03]"}},
      {"left before 2 s", 2, false, "exit", {}},
  };
  for (const ResetCase& c : cases) {
    SetUp();
    Open(c.remembered);
    // Clears what opening the page recorded, so the expectations below see the reset alone.
    Forget();
    hmi_classic_model_button(2, 1);
    EXPECT_EQ(hmi_classic_model_isResetActive(), 1) << c.name;
    EXPECT_THAT(hmi_standin::Calls(), ElementsAre("HmiViewTripProgressStart(2000)")) << c.name;
    // No real time passes. The two seconds are over when this event is sent, and a release at 1.5
    // s is simply a run without it.
    if (c.timer_expires) hmi_classic_model_evTimer();
    if (std::string(c.end) == "release") hmi_classic_model_button(2, 0);
    else hmi_classic_model_evExit();
    EXPECT_THAT(TripResets(), ElementsAreArray(c.frames)) << c.name;
    EXPECT_EQ(hmi_classic_model_isResetActive(), 0) << c.name;
    hmi_classic_model_evTimer();  // a late expiry of the timer changes nothing
    EXPECT_THAT(TripResets(), ElementsAreArray(c.frames)) << c.name;
  }
}

TEST_F(TripModel, LeftReturnsToTheMenuExceptWhileAResetRuns) {
  Open(0);
  hmi_classic_model_button(2, 1);
  hmi_classic_model_button(4, 1);
  EXPECT_THAT(SystemEvents(), IsEmpty()) << "left during a reset stays on the page";
  // Releasing OK returns the reset to idle, and only then does the same left press reach the
  // system model.
  hmi_classic_model_button(2, 0);
  hmi_classic_model_button(4, 1);
  EXPECT_THAT(SystemEvents(), ElementsAre(5));
  hmi_classic_model_button(4, 2);  // a value the model does not map
  hmi_classic_model_button(5, 1);  // no such button
  EXPECT_THAT(SystemEvents(), ElementsAre(5));
}

// One row sets the stored values of trip A and names the texts expected for them. distance and
// fuel are in tenths: 12345 reads "1234.5" and 87 reads "8.7".
struct PageCase {
  const char* name;
  std::uint32_t distance;
  std::uint8_t odo_status, odo_units, metric, fuel_status;
  std::uint16_t fuel, hours;
  std::uint8_t minutes, seconds, vehicle_type;
  const char* distance_text;
  const char* fuel_text;
  const char* time_text;
  // Text ids, not texts. The distance unit follows odo_units alone, while the fuel unit changes
  // with odo_units and metric.
  std::uint32_t distance_unit, fuel_unit, layout;
};

TEST_F(TripModel, TheTripPageRecordFollowsTheValuesStatusesAndUnits) {
  // Missing values differ by status: fuel shows dashes for 1 and a blank for 2, while distance
  // shows dashes for both. In the last row the texts are cut after nine characters, so 429496729.5
  // loses its ".5" and 65535:59:59 its seconds.
  const PageCase cases[] = {
      {"values", 12345, 0, 0, 0, 0, 87, 1, 2, 3, 0, "\"1234.5\"", "\"8.7\"", "\"1:02:03\"", 4095, 4164, 1},
      {"odometer status 1", 12345, 1, 1, 1, 1, 87, 0, 0, 0, 1, "\"----.-\"", "\"--.-\"", "\"0:00:00\"", 4026, 4317, 0},
      {"odometer status 2, fuel status 2", 5, 2, 1, 0, 2, 87, 0, 0, 0, 0, "\"----.-\"", "\" \"", "\"0:00:00\"", 4026,
       4240, 1},
      {"metric setting above 1 taken as 0", 5, 0, 1, 2, 0, 0, 0, 0, 0, 0, "\"0.5\"", "\"0.0\"", "\"0:00:00\"", 4026,
       4240, 1},
      {"widest values are cut to the field", 4294967295u, 0, 0, 0, 0, 65535, 65535, 59, 59, 0, "\"429496729\"",
       "\"6553.5\"", "\"65535:59:\"", 4095, 4164, 1},
  };
  for (const PageCase& c : cases) {
    SetUp();
    u32TripDistanceA = c.distance;
    u8SysOdoStatus = c.odo_status;
    u8SysOdoUnits = c.odo_units;
    u8FEMetricUnitsConfig = c.metric;
    u8TripAvgFuelAStatus = c.fuel_status;
    u16TripAvgFuelA = c.fuel;
    u16TripTimerAHours = c.hours;
    u8TripTimerAMinutes = c.minutes;
    u8TripTimerASeconds = c.seconds;
    u8VehicleTypeConfig = c.vehicle_type;
    // Called directly with the chart's page still hidden, since filling the page depends on the
    // stored values and not on the chart's state.
    HmiTripShowPage(0);
    const std::string page = LastPage();
    EXPECT_THAT(page, HasSubstr(std::string("distance=") + c.distance_text + " ")) << c.name;
    EXPECT_THAT(page, HasSubstr(std::string("fuel=") + c.fuel_text + " ")) << c.name;
    EXPECT_THAT(page, HasSubstr(std::string("time=") + c.time_text + " ")) << c.name;
    // An id without a text would make the expected unit empty, and the comparison below could then
    // pass without proving anything.
    EXPECT_NE(TextOf(c.distance_unit), "\"\"") << c.name;
    EXPECT_NE(TextOf(c.fuel_unit), "\"\"") << c.name;
    EXPECT_THAT(page, HasSubstr("distanceUnit=" + TextOf(c.distance_unit) + " ")) << c.name;
    EXPECT_THAT(page, HasSubstr("fuelUnit=" + TextOf(c.fuel_unit) + " ")) << c.name;
    // The closing brace is part of the pattern so that an expected 1 cannot match a longer number
    // such as 10.
    EXPECT_THAT(page, HasSubstr("layout=" + std::to_string(c.layout) + "}")) << c.name;
    EXPECT_THAT(page, HasSubstr("up=1 down=1")) << c.name;
  }
}

}  // namespace
