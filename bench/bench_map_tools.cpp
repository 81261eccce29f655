// The editing tools on the largest map a file holds (185 x 59 cells) against
// one whole redraw of the map window: a fill of the whole map, a paste of a
// 50 x 50 piece, and the F2 overview; printed as ratios from the same run.
// "edit" is the change of the layers alone, "action" what a press or key
// costs: the undo step recorded around the edit and the redraw after it.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_map.h"
#include "core/edit_history.h"
#include "model/map_edits.h"
#include "render/map_overview.h"
#include "render/map_view.h"

namespace {

using bench::BenchKit;
using bench::BestSeconds;

constexpr int kColumns = 185, kRows = 59;
constexpr int kScrollX = 1200, kScrollY = 600;

double WholeRedrawSeconds(State& s) {
  return BestSeconds(10, [&] { DrawMapView(s, kWholeView, kWholeView, kScrollX, kScrollY); });
}

void Report(benchmark::State& state, double edit, double action, double redraw) {
  state.counters["us_edit"] = edit * 1e6;
  state.counters["us_action"] = action * 1e6;
  state.counters["us_whole_redraw"] = redraw * 1e6;
  state.counters["x_redraw_edit"] = edit / redraw;
  state.counters["x_redraw_action"] = action / redraw;
}

// Every cell one terrain, so each fill covers the whole map; the next fill
// turns it back.
void BM_FillOfTheWholeLargestMap(benchmark::State& state) {
  BenchKit kit;
  auto s = bench::BusyMap(1, 2, kColumns, kRows);
  s->MapTerrain.Fill(1);
  s->ScrollX = kScrollX;
  s->ScrollY = kScrollY;
  const double redraw = WholeRedrawSeconds(*s);
  int16_t tile = 2;
  const auto fill = [&] {
    FloodFill(s->MapTerrain, true, {90, 30}, tile);
    tile = static_cast<int16_t>(3 - tile);
  };
  const double edit = BestSeconds(10, fill);
  EditHistory history;
  const double action = bench::BestOfIterations(state, 1, [&] {
    history.Begin(*s, false);
    fill();
    history.Commit(*s);
    DrawMapViewCells(*s, {0, 0, kColumns - 1, kRows - 1}, kScrollX, kScrollY);
  });
  Report(state, edit, action, redraw);
}

// A 50 x 50 piece with a road and a river on every cell, pasted an odd
// number of columns away, in view.
void BM_PasteOfA50By50Piece(benchmark::State& state) {
  BenchKit kit;
  auto s = bench::BusyMap(bench::kEverySide, bench::kEverySide, kColumns, kRows);
  s->ScrollX = kScrollX;
  s->ScrollY = kScrollY;
  const double redraw = WholeRedrawSeconds(*s);
  const MapPiece piece = CopyPiece(EditableOf(*s), {0, 0, 49, 49});
  const Cell to{25, 13};
  const double edit = BestSeconds(10, [&] { PastePiece(EditableOf(*s), piece, to); });
  EditHistory history;
  const double action = bench::BestOfIterations(state, 1, [&] {
    history.Begin(*s, false);
    const CellRect changed = PastePiece(EditableOf(*s), piece, to);
    history.Commit(*s);
    DrawMapViewCells(*s, changed, kScrollX, kScrollY);
  });
  Report(state, edit, action, redraw);
}

// The overview's picture of the whole map, and the picture drawn with the
// view's rectangle.
void BM_OverviewOfTheLargestMap(benchmark::State& state) {
  BenchKit kit;
  auto s = bench::BusyMap(bench::kOneRoad, bench::kOneRiver, kColumns, kRows);
  const double redraw = WholeRedrawSeconds(*s);
  const OverviewFit fit = FitOverview(*s);
  const double edit = BestSeconds(4, [&] { benchmark::DoNotOptimize(OverviewPicture(*s, fit)); });
  const double action = bench::BestOfIterations(state, 1, [&] { DrawOverview(*s, fit); });
  Report(state, edit, action, redraw);
}

}  // namespace

BENCHMARK(BM_FillOfTheWholeLargestMap);
BENCHMARK(BM_PasteOfA50By50Piece);
BENCHMARK(BM_OverviewOfTheLargestMap)->Iterations(20);
