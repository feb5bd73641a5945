// Fuzzing of the received-frame path of the logic task: random frame ids, word
// counts and data bytes go as logic-queue messages through the real dispatch
// and the real receive handlers, before and after the initialisation data are
// complete; after every message the data model's texts must still be
// terminated and the list count bounded.
#pragma once

#include <cstddef>
#include <cstdint>

// Brings up the OS library with the logic task created (not running) and its
// queue; the caller drives the loop. Returns false when that fails.
bool HmiRxFuzzSetUp();
// One input: its first five bytes choose the message type, frame id and word
// count, the rest are the frame's data. Aborts when an invariant of the data
// model breaks.
void HmiRxFuzzOne(const std::uint8_t* input, std::size_t size);
// What the inputs reached: messages the queue took, frames of a known id that
// carried the frame's whole length, and calls of the neighbours they caused.
struct HmiRxFuzzStats {
  unsigned long messages = 0;
  unsigned long whole_frames = 0;
  unsigned long calls = 0;
};
const HmiRxFuzzStats& HmiRxFuzzStatistics();
// Completes the initialisation the ordinary way (all initialisation frames and
// the start-up animation's message), so that later inputs take the handlers'
// second phase.
void HmiRxFuzzCompleteInit();
