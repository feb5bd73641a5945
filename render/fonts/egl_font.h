// The font layer: the font engine started on the linked font, one glyph cache per
// design font (a range of glyph slots and a band of the shared 8-bit font texture),
// glyph bitmaps for image drawing, the glyph locks of the render lists, and the
// text shaping bridge (bidi levels, mirroring, OpenType shaping, visual order)
// between the engine's texts and the font's glyphs.
//
// Everything runs on the drawing thread except egl_ReleaseGlyphRefs, which runs
// in the display interrupt when a render list has finished.
#pragma once

#include <cstdint>
#include <cwchar>

#include "egl_font_calls.h"
#include "egl_types.h"
#include "fontkit/fontkit.h"
#include "scene_font_tables.h"
#include "shaper/shaper.h"

struct EglGC;
struct EglRenderList;

// The font handle is the font's header row.
using EglFont = SceneFontHeader;

// Glyph cache of one design font: the slots whose cells occupy the font's band,
// in increasing x; a null entry is a free place.
struct EglFontCache {
  FsGlyphMap* map;  // the glyph map being rendered
  int32_t next;     // list index where the last glyph was placed
  int32_t last;     // highest list index in use (at most 74)
  int32_t capacity;
  EglGlyphSlot** list;
};

// The font-engine handle block; the shaper's callbacks receive a pointer to it.
struct EglFontEngine {
  FsState* state;
  TsShaper* shaper;
  TsShaperFont* shaperFont;
  TsShaperText* text;
  TsShaperTableCache* tableCache;
};

// Font information (egl_QueryFont).
struct EglFontInfo {
  int32_t word0, word1, word2;
  int32_t height;  // the largest glyph height
  int32_t word4;
  int32_t word5;   // 0
  int32_t word6, word7;
  int32_t spacing;  // kEglFontFixed or kEglFontProportional
};
constexpr int32_t kEglFontFixed = 3;
constexpr int32_t kEglFontProportional = 4;

// The font texture: one 2048-byte-wide band per font.
constexpr uint32_t kEglFontTextureWidth = 2048;
constexpr uint32_t kEglFontTextureHeight = 245;

extern EglFontEngine eglFontEngine;
extern EglFontCache eglFontCache[kSceneFonts];
extern DrvVideoBuffer eglFontTexture;
extern EglBitmap eglGlyphBitmap;
extern uint8_t eglTextDirection;
extern const TsShaperFontFuncs shaperfont_funcs;

// Font engine (egl_Open / egl_Close): 0, or -1 when a step fails.
int startFontEngine();
int stopFontEngine();

// Fonts. A font is found only by its exact design name.
EglFont* egl_LoadFont(int display, const wchar_t* name);
int egl_UnloadFont(EglFont* font);
const wchar_t* egl_FontName(const EglFont* font);
int egl_QueryFont(const EglFont* font, EglFontInfo* info);
int egl_SetFont(EglGC* gc, const EglFont* font);
int egl_GetFont(EglGC* gc, const EglFont** font);
int egl_FontHeight(const EglFont* font);
int egl_FontMaxWidth(const EglFont* font);
// The font engine takes the font's pixel size: 0, or -1 on a font-engine error.
int egl_SetFontScale(const EglFont* font);
// The font listing lists nothing (-1); freeing a list does nothing (0).
int egl_ListFonts(int display, const void* query);
int egl_FreeFontList(int display, void* list);

// Glyphs. egl_GetGlyph gives the slot of shaped record k of the last shaping,
// rendered into the font's band (null for no glyph, a glyph that is not drawn, or
// no free slot); egl_FontLoadDIB the glyph bitmap of a slot (valid until the next
// glyph is loaded), or null when the glyph cannot be rendered.
EglGlyphSlot* egl_GetGlyph(const EglFont* font, int32_t k);
EglBitmap* egl_FontLoadDIB(const EglFont* font, EglGlyphSlot* slot);
// A render list locks the glyphs it draws until it has run: 1, or 0 when memory
// runs out (the glyph is then not locked).
int egl_ListRefGlyph(EglRenderList* list, EglGlyphSlot* slot);

// Shaping. Records of the text object hold the glyphs of the last shaping.
int egl_TextNeedsShaping(int32_t n, const wchar_t* text);
int egl_ShapeText(int32_t n, const wchar_t* text);
int egl_SetTextDirection(uint8_t direction);
