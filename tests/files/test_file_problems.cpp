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
// them, and the load leaves the screen as it found it.
TEST_F(FilesTest, SheetAndPaletteProblemsAreTypedAndNothingIsShown) {
  s.CellW = s.CellH = 50;
  s.TileCount = 4;
  WriteBytes("maptiles.bmp", {'B', 'M', 1, 2, 3});
  WriteBytes("maptiles.pal", {'1', '\r', '\n'});
  SetClip(0, 0, 800, 600);
  FillBox(0, 0, 799, 599, 7);
  const std::vector<uint8_t> before(PagePixels(ShownPage()), PagePixels(ShownPage()) + kScreenW * kScreenH);
  FileProblems problems;
  LoadTileSheet(s, "maptiles", problems);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].kind, FileProblemKind::kSheetUnreadable);
  EXPECT_EQ(problems[0].file, "maptiles.bmp");
  EXPECT_FALSE(problems[0].reason.empty());
  EXPECT_EQ(problems[1].kind, FileProblemKind::kPaletteUnreadable);
  EXPECT_EQ(problems[1].file, "maptiles.pal");
  EXPECT_TRUE(LeftOutOfTheLoad(problems[0]) && LeftOutOfTheLoad(problems[1]));
  EXPECT_EQ(ProblemLine(problems[1]),
            "maptiles.pal: Palette file could not be read: " + problems[1].reason);
  const std::vector<uint8_t> after(PagePixels(ShownPage()), PagePixels(ShownPage()) + kScreenW * kScreenH);
  EXPECT_TRUE(before == after);
}

}  // namespace
