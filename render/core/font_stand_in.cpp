// Stand-in for the font layer until it lands: no font engine, the largest glyph
// box of the design's fonts, and glyph references that lock nothing.
#include "egl_font_calls.h"
#include "egl_render.h"

int startFontEngine() { return 0; }
int stopFontEngine() { return 0; }

int egl_MaxGlyphBox(int32_t* width, int32_t* height) {
  if (width == nullptr || height == nullptr) return -1;
  *width = 33;
  *height = 41;
  return 0;
}

void egl_ReleaseGlyphRefs(EglRenderList* list) {
  if (list != nullptr) list->refCount = 0;
}
