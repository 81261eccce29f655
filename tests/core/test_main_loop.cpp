#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/main_loop.h"
#include "core/menus.h"
#include "model/state.h"
#include "support/core_fixture.h"
#include "files/map_data.h"
#include "model/hex_geometry.h"
#include "model/map_edits.h"
#include "model/screen_layout.h"
#include "platform/key_codes.h"
#include "model/screen_layout.h"

using namespace keycode;

namespace {

class MainLoopTest : public CoreTest {
 protected:
  // Queues the quit (Esc, then " QUIT ") and runs the loop until it returns.
  void RunUntilQuit() {
    Keys({kEsc, kTab, kEnter});
    MainLoop(s);
  }

  static std::vector<int16_t> CellsOf(const MapLayer& layer) {
    std::vector<int16_t> cells;
    for (int r = 0; r < layer.Rows(); ++r)
      for (int c = 0; c < layer.Columns(); ++c) cells.push_back(layer.At(c, r));
    return cells;
  }

  void ShrinkMap(int columns, int rows) {
    s.MapCellsX = columns;
    s.MapCellsY = rows;
    s.MapTerrain.Resize(columns, rows);
    s.MapRoads.Resize(columns, rows);
    s.MapRivers.Resize(columns, rows);
    s.MapTerrain.Fill(1);
    ComputeViewLimits(s, false);
  }
};

struct KeyCase {
  const char* name;
  std::vector<int> keys;
  int scrollX, scrollY, mode;
};

class MainLoopKeys : public MainLoopTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MainLoopKeys, ScrollAndMode) {
  const KeyCase& c = GetParam();
  Keys(c.keys);
  RunUntilQuit();
  EXPECT_EQ(s.ScrollX, c.scrollX);
  EXPECT_EQ(s.ScrollY, c.scrollY);
  EXPECT_EQ(s.LastScrollX, c.scrollX);
  EXPECT_EQ(s.LastScrollY, c.scrollY);
  EXPECT_EQ(s.EditMode, c.mode);
}

// The blank map scrolls to 830 x 760.
INSTANTIATE_TEST_SUITE_P(
    BlankMap, MainLoopKeys,
    ::testing::Values(KeyCase{"End", {kEnd}, 830, 760, 1}, KeyCase{"EndHome", {kEnd, kHome}, 0, 0, 1},
                      KeyCase{"PgDn", {kPgDn}, 0, 430, 1}, KeyCase{"PgDnClamped", {kPgDn, kPgDn}, 0, 760, 1},
                      KeyCase{"PgUp", {kEnd, kPgUp}, 830, 330, 1},
                      KeyCase{"Arrows", {kDown, kDown, kRight}, 40, 80, 1},
                      KeyCase{"ArrowsClampAtZero", {kUp, kLeft}, 0, 0, 1},
                      KeyCase{"Tab", {kTab}, 430, 0, 1}, KeyCase{"TabTwiceClamped", {kTab, kTab}, 830, 0, 1},
                      KeyCase{"ShiftTab", {kTab, kTab, kShiftTab}, 400, 0, 1},
                      KeyCase{"NoCommands", {kIns, kDel, 'a', 'S', kF5 + 100}, 0, 0, 1},
                      KeyCase{"SpaceCycles", {kSpace, kSpace, kSpace}, 0, 0, 4},
                      KeyCase{"SpaceWraps", {kSpace, kSpace, kSpace, kSpace, kSpace}, 0, 0, 1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(MainLoopTest, MapSmallerThanWindowStaysAtOrigin) {
  ShrinkMap(5, 4);
  ASSERT_LT(s.ScrollMaxX, 0);
  Keys({kEnd, kPgDn, kTab});
  RunUntilQuit();
  EXPECT_EQ(s.ScrollX, 0);
  EXPECT_EQ(s.ScrollY, 0);
}

TEST_F(MainLoopTest, EscEscContinuesAndQuitEnds) {
  Keys({kEsc, kEsc, kPgDn});   // the second Esc cancels the quit box
  RunUntilQuit();
  EXPECT_EQ(s.ScrollY, 430);
  EXPECT_NE(s.QuitFlag, 0);
}

// A held left button dragged through the points, each one a step of its own.
class DragTest : public MainLoopTest {
 protected:
  std::set<std::pair<int, int>> Drag(bool upDown, const std::vector<Point>& points) {
    s.MapGrain = upDown ? -1 : 0;
    s.MapTerrain.Fill(1);
    s.CurrentTile = 2;
    backend.Move(points[0].x, points[0].y);
    backend.Press();
    for (const Point& p : points) backend.Move(p.x, p.y);
    backend.Release();
    RunUntilQuit();
    s.QuitFlag = 0;
    std::set<std::pair<int, int>> painted;
    for (int r = 0; r < s.MapCellsY; ++r)
      for (int c = 0; c < s.MapCellsX; ++c)
        if (s.MapTerrain.At(c, r) == 2) painted.insert({c, r});
    return painted;
  }

  void AddCellOf(int x, int y, std::set<std::pair<int, int>>& cells) const {
    if (!InRect(x, y, kScreenLayout.map)) return;
    const Cell c = PixelToCell(MapWindowLayout(s, 0, 0), x, y);
    if (c.column < s.MapCellsX && c.row < s.MapCellsY) cells.insert({c.column, c.row});
  }

  // The cells of the pixels whose square the straight line from a to b runs
  // through: a square whose corners lie on both sides of the line (a line
  // through one corner only touches it).
  std::set<std::pair<int, int>> CellsCrossed(Point a, Point b) const {
    std::set<std::pair<int, int>> cells;
    const int dx = b.x - a.x, dy = b.y - a.y;
    for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y)
      for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x) {
        bool above = false, below = false;
        for (int cx : {2 * x - 1, 2 * x + 1})
          for (int cy : {2 * y - 1, 2 * y + 1}) {
            // Twice the corner, so the side of the line is a whole number.
            const long side = static_cast<long>(cy - 2 * a.y) * dx - static_cast<long>(cx - 2 * a.x) * dy;
            above = above || side > 0;
            below = below || side < 0;
          }
        if (above && below) AddCellOf(x, y, cells);
      }
    return cells;
  }
};

TEST_F(DragTest, AFastDragPaintsEveryCellItCrosses) {
  struct Row {
    const char* what;
    bool upDown;
    Point from, to;
  };
  // Cells are 50 pixels; UP-DOWN columns start at x = 10 + 50 k.
  const Row rows[] = {
      {"UP-DOWN, down a column", true, {235, 110}, {235, 530}},
      {"UP-DOWN, along a row", true, {20, 300}, {770, 300}},
      {"UP-DOWN, diagonally", true, {30, 120}, {700, 520}},
      {"UP-DOWN, up and left, steep", true, {500, 530}, {430, 105}},
      {"ACROSS, down a column", false, {235, 110}, {235, 530}},
      {"ACROSS, along a row", false, {20, 325}, {770, 325}},
      {"ACROSS, diagonally", false, {30, 120}, {700, 520}},
      {"ACROSS, through pixel corners", false, {100, 130}, {400, 430}},
  };
  for (const Row& r : rows) {
    const auto painted = Drag(r.upDown, {r.from, r.to});
    const auto crossed = CellsCrossed(r.from, r.to);
    EXPECT_EQ(painted, crossed) << r.what;
    EXPECT_GE(painted.size(), 8u) << r.what;
  }
}

// With a larger brush every crossed cell is the middle of one brush print.
TEST_F(DragTest, AFastDragPrintsTheBrushOnEveryCellItCrosses) {
  for (bool upDown : {true, false}) {
    s.BrushSize = 7;
    const Point from{40, 130}, to{600, 470};
    s.MapGrain = upDown ? -1 : 0;
    std::set<std::pair<int, int>> prints;
    for (const auto& [column, row] : CellsCrossed(from, to))
      for (const Cell& c : BrushCells(s.MapTerrain, upDown, {column, row}, 7))
        prints.insert({c.column, c.row});
    EXPECT_EQ(Drag(upDown, {from, to}), prints) << (upDown ? "UP-DOWN" : "ACROSS");
  }
}

TEST_F(DragTest, AFastDragDownAColumnPaintsTheWholeColumn) {
  const auto painted = Drag(true, {{235, 110}, {235, 530}});
  const Cell top = PixelToCell(MapWindowLayout(s, 0, 0), 235, 110);
  const Cell bottom = PixelToCell(MapWindowLayout(s, 0, 0), 235, 530);
  std::set<std::pair<int, int>> column;
  for (int r = top.row; r <= bottom.row; ++r) column.insert({top.column, r});
  EXPECT_EQ(top.column, bottom.column);
  EXPECT_EQ(painted, column);
}

// Moved a pixel at a time the pointer is seen on every pixel: the cells
// painted are those under it, the held button's rule without the line.
TEST_F(DragTest, ASlowDragPaintsTheCellUnderEveryPixel) {
  for (bool upDown : {true, false}) {
    std::vector<Point> path;
    std::set<std::pair<int, int>> under;
    // Right and down a pixel at a time, then straight right.
    for (int i = 0; i <= 120; ++i) path.push_back({200 + i, 200 + i});
    for (int i = 1; i <= 90; ++i) path.push_back({320 + i, 320});
    s.MapGrain = upDown ? -1 : 0;
    for (const Point& p : path) AddCellOf(p.x, p.y, under);
    EXPECT_EQ(Drag(upDown, path), under) << (upDown ? "UP-DOWN" : "ACROSS");
  }
}

TEST_F(MainLoopTest, PressesOnCellsOffTheMapAreIgnored) {
  ShrinkMap(3, 2);
  s.CurrentTile = 2;
  backend.Click(700, 500);          // left: nothing to paint
  backend.Click(700, 500, 2);       // right: no selector for a cell off the map
  backend.Click(795, 300, 2);       // the strip right of the bar, same cell
  RunUntilQuit();
  int painted = 0;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) painted += s.MapTerrain.At(c, r) != 1;
  EXPECT_EQ(painted, 0);
  EXPECT_EQ(s.CurrentTile, 2);
}

TEST_F(MainLoopTest, ScrollBarClickPagesOnce) {
  backend.Click(783, 500);   // below the vertical thumb (100..261)
  backend.Click(300, 543);   // on the horizontal thumb (10..381): nothing
  backend.Click(700, 543);   // right of it
  RunUntilQuit();
  EXPECT_EQ(s.ScrollY, 430);
  EXPECT_EQ(s.ScrollX, 430);
}

TEST_F(MainLoopTest, HeldScrollBarPressRepeatsAfterADelay) {
  ShrinkMap(100, 100);   // room for many pages
  struct Row {
    int holdMs, fewestPages, mostPages;
  };
  for (Row r : {Row{300, 1, 1}, Row{1000, 6, 9}}) {
    s.ScrollY = s.LastScrollY = 0;
    backend.Move(783, 530);
    backend.Press();
    backend.Wait(r.holdMs);
    backend.Release();
    RunUntilQuit();
    s.QuitFlag = 0;
    EXPECT_EQ(s.ScrollY % 430, 0);
    EXPECT_GE(s.ScrollY / 430, r.fewestPages) << "held " << r.holdMs << " ms";
    EXPECT_LE(s.ScrollY / 430, r.mostPages) << "held " << r.holdMs << " ms";
  }
}

TEST_F(MainLoopTest, WheelScrollsFortyANotchClampedAndSidewaysWithShift) {
  struct Row {
    const char* what;
    std::vector<int> keys;   // before the wheel
    int right, down;
    bool shift;
    int scrollX, scrollY;
  };
  const Row rows[] = {
      {"three notches down", {}, 0, 3, false, 0, 120},
      {"up at the top stays", {}, 0, -2, false, 0, 0},
      {"far down stops at the end", {}, 0, 100, false, 0, 760},
      {"up from the end", {kEnd}, 0, -1, false, 830, 720},
      {"Shift turns it sideways", {}, 0, 2, true, 80, 0},
      {"a sideways wheel", {}, 3, 0, false, 120, 0},
      {"sideways left from the end stops at 0", {kEnd}, -30, 0, false, 0, 760},
  };
  for (const Row& r : rows) {
    s.ScrollX = s.LastScrollX = 0;
    s.ScrollY = s.LastScrollY = 0;
    Keys(r.keys);
    if (r.shift) backend.Shift(true);
    backend.Wheel(r.right, r.down);
    if (r.shift) backend.Shift(false);
    RunUntilQuit();
    s.QuitFlag = 0;
    EXPECT_EQ(s.ScrollX, r.scrollX) << r.what;
    EXPECT_EQ(s.ScrollY, r.scrollY) << r.what;
  }
}

// The pointer jumps from one end to the other between two polls; the sides
// it passed are stored as a drag through every pixel stores them.
TEST_F(MainLoopTest, AFastRiverDragRecordsEverySideItCrossed) {
  s.EditMode = mode::kAddRiver1;
  const int y = 202;                  // the top strip of a row of cells
  backend.Move(30, y);
  backend.Press();
  backend.Move(530, y);
  backend.Release();
  RunUntilQuit();
  s.QuitFlag = 0;
  const std::vector<int16_t> fast = CellsOf(s.MapRivers);

  s.MapRivers.Fill(0);
  backend.Move(30, y);
  backend.Press();
  for (int x = 31; x <= 530; ++x) backend.Move(x, y);
  backend.Release();
  RunUntilQuit();
  const std::vector<int16_t> slow = CellsOf(s.MapRivers);

  int sideHalves = 0;
  for (int16_t v : fast)
    for (int bit = 1; bit <= 32; bit *= 2) sideHalves += (v & bit) != 0;
  EXPECT_GT(sideHalves, 2 * 2) << "the two ends alone give two sides at most";
  EXPECT_TRUE(fast == slow);
  EXPECT_EQ(backend.BeepCount(), 0);
}

TEST_F(MainLoopTest, ARoadOrRiverPressThatPicksNoSideBeeps) {
  struct Row {
    const char* what;
    int mode, x, y;
    bool beeps;
  };
  // Cell (1, 1) starts at (60, 150): its middle is near no side.
  const Row rows[] = {
      {"road, middle of a cell", mode::kAddRoad1, 85, 175, true},
      {"road, top side", mode::kAddRoad1, 85, 152, false},
      {"road, top side of the map", mode::kAddRoad2, 85, 102, true},
      {"river, middle of a cell", mode::kAddRiver1, 85, 175, true},
      {"river, top side", mode::kAddRiver2, 85, 152, false},
      {"tiles never beep", mode::kAddTile, 85, 175, false},
  };
  for (const Row& r : rows) {
    s.EditMode = r.mode;
    const int before = backend.BeepCount();
    backend.Click(r.x, r.y);
    RunUntilQuit();
    s.QuitFlag = 0;
    EXPECT_EQ(backend.BeepCount() - before, r.beeps ? 1 : 0) << r.what;
  }
}

}  // namespace
