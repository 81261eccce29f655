// The palette reader shared by both editors.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/kit_fixture.h"
#include "tiles/color_editor.h"

namespace {

class PaletteReader : public KitTest {
 protected:
  void SetUp() override {
    // The reader and writer get bare file names, so each test works in its own folder, named by
    // process id so that parallel runs don't meet.
    KitTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("palette-reader-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    // Step out first, so that the folder being removed is no longer the working one.
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
    KitTest::TearDown();
  }
  std::filesystem::path dir, old;
};

// Every component value 0..63 in every position, with one- and two-digit
// fields next to each other in all orders.
int PatternComponent(int entry, int c) {
  // The multipliers are odd, so over 256 entries each component takes every value 0..63 four
  // times. Entry 10 gives 10, 73 % 64 = 9 and 135 % 64 = 7.
  const int mul[3] = {1, 7, 13}, add[3] = {0, 3, 5};
  return (mul[c] * entry + add[c]) % 64;
}

TEST_F(PaletteReader, FileCutsGiveBackEveryValue) {
  for (int e = 0; e < 256; ++e)
    SetPaletteEntry(e, PatternComponent(e, 0), PatternComponent(e, 1), PatternComponent(e, 2));
  ASSERT_TRUE(SavePaletteText("pattern.txt"));
  // Wipes the display palette, so that matching values can only have come from the file.
  for (int e = 0; e < 256; ++e) SetPaletteEntry(e, 33, 33, 33);

  int16_t pal[256][3] = {};
  ASSERT_TRUE(ReadPaletteFile("pattern.txt", pal));
  for (int e = 0; e < 256; ++e)
    for (int c = 0; c < 3; ++c) ASSERT_EQ(pal[e][c], PatternComponent(e, c)) << "entry " << e << " component " << c;
}

TEST_F(PaletteReader, ShortOrMissingFileIsRefusedAndLeavesTheTable) {
  {
    std::ofstream out("short.txt", std::ios::binary);
    // One line short of the 256 needed.
    for (int e = 0; e < 255; ++e) out << " 10 09  42\r\n";
  }
  int16_t pal[256][3];
  // 7 occurs nowhere in the short file, so a partly filled table would show.
  for (auto& entry : pal) entry[0] = entry[1] = entry[2] = 7;
  EXPECT_FALSE(ReadPaletteFile("short.txt", pal));
  EXPECT_FALSE(ReadPaletteFile("missing.txt", pal));
  for (auto& entry : pal) ASSERT_TRUE(entry[0] == 7 && entry[1] == 7 && entry[2] == 7);
}

TEST_F(PaletteReader, ReadsTheDisplayWhenTheScratchFileCannotBeWritten) {
  // Three different patterns, so swapped components show up: entry 70 is 6, 57, 17.
  for (int e = 0; e < 256; ++e) SetPaletteEntry(e, e % 64, 63 - e % 64, (e / 4) % 64);
  std::filesystem::create_directory("tempPAL.txt");  // in the way of the file
  int16_t pal[256][3] = {};
  ReadPalette(pal);
  for (int e = 0; e < 256; ++e) {
    ASSERT_EQ(pal[e][0], e % 64) << e;
    ASSERT_EQ(pal[e][1], 63 - e % 64) << e;
    ASSERT_EQ(pal[e][2], (e / 4) % 64) << e;
  }
}

}  // namespace
