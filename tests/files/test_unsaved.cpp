// What counts as unsaved: a map loaded from its files is saved until any part
// of what those files hold moves away from them.
#include <functional>

#include "support/files_fixture.h"
#include "files/map_data.h"
#include "files/tile_sheet.h"
#include "model/unsaved.h"
#include "platform/key_codes.h"
#include "platform/kit.h"
#include "render/tile_pictures.h"
#include "render/shown_colours.h"
#include "screens/file_problem_boxes.h"
#include "screens/map_save.h"

namespace {

// A 20 x 20 map file whose header words are all 0 (loading gives the
// defaults), with a generated tile sheet beside it.
class UnsavedTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    WriteBytes("maptiles.bin", MapFileBytes({}, PlainCells(400)));
    s.TilesFileName = "maptiles";
    OpenMapData(s, "maptiles");
    OpenTileSheet(s, "maptiles");
  }
};

TEST_F(UnsavedTest, LoadedMapIsSavedAndAFreshBlankMapIsNot) {
  EXPECT_EQ(s.CellW, 50);   // a stored 0 became the default ...
  EXPECT_FALSE(AnythingUnsaved(s)) << "... and that is no change";

  State blank;
  SetBlankMap(blank);
  EXPECT_TRUE(AnythingUnsaved(blank));
}

struct Change {
  const char* what;
  std::function<void(State&)> apply;
};

TEST_F(UnsavedTest, EveryPartOfTheFilesCounts) {
  const Change changes[] = {
      {"terrain", [](State& m) { m.MapTerrain.At(3, 4) = 2; }},
      {"road", [](State& m) { m.MapRoads.At(19, 19) = 4; }},
      {"river", [](State& m) { m.MapRivers.At(0, 0) = 1; }},
      {"cell width", [](State& m) { m.CellW = 40; }},
      {"cell height", [](State& m) { m.CellH = 60; }},
      {"prime offset", [](State& m) { m.CoordParams[1] = 101; }},
      {"numbering", [](State& m) { m.CoordParams[3] = 7; }},
      {"dots", [](State& m) { m.ShowDots = -1; }},
      {"hexsides", [](State& m) { m.ShowHexsides = -1; }},
      {"aHex", [](State& m) { m.aHex = 7; }},
      {"grain", [](State& m) { m.MapGrain = 1; }},
      {"tile count", [](State& m) { m.TileCount = 10; }},
      {"tile picture",
       [](State& m) {
         DrawTile(0, 0, m.Tiles[9]);
         SetPixel(17, 23, GetPixel(17, 23) + 1);   // one pixel of tile 9
         m.Tiles[9] = CaptureTile(0, 0, 49, 49);
       }},
      {"tile colour", [](State& m) { SetMapColour(m, 9, 1, 2, 3); }},
      {"overlay colour", [](State& m) { SetMapColour(m, 201, 63, 0, 0); }},
  };
  uint8_t palette[256][3];
  KitPalette(palette);
  for (const Change& c : changes) {
    for (int i = 0; i < 256; ++i) SetPaletteEntry(i, palette[i][0], palette[i][1], palette[i][2]);
    OpenMapData(s, "maptiles");
    OpenTileSheet(s, "maptiles");
    ASSERT_FALSE(AnythingUnsaved(s)) << c.what;
    c.apply(s);
    EXPECT_TRUE(AnythingUnsaved(s)) << c.what;
  }
}

// A save makes the new state the saved one; a failed save leaves it unsaved.
TEST_F(UnsavedTest, SaveTakesTheNewStateAndAFailedSaveDoesNot) {
  s.MapTerrain.At(1, 1) = 2;
  SetMapColour(s, 201, 0, 63, 0);
  std::filesystem::create_directory("broken.bin");   // a folder where the map file goes
  Input().Key(keycode::kEnter);   // the "Map not saved" box
  EXPECT_FALSE(SaveMapData(s, "broken"));
  EXPECT_TRUE(AnythingUnsaved(s));

  Input().Wait(4000);   // the "Map saved" notice times out
  EXPECT_TRUE(SaveMapData(s, "maptiles"));
  EXPECT_FALSE(AnythingUnsaved(s));
}

}  // namespace
