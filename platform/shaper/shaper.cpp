// The text-shaper kit over FriBidi and HarfBuzz. See shaper.h.
#include "shaper/shaper.h"

#include <fribidi.h>
#include <hb.h>
#include <stdlib.h>
#include <string.h>

#include <new>
#include <vector>

// Set up in two steps: TsShaper_new only allocates, TsShaper_init creates the HarfBuzz objects.
// The one buffer is reused for each run of each shaping call, so a shaper can serve one call at a
// time.
struct TsShaper {
  TsShaperMem* mem;
  bool ready;
  hb_buffer_t* buffer;
  hb_unicode_funcs_t* unicode;  // the defaults, with character mirroring left to the mirroring step
};

// face and font are made by the first shaping call and hold a pointer to this struct as callback
// data, so it must stay in place until they are destroyed.
struct TsShaperFont {
  TsShaperMem* mem;
  TsShaperFontFuncs funcs;
  void* user;
  void* current_user;  // the user data of the shaping call in progress
  hb_face_t* face;
  hb_font_t* font;
  hb_font_funcs_t* font_funcs;
};

namespace {

// Holds its own copies of the callbacks used at load time, so the entry can be checked and
// released without the caller's access struct.
struct CacheEntry {
  void* user;
  uint32_t tag;
  // What load returned. It is the table itself only when data is null; otherwise data turns it
  // into the bytes.
  void* table;
  uint32_t length;
  int32_t (*release)(void* user, void* table);
  int32_t (*still_valid)(void* user, void* table);
  void* (*data)(void* table);
};

}  // namespace

struct TsShaperTableCache {
  TsShaperMem* mem;
  std::vector<CacheEntry> entries;
};

namespace {

// The same mem has to be used for allocating and releasing a block, and it should supply both
// hooks or neither, since each falls back to the C heap on its own. Objects keep the pointer, so
// mem must outlive them.
void* mem_alloc(TsShaperMem* mem, size_t size) {
  if (mem && mem->alloc) return mem->alloc(mem->context, size);
  return malloc(size);
}

void mem_release(TsShaperMem* mem, void* block) {
  if (!block) return;
  if (mem && mem->release) {
    mem->release(mem->context, block);
    return;
  }
  free(block);
}

// Runs the constructor in the raw block, which the table cache needs for its vector. The vector's
// own storage still comes from the global allocator, not from mem.
template <typename T>
T* make(TsShaperMem* mem) {
  void* p = mem_alloc(mem, sizeof(T));
  return p ? new (p) T() : nullptr;
}

// mem is passed apart from the object because the object's own field must not be read once its
// destructor has run.
template <typename T>
void destroy(TsShaperMem* mem, T* object) {
  object->~T();
  mem_release(mem, object);
}

// Stops HarfBuzz from mirroring characters in right-to-left runs by itself; otherwise a bracket
// already swapped by TsShaper_bidiMirrorChars would be swapped back.
hb_codepoint_t keep_character(hb_unicode_funcs_t*, hb_codepoint_t u, void*) { return u; }

hb_unicode_funcs_t* default_unicode() { return hb_unicode_funcs_get_default(); }

// Checks a range; false for an empty range (nothing to do), *rc set on an error.
bool range(const TsShaperText* text, int32_t start, int32_t end, int32_t* rc) {
  *rc = 0;
  if (!text) {
    *rc = TS_ERR_ARGUMENT;
    return false;
  }
  // Comes before the other checks, so an empty range such as 0 to -1 is a success even for a text
  // without storage: callers return *rc, which is 0.
  if (end < start) return false;
  // end is inclusive, so with a capacity of 10 the last valid end is 9. The cast is sound because
  // end is not below start, and start is tested first. The limit is the capacity, not the length.
  if (start < 0 || static_cast<uint32_t>(end) >= text->capacity || !text->chars) {
    *rc = TS_ERR_ARGUMENT;
    return false;
  }
  return true;
}

// Scripts whose characters do not ask for the shaper by script alone. A script not listed here,
// such as Thai or Devanagari, makes TsShaper_charFlags request it.
bool is_simple_script(hb_script_t s) {
  switch (s) {
    case HB_SCRIPT_COMMON:
    case HB_SCRIPT_INHERITED:
    case HB_SCRIPT_UNKNOWN:
    case HB_SCRIPT_LATIN:
    case HB_SCRIPT_GREEK:
    case HB_SCRIPT_CYRILLIC:
    case HB_SCRIPT_ARMENIAN:
    case HB_SCRIPT_GEORGIAN:
    case HB_SCRIPT_HAN:
    case HB_SCRIPT_HIRAGANA:
    case HB_SCRIPT_KATAKANA:
    case HB_SCRIPT_BOPOMOFO:
    case HB_SCRIPT_ETHIOPIC:
    case HB_SCRIPT_CHEROKEE:
    case HB_SCRIPT_CANADIAN_SYLLABICS:
    case HB_SCRIPT_OGHAM:
    case HB_SCRIPT_RUNIC:
    case HB_SCRIPT_BRAILLE:
    case HB_SCRIPT_YI:
      return true;
    default:
      return false;
  }
}

bool is_mark(hb_unicode_general_category_t gc) {
  return gc == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || gc == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
         gc == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

bool is_word_char(hb_unicode_general_category_t gc) {
  switch (gc) {
    case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_MODIFIER_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER:
    case HB_UNICODE_GENERAL_CATEGORY_LETTER_NUMBER:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_NUMBER:
      return true;
    default:
      return false;
  }
}

// Embeddings and overrides, isolates, and the left-to-right, right-to-left and Arabic letter
// marks. The joiners 0x200C and 0x200D are not bidi controls; TsShaper_charFlags adds them itself.
bool is_bidi_control(uint32_t code) {
  return (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) || code == 0x200E || code == 0x200F ||
         code == 0x061C;
}

// HarfBuzz callbacks of a shaper font. The font data is the TsShaperFont.
hb_bool_t cb_nominal_glyph(hb_font_t*, void* data, hb_codepoint_t unicode, hb_codepoint_t* glyph, void*) {
  auto* f = static_cast<TsShaperFont*>(data);
  // The callback takes a signed code, so larger values would arrive negative.
  if (!f->funcs.charToGlyph || unicode > 0x7FFFFFFFu) return false;
  uint32_t g = 0;
  // Success is 0 here, but 1 for glyphAdvance and glyphPoint. Glyph 0 counts as not found, which
  // lets HarfBuzz try its own fallbacks.
  if (f->funcs.charToGlyph(f->current_user, static_cast<int32_t>(unicode), &g) != 0 || g == 0) return false;
  *glyph = g;
  return true;
}

// A missing or failing callback gives an advance of 0 and does not stop the shaping.
hb_position_t advance_of(TsShaperFont* f, hb_codepoint_t glyph, int32_t vertical) {
  if (!f->funcs.glyphAdvance) return 0;
  int32_t dx = 0, dy = 0;
  if (f->funcs.glyphAdvance(f->current_user, glyph, vertical, &dx, &dy) != 1) return 0;
  // HarfBuzz counts vertical advances downwards as negative.
  return vertical ? -dy : dx;
}

hb_position_t cb_h_advance(hb_font_t*, void* data, hb_codepoint_t glyph, void*) {
  return advance_of(static_cast<TsShaperFont*>(data), glyph, 0);
}

hb_position_t cb_v_advance(hb_font_t*, void* data, hb_codepoint_t glyph, void*) {
  return advance_of(static_cast<TsShaperFont*>(data), glyph, 1);
}

// HarfBuzz asks for this when a font ties an anchor to an outline point; on false it uses the
// anchor's plain coordinates.
hb_bool_t cb_contour_point(hb_font_t*, void* data, hb_codepoint_t glyph, unsigned point, hb_position_t* x,
                           hb_position_t* y, void*) {
  auto* f = static_cast<TsShaperFont*>(data);
  if (!f->funcs.glyphPoint) return false;
  int32_t px = 0, py = 0;
  if (f->funcs.glyphPoint(f->current_user, glyph, point, &px, &py) != 1) return false;
  *x = px;
  *y = py;
  return true;
}

// Called while shaping, when HarfBuzz first needs a table, hence current_user. The face is kept
// for later calls whatever user they pass, so all users given to one font must stand for the same
// font data.
hb_blob_t* cb_reference_table(hb_face_t*, hb_tag_t tag, void* data) {
  auto* f = static_cast<TsShaperFont*>(data);
  if (!f->funcs.getTable) return nullptr;
  uint32_t length = 0;
  const void* table = f->funcs.getTable(f->current_user, tag, &length);
  if (!table || length == 0) return nullptr;
  // HarfBuzz keeps its own copy, so the font does not depend on how long the
  // table cache lives.
  return hb_blob_create(static_cast<const char*>(table), length, HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr);
}

bool ensure_hb_font(TsShaperFont* f) {
  if (f->font) return true;
  f->face = hb_face_create_for_tables(cb_reference_table, f, nullptr);
  f->font_funcs = hb_font_funcs_create();
  // The callbacks get no data of their own; f reaches them as font data through hb_font_set_funcs.
  hb_font_funcs_set_nominal_glyph_func(f->font_funcs, cb_nominal_glyph, nullptr, nullptr);
  hb_font_funcs_set_glyph_h_advance_func(f->font_funcs, cb_h_advance, nullptr, nullptr);
  hb_font_funcs_set_glyph_v_advance_func(f->font_funcs, cb_v_advance, nullptr, nullptr);
  hb_font_funcs_set_glyph_contour_point_func(f->font_funcs, cb_contour_point, nullptr, nullptr);
  hb_font_funcs_make_immutable(f->font_funcs);
  f->font = hb_font_create(f->face);
  hb_font_set_funcs(f->font, f->font_funcs, f, nullptr);
  // HarfBuzz reports a failed creation by returning its shared empty font, not null.
  return f->font != hb_font_get_empty();
}

hb_script_t script_of(uint32_t code) { return hb_unicode_script(default_unicode(), code); }

// Such characters have no script of their own; TsShaper_shape gives them one from their
// neighbours.
bool is_weak_script(hb_script_t s) {
  return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

}  // namespace

extern "C" {

TsShaper* TsShaper_new(TsShaperMem* mem) {
  TsShaper* s = make<TsShaper>(mem);
  if (!s) return nullptr;
  s->mem = mem;
  s->ready = false;
  s->buffer = nullptr;
  s->unicode = nullptr;
  return s;
}

int32_t TsShaper_init(TsShaper* s) {
  if (!s) return TS_ERR_ARGUMENT;
  if (s->ready) return 0;
  s->buffer = hb_buffer_create();
  // hb_buffer_create does not return null on failure, so the buffer has to be asked.
  if (!hb_buffer_allocation_successful(s->buffer)) {
    hb_buffer_destroy(s->buffer);
    s->buffer = nullptr;
    return TS_ERR_NO_MEMORY;
  }
  // A child of the default functions: just the mirroring is replaced, and the other lookups pass
  // to the parent.
  s->unicode = hb_unicode_funcs_create(hb_unicode_funcs_get_default());
  hb_unicode_funcs_set_mirroring_func(s->unicode, keep_character, nullptr, nullptr);
  hb_unicode_funcs_make_immutable(s->unicode);
  s->ready = true;
  return 0;
}

// Works at each stage of the setup, since both HarfBuzz pointers are null until TsShaper_init has
// created them.
void TsShaper_delete(TsShaper* s) {
  if (!s) return;
  if (s->buffer) hb_buffer_destroy(s->buffer);
  if (s->unicode) hb_unicode_funcs_destroy(s->unicode);
  destroy(s->mem, s);
}

TsShaperTableCache* TsShaper_tableCacheNew(TsShaperMem* mem) {
  TsShaperTableCache* c = make<TsShaperTableCache>(mem);
  if (c) c->mem = mem;
  return c;
}

// The returned pointer belongs to the cache and holds until the entry is found stale and replaced,
// or the cache is deleted. On failure the result is null and *length is 0.
const void* TsShaper_tableCacheGet(TsShaperTableCache* cache, const TsShaperTableAccess* a, uint32_t tag,
                                   uint32_t* length) {
  if (length) *length = 0;
  if (!cache || !a || !a->load) return nullptr;
  // Entries are stored and loaded under the mapped key, so two tags that map to one key share a
  // table.
  uint32_t key = a->tableTag ? a->tableTag(tag) : tag;
  for (size_t i = 0; i < cache->entries.size(); ++i) {
    CacheEntry& e = cache->entries[i];
    if (e.user != a->user || e.tag != key) continue;
    // Without a check callback an entry stays valid as long as the cache lives.
    if (!e.still_valid || e.still_valid(e.user, e.table)) {
      if (length) *length = e.length;
      return e.data ? e.data(e.table) : e.table;
    }
    if (e.release) e.release(e.user, e.table);
    cache->entries.erase(cache->entries.begin() + static_cast<ptrdiff_t>(i));
    // The erase has ended the life of e, and no second match can follow, because an entry is added
    // only when none is left for its user and key. The table is then loaded afresh below.
    break;
  }
  uint32_t len = 0;
  void* table = a->load(a->user, key, &len);
  // A failed load is not remembered, so the next request tries again.
  if (!table) return nullptr;
  cache->entries.push_back(CacheEntry{a->user, key, table, len, a->release, a->tableStillValid, a->tableData});
  if (length) *length = len;
  return a->tableData ? a->tableData(table) : table;
}

void TsShaper_tableCacheDelete(TsShaperTableCache* cache) {
  if (!cache) return;
  for (CacheEntry& e : cache->entries)
    if (e.release) e.release(e.user, e.table);
  destroy(cache->mem, cache);
}

// The callback table is copied, but user is kept as a pointer and handed to funcs.release on
// deletion. When this returns null nothing was released, and user stays with the caller.
TsShaperFont* TsShaperFont_new(TsShaperMem* mem, const TsShaperFontFuncs* funcs, void* user) {
  if (!funcs) return nullptr;
  TsShaperFont* f = make<TsShaperFont>(mem);
  if (!f) return nullptr;
  f->mem = mem;
  f->funcs = *funcs;
  f->user = user;
  f->current_user = user;
  f->face = nullptr;
  f->font = nullptr;
  f->font_funcs = nullptr;
  return f;
}

void TsShaperFont_delete(TsShaperFont* f) {
  if (!f) return;
  if (f->font) hb_font_destroy(f->font);
  if (f->face) hb_face_destroy(f->face);
  if (f->font_funcs) hb_font_funcs_destroy(f->font_funcs);
  // Comes after the HarfBuzz objects, whose callbacks reach the user data, are gone. It releases
  // the user given at creation, not one passed to a single shaping call.
  if (f->funcs.release) f->funcs.release(f->user);
  destroy(f->mem, f);
}

TsShaperText* TsShaperText_new(TsShaperMem* mem) {
  TsShaperText* t = static_cast<TsShaperText*>(mem_alloc(mem, sizeof(TsShaperText)));
  if (!t) return nullptr;
  memset(t, 0, sizeof *t);
  t->mem = mem;
  // Marks a text that was not shaped yet; 0 would be a valid start.
  t->shaped_start = -1;
  return t;
}

// Only grows; a smaller request succeeds and changes nothing. Growing moves the records, so
// pointers into chars become invalid, while a failure leaves the old array in place.
int32_t TsShaperText_setCapacity(TsShaperText* t, uint32_t records) {
  if (!t) return TS_ERR_ARGUMENT;
  if (records <= t->capacity) return 0;
  // Keeps the byte size below 2^31, so the multiplication cannot overflow.
  if (records > 0x7FFFFFFFu / sizeof(TsShaperChar)) return TS_ERR_NO_MEMORY;
  auto* chars = static_cast<TsShaperChar*>(mem_alloc(t->mem, records * sizeof(TsShaperChar)));
  if (!chars) return TS_ERR_NO_MEMORY;
  memset(chars, 0, records * sizeof(TsShaperChar));
  if (t->chars) memcpy(chars, t->chars, t->capacity * sizeof(TsShaperChar));
  mem_release(t->mem, t->chars);
  t->chars = chars;
  t->capacity = records;
  return 0;
}

void TsShaperText_delete(TsShaperText* t) {
  if (!t) return;
  mem_release(t->mem, t->chars);
  mem_release(t->mem, t);
}

// Judges a character by itself, without its context. A Latin letter gives 0, a Hebrew letter the
// right-to-left flag and both shaping flags, and '(' is marked as mirrored and needing shaping but
// does not ask for the shaper run.
uint32_t TsShaper_charFlags(uint32_t code) {
  uint32_t flags = 0;
  FriBidiCharType type = fribidi_get_bidi_type(code);
  if (type == FRIBIDI_TYPE_RTL || type == FRIBIDI_TYPE_AL)
    flags |= TS_CHAR_RTL | TS_CHAR_NEEDS_SHAPING | TS_CHAR_RUN_SHAPER;
  if (type == FRIBIDI_TYPE_AN) flags |= TS_CHAR_NEEDS_SHAPING | TS_CHAR_RUN_SHAPER;
  if (is_bidi_control(code) || code == 0x200C || code == 0x200D)
    flags |= TS_CHAR_CONTROL | TS_CHAR_NEEDS_SHAPING | TS_CHAR_RUN_SHAPER;
  FriBidiChar mirror;
  if (fribidi_get_mirror_char(code, &mirror)) flags |= TS_CHAR_MIRRORED | TS_CHAR_NEEDS_SHAPING;
  if (is_mark(hb_unicode_general_category(default_unicode(), code)))
    flags |= TS_CHAR_MARK | TS_CHAR_NEEDS_SHAPING | TS_CHAR_RUN_SHAPER;
  if (!is_simple_script(script_of(code))) flags |= TS_CHAR_NEEDS_SHAPING | TS_CHAR_RUN_SHAPER;
  return flags;
}

int32_t TsShaper_bidiSetLevels(TsShaper* s, TsShaperText* t, int32_t start, int32_t end, uint8_t* para_level,
                               uint8_t* rtl, uint8_t direction) {
  // Set before the checks, so after an error or an empty range the caller has the requested
  // direction and no right-to-left text.
  if (para_level) *para_level = direction ? 1 : 0;
  if (rtl) *rtl = 0;
  if (!s) return TS_ERR_ARGUMENT;
  int32_t rc;
  if (!range(t, start, end, &rc)) return rc;
  const int n = end - start + 1;
  std::vector<FriBidiChar> codes(n);
  std::vector<FriBidiCharType> types(n);
  std::vector<FriBidiBracketType> brackets(n);
  std::vector<FriBidiLevel> levels(n);
  for (int i = 0; i < n; ++i) codes[i] = t->chars[start + i].code;
  fribidi_get_bidi_types(codes.data(), n, types.data());
  fribidi_get_bracket_types(codes.data(), n, types.data(), brackets.data());
  FriBidiParType base = direction ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  FriBidiLevel max = fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data());
  // FriBidi returns the highest level plus one, so even plain left-to-right text gives 1 and 0
  // means failure.
  if (max == 0) return TS_ERR_BIDI;
  bool any = false;
  for (int i = 0; i < n; ++i) {
    TsShaperChar& r = t->chars[start + i];
    r.level = static_cast<uint8_t>(levels[i]);
    r.bidi_type = types[i];
    // Counts even levels too: digits inside right-to-left text get level 2 and also need
    // reordering.
    if (levels[i] > 0) any = true;
  }
  if (para_level) *para_level = static_cast<uint8_t>(FRIBIDI_DIR_TO_LEVEL(base));
  if (rtl) *rtl = any ? 1 : 0;
  return 0;
}

int32_t TsShaper_markBoundaries(TsShaper* s, TsShaperText* t, const void*, int32_t start, int32_t end, int32_t*) {
  if (!s) return TS_ERR_ARGUMENT;
  int32_t rc;
  if (!range(t, start, end, &rc)) return rc;
  hb_unicode_funcs_t* u = default_unicode();
  uint32_t prev = 0;
  hb_unicode_general_category_t prev_gc = HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR;
  for (int32_t i = start; i <= end; ++i) {
    TsShaperChar& r = t->chars[i];
    const uint32_t c = r.code;
    const hb_unicode_general_category_t gc = hb_unicode_general_category(u, c);
    // Clears just the flags set here, so the marking can be repeated and a mirrored flag survives.
    uint16_t f = static_cast<uint16_t>(r.flags & ~(TS_FLAG_CLUSTER | TS_FLAG_WORD | TS_FLAG_LINE));
    const bool joins = is_mark(gc) || c == 0x200D || c == 0x200C || (c >= 0xFE00 && c <= 0xFE0F);
    // A character after a zero width joiner stays in the cluster, which keeps joined emoji
    // together.
    if (i == start || (!joins && prev != 0x200D)) f |= TS_FLAG_CLUSTER;
    // A word starts at a letter or number behind something that is neither. In "can't" both c and
    // t are marked, because the apostrophe is punctuation.
    if (is_word_char(gc) && (i == start || (!is_word_char(prev_gc) && !is_mark(prev_gc)))) f |= TS_FLAG_WORD;
    // The three excluded codes are no-break spaces, which must not offer a line break.
    const bool prev_space =
        prev_gc == HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR && prev != 0xA0 && prev != 0x202F && prev != 0x2007;
    const bool prev_hyphen = prev == '-' || prev == 0x2010 || prev == 0x2013;
    // The break goes before the first non-space: in "a  b" the second space gets no flag and b
    // does. In "a-b" it is b as well.
    if (i > start && !joins && gc != HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR && (prev_space || prev_hyphen))
      f |= TS_FLAG_LINE;
    r.flags = f;
    // Marks are skipped so that a letter behind an accented one does not look like a new word.
    // prev does move on, because the joiner and hyphen tests need the direct neighbour.
    if (!is_mark(gc)) prev_gc = gc;
    prev = c;
  }
  return 0;
}

int32_t TsShaper_bidiMirrorChars(TsShaper* s, TsShaperText* t, int32_t start, int32_t end) {
  if (!s) return TS_ERR_ARGUMENT;
  int32_t rc;
  if (!range(t, start, end, &rc)) return rc;
  for (int32_t i = start; i <= end; ++i) {
    TsShaperChar& r = t->chars[i];
    // Needs the levels from TsShaper_bidiSetLevels; odd ones run right to left. The flag keeps a
    // second call from turning ')' back into '('.
    if (!(r.level & 1) || (r.flags & TS_FLAG_MIRRORED)) continue;
    FriBidiChar m;
    if (fribidi_get_mirror_char(r.code, &m)) {
      r.original = r.code;
      r.code = m;
      r.flags |= TS_FLAG_MIRRORED;
    }
  }
  return 0;
}

int32_t TsShaper_shape(TsShaper* s, TsShaperFont* font, TsShaperText* t, int32_t start, int32_t end, void* user,
                       int32_t* delta) {
  if (!s || !font) return TS_ERR_ARGUMENT;
  if (!s->ready) return TS_ERR_NOT_READY;
  int32_t rc;
  if (!range(t, start, end, &rc)) return rc;
  // Must be set before any HarfBuzz call, since the font callbacks read it.
  font->current_user = user ? user : font->user;
  if (!ensure_hb_font(font)) return TS_ERR_NO_MEMORY;
  const int32_t xs = font->funcs.xScale ? font->funcs.xScale(font->current_user) : 0;
  const int32_t ys = font->funcs.yScale ? font->funcs.yScale(font->current_user) : 0;
  hb_font_set_scale(font->font, xs, ys);
  // The scale is read as 16.16 fixed point: 1572864 >> 16 gives 24 pixels per em. Zero or negative
  // scales give 0.
  hb_font_set_ppem(font->font, static_cast<unsigned>(xs > 0 ? xs >> 16 : 0),
                   static_cast<unsigned>(ys > 0 ? ys >> 16 : 0));

  const int n = end - start + 1;
  const TsShaperChar* in = t->chars + start;
  std::vector<uint32_t> codes(n);
  std::vector<hb_script_t> scripts(n);
  for (int i = 0; i < n; ++i) {
    codes[i] = in[i].code;
    scripts[i] = script_of(in[i].original && (in[i].flags & TS_FLAG_MIRRORED) ? in[i].original : in[i].code);
  }
  // Common and inherited characters take the script before them, or the
  // first one after them at the start of the text.
  hb_script_t last = HB_SCRIPT_COMMON;
  // Finds the script for weak characters at the start. If the range has none but weak ones, last
  // stays common.
  for (int i = 0; i < n; ++i)
    if (!is_weak_script(scripts[i])) {
      last = scripts[i];
      break;
    }
  // Common, Latin, common, Greek thus becomes Latin, Latin, Latin, Greek, so punctuation does not
  // split a run.
  for (int i = 0; i < n; ++i) {
    if (is_weak_script(scripts[i]))
      scripts[i] = last;
    else
      last = scripts[i];
  }

  std::vector<TsShaperChar> out;
  out.reserve(static_cast<size_t>(n) + 8);
  const hb_tag_t rtlm = HB_TAG('r', 't', 'l', 'm');
  std::vector<hb_feature_t> features;
  // Each round shapes one run, i up to but not including j, with the same level and script, as a
  // HarfBuzz buffer has one direction and one script.
  for (int i = 0; i < n;) {
    int j = i + 1;
    while (j < n && in[j].level == in[i].level && scripts[j] == scripts[i]) ++j;
    const bool backward = in[i].level & 1;
    hb_buffer_t* b = s->buffer;
    hb_buffer_clear_contents(b);
    hb_buffer_set_unicode_funcs(b, s->unicode);
    hb_buffer_set_direction(b, backward ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(b, scripts[i]);
    hb_buffer_set_invisible_glyph(b, TS_GLYPH_INVISIBLE);
    hb_buffer_set_flags(
        b, static_cast<hb_buffer_flags_t>((i == 0 ? HB_BUFFER_FLAG_BOT : 0) | (j == n ? HB_BUFFER_FLAG_EOT : 0)));
    // Passes the whole range and picks the run by offset and length. HarfBuzz can then see the
    // characters around the run, which Arabic joining needs, and its cluster values are indices
    // into the range, not into the run.
    hb_buffer_add_codepoints(b, codes.data(), n, static_cast<unsigned>(i), j - i);
    // A mirrored character already has its mirrored form; the font's own
    // mirrored glyphs must not turn it back.
    features.clear();
    // The feature range also counts from the start of the range, like the clusters: k to k + 1
    // covers one character.
    for (int k = i; k < j; ++k)
      if (in[k].flags & TS_FLAG_MIRRORED) features.push_back(hb_feature_t{rtlm, 0, unsigned(k), unsigned(k) + 1});
    hb_shape(font->font, b, features.data(), static_cast<unsigned>(features.size()));
    if (!hb_buffer_allocation_successful(b)) return TS_ERR_SHAPE;
    if (backward) hb_buffer_reverse(b);  // back to logical order; reordering comes later
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(b, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(b, &count);
    unsigned prev_cluster = ~0u;
    for (unsigned g = 0; g < count; ++g) {
      // The cluster names the first source character of a glyph: a ligature of characters 3 to 5
      // yields one record copied from in[3].
      const unsigned p = info[g].cluster < static_cast<unsigned>(n) ? info[g].cluster : static_cast<unsigned>(i);
      TsShaperChar r = in[p];
      r.glyph = info[g].codepoint <= TS_GLYPH_INVISIBLE ? static_cast<uint16_t>(info[g].codepoint) : TS_GLYPH_NONE;
      r.script = static_cast<uint32_t>(scripts[i]);
      r.cluster = in[p].index;
      // When one character yields several glyphs, only the first record keeps the boundary flags,
      // so the character is not counted twice.
      if (p == prev_cluster) r.flags &= static_cast<uint16_t>(~(TS_FLAG_CLUSTER | TS_FLAG_WORD | TS_FLAG_LINE));
      prev_cluster = p;
      r.x_advance = pos[g].x_advance;
      r.y_advance = pos[g].y_advance;
      r.x_offset = pos[g].x_offset;
      r.y_offset = pos[g].y_offset;
      out.push_back(r);
    }
    i = j;
  }
  hb_buffer_clear_contents(s->buffer);

  // The results are still in out, so an error up to here leaves the records as they were. in
  // points into t->chars and must not be used once the capacity has grown.
  const uint64_t needed = static_cast<uint64_t>(start) + out.size();
  if (needed > 0x7FFFFFFF) return TS_ERR_NO_MEMORY;
  if (needed > t->capacity) {
    rc = TsShaperText_setCapacity(t, static_cast<uint32_t>(needed));
    if (rc) return rc;
  }
  if (!out.empty()) memcpy(t->chars + start, out.data(), out.size() * sizeof(TsShaperChar));
  // The shaped range becomes the end of the text; records behind it are not moved along.
  t->length = static_cast<uint32_t>(needed);
  // Remembered for TsShaper_bidiReorder. If characters 0 to 9 become 8 records, the end changes
  // from 9 to 7 and -2 is added to *delta, which the caller must have initialised.
  t->shaped_start = start;
  t->shaped_end_before = end;
  t->shaped_end_after = start + static_cast<int32_t>(out.size()) - 1;
  if (delta) *delta += static_cast<int32_t>(out.size()) - n;
  return 0;
}

int32_t TsShaper_bidiReorder(TsShaper* s, TsShaperText* t, int32_t start, int32_t end, uint8_t para_level) {
  if (!s) return TS_ERR_ARGUMENT;
  // Lets the caller pass the range it gave to TsShaper_shape, although the number of records may
  // have changed since.
  if (t && t->shaped_start >= 0 && start == t->shaped_start && end == t->shaped_end_before) end = t->shaped_end_after;
  int32_t rc;
  if (!range(t, start, end, &rc)) return rc;
  const int n = end - start + 1;
  std::vector<FriBidiCharType> types(n);
  std::vector<FriBidiLevel> levels(n);
  std::vector<FriBidiStrIndex> map(n);
  for (int i = 0; i < n; ++i) {
    types[i] = t->chars[start + i].bidi_type;
    levels[i] = static_cast<FriBidiLevel>(t->chars[start + i].level);
    map[i] = i;
  }
  FriBidiParType base = (para_level & 1) ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  // Needs the bidi types because trailing white space falls back to the paragraph level. It
  // changes levels, which is a copy, and fills map so that map[i] is the logical index shown at
  // visual place i.
  if (fribidi_reorder_line(0, types.data(), n, 0, base, levels.data(), nullptr, map.data()) == 0) return TS_ERR_BIDI;
  std::vector<TsShaperChar> logical(t->chars + start, t->chars + start + n);
  // Checks the whole map before the first write, so a bad index leaves the text in logical order.
  for (int i = 0; i < n; ++i) {
    if (map[i] < 0 || map[i] >= n) return TS_ERR_BIDI;
  }
  // Reads from the copy because the records are overwritten on the way. Levels 0, 1, 1, 0 give the
  // map 0, 2, 1, 3. A second call would permute the visual order again, so this step runs once
  // after shaping.
  for (int i = 0; i < n; ++i) t->chars[start + i] = logical[map[i]];
  return 0;
}

}  // extern "C"
