// What the map benchmarks share: a busy map, the two page copies every
// redraw is measured against.
#pragma once

#include <memory>

#include "model/state.h"
#include "bench_timing.h"
#include "model/map_format.h"
#include "model/hex_geometry.h"
#include "platform/backend_headless.h"
#include "platform/kit.h"
#include "model/tile_store.h"
#include "render/tile_pictures.h"

namespace bench {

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

// A map (32 x 24 unless told) of 50 x 50 cells with every overlay on, the
// given road and river values on every cell, two tiles painted in stripes.
// Needs the kit started and the screen open.
inline std::unique_ptr<State> BusyMap(int16_t roads, int16_t rivers, int columns = 32,
                                      int rows = 24) {
  auto s = std::make_unique<State>();
  s->MapGrain = -1;
  s->CellW = s->CellH = 50;
  s->aHex = 6;
  ResizeMapLayers(*s, columns, rows);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      s->MapTerrain.At(column, row) = static_cast<int16_t>(1 + (column + row) % 2);
  s->MapRoads.Fill(roads);
  s->MapRivers.Fill(rivers);
  s->ShowNumbers = s->ShowDots = s->ShowHexsides = -1;
  s->CoordParams = {0, 0, 100, 0, 0, 1};
  ComputeViewLimits(*s, false);

  s->ScreenXms = XmsAlloc(480000);
  s->TileCount = 2;
  BlankTilePictures(*s, 2);
  for (int tile = 1; tile <= 2; ++tile) {
    FillBox(100, 100, 149, 149, 20 + tile);
    s->Tiles[tile] = CaptureTile(100, 100, 149, 149);
  }
  return s;
}

// The whole screen out to a block and back: what a redraw cost when it
// started from a full copy of the shown page.
inline void TwoPageCopies(const State& s) {
  SaveRectToXms(0, 0, kScreenW - 1, kScreenH - 1, s.ScreenXms);
  RestoreRectFromXms(0, 0, s.ScreenXms);
}

inline double TwoPageCopySeconds(const State& s) {
  return BestSeconds(40, [&] { TwoPageCopies(s); });
}

// One Road1 across the top side and one River1 along the upper right side.
constexpr int16_t kOneRoad = 1, kOneRiver = 2;
// Both kinds on all three drawn sides: the most line work a cell can ask for.
constexpr int16_t kEverySide = 0x0707;

}  // namespace bench
