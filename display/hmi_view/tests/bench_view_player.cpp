// One update pass of the view player: 300 running event animations and a
// 60-node view tree, against a recording engine.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "hm_scene_animation.h"
#include "hm_views.h"
#include "view_test_port.h"

namespace {

// Measures what one update pass costs by stepping a fake clock and calling runCycle() on the
// benchmark's own thread. The overridden port calls do next to nothing beyond counting sends, so
// the time measured is mostly the player's. The port must be set before the player is fetched, and
// it is cleared only after the player is destroyed.
class CountingPort : public ViewTestPort {
 public:
  int32_t sendValue(int32_t, int32_t, int32_t) override { return ++sends, 0; }
  int32_t flush(int32_t) override { return 0; }
  int layerGetAlpha(uint32_t) override { return 255; }
  long sends = 0;
};

void BM_UpdatePass(benchmark::State& state) {
  CountingPort port;
  port.names = {{L"vt_level", 6}, {L"vt_view", 7}};
  cHM_ViewPort::set(&port);
  cHM_ViewPlayer* player = cHM_ViewPlayer::getInstance();
  player->connect();
  {
    std::vector<std::unique_ptr<cHM_SceneEventAnimation>> animations;
    // At 8 ms a pass, 1000000000 ms is 125 million passes, so the animations keep running for the
    // whole measurement.
    for (int i = 0; i < 300; ++i) {
      animations.push_back(std::make_unique<cHM_SceneEventAnimation>(
          L"vt_level", &ISineDamper::mInstance, 0, 1000, 1000000000ull, 0, 1, 0));
      animations.back()->init();
      animations.back()->start(false, 0);
    }
    // A root, 5 groups of 11 views (one a layer view), and 3 single views (60 nodes).
    std::vector<std::unique_ptr<cHm_SceneView>> views;
    cHm_SceneView root(100, 100, true);
    for (int g = 0; g < 5; ++g) {
      views.push_back(std::make_unique<cHm_SceneView>(100, 100, true));
      // Kept because back() changes with the next push_back; the view itself does not move when
      // the vector grows.
      cHm_SceneView* group = views.back().get();
      root.addChild(group);
      for (int c = 0; c < 10; ++c) {
        views.push_back(std::make_unique<cHm_SceneView>(100, 100, true));
        views.back()->setAnimation(L"vt_view");
        group->addChild(views.back().get());
      }
    }
    for (int i = 0; i < 3; ++i) {
      views.push_back(std::make_unique<cHm_SceneView>(100, 100, true));
      root.addChild(views.back().get());
    }
    cHm_SceneLayerView layer(2, 100, 100, true);
    root.addChild(&layer);
    player->setRootView(&root);
    uint64_t t = 0;
    for (auto _ : state) {
      port.setMs(t += 8);
      // t grows by 8, so t & 31 runs 8, 16, 24, 0 and the opacity 208, 216, 224, 200: no pass
      // repeats the value before it.
      root.setOpacity(static_cast<int32_t>(200 + (t & 31)));  // every node recomputes
      player->runCycle();
    }
    state.counters["sends/pass"] = benchmark::Counter(static_cast<double>(port.sends) / state.iterations());
    // The root is local to this block, so the player has to let go of it before the block ends.
    player->setRootView(nullptr);
  }
  cHM_ViewPlayer::destroyInstance();
  cHM_ViewPort::set(nullptr);
}
BENCHMARK(BM_UpdatePass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
