// The engine's integer geometry: 18.14 fixed-point numbers with their multiply
// and divide, the sine table, every operation on the object transform, points,
// vectors and rectangles mapped through a transform, and integer rectangles.
//
// No floating point is used: products and quotients are integer code. Where a
// plain 32-bit product, sum or shift would overflow (values that come from a
// file or the bus can be anything), the arithmetic is done in 64 bits and the
// result saturates at the limits of its 32-bit (or, for integer coordinates,
// 16-bit) word.
//
// Integer rectangles (SceneRect) have both corners inclusive and y growing
// upwards. Transform operations work in place on their first argument.
#pragma once

#include <cstdint>

#include "scene_damage.h"
#include "scene_transform.h"

namespace scene_fixed_detail {

inline int32_t Saturate32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// floor(|a| |b| / 16384) with the sign of a b, exact for magnitudes up to 2^33:
// the magnitude of a is split into its part above the low 14 bits and its low
// 14 bits, so no intermediate exceeds 64 bits.
inline int64_t MulWide(int64_t a, int64_t b) {
  const bool negative = (a < 0) != (b < 0);
  const int64_t ma = a < 0 ? -a : a;
  const int64_t mb = b < 0 ? -b : b;
  const int64_t m = (ma >> 14) * mb + (((ma & 0x3FFF) * mb) >> 14);
  return negative ? -m : m;
}

}  // namespace scene_fixed_detail

// 18.14 product: sign(a) sign(b) floor(|a| |b| / 16384), the magnitude truncated
// toward zero, saturated at the i32 limits.
inline int32_t sceneFixedMul(int32_t a, int32_t b) {
  return scene_fixed_detail::Saturate32(scene_fixed_detail::MulWide(a, b));
}

// 18.14 quotient n / d; 0 when n or d is 0. Saturates at the i32 limits.
int32_t sceneFixedDiv(int32_t n, int32_t d);

// 16384 sin(2 pi k / 256) rounded, k = 0..319: a full turn in 256 steps and a
// further quarter turn, so that entry 64 + k is the cosine of step k.
extern const int32_t g_SineAndCosineTable[320];

// Sine and cosine of an angle in 18.14 degrees, 18.14 results.
int32_t sceneFixedSin(int32_t angle);
int32_t sceneFixedCos(int32_t angle);

// The identity transform (translation, angle and pivot 0).
inline constexpr SceneTransform kSceneTransformIdentity = {kSceneFixedOne, 0, 0, kSceneFixedOne, 0, 0, 0, 0, 0};

// A := A followed by B: the matrix product, the translation mapped as a point
// through B, the pivot mapped through B's matrix plus B's pivot, the angles added.
void sceneTransformMultiply(SceneTransform* a, const SceneTransform* b);
// A := B followed by A.
void sceneTransformPreMultiply(SceneTransform* a, const SceneTransform* b);
// A := A followed by B applied about A's pivot p: the matrix as in the multiply,
// the translation ((tx, ty) - p) through B's matrix + B's translation + p, the
// pivot p + B's pivot, the angles added.
void sceneTransformComposePivot(SceneTransform* a, const SceneTransform* b);
// R := S, then R := R followed by B about R's pivot.
void sceneTransformCopyComposePivot(SceneTransform* r, const SceneTransform* b, const SceneTransform* s);

// Moves the translation and the pivot by (dx, dy) (18.14).
void sceneTransformTranslate(SceneTransform* t, int32_t dx, int32_t dy);
// a, c and tx times sx; b, d and ty times sy; pivot and angle stay.
void sceneTransformScale(SceneTransform* t, int32_t sx, int32_t sy);
// Rotates by angle (18.14 degrees, counter-clockwise with y up); the pivot stays.
void sceneTransformRotate(SceneTransform* t, int32_t angle);

// The inverse. A singular matrix gives zeros in every word but the angle, which
// is negated like any other.
void sceneTransformInvert(SceneTransform* t);
// The inverse about the pivot: the matrix and angle as sceneTransformInvert, the
// pivot negated, the translation -((tx, ty) - p) through the inverse matrix - p.
void sceneTransformInvertPivot(SceneTransform* t);

// A moves the fraction f (18.14) of the way to B. When the matrix met that way
// is singular, it is taken one unit of f nearer to A instead (one unit further
// for f <= 1 unit), and the other words move with that fraction too.
void sceneTransformInterpolate(SceneTransform* a, int32_t f, const SceneTransform* b);

// 1 when a d and b c (as fixed-point products) differ.
int32_t sceneTransformInvertible(const SceneTransform* t);

// (x a + y c + tx, x b + y d + ty), all 18.14.
void sceneTransformPoint(const SceneTransform* t, int32_t x, int32_t y, int32_t* outX, int32_t* outY);
// (x a + y c, x b + y d), all 18.14.
void sceneTransformVector(const SceneTransform* t, int32_t x, int32_t y, int32_t* outX, int32_t* outY);
// The integer point (x, y) through t, each coordinate rounded to the nearest
// integer, halves upwards.
void sceneTransformPointInt(const SceneTransform* t, int32_t x, int32_t y, int16_t* outX, int16_t* outY);
// The integer vector (x, y) through t's matrix, rounded as the point map.
void sceneTransformVectorInt(const SceneTransform* t, int32_t x, int32_t y, int16_t* outX, int16_t* outY);
// The vector (x, y) through the inverse of t's matrix (18.14).
void sceneTransformInverseVector(const SceneTransform* t, int32_t x, int32_t y, int32_t* outX, int32_t* outY);
// The point (x, y) through the inverse of t (18.14).
void sceneTransformInversePoint(const SceneTransform* t, int32_t x, int32_t y, int32_t* outX, int32_t* outY);
// 0 when t maps an integer w x h box to an axis-aligned box of the same size
// (a translation, within half a unit), else 1.
int32_t sceneTransformScalesOrRotates(const SceneTransform* t, int32_t w, int32_t h);

// The fixed-point extent: while SceneFloatExtent is not 0, every rectangle
// extent below also leaves its unrounded 18.14 result in the four words.
extern uint32_t SceneFloatExtent;
extern int32_t SceneExtentX0;
extern int32_t SceneExtentY0;
extern int32_t SceneExtentX1;
extern int32_t SceneExtentY1;

// 1 when the rectangles share at least one point, else 0.
int32_t sceneRectsOverlap(const SceneRect* a, const SceneRect* b);
// The common part of a and b into out (which may be a or b); all zeros when they
// do not overlap.
void sceneRectIntersect(const SceneRect* a, const SceneRect* b, SceneRect* out);
// An 18.14 extent rounded out to integers: x0, y0 down, x1, y1 up.
void sceneFixedRectToInt(int32_t x0, int32_t y0, int32_t x1, int32_t y1, SceneRect* out);
// The bounding box of the rectangle's four corners mapped through t, rounded out.
void sceneRectExtent(const SceneTransform* t, const SceneRect* rect, SceneRect* out);
// The extent of the rectangle drawn with a line of width w: for w < 2 the plain
// extent, otherwise the fixed-point extent grown by w / 2 on every side (left
// in the fixed-point extent when SceneFloatExtent is set; the flag is kept).
void sceneStrokedExtent(const SceneRect* rect, int16_t w, const SceneTransform* t, SceneRect* out);
// The stroked extent of the integer bounding box of count points, given as x, y
// pairs (the first point alone when count is below 2). No points gives zeros.
void scenePointsExtent(const int16_t* xy, int16_t count, int16_t w, const SceneTransform* t, SceneRect* out);
