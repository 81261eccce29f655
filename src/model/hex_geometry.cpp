/*
 * Treats each hex as a rectangle in a grid whose alternate columns (UP-DOWN) or rows (ACROSS) are
 * shifted by half a cell. LayoutOf reduces a document to the few numbers the rules need.
 * CellToScreen, PixelToCell and NeighbourCell must agree on which parity is shifted, or a point
 * would resolve to another cell than the one placed there. The view limits are separate:
 * ComputeViewLimits picks the trim, stores it in the state and derives the limits, while
 * DeriveViewLimits reuses the stored trim.
 */
#include "model/hex_geometry.h"

#include "model/numbers.h"
#include "model/screen_layout.h"

namespace {

constexpr int kWindowW = kScreenLayout.map.Width(), kWindowH = kScreenLayout.map.Height();

// Parity that stays 0 or 1 for negative numbers too, so cells left of or above
// the map keep the same stagger as the ones on it.
int Parity(int v) { return v & 1; }

}  // namespace

HexLayout LayoutOf(const Document& d) { return {d.CellW, d.CellH, d.aHex, UpDown(d), 0, 0}; }

bool UpDown(const Document& d) { return d.MapGrain != 0; }

int StaggerParity(const HexLayout& l, int column, int row) {
  return Parity(l.upDown ? column : row);
}

Point CellToScreen(const HexLayout& l, int column, int row) {
  // Even columns sit half a cell higher. With cellH 50 and origin 0, cell (0, 1) starts at y 25
  // and cell (1, 1) at y 50.
  if (l.upDown) {
    const float half = static_cast<float>(Parity(column + 1)) * static_cast<float>(l.cellH) / 2.0f;
    const int y = Nearest(static_cast<float>(row * l.cellH + l.originY) - half);
    return {column * l.cellW + l.originX, y};
  }
  const float half = static_cast<float>(Parity(row + 1)) * static_cast<float>(l.cellW) / 2.0f;
  const int x = Nearest(static_cast<float>(column * l.cellW + l.originX) - half);
  return {x, row * l.cellH + l.originY};
}

bool HexSideEnds(const HexLayout& l, int x, int y, int side, Segment& out) {
  const int right = x + l.cellW, bottom = y + l.cellH, a = l.aHex;
  const int midX = Nearest(static_cast<float>(x) + static_cast<float>(l.cellW) / 2.0f);
  const int midY = Nearest(static_cast<float>(y) + static_cast<float>(l.cellH) / 2.0f);
  // The outline's points reach past the rectangle by aHex: with x 0, cellW 50 and aHex 6, side 2
  // runs from x 44 to x 56. Sides 4 to 6 are sides 1 to 3 of the neighbours, so they get no ends
  // here.
  if (l.upDown) {
    switch (side) {
      case 1: out = {{x + a, y}, {right - a, y}}; return true;
      case 2: out = {{right - a, y}, {right + a, midY}}; return true;
      case 3: out = {{right + a, midY}, {right - a, bottom}}; return true;
      default: return false;
    }
  }
  switch (side) {
    case 1: out = {{right, y + a}, {right, bottom - a}}; return true;
    case 2: out = {{midX, y - a}, {right, y + a}}; return true;
    case 3: out = {{x, y + a}, {midX, y - a}}; return true;
    default: return false;
  }
}

Point NeighbourPoint(const HexLayout& l, int x, int y, int side) {
  if (l.upDown) {
    switch (side) {
      case 1: return {x, y - l.cellH};
      case 2: return {x + l.cellW, y - l.cellH / 2};
      case 3: return {x + l.cellW, y + l.cellH / 2};
      default: return {x, y};
    }
  }
  switch (side) {
    case 1: return {x + l.cellW, y};
    case 2: return {x + l.cellW / 2, y - l.cellH};
    case 3: return {x - l.cellW / 2, y - l.cellH};
    default: return {x, y};
  }
}

Cell NeighbourCell(const HexLayout& l, int column, int row, int side) {
  // The parity picks the neighbour's row or column. In UP-DOWN, sides 2 and 3 of (2, 5) lead to
  // (3, 4) and (3, 5), but those of (3, 5) lead to (4, 5) and (4, 6).
  const int p = StaggerParity(l, column, row);
  if (l.upDown) {
    switch (side) {
      case 1: return {column, row - 1};
      case 2: return {column + 1, row + p - 1};
      case 3: return {column + 1, row + p};
      case 4: return {column, row + 1};
      case 5: return {column - 1, row + p};
      default: return {column - 1, row + p - 1};
    }
  }
  // ACROSS counts the sides from the right and upwards, UP-DOWN from the top and to the right. In
  // both, the opposite side is three further on, which the map edits rely on.
  switch (side) {
    case 1: return {column + 1, row};
    case 2: return {column + p, row - 1};
    case 3: return {column + p - 1, row - 1};
    case 4: return {column - 1, row};
    case 5: return {column + p - 1, row + 1};
    default: return {column + p, row + 1};
  }
}

Point CellCentre(const HexLayout& l, int x, int y) {
  return {Nearest(static_cast<float>(x) + static_cast<float>(l.cellW) / 2.0f),
          Nearest(static_cast<float>(y) + static_cast<float>(l.cellH) / 2.0f)};
}

Cell PixelToCell(const HexLayout& l, int x, int y) {
  const float X = static_cast<float>(x - l.originX);
  const float Y = static_cast<float>(y - l.originY);
  const float w = static_cast<float>(l.cellW), h = static_cast<float>(l.cellH);
  if (l.upDown) {
    // The column comes first because its parity decides the row's shift. With 50 x 50 cells and
    // origin 0, (10, 30) gives column 0 and row floor(55 / 50) = 1, while (60, 30) gives column 1
    // and row floor(30 / 50) = 0.
    const int column = FloorDiv(X, w);
    const float shift = static_cast<float>(Parity(column)) * h / 2.0f;
    return {column, FloorDiv(Y + h / 2.0f - shift, h)};
  }
  const int row = FloorDiv(Y, h);
  const float shift = static_cast<float>(Parity(row)) * w / 2.0f;
  return {FloorDiv(X + w / 2.0f - shift, w), row};
}

ViewLimits ViewLimitsOf(const Document& d, HalfCellTrim trim) {
  ViewLimits v;
  // Negative when the map is narrower than the window; nothing here raises it to 0.
  v.scrollMaxX = d.MapCellsX * d.CellW - kWindowW;
  v.scrollMaxY = d.MapCellsY * d.CellH - kWindowH;
  if (trim == HalfCellTrim::kRows) v.scrollMaxY -= d.CellH / 2;
  if (trim == HalfCellTrim::kColumns) v.scrollMaxX -= d.CellW / 2;
  // The cell sizes are divisors here, so they must not be 0.
  v.visibleRows = Nearest(static_cast<float>(kWindowH) / static_cast<float>(d.CellH) + 1.0f);
  v.visibleCols = Nearest(static_cast<float>(kWindowW) / static_cast<float>(d.CellW) + 1.0f);
  return v;
}

void DeriveViewLimits(State& s) {
  const ViewLimits v = ViewLimitsOf(s, s.ViewTrim);
  s.ScrollMaxX = v.scrollMaxX;
  s.ScrollMaxY = v.scrollMaxY;
  s.VisibleRows = v.visibleRows;
  s.VisibleCols = v.visibleCols;
}

void ComputeViewLimits(State& s, bool trimHalfCell) {
  // ViewTrim has to be set before the limits are derived, since DeriveViewLimits reads it back
  // from the state.
  s.ViewTrim = !trimHalfCell ? HalfCellTrim::kNone
               : UpDown(s)   ? HalfCellTrim::kRows
                             : HalfCellTrim::kColumns;
  DeriveViewLimits(s);
}

int AHexUpperBound(const State& s) {
  return Nearest(static_cast<float>(s.CellW) / 2.0f - 4.0f);
}
