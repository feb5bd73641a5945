// The render core on the simulated display controller: lists executed by its
// drawing engine, flips applied at its retraces, pictures composed from its layer
// registers. Retraces are stepped by the test and interrupts run on the stepping
// thread, so every picture belongs to a known point of the frame sequence.
#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <cstdint>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "display_test_support.h"
#include "drv_display.h"
#include "egl_gc.h"
#include "egl_render.h"
#include "egl_video.h"
#include "scene_error_view.h"
#include "scene_target.h"
#include "soc/core/intc.h"
#include "soc/core/regbus.h"
#include "soc/display/display.h"

namespace {

using namespace std::chrono_literals;
namespace display = soc::display;

constexpr int kW = 1280;
constexpr int kH = 422;
constexpr int16_t kLayers[] = {0, 2, 3, 4, 5};
constexpr uint16_t kBackground = 0x8421;

// Device colour (0x8000 | RGB555) to the composed picture's 8-bit channels.
uint32_t rgb_of(uint16_t c) {
  const uint32_t r = (c >> 10) & 31, g = (c >> 5) & 31, b = c & 31;
  return (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | (b << 3 | b >> 2);
}

struct Fill {
  int x0, y0, x1, y1;  // layer coordinates (y down), inclusive
  uint16_t colour;
};

// What each layer shows: the background and then its fills in order, as a full
// redraw would draw it.
struct Model {
  std::vector<int16_t> shown = {0, 2, 3, 4, 5};
  std::vector<Fill> fills[6];
  std::vector<uint16_t> px[6];

  // Redraws layer L of the model in full.
  void refresh(int16_t L) {
    const int w = static_cast<int>(eglLayer[L].width);
    px[L].assign(static_cast<size_t>(w) * kH, kBackground);
    for (const Fill& f : fills[L]) {
      for (int y = f.y0; y <= f.y1; ++y) {
        for (int x = f.x0; x <= f.x1; ++x) px[L][static_cast<size_t>(y) * w + x] = f.colour;
      }
    }
  }
  void refresh_all() {
    for (int16_t L : kLayers) refresh(L);
  }
  // The composed picture of every layer shown, opaque, bottom to top.
  std::vector<uint8_t> picture() const {
    std::vector<uint8_t> rgb(static_cast<size_t>(kW) * kH * 3, 0);
    for (int16_t L : shown) {
      const int w = static_cast<int>(eglLayer[L].width);
      DrvLayerDesc d;
      drv_layer_get(0, static_cast<uint32_t>(L), &d);
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < w && d.screenX + x < kW; ++x) {
          const uint32_t c = rgb_of(px[L][static_cast<size_t>(y) * w + x]);
          uint8_t* o = &rgb[(static_cast<size_t>(y) * kW + d.screenX + x) * 3];
          o[0] = static_cast<uint8_t>(c >> 16);
          o[1] = static_cast<uint8_t>(c >> 8);
          o[2] = static_cast<uint8_t>(c);
        }
      }
    }
    return rgb;
  }
};

uint64_t fnv(const std::vector<uint8_t>& v) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : v) h = (h ^ b) * 1099511628211ull;
  return h;
}

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HMI_ROOT", HMI_TEST_ROOT, 0);  // the font engine reads the linked font there
    ASSERT_NO_FATAL_FAILURE(display_test::open_display(&gc_));
  }
  void TearDown() override {
    settle();
    display_test::close_display();
  }

  // Runs every list, then one retrace, whose picture shows every flip.
  void settle() {
    run_lists();
    display::step_retrace(1);
  }

  void run_lists() { display_test::run_lists(); }

  // One engine redraw of one layer: every damage rectangle (layer coordinates) is
  // cleared and the layer's fills that touch it are drawn clipped to it.
  void redraw(int16_t L, const std::vector<Fill>& damage, const Model& model,
              const std::function<void()>& extra = nullptr) {
    for (size_t i = 0; i < damage.size(); ++i) {
      const Fill& d = damage[i];
      // Damage is kept in design coordinates, y up.
      hmi_extents[i] = {static_cast<int16_t>(d.x0), static_cast<int16_t>(kH - 1 - d.y1), static_cast<int16_t>(d.x1),
                        static_cast<int16_t>(kH - 1 - d.y0)};
      hmi_extentLayer[i] = L;
    }
    hmi_extents_count = static_cast<int32_t>(damage.size());
    egl_BeginUpdate();
    egl_SelectLayer(L);
    ASSERT_NE(egl_BeginFrame(gc_), -1);
    const EglLayer& layer = *gc_->layer;
    for (const Fill& d : damage) {
      fill(layer, d, kBackground);
      for (const Fill& f : model.fills[L]) {
        const Fill c = {std::max(f.x0, d.x0), std::max(f.y0, d.y0), std::min(f.x1, d.x1), std::min(f.y1, d.y1), 0};
        if (c.x0 <= c.x1 && c.y0 <= c.y1) fill(layer, c, f.colour);
      }
    }
    if (extra) extra();
    hmi_extents_count = 0;
    egl_EndFrame(gc_);
    egl_EndUpdate();
  }

  // An opaque fill as the engine's drawing layer emits it.
  void fill(const EglLayer& layer, const Fill& r, uint16_t colour) {
    egl_SetTarget(layer.buffers[layer.draw].physical, 1, layer.stride);
    egl_ClipOff();
    egl_SetForegroundReg(colour);
    if (uint32_t* p = egl_ListAlloc(gc_->list, 3)) {
      p[0] = 0x09410000u;
      p[1] = static_cast<uint32_t>(r.x0) | static_cast<uint32_t>(r.y0) << 16;
      p[2] = static_cast<uint32_t>(r.x1 - r.x0 + 1) | static_cast<uint32_t>(r.y1 - r.y0 + 1) << 16;
    }
  }

  void show_all(const Model& model) {
    for (int16_t L : kLayers) {
      redraw(L, {{0, 0, static_cast<int>(eglLayer[L].width) - 1, kH - 1, 0}}, model);
      drv_layer_show(0, static_cast<uint32_t>(L), std::find(model.shown.begin(), model.shown.end(), L) != model.shown.end());
      drv_layer_update(0, static_cast<uint32_t>(L), 2);
    }
    settle();
  }

  static bool same(const display::Picture& p, const std::vector<uint8_t>& expected) {
    if (p.rgb == expected) return true;
    for (size_t i = 0; i < expected.size() && i < p.rgb.size(); i += 3) {
      if (p.rgb[i] != expected[i] || p.rgb[i + 1] != expected[i + 1] || p.rgb[i + 2] != expected[i + 2]) {
        ADD_FAILURE() << "first difference at (" << (i / 3) % kW << ", " << (i / 3) / kW << "): picture "
                      << int(p.rgb[i]) << "," << int(p.rgb[i + 1]) << "," << int(p.rgb[i + 2]) << " expected "
                      << int(expected[i]) << "," << int(expected[i + 1]) << "," << int(expected[i + 2]);
        break;
      }
    }
    return false;
  }

  EglGC* gc_ = nullptr;
};

TEST_F(DisplayTest, RectangleShowsOneRetraceAfterItsListCompletes) {
  Model model;
  model.shown = {0};
  show_all(model);
  model.refresh_all();
  ASSERT_TRUE(same(display::latest_picture(), model.picture()));

  model.fills[0].push_back({100, 50, 199, 99, 0xFC00});
  model.refresh(0);
  redraw(0, {{100, 50, 199, 99, 0}}, model);
  run_lists();
  EXPECT_EQ(eglLayer[0].front.load(), eglLayer[0].draw);
  // Completed, but no retrace yet: the picture still shows the old frame.
  display::Picture p = display::latest_picture();
  const uint8_t bg = static_cast<uint8_t>(rgb_of(kBackground) >> 16);
  EXPECT_EQ(p.at(150, 70)[0], bg);
  display::step_retrace(1);
  p = display::latest_picture();
  EXPECT_TRUE(same(p, model.picture()));
  EXPECT_EQ(p.at(150, 70)[0], 0xFF);
  EXPECT_EQ(p.at(150, 70)[1], 0x00);
  EXPECT_EQ(p.at(99, 70)[0], bg);
  EXPECT_TRUE(soc::faults().empty());
}

TEST_F(DisplayTest, HalfFadedRedLayerOverWhite) {
  Model model;
  model.shown = {0, 2};
  model.fills[0].push_back({0, 0, kW - 1, kH - 1, 0xFFFF});
  model.fills[2].push_back({0, 0, 447, kH - 1, 0xFC00});
  show_all(model);
  drv_layer_set_alpha(0, 2, 128);
  drv_layer_update(0, 2, 2);
  display::step_retrace(1);
  const display::Picture p = display::latest_picture();
  const uint8_t* px = p.at(200, 200);
  EXPECT_EQ(px[0], 255);
  EXPECT_NEAR(px[1], 128, 2);
  EXPECT_NEAR(px[2], 128, 2);
  const uint8_t* white = p.at(1000, 10);  // layer 0 only
  EXPECT_EQ(white[1], 255);
  EXPECT_TRUE(soc::faults().empty());
}

// A frame of the top layer runs out of room: until the redraw the render layer
// asks for is done, every picture at a retrace shows the previous frame (never
// the lost frame's buffer, which holds an older picture or nothing); then the
// repaired one.
TEST_F(DisplayTest, OverflowedFrameIsNeverShownAndIsRepairedByTheNextRedraw) {
  constexpr int16_t kTop = 5;
  Model model;
  model.fills[kTop].push_back({20, 20, 200, 120, 0xFC00});
  show_all(model);
  model.refresh_all();
  const std::vector<uint8_t> before = model.picture();
  ASSERT_TRUE(same(display::latest_picture(), before));

  // Every picture from here to the repair, one per retrace.
  std::vector<std::vector<uint8_t>> pictures;
  auto run_watching = [&] {
    auto snapshot = [&] { pictures.push_back(display::latest_picture().rgb); };
    display_test::run_lists(snapshot);
    display::step_retrace(1);
    snapshot();
  };

  model.fills[kTop].push_back({100, 60, 400, 300, 0x83E0});
  redraw(kTop, {{100, 60, 400, 300, 0}}, model, [&] { egl_ListAlloc(gc_->list, 10001); });
  run_watching();
  EXPECT_FALSE(scene_error_view::errors().empty());
  ASSERT_EQ(hmi_extents_count, 1);
  ASSERT_EQ(hmi_extentLayer[0], kTop);
  const SceneRect r = hmi_extents[0];
  redraw(kTop, {{r.x0, kH - 1 - r.y1, r.x1, kH - 1 - r.y0, 0}}, model);
  run_watching();
  model.refresh_all();
  const std::vector<uint8_t> repaired = model.picture();
  EXPECT_TRUE(same(display::latest_picture(), repaired));
  ASSERT_NE(before, repaired);

  for (size_t k = 0; k < pictures.size(); ++k) {
    const std::vector<uint8_t>& p = pictures[k];
    ASSERT_EQ(p.size(), before.size());
    for (size_t i = 0; i < p.size(); i += 3) {
      const bool old_px = std::equal(&p[i], &p[i] + 3, &before[i]);
      const bool new_px = std::equal(&p[i], &p[i] + 3, &repaired[i]);
      if (!old_px && !new_px) {
        ADD_FAILURE() << "picture " << k << " of " << pictures.size() << " at (" << (i / 3) % kW << ", " << (i / 3) / kW
                      << ") shows " << int(p[i]) << "," << int(p[i + 1]) << "," << int(p[i + 2])
                      << ", in neither the previous nor the repaired picture";
        break;
      }
    }
  }

  // The frame after that goes into the other buffer, brought forward.
  model.fills[kTop].push_back({300, 300, 310, 310, 0x801F});
  redraw(kTop, {{300, 300, 310, 310, 0}}, model);
  settle();
  model.refresh(kTop);
  EXPECT_TRUE(same(display::latest_picture(), model.picture()));
  EXPECT_TRUE(soc::faults().empty());
}

TEST_F(DisplayTest, SoakEveryPictureIsAFullRedraw) {
  Model model;
  show_all(model);

  // Pictures are taken at retraces stepped by a second thread, which also runs
  // the interrupts, while this thread draws frame after frame.
  std::atomic<bool> stop{false};
  std::mutex mu;
  std::vector<uint64_t> pictures;
  std::atomic<int> intoShown{0};
  std::atomic<int> checked{0};
  // A list that runs never draws into the buffer its layer's registers show.
  auto check_running_list = [&] {
    soc::CpuIrqGuard masked;
    if (in8(drv_reg + DRV_LIST_START) != 1 || eglRenderActive.load() != 1) return;
    const EglRenderList& list = eglRender[eglListExecuting.load()];
    static constexpr uint32_t kBase[6] = {0x10024, 0x10034, 0x10044, 0x1005C, 0x10074, 0x1008C};
    ++checked;
    if (list.target->buffers[list.drawBuffer].physical == in32(drv_reg + kBase[list.target->driverLayer])) {
      ++intoShown;
    }
  };
  std::thread retracer([&] {
    std::mt19937 rng(3);
    while (!stop.load()) {
      while (soc::dispatch_pending()) {
      }
      display::step_retrace(1);
      const uint64_t h = fnv(display::latest_picture().rgb);
      {
        std::lock_guard<std::mutex> lock(mu);
        pictures.push_back(h);
      }
      // Between retraces, lists complete and the running ones are watched.
      const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(rng() % 3000);
      while (std::chrono::steady_clock::now() < until) {
        if (rng() % 4 == 0) soc::dispatch_pending();
        check_running_list();
        std::this_thread::yield();
      }
    }
  });

  // The model after each frame (its fills), turned into pictures afterwards so
  // that drawing runs at full speed.
  std::vector<std::pair<int16_t, std::vector<Fill>>> history;
  std::mt19937 rng(11);
  const auto deadline = std::chrono::steady_clock::now() + 6s;
  int n = 0;
  for (; n < 400 && std::chrono::steady_clock::now() < deadline; ++n) {
    const int16_t L = kLayers[rng() % 5];
    const int w = static_cast<int>(eglLayer[L].width);
    std::vector<Fill> damage;
    const int changes = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < changes; ++k) {
      const int x0 = static_cast<int>(rng() % w), y0 = static_cast<int>(rng() % kH);
      const int x1 = std::min(w - 1, x0 + static_cast<int>(rng() % 200));
      const int y1 = std::min(kH - 1, y0 + static_cast<int>(rng() % 120));
      const Fill f = {x0, y0, x1, y1, static_cast<uint16_t>(0x8000u | (rng() & 0x7FFF))};
      model.fills[L].push_back(f);
      damage.push_back(f);
    }
    if (model.fills[L].size() > 12) {
      damage.push_back(model.fills[L].front());  // the oldest goes
      model.fills[L].erase(model.fills[L].begin());
    }
    if (rng() % 16 == 0) damage = {{0, 0, w - 1, kH - 1, 0}};
    redraw(L, damage, model);
    history.emplace_back(L, model.fills[L]);
  }
  // Let the last frame reach the screen.
  for (int i = 0; i < 2000 && eglListComplete.load() != eglListBuilding.load(); ++i) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(50ms);
  stop = true;
  retracer.join();
  settle();
  EXPECT_GE(n, 10);
  Model replay;
  replay.refresh_all();
  std::vector<uint64_t> frames = {fnv(replay.picture())};
  for (const auto& [L, fills] : history) {
    replay.fills[L] = fills;
    replay.refresh(L);
    frames.push_back(fnv(replay.picture()));
  }
  EXPECT_GE(pictures.size(), 10u);
  EXPECT_EQ(intoShown.load(), 0) << "lists drew into the buffer on screen (of " << checked.load() << " seen)";

  // Every picture shows the state after some frame, never going back, and the
  // last shows the last frame.
  size_t at = 0;
  size_t matched = 0;
  for (uint64_t h : pictures) {
    size_t j = at;
    while (j < frames.size() && frames[j] != h) ++j;
    if (j == frames.size()) continue;
    at = j;
    ++matched;
  }
  EXPECT_EQ(matched, pictures.size()) << "pictures that equal no full redraw";
  EXPECT_EQ(fnv(display::latest_picture().rgb), frames.back());
  EXPECT_TRUE(soc::faults().empty());
  EXPECT_TRUE(scene_error_view::errors().empty());
}

}  // namespace
