/*
 * Pins down how cells of a hex map turn into window pixels and back, in both grains. Tables of
 * worked numbers fix the placement, the hex sides, the neighbour points and the scroll limits.
 * Loops over blocks of cells then check that these agree: a point inside a placed cell finds that
 * cell again, sides of adjacent hexes meet in the same corners, and a step across a side ends on a
 * cell's centre. The layout carries the scroll offset, so expected points are window pixels, not
 * map pixels.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "support/geometry_fixture.h"
#include "model/hex_geometry.h"
#include "model/screen_layout.h"

namespace {

// The expected point is the top left of the cell's rectangle, counted from a map corner at (10,
// 100). UP-DOWN cell (2, 3) has x = 10 + 2 x 50 = 110 and y = 100 + 3 x 50 - 25 = 225, the 25
// being the half cell that even columns are raised.
struct PositionRow {
  const char* name;
  int grain, cellW, cellH, column, row;
  Point screen;
};

TEST(CellToScreen, PlacesCellsOfBothGrains) {
  const PositionRow rows[] = {
      {"ud (0,0) even column shifted up", kUpDown, 50, 50, 0, 0, {10, 75}},
      {"ud (1,0)", kUpDown, 50, 50, 1, 0, {60, 100}},
      {"ud (0,1)", kUpDown, 50, 50, 0, 1, {10, 125}},
      {"ud (2,3)", kUpDown, 50, 50, 2, 3, {110, 225}},
      {"ud (3,2)", kUpDown, 50, 50, 3, 2, {160, 200}},
      {"ac (0,0) even row shifted left", kAcross, 50, 50, 0, 0, {-15, 100}},
      {"ac (1,0)", kAcross, 50, 50, 1, 0, {35, 100}},
      {"ac (0,1)", kAcross, 50, 50, 0, 1, {10, 150}},
      {"ac (2,3)", kAcross, 50, 50, 2, 3, {110, 250}},
      {"ac (3,2)", kAcross, 50, 50, 3, 2, {135, 200}},
      // Odd pitch: the half-cell shift is rounded per cell, halves to even.
      {"ud CellH 45 row 0", kUpDown, 50, 45, 0, 0, {10, 78}},
      {"ud CellH 45 row 1", kUpDown, 50, 45, 0, 1, {10, 122}},
      {"ud CellH 45 row 2", kUpDown, 50, 45, 0, 2, {10, 168}},
      {"ud CellH 45 row 3", kUpDown, 50, 45, 0, 3, {10, 212}},
      {"ac CellW 45 column 0", kAcross, 45, 50, 0, 0, {-12, 100}},
      {"ac CellW 45 column 1", kAcross, 45, 50, 1, 0, {32, 100}},
      {"ac CellW 45 column 2", kAcross, 45, 50, 2, 0, {78, 100}},
      {"ac CellW 45 column 3", kAcross, 45, 50, 3, 0, {122, 100}},
  };
  for (const auto& r : rows) {
    const HexLayout l = BlankLayout(r.grain, r.cellW, r.cellH);
    EXPECT_EQ(CellToScreen(l, r.column, r.row), r.screen) << r.name;
  }
}

TEST(CellToScreen, ScrollMovesEveryCellByTheOffset) {
  for (int grain : {kUpDown, kAcross}) {
    const Point at0 = CellToScreen(BlankLayout(grain), 3, 2);
    // Scrolling is subtracted: across, cell (3, 2) goes from (135, 200) to (15, 125).
    const Point scrolled = CellToScreen(BlankLayout(grain, 50, 50, 120, 75), 3, 2);
    EXPECT_EQ(scrolled, (Point{at0.x - 120, at0.y - 75})) << GrainName(grain);
  }
}

TEST(CellToScreen, AnyNonZeroGrainIsUpDown) {
  State s = BlankMapState(kUpDown);
  // The result tells the grains apart: up-down raises cell (0, 0) to (10, 75), while across would
  // move it left to (-15, 100).
  s.MapGrain = 1;
  EXPECT_EQ(CellToScreen(MapWindowLayout(s, 0, 0), 0, 0), (Point{10, 75}));
}

// The lookup adds the scroll back and undoes the half-cell shift before dividing. At y 539
// scrolled by 760 the map y is 1199: an odd column gives 1199 / 50, row 23, but an even one gives
// (1199 + 25) / 50, row 24, one past the last row. Division rounds down, so x 5 is column -1, not
// 0.
struct InverseRow {
  const char* name;
  int grain, screenX, screenY, scrollX, scrollY;
  Cell cell;
};

TEST(PixelToCell, FindsTheCellRectangleUnderAPoint) {
  const InverseRow rows[] = {
      {"ud top of even column", kUpDown, 12, 101, 0, 0, {0, 0}},
      {"ud second row of even column", kUpDown, 12, 130, 0, 0, {0, 1}},
      {"ud odd column", kUpDown, 65, 130, 0, 0, {1, 0}},
      {"ud window corner", kUpDown, 10, 100, 0, 0, {0, 0}},
      {"ac left of the boundary", kAcross, 34, 100, 0, 0, {0, 0}},
      {"ac boundary goes right", kAcross, 35, 100, 0, 0, {1, 0}},
      {"ac window corner", kAcross, 10, 100, 0, 0, {0, 0}},
      // Untrimmed limits, scrolled to the end: the notch of the shorter lines.
      {"ud odd column bottom", kUpDown, 65, 539, 0, 760, {1, 23}},
      {"ud below even column", kUpDown, 12, 539, 0, 760, {0, 24}},
      {"ac odd row right end", kAcross, 779, 150, 830, 0, {31, 1}},
      {"ac right of even row", kAcross, 779, 101, 830, 0, {32, 0}},
      // Left of the map: an odd column, not shifted.
      {"ud negative x", kUpDown, 5, 100, 0, 0, {-1, 0}},
  };
  for (const auto& r : rows) {
    const HexLayout l = BlankLayout(r.grain, 50, 50, r.scrollX, r.scrollY);
    EXPECT_EQ(PixelToCell(l, r.screenX, r.screenY), r.cell) << r.name;
  }
}

// With an even pitch every pixel of a cell rectangle maps back to that cell,
// including cells left of and above the map.
TEST(PixelToCell, InvertsCellToScreenForEvenPitches) {
  struct Size { int w, h; };
  for (int grain : {kUpDown, kAcross}) {
    // Only even pitches have cells of one size. At pitch 45 the rounded tops 78, 122, 168 lie 44
    // and then 46 apart, so a rectangle of 45 would reach into the next row.
    for (Size size : {Size{50, 50}, Size{40, 24}}) {
      const HexLayout l = BlankLayout(grain, size.w, size.h, 37, 11);
      for (int row = -1; row <= 3; ++row) {
        for (int column = -1; column <= 3; ++column) {
          const Point p = CellToScreen(l, column, row);
          for (int dy = 0; dy < size.h; dy += 3) {
            for (int dx = 0; dx < size.w; dx += 3) {
              ASSERT_EQ(PixelToCell(l, p.x + dx, p.y + dy), (Cell{column, row}))
                  << GrainName(grain) << " " << size.w << "x" << size.h << " cell " << column
                  << "," << row << " +" << dx << "," << dy;
            }
          }
        }
      }
    }
  }
}

// The inset of 6 shapes the hex. Up-down, the top side runs from 60 + 6 to 110 - 6 and the
// right-hand tip sticks out to 110 + 6 = 116, beyond the cell's rectangle. Across, the same
// happens vertically: the peak is at 150 - 6 = 144.
TEST(HexSideEnds, GivesTheSidesOfTheWorkedCells) {
  struct Row {
    const char* name;
    int grain, x, y, side;
    Segment ends;
  };
  const Row rows[] = {
      {"ud (1,0) top", kUpDown, 60, 100, 1, {{66, 100}, {104, 100}}},
      {"ud (1,0) upper right", kUpDown, 60, 100, 2, {{104, 100}, {116, 125}}},
      {"ud (1,0) lower right", kUpDown, 60, 100, 3, {{116, 125}, {104, 150}}},
      {"ud (1,1) top", kUpDown, 60, 150, 1, {{66, 150}, {104, 150}}},
      {"ud (1,1) upper right", kUpDown, 60, 150, 2, {{104, 150}, {116, 175}}},
      {"ud (1,1) lower right", kUpDown, 60, 150, 3, {{116, 175}, {104, 200}}},
      {"ac (1,1) right", kAcross, 60, 150, 1, {{110, 156}, {110, 194}}},
      {"ac (1,1) upper right", kAcross, 60, 150, 2, {{85, 144}, {110, 156}}},
      {"ac (1,1) upper left", kAcross, 60, 150, 3, {{60, 156}, {85, 144}}},
  };
  for (const auto& r : rows) {
    const HexLayout l = BlankLayout(r.grain);
    Segment got;
    ASSERT_TRUE(HexSideEnds(l, r.x, r.y, r.side, got)) << r.name;
    EXPECT_EQ(got, r.ends) << r.name;
  }
  // A cell answers for sides 1 to 3 only; its other three are sides of its neighbours. Other
  // numbers return false, so callers must check the result before using the ends.
  Segment unused;
  for (int side : {0, 4, 7}) EXPECT_FALSE(HexSideEnds(BlankLayout(kUpDown), 60, 100, side, unused)) << side;
}

// Without an inset the tips fall back onto the rectangle. Sides 2 and 3 become the two halves of
// its right edge up-down, and of its top edge across.
TEST(HexSideEnds, ZeroInsetGivesTheBrickPattern) {
  HexLayout ud = BlankLayout(kUpDown);
  ud.aHex = 0;
  Segment two, three;
  ASSERT_TRUE(HexSideEnds(ud, 60, 100, 2, two));
  ASSERT_TRUE(HexSideEnds(ud, 60, 100, 3, three));
  EXPECT_EQ(two, (Segment{{110, 100}, {110, 125}}));
  EXPECT_EQ(three, (Segment{{110, 125}, {110, 150}}));

  HexLayout ac = BlankLayout(kAcross);
  ac.aHex = 0;
  ASSERT_TRUE(HexSideEnds(ac, 60, 100, 2, two));
  ASSERT_TRUE(HexSideEnds(ac, 60, 100, 3, three));
  EXPECT_EQ(two, (Segment{{85, 100}, {110, 100}}));
  EXPECT_EQ(three, (Segment{{60, 100}, {85, 100}}));
}

// Sides 1..3 of all cells make a closed honeycomb: away from the border every
// corner is shared by exactly three sides.
TEST(HexSideEnds, OutlinesOfNeighboursJoin) {
  for (int grain : {kUpDown, kAcross}) {
    const HexLayout l = BlankLayout(grain);
    // Corners are compared as exact pixels. If two cells rounded a shared corner differently, it
    // would split into two entries, each counted fewer than three times.
    std::map<std::pair<int, int>, int> degree;
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        const Point p = CellToScreen(l, column, row);
        for (int side = 1; side <= 3; ++side) {
          Segment seg;
          ASSERT_TRUE(HexSideEnds(l, p.x, p.y, side, seg));
          ++degree[{seg.a.x, seg.a.y}];
          ++degree[{seg.b.x, seg.b.y}];
        }
      }
    }
    int inner = 0;
    for (const auto& [corner, count] : degree) {
      // Near the border of the 8 x 8 block some of a corner's sides belong to cells that are not
      // visited, so only corners well inside are held to three.
      const bool innerCorner = corner.first > 120 && corner.first < 300 && corner.second > 200 &&
                               corner.second < 400;
      if (!innerCorner) continue;
      ++inner;
      EXPECT_EQ(count, 3) << GrainName(grain) << " corner " << corner.first << ","
                          << corner.second;
    }
    // Without this the test would pass even if no corner fell inside the window.
    EXPECT_GT(inner, 10) << GrainName(grain);
  }
}

// Both grains place cell (1, 1) at (60, 150), so one centre serves every row. Up-down, side 2
// leads one column right and half a cell up: (85 + 50, 175 - 25). Across, it leads half a cell
// right and a full row up: (85 + 25, 175 - 50).
TEST(NeighbourPoint, ReachesTheRoadEndsOfTheWorkedCell) {
  struct Row {
    const char* name;
    int grain, side;
    Point end;
  };
  const Row rows[] = {
      {"ud top", kUpDown, 1, {85, 125}},       {"ud upper right", kUpDown, 2, {135, 150}},
      {"ud lower right", kUpDown, 3, {135, 200}}, {"ac right", kAcross, 1, {135, 175}},
      {"ac upper right", kAcross, 2, {110, 125}}, {"ac upper left", kAcross, 3, {60, 125}},
  };
  for (const auto& r : rows) {
    const HexLayout l = BlankLayout(r.grain);
    const Point centre = CellCentre(l, 60, 150);
    EXPECT_EQ(centre, (Point{85, 175})) << r.name;
    EXPECT_EQ(NeighbourPoint(l, centre.x, centre.y, r.side), r.end) << r.name;
  }
}

// Across side 1..3 the neighbour's centre is one pitch away, in both grains.
TEST(NeighbourPoint, LandsOnTheNeighbourCentre) {
  for (int grain : {kUpDown, kAcross}) {
    const HexLayout l = BlankLayout(grain);
    for (int row = 1; row < 5; ++row) {
      for (int column = 1; column < 5; ++column) {
        const Point p = CellToScreen(l, column, row);
        const Point c = CellCentre(l, p.x, p.y);
        for (int side = 1; side <= 3; ++side) {
          const Point n = NeighbourPoint(l, c.x, c.y, side);
          // The point is turned into a cell and that cell's centre computed afresh. Up-down from
          // cell (1, 1), side 2 gives (135, 150), which lies in cell (2, 1) at (110, 125), whose
          // centre is (135, 150) again.
          const Cell there = PixelToCell(l, n.x, n.y);
          const Point q = CellToScreen(l, there.column, there.row);
          EXPECT_EQ(CellCentre(l, q.x, q.y), n)
              << GrainName(grain) << " cell " << column << "," << row << " side " << side;
        }
      }
    }
  }
}

// The limits are the map's size less a 770 x 440 view: 32 x 50 - 770 = 830 and 24 x 50 - 440 =
// 760. Trimming takes off the half cell along the shifted axis, cut to whole pixels: at pitch 45,
// 640 - 22 = 618. A map smaller than the view gives negative limits, not zero.
TEST(ComputeViewLimits, FollowsMapAndCellSize) {
  struct Row {
    const char* name;
    int grain, cellW, cellH;
    bool trim;
    int maxX, maxY, visibleRows, visibleCols;
  };
  const Row rows[] = {
      {"blank map", kUpDown, 50, 50, false, 830, 760, 10, 16},
      {"blank map across", kAcross, 50, 50, false, 830, 760, 10, 16},
      {"loaded up-down trims y", kUpDown, 50, 50, true, 830, 735, 10, 16},
      {"loaded across trims x", kAcross, 50, 50, true, 805, 760, 10, 16},
      {"odd pitch trims the truncated half", kUpDown, 45, 45, true, 670, 618, 11, 18},
      // 440 / 80 + 1 = 6.5 and 770 / 20 + 1 = 39.5: halves go to even.
      {"halves to even", kUpDown, 20, 80, false, -130, 1480, 6, 40},
      {"map smaller than the window", kUpDown, 10, 10, false, -450, -200, 45, 78},
  };
  for (const auto& r : rows) {
    State s = BlankMapState(r.grain, r.cellW, r.cellH);
    ComputeViewLimits(s, r.trim);
    EXPECT_EQ(s.ScrollMaxX, r.maxX) << r.name;
    EXPECT_EQ(s.ScrollMaxY, r.maxY) << r.name;
    EXPECT_EQ(s.VisibleRows, r.visibleRows) << r.name;
    EXPECT_EQ(s.VisibleCols, r.visibleCols) << r.name;
  }
}

// Halves go to even here too: 15 / 2 - 4 = 3.5 gives 4, and 53 / 2 - 4 = 22.5 gives 22.
TEST(AHexUpperBound, IsNearestOfHalfWidthLessFour) {
  const std::pair<int, int> rows[] = {{10, 1}, {15, 4}, {50, 21}, {51, 22}, {53, 22}};
  for (auto [cellW, bound] : rows) {
    const State s = BlankMapState(kAcross, cellW, 50);
    EXPECT_EQ(AHexUpperBound(s), bound) << "CellW " << cellW;
  }
}

}  // namespace
