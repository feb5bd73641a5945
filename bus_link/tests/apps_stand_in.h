// Stand-ins for the SBUS Apps Task and the bus print, for the link layer's
// tests: they record what the link layer reports and prints, and can re-open
// the link after an error report as the task does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

struct ErrorReport {
    bool fatal;         // FatalErrorCallback (else SBUS_ErrorCallback)
    std::uint8_t code;  // fatal: the code; else 0
};

void reset();  // forgets reports and prints (the lines seen by wait_line stay)

std::vector<ErrorReport> reports();
// Every line printed since reset(), without the "t=N : " prefix.
std::vector<std::string> lines();
// The waits take a limit in milliseconds of the host's clock; a negative limit
// waits for as long as it takes (for tests that must not depend on how fast the
// host runs the threads).
// Waits until a line equal to text has been printed at any time in the process.
bool wait_line(const std::string& text, int timeout_ms);
bool wait_reports(std::size_t count, int timeout_ms);

// Completed sbus_apps_unlock calls of the kernel thread tid so far.
std::uint64_t unlocks(int tid);
bool wait_unlocks(int tid, std::uint64_t count, int timeout_ms);
// The value printed with the format "<prefix>%d\n" at any time in the process;
// -1 when no such line came.
long printed_value(const std::string& prefix);

// On: a thread re-opens the link after every error report, as the task does:
// under the SBUS mutex mm_init, mm_open, then the report's flag cleared.
void set_auto_recover(bool on);
std::uint64_t recoveries();

}  // namespace standin
