// Render layers: opening and closing the render back end, frame begin with the
// copy-forward of the previous frame's damage, frame end, and the two interrupt
// callbacks that flip buffers at list completion and apply them at the retrace.
#include <cstdlib>
#include <cstring>

#include "drv_display.h"
#include "egl_font_calls.h"
#include "egl_gc.h"
#include "egl_irq.h"
#include "egl_render.h"
#include "egl_render_internal.h"
#include "egl_video.h"
#include "scene_target.h"

EglLayer eglLayer[EGL_LAYERS];

namespace {

// Size of each layer's saved array, and the number of damage entries from which a layer is redrawn
// whole.
constexpr int32_t kMaxRects = 4916;
// egl_Open gives no layer this number, so belongs() rejects an entry that carries it. An entry can
// thus be dropped without moving the others.
constexpr int16_t kCancelled = 6;
constexpr uint32_t kLayerMask = 0x3D;  // layers 0, 2, 3, 4, 5

// Damage entries of the layer examined at frame begin (kept for frame end).
int32_t g_frameEntries[EGL_LAYERS];
// Layers whose last list ran out of room and must be drawn whole again.
std::atomic<bool> g_overflowed[EGL_LAYERS];
// Layers whose last list ran out of room: that list's buffer is never shown, so
// the next frame draws into it again (the other buffer stays on screen).
bool g_drawAgain[EGL_LAYERS];

// Gives -1 for a pointer outside the array, null included; callers then skip the per-layer
// bookkeeping.
int32_t layer_index(const EglLayer* layer) {
  if (layer < &eglLayer[0] || layer >= &eglLayer[EGL_LAYERS]) return -1;
  return static_cast<int32_t>(layer - &eglLayer[0]);
}

// Holds the shared count within 0..hmi_extents_max, so that loops over the damage arrays stay
// inside them.
int32_t extent_count() {
  int32_t n = hmi_extents_count;
  if (n < 0) return 0;
  return n > hmi_extents_max ? hmi_extents_max : n;
}

// An entry marked -1 counts for every layer.
bool belongs(int32_t i, int16_t L) { return hmi_extentLayer[i] == L || hmi_extentLayer[i] == -1; }

// One rectangle over the whole layer makes the next copy-forward bring over the full picture.
// L.saved must already be allocated.
void save_whole(EglLayer& L) {
  L.saved[0] = {0, 0, static_cast<int16_t>(L.width - 1), static_cast<int16_t>(L.height - 1)};
  L.savedCount = 1;
}

int16_t clamp16(int32_t v, int32_t hi) { return static_cast<int16_t>(v < 0 ? 0 : (v > hi ? hi : v)); }

void reset_layer(EglLayer& L) {
  L.inUse = 0;
  L.front = 0;
  L.draw = 0;
  L.displayed = 0;
  L.is16 = 0;
  L.stride = L.width = L.height = 0;
  L.unused0 = L.unused1 = 0;
  L.bufferSize = 0;
  L.extentLayer = L.driverLayer = L.display = 0;
  L.key = 0;
  std::memset(L.buffers, 0, sizeof L.buffers);
  L.savedCount = 0;
  L.saved = nullptr;
}

}  // namespace

void egl_NoteListOverflow(EglRenderList* list) {
  eglColorBmpColor = kEglNoColor;
  if (list == nullptr) return;
  const int32_t i = layer_index(list->target);
  if (i >= 0) {
    // The two flags are cleared at different moments: g_overflowed once a whole-layer damage entry
    // is queued, g_drawAgain once egl_BeginFrame has chosen its buffer.
    g_overflowed[i] = true;
    g_drawAgain[i] = true;
  }
}

void egl_RequestOverflowRedraws() {
  for (uint32_t i = 0; i < EGL_LAYERS; ++i) {
    if (!g_overflowed[i].load()) continue;
    const EglLayer& L = eglLayer[i];
    if (!L.inUse) {
      g_overflowed[i] = false;
      continue;
    }
    const int32_t n = extent_count();
    if (n >= hmi_extents_max) continue;  // full: tried again after the next redraw
    hmi_extents[n] = {0, 0, static_cast<int16_t>(L.width - 1), static_cast<int16_t>(L.height - 1)};
    hmi_extentLayer[n] = static_cast<int16_t>(L.extentLayer);
    hmi_extents_count = n + 1;
    g_overflowed[i] = false;
  }
}

// ---------------------------------------------------------------------------
// Opening and closing

int egl_Open() {
  eglScreen = {16, 1280, 422};
  EglScreen screens[2];
  if (drv_open(screens, 0) == 0) return 0;

  {
    // The interrupt callbacks read these indices too. With all of them at 0 no list is waiting to
    // be handed over, and the first frame takes list 1.
    EglIrqGuard guard;
    eglListBuilding = 0;
    eglListReady = 0;
    eglListExecuting = 0;
    eglListComplete = 0;
    eglListSync = 0;
    eglRenderActive = 0;
    eglUpdateActive = 0;
    // The glyph references of lists of an earlier opening go with them.
    for (EglRenderList& list : eglRender) std::free(list.glyphRefs);
    // Has to follow the frees above, because it wipes the glyphRefs pointers.
    std::memset(eglRender, 0, sizeof eglRender);
  }
  for (uint32_t i = 0; i < EGL_LISTS; ++i) {
    eglRender[i].index = static_cast<uint16_t>(i);
    eglRender[i].memory.size = EGL_LIST_WORDS * 4;
    if (drv_video_alloc(&eglRender[i].memory) == 0) return 0;
  }

  for (uint32_t i = 0; i < EGL_LAYERS; ++i) {
    reset_layer(eglLayer[i]);
    g_overflowed[i] = false;
    g_drawAgain[i] = false;
    g_frameEntries[i] = 0;
  }
  for (uint32_t i = 0; i < EGL_LAYERS; ++i) {
    if (!(kLayerMask & (1u << i))) continue;
    EglLayer& L = eglLayer[i];
    L.extentLayer = i;
    L.driverLayer = i;
    L.display = 0;
    L.width = eglScreen.width;
    L.height = eglScreen.height;
    if (drv_layer_default_geometry(0, i, &L) == 0) return 0;
    L.is16 = 1;
    // Rounds the row up to a multiple of 64 bytes: a width of 1280 needs 2560, which already fits,
    // while 1290 needs 2580 and gets 2624.
    L.stride = (L.width * 2 + 63) & ~63u;
    L.bufferSize = L.height * L.stride;
    L.savedCount = 0;
    L.saved = static_cast<SceneRect*>(std::malloc(kMaxRects * sizeof(SceneRect)));
    if (L.saved == nullptr) return 0;
    if (drv_layer_configure(0, i, 1, static_cast<int32_t>(L.width), static_cast<int32_t>(L.height),
                            static_cast<int32_t>(L.stride), L.key) == 0) {
      return 0;
    }
    if (drv_layer_buffer_alloc(0, i, &L.buffers[0]) == 0) return 0;
    if (drv_layer_buffer_alloc(0, i, &L.buffers[1]) == 0) return 0;
    // Set once both buffers exist, because egl_Close releases the buffers and the saved array of
    // layers in use.
    L.inUse = 1;
    // Buffer 0 goes on screen first, matching front, draw and displayed at 0, so the first frame
    // is drawn into buffer 1.
    if (drv_layer_set_buffer(0, i, &L.buffers[0]) == 0) return 0;
    if (drv_layer_set_position(0, i, 0, 0) == 0) return 0;
  }

  eglGC.layer = nullptr;
  drv_set_render_complete_callback(egl_RenderComplete, nullptr);
  drv_set_vblank_callback(egl_VerticalSync, nullptr);

  if (egl_CreateWorkBitmaps() == -1) return 0;
  if (startFontEngine() == -1) return 0;
  return 1;
}

// Waits until no list is running before it frees list memory and glyph arrays, which a running
// list still needs. Layers are hidden before their buffers are freed.
int egl_Close() {
  while (eglRenderActive.load() != 0) drv_wait_vblank();
  drv_display_enable(0, 0);
  for (uint32_t i = 0; i < EGL_LISTS; ++i) {
    drv_video_free(&eglRender[i].memory);
    // The lists have run: their glyph-lock arrays hold no lock any more.
    std::free(eglRender[i].glyphRefs);
    eglRender[i].glyphRefs = nullptr;
    eglRender[i].refCount = 0;
    eglRender[i].refCapacity = 0;
  }
  for (uint32_t i = 0; i < EGL_LAYERS; ++i) {
    EglLayer& L = eglLayer[i];
    if (!L.inUse) continue;
    drv_layer_show(0, L.driverLayer, 0);
    drv_layer_update(0, L.driverLayer, 0);
    std::free(L.saved);
    L.saved = nullptr;
    L.savedCount = 0;
    drv_layer_buffer_free(0, L.driverLayer, &L.buffers[0]);
    drv_layer_buffer_free(0, L.driverLayer, &L.buffers[1]);
    L.inUse = 0;
  }
  egl_FreeWorkBitmaps();
  stopFontEngine();
  // Makes the first frame after a new opening start its list with the one-time word again.
  eglInit = 1;
  eglGC.layer = nullptr;
  eglGC.list = nullptr;
  drv_close();
  return 0;
}

// A number out of range or a layer not in use selects no layer, and the result is still 0.
// egl_BeginFrame then does nothing and egl_EndFrame returns -1.
int egl_SelectLayer(int16_t layer) {
  if (layer >= 0 && layer < static_cast<int16_t>(EGL_LAYERS) && eglLayer[layer].inUse) {
    eglGC.layer = &eglLayer[layer];
  } else {
    eglGC.layer = nullptr;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Frames

int32_t eglFailFrameLayer = -1;

// Chooses the buffer and the list for a new frame, waits until both are free, and queues the
// copy-forward before any drawing. A context without a layer gives 0, not an error.
int egl_BeginFrame(EglGC* gc) {
  if (gc == nullptr || gc->layer == nullptr) return 0;
  EglLayer& L = *gc->layer;
  const int32_t li = layer_index(&L);
  // While eglFailFrameLayer holds a layer's index, frames of that layer fail here; -1 matches
  // none.
  if (li >= 0 && li == eglFailFrameLayer) return -1;
  const int16_t el = static_cast<int16_t>(L.extentLayer);

  // Hand over a list that was closed outside an update.
  {
    EglIrqGuard guard;
    const uint32_t building = eglListBuilding.load();
    if (eglListReady.load() != building) {
      if (eglUpdateActive.load() == 0) eglRender[building].flip = 1;
      eglListReady = building;
      // A busy engine goes on to the next list from egl_RenderComplete; an idle one has no
      // completion to come, so the list is started here.
      if (eglRenderActive.load() == 0) egl_StartNextList();
    }
  }

  // With no damage queued, the whole layer counts as damaged.
  if (hmi_extents_count < 1) {
    hmi_extents_count = 1;
    hmi_extents[0] = {0, 0, static_cast<int16_t>(L.width - 1), static_cast<int16_t>(L.height - 1)};
    hmi_extentLayer[0] = el;
  }

  if (li >= 0 && g_drawAgain[li]) {
    g_drawAgain[li] = false;  // the buffer of the lost frame, never shown
  } else {
    // The two buffers take turns. The wait below ends when egl_VerticalSync has moved displayed to
    // the other buffer, so drawing does not touch the picture on screen.
    L.draw = (L.draw + 1) % 2;
  }
  while (L.displayed.load() == L.draw) drv_wait_vblank();
  // The lists form a ring, and reaching eglListSync means that it is full. egl_RenderComplete
  // makes room by moving eglListSync on to the finished list.
  const uint32_t next = (eglListBuilding.load() + 1) % EGL_LISTS;
  while (next == eglListSync.load()) drv_wait_vblank();

  EglRenderList& list = eglRender[next];
  list.target = &L;
  list.drawBuffer = L.draw;
  list.wordsLeft = EGL_LIST_WORDS;
  list.writePtr = reinterpret_cast<uint32_t*>(list.memory.virt);
  list.flip = 1;
  list.overflowed = 0;
  eglListBuilding = next;
  gc->list = &list;
  if (eglInit == 1) {
    eglInit = 0;
    if (uint32_t* p = egl_ListAlloc(&list, 1)) p[0] = 0x40000000u;
    egl_ListHeader(&list, 1);
  } else {
    egl_ListHeader(&list, 0);
  }

  // Copy-forward: the buffer about to be drawn holds the picture of two frames
  // ago; bring over what the previous frame changed.
  const int32_t count = extent_count();
  int32_t c = 0;
  int32_t first = -1;
  for (int32_t i = 0; i < count; ++i) {
    if (!belongs(i, el)) continue;
    if (first < 0) first = i;
    ++c;
  }
  if (li >= 0) g_frameEntries[li] = c;

  bool copy = true;
  if (c >= kMaxRects) {
    // The damage list is full (rectangles may have been dropped): the whole layer
    // is redrawn.
    egl_CollapseExtents(gc);
    copy = false;
  } else if (L.savedCount < 1) {
    // No damage is saved from an earlier frame, so there is nothing to bring over.
    copy = false;
  } else if (c == 1) {
    const SceneRect& e = hmi_extents[first];
    // A single entry that covers the whole layer, such as 0,0..1279,421 at 1280 x 422, means that
    // every pixel is redrawn and a copy would be wasted.
    if (e.x0 <= 0 && e.y0 <= 0 && e.x1 >= static_cast<int32_t>(L.width) - 1 &&
        e.y1 >= static_cast<int32_t>(L.height) - 1) {
      copy = false;
    }
  }
  if (copy) {
    // The source is the layer's other buffer, and source and destination share the same position
    // and pitch.
    const uint32_t src = L.buffers[(L.draw + 1) % 2].physical & 0x3FFFFFFu;
    const uint32_t dst = L.buffers[L.draw].physical & 0x3FFFFFFu;
    const uint32_t pitch = L.is16 ? L.stride / 2 : L.stride;
    const int32_t saved = L.savedCount > kMaxRects ? kMaxRects : L.savedCount;
    for (int32_t i = 0; i < saved; ++i) {
      const SceneRect& r = L.saved[i];
      // An inverted rectangle must be skipped: x 5..3 would give a width of -1, which the 12-bit
      // mask below turns into 4095.
      if (r.x1 < r.x0 || r.y1 < r.y0) continue;
      uint32_t* p = egl_ListAlloc(&list, 8);
      if (p == nullptr) return 0;
      // x sits in the low half and y in the high half: x 16, y 32 gives 0x00200010.
      const uint32_t xy = (static_cast<uint32_t>(r.x0) & 0xFFFu) | (static_cast<uint32_t>(r.y0) & 0xFFFu) << 16;
      p[0] = 0x0F440000u;
      p[1] = src;
      p[2] = pitch;
      p[3] = xy;
      p[4] = dst;
      p[5] = pitch;
      p[6] = xy;
      // Both ends are inclusive, hence the + 1: x 16..79 and y 32..41 give 64 by 10, packed as
      // 0x000A0040.
      p[7] = (static_cast<uint32_t>(r.x1 - r.x0 + 1) & 0xFFFu) | (static_cast<uint32_t>(r.y1 - r.y0 + 1) & 0xFFFu) << 16;
    }
  }

  // From here to egl_EndFrame, savedCount holds the number of damage entries of all layers, not of
  // saved rectangles. It must be set after the copy loop, which still needs the old count, and it
  // keeps entries queued later out of this frame's scan.
  L.savedCount = hmi_extents_count;
  return drv_begin_frame(gc) == 1 ? 0 : -1;
}

// Stores what this frame changed, as whole layer or as rectangles, for the next frame's
// copy-forward, then closes the list and passes the context to the driver.
int egl_EndFrame(EglGC* gc) {
  if (gc == nullptr || gc->layer == nullptr) return -1;
  EglLayer& L = *gc->layer;
  const int32_t li = layer_index(&L);
  const int16_t el = static_cast<int16_t>(L.extentLayer);
  // Uses the count taken at frame begin, because egl_CollapseExtents may since have cancelled
  // entries and a new count would miss that the list was full.
  const int32_t c = li >= 0 ? g_frameEntries[li] : 0;

  if (c >= kMaxRects) {
    save_whole(L);
  } else {
    int32_t n = L.savedCount;
    if (n < 0) n = 0;
    if (n > hmi_extents_max) n = hmi_extents_max;
    bool partial = false;
    for (int32_t i = 0; i < n && !partial; ++i) {
      if (!belongs(i, el)) continue;
      const SceneRect& e = hmi_extents[i];
      // One entry of this layer that leaves a margin uncovered is enough to save separate
      // rectangles. If there is none, the whole layer is saved.
      partial = e.x0 > 0 || e.y0 > 0 || e.x1 < static_cast<int32_t>(L.width) - 1 ||
                e.y1 < static_cast<int32_t>(L.height) - 1;
    }
    if (partial) {
      egl_SaveLayerDamage(gc, n);
    } else {
      save_whole(L);
    }
  }

  if (uint32_t* p = egl_ListAlloc(gc->list, 2)) {
    p[0] = 0xF0C10000u;
    p[1] = 0xFD000000u;
  }
  return drv_end_frame(gc) == 1 ? 0 : -1;
}

// Rewrites L.saved from the first n damage entries, keeping those of this layer and clamping them
// to its size. savedCount becomes a true rectangle count again.
int egl_SaveLayerDamage(EglGC* gc, int32_t n) {
  if (gc == nullptr || gc->layer == nullptr) return -1;
  EglLayer& L = *gc->layer;
  const int16_t el = static_cast<int16_t>(L.extentLayer);
  const int32_t H = gc->screen != nullptr ? gc->screen->height : eglScreen.height;
  const int32_t wMax = static_cast<int32_t>(L.width) - 1;
  const int32_t hMax = static_cast<int32_t>(L.height) - 1;
  if (n > hmi_extents_max) n = hmi_extents_max;
  L.savedCount = 0;
  for (int32_t i = 0; i < n && L.savedCount < kMaxRects; ++i) {
    if (!belongs(i, el)) continue;
    const SceneRect& e = hmi_extents[i];
    SceneRect& s = L.saved[L.savedCount++];
    s.x0 = clamp16(e.x0, wMax);
    // Damage has y running up and the layer has y running down, so the ends swap: with a height of
    // 422, y 0..9 becomes 412..421.
    s.y0 = clamp16(H - 1 - e.y1, hMax);
    s.x1 = clamp16(e.x1, wMax);
    s.y1 = clamp16(H - 1 - e.y0, hMax);
  }
  return 0;
}

// Turns this layer's first own entry into the full display rectangle and cancels its others.
// Entries marked -1 stay, since other layers need them too. If the layer has no entry of its own,
// one is appended while there is room.
int egl_CollapseExtents(EglGC* gc) {
  if (gc == nullptr || gc->layer == nullptr) return -1;
  const int16_t el = static_cast<int16_t>(gc->layer->extentLayer);
  SceneRect display;
  sceneTargetGetDisplayRect(&display);
  const int32_t count = extent_count();
  bool found = false;
  for (int32_t i = 0; i < count; ++i) {
    if (hmi_extentLayer[i] != el) continue;
    if (!found) {
      hmi_extents[i] = display;
      found = true;
    } else {
      hmi_extentLayer[i] = kCancelled;
    }
  }
  if (!found && count < hmi_extents_max) {
    hmi_extents[count] = display;
    hmi_extentLayer[count] = el;
    hmi_extents_count = count + 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Interrupt callbacks

void egl_RenderComplete(void*) {
  EglIrqGuard guard;
  const uint32_t e = eglListExecuting.load();
  EglRenderList& done = eglRender[e];
  // A list without flip leaves eglListSync behind, so the next one with flip also shows the lists
  // completed in between, oldest first.
  if (done.flip == 1) {
    uint32_t s = eglListSync.load();
    do {
      s = (s + 1) % EGL_LISTS;
      EglRenderList& list = eglRender[s];
      EglLayer* t = list.target;
      // An overflowed list drew nothing: its layer keeps the picture it shows.
      if (t != nullptr && list.overflowed == 0) {
        t->front = list.drawBuffer;
        drv_layer_set_buffer(t->display, t->driverLayer, &t->buffers[list.drawBuffer & 1]);
        drv_layer_update(t->display, t->driverLayer, 1);
      }
    } while (s != e);
    eglListSync = e;
  }
  // Released only now, since the list could refer to its glyphs until it completed.
  egl_ReleaseGlyphRefs(&done);
  eglListComplete = e;
  egl_StartNextList();
}

// Runs at the retrace and lets waiting frames go on: egl_BeginFrame waits on displayed, which
// takes over the front buffer set by egl_RenderComplete.
void egl_VerticalSync(int display) {
  EglIrqGuard guard;
  for (uint32_t i = 0; i < EGL_LAYERS; ++i) {
    EglLayer& L = eglLayer[i];
    if (static_cast<int>(L.display) != display) continue;
    if (drv_layer_no_update_pending(static_cast<uint32_t>(display), L.driverLayer) == 0) {
      drv_layer_update(static_cast<uint32_t>(display), L.driverLayer, 0);
    }
    L.displayed = L.front.load();
  }
  // In state 2 the next list is started from here, at the retrace, rather than from a list
  // completion.
  if (eglRenderActive.load() == 2) egl_StartNextList();
}
