// Drawing-engine throughput over a full 1280 x 422 16-bit layer, each operation
// reported as a ratio to a plain memcpy of the same bytes measured in the same
// run (counter "vs_memcpy": 1.0 = as fast as memcpy).
//
// With --compare[=ROUNDS] it instead runs every blend and texture case side by
// side with pixman and memcpy (see bench_compare.cpp); --only=TEXT limits the
// cases to those whose "name size format" contains TEXT ("fill 64x64 16").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "soc/display/bench_compare.h"
#include "soc/display/engine.h"
#include "soc/display/test_support.h"

namespace {

using soc::display::DrawingEngine;
using soc::display::test::List;
using soc::display::test::VideoBlock;
using soc::display::test::xy;

constexpr int kW = 1280, kH = 422;
constexpr size_t kBytes = size_t{kW} * kH * 2;

double g_memcpy_rate = 0;  // bytes per second

struct Buffers {
  VideoBlock src{kBytes}, dst{kBytes}, alpha{size_t{kW} * kH}, list{4096};
  Buffers() {
    for (size_t i = 0; i < kBytes / 2; ++i) {
      src.as<uint16_t>()[i] = static_cast<uint16_t>(0x8000 | (i * 7));
      dst.as<uint16_t>()[i] = static_cast<uint16_t>(0x8000 | (i * 13));
    }
    for (size_t i = 0; i < size_t{kW} * kH; ++i) alpha.data()[i] = static_cast<uint8_t>(i * 5);
  }
};

Buffers& buffers() {
  static Buffers b;
  return b;
}

template <typename F>
double measure(benchmark::State& state, F&& op) {
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    op();
    benchmark::ClobberMemory();
  }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
  return secs > 0 ? double(state.iterations()) * kBytes / secs : 0;
}

void BM_Memcpy(benchmark::State& state) {
  Buffers& b = buffers();
  g_memcpy_rate = measure(state, [&] { std::memcpy(b.dst.data(), b.src.data(), kBytes); });
  state.counters["vs_memcpy"] = 1.0;
}

void run_list(benchmark::State& state, const List& l) {
  Buffers& b = buffers();
  l.write_to(b.list);
  DrawingEngine engine;
  const uint32_t n = static_cast<uint32_t>(l.size());
  bool ok = true;
  const double rate = measure(state, [&] { ok = engine.run(b.list.phys(), n) && ok; });
  if (!ok) state.SkipWithError(engine.last_fault().c_str());
  state.counters["vs_memcpy"] = g_memcpy_rate > 0 ? rate / g_memcpy_rate : 0;
}

List on_target() {
  List l;
  l.target(buffers().dst.phys(), kW, 0x8000);
  return l;
}

void BM_OpaqueFill(benchmark::State& state) {
  List l = on_target();
  l.reg(0x120, 0xFC00)({0x09410000, 0, xy(kW, kH)}).end();
  run_list(state, l);
}

void BM_Copy(benchmark::State& state) {
  Buffers& b = buffers();
  List l = on_target();
  l({0x0F440000, b.src.phys(), kW, 0, b.dst.phys(), kW, 0, xy(kW, kH)}).end();
  run_list(state, l);
}

void BM_BlendedFill(benchmark::State& state) {
  List l = on_target();
  l.reg(0x120, 0xFC00).reg(0x10A, 0x680).reg(0x122, 128);
  l({0x05600000, 0, 0, 0, 0, 0, uint32_t(kW) << 16, 0, 0, uint32_t(kH) << 16}).end();
  run_list(state, l);
}

void BM_AlphaMapBlend(benchmark::State& state) {
  Buffers& b = buffers();
  List l = on_target();
  l({0xF101011D, b.alpha.phys(), 0x1F000000, b.src.phys(), kW, 0, kW, 0, 0, xy(kW, kH)}).end();
  run_list(state, l);
}

}  // namespace

// memcpy first: every other result is reported against it.
BENCHMARK(BM_Memcpy);
BENCHMARK(BM_OpaqueFill);
BENCHMARK(BM_Copy);
BENCHMARK(BM_BlendedFill);
BENCHMARK(BM_AlphaMapBlend);

int main(int argc, char** argv) {
  int rounds = 0;
  const char* only = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--compare") == 0) rounds = 15;
    if (std::strncmp(argv[i], "--compare=", 10) == 0) rounds = std::max(1, std::atoi(argv[i] + 10));
    if (std::strncmp(argv[i], "--only=", 7) == 0) only = argv[i] + 7;
  }
  if (rounds > 0) return soc::display::bench::run_comparison(rounds, only);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
