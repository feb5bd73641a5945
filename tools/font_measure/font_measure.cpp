// font_measure: measures texts and glyph boxes of the linked font with the
// runtime's own font engine, at the pixel sizes and load flags the font layer
// draws with, for the design compiler.
//
//   font_measure --root DIR < requests > replies
//
// DIR is the target root that holds /fonts/LinkedFont.ltt. Requests are lines
// of words; characters are written as hexadecimal code points:
//   font PX            the pixel size of the lines that follow (x and y size)
//   text C1 C2 ...     a text in that size, shaped as the runtime shapes it:
//                      replies "LEFT WIDTH", its left bearing and its width as
//                      the engine measures it
//   glyphs C1 C2 ...   a text whose glyphs join the size's glyph box: no reply
//   widths C1 C2 ...   a text whose glyphs join the box's width only: no reply
//   box                replies "WIDTH ASCENT DESCENT": the widest glyph map over
//                      every glyph of the size's lines, and the most rows above
//                      and below the baseline over the glyphs of its texts and
//                      glyph lines
// A text's glyphs also join the box. Exit status 0, or 1 with a message on
// standard error (a font that does not start, a glyph the engine cannot
// render, a request that does not read).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "egl_font.h"

namespace {

const char kUsage[] =
    "usage: font_measure --root DIR < requests\n"
    "Measures texts and glyph boxes of the linked font under DIR/fonts with the runtime's font engine.\n"
    "  font PX | text HEX... | glyphs HEX... | box   (one request a line; see the source)\n";

struct Glyph {
  int32_t left, advance, width, top, height;
};

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "font_measure: %s\n", why.c_str());
  std::exit(1);
}

class Measure {
 public:
  void size(int32_t px) {
    if (px < 1 || px > 255) fail("a pixel size of " + std::to_string(px) + " is out of range");
    FsState* s = eglFontEngine.state;
    // The font layer's scale: the whole pixel size in x and y, forced auto-hinting.
    FS_set_scale(s, px << 16, 0, 0, px << 16);
    if (FS_error(s) != 0) fail("the font engine refuses the size " + std::to_string(px));
    FS_set_flags(s, FLAGS_FORCE_AUTOHINT);
    if (FS_error(s) != 0) fail("the font engine refuses forced auto-hinting");
    px_ = px;
    width_ = ascent_ = descent_ = 0;
    glyphs_.clear();
  }

  // Shapes a text; returns its records' glyphs (0 for one the font lacks).
  std::vector<uint16_t> shape(const std::wstring& text) {
    if (px_ == 0) fail("a text before any \"font\" line");
    const int32_t n = static_cast<int32_t>(text.size());
    const int32_t records = egl_ShapeText(n, text.c_str());
    if (records < 0) fail("the text cannot be shaped");
    std::vector<uint16_t> out;
    for (int32_t k = 0; k < records; ++k) out.push_back(eglFontEngine.text->chars[k].glyph);
    return out;
  }

  // A glyph as the glyph cache keeps it: advance and width in 8 bits, the left
  // bearing in a signed byte; null for a glyph that is not drawn.
  const Glyph* glyph(uint16_t index, bool rows = true) {
    if (index == 0 || index == 0xFFFE) return nullptr;
    auto it = glyphs_.find(index);
    if (it != glyphs_.end()) {
      if (rows) join_rows(it->second);
      return &it->second;
    }
    FsState* s = eglFontEngine.state;
    FsGlyphMap* map = FS_get_glyphmap(s, index, FS_MAP_GRAY8);
    if (map == nullptr) fail("the font engine cannot render glyph " + std::to_string(index));
    Glyph g{static_cast<int8_t>(map->left), static_cast<uint8_t>(map->advance), static_cast<uint8_t>(map->width),
            map->top, map->height};
    FS_free_glyphmap(s, map);
    if (g.width > width_) width_ = g.width;
    if (rows) join_rows(g);
    return &glyphs_.emplace(index, g).first->second;
  }

  void join_rows(const Glyph& g) {
    if (g.height <= 0) return;
    if (g.top > ascent_) ascent_ = g.top;
    if (g.height - g.top > descent_) descent_ = g.height - g.top;
  }

  // Left bearing and width of a text, as the engine's text extent sums them.
  void text(const std::wstring& t, int32_t* left, int32_t* width) {
    const std::vector<uint16_t> records = shape(t);
    const int32_t n = static_cast<int32_t>(t.size());
    int32_t w = 0, m = 0, lb = 0;
    bool first = true;
    const int32_t count = static_cast<int32_t>(records.size());
    for (int32_t k = 0; k < count; ++k) {
      const Glyph* g = glyph(records[k]);
      if (g == nullptr) continue;
      if (n == 1) {
        w = g->width;
        lb = g->left;
        continue;
      }
      if (first) {
        first = false;
        lb = g->left;
        w = -g->left;
      }
      const int32_t cur = w;
      const int32_t right = g->width + g->left;
      if (m < cur) m = right < g->advance ? cur + g->advance : cur + right;
      w = (k == count - 1) ? (right < g->advance ? cur + g->advance : cur + right) : cur + g->advance;
    }
    *left = lb;
    *width = w > m ? w : m;
  }

  void join(const std::wstring& t, bool rows) {
    for (uint16_t g : shape(t)) glyph(g, rows);
  }

  void box(FILE* out) const { std::fprintf(out, "%d %d %d\n", width_, ascent_, descent_); }

 private:
  int32_t px_ = 0;
  int32_t width_ = 0, ascent_ = 0, descent_ = 0;
  std::map<uint16_t, Glyph> glyphs_;
};

std::wstring codes(std::istringstream& in, int line) {
  std::wstring t;
  std::string word;
  while (in >> word) {
    char* end = nullptr;
    const unsigned long c = std::strtoul(word.c_str(), &end, 16);
    if (end == word.c_str() || *end != '\0' || c == 0 || c > 0x10FFFF) {
      fail("line " + std::to_string(line) + ": \"" + word + "\" is not a character code");
    }
    t.push_back(static_cast<wchar_t>(c));
  }
  if (t.empty()) fail("line " + std::to_string(line) + ": a text without characters");
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root;
  for (int i = 1; i < argc; ++i) {
    if ((std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0)) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc) {
      root = argv[++i];
      continue;
    }
    std::fputs(kUsage, stderr);
    return 1;
  }
  if (root.empty()) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  setenv("HMI_ROOT", root.c_str(), 1);
  // The font layer prints its messages on standard output: they go to standard
  // error, so that the replies alone are on standard output.
  std::fflush(stdout);
  FILE* out = fdopen(dup(1), "w");
  if (out == nullptr || dup2(2, 1) < 0) fail("cannot set up the output");
  if (startFontEngine() != 0) fail("the font engine does not start on " + root + "/fonts/LinkedFont.ltt");
  egl_SetTextDirection(0);
  Measure measure;
  std::string line;
  int number = 0;
  while (std::getline(std::cin, line)) {
    ++number;
    std::istringstream in(line);
    std::string key;
    if (!(in >> key)) continue;
    if (key == "font") {
      int32_t px = 0;
      if (!(in >> px)) fail("line " + std::to_string(number) + ": \"font\" needs a pixel size");
      measure.size(px);
    } else if (key == "text") {
      int32_t left = 0, width = 0;
      measure.text(codes(in, number), &left, &width);
      std::fprintf(out, "%d %d\n", left, width);
    } else if (key == "glyphs" || key == "widths") {
      measure.join(codes(in, number), key == "glyphs");
    } else if (key == "box") {
      measure.box(out);
    } else {
      fail("line " + std::to_string(number) + ": unknown request \"" + key + "\"");
    }
  }
  stopFontEngine();
  if (std::fclose(out) != 0) fail("cannot write the replies");
  return 0;
}
