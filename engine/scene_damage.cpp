// The damage list: a fixed array of rectangles with one layer number each.
#include "scene_damage.h"

const int32_t hmi_extents_max = 4916;
SceneRect hmi_extents[4916];
int16_t hmi_extentLayer[4916];
int32_t hmi_extents_count = 0;
