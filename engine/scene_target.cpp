// The engine's target layer over the render back end, and the error hooks.
#include "scene_target.h"

#include <ctime>
#include <thread>

#include "egl_font.h"
#include "egl_gc.h"
#include "egl_render.h"
#include "scene_draw.h"
#include "scene_object.h"
#include "scene_tables.h"

// Indexed by layer number, 0 to 5. sceneTargetOpen fills these records before anything is drawn,
// and the redraw functions reach them through sceneTargetCurrentContext, so a layer has to be
// selected first.
SceneTargetContext sceneTargetContexts[6];
uint8_t _sceneOverrideUpdate = 0;
uint8_t sceneTargetListOpen = 0;

namespace {

int8_t g_state = kSceneTargetClosed;
SceneRect g_viewRect = {0, 0, 1279, 421};

// An entry marked -1 counts as damage on every layer, so a single such entry makes
// sceneTargetRedrawDamage visit all six.
bool layer_has_damage(int16_t layer, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (hmi_extentLayer[i] == layer || hmi_extentLayer[i] == -1) return true;
  }
  return false;
}

// After a redraw that stopped early: the entries of the layers already drawn
// go, the rest stays for the next redraw.
void keep_undrawn(int32_t n, const bool drawn[6]) {
  // Compacts the list in place; k never passes i, so no entry is overwritten before it is read.
  // Entries marked -1 stay even when some layers have drawn them, because the later layers still
  // need them. With layers 0, 2, -1 and only layer 0 drawn, the entries 2 and -1 move to the front
  // and the count becomes 2.
  int32_t k = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int16_t l = hmi_extentLayer[i];
    if (l >= 0 && l <= 5 && drawn[l]) continue;
    hmi_extents[k] = hmi_extents[i];
    hmi_extentLayer[k] = l;
    ++k;
  }
  hmi_extents_count = k;
}

}  // namespace

// ---------------------------------------------------------------------------
// Rectangles and queries

int8_t sceneTargetState() { return g_state; }

void sceneTargetGetViewRect(SceneRect* out) {
  if (out != nullptr) *out = g_viewRect;
}
void sceneTargetSetViewRect(const SceneRect* r) {
  if (r != nullptr) g_viewRect = *r;
}
int32_t sceneTargetWindowHeight() { return hmi_window_height; }

// Falls back to the record of layer 0 when the current layer lies outside 0..5, so the result is
// never null.
SceneTargetContext* sceneTargetCurrentContext() {
  const int16_t layer = sceneCurrentLayer();
  return &sceneTargetContexts[layer >= 0 && layer <= 5 ? layer : 0];
}

uint32_t sceneTargetMillis() {
  struct timespec t;
  if (eglOsGetTime(CLOCK_REALTIME, &t) != 0) return 0;
  // The mask keeps the product within 32 bits: the largest result is 4194303 x 1000 + 999 =
  // 4194303999. A clock of 3 s and 250000000 ns gives 3250.
  return (static_cast<uint32_t>(t.tv_sec) & 0x3FFFFFu) * 1000u + static_cast<uint32_t>(t.tv_nsec / 1000000);
}

int32_t sceneTargetDeviceStatus() { return -5; }

void sceneTargetSetTextDirection(uint32_t direction) { egl_SetTextDirection(static_cast<uint8_t>(direction & 0xFF)); }

int sceneTargetCheckComplexText(const wchar_t* text, int32_t count) { return egl_TextNeedsShaping(count, text); }

// ---------------------------------------------------------------------------
// Open and close

int sceneTargetOpen() {
  if (g_state == kSceneTargetOpen) return 1;
  if (g_state == kSceneTargetFailed) return 0;
  // Marked open before the back end starts, so a nested call returns 1 instead of opening twice;
  // the failure paths below change it to failed.
  g_state = kSceneTargetOpen;
  if (egl_Open() == 0) {
    HmiCodeGenErrorB(L"GL display device open failed!");
    g_state = kSceneTargetFailed;
    return 0;
  }
  // The render layer has one display; its handle is 1.
  const intptr_t display = 1;
  for (SceneTargetContext& c : sceneTargetContexts) {
    c = SceneTargetContext{};
    c.display = display;
    c.openMarker = display;
    c.drawable = display;
    c.deviceMarker = display;
  }
  // Each layer is made current before its graphics context is created. Layer 0 becomes current
  // again afterwards, on failure as well as on success.
  for (int16_t layer = 0; layer < 6; ++layer) {
    sceneForceLayer(layer);
    SceneTargetContext& c = sceneTargetContexts[layer];
    c.colorDepth = static_cast<uint32_t>(egl_GetDisplayDepth());
    c.gc = egl_CreateGC(static_cast<int>(display), 0);
    if (c.gc == nullptr) {
      HmiCodeGenErrorB(L"GL GC created seems bad (NULL)!");
      sceneForceLayer(0);
      egl_Close();
      g_state = kSceneTargetFailed;
      return 0;
    }
  }
  sceneForceLayer(0);
  for (SceneTargetContext& c : sceneTargetContexts) {
    if (egl_SetRasterMode(c.gc, 0x2020101u) != 0) HmiCodeGenErrorB(L"Cannot set raster mode in GL GC!");
  }
  // Corners are inclusive, hence the - 1 below: a 1280 x 422 buffer gives (0, 0, 1279, 421). If
  // the query fails, the rectangle stays at the origin and the open still goes on.
  SceneRect display_rect = {0, 0, 0, 0};
  if (egl_GetDrawableInfo(static_cast<int>(display), 4, &sceneTargetContexts[0]) == 0 &&
      sceneTargetContexts[0].drawingBuffer != nullptr) {
    display_rect.x1 = static_cast<int16_t>(sceneTargetContexts[0].drawingBuffer->width - 1);
    display_rect.y1 = static_cast<int16_t>(sceneTargetContexts[0].drawingBuffer->height - 1);
  }
  for (int layer = 1; layer < 6; ++layer) {
    egl_GetDrawableInfo(static_cast<int>(display), 4, &sceneTargetContexts[layer]);
  }
  sceneTargetSetDisplayRect(&display_rect);

  const int32_t W = hmi_window_width, H = hmi_window_height;
  const int16_t X1 = display_rect.x1, Y1 = display_rect.y1;
  SceneRect view;
  // Only -1 for both sizes means the whole display. Otherwise each side is cut on its own: on a
  // display with X1 = 1279, a width of 800 gives x1 = 799, one of 2000 gives 1279, and 0 or less
  // gives 0.
  if (W == -1 && H == -1) {
    view = display_rect;
  } else {
    view.x0 = 0;
    view.y0 = 0;
    view.x1 = W >= X1 ? X1 : (W > 0 ? static_cast<int16_t>(W - 1) : 0);
    view.y1 = H >= Y1 ? Y1 : (H > 0 ? static_cast<int16_t>(H - 1) : 0);
  }
  sceneTargetSetViewRect(&view);
  for (SceneTargetContext& c : sceneTargetContexts) c.offscreen = nullptr;

  if (sceneInitDesign(&sceneTargetContexts[0]) != 1) {
    HmiCodeGenErrorB(L"Failed to initialize Scene");
    egl_Close();
    g_state = kSceneTargetFailed;
    return 0;
  }
  egl_Flush(static_cast<int>(display));
  // Damage gathered while the design started is dropped, because the flush that follows draws the
  // whole display anyway.
  hmi_extents_count = 0;
  sceneTargetFlushRect(&sceneTargetContexts[0], 0, &display_rect);
  return 1;
}

void sceneTargetClose() {
  // A failed target has nothing to release here, but the reset to closed lets a later
  // sceneTargetOpen try again.
  if (g_state != kSceneTargetOpen) {
    g_state = kSceneTargetClosed;
    return;
  }
  // Set before the design is released, so that a redraw requested during the release returns at
  // once.
  g_state = kSceneTargetClosed;
  sceneReleaseDesignResources();
  SceneTargetContext& c0 = sceneTargetContexts[0];
  c0.deviceMarker = 0;
  egl_FreeGC(static_cast<int>(c0.display), c0.gc);
  // Visits the layers in the order 1 to 5 and then 0, so layer 0 comes last. Its display handle is
  // still needed for that final pass, which is why c0 is cleared only after the loop.
  for (int16_t layer = 1; layer <= 6; ++layer) {
    const int16_t l = layer == 6 ? 0 : layer;
    SceneTargetContext& c = sceneTargetContexts[l];
    if (c.offscreen == nullptr) continue;
    sceneSelectLayer(l);
    egl_DestroyBitmap(c.display, c.offscreen);
    c.offscreen = nullptr;
  }
  sceneSelectLayer(0);
  egl_Close();
  c0.display = 0;
  c0.openMarker = 0;
  c0.drawable = 0;
  for (SceneTargetContext& c : sceneTargetContexts) c.openMarker = 0;
}

// ---------------------------------------------------------------------------
// Redraw

void sceneTargetRedrawDamage() {
  if (g_state != kSceneTargetOpen || _sceneOverrideUpdate) return;
  if (hmi_extents_count <= 0) return;
  if (egl_BeginUpdate() == -1) return;
  // The count may run past the size of the table, so only the entries that can exist are read.
  int32_t n = hmi_extents_count > hmi_extents_max ? hmi_extents_max : hmi_extents_count;
  bool drawn[6] = {false, false, false, false, false, false};
  for (int16_t layer = 0; layer < 6; ++layer) {
    if (!layer_has_damage(layer, n)) continue;
    if (!sceneSelectLayer(layer)) {
      // A redraw that stops early still ends the update, so that the layers
      // already drawn are shown, and keeps the damage not yet drawn.
      keep_undrawn(n, drawn);
      egl_EndUpdate();
      return;
    }
    hmi_extents_count = n;
    SceneTargetContext* ctx = sceneTargetCurrentContext();
    // The caller may already have a render list open. Only the call that opened the list ends it;
    // otherwise the outer frame would be closed too early.
    const bool opened = !sceneTargetListOpen;
    if (opened) {
      if (egl_BeginFrame(ctx->gc) == -1) {
        keep_undrawn(n, drawn);
        egl_EndUpdate();
        return;
      }
      sceneTargetListOpen = 1;
    }
    // The render layer may have rewritten entries (a layer's damage widened).
    n = hmi_extents_count;
    sceneUpdateDamage(ctx, ctx->gc, 0);
    drawn[layer] = true;
    if (opened) {
      egl_EndFrame(ctx->gc);
      sceneTargetListOpen = 0;
    }
  }
  hmi_extents_count = 0;
  egl_EndUpdate();
}

// Ignores its context argument and takes the record of each selected layer instead. A layer that
// cannot be selected or begun stops the loop, yet the update is still ended so that it stays
// paired with its begin.
void sceneTargetFlushRect(SceneTargetContext*, uint8_t copy, const SceneRect* r) {
  if (_sceneOverrideUpdate || r == nullptr) return;
  if (egl_BeginUpdate() == -1) return;
  for (int16_t layer = 0; layer < 6; ++layer) {
    if (!sceneSelectLayer(layer)) break;
    SceneTargetContext* ctx = sceneTargetCurrentContext();
    const bool opened = !sceneTargetListOpen;
    if (opened) {
      if (egl_BeginFrame(ctx->gc) == -1) break;
      sceneTargetListOpen = 1;
    }
    sceneRedrawOneRect(ctx, ctx->gc, r);
    if (copy) sceneCopyToScreen(ctx, ctx->gc, r);
    if (opened) {
      egl_EndFrame(ctx->gc);
      sceneTargetListOpen = 0;
    }
  }
  egl_EndUpdate();
}

// ---------------------------------------------------------------------------
// Poll, wait, sleep, main loop

int sceneTargetPoll(uint32_t* event) {
  if (event != nullptr) *event = 0;
  if (g_state != kSceneTargetOpen) return -1;
  int handled = 0;
  if (sceneTargetContexts[0].deviceMarker != 0 && sceneTargetDeviceStatus() != -5) {
    if (sceneHandleDeviceEvent(&sceneTargetContexts[0], event)) sceneTargetRedrawDamage();
    handled = 1;
  }
  if (sceneTimerExpired()) {
    sceneTargetRedrawDamage();
    handled = 1;
  }
  return handled;
}

int sceneTargetWaitEvent(uint32_t* event) {
  if (event != nullptr) *event = 0;
  if (g_state != kSceneTargetOpen) return 0;
  uint32_t ms = 0;
  sceneTimerPending(&ms);
  if (sceneTargetContexts[0].deviceMarker != 0) {
    const int32_t status = sceneTargetDeviceStatus();
    if (status == -4) {
      if (sceneHandleDeviceEvent(&sceneTargetContexts[0], event)) sceneTargetRedrawDamage();
    } else if (status == -2) {
      return 0;
    }
  }
  return 1;
}

void sceneTargetSleep(uint32_t ms) {
  sceneApiLock(0);
  // Signed and 64 bits wide, so a slow poll can push it below zero without wrapping. The lock is
  // held while polling and given up during each 50 ms pause, which lets other threads in. With ms
  // = 250 and quick polls it runs about 250, 200, 150, 100, and the last 100 ms are slept without
  // polling.
  int64_t remaining = ms;
  while (remaining > 100) {
    const uint32_t start = sceneTargetMillis();
    sceneApiUnlock(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    sceneApiLock(0);
    uint32_t event = 0;
    sceneTargetPoll(&event);
    remaining -= static_cast<int64_t>(sceneTargetMillis() - start);
  }
  sceneApiUnlock(0);
  std::this_thread::sleep_for(std::chrono::milliseconds(remaining <= 0 ? 1 : remaining));
}

int sceneTargetMain() {
  if (sceneTargetOpen() != 1) return 0;
  uint32_t event = 0;
  while (sceneTargetWaitEvent(&event) == 1 && sceneTargetContexts[0].deviceMarker == 0) sceneTargetSleep(50);
  sceneTargetClose();
  return 1;
}
