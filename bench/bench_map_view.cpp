// Redraw cost of the map window against the two full-page copies every
// double-buffered redraw makes anyway; printed as ratios from the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "base/state.h"
#include "geometry/hex_geometry.h"
#include "geometry/map_view.h"
#include "platform/backend_headless.h"
#include "platform/kit.h"
#include "tiles/tile_store.h"

namespace {

using Clock = std::chrono::steady_clock;

// A started kit with the screen open; input is never read.
struct BenchKit {
  BenchKit() {
    backend.SetExhaustedHandler([] {});
    KitStart(&backend, false);
    SetVideoMode(8);
  }
  ~BenchKit() { KitStop(); }
  HeadlessBackend backend;
};

// A 32 x 24 map of 50 x 50 cells with every overlay on, the given road and
// river values on every cell, two tiles painted in stripes.
std::unique_ptr<State> BusyMap(int16_t roads, int16_t rivers) {
  auto s = std::make_unique<State>();
  s->MapGrain = -1;
  s->CellW = s->CellH = 50;
  s->aHex = 6;
  s->MapCellsX = 32;
  s->MapCellsY = 24;
  s->MapTerrain.Resize(32, 24);
  s->MapRoads.Resize(32, 24);
  s->MapRivers.Resize(32, 24);
  for (int row = 0; row < 24; ++row)
    for (int column = 0; column < 32; ++column)
      s->MapTerrain.At(column, row) = static_cast<int16_t>(1 + (column + row) % 2);
  s->MapRoads.Fill(roads);
  s->MapRivers.Fill(rivers);
  s->ShowNumbers = s->ShowDots = s->ShowHexsides = -1;
  s->CoordParams = {0, 0, 100, 0, 0, 1};
  ComputeViewLimits(*s, false);

  s->ScreenXms = XmsAlloc(480000);
  s->TileCount = 2;
  AllocTileBlocks(*s, 2);
  for (int tile = 1; tile <= 2; ++tile) {
    FillBox(100, 100, 149, 149, 20 + tile);
    SaveRectToXms(100, 100, 149, 149, s->TileXms[tile]);
  }
  return s;
}

void TwoPageCopies(const State& s) {
  SaveRectToXms(0, 0, kScreenW - 1, kScreenH - 1, s.ScreenXms);
  RestoreRectFromXms(0, 0, s.ScreenXms);
}

// Seconds per pair of page copies: the best of several batches.
double PageCopySeconds(const State& s) {
  double best = 1e9;
  for (int batch = 0; batch < 5; ++batch) {
    const auto start = Clock::now();
    for (int i = 0; i < 40; ++i) TwoPageCopies(s);
    const std::chrono::duration<double> took = Clock::now() - start;
    best = std::min(best, took.count() / 40);
  }
  return best;
}

void Report(benchmark::State& state, double redrawSeconds, double copySeconds) {
  state.counters["us_per_redraw"] = redrawSeconds * 1e6;
  state.counters["us_page_copies"] = copySeconds * 1e6;
  state.counters["x_page_copies"] = redrawSeconds / copySeconds;
}

// One Road1 across the top side and one River1 along the upper right side.
constexpr int16_t kOneRoad = 1, kOneRiver = 2;
// Both kinds on all three drawn sides: the most line work a cell can ask for.
constexpr int16_t kEverySide = 0x0707;

template <typename Redraw>
void RunRedraw(benchmark::State& state, int16_t roads, int16_t rivers, Redraw redraw) {
  BenchKit kit;
  auto s = BusyMap(roads, rivers);
  DrawMapView(*s, kWholeView, kWholeView, 0, 0);
  const double copy = PageCopySeconds(*s);
  double total = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    redraw(*s);
    const std::chrono::duration<double> took = Clock::now() - start;
    total += took.count();
    ++n;
  }
  Report(state, total / static_cast<double>(n), copy);
}

void BM_WholeRedraw(benchmark::State& state) {
  RunRedraw(state, kOneRoad, kOneRiver,
            [](State& s) { DrawMapView(s, kWholeView, kWholeView, 120, 75); });
}

void BM_WholeRedrawEverySide(benchmark::State& state) {
  RunRedraw(state, kEverySide, kEverySide,
            [](State& s) { DrawMapView(s, kWholeView, kWholeView, 120, 75); });
}

void BM_WholeRedrawAcross(benchmark::State& state) {
  RunRedraw(state, kOneRoad, kOneRiver, [](State& s) {
    s.MapGrain = 0;
    DrawMapView(s, kWholeView, kWholeView, 120, 75);
  });
}

void BM_OneCellRedraw(benchmark::State& state) {
  RunRedraw(state, kOneRoad, kOneRiver, [](State& s) { DrawMapView(s, 5, 4, 120, 75); });
}

void BM_TwoPageCopies(benchmark::State& state) {
  BenchKit kit;
  auto s = BusyMap(0, 0);
  for (auto _ : state) TwoPageCopies(*s);
}

}  // namespace

BENCHMARK(BM_TwoPageCopies);
BENCHMARK(BM_WholeRedraw);
BENCHMARK(BM_WholeRedrawAcross);
BENCHMARK(BM_WholeRedrawEverySide);
BENCHMARK(BM_OneCellRedraw);
