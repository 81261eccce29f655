/*
 * Checks which hex side a pointer position picks and how a river edit stores that side.
 * PickHexSide gets a layout, a cell and a point, and returns the side's bit together with the cell
 * across it and that cell's bit for the same side; bit 0 means no side. EditRiverSide reads mode,
 * buttons and pointer from the state and must change both cells or neither. Cell (1, 1) at zero
 * scroll serves most tables, with other cells added where the shift of even columns or rows
 * matters.
 */
#include <gtest/gtest.h>

#include "support/geometry_fixture.h"
#include "render/roads_rivers.h"
#include "model/screen_layout.h"

namespace {

// Counts halvings: bit 1 is side 1, 4 is side 3, 32 is side 6. A bit of 0 would also come out as
// side 1, so callers must skip empty picks first.
int SideOfBit(int bit) {
  int side = 1;
  while (bit > 1) {
    bit /= 2;
    ++side;
  }
  return side;
}

SidePick PickAt(const HexLayout& l, int column, int row, int x, int y) {
  return PickHexSide(l, column, row, {x, y});
}

// The clicked cell and pointer, then the expected pick. The same side has a different bit in each
// cell: bit counts from the clicked one, neighbourBit from the cell across.
struct PickRow {
  const char* name;
  int grain, column, row, x, y;
  int bit, neighbourColumn, neighbourRow, neighbourBit;
};

// Cell (1, 1) lies at screen (60, 150) in both grains at zero scroll.
TEST(PickHexSide, PicksTheSideNearThePointer) {
  // In UP-DOWN the bits 1 to 32 run clockwise from the top, in ACROSS counterclockwise from the
  // right. Opposite sides are three steps apart, hence the factor 8: top 1 faces bottom 8, upper
  // right 2 faces lower left 16.
  const PickRow rows[] = {
      {"ud top", kUpDown, 1, 1, 80, 152, 1, 1, 0, 8},
      {"ud bottom", kUpDown, 1, 1, 80, 197, 8, 1, 2, 1},
      {"ud upper right, odd column", kUpDown, 1, 1, 108, 160, 2, 2, 1, 16},
      {"ud lower right, odd column", kUpDown, 1, 1, 108, 190, 4, 2, 2, 32},
      {"ud upper left, odd column", kUpDown, 1, 1, 62, 160, 32, 0, 1, 4},
      {"ud lower left, odd column", kUpDown, 1, 1, 62, 190, 16, 0, 2, 2},
      // Even column 2 at (110, 125): its neighbours sit half a row higher.
      {"ud upper right, even column", kUpDown, 2, 1, 158, 135, 2, 3, 0, 16},
      {"ud lower left, even column", kUpDown, 2, 1, 112, 165, 16, 1, 1, 2},
      {"ud corner goes to the top", kUpDown, 1, 1, 61, 151, 1, 1, 0, 8},
      {"ac upper left, odd row", kAcross, 1, 1, 70, 152, 4, 1, 0, 32},
      {"ac upper right, odd row", kAcross, 1, 1, 90, 152, 2, 2, 0, 16},
      {"ac left", kAcross, 1, 1, 61, 175, 8, 0, 1, 1},
      {"ac right", kAcross, 1, 1, 108, 175, 1, 2, 1, 8},
      {"ac lower left, odd row", kAcross, 1, 1, 84, 198, 16, 1, 2, 2},
      {"ac lower right from the middle", kAcross, 1, 1, 85, 198, 32, 2, 2, 4},
      // Even row 2 at (35, 200).
      {"ac upper left, even row", kAcross, 1, 2, 40, 201, 4, 0, 1, 32},
      {"ac lower right, even row", kAcross, 1, 2, 80, 248, 32, 1, 3, 4},
      {"ac corner goes to the top strip", kAcross, 1, 1, 61, 151, 4, 1, 0, 32},
  };
  for (const auto& r : rows) {
    const SidePick pick = PickAt(BlankLayout(r.grain), r.column, r.row, r.x, r.y);
    EXPECT_EQ(pick.bit, r.bit) << r.name;
    EXPECT_EQ(pick.neighbourBit, r.neighbourBit) << r.name;
    EXPECT_EQ(pick.neighbourColumn, r.neighbourColumn) << r.name;
    EXPECT_EQ(pick.neighbourRow, r.neighbourRow) << r.name;
  }
}

TEST(PickHexSide, FindsNoSideInTheMiddleOrTheDeadBand) {
  struct Row {
    const char* name;
    int grain, x, y;
  };
  const Row rows[] = {
      {"ud dead band right (dy 25)", kUpDown, 108, 175},
      {"ud dead band edge (dy 29)", kUpDown, 62, 179},
      {"ud middle", kUpDown, 80, 175},
      {"ac middle", kAcross, 80, 175},
      {"ac just past the left strip", kAcross, 64, 175},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(PickAt(BlankLayout(r.grain), 1, 1, r.x, r.y).bit, 0) << r.name;
  }
  // The band runs dy 21..29: dy 20 is the upper side, dy 30 the lower one.
  const HexLayout ud = BlankLayout(kUpDown);
  // The cell starts at (60, 150), so x 108 is 48 columns in, inside the right strip, and y 171 is
  // dy 21.
  EXPECT_EQ(PickAt(ud, 1, 1, 108, 171).bit, 0);
  EXPECT_EQ(PickAt(ud, 1, 1, 108, 170).bit, 2);
  EXPECT_EQ(PickAt(ud, 1, 1, 108, 180).bit, 4);
}

// Each strip and the dead band on both sides of their edges, as offsets in
// cell (1, 1). Odd cell sizes show which halvings are integer and which real.
TEST(PickHexSide, StripAndDeadBandEdges) {
  struct Row {
    const char* name;
    int grain, cellW, cellH, dx, dy;
    int bit;
  };
  // Strips are 5 pixels deep in UP-DOWN and 3 in ACROSS, and the far ones count back from the cell
  // size: height 50 starts the bottom strip at 45, height 51 at 46. At height 51 the row dy 30
  // decides how the band is placed: 25 + 5 makes it the first lower row, while a real 25.5 + 5
  // would still leave it in the band.
  const Row rows[] = {
      {"ud top strip, last row", kUpDown, 50, 50, 25, 5, 1},
      {"ud top strip, first row past", kUpDown, 50, 50, 25, 6, 0},
      {"ud bottom strip, first row", kUpDown, 50, 50, 25, 45, 8},
      {"ud bottom strip, last row before", kUpDown, 50, 50, 25, 44, 0},
      {"ud left strip, last column", kUpDown, 50, 50, 5, 10, 32},
      {"ud left strip, first column past", kUpDown, 50, 50, 6, 10, 0},
      {"ud right strip, first column", kUpDown, 50, 50, 45, 40, 4},
      {"ud right strip, last column before", kUpDown, 50, 50, 44, 40, 0},
      {"ud left, last upper row", kUpDown, 50, 50, 0, 20, 32},
      {"ud left, dead band top", kUpDown, 50, 50, 0, 21, 0},
      {"ud left, dead band bottom", kUpDown, 50, 50, 0, 29, 0},
      {"ud left, first lower row", kUpDown, 50, 50, 0, 30, 16},
      {"ud right, dead band bottom", kUpDown, 50, 50, 49, 29, 0},
      {"ud right, first lower row", kUpDown, 50, 50, 49, 30, 4},
      // CellH 51: the band is placed by 51 div 2 = 25, so it still starts at 21.
      {"ud odd height, last upper row", kUpDown, 50, 51, 0, 20, 32},
      {"ud odd height, dead band top", kUpDown, 50, 51, 0, 21, 0},
      {"ud odd height, dead band bottom", kUpDown, 50, 51, 0, 29, 0},
      {"ud odd height, first lower row", kUpDown, 50, 51, 0, 30, 16},
      {"ud odd height, bottom strip", kUpDown, 50, 51, 25, 46, 8},
      {"ud odd height, before the bottom strip", kUpDown, 50, 51, 25, 45, 0},
      {"ac top strip, last row", kAcross, 50, 50, 10, 3, 4},
      {"ac top strip, first row past", kAcross, 50, 50, 10, 4, 0},
      {"ac bottom strip, first row", kAcross, 50, 50, 40, 47, 32},
      {"ac bottom strip, last row before", kAcross, 50, 50, 40, 46, 0},
      {"ac left strip, last column", kAcross, 50, 50, 3, 25, 8},
      {"ac left strip, first column past", kAcross, 50, 50, 4, 25, 0},
      {"ac right strip, first column", kAcross, 50, 50, 47, 25, 1},
      {"ac right strip, last column before", kAcross, 50, 50, 46, 25, 0},
      {"ac top, last column of the left half", kAcross, 50, 50, 24, 0, 4},
      {"ac top, first column of the right half", kAcross, 50, 50, 25, 0, 2},
      // CellW 51: the halves split at 25.5, so column 25 is still left.
      {"ac odd width, top, column 25", kAcross, 51, 50, 25, 0, 4},
      {"ac odd width, top, column 26", kAcross, 51, 50, 26, 0, 2},
      {"ac odd width, bottom, column 25", kAcross, 51, 50, 25, 49, 16},
      {"ac odd width, right strip", kAcross, 51, 50, 48, 25, 1},
      {"ac odd width, before the right strip", kAcross, 51, 50, 47, 25, 0},
  };
  for (const auto& r : rows) {
    const HexLayout l = BlankLayout(r.grain, r.cellW, r.cellH);
    // Taken from the layout because the cell's place moves with its size: with CellH 51, row 1
    // starts at y 151 instead of 150.
    const Point corner = CellToScreen(l, 1, 1);
    EXPECT_EQ(PickAt(l, 1, 1, corner.x + r.dx, corner.y + r.dy).bit, r.bit) << r.name;
  }
}

// Whatever side is picked, the cell across it is the geometric neighbour and
// the two bits name opposite sides.
TEST(PickHexSide, NeighbourLiesAcrossThePickedSide) {
  for (int grain : {kUpDown, kAcross}) {
    const HexLayout l = BlankLayout(grain);
    // Two columns and two rows cover both parities, because the neighbour's indices depend on
    // whether the column (UP-DOWN) or the row (ACROSS) is shifted.
    for (int column = 2; column <= 3; ++column) {
      for (int row = 2; row <= 3; ++row) {
        const Point corner = CellToScreen(l, column, row);
        const Point centre = CellCentre(l, corner.x, corner.y);
        for (int dy = 0; dy < 50; dy += 2) {
          for (int dx = 0; dx < 50; dx += 2) {
            const SidePick pick = PickAt(l, column, row, corner.x + dx, corner.y + dy);
            // The middle and the dead band have no neighbour to check.
            if (pick.bit == 0) continue;
            const bool low = pick.bit <= 4;
            // For example, 2 pairs with 16, and 32 with 4.
            EXPECT_EQ(pick.neighbourBit, low ? pick.bit * 8 : pick.bit / 8);
            const Point n = CellToScreen(l, pick.neighbourColumn, pick.neighbourRow);
            // The upper three bits are checked from the other end: for bit 32 the neighbour's bit
            // is 4, side 3, and stepping across side 3 from the neighbour's centre must land on
            // this cell's centre.
            const Point nc = CellCentre(l, n.x, n.y);
            // Sides 1..3 point from this centre to the neighbour's, 4..6 back.
            if (low)
              EXPECT_EQ(NeighbourPoint(l, centre.x, centre.y, SideOfBit(pick.bit)), nc)
                  << GrainName(grain) << " bit " << pick.bit;
            else
              EXPECT_EQ(NeighbourPoint(l, nc.x, nc.y, SideOfBit(pick.neighbourBit)), centre)
                  << GrainName(grain) << " bit " << pick.bit;
          }
        }
      }
    }
  }
}

// One press: mode 4 edits River1 and mode 5 River2.
struct RiverStep {
  int mode, left, right;   // EditMode, LeftButton (1/0), RightButton (2/0)
};

// Edits cell (1, 1), clicking near its top side at (80, 152) in UP-DOWN.
void ClickTopOfCell(State& s, RiverStep step) {
  s.EditMode = step.mode;
  s.LeftButton = step.left;
  s.RightButton = step.right;
  // Offset (20, 2) in a cell that starts at (60, 150): within the top strip and clear of the left
  // one.
  s.PointerX = 80;
  s.PointerY = 152;
  EditRiverSide(s, 0, 0, 1, 1);
}

TEST(EditRiverSide, StoresBothHalvesAndKeepsTheKindsApart) {
  struct Row {
    const char* name;
    int16_t before, neighbourBefore;
    RiverStep step;
    int16_t after, neighbourAfter;
  };
  // River2 is stored as the River1 bits times 256, so 257 is both kinds on the top side and 2056 =
  // 8 + 2048 both on the matching bottom side above. In the last row 1 + 4 and 8 + 16 lose just 1
  // and 8, the two halves of the clicked side.
  const Row rows[] = {
      {"left adds River1", 0, 0, {4, 1, 0}, 1, 8},
      {"left adds River2 beside River1", 1, 8, {5, 1, 0}, 257, 8 + 2048},
      {"right removes River1, keeps River2", 257, 2056, {4, 0, 2}, 256, 2048},
      {"left on an existing side does nothing", 1, 8, {4, 1, 0}, 1, 8},
      {"right on a missing side does nothing", 256, 2048, {4, 0, 2}, 256, 2048},
      {"both buttons on an existing side remove it", 1, 8, {4, 1, 2}, 0, 0},
      {"other sides stay", 1 + 4, 8 + 16, {4, 0, 2}, 4, 16},
  };
  for (const auto& r : rows) {
    State s = BlankMapState(kUpDown);
    s.MapRivers.At(1, 1) = r.before;
    s.MapRivers.At(1, 0) = r.neighbourBefore;
    ClickTopOfCell(s, r.step);
    EXPECT_EQ(s.MapRivers.At(1, 1), r.after) << r.name;
    EXPECT_EQ(s.MapRivers.At(1, 0), r.neighbourAfter) << r.name;
  }
}

TEST(EditRiverSide, IgnoresClicksWhoseCellOrNeighbourIsOffTheMap) {
  for (int grain : {kUpDown, kAcross}) {
    State s = BlankMapState(grain);
    // River1 mode with the left button adds, so a click wrongly accepted would leave a value
    // behind on the blank map.
    s.EditMode = 4;
    s.LeftButton = 1;
    // The top strip of row 0 and the left strip of column 0 face no cell.
    const Point top = CellToScreen(MapWindowLayout(s, 0, 0), 1, 0);
    s.PointerX = top.x + 20;
    s.PointerY = top.y + 1;
    EditRiverSide(s, 0, 0, 1, 0);
    const Point left = CellToScreen(MapWindowLayout(s, 0, 0), 0, 1);
    s.PointerX = left.x + 1;
    // Row 40 lies below the dead band, which ends at 29, and above the bottom strip. At mid-height
    // UP-DOWN would pick no side, and the missing neighbour would go untested.
    s.PointerY = left.y + 40;
    EditRiverSide(s, 0, 0, 0, 1);
    // A cursor cell past the map's end.
    s.PointerX = 779;
    s.PointerY = 300;
    // Columns end at 31 and rows at 23, so these are the first indices past each end.
    EditRiverSide(s, 0, 0, 32, 3);
    EditRiverSide(s, 0, 0, 3, 24);
    // Looks at the whole map because an edit touches two cells, and a half stored alone would be
    // as wrong as a full side.
    for (int row = 0; row < 24; ++row)
      for (int column = 0; column < 32; ++column)
        ASSERT_EQ(s.MapRivers.At(column, row), 0) << GrainName(grain) << column << "," << row;
  }
}

}  // namespace
