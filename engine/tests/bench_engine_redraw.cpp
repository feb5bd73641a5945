// Redraw cost of the feature design on the simulated display controller: a
// full redraw of the window and redraws of a centred area of 1 %, 10 % and 50 %
// of it, damaged on layer 0, where the design draws (damage of the engine
// always names one layer). The time of an iteration is the redraw and
// the run of its render lists on the simulated drawing engine (the retrace
// that then shows the frame is not counted). Counters: "engine_us", the
// engine's own time per redraw (building the lists, handing them over),
// "cpu_us", the processor time of the redraw and of the simulated drawing
// engine running its lists (waiting for the hand-over between the two threads
// is not work), "vs_full", engine_us as a fraction of the full redraw's, and
// "cpu_vs_full", the same for cpu_us (the full redraw runs first). The
// simulated controller adds a fixed cost of its own to every frame (thread
// hand-over, interrupt dispatch), which the 1 % redraw shows. Goal: the 10 % redraw costs at most 0.15 of the full.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>

#include "scene_host.h"
#include "scene_object.h"
#include "scene_tables.h"
#include "scene_target.h"
#include "soc/display/display.h"

namespace {

double g_fullEngine = 0;
double g_fullCpu = 0;

// CPU time of the whole process (the engine's thread and the simulated
// controller's), seconds.
double cpu_now() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool open_once() {
  static const bool open = [] {
    setenv("HMI_ROOT", HMI_BENCH_ROOT, 0);
    return scene_host::open_target();
  }();
  return open;
}

void Redraw(benchmark::State& state) {
  if (!open_once()) {
    state.SkipWithError("the target did not open");
    return;
  }
  const double fraction = static_cast<double>(state.range(0)) / 100.0;
  const double side = std::sqrt(fraction);
  const int w = static_cast<int>(std::lround(hmi_window_width * side));
  const int h = static_cast<int>(std::lround(hmi_window_height * side));
  const int x0 = (hmi_window_width - w) / 2, y0 = (hmi_window_height - h) / 2;
  const SceneRect area = {static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x0 + w - 1),
                          static_cast<int16_t>(y0 + h - 1)};
  double engine = 0;
  double total = 0;
  double cpu = 0;
  for (auto _ : state) {
    const double c0 = cpu_now();
    const auto t0 = std::chrono::steady_clock::now();
    sceneExtentLayer = 0;
    sceneAddDamageRect(&area);
    sceneTargetRedrawDamage();
    const auto t1 = std::chrono::steady_clock::now();
    if (!scene_host::run_lists()) {
      state.SkipWithError("the render lists did not run");
      return;
    }
    const auto t2 = std::chrono::steady_clock::now();
    cpu += cpu_now() - c0;
    // The retrace that shows the frame composes the whole display whatever
    // was drawn: it is not part of the redraw.
    soc::display::step_retrace(1);
    engine += std::chrono::duration<double>(t1 - t0).count();
    total += std::chrono::duration<double>(t2 - t0).count();
    state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["engine_us"] = engine / n * 1e6;
  state.counters["cpu_us"] = cpu / n * 1e6;
  if (state.range(0) == 100) {
    g_fullEngine = engine / n;
    g_fullCpu = cpu / n;
  } else if (g_fullEngine > 0 && g_fullCpu > 0) {
    state.counters["vs_full"] = engine / n / g_fullEngine;
    state.counters["cpu_vs_full"] = cpu / n / g_fullCpu;
  }
}

BENCHMARK(Redraw)->Arg(100)->Arg(1)->Arg(10)->Arg(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
