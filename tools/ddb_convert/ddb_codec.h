// Writing ".ddb" picture files (render/images/ddb_format.h) from RGBA pictures,
// and reading PNG files into RGBA pictures (libpng).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ddb {

// 8-bit RGBA pixels, rows top to bottom, width x 4 bytes per row.
struct Rgba {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> px;
  const uint8_t* at(uint32_t x, uint32_t y) const { return &px[(size_t{y} * width + x) * 4]; }
  // Whether any pixel is less than opaque.
  bool translucent() const;
};

// Reads any PNG (palette, grey, 16-bit channels, transparency) as 8-bit RGBA.
bool read_png(const std::string& path, Rgba& out, std::string& error);
// Writes an 8-bit RGBA PNG (tests and the picture generator's checks).
bool write_png(const std::string& path, const Rgba& picture, std::string& error);

struct Options {
  uint16_t kind = 2;      // 1 mask, 2 colour, 3 texture
  bool alphaMap = false;  // an 8-bit alpha map follows the pixel data (kinds 2, 3)
  bool rle = false;       // run-length packed (kinds 1, 2)
  bool pow2 = false;      // power-of-two layout
  bool alphaBit = false;  // kind 2 without map: colour bit 15 = alpha >= 128
};

// The device colour of a pixel: 0x8000 | RGB555.
inline uint16_t rgb555(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>(0x8000u | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

// The 8-bit value of a pixel in a mask or texture: its alpha when the picture
// is translucent, else its grey level.
uint8_t plane8(const Rgba& picture, bool translucent, uint32_t x, uint32_t y);

// The whole file. A kind 3 picture with an alpha map holds 16-bit colour (the
// loader reads it as kind 2). False (with the reason) for a picture of a size
// outside 1..2048, an unknown kind, or options the loader refuses (a packed
// kind 3, a mask with an alpha map).
bool encode(const Rgba& picture, const Options& options, std::vector<uint8_t>& out, std::string& error);

// Reads a whole ".ddb" file back into RGBA, as the display would show it: a
// colour's RGB555 widened to 8 bits, its alpha from the alpha map or the one-bit
// alpha (else opaque); a mask or texture as a grey picture of its 8 bits. False
// (with the reason) for a file that is cut short or malformed.
bool decode(const std::vector<uint8_t>& file, Rgba& out, std::string& error);

// Run-length packing of 8-bit bytes and of 16-bit values (written little-endian).
std::vector<uint8_t> pack8(const uint8_t* data, size_t n);
std::vector<uint8_t> pack16(const uint16_t* data, size_t n);

}  // namespace ddb
