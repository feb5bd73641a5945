// Comparison mode of the drawing-engine benchmark (engine, pixman and memcpy
// side by side).
#pragma once

namespace soc::display::bench {

// Runs every case (or those whose name contains only) for the given number of
// interleaved rounds and prints the table; 1 when a pixel check failed.
int run_comparison(int rounds, const char* only);

}  // namespace soc::display::bench
