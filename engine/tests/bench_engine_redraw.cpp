// Redraw cost of the feature design on the simulated display controller: a
// full redraw of the window and redraws of a centred area of 1 %, 10 % and 50 %
// of it, damaged on layer 0, where the design draws (damage of the engine
// always names one layer). Every size runs a fixed number of frames, so that
// an instruction count under callgrind is repeatable:
//   valgrind --tool=callgrind --toggle-collect='sceneTargetRedrawDamage()' \
//     bench_engine_redraw --benchmark_filter='Redraw/10/'
// counts the engine's own instructions (building and handing over the lists)
// of kFrames frames.
//
// Counters, each the median over the frames:
//   engine_us    processor time of the engine's thread in the redraw (waits
//                for the simulated controller are not counted);
//   engine_ctl_us  processor time of the whole process for the redraw and the
//                simulated controller running its lists (its thread hand-over
//                and interrupt dispatch are a fixed cost of every frame);
//   engine_vs_full, engine_ctl_vs_full  the same as a fraction of the full
//                redraw's (the full redraw runs first).
// The iteration time is the wall time of the redraw and the run of its lists
// (the retrace that then shows the frame is not counted).
// RedrawInTurn runs the four sizes in turn and gives their fractions of the
// full redraw measured under the same load.
// Goal: the engine's 10 % redraw costs at most 0.15 of its full redraw.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "scene_host.h"
#include "scene_object.h"
#include "scene_tables.h"
#include "scene_target.h"
#include "soc/display/display.h"

namespace {

constexpr int kFrames = 400;

double g_fullEngine = 0;
double g_fullCpu = 0;

// Processor time of a clock, seconds.
double cpu_now(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

bool open_once() {
  static const bool open = [] {
    setenv("HMI_ROOT", HMI_BENCH_ROOT, 0);
    return scene_host::open_target();
  }();
  return open;
}

// The centred area of this percentage of the window.
SceneRect area_of(int64_t percent) {
  const double side = std::sqrt(static_cast<double>(percent) / 100.0);
  const int w = static_cast<int>(std::lround(hmi_window_width * side));
  const int h = static_cast<int>(std::lround(hmi_window_height * side));
  const int x0 = (hmi_window_width - w) / 2, y0 = (hmi_window_height - h) / 2;
  return {static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x0 + w - 1),
          static_cast<int16_t>(y0 + h - 1)};
}

struct Frame {
  double engine;  // the engine thread's processor time, seconds
  double cpu;     // the process's processor time, seconds
  double wall;    // the redraw and the run of its lists, seconds
};

// One redraw of an area and the run of its lists; false when they do not run.
bool redraw(const SceneRect& area, Frame* out) {
  const double p0 = cpu_now(CLOCK_PROCESS_CPUTIME_ID);
  const double e0 = cpu_now(CLOCK_THREAD_CPUTIME_ID);
  const auto t0 = std::chrono::steady_clock::now();
  sceneExtentLayer = 0;
  sceneAddDamageRect(&area);
  sceneTargetRedrawDamage();
  const double e1 = cpu_now(CLOCK_THREAD_CPUTIME_ID);
  if (!scene_host::run_lists()) return false;
  const auto t2 = std::chrono::steady_clock::now();
  out->cpu = cpu_now(CLOCK_PROCESS_CPUTIME_ID) - p0;
  out->engine = e1 - e0;
  out->wall = std::chrono::duration<double>(t2 - t0).count();
  // The retrace that shows the frame composes the whole display whatever
  // was drawn: it is not part of the redraw.
  soc::display::step_retrace(1);
  return true;
}

void Redraw(benchmark::State& state) {
  if (!open_once()) {
    state.SkipWithError("the target did not open");
    return;
  }
  const SceneRect area = area_of(state.range(0));
  std::vector<double> engine, cpu;
  engine.reserve(kFrames);
  cpu.reserve(kFrames);
  for (auto _ : state) {
    Frame f;
    if (!redraw(area, &f)) {
      state.SkipWithError("the render lists did not run");
      return;
    }
    engine.push_back(f.engine);
    cpu.push_back(f.cpu);
    state.SetIterationTime(f.wall);
  }
  const double e = median(engine), c = median(cpu);
  state.counters["engine_us"] = e * 1e6;
  state.counters["engine_ctl_us"] = c * 1e6;
  if (state.range(0) == 100) {
    g_fullEngine = e;
    g_fullCpu = c;
  } else if (g_fullEngine > 0 && g_fullCpu > 0) {
    state.counters["engine_vs_full"] = e / g_fullEngine;
    state.counters["engine_ctl_vs_full"] = c / g_fullCpu;
  }
}

// The four sizes in turn in every iteration, so that a load on the machine
// weighs on each alike (each size is drawn twice, the second measured): the fractions of the full redraw, "e<N>" for the
// engine and "ec<N>" for the engine with the simulated controller.
void RedrawInTurn(benchmark::State& state) {
  if (!open_once()) {
    state.SkipWithError("the target did not open");
    return;
  }
  const int64_t sizes[] = {100, 1, 10, 50};
  std::vector<double> engine[4], cpu[4];
  for (auto _ : state) {
    double wall = 0;
    for (int k = 0; k < 4; ++k) {
      // The first redraw of a size brings the buffer the measured one draws
      // into up to date (it copies forward what the size before changed).
      Frame f;
      if (!redraw(area_of(sizes[k]), &f) || !redraw(area_of(sizes[k]), &f)) {
        state.SkipWithError("the render lists did not run");
        return;
      }
      engine[k].push_back(f.engine);
      cpu[k].push_back(f.cpu);
      wall += f.wall;
    }
    state.SetIterationTime(wall);
  }
  const double fullEngine = median(engine[0]), fullCpu = median(cpu[0]);
  for (int k = 1; k < 4 && fullEngine > 0 && fullCpu > 0; ++k) {
    const std::string n = std::to_string(sizes[k]);
    state.counters["e" + n] = median(engine[k]) / fullEngine;
    state.counters["ec" + n] = median(cpu[k]) / fullCpu;
  }
}

BENCHMARK(Redraw)->Arg(100)->Arg(1)->Arg(10)->Arg(50)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(RedrawInTurn)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
