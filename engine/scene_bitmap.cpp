// The engine's bitmaps and patterns.
#include "scene_bitmap.h"

#include <cstdlib>
#include <cstring>

#include "egl_image.h"
#include "scene_tables.h"
#include "scene_target.h"

// Turns pixel data into device bitmaps in two steps: a header describes size, row length, format,
// colour table and pixels, and an egl call then makes the bitmap from it. Compiled rasters borrow
// their pixels from the image bank, while decoded pictures are copied with their channels put into
// the engine's order. A header allocated here is one zeroed block with whatever room follows it,
// and is freed once the egl call has returned. The bitmap handle stays in the raster or pattern
// record until the matching release function destroys it.
const wchar_t* const sceneMsgNoMemColorDIB = L"Not enough memory to allocate color DIB";
const wchar_t* const sceneMsgNoMemColorDDB = L"Not enough memory to allocate color DDB";
const wchar_t* const sceneMsgNoMemMonoDIB = L"Not enough memory to allocate mono DIB";
const wchar_t* const sceneMsgNoMemMonoDDB = L"Not enough memory to allocate mono DDB";

namespace {

// Room of a header and its spare word, kept at an 8-byte boundary.
constexpr size_t kHeaderBytes = (sizeof(EglImageDesc) + 4 + 7) & ~size_t{7};

intptr_t current_display() {
  const SceneTargetContext* c = sceneTargetCurrentContext();
  return c != nullptr ? c->display : 0;
}

// Kinds other than 1 and 2 mean 32 bits, including 0 and the negative kinds that sceneCreateDIB
// passes here when a flag is set.
uint32_t depth_of_kind(int16_t kind) { return kind == 1 ? 8 : kind == 2 ? 24 : 32; }

// Fills n entries of a colour table from design palette id.
uint32_t fill_table(uint32_t* table, uint32_t room, int16_t paletteId, int16_t count) {
  if (paletteId < 0 || paletteId >= hmi_palettes_count || count <= 0) return 0;
  const ScenePalette& p = hmi_palettes[paletteId];
  const auto* rgb = static_cast<const uint8_t*>(egl_ImageAddress(p.image));
  if (rgb == nullptr) return 0;
  uint32_t n = static_cast<uint32_t>(count);
  // The smallest of the wanted count, the palette's own count and the room wins: 300 wanted, 16 in
  // the palette and room for 256 gives 16. A negative palette count sets no limit.
  if (p.count >= 0 && n > static_cast<uint32_t>(p.count)) n = static_cast<uint32_t>(p.count);
  if (n > room) n = room;
  for (uint32_t i = 0; i < n; ++i) {
    // Three bytes in R, G, B order become one opaque word: 0x10, 0x20, 0x30 gives 0xFF102030.
    table[i] = 0xFF000000u | uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  }
  return n;
}

}  // namespace

uint32_t scenePaletteBytes(uint32_t depth) {
  if (depth == 1) return 8;
  if (depth <= 8) return 1024;
  return 0;
}

void sceneFillImageDesc(EglImageDesc* d, uint32_t width, uint32_t height, uint32_t depth, void** table,
                        void** pixels) {
  if (d == nullptr) return;
  uint8_t* after = reinterpret_cast<uint8_t*>(d) + kHeaderBytes;
  if (depth & DDB_FORMAT_DEVICE) {
    const SceneImageFormat* f = egl_ImageFormat(static_cast<uint16_t>(depth));
    // sceneRasterToDIB recognises this early return by the width still being 0, so nothing may be
    // written to the header before it.
    if (f == nullptr) return;
    const uint32_t pad = f->padBits / 8 ? f->padBits / 8 : 1;
    const uint32_t bytes = f->bitsPerPixel / 8 * width;
    d->width = width;
    d->height = height;
    // Here the row length counts bytes, rounded up to the padding: 5 pixels of 16 bits are 10
    // bytes, and with 64 padding bits the row takes 16.
    d->rowLength = (bytes + pad - 1) / pad * pad;
    d->paletteBits = 0;
    d->type = depth;
    d->tableCount = 0;
    d->table = nullptr;
    d->pixels = after;
    if (table != nullptr) *table = nullptr;
    if (pixels != nullptr) *pixels = after;
    return;
  }
  d->width = width;
  d->height = height;
  // For the engine's own depths the row length counts pixels, not bytes, and rows have no padding.
  d->rowLength = width;
  d->tableCount = 0;
  switch (depth) {
    case 1:
      d->type = 3;
      d->paletteBits = 1;
      d->tableCount = 2;
      break;
    case 8:
      d->type = 3;
      d->paletteBits = 8;
      d->tableCount = 256;
      break;
    case 24:
      d->type = 5;
      d->paletteBits = 0;
      break;
    case 32:
      d->type = 3;
      d->paletteBits = 0;
      break;
    default:
      d->type = 3;
      d->paletteBits = 0;
      d->tableCount = table != nullptr ? 256 : 0;
      break;
  }
  if (table != nullptr && scenePaletteBytes(depth) > 0) {
    // With a table at depth 8 the pixels start 1024 bytes after the header room, so the caller's
    // block must hold that much more.
    d->table = after;
    d->pixels = after + scenePaletteBytes(depth);
    *table = after;
  } else {
    if (table != nullptr) *table = nullptr;
    d->table = nullptr;
    d->tableCount = 0;
    d->pixels = after;
  }
  if (pixels != nullptr) *pixels = const_cast<void*>(d->pixels);
}

EglImageDesc* sceneCreateDIB(uint32_t width, uint32_t height, int16_t kind, int16_t paletteId, int16_t paletteCount,
                             uint8_t noTable, uint8_t flag1, uint8_t flag2, void** pixels) {
  if (pixels != nullptr) *pixels = nullptr;
  const bool withTable = paletteId != -1 && noTable == 0;
  // A negative kind is a device format unless one of the flags is set, which forces the engine's
  // 32-bit layout.
  const bool engine = kind >= 0 || flag1 != 0 || flag2 != 0;
  // The cast to 16 bits keeps the sign from spreading: kind -32768 becomes 0x8000, not 0xFFFF8000.
  uint32_t depth = engine ? depth_of_kind(kind) : static_cast<uint16_t>(kind);
  size_t bytes = kHeaderBytes;
  if (engine) {
    const size_t bpp = depth == 8 ? 1 : depth == 24 ? 3 : 4;
    bytes += size_t{width} * height * bpp;
    if (withTable && paletteCount > 0) bytes += scenePaletteBytes(depth);
  }
  auto* d = static_cast<EglImageDesc*>(std::calloc(1, bytes));
  if (d == nullptr) {
    HmiCodeGenErrorB(sceneMsgNoMemColorDIB);
    return nullptr;
  }
  void* table = nullptr;
  // The table is asked for under the same condition that reserved its room above; if the two
  // differed, table and pixels could run past the block.
  sceneFillImageDesc(d, width, height, depth, engine && withTable && paletteCount > 0 ? &table : nullptr, pixels);
  if (table != nullptr) {
    d->tableCount = fill_table(static_cast<uint32_t*>(table), d->tableCount, paletteId, paletteCount);
  }
  return d;
}

EglImageDesc* sceneRasterToDIB(const SceneRaster* r, uint8_t noTable) {
  if (r == nullptr || r->w <= 0 || r->h <= 0) return nullptr;
  const void* pixels = egl_ImageAddress(r->image);
  if (pixels == nullptr) return nullptr;
  const bool device = r->kind < 0;
  const uint32_t depth = device ? static_cast<uint16_t>(r->kind) : depth_of_kind(r->kind);
  const bool withTable = !device && depth == 8 && r->paletteId != -1 && noTable == 0;
  auto* d = static_cast<EglImageDesc*>(std::calloc(1, kHeaderBytes + (withTable ? 1024 : 0)));
  if (d == nullptr) {
    HmiCodeGenErrorB(sceneMsgNoMemColorDIB);
    return nullptr;
  }
  void* table = nullptr;
  sceneFillImageDesc(d, static_cast<uint32_t>(r->w), static_cast<uint32_t>(r->h), depth, withTable ? &table : nullptr,
                     nullptr);
  // The raster's width is above 0, so a width of 0 means that sceneFillImageDesc did not know the
  // device format.
  if (d->width == 0) {
    std::free(d);
    return nullptr;
  }
  if (table != nullptr) {
    d->tableCount = fill_table(static_cast<uint32_t*>(table), 256, r->paletteId, r->paletteCount);
  } else if (device && r->alphaImage != 0xFFFFFFFFu) {
    // A device format has no colour table, so the table field carries the address of the separate
    // alpha image instead.
    d->table = egl_ImageAddress(r->alphaImage);
  }
  // Replaces the address behind the header, where no pixels were allocated. The pixels stay the
  // bank's, so freeing the header leaves them alone.
  d->pixels = pixels;
  return d;
}

EglBitmap* sceneCreateColorDDB(intptr_t display, const EglImageDesc* dib, EglBitmap** out) {
  if (dib == nullptr) return nullptr;
  EglBitmap* b = egl_CreateBitmap(display, dib, 0, 0, nullptr);
  if (b == nullptr) {
    HmiCodeGenErrorB(sceneMsgNoMemColorDDB);
    return nullptr;
  }
  if (out != nullptr) *out = b;
  return b;
}

void sceneCreateRasterDDB(SceneRaster* r) {
  if (r == nullptr) return;
  // The old handles are dropped, not destroyed, so a raster that already holds bitmaps has to go
  // through sceneFreeRasterBitmaps first.
  r->bitmap = nullptr;
  r->mask = nullptr;
  EglImageDesc* d = sceneRasterToDIB(r, 0);
  if (d == nullptr) return;
  r->bitmap = sceneCreateColorDDB(current_display(), d, nullptr);
  std::free(d);
}

// ---------------------------------------------------------------------------
// Masks

void sceneFillMonoDesc(SceneMonoDIB* m, uint32_t width, uint32_t height, void** pixels) {
  if (m == nullptr) return;
  // Must come to at least 1 byte, as the rounding below divides by it.
  const uint32_t pad = sceneImageFormatMDDB.padBits / 8;
  m->width = width;
  m->height = height;
  m->rowBytes = (width + pad - 1) / pad * pad;
  // The rows start at the struct size rounded up to 64 bytes. sceneCreateMonoDIB computes the same
  // offset for its allocation, so the two must change together.
  m->pixels = reinterpret_cast<uint8_t*>(m) + ((sizeof(SceneMonoDIB) + 63) & ~size_t{63});
  if (pixels != nullptr) *pixels = m->pixels;
}

void sceneInitMonoDesc(SceneMonoDIB* m, uint32_t width, uint32_t height, uint8_t* pixels) {
  if (m == nullptr) return;
  sceneFillMonoDesc(m, width, height, nullptr);
  m->pixels = pixels;
}

SceneMonoDIB* sceneCreateMonoDIB(uint32_t width, uint32_t height, uint8_t withRows, uint32_t, void** pixels) {
  if (pixels != nullptr) *pixels = nullptr;
  const uint32_t pad = sceneImageFormatMDDB.padBits / 8;
  const size_t rowBytes = (size_t{width} + pad - 1) / pad * pad;
  // Without withRows the block is the header alone; the pixel address then points at its end and
  // must not be written through.
  const size_t bytes = ((sizeof(SceneMonoDIB) + 63) & ~size_t{63}) + (withRows ? rowBytes * height : 0);
  auto* m = static_cast<SceneMonoDIB*>(std::calloc(1, bytes));
  if (m == nullptr) {
    HmiCodeGenErrorB(sceneMsgNoMemMonoDIB);
    return nullptr;
  }
  sceneFillMonoDesc(m, width, height, pixels);
  return m;
}

EglBitmap* sceneCreateMonoDDB(intptr_t display, const SceneMonoDIB* m, EglBitmap** out) {
  if (m == nullptr) return nullptr;
  EglImageDesc d{};
  d.width = m->width;
  d.height = m->height;
  d.rowLength = m->rowBytes;
  d.type = DDB_FORMAT_DEVICE | DDB_KIND_MASK;
  d.pixels = m->pixels;
  EglBitmap* b = egl_CreateBankBitmap(display, &d);
  if (b == nullptr) {
    HmiCodeGenErrorB(sceneMsgNoMemMonoDDB);
    return nullptr;
  }
  if (out != nullptr) *out = b;
  return b;
}

// ---------------------------------------------------------------------------
// Decoded pictures

uint32_t sceneChannelShift(uint32_t mask) {
  // 32 is out of range for a shift and marks an absent channel; the test also keeps the loop from
  // running forever on 0. A mask of 0xFF0000 gives 16.
  if (mask == 0) return 32;
  uint32_t s = 0;
  while ((mask & 1u) == 0) {
    mask >>= 1;
    ++s;
  }
  return s;
}

namespace {

uint32_t channel(uint32_t colour, uint32_t mask, uint32_t shift) {
  // Masks, shifts, then keeps the low 8 bits: 0x336699 with mask 0xFF00 and shift 8 gives 0x66.
  // Shifting 32 bits by 32 is undefined in C++, hence the test.
  return shift >= 32 ? 0 : (colour & mask) >> shift & 0xFFu;
}

uint8_t byte_at(const uint8_t* p, uint32_t shift, uint32_t size) {
  // Picks a whole byte in memory order instead of shifting a word, so masks are taken to be
  // aligned to bytes: shift 16 reads p[2]. A byte beyond the pixel reads as 0, as shift 24 does at
  // 24 bits.
  return shift >= 32 || shift / 8 >= size ? 0 : p[shift / 8];
}

}  // namespace

SceneRaster* sceneCreateRasterBitmap(uint32_t width, uint32_t height, uint32_t depth, uint32_t bytesPerRow,
                                     const uint32_t* table, uint32_t entries, uint32_t redMask, uint32_t greenMask,
                                     uint32_t blueMask, uint32_t alphaMask, const uint8_t* pixels,
                                     const uint8_t* maskRows, const SceneRaster* templ) {
  if (depth == 8 && table == nullptr) return nullptr;
  if (depth != 8 && depth != 24 && depth != 32) return nullptr;
  // The record stores width and height as int16_t, which ends at 32767.
  if (pixels == nullptr || width == 0 || height == 0 || width > 32767 || height > 32767) return nullptr;
  auto* r = static_cast<SceneRaster*>(std::calloc(1, sizeof(SceneRaster)));
  if (r == nullptr) return nullptr;
  if (templ != nullptr) {
    *r = *templ;
  } else {
    r->image = r->image2 = r->image3 = r->alphaImage = r->image5 = 0xFFFFFFFFu;
    r->paletteId = -1;
  }
  // A template's handles belong to the template; keeping them would let two records destroy the
  // same bitmap.
  r->bitmap = nullptr;
  r->mask = nullptr;
  r->kind = depth == 8 ? 1 : depth == 24 ? 2 : 3;
  r->x = 0;
  r->y = 0;
  r->w = static_cast<int16_t>(width);
  r->h = static_cast<int16_t>(height);
  const uint32_t rs = sceneChannelShift(redMask), gs = sceneChannelShift(greenMask),
                 bs = sceneChannelShift(blueMask), as = sceneChannelShift(alphaMask);

  void* out = nullptr;
  EglImageDesc* d = sceneCreateDIB(width, height, r->kind, -1, 0, 1, 1, 0, &out);
  if (d == nullptr) {
    std::free(r);
    return nullptr;
  }
  uint32_t* ownTable = nullptr;
  auto* dst = static_cast<uint8_t*>(out);
  if (depth == 8) {
    const uint32_t n = entries > 256 ? 256 : entries;
    ownTable = static_cast<uint32_t*>(std::calloc(256, sizeof(uint32_t)));
    if (ownTable == nullptr) {
      HmiCodeGenErrorB(sceneMsgNoMemColorDIB);
      std::free(d);
      std::free(r);
      return nullptr;
    }
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t c = table[i];
      ownTable[i] = 0xFF000000u | channel(c, redMask, rs) << 16 | channel(c, greenMask, gs) << 8 |
                    channel(c, blueMask, bs);
    }
    d->paletteBits = 8;
    d->table = ownTable;
    d->tableCount = n;
    for (uint32_t y = 0; y < height; ++y) std::memcpy(dst + size_t{y} * width, pixels + size_t{y} * bytesPerRow, width);
  } else {
    const uint32_t size = depth / 8;
    for (uint32_t y = 0; y < height; ++y) {
      const uint8_t* s = pixels + size_t{y} * bytesPerRow;
      for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* p = s + size_t{x} * size;
        const uint8_t R = byte_at(p, rs, size), G = byte_at(p, gs, size), B = byte_at(p, bs, size);
        // 24-bit pixels are stored as the bytes R, G, B, while 32-bit ones are stored as one word
        // with alpha on top; without an alpha mask that alpha is 0.
        if (depth == 24) {
          uint8_t* o = dst + (size_t{y} * width + x) * 3;
          o[0] = R;
          o[1] = G;
          o[2] = B;
        } else {
          const uint32_t A = byte_at(p, as, size);
          const uint32_t w = A << 24 | uint32_t{R} << 16 | uint32_t{G} << 8 | B;
          std::memcpy(dst + (size_t{y} * width + x) * 4, &w, 4);
        }
      }
    }
  }
  r->bitmap = sceneCreateColorDDB(current_display(), d, nullptr);
  // The header points at this table, so it has to outlive the bitmap call.
  std::free(ownTable);
  std::free(d);

  if (maskRows != nullptr) {
    void* mp = nullptr;
    SceneMonoDIB* m = sceneCreateMonoDIB(width, height, 1, 0, &mp);
    if (m != nullptr) {
      const uint32_t rowIn = (width + 7) / 8;
      for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t i = 0; i < rowIn && i < m->rowBytes; ++i) {
          uint8_t b = maskRows[size_t{y} * rowIn + i];
          uint8_t rev = 0;
          // Mirrors the bit order of the byte: 0xD0 becomes 0x0B.
          for (int k = 0; k < 8; ++k) rev |= static_cast<uint8_t>(((b >> k) & 1u) << (7 - k));
          m->pixels[size_t{y} * m->rowBytes + i] = rev;
        }
      }
      r->mask = sceneCreateMonoDDB(current_display(), m, nullptr);
      std::free(m);
    }
  }
  return r;
}

SceneRaster* sceneCreateRasterBitmapNoMask(uint32_t width, uint32_t height, uint32_t depth, uint32_t bytesPerRow,
                                           const uint32_t* table, uint32_t entries, uint32_t redMask,
                                           uint32_t greenMask, uint32_t blueMask, uint32_t alphaMask,
                                           const uint8_t* pixels) {
  return sceneCreateRasterBitmap(width, height, depth, bytesPerRow, table, entries, redMask, greenMask, blueMask,
                                 alphaMask, pixels, nullptr, nullptr);
}

void sceneFreeRasterBitmaps(SceneRaster* r) {
  if (r == nullptr) return;
  if (r->bitmap != nullptr) egl_DestroyBitmap(current_display(), r->bitmap);
  // One handle may stand in both fields and is then destroyed once. Both are cleared afterwards,
  // so a second call does nothing.
  if (r->mask != nullptr && r->mask != r->bitmap) egl_DestroyBitmap(current_display(), r->mask);
  r->bitmap = nullptr;
  r->mask = nullptr;
}

// For records from sceneCreateRasterBitmap, since it hands the record itself to std::free.
int sceneDestroyRaster(SceneRaster* r) {
  sceneFreeRasterBitmaps(r);
  std::free(r);
  return 1;
}

// ---------------------------------------------------------------------------
// Patterns

void sceneCreatePattern(ScenePattern* p) {
  if (p == nullptr) return;
  if (p->kind < 2) {
    p->bitmap = nullptr;
    return;
  }
  p->bitmap = nullptr;
  const void* addr = egl_ImageAddress(p->image);
  if (addr != nullptr) {
    EglImageDesc d{};
    d.width = 8;
    d.height = 8;
    d.rowLength = 8;
    d.type = DDB_FORMAT_DEVICE | DDB_KIND_MASK;
    d.pixels = addr;
    p->bitmap = egl_CreateBankBitmap(current_display(), &d);
    if (p->bitmap != nullptr) p->bitmap->flags |= EGL_BMP_POW2;
  }
  // A failure turns the pattern into kind 1, and a later call then returns early without trying
  // again.
  p->kind = p->bitmap != nullptr ? 2 : 1;
}

// The kind is left alone, so sceneCreatePattern can build the bitmap again afterwards.
void sceneReleasePattern(ScenePattern* p) {
  if (p == nullptr || p->bitmap == nullptr) return;
  egl_DestroyBitmap(current_display(), p->bitmap);
  p->bitmap = nullptr;
}
