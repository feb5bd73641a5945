// Bench commands of scenarios and the control socket: the vehicle micro's
// fault injection, snapshots of display 0 and the micro's frame log.
//
//   nak N [ANSWER]               answer the display's next N frames with ANSWER
//                                (default 0x5B; 0 says "nothing received")
//   silent on|off                take no part in transfers (no words, TIP left
//                                alone) / take part again
//   hold_tip TICKS [N]           keep TIP low for TICKS ms after the last word
//                                of each of the next N transfers (default 1)
//   bad_checksum N               the next N attempts of the micro's own frames
//   odd_length N                 carry checksum + 1, length word + 1 (odd), or
//   oversized_length WORD N      the length word WORD (data padded with 0)
//   stall AFTER_WORDS TICKS [N]  in each of the next N transfers (default 1):
//                                stop clocking for TICKS ms once AFTER_WORDS
//                                words are exchanged (the start word counts)
//   snapshot FILE                write the next composed picture of display 0
//                                as a PNG file
//   clear                        empty the micro's frame logs
//
// Counts run from 0 (disarms) to 100000, ticks (1 ms each) to 3600000, words
// and answers to 0xFFFF. Each command replaces the earlier setting of its kind
// and prints what it armed; when a fault fires the micro prints a line too.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vehicle::scenario {

struct BenchStep;
struct Command;

// Parses a bench command line into *command (kind Bench). False when the line
// is no bench command; true with *error set when it is one with bad arguments.
bool ParseBench(std::string_view line, Command* command, std::string* error);

// Runs it: what it did in *what, "ok WHAT" or "fail REASON" in *reply; false
// when it failed.
bool RunBench(const BenchStep& step, std::string* what, std::string* reply);

// In the hmi process: every line the micro reports about its faults goes to
// out as a scenario line, and the micro's log holds HMI_VEHICLE_LOG_FRAMES
// frames (default 10000).
void StartBench(std::function<void(const std::string&)> out);

}  // namespace vehicle::scenario
