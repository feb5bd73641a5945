// The text shaping bridge: the engine's texts become glyph records of the design
// font, character by character for plain texts and through the text shaper (bidi
// levels, boundaries, mirroring, OpenType shaping, visual order) for texts that
// need it; and the font callbacks through which the shaper reaches the font engine.
#include <cstring>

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

}  // namespace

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
  rc = TsShaper_shape(shaper, eglFontEngine.shaperFont, object, 0, last, &eglFontEngine, &delta);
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
