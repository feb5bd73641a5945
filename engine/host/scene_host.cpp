/*
 * Runs the graphics engine step by step on the simulated display controller, where retraces happen
 * only when asked for. The open resets the chip, selects manual retraces and stepped interrupts,
 * and only then opens the target. It ends in settle, which empties the render lists before a
 * single retrace shows the frame.
 */
#include "scene_host.h"

#include <chrono>
#include <thread>

#include "drv_display.h"
#include "egl_render.h"
#include "scene_damage.h"
#include "scene_target.h"
#include "soc/core/intc.h"
#include "soc/core/regbus.h"
#include "soc/display/display.h"

namespace scene_host {

namespace display = soc::display;

bool open_target() {
  soc::reset_for_test();
  display::install();
  display::set_retrace_manual(true);
  soc::set_step_mode(true);
  display::reset_for_test();
  soc::clear_faults();
  hmi_extents_count = 0;
  // The layers show what the open draws (in the product the logic switches
  // the display on later).
  drv_enable_layer_updates(0, 1);
  if (sceneTargetOpen() != 1) return false;
  drv_display_enable(0, 1);
  show_layers({0});
  return settle();
}

bool settle() {
  if (!run_lists()) return false;
  display::step_retrace(1);
  return true;
}

bool run_lists() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (!display::wait_engine_idle(std::chrono::seconds(10))) return false;
    bool any = false;
    while (soc::dispatch_pending()) any = true;
    // A dispatched interrupt may have started more work, so idleness is judged only in a pass that
    // dispatched nothing.
    if (any) continue;
    const uint32_t active = eglRenderActive.load();
    if (active == 0) return true;
    if (active == 2) {
      display::step_retrace(1);
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
  return false;
}

void show_layers(const std::vector<uint32_t>& shown) {
  for (uint32_t layer = 0; layer < EGL_LAYERS; ++layer) {
    bool on = false;
    for (uint32_t s : shown) on = on || s == layer;
    // A layer that is listed but not in use is still hidden.
    drv_layer_show(0, layer, on && eglLayer[layer].inUse ? 1 : 0);
    drv_layer_update(0, layer, 2);
  }
}

}  // namespace scene_host
