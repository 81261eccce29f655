// Loading says what went wrong as data: the kind, the file and the system's
// reason, with no box and nothing drawn over the user's screen.
#include <filesystem>
#include <functional>
#include <string>

#include "support/files_fixture.h"
#include "files/file_problems.h"
#include "files/map_data.h"
#include "files/map_set_load.h"
#include "files/tile_sheet.h"
#include "platform/kit.h"

namespace {

TEST_F(FilesTest, MapFileProblemsAreTypedAndLeaveABlankMap) {
  struct Row {
    const char* what;
    std::function<void()> make;
    FileProblemKind kind;
    bool hasReason;
  } rows[] = {
      {"missing", [] {}, FileProblemKind::kMapNotFound, false},
      {"over the size of any map file",
       [] { WriteBytes("maptiles.bin", std::vector<uint8_t>(65665, 0)); },
       FileProblemKind::kMapTooLarge, true},
      {"more cells than a file holds",
       [] { WriteBytes("maptiles.bin", MapFileBytes({200, 200}, PlainCells(0))); },
       FileProblemKind::kMapTooLarge, false},
      {"cut short", [] { WriteBytes("maptiles.bin", MapFileBytes({}, PlainCells(10))); },
       FileProblemKind::kMapDamaged, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::filesystem::remove_all("maptiles.bin");
    r.make();
    s.MapCellsX = 5;
    FileProblems problems;
    LoadMapData(s, "maptiles", problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, r.kind);
    EXPECT_EQ(problems[0].file, "maptiles.bin");
    EXPECT_EQ(problems[0].reason.empty(), !r.hasReason) << problems[0].reason;
    EXPECT_EQ(s.MapCellsX, 32) << "the blank map";
  }
  WriteBytes("maptiles.bin", MapFileBytes({}, PlainCells(400)));
  FileProblems none;
  LoadMapData(s, "maptiles", none);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(s.MapCellsX, 20);
}

// The sheet's and the palette's problems come in the order the boxes showed
// them; the load reads the sheet into the document and leaves the screen,
// its pixels and its colours, as it found them.
TEST_F(FilesTest, SheetAndPaletteProblemsAreTypedAndNothingIsShown) {
  s.CellW = s.CellH = 50;
  s.TileCount = 4;
  std::vector<uint8_t> pixels(static_cast<size_t>(kScreenW) * kScreenH, 0);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) pixels[static_cast<size_t>(y) * kScreenW + x] = 77;
  uint8_t table[256][3] = {};
  table[77][0] = 10, table[77][1] = 20, table[77][2] = 30;
  WriteBytes("maptiles.bmp", EncodeBmp(pixels.data(), table));
  WriteBytes("maptiles.pal", {'1', '\r', '\n'});
  SetPaletteEntry(77, 1, 1, 1);
  SetClip(0, 0, 800, 600);
  FillBox(0, 0, 799, 599, 7);
  const std::vector<uint8_t> before(PagePixels(ShownPage()), PagePixels(ShownPage()) + kScreenW * kScreenH);

  FileProblems problems;
  LoadTileSheet(s, "maptiles", problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].kind, FileProblemKind::kPaletteUnreadable);
  EXPECT_EQ(problems[0].file, "maptiles.pal");
  EXPECT_TRUE(LeftOutOfTheLoad(problems[0]));
  EXPECT_EQ(ProblemLine(problems[0]),
            "maptiles.pal: Palette file could not be read: " + problems[0].reason);
  EXPECT_EQ(s.Tiles[1].pixels, std::vector<uint8_t>(2500, 77));
  EXPECT_EQ(s.Colours[77][0], 10);
  EXPECT_EQ(s.Colours[77][2], 30);

  const std::vector<uint8_t> after(PagePixels(ShownPage()), PagePixels(ShownPage()) + kScreenW * kScreenH);
  EXPECT_TRUE(before == after);
  int r, g, b;
  GetPaletteEntry(77, r, g, b);
  EXPECT_EQ(r + g + b, 3) << "the screen's colours stay until the caller shows the map's";

  // A sheet that cannot be read comes first, then the palette.
  WriteBytes("maptiles.bmp", {'B', 'M', 1, 2, 3});
  problems.clear();
  LoadTileSheet(s, "maptiles", problems);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].kind, FileProblemKind::kSheetUnreadable);
  EXPECT_FALSE(problems[0].reason.empty());
  EXPECT_EQ(problems[1].kind, FileProblemKind::kPaletteUnreadable);
}

}  // namespace
