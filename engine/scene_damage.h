// The engine's damage list: the screen areas changed since the last redraw, one
// display layer per rectangle. The engine adds and merges rectangles; the render
// layer reads the list to copy the previous frame forward and may widen a layer's
// damage to the whole layer; every redraw empties it.
#pragma once

#include <cstdint>

// One rectangle, corners inclusive. In the damage list y grows upwards (window
// coordinates); the render layer keeps its saved rectangles in layer coordinates
// (y down) in the same record.
struct SceneRect {
  int16_t x0;
  int16_t y0;
  int16_t x1;
  int16_t y1;
};

// Capacity of the damage list (4916 rectangles).
extern const int32_t hmi_extents_max;
// The rectangles; hmi_extentLayer holds one layer number per rectangle: 0..5 a
// display layer, -1 every layer, 6 an entry cancelled by the render layer.
extern SceneRect hmi_extents[];
extern int16_t hmi_extentLayer[];
// Rectangles in use.
extern int32_t hmi_extents_count;
