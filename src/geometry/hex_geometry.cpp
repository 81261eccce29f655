/*
 * Converts between cells, screen points and hex sides of a staggered grid in two grains. Even
 * columns (UP-DOWN) or even rows (ACROSS) lie half a cell nearer the origin than odd ones;
 * CellToScreen, NeighbourCell and PixelToCell all rely on that stagger, so they must change
 * together. ComputeViewLimits alone writes to State.
 */
#include "geometry/hex_geometry.h"

#include "base/numbers.h"

namespace {

// CellToScreen adds this origin and PixelToCell subtracts it, which keeps the two inverse to each
// other.
constexpr int kWindowX = 10, kWindowY = 100;
constexpr int kWindowW = 770, kWindowH = 440;

// Parity that stays 0 or 1 for negative numbers too, so cells left of or above
// the map keep the same stagger as the ones on it.
int Parity(int v) { return v & 1; }

}  // namespace

bool UpDown(const State& s) { return s.MapGrain != 0; }

int StaggerParity(const State& s, int column, int row) {
  return Parity(UpDown(s) ? column : row);
}

// With CellH 40 and no scroll in UP-DOWN, row 3 starts at y = 120 + 100 = 220 in column 3, but at
// 200 in column 2.
Point CellToScreen(const State& s, int column, int row, int scrollX, int scrollY) {
  if (UpDown(s)) {
    const float half = static_cast<float>(Parity(column + 1)) * static_cast<float>(s.CellH) / 2.0f;
    const int y = Nearest(static_cast<float>(row * s.CellH - scrollY) +
                          (static_cast<float>(kWindowY) - half));
    return {column * s.CellW - scrollX + kWindowX, y};
  }
  const float half = static_cast<float>(Parity(row + 1)) * static_cast<float>(s.CellW) / 2.0f;
  const int x = Nearest(static_cast<float>(column * s.CellW) +
                        static_cast<float>(kWindowX - scrollX) - half);
  return {x, row * s.CellH - scrollY + kWindowY};
}

// The tips reach aHex beyond the rectangle to meet the corners of the next hexes. Three sides are
// enough: side k + 3 of a cell is side k of the cell across it.
bool HexSideEnds(const State& s, int x, int y, int side, Segment& out) {
  const int right = x + s.CellW, bottom = y + s.CellH, a = s.aHex;
  const int midX = Nearest(static_cast<float>(x) + static_cast<float>(s.CellW) / 2.0f);
  const int midY = Nearest(static_cast<float>(y) + static_cast<float>(s.CellH) / 2.0f);
  if (UpDown(s)) {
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

Point NeighbourPoint(const State& s, int x, int y, int side) {
  if (UpDown(s)) {
    switch (side) {
      case 1: return {x, y - s.CellH};
      case 2: return {x + s.CellW, y - s.CellH / 2};
      case 3: return {x + s.CellW, y + s.CellH / 2};
      default: return {x, y};
    }
  }
  switch (side) {
    case 1: return {x + s.CellW, y};
    case 2: return {x + s.CellW / 2, y - s.CellH};
    case 3: return {x - s.CellW / 2, y - s.CellH};
    default: return {x, y};
  }
}

// In UP-DOWN, side 2 of (2, 3) leads to (3, 2), but side 2 of (3, 3) leads to (4, 3), because p
// follows the stagger.
Cell NeighbourCell(const State& s, int column, int row, int side) {
  const int p = StaggerParity(s, column, row);
  if (UpDown(s)) {
    switch (side) {
      case 1: return {column, row - 1};
      case 2: return {column + 1, row + p - 1};
      case 3: return {column + 1, row + p};
      case 4: return {column, row + 1};
      case 5: return {column - 1, row + p};
      default: return {column - 1, row + p - 1};
    }
  }
  switch (side) {
    case 1: return {column + 1, row};
    case 2: return {column + p, row - 1};
    case 3: return {column + p - 1, row - 1};
    case 4: return {column - 1, row};
    case 5: return {column + p - 1, row + 1};
    default: return {column + p, row + 1};
  }
}

Point CellCentre(const State& s, int x, int y) {
  return {Nearest(static_cast<float>(x) + static_cast<float>(s.CellW) / 2.0f),
          Nearest(static_cast<float>(y) + static_cast<float>(s.CellH) / 2.0f)};
}

Cell PixelToCell(const State& s, int screenX, int screenY, int scrollX, int scrollY) {
  const float X = static_cast<float>(scrollX + screenX - kWindowX);
  const float Y = static_cast<float>(scrollY + screenY - kWindowY);
  const float w = static_cast<float>(s.CellW), h = static_cast<float>(s.CellH);
  if (UpDown(s)) {
    // The column comes first, as its parity decides the row shift. With CellH 40, Y = 100 is row
    // (100 + 20) / 40 = 3 in column 2, but row 2 in column 3. Cells count as rectangles here, so
    // the slanted tips go to the neighbour.
    const int column = FloorDiv(X, w);
    const float shift = static_cast<float>(Parity(column)) * h / 2.0f;
    return {column, FloorDiv(Y + h / 2.0f - shift, h)};
  }
  const int row = FloorDiv(Y, h);
  const float shift = static_cast<float>(Parity(row)) * w / 2.0f;
  return {FloorDiv(X + w / 2.0f - shift, w), row};
}

// The limits turn negative when the map is smaller than the window: 10 columns of 40 pixels give
// 400 - 770 = -370. Cell sizes must not be zero.
void ComputeViewLimits(State& s, bool trimHalfCell) {
  s.ScrollMaxX = s.MapCellsX * s.CellW - kWindowW;
  s.ScrollMaxY = s.MapCellsY * s.CellH - kWindowH;
  if (trimHalfCell) {
    if (UpDown(s))
      s.ScrollMaxY -= s.CellH / 2;
    else
      s.ScrollMaxX -= s.CellW / 2;
  }
  s.VisibleRows = Nearest(static_cast<float>(kWindowH) / static_cast<float>(s.CellH) + 1.0f);
  s.VisibleCols = Nearest(static_cast<float>(kWindowW) / static_cast<float>(s.CellW) + 1.0f);
}

// CellW 40 gives 16, which leaves an UP-DOWN top side of 40 - 2 * 16 = 8 pixels.
int AHexUpperBound(const State& s) {
  return Nearest(static_cast<float>(s.CellW) / 2.0f - 4.0f);
}
