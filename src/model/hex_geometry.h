// Where cells and hex sides lie, and which cell a point belongs to.
#pragma once

#include "model/state.h"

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

// The numbers the hex rules work with, taken once per drawing or click; the
// rules read nothing else, so they can be used and tested without a State.
// They work in map pixels, moved by the origin: the screen's map window
// (model/screen_layout.h) and the picture exports each give their own.
struct HexLayout {
  int cellW = 50, cellH = 50;     // cell pitch, also the tile size
  int aHex = 6;                   // corner inset of the outline
  bool upDown = true;             // any non-zero MapGrain; false is ACROSS
  int originX = 0, originY = 0;   // where map pixel (0, 0) lies
};

// The state's cell size, inset and grain, in map pixels.
HexLayout LayoutOf(const Document& d);

bool UpDown(const Document& d);   // any non-zero MapGrain is UP-DOWN
// 0 or 1: parity of the staggered coordinate (column in UP-DOWN, row in ACROSS).
int StaggerParity(const HexLayout& l, int column, int row);

// Position of the top-left corner of the cell rectangle.
Point CellToScreen(const HexLayout& l, int column, int row);
// End points of side 1, 2 or 3 of the hex whose rectangle starts at (x, y);
// false for other sides.
bool HexSideEnds(const HexLayout& l, int x, int y, int side, Segment& out);
// The point one cell pitch away across side 1, 2 or 3.
Point NeighbourPoint(const HexLayout& l, int x, int y, int side);
// The cell across side 1..6 of (column, row); it may lie off the map.
Cell NeighbourCell(const HexLayout& l, int column, int row, int side);
// The centre used for roads of the rectangle at (x, y).
Point CellCentre(const HexLayout& l, int x, int y);
// The cell under a point; never negative for points of the map (on the
// screen: of the map window), but not limited to the map.
Cell PixelToCell(const HexLayout& l, int x, int y);

// ScrollMaxX/Y, VisibleRows/Cols: the one rule for a load, an edit and an
// undo, from the map and cell size and the half-cell trim.
struct ViewLimits {
  int scrollMaxX = 0, scrollMaxY = 0, visibleRows = 0, visibleCols = 0;
};
ViewLimits ViewLimitsOf(const Document& d, HalfCellTrim trim);
// The state's limits from its document and ViewTrim.
void DeriveViewLimits(State& s);
// Sets ViewTrim (the grain's staggered axis when trimHalfCell, which only a
// map file just loaded asks for; none otherwise) and derives the limits.
void ComputeViewLimits(State& s, bool trimHalfCell);
// The largest aHex for the cell width: nearest(CellW / 2 - 4).
int AHexUpperBound(const State& s);
