// Linked-font file reader. See ltt.h for the format.
#include "ltt.h"

#include <string.h>

namespace {

// Header size of the versions other than 7, whose header takes two blocks.
constexpr uint32_t kHeaderSize = LTT_BLOCK_SIZE;
constexpr uint32_t kHeaderSizeV7 = 2 * LTT_BLOCK_SIZE;

// A text block: [pos, end). The text ends at the block's end or at its first
// 0 byte, whichever comes first, so that a block read from a stream (which is
// terminated) and the same block in a memory image parse alike.
struct Text {
  const char* pos;
  const char* end;
};

// The block is not copied: the Text points into it and is valid only as long as the block's
// memory.
Text text_of_block(const uint8_t* block, uint32_t size) {
  const char* begin = reinterpret_cast<const char*>(block);
  const void* nul = memchr(begin, 0, size);
  return Text{begin, nul ? static_cast<const char*>(nul) : begin + size};
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// 99 is above every base used here, so the single test digit_value(c) < base rejects both
// non-digits and digits too large for the base.
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// Reads a number the way the C library's strtoul/strtol would (leading white
// space, an optional sign, base 0 = decimal, 0x hexadecimal or 0 octal), but
// never past the end of the text. Without any digit the value is 0 and the
// number ends where it started. Values saturate.
struct Number {
  // At most 0x100000000, which stands for any value that does not fit in 32 bits.
  uint64_t magnitude;
  bool negative;
  // First character after the digits, or the start of the search, before any white space and sign,
  // when there was no digit.
  const char* after;
};

// With base 0, "0x1F," gives 31, "017," gives 15 and "17," gives 17, each with after at the comma.
// The white space skipped at the front includes line ends, so a caller that must stay on one line
// has to pass the line's end.
Number read_number(const char* start, const char* end, int base) {
  const char* p = start;
  while (p < end && is_space(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  if (base == 0) {
    if (p < end && *p == '0') {
      // The prefix counts only when a hexadecimal digit follows. For "0xg" the base becomes 8, the
      // value is 0 and the number ends at the x.
      if (p + 1 < end && (p[1] == 'x' || p[1] == 'X') && p + 2 < end && digit_value(p[2]) < 16) {
        base = 16;
        p += 2;
      } else {
        // The leading 0 is not skipped, so that a lone "0" still counts as having a digit.
        base = 8;
      }
    } else {
      base = 10;
    }
  } else if (base == 16 && p + 2 < end && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digit_value(p[2]) < 16) {
    p += 2;
  }
  const char* digits = p;
  uint64_t value = 0;
  while (p < end && digit_value(*p) < base) {
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit_value(*p));
    // Clamping at every digit keeps the 64-bit product from overflowing however long the number
    // is, while the remaining digits are still consumed.
    if (value > 0xFFFFFFFFull) value = 0x100000000ull;  // saturated, stays above every field
    ++p;
  }
  if (p == digits) return Number{0, false, start};
  return Number{value, negative, p};
}

uint32_t as_unsigned(const Number& n) {
  // strtoul on the target: a saturated value is all ones, a negative one is
  // negated in 32 bits.
  uint32_t v = n.magnitude > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(n.magnitude);
  // "-1" becomes 0xFFFFFFFF. A saturated value stays all ones whatever its sign.
  if (n.negative && n.magnitude <= 0xFFFFFFFFull) v = 0u - v;
  return v;
}

int32_t as_signed(const Number& n) {
  // The limit is tested before the cast and negation, so neither can overflow; -2147483648 itself
  // takes the INT32_MIN branch.
  if (n.negative) return n.magnitude >= 0x80000000ull ? INT32_MIN : -static_cast<int32_t>(n.magnitude);
  return n.magnitude >= 0x7FFFFFFFull ? INT32_MAX : static_cast<int32_t>(n.magnitude);
}

// A number followed by one separator character.
uint32_t take_unsigned(Text& t) {
  // Base 0, so "010" reads as 8. The separator can be any character and is not checked: "12\n34"
  // gives 12 and leaves the position at the 3. Without digits the result is 0 and one character is
  // still skipped; at the end of the text the result is 0 and the position stays there.
  Number n = read_number(t.pos, t.end, 0);
  t.pos = n.after < t.end ? n.after + 1 : t.end;
  return as_unsigned(n);
}

int32_t take_signed(Text& t) {
  Number n = read_number(t.pos, t.end, 0);
  t.pos = n.after < t.end ? n.after + 1 : t.end;
  return as_signed(n);
}

int32_t take_fixed(Text& t) {
  // The search for a number skips line ends as white space, so it is confined to this line;
  // otherwise an empty value could pick up a number from the next line.
  const char* line_end = static_cast<const char*>(memchr(t.pos, '\n', static_cast<size_t>(t.end - t.pos)));
  if (!line_end) line_end = t.end;
  int32_t v = ltt_parse_fixed(t.pos, line_end);
  // ltt_parse_fixed returns no end position, so the same characters are walked again to find it.
  // The base 10 and the limit of seven fraction digits must match that function.
  Number n = read_number(t.pos, line_end, 10);
  const char* p = n.after;
  if (p < line_end && *p == '.') {
    ++p;
    for (int k = 0; k < 7 && p < line_end && *p >= '0' && *p <= '9'; ++k) ++p;
  }
  t.pos = p < t.end ? p + 1 : t.end;
  return v;
}

// The copy belongs to the caller and is freed through the same engine. An empty range gives an
// empty string, so a null result means only that the allocation failed.
char* copy_string(LttEngine* e, const char* from, const char* to) {
  uint32_t n = static_cast<uint32_t>(to - from);
  char* s = static_cast<char*>(e->alloc(e, n + 1));
  if (!s) return nullptr;
  memcpy(s, from, n);
  s[n] = 0;
  return s;
}

void release(LttEngine* e, void* p) {
  if (p) e->release(e, p);
}

// A string field: the rest of the line. Without a line end inside the block
// the field is left as it is and parsing goes on where the value starts.
// Returns false only when the heap is exhausted.
bool take_string(LttEngine* e, Text& t, char** field) {
  const char* nl = static_cast<const char*>(memchr(t.pos, '\n', static_cast<size_t>(t.end - t.pos)));
  if (!nl) return true;
  char* s = copy_string(e, t.pos, nl);
  if (!s) return false;
  // The old value goes only once the copy exists, so a failed allocation leaves the field intact.
  // When a key is repeated in a block, its last value wins and nothing leaks.
  release(e, *field);
  *field = s;
  t.pos = nl + 1;
  return true;
}

// The length is compared first, so that memcmp stays inside the block near its end.
bool starts_with(const Text& t, const char* key, size_t len) {
  return static_cast<size_t>(t.end - t.pos) >= len && memcmp(t.pos, key, len) == 0;
}

void skip_line(Text& t) {
  const char* nl = static_cast<const char*>(memchr(t.pos, '\n', static_cast<size_t>(t.end - t.pos)));
  t.pos = nl ? nl + 1 : t.end;
}

// Selects how a value is parsed and how many bytes parse_keys writes: four for U32 and Fixed, two
// for U16, one for Signed8, and a pointer for String.
enum class Kind { U32, U16, String, Signed8, Fixed };

struct Key {
  const char* text;
  Kind kind;
  size_t field;  // offset of the field in its record
};

// Nothing checks the kind against the member's type. A kind wider than the member would overwrite
// the field after it, so change both together.
#define LTT_KEY(text, kind, type, member) \
  { text, Kind::kind, offsetof(type, member) }

// Matching is case-sensitive. Each key ends with its only "=", so none can be the beginning of
// another and the order of entries does not affect the result.
const Key kHeaderKeys[] = {
    LTT_KEY("subfamily=", String, LttFont, subfamily),
    LTT_KEY("fileversion=", String, LttFont, file_version),
    LTT_KEY("name_offset=", U32, LttFont, name_offset),
    LTT_KEY("name_size=", U32, LttFont, name_size),
    LTT_KEY("maxp_offset=", U32, LttFont, maxp_offset),
    LTT_KEY("os/2_offset=", U32, LttFont, os2_offset),
    LTT_KEY("head_offset=", U32, LttFont, head_offset),
    LTT_KEY("hhea_offset=", U32, LttFont, hhea_offset),
    LTT_KEY("vhea_offset=", U32, LttFont, vhea_offset),
    LTT_KEY("post_offset=", U32, LttFont, post_offset),
    LTT_KEY("cmap_offset=", U32, LttFont, cmap_offset),
    LTT_KEY("cmap_size=", U32, LttFont, cmap_size),
    LTT_KEY("ot_gdef_offset=", U32, LttFont, gdef_offset),
    LTT_KEY("ot_gdef_size=", U32, LttFont, gdef_size),
    LTT_KEY("ot_gsub_offset=", U32, LttFont, gsub_offset),
    LTT_KEY("ot_gsub_size=", U32, LttFont, gsub_size),
    LTT_KEY("ot_gpos_offset=", U32, LttFont, gpos_offset),
    LTT_KEY("ot_gpos_size=", U32, LttFont, gpos_size),
    LTT_KEY("grouptypesoffset=", U32, LttFont, group_types_offset),
    LTT_KEY("grouptypescount=", U32, LttFont, group_types_count),
};

// A key absent from the block leaves its field as ltt_component_init set it, which is how the
// non-zero defaults of bold_percent and italic_angle survive.
const Key kComponentKeys[] = {
    LTT_KEY("ttcindex=", U16, LttComponent, ttc_index),
    LTT_KEY("targetcallbackID=", String, LttComponent, target_callback_id),
    LTT_KEY("targetdirectory=", String, LttComponent, target_directory),
    LTT_KEY("targetmemptr=", U32, LttComponent, target_memptr),
    LTT_KEY("targetoffset=", U32, LttComponent, target_offset),
    LTT_KEY("targetlength=", U32, LttComponent, target_length),
    LTT_KEY("embeddedoffset=", U32, LttComponent, embedded_offset),
    LTT_KEY("embeddedsize=", U32, LttComponent, embedded_size),
    LTT_KEY("bold=", Signed8, LttComponent, bold),
    LTT_KEY("italic=", Signed8, LttComponent, italic),
    LTT_KEY("boldpercent=", Fixed, LttComponent, bold_percent),
    LTT_KEY("italicangle=", Fixed, LttComponent, italic_angle),
    LTT_KEY("groupprimary=", U16, LttComponent, group_primary),
    LTT_KEY("plane1range1=", U32, LttComponent, plane1_range1),
    LTT_KEY("plane1range2=", U32, LttComponent, plane1_range2),
    LTT_KEY("plane2range1=", U32, LttComponent, plane2_range1),
    LTT_KEY("plane2range2=", U32, LttComponent, plane2_range2),
    LTT_KEY("plane14range1=", U32, LttComponent, plane14_range1),
    LTT_KEY("plane14range2=", U32, LttComponent, plane14_range2),
    LTT_KEY("adjustmentsoffset=", U32, LttComponent, adjustments_offset),
    LTT_KEY("adjustmentscount=", U16, LttComponent, adjustments_count),
};

#undef LTT_KEY

// key=value lines until the end of the text; lines with other keys are
// skipped. Returns 0 or LTT_ERR_NO_MEMORY.
template <size_t N>
int32_t parse_keys(LttEngine* e, Text& t, void* record, const Key (&keys)[N]) {
  uint8_t* base = static_cast<uint8_t*>(record);
  while (t.pos < t.end) {
    const Key* found = nullptr;
    for (const Key& k : keys) {
      size_t len = strlen(k.text);
      if (starts_with(t, k.text, len)) {
        found = &k;
        // Every pass moves the position on, by the key's length here or by a line in skip_line, so
        // the loop ends even when take_string finds no line end and consumes nothing.
        t.pos += len;
        break;
      }
    }
    if (!found) {
      skip_line(t);
      continue;
    }
    // The record is known only as bytes plus an offset, so values go in with memcpy and a size
    // taken from the kind.
    void* field = base + found->field;
    switch (found->kind) {
      case Kind::U32: {
        uint32_t v = take_unsigned(t);
        memcpy(field, &v, sizeof v);
        break;
      }
      case Kind::U16: {
        // Only the low 16 bits are kept: 65537 is stored as 1.
        uint16_t v = static_cast<uint16_t>(take_unsigned(t));
        memcpy(field, &v, sizeof v);
        break;
      }
      case Kind::Signed8: {
        // The low byte is stored, so "-1" becomes 0xFF.
        uint8_t v = static_cast<uint8_t>(take_signed(t));
        memcpy(field, &v, sizeof v);
        break;
      }
      case Kind::Fixed: {
        int32_t v = take_fixed(t);
        memcpy(field, &v, sizeof v);
        break;
      }
      case Kind::String:
        // Fields set so far stay in the record and are released later with the font's contents.
        if (!take_string(e, t, static_cast<char**>(field))) return LTT_ERR_NO_MEMORY;
        break;
    }
  }
  return 0;
}

// The line end belongs to the magic, so the version starts right at byte 4.
bool check_magic(const uint8_t* block, uint32_t size) { return size >= 4 && memcmp(block, "LTT\n", 4) == 0; }

// The version, a decimal number after the magic, and the header size it
// implies.
uint32_t read_version(const uint8_t* block, uint32_t size) {
  Text t = text_of_block(block, size);
  // Call only after check_magic has passed: it proves that four non-zero bytes are there, so the
  // position cannot pass the end.
  t.pos += 4;
  return as_unsigned(read_number(t.pos, t.end, 10));
}

uint32_t header_size(uint32_t version) { return version == 7 ? kHeaderSizeV7 : kHeaderSize; }

// Parses the header block and allocates and initialises the component array.
int32_t parse_header(LttFont* f, const uint8_t* block, uint32_t size) {
  // Expects a font fresh from ltt_init. The pointers are overwritten or released according to what
  // they hold, so leftovers would leak or be freed wrongly. On an error the parts already
  // allocated stay in the font for ltt_free_contents.
  LttEngine* e = f->engine;
  Text t = text_of_block(block, size);
  t.pos += 4;
  Number vn = read_number(t.pos, t.end, 10);
  t.pos = vn.after < t.end ? vn.after + 1 : t.end;
  f->version = static_cast<uint16_t>(as_unsigned(vn));

  // Version 1 stores no name count; exactly one name line follows the version.
  uint32_t names = 1;
  if (f->version != 1) names = take_unsigned(t);
  if (names < 1 || names > LTT_MAX_NAMES) return LTT_ERR_NAME_COUNT;
  f->names = static_cast<char**>(e->alloc(e, static_cast<uint32_t>(names * sizeof(char*))));
  if (!f->names) return LTT_ERR_NO_MEMORY;
  // Cleared, and the count set, before any name is read, so that a failure halfway leaves null
  // entries which the clean-up skips.
  memset(f->names, 0, names * sizeof(char*));
  f->name_count = static_cast<uint16_t>(names);
  for (uint32_t i = 0; i < names; ++i) {
    if (!take_string(e, t, &f->names[i])) return LTT_ERR_NO_MEMORY;
  }
  if (!take_string(e, t, &f->extra_line)) return LTT_ERR_NO_MEMORY;

  f->component_count = static_cast<uint16_t>(take_unsigned(t));
  f->second_number = static_cast<uint16_t>(take_unsigned(t));
  // Tested after the cut to 16 bits, so a count of 65536 is refused as well.
  if (f->component_count == 0) return LTT_ERR_NO_COMPONENTS;

  int32_t rc = parse_keys(e, t, f, kHeaderKeys);
  if (rc) return rc;
  // Runs after the keys so that it overrides a maxp_offset line. The table then starts right
  // behind the header and component blocks: with 3 components, at 4 * LTT_BLOCK_SIZE.
  if (f->version < 6) f->maxp_offset = (static_cast<uint32_t>(f->component_count) + 1u) * LTT_BLOCK_SIZE;

  uint32_t bytes = static_cast<uint32_t>(f->component_count) * static_cast<uint32_t>(sizeof(LttComponent));
  f->components = static_cast<LttComponent*>(e->alloc(e, bytes));
  if (!f->components) return LTT_ERR_NO_MEMORY;
  f->components_allocated = f->component_count;
  // All components are initialised before the first one is parsed, so freeing the font after a
  // failure in any of them finds null pointers rather than raw heap contents.
  for (uint32_t i = 0; i < f->component_count; ++i) ltt_component_init(&f->components[i], f);
  return 0;
}

int32_t parse_component(LttFont* f, LttComponent* c, const uint8_t* block, uint32_t size) {
  LttEngine* e = f->engine;
  Text t = text_of_block(block, size);
  if (!take_string(e, t, &c->line1)) return LTT_ERR_NO_MEMORY;
  if (!take_string(e, t, &c->line2)) return LTT_ERR_NO_MEMORY;
  c->number1 = take_unsigned(t);
  c->number2 = take_unsigned(t);
  c->number3 = static_cast<uint16_t>(take_unsigned(t));
  // Files before version 4 have no fourth number. Reading one there would consume a character of
  // the first key and lose that line.
  c->number4 = f->version >= 4 ? static_cast<uint16_t>(take_unsigned(t)) : 0;
  return parse_keys(e, t, c, kComponentKeys);
}

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// The count is in 16-bit values, not bytes: an adjustment record is 3 of them, a group-types entry
// 2.
void decode_be16(uint16_t* to, const uint8_t* from, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) to[i] = be16(from + 2 * i);
}

// The group-types count is a u32 in the file but its loaded count is a u16;
// a larger table cannot be held and counts as a table outside the file.
bool group_count_fits(uint32_t count) { return count <= 0xFFFFu; }

// Covers the offsets 0xFFFF0000 to 0xFFFFFFFF, which are -65536 to -1 as signed numbers.
bool group_offset_is_negative(uint32_t offset) {
  int32_t s = static_cast<int32_t>(offset);
  return s >= -65536 && s <= -1;
}

bool inside(uint32_t image_size, uint32_t offset, uint64_t length) {
  // The sum is made in 64 bits, so an offset near 0xFFFFFFFF cannot wrap round and pass. A range
  // that ends exactly at the image's end is accepted.
  return static_cast<uint64_t>(offset) + length <= image_size;
}

}  // namespace

extern "C" {

// Result in 16.16 fixed point, read from the first line only. For "1.5" the whole part gives
// 0x10000 and the digit 5 adds (5 * 65536 + 5) / 10 = 32768, together 0x18000. Text without a
// number gives 0.
int32_t ltt_parse_fixed(const char* text, const char* end) {
  const char* line_end = static_cast<const char*>(memchr(text, '\n', static_cast<size_t>(end - text)));
  if (line_end) end = line_end;
  Number n = read_number(text, end, 10);
  // Shifted as unsigned, because shifting a negative or large signed value could overflow.
  uint32_t v = static_cast<uint32_t>(as_signed(n)) << 16;
  const char* p = n.after;
  if (p < end && *p == '.') {
    ++p;
    uint32_t scale = 1;
    // Each digit is rounded on its own and added. By the seventh even a 9 adds (589824 + 5000000)
    // / 10000000 = 0, so further digits could not change the result.
    for (int k = 1; k <= 7 && p < end && *p >= '0' && *p <= '9'; ++k, ++p) {
      scale *= 10u;
      uint32_t d = static_cast<uint32_t>(*p - '0');
      v += (d * 65536u + scale / 2u) / scale;
    }
  }
  return static_cast<int32_t>(v);
}

// The font comes from the engine's heap and is given back with ltt_free. Null means no engine or
// no memory.
LttFont* ltt_new(LttEngine* engine) {
  if (!engine) return nullptr;
  LttFont* f = static_cast<LttFont*>(engine->alloc(engine, sizeof(LttFont)));
  if (!f) return nullptr;
  ltt_init(engine, f);
  return f;
}

int32_t ltt_init(LttEngine* engine, LttFont* f) {
  // Clears without releasing, so a font that already holds loaded data must go through
  // ltt_free_contents first.
  memset(f, 0, sizeof *f);
  f->engine = engine;
  f->second_number = 0xFFFF;
  return 0;
}

void ltt_component_init(LttComponent* c, LttFont* owner) {
  memset(c, 0, sizeof *c);
  // The defaults in 16.16 are 6.0 for bold_percent and 15.0 for italic_angle.
  c->bold_percent = 0x60000;
  c->italic_angle = 0xF0000;
  c->owner = owner;
}

// Releases what the component owns, not the component, which is part of the font's array. With the
// pointers cleared, a second call does nothing. adjustments_count stays, so ltt_find_adjustment
// then reports the table as not loaded.
void ltt_component_free(LttEngine* engine, LttComponent* c) {
  release(engine, c->line1);
  release(engine, c->line2);
  release(engine, c->target_callback_id);
  release(engine, c->target_directory);
  release(engine, c->adjustments);
  c->line1 = c->line2 = c->target_callback_id = c->target_directory = nullptr;
  c->adjustments = nullptr;
  c->adjustments_loaded = 0;
}

// Works on a font in any state after ltt_init, including one left half filled by a failed load,
// and may be called twice. The engine pointer and the plain numbers are kept.
void ltt_free_contents(LttFont* f) {
  if (!f || !f->engine) return;
  LttEngine* e = f->engine;
  if (f->names) {
    for (uint32_t i = 0; i < f->name_count; ++i) release(e, f->names[i]);
    release(e, f->names);
  }
  release(e, f->extra_line);
  release(e, f->subfamily);
  release(e, f->file_version);
  if (f->components) {
    // Goes by the allocated count, not component_count, which is set earlier and can be non-zero
    // while there is no array.
    for (uint32_t i = 0; i < f->components_allocated; ++i) ltt_component_free(e, &f->components[i]);
    release(e, f->components);
  }
  release(e, f->group_types);
  f->names = nullptr;
  f->name_count = 0;
  f->extra_line = f->subfamily = f->file_version = nullptr;
  f->components = nullptr;
  f->components_allocated = 0;
  f->group_types = nullptr;
  f->group_types_loaded = 0;
}

void ltt_free(LttFont* f) {
  if (!f) return;
  // Read first, because the engine is needed to free the font that holds the pointer. This is for
  // fonts from ltt_new; storage the caller owns and set up with ltt_init takes ltt_free_contents
  // instead.
  LttEngine* e = f->engine;
  ltt_free_contents(f);
  if (e) e->release(e, f);
}

// The image is only read: strings are copied and tables decoded into the engine's heap, so it can
// be dropped after the call. Returns 0 or an LTT_ERR code; after an error the font keeps what was
// loaded until ltt_free_contents.
int32_t ltt_load_from_memory(LttFont* f, const uint8_t* image, uint32_t image_size, uint8_t load_adjustments) {
  if (!image || !check_magic(image, image_size)) return LTT_ERR_BAD_MAGIC;
  // The header's size depends on the version, so the version is read first from as much of the
  // image as exists, up to two blocks.
  uint32_t version = read_version(image, image_size < kHeaderSizeV7 ? image_size : kHeaderSizeV7);
  if (version > LTT_MAX_VERSION) return LTT_ERR_VERSION;
  const uint32_t h = header_size(version);
  if (image_size < h) return LTT_ERR_SHORT_READ;

  int32_t rc = parse_header(f, image, h);
  if (rc) return rc;

  for (uint32_t i = 0; i < f->component_count; ++i) {
    uint32_t at = h + LTT_BLOCK_SIZE * i;
    if (!inside(image_size, at, LTT_BLOCK_SIZE)) return LTT_ERR_SHORT_READ;
    rc = parse_component(f, &f->components[i], image + at, LTT_BLOCK_SIZE);
    if (rc) return rc;
  }

  LttEngine* e = f->engine;
  // Tables are read only after all component blocks have parsed. With load_adjustments 0 the
  // counts stay set without a table, and ltt_find_adjustment answers with LTT_ERR_NO_ADJUSTMENTS.
  if (load_adjustments) {
    for (uint32_t i = 0; i < f->component_count; ++i) {
      LttComponent* c = &f->components[i];
      if (c->adjustments_count == 0) continue;
      // Six bytes for each record of three 16-bit values.
      uint32_t bytes = c->adjustments_count * 6u;
      if (!inside(image_size, c->adjustments_offset, bytes)) return LTT_ERR_SHORT_READ;
      c->adjustments = static_cast<uint16_t*>(e->alloc(e, bytes));
      if (!c->adjustments) return LTT_ERR_NO_MEMORY;
      c->adjustments_loaded = c->adjustments_count;
      decode_be16(c->adjustments, image + c->adjustments_offset, c->adjustments_count * 3u);
    }
  }

  if (f->group_types_count != 0) {
    if (group_offset_is_negative(f->group_types_offset)) return LTT_ERR_GROUP_OFFSET;
    // Must come before the multiplication: a count of 0x40000000 times 4 would wrap to 0 bytes and
    // pass the range check.
    if (!group_count_fits(f->group_types_count)) return LTT_ERR_SHORT_READ;
    uint32_t bytes = f->group_types_count * 4u;
    if (!inside(image_size, f->group_types_offset, bytes)) return LTT_ERR_SHORT_READ;
    f->group_types = static_cast<uint16_t*>(e->alloc(e, bytes));
    if (!f->group_types) return LTT_ERR_NO_MEMORY;
    f->group_types_loaded = static_cast<uint16_t>(f->group_types_count);
    decode_be16(f->group_types, image + f->group_types_offset, f->group_types_count * 2u);
  }
  return 0;
}

namespace {

// Reads a table of count u16 values at offset from the stream into a new
// block of the engine's heap.
int32_t read_table(LttEngine* e, void* stream, uint32_t offset, uint32_t values, uint16_t** out) {
  // The count is in 16-bit values. The raw bytes go into a temporary block and are decoded into a
  // second one, which the caller owns; *out is written only on success.
  uint32_t bytes = values * 2u;
  uint8_t* raw = static_cast<uint8_t*>(e->alloc(e, bytes));
  if (!raw) return LTT_ERR_NO_MEMORY;
  if (e->seek(e, stream, offset) != 0 || e->read(e, stream, raw, bytes) != bytes) {
    e->release(e, raw);
    return LTT_ERR_SHORT_READ;
  }
  uint16_t* table = static_cast<uint16_t*>(e->alloc(e, bytes));
  if (!table) {
    e->release(e, raw);
    return LTT_ERR_NO_MEMORY;
  }
  decode_be16(table, raw, values);
  e->release(e, raw);
  *out = table;
  return 0;
}

}  // namespace

// Follows the same steps as ltt_load_from_memory, with a seek and a read in place of each range
// check; a short read gives LTT_ERR_SHORT_READ. The stream is left open, wherever the last read
// ended.
int32_t ltt_load_from_file(LttFont* f, void* stream, uint8_t load_adjustments) {
  LttEngine* e = f->engine;
  // One buffer serves the header (up to two blocks) and then each component
  // block; it is one byte longer than the text so that it can be terminated.
  uint8_t* buffer = static_cast<uint8_t*>(e->alloc(e, kHeaderSizeV7 + 1));
  if (!buffer) return LTT_ERR_NO_MEMORY;
  // Declared ahead of the first goto, since C++ does not allow a jump past an initialisation into
  // its scope.
  int32_t rc = 0;
  uint32_t version = 0;
  uint32_t h = kHeaderSize;

  if (e->seek(e, stream, 0) != 0 || e->read(e, stream, buffer, kHeaderSize) != kHeaderSize) {
    rc = LTT_ERR_SHORT_READ;
    goto done;
  }
  buffer[kHeaderSize] = 0;
  if (!check_magic(buffer, kHeaderSize)) {
    rc = LTT_ERR_BAD_MAGIC;
    goto done;
  }
  version = read_version(buffer, kHeaderSize);
  if (version > LTT_MAX_VERSION) {
    rc = LTT_ERR_VERSION;
    goto done;
  }
  h = header_size(version);
  if (h > kHeaderSize) {
    // No seek here: the stream already stands behind the first block. The second block overwrites
    // the 0 placed after the first, so that the two form one text.
    if (e->read(e, stream, buffer + kHeaderSize, h - kHeaderSize) != h - kHeaderSize) {
      rc = LTT_ERR_SHORT_READ;
      goto done;
    }
    buffer[h] = 0;
  }
  rc = parse_header(f, buffer, h);
  if (rc) goto done;

  // Each block overwrites the header or the component before it. That works because the parsers
  // copy every string they keep.
  for (uint32_t i = 0; i < f->component_count; ++i) {
    if (e->seek(e, stream, h + LTT_BLOCK_SIZE * i) != 0 ||
        e->read(e, stream, buffer, LTT_BLOCK_SIZE) != LTT_BLOCK_SIZE) {
      rc = LTT_ERR_SHORT_READ;
      goto done;
    }
    buffer[LTT_BLOCK_SIZE] = 0;
    rc = parse_component(f, &f->components[i], buffer, LTT_BLOCK_SIZE);
    if (rc) goto done;
  }

  if (load_adjustments) {
    for (uint32_t i = 0; i < f->component_count; ++i) {
      LttComponent* c = &f->components[i];
      if (c->adjustments_count == 0) continue;
      rc = read_table(e, stream, c->adjustments_offset, c->adjustments_count * 3u, &c->adjustments);
      if (rc) goto done;
      // Set only after the table was read, so the loaded count never describes a missing table.
      c->adjustments_loaded = c->adjustments_count;
    }
  }

  if (f->group_types_count != 0) {
    if (!group_count_fits(f->group_types_count)) {
      rc = LTT_ERR_SHORT_READ;
      goto done;
    }
    rc = read_table(e, stream, f->group_types_offset, f->group_types_count * 2u, &f->group_types);
    if (rc) goto done;
    f->group_types_loaded = static_cast<uint16_t>(f->group_types_count);
  }

done:
  // Success and every failure after the allocation meet here, so the buffer is released exactly
  // once.
  e->release(e, buffer);
  return rc;
}

// record[0] is the value to look up on entry; on return record holds the last entry whose first
// value is not above it. Entries must be sorted by that value. With entries starting at 10 and 20,
// looking up 15 gives the first entry and a range end of 19; looking up 5 gives zeros and 9;
// looking up 25 gives the second entry and 0xFFFF.
int32_t ltt_find_adjustment(const LttComponent* c, uint16_t record[3], uint16_t* range_end) {
  // Saved before the next line clears it, since record is both input and output.
  const uint16_t v = record[0];
  record[0] = record[1] = record[2] = 0;
  *range_end = 0xFFFF;
  // A table that is declared but not loaded is an error. A component with no adjustments at all
  // returns 0, with zeros and the full range.
  if (c->adjustments_count != 0 && (!c->adjustments || c->adjustments_loaded == 0)) return LTT_ERR_NO_ADJUSTMENTS;
  const uint32_t n = c->adjustments ? c->adjustments_loaded : 0;
  for (uint32_t i = 0; i < n; ++i) {
    const uint16_t* r = c->adjustments + 3 * i;
    // The first entry above the value ends the search. It is at least 1 here, so subtracting 1 for
    // the range end cannot wrap.
    if (r[0] > v) {
      *range_end = static_cast<uint16_t>(r[0] - 1);
      return 0;
    }
    record[0] = r[0];
    record[1] = r[1];
    record[2] = r[2];
  }
  return 0;
}

}  // extern "C"
