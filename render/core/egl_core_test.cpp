// Render lists, render layers, graphics context and video memory against a
// recording register window: list words, hand-over, flips and retraces run at
// points the test chooses.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "drv_display.h"
#include "egl_gc.h"
#include "egl_render.h"
#include "egl_video.h"
#include "kernel/physmem/physmem.h"
#include "scene_error_view.h"
#include "scene_target.h"
#include "soc/core/intc.h"
#include "testing/drv_fake_window.h"

namespace {

using drv_test::FakeWindow;
using Words = std::vector<uint32_t>;

// One damage entry in the engine's coordinates, with y counted upwards. Layer -1 stands for every
// layer.
struct Damage {
  int16_t layer;
  SceneRect r;
};

// Opens the render core on a fake register window for each test, with a graphics context ready.
// The core's state lives in globals, so SetUp puts back what an earlier test may have changed.
class RenderCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument 0 keeps an HMI_ROOT that is already set.
    setenv("HMI_ROOT", HMI_TEST_ROOT, 0);  // the font engine reads the linked font there
    soc::reset_for_test();
    soc::set_step_mode(true);
    scene_error_view::clear_errors();
    hmi_extents_count = 0;
    eglRegs = {};
    eglMaxListConsumed = 0;
    // Counted before egl_Open and compared after egl_Close, so a block that the core took and did
    // not return fails the test.
    blocks_ = physmem::blocks_in_use();
    window_ = std::make_unique<FakeWindow>();
    ASSERT_EQ(egl_Open(), 1);
    gc_ = egl_CreateGC(0, 0);
    ASSERT_NE(gc_, nullptr);
  }
  void TearDown() override {
    window_->settle();
    egl_Close();
    EXPECT_EQ(physmem::blocks_in_use(), blocks_) << "video memory left behind";
    window_.reset();
    soc::reset_for_test();
  }

  // One engine redraw as the engine's target runs it: the damage list, then for
  // every damaged layer select, frame begin, drawing (the list emptied), frame
  // end; the words of each layer's list are returned in layer order.
  std::vector<Words> redraw(const std::vector<Damage>& damage,
                            const std::function<void(int16_t)>& draw = nullptr) {
    for (size_t i = 0; i < damage.size(); ++i) {
      hmi_extents[i] = damage[i].r;
      hmi_extentLayer[i] = damage[i].layer;
    }
    hmi_extents_count = static_cast<int32_t>(damage.size());
    std::vector<Words> lists;
    egl_BeginUpdate();
    // The count is kept aside because drawing empties the global one; it is put back before each
    // layer's frame begins.
    const int32_t n = hmi_extents_count;
    for (int16_t L = 0; L < 6; ++L) {
      bool any = false;
      for (int32_t i = 0; i < n; ++i) any = any || hmi_extentLayer[i] == L || hmi_extentLayer[i] == -1;
      if (!any) continue;
      egl_SelectLayer(L);
      hmi_extents_count = n;
      if (egl_BeginFrame(gc_) == -1) break;
      if (draw) draw(L);
      hmi_extents_count = 0;
      egl_EndFrame(gc_);
      lists.push_back(words(*gc_->list));
    }
    // Emptied before egl_EndUpdate, so entries found after a redraw are those the core added
    // itself, as it does for an overflowed list.
    hmi_extents_count = 0;
    egl_EndUpdate();
    return lists;
  }

  static Words words(const EglRenderList& list) {
    const uint32_t* p = reinterpret_cast<const uint32_t*>(list.memory.virt);
    // An overflow makes wordsLeft negative and useless for the length, so the write pointer is
    // used then. Otherwise 9981 words left of 10000 mean 19 used.
    const int32_t used = list.wordsLeft < 0 ? static_cast<int32_t>(list.writePtr - p) : EGL_LIST_WORDS - list.wordsLeft;
    return Words(p, p + used);
  }

  static uint32_t phys(int layer, int buffer) { return eglLayer[layer].buffers[buffer].physical; }

  EglGC* gc_ = nullptr;
  std::unique_ptr<FakeWindow> window_;
  size_t blocks_ = 0;
};

// The 17 words that open each layer's list, which is why offset 17 recurs below. The target
// address is cut to 27 bits and the pitch is in pixels: 1280 for layer 0, whose stride is 2560
// bytes.
Words header(uint32_t target, uint32_t pitch) {
  return {0xF1020110u, target & 0x7FFFFFFu, pitch, 0xF1010108u, 0x8000u, 0xF1010108u, 0x8000u,
          0xF1010109u, 0,      0xF101010Au, 0x600u, 0xF101010Bu, 0,       0xF101010Cu, 0,
          0xF101009Au, 0};
}

// One 8-word copy between the two buffers of a layer. Source and destination position are the
// same, with x in the low half and y in the high half: 10, 416 gives 0x01A0000A.
Words copy_words(uint32_t src, uint32_t dst, uint32_t pitch, uint32_t x0, uint32_t y0, uint32_t w, uint32_t h) {
  return {0x0F440000u, src & 0x3FFFFFFu, pitch, x0 | y0 << 16, dst & 0x3FFFFFFu, pitch, x0 | y0 << 16, w | h << 16};
}

TEST_F(RenderCoreTest, OpenConfiguresFiveLayersHiddenWithUpdatesHeld) {
  EXPECT_EQ(window_->r32(DRV_INT_MASK), 0x06u);
  EXPECT_EQ(window_->r8(0x10101), 14u);
  struct LayerWords {
    uint32_t layer, mode, format, modeWord, formatWord, key, width, stride;
  };
  // The mode word is bit 31, the stride in units of 64 bytes from bit 16 and the last line: 2560 /
  // 64 = 40 (0x28) and 421 (0x1A5) give 0x802801A5. At 16 bits a pixel 448 pixels make 896 bytes,
  // so 0x0E.
  const LayerWords expected[] = {
      {0, 0x10020, 0x10110, 0x802801A5u, 1, 0x101A0, 1280, 2560},
      {2, 0x10040, 0x10130, 0x800E01A5u, 3, 0x101A8, 448, 896},
      {3, 0x10058, 0x10140, 0x800E01A5u, 3, 0x101AC, 448, 896},
      {4, 0x10070, 0x10150, 0x800E01A5u, 3, 0x101B0, 448, 896},
      {5, 0x10088, 0x10160, 0x801001A5u, 3, 0x101B4, 512, 1024},
  };
  for (const LayerWords& e : expected) {
    SCOPED_TRACE(e.layer);
    EXPECT_EQ(window_->r32(e.mode), e.modeWord);
    EXPECT_EQ(window_->r32(e.format), e.formatWord);
    EXPECT_EQ(window_->r32(e.key), e.layer == 0 ? 0u : 0x80000000u);
    const EglLayer& L = eglLayer[e.layer];
    EXPECT_EQ(L.inUse, 1u);
    EXPECT_EQ(L.width, e.width);
    EXPECT_EQ(L.height, 422u);
    EXPECT_EQ(L.stride, e.stride);
    EXPECT_EQ(L.bufferSize, e.stride * 422u);
    EXPECT_NE(L.buffers[0].physical, 0u);
    EXPECT_NE(L.buffers[1].physical, 0u);
    DrvLayerDesc d;
    ASSERT_EQ(drv_layer_get(0, e.layer, &d), 1);
    EXPECT_EQ(d.buffer.physical, L.buffers[0].physical);
  }
  EXPECT_EQ(eglLayer[1].inUse, 0u);
  EXPECT_EQ(window_->r16(0x10102), 0u);  // nothing shown, output off
  EXPECT_EQ(eglInit, 1u);
  EXPECT_EQ(eglColorBmp.width, 64u);  // widest glyph 33, rounded to 32
  // 64 pixels of 2 bytes on 41 lines, 5248 bytes.
  EXPECT_EQ(eglColorBmp.colour.size, 64u * 2u * 41u);
}

TEST_F(RenderCoreTest, FirstListCarriesStartWordHeaderAndSetUpBlock) {
  egl_BeginUpdate();
  egl_EndUpdate();  // nothing built: nothing handed over
  EXPECT_TRUE(window_->starts().empty());
  EXPECT_EQ(eglUpdateActive.load(), 0);

  const auto lists = redraw({{0, {0, 0, 1279, 421}}});
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(eglListBuilding.load(), 1u);
  // Buffer 0 is on display after egl_Open, so the first frame of a layer goes into buffer 1.
  EXPECT_EQ(eglRender[1].drawBuffer, 1u);

  // Start word, 17 header words, 43 set-up words and 2 end words make 63.
  Words expected = {0x40000000u};
  const Words h = header(phys(0, 1), 1280);
  expected.insert(expected.end(), h.begin(), h.end());
  const Words setup = {
      0xF1012010u, 0x60u,  0xC1100000u, 0x40117005u, 0x43000000u, 0x10000u, 0, 0, 0, 0, 0x10000u, 0, 0, 0, 0,
      0x10000u,    0,      0,           0,           0,           0x10000u, 0x44000000u, 0, 1279u << 16, 0,
      421u << 16,  0x45000000u, 0, 0x7FFF0000u, 0x41000000u, 0x10000u, 0, 0x10000u, 0, 0x42000000u, 0x10000u, 0,
      0xF101011Bu, 0,      0xF1030036u, 0x1000000u, 0, 0};
  // Guards the table above against a word lost or added in editing, which would otherwise show up
  // as a fault of the list.
  ASSERT_EQ(setup.size(), 43u);
  expected.insert(expected.end(), setup.begin(), setup.end());
  expected.push_back(0xF0C10000u);
  expected.push_back(0xFD000000u);
  EXPECT_EQ(lists[0], expected);

  const auto starts = window_->starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].addr, eglRender[1].memory.physical);
  EXPECT_EQ(starts[0].words, expected.size());
  EXPECT_EQ(eglRenderActive.load(), 1u);
  // Cleared once the set-up block has gone out, so later lists leave it out.
  EXPECT_EQ(eglInit, 0u);

  // The next list has the header alone, into layer 2's first buffer.
  window_->settle();
  const auto next = redraw({{2, {0, 0, 447, 421}}});
  Words expected2 = header(phys(2, 1), 448);
  expected2.push_back(0xF0C10000u);
  expected2.push_back(0xFD000000u);
  EXPECT_EQ(next[0], expected2);
}

TEST_F(RenderCoreTest, DamageIsSavedAndCopiedForwardNextFrame) {
  redraw({{0, {0, 0, 1279, 421}}});  // whole layer: no copy, saves the whole layer
  EXPECT_EQ(eglLayer[0].savedCount, 1);
  window_->settle();

  // A partial rectangle: last frame's whole layer is copied from buffer 1 to 0.
  auto lists = redraw({{0, {10, 0, 20, 5}}});
  const Words h0 = header(phys(0, 0), 1280);
  Words expected = h0;
  const Words whole = copy_words(phys(0, 1), phys(0, 0), 1280, 0, 0, 1280, 422);
  expected.insert(expected.end(), whole.begin(), whole.end());
  expected.push_back(0xF0C10000u);
  expected.push_back(0xFD000000u);
  EXPECT_EQ(lists[0], expected);
  ASSERT_EQ(eglLayer[0].savedCount, 1);
  // Saved rectangles count y downwards: the damage's y 0 to 5 becomes 421 - 5 = 416 to 421 - 0 =
  // 421.
  const SceneRect s = eglLayer[0].saved[0];
  EXPECT_EQ(s.x0, 10);
  EXPECT_EQ(s.y0, 416);  // y up 0..5 on 422 lines
  EXPECT_EQ(s.x1, 20);
  EXPECT_EQ(s.y1, 421);
  window_->settle();

  // The frame after copies exactly that rectangle from buffer 0 to buffer 1.
  lists = redraw({{0, {100, 100, 200, 200}}});
  // Both corners belong to the rectangle, so the size is 20 - 10 + 1 = 11 by 421 - 416 + 1 = 6.
  const Words eight = copy_words(phys(0, 0), phys(0, 1), 1280, 10, 416, 11, 6);
  const Words got(lists[0].begin() + 17, lists[0].begin() + 25);
  EXPECT_EQ(got, eight);
  EXPECT_EQ(lists[0].size(), 17u + 8u + 2u);
}

TEST_F(RenderCoreTest, CopyForwardCases) {
  struct Case {
    const char* what;
    std::vector<Damage> damage;  // of the second frame
    SceneRect saved;             // its first saved rectangle (layer coordinates)
    int32_t savedCount;
    size_t copies;               // copy operations in the third frame's list
  };
  const Case cases[] = {
      {"whole layer only", {{2, {0, 0, 447, 421}}}, {0, 0, 447, 421}, 1, 1},
      {"two partial rectangles", {{2, {0, 0, 9, 9}}, {2, {20, 20, 30, 30}}}, {0, 412, 9, 421}, 2, 2},
      {"every-layer entry", {{-1, {5, 5, 6, 6}}}, {5, 415, 6, 416}, 1, 1},
      {"other layer's damage ignored", {{3, {5, 5, 6, 6}}, {2, {1, 1, 2, 2}}}, {1, 419, 2, 420}, 1, 1},
      {"rectangle beyond the layer clamped", {{2, {400, 400, 900, 900}}}, {400, 0, 447, 21}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a whole-layer frame, so its saved rectangles come from its own damage
    // and not from the case before.
    redraw({{2, {0, 0, 447, 421}}});
    window_->settle();
    redraw(c.damage);
    window_->settle();
    const SceneRect s = eglLayer[2].saved[0];
    EXPECT_EQ(eglLayer[2].savedCount, c.savedCount);
    EXPECT_EQ(s.x0, c.saved.x0);
    EXPECT_EQ(s.y0, c.saved.y0);
    EXPECT_EQ(s.x1, c.saved.x1);
    EXPECT_EQ(s.y1, c.saved.y1);
    // The third frame brings only a tiny rectangle of its own; the copies counted in its list are
    // those of the second frame's damage.
    const auto lists = redraw({{2, {1, 1, 1, 1}}});
    window_->settle();
    size_t copies = 0;
    for (size_t i = 17; i < lists[0].size(); ++i) {
      if (lists[0][i] == 0x0F440000u) ++copies;
    }
    EXPECT_EQ(copies, c.copies);
  }
  // A frame whose one entry covers the layer copies nothing forward.
  const auto lists = redraw({{2, {-5, -5, 500, 500}}});
  EXPECT_EQ(lists[0].size(), 17u + 2u);
}

TEST_F(RenderCoreTest, FirstFrameWithoutDamageDamagesTheWholeLayer) {
  egl_BeginUpdate();
  egl_SelectLayer(3);
  // With an empty damage list egl_BeginFrame enters the whole layer itself, since nothing has been
  // drawn into it yet.
  hmi_extents_count = 0;
  ASSERT_EQ(egl_BeginFrame(gc_), 0);
  EXPECT_EQ(hmi_extents_count, 1);
  EXPECT_EQ(hmi_extentLayer[0], 3);
  EXPECT_EQ(hmi_extents[0].x1, 447);
  EXPECT_EQ(hmi_extents[0].y1, 421);
  EXPECT_EQ(gc_->list->drawBuffer, 1u);
  hmi_extents_count = 0;
  egl_EndFrame(gc_);
  egl_EndUpdate();
  // egl_Open leaves layer 1 unused. Selecting it leaves the context without a layer: beginning a
  // frame is then harmless, while ending one reports -1.
  EXPECT_EQ(egl_SelectLayer(1), 0);
  EXPECT_EQ(gc_->layer, nullptr);
  EXPECT_EQ(egl_BeginFrame(gc_), 0);
  EXPECT_EQ(egl_EndFrame(gc_), -1);
}

TEST_F(RenderCoreTest, OverflowedListIsSubmittedEmptyAndTheLayerRedrawnWhole) {
  redraw({{0, {0, 0, 1279, 421}}});
  window_->settle();
  // A value other than kEglNoColor, so that the reset checked below can be seen.
  eglColorBmpColor = 0x8123;
  const auto before = window_->starts().size();
  const auto lists = redraw({{0, {0, 0, 9, 9}}}, [](int16_t) {
    // After the 17 header words 9000 still fit and leave 983, so the request for 2000 fails. From
    // then on even a request for 0 words does, because the overflow is remembered in the list.
    ASSERT_NE(egl_ListAlloc(eglGC.list, 9000), nullptr);
    EXPECT_EQ(egl_ListAlloc(eglGC.list, 2000), nullptr);
    EXPECT_EQ(egl_ListAlloc(eglGC.list, 0), nullptr);  // every later reservation fails
  });
  // Each failed reservation reports, the end words too.
  const auto errors = scene_error_view::errors();
  // One report each for the 2000 words, the 0 words and the end words.
  ASSERT_EQ(errors.size(), 3u);
  for (const auto& e : errors) EXPECT_EQ(e, "ERROR - Out of room in render list -- increase render list size!");

  const auto starts = window_->starts();
  ASSERT_EQ(starts.size(), before + 1);
  EXPECT_EQ(starts.back().words, 2u);
  // The memory is read through the executing index, since the recorded start gives just an address
  // and a length.
  const uint32_t* w = reinterpret_cast<const uint32_t*>(eglRender[eglListExecuting.load()].memory.virt);
  EXPECT_EQ(w[0], 0xFF000000u);
  EXPECT_EQ(w[1], 0xFD000000u);
  // One more than the 10000 words of a list, which tells an overflow from a list filled exactly.
  EXPECT_EQ(eglMaxListConsumed, 10001);
  // What it drew is lost: the text-colour cache is forgotten and the whole layer
  // is damaged for the next redraw.
  EXPECT_EQ(eglColorBmpColor, kEglNoColor);
  ASSERT_EQ(hmi_extents_count, 1);
  EXPECT_EQ(hmi_extentLayer[0], 0);
  EXPECT_EQ(hmi_extents[0].x0, 0);
  EXPECT_EQ(hmi_extents[0].y0, 0);
  EXPECT_EQ(hmi_extents[0].x1, 1279);
  EXPECT_EQ(hmi_extents[0].y1, 421);
  // Its buffer is not flipped: the layer keeps showing the previous frame, and
  // the next frame draws into the same buffer again.
  window_->settle();
  EXPECT_EQ(eglLayer[0].front.load(), 1u);
  EXPECT_EQ(eglLayer[0].draw, 0u);
  scene_error_view::clear_errors();

  // The next redraw draws the layer whole (no copy words) and asks nothing more.
  std::vector<Damage> next = {{0, hmi_extents[0]}};
  const auto again = redraw(next);
  EXPECT_EQ(again[0].size(), 17u + 2u);
  EXPECT_EQ(eglLayer[0].draw, 0u);
  window_->settle();
  EXPECT_EQ(eglLayer[0].front.load(), 0u);
  EXPECT_EQ(hmi_extents_count, 0);
  EXPECT_TRUE(scene_error_view::errors().empty());
  // A high-water mark, so the good frame does not lower it.
  EXPECT_EQ(eglMaxListConsumed, 10001);
}

TEST_F(RenderCoreTest, ZeroWordsNeverFailBeforeOverflow) {
  redraw({{2, {0, 0, 1, 1}}}, [](int16_t) {
    uint32_t* p = egl_ListAlloc(eglGC.list, 0);
    EXPECT_NE(p, nullptr);
    // Takes all but the 2 words that the end of the frame needs. The list is then exactly full at
    // 10000, which is no overflow.
    EXPECT_NE(egl_ListAlloc(eglGC.list, static_cast<uint32_t>(eglGC.list->wordsLeft) - 2), nullptr);
    EXPECT_NE(egl_ListAlloc(eglGC.list, 0), nullptr);
  });
  EXPECT_TRUE(scene_error_view::errors().empty());
  EXPECT_EQ(eglMaxListConsumed, 10000);
}

TEST_F(RenderCoreTest, FullDamageListCollapsesToTheWholeLayer) {
  std::vector<Damage> damage;
  // Small rectangles spread over x up to 1189 and y up to 393. None covers the layer, so leaving
  // out the copy can only come from the list being full.
  for (int i = 0; i < 4916; ++i) {
    const int16_t x = static_cast<int16_t>((i % 100) * 12);
    const int16_t y = static_cast<int16_t>((i / 100) * 8);
    damage.push_back({0, {x, y, static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1)}});
  }
  redraw({{0, {0, 0, 1279, 421}}});
  window_->settle();
  int32_t firstEntry = -1;
  // Read while the frame is being drawn, after egl_BeginFrame has rewritten the list.
  const auto lists = redraw(damage, [&](int16_t L) {
    if (L != 0) return;
    firstEntry = hmi_extentLayer[0];
  });
  window_->settle();
  // No copy words, the first entry became the display rectangle, the rest cancelled.
  EXPECT_EQ(lists[0].size(), 17u + 2u);
  EXPECT_EQ(firstEntry, 0);
  EXPECT_EQ(hmi_extents[0].x1, 1279);
  // Layers run from 0 to 5, so an entry marked 6 matches none of them.
  EXPECT_EQ(hmi_extentLayer[1], 6);
  EXPECT_EQ(hmi_extentLayer[4915], 6);
  EXPECT_EQ(eglLayer[0].savedCount, 1);
  EXPECT_EQ(eglLayer[0].saved[0].x1, 1279);
}

TEST_F(RenderCoreTest, FrameBeginWaitsWhileItsBufferIsOnScreen) {
  drv_display_enable(0, 1);
  redraw({{0, {0, 0, 1279, 421}}});  // buffer 1, running
  ASSERT_TRUE(window_->running());
  std::atomic<bool> done{false};
  // Needs its own thread, because egl_BeginFrame blocks until buffer 0 has left the screen, and
  // the events that release it come from this thread.
  std::thread drawer([&] {
    redraw({{0, {0, 0, 5, 5}}});  // buffer 0: still displayed
    done = true;
  });
  // Time for the drawer to reach the wait; a frame begin that did not block would be done by then.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(done.load());
  EXPECT_EQ(eglListBuilding.load(), 1u);
  // Finishing the list moves front but not displayed. The buffer is still being scanned out until
  // the retrace, so the drawer must go on waiting.
  window_->finish_list();  // front := 1, update pending
  EXPECT_EQ(eglLayer[0].front.load(), 1u);
  EXPECT_EQ(eglLayer[0].displayed.load(), 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(done.load());
  window_->retrace();  // displayed := 1
  // Polls for up to about 5 s, so a late wake-up is reported before the join.
  for (int i = 0; i < 5000 && !done.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(done.load());
  drawer.join();
  EXPECT_EQ(eglListBuilding.load(), 2u);
  EXPECT_EQ(eglRender[2].drawBuffer, 0u);
}

TEST_F(RenderCoreTest, ListIntoTheDisplayedBufferWaitsForTheRetrace) {
  egl_BeginUpdate();
  egl_SelectLayer(0);
  hmi_extents_count = 0;
  egl_BeginFrame(gc_);  // buffer 1
  egl_EndFrame(gc_);
  // Buffer 1 is on screen when the list is handed over (as after a flip).
  eglLayer[0].front = 1;
  // Set by hand to stage a list whose target is the buffer on screen.
  eglLayer[0].displayed = 1;
  egl_EndUpdate();
  // As seen in these tests, 0 is idle, 1 is a list running, and 2 is a list handed over but held
  // back until a retrace frees its buffer.
  EXPECT_EQ(eglRenderActive.load(), 2u);
  EXPECT_TRUE(window_->starts().empty());
  eglLayer[0].front = 0;
  window_->retrace();  // displayed := 0, the list starts
  EXPECT_EQ(eglRenderActive.load(), 1u);
  EXPECT_EQ(window_->starts().size(), 1u);
  EXPECT_EQ(eglListExecuting.load(), 1u);
}

TEST_F(RenderCoreTest, HeldUpdatesStillMoveFrontAndDisplayed) {
  redraw({{2, {0, 0, 447, 421}}});
  window_->finish_list();
  EXPECT_EQ(eglLayer[2].front.load(), 1u);
  EXPECT_EQ(drv_layer_no_update_pending(0, 2), 0);
  window_->retrace();
  EXPECT_EQ(eglLayer[2].displayed.load(), 1u);
  // The software state has moved on, but with updates held the registers are not written, so the
  // flip remains pending.
  EXPECT_EQ(drv_layer_no_update_pending(0, 2), 0);  // still pending
  EXPECT_EQ(window_->r32(0x10044), 0u);            // hardware untouched
  // Once updates are allowed, the next retrace programs the flipped buffer.
  drv_enable_layer_updates(0, 1);
  drv_layer_show(0, 2, 1);
  window_->retrace();
  EXPECT_EQ(drv_layer_no_update_pending(0, 2), 1);
  EXPECT_EQ(window_->r32(0x10044), phys(2, 1));
  // Bit 2 of the enable word belongs to layer 2.
  EXPECT_EQ(window_->r16(0x10102) & 0x4u, 0x4u);
}

TEST_F(RenderCoreTest, HandOverIsRaceFree) {
  // An interrupt thread finishes lists and retraces at random moments while the
  // drawing thread redraws as fast as it can; a lost hand-over would stall it.
  drv_display_enable(0, 1);
  std::atomic<bool> stop{false};
  std::thread irq([&] {
    // Fixed seeds repeat the same choices in each run; how the two threads interleave still
    // varies.
    std::mt19937 rng(5);
    while (!stop.load()) {
      if (rng() % 3 != 0) {
        window_->finish_list();
      } else {
        window_->retrace();
      }
      if (rng() % 4 == 0) std::this_thread::yield();
    }
  });
  std::mt19937 rng(9);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int frames = 0;
  for (; frames < 1000 && std::chrono::steady_clock::now() < deadline; ++frames) {
    // Layer 1 is left out because egl_Open does not set it up.
    const int16_t L = static_cast<int16_t>(std::vector<int>{0, 2, 3, 4, 5}[rng() % 5]);
    std::vector<Damage> d = {{L, {1, 1, 3, 3}}};
    // When L is not 0 this puts two layers, and so two lists, into one update.
    if (rng() % 2) d.push_back({0, {7, 7, 9, 9}});
    redraw(d);
  }
  stop = true;
  irq.join();
  EXPECT_EQ(frames, 1000);
  window_->settle();
  EXPECT_EQ(eglRenderActive.load(), 0u);
  EXPECT_EQ(eglListExecuting.load(), eglListBuilding.load());
  EXPECT_EQ(eglListSync.load(), eglListBuilding.load());
  // Every list started once, in ring order.
  const auto starts = window_->starts();
  for (size_t i = 0; i < starts.size(); ++i) {
    // Building starts at ring slot 1, so start number i must use slot i + 1, wrapped at EGL_LISTS.
    // A skipped or repeated list would shift the addresses after it.
    EXPECT_EQ(starts[i].addr, eglRender[(i + 1) % EGL_LISTS].memory.physical) << i;
    if (testing::Test::HasFailure()) break;
  }
}

// The drawing side hands a list over and starts it with interrupts masked: a
// completion interrupt that the engine raises at the very start (made here by a
// second thread at the moment the start register is written) runs only after
// the hand-over, never inside it.
TEST_F(RenderCoreTest, HandOverStartsTheListWithInterruptsMasked) {
  drv_display_enable(0, 1);
  const std::thread::id drawing = std::this_thread::get_id();
  struct Seen {
    bool masked;          // the drawing side held the interrupt lock at the start
    bool ranInside;       // the completion ran before the drawing side went on
  };
  std::vector<Seen> seen;
  std::thread completion;
  window_->set_write_hook([&](const FakeWindow::Write& w) {
    // Other register writes pass through, and so do starts made by the completion thread, which
    // would otherwise set off a further completion.
    if (w.offset != DRV_LIST_START || std::this_thread::get_id() != drawing) return;
    std::atomic<bool> done{false};
    completion = std::thread([&] {
      window_->finish_list();
      done = true;
    });
    // Long enough for the interrupt to run if nothing holds it off.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (!done.load() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Recorded on the drawing thread, still within the register write, so the lock query refers to
    // the side that does the hand-over.
    seen.push_back({soc::cpu_irq_locked_by_me(), done.load()});
  });
  for (int round = 0; round < 3; ++round) {
    redraw({{0, {1, 1, 3, 3}}});
    // Joined before the next round, because assigning to a std::thread that is still joinable ends
    // the process.
    if (completion.joinable()) completion.join();
    window_->settle();
  }
  // Taken off before the locals that the hook refers to go out of scope, as TearDown still uses
  // the window.
  window_->set_write_hook(nullptr);
  ASSERT_EQ(seen.size(), 3u);
  for (const Seen& s : seen) {
    EXPECT_TRUE(s.masked);
    EXPECT_FALSE(s.ranInside);
  }
  EXPECT_EQ(eglRenderActive.load(), 0u);
  EXPECT_EQ(eglListComplete.load(), eglListBuilding.load());
}

// ---------------------------------------------------------------------------
// Graphics context

TEST_F(RenderCoreTest, AlphaIsCachedAndLimited) {
  redraw({{2, {0, 0, 1, 1}}}, [&](int16_t) {
    const size_t before = static_cast<size_t>(eglGC.list->writePtr - reinterpret_cast<uint32_t*>(eglGC.list->memory.virt));
    // Values outside 0 to 255, on either side, become 255. Five words of state would not show the
    // cache, so the emitted words are compared below: four calls leave three pairs.
    EXPECT_EQ(egl_SetAlpha(gc_, 300), 0);
    EXPECT_EQ(gc_->alpha, 255);
    EXPECT_EQ(egl_SetAlpha(gc_, 128), 0);
    EXPECT_EQ(egl_SetAlpha(gc_, 128), 0);  // cached: no second pair
    EXPECT_EQ(egl_SetAlpha(gc_, -4), 0);
    EXPECT_EQ(gc_->alpha, 255);
    const uint32_t* p = reinterpret_cast<uint32_t*>(eglGC.list->memory.virt) + before;
    const Words got(p, static_cast<const uint32_t*>(eglGC.list->writePtr));
    EXPECT_EQ(got, (Words{0xF1010122u, 255, 0xF1010122u, 128, 0xF1010122u, 255}));
    // Switched off just for this call. The 255 it falls back to is already in the cache; the flag
    // is put back before the frame ends.
    eglLayer[2].is16 = 0;
    EXPECT_EQ(egl_SetAlpha(gc_, 128), 0);  // not a 16-bit layer: opaque
    EXPECT_EQ(gc_->alpha, 255);
    eglLayer[2].is16 = 1;
  });
  egl_SelectLayer(1);
  EXPECT_EQ(egl_SetAlpha(gc_, 10), 0);  // no layer: only forgets the cache
  // All ones is no valid alpha, so the next call for a real layer has to emit its value again.
  EXPECT_EQ(eglRegs.alpha, 0xFFFFFFFFu);
}

TEST_F(RenderCoreTest, ClipRectIsClampedAndAnEmptyClipStaysEmpty) {
  egl_SelectLayer(2);
  ASSERT_EQ(egl_SetClipRect(gc_, -5, -5, 1000, 1000), 0);
  EXPECT_EQ(gc_->clipX0, 0);
  EXPECT_EQ(gc_->clipY0, 0);
  EXPECT_EQ(gc_->clipX1, 447);
  EXPECT_EQ(gc_->clipY1, 421);
  EXPECT_FALSE(egl_ClipIsEmpty(gc_));
  // Three ways to be empty: right edge before the left one, wholly left of the layer, and wholly
  // beyond its last line. Clamping alone could turn the last two into a thin visible strip.
  for (auto r : {std::vector<int16_t>{50, 10, 40, 20}, std::vector<int16_t>{-20, 10, -10, 20},
                 std::vector<int16_t>{10, 500, 20, 600}}) {
    ASSERT_EQ(egl_SetClipRect(gc_, r[0], r[1], r[2], r[3]), 0);
    EXPECT_TRUE(egl_ClipIsEmpty(gc_)) << r[0] << "," << r[1] << "," << r[2] << "," << r[3];
    // Even an empty clip keeps its corners within the layer, so they can go into the register
    // words as they are.
    EXPECT_GE(gc_->clipX0, 0);
    EXPECT_GE(gc_->clipY0, 0);
    EXPECT_LE(gc_->clipX1, 447);
    EXPECT_LE(gc_->clipY1, 421);
  }
  egl_SelectLayer(1);
  EXPECT_EQ(egl_SetClipRect(gc_, 0, 0, 1, 1), -1);
}

TEST_F(RenderCoreTest, StateWordsFollowTheCache) {
  redraw({{2, {0, 0, 1, 1}}}, [&](int16_t) {
    // The pointer is taken after the header, so the comparison covers just the words of these
    // calls.
    uint32_t* start = eglGC.list->writePtr;
    egl_SetClip(3, 1, 2, 4);
    egl_SetClip(3, 1, 2, 4);  // always emitted
    egl_ClipOff();
    egl_ClipOff();  // already off
    egl_SetForegroundReg(0x801F);
    egl_SetForegroundReg(0x801F);
    egl_SetReg0A(0x680);
    egl_SetReg0A(0x680);
    egl_SetTarget(phys(2, 1), 1, 896);  // the header's target: nothing
    egl_SetModeBits(0x8000);           // unchanged: nothing
    const Words got(start, eglGC.list->writePtr);
    // The arguments 3, 1, 2, 4 come out as 1, 2, 3, 4, the first one third. Clipping sets 0x300 in
    // the mode bits, giving 0x8300, and switching it off returns them to 0x8000.
    EXPECT_EQ(got, (Words{0xF1010108u, 0x8300u, 0xF1040115u, 1, 2, 3, 4, 0xF1010108u, 0x8300u, 0xF1040115u, 1, 2, 3,
                          4, 0xF1010108u, 0x8000u, 0xF1010120u, 0x801Fu, 0xF101010Au, 0x680u}));
  });
}

TEST_F(RenderCoreTest, ContextDefaultsAndColours) {
  egl_SetLineWidth(gc_, 0);
  EXPECT_EQ(gc_->lineWidth, 0);
  egl_SetLineWidth(gc_, 4);
  EXPECT_EQ(gc_->lineWidth, 3);
  const int32_t m[6] = {1, 2, 3, 4, 5, 6};
  egl_SetTransform(gc_, m);
  EXPECT_EQ(gc_->ty, 6);
  egl_ResetTransform(gc_);
  // 0x4000 is 1.0 with 14 fraction bits, so the reset transform is the identity.
  EXPECT_EQ(gc_->a, 0x4000);
  EXPECT_EQ(gc_->d, 0x4000);
  EXPECT_EQ(gc_->b, 0);
  EXPECT_EQ(gc_->clipX1, 1279);
  EXPECT_EQ(gc_->clipY1, 421);
  EXPECT_EQ(egl_GetDisplayDepth(), 16);

  const uint32_t in[3] = {0x00FFFFFF, 0x00123456, 0x00F80000};
  uint32_t out[3];
  egl_SelectLayer(0);
  egl_ConvertColors(0, in, 0, out, 3);
  EXPECT_EQ(out[0], 0xFFFFu);
  // Each 8-bit channel keeps its top 5 bits under a set bit 15: 0x12, 0x34 and 0x56 become 2, 6
  // and 10, which makes 0x88CA.
  EXPECT_EQ(out[1], 0x8000u | (0x12u >> 3) << 10 | (0x34u >> 3) << 5 | (0x56u >> 3));
  EXPECT_EQ(out[2], 0xFC00u);
  eglLayer[0].is16 = 0;
  egl_ConvertColors(0, in, 0, out, 2);
  // For a layer that is not 16-bit, the result is the red byte alone.
  EXPECT_EQ(out[1], 0x12u);
  eglLayer[0].is16 = 1;

  SceneTargetContext ctx = {};
  // A non-zero start value shows that the call really writes the field.
  ctx.displayBuffer = 9;
  egl_GetDrawableInfo(0, 4, &ctx);
  EXPECT_EQ(ctx.displayBuffer, 0u);
  EXPECT_EQ(ctx.colorDepth, 16u);
  EXPECT_EQ(ctx.drawingBuffer, &eglScreen);
}

// ---------------------------------------------------------------------------
// Video memory

TEST_F(RenderCoreTest, VideoMemoryBlocks) {
  DrvVideoBuffer b = {0, 0, 1};
  ASSERT_EQ(drv_video_alloc(&b), 1);
  // Sizes are rounded up, here from 1 to 64 bytes.
  EXPECT_EQ(b.size, 64u);
  EXPECT_NE(b.physical, 0u);
  EXPECT_EQ(drv_phys_addr(reinterpret_cast<void*>(b.virt + 8), 4), b.physical + 8);
  EXPECT_EQ(drv_phys_addr(nullptr, 4), 0u);
  EXPECT_EQ(drv_video_free(&b), 1);
  EXPECT_EQ(b.virt, 0u);
  EXPECT_EQ(b.size, 0u);
  DrvVideoBuffer zero = {};
  EXPECT_EQ(drv_video_free(&zero), 1);
  // An empty request succeeds without a mapping, unlike a null descriptor, which is refused.
  EXPECT_EQ(drv_video_alloc(&zero), 1);  // size 0: nothing mapped
  EXPECT_EQ(zero.virt, 0u);
  EXPECT_EQ(drv_video_alloc(nullptr), 0);
  EXPECT_EQ(drv_video_free(nullptr), 0);
}

// Its video memory counts towards the blocks that TearDown compares, so a texture handed to
// egl_DeleteImageLater has to be released by the core.
EglBitmap* texture(uint32_t bytes) {
  auto* t = static_cast<EglBitmap*>(std::calloc(1, sizeof(EglBitmap)));
  t->colour.size = bytes;
  EXPECT_EQ(drv_video_alloc(&t->colour), 1);
  return t;
}

TEST_F(RenderCoreTest, DeferredDeletionKeepsOneEntryAndGrows) {
  EglBitmap* first = texture(100);
  ASSERT_EQ(egl_DeleteImageLater(first), 0);
  // Queueing the same texture twice must leave one entry, or it would be freed twice.
  ASSERT_EQ(egl_DeleteImageLater(first), 0);
  EXPECT_EQ(egl_DeletedImagesPending(), 1);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(egl_DeleteImageLater(texture(64)), 0);
  EXPECT_EQ(egl_DeletedImagesPending(), 11);
  EXPECT_EQ(egl_DeleteImageLater(nullptr), 0);
  egl_BeginUpdate();  // frees them once the engine is idle
  EXPECT_EQ(egl_DeletedImagesPending(), 0);
  egl_EndUpdate();
}

TEST_F(RenderCoreTest, MappingFailureDuringARedrawKeepsQueuedTextures) {
  ASSERT_EQ(egl_DeleteImageLater(texture(4096)), 0);
  DrvVideoBuffer huge = {0, 0, 100u << 20};
  // Stands in for a redraw in progress. A list being built may still refer to the queued textures,
  // so a failed allocation must not free them to make room.
  eglUpdateActive = 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(drv_video_alloc(&huge), 0);
  std::string out = testing::internal::GetCapturedStdout();
  // 100 << 20 is 0x6400000, and errno 12 is ENOMEM on Linux.
  EXPECT_EQ(out, "MAP_FAILED size 0x6400000, errno 12, " + std::string(std::strerror(ENOMEM)) + "\n");
  EXPECT_EQ(huge.virt, 0u);
  EXPECT_EQ(egl_DeletedImagesPending(), 1);
  // Outside a redraw the queued textures are freed before the second try.
  eglUpdateActive = 0;
  huge.size = 100u << 20;
  testing::internal::CaptureStdout();
  EXPECT_EQ(drv_video_alloc(&huge), 0);
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("MAP_FAILED size 0x6400000"), std::string::npos);
  EXPECT_EQ(egl_DeletedImagesPending(), 0);
}

TEST_F(RenderCoreTest, LayerBufferAllocationNeedsAConfiguredLayer) {
  DrvVideoBuffer b = {};
  // Layer 1 is not configured and 6 lies past the last layer.
  EXPECT_EQ(drv_layer_buffer_alloc(0, 1, &b), 0);
  EXPECT_EQ(drv_layer_buffer_alloc(0, 6, &b), 0);
  ASSERT_EQ(drv_layer_buffer_alloc(0, 5, &b), 1);
  EXPECT_EQ(b.size, 1024u * 422u);
  // Refused for display 2. The buffer stays allocated, so the call after it can still free it.
  EXPECT_EQ(drv_layer_buffer_free(2, 5, &b), 0);
  EXPECT_EQ(drv_layer_buffer_free(0, 5, &b), 1);
}

}  // namespace
