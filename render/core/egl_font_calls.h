// What the render core calls in the font layer: starting and stopping the font
// engine, the largest glyph box of all fonts (for the text-colour work bitmap), and
// the release of a completed render list's glyph references (display interrupt).
#pragma once

#include <cstdint>

struct EglRenderList;

int startFontEngine();
int stopFontEngine();
int egl_MaxGlyphBox(int32_t* width, int32_t* height);
void egl_ReleaseGlyphRefs(EglRenderList* list);
