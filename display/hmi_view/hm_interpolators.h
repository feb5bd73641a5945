// Interpolators that shape a value over time, and the 16.16 fixed-point maths
// they use. Values are signed 32-bit; the interpolators compute in 64 bits so
// that long durations or wide ranges never overflow.
#pragma once

#include <cstdint>

extern const uint16_t sintab[719];  // round(65536 * sin(i / 8 degrees))

int32_t fixedSin(int32_t angle);  // angle in 16.16 degrees, result 16.16
int32_t fixedSqrt(int32_t x);
int32_t fixedAtan(int32_t x);
int32_t fixedAcos(int32_t x);

class IInterpoler {
 public:
  virtual ~IInterpoler() = default;
  virtual int32_t interpolate(int32_t begin, int32_t end, int32_t elapsed, int32_t duration) const = 0;
};

// b + (e - b) * t / d
class ILinearInterpoler : public IInterpoler {
 public:
  int32_t interpolate(int32_t begin, int32_t end, int32_t elapsed, int32_t duration) const override;
  static ILinearInterpoler mInstance;
};
// A full cycle around the middle: mid, begin at d/4, mid, end at 3d/4, mid.
class ISineInterpoler : public IInterpoler {
 public:
  int32_t interpolate(int32_t begin, int32_t end, int32_t elapsed, int32_t duration) const override;
  static ISineInterpoler mInstance;
};
// A full cosine cycle: end at 0, begin at d/2, end at d.
class ICosineInterpoler : public IInterpoler {
 public:
  int32_t interpolate(int32_t begin, int32_t end, int32_t elapsed, int32_t duration) const override;
  static ICosineInterpoler mInstance;
};
// Lags the linear value by 33 ms, eased toward the end by t / d.
class IDamper : public IInterpoler {
 public:
  int32_t interpolate(int32_t begin, int32_t end, int32_t elapsed, int32_t duration) const override;
  static IDamper mInstance;
};
// Ease-in-out half cosine from begin to end.
class ISineDamper : public IInterpoler {
 public:
  int32_t interpolate(int32_t begin, int32_t end, int32_t elapsed, int32_t duration) const override;
  static ISineDamper mInstance;
};
