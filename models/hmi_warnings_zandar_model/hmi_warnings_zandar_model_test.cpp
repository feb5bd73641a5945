// The warnings arbitration chart through its entries: the pop-up sequence on the
// 100-ms tick, acknowledgement and its frames, the telltale pages, suspension.
#include <gmock/gmock.h>

#include <map>

#include "hmi_warnings_zandar_chart.h"
#include "warnings_test_support.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

using hmi_wrn_chart::gData;
using hmi_wrn_chart::gState;

class Arbitration : public WarningsTest {
 protected:
  // What happened at each tick from now: the pop-ups built and the frames queued,
  // as "t=<100-ms ticks> <call or frame>"; ticks that raised an event are counted.
  std::vector<std::string> RunTicks(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      ++tick_;
      Forget();
      if (hmi_warnings_zandar_model_tick100ms() != 0) ++raised_;
      Collect(out);
    }
    return out;
  }
  // What the last entry showed and sent, stamped with the current tick.
  std::vector<std::string> Now() {
    std::vector<std::string> out;
    Collect(out);
    Forget();
    return out;
  }
  void Collect(std::vector<std::string>& out) const {
    const std::string at = "t=" + std::to_string(tick_) + " ";
    for (const std::string& c : Shown()) out.push_back(at + c);
    for (const std::string& f : Frames()) out.push_back(at + f);
  }
  // The pop-ups put on screen since the last look, as "shown(<id>)".
  static std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (const std::string& c : Calls("HmiViewWrn"))
      if (c.find("Show(") != std::string::npos) out.push_back("shown(" + std::to_string(stWrnPopupID) + ")");
    return out;
  }
  int tick_ = 0;
  int raised_ = 0;
};

TEST_F(Arbitration, TwoNewWarningsShowTwoSecondsEachWithTheirChimeThenRotateEveryFourSeconds) {
  StartChart(kRun);
  u8PowerSteeringWrn = 0x06;  // 17 and 18
  Refresh(kRun);
  hmi_warnings_zandar_model_evPopupAreaEnter();
  EXPECT_THAT(Now(), ElementsAre("t=0 shown(17)", "t=0 0x8005 01"));
  EXPECT_THAT(RunTicks(100), ElementsAre("t=20 shown(18)", "t=20 0x8005 01",
                                         "t=60 shown(17)", "t=100 shown(18)"));
  RunTicks(60);  // 18 at 100, 17 at 140
  hmi_warnings_zandar_model_evOkPressed();
  EXPECT_EQ(u8WrnStatus[17], HMI_WRN_ACTIVE | HMI_WRN_ACKNOWLEDGED);
  EXPECT_THAT(Now(), ElementsAre("t=160 shown(18)"));
  EXPECT_THAT(RunTicks(200), IsEmpty()) << "18 stays alone";
  EXPECT_EQ(stWrnPopupID, 18);
}

TEST_F(Arbitration, ATimedWarningStaysForItsDisplayTimeEvenAfterItsBitClears) {
  StartChart(kRun);
  u16TransmissionWrn = 1u << 13;  // 183, 30 s
  Refresh(kRun);
  hmi_warnings_zandar_model_evPopupAreaEnter();
  EXPECT_THAT(Now(), ElementsAre("t=0 shown(183)")) << "no chime";
  RunTicks(50);
  u16TransmissionWrn = 0;
  Refresh(kRun);
  EXPECT_EQ(u8WrnStatus[183] & HMI_WRN_ACTIVE, HMI_WRN_ACTIVE) << "latched until acknowledged";
  EXPECT_THAT(RunTicks(249), IsEmpty()) << "every four-second expiry keeps it";
  EXPECT_EQ(u8WrnStatus[183], HMI_WRN_ACTIVE);
  RunTicks(1);
  EXPECT_EQ(u8WrnStatus[183], HMI_WRN_ACTIVE | HMI_WRN_ACKNOWLEDGED) << "acknowledged at 30 s";
  Refresh(kRun);
  EXPECT_EQ(u8WrnStatus[183], 0);
  EXPECT_EQ(HmiWrnAnyActive(), 0);
}

TEST_F(Arbitration, DisplayTimeAndTwoSecondsEndingInOneTickFireOnePerTick) {
  StartChart(kRun);
  u8PelionActiveDriveSafelyWrn = 1;  // 109: timed, 2 s
  u8PowerSteeringWrn = 0x02;         // 17
  Refresh(kRun);
  hmi_warnings_zandar_model_evPopupAreaEnter();
  EXPECT_THAT(Now(), ElementsAre("t=0 shown(17)", "t=0 0x8005 01"));
  // 17 for two seconds, then 109 with its chime, its display time ending with the two-second timer.
  EXPECT_THAT(RunTicks(39), ElementsAre("t=20 shown(109)", "t=20 0x8005 03"));
  ASSERT_EQ(stWrnPopupID, 109);
  hmi_model::TraceClear();
  RunTicks(2);  // ticks 40 and 41
  std::vector<int> events;
  for (std::size_t i = 0; i < hmi_model::TraceSize(); ++i)
    if (hmi_model::TraceAt(i).depth == 0) events.push_back(hmi_model::TraceAt(i).event);
  EXPECT_THAT(events, ElementsAre(22, 19)) << "display time first, two seconds at the next tick";
  EXPECT_EQ(u8WrnStatus[109], HMI_WRN_ACTIVE | HMI_WRN_ACKNOWLEDGED);
}

TEST_F(Arbitration, AcknowledgementFrames) {
  StartChart(kRun);
  u8AutomaticEngineIdleShutdownWrn = 1;  // 94
  u8W298_status = 1;                     // 54
  Refresh(kRun);
  hmi_warnings_zandar_model_evPopupAreaEnter();
  EXPECT_THAT(Now(), ElementsAre("t=0 shown(54)", "t=0 0x8005 0D"));
  hmi_warnings_zandar_model_evOkPressed();  // 54 acknowledged, 94 next
  EXPECT_THAT(Now(), ElementsAre("t=0 shown(94)", "t=0 0x805A 00", "t=0 0x8005 03"));
  hmi_warnings_zandar_model_evOkPressed();
  EXPECT_THAT(Now(), ElementsAre("t=0 0x803F 01"));
  RunTicks(20);  // no more new warnings
  // Shown again on request (as the settings menu asks) and acknowledged again.
  HmiWrnRequestShow(94);
  Refresh(kRun);
  EXPECT_THAT(Now(), ElementsAre("t=20 shown(94)", "t=20 shown(94)", "t=20 0x8005 03"))
      << "built, then its count-down refreshed by the same refresh";
  hmi_warnings_zandar_model_evOkPressed();
  EXPECT_THAT(Now(), ElementsAre("t=20 0x803F 01")) << "every acknowledgement of 94 is sent";
  // A warning that is not allowed cannot be acknowledged: 94 again, then the ignition off.
  RunTicks(20);
  HmiWrnRequestShow(94);
  Refresh(kRun);
  Forget();
  hmi_warnings_zandar_model_setIgnMode(kOff);
  HmiWrnSetModeMask(kOff);
  hmi_warnings_zandar_model_evOkPressed();
  EXPECT_THAT(Frames(), IsEmpty());
  EXPECT_EQ(u8WrnStatus[94] & HMI_WRN_ACKNOWLEDGED, 0);
}

TEST_F(Arbitration, OkOnAHeldPopupAcknowledgesNothingAndKeepsItLonger) {
  StartChart(kAccessory);
  u8TransNotInParkWrn = 1;  // 3: held, off and accessory
  Refresh(kAccessory);
  hmi_warnings_zandar_model_evPopupAreaEnter();
  RunTicks(30);  // new for 2 s, then alone in the rotation
  hmi_warnings_zandar_model_evOtherButton();
  hmi_warnings_zandar_model_evOkPressed();
  EXPECT_EQ(u8WrnStatus[3], HMI_WRN_ACTIVE);
  EXPECT_EQ(gData.fourSeconds.counter, 0) << "its four seconds restart";
  EXPECT_EQ(stWrnPopupID, 3);
}

TEST_F(Arbitration, TheAccessoryPositionReachesTheStatusManagerEvenWhileSuspended) {
  StartChart(kOff);
  Refresh(kOff);
  EXPECT_EQ(u8WrnModeMask, 1);
  hmi_warnings_zandar_model_evSuspend(1);
  Refresh(kAccessory);
  EXPECT_EQ(gData.modeGiven, kAccessory);
  Refresh(kRun);
  EXPECT_EQ(u8WrnModeMask, 1) << "other changes wait for the normal state";
  hmi_warnings_zandar_model_evSuspend(0);
  Refresh(kRun);
  EXPECT_EQ(u8WrnModeMask, 4);
}

TEST_F(Arbitration, SuspensionFreezesTheTickAndButtonsBeforeTheStartChangeNothing) {
  hmi_warnings_zandar_model_chart();
  hmi_warnings_zandar_model_evOkPressed();
  hmi_warnings_zandar_model_evOtherButton();
  EXPECT_EQ(gState.top.state, hmi_model::kTopWaitingForStart);
  EXPECT_EQ(hmi_warnings_zandar_model_tick100ms(), 0u);
  hmi_warnings_zandar_model_evStart();
  u8EngineTempRTT = 1;  // a telltale starts both timers
  Refresh(kRun);
  hmi_warnings_zandar_model_evSuspend(1);
  EXPECT_EQ(gData.twoSeconds.running, 0);
  gData.twoSeconds = {1, 19};
  for (int i = 0; i < 50; ++i) EXPECT_EQ(hmi_warnings_zandar_model_tick100ms(), 0u);
  EXPECT_EQ(gData.twoSeconds.counter, 19) << "frozen";
  hmi_warnings_zandar_model_evSuspend(0);
  EXPECT_EQ(gState.seq, hmi_wrn_chart::SEQ_IDLE);
  EXPECT_EQ(hmi_warnings_zandar_model_tick100ms(), 1u);
}

TEST_F(Arbitration, TelltalePagesFollowTheListsAndTheSharedTimers) {
  StartChart(kRun);
  // Telltales of no warning, in their places: 7, 6, 15, 14.
  u8TESKELOffRTT = 1;  // 7, icon 17
  u8LDWOffRTT = 1;     // 6, icon 16
  u8FrostRTT = 0x03;   // 15 and 14, icons 11 and 10
  Refresh(kRun);
  EXPECT_THAT(Calls("HmiViewWrnRttSet"), ElementsAre("HmiViewWrnRttSet({11 17 16 36})"));
  EXPECT_EQ(gData.page, 1);
  EXPECT_EQ(gData.twoSeconds.running, 1);
  EXPECT_EQ(gData.fourSeconds.running, 1);
  Forget();
  RunTicks(20);  // two seconds: no warning pending, no page step
  EXPECT_THAT(Calls("HmiViewWrnRttSet"), ElementsAre("HmiViewWrnRttSet({11 17 16 36})"));
  RunTicks(20);  // four seconds: page 2
  EXPECT_EQ(gData.page, 2);
  EXPECT_THAT(Calls("HmiViewWrnRttSet"), ElementsAre("HmiViewWrnRttSet({0 10 0 36})"));
  RunTicks(10);
  u8TESKELOffRTT = 0;
  u8EngineTempRTT = 1;  // a new one (9): page 1 and both timers restart
  Refresh(kRun);
  EXPECT_EQ(gData.page, 1);
  EXPECT_EQ(gData.twoSeconds.counter, 0);
  EXPECT_EQ(gData.fourSeconds.counter, 0);
  Forget();
  u8EngineTempRTT = u8WaterInFuelRTT = u8LDWOffRTT = u8FrostRTT = u8TESKELOffRTT = 0;
  Refresh(kRun);
  EXPECT_THAT(Calls("HmiViewWrnRttSet"), ElementsAre("HmiViewWrnRttSet({0 0 0 36})")) << "the last one leaving";
  EXPECT_EQ(gState.ttRunning, hmi_wrn_chart::TT_EMPTY);
}

TEST_F(Arbitration, LeavingTheAreaHidesThePopupAndTheSequenceWaitsForTheNextOpening) {
  StartChart(kRun);
  u8PowerSteeringWrn = 0x02;
  Refresh(kRun);
  hmi_warnings_zandar_model_evPopupAreaEnter();
  RunTicks(20);  // 17 seen
  hmi_warnings_zandar_model_evPopupAreaExit();
  EXPECT_THAT(Calls("HmiViewWrnHide"), ElementsAre("HmiViewWrnHide()"));
  EXPECT_EQ(gState.seq, hmi_wrn_chart::SEQ_IDLE_LEFT);
  EXPECT_EQ(gData.display.running, 0);
  Forget();
  u8PowerSteeringWrn = 0x06;
  Refresh(kRun);  // 18 selected only when the area opens
  EXPECT_THAT(Shown(), IsEmpty());
  hmi_warnings_zandar_model_evPopupAreaEnter();
  EXPECT_THAT(Shown(), ElementsAre("shown(18)"));
}

}  // namespace
