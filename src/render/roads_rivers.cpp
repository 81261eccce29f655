#include "render/roads_rivers.h"

#include <algorithm>
#include <cstdlib>

#include "model/numbers.h"
#include "model/screen_layout.h"
#include "model/hex_geometry.h"
#include "render/map_view.h"
#include "platform/kit.h"

namespace {

constexpr int kKind2 = 256;

// Side k (1..6) is bit k - 1; the hex across holds it as the opposite side.
SidePick Side(const HexLayout& l, int column, int row, int side) {
  const Cell n = NeighbourCell(l, column, row, side);
  const int opposite = (side + 2) % 6 + 1;
  return {n.column, n.row, 1 << (side - 1), 1 << (opposite - 1)};
}

// Flat-topped hexes: 6-pixel strips; the left and right strips have a dead
// band around the middle corner, where two sides meet. 0: no side.
int PickUpDown(const HexLayout& l, int dx, int dy) {
  const int half = l.cellH / 2;
  if (dy < 6) return 1;
  if (dy > l.cellH - 6) return 4;
  if (dx < 6) {
    if (dy < half - 4) return 6;
    if (dy > half + 4) return 5;
    return 0;
  }
  if (dx > l.cellW - 6) {
    if (dy < half - 4) return 2;
    if (dy > half + 4) return 3;
    return 0;
  }
  return 0;
}

// Pointy-topped hexes: 4-pixel strips; top and bottom split at the middle.
int PickAcross(const HexLayout& l, int dx, int dy) {
  const bool leftHalf = static_cast<float>(dx) < static_cast<float>(l.cellW) / 2.0f;
  if (dy < 4) return leftHalf ? 3 : 2;
  if (dy > l.cellH - 4) return leftHalf ? 5 : 6;
  if (dx < 4) return 4;
  if (dx > l.cellW - 4) return 1;
  return 0;
}

// The side under the pointer scaled to the mode's kind; no side at all when
// the cell or the one across lies outside the map, since a connection there
// could not be stored as two halves.
SidePick PickStorableSide(const State& s, const MapLayer& layer, int scrollX, int scrollY,
                          int cellX, int cellY, bool kind2, int px, int py) {
  if (!layer.Contains(cellX, cellY)) return {};
  SidePick pick = PickHexSide(MapWindowLayout(s, scrollX, scrollY), cellX, cellY, {px, py});
  if (pick.bit == 0 || !layer.Contains(pick.neighbourColumn, pick.neighbourRow)) return {};
  if (kind2) {
    pick.bit *= kKind2;
    pick.neighbourBit *= kKind2;
  }
  return pick;
}

bool HasSide(const MapLayer& layer, int cellX, int cellY, const SidePick& pick) {
  return pick.bit != 0 && (layer.At(cellX, cellY) & pick.bit) != 0;
}

void SetSide(MapLayer& layer, int cellX, int cellY, const SidePick& pick) {
  layer.At(cellX, cellY) = static_cast<int16_t>(layer.At(cellX, cellY) | pick.bit);
  int16_t& other = layer.At(pick.neighbourColumn, pick.neighbourRow);
  other = static_cast<int16_t>(other | pick.neighbourBit);
}

void ClearSide(MapLayer& layer, int cellX, int cellY, const SidePick& pick) {
  layer.At(cellX, cellY) = static_cast<int16_t>(layer.At(cellX, cellY) & ~pick.bit);
  int16_t& other = layer.At(pick.neighbourColumn, pick.neighbourRow);
  other = static_cast<int16_t>(other & ~pick.neighbourBit);
}

void WaitForNoButtons() {
  MousePoll();
  while (MouseButtons() != 0) {
    AwaitInput();
    MousePoll();
  }
}

// The river edit at screen point (px, py) of cell (cellX, cellY): false when
// no side is near; changed tells whether the layer changed.
bool EditRiverSideAt(State& s, int scrollX, int scrollY, int cellX, int cellY, int px, int py,
                     bool& changed) {
  changed = false;
  const SidePick pick =
      PickStorableSide(s, s.MapRivers, scrollX, scrollY, cellX, cellY, s.EditMode == mode::kAddRiver2, px, py);
  if (pick.bit == 0) return false;
  // On a side that has this river only the right button counts.
  if (HasSide(s.MapRivers, cellX, cellY, pick)) {
    if (s.RightButton != 0) {
      ClearSide(s.MapRivers, cellX, cellY, pick);
      changed = true;
    }
  } else if (s.LeftButton != 0) {
    SetSide(s.MapRivers, cellX, cellY, pick);
    changed = true;
  }
  return true;
}

}  // namespace

SidePick PickHexSide(const HexLayout& l, int column, int row, Point pointer) {
  const Point corner = CellToScreen(l, column, row);
  const int dx = pointer.x - corner.x, dy = pointer.y - corner.y;
  const int side = l.upDown ? PickUpDown(l, dx, dy) : PickAcross(l, dx, dy);
  return side == 0 ? SidePick{} : Side(l, column, row, side);
}

void EditRiverSide(State& s, int scrollX, int scrollY, int cellX, int cellY) {
  bool changed = false;
  EditRiverSideAt(s, scrollX, scrollY, cellX, cellY, s.PointerX, s.PointerY, changed);
}

void DragRiverSide(State& s, RiverDrag& drag, int scrollX, int scrollY) {
  // The drag is followed in map pixels, so a scroll between polls keeps its place.
  const HexLayout layout = MapWindowLayout(s, scrollX, scrollY);
  const int toX = s.PointerX - layout.originX, toY = s.PointerY - layout.originY;
  const int fromX = drag.active ? drag.lastX : toX, fromY = drag.active ? drag.lastY : toY;
  const int first = drag.active ? 1 : 0;   // the last poll's place is done
  drag.active = true;
  drag.lastX = toX;
  drag.lastY = toY;
  // Every point of the line between the two polls, one pixel apart, so no
  // strip along a side is jumped over.
  const int steps = std::max(std::abs(toX - fromX), std::abs(toY - fromY));
  Cell redrawn{-1, -1};
  for (int i = first; i <= steps; ++i) {
    const float t = steps == 0 ? 1.0f : static_cast<float>(i) / static_cast<float>(steps);
    const int px = fromX + Nearest(t * static_cast<float>(toX - fromX)) + layout.originX;
    const int py = fromY + Nearest(t * static_cast<float>(toY - fromY)) + layout.originY;
    if (!InRect(px, py, kScreenLayout.map)) continue;
    const Cell cell = PixelToCell(layout, px, py);
    bool changed = false;
    if (EditRiverSideAt(s, scrollX, scrollY, cell.column, cell.row, px, py, changed)) {
      drag.picked = true;
    }
    const bool cursorCell = cell.column == s.CursorCellX && cell.row == s.CursorCellY;
    if (changed && !cursorCell && !(cell == redrawn)) {
      DrawMapView(s, cell.column, cell.row, scrollX, scrollY);
      redrawn = cell;
    }
  }
}

void EndRiverDrag(RiverDrag& drag) {
  if (drag.active && !drag.picked) Beep();
  drag = RiverDrag{};
}

void EditRoadSide(State& s, int scrollX, int scrollY, int cellX, int cellY) {
  const SidePick pick = PickStorableSide(s, s.MapRoads, scrollX, scrollY, cellX, cellY,
                                         s.EditMode == mode::kAddRoad2, s.PointerX, s.PointerY);
  // A click that picks no side is not silent.
  if (pick.bit == 0) Beep();
  if (HasSide(s.MapRoads, cellX, cellY, pick)) {
    if (s.RightButton != 0) {
      ClearSide(s.MapRoads, cellX, cellY, pick);
      DrawMapView(s, cellX, cellY, scrollX, scrollY);
    }
  } else if (s.LeftButton != 0) {
    if (pick.bit != 0) SetSide(s.MapRoads, cellX, cellY, pick);
    DrawMapView(s, cellX, cellY, scrollX, scrollY);
  }
  // One press edits one road side: roads cannot be dragged.
  WaitForNoButtons();
}
