// The ".ddb" picture file: a picture pre-converted into the drawing engine's own
// texture layout, stored beside the PNG file of the same name.
//
// Little-endian, no padding between the parts:
//   offset 0  u16 width in pixels (1..2048)
//   offset 2  u16 height in lines (1..2048)
//   offset 4  u16 format: bits 0-3 kind (1 = 8-bit mask, 2 = 16-bit colour
//             0x8000 | RGB555, 3 = 8-bit texture); bit 7 the colour carries a
//             one-bit alpha in its bit 15 (no alpha map); bit 15 device format
//             (the texture is made over the loaded data in place; always set)
//   offset 6  u16 flags: bit 0 run-length packed; bit 1 an 8-bit alpha map
//             follows the pixel data; bit 2 power-of-two layout
//   offset 8  the pixel data, then the alpha map when flag bit 1 is set.
// A kind 3 file with an alpha map holds 16-bit colour like kind 2.
//
// Rows: (power-of-two layout ? P(width) : width) pixels, rounded up to a whole
// multiple of 8 bytes; with the power-of-two layout and a height that is not a
// power of two, one zeroed row follows the picture; the whole rounded up to a
// multiple of 64 bytes (egl_DdbDataBytes). The alpha map has the same layout at
// 8 bits per pixel.
//
// Run-length packing covers height x row bytes (no padding row, no rounding):
// 8-bit data and alpha maps as a signed count byte c (c < 0: -c literal bytes
// follow; c > 0: one byte follows, repeated c times; c = 0: nothing follows);
// 16-bit data the same with signed 16-bit counts and 16-bit values, counting
// pixels. Kind 3 is never packed.
//
// This header is shared by the loader and the converter tool and depends on
// nothing else.
#pragma once

#include <cstdint>

constexpr uint32_t DDB_HEADER_BYTES = 8;
constexpr uint32_t DDB_MAX_SIDE = 2048;

constexpr uint16_t DDB_KIND_MASK = 1;     // 8-bit mask
constexpr uint16_t DDB_KIND_COLOUR = 2;   // 16-bit colour 0x8000 | RGB555
constexpr uint16_t DDB_KIND_TEXTURE = 3;  // 8-bit texture

constexpr uint16_t DDB_FORMAT_KIND = 0x000F;
constexpr uint16_t DDB_FORMAT_ALPHA_BIT = 0x0080;
constexpr uint16_t DDB_FORMAT_DEVICE = 0x8000;

constexpr uint16_t DDB_FLAG_RLE = 0x0001;
constexpr uint16_t DDB_FLAG_ALPHA_MAP = 0x0002;
constexpr uint16_t DDB_FLAG_POW2 = 0x0004;

// The smallest power of two >= n (1 for 0); n at most 2^31.
constexpr uint32_t egl_Pow2(uint32_t n) {
  uint32_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

constexpr bool egl_IsPow2(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

// Bytes per row of a ".ddb" plane of bpp bits per pixel (8 or 16).
constexpr uint32_t egl_DdbRowBytes(uint32_t width, uint32_t bpp, bool pow2) {
  const uint64_t bits = uint64_t{pow2 ? egl_Pow2(width) : width} * bpp;
  return static_cast<uint32_t>(((bits + 63) & ~uint64_t{63}) / 8);
}

// Bytes covered by run-length packing: height x row bytes.
constexpr uint32_t egl_DdbPackedBytes(uint32_t width, uint32_t height, uint32_t bpp, bool pow2) {
  return height * egl_DdbRowBytes(width, bpp, pow2);
}

// Size S of an unpacked plane: the rows, the padding row of the power-of-two
// layout, rounded up to 64 bytes. Width and height are 1..DDB_MAX_SIDE.
constexpr uint32_t egl_DdbDataBytes(uint32_t width, uint32_t height, uint32_t bpp, bool pow2) {
  const uint32_t row = egl_DdbRowBytes(width, bpp, pow2);
  uint32_t s = height * row;
  if (pow2 && !egl_IsPow2(height)) s += row;
  return (s + 63u) & ~63u;
}

static_assert(egl_DdbDataBytes(300, 50, 16, false) == 30016);
static_assert(egl_DdbDataBytes(100, 100, 8, true) == 12928);
