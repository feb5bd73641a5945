// The font-engine kit: linked TrueType fonts rendered into 8-bit coverage maps,
// on FreeType.
//
// A state is a record of FS_STATE_BYTES bytes that the caller provides; FS_init
// starts an engine in it with a heap of the given size, FS_exit stops it. The
// heap holds what the kit hands out: the linked-font records, glyph maps and
// font tables (FreeType's own working memory is not counted).
//
// Fonts. FS_load_font reads a linked font (see render/ltt/ltt.h and
// tools/ltt_builder) from a target path or from a memory image and returns its
// first name line; FS_set_font makes a loaded font current. Its components
// are TrueType files beside the linked font (line 1 of a component, a plain
// file name) or fonts embedded in the linked font ("embeddedoffset=",
// "embeddedsize="). A character is served by the first component whose ranges
// hold it (BMP: numbers 1 and 2 of the component; planes 1, 2 and 14: the
// "planeNrange1=" .. "planeNrange2=" keys) and whose character map has it,
// after the component's adjustments (records key, first, second: with second
// = 1 the characters from key up to the next key are drawn as first +
// (character - key)). Component number 3 is its size in percent (0 = 100);
// "bold=" with "boldpercent=" (percent of the em) emboldens and "italic="
// with "italicangle=" (degrees) slants its glyphs.
//
// Glyph indexes of a linked font are one space: component k's glyph g is
// base(k) + g, where base(k) is the number of glyphs of the components before
// it. Index 0 is the first component's missing-glyph symbol; the kit never
// gives 0xFFFE or above.
//
// Every call records its result as the state's last error (FS_error): 0, or
// one of the FS_ERR_ codes below, or the reader's code (LTT_ERR_ in
// render/ltt/ltt.h) for a linked font the reader refuses. After FS_exit, or
// on a state that was never started, every call fails with FS_ERR_STATE.
#ifndef HMI_PLATFORM_FONTKIT_FONTKIT_H
#define HMI_PLATFORM_FONTKIT_FONTKIT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t FS_FIXED;  // 16.16

// Sizes of the records the caller provides.
#define FS_STATE_BYTES 116
#define FS_FONT_METRICS_BYTES 2364

// Flags (FS_set_flags). A value with its top bit set clears the flags that
// are 0 in it (the complement of a flag clears that flag); any other value
// sets its flags. Unknown flags are refused.
#define FLAGS_GLYPH_INDEX 0x4000u        // FS_get_glyphmap takes a glyph index, not a character
#define FLAGS_FORCE_AUTOHINT 0x1000000u  // hint every glyph with the auto-hinter

// Glyph map kinds (FS_get_glyphmap).
#define FS_MAP_GRAY8 2048u  // 8-bit coverage, 0 = none, 255 = full

// Where FS_get_font_table takes a table from.
#define FS_TABLE_OF_FONT 2u  // the current font (its first component)
#define FS_TABLE_OF_COMPONENT(k) (0x100u + (k))  // component k of the current font

// Error codes.
#define FS_ERR_STATE 1         // no engine in this state (never started, or stopped)
#define FS_ERR_ARGUMENT 2      // a null or out-of-range argument
#define FS_ERR_FILE 101        // a font file cannot be opened
#define FS_ERR_NO_FONT 102     // no font is current
#define FS_ERR_FONT_NAME 103   // no loaded font has this name
#define FS_ERR_CMAP 104        // the font has no such character map
#define FS_ERR_SCALE 105       // a scale out of range, or no scale set
#define FS_ERR_SHORT_READ 106  // a short read (same as the reader's)
#define FS_ERR_FLAG 107        // an unknown flag
#define FS_ERR_GLYPH 108       // no such glyph or character
#define FS_ERR_MAP_KIND 109    // a glyph map kind the kit does not make
#define FS_ERR_RASTER 110      // the rasteriser failed on this glyph
#define FS_ERR_TABLE 111       // the font has no such table
#define FS_ERR_COMPONENT 112   // a component font cannot be opened or is not allowed
#define FS_ERR_NOT_OURS 113    // a map or table that this state did not hand out
#define FS_ERR_NO_MEMORY 201   // the heap is exhausted (same as the reader's)

// The caller's state record. Only the kit touches its fields.
typedef struct FsState {
  uint32_t magic;
  int32_t error;
  void* engine;
} FsState;

// An 8-bit coverage map of one glyph. Rows run top to bottom, bytes_per_row
// apart, from bits; the top row is `top` pixels above the baseline and the
// left column `left` pixels right of the pen.
typedef struct FsGlyphMap {
  uint32_t size;             // 0: bytes of the whole map
  uint16_t kind;             // 4: FS_MAP_GRAY8
  uint16_t bits_per_pixel;   // 6: 8
  int16_t left;              // 8: left bearing in pixels
  int16_t top;               // 10: rows above the baseline
  int16_t advance;           // 12: horizontal advance in whole pixels
  int16_t advance_y;         // 14: vertical advance in whole pixels
  FS_FIXED advance_x_fixed;  // 16: advance in 16.16 pixels
  FS_FIXED advance_y_fixed;  // 20
  int16_t width;             // 24: columns
  int16_t height;            // 26: rows
  int16_t bytes_per_row;     // 28
  uint16_t glyph;            // 30: the glyph index drawn
  uint32_t reserved;         // 32
  uint8_t bits[];            // 36: the coverage rows
} FsGlyphMap;

// Font metrics of the current font: values of its first component, in font
// units unless said otherwise. The record is exactly FS_FONT_METRICS_BYTES long.
typedef struct FsFontMetrics {
  uint16_t units_per_em;
  int16_t ascent;
  int16_t descent;  // negative below the baseline
  int16_t line_gap;
  int16_t x_min, y_min, x_max, y_max;
  uint16_t component_count;
  uint16_t reserved;
  uint32_t glyph_count;  // of the whole linked font
  char name[64];         // the linked font's name
  char family[64];       // the first component's family
  char style[64];
  uint8_t spare[FS_FONT_METRICS_BYTES - 216];
} FsFontMetrics;

int32_t FS_init(FsState* state, uint32_t heap_size);
int32_t FS_exit(FsState* state);

// Loads a linked font from the target path `path`, or, when image is not
// null, from image_size bytes in memory (its components must then be
// embedded). The font's name (its first name line) is copied into name,
// cut to name_size - 1 characters and terminated; on a failure name is "".
int32_t FS_load_font(FsState* state, const char* path, const uint8_t* image, uint32_t image_size, uint32_t name_size,
                     char* name);
int32_t FS_set_font(FsState* state, const char* name);
// Selects the character map by platform and encoding id, in every component
// that has it; the first component must have it.
int32_t FS_set_cmap(FsState* state, uint16_t platform, uint16_t encoding);
int32_t FS_set_flags(FsState* state, uint32_t flags);
// Pixel scale: the font's em square maps to the 2 x 2 matrix (16.16); a vector
// (x, y) of the em becomes (xx x + xy y, yx x + yy y).
int32_t FS_set_scale(FsState* state, FS_FIXED xx, FS_FIXED xy, FS_FIXED yx, FS_FIXED yy);
int32_t FS_get_scale(FsState* state, FS_FIXED* xx, FS_FIXED* xy, FS_FIXED* yx, FS_FIXED* yy);

// The glyph index of a character in the current font and character map; 0
// when no component has it.
uint32_t FS_char_to_glyph(FsState* state, uint32_t code);
// A glyph map at the current scale and flags; id is a glyph index when
// FLAGS_GLYPH_INDEX is set, else a character. Null on an error (FS_error).
FsGlyphMap* FS_get_glyphmap(FsState* state, uint32_t id, uint16_t kind);
int32_t FS_free_glyphmap(FsState* state, FsGlyphMap* map);
// The advance of a glyph (id_is_glyph 1) or a character (0) at the current
// scale, in 16.16 pixels; vertical 1 gives the vertical advance.
int32_t FS_get_glyph_advance(FsState* state, uint32_t id, int32_t id_is_glyph, int32_t vertical, FS_FIXED* dx,
                             FS_FIXED* dy);
int32_t FS_get_font_metrics(FsState* state, FsFontMetrics* metrics);
// A copy of a font table by its tag ('GSUB' = 0x47535542), from the heap;
// its length in bytes goes to *length. Null on an error.
void* FS_get_font_table(FsState* state, uint32_t tag, uint32_t source, uint32_t* length);
int32_t FS_free_font_table(FsState* state, void* table);
// The component of the current font that holds a glyph: its index and its first
// glyph number (glyph numbers run on across the components). FS_ERR_GLYPH when
// no component holds it.
int32_t FS_get_glyph_component(FsState* state, uint32_t glyph, uint32_t* component, uint32_t* first);
int32_t FS_error(FsState* state);

// 16.16 arithmetic, rounded to nearest, saturating.
FS_FIXED FS_fixed_mul(FS_FIXED a, FS_FIXED b);
FS_FIXED FS_fixed_div(FS_FIXED a, FS_FIXED b);

// Host-only: makes the next `skip` + 1-th call of the named kind ("FS_set_flags",
// "FS_get_glyphmap", ...) fail with `code`, for tests of the callers' failure
// paths. A null name cancels.
void FS_host_fail_call(FsState* state, const char* call, uint32_t skip, int32_t code);

#ifdef __cplusplus
}

static_assert(sizeof(FsState) <= FS_STATE_BYTES, "the font-engine state must fit its record");
static_assert(sizeof(FsFontMetrics) == FS_FONT_METRICS_BYTES, "the metrics record has a fixed size");
static_assert(offsetof(FsFontMetrics, units_per_em) == 0, "units per em is the first u16");
static_assert(offsetof(FsGlyphMap, left) == 8 && offsetof(FsGlyphMap, top) == 10 &&
                  offsetof(FsGlyphMap, advance) == 12 && offsetof(FsGlyphMap, width) == 24 &&
                  offsetof(FsGlyphMap, height) == 26 && offsetof(FsGlyphMap, bytes_per_row) == 28 &&
                  offsetof(FsGlyphMap, bits) == 36,
              "the glyph map's field layout is fixed");
#endif

#endif
