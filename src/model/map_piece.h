// A rectangle of cells, and a piece of the map taken from one: plain values
// the editing tools pass around (the selection, the clipboard).
#pragma once

#include <cstdint>
#include <vector>

// Columns column0..column1 and rows row0..row1, both included.
struct CellRect {
  int column0 = 0, row0 = 0, column1 = -1, row1 = -1;
  bool Empty() const { return column1 < column0 || row1 < row0; }
  int Columns() const { return Empty() ? 0 : column1 - column0 + 1; }
  int Rows() const { return Empty() ? 0 : row1 - row0 + 1; }
  bool Contains(int column, int row) const {
    return column >= column0 && column <= column1 && row >= row0 && row <= row1;
  }
  bool operator==(const CellRect&) const = default;
};

// The cells of a rectangle, row by row: terrain, and the road and river
// sides that join two cells of the piece. It remembers where it was taken,
// because the stagger of the cells depends on it.
struct MapPiece {
  int columns = 0, rows = 0;
  int fromColumn = 0, fromRow = 0;      // the top-left cell it was copied from
  std::vector<int16_t> terrain, roads, rivers;
  bool Empty() const { return columns == 0 || rows == 0; }
  bool operator==(const MapPiece&) const = default;
};
