/*
 * Drives the start-up handshake and checks what goes out on the bus and what the models and the
 * screen are told. Most tests post messages to the logic queue, drain it, and then read two
 * records: the calls made and the INIT_DATA bytes sent. The completion needs the initialisation
 * flags set and the welcome marked as started; 0xAA answers the first type-0 message and 0x55 goes
 * with the completion. Handlers only store until the last flag is set, so several tests hold one
 * frame back. The last test runs the real tasks on their own thread.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "hmi_data_model.h"
#include "hmi_init.h"
#include "logic_fixture.h"
#include "nw_sil.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

using Handshake = LogicTask;

// Finds the first exact match, arguments included, and gives -1 when there is none. A caller that
// compares two positions must rule out -1 first, since it sorts before every real index.
std::ptrdiff_t IndexOf(const std::vector<std::string>& calls, const std::string& call) {
  auto it = std::find(calls.begin(), calls.end(), call);
  return it == calls.end() ? -1 : it - calls.begin();
}

// The recorded calls less what the handlers do while they only store: the gauge
// offset frame moves the gauge layers at once, and the configuration frame asks
// whether the fuel-economy menu is available. What is left tells a model or a
// screen.
std::vector<std::string> Notifications(const std::vector<std::string>& calls) {
  std::vector<std::string> left;
  for (const std::string& call : calls) {
    // rfind with start position 0 can match only at the beginning, so this is a prefix test: the
    // two layer calls are dropped whatever their arguments are. The menu call has no arguments and
    // is compared whole.
    if (call.rfind("HmiViewSpeedoLayerPositionSet(", 0) == 0 || call.rfind("HmiViewTachoLayerPositionSet(", 0) == 0 ||
        call == "HmiFuelMenuAvailable()")
      continue;
    left.push_back(call);
  }
  return left;
}

TEST_F(Handshake, FramesFirstThenWelcomeCompletesAfterTheWelcomeWithAaBefore55) {
  for (unsigned flag = 0; flag < NW_SIL_INIT_FRAME_COUNT; ++flag) {
    const nw_sil_frame_id id = nw_sil_init_frame_ids[flag];
    // The zero-filled data has the frame's full length, because ReceivedFrame drops a message that
    // carries less and the flag would then stay 0.
    PostAndDrain(LogicTestFrameMessage(id, std::vector<std::uint8_t>(nw_sil_frame_length(id), 0)));
    EXPECT_EQ(u8SysInitMessageStatus[flag], 1) << "flag " << flag;
    // Only the last frame completes the data: with 34 frames, flag 32 gives 33 == 34 and expects
    // 0, flag 33 gives 34 == 34 and expects 1.
    EXPECT_EQ(u8SysInitDataComplete, flag + 1 == NW_SIL_INIT_FRAME_COUNT ? 1 : 0) << "flag " << flag;
  }
  EXPECT_FALSE(HmiLogicInitCompleted());
  EXPECT_THAT(Notifications(Calls()), IsEmpty()) << "no model or screen is told before the completion";

  // One message gives both bytes: HandleMessage marks the welcome as started and sends 0xAA, then
  // the check that follows the same message finds all conditions met and the completion sends
  // 0x55.
  PostAndDrain(LogicTestWelcomeMessage(0));
  EXPECT_TRUE(HmiLogicInitCompleted());
  EXPECT_THAT(InitDataSent(), ElementsAre(0xAA, 0x55));
}

TEST_F(Handshake, WelcomeFirstThenFramesCompletesAfterTheLastMissingFrame) {
  PostAndDrain(LogicTestWelcomeMessage(0));
  // Every frame but RBM_DATA (flag 33).
  for (unsigned flag = 0; flag < 33; ++flag) {
    const nw_sil_frame_id id = nw_sil_init_frame_ids[flag];
    PostAndDrain(LogicTestFrameMessage(id, std::vector<std::uint8_t>(nw_sil_frame_length(id), 0)));
  }
  EXPECT_FALSE(HmiLogicInitCompleted());
  EXPECT_THAT(InitDataSent(), ElementsAre(0xAA));
  // The welcome came long before, so this frame's flag is the last condition and the completion
  // runs in the check right after it.
  PostAndDrain(LogicTestFrameMessage("RBM_DATA", {}));
  EXPECT_TRUE(HmiLogicInitCompleted());
  EXPECT_THAT(InitDataSent(), ElementsAre(0xAA, 0x55));
}

TEST_F(Handshake, OneMissingFrameKeepsTheDisplayOffForGood) {
  PostAndDrain(LogicTestWelcomeMessage(0));
  for (unsigned flag = 0; flag < NW_SIL_INIT_FRAME_COUNT; ++flag) {
    if (flag == 33) continue;
    const nw_sil_frame_id id = nw_sil_init_frame_ids[flag];
    PostAndDrain(LogicTestFrameMessage(id, std::vector<std::uint8_t>(nw_sil_frame_length(id), 0)));
    // The repeat sets the same flag again. 66 frames arrive, more than the 34 needed, yet flag 33
    // stays 0: the flags record which frames came, not how many.
    PostAndDrain(LogicTestFrameMessage(id, std::vector<std::uint8_t>(nw_sil_frame_length(id), 0)));
  }
  PostAndDrain(LogicTestWelcomeMessage(2));
  EXPECT_FALSE(HmiLogicInitCompleted());
  EXPECT_EQ(u8SysInitDataComplete, 0);
  EXPECT_THAT(InitDataSent(), ElementsAre(0xAA));
  EXPECT_EQ(IndexOf(Calls(), "HmiViewDisplayOn()"), -1);
}

TEST_F(Handshake, CompletionRunsOnceWhateverArrivesLater) {
  LogicTestPostAllInitFrames();
  Drain();
  PostAndDrain(LogicTestWelcomeMessage(0));
  LogicTestPostAllInitFrames();
  // Both welcome types wait in the queue behind a second full set of frames, so one drain offers
  // the completion many chances to run again. The type-0 message must not repeat 0xAA either.
  ASSERT_TRUE(LogicTestPost(LogicTestWelcomeMessage(0)));
  ASSERT_TRUE(LogicTestPost(LogicTestWelcomeMessage(2)));
  Drain();
  EXPECT_THAT(InitDataSent(), ElementsAre(0xAA, 0x55));
  const std::vector<std::string> calls = Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "HmiViewDisplayOn()"), 1);
}

TEST_F(Handshake, AWelcomeEndMessageCanBeTheTrigger) {
  LogicTestPostAllInitFrames();
  Drain();
  // Setting the variable by hand skips the 0xAA and the timer starts, and no check runs until the
  // next message is handled.
  u8SysWelcomeStarted = 1;  // as if the type-0 message had come
  hmi_standin::Clear();
  PostAndDrain(LogicTestWelcomeMessage(2));
  EXPECT_TRUE(HmiLogicInitCompleted());
  const std::vector<std::string> calls = Calls();
  // HandleMessage passes the welcome point on before the initialisation check runs, so this call
  // stands ahead of the whole completion.
  EXPECT_EQ(calls.front(), "hmi_system_model_evWelcomePoint()");
  EXPECT_EQ(calls.at(1), "HmiViewTextLayoutSet(4)") << "the language applied";
}

TEST_F(Handshake, CompletionSequenceInItsOrder) {
  // The values arrive while the handlers only store (before the last
  // initialisation frame), so the completion shows them as they were stored.
  for (unsigned flag = 0; flag < NW_SIL_INIT_FRAME_COUNT; ++flag) {
    const nw_sil_frame_id id = nw_sil_init_frame_ids[flag];
    // With this flag missing u8SysInitDataComplete stays 0, so the second round of frames below
    // still overwrites the stored zeros without telling a model.
    if (id == 0x4030) continue;  // RBM_DATA comes last
    PostAndDrain(LogicTestFrameMessage(id, std::vector<std::uint8_t>(nw_sil_frame_length(id), 0)));
  }
  PostAndDrain(LogicTestFrameMessage("GAUGE_DATA", {{"u32SysSpeedoGauge", 3000},
                                                    {"u32SysTachGauge", 1200},
                                                    {"sFuelLevel_value", 700},
                                                    {"sFuelLevel_state", 1},
                                                    {"sEngineTemp_value", 700}}));
  PostAndDrain(LogicTestFrameMessage("FUEL_ECO_MODE_DATA", {{"u16FuelDTE", 321}}));
  PostAndDrain(LogicTestFrameMessage("ODO_TRIP_DATA", {{"u8SysOdoUnits", 1}}));
  PostAndDrain(LogicTestFrameMessage("HMI_CONFIG_DATA", {{"u8VehicleTypeConfig", 1}}));
  ASSERT_EQ(u8SysInitDataComplete, 0);
  PostAndDrain(LogicTestFrameMessage("RBM_DATA", {}));
  ASSERT_EQ(u8SysInitDataComplete, 1);
  // Drops the layer moves and menu queries recorded while storing, so that the exact comparison
  // below starts at the completion.
  hmi_standin::Clear();
  PostAndDrain(LogicTestWelcomeMessage(0));

  const char* const charts[] = {"hmi_system_model", "hmi_warnings_zandar_model", "hmi_warnings_apps_model",
                                "hmi_classic_model", "hmi_economy_model", "hmi_eol_model", "hmi_settings_model",
                                "hmi_das_model", "hmi_etm_zandar_model", "hmi_ent_model", "hmi_nav_model",
                                "hmi_phone_model"};
  // The same twelve models as in charts, but in another order: the two warnings models start after
  // the end-of-line model, while their first steps come right after the system model's.
  const char* const starts[] = {"hmi_system_model", "hmi_classic_model", "hmi_economy_model", "hmi_eol_model",
                                "hmi_warnings_zandar_model", "hmi_warnings_apps_model", "hmi_settings_model",
                                "hmi_das_model", "hmi_etm_zandar_model", "hmi_ent_model", "hmi_nav_model",
                                "hmi_phone_model"};
  // The whole list is compared by position, so the distance to empty has to stand in it twice.
  // Fuel 700 with state 1 is shown as 670, while temperature 700, whose state is left at 0, passes
  // unchanged.
  std::vector<std::string> expected = {
      "HmiViewTextLayoutSet(4)",  // the language applied
      // the status texts refreshed
      "HmiViewOdometerSet({text=\"    0.8\" prefix=\"0000\" units=\"km\"})",
      "HmiViewOatSet({text=\" \" unitsDeck=0})",
      "HmiViewCompassTextSet(\" \")",
      "HmiViewDteSet({value=321 state=0 layout=10})",
      "HmiViewRedlineDeckSet(2)",
      "HmiViewTelltalesFlashingUpdate({abs=0 airbag=0 leftTurn=0 engineTemp=0 rightTurn=0 seatBelt=0 "
      "stability=0 stabilityOff=0 lowTyrePressure=0 electricParkBrake=0 autoStartStopDeck=0})",
      "HmiViewTelltalesNonFreqUpdate({parkBrake=0 frontFog=0 lowBeam=0 highBeam=0 marker=0 rearFog=0 glowPlug=0})",
      "HmiViewPrndsUpdate({P=0 R=0 N=0 D=0 S=0 manualGear=0 visible=0})",
      "HmiViewSpeedometerSet(3000)",  // the stored values as they are
      "HmiViewTachometerSet(1200)",
      "HmiViewFuelGaugeUpdate({value=670 scaleMode=0 pointerState=1})",
      "HmiViewTempGaugeUpdate({value=700 scaleMode=0 pointerState=0})",
      "HmiViewDteSet({value=321 state=0 layout=10})",  // the distance to empty shown
      "HmiViewRhsSecondaryScaleSet(0)",  // the second scale shown
  };
  // The warnings arbitration and choice models are real: their first steps record
  // nothing, the arbitration model's start hides the pop-up and the choice model's
  // start finds it hidden.
  auto real = [](const char* m) {
    return std::string(m) == "hmi_warnings_zandar_model" || std::string(m) == "hmi_warnings_apps_model";
  };
  for (const char* m : charts)
    if (!real(m)) expected.push_back(std::string(m) + "_chart()");
  for (const char* m : starts) {
    // The hide call stands in for the arbitration model's evStart, so its place shows when that
    // model starts: after the end-of-line model and before the settings model.
    if (std::string(m) == "hmi_warnings_zandar_model") expected.push_back("HmiViewWrnHide()");
    if (!real(m)) expected.push_back(std::string(m) + "_evStart()");
  }
  expected.push_back("hmi_system_model_evRefresh()");
  expected.push_back("HmiViewDisplayOn()");
  EXPECT_THAT(Calls(), ElementsAreArray(expected));
  EXPECT_THAT(InitDataSent(), ElementsAre(0xAA, 0x55));
}

TEST_F(Handshake, GaugeRecordsAtCompletion) {
  struct Row {
    std::uint32_t fuel, fuel_state, temp, temp_state, vehicle_type;
    const char* fuel_call;
    const char* temp_call;
  };
  // State 1 limits the value and state 0 lets it through: fuel 700 becomes 670 or stays 700,
  // temperature 690 becomes 685 or stays 690. The third row sits exactly on both limits and is
  // unchanged. Vehicle type 0 gives scaleMode 1, type 1 gives scaleMode 0.
  const Row rows[] = {
      {700, 1, 690, 1, 0, "HmiViewFuelGaugeUpdate({value=670 scaleMode=1 pointerState=1})",
       "HmiViewTempGaugeUpdate({value=685 scaleMode=1 pointerState=1})"},
      {700, 0, 690, 0, 0, "HmiViewFuelGaugeUpdate({value=700 scaleMode=1 pointerState=0})",
       "HmiViewTempGaugeUpdate({value=690 scaleMode=1 pointerState=0})"},
      {670, 1, 685, 1, 1, "HmiViewFuelGaugeUpdate({value=670 scaleMode=0 pointerState=1})",
       "HmiViewTempGaugeUpdate({value=685 scaleMode=0 pointerState=1})"},
  };
  for (const Row& r : rows) {
    HmiLogicInitHostReset();
    sFuelLevel = {r.fuel, 7, r.fuel_state};
    sEngineTemp = {r.temp, 7, r.temp_state};
    u8VehicleTypeConfig = static_cast<std::uint8_t>(r.vehicle_type);
    hmi_standin::Clear();
    // The completion is called directly on values planted in the globals, so neither the queue nor
    // the flags play a part here.
    HmiLogicInitComplete();
    const std::vector<std::string> calls = Calls();
    EXPECT_NE(IndexOf(calls, r.fuel_call), -1) << r.fuel_call;
    EXPECT_NE(IndexOf(calls, r.temp_call), -1) << r.temp_call;
  }
}

TEST_F(Handshake, HeldButtonsAreReplayedAfterTheRefreshAndBeforeTheDisplayIsOn) {
  for (unsigned flag = 0; flag < NW_SIL_INIT_FRAME_COUNT; ++flag) {
    const nw_sil_frame_id id = nw_sil_init_frame_ids[flag];
    // The two button frames are held back so that they arrive last with buttons down. Both are
    // still handled before the data is complete, so Buttons() stores them and tells nobody.
    if (id == 0x4002 || id == 0x4003) continue;
    PostAndDrain(LogicTestFrameMessage(id, std::vector<std::uint8_t>(nw_sil_frame_length(id), 0)));
  }
  PostAndDrain(LogicTestFrameMessage("LH_BUTTON_DATA", {{"u8SysLHBtnDown", 1}}));
  PostAndDrain(LogicTestFrameMessage("RH_BUTTON_DATA", {{"u8SysRHBtnOk", 1}, {"u8SysRHBtnUp", 1}}));
  EXPECT_THAT(Notifications(Calls()), IsEmpty()) << "held buttons tell nobody before the completion";
  hmi_standin::Clear();
  PostAndDrain(LogicTestWelcomeMessage(0));
  const std::vector<std::string> calls = Calls();
  const auto refresh = IndexOf(calls, "hmi_system_model_evRefresh()");
  const auto on = IndexOf(calls, "HmiViewDisplayOn()");
  ASSERT_NE(refresh, -1);
  // Exactly three calls lie between refresh and display: one for each button held, none for those
  // released. The assertion also keeps the three indexes below inside the vector.
  ASSERT_EQ(on, refresh + 4);
  EXPECT_EQ(calls[refresh + 1], "hmi_system_model_lhButton(1, 1)");
  // Codes follow the button tables, up 0 and OK 2, so up is replayed first although the frame
  // above names OK first.
  EXPECT_EQ(calls[refresh + 2], "hmi_system_model_rhButton(0, 1)");
  EXPECT_EQ(calls[refresh + 3], "hmi_system_model_rhButton(2, 1)");
}

TEST_F(Handshake, FlagsAreCheckedInIndexOrder) {
  EXPECT_EQ(HmiSysInitMessagesComplete(), 0);
  for (std::uint8_t& flag : u8SysInitMessageStatus) flag = 1;
  EXPECT_EQ(HmiSysInitMessagesComplete(), 1);
  // Clearing one flag takes the answer from 1 back to 0, so the function works it out from the
  // flags at each call and does not remember an earlier success.
  u8SysInitMessageStatus[33] = 0;
  EXPECT_EQ(HmiSysInitMessagesComplete(), 0);
}

}  // namespace

namespace {

// The real tasks: os_start runs the logic task, which starts the graphics-init
// task, whose view start reports the start-up animation; the frames come in
// through the queue from another thread, as from the bus side.
TEST(HandshakeWithTasks, CompletesWhenTheTasksRun) {
  os_host_reset();
  LogicTestReset();
  const std::uint32_t config[3] = {32, 1, 2};
  ASSERT_EQ(os_init("hmi", nullptr, 12, config, 0, 0), 1u);
  testing::internal::CaptureStdout();
  HmiLogicStart();
  std::thread scheduler([] { os_start(); });
  auto wait_for = [](std::size_t count) {
    // Polls up to 1000 times with 10 ms between, about ten seconds, and counts the INIT_DATA
    // frames afresh each time. A timeout returns false.
    for (int i = 0; i < 1000; ++i) {
      std::size_t n = 0;
      for (const QueuedFrame& f : LogicTestQueuedFrames()) n += f.id == 0x8000;
      if (n >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  };
  // This is an EXPECT because an ASSERT would leave the test while the scheduler thread is still
  // joinable, and destroying such a thread ends the program.
  EXPECT_TRUE(wait_for(1)) << "INIT_DATA 0xAA";
  LogicTestPostAllInitFrames();
  EXPECT_TRUE(wait_for(2)) << "INIT_DATA 0x55";
  os_host_stop();
  scheduler.join();
  os_host_reset();
  testing::internal::GetCapturedStdout();

  std::vector<int> values;
  for (const QueuedFrame& f : LogicTestQueuedFrames())
    if (f.id == 0x8000) values.push_back(f.data.at(0));
  EXPECT_THAT(values, ElementsAre(0xAA, 0x55));
  const std::vector<std::string> calls = hmi_standin::Calls();
  const auto eol = IndexOf(calls, "HmiEolCreateLayer()");
  const auto view = IndexOf(calls, "HmiViewInit()");
  // Without this check a missing layer call, index -1, would let the comparison below pass for any
  // view start that was found. A missing view start fails there by itself.
  ASSERT_NE(eol, -1);
  EXPECT_GT(view, eol) << "the end-of-line layer comes before the graphics-init task";
  EXPECT_NE(IndexOf(calls, "HmiViewDisplayOn()"), -1);
}

}  // namespace
