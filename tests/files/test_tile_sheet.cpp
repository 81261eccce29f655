#include <filesystem>

#include "support/files_fixture.h"
#include "files/map_data.h"
#include "files/tile_sheet.h"
#include "platform/kit.h"
#include "model/tile_store.h"
#include "render/tile_pictures.h"
#include "screens/file_problem_boxes.h"
#include "screens/map_save.h"

namespace fs = std::filesystem;

namespace {

void SetCells(State& s, int w, int h, int tiles) {
  s.CellW = w;
  s.CellH = h;
  s.TileCount = tiles;
  s.TilesFileName = "maptiles";
}

// The colours of tile k's picture, read back through the screen.
std::vector<int> TilePixels(const State& s, int k) {
  SetClip(0, 0, 800, 600);
  FillBox(0, 0, 799, 599, 0);
  DrawTile(0, 0, s.Tiles[static_cast<size_t>(k)]);
  std::vector<int> px;
  for (int y = 0; y < s.CellH; ++y)
    for (int x = 0; x < s.CellW; ++x) px.push_back(GetPixel(x, y));
  return px;
}

bool Plain(const std::vector<int>& px, int colour) {
  for (int v : px)
    if (v != colour) return false;
  return true;
}

}  // namespace

TEST_F(FilesTest, GeneratedSheetHasPlainTilesAndOutlinedSlots) {
  // 60 x 70 cells: 13 columns, 8 rows, so the outlines right of and below the
  // grid fall on the picture.
  SetCells(s, 60, 70, 9);
  FillBox(0, 0, 799, 599, 7);   // the screen as the user saw it
  OpenTileSheet(s, "maptiles");
  EXPECT_EQ(GetPixel(400, 300), 7);   // the screen comes back as it was
  EXPECT_EQ(s.TileMax, 104);
  for (int k = 1; k <= 9; ++k) EXPECT_TRUE(Plain(TilePixels(s, k), k)) << "tile " << k;

  Picture p;
  ASSERT_TRUE(ReadBmp8("maptiles.bmp", p));
  struct Probe {
    const char* what;
    int x, y, colour;
  } probes[] = {
      {"inside slot 1", 30, 35, 1},          {"inside slot 13", 12 * 60 + 30, 35, 13},
      {"inside slot 14", 30, 70 + 35, 14},   {"inside slot 104", 12 * 60 + 30, 7 * 70 + 35, 104},
      {"top row of slot 2", 90, 0, 3},       {"left column of slot 2", 60, 35, 3},
      {"top row of slot 15", 90, 70, 3},     {"last pixel of slot 1 stays plain", 59, 69, 1},
      {"line right of the grid", 780, 300, 3}, {"line below the grid", 400, 560, 3},
      {"strip right of the grid", 790, 300, 0}, {"strip below the grid", 400, 580, 0},
  };
  for (const Probe& pr : probes) EXPECT_EQ(PixelAt(p, pr.x, pr.y), pr.colour) << pr.what;
}

TEST_F(FilesTest, TileMaxFollowsTheSlots) {
  struct Row {
    int w, h, tileMax;
  } rows[] = {{50, 50, 192}, {10, 10, 200}, {200, 200, 12}, {200, 10, 200}};
  for (const Row& r : rows) {
    SetCells(s, r.w, r.h, 9);
    fs::remove("maptiles.bmp");
    OpenTileSheet(s, "maptiles");
    EXPECT_EQ(s.TileMax, r.tileMax) << r.w << " x " << r.h;
  }
}

TEST_F(FilesTest, SavedSheetShowsTilesOverGridLines) {
  for (int size : {50, 60}) {
    SetCells(s, size, size, 9);
    fs::remove("maptiles.bmp");
    OpenTileSheet(s, "maptiles");
    std::string error;
    ASSERT_TRUE(SaveTileSheet(s, 9, &error)) << error;
    Picture p;
    ASSERT_TRUE(ReadBmp8("maptiles.bmp", p));
    // The nine tiles stand in the top row and hide the lines beneath them.
    for (int k = 1; k <= 9; ++k) {
      EXPECT_EQ(PixelAt(p, (k - 1) * size, 0), k) << size << ": tile " << k;
      EXPECT_EQ(PixelAt(p, (k - 1) * size + 20, 20), k) << size << ": tile " << k;
    }
    // Empty slots: colour 0 inside, colour-3 top and left lines.
    EXPECT_EQ(PixelAt(p, 9 * size + 20, 20), 0);
    EXPECT_EQ(PixelAt(p, 9 * size, 20), 3);
    EXPECT_EQ(PixelAt(p, 20, size), 3);
    EXPECT_EQ(PixelAt(p, 20, size + 1), 0);
    if (size == 60) {   // a 20-pixel strip on the right, crossed by the row lines
      EXPECT_EQ(PixelAt(p, 790, 60), 3);
      EXPECT_EQ(PixelAt(p, 790, 61), 0);
      EXPECT_EQ(PixelAt(p, 780, 61), 0);   // no line right of the last column
    } else {
      EXPECT_EQ(PixelAt(p, 799, 1), 0);
      EXPECT_EQ(PixelAt(p, 1, 599), 0);
    }
  }
}

TEST_F(FilesTest, SheetSavedAndLoadedGivesTheSameTilesAndPalette) {
  SetCells(s, 50, 50, 3);
  OpenTileSheet(s, "maptiles");
  // A tile with some drawing in it, stored the way the editor stores it.
  FillBox(0, 0, 49, 49, 20);
  DrawLine(0, 0, 49, 49, 63, -1);
  s.Tiles[2] = CaptureTile(0, 0, 49, 49);
  std::vector<int> drawn = TilePixels(s, 2);
  SetPaletteEntry(63, 63, 10, 1);
  ASSERT_TRUE(SavePaletteText("maptiles.pal"));
  std::string error;
  ASSERT_TRUE(SaveTileSheet(s, 3, &error)) << error;

  SetPaletteEntry(63, 0, 0, 0);
  OpenTileSheet(s, "maptiles");
  EXPECT_EQ(TilePixels(s, 2), drawn);
  EXPECT_TRUE(Plain(TilePixels(s, 3), 3));
  int r = 0, g = 0, b = 0;
  GetPaletteEntry(63, r, g, b);   // the picture alone would give 62
  EXPECT_EQ(r, 63);
  EXPECT_EQ(g, 10);
  EXPECT_EQ(b, 1);
}

TEST_F(FilesTest, UnreadableSheetGivesPlainTilesAndStaysOnDisk) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  std::vector<uint8_t> page(800 * 600, 0);
  uint8_t palette[256][3] = {};
  std::vector<uint8_t> sevenBits = EncodeBmp(page.data(), palette);
  sevenBits[28] = 7;   // bits per pixel
  std::vector<uint8_t> compressed = EncodeBmp(page.data(), palette);
  compressed[30] = 1;
  Case cases[] = {{"not a BMP", {'X', 'Y', 'Z'}, "Unknown type."},
                  {"compressed", compressed, "Unknown type."},
                  {"seven bits", sevenBits, "Bit type not supported"}};
  for (const Case& c : cases) {
    SetCells(s, 50, 50, 4);
    WriteBytes("maptiles.bmp", c.bytes);
    std::string shot = QueueShot("box.bmp");
    Input().Key(13);
    OpenTileSheet(s, "maptiles");
    EXPECT_TRUE(BoxShown(shot, {"Tile sheet could not be read", folder + "/maptiles.bmp",
                                c.message, "Starting with plain tiles", ""}))
        << c.what;
    EXPECT_EQ(ReadBytes("maptiles.bmp"), c.bytes) << c.what;
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(Plain(TilePixels(s, k), k)) << c.what << " " << k;
  }
}

TEST_F(FilesTest, RefusedPaletteFileLeavesThePictureColours) {
  SetCells(s, 50, 50, 2);
  SetPaletteEntry(5, 40, 20, 8);
  OpenTileSheet(s, "maptiles");   // writes a sheet with this colour table
  SetPaletteEntry(5, 0, 0, 0);
  WriteBytes("maptiles.pal", {'1', '2', ' ', '3', '\r', '\n'});
  std::string why;
  ASSERT_FALSE(LoadPaletteText("maptiles.pal", &why));
  std::string shot = QueueShot("box.bmp");
  Input().Key(13);
  OpenTileSheet(s, "maptiles");
  int r = 0, g = 0, b = 0;
  GetPaletteEntry(5, r, g, b);
  EXPECT_EQ(r, 40);
  EXPECT_EQ(g, 20);
  EXPECT_EQ(b, 8);
  EXPECT_TRUE(BoxShown(shot, {"Palette file could not be read", folder + "/maptiles.pal", why,
                              "Colours left unchanged", ""}));
}

TEST_F(FilesTest, MoreTilesThanSlotsStayDrawable) {
  SetCells(s, 200, 200, 20);   // 12 slots
  OpenTileSheet(s, "maptiles");
  EXPECT_EQ(s.TileMax, 12);
  EXPECT_TRUE(Plain(TilePixels(s, 12), 12));
  for (int k = 13; k <= 20; ++k) {
    EXPECT_EQ(TileForCell(s, k), k);
    EXPECT_TRUE(Plain(TilePixels(s, k), 0)) << k;   // no picture: black
  }
  std::string error;
  ASSERT_TRUE(SaveTileSheet(s, s.TileCount, &error)) << error;

  SetCells(s, 50, 50, 250);   // beyond the store: capped
  OpenTileSheet(s, "maptiles");
  EXPECT_EQ(s.TileCount, 200);
  for (int k = 1; k <= kMaxTiles; ++k) ASSERT_EQ(TileForCell(s, k), k);
  EXPECT_EQ(XmsBlocksInUse(), 1);   // the screen block: tiles hold none
}

// A true-colour sheet: every pixel becomes the palette entry nearest its
// colour, a box says so, and a save keeps the original beside the new sheet.
TEST_F(FilesTest, TrueColourSheetIsMatchedToThePaletteAndKeptAtSave) {
  for (int bits : {24, 32}) {
    for (int i = 0; i < 256; ++i) SetPaletteEntry(i, 63, 63, 63);
    SetPaletteEntry(1, 63, 0, 0);
    SetPaletteEntry(2, 0, 63, 0);
    SetPaletteEntry(3, 0, 0, 63);
    SetPaletteEntry(4, 0, 0, 0);
    Picture p;
    p.width = 800;
    p.height = 600;
    p.pixels.assign(800 * 600, 0);
    const uint8_t colours[4][3] = {{0, 0, 0}, {255, 0, 0}, {10, 240, 12}, {20, 0, 230}};
    for (int i = 0; i < 4; ++i)
      for (int c = 0; c < 3; ++c) p.palette[i][c] = colours[i][c];
    for (int k = 1; k <= 3; ++k)
      for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) p.pixels[static_cast<size_t>(y) * 800 + (k - 1) * 50 + x] = static_cast<uint8_t>(k);
    const std::vector<uint8_t> original = BmpBytes(p, bits);
    WriteBytes("maptiles.bmp", original);
    fs::remove("maptiles.bmp.orig");
    SetCells(s, 50, 50, 4);
    std::string shot = QueueShot("box.bmp");
    Input().Key(13);
    OpenTileSheet(s, "maptiles");

    EXPECT_TRUE(BoxShown(shot, {"Tile sheet converted to the palette", folder + "/maptiles.bmp",
                                "Each colour became the nearest palette colour",
                                "A save keeps the original beside it", ""}))
        << bits;
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(Plain(TilePixels(s, k), k)) << bits << " bits, tile " << k;

    s.MapCellsX = s.MapCellsY = 2;
    s.MapTerrain.Resize(2, 2);
    s.MapRoads.Resize(2, 2);
    s.MapRivers.Resize(2, 2);
    Input().Wait(4000);   // the "Map saved" notice
    ASSERT_TRUE(SaveMapData(s, "maptiles")) << bits;
    EXPECT_EQ(ReadBytes("maptiles.bmp.orig"), original) << bits;
    Picture saved;
    ASSERT_TRUE(ReadBmp8("maptiles.bmp", saved));
    EXPECT_EQ(PixelAt(saved, 120, 30), 3) << bits;
  }
}

namespace {

// An uncompressed 800 x 600 BMP of 4 bits a pixel, bottom row first, its
// 16-colour table grey shades; pixel (x, y) gets index (x / 50) % 16.
std::vector<uint8_t> FourBitSheet() {
  std::vector<uint8_t> b;
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  const uint32_t rowBytes = 400, offset = 14 + 40 + 16 * 4;
  put('B' | ('M' << 8), 2);
  put(offset + rowBytes * 600, 4);
  put(0, 4);
  put(offset, 4);
  put(40, 4);
  put(800, 4);
  put(600, 4);
  put(1, 2);
  put(4, 2);
  put(0, 4);
  put(rowBytes * 600, 4);
  put(2835, 4);
  put(2835, 4);
  put(16, 4);
  put(16, 4);
  for (uint32_t i = 0; i < 16; ++i) put(i * 16 | (i * 16) << 8 | (i * 16) << 16, 4);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; x += 2) b.push_back(static_cast<uint8_t>(((x / 50) % 16) << 4 | ((x + 1) / 50) % 16));
  return b;
}

}  // namespace

// A 16-colour sheet keeps its indices, as ever; the save that turns it into
// an 8-bit sheet of the map's palette keeps the user's picture beside it.
TEST_F(FilesTest, FewColourSheetKeepsItsIndicesAndIsKeptAtSave) {
  const std::vector<uint8_t> original = FourBitSheet();
  WriteBytes("maptiles.bmp", original);
  SetCells(s, 50, 50, 4);
  OpenTileSheet(s, "maptiles");
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(Plain(TilePixels(s, k), k - 1)) << "tile " << k;

  s.MapCellsX = s.MapCellsY = 2;
  s.MapTerrain.Resize(2, 2);
  s.MapRoads.Resize(2, 2);
  s.MapRivers.Resize(2, 2);
  Input().Wait(4000);   // the "Map saved" notice
  ASSERT_TRUE(SaveMapData(s, "maptiles"));
  EXPECT_EQ(ReadBytes("maptiles.bmp.orig"), original);
  EXPECT_EQ(PictureBits(ReadBytes("maptiles.bmp")), 8);
}
