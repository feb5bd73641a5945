// The font engine's start and stop, opening design fonts, font queries and the
// font engine's scale.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "egl_font.h"
#include "egl_font_internal.h"
#include "egl_gc.h"
#include "egl_video.h"
#include "scene_target.h"

EglFontEngine eglFontEngine;
EglFontCache eglFontCache[kSceneFonts];
DrvVideoBuffer eglFontTexture;
EglBitmap eglGlyphBitmap;

namespace egl_font {

void say(const char* line) {
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void sayf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::vfprintf(stdout, format, ap);
  va_end(ap);
  std::fflush(stdout);
}

int32_t font_index(const EglFont* font) {
  // The address is checked before anything is read through it, which also turns away null. Callers
  // rely on the result to index the font tables.
  if (font < &hmi_fontHeaders[0] || font >= &hmi_fontHeaders[kSceneFonts]) return -1;
  const int32_t i = font->fontIndex;
  if (i < 0 || i >= kSceneFonts) return -1;
  // The whole slot range must lie inside the glyph table, because egl_QueryFont reads
  // hmi_fontChars from firstSlot on without a further check.
  if (int32_t{font->firstSlot} + font->slots > kSceneGlyphSlots) return -1;
  return i;
}

}  // namespace egl_font

using egl_font::say;
using egl_font::sayf;

namespace {

constexpr uint32_t kHeapSize = 0x80000;
constexpr char kLinkedFont[] = "/fonts/LinkedFont.ltt";

// Stops the font engine's state and returns its record.
void drop_state() {
  if (eglFontEngine.state == nullptr) return;
  // FS_exit still works on the state, so the memory is freed after it.
  FS_exit(eglFontEngine.state);
  std::free(eglFontEngine.state);
  eglFontEngine.state = nullptr;
}

}  // namespace

// Until the state is stored in eglFontEngine, each failure releases the local state itself; after
// that, stopFontEngine undoes whatever has been built. A running engine must be stopped first,
// because its state pointer is cleared here without FS_exit.
int startFontEngine() {
  std::memset(&eglGlyphBitmap, 0, sizeof eglGlyphBitmap);
  // A font engine started again keeps no character records of the last run.
  for (EglFontCache& cache : eglFontCache) std::free(cache.list);
  std::memset(eglFontCache, 0, sizeof eglFontCache);
  eglFontEngine.state = nullptr;

  auto* state = static_cast<FsState*>(std::calloc(1, egl_font::kStateBytes));
  if (state == nullptr) {
    say("Allocation failure in startFontEngine");
    return -1;
  }
  if (FS_init(state, kHeapSize) != 0) {
    say("FS_init failed in startFontEngine");
    std::free(state);
    return -1;
  }
  // FS_load_font fills in the name under which FS_set_font then selects the font; the buffer size
  // is passed along with it.
  char name[50] = {};
  if (FS_load_font(state, kLinkedFont, nullptr, 0, sizeof name, name) != 0) {
    sayf("FS_load_font failed in startFontEngine: %s\n", name);
    FS_exit(state);
    std::free(state);
    return -1;
  }
  if (FS_set_font(state, name) != 0) {
    say("FS_set_font failed in startFontEngine");
    FS_exit(state);
    std::free(state);
    return -1;
  }
  // Character maps are tried from the widest to the narrowest: full Unicode (3, 10), the basic
  // plane (3, 1), then Macintosh Roman (1, 0). The first one accepted ends the chain, and the
  // start fails only if all three are refused.
  if (FS_set_cmap(state, 3, 10) != 0 && FS_set_cmap(state, 3, 1) != 0 && FS_set_cmap(state, 1, 0) != 0) {
    say("FS_set_cmap failed in startFontEngine");
    FS_exit(state);
    std::free(state);
    return -1;
  }
  if (FS_set_flags(state, FLAGS_GLYPH_INDEX) != 0) {
    // A stopped state is never kept: the start fails.
    say("FS_set_flags failed in startFontEngine");
    FS_exit(state);
    std::free(state);
    return -1;
  }

  // Stored before the shaper font is made, because that font is given &eglFontEngine as its data.
  eglFontEngine.state = state;
  eglFontEngine.tableCache = TsShaper_tableCacheNew(nullptr);
  eglFontEngine.shaper = TsShaper_new(nullptr);
  // The && order keeps TsShaper_init from being called with a null shaper.
  bool ok = eglFontEngine.tableCache != nullptr && eglFontEngine.shaper != nullptr &&
            TsShaper_init(eglFontEngine.shaper) == 0;
  if (ok) {
    eglFontEngine.shaperFont = TsShaperFont_new(nullptr, &shaperfont_funcs, &eglFontEngine);
    ok = eglFontEngine.shaperFont != nullptr;
  }
  if (ok) {
    eglFontEngine.text = TsShaperText_new(nullptr);
    ok = eglFontEngine.text != nullptr && TsShaperText_setCapacity(eglFontEngine.text, egl_font::kTextRecords) == 0;
  }
  if (!ok) {
    stopFontEngine();
    return -1;
  }

  // One byte per pixel, so the size in bytes is simply width times height.
  eglFontTexture = {0, 0, kEglFontTextureWidth * kEglFontTextureHeight};
  if (drv_video_alloc_id(0, &eglFontTexture) == 0) {
    stopFontEngine();
    HmiCodeGenErrorB(L"Could not create font texture (out of RAM)");
    return -1;
  }
  eglGlyphBitmap.flags = 8;
  return 0;
}

// Accepts a partly started engine: each part is deleted only if it exists and is then set to null,
// so a second call finds nothing to delete. The shaper objects go before the font engine's state,
// which they were built on.
int stopFontEngine() {
  // Every cached table goes back to the font engine before it stops.
  egl_font::release_faces();
  if (eglFontEngine.shaperFont != nullptr) TsShaperFont_delete(eglFontEngine.shaperFont);
  eglFontEngine.shaperFont = nullptr;
  if (eglFontEngine.shaper != nullptr) TsShaper_delete(eglFontEngine.shaper);
  eglFontEngine.shaper = nullptr;
  if (eglFontEngine.tableCache != nullptr) TsShaper_tableCacheDelete(eglFontEngine.tableCache);
  eglFontEngine.tableCache = nullptr;
  if (eglFontEngine.text != nullptr) TsShaperText_delete(eglFontEngine.text);
  eglFontEngine.text = nullptr;
  drop_state();
  drv_video_free_id(0, &eglFontTexture);
  // The cells are gone with the texture: no slot may point into it any more.
  egl_font::forget_glyphs();
  std::memset(&eglGlyphBitmap.alpha, 0, sizeof eglGlyphBitmap.alpha);
  return 0;
}

// ---------------------------------------------------------------------------
// Fonts

EglFont* egl_LoadFont(int, const wchar_t* name) {
  if (name == nullptr) return nullptr;
  EglFont* found = nullptr;
  // The search does not stop at a match. If several headers carry the name, each gets a new
  // character list and the last one is returned.
  for (int32_t i = 0; i < kSceneFonts; ++i) {
    EglFont* font = const_cast<EglFont*>(&hmi_fontHeaders[i]);
    const int32_t f = egl_font::font_index(font);
    if (f < 0 || hmi_fonts[f].name == nullptr || std::wcscmp(hmi_fonts[f].name, name) != 0) continue;
    EglFontCache& cache = eglFontCache[f];
    // At most 256 characters are kept per font: 300 slots give a capacity of 256, 95 slots give
    // 95.
    const int32_t capacity = font->slots < 256 ? font->slots : 256;
    // At least one entry is requested, because calloc may return null for zero entries and that
    // would look like running out of memory.
    auto* list = static_cast<EglGlyphSlot**>(std::calloc(capacity > 0 ? capacity : 1, sizeof(EglGlyphSlot*)));
    if (list == nullptr) {
      HmiCodeGenErrorB(L"Failed to create character record for font (out of RAM)");
      HmiCodeGenErrorB(name);
      return nullptr;
    }
    // The old list is freed only once the new one exists, so a failed reload leaves the font with
    // its previous list.
    std::free(cache.list);
    cache.list = list;
    cache.capacity = capacity;
    cache.next = 0;
    cache.last = 0;
    found = font;
  }
  return found;
}

int egl_UnloadFont(EglFont* font) {
  const int32_t f = egl_font::font_index(font);
  if (f < 0) return 0;
  // Only the array is freed, not the glyph slots it points to. A second unload frees null, which
  // does nothing.
  std::free(eglFontCache[f].list);
  eglFontCache[f].list = nullptr;
  return 0;
}

const wchar_t* egl_FontName(const EglFont* font) {
  const int32_t f = egl_font::font_index(font);
  return f < 0 ? nullptr : hmi_fonts[f].name;
}

int egl_QueryFont(const EglFont* font, EglFontInfo* info) {
  if (egl_font::font_index(font) < 0 || info == nullptr) return -1;
  info->height = font->maxHeight;
  info->word5 = 0;
  // A font is fixed only if every character's advance equals maxWidth. The first difference ends
  // the loop, and a font without slots counts as fixed.
  bool fixed = true;
  for (int32_t i = 0; i < font->slots && fixed; ++i) {
    fixed = hmi_fontChars[font->firstSlot + i].advance == font->maxWidth;
  }
  info->spacing = fixed ? kEglFontFixed : kEglFontProportional;
  return 0;
}

int egl_SetFont(EglGC* gc, const EglFont* font) {
  // The font is stored unchecked, null included; the functions that use a font validate it through
  // font_index.
  if (gc != nullptr) gc->font = font;
  return 0;
}

int egl_GetFont(EglGC* gc, const EglFont** font) {
  if (gc != nullptr && font != nullptr) *font = static_cast<const EglFont*>(gc->font);
  return 0;
}

int egl_FontHeight(const EglFont* font) { return egl_font::font_index(font) < 0 ? 0 : font->maxHeight; }

int egl_FontMaxWidth(const EglFont* font) { return egl_font::font_index(font) < 0 ? 0 : font->maxWidth; }

int egl_MaxGlyphBox(int32_t* width, int32_t* height) {
  if (width == nullptr || height == nullptr) return -1;
  // Width and height are maximised separately, so fonts of 30 by 20 and 10 by 40 give 30 by 40.
  // Starting at 1 keeps the box from being empty, which matters to egl_CreateWorkBitmaps:
  // drv_video_alloc would accept a size of 0 without mapping anything.
  int32_t w = 1;
  int32_t h = 1;
  for (int32_t i = 0; i < kSceneFonts; ++i) {
    if (hmi_fontHeaders[i].maxWidth > w) w = hmi_fontHeaders[i].maxWidth;
    if (hmi_fontHeaders[i].maxHeight > h) h = hmi_fontHeaders[i].maxHeight;
  }
  *width = w;
  *height = h;
  return 0;
}

int egl_SetFontScale(const EglFont* font) {
  const int32_t f = egl_font::font_index(font);
  FsState* state = eglFontEngine.state;
  if (f < 0 || state == nullptr) return -1;
  const SceneFontFormat& format = sceneFontFormats[f];
  // The scale is 16.16 fixed point. xSize is already in that form and loses its fraction, so
  // 0x000C8000 (12.5) becomes 0x000C0000 (12). ySize is a whole number and is shifted up, so 16
  // becomes 0x00100000.
  const FS_FIXED x = static_cast<FS_FIXED>((format.xSize >> 16) << 16);
  const FS_FIXED y = static_cast<FS_FIXED>(static_cast<uint32_t>(format.ySize) << 16);
  FS_set_scale(state, x, 0, 0, y);
  // The outcome is read from FS_error after each call, so a failed scale is reported before the
  // flags are touched.
  long e = FS_error(state);
  if (e != 0) {
    sayf("%s - %ld\n", "FS_set_scale", e);
    return -1;
  }
  FS_set_flags(state, FLAGS_FORCE_AUTOHINT);
  e = FS_error(state);
  if (e != 0) {
    sayf("%s - %ld\n", "FS_set_flags - FLAGS_FORCE_AUTOHINT", e);
    return -1;
  }
  return 0;
}

// Fonts come from the fixed hmi_fontHeaders table and are not listed: the arguments are ignored
// and the call fails.
int egl_ListFonts(int, const void*) { return -1; }

int egl_FreeFontList(int, void*) { return 0; }
