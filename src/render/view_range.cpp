/*
 * Turns a scroll position or a cell into an inclusive range of rows and columns cut to the map; a
 * range wholly outside the map comes out empty, with its last index below its first.
 */
#include "render/view_range.h"

#include "model/numbers.h"

CellRange ClampToMap(const Document& d, CellRange r) {
  r.row0 = MaxOf(r.row0, 0);
  r.col0 = MaxOf(r.col0, 0);
  r.row1 = MinOf(r.row1, d.MapCellsY - 1);
  r.col1 = MinOf(r.col1, d.MapCellsX - 1);
  return r;
}

CellRange WholeViewRange(const State& s, int scrollX, int scrollY) {
  const int c0 = FloorDiv(static_cast<float>(scrollX), static_cast<float>(s.CellW));
  const int r0 = FloorDiv(static_cast<float>(scrollY), static_cast<float>(s.CellH));
  // The range starts one cell early to take in cells that reach into the window: with scrollX 100
  // and CellW 32, c0 is 3 and the columns start at 2.
  return ClampToMap(s, {r0 - 1, r0 + s.VisibleRows, c0 - 1, c0 + s.VisibleCols});
}

CellRange CellNeighbourhood(const State& s, int column, int row, int margin) {
  const int reach = 1 + margin;
  return ClampToMap(s, {row - reach, row + reach, column - reach, column + reach});
}
