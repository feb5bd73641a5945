/*
 * Turns presses and releases of the mapped keys into named signal frames. Press and Release both
 * go through Change, which remembers the held keys and returns nothing when the state stays the
 * same.
 */
#include "steering_keys.h"

namespace desk {
namespace {

// In the order of each pad's enumerators in Key, because Change uses one index for both.
constexpr const char* kButtons[5] = {"Up", "Down", "Left", "Right", "Ok"};

}  // namespace

std::string KeyFrame::Describe() const {
  std::string s = frame;
  for (const auto& [name, value] : values) s += " " + name + "=" + std::to_string(value);
  return s;
}

std::optional<KeyFrame> SteeringKeys::Press(Key key) { return Change(key, true); }
std::optional<KeyFrame> SteeringKeys::Release(Key key) { return Change(key, false); }

std::optional<KeyFrame> SteeringKeys::Change(Key key, bool down) {
  const int k = static_cast<int>(key);
  // Relies on Key's order: 0 to 4 left pad, 5 to 9 right pad, then the ignition. IgnRun is 12 and
  // gives position 12 - 10 = 2; its release gives nothing.
  if (k >= static_cast<int>(Key::IgnOff)) {
    if (!down) return std::nullopt;
    return KeyFrame{"POWER_DATA", {{"u8SysIgnPosition", k - static_cast<int>(Key::IgnOff)}}};
  }
  if (held_[k] == down) return std::nullopt;
  held_[k] = down;
  const bool left = k < 5;
  const std::string side = left ? "LH" : "RH";
  KeyFrame f{side + "_BUTTON_DATA", {}};
  for (int b = 0; b < 5; ++b) f.values.emplace_back("u8Sys" + side + "Btn" + kButtons[b], held_[(left ? 0 : 5) + b]);
  return f;
}

const char* KeyLegend() {
  return "window: keys: left pad W up, S down, A left, D right, E OK; right pad arrow keys, Enter OK; "
         "ignition 0 off, 1 accessory, 2 run, 3 start; closing the window ends hmi";
}

}  // namespace desk
