#include "display_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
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

void run_lists() {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline) {
    ASSERT_TRUE(display::wait_engine_idle(10s));
    bool any = false;
    while (soc::dispatch_pending()) any = true;
    if (any) continue;
    const uint32_t active = eglRenderActive.load();
    if (active == 0) break;
    if (active == 2) {
      display::step_retrace(1);
    } else {
      std::this_thread::sleep_for(100us);  // the finished list's interrupt is on its way
    }
  }
  EXPECT_EQ(eglRenderActive.load(), 0u);
}

}  // namespace display_test
