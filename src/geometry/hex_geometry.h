// Where cells and hex sides lie, and which cell a screen point belongs to.
#pragma once

#include "base/state.h"

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};
struct Segment {
  Point a, b;
  bool operator==(const Segment&) const = default;
};
struct Cell {
  int column = 0, row = 0;
  bool operator==(const Cell&) const = default;
};

bool UpDown(const State& s);   // any non-zero MapGrain is UP-DOWN
// 0 or 1: parity of the staggered coordinate (column in UP-DOWN, row in ACROSS).
int StaggerParity(const State& s, int column, int row);

// Screen position of the top-left corner of the cell rectangle.
Point CellToScreen(const State& s, int column, int row, int scrollX, int scrollY);
// End points of side 1, 2 or 3 of the hex whose rectangle starts at (x, y);
// false for other sides.
bool HexSideEnds(const State& s, int x, int y, int side, Segment& out);
// The point one cell pitch away across side 1, 2 or 3.
Point NeighbourPoint(const State& s, int x, int y, int side);
// The cell across side 1..6 of (column, row); it may lie off the map.
Cell NeighbourCell(const State& s, int column, int row, int side);
// The centre used for roads of the rectangle at (x, y).
Point CellCentre(const State& s, int x, int y);
// The cell under a screen point at the given scroll; never negative for points
// of the map window, but not limited to the map.
Cell PixelToCell(const State& s, int screenX, int screenY, int scrollX, int scrollY);

// ScrollMaxX/Y, VisibleRows/Cols from the map and cell size; trimHalfCell only
// right after a map file was loaded.
void ComputeViewLimits(State& s, bool trimHalfCell);
// The largest aHex for the cell width: nearest(CellW / 2 - 4).
int AHexUpperBound(const State& s);
