// The engine's fixed-point geometry. Every product goes through MulWide (the
// exact 18.14 product truncated toward zero), sums are taken in 64 bits, and
// each result word saturates once at the end, so that wherever plain 32-bit
// arithmetic would not overflow the results are exactly its results.
#include "scene_geometry.h"

#include <algorithm>

using scene_fixed_detail::MulWide;
using scene_fixed_detail::Saturate32;

// While this is nonzero, sceneRectExtent and sceneStrokedExtent also leave their box, before
// rounding to integers, in the four SceneExtent words.
uint32_t SceneFloatExtent = 0;
// The stored box is in 18.14. A stroked extent of width 2 or more overwrites it even when
// SceneFloatExtent is 0.
int32_t SceneExtentX0 = 0;
int32_t SceneExtentY0 = 0;
int32_t SceneExtentX1 = 0;
int32_t SceneExtentY1 = 0;

// clang-format off
const int32_t g_SineAndCosineTable[320] = {
         0,    402,    804,   1205,   1606,   2006,   2404,   2801,   3196,   3590,
      3981,   4370,   4756,   5139,   5520,   5897,   6270,   6639,   7005,   7366,
      7723,   8076,   8423,   8765,   9102,   9434,   9760,  10080,  10394,  10702,
     11003,  11297,  11585,  11866,  12140,  12406,  12665,  12916,  13160,  13395,
     13623,  13842,  14053,  14256,  14449,  14635,  14811,  14978,  15137,  15286,
     15426,  15557,  15679,  15791,  15893,  15986,  16069,  16143,  16207,  16261,
     16305,  16340,  16364,  16379,  16384,  16379,  16364,  16340,  16305,  16261,
     16207,  16143,  16069,  15986,  15893,  15791,  15679,  15557,  15426,  15286,
     15137,  14978,  14811,  14635,  14449,  14256,  14053,  13842,  13623,  13395,
     13160,  12916,  12665,  12406,  12140,  11866,  11585,  11297,  11003,  10702,
     10394,  10080,   9760,   9434,   9102,   8765,   8423,   8076,   7723,   7366,
      7005,   6639,   6270,   5897,   5520,   5139,   4756,   4370,   3981,   3590,
      3196,   2801,   2404,   2006,   1606,   1205,    804,    402,      0,   -402,
      -804,  -1205,  -1606,  -2006,  -2404,  -2801,  -3196,  -3590,  -3981,  -4370,
     -4756,  -5139,  -5520,  -5897,  -6270,  -6639,  -7005,  -7366,  -7723,  -8076,
     -8423,  -8765,  -9102,  -9434,  -9760, -10080, -10394, -10702, -11003, -11297,
    -11585, -11866, -12140, -12406, -12665, -12916, -13160, -13395, -13623, -13842,
    -14053, -14256, -14449, -14635, -14811, -14978, -15137, -15286, -15426, -15557,
    -15679, -15791, -15893, -15986, -16069, -16143, -16207, -16261, -16305, -16340,
    -16364, -16379, -16384, -16379, -16364, -16340, -16305, -16261, -16207, -16143,
    -16069, -15986, -15893, -15791, -15679, -15557, -15426, -15286, -15137, -14978,
    -14811, -14635, -14449, -14256, -14053, -13842, -13623, -13395, -13160, -12916,
    -12665, -12406, -12140, -11866, -11585, -11297, -11003, -10702, -10394, -10080,
     -9760,  -9434,  -9102,  -8765,  -8423,  -8076,  -7723,  -7366,  -7005,  -6639,
     -6270,  -5897,  -5520,  -5139,  -4756,  -4370,  -3981,  -3590,  -3196,  -2801,
     -2404,  -2006,  -1606,  -1205,   -804,   -402,      0,    402,    804,   1205,
      1606,   2006,   2404,   2801,   3196,   3590,   3981,   4370,   4756,   5139,
      5520,   5897,   6270,   6639,   7005,   7366,   7723,   8076,   8423,   8765,
      9102,   9434,   9760,  10080,  10394,  10702,  11003,  11297,  11585,  11866,
     12140,  12406,  12665,  12916,  13160,  13395,  13623,  13842,  14053,  14256,
     14449,  14635,  14811,  14978,  15137,  15286,  15426,  15557,  15679,  15791,
     15893,  15986,  16069,  16143,  16207,  16261,  16305,  16340,  16364,  16379,
};
// clang-format on

namespace {

// Being 64 bits wide, kOne makes a product with a 32-bit value exact before it is saturated.
constexpr int64_t kOne = kSceneFixedOne;
constexpr int64_t kHalf = kSceneFixedOne / 2;

int16_t Saturate16(int64_t v) {
  if (v > INT16_MAX) return INT16_MAX;
  if (v < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(v);
}

// x m1 + y m2 + add, saturated.
int32_t Lin(int64_t x, int64_t m1, int64_t y, int64_t m2, int64_t add = 0) {
  return Saturate32(MulWide(x, m1) + MulWide(y, m2) + add);
}

// An integer coordinate in 18.14.
int32_t ToFixed(int64_t v) { return Saturate32(v * kOne); }

// An 18.14 coordinate rounded to the nearest integer, halves upwards.
int16_t RoundToInt(int32_t v) { return Saturate16((static_cast<int64_t>(v) + kHalf) >> 14); }

// The table value of an angle: with k the whole steps (rounded toward zero) and
// f the rest, entry k, or entry k moved along the line to entry k + 1 by f. For
// negative angles f is negative, so the line of steps k and k + 1 is extended
// below step k. offset is 0 for the sine and 64 for the cosine.
int32_t TableValue(int32_t angle, int32_t offset) {
  // 11650 / 16384 approximates 256 steps per 360 degrees.
  const int32_t t = sceneFixedMul(angle, 11650);
  const int32_t k = t / kSceneFixedOne;  // rounded toward zero
  const int32_t f = t - k * kSceneFixedOne;  // carries the sign of t
  // The mask wraps negative steps too: step -1 reads entry 255. The table repeats its first 64
  // entries after entry 255, so the cosine offset needs no second wrap; the highest index is 255 +
  // 64 = 319.
  const int32_t y0 = g_SineAndCosineTable[(k & 255) + offset];
  if (f == 0) return y0;
  const int32_t y1 = g_SineAndCosineTable[((k + 1) & 255) + offset];
  // For the sine of 45 degrees t is 524250, so k is 31 and f is 16346. The result is 11297 + 287 =
  // 11584, between entries 31 (11297) and 32 (11585).
  return y0 + sceneFixedMul(f, y1 - y0);
}

// The matrix of a followed by the matrix of b, into out.
void MatrixProduct(const SceneTransform& a, const SceneTransform& b, SceneTransform* out) {
  // out must not be a or b: their entries are read again after the first ones of out are written.
  // The callers pass copies.
  out->a = Lin(a.a, b.a, a.b, b.c);
  out->b = Lin(a.a, b.b, a.b, b.d);
  out->c = Lin(a.c, b.a, a.d, b.c);
  out->d = Lin(a.c, b.b, a.d, b.d);
}

int32_t Determinant(const SceneTransform& t) { return Saturate32(MulWide(t.a, t.d) - MulWide(t.b, t.c)); }

// The inverse matrix and negated angle of t into out.
void InverseMatrix(const SceneTransform& t, int32_t det, SceneTransform* out) {
  // out must not be t, because t.a is still needed for the last entry. With a det of 0 every
  // quotient is 0, so the matrix becomes all zero while the angle is still negated.
  out->a = sceneFixedDiv(t.d, det);
  out->b = sceneFixedDiv(Saturate32(-static_cast<int64_t>(t.b)), det);
  out->c = sceneFixedDiv(Saturate32(-static_cast<int64_t>(t.c)), det);
  out->d = sceneFixedDiv(t.a, det);
  out->angle = Saturate32(-static_cast<int64_t>(t.angle));
}

// w moved the fraction f of the way to wb.
int32_t Toward(int32_t w, int32_t wb, int32_t f) {
  // The difference is taken in 64 bits, as it can exceed 32. An f of 0 gives w and an f of 1.0
  // gives exactly wb.
  return Saturate32(w + MulWide(static_cast<int64_t>(wb) - w, f));
}

void InterpolateMatrix(const SceneTransform& a, int32_t f, const SceneTransform& b, SceneTransform* out) {
  out->a = Toward(a.a, b.a, f);
  out->b = Toward(a.b, b.b, f);
  out->c = Toward(a.c, b.c, f);
  out->d = Toward(a.d, b.d, f);
}

// The accepted range, -8192 to 8191, is exactly the differences that round to 0 with halves going
// upwards.
bool OutsideHalfUnit(int64_t v) { return v < -kHalf || v > kHalf - 1; }

void StoreFixedExtent(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  SceneExtentX0 = x0;
  SceneExtentY0 = y0;
  SceneExtentX1 = x1;
  SceneExtentY1 = y1;
}

}  // namespace

// Dividing by zero gives 0 instead of trapping; the inversions below depend on this for singular
// matrices.
int32_t sceneFixedDiv(int32_t n, int32_t d) {
  if (n == 0 || d == 0) return 0;
  const bool negative = (n < 0) != (d < 0);
  // Magnitudes are held in 64 bits because INT32_MIN has no positive 32-bit counterpart.
  const int64_t an = n < 0 ? -static_cast<int64_t>(n) : n;
  const int64_t ad = d < 0 ? -static_cast<int64_t>(d) : d;
  int64_t q;
  if (ad > 0x10000000) {
    // The reciprocal of a divisor above 16384.0 is below one unit; the quotient
    // is then taken directly.
    q = (an * kOne) / ad;
  } else {
    // The reciprocal in 18.14, then the quotient refined by its relative error
    // e: q (1 + e) (1 + e^2) (1 + e^4) ... = q / (1 - e).
    const int64_t r = 0x10000000 / ad;
    // Traced for 10000.0 / 5000.0: r is 3, q starts at 30000 and e is 1384. The first correction
    // gives 32534, the next, with e = 116, gives 32764, and then e is 0. Exact 2.0 would be 32768.
    q = MulWide(an, r);
    int64_t e = kOne - MulWide(ad, r);
    if (e != 0) {
      q += (q * e) >> 14;
      // e starts at 8192 or less, since r is at least 1 here, so squaring brings it to 0 within
      // four turns.
      for (;;) {
        e = (e * e) >> 14;
        if (e == 0 || e == kOne) break;
        q += (e * q) >> 14;
      }
    }
  }
  return Saturate32(negative ? -q : q);
}

int32_t sceneFixedSin(int32_t angle) { return TableValue(angle, 0); }
// A quarter turn is 64 of the 256 steps, so the cosine of 0 reads entry 64, which is 16384 (1.0).
int32_t sceneFixedCos(int32_t angle) { return TableValue(angle, 64); }

// The result applies a first and b second. The translation and the pivot of a are both carried
// through b as points: a shift of 10 followed by a scale of 2 gives a tx of 20. Working on copies
// allows b to be a itself.
void sceneTransformMultiply(SceneTransform* a, const SceneTransform* b) {
  const SceneTransform A = *a;
  const SceneTransform B = *b;
  MatrixProduct(A, B, a);
  a->tx = Lin(A.tx, B.a, A.ty, B.c, B.tx);
  a->ty = Lin(A.tx, B.b, A.ty, B.d, B.ty);
  a->px = Lin(A.px, B.a, A.py, B.c, B.px);
  a->py = Lin(A.px, B.b, A.py, B.d, B.py);
  a->angle = Saturate32(static_cast<int64_t>(A.angle) + B.angle);
}

// The opposite order: b is applied first and a second, with the result still stored in a.
void sceneTransformPreMultiply(SceneTransform* a, const SceneTransform* b) {
  SceneTransform r = *b;
  sceneTransformMultiply(&r, a);
  *a = r;
}

// Like sceneTransformMultiply, but b's matrix acts on a's translation relative to a's pivot, which
// is added back afterwards. With tx 10, px 4 and b a pure scale of 2, tx becomes 6 * 2 + 4 = 16
// instead of 20.
void sceneTransformComposePivot(SceneTransform* a, const SceneTransform* b) {
  const SceneTransform A = *a;
  const SceneTransform B = *b;
  const int64_t ox = static_cast<int64_t>(A.tx) - A.px;
  const int64_t oy = static_cast<int64_t>(A.ty) - A.py;
  MatrixProduct(A, B, a);
  a->tx = Lin(ox, B.a, oy, B.c, static_cast<int64_t>(B.tx) + A.px);
  a->ty = Lin(ox, B.b, oy, B.d, static_cast<int64_t>(B.ty) + A.py);
  // Pivots simply add up here; they do not pass through b's matrix.
  a->px = Saturate32(static_cast<int64_t>(A.px) + B.px);
  a->py = Saturate32(static_cast<int64_t>(A.py) + B.py);
  a->angle = Saturate32(static_cast<int64_t>(A.angle) + B.angle);
}

void sceneTransformCopyComposePivot(SceneTransform* r, const SceneTransform* b, const SceneTransform* s) {
  // b is copied before r is written, so r may be the same object as b.
  const SceneTransform B = *b;
  *r = *s;
  sceneTransformComposePivot(r, &B);
}

// The pivot moves along with the translation, which keeps tx - px, the offset used by the pivot
// variants, unchanged unless a sum saturates.
void sceneTransformTranslate(SceneTransform* t, int32_t dx, int32_t dy) {
  t->tx = Saturate32(static_cast<int64_t>(t->tx) + dx);
  t->ty = Saturate32(static_cast<int64_t>(t->ty) + dy);
  t->px = Saturate32(static_cast<int64_t>(t->px) + dx);
  t->py = Saturate32(static_cast<int64_t>(t->py) + dy);
}

// Scales the output of t: a, c and tx feed the x result and take sx, while b, d and ty feed y and
// take sy. Pivot and angle stay as they are.
void sceneTransformScale(SceneTransform* t, int32_t sx, int32_t sy) {
  t->a = sceneFixedMul(t->a, sx);
  t->c = sceneFixedMul(t->c, sx);
  t->tx = sceneFixedMul(t->tx, sx);
  t->b = sceneFixedMul(t->b, sy);
  t->d = sceneFixedMul(t->d, sy);
  t->ty = sceneFixedMul(t->ty, sy);
}

// Turns the output of t about the origin, so that (1, 0) under an identity goes to (cos, sin). The
// pivot is not turned. The copy T is needed because each new entry mixes two old ones.
void sceneTransformRotate(SceneTransform* t, int32_t angle) {
  const SceneTransform T = *t;
  const int32_t co = sceneFixedCos(angle);
  const int32_t si = sceneFixedSin(angle);
  t->angle = Saturate32(static_cast<int64_t>(T.angle) + angle);
  t->a = Lin(T.a, co, T.b, -si);
  t->b = Lin(T.a, si, T.b, co);
  t->c = Lin(T.c, co, T.d, -si);
  t->d = Lin(T.c, si, T.d, co);
  t->tx = Lin(T.tx, co, T.ty, -si);
  t->ty = Lin(T.tx, si, T.ty, co);
}

void sceneTransformInvert(SceneTransform* t) {
  const SceneTransform T = *t;
  const int32_t det = Determinant(T);
  InverseMatrix(T, det, t);
  // The translation is built from the original entries and divided once, so the rounding of the
  // inverse matrix does not enter it. The pivot uses the same formula, matching
  // sceneTransformMultiply, which treats it like the translation.
  t->tx = sceneFixedDiv(Saturate32(MulWide(T.c, T.ty) - MulWide(T.d, T.tx)), det);
  t->ty = sceneFixedDiv(Saturate32(MulWide(T.b, T.tx) - MulWide(T.a, T.ty)), det);
  t->px = sceneFixedDiv(Saturate32(MulWide(T.c, T.py) - MulWide(T.d, T.px)), det);
  t->py = sceneFixedDiv(Saturate32(MulWide(T.b, T.px) - MulWide(T.a, T.py)), det);
}

// The inverse for sceneTransformComposePivot: composing t with this result brings translation and
// pivot back to 0, apart from saturation.
void sceneTransformInvertPivot(SceneTransform* t) {
  const SceneTransform T = *t;
  InverseMatrix(T, Determinant(T), t);
  const int64_t ox = static_cast<int64_t>(T.tx) - T.px;
  const int64_t oy = static_cast<int64_t>(T.ty) - T.py;
  // Reads the entries InverseMatrix has just written to t, so that call must come first; the old
  // values come from T.
  t->tx = Saturate32(-(MulWide(ox, t->a) + MulWide(oy, t->c)) - T.px);
  t->ty = Saturate32(-(MulWide(ox, t->b) + MulWide(oy, t->d)) - T.py);
  t->px = Saturate32(-static_cast<int64_t>(T.px));
  t->py = Saturate32(-static_cast<int64_t>(T.py));
}

// Every word moves linearly, the matrix entries included, so between two rotations the matrix is
// not itself a pure rotation.
void sceneTransformInterpolate(SceneTransform* a, int32_t f, const SceneTransform* b) {
  const SceneTransform A = *a;
  const SceneTransform B = *b;
  InterpolateMatrix(A, f, B, a);
  // Halfway from the identity to a half turn, f = 8192 makes all four entries 0. Using 8191
  // instead gives a and d the value 2. The new matrix is not tested again.
  if (sceneFixedMul(a->a, a->d) == sceneFixedMul(a->b, a->c)) {
    // A singular matrix on the way: take it one unit of the fraction apart.
    f = f > 1 ? f - 1 : f + 1;
    InterpolateMatrix(A, f, B, a);
  }
  // The adjusted f is used from here on too, so translation, angle and pivot belong to the same
  // fraction as the matrix.
  a->tx = Toward(A.tx, B.tx, f);
  a->ty = Toward(A.ty, B.ty, f);
  a->angle = Toward(A.angle, B.angle, f);
  a->px = Toward(A.px, B.px, f);
  a->py = Toward(A.py, B.py, f);
}

int32_t sceneTransformInvertible(const SceneTransform* t) {
  // The products are compared after reduction to 18.14, so a very small scale counts as singular:
  // a = d = 127 gives a product of 0, while 128 gives 1.
  return sceneFixedMul(t->a, t->d) != sceneFixedMul(t->b, t->c) ? 1 : 0;
}

// Both results are complete before either output is written, so the outputs may point into t.
void sceneTransformPoint(const SceneTransform* t, int32_t x, int32_t y, int32_t* outX, int32_t* outY) {
  const int32_t rx = Lin(x, t->a, y, t->c, t->tx);
  const int32_t ry = Lin(x, t->b, y, t->d, t->ty);
  *outX = rx;
  *outY = ry;
}

// Leaves out the translation, as suits sizes and directions.
void sceneTransformVector(const SceneTransform* t, int32_t x, int32_t y, int32_t* outX, int32_t* outY) {
  const int32_t rx = Lin(x, t->a, y, t->c);
  const int32_t ry = Lin(x, t->b, y, t->d);
  *outX = rx;
  *outY = ry;
}

// Integer coordinates in and out. Results round to the nearest integer with halves upwards, 2.5 to
// 3 and -2.5 to -2, and saturate to 16 bits.
void sceneTransformPointInt(const SceneTransform* t, int32_t x, int32_t y, int16_t* outX, int16_t* outY) {
  int32_t fx;
  int32_t fy;
  sceneTransformPoint(t, ToFixed(x), ToFixed(y), &fx, &fy);
  *outX = RoundToInt(fx);
  *outY = RoundToInt(fy);
}

void sceneTransformVectorInt(const SceneTransform* t, int32_t x, int32_t y, int16_t* outX, int16_t* outY) {
  int32_t fx;
  int32_t fy;
  sceneTransformVector(t, ToFixed(x), ToFixed(y), &fx, &fy);
  *outX = RoundToInt(fx);
  *outY = RoundToInt(fy);
}

// Undoes sceneTransformVector by dividing the input by the determinant first and then applying the
// adjugate matrix. A determinant of 0 yields (0, 0).
void sceneTransformInverseVector(const SceneTransform* t, int32_t x, int32_t y, int32_t* outX, int32_t* outY) {
  const int32_t det = Determinant(*t);
  const int32_t u = sceneFixedDiv(x, det);
  const int32_t v = sceneFixedDiv(y, det);
  const int32_t rx = Saturate32(MulWide(u, t->d) - MulWide(v, t->c));
  const int32_t ry = Saturate32(MulWide(v, t->a) - MulWide(u, t->b));
  *outX = rx;
  *outY = ry;
}

void sceneTransformInversePoint(const SceneTransform* t, int32_t x, int32_t y, int32_t* outX, int32_t* outY) {
  // The translation was added last by sceneTransformPoint, so it has to come off first.
  sceneTransformInverseVector(t, Saturate32(static_cast<int64_t>(x) - t->tx),
                              Saturate32(static_cast<int64_t>(y) - t->ty), outX, outY);
}

// Compares the mapped corners of a w by h box with a plain shift; 1 means that a corner is off by
// about half a unit or more. The answer depends on the size: a scale of 1.01 moves the edge of a
// width of 100 by about 1 and is reported, but that of a width of 10 by only 0.1.
int32_t sceneTransformScalesOrRotates(const SceneTransform* t, int32_t w, int32_t h) {
  const int32_t fw = ToFixed(w);
  const int32_t fh = ToFixed(h);
  int32_t x0, y0, x1, y1, x2, y2;
  sceneTransformPoint(t, 0, 0, &x0, &y0);
  sceneTransformPoint(t, 0, fh, &x1, &y1);
  if (OutsideHalfUnit(static_cast<int64_t>(x1) - x0)) return 1;
  if (((static_cast<int64_t>(y1) - y0 - fh + kHalf) >> 14) != 0) return 1;
  sceneTransformPoint(t, fw, 0, &x2, &y2);
  if (OutsideHalfUnit(static_cast<int64_t>(x2) - x0 - fw)) return 1;
  if (OutsideHalfUnit(static_cast<int64_t>(y2) - y0)) return 1;
  return 0;
}

// Edges are inclusive: 0..10 and 10..20 overlap, 0..10 and 11..20 do not.
int32_t sceneRectsOverlap(const SceneRect* a, const SceneRect* b) {
  return a->x0 <= b->x1 && b->x0 <= a->x1 && a->y0 <= b->y1 && b->y0 <= a->y1 ? 1 : 0;
}

void sceneRectIntersect(const SceneRect* a, const SceneRect* b, SceneRect* out) {
  // The all-zero result is also what two rectangles meeting only at the origin give, so a caller
  // that must tell these apart needs sceneRectsOverlap.
  if (sceneRectsOverlap(a, b) == 0) {
    *out = SceneRect{0, 0, 0, 0};
    return;
  }
  const SceneRect r = {std::max(a->x0, b->x0), std::max(a->y0, b->y0), std::min(a->x1, b->x1),
                       std::min(a->y1, b->y1)};
  *out = r;
}

// Lower edges round down and upper edges round up, so the integer box always encloses the fixed
// one unless it saturates: -0.5..2.25 becomes -1..3, while an upper edge of exactly 2.0 stays 2.
void sceneFixedRectToInt(int32_t x0, int32_t y0, int32_t x1, int32_t y1, SceneRect* out) {
  out->x0 = Saturate16(x0 >> 14);
  out->y0 = Saturate16(y0 >> 14);
  out->x1 = Saturate16((static_cast<int64_t>(x1) + kOne - 1) >> 14);
  out->y1 = Saturate16((static_cast<int64_t>(y1) + kOne - 1) >> 14);
}

void sceneRectExtent(const SceneTransform* t, const SceneRect* rect, SceneRect* out) {
  const int32_t xs[2] = {ToFixed(rect->x0), ToFixed(rect->x1)};
  const int32_t ys[2] = {ToFixed(rect->y0), ToFixed(rect->y1)};
  // Starts inside out, so the first corner sets all four edges. All corners are needed because
  // under a rotation any of them can be the extreme one.
  int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
  for (int32_t corner = 0; corner < 4; ++corner) {
    // (x0, y0), (x1, y0), (x1, y1), (x0, y1)
    const int32_t ix = corner == 1 || corner == 2 ? 1 : 0;
    const int32_t iy = corner >= 2 ? 1 : 0;
    int32_t px, py;
    sceneTransformPoint(t, xs[ix], ys[iy], &px, &py);
    x0 = std::min(x0, px);
    y0 = std::min(y0, py);
    x1 = std::max(x1, px);
    y1 = std::max(y1, py);
  }
  if (SceneFloatExtent != 0) StoreFixedExtent(x0, y0, x1, y1);
  sceneFixedRectToInt(x0, y0, x1, y1, out);
}

// Widths below 2 add nothing. For wider lines the growth happens after the transform, so the line
// width is not scaled by t.
void sceneStrokedExtent(const SceneRect* rect, int16_t w, const SceneTransform* t, SceneRect* out) {
  if (w < 2) {
    sceneRectExtent(t, rect, out);
    return;
  }
  const uint32_t saved = SceneFloatExtent;
  // Raised only to obtain the unrounded box through the SceneExtent words; the integer box in
  // inner is not used. The caller's setting is restored right after the call.
  SceneFloatExtent = 1;
  SceneRect inner;
  sceneRectExtent(t, rect, &inner);
  SceneFloatExtent = saved;
  // Half the line width on every side.
  const int64_t grow = static_cast<int64_t>(w) * kHalf;
  // With w = 3, grow is 1.5, so an edge pair 10..20 becomes 8.5..21.5 and rounds outwards to
  // 8..22.
  const int32_t x0 = Saturate32(SceneExtentX0 - grow);
  const int32_t y0 = Saturate32(SceneExtentY0 - grow);
  const int32_t x1 = Saturate32(SceneExtentX1 + grow);
  const int32_t y1 = Saturate32(SceneExtentY1 + grow);
  // If the caller asked for the unrounded box, the grown one must replace the inner one stored
  // above.
  if (saved != 0) StoreFixedExtent(x0, y0, x1, y1);
  sceneFixedRectToInt(x0, y0, x1, y1, out);
}

void scenePointsExtent(const int16_t* xy, int16_t count, int16_t w, const SceneTransform* t, SceneRect* out) {
  if (xy == nullptr) {
    *out = SceneRect{0, 0, 0, 0};
    return;
  }
  // The first pair is read whatever count is, so a non-null xy must hold at least one point.
  SceneRect box = {xy[0], xy[1], xy[0], xy[1]};
  for (int32_t i = 1; i < count; ++i) {
    box.x0 = std::min(box.x0, xy[2 * i]);
    box.y0 = std::min(box.y0, xy[2 * i + 1]);
    box.x1 = std::max(box.x1, xy[2 * i]);
    box.y1 = std::max(box.y1, xy[2 * i + 1]);
  }
  // The upright box around the points is transformed, not each point, so under a rotation the
  // extent can be larger than the points need.
  sceneStrokedExtent(&box, w, t, out);
}
