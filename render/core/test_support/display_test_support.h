// Test helpers for code drawn through the render back end on the simulated display
// controller: retraces stepped by the test, interrupts run on the stepping thread,
// so every composed picture belongs to a known point of the frame sequence.
#pragma once

#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "egl_gc.h"

namespace display_test {

// Resets the simulated chip and display controller for one test: controller
// installed, retraces manual, interrupts stepped, faults and engine errors
// cleared, no damage pending. The render layer is not opened.
void reset_display();

// Resets the display as above, opens the render layer with a graphics context
// in *gc and lets the layers and the display show (fails the test if the render
// layer does not open). Call with ASSERT_NO_FATAL_FAILURE.
void open_display(EglGC** gc);

// Closes the render layer and resets the simulated display controller and chip.
void close_display();

// Runs the drawing engine and its interrupts until no list is active, stepping a
// retrace whenever a flip waits for one (fails the test if the ring does not go
// idle); after_retrace, when given, runs after each retrace it steps.
void run_lists(const std::function<void()>& after_retrace = nullptr);

// Reads a PNG picture as 8-bit RGB rows (top to bottom) with its size; empty
// when the file cannot be read.
std::vector<uint8_t> read_png(const std::string& path, int* w, int* h);

}  // namespace display_test
