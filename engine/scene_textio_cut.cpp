// The part of a text field's text that a max pixel count shows (it measures
// with the design's fonts, so it lives apart from the plain formatting).
#include "scene_draw.h"
#include "scene_textio_format.h"

int32_t sceneTextFieldPixelCut(uintptr_t font, const wchar_t* text, int32_t count, int32_t maxPixels, bool keepEnd,
                               int32_t* first) {
  *first = 0;
  if (text == nullptr || count <= 0) return 0;
  int32_t start = 0, kept = count;
  // The rest is measured anew after each drop, so kerning and shaping between
  // neighbours cannot leave it wider than the limit.
  while (kept > 1) {
    int32_t w = 0, h = 0, lb = 0;
    if (sceneTextExtent(font, &w, &h, &lb, kept, text + start) < 0) break;
    if (w < maxPixels) break;
    if (keepEnd) ++start;
    --kept;
  }
  *first = start;
  return kept;
}
