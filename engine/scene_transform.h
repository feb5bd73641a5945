// The engine's 18.14 fixed-point object transform: 1.0 is 0x4000. Points are row
// vectors: (x, y) maps to (x a + y c + tx, x b + y d + ty); a vector to
// (x a + y c, x b + y d). The angle accumulates the rotation in degrees and the
// pivot (px, py) is the point the composition about the pivot turns and scales
// about. Every word is 18.14.
#pragma once

#include <cstdint>

struct SceneTransform {
  int32_t a;
  int32_t b;
  int32_t c;
  int32_t d;
  int32_t tx;
  int32_t ty;
  int32_t angle;
  int32_t px;
  int32_t py;
};

static_assert(sizeof(SceneTransform) == 9 * sizeof(int32_t), "nine 32-bit words");

// 1.0 in 18.14.
inline constexpr int32_t kSceneFixedOne = 0x4000;
