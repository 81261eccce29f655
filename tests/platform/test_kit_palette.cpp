// Colour registers and palette text files.
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <fstream>
#include <iterator>

#include "support/kit_unit_fixture.h"
#include "support/temp_folder.h"

namespace {

using temp_folder::ReadText;
using temp_folder::WriteText;

using namespace kit_tests;

using KitPaletteText = KitUnitTest;

// Nothing is added between the copies, so the line must bring its own \r\n; a count of zero or
// less gives an empty string.
std::string Lines(int n, const std::string& line) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line;
  return s;
}

TEST_F(KitPaletteText, RegistersKeepSixBits) {
  // Only the low six bits of each part survive: 64 & 63 is 0 and 130 & 63 is 2, while 63 passes
  // unchanged. Values wrap instead of being clamped.
  SetPaletteEntry(7, 63, 64, 130);
  ExpectEntry(7, 63, 0, 2);
  SetPaletteEntry(255, 1, 2, 3);
  ExpectEntry(255, 1, 2, 3);
}

TEST_F(KitPaletteText, WritesTheFieldLayout) {
  std::string file = TempDir() + "/p.pal";
  ASSERT_TRUE(SavePaletteText(file));
  // The expected text relies on all 256 registers being zero when the test starts.
  EXPECT_EQ(ReadText(file), Lines(256, "00 00 00\r\n"));

  SetPaletteEntry(0, 63, 5, 10);
  SetPaletteEntry(1, 63, 63, 63);
  SetPaletteEntry(2, 10, 9, 42);
  ASSERT_TRUE(SavePaletteText(file));
  // A value under 10 takes two characters with a leading zero, and a larger one takes a space and
  // two digits; one more space separates the fields. So 63, 5, 10 becomes " 63", "05" and " 10",
  // joined as " 63 05  10".
  EXPECT_EQ(ReadText(file),
            " 63 05  10\r\n 63  63  63\r\n 10 09  42\r\n" + Lines(253, "00 00 00\r\n"));
}

TEST_F(KitPaletteText, EveryValueRoundTripsInEveryPosition) {
  std::string file = TempDir() + "/p.pal";
  // Where blue starts depends on how wide green is, so every green and blue
  // pair is tried, with red running through all its values alongside.
  for (int pass = 0; pass < 16; ++pass) {
    // For a fixed green, 64 consecutive n run blue through all its values, shifted by green so
    // that red and blue differ on most lines. For example n = 65 gives red 1, green 1, blue 2.
    auto value = [pass](int i, int c) {
      int n = pass * 256 + i;  // 0..4095: one green, blue pair each
      return c == 0 ? n % 64 : c == 1 ? n / 64 : (n + n / 64) % 64;
    };
    for (int i = 0; i < 256; ++i) SetPaletteEntry(i, value(i, 0), value(i, 1), value(i, 2));
    ASSERT_TRUE(SavePaletteText(file));
    // Overwriting every entry first means a load that leaves registers alone cannot pass on the
    // values set before the save.
    for (int i = 0; i < 256; ++i) SetPaletteEntry(i, 33, 33, 33);
    ASSERT_TRUE(LoadPaletteText(file));
    for (int i = 0; i < 256; ++i) ExpectEntry(i, value(i, 0), value(i, 1), value(i, 2));
  }
}

TEST_F(KitPaletteText, ReaderTakesItemsAndFixedCharacterPositions) {
  struct Case { const char* first; int r, g, b; };
  // Once leading blanks are gone, red is read from characters 1 to 3, green from 4 to 6 and blue
  // from 8 to 10; character 7 is skipped. "12345678901" therefore gives 123, 456 and 890, which
  // six bits cut to 59, 8 and 58.
  for (Case c : {Case{" 63 05  10\r\n", 63, 5, 10},
                 Case{"\t  63 05  10   \r\n", 63, 5, 10},   // leading tab, trailing blanks
                 Case{"\n\n 10 09  42\r\n", 10, 9, 42},      // empty lines before it
                 Case{" 63 05  10\n", 63, 5, 10},             // line feed only
                 Case{"\"05 06 07\" and more\r\n", 5, 6, 7},  // a quoted item
                 Case{"1.5 2.5 3.5\r\n", 1, 2, 3},            // fractions dropped
                 Case{"12345678901\r\n", 123 & 63, 456 & 63, 890 & 63}}) {
    SCOPED_TRACE(c.first);
    std::string file = TempDir() + "/p.pal";
    // The tested item fills entry 0, and 255 plain lines bring the file to the 256 entries the
    // loader insists on.
    WriteText(file, c.first + Lines(255, "00 01 02\r\n"));
    ASSERT_TRUE(LoadPaletteText(file));
    ExpectEntry(0, c.r, c.g, c.b);
    ExpectEntry(255, 0, 1, 2);
  }

  // A comma ends an item; what follows it is the next entry's item.
  std::string file = TempDir() + "/p.pal";
  // The comma splits the first line into two items, so 254 more complete the palette. Blue of the
  // first is 6, not 56, because the 5 stands at the skipped character 7.
  WriteText(file, "12 34 56, 01 02  03\r\n" + Lines(254, "00 01 02\r\n"));
  ASSERT_TRUE(LoadPaletteText(file));
  ExpectEntry(0, 12, 34, 6);
  ExpectEntry(1, 1, 2, 3);
  ExpectEntry(255, 0, 1, 2);
}

TEST_F(KitPaletteText, ShortOrNonNumericFilesAreRefusedAndChangeNothing) {
  // Entry 0 precedes the bad colour 100 and entry 200 follows it. Both must survive, so the loader
  // may set registers only once the whole file has been accepted.
  SetPaletteEntry(0, 1, 2, 3);
  SetPaletteEntry(200, 4, 5, 6);
  struct Case { std::string text, message; };
  // Colours are counted from 0. "1 2 3" fails on blue because its five characters end before
  // position 8. A leading \r\n counts as an empty item, unlike the bare line feeds skipped in the
  // reader test.
  for (const Case& c : {Case{Lines(255, " 10 10  10\r\n"), "only 255 of its 256"},
                        Case{"", "only 0 of its 256"},
                        Case{Lines(100, " 10 10  10\r\n") + "abc def ghi\r\n" +
                                 Lines(155, " 10 10  10\r\n"), "colour 100 has no number for red"},
                        Case{"1 2 3\r\n" + Lines(255, " 10 10  10\r\n"), "colour 0 has no number for blue"},
                        Case{" 10 10\r\n" + Lines(255, " 10 10  10\r\n"), "no number for blue"},
                        Case{"\r\n" + Lines(255, " 10 10  10\r\n"), "colour 0 has no number for red"}}) {
    std::string file = TempDir() + "/bad.pal";
    WriteText(file, c.text);
    std::string error;
    EXPECT_FALSE(LoadPaletteText(file, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find(file), std::string::npos) << error;
    ExpectEntry(0, 1, 2, 3);
    ExpectEntry(200, 4, 5, 6);
  }
  std::string error;
  EXPECT_FALSE(LoadPaletteText(TempDir() + "/missing.pal", &error));
  EXPECT_NE(error.find("missing.pal"), std::string::npos);
  EXPECT_NE(error.find("No such file"), std::string::npos);
}

TEST_F(KitPaletteText, WritingReplacesTheFileWholeAndReportsFailures) {
  std::string dir = TempDir();
  std::string file = dir + "/p.pal";
  WriteText(file, "old contents that are longer than nothing");
  ASSERT_TRUE(SavePaletteText(file));
  EXPECT_EQ(ReadText(file), Lines(256, "00 00 00\r\n"));
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1);  // no temporary file left behind

  std::string error;
  EXPECT_FALSE(SavePaletteText(dir + "/no-such-folder/p.pal", &error));
  EXPECT_NE(error.find("no-such-folder/p.pal"), std::string::npos) << error;
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

// Left out on Windows (named in tests/windows-excluded.txt): a folder's
// permission bits are POSIX's.
#ifndef _WIN32
TEST_F(KitPaletteText, AFolderThatCannotBeWrittenToKeepsTheOldFile) {
  // Permission bits do not stop root, so the save would succeed and the test would fail for no
  // good reason.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  std::string dir = TempDir();
  std::string file = dir + "/p.pal";
  WriteText(file, "old contents");
  ::chmod(dir.c_str(), 0500);
  std::string error;
  // The old file itself is still writable; only adding or renaming names in the folder is denied.
  // The check must not be an ASSERT, which would return before the folder gets its permissions
  // back.
  EXPECT_FALSE(SavePaletteText(file, &error));
  ::chmod(dir.c_str(), 0700);
  EXPECT_EQ(ReadText(file), "old contents");
}
#endif

}  // namespace
