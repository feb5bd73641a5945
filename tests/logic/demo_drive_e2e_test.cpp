// The shipped demo drive played against the real hmi process: every step it
// announces reaches the screens (the view calls in the stand-in log) and the
// frames it expects come on the bus.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic_e2e.h"

using ::testing::HasSubstr;
using hmi_logic_e2e::Hmi;

namespace {

TEST(DemoDriveEndToEnd, ReachesTheTripPagesTheWarningPopupsAndTheCallPopupInTurn) {
  Hmi hmi(HMI_DRIVE_SCENARIO, {"HMI_STANDIN_SKIP_TICKS=1", "HMI_VEHICLE_EXIT_AFTER_SCENARIO=1"});
  REQUIRE_FULL_PROCESS(hmi);
  ASSERT_EQ(hmi.WaitExit(120000), 0) << hmi.Stdout();
  EXPECT_THAT(hmi.Stdout(), HasSubstr("scenario: done, 5 expectations met, 0 failed"));

  // The calls the drive must bring, in the order the drive brings them; each is
  // looked for after the one before.
  const std::vector<std::string> steps = {
      "HmiViewTripPageShow({header=\"Trip A\"",                             // driving: the trip page
      "HmiViewWrnPopupShow({icon=0 line=[\"Key battery low\"",              // first warning
      "HmiViewWrnPopupShow({icon=0 line=[\"Check fuel fill inlet\"",        // second warning
      "HmiViewWrnHide()",                                                    // both cleared
      "HmiViewTripPageShow({header=\"Trip B\"",                             // down on the trip page
      "HmiViewInfoPopupChoiceShow({layout=2 icon=0 headline=\"Incoming call\" line=\"Alex Morgan\"",  // incoming call
      "HmiViewInfoPopupHide()",                                              // answered with OK (the frame is
                                                                             // expected by the drive)
      "HmiViewPhoneDurationSet({icon=0 cursor=0 head={0 0 0 0 0} headline=\"\" duration=\"0:12\"",  // the call goes on
      "HmiViewPhoneDurationSet({icon=0 cursor=0 head={0 0 0 0 0} headline=\"\" duration=\"--:--:--\"",  // and ends
  };
  const std::vector<std::string> calls = hmi.Calls();
  std::size_t at = 0;
  for (const std::string& step : steps) {
    while (at < calls.size() && calls[at].find(step) == std::string::npos) ++at;
    ASSERT_LT(at, calls.size()) << "not seen in turn: " << step;
    ++at;
  }
}

}  // namespace
