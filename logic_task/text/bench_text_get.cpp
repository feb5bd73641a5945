// HmiTextGet's cost against the language index: the decoder walks the segment
// headers of every variant before the current language's, so index 22 of the
// entry with the most variant bytes before it is the worst case, index 0 the best.
// Run: logic_task/text/bench_text_get
#include <benchmark/benchmark.h>

#include <cstdint>

#include "hmi_text.h"

namespace {

// The rear seat belt warning: 70 segment headers and 447 bytes before its last
// variant, the longest walk of the table.
constexpr std::uint32_t kLongestEntry = 113877;

void BM_TextGet(benchmark::State& state) {
  const auto language = static_cast<std::uint8_t>(state.range(0));
  const auto id = static_cast<std::uint32_t>(state.range(1));
  HmiTextSetLanguage(language);
  std::uint32_t out[255];
  for (auto _ : state) {
    benchmark::DoNotOptimize(HmiTextGet(id, out, 255));
    benchmark::ClobberMemory();
  }
  HmiTextResetLanguage();
}
BENCHMARK(BM_TextGet)->ArgNames({"language", "id"})->Args({0, kLongestEntry})->Args({22, kLongestEntry})
    ->Args({0, 3461})->Args({22, 3461});

}  // namespace

BENCHMARK_MAIN();
