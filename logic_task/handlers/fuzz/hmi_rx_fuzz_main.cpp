// Plain fuzz driver: a fixed number of pseudo-random inputs, half before and
// half after the initialisation completes. Arguments: [iterations [seed]].
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "hmi_rx_fuzz.h"

int main(int argc, char** argv) {
  const unsigned long iterations = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20000;
  const unsigned long seed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 20261221;
  if (!HmiRxFuzzSetUp()) {
    std::fprintf(stderr, "hmi_rx_fuzz: the logic task could not be set up\n");
    return 1;
  }
  std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
  std::vector<std::uint8_t> input;
  for (unsigned long i = 0; i < iterations; ++i) {
    if (i == iterations / 2) HmiRxFuzzCompleteInit();
    // Mostly a frame's length or thereabouts (the longest frame has 433 bytes).
    const std::size_t size = 5 + (random() % 4 == 0 ? random() % 16 : random() % 440);
    input.resize(size);
    for (std::uint8_t& b : input) b = static_cast<std::uint8_t>(random());
    // Many bus values sit at the ends of their ranges.
    if (random() % 3 == 0)
      for (std::size_t k = 5; k < size; ++k) input[k] = random() % 2 ? 0xFF : 0x00;
    HmiRxFuzzOne(input.data(), input.size());
  }
  const HmiRxFuzzStats& stats = HmiRxFuzzStatistics();
  std::printf("hmi_rx_fuzz: %lu inputs, seed %lu: %lu messages, %lu whole frames, %lu calls; no fault\n", iterations,
              seed, stats.messages, stats.whole_frames, stats.calls);
  // Inputs that never reach a handler test nothing.
  if (iterations >= 1000 && stats.whole_frames < iterations / 10) {
    std::fprintf(stderr, "hmi_rx_fuzz: too few inputs reached a handler\n");
    return 1;
  }
  return 0;
}
