// Accessors of the design tables.
#include "scene_tables.h"

namespace {

// Gives bounds-checked access to the design tables and finds their rows by name or id. An index
// outside its table yields null, 0 or false, or leaves the output as it was. Brushes go through a
// replaceable table whose pointer and count are kept here and set on first use or by a swap, while
// most other accessors read the design's tables directly.
const SceneBrush* g_brushes = nullptr;
int32_t g_brushes_count = 0;
ScenePattern* g_patterns = nullptr;

bool in_table(int32_t index, int32_t count) { return index >= 0 && index < count; }

}  // namespace

uintptr_t sceneFontHandle(int16_t fontId) {
  // 0xFFFF is "no font"; every id is taken unsigned, so it is beyond any count.
  const uint16_t id = static_cast<uint16_t>(fontId);
  if (id >= static_cast<uint32_t>(hmi_fonts_count)) return 0;
  return hmi_fonts[id].handle;
}

// Scans in row order, so the first of two equal names wins; rows without a name are passed over.
uintptr_t sceneFontHandleByName(const wchar_t* name) {
  if (name == nullptr) return 0;
  for (int32_t i = 0; i < hmi_fonts_count; ++i) {
    if (hmi_fonts[i].name != nullptr && std::wcscmp(hmi_fonts[i].name, name) == 0) return hmi_fonts[i].handle;
  }
  return 0;
}

ScenePattern* scenePatternEntry(int16_t patternId) {
  if (g_patterns == nullptr) g_patterns = hmi_patterns;
  if (!in_table(patternId, hmi_patterns_count)) return nullptr;
  return &g_patterns[patternId];
}

const SceneBrush* sceneBrushEntry(int16_t brushId) {
  // A null pointer means no table was chosen yet. Pointer and count must change together, or the
  // bounds check would use the wrong length.
  if (g_brushes == nullptr) {
    g_brushes = hmi_brushes;
    g_brushes_count = hmi_brushes_count;
  }
  if (!in_table(brushId, g_brushes_count)) return nullptr;
  return &g_brushes[brushId];
}

const SceneBrush* sceneSwapBrushTable(const SceneBrush* table, int32_t count) {
  // Before first use the current table is still null, so the design's table is reported. The
  // previous count is not returned: to restore a table of its own, a caller must remember that
  // count.
  const SceneBrush* previous = g_brushes == nullptr ? hmi_brushes : g_brushes;
  if (table == nullptr) {
    table = hmi_brushes;
    count = hmi_brushes_count;
  }
  g_brushes = table;
  // A negative count acts as an empty table, so every brush lookup then gives null.
  g_brushes_count = count < 0 ? 0 : count;
  return previous;
}

void sceneObjRect(int16_t kind, int16_t index, SceneRect* out) {
  if (out == nullptr) return;
  if (kind == kSceneDynamic) {
    if (in_table(index, hmi_dobjs_count)) *out = hmi_dobjs[index].bounds;
  } else if (in_table(index, hmi_sobjs_count)) {
    *out = hmi_sobjs[index].bounds;
  }
}

uint32_t sceneWindowBackground() { return hmi_window_background; }

bool sceneLayerClearsTransparent(int16_t layer) {
  // The range check keeps the shift within 32 bits. With a mask of 0x5, layers 0 and 2 give true.
  return layer >= 0 && layer < 32 && (hmi_window_transparent_layers >> layer & 1u) != 0;
}

void sceneWindowSize(int32_t* width, int32_t* height) {
  if (width != nullptr) *width = hmi_window_width;
  if (height != nullptr) *height = hmi_window_height;
}

// The two halves are filled independently, so a caller should preset the words that a missing row
// would leave alone.
void sceneGetTransform(int16_t baseRow, int16_t offsetRow, SceneTransform* t) {
  if (t == nullptr) return;
  if (in_table(baseRow, hmi_basetrans_count)) {
    const SceneBaseTrans& b = hmi_basetrans[baseRow];
    t->a = b.a;
    t->b = b.b;
    t->c = b.c;
    t->d = b.d;
    t->angle = b.angle;
  }
  if (in_table(offsetRow, hmi_offtrans_count)) {
    const SceneOffTrans& o = hmi_offtrans[offsetRow];
    t->tx = o.tx;
    t->ty = o.ty;
    t->px = o.px;
    t->py = o.py;
  }
}

const wchar_t* sceneAnimationName(int32_t index) {
  if (!in_table(index, hmi_funcIndex_count)) return nullptr;
  return hmi_funcIndex[index].name;
}

// Depends on hmi_funcIndex being sorted by wcscmp; a row out of order could make names
// unreachable.
int16_t sceneSearchFuncIndex(const wchar_t* name) {
  if (name == nullptr) return -1;
  int32_t low = 0;
  int32_t high = hmi_funcIndex_count - 1;
  while (low <= high) {
    const int32_t middle = (low + high) / 2;
    const int c = std::wcscmp(name, hmi_funcIndex[middle].name);
    if (c == 0) return static_cast<int16_t>(middle);
    if (c > 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return -1;
}

int16_t sceneFindObjectById(uint32_t id, int16_t* kind) {
  for (int32_t i = 0; i < hmi_dobjs_count; ++i) {
    if (hmi_dobjs[i].id == id) {
      if (kind != nullptr) *kind = kSceneDynamic;
      return static_cast<int16_t>(i);
    }
  }
  // Ids are in the constant table, but the index found also fits hmi_sobjs, since both run in
  // parallel.
  for (int32_t i = 0; i < hmi_sobjs_count; ++i) {
    if (hmi_sobjsc[i].id == id) {
      if (kind != nullptr) *kind = kSceneStatic;
      return static_cast<int16_t>(i);
    }
  }
  return -1;
}
