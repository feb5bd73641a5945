// The engine's bitmaps: image descriptions (DIBs) of the design's compiled
// rasters, of pictures decoded at run time, 1-bit masks and the 8 x 8 fill
// patterns, the device bitmaps the render layer makes of them, and their release.
#pragma once

#include <cstdint>

#include "egl_image.h"

struct ScenePattern;

// The out-of-memory messages.
extern const wchar_t* const sceneMsgNoMemColorDIB;
extern const wchar_t* const sceneMsgNoMemColorDDB;
extern const wchar_t* const sceneMsgNoMemMonoDIB;
extern const wchar_t* const sceneMsgNoMemMonoDDB;

// Colour-table bytes of a depth: 8 for depth 1, 1024 up to 8, else 0.
uint32_t scenePaletteBytes(uint32_t depth);
// Fills the header at buffer for a picture of the depth (1, 8, 24, 32, or a
// device format with 0x8000 set). With table given, a colour table is asked
// for: it starts right after the header and the pixels follow it; otherwise
// the pixels follow the header. An unknown device format leaves the header as
// it is.
void sceneFillImageDesc(EglImageDesc* buffer, uint32_t width, uint32_t height, uint32_t depth, void** table,
                        void** pixels);
// A DIB of width x height for the raster kind (1 8-bit indexed, 2 24-bit,
// 3 32-bit; negative: a device format, header only) with room for its pixels,
// and a colour table from design palette paletteId when one is asked for. Free
// it with std::free. 0 when memory runs out.
EglImageDesc* sceneCreateDIB(uint32_t width, uint32_t height, int16_t kind, int16_t paletteId, int16_t paletteCount,
                             uint8_t noTable, uint8_t flag1, uint8_t flag2, void** pixels);
// A DIB header over the raster's pixels in the image bank (0 when it cannot).
EglImageDesc* sceneRasterToDIB(const SceneRaster* r, uint8_t noTable);
// The raster's bitmap from its compiled pixels (handles cleared first).
void sceneCreateRasterDDB(SceneRaster* r);
EglBitmap* sceneCreateColorDDB(intptr_t display, const EglImageDesc* dib, EglBitmap** out);

// 8-bit mask DIBs (format 1): header, then the rows.
struct SceneMonoDIB {
  uint32_t width;
  uint32_t height;
  uint32_t rowBytes;
  uint8_t* pixels;
};
SceneMonoDIB* sceneCreateMonoDIB(uint32_t width, uint32_t height, uint8_t withRows, uint32_t unused, void** pixels);
void sceneFillMonoDesc(SceneMonoDIB* buffer, uint32_t width, uint32_t height, void** pixels);
void sceneInitMonoDesc(SceneMonoDIB* buffer, uint32_t width, uint32_t height, uint8_t* pixels);
EglBitmap* sceneCreateMonoDDB(intptr_t display, const SceneMonoDIB* dib, EglBitmap** out);

// Lowest set bit of a channel mask; 32 for a mask of 0.
uint32_t sceneChannelShift(uint32_t mask);
// A new raster record (a copy of the template when given) with the bitmap of a
// decoded picture of depth 8 (needs a colour table), 24 or 32; 0 otherwise or
// when memory runs out. Free it with sceneDestroyRaster.
SceneRaster* sceneCreateRasterBitmap(uint32_t width, uint32_t height, uint32_t depth, uint32_t bytesPerRow,
                                     const uint32_t* table, uint32_t entries, uint32_t redMask, uint32_t greenMask,
                                     uint32_t blueMask, uint32_t alphaMask, const uint8_t* pixels,
                                     const uint8_t* maskRows, const SceneRaster* templ);
SceneRaster* sceneCreateRasterBitmapNoMask(uint32_t width, uint32_t height, uint32_t depth, uint32_t bytesPerRow,
                                           const uint32_t* table, uint32_t entries, uint32_t redMask,
                                           uint32_t greenMask, uint32_t blueMask, uint32_t alphaMask,
                                           const uint8_t* pixels);
void sceneFreeRasterBitmaps(SceneRaster* r);
int sceneDestroyRaster(SceneRaster* r);

// Fill patterns: a bitmap pattern over its 8 x 8 bank image (kind 1 when it has
// none), or no bitmap for the solid kinds.
void sceneCreatePattern(ScenePattern* p);
void sceneReleasePattern(ScenePattern* p);
