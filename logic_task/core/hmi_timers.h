// The logic task's timers. Ten OS timers post event bits to the task (timer n
// sets bit n + 1): timer 1 (50 ms, periodic) ticks the soft timers, timer 2
// (100 ms, periodic) is the warnings tick, timers 3 to 9 are one-shot timers of
// single models. Twenty-six soft timers of 50-ms resolution are counted down by
// the 50-ms tick; an expired one is handed to the system model's router.
// Everything here runs in the HMI Logic Task.
#pragma once

#include <cstdint>

inline constexpr std::uint8_t HMI_OS_TIMER_COUNT = 10;
inline constexpr std::uint8_t HMI_SOFT_TIMER_COUNT = 26;
inline constexpr std::uint32_t HMI_SOFT_TIMER_TICK_MS = 50;

struct HmiSoftTimer {
  std::uint32_t ticks;   // 50-ms units still to run
  std::uint8_t running;  // 0/1
};

extern std::uint32_t ulHmiOsTimerID[HMI_OS_TIMER_COUNT];
extern HmiSoftTimer stHmiSoftTimerTbl[HMI_SOFT_TIMER_COUNT];

// Creates the ten OS timers, owned by the logic task.
void HmiOsTimersCreate(void);
// A timer above 9 is ignored. ticks = ms x tick frequency / 1000.
void HmiOsTimerStartPeriodic(std::uint8_t timer, std::uint32_t ms);
void HmiOsTimerStartOneShot(std::uint8_t timer, std::uint32_t ms);
void HmiOsTimerCancel(std::uint8_t timer);

// The trip model's (timer 4) and the fuel-economy model's (timer 3) one-shot timers.
void HmiTripOsTimerStart(std::uint8_t timer, std::uint16_t ms);
void HmiTripOsTimerStop(std::uint8_t timer);
void HmiFuelOsTimerStart(std::uint8_t timer, std::uint16_t ms);
void HmiFuelOsTimerStop(std::uint8_t timer);
void HmiTripTimerExpired(void);
void HmiFuelTimerExpired(void);

// An id above 25 is ignored. Starting a running timer replaces its count.
void HmiSoftTimerStart(std::uint8_t id, std::uint32_t ms);
void HmiSoftTimerStop(std::uint8_t id);
// One 50-ms tick; 1 when at least one timer expired.
std::uint8_t HmiSoftTimerTick(void);
