// Display-controller driver: two display outputs with six hardware layers each, a
// palette and two cursors per display, the pixel clock, and the one interrupt that
// reports a finished drawing list and the vertical retrace of each display.
//
// Every operation returns 1 for success and 0 for a refused call (display above 1,
// layer above 5, a null pointer, or the condition stated), unless stated otherwise.
#pragma once

#include <atomic>
#include <cstdint>

#include "egl_types.h"
#include "kernel/kernel.h"

struct EglGC;
struct EglLayer;

// One hardware layer as the driver keeps it.
struct DrvLayerDesc {
  uint32_t width;    // pixels
  uint32_t height;   // lines
  int32_t screenX;   // base x + position x + shift x
  int32_t screenY;   // base y + position y + shift y
  int16_t baseX;
  int16_t baseY;
  int16_t posX;
  int16_t posY;
  int16_t shiftX;
  int16_t shiftY;
  uint32_t stride;   // bytes per line, a multiple of 64
  uint32_t format;   // 0 = 8 bits per pixel, 1 = 16 bits, 2 = 32 bits
  uint32_t key;      // 0x80000000 = no key, else an RGB555 value
  uint8_t alpha;     // 0..255, 255 = opaque
  DrvVideoBuffer buffer;
  uint32_t flags;    // DRV_LAYER_*
};

constexpr uint32_t DRV_LAYER_PENDING = 0x1;
constexpr uint32_t DRV_LAYER_CONFIGURED = 0x2;
constexpr uint32_t DRV_LAYER_ENABLED = 0x4;
constexpr uint32_t DRV_LAYER_CHANGED = 0x8;

constexpr uint32_t DRV_DISPLAYS = 2;
constexpr uint32_t DRV_LAYERS = 6;

// Register window of the display controller.
constexpr uint32_t DRV_REG_PHYS = 0xF1FC0000u;
constexpr uint32_t DRV_REG_SIZE = 0x40000u;
constexpr uint32_t DRV_DISPLAY_STRIDE = 0x2000u;  // per-display register offset
constexpr int DRV_IRQ = 32;

constexpr uint32_t DRV_INT_STATUS = 0x20;
constexpr uint32_t DRV_INT_MASK = 0x24;
constexpr uint32_t DRV_LIST_ADDR = 0x40;
constexpr uint32_t DRV_LIST_WORDS = 0x44;
constexpr uint32_t DRV_LIST_START = 0x48;
constexpr uint32_t DRV_INT_LIST_DONE = 0x02;
constexpr uint32_t DRV_INT_VSYNC0 = 0x04;
constexpr uint32_t DRV_INT_VSYNC1 = 0x40;

// Driver state.
extern DrvLayerDesc stLayer[DRV_DISPLAYS][DRV_LAYERS];
extern uintptr_t drv_reg;      // mapped register window, 0 while closed
extern int drv_isr_id;         // interrupt attach id, -1 while none
extern std::atomic<uint32_t> drv_isr;   // list-finished interrupts
extern std::atomic<uint32_t> drv_sync;  // vertical-retrace interrupts of both displays
extern int32_t alphaLayer[DRV_DISPLAYS];
extern uint32_t drv_layer_update_enabled[DRV_DISPLAYS];

using DrvRenderCompleteFn = void (*)(void* arg);
using DrvVblankFn = void (*)(int display);

// Opening and closing.
int drv_open(EglScreen screens[2], uint32_t word);
int drv_close();
int drv_set_render_complete_callback(DrvRenderCompleteFn fn, void* arg);
int drv_set_vblank_callback(DrvVblankFn fn, void* unused);
int drv_platform_open();
int drv_begin_frame(EglGC* gc);
int drv_end_frame(EglGC* gc);
void drv_flush();
int drv_get_input_event();

// Display.
int drv_display_enable(uint32_t display, int on);
int drv_display_clock(uint32_t display, int halved);
int drv_display_set_field(uint32_t display, uint32_t field, uint32_t value);
int drv_set_palette(uint32_t display, const uint32_t* colours, int n);
int drv_cursor_set(uint32_t display, uint32_t cursor, const uint8_t* pattern, uint32_t rows,
                   uint32_t bytesPerRow);
int drv_wait_vblank();

// Layer descriptors.
int drv_layer_configure(uint32_t display, uint32_t layer, uint32_t format, int32_t width,
                        int32_t height, int32_t stride, uint32_t key);
int drv_layer_set_buffer(uint32_t display, uint32_t layer, const DrvVideoBuffer* buffer);
int drv_layer_show(uint32_t display, uint32_t layer, int on);
int drv_layer_set_position(uint32_t display, uint32_t layer, int16_t x, int16_t y);
int drv_layer_set_shift(uint32_t display, uint32_t layer, int16_t dx, int16_t dy);
int drv_layer_set_alpha(uint32_t display, uint32_t layer, uint32_t alpha);
int drv_layer_get_alpha(uint32_t display, uint32_t layer);
int drv_set_alpha_layer(uint32_t display, uint32_t layer, int on);
int drv_layer_get(uint32_t display, uint32_t layer, DrvLayerDesc* out);
int drv_layer_update(uint32_t display, uint32_t layer, int defer);
int drv_layer_no_update_pending(uint32_t display, uint32_t layer);
int drv_enable_layer_updates(uint32_t display, uint32_t on);

// Hardware layer programming from any descriptor.
int drv_layer_write_mode(uint32_t display, const DrvLayerDesc* desc, uint32_t layer);
int drv_layer_write_regs(uint32_t display, const DrvLayerDesc* desc, uint32_t layer, int alphaFlag);

// Width, height and key colour of hardware layer 0..5 from the default layer table.
int drv_layer_default_geometry(uint32_t display, uint32_t layer, EglLayer* out);

// The interrupt handler attached to interrupt 32; it delivers no event.
const struct sigevent* driver_isr(void* area, int id);
