#include <gmock/gmock.h>

#include "hmi_timers.h"
#include "logic_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Timers = LogicTask;

// Runs n 50-ms ticks; returns the ids routed, in order.
std::vector<std::string> Ticks(int n) {
  hmi_standin::Clear();
  for (int i = 0; i < n; ++i) HmiSoftTimerTick();
  return hmi_standin::Calls();
}

TEST_F(Timers, SoftTimerExpiresAtTheTickNumberOfItsDuration) {
  HmiSoftTimerStart(3, 100);
  EXPECT_THAT(Ticks(1), IsEmpty());
  EXPECT_THAT(Ticks(1), ElementsAre("hmi_system_model_softTimerExpired(3)"));
  EXPECT_EQ(stHmiSoftTimerTbl[3].running, 0) << "idle before its owner is told";
  EXPECT_THAT(Ticks(3), IsEmpty());

  HmiSoftTimerStart(4, 49);  // below one tick: the next tick
  EXPECT_THAT(Ticks(1), ElementsAre("hmi_system_model_softTimerExpired(4)"));
}

TEST_F(Timers, DueTimersAreRoutedInRisingIdOrder) {
  HmiSoftTimerStart(25, 150);
  HmiSoftTimerStart(0, 150);
  HmiSoftTimerStart(12, 175);  // 3 ticks as well
  EXPECT_THAT(Ticks(2), IsEmpty());
  // Timer 25 is not the system model's own: the router asks the other owners (the
  // settings and choice models, real ones, first).
  EXPECT_THAT(Ticks(1), ElementsAre("hmi_system_model_softTimerExpired(0)", "hmi_system_model_softTimerExpired(12)",
                                    "hmi_etm_zandar_model_softTimerExpired(25)", "hmi_phone_model_softTimerExpired(25)",
                                    "hmi_nav_model_softTimerExpired(25)", "hmi_ent_model_softTimerExpired(25)"));
  EXPECT_EQ(HmiSoftTimerTick(), 0);
}

TEST_F(Timers, RestartReplacesTheCountAndStopCancels) {
  HmiSoftTimerStart(9, 100);
  EXPECT_THAT(Ticks(1), IsEmpty());
  HmiSoftTimerStart(9, 150);
  EXPECT_THAT(Ticks(2), IsEmpty());
  EXPECT_THAT(Ticks(1), ElementsAre("hmi_system_model_softTimerExpired(9)"));

  HmiSoftTimerStart(7, 100);
  HmiSoftTimerStop(7);
  EXPECT_THAT(Ticks(4), IsEmpty());
}

TEST_F(Timers, IdsAndTimersOutOfRangeChangeNothing) {
  HmiSoftTimerStart(26, 1000);
  HmiSoftTimerStop(30);
  for (const HmiSoftTimer& t : stHmiSoftTimerTbl) {
    EXPECT_EQ(t.running, 0);
    EXPECT_EQ(t.ticks, 0u);
  }
  HmiOsTimerStartOneShot(10, 500);
  HmiOsTimerStartPeriodic(200, 500);
  HmiOsTimerCancel(10);
  EXPECT_FALSE(WaitForEvents(~1u & 0x7FEu, 100));
}

TEST_F(Timers, OsTimerNPostsBitNPlusOne) {
  for (std::uint8_t timer : {3, 4, 9}) {
    HmiOsTimerStartOneShot(timer, 10);
    EXPECT_TRUE(WaitForEvents(2u << timer)) << "timer " << int(timer);
    HmiLogicHandleEvents(os_event_wait(ulHmiLogicTaskID));
  }
  // Cancelled before it fires: nothing comes.
  HmiFuelOsTimerStart(3, 200);
  HmiFuelOsTimerStop(3);
  EXPECT_FALSE(WaitForEvents(1u << 4, 400));
}

TEST_F(Timers, TimerExpiryCallbacksGoToTheirModels) {
  HmiTripTimerExpired();
  HmiFuelTimerExpired();
  EXPECT_THAT(hmi_standin::Calls(), ElementsAre("hmi_classic_model_evTimer()", "hmi_economy_model_evTimer()"));
}

}  // namespace
