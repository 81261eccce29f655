// Undo and redo through the main loop: strokes, commands, tiles, the view.
#include <functional>
#include <string>
#include <vector>

#include "model/numbers.h"
#include "model/state.h"
#include "support/core_fixture.h"
#include "core/edit_history.h"
#include "core/main_loop.h"
#include "core/window_title.h"
#include "model/unsaved.h"
#include "model/hex_geometry.h"
#include "render/map_view.h"
#include "platform/key_codes.h"
#include "model/tile_store.h"
#include "render/tile_pictures.h"
#include "model/screen_layout.h"

using namespace keycode;

namespace {

constexpr int kTile1Colour = 20, kTile2Colour = 21;

class HistoryTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    BlankTilePictures(s, s.TileCount);
    for (int tile = 1; tile <= s.TileCount; ++tile) {
      FillBox(0, 0, 49, 49, tile == 1 ? kTile1Colour : kTile2Colour);
      s.Tiles[tile] = CaptureTile(0, 0, 49, 49);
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
    bool stays;
  };
  const Row rows[] = {
      {"nothing", {}, false, true},
      {"Ctrl+Z", {kCtrlZ}, false, false},
      {"Ctrl+Z twice: nothing more to undo", {kCtrlZ, kCtrlZ}, false, false},
      {"Ctrl+Z, Ctrl+Y", {kCtrlZ, kCtrlY}, false, true},
      {"Ctrl+Z, Ctrl+Shift+Z", {kCtrlZ, kCtrlZ}, true, true},
  };
  int stroke = -1;  // cells the drag paints, as the first row finds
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
    if (stroke < 0) stroke = CellsWith(s.MapTerrain, 2);
    EXPECT_EQ(CellsWith(s.MapTerrain, 2), r.stays ? stroke : 0) << r.what;
  }
  EXPECT_GE(stroke, static_cast<int>(trail_.size()));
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
    const Cell c = PixelToCell(MapWindowLayout(s, 0, 0), p.x, p.y);
    EXPECT_EQ(s.MapTerrain.At(c.column, c.row), 2) << p.x;
  }
  const Cell b = PixelToCell(MapWindowLayout(s, 0, 0), 400, 300);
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

// The view limits are derived again after an undo: a loaded map stops half a
// cell short on its staggered axis, and that trim comes and goes with the
// load's step, staying through a grain change and dropped by a resize.
TEST_F(HistoryTest, UndoDerivesTheViewLimitsWithTheTrimOfEachStep) {
  EditHistory history;
  s.CoordParams[1] = 100;                // as a stored 0 loads: the file gives the map back as it is
  std::vector<int16_t> words;
  ASSERT_EQ(DecodeMapData(EncodeMapData(s), words), "");
  history.Begin(s, true);                // the same map loaded back, as F6 does
  SetMapFromWords(s, words);
  ASSERT_TRUE(history.Commit(s)) << "only the limits changed, and they are seen";
  Keys({kEnter});                        // Hex grain: "ACROSS "
  RunCommand(s, history, 54);
  Keys({kEsc, '4', '0', kEnter, kEsc, '3', '0', kEnter, kEnter});
  RunCommand(s, history, command::kResizeMap);
  ASSERT_EQ(history.UndoCount(), 3u);

  struct Row {
    int key, scrollMaxX, scrollMaxY, grain;
  };
  const Row rows[] = {
      {kCtrlZ, 830, 735, 0},    // the resize: back to the loaded map's trim
      {kCtrlZ, 830, 735, -1},   // the grain
      {kCtrlZ, 830, 760, -1},   // the load: the blank map's limits
      {kCtrlY, 830, 735, -1},
      {kCtrlY, 830, 735, 0},
      {kCtrlY, 1230, 1060, 0},
  };
  for (const Row& r : rows) {
    RunKey(s, history, r.key);
    EXPECT_EQ(s.ScrollMaxX, r.scrollMaxX);
    EXPECT_EQ(s.ScrollMaxY, r.scrollMaxY);
    EXPECT_EQ(s.MapGrain, r.grain);
    EXPECT_EQ(s.VisibleRows, 10);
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
  const TilePicture tile2 = s.Tiles[2];
  RunCommand(s, history, 62);           // Add New: tile 3 from the screen
  ASSERT_EQ(s.TileCount, 3);
  const TilePicture added = s.Tiles[3];
  // Tile Size 60 by 60: every tile re-cut bigger.
  Keys({kEsc, '6', '0', kEnter, kEsc, '6', '0', kEnter});
  RunCommand(s, history, 64);
  ASSERT_EQ(s.CellW, 60);
  ASSERT_EQ(s.Tiles[2].w, 60);

  RunKey(s, history, kCtrlZ);
  EXPECT_EQ(s.CellW, 50);
  EXPECT_EQ(s.CellH, 50);
  EXPECT_EQ(s.ScrollMaxX, 830);
  EXPECT_TRUE(s.Tiles[2] == tile2);
  RunKey(s, history, kCtrlZ);
  EXPECT_EQ(s.TileCount, 2);
  EXPECT_TRUE(s.Tiles[3].Empty());

  RunKey(s, history, kCtrlY);
  ASSERT_EQ(s.TileCount, 3);
  EXPECT_TRUE(s.Tiles[3] == added);
  RunKey(s, history, kCtrlY);
  EXPECT_EQ(s.CellW, 60);
  EXPECT_EQ(s.Tiles[2].w, 60);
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

// The history's own rules, on a small map without the main loop.
class HistorySteps : public ::testing::Test {
 protected:
  void SetUp() override {
    s.MapCellsX = s.MapCellsY = 10;
    for (MapLayer* layer : {&s.MapTerrain, &s.MapRoads, &s.MapRivers}) layer->Resize(10, 10);
  }
  // One action: terrain of cell (column, 0) becomes value.
  bool Paint(int column, int value) {
    history.Begin(s, false);
    s.MapTerrain.At(column, 0) = static_cast<int16_t>(value);
    return history.Commit(s);
  }
  std::vector<int> Row0() const {
    std::vector<int> row;
    for (int c = 0; c < 10; ++c) row.push_back(s.MapTerrain.At(c, 0));
    return row;
  }

  State s;
  EditHistory history;
};

TEST_F(HistorySteps, ABeginWhileAStepIsOpenEndsThatStepFirst) {
  history.Begin(s, false);
  s.MapTerrain.At(0, 0) = 7;
  history.Begin(s, false);               // no Commit in between
  s.MapTerrain.At(1, 0) = 8;
  // Undo ends the open step too.
  ASSERT_TRUE(history.Undo(s));
  EXPECT_EQ(Row0(), (std::vector<int>{7, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(history.Undo(s));
  EXPECT_EQ(Row0(), std::vector<int>(10, 0));
  EXPECT_FALSE(history.Undo(s));
  ASSERT_TRUE(history.Redo(s));
  ASSERT_TRUE(history.Redo(s));
  EXPECT_EQ(Row0(), (std::vector<int>{7, 8, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(history.Redo(s));
}

TEST_F(HistorySteps, ANewStepDropsWhatCouldHaveBeenRedoneAndItsMemory) {
  Paint(0, 1);
  const size_t one = history.Bytes();
  Paint(1, 2);
  Paint(2, 3);
  history.Undo(s);
  history.Undo(s);                       // steps 2 and 3 could be redone
  ASSERT_EQ(history.RedoCount(), 2u);
  ASSERT_TRUE(Paint(5, 4));
  EXPECT_EQ(history.RedoCount(), 0u);
  EXPECT_EQ(history.UndoCount(), 2u);
  EXPECT_EQ(history.Bytes(), 2 * one);
  EXPECT_FALSE(history.Redo(s));
  while (history.Undo(s)) {}
  EXPECT_EQ(Row0(), std::vector<int>(10, 0)) << "a dropped step came back";
  while (history.Redo(s)) {}
  EXPECT_EQ(Row0(), (std::vector<int>{1, 0, 0, 0, 0, 4, 0, 0, 0, 0}));
}

TEST_F(HistorySteps, AnActionThatChangesNothingIsNoStepAndKeepsTheRedo) {
  Paint(0, 1);
  Paint(1, 2);
  history.Undo(s);
  struct Row {
    const char* what;
    std::function<void()> act;
  } rows[] = {
      {"nothing", [] {}},
      {"a cell set to what it holds", [this] { s.MapTerrain.At(0, 0) = 1; }},
      {"a cell changed and changed back", [this] {
         s.MapRoads.At(4, 4) = 9;
         s.MapRoads.At(4, 4) = 0;
       }},
  };
  for (const Row& r : rows) {
    history.Begin(s, true);
    r.act();
    EXPECT_FALSE(history.Commit(s)) << r.what;
    EXPECT_EQ(history.UndoCount(), 1u) << r.what;
    EXPECT_EQ(history.RedoCount(), 1u) << r.what;
  }
  ASSERT_TRUE(history.Redo(s));
  EXPECT_EQ(s.MapTerrain.At(1, 0), 2);
  // A setting or a tile picture alone is a change.
  history.Begin(s, false);
  s.aHex += 1;
  EXPECT_TRUE(history.Commit(s));
  history.Begin(s, true);
  s.Tiles[1].pixels.push_back(5);
  s.Tiles[1].w = s.Tiles[1].h = 1;
  s.TileCount = 1;
  EXPECT_TRUE(history.Commit(s));
}

TEST_F(HistorySteps, TheLimitDropsTheOldestAndKeepsTheNewestAlone) {
  Paint(0, 1);
  const size_t one = history.Bytes();
  history.SetLimit(2 * one);
  for (int c = 1; c <= 4; ++c) Paint(c, c + 1);
  EXPECT_EQ(history.UndoCount(), 2u);
  EXPECT_EQ(history.Bytes(), 2 * one);
  while (history.Undo(s)) {}
  // Only the two newest came undone.
  EXPECT_EQ(Row0(), (std::vector<int>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0}));
  while (history.Redo(s)) {}
  // A step larger than the whole limit is still kept: the last action undoes.
  history.SetLimit(1);
  Paint(9, 9);
  EXPECT_EQ(history.UndoCount(), 1u);
  EXPECT_EQ(history.Bytes(), one);
  ASSERT_TRUE(history.Undo(s));
  EXPECT_EQ(s.MapTerrain.At(9, 0), 0);
}

// The saved map is whatever state was saved: undoing past it, or redoing to
// it, is unsaved or saved by what the map holds, not by the step count.
TEST_F(HistoryTest, UnsavedFollowsTheMapThroughUndoAndRedo) {
  EditHistory history;
  auto paint = [&](int column, int value) {
    history.Begin(s, false);
    s.MapTerrain.At(column, 0) = static_cast<int16_t>(value);
    history.Commit(s);
  };
  paint(0, 2);
  paint(1, 2);
  history.Undo(s);
  MarkSaved();                           // one step done, one to redo
  struct Row {
    bool redo;
    bool unsaved;
  } rows[] = {{true, true}, {false, false}, {false, true}, {true, false}};
  for (const Row& r : rows) {
    ASSERT_TRUE(r.redo ? history.Redo(s) : history.Undo(s));
    EXPECT_EQ(AnythingUnsaved(s), r.unsaved) << (r.redo ? "redo" : "undo");
  }
  // A new step from the saved state is unsaved, and its undo is not.
  paint(3, 2);
  EXPECT_TRUE(AnythingUnsaved(s));
  history.Undo(s);
  EXPECT_FALSE(AnythingUnsaved(s));
}
