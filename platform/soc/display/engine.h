// The display controller's drawing engine: it executes render lists of 32-bit
// command words from video memory into 8-, 16- and 32-bit pixel buffers.
//
// ---------------------------------------------------------------------------
// Addresses
// ---------------------------------------------------------------------------
// Address operands and address registers name video memory by their low 27 bits:
// an operand a means physical 0x08000000 | (a & 0x07FFFFFF), so a full physical
// address and one masked to 26 or 27 bits mean the same byte. Every byte an
// operation reads or writes must lie in the video-memory arena outside its first
// 64 KB (physical 0x08010000..0x0BFFFFFF); anything else is a fault.
//
// ---------------------------------------------------------------------------
// Pixels
// ---------------------------------------------------------------------------
// 16-bit pixel: 0x8000 | RGB555 (red bits 10-14, green 5-9, blue 0-4); bit 15 is
//   a one-bit alpha (1 = opaque) wherever an operation is asked to honour it.
// 32-bit pixel: 0xAARRGGBB (alpha in the top byte).
// 8-bit pixel: one value (an alpha map, a coverage map, a palette index).
// The foreground register holds a 16-bit device colour; written into a 32-bit
// target it becomes 0xAARRGGBB with each 5-bit channel widened (c << 3 | c >> 2)
// and alpha 0xFF when bit 15 is set (else 0); into an 8-bit target its low byte.
// Blending with alpha a (0..255) computes, per channel, (s x a + d x (255 - a) +
// 127) / 255 at the channel's width (5 bits in 16-bit pixels, 8 bits otherwise);
// a 16-bit result gets bit 15 set, a 32-bit result alpha a + da x (255 - a) / 255.
// a = 255 writes the source pixel unchanged and a = 0 leaves the target as it is.
//
// ---------------------------------------------------------------------------
// Coordinates
// ---------------------------------------------------------------------------
// Target pixel (x, y) is at target address + (y x pitch + x) x bytes per pixel;
// pixels left of column 0, above row 0 or at column >= pitch are never written.
// A point operand is one word x | y << 16 of two signed 16-bit pixel coordinates;
// a point stands for the centre of its pixel. Sizes and the x/y fields of
// rectangle operations are 12 bits each (x & 0xFFF | (y & 0xFFF) << 16).
// Sub-pixel operands are 16.16 fixed point with integer values on pixel edges:
// pixel (i, j) is covered when its centre (i + 0.5, j + 0.5) is inside the shape,
// edges on the left or top belonging to the shape (a shared edge is drawn once).
// While clipping is on (register 0x108 bit 0x100 or 0x200), only pixels with
// clip x0 <= x <= clip x1 and clip y0 <= y <= clip y1 are written; a clip with
// x1 < x0 or y1 < y0 writes nothing.
//
// ---------------------------------------------------------------------------
// Registers (loaded by 0xF1nnrrrr words; every other register number is a fault)
// ---------------------------------------------------------------------------
// 0x0030..0x0035 texture mapping, 16.16: u = [30] + [31] x dx + [32] x dy,
//                v = [33] + [34] x dx + [35] x dy in texels, dx, dy measured from
//                the origin of a 0x05600000 span (identity 0, 1, 0, 0, 0, 1).
// 0x0036..0x0038 texture environment (recorded; no effect).
// 0x009A         engine control (recorded; no effect).
// 0x0108         mode: bits 0x18000 target format (0x8000 16-bit, 0 8-bit,
//                0x10000 32-bit, 0x18000 none: drawing then faults); bits 0x300
//                clip on.
// 0x0109         line set-up: bits 24-28 line width - 1; bit 0x80 lines blend
//                with the alpha register.
// 0x010A         fill and span source: bit 0x20000000 spans and textured
//                primitives take their colour from the texture unit (else the
//                foreground); bit 0x80 fans, spans and textured primitives blend
//                with the alpha register; bits 8-11 raster operation (6 = source
//                copy, the only one).
// 0x010B         texture sampling: bit 0x20 bilinear filtering (else nearest);
//                bit 0x200000 16-bit texels carry alpha in bit 15 (clear =
//                transparent), 32-bit texels in their top byte.
// 0x010C         copy source: bit 0x2 16-bit source pixels of copies and alpha-map
//                blends whose bit 15 is clear are not drawn.
// 0x0110, 0x0111 target address; target pitch in pixels of the target format.
// 0x0113         texture address. Texture rows are tw pixels apart (8-bit
//                textures: max(tw, 8) bytes); texels have the target's format.
// 0x0115..0x0118 clip x0, x1, y0, y1 (inclusive, 12 bits each).
// 0x0119         texture size: tw in bits 0-12, th in bits 16-28.
// 0x011B         (recorded; no effect).
// 0x011D         alpha-map address for 0x1F000000 (the render layer writes it
//                rounded down to 64 bytes and moves the rest into x / y).
// 0x0120         foreground colour (16-bit device colour); 0x0121 background
//                (recorded); 0x0122 alpha 0..255 (low byte).
// 0x2010         vertex format of 0x30000000: 0x60 one point word; 0x28 four
//                16.16 words x, y, u, v (u, v as fractions of tw, th). Other
//                values make a vertex a fault.
//
// ---------------------------------------------------------------------------
// Command words (operands follow the word; anything not listed is a fault)
// ---------------------------------------------------------------------------
// 0x40000000                    start: every register to its reset value (all
//                               0 except 0x010A = 0x600, 0x2010 = 0x60 and the
//                               identity texture mapping; so an 8-bit target).
// 0x41000000 + 4, 0x42000000 + 2, 0x43000000 + 16, 0x44000000 + 4,
// 0x45000000 + 2                geometry unit: 2-D scale/offset, depth
//                               scale/offset, 4 x 4 matrix, viewport x0, x1, y0,
//                               y1, depth range (16.16). Recorded; points are
//                               always taken in target pixels.
// 0xC1100000 + 1                pipeline configuration word (recorded).
// 0xF1nnrrrr + nn               register load: nn (1..255) words into registers
//                               rrrr, rrrr + 1, ...
// 0xF0C10000                    wait until every earlier operation has finished.
// 0xFF000000                    no operation.
// 0xFD000000                    end of list: the engine stops and reports the
//                               list finished. A list must end with it; running
//                               past its last word without one is a fault.
// 0x09410000 + pos, size        opaque fill of size (w | h << 16) at pos (x | y <<
//                               16, 12 bits each) with the foreground.
// 0x0F440000 + 7                copy a rectangle in the target's pixel format:
//                               source address, source pitch (pixels), source
//                               x | y << 16, destination address, destination
//                               pitch, destination x | y << 16, w | h << 16.
//                               Overlap is handled. Register 0x10C bit 0x2 skips
//                               transparent 16-bit source pixels. A source
//                               rectangle wider than its pitch is a fault.
// 0x1F000000 + 7                blend through an alpha map into the target:
//                               colour address, colour pitch (pixels), colour
//                               x | y << 16, alpha pitch (bytes), alpha x | y <<
//                               16 (from register 0x11D), destination x | y <<
//                               16, w | h << 16; each pixel blends with its alpha
//                               map byte. (Emitted as 0xF101011D, alpha address,
//                               0x1F000000, ....) Either source wider than its
//                               pitch is a fault.
// 0x05600000 + 9                span (trapezoid), 16.16: top y, left x at the
//                               top, left x step per line, texture origin x,
//                               texture origin y offset from the top, right x
//                               (exclusive) at the top, right x step per line,
//                               0, height. Colour and blending by register
//                               0x010A; textured through the mapping registers.
// 0x73000000 + point            thin line: start point.
// 0x04380001 + point            thin line: draw from the start point to this
//                               point, both ends included, foreground colour,
//                               line width from register 0x109 (the extra
//                               pixels across the line: width 2 adds the next
//                               row or column, 3 one on either side); blended
//                               when register 0x109 bit 0x80 is set.
// 0x71FF0000 + point            triangle fan: first vertex.
// 0x71FF0001 + point            triangle fan: second vertex of the next triangle.
// 0x07620002 + point            triangle fan: third vertex; fills the triangle
//                               (first, second, third) with the foreground,
//                               blended by register 0x010A.
// 0xCE000000 + colour           colour (16-bit device colour) of solid
//                               primitives (0xE1 words).
// 0xE1110000                    begin solid lines: vertex pairs, each a wide line.
// 0xE1150000                    begin a solid line strip (a wide polyline).
// 0x21180000                    begin a textured fan (a quadrilateral of 4 points).
// 0x30000000 + 1 or 4           vertex (format by register 0x2010).
// 0xE3000000, 0x23000000        end the primitive and draw it. Wide lines are
//                               line width (register 0x109) wide with square
//                               ends reaching half the width past each end
//                               point; the union of all segments is drawn once,
//                               blended when register 0x109 bit 0x80 is set.
//                               The textured fan draws triangles (v0, vk, vk+1)
//                               sampled at (u x tw, v x th), blended by 0x010A;
//                               a pixel's coordinates are its centre's
//                               barycentric mix of the corners', rounded to the
//                               nearest 1/65536 texel (halves up).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace soc::display {

class DrawingEngine {
 public:
  DrawingEngine();

  // Executes the list of n words at physical address list on the calling thread.
  // True when the list reached its end word; false when a fault ended it (the
  // fault is recorded with soc::record_fault and kept in last_fault()).
  bool run(uint32_t list, uint32_t n);

  // Serialises every operation with bus (the composition takes it too).
  void set_bus_lock(std::mutex* bus) { bus_ = bus; }

  // Draws every pixel through the plain per-pixel paths instead of the row
  // and span fast paths (same pixels, much slower); for comparison tests.
  void set_reference_paths(bool on) { reference_ = on; }
  // Lets the fast paths use AVX2 loops where the CPU has them (the default);
  // off: their SSE2 loops only (the same pixels). For comparison tests.
  void set_wide_vectors(bool on) { wide_ = on; }

  uint32_t reg(uint32_t r) const { return r < regs_.size() ? regs_[r] : 0; }
  const std::string& last_fault() const { return last_fault_; }
  uint64_t lists_run() const { return lists_; }

  struct Vertex {
    int32_t x, y, u, v;  // 16.16; u, v fractions of tw, th
  };

 private:
  bool fault(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void reset();
  bool exec_copy(const uint32_t* op);
  bool exec_fill(const uint32_t* op);
  bool exec_alpha_blend(const uint32_t* op);
  bool exec_span(const uint32_t* op);
  bool exec_thin_line(uint32_t p0, uint32_t p1);
  bool exec_triangle(uint32_t p0, uint32_t p1, uint32_t p2);
  bool exec_primitive();

  std::vector<uint32_t> regs_;
  std::mutex* bus_ = nullptr;
  bool reference_ = false;
  bool wide_ = true;
  std::string last_fault_;
  uint64_t lists_ = 0;
  uint32_t list_ = 0, word_ = 0;
  // Thin line, fan and primitive state.
  uint32_t line_start_ = 0;
  uint32_t fan_first_ = 0, fan_second_ = 0;
  uint32_t solid_colour_ = 0;
  uint32_t prim_ = 0;  // begin word of the open primitive, 0 = none
  std::vector<Vertex> verts_;
  std::vector<uint8_t> mask_;
  std::vector<uint8_t> texels_, alphas_;  // one row of samples before blending
  std::vector<uint64_t> columns_;         // texel columns of a bilinear row
  std::vector<uint32_t> widened_;         // 16-bit texture rows widened for it
  std::vector<int32_t> taps_, tap_weights_;  // texel columns and weights of a scaled row
  uint32_t geometry_[32] = {};
  uint32_t pipeline_ = 0;
};

}  // namespace soc::display
