#pragma once

#include "base/state.h"
#include "geometry/hex_geometry.h"

struct SidePick {
  int neighbourColumn = 0, neighbourRow = 0;
  int bit = 0, neighbourBit = 0;     // kind-1 side bits; 0 when no side is near
};

// Which side of (column, row) the pointer is near.
SidePick PickHexSide(const HexLayout& l, int column, int row, Point pointer);

// Road modes (EditMode 2, 3): one side per press; redraws and waits for release.
void EditRoadSide(State& s, int scrollX, int scrollY, int cellX, int cellY);
// River modes (EditMode 4, 5): returns at once; the caller redraws.
void EditRiverSide(State& s, int scrollX, int scrollY, int cellX, int cellY);
