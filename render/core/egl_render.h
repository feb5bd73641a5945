// Render lists for the drawing engine and the double-buffered render layers.
//
// The drawing side (the thread that drives the engine) builds lists and hands them
// over; the display interrupt's callbacks start them, flip layer buffers when they
// complete and apply the flips at the vertical retrace. Values the two sides share
// are atomic, and the drawing side changes them only inside masked sections
// (EglIrqGuard), so that a hand-over is never lost between the two.
#pragma once

#include <atomic>
#include <cstdint>

#include "egl_types.h"

struct EglGC;
struct EglGlyphSlot;
struct SceneRect;

// One render layer: a hardware layer of display 0 with two frame buffers.
struct EglLayer {
  uint32_t inUse;
  std::atomic<uint32_t> front;      // buffer last completed by the drawing engine
  uint32_t draw;                    // buffer being drawn (or last drawn)
  std::atomic<uint32_t> displayed;  // buffer on screen, as last seen at a retrace
  uint32_t is16;
  uint32_t stride;
  uint32_t width;
  uint32_t height;
  uint32_t unused0;
  uint32_t unused1;
  uint32_t bufferSize;
  uint32_t extentLayer;
  uint32_t driverLayer;
  uint32_t display;
  uint32_t key;
  DrvVideoBuffer buffers[2];
  int32_t savedCount;
  SceneRect* saved;  // 4916 rectangles, layer coordinates (y down), inclusive
};

// One render list of the ring.
struct EglRenderList {
  EglLayer* target;
  uint32_t drawBuffer;
  int32_t wordsLeft;     // 10000 when opened; -1 once it overflowed
  uint32_t* writePtr;
  DrvVideoBuffer memory;  // 40000 bytes of video memory
  uint8_t flip;
  uint8_t overflowed;  // ran out of room: submitted empty, its buffer never shown
  uint16_t index;
  EglGlyphSlot** glyphRefs;
  int32_t refCount;
  int32_t refCapacity;
};

constexpr uint32_t EGL_LISTS = 12;
constexpr int32_t EGL_LIST_WORDS = 10000;
constexpr uint32_t EGL_LAYERS = 6;

extern EglRenderList eglRender[EGL_LISTS];
extern EglLayer eglLayer[EGL_LAYERS];

// Ring state.
extern std::atomic<uint32_t> eglListBuilding;
extern std::atomic<uint32_t> eglListReady;
extern std::atomic<uint32_t> eglListExecuting;
extern std::atomic<uint32_t> eglListComplete;
extern std::atomic<uint32_t> eglListSync;
extern std::atomic<uint32_t> eglRenderActive;  // 0 idle, 1 running, 2 waiting for a retrace
extern std::atomic<uint8_t> eglUpdateActive;
extern int32_t eglMaxListConsumed;
extern uint32_t eglInit;
// Test hook: opening a render list on this layer fails before anything is
// built (-1: never).
extern int32_t eglFailFrameLayer;

// Render lists.
uint32_t* egl_ListAlloc(EglRenderList* list, uint32_t n);
int egl_ListHeader(EglRenderList* list, int withSetup);
void egl_SubmitList(uint32_t index);
void egl_StartNextList();
int egl_BeginUpdate();
int egl_EndUpdate();
bool egl_IsRenderActive();
bool egl_IsListRingFull();

// Render layers.
int egl_Open();
int egl_Close();
int egl_SelectLayer(int16_t layer);
int egl_BeginFrame(EglGC* gc);
int egl_EndFrame(EglGC* gc);
int egl_SaveLayerDamage(EglGC* gc, int32_t n);
int egl_CollapseExtents(EglGC* gc);
void egl_RenderComplete(void* unused);
void egl_VerticalSync(int display);
