// Display controller: register window, interrupt 32, list execution on the
// engine's thread, retrace, composition of display 0 and snapshots.
#include "soc/display/display.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "kernel/kernel.h"
#include "kernel/physmem/physmem.h"
#include "soc/core/intc.h"
#include "soc/core/regbus.h"
#include "soc/display/test_support.h"

namespace soc::display {
namespace {

using namespace std::chrono_literals;
using test::List;
using test::VideoBlock;
using test::xy;

constexpr uint16_t kRed = 0xFC00, kGreen = 0x83E0, kWhite = 0xFFFF;

std::atomic<int> g_list_irqs{0}, g_retrace_irqs{0};
uintptr_t g_base = 0;

// The driver's handler in miniature: status & mask read once, each bit
// acknowledged by writing its complement.
const struct sigevent* isr(void*, int) {
  const uint32_t st = in32(g_base + 0x20) & in32(g_base + 0x24);
  if (st & 0x02) {
    out32(g_base + 0x20, ~0x02u);
    ++g_list_irqs;
  }
  if (st & 0x04) {
    out32(g_base + 0x20, ~0x04u);
    ++g_retrace_irqs;
  }
  return nullptr;
}

class ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install();
    set_retrace_manual(true);
    soc::reset_for_test();
    reset_for_test();
    soc::set_step_mode(true);
    void* w = mmap(nullptr, kWindowSize, 0xB00, 0x10001, NOFD, kWindowBase);
    ASSERT_NE(w, MAP_FAILED);
    base_ = g_base = reinterpret_cast<uintptr_t>(w);
    g_list_irqs = 0;
    g_retrace_irqs = 0;
  }
  void TearDown() override {
    if (isr_id_ > 0) InterruptDetach(isr_id_);
    if (!expect_fault_) {
      EXPECT_TRUE(faults().empty()) << faults().front();
    }
    munmap(reinterpret_cast<void*>(base_), kWindowSize);
    soc::reset_for_test();
    reset_for_test();
  }

  void attach_isr() {
    isr_id_ = InterruptAttach(kIrq, isr, nullptr, 0, 0xD);
    ASSERT_GT(isr_id_, 0);
  }
  void drain() {
    while (soc::dispatch_pending()) {
    }
  }
  uint32_t r32(uint32_t o) { return in32(base_ + o); }
  void w32(uint32_t o, uint32_t v) { out32(base_ + o, v); }
  void w16(uint32_t o, uint16_t v) { out16(base_ + o, v); }

  // Starts list l (copied into video memory) and waits until it has run.
  void run_list(const List& l, const VideoBlock& mem) {
    l.write_to(mem);
    w32(0x40, mem.phys());
    w32(0x44, static_cast<uint32_t>(l.size()));
    out8(base_ + 0x48, 1);
    ASSERT_TRUE(wait_engine_idle(10s));
  }

  uintptr_t base_ = 0;
  int isr_id_ = -1;
  bool expect_fault_ = false;
};

TEST_F(ControllerTest, RegistersAliasAsBytesAndHalfWords) {
  w32(0x10100, 0x12345678);
  EXPECT_EQ(in8(base_ + 0x10101), 0x56);
  EXPECT_EQ(in16(base_ + 0x10102), 0x1234);
  out8(base_ + 0x10101, 14);
  w16(0x10102, 0x803D);
  EXPECT_EQ(r32(0x10100), 0x803D0E78u);
  // Display 1's copy is separate.
  w32(0x12100, 1);
  EXPECT_EQ(r32(0x10100), 0x803D0E78u);
  EXPECT_EQ(r32(0x12100), 1u);
}

TEST_F(ControllerTest, ListRunsOnTheEngineAndReportsThroughInterrupt32) {
  attach_isr();
  w32(0x20, 0);
  w32(0x24, 0x06);
  VideoBlock mem(4096), fb(64 * 4);
  List l;
  l.target(fb.phys(), 32, 0x8000).reg(0x120, kRed)({0x09410000, xy(2, 1), xy(3, 2)}).end();
  run_list(l, mem);
  EXPECT_EQ(in8(base_ + 0x48), 0);
  EXPECT_EQ(r32(0x20) & 0x02, 0x02u);
  EXPECT_TRUE(soc::irq_pending(kIrq));
  drain();
  EXPECT_EQ(g_list_irqs, 1);
  EXPECT_EQ(r32(0x20), 0u);
  EXPECT_EQ(fb.as<uint16_t>()[32 + 2], kRed);
  EXPECT_EQ(fb.as<uint16_t>()[2 * 32 + 4], kRed);
  EXPECT_EQ(fb.as<uint16_t>()[2 * 32 + 5], 0);
}

TEST_F(ControllerTest, StatusBitsAreAcknowledgedByTheirComplement) {
  w32(0x24, 0);  // masked: nothing is requested
  step_retrace();
  EXPECT_EQ(r32(0x20), 0x44u);
  EXPECT_FALSE(soc::irq_pending(kIrq));
  w32(0x20, ~0x04u);
  EXPECT_EQ(r32(0x20), 0x40u);
  // Unmasking a pending bit requests the interrupt.
  w32(0x24, 0x40);
  EXPECT_TRUE(soc::irq_pending(kIrq));
  out8(base_ + 0x20, 0xBF);  // byte-wide acknowledge
  EXPECT_EQ(r32(0x20), 0u);
  EXPECT_FALSE(soc::irq_pending(kIrq));
}

TEST_F(ControllerTest, RetracesInterruptAndCount) {
  attach_isr();
  w32(0x24, 0x06);
  const uint64_t before = retraces();
  step_retrace(3);
  EXPECT_EQ(g_retrace_irqs, 3);
  EXPECT_EQ(retraces() - before, 3u);
  EXPECT_EQ(r32(0x20), 0x40u);  // display 1's retrace stays pending, masked
  // Real time: 60 Hz retraces run by themselves.
  soc::set_step_mode(false);
  set_retrace_manual(false);
  EXPECT_TRUE(wait_retraces(5, 5s));
  set_retrace_manual(true);
  EXPECT_GT(g_retrace_irqs, 3);
}

TEST_F(ControllerTest, StartingAListWhileOneRunsIsAFault) {
  expect_fault_ = true;
  // A list of many full fills runs long enough for a second start to find it busy.
  VideoBlock mem(64 * 1024), fb(1280 * 422 * 2);
  List l;
  l.target(fb.phys(), 1280, 0x8000);
  for (int i = 0; i < 1000; ++i) l.reg(0x120, 0x8000u | i)({0x09410000, 0, xy(1280, 422)});
  l.end();
  l.write_to(mem);
  const uint64_t before = lists_completed();
  w32(0x40, mem.phys());
  w32(0x44, static_cast<uint32_t>(l.size()));
  out8(base_ + 0x48, 1);
  out8(base_ + 0x48, 1);
  ASSERT_TRUE(wait_engine_idle(60s));
  const auto f = faults();
  ASSERT_EQ(f.size(), 1u);
  EXPECT_NE(f[0].find("started while one runs"), std::string::npos);
  EXPECT_EQ(lists_completed() - before, 1u);
}

// ---- composition ------------------------------------------------------------

struct LayerRegs {
  uint32_t mode, base, start, format, pos, blend, key;
};
constexpr LayerRegs kLayer[6] = {
    {0x10020, 0x10024, 0x10028, 0x10110, 0x10114, 0x100B4, 0x101A0},
    {0x10030, 0x10034, 0x10038, 0x10120, 0x10018, 0x10188, 0x101A4},
    {0x10040, 0x10044, 0x10048, 0x10130, 0x10134, 0x1018C, 0x101A8},
    {0x10058, 0x1005C, 0x10060, 0x10140, 0x10144, 0x10190, 0x101AC},
    {0x10070, 0x10074, 0x10078, 0x10150, 0x10154, 0x10194, 0x101B0},
    {0x10088, 0x1008C, 0x10090, 0x10160, 0x10164, 0x10198, 0x101B4},
};

struct Layer {
  int n;
  const VideoBlock* buf;
  int bpp;  // 1, 2, 4
  int stride, lines;
  int x, y, w, h;
  uint32_t start_offset = 0;
  uint32_t blend = 0;
  uint32_t key = 0x80000000;
};

class CompositionTest : public ControllerTest {
 protected:
  void program(const Layer& L) {
    const LayerRegs& r = kLayer[L.n];
    w32(r.mode, (L.bpp > 1 ? 0x80000000u : 0) | uint32_t(L.stride / 64) << 16 | uint32_t(L.lines - 1));
    w32(r.format, L.bpp == 4 ? 0x40000003u : 3u);
    w32(r.base, L.buf->phys());
    w32(r.start, L.buf->phys() + L.start_offset);
    w16(r.pos, uint16_t(L.x));
    w16(r.pos + 2, uint16_t(L.y));
    w16(r.pos + 4, uint16_t(L.w));
    w16(r.pos + 6, uint16_t(L.h - 1));
    w32(r.blend, L.blend);
    w32(r.key, L.key);
    w16(0x10102, uint16_t(in16(base_ + 0x10102) | 0x8000 | 1u << L.n));
  }
  Picture show() {
    step_retrace();
    return latest_picture();
  }
  static void fill16(const VideoBlock& b, uint16_t v) {
    for (size_t i = 0; i < b.size() / 2; ++i) b.as<uint16_t>()[i] = v;
  }
  static std::string rgb(const Picture& p, int x, int y) {
    char s[32];
    std::snprintf(s, sizeof s, "%d,%d,%d", p.at(x, y)[0], p.at(x, y)[1], p.at(x, y)[2]);
    return s;
  }
};

TEST_F(CompositionTest, OpaqueLayersStackBottomToTopAndOffIsBlack) {
  VideoBlock bg(1280 * 2 * 422), fg(64 * 4);
  fill16(bg, kWhite);
  fill16(fg, kRed);
  program({0, &bg, 2, 2560, 422, 0, 0, 1280, 422});
  program({5, &fg, 2, 64, 4, 100, 50, 4, 4});
  Picture p = show();
  EXPECT_EQ(rgb(p, 0, 0), "255,255,255");
  EXPECT_EQ(rgb(p, 100, 50), "255,0,0");
  EXPECT_EQ(rgb(p, 103, 53), "255,0,0");
  EXPECT_EQ(rgb(p, 104, 53), "255,255,255");
  EXPECT_EQ(rgb(p, 103, 54), "255,255,255");
  EXPECT_EQ(p.frame, retraces());
  // Layer 5 hidden, then the output off.
  w16(0x10102, 0x8001);
  EXPECT_EQ(rgb(show(), 100, 50), "255,255,255");
  w16(0x10102, 0x0001);
  p = show();
  EXPECT_EQ(rgb(p, 0, 0), "0,0,0");
  EXPECT_EQ(rgb(p, 640, 200), "0,0,0");
}

TEST_F(CompositionTest, PaletteKeyAndAlpha) {
  VideoBlock bg(1280 * 2 * 422), a(64 * 2), b(64 * 2), c(64 * 2), d(64 * 2), e(64 * 2);
  fill16(bg, kWhite);
  program({0, &bg, 2, 2560, 422, 0, 0, 1280, 422});
  // Layer 1: 8-bit palette indices 0, 1, 2.
  a.data()[0] = 1;
  a.data()[1] = 2;
  w32(0x10400 + 4, 0x00123456);
  w32(0x10400 + 8, 0xFF00FF00);  // the top byte is not part of the colour
  program({1, &a, 1, 64, 2, 0, 10, 2, 1});
  // Layer 2: red and green pixels, green keyed out.
  b.as<uint16_t>()[0] = kRed;
  b.as<uint16_t>()[1] = kGreen;
  program({2, &b, 2, 64, 2, 0, 20, 2, 1, 0, 0, 0x03E0});
  // Layer 3: red at constant alpha 128 over white.
  fill16(c, kRed);
  program({3, &c, 2, 64, 2, 0, 30, 2, 1, 0, 0x14000 | 128});
  // Layer 4: per-pixel alpha of 16-bit pixels (bit 15).
  d.as<uint16_t>()[0] = kRed;
  d.as<uint16_t>()[1] = kRed & 0x7FFF;
  program({4, &d, 2, 64, 2, 0, 40, 2, 1, 0, 0x12000});
  // Layer 5: 32-bit pixels with their own alpha, also at constant alpha 128.
  e.as<uint32_t>()[0] = 0x800000FF;
  e.as<uint32_t>()[1] = 0xFF0000FF;
  program({5, &e, 4, 64, 2, 0, 50, 2, 1, 0, 0x12000});
  Picture p = show();
  EXPECT_EQ(rgb(p, 0, 10), "18,52,86");
  EXPECT_EQ(rgb(p, 1, 10), "0,255,0");
  EXPECT_EQ(rgb(p, 0, 20), "255,0,0");
  EXPECT_EQ(rgb(p, 1, 20), "255,255,255");  // keyed
  // The 50 % fade of red over white.
  EXPECT_EQ(p.at(0, 30)[0], 255);
  EXPECT_NEAR(p.at(0, 30)[1], 128, 2);
  EXPECT_NEAR(p.at(0, 30)[2], 128, 2);
  EXPECT_EQ(rgb(p, 0, 40), "255,0,0");
  EXPECT_EQ(rgb(p, 1, 40), "255,255,255");  // bit 15 clear
  EXPECT_EQ(p.at(0, 50)[2], 255);
  EXPECT_NEAR(p.at(0, 50)[0], 127, 2);
  EXPECT_EQ(rgb(p, 1, 50), "0,0,255");
  // Both alphas multiply.
  program({5, &e, 4, 64, 2, 0, 50, 2, 1, 0, 0x16000 | 128});
  p = show();
  EXPECT_NEAR(p.at(1, 50)[0], 127, 2);
  EXPECT_NEAR(p.at(0, 50)[0], 191, 2);
}

TEST_F(CompositionTest, LayersAreCutAtTheDisplayAndNeverFetchedPastTheirBuffer) {
  // The layer's buffer is 4 lines of 64 bytes; the memory after it is red too,
  // so anything fetched past the buffer's end would show.
  VideoBlock bg(1280 * 2 * 422);
  fill16(bg, kWhite);
  program({0, &bg, 2, 2560, 422, 0, 0, 1280, 422});
  VideoBlock buf(4096);
  fill16(buf, kRed);
  for (int y = 0; y < 4; ++y) buf.as<uint16_t>()[y * 32] = 0x801F;  // blue left column
  // Placed at x = -1 as the driver cuts it: start one pixel in, width 7.
  program({2, &buf, 2, 64, 4, 0, 0, 7, 4, 2});
  // At the bottom-right corner: the display cuts it.
  program({3, &buf, 2, 64, 4, 1276, 420, 8, 4});
  // Asked to show 40 lines of a 4-line buffer from its last line: only that line.
  program({4, &buf, 2, 64, 4, 100, 100, 8, 40, 3 * 64});
  Picture p = show();
  EXPECT_EQ(rgb(p, 0, 0), "255,0,0");  // the blue column is cut off
  EXPECT_EQ(rgb(p, 6, 3), "255,0,0");
  EXPECT_EQ(rgb(p, 7, 0), "255,255,255");
  EXPECT_EQ(rgb(p, 1276, 420), "0,0,255");
  EXPECT_EQ(rgb(p, 1279, 421), "255,0,0");
  EXPECT_EQ(rgb(p, 100, 100), "0,0,255");
  EXPECT_EQ(rgb(p, 107, 100), "255,0,0");
  for (int y = 101; y < 140; ++y) EXPECT_EQ(rgb(p, 104, y), "255,255,255") << y;
}

TEST_F(CompositionTest, ABufferOutsideVideoMemoryIsAFaultOnce) {
  expect_fault_ = true;
  w32(kLayer[2].mode, 0x80000000u | 1u << 16 | 3);
  w32(kLayer[2].base, 0);
  w32(kLayer[2].start, 0);
  w16(kLayer[2].pos + 4, 8);
  w16(0x10102, 0x8004);
  show();
  show();
  const auto f = faults();
  ASSERT_EQ(f.size(), 1u);
  EXPECT_NE(f[0].find("layer 2"), std::string::npos);
  EXPECT_EQ(rgb(latest_picture(), 0, 0), "0,0,0");
}

TEST_F(CompositionTest, WhatTheRetraceHandlerProgramsShowsInThatRetrace) {
  // The retrace handler flips layer 0 from buffer A to buffer B; the picture of
  // that same retrace shows B.
  static VideoBlock* flip_to = nullptr;
  static uintptr_t base = 0;
  VideoBlock a(1280 * 2 * 422), b(1280 * 2 * 422);
  fill16(a, kRed);
  fill16(b, kGreen);
  program({0, &a, 2, 2560, 422, 0, 0, 1280, 422});
  EXPECT_EQ(rgb(show(), 10, 10), "255,0,0");
  flip_to = &b;
  base = base_;
  isr_id_ = InterruptAttach(
      kIrq,
      [](void*, int) -> const struct sigevent* {
        out32(base + 0x20, ~0x04u);
        if (flip_to) {
          out32(base + 0x10024, flip_to->phys());
          out32(base + 0x10028, flip_to->phys());
          flip_to = nullptr;
        }
        return nullptr;
      },
      nullptr, 0, 0xD);
  w32(0x24, 0x04);
  EXPECT_EQ(rgb(show(), 10, 10), "0,255,0");
}

TEST_F(CompositionTest, SnapshotsAreWrittenAsPng) {
  VideoBlock bg(1280 * 2 * 422);
  fill16(bg, kWhite);
  bg.as<uint16_t>()[5 * 1280 + 7] = kRed;
  program({0, &bg, 2, 2560, 422, 0, 0, 1280, 422});
  const std::string path = ::testing::TempDir() + "soc_display_snapshot." + std::to_string(getpid()) + ".png";
  std::remove(path.c_str());
  request_snapshot(path);
  const Picture p = show();
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&img, path.c_str())) << path;
  EXPECT_EQ(img.width, 1280u);
  EXPECT_EQ(img.height, 422u);
  img.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(img));
  ASSERT_TRUE(png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr));
  EXPECT_EQ(rgb, p.rgb);
  EXPECT_EQ(rgb[(5 * 1280 + 7) * 3 + 1], 0);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace soc::display
