// The settings and driver assistance models as the receive handlers drive them:
// the initialisation completed the ordinary way, then vehicle answers as frames.
#include <gmock/gmock.h>

#include "hmi_das_model/hmi_das_model.h"
#include "hmi_settings_chart.h"
#include "hmi_stg_menu.h"
#include "rx_fixture.h"
#include "system_model_calls.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Drives the models from outside and compares what comes out: button calls or vehicle frames go
// in, then queued frames, model state and recorded view calls are checked. SetUp empties the frame
// queue after the initialisation, so Frames, which reduces each match to its first data byte as
// decimal text, sees the test's own traffic.
class ModelsFromFrames : public RxHandlers {
 protected:
  void SetUp() override {
    RxHandlers::SetUp();
    CompleteInit();
    // What the models draw is the point here.
    hmi_system_model_calls::Record(false);
    LogicTestClearQueuedFrames();
  }
  static std::vector<std::string> Frames(std::uint16_t id) {
    std::vector<std::string> out;
    for (const QueuedFrame& f : LogicTestQueuedFrames())
      if (f.id == id) out.push_back(std::to_string(f.data.at(0)));
    return out;
  }
};

TEST_F(ModelsFromFrames, TheTyrePressureResetEndsOnTheVehiclesAnswer) {
  hmi_settings_model_evEnter(1);
  stStgMenuCurrent = &stStgMenuDriverAssist;
  tStgMenuState& s = *stStgMenuDriverAssist.selection;
  s.count = HmiStgBuildVisibleList();
  // The search stops at count when the list has no such item, so the next assertion has to come
  // before a button press uses the index.
  for (s.selected = 0; s.selected < s.count && stStgActiveMenu[s.selected]->kind != STG_KIND_TPMS_RESET;)
    ++s.selected;
  ASSERT_LT(s.selected, s.count);
  hmi_settings_model_button(2, 1);
  ASSERT_EQ(hmi_stg_model::gChart.screen, hmi_stg_model::SCR_TPMS_RESET);
  hmi_settings_model_button(2, 1);
  hmi_settings_model_button(2, 3);
  EXPECT_THAT(Frames(0x8036), ElementsAre("1"));
  // The frame queue is not emptied here, so the second comparison still begins with the "1" queued
  // by the buttons.
  hmi_standin::Clear();
  Send("SETTINGS_DATA", {{"u8StgTpmsResetStatus", 1}});
  EXPECT_EQ(u8StgTpmsResetStatus, 1);
  EXPECT_THAT(Frames(0x8036), ElementsAre("1", "0"));
  EXPECT_EQ(hmi_stg_model::gChart.tpms, hmi_stg_model::TPMS_RESULT_5);
  EXPECT_THAT(hmi_standin::CallsStartingWith("HmiViewAwdSharedLinesShow"), ElementsAre(StartsWith("HmiViewAwd")));
}

TEST_F(ModelsFromFrames, EachChangedDriverAssistSignalRedrawsTheShownArea) {
  hmi_das_model_evEnter();
  hmi_standin::Clear();
  Send("DRIVER_ASSIST_DATA", {{"u8ActiveDisplayItem", 1}, {"u8ACC_CarPos", 3}, {"u8SpeedSetValueStatus", 1},
                              {"u8SpeedValue", 90}});
  const std::vector<std::string> updates = hmi_standin::CallsStartingWith("HmiViewDasUpdate(");
  // back() on an empty vector is undefined, so the test stops here first. The last update is
  // compared because earlier ones may precede some of the four signals.
  ASSERT_FALSE(updates.empty());
  EXPECT_THAT(updates.back(), HasSubstr("followingDistancePos=3"));
  EXPECT_THAT(updates.back(), HasSubstr("setSpeedText=\"90\""));
  EXPECT_THAT(updates.back(), HasSubstr("telltale=9")) << "the ACC display";
  EXPECT_EQ(stGfxDasScreen.carInFront, 1u);
}

}  // namespace
