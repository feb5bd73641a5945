/*
 * Shapes a text with HarfBuzz alone, from font file to glyph indices, with direction and script
 * fixed by the caller instead of being guessed from the text. Both public functions go through one
 * helper, which creates its HarfBuzz objects per call and releases them before returning.
 */
#include "reference_shaping.h"

#include <hb.h>

namespace reference_shaping {

namespace {

std::vector<uint32_t> shape(const std::string& font_file, const uint32_t* text, size_t count, hb_direction_t direction,
                            hb_script_t script) {
  hb_blob_t* blob = hb_blob_create_from_file(font_file.c_str());
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* font = hb_font_create(face);
  hb_buffer_t* b = hb_buffer_create();
  hb_buffer_add_utf32(b, text, static_cast<int>(count), 0, static_cast<int>(count));
  hb_buffer_set_direction(b, direction);
  hb_buffer_set_script(b, script);
  // Marks the text as complete at both ends, which lets HarfBuzz put a dotted circle under a mark
  // that opens it.
  hb_buffer_set_flags(b, static_cast<hb_buffer_flags_t>(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
  hb_shape(font, b, nullptr, 0);
  unsigned n = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(b, &n);
  std::vector<uint32_t> v;
  // After hb_shape the codepoint field holds a glyph index, no longer a character.
  for (unsigned i = 0; i < n; ++i) v.push_back(info[i].codepoint);
  hb_buffer_destroy(b);
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return v;
}

}  // namespace

std::vector<uint32_t> harfbuzz_rtl_arabic(const std::string& font_file, const uint32_t* text, size_t count) {
  return shape(font_file, text, count, HB_DIRECTION_RTL, HB_SCRIPT_ARABIC);
}

std::vector<uint32_t> harfbuzz_ltr_thai(const std::string& font_file, const uint32_t* text, size_t count) {
  return shape(font_file, text, count, HB_DIRECTION_LTR, HB_SCRIPT_THAI);
}

}  // namespace reference_shaping
