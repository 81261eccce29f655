// TMX maps back into the map's three files: our own exports byte for byte,
// also after Tiled has opened and saved them; maps made in Tiled as far as the
// map files hold them; anything else refused without writing a file.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/exchange_support.h"
#include "support/replay.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
void WriteText(const std::string& file, const std::string& text) {
  WriteBytes(file, std::vector<uint8_t>(text.begin(), text.end()));
}

// Tiled itself opens the map and writes it again, as a user's save does.
CommandRun TiledResave(const std::string& folder, const std::string& from, const std::string& to) {
  return RunCommand(folder, {"/usr/bin/tiled", "--export-map", from, to},
                    {"PATH=/usr/bin:/bin", "QT_QPA_PLATFORM=offscreen", "HOME=" + folder,
                     "XDG_RUNTIME_DIR=" + folder});
}

void PutWord(std::vector<uint8_t>& bin, size_t at, int value) {
  bin[at] = static_cast<uint8_t>(value & 0xFF);
  bin[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}
int Word(const std::vector<uint8_t>& bin, size_t at) {
  return static_cast<int16_t>(bin[at] | bin[at + 1] << 8);
}
size_t CellWordAt(int columns, int c, int r, int k) {
  return 47 + 6 * static_cast<size_t>(r * columns + c) + 2 * static_cast<size_t>(k);
}

// What the layers cannot show: terrain 0 and beyond the tiles, a road value
// the view draws nothing for, odd block bytes, reserved header words, bytes
// after the cells.
void MakeOdd(const std::string& folder, const MapSpec& m) {
  std::vector<uint8_t> bin = ReadBytes(folder + "/maptiles.bin");
  bin[0] = 7;
  bin[3] = 200;
  PutWord(bin, 7 + 2 * 17, 1234);
  PutWord(bin, 7 + 2 * 19, -2);
  PutWord(bin, CellWordAt(m.columns, 0, 0, 0), 0);
  PutWord(bin, CellWordAt(m.columns, 3, 1, 0), 300);
  PutWord(bin, CellWordAt(m.columns, 1, 2, 1), -5);
  PutWord(bin, CellWordAt(m.columns, 2, 2, 2), 0x4000);
  for (uint8_t b : {1, 2, 3}) bin.push_back(b);
  const size_t length = bin.size() - 7;
  bin[5] = static_cast<uint8_t>(length & 0xFF);
  bin[6] = static_cast<uint8_t>(length >> 8);
  WriteBytes(folder + "/maptiles.bin", bin);
}

TEST(TmxImport, OurExportComesBackByteForByteAlsoAfterTiledSavedIt) {
  struct Case {
    const char* name;
    MapSpec map;
    bool example = false, odd = false;
  };
  MapSpec every;
  every.sides = MapSpec::kEverySide;
  MapSpec everyAcross = every;   // odd cells, aHex beyond what a TMX hex shows
  everyAcross.grain = 0;
  everyAcross.cellW = 37;
  everyAcross.cellH = 41;
  everyAcross.aHex = 40;
  everyAcross.numbers = -1;
  MapSpec odd;
  odd.grain = 5;
  const Case cases[] = {{"example", MapSpec{}, true},
                        {"every_side", every},
                        {"every_side_across", everyAcross},
                        {"odd_words", odd, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = FreshFolder(std::string("tmx_round_") + c.name);
    if (c.example) {
      for (const char* e : {".bin", ".pal", ".bmp"})
        fs::copy_file(ExampleFolder() + "/maptiles" + e, folder + "/maptiles" + e);
    } else {
      WriteMap(folder, "maptiles", c.map);
      if (c.odd) MakeOdd(folder, c.map);
    }
    const MapFiles original = ReadMapFiles(folder, "maptiles");
    const CommandRun out = RunAtlas(folder, {"export", "map.tmx"});
    ASSERT_EQ(out.status, 0) << out.err;
    // What Tiled cannot draw exactly is said, and kept all the same.
    if (c.map.aHex > c.map.cellH / 2) {
      EXPECT_TRUE(Contains(out.err, "note: aHex 40 is beyond what a hexagonal TMX map shows (0..20)"))
          << out.err;
      EXPECT_TRUE(Contains(out.err, "the cell width 37 is odd")) << out.err;
    } else {
      EXPECT_EQ(out.err, "");
    }
    const CommandRun back = RunAtlas(folder, {"import", "--map", "back", "map.tmx"});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_TRUE(ReadMapFiles(folder, "back") == original);

    ASSERT_EQ(TiledResave(folder, "map.tmx", "tiled.tmx").status, 0);
    const CommandRun again = RunAtlas(folder, {"import", "--map", "again", "tiled.tmx"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(ReadMapFiles(folder, "again") == original);
  }
}

// The tile layer rewritten in Tiled's other layer formats.
const char* const kRecode = R"(
import base64, gzip, re, sys, zlib
text = open(sys.argv[1]).read()
csv = re.search(r'<data encoding="csv">(.*?)</data>', text, re.S)
gids = [int(v) for v in csv.group(1).replace(",", " ").split()]
raw = b"".join(g.to_bytes(4, "little") for g in gids)
packed = {"base64": raw, "zlib": zlib.compress(raw), "gzip": gzip.compress(raw)}[sys.argv[2]]
attributes = 'encoding="base64"' + ("" if sys.argv[2] == "base64" else ' compression="%s"' % sys.argv[2])
data = "<data %s>\n   %s\n  </data>" % (attributes, base64.b64encode(packed).decode())
open(sys.argv[3], "w").write(text[:csv.start()] + data + text[csv.end():])
)";

TEST(TmxImport, LayerDataInBase64ZlibAndGzipComesBackTheSame) {
  const std::string folder = FreshFolder("tmx_formats");
  for (const char* e : {".bin", ".pal", ".bmp"})
    fs::copy_file(ExampleFolder() + "/maptiles" + e, folder + "/maptiles" + e);
  ASSERT_EQ(RunAtlas(folder, {"export", "map.tmx"}).status, 0);
  WriteText(folder + "/recode.py", kRecode);
  for (const std::string format : {"base64", "zlib", "gzip"}) {
    SCOPED_TRACE(format);
    const CommandRun recode =
        RunCommand(folder, {"/usr/bin/python3", "recode.py", "map.tmx", format, "re.tmx"});
    ASSERT_EQ(recode.status, 0) << recode.err;
    // Saved by Tiled, which keeps the format it read.
    ASSERT_EQ(TiledResave(folder, "re.tmx", format + ".tmx").status, 0);
    ASSERT_TRUE(Contains(ReadText(folder + "/" + format + ".tmx"),
                         format == "base64" ? "encoding=\"base64\">"
                                            : "compression=\"" + format + "\""));
    const CommandRun run = RunAtlas(folder, {"import", "--map", format, format + ".tmx"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(ReadMapFiles(folder, format) == ReadMapFiles(folder, "maptiles"));
  }
}

// The cell across side 1..3 in the UP-DOWN grain.
void Across(int c, int r, int side, int& nc, int& nr) {
  const int p = c & 1;
  nc = side == 1 ? c : c + 1;
  nr = side == 1 ? r - 1 : side == 2 ? r + p - 1 : r + p;
}

TEST(TmxImport, ATileChangedAndARoadRemovedInTiledComeBackSo) {
  const std::string folder = FreshFolder("tmx_edit");
  for (const char* e : {".bin", ".pal", ".bmp"})
    fs::copy_file(ExampleFolder() + "/maptiles" + e, folder + "/maptiles" + e);
  ASSERT_EQ(RunAtlas(folder, {"export", "map.tmx"}).status, 0);
  ASSERT_EQ(TiledResave(folder, "map.tmx", "tiled.tmx").status, 0);
  std::string tmx = ReadText(folder + "/tiled.tmx");

  // The first tile of the layer becomes tile 3.
  const size_t data = tmx.find("<data encoding=\"csv\">");
  ASSERT_NE(data, std::string::npos);
  const size_t first = tmx.find_first_of("0123456789", data + 21);
  tmx.replace(first, tmx.find(',', first) - first, "3");
  // The first road of Road1 goes: it is the first side 1..3 of the first cell
  // with one, in rows from the top.
  const size_t group = tmx.find("name=\"Road1\"");
  const size_t object = tmx.find("<object ", group);
  tmx.erase(object, tmx.find("</object>", object) + 9 - object);
  WriteText(folder + "/tiled.tmx", tmx);

  std::vector<uint8_t> expected = ReadBytes(folder + "/maptiles.bin");
  const int columns = Word(expected, 7), rows = Word(expected, 9);
  PutWord(expected, CellWordAt(columns, 0, 0, 0), 3);
  bool found = false;
  for (int r = 0; r < rows && !found; ++r)
    for (int c = 0; c < columns && !found; ++c)
      for (int side = 1; side <= 3 && !found; ++side) {
        const size_t at = CellWordAt(columns, c, r, 1);
        if (Word(expected, at) <= 0 || !(Word(expected, at) & (1 << (side - 1)))) continue;
        found = true;
        PutWord(expected, at, Word(expected, at) & ~(1 << (side - 1)));
        int nc, nr;
        Across(c, r, side, nc, nr);
        const size_t there = CellWordAt(columns, nc, nr, 1);
        PutWord(expected, there, Word(expected, there) & ~(1 << (side + 2)));
      }
  ASSERT_TRUE(found);

  const CommandRun run = RunAtlas(folder, {"import", "--map", "edited", "tiled.tmx"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(ReadBytes(folder + "/edited.bin") == expected);
  EXPECT_TRUE(ReadBytes(folder + "/edited.bmp") == ReadBytes(folder + "/maptiles.bmp"));
}

// A map as Tiled writes a new one: pointy-top hexes in rows, an external
// tileset of five full-colour tiles (four used), a road from centre to centre;
// and, as a hand-edited file may hold, a road far beyond any coordinate.
const char* const kTiledMap = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" tiledversion="1.8.2" orientation="hexagonal" renderorder="right-down" width="6" height="5" tilewidth="40" tileheight="46" infinite="0" hexsidelength="22" staggeraxis="y" staggerindex="odd" nextlayerid="3" nextobjectid="2">
 <tileset firstgid="1" source="colours.tsx"/>
 <layer id="1" name="Ground" width="6" height="5">
  <data encoding="csv">
1,2,3,4,1,2,
0,1,2,3,4,1,
2,3,4,1,2,3,
3,4,1,2,3,4,
4,1,2,3,4,0
</data>
 </layer>
 <objectgroup id="2" name="Road1">
  <object id="1" x="60" y="23">
   <polyline points="0,0 40,0 60,34"/>
  </object>
  <object id="2" x="1e300" y="-1e300">
   <polyline points="0,0 1e300,-1e300"/>
  </object>
 </objectgroup>
</map>
)";
const char* const kTiledTileset = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="colours" tilewidth="40" tileheight="46" tilecount="5" columns="5">
 <image source="colours.png" width="200" height="46"/>
</tileset>
)";

TEST(TmxImport, AHexagonalMapMadeInTiledIsTakenWithItsTilesAndRoads) {
  const std::string folder = FreshFolder("tmx_tiled_made");
  WriteText(folder + "/new.tmx", kTiledMap);
  WriteText(folder + "/colours.tsx", kTiledTileset);
  // Five tiles of colours a 6-bit palette holds exactly.
  const CommandRun picture = RunCommand(
      folder, {"/usr/bin/convert", "-size", "40x46", "xc:#ff0000", "xc:#00ff00", "xc:#0000ff",
               "xc:#ffff00", "xc:#00ffff", "+append", "PNG32:colours.png"});
  ASSERT_EQ(picture.status, 0) << picture.err;

  const CommandRun run = RunAtlas(folder, {"import", "--map", "made", "new.tmx"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Contains(run.err, "1 pieces of Road1 lie on no hex side")) << run.err;
  const std::vector<uint8_t> bin = ReadBytes(folder + "/made.bin");
  ASSERT_GE(bin.size(), 47u + 6 * 30);
  // Rows of hexes 46 pixels high whose sides are 22: rows 34 apart, aHex 6.
  EXPECT_EQ(Word(bin, 7), 6);
  EXPECT_EQ(Word(bin, 9), 5);
  EXPECT_EQ(Word(bin, 11), 40);
  EXPECT_EQ(Word(bin, 13), 34);
  EXPECT_EQ(Word(bin, 7 + 2 * 12), 6);    // aHex
  EXPECT_EQ(Word(bin, 7 + 2 * 13), 5);    // every tile of the tileset, the unused fifth too
  EXPECT_EQ(Word(bin, 7 + 2 * 14), 0);    // ACROSS
  EXPECT_EQ(Word(bin, CellWordAt(6, 0, 1, 0)), 0);
  EXPECT_EQ(Word(bin, CellWordAt(6, 3, 2, 0)), 1);
  // The road: (1, 0) right to (2, 0) (side 1), then down-right to (2, 1) (side 6).
  EXPECT_EQ(Word(bin, CellWordAt(6, 1, 0, 1)), 0x01);
  EXPECT_EQ(Word(bin, CellWordAt(6, 2, 0, 1)), 0x08 | 0x20);
  EXPECT_EQ(Word(bin, CellWordAt(6, 2, 1, 1)), 0x04);

  // Exported again, every cell's centre shows the colour Tiled shows there.
  const CommandRun out = RunAtlas(folder, {"export", "--map", "made", "--plain", "made.png"});
  ASSERT_EQ(out.status, 0) << out.err;
  const PngImage ours = ReadPicture(folder + "/made.png");
  const int colours[5][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 6; ++c) {
      const int tile = Word(bin, CellWordAt(6, c, r, 0));
      const int x = c * 40 - (r % 2 == 0 ? 20 : 0) + 20, y = r * 34 + 17;
      // Road cells show the road at their centre.
      if (x < 0 || tile == 0 || Word(bin, CellWordAt(6, c, r, 1)) != 0) continue;
      const size_t e = 3 * size_t{ours.pixels[static_cast<size_t>(y) * ours.width + x]};
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(ours.palette[e + k], colours[tile][k]) << "cell " << c << ", " << r;
    }
}

TEST(TmxImport, WhatCannotBeReadIsRefusedSayingWhyAndNothingIsWritten) {
  const std::string folder = FreshFolder("tmx_refused");
  for (const char* e : {".bin", ".pal", ".bmp"})
    fs::copy_file(ExampleFolder() + "/maptiles" + e, folder + "/maptiles" + e);
  ASSERT_EQ(RunAtlas(folder, {"export", "good.tmx"}).status, 0);
  const std::string good = ReadText(folder + "/good.tmx");
  auto variant = [&](const std::string& name, const std::string& from, const std::string& to) {
    std::string text = good;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    WriteText(folder + "/" + name, text);
  };
  WriteText(folder + "/cut.tmx", good.substr(0, good.size() / 2));
  // The tileset moved to a file of its own, as Tiled's Export Tileset does, and cut short.
  std::string external = good;
  const size_t tilesetAt = external.find("<tileset"), tilesetEnd = external.find("</tileset>") + 10;
  WriteText(folder + "/cut.tsx", "<?xml version=\"1.0\"?>\n" +
                                     good.substr(tilesetAt, (tilesetEnd - tilesetAt) / 2));
  external.replace(tilesetAt, tilesetEnd - tilesetAt, "<tileset firstgid=\"1\" source=\"cut.tsx\"/>");
  WriteText(folder + "/cuttsx.tmx", external);
  std::string grouped = good;
  grouped.insert(grouped.find("</layer>") + 8, "</group>");
  grouped.insert(grouped.find("<layer "), "<group id=\"9\" name=\"Ground\">");
  WriteText(folder + "/grouped.tmx", grouped);
  variant("nopicture.tmx", "good-tiles.png", "gone.png");
  variant("square.tmx", "orientation=\"hexagonal\"", "orientation=\"orthogonal\"");
  variant("huge.tmx", "width=\"32\" height=\"22\" tilewidth", "width=\"30000\" height=\"22\" tilewidth");
  variant("minus.tmx", "<data encoding=\"csv\">\n", "<data encoding=\"csv\">\n-");
  variant("extra.tmx", "<data encoding=\"csv\">\n", "<data encoding=\"csv\">\n1,");
  // Tileset layouts no picture has: they must not reach outside it.
  variant("spacing.tmx", "columns=\"16\"", "columns=\"16\" spacing=\"-50\"");
  variant("margin.tmx", "columns=\"16\"", "columns=\"16\" margin=\"-30\"");
  variant("offset.tmx", "<tileoffset x=\"9\"", "<tileoffset x=\"-2147483648\"");
  variant("half.tmx", "width=\"32\" height=\"22\" tilewidth", "width=\"32.5\" height=\"22\" tilewidth");
  variant("long.tmx", "width=\"32\" height=\"22\" tilewidth",
          "width=\"99999999999\" height=\"22\" tilewidth");
  variant("two.tmx", "<layer ", "<tileset firstgid=\"500\" source=\"more.tsx\"/>\n    <layer ");
  variant("zstd.tmx", "<data encoding=\"csv\">", "<data encoding=\"base64\" compression=\"zstd\">");
  variant("big.tmx", "tilewidth=\"50\" tileheight=\"50\" tilecount", "tilewidth=\"250\" tileheight=\"50\" tilecount");
  variant("lefty.tmx", "staggerindex=\"odd\"", "staggerindex=\"even\"");
  // Huge numbers where the geometry computes with them: an aHex no map file
  // holds, either way, and a map tile taller than any with an offset added.
  variant("ahexhigh.tmx", "name=\"aHex\" type=\"int\" value=\"9\"",
          "name=\"aHex\" type=\"int\" value=\"2147483647\"");
  variant("ahexlow.tmx", "name=\"aHex\" type=\"int\" value=\"9\"",
          "name=\"aHex\" type=\"int\" value=\"-2147483648\"");
  {
    std::string tall = good;
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"tileheight=\"50\" infinite",
                                                                       "tileheight=\"2147483000\" infinite"},
                                   {"<tileoffset x=\"9\" y=\"0\"", "<tileoffset x=\"9\" y=\"90000\""}})
      tall.replace(tall.find(from), from.size(), to);
    WriteText(folder + "/tall.tmx", tall);
  }
  // One road of more points than any map holds: refused, not read for minutes.
  {
    std::string points;
    for (int i = 0; i <= 2000000; ++i) points += i % 2 ? "50,0 " : "0,0 ";
    std::string endless = good;
    const size_t at = endless.find("<polyline points=\"") + 18;
    endless.replace(at, endless.find('"', at) - at, points);
    WriteText(folder + "/endless.tmx", endless);
  }
  // Sparse: refused by its size before a byte of it is read.
  WriteText(folder + "/vast.tmx", good);
  fs::resize_file(folder + "/vast.tmx", std::uintmax_t{300} << 20);
  WriteMap(folder, "taken", MapSpec{});
  const std::vector<std::string> before = FilesIn(folder);

  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"cut.tmx"}, "is not a complete TMX file"},
      {{"cuttsx.tmx"}, "cut.tsx is not a complete TSX tileset"},
      {{"grouped.tmx"}, "layer groups are not supported"},
      {{"nopicture.tmx"}, "gone.png"},
      {{"square.tmx"}, "orientation \"orthogonal\" is not supported"},
      {{"huge.tmx"}, "30000 x 22 cells is more than a map file holds"},
      {{"minus.tmx"}, "CSV data holds something other than tile numbers: -8"},
      {{"extra.tmx"}, "the tile layer holds more than 704 tiles"},
      {{"spacing.tmx"}, "a tileset margin of 0 and spacing of -50 pixels are not supported"},
      {{"margin.tmx"}, "a tileset margin of -30 and spacing of 0 pixels are not supported"},
      {{"offset.tmx"}, "a tile offset of -2147483648, 0 pixels is not supported"},
      {{"half.tmx"}, "<map> has width=\"32.5\", which is no whole number"},
      {{"long.tmx"}, "<map> has width=\"99999999999\", which is no whole number"},
      {{"two.tmx"}, "2 tilesets: only maps with exactly one tileset"},
      {{"zstd.tmx"}, "compressed layer data (zstd) is not supported"},
      {{"big.tmx"}, "do not fit a cell (10..200 pixels)"},
      {{"lefty.tmx"}, "staggerindex \"even\" is not supported"},
      {{"ahexhigh.tmx"}, "the property aHex = 2147483647 is outside what a map file holds"},
      {{"ahexlow.tmx"}, "the property aHex = -2147483648 is outside what a map file holds"},
      {{"tall.tmx"}, "the map's tile size 68 x 2147483000 with a hex side of 32 is not supported"},
      {{"endless.tmx"}, "more than 1000000 objects or 2000000 polyline points"},
      {{"vast.tmx"}, "larger than any valid one"},
      {{"--map", "taken", "good.tmx"}, "taken.bin exists: give --force"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::vector<std::string> args{"import", "--map", "fresh"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CommandRun run = RunAtlas(folder, args);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, c.says)) << run.err;
    EXPECT_EQ(FilesIn(folder), before);
  }
  // With --force the taken map is replaced by the import.
  ASSERT_EQ(RunAtlas(folder, {"import", "--map", "taken", "--force", "good.tmx"}).status, 0);
  EXPECT_TRUE(ReadMapFiles(folder, "taken") == ReadMapFiles(folder, "maptiles"));
}

}  // namespace
