// A change between two documents puts either of them back, holds only what
// differs, and counts the memory it holds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "model/document_change.h"

namespace {

// 12 x 9 cells with roads and rivers here and there, two small tiles.
Document SampleDocument() {
  Document d;
  d.MapCellsX = 12;
  d.MapCellsY = 9;
  d.CellW = d.CellH = 50;
  d.aHex = 6;
  d.TileCount = 2;
  d.CoordParams = {0, 0, 100, 0, 0, 1};
  for (MapLayer* layer : {&d.MapTerrain, &d.MapRoads, &d.MapRivers}) layer->Resize(12, 9);
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 12; ++c) {
      d.MapTerrain.At(c, r) = static_cast<int16_t>(1 + (c * r) % 2);
      d.MapRoads.At(c, r) = static_cast<int16_t>(c == r ? 3 : 0);
      d.MapRivers.At(c, r) = static_cast<int16_t>(c == 5 ? 16 : 0);
    }
  for (int k = 1; k <= 2; ++k) d.Tiles[static_cast<size_t>(k)] = {2, 2, {1, 2, 3, static_cast<uint8_t>(k)}};
  d.Colours[200][0] = 63;
  return d;
}

void ResizeLayers(Document& d, int columns, int rows) {
  d.MapCellsX = columns;
  d.MapCellsY = rows;
  for (MapLayer* layer : {&d.MapTerrain, &d.MapRoads, &d.MapRivers}) layer->Resize(columns, rows);
  d.MapTerrain.Fill(1);
}

TEST(DocumentChange, PutsEitherDocumentBack) {
  struct Row {
    const char* what;
    std::function<void(Document&)> edit;
  };
  const Row rows[] = {
      {"one cell", [](Document& d) { d.MapRoads.At(3, 2) = 5; }},
      {"every cell of a layer", [](Document& d) { d.MapTerrain.Fill(7); }},
      {"cells of every layer", [](Document& d) {
         d.MapTerrain.At(0, 0) = 9;
         d.MapRoads.Fill(0);
         d.MapRivers.At(11, 8) = 4;
       }},
      {"a larger map", [](Document& d) { ResizeLayers(d, 20, 15); }},
      {"a smaller map", [](Document& d) { ResizeLayers(d, 3, 2); }},
      {"settings", [](Document& d) {
         d.aHex = 9;
         d.MapGrain = 0;
         d.CoordParams[4] = -3;
       }},
      {"a tile made, one changed", [](Document& d) {
         d.TileCount = 3;
         d.Tiles[3] = {1, 1, {7}};
         d.Tiles[1].pixels[0] = 9;
       }},
      {"a tile taken away", [](Document& d) {
         d.TileCount = 1;
         d.Tiles[2] = {};
       }},
  };
  for (const Row& r : rows) {
    const Document before = SampleDocument();
    Document after = before;
    r.edit(after);
    const DocumentChange change = ChangeBetween(EditedParts(before, true), after, true);
    EXPECT_FALSE(change.Empty()) << r.what;
    Document back = after;
    PutSide(back, change, false);
    EXPECT_TRUE(back == before) << r.what;
    Document forth = before;
    PutSide(forth, change, true);
    EXPECT_TRUE(forth == after) << r.what;
  }
}

// Dots, HEXs, Nums and the palette are how the map is shown: a change holds
// none of them, and putting one back leaves them as they are.
TEST(DocumentChange, LeavesTheViewTogglesAndThePaletteAlone) {
  const Document before = SampleDocument();
  Document after = before;
  after.ShowDots = -1;
  after.ShowNumbers = -1;
  after.ShowHexsides = -1;
  after.Colours[200][1] = 40;
  EXPECT_TRUE(ChangeBetween(EditedParts(before, true), after, true).Empty());

  after.MapTerrain.At(4, 4) = 8;
  const DocumentChange change = ChangeBetween(EditedParts(before, true), after, true);
  Document back = after;
  PutSide(back, change, false);
  EXPECT_TRUE(back.MapTerrain == before.MapTerrain);
  EXPECT_EQ(back.ShowDots, -1);
  EXPECT_EQ(back.ShowNumbers, -1);
  EXPECT_EQ(back.ShowHexsides, -1);
  EXPECT_EQ(std::memcmp(back.Colours, after.Colours, sizeof back.Colours), 0);
}

// Tile pictures are compared only when asked for: a stroke does not copy them.
TEST(DocumentChange, TilePicturesOnlyWhenAskedFor) {
  const Document before = SampleDocument();
  Document after = before;
  after.Tiles[1].pixels[0] = 9;
  EXPECT_TRUE(ChangeBetween(EditedParts(before, false), after, false).Empty());
  EXPECT_FALSE(ChangeBetween(EditedParts(before, true), after, true).Empty());
}

// A few cells cost a few bytes; a layer mostly changed is kept whole on both
// sides, smaller than a list of its cells, and counted.
TEST(DocumentChange, HoldsTheSmallerFormAndCountsIt) {
  Document before = SampleDocument();
  ResizeLayers(before, 40, 30);
  const size_t layerBytes = before.MapTerrain.Bytes();
  const size_t cells = size_t{40} * 30;

  Document painted = before;
  painted.MapTerrain.At(6, 6) = 5;
  const size_t oneCell = ChangeBetween(EditedParts(before, false), painted, false).HeldBytes();
  EXPECT_GT(oneCell, 0u);
  EXPECT_LT(oneCell, layerBytes / 4);

  Document filled = before;
  filled.MapTerrain.Fill(7);
  const size_t whole = ChangeBetween(EditedParts(before, false), filled, false).HeldBytes();
  EXPECT_GE(whole, 2 * layerBytes);
  EXPECT_LT(whole, cells * sizeof(CellChange));

  Document larger = before;
  ResizeLayers(larger, 50, 40);
  const size_t resized = ChangeBetween(EditedParts(before, false), larger, false).HeldBytes();
  EXPECT_GE(resized, 3 * (layerBytes + larger.MapTerrain.Bytes()));
}

}  // namespace
