// The real hmi process with its simulated vehicle micro: the initialisation
// handshake end to end, checked on the bus (through the scenario's waits and
// the control socket) and in the call record of the neighbours' stand-ins.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hmi_process.h"
#include "hmi_text.h"
#include "logic_e2e.h"
#include "standin_format.h"

using ::testing::HasSubstr;

namespace {

using hmi_e2e::Lines;
using hmi_logic_e2e::Hmi;

std::string Scenario(const char* name) { return std::string(HMI_E2E_SCENARIOS) + "/" + name; }

long TickOf(const std::string& line) {
  std::smatch m;
  static const std::regex re("^(?:scenario: )?t=([0-9]+) ");
  return std::regex_search(line, m, re) ? std::stol(m[1]) : -1;
}

std::ptrdiff_t IndexOf(const std::vector<std::string>& calls, const std::string& call) {
  for (std::size_t i = 0; i < calls.size(); ++i)
    if (calls[i].find(call) != std::string::npos) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

TEST(LogicEndToEnd, ShippedStartScenarioCompletesTheHandshake) {
  Hmi hmi(HMI_START_SCENARIO, {});
  REQUIRE_FULL_PROCESS(hmi);
  EXPECT_THAT(hmi.Ask("wait link_open within 10000"), HasSubstr("ok seen"));
  EXPECT_THAT(hmi.Ask("wait words 0004 0101 AA00 00B0 within 30000"), HasSubstr("ok seen"));
  EXPECT_THAT(hmi.Ask("expect REP_SW_PART_NUM_INFO within 5000"), HasSubstr("ok seen"));
  EXPECT_THAT(hmi.Ask("wait words 0004 0101 5500 005B within 30000"), HasSubstr("ok seen"));
  ASSERT_TRUE(hmi.WaitFor("scenario: done", 30000)) << hmi.Stdout();
  const std::string out = hmi.Stdout();
  EXPECT_THAT(out, HasSubstr("expectations met, 0 failed\n"));
  EXPECT_THAT(out, ::testing::Not(HasSubstr("(stopped)")));
  // The part numbers as the apps task reports them: 20 characters cut to 17, no image 2.
  EXPECT_THAT(out, HasSubstr("ERROR ifs1 sw part num too many chars"));
  EXPECT_THAT(out, HasSubstr("ifs2 sw part num FAILED"));
  EXPECT_NE(IndexOf(hmi.Calls(), "HmiViewDisplayOn()"), -1);
}

TEST(LogicEndToEnd, WithTheIgnitionOffTheStartResetsBothTripsAndShowsHomeBefore55) {
  Hmi hmi(Scenario("ignition_off.scn"), {});
  REQUIRE_FULL_PROCESS(hmi);
  ASSERT_THAT(hmi.Ask("wait words 0004 0101 5500 005B within 30000"), HasSubstr("ok seen"));
  // The display's frames after its part numbers, without the link's own: trip A
  // then trip B reset over (bytes 03 and 18), home shown (HMI_CONTENT_DATA 0),
  // then INIT_DATA 0x55.
  std::vector<std::string> frames;
  std::stringstream received(hmi.Ask("received"));
  for (std::string frame; std::getline(received, frame, '|');) {
    frame = frame.substr(frame.find_first_not_of(' '));
    frame = frame.substr(0, frame.find_last_not_of(" \n") + 1);
    if (frame.rfind("TRIP_RESET_DATA", 0) == 0 || frame.rfind("HMI_CONTENT_DATA", 0) == 0 ||
        frame.rfind("INIT_DATA value=0x55", 0) == 0)
      frames.push_back(frame);
  }
  EXPECT_THAT(frames, ::testing::ElementsAre("TRIP_RESET_DATA tripBReset=0x0 tripAReset=0x3",
                                             "TRIP_RESET_DATA tripBReset=0x3 tripAReset=0x0",
                                             "HMI_CONTENT_DATA value=0x0", "INIT_DATA value=0x55"));
  // The odometer is hidden at home with W = 0.
  EXPECT_NE(IndexOf(hmi.Calls(), "HmiViewOdometerShow(0)"), -1);
}

// A trace file that is a named pipe no one reads is not taken (an open of it
// would wait for ever, before main); /dev/null is.
TEST(LogicEndToEnd, ATraceFileThatIsAPipeWithoutReaderOrDevNullStopsNothing) {
  char pipe_dir[] = "/tmp/hmi_e2e_pipe_XXXXXX";
  ASSERT_NE(mkdtemp(pipe_dir), nullptr);
  const std::string pipe = std::string(pipe_dir) + "/trace.fifo";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& trace : {pipe, std::string("/dev/null")}) {
    SCOPED_TRACE(trace);
    Hmi hmi(HMI_START_SCENARIO, {"HMI_TRACE_FILE=" + trace});
    ASSERT_TRUE(hmi.started());
    ASSERT_TRUE(hmi.WaitFor("scenario: playing", 15000)) << hmi.Stdout();
    EXPECT_THAT(hmi.Ask("wait link_open within 10000"), HasSubstr("ok seen"));
    EXPECT_THAT(hmi.Ask("wait words 0004 0101 5500 005B within 30000"), HasSubstr("ok seen"));
    EXPECT_FALSE(std::ifstream(hmi.dir() + "/trace.log").good()) << "the trace file named is used";
  }
  unlink(pipe.c_str());
  rmdir(pipe_dir);
}

TEST(LogicEndToEnd, WithoutRbmDataTheDisplayStaysOffUntilItComes) {
  Hmi hmi(Scenario("no_rbm.scn"), {});
  REQUIRE_FULL_PROCESS(hmi);
  ASSERT_TRUE(hmi.WaitFor("scenario: done", 60000)) << hmi.Stdout();
  // Five seconds without 0x55 while RBM_DATA is missing.
  const std::string out = hmi.Stdout();
  EXPECT_THAT(out, HasSubstr("scenario: done, 1 expectations met, 0 failed\n"));
  // The display is switched on only once RBM_DATA has been sent (both records
  // carry the same tick count, so this does not depend on when the test looks).
  // The scenario prints "sending RBM_DATA" before it queues the frame; its
  // "send RBM_DATA" line comes after the frame is queued and may be stamped
  // after the frame has already switched the display on.
  long sent = -1;
  for (const std::string& line : Lines(out))
    if (line.find(" sending RBM_DATA") != std::string::npos) sent = TickOf(line);
  ASSERT_NE(sent, -1) << out;
  const std::vector<std::string> calls = hmi.Calls();
  ASSERT_NE(IndexOf(calls, "HmiViewDisplayOn()"), -1);
  for (const std::string& call : calls) {
    if (call.find("HmiViewDisplayOn()") != std::string::npos) {
      EXPECT_GE(TickOf(call), sent) << call << ": the display stays off until RBM_DATA comes";
    }
  }
}

TEST(LogicEndToEnd, FramesBeforeTheWelcomeStillPutAaBefore55AndTheTicksWaitForIt) {
  Hmi hmi(Scenario("frames_before_welcome.scn"), {"HMI_STANDIN_WELCOME_MS=6000"});
  REQUIRE_FULL_PROCESS(hmi);
  ASSERT_TRUE(hmi.WaitFor("scenario: done", 60000)) << hmi.Stdout();
  EXPECT_THAT(hmi.Stdout(), HasSubstr("scenario: done, 1 expectations met, 0 failed\n"));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::vector<std::string> calls = hmi.Calls();
  const auto welcome = IndexOf(calls, "start-up animation at its start value");
  // The warnings arbitration model, which the 100-ms tick drives, starts (and hides
  // its pop-up) only after INIT_DATA 0xAA.
  const auto warnings_start = IndexOf(calls, "HmiViewWrnHide()");
  ASSERT_NE(welcome, -1);
  ASSERT_NE(warnings_start, -1) << "the warnings start after INIT_DATA 0xAA";
  EXPECT_GT(warnings_start, welcome);
}

TEST(LogicEndToEnd, AHeldButtonIsReplayedAfterTheRefreshBeforeTheDisplayIsOn) {
  Hmi hmi(Scenario("held_button.scn"), {});
  REQUIRE_FULL_PROCESS(hmi);
  ASSERT_TRUE(hmi.WaitFor("scenario: done", 60000)) << hmi.Stdout();
  // The system model's entries called from outside (depth 0) after its start: the
  // refresh, then the left-hand down press (lhButton (1, 1)).
  std::vector<hmi_e2e::ModelEvent> entries;
  for (const hmi_e2e::ModelEvent& e : hmi.ModelTrace())
    if (e.model == "hmi_system_model" && e.depth == 0) entries.push_back(e);
  std::size_t start = 0;
  while (start < entries.size() && entries[start].event != 4) ++start;
  ASSERT_LT(start + 2, entries.size()) << "no start, refresh and press in the model event trace";
  EXPECT_EQ(entries[start + 1].event, 75);
  EXPECT_EQ(entries[start + 2].event, 40);
  std::vector<std::string> calls = hmi.Calls();
  const auto on = IndexOf(calls, "HmiViewDisplayOn()");
  ASSERT_NE(on, -1);
  EXPECT_LE(entries[start + 2].tick, TickOf(calls[on])) << "the press comes before the display is on";
}

// The recorded call without its tick.
std::string CallOf(const std::string& line) {
  const auto space = line.find(' ');
  return line.rfind("t=", 0) == 0 && space != std::string::npos ? line.substr(space + 1) : line;
}

// Entry id in language index as a view stand-in records a field of `limit`
// characters: the status texts must carry exactly the table's wording.
std::string Wording(std::uint32_t id, std::uint8_t language, std::uint8_t limit) {
  EXPECT_TRUE(HmiTextSetLanguage(language));
  wchar_t text[8] = {};
  HmiTextGet(id, text, limit);
  return hmi_standin::Text(text, limit);
}

// A language status from the vehicle micro switches the running process: the
// text layout is set, then the compass, odometer and distance-to-empty texts
// on show are redrawn in the new language. The start scenario leaves heading
// east (compass text 731), the units in miles (text 543) and vehicle type 0,
// whose distance-to-empty layout is 8 when the miles word reads "mi" and 2
// when it does not.
TEST(LogicEndToEnd, ALanguageStatusSwitchesTheTextsOnShow) {
  Hmi hmi(HMI_START_SCENARIO, {"HMI_STANDIN_SKIP_TICKS=1"});
  REQUIRE_FULL_PROCESS(hmi);
  ASSERT_THAT(hmi.Ask("wait INIT_DATA value=0x55 within 30000"), HasSubstr("ok seen"));
  // The start frames are no longer repeated, so none sets the language back.
  ASSERT_TRUE(hmi.WaitFor("scenario: done", 30000)) << hmi.Stdout();

  struct Case {
    int status;
    std::uint8_t language;  // the text language the status names
    int layout;
    int dteLayout;
  };
  const Case cases[] = {
      {1, 1, 4, 8},    // German
      {15, 20, 7, 2},  // Arabic, the right-to-left layout
      {16, 15, 4, 2},  // Chinese (Simplified)
      {40, 11, 4, 8},  // unknown: English (United States)
  };
  std::string previous_compass = Wording(731, 0, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE("language status " + std::to_string(c.status));
    const std::string compass = Wording(731, c.language, 3);
    const std::string units = Wording(543, c.language, 4);
    // Otherwise a redraw in the old language would pass.
    ASSERT_NE(compass, previous_compass);
    previous_compass = compass;

    const std::size_t from = hmi.Calls().size();
    ASSERT_THAT(hmi.Ask("set SETTINGS_DATA u8StgLanguageStatus=" + std::to_string(c.status)), HasSubstr("ok"));
    std::vector<std::string> calls;
    for (int waited = 0; waited < 10000; waited += 50) {
      const std::vector<std::string> log = hmi.Calls();
      calls.clear();
      for (std::size_t i = from; i < log.size(); ++i) calls.push_back(CallOf(log[i]));
      if (IndexOf(calls, "HmiViewDteSet(") != -1) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const auto layout = IndexOf(calls, "HmiViewTextLayoutSet(");
    const auto compass_at = IndexOf(calls, "HmiViewCompassTextSet(");
    const auto odometer_at = IndexOf(calls, "HmiViewOdometerSet(");
    const auto dte_at = IndexOf(calls, "HmiViewDteSet(");
    ASSERT_NE(layout, -1) << "no layout call";
    ASSERT_NE(dte_at, -1) << "no redraw";
    EXPECT_EQ(calls[layout], "HmiViewTextLayoutSet(" + std::to_string(c.layout) + ")");
    // The redraw comes after the switch, in the order compass, odometer, distance to empty.
    EXPECT_LT(layout, compass_at);
    EXPECT_LT(compass_at, odometer_at);
    EXPECT_LT(odometer_at, dte_at);
    EXPECT_EQ(calls[compass_at], "HmiViewCompassTextSet(" + compass + ")");
    EXPECT_EQ(calls[odometer_at], "HmiViewOdometerSet({text=\"12345.6\" prefix=\" \" units=" + units + "})");
    EXPECT_THAT(calls[dte_at], HasSubstr(" layout=" + std::to_string(c.dteLayout) + "}"));
  }
}

}  // namespace

// Waits up to ms until a line of the stand-in call log holds the call.
bool WaitForCall(const Hmi& hmi, const std::string& call, int ms) {
  for (int waited = 0; waited <= ms; waited += 50) {
    if (IndexOf(hmi.Calls(), call) >= 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The engineering test mode's entry gesture made by hand: the left-hand OK button held
// while the ignition goes from accessory to run, and for five seconds more; the
// vehicle reports the driving phase, in which the test mode takes the message centre.
TEST(LogicEndToEnd, TheEntryGestureShowsTheTestModeAndAccessoryEndsIt) {
  Hmi hmi(HMI_START_SCENARIO, {"HMI_STANDIN_SKIP_TICKS=1"});
  REQUIRE_FULL_PROCESS(hmi);
  ASSERT_TRUE(hmi.WaitFor("scenario: done", 30000)) << hmi.Stdout();
  EXPECT_EQ(hmi.Ask("set WELCOME_DATA u8WelcomeState=9"), "ok\n");
  EXPECT_EQ(hmi.Ask("set POWER_DATA u8SysIgnPosition=1"), "ok\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(hmi.Ask("set LH_BUTTON_DATA u8SysLHBtnOk=1"), "ok\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  hmi.Ask("mark");
  EXPECT_EQ(hmi.Ask("set POWER_DATA u8SysIgnPosition=2"), "ok\n");
  // The held OK runs the trip page's reset, which keeps the message centre busy: the
  // test mode, armed after 5 s, shows once the button is released, and the release
  // must come within 3 s of the arming or the hold ends the test mode again.
  std::this_thread::sleep_for(std::chrono::milliseconds(6000));
  EXPECT_EQ(hmi.Ask("set LH_BUTTON_DATA u8SysLHBtnOk=0"), "ok\n");
  EXPECT_THAT(hmi.Ask("wait ETM_START_CMD value=1 within 5000"), HasSubstr("ok seen")) << hmi.Stdout();
  EXPECT_TRUE(WaitForCall(hmi, "HmiViewEtmLinesShow({line=[\"ENGINEERING\" \"TEST MODE\" \" \"]})", 2000));
  // Back to accessory, and the vehicle's phase with it: the message centre goes home.
  hmi.Ask("mark");
  EXPECT_EQ(hmi.Ask("set WELCOME_DATA u8WelcomeState=0"), "ok\n");
  EXPECT_EQ(hmi.Ask("set POWER_DATA u8SysIgnPosition=1"), "ok\n");
  EXPECT_THAT(hmi.Ask("wait ETM_END_CMD value=1 within 5000"), HasSubstr("ok seen")) << hmi.Stdout();
  EXPECT_TRUE(WaitForCall(hmi, "HmiViewEtmHide()", 2000));
}
