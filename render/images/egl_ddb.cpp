// Loader of ".ddb" picture files (the design's pictures pre-converted into the
// drawing engine's texture layout): header, size rule, raw or run-length packed
// pixel data and alpha map, read into video memory and made into a texture.
#include <cstdio>
#include <cstring>
#include <string>

#include "egl_image.h"
#include "egl_video.h"
#include "files/target_path.h"

namespace {

constexpr size_t kMaxPath = 4096;

// The file name of the ".ddb" form of a picture path: plain printable ASCII
// without "..", '\\' read as '/', the extension (from the last '.', or the
// whole path when there is none) replaced by ".ddb". False for any other path.
bool ddb_file_name(const wchar_t* path, std::string& out) {
  out.clear();
  for (size_t i = 0; path[i] != 0; ++i) {
    const wchar_t c = path[i];
    if (c < 0x20 || c > 0x7E || i >= kMaxPath) return false;
    out.push_back(c == L'\\' ? '/' : static_cast<char>(c));
  }
  if (out.empty() || out.find("..") != std::string::npos) return false;
  const size_t dot = out.rfind('.');
  out.resize(dot == std::string::npos ? 0 : dot);
  out += ".ddb";
  return true;
}

class File {
 public:
  explicit File(const std::string& path) : f_(std::fopen(path.c_str(), "rb")) {}
  ~File() {
    if (f_ != nullptr) std::fclose(f_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  FILE* get() const { return f_; }

  bool read(void* p, size_t n) { return n == 0 || std::fread(p, 1, n, f_) == n; }
  bool byte(uint8_t& b) {
    const int c = std::getc(f_);
    if (c == EOF) return false;
    b = static_cast<uint8_t>(c);
    return true;
  }
  bool half(uint16_t& v) {
    uint8_t b[2];
    if (!read(b, 2)) return false;
    v = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
  }

 private:
  FILE* f_;
};

// Unpacks 8-bit runs into out[0 .. n): false for a short file or a run reaching
// past n.
bool unpack8(File& f, uint8_t* out, uint32_t n) {
  uint32_t at = 0;
  while (at < n) {
    uint8_t b;
    if (!f.byte(b)) return false;
    const int32_t c = static_cast<int8_t>(b);
    if (c == 0) continue;
    const uint32_t count = static_cast<uint32_t>(c < 0 ? -c : c);
    if (count > n - at) return false;
    if (c < 0) {
      if (!f.read(out + at, count)) return false;
    } else {
      uint8_t v;
      if (!f.byte(v)) return false;
      std::memset(out + at, v, count);
    }
    at += count;
  }
  return true;
}

// Unpacks 16-bit runs (counts and values little-endian) into n pixels.
bool unpack16(File& f, uint8_t* out, uint32_t n) {
  uint32_t at = 0;
  while (at < n) {
    uint16_t raw;
    if (!f.half(raw)) return false;
    const int32_t c = static_cast<int16_t>(raw);
    if (c == 0) continue;
    const uint32_t count = static_cast<uint32_t>(c < 0 ? -c : c);
    if (count > n - at) return false;
    if (c < 0) {
      if (!f.read(out + 2 * size_t{at}, 2 * size_t{count})) return false;
    } else {
      uint16_t v;
      if (!f.half(v)) return false;
      uint8_t* p = out + 2 * size_t{at};
      for (uint32_t i = 0; i < count; ++i, p += 2) {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
      }
    }
    at += count;
  }
  return true;
}

// Reads one plane (S bytes, of which the first packed bytes may be packed).
bool read_plane(File& f, DrvVideoBuffer& b, uint32_t bytes, uint32_t packed, uint32_t bpp, bool rle) {
  b = {0, 0, bytes};
  if (drv_video_alloc(&b) == 0 || b.virt == 0) {
    b = {};
    return false;
  }
  auto* p = reinterpret_cast<uint8_t*>(b.virt);
  bool ok;
  if (!rle) {
    ok = f.read(p, bytes);
  } else {
    // What the runs do not cover (padding row, rounding) is zero.
    std::memset(p + packed, 0, b.size - packed);
    ok = bpp == 8 ? unpack8(f, p, packed) : unpack16(f, p, packed / 2);
  }
  if (!ok) drv_video_free(&b);
  return ok;
}

}  // namespace

int egl_LoadDDB(const wchar_t* path, SceneRaster* r) {
  if (path == nullptr || r == nullptr) return 0;
  egl_FreeRasterTexture(r);
  r->w = 0;
  r->h = 0;
  r->bitmap = nullptr;

  std::string name;
  if (!ddb_file_name(path, name)) return 0;
  File f(hmi_target_path(name.c_str()));
  if (f.get() == nullptr) return 0;

  uint16_t width, height, format, flags;
  if (!f.half(width) || !f.half(height) || !f.half(format) || !f.half(flags)) return 0;
  if (width == 0 || height == 0 || width > DDB_MAX_SIDE || height > DDB_MAX_SIDE) return 0;
  // Only device formats are made over their data; anything else would be read
  // as an engine format of other pixel sizes.
  if (!(format & DDB_FORMAT_DEVICE) || egl_ImageFormat(format) == nullptr) return 0;
  uint16_t kind = format & DDB_FORMAT_KIND;
  const bool rle = flags & DDB_FLAG_RLE;
  const bool withMap = flags & DDB_FLAG_ALPHA_MAP;
  const bool pow2 = flags & DDB_FLAG_POW2;
  if (kind == DDB_KIND_TEXTURE && withMap) {
    kind = DDB_KIND_COLOUR;
    format = static_cast<uint16_t>((format & ~DDB_FORMAT_KIND) | DDB_KIND_COLOUR);
  }
  if (kind == DDB_KIND_TEXTURE && rle) return 0;
  // An 8-bit mask is an alpha plane itself; a second one has no place.
  if (kind == DDB_KIND_MASK && withMap) return 0;
  const uint32_t bpp = egl_ImageFormat(format)->bitsPerPixel;

  DrvVideoBuffer pixels, map{};
  if (!read_plane(f, pixels, egl_DdbDataBytes(width, height, bpp, pow2), egl_DdbPackedBytes(width, height, bpp, pow2),
                  bpp, rle)) {
    return 0;
  }
  if (withMap && !read_plane(f, map, egl_DdbDataBytes(width, height, 8, pow2),
                             egl_DdbPackedBytes(width, height, 8, pow2), 8, rle)) {
    drv_video_free(&pixels);
    return 0;
  }

  // The texture takes its layout from the raster's power-of-two byte.
  r->pow2 = pow2 ? 0xFF : 0;
  EglImageDesc d = {};
  d.width = width;
  d.height = height;
  d.rowLength = egl_DdbRowBytes(width, bpp, pow2);
  d.type = format;
  d.table = map.virt != 0 ? reinterpret_cast<const void*>(map.virt) : nullptr;
  d.pixels = reinterpret_cast<const void*>(pixels.virt);
  EglBitmap* t = egl_CreateBitmap(0, &d, 0, 0, r);
  if (t == nullptr) {
    drv_video_free(&pixels);
    drv_video_free(&map);
    return 0;
  }
  // Deferred deletion releases exactly the blocks allocated here.
  if (bpp == 16) {
    t->colour.size = pixels.size;
    if (map.virt != 0) t->alpha.size = map.size;
  } else {
    t->alpha.size = pixels.size;
  }
  t->flags |= EGL_BMP_LOADED;

  const bool alpha = withMap || kind == DDB_KIND_TEXTURE;
  r->bitmap = t;
  r->kind = static_cast<int16_t>(format);
  r->w = static_cast<int16_t>(width);
  r->h = static_cast<int16_t>(height);
  r->alphaImage = alpha ? 0u : 0xFFFFFFFFu;
  r->maskFlag = alpha ? 1u : 0u;
  return 1;
}
