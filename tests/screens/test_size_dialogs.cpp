// The Resize Map and cell size dialogs, driven with queued keys on a started kit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/map_data.h"
#include "screens/size_dialogs.h"
#include "support/kit_fixture.h"
#include "support/replay.h"
#include "model/tile_store.h"
#include "render/tile_pictures.h"

namespace {

constexpr int kEnter = 13, kEsc = 27, kTab = 9;

// Terrain, road and river words that differ from cell to cell; terrain 0 on
// every seventh cell, side bits of both kinds, and bits pointing off the map.
int16_t TerrainOf(int c, int r) { return static_cast<int16_t>((c + 3 * r) % 7); }
int16_t RoadsOf(int c, int r) { return static_cast<int16_t>(((c * 5 + r) & 63) | ((r & 63) << 8)); }
int16_t RiversOf(int c, int r) { return static_cast<int16_t>(((c + r * 11) & 63) << 8 | (c & 63)); }

class SizeDialogTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    s.ScreenXms = XmsAlloc(480000);
    SetBlankMap(s);
    for (int r = 0; r < s.MapCellsY; ++r)
      for (int c = 0; c < s.MapCellsX; ++c) {
        s.MapTerrain.At(c, r) = TerrainOf(c, r);
        s.MapRoads.At(c, r) = RoadsOf(c, r);
        s.MapRivers.At(c, r) = RiversOf(c, r);
      }
  }

  // Empties a field and types a new value into it.
  void Field(const std::string& value) {
    Input().Key(kEsc);
    Input().Type(value);
    Input().Key(kEnter);
  }
  // Keeps the dialog from running out of input; it must return long before.
  void Guard() { Input().Wait(1000000); }

  std::string ShotPath(const std::string& name) {
    return (std::filesystem::path(FreshFolder("size_dialogs_" + name)) / "shot.bmp").string();
  }

  // Every cell of the new size holds the old words where both sizes share it,
  // terrain 0 turned into 1, and tile 1 with no roads or rivers elsewhere.
  void ExpectResizedContent(int oldW, int oldH) {
    for (int r = 0; r < s.MapCellsY; ++r)
      for (int c = 0; c < s.MapCellsX; ++c) {
        SCOPED_TRACE("cell " + std::to_string(c) + ", " + std::to_string(r));
        bool kept = c < oldW && r < oldH;
        int16_t terrain = kept ? TerrainOf(c, r) : 0;
        EXPECT_EQ(s.MapTerrain.At(c, r), terrain == 0 ? 1 : terrain);
        EXPECT_EQ(s.MapRoads.At(c, r), kept ? RoadsOf(c, r) : 0);
        EXPECT_EQ(s.MapRivers.At(c, r), kept ? RiversOf(c, r) : 0);
        if (HasFailure()) return;
      }
  }

  State s;
};

struct NewSize { int w, h; };

class ResizeTest : public SizeDialogTest, public ::testing::WithParamInterface<NewSize> {};

TEST_P(ResizeTest, KeepsSharedCellsAndFillsNewOnes) {
  const NewSize size = GetParam();
  Field(std::to_string(size.w));
  Field(std::to_string(size.h));
  Input().Key(kEnter);   // PROCEED
  Guard();
  MapSizeDialog(s);

  EXPECT_EQ(s.MapCellsX, size.w);
  EXPECT_EQ(s.MapCellsY, size.h);
  EXPECT_EQ(s.MapTerrain.Columns(), size.w);
  EXPECT_EQ(s.MapRivers.Rows(), size.h);
  EXPECT_EQ(s.ScrollMaxX, size.w * 50 - 770);   // no half-cell trim
  EXPECT_EQ(s.ScrollMaxY, size.h * 50 - 440);
  EXPECT_EQ(s.VisibleRows, 10);
  EXPECT_EQ(s.VisibleCols, 16);
  ExpectResizedContent(32, 24);
}

// Growing, shrinking, only the height, and the largest map a file holds.
INSTANTIATE_TEST_SUITE_P(Sizes, ResizeTest,
                         ::testing::Values(NewSize{40, 30}, NewSize{10, 10}, NewSize{32, 30},
                                           NewSize{185, 59}),
                         [](const ::testing::TestParamInfo<NewSize>& row) {
                           return "To" + std::to_string(row.param.w) + "x" +
                                  std::to_string(row.param.h);
                         });

TEST_F(SizeDialogTest, ConfirmationShowsBothSizesAndCancelKeepsTheMap) {
  const std::string shot = ShotPath("confirm");
  Field("32");
  Field("30");
  Input().Shot(shot);
  Input().Key(kEsc);     // CANCEL
  Guard();
  MapSizeDialog(s);

  Picture p;
  ASSERT_TRUE(ReadBmp8(shot, p));
  // Four lines of at most 20 characters: W = 22, the box at (312, 252).
  EXPECT_TRUE(TextShownAt(p, 322, 262, "Change Map Size from", 4, 3));
  EXPECT_TRUE(TextShownAt(p, 322, 278, " 32 by 24", 4, 3));
  EXPECT_TRUE(TextShownAt(p, 322, 294, "TO  32 by 30", 4, 3));
  EXPECT_EQ(s.MapCellsY, 24);
  EXPECT_EQ(s.MapTerrain.Rows(), 24);
  EXPECT_EQ(s.MapTerrain.At(0, 0), TerrainOf(0, 0));   // not even the 0 -> 1 rule ran
}

TEST_F(SizeDialogTest, SameSizeAsksNothingAndRestoresTheScreen) {
  FillBox(0, 0, 799, 599, 9);
  std::vector<uint8_t> before(PagePixels(ActiveDrawPage()), PagePixels(ActiveDrawPage()) + 480000);
  Field("32");
  Field("24");
  Guard();               // a box would wait here until the guard ran out
  MapSizeDialog(s);

  std::vector<uint8_t> after(PagePixels(ActiveDrawPage()), PagePixels(ActiveDrawPage()) + 480000);
  EXPECT_TRUE(before == after);
  EXPECT_EQ(s.MapCellsX, 32);
  EXPECT_EQ(s.MapTerrain.At(0, 0), TerrainOf(0, 0));
}

struct Refusal { const char* w; const char* h; const char* reason; };

class RefusedSizeTest : public SizeDialogTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedSizeTest, IsRefusedWithTheReasonAndTheMapStays) {
  const Refusal row = GetParam();
  const std::string shot = ShotPath("refused");
  Field(row.w);
  Field(row.h);
  Input().Shot(shot);
  Input().Key(kEnter);   // "  OK  "
  Guard();
  MapSizeDialog(s);

  Picture p;
  ASSERT_TRUE(ReadBmp8(shot, p));
  // Three lines; the reason is the longest, so the box is its length + 2 wide.
  const int w = static_cast<int>(std::string(row.reason).size()) + 2;
  const int x0 = static_cast<int>(std::nearbyint((800.0f - 8.0f * w) / 2));
  EXPECT_TRUE(TextShownAt(p, x0 + 10, 270, "Map size not changed", 4, 3));
  EXPECT_TRUE(TextShownAt(p, x0 + 10, 286, row.reason, 4, 3));
  EXPECT_EQ(s.MapCellsX, 32);
  EXPECT_EQ(s.MapCellsY, 24);
  EXPECT_EQ(s.MapTerrain.Columns(), 32);
  EXPECT_EQ(s.MapTerrain.At(0, 0), TerrainOf(0, 0));
  EXPECT_EQ(s.ScrollMaxX, 830);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, RefusedSizeTest,
    ::testing::Values(Refusal{"0", "24", "A map needs at least 1 column and 1 row"},
                      Refusal{"32", "", "A map needs at least 1 column and 1 row"},
                      Refusal{"4", "2729", "A map file holds at most 10915 cells"},
                      Refusal{"9999", "9999", "A map file holds at most 10915 cells"}),
    [](const ::testing::TestParamInfo<Refusal>& param) {
      // Stable names: ctest runs each case by the name it discovered.
      std::string w = *param.param.w ? param.param.w : "empty";
      std::string h = *param.param.h ? param.param.h : "empty";
      return "W" + w + "H" + h;
    });

// Tiles 1..3 of 50 x 50 pixels, pixel (x, y) of tile k in colour 10 + k + (x + y) % 5.
class CellSizeTest : public SizeDialogTest {
 protected:
  void SetUp() override {
    SizeDialogTest::SetUp();
    s.TileCount = 3;
    BlankTilePictures(s, s.TileCount);
    for (int k = 1; k <= s.TileCount; ++k) {
      for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) SetPixel(100 + x, 100 + y, TileColour(k, x, y));
      s.Tiles[k] = CaptureTile(100, 100, 149, 149);
    }
  }
  static int TileColour(int k, int x, int y) { return 10 + k + (x + y) % 5; }

  // Draws tile k at (0, 0) on a cleared page.
  void ShowTile(int k) {
    SetClip(0, 0, 800, 600);
    ClearClipArea(0);
    DrawTile(0, 0, s.Tiles[k]);
  }
};

struct CellSize { const char* w; const char* h; int cellW, cellH; };

class CellSizeRowTest : public CellSizeTest, public ::testing::WithParamInterface<CellSize> {};

TEST_P(CellSizeRowTest, ClampsAndRecutsTiles) {
  const CellSize row = GetParam();
  Field(row.w);
  Field(row.h);
  Guard();
  CellSizeDialog(s);

  EXPECT_EQ(s.CellW, row.cellW);
  EXPECT_EQ(s.CellH, row.cellH);
  EXPECT_EQ(s.ScrollMaxX, 32 * row.cellW - 770);
  EXPECT_EQ(s.ScrollMaxY, 24 * row.cellH - 440);
  EXPECT_EQ(s.VisibleRows, static_cast<int>(std::nearbyint(440.0f / row.cellH + 1)));
  EXPECT_EQ(s.VisibleCols, static_cast<int>(std::nearbyint(770.0f / row.cellW + 1)));
  for (int k = 1; k <= s.TileCount; ++k) {
    SCOPED_TRACE("tile " + std::to_string(k));
    EXPECT_EQ(s.Tiles[k].w, row.cellW);
    EXPECT_EQ(s.Tiles[k].h, row.cellH);
    ShowTile(k);
    // The old image stays in the top-left corner; the new size ends the picture.
    const int keepW = std::min(50, row.cellW), keepH = std::min(50, row.cellH);
    for (int y = 0; y < keepH; ++y)
      for (int x = 0; x < keepW; ++x) ASSERT_EQ(GetPixel(x, y), TileColour(k, x, y)) << x << ", " << y;
    EXPECT_EQ(GetPixel(row.cellW, 0), 0);
    EXPECT_EQ(GetPixel(0, row.cellH), 0);
  }
  EXPECT_EQ(XmsBlocksInUse(), 1);   // no block leaked: tiles hold none
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, CellSizeRowTest,
    ::testing::Values(CellSize{"5", "300", 10, 200},      // clamped both ways
                      CellSize{"40", "40", 40, 40},       // cropped
                      CellSize{"60", "60", 60, 60},       // grown: the screen fills the rest
                      CellSize{"200", "200", 200, 200},
                      CellSize{"", "50", 10, 50}),
    // "Typed5x300Gives10x200"; an empty field reads as "Empty".
    [](const ::testing::TestParamInfo<CellSize>& row) {
      const CellSize& c = row.param;
      auto typed = [](const char* field) { return *field ? std::string(field) : std::string("Empty"); };
      return "Typed" + typed(c.w) + "x" + typed(c.h) + "Gives" + std::to_string(c.cellW) + "x" +
             std::to_string(c.cellH);
    });

TEST_F(CellSizeTest, LeavingBothFieldsAsTheyAreKeepsTheTiles) {
  Input().Key(kEnter);
  Input().Key(kEnter);
  Guard();
  const TilePicture first = s.Tiles[1];
  CellSizeDialog(s);

  EXPECT_EQ(s.CellW, 50);
  EXPECT_EQ(s.CellH, 50);
  EXPECT_TRUE(s.Tiles[1] == first);
  ShowTile(2);
  EXPECT_EQ(GetPixel(49, 49), TileColour(2, 49, 49));
  EXPECT_EQ(GetPixel(50, 49), 0);
}

}  // namespace

// A size whose sheet grid holds fewer slots than there are tiles says how many
// would be lost and changes nothing on CANCEL.
TEST_F(CellSizeTest, SizeLeavingTilesWithoutASlotAsksFirst) {
  ClearTilePictures(s);
  s.TileCount = 20;
  BlankTilePictures(s, s.TileCount);
  for (int k = 1; k <= s.TileCount; ++k) s.Tiles[k] = CaptureTile(100, 100, 149, 149);
  const std::string shot = ShotPath("slots");
  Field("200");
  Field("200");
  Input().Shot(shot);
  Input().Key(kTab);     // CANCEL
  Input().Key(kEnter);
  Guard();
  CellSizeDialog(s);
  EXPECT_TRUE(BoxShown(shot, {"The tile sheet of 200 by 200 cells holds", "12 tiles: 8 of the 20 tiles would",
                              "have no slot and a save drops them", ""}));
  EXPECT_EQ(s.CellW, 50);
  EXPECT_EQ(s.CellH, 50);

  Field("200");
  Field("200");
  Input().Key(kEnter);   // PROCEED
  Guard();
  CellSizeDialog(s);
  EXPECT_EQ(s.CellW, 200);

  // With room for every tile nothing is asked.
  Field("60");
  Field("60");
  Guard();
  CellSizeDialog(s);
  EXPECT_EQ(s.CellW, 60);
}
