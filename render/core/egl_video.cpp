// Video memory, deferred deletion of textures and the work bitmaps.
#include "egl_video.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "drv_display.h"
#include "egl_font_calls.h"
#include "egl_render.h"
#include "kernel/physmem/physmem.h"
#include "scene_target.h"

EglBitmap eglColorBmp;
EglBitmap eglBlendBmp;
EglBitmap eglScratchBmp;
EglBitmap eglTextureBmp;
uint32_t eglColorBmpColor = kEglNoColor;

namespace {

// Entries below g_deletedCount are owned by this list until egl_FlushDeletedImages frees them.
EglBitmap** g_deleted = nullptr;
int32_t g_deletedCount = 0;
int32_t g_deletedCapacity = 0;

void* map_block(uint32_t size) { return mmap(nullptr, size, 0xB00, 0x90000, -1, 0); }

}  // namespace

// ---------------------------------------------------------------------------
// Video memory

int drv_video_alloc(DrvVideoBuffer* b) {
  if (b == nullptr) return 0;
  // Size 0 counts as success with nothing mapped; virt and physical stay as the caller left them.
  if (b->size == 0) return 1;
  // Rounds up to a multiple of 64, so 100 becomes 128. The result is written back because
  // drv_video_free unmaps by the stored size.
  b->size = (b->size + 63u) & ~63u;
  void* p = map_block(b->size);
  // Queued textures may hold the memory needed, so they are flushed and the mapping is tried once
  // more. During an update this is skipped, since the list being built may still read them.
  if (p == MAP_FAILED && eglUpdateActive.load() == 0) {
    egl_FlushDeletedImages();
    p = map_block(b->size);
  }
  if (p == MAP_FAILED) {
    // errno is saved first because printf may change it.
    const int e = errno;
    std::printf("MAP_FAILED size 0x%x, errno %d, %s\n", b->size, e, std::strerror(e));
    std::fflush(stdout);
    b->virt = 0;
    return 0;
  }
  off_t phys = 0;
  // The engine needs a physical address, so a block without one is unmapped again and reported as
  // a failure.
  if (mem_offset(p, -1, b->size, &phys, nullptr) == -1) {
    munmap(p, b->size);
    b->virt = 0;
    return 0;
  }
  b->virt = reinterpret_cast<uintptr_t>(p);
  b->physical = static_cast<uint32_t>(phys);
  return 1;
}

int drv_video_free(DrvVideoBuffer* b) {
  if (b == nullptr) return 0;
  // A descriptor with virt 0 has nothing to unmap, so freeing it twice, or after a failed
  // allocation, still returns 1.
  if (b->virt != 0) munmap(reinterpret_cast<void*>(b->virt), b->size);
  b->physical = 0;
  b->virt = 0;
  b->size = 0;
  return 1;
}

uint32_t drv_phys_addr(const void* p, uint32_t size) {
  if (p == nullptr) return 0;
  off_t phys = 0;
  if (mem_offset(p, -1, size, &phys, nullptr) == -1) return 0;
  return static_cast<uint32_t>(phys);
}

int drv_layer_buffer_alloc(uint32_t display, uint32_t layer, DrvVideoBuffer* b) {
  if (b == nullptr || display >= DRV_DISPLAYS || layer >= DRV_LAYERS) return 0;
  const DrvLayerDesc& d = stLayer[display][layer];
  if (!(d.flags & DRV_LAYER_CONFIGURED)) return 0;
  b->size = d.stride * d.height;
  return drv_video_alloc(b);
}

int drv_video_alloc_id(uint32_t, DrvVideoBuffer* b) { return drv_video_alloc(b); }
int drv_video_free_id(uint32_t, DrvVideoBuffer* b) { return drv_video_free(b); }

int drv_layer_buffer_free(uint32_t display, uint32_t layer, DrvVideoBuffer* b) {
  if (display >= DRV_DISPLAYS || layer >= DRV_LAYERS) return 0;
  return drv_video_free(b);
}

int drv_video_unmap(uintptr_t virt, uint32_t size) {
  if (virt == 0) return 0;
  munmap(reinterpret_cast<void*>(virt), size);
  return 1;
}

uintptr_t drv_video_load_file(const char* path, uint32_t size) {
  if (path == nullptr) return 0;
  DrvVideoBuffer b = {0, 0, size};
  if (size == 0 || drv_video_alloc(&b) == 0) return 0;
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) {
    drv_video_free(&b);
    return 0;
  }
  const size_t got = std::fread(reinterpret_cast<void*>(b.virt), 1, size, f);
  std::fclose(f);
  // A file shorter than size is a failure; of a longer one only the first size bytes are read.
  if (got != size) {
    drv_video_free(&b);
    return 0;
  }
  // The descriptor ends here, so the caller owns the block and has to keep the size as well, for
  // drv_video_unmap.
  return b.virt;
}

// ---------------------------------------------------------------------------
// Deferred deletion

int egl_DeleteImageLater(EglBitmap* t) {
  if (g_deleted == nullptr) {
    g_deleted = static_cast<EglBitmap**>(std::calloc(10, sizeof(EglBitmap*)));
    if (g_deleted == nullptr) {
      HmiCodeGenErrorB(L"ERROR - Out of memory -- Cannot create image delete list!");
      return -1;
    }
    g_deletedCapacity = 10;
    g_deletedCount = 0;
  }
  // The check follows the creation of the list, so a call with null just makes sure that the list
  // exists.
  if (t == nullptr) return 0;
  // A texture queued twice would be freed twice by the flush.
  for (int32_t i = 0; i < g_deletedCount; ++i) {
    if (g_deleted[i] == t) return 0;
  }
  if (g_deletedCount >= g_deletedCapacity) {
    auto* grown = static_cast<EglBitmap**>(
        std::realloc(g_deleted, static_cast<size_t>(g_deletedCapacity + 10) * sizeof(EglBitmap*)));
    // The old array stays valid when realloc fails, so the entries already queued are kept; t
    // itself is not queued.
    if (grown == nullptr) {
      HmiCodeGenErrorB(L"ERROR - Out of memory -- Cannot create image delete list!");
      return -1;
    }
    g_deleted = grown;
    g_deletedCapacity += 10;
  }
  g_deleted[g_deletedCount++] = t;
  return 0;
}

int egl_FlushDeletedImages() {
  // With nothing queued there is no wait. Otherwise the ring must go idle first, because running
  // lists may still read the textures. The interrupt callbacks bring that about, so never call
  // this with them masked.
  if (g_deletedCount <= 0) return 0;
  while (eglRenderActive.load() != 0) drv_wait_vblank();
  while (g_deletedCount > 0) {
    EglBitmap* t = g_deleted[--g_deletedCount];
    g_deleted[g_deletedCount] = nullptr;
    if (t == nullptr) continue;
    drv_video_free(&t->colour);
    drv_video_free(&t->alpha);
    // The record itself goes back to the C heap, so the static work bitmaps must not be queued.
    std::free(t);
  }
  return 0;
}

int egl_DeletedImagesPending() { return g_deletedCount; }

// ---------------------------------------------------------------------------
// Work bitmaps

int egl_CreateWorkBitmaps() {
  // The descriptors are cleared without being released, so blocks from an earlier call must go
  // through egl_FreeWorkBitmaps first.
  std::memset(&eglColorBmp, 0, sizeof eglColorBmp);
  int32_t gw = 0;
  int32_t gh = 0;
  egl_MaxGlyphBox(&gw, &gh);
  // Rounds the width up to a multiple of 32 pixels. A glyph box of 33 by 41 gives 64 by 41, at 2
  // bytes a pixel 5248 bytes.
  eglColorBmp.width = (static_cast<uint32_t>(gw) + 31u) & ~31u;
  eglColorBmp.height = static_cast<uint32_t>(gh);
  eglColorBmp.colour.size = eglColorBmp.width * 2u * eglColorBmp.height;
  if (drv_video_alloc_id(0, &eglColorBmp.colour) == 0) {
    HmiCodeGenErrorB(L"ERROR - Unabled to create color bitmap!");
    return -1;
  }

  std::memset(&eglBlendBmp, 0, sizeof eglBlendBmp);
  eglBlendBmp.alpha.size = 240384;
  if (drv_video_alloc_id(0, &eglBlendBmp.alpha) == 0) {
    HmiCodeGenErrorB(L"ERROR - Unabled to create blend bitmap!");
    return -1;
  }

  std::memset(&eglScratchBmp, 0, sizeof eglScratchBmp);
  eglScratchBmp.colour.size = 479808;
  if (drv_video_alloc_id(0, &eglScratchBmp.colour) == 0) {
    HmiCodeGenErrorB(L"ERROR - Unabled to create scratch bitmap!");
    return -1;
  }

  std::memset(&eglTextureBmp, 0, sizeof eglTextureBmp);
  eglTextureBmp.flags = 1;
  eglTextureBmp.alpha.size = 2005696;
  if (drv_video_alloc_id(0, &eglTextureBmp.alpha) == 0) {
    HmiCodeGenErrorB(L"ERROR - Unabled to create alpha texture bitmap!");
    return -1;
  }
  eglTextureBmp.colour.size = 4010432;
  if (drv_video_alloc_id(0, &eglTextureBmp.colour) == 0) {
    HmiCodeGenErrorB(L"ERROR - Unabled to create color texture bitmap!");
    return -1;
  }
  // The new memory holds no text colour yet, so the remembered one must not match.
  eglColorBmpColor = kEglNoColor;
  return 0;
}

// Also cleans up after egl_CreateWorkBitmaps failed half-way: blocks it did not get have virt 0
// and are skipped.
int egl_FreeWorkBitmaps() {
  drv_video_free_id(0, &eglColorBmp.colour);
  drv_video_free_id(0, &eglBlendBmp.alpha);
  drv_video_free_id(0, &eglScratchBmp.colour);
  drv_video_free_id(0, &eglTextureBmp.alpha);
  drv_video_free_id(0, &eglTextureBmp.colour);
  return 0;
}
