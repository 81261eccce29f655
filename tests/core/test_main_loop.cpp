#include <string>
#include <vector>

#include "core/main_loop.h"
#include "core/menus.h"
#include "model/state.h"
#include "support/core_fixture.h"
#include "files/map_data.h"
#include "model/hex_geometry.h"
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

TEST_F(MainLoopTest, HeldLeftButtonPaintsATrail) {
  s.CurrentTile = 2;
  const int points[][2] = {{200, 200}, {260, 230}, {330, 260}};
  std::vector<Cell> cells;
  backend.Move(points[0][0], points[0][1]);
  backend.Press();
  for (const auto& p : points) {
    backend.Move(p[0], p[1]);
    cells.push_back(PixelToCell(MapWindowLayout(s, 0, 0), p[0], p[1]));
  }
  backend.Release();
  RunUntilQuit();
  int painted = 0;
  for (int r = 0; r < s.MapCellsY; ++r)
    for (int c = 0; c < s.MapCellsX; ++c) painted += s.MapTerrain.At(c, r) == 2;
  for (const Cell& c : cells) EXPECT_EQ(s.MapTerrain.At(c.column, c.row), 2);
  EXPECT_EQ(painted, 3);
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
