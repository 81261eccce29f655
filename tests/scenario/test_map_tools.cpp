// The tools of Add Tile mode as the user sees them, on the largest map (the
// example map's terrain repeated over 185 x 59 cells): the brush caption, a
// selection, the overview; and the files a save writes after undoing one.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/replay.h"

namespace fs = std::filesystem;

namespace {

constexpr int kColumns = 185, kRows = 59;

int16_t Word(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int16_t>(b[at] | b[at + 1] << 8);
}

// A folder with the example's tile sheet and palette, and a map file of the
// largest size whose cells repeat the example map's.
std::string LargestMapFolder(const std::string& name) {
  const std::string folder = FreshFolder(name);
  for (const char* file : {"maptiles.bmp", "maptiles.pal"})
    fs::copy_file(ExampleFolder() + "/" + file, folder + "/" + file);
  const std::vector<uint8_t> example = ReadBytes(ExampleFolder() + "/maptiles.bin");
  const int exColumns = Word(example, 7), exRows = Word(example, 9);
  std::vector<int16_t> header;
  for (int k = 0; k < 15; ++k) header.push_back(Word(example, 7 + 2 * static_cast<size_t>(k)));
  header[0] = kColumns;
  header[1] = kRows;
  std::vector<int16_t> cells;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const size_t at = 47 + 6 * static_cast<size_t>((r % exRows) * exColumns + c % exColumns);
      cells.push_back(Word(example, at));
      cells.push_back(0);
      cells.push_back(0);
    }
  WriteBytes(folder + "/maptiles.bin", MapFileBytes(header, cells));
  return folder;
}

Picture Shot(const std::string& file) {
  Picture p;
  EXPECT_TRUE(ReadBmp8(file, p)) << file;
  return p;
}

int MapWindowDifferences(const Picture& a, const Picture& b) {
  int n = 0;
  for (int y = 100; y < 540; ++y)
    for (int x = 10; x < 780; ++x) n += PixelAt(a, x, y) != PixelAt(b, x, y);
  return n;
}

TEST(MapToolsScenario, BrushCaptionSelectionAndOverviewOfTheLargestMap) {
  const std::string folder = LargestMapFolder("tools_largest");
  const ReplayRun run = RunReplay(folder,
                                  "key Enter\n"          // the credits
                                  "key 02\n"
                                  "key 02\n"
                                  "move 300 300\n"
                                  "shot brush.bmp\n"
                                  "ctrl down\n"
                                  "move 200 200\n"
                                  "press\n"
                                  "move 300 260\n"
                                  "move 420 330\n"
                                  "release\n"
                                  "ctrl up\n"
                                  "wait 300\n"
                                  "shot selection.bmp\n"
                                  "key F6\n"             // nothing changed: no question
                                  "shot reloaded.bmp\n"
                                  "key F2\n"
                                  "shot overview.bmp\n"
                                  "click 400 250\n"
                                  "shot moved.bmp\n"
                                  "key F2\n"
                                  "key Esc\n"           // closes it, and quits nothing
                                  "shot back_by_key.bmp\n"
                                  "key F2\n"
                                  "click 400 250 right\n"
                                  "shot back_by_right.bmp\n");
  ASSERT_EQ(run.status, 0) << run.output;

  const Picture brush = Shot(folder + "/brush.bmp");
  EXPECT_TRUE(TextShownAt(brush, 628, 0, " Brush 19", 0, 4));
  EXPECT_TRUE(TextShownAt(brush, 700, 0, " Add Tile", 0, 4));
  EXPECT_TRUE(TextShownAt(brush, 0, 16, "Brush  : 19", 3, 0));

  // The map is as it was; only the outline is drawn over it.
  const Picture selection = Shot(folder + "/selection.bmp");
  EXPECT_TRUE(TextShownAt(selection, 116, 16, "Selected 6 x 4: Ctrl+C copies, Ctrl+X cuts", 12, 0));
  EXPECT_GT(MapWindowDifferences(selection, brush), 200);
  // A load drops it.
  EXPECT_EQ(MapWindowDifferences(Shot(folder + "/reloaded.bmp"), brush), 0);

  // 9,250 x 2,950 map pixels at 770 / 9,250: 770 x 245 screen pixels from
  // y 197, the view's rectangle at its top-left corner.
  const Picture overview = Shot(folder + "/overview.bmp");
  EXPECT_TRUE(TextShownAt(overview, 0, 580, "Overview: click a place to go there.", 4, 0));
  int background = 0, picture = 0;
  for (int x = 10; x < 780; ++x) {
    background += PixelAt(overview, x, 150) == 0;
    for (int y = 200; y < 440; y += 10) picture += PixelAt(overview, x, y) != 0;
  }
  EXPECT_EQ(background, 770);
  EXPECT_GT(picture, 770 * 24 * 9 / 10);
  // The rectangle: 770 x 440 at scroll 0 is 64 x 37, a light line with a
  // dark one inside it.
  EXPECT_EQ(PixelAt(overview, 40, 197), 4);
  EXPECT_EQ(PixelAt(overview, 40, 198), 0);
  EXPECT_EQ(PixelAt(overview, 10, 220), 4);
  EXPECT_EQ(PixelAt(overview, 73, 220), 4);

  // The click centred the view on (400 - 10) / 0.0832 = 4,686, (250 - 197) / 0.0832 = 637.
  const Picture moved = Shot(folder + "/moved.bmp");
  EXPECT_GT(MapWindowDifferences(moved, brush), 770 * 440 / 2);
  EXPECT_TRUE(TextShownAt(moved, 0, 580, "To Scroll use Arrow Keys", 4, 0));
  // A key or the right button closes it as it was.
  for (const char* back : {"back_by_key.bmp", "back_by_right.bmp"})
    EXPECT_EQ(Shot(folder + "/" + back).pixels, moved.pixels) << back;
}

// The map file a save writes: as loaded, after an edit, after undoing and
// redoing it.
std::vector<uint8_t> SavedAfter(const std::string& name, const std::string& keys) {
  const std::string folder = FreshFolder(name);
  // File by file: mingw's C++ library will not copy a file into a folder.
  for (const auto& f : fs::directory_iterator(ExampleFolder())) {
    fs::copy_file(f.path(), fs::path(folder) / f.path().filename());
  }
  const ReplayRun run = RunReplay(folder, "key Enter\n" + keys + "key F7\nwait 100\n");
  EXPECT_EQ(run.status, 0) << run.output;
  return ReadBytes(folder + "/maptiles.bin");
}

TEST(MapToolsScenario, UndoneToolsSaveTheMapByteForByte) {
  // Picks the forest, fills the grass with it.
  const std::string fill = "ctrl down\nclick 440 300 right\nctrl up\nshift down\nclick 300 300\nshift up\n";
  const std::string paste =
      "ctrl down\nmove 200 200\npress\nmove 420 330\nrelease\nctrl up\nkey 03\nmove 560 250\nkey 22\n";
  const std::vector<uint8_t> loaded = SavedAfter("tools_saved_loaded", "");
  ASSERT_FALSE(loaded.empty());
  for (const auto& [what, keys] : {std::pair{"fill", fill}, std::pair{"paste", paste}}) {
    const std::vector<uint8_t> edited = SavedAfter(std::string("tools_saved_") + what, keys);
    EXPECT_NE(edited, loaded) << what;
    EXPECT_EQ(SavedAfter(std::string("tools_undone_") + what, keys + "key 26\n"), loaded) << what;
    EXPECT_EQ(SavedAfter(std::string("tools_redone_") + what, keys + "key 26\nkey 25\n"), edited) << what;
  }
}

}  // namespace
