// Undo and redo through the main loop: strokes, commands, tiles, the view.
#include <string>
#include <vector>

#include "model/numbers.h"
#include "model/state.h"
#include "support/core_fixture.h"
#include "core/edit_history.h"
#include "core/main_loop.h"
#include "core/window_title.h"
#include "files/unsaved.h"
#include "model/hex_geometry.h"
#include "render/map_view.h"
#include "platform/key_codes.h"
#include "model/tile_store.h"

using namespace keycode;

namespace {

constexpr int kTile1Colour = 20, kTile2Colour = 21;

class HistoryTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    AllocTileBlocks(s, s.TileCount);
    for (int tile = 1; tile <= s.TileCount; ++tile) {
      FillBox(0, 0, 49, 49, tile == 1 ? kTile1Colour : kTile2Colour);
      SaveRectToXms(0, 0, 49, 49, s.TileXms[tile]);
    }
    ClearClipArea(0);
    s.MapTerrain.Fill(1);
    s.TilesFileName = "maptiles";
  }

  void RunUntilQuit() {
    Keys({kEsc, kTab, kEnter});
    MainLoop(s);
  }

  // A held left button dragged through the points: one stroke.
  void Drag(const std::vector<Point>& points) {
    backend.Move(points[0].x, points[0].y);
    backend.Press();
    for (const Point& p : points) backend.Move(p.x, p.y);
    backend.Release();
  }

  int CellsWith(const MapLayer& layer, int value) const {
    int n = 0;
    for (int r = 0; r < layer.Rows(); ++r)
      for (int c = 0; c < layer.Columns(); ++c) n += layer.At(c, r) == value;
    return n;
  }

  void MarkSaved() { MarkAsSaved(s); }

  const std::vector<Point> trail_ = {{200, 200}, {260, 230}, {330, 260}, {400, 290}};
};

TEST_F(HistoryTest, ADragIsOneStepForUndoAndForEachRedoKey) {
  struct Row {
    const char* what;
    std::vector<int> keys;
    bool shift;
    int painted;
  };
  const Row rows[] = {
      {"nothing", {}, false, 4},
      {"Ctrl+Z", {kCtrlZ}, false, 0},
      {"Ctrl+Z twice: nothing more to undo", {kCtrlZ, kCtrlZ}, false, 0},
      {"Ctrl+Z, Ctrl+Y", {kCtrlZ, kCtrlY}, false, 4},
      {"Ctrl+Z, Ctrl+Shift+Z", {kCtrlZ, kCtrlZ}, true, 4},
  };
  for (const Row& r : rows) {
    s.MapTerrain.Fill(1);
    s.CurrentTile = 2;
    Drag(trail_);
    if (r.shift && !r.keys.empty()) {
      backend.Key(r.keys[0]);
      backend.Shift(true);
      for (size_t i = 1; i < r.keys.size(); ++i) backend.Key(r.keys[i]);
      backend.Shift(false);
    } else {
      Keys(r.keys);
    }
    RunUntilQuit();
    s.QuitFlag = 0;
    EXPECT_EQ(CellsWith(s.MapTerrain, 2), r.painted) << r.what;
  }
}

TEST_F(HistoryTest, UndoRedrawsTheViewAtTheCurrentScroll) {
  s.CurrentTile = 2;
  Drag(trail_);
  Keys({kRight, kDown, kCtrlZ});
  RunUntilQuit();
  ASSERT_EQ(s.ScrollX, 40);
  ASSERT_EQ(s.ScrollY, 40);
  const std::vector<uint8_t> shown = ShownPicture();
  // What a fresh redraw of the undone map at that scroll shows.
  DrawMapView(s, kWholeView, kWholeView, s.ScrollX, s.ScrollY);
  const std::vector<uint8_t> fresh = ShownPicture();
  int differ = 0, painted = 0;
  for (int y = 100; y <= 540; ++y)
    for (int x = 10; x <= 780; ++x) {
      const size_t i = static_cast<size_t>(y) * kScreenW + static_cast<size_t>(x);
      differ += shown[i] != fresh[i];
      painted += shown[i] == kTile2Colour;
    }
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(painted, 0);
}

TEST_F(HistoryTest, ANewEditAfterUndoDropsTheRedoSteps) {
  s.CurrentTile = 2;
  backend.Click(200, 200);            // A
  backend.Click(400, 300);            // B, then undone
  Keys({kCtrlZ});
  backend.Click(600, 400);            // C
  Keys({kCtrlY});                     // nothing left to redo
  RunUntilQuit();
  for (Point p : {Point{200, 200}, Point{600, 400}}) {
    const Cell c = PixelToCell(LayoutOf(s, 0, 0), p.x, p.y);
    EXPECT_EQ(s.MapTerrain.At(c.column, c.row), 2) << p.x;
  }
  const Cell b = PixelToCell(LayoutOf(s, 0, 0), 400, 300);
  EXPECT_EQ(s.MapTerrain.At(b.column, b.row), 1);
}

TEST_F(HistoryTest, ClearAndResizeAreStepsOfTheirOwn) {
  EditHistory history;
  const Cell painted{5, 4};
  s.MapTerrain.At(painted.column, painted.row) = 2;
  Keys({kEnter});                      // Clear asks: "CLEAR "
  RunKey(s, history, kF5);
  ASSERT_EQ(CellsWith(s.MapTerrain, 2), 0);
  // Resize Map to 40 by 30, PROCEED.
  Keys({kEsc, '4', '0', kEnter, kEsc, '3', '0', kEnter, kEnter});
  RunCommand(s, history, command::kResizeMap);
  ASSERT_EQ(s.MapCellsX, 40);
  ASSERT_EQ(history.UndoCount(), 2u);

  struct Row {
    int key, columns, rows, paintedTile, scrollMaxX;
  };
  const Row rows[] = {
      {kCtrlZ, 32, 24, 1, 830},   // the resize
      {kCtrlZ, 32, 24, 2, 830},   // the clear
      {kCtrlY, 32, 24, 1, 830},
      {kCtrlY, 40, 30, 1, 1230},
  };
  for (const Row& r : rows) {
    RunKey(s, history, r.key);
    EXPECT_EQ(s.MapCellsX, r.columns);
    EXPECT_EQ(s.MapCellsY, r.rows);
    EXPECT_EQ(s.MapTerrain.Columns(), r.columns);
    EXPECT_EQ(s.MapRivers.Rows(), r.rows);
    EXPECT_EQ(s.ScrollMaxX, r.scrollMaxX);
    EXPECT_EQ(s.MapTerrain.At(painted.column, painted.row), r.paintedTile);
  }
}

TEST_F(HistoryTest, SettingsCommandsUndoWithTheirCaptions) {
  EditHistory history;
  RunCommand(s, history, 0);             // no command: no step
  const int aHex = s.aHex;
  RunCommand(s, history, 51);           // INC aHEX
  Keys({kEnter});                        // Hex grain: "ACROSS "
  RunCommand(s, history, 54);
  Keys({kEnter});
  RunCommand(s, history, 54);
  EXPECT_EQ(s.MapGrain, 0);
  EXPECT_EQ(history.UndoCount(), 2u) << "the second grain choice changed nothing";
  RunKey(s, history, kCtrlZ);
  EXPECT_EQ(s.MapGrain, -1);
  RunKey(s, history, kCtrlZ);
  EXPECT_EQ(s.aHex, aHex);
  EXPECT_EQ(s.MenuText[5][3], FixedText("aHex = " + NumText(aHex), kCaptionLength));
}

TEST_F(HistoryTest, TileSizeAndAddNewGiveTheTilesBack) {
  EditHistory history;
  const XmsPicture tile2 = CopyXmsPicture(s.TileXms[2]);
  const int32_t blockBytes = XmsBlockSize(s.TileXms[2]);
  RunCommand(s, history, 62);           // Add New: tile 3 from the screen
  ASSERT_EQ(s.TileCount, 3);
  const XmsPicture added = CopyXmsPicture(s.TileXms[3]);
  // Tile Size 60 by 60: every tile re-cut into a bigger block.
  Keys({kEsc, '6', '0', kEnter, kEsc, '6', '0', kEnter});
  RunCommand(s, history, 64);
  ASSERT_EQ(s.CellW, 60);
  ASSERT_NE(XmsBlockSize(s.TileXms[2]), blockBytes);

  RunKey(s, history, kCtrlZ);
  EXPECT_EQ(s.CellW, 50);
  EXPECT_EQ(s.CellH, 50);
  EXPECT_EQ(s.ScrollMaxX, 830);
  EXPECT_EQ(XmsBlockSize(s.TileXms[2]), blockBytes);
  EXPECT_TRUE(CopyXmsPicture(s.TileXms[2]) == tile2);
  RunKey(s, history, kCtrlZ);
  EXPECT_EQ(s.TileCount, 2);
  EXPECT_EQ(s.TileXms[3], 0);
  const int blocks = XmsBlocksInUse();

  RunKey(s, history, kCtrlY);
  ASSERT_EQ(s.TileCount, 3);
  EXPECT_EQ(XmsBlocksInUse(), blocks + 1);
  EXPECT_TRUE(CopyXmsPicture(s.TileXms[3]) == added);
  RunKey(s, history, kCtrlY);
  EXPECT_EQ(s.CellW, 60);
  EXPECT_EQ(CopyXmsPicture(s.TileXms[2]).w, 60);
}

TEST_F(HistoryTest, UndoingBackToTheSavedMapLeavesNothingUnsaved) {
  MarkSaved();
  EditHistory history;
  RefreshWindowTitle(s);
  EXPECT_EQ(backend.Title(), "Orbelin Atlas - maptiles");
  history.Begin(s, false);
  s.MapRoads.At(3, 3) = 1;
  history.Commit(s);
  RefreshWindowTitle(s);
  EXPECT_TRUE(AnythingUnsaved(s));
  EXPECT_EQ(backend.Title(), "Orbelin Atlas - maptiles *");
  RunKey(s, history, kCtrlZ);
  EXPECT_FALSE(AnythingUnsaved(s));
  EXPECT_EQ(backend.Title(), "Orbelin Atlas - maptiles");
  RunKey(s, history, kCtrlY);
  EXPECT_EQ(backend.Title(), "Orbelin Atlas - maptiles *");
}

TEST(EditHistoryLimit, TheOldestStepsGoWhenTheLimitIsReached) {
  State s;
  s.MapCellsX = 10;
  s.MapCellsY = 10;
  for (MapLayer* layer : {&s.MapTerrain, &s.MapRoads, &s.MapRivers}) layer->Resize(10, 10);
  EditHistory history;
  history.Begin(s, false);
  s.MapTerrain.At(0, 0) = 5;
  ASSERT_TRUE(history.Commit(s));
  const size_t oneStep = history.Bytes();
  history.SetLimit(3 * oneStep);
  for (int i = 1; i <= 5; ++i) {
    history.Begin(s, false);
    s.MapTerrain.At(i, 0) = 5;
    history.Commit(s);
  }
  EXPECT_EQ(history.UndoCount(), 3u);
  EXPECT_LE(history.Bytes(), 3 * oneStep);
  while (history.Undo(s)) {}
  // Cells 0..2 stay painted: their steps were dropped.
  for (int i = 0; i <= 5; ++i) EXPECT_EQ(s.MapTerrain.At(i, 0), i < 3 ? 5 : 0) << i;
  history.Begin(s, false);
  EXPECT_FALSE(history.Commit(s)) << "an action that changes nothing is no step";
}

}  // namespace
