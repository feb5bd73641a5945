// Image objects and picture loading: residency of the pictures of image
// objects, the ".ddb" and PNG loaders of a raster row, and the switch of an
// image object to another file.
#include "scene_image.h"

#include <png.h>
#include <sys/stat.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "egl_image.h"
#include "scene_bitmap.h"
#include "scene_draw.h"
#include "scene_object.h"
#include "scene_tables.h"
#include "scene_target.h"
#include "files/target_path.h"

// Holds the pictures of image objects as textures in raster rows, making them on demand and
// dropping them when too many are held. sceneLoadImageObject settles who owns the row, selects the
// object's layer and runs load_with_retry, which makes room first and then has load_raster try the
// ".ddb" form before the PNG decoder. sceneImageAnimation stores a new path and uses the same
// loading steps. The owner bytes, loaded bits and loaded count are shared state that init_state
// sizes on first use and sceneResetImageObjects marks stale, so init_state has to run before a bit
// is set.
uint8_t sceneImageStateReady = 0;
int32_t sceneImageLoadedCount = 0;
// Index in hmi_dobjs where the next search for a picture to release begins, so that releases go
// round the table instead of hitting its first objects again and again.
int32_t sceneImageReleaseCursor = 0;

namespace {

// One byte per image object: 1 = does not own the picture in its row.
std::vector<uint8_t> g_notOwner;
// One bit per image object: it owns a loaded picture.
std::vector<uint8_t> g_loadedBits;
// Paths already reported, so that a file that never loads gives one line.
std::set<std::string> g_reported;
// Paths whose load failed again after the picture cache was emptied: a further
// failure does not empty it again.
std::set<std::string> g_retriedInVain;

// Bounds both path sets. Once g_reported is full, new paths are no longer reported; once
// g_retriedInVain is full, a newly failing path goes through the emptying retry on each load.
constexpr size_t kReportedMax = 256;

bool io_ok(int32_t io) { return io >= 0 && io < hmi_imageobjs_count; }
bool raster_ok(int32_t r) { return r >= 0 && r < hmi_rasters_count; }

// The size counts as well as the pointer: sceneResetImageObjects zeroes the size and leaves the
// pointer, and that alone must make a row count as not loaded.
bool resident(const SceneRaster& r) { return r.w != 0 && r.h != 0 && r.bitmap != nullptr; }

// Starts with each object as not owner and no bit set. It does nothing until
// sceneResetImageObjects clears the ready flag, after which the next caller rebuilds both tables.
void init_state() {
  if (sceneImageStateReady) return;
  const size_t n = hmi_imageobjs_count > 0 ? static_cast<size_t>(hmi_imageobjs_count) : 0;
  g_notOwner.assign(n, 1);
  // Rounded up to whole bytes: 9 objects need (9 + 7) / 8 = 2 bytes.
  g_loadedBits.assign((n + 7) / 8, 0);
  sceneImageLoadedCount = 0;
  sceneImageStateReady = 1;
}

// Object 10 is found in byte 10 >> 3 = 1 at bit 10 & 7 = 2. The size test also gives false while
// the table is still empty, before init_state has run.
bool loaded_bit(int32_t io) {
  if (!io_ok(io) || static_cast<size_t>(io >> 3) >= g_loadedBits.size()) return false;
  return (g_loadedBits[static_cast<size_t>(io >> 3)] >> (io & 7) & 1u) != 0;
}

// The count moves only when the bit really changes, so loading the same object twice counts one
// picture. clear_loaded keeps the same rule on the way down.
void set_loaded(int32_t io) {
  if (!io_ok(io) || static_cast<size_t>(io >> 3) >= g_loadedBits.size() || loaded_bit(io)) return;
  g_loadedBits[static_cast<size_t>(io >> 3)] |= static_cast<uint8_t>(1u << (io & 7));
  if (sceneImageLoadedCount < hmi_imageobjs_count) ++sceneImageLoadedCount;
}

void clear_loaded(int32_t io) {
  if (!loaded_bit(io)) return;
  g_loadedBits[static_cast<size_t>(io >> 3)] &= static_cast<uint8_t>(~(1u << (io & 7)));
  if (sceneImageLoadedCount > 0) --sceneImageLoadedCount;
}

void set_not_owner(int32_t io, uint8_t v) {
  if (io_ok(io) && static_cast<size_t>(io) < g_notOwner.size()) g_notOwner[static_cast<size_t>(io)] = v;
}

// Reads the table without checking io, so the caller must have passed io_ok first.
bool shares_row(int32_t io) {
  const int16_t row = hmi_imageobjs[io].raster;
  for (int32_t k = 0; k < hmi_imageobjs_count; ++k) {
    if (k != io && hmi_imageobjs[k].raster == row) return true;
  }
  return false;
}

// The first dynamic image object showing image object io; -1 when none.
int16_t object_of(int32_t io) {
  for (int32_t i = 0; i < hmi_dobjs_count; ++i) {
    if (hmi_dobjs[i].type == kSceneTypeImage && hmi_dobjs[i].typeIndex == io) return static_cast<int16_t>(i);
  }
  return -1;
}

// The path as bytes: printable ASCII without "..", at most kSceneImagePathMax
// characters; false for any other (or an empty) path.
bool narrow_path(const wchar_t* path, std::string& out) {
  // On refusal out keeps the characters accepted so far, which the callers use as the name in
  // their report. Index 1024 is the first one refused, so a path of exactly 1024 characters still
  // passes.
  out.clear();
  if (path == nullptr) return false;
  for (size_t i = 0; path[i] != 0; ++i) {
    const wchar_t c = path[i];
    if (c < 0x20 || c > 0x7E || i >= static_cast<size_t>(kSceneImagePathMax)) return false;
    out.push_back(static_cast<char>(c));
  }
  return !out.empty() && out.find("..") == std::string::npos;
}

void report_once(const std::string& path, const char* why) {
  if (g_reported.count(path) != 0) return;
  if (g_reported.size() >= kReportedMax) return;
  // Entered before the report goes out, so a path is reported a single time. The widening below,
  // character by character, works because callers pass printable ASCII here.
  g_reported.insert(path);
  std::string line = "Cannot load picture " + path + ": " + why;
  std::wstring w(line.begin(), line.end());
  HmiCodeGenErrorB(w.c_str());
}

// Swaps the extension for ".ddb", so "pics/a.png" looks for "pics/a.ddb". A directory of that name
// does not count.
bool ddb_exists(const std::string& png) {
  std::string name = png;
  const size_t dot = name.rfind('.');
  name.resize(dot == std::string::npos ? 0 : dot);
  name += ".ddb";
  struct stat st {};
  return stat(hmi_target_path(name.c_str()).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// ---------------------------------------------------------------------------
// PNG decoding

enum class Load {
  kLoaded,
  kNoFile,    // missing, not a picture, malformed: retrying cannot help
  kNoMemory,  // the bitmap (or its pixels) could not be made
};

// Owns what decode_png acquires, so that its destructor cleans up on each return, including the
// one reached by a jump out of libpng.
struct PngReader {
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_bytepp rows = nullptr;
  png_uint_32 rowCount = 0;
  uint8_t* pixels = nullptr;
  char error[128] = {};

  // The rows go first because they are freed through the png structure, which the next step
  // destroys. Entries that were never allocated are null, which png_free accepts.
  ~PngReader() {
    if (rows != nullptr) {
      for (png_uint_32 y = 0; y < rowCount; ++y) png_free(png, rows[y]);
      png_free(png, rows);
    }
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    std::free(pixels);
    if (file != nullptr) std::fclose(file);
  }
};

// libpng requires that an error handler does not return, so this one keeps the message, cut to the
// buffer, and jumps to the setjmp in decode_png.
void png_error_fn(png_structp png, png_const_charp message) {
  auto* r = static_cast<PngReader*>(png_get_error_ptr(png));
  if (r != nullptr && message != nullptr) std::snprintf(r->error, sizeof r->error, "%s", message);
  png_longjmp(png, 1);
}

void png_warning_fn(png_structp, png_const_charp) {}

// The pixels come from malloc; load_raster frees them once the bitmap has been made.
struct Decoded {
  uint32_t w = 0, h = 0, depth = 0;
  uint8_t* pixels = nullptr;  // taken over by the caller
};

// Decodes the PNG file into packed 24-bit or 32-bit pixels (R, G, B[, A]).
Load decode_png(const std::string& path, Decoded* out, std::string* why) {
  PngReader r;
  r.file = std::fopen(hmi_target_path(path.c_str()).c_str(), "rb");
  if (r.file == nullptr) {
    *why = "no such file";
    return Load::kNoFile;
  }
  png_byte sig[8];
  // A file shorter than 8 bytes fails here too. The signature is now consumed, which is why
  // png_set_sig_bytes is told 8 before libpng reads on.
  if (std::fread(sig, 1, sizeof sig, r.file) != sizeof sig || png_sig_cmp(sig, 0, sizeof sig) != 0) {
    *why = "not a PNG file";
    return Load::kNoFile;
  }
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, png_error_fn, png_warning_fn);
  if (r.png == nullptr) return Load::kNoMemory;
  r.info = png_create_info_struct(r.png);
  if (r.info == nullptr) return Load::kNoMemory;
  // Volatile: read after a jump back from libpng.
  volatile Load tooLarge = Load::kLoaded;
  // From here on a libpng error comes back to this point with a nonzero value and ends the decode;
  // the destructor of r then frees whatever had been allocated.
  if (setjmp(png_jmpbuf(r.png)) != 0) {
    *why = tooLarge != Load::kLoaded ? "larger than a texture" : (r.error[0] != 0 ? r.error : "malformed");
    return Load::kNoFile;
  }
  // Set before png_read_info, so an oversized header is refused before memory for its rows is
  // asked for.
  png_set_user_limits(r.png, EGL_MAX_TEXTURE_SIDE, EGL_MAX_TEXTURE_SIDE);
  png_init_io(r.png, r.file);
  png_set_sig_bytes(r.png, 8);
  png_read_info(r.png, r.info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(r.png, r.info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
  // These requests turn the PNG colour types into 8-bit RGB or RGBA, the two layouts the copy
  // below knows. A 2-bit grey value of 1, for example, becomes 85 in all three channels.
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) {
    if (depth < 8) png_set_expand_gray_1_2_4_to_8(r.png);
    png_set_gray_to_rgb(r.png);
  }
  // A transparent colour or palette transparency becomes a real alpha channel, so such a file
  // reads back with 4 channels.
  if (png_get_valid(r.png, r.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(r.png);
  // 16-bit channels are reduced to 8 bits: the bitmap takes bytes per channel.
  if (depth == 16) png_set_strip_16(r.png);
  png_set_interlace_handling(r.png);
  // Applies the requests above to the info structure. The header is then read again, because depth
  // and colour must now describe the converted pixels and not the file; the interlace request has
  // to come before this call.
  png_read_update_info(r.png, r.info);
  png_get_IHDR(r.png, r.info, &w, &h, &depth, &colour, nullptr, nullptr, nullptr);
  const uint32_t channels = (colour & PNG_COLOR_MASK_ALPHA) != 0 ? 4 : 3;
  if (w == 0 || h == 0 || w > EGL_MAX_TEXTURE_SIDE || h > EGL_MAX_TEXTURE_SIDE) {
    tooLarge = Load::kNoFile;
    // Does not return: it jumps to the setjmp above, where the marker set just before selects the
    // message.
    png_error(r.png, "larger than a texture");
  }
  // The loops below copy w * channels bytes per row without further checks; a 100 pixel wide RGBA
  // row must therefore be exactly 400 bytes.
  if (depth != 8 || (colour & PNG_COLOR_MASK_COLOR) == 0 || png_get_rowbytes(r.png, r.info) != size_t{w} * channels) {
    png_error(r.png, "unexpected pixel layout");
  }
  const size_t rowBytes = png_get_rowbytes(r.png, r.info);
  r.rows = static_cast<png_bytepp>(png_malloc(r.png, sizeof(png_bytep) * h));
  // Zeroed before rowCount is set, so that if a row allocation fails midway the destructor meets
  // null pointers and not stray ones.
  std::memset(r.rows, 0, sizeof(png_bytep) * h);
  r.rowCount = h;
  for (png_uint_32 y = 0; y < h; ++y) r.rows[y] = static_cast<png_bytep>(png_malloc(r.png, rowBytes));
  png_read_image(r.png, r.rows);
  png_read_end(r.png, nullptr);

  // An RGBA picture whose alpha is 255 throughout is stored with 3 bytes per pixel, so load_raster
  // treats it as opaque. One smaller alpha value ends the search.
  bool opaque = true;
  if (channels == 4) {
    for (png_uint_32 y = 0; y < h && opaque; ++y) {
      for (png_uint_32 x = 0; x < w; ++x) {
        if (r.rows[y][x * 4 + 3] != 255) {
          opaque = false;
          break;
        }
      }
    }
  }
  const uint32_t outChannels = channels == 4 && !opaque ? 4 : 3;
  r.pixels = static_cast<uint8_t*>(std::malloc(size_t{w} * h * outChannels));
  if (r.pixels == nullptr) return Load::kNoMemory;
  for (png_uint_32 y = 0; y < h; ++y) {
    // Rows are packed without padding: with w = 10 and 3 channels, row 2 starts at byte 60.
    uint8_t* o = r.pixels + size_t{y} * w * outChannels;
    if (outChannels == channels) {
      std::memcpy(o, r.rows[y], size_t{w} * channels);
      continue;
    }
    for (png_uint_32 x = 0; x < w; ++x) std::memcpy(o + size_t{x} * 3, r.rows[y] + size_t{x} * channels, 3);
  }
  out->w = w;
  out->h = h;
  out->depth = outChannels * 8;
  out->pixels = r.pixels;
  // Hands the buffer to the caller; left set, it would be freed by the destructor of r.
  r.pixels = nullptr;
  return Load::kLoaded;
}

// Empties the row first, then fills it from the ".ddb" file or from a decoded PNG. On failure name
// and why tell the caller what to report, and the Load value tells it whether a retry makes sense.
Load load_raster(const wchar_t* path, int16_t row, std::string* name, std::string* why) {
  if (!raster_ok(row)) return Load::kNoFile;
  SceneRaster& r = hmi_rasters[row];
  // Goes through the release function because another row may hold the same bitmap, which must
  // then survive.
  if (r.bitmap != nullptr) sceneReleaseRasterPicture(row);
  r.w = r.h = 0;
  r.bitmap = nullptr;
  if (!narrow_path(path, *name)) {
    *why = "not a plain relative path";
    return Load::kNoFile;
  }
  if (egl_LoadDDB(path, &r) == 1) return Load::kLoaded;
  // A ".ddb" that exists but could not become a texture may have met a
  // shortage of video memory.
  const bool ddb = ddb_exists(*name);
  Decoded d;
  const Load decoded = decode_png(*name, &d, why);
  if (decoded != Load::kLoaded) {
    // A refused ".ddb" with no usable PNG beside it is passed on as a memory shortage, so that
    // load_with_retry empties the cache and tries the ".ddb" again.
    if (!ddb || decoded != Load::kNoFile) return decoded;
    *why = "its .ddb file was refused";
    return Load::kNoMemory;
  }
  // The colour masks below put red in the lowest byte, which matches the R, G, B, A byte order of
  // the decoder on a little-endian machine. A 24-bit picture passes 0 for alpha.
  const uint32_t alpha = d.depth == 32 ? 0xFFu << 24 : 0;
  SceneRaster* rec = sceneCreateRasterBitmap(d.w, d.h, d.depth, d.w * (d.depth / 8), nullptr, 0, 0xFFu, 0xFFu << 8,
                                             0xFFu << 16, alpha, d.pixels, nullptr, &r);
  std::free(d.pixels);
  if (rec == nullptr) return Load::kNoMemory;
  if (rec->bitmap == nullptr) {
    sceneDestroyRaster(rec);
    return Load::kNoMemory;
  }
  // Clears what the refused ".ddb" attempt may have left in the row before the new bitmap moves
  // in.
  sceneReleaseRasterPicture(row);
  r.kind = rec->kind;
  r.w = rec->w;
  r.h = rec->h;
  r.bitmap = rec->bitmap;
  r.mask = rec->mask;
  r.bitmapWord = rec->bitmapWord;
  r.maskFlag = d.depth == 32 ? 1 : 0;
  r.alphaImage = d.depth == 32 ? 0 : 0xFFFFFFFFu;
  r.desc[0] = r.desc[1] = r.desc[2] = 0;
  // The row holds these bitmaps now. Without clearing the pointers, destroying the temporary
  // record would take the picture away from the row.
  rec->bitmap = nullptr;
  rec->mask = nullptr;
  sceneDestroyRaster(rec);
  return Load::kLoaded;
}

// Loads the picture of image object io into its row; on a shortage of memory
// the picture cache is emptied and the load tried once more.
bool load_with_retry(int32_t io) {
  const SceneImageObj& o = hmi_imageobjs[io];
  std::string name, why;
  // Makes room before loading: with 80 pictures held, one is released, and the load brings the
  // count back to 80.
  sceneReleaseImages(static_cast<int16_t>(io), 0);
  Load l = load_raster(o.path, o.raster, &name, &why);
  if (l == Load::kNoMemory && g_retriedInVain.count(name) == 0) {
    // Forced, so pictures of visible objects go too; their next draw loads them again.
    sceneReleaseImages(static_cast<int16_t>(io), 1);
    l = load_raster(o.path, o.raster, &name, &why);
    if (l == Load::kNoMemory) {
      if (g_retriedInVain.size() < kReportedMax) g_retriedInVain.insert(name);
      if (why.empty()) why = "out of memory";
    }
  }
  if (l == Load::kLoaded) {
    // A path that loads once more regains the right to empty the cache at a later shortage.
    g_retriedInVain.erase(name);
    return true;
  }
  // A missing file is passed over in silence, and so is a path with no usable character. An empty
  // why means that decode_png or the bitmap step ran out of memory.
  if (!name.empty() && why != "no such file") report_once(name, why.empty() ? "out of memory" : why.c_str());
  return false;
}

// Restores the selected layer at each way out of a function that switches layers to load a
// picture.
struct LayerKeeper {
  int16_t saved = sceneCurrentLayer();
  ~LayerKeeper() {
    if (sceneCurrentLayer() != saved) sceneSelectLayer(saved);
  }
};

}  // namespace

uint8_t sceneImageNotOwner(int16_t io) {
  if (!io_ok(io) || static_cast<size_t>(io) >= g_notOwner.size()) return 1;
  return g_notOwner[static_cast<size_t>(io)];
}

uint8_t sceneImageLoadedBit(int16_t io) { return loaded_bit(io) ? 1 : 0; }

// Frees a bitmap only for its last holder. If rows 2 and 5 point to the same one, releasing row 2
// just clears its pointers, and releasing row 5 later frees the texture.
void sceneReleaseRasterPicture(int16_t row) {
  if (!raster_ok(row)) return;
  SceneRaster& r = hmi_rasters[row];
  bool shared = false;
  // The null test keeps an empty row from matching other empty rows as if they shared a bitmap.
  for (int32_t k = 0; k < hmi_rasters_count && r.bitmap != nullptr; ++k) {
    if (k != row && hmi_rasters[k].bitmap == r.bitmap) shared = true;
  }
  if (shared) {
    r.bitmap = nullptr;
    r.mask = nullptr;
  } else {
    // A mask that is the bitmap itself is dropped first, so it is not freed a second time.
    if (r.mask == r.bitmap) r.mask = nullptr;
    if (egl_FreeRasterTexture(&r) == 0 || r.mask != nullptr) sceneFreeRasterBitmaps(&r);
  }
  r.w = r.h = 0;
}

// Works in two passes, the first over hidden objects and the second over visible ones as well, and
// stops as soon as the count is below the limit. Unforced with 85 held, it releases until 79
// remain.
void sceneReleaseImages(int16_t io, uint8_t force) {
  init_state();
  if (!force) {
    if (!io_ok(io)) return;
    const int16_t row = hmi_imageobjs[io].raster;
    if (raster_ok(row) && resident(hmi_rasters[row])) return;
  }
  // With a limit of 0 the loop condition holds until the count itself reaches 0.
  const int32_t limit = force ? 0 : kSceneImagesResident;
  const int32_t n = hmi_dobjs_count;
  if (n <= 0) {
    sceneImageLoadedCount = 0;
    return;
  }
  for (int pass = 0; pass < 2; ++pass) {
    while (sceneImageLoadedCount != 0 && sceneImageLoadedCount >= limit) {
      int32_t found = -1;
      const int32_t start = sceneImageReleaseCursor >= 0 && sceneImageReleaseCursor < n ? sceneImageReleaseCursor : 0;
      for (int32_t step = 0; step < n; ++step) {
        // Wraps round the table: with n = 5 and start = 3 the order is 3, 4, 0, 1, 2.
        const int32_t i = (start + step) % n;
        const SceneDynObj& d = hmi_dobjs[i];
        if (d.type != kSceneTypeImage || !loaded_bit(d.typeIndex)) continue;
        if (pass == 0 && !sceneObjHidden(static_cast<int16_t>(i), kSceneDynamic)) continue;
        found = i;
        break;
      }
      if (found < 0) break;
      const int16_t io = hmi_dobjs[found].typeIndex;
      sceneReleaseRasterPicture(hmi_imageobjs[io].raster);
      // Must follow the release: the cleared bit lowers the count that ends the loop and keeps
      // another object showing the same image from being picked for it.
      clear_loaded(io);
      sceneImageReleaseCursor = found + 1 < n ? found + 1 : 0;
    }
    if (sceneImageLoadedCount == 0 || sceneImageLoadedCount < limit) return;
  }
  // Neither pass found a picture to release: the count was out of step.
  sceneImageLoadedCount = 0;
}

// Sets no loaded bit and does not retry, so sceneReleaseImages neither counts nor finds a picture
// loaded this way.
int32_t sceneLoadRaster(const wchar_t* path, int16_t rasterRow) {
  std::string name, why;
  const Load l = load_raster(path, rasterRow, &name, &why);
  if (l == Load::kLoaded) return 1;
  if (!name.empty() && why != "no such file") report_once(name, why.empty() ? "out of memory" : why.c_str());
  return 0;
}

int32_t sceneLoadImageObject(int16_t io) {
  if (sceneTargetState() != kSceneTargetOpen) return 0;  // textures need an open target
  LayerKeeper keep;
  init_state();
  if (!io_ok(io)) return 0;
  const int16_t row = hmi_imageobjs[io].raster;
  if (!raster_ok(row)) return 0;
  // An object that shares its row gives up ownership first. If the picture is there it simply uses
  // it; otherwise it goes on, becomes the owner and loads its own path.
  if (shares_row(io)) {
    set_not_owner(io, 1);
    clear_loaded(io);
    if (resident(hmi_rasters[row])) return 1;
  }
  const int16_t obj = object_of(io);
  // The load runs with the object's own layer selected; keep switches back on return.
  if (obj >= 0) sceneSelectLayer(sceneObjExtentLayer(obj, kSceneDynamic));
  set_not_owner(io, 0);
  if (!load_with_retry(io)) return 0;
  set_loaded(io);
  return 1;
}

// Checks the request, stores the new path, then either loads at once or leaves the row empty for
// the next draw. Only a picture loaded here returns 1.
uint8_t sceneImageAnimation(int16_t object, int16_t, int16_t, uint32_t attr, int16_t stringRow) {
  LayerKeeper keep;
  if (attr != 1 || object < 0 || object >= hmi_dobjs_count) return 0;
  if (stringRow < 0 || stringRow >= hmi_custS_count) return 0;
  const SceneCustomString& s = hmi_custS[stringRow];
  if ((s.flags & kSceneStringRestart) == 0 || s.text == nullptr) return 0;
  const SceneDynObj& d = hmi_dobjs[object];
  if (d.type != kSceneTypeImage || !io_ok(d.typeIndex)) return 0;
  const int16_t io = d.typeIndex;
  SceneImageObj& o = hmi_imageobjs[io];
  if (!raster_ok(o.raster)) return 0;
  init_state();
  // The same path again costs nothing, and it does not repeat a load that failed.
  if (o.path != nullptr && std::wcscmp(o.path, s.text) == 0) return 0;
  std::string name;
  if (!narrow_path(s.text, name)) {
    std::string shown;
    for (const wchar_t* p = s.text; *p != 0 && shown.size() < 64; ++p) shown.push_back(*p >= 0x20 && *p < 0x7F ? static_cast<char>(*p) : '?');
    report_once(shown, "not a plain relative path");
    return 0;
  }
  const size_t len = std::wcslen(s.text);
  // The capacity counts the terminator: 10 holds 9 characters, and a text of 10 gets a new buffer
  // of 11. A capacity of 0 or less marks a path that was not allocated here and must not be freed.
  if (o.capacity <= 0 || len >= static_cast<size_t>(o.capacity)) {
    auto* buffer = static_cast<wchar_t*>(std::malloc((len + 1) * sizeof(wchar_t)));
    if (buffer == nullptr) return 0;
    if (o.capacity > 0) std::free(const_cast<wchar_t*>(o.path));
    o.path = buffer;
    o.capacity = static_cast<int16_t>(len + 1);
  }
  std::wmemcpy(const_cast<wchar_t*>(o.path), s.text, len + 1);

  sceneSelectLayer(sceneObjExtentLayer(object, kSceneDynamic));
  // Without an open target no texture can be made: the picture waits for the
  // next draw like that of a hidden object.
  if (!sceneObjHidden(object, kSceneDynamic) && sceneTargetState() == kSceneTargetOpen) {
    // The row is about to show this object's path, so other objects of the row lose ownership and
    // their loaded bits; otherwise one picture would be counted more than once.
    if (sceneImageNotOwner(io)) {
      for (int32_t k = 0; k < hmi_imageobjs_count; ++k) {
        if (k == io || hmi_imageobjs[k].raster != o.raster) continue;
        set_not_owner(k, 1);
        clear_loaded(k);
      }
      set_not_owner(io, 0);
    }
    if (!load_with_retry(io)) return 0;
    set_loaded(io);
    // The order matters: the extent stores the new bounds, the parents then take them in, and the
    // damage is computed from those stored bounds.
    sceneObjectExtent(kSceneDynamic, object, nullptr);
    if (d.parent >= 0) sceneObjectBounds(d.parent);
    sceneObjectDamage(kSceneDynamic, object);
    return 1;
  }
  // The picture waits. An owner drops the old one so that the next draw finds the row empty and
  // loads the new path; a non-owner leaves the row to the object that owns it.
  if (sceneImageNotOwner(io)) return 0;
  sceneReleaseRasterPicture(o.raster);
  clear_loaded(io);
  return 0;
}

// Zero sizes are enough to make the drawing code load again. The bit tables are left as they are,
// since clearing the ready flag has init_state rebuild them.
void sceneResetImageObjects() {
  for (int32_t k = 0; k < hmi_imageobjs_count; ++k) {
    const int16_t row = hmi_imageobjs[k].raster;
    if (raster_ok(row)) hmi_rasters[row].w = hmi_rasters[row].h = 0;
  }
  sceneImageReleaseCursor = 0;
  sceneImageStateReady = 0;
  sceneImageLoadedCount = 0;
}
