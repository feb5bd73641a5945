// The object model: visibility, layer and brush inheritance, transforms and
// screen rectangles of the object tree, the merging damage list, the drawing of
// objects with inherited attributes, the per-layer redraw of the damage, the
// design start-up and release, raster sharing, and clip objects.
#pragma once

#include <cstdint>

#include "scene_damage.h"
#include "scene_draw.h"
#include "scene_transform.h"

struct EglGC;
struct SceneTargetContext;
struct SceneClip;
struct SceneFontEntry;

// The layer given to the next damage rectangle added.
extern int16_t sceneExtentLayer;
// Set while the design starts.
extern uint8_t sceneInitializingDesign;
// The one-slot raster cache: the raster row whose bitmap the object drawing
// created last (-1 empty).
extern int16_t sceneRasterCache;

// 1 when the object is not visible: hidden itself, or not among the shown
// children of a shown ancestor. Indexes outside their tables count as hidden.
int32_t sceneObjHidden(int16_t index, int16_t kind);
// The display layer of the object: the outermost ancestor with a layer wins;
// none anywhere gives 0.
int16_t sceneObjExtentLayer(int16_t index, int16_t kind);
// The inherited brush: the outermost ancestor with a brush, else the object's.
int16_t sceneObjBrushId(int16_t kind, int16_t index);

// Rectangles. Each stores the result as the object's bounding rectangle.
void sceneObjectBounds(int16_t dynIndex);
void sceneObjectExtent(int16_t kind, int16_t index, SceneRect* out);
void sceneObjectFloatExtent(int16_t kind, int16_t index, SceneRect* out, int32_t* x0, int32_t* y0, int32_t* x1,
                            int32_t* y1);
// The transformed rectangle of one drawable; out is left as it is for an image
// object without a loaded picture.
void sceneTypeExtent(int16_t type, int16_t typeIndex, int16_t kind, int16_t index, const SceneTransform* t,
                     SceneRect* out);

// Transforms.
void sceneRefreshTransform(int16_t kind, int16_t index);
void sceneRefreshSubtreeTransforms(int16_t kind, int16_t index);

// Damage.
int32_t sceneMergeDamage(const SceneRect* r);
void sceneAddDamageRect(const SceneRect* r);
void sceneObjectDamage(int16_t kind, int16_t index);

// Drawing and redraw.
void sceneDrawObject(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, int16_t kind, int16_t index);
void sceneRedrawRect(SceneTargetContext* ctx, EglGC* gc, uint8_t copy);
void sceneUpdateDamage(SceneTargetContext* ctx, EglGC* gc, uint8_t copy);
void sceneRedrawOneRect(SceneTargetContext* ctx, EglGC* gc, const SceneRect* r);

// Design start-up (1 on success) and release.
int32_t sceneInitDesign(SceneTargetContext* ctx);
void sceneReleaseDesignResources();
void sceneLabelMetrics(int16_t labelRow);
void sceneApplyAllSkins();
void sceneInitFonts();
void sceneInitPatterns();
// A design font by its exact name (the stored handle when it is open already);
// 0 when the target is not open or no design font has the name.
uintptr_t sceneOpenFont(const wchar_t* name);

// Raster bitmaps shared by identical rasters.
void sceneShareRaster(int16_t rasterRow);
void sceneReleaseRaster(int16_t rasterRow);

// Clip objects.
void sceneClipExtent(const SceneClip* clip, int16_t dynIndex, const struct SceneDynObj* obj, const SceneTransform* t,
                     SceneRect* out, uint8_t fixedChildren);
void sceneClipBounds(int16_t dynIndex);
void sceneClipFloatExtent(const SceneClip* clip, int16_t dynIndex, const struct SceneDynObj* obj,
                          const SceneTransform* t, SceneRect* out);
void sceneDrawClipChildren(SceneTargetContext* ctx, EglGC* gc, SceneDrawAttrs* a, const SceneClip* clip,
                           int16_t dynIndex);
// The extent of a text's box (left bearing, 0, left bearing + width, height)
// under t.
void sceneTextBoxExtent(const SceneFontEntry* font, const wchar_t* text, int32_t count, const SceneTransform* t,
                        SceneRect* out);
