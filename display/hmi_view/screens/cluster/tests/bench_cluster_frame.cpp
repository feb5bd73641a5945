// One frame of the view player on the cluster design, on the simulated display
// controller: the update of every running animation and the tree, the engine's
// flush, and the run of the render lists it hands over (the retrace that
// shows the frame is not counted). Goal: within the player's period of
// 8333 us.
//   Needles: both needles move every frame.
//   LhsSlide: a message-centre page slides in (400 ms), over and over.
// The player's clock moves one period a frame.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "hm_view_player.h"
#include "hmi_view_cluster.h"
#include "scene_host.h"
#include "soc/display/display.h"

namespace {

// The real engine and driver on a clock that moves one player period a frame,
// so that every frame has the animations' next step to draw.
class FramePort : public cHM_ViewPort {
 public:
  uint64_t nowNs() override { return mNow; }
  void next() { mNow += cHM_ViewPlayer::kFramePeriodUs * 1000ull; }

 private:
  uint64_t mNow = 1'000'000'000ull;
};
FramePort gPort;

bool open_once() {
  static const bool open = [] {
    setenv("HMI_ROOT", HMI_BENCH_ROOT, 0);
    if (!scene_host::open_target()) return false;
    cHM_ViewPort::set(&gPort);
    cHM_ViewPlayer* player = cHM_ViewPlayer::getInstance();
    player->connect();
    if (!player->isConnected()) return false;
    HmiViewVariantSelect();
    HmiViewClusterInit();
    const tGfxClusterMode normal{2, 0};
    HmiViewClusterModeSet(&normal);
    player->show();
    return true;
  }();
  return open;
}

bool frame() {
  gPort.next();
  cHM_ViewPlayer::getInstance()->runCycle();
  if (!scene_host::run_lists()) return false;
  return true;
}

void Needles(benchmark::State& state) {
  if (!open_once()) return state.SkipWithError("the target did not open");
  uint32_t step = 0;
  for (auto _ : state) {
    ++step;
    HmiViewSpeedometerSet(step * 7 % 2500);
    HmiViewTachometerSet(step * 5 % 1500);
    if (!frame()) return state.SkipWithError("the render lists did not run");
    state.PauseTiming();
    soc::display::step_retrace(1);
    state.ResumeTiming();
  }
}

void LhsSlide(benchmark::State& state) {
  if (!open_once()) return state.SkipWithError("the target did not open");
  uint32_t step = 0;
  for (auto _ : state) {
    if (step++ % 48 == 0) {
      const tGfxLhsFrame page{1, static_cast<uint8_t>(1 + step / 48 % 2), 2, 0, 0, 1, L"Trip", L" ",
                              static_cast<uint32_t>(1 + step / 48 % 2)};
      HmiViewLhsFrameUpdate(&page);
    }
    if (!frame()) return state.SkipWithError("the render lists did not run");
    state.PauseTiming();
    soc::display::step_retrace(1);
    state.ResumeTiming();
  }
}

BENCHMARK(Needles)->Unit(benchmark::kMicrosecond);
BENCHMARK(LhsSlide)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
