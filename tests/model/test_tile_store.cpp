/*
 * Checks the store of map tile pictures and the box in which a tile is picked, from the lookup
 * that falls back to tile 0 to layout, clicks, editing and paging. SelectTile runs until a pick
 * ends it, so the tests queue their shots, keys and clicks first and call it last. The number
 * passed to it is the starting tile and comes back as the pick. Expected colours rest on
 * PlainStore, where tile k has colour k.
 */
#include "support/files_fixture.h"
#include "files/tile_sheet.h"
#include "platform/kit.h"
#include "model/tile_store.h"
#include "screens/tile_selector.h"
#include "render/tile_pictures.h"
#include "screens/file_problem_boxes.h"

namespace {

// A store of plain tiles: tile k is a square of colour k.
void PlainStore(State& s, int tiles, int cell) {
  s.CellW = s.CellH = cell;
  s.TileCount = tiles;
  s.TilesFileName = "maptiles";
  std::filesystem::remove("maptiles.bmp");   // a new sheet for this cell size
  OpenTileSheet(s, "maptiles");
}

// -2 is no palette index, so a shot that can't be read fails the comparison instead of passing for
// a colour.
int ShotPixel(const std::string& shot, int x, int y) {
  Picture p;
  return ReadBmp8(shot, p) ? PixelAt(p, x, y) : -2;
}

}  // namespace

TEST_F(FilesTest, TileForCellNeverLeavesTheStore) {
  s.CellW = s.CellH = 20;
  s.TileCount = 5;
  BlankTilePictures(s, 5);
  struct Row {
    int terrain, tile;
  } rows[] = {{1, 1}, {5, 5}, {0, 0}, {-1, 0}, {6, 0}, {201, 0}, {32767, 0}, {-32768, 0}};
  for (const Row& r : rows) EXPECT_EQ(TileForCell(s, r.terrain), r.tile) << r.terrain;
  s.Tiles[3] = TilePicture{};
  EXPECT_EQ(TileForCell(s, 3), 0);   // a tile without a picture
  // Even when the count claims 250 tiles, 201 lies past the last slot, 200, and must give 0.
  s.TileCount = 250;
  EXPECT_EQ(TileForCell(s, 201), 0);
}

TEST_F(FilesTest, TilePicturesAreCellSizedAndCleared) {
  s.CellW = 200;
  s.CellH = 100;
  BlankTilePictures(s, 3);
  EXPECT_EQ(s.Tiles[1].w, 200);
  EXPECT_EQ(s.Tiles[1].h, 100);
  EXPECT_EQ(s.Tiles[3].pixels.size(), 20000u);
  EXPECT_TRUE(s.Tiles[4].Empty());
  BlankTilePictures(s, 300);   // the store ends at 200
  EXPECT_FALSE(s.Tiles[200].Empty());
  EXPECT_TRUE(s.Tiles[0].Empty());
  ClearTilePictures(s);
  for (int k = 0; k <= kMaxTiles; ++k) ASSERT_TRUE(s.Tiles[static_cast<size_t>(k)].Empty());
}

TEST_F(FilesTest, SelectorBoxFollowsTheTileCount) {
  // The box is centred on 800 x 600. Ten tiles of 50 make 4 columns and 3 rows at a pitch of 60,
  // so W = 4 * 60 + 10 = 250, H = 3 * 60 + 25 = 205, left = 550 / 2 = 275 and top = 395 / 2 = 197,
  // rounded down.
  struct Row {
    int tiles, cell, left, top, W, H;
  } rows[] = {
      {1, 50, 365, 257, 70, 85},      // 1 x 1
      {2, 50, 335, 257, 130, 85},     // 1 x 2
      {10, 50, 275, 197, 250, 205},   // 3 x 4
      {200, 10, 245, 147, 310, 305},  // 14 x 15
  };
  for (const Row& r : rows) {
    PlainStore(s, r.tiles, r.cell);
    // Colour 9 around the box tells the pixels just outside its edge from the border's 4.
    FillBox(0, 0, 799, 599, 9);
    std::string shot = QueueShot("box" + std::to_string(r.tiles) + ".bmp");
    Input().Click(r.left + 15, r.top + 30);
    int tile = 1;
    SelectTile(s, tile);
    EXPECT_EQ(ShotPixel(shot, r.left, r.top), 4) << r.tiles;
    EXPECT_EQ(ShotPixel(shot, r.left - 1, r.top), 9) << r.tiles;
    EXPECT_EQ(ShotPixel(shot, r.left + r.W, r.top + r.H), 4) << r.tiles;
    EXPECT_EQ(ShotPixel(shot, r.left + r.W + 1, r.top + r.H), 9) << r.tiles;
    // The last tile stands in the last slot of the last row, or before it.
    int cols = (r.W - 10) / (r.cell + 10), rows_ = (r.H - 25) / (r.cell + 10);
    // For 10 tiles n = 9, so column 9 % 4 = 1 and row 9 / 4 = 2: the picture starts at (345, 342)
    // and its middle shows colour 10.
    int n = r.tiles - 1;
    int x = r.left + 10 + (r.cell + 10) * (n % cols), y = r.top + 25 + (r.cell + 10) * (n / cols);
    EXPECT_EQ(n / cols, rows_ - 1) << r.tiles;
    EXPECT_EQ(ShotPixel(shot, x + r.cell / 2, y + r.cell / 2), r.tiles) << r.tiles;
  }
}

TEST_F(FilesTest, SelectorPicksByTheGapAndLastTileRules) {
  PlainStore(s, 10, 50);   // rows 3, cols 4; tile (j, k) at (285 + 60k, 222 + 60j)
  // The gap belongs to the tile left of it or above it: x 340 gives (340 - 285) / 60 = 0, still
  // column 0. Slots past the last tile give the last tile, so slots 11 and 12 both give 10.
  struct Row {
    const char* where;
    int x, y, tile;
  } rows[] = {
      {"tile 1", 310, 247, 1},          {"gap right of tile 1", 340, 247, 1},
      {"gap below tile 1", 310, 277, 1}, {"tile 7", 430, 307, 7},
      {"empty slot 11", 430, 367, 10},  {"empty slot 12", 490, 367, 10},
      {"last corner of the grid", 515, 392, 10}, {"first corner", 285, 222, 1},
  };
  for (const Row& r : rows) {
    // No row expects 4, so a pick that leaves the number alone is noticed.
    int tile = 4;
    Input().Click(100, 100);   // outside: ignored
    Input().Click(520, 250);   // right margin: ignored
    Input().Click(r.x, r.y);
    SelectTile(s, tile);
    EXPECT_EQ(tile, r.tile) << r.where;
  }
}

TEST_F(FilesTest, SelectorHighlightsTheGivenSlotAndShowsThePick) {
  PlainStore(s, 10, 50);
  // The frame starts 2 pixels up and left of the picture. Tile 7 is in column 2, row 1, hence +
  // 120 and + 60; 12 marks an empty slot, though the store has 10 tiles, and 0 marks none.
  struct Row {
    int tile, frameX, frameY;   // frameX < 0: no frame anywhere
  } rows[] = {{7, 283 + 120, 220 + 60}, {12, 283 + 180, 220 + 120}, {0, -1, -1}};
  for (const Row& r : rows) {
    std::string shot = QueueShot("highlight" + std::to_string(r.tile) + ".bmp");
    Input().Click(310, 247);
    int tile = r.tile;
    SelectTile(s, tile);
    Picture p;
    ASSERT_TRUE(ReadBmp8(shot, p));
    int frames = 0;
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 4; ++k) frames += PixelAt(p, 283 + 60 * k, 220 + 60 * j) == 3;
    if (r.frameX < 0) {
      EXPECT_EQ(frames, 0);
    } else {
      EXPECT_EQ(frames, 1) << r.tile;
      EXPECT_EQ(PixelAt(p, r.frameX, r.frameY), 3) << r.tile;
      EXPECT_EQ(PixelAt(p, r.frameX + 53, r.frameY + 53), 3) << r.tile;
    }
    // The picked tile stands at (790 - CellW, 20) after the box closed.
    EXPECT_EQ(GetPixel(740, 20), 1);
    EXPECT_EQ(GetPixel(789, 69), 1);
  }
}

TEST_F(FilesTest, BothButtonsPickWithoutEditing) {
  PlainStore(s, 2, 50);
  // The top-left pixel of tile 2: 335 + 10 + 60 and 257 + 25.
  Input().Move(405, 282);
  Input().Press(3);
  Input().Release();
  int tile = 1;
  SelectTile(s, tile);   // an editor would wait for input that never comes
  EXPECT_EQ(tile, 2);
}

TEST_F(FilesTest, RightClickEditsThePickedTile) {
  PlainStore(s, 2, 50);
  Input().Move(405, 282);
  Input().Press(2);     // right button alone: the editor opens on tile 2
  Input().Release();
  Input().Click(74, 522);   // colour 5 from the colour grid
  Input().Move(360, 8);     // PEN
  Input().Click(360, 8);
  Input().Click(297, 44);   // canvas cell (0, 0)
  Input().Move(40, 8);      // EXIT
  Input().Click(40, 8);
  int tile = 1;
  SelectTile(s, tile);
  EXPECT_EQ(tile, 2);
  EXPECT_EQ(GetPixel(740, 20), 5);   // the edited tile at (790 - CellW, 20)
  EXPECT_EQ(GetPixel(741, 20), 2);
  // Wiping the screen first shows that the edit reached s.Tiles[2] itself, not just the picture
  // the selector left behind.
  FillBox(0, 0, 799, 599, 0);
  DrawTile(0, 0, s.Tiles[2]);
  EXPECT_EQ(GetPixel(0, 0), 5);
  EXPECT_EQ(GetPixel(1, 0), 2);
  EXPECT_EQ(GetPixel(49, 49), 2);
}

TEST_F(FilesTest, LargeStoresArePagedAndEveryTileStaysPickable) {
  // 12 tiles of 200 x 200: 3 columns, 2 rows a page, 2 pages; the box is
  // (80, 67)-(720, 532) and its page buttons lie at y 514.
  PlainStore(s, 12, 200);
  // With a pitch of 210 from (90, 92), the click (620, 410) falls in column 2, row 1, which is
  // slot 6; on page 2 the 6 tiles of page 1 are added, which gives 12.
  struct Row {
    const char* how;
    int start;
    std::vector<int> keys;
    int buttonX;   // 0: none
    int x, y, tile;
  } rows[] = {
      {"first page", 1, {}, 0, 190, 200, 1},
      {"second page by PgDn", 1, {1081}, 0, 190, 200, 7},
      {"shown on the page of the given tile", 12, {}, 0, 620, 410, 12},
      {"back by PgUp", 12, {1073}, 0, 620, 410, 6},
      {"the < button", 12, {}, 96, 400, 200, 2},
      {"the > button", 1, {}, 700, 400, 410, 11},
      {"no page past the last", 12, {1081}, 0, 190, 200, 7},
  };
  for (const Row& r : rows) {
    for (int k : r.keys) Input().Key(k);
    if (r.buttonX) Input().Click(r.buttonX, 520);
    Input().Click(r.x, r.y);
    int tile = r.start;
    SelectTile(s, tile);
    EXPECT_EQ(tile, r.tile) << r.how;
  }

  std::string shot = QueueShot("caption.bmp");
  // Queued after the shot, so the box is still open on page 2, the page of tile 12, when the shot
  // is taken.
  Input().Click(190, 200);
  int tile = 12;
  SelectTile(s, tile);
  Picture p;
  ASSERT_TRUE(ReadBmp8(shot, p));
  EXPECT_TRUE(TextShownAt(p, 356, 514, "Page 2 of 2", 0, 4));
  EXPECT_TRUE(TextShownAt(p, 86, 514, " < ", 0, 3));
  EXPECT_TRUE(TextShownAt(p, 690, 514, " > ", 0, 3));
  EXPECT_EQ(PixelAt(p, 80, 67), 4);
  EXPECT_EQ(PixelAt(p, 720, 532), 4);
}
