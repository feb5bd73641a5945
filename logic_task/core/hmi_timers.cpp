/*
 * Converts durations in milliseconds for two kinds of timer of the logic task. OS timers are
 * started with a tick count and an event mask, while soft timers are entries of a table that the
 * 50-ms tick counts down. Each soft timer that reaches zero is stopped and then handed to the
 * system model's router. The OS timers must be created before the first start, because the table
 * holds invalid ids until then.
 */
#include "hmi_timers.h"

#include <cstdint>

#include "hmi_classic_model/hmi_classic_model.h"
#include "hmi_economy_model/hmi_economy_model.h"
#include "hmi_logic.h"
#include "hmi_system_model/hmi_system_model.h"
#include "osal/osal.h"

std::uint32_t ulHmiOsTimerID[HMI_OS_TIMER_COUNT] = {
    INVALID_DYNAMIC_ID, INVALID_DYNAMIC_ID, INVALID_DYNAMIC_ID, INVALID_DYNAMIC_ID, INVALID_DYNAMIC_ID,
    INVALID_DYNAMIC_ID, INVALID_DYNAMIC_ID, INVALID_DYNAMIC_ID, INVALID_DYNAMIC_ID, INVALID_DYNAMIC_ID};
HmiSoftTimer stHmiSoftTimerTbl[HMI_SOFT_TIMER_COUNT] = {};

namespace {

// The product is taken in 64 bits (in 32 it would wrap, and a long timer would
// expire far too early); a count beyond 32 bits becomes the largest count.
std::uint32_t MsToTicks(std::uint32_t ms) {
  // Multiplying before dividing keeps short times alive at low tick rates: at 100 ticks per second
  // 15 ms gives 1500 / 1000 = 1 tick, rounded down.
  const std::uint64_t ticks = static_cast<std::uint64_t>(ms) * os_get_system_tick_frequency() / 1000u;
  return ticks > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(ticks);
}

// Timer 0 gives 2 and timer 9 gives 0x400, so bit 0 is never used by a timer; it announces queue
// messages.
std::uint32_t TimerMask(std::uint8_t timer) { return 2u << timer; }

}  // namespace

void HmiOsTimersCreate(void) {
  // The logic task must exist by now, since its id is passed as the owner of every timer.
  for (std::uint8_t n = 0; n < HMI_OS_TIMER_COUNT; ++n) ulHmiOsTimerID[n] = os_timer_create(ulHmiLogicTaskID);
}

void HmiOsTimerStartPeriodic(std::uint8_t timer, std::uint32_t ms) {
  if (timer >= HMI_OS_TIMER_COUNT) return;
  os_timer_start_periodic(ulHmiOsTimerID[timer], MsToTicks(ms), TimerMask(timer));
}

void HmiOsTimerStartOneShot(std::uint8_t timer, std::uint32_t ms) {
  if (timer >= HMI_OS_TIMER_COUNT) return;
  os_timer_start_one_shot(ulHmiOsTimerID[timer], MsToTicks(ms), TimerMask(timer));
}

void HmiOsTimerCancel(std::uint8_t timer) {
  if (timer >= HMI_OS_TIMER_COUNT) return;
  os_timer_cancel(ulHmiOsTimerID[timer]);
}

void HmiTripOsTimerStart(std::uint8_t timer, std::uint16_t ms) { HmiOsTimerStartOneShot(timer, ms); }
void HmiTripOsTimerStop(std::uint8_t timer) { HmiOsTimerCancel(timer); }
void HmiFuelOsTimerStart(std::uint8_t timer, std::uint16_t ms) { HmiOsTimerStartOneShot(timer, ms); }
void HmiFuelOsTimerStop(std::uint8_t timer) { HmiOsTimerCancel(timer); }
void HmiTripTimerExpired(void) { hmi_classic_model_evTimer(); }
void HmiFuelTimerExpired(void) { hmi_economy_model_evTimer(); }

void HmiSoftTimerStart(std::uint8_t id, std::uint32_t ms) {
  if (id >= HMI_SOFT_TIMER_COUNT) return;
  // Rounded down: 175 ms gives 3 ticks. Below 50 ms the count is 0 with running set, which expires
  // at the next tick.
  stHmiSoftTimerTbl[id].ticks = ms / HMI_SOFT_TIMER_TICK_MS;
  stHmiSoftTimerTbl[id].running = 1;
}

void HmiSoftTimerStop(std::uint8_t id) {
  if (id >= HMI_SOFT_TIMER_COUNT) return;
  stHmiSoftTimerTbl[id].ticks = 0;
  stHmiSoftTimerTbl[id].running = 0;
}

std::uint8_t HmiSoftTimerTick(void) {
  // Counting down in a pass of its own keeps a timer started by a callee below from losing a tick
  // at once. The test for a count above 0 keeps a zero count from wrapping to the largest value.
  for (HmiSoftTimer& t : stHmiSoftTimerTbl)
    if (t.running && t.ticks > 0) --t.ticks;
  std::uint8_t expired = 0;
  // The router's callees may start and stop timers while this runs.
  for (std::uint8_t id = 0; id < HMI_SOFT_TIMER_COUNT; ++id) {
    if (stHmiSoftTimerTbl[id].running && stHmiSoftTimerTbl[id].ticks == 0) {
      // Stopped before the owner is told, so that an owner may restart the same timer from its
      // handler; stopping afterwards would wipe out the new count.
      HmiSoftTimerStop(id);
      expired = 1;
      hmi_system_model_softTimerExpired(id);
    }
  }
  return expired;
}
