// Video memory (physically contiguous, uncached blocks for frame buffers, render
// lists, textures and the font texture), the deferred deletion of textures and the
// work bitmaps of image drawing.
#pragma once

#include <cstdint>

#include "egl_types.h"

// Video memory: 1 for success, 0 for failure or a null descriptor.
int drv_video_alloc(DrvVideoBuffer* b);
int drv_video_free(DrvVideoBuffer* b);
uint32_t drv_phys_addr(const void* p, uint32_t size);
int drv_layer_buffer_alloc(uint32_t display, uint32_t layer, DrvVideoBuffer* b);
// The same, with a leading id word that is ignored (work bitmaps, font texture).
int drv_video_alloc_id(uint32_t id, DrvVideoBuffer* b);
int drv_video_free_id(uint32_t id, DrvVideoBuffer* b);
// Release of a layer's buffer; refuses a display above 1 or a layer above 5.
int drv_layer_buffer_free(uint32_t display, uint32_t layer, DrvVideoBuffer* b);
// Release of a block given by its virtual address and size.
int drv_video_unmap(uintptr_t virt, uint32_t size);
// Allocates size bytes and reads the file into them: the virtual address or 0.
uintptr_t drv_video_load_file(const char* path, uint32_t size);

// Deferred deletion of textures that queued render lists may still read.
int egl_DeleteImageLater(EglBitmap* t);
int egl_FlushDeletedImages();
// Entries waiting in the deferred-deletion list.
int egl_DeletedImagesPending();

// Work bitmaps.
extern EglBitmap eglColorBmp;
extern EglBitmap eglBlendBmp;
extern EglBitmap eglScratchBmp;
extern EglBitmap eglTextureBmp;
extern uint32_t eglColorBmpColor;  // colour the text-colour bitmap holds
int egl_CreateWorkBitmaps();
int egl_FreeWorkBitmaps();
