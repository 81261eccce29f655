/*
 * Checks the map data file at two levels. Some tests encode a State to bytes or decode bytes to
 * words purely in memory; the others write real files into the fixture's fresh folder and go
 * through OpenMapData and SaveMapData. Those calls can put up a box that a key closes, so a test
 * queues its screenshot and key first, makes the call, and reads the shot last. All offsets follow
 * one layout: a 7-byte block header, 20 header words from byte 7, then cell records of three words
 * (terrain, roads, rivers) from byte 47.
 */
#include <filesystem>

#include "support/files_fixture.h"
#include "files/map_data.h"
#include "model/map_format.h"
#include "files/tile_sheet.h"
#include "platform/key_codes.h"
#include "platform/kit.h"
#include "screens/file_problem_boxes.h"
#include "screens/map_save.h"

namespace fs = std::filesystem;

namespace {

// Every cell different, with negative terrain and both kinds of side bits.
void FillPattern(State& s) {
  for (int y = 0; y < s.MapCellsY; ++y)
    for (int x = 0; x < s.MapCellsX; ++x) {
      // Values lie between -50 and 249, so the sign has to survive the 16-bit encoding as well.
      s.MapTerrain.At(x, y) = static_cast<int16_t>((x * 7 + y * 13) % 300 - 50);
      // Each byte holds six side bits. Cell (3, 5) gets 8 in the low byte and 15 in the high one,
      // 0x0F08.
      s.MapRoads.At(x, y) = static_cast<int16_t>((x + y) % 64 | ((x * y) % 64) << 8);
      // Rivers use the high byte alone, 0x0600 for cell (3, 5), so swapped layers or swapped bytes
      // show up.
      s.MapRivers.At(x, y) = static_cast<int16_t>((x ^ y) % 64 << 8);
    }
}

// Stops at the first cell that differs and names it. The ASSERT macros return from this helper
// only, so the calling test carries on with its next line.
void ExpectSameLayers(const State& a, const State& b) {
  ASSERT_EQ(a.MapTerrain.Columns(), b.MapTerrain.Columns());
  ASSERT_EQ(a.MapTerrain.Rows(), b.MapTerrain.Rows());
  for (int y = 0; y < a.MapCellsY; ++y)
    for (int x = 0; x < a.MapCellsX; ++x) {
      ASSERT_EQ(a.MapTerrain.At(x, y), b.MapTerrain.At(x, y)) << x << "," << y;
      ASSERT_EQ(a.MapRoads.At(x, y), b.MapRoads.At(x, y)) << x << "," << y;
      ASSERT_EQ(a.MapRivers.At(x, y), b.MapRivers.At(x, y)) << x << "," << y;
    }
}

}  // namespace

TEST(MapDataFile, BlankMapSavedAtOnce) {
  for (int grain : {-1, 0}) {
    State s;
    s.MapGrain = grain;
    // The grain is set before this call because the blank map has to keep it: header word 15 is
    // expected to equal it below.
    SetBlankMap(s);
    std::vector<uint8_t> b = EncodeMapData(s);
    // 7 + 40 + 32 x 24 cells x 6 bytes = 4655. The length field leaves out its own 7-byte block
    // header, hence 4648.
    ASSERT_EQ(b.size(), 4655u);
    EXPECT_EQ(b[0], 0xFD);
    EXPECT_EQ(b[5] | b[6] << 8, 4648);
    const int16_t g = static_cast<int16_t>(grain);
    const int16_t header[20] = {32, 24, 50, 50, 0, 100, 0, 0, 1, -1,
                                0,  -1, 6,  2,  g, 0,   0, 0, 0, 0};
    for (size_t k = 0; k < 20; ++k)
      EXPECT_EQ(FileWord(b, 7 + 2 * k), header[k]) << "word " << k + 1;
    for (size_t at = 47; at < b.size(); at += 6) {
      ASSERT_EQ(FileWord(b, at), 1) << at;
      ASSERT_EQ(FileWord(b, at + 2), 0) << at;
      ASSERT_EQ(FileWord(b, at + 4), 0) << at;
    }
    // The file's words, as a load reads them.
    std::vector<int16_t> words;
    ASSERT_EQ(DecodeMapData(b, words), "");
    // Decoded words count from 1, with one extra element at index 0, so words[14] is header[13],
    // the tile count.
    ASSERT_EQ(words.size(), 1u + 20 + 3 * 768);
    EXPECT_EQ(words[14], 2);
  }
}

// A zero in the header stands for a default that the load fills in, so 400 records are exactly
// enough for the default 20 x 20 map.
TEST_F(FilesTest, AllZeroHeaderLoadsWithDefaults) {
  std::vector<int16_t> cells = PlainCells(400);
  cells[3 * 21] = 5;  // cell (1, 1)
  // The third word of the last record, which is the rivers of cell (19, 19).
  cells[3 * 399 + 2] = 0x0104;
  WriteBytes("maptiles.bin", MapFileBytes({}, cells));
  OpenMapData(s, "maptiles");
  EXPECT_EQ(s.MapCellsX, 20);
  EXPECT_EQ(s.MapCellsY, 20);
  EXPECT_EQ(s.CellW, 50);
  EXPECT_EQ(s.CellH, 50);
  EXPECT_EQ(s.TileCount, 9);
  EXPECT_EQ(s.CoordParams[1], 100);
  EXPECT_EQ(s.CoordParams[5], 100);
  EXPECT_EQ(s.MapGrain, 0);
  EXPECT_EQ(s.MapTerrain.At(1, 1), 5);
  EXPECT_EQ(s.MapRivers.At(19, 19), 0x0104);
  // The map as its file holds it keeps the stored zeros.
  ASSERT_TRUE(s.Saved.has_value());
  // The saved copy keeps width 0 while its layers already have their real size, so cells can still
  // be read from it.
  EXPECT_EQ(s.Saved->MapCellsX, 0);
  EXPECT_EQ(s.Saved->MapTerrain.At(1, 1), 5);
}

// 10,915 cells is the most the 16-bit length field can describe: 40 + 10,915 x 6 = 65,530, and one
// more cell would make 65,536.
TEST_F(FilesTest, LargestMapRoundTrip) {
  State a;
  a.MapCellsX = 185;  // 185 x 59 = 10,915 cells
  a.MapCellsY = 59;
  a.CellW = 40;
  a.CellH = 35;
  a.TileCount = 200;
  a.CoordParams = {0, 3, -4, 5, -6, 7};
  a.MapTerrain.Resize(185, 59);
  a.MapRoads.Resize(185, 59);
  a.MapRivers.Resize(185, 59);
  FillPattern(a);
  std::vector<uint8_t> bytes = EncodeMapData(a);
  ASSERT_EQ(bytes.size(), 65537u);
  EXPECT_EQ(bytes[5] | bytes[6] << 8, 65530);
  WriteBytes("maptiles.bin", bytes);

  OpenMapData(s, "maptiles");
  EXPECT_EQ(s.MapCellsX, 185);
  EXPECT_EQ(s.MapCellsY, 59);
  EXPECT_EQ(s.CoordParams, a.CoordParams);
  ExpectSameLayers(a, s);
  ASSERT_TRUE(s.Saved.has_value());
  EXPECT_EQ(MapHeaderWords(*s.Saved), MapHeaderWords(a));
  // Encoding the loaded map again catches anything lost on the way in that the comparisons above
  // do not look at.
  EXPECT_EQ(EncodeMapData(s), bytes);
}

TEST_F(FilesTest, SaveRightAfterLoadGivesTheSameFile) {
  std::vector<int16_t> header = {3,  2, 60, 45, 7, 8,   9,   10,  11,  0,
                                 -1, 0, 9,  12, 0, 111, 222, 333, 444, 555};
  std::vector<int16_t> cells = {4, 1, 0, 12, 0, 256, 1, 8, 0, 3, 0, 0, 2, 32, 4, 7, 0x1F00, 0x2000};
  std::vector<uint8_t> file = MapFileBytes(header, cells);
  // Bytes 1 to 4 get nonzero values, so that the zeros expected after the save prove they were not
  // carried over.
  for (size_t at = 1; at <= 4; ++at) file[at] = static_cast<uint8_t>(0x40 + at);
  WriteBytes("maptiles.bin", file);

  OpenMapData(s, "maptiles");
  std::vector<uint8_t> again = EncodeMapData(s);
  ASSERT_EQ(again.size(), file.size());
  for (size_t at = 0; at < file.size(); ++at) {
    // Bytes 37 to 46 are header words 16 to 20, here 111 to 555. Like the location bytes they are
    // written as 0; every other byte must come back unchanged.
    bool location = at >= 1 && at <= 4, reserved = at >= 37 && at < 47;
    if (location || reserved)
      EXPECT_EQ(again[at], 0) << "byte " << at;
    else
      EXPECT_EQ(again[at], file[at]) << "byte " << at;
  }
}

// Half of a 50-pixel cell is 25. A nonzero grain takes it off the vertical limit (760 to 735),
// grain 0 off the horizontal one (830 to 805). Row 5 shows that any nonzero grain counts, not just
// -1.
TEST_F(FilesTest, ViewLimitsAfterLoadTrimHalfACell) {
  struct Row {
    int grain, maxX, maxY;
  } rows[] = {{-1, 830, 735}, {0, 805, 760}, {5, 830, 735}};
  for (const Row& r : rows) {
    WriteBytes("maptiles.bin", MapFileBytes({32, 24, 50, 50, 0, 0, 0, 0, 0, 0, 0, 0, 6, 2,
                                             static_cast<int16_t>(r.grain)},
                                            PlainCells(768)));
    State t;
    OpenMapData(t, "maptiles");
    EXPECT_EQ(t.ScrollMaxX, r.maxX) << "grain " << r.grain;
    EXPECT_EQ(t.ScrollMaxY, r.maxY) << "grain " << r.grain;
    EXPECT_EQ(t.VisibleRows, 10);
    EXPECT_EQ(t.VisibleCols, 16);
  }
}

TEST(MapDataFile, RefusesFilesThatDisagreeWithThemselves) {
  const std::string damaged = "Map Data File damaged", large = "Map Data File too Large";
  auto valid = [] {
    return MapFileBytes({4, 3, 50, 50, 0, 0, 0, 0, 0, 0, 0, 0, 6, 9}, PlainCells(12));
  };
  auto withHeader = [](std::vector<int16_t> header, int records) {
    return MapFileBytes(header, PlainCells(records));
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string refusal;
  };
  std::vector<Case> cases;
  cases.push_back({"valid", valid(), ""});
  // Cell sizes and tile count sit exactly on their upper limit of 200, which is still accepted;
  // the cases with 201 are refused.
  cases.push_back(
      {"smallest map", withHeader({1, 1, 200, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200}, 1), ""});
  cases.push_back({"more records than asked", withHeader({2, 2}, 5), ""});
  cases.push_back({"empty file", {}, damaged});
  {
    std::vector<uint8_t> b = valid();
    b.resize(30);
    cases.push_back({"shorter than the header", b, damaged});
  }
  // The length field is not what counts: the bytes present are.
  {
    std::vector<uint8_t> b = valid();
    b[5] = static_cast<uint8_t>(b[5] + 2);
    cases.push_back({"length field beyond the bytes", b, ""});
    b[5] = b[6] = 0;
    cases.push_back({"length field 0", b, ""});
  }
  {
    std::vector<uint8_t> b = valid();
    b.push_back(0x1A);
    b.push_back(0);
    cases.push_back({"bytes beyond the length field", b, ""});
    b.resize(128 * 1, 0x1A);
    cases.push_back({"padded to a 128-byte record", b, ""});
    b = withHeader({4, 3}, 11);
    // Eleven whole records plus four of the six bytes of the twelfth.
    b.resize(b.size() + 4);
    b.back() = 1;
    cases.push_back({"last cell record cut short", b, damaged});
  }
  {
    std::vector<uint8_t> b = withHeader({5, 2183}, 10915);
    // 65,537 bytes round up to 513 records of 128, or 65,664 bytes. That is the longest file
    // accepted, and the next case adds a single byte.
    b.resize((b.size() + 127) / 128 * 128, 0x1A);
    cases.push_back({"largest map padded to a 128-byte record", b, ""});
    b.push_back(0);
    cases.push_back({"one byte more than that", b, large});
  }
  cases.push_back({"fewer records than asked", withHeader({4, 3}, 11), damaged});
  // Twelve records are present, so the sign alone must cause the refusal.
  cases.push_back({"negative width", withHeader({-4, 3}, 12), damaged});
  cases.push_back({"negative height", withHeader({4, -3}, 12), damaged});
  cases.push_back({"negative cell width", withHeader({1, 1, -50}, 1), damaged});
  cases.push_back({"cell width above 200", withHeader({1, 1, 201}, 1), damaged});
  cases.push_back({"cell height above 200", withHeader({1, 1, 50, 201}, 1), damaged});
  cases.push_back({"tile count above 200",
                   withHeader({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 201}, 1), damaged});
  cases.push_back(
      {"negative tile count", withHeader({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -2}, 1), damaged});
  // Far too few records follow as well, so this also fixes the order of the checks: too many cells
  // is reported before missing ones.
  cases.push_back({"10,916 cells", withHeader({4, 2729}, 12), large});
  // The cell count, 1,073,676,289, fits a 32-bit int, but six bytes for each cell do not.
  cases.push_back({"32767 squared cells", withHeader({32767, 32767}, 1), large});

  for (const Case& c : cases) {
    // Starts with a leftover word, so a refusal has to empty the vector and not merely leave it
    // alone.
    std::vector<int16_t> words{99};
    EXPECT_EQ(DecodeMapData(c.bytes, words), c.refusal) << c.name;
    if (c.refusal.empty())
      EXPECT_EQ(words.size(), 1 + (c.bytes.size() - 7) / 2) << c.name;
    else
      EXPECT_TRUE(words.empty()) << c.name;
  }
}

TEST(MapDataFile, OddLengthReadsTheMissingByteAsZero) {
  std::vector<uint8_t> b = MapFileBytes({1, 1}, PlainCells(1));
  b.push_back(0x7F);  // half a word more: 47 data bytes, 24 words
  b[5] = static_cast<uint8_t>(b[5] + 1);
  std::vector<int16_t> words;
  ASSERT_EQ(DecodeMapData(b, words), "");
  ASSERT_EQ(words.size(), 25u);
  // The lone byte becomes the low half of the last word, and the high half reads as 0.
  EXPECT_EQ(words[24], 0x7F);
}

// A refused file leaves the blank map, says why, and is not touched on disk;
// an over-long one is refused before it is read in whole.
TEST_F(FilesTest, RefusedFileGivesBlankMapAndStaysOnDisk) {
  std::vector<uint8_t> overLong = MapFileBytes({185, 59}, PlainCells(10915));
  ASSERT_EQ(overLong.size(), 65537u);   // the largest file the format holds
  overLong.resize(kMaxMapFileReadBytes + 1, 0x1A);   // beyond it padded to a whole record
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    std::string refusal;
  };
  const Case cases[] = {
      {"fewer records than asked", MapFileBytes({40, 30}, PlainCells(100)),
       "Map Data File damaged"},
      {"one byte over the largest file", overLong, "Map Data File too Large"},
      {"a megabyte", std::vector<uint8_t>(1 << 20, 0x11), "Map Data File too Large"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "world" + std::to_string(++n);
    WriteBytes(name + ".bin", c.file);
    std::string shot = QueueShot(name + "-box.bmp");
    Input().Key(keycode::kEnter);
    // A new State for each case, so the blank map's values cannot be left over from the case
    // before. It borrows the fixture's screen block.
    State loaded;
    loaded.ScreenXms = s.ScreenXms;
    loaded.MapGrain = 0;
    OpenMapData(loaded, name);

    EXPECT_TRUE(BoxShown(shot, {c.refusal, fs::current_path().generic_string() + "/" + name + ".bin",
                                "Starting with blank Map", ""}))
        << c.name;
    EXPECT_EQ(ReadBytes(name + ".bin"), c.file) << c.name;
    EXPECT_EQ(loaded.MapCellsX, 32) << c.name;
    EXPECT_EQ(loaded.MapCellsY, 24) << c.name;
    EXPECT_EQ(loaded.TileCount, 2) << c.name;
    EXPECT_EQ(loaded.MapGrain, 0) << c.name;
    EXPECT_EQ(loaded.MapTerrain.At(31, 23), 1) << c.name;
  }
}

TEST_F(FilesTest, MissingFileStartsABlankMapThatCountsAsChanged) {
  std::string shot = QueueShot("box.bmp");
  Input().Key(13);
  OpenMapData(s, "maptiles");
  EXPECT_TRUE(
      BoxShown(shot, {"Map Data File Not Found", fs::current_path().generic_string() + "/maptiles.bin",
                      "Starting with blank Map", ""}));
  // Neither limit is trimmed by half a cell here, unlike after loading a file.
  EXPECT_EQ(s.ScrollMaxX, 830);
  EXPECT_EQ(s.ScrollMaxY, 760);
  EXPECT_EQ(s.aHex, 6);
  EXPECT_EQ(s.CoordParams[2], 100);
  // With no saved copy to compare against, the new map counts as changed.
  EXPECT_FALSE(s.Saved.has_value());
}

TEST_F(FilesTest, SaveWritesAllThreeFilesThenTheNotice) {
  Input().Key(13);  // the not-found box
  OpenMapData(s, "maptiles");
  s.TilesFileName = "maptiles";
  OpenTileSheet(s, "maptiles");
  s.MapTerrain.At(3, 4) = 2;
  s.MapRivers.At(3, 4) = 0x0101;
  // Removed so that the sheet found after the save can only have come from the save.
  fs::remove("maptiles.bmp");

  std::string shot = QueueShot("notice.bmp");
  Input().Key(13);  // closes the notice
  SaveMapData(s, "maptiles");

  std::vector<uint8_t> bin = ReadBytes("maptiles.bin");
  ASSERT_EQ(bin.size(), 4655u);
  // Cell (3, 4) is record 4 x 32 + 3 = 131, at byte 833; its rivers word lies 4 bytes further on.
  EXPECT_EQ(FileWord(bin, 47 + 6 * (4 * 32 + 3)), 2);
  EXPECT_EQ(FileWord(bin, 47 + 6 * (4 * 32 + 3) + 4), 0x0101);
  EXPECT_EQ(ReadBytes("maptiles.pal").size(), 256u * 10);  // "00 00 00": no palette set
  // 54 bytes of headers, 1,024 of colour table and 800 x 600 pixels.
  EXPECT_EQ(ReadBytes("maptiles.bmp").size(), 481078u);
  EXPECT_FALSE(fs::exists("maptiles.bin.tmp"));
  std::vector<int16_t> words;
  ASSERT_EQ(DecodeMapData(bin, words), "");
  EXPECT_EQ(bin, EncodeMapData(s));

  Picture p;
  ASSERT_TRUE(ReadBmp8(shot, p));
  EXPECT_TRUE(TextShownAt(p, 310, 210, "       Map saved      ", 4, -1));
  EXPECT_TRUE(TextShownAt(p, 310, 226, "  MapData= maptiles.bin", 4, -1));
  EXPECT_TRUE(TextShownAt(p, 310, 242, "  PalData= maptiles.pal", 4, -1));
}

TEST_F(FilesTest, FailedSaveSaysWhichFileAndKeepsTheOldImage) {
  SetBlankMap(s);
  s.TilesFileName = "maptiles";
  const std::optional<Document> before = s.Saved;
  fs::create_directory("maptiles.bin");  // no file can replace it

  std::string shot = QueueShot("box.bmp");
  Input().Key(13);
  SaveMapData(s, "maptiles");

  // A failed save must not move the saved copy, or the user's changes would no longer count as
  // unsaved.
  EXPECT_EQ(s.Saved, before);
  // One file that cannot be written holds back the other two, so no mixed set is left on disk.
  EXPECT_FALSE(fs::exists("maptiles.pal"));
  EXPECT_FALSE(fs::exists("maptiles.bmp"));
  EXPECT_TRUE(BoxShown(shot, {"Map not saved", "maptiles.bin was not written:",
                              "it is not a regular file", ""}));
}

TEST_F(FilesTest, EmptyNameIsNotSaved) {
  SetBlankMap(s);
  Input().Key(13);
  // A name of blanks only; using it would leave files that consist of nothing but an extension.
  SaveMapData(s, "        ");
  EXPECT_FALSE(fs::exists(".bin"));
  EXPECT_FALSE(fs::exists(".pal"));
}
