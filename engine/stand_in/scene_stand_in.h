// Host-only view of the engine stand-in: what tests of the render layer read back
// until the real engine replaces it.
#pragma once

#include <string>
#include <vector>

namespace scene_stand_in {

// Every message reported through the error hooks since the last clear, as kept in
// the error buffer (narrowed, at most 511 characters).
std::vector<std::string> errors();
void clear_errors();

}  // namespace scene_stand_in
