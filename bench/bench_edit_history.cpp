// Undo and redo of a Clear of the largest map a file holds (185 x 59 cells)
// against one whole redraw of the map window, and what the step costs in
// memory; printed as ratios from the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "base/state.h"
#include "core/edit_history.h"
#include "files/map_format.h"
#include "geometry/hex_geometry.h"
#include "geometry/map_view.h"
#include "platform/backend_headless.h"
#include "platform/kit.h"
#include "tiles/tile_store.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kColumns = 185, kRows = 59;   // 10,915 cells

struct BenchKit {
  BenchKit() {
    backend.SetExhaustedHandler([] {});
    KitStart(&backend, false);
    SetVideoMode(8);
  }
  ~BenchKit() { KitStop(); }
  HeadlessBackend backend;
};

// Every cell differs from a cleared one: striped terrain, a road and a river.
std::unique_ptr<State> LargestBusyMap() {
  auto s = std::make_unique<State>();
  s->MapGrain = -1;
  s->CellW = s->CellH = 50;
  s->aHex = 6;
  ResizeMapLayers(*s, kColumns, kRows);
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column)
      s->MapTerrain.At(column, row) = static_cast<int16_t>(2 + (column + row) % 2);
  s->MapRoads.Fill(1);
  s->MapRivers.Fill(2);
  s->ShowNumbers = s->ShowDots = s->ShowHexsides = -1;
  s->CoordParams = {0, 0, 100, 0, 0, 1};
  ComputeViewLimits(*s, false);
  s->ScreenXms = XmsAlloc(480000);
  s->TileCount = 3;
  AllocTileBlocks(*s, 3);
  for (int tile = 1; tile <= 3; ++tile) {
    FillBox(100, 100, 149, 149, 20 + tile);
    SaveRectToXms(100, 100, 149, 149, s->TileXms[tile]);
  }
  return s;
}

template <typename Work>
double BestSeconds(int batches, int each, Work work) {
  double best = 1e9;
  for (int b = 0; b < batches; ++b) {
    const auto start = Clock::now();
    for (int i = 0; i < each; ++i) work();
    const std::chrono::duration<double> took = Clock::now() - start;
    best = std::min(best, took.count() / each);
  }
  return best;
}

// One iteration: an undo and a redo of the Clear; the counters compare it,
// and the Clear's recording, with one whole redraw of the window.
void BM_UndoRedoClearOfLargestMap(benchmark::State& state) {
  BenchKit kit;
  auto s = LargestBusyMap();
  const double redraw = BestSeconds(5, 10, [&] {
    DrawMapView(*s, kWholeView, kWholeView, 1200, 600);
  });

  // The Clear as a recorded step (the image before, the clear, the
  // comparison), with a copy back of the busy layers for the next round.
  const MapLayer terrain = s->MapTerrain, roads = s->MapRoads, rivers = s->MapRivers;
  EditHistory history;
  const double record = BestSeconds(5, 4, [&] {
    history.Begin(*s, false);
    ClearMapLayers(*s);
    history.Commit(*s);
    history.Clear();
    s->MapTerrain = terrain;
    s->MapRoads = roads;
    s->MapRivers = rivers;
  });
  history.Begin(*s, false);
  ClearMapLayers(*s);
  history.Commit(*s);
  const size_t stepBytes = history.Bytes();

  double total = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    history.Undo(*s);
    history.Redo(*s);
    const std::chrono::duration<double> took = Clock::now() - start;
    total += took.count();
    ++n;
  }
  const double undoRedo = total / static_cast<double>(n);
  state.counters["us_undo_plus_redo"] = undoRedo * 1e6;
  state.counters["us_whole_redraw"] = redraw * 1e6;
  state.counters["x_redraw_undo_redo"] = undoRedo / redraw;
  state.counters["x_redraw_recorded_clear"] = record / redraw;
  state.counters["step_bytes"] = static_cast<double>(stepBytes);
  state.counters["step_bytes_per_cell"] =
      static_cast<double>(stepBytes) / static_cast<double>(kColumns * kRows);
}

}  // namespace

BENCHMARK(BM_UndoRedoClearOfLargestMap);
