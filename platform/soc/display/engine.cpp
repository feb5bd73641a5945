#include "soc/display/engine.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "kernel/physmem/physmem.h"
#include "soc/display/fault.h"

namespace soc::display {
namespace {

constexpr uint32_t kSegment = 0x08000000u;
constexpr uint32_t kAddrMask = 0x07FFFFFFu;

// Register numbers.
enum : uint32_t {
  kRegTexMap = 0x0030,  // .. 0x0035
  kRegMode = 0x0108,
  kRegLine = 0x0109,
  kRegSource = 0x010A,
  kRegSampling = 0x010B,
  kRegCopySrc = 0x010C,
  kRegTarget = 0x0110,
  kRegPitch = 0x0111,
  kRegTexAddr = 0x0113,
  kRegClipX0 = 0x0115,
  kRegClipX1 = 0x0116,
  kRegClipY0 = 0x0117,
  kRegClipY1 = 0x0118,
  kRegTexSize = 0x0119,
  kRegAlphaMap = 0x011D,
  kRegFg = 0x0120,
  kRegAlpha = 0x0122,
  kRegVertex = 0x2010,
};

constexpr bool is_register(uint32_t r) {
  return (r >= 0x0030 && r <= 0x0038) || r == 0x009A || (r >= 0x0108 && r <= 0x010C) || r == 0x0110 ||
         r == 0x0111 || r == 0x0113 || (r >= 0x0115 && r <= 0x0119) || r == 0x011B || r == 0x011D ||
         (r >= 0x0120 && r <= 0x0122) || r == 0x2010;
}

// One bit per register number 0 .. 0xFFFF, set for the registers above: every
// loaded register is checked, so the check is one look-up.
constexpr std::array<uint64_t, 1024> kRegisterBits = [] {
  std::array<uint64_t, 1024> bits{};
  for (uint32_t r = 0; r < 0x10000; ++r)
    if (is_register(r)) bits[r >> 6] |= uint64_t{1} << (r & 63);
  return bits;
}();

inline bool known_register(uint32_t r) { return r < 0x10000 && (kRegisterBits[r >> 6] >> (r & 63)) & 1; }

// Host address of [phys, phys + len) in usable video memory, else nullptr.
uint8_t* region(uint64_t phys, uint64_t len) {
  const uint64_t lo = uint64_t{physmem::kArenaBase} + physmem::kReserved;
  const uint64_t hi = uint64_t{physmem::kArenaBase} + physmem::kArenaSize;
  if (phys < lo || phys > hi || len > hi - phys) return nullptr;
  return physmem::host(static_cast<uint32_t>(phys), static_cast<size_t>(len));
}

inline uint64_t phys_of(uint32_t a) { return kSegment | (a & kAddrMask); }
inline uint32_t phys32(uint32_t a) { return static_cast<uint32_t>(phys_of(a)); }

inline int32_t pt_x(uint32_t p) { return static_cast<int16_t>(p & 0xFFFF); }
inline int32_t pt_y(uint32_t p) { return static_cast<int16_t>(p >> 16); }

// ---- pixels -------------------------------------------------------------

inline unsigned div255(unsigned x) { return x / 255u; }

// x / 255 for x <= 65534, in 16-bit arithmetic.
inline uint16_t div255_16(unsigned x) { return static_cast<uint16_t>((x + 1 + (x >> 8)) >> 8); }

// Branch-free and in 16-bit lanes so that rows of it vectorise.
inline uint16_t blend16(uint16_t s, uint16_t d, unsigned alpha) {
  const uint16_t a = static_cast<uint16_t>(alpha > 255 ? 255 : alpha);
  const uint16_t ia = static_cast<uint16_t>(255 - a);
  const uint16_t r = div255_16(static_cast<uint16_t>(((s >> 10) & 31) * a + ((d >> 10) & 31) * ia + 127));
  const uint16_t g = div255_16(static_cast<uint16_t>(((s >> 5) & 31) * a + ((d >> 5) & 31) * ia + 127));
  const uint16_t b = div255_16(static_cast<uint16_t>((s & 31) * a + (d & 31) * ia + 127));
  const uint16_t m = static_cast<uint16_t>(0x8000 | r << 10 | g << 5 | b);
  return a == 0 ? d : (a == 255 ? s : m);
}

inline uint32_t blend32(uint32_t s, uint32_t d, unsigned a) {
  if (a >= 255) return s;
  if (a == 0) return d;
  const unsigned ia = 255 - a;
  const unsigned r = div255(((s >> 16) & 255) * a + ((d >> 16) & 255) * ia + 127);
  const unsigned g = div255(((s >> 8) & 255) * a + ((d >> 8) & 255) * ia + 127);
  const unsigned b = div255((s & 255) * a + (d & 255) * ia + 127);
  const unsigned al = a + div255((d >> 24) * ia + 127);
  return al << 24 | r << 16 | g << 8 | b;
}

inline uint8_t blend8(uint8_t s, uint8_t d, unsigned a) {
  if (a >= 255) return s;
  if (a == 0) return d;
  return static_cast<uint8_t>(div255(s * a + d * (255 - a) + 127));
}

inline uint32_t widen5(uint32_t c) { return c << 3 | c >> 2; }

inline uint32_t rgb1555_to_32(uint32_t c) {
  return ((c & 0x8000) ? 0xFF000000u : 0u) | widen5((c >> 10) & 31) << 16 | widen5((c >> 5) & 31) << 8 |
         widen5(c & 31);
}

// A device colour in the target's format.
inline uint32_t device_colour(uint32_t c, int bpp) {
  if (bpp == 2) return c & 0xFFFF;
  if (bpp == 4) return rgb1555_to_32(c & 0xFFFF);
  return c & 0xFF;
}

inline unsigned pixel_alpha(uint32_t v, int bpp) {
  if (bpp == 2) return (v & 0x8000) ? 255 : 0;
  if (bpp == 4) return v >> 24;
  return 255;
}

inline uint32_t load(const uint8_t* p, int bpp) {
  if (bpp == 2) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  }
  if (bpp == 4) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  return *p;
}

inline void store(uint8_t* p, int bpp, uint32_t v) {
  if (bpp == 2) {
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(p, &w, 2);
  } else if (bpp == 4) {
    std::memcpy(p, &v, 4);
  } else {
    *p = static_cast<uint8_t>(v);
  }
}

inline uint32_t blend_any(uint32_t s, uint32_t d, unsigned a, int bpp) {
  if (bpp == 2) return blend16(static_cast<uint16_t>(s), static_cast<uint16_t>(d), a);
  if (bpp == 4) return blend32(s, d, a);
  return blend8(static_cast<uint8_t>(s), static_cast<uint8_t>(d), a);
}

// Writes v over n pixels at p, blended with constant alpha a.
// bytes of p from a 16-byte pattern, 64 bytes a step; then pixel by pixel.
inline void fill_bytes(uint8_t* p, size_t bytes, __m128i pattern, int bpp, uint32_t v) {
  size_t i = 0;
  for (; i + 64 <= bytes; i += 64) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), pattern);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 16), pattern);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 32), pattern);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 48), pattern);
  }
  for (; i + 16 <= bytes; i += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), pattern);
  for (; i < bytes; i += bpp) store(p + i, bpp, v);
}

void fill_row(uint8_t* p, int bpp, uint32_t v, int n) {
  if (bpp == 2) {
    fill_bytes(p, size_t(n) * 2, _mm_set1_epi16(static_cast<int16_t>(v)), 2, v & 0xFFFF);
  } else if (bpp == 4) {
    fill_bytes(p, size_t(n) * 4, _mm_set1_epi32(static_cast<int>(v)), 4, v);
  } else {
    std::memset(p, static_cast<int>(v & 0xFF), static_cast<size_t>(n));
  }
}

// Whether the host's CPU runs AVX2 code.
bool have_avx2() {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}

// ---- rectangle copies -------------------------------------------------------
// Rows of a small rectangle are too short for a call of memcpy per row to pay:
// its set-up costs as much as the copy. These copy rows of bytes (at least
// 16, at most kInlineRow) between rectangles that share no byte, the last
// chunk of a row overlapping the one before it instead of a byte tail.

constexpr size_t kInlineRow = 512;

void copy_rows_sse2(uint8_t* d, const uint8_t* s, int64_t drow, int64_t srow, size_t bytes, int rows) {
  auto chunk = [](uint8_t* q, const uint8_t* p) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  };
  for (int j = 0; j < rows; ++j, d += drow, s += srow) {
    size_t i = 0;
    for (; i + 32 <= bytes; i += 32) chunk(d + i, s + i), chunk(d + i + 16, s + i + 16);
    if (i + 16 <= bytes) chunk(d + i, s + i), i += 16;
    if (i < bytes) chunk(d + bytes - 16, s + bytes - 16);
  }
}

__attribute__((target("avx2"))) inline __m256i load_ymm(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
__attribute__((target("avx2"))) inline void store_ymm(uint8_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

__attribute__((target("avx2"))) void copy_rows_avx2(uint8_t* d, const uint8_t* s, int64_t drow, int64_t srow,
                                                    size_t bytes, int rows) {
  if (bytes < 32) {
    copy_rows_sse2(d, s, drow, srow, bytes, rows);
    return;
  }
  if (bytes <= 256) {
    // A row of up to eight vectors: all of it loaded before any of it is
    // stored, from both ends (the middle ones may overlap).
    const size_t e = bytes - 32;
    for (int j = 0; j < rows; ++j, d += drow, s += srow) {
      if (bytes <= 64) {
        const __m256i a = load_ymm(s), b = load_ymm(s + e);
        store_ymm(d, a), store_ymm(d + e, b);
      } else if (bytes <= 128) {
        const __m256i a = load_ymm(s), b = load_ymm(s + 32), c = load_ymm(s + e - 32), f = load_ymm(s + e);
        store_ymm(d, a), store_ymm(d + 32, b), store_ymm(d + e - 32, c), store_ymm(d + e, f);
      } else {
        const __m256i a = load_ymm(s), b = load_ymm(s + 32), c = load_ymm(s + 64), f = load_ymm(s + 96);
        const __m256i g = load_ymm(s + e - 96), h = load_ymm(s + e - 64), k = load_ymm(s + e - 32), l = load_ymm(s + e);
        store_ymm(d, a), store_ymm(d + 32, b), store_ymm(d + 64, c), store_ymm(d + 96, f);
        store_ymm(d + e - 96, g), store_ymm(d + e - 64, h), store_ymm(d + e - 32, k), store_ymm(d + e, l);
      }
    }
    return;
  }
  for (int j = 0; j < rows; ++j, d += drow, s += srow) {
    size_t i = 0;
    for (; i + 64 <= bytes; i += 64) {
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
      const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 32));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), a);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 32), b);
    }
    if (i + 32 <= bytes) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)));
      i += 32;
    }
    if (i < bytes)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + bytes - 32),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + bytes - 32)));
  }
}

// ---- rows of 32- and 16-bit blends, four or eight pixels at a time ------
// Each gives exactly blend32 / blend16 per pixel: the channels are computed in
// 16-bit lanes as (s x a + d x (255 - a) + 127) / 255 with the exact division
// of div255_16; a 32-bit alpha lane takes 255 for s, which yields
// a + da x (255 - a) / 255, and a = 255 selects the source pixel unchanged.

inline __m128i loadu(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void storeu(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// x / 255 in each 16-bit lane, exact for every 16-bit x.
inline __m128i div255_lanes(__m128i x) {
  return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<int16_t>(0x8081))), 7);
}

// Four 32-bit pixels: d blended with s by the four alphas in the bytes of a4.
inline __m128i blend32x4(__m128i s, __m128i d, uint32_t a4) {
  const __m128i zero = _mm_setzero_si128();
  __m128i av = _mm_cvtsi32_si128(static_cast<int>(a4));
  av = _mm_unpacklo_epi8(av, av);
  av = _mm_unpacklo_epi16(av, av);  // each alpha in all four bytes of its pixel
  const __m128i full = _mm_cmpeq_epi32(av, _mm_set1_epi32(-1));
  const __m128i s1 = _mm_or_si128(s, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
  const __m128i c255 = _mm_set1_epi16(255), c127 = _mm_set1_epi16(127);
  const __m128i alo = _mm_unpacklo_epi8(av, zero), ahi = _mm_unpackhi_epi8(av, zero);
  __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s1, zero), alo),
                             _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(c255, alo)));
  __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s1, zero), ahi),
                             _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(c255, ahi)));
  lo = div255_lanes(_mm_add_epi16(lo, c127));
  hi = div255_lanes(_mm_add_epi16(hi, c127));
  const __m128i m = _mm_packus_epi16(lo, hi);
  return _mm_or_si128(_mm_and_si128(full, s), _mm_andnot_si128(full, m));
}

// n 32-bit pixels of s blended into d, each by its byte of a, or all by ca when
// a is null. Groups of four whose alphas are all 0 are skipped, all 255 copied.
void blend32_row(uint8_t* d, const uint8_t* s, const uint8_t* a, unsigned ca, int n) {
  int i = 0;
  if (a == nullptr && ca > 0 && ca < 255) {
    // One alpha for the row: its lanes once.
    const __m128i zero = _mm_setzero_si128(), c127 = _mm_set1_epi16(127);
    const __m128i av = _mm_set1_epi16(static_cast<int16_t>(ca)), ia = _mm_set1_epi16(static_cast<int16_t>(255 - ca));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
      const __m128i sv = _mm_or_si128(loadu(s + 4 * i), opaque), dv = loadu(d + 4 * i);
      const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), av),
                                       _mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), ia));
      const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), av),
                                       _mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), ia));
      storeu(d + 4 * i, _mm_packus_epi16(div255_lanes(_mm_add_epi16(lo, c127)), div255_lanes(_mm_add_epi16(hi, c127))));
    }
  }
  const uint32_t c4 = ca * 0x01010101u;
  for (; i + 4 <= n; i += 4) {
    uint32_t a4 = c4;
    if (a != nullptr) std::memcpy(&a4, a + i, 4);
    if (a4 == 0) continue;
    const __m128i sv = loadu(s + 4 * i);
    storeu(d + 4 * i, a4 == 0xFFFFFFFFu ? sv : blend32x4(sv, loadu(d + 4 * i), a4));
  }
  for (; i < n; ++i) store(d + 4 * i, 4, blend32(load(s + 4 * i, 4), load(d + 4 * i, 4), a ? a[i] : ca));
}

// n 32-bit pixels of d blended with the colour v at constant alpha a (1..254).
void blend32_row_colour(uint8_t* d, uint32_t v, unsigned a, int n) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i s1 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(v | 0xFF000000u)), zero);
  const __m128i sa = _mm_add_epi16(_mm_mullo_epi16(s1, _mm_set1_epi16(static_cast<int16_t>(a))), _mm_set1_epi16(127));
  const __m128i ia = _mm_set1_epi16(static_cast<int16_t>(255 - a));
  auto four = [&](uint8_t* q) {
    const __m128i dv = loadu(q);
    const __m128i lo = div255_lanes(_mm_add_epi16(sa, _mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), ia)));
    const __m128i hi = div255_lanes(_mm_add_epi16(sa, _mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), ia)));
    storeu(q, _mm_packus_epi16(lo, hi));
  };
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    four(d + 4 * i);
    four(d + 4 * i + 16);
  }
  for (; i + 4 <= n; i += 4) four(d + 4 * i);
  for (; i < n; ++i) store(d + 4 * i, 4, blend32(v, load(d + 4 * i, 4), a));
}

// n 16-bit pixels of d blended with the colour v at constant alpha a (1..254).
void blend16_row_colour(uint8_t* d, uint16_t v, unsigned a, int n) {
  const __m128i c31 = _mm_set1_epi16(31), ia = _mm_set1_epi16(static_cast<int16_t>(255 - a));
  auto term = [&](int sh) { return _mm_set1_epi16(static_cast<int16_t>(((v >> sh) & 31) * a + 127)); };
  const __m128i sr = term(10), sg = term(5), sb = term(0), top = _mm_set1_epi16(-32768);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i dv = loadu(d + 2 * i);
    auto ch = [&](__m128i s, int sh) {
      const __m128i dc = _mm_and_si128(_mm_srli_epi16(dv, sh), c31);
      return _mm_slli_epi16(div255_lanes(_mm_add_epi16(s, _mm_mullo_epi16(dc, ia))), sh);
    };
    storeu(d + 2 * i, _mm_or_si128(_mm_or_si128(ch(sr, 10), ch(sg, 5)), _mm_or_si128(ch(sb, 0), top)));
  }
  for (; i < n; ++i) store(d + 2 * i, 2, blend16(v, static_cast<uint16_t>(load(d + 2 * i, 2)), a));
}

// Eight 16-bit pixels: d blended with s by the eight alphas in av (16-bit lanes).
inline __m128i blend16x8(__m128i s, __m128i d, __m128i av) {
  const __m128i c31 = _mm_set1_epi16(31), c127 = _mm_set1_epi16(127);
  const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), av);
  auto ch = [&](int sh) {
    const __m128i sc = _mm_and_si128(_mm_srli_epi16(s, sh), c31), dc = _mm_and_si128(_mm_srli_epi16(d, sh), c31);
    const __m128i t = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(sc, av), _mm_mullo_epi16(dc, ia)), c127);
    return _mm_slli_epi16(div255_lanes(t), sh);
  };
  const __m128i m = _mm_or_si128(_mm_or_si128(ch(10), ch(5)), _mm_or_si128(ch(0), _mm_set1_epi16(-32768)));
  const __m128i none = _mm_cmpeq_epi16(av, _mm_setzero_si128()), full = _mm_cmpeq_epi16(av, _mm_set1_epi16(255));
  const __m128i r = _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, m));
  return _mm_or_si128(_mm_and_si128(full, s), _mm_andnot_si128(full, r));
}

// Sixteen 16-bit pixels: d blended with s by the sixteen alphas in av (16-bit
// lanes), as blend16x8 blends each half.
__attribute__((target("avx2"))) inline __m256i blend16x16(__m256i s, __m256i d, __m256i av) {
  const __m256i c31 = _mm256_set1_epi16(31), c127 = _mm256_set1_epi16(127);
  const __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), av);
  const __m256i magic = _mm256_set1_epi16(static_cast<int16_t>(0x8081));
  auto ch = [&](int sh) __attribute__((target("avx2"))) {
    const __m256i sc = _mm256_and_si256(_mm256_srli_epi16(s, sh), c31), dc = _mm256_and_si256(_mm256_srli_epi16(d, sh), c31);
    const __m256i t = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(sc, av), _mm256_mullo_epi16(dc, ia)), c127);
    return _mm256_slli_epi16(_mm256_srli_epi16(_mm256_mulhi_epu16(t, magic), 7), sh);
  };
  const __m256i m = _mm256_or_si256(_mm256_or_si256(ch(10), ch(5)), _mm256_or_si256(ch(0), _mm256_set1_epi16(-32768)));
  const __m256i none = _mm256_cmpeq_epi16(av, _mm256_setzero_si256());
  const __m256i full = _mm256_cmpeq_epi16(av, _mm256_set1_epi16(255));
  return _mm256_blendv_epi8(_mm256_blendv_epi8(m, d, none), s, full);
}

// The first n - n % 16 of n pixels of blend16_row, sixteen at a time with AVX2;
// returns their number.
__attribute__((target("avx2"))) int blend16_row_avx2(uint8_t* d, const uint8_t* s, const uint8_t* a, unsigned ca,
                                                    int n) {
  int i = 0;
  const __m256i cav = _mm256_set1_epi16(static_cast<int16_t>(ca));
  for (; i + 16 <= n; i += 16) {
    __m256i av = cav;
    if (a != nullptr) {
      const __m128i a16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
      const int zero = _mm_movemask_epi8(_mm_cmpeq_epi8(a16, _mm_setzero_si128()));
      if (zero == 0xFFFF) continue;
      if (_mm_movemask_epi8(_mm_cmpeq_epi8(a16, _mm_set1_epi8(-1))) == 0xFFFF) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 2 * i),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 2 * i)));
        continue;
      }
      av = _mm256_cvtepu8_epi16(a16);
    }
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 2 * i));
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 2 * i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 2 * i), blend16x16(sv, dv, av));
  }
  return i;
}

// n 16-bit pixels of s blended into d, each by its byte of a, or all by ca when
// a is null; groups of eight all 0 are skipped, all 255 copied. With avx2 the
// AVX2 loop takes groups of sixteen first.
void blend16_row(uint8_t* d, const uint8_t* s, const uint8_t* a, unsigned ca, int n, bool avx2) {
  int i = avx2 ? blend16_row_avx2(d, s, a, ca, n) : 0;
  const __m128i cav = _mm_set1_epi16(static_cast<int16_t>(ca));
  for (; i + 8 <= n; i += 8) {
    __m128i av = cav;
    if (a != nullptr) {
      uint64_t a8;
      std::memcpy(&a8, a + i, 8);
      if (a8 == 0) continue;
      if (a8 == ~uint64_t{0}) {
        storeu(d + 2 * i, loadu(s + 2 * i));
        continue;
      }
      av = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + i)), _mm_setzero_si128());
    }
    storeu(d + 2 * i, blend16x8(loadu(s + 2 * i), loadu(d + 2 * i), av));
  }
  for (; i < n; ++i) {
    const uint16_t v = blend16(static_cast<uint16_t>(load(s + 2 * i, 2)), static_cast<uint16_t>(load(d + 2 * i, 2)),
                               a ? a[i] : ca);
    store(d + 2 * i, 2, v);
  }
}

// v over n pixels at p blended with constant alpha a; plain = pixel by pixel.
void blend_row_const(uint8_t* p, int bpp, uint32_t v, unsigned a, int n, bool plain) {
  if (plain) {
    for (int i = 0; i < n; ++i) store(p + i * bpp, bpp, blend_any(v, load(p + i * bpp, bpp), a, bpp));
    return;
  }
  if (a >= 255) {
    fill_row(p, bpp, v, n);
    return;
  }
  if (a == 0) return;
  if (bpp == 4) {
    blend32_row_colour(p, v, a, n);
    return;
  }
  if (bpp == 2) {
    blend16_row_colour(p, static_cast<uint16_t>(v), a, n);
    return;
  }
  for (int i = 0; i < n; ++i) store(p + i * bpp, bpp, blend_any(v, load(p + i * bpp, bpp), a, bpp));
}

// The drawable window of the current target.
struct Target {
  uint32_t addr = 0;
  int64_t pitch = 0;  // pixels
  int bpp = 2;
  int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; empty when x1 < x0
};

struct Rect {
  int32_t x0, y0, x1, y1;  // inclusive
  bool empty() const { return x1 < x0 || y1 < y0; }
};

Rect intersect(Rect a, const Target& t) {
  return Rect{std::max(a.x0, t.x0), std::max(a.y0, t.y0), std::min(a.x1, t.x1), std::min(a.y1, t.y1)};
}

// Host memory of rectangle r of a surface at address a with the given pitch
// (pixels) and bytes per pixel: pointer to pixel (r.x0, r.y0), or nullptr.
uint8_t* surface(uint32_t a, int64_t pitch, int bpp, const Rect& r) {
  const uint64_t first = (static_cast<uint64_t>(r.y0) * pitch + r.x0) * bpp;
  const uint64_t last = (static_cast<uint64_t>(r.y1) * pitch + r.x1 + 1) * bpp;
  return region(phys_of(a) + first, last - first);
}

// True when [a, a + an) and [b, b + bn) share a byte. The fast paths read a
// whole row (or more) before writing it, so a source that overlaps its target
// takes the per-pixel path, whose order decides what such a draw reads.
inline bool overlaps(const uint8_t* a, uint64_t an, const uint8_t* b, uint64_t bn) { return a < b + bn && b < a + an; }

// Bytes of a surface rectangle from its first pixel to past its last.
inline uint64_t extent(const Rect& r, int64_t pitch, int bpp) {
  return (static_cast<uint64_t>(r.y1 - r.y0) * pitch + (r.x1 - r.x0) + 1) * bpp;
}

// 24.8 edge function helpers for triangles.
struct Edge {
  int64_t a, b, c;  // w(x, y) = a x + b y + c
  bool top_left;
};

Edge make_edge(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  Edge e;
  e.a = -(y1 - y0);
  e.b = x1 - x0;
  e.c = -(e.a * x0 + e.b * y0);
  const int64_t dx = x1 - x0, dy = y1 - y0;
  e.top_left = (dy == 0 && dx > 0) || dy < 0;
  return e;
}

inline bool inside(const Edge& e, int64_t w) { return w > 0 || (w == 0 && e.top_left); }

inline int64_t floor_div64(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Narrows [i0, i1] to the pixels of row j inside all three edges: each edge's
// function grows by a x 256 per pixel, so its inside test bounds i once.
void row_span(const Edge (&e)[3], int32_t j, int32_t& i0, int32_t& i1) {
  const int64_t py = int64_t{j} * 256 + 128;
  int64_t lo = i0, hi = i1;
  for (const Edge& ed : e) {
    const int64_t a = ed.a * 256, b = ed.a * 128 + ed.b * py + ed.c;  // w(i) = a i + b
    const int64_t need = ed.top_left ? 0 : 1;                         // inside: w >= need
    if (a > 0) {
      lo = std::max(lo, -floor_div64(b - need, a));
    } else if (a < 0) {
      hi = std::min(hi, floor_div64(b - need, -a));
    } else if (b < need) {
      hi = lo - 1;
    }
  }
  i0 = static_cast<int32_t>(lo);
  i1 = static_cast<int32_t>(std::max(hi, lo - 1));
}

// row_span's bounds row after row: each edge's bound is a quotient whose
// numerator grows by b x 256 a row, so it moves by additions.
struct RowSpans {
  struct Bound {
    int64_t q, r, dq, dr, den;  // bound numerator = q den + r, 0 <= r < den
    int64_t b, db;              // w at the row's first pixel centre less need (a == 0)
    int sign;                   // of a
  } e[3];
  RowSpans(const Edge (&ed)[3], int32_t j) {
    const int64_t py = int64_t{j} * 256 + 128;
    for (int k = 0; k < 3; ++k) {
      Bound& o = e[k];
      const int64_t a = ed[k].a * 256, need = ed[k].top_left ? 0 : 1;
      o.b = ed[k].a * 128 + ed[k].b * py + ed[k].c - need;
      o.db = ed[k].b * 256;
      o.sign = a > 0 ? 1 : a < 0 ? -1 : 0;
      o.den = a < 0 ? -a : a;
      if (o.sign == 0) continue;
      o.q = floor_div64(o.b, o.den);
      o.r = o.b - o.q * o.den;
      o.dq = floor_div64(o.db, o.den);
      o.dr = o.db - o.dq * o.den;
    }
  }
  // The span of this row within [i0, i1], as row_span; then on to the next row.
  void row(int32_t& i0, int32_t& i1) {
    int64_t lo = i0, hi = i1;
    for (Bound& o : e) {
      if (o.sign > 0) {
        lo = std::max(lo, -o.q);
      } else if (o.sign < 0) {
        hi = std::min(hi, o.q);
      } else if (o.b < 0) {
        hi = lo - 1;
      }
      o.b += o.db;
      if (o.sign != 0) {
        o.q += o.dq;
        o.r += o.dr;
        if (o.r >= o.den) o.r -= o.den, ++o.q;
      }
    }
    i0 = static_cast<int32_t>(lo);
    i1 = static_cast<int32_t>(std::max(hi, lo - 1));
  }
};

// Texture coordinate of a fan pixel: sum / area rounded to nearest, halves up,
// exactly (as floor((2 sum + area) / (2 area))).
inline int64_t floor_div128(__int128 a, int64_t b, int64_t* rem = nullptr) {
  if (a >= INT64_MIN && a <= INT64_MAX) {  // the common case, in cheaper 64-bit division
    const int64_t x = static_cast<int64_t>(a), q = floor_div64(x, b);
    if (rem != nullptr) *rem = x - q * b;
    return q;
  }
  __int128 q = a / b, r = a % b;
  if (r < 0) {
    r += b;
    --q;
  }
  if (rem != nullptr) *rem = static_cast<int64_t>(r);
  return static_cast<int64_t>(q);
}
inline int64_t round_div(__int128 sum, int64_t area) { return floor_div128(2 * sum + area, 2 * area); }

// round_div(sum + k step, area) for k = 0, 1, ...: quotient and remainder move
// by additions only.
struct Stepper {
  int64_t q = 0, r = 0, dq = 0, dr = 0, den = 1;
  int64_t q7 = 0, r7 = 0;  // seven steps at once (q and r less than den)
  Stepper() = default;
  Stepper(__int128 step, int64_t area) : q(0), r(0), den(2 * area) {
    dq = floor_div128(2 * step, den, &dr);
    for (int k = 0; k < 7; ++k) {
      q7 += dq;
      r7 += dr;
      if (r7 >= den) r7 -= den, ++q7;
    }
  }
  // Starts at sum (the step stays).
  Stepper& at(__int128 sum, int64_t area) {
    q = floor_div128(2 * sum + area, den, &r);
    return *this;
  }
  int64_t value() const { return q; }
  void prev() {
    q -= dq;
    r -= dr;
    const bool borrow = r < 0;
    r += borrow ? den : 0;
    q -= borrow;
  }
  // Moves on by the step of another stepper of the same denominator.
  void add(const Stepper& s) {
    q += s.dq;
    r += s.dr;
    const bool carry = r >= den;
    r -= carry ? den : 0;
    q += carry;
  }
  void next() {
    q += dq;
    r += dr;
    const bool carry = r >= den;
    r -= carry ? den : 0;
    q += carry;
  }
};

}  // namespace

DrawingEngine::DrawingEngine() : regs_(0x10000, 0) { reset(); }

void DrawingEngine::reset() {
  std::fill(regs_.begin(), regs_.end(), 0);
  regs_[kRegSource] = 0x600;
  regs_[kRegVertex] = 0x60;
  regs_[kRegTexMap + 1] = 0x10000;
  regs_[kRegTexMap + 5] = 0x10000;
  prim_ = 0;
  verts_.clear();
}

bool DrawingEngine::fault(const char* fmt, ...) {
  char msg[256];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(msg, sizeof msg, fmt, ap);
  va_end(ap);
  char full[400];
  std::snprintf(full, sizeof full, "drawing engine: %s (list 0x%08X, word %u)", msg, list_, word_);
  last_fault_ = full;
  record_fault(last_fault_);
  return false;
}

namespace {

// Reads the target registers into t; false (with fault text in why) for a
// target the engine cannot draw into.
// The drawable window of a surface of the given pitch under the clip registers.
Target window(const std::vector<uint32_t>& regs, int64_t pitch) {
  Target t;
  t.pitch = pitch;
  t.x0 = 0;
  t.y0 = 0;
  t.x1 = static_cast<int32_t>(std::min<int64_t>(pitch, 0x10000) - 1);
  t.y1 = 0xFFFF;
  if (regs[kRegMode] & 0x300) {
    t.x0 = std::max<int32_t>(t.x0, regs[kRegClipX0] & 0xFFF);
    t.x1 = std::min<int32_t>(t.x1, regs[kRegClipX1] & 0xFFF);
    t.y0 = std::max<int32_t>(t.y0, regs[kRegClipY0] & 0xFFF);
    t.y1 = std::min<int32_t>(t.y1, regs[kRegClipY1] & 0xFFF);
  }
  return t;
}

bool read_target(const std::vector<uint32_t>& regs, Target& t, const char** why) {
  const uint32_t mode = regs[kRegMode];
  switch (mode & 0x18000) {
    case 0x8000: t.bpp = 2; break;
    case 0: t.bpp = 1; break;
    case 0x10000: t.bpp = 4; break;
    default: *why = "target format 0x18000 is not a pixel format"; return false;
  }
  const int bpp = t.bpp;
  t = window(regs, regs[kRegPitch]);
  t.bpp = bpp;
  t.addr = regs[kRegTarget];
  return true;
}

}  // namespace

namespace {

// bytes of p (at least 32, p on a whole pixel) from the 32-byte pattern of a
// pixel: the first and last 32 unaligned, the rest aligned, 128 bytes a step.
// The aligned part starts a multiple of the pixel size after p (the pixel
// size divides 32 and p is on a whole pixel), so the pattern keeps its phase.
__attribute__((target("avx2"))) void fill_bytes_avx2(uint8_t* p, size_t bytes, __m256i pattern) {
  store_ymm(p, pattern);
  uint8_t* const end = p + bytes;
  uint8_t* q = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p) + 32) & ~uintptr_t{31});
  for (; q + 128 <= end; q += 128) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(q), pattern);
    _mm256_store_si256(reinterpret_cast<__m256i*>(q + 32), pattern);
    _mm256_store_si256(reinterpret_cast<__m256i*>(q + 64), pattern);
    _mm256_store_si256(reinterpret_cast<__m256i*>(q + 96), pattern);
  }
  for (; q + 32 <= end; q += 32) _mm256_store_si256(reinterpret_cast<__m256i*>(q), pattern);
  store_ymm(end - 32, pattern);
}

// h rows of n pixels (at least 32 bytes) from p, row bytes apart: one run
// when the rows touch.
__attribute__((target("avx2"))) void fill_rows_avx2(uint8_t* p, size_t row, int bpp, uint32_t v, int n, int h) {
  const __m256i pattern =
      bpp == 2 ? _mm256_set1_epi16(static_cast<int16_t>(v)) : _mm256_set1_epi32(static_cast<int>(v));
  const size_t bytes = size_t(n) * bpp;
  if (bytes == row) {
    fill_bytes_avx2(p, bytes * h, pattern);
    return;
  }
  for (int j = 0; j < h; ++j, p += row) fill_bytes_avx2(p, bytes, pattern);
}

}  // namespace

// 0x09410000: opaque fill with the foreground.
bool DrawingEngine::exec_fill(const uint32_t* op) {
  Target t;
  const char* why = nullptr;
  if (!read_target(regs_, t, &why)) return fault("fill: %s", why);
  const int32_t x = op[0] & 0xFFF, y = (op[0] >> 16) & 0xFFF;
  const int32_t w = op[1] & 0xFFF, h = (op[1] >> 16) & 0xFFF;
  const Rect r = intersect(Rect{x, y, x + w - 1, y + h - 1}, t);
  if (r.empty()) return true;
  uint8_t* p = surface(t.addr, t.pitch, t.bpp, r);
  if (p == nullptr) return fault("fill outside video memory (target 0x%08X)", phys32(t.addr));
  const uint32_t v = device_colour(regs_[kRegFg], t.bpp);
  const int n = r.x1 - r.x0 + 1;
  const size_t row = static_cast<size_t>(t.pitch) * t.bpp;
  if (!reference_ && wide_ && have_avx2() && t.bpp != 1 && size_t(n) * t.bpp >= 32 &&
      reinterpret_cast<uintptr_t>(p) % t.bpp == 0) {
    fill_rows_avx2(p, row, t.bpp, v, n, r.y1 - r.y0 + 1);
    return true;
  }
  for (int32_t j = r.y0; j <= r.y1; ++j, p += row) fill_row(p, t.bpp, v, n);
  return true;
}

// 0x0F440000: rectangle copy in the target's pixel format.
bool DrawingEngine::exec_copy(const uint32_t* op) {
  Target t;
  const char* why = nullptr;
  if (!read_target(regs_, t, &why)) return fault("copy: %s", why);
  const uint32_t src = op[0], dst = op[3];
  const int64_t sp = op[1], dp = op[4];
  const int32_t sx = op[2] & 0xFFF, sy = (op[2] >> 16) & 0xFFF;
  const int32_t dx = op[5] & 0xFFF, dy = (op[5] >> 16) & 0xFFF;
  const int32_t w = op[6] & 0xFFF, h = (op[6] >> 16) & 0xFFF;
  // The destination is clipped like a target of its own pitch.
  const Target d = window(regs_, dp);
  const Rect r = intersect(Rect{dx, dy, dx + w - 1, dy + h - 1}, d);
  if (r.empty()) return true;
  const Rect s{sx + (r.x0 - dx), sy + (r.y0 - dy), sx + (r.x1 - dx), sy + (r.y1 - dy)};
  if (s.x1 >= sp) return fault("copy source wider than its pitch");
  const int bpp = t.bpp;
  uint8_t* dq = surface(dst, dp, bpp, r);
  const uint8_t* sq = surface(src, sp, bpp, s);
  if (dq == nullptr || sq == nullptr) return fault("copy outside video memory (0x%08X -> 0x%08X)", phys32(src), phys32(dst));
  const int n = r.x1 - r.x0 + 1, rows = r.y1 - r.y0 + 1;
  const size_t bytes = static_cast<size_t>(n) * bpp;
  int64_t srow = sp * bpp, drow = dp * bpp;
  // Copy bottom-up when the destination lies after an overlapping source.
  if (dq > sq && dq < sq + srow * (rows - 1) + bytes) {
    sq += srow * (rows - 1);
    dq += drow * (rows - 1);
    srow = -srow;
    drow = -drow;
  }
  const bool keyed = (regs_[kRegCopySrc] & 0x2) && bpp == 2;
  if (!keyed && srow == drow && (srow == static_cast<int64_t>(bytes) || srow == -static_cast<int64_t>(bytes))) {
    // Whole rows of both surfaces: one block (the same bytes as row by row).
    std::memmove(srow > 0 ? dq : dq + drow * (rows - 1), srow > 0 ? sq : sq + srow * (rows - 1), bytes * rows);
    return true;
  }
  if (!keyed && bytes >= 16 && bytes <= kInlineRow && srow > 0 &&
      !overlaps(dq, extent(r, dp, bpp), sq, extent(s, sp, bpp))) {
    // Short rows of two separate rectangles: copied in line.
    if (wide_ && have_avx2()) {
      copy_rows_avx2(dq, sq, drow, srow, bytes, rows);
    } else {
      copy_rows_sse2(dq, sq, drow, srow, bytes, rows);
    }
    return true;
  }
  for (int j = 0; j < rows; ++j, sq += srow, dq += drow) {
    if (!keyed) {
      std::memmove(dq, sq, bytes);
      continue;
    }
    for (int i = 0; i < n; ++i) {
      const uint32_t v = load(sq + 2 * i, 2);
      if (v & 0x8000) store(dq + 2 * i, 2, v);
    }
  }
  return true;
}

// 0x1F000000: colour blended into the target through an 8-bit alpha map.
bool DrawingEngine::exec_alpha_blend(const uint32_t* op) {
  Target t;
  const char* why = nullptr;
  if (!read_target(regs_, t, &why)) return fault("alpha-map blend: %s", why);
  const uint32_t col = op[0];
  const int64_t cp = op[1], ap = op[3];
  const uint32_t am = regs_[kRegAlphaMap];
  const int32_t cx = op[2] & 0xFFF, cy = (op[2] >> 16) & 0xFFF;
  const int32_t ax = op[4] & 0xFFF, ay = (op[4] >> 16) & 0xFFF;
  const int32_t dx = op[5] & 0xFFF, dy = (op[5] >> 16) & 0xFFF;
  const int32_t w = op[6] & 0xFFF, h = (op[6] >> 16) & 0xFFF;
  const Rect r = intersect(Rect{dx, dy, dx + w - 1, dy + h - 1}, t);
  if (r.empty()) return true;
  const int32_t ox = r.x0 - dx, oy = r.y0 - dy;
  const Rect cr{cx + ox, cy + oy, cx + ox + (r.x1 - r.x0), cy + oy + (r.y1 - r.y0)};
  const Rect ar{ax + ox, ay + oy, ax + ox + (r.x1 - r.x0), ay + oy + (r.y1 - r.y0)};
  if (cr.x1 >= cp || ar.x1 >= ap) return fault("alpha-map blend source wider than its pitch");
  const int bpp = t.bpp;
  uint8_t* dq = surface(t.addr, t.pitch, bpp, r);
  const uint8_t* cq = surface(col, cp, bpp, cr);
  const uint8_t* aq = surface(am, ap, 1, ar);
  if (dq == nullptr || cq == nullptr || aq == nullptr)
    return fault("alpha-map blend outside video memory (colour 0x%08X, alpha 0x%08X, target 0x%08X)", phys32(col),
                 phys32(am), phys32(t.addr));
  const bool keyed = (regs_[kRegCopySrc] & 0x2) && bpp == 2;
  const int n = r.x1 - r.x0 + 1;
  const uint64_t dn = extent(r, t.pitch, bpp);
  const bool fast = !reference_ && !overlaps(dq, dn, cq, extent(cr, cp, bpp)) && !overlaps(dq, dn, aq, extent(ar, ap, 1));
  const bool wide = wide_ && have_avx2();
  for (int32_t j = r.y0; j <= r.y1; ++j) {
    if (fast && bpp == 4) {
      blend32_row(dq, cq, aq, 0, n);
    } else if (fast && bpp == 2 && !keyed) {
      blend16_row(dq, cq, aq, 0, n, wide);
    } else {
      for (int i = 0; i < n; ++i) {
        const uint32_t s = load(cq + i * bpp, bpp);
        if (keyed && !(s & 0x8000)) continue;
        store(dq + i * bpp, bpp, blend_any(s, load(dq + i * bpp, bpp), aq[i], bpp));
      }
    }
    dq += t.pitch * bpp;
    cq += cp * bpp;
    aq += ap;
  }
  return true;
}

namespace {

// Texture unit: texels of the target's format, sampled nearest or bilinear.
struct Texture {
  const uint8_t* mem = nullptr;  // texel (0, v0)
  int32_t v0 = 0, v1 = -1;       // rows available
  int64_t pitch = 0;             // bytes
  int32_t tw = 0, th = 0;
  int bpp = 2;
  bool bilinear = false;
  bool alpha = false;  // texels carry alpha

  // Bytes of the rows available.
  uint64_t extent() const { return static_cast<uint64_t>(v1 - v0) * pitch + static_cast<uint64_t>(tw) * bpp; }

  // Colour and alpha of the sample at (u, v) in 16.16 texels, for texels of B
  // bytes (B == bpp).
  template <int B>
  inline void sample_at(int64_t u, int64_t v, uint32_t& c, unsigned& a) const {
    constexpr int bpp = B;
    if (!bilinear) {
      const int32_t x = static_cast<int32_t>(std::clamp<int64_t>(u >> 16, 0, tw - 1));
      const int32_t y = static_cast<int32_t>(std::clamp<int64_t>(v >> 16, v0, v1));
      c = load(mem + (y - v0) * pitch + x * bpp, bpp);
      a = alpha ? pixel_alpha(c, bpp) : 255;
      return;
    }
    const int64_t us = u - 0x8000, vs = v - 0x8000;
    const int32_t xa = static_cast<int32_t>(std::clamp<int64_t>(us >> 16, 0, tw - 1));
    const int32_t xb = static_cast<int32_t>(std::clamp<int64_t>((us >> 16) + 1, 0, tw - 1));
    const int32_t ya = static_cast<int32_t>(std::clamp<int64_t>(vs >> 16, v0, v1));
    const int32_t yb = static_cast<int32_t>(std::clamp<int64_t>((vs >> 16) + 1, v0, v1));
    const unsigned fu = static_cast<unsigned>((us & 0xFFFF) >> 8), fv = static_cast<unsigned>((vs & 0xFFFF) >> 8);
    const uint32_t t[4] = {load(mem + (ya - v0) * pitch + xa * bpp, bpp), load(mem + (ya - v0) * pitch + xb * bpp, bpp),
                           load(mem + (yb - v0) * pitch + xa * bpp, bpp), load(mem + (yb - v0) * pitch + xb * bpp, bpp)};
    const unsigned wgt[4] = {(256 - fu) * (256 - fv), fu * (256 - fv), (256 - fu) * fv, fu * fv};
    unsigned ch[4] = {0, 0, 0, 0};  // a, r, g, b (8-bit values scaled by 65536)
    for (int k = 0; k < 4; ++k) {
      unsigned ta = alpha ? pixel_alpha(t[k], bpp) : 255, tr, tg, tb;
      if constexpr (bpp == 2) {
        tr = widen5((t[k] >> 10) & 31);
        tg = widen5((t[k] >> 5) & 31);
        tb = widen5(t[k] & 31);
      } else if constexpr (bpp == 4) {
        tr = (t[k] >> 16) & 255;
        tg = (t[k] >> 8) & 255;
        tb = t[k] & 255;
      } else {
        tr = tg = tb = t[k] & 255;
      }
      ch[0] += ta * wgt[k];
      ch[1] += tr * wgt[k];
      ch[2] += tg * wgt[k];
      ch[3] += tb * wgt[k];
    }
    for (unsigned& x : ch) x = (x + 32768) >> 16;
    a = ch[0];
    if constexpr (bpp == 2) {
      c = 0x8000 | (ch[1] >> 3) << 10 | (ch[2] >> 3) << 5 | (ch[3] >> 3);
    } else if constexpr (bpp == 4) {
      c = ch[0] << 24 | ch[1] << 16 | ch[2] << 8 | ch[3];
    } else {
      c = ch[1];
    }
  }

  inline void sample(int64_t u, int64_t v, uint32_t& c, unsigned& a) const {
    if (bpp == 2) {
      sample_at<2>(u, v, c, a);
    } else if (bpp == 4) {
      sample_at<4>(u, v, c, a);
    } else {
      sample_at<1>(u, v, c, a);
    }
  }
};

// One texel of tex at (u, v) into the pixel at p: copied, or blended with the
// texel's alpha scaled by the constant alpha.
inline void put_texel(uint8_t* p, int bpp, const Texture& tex, int64_t u, int64_t v, bool blended,
                      unsigned alpha) {
  uint32_t c;
  unsigned a;
  tex.sample(u, v, c, a);
  if (!blended) {
    store(p, bpp, c);
  } else {
    store(p, bpp, blend_any(c, load(p, bpp), a * alpha / 255, bpp));
  }
}

// Texture rows v0..v1 that samples with v in [vmin, vmax] (16.16 texels) touch.
void texel_rows(int64_t vmin, int64_t vmax, bool bilinear, int32_t th, int32_t& v0, int32_t& v1) {
  if (bilinear) {
    vmin -= 0x8000;
    vmax -= 0x8000;
  }
  v0 = static_cast<int32_t>(std::clamp<int64_t>(vmin >> 16, 0, th - 1));
  v1 = static_cast<int32_t>(std::clamp<int64_t>((vmax >> 16) + (bilinear ? 1 : 0), 0, th - 1));
}

// ---- texture rows ----------------------------------------------------------
// Along a row the mapping steps u and v by constant amounts, exactly: u(i + 1)
// = u(i) + du (the per-pixel formula shifts a sum that grows by du << 16). The
// pixels whose samples need no clamping form one interval, computed once per
// row; only the pixels outside it take the clamped per-pixel sample.

inline int64_t floor_div(int64_t a, int64_t b) {
  if (b == 0x10000) return a >> 16;  // one texel per pixel
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Narrows [k0, k1) to the k with lo <= (u + k du) >> 16 <= hi.
void narrow(int64_t u, int64_t du, int64_t lo, int64_t hi, int& k0, int& k1) {
  int64_t a = k0, b = k1;
  const int64_t L = lo * 65536, H = (hi + 1) * 65536;  // L <= u + k du < H
  if (hi < lo) {
    b = a;
  } else if (du == 0) {
    if (u < L || u >= H) b = a;
  } else if (du > 0) {
    a = std::max(a, -floor_div(u - L, du));
    b = std::min(b, floor_div(H - 1 - u, du) + 1);
  } else {
    a = std::max(a, floor_div(u - H, -du) + 1);
    b = std::min(b, floor_div(u - L, -du) + 1);
  }
  if (a >= b) {
    k1 = k0;
  } else {
    k0 = static_cast<int>(a);
    k1 = static_cast<int>(b);
  }
}

// A texel as 0xAARRGGBB with the alpha the sample gives it (255 unless the
// texels carry alpha).
template <int B>
inline uint32_t argb(uint32_t t, bool alpha) {
  if constexpr (B == 4) {
    return alpha ? t : (t | 0xFF000000u);
  } else if constexpr (B == 2) {
    const uint32_t a = (!alpha || (t & 0x8000)) ? 0xFF000000u : 0u;
    return a | widen5((t >> 10) & 31) << 16 | widen5((t >> 5) & 31) << 8 | widen5(t & 31);
  } else {
    return 0xFF000000u | (t & 255) * 0x010101u;
  }
}

// A bilinear sample from its four 32-bit channel sums (x 65536): colour and
// alpha as Texture::sample gives them.
template <int B>
inline void finish_sample(__m128i sum, uint32_t& c, unsigned& a) {
  sum = _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(32768)), 16);
  sum = _mm_packs_epi32(sum, sum);
  const uint32_t px = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
  a = px >> 24;
  if constexpr (B == 2) {
    c = 0x8000 | ((px >> 19) & 31) << 10 | ((px >> 11) & 31) << 5 | ((px >> 3) & 31);
  } else if constexpr (B == 4) {
    c = px;
  } else {
    c = (px >> 16) & 255;
  }
}

// Four 1555 texels (the low 64 bits of v) as 0xAARRGGBB, as argb<2> widens them.
inline __m128i widen1555(__m128i v, bool alpha) {
  const __m128i c31 = _mm_set1_epi32(31);
  v = _mm_unpacklo_epi16(v, _mm_setzero_si128());
  auto w = [&](int sh) {
    const __m128i c = _mm_and_si128(_mm_srli_epi32(v, sh), c31);
    return _mm_or_si128(_mm_slli_epi32(c, 3), _mm_srli_epi32(c, 2));
  };
  const __m128i a = alpha ? _mm_slli_epi32(_mm_srai_epi32(_mm_slli_epi32(v, 16), 31), 24)
                          : _mm_set1_epi32(static_cast<int>(0xFF000000u));
  return _mm_or_si128(_mm_or_si128(a, _mm_slli_epi32(w(10), 16)), _mm_or_si128(_mm_slli_epi32(w(5), 8), w(0)));
}

// The bilinear sample of the four texels t00, t01 (row above), t10, t11 with
// fractions fu, fv (0..255): the same sums as Texture::sample, the two texels
// of a row weighted in 16-bit lanes and then the two rows in 32-bit lanes.
// The bilinear sample of the texels t00, t01 (the low two 32-bit lanes of
// top, as 0xAARRGGBB) and t10, t11 (of bot).
template <int B>
inline void bilinear_weigh(__m128i top, __m128i bot, int fu, int fv, uint32_t& c, unsigned& a) {
  // The two columns blended vertically first, V = t x (256 - fv) + b x fv
  // (at most 255 x 256) less 32768 in signed 16-bit lanes, then across with
  // one multiply-add of each channel's pair: the same sum, regrouped.
  const __m128i zero = _mm_setzero_si128();
  const __m128i t = _mm_unpacklo_epi8(top, zero), b = _mm_unpacklo_epi8(bot, zero);
  const __m128i vv = _mm_xor_si128(_mm_add_epi16(_mm_mullo_epi16(t, _mm_set1_epi16(static_cast<int16_t>(256 - fv))),
                                                 _mm_mullo_epi16(b, _mm_set1_epi16(static_cast<int16_t>(fv)))),
                                   _mm_set1_epi16(-32768));
  const __m128i pair = _mm_unpacklo_epi16(vv, _mm_srli_si128(vv, 8));
  const __m128i w = _mm_set1_epi32(fu << 16 | (256 - fu));
  finish_sample<B>(_mm_add_epi32(_mm_madd_epi16(pair, w), _mm_set1_epi32(32768 * 256)), c, a);
}

template <int B>
inline void bilinear4(const uint8_t* t00, const uint8_t* t01, const uint8_t* t10, const uint8_t* t11, int fu, int fv,
                      bool alpha, uint32_t& c, unsigned& a) {
  __m128i top, bot;
  if constexpr (B == 2) {
    const uint64_t four = uint64_t{load(t00, 2)} | uint64_t{load(t01, 2)} << 16 | uint64_t{load(t10, 2)} << 32 |
                          uint64_t{load(t11, 2)} << 48;
    top = widen1555(_mm_cvtsi64_si128(static_cast<long long>(four)), alpha);
    bot = _mm_srli_si128(top, 8);
  } else {
    top = _mm_cvtsi64_si128(
        static_cast<long long>(uint64_t{argb<B>(load(t01, B), alpha)} << 32 | argb<B>(load(t00, B), alpha)));
    bot = _mm_cvtsi64_si128(
        static_cast<long long>(uint64_t{argb<B>(load(t11, B), alpha)} << 32 | argb<B>(load(t10, B), alpha)));
  }
  bilinear_weigh<B>(top, bot, fu, fv, c, a);
}

// The bilinear sample at (us, vs) = (u, v) - half a texel, all four texels
// inside the texture.
template <int B>
inline void bilinear_inside(const Texture& tex, int64_t us, int64_t vs, uint32_t& c, unsigned& a) {
  const uint8_t* r0 = tex.mem + ((vs >> 16) - tex.v0) * tex.pitch + (us >> 16) * B;
  const uint8_t* r1 = r0 + tex.pitch;
  const int fu = static_cast<int>((us & 0xFFFF) >> 8), fv = static_cast<int>((vs & 0xFFFF) >> 8);
  if constexpr (B == 2) {  // each row's two texels in one load
    uint32_t t0, t1;
    std::memcpy(&t0, r0, 4);
    std::memcpy(&t1, r1, 4);
    const __m128i top = widen1555(_mm_cvtsi64_si128(static_cast<long long>(uint64_t{t1} << 32 | t0)), tex.alpha);
    bilinear_weigh<2>(top, _mm_srli_si128(top, 8), fu, fv, c, a);
  } else if constexpr (B == 4) {
    const __m128i opaque = _mm_set1_epi32(tex.alpha ? 0 : static_cast<int>(0xFF000000u));
    bilinear_weigh<4>(_mm_or_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0)), opaque),
                      _mm_or_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1)), opaque), fu, fv, c, a);
  } else {
    bilinear4<B>(r0, r0 + B, r1, r1 + B, fu, fv, tex.alpha, c, a);
  }
}

// The sample at (u, v) with the texture's clamps: what Texture::sample gives.
template <int B>
inline void sample_fast(const Texture& tex, int64_t u, int64_t v, uint32_t& c, unsigned& a) {
  if (!tex.bilinear) {
    const int64_t x = std::clamp<int64_t>(u >> 16, 0, tex.tw - 1), y = std::clamp<int64_t>(v >> 16, tex.v0, tex.v1);
    c = load(tex.mem + (y - tex.v0) * tex.pitch + x * B, B);
    a = tex.alpha ? pixel_alpha(c, B) : 255;
    return;
  }
  const int64_t us = u - 0x8000, vs = v - 0x8000;
  const int64_t xa = std::clamp<int64_t>(us >> 16, 0, tex.tw - 1), xb = std::clamp<int64_t>((us >> 16) + 1, 0, tex.tw - 1);
  const int64_t ya = std::clamp<int64_t>(vs >> 16, tex.v0, tex.v1), yb = std::clamp<int64_t>((vs >> 16) + 1, tex.v0, tex.v1);
  const uint8_t* ra = tex.mem + (ya - tex.v0) * tex.pitch;
  const uint8_t* rb = tex.mem + (yb - tex.v0) * tex.pitch;
  bilinear4<B>(ra + xa * B, ra + xb * B, rb + xa * B, rb + xb * B, static_cast<int>((us & 0xFFFF) >> 8),
               static_cast<int>((vs & 0xFFFF) >> 8), tex.alpha, c, a);
}

// The five-bit channel sums of the samples at ua and ub in the two 128-bit
// lanes, weighed by the lanes of w8 that `which` picks.
__attribute__((target("avx2"))) inline __m256i bilinear_pair5(const uint64_t* col, int64_t ua, int64_t ub, __m256i w8,
                                                              __m256i which, __m256i interleave, __m256i bias) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(col + (ua >> 16)));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(col + (ub >> 16)));
  const __m256i v = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1), interleave);
  const __m256i w = _mm256_permutevar8x32_epi32(w8, which);
  return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(v, w), bias), 19);
}

// The opaque 1555 samples at us, us + du, ... of a bilinear row taken from one
// row pair's column sums (see texture_row), eight at a time with AVX2: the
// same sums and the same pixels as the four-at-a-time SSE2 loop there. Writes
// the first m - m % 8 samples to out and returns their number.
__attribute__((target("avx2"))) int bilinear_row5_avx2(uint8_t* out, const uint64_t* col, int64_t us, int64_t du,
                                                      int m) {
  // Within each 128-bit lane: the column pair (Va.b Va.g Va.r Va.a | Vb.b ...)
  // interleaved as (Va.b Vb.b Va.g Vb.g ...), the layout of one multiply-add
  // with (256 - fu, fu).
  const __m256i interleave = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15,  //
                                              0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
  const __m256i bias = _mm256_set1_epi32(32768 * 257);
  const __m256i place = _mm256_set_epi16(0, 1024, 32, 1, 0, 1024, 32, 1, 0, 1024, 32, 1, 0, 1024, 32, 1);
  const __m256i ones = _mm256_set1_epi16(1);
  const __m256i step8 = _mm256_set1_epi32(static_cast<int32_t>(8 * du));
  __m256i f8 = _mm256_setr_epi32(static_cast<int32_t>(us), static_cast<int32_t>(us + du),
                                 static_cast<int32_t>(us + 2 * du), static_cast<int32_t>(us + 3 * du),
                                 static_cast<int32_t>(us + 4 * du), static_cast<int32_t>(us + 5 * du),
                                 static_cast<int32_t>(us + 6 * du), static_cast<int32_t>(us + 7 * du));
  const __m256i which[4] = {_mm256_setr_epi32(0, 0, 0, 0, 4, 4, 4, 4), _mm256_setr_epi32(1, 1, 1, 1, 5, 5, 5, 5),
                            _mm256_setr_epi32(2, 2, 2, 2, 6, 6, 6, 6), _mm256_setr_epi32(3, 3, 3, 3, 7, 7, 7, 7)};
  int k = 0;
  for (; k + 8 <= m; k += 8, us += 8 * du) {
    const __m256i fu = _mm256_srli_epi32(_mm256_slli_epi32(f8, 16), 24);
    const __m256i w8 = _mm256_or_si256(_mm256_slli_epi32(fu, 16), _mm256_sub_epi32(_mm256_set1_epi32(256), fu));
    f8 = _mm256_add_epi32(f8, step8);
    // Samples k and k + 4 in the two lanes of s[k].
    const __m256i s0 = bilinear_pair5(col, us, us + 4 * du, w8, which[0], interleave, bias);
    const __m256i s1 = bilinear_pair5(col, us + du, us + 5 * du, w8, which[1], interleave, bias);
    const __m256i s2 = bilinear_pair5(col, us + 2 * du, us + 6 * du, w8, which[2], interleave, bias);
    const __m256i s3 = bilinear_pair5(col, us + 3 * du, us + 7 * du, w8, which[3], interleave, bias);
    // Each pixel's five-bit channels put in place and added as in the SSE2
    // loop: lane 0 ends with pixels 0-3, lane 1 with pixels 4-7.
    const __m256i h0 = _mm256_madd_epi16(_mm256_packs_epi32(s0, s1), place);
    const __m256i h1 = _mm256_madd_epi16(_mm256_packs_epi32(s2, s3), place);
    const __m256i c = _mm256_madd_epi16(_mm256_packs_epi32(h0, h1), ones);
    const __m128i c16 = _mm_packs_epi32(_mm256_castsi256_si128(c), _mm256_extracti128_si256(c, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k * 2), _mm_or_si128(c16, _mm_set1_epi16(-32768)));
  }
  return k;
}

// The first n - n % 8 of n 1555 texels at src widened to 0xAARRGGBB at out,
// as widen1555 widens them, eight at a time with AVX2; returns their number.
__attribute__((target("avx2"))) int widen_row_avx2(uint32_t* out, const uint8_t* src, bool alpha, int n) {
  const __m256i c31 = _mm256_set1_epi32(31);
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i v = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * x)));
    const __m256i r = _mm256_and_si256(_mm256_srli_epi32(v, 10), c31), g = _mm256_and_si256(_mm256_srli_epi32(v, 5), c31);
    const __m256i b = _mm256_and_si256(v, c31);
    const __m256i a = alpha ? _mm256_slli_epi32(_mm256_srai_epi32(_mm256_slli_epi32(v, 16), 31), 24)
                            : _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i rw = _mm256_or_si256(_mm256_slli_epi32(r, 3), _mm256_srli_epi32(r, 2));
    const __m256i gw = _mm256_or_si256(_mm256_slli_epi32(g, 3), _mm256_srli_epi32(g, 2));
    const __m256i bw = _mm256_or_si256(_mm256_slli_epi32(b, 3), _mm256_srli_epi32(b, 2));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                        _mm256_or_si256(_mm256_or_si256(a, _mm256_slli_epi32(rw, 16)),
                                        _mm256_or_si256(_mm256_slli_epi32(gw, 8), bw)));
  }
  return x;
}

// The column sums of the first n - n % 4 of n columns of two rows of
// 0xAARRGGBB texels, as column_sums gives them, four at a time with AVX2;
// returns their number.
__attribute__((target("avx2"))) int column_sums32_avx2(const uint8_t* r0, const uint8_t* r1, bool alpha, int fv, int n,
                                                      uint64_t* out) {
  const __m128i opaque = _mm_set1_epi32(alpha ? 0 : static_cast<int>(0xFF000000u));
  const __m256i vt = _mm256_set1_epi16(static_cast<int16_t>(256 - fv)), vb = _mm256_set1_epi16(static_cast<int16_t>(fv));
  const __m256i flip = _mm256_set1_epi16(-32768);
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    const __m256i t = _mm256_cvtepu8_epi16(_mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + 4 * x)), opaque));
    const __m256i b = _mm256_cvtepu8_epi16(_mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + 4 * x)), opaque));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                        _mm256_xor_si256(_mm256_add_epi16(_mm256_mullo_epi16(t, vt), _mm256_mullo_epi16(b, vb)), flip));
  }
  return x;
}

// Texel columns of one texture row pair blended vertically, one word each
// (see texture_row).
// With avx2 the rows of 32-bit texels take the AVX2 loop.
void column_sums(const uint8_t* r0, const uint8_t* r1, int bpp, bool alpha, int fv, int n, uint64_t* out, bool avx2);

// Scratch rows of sampled texels and their alphas, blended after sampling.
struct Scratch {
  std::vector<uint8_t>& texels;
  std::vector<uint8_t>& alphas;
  std::vector<uint64_t>& columns;
  // 1555 texture rows widened to 0xAARRGGBB for the bilinear rows, texel
  // columns x0 .. x0 + cols - 1 of row y[y & 1]: each row serves the row
  // pairs above and below it.
  std::vector<uint32_t>& widened;
  int64_t wy[2] = {INT64_MIN, INT64_MIN}, wx0 = 0;
  int wcols = -1;
  // The last row's u interval: rows that start at the same u (no shear, same
  // left edge) reuse it.
  int64_t u = INT64_MIN, du = 0;
  int n = -1, k0 = 0, k1 = 0;
  bool avx2 = false;  // the AVX2 loops may run
};

// m texels of one texture row at out, the nearest to u, u + du, ...; all
// inside the row.
template <int B>
__attribute__((noinline)) void nearest_row(uint8_t* out, const uint8_t* row, int64_t u, int64_t du, int m) {
  int k = 0;
  for (; k + 4 <= m; k += 4, u += 4 * du) {
    const uint32_t c0 = load(row + (u >> 16) * B, B), c1 = load(row + ((u + du) >> 16) * B, B);
    const uint32_t c2 = load(row + ((u + 2 * du) >> 16) * B, B), c3 = load(row + ((u + 3 * du) >> 16) * B, B);
    store(out + k * B, B, c0);
    store(out + (k + 1) * B, B, c1);
    store(out + (k + 2) * B, B, c2);
    store(out + (k + 3) * B, B, c3);
  }
  for (; k < m; ++k, u += du) store(out + k * B, B, load(row + (u >> 16) * B, B));
}

// ---- 16-bit pictures scaled along the axes, bilinear ------------------------
// When every row of a span has the same u (no shear, no turn), the bilinear sum
// is taken the other way round: each texture row blended across once, H =
// t(xa) x (256 - fu) + t(xa + 1) x fu for each pixel's u, and each target row
// the blend of two such rows down, (256 - fv) H0 + fv H1. That is the same
// integer as the four-texel sum, so the same pixels, and a texture row serves
// every target row that samples it.

// The taps of a row's samples at us + k du, k < count: the sample's left texel
// column xa clamped to [xlo, xhi] (within -1 .. tw - 1), as an index from xlo,
// and its weights (256 - fu, fu) four times over.
struct Taps {
  std::vector<int32_t>& at;
  std::vector<int32_t>& weights;
  Taps(std::vector<int32_t>& at, std::vector<int32_t>& weights, int64_t xlo, int64_t xhi, int64_t us, int64_t du,
       int count)
      : at(at), weights(weights) {
    if (at.size() < size_t(count)) at.resize(size_t(count));
    if (weights.size() < 4 * size_t(count)) weights.resize(4 * size_t(count));
    for (int k = 0; k < count; ++k, us += du) {
      at[k] = static_cast<int32_t>(std::clamp<int64_t>(us >> 16, xlo, xhi) - xlo);
      const int32_t fu = static_cast<int32_t>((us & 0xFFFF) >> 8);
      for (int l = 0; l < 4; ++l) weights[4 * size_t(k) + l] = fu << 16 | (256 - fu);
    }
  }
};

// The channel sums b, g, r, a of samples k0 and k1 of a row blended across,
// in the low and high 128 bits (see across16).
__attribute__((target("avx2"))) inline __m256i across_two(const uint32_t* w, const Taps& taps, int k0, int k1) {
  const __m256i interleave = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15,  //
                                              0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
  const int32_t* at = taps.at.data();
  const int32_t* wt = taps.weights.data();
  const __m128i pairs = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + at[k0])),
                                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + at[k1])));
  const __m256i v = _mm256_shuffle_epi8(_mm256_cvtepu8_epi16(pairs), interleave);
  return _mm256_madd_epi16(v, _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(wt + 4 * k1),
                                                  reinterpret_cast<const __m128i*>(wt + 4 * k0)));
}

// Eight samples from k on: their b, g and r sums, each channel's eight in the
// order k + 0, 1, 4, 5 (low 128 bits), 2, 3, 6, 7.
__attribute__((target("avx2"))) inline void across_eight(const uint32_t* w, const Taps& taps, int k, __m256i& b,
                                                        __m256i& g, __m256i& r) {
  const __m256i s02 = across_two(w, taps, k, k + 2), s13 = across_two(w, taps, k + 1, k + 3);
  const __m256i s46 = across_two(w, taps, k + 4, k + 6), s57 = across_two(w, taps, k + 5, k + 7);
  const __m256i bg0 = _mm256_unpacklo_epi32(s02, s13), ra0 = _mm256_unpackhi_epi32(s02, s13);
  const __m256i bg4 = _mm256_unpacklo_epi32(s46, s57), ra4 = _mm256_unpackhi_epi32(s46, s57);
  b = _mm256_unpacklo_epi64(bg0, bg4);
  g = _mm256_unpackhi_epi64(bg0, bg4);
  r = _mm256_unpacklo_epi64(ra0, ra4);
}

// One texture row blended across, sixteen samples at a time, into h: three
// planes (b, g, r) of n16 sums less 32768 each, every group of sixteen in the
// order 0, 1, 4, 5, 8, 9, 12, 13 | 2, 3, 6, 7, 10, 11, 14, 15 that packing
// the lanes gives (down16 takes them back). w holds the widened texels of
// columns xlo .. xhi + 1, each column outside the texture a copy of the
// nearest one inside, as Texture::sample clamps them.
__attribute__((target("avx2"))) void across16(int16_t* h, const uint32_t* w, const Taps& taps, int n16) {
  const __m256i flip = _mm256_set1_epi32(32768);
  for (int k = 0; k < n16; k += 16) {
    __m256i b0, g0, r0, b1, g1, r1;
    across_eight(w, taps, k, b0, g0, r0);
    across_eight(w, taps, k + 8, b1, g1, r1);
    auto put = [flip](int16_t* q, __m256i lo, __m256i hi) __attribute__((target("avx2"))) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(q),
                          _mm256_packs_epi32(_mm256_sub_epi32(lo, flip), _mm256_sub_epi32(hi, flip)));
    };
    put(h + k, b0, b1);
    put(h + n16 + k, g0, g1);
    put(h + 2 * n16 + k, r0, r1);
  }
}

// Sixteen sums of one channel plane of two rows blended across, blended down
// with weights wv = (256 - fv, fv) and cut to five bits, in the planes' order.
__attribute__((target("avx2"))) inline __m256i down_channel(const int16_t* h0, const int16_t* h1, __m256i wv) {
  const __m256i bias = _mm256_set1_epi32(32768 * 257);
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h0));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h1));
  const __m256i lo = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), wv), bias), 19);
  const __m256i hi = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), wv), bias), 19);
  return _mm256_packs_epi32(lo, hi);
}

// n 1555 pixels at p from the rows h0 and h1 blended across (planes of n16),
// blended down with fraction fv.
__attribute__((target("avx2"))) void down16(uint8_t* p, const int16_t* h0, const int16_t* h1, int fv, int n, int n16) {
  const __m256i wv = _mm256_set1_epi32(fv << 16 | (256 - fv));
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);  // pairs of samples back in order
  for (int k = 0; k < n; k += 16) {
    const __m256i b = down_channel(h0 + k, h1 + k, wv);
    const __m256i g = down_channel(h0 + n16 + k, h1 + n16 + k, wv);
    const __m256i r = down_channel(h0 + 2 * n16 + k, h1 + 2 * n16 + k, wv);
    const __m256i px = _mm256_permutevar8x32_epi32(
        _mm256_or_si256(_mm256_or_si256(b, _mm256_slli_epi16(g, 5)),
                        _mm256_or_si256(_mm256_slli_epi16(r, 10), _mm256_set1_epi16(-32768))),
        order);
    if (k + 16 <= n) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 2 * k), px);
    } else {
      alignas(32) uint8_t last[32];
      _mm256_store_si256(reinterpret_cast<__m256i*>(last), px);
      std::memcpy(p + 2 * k, last, size_t(n - k) * 2);
    }
  }
}

// n pixels at p from the samples at (u + k du, v + k dv), k = 0 .. n - 1: the
// same pixels as put_texel on each.
template <int B>
void texture_row(uint8_t* p, const Texture& tex, int64_t u, int64_t v, int64_t du, int64_t dv, int n, bool blended,
                 unsigned alpha, Scratch& sc) {
  int k0 = 0, k1 = n;
  // A bilinear row of one v can take one pair of texture rows for all its
  // samples: the two rows clamped (the same row above the first or below
  // the last), and the texel columns one further on each side, copies of
  // the first and last, so that neither v nor u needs narrowing to the
  // texture's inside.
  const bool pair_row = tex.bilinear && dv == 0 && n >= 8 && (du < 0 ? -du : du) <= 0x20000;
  if (u == sc.u && du == sc.du && n == sc.n) {
    k0 = sc.k0;
    k1 = sc.k1;
  } else {
    if (!tex.bilinear) {
      narrow(u, du, 0, tex.tw - 1, k0, k1);
    } else {
      narrow(u - 0x8000, du, pair_row ? -1 : 0, tex.tw - (pair_row ? 1 : 2), k0, k1);
    }
    sc.u = u, sc.du = du, sc.n = n, sc.k0 = k0, sc.k1 = k1;
  }
  const bool one_pair = pair_row && k1 - k0 >= 8;
  if (pair_row && !one_pair) {  // back to the samples inside the texture
    k0 = 0;
    k1 = n;
    narrow(u - 0x8000, du, 0, tex.tw - 2, k0, k1);
  }
  if (!tex.bilinear) {
    narrow(v, dv, tex.v0, tex.v1, k0, k1);
  } else if (!one_pair) {
    narrow(v - 0x8000, dv, tex.v0, tex.v1 - 1, k0, k1);
  }
  if (k1 <= k0) k0 = k1 = n;  // every sample clamps
  static_assert(B == 1 || B == 2 || B == 4);
  // Pixels outside [k0, k1): the clamped sample, written as put_texel does.
  auto clamped = [&](int k) {
    uint32_t c;
    unsigned a;
    sample_fast<B>(tex, u + k * du, v + k * dv, c, a);
    uint8_t* q = p + k * B;
    store(q, B, blended ? blend_any(c, load(q, B), a * alpha / 255, B) : c);
  };
  for (int k = 0; k < k0; ++k) clamped(k);
  for (int k = std::max(k1, k0); k < n; ++k) clamped(k);
  const int m = k1 - k0;
  if (m <= 0) return;
  p += k0 * B;
  u += k0 * du;
  v += k0 * dv;
  const uint8_t* const mem = tex.mem;
  const int64_t pitch = tex.pitch, v0 = tex.v0;
  const bool alphas = blended && tex.alpha;
  const bool identity = !tex.bilinear && du == 0x10000 && dv == 0;
  if (identity && !blended) {  // a row copy
    std::memcpy(p, mem + ((v >> 16) - v0) * pitch + (u >> 16) * B, size_t(m) * B);
    return;
  }
  if (identity && !alphas && B > 1) {  // the texture row blended straight from memory
    const uint8_t* src = mem + ((v >> 16) - v0) * pitch + (u >> 16) * B;
    if constexpr (B == 4) blend32_row(p, src, nullptr, alpha, m);
    if constexpr (B == 2) blend16_row(p, src, nullptr, alpha, m, sc.avx2);
    return;
  }
  // Texels of [k0, k1) into the row (or the scratch row when they blend).
  if (blended) {
    if (sc.texels.size() < size_t(m) * B) sc.texels.resize(size_t(m) * B);
    if (alphas && sc.alphas.size() < size_t(m)) sc.alphas.resize(size_t(m));
  }
  uint8_t* const out = blended ? sc.texels.data() : p;
  uint8_t* const al = alphas ? sc.alphas.data() : nullptr;
  if (!tex.bilinear) {
    int64_t uk = u, vk = v;
    if (dv == 0) {
      nearest_row<B>(out, mem + ((v >> 16) - v0) * pitch, uk, du, m);
    } else {
      for (int k = 0; k < m; ++k, uk += du, vk += dv)
        store(out + k * B, B, load(mem + ((vk >> 16) - v0) * pitch + (uk >> 16) * B, B));
    }
    if (alphas)
      for (int k = 0; k < m; ++k) al[k] = static_cast<uint8_t>(pixel_alpha(load(out + k * B, B), B));
  } else if (one_pair) {
    // One row pair for the whole row: each texel column is blended vertically
    // once, V = t0 x (256 - fv) + t1 x fv (at most 255 x 256), and kept less
    // 32768 as a signed 16-bit lane, each column next to the one after it. A
    // sample's sum (256 - fu) Va + fu Vb is then one multiply-add of that pair
    // with (256 - fu, fu) plus 32768 x 256: the four-texel formula exactly.
    const int64_t us = u - 0x8000, vs = v - 0x8000, ue = us + (m - 1) * du;
    const int64_t x0 = std::min(us, ue) >> 16, x1 = (std::max(us, ue) >> 16) + 1;
    const int cols = static_cast<int>(x1 - x0 + 1);
    if (sc.columns.size() < 3 * size_t(cols) + 8) sc.columns.resize(3 * size_t(cols) + 8);
    const int64_t ya = std::clamp<int64_t>(vs >> 16, v0, tex.v1), yb = std::clamp<int64_t>((vs >> 16) + 1, v0, tex.v1);
    // Columns c0 .. c1 of the texture; x0 may be the copy left of the first
    // and x1 the copy right of the last.
    const int64_t c0 = std::max<int64_t>(x0, 0), c1 = std::min<int64_t>(x1, tex.tw - 1);
    const int real = static_cast<int>(c1 - c0 + 1);
    const uint8_t* r0 = mem + (ya - v0) * pitch + c0 * B;
    const uint8_t* r1 = mem + (yb - v0) * pitch + c0 * B;
    uint64_t* const sums = sc.columns.data() + 2 * size_t(cols) + 4;
    uint64_t* const first = sums + (c0 - x0);
    const int fv = static_cast<int>((vs & 0xFFFF) >> 8);
    if constexpr (B == 2) {
      if (sc.wx0 != c0 || sc.wcols != real) {
        sc.wy[0] = sc.wy[1] = INT64_MIN;
        sc.wx0 = c0, sc.wcols = real;
        if (sc.widened.size() < 2 * size_t(real)) sc.widened.resize(2 * size_t(real));
      }
      const uint8_t* wide[2];
      for (int r = 0; r < 2; ++r) {
        const int64_t y = r == 0 ? ya : yb;
        uint32_t* const w = sc.widened.data() + size_t(y & 1) * real;
        wide[r] = reinterpret_cast<const uint8_t*>(w);
        if (sc.wy[y & 1] == y) continue;
        sc.wy[y & 1] = y;
        const uint8_t* src = r == 0 ? r0 : r1;
        int x = sc.avx2 ? widen_row_avx2(w, src, tex.alpha, real) : 0;
        for (; x + 4 <= real; x += 4)
          _mm_storeu_si128(reinterpret_cast<__m128i*>(w + x),
                           widen1555(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + 2 * x)), tex.alpha));
        for (; x < real; ++x) w[x] = argb<2>(load(src + 2 * x, 2), tex.alpha);
      }
      column_sums(wide[0], wide[1], 4, true, fv, real, first, sc.avx2);
    } else {
      column_sums(r0, r1, B, tex.alpha, fv, real, first, sc.avx2);
    }
    if (x0 < c0) sums[0] = sums[1];
    if (x1 > c1) sums[cols - 1] = sums[cols - 2];
    const uint64_t* col = sums - x0;
    const __m128i bias = _mm_set1_epi32(32768 * 257);
    // The four channel sums (x 65536, rounded) of the sample at up with the
    // weights w = (256 - fu, fu) in every 32-bit lane.
    auto one_at = [col, bias](int64_t up, __m128i w) {
      const uint64_t* c = col + (up >> 16);  // two loads, each inside one store of column_sums
      const __m128i pair = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)),
                                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c + 1)));
      return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(pair, w), bias), 16);
    };
    // The same with the channels cut to their top five bits, as a 1555 texel
    // takes them.
    auto one_at5 = [col, bias](int64_t up, __m128i w) {
      const uint64_t* c = col + (up >> 16);  // two loads, each inside one store of column_sums
      const __m128i pair = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)),
                                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c + 1)));
      return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(pair, w), bias), 19);
    };
    // The weights of the samples at up .. up + 3 du, one per 32-bit lane, from
    // the low 16 bits of their u (stepping by du in 32-bit lanes).
    auto weights = [](__m128i f) {
      const __m128i fu = _mm_srli_epi32(_mm_slli_epi32(f, 16), 24);
      return _mm_or_si128(_mm_slli_epi32(fu, 16), _mm_sub_epi32(_mm_set1_epi32(256), fu));
    };
    auto two = [&](int64_t up, int64_t) {
      const int fu = static_cast<int>((up & 0xFFFF) >> 8);
      const __m128i s = one_at(up, _mm_set1_epi32(fu << 16 | (256 - fu)));
      return _mm_packs_epi32(s, s);
    };
    int64_t uk = us;
    int k = 0;
    if constexpr (B == 2) {
      if (!alphas && sc.avx2) {
        k = bilinear_row5_avx2(out, col, uk, du, m);
        uk += k * du;
      }
    }
    __m128i f4 = _mm_set_epi32(static_cast<int32_t>(uk + 3 * du), static_cast<int32_t>(uk + 2 * du),
                               static_cast<int32_t>(uk + du), static_cast<int32_t>(uk));
    const __m128i step4 = _mm_set1_epi32(static_cast<int32_t>(4 * du));
    for (; k + 4 <= m; k += 4, uk += 4 * du) {
      const __m128i w = weights(f4);
      f4 = _mm_add_epi32(f4, step4);
      if constexpr (B == 2) {
        if (!alphas) {
          // Five-bit channels b, g, r, a of each sample in 16-bit lanes; one
          // multiply-add puts b and g in place and r in place, a second adds
          // the two halves of each pixel.
          const __m128i s0 = one_at5(uk, _mm_shuffle_epi32(w, 0x00)), s1 = one_at5(uk + du, _mm_shuffle_epi32(w, 0x55));
          const __m128i s2 = one_at5(uk + 2 * du, _mm_shuffle_epi32(w, 0xAA));
          const __m128i s3 = one_at5(uk + 3 * du, _mm_shuffle_epi32(w, 0xFF));
          const __m128i place = _mm_set_epi16(0, 1024, 32, 1, 0, 1024, 32, 1);
          const __m128i h01 = _mm_madd_epi16(_mm_packs_epi32(s0, s1), place);
          const __m128i h23 = _mm_madd_epi16(_mm_packs_epi32(s2, s3), place);
          const __m128i c = _mm_madd_epi16(_mm_packs_epi32(h01, h23), _mm_set1_epi16(1));
          _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k * 2),
                           _mm_or_si128(_mm_packs_epi32(c, c), _mm_set1_epi16(-32768)));
          continue;
        }
      }
      const __m128i s0 = one_at(uk, _mm_shuffle_epi32(w, 0x00)), s1 = one_at(uk + du, _mm_shuffle_epi32(w, 0x55));
      const __m128i s2 = one_at(uk + 2 * du, _mm_shuffle_epi32(w, 0xAA));
      const __m128i s3 = one_at(uk + 3 * du, _mm_shuffle_epi32(w, 0xFF));
      const __m128i px = _mm_packus_epi16(_mm_packs_epi32(s0, s1), _mm_packs_epi32(s2, s3));
      if constexpr (B == 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k * 4), px);
      } else if constexpr (B == 2) {
        const __m128i c = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(_mm_srli_epi32(px, 9), _mm_set1_epi32(0x7C00)),
                         _mm_and_si128(_mm_srli_epi32(px, 6), _mm_set1_epi32(0x3E0))),
            _mm_and_si128(_mm_srli_epi32(px, 3), _mm_set1_epi32(0x1F)));
        const __m128i c16 = _mm_or_si128(_mm_packs_epi32(c, c), _mm_set1_epi16(-32768));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k * 2), c16);
      } else {
        const __m128i c = _mm_and_si128(_mm_srli_epi32(px, 16), _mm_set1_epi32(255));
        const __m128i c16 = _mm_packs_epi32(c, c);
        const uint32_t four = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(c16, c16)));
        std::memcpy(out + k, &four, 4);
      }
      if (alphas) {
        const __m128i a32 = _mm_srli_epi32(px, 24);
        const __m128i a16 = _mm_packs_epi32(a32, a32);
        const uint32_t four = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(a16, a16)));
        std::memcpy(al + k, &four, 4);
      }
    }
    for (; k < m; ++k, uk += du) {
      const __m128i one = two(uk, uk);
      const uint32_t q = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(one, one)));
      const uint32_t c = B == 4   ? q
                         : B == 2 ? (0x8000 | ((q >> 19) & 31) << 10 | ((q >> 11) & 31) << 5 | ((q >> 3) & 31))
                                  : ((q >> 16) & 255);
      store(out + k * B, B, c);
      if (alphas) al[k] = static_cast<uint8_t>(q >> 24);
    }
  } else {
    int64_t uk = u - 0x8000, vk = v - 0x8000;
    for (int k = 0; k < m; ++k, uk += du, vk += dv) {
      uint32_t c;
      unsigned a;
      bilinear_inside<B>(tex, uk, vk, c, a);
      store(out + k * B, B, c);
      if (alphas) al[k] = static_cast<uint8_t>(a);
    }
  }
  if (!blended) return;
  if (alphas)
    for (int k = 0; k < m; ++k) al[k] = static_cast<uint8_t>(al[k] * alpha / 255);
  if constexpr (B == 4) {
    blend32_row(p, out, al, alpha, m);
  } else if constexpr (B == 2) {
    blend16_row(p, out, al, alpha, m, sc.avx2);
  } else {
    for (int k = 0; k < m; ++k) p[k] = blend8(out[k], p[k], al ? al[k] : alpha);
  }
}

// Stores the column sums of two columns (lanes 0-3 and 4-7), each less 32768.
inline void split(uint64_t* out, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_xor_si128(v, _mm_set1_epi16(-32768)));
}

void column_sums(const uint8_t* r0, const uint8_t* r1, int bpp, bool alpha, int fv, int n, uint64_t* out, bool avx2) {
  int x = bpp == 4 && avx2 ? column_sums32_avx2(r0, r1, alpha, fv, n, out) : 0;
  const uint64_t wt = static_cast<uint64_t>(256 - fv), wb = static_cast<uint64_t>(fv);
  if (bpp == 4) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(alpha ? 0 : static_cast<int>(0xFF000000u));
    const __m128i vt = _mm_set1_epi16(static_cast<int16_t>(wt)), vb = _mm_set1_epi16(static_cast<int16_t>(wb));
    for (; x + 2 <= n; x += 2) {
      const __m128i t = _mm_unpacklo_epi8(_mm_or_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + 4 * x)), opaque), zero);
      const __m128i b = _mm_unpacklo_epi8(_mm_or_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + 4 * x)), opaque), zero);
      split(out + x, _mm_add_epi16(_mm_mullo_epi16(t, vt), _mm_mullo_epi16(b, vb)));
    }
  }
  if (bpp == 2) {
    // Four 1555 texels at a time widened to 8-bit channels.
    const __m128i zero = _mm_setzero_si128();
    const __m128i vt = _mm_set1_epi16(static_cast<int16_t>(wt)), vb = _mm_set1_epi16(static_cast<int16_t>(wb));
    auto widen4 = [&](const uint8_t* p) {
      return widen1555(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), alpha);
    };
    for (; x + 4 <= n; x += 4) {
      const __m128i t = widen4(r0 + 2 * x), b = widen4(r1 + 2 * x);
      split(out + x, _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), vt),
                                        _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), vb)));
      split(out + x + 2, _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), vt),
                                            _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), vb)));
    }
  }
  auto lanes = [](uint32_t px) {
    return uint64_t{px >> 24} << 48 | uint64_t{(px >> 16) & 255} << 32 | uint64_t{(px >> 8) & 255} << 16 | (px & 255);
  };
  for (; x < n; ++x) {
    uint32_t t, b;
    if (bpp == 4) {
      t = argb<4>(load(r0 + 4 * x, 4), alpha), b = argb<4>(load(r1 + 4 * x, 4), alpha);
    } else if (bpp == 2) {
      t = argb<2>(load(r0 + 2 * x, 2), alpha), b = argb<2>(load(r1 + 2 * x, 2), alpha);
    } else {
      t = argb<1>(r0[x], alpha), b = argb<1>(r1[x], alpha);
    }
    const uint64_t v = lanes(t) * wt + lanes(b) * wb;
    out[x] = v ^ 0x8000800080008000ull;
  }
}

void texture_row(uint8_t* p, const Texture& tex, int64_t u, int64_t v, int64_t du, int64_t dv, int n, bool blended,
                 unsigned alpha, Scratch& sc) {
  if (tex.bpp == 2) {
    texture_row<2>(p, tex, u, v, du, dv, n, blended, alpha, sc);
  } else if (tex.bpp == 4) {
    texture_row<4>(p, tex, u, v, du, dv, n, blended, alpha, sc);
  } else {
    texture_row<1>(p, tex, u, v, du, dv, n, blended, alpha, sc);
  }
}

// Four pixels' steppers in 64-bit lanes (quotients q, remainders r) and the
// step of four pixels at once.
struct StepLanes {
  __m256i q, r, dq, dr;
};

// Lanes for the pixels at s and the three after it: the same values as calls
// of next(), and four of them from 0 (two steps doubled) as the step.
__attribute__((target("avx2"))) inline StepLanes step_lanes(Stepper s) {
  int64_t q[4], r[4];
  for (int l = 0; l < 4; ++l, s.next()) q[l] = s.q, r[l] = s.r;
  auto twice = [&s](int64_t& dq, int64_t& dr) {
    dq *= 2, dr *= 2;
    if (dr >= s.den) dr -= s.den, ++dq;
  };
  int64_t dq = s.dq, dr = s.dr;
  twice(dq, dr);
  twice(dq, dr);
  return StepLanes{_mm256_setr_epi64x(q[0], q[1], q[2], q[3]), _mm256_setr_epi64x(r[0], r[1], r[2], r[3]),
                   _mm256_set1_epi64x(dq), _mm256_set1_epi64x(dr)};
}

// Every lane four pixels on; last = den - 1.
__attribute__((target("avx2"))) inline void step4(StepLanes& s, __m256i den, __m256i last) {
  s.q = _mm256_add_epi64(s.q, s.dq);
  s.r = _mm256_add_epi64(s.r, s.dr);
  const __m256i carry = _mm256_cmpgt_epi64(s.r, last);
  s.r = _mm256_sub_epi64(s.r, _mm256_and_si256(carry, den));
  s.q = _mm256_sub_epi64(s.q, carry);
}

// The texel of each lane, q >> 16, clamped to [lo, hi]: the low 32 bits of the
// shifted quotient, which hold all of it for a pixel inside its triangle (and
// the clamp keeps any other value inside the texture too).
__attribute__((target("avx2"))) inline __m128i lane_texels(const StepLanes& s, __m128i lo, __m128i hi) {
  const __m256i low = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
  const __m128i t = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_srli_epi64(s.q, 16), low));
  return _mm_min_epi32(_mm_max_epi32(t, lo), hi);
}

// The nearest texels of n fan pixels into out (which has room for three more),
// four pixels at a time with AVX2, and the steppers left n pixels on. Each
// texel is clamped to the texture as sample_fast clamps it, so the row needs
// no test of its samples against the texture's edges. The texture rows are
// pitch (below 32768) bytes apart from row0.
template <int B>
__attribute__((target("avx2"))) void fan_nearest_avx2(uint8_t* out, const uint8_t* row0, int32_t pitch, int32_t x1,
                                                     int32_t y0, int32_t y1, Stepper& su, Stepper& sv, int n) {
  StepLanes u = step_lanes(su), v = step_lanes(sv);
  const __m256i den = _mm256_set1_epi64x(su.den), last = _mm256_set1_epi64x(su.den - 1);
  const __m128i xmin = _mm_setzero_si128(), xmax = _mm_set1_epi32(x1);
  const __m128i ymin = _mm_set1_epi32(y0), ymax = _mm_set1_epi32(y1);
  const __m128i place = _mm_set1_epi32(B | pitch << 16);
  for (int k = 0;; k += 4) {
    if (k + 4 > n) {
      // The steppers of pixel n, in lane n - k of the four at k.
      alignas(32) int64_t q[2][4], r[2][4];
      _mm256_store_si256(reinterpret_cast<__m256i*>(q[0]), u.q);
      _mm256_store_si256(reinterpret_cast<__m256i*>(r[0]), u.r);
      _mm256_store_si256(reinterpret_cast<__m256i*>(q[1]), v.q);
      _mm256_store_si256(reinterpret_cast<__m256i*>(r[1]), v.r);
      su.q = q[0][n - k], su.r = r[0][n - k], sv.q = q[1][n - k], sv.r = r[1][n - k];
      if (k == n) return;
    }
    // x B + y pitch, both factors below 32768, in one multiply-add.
    const __m128i x = lane_texels(u, xmin, xmax), y = lane_texels(v, ymin, ymax);
    const __m128i at = _mm_madd_epi16(_mm_or_si128(x, _mm_slli_epi32(y, 16)), place);
    const uint32_t a0 = static_cast<uint32_t>(_mm_cvtsi128_si32(at)), a1 = static_cast<uint32_t>(_mm_extract_epi32(at, 1));
    const uint32_t a2 = static_cast<uint32_t>(_mm_extract_epi32(at, 2)), a3 = static_cast<uint32_t>(_mm_extract_epi32(at, 3));
    store(out + k * B, B, load(row0 + a0, B));
    store(out + (k + 1) * B, B, load(row0 + a1, B));
    store(out + (k + 2) * B, B, load(row0 + a2, B));
    store(out + (k + 3) * B, B, load(row0 + a3, B));
    if (k + 4 > n) return;
    step4(u, den, last);
    step4(v, den, last);
  }
}

// The bilinear samples (colour only) of n fan pixels into out, the steppers
// four pixels at a time in AVX2 lanes as in fan_nearest_avx2, and the steppers
// left n pixels on. Each sample's four texels are clamped to the texture as
// sample_fast clamps them and weighed by the same bilinear4.
template <int B>
__attribute__((target("avx2"))) void fan_bilinear_avx2(uint8_t* out, const Texture& tex, Stepper& su, Stepper& sv,
                                                      int n) {
  const uint8_t* const row0 = tex.mem - int64_t{tex.v0} * tex.pitch;
  StepLanes u = step_lanes(su), v = step_lanes(sv);
  const __m256i den = _mm256_set1_epi64x(su.den), last = _mm256_set1_epi64x(su.den - 1);
  const __m256i half = _mm256_set1_epi64x(0x8000);
  const __m256i low = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi32(1), xmax = _mm_set1_epi32(tex.tw - 1);
  const __m128i ymin = _mm_set1_epi32(tex.v0), ymax = _mm_set1_epi32(tex.v1), ff = _mm_set1_epi32(0xFF);
  const __m128i place = _mm_set1_epi32(B | static_cast<int32_t>(tex.pitch) << 16);
  auto lo32 = [&low](__m256i q) __attribute__((target("avx2"))) {
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(q, low));
  };
  for (int k = 0;; k += 4) {
    if (k + 4 > n) {
      alignas(32) int64_t q[2][4], r[2][4];
      _mm256_store_si256(reinterpret_cast<__m256i*>(q[0]), u.q);
      _mm256_store_si256(reinterpret_cast<__m256i*>(r[0]), u.r);
      _mm256_store_si256(reinterpret_cast<__m256i*>(q[1]), v.q);
      _mm256_store_si256(reinterpret_cast<__m256i*>(r[1]), v.r);
      su.q = q[0][n - k], su.r = r[0][n - k], sv.q = q[1][n - k], sv.r = r[1][n - k];
      if (k == n) return;
    }
    // (u, v) less half a texel; the texel left of and above each sample, its
    // neighbours, each clamped, and the fractions.
    const __m256i us = _mm256_sub_epi64(u.q, half), vs = _mm256_sub_epi64(v.q, half);
    const __m128i xs = lo32(_mm256_srli_epi64(us, 16)), ys = lo32(_mm256_srli_epi64(vs, 16));
    const __m128i xa = _mm_min_epi32(_mm_max_epi32(xs, zero), xmax);
    const __m128i xb = _mm_min_epi32(_mm_max_epi32(_mm_add_epi32(xs, one), zero), xmax);
    const __m128i ya = _mm_min_epi32(_mm_max_epi32(ys, ymin), ymax);
    const __m128i yb = _mm_min_epi32(_mm_max_epi32(_mm_add_epi32(ys, one), ymin), ymax);
    alignas(16) uint32_t at[4][4];
    alignas(16) int32_t f[2][4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at[0]), _mm_madd_epi16(_mm_or_si128(xa, _mm_slli_epi32(ya, 16)), place));
    _mm_store_si128(reinterpret_cast<__m128i*>(at[1]), _mm_madd_epi16(_mm_or_si128(xb, _mm_slli_epi32(ya, 16)), place));
    _mm_store_si128(reinterpret_cast<__m128i*>(at[2]), _mm_madd_epi16(_mm_or_si128(xa, _mm_slli_epi32(yb, 16)), place));
    _mm_store_si128(reinterpret_cast<__m128i*>(at[3]), _mm_madd_epi16(_mm_or_si128(xb, _mm_slli_epi32(yb, 16)), place));
    _mm_store_si128(reinterpret_cast<__m128i*>(f[0]), _mm_and_si128(_mm_srli_epi32(lo32(us), 8), ff));
    _mm_store_si128(reinterpret_cast<__m128i*>(f[1]), _mm_and_si128(_mm_srli_epi32(lo32(vs), 8), ff));
    for (int l = 0; l < 4 && k + l < n; ++l) {
      uint32_t c;
      unsigned a;
      bilinear4<B>(row0 + at[0][l], row0 + at[1][l], row0 + at[2][l], row0 + at[3][l], f[0][l], f[1][l], tex.alpha, c, a);
      store(out + (k + l) * B, B, c);
    }
    if (k + 4 > n) return;
    step4(u, den, last);
    step4(v, den, last);
  }
}

// n pixels of a fan row at p, sampled where the steppers point; leaves the
// steppers n pixels further on.
// Kept out of line: inlined into the fan's loops it loses its registers.
template <int B>
__attribute__((noinline)) void fan_row(uint8_t* p, const Texture& texture, Stepper& su, Stepper& sv, int n, bool blended, unsigned alpha,
             Scratch& sc) {
  const Texture tex = texture;  // locals: the stores below may alias anything in memory
  // The row is sampled into the scratch row first and then written in one
  // pass, so that the target's stores do not hold up the texture's loads.
  const bool alphas = blended && tex.alpha;
  if (sc.texels.size() < size_t(n + 3) * B) sc.texels.resize(size_t(n + 3) * B);  // room for a group of four
  if (alphas && sc.alphas.size() < size_t(n)) sc.alphas.resize(size_t(n));
  uint8_t* const out = sc.texels.data();
  uint8_t* const al = alphas ? sc.alphas.data() : nullptr;
  if (!tex.bilinear && !alphas) {
    // Nearest texels, colour only: the loop keeps every value in a register
    // (both steppers share their denominator, twice the triangle's area).
    const uint8_t* const row0 = tex.mem - int64_t{tex.v0} * tex.pitch;
    const int64_t pitch = tex.pitch, y0 = tex.v0, y1 = tex.v1, x1 = tex.tw - 1, den = su.den;
    int64_t uq = su.q, ur = su.r, vq = sv.q, vr = sv.r;
    const int64_t udq = su.dq, udr = su.dr, vdq = sv.dq, vdr = sv.dr;
    // Seven steps at once, for the last sample of a group of eight.
    const int64_t uq7 = su.q7, ur7 = su.r7, vq7 = sv.q7, vr7 = sv.r7;
    auto step = [&] {
      uq += udq;
      ur += udr;
      vq += vdq;
      vr += vdr;
      const bool cu = ur >= den, cv = vr >= den;
      ur -= cu ? den : 0;
      uq += cu;
      vr -= cv ? den : 0;
      vq += cv;
    };
    auto in = [&](int64_t uq_, int64_t vq_) {
      const int64_t x = uq_ >> 16, y = vq_ >> 16;
      return x >= 0 && x <= x1 && y >= y0 && y <= y1;
    };
    int k = 0;
    if (sc.avx2 && pitch < 32768) {
      fan_nearest_avx2<B>(out, row0, static_cast<int32_t>(pitch), static_cast<int32_t>(x1), static_cast<int32_t>(y0),
                          static_cast<int32_t>(y1), su, sv, n);
      uq = su.q, ur = su.r, vq = sv.q, vr = sv.r;
      k = n;
    }
    while (k < n) {
      if (k + 8 <= n) {
        // u and v move one way along the row, so a group whose first and
        // last samples lie in the texture needs no clamps in between.
        const int64_t eq = uq + uq7 + (ur + ur7 >= den), fq = vq + vq7 + (vr + vr7 >= den);
        if (in(uq, vq) && in(eq, fq)) {
          for (const int e = k + 8; k < e; ++k) {
            store(out + k * B, B, load(row0 + (vq >> 16) * pitch + (uq >> 16) * B, B));
            step();
          }
          continue;
        }
      }
      for (const int e = std::min(k + 8, n); k < e; ++k) {
        const int64_t x = std::clamp<int64_t>(uq >> 16, 0, x1), y = std::clamp<int64_t>(vq >> 16, y0, y1);
        store(out + k * B, B, load(row0 + y * pitch + x * B, B));
        step();
      }
    }
    su.q = uq, su.r = ur, sv.q = vq, sv.r = vr;
  } else if (tex.bilinear && !alphas && sc.avx2 && tex.pitch < 32768) {
    fan_bilinear_avx2<B>(out, tex, su, sv, n);
  } else {
    Stepper u = su, v = sv;  // locals, as tex
    // As above, groups of eight whose first and last samples need no clamps
    // take the unclamped sample throughout.
    const int64_t half = tex.bilinear ? 0x8000 : 0, x1 = tex.tw - (tex.bilinear ? 2 : 1);
    const int64_t y0 = tex.v0, y1 = tex.v1 - (tex.bilinear ? 1 : 0);
    auto in = [&](int64_t uq, int64_t vq) {
      const int64_t x = (uq - half) >> 16, y = (vq - half) >> 16;
      return x >= 0 && x <= x1 && y >= y0 && y <= y1;
    };
    int k = 0;
    while (k < n) {
      const int e = std::min(k + 8, n);
      if (e == k + 8 && in(u.q, v.q) && in(u.q + u.q7 + (u.r + u.r7 >= u.den), v.q + v.q7 + (v.r + v.r7 >= v.den))) {
        for (; k < e; ++k, u.next(), v.next()) {
          uint32_t c;
          unsigned a;
          if (tex.bilinear) {
            bilinear_inside<B>(tex, u.q - 0x8000, v.q - 0x8000, c, a);
          } else {
            c = load(tex.mem + ((v.q >> 16) - tex.v0) * tex.pitch + (u.q >> 16) * B, B);
            a = tex.alpha ? pixel_alpha(c, B) : 255;
          }
          store(out + k * B, B, c);
          if (alphas) al[k] = static_cast<uint8_t>(a * alpha / 255);
        }
        continue;
      }
      for (; k < e; ++k, u.next(), v.next()) {
        uint32_t c;
        unsigned a;
        sample_fast<B>(tex, u.value(), v.value(), c, a);
        store(out + k * B, B, c);
        if (alphas) al[k] = static_cast<uint8_t>(a * alpha / 255);
      }
    }
    su = u;
    sv = v;
  }
  if (!blended) {
    std::memcpy(p, out, size_t(n) * B);
  } else if constexpr (B == 4) {
    blend32_row(p, out, al, alpha, n);
  } else if constexpr (B == 2) {
    blend16_row(p, out, al, alpha, n, sc.avx2);
  } else {
    for (int k = 0; k < n; ++k) p[k] = blend8(out[k], p[k], al ? al[k] : alpha);
  }
}

void fan_row(uint8_t* p, const Texture& tex, Stepper& su, Stepper& sv, int n, bool blended, unsigned alpha,
             Scratch& sc) {
  if (tex.bpp == 2) {
    fan_row<2>(p, tex, su, sv, n, blended, alpha, sc);
  } else if (tex.bpp == 4) {
    fan_row<4>(p, tex, su, sv, n, blended, alpha, sc);
  } else {
    fan_row<1>(p, tex, su, sv, n, blended, alpha, sc);
  }
}

}  // namespace

// 0x05600000: span (trapezoid) filled with the foreground or textured.
bool DrawingEngine::exec_span(const uint32_t* op) {
  Target t;
  const char* why = nullptr;
  if (!read_target(regs_, t, &why)) return fault("span: %s", why);
  const int64_t top = static_cast<int32_t>(op[0]);
  const int64_t left = static_cast<int32_t>(op[1]), lstep = static_cast<int32_t>(op[2]);
  const int64_t ox = static_cast<int32_t>(op[3]), oy = top + static_cast<int32_t>(op[4]);
  const int64_t right = static_cast<int32_t>(op[5]), rstep = static_cast<int32_t>(op[6]);
  const int64_t height = static_cast<int32_t>(op[8]);
  if (height <= 0) return true;
  // Rows whose centre lies in [top, top + height).
  const int64_t ja = (top - 0x8000 + 0xFFFF) >> 16;
  const int64_t jb = (top + height - 0x8000 + 0xFFFF) >> 16;  // exclusive
  const int32_t j0 = static_cast<int32_t>(std::max<int64_t>(ja, t.y0));
  const int32_t j1 = static_cast<int32_t>(std::min<int64_t>(jb - 1, t.y1));
  if (j1 < j0 || t.x1 < t.x0) return true;
  auto cols = [&](int32_t j, int32_t& i0, int32_t& i1) {
    const int64_t cy = (int64_t{j} << 16) + 0x8000 - top;
    const int64_t l = left + ((lstep * cy) >> 16), r = right + ((rstep * cy) >> 16);
    i0 = static_cast<int32_t>(std::max<int64_t>((l - 0x8000 + 0xFFFF) >> 16, t.x0));
    i1 = static_cast<int32_t>(std::min<int64_t>(((r - 0x8000 + 0xFFFF) >> 16) - 1, t.x1));
  };
  // Bounding box of the covered pixels.
  int32_t bx0 = INT32_MAX, bx1 = INT32_MIN;
  for (int32_t j : {j0, j1}) {
    int32_t i0, i1;
    cols(j, i0, i1);
    bx0 = std::min(bx0, i0);
    bx1 = std::max(bx1, i1);
  }
  if (bx1 < bx0) return true;
  const Rect box{bx0, j0, bx1, j1};
  uint8_t* base = surface(t.addr, t.pitch, t.bpp, box);
  if (base == nullptr) return fault("span outside video memory (target 0x%08X)", phys32(t.addr));
  const uint32_t src = regs_[kRegSource];
  const bool blended = src & 0x80;
  const unsigned alpha = blended ? (regs_[kRegAlpha] & 0xFF) : 255;
  const size_t row = static_cast<size_t>(t.pitch) * t.bpp;
  if (!(src & 0x20000000)) {
    const uint32_t v = device_colour(regs_[kRegFg], t.bpp);
    const bool rectangle = !reference_ && lstep == 0 && rstep == 0;  // the same columns on every row
    int32_t ri0 = 0, ri1 = -1;
    if (rectangle) cols(j0, ri0, ri1);
    for (int32_t j = j0; j <= j1; ++j) {
      int32_t i0 = ri0, i1 = ri1;
      if (!rectangle) cols(j, i0, i1);
      if (i1 < i0) continue;
      blend_row_const(base + (j - j0) * row + static_cast<size_t>(i0 - bx0) * t.bpp, t.bpp, v, alpha, i1 - i0 + 1,
                      reference_);
    }
    return true;
  }
  // Textured: u, v at a pixel centre from the mapping registers.
  const int64_t m[6] = {static_cast<int32_t>(regs_[kRegTexMap]),     static_cast<int32_t>(regs_[kRegTexMap + 1]),
                        static_cast<int32_t>(regs_[kRegTexMap + 2]), static_cast<int32_t>(regs_[kRegTexMap + 3]),
                        static_cast<int32_t>(regs_[kRegTexMap + 4]), static_cast<int32_t>(regs_[kRegTexMap + 5])};
  auto uv = [&](int32_t i, int32_t j, int64_t& u, int64_t& v) {
    const int64_t dx = (int64_t{i} << 16) + 0x8000 - ox, dy = (int64_t{j} << 16) + 0x8000 - oy;
    u = m[0] + ((m[1] * dx + m[2] * dy) >> 16);
    v = m[3] + ((m[4] * dx + m[5] * dy) >> 16);
  };
  Texture tex;
  tex.bpp = t.bpp;
  tex.tw = regs_[kRegTexSize] & 0x1FFF;
  tex.th = (regs_[kRegTexSize] >> 16) & 0x1FFF;
  tex.bilinear = regs_[kRegSampling] & 0x20;
  tex.alpha = regs_[kRegSampling] & 0x200000;
  if (tex.tw == 0 || tex.th == 0) return fault("span: texture size is 0");
  tex.pitch = (t.bpp == 1 ? std::max(tex.tw, 8) : tex.tw) * t.bpp;
  int64_t vmin = INT64_MAX, vmax = INT64_MIN;
  for (int32_t i : {bx0, bx1})
    for (int32_t j : {j0, j1}) {
      int64_t u, v;
      uv(i, j, u, v);
      vmin = std::min(vmin, v);
      vmax = std::max(vmax, v);
    }
  texel_rows(vmin, vmax, tex.bilinear, tex.th, tex.v0, tex.v1);
  tex.mem = region(phys_of(regs_[kRegTexAddr]) + uint64_t(tex.v0) * tex.pitch,
                   uint64_t(tex.v1 - tex.v0) * tex.pitch + uint64_t(tex.tw) * t.bpp);
  if (tex.mem == nullptr) return fault("texture outside video memory (0x%08X)", phys32(regs_[kRegTexAddr]));
  Scratch sc{texels_, alphas_, columns_, widened_};
  sc.avx2 = wide_ && have_avx2();
  const bool fast = !reference_ && !overlaps(base, extent(box, t.pitch, t.bpp), tex.mem, tex.extent());
  if (fast && (!blended || (!tex.alpha && t.bpp > 1)) && !tex.bilinear && lstep == 0 && rstep == 0 &&
      m[1] == 0x10000 && m[2] == 0 && m[4] == 0 && m[5] == 0x10000) {
    // An unscaled picture: every row inside the texture is one copy, or one
    // blend at the constant alpha.
    int32_t i0, i1;
    cols(j0, i0, i1);
    if (i1 < i0) return true;
    const int n = i1 - i0 + 1;
    int64_t u, v;
    uv(i0, j0, u, v);
    int k0 = 0, k1 = n;
    narrow(u, 0x10000, 0, tex.tw - 1, k0, k1);
    const bool whole = k0 == 0 && k1 == n;
    const size_t bytes = static_cast<size_t>(n) * t.bpp;
    uint8_t* p = base + static_cast<size_t>(i0 - bx0) * t.bpp;
    const uint8_t* src = tex.mem + (u >> 16) * t.bpp;
    const int64_t y0 = v >> 16, y1 = y0 + (j1 - j0);
    if (!blended && whole && y0 >= tex.v0 && y1 <= tex.v1 && bytes >= 16 && bytes <= kInlineRow) {
      // Short rows all inside the texture: copied in line, as a rectangle copy.
      const uint8_t* s = src + (y0 - tex.v0) * tex.pitch;
      const int rows = j1 - j0 + 1;
      if (sc.avx2) {
        copy_rows_avx2(p, s, static_cast<int64_t>(row), tex.pitch, bytes, rows);
      } else {
        copy_rows_sse2(p, s, static_cast<int64_t>(row), tex.pitch, bytes, rows);
      }
      return true;
    }
    for (int32_t j = j0; j <= j1; ++j, v += 0x10000, p += row) {
      const int64_t y = v >> 16;
      if (whole && y >= tex.v0 && y <= tex.v1) {
        const uint8_t* s = src + (y - tex.v0) * tex.pitch;
        if (!blended) {
          std::memcpy(p, s, bytes);
        } else if (t.bpp == 4) {
          blend32_row(p, s, nullptr, alpha, n);
        } else {
          blend16_row(p, s, nullptr, alpha, n, sc.avx2);
        }
      } else {
        texture_row(p, tex, u, v, 0x10000, 0, n, blended, alpha, sc);
      }
    }
    return true;
  }
  if (fast && !blended && tex.bilinear && t.bpp == 2 && sc.avx2 && lstep == 0 && rstep == 0 && m[2] == 0 &&
      m[4] == 0) {
    // A 16-bit picture scaled bilinear: texture rows blended across once (see
    // across16), each target row blended down from two of them.
    int32_t i0, i1;
    cols(j0, i0, i1);
    if (i1 < i0) return true;
    const int n = i1 - i0 + 1, n16 = (n + 15) & ~15;
    int64_t u, v;
    uv(i0, j0, u, v);
    const int64_t us = u - 0x8000, du = m[1];
    const int64_t xa = std::clamp<int64_t>(us >> 16, -1, tex.tw - 1);
    const int64_t xb = std::clamp<int64_t>((us + (n - 1) * du) >> 16, -1, tex.tw - 1);
    const int64_t xlo = std::min(xa, xb), xhi = std::max(xa, xb);
    const int wn = static_cast<int>(xhi - xlo + 2);  // columns xlo .. xhi + 1
    if (widened_.size() < size_t(wn)) widened_.resize(size_t(wn));
    if (columns_.size() < 2 * size_t(n16)) columns_.resize(2 * size_t(n16));  // two rows of three planes
    int16_t* const across[2] = {reinterpret_cast<int16_t*>(columns_.data()),
                                reinterpret_cast<int16_t*>(columns_.data()) + 3 * n16};
    const Taps taps(taps_, tap_weights_, xlo, xhi, us, du, n16);
    int64_t across_y[2] = {INT64_MIN, INT64_MIN};  // texture row in each, by its parity
    // Columns inside the texture widened eight or four at a time; the copies
    // outside it take the first and the last.
    const int64_t c0 = std::max<int64_t>(xlo, 0), c1 = std::min<int64_t>(xhi + 1, tex.tw - 1);
    uint8_t* p = base + static_cast<size_t>(i0 - bx0) * t.bpp;
    for (int32_t j = j0; j <= j1; ++j, p += row) {
      uv(i0, j, u, v);
      const int64_t vs = v - 0x8000;
      const int64_t ya = std::clamp<int64_t>(vs >> 16, tex.v0, tex.v1), yb = std::clamp<int64_t>((vs >> 16) + 1, tex.v0, tex.v1);
      for (const int64_t y : {ya, yb}) {
        if (across_y[y & 1] == y) continue;
        across_y[y & 1] = y;
        const uint8_t* src = tex.mem + (y - tex.v0) * tex.pitch;
        uint32_t* const wide = widened_.data();
        auto w = [wide, xlo](int64_t c) -> uint32_t& { return wide[c - xlo]; };  // column c
        int64_t c = c0 + widen_row_avx2(&w(c0), src + 2 * c0, false, static_cast<int>(c1 - c0 + 1));
        auto four = [&](int64_t at) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(&w(at)),
                           widen1555(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + 2 * at)), false));
        };
        for (; c + 4 <= c1 + 1; c += 4) four(c);
        if (c <= c1 && c1 - c0 >= 3) {
          four(c1 - 3);  // the last four again, over ones already widened
        } else {
          for (; c <= c1; ++c) w(c) = argb<2>(load(src + 2 * c, 2), false);
        }
        for (c = xlo; c < c0; ++c) w(c) = w(c0);
        for (c = std::max(c1 + 1, xlo); c <= xhi + 1; ++c) w(c) = w(c1);
        across16(across[y & 1], widened_.data(), taps, n16);
      }
      down16(p, across[ya & 1], across[yb & 1], static_cast<int>((vs & 0xFFFF) >> 8), n, n16);
    }
    return true;
  }
  if (fast && !blended && !tex.bilinear && lstep == 0 && rstep == 0 && m[2] == 0 && m[4] == 0) {
    // A scaled picture: the same columns on every row, and v one step a row.
    int32_t i0, i1;
    cols(j0, i0, i1);
    if (i1 < i0) return true;
    const int n = i1 - i0 + 1;
    int64_t u, v;
    uv(i0, j0, u, v);
    int k0 = 0, k1 = n;
    narrow(u, m[1], 0, tex.tw - 1, k0, k1);
    const bool whole = k0 == 0 && k1 == n;
    uint8_t* p = base + static_cast<size_t>(i0 - bx0) * t.bpp;
    for (int32_t j = j0; j <= j1; ++j, v += m[5], p += row) {
      const int64_t y = v >> 16;
      if (!whole || y < tex.v0 || y > tex.v1) {
        texture_row(p, tex, u, v, m[1], 0, n, false, alpha, sc);
      } else if (t.bpp == 2) {
        nearest_row<2>(p, tex.mem + (y - tex.v0) * tex.pitch, u, m[1], n);
      } else if (t.bpp == 4) {
        nearest_row<4>(p, tex.mem + (y - tex.v0) * tex.pitch, u, m[1], n);
      } else {
        nearest_row<1>(p, tex.mem + (y - tex.v0) * tex.pitch, u, m[1], n);
      }
    }
    return true;
  }
  for (int32_t j = j0; j <= j1; ++j) {
    int32_t i0, i1;
    cols(j, i0, i1);
    uint8_t* p = base + (j - j0) * row + static_cast<size_t>(i0 - bx0) * t.bpp;
    if (fast) {
      if (i1 < i0) continue;
      int64_t u, v;
      uv(i0, j, u, v);
      texture_row(p, tex, u, v, m[1], m[4], i1 - i0 + 1, blended, alpha, sc);
      continue;
    }
    for (int32_t i = i0; i <= i1; ++i, p += t.bpp) {
      int64_t u, v;
      uv(i, j, u, v);
      put_texel(p, t.bpp, tex, u, v, blended, alpha);
    }
  }
  return true;
}

// 0x73000000 / 0x04380001: thin line with the foreground, ends included.
bool DrawingEngine::exec_thin_line(uint32_t p0, uint32_t p1) {
  Target t;
  const char* why = nullptr;
  if (!read_target(regs_, t, &why)) return fault("line: %s", why);
  const int32_t x0 = pt_x(p0), y0 = pt_y(p0), x1 = pt_x(p1), y1 = pt_y(p1);
  const int width = static_cast<int>((regs_[kRegLine] >> 24) & 31) + 1;
  const int lo = -(width - 1) / 2, hi = width / 2;  // offsets across the line
  const bool xmajor = std::abs(x1 - x0) >= std::abs(y1 - y0);
  // Bounding box of every pixel the line may touch, cut to the target window.
  Rect box{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
  if (xmajor) {
    box.y0 += lo;
    box.y1 += hi;
  } else {
    box.x0 += lo;
    box.x1 += hi;
  }
  const Rect c = intersect(box, t);
  if (c.empty()) return true;
  uint8_t* base = surface(t.addr, t.pitch, t.bpp, c);
  if (base == nullptr) return fault("line outside video memory (target 0x%08X)", phys32(t.addr));
  const uint32_t v = device_colour(regs_[kRegFg], t.bpp);
  const unsigned alpha = (regs_[kRegLine] & 0x80) ? (regs_[kRegAlpha] & 0xFF) : 255;
  auto plot = [&](int32_t x, int32_t y) {
    if (x < c.x0 || x > c.x1 || y < c.y0 || y > c.y1) return;
    uint8_t* p = base + ((int64_t{y} - c.y0) * t.pitch + (x - c.x0)) * t.bpp;
    store(p, t.bpp, alpha >= 255 ? v : blend_any(v, load(p, t.bpp), alpha, t.bpp));
  };
  // Bresenham.
  int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int32_t err = dx + dy, x = x0, y = y0;
  for (;;) {
    for (int k = lo; k <= hi; ++k) xmajor ? plot(x, y + k) : plot(x + k, y);
    if (x == x1 && y == y1) break;
    const int32_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  return true;
}

// 0x07620002: one triangle of a fan, filled with the foreground.
bool DrawingEngine::exec_triangle(uint32_t p0, uint32_t p1, uint32_t p2) {
  Target t;
  const char* why = nullptr;
  if (!read_target(regs_, t, &why)) return fault("triangle: %s", why);
  // 24.8 vertices at pixel centres.
  int64_t X[3] = {pt_x(p0) * 256 + 128, pt_x(p1) * 256 + 128, pt_x(p2) * 256 + 128};
  int64_t Y[3] = {pt_y(p0) * 256 + 128, pt_y(p1) * 256 + 128, pt_y(p2) * 256 + 128};
  int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
  if (area == 0) return true;
  if (area < 0) {
    std::swap(X[1], X[2]);
    std::swap(Y[1], Y[2]);
  }
  const Edge e[3] = {make_edge(X[0], Y[0], X[1], Y[1]), make_edge(X[1], Y[1], X[2], Y[2]),
                     make_edge(X[2], Y[2], X[0], Y[0])};
  Rect box{static_cast<int32_t>(std::min({X[0], X[1], X[2]}) >> 8), static_cast<int32_t>(std::min({Y[0], Y[1], Y[2]}) >> 8),
           static_cast<int32_t>(std::max({X[0], X[1], X[2]}) >> 8), static_cast<int32_t>(std::max({Y[0], Y[1], Y[2]}) >> 8)};
  box = intersect(box, t);
  if (box.empty()) return true;
  uint8_t* base = surface(t.addr, t.pitch, t.bpp, box);
  if (base == nullptr) return fault("triangle outside video memory (target 0x%08X)", phys32(t.addr));
  const uint32_t v = device_colour(regs_[kRegFg], t.bpp);
  const unsigned alpha = (regs_[kRegSource] & 0x80) ? (regs_[kRegAlpha] & 0xFF) : 255;
  if (!reference_) {
    for (int32_t j = box.y0; j <= box.y1; ++j) {
      int32_t i0 = box.x0, i1 = box.x1;
      row_span(e, j, i0, i1);
      if (i1 < i0) continue;
      uint8_t* p = base + ((int64_t{j} - box.y0) * t.pitch + (i0 - box.x0)) * t.bpp;
      blend_row_const(p, t.bpp, v, alpha, i1 - i0 + 1, false);
    }
    return true;
  }
  for (int32_t j = box.y0; j <= box.y1; ++j) {
    const int64_t py = int64_t{j} * 256 + 128;
    uint8_t* p = base + (int64_t{j} - box.y0) * t.pitch * t.bpp;
    for (int32_t i = box.x0; i <= box.x1; ++i, p += t.bpp) {
      const int64_t px = int64_t{i} * 256 + 128;
      bool in = true;
      for (const Edge& ed : e) in = in && inside(ed, ed.a * px + ed.b * py + ed.c);
      if (in) store(p, t.bpp, alpha >= 255 ? v : blend_any(v, load(p, t.bpp), alpha, t.bpp));
    }
  }
  return true;
}

// 0xE3000000 / 0x23000000: draws the open primitive.
bool DrawingEngine::exec_primitive() {
  const uint32_t kind = prim_;
  prim_ = 0;
  Target t;
  const char* why = nullptr;
  if (!read_target(regs_, t, &why)) return fault("primitive: %s", why);
  if (verts_.empty()) return true;

  if (kind == 0xE1110000 || kind == 0xE1150000) {
    // Wide lines: segments as rectangles with square ends, drawn as one union.
    const double w = static_cast<double>(((regs_[kRegLine] >> 24) & 31) + 1);
    std::vector<std::array<double, 8>> quads;
    auto seg = [&](const Vertex& a, const Vertex& b) {
      const double ax = a.x / 65536.0 + 0.5, ay = a.y / 65536.0 + 0.5;
      const double bx = b.x / 65536.0 + 0.5, by = b.y / 65536.0 + 0.5;
      double dx = bx - ax, dy = by - ay;
      const double len = std::sqrt(dx * dx + dy * dy);
      if (len > 0) {
        dx /= len;
        dy /= len;
      } else {
        dx = 1;
        dy = 0;
      }
      const double hx = dx * w / 2, hy = dy * w / 2;  // along the line
      const double nx = -hy, ny = hx;                 // across
      quads.push_back({ax - hx + nx, ay - hy + ny, bx + hx + nx, by + hy + ny, bx + hx - nx, by + hy - ny,
                       ax - hx - nx, ay - hy - ny});
    };
    if (kind == 0xE1110000) {
      for (size_t k = 0; k + 1 < verts_.size(); k += 2) seg(verts_[k], verts_[k + 1]);
    } else {
      for (size_t k = 0; k + 1 < verts_.size(); ++k) seg(verts_[k], verts_[k + 1]);
    }
    if (quads.empty()) return true;
    double mx0 = 1e18, my0 = 1e18, mx1 = -1e18, my1 = -1e18;
    for (const auto& q : quads)
      for (int k = 0; k < 8; k += 2) {
        mx0 = std::min(mx0, q[k]);
        mx1 = std::max(mx1, q[k]);
        my0 = std::min(my0, q[k + 1]);
        my1 = std::max(my1, q[k + 1]);
      }
    Rect box{static_cast<int32_t>(std::floor(std::max(mx0, -1e6))), static_cast<int32_t>(std::floor(std::max(my0, -1e6))),
             static_cast<int32_t>(std::ceil(std::min(mx1, 1e6))), static_cast<int32_t>(std::ceil(std::min(my1, 1e6)))};
    box = intersect(box, t);
    if (box.empty()) return true;
    uint8_t* base = surface(t.addr, t.pitch, t.bpp, box);
    if (base == nullptr) return fault("line outside video memory (target 0x%08X)", phys32(t.addr));
    const int bw = box.x1 - box.x0 + 1, bh = box.y1 - box.y0 + 1;
    mask_.assign(static_cast<size_t>(bw) * bh, 0);
    for (const auto& q : quads) {
      double qx0 = q[0], qx1 = q[0], qy0 = q[1], qy1 = q[1];
      for (int k = 2; k < 8; k += 2) {
        qx0 = std::min(qx0, q[k]);
        qx1 = std::max(qx1, q[k]);
        qy0 = std::min(qy0, q[k + 1]);
        qy1 = std::max(qy1, q[k + 1]);
      }
      const int i0 = std::max(0, static_cast<int>(std::floor(qx0)) - box.x0);
      const int i1 = std::min(bw - 1, static_cast<int>(std::ceil(qx1)) - box.x0);
      const int ja = std::max(0, static_cast<int>(std::floor(qy0)) - box.y0);
      const int jb = std::min(bh - 1, static_cast<int>(std::ceil(qy1)) - box.y0);
      for (int j = ja; j <= jb; ++j) {
        const double py = box.y0 + j + 0.5;
        for (int i = i0; i <= i1; ++i) {
          const double px = box.x0 + i + 0.5;
          bool in = true;
          for (int k = 0; k < 4 && in; ++k) {
            const double x0 = q[2 * k], y0 = q[2 * k + 1], x1 = q[(2 * k + 2) % 8], y1 = q[(2 * k + 3) % 8];
            in = (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0) <= 0;
          }
          if (in) mask_[static_cast<size_t>(j) * bw + i] = 1;
        }
      }
    }
    const uint32_t v = device_colour(solid_colour_, t.bpp);
    const unsigned alpha = (regs_[kRegLine] & 0x80) ? (regs_[kRegAlpha] & 0xFF) : 255;
    for (int j = 0; j < bh; ++j) {
      uint8_t* p = base + int64_t{j} * t.pitch * t.bpp;
      for (int i = 0; i < bw; ++i, p += t.bpp)
        if (mask_[static_cast<size_t>(j) * bw + i])
          store(p, t.bpp, alpha >= 255 ? v : blend_any(v, load(p, t.bpp), alpha, t.bpp));
    }
    return true;
  }

  // 0x21180000: textured fan.
  if (verts_.size() < 3) return true;
  Texture tex;
  tex.bpp = t.bpp;
  tex.tw = regs_[kRegTexSize] & 0x1FFF;
  tex.th = (regs_[kRegTexSize] >> 16) & 0x1FFF;
  tex.bilinear = regs_[kRegSampling] & 0x20;
  tex.alpha = regs_[kRegSampling] & 0x200000;
  if (tex.tw == 0 || tex.th == 0) return fault("textured fan: texture size is 0");
  tex.pitch = (t.bpp == 1 ? std::max(tex.tw, 8) : tex.tw) * t.bpp;
  int64_t vmin = INT64_MAX, vmax = INT64_MIN;
  for (const Vertex& vx : verts_) {
    const int64_t v = (int64_t{vx.v} * tex.th);
    vmin = std::min(vmin, v);
    vmax = std::max(vmax, v);
  }
  texel_rows(vmin, vmax, tex.bilinear, tex.th, tex.v0, tex.v1);
  tex.mem = region(phys_of(regs_[kRegTexAddr]) + uint64_t(tex.v0) * tex.pitch,
                   uint64_t(tex.v1 - tex.v0) * tex.pitch + uint64_t(tex.tw) * t.bpp);
  if (tex.mem == nullptr) return fault("texture outside video memory (0x%08X)", phys32(regs_[kRegTexAddr]));
  const bool blended = regs_[kRegSource] & 0x80;
  const unsigned alpha = blended ? (regs_[kRegAlpha] & 0xFF) : 255;
  Scratch sc{texels_, alphas_, columns_, widened_};
  sc.avx2 = wide_ && have_avx2();
  // u and v are the barycentric mix of the corners' coordinates, (w0 U0 + w1
  // U1 + w2 U2) / area rounded; along a row each weight grows by its edge's
  // a x 256.
  auto mix = [](const int64_t (&C)[3], int64_t w0, int64_t w1, int64_t w2) {
    return __int128{w0} * C[0] + __int128{w1} * C[1] + __int128{w2} * C[2];
  };
  struct Tri {
    Edge e[3];
    int64_t U[3], V[3], area;
    Rect box;
    uint8_t* base;
  };
  std::vector<Tri> tris;
  tris.reserve(verts_.size() - 2);
  bool outside = false;  // a triangle outside video memory ends the fan there
  for (size_t k = 1; k + 1 < verts_.size(); ++k) {
    const Vertex* tri[3] = {&verts_[0], &verts_[k], &verts_[k + 1]};
    Tri d;
    int64_t X[3], Y[3];
    for (int q = 0; q < 3; ++q) {
      X[q] = tri[q]->x >> 8;  // 24.8, edges on integers
      Y[q] = tri[q]->y >> 8;
      d.U[q] = int64_t{tri[q]->u} * tex.tw;  // 16.16 texels
      d.V[q] = int64_t{tri[q]->v} * tex.th;
    }
    d.area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (d.area == 0) continue;
    if (d.area < 0) {
      std::swap(X[1], X[2]);
      std::swap(Y[1], Y[2]);
      std::swap(d.U[1], d.U[2]);
      std::swap(d.V[1], d.V[2]);
      d.area = -d.area;
    }
    d.e[0] = make_edge(X[0], Y[0], X[1], Y[1]);
    d.e[1] = make_edge(X[1], Y[1], X[2], Y[2]);
    d.e[2] = make_edge(X[2], Y[2], X[0], Y[0]);
    d.box = intersect(Rect{static_cast<int32_t>(std::min({X[0], X[1], X[2]}) >> 8),
                           static_cast<int32_t>(std::min({Y[0], Y[1], Y[2]}) >> 8),
                           static_cast<int32_t>(std::max({X[0], X[1], X[2]}) >> 8),
                           static_cast<int32_t>(std::max({Y[0], Y[1], Y[2]}) >> 8)},
                      t);
    if (d.box.empty()) continue;
    d.base = surface(t.addr, t.pitch, t.bpp, d.box);
    if (d.base == nullptr) {
      outside = true;
      break;
    }
    tris.push_back(d);
  }
  bool fast = !reference_;
  for (const Tri& d : tris) fast = fast && !overlaps(d.base, extent(d.box, t.pitch, t.bpp), tex.mem, tex.extent());
  if (fast) {
    // Row by row across all triangles, as one scan of the whole fan (each
    // pixel still gets its triangles in order), in strips of 64 columns:
    // the texture lines one strip's rows need stay in the cache from row to
    // row however the fan turns the texture. Each row's span in each
    // triangle and its steppers are found once; a strip takes the span's
    // pixels in it and leaves the steppers at the next strip's first pixel.
    // A texture that fits the first-level cache whole needs no strips: the
    // fan is one strip, and each span one row call.
    const int32_t strip = tex.extent() <= 16 * 1024 ? INT32_MAX / 2 : 64;
    struct Span {
      int32_t i0, i1;
      Stepper su, sv;
    };
    std::vector<Stepper> step_u, step_v;
    step_u.reserve(tris.size());
    step_v.reserve(tris.size());
    int32_t y0 = INT32_MAX, y1 = INT32_MIN, x0 = INT32_MAX, x1 = INT32_MIN;
    for (const Tri& d : tris) {
      const Edge(&e)[3] = d.e;
      step_u.emplace_back(mix(d.U, e[1].a * 256, e[2].a * 256, e[0].a * 256), d.area);
      step_v.emplace_back(mix(d.V, e[1].a * 256, e[2].a * 256, e[0].a * 256), d.area);
      y0 = std::min(y0, d.box.y0);
      y1 = std::max(y1, d.box.y1);
      x0 = std::min(x0, d.box.x0);
      x1 = std::max(x1, d.box.x1);
    }
    if (tris.empty()) y1 = y0 - 1;
    const size_t nt = tris.size();
    std::vector<Span> spans(y1 >= y0 ? size_t(y1 - y0 + 1) * nt : 0, Span{0, -1, Stepper(), Stepper()});
    // A row's first steppers come from the row above's by the triangle's
    // step down a row and a few steps along, where that row had a span.
    std::vector<std::pair<Stepper, Stepper>> down;
    down.reserve(nt);
    for (const Tri& d : tris) {
      const Edge(&e)[3] = d.e;
      down.emplace_back(Stepper(mix(d.U, e[1].b * 256, e[2].b * 256, e[0].b * 256), d.area),
                        Stepper(mix(d.V, e[1].b * 256, e[2].b * 256, e[0].b * 256), d.area));
    }
    std::vector<RowSpans> bounds;
    bounds.reserve(nt);
    for (const Tri& d : tris) bounds.emplace_back(d.e, d.box.y0);
    for (int32_t j = y0; j <= y1; ++j) {
      for (size_t q = 0; q < nt; ++q) {
        const Tri& d = tris[q];
        Span& sp = spans[size_t(j - y0) * nt + q];
        if (j < d.box.y0 || j > d.box.y1) continue;
        const Edge(&e)[3] = d.e;
        int32_t i0 = d.box.x0, i1 = d.box.x1;
        bounds[q].row(i0, i1);
        if (i1 < i0) continue;
        sp.i0 = i0;
        sp.i1 = i1;
        const Span* above = j > y0 ? &spans[size_t(j - 1 - y0) * nt + q] : nullptr;
        if (above != nullptr && above->i1 >= above->i0 && std::abs(i0 - above->i0) <= 32) {
          sp.su = above->su;
          sp.sv = above->sv;
          sp.su.add(down[q].first);
          sp.sv.add(down[q].second);
          for (int32_t k = above->i0; k < i0; ++k) sp.su.next(), sp.sv.next();
          for (int32_t k = above->i0; k > i0; --k) sp.su.prev(), sp.sv.prev();
          continue;
        }
        const int64_t py = int64_t{j} * 256 + 128, px = int64_t{i0} * 256 + 128;
        const int64_t w0 = e[1].a * px + e[1].b * py + e[1].c, w1 = e[2].a * px + e[2].b * py + e[2].c,
                      w2 = e[0].a * px + e[0].b * py + e[0].c;
        sp.su = step_u[q];
        sp.sv = step_v[q];
        sp.su.at(mix(d.U, w0, w1, w2), d.area);
        sp.sv.at(mix(d.V, w0, w1, w2), d.area);
      }
    }
    for (int32_t sx = x0; sx <= x1; sx += strip) {
      const int32_t ex = sx + strip - 1;
      for (int32_t j = y0; j <= y1; ++j) {
        for (size_t q = 0; q < nt; ++q) {
          Span& sp = spans[size_t(j - y0) * nt + q];
          if (sp.i1 < sp.i0 || sp.i0 > ex) continue;
          const Tri& d = tris[q];
          const int32_t b = std::min(sp.i1, ex);
          uint8_t* p = d.base + ((int64_t{j} - d.box.y0) * t.pitch + (sp.i0 - d.box.x0)) * t.bpp;
          fan_row(p, tex, sp.su, sp.sv, b - sp.i0 + 1, blended, alpha, sc);
          sp.i0 = b + 1;
        }
      }
    }
  } else {
    for (const Tri& d : tris) {
      const Edge(&e)[3] = d.e;
      for (int32_t j = d.box.y0; j <= d.box.y1; ++j) {
        const int64_t py = int64_t{j} * 256 + 128;
        uint8_t* p = d.base + (int64_t{j} - d.box.y0) * t.pitch * t.bpp;
        for (int32_t i = d.box.x0; i <= d.box.x1; ++i, p += t.bpp) {
          const int64_t px = int64_t{i} * 256 + 128;
          const int64_t w0 = e[1].a * px + e[1].b * py + e[1].c;  // weight of vertex 0
          const int64_t w1 = e[2].a * px + e[2].b * py + e[2].c;  // vertex 1
          const int64_t w2 = e[0].a * px + e[0].b * py + e[0].c;  // vertex 2
          if (!inside(e[1], w0) || !inside(e[2], w1) || !inside(e[0], w2)) continue;
          const int64_t u = round_div(mix(d.U, w0, w1, w2), d.area), v = round_div(mix(d.V, w0, w1, w2), d.area);
          put_texel(p, t.bpp, tex, u, v, blended, alpha);
        }
      }
    }
  }
  if (outside) return fault("textured fan outside video memory (target 0x%08X)", phys32(t.addr));
  return true;
}

bool DrawingEngine::run(uint32_t list, uint32_t n) {
  ++lists_;
  list_ = list;
  word_ = 0;
  last_fault_.clear();
  prim_ = 0;
  verts_.clear();
  if (n == 0) return fault("empty list");
  const uint32_t* w = reinterpret_cast<const uint32_t*>(region(list, uint64_t{n} * 4));
  if (w == nullptr || (list & 3) != 0) return fault("list outside video memory");

  std::unique_lock<std::mutex> bus;
  if (bus_ != nullptr) bus = std::unique_lock<std::mutex>(*bus_);
  uint32_t i = 0;
  auto operands = [&](uint32_t k) { return uint64_t{i} + 1 + k <= n; };
  while (i < n) {
    word_ = i;
    const uint32_t c = w[i];
    const uint32_t* op = w + i + 1;
    uint32_t k = 0;  // operand count
    bool ok = true;
    if ((c >> 24) == 0xF1) {
      k = (c >> 16) & 0xFF;
      const uint32_t r = c & 0xFFFF;
      if (k == 0) return fault("register load of no registers (0x%08X)", c);
      if (!operands(k)) return fault("operands past the end of the list (0x%08X)", c);
      for (uint32_t q = 0; q < k; ++q)
        if (!known_register(r + q)) return fault("load of unknown register 0x%04X", r + q);
      for (uint32_t q = 0; q < k; ++q) regs_[r + q] = op[q];
    } else {
      switch (c) {
        case 0xFD000000: return true;
        case 0xFF000000:
        case 0xF0C10000:
        case 0xE1110000:
        case 0xE1150000:
        case 0x21180000:
        case 0xE3000000:
        case 0x23000000:
        case 0x40000000: k = 0; break;
        case 0xC1100000:
        case 0xCE000000:
        case 0x73000000:
        case 0x04380001:
        case 0x71FF0000:
        case 0x71FF0001:
        case 0x07620002: k = 1; break;
        case 0x09410000:
        case 0x42000000:
        case 0x45000000: k = 2; break;
        case 0x41000000:
        case 0x44000000: k = 4; break;
        case 0x0F440000:
        case 0x1F000000: k = 7; break;
        case 0x05600000: k = 9; break;
        case 0x43000000: k = 16; break;
        case 0x30000000:
          if (regs_[kRegVertex] == 0x60) {
            k = 1;
          } else if (regs_[kRegVertex] == 0x28) {
            k = 4;
          } else {
            return fault("vertex in unknown vertex format 0x%X", regs_[kRegVertex]);
          }
          break;
        default: return fault("unknown command word 0x%08X", c);
      }
      if (!operands(k)) return fault("operands past the end of the list (0x%08X)", c);
      switch (c) {
        case 0x40000000: reset(); break;
        case 0x41000000: std::copy(op, op + 4, geometry_); break;
        case 0x42000000: std::copy(op, op + 2, geometry_ + 4); break;
        case 0x43000000: std::copy(op, op + 16, geometry_ + 6); break;
        case 0x44000000: std::copy(op, op + 4, geometry_ + 22); break;
        case 0x45000000: std::copy(op, op + 2, geometry_ + 26); break;
        case 0xC1100000: pipeline_ = op[0]; break;
        case 0xCE000000: solid_colour_ = op[0]; break;
        case 0x09410000: ok = exec_fill(op); break;
        case 0x0F440000: ok = exec_copy(op); break;
        case 0x1F000000: ok = exec_alpha_blend(op); break;
        case 0x05600000: ok = exec_span(op); break;
        case 0x73000000: line_start_ = op[0]; break;
        case 0x04380001:
          ok = exec_thin_line(line_start_, op[0]);
          line_start_ = op[0];
          break;
        case 0x71FF0000: fan_first_ = op[0]; break;
        case 0x71FF0001: fan_second_ = op[0]; break;
        case 0x07620002:
          ok = exec_triangle(fan_first_, fan_second_, op[0]);
          fan_second_ = op[0];
          break;
        case 0xE1110000:
        case 0xE1150000:
        case 0x21180000:
          if (prim_ != 0) return fault("primitive begun inside another (0x%08X)", c);
          prim_ = c;
          verts_.clear();
          break;
        case 0x30000000:
          if (prim_ == 0) return fault("vertex outside a primitive");
          if (verts_.size() >= 4096) return fault("more than 4096 vertices in one primitive");
          if (k == 1) {
            verts_.push_back(Vertex{pt_x(op[0]) * 65536, pt_y(op[0]) * 65536, 0, 0});
          } else {
            verts_.push_back(Vertex{static_cast<int32_t>(op[0]), static_cast<int32_t>(op[1]),
                                    static_cast<int32_t>(op[2]), static_cast<int32_t>(op[3])});
          }
          break;
        case 0xE3000000:
        case 0x23000000:
          if (prim_ == 0) return fault("end of a primitive that was not begun (0x%08X)", c);
          if ((c == 0x23000000) != (prim_ == 0x21180000))
            return fault("primitive 0x%08X ended with 0x%08X", prim_, c);
          ok = exec_primitive();
          break;
        default: break;
      }
      if (!ok) return false;
    }
    i += 1 + k;
  }
  word_ = n;
  return fault("list ended without its end word");
}

}  // namespace soc::display
