// Cost of turning the shown page into window pixels, against a bare copy of
// the page's 480,000 bytes; the ratio comes from the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_timing.h"
#include "platform/kit.h"
#include "platform/page_convert.h"

namespace {

constexpr size_t kPageBytes = static_cast<size_t>(kScreenW) * kScreenH;

struct Frame {
  Frame() : page(kPageBytes), copy(kPageBytes), argb(kPageBytes) {
    // A busy page: every index in use, no runs a branch predictor could learn.
    uint32_t seed = 12345;
    for (uint8_t& p : page) {
      seed = seed * 1103515245u + 12345u;
      p = static_cast<uint8_t>(seed >> 16);
    }
    for (int i = 0; i < 256; ++i) {
      palette[i][0] = static_cast<uint8_t>(i & 63);
      palette[i][1] = static_cast<uint8_t>((i * 7) & 63);
      palette[i][2] = static_cast<uint8_t>((i * 13) & 63);
    }
  }
  std::vector<uint8_t> page, copy;
  std::vector<uint32_t> argb;
  uint8_t palette[256][3];
};

void CopyPage(Frame& f) {
  std::memcpy(f.copy.data(), f.page.data(), kPageBytes);
  benchmark::ClobberMemory();
}

void BM_PresentConvert(benchmark::State& state) {
  Frame f;
  const double copy = bench::BestSeconds(50, [&] { CopyPage(f); });
  const double frame = bench::BestOfIterations(state, 10, [&] {
    PageToArgb(f.page.data(), f.palette, f.argb.data());
    benchmark::DoNotOptimize(f.argb.data());
    benchmark::ClobberMemory();
  });
  state.counters["us_per_frame"] = frame * 1e6;
  state.counters["us_page_memcpy"] = copy * 1e6;
  state.counters["x_page_memcpy"] = frame / copy;
}

void BM_PageMemcpy(benchmark::State& state) {
  Frame f;
  for (auto _ : state) CopyPage(f);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPageBytes));
}

}  // namespace

BENCHMARK(BM_PageMemcpy);
BENCHMARK(BM_PresentConvert);
