// Texture records: made from the engine's image descriptions and from the image
// bank, released at once or through the deferred deletion of the render core.
#include <cstdlib>
#include <cstring>

#include "egl_gc.h"
#include "egl_image.h"
#include "egl_render.h"
#include "egl_video.h"

// The low four bits of a format word pick one of these records in egl_ImageFormat. The texture
// code here reads only their bits per pixel: 16 makes the data a colour plane, 8 an alpha plane.
const SceneImageFormat sceneImageFormatMDDB = {512, 0, 8, 0, 0, 0, 0, 0, 0, 8, 0};
const SceneImageFormat sceneImageFormatDDB = {512, 0, 16, 5, 10, 5, 5, 5, 0, 0, 0};
const SceneImageFormat sceneImageFormatTDDB = {512, 0, 8, 0, 0, 0, 0, 0, 0, 8, 0};

// Start address of each bank, 0 while there is none. An address can also be written here directly,
// without egl_InstallImageBank.
uintptr_t pSceneImageBanks[SCENE_IMAGE_BANKS];

namespace {

// The buffers owned by installed banks. The byte count beside each is the size asked for and
// serves as the limit for offsets.
DrvVideoBuffer g_banks[SCENE_IMAGE_BANKS];
uint32_t g_bankBytes[SCENE_IMAGE_BANKS];

// Physical address of [p, p + size), 0 when it is not video memory.
uint32_t phys_of(const void* p, uint32_t size) { return drv_phys_addr(p, size); }

// Only for planes allocated in this file. Device data belongs to the caller, so egl_FillBitmap
// returns before reaching this call for it.
void release_buffers(EglBitmap* t) {
  drv_video_free(&t->colour);
  drv_video_free(&t->alpha);
}

// Takes channels of 0..255 and drops the low three bits of each. Bit 15 is set in every pixel, so
// pure red (255, 0, 0) gives 0x8000 | 31 << 10 = 0xFC00 and black gives 0x8000, not 0.
uint16_t rgb555(uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<uint16_t>(0x8000u | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

// Allocates a buffer of rows x pitch bytes, zeroed (padding columns and the
// padding row stay zero).
bool alloc_plane(DrvVideoBuffer* b, uint32_t rows, uint32_t pitch) {
  *b = {0, 0, rows * pitch};
  // On failure the record is emptied, so the plane reads as absent to whoever looks at the texture
  // next.
  if (drv_video_alloc(b) == 0 || b->virt == 0) {
    *b = {};
    return false;
  }
  std::memset(reinterpret_cast<void*>(b->virt), 0, b->size);
  return true;
}

// Device data used in place.
int fill_device(EglBitmap* t, const EglImageDesc* d) {
  // Only the low 16 bits of the type are a format word: 0x8002 selects the colour record.
  const SceneImageFormat* fmt = egl_ImageFormat(static_cast<uint16_t>(d->type));
  if (fmt == nullptr || d->pixels == nullptr) return -1;
  const uint32_t w = t->width, h = t->height;
  if (fmt->bitsPerPixel == 16) {
    // Counts the picture's rows without a padding row. The whole range must have a physical
    // address, or the texture is refused. egl_LoadDDB later replaces the size with that of the
    // block it allocated.
    const uint32_t size = h * egl_ColourPitch(t->flags, w);
    t->colour = {phys_of(d->pixels, size), reinterpret_cast<uintptr_t>(d->pixels), size};
    if (t->colour.physical == 0) return -1;
    if (d->table != nullptr) {
      const uint32_t asize = h * egl_AlphaPitch(t->flags, w);
      t->alpha = {phys_of(d->table, asize), reinterpret_cast<uintptr_t>(d->table), asize};
      if (t->alpha.physical == 0) return -1;
    } else if (d->type & DDB_FORMAT_ALPHA_BIT) {
      // The alpha in bit 15 counts only when there is no separate alpha map: 0x8082 with a table
      // uses the table and leaves this flag clear.
      t->flags |= EGL_BMP_HAS_ALPHA;
    }
    return 0;
  }
  // 8-bit data (mask or texture) is an alpha plane; it has no second plane.
  if (d->table != nullptr) return -1;
  const uint32_t size = h * egl_AlphaPitch(t->flags, w);
  t->alpha = {phys_of(d->pixels, size), reinterpret_cast<uintptr_t>(d->pixels), size};
  return t->alpha.physical == 0 ? -1 : 0;
}

// Engine formats converted into new buffers.
int fill_converted(EglBitmap* t, const EglImageDesc* d) {
  const uint32_t w = t->width, h = t->height;
  const uint32_t rows = h + egl_PaddingRows(t->flags, h);
  const uint32_t pc = egl_ColourPitch(t->flags, w);
  const uint32_t pa = egl_AlphaPitch(t->flags, w);
  const auto* src = static_cast<const uint8_t*>(d->pixels);
  if (src == nullptr) return -1;

  switch (d->type) {
    // Type 3 is either 8-bit indices into a table (8 palette bits) or 32-bit pixels (0 palette
    // bits). Both give a colour and an alpha plane.
    case 3: {
      const bool indexed = d->paletteBits == 8;
      if (!indexed && d->paletteBits != 0) return -1;
      if (indexed && d->table == nullptr) return -1;
      if (!alloc_plane(&t->colour, rows, pc)) return -1;
      if (!alloc_plane(&t->alpha, rows, pa)) {
        drv_video_free(&t->colour);
        return -1;
      }
      const auto* table = static_cast<const uint32_t*>(d->table);
      // Indices past the table's entries read as transparent black.
      const uint32_t entries = indexed ? (d->tableCount > 256 ? 256u : d->tableCount) : 0;
      // The row length counts pixels, not bytes: 7 means 7 bytes per row for indices and 28 for
      // 32-bit pixels. It may exceed the width; the extra pixels are skipped.
      const size_t stride = size_t{d->rowLength} * (indexed ? 1 : 4);
      for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* s = src + y * stride;
        auto* c = reinterpret_cast<uint16_t*>(t->colour.virt + size_t{y} * pc);
        auto* a = reinterpret_cast<uint8_t*>(t->alpha.virt + size_t{y} * pa);
        for (uint32_t x = 0; x < w; ++x) {
          if (indexed) {
            // Table entries hold alpha, red, green, blue from the top byte down. 0x8000FF00
            // becomes colour 0x83E0 and alpha 0x80.
            const uint32_t e = s[x] < entries ? table[s[x]] : 0;
            c[x] = static_cast<uint16_t>(0x8000u | ((e >> 19) & 0x1F) << 10 | ((e >> 11) & 0x1F) << 5 |
                                         ((e >> 3) & 0x1F));
            a[x] = static_cast<uint8_t>(e >> 24);
          } else {
            const uint8_t* p = s + 4 * x;
            // 32-bit pixels lie in memory as blue, green, red, alpha, hence the reversed indices.
            c[x] = rgb555(p[2], p[1], p[0]);
            a[x] = p[3];
          }
        }
      }
      return 0;
    }
    // 24-bit pixels, stored red first, unlike the 32-bit ones. They carry no alpha, so no alpha
    // plane is made.
    case 5: {
      if (d->paletteBits != 0) return -1;
      if (!alloc_plane(&t->colour, rows, pc)) return -1;
      for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* s = src + size_t{y} * d->rowLength * 3;
        auto* c = reinterpret_cast<uint16_t*>(t->colour.virt + size_t{y} * pc);
        for (uint32_t x = 0; x < w; ++x) c[x] = rgb555(s[3 * x], s[3 * x + 1], s[3 * x + 2]);
      }
      return 0;
    }
    // 8-bit alpha only. Copying w bytes rather than a whole row keeps source pixels beyond the
    // width out of the zeroed padding columns.
    case 7: {
      if (d->paletteBits != 0) return -1;
      if (!alloc_plane(&t->alpha, rows, pa)) return -1;
      for (uint32_t y = 0; y < h; ++y) {
        std::memcpy(reinterpret_cast<void*>(t->alpha.virt + size_t{y} * pa), src + size_t{y} * d->rowLength, w);
      }
      return 0;
    }
    default: return -1;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Image banks

int egl_InstallImageBank(uint32_t bank, const void* data, uint32_t size) {
  // Bad arguments leave an installed bank untouched. Past this line the old bank is released
  // first, so a failed allocation leaves the slot empty.
  if (bank >= SCENE_IMAGE_BANKS || data == nullptr || size == 0) return 0;
  drv_video_free(&g_banks[bank]);
  pSceneImageBanks[bank] = 0;
  g_bankBytes[bank] = 0;
  DrvVideoBuffer b = {0, 0, size};
  if (drv_video_alloc(&b) == 0 || b.virt == 0) return 0;
  std::memcpy(reinterpret_cast<void*>(b.virt), data, size);
  g_banks[bank] = b;
  g_bankBytes[bank] = size;
  pSceneImageBanks[bank] = b.virt;
  return 1;
}

// Bitmaps made by egl_CreateBankBitmap and addresses from egl_ImageAddress point into these
// buffers without keeping them alive, so they must not be used afterwards.
void egl_ReleaseImageBanks() {
  for (uint32_t i = 0; i < SCENE_IMAGE_BANKS; ++i) {
    drv_video_free(&g_banks[i]);
    pSceneImageBanks[i] = 0;
    g_bankBytes[i] = 0;
  }
}

// Bits 23-30 of the word are the bank and bits 0-22 the byte offset: 0x00000100 is byte 256 of
// bank 0, and 1 << 23 is the start of bank 1.
const void* egl_ImageAddress(uint32_t word) {
  const uint32_t bank = (word >> 23) & 0xFF;
  const uint32_t offset = word & 0x7FFFFF;
  if (bank >= SCENE_IMAGE_BANKS || pSceneImageBanks[bank] == 0) return nullptr;
  // A bank installed here knows its size; one set up by hand does not.
  if (g_banks[bank].virt == pSceneImageBanks[bank] && offset >= g_bankBytes[bank]) return nullptr;
  return reinterpret_cast<const void*>(pSceneImageBanks[bank] + offset);
}

const SceneImageFormat* egl_ImageFormat(uint16_t format) {
  switch (format & DDB_FORMAT_KIND) {
    case DDB_KIND_MASK: return &sceneImageFormatMDDB;
    case DDB_KIND_COLOUR: return &sceneImageFormatDDB;
    case DDB_KIND_TEXTURE: return &sceneImageFormatTDDB;
    default: return nullptr;
  }
}

// ---------------------------------------------------------------------------
// Texture records

EglBitmap* egl_NewBitmap() { return static_cast<EglBitmap*>(std::calloc(1, sizeof(EglBitmap))); }

// Returns 0 or -1. Kind 2 makes an empty drawable texture and ignores the description's type and
// pixels; kind 0 converts into new buffers; a device type is used in place. The old planes of t
// are overwritten without being released, so t must not own buffers.
int egl_FillBitmap(intptr_t, EglBitmap* t, const EglImageDesc* d, int kind, uint32_t, int pow2) {
  if (t == nullptr || d == nullptr) return -1;
  // Textures are made for the current layer; every layer of this system has 16
  // bits per pixel.
  if (eglGC.layer == nullptr || !eglGC.layer->is16) return -1;
  const uint32_t w = d->width, h = d->height;
  if (w == 0 || h == 0 || w > EGL_MAX_TEXTURE_SIDE || h > EGL_MAX_TEXTURE_SIDE) return -1;

  uint32_t flags = pow2 ? (EGL_BMP_VALID | EGL_BMP_POW2) : EGL_BMP_VALID;
  if (kind == 2) {
    flags |= EGL_BMP_HAS_ALPHA | EGL_BMP_POW2;
  } else if (d->type & DDB_FORMAT_DEVICE) {
    flags |= EGL_BMP_FOREIGN;
  }
  // Size and flags go in first because the fill functions take their row lengths from them. The
  // planes are emptied so that a later failure finds only what was allocated since.
  t->width = w;
  t->height = h;
  t->flags = flags;
  t->colour = {};
  t->alpha = {};

  int r = -1;
  if (kind == 2) {
    // A drawable texture: colour only, rows wide enough for the texture unit.
    const uint32_t pitch = 2 * egl_Pow2(w) > 64 ? 2 * egl_Pow2(w) : 64;
    // Width 20 gives 2 x 32 = 64 bytes per row, width 100 gives 256; 64 is the minimum.
    r = alloc_plane(&t->colour, h + egl_PaddingRows(flags, h), pitch) ? 0 : -1;
  } else if (d->type & DDB_FORMAT_DEVICE) {
    r = fill_device(t, d);
    if (r != 0) {
      // Nothing of it was allocated here.
      t->colour = {};
      t->alpha = {};
    }
    return r;
  } else if (kind == 0) {
    r = fill_converted(t, d);
  }
  // Also reached by kinds other than 0 and 2 without device data, for which r is still -1.
  if (r != 0) release_buffers(t);
  return r;
}

// The power-of-two layout is used only when the raster's byte is exactly 0xFF; a null raster means
// plain rows.
EglBitmap* egl_CreateBitmap(intptr_t display, const EglImageDesc* d, int kind, uint32_t unused, SceneRaster* raster) {
  EglBitmap* t = egl_NewBitmap();
  if (t == nullptr) return nullptr;
  const int pow2 = raster != nullptr && raster->pow2 == 0xFF;
  if (egl_FillBitmap(display, t, d, kind, unused, pow2) != 0) {
    // egl_FillBitmap has already released its planes, so only the record is left to free.
    std::free(t);
    return nullptr;
  }
  return t;
}

// Makes an 8-bit alpha texture directly over bank memory, whatever type the description gives.
// Rows are the width rounded up to 8 bytes (12 becomes 16), and nothing is copied.
EglBitmap* egl_CreateBankBitmap(intptr_t, const EglImageDesc* d) {
  if (d == nullptr || d->pixels == nullptr) return nullptr;
  if (d->width == 0 || d->height == 0 || d->width > EGL_MAX_TEXTURE_SIDE || d->height > EGL_MAX_TEXTURE_SIDE) {
    return nullptr;
  }
  const uint32_t size = d->height * ((d->width + 7u) & ~7u);
  const uint32_t phys = phys_of(d->pixels, size);
  if (phys == 0) return nullptr;
  EglBitmap* t = egl_NewBitmap();
  if (t == nullptr) return nullptr;
  t->width = d->width;
  t->height = d->height;
  t->alpha = {phys, reinterpret_cast<uintptr_t>(d->pixels), size};
  t->flags = EGL_BMP_FOREIGN | EGL_BMP_VALID;
  return t;
}

// A record over foreign memory owns no buffers and is freed at once. Textures from egl_LoadDDB are
// foreign too, but their loaded mark sends them through deferred deletion, which releases the
// loaded blocks.
int egl_DestroyBitmap(intptr_t, EglBitmap* t) {
  if (t == nullptr) return 0;
  if ((t->flags & EGL_BMP_FOREIGN) && !(t->flags & EGL_BMP_LOADED)) {
    std::free(t);
    return 0;
  }
  // Queued render lists may still read its buffers.
  egl_DeleteImageLater(t);
  return 0;
}

// Returns 1 only when there was a texture. Clearing the pointer makes a second call do nothing.
int egl_FreeRasterTexture(SceneRaster* r) {
  if (r == nullptr || r->bitmap == nullptr) return 0;
  egl_DestroyBitmap(0, r->bitmap);
  r->bitmap = nullptr;
  return 1;
}
