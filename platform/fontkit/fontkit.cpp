// The font-engine kit over FreeType. See fontkit.h.
#include "fontkit/fontkit.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "files/target_path.h"
#include "ltt/ltt.h"

namespace {

constexpr uint32_t kMagic = 0x46534B54;  // "FSKT"
// FS_set_flags refuses a call that sets or clears a bit outside this mask.
constexpr uint32_t kKnownFlags = FLAGS_GLYPH_INDEX | FLAGS_FORCE_AUTOHINT;
// Bounds the total over all components of a font, which also lets a glyph index fit the 16-bit
// glyph field of a map.
constexpr uint32_t kMaxGlyphs = 0xFFFE;  // glyph indexes stay below 0xFFFE
constexpr double kMaxPixels = 4096.0;    // largest em in pixels

// One face of a linked font. It covers the font-wide glyph indexes from base up to, but not
// including, base + glyphs. The ltt pointer leads into the record owned by Font, so it is valid
// until close_font frees that record.
struct Component {
  const LttComponent* ltt = nullptr;
  FT_Face face = nullptr;
  // FreeType reads a memory face from this buffer without copying it, so the bytes must stay in
  // place until FT_Done_Face.
  std::vector<uint8_t> data;  // an embedded font's bytes
  uint32_t base = 0;
  uint32_t glyphs = 0;
  // True from the start, so characters can be looked up before FS_set_cmap through the map
  // FreeType selects when it opens the face.
  bool has_cmap = true;
  // Zero differs from the engine's first stamp of 1, so a new face gets its size on first use.
  uint32_t size_stamp = 0;  // the scale stamp last applied to the face
};

// A loaded linked font. It has no destructor that closes faces or frees the ltt record, so
// close_font must run before it is dropped.
struct Font {
  LttFont* ltt = nullptr;
  std::string name;
  std::vector<Component> components;
  uint32_t glyphs = 0;
};

// Everything behind one FsState. Loading adds to fonts, FS_set_font points current at one of them,
// and the glyph calls bring a face up to date with matrix when its stamp differs from scale_stamp.
struct Engine {
  LttEngine heap{};
  uint32_t heap_size = 0;
  // Counts the requested sizes without the block headers. It stays at or below heap_size, so the
  // subtraction in heap_alloc cannot wrap.
  uint32_t heap_used = 0;
  FT_Library library = nullptr;
  // Held by pointer so that current stays valid when the vector grows.
  std::vector<std::unique_ptr<Font>> fonts;
  Font* current = nullptr;
  uint32_t flags = 0;
  bool scaled = false;
  FS_FIXED matrix[4] = {0, 0, 0, 0};
  uint32_t scale_stamp = 1;
  std::unordered_set<void*> handed_out;  // glyph maps and tables
  std::string fail_call;
  uint32_t fail_skip = 0;
  int32_t fail_code = 0;
};

// Heap blocks carry their size in front.
constexpr size_t kBlockHeader = 16;

// Gives out a block within the engine's budget, or null. With heap_size 1000 and 900 in use, a
// request for 100 succeeds and one for 101 fails. Comparing with the remainder avoids a sum that
// could overflow.
void* heap_alloc(LttEngine* h, uint32_t size) {
  Engine* e = static_cast<Engine*>(h->context);
  if (size > e->heap_size - e->heap_used) return nullptr;
  uint8_t* p = static_cast<uint8_t*>(malloc(kBlockHeader + size));
  if (!p) return nullptr;
  memcpy(p, &size, sizeof size);
  e->heap_used += size;
  return p + kBlockHeader;
}

// Steps back over the header to find the size that heap_alloc stored, and returns that amount to
// the budget. The block must come from heap_alloc of the same engine.
void heap_release(LttEngine* h, void* block) {
  if (!block) return;
  Engine* e = static_cast<Engine*>(h->context);
  uint8_t* p = static_cast<uint8_t*>(block) - kBlockHeader;
  uint32_t size;
  memcpy(&size, p, sizeof size);
  e->heap_used -= size;
  free(p);
}

uint32_t stream_read(LttEngine*, void* stream, void* buffer, uint32_t count) {
  return static_cast<uint32_t>(fread(buffer, 1, count, static_cast<FILE*>(stream)));
}

int32_t stream_seek(LttEngine*, void* stream, uint32_t offset) {
  return fseek(static_cast<FILE*>(stream), static_cast<long>(offset), SEEK_SET) == 0 ? 0 : -1;
}

// The one test of whether a state has a running engine: FS_init sets the magic number and the
// pointer last, and FS_exit clears both.
Engine* engine_of(FsState* s) {
  if (!s || s->magic != kMagic || !s->engine) return nullptr;
  return static_cast<Engine*>(s->engine);
}

// Records the code as the state's last error and passes it back, so a call can report and return
// in one step.
int32_t result(FsState* s, int32_t code) {
  if (s) s->error = code;
  return code;
}

// Checks the state and the host's fault injection for a call.
int32_t enter(FsState* s, const char* call, Engine** out) {
  Engine* e = engine_of(s);
  *out = e;
  if (!e) return FS_ERR_STATE;
  // The injected failure fires once. With a skip of 2, two calls of that name count down and go on
  // normally, the third returns the code, and the cleared name lets later calls through.
  if (!e->fail_call.empty() && e->fail_call == call) {
    if (e->fail_skip == 0) {
      e->fail_call.clear();
      return e->fail_code;
    }
    --e->fail_skip;
  }
  return 0;
}

// Faces go first, because their memory buffers and ltt records must outlive them. Pointers are
// nulled, so a second call does nothing. The FreeType library must still be running.
void close_font(Engine* e, Font* f) {
  for (Component& c : f->components) {
    if (c.face) FT_Done_Face(c.face);
    c.face = nullptr;
  }
  if (f->ltt) ltt_free(f->ltt);
  f->ltt = nullptr;
}

// A component file name is taken from the linked font; only a plain file
// name is allowed, so that the font file cannot point anywhere else.
bool plain_file_name(const char* name) {
  if (!name || !*name || strlen(name) > 255) return false;
  if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
  for (const char* p = name; *p; ++p) {
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 names, do not compare as negative and fail
    // the control character test.
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  }
  return true;
}

// "/fonts/a.ltt" gives "/fonts", "/a.ltt" gives "/" and "a.ltt" gives ".", so a component name can
// be appended after a slash in all three cases.
std::string directory_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Reads [offset, offset + size) of a file, refusing a range outside it.
int32_t read_slice(FILE* fp, uint32_t offset, uint32_t size, std::vector<uint8_t>& out) {
  if (fseek(fp, 0, SEEK_END) != 0) return FS_ERR_SHORT_READ;
  long length = ftell(fp);
  // The sum is taken in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32 bits
  // and pass as a small range.
  if (length < 0 || static_cast<uint64_t>(offset) + size > static_cast<uint64_t>(length)) return FS_ERR_SHORT_READ;
  out.resize(size);
  if (fseek(fp, static_cast<long>(offset), SEEK_SET) != 0 || fread(out.data(), 1, size, fp) != size)
    return FS_ERR_SHORT_READ;
  return 0;
}

// Opens a face for each component in file order and hands out the glyph bases. It returns at the
// first failure with earlier faces still open, so the caller must run close_font.
int32_t open_components(Engine* e, Font* f, FILE* fp, const std::string& dir, const uint8_t* image,
                        uint32_t image_size) {
  f->components.resize(f->ltt->component_count);
  uint32_t base = 0;
  for (uint32_t i = 0; i < f->ltt->component_count; ++i) {
    Component& c = f->components[i];
    c.ltt = &f->ltt->components[i];
    FT_Error fe;
    if (c.ltt->embedded_size != 0) {
      if (image) {
        if (static_cast<uint64_t>(c.ltt->embedded_offset) + c.ltt->embedded_size > image_size) return FS_ERR_SHORT_READ;
        c.data.assign(image + c.ltt->embedded_offset, image + c.ltt->embedded_offset + c.ltt->embedded_size);
      } else {
        int32_t rc = read_slice(fp, c.ltt->embedded_offset, c.ltt->embedded_size, c.data);
        if (rc) return rc;
      }
      fe =
          FT_New_Memory_Face(e->library, c.data.data(), static_cast<FT_Long>(c.data.size()), c.ltt->ttc_index, &c.face);
    } else {
      // A font loaded from memory has no folder to look in, so a component that is not embedded is
      // refused there.
      if (image || !plain_file_name(c.ltt->line1)) return FS_ERR_COMPONENT;
      std::string path = dir + "/" + c.ltt->line1;
      fe = FT_New_Face(e->library, path.c_str(), c.ltt->ttc_index, &c.face);
    }
    if (fe || !c.face) {
      // Keeps close_font from closing a face that was not opened.
      c.face = nullptr;
      return FS_ERR_COMPONENT;
    }
    // Sizing, emboldening and slanting all work on outlines, so a face with bitmaps alone is of no
    // use here.
    if (!FT_IS_SCALABLE(c.face)) return FS_ERR_COMPONENT;
    c.base = base;
    c.glyphs = static_cast<uint32_t>(c.face->num_glyphs);
    base += c.glyphs;
    // Tested after each addition. Components of 40000 and 30000 glyphs reach 70000, and the second
    // is refused.
    if (base >= kMaxGlyphs) return FS_ERR_COMPONENT;
  }
  f->glyphs = base;
  return 0;
}

// Tells whether the component's ranges hold the character; both ends are included. Higher planes
// compare the full code point, so plane 1 limits must be values such as 0x1F600, and a zero upper
// limit switches the plane off.
bool serves(const Component& c, uint32_t code) {
  const LttComponent* l = c.ltt;
  if (code <= 0xFFFF) return code >= l->number1 && code <= l->number2;
  switch (code >> 16) {
    case 1:
      return l->plane1_range2 != 0 && code >= l->plane1_range1 && code <= l->plane1_range2;
    case 2:
      return l->plane2_range2 != 0 && code >= l->plane2_range1 && code <= l->plane2_range2;
    case 14:
      return l->plane14_range2 != 0 && code >= l->plane14_range1 && code <= l->plane14_range2;
    default:
      return false;
  }
}

// Maps a BMP character through the adjustment record that covers it. With key 0x0410, first 0x0041
// and second 1, character 0x0412 becomes 0x0041 + 2 = 0x0043. A character with no record, or with
// another second value, is returned unchanged.
uint32_t adjusted(const Component& c, uint32_t code) {
  if (code > 0xFFFF || c.ltt->adjustments_count == 0) return code;
  uint16_t record[3] = {static_cast<uint16_t>(code), 0, 0};
  uint16_t end = 0;
  if (ltt_find_adjustment(c.ltt, record, &end) != 0) return code;
  if (record[2] != 1) return code;
  return (static_cast<uint32_t>(record[1]) + (code - record[0])) & 0xFFFF;
}

// The component and its own glyph index for a character; null when none.
const Component* find_char(const Font* f, uint32_t code, FT_UInt* gid) {
  for (const Component& c : f->components) {
    if (!c.has_cmap || !serves(c, code)) continue;
    // The ranges were tested with the original character, while the character map gets the
    // adjusted one. Index 0 is the missing glyph, so the search moves on to the next component.
    FT_UInt g = FT_Get_Char_Index(c.face, adjusted(c, code));
    if (g != 0) {
      *gid = g;
      return &c;
    }
  }
  return nullptr;
}

// Turns a font-wide index into a face and its own index. With components of 300 and 200 glyphs,
// 350 is glyph 50 of the second, and 500 gives null.
const Component* find_glyph(const Font* f, uint32_t glyph, FT_UInt* gid) {
  for (const Component& c : f->components) {
    if (glyph >= c.base && glyph < c.base + c.glyphs) {
      *gid = glyph - c.base;
      return &c;
    }
  }
  return nullptr;
}

double fixed_to_double(FS_FIXED v) { return v / 65536.0; }

// The em size in pixels along x and y and the matrix without that size.
void scale_parts(const Engine* e, double* sx, double* sy, FT_Matrix* unit) {
  // Each size is the length of a matrix column. A quarter turn at 20 pixels (xx 0, xy -20, yx 20,
  // yy 0) gives sizes 20 and 20 and a pure rotation in unit. FS_set_scale refuses columns near
  // zero, so the divisions below are defined.
  double xx = fixed_to_double(e->matrix[0]), xy = fixed_to_double(e->matrix[1]);
  double yx = fixed_to_double(e->matrix[2]), yy = fixed_to_double(e->matrix[3]);
  *sx = hypot(xx, yx);
  *sy = hypot(xy, yy);
  unit->xx = static_cast<FT_Fixed>(lround(xx / *sx * 65536.0));
  unit->yx = static_cast<FT_Fixed>(lround(yx / *sx * 65536.0));
  unit->xy = static_cast<FT_Fixed>(lround(xy / *sy * 65536.0));
  unit->yy = static_cast<FT_Fixed>(lround(yy / *sy * 65536.0));
}

bool is_identity(const FT_Matrix& m) { return m.xx == 0x10000 && m.yy == 0x10000 && m.xy == 0 && m.yx == 0; }

// Applies the current scale to a component's face.
int32_t apply_scale(Engine* e, Component& c, double* ppem_y) {
  // Brings one face up to the engine's scale and reports its vertical size in pixels, which
  // bold_strength needs even when the face is already up to date.
  if (!e->scaled) return FS_ERR_SCALE;
  double sx, sy;
  FT_Matrix unit;
  scale_parts(e, &sx, &sy, &unit);
  // A component's own size in percent; 0 counts as 100.
  double pct = c.ltt->number3 ? c.ltt->number3 / 100.0 : 1.0;
  *ppem_y = sy * pct;
  if (c.size_stamp != e->scale_stamp) {
    // In 26.6 units: 20 pixels at 80 percent gives 20 * 0.8 * 64 = 1024.
    FT_F26Dot6 w = static_cast<FT_F26Dot6>(lround(sx * pct * 64.0));
    FT_F26Dot6 h = static_cast<FT_F26Dot6>(lround(sy * pct * 64.0));
    // FreeType takes a zero width or height to mean the same as the other one, so a tiny size is
    // held at 1.
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    // At 72 dots per inch a point is one pixel, so the pixel sizes can be passed as points.
    if (FT_Set_Char_Size(c.face, w, h, 72, 72) != 0) return FS_ERR_SCALE;
    FT_Set_Transform(c.face, is_identity(unit) ? nullptr : &unit, nullptr);
    // Stamped after the size was accepted, so a face that failed is tried again at its next use.
    c.size_stamp = e->scale_stamp;
  }
  return 0;
}

// Embedded bitmaps are turned off because FS_get_glyphmap accepts nothing but outlines.
FT_Int32 load_flags(const Engine* e) {
  FT_Int32 f = FT_LOAD_NO_BITMAP;
  if (e->flags & FLAGS_FORCE_AUTOHINT) f |= FT_LOAD_FORCE_AUTOHINT;
  return f;
}

// Synthetic emboldening strength in 26.6 pixels (0 when not bold).
FT_Pos bold_strength(const Component& c, double ppem) {
  // At 20 pixels per em and 5 percent this is 20 * 64 * 5 / 100 = 64, one whole pixel.
  if (!c.ltt->bold) return 0;
  return static_cast<FT_Pos>(lround(ppem * 64.0 * fixed_to_double(c.ltt->bold_percent) / 100.0));
}

void slant(const Component& c, FT_Outline* outline) {
  // Shears along x in proportion to the height above the baseline. At 45 degrees the tangent is 1,
  // so a point 10 pixels up moves 10 pixels right while the baseline stays put.
  if (!c.ltt->italic) return;
  double angle = fixed_to_double(c.ltt->italic_angle) * 3.14159265358979323846 / 180.0;
  FT_Matrix shear = {0x10000, static_cast<FT_Fixed>(lround(tan(angle) * 65536.0)), 0, 0x10000};
  FT_Outline_Transform(outline, &shear);
}

int16_t clamp16(long v) { return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

}  // namespace

extern "C" {

int32_t FS_init(FsState* state, uint32_t heap_size) {
  if (!state) return FS_ERR_ARGUMENT;
  // The caller's memory may hold anything, so it is cleared before the first result is stored. A
  // state with a running engine must go through FS_exit first, as this drops its pointer.
  memset(state, 0, sizeof *state);
  auto* e = new (std::nothrow) Engine;
  if (!e) return result(state, FS_ERR_NO_MEMORY);
  if (FT_Init_FreeType(&e->library) != 0) {
    delete e;
    return result(state, FS_ERR_NO_MEMORY);
  }
  e->heap_size = heap_size;
  e->heap.alloc = heap_alloc;
  e->heap.release = heap_release;
  e->heap.read = stream_read;
  e->heap.seek = stream_seek;
  // The heap callbacks find their budget through this pointer, so the engine must keep its address
  // for life.
  e->heap.context = e;
  // Set once FreeType has started. After a failed start FS_error therefore gives FS_ERR_STATE, and
  // the actual cause is in the return value.
  state->magic = kMagic;
  state->engine = e;
  return result(state, 0);
}

// Order matters: faces close before the library, and blocks are released before the engine whose
// budget they update. Maps and tables the caller still holds become invalid here.
int32_t FS_exit(FsState* state) {
  Engine* e = engine_of(state);
  if (!e) return result(state, FS_ERR_STATE);
  for (auto& f : e->fonts) close_font(e, f.get());
  for (void* p : e->handed_out) heap_release(&e->heap, p);
  FT_Done_FreeType(e->library);
  delete e;
  state->engine = nullptr;
  state->magic = 0;
  return result(state, 0);
}

int32_t FS_load_font(FsState* state, const char* path, const uint8_t* image, uint32_t image_size, uint32_t name_size,
                     char* name) {
  // Done ahead of all checks, so the name is empty on every failure.
  if (name && name_size) name[0] = 0;
  Engine* e;
  int32_t rc = enter(state, "FS_load_font", &e);
  if (rc) return result(state, rc);
  if (!image && !path) return result(state, FS_ERR_ARGUMENT);

  auto font = std::make_unique<Font>();
  // The linked-font records come from the engine's heap and so count against its size.
  font->ltt = ltt_new(&e->heap);
  if (!font->ltt) return result(state, FS_ERR_NO_MEMORY);
  FILE* fp = nullptr;
  std::string dir;
  if (image) {
    rc = ltt_load_from_memory(font->ltt, image, image_size, 1);
  } else {
    std::string host = hmi_target_path(path);
    fp = fopen(host.c_str(), "rb");
    if (!fp) {
      // A host hint: the target's file system is built under the build folder.
      fprintf(stderr, "host: warning: cannot open the linked font %s (looked for %s: %s); no text can be drawn%s\n",
              path, host.c_str(), strerror(errno),
              getenv("HMI_ROOT") == nullptr ? " (HMI_ROOT is not set; ./scripts/run.sh sets it to build/root)" : "");
      // The font is not in the engine's list yet, so FS_exit would not find it; each failure from
      // here on has to close it.
      close_font(e, font.get());
      return result(state, FS_ERR_FILE);
    }
    dir = directory_of(host);
    rc = ltt_load_from_file(font->ltt, fp, 1);
  }
  // The file stays open until now because embedded components are read from it. They are copied
  // into memory, so it can be closed afterwards.
  if (rc == 0) rc = open_components(e, font.get(), fp, dir, image, image_size);
  if (fp) fclose(fp);
  if (rc) {
    close_font(e, font.get());
    return result(state, rc);
  }
  font->name = font->ltt->names && font->ltt->names[0] ? font->ltt->names[0] : "";
  if (name && name_size) {
    // With a name_size of 8, a name of ten characters is cut to seven and the eighth byte ends it.
    size_t n = font->name.size() < name_size - 1 ? font->name.size() : name_size - 1;
    memcpy(name, font->name.data(), n);
    name[n] = 0;
  }
  // Loading does not make the font current; that takes FS_set_font.
  e->fonts.push_back(std::move(font));
  return result(state, 0);
}

int32_t FS_set_font(FsState* state, const char* name) {
  Engine* e;
  int32_t rc = enter(state, "FS_set_font", &e);
  if (rc) return result(state, rc);
  if (!name) return result(state, FS_ERR_ARGUMENT);
  // When two loaded fonts share a name, the one loaded first is chosen.
  for (auto& f : e->fonts) {
    if (f->name == name) {
      e->current = f.get();
      ++e->scale_stamp;  // the new font's faces get the scale when next used
      return result(state, 0);
    }
  }
  return result(state, FS_ERR_FONT_NAME);
}

// The choice is stored in the faces of the current font, so it does not carry over to other fonts
// and has to be made after FS_set_font.
int32_t FS_set_cmap(FsState* state, uint16_t platform, uint16_t encoding) {
  Engine* e;
  int32_t rc = enter(state, "FS_set_cmap", &e);
  if (rc) return result(state, rc);
  if (!e->current) return result(state, FS_ERR_NO_FONT);
  auto find = [&](FT_Face face) -> FT_CharMap {
    for (int i = 0; i < face->num_charmaps; ++i) {
      FT_CharMap m = face->charmaps[i];
      if (m->platform_id == platform && m->encoding_id == encoding) return m;
    }
    return nullptr;
  };
  // Tested before any face is changed, so a refusal leaves the earlier maps in force.
  if (!find(e->current->components[0].face)) return result(state, FS_ERR_CMAP);
  // A Unicode map asked for (Windows full or BMP, or the Unicode platform) takes,
  // in a component without that very subtable, the component's own Unicode map:
  // a face that covers only the BMP has no full-range subtable.
  const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
  for (Component& c : e->current->components) {
    FT_CharMap m = find(c.face);
    // A component left without a usable map is passed over by find_char, yet its glyphs can still
    // be reached by index.
    c.has_cmap = m ? FT_Set_Charmap(c.face, m) == 0 : unicode && FT_Select_Charmap(c.face, FT_ENCODING_UNICODE) == 0;
  }
  return result(state, 0);
}

int32_t FS_set_flags(FsState* state, uint32_t flags) {
  Engine* e;
  int32_t rc = enter(state, "FS_set_flags", &e);
  if (rc) return result(state, rc);
  if (flags & 0x80000000u) {
    // In the clearing form the zero bits name the flags to drop. 0xFFFFBFFF clears
    // FLAGS_GLYPH_INDEX: its complement is 0x4000, a known flag.
    if (~flags & ~kKnownFlags) return result(state, FS_ERR_FLAG);
    e->flags &= flags;
  } else {
    if (flags & ~kKnownFlags) return result(state, FS_ERR_FLAG);
    e->flags |= flags;
  }
  return result(state, 0);
}

int32_t FS_set_scale(FsState* state, FS_FIXED xx, FS_FIXED xy, FS_FIXED yx, FS_FIXED yy) {
  Engine* e;
  int32_t rc = enter(state, "FS_set_scale", &e);
  if (rc) return result(state, rc);
  double sx = hypot(fixed_to_double(xx), fixed_to_double(yx));
  double sy = hypot(fixed_to_double(xy), fixed_to_double(yy));
  double det = fixed_to_double(xx) * fixed_to_double(yy) - fixed_to_double(xy) * fixed_to_double(yx);
  // The determinant catches matrices that flatten the glyph although both columns are long enough:
  // with all four values 2, each column measures about 2.83 but the determinant is 0.
  if (sx < 1.0 / 64 || sy < 1.0 / 64 || sx > kMaxPixels || sy > kMaxPixels || fabs(det) < 1.0 / 4096)
    return result(state, FS_ERR_SCALE);
  // Setting the same matrix again keeps the stamp, which spares every face a new size set-up.
  if (!(e->scaled && e->matrix[0] == xx && e->matrix[1] == xy && e->matrix[2] == yx && e->matrix[3] == yy)) {
    e->matrix[0] = xx;
    e->matrix[1] = xy;
    e->matrix[2] = yx;
    e->matrix[3] = yy;
    e->scaled = true;
    ++e->scale_stamp;
  }
  return result(state, 0);
}

int32_t FS_get_scale(FsState* state, FS_FIXED* xx, FS_FIXED* xy, FS_FIXED* yx, FS_FIXED* yy) {
  Engine* e;
  int32_t rc = enter(state, "FS_get_scale", &e);
  if (rc) return result(state, rc);
  if (!e->scaled) return result(state, FS_ERR_SCALE);
  if (xx) *xx = e->matrix[0];
  if (xy) *xy = e->matrix[1];
  if (yx) *yx = e->matrix[2];
  if (yy) *yy = e->matrix[3];
  return result(state, 0);
}

// Returns 0 both on an error and for a character without a glyph; FS_error tells them apart, being
// 0 in the second case.
uint32_t FS_char_to_glyph(FsState* state, uint32_t code) {
  Engine* e;
  int32_t rc = enter(state, "FS_char_to_glyph", &e);
  if (rc) {
    result(state, rc);
    return 0;
  }
  if (!e->current) {
    result(state, FS_ERR_NO_FONT);
    return 0;
  }
  FT_UInt gid = 0;
  const Component* c = find_char(e->current, code, &gid);
  result(state, 0);
  return c ? c->base + gid : 0;
}

// Finds the glyph, scales its face, loads the outline, applies bold and then slant, renders it and
// copies the result into a heap block. The caller owns the map until FS_free_glyphmap or FS_exit.
FsGlyphMap* FS_get_glyphmap(FsState* state, uint32_t id, uint16_t kind) {
  Engine* e;
  int32_t rc = enter(state, "FS_get_glyphmap", &e);
  if (rc) {
    result(state, rc);
    return nullptr;
  }
  if (kind != FS_MAP_GRAY8) {
    result(state, FS_ERR_MAP_KIND);
    return nullptr;
  }
  if (!e->current) {
    result(state, FS_ERR_NO_FONT);
    return nullptr;
  }
  FT_UInt gid = 0;
  const Component* cc =
      (e->flags & FLAGS_GLYPH_INDEX) ? find_glyph(e->current, id, &gid) : find_char(e->current, id, &gid);
  if (!cc) {
    result(state, FS_ERR_GLYPH);
    return nullptr;
  }
  // The finders work on a const font, while apply_scale has to update the component's stamp.
  Component& c = const_cast<Component&>(*cc);
  double ppem = 0;
  rc = apply_scale(e, c, &ppem);
  if (rc) {
    result(state, rc);
    return nullptr;
  }
  if (FT_Load_Glyph(c.face, gid, load_flags(e)) != 0 || c.face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
    result(state, FS_ERR_RASTER);
    return nullptr;
  }
  FT_GlyphSlot slot = c.face->glyph;
  FT_Pos strength = bold_strength(c, ppem);
  // Widens the strokes along x alone. It must come before rendering, which turns the outline into
  // a bitmap.
  if (strength) FT_Outline_EmboldenXY(&slot->outline, strength, 0);
  slant(c, &slot->outline);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
    result(state, FS_ERR_RASTER);
    return nullptr;
  }
  const FT_Bitmap& bm = slot->bitmap;
  // Width, height and row length are stored as signed 16-bit values.
  if (bm.width > 32767 || bm.rows > 32767) {
    result(state, FS_ERR_RASTER);
    return nullptr;
  }
  uint64_t bytes = sizeof(FsGlyphMap) + static_cast<uint64_t>(bm.width) * bm.rows;
  if (bytes > 0xFFFFFFFFu) {
    result(state, FS_ERR_NO_MEMORY);
    return nullptr;
  }
  auto* map = static_cast<FsGlyphMap*>(heap_alloc(&e->heap, static_cast<uint32_t>(bytes)));
  if (!map) {
    result(state, FS_ERR_NO_MEMORY);
    return nullptr;
  }
  // Clears just the header; the loop below writes all the coverage bytes.
  memset(map, 0, sizeof *map);
  map->size = static_cast<uint32_t>(bytes);
  map->kind = FS_MAP_GRAY8;
  map->bits_per_pixel = 8;
  map->left = clamp16(slot->bitmap_left);
  map->top = clamp16(slot->bitmap_top);
  FT_Pos ax = slot->advance.x + strength;
  // Adding 32, half a pixel in 26.6, rounds to nearest: 650 gives 10 and 672, which is 10.5
  // pixels, gives 11.
  map->advance = clamp16((ax + 32) >> 6);
  map->advance_y = clamp16((slot->advance.y + 32) >> 6);
  // From 26.6 to 16.16 is a factor of 1024: 64 becomes 65536, one pixel.
  map->advance_x_fixed = static_cast<FS_FIXED>(ax * 1024);
  map->advance_y_fixed = static_cast<FS_FIXED>(slot->advance.y * 1024);
  map->width = static_cast<int16_t>(bm.width);
  map->height = static_cast<int16_t>(bm.rows);
  map->bytes_per_row = static_cast<int16_t>(bm.width);
  map->glyph = static_cast<uint16_t>(c.base + gid);
  for (unsigned r = 0; r < bm.rows; ++r) {
    // A negative pitch means the rows are stored bottom up, so the top row is read from the last
    // stored line. Source rows may be padded, while the map packs them at exactly the width.
    const uint8_t* row = bm.pitch >= 0 ? bm.buffer + static_cast<size_t>(r) * bm.pitch
                                       : bm.buffer + static_cast<size_t>(bm.rows - 1 - r) * (-bm.pitch);
    memcpy(map->bits + static_cast<size_t>(r) * bm.width, row, bm.width);
  }
  // Registered so that FS_free_glyphmap accepts the pointer and FS_exit can release it if the
  // caller does not.
  e->handed_out.insert(map);
  result(state, 0);
  return map;
}

int32_t FS_free_glyphmap(FsState* state, FsGlyphMap* map) {
  Engine* e;
  int32_t rc = enter(state, "FS_free_glyphmap", &e);
  if (rc) return result(state, rc);
  if (!map) return result(state, 0);
  // The pointer is looked up before it is touched, so a foreign one, or one already freed and not
  // handed out again, gives an error and no memory access.
  if (e->handed_out.erase(map) == 0) return result(state, FS_ERR_NOT_OURS);
  heap_release(&e->heap, map);
  return result(state, 0);
}

int32_t FS_get_glyph_advance(FsState* state, uint32_t id, int32_t id_is_glyph, int32_t vertical, FS_FIXED* dx,
                             FS_FIXED* dy) {
  Engine* e;
  int32_t rc = enter(state, "FS_get_glyph_advance", &e);
  if (dx) *dx = 0;
  if (dy) *dy = 0;
  if (rc) return result(state, rc);
  if (!e->current) return result(state, FS_ERR_NO_FONT);
  FT_UInt gid = 0;
  // Here the argument decides how id is read, whatever FLAGS_GLYPH_INDEX says.
  const Component* cc = id_is_glyph ? find_glyph(e->current, id, &gid) : find_char(e->current, id, &gid);
  if (!cc) return result(state, FS_ERR_GLYPH);
  Component& c = const_cast<Component&>(*cc);
  double ppem = 0;
  rc = apply_scale(e, c, &ppem);
  if (rc) return result(state, rc);
  // The advance as the glyph map has it: hinted as the flags say, through
  // the scale's matrix.
  FT_Int32 flags = load_flags(e) | (vertical ? FT_LOAD_VERTICAL_LAYOUT : 0);
  if (FT_Load_Glyph(c.face, gid, flags) != 0) return result(state, FS_ERR_RASTER);
  FT_Vector a = c.face->glyph->advance;
  // The same widening that FS_get_glyphmap adds, so that both report one advance for a bold glyph.
  if (!vertical) a.x += bold_strength(c, ppem);
  if (dx) *dx = static_cast<FS_FIXED>(a.x * 1024);
  if (dy) *dy = static_cast<FS_FIXED>(a.y * 1024);
  return result(state, 0);
}

int32_t FS_get_font_metrics(FsState* state, FsFontMetrics* m) {
  Engine* e;
  int32_t rc = enter(state, "FS_get_font_metrics", &e);
  if (rc) return result(state, rc);
  if (!m) return result(state, FS_ERR_ARGUMENT);
  if (!e->current) return result(state, FS_ERR_NO_FONT);
  // Cleared after the checks, so a failed call leaves the caller's record as it was.
  memset(m, 0, sizeof *m);
  FT_Face face = e->current->components[0].face;
  m->units_per_em = face->units_per_EM;
  m->ascent = face->ascender;
  m->descent = face->descender;
  // What the line height has beyond ascent and descent: height 2500 with ascender 1900 and
  // descender -500 leaves 100.
  m->line_gap = clamp16(face->height - (face->ascender - face->descender));
  m->x_min = clamp16(face->bbox.xMin);
  m->y_min = clamp16(face->bbox.yMin);
  m->x_max = clamp16(face->bbox.xMax);
  m->y_max = clamp16(face->bbox.yMax);
  m->component_count = static_cast<uint16_t>(e->current->components.size());
  m->glyph_count = e->current->glyphs;
  snprintf(m->name, sizeof m->name, "%s", e->current->name.c_str());
  snprintf(m->family, sizeof m->family, "%s", face->family_name ? face->family_name : "");
  snprintf(m->style, sizeof m->style, "%s", face->style_name ? face->style_name : "");
  return result(state, 0);
}

void* FS_get_font_table(FsState* state, uint32_t tag, uint32_t source, uint32_t* length) {
  Engine* e;
  int32_t rc = enter(state, "FS_get_font_table", &e);
  if (length) *length = 0;
  if (rc) {
    result(state, rc);
    return nullptr;
  }
  if (!e->current) {
    result(state, source == FS_TABLE_OF_FONT || source >= FS_TABLE_OF_COMPONENT(0) ? FS_ERR_NO_FONT
                                                                                   : FS_ERR_ARGUMENT);
    return nullptr;
  }
  size_t component = 0;
  if (source != FS_TABLE_OF_FONT) {
    component = source - FS_TABLE_OF_COMPONENT(0);
    // For a source below 0x100 the subtraction above wraps, so the source itself is tested too.
    // 0x102 selects component 2.
    if (source < FS_TABLE_OF_COMPONENT(0) || component >= e->current->components.size()) {
      result(state, FS_ERR_ARGUMENT);
      return nullptr;
    }
  }
  FT_Face face = e->current->components[component].face;
  FT_ULong size = 0;
  // With no buffer and a size of 0, FreeType reports just the table's length.
  if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &size) != 0 || size > 0xFFFFFFF0u) {
    result(state, FS_ERR_TABLE);
    return nullptr;
  }
  // An empty table still gets one byte, so that null is left to mean an error.
  void* table = heap_alloc(&e->heap, static_cast<uint32_t>(size ? size : 1));
  if (!table) {
    result(state, FS_ERR_NO_MEMORY);
    return nullptr;
  }
  if (size && FT_Load_Sfnt_Table(face, tag, 0, static_cast<FT_Byte*>(table), &size) != 0) {
    // Not registered in handed_out yet, so it is released directly.
    heap_release(&e->heap, table);
    result(state, FS_ERR_TABLE);
    return nullptr;
  }
  e->handed_out.insert(table);
  if (length) *length = static_cast<uint32_t>(size);
  result(state, 0);
  return table;
}

// Subtracting first from the glyph number gives the component's own index. Neither output is
// written on a failure.
int32_t FS_get_glyph_component(FsState* state, uint32_t glyph, uint32_t* component, uint32_t* first) {
  Engine* e;
  int32_t rc = enter(state, "FS_get_glyph_component", &e);
  if (rc) return result(state, rc);
  if (!component || !first) return result(state, FS_ERR_ARGUMENT);
  if (!e->current) return result(state, FS_ERR_NO_FONT);
  const std::vector<Component>& cs = e->current->components;
  for (size_t i = 0; i < cs.size(); ++i) {
    if (glyph >= cs[i].base && glyph < cs[i].base + cs[i].glyphs) {
      *component = static_cast<uint32_t>(i);
      *first = cs[i].base;
      return result(state, 0);
    }
  }
  return result(state, FS_ERR_GLYPH);
}

int32_t FS_free_font_table(FsState* state, void* table) {
  Engine* e;
  int32_t rc = enter(state, "FS_free_font_table", &e);
  if (rc) return result(state, rc);
  if (!table) return result(state, 0);
  if (e->handed_out.erase(table) == 0) return result(state, FS_ERR_NOT_OURS);
  heap_release(&e->heap, table);
  return result(state, 0);
}

// Reading the error does not reset it, and this call bypasses the fault injection.
int32_t FS_error(FsState* state) {
  if (!state) return FS_ERR_STATE;
  if (state->magic != kMagic) return FS_ERR_STATE;
  return state->error;
}

// The division cuts towards zero, so half a unit is added with the product's sign to round halves
// away from zero. 1 times 0x8000 gives 1, and -1 times 0x8000 gives -1.
FS_FIXED FS_fixed_mul(FS_FIXED a, FS_FIXED b) {
  int64_t p = static_cast<int64_t>(a) * b;
  p += p >= 0 ? 0x8000 : -0x8000;
  p /= 65536;
  if (p > INT32_MAX) return INT32_MAX;
  if (p < INT32_MIN) return INT32_MIN;
  return static_cast<FS_FIXED>(p);
}

FS_FIXED FS_fixed_div(FS_FIXED a, FS_FIXED b) {
  // Division by zero saturates by the sign of a, and 0 / 0 counts as positive.
  if (b == 0) return a >= 0 ? INT32_MAX : INT32_MIN;
  int64_t n = static_cast<int64_t>(a) * 65536;
  // 2.0 / 3.0 gives quotient 43690 and remainder 131072; twice the remainder exceeds the divisor
  // 196608, so the result is 43691. The quotient may be 0 for a negative result, so the step takes
  // its sign from the operands.
  int64_t q = n / b;
  int64_t r = n % b;
  // round half away from zero
  if (2 * (r < 0 ? -r : r) >= (b < 0 ? -static_cast<int64_t>(b) : b)) q += ((n < 0) != (b < 0)) ? -1 : 1;
  if (q > INT32_MAX) return INT32_MAX;
  if (q < INT32_MIN) return INT32_MIN;
  return static_cast<FS_FIXED>(q);
}

void FS_host_fail_call(FsState* state, const char* call, uint32_t skip, int32_t code) {
  Engine* e = engine_of(state);
  if (!e) return;
  // Replaces any failure still pending. The name must equal the one a call passes to enter, so
  // FS_init, FS_exit and FS_error cannot be made to fail this way.
  e->fail_call = call ? call : "";
  e->fail_skip = skip;
  e->fail_code = code;
}

}  // extern "C"
