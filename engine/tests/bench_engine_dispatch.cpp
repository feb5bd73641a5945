// Dispatch cost on the feature design: sends per second (items_per_second) to
// a state animation (the needle) and to a string animation (the trip text), by
// index, by name through the dispatch's own search, and by a name looked up
// first with the one-entry cache hit (the same name every time) or missed (two
// names in turn); and one frame of 200 changed gauge values sent through the
// engine API with caching on, followed by the flush that draws them and the run
// of its render lists on the simulated drawing engine.
#include <benchmark/benchmark.h>

#include "design_feat_ids.h"
#include "scene_api.h"
#include "scene_dispatch.h"
#include "scene_host.h"
#include "scene_object.h"
#include "scene_tables.h"
#include "scene_target.h"
#include "soc/display/display.h"

namespace {

namespace df = design_feat;

bool open_once() {
  static const bool open = [] {
    setenv("HMI_ROOT", HMI_BENCH_ROOT, 0);
    if (!scene_host::open_target()) return false;
    if (sceneApiConnect(0, 0, 0, nullptr) != 0 || sceneApiSetCaching(0, 1) != 0) return false;
    return true;
  }();
  return open;
}

// The value of send i: the needle moves every time; the text gets letters and,
// every 16th character, its terminator.
int32_t value_of(bool text, int64_t i) {
  if (text) return i % 16 == 15 ? 0 : 'a' + static_cast<int32_t>(i % 26);
  return static_cast<int32_t>(i % 200);
}

enum Mode { kIndex, kName, kCacheHit, kCacheMiss };

void Send(benchmark::State& state) {
  if (!open_once()) {
    state.SkipWithError("the target did not open");
    return;
  }
  const bool text = state.range(0) != 0;
  const auto mode = static_cast<Mode>(state.range(1));
  const int16_t index = text ? df::anim_trip_text_text : df::anim_needle_quarter;
  const wchar_t* name = text ? L"trip_text_text" : L"needle_quarter";
  const wchar_t* other = L"gear_deck";
  int64_t i = 0;
  for (auto _ : state) {
    const int32_t v = value_of(text, i);
    switch (mode) {
      case kIndex:
        benchmark::DoNotOptimize(sceneSendIndexedValue(index, v));
        break;
      case kName:
        benchmark::DoNotOptimize(sceneSendNamedValue(name, v));
        break;
      case kCacheHit:
        benchmark::DoNotOptimize(sceneSendIndexedValue(sceneFindAnimation(name), v));
        break;
      case kCacheMiss:
        benchmark::DoNotOptimize(sceneFindAnimation(other));
        benchmark::DoNotOptimize(sceneSendIndexedValue(sceneFindAnimation(name), v));
        break;
    }
    ++i;
    // The damage is left to merge; the list is emptied now and then without a
    // redraw, which this benchmark does not measure.
    if ((i & 1023) == 0) hmi_extents_count = 0;
  }
  hmi_extents_count = 0;
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(Send)
    ->ArgNames({"string", "mode"})
    ->ArgsProduct({{0, 1}, {kIndex, kName, kCacheHit, kCacheMiss}});

// One frame: 200 values of the needle gauge through the
// API, then the flush and the run of its lists.
void Frame(benchmark::State& state) {
  if (!open_once()) {
    state.SkipWithError("the target did not open");
    return;
  }
  const int32_t needle = sceneApiLookupIndex(0, L"needle_angle");
  int32_t base = 0;
  for (auto _ : state) {
    for (int k = 0; k < 200; ++k) {
      if (sceneApiSendValue(0, needle, (base + k) % 240) != 0) {
        state.SkipWithError("a send failed");
        return;
      }
    }
    base += 7;
    if (sceneApiFlush(0) != 0 || !scene_host::run_lists()) {
      state.SkipWithError("the flush failed");
      return;
    }
    state.PauseTiming();
    soc::display::step_retrace(1);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 200);
}

BENCHMARK(Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
