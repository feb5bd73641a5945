// The text shaping bridge: the engine's texts become glyph records of the design
// font, character by character for plain texts and through the text shaper (bidi
// levels, boundaries, mirroring, OpenType shaping, visual order) for texts that
// need it; and the font callbacks through which the shaper reaches the font engine.
#include <cstring>
#include <vector>

#include "egl_font.h"
#include "egl_font_internal.h"

using egl_font::sayf;

uint8_t eglTextDirection = 0;

namespace {

EglFontEngine* block_of(void* user) { return static_cast<EglFontEngine*>(user); }

FsState* state_of(void* user) {
  EglFontEngine* block = block_of(user);
  return block != nullptr ? block->state : nullptr;
}

int32_t shaperfont_designToPixels(void* user, int32_t x, int32_t y, int32_t* outX, int32_t* outY) {
  int32_t dummyX = 0;
  int32_t dummyY = 0;
  if (outX == nullptr) outX = &dummyX;
  if (outY == nullptr) outY = &dummyY;
  *outX = 0;
  *outY = 0;
  FsState* state = state_of(user);
  if (state == nullptr) return 0;
  alignas(FsFontMetrics) uint8_t scratch[egl_font::kMetricsBytes];
  auto* metrics = reinterpret_cast<FsFontMetrics*>(scratch);
  if (FS_get_font_metrics(state, metrics) != 0) return 0;
  int32_t upem = metrics->units_per_em;
  if (upem < 16) upem = 16;
  if (upem > 16386) upem = 16386;
  const FS_FIXED fx = FS_fixed_div(x, upem);
  const FS_FIXED fy = FS_fixed_div(y, upem);
  FS_FIXED xx = 0, xy = 0, yx = 0, yy = 0;
  if (FS_get_scale(state, &xx, &xy, &yx, &yy) != 0) return 0;
  *outX = FS_fixed_mul(xx, fx) + FS_fixed_mul(xy, fy);
  *outY = FS_fixed_mul(yx, fx) + FS_fixed_mul(yy, fy);
  return 0;
}

int32_t shaperfont_glyphAdvance(void* user, uint32_t glyph, int32_t vertical, int32_t* dx, int32_t* dy) {
  FsState* state = state_of(user);
  if (state == nullptr) return 0;
  return FS_get_glyph_advance(state, glyph & 0xFFFFu, 1, vertical, dx, dy) == 0 ? 1 : 0;
}

int32_t shaperfont_xScale(void* user) {
  FsState* state = state_of(user);
  FS_FIXED m[4] = {};
  if (state == nullptr || FS_get_scale(state, &m[0], &m[1], &m[2], &m[3]) != 0) return 0;
  return m[0];
}

int32_t shaperfont_yScale(void* user) {
  FsState* state = state_of(user);
  FS_FIXED m[4] = {};
  if (state == nullptr || FS_get_scale(state, &m[0], &m[1], &m[2], &m[3]) != 0) return 0;
  return m[3];
}

int32_t shaperfont_charToGlyph(void* user, int32_t code, uint32_t* glyph) {
  uint32_t dummy = 0;
  if (glyph == nullptr) glyph = &dummy;
  *glyph = 0;
  FsState* state = state_of(user);
  if (state == nullptr) return 2;
  if (code < 0) return 413;
  *glyph = FS_char_to_glyph(state, static_cast<uint32_t>(code));
  return 0;
}

uint32_t shaperfont_passThrough1(uint32_t tag) { return tag; }

void* shaperfont_passThrough2(void* table) { return table; }

int32_t shaperfont_returnOne(void*, void*) { return 1; }

void* shaperfont_tableLoad(void* user, uint32_t tag, uint32_t* length) {
  FsState* state = state_of(user);
  if (state == nullptr) return nullptr;
  uint32_t dummy = 0;
  return FS_get_font_table(state, tag, FS_TABLE_OF_FONT, length != nullptr ? length : &dummy);
}

int32_t shaperfont_tableFree(void* user, void* table) {
  FsState* state = state_of(user);
  if (state == nullptr) return 2;
  if (table == nullptr) return 0;
  return FS_free_font_table(state, table) != 0 ? 408 : 0;
}

const void* shaperfont_getTable(void* user, uint32_t tag, uint32_t* length) {
  EglFontEngine* block = block_of(user);
  if (block == nullptr) return nullptr;
  const TsShaperTableAccess access = {block,
                                      shaperfont_passThrough1,
                                      shaperfont_passThrough2,
                                      shaperfont_returnOne,
                                      shaperfont_tableLoad,
                                      shaperfont_tableFree};
  return TsShaper_tableCacheGet(block->tableCache, &access, tag, length);
}

int32_t shaperfont_release(void*) { return 0; }

// Fills records 0..n-1 with the characters (the rest of each record zeroed) and
// returns the characters' property flags combined. The text object grows to the
// text's length first; false when it cannot.
bool fill_records(int32_t n, const wchar_t* text, uint32_t* flags) {
  *flags = 0;
  TsShaperText* object = eglFontEngine.text;
  if (object == nullptr || text == nullptr || n < 0) return false;
  const uint32_t records = static_cast<uint32_t>(n);
  if (records > object->capacity && TsShaperText_setCapacity(object, records) != 0) return false;
  if (records > object->capacity) return false;
  for (uint32_t i = 0; i < records; ++i) {
    TsShaperChar& c = object->chars[i];
    std::memset(&c, 0, sizeof c);
    c.code = static_cast<uint32_t>(text[i]);
    c.index = i;
    *flags |= TsShaper_charFlags(c.code);
  }
  return true;
}

// A component of the linked font other than the first, as the shaper sees it:
// its own OpenType tables and its own glyph numbers (the font engine's numbers
// less the component's first). Made when a text first needs it.
struct FaceShaping {
  uint32_t component = 0;
  uint32_t first = 0;
  uint32_t glyphs = 0;  // glyph numbers below first + glyphs belong to the component
  TsShaperFont* font = nullptr;
  TsShaperTableCache* cache = nullptr;
};
constexpr uint32_t kShapingFaces = 8;
FaceShaping faces[kShapingFaces];

FaceShaping* face_of(void* user) { return static_cast<FaceShaping*>(user); }

int32_t faceshaping_designToPixels(void*, int32_t x, int32_t y, int32_t* outX, int32_t* outY) {
  return shaperfont_designToPixels(&eglFontEngine, x, y, outX, outY);
}

int32_t faceshaping_glyphAdvance(void* user, uint32_t glyph, int32_t vertical, int32_t* dx, int32_t* dy) {
  return shaperfont_glyphAdvance(&eglFontEngine, face_of(user)->first + glyph, vertical, dx, dy);
}

int32_t faceshaping_xScale(void*) { return shaperfont_xScale(&eglFontEngine); }

int32_t faceshaping_yScale(void*) { return shaperfont_yScale(&eglFontEngine); }

int32_t faceshaping_charToGlyph(void* user, int32_t code, uint32_t* glyph) {
  uint32_t dummy = 0;
  if (glyph == nullptr) glyph = &dummy;
  *glyph = 0;
  FsState* state = eglFontEngine.state;
  if (state == nullptr) return 2;
  if (code < 0) return 413;
  const FaceShaping* f = face_of(user);
  const uint32_t g = FS_char_to_glyph(state, static_cast<uint32_t>(code));
  if (g >= f->first && g < f->first + f->glyphs) *glyph = g - f->first;
  return 0;
}

void* faceshaping_tableLoad(void* user, uint32_t tag, uint32_t* length) {
  FsState* state = eglFontEngine.state;
  if (state == nullptr) return nullptr;
  uint32_t dummy = 0;
  return FS_get_font_table(state, tag, FS_TABLE_OF_COMPONENT(face_of(user)->component),
                           length != nullptr ? length : &dummy);
}

int32_t faceshaping_tableFree(void*, void* table) { return shaperfont_tableFree(&eglFontEngine, table); }

const void* faceshaping_getTable(void* user, uint32_t tag, uint32_t* length) {
  FaceShaping* f = face_of(user);
  const TsShaperTableAccess access = {f,
                                      shaperfont_passThrough1,
                                      shaperfont_passThrough2,
                                      shaperfont_returnOne,
                                      faceshaping_tableLoad,
                                      faceshaping_tableFree};
  return TsShaper_tableCacheGet(f->cache, &access, tag, length);
}

const TsShaperFontFuncs faceshaping_funcs = {
    faceshaping_designToPixels, faceshaping_glyphAdvance, faceshaping_xScale,   faceshaping_yScale,
    faceshaping_charToGlyph,    nullptr,                  faceshaping_getTable, shaperfont_release,
};

// The component holding a glyph of the font engine, or -1 (no glyph, or no font).
int32_t component_of(uint32_t glyph, uint32_t* first) {
  uint32_t component = 0;
  if (glyph == 0 || FS_get_glyph_component(eglFontEngine.state, glyph, &component, first) != 0) return -1;
  return static_cast<int32_t>(component);
}

// The shaping of component k (k > 0), made on first use; null when it cannot be.
FaceShaping* face_shaping(uint32_t k, uint32_t first) {
  if (k >= kShapingFaces) return nullptr;
  FaceShaping& f = faces[k];
  if (f.font != nullptr) return &f;
  f.component = k;
  f.first = first;
  // The component ends where the next begins, or at the font's last glyph.
  uint32_t next_first = 0;
  uint32_t c = 0;
  f.glyphs = 0;
  for (uint32_t g = first; g < 0x10000u; ++g) {
    if (FS_get_glyph_component(eglFontEngine.state, g, &c, &next_first) != 0 || c != k) break;
    ++f.glyphs;
  }
  f.cache = TsShaper_tableCacheNew(nullptr);
  f.font = f.cache != nullptr ? TsShaperFont_new(nullptr, &faceshaping_funcs, &f) : nullptr;
  if (f.font == nullptr) {
    if (f.cache != nullptr) TsShaper_tableCacheDelete(f.cache);
    f = FaceShaping{};
    return nullptr;
  }
  return &f;
}

// Shapes records first..last, which one component serves, with that component's
// tables; the glyphs come back in the font engine's numbering.
int32_t shape_run(int32_t first, int32_t last, int32_t component, uint32_t base, int32_t* delta) {
  TsShaperText* object = eglFontEngine.text;
  if (component <= 0) {
    return TsShaper_shape(eglFontEngine.shaper, eglFontEngine.shaperFont, object, first, last, &eglFontEngine, delta);
  }
  FaceShaping* f = face_shaping(static_cast<uint32_t>(component), base);
  if (f == nullptr) return TS_ERR_NO_MEMORY;
  int32_t d = 0;
  const int32_t rc = TsShaper_shape(eglFontEngine.shaper, f->font, object, first, last, f, &d);
  if (rc != 0) return rc;
  for (int32_t i = first; i <= last + d; ++i) {
    uint16_t& g = object->chars[i].glyph;
    if (g != 0 && g < TS_GLYPH_INVISIBLE) g = static_cast<uint16_t>(g + f->first);
  }
  *delta += d;
  return 0;
}

}  // namespace

namespace egl_font {

void release_faces() {
  for (FaceShaping& f : faces) {
    if (f.font != nullptr) TsShaperFont_delete(f.font);
    if (f.cache != nullptr) TsShaper_tableCacheDelete(f.cache);
    f = FaceShaping{};
  }
}

}  // namespace egl_font

const TsShaperFontFuncs shaperfont_funcs = {
    shaperfont_designToPixels, shaperfont_glyphAdvance, shaperfont_xScale,   shaperfont_yScale,
    shaperfont_charToGlyph,    nullptr,                 shaperfont_getTable, shaperfont_release,
};

int egl_TextNeedsShaping(int32_t n, const wchar_t* text) {
  uint32_t flags = 0;
  if (!fill_records(n, text, &flags)) return 0;
  return (flags & TS_CHAR_NEEDS_SHAPING) != 0 ? 1 : 0;
}

int egl_ShapeText(int32_t n, const wchar_t* text) {
  uint32_t flags = 0;
  FsState* state = eglFontEngine.state;
  if (state == nullptr || !fill_records(n, text, &flags)) return -1;
  TsShaperText* object = eglFontEngine.text;

  if ((flags & TS_CHAR_RUN_SHAPER) == 0) {
    // Plain text: the character map alone, in logical order.
    for (int32_t i = 0; i < n; ++i) {
      object->chars[i].glyph = static_cast<uint16_t>(FS_char_to_glyph(state, object->chars[i].code));
    }
    return n;
  }

  TsShaper* shaper = eglFontEngine.shaper;
  const int32_t last = n - 1;
  int32_t delta = 0;
  uint8_t level = 0;
  uint8_t rtl = 0;
  int32_t rc = TsShaper_bidiSetLevels(shaper, object, 0, last, &level, &rtl, eglTextDirection);
  if (rc != 0) {
    sayf("TsShaper_bidiSetLevels %d\n", rc);
    return -1;
  }
  rc = TsShaper_markBoundaries(shaper, object, nullptr, 0, last, &delta);
  if (rc != 0) {
    sayf("TsShaper_markBoundaries %d\n", rc);
    return -1;
  }
  if (rtl == 1) {
    rc = TsShaper_bidiMirrorChars(shaper, object, 0, last);
    if (rc != 0) {
      sayf("TsShaper_bidiMirrorChars %d\n", rc);
      return -1;
    }
  }
  // Each run of characters that one component of the linked font serves is shaped
  // with that component's tables, the last run first so that the records before
  // it keep their places.
  std::vector<int32_t> component(static_cast<size_t>(n));
  std::vector<uint32_t> base(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    component[i] = component_of(FS_char_to_glyph(state, object->chars[i].code), &base[i]);
    // Characters without a glyph go with the run before them.
    if (component[i] < 0) {
      component[i] = i > 0 ? component[i - 1] : 0;
      base[i] = i > 0 ? base[i - 1] : 0;
    }
  }
  rc = 0;
  for (int32_t end = last; end >= 0 && rc == 0;) {
    int32_t start = end;
    while (start > 0 && component[start - 1] == component[end]) --start;
    rc = shape_run(start, end, component[end], base[end], &delta);
    end = start - 1;
  }
  if (rc != 0) {
    sayf("TsShaper_shape %d\n", rc);
    return -1;
  }
  if (rtl == 1) {
    rc = TsShaper_bidiReorder(shaper, object, 0, last, level);
    if (rc != 0) {
      sayf("TsShaper_bidiReorder %d\n", rc);
      return -1;
    }
  }
  return n + delta;
}

int egl_SetTextDirection(uint8_t direction) {
  eglTextDirection = direction;
  return 0;
}
