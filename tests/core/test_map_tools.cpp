// The tools of Add Tile mode through the main loop: each chord is one step of
// the history, undone and redone by one key, and the map bytes come back
// exactly; the pick, the selection and its outline.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "core/main_loop.h"
#include "files/map_data.h"
#include "model/hex_geometry.h"
#include "model/tile_store.h"
#include "platform/key_codes.h"
#include "render/map_view.h"
#include "render/selection_outline.h"
#include "render/tile_pictures.h"
#include "support/core_fixture.h"

using namespace keycode;

namespace {

// Terrain numbers used on the test map. The map is filled with 1, so the wall (2) and fresh paint
// (3) can be told from it and from each other. Both have to stay within the tiles that SetUp
// makes.
constexpr int kWall = 2, kPaint = 3;

// The middle of a cell on the screen, at scroll 0 (UP-DOWN, 50 x 50).
Point At(Cell c) { return {35 + 50 * c.column, 125 + 50 * c.row - (c.column % 2 == 0 ? 25 : 0)}; }

// Only queues steps, which take effect when MainLoop runs. The modifiers go down before the click
// and come up after it, so they cover the whole click and do not carry over to later steps.
// Buttons is 1 for left and 2 for right.
void ClickWith(ProbeBackend& b, Cell c, int buttons, bool shift, bool ctrl) {
  if (shift) b.Shift(true);
  if (ctrl) b.Ctrl(true);
  b.Click(At(c).x, At(c).y, buttons);
  if (shift) b.Shift(false);
  if (ctrl) b.Ctrl(false);
}

// Queues a Ctrl + drag between the middles of two cells with a stop halfway: from (2, 2) to (4, 4)
// the pointer goes (135, 200), (185, 250), (235, 300). Ctrl comes up last, so it is still held
// when the button is released.
void Select(ProbeBackend& b, Cell from, Cell to) {
  b.Ctrl(true);
  b.Move(At(from).x, At(from).y);
  b.Press();
  b.Move((At(from).x + At(to).x) / 2, (At(from).y + At(to).y) / 2);
  b.Move(At(to).x, At(to).y);
  b.Release();
  b.Ctrl(false);
}

class ToolsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    s.TileCount = 3;
    BlankTilePictures(s, s.TileCount);
    // Each tile gets a flat colour of its own (20, 21, 22), captured from a 50 x 50 box, so a
    // change of terrain shows in the picture as well as in the map data.
    for (int tile = 1; tile <= s.TileCount; ++tile) {
      FillBox(0, 0, 49, 49, 19 + tile);
      s.Tiles[tile] = CaptureTile(0, 0, 49, 49);
    }
    ClearClipArea(0);
    s.TilesFileName = "maptiles";
    // Column 5 is a wall of terrain 2; a road and a river run round (3, 3).
    s.MapTerrain.Fill(1);
    // The wall takes every row, which leaves no gap for a fill to pass from column 4 to column 6.
    for (int r = 0; r < s.MapCellsY; ++r) s.MapTerrain.At(5, r) = kWall;
    // Kind 1 puts the road sides in bits 0 to 5 and kind 256 puts the river sides in bits 8 to 13,
    // so both bytes of a cell value are in use.
    for (int side = 1; side <= 6; ++side) {
      Side(s.MapRoads, {3, 3}, side, 1);
      Side(s.MapRivers, {3, 3}, side, 256);
    }
    DrawMapView(s, kWholeView, kWholeView, 0, 0);
  }

  // Stores one side in both cells that share it; side n is bit n - 1 of the kind. The opposite
  // side is three steps round: side 2 gives (2 + 2) % 6 + 1 = 5, and side 5 gives 2 again. The
  // neighbour is used without a range check, so c must not lie on the edge of the map.
  void Side(MapLayer& layer, Cell c, int side, int kind) {
    const HexLayout l = LayoutOf(s);
    const Cell n = NeighbourCell(l, c.column, c.row, side);
    layer.At(c.column, c.row) = static_cast<int16_t>(layer.At(c.column, c.row) | kind << (side - 1));
    const int opposite = (side + 2) % 6 + 1;
    layer.At(n.column, n.row) = static_cast<int16_t>(layer.At(n.column, n.row) | kind << (opposite - 1));
  }

  void RunUntilQuit() {
    // These keys have to be queued last: the counts given to RunWhenLeft include them.
    Keys({kEsc, kTab, kEnter});
    MainLoop(s);
  }

  int Changed(const MapLayer& before, const MapLayer& after) const {
    int n = 0;
    for (int r = 0; r < before.Rows(); ++r)
      for (int c = 0; c < before.Columns(); ++c) n += before.At(c, r) != after.At(c, r);
    return n;
  }
};

// act only queues input. check gets copies of the state from before the chord and from right after
// it, not the state left by the later undo and redo.
struct ChordRow {
  const char* what;
  std::function<void(ProbeBackend&)> act;
  std::function<void(const State& before, const State& after)> check;
};

// A new row must change the map and do so in a single history step, because the test undoes it
// with one key and compares the encoded bytes.
const ChordRow kChords[] = {
      {"Shift + click fills up to the wall",
       [](ProbeBackend& b) { ClickWith(b, {2, 2}, 1, true, false); },
       [](const State& before, const State& after) {
         EXPECT_EQ(after.MapTerrain.At(0, 0), kPaint);
         EXPECT_EQ(after.MapTerrain.At(6, 0), 1);
         int painted = 0;
         for (int r = 0; r < after.MapCellsY; ++r)
           for (int c = 0; c < after.MapCellsX; ++c) painted += after.MapTerrain.At(c, r) == kPaint;
         // Columns 0 to 4 over 24 rows, 120 cells. The exact count also shows that the fill
         // neither crossed the wall nor recoloured it.
         EXPECT_EQ(painted, 5 * 24);
         (void)before;
       }},
      {"Shift + right click replaces the wall everywhere",
       [](ProbeBackend& b) { ClickWith(b, {5, 3}, 2, true, false); },
       [](const State&, const State& after) {
         for (int r = 0; r < after.MapCellsY; ++r) EXPECT_EQ(after.MapTerrain.At(5, r), kPaint);
       }},
      {"a drag with the brush of 7",
       [](ProbeBackend& b) {
         b.Key(kCtrlB);
         b.Move(At({8, 2}).x, At({8, 2}).y);
         b.Press();
         b.Move(At({8, 4}).x, At({8, 4}).y);
         b.Move(At({8, 6}).x, At({8, 6}).y);
         b.Release();
       },
       [](const State&, const State& after) {
         // In an even column the neighbours to the side are in the same row and the row above, so
         // (8, 2) touches (7, 1) and (8, 6) touches (9, 6). Column 10 is two away from the drag
         // and must stay 1.
         EXPECT_EQ(after.MapTerrain.At(7, 1), kPaint);    // the ring of (8, 2)
         EXPECT_EQ(after.MapTerrain.At(9, 6), kPaint);    // and of (8, 6)
         EXPECT_EQ(after.MapTerrain.At(10, 4), 1);
       }},
      {"Ctrl + drag, Ctrl+X cuts",
       [](ProbeBackend& b) {
         Select(b, {2, 2}, {4, 4});
         b.Key(kCtrlX);
       },
       [](const State& before, const State& after) {
         // Guards against an empty success: the road has to be there before the cut. Its six
         // neighbour cells also lie within columns and rows 2 to 4, so the cut must clear both
         // ends of every side.
         EXPECT_NE(before.MapRoads.At(3, 3), 0);
         for (int r = 2; r <= 4; ++r)
           for (int c = 2; c <= 4; ++c)
             EXPECT_EQ(after.MapRoads.At(c, r) | after.MapRivers.At(c, r), 0) << c << "," << r;
       }},
      {"Ctrl + drag, Ctrl+C, Ctrl+V an odd number of columns away",
       [](ProbeBackend& b) {
         Select(b, {2, 2}, {4, 4});
         b.Key(kCtrlC);
         // The top left cell (2, 2) of the copy goes under the pointer. On the screen (3, 3) lies
         // 50 right and 75 down of it; the same step from the middle of (9, 4), (485, 325), gives
         // (535, 400), the middle of (10, 6).
         b.Move(At({9, 4}).x, At({9, 4}).y);
         b.Key(kCtrlV);
       },
       [](const State& before, const State& after) {
         // (3, 3) lands on (10, 6): the odd column goes a row down with it.
         EXPECT_EQ(after.MapRoads.At(10, 6), before.MapRoads.At(3, 3));
         EXPECT_EQ(after.MapRivers.At(10, 6), before.MapRivers.At(3, 3));
         EXPECT_EQ(after.MapRoads.At(3, 3), before.MapRoads.At(3, 3));
       }},
};

class ChordStep : public ToolsTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(ChordStep, IsOneStepUndoneAndRedoneByOneKeyWithTheBytesExact) {
  const ChordRow& r = kChords[GetParam()];
  s.CurrentTile = kPaint;
  // A full copy, taken before anything runs: act below only fills the queue.
  const State before = s;
  const std::vector<uint8_t> bytesBefore = EncodeMapData(s);
  std::vector<uint8_t> bytesAfter, bytesUndone, bytesRedone;
  State after;
  r.act(backend);
  // A step that changes nothing after each part; the checks run when only
  // the steps after it are left (the quit's three keys among them).
  backend.Move(1, 1);
  // Seven steps remain here: Ctrl+Z, a move, Ctrl+Y, a move and the three quit keys. The later
  // counts of 5 and 3 follow the same way, so a step added to the queue changes every count before
  // it. The state is copied now because s goes on to be undone and redone.
  backend.RunWhenLeft(7, [&] {
    after = s;
    bytesAfter = EncodeMapData(s);
  });
  backend.Key(kCtrlZ);
  backend.Move(1, 1);
  backend.RunWhenLeft(5, [&] { bytesUndone = EncodeMapData(s); });
  backend.Key(kCtrlY);
  backend.Move(1, 1);
  backend.RunWhenLeft(3, [&] { bytesRedone = EncodeMapData(s); });
  RunUntilQuit();
  // Stops if the callback did not run, since after would then be a default State and the row's
  // check would read cells it does not have.
  ASSERT_FALSE(bytesAfter.empty());
  EXPECT_NE(bytesAfter, bytesBefore);
  EXPECT_EQ(bytesUndone, bytesBefore);
  EXPECT_EQ(bytesRedone, bytesAfter);
  r.check(before, after);
}

INSTANTIATE_TEST_SUITE_P(Chords, ChordStep, ::testing::Range<size_t>(0, std::size(kChords)),
                         [](const ::testing::TestParamInfo<size_t>& row) {
                           std::string name = kChords[row.param].what;
                           // Test names take only letters, digits and underscores, so "Shift +
                           // click" becomes "Shift___click". Two rows must still differ after this
                           // change.
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST_F(ToolsTest, CtrlRightClickPicksTheTerrainWithoutOpeningTheSelector) {
  ClickWith(backend, {5, 3}, 2, false, true);
  // Were the selector open, this click would land in it.
  ClickWith(backend, {7, 3}, 1, false, false);
  RunUntilQuit();
  EXPECT_EQ(s.CurrentTile, kWall);
  EXPECT_EQ(s.MapTerrain.At(7, 3), kWall);
}

TEST_F(ToolsTest, ASelectionStaysForAClickInsideAndGoesForOneOutsideOrAnother) {
  struct Row {
    const char* what;
    Cell click;
    bool ctrl;
    bool staysActive;
    CellRect cells;
  };
  const Row rows[] = {
      {"a click inside", {3, 3}, false, true, {2, 2, 4, 4}},
      {"a click outside", {8, 2}, false, false, {}},
      {"a later selection", {7, 1}, true, true, {7, 1, 7, 1}},
  };
  for (const Row& r : rows) {
    s.Selection = MapSelection{};
    s.CurrentTile = 1;   // the clicks paint terrain 1 on terrain 1: no change
    Select(backend, {2, 2}, {4, 4});
    ClickWith(backend, r.click, 1, false, r.ctrl);
    RunUntilQuit();
    // The quit leaves the flag set; it is cleared so that the next row can run the loop again.
    s.QuitFlag = 0;
    EXPECT_EQ(s.Selection.active, r.staysActive) << r.what;
    if (r.staysActive) {
      EXPECT_EQ(s.Selection.cells, r.cells) << r.what;
    }
  }
}

TEST_F(ToolsTest, TheOutlineMarchesOverTheMapAndLeavesItAsItWas) {
  std::vector<uint8_t> first, later, dropped;
  Select(backend, {2, 2}, {4, 4});
  backend.Wait(300);
  backend.Move(1, 1);
  // Nine steps remain: a wait, a move, the click as three steps (move, press, release), a move and
  // the three quit keys. Taking off the wait and the move leaves 7 for the second picture.
  backend.RunWhenLeft(9, [&] { first = ShownPicture(); });
  backend.Wait(200);
  backend.Move(1, 1);
  backend.RunWhenLeft(7, [&] { later = ShownPicture(); });
  // Paints 1 on 1, so the click that drops the selection leaves the map alone and any pixel still
  // different must come from the outline.
  s.CurrentTile = 1;
  ClickWith(backend, {8, 2}, 1, false, false);   // outside: the selection goes
  backend.Move(1, 1);
  backend.RunWhenLeft(3, [&] { dropped = ShownPicture(); });
  RunUntilQuit();
  ASSERT_FALSE(dropped.empty());
  // The reference picture: the same map drawn afresh with no selection.
  s.Selection.active = false;
  DrawMapView(s, kWholeView, kWholeView, 0, 0);
  const std::vector<uint8_t> plain = ShownPicture();
  // Where the dashes may lie: the boxes of the outline's sides.
  s.Selection.active = true;
  // Set again only to ask for the outline's segments; nothing is drawn from here on.
  s.Selection.cells = {2, 2, 4, 4};
  std::vector<bool> onOutline(plain.size());
  for (const Segment& e : SelectionOutline(s, 0, 0))
    for (int y = std::min(e.a.y, e.b.y); y <= std::max(e.a.y, e.b.y); ++y)
      for (int x = std::min(e.a.x, e.b.x); x <= std::max(e.a.x, e.b.x); ++x)
        onOutline[static_cast<size_t>(y) * kScreenW + static_cast<size_t>(x)] = true;
  // Counted over the map window only, x 10 to 779 and y 100 to 539. dashes and elsewhere split the
  // first picture's differences by whether they lie on the outline, marched compares two moments,
  // and left is what remains once the selection is gone.
  int dashes = 0, elsewhere = 0, marched = 0, left = 0;
  for (int y = 100; y < 540; ++y)
    for (int x = 10; x < 780; ++x) {
      const size_t i = static_cast<size_t>(y) * kScreenW + static_cast<size_t>(x);
      const bool differs = first[i] != plain[i];
      dashes += differs && onOutline[i];
      elsewhere += differs && !onOutline[i];
      marched += first[i] != later[i];
      left += dropped[i] != plain[i];
    }
  EXPECT_GT(dashes, 100);
  EXPECT_EQ(elsewhere, 0);
  EXPECT_GT(marched, 0);
  EXPECT_EQ(left, 0);
}

}  // namespace
