// The built-in functions and their state: selection, moves, colours, brush,
// font, picture, opacity, position and size reports, redraw holding, error
// output, quitting, and popping objects to the top and back.
#include "scene_builtins.h"

#include <cstdlib>
#include <cwchar>

#include "scene_dispatch.h"
#include "scene_geometry.h"
#include "scene_image.h"
#include "scene_object.h"
#include "scene_tables.h"
#include "scene_target.h"

// Runs the scene's named functions: a name is looked up in a sorted table, and the row's function
// gets a single 32-bit value. As a call carries one number, longer arguments are gathered in file
// state over several calls: text comes a character at a time until a 0, a move as an X and a Y
// half. Colour, brush, font, picture, opacity and moves act on the object whose id sceneSetObj
// stored last, so that call goes first. Popping lifts an object out of its parent or the drawing
// order and keeps in scenePopTable what unpopping needs.
ScenePopEntry scenePopTable[kScenePopMax];
int32_t scenePopCount = 0;
int32_t hmi_preInput_count = 0;
uint32_t sceneSelectedObjectId = 0;

namespace {

// The buffers have one cell more for the closing 0; characters beyond the limit are dropped.
constexpr int32_t kFontNameMax = 127;
constexpr int32_t kColorMax = 63;

wchar_t g_fontName[kFontNameMax + 1];
int32_t g_fontLength = 0;
// Foreground and background text share this buffer, so one text must reach its 0 before the other
// starts.
wchar_t g_color[kColorMax + 1];
int32_t g_colorLength = 0;

struct ErrorBuf {
  wchar_t* text = nullptr;
  int32_t capacity = 0;
  int32_t length = 0;
} g_error;

// The picture name's target: -1 idle, -2 swallowing a name for no image object.
int16_t g_imageTarget = -1;
int16_t g_imageFuncRow = -1;
int16_t g_imageStringRow = -1;

// A half can carry the value 0, so arrived records that it came at all.
struct MoveHalf {
  int32_t value = 0;
  uint8_t arrived = 0;
} g_moveX, g_moveY;

bool dyn_ok(int32_t i) { return i >= 0 && i < hmi_dobjs_count; }
bool stat_ok(int32_t i) { return i >= 0 && i < hmi_sobjs_count; }
bool obj_ok(int16_t kind, int16_t i) { return kind == kSceneDynamic ? dyn_ok(i) : stat_ok(i); }

// Returns a reference into the scene table, so callers write through it as well. Like the
// accessors after it, it checks nothing, and the index has to pass obj_ok first.
int16_t& parent_of(int16_t kind, int16_t i) { return kind == kSceneDynamic ? hmi_dobjs[i].parent : hmi_sobjs[i].parent; }
uint32_t& fg_of(int16_t kind, int16_t i) { return kind == kSceneDynamic ? hmi_dobjs[i].fg : hmi_sobjs[i].fg; }
uint32_t& bg_of(int16_t kind, int16_t i) { return kind == kSceneDynamic ? hmi_dobjs[i].bg : hmi_sobjs[i].bg; }
int16_t& brush_of(int16_t kind, int16_t i) { return kind == kSceneDynamic ? hmi_dobjs[i].brush : hmi_sobjs[i].brush; }
int16_t& pattern_of(int16_t kind, int16_t i) {
  return kind == kSceneDynamic ? hmi_dobjs[i].pattern : hmi_sobjs[i].pattern;
}
// For static objects the id and type come from hmi_sobjsc, the colours, brush and parent from
// hmi_sobjs; both tables use the same index.
uint32_t id_of(int16_t kind, int16_t i) { return kind == kSceneDynamic ? hmi_dobjs[i].id : hmi_sobjsc[i].id; }
int16_t type_of(int16_t kind, int16_t i) { return kind == kSceneDynamic ? hmi_dobjs[i].type : hmi_sobjsc[i].type; }
int16_t type_index_of(int16_t kind, int16_t i) {
  return kind == kSceneDynamic ? hmi_dobjs[i].typeIndex : hmi_sobjsc[i].typeIndex;
}

// The selected object; false when no object has the id.
bool selected(int16_t* kind, int16_t* index) {
  int16_t k = kSceneDynamic;
  const int16_t i = sceneFindObjectById(sceneSelectedObjectId, &k);
  if (i < 0) return false;
  *kind = k == kSceneDynamic ? kSceneDynamic : kSceneStatic;
  *index = i;
  return obj_ok(*kind, i);
}

// The part of the change sequence after the object changed: its transforms,
// its extent, the bounds from its parent upwards and the damage of its new
// rectangle.
void settle(int16_t kind, int16_t index) {
  sceneRefreshTransform(kind, index);
  if (kind == kSceneDynamic) sceneRefreshSubtreeTransforms(kind, index);
  sceneObjectExtent(kind, index, nullptr);
  const int16_t p = parent_of(kind, index);
  if (p >= 0) sceneObjectBounds(p);
  sceneObjectDamage(kind, index);
}

// Marks the rectangle the object has had so far, then lets settle compute and mark the new one.
// Actions that edit between the two steps call sceneObjectDamage and settle themselves.
void change_sequence(int16_t kind, int16_t index) {
  sceneObjectDamage(kind, index);
  settle(kind, index);
}

// ---------------------------------------------------------------------------
// The actions

uint8_t b_none(int32_t) { return 0; }

uint8_t b_cache_output(int32_t v) {
  if (v != 0) {
    _sceneOverrideUpdate = 1;
    return 0;
  }
  _sceneOverrideUpdate = 0;
  return 1;
}

uint8_t b_set_obj(int32_t v) {
  sceneSelectedObjectId = static_cast<uint32_t>(v);
  return 0;
}

uint8_t b_quit(int32_t) {
  sceneTargetClose();
  return 0;
}

uint8_t b_opacity(int32_t v) {
  int16_t kind, index;
  if (!selected(&kind, &index)) return 0;
  // Percent becomes 0 to 255, with -1 for 100 and above: 50 gives 127, 99 gives 252, and 0 or less
  // gives 0.
  const int16_t o = v > 99 ? -1 : v > 0 ? static_cast<int16_t>(v * 255 / 100) : 0;
  if (kind == kSceneDynamic) {
    hmi_dobjs[index].opacity = o;
  } else {
    hmi_sobjs[index].opacity = o;
  }
  // The rectangle does not change with opacity, so marking it is enough and settle is not needed.
  sceneObjectDamage(kind, index);
  return 1;
}

uint8_t b_brush(int32_t v) {
  // Widths below 2 share the brush row whose line width is 0. The first row of the wanted width is
  // taken, and without one the object keeps its brush.
  const int32_t want = v < 2 ? 0 : v;
  int32_t row = -1;
  for (int32_t i = 0; i < hmi_brushes_count; ++i) {
    if (hmi_brushes[i].lineWidth == want) {
      row = i;
      break;
    }
  }
  int16_t kind, index;
  if (row < 0 || !selected(&kind, &index)) return 0;
  // Comes before the edit, because settle marks just the rectangle that belongs to the new line
  // width.
  sceneObjectDamage(kind, index);
  brush_of(kind, index) = static_cast<int16_t>(row);
  settle(kind, index);
  return 1;
}

uint8_t b_font(int32_t v) {
  if (v != 0) {
    if (g_fontLength < kFontNameMax) {
      g_fontName[g_fontLength++] = static_cast<wchar_t>(v);
      g_fontName[g_fontLength] = 0;
    }
    return 0;
  }
  g_fontName[g_fontLength] = 0;
  int32_t font = -1;
  for (int32_t i = 0; i < hmi_fonts_count; ++i) {
    if (hmi_fonts[i].name != nullptr && std::wcscmp(hmi_fonts[i].name, g_fontName) == 0) {
      font = i;
      break;
    }
  }
  // Emptied before the checks that can return early, so that a name that failed does not run into
  // the next one.
  g_fontLength = 0;
  g_fontName[0] = 0;
  int16_t kind, index;
  if (font < 0 || !selected(&kind, &index)) return 0;
  return sceneSetObjectFont(static_cast<int16_t>(font), kind, index);
}

uint8_t b_image(int32_t v) {
  // Idle means that this is the first character of a name, and the target is chosen now. A change
  // of selection in the middle of the name does not redirect it.
  if (g_imageTarget == -1) {
    g_imageTarget = -2;
    int16_t kind, index;
    if (selected(&kind, &index) && kind == kSceneDynamic && hmi_dobjs[index].type == kSceneTypeImage) {
      const SceneDynObj& o = hmi_dobjs[index];
      for (int32_t k = 0; k < o.customCount; ++k) {
        const int32_t r = o.firstCustom + k;
        if (r < 0 || r >= hmi_funcs_count) break;
        const SceneFunc& f = hmi_funcs[r];
        if (f.type != kSceneFuncString || f.first < 0 || f.first >= hmi_custS_count) continue;
        g_imageTarget = index;
        g_imageFuncRow = static_cast<int16_t>(r);
        g_imageStringRow = f.first;
        break;
      }
    }
  }
  if (g_imageTarget < 0) {
    if (v == 0) g_imageTarget = -1;
    return 0;
  }
  uint32_t attr = 0;
  // The closing 0 is passed on too; the attribute that call leaves is handed to
  // sceneImageAnimation below.
  sceneStringAnimationChar(g_imageFuncRow, v, &attr);
  if (v != 0) return 0;
  const int16_t object = g_imageTarget;
  g_imageTarget = -1;
  sceneObjectDamage(kSceneDynamic, object);
  const SceneDynObj& o = hmi_dobjs[object];
  return sceneImageAnimation(object, o.firstCustom, o.customCount, attr, g_imageStringRow);
}

uint8_t color(int32_t v, bool foreground) {
  if (v != 0) {
    if (g_colorLength < kColorMax) {
      g_color[g_colorLength++] = static_cast<wchar_t>(v);
      g_color[g_colorLength] = 0;
    }
    return 0;
  }
  g_color[g_colorLength] = 0;
  bool parsed = false;
  uint32_t c = 0;
  unsigned int hex = 0;
  int r = 0, g = 0, b = 0;
  if (std::swscanf(g_color, L"#%x", &hex) == 1) {
    // The text has red first, the stored word has red lowest: #FF8000 becomes 0x0080FF.
    c = (hex & 0xFFu) << 16 | (hex >> 8 & 0xFFu) << 8 | (hex >> 16 & 0xFFu);
    parsed = true;
  } else if (std::swscanf(g_color, L"%d %d %d", &r, &g, &b) == 3) {
    c = static_cast<uint32_t>(b) * 65536u + static_cast<uint32_t>(g) * 256u + static_cast<uint32_t>(r);
    parsed = true;
  }
  g_colorLength = 0;
  g_color[0] = 0;
  int16_t kind, index;
  if (!parsed || !selected(&kind, &index)) return 0;
  (foreground ? fg_of(kind, index) : bg_of(kind, index)) = c;
  sceneObjectDamage(kind, index);
  return 1;
}

uint8_t b_fg(int32_t v) { return color(v, true); }
uint8_t b_bg(int32_t v) { return color(v, false); }

uint8_t b_error(int32_t v) {
  // Grows by 32 characters when full, the closing 0 counting as one, so the message has no fixed
  // limit.
  if (g_error.length >= g_error.capacity) {
    const int32_t capacity = g_error.capacity + 32;
    auto* text = static_cast<wchar_t*>(std::malloc(static_cast<size_t>(capacity) * sizeof(wchar_t)));
    if (text == nullptr) {
      // Without memory the character is dropped, and the last cell becomes a 0 so that the old
      // text stays terminated.
      if (g_error.text != nullptr && g_error.capacity > 0) g_error.text[g_error.capacity - 1] = 0;
      return 0;
    }
    if (g_error.text != nullptr) std::wmemcpy(text, g_error.text, static_cast<size_t>(g_error.length));
    std::free(g_error.text);
    g_error.text = text;
    g_error.capacity = capacity;
  }
  g_error.text[g_error.length++] = static_cast<wchar_t>(v);
  if (v != 0) return 0;
  HmiCodeGenErrorC(g_error.text);
  std::free(g_error.text);
  g_error = ErrorBuf{};
  return 0;
}

bool object_rect(int32_t id, SceneRect* r) {
  if (id == 0) return false;
  int16_t kind = kSceneDynamic;
  const int16_t index = sceneFindObjectById(static_cast<uint32_t>(id), &kind);
  if (index < 0) return false;
  sceneObjRect(kind == kSceneDynamic ? kSceneDynamic : kSceneStatic, index, r);
  return true;
}

uint8_t b_get_wh(int32_t v) {
  SceneRect r{};
  if (!object_rect(v, &r)) return 0;
  // A call returns one flag, so the sizes go out as named values. Both are sent even if the first
  // reports a change.
  uint8_t changed = sceneSendNamedValue(L"sceneObjW", r.x1 - r.x0);
  changed |= sceneSendNamedValue(L"sceneObjH", r.y1 - r.y0);
  return changed;
}

uint8_t b_get_xy(int32_t v) {
  SceneRect r{};
  if (!object_rect(v, &r)) return 0;
  uint8_t changed = sceneSendNamedValue(L"sceneObjX", r.x0 + hmi_window_xoffset);
  changed |= sceneSendNamedValue(L"sceneObjY", r.y0 + hmi_window_yoffset);
  return changed;
}

uint8_t move_selected() {
  // Acts when both halves are in, in either order, and at least one is not 0. A half sent twice
  // before the other replaces its first value.
  if (!g_moveX.arrived || !g_moveY.arrived || (g_moveX.value == 0 && g_moveY.value == 0)) return 0;
  g_moveX.arrived = g_moveY.arrived = 0;
  int16_t kind, index;
  if (!selected(&kind, &index)) return 0;
  // Distances are whole units shifted into fixed point with 14 fraction bits: 3 becomes 49152. The
  // shift is done unsigned, so that a negative distance is not shifted left as a signed value.
  return sceneMoveObject(kind, index, static_cast<int32_t>(static_cast<uint32_t>(g_moveX.value) << 14),
                         static_cast<int32_t>(static_cast<uint32_t>(g_moveY.value) << 14));
}

uint8_t b_move_x(int32_t v) {
  g_moveX = {v, 1};
  return move_selected();
}

uint8_t b_move_y(int32_t v) {
  g_moveY = {v, 1};
  return move_selected();
}

int32_t pop_entry_of(int16_t kind, int16_t index) {
  for (int32_t k = 0; k < scenePopCount; ++k) {
    if (scenePopTable[k].index == index && scenePopTable[k].kind == kind) return k;
  }
  return -1;
}

uint8_t b_pop(int32_t v) {
  // Both tables need a free entry, and this is checked before anything changes.
  if (scenePopCount < 0 || scenePopCount >= kScenePopMax || hmi_preSeq_count < 0 || hmi_preSeq_count >= kScenePreSeqMax) {
    return 0;
  }
  int16_t kind = kSceneDynamic;
  const int16_t index = sceneFindObjectById(static_cast<uint32_t>(v), &kind);
  if (index < 0) return 0;
  kind = kind == kSceneDynamic ? kSceneDynamic : kSceneStatic;
  // An object already popped is refused; a second entry would save the popped state as the one to
  // restore.
  if (!obj_ok(kind, index) || pop_entry_of(kind, index) >= 0) return 0;
  ScenePopEntry e{};
  e.kind = kind;
  e.index = index;
  e.savedParent = parent_of(kind, index);
  e.slot = -1;
  e.pattern = pattern_of(kind, index);
  e.brush = brush_of(kind, index);
  e.fg = fg_of(kind, index);
  e.bg = bg_of(kind, index);
  e.parentTransform = kSceneTransformIdentity;
  const int16_t p = e.savedParent;
  if (p >= 0) {
    // A refused pop leaves the object where it was.
    if (!dyn_ok(p)) return 0;
    const SceneDynObj& parent = hmi_dobjs[p];
    for (int32_t k = 0; k < parent.childCount; ++k) {
      const int32_t s = parent.firstChild + k;
      if (s < 0 || s >= hmi_children_count) break;
      const SceneChildSlot& c = hmi_children[s];
      if (c.index == index && (c.kind == kSceneDynamic ? kSceneDynamic : kSceneStatic) == kind) {
        // The slot number is kept so that unpopping can write the object back into the same place.
        e.slot = static_cast<int16_t>(s);
        break;
      }
    }
    if (e.slot < 0) return 0;
    // The slot is blanked, not removed, so the siblings keep their places; set_font_slots skips
    // the -1.
    hmi_children[e.slot].index = -1;
    if (kind == kSceneDynamic) {
      // With its parent gone, a dynamic object must carry the parent's placement itself, or it
      // would jump. A static one keeps its own transform data as it is and relies on
      // parentTransform.
      sceneTransformMultiply(&hmi_dobjs[index].base, &parent.current);
      sceneTransformMultiply(&hmi_dobjs[index].origin, &parent.current);
    }
    e.parentTransform = parent.current;
    hmi_preSeq[hmi_preSeq_count++] = {static_cast<uint8_t>(kind), index};
    // What the object inherited becomes its own; the outermost ancestor that
    // sets a value wins.
    for (int16_t a = p, depth = 0; dyn_ok(a) && depth < 64; a = hmi_dobjs[a].parent, ++depth) {
      const SceneDynObj& anc = hmi_dobjs[a];
      if (anc.fg != kSceneInheritColor) fg_of(kind, index) = anc.fg;
      if (anc.bg != kSceneInheritColor) bg_of(kind, index) = anc.bg;
      if (anc.brush != -1) brush_of(kind, index) = anc.brush;
      if (anc.pattern != -1) pattern_of(kind, index) = anc.pattern;
    }
  } else {
    for (int32_t s = 0; s < hmi_sequence_count; ++s) {
      const SceneSeqEntry& q = hmi_sequence[s];
      if (q.object == index && (q.kind == kSceneDynamic ? kSceneDynamic : kSceneStatic) == kind) {
        e.slot = static_cast<int16_t>(s);
        break;
      }
    }
    // A root that the drawing order does not hold cannot be popped.
    if (e.slot < 0) return 0;
    // The root's entry moves from the drawing order into hmi_preSeq; its old place is blanked so
    // the others do not shift.
    hmi_preSeq[hmi_preSeq_count++] = hmi_sequence[e.slot];
    hmi_sequence[e.slot].object = -1;
  }
  parent_of(kind, index) = -1;
  scenePopTable[scenePopCount++] = e;
  sceneObjectDamage(kind, index);
  return 1;
}

// Puts the entry's object back where it was popped from.
void restore(const ScenePopEntry& e) {
  const int16_t kind = e.kind, index = e.index;
  if (!obj_ok(kind, index)) return;
  parent_of(kind, index) = e.savedParent;
  // Popping changed these values for children alone. A child therefore loses changes made to them
  // while popped, and a root keeps them.
  if (e.savedParent >= 0) {
    fg_of(kind, index) = e.fg;
    bg_of(kind, index) = e.bg;
    brush_of(kind, index) = e.brush;
    pattern_of(kind, index) = e.pattern;
    if (e.slot >= 0 && e.slot < hmi_children_count) hmi_children[e.slot].index = index;
    if (kind == kSceneDynamic && dyn_ok(e.savedParent)) {
      // Uses the parent's transform as it is now, not the saved one, so the object stays where it
      // is on screen even if the parent has moved since.
      SceneTransform inverse = hmi_dobjs[e.savedParent].current;
      sceneTransformInvert(&inverse);
      sceneTransformMultiply(&hmi_dobjs[index].base, &inverse);
      sceneTransformMultiply(&hmi_dobjs[index].origin, &inverse);
    }
  } else if (e.slot >= 0 && e.slot < hmi_sequence_count) {
    hmi_sequence[e.slot].object = index;
  }
}

uint8_t b_unpop(int32_t v) {
  if (scenePopCount == 0) {
    // With nothing popped, 0 still empties the lists and returns 1; an id finds nothing.
    if (v != 0) return 0;
    hmi_preSeq_count = 0;
    hmi_preInput_count = 0;
    return 1;
  }
  if (v == 0) {
    for (int32_t k = 0; k < scenePopCount; ++k) {
      const ScenePopEntry e = scenePopTable[k];
      restore(e);
      // No longer popped: its rebuilt transform must not take the saved one.
      scenePopTable[k].index = -1;
      if (obj_ok(e.kind, e.index)) change_sequence(e.kind, e.index);
    }
    hmi_preSeq_count = 0;
    scenePopCount = 0;
    hmi_preInput_count = 0;
    return 1;
  }
  for (int32_t k = 0; k < scenePopCount; ++k) {
    // A copy, because the shift below overwrites slot k while the entry is still in use.
    const ScenePopEntry e = scenePopTable[k];
    if (!obj_ok(e.kind, e.index) || id_of(e.kind, e.index) != static_cast<uint32_t>(v)) continue;
    restore(e);
    // Takes the object's entry out of hmi_preSeq and closes the gap, so the others keep their
    // drawing order.
    for (int32_t s = 0; s < hmi_preSeq_count; ++s) {
      const SceneSeqEntry& q = hmi_preSeq[s];
      if (q.object != e.index || (q.kind == kSceneDynamic ? kSceneDynamic : kSceneStatic) != e.kind) continue;
      for (int32_t t = s; t + 1 < hmi_preSeq_count; ++t) hmi_preSeq[t] = hmi_preSeq[t + 1];
      --hmi_preSeq_count;
      break;
    }
    // The entry must be gone before change_sequence, or sceneFindPopTransform would still find it
    // for the object.
    for (int32_t t = k; t + 1 < scenePopCount; ++t) scenePopTable[t] = scenePopTable[t + 1];
    --scenePopCount;
    change_sequence(e.kind, e.index);
    return 1;
  }
  return 0;
}

int32_t set_font_rec(int16_t fontId, int16_t kind, int16_t index, int depth);

int32_t set_font_slots(int16_t fontId, int32_t first, int32_t count, int depth) {
  int32_t any = 0;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t s = first + k;
    if (s < 0 || s >= hmi_children_count) break;
    const SceneChildSlot& c = hmi_children[s];
    // The slot of a popped child; it is not reached through its parent, so its font stays.
    if (c.index == -1) continue;
    if (set_font_rec(fontId, c.kind == kSceneDynamic ? kSceneDynamic : kSceneStatic, c.index, depth + 1) != 0) any = 1;
  }
  return any;
}

int32_t set_label_font(int16_t fontId, int16_t labelRow, int16_t kind, int16_t index) {
  if (labelRow < 0 || labelRow >= hmi_labels_count) return 0;
  sceneObjectDamage(kind, index);
  hmi_labels[labelRow].font = fontId;
  // Measured again before settle refreshes the extent and marks the result.
  sceneLabelMetrics(labelRow);
  settle(kind, index);
  return 1;
}

int32_t set_font_rec(int16_t fontId, int16_t kind, int16_t index, int depth) {
  // The depth limit ends the recursion if groups contain each other.
  if (!obj_ok(kind, index) || depth > 64) return 0;
  const int16_t type = type_of(kind, index), ti = type_index_of(kind, index);
  if (kind != kSceneDynamic) return type == kSceneTypeLabel ? set_label_font(fontId, ti, kind, index) : 0;
  switch (type) {
    case kSceneTypeLabel:
      return set_label_font(fontId, ti, kind, index);
    case kSceneTypeTextField:
      if (ti < 0 || ti >= hmi_textios_count) return 0;
      return set_label_font(fontId, hmi_textios[ti].label, kind, index);
    case kSceneTypeGroup: {
      int32_t any = 0;
      int32_t deckRow = -1;
      // A group with a deck function keeps its children in decks; the font then goes to the
      // children of all its decks instead of the group's own child range.
      for (int32_t r = 0; r < hmi_funcs_count; ++r) {
        if (hmi_funcs[r].type == kSceneFuncDeck && hmi_funcs[r].object == index) {
          deckRow = r;
          break;
        }
      }
      if (deckRow >= 0) {
        const SceneFunc& f = hmi_funcs[deckRow];
        for (int32_t c = 0; c < f.count; ++c) {
          const int32_t d = f.first + c;
          if (d < 0 || d >= hmi_decks_count) break;
          if (set_font_slots(fontId, hmi_decks[d].firstChild, hmi_decks[d].childCount, depth) != 0) any = 1;
        }
      } else {
        any = set_font_slots(fontId, hmi_dobjs[index].firstChild, hmi_dobjs[index].childCount, depth);
      }
      // The children have settled themselves by now; the group follows once, if any of them
      // changed.
      if (any != 0) change_sequence(kind, index);
      return any;
    }
    default:
      return 0;
  }
}

}  // namespace

// Rows must stay in wcscmp order, because sceneFindBuiltin searches by halves. The row number is
// also the argument of sceneCallBuiltinByIndex, so inserting a row shifts the numbers behind it.
// Names bound to b_none are accepted and do nothing.
const SceneBuiltin Scene_builtins[kSceneBuiltinCount] = {
    {L"sceneCacheOutput", b_cache_output},
    {L"sceneCloneObj", b_none},
    {L"sceneCloseView", b_none},
    {L"sceneColorBgObj", b_bg},
    {L"sceneColorFgObj", b_fg},
    {L"sceneDeleteAllClones", b_none},
    {L"sceneDeleteClonedObj", b_none},
    {L"sceneDisableOnlyInput", b_none},
    {L"sceneEnableOnlyInput", b_none},
    {L"sceneErrorOutput", b_error},
    {L"sceneGetObjWH", b_get_wh},
    {L"sceneGetObjXY", b_get_xy},
    {L"sceneGetViewSize", b_none},
    {L"sceneMoveClonedObjX", b_none},
    {L"sceneMoveClonedObjY", b_none},
    {L"sceneMoveObjX", b_move_x},
    {L"sceneMoveObjY", b_move_y},
    {L"sceneOpenView", b_none},
    {L"scenePopToTop", b_pop},
    {L"sceneQuit", b_quit},
    {L"sceneSetBrush", b_brush},
    {L"sceneSetFont", b_font},
    {L"sceneSetImage", b_image},
    {L"sceneSetObj", b_set_obj},
    {L"sceneSetOpacity", b_opacity},
    {L"sceneSetView", b_none},
    {L"sceneSetViewHeight", b_none},
    {L"sceneSetViewMag", b_none},
    {L"sceneSetViewName", b_none},
    {L"sceneSetViewPlacement", b_none},
    {L"sceneSetViewPlacementX", b_none},
    {L"sceneSetViewPlacementY", b_none},
    {L"sceneSetViewStyle", b_none},
    {L"sceneSetViewWidth", b_none},
    {L"sceneSetViewX", b_none},
    {L"sceneSetViewY", b_none},
    {L"sceneUnpop", b_unpop},
};

int32_t sceneFindBuiltin(const wchar_t* name) {
  if (name == nullptr) return -1;
  int32_t low = 0, high = kSceneBuiltinCount - 1;
  while (low <= high) {
    // With 37 rows, sceneQuit is found at the fifth probe: 18, 27, 22, 20, 19.
    const int32_t probe = (low + high) / 2;
    const int c = std::wcscmp(name, Scene_builtins[probe].name);
    if (c == 0) return probe;
    if (c < 0) {
      high = probe - 1;
    } else {
      low = probe + 1;
    }
  }
  return -1;
}

int8_t sceneCallBuiltinByIndex(uint32_t row, int32_t value) {
  if (row >= static_cast<uint32_t>(kSceneBuiltinCount) || Scene_builtins[row].func == nullptr) return 0;
  return static_cast<int8_t>(Scene_builtins[row].func(value));
}

int8_t sceneCallBuiltinByName(const wchar_t* name, int32_t value) {
  const int32_t row = sceneFindBuiltin(name);
  return row < 0 ? 0 : sceneCallBuiltinByIndex(static_cast<uint32_t>(row), value);
}

const SceneTransform* sceneFindPopTransform(int16_t kind, int16_t index) {
  const int32_t k = pop_entry_of(kind == kSceneDynamic ? kSceneDynamic : kSceneStatic, index);
  // The pointer leads into scenePopTable and is good until the next unpop, which shifts or clears
  // entries.
  return k < 0 ? nullptr : &scenePopTable[k].parentTransform;
}

// Only static objects take the saved transform when they are rebuilt: a popped
// dynamic object carries its parent's placement in its own transforms.
void sceneApplyPopTransform(int16_t kind, int16_t index, SceneTransform* t) {
  if (kind == kSceneDynamic) return;
  const SceneTransform* saved = sceneFindPopTransform(kind, index);
  if (saved != nullptr && t != nullptr) sceneTransformMultiply(t, saved);
}

void sceneRemovePopTransform(int16_t kind, int16_t index, SceneTransform* t) {
  if (kind == kSceneDynamic) return;
  const SceneTransform* saved = sceneFindPopTransform(kind, index);
  if (saved == nullptr || t == nullptr) return;
  SceneTransform inverse = *saved;
  sceneTransformInvert(&inverse);
  sceneTransformMultiply(t, &inverse);
}

uint8_t sceneSetObjectFont(int16_t fontId, int16_t kind, int16_t index) {
  return set_font_rec(fontId, kind == kSceneDynamic ? kSceneDynamic : kSceneStatic, index, 0) != 0 ? 1 : 0;
}

uint8_t sceneMoveObject(int16_t kind, int16_t index, int32_t dx, int32_t dy) {
  kind = kind == kSceneDynamic ? kSceneDynamic : kSceneStatic;
  if (!obj_ok(kind, index)) return 0;
  sceneObjectDamage(kind, index);
  if (kind == kSceneDynamic) {
    sceneTransformTranslate(&hmi_dobjs[index].base, dx, dy);
    sceneTransformTranslate(&hmi_dobjs[index].origin, dx, dy);
  } else {
    SceneStatObj& s = hmi_sobjs[index];
    // Static objects store just their position here, so the full transform is built from the table
    // row and those four fields.
    SceneTransform t = kSceneTransformIdentity;
    sceneGetTransform(hmi_sobjsc[index].baseRow, -1, &t);
    t.tx = s.tx;
    t.ty = s.ty;
    t.px = s.px;
    t.py = s.py;
    // For a popped object the shift has to be added while the old parent's transform is in force:
    // it is applied, the shift added, and the transform taken off again, so the stored values stay
    // relative to that parent. For other objects both calls change nothing.
    sceneApplyPopTransform(kind, index, &t);
    sceneTransformTranslate(&t, dx, dy);
    sceneRemovePopTransform(kind, index, &t);
    s.tx = t.tx;
    s.ty = t.ty;
    s.px = t.px;
    s.py = t.py;
  }
  settle(kind, index);
  return 1;
}
