// Fixed-point numbers, the sine table, transform operations, point and
// rectangle maps, and the saturation of every result that 32-bit arithmetic
// would overflow.
#include "scene_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Converts to 18.14 by truncating toward zero, so a value that is not a multiple of 1/16384 loses
// its fraction: F(0.001) is 16 and F(-1.2) is -19660. The argument must stay inside about
// +-131072, or the scaled value does not fit the 32-bit word.
constexpr int32_t F(double v) { return static_cast<int32_t>(v * 16384.0); }

// The smallest angles (just above 90 and 180 degrees) that the conversion to
// table steps turns into exactly 64 and 128 steps.
constexpr int32_t kQuarterTurnStep = 1474667;
// F(180.0) is 2949120, 214 units less than this. The rotation test uses this constant because sine
// and cosine are then exact and whole results can be compared for equality.
constexpr int32_t kHalfTurnStep = 2949334;

// Angle and pivot start at 0, and tests that need them set the fields afterwards. The order
// follows the point map x' = x a + y c + tx, y' = x b + y d + ty, so a counter-clockwise quarter
// turn is (0, 1, -1, 0).
SceneTransform Matrix(double a, double b, double c, double d, double tx = 0, double ty = 0) {
  return SceneTransform{F(a), F(b), F(c), F(d), F(tx), F(ty), 0, 0, 0};
}

// Compares word for word without tolerance, so callers choose inputs whose expected values are
// exact in 18.14. EXPECT rather than ASSERT lets one run report each word that differs.
void ExpectTransform(const SceneTransform& t, const SceneTransform& want) {
  EXPECT_EQ(t.a, want.a);
  EXPECT_EQ(t.b, want.b);
  EXPECT_EQ(t.c, want.c);
  EXPECT_EQ(t.d, want.d);
  EXPECT_EQ(t.tx, want.tx);
  EXPECT_EQ(t.ty, want.ty);
  EXPECT_EQ(t.angle, want.angle);
  EXPECT_EQ(t.px, want.px);
  EXPECT_EQ(t.py, want.py);
}

// The 18.14 multiply and divide as 32-bit algorithms: the product from the
// 14-bit halves of the magnitudes; the quotient from the reciprocal 2^28 / |d|
// refined by its relative error. Empty where a step would overflow 32 bits.
std::optional<int32_t> Mul32(int32_t a, int32_t b) {
  // The magnitude of INT32_MIN does not fit in 32 bits, so std::abs must not see it.
  if (a == INT32_MIN || b == INT32_MIN) return std::nullopt;
  const int32_t A = std::abs(a), B = std::abs(b);
  int32_t high, mid1, mid2, sum;
  // The product of the upper parts is a whole number that still has to move up 14 bits, so it may
  // be at most INT32_MAX >> 14 = 131071.
  if (__builtin_mul_overflow(A >> 14, B >> 14, &high) || high > (INT32_MAX >> 14)) return std::nullopt;
  // A whole part times a 14-bit fraction is already in 18.14 units, so the mixed products need no
  // shift.
  if (__builtin_mul_overflow(A >> 14, B & 0x3FFF, &mid1) || __builtin_mul_overflow(A & 0x3FFF, B >> 14, &mid2))
    return std::nullopt;
  // Only the product of the low halves is shifted, so the sum is the exact magnitude rounded down
  // once. For 1.5 x 1.5 both magnitudes are 24576: 16384 + 8192 + 8192 + 4096 = 36864, which is
  // 2.25.
  if (__builtin_add_overflow(high << 14, mid1, &sum) || __builtin_add_overflow(sum, mid2, &sum) ||
      __builtin_add_overflow(sum, ((A & 0x3FFF) * (B & 0x3FFF)) >> 14, &sum))
    return std::nullopt;
  // The sign goes on after the truncation, which is why -1 x 1 gives 0 and not -1.
  return (a < 0) != (b < 0) ? -sum : sum;
}

// Multiplies |n| by a truncated reciprocal r of |d|, then corrects the quotient by the error that
// the truncation left. Zero operands return early, which also keeps 0 away from the division.
std::optional<int32_t> Div32(int32_t n, int32_t d) {
  if (n == 0 || d == 0) return 0;
  // Above 0x10000000 the integer reciprocal would be 0 and there would be nothing to refine.
  if (n == INT32_MIN || d == INT32_MIN || std::abs(d) > 0x10000000) return std::nullopt;
  const int32_t an = std::abs(n), ad = std::abs(d);
  // For 1.0 / 3.0, ad is 49152 and r is 5461. The product ad x r comes to 16383, one unit short of
  // 1.0, so e starts at 1.
  const int32_t r = 0x10000000 / ad;
  const std::optional<int32_t> q0 = Mul32(an, r), dr = Mul32(ad, r);
  if (!q0 || !dr) return std::nullopt;
  // r is rounded down, so ad x r does not exceed 1.0 and e is not negative. It is the part of 1.0
  // that the reciprocal misses.
  int32_t q = *q0, e = 0x4000 - *dr, p;
  if (e != 0) {
    // The true quotient is q / (1 - e), and 1 / (1 - e) equals (1 + e)(1 + e^2)(1 + e^4) and so
    // on. This is the first factor, and the loop applies the others.
    if (__builtin_mul_overflow(q, e, &p) || __builtin_add_overflow(q, p >> 14, &q)) return std::nullopt;
    for (;;) {
      // Squaring gives the next factor and also ends the loop, because e is at most one half. From
      // 8192 it runs 4096, 1024, 64, 0.
      e = (e * e) >> 14;
      if (e == 0 || e == 0x4000) break;
      if (__builtin_mul_overflow(e, q, &p) || __builtin_add_overflow(q, p >> 14, &q)) return std::nullopt;
    }
  }
  return (n < 0) != (d < 0) ? -q : q;
}

// A pair of 18.14 coordinates, so that mapped points can be passed and returned by value.
struct Point {
  int32_t x, y;
};

// Value form of sceneTransformPoint, so that maps can be nested: Map(b, Map(a, p)) applies a first
// and then b.
Point Map(const SceneTransform& t, Point p) {
  Point r{};
  sceneTransformPoint(&t, p.x, p.y, &r.x, &r.y);
  return r;
}

TEST(FixedArithmetic, MultiplyTruncatesTowardZeroAndSaturates) {
  struct Case {
    int32_t a, b, want;
  };
  const Case cases[] = {
      {F(-1.5), F(1.5), F(-2.25)},
      {-1, 1, 0},  // raw units: truncated toward zero, not down
      {1, -1, 0},
      {F(-0.75), F(-0.5), F(0.375)},
      {F(100000.0), F(1.0), F(100000.0)},
      {INT32_MIN, F(1.0), INT32_MIN},
      {INT32_MIN, F(-1.0), INT32_MAX},
      {INT32_MAX, INT32_MAX, INT32_MAX},
      {F(100000.0), F(-100000.0), INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(sceneFixedMul(c.a, c.b), c.want) << c.a << " x " << c.b;

  // Wherever the 32-bit algorithm does not overflow, the results are its results.
  std::mt19937 rng(7);
  // The full range alone would overflow the 32-bit reference almost every time. The shifts below
  // keep the sign and vary the magnitude, and since 19 and 29 have no common factor the two sizes
  // meet in many combinations.
  std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
  int compared = 0;
  for (int i = 0; i < 40000; ++i) {
    const int32_t a = any(rng) >> (i % 19), b = any(rng) >> (i % 29);
    const std::optional<int32_t> want = Mul32(a, b);
    // Without a reference result there is nothing to compare, so the pair is skipped and not
    // counted.
    if (!want) continue;
    ++compared;
    EXPECT_EQ(sceneFixedMul(a, b), *want) << a << " x " << b;
  }
  // Guards the loop itself: if the reference gave up on nearly every pair, the test would
  // otherwise pass without having checked much.
  EXPECT_GT(compared, 10000);
}

TEST(FixedArithmetic, DivideIsWithinOneUnitAndGivesZeroForZero) {
  // One third is 5461.33 units, and 0x1555 is 5461.
  EXPECT_NEAR(sceneFixedDiv(F(1.0), F(3.0)), 0x1555, 1);
  struct Case {
    int32_t n, d, want;
  };
  const Case cases[] = {
      {F(5.0), 0, 0},
      {0, F(5.0), 0},
      {INT32_MIN, 0, 0},
      {F(-40.0), F(8.0), F(-5.0)},
      {F(7.0), F(-2.0), F(3.5) * -1},
      {F(1.0), 1, F(16384.0)},
      {F(20000.0), F(20000.0), F(1.0)},  // divisor above 16384.0
      {F(-30000.0), F(25000.0), F(-1.2)},
      {F(100000.0), F(0.001), INT32_MAX},
      {F(-100000.0), F(0.001), INT32_MIN},
      {INT32_MIN, -1, INT32_MAX},
  };
  // The tolerance of one unit covers the truncation in the divide and in F: -30000 / 25000 is
  // -19660.8 units, while F(-1.2) is -19660.
  for (const Case& c : cases) EXPECT_NEAR(sceneFixedDiv(c.n, c.d), c.want, 1) << c.n << " / " << c.d;

  // Wherever the 32-bit algorithm does not overflow, the results are its results
  // (divisors up to 16384.0; above it the 32-bit reciprocal is 0).
  std::mt19937 rng(11);
  std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
  int compared = 0;
  for (int i = 0; i < 40000; ++i) {
    // A shift of at least 3 keeps |d| within 2^28, the largest divisor the reference accepts. At
    // the largest shift, 31, d is 0 or -1, so division by zero is compared as well.
    const int32_t n = any(rng) >> (i % 23), d = any(rng) >> (3 + i % 29);
    const std::optional<int32_t> want = Div32(n, d);
    if (!want) continue;
    ++compared;
    EXPECT_EQ(sceneFixedDiv(n, d), *want) << n << " / " << d;
  }
  EXPECT_GT(compared, 10000);
}

TEST(FixedArithmetic, SineTableAndInterpolatedSineAndCosine) {
  for (int k = 0; k < 320; ++k) {
    // Recomputes each entry from the floating-point sine, including the last 64, which repeat the
    // first quarter turn so that a cosine lookup needs no wrap.
    EXPECT_EQ(g_SineAndCosineTable[k], std::lround(16384.0 * std::sin(2.0 * M_PI * k / 256.0))) << k;
  }
  EXPECT_EQ(g_SineAndCosineTable[64], 16384);
  EXPECT_EQ(g_SineAndCosineTable[128], 0);
  EXPECT_EQ(g_SineAndCosineTable[192], -16384);

  // 90 degrees lies 107 units below kQuarterTurnStep, so it does not quite reach step 64 and comes
  // out one unit under 1.0. For the same reason 30 degrees gives 8191 and not 8192.
  EXPECT_EQ(sceneFixedSin(F(90.0)), 16383);
  EXPECT_EQ(sceneFixedSin(F(30.0)), 8191);
  EXPECT_EQ(sceneFixedCos(0), 16384);
  EXPECT_EQ(sceneFixedSin(0), 0);
  // Angles that fall exactly on a table step take the entry as it is.
  EXPECT_EQ(sceneFixedSin(kQuarterTurnStep), 16384);
  EXPECT_EQ(sceneFixedCos(kQuarterTurnStep), 0);
  EXPECT_EQ(sceneFixedSin(kHalfTurnStep), 0);
  EXPECT_EQ(sceneFixedCos(kHalfTurnStep), -16384);
  // Covers two full turns in each direction, so negative angles and wrapping are included. The
  // tolerance of 28 units is about 0.0017.
  for (int tenth = -7200; tenth <= 7200; tenth += 7) {
    const double deg = tenth / 10.0;
    const double rad = deg * M_PI / 180.0;
    const int32_t angle = F(deg);
    EXPECT_NEAR(sceneFixedSin(angle), 16384.0 * std::sin(rad), 28) << deg;
    EXPECT_NEAR(sceneFixedCos(angle), 16384.0 * std::cos(rad), 28) << deg;
  }
  // Angles beyond any turn stay near the range.
  for (int32_t angle : {INT32_MAX, INT32_MIN, INT32_MIN + 1}) {
    // Checks the magnitude alone, with 16 units of slack above 1.0, and makes no claim about the
    // value at these angles.
    EXPECT_LE(std::abs(sceneFixedSin(angle)), 16384 + 16);
    EXPECT_LE(std::abs(sceneFixedCos(angle)), 16384 + 16);
  }
}

TEST(Transform, InvertGivesTheInverseMatrixTranslationAngleAndPivot) {
  SceneTransform t = Matrix(2, 0, 0, 4, 10, 6);
  t.angle = F(90);
  t.px = F(3);
  t.py = F(5);
  sceneTransformInvert(&t);
  // The inverse undoes the scale on the translation too: -10 / 2 = -5 and -6 / 4 = -1.5.
  SceneTransform want = Matrix(0.5, 0, 0, 0.25, -5, -1.5);
  want.angle = F(-90);
  // The pivot is treated like the translation, through the inverse matrix and negated: -3 / 2 and
  // -5 / 4.
  want.px = F(-1.5);
  want.py = F(-1.25);
  ExpectTransform(t, want);

  // This maps (x, y) to (7 - y, x - 2). Solving for x and y gives x = y' + 2 and y = 7 - x', which
  // are the words expected below.
  SceneTransform r = Matrix(0, 1, -1, 0, 7, -2);
  sceneTransformInvert(&r);
  ExpectTransform(r, Matrix(0, -1, 1, 0, 2, 7));
  EXPECT_EQ(sceneTransformInvertible(&r), 1);

  // A singular matrix: zeros everywhere but the negated angle.
  SceneTransform s = Matrix(1, 2, 2, 4, 3, 3);
  s.angle = F(45);
  s.px = F(1);
  // Must come before the inversion, which overwrites s in place. Here a d and b c are both 4.
  EXPECT_EQ(sceneTransformInvertible(&s), 0);
  sceneTransformInvert(&s);
  SceneTransform zeros{};
  zeros.angle = F(-45);
  ExpectTransform(s, zeros);
}

TEST(Transform, InvertAboutThePivot) {
  SceneTransform t = Matrix(2, 0, 0, 4, 10, 6);
  t.angle = F(30);
  t.px = F(4);
  t.py = F(2);
  sceneTransformInvertPivot(&t);
  // (tx, ty) - p = (6, 4) through the inverse matrix is (3, 1); negated, minus p.
  SceneTransform want = Matrix(0.5, 0, 0, 0.25, -7, -3);
  want.angle = F(-30);
  // Unlike the plain inverse, the pivot is negated without passing through the matrix: -4, not -2.
  want.px = F(-4);
  want.py = F(-2);
  ExpectTransform(t, want);
}

TEST(Transform, CompositionsMapPointsInTheirOrder) {
  SceneTransform a = Matrix(2, 0, 0, 3, 5, -1);
  a.px = F(1);
  a.angle = F(10);
  SceneTransform b = Matrix(0, 1, -1, 0, -4, 2);
  b.px = F(2);
  b.py = F(7);
  b.angle = F(90);
  // Whole numbers keep each product exact, so the composed transform and the two separate maps can
  // be compared without tolerance.
  const Point p{F(3), F(-2)};

  SceneTransform ab = a;
  sceneTransformMultiply(&ab, &b);
  // a takes (3, -2) to (11, -7), and b takes that to (3, 13).
  Point via = Map(b, Map(a, p));
  Point got = Map(ab, p);
  EXPECT_EQ(got.x, via.x);
  EXPECT_EQ(got.y, via.y);
  EXPECT_EQ(ab.angle, F(100));
  // The pivot maps through B's matrix and moves by B's pivot.
  EXPECT_EQ(ab.px, F(2));
  EXPECT_EQ(ab.py, F(7) + F(1));

  SceneTransform ba = a;
  sceneTransformPreMultiply(&ba, &b);
  // In the other order b gives (-2, 5) and a then gives (1, 14), so a swapped composition cannot
  // pass both halves of this test.
  via = Map(a, Map(b, p));
  got = Map(ba, p);
  EXPECT_EQ(got.x, via.x);
  EXPECT_EQ(got.y, via.y);
  // The roles are exchanged here: b's pivot (2, 7) goes through a's matrix to (4, 21) and then
  // moves by a's pivot (1, 0).
  EXPECT_EQ(ba.px, F(2 * 2 + 1));
  EXPECT_EQ(ba.py, F(7 * 3));
}

TEST(Transform, ComposeAboutThePivotTurnsAboutIt) {
  // An object placed at (12, 0) whose pivot is (10, 0), turned a quarter turn.
  SceneTransform a = Matrix(1, 0, 0, 1, 12, 0);
  a.px = F(10);
  SceneTransform quarter = Matrix(0, 1, -1, 0);
  quarter.angle = F(90);
  quarter.px = F(1);
  SceneTransform r = a;
  sceneTransformComposePivot(&r, &quarter);
  // The offset from the pivot, (2, 0), turns to (0, 2), and adding the pivot back gives (10, 2).
  // The new pivot is 10 + 1 = 11.
  SceneTransform want = Matrix(0, 1, -1, 0, 10, 2);
  want.angle = F(90);
  want.px = F(11);
  ExpectTransform(r, want);

  // The copy form, also when the result is the composed transform itself.
  SceneTransform copy = Matrix(7, 7, 7, 7, 7, 7);
  // The sevens put into copy beforehand must all disappear, since the result depends on the two
  // sources alone.
  sceneTransformCopyComposePivot(&copy, &quarter, &a);
  ExpectTransform(copy, want);
  SceneTransform self = quarter;
  // Result and second operand are the same object here, so its old value has to survive until the
  // composition has used it.
  sceneTransformCopyComposePivot(&self, &self, &a);
  ExpectTransform(self, want);
}

TEST(Transform, TranslateScaleRotate) {
  SceneTransform t = Matrix(1, 0, 0, 1, 2, 3);
  t.px = F(1);
  t.py = F(1);
  sceneTransformTranslate(&t, F(0.5), F(-4));
  EXPECT_EQ(t.tx, F(2.5));
  EXPECT_EQ(t.ty, F(-1));
  EXPECT_EQ(t.px, F(1.5));
  EXPECT_EQ(t.py, F(-3));

  SceneTransform s = Matrix(1, 0.5, 0.25, 1, 4, 8);
  s.px = F(3);
  sceneTransformScale(&s, F(2), F(0.5));
  // a, c and tx double while b, d and ty halve, so the off-diagonal words 0.5 and 0.25 trade
  // values.
  SceneTransform want = Matrix(2, 0.25, 0.5, 0.5, 8, 4);
  want.px = F(3);
  ExpectTransform(s, want);

  SceneTransform r = kSceneTransformIdentity;
  r.tx = F(10);
  r.px = F(5);
  // At this angle the cosine is exactly -1.0 and the sine 0, so the result has no rounding error.
  // The translation turns with the matrix, and the pivot stays at 5.
  sceneTransformRotate(&r, kHalfTurnStep);
  want = Matrix(-1, 0, 0, -1, -10, 0);
  want.angle = kHalfTurnStep;
  want.px = F(5);
  ExpectTransform(r, want);
  // Counter-clockwise: (1, 0) turns to nearly (0, 1).
  SceneTransform q = kSceneTransformIdentity;
  // F(90.0) misses the table step slightly, hence the small tolerances on the mapped point.
  sceneTransformRotate(&q, F(90));
  const Point p = Map(q, {F(1), 0});
  EXPECT_NEAR(p.x, 0, 4);
  EXPECT_NEAR(p.y, F(1), 1);
}

TEST(Transform, InterpolateNudgesPastASingularMatrix) {
  SceneTransform half = kSceneTransformIdentity;
  SceneTransform turned = Matrix(-1, 0, 0, -1, 8, -4);
  turned.angle = F(180);
  turned.px = F(2);
  sceneTransformInterpolate(&half, F(0.5), &turned);
  // At one half the matrix would be 0; it is taken one unit before.
  EXPECT_EQ(half.a, 2);
  // With f = 8191 instead of 8192 the diagonal is 16384 - 2 x 8191 = 2 units, the smallest step
  // away from the singular matrix.
  EXPECT_EQ(half.d, 2);
  EXPECT_EQ(half.b, 0);
  EXPECT_EQ(half.c, 0);
  // The translation must use the reduced fraction as well: 8 x 8191 = 65528 units, not the 65536
  // of an exact half.
  EXPECT_EQ(half.tx, sceneFixedMul(F(8), F(0.5) - 1));
  EXPECT_EQ(half.angle, sceneFixedMul(F(180), F(0.5) - 1));
  EXPECT_EQ(half.px, sceneFixedMul(F(2), F(0.5) - 1));

  SceneTransform quarter = kSceneTransformIdentity;
  sceneTransformInterpolate(&quarter, F(0.25), &turned);
  SceneTransform want = Matrix(0.5, 0, 0, 0.5, 2, -1);
  want.angle = F(45);
  want.px = F(0.5);
  ExpectTransform(quarter, want);

  // At the very start the fraction moves up by one unit instead.
  SceneTransform zero = Matrix(0, 0, 0, 0);
  SceneTransform one = kSceneTransformIdentity;
  // At fraction 0 the matrix is all zeros and there is no smaller fraction to fall back on, so f
  // becomes 1 unit and the diagonal 1 unit.
  sceneTransformInterpolate(&zero, 0, &one);
  EXPECT_EQ(zero.a, 1);
  EXPECT_EQ(zero.d, 1);
}

TEST(TransformMaps, PointsVectorsAndInverses) {
  const SceneTransform t = Matrix(2, 0, 0, 4, 10, 6);
  int32_t x, y;
  sceneTransformVector(&t, F(1), F(1), &x, &y);
  EXPECT_EQ(x, F(2));
  EXPECT_EQ(y, F(4));
  sceneTransformInverseVector(&t, F(2), F(4), &x, &y);
  EXPECT_EQ(x, F(1));
  EXPECT_EQ(y, F(1));
  // The translation comes off before the inverse matrix applies: (12 - 10) / 2 = 1 and (10 - 6) /
  // 4 = 1.
  sceneTransformInversePoint(&t, F(12), F(10), &x, &y);
  EXPECT_EQ(x, F(1));
  EXPECT_EQ(y, F(1));
  const SceneTransform turn = Matrix(0, 1, -1, 0, 7, -2);
  const Point p = Map(turn, {F(3), F(5)});
  sceneTransformInversePoint(&turn, p.x, p.y, &x, &y);
  EXPECT_EQ(x, F(3));
  EXPECT_EQ(y, F(5));

  // Integer maps round to the nearest integer, halves upwards.
  struct Case {
    double tx;
    int16_t want;
  };
  // Mapping the point (0, 0) leaves just the translation, so each case tests the rounding alone.
  // Adding one half and rounding down gives 3 for 2.5 and -2 for -2.5.
  for (const Case& c : {Case{2.5, 3}, Case{-2.5, -2}, Case{-2.75, -3}, Case{2.49, 2}, Case{0, 0}}) {
    const SceneTransform m = Matrix(1, 0, 0, 1, c.tx, c.tx);
    int16_t ix, iy;
    sceneTransformPointInt(&m, 0, 0, &ix, &iy);
    EXPECT_EQ(ix, c.want) << c.tx;
    EXPECT_EQ(iy, c.want) << c.tx;
  }
  const SceneTransform halfScale = Matrix(0.5, 0, 0, 0.5, 100, 100);
  int16_t ix, iy;
  // The exact vector is (2.5, -2.5). The point map below adds 100 before rounding, so it rounds
  // 102.5 and 97.5.
  sceneTransformVectorInt(&halfScale, 5, -5, &ix, &iy);
  EXPECT_EQ(ix, 3);
  EXPECT_EQ(iy, -2);
  sceneTransformPointInt(&halfScale, 5, -5, &ix, &iy);
  EXPECT_EQ(ix, 103);
  EXPECT_EQ(iy, 98);
}

TEST(TransformMaps, ScalesOrRotatesTest) {
  SceneTransform quarter = kSceneTransformIdentity;
  sceneTransformRotate(&quarter, F(90));
  struct Case {
    const char* name;
    SceneTransform t;
    int32_t want;
  };
  // The box size matters to the answer: over a height of 50 the shear of 0.02 moves a corner by
  // about one unit, more than the half unit allowed. The mirrored box keeps its size but still
  // counts as changed.
  const Case cases[] = {
      {"identity", kSceneTransformIdentity, 0},
      {"translation with fractions", Matrix(1, 0, 0, 1, 3.3, -7.9), 0},
      {"large translation", Matrix(1, 0, 0, 1, -1000.75, 4000.5), 0},
      {"quarter turn", quarter, 1},
      {"scale 2", Matrix(2, 0, 0, 2), 1},
      {"scale y 2", Matrix(1, 0, 0, 2), 1},
      {"mirrored x", Matrix(-1, 0, 0, 1), 1},
      {"shear", Matrix(1, 0, 0.02, 1), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(sceneTransformScalesOrRotates(&c.t, 100, 50), c.want) << c.name;
}

TEST(Rectangles, OverlapIntersectAndRounding) {
  struct Case {
    SceneRect a, b;
    int32_t overlap;
    SceneRect common;
  };
  // With inclusive corners, touching at 10 is a common point while 10 and 11 are merely
  // neighbours. No overlap gives the rectangle of zeros, which by itself looks like the single
  // point (0, 0), so the overlap result tells the two apart.
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, 1, {5, 5, 10, 10}},
      {{0, 0, 10, 10}, {10, 10, 20, 20}, 1, {10, 10, 10, 10}},  // corners are inclusive
      {{0, 0, 10, 10}, {11, 0, 20, 10}, 0, {0, 0, 0, 0}},
      {{0, 0, 10, 10}, {0, 11, 10, 20}, 0, {0, 0, 0, 0}},
      {{-5, -5, 5, 5}, {-2, -8, 2, 8}, 1, {-2, -5, 2, 5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sceneRectsOverlap(&c.a, &c.b), c.overlap);
    SceneRect out = c.a;  // the result may replace an input
    sceneRectIntersect(&out, &c.b, &out);
    EXPECT_EQ(out.x0, c.common.x0);
    EXPECT_EQ(out.y0, c.common.y0);
    EXPECT_EQ(out.x1, c.common.x1);
    EXPECT_EQ(out.y1, c.common.y1);
  }

  SceneRect r;
  sceneFixedRectToInt(F(-0.5), F(2.0), F(0.25), F(3.0), &r);
  EXPECT_EQ(r.x0, -1);
  EXPECT_EQ(r.x1, 1);
  EXPECT_EQ(r.y0, 2);
  EXPECT_EQ(r.y1, 3);
  // One unit on either side of 0 shows the direction of each corner: x0 = 1 goes down to 0, y0 =
  // -1 down to -1, x1 = -1 up to 0 and y1 = 1 up to 1.
  sceneFixedRectToInt(1, -1, -1, 1, &r);
  EXPECT_EQ(r.x0, 0);
  EXPECT_EQ(r.y0, -1);
  EXPECT_EQ(r.x1, 0);
  EXPECT_EQ(r.y1, 1);
}

// The extent flag and its four words are globals, so the fixture resets them before and after each
// test to keep one test's flag from reaching the next.
class Extents : public ::testing::Test {
 protected:
  void SetUp() override { Reset(0); }
  void TearDown() override { Reset(0); }
  static void Reset(uint32_t flag) {
    SceneFloatExtent = flag;
    // A value that no extent in these tests produces, so words still holding it were not written.
    SceneExtentX0 = SceneExtentY0 = SceneExtentX1 = SceneExtentY1 = 12345;
  }
  static void ExpectRect(const SceneRect& r, int x0, int y0, int x1, int y1) {
    EXPECT_EQ(r.x0, x0);
    EXPECT_EQ(r.y0, y0);
    EXPECT_EQ(r.x1, x1);
    EXPECT_EQ(r.y1, y1);
  }
  static void ExpectFixed(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    EXPECT_EQ(SceneExtentX0, x0);
    EXPECT_EQ(SceneExtentY0, y0);
    EXPECT_EQ(SceneExtentX1, x1);
    EXPECT_EQ(SceneExtentY1, y1);
  }
};

TEST_F(Extents, RectExtentBoundsTheMappedCornersAndKeepsTheFixedExtentOnRequest) {
  const SceneRect box = {0, 0, 10, 5};
  const SceneTransform mirrored = Matrix(-0.5, 0, 0, 1.5, 0.25, 0);
  SceneRect out;
  // The negative x scale sends the box's right edge to the smallest x, so the bounds have to come
  // from comparing mapped corners, not from mapping the low and high corner in place.
  sceneRectExtent(&mirrored, &box, &out);
  ExpectRect(out, -5, 0, 1, 8);  // x -4.75 .. 0.25, y 0 .. 7.5, rounded out
  // With the flag at 0 the four words must stay untouched.
  ExpectFixed(12345, 12345, 12345, 12345);

  Reset(1);
  sceneRectExtent(&mirrored, &box, &out);
  ExpectFixed(F(-4.75), 0, F(0.25), F(7.5));

  // A quarter turn swaps the axes.
  const SceneTransform quarter = Matrix(0, 1, -1, 0);
  // x' = -y and y' = x, so the 10 x 5 box becomes 5 wide and 10 high, to the left of the y axis.
  sceneRectExtent(&quarter, &box, &out);
  ExpectRect(out, -5, 0, 0, 10);
}

TEST_F(Extents, StrokedExtentGrowsByHalfTheLineWidth) {
  const SceneRect box = {0, 0, 10, 5};
  const SceneTransform t = Matrix(1, 0, 0, 1, 0.5, 0);
  SceneRect out;
  // Width 1 takes the plain extent: x runs from 0.5 to 10.5 and is simply rounded out to 0 and 11.
  sceneStrokedExtent(&box, 1, &t, &out);
  ExpectRect(out, 0, 0, 11, 5);
  sceneStrokedExtent(&box, 3, &t, &out);
  ExpectRect(out, -1, -2, 12, 7);  // 0.5 - 1.5, 0 - 1.5, 10.5 + 1.5, 5 + 1.5
  // The wide-line case works from the fixed-point extent, yet the caller's flag must read 0 again
  // afterwards.
  EXPECT_EQ(SceneFloatExtent, 0u);

  Reset(1);
  sceneStrokedExtent(&box, 4, &t, &out);
  ExpectRect(out, -2, -2, 13, 7);
  EXPECT_EQ(SceneFloatExtent, 1u);
  // The fixed words hold the grown extent before rounding: 0.5 - 2, 0 - 2, 10.5 + 2 and 5 + 2.
  ExpectFixed(F(-1.5), F(-2), F(12.5), F(7));

  const int16_t points[] = {3, 4, -2, 9, 7, 1};
  // The points span x -2 to 7 and y 1 to 9, and a width of 2 adds one unit on each side.
  scenePointsExtent(points, 3, 2, &kSceneTransformIdentity, &out);
  ExpectRect(out, -3, 0, 8, 10);
  scenePointsExtent(points, 1, 0, &kSceneTransformIdentity, &out);
  ExpectRect(out, 3, 4, 3, 4);
  // A null pointer counts as no points even though the count is 3.
  scenePointsExtent(nullptr, 3, 0, &kSceneTransformIdentity, &out);
  ExpectRect(out, 0, 0, 0, 0);
}

// Values from a design file or the bus can be anything: where 32-bit arithmetic
// would overflow, every result saturates at the limits of its word.
TEST(Saturation, ResultsThatWouldOverflowStayAtTheLimits) {
  // Constants initialised this way can be read by value inside the lambdas below without a
  // capture. Binding a reference to them there would need one.
  const int32_t kMax = INT32_MAX, kMin = INT32_MIN;
  // Results are widened to 64 bits so that 16-bit and 32-bit outputs fit one table, and each run
  // builds its own inputs.
  struct Case {
    std::string name;
    std::function<std::vector<int64_t>()> run;
    std::vector<int64_t> want;
  };
  const std::vector<Case> cases = {
      {"point: product and translation",
       [] {
         // The products are 3 x 10^9, far above the limit of about 131072. For y the translation
         // of -100000 must be added before saturating: clamping the product first would leave
         // about 31072 instead of the limit.
         const SceneTransform t = Matrix(30000, 0, 0, 30000, 100000, -100000);
         int32_t x, y;
         sceneTransformPoint(&t, F(100000), F(100000), &x, &y);
         return std::vector<int64_t>{x, y};
       },
       {kMax, kMax}},
      {"point: sum of two products",
       [] {
         const SceneTransform t = {kMax, kMin, kMax, kMin, kMax, kMin, 0, 0, 0};
         int32_t x, y;
         sceneTransformPoint(&t, kMax, kMax, &x, &y);
         return std::vector<int64_t>{x, y};
       },
       {kMax, kMin}},
      {"integer point beyond 18 bits",
       [] {
         int16_t x, y;
         sceneTransformPointInt(&kSceneTransformIdentity, 200000, -200000, &x, &y);
         return std::vector<int64_t>{x, y};
       },
       {INT16_MAX, INT16_MIN}},
      {"integer vector scaled beyond 16 bits",
       [] {
         const SceneTransform t = Matrix(100, 0, 0, 100);
         int16_t x, y;
         sceneTransformVectorInt(&t, 1000, -1000, &x, &y);
         return std::vector<int64_t>{x, y};
       },
       {INT16_MAX, INT16_MIN}},
      {"fixed rectangle to integers",
       [] {
         // The limits are -131072 and, rounded up, 131072 as integers, so they still have to be
         // clamped to 16 bits.
         SceneRect r;
         sceneFixedRectToInt(kMin, kMin, kMax, kMax, &r);
         return std::vector<int64_t>{r.x0, r.y0, r.x1, r.y1};
       },
       {INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX}},
      {"translate twice by the largest step",
       [] {
         // The first step already reaches the limits from 0, and the second would wrap in 32 bits.
         SceneTransform t = kSceneTransformIdentity;
         sceneTransformTranslate(&t, kMax, kMin);
         sceneTransformTranslate(&t, kMax, kMin);
         return std::vector<int64_t>{t.tx, t.ty, t.px, t.py};
       },
       {kMax, kMin, kMax, kMin}},
      {"multiply of large matrices",
       [] {
         // The angle is the one word that does not saturate: kMax + kMin is -1.
         SceneTransform a = {kMax, kMax, kMax, kMax, kMax, kMax, kMax, kMax, kMax};
         const SceneTransform b = {kMin, kMin, kMin, kMin, kMin, kMin, kMin, kMin, kMin};
         sceneTransformMultiply(&a, &b);
         return std::vector<int64_t>{a.a, a.b, a.c, a.d, a.tx, a.ty, a.angle, a.px, a.py};
       },
       {kMin, kMin, kMin, kMin, kMin, kMin, -1, kMin, kMin}},
      {"compose about a far pivot",
       [] {
         // The difference between translation and pivot needs 33 bits and must stay wide. Clamped
         // early, 2 x kMax + kMin would give kMax - 1 and miss the expected value by one unit.
         SceneTransform a = {F(1), 0, 0, F(1), kMax, kMin, 0, kMin, kMax};
         const SceneTransform b = {F(2), 0, 0, F(2), 0, 0, 0, kMin, kMax};
         sceneTransformComposePivot(&a, &b);
         return std::vector<int64_t>{a.tx, a.ty, a.px, a.py};
       },
       {kMax, kMin, kMin, kMax}},
      {"interpolate between the limits",
       [] {
         // A fraction of 2 goes past b by the full distance between the two transforms, and that
         // distance alone already exceeds 32 bits.
         SceneTransform a = {kMin, kMin, kMax, kMin, kMin, kMax, kMin, kMin, kMax};
         const SceneTransform b = {kMax, kMax, kMin, kMax, kMax, kMin, kMax, kMax, kMin};
         sceneTransformInterpolate(&a, F(2), &b);
         return std::vector<int64_t>{a.a, a.b, a.c, a.d, a.tx, a.ty};
       },
       {kMax, kMax, kMin, kMax, kMax, kMin}},
      {"invert of a tiny determinant",
       [] {
         // 128 units squared is a determinant of one unit.
         SceneTransform t = {128, 0, 0, 128, F(2000), F(-2000), kMin, 0, 0};
         // Dividing 128 units by one unit gives 128.0. The translation becomes -+2000 x 128 =
         // -+256000 and saturates, and negating the angle kMin gives kMax.
         sceneTransformInvert(&t);
         return std::vector<int64_t>{t.a, t.d, t.tx, t.ty, t.angle};
       },
       {F(128), F(128), kMin, kMax, kMax}},
      {"inverse vector of a tiny determinant",
       [] {
         // The quotients by the determinant saturate before the matrix scales them.
         const SceneTransform t = {128, 0, 0, 128, 0, 0, 0, 0, 0};
         // Each quotient stops at the 32-bit limit, and the factor of 128 units, which is 1/128,
         // then scales that limit down.
         int32_t x, y;
         sceneTransformInverseVector(&t, F(1000), F(-1000), &x, &y);
         return std::vector<int64_t>{x, y};
       },
       {kMax / 128, kMin / 128}},
      {"rotate a far translation",
       [] {
         // x cos - y sin adds two terms of about 0.7 of the limit each, since y is negative, and
         // so overflows. The angle is already at the limit and has to stay there.
         SceneTransform t = {kMax, kMax, kMax, kMax, kMax, kMin, kMax, 0, 0};
         sceneTransformRotate(&t, F(45));
         return std::vector<int64_t>{t.tx, t.angle};
       },
       {kMax, kMax}},
      {"stroked extent of a wide line at the edge",
       [] {
         // Doubled and grown by 16383.5, the box reaches about -81920, which still fits 18.14, so
         // the clamping happens in the conversion to 16 bits.
         const SceneRect box = {INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX};
         const SceneTransform t = Matrix(2, 0, 0, 2);
         SceneRect r;
         sceneStrokedExtent(&box, INT16_MAX, &t, &r);
         return std::vector<int64_t>{r.x0, r.y0, r.x1, r.y1};
       },
       {INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX}},
      {"scale-or-rotate test of a far point",
       [] {
         const SceneTransform t = {kMax, 0, 0, kMax, kMax, kMax, 0, 0, 0};
         return std::vector<int64_t>{sceneTransformScalesOrRotates(&t, 100000, 100000)};
       },
       {1}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.run(), c.want) << c.name;
}

}  // namespace
