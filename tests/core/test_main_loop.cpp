#include <string>
#include <vector>

#include "core/main_loop.h"
#include "core/menus.h"
#include "base/state.h"
#include "core/core_fixture.h"
#include "files/map_data.h"
#include "geometry/hex_geometry.h"
#include "platform/key_codes.h"

using namespace keycode;

namespace {

class MainLoopTest : public CoreTest {
 protected:
  // Queues the quit (Esc, then " QUIT ") and runs the loop until it returns.
  void RunUntilQuit() {
    Keys({kEsc, kTab, kEnter});
    MainLoop(s);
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
    cells.push_back(PixelToCell(LayoutOf(s, 0, 0), p[0], p[1]));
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

}  // namespace
