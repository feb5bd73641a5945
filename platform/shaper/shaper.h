// The text-shaper kit: bidirectional levels, boundaries, mirroring, OpenType
// shaping and reordering of a text held as character records, on FriBidi and
// HarfBuzz.
//
// A text object holds records (TsShaperChar, 68 bytes each). The caller puts
// one character in each record (code point and logical index, the rest 0)
// and runs the steps on an index range start..end of the object (end < start
// is an empty range; every step then does nothing and returns 0):
//   TsShaper_bidiSetLevels    levels by the Unicode bidirectional algorithm;
//   TsShaper_markBoundaries   cluster, word and line-break boundaries;
//   TsShaper_bidiMirrorChars  mirrored characters at right-to-left levels
//                             (each record is mirrored at most once);
//   TsShaper_shape            each run of one level and one script through the
//                             font's OpenType tables: the records become glyph
//                             records, in logical order; the count may change
//                             and the change is added to *delta; the object
//                             grows when the glyphs need more records than it
//                             has;
//   TsShaper_bidiReorder      visual order. A range that ends where the last
//                             shaped range ended before shaping reaches to
//                             where it ends after shaping, so a caller may pass
//                             the range it shaped.
// Records after a shaped range's end are not part of the text.
//
// Glyph index 0 is a character the font lacks; 0xFFFE a record that draws
// nothing (controls and other default-ignorable characters).
//
// A shaper font reaches its font only through its eight callbacks
// (TsShaperFontFuncs); each gets the user data of the shaping call (or, when
// that is null, of the font). Every step returns 0 or a TS_ERR_ code.
#ifndef HMI_PLATFORM_SHAPER_SHAPER_H
#define HMI_PLATFORM_SHAPER_SHAPER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Error codes.
#define TS_ERR_ARGUMENT 1  // a null object or a range outside the text object
#define TS_ERR_NO_MEMORY 2
#define TS_ERR_NOT_READY 3  // the shaper was not initialised
#define TS_ERR_BIDI 4       // the bidirectional algorithm failed
#define TS_ERR_SHAPE 5      // OpenType shaping failed

// Character properties (TsShaper_charFlags).
#define TS_CHAR_NEEDS_SHAPING 0x01u  // needs more than a character-by-character mapping
#define TS_CHAR_RTL 0x02u            // a strong right-to-left character
#define TS_CHAR_MIRRORED 0x04u       // has a mirrored form at right-to-left levels
#define TS_CHAR_RUN_SHAPER \
  0x08u                        // the shaper must run: right-to-left, joining or
                               // complex script, combining mark, bidi control
#define TS_CHAR_MARK 0x10u     // a combining mark
#define TS_CHAR_CONTROL 0x20u  // a bidi or joining control

// Record flags (TsShaperChar.flags).
#define TS_FLAG_CLUSTER 0x01u    // a grapheme cluster starts here
#define TS_FLAG_WORD 0x02u       // a word starts here
#define TS_FLAG_LINE 0x04u       // a line may break before this record
#define TS_FLAG_MIRRORED 0x100u  // code was mirrored; `original` holds the character

#define TS_GLYPH_NONE 0u
#define TS_GLYPH_INVISIBLE 0xFFFEu

typedef struct TsShaperChar {
  uint32_t code;   // 0: the character (mirrored when flagged)
  uint32_t index;  // 4: logical index of the character in the input text
  uint16_t glyph;  // 8: glyph index after shaping
  uint16_t flags;  // 10: TS_FLAG_
  uint8_t level;   // 12: bidi level
  uint8_t reserved8;
  uint16_t reserved16;
  uint32_t original;   // 16: the character before mirroring
  uint32_t script;     // 20: ISO 15924 tag of the run
  uint32_t bidi_type;  // 24: bidi class of the character
  uint32_t cluster;    // 28: logical index of the first character of the glyph's cluster
  int32_t x_advance;   // 32: 16.16 pixels at the font's scale
  int32_t y_advance;   // 36
  int32_t x_offset;    // 40
  int32_t y_offset;    // 44
  uint32_t spare[5];   // 48
} TsShaperChar;

// Memory for the kit's objects; null everywhere means the C heap.
typedef struct TsShaperMem {
  void* (*alloc)(void* context, size_t size);
  void (*release)(void* context, void* block);
  void* context;
} TsShaperMem;

typedef struct TsShaperText {
  TsShaperChar* chars;
  uint32_t capacity;  // records in chars
  uint32_t length;    // records in use after the last shaping
  // Kept by the kit: the last shaped range.
  int32_t shaped_start;
  int32_t shaped_end_before;
  int32_t shaped_end_after;
  TsShaperMem* mem;
} TsShaperText;

typedef struct TsShaper TsShaper;
typedef struct TsShaperFont TsShaperFont;
typedef struct TsShaperTableCache TsShaperTableCache;

// The font callbacks, in this order.
typedef struct TsShaperFontFuncs {
  // 0: a design-unit vector in 16.16 pixels at the current scale.
  int32_t (*designToPixels)(void* user, int32_t x, int32_t y, int32_t* out_x, int32_t* out_y);
  // 1: the advance of a glyph (vertical 0 horizontal, 1 vertical), 16.16 pixels; 1 when known.
  int32_t (*glyphAdvance)(void* user, uint32_t glyph, int32_t vertical, int32_t* dx, int32_t* dy);
  // 2, 3: the current scale, 16.16 pixels per em.
  int32_t (*xScale)(void* user);
  int32_t (*yScale)(void* user);
  // 4: the glyph index of a character; 0 when answered.
  int32_t (*charToGlyph)(void* user, int32_t code, uint32_t* glyph);
  // 5: a contour point of a glyph in 16.16 pixels; 1 when known. May be null.
  int32_t (*glyphPoint)(void* user, uint32_t glyph, uint32_t point, int32_t* x, int32_t* y);
  // 6: a font table by tag; its length in bytes to *length. Null when the
  //    font has none.
  const void* (*getTable)(void* user, uint32_t tag, uint32_t* length);
  // 7: the font is released.
  int32_t (*release)(void* user);
} TsShaperFontFuncs;

// How the table cache reaches a font's tables. The block may be a temporary:
// the cache keeps what it needs of it.
typedef struct TsShaperTableAccess {
  void* user;
  uint32_t (*tableTag)(uint32_t tag);                         // the tag the font files a table under
  void* (*tableData)(void* table);                            // the first byte of a loaded table
  int32_t (*tableStillValid)(void* user, void* table);        // 0 makes the cache load it again
  void* (*load)(void* user, uint32_t tag, uint32_t* length);  // null when there is none
  int32_t (*release)(void* user, void* table);
} TsShaperTableAccess;

TsShaper* TsShaper_new(TsShaperMem* mem);
int32_t TsShaper_init(TsShaper* shaper);
void TsShaper_delete(TsShaper* shaper);

TsShaperTableCache* TsShaper_tableCacheNew(TsShaperMem* mem);
// A cached table (loaded on first use); null when the font has none.
const void* TsShaper_tableCacheGet(TsShaperTableCache* cache, const TsShaperTableAccess* access, uint32_t tag,
                                   uint32_t* length);
// Releases every cached table through its access block's release.
void TsShaper_tableCacheDelete(TsShaperTableCache* cache);

TsShaperFont* TsShaperFont_new(TsShaperMem* mem, const TsShaperFontFuncs* funcs, void* user);
void TsShaperFont_delete(TsShaperFont* font);

TsShaperText* TsShaperText_new(TsShaperMem* mem);
// Room for at least `records` records; existing records are kept.
int32_t TsShaperText_setCapacity(TsShaperText* text, uint32_t records);
void TsShaperText_delete(TsShaperText* text);

uint32_t TsShaper_charFlags(uint32_t code);

// direction 0: left-to-right paragraph, any other value right-to-left.
// *para_level gets the paragraph level, *rtl 1 when any level is above 0.
int32_t TsShaper_bidiSetLevels(TsShaper* shaper, TsShaperText* text, int32_t start, int32_t end, uint8_t* para_level,
                               uint8_t* rtl, uint8_t direction);
int32_t TsShaper_markBoundaries(TsShaper* shaper, TsShaperText* text, const void* dictionary, int32_t start,
                                int32_t end, int32_t* delta);
int32_t TsShaper_bidiMirrorChars(TsShaper* shaper, TsShaperText* text, int32_t start, int32_t end);
int32_t TsShaper_shape(TsShaper* shaper, TsShaperFont* font, TsShaperText* text, int32_t start, int32_t end, void* user,
                       int32_t* delta);
int32_t TsShaper_bidiReorder(TsShaper* shaper, TsShaperText* text, int32_t start, int32_t end, uint8_t para_level);

#ifdef __cplusplus
}

static_assert(sizeof(TsShaperChar) == 68, "a character record is 68 bytes");
static_assert(offsetof(TsShaperChar, code) == 0 && offsetof(TsShaperChar, index) == 4 &&
                  offsetof(TsShaperChar, glyph) == 8,
              "the fields callers fill and read are fixed");
static_assert(sizeof(TsShaperFontFuncs) == 8 * sizeof(void*), "eight callback slots");
#endif

#endif
