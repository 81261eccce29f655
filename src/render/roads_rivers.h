#pragma once

#include "model/state.h"
#include "model/hex_geometry.h"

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

// A river drag: the pointer's place at the last poll, in map-picture points
// so that scrolling between polls does not matter, and whether any side was
// picked since the press.
struct RiverDrag {
  bool active = false, picked = false;
  int lastX = 0, lastY = 0;
};
// One poll of a river drag: edits the sides at every point from the last
// poll's place to the pointer, as a slow drag would have, and redraws around
// the cells it changed other than the cursor cell (the caller redraws that).
void DragRiverSide(State& s, RiverDrag& drag, int scrollX, int scrollY);
// At release: a press that picked no side at all beeps.
void EndRiverDrag(RiverDrag& drag);
