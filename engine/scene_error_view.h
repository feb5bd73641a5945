// Host-only view of the engine's error hooks: every message reported since the
// last clear, as kept in the error buffer (narrowed, at most 511 characters).
// Tests of the engine and the render layer read it back.
#pragma once

#include <string>
#include <vector>

namespace scene_error_view {

std::vector<std::string> errors();
void clear_errors();

}  // namespace scene_error_view
