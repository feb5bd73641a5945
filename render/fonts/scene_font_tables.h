// The design's font tables: the seven design fonts with their names, the header
// row that is each font's handle, the pixel formats, and the glyph slots of the
// glyph cache. They are compiled with the design; the font layer is their only
// user apart from the font names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cwchar>

// One glyph slot of the glyph cache.
struct EglGlyphSlot {
  uint16_t glyph;    // glyph index, 0 = empty
  uint8_t advance;   // pixels
  uint8_t width;     // bitmap width in pixels
  int8_t left;       // left bearing of the glyph map
  int16_t lock;      // pending render lists that draw this glyph (changed atomically)
  uint32_t x;        // x of the glyph's cell in the font's band
  uint32_t texture;  // physical address of the cell; kEglGlyphNotRendered, or 0 in a never-used slot
};

constexpr uint32_t kEglGlyphNotRendered = 0xFFFFFFFFu;

// A design font: its name (XLFD form) and its font handle once opened.
struct SceneFontEntry {
  const wchar_t* name;
  uintptr_t handle;  // the font's hmi_fontHeaders row, 0 until opened
};

// The header row of a design font; a pointer to it is the font handle.
struct SceneFontHeader {
  uint16_t slots;      // glyph slots of the font
  uint16_t firstSlot;  // row of hmi_fontChars
  uint16_t maxWidth;   // largest glyph width
  uint16_t maxHeight;  // largest glyph height: the height of the font's band
  uint16_t fontIndex;  // row of hmi_fonts, sceneFontFormats and the cache records
};

// Pixel format of a design font.
struct SceneFontFormat {
  uint32_t dataSize;
  uint32_t xSize;    // 16.16 pixels (the integer size in the upper half)
  int16_t ySize;     // pixels
  int16_t ascent;    // band row of the baseline
  int16_t bandRow;   // first texture row of the font's band
  int16_t reserved;  // 12
  uint32_t zero;
};
static_assert(sizeof(SceneFontHeader) == 10, "five u16");
static_assert(sizeof(SceneFontFormat) == 20, "a format row is 20 bytes");

constexpr int32_t kSceneFonts = 7;
constexpr int32_t kSceneGlyphSlots = 525;

extern SceneFontEntry hmi_fonts[];
extern const int32_t hmi_fonts_count;
extern const SceneFontHeader hmi_fontHeaders[];
extern const SceneFontFormat sceneFontFormats[];
extern EglGlyphSlot hmi_fontChars[];
