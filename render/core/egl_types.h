// Records shared by the display-controller driver and the render layer.
#pragma once

#include <cstdint>

// One block of video memory (physically contiguous, uncached). The owner of the
// descriptor owns the block. The virtual address is the block's address in this
// process (0 = none); it is pointer-sized so that it can hold any address.
struct DrvVideoBuffer {
  uint32_t physical;
  uintptr_t virt;
  uint32_t size;  // bytes, a multiple of 64 once allocated
};

// One display as the driver reports it.
struct EglScreen {
  uint8_t depth;
  uint16_t width;
  uint16_t height;
};

// A texture: a 16-bit colour buffer (0x8000 | RGB555) and/or an 8-bit alpha
// buffer in video memory. Heap records come from the C heap (calloc) and are
// released with free.
struct EglBitmap {
  uint32_t width;
  uint32_t height;
  DrvVideoBuffer colour;
  DrvVideoBuffer alpha;
  uint32_t flags;  // 0x01 valid, 0x02 has alpha, 0x04 power-of-two layout,
                   // 0x08 rows 2048 bytes apart, 0x20 made over foreign memory
};

// Colour value meaning "no colour" for pens, fills and the text-colour bitmap.
constexpr uint32_t kEglNoColor = 0x80010101u;
