// Redraw cost of the map window against two full-page copies, and against
// the same redraw with the overlays off; printed as ratios from the same run.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_map.h"
#include "render/map_view.h"

namespace {

using bench::BenchKit;

void Report(benchmark::State& state, double redrawSeconds, double copySeconds) {
  state.counters["us_per_redraw"] = redrawSeconds * 1e6;
  state.counters["us_page_copies"] = copySeconds * 1e6;
  state.counters["x_page_copies"] = redrawSeconds / copySeconds;
}

template <typename Redraw>
void RunRedraw(benchmark::State& state, int16_t roads, int16_t rivers, Redraw redraw) {
  BenchKit kit;
  auto s = bench::BusyMap(roads, rivers);
  DrawMapView(*s, kWholeView, kWholeView, 0, 0);
  const double copy = bench::TwoPageCopySeconds(*s);
  const double seconds = bench::BestOfIterations(state, 4, [&] { redraw(*s); });
  Report(state, seconds, copy);
}

void WholeRedraw(State& s) { DrawMapView(s, kWholeView, kWholeView, 120, 75); }

void BM_WholeRedraw(benchmark::State& state) {
  RunRedraw(state, bench::kOneRoad, bench::kOneRiver, WholeRedraw);
}

void BM_WholeRedrawEverySide(benchmark::State& state) {
  RunRedraw(state, bench::kEverySide, bench::kEverySide, WholeRedraw);
}

void BM_WholeRedrawAcross(benchmark::State& state) {
  RunRedraw(state, bench::kOneRoad, bench::kOneRiver, [](State& s) {
    s.MapGrain = 0;
    WholeRedraw(s);
  });
}

void BM_OneCellRedraw(benchmark::State& state) {
  RunRedraw(state, bench::kOneRoad, bench::kOneRiver,
            [](State& s) { DrawMapView(s, 5, 4, 120, 75); });
}

void SetOverlays(State& s, int16_t on) { s.ShowNumbers = s.ShowDots = s.ShowHexsides = on; }

// The whole redraw with dots, hex sides and numbers on, against the same
// redraw with them off (x_overlays_off) and with roads and rivers gone too
// (x_tiles_only): what the overlays add to the tiles.
void BM_WholeRedrawOverlaysOnAndOff(benchmark::State& state) {
  BenchKit kit;
  auto busy = bench::BusyMap(bench::kEverySide, bench::kEverySide);
  auto bare = bench::BusyMap(0, 0);
  SetOverlays(*bare, 0);
  WholeRedraw(*busy);
  double on = 0, off = 0, tiles = 0;
  for (auto _ : state) {
    on = bench::BestSeconds(4, [&] { WholeRedraw(*busy); });
    SetOverlays(*busy, 0);
    off = bench::BestSeconds(4, [&] { WholeRedraw(*busy); });
    SetOverlays(*busy, -1);
    tiles = bench::BestSeconds(4, [&] { WholeRedraw(*bare); });
  }
  state.counters["us_overlays_on"] = on * 1e6;
  state.counters["us_overlays_off"] = off * 1e6;
  state.counters["us_tiles_only"] = tiles * 1e6;
  state.counters["x_overlays_off"] = on / off;
  state.counters["x_tiles_only"] = on / tiles;
}

void BM_TwoPageCopies(benchmark::State& state) {
  BenchKit kit;
  auto s = bench::BusyMap(0, 0);
  for (auto _ : state) bench::TwoPageCopies(*s);
}

}  // namespace

BENCHMARK(BM_TwoPageCopies);
BENCHMARK(BM_WholeRedraw);
BENCHMARK(BM_WholeRedrawAcross);
BENCHMARK(BM_WholeRedrawEverySide);
BENCHMARK(BM_OneCellRedraw);
BENCHMARK(BM_WholeRedrawOverlaysOnAndOff)->Iterations(3);
