// The engine on the simulated display controller outside a test framework (the
// probe tool and the benchmarks): resetting the simulated chip, opening the
// target with retraces stepped by the caller, running the render lists until
// idle and choosing the layers that display 0 shows.
#pragma once

#include <cstdint>
#include <vector>

namespace scene_host {

// Resets the simulated chip and display controller (retraces manual,
// interrupts stepped), opens the target (the whole design is drawn), switches
// display 0 on, shows layer 0 only and shows the first frame. false when the target does not open or
// its lists do not run.
bool open_target();

// Runs the drawing engine and its interrupts until no list is active, stepping
// a retrace whenever a flip waits for one; false when the ring does not go idle.
bool run_lists();

// Runs the lists, then steps the retrace that shows the frame (the next frame
// may then draw into the other buffer).
bool settle();

// Shows these layers of display 0 at their default places and hides the others
// (the layers above layer 0 are opaque until the view framework sets them up).
void show_layers(const std::vector<uint32_t>& shown);

}  // namespace scene_host
