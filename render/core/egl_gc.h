// The graphics context through which the engine draws, the drawing-state words
// that put the drawing engine's registers into a render list through a register
// cache, colour conversion, display queries and the OS port.
#pragma once

#include <cstdint>
#include <ctime>

#include "egl_types.h"

struct EglLayer;
struct EglRenderList;
struct SceneTargetContext;

struct EglGC {
  uint32_t pen;            // device colour for lines and text; kEglNoColor = none
  uint32_t fill;           // device colour for fills; kEglNoColor = none
  uint8_t alpha;           // 255 = opaque
  int32_t a, b, c, d;      // 2.14 (0x4000 = 1.0)
  int32_t tx, ty;          // 18.14
  uint16_t lineWidth;      // width - 1
  uint32_t lineStyle;
  uintptr_t fillPattern;   // 0 = solid, else the pattern bitmap
  uint32_t rasterMode;     // images are drawn only with 0x2020101
  const void* font;        // current font header
  int16_t clipX0, clipY0, clipX1, clipY1;  // inclusive, layer coordinates (y down)
  EglLayer* layer;         // current render layer, null = none
  EglRenderList* list;     // current render list
  EglScreen* screen;       // depth 16, 1280 x 422
};

// The register cache: the drawing-engine state last put into a list.
struct EglRegCache {
  uint32_t targetAddr;
  uint32_t targetPitch;
  uint32_t reg08, reg09, reg0A, reg0B, reg0C;
  uint32_t alpha;       // 0x22
  uint32_t foreground;  // 0x20
  uint32_t background;  // 0x21
  uint8_t force;        // emit even unchanged values
};

extern EglGC eglGC;
extern EglRegCache eglRegs;
extern EglScreen eglScreen;

// Context.
EglGC* egl_CreateGC(int display, int unused);
EglGC* egl_GetGC();
int egl_FreeGC(int display, EglGC* gc);
int egl_SetForeground(EglGC* gc, uint32_t colour);
int egl_SetFillColor(EglGC* gc, uint32_t colour);
int egl_SetFillPattern(EglGC* gc, uintptr_t pattern);
int egl_SetLineStyle(EglGC* gc, uint32_t style);
int egl_SetLineWidth(EglGC* gc, int width);
int egl_SetRasterMode(EglGC* gc, uint32_t mode);
int egl_SetTransform(EglGC* gc, const int32_t* m);
int egl_ResetTransform(EglGC* gc);
int egl_SetClipRect(EglGC* gc, int16_t x0, int16_t y0, int16_t x1, int16_t y1);
int egl_SetAlpha(EglGC* gc, int16_t alpha);
int egl_ConvertColors(int display, const uint32_t* in, int unused, uint32_t* out, int n);
// The device colour with its opaque bit cleared on a 16-bit layer: a pixel that
// a layer blended by per-pixel alpha does not show. 8-bit layers have no alpha
// and keep the colour.
uint32_t egl_TransparentColor(uint32_t device);
int egl_GetDisplayDepth();
int egl_GetDrawableInfo(int display, int kind, SceneTargetContext* record);
int egl_Flush(int display);
int egl_EndDraw();
int egl_DesignInitBegin();
int egl_DesignInitEnd();
int egl_DesignRelease();
int egl_GCListHeader(EglGC* gc);
uint32_t* egl_GCListAlloc(EglGC* gc, uint32_t n);

// Whether the context's clip holds no pixel.
inline bool egl_ClipIsEmpty(const EglGC* gc) {
  return gc->clipX1 < gc->clipX0 || gc->clipY1 < gc->clipY0;
}

// Drawing-state emitters (the context's current list): 0, or -1 without room.
int egl_SetForegroundReg(uint32_t colour);
int egl_SetBackgroundReg(uint32_t colour);
int egl_SetReg09(uint32_t value);
int egl_SetReg0A(uint32_t value);
int egl_SetReg0B(uint32_t value);
int egl_SetReg0C(uint32_t value);
int egl_SetModeBits(uint32_t bits);
int egl_ClipOff();
int egl_SetClip(int16_t y0, int16_t x0, int16_t x1, int16_t y1);
int egl_SetTarget(uint32_t physical, int is16, uint32_t stride);

// OS port.
struct EglOsTime {
  uint32_t seconds;
  uint32_t microseconds;
};
int eglOsInit();
int eglOsLockCreate();
int eglOsLock(int handle, int timeout);
int eglOsUnlock(int handle);
int eglOsSleep(int n, void* r, void* w, void* e, const EglOsTime* t);
int eglOsGetTime(clockid_t clock, struct timespec* t);
