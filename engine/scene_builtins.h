// Built-in functions: a fixed table of named functions addressed like
// animations (by name, or by an animation index after the design's own). A
// value sent to one runs an action on the design's objects: select an object
// by id, then move, recolour, re-font, re-image, fade or pop it to the top,
// report its place or size back as animation values, hold back redraws, log a
// message or close the target. Texts (font and picture names, colours,
// messages) arrive one character per send, ended by a send of 0.
//
// Threads: the built-ins run on the sender's thread; their state is
// process-wide and not locked.
#pragma once

#include <cstdint>
#include <cwchar>

#include "scene_transform.h"

// A built-in row: its name and its function (value -> changed flag).
struct SceneBuiltin {
  const wchar_t* name;
  uint8_t (*func)(int32_t value);
};

// The 37 rows, sorted by wcscmp of the name; row n has the animation index
// hmi_funcIndex_count + n.
constexpr int32_t kSceneBuiltinCount = 37;
extern const SceneBuiltin Scene_builtins[kSceneBuiltinCount];

// Row of a built-in name (binary search), -1 when none.
int32_t sceneFindBuiltin(const wchar_t* name);
// The built-in's changed flag; 0 for a row above the table.
int8_t sceneCallBuiltinByIndex(uint32_t row, int32_t value);
// The same by name; 0 when the name is not a built-in.
int8_t sceneCallBuiltinByName(const wchar_t* name, int32_t value);

// Objects popped to the top: at most kScenePopMax.
constexpr int32_t kScenePopMax = 16;
struct ScenePopEntry {
  int16_t savedParent;      // -1: the object was a drawing root
  int16_t slot;             // hmi_children slot, or hmi_sequence row of a former root
  int16_t index;
  int16_t kind;
  int16_t pattern;
  int16_t brush;
  uint32_t fg;
  uint32_t bg;
  SceneTransform parentTransform;  // the parent's current transform at the pop
};
extern ScenePopEntry scenePopTable[kScenePopMax];
extern int32_t scenePopCount;
// The input counterpart of the popped roots (nothing reads it).
extern int32_t hmi_preInput_count;
// The object chosen by "sceneSetObj".
extern uint32_t sceneSelectedObjectId;

// The saved parent transform of a popped object; null when it is not popped.
const SceneTransform* sceneFindPopTransform(int16_t kind, int16_t index);
// t := t followed by the popped static object's saved parent transform / its
// inverse; nothing for a dynamic object or one that is not popped.
void sceneApplyPopTransform(int16_t kind, int16_t index, SceneTransform* t);
void sceneRemovePopTransform(int16_t kind, int16_t index, SceneTransform* t);

// Gives a label, a text field or every label below a group (the shown deck's
// cards, when it has a deck) the font row; 1 when anything changed.
uint8_t sceneSetObjectFont(int16_t fontId, int16_t kind, int16_t index);

// Moves the object by (dx, dy) (18.14, y upwards) with the change sequence:
// damage, transforms, extent, bounds of the parent, damage. 0 for an index
// outside its table.
uint8_t sceneMoveObject(int16_t kind, int16_t index, int32_t dx, int32_t dy);
