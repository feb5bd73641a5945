// Shared inside the font layer.
#pragma once

#include <cstdint>

#include "egl_font.h"

namespace egl_font {

// Records the font layer hands to the kits. Their sizes are the layer's own; the
// kits must not write more than that.
constexpr uint32_t kStateBytes = 116;
constexpr uint32_t kMetricsBytes = 2364;
static_assert(sizeof(FsState) <= kStateBytes, "the font-engine state must fit the record allocated for it");
static_assert(FS_STATE_BYTES <= kStateBytes, "the font kit asks for a larger state record");
static_assert(sizeof(FsFontMetrics) <= kMetricsBytes, "the font metrics must fit the scratch record");
static_assert(sizeof(TsShaperChar) == 68, "the shaper's character records are 68 bytes");

// Text records allocated when the font engine starts.
constexpr uint32_t kTextRecords = 30;

// A line on standard output, flushed.
void say(const char* line);
void sayf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The font's row of the design tables, or -1 for a handle that is not a design font.
int32_t font_index(const EglFont* font);

// Releases the shaping of the linked font's further components (their fonts and
// cached tables); the font engine stops after it.
void release_faces();

// Drops the glyph-cache slots and the band lists' contents (the font texture is gone).
void forget_glyphs();

}  // namespace egl_font
