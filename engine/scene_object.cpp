// The object model, the damage list and the redraw.
#include "scene_object.h"

#include "scene_dispatch.h"

#include <algorithm>
#include <cwchar>
#include <utility>
#include <vector>

#include "egl_gc.h"
#include "egl_image.h"
#include "egl_font.h"
#include "scene_bitmap.h"
#include "scene_builtins.h"
#include "scene_font_name.h"
#include "scene_textio.h"
#include "scene_geometry.h"
#include "scene_image.h"
#include "scene_skin.h"
#include "scene_tables.h"
#include "scene_target.h"

// Keeps the tree of dynamic and static objects, their screen rectangles and the list of areas to
// redraw. A change runs in a fixed order: transforms are refreshed from parent to child, extents
// are measured and stored as bounds, parents take them in, and sceneObjectDamage files the area
// under the object's layer. sceneUpdateDamage then clears and redraws the damage of the current
// layer, walking each root with inherited attributes. sceneExtentLayer, the fixed-point extent
// globals and the design tables are shared by these steps, so calls that change them depend on
// their order. sceneInitDesign and sceneReleaseDesignResources frame the life of the design.
int16_t sceneExtentLayer = 0;
// Is 1 only while sceneInitDesign sends its start-up value, so that functions attached to it can
// tell start-up from normal running.
uint8_t sceneInitializingDesign = 0;
// The raster row whose bitmap draw_object made last, or -1. It is released when a different row
// needs a bitmap made.
int16_t sceneRasterCache = -1;

namespace {

// Every index read from the tables is checked before use: a design data file
// is outside input.
bool dyn_ok(int32_t i) { return i >= 0 && i < hmi_dobjs_count; }
bool stat_ok(int32_t i) { return i >= 0 && i < hmi_sobjs_count; }
bool obj_ok(int16_t kind, int16_t i) { return kind == kSceneDynamic ? dyn_ok(i) : stat_ok(i); }

// A parent is always a dynamic object. An index outside the table gives -1, so the object is then
// handled as a root.
int16_t parent_of(int16_t kind, int16_t i) {
  const int16_t p = kind == kSceneDynamic ? hmi_dobjs[i].parent : hmi_sobjs[i].parent;
  return dyn_ok(p) ? p : -1;
}

// Static objects are split over two tables with the same index: hmi_sobjsc holds the constant
// part, read here, and hmi_sobjs the part that changes, such as bounds and transform.
uint8_t shown_of(int16_t kind, int16_t i) { return kind == kSceneDynamic ? hmi_dobjs[i].shown : hmi_sobjsc[i].shown; }
int16_t type_of(int16_t kind, int16_t i) { return kind == kSceneDynamic ? hmi_dobjs[i].type : hmi_sobjsc[i].type; }
int16_t type_index_of(int16_t kind, int16_t i) {
  return kind == kSceneDynamic ? hmi_dobjs[i].typeIndex : hmi_sobjsc[i].typeIndex;
}
int16_t layer_of(int16_t kind, int16_t i) { return kind == kSceneDynamic ? hmi_dobjs[i].layer : hmi_sobjsc[i].layer; }
SceneRect& bounds_of(int16_t kind, int16_t i) { return kind == kSceneDynamic ? hmi_dobjs[i].bounds : hmi_sobjs[i].bounds; }
SceneTransform& current_of(int16_t kind, int16_t i) {
  return kind == kSceneDynamic ? hmi_dobjs[i].current : hmi_sobjs[i].current;
}

// The object's run of child slots, cut to the slot table.
struct Run {
  int32_t first;
  int32_t count;
};
// Cuts the run at the end of the table: first 8 with 5 children in a table of 10 slots gives {8,
// 2}. A bad start gives an empty run, so callers can loop without further checks.
Run run_of(const SceneDynObj& o) {
  if (o.childCount < 1 || o.firstChild < 0 || o.firstChild >= hmi_children_count) return {0, 0};
  int32_t n = o.childCount;
  if (o.firstChild + n > hmi_children_count) n = hmi_children_count - o.firstChild;
  return {o.firstChild, n};
}

// An index of -1 marks an empty slot. Any kind other than dynamic is taken as static, as in
// slot_kind.
bool slot_ok(const SceneChildSlot& s) {
  return s.index != -1 && obj_ok(s.kind == kSceneDynamic ? kSceneDynamic : kSceneStatic, s.index);
}
int16_t slot_kind(const SceneChildSlot& s) { return s.kind == kSceneDynamic ? kSceneDynamic : kSceneStatic; }

bool in_run(const SceneDynObj& parent, int16_t kind, int16_t index) {
  const Run r = run_of(parent);
  for (int32_t k = r.first; k < r.first + r.count; ++k) {
    const SceneChildSlot& s = hmi_children[k];
    if (s.index == index && slot_kind(s) == kind) return true;
  }
  return false;
}

// Needs both sides to be of zero length: a horizontal or vertical line is not empty and still gets
// redrawn.
bool is_empty(const SceneRect& r) { return r.x0 == r.x1 && r.y0 == r.y1; }

// A shared edge counts: {0,0,10,10} touches {10,0,20,10}, but not a rectangle that starts at x =
// 11.
bool touches(const SceneRect& e, const SceneRect& r) {
  return !(e.x0 > r.x1 || r.x0 > e.x1 || e.y0 > r.y1 || r.y0 > e.y1);
}
bool inside(const SceneRect& r, const SceneRect& e) {
  return r.x0 >= e.x0 && r.y0 >= e.y0 && r.x1 <= e.x1 && r.y1 <= e.y1;
}
SceneRect unite(const SceneRect& a, const SceneRect& b) {
  return {a.x0 < b.x0 ? a.x0 : b.x0, a.y0 < b.y0 ? a.y0 : b.y0, a.x1 > b.x1 ? a.x1 : b.x1, a.y1 > b.y1 ? a.y1 : b.y1};
}

// Keeps the count inside the arrays whatever the shared variable holds; the damage functions below
// take their loop limits from here.
int32_t damage_count() {
  if (hmi_extents_count < 0) return 0;
  return hmi_extents_count > hmi_extents_max ? hmi_extents_max : hmi_extents_count;
}

// Closes the gap in both arrays together, since a rectangle and its layer are tied by index alone.
void remove_damage(int32_t k) {
  const int32_t n = damage_count();
  for (int32_t i = k; i + 1 < n; ++i) {
    hmi_extents[i] = hmi_extents[i + 1];
    hmi_extentLayer[i] = hmi_extentLayer[i + 1];
  }
  hmi_extents_count = n - 1;
}

// Absorbs every rectangle of layer L that touches entry e, until none does.
void consolidate(int32_t e, int16_t L) {
  // Starts over after each merge, because the grown rectangle may now touch one that was passed
  // by. Each merge removes an entry, so the loop ends.
  bool again = true;
  while (again) {
    again = false;
    const int32_t n = damage_count();
    for (int32_t j = 0; j < n; ++j) {
      if (j == e || hmi_extentLayer[j] != L) continue;
      if (!touches(hmi_extents[j], hmi_extents[e])) continue;
      const SceneRect u = inside(hmi_extents[j], hmi_extents[e]) ? hmi_extents[e] : unite(hmi_extents[e], hmi_extents[j]);
      // The union stays at the lower index, and e follows it. With e = 4 and j = 1 the union goes
      // to 1, entry 4 is removed and e becomes 1; removing a j above e leaves e where it is.
      if (j < e) {
        hmi_extents[j] = u;
        remove_damage(e);
        e = j;
      } else {
        hmi_extents[e] = u;
        remove_damage(j);
      }
      again = true;
      break;
    }
  }
}

int16_t brush_width(int16_t kind, int16_t index) {
  const SceneBrush* b = sceneBrushEntry(sceneObjBrushId(kind, index));
  return b != nullptr ? static_cast<int16_t>(b->lineWidth) : 0;
}

// Adds a margin of 2 pixels without leaving the 16-bit range. On the left 5 becomes 3 and 1
// becomes 0, while 0 and negative values stay; on the right the sum stops at INT16_MAX.
void widen_raster(SceneRect* r) {
  r->x0 = r->x0 > 1 ? static_cast<int16_t>(r->x0 - 2) : (r->x0 == 1 ? 0 : r->x0);
  r->y0 = r->y0 > 1 ? static_cast<int16_t>(r->y0 - 2) : (r->y0 == 1 ? 0 : r->y0);
  r->x1 = r->x1 < INT16_MAX - 2 ? static_cast<int16_t>(r->x1 + 2) : INT16_MAX;
  r->y1 = r->y1 < INT16_MAX - 2 ? static_cast<int16_t>(r->y1 + 2) : INT16_MAX;
}

void raster_extent(const SceneRaster& rr, const SceneTransform* t, SceneRect* out) {
  // Built from the row's current size, so the picture of an image object must be loaded before
  // this gives a useful result.
  const SceneRect box = {rr.x, rr.y, static_cast<int16_t>(rr.x + rr.w), static_cast<int16_t>(rr.y + rr.h)};
  sceneStrokedExtent(&box, 0, t, out);
  widen_raster(out);
}

// The fixed-point extent of the last type extent when the flag was set.
struct Fixed {
  int32_t x0, y0, x1, y1;
};

Fixed fixed_of(const SceneRect& r) {
  return {r.x0 * kSceneFixedOne, r.y0 * kSceneFixedOne, r.x1 * kSceneFixedOne, r.y1 * kSceneFixedOne};
}

Fixed unite(const Fixed& a, const Fixed& b) {
  return {a.x0 < b.x0 ? a.x0 : b.x0, a.y0 < b.y0 ? a.y0 : b.y0, a.x1 > b.x1 ? a.x1 : b.x1, a.y1 > b.y1 ? a.y1 : b.y1};
}

// Extent of an object and its subtree (stored as its bounds); fx receives the
// fixed-point extent when given.
void extent(int16_t kind, int16_t index, SceneRect* out, Fixed* fx, int depth) {
  // The depth limit ends the recursion if the child slots form a loop. A bad index or too deep a
  // level gives a zero rectangle and leaves the stored bounds alone.
  if (!obj_ok(kind, index) || depth > 64) {
    *out = {0, 0, 0, 0};
    if (fx != nullptr) *fx = {0, 0, 0, 0};
    return;
  }
  // Starts from the stored bounds because sceneTypeExtent leaves its result untouched for an image
  // that cannot load; such an object keeps its last rectangle.
  SceneRect r = bounds_of(kind, index);
  const SceneTransform& T = current_of(kind, index);
  if (kind == kSceneDynamic && hmi_dobjs[index].type == kSceneTypeGroup) {
    const Run run = run_of(hmi_dobjs[index]);
    bool any = false;
    Fixed f{};
    for (int32_t k = run.first; k < run.first + run.count; ++k) {
      const SceneChildSlot& s = hmi_children[k];
      if (!slot_ok(s)) continue;
      SceneRect c;
      Fixed cf{};
      // Measures the child afresh and stores its bounds on the way, so after one call the whole
      // measured subtree is up to date.
      extent(slot_kind(s), s.index, &c, fx != nullptr ? &cf : nullptr, depth + 1);
      r = any ? unite(r, c) : c;
      if (fx != nullptr) f = any ? unite(f, cf) : cf;
      any = true;
    }
    if (!any) {
      const SceneRect zero = {0, 0, 0, 0};
      // A group without a usable child shrinks to its transformed origin. The flag is switched on
      // for this call so that the fixed-point globals copied into f are filled in.
      const uint32_t saved = SceneFloatExtent;
      SceneFloatExtent = 1;
      sceneRectExtent(&T, &zero, &r);
      SceneFloatExtent = saved;
      f = {SceneExtentX0, SceneExtentY0, SceneExtentX1, SceneExtentY1};
    }
    bounds_of(kind, index) = r;
    *out = r;
    if (fx != nullptr) *fx = f;
    return;
  }
  const uint32_t saved = SceneFloatExtent;
  SceneFloatExtent = 0;
  // INT32_MIN marks "nothing written". If it is still there after the call, the type gave no
  // fixed-point result and the integer rectangle is converted instead.
  SceneExtentX0 = SceneExtentY0 = SceneExtentX1 = SceneExtentY1 = INT32_MIN;
  if (fx != nullptr) SceneFloatExtent = 1;
  sceneTypeExtent(type_of(kind, index), type_index_of(kind, index), kind, index, &T, &r);
  if (fx != nullptr) {
    // Types whose extent leaves no fixed-point result (rasters, widened) give
    // their integer rectangle.
    const int16_t type = type_of(kind, index);
    if (type == kSceneTypeRaster || type == kSceneTypeImage || SceneExtentX0 == INT32_MIN) {
      *fx = fixed_of(r);
    } else {
      *fx = {SceneExtentX0, SceneExtentY0, SceneExtentX1, SceneExtentY1};
    }
  }
  // Put back because calls nest: a clip measures its children through this function and tests the
  // flag for its own result afterwards.
  SceneFloatExtent = saved;
  bounds_of(kind, index) = r;
  *out = r;
}

// Each field starts as unset, so the first object on the way down that has a value supplies it,
// and objects further in cannot replace it.
SceneDrawAttrs fresh_attrs(const SceneRect& clip) {
  SceneDrawAttrs a;
  a.fg = kSceneInheritColor;
  a.bg = kSceneInheritColor;
  a.brush = -1;
  a.pattern = -1;
  a.font = -1;
  a.clip = clip;
  a.opacity = -1;
  a.layer = -1;
  return a;
}

// Opacities multiply down the tree, unlike colours, where the outer value wins. An object of 128
// in a group of 128 draws with 128 * 128 / 255 = 64; -1 means no opacity of its own.
void combine_opacity(SceneDrawAttrs* a, int16_t own) {
  if (own == -1) return;
  if (a->opacity != -1) {
    a->opacity = static_cast<int16_t>(a->opacity * own / 255);
  } else {
    a->opacity = own;
  }
}

// Fills only what is still unset. As groups are visited before their children, a group's colour,
// brush or pattern overrides that of the objects in it.
void fill_unset(SceneDrawAttrs* a, uint32_t fg, uint32_t bg, int16_t brush, int16_t pattern) {
  if (a->fg == kSceneInheritColor) a->fg = fg;
  if (a->bg == kSceneInheritColor) a->bg = bg;
  if (a->brush == -1) a->brush = brush;
  if (a->pattern == -1) a->pattern = pattern;
}

// On false the result must not be used: it may not have been written.
bool cut_to_window(const SceneRect& r, SceneRect* out) {
  SceneRect view;
  sceneTargetGetViewRect(&view);
  if (!sceneRectsOverlap(&r, &view)) return false;
  sceneRectIntersect(&r, &view, out);
  return !is_empty(*out);
}

// Damage filed under -1 belongs to each layer.
bool damage_of_layer(int32_t i, int16_t layer) { return hmi_extentLayer[i] == -1 || hmi_extentLayer[i] == layer; }

// The damage a layer redraws, cut to the window. Damage of every layer and the
// layer's own are kept apart in the list and may overlap; overlapping pieces
// are joined, since a translucent object drawn once per piece would be blended
// twice where they overlap.
void layer_cuts(int16_t layer, std::vector<SceneRect>* cuts) {
  cuts->clear();
  const int32_t n = damage_count();
  for (int32_t i = 0; i < n; ++i) {
    if (!damage_of_layer(i, layer)) continue;
    SceneRect cut;
    if (!cut_to_window(hmi_extents[i], &cut)) continue;
    cuts->push_back(cut);
  }
  bool joined = true;
  while (joined) {
    joined = false;
    // Restarts after each join, since the union can reach a piece compared earlier. {0,0,10,10}
    // and {5,5,20,20} become {0,0,20,20}, which also covers corners that neither piece had.
    for (size_t a = 0; a < cuts->size() && !joined; ++a) {
      for (size_t b = a + 1; b < cuts->size(); ++b) {
        if (!sceneRectsOverlap(&(*cuts)[a], &(*cuts)[b])) continue;
        (*cuts)[a] = unite((*cuts)[a], (*cuts)[b]);
        cuts->erase(cuts->begin() + static_cast<std::ptrdiff_t>(b));
        joined = true;
        break;
      }
    }
  }
}

// Rows equal in these fields would give the same bitmap, so sceneShareRaster lets them use one.
bool same_image(const SceneRaster& a, const SceneRaster& b) {
  return a.image == b.image && a.alphaImage == b.alphaImage && a.paletteId == b.paletteId &&
         a.paletteCount == b.paletteCount && a.kind == b.kind && a.w == b.w && a.h == b.h;
}

}  // namespace

// ---------------------------------------------------------------------------
// Tree queries

int32_t sceneObjHidden(int16_t index, int16_t kind) {
  // Climbs to the root. The object is visible only if it and its ancestors are shown and each
  // ancestor really lists the child it was reached from; a bad index counts as hidden.
  kind = kind == kSceneDynamic ? kSceneDynamic : kSceneStatic;
  if (!obj_ok(kind, index)) return 1;
  if (shown_of(kind, index) == 0) return 1;
  int16_t k = kind, i = index;
  for (int depth = 0; depth < hmi_dobjs_count + 1; ++depth) {
    const int16_t p = parent_of(k, i);
    if (p < 0) return 0;
    const SceneDynObj& P = hmi_dobjs[p];
    // A parent link alone is not enough: an object whose parent's run does not contain it would
    // not be reached when drawing, so it is hidden.
    if (P.shown == 0 || P.childCount < 1 || !in_run(P, k, i)) return 1;
    k = kSceneDynamic;
    i = p;
  }
  // Reached only if the parent links do not end within as many steps as there are objects, which
  // means they form a loop.
  return 1;
}

// The loop overwrites layer on its way up, so the outermost ancestor with a layer wins. An object
// on 2 inside a group with -1 inside a root on 3 is on layer 3. Values outside 0 to 5, including
// -1, give layer 0.
int16_t sceneObjExtentLayer(int16_t index, int16_t kind) {
  kind = kind == kSceneDynamic ? kSceneDynamic : kSceneStatic;
  if (!obj_ok(kind, index)) return 0;
  int16_t layer = layer_of(kind, index);
  int16_t p = parent_of(kind, index);
  for (int depth = 0; p >= 0 && depth < hmi_dobjs_count; ++depth) {
    if (hmi_dobjs[p].layer != -1) layer = hmi_dobjs[p].layer;
    p = parent_of(kSceneDynamic, p);
  }
  return layer < 0 || layer > 5 ? 0 : layer;
}

// Picks the outermost brush on the way to the root, the same one that fill_unset leaves in place
// when drawing, so the measured line width fits the drawn one.
int16_t sceneObjBrushId(int16_t kind, int16_t index) {
  kind = kind == kSceneDynamic ? kSceneDynamic : kSceneStatic;
  if (!obj_ok(kind, index)) return -1;
  int16_t brush = kind == kSceneDynamic ? hmi_dobjs[index].brush : hmi_sobjs[index].brush;
  int16_t outer = -1;
  int16_t p = parent_of(kind, index);
  for (int depth = 0; p >= 0 && depth < hmi_dobjs_count; ++depth) {
    if (hmi_dobjs[p].brush != -1) outer = hmi_dobjs[p].brush;
    p = parent_of(kSceneDynamic, p);
  }
  return outer != -1 ? outer : brush;
}

// ---------------------------------------------------------------------------
// Rectangles

void sceneTypeExtent(int16_t type, int16_t typeIndex, int16_t kind, int16_t index, const SceneTransform* t,
                     SceneRect* out) {
  // A case that breaks gives a zero rectangle. The image case returns without writing instead,
  // which lets the caller keep its earlier rectangle.
  if (out == nullptr || t == nullptr) return;
  switch (type) {
    case kSceneTypeRect:
      if (typeIndex < 0 || typeIndex >= hmi_rects_count) break;
      {
        const SceneRectObj& r = hmi_rects[typeIndex];
        const SceneRect box = {r.x0, r.y0, r.x1, r.y1};
        // The line width widens the box, since the outline reaches beyond the rectangle's corners.
        sceneStrokedExtent(&box, brush_width(kind, index), t, out);
      }
      return;
    case kSceneTypeLabel:
      if (typeIndex < 0 || typeIndex >= hmi_labels_count) break;
      sceneRectExtent(t, &hmi_labels[typeIndex].box, out);
      return;
    case kSceneTypeRaster:
      if (typeIndex < 0 || typeIndex >= hmi_rasters_count) break;
      raster_extent(hmi_rasters[typeIndex], t, out);
      return;
    case kSceneTypeClip:
      if (kind != kSceneDynamic || !dyn_ok(index) || typeIndex < 0 || typeIndex >= hmi_clips_count) break;
      sceneClipFloatExtent(&hmi_clips[typeIndex], index, &hmi_dobjs[index], t, out);
      return;
    case kSceneTypeTextField: {
      if (typeIndex < 0 || typeIndex >= hmi_textios_count) break;
      const int16_t label = hmi_textios[typeIndex].label;
      if (label < 0 || label >= hmi_labels_count) break;
      sceneRectExtent(t, &hmi_labels[label].box, out);
      return;
    }
    case kSceneTypeImage: {
      // The picture is loaded on first need; until it loads, the object has no
      // extent of its own.
      if (typeIndex < 0 || typeIndex >= hmi_imageobjs_count) return;
      const int16_t raster = hmi_imageobjs[typeIndex].raster;
      if (raster < 0 || raster >= hmi_rasters_count) return;
      const SceneRaster& r = hmi_rasters[raster];
      // Measuring can therefore load a picture. Without an open target the load gives 0 and the
      // extent stays unknown until a later call.
      if ((r.bitmap == nullptr || r.w == 0 || r.h == 0) && sceneLoadImageObject(typeIndex) == 0) return;
      // Tested again because r refers to the row that the load has just filled.
      if (r.bitmap == nullptr || r.w == 0 || r.h == 0) return;
      raster_extent(r, t, out);
      return;
    }
    default:
      break;
  }
  *out = {0, 0, 0, 0};
}

// Measures from the current transforms, so those must have been refreshed first. The result is
// stored as the bounds of the object and its subtree even when out is null.
void sceneObjectExtent(int16_t kind, int16_t index, SceneRect* out) {
  SceneRect r;
  extent(kind == kSceneDynamic ? kSceneDynamic : kSceneStatic, index, &r, nullptr, 0);
  if (out != nullptr) *out = r;
}

// Same measurement, with the unrounded edges as well. Asking for them makes extent switch the
// fixed-point flag on, and each output pointer may be null.
void sceneObjectFloatExtent(int16_t kind, int16_t index, SceneRect* out, int32_t* x0, int32_t* y0, int32_t* x1,
                            int32_t* y1) {
  SceneRect r;
  Fixed f{};
  extent(kind == kSceneDynamic ? kSceneDynamic : kSceneStatic, index, &r, &f, 0);
  if (out != nullptr) *out = r;
  if (x0 != nullptr) *x0 = f.x0;
  if (y0 != nullptr) *y0 = f.y0;
  if (x1 != nullptr) *x1 = f.x1;
  if (y1 != nullptr) *y1 = f.y1;
}

// Updates the object and then each ancestor up to the root. Children's bounds are read as stored,
// not measured again, so a changed child has to be measured before this is called for its parent.
void sceneObjectBounds(int16_t dynIndex) {
  int16_t i = dynIndex;
  for (int depth = 0; dyn_ok(i) && depth <= hmi_dobjs_count; ++depth) {
    SceneDynObj& o = hmi_dobjs[i];
    if (o.type == kSceneTypeGroup) {
      const Run run = run_of(o);
      bool any = false;
      SceneRect u{};
      for (int32_t k = run.first; k < run.first + run.count; ++k) {
        const SceneChildSlot& s = hmi_children[k];
        if (!slot_ok(s)) continue;
        const SceneRect& c = bounds_of(slot_kind(s), s.index);
        u = any ? unite(u, c) : c;
        any = true;
      }
      // A group with no usable child keeps the bounds it had.
      if (any) o.bounds = u;
    } else if (o.type == kSceneTypeClip) {
      sceneClipBounds(i);
    } else {
      sceneTypeExtent(o.type, o.typeIndex, kSceneDynamic, i, &o.current, &o.bounds);
    }
    i = o.parent;
  }
}

// ---------------------------------------------------------------------------
// Transforms

void sceneRefreshTransform(int16_t kind, int16_t index) {
  // Combines the object's own transform with the current one of its parent, so the parent must
  // already be refreshed. Dynamic objects start from their stored base; static ones are built anew
  // from their table row.
  kind = kind == kSceneDynamic ? kSceneDynamic : kSceneStatic;
  if (!obj_ok(kind, index)) return;
  SceneTransform t;
  if (kind == kSceneDynamic) {
    t = hmi_dobjs[index].base;
  } else {
    const SceneStatObj& s = hmi_sobjs[index];
    t = kSceneTransformIdentity;
    sceneGetTransform(hmi_sobjsc[index].baseRow, -1, &t);
    // The changing position and centre of a static object replace those read from the constant
    // row.
    t.tx = s.tx;
    t.ty = s.ty;
    t.px = s.px;
    t.py = s.py;
    sceneApplyPopTransform(kind, index, &t);
  }
  const int16_t p = parent_of(kind, index);
  // Comes last, after the object's own parts are complete; a root has no parent and keeps its own
  // transform.
  if (p >= 0) sceneTransformMultiply(&t, &hmi_dobjs[p].current);
  current_of(kind, index) = t;
}

namespace {

void refresh_subtree(int16_t index, int depth) {
  if (!dyn_ok(index) || depth > 64) return;
  const Run run = run_of(hmi_dobjs[index]);
  for (int32_t k = run.first; k < run.first + run.count; ++k) {
    const SceneChildSlot& s = hmi_children[k];
    if (!slot_ok(s)) continue;
    // The child first, then its subtree: grandchildren multiply by the transform that this line
    // has just stored.
    sceneRefreshTransform(slot_kind(s), s.index);
    if (slot_kind(s) == kSceneDynamic) refresh_subtree(s.index, depth + 1);
  }
}

}  // namespace

// Static objects have no child slots, so there is nothing to do for them. The object's own
// transform is not touched and must be refreshed before.
void sceneRefreshSubtreeTransforms(int16_t kind, int16_t index) {
  if (kind != kSceneDynamic) return;
  refresh_subtree(index, 0);
}

// ---------------------------------------------------------------------------
// Damage

int32_t sceneMergeDamage(const SceneRect* r) {
  // Gives 1 when the list already covers the rectangle or has taken it in, and 0 when the caller
  // has to add it. Only entries filed under exactly sceneExtentLayer are considered.
  if (r == nullptr) return 0;
  const int32_t n = damage_count();
  if (n == 0) return 0;
  const int16_t L = sceneExtentLayer;
  for (int32_t i = 0; i < n; ++i) {
    if (hmi_extentLayer[i] != L || !touches(hmi_extents[i], *r)) continue;
    if (inside(*r, hmi_extents[i])) return 1;
    hmi_extents[i] = unite(hmi_extents[i], *r);
    // The entry has grown and may now touch others of its layer.
    consolidate(i, L);
    return 1;
  }
  return 0;
}

// sceneExtentLayer must be set before the call, since the entry is filed under it. When the list
// is full, a rectangle that merges with nothing is reported and not stored.
void sceneAddDamageRect(const SceneRect* r) {
  if (r == nullptr) return;
  if (sceneMergeDamage(r)) return;
  const int32_t n = damage_count();
  if (n >= hmi_extents_max) {
    HmiCodeGenErrorB(L"exceeded max number of extents");
    return;
  }
  hmi_extents[n] = *r;
  hmi_extentLayer[n] = sceneExtentLayer;
  hmi_extents_count = n + 1;
}

// Uses the stored bounds, cut by each clip above the object, so the bounds must be measured first.
// The layer it files under stays set in sceneExtentLayer afterwards.
void sceneObjectDamage(int16_t kind, int16_t index) {
  kind = kind == kSceneDynamic ? kSceneDynamic : kSceneStatic;
  if (!obj_ok(kind, index)) return;
  SceneRect r = bounds_of(kind, index);
  int16_t k = kind, i = index;
  for (int depth = 0; depth <= hmi_dobjs_count; ++depth) {
    const int16_t p = parent_of(k, i);
    if (p < 0) break;
    const SceneDynObj& P = hmi_dobjs[p];
    if (P.type == kSceneTypeClip) {
      sceneRectIntersect(&r, &P.bounds, &r);
    } else if (!in_run(P, k, i)) {
      // The parent does not list this object, so it is not on screen and has nothing to redraw.
      return;
    }
    k = kSceneDynamic;
    i = p;
  }
  if (is_empty(r)) return;
  // A hidden object adds no damage. The place it leaves has to be damaged while the object still
  // counts as shown.
  if (sceneObjHidden(index, kind)) return;
  sceneExtentLayer = sceneObjExtentLayer(index, kind);
  sceneAddDamageRect(&r);
}

// ---------------------------------------------------------------------------
// Drawing

namespace {

// Declared ahead because draw_object and draw_children call each other.
void draw_object(SceneTargetContext* ctx, EglGC* gc, SceneDrawAttrs a, int16_t kind, int16_t index, int depth);

// Slot order is paint order: later children cover earlier ones. Each child gets its own copy of
// the attributes, so what one fills in does not reach its siblings.
void draw_children(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs& a, int16_t index, int depth) {
  const Run run = run_of(hmi_dobjs[index]);
  for (int32_t k = run.first; k < run.first + run.count; ++k) {
    const SceneChildSlot& s = hmi_children[k];
    if (!slot_ok(s)) continue;
    draw_object(ctx, gc, a, slot_kind(s), s.index, depth + 1);
  }
}

// Passes over what is hidden, outside the clip or on another layer, fills in the attributes and
// hands over to the drawing function of the type. Groups draw nothing themselves and only pass
// their attributes on.
void draw_object(SceneTargetContext* ctx, EglGC* gc, SceneDrawAttrs a, int16_t kind, int16_t index, int depth) {
  if (!obj_ok(kind, index) || depth > 64) return;
  if (shown_of(kind, index) == 0) return;
  // Relies on bounds being up to date: an object whose stored rectangle is too small is skipped
  // even if its picture would reach into the clip.
  if (!sceneRectsOverlap(&bounds_of(kind, index), &a.clip)) return;
  const int16_t type = type_of(kind, index);
  const int16_t ti = type_index_of(kind, index);
  if (kind == kSceneDynamic && type == kSceneTypeGroup) {
    const SceneDynObj& g = hmi_dobjs[index];
    if (g.childCount < 1) return;
    fill_unset(&a, g.fg, g.bg, g.brush, g.pattern);
    combine_opacity(&a, g.opacity);
    // The outermost layer wins, in line with sceneObjExtentLayer, so an object is drawn on the
    // layer its damage was filed under.
    if (a.layer == -1) a.layer = g.layer;
    draw_children(ctx, gc, a, index, depth);
    return;
  }
  if (a.layer == -1) a.layer = layer_of(kind, index);
  // A clip is entered whatever layer is being drawn, because its children may lie on others and
  // are tested one by one. Other objects must match the current layer, with -1 read as 0.
  if (type != kSceneTypeClip) {
    const int16_t want = a.layer == -1 ? 0 : a.layer;
    if (want != sceneCurrentLayer()) return;
  }
  if (kind == kSceneDynamic) {
    const SceneDynObj& o = hmi_dobjs[index];
    fill_unset(&a, o.fg, o.bg, o.brush, o.pattern);
    combine_opacity(&a, o.opacity);
  } else {
    const SceneStatObj& o = hmi_sobjs[index];
    fill_unset(&a, o.fg, o.bg, o.brush, o.pattern);
    combine_opacity(&a, o.opacity);
  }
  // The font comes from the label row; for a text field, from the label it refers to.
  if (a.font == -1) {
    if ((type == kSceneTypeLabel || type == kSceneTypeLabelAlt) && ti >= 0 && ti < hmi_labels_count) {
      a.font = hmi_labels[ti].font;
    } else if (type == kSceneTypeTextField && ti >= 0 && ti < hmi_textios_count) {
      const int16_t label = hmi_textios[ti].label;
      if (label >= 0 && label < hmi_labels_count) a.font = hmi_labels[label].font;
    }
  }
  const SceneTransform& T = current_of(kind, index);
  switch (type) {
    case kSceneTypeRect: {
      if (ti < 0 || ti >= hmi_rects_count) return;
      const SceneRectObj& r = hmi_rects[ti];
      const SceneBrush* brush = sceneBrushEntry(a.brush);
      // An unfilled rectangle is just its outline and needs a brush.
      if (!r.filled) {
        if (brush != nullptr) sceneDrawRect(ctx, gc, &a, &r, 0, &T);
        return;
      }
      if (a.pattern != -1) sceneDrawRect(ctx, gc, &a, &r, 1, &T);
      // The outline goes over the fill. It is left out when the line width is below 1 and both
      // colours are equal.
      if (brush != nullptr && !(brush->lineWidth < 1 && a.fg == a.bg)) sceneDrawRect(ctx, gc, &a, &r, 0, &T);
      return;
    }
    case kSceneTypeLabel:
      if (ti < 0 || ti >= hmi_labels_count) return;
      sceneDrawLabel(ctx, gc, &a, &hmi_labels[ti], &T);
      return;
    case kSceneTypeRaster: {
      if (ti < 0 || ti >= hmi_rasters_count) return;
      if (hmi_rasters[ti].bitmap == nullptr) {
        // Keeps one bitmap made on demand: with row 4 cached and row 7 to draw, row 4 is released
        // first. Rows sharing the bitmap of row 4 lose it too and are made again when drawn.
        if (sceneRasterCache >= 0 && sceneRasterCache != ti) sceneReleaseRaster(sceneRasterCache);
        sceneShareRaster(ti);
        sceneRasterCache = ti;
      }
      sceneDrawRaster(ctx, gc, &a, &hmi_rasters[ti], &T);
      return;
    }
    case kSceneTypeClip:
      if (kind != kSceneDynamic || ti < 0 || ti >= hmi_clips_count) return;
      sceneDrawClipChildren(ctx, gc, &a, &hmi_clips[ti], index);
      return;
    case kSceneTypeImage: {
      // The picture is loaded on first need; an object whose picture does not
      // load is not drawn.
      if (ti < 0 || ti >= hmi_imageobjs_count) return;
      const int16_t raster = hmi_imageobjs[ti].raster;
      if (raster < 0 || raster >= hmi_rasters_count) return;
      const SceneRaster& r = hmi_rasters[raster];
      if (r.bitmap == nullptr || r.w == 0 || r.h == 0) {
        if (sceneLoadImageObject(ti) == 0) return;
        // Loaded only now (its extent was taken while it could not load): the
        // object's rectangle and its parents' take the picture in, or a later
        // redraw of part of it would pass it by.
        if (kind == kSceneDynamic && dyn_ok(index)) {
          sceneObjectExtent(kind, index, nullptr);
          if (hmi_dobjs[index].parent >= 0) sceneObjectBounds(hmi_dobjs[index].parent);
        }
      }
      // The load reported success, but the drawing call below needs a bitmap with a size, so the
      // row is tested once more.
      if (r.bitmap == nullptr || r.w == 0 || r.h == 0) return;
      sceneDrawRaster(ctx, gc, &a, &r, &T);
      return;
    }
    case kSceneTypeTextField:
      if (kind != kSceneDynamic || ti < 0 || ti >= hmi_textios_count) return;
      sceneDrawTextField(ctx, gc, &a, &hmi_textios[ti], index, &T);
      return;
    default:
      return;
  }
}

}  // namespace

// Works on a copy, so the caller's attributes stay as they were and can be used for the next
// object.
void sceneDrawObject(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, int16_t kind, int16_t index) {
  if (a == nullptr) return;
  draw_object(ctx, gc, *a, kind == kSceneDynamic ? kSceneDynamic : kSceneStatic, index, 0);
}

void sceneRedrawRect(SceneTargetContext* ctx, EglGC* gc, uint8_t copy) {
  const int16_t layer = sceneCurrentLayer();
  // The layer's damage cut to the window, once per redraw rather than once per
  // root; a root outside all of it costs one rectangle test.
  static thread_local std::vector<SceneRect> cuts;
  // Gathered once into a vector that keeps its memory between redraws on the same thread.
  layer_cuts(layer, &cuts);
  // Becomes the box around the cuts. It may cover ground between them, so it serves only as a
  // quick test, and each root is still compared with the single cuts.
  SceneRect all = {0, 0, -1, -1};
  for (const SceneRect& cut : cuts) {
    if (&cut == &cuts.front()) {
      all = cut;
    } else {
      all = {std::min(all.x0, cut.x0), std::min(all.y0, cut.y0), std::max(all.x1, cut.x1), std::max(all.y1, cut.y1)};
    }
  }
  auto draw_root = [&](const SceneSeqEntry& root) {
    if (cuts.empty() || root.object == -1 || !dyn_ok(root.object)) return;
    const SceneRect& bounds = hmi_dobjs[root.object].bounds;
    if (!sceneRectsOverlap(&bounds, &all)) return;
    for (const SceneRect& cut : cuts) {
      if (!sceneRectsOverlap(&bounds, &cut)) continue;
      // Fresh for each cut and root: inherited values from one root must not reach the next, and
      // the clip is the cut itself.
      const SceneDrawAttrs a = fresh_attrs(cut);
      sceneDrawObject(ctx, gc, &a, kSceneDynamic, root.object);
    }
  };
  // The fixed sequence is drawn first, so entries of hmi_preSeq, drawn after it, lie on top.
  for (int32_t s = 0; s < hmi_sequence_count; ++s) draw_root(hmi_sequence[s]);
  // That count can change at run time, so it is held between 0 and the table length.
  const int32_t pre = hmi_preSeq_count < 0 ? 0 : hmi_preSeq_count > kScenePreSeqMax ? kScenePreSeqMax : hmi_preSeq_count;
  for (int32_t s = 0; s < pre; ++s) draw_root(hmi_preSeq[s]);
  if (copy) {
    const int32_t n = damage_count();
    // Goes through the whole damage list, not just the entries of the current layer.
    for (int32_t i = 0; i < n; ++i) {
      SceneRect cut;
      if (cut_to_window(hmi_extents[i], &cut)) sceneCopyToScreen(ctx, gc, &cut);
    }
  }
}

void sceneUpdateDamage(SceneTargetContext* ctx, EglGC* gc, uint8_t copy) {
  // Leaves the damage list as it is, so the areas are still there for a later update.
  if (_sceneOverrideUpdate) return;
  const int16_t layer = sceneCurrentLayer();
  const uint32_t background = sceneWindowBackground();
  std::vector<SceneRect> cuts;
  layer_cuts(layer, &cuts);
  // Clears the cuts before anything is drawn. The redraw takes its area from the same damage list,
  // so the list must not be emptied until it is done.
  for (const SceneRect& cut : cuts) sceneClearRect(ctx, gc, background, &cut);
  sceneRedrawRect(ctx, gc, copy);
  hmi_extents_count = 0;
}

void sceneRedrawOneRect(SceneTargetContext* ctx, EglGC* gc, const SceneRect* r) {
  if (r == nullptr) return;
  // The rectangle reaches sceneRedrawRect through the damage list, so it has to be filed under the
  // layer about to be drawn.
  sceneExtentLayer = sceneCurrentLayer();
  sceneAddDamageRect(r);
  SceneRect cut;
  if (cut_to_window(*r, &cut)) sceneClearRect(ctx, gc, sceneWindowBackground(), &cut);
  sceneRedrawRect(ctx, gc, 0);
  hmi_extents_count = 0;
}

// ---------------------------------------------------------------------------
// Clip objects

void sceneClipExtent(const SceneClip* clip, int16_t dynIndex, const SceneDynObj* obj, const SceneTransform* t,
                     SceneRect* out, uint8_t fixedChildren) {
  // Finds the corner where the children begin, then lays the clip's own width and height from
  // there. On a missing argument or a bad index out is left untouched.
  if (clip == nullptr || obj == nullptr || t == nullptr || out == nullptr || !dyn_ok(dynIndex)) return;
  const Run run = run_of(*obj);
  bool anyChild = false;
  for (int32_t k = run.first; k < run.first + run.count; ++k) anyChild = anyChild || slot_ok(hmi_children[k]);
  if (!anyChild) {
    // With no usable child there is no corner to start from, so a box of 20 by 20 at the origin
    // stands in and gives the object a rectangle.
    const SceneRect box = {0, 0, 20, 20};
    sceneRectExtent(t, &box, out);
    return;
  }
  const bool axis = t->b == 0 && t->c == 0;
  const bool offset = clip->x != 0 || clip->y != 0;
  bool mx = false, my = false;
  SceneTransform O = kSceneTransformIdentity;
  // Copied because t may point at the object's own current transform, as in the call from
  // sceneClipBounds, and the loop below overwrites that.
  const SceneTransform T = *t;
  if (axis) {
    int32_t x0, y0, x1, y1;
    sceneTransformPoint(t, 0, 0, &x0, &y0);
    sceneTransformPoint(t, clip->w * kSceneFixedOne, clip->h * kSceneFixedOne, &x1, &y1);
    // True when the transform mirrors: the far corner lands left of, or above, the near one. The
    // children then begin at their right or bottom edge.
    mx = x1 < x0;
    my = y1 < y0;
    if (offset) {
      // Children's corners are already transformed, so the clip offset is placed between the
      // inverse and the transform itself. Under a scale of 2, an offset of 5 thus moves a corner
      // by 10.
      SceneTransform inv = T;
      sceneTransformInvert(&inv);
      O.tx = O.px = clip->x * kSceneFixedOne;
      O.ty = O.py = clip->y * kSceneFixedOne;
      sceneTransformMultiply(&O, &T);
      sceneTransformPreMultiply(&O, &inv);
    }
  }
  int64_t X = 0, Y = 0;
  bool first = true;
  for (int32_t k = run.first; k < run.first + run.count; ++k) {
    const SceneChildSlot& s = hmi_children[k];
    if (!slot_ok(s)) continue;
    Fixed f{};
    SceneRect r;
    if (!axis) {
      SceneDynObj& self = hmi_dobjs[dynIndex];
      // Measures the child in the clip's own coordinates by giving the object an identity
      // transform for a moment; otherwise a turned child would yield only the box around its
      // turned shape.
      self.current = kSceneTransformIdentity;
      refresh_subtree(dynIndex, 0);
      extent(slot_kind(s), s.index, &r, &f, 1);
      // Puts the real transform back in the subtree. The second measurement then stores the
      // children's true bounds over those taken under the identity.
      self.current = T;
      refresh_subtree(dynIndex, 0);
      SceneRect again;
      extent(slot_kind(s), s.index, &again, nullptr, 1);
    } else if (fixedChildren) {
      extent(slot_kind(s), s.index, &r, &f, 1);
    } else {
      // Takes the stored bounds, which must be current, and saves measuring the subtree again. The
      // fixed-point caller measures anew for the exact edges.
      f = fixed_of(bounds_of(slot_kind(s), s.index));
    }
    int32_t cx = mx ? f.x1 : f.x0;
    int32_t cy = my ? f.y1 : f.y0;
    if (axis && offset) {
      int32_t ox, oy;
      sceneTransformPoint(&O, cx, cy, &ox, &oy);
      cx = ox;
      cy = oy;
    }
    if (first) {
      X = cx;
      Y = cy;
      first = false;
    } else {
      // Keeps the outermost corner. Left edges of 30 and 12 give 12; mirrored, the right edges are
      // compared and 30 wins.
      X = mx ? (cx > X ? cx : X) : (cx < X ? cx : X);
      Y = my ? (cy > Y ? cy : Y) : (cy < Y ? cy : Y);
    }
  }
  // The far edge lies on the last pixel: a width of 100 runs from 0 to 99. A width of 0 gives 0,
  // not -1.
  const int32_t sw = clip->w > 0 ? (clip->w - 1) * kSceneFixedOne : 0;
  const int32_t sh = clip->h > 0 ? (clip->h - 1) * kSceneFixedOne : 0;
  int64_t fx0, fy0, fx1, fy1;
  if (axis) {
    int32_t vx, vy;
    sceneTransformVector(t, sw, sh, &vx, &vy);
    fx0 = X;
    fx1 = X + vx;
    fy0 = Y;
    fy1 = Y + vy;
    // A mirroring transform gives a negative width, so the edges are put back in rising order.
    if (fx1 < fx0) std::swap(fx0, fx1);
    if (fy1 < fy0) std::swap(fy0, fy1);
  } else {
    SceneTransform T2 = kSceneTransformIdentity;
    if (offset) {
      T2.tx = T2.px = clip->x * kSceneFixedOne;
      T2.ty = T2.py = clip->y * kSceneFixedOne;
    }
    // The offset is applied first, then the transform. A turned rectangle is no longer upright, so
    // its four corners are transformed and the box around them is taken.
    sceneTransformMultiply(&T2, &T);
    const int64_t cxs[4] = {X, X + sw, X + sw, X};
    const int64_t cys[4] = {Y, Y, Y + sh, Y + sh};
    fx0 = fy0 = INT64_MAX;
    fx1 = fy1 = INT64_MIN;
    for (int c = 0; c < 4; ++c) {
      int32_t px, py;
      sceneTransformPoint(&T2, static_cast<int32_t>(cxs[c]), static_cast<int32_t>(cys[c]), &px, &py);
      fx0 = px < fx0 ? px : fx0;
      fy0 = py < fy0 ? py : fy0;
      fx1 = px > fx1 ? px : fx1;
      fy1 = py > fy1 ? py : fy1;
    }
  }
  // The edges are summed in 64 bits, where a far corner plus the size cannot wrap, and are then
  // held to the 32-bit range.
  auto sat = [](int64_t v) {
    return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
  };
  // Written only on request. The write comes after the children were measured, since those calls
  // use the same globals.
  if (SceneFloatExtent) {
    SceneExtentX0 = sat(fx0);
    SceneExtentY0 = sat(fy0);
    SceneExtentX1 = sat(fx1);
    SceneExtentY1 = sat(fy1);
  }
  sceneFixedRectToInt(sat(fx0), sat(fy0), sat(fx1), sat(fy1), out);
}

// The cheap form: it reads the children's stored bounds, so sceneObjectBounds can call it after a
// child has changed.
void sceneClipBounds(int16_t dynIndex) {
  if (!dyn_ok(dynIndex)) return;
  SceneDynObj& o = hmi_dobjs[dynIndex];
  if (o.type != kSceneTypeClip || o.typeIndex < 0 || o.typeIndex >= hmi_clips_count) return;
  sceneClipExtent(&hmi_clips[o.typeIndex], dynIndex, &o, &o.current, &o.bounds, 0);
}

void sceneClipFloatExtent(const SceneClip* clip, int16_t dynIndex, const SceneDynObj* obj, const SceneTransform* t,
                          SceneRect* out) {
  sceneClipExtent(clip, dynIndex, obj, t, out, 1);
}

void sceneDrawClipChildren(SceneTargetContext* ctx, EglGC* gc, SceneDrawAttrs* a, const SceneClip* clip,
                           int16_t dynIndex) {
  if (a == nullptr || clip == nullptr || !dyn_ok(dynIndex)) return;
  const SceneRect saved = a->clip;
  if (!sceneRectsOverlap(&a->clip, &hmi_dobjs[dynIndex].bounds)) return;
  // A clip of no width or height lets nothing through.
  if (clip->w == 0 || clip->h == 0) return;
  SceneRect cut;
  sceneRectIntersect(&a->clip, &hmi_dobjs[dynIndex].bounds, &cut);
  // Narrows the clip for the children only; the caller's value is put back at the end.
  a->clip = cut;
  draw_children(ctx, gc, *a, dynIndex, 1);
  a->clip = saved;
}

// Gives the screen rectangle of a text at a transform. The box starts at lb, which need not be 0,
// and values beyond 16 bits are held at the limit instead of wrapping.
void sceneTextBoxExtent(const SceneFontEntry* font, const wchar_t* text, int32_t count, const SceneTransform* t,
                        SceneRect* out) {
  int32_t w = 0, h = 0, lb = 0;
  sceneTextMetrics(font, text, count, &w, &h, &lb);
  auto c16 = [](int32_t v) { return static_cast<int16_t>(v > INT16_MAX ? INT16_MAX : v < INT16_MIN ? INT16_MIN : v); };
  const SceneRect box = {c16(lb), 0, c16(lb + w), c16(h)};
  sceneRectExtent(t, &box, out);
}

// ---------------------------------------------------------------------------
// Design start-up and release

void sceneLabelMetrics(int16_t labelRow) {
  // Replaces a label's box by the measured size of its text. Without text or an open font the box
  // stays as it was.
  if (labelRow < 0 || labelRow >= hmi_labels_count) return;
  SceneLabel& l = hmi_labels[labelRow];
  if (l.text == nullptr || sceneFontHandle(l.font) == 0) return;
  // A text with line breaks keeps its given box, as the measurement here is for one line.
  if (std::wcschr(l.text, L'\n') != nullptr) return;
  int32_t w = 0, h = 0, lb = 0;
  sceneTextMetrics(&hmi_fonts[l.font], l.text, -1, &w, &h, &lb);
  auto c16 = [](int32_t v) { return static_cast<int16_t>(v > INT16_MAX ? INT16_MAX : v < INT16_MIN ? INT16_MIN : v); };
  l.box = {c16(lb), 0, c16(lb + w), c16(h)};
}

void sceneApplyAllSkins() {
  for (int32_t i = 0; i < hmi_skin_count; ++i) sceneSkinInit(static_cast<int16_t>(i));
}

// Tries the cheapest source first: a font already open under the name, then egl_LoadFont, then a
// search with the parsed name. A result of 0 means no font; the failures of the search are
// reported.
uintptr_t sceneOpenFont(const wchar_t* name) {
  if (name == nullptr) return 0;
  // Opening the same name again gives the handle it already has, even when no display is open.
  if (const uintptr_t h = sceneFontHandleByName(name)) return h;
  const SceneTargetContext* c = sceneTargetCurrentContext();
  if (c == nullptr || c->display == 0) return 0;
  const int display = static_cast<int>(c->display);
  if (EglFont* f = egl_LoadFont(display, name)) return reinterpret_cast<uintptr_t>(f);
  SceneFontQuery query;
  switch (sceneParseFontName(name, &query)) {
    case SceneFontNameResult::unparsable:
      HmiCodeGenErrorB(L"Could not parse font name");
      return 0;
    case SceneFontNameResult::noFamily:
      HmiCodeGenErrorB(L"Font name must have a Font Family");
      return 0;
    case SceneFontNameResult::ok:
      break;
  }
  const int listed = egl_ListFonts(display, &query);
  if (listed > 0) {
    // The call that frees the list also gives back the font, so its result must not be ignored.
    const int font = egl_FreeFontList(display, reinterpret_cast<void*>(static_cast<intptr_t>(listed)));
    if (font != 0) return static_cast<uintptr_t>(static_cast<unsigned>(font));
  }
  HmiCodeGenErrorB(L"Could not find font");
  return 0;
}

void sceneInitFonts() {
  for (int32_t i = 0; i < hmi_fonts_count; ++i) {
    if (hmi_fonts[i].name == nullptr) continue;
    // A font that cannot be opened gets handle 0, and the remaining fonts are still opened.
    hmi_fonts[i].handle = sceneOpenFont(hmi_fonts[i].name);
  }
}

void sceneInitPatterns() {
  for (int32_t i = 0; i < hmi_patterns_count; ++i) sceneCreatePattern(&hmi_patterns[i]);
}

int32_t sceneInitDesign(SceneTargetContext*) {
  // When this fails nothing has been set up, so the function leaves without the matching end call.
  if (egl_DesignInitBegin() == 0) return 0;
  // A failure here is reported but does not stop the start-up. The bank goes in before the
  // patterns are created.
  if (hmi_imageBank0_size > 0 && egl_InstallImageBank(0, hmi_imageBank0, hmi_imageBank0_size) == 0) {
    HmiCodeGenErrorB(L"Cannot install the design's image bank");
  }
  sceneInitFonts();
  sceneInitPatterns();
  sceneRasterCache = -1;
  // Needs the fonts opened above, because texts are measured with them.
  sceneInitTextMetrics();
  sceneApplyAllSkins();
  // Raised only around the next call, so the flag is down again before the end step.
  sceneInitializingDesign = 1;
  sceneSendNamedValue(L"sceneInitDesign", 0);  // the design may attach functions to it
  sceneInitializingDesign = 0;
  return egl_DesignInitEnd();
}

void sceneShareRaster(int16_t rasterRow) {
  if (rasterRow < 0 || rasterRow >= hmi_rasters_count) return;
  SceneRaster& r = hmi_rasters[rasterRow];
  // A row that already has a bitmap is left alone, and so is one whose image is 0xFFFFFFFF.
  if (r.bitmap != nullptr || r.image == 0xFFFFFFFFu) return;
  sceneCreateRasterDDB(&r);
  if (r.bitmap == nullptr) return;
  for (int32_t i = 0; i < hmi_rasters_count; ++i) {
    SceneRaster& o = hmi_rasters[i];
    if (i == rasterRow || o.bitmap != nullptr || !same_image(o, r)) continue;
    // Rows with the same image that are still empty get the same pointers, so one bitmap serves
    // them all. sceneReleaseRaster must then clear them together.
    o.bitmap = r.bitmap;
    o.mask = r.mask;
  }
}

void sceneReleaseRaster(int16_t rasterRow) {
  if (rasterRow < 0 || rasterRow >= hmi_rasters_count) return;
  SceneRaster& r = hmi_rasters[rasterRow];
  if (r.bitmap == nullptr && r.mask == nullptr) return;
  // Remembered before the row is freed, since they are needed afterwards to find the other rows
  // that hold them.
  EglBitmap* const bitmap = r.bitmap;
  EglBitmap* const mask = r.mask;
  sceneFreeRasterBitmaps(&r);
  for (int32_t i = 0; i < hmi_rasters_count; ++i) {
    SceneRaster& o = hmi_rasters[i];
    if ((bitmap != nullptr && o.bitmap == bitmap) || (mask != nullptr && o.mask == mask)) {
      // The bitmap is gone, and a pointer left here would refer to freed memory.
      // sceneReleaseRasterPicture differs: it leaves a shared bitmap to the other rows.
      o.bitmap = nullptr;
      o.mask = nullptr;
    }
  }
  if (sceneRasterCache == rasterRow) sceneRasterCache = -1;
}

void sceneReleaseDesignResources() {
  for (int32_t i = 0; i < hmi_textios_count; ++i) sceneTextFieldRelease(&hmi_textios[i]);
  // A bitmap shared by several rows is freed at the first of them; the others are cleared by that
  // call and return early.
  for (int32_t i = 0; i < hmi_rasters_count; ++i) sceneReleaseRaster(static_cast<int16_t>(i));
  sceneRasterCache = -1;
  sceneReleaseFontsAndPatterns();
  egl_DesignRelease();
  egl_ReleaseImageBanks();
  // Comes last because it frees nothing: it just marks the pictures as not loaded, which relies on
  // their bitmaps having been released above.
  sceneResetImageObjects();
}
