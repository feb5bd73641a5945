// The driver assistance model through its entries: hidden and shown, the item
// states chosen by the active display item, and the record every fill builds anew.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hmi_das_model.h"
#include "hmi_data_model.h"
#include "hmi_model_scheme.h"
#include "hmi_text.h"
#include "logic_test_support.h"
#include "standin_record.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

// Drives the model through its public entries and checks three things: the recorded view calls,
// the trace of events and the record itself. Start brings the chart to its hidden, running state
// and Forget drops what was recorded so far, so that each check sees only what came after. The two
// table tests call SetUp again for each row, set the row's data and then start the chart, which
// keeps rows independent of each other. Text is compared with what the text table returns, not
// with literal strings.
class DasModel : public ::testing::Test {
 protected:
  void SetUp() override {
    LogicTestReset();
    HmiTextSetLanguage(0);
    // The chart, its event variable and the record are globals that outlive a test, so they are
    // put back here by hand.
    hmi_das_model_resetEvent();
    hmi_das_model_initialize();
    stGfxDasScreen = {};
    hmi_model::TraceClear();
  }
  void TearDown() override { LogicTestReset(); }

  static void Start() {
    // The first step only activates the chart; the start event then takes it to running and hides
    // the area. That hide call is forgotten so it does not show up in a test's own checks.
    hmi_das_model_chart();
    hmi_das_model_evStart();
    Forget();
  }
  static void Forget() {
    hmi_standin::Clear();
    hmi_model::TraceClear();
  }
  static std::vector<std::string> Calls() { return hmi_standin::Calls(); }
  // The limit should equal the one the model uses for the field, so that both sides are cut alike:
  // 10 for the set speed, 13 for units, 30 for the distance text. It must not exceed the 30
  // characters of the buffer.
  static std::wstring T(std::uint32_t id, std::uint8_t limit = 30) {
    wchar_t text[30] = {};
    HmiTextGet(id, text, limit);
    return text;
  }
  // The events the model got since the last Forget (all depths).
  static std::vector<int> Events() {
    std::vector<int> out;
    for (std::size_t i = 0; i < hmi_model::TraceSize(); ++i) {
      const hmi_model::TraceEntry e = hmi_model::TraceAt(i);
      // The trace can hold entries of other models, so only those with this model's name are
      // taken.
      if (std::strcmp(e.model, "hmi_das_model") == 0) out.push_back(e.event);
    }
    return out;
  }
  // The model has no code that sets these fields, so they are 0 only if the fill cleared the whole
  // record.
  static bool TrafficSignFieldsZero() {
    const tGfxDasScreen& d = stGfxDasScreen;
    return d.trafficSignsAvailable == 0 && d.firstSignValid == 0 && d.secondSignKind == 0 &&
           d.secondSignSupplementState == 0 && d.firstSignType == 0 && d.firstSignStatus == 0 &&
           d.firstSignSpeed == 0 && d.secondSignType == 0 && d.secondSignStatus == 0 && d.secondSignSpeed == 0;
  }
};

TEST_F(DasModel, TheAreaStartsHiddenADataChangeThenDrawsNothingAndTheEntryDrawsTheItemOnce) {
  hmi_das_model_evExit();  // before the chart's first step: only activates it
  hmi_das_model_evExit();  // waits for the start
  EXPECT_THAT(Calls(), IsEmpty());
  hmi_das_model_evStart();
  EXPECT_THAT(Calls(), ElementsAre("HmiViewDasHide()"));
  Forget();
  hmi_das_model_notifyData();
  hmi_das_model_notifyActiveItem();
  hmi_das_model_evExit();
  EXPECT_THAT(Calls(), IsEmpty()) << "hidden";
  hmi_das_model_evEnter();
  EXPECT_THAT(Calls(), ElementsAre(StartsWith("HmiViewDasUpdate(")));
  hmi_das_model_evEnter();
  // Nothing was forgotten since the first enter, so a count of 1 shows that the second one drew
  // nothing.
  EXPECT_THAT(Calls().size(), 1u) << "already shown";
  Forget();
  hmi_das_model_notifyRefresh();
  EXPECT_THAT(Calls(), ElementsAre(StartsWith("HmiViewDasUpdate(")));
  Forget();
  hmi_das_model_evExit();
  EXPECT_THAT(Calls(), ElementsAre("HmiViewDasHide()"));
  // After all the broadcasts the event variable is back at no event.
  EXPECT_EQ(_sfEvent_hmi_das_model_, hmi_model::kNoEvent);
}

TEST_F(DasModel, TheActiveItemChoosesTheDisplayAndAChangeLeavesAndEntersAgain) {
  struct Row {
    std::uint8_t from, to;
    std::vector<int> events;  // after the change
    std::uint32_t telltale;   // with u8RTTStatus 0 (and ASLD telltale status 0, colour 1)
  };
  // Event 22 is the active-item change; the second number is the leave event of the old display:
  // 19 ACC, 18 ASLD, 20 NCC, 23 default. The telltale tells which display was filled: 9 for ACC, 7
  // for ASLD, 5 for the other two.
  const Row rows[] = {
      {1, 2, {22, 19}, 7},  // ACC to ASLD
      {2, 0, {22, 18}, 5},  // ASLD to NCC
      {0, 1, {22, 20}, 9},  // NCC to ACC
      {5, 7, {22, 23}, 5},  // default to default: drawn once more
      {1, 3, {22, 19}, 5},  // 3 is the default display
  };
  for (const Row& r : rows) {
    SetUp();
    u8ASLDRTTColor = 1;
    u8ActiveDisplayItem = r.from;
    Start();
    hmi_das_model_evEnter();
    // Drops the enter event and its drawing, so the trace holds only the change that follows.
    Forget();
    u8ActiveDisplayItem = r.to;
    hmi_das_model_notifyActiveItem();
    EXPECT_EQ(Events(), r.events) << int(r.from) << " to " << int(r.to);
    // One update and no hide: a change of item redraws the area without hiding it in between.
    EXPECT_THAT(Calls(), ElementsAre(StartsWith("HmiViewDasUpdate("))) << int(r.from) << " to " << int(r.to);
    EXPECT_EQ(stGfxDasScreen.telltale, r.telltale) << int(r.from) << " to " << int(r.to);
    EXPECT_EQ(HmiDasGetActiveItem(), r.to);
  }
}

TEST_F(DasModel, EachFillBuildsTheWholeRecordFromTheDataModel) {
  struct Row {
    const char* name;
    void (*data)();
    void (*check)(const tGfxDasScreen& d);
  };
  const Row rows[] = {
      {"NCC set-speed colour 2",
       [] {
         u8ActiveDisplayItem = 0;
         u8NCCSpeedColor = 2;
         u8SpeedSetValueStatus = 1;
         u8SpeedValue = 120;
       },
       [](const tGfxDasScreen& d) {
         EXPECT_EQ(d.setSpeedColour, 1u);
         EXPECT_EQ(std::wstring(d.setSpeedText), L"120");
       }},
      {"default, speed status 2",
       [] {
         u8ActiveDisplayItem = 9;
         u8SpeedSetValueStatus = 2;
         u8RTTStatus = 1;
       },
       [](const tGfxDasScreen& d) {
         EXPECT_EQ(std::wstring(d.setSpeedText), T(7, 10));
         // Status 2 is above the range copied as a colour, so the cleared 0 remains.
         EXPECT_EQ(d.setSpeedColour, 0u);
         EXPECT_EQ(d.telltale, 6u);
       }},
      {"default, no speed set",
       [] {
         u8ActiveDisplayItem = 4;
         u8SpeedSetValueStatus = 0;
         u8SpeedValueUnits = 1;
       },
       [](const tGfxDasScreen& d) {
         EXPECT_EQ(std::wstring(d.setSpeedText), T(226, 10));
         EXPECT_EQ(std::wstring(d.unitText), T(57433, 13));
         EXPECT_EQ(std::wstring(d.distanceText), T(57571));
         EXPECT_EQ(d.distanceTextState, 2u);
       }},
      {"plain lanes, NCC",
       [] {
         u8ActiveDisplayItem = 0;
         u8LeftLaneMarkerStatus = 4;
         u8RightLaneMarkerStatus = 4;
         u8LaneAssistRTTStatus = 1;
         u8SpeedLimitStatus = 0;
       },
       [](const tGfxDasScreen& d) {
         EXPECT_EQ(d.layout, 0u);
         // Item 0 could keep the car, but only with speed-limit status 1; here it is 0.
         EXPECT_EQ(d.car, 0u);
         EXPECT_EQ(d.laneAssistStatus, 0u);
         EXPECT_EQ(d.leftLane, 0u);
         EXPECT_EQ(d.speedLimitShown, 0u);
       }},
      {"plain lanes, ACC",
       [] {
         u8ActiveDisplayItem = 1;
         u8LeftLaneMarkerStatus = 4;
         u8RightLaneMarkerStatus = 4;
         u8LaneAssistRTTStatus = 1;
       },
       [](const tGfxDasScreen& d) {
         // The lane data is the same as in the row before; the active ACC item alone rules out the
         // plain layout and keeps the car.
         EXPECT_EQ(d.layout, 1u);
         EXPECT_EQ(d.car, 1u);
       }},
      {"ACC bar 3 and a lead vehicle",
       [] {
         u8ActiveDisplayItem = 1;
         u8ACC_BarStatus = 3;
         u8TextStatus = 1;
         u8ACC_LeadVehicleStatus = 0;
         u8ACC_CarPos = 6;
         u8SpeedSetValueStatus = 1;
         u8ACCSpeedColor = 2;
       },
       [](const tGfxDasScreen& d) {
         EXPECT_EQ(d.distanceActive, 3u);
         // Text status 1 alone would give state 2; bar status 3 raises it to 3, while the text
         // itself still follows the text status.
         EXPECT_EQ(d.distanceTextState, 3u);
         EXPECT_EQ(std::wstring(d.distanceText), T(57682));
         EXPECT_EQ(d.carInFront, 1u);
         EXPECT_EQ(d.followingDistancePos, 6u);
         EXPECT_EQ(d.setSpeedColour, 1u);
       }},
      {"ASLD with its own units and colours",
       [] {
         u8ActiveDisplayItem = 2;
         u8ASLDSpeedStatus = 1;
         u8ASLDSpeedvalue = 80;
         u8ASLDSpeedColor = 1;
         u8ASLDUnits = 0;
         u8ASLDUnitColor = 1;
         u8ASLDRTTStatus = 1;
       },
       [](const tGfxDasScreen& d) {
         EXPECT_EQ(std::wstring(d.setSpeedText), L"80");
         EXPECT_EQ(d.setSpeedColour, 1u);
         EXPECT_EQ(std::wstring(d.unitText), T(57502, 13));
         EXPECT_EQ(d.unitColour, 1u);
         // Telltale status 1 switches the telltale off, whatever its colour.
         EXPECT_EQ(d.telltale, 0u);
       }},
      {"speed limit and lane markers",
       [] {
         u8ActiveDisplayItem = 0;
         u8SpeedLimitStatus = 1;
         u16SpeedLimitValue = 130;
         u8LeftLaneMarkerStatus = 0;
         u8RightLaneMarkerStatus = 9;
         u8LaneAssistRTTStatus = 0;
       },
       [](const tGfxDasScreen& d) {
         EXPECT_EQ(d.speedLimitShown, 1u);
         EXPECT_EQ(d.speedLimitValue, 130u);
         EXPECT_EQ(d.leftLane, 2u);
         EXPECT_EQ(d.rightLane, 0u) << "an unknown marker leaves the cleared lane";
         EXPECT_EQ(d.laneAssistStatus, 1u);
         // The left marker is not off, so the lanes are not plain.
         EXPECT_EQ(d.layout, 1u);
       }},
  };
  for (const Row& r : rows) {
    SetUp();
    r.data();
    Start();
    // Done after Start and right before the enter event, so any byte the fill fails to write keeps
    // a value other than 0 and shows up in the checks.
    std::memset(&stGfxDasScreen, 0x5A, sizeof stGfxDasScreen);  // a fill leaves nothing of before
    hmi_das_model_evEnter();
    SCOPED_TRACE(r.name);
    r.check(stGfxDasScreen);
    EXPECT_TRUE(TrafficSignFieldsZero());
    EXPECT_THAT(Calls(), ElementsAre(StartsWith("HmiViewDasUpdate(")));
  }
}

}  // namespace
