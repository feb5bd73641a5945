/*
 * Turns RGBA pictures into ".ddb" bytes and back, and moves them to and from PNG files through
 * libpng. encode writes a header, a pixel plane and, if asked, an alpha plane; decode walks the
 * same order with one read position that each plane moves forward. Both take row and plane sizes
 * from the same egl_Ddb functions and choose the pixel depth by the same rule, so a layout change
 * has to be made on both sides. Nothing is kept between calls: results go to the caller's objects,
 * and failures are reported as false with a reason.
 */
#include "ddb_codec.h"

#include <png.h>

#include <cstring>

#include "ddb_format.h"

namespace ddb {
namespace {

// Splits the data into blocks and hands each to emit with a signed count: positive for one value
// repeated, negative for that many literal values. The values 7 7 7 1 2 give (3, 7) and then (-2,
// 1 2). Empty input emits nothing. maxRun must be at least 3, or no run would ever be taken.
template <typename T, typename Emit>
void pack(const T* d, size_t n, size_t maxRun, size_t maxLiterals, Emit emit) {
  size_t i = 0;
  while (i < n) {
    size_t run = 1;
    while (i + run < n && d[i + run] == d[i] && run < maxRun) ++run;
    // A pair stays among the literals: as a run it would take a count and a value, no less than
    // the two values themselves, and could split a literal block.
    if (run >= 3) {
      emit(static_cast<int32_t>(run), &d[i], 1);
      i += run;
      continue;
    }
    size_t j = i;
    while (j < n && j - i < maxLiterals) {
      // Literals stop where a run of three begins. This can't be true at j == i, because the run
      // check above would have taken it, so each literal block holds at least one value and the
      // loop moves on.
      if (j + 2 < n && d[j] == d[j + 1] && d[j] == d[j + 2]) break;
      ++j;
    }
    emit(-static_cast<int32_t>(j - i), &d[i], j - i);
    i = j;
  }
}

void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

bool Rgba::translucent() const {
  for (size_t i = 3; i < px.size(); i += 4) {
    if (px[i] != 255) return true;
  }
  return false;
}

// The version must be set in a zeroed png_image before libpng accepts it, and the format before
// PNG_IMAGE_SIZE, which computes the buffer size from it. A row stride of 0 means rows without
// padding, as Rgba::at expects. If the second step fails, out already has the new size and should
// not be used.
bool read_png(const std::string& path, Rgba& out, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = path + ": " + image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  out.width = image.width;
  out.height = image.height;
  out.px.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, out.px.data(), 0, nullptr)) {
    error = path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

bool write_png(const std::string& path, const Rgba& picture, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = picture.width;
  image.height = picture.height;
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, path.c_str(), 0, picture.px.data(), 0, nullptr)) {
    error = path + ": " + image.message;
    return false;
  }
  return true;
}

// The weights 77, 150 and 29 add up to 256, so the shift by 8 brings the sum back to 0..255, and
// 128 rounds it: white gives (65280 + 128) >> 8 = 255. The caller passes translucent for the whole
// picture, so one plane never mixes alpha with grey.
uint8_t plane8(const Rgba& picture, bool translucent, uint32_t x, uint32_t y) {
  const uint8_t* p = picture.at(x, y);
  if (translucent) return p[3];
  return static_cast<uint8_t>((p[0] * 77u + p[1] * 150u + p[2] * 29u + 128u) >> 8);
}

// The limits are those of a signed byte: 127 repeats, 128 literals. The literal count -2 is
// written as 0xFE.
std::vector<uint8_t> pack8(const uint8_t* data, size_t n) {
  std::vector<uint8_t> out;
  pack(data, n, 127, 128, [&](int32_t count, const uint8_t* v, size_t k) {
    out.push_back(static_cast<uint8_t>(static_cast<int8_t>(count)));
    out.insert(out.end(), v, v + k);
  });
  return out;
}

// Counts are in 16-bit values, not bytes: three times 0x8000 becomes 03 00 00 80.
std::vector<uint8_t> pack16(const uint16_t* data, size_t n) {
  std::vector<uint8_t> out;
  pack(data, n, 32767, 32768, [&](int32_t count, const uint16_t* v, size_t k) {
    put16(out, static_cast<uint16_t>(static_cast<int16_t>(count)));
    for (size_t i = 0; i < k; ++i) put16(out, v[i]);
  });
  return out;
}

// All refusals come before the first write to out, so a refused picture leaves the caller's bytes
// as they were.
bool encode(const Rgba& picture, const Options& o, std::vector<uint8_t>& out, std::string& error) {
  const uint32_t w = picture.width, h = picture.height;
  if (w == 0 || h == 0 || w > DDB_MAX_SIDE || h > DDB_MAX_SIDE) {
    error = "the picture must be 1 to 2048 pixels wide and high";
    return false;
  }
  if (o.kind < DDB_KIND_MASK || o.kind > DDB_KIND_TEXTURE) {
    error = "unknown kind";
    return false;
  }
  if (o.kind == DDB_KIND_MASK && o.alphaMap) {
    error = "a mask has no alpha map";
    return false;
  }
  if (o.kind == DDB_KIND_TEXTURE && o.rle) {
    error = "a texture is never run-length packed";
    return false;
  }
  if (o.alphaBit && (o.kind != DDB_KIND_COLOUR || o.alphaMap)) {
    error = "the one-bit alpha is for colour pictures without an alpha map";
    return false;
  }
  // An alpha map makes the pixels 16-bit even for a texture; decode repeats this choice from the
  // header to find where the map starts.
  const bool colour = o.kind == DDB_KIND_COLOUR || o.alphaMap;
  const bool translucent = picture.translucent();
  const uint32_t bpp = colour ? 16 : 8;
  const uint32_t row = egl_DdbRowBytes(w, bpp, o.pow2);

  // Zero-filled because a row can be longer than the picture is wide, and the loop sets only the
  // first w pixels of each.
  std::vector<uint8_t> plane(egl_DdbDataBytes(w, h, bpp, o.pow2), 0);
  for (uint32_t y = 0; y < h; ++y) {
    uint8_t* r = &plane[size_t{y} * row];
    for (uint32_t x = 0; x < w; ++x) {
      if (colour) {
        const uint8_t* p = picture.at(x, y);
        uint16_t v = rgb555(p[0], p[1], p[2]);
        // rgb555 sets bit 15 on every pixel, so only the transparent ones need a change: white
        // with alpha 120 goes from 0xFFFF to 0x7FFF.
        if (o.alphaBit && p[3] < 128) v &= 0x7FFF;
        r[2 * x] = static_cast<uint8_t>(v);
        r[2 * x + 1] = static_cast<uint8_t>(v >> 8);
      } else {
        r[x] = plane8(picture, translucent, x, y);
      }
    }
  }

  out.clear();
  put16(out, static_cast<uint16_t>(w));
  put16(out, static_cast<uint16_t>(h));
  put16(out, static_cast<uint16_t>(DDB_FORMAT_DEVICE | o.kind | (o.alphaBit ? DDB_FORMAT_ALPHA_BIT : 0)));
  put16(out, static_cast<uint16_t>((o.rle ? DDB_FLAG_RLE : 0) | (o.alphaMap ? DDB_FLAG_ALPHA_MAP : 0) |
                                   (o.pow2 ? DDB_FLAG_POW2 : 0)));
  // unpack stops at exactly this many bytes, so packing has to use the same length and not the
  // size of the plane buffer.
  const uint32_t packed = egl_DdbPackedBytes(w, h, bpp, o.pow2);
  if (!o.rle) {
    out.insert(out.end(), plane.begin(), plane.end());
  } else if (bpp == 8) {
    const std::vector<uint8_t> p = pack8(plane.data(), packed);
    out.insert(out.end(), p.begin(), p.end());
  } else {
    std::vector<uint16_t> v(packed / 2);
    // The bytes are joined into values again so that runs are found over whole pixels; equal
    // neighbouring pixels need not have equal bytes.
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint16_t>(plane[2 * i] | plane[2 * i + 1] << 8);
    const std::vector<uint8_t> p = pack16(v.data(), v.size());
    out.insert(out.end(), p.begin(), p.end());
  }

  if (o.alphaMap) {
    const uint32_t arow = egl_DdbRowBytes(w, 8, o.pow2);
    std::vector<uint8_t> map(egl_DdbDataBytes(w, h, 8, o.pow2), 0);
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) map[size_t{y} * arow + x] = picture.at(x, y)[3];
    }
    if (o.rle) {
      const std::vector<uint8_t> p = pack8(map.data(), egl_DdbPackedBytes(w, h, 8, o.pow2));
      out.insert(out.end(), p.begin(), p.end());
    } else {
      out.insert(out.end(), map.begin(), map.end());
    }
  }
  return true;
}

namespace {

uint16_t get16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// Unpacks `bytes` bytes of a plane from `at` (8-bit or 16-bit counts); moves at
// past the packed data.
bool unpack(const std::vector<uint8_t>& in, size_t& at, uint32_t bpp, size_t bytes, std::vector<uint8_t>& out) {
  const size_t unit = bpp / 8;
  out.clear();
  // Every read is checked against the end of the input first, so a file that is cut short returns
  // false. A zero count only moves past itself.
  while (out.size() < bytes) {
    if (at + unit > in.size()) return false;
    int32_t count = unit == 1 ? static_cast<int8_t>(in[at]) : static_cast<int16_t>(get16(in, at));
    at += unit;
    if (count < 0) {
      const size_t n = static_cast<size_t>(-count) * unit;
      if (at + n > in.size()) return false;
      out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(at), in.begin() + static_cast<std::ptrdiff_t>(at + n));
      at += n;
    } else if (count > 0) {
      if (at + unit > in.size()) return false;
      for (int32_t k = 0; k < count; ++k) out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(at),
                                                     in.begin() + static_cast<std::ptrdiff_t>(at + unit));
      at += unit;
    }
  }
  // A block that runs beyond the plane is refused, so none can spill over into the alpha map that
  // follows.
  return out.size() == bytes;
}

// One plane (pixel data or alpha map) from `at`, packed or not.
bool plane(const std::vector<uint8_t>& in, size_t& at, uint32_t w, uint32_t h, uint32_t bpp, bool pow2, bool rle,
           std::vector<uint8_t>& out) {
  if (rle) return unpack(in, at, bpp, egl_DdbPackedBytes(w, h, bpp, pow2), out);
  const size_t n = egl_DdbDataBytes(w, h, bpp, pow2);
  if (at + n > in.size()) return false;
  out.assign(in.begin() + static_cast<std::ptrdiff_t>(at), in.begin() + static_cast<std::ptrdiff_t>(at + n));
  at += n;
  return true;
}

// Repeats the top bits in the low three so that the range is filled: 31 becomes 255 and 0 stays 0,
// where a plain shift would end at 248.
uint8_t widen5(uint32_t v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }

}  // namespace

// The size, kind and both planes are checked before out is touched, so a refused file leaves the
// caller's picture unchanged. The header test comes first because get16 does no bounds check.
bool decode(const std::vector<uint8_t>& file, Rgba& out, std::string& error) {
  if (file.size() < DDB_HEADER_BYTES) return (error = "shorter than its header", false);
  const uint32_t w = get16(file, 0), h = get16(file, 2);
  const uint16_t format = get16(file, 4), flags = get16(file, 6);
  const uint16_t kind = format & DDB_FORMAT_KIND;
  if (w == 0 || h == 0 || w > DDB_MAX_SIDE || h > DDB_MAX_SIDE) return (error = "bad size", false);
  if (kind < DDB_KIND_MASK || kind > DDB_KIND_TEXTURE) return (error = "unknown kind", false);
  const bool rle = flags & DDB_FLAG_RLE, map = flags & DDB_FLAG_ALPHA_MAP, pow2 = flags & DDB_FLAG_POW2;
  const bool colour = kind == DDB_KIND_COLOUR || map;
  const uint32_t bpp = colour ? 16 : 8;
  size_t at = DDB_HEADER_BYTES;
  std::vector<uint8_t> pixels, alpha;
  if (!plane(file, at, w, h, bpp, pow2, rle, pixels)) return (error = "pixel data cut short", false);
  if (map && !plane(file, at, w, h, 8, pow2, rle, alpha)) return (error = "alpha map cut short", false);
  const uint32_t row = egl_DdbRowBytes(w, bpp, pow2), arow = egl_DdbRowBytes(w, 8, pow2);
  out.width = w;
  out.height = h;
  out.px.assign(size_t{w} * h * 4, 0);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = &out.px[(size_t{y} * w + x) * 4];
      if (colour) {
        const uint16_t v = get16(pixels, size_t{y} * row + 2 * x);
        p[0] = widen5(v >> 10 & 31);
        p[1] = widen5(v >> 5 & 31);
        p[2] = widen5(v & 31);
        // The map wins if there is one. Otherwise bit 15 counts only when the format has the
        // one-bit alpha flag: 0x7FFF is then transparent white, and without the flag opaque white.
        p[3] = map ? alpha[size_t{y} * arow + x] : (format & DDB_FORMAT_ALPHA_BIT) && !(v & 0x8000) ? 0 : 255;
      } else {
        p[0] = p[1] = p[2] = pixels[size_t{y} * row + x];
        p[3] = 255;
      }
    }
  }
  return true;
}

}  // namespace ddb
