// The engine's target layer: its per-layer target records, the display rectangle
// and the error sink through which the engine, its drawing layer and the render
// layer report problems.
#pragma once

#include <cstdint>
#include <cwchar>

#include "scene_damage.h"

struct EglGC;
struct EglBitmap;
struct EglScreen;

// The target's record of one display layer (six of them, layers 0..5).
struct SceneTargetContext {
  intptr_t display;          // display handle returned by egl_Open
  intptr_t openMarker;       // the display handle while the target is open, else 0
  intptr_t drawable;         // the display handle
  EglGC* gc;                 // the render layer's graphics context
  EglBitmap* offscreen;      // off-screen bitmap (none in this system)
  uint32_t displayBuffer;    // display-buffer word
  intptr_t deviceMarker;     // the display handle while the display device is open
  uint32_t colorDepth;       // from the render layer's drawable query
  EglScreen* drawingBuffer;  // the render layer's screen record
};

// Target state: closed, open, or failed (final: later opens return 0 at once).
constexpr int8_t kSceneTargetClosed = 0;
constexpr int8_t kSceneTargetOpen = 1;
constexpr int8_t kSceneTargetFailed = 2;
int8_t sceneTargetState();

// The six records, one per display layer.
extern SceneTargetContext sceneTargetContexts[6];

// Opens the render back end, sets up the six records, the display and window
// rectangles, starts the design and draws it whole: 1 open (also when already
// open), 0 failed (also when an earlier open failed).
int sceneTargetOpen();
// Releases everything when open; the state becomes closed in any case.
void sceneTargetClose();
// Redraws the damage list on every damaged layer and empties it; nothing when
// the target is not open, while _sceneOverrideUpdate is set or without damage.
void sceneTargetRedrawDamage();
// Redraws one rectangle on every layer 0..5 (copy flag: also to the display
// buffer).
void sceneTargetFlushRect(SceneTargetContext* ctx, uint8_t copy, const SceneRect* r);
// -1 not open; 1 a device event or an expired timer was handled; else 0.
int sceneTargetPoll(uint32_t* event);
// 0 not open or a device error; else 1 (it does not block).
int sceneTargetWaitEvent(uint32_t* event);
// Waits ms milliseconds, polling the target.
void sceneTargetSleep(uint32_t ms);
// Stand-alone loop: open, wait while the device is absent, close.
int sceneTargetMain();
// The record of the current drawing layer.
SceneTargetContext* sceneTargetCurrentContext();

// The display rectangle (0, 0, width - 1, height - 1) of the open target.
void sceneTargetGetDisplayRect(SceneRect* out);
void sceneTargetSetDisplayRect(const SceneRect* r);
// The design window cut to the display.
void sceneTargetGetViewRect(SceneRect* out);
void sceneTargetSetViewRect(const SceneRect* r);
int32_t sceneTargetWindowHeight();
// Milliseconds of the real-time clock ((seconds & 0x3FFFFF) x 1000 + ms); 0
// when the clock cannot be read.
uint32_t sceneTargetMillis();
// The display device's input-event status (-5: no event).
int32_t sceneTargetDeviceStatus();
// Text direction of the font layer: 0 left-to-right, else right-to-left.
void sceneTargetSetTextDirection(uint32_t direction);
// Whether a text needs the complex-text passes.
int sceneTargetCheckComplexText(const wchar_t* text, int32_t count);

// Set by the built-ins to hold every redraw back; damage accumulates meanwhile.
extern uint8_t _sceneOverrideUpdate;
// Set while the target has a render list open.
extern uint8_t sceneTargetListOpen;

// The trace module of the engine's error reports (silent unless switched on).
constexpr uint32_t kSceneTraceModule = 710;

// Error hooks: each copies the wide message, at most 511 characters cut to their
// low 8 bits, into the target's 512-byte error buffer and logs it.
void HmiCodeGenErrorA(const wchar_t* message);
void HmiCodeGenErrorB(const wchar_t* message);
void HmiCodeGenErrorC(const wchar_t* message);
