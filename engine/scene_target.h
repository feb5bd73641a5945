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

// The display rectangle (0, 0, width - 1, height - 1) of the open target.
void sceneTargetGetDisplayRect(SceneRect* out);
void sceneTargetSetDisplayRect(const SceneRect* r);

// Error hooks: each copies the wide message, at most 511 characters cut to their
// low 8 bits, into the target's 512-byte error buffer and logs it.
void HmiCodeGenErrorA(const wchar_t* message);
void HmiCodeGenErrorB(const wchar_t* message);
void HmiCodeGenErrorC(const wchar_t* message);
