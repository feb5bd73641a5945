// The engine's drawing layer over the render layer's graphics context.
#include "scene_draw.h"

#include <cstdio>

#include "egl_font.h"
#include "egl_gc.h"
#include "egl_image.h"
#include "egl_render.h"
#include "scene_geometry.h"
#include "scene_object.h"
#include "scene_tables.h"
#include "scene_target.h"
#include "scene_util.h"

SceneDevicePoint sceneDrawPts[kSceneDrawPts];
uint8_t sceneTextMessageLatch = 0;

namespace {

int16_t g_currentLayer = 0;
int g_apiLocks[3] = {0, 0, 0};
int32_t g_pollCounter = 0;

int16_t clamp16(int32_t v) {
  if (v > INT16_MAX) return INT16_MAX;
  if (v < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(v);
}

uint32_t point_word(int32_t x, int32_t y) {
  return (static_cast<uint32_t>(x) & 0xFFFFu) | (static_cast<uint32_t>(y) & 0xFFFFu) << 16;
}

uint32_t point_word(SceneDevicePoint p) { return point_word(p.x, p.y); }

bool has_clip(const SceneDrawAttrs* a) { return a->clip.x0 <= a->clip.x1 && a->clip.y0 <= a->clip.y1; }

void clip_from_attrs(EglGC* gc, const SceneDrawAttrs* a, int16_t H) {
  if (has_clip(a)) {
    egl_SetClipRect(gc, a->clip.x0, clamp16(H - a->clip.y1), a->clip.x1, clamp16(H - a->clip.y0));
  }
}

void clip_to_display(EglGC* gc) {
  SceneRect d;
  sceneTargetGetDisplayRect(&d);
  egl_SetClipRect(gc, d.x0, d.y0, d.x1, d.y1);
}

int16_t last_row() {
  SceneRect d;
  sceneTargetGetDisplayRect(&d);
  return d.y1;
}

uint32_t draw_buffer_phys(const EglGC* gc) { return gc->layer->buffers[gc->layer->draw & 1].physical; }

int set_target_and_clip(EglGC* gc) {
  int r = egl_SetTarget(draw_buffer_phys(gc), static_cast<int>(gc->layer->is16), gc->layer->stride);
  r |= egl_SetClip(gc->clipY0, gc->clipX0, gc->clipX1, gc->clipY1);
  return r != 0 ? -1 : 0;
}

uint32_t* words(EglGC* gc, uint32_t n) { return egl_ListAlloc(gc->list, n); }

const SceneFontHeader* font_of(uintptr_t handle) { return reinterpret_cast<const SceneFontHeader*>(handle); }

bool target_open() {
  const SceneTargetContext* c = sceneTargetCurrentContext();
  return c != nullptr && c->openMarker != 0;
}

// Reports a character without a glyph, once per run.
void report_missing(wchar_t c, const SceneFontHeader* font) {
  if (sceneTextMessageLatch) return;
  sceneTextMessageLatch = 1;
  wchar_t msg[300];
  const wchar_t* name = egl_FontName(font);
  sceneWsprintf(msg, 300, L"char %#x missing from font %ls", static_cast<unsigned>(c), name != nullptr ? name : L"");
  HmiCodeGenErrorB(msg);
}

void transform_points(const int16_t* xy, int32_t count, const SceneTransform* t, int16_t H, int32_t* n) {
  int32_t k = 0;
  for (int32_t i = 0; i < count && k < kSceneDrawPts - 1; ++i) {
    int16_t tx, ty;
    sceneTransformPointInt(t, xy[2 * i], xy[2 * i + 1], &tx, &ty);
    sceneDrawPts[k++] = {tx, clamp16(H - ty)};
  }
  *n = k;
}

}  // namespace

// ---------------------------------------------------------------------------
// Layer and colour

int sceneSelectLayer(int16_t layer) {
  if (layer == g_currentLayer) return 1;
  if (static_cast<uint16_t>(layer) > 5) {
    wchar_t msg[64];
    sceneWsprintf(msg, 64, L"Error invalid layer: %d", static_cast<int>(layer));
    HmiCodeGenErrorB(msg);
    return 0;
  }
  if (egl_SelectLayer(layer) != 0) {
    wchar_t msg[64];
    sceneWsprintf(msg, 64, L"Error trying to draw to layer %d", static_cast<int>(layer));
    HmiCodeGenErrorB(msg);
    return 0;
  }
  g_currentLayer = layer;
  return 1;
}

int16_t sceneCurrentLayer() { return g_currentLayer; }

void sceneForceLayer(int16_t layer) {
  if (static_cast<uint16_t>(layer) > 5) return;
  egl_SelectLayer(layer);
  g_currentLayer = layer;
}

uint32_t sceneDeviceColor(SceneTargetContext* ctx, uint32_t bgr) {
  const uint32_t rgb = (bgr & 0xFF00FF00u) | (bgr & 0xFFu) << 16 | (bgr >> 16 & 0xFFu);
  uint32_t out = 0;
  egl_ConvertColors(ctx != nullptr ? static_cast<int>(ctx->display) : 0, &rgb, 0, &out, 1);
  return out;
}

// ---------------------------------------------------------------------------
// Set-ups

int sceneSetFillAttributes(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, int16_t H) {
  clip_from_attrs(gc, a, H);
  const ScenePattern* p = scenePatternEntry(a->pattern);
  uintptr_t pattern = 0;
  uint32_t fill;
  uint32_t pen = kEglNoColor;
  if (p == nullptr || p->kind == 0) {
    fill = sceneDeviceColor(ctx, a->fg);
  } else if (p->kind == 1 || p->bitmap == nullptr) {
    fill = sceneDeviceColor(ctx, a->bg);
  } else {
    pattern = reinterpret_cast<uintptr_t>(p->bitmap);
    fill = sceneDeviceColor(ctx, a->bg);
    pen = a->fg == a->bg ? fill : sceneDeviceColor(ctx, a->fg);
  }
  egl_SetFillPattern(gc, pattern);
  egl_SetForeground(gc, pen);
  egl_SetFillColor(gc, fill);
  return egl_SetAlpha(gc, a->opacity);
}

int sceneSetLineAttributes(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, int16_t H) {
  clip_from_attrs(gc, a, H);
  egl_SetFillPattern(gc, 0);
  const int r = egl_SetAlpha(gc, a->opacity);
  const SceneBrush* b = sceneBrushEntry(a->brush);
  if (b == nullptr) {
    egl_SetForeground(gc, kEglNoColor);
    return r;
  }
  egl_SetForeground(gc, sceneDeviceColor(ctx, a->fg));
  egl_SetLineStyle(gc, 0xFFFFFFFFu);
  egl_SetLineWidth(gc, b->lineWidth == 0 ? 1 : b->lineWidth);
  return r;
}

int sceneSetTextAttributes(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, int16_t H,
                           const SceneFontHeader** previous, uintptr_t font) {
  clip_from_attrs(gc, a, H);
  if (previous != nullptr) egl_GetFont(gc, previous);
  egl_SetFont(gc, font_of(font));
  egl_SetFillPattern(gc, 0);
  egl_SetFillColor(gc, kEglNoColor);
  egl_SetForeground(gc, sceneDeviceColor(ctx, a->fg));
  return egl_SetAlpha(gc, a->opacity);
}

// ---------------------------------------------------------------------------
// Primitives

int sceneLineSetup(EglGC* gc) {
  if (set_target_and_clip(gc) != 0) return -1;
  if (egl_SetForegroundReg(gc->pen) != 0) return -1;
  if (gc->lineWidth > 2) {
    uint32_t* p = words(gc, 2);
    if (p == nullptr) return -1;
    p[0] = 0xCE000000u;
    p[1] = gc->pen & 0xFFFFu;
  }
  return egl_SetReg09(((gc->lineWidth & 31u) << 24) + (gc->alpha != 255 ? 0x80u : 0u));
}

namespace {

int polyline_words(EglGC* gc, const SceneDevicePoint* p, int32_t n) {
  if (gc->lineWidth <= 2) {
    for (int32_t i = 0; i + 1 < n; ++i) {
      uint32_t* w = words(gc, 4);
      if (w == nullptr) return -1;
      w[0] = 0x73000000u;
      w[1] = point_word(p[i]);
      w[2] = 0x04380001u;
      w[3] = point_word(p[i + 1]);
    }
    return 0;
  }
  uint32_t* w = words(gc, 2u * static_cast<uint32_t>(n) + 2u);
  if (w == nullptr) return -1;
  *w++ = 0xE1150000u;
  for (int32_t i = 0; i < n; ++i) {
    *w++ = 0x30000000u;
    *w++ = point_word(p[i]);
  }
  *w = 0xE3000000u;
  return 0;
}

}  // namespace

int scenePolyline(EglGC* gc, const SceneDevicePoint* p, int32_t n) {
  if (gc == nullptr) return -1;
  if (gc->alpha == 0 || gc->pen == kEglNoColor) return 0;
  if (gc->layer == nullptr) return -1;
  if (p == nullptr || n < 2) return -1;
  if (sceneLineSetup(gc) != 0) return -1;
  return polyline_words(gc, p, n);
}

int sceneLine(EglGC* gc, SceneDevicePoint p0, SceneDevicePoint p1) {
  if (gc == nullptr) return -1;
  if (gc->alpha == 0 || gc->pen == kEglNoColor) return 0;
  if (gc->layer == nullptr) return -1;
  if (p0.x == p1.x && p0.y == p1.y) return 0;
  if (sceneLineSetup(gc) != 0) return -1;
  if (gc->lineWidth <= 2) {
    uint32_t* w = words(gc, 4);
    if (w == nullptr) return -1;
    w[0] = 0x73000000u;
    w[1] = point_word(p0);
    w[2] = 0x04380001u;
    w[3] = point_word(p1);
    return 0;
  }
  uint32_t* w = words(gc, 6);
  if (w == nullptr) return -1;
  w[0] = 0xE1110000u;
  w[1] = 0x30000000u;
  w[2] = point_word(p0);
  w[3] = 0x30000000u;
  w[4] = point_word(p1);
  w[5] = 0xE3000000u;
  return 0;
}

int scenePolygon(EglGC* gc, const SceneDevicePoint* p, int32_t n, uint8_t filled) {
  if (!filled) return scenePolyline(gc, p, n);
  if (gc == nullptr) return -1;
  if (gc->alpha == 0 || gc->fill == kEglNoColor) return 0;
  if (gc->layer == nullptr) return -1;
  if (p == nullptr || n < 4) return -1;
  if (egl_SetForegroundReg(gc->fill) != 0) return -1;
  if (egl_SetReg0A(gc->alpha < 255 ? 0x680u : 0x600u) != 0) return -1;
  if (set_target_and_clip(gc) != 0) return -1;
  uint32_t* w = words(gc, 4u * static_cast<uint32_t>(n) - 10u);
  if (w == nullptr) return -1;
  *w++ = 0x71FF0000u;
  *w++ = point_word(p[0]);
  for (int32_t k = 1; k <= n - 3; ++k) {
    *w++ = 0x71FF0001u;
    *w++ = point_word(p[k]);
    *w++ = 0x07620002u;
    *w++ = point_word(p[k + 1]);
  }
  return 0;
}

int sceneRect(EglGC* gc, int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t filled) {
  if (gc == nullptr) return -1;
  if (!filled) {
    if (gc->alpha == 0 || gc->pen == kEglNoColor) return 0;
    if (gc->layer == nullptr) return -1;
    int32_t h = gc->lineWidth > 2 ? gc->lineWidth / 2 : 0;
    const int16_t a0 = clamp16(x0 - h), b0 = clamp16(y0 - h), a1 = clamp16(x1 + h), b1 = clamp16(y1 + h);
    const SceneDevicePoint pts[5] = {{a0, b0}, {a1, b0}, {a1, b1}, {a0, b1}, {a0, b0}};
    return scenePolyline(gc, pts, 5);
  }
  if (gc->alpha == 0 || gc->fill == kEglNoColor) return 0;
  if (gc->layer == nullptr) return -1;
  const int32_t cx0 = x0 > gc->clipX0 ? x0 : gc->clipX0;
  const int32_t cy0 = y0 > gc->clipY0 ? y0 : gc->clipY0;
  const int32_t cx1 = x1 < gc->clipX1 ? x1 : gc->clipX1;
  const int32_t cy1 = y1 < gc->clipY1 ? y1 : gc->clipY1;
  if (cx1 < cx0 || cy1 < cy0) return 0;
  if (egl_SetTarget(draw_buffer_phys(gc), static_cast<int>(gc->layer->is16), gc->layer->stride) != 0) return -1;
  if (egl_ClipOff() != 0) return -1;
  if (egl_SetForegroundReg(gc->fill) != 0) return -1;
  const uint32_t w = static_cast<uint32_t>(cx1 - cx0 + 1);
  const uint32_t h = static_cast<uint32_t>(cy1 - cy0 + 1);
  if (gc->alpha == 255) {
    uint32_t* p = words(gc, 3);
    if (p == nullptr) return -1;
    p[0] = 0x09410000u;
    p[1] = point_word(cx0, cy0);
    p[2] = (w & 0xFFFu) | (h & 0xFFFu) << 16;
    return 0;
  }
  if (egl_SetReg0A(0x680) != 0) return -1;
  uint32_t* p = words(gc, 10);
  if (p == nullptr) return -1;
  p[0] = 0x05600000u;
  p[1] = static_cast<uint32_t>(cy0) << 16;
  p[2] = static_cast<uint32_t>(cx0) << 16;
  p[3] = 0;
  p[4] = static_cast<uint32_t>(cx0) << 16;
  p[5] = 0;
  p[6] = static_cast<uint32_t>(cx1 + 1) << 16;
  p[7] = 0;
  p[8] = 0;
  p[9] = h << 16;
  return 0;
}

// ---------------------------------------------------------------------------
// Design objects

int sceneEndDraw(SceneTargetContext*, EglGC*) { return egl_EndDraw(); }

int sceneDrawRect(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, const SceneRectObj* r, uint8_t filled,
                  const SceneTransform* t) {
  if (gc == nullptr || a == nullptr || r == nullptr || t == nullptr) return -1;
  const int16_t H = last_row();
  if ((t->b != 0 || t->c != 0) && (t->a != 0 || t->d != 0)) {
    const int16_t xy[8] = {r->x0, r->y0, r->x1, r->y0, r->x1, r->y1, r->x0, r->y1};
    return filled ? sceneFillPolygon(ctx, gc, a, xy, 4, t) : sceneOutlinePolygon(ctx, gc, a, xy, 4, t);
  }
  int16_t tx0, ty0, tx1, ty1;
  sceneTransformPointInt(t, r->x0, r->y0, &tx0, &ty0);
  sceneTransformPointInt(t, r->x1, r->y1, &tx1, &ty1);
  const int16_t left = tx0 < tx1 ? tx0 : tx1;
  const int16_t right = tx0 < tx1 ? tx1 : tx0;
  const int16_t d0 = clamp16(H - ty0), d1 = clamp16(H - ty1);
  const int16_t top = d0 < d1 ? d0 : d1;
  const int16_t bottom = d0 < d1 ? d1 : d0;
  if (filled) {
    sceneSetFillAttributes(ctx, gc, a, H);
  } else {
    sceneSetLineAttributes(ctx, gc, a, H);
  }
  sceneRect(gc, left, top, right, bottom, filled);
  return sceneEndDraw(ctx, gc);
}

namespace {

int draw_polygon(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, const int16_t* xy, int32_t count,
                 const SceneTransform* t, bool filled) {
  if (gc == nullptr || a == nullptr || xy == nullptr || t == nullptr || count < 1) return -1;
  const int16_t H = last_row();
  int32_t n = 0;
  transform_points(xy, count, t, H, &n);
  if (sceneDrawPts[0].x != sceneDrawPts[n - 1].x || sceneDrawPts[0].y != sceneDrawPts[n - 1].y) {
    sceneDrawPts[n++] = sceneDrawPts[0];
  }
  if (filled) {
    sceneSetFillAttributes(ctx, gc, a, H);
  } else {
    sceneSetLineAttributes(ctx, gc, a, H);
  }
  scenePolygon(gc, sceneDrawPts, n, filled ? 1 : 0);
  return sceneEndDraw(ctx, gc);
}

}  // namespace

int sceneFillPolygon(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, const int16_t* xy, int32_t count,
                     const SceneTransform* t) {
  return draw_polygon(ctx, gc, a, xy, count, t, true);
}

int sceneOutlinePolygon(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, const int16_t* xy,
                        int32_t count, const SceneTransform* t) {
  return draw_polygon(ctx, gc, a, xy, count, t, false);
}

int sceneDrawPolyline(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, const int16_t* xy, int32_t count,
                      const SceneTransform* t) {
  if (gc == nullptr || a == nullptr || xy == nullptr || t == nullptr || count < 1) return -1;
  const int16_t H = last_row();
  int32_t n = 0;
  transform_points(xy, count, t, H, &n);
  sceneSetLineAttributes(ctx, gc, a, H);
  if (n >= 3) {
    scenePolyline(gc, sceneDrawPts, n);
  } else if (n == 2) {
    sceneLine(gc, sceneDrawPts[0], sceneDrawPts[1]);
  }
  return sceneEndDraw(ctx, gc);
}

int sceneDrawRaster(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, const SceneRaster* r,
                    const SceneTransform* t) {
  if (gc == nullptr || a == nullptr || r == nullptr || t == nullptr) return -1;
  const int32_t scaled = sceneTransformScalesOrRotates(t, r->w, r->h);
  if (r->bitmap == nullptr) return scaled;
  const int16_t H = last_row();
  egl_SetAlpha(gc, a->opacity);
  int16_t tx, ty;
  sceneTransformPointInt(t, r->x, r->y + r->h - 1, &tx, &ty);
  clip_from_attrs(gc, a, H);
  int32_t px, py;
  if (scaled) {
    int32_t fx, fy;
    sceneTransformPoint(t, r->x * kSceneFixedOne, r->y * kSceneFixedOne + r->h * kSceneFixedOne, &fx, &fy);
    px = fx;
    py = H * kSceneFixedOne + 16384 - fy;
    // The render layer's transform: 2.14 matrix, 18.14 translation.
    const int32_t m[6] = {t->a, t->b, t->c, t->d, t->tx, t->ty};
    egl_SetTransform(gc, m);
  } else {
    px = tx * kSceneFixedOne;
    py = (H - ty) * kSceneFixedOne;
    egl_SetTransform(gc, nullptr);
  }
  const uint32_t dest = ctx != nullptr ? ctx->displayBuffer : 0;
  egl_DrawImage(gc, r->bitmap, 0, 0, static_cast<int16_t>(r->w - 1), static_cast<int16_t>(r->h - 1), dest, px, py,
                r->alphaImage != 0xFFFFFFFFu ? 1 : 0);
  clip_to_display(gc);
  return egl_ResetTransform(gc);
}

int sceneDrawLabel(SceneTargetContext* ctx, EglGC* gc, const SceneDrawAttrs* a, const SceneLabel* label,
                   const SceneTransform* t) {
  if (gc == nullptr || a == nullptr || label == nullptr || t == nullptr) return -1;
  const uintptr_t font = sceneFontHandle(a->font);
  if (font == 0 || !target_open() || label->text == nullptr) return static_cast<int>(font);
  const int16_t H = last_row();
  const int32_t w = label->box.x1 - label->box.x0;
  const int32_t h = label->box.y1 - label->box.y0;
  const int32_t fontRow = reinterpret_cast<const SceneFontHeader*>(font)->fontIndex;
  if (sceneTransformScalesOrRotates(t, w, h)) {
    sceneSetTextAttributes(ctx, gc, a, H, nullptr, font);
    const int32_t m[6] = {t->a, t->b, t->c, t->d, t->tx, t->ty};
    egl_SetTransform(gc, m);
    int32_t pen = 0;
    for (const wchar_t* c = label->text; *c != 0; ++c) {
      int32_t cw = 0, hc = 0, lb = 0;
      sceneTextMetrics(&hmi_fonts[fontRow], c, 1, &cw, &hc, &lb);
      if (lb > 0) lb = 0;
      int16_t tx, ty;
      sceneTransformPointInt(t, pen + lb, hc - 1, &tx, &ty);
      sceneTextDraw(ctx, gc, clamp16(tx - lb), clamp16(H - ty + hc - 1), 1, c);
      int32_t adv = 0;
      if (sceneTextWidth(font, &adv, 1, c) == 0) pen += adv;
    }
  } else {
    int16_t tx, ty;
    sceneTransformPointInt(t, 0, 0, &tx, &ty);
    int32_t top = ty + h;
    EglFontInfo info{};
    if (egl_QueryFont(font_of(font), &info) == 0) top -= info.height;
    sceneSetTextAttributes(ctx, gc, a, H, nullptr, font);
    egl_SetTransform(gc, nullptr);
    sceneTextDraw(ctx, gc, tx, clamp16(H - top), -1, label->text);
  }
  egl_ResetTransform(gc);
  return sceneEndDraw(ctx, gc);
}

int sceneClearRect(SceneTargetContext* ctx, EglGC* gc, uint32_t bgr, const SceneRect* r) {
  if (gc == nullptr || r == nullptr) return -1;
  const int16_t H = last_row();
  clip_to_display(gc);
  egl_SetFillPattern(gc, 0);
  uint32_t colour = sceneDeviceColor(ctx, bgr);
  if (sceneLayerClearsTransparent(sceneCurrentLayer())) colour = egl_TransparentColor(colour);
  egl_SetFillColor(gc, colour);
  egl_SetForeground(gc, kEglNoColor);
  egl_SetAlpha(gc, 255);
  return sceneRect(gc, r->x0, clamp16(H - r->y1), r->x1, clamp16(H - r->y0), 1);
}

void sceneCopyToScreen(SceneTargetContext* ctx, EglGC* gc, const SceneRect* r) {
  if (ctx == nullptr || gc == nullptr || r == nullptr) return;
  // The drawing buffer is always the display buffer here: nothing to copy.
  const uint32_t drawing = ctx->displayBuffer;
  if (drawing == ctx->displayBuffer || ctx->offscreen == nullptr) return;
  const int16_t H = last_row();
  clip_to_display(gc);
  egl_SetAlpha(gc, 255);
  egl_DrawImage(gc, ctx->offscreen, r->x0, clamp16(H - r->y1), r->x1, clamp16(H - r->y0), ctx->displayBuffer,
                r->x0 * kSceneFixedOne, (H - r->y1) * kSceneFixedOne, 0);
}

// ---------------------------------------------------------------------------
// Texts

namespace {

// count characters of the text, the whole text for -1, never beyond its end.
int32_t text_length(int32_t count, const wchar_t* text) {
  const size_t len = std::wcslen(text);
  if (count < 0 || static_cast<size_t>(count) > len) return static_cast<int32_t>(len > INT32_MAX ? INT32_MAX : len);
  return count;
}

// The number of characters to measure (count -1: the whole text); false for no
// text, no font or an empty text.
bool text_to_measure(uintptr_t font, int32_t count, const wchar_t* text, int32_t* n) {
  if (text == nullptr || font == 0) return false;
  *n = text_length(count, text);
  return *n > 0;
}

bool font_is_fixed(const SceneFontHeader* f) {
  EglFontInfo info{};
  return egl_QueryFont(f, &info) == 0 && info.spacing == kEglFontFixed;
}

}  // namespace

int sceneTextExtent(uintptr_t font, int32_t* width, int32_t* height, int32_t* leftBearing, int32_t count,
                    const wchar_t* text) {
  int32_t w = 0, lbOut = 0, hOut = 0;
  if (width != nullptr) *width = 0;
  if (height != nullptr) *height = 0;
  if (leftBearing != nullptr) *leftBearing = 0;
  const SceneFontHeader* f = font_of(font);
  int32_t n = 0;
  if (!text_to_measure(font, count, text, &n)) return -1;
  if (font_is_fixed(f)) {
    if (width != nullptr) *width = n * egl_FontMaxWidth(f);
    if (height != nullptr) *height = egl_FontHeight(f);
    return 0;
  }
  if (egl_SetFontScale(f) != 0) {
    if (height != nullptr) *height = egl_FontHeight(f);
    return 0;
  }
  const int32_t records = egl_ShapeText(n, text);
  if (records < 0) return -1;
  int32_t m = 0;
  bool first = true;
  for (int32_t k = 0; k < records; ++k) {
    EglGlyphSlot* slot = egl_GetGlyph(f, k);
    if (slot == nullptr) {
      report_missing(k < n ? text[k] : 0, f);
      continue;
    }
    const int32_t lb = slot->left, adv = slot->advance, wid = slot->width;
    if (n == 1) {
      w = wid;
      lbOut = lb;
      continue;
    }
    if (first) {
      first = false;
      lbOut = lb;
      w = -lb;
    }
    const int32_t cur = w;
    const int32_t right = wid + lb;
    if (m < cur) m = right < adv ? cur + adv : cur + right;
    w = (k == records - 1) ? (right < adv ? cur + adv : cur + right) : cur + adv;
  }
  hOut = egl_FontHeight(f);
  if (width != nullptr) *width = w > m ? w : m;
  if (height != nullptr) *height = hOut;
  if (leftBearing != nullptr) *leftBearing = lbOut;
  return 0;
}

int sceneTextWidth(uintptr_t font, int32_t* width, int32_t count, const wchar_t* text) {
  if (width != nullptr) *width = 0;
  const SceneFontHeader* f = font_of(font);
  int32_t n = 0;
  if (!text_to_measure(font, count, text, &n)) return -1;
  if (font_is_fixed(f)) {
    if (width != nullptr) *width = n * egl_FontMaxWidth(f);
    return 0;
  }
  if (egl_SetFontScale(f) != 0) return -1;
  const int32_t records = egl_ShapeText(n, text);
  if (records < 0) return -1;
  int32_t sum = 0;
  for (int32_t k = 0; k < records; ++k) {
    EglGlyphSlot* slot = egl_GetGlyph(f, k);
    if (slot == nullptr) {
      report_missing(k < n ? text[k] : 0, f);
      continue;
    }
    sum += slot->advance;
  }
  if (width != nullptr) *width = sum;
  return 0;
}

int sceneTextDraw(SceneTargetContext* ctx, EglGC* gc, int16_t x, int16_t y, int32_t count, const wchar_t* text) {
  if (gc == nullptr || text == nullptr) return -1;
  const int32_t n = text_length(count, text);
  if (n == 0) return -1;
  const SceneFontHeader* f = static_cast<const SceneFontHeader*>(gc->font);
  if (f == nullptr) return -1;
  if (egl_SetFontScale(f) != 0) return -1;
  const int32_t records = egl_ShapeText(n, text);
  if (records < 0) return -1;
  if (records == 0) return 0;
  const int32_t hf = egl_FontHeight(f);
  int32_t pen = x;
  const uint32_t dest = ctx != nullptr ? ctx->displayBuffer : 0;
  for (int32_t k = 0; k < records; ++k) {
    EglGlyphSlot* slot = egl_GetGlyph(f, k);
    if (slot == nullptr) {
      report_missing(k < n ? text[k] : 0, f);
      continue;
    }
    EglBitmap* bmp = egl_FontLoadDIB(f, slot);
    if (bmp != nullptr) {
      egl_DrawImage(gc, bmp, 0, 0, slot->advance, static_cast<int16_t>(hf), dest, (pen + slot->left) * kSceneFixedOne,
                    (y - hf) * kSceneFixedOne, 0);
      if (egl_ListRefGlyph(gc->list, slot) == 0) {
        sceneTextMessageLatch = 1;
        HmiCodeGenErrorB(L"Out of room in character lock list -- possible display corruption!");
      }
    } else {
      std::printf("Character not blit\n");
    }
    pen += slot->advance;
  }
  return 0;
}

void sceneTextMetrics(const SceneFontEntry* font, const wchar_t* text, int32_t count, int32_t* width,
                      int32_t* height, int32_t* leftBearing) {
  int32_t w = 0, h = 0, lb = 0;
  if (font != nullptr && font->handle != 0 && target_open()) {
    if (sceneTextExtent(font->handle, &w, &h, &lb, count, text) != 0) w = h = lb = 0;
  }
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
  if (leftBearing != nullptr) *leftBearing = lb;
}

int sceneFontIsFixed(const SceneFontEntry* font) {
  if (font == nullptr || font->handle == 0 || !target_open()) return 0;
  return font_is_fixed(font_of(font->handle)) ? 1 : 0;
}

void sceneInitTextMetrics() {
  for (int32_t i = 0; i < hmi_labels_count; ++i) sceneLabelMetrics(static_cast<int16_t>(i));
  for (int32_t i = 0; i < hmi_dobjs_count; ++i) {
    const int16_t type = hmi_dobjs[i].type;
    if (type != 16 && type != 10 && type != 19 && type != 21) continue;
    SceneRect r;
    sceneObjectExtent(kSceneDynamic, static_cast<int16_t>(i), &r);
    if (hmi_dobjs[i].parent >= 0) sceneObjectBounds(hmi_dobjs[i].parent);
  }
  for (int32_t i = 0; i < hmi_sobjs_count; ++i) {
    if (hmi_sobjsc[i].type != kSceneTypeLabel) continue;
    SceneRect r;
    sceneObjectExtent(kSceneStatic, static_cast<int16_t>(i), &r);
    if (hmi_sobjs[i].parent >= 0) sceneObjectBounds(hmi_sobjs[i].parent);
  }
}

void sceneReleaseFontsAndPatterns() {
  for (int32_t i = 0; i < hmi_fonts_count; ++i) {
    if (hmi_fonts[i].handle == 0) continue;
    egl_UnloadFont(reinterpret_cast<EglFont*>(hmi_fonts[i].handle));
    hmi_fonts[i].handle = 0;
  }
  const SceneTargetContext* c = sceneTargetCurrentContext();
  for (int32_t i = 0; i < hmi_patterns_count; ++i) {
    if (hmi_patterns[i].kind != 2 || hmi_patterns[i].bitmap == nullptr) continue;
    egl_DestroyBitmap(c != nullptr ? c->display : 0, hmi_patterns[i].bitmap);
    hmi_patterns[i].bitmap = nullptr;
  }
}

// ---------------------------------------------------------------------------
// Locks, poll and hooks

int sceneApiLock(int32_t n) {
  if (n < 0 || n > 2) return n;
  if (g_apiLocks[n] != 0) return eglOsLock(g_apiLocks[n], -1);
  g_apiLocks[n] = eglOsLockCreate();
  return g_apiLocks[n] != 0 ? eglOsLock(g_apiLocks[n], -1) : 0;
}

int sceneApiUnlock(int32_t n) {
  if (n < 0 || n > 2) return n;
  return g_apiLocks[n] != 0 ? eglOsUnlock(g_apiLocks[n]) : 0;
}

void sceneThrottledPoll() {
  const int32_t before = g_pollCounter++;
  if (before > 9) {
    g_pollCounter = 0;
    uint32_t event = 0;
    sceneTargetPoll(&event);
  }
}

int sceneTimerPending(uint32_t* milliseconds) {
  if (milliseconds != nullptr) *milliseconds = 0;
  return 0;
}

int sceneTimerExpired() { return 0; }

int sceneHandleDeviceEvent(SceneTargetContext*, void*) { return 0; }
