// Reader of the linked-font file: a text description that binds several
// component fonts, with their ranges and adjustments, into one logical font,
// followed by binary tables.
//
// File layout (text parts are 8-bit characters, lines end with "\n"; numbers
// are unsigned: decimal, 0x hexadecimal or 0 octal, unless said otherwise):
//   header block     512 bytes (1024 for version 7): "LTT\n", the version,
//                    the name count (not in version 1), the name lines, one
//                    more line, the component count and a second number, then
//                    key=value lines;
//   component blocks 512 bytes each, directly after the header block: two
//                    lines, three or four numbers, then key=value lines;
//   binary tables    big-endian u16 records at the absolute offsets the header
//                    and the components give (adjustments: triples, group
//                    types: pairs).
//
// The reader stores what it reads; what a value means is up to the font engine
// that owns the records. All memory comes from the engine's heap and a file is
// read through the engine's stream read and seek (LttEngine).
//
// Every offset and length taken from the file is checked against the image or
// the stream before it is used: a table that does not lie wholly inside a
// memory image, or that a stream cannot deliver, ends the load with
// LTT_ERR_SHORT_READ. A failed heap allocation ends it with
// LTT_ERR_NO_MEMORY. "targetmemptr=" is kept as a plain number only; the
// reader never uses a value from the file as an address.
#ifndef HMI_RENDER_LTT_LTT_H
#define HMI_RENDER_LTT_LTT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Error codes (the font engine's numbering).
#define LTT_ERR_SHORT_READ 106      // a short read or a table outside the file
#define LTT_ERR_NO_MEMORY 201       // the engine's heap is exhausted
#define LTT_ERR_NO_COMPONENTS 443   // component count 0
#define LTT_ERR_NAME_COUNT 445      // name count not within 1..9
#define LTT_ERR_VERSION 446         // version above 7
#define LTT_ERR_GROUP_OFFSET 447    // group-types offset between -65536 and -1
#define LTT_ERR_BAD_MAGIC 505       // the file does not start with "LTT\n"
#define LTT_ERR_NO_ADJUSTMENTS 521  // adjustment count without a loaded table

#define LTT_MAX_VERSION 7
#define LTT_MAX_NAMES 9
#define LTT_BLOCK_SIZE 512

// What the reader needs of the font engine that owns its records.
typedef struct LttEngine LttEngine;
struct LttEngine {
  // Heap of the engine: null when exhausted.
  void* (*alloc)(LttEngine* engine, uint32_t size);
  void (*release)(LttEngine* engine, void* block);
  // Stream access: read returns the number of bytes read; seek returns 0 on
  // success. The stream is the engine's own object.
  uint32_t (*read)(LttEngine* engine, void* stream, void* buffer, uint32_t count);
  int32_t (*seek)(LttEngine* engine, void* stream, uint32_t offset);
  void* context;  // for the engine's own use
};

typedef struct LttFont LttFont;

typedef struct LttComponent {
  char* line1;       // first text line (the engine uses it as the file name)
  char* line2;       // second text line
  uint32_t number1;  // the positional numbers
  uint32_t number2;
  uint16_t number3;
  uint16_t number4;  // versions 4 and above; 0 before
  uint16_t ttc_index;
  char* target_callback_id;
  char* target_directory;
  uint32_t target_memptr;  // a number only, never an address
  uint32_t target_offset;
  uint32_t target_length;
  uint32_t embedded_offset;
  uint32_t embedded_size;
  uint8_t bold;
  int32_t bold_percent;  // 16.16, default 6.0
  uint8_t italic;
  int32_t italic_angle;  // 16.16, default 15.0
  uint32_t plane1_range1;
  uint32_t plane1_range2;
  uint32_t plane2_range1;
  uint32_t plane2_range2;
  uint32_t plane14_range1;
  uint32_t plane14_range2;
  uint32_t adjustments_offset;
  uint16_t adjustments_count;
  uint16_t* adjustments;  // triples: key, first value, second value
  uint16_t adjustments_loaded;
  uint16_t group_primary;
  LttFont* owner;
} LttComponent;

struct LttFont {
  uint16_t version;
  uint16_t name_count;
  char** names;
  char* extra_line;
  char* subfamily;
  char* file_version;
  uint16_t component_count;
  uint16_t second_number;
  LttComponent* components;
  // The header keys, in key order.
  uint32_t name_offset;
  uint32_t name_size;
  uint32_t maxp_offset;
  uint32_t os2_offset;
  uint32_t head_offset;
  uint32_t hhea_offset;
  uint32_t vhea_offset;
  uint32_t post_offset;
  uint32_t cmap_offset;
  uint32_t cmap_size;
  uint32_t gdef_offset;
  uint32_t gdef_size;
  uint32_t gsub_offset;
  uint32_t gsub_size;
  uint32_t gpos_offset;
  uint32_t gpos_size;
  uint32_t group_types_offset;
  uint32_t group_types_count;
  uint16_t* group_types;  // pairs
  uint16_t group_types_loaded;
  uint16_t components_allocated;
  LttEngine* engine;
};

LttFont* ltt_new(LttEngine* engine);
int32_t ltt_init(LttEngine* engine, LttFont* f);
// The whole file is in memory: image_size bytes at image.
int32_t ltt_load_from_memory(LttFont* f, const uint8_t* image, uint32_t image_size, uint8_t load_adjustments);
int32_t ltt_load_from_file(LttFont* f, void* stream, uint8_t load_adjustments);
// record[0] = v on entry; see the reader for the lookup rule.
int32_t ltt_find_adjustment(const LttComponent* c, uint16_t record[3], uint16_t* range_end);
void ltt_free_contents(LttFont* f);
void ltt_free(LttFont* f);
void ltt_component_init(LttComponent* c, LttFont* owner);
void ltt_component_free(LttEngine* engine, LttComponent* c);

// 16.16 value of a decimal text such as "6.5" (the rule of "boldpercent=" and
// "italicangle="); the text ends at "\n", a 0 byte or end.
int32_t ltt_parse_fixed(const char* text, const char* end);

#ifdef __cplusplus
}
#endif

#endif
