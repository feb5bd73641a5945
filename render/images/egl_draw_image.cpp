// egl_DrawImage: pictures, masks and glyphs onto the current layer, by the
// context's transform and alpha and by what the texture carries (colour, alpha
// map, one-bit alpha). What the drawing engine cannot do in one step is composed
// through the work bitmaps: the blend bitmap (a uniform alpha as a map), the
// scratch bitmap (blended pictures with an alpha map) and the staging texture
// (rotated or scaled pictures with an alpha map).
#include <algorithm>

#include "egl_gc.h"
#include "egl_image.h"
#include "egl_render.h"
#include "egl_video.h"
#include "scene_target.h"

const int32_t eglTextureTrans[6] = {0x4000, 0, 0, 0x4000, 0, 0};

namespace {

constexpr uint32_t kRasterMode = 0x2020101u;
constexpr uint32_t kSegmentBit = 0x4000000u;
constexpr uint32_t kAddr26 = 0x3FFFFFFu;
constexpr uint32_t kBlendBytes = 240384u;     // eglBlendBmp's alpha buffer
constexpr uint32_t kScratchBytes = 479808u;   // eglScratchBmp's colour buffer
constexpr uint32_t kField = 0xFFFu;           // 12-bit x, y, width and height fields
// Farthest a staging box may lie from the layer (pixels) and still be placed.
constexpr int64_t kFar = 1 << 16;

inline bool has(const DrvVideoBuffer& b) { return b.virt != 0; }
inline uint32_t xy(uint32_t x, uint32_t y) { return (x & kField) | (y & kField) << 16; }

uint32_t* words(EglGC* gc, uint32_t n) { return egl_ListAlloc(gc->list, n); }

uint32_t draw_phys(const EglGC* gc) { return gc->layer->buffers[gc->layer->draw & 1].physical; }

// The current layer's draw buffer as the drawing target.
int target_layer(EglGC* gc) {
  const EglLayer* L = gc->layer;
  int r = egl_SetModeBits(L->is16 ? 0x8000u : 0u);
  r |= egl_SetTarget(draw_phys(gc), static_cast<int>(L->is16), L->stride);
  return r != 0 ? -1 : 0;
}

int set_clip(EglGC* gc) { return egl_SetClip(gc->clipY0, gc->clipX0, gc->clipX1, gc->clipY1); }

// Puts the context's alpha into the alpha register (blended texture draws).
int alpha_reg(EglGC* gc) { return egl_SetAlpha(gc, gc->alpha); }

int report(const wchar_t* message) {
  HmiCodeGenErrorB(message);
  return -1;
}

bool identity(const EglGC* gc) { return gc->a == 0x4000 && gc->d == 0x4000 && gc->b == 0 && gc->c == 0; }

// Textures drawn through the texture unit must be powers of two in both
// dimensions or have the power-of-two layout.
bool pow2_ok(const EglBitmap* t) {
  return (t->flags & EGL_BMP_POW2) ||
         (t->width == egl_TextureWidth(t->width) && t->height == egl_TextureHeight(t->height));
}

int select_texture(EglGC* gc, uint32_t phys, uint32_t w, uint32_t h) {
  uint32_t* p = words(gc, 4);
  if (p == nullptr) return -1;
  p[0] = 0xF1010113u;
  p[1] = phys & kAddr26;
  p[2] = 0xF1010119u;
  p[3] = (egl_TextureWidth(w) & 0x1FFCu) | (egl_TextureHeight(h) & 0x1FFFu) << 16;
  return 0;
}

// The four corners of a w x h texture under the context's transform, in 18.14
// device coordinates (y down): top-left, bottom-left, bottom-right, top-right of
// the texture. The transform maps design space (y up from the screen's lower
// edge) and (tx, ty) is the texture's lower-left corner there; the device edge
// of design y is H - y.
void corners(const EglGC* gc, uint32_t w, uint32_t h, int64_t cx[4], int64_t cy[4]) {
  const int64_t H = gc->screen != nullptr ? gc->screen->height : gc->layer->height;
  const int64_t y0 = (H << 14) - gc->ty;
  const int64_t wa = int64_t{w} * gc->a, wb = int64_t{w} * gc->b;
  const int64_t hc = int64_t{h} * gc->c, hd = int64_t{h} * gc->d;
  cx[0] = gc->tx + hc;
  cy[0] = y0 - hd;
  cx[1] = gc->tx;
  cy[1] = y0;
  cx[2] = gc->tx + wa;
  cy[2] = y0 - wb;
  cx[3] = gc->tx + wa + hc;
  cy[3] = y0 - wb - hd;
}

// Blit of the whole texture on the pixel grid (identity transform).
struct Blit {
  int32_t dx, dy;        // pixel of the texture's top-left corner
  uint32_t cutX, cutY;   // columns and rows cut off at the left and top
  uint32_t w, h;         // visible part
};

// Rounds the position and clips the texture to the context's clip; false when
// nothing remains.
bool place(const EglGC* gc, const EglBitmap* t, int32_t x, int32_t y, Blit& b) {
  const int64_t dx = (int64_t{x} + 8192) >> 14;
  const int64_t dy = (int64_t{y} + 8192) >> 14;
  const int64_t cutX = dx < gc->clipX0 ? gc->clipX0 - dx : 0;
  const int64_t cutY = dy < gc->clipY0 ? gc->clipY0 - dy : 0;
  const int64_t lastX = std::min<int64_t>(int64_t{t->width} - 1, gc->clipX1 - dx);
  const int64_t lastY = std::min<int64_t>(int64_t{t->height} - 1, gc->clipY1 - dy);
  if (lastX < cutX || lastY < cutY) return false;
  b = {static_cast<int32_t>(dx), static_cast<int32_t>(dy), static_cast<uint32_t>(cutX), static_cast<uint32_t>(cutY),
       static_cast<uint32_t>(lastX - cutX + 1), static_cast<uint32_t>(lastY - cutY + 1)};
  return true;
}

// Blend of a colour source through an alpha texture's map, both from the cut
// corner, into the current target at (dx, dy).
int blit_through(EglGC* gc, uint32_t colour, uint32_t colourPitch, const EglBitmap* a, const Blit& b, uint32_t dx,
                 uint32_t dy) {
  return egl_BlitAlphaMap(gc, colour, colourPitch, b.cutX, b.cutY, a->alpha.physical,
                          egl_AlphaPitch(a->flags, a->width), b.cutX, b.cutY, dx, dy, b.w, b.h);
}

int draw_quad(EglGC* gc, EglBitmap* t);
int draw_staged(EglGC* gc, EglBitmap* t, uint32_t dest, int mask);
int draw_texture_rect(EglGC* gc, EglBitmap* t, int32_t x, int32_t y);
int draw_blit(EglGC* gc, EglBitmap* t, uint32_t dest, int32_t x, int32_t y, int mask);

}  // namespace

// ---------------------------------------------------------------------------
// Component operations

int egl_DrawTexRect(EglGC* gc, uint32_t tex, uint32_t w, uint32_t h, int32_t x, int32_t y) {
  if (select_texture(gc, tex, w, h) != 0) return -1;
  uint32_t* p = words(gc, 17);
  if (p == nullptr) return -1;
  const uint32_t x4 = static_cast<uint32_t>(int64_t{x} * 4);
  const uint32_t y4 = static_cast<uint32_t>(int64_t{y} * 4);
  const uint32_t right = static_cast<uint32_t>((int64_t{x} + (int64_t{w} << 14)) * 4);
  const uint32_t m[17] = {0xF1060030u, 0, 0x10000u, 0, 0, 0, 0x10000u,
                          0x05600000u, y4, x4, 0, x4, 0, right, 0, 0, h << 16};
  std::copy(m, m + 17, p);
  return 0;
}

int egl_DrawTexQuad(EglGC* gc, uint32_t tex, uint32_t w, uint32_t h, const int64_t cx[4], const int64_t cy[4]) {
  if (select_texture(gc, tex, w, h) != 0) return -1;
  uint32_t* p = words(gc, 26);
  if (p == nullptr) return -1;
  const uint32_t u = (w << 16) / egl_TextureWidth(w);
  const uint32_t v = (h << 16) / egl_TextureHeight(h);
  const uint32_t uv[4][2] = {{0, 0}, {0, v}, {u, v}, {u, 0}};
  p[0] = 0xF1012010u;
  p[1] = 0x28u;
  p[2] = 0x21180000u;
  for (int k = 0; k < 4; ++k) {
    uint32_t* q = p + 3 + 5 * k;
    q[0] = 0x30000000u;
    q[1] = static_cast<uint32_t>(cx[k] * 4);
    q[2] = static_cast<uint32_t>(cy[k] * 4);
    q[3] = uv[k][0];
    q[4] = uv[k][1];
  }
  p[23] = 0x23000000u;
  p[24] = 0xF1012010u;
  p[25] = 0x60u;
  return 0;
}

int egl_BlitAlphaMap(EglGC* gc, uint32_t colour, uint32_t colourPitch, uint32_t cx, uint32_t cy, uint32_t alpha,
                     uint32_t alphaPitch, uint32_t ax, uint32_t ay, uint32_t dx, uint32_t dy, uint32_t w, uint32_t h) {
  uint32_t* p = words(gc, 10);
  if (p == nullptr) return -1;
  // The alpha-map register holds 64-byte units; the rest of the address moves
  // the map's x and y.
  const uint32_t rest = alpha & 0x3Fu;
  ax += rest % alphaPitch;
  ay += rest / alphaPitch;
  p[0] = 0xF101011Du;
  p[1] = alpha & 0x3FFFFC0u;
  p[2] = 0x1F000000u;
  p[3] = colour & kAddr26;
  p[4] = colourPitch;
  p[5] = xy(cx, cy);
  p[6] = alphaPitch;
  p[7] = xy(ax, ay);
  p[8] = xy(dx, dy);
  p[9] = xy(w, h);
  return 0;
}

int egl_BlitColorizedAlphaMap(EglGC* gc, const EglBitmap* t, uint32_t destPhys, uint32_t destStride, uint32_t cx,
                              uint32_t cy, uint32_t dx, uint32_t dy, uint32_t w, uint32_t h) {
  const uint32_t pc = egl_ColourPitch(t->flags, t->width);
  if (uint64_t{t->height} * pc > eglColorBmp.colour.size || eglColorBmp.height == 0 || !has(eglColorBmp.colour)) {
    return report(L"ERROR - Insufficient space for alpha map colorization!");
  }
  if (gc->pen != eglColorBmpColor) {
    const uint32_t pitch = eglColorBmp.colour.size / eglColorBmp.height;  // bytes
    int r = egl_SetModeBits(0x8000u);
    r |= egl_SetTarget(eglColorBmp.colour.physical, 1, pitch);
    r |= egl_SetForegroundReg(gc->pen);
    if (r != 0) return -1;
    uint32_t* p = words(gc, 3);
    if (p == nullptr) return -1;
    p[0] = 0x09410000u;
    p[1] = 0;
    p[2] = xy(pitch / 2, eglColorBmp.height);
    eglColorBmpColor = gc->pen;
  }
  int r = egl_SetModeBits(0x8000u);
  r |= egl_SetTarget(destPhys, 1, destStride);
  if (r != 0) return -1;
  return egl_BlitAlphaMap(gc, eglColorBmp.colour.physical, pc / 2, cx, cy, t->alpha.physical,
                          egl_AlphaPitch(t->flags, t->width), cx, cy, dx, dy, w, h);
}

int egl_DrawNothing(EglGC*, EglBitmap*) { return 0; }

// ---------------------------------------------------------------------------
// egl_DrawImage

int egl_DrawImage(EglGC* gc, EglBitmap* t, int16_t, int16_t, int16_t, int16_t, uint32_t dest, int32_t x, int32_t y,
                  int mask) {
  if (gc == nullptr) return -1;
  if (gc->rasterMode != kRasterMode || gc->alpha == 0) return 0;
  if (gc->layer == nullptr || t == nullptr) return -1;

  const uint32_t draw = draw_phys(gc);
  if (has(t->colour) && ((t->colour.physical ^ draw) & kSegmentBit)) {
    return report(L"ERROR - Segment mismatch between image and frame buffer!");
  }
  if (has(t->alpha) && ((t->alpha.physical ^ draw) & kSegmentBit)) {
    return report(L"ERROR - Segment mismatch between alpha-map and frame buffer!");
  }
  const bool is16 = gc->layer->is16 != 0;
  if (egl_SetReg0C(is16 && (t->flags & EGL_BMP_HAS_ALPHA) ? 2u : 0u) != 0) return -1;

  if (!identity(gc)) {
    if (is16 && has(t->alpha) && !has(t->colour)) return egl_DrawNothing(gc, t);  // a glyph
    if (is16 && has(t->alpha) && has(t->colour)) return draw_staged(gc, t, dest, mask);
    return draw_quad(gc, t);
  }
  if (gc->alpha < 255 && (t->flags & EGL_BMP_HAS_ALPHA)) return draw_texture_rect(gc, t, x, y);
  return draw_blit(gc, t, dest, x, y, mask);
}

namespace {

// Transformed quadrilateral of the colour buffer (the alpha buffer on an 8-bit
// layer).
int draw_quad(EglGC* gc, EglBitmap* t) {
  const DrvVideoBuffer& tex = gc->layer->is16 ? t->colour : t->alpha;
  if (!has(tex)) return 0;
  if (!pow2_ok(t)) return report(L"ERROR - Texture dimensions are not a power of two!");
  const bool hasAlpha = t->flags & EGL_BMP_HAS_ALPHA;
  if (target_layer(gc) != 0 || set_clip(gc) != 0) return -1;
  if (egl_SetReg0A(gc->alpha == 255 && !hasAlpha ? 0x20000600u : 0x20000680u) != 0) return -1;
  if (egl_SetReg0B(hasAlpha ? 0x200020u : 0x20u) != 0) return -1;
  if (alpha_reg(gc) != 0) return -1;
  int64_t cx[4], cy[4];
  corners(gc, t->width, t->height, cx, cy);
  return egl_DrawTexQuad(gc, tex.physical, t->width, t->height, cx, cy);
}

// Rotated or scaled picture with colour and alpha map: both planes are drawn
// through the texture unit into the staging texture (the box of the four
// transformed corners, on the layer's pixel grid), which is then blitted through
// its alpha map at the box's top-left pixel.
int draw_staged(EglGC* gc, EglBitmap* t, uint32_t dest, int mask) {
  if (!pow2_ok(t)) return report(L"ERROR - Texture dimensions are not a power of two!");
  int64_t cx[4], cy[4];
  corners(gc, t->width, t->height, cx, cy);
  const int64_t x0 = *std::min_element(cx, cx + 4), x1 = *std::max_element(cx, cx + 4);
  const int64_t y0 = *std::min_element(cy, cy + 4), y1 = *std::max_element(cy, cy + 4);
  const int64_t w = ((x1 - x0) >> 14) + 2;
  const int64_t h = ((y1 - y0) >> 14) + 2;
  // The box's top-left pixel; the quadrilateral keeps its place on the pixel
  // grid relative to it.
  const int64_t ox = x0 >> 14, oy = y0 >> 14;
  EglBitmap& s = eglTextureBmp;
  const uint32_t flags = EGL_BMP_VALID;
  const int64_t pa = (w + 7) & ~int64_t{7};
  const int64_t pc = (2 * w + 7) & ~int64_t{7};
  if (w > kField || h > kField || pa * h > int64_t{s.alpha.size} || !has(s.alpha)) {
    return report(L"ERROR - Insufficient space for alpha Texture!");
  }
  if (pc * h > int64_t{s.colour.size} || !has(s.colour)) return report(L"ERROR - Insufficient space for color Texture!");
  if (ox < -kFar || ox > kFar || oy < -kFar || oy > kFar) return 0;
  // Nothing of the box inside the clip: nothing to draw.
  if (ox > gc->clipX1 || oy > gc->clipY1 || ox + w - 1 < gc->clipX0 || oy + h - 1 < gc->clipY0) return 0;
  s.width = static_cast<uint32_t>(w);
  s.height = static_cast<uint32_t>(h);
  s.flags = flags;
  for (int k = 0; k < 4; ++k) {
    cx[k] -= ox << 14;
    cy[k] -= oy << 14;
  }

  // Pass 1: the alpha map into the staging alpha buffer (8-bit); pass 2: the
  // colour into the staging colour buffer (16-bit).
  struct Pass {
    uint32_t mode;
    const DrvVideoBuffer* target;
    int is16;
    uint32_t stride;
    uint32_t texture;
  };
  const Pass passes[2] = {{0u, &s.alpha, 0, static_cast<uint32_t>(pa), t->alpha.physical},
                          {0x8000u, &s.colour, 1, static_cast<uint32_t>(pc), t->colour.physical}};
  for (const Pass& p : passes) {
    int r = egl_SetModeBits(p.mode);
    r |= egl_SetTarget(p.target->physical, p.is16, p.stride);
    r |= egl_ClipOff();
    r |= egl_SetReg0A(0x20000600u);
    r |= egl_SetReg0B(0x20u);
    r |= egl_SetForegroundReg(0);
    if (r != 0) return -1;
    uint32_t* fill = words(gc, 3);
    if (fill == nullptr) return -1;
    fill[0] = 0x09410000u;
    fill[1] = 0;
    fill[2] = xy(static_cast<uint32_t>(w), static_cast<uint32_t>(h));
    if (egl_DrawTexQuad(gc, p.texture, t->width, t->height, cx, cy) != 0) return -1;
  }

  const int32_t saved[6] = {gc->a, gc->b, gc->c, gc->d, gc->tx, gc->ty};
  egl_SetTransform(gc, eglTextureTrans);
  const int r = egl_DrawImage(gc, &s, 0, 0, static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1), dest,
                              static_cast<int32_t>(ox * 16384), static_cast<int32_t>(oy * 16384), mask);
  egl_SetTransform(gc, saved);
  return r;
}

// Untransformed, blended, with a one-bit alpha: the whole texture as a textured
// span at its sub-pixel position.
int draw_texture_rect(EglGC* gc, EglBitmap* t, int32_t x, int32_t y) {
  const DrvVideoBuffer& tex = gc->layer->is16 ? t->colour : t->alpha;
  if (!pow2_ok(t)) return report(L"ERROR - Texture dimensions are not a power of two!");
  if (!has(tex)) return 0;
  if (target_layer(gc) != 0 || set_clip(gc) != 0) return -1;
  if (egl_SetReg0A(0x20000680u) != 0) return -1;
  if (egl_SetReg0B(0x200000u) != 0) return -1;
  if (alpha_reg(gc) != 0) return -1;
  return egl_DrawTexRect(gc, tex.physical, t->width, t->height, x, y);
}

// Untransformed: the texture on the pixel grid.
int draw_blit(EglGC* gc, EglBitmap* t, uint32_t dest, int32_t x, int32_t y, int mask) {
  if (!has(t->colour) && !has(t->alpha)) return 0;
  Blit b;
  if (!place(gc, t, x, y, b)) return 0;
  if (egl_ClipOff() != 0) return -1;
  const EglLayer* L = gc->layer;
  const uint32_t dx = static_cast<uint32_t>(b.dx) + b.cutX, dy = static_cast<uint32_t>(b.dy) + b.cutY;
  const uint32_t pc = egl_ColourPitch(t->flags, t->width);

  if (gc->alpha == 255) {
    if (!has(t->alpha)) {
      // Opaque copy.
      if (target_layer(gc) != 0) return -1;
      uint32_t* p = words(gc, 8);
      if (p == nullptr) return -1;
      p[0] = 0x0F440000u;
      p[1] = t->colour.physical & kAddr26;
      p[2] = pc / 2;
      p[3] = xy(b.cutX, b.cutY);
      p[4] = draw_phys(gc) & kAddr26;
      p[5] = L->stride / 2;
      p[6] = xy(dx, dy);
      p[7] = xy(b.w, b.h);
      return 0;
    }
    if (has(t->colour)) {
      if (target_layer(gc) != 0) return -1;
      return blit_through(gc, t->colour.physical, pc / 2, t, b, dx, dy);
    }
    return egl_BlitColorizedAlphaMap(gc, t, draw_phys(gc), L->stride, b.cutX, b.cutY, dx, dy, b.w, b.h);
  }

  if (!has(t->alpha)) {
    // Uniform blend: the alpha as a map in the blend bitmap.
    EglBitmap& m = eglBlendBmp;
    const uint32_t pa = egl_AlphaPitch(t->flags, t->width);
    if (uint64_t{pa} * t->height > kBlendBytes || uint64_t{pa} * t->height > m.alpha.size || !has(m.alpha)) {
      return report(L"ERROR - Insufficient scratch space for bitmap blending!");
    }
    m.width = t->width;
    m.height = t->height;
    m.flags = t->flags;
    int r = egl_SetModeBits(0x8000u);
    r |= egl_SetTarget(m.alpha.physical, 1, pa);
    r |= egl_SetForegroundReg(uint32_t{gc->alpha} | uint32_t{gc->alpha} << 8);
    if (r != 0) return -1;
    uint32_t* p = words(gc, 3);
    if (p == nullptr) return -1;
    p[0] = 0x09410000u;
    p[1] = 0;
    p[2] = xy((t->width + 1) / 2, t->height);
    if (target_layer(gc) != 0) return -1;
    return blit_through(gc, t->colour.physical, pc / 2, &m, b, dx, dy);
  }

  // Blend of a picture with an alpha map: composed in the scratch bitmap over a
  // copy of the destination, then blended uniformly.
  EglBitmap& s = eglScratchBmp;
  const uint32_t spitch = (2 * b.w + 7u) & ~7u;
  if (uint64_t{spitch} * b.h > kScratchBytes || uint64_t{spitch} * b.h > s.colour.size || !has(s.colour)) {
    return report(L"ERROR - Insufficient scratch space for complex bitmap blending!");
  }
  s.width = b.w;
  s.height = b.h;
  s.flags = EGL_BMP_VALID;
  // The destination is copied whole: the transparent-source register must not
  // apply to it.
  if (egl_SetReg0C(0) != 0 || target_layer(gc) != 0) return -1;
  uint32_t* p = words(gc, 8);
  if (p == nullptr) return -1;
  p[0] = 0x0F440000u;
  p[1] = draw_phys(gc) & kAddr26;
  p[2] = L->stride / 2;
  p[3] = xy(dx, dy);
  p[4] = s.colour.physical & kAddr26;
  p[5] = spitch / 2;
  p[6] = 0;
  p[7] = xy(b.w, b.h);
  if (egl_SetReg0C(L->is16 && (t->flags & EGL_BMP_HAS_ALPHA) ? 2u : 0u) != 0) return -1;
  int r;
  if (has(t->colour)) {
    r = egl_SetModeBits(0x8000u) | egl_SetTarget(s.colour.physical, 1, spitch);
    if (r != 0) return -1;
    r = blit_through(gc, t->colour.physical, pc / 2, t, b, 0, 0);
  } else {
    r = egl_BlitColorizedAlphaMap(gc, t, s.colour.physical, spitch, b.cutX, b.cutY, 0, 0, b.w, b.h);
  }
  if (r != 0) return -1;
  return egl_DrawImage(gc, &s, 0, 0, static_cast<int16_t>(b.w - 1), static_cast<int16_t>(b.h - 1), dest,
                       static_cast<int32_t>(dx) << 14, static_cast<int32_t>(dy) << 14, mask);
}

}  // namespace
