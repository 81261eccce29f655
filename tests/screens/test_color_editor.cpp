// The palette reader shared by both editors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/kit_fixture.h"
#include "screens/color_editor.h"
#include "platform/safe_files.h"

namespace {

class PaletteReader : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    WorkInFreshFolder();
  }
};

// Every component value 0..63 in every position, with one- and two-digit
// fields next to each other in all orders.
int PatternComponent(int entry, int c) {
  const int mul[3] = {1, 7, 13}, add[3] = {0, 3, 5};
  return (mul[c] * entry + add[c]) % 64;
}

TEST_F(PaletteReader, FileCutsGiveBackEveryValue) {
  for (int e = 0; e < 256; ++e)
    SetPaletteEntry(e, PatternComponent(e, 0), PatternComponent(e, 1), PatternComponent(e, 2));
  ASSERT_TRUE(SavePaletteText("pattern.txt"));
  for (int e = 0; e < 256; ++e) SetPaletteEntry(e, 33, 33, 33);

  int16_t pal[256][3] = {};
  ASSERT_TRUE(ReadPaletteFile("pattern.txt", pal));
  for (int e = 0; e < 256; ++e)
    for (int c = 0; c < 3; ++c) ASSERT_EQ(pal[e][c], PatternComponent(e, c)) << "entry " << e << " component " << c;
}

TEST_F(PaletteReader, ShortOrMissingFileIsRefusedAndLeavesTheTable) {
  {
    std::ofstream out("short.txt", std::ios::binary);
    for (int e = 0; e < 255; ++e) out << " 10 09  42\r\n";
  }
  int16_t pal[256][3];
  for (auto& entry : pal) entry[0] = entry[1] = entry[2] = 7;
  EXPECT_FALSE(ReadPaletteFile("short.txt", pal));
  EXPECT_FALSE(ReadPaletteFile("missing.txt", pal));
  for (auto& entry : pal) ASSERT_TRUE(entry[0] == 7 && entry[1] == 7 && entry[2] == 7);
}

// Two editors in one folder: the scratch palette another one keeps there is
// neither read nor written by this one, and CANCEL gives back this editor's
// own colours from memory.
TEST_F(PaletteReader, AnotherEditorsScratchPaletteIsNeitherReadNorWritten) {
  for (int e = 0; e < 256; ++e) SetPaletteEntry(e, 10, 20, 30);
  ASSERT_TRUE(SavePaletteText("tempPAL.txt"));
  std::ifstream in("tempPAL.txt", std::ios::binary);
  const std::string theirs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (int e = 0; e < 256; ++e)
    SetPaletteEntry(e, PatternComponent(e, 0), PatternComponent(e, 1), PatternComponent(e, 2));

  int16_t pal[256][3] = {};
  ReadPalette(pal);
  State s;
  s.ScreenXms = XmsAlloc(480000);
  Input().Click(322, 218);               // CenterDot red
  Input().Click(270 + 30 * 5 + 12, 363);  // " 63"
  Input().Click(240, 390);               // CANCEL
  EditColors(s, "maptiles");
  EXPECT_EQ(s.Palette[202][0], 63) << "the step did not reach the dialog";
  for (int e = 0; e < 256; ++e) {
    int rgb[3];
    GetPaletteEntry(e, rgb[0], rgb[1], rgb[2]);
    for (int c = 0; c < 3; ++c) {
      ASSERT_EQ(pal[e][c], PatternComponent(e, c)) << "read: entry " << e << " component " << c;
      ASSERT_EQ(rgb[c], PatternComponent(e, c)) << "cancelled: entry " << e << " component " << c;
    }
  }
  std::ifstream after("tempPAL.txt", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()),
            theirs);
  std::vector<std::string> files;
  for (const auto& f : std::filesystem::directory_iterator(".")) files.push_back(f.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"tempPAL.txt"});
}

// No file written while this lives may grow past a few bytes.
class FileSizeLimit {
 public:
  FileSizeLimit() { SetDiskRoomForTest(16); }
  ~FileSizeLimit() { SetDiskRoomForTest(-1); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
};

// A scratch file left by an earlier session must not stand in for the colours
// the dialog opened with when it could not be rewritten.
TEST_F(PaletteReader, CancelGoesBackToTheEntryColoursWhenTheScratchFileIsStale) {
  for (int e = 0; e < 256; ++e) SetPaletteEntry(e, 10, 20, 30);
  ASSERT_TRUE(SavePaletteText("tempPAL.txt"));
  for (int e = 0; e < 256; ++e)
    SetPaletteEntry(e, PatternComponent(e, 0), PatternComponent(e, 1), PatternComponent(e, 2));

  State s;
  s.ScreenXms = XmsAlloc(480000);
  Input().Click(322, 218);               // CenterDot red
  Input().Click(270 + 30 * 5 + 12, 363);  // " 63"
  Input().Click(240, 390);               // CANCEL
  {
    FileSizeLimit limit;
    ASSERT_FALSE(SavePaletteText("probe.txt")) << "the size limit does not stop writes";
    EditColors(s, "maptiles");
  }
  EXPECT_EQ(s.Palette[202][0], 63) << "the step did not reach the dialog";
  for (int e = 0; e < 256; ++e) {
    int rgb[3];
    GetPaletteEntry(e, rgb[0], rgb[1], rgb[2]);
    for (int c = 0; c < 3; ++c)
      ASSERT_EQ(rgb[c], PatternComponent(e, c)) << "entry " << e << " component " << c;
  }
}

}  // namespace
