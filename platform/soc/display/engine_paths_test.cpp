// Drawing engine: the row and span fast paths against the plain per-pixel
// paths, on random rectangles, colours, masks, mappings and fans in all three
// target formats. Each target sits between guard bytes, and the two runs must
// leave their whole blocks byte for byte alike, so a fast path that writes a
// pixel the per-pixel path does not (or misses one) fails.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "soc/core/regbus.h"
#include "soc/display/engine.h"
#include "soc/display/test_support.h"

namespace soc::display {
namespace {

using test::List;
using test::VideoBlock;
using test::xy;

constexpr int kGuardRows = 12;  // below the target: shapes reach at most 10 rows past it
constexpr int kGuardBytes = 256;

class Random {
 public:
  explicit Random(uint32_t seed) : g_(seed) {}
  int operator()(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g_); }
  uint32_t word() { return g_(); }
  bool chance(int percent) { return (*this)(0, 99) < percent; }

 private:
  std::mt19937 g_;
};

// The read-only sources every list draws from: pixels and alpha maps with runs
// of 0 and 255 between noise.
struct Sources {
  VideoBlock pixels{256 * 1024}, alpha{64 * 1024};
  explicit Sources(Random& r) {
    for (size_t i = 0; i < pixels.size(); i += 4) {
      const uint32_t w = r.word();
      std::memcpy(pixels.data() + i, &w, 4);
    }
    for (size_t i = 0; i < alpha.size();) {
      const int run = r(1, 40), kind = r(0, 2);
      for (int k = 0; k < run && i < alpha.size(); ++k, ++i)
        alpha.data()[i] = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<uint8_t>(r.word());
    }
  }
};

struct Shape {
  int bpp, w, h, pitch;
  uint32_t mode;
};

uint32_t fx(Random& r, int lo, int hi) {  // 16.16 value in [lo, hi] pixels with a random fraction
  return static_cast<uint32_t>(r(lo, hi) * 65536 + r(0, 0xFFFF));
}

// An address in the sources, or now and then one inside the target block
// itself (written as kInTarget + offset, see run_on).
constexpr uint32_t kInTarget = 0xDEAD0000;
uint32_t source(Random& r, const Sources& s, const Shape& z) {
  if (!r.chance(12)) return s.pixels.phys() + uint32_t(r(0, 64)) * z.bpp;
  // Often a few pixels from the target's first pixel, so that a row reads
  // what the same row writes.
  return kInTarget + uint32_t(r.chance(50) ? kGuardBytes + r(-4, 4) * z.bpp : r(0, 600) * z.bpp);
}

// Texture registers for a random texture of the sources, and the sampling mode.
void texture(List& l, Random& r, const Sources& s, const Shape& z) {
  const int tw = r(1, 48), th = r(1, 48);
  l({0xF1010113, source(r, s, z), 0xF1010119, uint32_t(tw) | uint32_t(th) << 16});
  l.reg(0x10B, (r.chance(50) ? 0x20 : 0) | (r.chance(40) ? 0x200000 : 0));
  const uint32_t blended = r.chance(50) ? 0x80 : 0;
  l.reg(0x10A, 0x20000600 | blended).reg(0x122, r.chance(30) ? 255 : r.chance(20) ? 0 : r(1, 254));
}

// Appends one random operation on target t of shape z.
void operation(List& l, Random& r, const Sources& s, const Shape& z) {
  const uint32_t fg = r.word() & 0xFFFF;
  l.reg(0x120, fg);
  switch (r(0, 6)) {
    case 0:  // opaque fill
    {
      const int y = r(0, z.h + 2);
      l({0x09410000, xy(r(0, z.w + 4), y), xy(r(0, z.w + 8), r(0, z.h + 10 - y))});
      break;
    }
    case 1: {  // copy, sometimes skipping transparent 16-bit pixels
      const int w = r(0, z.w + 4), sp = w + r(0, 20), y = r(0, z.h);
      l.reg(0x10C, r.chance(40) ? 2 : 0);
      l({0x0F440000, s.pixels.phys(), uint32_t(sp), xy(r(0, sp - w), r(0, 10)), 0, uint32_t(z.pitch),
         xy(r(0, z.w), y), xy(w, r(0, z.h + 10 - y))});
      break;
    }
    case 2: {  // alpha-map blend
      const int w = r(0, z.w + 4), cp = w + r(0, 20), ap = w + r(0, 20), y = r(0, z.h);
      l.reg(0x10C, r.chance(30) ? 2 : 0);
      l({0xF101011D, r.chance(10) ? kInTarget + uint32_t(r(0, 99)) : s.alpha.phys() + uint32_t(r(0, 63)), 0x1F000000,
         source(r, s, z), uint32_t(cp),
         xy(r(0, cp - w), r(0, 10)), uint32_t(ap), xy(r(0, ap - w), r(0, 10)), xy(r(0, z.w), y),
         xy(w, r(0, z.h + 10 - y))});
      break;
    }
    case 3:
    case 4: {  // span: colour or texture through a random mapping
      const bool textured = r.chance(75);
      if (textured) {
        texture(l, r, s, z);
        const int kind = r(0, 2);
        if (kind == 0) {  // identity from a random origin
          l({0xF1060030, fx(r, -4, 8), 0x10000, 0, fx(r, -4, 8), 0, 0x10000});
        } else if (kind == 1) {  // scale
          l({0xF1060030, fx(r, -4, 8), uint32_t(r(0x2000, 0x30000)), 0, fx(r, -4, 8), 0,
             uint32_t(r(0x2000, 0x30000))});
        } else {  // any affine mapping
          l({0xF1060030, fx(r, -20, 60), uint32_t(r(-0x20000, 0x20000)), uint32_t(r(-0x20000, 0x20000)),
             fx(r, -20, 60), uint32_t(r(-0x20000, 0x20000)), uint32_t(r(-0x20000, 0x20000))});
        }
      } else {
        l.reg(0x10A, 0x600 | (r.chance(60) ? 0x80 : 0)).reg(0x122, r.chance(20) ? 255 : r(0, 255));
      }
      const uint32_t left = fx(r, -6, z.w + 2);
      const bool straight = r.chance(50);
      const int top = r(-4, z.h + 2);
      l({0x05600000, uint32_t(top * 65536 + r(0, 0xFFFF)), left, straight ? 0 : uint32_t(r(-0x20000, 0x20000)), fx(r, -8, z.w + 8),
         uint32_t(r(-0x80000, 0x80000)), left + uint32_t(r(0, (z.w + 8) * 65536)),
         straight ? 0 : uint32_t(r(-0x20000, 0x20000)), 0, uint32_t(r(0, (z.h + 9 - top) * 65536))});
      break;
    }
    case 5: {  // triangle fan of the foreground
      l.reg(0x10A, 0x600 | (r.chance(50) ? 0x80 : 0)).reg(0x122, r(0, 255));
      auto pt = [&] { return xy(r(-8, z.w + 8), r(-6, z.h + 8)); };
      l({0x71FF0000, pt(), 0x71FF0001, pt()});
      for (int k = r(1, 3); k > 0; --k) l({0x07620002, pt()});
      break;
    }
    case 6: {  // textured quadrilateral
      texture(l, r, s, z);
      l({0xF1012010, 0x28, 0x21180000});
      const int n = r(3, 5);
      // Corners on pixel edges with whole or tiny texture coordinates: samples
      // fall exactly on texel edges and halves.
      const bool exact = r.chance(30);
      const uint32_t uvs[] = {0, 1, 2, 3, 0x8000, 0x10000};
      for (int k = 0; k < n; ++k) {
        if (exact) {
          l({0x30000000, uint32_t(r(-8, z.w + 8)) << 16, uint32_t(r(-6, z.h + 8)) << 16, uvs[r(0, 5)], uvs[r(0, 5)]});
        } else {
          l({0x30000000, fx(r, -8, z.w + 8), fx(r, -6, z.h + 8), uint32_t(r(-0x4000, 0x14000)),
             uint32_t(r(-0x4000, 0x14000))});
        }
      }
      l({0x23000000, 0xF1012010, 0x60});
      break;
    }
  }
}

// A random list for a target of shape z at address t (the copy's destination
// word is patched to t too).
std::vector<uint32_t> random_list(Random& r, const Sources& s, const Shape& z, bool& clipped_inside) {
  List l;
  l.target(0, uint32_t(z.pitch), z.mode);
  clipped_inside = false;
  if (r.chance(60)) {
    const int x0 = r(0, z.w), y0 = r(0, z.h);
    const int x1 = r(std::max(0, x0 - 2), z.w + 6), y1 = r(std::max(0, y0 - 2), z.h + 6);  // 12-bit registers
    l.clip(z.mode, x0, y0, x1, y1);
    clipped_inside = x1 < z.w && y1 < z.h;
  }
  for (int k = r(1, 3); k > 0; --k) operation(l, r, s, z);
  l.end();
  return l.words();
}

std::string describe(const Shape& z, const std::vector<uint32_t>& words) {
  std::string s = "\n" + std::to_string(z.bpp) + " bytes per pixel, " + std::to_string(z.w) + " x " +
                  std::to_string(z.h) + " pitch " + std::to_string(z.pitch) + ", list:";
  char buf[16];
  for (uint32_t w : words) {
    std::snprintf(buf, sizeof buf, " %08X", w);
    s += buf;
  }
  return s;
}

bool run_on(DrawingEngine& e, const VideoBlock& list, std::vector<uint32_t> words, uint32_t target) {
  // Target address register, the copies' destination operand and the sources
  // placed in the target block.
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i] == 0xF1020110) words[i + 1] = target & 0x7FFFFFF;
    if (words[i] == 0x0F440000) words[i + 4] = target;
    if (words[i] == 0xF1010113 || words[i] == 0xF101011D || words[i] == 0x1F000000)
      if ((words[i + 1] & 0xFFFF0000) == kInTarget) words[i + 1] = target - kGuardBytes + (words[i + 1] & 0xFFFF);
  }
  std::memcpy(list.data(), words.data(), words.size() * 4);
  return e.run(list.phys(), static_cast<uint32_t>(words.size()));
}

TEST(EnginePaths, FastPathsDrawTheReferencePixelsAndNothingElse) {
  Random r(20261226);
  Sources s(r);
  VideoBlock list(64 * 1024);
  DrawingEngine fast, narrow, reference;
  reference.set_reference_paths(true);
  narrow.set_wide_vectors(false);  // the SSE2 loops of the fast paths, wherever AVX2 runs
  for (int iter = 0; iter < 4000; ++iter) {
    Shape z;
    const int f = r(0, 2);
    z.bpp = f == 0 ? 1 : f == 1 ? 2 : 4;
    z.mode = f == 0 ? 0 : f == 1 ? 0x8000 : 0x10000;
    z.w = r(1, 90);
    z.h = r(1, 40);
    z.pitch = z.w + (r.chance(50) ? 0 : r(1, 9));
    const int misalign = r.chance(10) ? r(1, 3) : 0;  // targets need not be aligned
    // Room after the guard rows for sources placed in the block.
    const size_t bytes = size_t(z.pitch) * (z.h + kGuardRows) * z.bpp + 2 * kGuardBytes + 32 * 1024;
    VideoBlock a(bytes), b(bytes), c(bytes);
    for (size_t i = 0; i < bytes; ++i) a.data()[i] = static_cast<uint8_t>(r.word());
    std::memcpy(b.data(), a.data(), bytes);
    std::memcpy(c.data(), a.data(), bytes);
    const std::vector<uint8_t> before(a.data(), a.data() + bytes);
    bool clipped_inside = false;
    const std::vector<uint32_t> words = random_list(r, s, z, clipped_inside);
    const uint32_t off = kGuardBytes + misalign;
    const bool ok_fast = run_on(fast, list, words, a.phys() + off);
    const bool ok_ref = run_on(reference, list, words, b.phys() + off);
    const bool ok_narrow = run_on(narrow, list, words, c.phys() + off);
    ASSERT_EQ(ok_fast, ok_ref) << "list " << iter << ": " << fast.last_fault() << " / " << reference.last_fault();
    ASSERT_EQ(ok_narrow, ok_ref) << "list " << iter << ": " << narrow.last_fault() << " / " << reference.last_fault();
    ASSERT_EQ(fast.last_fault(), reference.last_fault()) << "list " << iter;
    for (size_t i = 0; i < bytes; ++i) {
      ASSERT_EQ(a.data()[i], b.data()[i]) << "list " << iter << ": byte " << i
                                          << " (pixel " << (int64_t(i) - off) / z.bpp << ")" << describe(z, words);
      ASSERT_EQ(c.data()[i], b.data()[i]) << "list " << iter << " without AVX2: byte " << i
                                          << " (pixel " << (int64_t(i) - off) / z.bpp << ")" << describe(z, words);
    }
    if (clipped_inside) {
      // Clipped to the target: every byte outside its w x h pixels is as before.
      for (size_t i = 0; i < bytes; ++i) {
        const int64_t p = int64_t(i) - off;
        const int64_t y = p >= 0 ? p / (int64_t(z.pitch) * z.bpp) : -1;
        const int64_t x = p >= 0 ? (p % (int64_t(z.pitch) * z.bpp)) / z.bpp : -1;
        if (y >= 0 && y < z.h && x < z.w) continue;
        ASSERT_EQ(a.data()[i], before[i]) << "list " << iter << ": byte " << i << " outside the target changed"
                                          << describe(z, words);
      }
    }
  }
  soc::clear_faults();
}

}  // namespace
}  // namespace soc::display
