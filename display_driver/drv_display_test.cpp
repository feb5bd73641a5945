// Display-controller driver against a recording register window, with every
// interrupt run on the test's thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drv_display.h"
#include "kernel/kernel_host.h"
#include "soc/core/intc.h"
#include "testing/drv_fake_window.h"

namespace {

using drv_test::FakeWindow;

// Opens the driver on a recording window for each test, with interrupts held until the test lets
// them run. The buffers it describes are plain addresses and sizes; no pixels are read there.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    soc::reset_for_test();
    soc::set_step_mode(true);
    // The window has to be attached before the open, because drv_open programs registers that the
    // tests read back from it.
    window_ = std::make_unique<FakeWindow>();
    ASSERT_EQ(drv_open(screens_, 0x5A5A), 1);
  }
  void TearDown() override {
    // Closing writes the interrupt mask and other registers, so the window must still be attached
    // at this point.
    drv_close();
    window_.reset();
    soc::reset_for_test();
  }
  // Configures a 16-bit layer with updates allowed and a buffer at phys.
  void configure(uint32_t layer, int32_t w, int32_t h, uint32_t phys = 0x08100000u) {
    // Rounds the line up to the multiple of 64 bytes that configuring demands: 448 pixels give
    // 896, already a multiple, while 450 would give 900 and become 960.
    const int32_t stride = (w * 2 + 63) & ~63;
    ASSERT_NE(drv_layer_configure(0, layer, 1, w, h, stride, 0), 0);
    DrvVideoBuffer b = {phys, 0, static_cast<uint32_t>(stride * h)};
    ASSERT_EQ(drv_layer_set_buffer(0, layer, &b), 1);
    drv_enable_layer_updates(0, 1);
  }

  EglScreen screens_[2] = {};
  std::unique_ptr<FakeWindow> window_;
};

TEST_F(DriverTest, OpenProgramsTheController) {
  EXPECT_TRUE(hmi_kernel::has_io_privilege());
  for (const EglScreen& s : screens_) {
    EXPECT_EQ(s.depth, 16);
    EXPECT_EQ(s.width, 1280);
    EXPECT_EQ(s.height, 422);
  }
  // 0x06 is the finished-list bit plus the retrace bit of display 0; the retrace of display 1
  // (0x40) stays masked.
  EXPECT_EQ(window_->r32(DRV_INT_MASK), 0x06u);
  EXPECT_EQ(window_->r8(0x10101), 14u);  // 658700000 / (60 x 1535 x 479)
  EXPECT_EQ(window_->r32(0x10170), 0x0000FFFFu);
  EXPECT_EQ(window_->r32(0x10184), 0x5A5Au);
  EXPECT_EQ(window_->r32(0x10180), 0x12345u);
  EXPECT_EQ(window_->r16(0x100A0), 0x100u);
  EXPECT_EQ(window_->r8(0x100A2), 3u);
  for (uint32_t off : {0x10030u, 0x10040u, 0x10058u, 0x10070u, 0x10088u, 0x10120u}) {
    EXPECT_EQ(window_->r32(off), 0u) << std::hex << off;
  }
  for (uint32_t off : {0x10130u, 0x10140u, 0x10150u, 0x10160u}) EXPECT_EQ(window_->r32(off), 3u) << std::hex << off;
  EXPECT_GT(drv_isr_id, 0);
  EXPECT_EQ(drv_sync.load(), 0u);
  // Nothing is configured by the open itself.
  for (uint32_t l = 0; l < DRV_LAYERS; ++l) EXPECT_EQ(drv_layer_no_update_pending(0, l), 0);
}

TEST_F(DriverTest, ConfigureChecksGeometryAndConvertsTheKey) {
  struct Case {
    uint32_t layer, format;
    int32_t w, h, stride;
    uint32_t key;
    bool configured;
    uint32_t keyReg;
  };
  // Keys keep the top five bits of each channel: 0x00F80800 has red 31, green 1 and blue 0, so 31
  // x 1024 + 1 x 32 = 0x7C20. A result of 0 turns into the no-key value, which is why 0x00070707
  // acts like black. Stride 832 is 13 x 64 and fails only for being below 896.
  const Case cases[] = {
      {2, 1, 448, 422, 896, 0x00FFFFFF, true, 0x7FFF},
      {2, 1, 448, 422, 896, 0x00000000, true, 0x80000000u},  // black means no key
      {2, 1, 448, 422, 896, 0x00070707, true, 0x80000000u},  // below 8 in every channel
      {2, 1, 448, 422, 896, 0x00F80800, true, 0x7C20},
      {0, 1, 1280, 422, 2560, 0x00FFFFFF, true, 0},           // layer 0 never keys
      {3, 0, 448, 422, 448, 0x00FFFFFF, true, 0x80000000u},   // 8-bit: no key
      {3, 2, 448, 422, 1792, 0, false, 0},                    // 32-bit is refused
      {3, 1, 448, 422, 900, 0, false, 0},                     // stride not a multiple of 64
      {3, 1, 448, 422, 832, 0, false, 0},                     // stride below width x 2
      {3, 1, 0, 422, 896, 0, false, 0},
      {3, 1, 448, 0, 896, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "layer " << c.layer << " format " << c.format << " stride " << c.stride
                                    << " key " << std::hex << c.key);
    drv_close();  // fresh descriptors
    ASSERT_EQ(drv_open(screens_, 0), 1);
    const int r = drv_layer_configure(0, c.layer, c.format, c.w, c.h, c.stride, c.key);
    EXPECT_EQ(r != 0, c.configured);
    if (!c.configured) continue;
    static constexpr uint32_t kKey[] = {0x101A0, 0x101A4, 0x101A8, 0x101AC, 0x101B0, 0x101B4};
    EXPECT_EQ(window_->r32(kKey[c.layer]), c.keyReg);
    DrvLayerDesc d;
    ASSERT_EQ(drv_layer_get(0, c.layer, &d), 1);
    EXPECT_EQ(d.key, c.keyReg);
    EXPECT_EQ(d.flags & (DRV_LAYER_CONFIGURED | DRV_LAYER_CHANGED), DRV_LAYER_CONFIGURED | DRV_LAYER_CHANGED);
  }
  // The geometry is acceptable here (8 pixels need 16 of the 64 bytes), so only the display or
  // layer number can cause the refusal.
  EXPECT_EQ(drv_layer_configure(2, 0, 1, 8, 8, 64, 0), 0);
  EXPECT_EQ(drv_layer_configure(0, 6, 1, 8, 8, 64, 0), 0);
}

TEST_F(DriverTest, LayerIsCutOnEverySide) {
  // Layer 2 (448 x 422, stride 896, 16 bits) at various origins: what is shown and
  // where its first fetched pixel lies.
  struct Case {
    int16_t x, y;
    uint32_t startOffset;
    uint16_t cutX, cutY, regX, regY, regW, regH1;
    bool shown;
  };
  // A cut at the left or top moves the first fetched pixel: at -3, -2 it lies two lines and three
  // pixels in, 2 x 896 + 6 = 1798 bytes. A cut at the right or bottom only shrinks the size, as in
  // 1280 - 1200 = 80. regH1 is the line count less one, so the single line left at y 421 gives 0.
  // The last three rows are the nearest origins that leave nothing on the screen.
  const Case cases[] = {
      {-10, 0, 20, 10, 0, 0, 0, 438, 421, true},
      {0, -5, 5 * 896, 0, 5, 0, 0, 448, 416, true},
      {-3, -2, 2 * 896 + 6, 3, 2, 0, 0, 445, 419, true},
      {1200, 0, 0, 0, 0, 1200, 0, 80, 421, true},
      {0, 400, 0, 0, 0, 0, 400, 448, 21, true},
      {1279, 421, 0, 0, 0, 1279, 421, 1, 0, true},
      {1280, 0, 0, 0, 0, 0, 0, 0, 0, false},
      {-448, 0, 0, 0, 0, 0, 0, 0, 0, false},
      {0, -422, 0, 0, 0, 0, 0, 0, 0, false},
  };
  configure(2, 448, 422);
  drv_layer_show(0, 2, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "origin " << c.x << ", " << c.y);
    ASSERT_EQ(drv_layer_set_position(0, 2, c.x, c.y), 1);
    ASSERT_EQ(drv_layer_update(0, 2, 0), 1);
    EXPECT_EQ(window_->r32(0x10044), 0x08100000u);
    EXPECT_EQ(window_->r32(0x10048), 0x08100000u + c.startOffset);
    EXPECT_EQ(window_->r16(0x10054), c.cutX);
    EXPECT_EQ(window_->r16(0x10056), c.cutY);
    EXPECT_EQ(window_->r16(0x10134), c.regX);
    EXPECT_EQ(window_->r16(0x10136), c.regY);
    EXPECT_EQ(window_->r16(0x10138), c.regW);
    EXPECT_EQ(window_->r16(0x1013A), c.regH1);
    EXPECT_EQ((window_->r16(0x10102) >> 2) & 1u, c.shown ? 1u : 0u);
    // Nothing past the end of the buffer is fetched.
    const uint64_t lastByte = uint64_t{window_->r32(0x10048)} - 0x08100000u +
                              uint64_t{window_->r16(0x1013A)} * 896u + uint64_t{window_->r16(0x10138)} * 2u;
    // regH1 is the index of the last line, so the sum above ends just after its last pixel. At -3,
    // -2 it is 1798 + 419 x 896 + 445 x 2 = 378112, exactly the buffer's 896 x 422.
    if (c.shown) {
      EXPECT_LE(lastByte, 896u * 422u);
    }
  }
}

TEST_F(DriverTest, PositionsFromTheBusAreClamped) {
  configure(3, 448, 422);
  DrvLayerDesc d;
  // Base 433, position and shift add up to 65967, more than 16 bits hold; the origin must stop at
  // 1280, the first column off the screen.
  ASSERT_EQ(drv_layer_set_position(0, 3, 32767, 32767), 1);
  ASSERT_EQ(drv_layer_set_shift(0, 3, 32767, 32767), 1);
  ASSERT_EQ(drv_layer_get(0, 3, &d), 1);
  EXPECT_EQ(d.screenX, 1280);
  EXPECT_EQ(d.screenY, 422);
  ASSERT_EQ(drv_layer_set_position(0, 3, -32768, -32768), 1);
  ASSERT_EQ(drv_layer_set_shift(0, 3, -32768, -32768), 1);
  ASSERT_EQ(drv_layer_get(0, 3, &d), 1);
  EXPECT_EQ(d.screenX, -448);
  EXPECT_EQ(d.screenY, -422);
  // Base 433 + position + shift within range is kept exactly.
  ASSERT_EQ(drv_layer_set_position(0, 3, -40, 7), 1);
  ASSERT_EQ(drv_layer_set_shift(0, 3, 5, -2), 1);
  ASSERT_EQ(drv_layer_get(0, 3, &d), 1);
  // This gives 398, so the origin is summed afresh from base, position and shift and keeps nothing
  // of the earlier clamping.
  EXPECT_EQ(d.screenX, 433 - 40 + 5);
  EXPECT_EQ(d.screenY, 5);
  EXPECT_EQ(drv_layer_set_position(0, 6, 0, 0), 0);
}

TEST_F(DriverTest, DeferredUpdateWaitsWhileUpdatesAreHeld) {
  configure(4, 448, 422);
  drv_enable_layer_updates(0, 0);
  // A deferred call succeeds even under the hold, because it only marks the layer: the address
  // register read below is still 0.
  EXPECT_EQ(drv_layer_update(0, 4, 1), 1);
  EXPECT_EQ(drv_layer_no_update_pending(0, 4), 0);
  EXPECT_EQ(drv_layer_update(0, 4, 0), 0);  // held: the pending flag stays
  EXPECT_EQ(drv_layer_no_update_pending(0, 4), 0);
  EXPECT_EQ(window_->r32(0x10074), 0u);
  drv_enable_layer_updates(0, 1);
  EXPECT_EQ(drv_layer_update(0, 4, 0), 1);
  EXPECT_EQ(drv_layer_no_update_pending(0, 4), 1);
  EXPECT_EQ(window_->r32(0x10074), 0x08100000u);
  EXPECT_EQ(window_->r16(0x10154), 860u);
}

TEST_F(DriverTest, AlphaAndBlendWords) {
  configure(3, 448, 422);
  EXPECT_EQ(drv_layer_get_alpha(0, 3), 0);  // hidden
  // Only the low 8 bits are kept, so 0x180 becomes 0x80, and the getter goes on answering 0 until
  // the layer is shown.
  drv_layer_set_alpha(0, 3, 0x180);
  EXPECT_EQ(drv_layer_get_alpha(0, 3), 0);
  drv_layer_show(0, 3, 1);
  EXPECT_EQ(drv_layer_get_alpha(0, 3), 0x80);
  drv_layer_update(0, 3, 0);
  EXPECT_EQ(window_->r32(0x10190), 0x14080u);
  ASSERT_EQ(drv_set_alpha_layer(0, 3, 1), 1);
  EXPECT_EQ(alphaLayer[0], 3);
  drv_layer_update(0, 3, 0);
  EXPECT_EQ(window_->r32(0x10190), 0x12000u);
  ASSERT_EQ(drv_set_alpha_layer(0, 3, 0x100), 1);  // low 8 bits 0: none
  EXPECT_EQ(alphaLayer[0], -1);
  drv_layer_set_alpha(0, 3, 255);
  drv_layer_update(0, 3, 0);
  EXPECT_EQ(window_->r32(0x10190), 0u);
  EXPECT_EQ(drv_set_alpha_layer(0, 6, 1), 0);
  // 8-bit layers take no alpha.
  ASSERT_NE(drv_layer_configure(0, 5, 0, 512, 422, 512, 0), 0);
  EXPECT_EQ(drv_layer_set_alpha(0, 5, 10), 0);
}

TEST_F(DriverTest, HandlerAcknowledgesAndCallsBackInOrder) {
  // The callbacks are plain function pointers, so the lambdas cannot capture and need a static
  // list; clearing it drops entries from a repeated run.
  static std::vector<std::string> calls;
  calls.clear();
  drv_set_render_complete_callback([](void* arg) { calls.push_back("done " + std::to_string(reinterpret_cast<uintptr_t>(arg))); },
                                   reinterpret_cast<void*>(7));
  drv_set_vblank_callback([](int d) { calls.push_back("vsync " + std::to_string(d)); }, nullptr);
  drv_set_vblank_callback(nullptr, nullptr);  // keeps the old one
  window_->clear_writes();
  // Starts a list by hand: without a running one, finish_list() returns false and raises nothing.
  out8(drv_reg + DRV_LIST_START, 1);
  window_->finish_list();
  // The window flags both displays here, but the mask 0x06 lets only display 0 through, hence one
  // callback and a count of 1.
  window_->retrace();
  EXPECT_EQ(calls, (std::vector<std::string>{"done 7", "vsync 0"}));
  EXPECT_EQ(drv_isr.load(), 1u);
  EXPECT_EQ(drv_sync.load(), 1u);
  std::vector<uint32_t> acks;
  for (const auto& w : window_->writes()) {
    if (w.offset == DRV_INT_STATUS) acks.push_back(w.value);
  }
  // Writing 0 to a status bit clears it, so each acknowledgement is the complement of one bit and
  // leaves the others pending. Display 1 is still flagged afterwards, which is why the next check
  // looks at 0x06 alone.
  EXPECT_EQ(acks, (std::vector<uint32_t>{~DRV_INT_LIST_DONE, ~DRV_INT_VSYNC0}));
  EXPECT_EQ(window_->r32(DRV_INT_STATUS) & 0x06u, 0u);
}

TEST_F(DriverTest, CloseMasksAndDetachesBeforeTheWindowGoes) {
  window_->clear_writes();
  ASSERT_EQ(drv_close(), 1);
  EXPECT_EQ(drv_reg, 0u);
  EXPECT_EQ(drv_isr_id, -1);
  EXPECT_EQ(window_->r32(0x10100), 0u);
  EXPECT_EQ(window_->r32(DRV_INT_MASK), 0u);
  // A retrace after close reaches no handler.
  window_->write(DRV_INT_MASK, 0x06, 4);
  window_->retrace();
  EXPECT_EQ(drv_sync.load(), 0u);
  EXPECT_EQ(drv_close(), 1);  // a second close is harmless
}

TEST_F(DriverTest, PaletteCursorAndClock) {
  std::vector<uint32_t> colours(300, 0xFF123456u);
  colours[0] = 0xAB000001u;
  ASSERT_EQ(drv_set_palette(0, colours.data(), 300), 1);
  EXPECT_EQ(window_->r32(0x10400), 0x00000001u);
  EXPECT_EQ(window_->r32(0x10400 + 4 * 255), 0x00123456u);
  EXPECT_EQ(window_->r32(0x10400 + 4 * 256), 0u);  // only 256 entries
  EXPECT_EQ(drv_set_palette(0, colours.data(), 0), 1);

  const uint8_t pattern[2][3] = {{1, 2, 3}, {4, 5, 6}};
  ASSERT_EQ(drv_cursor_set(0, 1, &pattern[0][0], 2, 3), 1);
  const uint32_t addr = window_->r32(0x100AC);
  EXPECT_NE(addr, 0u);
  EXPECT_EQ(addr & ~0x0FFFFFF0u, 0u);
  // The pattern holds two rows, so a request for 65 must be refused before any row is copied.
  EXPECT_EQ(drv_cursor_set(0, 1, &pattern[0][0], 65, 3), 0);
  EXPECT_EQ(drv_cursor_set(0, 2, &pattern[0][0], 2, 3), 0);

  ASSERT_EQ(drv_display_clock(0, 1), 1);
  EXPECT_EQ(window_->r8(0x10101), 7u);
  EXPECT_EQ(window_->r32(0x10170) >> 31, 1u);
  ASSERT_EQ(drv_display_set_field(0, 1, 0xABC), 1);
  // The value is split: 0xABC puts A in bits 20 to 23 and BC in bits 8 to 15.
  EXPECT_EQ(window_->r32(0x10170) & 0x00F0FF00u, 0x00A0BC00u);
  ASSERT_EQ(drv_display_enable(0, 1), 1);
  // The display's own switch is bit 15 of the word whose low bits show the layers.
  EXPECT_EQ(window_->r16(0x10102) & 0x8000u, 0x8000u);
  EXPECT_EQ(drv_display_enable(2, 1), 0);
}

}  // namespace
