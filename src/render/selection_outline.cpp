/*
 * Finds the screen segments where selected cells meet unselected ones and draws them as moving
 * dashes over the map window. The functions share s.Selection, which holds the cells, the dash
 * phase, the time of the next step and the patches of map under the dashes. Drawing fills the
 * patches, erasing puts them back and empties the list, and a draw does nothing while patches are
 * still held. A march step or a new selection therefore erases first and draws second.
 */
#include "render/selection_outline.h"

#include <algorithm>
#include <cstdint>

#include "model/screen_layout.h"
#include "render/pages.h"
#include "platform/kit.h"
#include "render/tile_pictures.h"
#include "render/view_range.h"

namespace {

constexpr int kDashLight = 4, kDashDark = 0;
constexpr uint16_t kDashes = 0xF0F0;  // 4 on, 4 off
constexpr int kPhases = 8;            // the pattern's period
constexpr double kMarchEvery = 0.12;  // seconds a step

// Sides pair up three apart: 1 with 4, 2 with 5, 3 with 6. For side 6, (6 + 2) % 6 + 1 gives 3.
int Opposite(int side) { return (side + 2) % 6 + 1; }

// The dashes moved on by the phase.
int DashPattern(int phase) {
  const int p = phase % kPhases;
  // Rotates the 16 bits right by p, so phase 1 gives 0x7878 and phase 4 gives 0x0F0F. At p = 0 the
  // left part falls outside the low 16 bits and the cast drops it.
  const uint16_t rotated = static_cast<uint16_t>((kDashes >> p) | (kDashes << (16 - p)));
  return static_cast<int16_t>(rotated);
}

// The part of the map window the segment's pixels lie in; false when none.
bool CoveredBox(const Segment& e, ScreenArea& box) {
  box.x1 = std::max(std::min(e.a.x, e.b.x), kScreenLayout.map.x1);
  box.y1 = std::max(std::min(e.a.y, e.b.y), kScreenLayout.map.y1);
  // The map's x2 and y2 count as one past its last pixel here, while the box includes its corners
  // as CaptureTile expects.
  box.x2 = std::min(std::max(e.a.x, e.b.x), kScreenLayout.map.x2 - 1);
  box.y2 = std::min(std::max(e.a.y, e.b.y), kScreenLayout.map.y2 - 1);
  return box.x1 <= box.x2 && box.y1 <= box.y2;
}

}  // namespace

std::vector<Segment> SelectionOutline(const State& s, int scrollX, int scrollY) {
  std::vector<Segment> segments;
  if (!s.Selection.active) return segments;
  const CellRect& sel = s.Selection.cells;
  const CellRange view = WholeViewRange(s, scrollX, scrollY);
  const HexLayout l = MapWindowLayout(s, scrollX, scrollY);
  const int row0 = std::max(sel.row0, view.row0), row1 = std::min(sel.row1, view.row1);
  const int col0 = std::max(sel.column0, view.col0), col1 = std::min(sel.column1, view.col1);
  for (int r = row0; r <= row1; ++r)
    for (int c = col0; c <= col1; ++c)
      for (int side = 1; side <= 6; ++side) {
        const Cell n = NeighbourCell(l, c, r, side);
        // Only selected cells are visited and only sides facing an unselected one pass, so a
        // boundary side is listed once.
        if (sel.Contains(n.column, n.row)) continue;
        // Sides 4..6 of a cell are sides 1..3 of the cell across them.
        const Cell owner = side <= 3 ? Cell{c, r} : n;
        const Point p = CellToScreen(l, owner.column, owner.row);
        Segment e;
        if (HexSideEnds(l, p.x, p.y, side <= 3 ? side : Opposite(side), e)) segments.push_back(e);
      }
  return segments;
}

void DrawSelectionOutline(State& s, int scrollX, int scrollY) {
  // A second draw over held patches would capture dashes as if they were map.
  if (!s.Selection.active || !s.Selection.covered.empty()) return;
  const std::vector<Segment> segments = SelectionOutline(s, scrollX, scrollY);
  ClipTo(kScreenLayout.map);
  // Everything is kept before anything is drawn, so each kept box holds the
  // map alone, however the boxes overlap.
  for (const Segment& e : segments) {
    ScreenArea box;
    if (CoveredBox(e, box))
      s.Selection.covered.push_back({box.x1, box.y1, CaptureTile(box.x1, box.y1, box.x2, box.y2)});
  }
  const int pattern = DashPattern(s.Selection.phase);
  for (const Segment& e : segments) {
    // The pattern -1 has all bits set, giving an unbroken light line for the dark dashes to go
    // over.
    DrawLine(e.a.x, e.a.y, e.b.x, e.b.y, kDashLight, -1);
    DrawLine(e.a.x, e.a.y, e.b.x, e.b.y, kDashDark, pattern);
  }
  ClipTo(kScreenLayout.screen);
}

void EraseSelectionOutline(State& s) {
  if (s.Selection.covered.empty()) return;
  ClipTo(kScreenLayout.map);
  // The order does not matter where patches overlap, since all were captured before the first dash
  // was drawn.
  for (const MapSelection::Covered& c : s.Selection.covered) DrawTile(c.x, c.y, c.pixels);
  ClipTo(kScreenLayout.screen);
  s.Selection.covered.clear();
}

void MarchSelectionOutline(State& s, double now) {
  if (!s.Selection.active || now < s.Selection.nextStep) return;
  // Counting from now means a late call makes one step and does not catch up: called at 5.50, the
  // next is due at 5.62.
  s.Selection.nextStep = now + kMarchEvery;
  s.Selection.phase = (s.Selection.phase + 1) % kPhases;
  EraseSelectionOutline(s);
  DrawSelectionOutline(s, s.ScrollX, s.ScrollY);
}

void ShowSelection(State& s, const CellRect& cells) {
  EraseSelectionOutline(s);
  s.Selection.active = !cells.Empty();
  s.Selection.cells = cells;
  DrawSelectionOutline(s, s.ScrollX, s.ScrollY);
}

void DropSelection(State& s) {
  // The erase relies on the held patches alone, not on the active flag.
  EraseSelectionOutline(s);
  s.Selection.active = false;
}
