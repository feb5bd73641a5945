// Text fields: labels whose text the screens drive through the field's custom
// animations (whole texts, single characters, numbers, cursor steps, layout
// settings), shown scrolled, cut, padded or aligned, drawn with a selection
// highlight and a cursor line, and reporting their length and cursor position
// back through output animations.
#pragma once

#include <cstdint>

struct EglGC;
struct SceneDrawAttrs;
struct SceneTargetContext;
struct SceneTextIO;
struct SceneTransform;

// A value for one attribute of the text field object (its custom run first,
// count; the attribute code and the record row that took the value). 1 when
// the field changed visibly (it has been laid out again), else 0. A field
// without a text record (attribute 2) ignores every value.
uint8_t sceneTextFieldAnimation(int16_t object, int16_t firstFunc, int16_t funcCount, uint32_t attr, int16_t record,
                                int32_t value);

// Draws the field: its selection highlight, its label and its cursor line.
void sceneDrawTextField(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, SceneTextIO* field,
                        int16_t object, const SceneTransform* t);

// Frees the field's display buffer (its label then shows one space) and the
// scratch text shared by all fields.
void sceneTextFieldRelease(SceneTextIO* field);

// Characters the shared scratch text holds now (0 before the first use and
// after a release).
int32_t sceneTextScratchCapacity();
