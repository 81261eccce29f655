/*
 * Edits the terrain, road and river layers in place, finding hex neighbours through NeighbourCell.
 * A road or river across a side is stored twice, as a bit in each of the two cells, so the piece
 * edits work out which sides have both cells inside and treat the others apart. CopyPiece drops
 * the bits of sides that leave the rectangle, ClearPiece also removes the neighbours' halves, and
 * PastePiece replaces just the sides between two pasted cells. PasteTarget and PieceCellAt are
 * inverses of each other and have to change together.
 */
#include "model/map_edits.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr int kSides = 6;
constexpr int kKind2 = 8;            // kind 2 sides sit 8 bits above kind 1

// The cell sizes keep their defaults, which is enough because NeighbourCell reads nothing but
// upDown.
HexLayout GrainOnly(bool upDown) {
  HexLayout l;
  l.upDown = upDown;
  return l;
}

// Both kinds' bits for one side, so one mask serves roads and rivers alike: side 3 gives bits 2
// and 10, or 0x404.
int SideBits(int side) { return (1 << (side - 1)) | (1 << (side - 1 + kKind2)); }
// Three sides further round, kept within 1..6: 1 gives 4 and 5 gives 2.
int Opposite(int side) { return (side + 2) % kSides + 1; }

// The cell must lie on the map: a negative coordinate would turn into a huge index.
size_t IndexOf(const MapLayer& layer, Cell c) {
  return static_cast<size_t>(c.row) * static_cast<size_t>(layer.Columns()) +
         static_cast<size_t>(c.column);
}

bool OnMap(const MapLayer& layer, Cell c) { return layer.Contains(c.column, c.row); }

CellRect Including(CellRect r, Cell c) {
  if (r.Empty()) return {c.column, c.row, c.column, c.row};
  return {std::min(r.column0, c.column), std::min(r.row0, c.row), std::max(r.column1, c.column),
          std::max(r.row1, c.row)};
}

bool RowByRow(Cell a, Cell b) { return a.row != b.row ? a.row < b.row : a.column < b.column; }

// The staggered coordinate's extra step for cell i (j) of a piece that moves
// by `step` along it: 0 for an even move; for an odd one the cells of the
// other parity than the piece's first move one more, towards where the half
// cell went.
int StaggerShift(int first, int step, int k) {
  // Example in UP-DOWN: a piece copied from column 2 and pasted at column 3 moves its first column
  // half a cell down. Its next column goes from 3 to 4, which alone would move it half a cell up,
  // so it takes one more row (+1) to keep step.
  if ((step & 1) == 0 || (k & 1) == 0) return 0;
  return (first & 1) == 0 ? 1 : -1;
}

// The piece cell that lands on `target`, if any.
bool PieceCellAt(const MapPiece& piece, bool upDown, Cell to, Cell target, int& i, int& j) {
  // Undoes PasteTarget. The shift depends on the coordinate along the stagger, so that one is
  // solved and range-checked first: i in UP-DOWN, j in ACROSS.
  if (upDown) {
    i = target.column - to.column;
    if (i < 0 || i >= piece.columns) return false;
    j = target.row - to.row - StaggerShift(piece.fromColumn, to.column - piece.fromColumn, i);
    return j >= 0 && j < piece.rows;
  }
  j = target.row - to.row;
  if (j < 0 || j >= piece.rows) return false;
  i = target.column - to.column - StaggerShift(piece.fromRow, to.row - piece.fromRow, j);
  return i >= 0 && i < piece.columns;
}

}  // namespace

std::vector<Cell> FillRegion(const MapLayer& terrain, bool upDown, Cell start) {
  std::vector<Cell> region;
  if (!OnMap(terrain, start)) return region;
  const HexLayout l = GrainOnly(upDown);
  const int16_t value = terrain.At(start.column, start.row);
  std::vector<bool> seen(static_cast<size_t>(terrain.Columns()) * static_cast<size_t>(terrain.Rows()));
  seen[IndexOf(terrain, start)] = true;
  region.push_back(start);
  // The region itself is the queue: each cell is visited once.
  for (size_t next = 0; next < region.size(); ++next) {
    // A copy, not a reference: push_back below may move the vector's storage.
    const Cell c = region[next];
    for (int side = 1; side <= kSides; ++side) {
      const Cell n = NeighbourCell(l, c.column, c.row, side);
      // The map test has to come before IndexOf, which needs a cell on the map.
      if (!OnMap(terrain, n) || seen[IndexOf(terrain, n)]) continue;
      if (terrain.At(n.column, n.row) != value) continue;
      // Marked when queued rather than when visited, or several neighbours could each queue the
      // same cell.
      seen[IndexOf(terrain, n)] = true;
      region.push_back(n);
    }
  }
  return region;
}

std::vector<Cell> FloodFill(MapLayer& terrain, bool upDown, Cell start, int16_t tile) {
  if (!OnMap(terrain, start) || terrain.At(start.column, start.row) == tile) return {};
  std::vector<Cell> region = FillRegion(terrain, upDown, start);
  for (const Cell& c : region) terrain.At(c.column, c.row) = tile;
  return region;
}

int NextBrushSize(int size) {
  // Steps 1, 7, 19 and back to 1; a size not in the list also gives 1.
  for (size_t k = 0; k + 1 < std::size(kBrushSizes); ++k)
    if (kBrushSizes[k] == size) return kBrushSizes[k + 1];
  return kBrushSizes[0];
}

std::vector<Cell> BrushCells(const MapLayer& terrain, bool upDown, Cell centre, int size) {
  const HexLayout l = GrainOnly(upDown);
  // A full ring adds 6 cells, the second 12, hence 7 and 19. A size in between rounds down to the
  // last full brush.
  const int rings = size >= 19 ? 2 : size >= 7 ? 1 : 0;
  // Ring by ring through the neighbours, off the map too: a brush at the edge
  // is the same shape, clipped.
  std::vector<Cell> cells{centre};
  size_t ringStart = 0;
  for (int ring = 0; ring < rings; ++ring) {
    // Fixed before the loop appends, so that the cells added now wait for the next ring.
    const size_t ringEnd = cells.size();
    for (size_t k = ringStart; k < ringEnd; ++k) {
      for (int side = 1; side <= kSides; ++side) {
        const Cell n = NeighbourCell(l, cells[k].column, cells[k].row, side);
        if (std::find(cells.begin(), cells.end(), n) == cells.end()) cells.push_back(n);
      }
    }
    ringStart = ringEnd;
  }
  std::erase_if(cells, [&](Cell c) { return !OnMap(terrain, c); });
  std::sort(cells.begin(), cells.end(), RowByRow);
  return cells;
}

CellRect PaintBrush(MapLayer& terrain, bool upDown, Cell centre, int size, int16_t tile) {
  CellRect covered;
  for (const Cell& c : BrushCells(terrain, upDown, centre, size)) {
    terrain.At(c.column, c.row) = tile;
    covered = Including(covered, c);
  }
  return covered;
}

int ReplaceTerrain(MapLayer& terrain, int16_t from, int16_t to) {
  // Without this, every matching cell would be counted as replaced though nothing changed.
  if (from == to) return 0;
  int replaced = 0;
  for (int r = 0; r < terrain.Rows(); ++r)
    for (int c = 0; c < terrain.Columns(); ++c) {
      int16_t& t = terrain.At(c, r);
      if (t != from) continue;
      t = to;
      ++replaced;
    }
  return replaced;
}

CellRect ClipToMap(const MapLayer& terrain, CellRect rect) {
  // A rectangle wholly off the map comes out with its end before its start: columns 25..27 on a
  // map 20 wide become 25..19, so loops over it do nothing.
  rect.column0 = std::max(rect.column0, 0);
  rect.row0 = std::max(rect.row0, 0);
  rect.column1 = std::min(rect.column1, terrain.Columns() - 1);
  rect.row1 = std::min(rect.row1, terrain.Rows() - 1);
  return rect;
}

MapPiece CopyPiece(const EditableMap& map, CellRect rect) {
  rect = ClipToMap(map.terrain, rect);
  MapPiece piece;
  if (rect.Empty()) return piece;
  const HexLayout l = GrainOnly(map.upDown);
  piece.columns = rect.Columns();
  piece.rows = rect.Rows();
  piece.fromColumn = rect.column0;
  piece.fromRow = rect.row0;
  for (int r = rect.row0; r <= rect.row1; ++r)
    for (int c = rect.column0; c <= rect.column1; ++c) {
      int inside = 0;
      for (int side = 1; side <= kSides; ++side) {
        const Cell n = NeighbourCell(l, c, r, side);
        if (rect.Contains(n.column, n.row)) inside |= SideBits(side);
      }
      // Cells are stored row by row, the order PastePiece's index k expects.
      piece.terrain.push_back(map.terrain.At(c, r));
      piece.roads.push_back(static_cast<int16_t>(map.roads.At(c, r) & inside));
      piece.rivers.push_back(static_cast<int16_t>(map.rivers.At(c, r) & inside));
    }
  return piece;
}

void ClearPiece(const EditableMap& map, CellRect rect) {
  rect = ClipToMap(map.terrain, rect);
  const HexLayout l = GrainOnly(map.upDown);
  for (int r = rect.row0; r <= rect.row1; ++r)
    for (int c = rect.column0; c <= rect.column1; ++c) {
      for (int side = 1; side <= kSides; ++side) {
        const Cell n = NeighbourCell(l, c, r, side);
        // Neighbours inside the rectangle are cleared in their own turn, and those off the map
        // have no words to change.
        if (rect.Contains(n.column, n.row) || !OnMap(map.terrain, n)) continue;
        // The neighbour knows the shared side by its opposite number: across side 3 it is the
        // neighbour's side 6, bits 5 and 13.
        const int half = SideBits(Opposite(side));
        map.roads.At(n.column, n.row) = static_cast<int16_t>(map.roads.At(n.column, n.row) & ~half);
        map.rivers.At(n.column, n.row) = static_cast<int16_t>(map.rivers.At(n.column, n.row) & ~half);
      }
      map.terrain.At(c, r) = 1;
      map.roads.At(c, r) = 0;
      map.rivers.At(c, r) = 0;
    }
}

Cell PasteTarget(const MapPiece& piece, bool upDown, Cell to, int i, int j) {
  if (upDown)
    return {to.column + i, to.row + j + StaggerShift(piece.fromColumn, to.column - piece.fromColumn, i)};
  return {to.column + i + StaggerShift(piece.fromRow, to.row - piece.fromRow, j), to.row + j};
}

CellRect PastePiece(const EditableMap& map, const MapPiece& piece, Cell to) {
  CellRect changed;
  const HexLayout l = GrainOnly(map.upDown);
  for (int j = 0; j < piece.rows; ++j)
    for (int i = 0; i < piece.columns; ++i) {
      const Cell t = PasteTarget(piece, map.upDown, to, i, j);
      if (!OnMap(map.terrain, t)) continue;
      // The sides to another pasted cell come from the piece; the rest stay.
      int inside = 0;
      for (int side = 1; side <= kSides; ++side) {
        const Cell n = NeighbourCell(l, t.column, t.row, side);
        int ni = 0, nj = 0;
        // Just the yes or no matters here; ni and nj are not used further. A neighbour clipped off
        // the map does not count as pasted.
        if (OnMap(map.terrain, n) && PieceCellAt(piece, map.upDown, to, n, ni, nj))
          inside |= SideBits(side);
      }
      const size_t k = static_cast<size_t>(j) * static_cast<size_t>(piece.columns) + static_cast<size_t>(i);
      map.terrain.At(t.column, t.row) = piece.terrain[k];
      int16_t& roads = map.roads.At(t.column, t.row);
      int16_t& rivers = map.rivers.At(t.column, t.row);
      // Bits under the mask come from the piece, even when they are 0, and the others stay. If the
      // cell has roads on sides 1 and 4 (0x09), the mask covers side 1 and the piece has none
      // there, 0x08 remains.
      roads = static_cast<int16_t>((roads & ~inside) | (piece.roads[k] & inside));
      rivers = static_cast<int16_t>((rivers & ~inside) | (piece.rivers[k] & inside));
      changed = Including(changed, t);
    }
  return changed;
}
