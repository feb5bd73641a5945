// The glyph cache: glyph slots per design font, cells in the font's band of the
// font texture, eviction of unlocked cells, glyph rendering into the cells and the
// glyph locks of the render lists.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "drv_display.h"
#include "egl_font.h"
#include "egl_font_internal.h"
#include "egl_render.h"
#include "scene_target.h"

using egl_font::say;
using egl_font::sayf;

namespace {

constexpr uint16_t kFallbackChar = 0xF8FF;
// Highest list index handed out, so a band holds at most 75 cells even when the list's capacity is
// larger.
constexpr int32_t kLastListIndex = 74;
constexpr uint32_t kRefChunk = 256;
constexpr char kNoSlot[] = "Need to INCREASE the Character limit per Font Size ";

// Set when the glyph-index flag could not be set again after a fallback glyph:
// it is set again before the next glyph map is requested.
bool g_indexFlagLost = false;

// Locks are changed through atomic_ref in egl_ListRefGlyph and egl_ReleaseGlyphRefs, so they are
// read through it too; the const_cast gives atomic_ref the non-const object it needs.
int16_t lock_count(const EglGlyphSlot* s) {
  return std::atomic_ref<int16_t>(const_cast<EglGlyphSlot*>(s)->lock).load();
}

// A slot whose cell may be taken: never used, evicted, or not rendered.
bool is_free(const EglGlyphSlot& s) {
  return s.texture == kEglGlyphNotRendered || (s.texture == 0 && s.glyph == 0);
}

bool is_rendered(const EglGlyphSlot& s) { return !is_free(s); }

// Cell widths are multiples of 8: 13 becomes 16, and 16 stays 16. As a cell starts at 0 or at
// another cell's end, its x is a multiple of 8 too.
uint32_t round8(uint32_t w) { return (w + 7u) & ~7u; }

uint32_t end_of(const EglGlyphSlot* s) { return s->x + round8(s->width); }

// A cell of width w in the font's band.
class Band {
 public:
  // The list runs from left to right: a higher index never has a smaller x. Empty entries may lie
  // between cells; next is the index placed last, and last bounds the part of the list that is
  // looked at.
  explicit Band(EglFontCache& cache) : c_(cache) {}

  // The list index of a cell of width w and its x; false when there is no room.
  bool find(uint32_t w, int32_t* index, uint32_t* x);

 private:
  EglGlyphSlot* at(int32_t i) const { return i >= 0 && i < c_.capacity ? c_.list[i] : nullptr; }
  // End of the nearest entry at or before i (0 when there is none).
  uint32_t end_before(int32_t i) const {
    for (; i >= 0; --i) {
      if (EglGlyphSlot* s = at(i)) return end_of(s);
    }
    return 0;
  }
  bool search(int32_t start, uint32_t cursor, uint32_t w, int32_t* index, uint32_t* x);
  void place(int32_t index, uint32_t x, int32_t* outIndex, uint32_t* outX) {
    *outIndex = index;
    *outX = x;
  }

  EglFontCache& c_;
};

// Continues to the right of the cell placed last. When next equals last the cell is appended;
// otherwise older cells still follow next, and the new one goes into an empty stretch before them
// or search makes room. The position is only proposed: the caller must store the slot in the list.
bool Band::find(uint32_t w, int32_t* index, uint32_t* x) {
  const int32_t top = c_.capacity - 1 < kLastListIndex ? c_.capacity - 1 : kLastListIndex;
  if (top < 0) return false;
  if (c_.last > top) c_.last = top;
  if (c_.next > top) c_.next = top;
  if (c_.next < 0) c_.next = 0;

  // leave_band can empty the last entry, so last first moves back to an occupied one; end_of below
  // needs a slot there.
  if (c_.next == c_.last) {
    while (c_.last >= 0 && at(c_.last) == nullptr) --c_.last;
    if (c_.last < 0) {
      c_.last = 0;
      place(0, 0, index, x);
      return true;
    }
    const uint32_t end = end_of(at(c_.last));
    if (end + w <= kEglFontTextureWidth && c_.last < top) {
      place(c_.last + 1, end, index, x);
      return true;
    }
    return search(0, 0, w, index, x);
  }

  const uint32_t cursor = end_before(c_.next);
  int32_t j = c_.next + 1;
  while (j <= c_.last && at(j) == nullptr) ++j;
  if (j <= c_.last) {
    // The gap needs a free index as well as free pixels. If the cursor is 56 and the following
    // cell starts at 80, a width of 24 fits and 32 goes to search. Testing x against the cursor
    // first keeps the unsigned difference from wrapping.
    if (j > c_.next + 1 && at(j)->x >= cursor && at(j)->x - cursor >= w) {
      place(c_.next + 1, cursor, index, x);
      return true;
    }
    return search(j, cursor, w, index, x);
  }
  if (cursor + w <= kEglFontTextureWidth && c_.next + 1 <= top) {
    c_.last = c_.next + 1;
    place(c_.next + 1, cursor, index, x);
    return true;
  }
  return search(0, 0, w, index, x);
}

// Looks for a run of unlocked cells to evict, waiting for pending render lists to
// release their glyphs when the drawing engine is busy.
bool Band::search(int32_t start, uint32_t cursor, uint32_t w, int32_t* index, uint32_t* x) {
  bool any = false;
  for (int32_t k = 0; k <= c_.last && !any; ++k) any = at(k) != nullptr;
  if (!any) {
    c_.last = 0;
    place(0, 0, index, x);
    return true;
  }
  // Rendering may end just after the locks were read, so a search that began while the engine was
  // busy gets one more pass before it fails.
  const bool busyAtEntry = egl_IsRenderActive();
  bool retried = false;
  // Entries left to examine in this pass; at 0 the list has been covered once without finding
  // room.
  int32_t budget = c_.last + 1;
  int32_t i = start;
  int32_t runStart = -1;

  for (;;) {
    if (budget <= 0) {
      if (egl_IsRenderActive()) {
        say("    Checked entire list -- waiting one VSync");
        drv_wait_vblank();
      } else if (busyAtEntry && !retried) {
        retried = true;
        say("    Checked entire list -- retrying one time");
      } else {
        say("    Texture not wide enough to hold all characters needed for the flush");
        HmiCodeGenErrorB(L"Out of room in font texture");
        say("EGL_STATUS_ERROR - Out of room in font texture");
        return false;
      }
      budget = c_.last + 1;
    }

    if (runStart < 0) {
      // Looking for the first entry of a run.
      if (i > c_.last) {
        i = 0;
        cursor = 0;
        continue;
      }
      --budget;
      if (at(i) == nullptr) {
        ++i;
        continue;
      }
      runStart = i;
    }

    if (i > c_.last) {
      // The run reaches past the last entry.
      if (cursor + w <= kEglFontTextureWidth) break;
      runStart = -1;
      i = 0;
      cursor = 0;
      continue;
    }
    EglGlyphSlot* s = at(i);
    if (i != runStart) --budget;
    if (s == nullptr) {
      ++i;
      continue;
    }
    if (i != runStart && s->x >= cursor + w) break;  // room before this entry
    // A locked cell must stay, so the run restarts to its right. Entries gathered before it are
    // untouched, because nothing is evicted until the loop ends.
    if (lock_count(s) > 0) {
      cursor = end_of(s);
      runStart = -1;
      ++i;
      continue;
    }
    if (end_of(s) >= cursor + w) {
      ++i;  // the run includes this entry
      break;
    }
    ++i;
  }

  // Evict the run [runStart, i).
  int32_t first = runStart;
  const int32_t runEnd = i;  // exclusive
  // When the run takes the tail of the list, last shrinks to the run's start. Empty entries before
  // the run are then reused, so that indexes do not run out ahead of pixels.
  if (runEnd > c_.last) c_.last = first;
  while (first > 0 && at(first - 1) == nullptr) --first;
  for (int32_t k = runStart; k < runEnd && k < c_.capacity; ++k) {
    if (EglGlyphSlot* s = c_.list[k]) {
      s->texture = kEglGlyphNotRendered;
      s->glyph = 0;
      c_.list[k] = nullptr;
    }
  }
  place(first, cursor, index, x);
  return true;
}

// Removes a slot's cell from its font's band.
void leave_band(EglFontCache& cache, const EglGlyphSlot* slot) {
  // Only the list entry is cleared; the pixels, next and last stay, and find copes with the hole.
  if (cache.list == nullptr) return;
  for (int32_t i = 0; i < cache.capacity; ++i) {
    if (cache.list[i] == slot) cache.list[i] = nullptr;
  }
}

// Takes the pointer by reference and nulls it, so a second call on the same variable does nothing.
void release_map(FsGlyphMap*& map) {
  if (map != nullptr) FS_free_glyphmap(eglFontEngine.state, map);
  map = nullptr;
}

}  // namespace

namespace egl_font {

// Lock counts are zeroed along with the slots, so no render list may still hold references: a
// later egl_ReleaseGlyphRefs would take a count to -1.
void forget_glyphs() {
  std::memset(hmi_fontChars, 0, sizeof(EglGlyphSlot) * kSceneGlyphSlots);
  for (EglFontCache& cache : eglFontCache) {
    if (cache.list != nullptr) std::memset(cache.list, 0, sizeof(EglGlyphSlot*) * cache.capacity);
    cache.next = 0;
    cache.last = 0;
    cache.map = nullptr;
  }
  g_indexFlagLost = false;
}

}  // namespace egl_font

// k indexes the records egl_ShapeText left in the shared text object, so call this before another
// text is shaped or tested. The slot is returned even when rendering fails; its texture is then
// still kEglGlyphNotRendered.
EglGlyphSlot* egl_GetGlyph(const EglFont* font, int32_t k) {
  const int32_t f = egl_font::font_index(font);
  if (f < 0) {
    say(kNoSlot);
    return nullptr;
  }
  const TsShaperText* text = eglFontEngine.text;
  if (text == nullptr || k < 0 || static_cast<uint32_t>(k) >= text->capacity) return nullptr;
  const uint16_t glyph = text->chars[k].glyph;
  if (glyph == TS_GLYPH_NONE || glyph == TS_GLYPH_INVISIBLE) return nullptr;

  // The font's last slot is never used.
  const int32_t count = font->slots - 1;
  if (count < 1) {
    say(kNoSlot);
    return nullptr;
  }
  EglGlyphSlot* range = &hmi_fontChars[font->firstSlot];
  for (int32_t i = 0; i < count; ++i) {
    if (range[i].glyph != glyph) continue;
    // A slot keeps its glyph when no cell could be found for it, so the next request tries again
    // here.
    if (range[i].texture == kEglGlyphNotRendered) {
      say("Bitmap Data missing");
      egl_FontLoadDIB(font, &range[i]);
    }
    return &range[i];
  }

  EglGlyphSlot* slot = nullptr;
  for (int32_t i = 0; i < count && slot == nullptr; ++i) {
    if (is_free(range[i])) slot = &range[i];
  }
  // With no free slot left, the first unlocked one is reused, whatever its age.
  for (int32_t i = 0; i < count && slot == nullptr; ++i) {
    if (lock_count(&range[i]) == 0) slot = &range[i];
  }
  if (slot == nullptr) {
    say(kNoSlot);
    return nullptr;
  }
  // The old list entry must go before the slot is rendered again, or the list would hold the slot
  // at two indexes.
  if (is_rendered(*slot)) leave_band(eglFontCache[f], slot);
  slot->glyph = glyph;
  slot->texture = kEglGlyphNotRendered;
  egl_FontLoadDIB(font, slot);
  return slot;
}

// The result is the shared eglGlyphBitmap, which the next call overwrites. No font is selected
// here: the map comes from the font the engine state currently has.
EglBitmap* egl_FontLoadDIB(const EglFont* font, EglGlyphSlot* slot) {
  const int32_t f = egl_font::font_index(font);
  FsState* state = eglFontEngine.state;
  if (f < 0 || slot == nullptr || state == nullptr || eglFontTexture.virt == 0) return nullptr;
  const uint32_t height = font->maxHeight;

  if (slot->texture != kEglGlyphNotRendered && slot->texture != 0) {
    eglGlyphBitmap.width = slot->width;
    eglGlyphBitmap.height = height;
    eglGlyphBitmap.alpha.physical = slot->texture;
    eglGlyphBitmap.alpha.virt = eglFontTexture.virt + (slot->texture - eglFontTexture.physical);
    eglGlyphBitmap.alpha.size = 0;
    return &eglGlyphBitmap;
  }

  EglFontCache& cache = eglFontCache[f];
  if (g_indexFlagLost) {
    if (FS_set_flags(state, FLAGS_GLYPH_INDEX) != 0) {
      say("FS_set_flags OFF failed in egl_FontLoadDIB");
      say("FAILED - egl_FontLoadDIB");
      return nullptr;
    }
    g_indexFlagLost = false;
  }

  FsGlyphMap* map = FS_get_glyphmap(state, slot->glyph, FS_MAP_GRAY8);
  long e = FS_error(state);
  if (e != 0) {
    sayf("%s - %ld\n", "FS_get_glyphmap", e);
    release_map(map);
    // Drawn as the font's fallback character instead, looked up as a character.
    slot->glyph = kFallbackChar;
    // With the flag cleared the engine takes the number as a character code instead of a glyph
    // index.
    if (FS_set_flags(state, ~FLAGS_GLYPH_INDEX) != 0) {
      // The flag call failed: only this glyph fails, the font engine stays.
      say("FS_set_flags ON failed in egl_FontLoadDIB");
      say("FAILED - egl_FontLoadDIB");
      return nullptr;
    }
    map = FS_get_glyphmap(state, kFallbackChar, FS_MAP_GRAY8);
    e = FS_error(state);
    if (e != 0) {
      sayf("%s - %ld\n", "FS_get_glyphmap - Couldn't get Question mark", e);
      release_map(map);
    }
    // Runs before the fallback's result is tested, so that a failed fallback does not leave later
    // glyph indexes to be read as characters.
    if (FS_set_flags(state, FLAGS_GLYPH_INDEX) != 0) {
      g_indexFlagLost = true;
      say("FS_set_flags OFF failed in egl_FontLoadDIB");
      say("FAILED - egl_FontLoadDIB");
      release_map(map);
      return nullptr;
    }
    if (map == nullptr) return nullptr;
  }
  if (map == nullptr) return nullptr;
  // The record holds the map only while this call works on it; each exit below frees it and clears
  // the pointer.
  cache.map = map;

  slot->advance = static_cast<uint8_t>(map->advance);
  slot->width = static_cast<uint8_t>(map->width);
  slot->left = static_cast<int8_t>(map->left);

  if (cache.list == nullptr) {
    say("EGL_STATUS_ERROR");
    say("FAILED - egl_FontCreateDDB");
    release_map(map);
    cache.map = nullptr;
    return nullptr;
  }

  const int32_t mapWidth = map->width < 0 ? 0 : map->width;
  const uint32_t w = round8(static_cast<uint32_t>(mapWidth));
  int32_t index = 0;
  uint32_t x = 0;
  Band band(cache);
  // The width test must come first: find places a cell in an empty list without comparing it to
  // the texture width.
  if (w > kEglFontTextureWidth || !band.find(w, &index, &x)) {
    say("FAILED - egl_FontCreateDDB");
    release_map(map);
    cache.map = nullptr;
    return nullptr;
  }

  // Clear the cell, then copy the coverage rows that fall inside the band.
  const SceneFontFormat& format = sceneFontFormats[f];
  // Bands are stacked in the texture: a font with bandRow 34 and height 32 owns rows 34 to 65, and
  // the next band can start at 66.
  const uint32_t bandRow = static_cast<uint32_t>(format.bandRow < 0 ? 0 : format.bandRow);
  uint8_t* cell = reinterpret_cast<uint8_t*>(eglFontTexture.virt) + bandRow * kEglFontTextureWidth + x;
  const uint32_t rows = bandRow + height <= kEglFontTextureHeight ? height : kEglFontTextureHeight - bandRow;
  // The cell may still show an evicted glyph, and the new map may cover fewer rows or columns than
  // the cell.
  for (uint32_t r = 0; r < rows; ++r) std::memset(cell + r * kEglFontTextureWidth, 0, w);
  const int32_t pitch = map->bytes_per_row;
  const int32_t copyWidth = mapWidth <= pitch ? mapWidth : pitch;
  for (int32_t r = 0; r < map->height && copyWidth > 0; ++r) {
    // Aligns the baseline. With ascent 26 and top 19, the first map row lands in band row 7; with
    // top 30 it would be -4, so the first four rows are dropped.
    const int32_t row = format.ascent - map->top + r;
    if (row < 0 || row >= static_cast<int32_t>(rows)) continue;
    std::memcpy(cell + static_cast<uint32_t>(row) * kEglFontTextureWidth,
                map->bits + static_cast<size_t>(r) * static_cast<size_t>(pitch), static_cast<size_t>(copyWidth));
  }
  release_map(map);
  cache.map = nullptr;

  // Place the slot in the band.
  slot->x = x;
  cache.next = index;
  if (index > cache.last) cache.last = index;
  if (cache.last > kLastListIndex) sayf("Error - font->last == %d\n", cache.last);
  cache.list[index] = slot;

  // From here on the slot counts as rendered, which is why the address is set only after the
  // pixels are in place.
  slot->texture = eglFontTexture.physical + bandRow * kEglFontTextureWidth + x;
  eglGlyphBitmap.width = w;
  eglGlyphBitmap.height = height;
  eglGlyphBitmap.alpha.physical = slot->texture;
  eglGlyphBitmap.alpha.virt = reinterpret_cast<uintptr_t>(cell);
  eglGlyphBitmap.alpha.size = 0;
  return &eglGlyphBitmap;
}

// ---------------------------------------------------------------------------
// Glyph locks of the render lists

int egl_ListRefGlyph(EglRenderList* list, EglGlyphSlot* slot) {
  // Returns 1 when the list holds a lock on the slot, and 0 with no lock taken when an argument is
  // null or memory runs out.
  if (list == nullptr || slot == nullptr) return 0;
  if (list->glyphRefs == nullptr) {
    list->glyphRefs = static_cast<EglGlyphSlot**>(std::calloc(kRefChunk, sizeof(EglGlyphSlot*)));
    if (list->glyphRefs == nullptr) return 0;
    list->refCapacity = kRefChunk;
    list->refCount = 0;
  }
  // A list locks a slot once however often it draws it, matching the single decrement at release.
  for (int32_t i = 0; i < list->refCount; ++i) {
    if (list->glyphRefs[i] == slot) return 1;
  }
  if (list->refCount >= list->refCapacity) {
    const size_t grown = static_cast<size_t>(list->refCapacity) + kRefChunk;
    // The result goes to a separate pointer so that a failed realloc leaves the old array, and the
    // locks recorded in it, intact.
    auto* refs = static_cast<EglGlyphSlot**>(std::realloc(list->glyphRefs, grown * sizeof(EglGlyphSlot*)));
    if (refs == nullptr) return 0;
    list->glyphRefs = refs;
    list->refCapacity = static_cast<int32_t>(grown);
  }
  list->glyphRefs[list->refCount++] = slot;
  std::atomic_ref<int16_t>(slot->lock).fetch_add(1);
  return 1;
}

// Gives back one lock per recorded slot, which makes the cells evictable again once no other list
// holds them. The array is kept for reuse, and a repeated call finds a count of 0 and does
// nothing.
void egl_ReleaseGlyphRefs(EglRenderList* list) {
  if (list == nullptr || list->glyphRefs == nullptr) {
    if (list != nullptr) list->refCount = 0;
    return;
  }
  for (int32_t i = 0; i < list->refCount; ++i) {
    if (EglGlyphSlot* s = list->glyphRefs[i]) std::atomic_ref<int16_t>(s->lock).fetch_sub(1);
  }
  list->refCount = 0;
}
