// The editing tools on small maps drawn as text: fill, brush, replace, and
// copy, cut and paste of pieces with their roads and rivers.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "model/hex_geometry.h"
#include "model/map_edits.h"

namespace {

using Picture = std::vector<std::string>;

// '.' is terrain 1, '#' terrain 2, 'o' terrain 3 (what the fills paint).
int16_t TerrainOf(char c) { return c == '#' ? 2 : c == 'o' ? 3 : 1; }
char CharOf(int16_t t) { return t == 2 ? '#' : t == 3 ? 'o' : t == 1 ? '.' : '?'; }

MapLayer LayerOf(const Picture& rows) {
  MapLayer layer;
  layer.Resize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int r = 0; r < layer.Rows(); ++r)
    for (int c = 0; c < layer.Columns(); ++c) layer.At(c, r) = TerrainOf(rows[r][c]);
  return layer;
}

Picture PictureOf(const MapLayer& layer) {
  Picture rows(static_cast<size_t>(layer.Rows()), std::string(static_cast<size_t>(layer.Columns()), '.'));
  for (int r = 0; r < layer.Rows(); ++r)
    for (int c = 0; c < layer.Columns(); ++c) rows[r][c] = CharOf(layer.At(c, r));
  return rows;
}

std::string Shown(const Picture& rows) {
  std::string text;
  for (const std::string& row : rows) text += "\n  " + row;
  return text;
}

TEST(MapEdits, FillTakesHexNeighboursOfTheGrainAndStopsAtTheEdge) {
  struct Row {
    const char* what;
    bool upDown;
    Picture map;
    Cell start;
    Picture filled;
  };
  const Row rows[] = {
      // A wall of hexes stepping down-right: its cells touch only at square
      // corners, so a fill with the square's eight neighbours, or with the
      // other parity's, runs through it.
      {"UP-DOWN wall, above", true,
       {"##.....", "..##...", "....##.", "......#", "......."}, {6, 0},
       {"##ooooo", "..##ooo", "....##o", "......#", "......."}},
      {"UP-DOWN wall, below", true,
       {"##.....", "..##...", "....##.", "......#", "......."}, {0, 4},
       {"##.....", "oo##...", "oooo##.", "oooooo#", "ooooooo"}},
      // Walls that meet at square corners but leave a hex between them: a
      // fill with the square's four neighbours stops there.
      {"UP-DOWN gap", true,
       {"..#....", ".#.#...", "#...#..", "....#..", "....#.."}, {0, 0},
       {"oo#oooo", "o#o#ooo", "#ooo#oo", "oooo#oo", "oooo#oo"}},
      {"ACROSS wall, right of it", false,
       {"#....", "#....", ".#...", ".#...", "..#..", "..#..", "...#."}, {4, 0},
       {"#oooo", "#oooo", ".#ooo", ".#ooo", "..#oo", "..#oo", "...#o"}},
      {"ACROSS wall, left of it", false,
       {"#....", "#....", ".#...", ".#...", "..#..", "..#..", "...#."}, {0, 6},
       {"#....", "#....", "o#...", "o#...", "oo#..", "oo#..", "ooo#."}},
      {"ACROSS gap", false,
       {"..#..", ".#...", "#....", ".#...", "..###", ".....", "....."}, {0, 0},
       {"oo#oo", "o#ooo", "#oooo", "o#ooo", "oo###", "ooooo", "ooooo"}},
      // The right end of row 0 and the left end of row 1 are apart on the
      // map, however the cells are stored.
      {"UP-DOWN right edge", true, {"..#..", "..###", "....."}, {4, 0}, {"..#oo", "..###", "....."}},
      {"ACROSS right edge", false, {"..#..", "..###", "....."}, {4, 0}, {"..#oo", "..###", "....."}},
      {"UP-DOWN left edge", true, {"..#..", ".####", "#####"}, {0, 1}, {"oo#..", "o####", "#####"}},
      {"a cell already of the tile", true, {"o.", ".o"}, {0, 0}, {"o.", ".o"}},
  };
  for (const Row& r : rows) {
    MapLayer terrain = LayerOf(r.map);
    FloodFill(terrain, r.upDown, r.start, 3);
    EXPECT_EQ(PictureOf(terrain), r.filled) << r.what << Shown(PictureOf(terrain));
  }
}

TEST(MapEdits, FillOfTheLargestMapCoversItAndOffTheMapDoesNothing) {
  MapLayer terrain;
  terrain.Resize(185, 59);
  terrain.Fill(1);
  EXPECT_EQ(FloodFill(terrain, true, {184, 58}, 3).size(), 185u * 59u);
  EXPECT_TRUE(FloodFill(terrain, false, {185, 0}, 4).empty());
  EXPECT_TRUE(FloodFill(terrain, false, {-1, 0}, 4).empty());
}

TEST(MapEdits, BrushShapesAtOddAndEvenCellsClippedAtTheEdges) {
  struct Row {
    const char* what;
    bool upDown;
    Cell centre;
    int size;
    Picture painted;
  };
  const Row rows[] = {
      {"UP-DOWN 7, even column", true, {2, 3}, 7,
       {".......", ".......", ".ooo...", ".ooo...", "..o....", ".......", "......."}},
      {"UP-DOWN 7, odd column", true, {3, 3}, 7,
       {".......", ".......", "...o...", "..ooo..", "..ooo..", ".......", "......."}},
      {"UP-DOWN 19, even column", true, {4, 3}, 19,
       {".......", "...ooo.", "..ooooo", "..ooooo", "..ooooo", "....o..", "......."}},
      {"UP-DOWN 19, odd column", true, {3, 3}, 19,
       {".......", "...o...", ".ooooo.", ".ooooo.", ".ooooo.", "..ooo..", "......."}},
      {"UP-DOWN 19, top-left corner", true, {0, 0}, 19,
       {"ooo....", "ooo....", "o......", ".......", ".......", ".......", "......."}},
      {"UP-DOWN 7, bottom-right corner", true, {6, 6}, 7,
       {".......", ".......", ".......", ".......", ".......", ".....oo", ".....oo"}},
      {"ACROSS 7, even row", false, {3, 2}, 7,
       {".......", "..oo...", "..ooo..", "..oo...", ".......", ".......", "......."}},
      {"ACROSS 7, odd row", false, {3, 3}, 7,
       {".......", ".......", "...oo..", "..ooo..", "...oo..", ".......", "......."}},
      {"ACROSS 19, even row", false, {3, 2}, 19,
       {"..ooo..", ".oooo..", ".ooooo.", ".oooo..", "..ooo..", ".......", "......."}},
      {"ACROSS 19, odd row", false, {3, 3}, 19,
       {".......", "..ooo..", "..oooo.", ".ooooo.", "..oooo.", "..ooo..", "......."}},
      {"ACROSS 19, top-right corner", false, {6, 0}, 19,
       {"....ooo", "....ooo", ".....oo", ".......", ".......", ".......", "......."}},
      {"ACROSS 7, bottom-left corner", false, {0, 6}, 7,
       {".......", ".......", ".......", ".......", ".......", "o......", "oo....."}},
      {"1, at a corner", false, {0, 6}, 1,
       {".......", ".......", ".......", ".......", ".......", ".......", "o......"}},
  };
  for (const Row& r : rows) {
    MapLayer terrain = LayerOf(Picture(7, "......."));
    PaintBrush(terrain, r.upDown, r.centre, r.size, 3);
    EXPECT_EQ(PictureOf(terrain), r.painted) << r.what << Shown(PictureOf(terrain));
  }
  MapLayer terrain = LayerOf(Picture(3, "..."));
  EXPECT_TRUE(PaintBrush(terrain, true, {-3, 1}, 19, 3).Empty());
  EXPECT_EQ(PictureOf(terrain), Picture(3, "..."));
}

TEST(MapEdits, BrushSizesStepOneSevenNineteen) {
  EXPECT_EQ(NextBrushSize(1), 7);
  EXPECT_EQ(NextBrushSize(7), 19);
  EXPECT_EQ(NextBrushSize(19), 1);
}

TEST(MapEdits, ReplaceChangesEveryCellOfTheTerrainAnywhere) {
  MapLayer terrain = LayerOf({"#.#", ".#.", "#.o"});
  EXPECT_EQ(ReplaceTerrain(terrain, 2, 3), 4);
  EXPECT_EQ(PictureOf(terrain), (Picture{"o.o", ".o.", "o.o"}));
  EXPECT_EQ(ReplaceTerrain(terrain, 3, 3), 0);
}

// --- pieces ----------------------------------------------------------------

constexpr int kColumns = 9, kRows = 8;
constexpr int kRoad1 = 1, kRiver2 = 256;

// Every cell's own terrain, so where a pasted cell came from can be read
// back: 2 + column + 16 x row.
int16_t Own(int c, int r) { return static_cast<int16_t>(2 + c + 16 * r); }
Cell Origin(int16_t terrain) { return {(terrain - 2) % 16, (terrain - 2) / 16}; }

struct Map {
  explicit Map(bool grain) : upDown(grain) {
    for (MapLayer* l : {&terrain, &roads, &rivers}) l->Resize(kColumns, kRows);
    terrain.Fill(1);
  }
  EditableMap Edit() { return {terrain, roads, rivers, upDown}; }
  // A road or river side: both halves, as the editor records them.
  void Side(MapLayer& layer, Cell c, int side, int kind) {
    const Cell n = NeighbourCell(Layout(), c.column, c.row, side);
    layer.At(c.column, c.row) = static_cast<int16_t>(layer.At(c.column, c.row) | kind << (side - 1));
    const int opposite = (side + 2) % 6 + 1;
    layer.At(n.column, n.row) = static_cast<int16_t>(layer.At(n.column, n.row) | kind << (opposite - 1));
  }
  HexLayout Layout() const {
    HexLayout l;
    l.upDown = upDown;
    return l;
  }
  MapLayer terrain, roads, rivers;
  bool upDown;
};

// The busy map: own terrains, and a road and a river on every side of
// cells (2..4, 2..4), so pieces hold sides inside and across their border.
Map Busy(bool upDown) {
  Map m(upDown);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) m.terrain.At(c, r) = Own(c, r);
  for (int r = 2; r <= 4; ++r)
    for (int c = 2; c <= 4; ++c)
      for (int side = 1; side <= 6; ++side) {
        m.Side(m.roads, {c, r}, side, kRoad1);
        m.Side(m.rivers, {c, r}, side, kRiver2);
      }
  return m;
}

// Every side bit on the map has its other half across the side.
::testing::AssertionResult HalvesMatch(const Map& m) {
  for (const MapLayer* layer : {&m.roads, &m.rivers})
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c)
        for (int kind : {0, 8})
          for (int side = 1; side <= 6; ++side) {
            if ((layer->At(c, r) & 1 << (side - 1 + kind)) == 0) continue;
            const Cell n = NeighbourCell(m.Layout(), c, r, side);
            const int opposite = (side + 2) % 6 + 1;
            if (!layer->Contains(n.column, n.row) ||
                (layer->At(n.column, n.row) & 1 << (opposite - 1 + kind)) == 0)
              return ::testing::AssertionFailure()
                     << "side " << side << " of (" << c << ", " << r << ") has one half only";
          }
  return ::testing::AssertionSuccess();
}

// Sides of the pasted map join the same two cells they joined where the
// piece came from, and every side of the source between two cells that both
// arrived is there.
void ExpectSidesKept(const Map& from, const Map& to, const char* what) {
  int kept = 0, expected = 0;
  for (const auto& [source, target] : {std::pair{&from.roads, &to.roads}, {&from.rivers, &to.rivers}})
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c)
        for (int side = 1; side <= 6; ++side) {
          const Cell n = NeighbourCell(to.Layout(), c, r, side);
          if (to.terrain.At(c, r) == 1 || !to.terrain.Contains(n.column, n.row) ||
              to.terrain.At(n.column, n.row) == 1)
            continue;
          const Cell a = Origin(to.terrain.At(c, r)), b = Origin(to.terrain.At(n.column, n.row));
          const bool neighbours = NeighbourCell(from.Layout(), a.column, a.row, side) == b;
          EXPECT_TRUE(neighbours) << what << ": (" << c << ", " << r << ") and its side " << side;
          const int bits = target->At(c, r) & (1 << (side - 1) | 1 << (side + 7));
          if (neighbours) {
            expected += (source->At(a.column, a.row) & (1 << (side - 1) | 1 << (side + 7))) != 0;
            EXPECT_EQ(bits, source->At(a.column, a.row) & (1 << (side - 1) | 1 << (side + 7)))
                << what << ": side " << side << " of (" << c << ", " << r << ")";
          }
          kept += bits != 0;
        }
  EXPECT_EQ(kept, expected) << what;
  EXPECT_GT(kept, 0) << what << ": no side arrived";
}

TEST(MapEdits, CopyKeepsTheSidesInsideThePieceOnly) {
  for (bool upDown : {true, false}) {
    Map m = Busy(upDown);
    const MapPiece piece = CopyPiece(m.Edit(), {2, 2, 3, 3});
    ASSERT_EQ(piece.columns, 2);
    ASSERT_EQ(piece.rows, 2);
    EXPECT_EQ(piece.terrain, (std::vector<int16_t>{Own(2, 2), Own(3, 2), Own(2, 3), Own(3, 3)}));
    // A rhombus of four hexes has five inner sides, each a road and a river
    // with two halves.
    int halves = 0;
    for (size_t k = 0; k < piece.roads.size(); ++k)
      halves += std::popcount(static_cast<uint16_t>(piece.roads[k])) +
                std::popcount(static_cast<uint16_t>(piece.rivers[k]));
    EXPECT_EQ(halves, 2 * 2 * 5) << upDown;
    Map blank(upDown);
    PastePiece(blank.Edit(), piece, {2, 2});
    EXPECT_TRUE(HalvesMatch(blank)) << upDown;
  }
}

TEST(MapEdits, PasteMovesThePieceAsAWholeAcrossOddAndEvenOffsets) {
  struct Row {
    const char* what;
    bool upDown;
    CellRect copied;
    Cell to;
    int pasted;                       // cells that land on the map
    std::vector<std::pair<Cell, Cell>> lands;   // a source cell and where it lands
  };
  const Row rows[] = {
      {"UP-DOWN, two columns right", true, {1, 1, 4, 4}, {3, 2}, 16, {{{1, 1}, {3, 2}}, {{2, 1}, {4, 2}}}},
      // From an even column by an odd number: the odd columns go a row down.
      {"UP-DOWN, one column right", true, {2, 1, 4, 4}, {3, 1}, 12,
       {{{2, 1}, {3, 1}}, {{3, 1}, {4, 2}}, {{4, 4}, {5, 4}}}},
      // From an odd column: the even ones go a row up, the first off the map.
      {"UP-DOWN, odd column, one left", true, {3, 0, 5, 2}, {2, 0}, 8,
       {{{3, 0}, {2, 0}}, {{4, 1}, {3, 0}}, {{5, 2}, {4, 2}}}},
      {"UP-DOWN, clipped at the right and bottom", true, {1, 1, 4, 4}, {7, 5}, 6,
       {{{1, 1}, {7, 5}}, {{2, 1}, {8, 5}}}},
      {"ACROSS, two rows down", false, {1, 1, 4, 4}, {2, 3}, 16, {{{1, 1}, {2, 3}}, {{1, 2}, {2, 4}}}},
      {"ACROSS, one row down", false, {1, 2, 4, 4}, {1, 3}, 12,
       {{{1, 2}, {1, 3}}, {{1, 3}, {2, 4}}, {{4, 4}, {4, 5}}}},
      {"ACROSS, odd row, one up", false, {2, 3, 4, 4}, {2, 2}, 6, {{{2, 3}, {2, 2}}, {{2, 4}, {1, 3}}}},
      {"ACROSS, clipped at the bottom and left", false, {1, 1, 4, 4}, {0, 6}, 7,
       {{{1, 1}, {0, 6}}, {{2, 2}, {0, 7}}}},
  };
  for (const Row& r : rows) {
    Map from = Busy(r.upDown);
    const MapPiece piece = CopyPiece(from.Edit(), r.copied);
    Map to(r.upDown);
    PastePiece(to.Edit(), piece, r.to);
    int pasted = 0;
    for (int row = 0; row < kRows; ++row)
      for (int c = 0; c < kColumns; ++c) pasted += to.terrain.At(c, row) != 1;
    EXPECT_EQ(pasted, r.pasted) << r.what;
    for (const auto& [source, target] : r.lands)
      EXPECT_EQ(to.terrain.At(target.column, target.row), Own(source.column, source.row))
          << r.what << ": (" << source.column << ", " << source.row << ")";
    EXPECT_TRUE(HalvesMatch(to)) << r.what;
    ExpectSidesKept(from, to, r.what);
  }
}

TEST(MapEdits, PasteOverSidesKeepsTheOnesCrossingItsBorder) {
  for (bool upDown : {true, false}) {
    Map m = Busy(upDown);
    Map before = m;
    const MapPiece piece = CopyPiece(m.Edit(), {5, 5, 7, 7});   // no sides at all
    PastePiece(m.Edit(), piece, {3, 3});
    EXPECT_TRUE(HalvesMatch(m)) << upDown;
    // Cell (3, 3) is now a cell of the piece without sides inside it; its
    // sides to cells outside the piece are still there.
    EXPECT_EQ(m.terrain.At(3, 3), Own(5, 5));
    int kept = 0;
    for (int side = 1; side <= 6; ++side) {
      const Cell n = NeighbourCell(m.Layout(), 3, 3, side);
      const bool outside = n.column < 3 || n.row < 3 || n.column > 5 || n.row > 5;
      const int bit = 1 << (side - 1);
      if (outside) kept += (m.roads.At(3, 3) & bit) != 0 && (before.roads.At(3, 3) & bit) != 0;
      else EXPECT_EQ(m.roads.At(3, 3) & bit, 0) << upDown << " side " << side;
    }
    EXPECT_GT(kept, 0) << upDown;
  }
}

TEST(MapEdits, CutClearsThePieceAndTheOtherHalvesOfItsBorderSides) {
  for (bool upDown : {true, false}) {
    Map m = Busy(upDown);
    ClearPiece(m.Edit(), {3, 3, 6, 6});
    EXPECT_TRUE(HalvesMatch(m)) << upDown;
    for (int r = 3; r <= 6; ++r)
      for (int c = 3; c <= 6; ++c) {
        EXPECT_EQ(m.terrain.At(c, r), 1);
        EXPECT_EQ(m.roads.At(c, r), 0);
        EXPECT_EQ(m.rivers.At(c, r), 0);
      }
    // Sides between two cells outside the piece stay.
    EXPECT_NE(m.roads.At(2, 2), 0) << upDown;
    EXPECT_EQ(m.terrain.At(2, 2), Own(2, 2));
    // Clipped at the map's edge; the whole map is as Clear leaves it.
    ClearPiece(m.Edit(), {-4, -4, 20, 20});
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c)
        EXPECT_EQ(m.terrain.At(c, r) + m.roads.At(c, r) + m.rivers.At(c, r), 1);
  }
}

}  // namespace
