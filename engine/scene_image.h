// Image objects: picture files shown through raster rows, loaded on first need
// (the pre-converted ".ddb" form first, else the PNG file through libpng),
// switched by a path text, and released when more than kSceneImagesResident
// pictures are held (pictures of hidden objects first).
//
// Paths are relative to the working directory (the target root), printable
// ASCII without "..", at most kSceneImagePathMax characters; any other path
// loads nothing.
//
// A file that cannot be read as a picture (missing, not a PNG, truncated,
// malformed, larger than a texture) is reported once per path through the
// engine's error hook and leaves the object undrawn. Only a failure to make
// the bitmap (video or heap memory) empties the picture cache and retries.
#pragma once

#include <cstdint>
#include <cwchar>

// Pictures held before hidden ones are released.
constexpr int32_t kSceneImagesResident = 80;
// Longest picture path in characters.
constexpr int32_t kSceneImagePathMax = 1024;

// Residency state (module-wide; sized from the design's image object count at
// the first load).
extern uint8_t sceneImageStateReady;
extern int32_t sceneImageLoadedCount;
extern int32_t sceneImageReleaseCursor;
// 1 when the image object does not own the picture in its raster row; 1 for an
// index outside the table or before the first load.
uint8_t sceneImageNotOwner(int16_t imageObject);
// Whether the image object's loaded bit is set.
uint8_t sceneImageLoadedBit(int16_t imageObject);

// 1 when the image object's raster is resident afterwards, else 0.
int32_t sceneLoadImageObject(int16_t imageObject);
// Attribute 1 of an image object: switches its picture to the text of the
// string record once the text is complete. The changed flag.
uint8_t sceneImageAnimation(int16_t object, int16_t firstCustom, int16_t customCount, uint32_t attr,
                            int16_t stringRow);
// Loads the picture of path into the raster row: 1 when loaded, else 0.
int32_t sceneLoadRaster(const wchar_t* path, int16_t rasterRow);
// Unforced: releases pictures until fewer than kSceneImagesResident are held,
// unless the image object's own raster is resident. Forced: every picture.
void sceneReleaseImages(int16_t imageObject, uint8_t force);
// At target close (the bitmaps are gone already): every image object's raster
// counts as not loaded and the residency state starts over.
void sceneResetImageObjects();
// Releases the raster's picture: its bitmap (unless another row holds the same
// one) and its size.
void sceneReleaseRasterPicture(int16_t rasterRow);
