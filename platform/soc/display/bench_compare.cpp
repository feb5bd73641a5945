// Comparison mode of the drawing-engine benchmark: every case runs through the
// engine, through pixman (the same operation on ARGB32, and on the 16-bit
// format for the pixel check) and through a memcpy of the same bytes, in
// interleaved rounds so that load from other processes hits all three alike.
// Prints medians and spreads, and checks that engine and pixman produced the
// same pixels within each case's stated rounding.
#include "soc/display/bench_compare.h"

#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "soc/display/engine.h"
#include "soc/display/test_support.h"

namespace soc::display::bench {
namespace {

using test::List;
using test::VideoBlock;
using test::xy;

// Every full-size picture has this size. Rows take 5120 bytes at 32 bits, 2560 at 16 and 1280 for
// masks, all whole 32-bit words, which pixman requires of a stride.
constexpr int kW = 1280, kH = 422;
constexpr uint16_t kFg = 0xC1E7;  // device colour of fills and colour blends
constexpr unsigned kAlpha = 128;

struct Size {
  const char* name;
  int w, h, x, y;  // rectangle drawn in the 1280 x 422 target
};
// Cases keep pointers to these entries, and run_comparison pairs a 16-bit case with its 32-bit one
// by comparing the pointers. The rectangles must lie inside the target, because the pixman fill,
// the blit and the memcpy do not clip.
constexpr Size kSizes[] = {{"1280x422", kW, kH, 0, 0}, {"300x100", 300, 100, 101, 57}, {"64x64", 64, 64, 333, 201}};

enum Kind {
  kFill,
  kCopy,
  kColourAlpha,
  kMaskNoise,
  kMaskGlyph,
  kTexCopy,
  kImageAlpha,
  kScaleNearest,
  kScaleBilinear,
  kRotateNearest,
  kRotateBilinear,
};
struct KindInfo {
  Kind kind;
  const char* name;
  int tol;        // largest channel difference (8-bit levels; 5-bit on 16-bit)
  double frac;    // share of pixels allowed beyond tol (texel choice at edges)
};
constexpr KindInfo kKinds[] = {
    {kFill, "fill", 0, 0},
    {kCopy, "copy", 0, 0},
    {kColourAlpha, "colour alpha 128", 1, 0},
    {kMaskNoise, "a8 mask noise", 1, 0},
    {kMaskGlyph, "a8 mask glyphs", 1, 0},
    {kTexCopy, "texture identity", 0, 0},
    {kImageAlpha, "image alpha 128", 1, 0},
    {kScaleNearest, "scale 1.5 nearest", 0, 0.01},
    {kScaleBilinear, "scale 1.5 bilinear", 6, 0.01},
    {kRotateNearest, "rotate 30 nearest", 0, 0.05},
    {kRotateBilinear, "rotate 30 bilinear", 6, 0.08},
};

// Turns 5 bits into 8 by repeating the top three bits below, so the ends stay exact: 0 gives 0, 16
// gives 132 and 31 gives 255.
uint32_t widen(uint32_t c) { return c << 3 | c >> 2; }
// The single alpha bit becomes 0 or 255. For example 0xC1E7 has channels 16, 15 and 7 with the top
// bit set and turns into 0xFF847B39.
uint32_t to32(uint16_t c) {
  return ((c & 0x8000) ? 0xFF000000u : 0) | widen((c >> 10) & 31) << 16 | widen((c >> 5) & 31) << 8 | widen(c & 31);
}
// Cuts each channel to its top five bits and sets the alpha bit from 128 upwards. This exactly
// undoes to32, as 132 shifted right by three is 16 again.
uint16_t to16(uint32_t c) {
  return static_cast<uint16_t>(((c >> 24) >= 128 ? 0x8000 : 0) | ((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 |
                               ((c >> 3) & 31));
}

// A fixed start value gives the same noise in each run of the program. The state must not be 0,
// because the shifts and exclusive ors would then return 0 for ever.
uint32_t rng_state = 12345;
uint32_t rnd() {
  rng_state ^= rng_state << 13;
  rng_state ^= rng_state >> 17;
  rng_state ^= rng_state << 5;
  return rng_state;
}

// ARGB32 contents of every source, converted for the 16-bit runs.
struct Pictures {
  std::vector<uint32_t> image, target;
  std::vector<uint8_t> noise, glyphs;
  Pictures() : image(size_t{kW} * kH), target(size_t{kW} * kH), noise(size_t{kW} * kH), glyphs(size_t{kW} * kH) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const size_t i = size_t(y) * kW + x;
        // A smooth picture with some structure: gradients and soft rings.
        const double d = std::hypot(x - 640.0, y - 211.0);
        // Scaled so that the last column and the last row reach exactly 255: x = 1279 gives 1279 *
        // 255 / 1279.
        const uint32_t r = (x * 255) / (kW - 1), g = (y * 255) / (kH - 1);
        const uint32_t b = static_cast<uint32_t>(127.5 + 127.5 * std::sin(d / 9.0));
        image[i] = 0xFF000000u | r << 16 | g << 8 | b;
        // The background is opaque and changes from pixel to pixel, so a blend that reads the
        // wrong target pixel is likely to show up in the check.
        target[i] = 0xFF000000u | ((x * 7 + y * 3) & 255) << 16 | ((x ^ y) & 255) << 8 | ((y * 5) & 255);
        noise[i] = static_cast<uint8_t>(rnd() >> 24);
        // Glyph-like coverage: 12 x 18 cells holding strokes with soft edges.
        const int cx = x % 12, cy = y % 18;
        const bool stroke = (cx >= 3 && cx <= 5 && cy >= 2 && cy <= 15) || (cy >= 8 && cy <= 9 && cx >= 3 && cx <= 9);
        const bool edge = (cx == 2 || cx == 6) && cy >= 2 && cy <= 15;
        // Gives the blends all three kinds of coverage: full, none and partial. Edge values run
        // from 62 at cy = 2 to 205 at cy = 15. A stroke wins over an edge, so cx = 6 in rows 8 and
        // 9 is 255.
        glyphs[i] = stroke ? 255 : (edge ? static_cast<uint8_t>(40 + (cy * 11) % 180) : 0);
      }
  }
};

struct Sample {
  std::vector<double> ns;  // per operation, one per round
  // Sorts a copy, so the samples stay in round order. An even count takes the upper of the two
  // middle values, such as index 2 of 4, and no samples give 0.
  double median() const {
    std::vector<double> v = ns;
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
  }
  // Interquartile range relative to the median, in percent.
  double spread() const {
    std::vector<double> v = ns;
    std::sort(v.begin(), v.end());
    // Below four samples the quartiles mean little, so the spread is given as 0. With eight
    // samples it is the difference between indexes 6 and 2.
    if (v.size() < 4) return 0;
    const double m = median();
    return m > 0 ? 100.0 * (v[v.size() * 3 / 4] - v[v.size() / 4]) / m : 0;
  }
};

// Nanoseconds per call of f, over enough calls to last about 2 ms.
double time_ns(const std::function<void()>& f, int& reps) {
  using clock = std::chrono::steady_clock;
  // Zero means not calibrated yet. The batch doubles until it takes over 1 ms: a 10 microsecond
  // call stops at 128, as 64 calls take 0.64 ms. The caller keeps reps, so later rounds repeat the
  // same number of calls, and the calibrating batches are not part of the result.
  if (reps == 0) {
    reps = 1;
    for (;;) {
      const auto t0 = clock::now();
      for (int k = 0; k < reps; ++k) f();
      const double s = std::chrono::duration<double>(clock::now() - t0).count();
      // The second condition ends the doubling for calls too short to fill a millisecond, at
      // 2097152 repetitions at most.
      if (s > 1e-3 || reps > (1 << 20)) break;
      reps *= 2;
    }
  }
  const auto t0 = clock::now();
  for (int k = 0; k < reps; ++k) f();
  return std::chrono::duration<double, std::nano>(clock::now() - t0).count() / reps;
}

struct Runner {
  std::function<void()> run;
  int reps = 0;
  Sample sample;
};

// One operation at one size and format, with its three runners and their samples. bpp is in bytes,
// 4 or 2, while info and size point into the constant tables above.
struct Case {
  Kind kind;
  const KindInfo* info;
  const Size* size;
  int bpp;
  Runner engine, pixman, copy;
  std::string check;
  bool ok = true;
  bool has_pixman = true;
};

pixman_format_code_t fmt(int bpp) { return bpp == 4 ? PIXMAN_a8r8g8b8 : PIXMAN_a1r5g5b5; }

// Everything one pixel format needs: engine-side video memory and
// pixman-side images of the same contents.
struct Surfaces {
  int bpp;
  VideoBlock target, image, texture, noise, glyphs, list;
  std::vector<uint8_t> initial;                  // target contents before each check
  // pixman's pictures live in video memory too, so that both read and write
  // the same kind of pages.
  VideoBlock pix_target, pix_image, pix_texture;
  // Sized for 4 bytes per pixel so that they serve both formats. The memcpy runs use their own
  // buffers and leave the compared targets alone.
  std::vector<uint8_t> copy_src, copy_dst;
  pixman_image_t *p_target = nullptr, *p_image = nullptr, *p_noise = nullptr, *p_glyphs = nullptr;

  Surfaces(int bpp, const Pictures& pics)
      : bpp(bpp),
        target(size_t{kW} * kH * bpp),
        image(size_t{kW} * kH * bpp),
        texture(size_t{kW} * kH * bpp),
        noise(size_t{kW} * kH),
        glyphs(size_t{kW} * kH),
        list(64 * 1024),
        initial(size_t{kW} * kH * bpp),
        pix_target(size_t{kW} * kH * bpp),
        pix_image(size_t{kW} * kH * bpp),
        pix_texture(size_t{kW} * kH * bpp),
        copy_src(size_t{kW} * kH * 4),
        copy_dst(size_t{kW} * kH * 4) {
    for (size_t i = 0; i < size_t{kW} * kH; ++i) {
      // The background goes into initial, not into the target; the reset at the end of the
      // constructor copies it to both targets.
      put(initial.data(), i, pics.target[i]);
      put(image.data(), i, pics.image[i]);
    }
    std::memcpy(noise.data(), pics.noise.data(), pics.noise.size());
    std::memcpy(glyphs.data(), pics.glyphs.data(), pics.glyphs.size());
    // Copied from the engine's image after conversion, so both sides read identical bytes, 16-bit
    // rounding included.
    std::memcpy(pix_image.as<uint32_t>(), image.data(), size_t{kW} * kH * bpp);
    std::memset(copy_src.data(), 0x5A, copy_src.size());
    // The pixman images are wrappers around memory owned by the blocks, with strides in bytes. The
    // two masks are read from the same block by both sides.
    p_target = pixman_image_create_bits(fmt(bpp), kW, kH, pix_target.as<uint32_t>(), kW * bpp);
    p_image = pixman_image_create_bits(fmt(bpp), kW, kH, pix_image.as<uint32_t>(), kW * bpp);
    p_noise = pixman_image_create_bits(PIXMAN_a8, kW, kH, reinterpret_cast<uint32_t*>(noise.data()), kW);
    p_glyphs = pixman_image_create_bits(PIXMAN_a8, kW, kH, reinterpret_cast<uint32_t*>(glyphs.data()), kW);
    reset();
  }
  ~Surfaces() {
    // Drops the wrappers first; the blocks under them are members and are freed after this body
    // has run.
    for (pixman_image_t* p : {p_target, p_image, p_noise, p_glyphs}) pixman_image_unref(p);
  }
  // Stores one pixel in the format of this object. The index counts pixels, not bytes, and memcpy
  // keeps the byte buffer free of aliasing trouble.
  void put(uint8_t* mem, size_t i, uint32_t argb) const {
    if (bpp == 4) {
      std::memcpy(mem + 4 * i, &argb, 4);
    } else {
      const uint16_t v = to16(argb);
      std::memcpy(mem + 2 * i, &v, 2);
    }
  }
  void reset() {
    std::memcpy(target.data(), initial.data(), initial.size());
    std::memcpy(pix_target.as<uint32_t>(), initial.data(), initial.size());
  }
  // Texture of tw x th texels (pitch tw) cut from the picture, in both memories.
  pixman_image_t* make_texture(int tw, int th) {
    // Takes the top left corner of the picture and packs its rows without gaps. The texture memory
    // is shared by all cases of one format, so each call overwrites the previous texture. The
    // caller owns the returned image, and tw * bpp must be a multiple of 4 for pixman.
    for (int y = 0; y < th; ++y) {
      std::memcpy(texture.data() + size_t(y) * tw * bpp, image.data() + size_t(y) * kW * bpp, size_t(tw) * bpp);
    }
    std::memcpy(pix_texture.as<uint32_t>(), texture.data(), size_t(tw) * th * bpp);
    return pixman_image_create_bits(fmt(bpp), tw, th, pix_texture.as<uint32_t>(), tw * bpp);
  }
};

uint32_t mode(int bpp) { return bpp == 4 ? 0x10000 : 0x8000; }
// Converts to 16.16 fixed point, rounding to nearest: 1.5 gives 0x18000. Going through a signed
// type keeps negative positions in two's complement, so -1 gives 0xFFFF0000.
uint32_t fx(double v) { return static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 65536.0))); }

// Builds the engine list and the pixman operation of one case; the pixman
// images it creates go to owned.
void build(Case& c, Surfaces& s, std::vector<pixman_image_t*>& owned) {
  // Nothing is drawn here; the operations are stored as lambdas for check and the timing rounds.
  // They hold s by reference or keep pointers to its images, so the Surfaces must outlive the
  // calls.
  const Size& z = *c.size;
  const int bpp = c.bpp;
  List l;
  l.target(s.target.phys(), kW, mode(bpp));
  l.clip(mode(bpp), 0, 0, kW - 1, kH - 1);
  const uint32_t pos = xy(z.x, z.y), size = xy(z.w, z.h);
  const uint32_t argb_fg = to32(kFg);
  // Emits a rectangle with its edges in 16.16, hence the shifts by 16: x = 101 with w = 300 gives
  // 0x650000 on the left and 0x1910000 on the right. The first argument goes into register 0x10A
  // ahead of the drawing command.
  auto span = [&](uint32_t source, int x, int y, int w, int h) {
    l.reg(0x10A, source);
    l({0x05600000, uint32_t(y) << 16, uint32_t(x) << 16, 0, uint32_t(x) << 16, 0, uint32_t(x + w) << 16, 0, 0,
       uint32_t(h) << 16});
  };
  pixman_image_t* dst = s.p_target;
  switch (c.kind) {
    case kFill:
      l.reg(0x120, kFg)({0x09410000, pos, size});
      c.pixman.run = [&s, z, bpp, argb_fg] {
        // pixman_fill and pixman_blt take strides in 32-bit words and depths in bits, unlike the
        // byte strides of the images: 1280 words at 32 bits, 640 at 16.
        pixman_fill(s.pix_target.as<uint32_t>(), kW * bpp / 4, bpp * 8, z.x, z.y, z.w, z.h,
                    bpp == 4 ? argb_fg : kFg);
      };
      break;
    case kCopy:
      l({0x0F440000, s.image.phys(), kW, pos, s.target.phys(), kW, pos, size});
      c.pixman.run = [&s, z, bpp] {
        pixman_blt(s.pix_image.as<uint32_t>(), s.pix_target.as<uint32_t>(), kW * bpp / 4, kW * bpp / 4, bpp * 8, bpp * 8, z.x, z.y,
                   z.x, z.y, z.w, z.h);
      };
      break;
    case kColourAlpha: {
      l.reg(0x120, kFg).reg(0x122, kAlpha);
      span(0x680, z.x, z.y, z.w, z.h);
      // Multiplying by 257 widens 8 bits to the 16 that pixman_color_t holds: 0x84 becomes 0x8484
      // and 255 becomes 65535.
      pixman_color_t col{uint16_t(((argb_fg >> 16) & 255) * 257), uint16_t(((argb_fg >> 8) & 255) * 257),
                         uint16_t((argb_fg & 255) * 257), 0xFFFF};
      pixman_color_t m{0, 0, 0, uint16_t(kAlpha * 257)};
      pixman_image_t* solid = pixman_image_create_solid_fill(&col);
      pixman_image_t* mask = pixman_image_create_solid_fill(&m);
      // Source IN constant alpha, pre-multiplied into one solid colour.
      pixman_image_t* pre = pixman_image_create_bits(PIXMAN_a8r8g8b8, 1, 1, nullptr, 0);
      // The OVER operator expects colours already multiplied by their alpha. One pixel is computed
      // up front, where red 132 at alpha 128 becomes about 66, so the timed call needs no mask.
      // The null pixel pointer makes pixman allocate the memory itself.
      pixman_image_composite32(PIXMAN_OP_SRC, solid, mask, pre, 0, 0, 0, 0, 0, 0, 1, 1);
      const uint32_t p = *pixman_image_get_data(pre);
      pixman_color_t pc{uint16_t(((p >> 16) & 255) * 257), uint16_t(((p >> 8) & 255) * 257),
                        uint16_t((p & 255) * 257), uint16_t((p >> 24) * 257)};
      pixman_image_t* src = pixman_image_create_solid_fill(&pc);
      // The stored lambda uses src later, so it stays alive through owned. The other three were
      // needed just to compute the colour and are released at once.
      owned.push_back(src);
      pixman_image_unref(solid);
      pixman_image_unref(mask);
      pixman_image_unref(pre);
      c.pixman.run = [src, dst, z] { pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, z.x, z.y, z.w, z.h); };
      break;
    }
    case kMaskNoise:
    case kMaskGlyph: {
      const VideoBlock& a = c.kind == kMaskNoise ? s.noise : s.glyphs;
      pixman_image_t* mask = c.kind == kMaskNoise ? s.p_noise : s.p_glyphs;
      l({0xF101011D, a.phys(), 0x1F000000, s.image.phys(), kW, pos, kW, pos, pos, size});
      pixman_image_t* src = s.p_image;
      c.pixman.run = [src, mask, dst, z] {
        // Picture, mask and target are all addressed at the same position. The picture is opaque,
        // so it needs no multiplying beforehand: coverage 255 replaces the target pixel and 0
        // leaves it.
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, z.x, z.y, z.x, z.y, z.x, z.y, z.w, z.h);
      };
      break;
    }
    case kTexCopy:
    case kImageAlpha: {
      pixman_image_t* texture_image = s.make_texture(z.w, z.h);
      owned.push_back(texture_image);
      // The texture size is packed as width in the low half and height in the high half: 300 x 100
      // gives 0x0064012C.
      l({0xF1010113, s.texture.phys(), 0xF1010119, uint32_t(z.w) | uint32_t(z.h) << 16}).reg(0x10B, 0);
      // The two 0x10000 words are a step of one texel per pixel in 16.16; the scaling cases below
      // put their smaller step in the same places.
      l({0xF1060030, 0, 0x10000, 0, 0, 0, 0x10000});
      // Set for both kinds, which differ in the source word passed to span. The plain copy is
      // compared with an unblended pixman copy at tolerance 0, so the alpha must have no effect
      // there.
      l.reg(0x122, kAlpha);
      span(c.kind == kTexCopy ? 0x20000600 : 0x20000680, z.x, z.y, z.w, z.h);
      pixman_image_t* src = texture_image;
      if (c.kind == kTexCopy) {
        c.pixman.run = [src, dst, z] { pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, z.x, z.y, z.w, z.h); };
      } else {
        pixman_color_t m{0, 0, 0, uint16_t(kAlpha * 257)};
        pixman_image_t* mask = pixman_image_create_solid_fill(&m);
        owned.push_back(mask);
        c.pixman.run = [src, mask, dst, z] {
          pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, z.x, z.y, z.w, z.h);
        };
      }
      break;
    }
    case kScaleNearest:
    case kScaleBilinear: {
      // Two thirds of the size, rounded up: 64 pixels need 43 texels, made 44 because 43 texels of
      // 2 bytes would be 86 bytes and not whole words. For 1280 x 422 this gives 854 x 282.
      const int tw = ((z.w * 2 + 2) / 3 + 1) & ~1, th = (z.h * 2 + 2) / 3;  // even: pixman rows are whole words
      pixman_image_t* texture_image = s.make_texture(tw, th);
      owned.push_back(texture_image);
      // The division rounds down to 0xAAAA, just below two thirds, so the last of 1280 pixels
      // starts near texel 852.7, inside the 854 available.
      const uint32_t step = 0x10000 * 2 / 3;
      l({0xF1010113, s.texture.phys(), 0xF1010119, uint32_t(tw) | uint32_t(th) << 16});
      l.reg(0x10B, c.kind == kScaleBilinear ? 0x20 : 0);
      l({0xF1060030, 0, step, 0, 0, 0, step});
      span(0x20000600, z.x, z.y, z.w, z.h);
      pixman_image_t* src = texture_image;
      pixman_transform_t t;
      // A pixman transform leads from target to source, the same direction as the engine's step,
      // so the value is used without inverting it.
      pixman_transform_init_scale(&t, step, step);
      pixman_image_set_transform(src, &t);
      pixman_image_set_filter(src, c.kind == kScaleBilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
      // Bilinear sampling at the border can ask for texels outside the texture; padding repeats
      // the edge texel there instead of mixing in transparency.
      pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
      c.pixman.run = [src, dst, z] { pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, z.x, z.y, z.w, z.h); };
      break;
    }
    case kRotateNearest:
    case kRotateBilinear: {
      // The picture of the case's size turned 30 degrees about its centre.
      pixman_image_t* texture_image = s.make_texture(z.w, z.h);
      owned.push_back(texture_image);
      const double a = 30.0 * M_PI / 180.0, ca = std::cos(a), sa = std::sin(a);
      const double cx = z.x + z.w / 2.0, cy = z.y + z.h / 2.0;
      // Corners and texture coordinates share an index and go round the outline in the same order.
      // Changing one table without the other would twist or mirror the picture. Here 0x10000
      // stands for the full width or height of the texture.
      const double corner[4][2] = {{0, 0}, {0, double(z.h)}, {double(z.w), double(z.h)}, {double(z.w), 0}};
      const uint32_t uv[4][2] = {{0, 0}, {0, 0x10000}, {0x10000, 0x10000}, {0x10000, 0}};
      l({0xF1010113, s.texture.phys(), 0xF1010119, uint32_t(z.w) | uint32_t(z.h) << 16});
      l.reg(0x10B, c.kind == kRotateBilinear ? 0x20 : 0).reg(0x10A, 0x20000600);
      l({0xF1012010, 0x28, 0x21180000});
      double bx0 = 1e9, by0 = 1e9, bx1 = -1e9, by1 = -1e9;
      for (int k = 0; k < 4; ++k) {
        const double px = corner[k][0] - z.w / 2.0, py = corner[k][1] - z.h / 2.0;
        const double X = cx + px * ca - py * sa, Y = cy + px * sa + py * ca;
        // Corners may lie outside the target: at full size the lower left one lands near x =
        // -19.8, which fx has to pass on as a negative number.
        l({0x30000000, fx(X), fx(Y), uv[k][0], uv[k][1]});
        bx0 = std::min(bx0, X), by0 = std::min(by0, Y), bx1 = std::max(bx1, X), by1 = std::max(by1, Y);
      }
      l({0x23000000, 0xF1012010, 0x60});
      // pixman maps target pixels back into the picture.
      pixman_image_t* src = texture_image;
      pixman_transform_t t;
      pixman_transform_init_identity(&t);
      // The steps take effect in the order of the calls and undo the turn: move the centre to the
      // origin, rotate by -30 degrees, move to the middle of the picture. For 300 x 100 the target
      // centre (251, 107) becomes (0, 0) and then (150, 50).
      pixman_transform_translate(&t, nullptr, pixman_double_to_fixed(-cx), pixman_double_to_fixed(-cy));
      pixman_transform_rotate(&t, nullptr, pixman_double_to_fixed(ca), pixman_double_to_fixed(-sa));
      pixman_transform_translate(&t, nullptr, pixman_double_to_fixed(z.w / 2.0), pixman_double_to_fixed(z.h / 2.0));
      pixman_image_set_transform(src, &t);
      pixman_image_set_filter(src, c.kind == kRotateBilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
      // Outside the picture the samples are transparent, so OVER leaves the background in the
      // corners of the bounding box that the turned rectangle does not reach.
      pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
      const int x0 = std::max(0, int(std::floor(bx0))), y0 = std::max(0, int(std::floor(by0)));
      const int x1 = std::min(kW, int(std::ceil(bx1))), y1 = std::min(kH, int(std::ceil(by1)));
      c.pixman.run = [src, dst, x0, y0, x1, y1] {
        // The source origin equals the target origin, because the transform above expects absolute
        // target coordinates. The box was rounded outwards and cut to the target beforehand.
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
      };
      break;
    }
  }
  l.end();
  // A std::function must be copyable, so the lambda shares ownership of the engine and the list
  // block, and both last as long as the case does. The list size counts 32-bit words, hence the
  // factor 4 for the block.
  auto engine = std::make_shared<DrawingEngine>();
  auto list = std::make_shared<VideoBlock>(l.size() * 4 + 64);
  l.write_to(*list);
  const uint32_t n = static_cast<uint32_t>(l.size());
  c.engine.run = [engine, list, n] {
    // A fault ends the whole program with status 1, so no figures are printed for a list that did
    // not run.
    if (!engine->run(list->phys(), n)) {
      std::fprintf(stderr, "engine fault: %s\n", engine->last_fault().c_str());
      std::exit(1);
    }
  };
  // memcpy of the rectangle's bytes, row by row.
  c.copy.run = [&s, z, bpp] {
    // Uses the pitch of the full target, so the copy skips between rows as the drawing does: at 32
    // bits the 300 x 100 rectangle starts at byte 57 * 5120 + 404 = 292244.
    const size_t row = size_t(kW) * bpp, off = size_t(z.y) * row + size_t(z.x) * bpp;
    for (int j = 0; j < z.h; ++j)
      std::memcpy(s.copy_dst.data() + off + j * row, s.copy_src.data() + off + j * row, size_t(z.w) * bpp);
  };
}

// Compares the engine's target with pixman's after one run of each.
void check(Case& c, Surfaces& s) {
  // Blends depend on what is already in the target, so both sides must start from the same
  // background. The whole target is compared, which also catches pixels drawn outside the
  // rectangle.
  s.reset();
  c.engine.run();
  c.pixman.run();
  const int bpp = c.bpp;
  int worst = 0;
  size_t off = 0, n = size_t{kW} * kH;
  for (size_t i = 0; i < n; ++i) {
    int d = 0;
    if (bpp == 4) {
      uint32_t a, b;
      std::memcpy(&a, s.target.data() + 4 * i, 4);
      std::memcpy(&b, s.pix_target.data() + 4 * i, 4);
      for (int sh = 0; sh < 32; sh += 8) d = std::max(d, std::abs(int((a >> sh) & 255) - int((b >> sh) & 255)));
    } else {
      uint16_t a, b;
      std::memcpy(&a, s.target.data() + 2 * i, 2);
      std::memcpy(&b, s.pix_target.data() + 2 * i, 2);
      for (int sh = 0; sh < 15; sh += 5) d = std::max(d, std::abs(int((a >> sh) & 31) - int((b >> sh) & 31)));
      // One alpha bit has no small difference, so a mismatch counts as 255, which is beyond every
      // tolerance in the table.
      if ((a ^ b) & 0x8000) d = 255;
    }
    worst = std::max(worst, d);
    if (d > c.info->tol) ++off;
  }
  const double share = double(off) / double(n);
  // With a share of 0 allowed, one pixel is enough to fail, although the text below then shows it
  // as 0.00%.
  c.ok = share <= c.info->frac;
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s max %d, %.2f%% > %d", c.ok ? "ok" : "FAIL", worst, 100.0 * share, c.info->tol);
  c.check = buf;
}

}  // namespace

// Returns 0 when the pixel checks of all selected cases pass and 1 otherwise. The filter is a
// plain substring of labels such as "fill 64x64 32", and null selects everything.
int run_comparison(int rounds, const char* only) {
  Pictures pics;
  Surfaces s32(4, pics), s16(2, pics);
  std::vector<std::unique_ptr<Case>> cases;
  std::vector<pixman_image_t*> owned;
  for (int bpp : {4, 2})
    for (const KindInfo& k : kKinds)
      for (const Size& z : kSizes) {
        const std::string label = std::string(k.name) + " " + z.name + " " + (bpp == 4 ? "32" : "16");
        if (only != nullptr && label.find(only) == std::string::npos) continue;
        auto c = std::make_unique<Case>();
        c->kind = k.kind;
        c->info = &k;
        c->size = &z;
        c->bpp = bpp;
        build(*c, bpp == 4 ? s32 : s16, owned);
        // Must follow its own build directly: the next build of a texture case in this format
        // overwrites the shared texture memory.
        check(*c, bpp == 4 ? s32 : s16);
        cases.push_back(std::move(c));
      }
  // On 16-bit the pixman figure is its ARGB32 run of the same case; the
  // 16-bit pixman run above only checks the pixels.
  for (int r = 0; r < rounds; ++r) {
    for (auto& c : cases) {
      // The first round also settles the repetition counts, which stay in the runners for the
      // rounds after it.
      c->engine.sample.ns.push_back(time_ns(c->engine.run, c->engine.reps));
      if (c->bpp == 4) c->pixman.sample.ns.push_back(time_ns(c->pixman.run, c->pixman.reps));
      c->copy.sample.ns.push_back(time_ns(c->copy.run, c->copy.reps));
    }
    std::fprintf(stderr, "round %d of %d\r", r + 1, rounds);
  }
  std::fprintf(stderr, "\n");
  std::printf("Medians of %d interleaved rounds in microseconds (spread: interquartile range / median).\n", rounds);
  std::printf("On 16-bit, 'pixman' is pixman's time for the same case on ARGB32; the check is against pixman on 1555.\n");
  std::printf("%-20s %-9s %-3s %10s %6s %10s %6s %10s %8s %8s  %s\n", "case", "size", "fmt", "engine", "+-%", "pixman",
              "+-%", "memcpy", "/pixman", "/memcpy", "pixels");
  bool all_ok = true;
  for (auto& c : cases) {
    // A 16-bit case borrows the pixman times of its 32-bit partner. If the filter left the partner
    // out, ref stays on the case itself, which has no pixman samples, so the time and the ratio
    // print as 0.
    const Case* ref = c.get();
    if (c->bpp == 2)
      for (auto& o : cases)
        if (o->bpp == 4 && o->kind == c->kind && o->size == c->size) ref = o.get();
    // Samples are in nanoseconds and the table in microseconds. A ratio below 1 means the engine
    // was the faster one.
    const double e = c->engine.sample.median() / 1000, p = ref->pixman.sample.median() / 1000,
                 m = c->copy.sample.median() / 1000;
    std::printf("%-20s %-9s %-3s %10.2f %6.1f %10.2f %6.1f %10.2f %8.2f %8.2f  %s\n", c->info->name, c->size->name,
                c->bpp == 4 ? "32" : "16", e, c->engine.sample.spread(), p, ref->pixman.sample.spread(), m,
                p > 0 ? e / p : 0, m > 0 ? e / m : 0, c->check.c_str());
    // Pixels alone decide the result; slow timings do not change the exit value.
    all_ok = all_ok && c->ok;
  }
  // The images wrap memory inside the two Surfaces, so they are released here while those still
  // exist. The stored lambdas keep raw pointers to them and must not run after this.
  for (pixman_image_t* p : owned) pixman_image_unref(p);
  return all_ok ? 0 : 1;
}

}  // namespace soc::display::bench
