// The double-buffered drawing of the map window and its scroll bars.
#pragma once

#include <vector>

#include "model/hex_geometry.h"
#include "model/state.h"
#include "render/view_range.h"

struct Canvas;

// cellX == kWholeView: the whole window and both scroll bars; otherwise the
// neighbourhood of cell (cellX, cellY).
void DrawMapView(State& s, int cellX, int cellY, int scrollX, int scrollY);
// The same for the cells of a rectangle that an edit changed: the tiles one
// cell around them, the overlays two, as far as the window shows them.
void DrawMapViewCells(State& s, const CellRect& cells, int scrollX, int scrollY);
// The neighbourhoods of the cells, in this order, on one hidden page shown
// once: the picture DrawMapView of each in turn ends with, in one present.
void DrawMapCells(State& s, const std::vector<Cell>& cells, int scrollX, int scrollY);

// Draws tiles and the five overlay sweeps for the cells in the given ranges,
// with every cell rectangle where the layout puts it, on c as clipped. Shared
// by the map view and the picture exports.
void DrawMapLayers(Canvas& c, const Document& d, int row0, int row1, int col0, int col1,
                   int overlayRow0, int overlayRow1, int overlayCol0, int overlayCol1,
                   const HexLayout& l);

// A scroll-bar thumb: where it starts and how long it is (real length).
struct Thumb {
  int start = 0;
  float length = 0;
};
Thumb VerticalThumb(const State& s, int scrollY);
Thumb HorizontalThumb(const State& s, int scrollX);
