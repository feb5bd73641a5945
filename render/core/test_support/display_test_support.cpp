/*
 * Brings the simulated chip to a known state, opens the render layer on it, steps render lists to
 * completion and decodes PNG files. open_display begins with reset_display, and close_display ends
 * the session. In between, run_lists waits for the engine, dispatches interrupts and steps
 * retraces, choosing by eglRenderActive. Apart from read_png, the helpers work on global state, so
 * two tests cannot use them at once.
 */
#include "display_test_support.h"

#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <thread>

#include "drv_display.h"
#include "egl_render.h"
#include "scene_damage.h"
#include "scene_error_view.h"
#include "soc/core/intc.h"
#include "soc/core/regbus.h"
#include "soc/display/display.h"

namespace display_test {

using namespace std::chrono_literals;
namespace display = soc::display;

void reset_display() {
  soc::reset_for_test();
  display::install();
  display::set_retrace_manual(true);
  soc::set_step_mode(true);
  display::reset_for_test();
  soc::clear_faults();
  scene_error_view::clear_errors();
  hmi_extents_count = 0;
}

void open_display(EglGC** gc) {
  reset_display();
  ASSERT_EQ(egl_Open(), 1);
  *gc = egl_CreateGC(0, 0);
  drv_enable_layer_updates(0, 1);
  drv_display_enable(0, 1);
}

void close_display() {
  egl_Close();
  display::reset_for_test();
  soc::reset_for_test();
}

void run_lists(const std::function<void()>& after_retrace) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline) {
    ASSERT_TRUE(display::wait_engine_idle(10s));
    bool any = false;
    while (soc::dispatch_pending()) any = true;
    // A dispatched callback may have started another list, so the engine is waited for again
    // before the state is judged.
    if (any) continue;
    const uint32_t active = eglRenderActive.load();
    if (active == 0) break;
    if (active == 2) {
      display::step_retrace(1);
      if (after_retrace) after_retrace();
    } else {
      std::this_thread::sleep_for(100us);  // the finished list's interrupt is on its way
    }
  }
  // Reached on the deadline too, where a ring that is still active fails the test.
  EXPECT_EQ(eglRenderActive.load(), 0u);
}

std::vector<uint8_t> read_png(const std::string& path, int* w, int* h) {
  std::vector<uint8_t> rgb;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return rgb;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, so a damaged file gives an empty result.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return {};
  }
  png_init_io(png, f);
  png_read_info(png, info);
  png_set_strip_16(png);
  png_set_palette_to_rgb(png);
  png_set_gray_to_rgb(png);
  png_set_strip_alpha(png);
  png_read_update_info(png, info);
  *w = static_cast<int>(png_get_image_width(png, info));
  *h = static_cast<int>(png_get_image_height(png, info));
  // After the conversions a pixel must take 3 bytes, so a row of 1280 pixels has 3840; another
  // layout would not fit the buffer.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(*w) * 3) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return {};
  }
  rgb.resize(static_cast<size_t>(*w) * *h * 3);
  std::vector<png_bytep> rows(*h);
  for (int y = 0; y < *h; ++y) rows[y] = &rgb[static_cast<size_t>(y) * *w * 3];
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return rgb;
}

}  // namespace display_test
