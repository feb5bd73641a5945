// The display controller of the simulated display processor: its register window,
// its drawing engine (engine.h), the vertical retrace of its two outputs and the
// composed picture of display 0.
//
// ---------------------------------------------------------------------------
// Register window: 256 KB at physical 0xF1FC0000, interrupt 32
// ---------------------------------------------------------------------------
// Drivers map it with mmap (protection 0xB00, flags 0x10001, fd NOFD, offset
// 0xF1FC0000; see kernel/physmem/physmem.h) and reach every register through the
// accessors in8/in16/in32/out8/out16/out32 at mapped base + offset; the mapped
// base must never be dereferenced. Registers are little-endian bytes: any register
// may be read or written as a byte, a half-word or a word (aligned), and a narrow
// access reaches just its bytes (the divider byte 0x10101 and the layer-enable
// half-word 0x10102 are parts of the control word 0x10100). Every register keeps
// what was written, except:
//   0x20 interrupt status (read: the pending bits): 0x02 drawing list finished,
//        0x04 retrace of display 0, 0x40 retrace of display 1. A write
//        acknowledges the bits written as 0 and keeps the bits written as 1
//        (write the complement of a bit to acknowledge it; writing 0 clears all).
//   0x24 interrupt mask. Interrupt 32 is requested whenever status & mask becomes
//        non-zero: when a bit arises, when the mask is set while it is pending,
//        and when an acknowledge leaves one pending.
//   0x40 list address (physical), 0x44 list length in words (low 24 bits).
//   0x48 byte: writing a value with bit 0 set starts the list; reads 1 while the
//        drawing engine runs a list, else 0. Starting while a list runs is a fault
//        (the start is ignored). A finished list (or one that faulted) sets
//        status 0x02.
// Display d's registers lie at their display-0 offset + d x 0x2000. Display 0's
// layers, bottom (0) to top (5):
//   layer:          0        1        2        3        4        5
//   mode word       0x10020  0x10030  0x10040  0x10058  0x10070  0x10088
//   base address    0x10024  0x10034  0x10044  0x1005C  0x10074  0x1008C
//   start address   0x10028  0x10038  0x10048  0x10060  0x10078  0x10090
//   cut x, y (u16)  0x1002C  -        0x10054  0x1006C  0x10084  0x1009C
//   format word     0x10110  0x10120  0x10130  0x10140  0x10150  0x10160
//   x, y, w, h - 1  0x10114  0x10018  0x10134  0x10144  0x10154  0x10164
//   blend word      0x100B4  0x10188  0x1018C  0x10190  0x10194  0x10198
//   key colour      0x101A0  0x101A4  0x101A8  0x101AC  0x101B0  0x101B4
//   mode word: bit 31 = 16 or 32 bits per pixel (clear: 8-bit palette indices),
//     bits 16-23 stride / 64, bits 0-11 lines - 1; the buffer is base .. base +
//     stride x lines, and nothing outside it is ever fetched.
//   format word: bit 30 = 32 bits per pixel (with mode bit 31); other bits kept.
//   start address: the first pixel fetched; row r of the layer starts at start +
//     r x stride. x, y: where that pixel appears on the display; w pixels of h
//     lines are shown, cut by the display's edges. The cut registers are kept
//     (the start address already skips what is cut off).
//   blend word: bit 16 blending on, bit 13 by per-pixel alpha (16-bit: bit 15 of
//     the pixel, 1 = opaque; 32-bit: the top byte), bit 14 by the constant in bits
//     0-7; both multiply. 0 = opaque.
//   key colour: bit 31 = no key; else pixels whose RGB555 equals bits 0-14 are
//     transparent.
//   control word 0x10100: byte 0x10101 pixel-clock divider; half-word 0x10102
//     layer enable: bit n shows layer n, bit 15 turns the output on.
//   palette 0x10400 + 4 x index: 0x00RRGGBB (8-bit layers).
// Everything else (0x10170, 0x10180, 0x10184, 0x100A0..0x100C2, cursor pattern
// addresses 0x100A4 / 0x100AC, display 1) is kept and has no visible effect.
//
// ---------------------------------------------------------------------------
// Retrace and picture
// ---------------------------------------------------------------------------
// Both displays retrace together at 60 Hz: status 0x04 and 0x40 are set and
// interrupt 32 requested; the retrace handler may then reprogram the layers,
// and at the end of the blanking interval (once the handler has acknowledged
// 0x04, at most a few milliseconds later) the layer registers are latched and
// display 0 is composed into a 1280 x 422 RGB picture: black, then every
// enabled layer bottom to top; all black while the output is off. So what the
// handler programs at a retrace shows in that retrace's picture. A retrace
// composes anew when a register of display 0 (0x10000..0x107FF) was written or a
// drawing list finished since the last one; otherwise its picture is the last
// one (so pixels the CPU writes into a shown buffer appear once either happens).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace soc::display {

constexpr uint64_t kWindowBase = 0xF1FC0000u;
constexpr uint32_t kWindowSize = 0x40000u;
constexpr int kIrq = 32;
constexpr int kWidth = 1280;
constexpr int kHeight = 422;

// Attaches the controller to the register bus and starts its drawing-engine and
// retrace threads; later calls only attach it again when it is not attached (a
// stand-in held the window: that is recorded as a fault). Mapping the window
// with mmap calls it while no device owns the window, so a driver finds the
// controller there; the functions below create it (unattached) when needed.
// Retraces run at 60 Hz of real time until set_retrace_manual(true).
void install();

struct Picture {
  int width = kWidth;
  int height = kHeight;
  uint64_t frame = 0;        // retrace number that composed it (0: none yet)
  std::vector<uint8_t> rgb;  // width x height x 3, rows top to bottom
  const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// The latest composed picture (all black before the first retrace).
Picture latest_picture();
// Writes a picture as an 8-bit RGB PNG; false when the file cannot be written.
bool save_png(const Picture& picture, const std::string& path);
// The next composed picture is also written to path (one request at a time
// each; requests made before a retrace are all served by it).
void request_snapshot(const std::string& path);

// A viewer of display 0 (the desk window): after every retrace that composed a
// new picture the controller hands a copy over, on its retrace thread. The
// listener must only take it and return, never wait. Null removes it.
using PictureListener = std::function<void(std::shared_ptr<const Picture>)>;
void set_picture_listener(PictureListener listener);

// Retraces so far, and waiting for n more (false on timeout).
uint64_t retraces();
bool wait_retraces(uint64_t n, std::chrono::milliseconds timeout);

// Manual retraces (tests): no automatic retrace while manual; step_retrace runs
// n retraces on the calling thread. In interrupt step mode (soc::set_step_mode)
// each retrace dispatches pending interrupts on the calling thread until the
// retrace is acknowledged or nothing more is dispatchable; otherwise it waits up
// to 100 ms for the interrupt thread's handler to acknowledge it. Then it
// composes.
void set_retrace_manual(bool manual);
void step_retrace(int n = 1);

// Drawing engine: waits until no list runs (false on timeout); lists run so far.
bool wait_engine_idle(std::chrono::milliseconds timeout);
uint64_t lists_completed();

// Faults recorded by the controller (and every other device model).
std::vector<std::string> faults();

// Tests: waits for the engine, then every register 0 (display off, interrupts
// masked, nothing pending), the engine's registers reset, the picture black and
// the retrace count kept. The retrace mode is kept.
void reset_for_test();

}  // namespace soc::display
