// The skin file: its reader (byte-order marks, UTF-8, UTF-16 and 32-bit
// units), the fields of a line, and the application of each line through the
// built-in functions.
#include "scene_skin.h"

#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>

#include "scene_builtins.h"
#include "scene_object.h"
#include "scene_tables.h"
#include "scene_target.h"
#include "files/target_path.h"

// Restyles design objects from a skin, either by replaying a prepared entry list or by reading the
// skin file line by line. sceneSkinAnimation stores the path and picture prefix and, on the apply
// attribute, runs apply_file, which fills a LineValues from sceneSkinGetField and hands it through
// apply_range to apply_to. The open file, its encoding, the current line and the value buffers are
// shared by the whole file, so one skin is processed at a time and each line's values last until
// the next line. A caller must open the file before reading lines, and read a line before asking
// for its fields.
const SceneSkinToken stSceneSkinTokens[kSceneSkinTokenCount] = {
    {0, L"_OBJ="},  {1, L"_NAME="},  {1, L"_FG="},    {1, L"_BG="},    {0, L"_POSX="},
    {0, L"_POSY="}, {0, L"_BRUSH="}, {1, L"_IMAGE="}, {1, L"_FONT="}, {1, L"_ANCHOR="},
};

// The row number is the anchor number that sceneSkinAnchorPoint switches on, so the order here and
// the cases there must change together.
const wchar_t* const strAnchorOptions[9] = {L"TOPLEFT",    L"TOPCENTER",    L"TOPRIGHT",
                                            L"MIDDLELEFT", L"MIDDLECENTER", L"MIDDLERIGHT",
                                            L"BOTTOMLEFT", L"BOTTOMCENTER", L"BOTTOMRIGHT"};

// One extra element holds the terminator of a full line. Fields may be read from it in any order
// and repeatedly until the next read.
wchar_t sceneSkinLine[kSceneSkinLineMax + 1];

namespace {

enum class Encoding { kBytes, kUtf8, kUtf16Le, kUtf16Be, k32Le, k32Be };

// Row 6 of strAnchorOptions, the bottom left corner.
constexpr int8_t kAnchorDefault = 6;

std::FILE* g_file = nullptr;
Encoding g_encoding = Encoding::kBytes;
// Tells the end of the file from a genuine zero unit, since read_char returns 0 for both. Callers
// must test it after a read.
bool g_eof = false;

// The values are row numbers of stSceneSkinTokens and are passed as keyRow, so both lists must
// keep the same order.
enum Key { kObj, kName, kFg, kBg, kPosX, kPosY, kBrush, kImage, kFont, kAnchor };

// Built-in rows used by skins, resolved once.
struct Rows {
  int32_t setObj = -1, fg = -1, bg = -1, brush = -1, font = -1, image = -1;
} g_rows;
bool g_rowsResolved = false;

// The value buffers of one line.
wchar_t g_name[kSceneSkinValueMax];  // the group name, then the anchor name
wchar_t g_fg[kSceneSkinValueMax];
wchar_t g_bg[kSceneSkinValueMax];
wchar_t g_font[kSceneSkinValueMax];
wchar_t g_picture[kSceneSkinValueMax];
// Separate from g_picture, because the join reads the picture text while it writes here.
wchar_t g_path[kSceneSkinValueMax];

// Reads one unit of one, two or four bytes according to the encoding. A unit cut short by the end
// of the file is dropped and counts as the end.
uint32_t read_char() {
  const int units = g_encoding == Encoding::k32Le || g_encoding == Encoding::k32Be       ? 4
                    : g_encoding == Encoding::kUtf16Le || g_encoding == Encoding::kUtf16Be ? 2
                                                                                            : 1;
  uint8_t b[4];
  for (int k = 0; k < units; ++k) {
    const int c = g_file != nullptr ? std::fgetc(g_file) : EOF;
    if (c == EOF) {
      g_eof = true;
      return 0;
    }
    b[k] = static_cast<uint8_t>(c);
  }
  switch (g_encoding) {
    case Encoding::kUtf16Le:
      return b[0] | uint32_t{b[1]} << 8;
    case Encoding::kUtf16Be:
      return b[1] | uint32_t{b[0]} << 8;
    case Encoding::k32Le:
      return b[0] | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    case Encoding::k32Be:
      return b[3] | uint32_t{b[2]} << 8 | uint32_t{b[1]} << 16 | uint32_t{b[0]} << 24;
    default:
      return b[0];
  }
}

// The table-driven UTF-8 decoding (without validation) of the lead byte c.
uint32_t read_utf8(uint32_t c) {
  // Each offset is the sum of the lead and continuation marker bits that the shifts gather up. For
  // C3 A9, (0xC3 << 6) + 0xA9 is 0x3169, and taking off 0x3080 leaves 0xE9. The six-byte form
  // relies on unsigned wraparound.
  static constexpr uint32_t kOffsets[6] = {0, 0x3080u, 0xE2080u, 0x3C82080u, 0xFA082080u, 0x82082080u};
  // A stray continuation byte (0x80 to 0xBF) takes no further bytes and comes back unchanged.
  const int extra = c < 0xC0 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : c < 0xF8 ? 3 : c < 0xFC ? 4 : 5;
  uint32_t v = c;
  for (int k = 0; k < extra; ++k) {
    const uint32_t next = read_char();
    if (g_eof) return 0;
    v = (v << 6) + next;
  }
  return v - kOffsets[extra];
}

// Copies a text as a byte string: printable ASCII without "..", shorter than
// kSceneSkinValueMax; false for any other.
bool narrow_path(const wchar_t* text, std::string& out) {
  out.clear();
  if (text == nullptr) return false;
  for (size_t i = 0; text[i] != 0; ++i) {
    // At most 1024 characters pass, which with the terminator fills a value buffer exactly and
    // keeps the stored size within 16 bits.
    if (text[i] < 0x20 || text[i] > 0x7E || i + 1 >= static_cast<size_t>(kSceneSkinValueMax)) return false;
    out.push_back(static_cast<char>(text[i]));
  }
  return out.find("..") == std::string::npos;
}

// A built-in takes one integer per call, so a text goes over one character at a time and a final 0
// ends it. An empty text sends just that 0.
void send_text(int32_t row, const wchar_t* text) {
  for (const wchar_t* p = text; *p != 0; ++p) sceneCallBuiltinByIndex(static_cast<uint32_t>(row), *p);
  sceneCallBuiltinByIndex(static_cast<uint32_t>(row), 0);
}

// Called from both sceneSkinInit and apply_to, so applying works even when no init came first; the
// flag makes later calls cheap.
void resolve_rows() {
  if (g_rowsResolved) return;
  g_rows.setObj = sceneFindBuiltin(L"sceneSetObj");
  g_rows.fg = sceneFindBuiltin(L"sceneColorFgObj");
  g_rows.bg = sceneFindBuiltin(L"sceneColorBgObj");
  g_rows.brush = sceneFindBuiltin(L"sceneSetBrush");
  g_rows.font = sceneFindBuiltin(L"sceneSetFont");
  g_rows.image = sceneFindBuiltin(L"sceneSetImage");
  g_rowsResolved = true;
}

// The text pointers refer to the shared buffers by default, so a LineValues must be applied before
// the next line or entry overwrites them.
struct LineValues {
  uint8_t flags = 0;
  int32_t brush = 0;
  int32_t x = 0, y = 0;
  int8_t anchor = kAnchorDefault;
  const wchar_t* fg = g_fg;
  const wchar_t* bg = g_bg;
  const wchar_t* font = g_font;
  const wchar_t* picture = g_picture;
};

// The changes of one line applied to one object, through the built-ins.
void apply_to(uint32_t id, const LineValues& v, const char* prefix) {
  resolve_rows();
  // Must come first: the calls after it carry no object id.
  sceneCallBuiltinByIndex(static_cast<uint32_t>(g_rows.setObj), static_cast<int32_t>(id));
  if (v.flags & kSceneSkinFg) send_text(g_rows.fg, v.fg);
  if (v.flags & kSceneSkinBg) send_text(g_rows.bg, v.bg);
  if (v.flags & kSceneSkinBrush) sceneCallBuiltinByIndex(static_cast<uint32_t>(g_rows.brush), v.brush);
  if (v.flags & kSceneSkinFont) send_text(g_rows.font, v.font);
  if (v.flags & kSceneSkinImage) {
    if (prefix == nullptr || prefix[0] == 0) {
      send_text(g_rows.image, v.picture);
    } else {
      // The joined path must fit its buffer whole: a cut path would name
      // another file.
      const size_t n = std::strlen(prefix), m = std::wcslen(v.picture);
      // Counts the prefix, the slash and the picture, and the strict comparison leaves room for
      // the terminator: 5 + 1 + 9 uses elements 0 to 14 and the terminator goes to 15. A path that
      // is too long skips the picture, while the line's other changes still apply.
      if (n + 1 + m < static_cast<size_t>(kSceneSkinValueMax)) {
        for (size_t k = 0; k < n; ++k) g_path[k] = static_cast<wchar_t>(static_cast<signed char>(prefix[k]));
        g_path[n] = L'/';
        std::wmemcpy(g_path + n + 1, v.picture, m + 1);
        send_text(g_rows.image, g_path);
      }
    }
  }
  // Done last, so the anchor is measured on the object as the calls above left it.
  if (v.flags & kSceneSkinPosition) {
    int32_t ax = 0, ay = 0;
    if (sceneSkinAnchorPoint(id, v.anchor, &ax, &ay) == 0) return;
    // Adding 8192, half of 1 << 14, rounds the 18.14 anchor to the nearest whole coordinate. An
    // anchor at 10.3 (168755) rounds to 10, so a line asking for 10 moves nothing.
    if (v.x != (ax + 8192) >> 14 || v.y != (ay + 8192) >> 14) {
      // The distance is taken from the exact anchor, not the rounded one, so the move lands on
      // whole coordinates on both axes. Shifting as unsigned keeps negative coordinates well
      // defined.
      sceneSkinMove(id, static_cast<int32_t>(static_cast<uint32_t>(v.x) << 14) - ax,
                    static_cast<int32_t>(static_cast<uint32_t>(v.y) << 14) - ay);
    }
  }
}

// The object id of a slot; 0 for an empty slot.
uint32_t slot_id(int32_t slot) {
  if (slot < 0 || slot >= hmi_children_count) return 0;
  const SceneChildSlot& s = hmi_children[slot];
  if (s.index < 0) return 0;
  // A reference beyond its table gives 0 as well, so it ends a range just as an empty slot does.
  if (s.kind == kSceneDynamic) return s.index < hmi_dobjs_count ? hmi_dobjs[s.index].id : 0;
  return s.index < hmi_sobjs_count ? hmi_sobjsc[s.index].id : 0;
}

// The one object, or each object of the slot range until an empty one.
void apply_range(uint32_t id, int32_t firstSlot, int32_t count, const LineValues& v, const char* prefix) {
  if (v.flags == 0) return;
  if (count <= 0) {
    // An id with its top bit set reads as negative and is skipped; in a slot range it is passed
    // over without ending the range.
    if (static_cast<int32_t>(id) >= 0) apply_to(id, v, prefix);
    return;
  }
  for (int32_t k = 0; k < count; ++k) {
    const uint32_t sid = slot_id(firstSlot + k);
    if (sid == 0) break;
    if (static_cast<int32_t>(sid) >= 0) apply_to(sid, v, prefix);
  }
}

// Binary search that depends on hmi_name_data being sorted by wcscmp. The outputs stay untouched
// when the name is not found.
bool find_name(const wchar_t* name, int32_t* first, int32_t* count) {
  int32_t low = 0, high = hmi_name_count - 1;
  while (low <= high) {
    const int32_t probe = (low + high) / 2;
    const int c = std::wcscmp(name, hmi_name_data[probe].name);
    if (c == 0) {
      *first = hmi_name_data[probe].firstSlot;
      *count = hmi_name_data[probe].slotCount;
      return true;
    }
    if (c < 0) {
      high = probe - 1;
    } else {
      low = probe + 1;
    }
  }
  return false;
}

// Turns each prepared entry back into the text form the built-ins take, so it shares apply_range
// with the file path. Returns 1 even when entries were skipped.
uint8_t replay(const SceneSkin& s) {
  for (int32_t k = 0; k < s.entryCount; ++k) {
    const SceneSkinEntry& e = s.entries[k];
    if (e.id < 0) continue;
    LineValues v;
    v.flags = e.flags;
    v.brush = e.brush;
    v.x = e.x;
    v.y = e.y;
    v.anchor = e.anchor;
    // The colour becomes six padded hex digits, so 0x0000FF gives "#0000ff". Both colours are
    // formatted every time; the flags decide whether they are sent.
    std::swprintf(g_fg, kSceneSkinValueMax, L"#%06lx", static_cast<unsigned long>(e.fg));
    std::swprintf(g_bg, kSceneSkinValueMax, L"#%06lx", static_cast<unsigned long>(e.bg));
    g_font[0] = 0;
    if (e.font >= 0 && e.font < hmi_fonts_count && hmi_fonts[e.font].name != nullptr) {
      // wcsncpy writes no terminator when the name fills the space, hence the explicit one below.
      std::wcsncpy(g_font, hmi_fonts[e.font].name, kSceneSkinValueMax - 1);
      g_font[kSceneSkinValueMax - 1] = 0;
    }
    v.picture = e.picture != nullptr ? e.picture : L"";
    // With a slot count the entry's id is the first slot number; otherwise it is an object id.
    if (e.slotCount > 0) {
      apply_range(0, e.id, e.slotCount, v, s.prefix);
    } else {
      apply_range(static_cast<uint32_t>(e.id), 0, 0, v, s.prefix);
    }
  }
  return 1;
}

uint8_t apply_file(SceneSkin& s) {
  // A prepared list takes precedence, and the file is then not opened.
  if (s.entries != nullptr) return replay(s);
  if (s.source >= 0) return 0;
  if (s.path == nullptr || sceneSkinOpen(s.path) == nullptr) return 0;
  while (sceneSkinReadLine() == 0) {
    uint32_t id = 0;
    int32_t first = 0, count = 0;
    // A name takes precedence over an object number. A line with an unknown name is dropped even
    // if it also carries "_OBJ=".
    if (sceneSkinGetField(kName, g_name, nullptr) == 0) {
      // An unknown name addresses nothing.
      if (!find_name(g_name, &first, &count)) continue;
      if (count <= 0) continue;
    } else {
      int32_t obj = 0;
      if (sceneSkinGetField(kObj, nullptr, &obj) != 0 || obj < 1) continue;
      id = static_cast<uint32_t>(obj);
    }
    LineValues v;
    if (sceneSkinGetField(kFg, g_fg, nullptr) == 0) v.flags |= kSceneSkinFg;
    if (sceneSkinGetField(kBg, g_bg, nullptr) == 0) v.flags |= kSceneSkinBg;
    if (sceneSkinGetField(kBrush, nullptr, &v.brush) == 0) v.flags |= kSceneSkinBrush;
    if (sceneSkinGetField(kFont, g_font, nullptr) == 0) v.flags |= kSceneSkinFont;
    if (sceneSkinGetField(kImage, g_picture, nullptr) == 0) v.flags |= kSceneSkinImage;
    // A position needs both coordinates. With only one, the flag stays clear and the anchor is not
    // read.
    if (sceneSkinGetField(kPosX, nullptr, &v.x) == 0 && sceneSkinGetField(kPosY, nullptr, &v.y) == 0) {
      v.flags |= kSceneSkinPosition;
      // g_name can be reused here because the group name has already been resolved to slots.
      if (sceneSkinGetField(kAnchor, g_name, nullptr) == 0) {
        // Upper case lets "topleft" match the table; a name that matches no row leaves the default
        // anchor.
        for (wchar_t* p = g_name; *p != 0; ++p) *p = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(*p)));
        for (int8_t a = 0; a < 9; ++a) {
          if (std::wcscmp(g_name, strAnchorOptions[a]) == 0) v.anchor = a;
        }
      }
    }
    apply_range(id, first, count, v, s.prefix);
  }
  sceneSkinClose();
  return 1;
}

// Replaces an owned or constant byte string by the text's bytes. False (and
// nothing changed) when the text is the same or no plain path.
bool replace_text(char*& target, int16_t& size, const wchar_t* text) {
  std::string bytes;
  if (!narrow_path(text, bytes)) {
    std::string shown;
    // The message shows at most 64 characters, with others than printable ASCII as '?', so the
    // bytes can be widened one by one below.
    for (const wchar_t* p = text; p != nullptr && *p != 0 && shown.size() < 64; ++p) {
      shown.push_back(*p >= 0x20 && *p < 0x7F ? static_cast<char>(*p) : '?');
    }
    const std::string line = "Skin path refused (not a plain relative path): " + shown;
    const std::wstring w(line.begin(), line.end());
    HmiCodeGenErrorB(w.c_str());
    return false;
  }
  // An unchanged text reports false, which lets the caller keep its prepared list.
  if (target != nullptr && bytes == target) return false;
  auto* buffer = static_cast<char*>(std::malloc(bytes.size() + 1));
  if (buffer == nullptr) return false;
  std::memcpy(buffer, bytes.c_str(), bytes.size() + 1);
  // A positive size marks a buffer allocated here; size 0 is the design's constant and must not be
  // freed. The old text is released only once its replacement exists.
  if (size > 0) std::free(target);
  target = buffer;
  size = static_cast<int16_t>(bytes.size() + 1);
  return true;
}

}  // namespace

int32_t sceneSkinInit(int16_t row) {
  if (row >= 0 && row < hmi_skin_count) hmi_skins[row].entries = nullptr;
  resolve_rows();
  return 1;
}

uint8_t sceneSkinAnimation(int16_t object, int16_t, int16_t, uint32_t attr, int16_t record, int32_t value) {
  if (object < 0 || object >= hmi_dobjs_count) return 0;
  const int16_t row = hmi_dobjs[object].typeIndex;
  if (row < 0 || row >= hmi_skin_count) return 0;
  SceneSkin& s = hmi_skins[row];
  if (attr == 1 || attr == 4) {
    if (record < 0 || record >= hmi_custS_count) return 0;
    const SceneCustomString& c = hmi_custS[record];
    // The restart flag means the text is finished and the next character begins a new one; until
    // then a partly received text is ignored.
    if ((c.flags & kSceneStringRestart) == 0 || c.text == nullptr) return 0;
    if (attr == 1) {
      if (s.source >= 0) return 0;
      // A new path drops the prepared list, because apply_file would otherwise replay it and never
      // open the new file.
      if (replace_text(s.path, s.pathSize, c.text) && s.entries != nullptr) {
        std::free(s.entries);
        s.entries = nullptr;
        s.entryCount = 0;
      }
    } else {
      // The prefix is joined when a picture is applied, so the prepared list can stay.
      replace_text(s.prefix, s.prefixSize, c.text);
    }
    return 0;
  }
  if (attr == 2 && value != 0) return apply_file(s);
  return 0;
}

std::FILE* sceneSkinOpen(const char* path) {
  sceneSkinClose();
  if (path == nullptr) return nullptr;
  g_file = std::fopen(hmi_target_path(path).c_str(), "rb");
  if (g_file == nullptr) return nullptr;
  g_eof = false;
  uint8_t b[5] = {};
  // Five bytes are probed although the longest mark has four.
  const size_t n = std::fread(b, 1, sizeof b, g_file);
  long mark = 0;
  g_encoding = Encoding::kBytes;
  // A file shorter than five bytes has no mark: its bytes are its characters.
  if (n < sizeof b) {
  } else if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    g_encoding = Encoding::kUtf8;
    mark = 3;
  } else if (b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) {
    // Tested before the UTF-16 marks, because FF FE 00 00 also begins with FF FE.
    g_encoding = Encoding::k32Le;
    mark = 4;
  } else if (b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) {
    g_encoding = Encoding::k32Be;
    mark = 4;
  } else if (b[0] == 0xFF && b[1] == 0xFE) {
    g_encoding = Encoding::kUtf16Le;
    mark = 2;
  } else if (b[0] == 0xFE && b[1] == 0xFF) {
    g_encoding = Encoding::kUtf16Be;
    mark = 2;
  }
  // Goes back to just after the mark, or to the start without one, so the probed text is read
  // again. Seeking also clears the end-of-file state a short file leaves behind.
  if (std::fseek(g_file, mark, SEEK_SET) != 0) {
    sceneSkinClose();
    return nullptr;
  }
  return g_file;
}

int32_t sceneSkinReadLine() {
  if (g_file == nullptr) return -1;
  uint16_t line[kSceneSkinLineMax];
  for (;;) {
    // Checked before a line is begun, not after, so a last line without a line break is still
    // delivered and the following call returns -1.
    if (g_eof) return -1;
    int32_t n = 0;
    while (n < kSceneSkinLineMax) {
      uint32_t c = read_char();
      if (g_eof) break;
      if (g_encoding == Encoding::kUtf16Le || g_encoding == Encoding::kUtf16Be) {
        if (c >= 0xD800 && c <= 0xDBFF) {
          const uint32_t low = read_char();
          if (g_eof) {
            c = L' ';
          } else {
            // Joins a surrogate pair: D83D DE00 gives 61 * 1024 + 0xDE00 + 9216 = 0x1F600. A high
            // unit without a matching low one becomes a space, and both units are consumed.
            c = low >= 0xDC00 && low <= 0xDFFF ? (c - 0xD800) * 1024 + low + 9216 : L' ';
          }
        }
      } else if (g_encoding == Encoding::kUtf8) {
        c = read_utf8(c);
        if (g_eof) break;
      }
      // A zero would end the line early for the string searches in sceneSkinGetField.
      if (c == 0) c = L' ';
      // Either character ends a line, so a CR LF pair yields an extra empty line, which is skipped
      // below.
      if (c == 10 || c == 13) break;
      // Characters above 0xFFFF all become 0xFFFF, as the line holds 16-bit units.
      line[n++] = static_cast<uint16_t>(c > 0xFFFF ? 0xFFFF : c);
    }
    int32_t k = 0;
    while (k < n && line[k] == L' ') ++k;
    if (k == n || line[k] == L'#') continue;
    for (int32_t i = 0; i < n; ++i) sceneSkinLine[i] = line[i];
    sceneSkinLine[n] = 0;
    return 0;
  }
}

int32_t sceneSkinGetField(int32_t keyRow, wchar_t* text, int32_t* number) {
  if (keyRow < 0 || keyRow >= kSceneSkinTokenCount) return -1;
  const SceneSkinToken& t = stSceneSkinTokens[keyRow];
  // Takes the first occurrence of the key, so the fields of a line can stand in any order.
  const wchar_t* p = std::wcsstr(sceneSkinLine, t.key);
  if (p == nullptr) return -1;
  p += std::wcslen(t.key);
  if (*p == 0) return -1;
  const wchar_t* open = std::wcschr(p, L'"');
  if (open == nullptr) return -1;
  const wchar_t* start = open + 1;
  // The value ends at the first quote without a backslash before it; a quote right at the start
  // gives an empty value. Without a closing quote the field counts as absent.
  const wchar_t* end = start;
  while (*end != 0 && !(*end == L'"' && (end == start || end[-1] != L'\\'))) ++end;
  if (*end == 0) return -1;
  const size_t n = static_cast<size_t>(end - start);
  if (n + 1 > static_cast<size_t>(kSceneSkinValueMax)) return -1;  // cannot happen with lines of 1023
  wchar_t value[kSceneSkinValueMax];
  std::wmemcpy(value, start, n);
  value[n] = 0;
  if (t.type == 1) {
    if (text == nullptr) return -1;
    std::wmemcpy(text, value, n + 1);
    return 0;
  }
  // Base 0 lets the prefix choose the base: "0x10" is 16 and "010" is 8. Text without digits gives
  // 0 and still counts as present.
  if (number == nullptr) return -1;
  *number = t.type == 2 ? static_cast<int32_t>(std::wcstod(value, nullptr))
                        : static_cast<int32_t>(std::wcstol(value, nullptr, 0));
  return 0;
}

// May be called with no file open. The current line stays readable afterwards.
void sceneSkinClose() {
  if (g_file != nullptr) std::fclose(g_file);
  g_file = nullptr;
  g_eof = false;
}

int32_t sceneSkinAnchorPoint(uint32_t id, int8_t anchor, int32_t* x, int32_t* y) {
  int16_t kind = kSceneDynamic;
  const int16_t index = sceneFindObjectById(id, &kind);
  if (index < 0) return 0;
  SceneRect r{};
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  sceneObjectFloatExtent(kind == kSceneDynamic ? kSceneDynamic : kSceneStatic, index, &r, &x0, &y0, &x1, &y1);
  // Corners are inclusive, so one whole unit (0x4000) is added before halving: from 0 to 9 the
  // middle is (9 + 1) / 2 = 5. The 64-bit sum keeps wide extents from overflowing.
  const int32_t mx = x0 + static_cast<int32_t>((int64_t{x1} + 0x4000 - x0) / 2);
  const int32_t my = y0 + static_cast<int32_t>((int64_t{y1} + 0x4000 - y0) / 2);
  int32_t ax = x0, ay = y0;
  switch (anchor) {
    // y runs upwards, so the top anchors use y1 and the bottom ones y0. Anchor 6 and unknown
    // numbers keep the bottom left start values.
    case 0: ax = x0; ay = y1; break;
    case 1: ax = mx; ay = y1; break;
    case 2: ax = x1; ay = y1; break;
    case 3: ax = x0; ay = my; break;
    case 4: ax = mx; ay = my; break;
    case 5: ax = x1; ay = my; break;
    case 7: ax = mx; ay = y0; break;
    case 8: ax = x1; ay = y0; break;
    default: break;
  }
  if (x != nullptr) *x = ax + static_cast<int32_t>(static_cast<uint32_t>(hmi_window_xoffset) << 14);
  if (y != nullptr) *y = ay + static_cast<int32_t>(static_cast<uint32_t>(hmi_window_yoffset) << 14);
  return 1;
}

// The distances may carry a fraction. apply_to calls this directly rather than through a built-in
// row.
int32_t sceneSkinMove(uint32_t id, int32_t dx, int32_t dy) {
  int16_t kind = kSceneDynamic;
  const int16_t index = sceneFindObjectById(id, &kind);
  if (index < 0) return 0;
  sceneMoveObject(kind == kSceneDynamic ? kSceneDynamic : kSceneStatic, index, dx, dy);
  return 1;
}
