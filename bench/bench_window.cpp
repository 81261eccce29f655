// What the user waits for in the window: presents through the real window
// backend on X11 (make bench runs it under a private Xvfb, bench/on_xvfb.py)
// against converting the whole page, and a scroll step against two page
// copies. Ratios come from the same run and divide a best by a best.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_map.h"
#include "render/map_view.h"
#include "platform/backend_sdl.h"
#include "platform/page_convert.h"

namespace {

// The kit on the window backend, the screen open.
struct WindowKit {
  WindowKit() {
    // The window system the user has: SDL's offscreen driver would skip
    // the very work the window costs.
    setenv("SDL_VIDEODRIVER", "x11", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    KitStart(&backend, false);
    open = SetVideoMode(8);
  }
  ~WindowKit() { KitStop(); }
  SdlBackend backend;
  bool open = false;
};

// Seconds to convert the whole page through the palette: the work every
// present did before it knew what had changed.
double WholeConvertSeconds() {
  std::vector<uint8_t> page(static_cast<size_t>(kScreenW) * kScreenH);
  uint32_t seed = 12345;
  for (uint8_t& p : page) {
    seed = seed * 1103515245u + 12345u;
    p = static_cast<uint8_t>(seed >> 16);
  }
  uint8_t palette[256][3] = {};
  for (int i = 0; i < 256; ++i) palette[i][0] = palette[i][1] = palette[i][2] = i & 63;
  std::vector<uint32_t> argb(page.size());
  return bench::BestSeconds(20, [&] {
    PageToArgb(page.data(), palette, argb.data());
    benchmark::DoNotOptimize(argb.data());
    benchmark::ClobberMemory();
  });
}

// Repaints the box on the shown page in alternate colours and sends it to
// the window: the kit finds what changed, the backend converts and sends it.
void RunPresent(benchmark::State& state, int x1, int y1, int x2, int y2) {
  WindowKit kit;
  if (!kit.open) {
    state.SkipWithError("no window");
    return;
  }
  const double convert = WholeConvertSeconds();
  int colour = 1;
  auto present = [&] {
    colour ^= 3;
    FillBox(x1, y1, x2, y2, colour);
    ShowPage(ShownPage());
    kit.backend.Flush();
  };
  auto presentWhole = [&] {
    colour ^= 3;
    FillBox(0, 0, kScreenW - 1, kScreenH - 1, colour);
    ShowPage(ShownPage());
    kit.backend.Flush();
  };
  double seconds = 0, whole = 0, cpu = 0, wholeCpu = 0;
  for (auto _ : state) {
    whole = bench::BestSeconds(20, presentWhole);
    seconds = bench::BestSeconds(50, present);
    // The program's own share, without the wait for the window system.
    wholeCpu = bench::BestSeconds(20, presentWhole, bench::ThreadSeconds);
    cpu = bench::BestSeconds(50, present, bench::ThreadSeconds);
  }
  state.counters["us_per_present"] = seconds * 1e6;
  state.counters["us_whole_convert"] = convert * 1e6;
  state.counters["x_whole_convert"] = seconds / convert;
  state.counters["x_whole_present"] = seconds / whole;
  state.counters["x_whole_present_cpu"] = cpu / wholeCpu;
}

// A 50-pixel cell with its neighbours on each side: what a paint stroke changes.
void BM_WindowPresentOneCell(benchmark::State& state) { RunPresent(state, 300, 250, 449, 399); }

void BM_WindowPresentMapWindow(benchmark::State& state) { RunPresent(state, 10, 100, 779, 539); }

// Scrolling one step: the whole map window redrawn on the hidden page, shown,
// and sent to the window.
void BM_WindowScrollStep(benchmark::State& state) {
  WindowKit kit;
  if (!kit.open) {
    state.SkipWithError("no window");
    return;
  }
  auto s = bench::BusyMap(bench::kOneRoad, bench::kOneRiver);
  DrawMapView(*s, kWholeView, kWholeView, 120, 75);
  kit.backend.Flush();
  const double copies = bench::TwoPageCopySeconds(*s);
  int scrollX = 120;
  double seconds = 0;
  for (auto _ : state) {
    seconds = bench::BestSeconds(10, [&] {
      scrollX = scrollX == 120 ? 170 : 120;
      DrawMapView(*s, kWholeView, kWholeView, scrollX, 75);
      kit.backend.Flush();
    });
  }
  state.counters["us_per_step"] = seconds * 1e6;
  state.counters["us_page_copies"] = copies * 1e6;
  state.counters["x_page_copies"] = seconds / copies;
}

}  // namespace

BENCHMARK(BM_WindowPresentOneCell)->Iterations(3);
BENCHMARK(BM_WindowPresentMapWindow)->Iterations(3);
BENCHMARK(BM_WindowScrollStep)->Iterations(3);
