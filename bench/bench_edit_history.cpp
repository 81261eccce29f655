// Undo and redo of a Clear of the largest map a file holds (185 x 59 cells)
// against one whole redraw of the map window, and what the step costs in
// memory beside a one-cell paint's; printed as ratios from the same run.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_map.h"
#include "core/edit_history.h"
#include "model/map_format.h"
#include "render/map_view.h"

namespace {

using bench::BenchKit;
using bench::BestSeconds;

constexpr int kColumns = 185, kRows = 59;   // 10,915 cells

// One iteration: an undo and a redo of the Clear; the counters compare it,
// and the Clear's recording, with one whole redraw of the window.
void BM_UndoRedoClearOfLargestMap(benchmark::State& state) {
  BenchKit kit;
  // Every cell differs from a cleared one: striped terrain, a road and a river.
  auto s = bench::BusyMap(1, 2, kColumns, kRows);
  const double redraw = BestSeconds(10, [&] {
    DrawMapView(*s, kWholeView, kWholeView, 1200, 600);
  });

  // The Clear as a recorded step (the image before, the clear, the
  // comparison), with a copy back of the busy layers for the next round.
  const MapLayer terrain = s->MapTerrain, roads = s->MapRoads, rivers = s->MapRivers;
  EditHistory history;
  const double record = BestSeconds(4, [&] {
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

  // The smallest step for comparison: one cell painted.
  EditHistory oneCell;
  oneCell.Begin(*s, false);
  s->MapTerrain.At(0, 0) = static_cast<int16_t>(3 - s->MapTerrain.At(0, 0));
  oneCell.Commit(*s);
  oneCell.Undo(*s);

  const double undoRedo = bench::BestOfIterations(state, 2, [&] {
    history.Undo(*s);
    history.Redo(*s);
  });
  state.counters["us_undo_plus_redo"] = undoRedo * 1e6;
  state.counters["us_whole_redraw"] = redraw * 1e6;
  state.counters["x_redraw_undo_redo"] = undoRedo / redraw;
  state.counters["x_redraw_recorded_clear"] = record / redraw;
  state.counters["step_bytes"] = static_cast<double>(stepBytes);
  state.counters["one_cell_step_bytes"] = static_cast<double>(oneCell.Bytes());
  state.counters["step_bytes_per_cell"] =
      static_cast<double>(stepBytes) / static_cast<double>(kColumns * kRows);
}

}  // namespace

BENCHMARK(BM_UndoRedoClearOfLargestMap);
