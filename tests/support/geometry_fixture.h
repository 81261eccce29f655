// A 32 x 24 map of 50 x 50 cells with aHex 6, as a new blank map has.
#pragma once

#include "model/state.h"
#include "model/map_format.h"
#include "model/hex_geometry.h"
#include "model/screen_layout.h"

constexpr int kUpDown = -1, kAcross = 0;

inline State BlankMapState(int grain, int cellW = 50, int cellH = 50) {
  State s;
  s.MapGrain = grain;
  s.CellW = cellW;
  s.CellH = cellH;
  s.aHex = 6;
  ResizeMapLayers(s, 32, 24);
  s.CoordParams = {0, 0, 100, 0, 0, 1};
  s.ShowNumbers = -1;
  s.ShowHexsides = -1;
  ComputeViewLimits(s, false);
  return s;
}

// The same blank map's layout as the map window shows it, for the hex rules alone.
inline HexLayout BlankLayout(int grain, int cellW = 50, int cellH = 50, int scrollX = 0,
                             int scrollY = 0) {
  return {cellW, cellH, 6, grain != 0, kScreenLayout.map.x1 - scrollX, kScreenLayout.map.y1 - scrollY};
}

inline const char* GrainName(int grain) { return grain ? "UP-DOWN" : "ACROSS"; }
