// Display-controller driver: register window, layer descriptors, deferred layer
// updates at the retrace, palette, cursors and the interrupt handler.
#include "drv_display.h"

#include <cstdio>
#include <cstring>

#include "egl_gc.h"
#include "egl_irq.h"
#include "egl_render.h"
#include "egl_video.h"
#include "kernel/kernel.h"
#include "kernel/physmem/physmem.h"

// Holds the wanted state of each hardware layer in stLayer and carries it to the display
// controller's registers. The layer setters change a descriptor under EglIrqGuard;
// drv_layer_update() then marks it pending or has drv_layer_write_regs() clip the layer and write
// it out. drv_open() has to run first, since it resets the descriptors, maps the register window
// and attaches driver_isr(). A layer must then be configured before it accepts a buffer or an
// update. The handler runs the callbacks and counts the interrupts, and drv_wait_vblank() watches
// the retrace count.
DrvLayerDesc stLayer[DRV_DISPLAYS][DRV_LAYERS];
uintptr_t drv_reg = 0;
int drv_isr_id = -1;
std::atomic<uint32_t> drv_isr{0};
// Counts the retraces of both displays together, so a retrace of either one ends
// drv_wait_vblank().
std::atomic<uint32_t> drv_sync{0};
// The one layer per display that is written with the alpha flag set, or -1 for none.
int32_t alphaLayer[DRV_DISPLAYS] = {-1, -1};
// Starts at 0, so immediate updates are refused until drv_enable_layer_updates() is called;
// deferred ones are still noted.
uint32_t drv_layer_update_enabled[DRV_DISPLAYS];

namespace {

// Default geometry of the six hardware layers (the same for both displays).
struct DefaultLayer {
  uint32_t x, y, width, height, key;
};
constexpr DefaultLayer kDefaultLayers[DRV_LAYERS] = {
    {0, 0, 1280, 422, 0x80000000u},  {0, 0, 8, 8, 0x80000000u},
    {0, 0, 448, 422, 0x80000000u},   {433, 0, 448, 422, 0x80000000u},
    {860, 0, 448, 422, 0x80000000u}, {360, 0, 512, 422, 0x80000000u},
};

// Display timings: width, height, then horizontal total - 1, horizontal retrace
// start - 1, width - 1, horizontal retrace width - 1, vertical total - 1, vertical
// retrace start - 1, height - 1, vertical retrace width - 1, and the refresh rate.
struct DispTiming {
  uint32_t width;
  uint32_t height;
  uint16_t hTotal, hRetraceStart, hWidth, hRetraceWidth;
  uint16_t vTotal, vRetraceStart, vHeight, vRetraceWidth;
  uint32_t hz;
};
static_assert(sizeof(DispTiming) == 28, "timing rows are 28 bytes");

}  // namespace

extern const DispTiming drv_disp_timings[15];
// drv_open() takes the first row that is wide and high enough, so the order of the rows matters:
// 1280 x 422 stops at its own row and not at a larger one.
const DispTiming drv_disp_timings[15] = {
    {320, 200, 423, 350, 319, 30, 262, 224, 199, 2, 60},
    {320, 240, 423, 350, 319, 30, 262, 244, 239, 2, 60},
    {360, 200, 470, 389, 359, 34, 262, 224, 199, 2, 60},
    {400, 200, 529, 435, 399, 38, 262, 224, 199, 2, 60},
    {480, 200, 635, 520, 479, 46, 262, 224, 199, 2, 60},
    {640, 400, 847, 700, 639, 62, 262, 224, 199, 2, 60},
    {640, 480, 799, 655, 639, 95, 524, 489, 479, 1, 60},
    {800, 480, 1055, 839, 799, 127, 524, 489, 479, 1, 60},
    {800, 600, 1055, 839, 799, 127, 632, 600, 599, 3, 60},
    {1024, 768, 1388, 1047, 1023, 135, 805, 770, 767, 5, 60},
    {1280, 422, 1535, 1354, 1279, 73, 479, 444, 421, 1, 60},
    {1280, 480, 1365, 1329, 1279, 8, 499, 489, 479, 1, 60},
    {1280, 480, 1679, 1343, 1279, 136, 801, 768, 767, 10, 70},
    {1280, 800, 1728, 1320, 1279, 64, 840, 810, 799, 2, 60},
    {1280, 1024, 1728, 1320, 1279, 141, 1077, 1029, 1023, 8, 60},
};

namespace {

// Register offsets of one hardware layer (display 0; add the display offset).
struct LayerRegs {
  // cut is the first of two 16-bit registers (x, y), pos the first of four (x, y, width, height -
  // 1).
  uint32_t mode, base, start, cut, blend, format, pos, key;  // cut 0 = none
};
constexpr LayerRegs kLayerRegs[DRV_LAYERS] = {
    {0x10020, 0x10024, 0x10028, 0x1002C, 0x100B4, 0x10110, 0x10114, 0x101A0},
    {0x10030, 0x10034, 0x10038, 0, 0x10188, 0x10120, 0x10018, 0x101A4},
    {0x10040, 0x10044, 0x10048, 0x10054, 0x1018C, 0x10130, 0x10134, 0x101A8},
    {0x10058, 0x1005C, 0x10060, 0x1006C, 0x10190, 0x10140, 0x10144, 0x101AC},
    {0x10070, 0x10074, 0x10078, 0x10084, 0x10194, 0x10150, 0x10154, 0x101B0},
    {0x10088, 0x1008C, 0x10090, 0x1009C, 0x10198, 0x10160, 0x10164, 0x101B4},
};

constexpr uint32_t kDisplayControl = 0x10100;
constexpr uint32_t kClockDivider = 0x10101;
// Bit n shows layer n and bit 15 switches the display on, so a change must keep the other bits.
constexpr uint32_t kLayerEnable = 0x10102;
constexpr uint32_t kClockFields = 0x10170;
constexpr uint32_t kPalette = 0x10400;
constexpr uint32_t kCursorAddr[2] = {0x100A4, 0x100AC};

uint32_t g_divider[DRV_DISPLAYS];
EglScreen g_screen[DRV_DISPLAYS];
DrvRenderCompleteFn g_render_complete = nullptr;
void* g_render_complete_arg = nullptr;
DrvVblankFn g_vblank = nullptr;
DrvVideoBuffer g_cursor[DRV_DISPLAYS][2];

inline uintptr_t reg(uint32_t display, uint32_t off) {
  return drv_reg + off + display * DRV_DISPLAY_STRIDE;
}
inline void w32(uint32_t display, uint32_t off, uint32_t v) { out32(reg(display, off), v); }
inline void w16(uint32_t display, uint32_t off, uint16_t v) { out16(reg(display, off), v); }
inline void w8(uint32_t display, uint32_t off, uint8_t v) { out8(reg(display, off), v); }
inline uint32_t r32(uint32_t display, uint32_t off) { return in32(reg(display, off)); }
inline uint16_t r16(uint32_t display, uint32_t off) { return in16(reg(display, off)); }

inline bool bad(uint32_t display, uint32_t layer) {
  return display >= DRV_DISPLAYS || layer >= DRV_LAYERS;
}

int32_t clamp32(int64_t v, int64_t lo, int64_t hi) {
  return static_cast<int32_t>(v < lo ? lo : (v > hi ? hi : v));
}

// Screen origin from base, position and shift. Positions come from the bus, so the
// origin is kept within one layer size of the display on every side: a layer can
// be moved wholly off screen, but its origin never wraps.
void recompute_origin(uint32_t display, DrvLayerDesc& d) {
  const int64_t x = int64_t{d.baseX} + d.posX + d.shiftX;
  const int64_t y = int64_t{d.baseY} + d.posY + d.shiftY;
  const int64_t sw = g_screen[display].width != 0 ? g_screen[display].width : 1280;
  const int64_t sh = g_screen[display].height != 0 ? g_screen[display].height : 422;
  // A layer 448 wide on a 1280 display is held between -448 and 1280. The sum is 64-bit until
  // here, so it is clamped before it is narrowed.
  d.screenX = clamp32(x, -int64_t{d.width}, sw);
  d.screenY = clamp32(y, -int64_t{d.height}, sh);
}

}  // namespace

// ---------------------------------------------------------------------------
// Opening and closing

int drv_open(EglScreen screens[2], uint32_t word) {
  if (screens == nullptr) return 0;
  // On QNX a thread needs I/O privileges before it may use port access or attach an interrupt
  // handler.
  ThreadCtl(_NTO_TCTL_IO, nullptr);

  for (uint32_t d = 0; d < DRV_DISPLAYS; ++d) {
    // The caller's values are overwritten: both displays get 16 bits, 1280 x 422.
    screens[d].depth = 16;
    screens[d].width = 1280;
    screens[d].height = 422;
    g_screen[d] = screens[d];
  }

  {
    EglIrqGuard guard;
    // Also clears DRV_LAYER_CONFIGURED and the buffers, so each layer must be configured again
    // after every open.
    std::memset(stLayer, 0, sizeof stLayer);
    for (uint32_t d = 0; d < DRV_DISPLAYS; ++d) {
      alphaLayer[d] = -1;
      for (uint32_t l = 0; l < DRV_LAYERS; ++l) {
        DrvLayerDesc& desc = stLayer[d][l];
        desc.baseX = static_cast<int16_t>(kDefaultLayers[l].x);
        desc.baseY = static_cast<int16_t>(kDefaultLayers[l].y);
        desc.width = kDefaultLayers[l].width;
        desc.height = kDefaultLayers[l].height;
        desc.key = kDefaultLayers[l].key;
        desc.screenX = desc.baseX;
        desc.screenY = desc.baseY;
        desc.format = 1;
        desc.alpha = 255;
        desc.flags = DRV_LAYER_CHANGED;
      }
    }
  }
  for (uint32_t d = 0; d < DRV_DISPLAYS; ++d) {
    for (uint32_t l = 0; l < DRV_LAYERS; ++l) drv_layer_update(d, l, 0);  // refused: not configured
  }

  void* p = mmap(nullptr, DRV_REG_SIZE, 0xB00, 0x10001, -1, DRV_REG_PHYS);
  if (p == MAP_FAILED) {
    drv_reg = 0;
    return 0;
  }
  drv_reg = reinterpret_cast<uintptr_t>(p);

  w32(0, 0x10184, word);
  for (uint32_t l = 1; l < DRV_LAYERS; ++l) w32(0, kLayerRegs[l].mode, 0);
  // 0x10120 is layer 1's format register in kLayerRegs. It gets 0, while layers 2 to 5 get 3
  // below, the same base value that drv_layer_write_mode() writes for them later.
  w32(0, 0x10120, 0);
  for (uint32_t l = 2; l < DRV_LAYERS; ++l) w32(0, kLayerRegs[l].format, 3);
  for (uint32_t l = 1; l < DRV_LAYERS; ++l) w32(0, kLayerRegs[l].key, 0);
  w16(0, 0x100C0, 0);
  w16(0, 0x100C2, 0);
  w32(0, kClockFields, 0xFF);
  w32(0, 0x10180, 0x12345);

  const DispTiming* t = nullptr;
  for (const DispTiming& row : drv_disp_timings) {
    if (row.width >= screens[0].width && row.height >= screens[0].height) {
      t = &row;
      break;
    }
  }
  if (t == nullptr) {
    std::printf("Invalid Display Configuration (%d x %d)\n", screens[0].width, screens[0].height);
    std::fflush(stdout);
    return 0;
  }
  // Divides by the dots per second taken from the stored totals: 60 * 1535 * 479 is 44115900,
  // which goes into 658700000 14 times. The mask keeps six bits.
  g_divider[0] = (658700000u / (t->hz * t->hTotal * t->vTotal)) & 63u;

  drv_display_clock(0, 0);
  drv_display_set_field(0, 0, 0xFF);
  drv_display_set_field(0, 1, 0xFF);
  w16(0, 0x100A0, 0x100);
  w8(0, 0x100A2, 3);

  // Attached once the window is mapped, since the handler reads it, and before the mask below lets
  // interrupts through.
  drv_isr_id = InterruptAttach(DRV_IRQ, driver_isr, nullptr, 0, 0xD);
  if (drv_isr_id == -1) {
    drv_close();
    return 0;
  }

  // Clears events left from before, so that unmasking does not report them.
  w32(0, DRV_INT_STATUS, 0);
  w32(0, DRV_INT_MASK, DRV_INT_LIST_DONE | DRV_INT_VSYNC0);
  drv_sync = 0;
  drv_isr = 0;
  if (eglOsInit() != 1) return 0;
  if (drv_platform_open() != 1) return 0;
  return 1;
}

// Works on a partly opened driver and may be called twice: the handler and the window are each
// tested before they are released, and reset after.
int drv_close() {
  if (drv_reg != 0) {
    // A 32-bit write at 0x10100 also covers the clock divider at 0x10101 and the enable bits at
    // 0x10102, so display 0 and its layers go off together.
    w32(0, kDisplayControl, 0);
    // Nothing may reach the handler once the window is gone: mask the
    // interrupt and detach the handler first.
    w32(0, DRV_INT_MASK, 0);
  }
  if (drv_isr_id != -1) {
    InterruptDetach(drv_isr_id);
    drv_isr_id = -1;
  }
  if (drv_reg != 0) {
    munmap(reinterpret_cast<void*>(drv_reg), DRV_REG_SIZE);
    drv_reg = 0;
  }
  return 1;
}

int drv_set_render_complete_callback(DrvRenderCompleteFn fn, void* arg) {
  // Null is ignored and still returns 1, so a callback can be replaced but not removed.
  if (fn != nullptr) {
    // Keeps the handler from seeing the new function with the old argument.
    EglIrqGuard guard;
    g_render_complete = fn;
    g_render_complete_arg = arg;
  }
  return 1;
}

int drv_set_vblank_callback(DrvVblankFn fn, void*) {
  if (fn != nullptr) {
    EglIrqGuard guard;
    g_vblank = fn;
  }
  return 1;
}

int drv_platform_open() { return 1; }
int drv_begin_frame(EglGC*) { return 1; }
int drv_end_frame(EglGC*) { return 1; }
void drv_flush() {}
int drv_get_input_event() { return -5; }

// ---------------------------------------------------------------------------
// Display

int drv_display_enable(uint32_t display, int on) {
  if (display >= DRV_DISPLAYS || drv_reg == 0) return 0;
  EglIrqGuard guard;
  // Read, change and write under one guard, because layer updates change the low bits of the same
  // register.
  uint16_t v = r16(display, kLayerEnable);
  v = on ? static_cast<uint16_t>(v | 0x8000u) : static_cast<uint16_t>(v & ~0x8000u);
  w16(display, kLayerEnable, v);
  return 1;
}

int drv_display_clock(uint32_t display, int halved) {
  if (display >= DRV_DISPLAYS || drv_reg == 0) return 0;
  EglIrqGuard guard;
  uint32_t v = r32(display, kClockFields);
  v = halved ? (v | 0x80000000u) : (v & ~0x80000000u);
  w32(display, kClockFields, v);
  const uint32_t div = halved ? (g_divider[display] >> 1) : g_divider[display];
  w8(display, kClockDivider, static_cast<uint8_t>(div));
  return 1;
}

int drv_display_set_field(uint32_t display, uint32_t field, uint32_t value) {
  if (display >= DRV_DISPLAYS || field > 1 || drv_reg == 0) return 0;
  EglIrqGuard guard;
  uint32_t v = r32(display, kClockFields);
  const uint32_t lowShift = field == 0 ? 0 : 8;
  const uint32_t highShift = field == 0 ? 16 : 20;
  // A 12-bit value is stored in two pieces, 8 low bits and 4 high bits; field 1 with 0x1FF sets
  // 0xFF00 and 0x100000. Bit 31, which drv_display_clock() sets and clears, is not touched.
  v &= ~((0xFFu << lowShift) | (0xFu << highShift));
  v |= (value & 0xFFu) << lowShift;
  v |= ((value >> 8) & 0xFu) << highShift;
  w32(display, kClockFields, v);
  return 1;
}

int drv_set_palette(uint32_t display, const uint32_t* colours, int n) {
  if (display >= DRV_DISPLAYS || colours == nullptr || drv_reg == 0) return 0;
  if (n < 1) return 1;
  const int count = n > 256 ? 256 : n;
  for (int i = 0; i < count; ++i) {
    w32(display, kPalette + 4u * static_cast<uint32_t>(i), colours[i] & 0x00FFFFFFu);
  }
  return 1;
}

int drv_cursor_set(uint32_t display, uint32_t cursor, const uint8_t* pattern, uint32_t rows,
                   uint32_t bytesPerRow) {
  if (display >= DRV_DISPLAYS || cursor > 1 || pattern == nullptr || drv_reg == 0) return 0;
  if (rows < 1 || rows > 64 || bytesPerRow < 1 || bytesPerRow > 64) return 0;
  DrvVideoBuffer& b = g_cursor[display][cursor];
  if (b.virt == 0) {
    b.size = 4096;
    if (drv_video_alloc(&b) == 0) return 0;
    std::memset(reinterpret_cast<void*>(b.virt), 0, b.size);
    w32(display, kCursorAddr[cursor], b.physical & 0x0FFFFFF0u);
  }
  uint8_t* dst = reinterpret_cast<uint8_t*>(b.virt);
  // Rows lie 64 bytes apart, so 64 rows fill the 4096 bytes exactly. A narrower or shorter pattern
  // leaves the remaining bytes as they were.
  for (uint32_t r = 0; r < rows; ++r) std::memcpy(dst + 64u * r, pattern + bytesPerRow * r, bytesPerRow);
  return 1;
}

int drv_wait_vblank() {
  bool anyOn = false;
  if (drv_reg != 0) {
    for (uint32_t d = 0; d < DRV_DISPLAYS; ++d) {
      if (r16(d, kLayerEnable) & 0x8000u) anyOn = true;
    }
  }
  const EglOsTime ms = {0, 1000};
  // With no window or no display switched on there is no retrace to wait for, so one short sleep
  // has to do.
  if (!anyOn) {
    eglOsSleep(0, nullptr, nullptr, nullptr, &ms);
    return 1;
  }
  // Read before the loop, so that any later retrace ends it. The test of drv_reg in the loop ends
  // the wait when drv_close() unmaps the window.
  const uint32_t entry = drv_sync.load();
  while (drv_sync.load() == entry && drv_reg != 0) eglOsSleep(0, nullptr, nullptr, nullptr, &ms);
  return 1;
}

// ---------------------------------------------------------------------------
// Layer descriptors

int drv_layer_configure(uint32_t display, uint32_t layer, uint32_t format, int32_t width,
                        int32_t height, int32_t stride, uint32_t key) {
  if (bad(display, layer)) return 0;
  if (width < 1 || height < 1 || format > 1) return 0;
  const int32_t bpp = format == 1 ? 2 : 1;
  // The mode register holds the stride in units of 64 bytes. A 16-bit layer 500 pixels wide needs
  // 1000 bytes, so its stride must be 1024 or more.
  if (stride % 64 != 0 || int64_t{stride} < int64_t{width} * bpp) return 0;

  uint32_t k = 0x80000000u;
  if (format == 1) {
    // Reduces 0xRRGGBB to 5 bits per colour: 0xFF00FF becomes 0x7C1F. A key that comes out as 0,
    // such as 0x070707, leaves 0x80000000 in place.
    const uint32_t rgb555 = (((key >> 19) & 0x1Fu) << 10) | (((key >> 11) & 0x1Fu) << 5) | ((key >> 3) & 0x1Fu);
    if (rgb555 != 0) k = rgb555;
  }
  if (layer == 0) k = 0;

  EglIrqGuard guard;
  DrvLayerDesc& d = stLayer[display][layer];
  d.width = static_cast<uint32_t>(width);
  d.height = static_cast<uint32_t>(height);
  d.stride = static_cast<uint32_t>(stride);
  d.format = format;
  d.key = k;
  recompute_origin(display, d);
  if (drv_layer_write_mode(display, &d, layer) != 0) d.flags |= DRV_LAYER_CONFIGURED;
  d.flags |= DRV_LAYER_CHANGED;
  // Success is -1 here, not the 1 that the setters below return.
  return (d.flags & DRV_LAYER_CONFIGURED) ? -1 : 0;
}

int drv_layer_set_buffer(uint32_t display, uint32_t layer, const DrvVideoBuffer* buffer) {
  if (bad(display, layer) || buffer == nullptr) return 0;
  EglIrqGuard guard;
  DrvLayerDesc& d = stLayer[display][layer];
  if (!(d.flags & DRV_LAYER_CONFIGURED) || buffer->physical == 0) return 0;
  // The buffer is stored whether or not the layer changed since it was last
  // configured; the change is then taken as seen.
  d.buffer = *buffer;
  d.flags &= ~DRV_LAYER_CHANGED;
  return 1;
}

int drv_layer_show(uint32_t display, uint32_t layer, int on) {
  if (bad(display, layer)) return 0;
  EglIrqGuard guard;
  DrvLayerDesc& d = stLayer[display][layer];
  // Only the descriptor changes; the screen follows at the next drv_layer_write_regs().
  if (on) {
    d.flags |= DRV_LAYER_ENABLED;
  } else {
    d.flags &= ~DRV_LAYER_ENABLED;
  }
  return 1;
}

int drv_layer_set_position(uint32_t display, uint32_t layer, int16_t x, int16_t y) {
  if (bad(display, layer)) return 0;
  EglIrqGuard guard;
  DrvLayerDesc& d = stLayer[display][layer];
  d.posX = x;
  d.posY = y;
  recompute_origin(display, d);
  return 1;
}

int drv_layer_set_shift(uint32_t display, uint32_t layer, int16_t dx, int16_t dy) {
  if (bad(display, layer)) return 0;
  EglIrqGuard guard;
  DrvLayerDesc& d = stLayer[display][layer];
  // Kept apart from the position and added to it: base 433, position 10 and shift -3 put the layer
  // at 440.
  d.shiftX = dx;
  d.shiftY = dy;
  recompute_origin(display, d);
  return 1;
}

int drv_layer_set_alpha(uint32_t display, uint32_t layer, uint32_t alpha) {
  if (bad(display, layer)) return 0;
  EglIrqGuard guard;
  DrvLayerDesc& d = stLayer[display][layer];
  if (d.format == 0) return 0;
  d.alpha = static_cast<uint8_t>(alpha & 0xFFu);
  return 1;
}

int drv_layer_get_alpha(uint32_t display, uint32_t layer) {
  if (bad(display, layer)) return 0;
  EglIrqGuard guard;
  const DrvLayerDesc& d = stLayer[display][layer];
  // A hidden layer reads as 0, which the caller cannot tell from a real alpha of 0 or a bad index.
  return (d.flags & DRV_LAYER_ENABLED) ? d.alpha : 0;
}

int drv_set_alpha_layer(uint32_t display, uint32_t layer, int on) {
  if (bad(display, layer)) return 0;
  EglIrqGuard guard;
  // Replaces whichever layer was set before; turning it off clears the entry even when it names
  // another layer. Only the low byte of on counts.
  alphaLayer[display] = (on & 0xFF) ? static_cast<int32_t>(layer) : -1;
  return 1;
}

int drv_layer_get(uint32_t display, uint32_t layer, DrvLayerDesc* out) {
  if (bad(display, layer) || out == nullptr) return 0;
  EglIrqGuard guard;
  const DrvLayerDesc& d = stLayer[display][layer];
  if (!(d.flags & DRV_LAYER_CONFIGURED)) return 0;
  *out = d;
  return 1;
}

int drv_layer_update(uint32_t display, uint32_t layer, int defer) {
  if (bad(display, layer)) return 0;
  EglIrqGuard guard;
  DrvLayerDesc& d = stLayer[display][layer];
  if (!(d.flags & DRV_LAYER_CONFIGURED)) return 0;
  // Deferral comes before the enable test, so a layer can be marked while immediate updates are
  // off.
  if (defer != 0) {
    d.flags |= DRV_LAYER_PENDING;
    return 1;
  }
  if (drv_layer_update_enabled[display] == 0) return 0;
  d.flags &= ~DRV_LAYER_PENDING;
  if (drv_reg == 0) return 1;
  // drv_layer_write_regs() takes a second EglIrqGuard inside this one, so the guard has to nest.
  drv_layer_write_regs(display, &d, layer, alphaLayer[display] == static_cast<int32_t>(layer));
  return 1;
}

int drv_layer_no_update_pending(uint32_t display, uint32_t layer) {
  if (bad(display, layer)) return 0;
  EglIrqGuard guard;
  const DrvLayerDesc& d = stLayer[display][layer];
  // An unconfigured layer answers 0 as well, the same as one still pending.
  if (!(d.flags & DRV_LAYER_CONFIGURED)) return 0;
  return (d.flags & DRV_LAYER_PENDING) ? 0 : 1;
}

int drv_enable_layer_updates(uint32_t display, uint32_t on) {
  if (display >= DRV_DISPLAYS) return 0;
  EglIrqGuard guard;
  drv_layer_update_enabled[display] = on;
  return 1;
}

// ---------------------------------------------------------------------------
// Hardware layer programming

int drv_layer_write_mode(uint32_t display, const DrvLayerDesc* desc, uint32_t layer) {
  if (desc == nullptr || display >= DRV_DISPLAYS) return 0;
  if (desc->format > 2) return 0;
  // With no window this still counts as success, so drv_layer_configure() can mark the layer
  // configured.
  if (layer >= DRV_LAYERS || drv_reg == 0) return 1;
  const LayerRegs& r = kLayerRegs[layer];
  // Stride 896, format 1 and height 422 give 0x800E01A5: 896 / 64 is 14 and 422 - 1 is 0x1A5.
  // Layer 1 gets no height here.
  uint32_t mode = ((desc->stride / 64u) & 0xFFu) << 16;
  if (desc->format != 0) mode |= 0x80000000u;
  if (layer != 1) mode |= (desc->height - 1u) & 0xFFFu;
  EglIrqGuard guard;
  w32(display, r.mode, mode);
  if (layer != 1) {
    uint32_t fmt = layer == 0 ? 1u : 3u;
    if (desc->format == 2) fmt |= 0x40000000u;
    w32(display, r.format, fmt);
  }
  w32(display, r.key, desc->key);
  return 1;
}

int drv_layer_write_regs(uint32_t display, const DrvLayerDesc* desc, uint32_t layer, int alphaFlag) {
  if (desc == nullptr || display >= DRV_DISPLAYS) return 0;
  if (layer >= DRV_LAYERS || drv_reg == 0) return 1;
  const LayerRegs& r = kLayerRegs[layer];

  // The alpha flag wins over the layer's own alpha. Without it, 128 gives 0x14080 and 255 leaves
  // 0.
  uint32_t blend = 0;
  if (alphaFlag) {
    blend = 0x12000u;
  } else if (desc->alpha < 255) {
    blend = 0x14000u | desc->alpha;
  }

  // The visible part of the layer: cut at the left and top by a negative origin
  // and at the right and bottom by the display's edge, so that the controller
  // never fetches outside the layer's buffer.
  const uint32_t shift = desc->format == 0 ? 0 : (desc->format == 1 ? 1 : 2);
  const int64_t sw = g_screen[display].width != 0 ? g_screen[display].width : 1280;
  const int64_t sh = g_screen[display].height != 0 ? g_screen[display].height : 422;
  int64_t x = desc->screenX;
  int64_t y = desc->screenY;
  int64_t w = desc->width;
  int64_t h = desc->height;
  int64_t cutX = 0;
  int64_t cutY = 0;
  // A layer 448 wide at x -100 loses its first 100 pixels: cutX is 100, x becomes 0 and w 348.
  if (x < 0) {
    cutX = -x;
    x = 0;
  }
  if (y < 0) {
    cutY = -y;
    y = 0;
  }
  w -= cutX;
  h -= cutY;
  if (x + w > sw) w = sw - x;
  if (y + h > sh) h = sh - y;
  bool visible = w > 0 && h > 0;
  // Nothing is left to show. Height 1 makes the h - 1 written below 0, where a height of 0 would
  // wrap to 0xFFFF.
  if (!visible) {
    w = 0;
    h = 1;
    cutX = 0;
    cutY = 0;
    x = 0;
    y = 0;
  }
  const uint32_t base = desc->buffer.physical;
  // Address of the first visible pixel: with two bytes per pixel, stride 896, cutX 100 and cutY 10
  // it lies 200 + 8960 bytes past base.
  const uint32_t start = base + static_cast<uint32_t>(cutX << shift) + static_cast<uint32_t>(cutY) * desc->stride;

  EglIrqGuard guard;
  w32(display, r.base, base);
  w32(display, r.start, start);
  if (r.cut != 0) {
    w16(display, r.cut, static_cast<uint16_t>(cutX));
    w16(display, r.cut + 2, static_cast<uint16_t>(cutY));
  }
  w16(display, r.pos, static_cast<uint16_t>(x));
  w16(display, r.pos + 2, static_cast<uint16_t>(y));
  w16(display, r.pos + 4, static_cast<uint16_t>(w));
  w16(display, r.pos + 6, static_cast<uint16_t>(h - 1));
  w32(display, r.blend, blend);

  // The other layers' bits and the display's bit 15 are read back and kept. A layer moved wholly
  // off screen loses its bit though it stays enabled in the descriptor, and gets it back when a
  // later update finds it visible.
  uint16_t enable = r16(display, kLayerEnable);
  if ((desc->flags & DRV_LAYER_ENABLED) && visible) {
    enable = static_cast<uint16_t>(enable | (1u << layer));
  } else {
    enable = static_cast<uint16_t>(enable & ~(1u << layer));
  }
  w16(display, kLayerEnable, enable);
  return 1;
}

int drv_layer_default_geometry(uint32_t display, uint32_t layer, EglLayer* out) {
  if (bad(display, layer) || out == nullptr) return 0;
  out->width = kDefaultLayers[layer].width;
  out->height = kDefaultLayers[layer].height;
  out->key = kDefaultLayers[layer].key;
  return 1;
}

// ---------------------------------------------------------------------------
// Interrupt handler

const struct sigevent* driver_isr(void*, int) {
  if (drv_reg == 0) return nullptr;
  // Both displays' retrace bits are read from display 0's registers. Masked events are ignored
  // here and not cleared.
  const uint32_t status = r32(0, DRV_INT_STATUS) & r32(0, DRV_INT_MASK);
  if (status & DRV_INT_LIST_DONE) {
    // Writing 0 clears a status bit and 1 leaves it, so the complement clears this event alone.
    w32(0, DRV_INT_STATUS, ~DRV_INT_LIST_DONE);
    // The callback runs inside the interrupt handler, so it must be short and must not block.
    if (g_render_complete != nullptr) g_render_complete(g_render_complete_arg);
    drv_isr.fetch_add(1);
  }
  if (status & DRV_INT_VSYNC0) {
    w32(0, DRV_INT_STATUS, ~DRV_INT_VSYNC0);
    if (g_vblank != nullptr) g_vblank(0);
    // Counted after the callback, so a thread that leaves drv_wait_vblank() finds the callback's
    // work done.
    drv_sync.fetch_add(1);
  }
  if (status & DRV_INT_VSYNC1) {
    w32(0, DRV_INT_STATUS, ~DRV_INT_VSYNC1);
    if (g_vblank != nullptr) g_vblank(1);
    drv_sync.fetch_add(1);
  }
  // Null tells QNX to deliver no event; waiters poll the counters instead.
  return nullptr;
}
