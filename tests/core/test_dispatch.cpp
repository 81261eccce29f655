
#include <filesystem>
#include <string>
#include <vector>

#include "core/main_loop.h"
#include "core/menus.h"
#include "model/state.h"
#include "support/core_fixture.h"
#include "support/temp_folder.h"
#include "files/map_data.h"
#include "platform/key_codes.h"
#include "model/unsaved.h"
#include "render/tile_pictures.h"

using namespace keycode;
namespace fs = std::filesystem;

namespace {

using DispatchTest = CoreTest;

TEST_F(DispatchTest, ViewTogglesRewriteTheirCaptions) {
  struct Row {
    int code;
    int State::*flag;
    int item;
    int start;
    const char* first;
    const char* second;
  };
  const Row rows[] = {
      {33, &State::ShowNumbers, 3, -1, "Nums are OFF", "Nums are  ON"},
      {32, &State::ShowHexsides, 2, 0, "HEXs are  ON", "HEXs are OFF"},
      {31, &State::ShowDots, 1, 5, "Dots are  ON", "Dots are OFF"},   // any other value becomes -1
  };
  for (const Row& r : rows) {
    s.*r.flag = r.start;
    DispatchCommand(s, r.code);
    EXPECT_EQ(s.MenuText[3][r.item], r.first) << r.code;
    EXPECT_EQ(s.*r.flag, r.start == -1 ? 0 : -1);
    DispatchCommand(s, r.code);
    EXPECT_EQ(s.MenuText[3][r.item], r.second) << r.code;
  }
}

// Captions follow a command, never the toggles alone: after a load they may be
// stale, and a BMP series that leaves the overlays as they are keeps them so.
TEST_F(DispatchTest, CancelledBmpSeriesLeavesStaleViewCaptions) {
  s.ShowDots = 0;
  s.ShowHexsides = -1;
  s.ShowNumbers = 0;
  s.MenuText[3][1] = "Dots are  ON";
  const auto captions = s.MenuText;
  Keys({kEsc});   // CANCEL
  DispatchCommand(s, 15);
  EXPECT_EQ(s.MenuText, captions);
  EXPECT_EQ(s.ShowHexsides, -1);
}

TEST_F(DispatchTest, AHexStaysWithinItsBounds) {
  struct Row {
    int cellW, start, code, result;
    const char* caption;
  };
  const Row rows[] = {
      {50, 20, 51, 21, "aHex =  21  "}, {50, 21, 51, 21, "aHex =  21  "},
      {51, 22, 51, 22, "aHex =  22  "},   // 21.5 rounds to 22
      {53, 22, 51, 22, "aHex =  22  "},   // 22.5 rounds to 22
      {50, 6, 52, 5, "aHex =  5   "},   {50, 0, 52, 0, "aHex =  0   "},
      {20, 9, 51, 6, "aHex =  6   "},   // above the bound after a smaller cell: lowered
  };
  for (const Row& r : rows) {
    s.CellW = r.cellW;
    s.aHex = r.start;
    DispatchCommand(s, r.code);
    EXPECT_EQ(s.aHex, r.result) << "CellW " << r.cellW << " from " << r.start << " code " << r.code;
    EXPECT_EQ(s.MenuText[5][3], r.caption);
  }
}

TEST_F(DispatchTest, ModeCommandsSetModeAndCaption) {
  for (int code = 21; code <= 25; ++code) {
    DispatchCommand(s, code);
    EXPECT_EQ(s.EditMode, code - 20);
    ExpectRegion(ShownPicture(), 700, 0, 799, 15, 0,
                 [&] { DrawText(700, 0, " " + s.MenuText[2][code - 20], 0, 4); });
  }
}

TEST_F(DispatchTest, QuitAndUnusedCodes) {
  std::vector<uint8_t> before = ShownPicture();
  auto captions = s.MenuText;
  for (int code : {0, 10, 20, 30, 53, 17, 26, 34, 47, 55, 65, 99}) {
    DispatchCommand(s, code);
    EXPECT_EQ(s.QuitFlag, 0) << code;
    EXPECT_EQ(s.EditMode, 1) << code;
    EXPECT_EQ(s.aHex, 6) << code;
  }
  EXPECT_EQ(s.MenuText, captions);
  EXPECT_TRUE(ShownPicture() == before) << "the screen changed";
  DispatchCommand(s, 16);
  EXPECT_EQ(s.QuitFlag, -1);
}

TEST_F(DispatchTest, AddNewCapturesTheBlockAtOneHundred) {
  SetClip(0, 0, 800, 600);
  for (int y = 100; y < 150; ++y)
    for (int x = 100; x < 150; ++x) SetPixel(x, y, (x * 7 + y * 3) % 256);
  int count = s.TileCount;
  AddNewTile(s);
  ASSERT_EQ(s.TileCount, count + 1);
  const TilePicture& tile = s.Tiles[static_cast<size_t>(s.TileCount)];
  EXPECT_EQ(tile.w, 50);
  EXPECT_EQ(tile.h, 50);
  FillBox(0, 0, 799, 599, 0);
  DrawTile(300, 300, tile);
  int wrong = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) wrong += GetPixel(300 + x, 300 + y) != ((100 + x) * 7 + (100 + y) * 3) % 256;
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(GetPixel(350, 300), 0);
  EXPECT_EQ(GetPixel(300, 350), 0);

  s.TileMax = s.TileCount;
  int blocks = XmsBlocksInUse();
  AddNewTile(s);
  EXPECT_EQ(s.TileCount, count + 1);
  EXPECT_EQ(XmsBlocksInUse(), blocks);
}

// TileMax stays as the last sheet load set it; after a smaller Tile Size a tile
// past the grid's slots would have no place on the saved sheet and be lost.
TEST_F(DispatchTest, AddNewStopsAtTheSlotsOfTheCurrentCellSize) {
  s.CellW = 200;
  s.CellH = 150;   // 4 x 4 slots
  s.TileMax = 192;
  while (s.TileCount < 15) AddNewTile(s);
  ASSERT_EQ(s.TileCount, 15);
  AddNewTile(s);
  EXPECT_EQ(s.TileCount, 16);
  int blocks = XmsBlocksInUse();
  AddNewTile(s);
  EXPECT_EQ(s.TileCount, 16);
  EXPECT_EQ(XmsBlocksInUse(), blocks);
}

TEST_F(DispatchTest, ConfirmQuit) {
  struct Row {
    std::vector<int> keys;
    int flag;
  };
  for (const Row& r : {Row{{kEsc}, 0}, Row{{kEnter}, 0}, Row{{kTab, kEnter}, -1}}) {
    Keys(r.keys);
    s.QuitFlag = -1;
    ConfirmQuit(s);
    EXPECT_EQ(s.QuitFlag, r.flag);
  }
}

TEST_F(DispatchTest, ClearMapKeepsScrollAndAsksFirst) {
  s.MapTerrain.At(3, 4) = 9;
  s.MapRoads.At(3, 4) = 5;
  s.MapRivers.At(0, 0) = 256;
  s.ScrollX = 120;
  s.ScrollY = 75;
  Keys({kEsc});   // CANCEL
  ClearMap(s);
  EXPECT_EQ(s.MapTerrain.At(3, 4), 9);
  EXPECT_EQ(s.MapRivers.At(0, 0), 256);

  Keys({kEnter});   // CLEAR has the focus
  ClearMap(s);
  EXPECT_EQ(s.MapTerrain.At(3, 4), 1);
  EXPECT_EQ(s.MapRoads.At(3, 4), 0);
  EXPECT_EQ(s.MapRivers.At(0, 0), 0);
  EXPECT_EQ(s.ScrollX, 120);
  EXPECT_EQ(s.ScrollY, 75);
}

class UnsavedChangesTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    dir = temp_folder::MakeTempFolder("unsaved");
    ASSERT_FALSE(dir.empty());
    home = fs::current_path();
    fs::current_path(dir);
  }
  // The map as it stands counts as the one last saved.
  void MarkSaved() { MarkAsSaved(s); }
  void TearDown() override {
    fs::current_path(home);
    DispatchTest::TearDown();   // first: the map's lock keeps the folder on Windows
    fs::remove_all(dir);
  }
  std::string dir;
  fs::path home;
};

TEST_F(UnsavedChangesTest, UnchangedMapAsksNothing) {
  MarkSaved();
  int64_t polls = backend.PollCount();
  CheckUnsavedChanges(s, "quiet");
  EXPECT_EQ(backend.PollCount(), polls) << "a box was shown";
  EXPECT_FALSE(fs::exists("quiet.bin"));
}

TEST_F(UnsavedChangesTest, ChangedCellAsksOnceAndSavesOnRequest) {
  MarkSaved();
  // Changes in two cells, in two layers: still one question.
  s.MapRivers.At(31, 23) = 1;
  s.MapTerrain.At(0, 1) = 2;
  Keys({kTab, kEnter});   // NO SAVE
  CheckUnsavedChanges(s, "changed");
  EXPECT_FALSE(fs::exists("changed.bin"));

  Keys({kEnter});   // SAVE
  CheckUnsavedChanges(s, "changed");
  EXPECT_TRUE(fs::exists("changed.bin"));
  int64_t polls = backend.PollCount();
  CheckUnsavedChanges(s, "changed");
  EXPECT_EQ(backend.PollCount(), polls) << "asked again after saving";
}

// Loading another map would drop the changes: the question comes first.
TEST_F(UnsavedChangesTest, LoadOffersToSaveAChangedMapFirst) {
  s.TilesFileName = "maptiles";
  MarkSaved();
  s.MapTerrain.At(0, 1) = 2;
  Keys({kEnter});        // SAVE
  backend.Wait(4000);    // the "Map saved" notice times out
  Keys({kEnter});        // the name dialog keeps the name
  DispatchCommand(s, 12);
  EXPECT_TRUE(fs::exists("maptiles.bin"));
  EXPECT_EQ(s.MapTerrain.At(0, 1), 2) << "the saved map was loaded back";
  EXPECT_EQ(backend.StepsLeft(), 0u);
}

TEST_F(UnsavedChangesTest, ShortStoredImageCountsAsChanged) {
  MarkSaved();
  s.Saved->MapTerrain.Resize(10, 1);   // the saved map holds only ten cells
  Keys({kTab, kEsc, kEnter});   // Esc is refused: no CANCEL; Enter takes NO SAVE
  CheckUnsavedChanges(s, "short");
  EXPECT_EQ(backend.StepsLeft(), 0u);
  EXPECT_FALSE(fs::exists("short.bin"));
}

}  // namespace
