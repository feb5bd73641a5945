// Graphics context, register cache and drawing-state words, colour conversion,
// display queries and the OS port.
#include "egl_gc.h"

#include <cerrno>

#include "drv_display.h"
#include "egl_render.h"
#include "scene_target.h"

EglGC eglGC;
EglRegCache eglRegs;
EglScreen eglScreen = {16, 1280, 422};

namespace {

// Reserves n words in the context's current list.
uint32_t* words(uint32_t n) { return egl_ListAlloc(eglGC.list, n); }

// Reserves the two words before it updates the cache, so a call that finds no room returns -1 with
// the old cached value and a later call tries again. With force set, a value equal to the cached
// one is put into the list as well.
int emit_reg(uint32_t command, uint32_t value, uint32_t& cached) {
  if (value == cached && !eglRegs.force) return 0;
  uint32_t* p = words(2);
  if (p == nullptr) return -1;
  p[0] = command;
  p[1] = value;
  cached = value;
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Context

EglGC* egl_CreateGC(int, int) {
  // Just the fields below are reset: pen, fill, line style, raster mode, font, layer and list keep
  // what they held.
  eglGC.alpha = 255;
  eglGC.a = 0x4000;
  eglGC.b = 0;
  eglGC.c = 0;
  eglGC.d = 0x4000;
  eglGC.tx = 0;
  eglGC.ty = 0;
  eglGC.lineWidth = 0;
  eglGC.fillPattern = 0;
  eglGC.clipX0 = 0;
  eglGC.clipY0 = 0;
  // The clip is inclusive, so the 1280 x 422 screen gives last coordinates 1279 and 421.
  eglGC.clipX1 = static_cast<int16_t>(eglScreen.width - 1);
  eglGC.clipY1 = static_cast<int16_t>(eglScreen.height - 1);
  eglGC.screen = &eglScreen;
  return &eglGC;
}

EglGC* egl_GetGC() { return &eglGC; }
int egl_FreeGC(int, EglGC*) { return 0; }

int egl_SetForeground(EglGC* gc, uint32_t colour) {
  if (gc != nullptr) gc->pen = colour;
  return 0;
}

int egl_SetFillColor(EglGC* gc, uint32_t colour) {
  if (gc != nullptr) gc->fill = colour;
  return 0;
}

int egl_SetFillPattern(EglGC* gc, uintptr_t pattern) {
  if (gc != nullptr) gc->fillPattern = pattern;
  return 0;
}

int egl_SetLineStyle(EglGC* gc, uint32_t style) {
  if (gc != nullptr) gc->lineStyle = style;
  return 0;
}

int egl_SetLineWidth(EglGC* gc, int width) {
  // Stores the width less one with a floor of 0: width 3 is kept as 2, while 1, 0 and negative
  // widths are all kept as 0.
  if (gc != nullptr) gc->lineWidth = static_cast<uint16_t>(width - 1 > 0 ? width - 1 : 0);
  return 0;
}

int egl_SetRasterMode(EglGC* gc, uint32_t mode) {
  if (gc != nullptr) gc->rasterMode = mode;
  return 0;
}

int egl_SetTransform(EglGC* gc, const int32_t* m) {
  if (gc == nullptr) return 0;
  // The order is a, b, c, d, tx, ty. A null matrix selects this identity, which is how
  // egl_ResetTransform works.
  static constexpr int32_t kIdentity[6] = {0x4000, 0, 0, 0x4000, 0, 0};
  if (m == nullptr) m = kIdentity;
  gc->a = m[0];
  gc->b = m[1];
  gc->c = m[2];
  gc->d = m[3];
  gc->tx = m[4];
  gc->ty = m[5];
  return 0;
}

int egl_ResetTransform(EglGC* gc) { return egl_SetTransform(gc, nullptr); }

// Needs a current layer, because the rectangle is trimmed to that layer's size; without one the
// old clip stays and the result is -1.
int egl_SetClipRect(EglGC* gc, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  if (gc == nullptr || gc->layer == nullptr) return -1;
  const int32_t w = static_cast<int32_t>(gc->layer->width);
  const int32_t h = static_cast<int32_t>(gc->layer->height);
  int32_t cx0 = x0 < 0 ? 0 : x0;
  int32_t cy0 = y0 < 0 ? 0 : y0;
  int32_t cx1 = x1 > w - 1 ? w - 1 : x1;
  int32_t cy1 = y1 > h - 1 ? h - 1 : y1;
  // A clip that holds no pixel stays empty (first above last), so that nothing
  // is drawn through it.
  if (cx1 < cx0) {
    // On a 1280-wide layer, x 1300..1400 is trimmed to 1300..1279, which holds no pixel, and is
    // stored as 1..0. egl_ClipIsEmpty then reports it.
    cx0 = 1;
    cx1 = 0;
  }
  if (cy1 < cy0) {
    cy0 = 1;
    cy1 = 0;
  }
  gc->clipX0 = static_cast<int16_t>(cx0);
  gc->clipY0 = static_cast<int16_t>(cy0);
  gc->clipX1 = static_cast<int16_t>(cx1);
  gc->clipY1 = static_cast<int16_t>(cy1);
  return 0;
}

int egl_SetAlpha(EglGC* gc, int16_t alpha) {
  if (gc == nullptr) return 0;
  if (gc->layer == nullptr || gc->list == nullptr) {
    // Nothing can be put into a list here, so the cache gets a value outside 0..255. The next call
    // that has a layer and a list therefore always differs from it and emits its alpha.
    eglRegs.alpha = 0xFFFFFFFFu;
    return 0;
  }
  int32_t v = alpha;
  // Values out of range become opaque instead of going to the nearest bound, so -1 gives 255, not
  // 0. An 8-bit layer is forced to 255 too.
  if (v > 255 || v < 0) v = 255;
  if (!gc->layer->is16) v = 255;
  gc->alpha = static_cast<uint8_t>(v);
  if (static_cast<uint32_t>(v) != eglRegs.alpha) {
    uint32_t* p = egl_ListAlloc(gc->list, 2);
    if (p == nullptr) return -1;
    p[0] = 0xF1010122u;
    p[1] = static_cast<uint32_t>(v);
    eglRegs.alpha = static_cast<uint32_t>(v);
  }
  return 0;
}

int egl_ConvertColors(int, const uint32_t* in, int, uint32_t* out, int n) {
  if (in == nullptr || out == nullptr) return 0;
  // With no layer selected, colours are converted as for a 16-bit layer.
  const bool eightBit = eglGC.layer != nullptr && !eglGC.layer->is16;
  for (int i = 0; i < n; ++i) {
    const uint32_t c = in[i];
    if (eightBit) {
      out[i] = (c >> 16) & 0xFFu;
    } else {
      // Keeps the top five bits of each 8-bit field and sets the opaque bit: 0xFF8040 gives 0x8000
      // | 0x7C00 | 0x0200 | 0x0008 = 0xFE08.
      out[i] = 0x8000u | (((c >> 16) & 0xFFu) >> 3) << 10 | (((c >> 8) & 0xFFu) >> 3) << 5 | ((c & 0xFFu) >> 3);
    }
  }
  return 0;
}

uint32_t egl_TransparentColor(uint32_t device) {
  const bool eightBit = eglGC.layer != nullptr && !eglGC.layer->is16;
  return eightBit ? device : device & 0x7FFFu;
}

int egl_GetDisplayDepth() { return eglScreen.depth; }

int egl_GetDrawableInfo(int, int kind, SceneTargetContext* record) {
  // Other kinds leave the record untouched, and the result is still 0.
  if (kind == 4 && record != nullptr) {
    record->displayBuffer = 0;
    record->colorDepth = eglScreen.depth;
    record->drawingBuffer = &eglScreen;
  }
  return 0;
}

int egl_Flush(int) {
  drv_flush();
  return 0;
}

int egl_EndDraw() { return 0; }
int egl_DesignInitBegin() { return 1; }
int egl_DesignInitEnd() { return 1; }
int egl_DesignRelease() { return 1; }

int egl_GCListHeader(EglGC* gc) {
  if (gc == nullptr) return -1;
  return egl_ListHeader(gc->list, 0);
}

uint32_t* egl_GCListAlloc(EglGC* gc, uint32_t n) {
  if (gc == nullptr) return nullptr;
  return egl_ListAlloc(gc->list, n);
}

// ---------------------------------------------------------------------------
// Drawing-state words

int egl_SetForegroundReg(uint32_t colour) {
  // The cache compares the full 32-bit colour although the list word carries just the low 16 bits.
  if (colour == eglRegs.foreground) return 0;
  uint32_t* p = words(2);
  if (p == nullptr) return -1;
  p[0] = 0xF1010120u;
  p[1] = colour & 0xFFFFu;
  eglRegs.foreground = colour;
  return 0;
}

int egl_SetBackgroundReg(uint32_t colour) {
  if (colour == eglRegs.background) return 0;
  uint32_t* p = words(2);
  if (p == nullptr) return -1;
  p[0] = 0xF1010121u;
  p[1] = colour & 0xFFFFu;
  eglRegs.background = colour;
  return 0;
}

int egl_SetReg09(uint32_t value) { return emit_reg(0xF1010109u, value, eglRegs.reg09); }
int egl_SetReg0A(uint32_t value) { return emit_reg(0xF101010Au, value, eglRegs.reg0A); }
int egl_SetReg0B(uint32_t value) { return emit_reg(0xF101010Bu, value, eglRegs.reg0B); }
int egl_SetReg0C(uint32_t value) { return emit_reg(0xF101010Cu, value, eglRegs.reg0C); }

// Replaces the 0x18000 field of reg08 and keeps the rest, including the clip bits 0x300: with
// reg08 at 0x300, bits 0x8000 gives 0x8300. The argument must stay inside 0x18000, since other
// bits would be merged into the register and the early return would never match.
int egl_SetModeBits(uint32_t bits) {
  if ((eglRegs.reg08 & 0x18000u) == bits && !eglRegs.force) return 0;
  const uint32_t v = bits | (eglRegs.reg08 & ~0x18000u);
  uint32_t* p = words(2);
  if (p == nullptr) return -1;
  p[0] = 0xF1010108u;
  p[1] = v;
  eglRegs.reg08 = v;
  return 0;
}

// Works on the same cached reg08 as egl_SetModeBits and egl_SetClip, so clearing the clip bits
// leaves the mode bits as they were.
int egl_ClipOff() {
  if ((eglRegs.reg08 & 0x300u) == 0 && !eglRegs.force) return 0;
  const uint32_t v = eglRegs.reg08 & ~0x300u;
  uint32_t* p = words(2);
  if (p == nullptr) return -1;
  p[0] = 0xF1010108u;
  p[1] = v;
  eglRegs.reg08 = v;
  return 0;
}

// Mind the argument order: y0, x0, x1, y1. The rectangle is not cached, so each call emits all
// seven words, and reg08 changes only once room for them is certain.
int egl_SetClip(int16_t y0, int16_t x0, int16_t x1, int16_t y1) {
  uint32_t* p = words(7);
  if (p == nullptr) return -1;
  eglRegs.reg08 |= 0x300u;
  p[0] = 0xF1010108u;
  p[1] = eglRegs.reg08;
  p[2] = 0xF1040115u;
  p[3] = static_cast<uint32_t>(x0) & 0xFFFu;
  p[4] = static_cast<uint32_t>(x1) & 0xFFFu;
  p[5] = static_cast<uint32_t>(y0) & 0xFFFu;
  p[6] = static_cast<uint32_t>(y1) & 0xFFFu;
  return 0;
}

int egl_SetTarget(uint32_t physical, int is16, uint32_t stride) {
  // The pitch counts pixels, not bytes: a 16-bit layer with a stride of 2560 bytes has a pitch of
  // 1280.
  const uint32_t pitch = is16 ? stride / 2 : stride;
  if (physical == eglRegs.targetAddr && pitch == eglRegs.targetPitch && !eglRegs.force) return 0;
  uint32_t* p = words(3);
  if (p == nullptr) return -1;
  p[0] = 0xF1020110u;
  p[1] = physical & 0x7FFFFFFu;
  p[2] = pitch;
  eglRegs.targetAddr = physical;
  eglRegs.targetPitch = pitch;
  return 0;
}

// ---------------------------------------------------------------------------
// OS port

int eglOsInit() { return 1; }
int eglOsLockCreate() { return 0; }
int eglOsLock(int, int) { return 0; }
int eglOsUnlock(int) { return 0; }

int eglOsSleep(int, void*, void*, void*, const EglOsTime* t) {
  if (t == nullptr) return 0;
  // The 64-bit sum avoids overflow, as 5000 seconds already exceed 32 bits in microseconds.
  // Splitting it again carries large microsecond values over: 1 s and 2500000 us become 3 s and
  // 500000000 ns, whereas nanosleep rejects a nanosecond part of one second or more.
  const uint64_t us = uint64_t{t->seconds} * 1000000u + t->microseconds;
  struct timespec ts;
  ts.tv_sec = static_cast<time_t>(us / 1000000u);
  ts.tv_nsec = static_cast<long>((us % 1000000u) * 1000u);
  // When a signal interrupts it, nanosleep writes the time left into ts, so the loop sleeps for
  // the remainder. Any other error ends the wait.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
  return 0;
}

int eglOsGetTime(clockid_t clock, struct timespec* t) {
  if (t != nullptr) clock_gettime(clock, t);
  return 0;
}
