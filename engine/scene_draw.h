// The engine's drawing layer: the current display layer, the drawing set-ups of
// the single graphics context, the render-list words of rectangles, polygons,
// lines and triangle fans, rasters, labels and texts, and the empty API locks,
// the throttled poll and the target's timer and device hooks.
//
// Design coordinates have y growing upwards; every y is flipped against the last
// display row H (design y becomes H - y). Design colours are 0x00BBGGRR and are
// swapped to 0x00RRGGBB before the render layer converts them. Positions handed
// to egl_DrawImage are 18.14 fixed point.
#pragma once

#include <cstdint>
#include <cwchar>

#include "scene_damage.h"
#include "scene_font_tables.h"
#include "scene_transform.h"

struct EglGC;
struct SceneTargetContext;
struct SceneRectObj;
struct SceneLabel;
struct SceneRaster;

// The drawing attributes inherited down the object tree while drawing; -1 (all
// bits set for the colours) means not fixed yet. The clip is in design
// coordinates; it is present when x0 <= x1 and y0 <= y1.
struct SceneDrawAttrs {
  uint32_t fg;
  uint32_t bg;
  int16_t brush;
  int16_t pattern;
  int16_t font;
  SceneRect clip;
  int16_t opacity;
  int16_t layer;
};

// The static points of the transformed polygon and polyline paths (device
// coordinates): at most a closed rectangle of 5 points.
struct SceneDevicePoint {
  int16_t x;
  int16_t y;
};
constexpr int32_t kSceneDrawPts = 6;
extern SceneDevicePoint sceneDrawPts[kSceneDrawPts];

// Layer selection: 1 when the layer is current afterwards, 0 for a layer outside
// 0..5 ("Error invalid layer: %d") or a refused change.
int sceneSelectLayer(int16_t layer);
// The current drawing layer (0 at start).
int16_t sceneCurrentLayer();
// Selects the layer in the render layer even when it is current already (the
// target's open, after the render layer has forgotten its selection).
void sceneForceLayer(int16_t layer);

// The device colour of a design colour.
uint32_t sceneDeviceColor(SceneTargetContext* ctx, uint32_t bgr);

// Set-ups of the graphics context for fills, lines and text: 0, or the result of
// egl_SetAlpha. previous (optional) receives the context's font before the text
// font is set.
int sceneSetFillAttributes(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, int16_t H);
int sceneSetLineAttributes(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, int16_t H);
int sceneSetTextAttributes(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, int16_t H,
                           const SceneFontHeader** previous, uintptr_t font);

// Design objects. Each returns the result of sceneEndDraw unless said otherwise.
int sceneDrawRect(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, const SceneRectObj* r,
                  uint8_t filled, const SceneTransform* t);
inline int sceneDrawRectObject(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, const SceneRectObj* r,
                               uint8_t filled, const SceneTransform* t) {
  return sceneDrawRect(ctx, gc, a, r, filled, t);
}
// Points are design x, y pairs; at most 5 are drawn (and one closing point).
int sceneFillPolygon(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, const int16_t* xy, int32_t count,
                     const SceneTransform* t);
int sceneOutlinePolygon(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, const int16_t* xy, int32_t count,
                        const SceneTransform* t);
int sceneDrawPolyline(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, const int16_t* xy, int32_t count,
                      const SceneTransform* t);
inline int sceneDrawPolylineObject(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, const int16_t* xy,
                                   int32_t count, const SceneTransform* t) {
  return sceneDrawPolyline(ctx, gc, a, xy, count, t);
}
// The label's text: once when the transform only translates the box, else one
// character at a time. Without a font or while the target is not open nothing
// is drawn and the font handle is returned.
int sceneDrawLabel(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, const SceneLabel* label,
                   const SceneTransform* t);
// A raster's bitmap at its transformed place (a gc transform only when the box
// scales or rotates). Without a bitmap nothing is drawn.
int sceneDrawRaster(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, const SceneRaster* r,
                    const SceneTransform* t);
// Fills the design rectangle with a colour (the clear before a redraw); on a
// layer the design clears transparent, the colour without its opaque bit.
int sceneClearRect(SceneTargetContext* ctx, EglGC* gc, uint32_t bgr, const SceneRect* r);
// Copies the rectangle from the drawing buffer to the display buffer when they
// differ (never in this system).
void sceneCopyToScreen(SceneTargetContext* ctx, EglGC* gc, const SceneRect* r);
int sceneEndDraw(SceneTargetContext* ctx, EglGC* gc);

// Primitives in device coordinates (y down): 0 done or nothing to draw, -1 no
// current layer, no room in the render list or too few points.
int sceneLineSetup(EglGC* gc);
int scenePolyline(EglGC* gc, const SceneDevicePoint* p, int32_t n);
int sceneLine(EglGC* gc, SceneDevicePoint p0, SceneDevicePoint p1);
int scenePolygon(EglGC* gc, const SceneDevicePoint* p, int32_t n, uint8_t filled);
int sceneRect(EglGC* gc, int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t filled);

// Texts. count -1 means the whole text.
int sceneTextExtent(uintptr_t font, int32_t* width, int32_t* height, int32_t* leftBearing, int32_t count,
                    const wchar_t* text);
int sceneTextWidth(uintptr_t font, int32_t* width, int32_t count, const wchar_t* text);
// Draws the text with the gc's font; y is the device row of the text's bottom.
int sceneTextDraw(SceneTargetContext* ctx, EglGC* gc, int16_t x, int16_t y, int32_t count, const wchar_t* text);
// Width, height and left bearing of the text in the font row (zeros when it
// cannot be measured).
void sceneTextMetrics(const SceneFontEntry* font, const wchar_t* text, int32_t count, int32_t* width,
                      int32_t* height, int32_t* leftBearing);
int sceneFontIsFixed(const SceneFontEntry* font);
// Set when a missing character has been reported (it is reported once per run)
// or a glyph lock could not be recorded.
extern uint8_t sceneTextMessageLatch;

// Design start and release of the texts, fonts and patterns.
void sceneInitTextMetrics();
void sceneReleaseFontsAndPatterns();

// The engine API's locks (none are created in this system).
int sceneApiLock(int32_t n);
int sceneApiUnlock(int32_t n);
// One target poll every 11 calls.
void sceneThrottledPoll();
// Target hooks: no timer, no device events.
int sceneTimerPending(uint32_t* milliseconds);
int sceneTimerExpired();
int sceneHandleDeviceEvent(SceneTargetContext* ctx, void* event);
