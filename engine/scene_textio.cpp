/*
 * Runs the editable text fields. Changes reach sceneTextFieldAnimation as one attribute and one
 * value, with text arriving character by character; field_of then ties the object to its state,
 * label and text record. The handlers edit the text, cursor, selection or scroll position, and
 * when something visible changed, redisplay cuts out the part that fits, copies it into the
 * field's display buffer and points the label at it. sceneDrawTextField works from that buffer.
 * Results such as length or cursor position go out through the field's own animations, and the
 * busy flag keeps some of them from coming back as input.
 */
#include "scene_textio.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <string>

#include "scene_dispatch.h"
#include "scene_draw.h"
#include "scene_geometry.h"
#include "scene_object.h"
#include "scene_tables.h"
#include "scene_text_record.h"
#include "scene_textio_format.h"
#include "scene_util.h"

namespace {

// Attribute codes of the field's custom records.
constexpr uint32_t kCharacter = 1;
constexpr uint32_t kText = 2;
constexpr uint32_t kJustifyMode = 4;
constexpr uint32_t kMaxCharCount = 8;
constexpr uint32_t kAppendOn = 16;
constexpr uint32_t kClear = 32;
constexpr uint32_t kBaseMode = 64;
constexpr uint32_t kInteger = 128;
constexpr uint32_t kClipOn = 256;
constexpr uint32_t kScrollOn = 512;
constexpr uint32_t kScroll = 1024;
constexpr uint32_t kCursorMode = 2048;
constexpr uint32_t kOutputCursor = 4096;
constexpr uint32_t kFloat = 8192;
constexpr uint32_t kDecimalPts = 16384;
constexpr uint32_t kShortcutOn = 32768;
constexpr uint32_t kJumpOn = 65536;
constexpr uint32_t kSelectOn = 131072;
constexpr uint32_t kLengthMode = 262144;
constexpr uint32_t kLength = 524288;
constexpr uint32_t kSelectNow = 1048576;
constexpr uint32_t kHilightColor = 2097152;
constexpr uint32_t kMaxPixelCount = 4194304;

constexpr int32_t kEnd = 10000;  // a scroll or step to the end; its negation to the start

// The scratch text shared by all fields: the last visible part or input character.
wchar_t* gScratch = nullptr;
// Counts wide characters including the terminator; 0 while there is no buffer.
int32_t gScratchCapacity = 0;

// Growing does not carry the old contents over, since scratch_put writes the text afresh. A first
// request that fits gets kSceneTextScratch characters, any other one count + 16.
void scratch_reserve(int32_t count) {
  if (gScratch != nullptr && gScratchCapacity >= count + 1) return;
  const int32_t size = gScratch == nullptr && count + 1 <= kSceneTextScratch ? kSceneTextScratch : count + 16;
  auto* b = static_cast<wchar_t*>(std::calloc(static_cast<size_t>(size), sizeof(wchar_t)));
  if (b == nullptr) return;  // the old scratch (or none) stays
  std::free(gScratch);
  gScratch = b;
  gScratchCapacity = size;
}

void scratch_put(const wchar_t* text, int32_t count) {
  scratch_reserve(count);
  if (gScratch == nullptr) return;
  // When growing failed, the smaller old buffer is still in use, so the text is cut to what it
  // holds.
  const int32_t n = count < gScratchCapacity - 1 ? count : gScratchCapacity - 1;
  if (n > 0) std::wmemcpy(gScratch, text, static_cast<size_t>(n));
  gScratch[n > 0 ? n : 0] = 0;
}

// Positions and settings arrive as 32-bit values but are stored in 16 bits; clamping turns 40000
// into 32767, where a plain cast would give a negative number.
int16_t clamp16(int64_t v) { return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v); }
int8_t clamp8(int64_t v) { return static_cast<int8_t>(v < INT8_MIN ? INT8_MIN : v > INT8_MAX ? INT8_MAX : v); }
int32_t clampi(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }
bool is_boundary(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) || std::iswpunct(static_cast<wint_t>(c)); }

// One text field with its rows.
struct Field {
  int16_t object;
  SceneDynObj* o;
  SceneTextIO* t;
  SceneCustomString* r;  // the text record
  // Null when the field's label index is out of range; the text can still be edited then, but
  // redisplay does nothing.
  SceneLabel* label;
  // 0 without a label, which makes measure and advance return zeros.
  uintptr_t font;
  int16_t first;
  int16_t count;

  const wchar_t* text() const { return r->text != nullptr ? r->text : L""; }
  int32_t len() const { return r->text != nullptr ? static_cast<int32_t>(std::wcslen(r->text)) : 0; }
  // Reads -1, or a cursor left beyond a shortened text, as the end of the text, so callers get an
  // index from 0 to len().
  int32_t cur() const {
    const int32_t n = len();
    return r->cursor < 0 || r->cursor > n ? n : r->cursor;
  }
  // A record that takes its characters itself appends them while the cursor
  // is at the end (-1).
  void set_cur(int32_t c) {
    const int32_t n = len();
    // In a text of 3 characters, position 3 is stored as -1 for an ordinary record and as 3 for a
    // direct one.
    r->cursor = (r->flags & kSceneStringDirect) == 0 && c >= n ? int16_t{-1} : clamp16(clampi(c, 0, n));
  }
  // The stored position may outlive a longer text, so it is cut to the present length at each use.
  int32_t scroll() const { return clampi(t->scrollPosition, 0, len()); }
  bool has_selection() const { return t->selectionStart != t->selectionEnd; }
  bool cursor_mode() const { return t->cursorMode != 0; }
  bool direct() const { return (r->flags & kSceneStringDirect) != 0; }
};

// Checks every table index before filling f, and returns false when the object is no text field or
// has no text record. The pointers lead straight into the global tables, so edits through f take
// effect there at once.
bool field_of(int16_t object, Field* f) {
  if (object < 0 || object >= hmi_dobjs_count) return false;
  SceneDynObj& o = hmi_dobjs[object];
  if (o.type != kSceneTypeTextField || o.typeIndex < 0 || o.typeIndex >= hmi_textios_count) return false;
  const int16_t rec = sceneFindCustomString(kText, o.firstCustom, o.customCount);
  if (rec < 0 || rec >= hmi_custS_count) return false;
  SceneTextIO& t = hmi_textios[o.typeIndex];
  f->object = object;
  f->o = &o;
  f->t = &t;
  f->r = &hmi_custS[rec];
  f->label = t.label >= 0 && t.label < hmi_labels_count ? &hmi_labels[t.label] : nullptr;
  f->font = f->label != nullptr ? sceneFontHandle(f->label->font) : 0;
  f->first = o.firstCustom;
  f->count = o.customCount;
  return true;
}

// Measured width, height and left bearing of count characters (zeros when the
// text cannot be measured).
void measure(uintptr_t font, const wchar_t* text, int32_t count, int32_t* w, int32_t* h, int32_t* lb) {
  *w = *h = *lb = 0;
  if (font == 0 || text == nullptr || count <= 0) return;
  if (sceneTextExtent(font, w, h, lb, count, text) != 0) *w = *h = *lb = 0;
}

int32_t advance(uintptr_t font, const wchar_t* text, int32_t count) {
  int32_t w = 0;
  if (font == 0 || text == nullptr || count <= 0) return 0;
  if (sceneTextWidth(font, &w, count, text) != 0) return 0;
  return w;
}

// ---------------------------------------------------------------------------
// Editing the text record

bool replace_range(Field& f, int32_t at, int32_t removed, const wchar_t* with, int32_t added) {
  const int32_t n = f.len();
  at = clampi(at, 0, n);
  // Limits the removal to what is there, so erasing at the end of the text does nothing.
  removed = clampi(removed, 0, n - at);
  const int32_t cursor = f.r->cursor;
  if (sceneTextReserve(f.r, n - removed + added) == 0) return false;  // the text stays as it is
  f.r->cursor = static_cast<int16_t>(cursor);
  // Read only after the reserve, which may have replaced the buffer. For the same reason the
  // inserted text must not point into the record's own text.
  wchar_t* s = f.r->text;
  // Shifts the tail before the new text is written into the gap. Replacing 2 characters at 1 in
  // "abcde" by "XYZ" moves "de" from 3 to 4 and gives "aXYZde".
  std::wmemmove(s + at + added, s + at + removed, static_cast<size_t>(n - at - removed));
  if (added > 0) std::wmemcpy(s + at, with, static_cast<size_t>(added));
  s[n - removed + added] = 0;
  return true;
}

void erase(Field& f, int32_t at, int32_t count) { replace_range(f, at, count, nullptr, 0); }

// Inserts at a position; a text that would outgrow the 16-bit cursor is cut.
int32_t insert(Field& f, int32_t at, const wchar_t* with, int32_t count) {
  const int32_t room = INT16_MAX - 1 - f.len();
  if (count > room) count = room > 0 ? room : 0;
  if (count <= 0) return 0;
  return replace_range(f, at, 0, with, count) ? count : 0;
}

// Leaves the stored cursor, selection and scroll position alone; callers that need them reset do
// it themselves.
void set_text(Field& f, const std::wstring& s) {
  const int32_t n = f.len();
  replace_range(f, 0, n, s.c_str(), clampi(static_cast<int32_t>(s.size()), 0, INT16_MAX - 1));
}

// ---------------------------------------------------------------------------
// Layout

bool justified(int32_t mode) { return mode == 1 || (mode >= 3 && mode <= 7); }

// The count of characters from `from` that fit the parent's box under clip.
int32_t clip_fit(const Field& f, int32_t from, int32_t n, int32_t justifyMode) {
  const int16_t p = f.o->parent;
  // Without a usable parent box, or under a parent that is itself a clip object, no limit is
  // worked out and all n characters count as fitting.
  if (p < 0 || p >= hmi_dobjs_count || hmi_dobjs[p].type == kSceneTypeClip || f.label == nullptr) return n;
  const SceneRect& ref = hmi_dobjs[p].bounds;
  const SceneTransform& T = f.o->current;
  const SceneFontEntry* fe = &hmi_fonts[f.label->font];
  const bool fixed = sceneFontIsFixed(fe) != 0;
  const bool turned = T.b != 0 || T.c != 0;
  // In a fixed font any character gives the width. In other fonts the narrow "i" makes the first
  // estimate too high rather than too low, and the loop below only has to count down.
  const wchar_t* probe = fixed ? L"M" : L"i";
  int32_t pw = 0, ph = 0, plb = 0;
  measure(f.font, probe, 1, &pw, &ph, &plb);
  int16_t vx = 0, vy = 0;
  sceneTransformVectorInt(&T, pw, 0, &vx, &vy);
  const int32_t w = std::abs(turned ? vy : vx);
  if (w < 1) return n;
  const int32_t refLo = turned ? ref.y0 : ref.x0, refHi = turned ? ref.y1 : ref.x1;
  int16_t ox = 0, oy = 0;
  sceneTransformPointInt(&T, 0, 0, &ox, &oy);
  const int32_t own = turned ? oy : ox;
  // Justified text will be moved by align, so it may use the whole box; other text has only the
  // space from its own origin to the far edge.
  const int32_t avail = justified(justifyMode) ? refHi - refLo - 1 : refHi - own - 1;
  // With 100 units free and a probe 8 wide, the estimate is 12 characters. It is at least 1, so a
  // very narrow box still shows something.
  int32_t count = clampi(avail / w, 1, n);
  if (fixed) return count;
  const wchar_t* s = f.text() + from;
  // Measures the real text and drops one character at a time until it fits; a single character is
  // accepted without measuring.
  for (; count > 1; --count) {
    SceneRect box;
    sceneTextBoxExtent(fe, s, count, &T, &box);
    const int32_t lo = turned ? box.y0 : box.x0, hi = turned ? box.y1 : box.x1;
    if (justified(justifyMode) ? hi - lo < refHi - refLo : lo >= refLo && hi <= refHi) break;
  }
  return count;
}

// The visible part of the text from the scroll position: its first index and
// count, also copied into the scratch text.
int32_t visible(const Field& f, int32_t maxChars, bool clip, int32_t justifyMode, int32_t maxPixels, int32_t* start) {
  const int32_t from = f.scroll();
  const int32_t n = f.len() - from;
  *start = from;
  if (n <= 0) {
    scratch_put(L"", 0);
    return 0;
  }
  const wchar_t* s = f.text() + from;
  // Mode 7 keeps the end of the text in view instead of its beginning when pixels or clipping
  // limit it. With 10 characters from position 0 and room for 4, the start becomes 6.
  const bool keepEnd = justifyMode == 7 && (maxPixels > 0 || (clip && maxChars <= 0));
  int32_t count = n;
  // The limits have a fixed precedence: pixels first, then the character count, then clipping.
  if (maxPixels > 0) {
    int32_t first = 0;
    count = sceneTextFieldPixelCut(f.font, s, n, maxPixels, keepEnd, &first);
    *start = from + first;
  } else if (maxChars > 0) {
    count = n < maxChars ? n : maxChars;
  } else if (clip) {
    count = clip_fit(f, from, n, justifyMode);
    if (keepEnd) *start = from + n - count;
  }
  if (count < 1) count = 1;
  scratch_put(f.text() + *start, count);
  return count;
}

// Goes through visible, so each call also overwrites the shared scratch text.
int32_t visible_count(const Field& f) {
  int32_t start = 0;
  return visible(f, f.t->maxCharCount, f.t->clipOn != 0, f.t->justifyMode, f.t->maxPixelCount, &start);
}

// The display text for the given settings.
std::wstring layout(const Field& f, int32_t maxChars, bool clip, int32_t justifyMode, int32_t maxPixels) {
  const int32_t from = f.scroll();
  // Only pixel and clip limits need measuring here; a plain character limit is left to
  // sceneTextFieldDisplayText.
  if (maxPixels > 0 || (clip && maxChars <= 0)) {
    int32_t start = 0;
    const int32_t count = visible(f, maxChars, clip, justifyMode, maxPixels, &start);
    if (f.len() - from <= 0) return std::wstring();
    return std::wstring(f.text() + start, static_cast<size_t>(count));
  }
  return sceneTextFieldDisplayText(f.font, f.text(), from, maxChars, false, justifyMode, 0);
}

std::wstring display_text(const Field& f) {
  return layout(f, f.t->maxCharCount, f.t->clipOn != 0, f.t->justifyMode, f.t->maxPixelCount);
}

// The characters the field shows from its scroll position (0: no limit).
int32_t shown_count(const Field& f) {
  if (f.t->maxCharCount > 0) return f.t->maxCharCount;
  if (f.t->clipOn != 0) return visible_count(f);
  return 0;
}

// ---------------------------------------------------------------------------
// Output animations

void send_output(const Field& f, uint32_t attr, int32_t value, bool isFloat) {
  const int16_t a = isFloat ? sceneFindCustomFloatAnimation(attr, f.first, f.count)
                            : sceneFindCustomIntAnimation(attr, f.first, f.count);
  if (a < 0) return;
  const wchar_t* name = sceneAnimationName(a);
  if (name != nullptr) sceneSendNamedValue(name, value);
}

void report_length(const Field& f) {
  // Modes 1 and 3 look at the visible part, 2 and 4 at the whole text. Modes 1 and 2 send its
  // extent, left bearing plus width, while 3 and 4 send the number of characters.
  const int32_t mode = f.t->lengthMode;
  if (mode < 1 || mode > 4) return;
  int32_t v = 0;
  if (f.len() > 0) {
    int32_t start = 0;
    const int32_t count = mode == 1 || mode == 3 ? visible_count(f) : f.len();
    if (mode == 1 || mode == 3) visible(f, f.t->maxCharCount, f.t->clipOn != 0, f.t->justifyMode, f.t->maxPixelCount,
                                        &start);
    if (mode == 3 || mode == 4) {
      v = count;
    } else {
      int32_t w = 0, h = 0, lb = 0;
      measure(f.font, f.text() + (mode == 1 ? start : 0), count, &w, &h, &lb);
      v = lb + w;
    }
  }
  send_output(f, kLength, v, false);
}

void report_cursor(const Field& f) {
  // Only modes 4 to 6 send the cursor position. It is measured from the first visible character,
  // and is 0 when the cursor is at or before the scroll position.
  if (f.t->cursorMode < 4 || f.t->cursorMode > 6) return;
  int32_t v = 0;
  const int32_t from = f.scroll();
  if (f.cur() > from) {
    int32_t start = 0;
    const int32_t count = visible(f, f.t->maxCharCount, f.t->clipOn != 0, f.t->justifyMode, f.t->maxPixelCount, &start);
    const int32_t upTo = clampi(f.cur() - start, 0, count);
    int32_t w = 0, h = 0, lb = 0;
    measure(f.font, f.text() + start, upTo, &w, &h, &lb);
    v = upTo > 0 ? lb + w : 0;
  }
  send_output(f, kOutputCursor, v, false);
}

// ---------------------------------------------------------------------------
// Scrolling, cursor and selection

uint8_t scroll_by(Field& f, int32_t n) {
  // Does nothing when the field has no counted limit or the whole text fits. Otherwise the result
  // is 1 even if the position was already at its end and stays the same.
  const int32_t length = f.len();
  const int32_t shown = shown_count(f);
  if (shown <= 0 || length <= shown) return 0;
  const int32_t old = f.scroll();
  if (n == -kEnd) {
    f.t->scrollPosition = 0;
  } else if (n == kEnd) {
    // With 20 characters and 8 shown, the end position is 12, which leaves the last 8 in view.
    f.t->scrollPosition = clamp16(clampi(length - shown, 0, length - 1));
  } else {
    const int64_t to = static_cast<int64_t>(old) + n;
    f.t->scrollPosition = clamp16(to < 0 ? 0 : to > length - 1 ? length - 1 : to);
    if (f.t->clipOn != 0 && n > 0 && f.t->maxCharCount <= 0) {
      // Keeps going while the character that should come into view still lies
      // beyond the shown part.
      const int64_t target = static_cast<int64_t>(old) + shown - 1 + n;
      // Needed because the number that fits changes with the characters. From position 0 with 5
      // shown, a step of 1 aims at index 5; if only 4 fit from position 1, the position goes on to
      // 2.
      while (f.t->scrollPosition < length - 1 && target >= f.t->scrollPosition + visible_count(f)) {
        ++f.t->scrollPosition;
      }
    }
  }
  return 1;
}

void move_cursor(Field& f, int32_t n) {
  const int32_t length = f.len();
  // Steps far beyond the text (any value a screen sends) stop at its ends.
  const int32_t target = clampi(static_cast<int32_t>(std::max<int64_t>(-1, std::min<int64_t>(
                                    static_cast<int64_t>(f.cur()) + n, static_cast<int64_t>(length) + 1))),
                                -1, length + 1);
  // Scrolls just far enough to keep the cursor in view. With 8 characters shown from 0, moving
  // from 8 to 9 scrolls by 1, and a target left of the view becomes the new scroll position.
  const int32_t from = f.scroll();
  const int32_t shown = shown_count(f);
  if (target < from) {
    f.t->scrollPosition = clamp16(target > 0 ? target : 0);
  } else if (shown > 0 && target > from + shown && target <= length) {
    scroll_by(f, target - (from + shown));
  }
  f.set_cur(target);
  report_cursor(f);
}

// The distance from the cursor to the next word boundary in the step's direction.
int32_t word_step(const Field& f, int32_t v) {
  // Skips separators first and then the word itself. In "ab, cd" a forward step from 2 passes ", "
  // and "cd" and returns 4; a backward step from 6 returns -2.
  const wchar_t* s = f.text();
  const int32_t length = f.len();
  int32_t p = f.cur();
  if (v > 0) {
    while (p < length && is_boundary(s[p])) ++p;
    while (p < length && !is_boundary(s[p])) ++p;
  } else if (v < 0) {
    while (p > 0 && is_boundary(s[p - 1])) --p;
    while (p > 0 && !is_boundary(s[p - 1])) --p;
  }
  return p - f.cur();
}

// selectionStart is the anchor and selectionEnd the moving side, so the end may lie before the
// start. Modes 1 and 2 extend by a character or a word and use only the sign of v; 3 and 4 extend
// to the start or end of the text; 5 and 6 select everything, with the cursor at the start or the
// end.
void select_move(Field& f, int32_t mode, int32_t v) {
  const int32_t length = f.len();
  SceneTextIO& t = *f.t;
  switch (mode) {
    case 1: t.selectionEnd = clamp16(clampi(t.selectionEnd + (v < 0 ? -1 : 1), 0, length)); break;
    case 2: {
      int32_t p = clampi(t.selectionEnd, 0, length);
      const wchar_t* s = f.text();
      if (v < 0) {
        while (p > 0 && is_boundary(s[p - 1])) --p;
        while (p > 0 && !is_boundary(s[p - 1])) --p;
      } else {
        while (p < length && is_boundary(s[p])) ++p;
        while (p < length && !is_boundary(s[p])) ++p;
      }
      t.selectionEnd = clamp16(p);
      break;
    }
    case 3: t.selectionEnd = 0; f.set_cur(0); break;
    case 4: t.selectionEnd = clamp16(length); f.set_cur(length); break;
    case 5: t.selectionStart = 0; t.selectionEnd = clamp16(length); f.set_cur(0); break;
    case 6: t.selectionStart = 0; t.selectionEnd = clamp16(length); f.set_cur(length); break;
    default: break;
  }
  t.selectionStart = clamp16(clampi(t.selectionStart, 0, length));
  t.selectionEnd = clamp16(clampi(t.selectionEnd, 0, length));
}

// A cursor step; 1 when the cursor, the scroll position or the selection moved.
uint8_t cursor_key(Field& f, int32_t v, int32_t selectMode, bool byWords) {
  SceneTextIO& t = *f.t;
  const int32_t cursor0 = f.cur(), scroll0 = t.scrollPosition;
  const int32_t s0 = t.selectionStart, e0 = t.selectionEnd;
  // The first selecting step anchors the selection at the cursor before the cursor moves.
  if (selectMode != 0 && !f.has_selection()) t.selectionStart = t.selectionEnd = clamp16(f.cur());
  if (byWords && v != kEnd && v != -kEnd) v = word_step(f, v);
  if (v == 0) return 0;
  if (f.cursor_mode()) {
    if (selectMode == 3 || selectMode == 5) {
      move_cursor(f, -f.cur());
    } else if (selectMode == 4 || selectMode == 6) {
      move_cursor(f, f.len() - f.cur());
    } else {
      move_cursor(f, v);
    }
    if (selectMode != 0) {
      select_move(f, selectMode, v);
      move_cursor(f, 0);  // keeps the cursor in view after the selection moved it
    }
  } else if (t.scrollOn != 0) {
    scroll_by(f, v);
  }
  // A step without selecting collapses the selection onto the new cursor.
  if (selectMode == 0) t.selectionStart = t.selectionEnd = clamp16(f.cur());
  return f.cur() != cursor0 || t.scrollPosition != scroll0 || t.selectionStart != s0 || t.selectionEnd != e0;
}

void delete_selection(Field& f) {
  SceneTextIO& t = *f.t;
  const int32_t length = f.len();
  // The selection may have been made backwards, so its ends are put in order first; both are also
  // cut to the present length.
  const int32_t lo = clampi(t.selectionStart < t.selectionEnd ? t.selectionStart : t.selectionEnd, 0, length);
  const int32_t hi = clampi(t.selectionStart < t.selectionEnd ? t.selectionEnd : t.selectionStart, 0, length);
  erase(f, lo, hi - lo);
  t.selectionStart = t.selectionEnd = clamp16(lo);
  f.set_cur(lo);
  if (t.scrollPosition > f.len()) t.scrollPosition = clamp16(f.len());
}

// Whether the text from the scroll position fits the field's limits.
bool fits(const Field& f) {
  const int32_t n = f.len() - f.scroll();
  if (f.t->maxCharCount > 0 && n > f.t->maxCharCount) return false;
  // Clipping is checked only without a character limit, matching the precedence in visible.
  if (f.t->clipOn != 0 && f.t->maxCharCount <= 0 && n > 0 && visible_count(f) < n) return false;
  return true;
}

int32_t number_text(const Field& f, int32_t value, std::wstring* out) {
  *out = sceneTextNumber(value, f.t->baseMode, f.t->decimalPoints);
  return static_cast<int32_t>(out->size());
}

// Replaces the selection by a text (or a number text); 0 without a selection.
uint8_t replace_selection(Field& f, const wchar_t* with, int32_t count, bool isNumber, int32_t number) {
  SceneTextIO& t = *f.t;
  // Returning 0 tells the caller that nothing was inserted, so that it inserts at the cursor
  // itself.
  if (!f.has_selection()) {
    t.selectionStart = t.selectionEnd = clamp16(f.cur());
    return 0;
  }
  delete_selection(f);
  std::wstring num;
  if (isNumber) {
    number_text(f, number, &num);
    with = num.c_str();
    count = static_cast<int32_t>(num.size());
  }
  const int32_t at = f.cur();
  const int32_t added = insert(f, at, with, count);
  if (f.cursor_mode() || isNumber) {
    move_cursor(f, added);
  } else if (t.scrollOn != 0) {
    f.set_cur(at + added);
    scroll_by(f, added);
  } else if (t.clipOn == 0 && t.maxCharCount <= 0) {
    f.set_cur(at + added);
  } else {
    // Takes back inserted characters from the last one on until the text fits. With at = 3 and 2
    // added, index 4 goes first, then 3 if that was not enough.
    int32_t kept = added;
    while (kept > 0 && !fits(f)) erase(f, at + --kept, 1);
    f.set_cur(at + kept);
  }
  t.selectionStart = t.selectionEnd = clamp16(f.cur());
  return 1;
}

// ---------------------------------------------------------------------------
// Redisplay

void align(Field& f, int32_t w, int32_t h, int32_t lb) {
  SceneTextIO& t = *f.t;
  const int32_t mode = t.justifyMode;
  const int16_t p = f.o->parent;
  // A character limit switches alignment off; so does a mode that is not justified or a missing
  // parent.
  if (t.maxCharCount != 0 || !justified(mode) || p < 0 || p >= hmi_dobjs_count) return;
  SceneDynObj& parent = hmi_dobjs[p];
  SceneRect ref = parent.bounds;
  bool neighbour = false;
  if (mode >= 4) {
    int32_t mine = -1;
    for (int32_t k = 0; k < parent.childCount; ++k) {
      const int32_t s = parent.firstChild + k;
      if (s < 0 || s >= hmi_children_count) break;
      if (hmi_children[s].kind == kSceneDynamic && hmi_children[s].index == f.object) mine = s;
    }
    int32_t other = -1;
    // Modes 4 to 7 align against the preceding child of the same parent, or the following one when
    // the field comes first. If neither is usable, the parent's bounds remain the reference.
    if (mine > parent.firstChild) {
      other = mine - 1;
    } else if (mine >= 0 && mine + 1 < parent.firstChild + parent.childCount && mine + 1 < hmi_children_count) {
      other = mine + 1;
    }
    if (other >= 0 && hmi_children[other].index >= 0) {
      const SceneChildSlot& s = hmi_children[other];
      SceneRect r = ref;
      if (s.kind == kSceneDynamic && s.index < hmi_dobjs_count) r = hmi_dobjs[s.index].bounds;
      if (s.kind != kSceneDynamic && s.index < hmi_sobjs_count) r = hmi_sobjs[s.index].bounds;
      ref = r;
      neighbour = true;
    }
  }
  if (neighbour && lb > 0 && (mode == 6 || ((mode == 5 || mode == 7) && t.clipOn == 0))) lb = 0;
  const SceneTransform& T = f.o->current;
  const SceneRect box = {clamp16(lb), 0, clamp16(lb + w), clamp16(h)};
  SceneRect tb;
  sceneRectExtent(&T, &box, &tb);
  // Under a quarter turn the text runs along y, so the y edges are compared and the move is made
  // along y.
  const bool quarter = T.a == 0 && T.d == 0 && T.b != 0;
  const bool mirrored = quarter ? T.b < 0 : T.a < 0;
  const int32_t lo = quarter ? tb.y0 : tb.x0, hi = quarter ? tb.y1 : tb.x1;
  const int32_t rlo = quarter ? ref.y0 : ref.x0, rhi = quarter ? ref.y1 : ref.x1;
  int32_t off = 0;
  // Modes 3 and 6 centre, 4 aligns at the start and the others at the end. For a reference of
  // 0..100 and text at 10..40, centring moves by (100 - 50) / 2 = 25, and end alignment by 100 -
  // 40 = 60. Mirrored text swaps start and end.
  if (mode == 3 || mode == 6) {
    off = ((rlo + rhi) - (lo + hi)) / 2;
  } else if (mode == 4) {
    off = mirrored ? rhi - hi : rlo - lo;
  } else {
    off = mirrored ? rlo - lo : rhi - hi;
  }
  if (off == 0) return;
  int32_t vx = 0, vy = 0;
  // The transform functions take offsets scaled by 2 to the 14th, so 25 becomes 409600. Shifting
  // as unsigned avoids shifting a negative number.
  const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(off) << 14);
  // The offset is measured after the parent's transform, so it is converted back for base, while
  // current takes it directly. Both must move, or they would disagree about the position.
  sceneTransformInverseVector(&parent.current, quarter ? 0 : d, quarter ? d : 0, &vx, &vy);
  sceneTransformTranslate(&f.o->base, vx, vy);
  sceneTransformTranslate(&f.o->current, quarter ? 0 : d, quarter ? d : 0);
  sceneRefreshTransform(kSceneDynamic, f.object);
}

void redisplay(Field& f) {
  SceneTextIO& t = *f.t;
  if (f.label == nullptr) return;
  const int32_t n = t.maxCharCount > 0 ? t.maxCharCount : f.len() - f.scroll();
  const std::wstring shown = display_text(f);
  const int32_t need = (n > static_cast<int32_t>(shown.size()) ? n : static_cast<int32_t>(shown.size())) + 1;
  if (t.display == nullptr || t.displayCapacity < need) {
    // displayCapacity has 16 bits, so the size is capped at its maximum. A text of 20 characters
    // needs 21 and gets a buffer of 36.
    const int32_t size = need - 1 + 16 > INT16_MAX ? INT16_MAX : need - 1 + 16;
    auto* b = static_cast<wchar_t*>(std::calloc(static_cast<size_t>(size), sizeof(wchar_t)));
    if (b == nullptr) return;  // the field keeps showing what it showed
    // The label must leave the old buffer before that is freed, or it would point at released
    // memory.
    if (f.label->text == t.display) f.label->text = b;
    std::free(t.display);
    t.display = b;
    t.displayCapacity = static_cast<int16_t>(size);
  }
  const int32_t k = clampi(static_cast<int32_t>(shown.size()), 0, t.displayCapacity - 1);
  if (k > 0) std::wmemcpy(t.display, shown.data(), static_cast<size_t>(k));
  t.display[k] = 0;
  f.label->text = t.display;
  int32_t w = 0, h = 0, lb = 0;
  // An empty text is measured as "i", so the field keeps a height and a box of its own.
  measure(f.font, k > 0 ? t.display : L"i", k > 0 ? k : 1, &w, &h, &lb);
  align(f, w, h, lb);
  SceneRect box;
  sceneTextBoxExtent(&hmi_fonts[f.label->font], k > 0 ? t.display : L"i", k > 0 ? k : 1, &kSceneTransformIdentity,
                     &box);
  f.label->box = box;
  // The extent is refreshed after align has moved the field, and the parent's bounds after that,
  // since they build on it.
  sceneObjectExtent(kSceneDynamic, f.object, nullptr);
  if (f.o->parent >= 0) sceneObjectBounds(f.o->parent);
}

// ---------------------------------------------------------------------------
// Input

uint8_t end_of_text(Field& f, bool charMode) {
  SceneTextIO& t = *f.t;
  int32_t number = 0;
  if (sceneParseNumber(f.text(), &number) != 0) {
    // These sends can come back to this field as kFloat or kInteger, and sceneTextFieldAnimation
    // ignores both while busy is set; otherwise the number would be written over the text just
    // entered.
    t.busy = 1;
    send_output(f, kFloat, number, true);
    send_output(f, kInteger, number, false);
    t.busy = 0;
  }
  uint8_t changed = 0;
  if (!charMode) {
    const std::wstring now = display_text(f);
    const wchar_t* shown = f.label != nullptr && f.label->text != nullptr ? f.label->text : L"";
    changed = now != shown || t.display == nullptr;
  }
  // Without append mode the finished text stays visible, but replaceNext lets the next character
  // start a new one.
  if (t.appendOn == 0) {
    // A record that takes its characters itself keeps its own cursor.
    if (f.direct()) f.set_cur(0);
    t.selectionStart = t.selectionEnd = 0;
    t.replaceNext = 1;
  }
  report_length(f);
  return changed;
}

// Takes one code: 0 ends the text, -1 deletes at the cursor, 8 is backspace in character mode, and
// printable codes are entered. A result of 1 makes the caller redisplay the field.
uint8_t input(Field& f, int32_t c, bool charMode) {
  SceneTextIO& t = *f.t;
  if (c == 0) return end_of_text(f, charMode);
  if (c == -1) {
    if (!f.cursor_mode()) return 0;
    if (f.has_selection()) {
      delete_selection(f);
    } else {
      erase(f, f.cur(), 1);
    }
    report_length(f);
    return 1;
  }
  // Editing keys act in character mode only: a received text cannot delete.
  if (charMode && t.shortcutOn != 0 && f.cursor_mode()) {
    if (c == L'C' || c == L'c') return 1;
    if (c == L'V' || c == L'v') {
      report_length(f);
      return 1;
    }
    if (c == L'X' || c == L'x') {
      if (f.has_selection()) delete_selection(f);
      report_length(f);
      return 1;
    }
  }
  if (charMode && c == 8) {
    if (f.has_selection()) {
      delete_selection(f);
    } else if (f.cursor_mode()) {
      if (f.cur() > 0) {
        erase(f, f.cur() - 1, 1);
        f.set_cur(f.cur() - 1);
        if (t.clipOn != 0 && f.cur() < t.scrollPosition) scroll_by(f, -1);
      }
    } else if (f.len() > 0) {
      erase(f, f.len() - 1, 1);
      f.set_cur(f.len());
      if (t.scrollOn != 0) scroll_by(f, -1);
    }
    report_length(f);
    return 1;
  }
  // Lets through 32 to 126 and 128 to 65535; control codes and 127 are refused.
  if (!((c >= 128 && c <= 65535) || (c >= 32 && c < 127))) return 0;
  const wchar_t ch = static_cast<wchar_t>(c);
  scratch_put(&ch, 1);
  if (t.replaceNext != 0 && (charMode || f.direct())) {
    t.replaceNext = 0;
    // The old text goes only if the cursor is still at the start; a cursor moved meanwhile means
    // the text is being edited.
    if (f.cur() == 0) {
      set_text(f, std::wstring());
      t.scrollPosition = 0;
    }
  }
  if (!charMode) {
    if (!f.direct()) return 0;  // the record has taken the character itself
    if (f.cur() == 0) {
      t.selectionStart = t.selectionEnd = 0;
      t.scrollPosition = 0;
    }
    const int32_t at = f.cur();
    if (insert(f, at, &ch, 1) == 1) f.set_cur(at + 1);
    // Received text is not redisplayed character by character; the closing 0 compares it with what
    // is shown.
    return 0;
  }
  if (f.has_selection()) {
    replace_selection(f, &ch, 1, false, 0);
  } else if (!f.cursor_mode()) {
    const int32_t at = f.len();
    if (insert(f, at, &ch, 1) != 1) return 0;
    f.set_cur(f.len());
    if (t.scrollOn != 0) {
      scroll_by(f, kEnd);
    } else if ((t.clipOn != 0 || t.maxCharCount > 0) && !fits(f)) {
      erase(f, at, 1);  // a full field refuses the character
      f.set_cur(f.len());
      return 0;
    }
  } else {
    // At a full field without scrolling the character is refused before it is inserted, so nothing
    // has to be undone.
    if (t.scrollOn == 0 && t.maxCharCount > 0 && f.len() >= t.maxCharCount) return 0;
    const int32_t at = f.cur();
    if (insert(f, at, &ch, 1) != 1) return 0;
    // A stored cursor of -1 would now mean the end of the longer text, so the old index is set
    // explicitly before the step of 1.
    f.set_cur(at);
    move_cursor(f, 1);
  }
  report_length(f);
  return 1;
}

// ---------------------------------------------------------------------------
// Attributes

uint8_t reformat(Field& f) {
  SceneTextIO& t = *f.t;
  const int32_t saved = t.scrollPosition;
  // Scrolling is set to 0 for the moment so that layout starts from the first character; the saved
  // position is put back below, cut to the new length.
  t.scrollPosition = 0;
  const std::wstring formatted = layout(f, 0, false, t.justifyMode, t.maxPixelCount);
  const bool differs = formatted != f.text();
  set_text(f, formatted);
  t.busy = 1;
  // The field's own animation hears the text too (the field itself ignores it
  // while busy), so everything else attached to it sees the formatted text.
  const int16_t a = sceneFindCustomStringAnimation(kText, f.first, f.count);
  const wchar_t* name = a >= 0 ? sceneAnimationName(a) : nullptr;
  if (name != nullptr) {
    for (wchar_t c : formatted) sceneSendNamedValue(name, static_cast<int32_t>(c));
    sceneSendNamedValue(name, 0);
  }
  t.busy = 0;
  const int32_t length = f.len();
  t.scrollPosition = saved <= 0 || length == 0 ? 0 : clamp16(clampi(saved, 0, length - 1));
  return differs || t.display == nullptr;
}

uint8_t number_value(Field& f, int32_t value) {
  SceneTextIO& t = *f.t;
  std::wstring num;
  const int32_t n = number_text(f, value, &num);
  if (t.appendOn == 0) {
    f.set_cur(0);
    t.selectionStart = t.selectionEnd = 0;
    t.scrollPosition = 0;
    // Written at the cursor, replacing what follows: the whole text.
    set_text(f, num);
    // A number longer than the field is shown by its last characters. The cursor then returns to
    // 0, which input requires before replaceNext clears the text.
    scroll_by(f, kEnd);
    t.replaceNext = 1;
    f.set_cur(0);
  } else if (!replace_selection(f, nullptr, 0, true, value)) {
    const int32_t at = f.cur();
    const int32_t added = insert(f, at, num.c_str(), n);
    f.set_cur(at + added);
    scroll_by(f, added);
  }
  report_length(f);
  return 1;
}

uint8_t cursor_mode(Field& f, int32_t value) {
  SceneTextIO& t = *f.t;
  t.cursorMode = clamp16(value);
  const int32_t length = f.len();
  // Modes 1 and 4 put the cursor on the first visible character, 3 and 6 behind the last visible
  // one, 7 at the start and 8 at the end of the text. The remaining modes leave it where it is.
  switch (t.cursorMode) {
    case 1:
    case 4: f.set_cur(f.scroll()); break;
    case 3:
    case 6: {
      const int32_t shown = shown_count(f);
      f.set_cur(shown > 0 ? f.scroll() + shown : length);
      break;
    }
    case 7: move_cursor(f, -f.cur()); break;
    case 8: f.set_cur(length); break;
    case 0:
      if (f.has_selection()) t.selectionStart = t.selectionEnd = clamp16(f.cur());
      break;
    default: break;
  }
  const int32_t m = t.cursorMode;
  if ((m == 1 || m == 3 || m == 4 || m == 6) && !f.has_selection()) {
    t.selectionStart = t.selectionEnd = clamp16(f.cur());
  }
  if (m == 7 || m == 8) t.selectionStart = t.selectionEnd = clamp16(f.cur());
  report_cursor(f);
  // Setting a cursor mode means the present text is to be edited, so the next character must not
  // replace it.
  t.replaceNext = 0;
  return 1;
}

uint8_t scroll_value(Field& f, int32_t v) {
  SceneTextIO& t = *f.t;
  uint8_t moved = 0;
  if (!f.cursor_mode() || t.selectOn == 0) {
    if (v == kEnd || v == -kEnd) {
      moved |= cursor_key(f, v, 0, false);
      if (v == kEnd) {
        // The jump alone puts the cursor at the end without scrolling, as move_cursor aims past
        // the text. With 20 characters and 8 shown from 0, the step back scrolls to 11 and the
        // step forward to 12, which brings the end into view.
        moved |= cursor_key(f, -1, 0, false);
        moved |= cursor_key(f, 1, 0, false);
      }
    } else {
      moved |= cursor_key(f, v, 0, f.cursor_mode() && t.jumpOn != 0);
    }
  } else if (v == -kEnd) {
    moved = cursor_key(f, v, 3, false);
  } else if (v == kEnd) {
    moved = cursor_key(f, v, 4, false);
  } else {
    moved = cursor_key(f, v, t.jumpOn != 0 ? 2 : 1, t.jumpOn != 0);
  }
  return moved;
}

uint8_t hilight(Field& f, int32_t value) {
  SceneTextIO& t = *f.t;
  size_t n = std::wcslen(t.highlightText);
  if (value != 0) {
    // Collects the colour text one character per call, up to 24, and drops the rest. The closing 0
    // parses it; if that fails, the old colour stays.
    if (n < 24) {
      t.highlightText[n] = static_cast<wchar_t>(value);
      t.highlightText[n + 1] = 0;
    }
    return 0;
  }
  uint32_t colour = 0;
  if (sceneTextParseColor(t.highlightText, &colour) != 0) t.highlightColor = colour;
  t.highlightText[0] = 0;
  return 1;
}

}  // namespace

// Returns 1 when the field was redisplayed. Settings that leave changed at 0 are stored and show
// their effect at the next redisplay.
uint8_t sceneTextFieldAnimation(int16_t object, int16_t, int16_t, uint32_t attr, int16_t, int32_t value) {
  Field f{};
  if (!field_of(object, &f)) return 0;
  scratch_reserve(0);
  SceneTextIO& t = *f.t;
  if (t.busy != 0 && (attr == kText || attr == kCharacter || attr == kInteger || attr == kFloat ||
                      attr == kJustifyMode)) {
    return 0;
  }
  uint8_t changed = 0;
  switch (attr) {
    case kText:
      changed = value == -1 ? reformat(f) : input(f, value, false);
      break;
    case kCharacter:
      changed = input(f, value, true);
      break;
    case kInteger:
    case kFloat:
      changed = number_value(f, value);
      break;
    case kJustifyMode: {
      const int8_t mode = clamp8(value);
      changed = mode != t.justifyMode;
      t.justifyMode = mode;
      // Justified text neither scrolls nor has a cursor. savedScrollOn remembers the scroll
      // setting for the return to mode 0.
      if (mode == 0) {
        t.scrollOn = t.savedScrollOn;
      } else {
        t.scrollOn = 0;
        t.cursorMode = 0;
      }
      break;
    }
    case kMaxCharCount:
    case kMaxPixelCount: {
      int16_t& field = attr == kMaxCharCount ? t.maxCharCount : t.maxPixelCount;
      const int16_t v = value > 0 ? clamp16(value) : 0;
      changed = v != 0 || field != 0;
      field = v;
      break;
    }
    case kAppendOn:
      t.appendOn = value != 0;
      if (t.appendOn != 0) {
        f.set_cur(f.len() - f.scroll());
        t.replaceNext = 0;
      } else {
        f.set_cur(0);
      }
      break;
    case kClear: {
      const bool nothing = f.len() == 0 && t.display != nullptr && t.display[0] == 0 && f.cur() == 0 &&
                           t.scrollPosition == 0 && t.selectionStart == 0 && t.selectionEnd == 0;
      set_text(f, std::wstring());
      f.set_cur(0);
      t.scrollPosition = 0;
      t.selectionStart = t.selectionEnd = 0;
      changed = !nothing;
      break;
    }
    case kBaseMode: t.baseMode = clamp8(value); break;
    case kDecimalPts: t.decimalPoints = clamp8(value); break;
    case kClipOn: {
      const uint8_t on = value != 0;
      changed = on != t.clipOn;
      t.clipOn = on;
      break;
    }
    case kScrollOn:
      if (t.justifyMode == 0) t.scrollOn = t.savedScrollOn = value != 0;
      break;
    case kScroll: changed = scroll_value(f, value); break;
    case kCursorMode:
      if (t.justifyMode == 0) changed = cursor_mode(f, value);
      break;
    case kShortcutOn:
      // 0 and 1 switch the shortcuts alone, while 2 and -1 switch word jumps along with them;
      // other values change nothing.
      if (value == 0) t.shortcutOn = 0;
      if (value == 1) t.shortcutOn = 1;
      if (value == 2) t.shortcutOn = t.jumpOn = 1;
      if (value == -1) t.shortcutOn = t.jumpOn = 0;
      break;
    case kJumpOn: t.jumpOn = value != 0; break;
    case kSelectOn: t.selectOn = value != 0; break;
    case kLengthMode:
      t.lengthMode = clamp16(value);
      report_length(f);
      break;
    case kSelectNow:
      // The step of 1 only has to be nonzero, because cursor_key returns early on 0; modes 5 and 6
      // do not use its size.
      if (value == 2 || value == 3) changed = cursor_key(f, 1, value == 2 ? 5 : 6, false);
      break;
    case kHilightColor: changed = hilight(f, value); break;
    case kOutputCursor:
    case kLength:
    default:
      break;
  }
  if (changed == 0) return 0;
  redisplay(f);
  return 1;
}

void sceneDrawTextField(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, SceneTextIO* field,
                        int16_t object, const SceneTransform* T) {
  if (a == nullptr || field == nullptr || T == nullptr) return;
  if (field->label < 0 || field->label >= hmi_labels_count) return;
  const SceneLabel& label = hmi_labels[field->label];
  const uintptr_t font = sceneFontHandle(a->font);
  Field f{};
  const bool known = field_of(object, &f);
  const wchar_t* shown = field->display;
  const int32_t n = shown != nullptr ? static_cast<int32_t>(std::wcslen(shown)) : 0;
  int32_t fw = 0, fh = 0, flb = 0;
  measure(font, n > 0 ? shown : L"i", n > 0 ? n : 1, &fw, &fh, &flb);
  const int32_t from = known ? f.scroll() : field->scrollPosition;
  if (shown != nullptr && field->selectionStart != field->selectionEnd) {
    // Turns text indices into indices of the shown part: with scroll position 4, a selection of
    // 6..9 becomes 2..5. It is drawn only when both ends lie within the shown text.
    const int32_t s = field->selectionStart - from, e = field->selectionEnd - from;
    if (s >= 0 && s <= n && e >= 0 && e <= n) {
      const int32_t bearing = flb < 0 ? flb : 0;
      const int32_t xs = advance(font, shown, s) + bearing, xe = advance(font, shown, e) + bearing;
      const SceneRectObj box = {clamp16(xs < xe ? xs : xe), 0, clamp16(xs < xe ? xe : xs), clamp16(fh), 1};
      SceneDrawAttrs h = *a;
      h.fg = h.bg = field->highlightColor;
      h.pattern = -1;
      // Drawn before the label so that the text appears on top of the highlight.
      sceneDrawRect(ctx, gc, &h, &box, 1, T);
    }
  }
  sceneDrawLabel(ctx, gc, a, &label, T);
  const int16_t m = field->cursorMode;
  // Modes 4 to 6 draw no cursor line; report_cursor sends their position out instead.
  if (m == 1 || m == 2 || m == 3 || m == 7 || m == 8) {
    const int32_t c = known ? f.cur() - from : 0;
    int32_t x = 0;
    if (c > 0 && n > 0) {
      x = advance(font, shown, c < n ? c : n);
    } else {
      int32_t w = 0, h = 0, lb = 0;
      measure(font, n > 0 ? shown : L"i", 1, &w, &h, &lb);
      x = lb;
    }
    const int16_t xy[4] = {clamp16(x), 0, clamp16(x), clamp16(fh)};
    SceneDrawAttrs line = *a;
    line.fg = a->bg;
    if (sceneBrushEntry(line.brush) == nullptr && hmi_brushes_count > 0) line.brush = 0;
    sceneDrawPolyline(ctx, gc, &line, xy, 2, T);
  }
}

void sceneTextFieldRelease(SceneTextIO* field) {
  if (field != nullptr) {
    if (field->label >= 0 && field->label < hmi_labels_count && field->display != nullptr &&
        hmi_labels[field->label].text == field->display) {
      // Keeps the label on a valid text once the display buffer is freed.
      hmi_labels[field->label].text = L" ";
    }
    std::free(field->display);
    field->display = nullptr;
    field->displayCapacity = 0;
  }
  // The scratch is shared by all fields, but may go with any of them, since scratch_reserve
  // creates it again on the next use.
  std::free(gScratch);
  gScratch = nullptr;
  gScratchCapacity = 0;
}

int32_t sceneTextScratchCapacity() { return gScratchCapacity; }
