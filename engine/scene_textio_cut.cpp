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

std::wstring sceneTextFieldDisplayText(uintptr_t font, const std::wstring& text, int32_t scroll, int32_t maxChars,
                                       bool clip, int32_t justifyMode, int32_t maxPixels) {
  const size_t from = scroll > 0 ? static_cast<size_t>(scroll) : 0;
  const std::wstring candidate = from < text.size() ? text.substr(from) : std::wstring();
  if (maxPixels > 0 || (clip && maxChars <= 0)) {
    if (candidate.empty()) return candidate;
    if (maxPixels > 0) {
      const bool keepEnd = justifyMode == 7;
      int32_t first = 0;
      const int32_t kept = sceneTextFieldPixelCut(font, candidate.c_str(), static_cast<int32_t>(candidate.size()),
                                                  maxPixels, keepEnd, &first);
      return candidate.substr(static_cast<size_t>(first), static_cast<size_t>(kept));
    }
    if (maxChars > 0) return candidate.substr(0, static_cast<size_t>(maxChars));
    return candidate;
  }
  if (maxChars > 0) {
    if (from == 0) return sceneTextFieldCharLayout(text, maxChars, justifyMode);
    return candidate.substr(0, static_cast<size_t>(maxChars));
  }
  return candidate;
}
