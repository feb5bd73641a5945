// The engineering test mode model through its entries: the entry gesture and its
// end, showing and leaving the ETM screen, the steps through the screens and the
// DTC list, and the AFE bias auto-repeat on the real soft timers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hmi_data_model.h"
#include "hmi_etm.h"
#include "hmi_etm_zandar_chart.h"
#include "hmi_model_scheme.h"
#include "hmi_system_model.h"
#include "hmi_timers.h"
#include "logic_test_support.h"
#include "standin_record.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

using hmi_etm_model::gData;

// Drops the recorded view calls, the queued frames and the trace, so that the next expectations
// see only what the following steps cause.
void Forget() {
  hmi_standin::Clear();
  LogicTestClearQueuedFrames();
  hmi_model::TraceClear();
}

class EtmModel : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the chart's event and data are reset first, the first chart call then
    // activates the chart, and the start event comes last. Tests with a case table call SetUp
    // again for each case, so it has to bring everything back by itself.
    LogicTestReset();
    hmi_etm_zandar_model_resetEvent();
    hmi_etm_zandar_model_initialize();
    hmi_system_model_resetEvent();
    hmi_system_model_initialize();
    hmi_etm_zandar_model_chart();
    hmi_etm_zandar_model_evStart();
    // The start itself queues the frame 0x803D 01; dropping it here keeps it out of the frames the
    // tests compare.
    Forget();
  }
  void TearDown() override { LogicTestReset(); }

  static std::vector<std::string> Frames() { return LogicTestQueuedFrameTexts(); }
  // The left-hand OK button as the system model's gestures report it.
  static void StartSystemGestures() {
    // The system model is only initialized in SetUp, so it is activated and started here. Both
    // models then begin with the ignition off: position 0 for the system model, state 1 for this
    // one.
    hmi_system_model_chart();
    hmi_system_model_evStart();
    u8SysIgnPosition = 0;
    hmi_system_model_evRefresh();
    hmi_etm_zandar_model_setIgnState(1);
    Forget();
  }
};


// A gesture script, one step per token: "i<n>" ignition code n, "h1"/"h0" OK held or
// not (the system model's gesture), "v1"/"v0" abnormal voltage, "r" refresh, "x" the
// ETM OS timer expired, "p"/"q" OK pressed/released, "c<n>" input code n.
void RunScript(const std::string& script) {
  // Characters without a case, such as the spaces between tokens, fall to the default and are
  // skipped.
  for (std::size_t i = 0; i < script.size(); ++i) {
    const char op = script[i];
    // Reads the digits after the letter and leaves i on the last of them, so the loop's increment
    // lands on the next character. In "c12" it returns 12 and i ends on the 2. A letter that takes
    // a number must have one, since std::stoi throws on empty text.
    const auto arg = [&]() {
      std::size_t end = i + 1;
      while (end < script.size() && script[end] >= '0' && script[end] <= '9') ++end;
      const int v = std::stoi(script.substr(i + 1, end - i - 1));
      i = end - 1;
      return v;
    };
    switch (op) {
      case 'i': hmi_etm_zandar_model_setIgnState(static_cast<std::uint8_t>(arg())); break;
      // Holding OK reaches the test mode through the system model, whereas "p" and "q" go straight
      // into the ETM input. A script that lets go of OK while the mode is active therefore gives
      // both "q" and "h0".
      case 'h': hmi_system_model_lhButton(2, static_cast<std::uint8_t>(arg())); break;
      case 'v': u8AbnormalVoltage = static_cast<std::uint8_t>(arg()); break;
      case 'r': hmi_etm_zandar_model_evRefresh(); break;
      case 'x': hmi_etm_zandar_model_timerExpired(0); break;
      case 'p': hmi_etm_zandar_model_input(1); break;
      case 'q': hmi_etm_zandar_model_input(0); break;
      case 'c': hmi_etm_zandar_model_input(static_cast<std::uint8_t>(arg())); break;
      default: break;
    }
  }
}

TEST_F(EtmModel, TheEntryGestureArmsActivatesAndEnds) {
  struct Case {
    const char* what;
    const char* script;
    std::uint8_t active;
    std::uint16_t timerState;
  };
  // The timer state is 0 when stopped, 1 while running and 3 once expired. Traced for "i2 r h1 i4
  // r x r": the second refresh arms and starts the timer (1), "x" marks it expired (3), and the
  // last refresh activates the mode and starts the timer again for the 3 s hold (1).
  const Case cases[] = {
      {"2 to 4 with OK held arms", "i2 r h1 i4 r", 0, 1},
      {"3 to 4 with OK held does not arm", "i3 r h1 i4 r", 0, 0},
      {"2 to 4 without OK does not arm", "i2 r i4 r", 0, 0},
      {"armed 5 s: active at the next refresh", "i2 r h1 i4 r x r", 1, 1},
      {"the expiry alone activates nothing", "i2 r h1 i4 r x", 0, 3},
      {"OK released while arming: idle", "i2 r h1 i4 r h0 r", 0, 0},
      {"released 4 s after arming, then the late expiry", "i2 r h1 i4 r r r h0 r x r", 0, 0},
      {"ignition back to accessory while arming", "i2 r h1 i3 r i2 r x r", 0, 0},
      {"abnormal voltage while arming", "i2 r h1 i4 r v1 r v0 x r", 0, 0},
      {"abnormal voltage while active", "i2 r h1 i4 r x r v1 r", 0, 0},
      {"ignition to accessory while active", "i2 r h1 i4 r x r q h0 i2 r", 0, 0},
      {"OK still held 3000 ms after activation ends it", "i2 r h1 i4 r x r x r", 0, 0},
      {"OK released after activation: the 3 s timer stops", "i2 r h1 i4 r x r q h0 r x r", 1, 0},
      {"a later 3 s hold ends it", "i2 r h1 i4 r x r q h0 r h1 p r x r", 0, 0},
      {"ending needs the ignition to pass off again", "i2 r h1 i4 r x r x r r i3 r i4 r", 0, 0},
      {"input codes 6, 7 and 12 change nothing", "i2 r h1 i4 r x r c6 c7 c12", 1, 1},
  };
  for (const Case& c : cases) {
    // Each script needs a chart that is not armed and a system model without a held button, so
    // both are built anew inside the loop.
    SetUp();
    StartSystemGestures();
    RunScript(c.script);
    EXPECT_EQ(hmi_etm_zandar_model_isActive(), c.active) << c.what;
    EXPECT_EQ(gData.u16EtmTimerState, c.timerState) << c.what;
    // A script may end with OK held or the voltage abnormal; both are undone before the next one
    // starts.
    hmi_system_model_lhButton(2, 0);
    u8AbnormalVoltage = 0;
  }
}

TEST_F(EtmModel, TheTimersAreOsTimerNineAndSoftTimers18And19) {
  // Soft timers count in ticks of 50 ms: 1000 ms becomes 20 ticks and 100 ms becomes 2. Number 3
  // names no timer, and its start must leave the two others as they were.
  HmiEtmTimerStart(1, 1000);
  HmiEtmTimerStart(2, 100);
  HmiEtmTimerStart(3, 100);
  EXPECT_EQ(stHmiSoftTimerTbl[18].running, 1);
  EXPECT_EQ(stHmiSoftTimerTbl[18].ticks, 20u);
  EXPECT_EQ(stHmiSoftTimerTbl[19].ticks, 2u);
  HmiEtmTimerStop(1);
  EXPECT_EQ(stHmiSoftTimerTbl[18].running, 0);
  EXPECT_EQ(stHmiSoftTimerTbl[19].running, 1);
  // 17 and 20 are the neighbours of the model's range, so they check both of its ends.
  EXPECT_EQ(hmi_etm_zandar_model_softTimerExpired(17), 0);
  EXPECT_EQ(hmi_etm_zandar_model_softTimerExpired(20), 0);
  EXPECT_EQ(hmi_etm_zandar_model_softTimerExpired(18), 1);
  EXPECT_EQ(hmi_etm_zandar_model_softTimerExpired(19), 1);
  // The OS timer was not started here, so its state is 0, and an expiry only turns a running timer
  // into an expired one.
  hmi_etm_zandar_model_timerExpired(0);
  EXPECT_EQ(gData.u16EtmTimerState, 0) << "a stopped timer's expiry is ignored";
}

TEST_F(EtmModel, ShowingAndLeavingTheScreenSendStartAndEnd) {
  // The chart is activated here without the start event, to show that activation alone queues
  // nothing and that the frame belongs to the start.
  SetUp();
  hmi_etm_zandar_model_resetEvent();
  hmi_etm_zandar_model_initialize();
  hmi_etm_zandar_model_chart();
  EXPECT_THAT(Frames(), IsEmpty());
  hmi_etm_zandar_model_evStart();
  EXPECT_THAT(Frames(), ElementsAre("0x803D 01")) << "Hidden at the start";
  Forget();
  hmi_etm_zandar_model_evEnter();
  EXPECT_THAT(Frames(), ElementsAre("0x803C 01"));
  EXPECT_THAT(hmi_standin::Calls(),
              ElementsAre("HmiViewEtmLinesShow({line=[\"ENGINEERING\" \"TEST MODE\" \" \"]})"));
  Forget();
  hmi_etm_zandar_model_input(0);  // OK released on 0: screen 1
  // Entering while already shown hides the view and draws the current screen again, but the end
  // frame 0x803D is not sent in between.
  hmi_etm_zandar_model_evEnter();  // shown again: left and re-entered
  EXPECT_THAT(Frames(), ElementsAre("0x8039 01", "0x803C 01", "0x8039 01"));
  EXPECT_THAT(hmi_standin::Calls(),
              ElementsAre("HmiViewEtmLinesShow({line=[\"GAUGE\" \"TEST\" \" \"]})", "HmiViewEtmHide()",
                          "HmiViewEtmLinesShow({line=[\"GAUGE\" \"TEST\" \" \"]})"));
  Forget();
  hmi_etm_zandar_model_evExit();
  // A second exit repeats the end frame, yet the view is hidden just once.
  hmi_etm_zandar_model_evExit();
  EXPECT_THAT(Frames(), ElementsAre("0x803D 01", "0x803D 01"));
  EXPECT_THAT(hmi_standin::Calls(), ElementsAre("HmiViewEtmHide()"));
  Forget();
  // Down pressed would step on from screen 1 if the view were shown, so the unchanged screen id
  // below proves that the input was dropped.
  hmi_etm_zandar_model_input(5);
  hmi_etm_zandar_model_evRefresh();
  EXPECT_THAT(hmi_standin::Calls(), IsEmpty()) << "hidden: no step, no redraw";
  EXPECT_EQ(gData.u8EtmScreenId, 1) << "the screen survives hiding";
}

// Input codes.
constexpr std::uint8_t OK_UP = 0, OK_DOWN = 1, UP_UP = 2, UP_DOWN = 3, DOWN_UP = 4, DOWN_DOWN = 5;
constexpr std::uint8_t LEFT_UP = 8, LEFT_DOWN = 9;

void Show() {
  hmi_etm_zandar_model_evEnter();
  Forget();
}
void Inputs(const std::vector<std::uint8_t>& codes) {
  for (std::uint8_t c : codes) hmi_etm_zandar_model_input(c);
}
// From screen 0 forward to the screen (the DTC list, empty, is passed by one press).
void GoTo(std::uint8_t id) {
  // Screen 0 reacts to the release of a button, the later screens to the press, so the first step
  // needs OK_UP and the loop DOWN_DOWN. The id must be one that down presses reach from screen 1,
  // or the loop does not end. Frames queued on the way are dropped.
  hmi_etm_zandar_model_input(OK_UP);
  while (gData.u8EtmScreenId != id) hmi_etm_zandar_model_input(DOWN_DOWN);
  Forget();
}

TEST_F(EtmModel, StepsQueueTheFramesOfTheScreensTheyLeaveAndReach) {
  struct Case {
    const char* what;
    std::uint8_t from;  // 0: stay on screen 0
    std::vector<std::uint8_t> inputs;
    std::uint8_t to;
    std::vector<std::string> frames;
  };
  // The bias travels high byte first: 1000 is 0x03E8, sent as 03 E8, and one press of left makes
  // it 999, sent as 03 E7. The frame goes out on the step away from 68, not on the adjustment.
  // Screens 1 and 94 are neighbours, so the round skips screen 0.
  const std::vector<Case> cases = {
      {"down on 94 gives 1", 94, {DOWN_DOWN}, 1, {"0x8039 01"}},
      {"up on 1 gives 94", 1, {UP_DOWN}, 94, {}},
      {"up pressed on 0 does nothing", 0, {UP_DOWN}, 0, {}},
      {"up released on 0 gives 94", 0, {UP_UP}, 94, {}},
      {"OK released on 0 gives 1", 0, {OK_UP}, 1, {"0x8039 01"}},
      {"down released on 0 gives 1", 0, {DOWN_UP}, 1, {"0x8039 01"}},
      {"OK pressed on 0 does nothing", 0, {OK_DOWN, DOWN_DOWN}, 0, {}},
      {"stepping away from 2", 2, {OK_DOWN}, 3, {"0x803B 01"}},
      {"back to 2", 3, {UP_DOWN}, 2, {"0x803A 01"}},
      {"a step away from 68 sends the bias unchanged", 68, {DOWN_DOWN}, 69, {"0x803E 03 E8"}},
      {"left on 68 lowers, the step back sends it", 68, {LEFT_DOWN, LEFT_UP, UP_DOWN}, 67, {"0x803E 03 E7"}},
      {"left on 67 does nothing", 67, {LEFT_DOWN, LEFT_UP}, 67, {}},
  };
  for (const Case& c : cases) {
    SetUp();
    u16EtmFuelAFEBias = 1000;
    Show();
    if (c.from != 0) GoTo(c.from);
    Inputs(c.inputs);
    EXPECT_EQ(gData.u8EtmScreenId, c.to) << c.what;
    EXPECT_THAT(Frames(), ElementsAreArray(c.frames)) << c.what;
  }
}

TEST_F(EtmModel, LeavingTheEtmScreenOnTwoOrOn68SendsOnlyTheEnd) {
  // Stepping away from 2 sends 0x803B and from 68 sends 0x803E; hiding the whole view on these
  // screens must send neither.
  for (std::uint8_t id : {2, 68}) {
    SetUp();
    u16EtmFuelAFEBias = 1000;
    Show();
    GoTo(id);
    hmi_etm_zandar_model_evExit();
    EXPECT_THAT(Frames(), ElementsAre("0x803D 01")) << int(id);
    EXPECT_THAT(hmi_standin::Calls(), ElementsAre("HmiViewEtmHide()")) << int(id);
  }
}

TEST_F(EtmModel, TheDtcListStepsThroughItsEntriesBothWays) {
  u8EtmNumberOfContinuousDTCs = 2;
  u32EtmContinuousDTC1 = 0x111111;
  u32EtmContinuousDTC2 = 0x222222;
  Show();
  GoTo(52);
  // Inside the list a press moves to the next DTC first and leaves the list only after the last
  // one, so three presses lead from 52 over two entries to 54.
  Inputs({DOWN_DOWN, OK_DOWN, OK_DOWN});  // DTC 1, DTC 2, then screen 54
  EXPECT_EQ(gData.u8EtmScreenId, 54);
  Inputs({UP_DOWN});  // back: the list at its last DTC
  // The changed code must not appear in the expected draws: had the refresh redrawn the list, a
  // line with $2222FF would follow the second $222222.
  u32EtmContinuousDTC2 = 0x2222FF;
  hmi_etm_zandar_model_evRefresh();  // the list is not redrawn by data
  Inputs({UP_DOWN, UP_DOWN});  // DTC 1, then screen 52
  EXPECT_EQ(gData.u8EtmScreenId, 52);
  EXPECT_THAT(hmi_standin::CallsStartingWith("HmiViewEtmLinesShow"),
              ElementsAre("HmiViewEtmLinesShow({line=[\"CONTINUOUS\" \"DTC $111111\" \" \"]})",
                          "HmiViewEtmLinesShow({line=[\"CONTINUOUS\" \"DTC $222222\" \" \"]})",
                          "HmiViewEtmLinesShow({line=[\"VEHICLE SPEED\" \"  0.0 MPH\" \" \"]})",
                          "HmiViewEtmLinesShow({line=[\"CONTINUOUS\" \"DTC $222222\" \" \"]})",
                          "HmiViewEtmLinesShow({line=[\"CONTINUOUS\" \"DTC $111111\" \" \"]})",
                          "HmiViewEtmLinesShow({line=[\"VOPS CONFIG 4\" \"BYTE 8 $00\" \" \"]})"));
  EXPECT_THAT(Frames(), IsEmpty()) << "no screen action when the list is left";
}

// The bias shown on screen 68 after each 50-ms tick of the soft timers.
std::vector<int> BiasPerTick(int ticks) {
  // The first element is the value after one tick, so element n - 1 belongs to tick n.
  std::vector<int> out;
  for (int t = 0; t < ticks; ++t) {
    HmiSoftTimerTick();
    out.push_back(u16EtmAfeBiasAdjusted);
  }
  return out;
}

TEST_F(EtmModel, HoldingLeftOn68RepeatsAfterOneSecondEveryTenthUntil800) {
  u16EtmFuelAFEBias = 1000;
  Show();
  GoTo(68);
  hmi_etm_zandar_model_input(LEFT_DOWN);
  EXPECT_EQ(u16EtmAfeBiasAdjusted, 999) << "at once";
  // The first repeat is due after 1000 ms, that is at tick 20, so 19 ticks still show the value of
  // the press.
  std::vector<int> expected(19, 999);  // ticks 1..19: the first delay
  int bias = 999;
  for (int t = 20; t <= 60; ++t) {
    // From tick 20 on, a repeat of 10 follows every second tick (100 ms). Tick 20 gives 989, tick
    // 56 gives 809, and tick 58 would give 799 but is held at 800, where it stays.
    if (t == 20 || (t > 20 && (t - 20) % 2 == 0)) bias = bias - 10 < 800 ? 800 : bias - 10;
    expected.push_back(bias);
  }
  EXPECT_EQ(BiasPerTick(60), expected);
  EXPECT_EQ(u16EtmAfeBiasAdjusted, 800);
  // Reaching the limit does not stop the repeat timer; the release does.
  EXPECT_EQ(stHmiSoftTimerTbl[18].running, 1);
  hmi_etm_zandar_model_input(LEFT_UP);
  EXPECT_EQ(stHmiSoftTimerTbl[18].running, 0) << "the release stops the repeat";
  hmi_etm_zandar_model_input(8 + 3);  // right pressed: up by 1
  EXPECT_EQ(u16EtmAfeBiasAdjusted, 801);
  // The same timing upwards: 19 ticks at 801, then 811 at tick 20 and 821 at tick 22.
  EXPECT_EQ(BiasPerTick(22), std::vector<int>({801, 801, 801, 801, 801, 801, 801, 801, 801, 801, 801, 801, 801,
                                               801, 801, 801, 801, 801, 801, 811, 811, 821}));
}

TEST_F(EtmModel, WithoutConfigurationThereIsNoRepeatButAPressStillAdjusts) {
  u16EtmFuelAFEBias = 1000;
  Show();
  GoTo(68);
  // The flag takes effect through the refresh that follows, which is why both changes of it are
  // paired with one.
  u8NoConfig = 1;
  hmi_etm_zandar_model_evRefresh();
  hmi_etm_zandar_model_input(LEFT_DOWN);
  EXPECT_EQ(u16EtmAfeBiasAdjusted, 999);
  EXPECT_EQ(BiasPerTick(40), std::vector<int>(40, 999));
  hmi_etm_zandar_model_input(LEFT_UP);
  u8NoConfig = 0;
  hmi_etm_zandar_model_evRefresh();
  hmi_etm_zandar_model_input(LEFT_DOWN);
  // The first press left 999, the second makes it 998, and the repeat at tick 20 takes off 10
  // more.
  EXPECT_EQ(BiasPerTick(20).back(), 988) << "enabled again at the next refresh";
}

TEST_F(EtmModel, LeavingTheScreenWhileHeldStopsTheRepeat) {
  u16EtmFuelAFEBias = 1000;
  Show();
  GoTo(68);
  hmi_etm_zandar_model_input(LEFT_DOWN);
  // No release of the button arrives here, so the exit alone has to stop the timer; the 999 from
  // the press is kept.
  hmi_etm_zandar_model_evExit();
  EXPECT_EQ(stHmiSoftTimerTbl[18].running, 0);
  EXPECT_EQ(BiasPerTick(40), std::vector<int>(40, 999));
}

}  // namespace
