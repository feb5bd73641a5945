// The design tables: the whole screen design as plain rows, each table with its
// count. The engine is fixed code driven by them; a design is compiled from its
// source under design/<name>/ into one library of these tables (and its
// when-functions), and a program links the design it shows.
//
// Index spaces:
// - Object reference: (kind, index). Kind 1 is a dynamic object (row of
//   hmi_dobjs); any other kind (2) a static object (rows of hmi_sobjs and
//   hmi_sobjsc). Indexes are signed 16-bit, -1 none.
// - Animation index: the position of a name in the sorted hmi_funcIndex;
//   built-in functions continue after hmi_funcIndex_count.
// - Object id: the design's 32-bit object number, carried in every object row.
// - Colours: 0x00BBGGRR; 0xFFFFFFFF in an object row takes the enclosing
//   group's colour.
// - Coordinates: signed 16-bit window coordinates, y upwards, rectangles with
//   both corners inclusive; transforms and fixed-point values are 18.14.
//
// Tables the engine writes at run time (object state, current values, custom
// records, label boxes, text fields, rasters, image objects, skins, patterns,
// the damage list) are writable; all others are constant. A table without rows
// holds one zeroed row that its count leaves out.
#pragma once

#include <cstdint>
#include <cwchar>

#include "egl_image.h"
#include "scene_damage.h"
#include "scene_font_tables.h"
#include "scene_transform.h"

// ---------------------------------------------------------------------------
// Window
// ---------------------------------------------------------------------------

extern const int32_t hmi_window_width;
extern const int32_t hmi_window_height;
// Added when built-ins report object positions.
extern const int32_t hmi_window_xoffset;
extern const int32_t hmi_window_yoffset;
// Colour with which every damage rectangle is cleared before it is redrawn.
extern uint32_t hmi_window_background;
// Bit n set: layer n is cleared transparent (the background colour without the
// opaque bit), so that a layer blended by per-pixel alpha shows the layers
// below wherever it draws nothing.
extern const uint32_t hmi_window_transparent_layers;

// ---------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------

// Object kinds of an object reference.
constexpr int16_t kSceneDynamic = 1;
constexpr int16_t kSceneStatic = 2;

// Object types.
constexpr int16_t kSceneTypeRect = 3;
constexpr int16_t kSceneTypeLabelAlt = 4;  // looked up like a label for its font
constexpr int16_t kSceneTypeLabel = 10;
constexpr int16_t kSceneTypeRaster = 12;
constexpr int16_t kSceneTypeClip = 13;
constexpr int16_t kSceneTypeGroup = 14;
constexpr int16_t kSceneTypeTextField = 16;
constexpr int16_t kSceneTypeImage = 24;
constexpr int16_t kSceneTypeSkin = 29;

constexpr uint32_t kSceneInheritColor = 0xFFFFFFFFu;

// A dynamic object (hmi_dobjs, writable).
struct SceneDynObj {
  uint32_t id;
  int16_t type;
  int16_t typeIndex;        // row in the table of its type; -1 for groups
  uint32_t fg;              // 0xFFFFFFFF: inherit
  uint32_t bg;
  int16_t brush;            // row of hmi_brushes, -1 inherit
  int16_t pattern;          // row of hmi_patterns, -1 inherit
  SceneTransform current;   // placement on screen: base followed by the parent's current
  int16_t parent;           // enclosing dynamic object, -1 for a root
  SceneRect bounds;         // screen rectangle as last computed
  SceneTransform base;      // own transform relative to the parent
  uint8_t shown;            // 1 shown, 0 hidden
  int16_t firstChild;       // run of hmi_children slots
  int16_t childCount;
  int16_t firstCustom;      // run of hmi_funcs rows holding the custom animations
  int16_t customCount;
  SceneTransform origin;    // design-time transform the state animations compose on
  int32_t centreX;          // rotation centre of interpolated rotations (18.14, own coordinates)
  int32_t centreY;
  int16_t lastStateAnim;    // animation index and value last applied by a state animation
  int32_t lastStateValue;
  int16_t opacity;          // -1 opaque, else 0..255
  int16_t layer;            // 0..5, -1 inherit
};

// The writable part of a static object (hmi_sobjs).
struct SceneStatObj {
  uint32_t fg;
  uint32_t bg;
  int16_t brush;
  int16_t pattern;
  SceneTransform current;
  int16_t parent;           // dynamic object, -1 none
  SceneRect bounds;
  int32_t tx;               // own placement: fills these words when the current
  int32_t ty;               // transform is rebuilt
  int32_t px;
  int32_t py;
  int16_t opacity;          // -1 opaque
};

// The constant part of a static object (hmi_sobjsc), parallel to hmi_sobjs.
struct SceneStatObjConst {
  uint32_t id;
  int16_t type;
  int16_t typeIndex;
  int16_t baseRow;          // row of hmi_basetrans
  uint8_t shown;
  int16_t layer;            // -1 inherit
};

// A child slot (hmi_children). An object is a current child of its parent only
// while it lies in the parent's run of slots.
struct SceneChildSlot {
  int16_t kind;             // 1 dynamic, 2 static
  int16_t index;            // -1 empty slot
};

// A drawing root (hmi_sequence, hmi_preSeq).
struct SceneSeqEntry {
  uint8_t kind;             // 1 dynamic
  int16_t object;
};

// Capacity of hmi_preSeq (objects popped to the top).
constexpr int32_t kScenePreSeqMax = 16;

extern SceneDynObj hmi_dobjs[];
extern const int32_t hmi_dobjs_count;
extern SceneStatObj hmi_sobjs[];
extern const SceneStatObjConst hmi_sobjsc[];
extern const int32_t hmi_sobjs_count;
extern SceneChildSlot hmi_children[];
extern const int32_t hmi_children_count;
extern SceneSeqEntry hmi_sequence[];  // popped roots leave their row empty
extern const int32_t hmi_sequence_count;
extern SceneSeqEntry hmi_preSeq[kScenePreSeqMax];
extern int32_t hmi_preSeq_count;

// ---------------------------------------------------------------------------
// Animations
// ---------------------------------------------------------------------------

// A design animation (hmi_funcIndex, sorted ascending by wcscmp of the name).
struct SceneFuncIndexEntry {
  const wchar_t* name;
  int16_t first;            // first row of hmi_funcFIndexs
  uint16_t count;
};

// Function row kinds of hmi_funcFIndexs.
constexpr uint8_t kSceneFuncRow = 0;   // a row of hmi_funcs
constexpr uint8_t kSceneWhenRow = 1;   // a row of hmi_whenFuncs (kinds 2..4 are skipped)

struct SceneFuncRef {
  uint8_t kind;
  int16_t row;
};

// Types of hmi_funcs rows.
constexpr int16_t kSceneFuncState = 1;
constexpr int16_t kSceneFuncDeck = 2;
constexpr int16_t kSceneFuncString = 3;
constexpr int16_t kSceneFuncFloat = 4;
constexpr int16_t kSceneFuncInt = 5;

// A function of an animation (hmi_funcs).
struct SceneFunc {
  int16_t first;            // state: first hmi_states row; deck: first hmi_decks row;
                            // string, float, integer: its hmi_custS / custF / custI row
  int16_t count;            // states or cards; 0 for custom records
  int16_t object;           // dynamic object
  int16_t type;
};

// State flags.
constexpr uint8_t kSceneStateKeepFg = 0x01;
constexpr uint8_t kSceneStateKeepBg = 0x02;
constexpr uint8_t kSceneStateKeepBrush = 0x04;
constexpr uint8_t kSceneStateKeepPattern = 0x08;
constexpr uint8_t kSceneStateClamp = 0x10;
constexpr uint8_t kSceneStateHide = 0x20;
constexpr uint8_t kSceneStateKeepOpacity = 0x40;

// One state of a state animation (hmi_states); the rows of one animation are in
// ascending order of value.
struct SceneState {
  int32_t value;
  uint8_t flags;
  int16_t baseRow;          // hmi_basetrans
  int16_t offsetRow;        // hmi_offtrans, -1 none
  uint32_t fg;
  uint32_t bg;
  int16_t pattern;
  int16_t brush;
  int16_t opacity;          // -1 opaque
};

// One card of a deck animation (hmi_decks).
struct SceneDeck {
  int32_t value;
  int16_t firstChild;
  int16_t childCount;
};

// Custom record flags.
constexpr uint8_t kSceneCustomAlways = 0x01;
constexpr uint8_t kSceneCustomChanged = 0x02;
constexpr uint8_t kSceneCustomIgnoreOutside = 0x04;
constexpr uint8_t kSceneCustomClamp = 0x08;
constexpr uint8_t kSceneCustomZeroOutside = 0x10;

// An integer (hmi_custI: an 18-bit signed value) or float (hmi_custF: 18.14)
// custom record.
struct SceneCustom {
  uint32_t attr;            // one bit per attribute of the owning object type
  uint8_t flags;
  int32_t value;
  int32_t minimum;
  int32_t maximum;
};

// String record flags.
constexpr uint8_t kSceneStringDirect = 0x01;   // characters go straight to the object
constexpr uint8_t kSceneStringRestart = 0x02;  // the next character starts a new text

// A string custom record (hmi_custS).
struct SceneCustomString {
  uint32_t attr;
  uint8_t flags;
  wchar_t* text;
  int16_t cursor;           // -1 append at the end
  int32_t capacity;         // characters; 0: the design's constant text, not owned
};

// A when-function of the design: called with the triggering animation's current
// value, returns whether anything visible changed.
using SceneWhenFunc = uint8_t (*)(int32_t value);

extern const SceneFuncIndexEntry hmi_funcIndex[];
extern const int32_t hmi_funcIndex_count;
extern const SceneFuncRef hmi_funcFIndexs[];
extern const int32_t hmi_funcFIndexs_count;
extern const SceneFunc hmi_funcs[];
extern const int32_t hmi_funcs_count;
// One value per animation index (hmi_funcIndex_count of them), starting with
// the design's start values.
extern int32_t hmi_curValue[];
extern const SceneState hmi_states[];
extern const int32_t hmi_states_count;
extern const SceneDeck hmi_decks[];
extern const int32_t hmi_decks_count;
extern SceneCustom hmi_custI[];
extern const int32_t hmi_custI_count;
extern SceneCustom hmi_custF[];
extern const int32_t hmi_custF_count;
extern SceneCustomString hmi_custS[];
extern const int32_t hmi_custS_count;
extern const SceneWhenFunc hmi_whenFuncs[];
extern const int32_t hmi_whenFuncs_count;

// ---------------------------------------------------------------------------
// Object type tables
// ---------------------------------------------------------------------------

// A rectangle (hmi_rects), corners in the object's own coordinates.
struct SceneRectObj {
  int16_t x0, y0, x1, y1;
  uint8_t filled;
};

// A label (hmi_labels). The box is (left bearing, 0, left bearing + width,
// height); it ships with the design's values and is measured again at design
// start for single-line texts.
struct SceneLabel {
  const wchar_t* text;
  int16_t font;             // row of hmi_fonts
  SceneRect box;
};

// A clip object's rectangle (hmi_clips).
struct SceneClip {
  int16_t x;                // offset x
  int16_t y;                // offset y
  int16_t w;
  int16_t h;
};

// An image object (hmi_imageobjs): a picture file shown through a raster row.
struct SceneImageObj {
  const wchar_t* path;      // relative to the working directory, with the PNG extension
  int16_t capacity;         // characters of an owned path buffer; 0: the design's constant
  int16_t raster;           // row of hmi_rasters, -1 none
};

// A text field (hmi_textios): a label whose text is driven at run time.
struct SceneTextIO {
  uint8_t busy;
  uint8_t clipOn;
  uint8_t appendOn;
  uint8_t scrollOn;
  uint8_t replaceNext;
  int8_t justifyMode;
  int8_t baseMode;
  int8_t decimalPoints;
  int16_t maxCharCount;     // 0 no limit
  int16_t maxPixelCount;    // 0 no limit
  int16_t cursorMode;
  int16_t scrollPosition;
  int16_t label;            // row of hmi_labels that shows the text
  uint8_t savedScrollOn;
  uint8_t selectOn;
  uint8_t shortcutOn;
  uint8_t jumpOn;
  int16_t lengthMode;
  int16_t selectionStart;
  int16_t selectionEnd;
  uint32_t highlightColor;
  wchar_t highlightText[25];
  wchar_t* display;         // the shown text, owned by the field
  int16_t displayCapacity;
};

struct SceneSkinEntry;

// A skin (hmi_skins).
struct SceneSkin {
  char* path;               // the skin file
  int16_t pathSize;         // bytes of an owned buffer, 0: the design's constant
  char* prefix;             // picture folder prefix
  int16_t prefixSize;
  int16_t source;           // negative: read from the file
  int32_t entryCount;
  SceneSkinEntry* entries;  // prepared list, none
};

// A named group of objects (hmi_name_data, sorted by wcscmp of the name): a run
// of hmi_children slots that a skin line can address by name.
struct SceneNameEntry {
  const wchar_t* name;
  int16_t firstSlot;
  int16_t slotCount;
};

// A brush (hmi_brushes): line width, 0 meaning 1.
struct SceneBrush {
  uint16_t lineWidth;
};

// A fill pattern (hmi_patterns).
struct ScenePattern {
  uint32_t image;           // image word of the 8 x 8 pattern
  uint8_t kind;             // 0 solid foreground, 1 solid background, 2 bitmap
  EglBitmap* bitmap;
};

// A design palette (hmi_palettes): count RGB byte triplets at an image word of
// the image bank.
struct ScenePalette {
  uint32_t image;
  int16_t count;
};

// The design's image bank 0 (compiled raster pixels, palettes and pattern
// images), installed into video memory at design start; image words address it
// by offset.
extern const uint8_t hmi_imageBank0[];
extern const uint32_t hmi_imageBank0_size;

// The matrix and angle of a transform (hmi_basetrans).
struct SceneBaseTrans {
  int32_t a, b, c, d;
  int32_t angle;
};

// The translation and pivot of a transform (hmi_offtrans).
struct SceneOffTrans {
  int32_t tx, ty;
  int32_t px, py;
};

extern SceneRectObj hmi_rects[];
extern const int32_t hmi_rects_count;
extern SceneLabel hmi_labels[];
extern const int32_t hmi_labels_count;
extern SceneClip hmi_clips[];
extern const int32_t hmi_clips_count;
extern SceneRaster hmi_rasters[];
extern const int32_t hmi_rasters_count;
extern SceneImageObj hmi_imageobjs[];
extern const int32_t hmi_imageobjs_count;
extern SceneTextIO hmi_textios[];
extern const int32_t hmi_textios_count;
extern SceneSkin hmi_skins[];
extern const int32_t hmi_skin_count;
extern const SceneNameEntry hmi_name_data[];
extern const int32_t hmi_name_count;
extern const SceneBrush hmi_brushes[];
extern const int32_t hmi_brushes_count;
extern ScenePattern hmi_patterns[];
extern const int32_t hmi_patterns_count;
extern const ScenePalette hmi_palettes[];
extern const int32_t hmi_palettes_count;
extern const SceneBaseTrans hmi_basetrans[];
extern const int32_t hmi_basetrans_count;
extern const SceneOffTrans hmi_offtrans[];
extern const int32_t hmi_offtrans_count;
// The fonts (hmi_fonts, hmi_fonts_count) are the font layer's tables.

// ---------------------------------------------------------------------------
// Accessors
// ---------------------------------------------------------------------------

// Handle of a font row; 0 for id 0xFFFF (-1) or an id at or beyond the count.
uintptr_t sceneFontHandle(int16_t fontId);
// Handle of the font row whose name equals name; 0 when none.
uintptr_t sceneFontHandleByName(const wchar_t* name);
// The pattern and brush rows of an id, through the current tables (the
// design's until swapped); null for -1 or an id outside the table.
ScenePattern* scenePatternEntry(int16_t patternId);
const SceneBrush* sceneBrushEntry(int16_t brushId);
// Makes table (count rows) the current brush table and returns the previous one
// (hmi_brushes when none was set); a null table goes back to hmi_brushes.
const SceneBrush* sceneSwapBrushTable(const SceneBrush* table, int32_t count);
// Copies the object's bounding rectangle; out stays as it is for an index
// outside its table.
void sceneObjRect(int16_t kind, int16_t index, SceneRect* out);
uint32_t sceneWindowBackground();
bool sceneLayerClearsTransparent(int16_t layer);
void sceneWindowSize(int32_t* width, int32_t* height);
// Fills a, b, c, d and the angle from the base row, and tx, ty, px, py from the
// offset row; offset row -1 (or a base row outside the table) leaves those words
// as they are.
void sceneGetTransform(int16_t baseRow, int16_t offsetRow, SceneTransform* t);
// Name of an animation index; null when out of range.
const wchar_t* sceneAnimationName(int32_t index);
// Binary search of hmi_funcIndex by wcscmp: the animation index, -1 when the
// name is not a design animation.
int16_t sceneSearchFuncIndex(const wchar_t* name);
// The object with this id: the dynamic objects first, then the static ones.
// Its index, with *kind 1 or 2; -1 when none (kind untouched).
int16_t sceneFindObjectById(uint32_t id, int16_t* kind);
