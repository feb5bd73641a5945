// The steering-wheel switches and the ignition on a desk keyboard.
//
// Two pads of five keys each, held as long as the key is held:
//   left pad:  W up, S down, A left, D right, E OK
//   right pad: arrow keys up, down, left, right, Enter OK
//   ignition:  0 off, 1 accessory, 2 run, 3 start
// Every press and release of a pad key gives that pad's frame with the state
// of all five of its keys (LH_BUTTON_DATA u8SysLHBtnUp .. u8SysLHBtnOk,
// RH_BUTTON_DATA likewise), so two held keys stay set together; an ignition
// key gives POWER_DATA u8SysIgnPosition. A repeated press of a held key gives
// nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace desk {

enum class Key {
  LhUp, LhDown, LhLeft, LhRight, LhOk,
  RhUp, RhDown, RhLeft, RhRight, RhOk,
  IgnOff, IgnAccessory, IgnRun, IgnStart,
};

// A frame the vehicle micro sends, by its catalogue name and signal values.
struct KeyFrame {
  std::string frame;
  std::vector<std::pair<std::string, std::int64_t>> values;
  std::string Describe() const;  // "LH_BUTTON_DATA u8SysLHBtnUp=1 ..."
};

class SteeringKeys {
 public:
  std::optional<KeyFrame> Press(Key key);
  std::optional<KeyFrame> Release(Key key);

 private:
  std::optional<KeyFrame> Change(Key key, bool down);
  bool held_[10] = {};
};

// The legend printed at start.
const char* KeyLegend();

}  // namespace desk
