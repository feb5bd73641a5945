#include <gmock/gmock.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hmi_timers.h"
#include "osal/osal.h"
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
  // Timer 25 is not the system model's own: the router asks the other owners in
  // turn, and only the entertainment model, whose timer it is, acts on it.
  EXPECT_THAT(Ticks(1), ElementsAre("hmi_system_model_softTimerExpired(0)", "hmi_system_model_softTimerExpired(12)",
                                    "hmi_ent_model_softTimerExpired(25)"));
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

// The bytes of this process at [address, address + n), read through the
// kernel, so that memory next to a table can be compared without touching it;
// bytes that cannot be read stay 0.
std::vector<unsigned char> MemoryAt(const void* address, std::size_t n) {
  std::vector<unsigned char> bytes(n, 0);
  const int fd = open("/proc/self/mem", O_RDONLY);
  if (fd < 0) return bytes;
  for (std::size_t at = 0; at < n; at += 8)
    if (pread(fd, bytes.data() + at, std::min<std::size_t>(8, n - at),
              static_cast<off_t>(reinterpret_cast<std::uintptr_t>(address) + at)) < 0)
      std::fill_n(bytes.data() + at, std::min<std::size_t>(8, n - at), 0);
  close(fd);
  return bytes;
}

// The timer calls made from the test's thread.
std::vector<std::pair<std::string, std::uint32_t>> g_timer_calls;
std::thread::id g_test_thread;
void RecordTimerCall(const char* call, std::uint32_t id) {
  if (std::this_thread::get_id() == g_test_thread && std::strncmp(call, "os_timer_", 9) == 0)
    g_timer_calls.emplace_back(call, id);
}

TEST_F(Timers, IdsAndTimersOutOfRangeChangeNothing) {
  // Soft timers: nothing written inside the table or after it (ids up to 255).
  const std::byte* end = reinterpret_cast<const std::byte*>(std::end(stHmiSoftTimerTbl));
  const std::size_t beyond = (256 - HMI_SOFT_TIMER_COUNT) * sizeof(HmiSoftTimer);
  const std::vector<unsigned char> before = MemoryAt(end, beyond);
  for (int id = HMI_SOFT_TIMER_COUNT; id <= 255; ++id) HmiSoftTimerStart(static_cast<std::uint8_t>(id), 0xFFFFFFFFu);
  EXPECT_TRUE(MemoryAt(end, beyond) == before) << "a soft timer id above 25 wrote past the table";
  for (int id = HMI_SOFT_TIMER_COUNT; id <= 255; ++id) HmiSoftTimerStop(static_cast<std::uint8_t>(id));
  for (const HmiSoftTimer& t : stHmiSoftTimerTbl) {
    EXPECT_EQ(t.running, 0);
    EXPECT_EQ(t.ticks, 0u);
  }

  // OS timers: a timer above 9 starts or cancels no timer at all.
  g_timer_calls.clear();
  g_test_thread = std::this_thread::get_id();
  os_host_set_observer(RecordTimerCall);
  HmiOsTimerStartOneShot(10, 500);
  HmiOsTimerStartPeriodic(200, 500);
  HmiOsTimerCancel(10);
  HmiTripOsTimerStart(255, 500);
  EXPECT_THAT(g_timer_calls, IsEmpty());
  HmiOsTimerStartOneShot(9, 500);  // the last one there is
  HmiOsTimerCancel(9);
  os_host_set_observer(nullptr);
  EXPECT_THAT(g_timer_calls, ElementsAre(std::pair<std::string, std::uint32_t>("os_timer_start_one_shot", ulHmiOsTimerID[9]),
                                         std::pair<std::string, std::uint32_t>("os_timer_cancel", ulHmiOsTimerID[9])));
  EXPECT_FALSE(WaitForEvents(~1u, 100));
}

// The tick count of an OS timer is taken from a 64-bit product: a duration
// whose product passes 2^32 does not wrap to a short timer.
TEST_F(Timers, ALongOsTimerDoesNotWrapToAShortOne) {
  // 4295000 ms x 1000 per second wraps to 32704 in 32 bits: 32 ticks.
  HmiOsTimerStartOneShot(3, 4295000u);
  HmiOsTimerStartPeriodic(4, 0xFFFFFFFFu);
  EXPECT_FALSE(WaitForEvents(2u << 3, 300));
  EXPECT_EQ(os_host_pending_events(ulHmiLogicTaskID) & (3u << 4), 0u);
  HmiOsTimerCancel(3);
  HmiOsTimerCancel(4);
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
