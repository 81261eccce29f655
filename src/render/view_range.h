// Which cells a drawing of the map window covers.
#pragma once

#include "model/state.h"

struct CellRange {
  int row0 = 0, row1 = -1, col0 = 0, col1 = -1;
  bool operator==(const CellRange&) const = default;
};
// The range cut to the cells of the map.
CellRange ClampToMap(const Document& d, CellRange r);
// Rows and columns a whole redraw at the given scroll covers, clamped to the map.
CellRange WholeViewRange(const State& s, int scrollX, int scrollY);
// The up to 3 x 3 cells around an edited cell, widened by `margin` more cells.
CellRange CellNeighbourhood(const State& s, int column, int row, int margin);
