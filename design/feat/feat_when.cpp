// When-functions of the feature design.
#include <cstdint>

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
