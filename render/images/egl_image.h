// Images and textures of the render layer: texture records made from the engine's
// image descriptions (DIBs) and from the compiled-in image bank, their release,
// the loader of pre-converted ".ddb" picture files, and egl_DrawImage, through
// which pictures, masks and text glyphs reach the current layer.
#pragma once

#include <cstdint>
#include <cwchar>

#include "ddb_format.h"
#include "egl_types.h"

struct EglGC;

// ---------------------------------------------------------------------------
// Textures
// ---------------------------------------------------------------------------

// EglBitmap flags.
constexpr uint32_t EGL_BMP_VALID = 0x01;
constexpr uint32_t EGL_BMP_HAS_ALPHA = 0x02;   // colour bit 15 is a one-bit alpha
constexpr uint32_t EGL_BMP_POW2 = 0x04;        // power-of-two row layout
constexpr uint32_t EGL_BMP_ROWS_2048 = 0x08;   // alpha rows 2048 bytes apart (glyph cells)
constexpr uint32_t EGL_BMP_FOREIGN = 0x20;     // made over memory it does not allocate
// With EGL_BMP_FOREIGN: the buffers were allocated by the ".ddb" loader and go
// with the texture when it is released (deferred, like every texture that owns
// video memory).
constexpr uint32_t EGL_BMP_LOADED = 0x40;

// Largest texture side: the drawing engine's fields are 12 bits, and no picture
// of this system is wider or taller than the font texture.
constexpr uint32_t EGL_MAX_TEXTURE_SIDE = 2048;

// Row layout of a texture of width w with the given flags.
// Alpha rows: 2048 bytes with EGL_BMP_ROWS_2048; else with EGL_BMP_POW2
// max(P(w), 8) bytes; else w rounded up to a multiple of 8.
constexpr uint32_t egl_AlphaPitch(uint32_t flags, uint32_t w) {
  if (flags & EGL_BMP_ROWS_2048) return 2048;
  if (flags & EGL_BMP_POW2) return egl_Pow2(w) > 8 ? egl_Pow2(w) : 8;
  return (w + 7u) & ~7u;
}
// Colour rows (16-bit), bytes: 2 x P(w) with EGL_BMP_POW2, else 2 x w, each
// rounded up to a multiple of 8.
constexpr uint32_t egl_ColourPitch(uint32_t flags, uint32_t w) {
  return ((flags & EGL_BMP_POW2 ? 2u * egl_Pow2(w) : 2u * w) + 7u) & ~7u;
}
// With EGL_BMP_POW2 and a height that is not a power of two, one zeroed row
// follows the image.
constexpr uint32_t egl_PaddingRows(uint32_t flags, uint32_t h) {
  return (flags & EGL_BMP_POW2) && !egl_IsPow2(h) ? 1u : 0u;
}
// Texture size for the texture unit: tw = max(P(w), 4), th = P(h).
constexpr uint32_t egl_TextureWidth(uint32_t w) { return egl_Pow2(w) > 4 ? egl_Pow2(w) : 4; }
constexpr uint32_t egl_TextureHeight(uint32_t h) { return egl_Pow2(h); }

// The engine's image description (DIB header). Its pixels (and colour table)
// follow the header in the DIB's own buffer, or lie in an image bank.
struct EglImageDesc {
  uint32_t width;
  uint32_t height;
  uint32_t rowLength;    // source pixels per row (bytes for device formats)
  uint8_t paletteBits;   // 8: one byte per pixel indexing the table; 0: none
  uint32_t type;         // 3 indexed or 32-bit, 5 24-bit, 7 8-bit alpha;
                         // bit 15 set: a device format (the ".ddb" format word)
  uint32_t tableCount;   // colour-table entries
  const void* table;     // colour table (u32 0xAARRGGBB entries), or the alpha
                         // map of a device format
  const void* pixels;
};

// Image-format records (12 bytes each): scanline pad in bits, bits per pixel,
// then bits and shift of red, green, blue, and alpha bits.
struct SceneImageFormat {
  uint16_t padBits;  // 512
  uint8_t zero0;
  uint8_t bitsPerPixel;
  uint8_t redBits, redShift;
  uint8_t greenBits, greenShift;
  uint8_t blueBits, blueShift;
  uint8_t alphaBits;
  uint8_t zero1;
};
static_assert(sizeof(SceneImageFormat) == 12);

extern const SceneImageFormat sceneImageFormatMDDB;  // kind 1: 8-bit mask
extern const SceneImageFormat sceneImageFormatDDB;   // kind 2: 16-bit colour
extern const SceneImageFormat sceneImageFormatTDDB;  // kind 3: 8-bit texture

// A raster row of the design (hmi_rasters): the fields the render layer and the
// engine's raster code read and write.
struct SceneRaster {
  uint32_t image;        // image word of compiled pixels (bank and offset); -1 none
  uint32_t image2;
  uint32_t image3;
  uint32_t alphaImage;   // -1: the picture has no alpha; 0: it has alpha
  uint32_t image5;
  int16_t paletteId;     // -1 none
  int16_t paletteCount;
  uint32_t desc[3];
  uint32_t maskFlag;     // 1 when the bitmap carries alpha
  uint32_t descWord;
  int16_t descHalf;
  int16_t kind;          // 1 8-bit, 2 24-bit, 3 32-bit; negative: a device format
  int16_t x, y, w, h;    // placement and size; w = h = 0: nothing loaded
  EglBitmap* bitmap;     // the texture (null none)
  EglBitmap* mask;
  uint32_t bitmapWord;
  uint8_t pow2;          // 0xFF: the texture has the power-of-two layout
  uint8_t spare[3];
};

// Image banks: this system has one, the design's data block. The render layer
// keeps a copy of it in video memory, so that textures made over its pixels
// have valid physical addresses for the drawing engine.
constexpr uint32_t SCENE_IMAGE_BANKS = 1;
extern uintptr_t pSceneImageBanks[SCENE_IMAGE_BANKS];
// Copies size bytes of bank data into video memory and makes the copy bank
// `bank` (replacing an earlier one). 1, or 0 for a bad bank number, null data
// or no video memory. The engine installs bank 0 at design start.
int egl_InstallImageBank(uint32_t bank, const void* data, uint32_t size);
// Frees every bank copy (textures made over them must be gone by then).
void egl_ReleaseImageBanks();

// A zeroed record, null when the heap is exhausted.
EglBitmap* egl_NewBitmap();
// A new record filled by egl_FillBitmap; the power-of-two layout is asked for
// when the raster's power-of-two byte is 0xFF. Null when filling fails.
EglBitmap* egl_CreateBitmap(intptr_t display, const EglImageDesc* d, int kind, uint32_t unused,
                            SceneRaster* raster);
// Fills t from d: 0 or -1. Needs a current 16-bit layer. kind 2 makes a
// drawable texture; a device type is used in place; types 3 (8-bit indexed or
// 32-bit), 5 (24-bit) and 7 (8-bit alpha) are converted into new buffers.
int egl_FillBitmap(intptr_t display, EglBitmap* t, const EglImageDesc* d, int kind, uint32_t unused, int pow2);
// A texture whose alpha buffer is d's pixels where they lie (an image bank);
// null when they are not in video memory.
EglBitmap* egl_CreateBankBitmap(intptr_t display, const EglImageDesc* d);
// Releases a texture: one made over foreign memory is freed at once, any other
// (it owns video memory that queued lists may read) is queued for deferred
// deletion. 0.
int egl_DestroyBitmap(intptr_t display, EglBitmap* t);
// Releases the raster's texture like egl_DestroyBitmap and clears the raster's
// texture pointer: 1, or 0 when there is none.
int egl_FreeRasterTexture(SceneRaster* r);
// Address of an image word: the bank's base + bits 0-22; null for a bank that
// is not installed or an offset outside it.
const void* egl_ImageAddress(uint32_t word);
// Format record of a format word: low nibble 1 MDDB, 2 DDB, 3 TDDB, else null.
const SceneImageFormat* egl_ImageFormat(uint16_t format);
// Loads the ".ddb" file of a picture into a texture for r: 1, or 0 after
// closing the file and releasing what it allocated. The path (of the PNG file)
// is narrowed to bytes only when it is plain ASCII without ".."; backslashes
// become '/', and the extension (from the last '.') is replaced by ".ddb".
int egl_LoadDDB(const wchar_t* path, SceneRaster* r);

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

// Puts texture t onto the current layer: 0 when drawn or nothing is to be drawn,
// -1 for a missing layer or texture, a refused texture (reported as a wide
// message through the engine's error hook) or a full render list.
//
// Placement:
// * Untransformed (the context's transform is the identity): x and y are the
//   texture's top-left corner in layer coordinates, 18.14 fixed point, y down;
//   the picture lands on the pixel grid at the rounded position (ties up).
// * Transformed: the placement is the context's transform alone (x and y are
//   not used). (tx, ty) is where the picture's lower-left corner lands, in 18.14
//   design coordinates: x to the right, y upwards, 0 at the lower edge of the
//   screen's last row. A design y is the device edge H - y (H = the screen
//   height in lines, 422), so design row n (from n to n + 1) is device row
//   H - 1 - n, the row the engine's flip of whole rows (H - 1 - y) gives. The
//   picture's columns run along (a, b) and its rows upwards along (c, d) (row
//   vectors, 2.14); positive angles turn it counter-clockwise on the screen.
//   Rotated pictures with colour and alpha map are composed in the staging
//   texture over the same device grid and blitted at the staging box's
//   top-left pixel, so they land exactly where a direct draw would.
// The source rectangle (sx0..sy1), the destination word and the mask flag are
// not used.
int egl_DrawImage(EglGC* gc, EglBitmap* t, int16_t sx0, int16_t sy0, int16_t sx1, int16_t sy1, uint32_t dest,
                  int32_t x, int32_t y, int mask);

// The identity transform drawn with while the staging texture is blitted.
extern const int32_t eglTextureTrans[6];

// Component operations of egl_DrawImage, each appending the words of one
// drawing-engine operation to the context's current list (0, or -1 when the
// list has no room). The target and the drawing state are set by the caller.
//
// Texture-unit rectangle: texture at physical address tex (tw x th texels) as a
// textured span of w x h pixels at (x, y) in 18.14, identity mapping.
int egl_DrawTexRect(EglGC* gc, uint32_t tex, uint32_t w, uint32_t h, int32_t x, int32_t y);
// Transformed quadrilateral of a w x h texture: four corners (x, y in 18.14
// device coordinates) in the order top-left, bottom-left, bottom-right,
// top-right of the texture.
int egl_DrawTexQuad(EglGC* gc, uint32_t tex, uint32_t w, uint32_t h, const int64_t cx[4], const int64_t cy[4]);
// Blend of colour (pitch in pixels, from cx, cy) through the alpha map at
// physical address alpha (pitch in bytes, from ax, ay) into the target at
// (dx, dy), w x h pixels.
int egl_BlitAlphaMap(EglGC* gc, uint32_t colour, uint32_t colourPitch, uint32_t cx, uint32_t cy, uint32_t alpha,
                     uint32_t alphaPitch, uint32_t ax, uint32_t ay, uint32_t dx, uint32_t dy, uint32_t w, uint32_t h);
// The alpha map of an alpha-only texture (a glyph) blended in the pen colour
// through the text-colour work bitmap, which is refilled only when the pen
// changes. Sets the target itself (dest: physical address, 16-bit, stride).
int egl_BlitColorizedAlphaMap(EglGC* gc, const EglBitmap* t, uint32_t destPhys, uint32_t destStride, uint32_t cx,
                              uint32_t cy, uint32_t dx, uint32_t dy, uint32_t w, uint32_t h);
// Draws nothing: 0.
int egl_DrawNothing(EglGC* gc, EglBitmap* t);
