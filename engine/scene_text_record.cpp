/*
 * Grows and edits the text of a string record. Insertion goes through sceneTextReserve, which
 * moves the text into an owned buffer first, so literals are never written to.
 */
#include "scene_text_record.h"

#include <cstdlib>
#include <cwchar>

#include "scene_tables.h"

namespace {

int32_t length_of(const SceneCustomString& r) { return r.text != nullptr ? static_cast<int32_t>(std::wcslen(r.text)) : 0; }

}  // namespace

int32_t sceneTextReserve(SceneCustomString* r, int32_t n) {
  if (r == nullptr || n < 0) return 0;
  const int32_t length = length_of(*r);
  if (r->capacity != 0 && r->capacity >= n + 1) return 1;
  // The new buffer always holds the present text, even when it is longer than n.
  const int32_t size = (n > length ? n : length) + 16;
  auto* text = static_cast<wchar_t*>(std::calloc(static_cast<size_t>(size), sizeof(wchar_t)));
  if (text == nullptr) return 0;
  if (r->text != nullptr) std::wmemcpy(text, r->text, static_cast<size_t>(length));
  // Capacity 0 marks a text the record does not own, which must not be freed. For a borrowed "ab"
  // and n = 5 the new capacity is 21.
  if (r->capacity > 0) std::free(r->text);
  r->text = text;
  r->capacity = size;
  return 1;
}

int32_t sceneTextInsertChar(SceneCustomString* r, wchar_t c) {
  if (r == nullptr) return 0;
  const int32_t length = length_of(*r);
  if (sceneTextReserve(r, length + 1) == 0) return 0;
  if (r->cursor < 0 || r->cursor >= length) {
    r->text[length] = c;
  } else {
    // Moves only the characters, not the terminator, which is written afresh below for both cases.
    std::wmemmove(r->text + r->cursor + 1, r->text + r->cursor, static_cast<size_t>(length - r->cursor));
    r->text[r->cursor] = c;
  }
  r->text[length + 1] = 0;
  return 1;
}
