// Recording stand-ins for the screen units, the view start and the twelve logic
// models (and the logic task's status-text helpers not built yet), linked into
// hmi and the tests until the real modules replace them.
//
// Each stand-in appends one line to the call record: the function's name, then
// its arguments, with every record it was passed copied field by field, e.g.
//   hmi_system_model_lhButton(1, 1)
//   HmiViewFuelGaugeUpdate({value=670 scaleMode=1 pointerState=1})
// Functions that return a value return 0 unless a test sets another result.
//
// The record in memory keeps the newest kKeptCalls calls (see SetKept); Dropped()
// counts the older ones it let go.
//
// Host configuration (environment):
//   HMI_STANDIN_LOG         file to which every call is also appended as
//                           "t=<tick ms> <call>", one line each, flushed; each
//                           run starts with a line "----- hmi run started ..."
//   HMI_STANDIN_SKIP_TICKS  1: the 100 ms ticks ("..._tick100ms()") are left
//                           out of that file (they stay in the record)
//   HMI_STANDIN_WELCOME_MS  how long the stand-in HmiViewInit waits after linking
//                           the logic queue before the start-up animation stands
//                           at its start value and its message is sent (default 0)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hmi_standin {

constexpr std::size_t kKeptCalls = 100000;

// The calls recorded so far (the newest kKeptCalls), in call order.
std::vector<std::string> Calls();
// How many older calls the record let go.
std::size_t Dropped();
// Only the calls whose line starts with prefix.
std::vector<std::string> CallsStartingWith(const std::string& prefix);
void Clear();
// The result a stand-in returns from now on (by function name).
void SetResult(const std::string& function, std::int64_t value);
std::int64_t Result(const std::string& function);
// Appends one line (used by the stand-ins).
void Record(const std::string& line);
// While muted, Record keeps nothing (neither in the record nor in the log file).
void SetMuted(bool muted);
// How many of the newest calls the record in memory keeps (kKeptCalls unless set;
// 0 keeps none, the log file still gets every call). The hmi process, in which
// nothing reads the record, keeps none, so that its memory does not grow with
// hours of calls.
void SetKept(std::size_t calls);

}  // namespace hmi_standin
