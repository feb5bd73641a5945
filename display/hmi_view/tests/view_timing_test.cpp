// Interpolators, fixed-point maths and the timing rules of view, event and
// composite animations, stepped frame by frame at exact player times.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "hm_scene_animation.h"
#include "hm_view_animation.h"
#include "hm_views.h"
#include "view_test_port.h"

namespace {

// Records every value it applies.
class Recorder : public cHM_EventAnimation {
 public:
  Recorder(const IInterpoler* i, int32_t b, int32_t e, uint64_t d, uint64_t offset = 0, int32_t repeat = 1,
           uint64_t period = 0)
      : cHM_EventAnimation(i, b, e, d, offset, repeat, period) {}
  void apply(uint64_t elapsed) override {
    mValue = interpolateAt(elapsed);
    values.push_back(mValue);
  }
  // Grows by one per apply() call, so its size shows whether a frame applied this animation.
  std::vector<int32_t> values;
};

class Timing : public ::testing::Test, public PlayerFixtureBase {};

TEST(Interpolators, ValuesAtTheirKeyTimes) {
  const auto& lin = ILinearInterpoler::mInstance;
  EXPECT_EQ(lin.interpolate(0, 200, 1000, 2000), 100);
  EXPECT_EQ(IDamper::mInstance.interpolate(0, 1000, 0, 1000), 0);
  EXPECT_EQ(IDamper::mInstance.interpolate(0, 1000, 500, 1000), 733);
  EXPECT_EQ(IDamper::mInstance.interpolate(0, 1000, 1000, 1000), 1000);
  const auto& sd = ISineDamper::mInstance;
  EXPECT_EQ(sd.interpolate(0, 100, 0, 1000), 0);
  EXPECT_EQ(sd.interpolate(0, 100, 500, 1000), 50);
  EXPECT_EQ(sd.interpolate(0, 100, 1000, 1000), 100);
  // The cosine starts at the end value and is at the begin value halfway. The sine starts in the
  // middle, falls to the begin value at a quarter and reaches the end value at three quarters.
  const auto& cosine = ICosineInterpoler::mInstance;
  EXPECT_EQ(cosine.interpolate(0, 100, 0, 1000), 100);
  EXPECT_EQ(cosine.interpolate(0, 100, 500, 1000), 0);
  const auto& sine = ISineInterpoler::mInstance;
  EXPECT_EQ(sine.interpolate(0, 100, 0, 1000), 50);
  EXPECT_EQ(sine.interpolate(0, 100, 250, 1000), 0);
  EXPECT_EQ(sine.interpolate(0, 100, 750, 1000), 100);
  // Ranges whose 32-bit product would overflow still interpolate.
  EXPECT_EQ(lin.interpolate(-2000000000, 2000000000, 500, 1000), 0);
  EXPECT_EQ(lin.interpolate(0, 100, 1, 0), 100);  // a zero duration divides by 1
}

// The interpolators in plain 32-bit arithmetic; ok is cleared by any overflow.
struct Int32Reference {
  // Stays false after the first overflow: && then skips the builtin and r stays 0, so later steps
  // yield 0.
  bool ok = true;
  int32_t add(int32_t a, int32_t b) {
    int32_t r = 0;
    ok = ok && !__builtin_add_overflow(a, b, &r);
    return r;
  }
  int32_t sub(int32_t a, int32_t b) {
    int32_t r = 0;
    ok = ok && !__builtin_sub_overflow(a, b, &r);
    return r;
  }
  int32_t mul(int32_t a, int32_t b) {
    int32_t r = 0;
    ok = ok && !__builtin_mul_overflow(a, b, &r);
    return r;
  }
  int32_t linear(int32_t b, int32_t e, int32_t t, int32_t d) { return add(b, mul(sub(e, b), t) / d); }
  // Takes a value that lags 33 time units behind the line, then closes the gap to e in proportion
  // to t. For 0 to 1000 at t 500 of 1000, v is 467 and the gap 533, and 467 + 500 * 533 / 1000 is
  // 733. At t = d the whole gap is added, so it ends on e.
  int32_t damper(int32_t b, int32_t e, int32_t t, int32_t d) {
    const int32_t lagged = t > 33 ? t - 33 : t;
    const int32_t v = add(b, mul(sub(e, b), lagged) / d);
    return add(v, mul(t, sub(e, v)) / d);
  }
  // Angle in 16.16 degrees, running down from offset + times at t = 0 to offset at t = d. Dividing
  // before the multiplication by times keeps that product within 360 * 65536.
  int32_t angle(int32_t t, int32_t d, int32_t times, int32_t offset) {
    return add(mul(times, mul(sub(d, t), 65536) / d), offset);
  }
  // The angle falls from 270 to 90 degrees, so the sine climbs from -1 to 1 and the result from b
  // to e, slow at both ends. Halfway from 0 to 100 the sine is 0 and the result 50.
  int32_t sineDamper(int32_t b, int32_t e, int32_t t, int32_t d) {
    const int32_t s = fixedSin(angle(t, d, 180, 90 << 16));
    return add(add(e, b) >> 1, mul(sub(e, b) >> 1, s) >> 16);
  }
  // Adds the range scaled by the sine to b + e, then halves the sum: for 0 to 100, s = -65536
  // gives 0, s = 0 gives 50 and s = 65536 gives 100.
  int32_t cycle(int32_t b, int32_t e, int32_t s) { return add(add(e, b), mul(sub(e, b), s) >> 16) >> 1; }
  int32_t cosine(int32_t b, int32_t e, int32_t t, int32_t d) { return cycle(b, e, fixedSin(angle(t, d, 360, 90 << 16))); }
  int32_t sine(int32_t b, int32_t e, int32_t t, int32_t d) { return cycle(b, e, fixedSin(angle(t, d, 360, 0))); }
};

TEST(Interpolators, EqualTheirThirtyTwoBitFormulasWhereThoseDoNotOverflow) {
  // The fixed seed repeats the same cases on every run with the same standard library.
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> value(-40000, 40000), duration(1, 30000);
  int compared = 0;
  for (int i = 0; i < 20000; ++i) {
    const int32_t b = value(random), e = value(random), d = duration(random);
    const int32_t t = std::uniform_int_distribution<int32_t>(0, d)(random);
    Int32Reference ref;
    const int32_t expected[5] = {ref.linear(b, e, t, d), ref.damper(b, e, t, d), ref.sineDamper(b, e, t, d),
                                 ref.cosine(b, e, t, d), ref.sine(b, e, t, d)};
    // The five formulas share ok, so an overflow in any of them drops the case. In cycle() a range
    // of 32768 times a sine of 65536 is already 2^31 and no longer fits.
    if (!ref.ok) continue;
    ++compared;
    // Same order as expected, since k pairs each object with its formula.
    const IInterpoler* interpolators[5] = {&ILinearInterpoler::mInstance, &IDamper::mInstance,
                                           &ISineDamper::mInstance, &ICosineInterpoler::mInstance,
                                           &ISineInterpoler::mInstance};
    for (int k = 0; k < 5; ++k) {
      ASSERT_EQ(interpolators[k]->interpolate(b, e, t, d), expected[k]) << k << ": " << b << " " << e << " " << t
                                                                         << " " << d;
    }
  }
  // Keeps the test from passing because nearly all cases were skipped.
  EXPECT_GT(compared, 1000);
}

TEST(FixedPoint, SineTableAndFunctions) {
  EXPECT_EQ(sintab[0], 0);
  // At eight entries per degree, as index 240 for 30 degrees implies, 717 is 89.625 degrees, where
  // the sine already rounds to 65535.
  EXPECT_EQ(sintab[717], 65535);
  EXPECT_EQ(sintab[718], 65535);
  EXPECT_EQ(sintab[240], 32768);  // sin 30°
  const int32_t deg = 65536;
  EXPECT_EQ(fixedSin(90 * deg), 65536);
  EXPECT_EQ(fixedSin(450 * deg), 65536);
  EXPECT_EQ(fixedSin(-270 * deg), 65536);
  EXPECT_EQ(fixedSin(270 * deg), -65536);
  EXPECT_EQ(fixedSin(0), 0);
  EXPECT_EQ(fixedSin(210 * deg), -32768);
  EXPECT_EQ(fixedSqrt(4 * 65536), 2 * 65536);
  EXPECT_EQ(fixedSqrt(65536 / 4), 65536 / 2);
  EXPECT_NEAR(fixedAtan(65536), 51472, 40);   // π/4
  EXPECT_NEAR(fixedAcos(0), 102943, 40);      // π/2
}

TEST_F(Timing, LinearRunsToItsEndValueInTheLastFrame) {
  Recorder a(&ILinearInterpoler::mInstance, 0, 200, 2000);
  frameAt(0);
  a.start(false, 0);
  frameAt(1000);
  EXPECT_EQ(a.values.back(), 100);
  frameAt(1999);
  EXPECT_TRUE(player->playListHead() == &a);
  // This frame comes 10 ms late. The plain line would give 200 * 2010 / 2000 = 201, so the 200
  // below shows that the elapsed time is held at the duration.
  frameAt(2010);
  EXPECT_EQ(a.values.back(), 200);
  EXPECT_TRUE(a.isStopped());
  EXPECT_EQ(player->playListHead(), nullptr);
}

TEST_F(Timing, ReversedShowsItsEndValueFirstAndItsBeginValueLast) {
  Recorder a(&ILinearInterpoler::mInstance, -100, 100, 400);
  frameAt(100);
  a.start(true, 0);
  frameAt(100);  // a frame on the begin time
  frameAt(300);
  frameAt(500);
  // Elapsed 0, 200 and 400 ms read the line at 400, 200 and 0 ms: -100 + 200 * 400 / 400 is 100,
  // then 0, then -100.
  EXPECT_EQ(a.values, (std::vector<int32_t>{100, 0, -100}));
  EXPECT_TRUE(a.isStopped());
}

TEST_F(Timing, DelayKeepsItPendingWithoutApplying) {
  Recorder a(&ILinearInterpoler::mInstance, 0, 10, 100);
  frameAt(0);
  a.start(false, 200);
  frameAt(100);
  frameAt(199);
  EXPECT_TRUE(a.values.empty());
  EXPECT_TRUE(a.isPending());
  // The begin time is 200, so 50 of 100 ms have run: 10 * 50 / 100 is 5.
  frameAt(250);
  EXPECT_EQ(a.values, (std::vector<int32_t>{5}));
}

TEST_F(Timing, RepeatsEndOnTheValueTheirPeriodLeaves) {
  // The end is two periods of 500 plus one duration. At 1500 the time within the period wraps to 0
  // and gives 0; at 1400 it is 400, the full duration, and gives 100.
  struct Case {
    uint64_t duration;
    uint64_t end;
    int32_t last;
  } cases[] = {{500, 1500, 0}, {400, 1400, 100}};
  for (const Case& c : cases) {
    Recorder a(&ILinearInterpoler::mInstance, 0, 100, c.duration, 0, 3, 500);
    // Moves the clock back for the second case, after the first one ended at 2500.
    frameAt(1000);
    a.start(false, 0);
    frameAt(1000 + c.end - 1);
    EXPECT_FALSE(a.isStopped()) << c.duration;
    frameAt(1000 + c.end);
    EXPECT_TRUE(a.isStopped()) << c.duration;
    EXPECT_EQ(a.values.back(), c.last) << c.duration;
  }
}

TEST_F(Timing, ZeroDurationOfAnInterpolatingAnimationIsOneMillisecond) {
  Recorder a(&ILinearInterpoler::mInstance, 0, 50, 0);
  EXPECT_EQ(a.getDuration(), 1u);
  a.setDuration(0);
  EXPECT_EQ(a.getDuration(), 1u);
  frameAt(10);
  a.start(false, 0);
  frameAt(20);
  EXPECT_EQ(a.values, (std::vector<int32_t>{50}));
  // Fades and layer moves interpolate too; forwarders keep their 0.
  cHm_ClassicView view(0, 0, false);
  cHm_DriverLayerCalibration layer(1, 0, 0, 0, 0, 0, 0, &ILinearInterpoler::mInstance);
  cHM_SceneForwardAnimation deck(L"vt_deck", 0);
  EXPECT_EQ(view.fadeIn().getDuration(), 1u);
  EXPECT_EQ(view.fadeOut().getDuration(), 1u);
  EXPECT_EQ(layer.getDuration(), 1u);
  EXPECT_EQ(deck.getDuration(), 0u);
}

TEST_F(Timing, CompositeSpansItsChildrenAndRunsThemBackwardsWhenReversed) {
  Recorder first(&ILinearInterpoler::mInstance, 0, 10, 200, 0);
  Recorder second(&ILinearInterpoler::mInstance, 20, 30, 200, 300);
  cHM_CompositeAnimation composite(0, 1, 0);
  EXPECT_TRUE(composite.addAnimation(&first));
  EXPECT_TRUE(composite.addAnimation(&second));
  // The second child begins at 300 and lasts 200, so the span is 500, not the 400 of the two
  // durations added.
  EXPECT_EQ(composite.getDuration(), 500u);
  EXPECT_FALSE(composite.addAnimation(&first));  // already a child
  cHM_CompositeAnimation other(0, 1, 0);
  EXPECT_FALSE(other.addAnimation(&second));  // linked elsewhere
  EXPECT_FALSE(other.hasAnimation(&second));
  // An animation without neighbours is still taken: the only child of another
  // composite, or the only animation on the player's list.
  Recorder only(&ILinearInterpoler::mInstance, 0, 1, 10);
  Recorder listed(&ILinearInterpoler::mInstance, 0, 1, 10);
  EXPECT_TRUE(other.addAnimation(&only));
  EXPECT_FALSE(composite.addAnimation(&only));
  EXPECT_EQ(only.start(false, 0), 0);  // a child runs on its composite's time line only
  EXPECT_EQ(player->playListHead(), nullptr);
  listed.start(false, 0);
  EXPECT_FALSE(other.addAnimation(&listed));
  listed.stop();
  other.clear();
  EXPECT_EQ(only.getParent(), nullptr);
  EXPECT_EQ(composite.getDuration(), 500u);

  frameAt(0);
  composite.start(true, 0);
  std::vector<int> order;  // which child changed in each frame
  for (uint64_t t = 0; t <= 520; t += 20) {
    // Sizes before the frame; a frame in which both children or neither applied a value adds
    // nothing to order.
    const size_t f = first.values.size(), s = second.values.size();
    frameAt(t);
    if (second.values.size() > s && first.values.size() == f) order.push_back(2);
    if (first.values.size() > f && second.values.size() == s) order.push_back(1);
  }
  ASSERT_FALSE(order.empty());
  // Reversed, the second child's 300 to 500 ms are played first and the first child's 0 to 200 ms
  // last.
  EXPECT_EQ(order.front(), 2);
  EXPECT_EQ(order.back(), 1);
  EXPECT_EQ(first.values.back(), 0);  // the first child ends at its begin value
  EXPECT_TRUE(first.isStopped());
  EXPECT_TRUE(composite.isStopped());

  composite.removeAnimation(&second);
  EXPECT_EQ(composite.getDuration(), 200u);
}

TEST_F(Timing, RemainingTimeAndRestart) {
  Recorder a(&ILinearInterpoler::mInstance, 0, 100, 400);
  EXPECT_EQ(a.getRemainingTime(), 0u);
  frameAt(0);  // player time 0: still a real start, not "unscheduled"
  a.start(false, 0);
  EXPECT_TRUE(a.isScheduled());
  EXPECT_EQ(a.getRemainingTime(), 400u);
  frameAt(300);
  EXPECT_EQ(a.getRemainingTime(), 100u);
  a.start(false, 0);  // begins again from its beginning
  frameAt(400);
  // 100 of 400 ms since the restart at 300. Counted from the first start, 400 ms would have given
  // 100.
  EXPECT_EQ(a.values.back(), 25);
  a.stop();
  EXPECT_FALSE(a.isScheduled());
  EXPECT_EQ(a.getRemainingTime(), 0u);
}

TEST_F(Timing, PlayerTimeIsSixtyFourBitPastFortyNineDays) {
  Recorder a(&ILinearInterpoler::mInstance, 0, 100, 1000);
  // 4,320,000,000 ms against 4,294,967,296 for 2^32; cut to 32 bits it would read 25,032,704.
  const uint64_t late = 50ull * 24 * 3600 * 1000;  // past 2^32 ms
  frameAt(late);
  EXPECT_EQ(player->getTime(), late);
  a.start(false, 0);
  frameAt(late + 500);
  frameAt(late + 1000);
  EXPECT_EQ(a.values, (std::vector<int32_t>{50, 100}));
}

}  // namespace
