// When-functions of the feature design.
#include <cstdint>
#include <string>
#include <vector>

#include "feat_when.h"
#include "scene_dispatch.h"

// Runs when the gear deck changes: the gear indicator has been redrawn.
uint8_t feat_gear_changed(int32_t value) {
  (void)value;
  return 1;
}

// Runs when "Needle_angle" receives a value; it changes nothing.
uint8_t feat_needle_moved(int32_t value) {
  (void)value;
  return 0;
}

// The chain: "chain_a" runs feat_chain_first, which sends "chain_b" twice (each
// send queues feat_chain_second behind it) and then gives "chain_a" itself the
// value 42.
std::vector<std::string> feat_when_log;

uint8_t feat_chain_first(int32_t value) {
  if (value == 42) return 0;  // its own send of 42 queued it once more
  feat_when_log.emplace_back("first");
  sceneSendNamedValue(L"chain_b", 7);
  sceneSendNamedValue(L"chain_b", 8);
  sceneSendNamedValue(L"chain_a", 42);
  feat_when_log.emplace_back("first done");
  return 1;
}

uint8_t feat_chain_second(int32_t value) {
  feat_when_log.push_back("second " + std::to_string(value));
  return 1;
}
