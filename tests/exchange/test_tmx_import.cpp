// TMX maps back into the map's three files: our own exports byte for byte,
// also after Tiled has opened and saved them; maps made in Tiled as far as the
// map files hold them; anything else refused without writing a file.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/exchange_support.h"
#include "support/replay.h"
#include "support/temp_folder.h"

namespace {

using temp_folder::ReadText;
using temp_folder::WriteText;

namespace fs = std::filesystem;

// Tiled itself, with no window.
CommandRun Tiled(const std::string& folder, const std::vector<std::string>& args) {
  // The program's own path comes first, as in any argv, and the caller's arguments follow in their
  // order, so a caller passes just the options and file names, such as --export-map with its two
  // files.
  std::vector<std::string> argv = {"/usr/bin/tiled"};
  argv.insert(argv.end(), args.begin(), args.end());
  // Qt's offscreen platform starts without a display. HOME and XDG_RUNTIME_DIR point into the
  // test's own folder, so the settings of whoever runs the tests are neither read nor changed.
  return RunCommand(folder, argv,
                    {"PATH=/usr/bin:/bin", "QT_QPA_PLATFORM=offscreen", "HOME=" + folder,
                     "XDG_RUNTIME_DIR=" + folder});
}
// Tiled opens the map and writes it again (in the format to's name says),
// as a user's save does.
CommandRun TiledResave(const std::string& folder, const std::string& from, const std::string& to) {
  // Both names are relative to folder, which is also where Tiled runs. A failed save shows in the
  // returned status, so callers must check that before they read the result.
  return Tiled(folder, {"--export-map", from, to});
}

// Stores the low 16 bits, low byte first: 300 is 0x012C and goes in as 2C 01, -2 goes in as FE FF.
// Bits above the sixteenth are dropped without notice, and at + 1 must lie inside the vector.
void PutWord(std::vector<uint8_t>& bin, size_t at, int value) {
  bin[at] = static_cast<uint8_t>(value & 0xFF);
  bin[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}
// The cast to int16_t brings the sign back: bytes FE FF join to 0xFFFE and read as -2, where
// without it they would read as 65534. Together with PutWord every value from -32768 to 32767
// survives a round trip.
int Word(const std::vector<uint8_t>& bin, size_t at) {
  return static_cast<int16_t>(bin[at] | bin[at + 1] << 8);
}
// The cells start at byte 47: 7 block bytes, then 20 header words of 2 bytes. They lie row by row
// with three words each, 6 bytes a cell; k = 0 is the terrain and k = 1 the Road1 sides. In a map
// 6 columns wide, cell (3, 2) is the 15th after the first, so its terrain is at 47 + 90 = 137 and
// its Road1 word at 139. Nothing checks c, r or k against the map.
size_t CellWordAt(int columns, int c, int r, int k) {
  return 47 + 6 * static_cast<size_t>(r * columns + c) + 2 * static_cast<size_t>(k);
}

// What the layers cannot show: terrain 0 and beyond the tiles, a road value
// the view draws nothing for, odd block bytes, reserved header words, bytes
// after the cells.
void MakeOdd(const std::string& folder, const MapSpec& m) {
  // Works on the finished file, since the words below are ones a map drawn the usual way would not
  // hold. The map needs at least 4 columns and 3 rows, or the cell addresses fall into the wrong
  // cells or past the end.
  std::vector<uint8_t> bin = ReadBytes(folder + "/maptiles.bin");
  bin[0] = 7;
  bin[3] = 200;
  // Header word n sits at 7 + 2 * n, so these are words 17 and 19. The second one is negative to
  // see that the sign comes back too.
  PutWord(bin, 7 + 2 * 17, 1234);
  PutWord(bin, 7 + 2 * 19, -2);
  // Terrain 0 is an empty cell, and 300 is a number the tile sheet has no picture for. An importer
  // that rebuilt terrain from the visible tiles alone would lose the 300.
  PutWord(bin, CellWordAt(m.columns, 0, 0, 0), 0);
  PutWord(bin, CellWordAt(m.columns, 3, 1, 0), 300);
  // A negative road word has side bits set, yet counts as no road, so it cannot be rebuilt from
  // the road lines in the export. The next one sets bit 14, far above the six bits 0 to 5 that
  // stand for the sides.
  PutWord(bin, CellWordAt(m.columns, 1, 2, 1), -5);
  PutWord(bin, CellWordAt(m.columns, 2, 2, 2), 0x4000);
  for (uint8_t b : {1, 2, 3}) bin.push_back(b);
  // Bytes 5 and 6 hold the length of everything after the first 7 bytes, low byte first. It is
  // counted after the three extra bytes are appended, so that they belong to the block; computed
  // earlier, it would fall three short.
  const size_t length = bin.size() - 7;
  bin[5] = static_cast<uint8_t>(length & 0xFF);
  bin[6] = static_cast<uint8_t>(length >> 8);
  WriteBytes(folder + "/maptiles.bin", bin);
}

// Each case goes through both export formats, and each export is imported three times or more:
// straight, after Tiled saved it as TMX, and after Tiled saved it as TMJ. Every result is compared
// with the same bytes, read before the first export.
TEST(TmxImport, OurExportComesBackByteForByteAlsoAfterTiledSavedIt) {
  struct Case {
    const char* name;
    MapSpec map;
    // The flags may be left out of a case because they default to false: example takes the
    // example's files instead of writing map, odd runs MakeOdd on them, and tilesetFile exports
    // the tiles to a file beside the map.
    bool example = false, odd = false, tilesetFile = false;
  };
  MapSpec every;
  every.sides = MapSpec::kEverySide;
  // Copied after sides is set, so it keeps roads and rivers on every side and changes just the
  // geometry. With cellH 41 half the height is 20 in whole numbers, and aHex 40 lies beyond it:
  // the importer has to get 40 back from something other than the hex shape.
  MapSpec everyAcross = every;   // odd cells, aHex beyond what a TMX hex shows
  everyAcross.grain = 0;
  everyAcross.cellW = 37;
  everyAcross.cellH = 41;
  everyAcross.aHex = 40;
  everyAcross.numbers = -1;
  MapSpec odd;
  // These tests take 0 for ACROSS and any other grain for UP-DOWN. 5 lies the same way as -1 but
  // is another word in the file, so the export must carry the number itself and not just the
  // direction.
  odd.grain = 5;
  const Case cases[] = {{"example", MapSpec{}, true},
                        {"every_side", every},
                        {"every_side_across", everyAcross},
                        {"odd_words", odd, false, true},
                        {"own_tileset", odd, false, true, true}};
  for (const Case& c : cases)
    for (const std::string format : {".tmx", ".tmj"}) {
      SCOPED_TRACE(c.name + format);
      // A folder for each case and format keeps the runs apart: import refuses to replace an
      // existing map without --force, and "back" is imported without it below. substr(1) drops the
      // dot, giving names such as tmx_round_exampletmx.
      const std::string folder = FreshFolder(std::string("tmx_round_") + c.name + format.substr(1));
      if (c.example) {
        for (const char* e : {".bin", ".pal", ".bmp"})
          fs::copy_file(ExampleFolder() + "/maptiles" + e, folder + "/maptiles" + e);
      } else {
        WriteMap(folder, "maptiles", c.map);
        if (c.odd) MakeOdd(folder, c.map);
      }
      // Read before any command runs, so the comparison still holds should an export or import
      // change the source map by mistake.
      const MapFiles original = ReadMapFiles(folder, "maptiles");
      std::vector<std::string> exportArgs = {"export", "map" + format};
      // The option goes in at position 1, between the word "export" and the file name.
      if (c.tilesetFile) exportArgs.insert(exportArgs.begin() + 1, "--tileset-file");
      const CommandRun out = RunAtlas(folder, exportArgs);
      ASSERT_EQ(out.status, 0) << out.err;
      // What Tiled cannot draw exactly is said, and kept all the same.
      if (c.map.aHex > c.map.cellH / 2) {
        // The 20 is cellH / 2 for the 41 pixel cell, the largest aHex at which a hexagon still has
        // sides. Of the cases just every_side_across gets here, so both numbers in the texts can
        // be fixed.
        EXPECT_TRUE(Contains(out.err, "note: aHex 40 is beyond what a hexagonal TMX map shows (0..20)"))
            << out.err;
        EXPECT_TRUE(Contains(out.err, "the cell width 37 is odd")) << out.err;
      } else {
        // For every other map the export must be silent. A note here would claim a loss where the
        // comparisons below find none.
        EXPECT_EQ(out.err, "");
      }
      const std::string tileset = format == ".tmx" ? "map.tsx" : "map.tsj";
      // Checked both ways: the separate tileset appears when asked for, and must not appear when
      // it was not.
      EXPECT_EQ(fs::exists(folder + "/" + tileset), c.tilesetFile);
      if (c.tilesetFile) {
        // The quotes are part of the search because the name stands in them in both formats, as an
        // XML attribute value and as a JSON string.
        EXPECT_TRUE(Contains(ReadText(folder + "/map" + format), "\"" + tileset + "\"")) << tileset;
      }
      // Imported under another name, so that the original's three files stay in place beside the
      // result.
      const CommandRun back = RunAtlas(folder, {"import", "--map", "back", "map" + format});
      ASSERT_EQ(back.status, 0) << back.err;
      EXPECT_TRUE(ReadMapFiles(folder, "back") == original);

      // Tiled reads the map and saves it in either format.
      for (const std::string saved : {"tiled.tmx", "tiled.tmj"}) {
        SCOPED_TRACE(saved);
        ASSERT_EQ(TiledResave(folder, "map" + format, saved).status, 0);
        // Both passes of this loop write the map "again", so the second one needs --force to
        // replace what the first left.
        const CommandRun again = RunAtlas(folder, {"import", "--force", "--map", "again", saved});
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_TRUE(ReadMapFiles(folder, "again") == original);
      }
      // The rest is about a map that names its tileset file; the other cases carry the tileset
      // inside the map and have nothing to swap.
      if (!c.tilesetFile) continue;
      // The tileset file in the other format, as Tiled converts it, named
      // by the map instead.
      const std::string other = format == ".tmx" ? "map.tsj" : "map.tsx";
      // The tileset turns into the other format while the map keeps its own, which gives a TMX map
      // naming a TSJ tileset and a TMJ map naming a TSX one. The importer must therefore choose
      // its reader file by file and not from the map's ending.
      ASSERT_EQ(Tiled(folder, {"--export-tileset", tileset, other}).status, 0);
      std::string text = ReadText(folder + "/map" + format);
      // Replaces the first place the name stands. It was seen to be there above; if it were not,
      // find would give npos and replace would throw.
      text.replace(text.find(tileset), tileset.size(), other);
      WriteText(folder + "/mixed" + format, text);
      const CommandRun mixed = RunAtlas(folder, {"import", "--map", "mixed", "mixed" + format});
      ASSERT_EQ(mixed.status, 0) << mixed.err;
      EXPECT_TRUE(ReadMapFiles(folder, "mixed") == original);
    }
}

// The tile layer rewritten in Tiled's other layer formats.
const char* const kRecode = R"(
import base64, gzip, re, subprocess, sys, zlib
text = open(sys.argv[1]).read()
csv = re.search(r'<data encoding="csv">(.*?)</data>', text, re.S)
gids = [int(v) for v in csv.group(1).replace(",", " ").split()]
raw = b"".join(g.to_bytes(4, "little") for g in gids)
def zstd(data):
    return subprocess.run(["/usr/bin/zstd", "-q", "-c"], input=data, stdout=subprocess.PIPE, check=True).stdout
packed = {"base64": raw, "zlib": zlib.compress(raw), "gzip": gzip.compress(raw), "zstd": zstd(raw)}[sys.argv[2]]
attributes = 'encoding="base64"' + ("" if sys.argv[2] == "base64" else ' compression="%s"' % sys.argv[2])
data = "<data %s>\n   %s\n  </data>" % (attributes, base64.b64encode(packed).decode())
open(sys.argv[3], "w").write(text[:csv.start()] + data + text[csv.end():])
)";

// One export is recoded four times, and Tiled saves each recoding as TMX and as JSON. The eight
// imports are all compared with the same source map, so a difference points at the decoding of
// that one format.
TEST(TmxImport, LayerDataInBase64ZlibGzipAndZstdComesBackTheSame) {
  const std::string folder = FreshFolder("tmx_formats");
  CopyExample(folder);
  ASSERT_EQ(RunAtlas(folder, {"export", "map.tmx"}).status, 0);
  WriteText(folder + "/recode.py", kRecode);
  for (const std::string format : {"base64", "zlib", "gzip", "zstd"}) {
    SCOPED_TRACE(format);
    // The script takes the input, the format and the output in that order. re.tmx is written anew
    // in each pass, always from the untouched map.tmx, so no pass builds on the one before.
    const CommandRun recode =
        RunCommand(folder, {"/usr/bin/python3", "recode.py", "map.tmx", format, "re.tmx"});
    ASSERT_EQ(recode.status, 0) << recode.err;
    // Saved by Tiled, which keeps the format it read.
    ASSERT_EQ(TiledResave(folder, "re.tmx", format + ".tmx").status, 0);
    // Makes sure the file still holds the encoding under test; had Tiled gone back to CSV, the
    // import would pass and prove nothing. Plain base64 is known by the > right after the
    // encoding, where a packed layer has its compression attribute.
    ASSERT_TRUE(Contains(ReadText(folder + "/" + format + ".tmx"),
                         format == "base64" ? "encoding=\"base64\">"
                                            : "compression=\"" + format + "\""));
    // And in JSON, the tiles as the same base64 text.
    ASSERT_EQ(TiledResave(folder, "re.tmx", format + ".tmj").status, 0);
    // JSON names the compression under a key of its own, so for plain base64 just the encoding is
    // looked for.
    ASSERT_TRUE(Contains(ReadText(folder + "/" + format + ".tmj"),
                         format == "base64" ? "\"encoding\":\"base64\""
                                            : "\"compression\":\"" + format + "\""));
    for (const std::string& file : {format + ".tmx", format + ".tmj"}) {
      SCOPED_TRACE(file);
      // The map is named after the format, and the TMX and the TMJ both import to that name: the
      // second needs --force.
      const CommandRun run = RunAtlas(folder, {"import", "--force", "--map", format, file});
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_TRUE(ReadMapFiles(folder, format) == ReadMapFiles(folder, "maptiles"));
    }
  }
}

// Our export of a map rewritten as a Tiled user may have it: the tile layer
// split into layers (one in a group, one beneath them hidden, a hidden group),
// moved by an offset the layer undoes, given an even stagger index, or
// written in chunks of an infinite map.
const char* const kVariant = R"py(
import re, sys
text = open(sys.argv[1]).read()
kind, w, h, updown = sys.argv[3], int(sys.argv[4]), int(sys.argv[5]), sys.argv[6] == "updown"
m = re.search(r'<layer id="1" name="Terrain" width="(\d+)" height="(\d+)">\s*<data encoding="csv">(.*?)</data>\s*</layer>', text, re.S)
cols, rows = int(m.group(1)), int(m.group(2))
gids = [int(v) for v in m.group(3).replace(",", " ").split()]
def layer(i, name, g, extra=""):
    body = ",\n".join(",".join(str(v) for v in g[r * cols:(r + 1) * cols]) for r in range(rows))
    return '<layer id="%d" name="%s" width="%d" height="%d"%s>\n<data encoding="csv">\n%s\n</data>\n</layer>\n' % (i, name, cols, rows, extra, body)
if kind == "layers":
    even = [v if i % cols % 2 == 0 else 0 for i, v in enumerate(gids)]
    odd = [v if i % cols % 2 == 1 else 0 for i, v in enumerate(gids)]
    new = (layer(7, "Under", [1] * len(gids), ' visible="0"') +
           '<group id="8" name="Ground">\n' + layer(9, "Even", even) + '</group>\n' +
           layer(10, "Odd", odd) +
           '<group id="11" name="Old" visible="0">\n' + layer(12, "Older", [2] * len(gids)) + '</group>\n')
elif kind == "offset":
    # Two lines back along the staggered axis and one across in the data;
    # the group and layer offsets put it back (whole cells both, each an odd
    # number of lines along the staggered axis).
    dc, dr = (2, 1) if updown else (1, 2)
    moved = [0] * len(gids)
    for i, v in enumerate(gids):
        c, r = i % cols, i // cols
        if c >= dc and r >= dr:
            moved[(r - dr) * cols + c - dc] = v
    group = (w, h // 2 + h) if updown else (w // 2 + w, h)
    own = (w, -(h // 2)) if updown else (-(w // 2), h)
    new = ('<group id="8" name="Moved" offsetx="%d" offsety="%d">\n' % group +
           layer(9, "Terrain", moved, ' offsetx="%d" offsety="%d"' % own) + '</group>\n')
    keep = [v if (i % cols < dc or i // cols < dr) else 0 for i, v in enumerate(gids)]
    new += layer(10, "Edge", keep)
elif kind == "flips":
    # Mirrored, swapped and turned tiles: every mix of the four bits in turn.
    new = layer(1, "Terrain", [v | (i % 16) << 28 if v else 0 for i, v in enumerate(gids)])
elif kind == "stacked":
    # A layer over every third cell, of the tile three on from the one below.
    over = [(v % 16) + 1 if i % 3 == 0 else 0 for i, v in enumerate(gids)]
    new = m.group(0) + "\n" + layer(9, "Over", over)
elif kind == "tilesets":
    # The tileset in a file of its own, the same picture again as a second
    # tileset used by every fourth cell, and a third one used by none.
    t = re.search(r'<tileset firstgid="1" (.*?)</tileset>', text, re.S)
    open("own.tsx", "w").write('<?xml version="1.0" encoding="UTF-8"?>\n<tileset version="1.8" ' + t.group(1) + '</tileset>\n')
    text = (text[:t.start()] + '<tileset firstgid="1" source="own.tsx"/>\n' +
            '<tileset firstgid="300" source="own.tsx"/>\n' +
            '<tileset firstgid="900" name="unused" tilewidth="%d" tileheight="%d" tilecount="1" columns="1">'
            '<image source="unused.png" width="%d" height="%d"/></tileset>\n' % (w, h, w, h) + text[t.end():])
    m = re.search(r'<layer id="1" name="Terrain" width="(\d+)" height="(\d+)">\s*<data encoding="csv">(.*?)</data>\s*</layer>', text, re.S)
    new = layer(1, "Terrain", [v + 299 if v and i % 4 == 0 else v for i, v in enumerate(gids)])
elif kind == "past":
    new = m.group(0)
elif kind == "even":
    text = text.replace('staggerindex="odd"', 'staggerindex="even"')
    new = m.group(0)
elif kind == "infinite":
    # Chunks of 4 x 4 from cell -4, -4: the map's cells lie 4 columns and rows on.
    text = text.replace('infinite="0"', 'infinite="1"')
    chunks = ""
    for y0 in range(-4, rows - 4, 4):
        for x0 in range(-4, cols - 4, 4):
            vals = []
            for y in range(y0, y0 + 4):
                for x in range(x0, x0 + 4):
                    c, r = x + 4, y + 4
                    vals.append(gids[r * cols + c] if c < cols and r < rows else 0)
            chunks += '<chunk x="%d" y="%d" width="4" height="4">\n%s\n</chunk>\n' % (x0, y0, ",".join(map(str, vals)))
    new = '<layer id="1" name="Terrain" width="%d" height="%d">\n<data encoding="csv">\n%s</data>\n</layer>\n' % (cols, rows, chunks)
text = text[:m.start()] + new + text[m.end():]
if kind == "past":
    # The map says it has 8 tiles; its layer uses all 16.
    text = text.replace('name="TileCount" type="int" value="16"', 'name="TileCount" type="int" value="8"')
open(sys.argv[2], "w").write(text)
)py";

// Tiled's picture of a map with its object layers left out.
CommandRun RasterizeTiles(const std::string& folder, const std::string& tmx, const std::string& png) {
  // The option is given once for each of the four road and river layers, since it takes one name
  // at a time. What is left is the tiles alone, to be held against our own picture of the terrain.
  std::vector<std::string> argv = {"/usr/bin/tmxrasterizer"};
  for (const char* l : {"Road1", "Road2", "River1", "River2"}) {
    argv.push_back("--hide-layer");
    argv.push_back(l);
  }
  argv.push_back(tmx);
  argv.push_back(png);
  return RunCommand(folder, argv,
                    {"PATH=/usr/bin:/bin", "QT_QPA_PLATFORM=offscreen", "HOME=" + folder,
                     "XDG_RUNTIME_DIR=" + folder});
}

// Each variant is made from our export by the script, then read three ways: as the script wrote it
// and as Tiled saved it in TMX and in JSON. Variants that say the same as the original must give
// its files back; the others are judged by comparing our picture of the imported map with Tiled's,
// cell by cell.
TEST(TmxImport, MapsAsTiledUsersHaveThemComeInAsTiledDrawsThem) {
  struct Case {
    const char* kind;
    int grain;
    bool same;        // the map's own files come back byte for byte
    int extraColumns; // else: the imported map's size against the original's
    int extraRows;
  };
  // An even stagger index pushes down or right the very lines that our map leaves in place. One
  // extra line in front moves every line on by one and so swaps even and odd: a column for
  // UP-DOWN, a row for ACROSS. Flipped, stacked and second-tileset tiles keep the map's size but
  // may need new tiles, so there the bytes are not compared.
  const Case cases[] = {{"layers", -1, true, 0, 0},   {"layers", 0, true, 0, 0},
                        {"offset", -1, true, 0, 0},   {"offset", 0, true, 0, 0},
                        {"infinite", -1, true, 0, 0}, {"infinite", 0, true, 0, 0},
                        {"past", -1, true, 0, 0},     {"even", -1, false, 1, 0},
                        {"even", 0, false, 0, 1},     {"flips", -1, false, 0, 0},
                        {"flips", 0, false, 0, 0},    {"stacked", -1, false, 0, 0},
                        {"tilesets", 0, false, 0, 0}};
  for (const Case& k : cases) {
    const std::string name = std::string(k.kind) + (k.grain ? "_updown" : "_across");
    SCOPED_TRACE(name);
    const std::string folder = FreshFolder("tmx_variant_" + name);
    MapSpec m;
    m.grain = k.grain;
    // Neither 9 nor 7 is a multiple of the 4 x 4 chunks in the infinite variant: three chunks
    // across and two down cover 12 x 8 cells. The 3 columns and 1 row too many are filled with
    // zeros and must not make the imported map larger.
    m.columns = 9;
    m.rows = 7;
    m.cellW = 40;
    m.cellH = std::string(k.kind) == "flips" ? 40 : 36;   // a tile swapped on its diagonal fits
    m.aHex = 8;
    // With no roads or rivers on the map, what lies at a cell's centre is the tile itself, in our
    // picture as in Tiled's.
    m.sides = MapSpec::kNoSides;
    m.numbers = m.dots = m.hexsides = -1;
    WriteMap(folder, "maptiles", m);
    ASSERT_EQ(RunAtlas(folder, {"export", "map.tmx"}).status, 0);
    WriteText(folder + "/variant.py", kVariant);
    // The cell size goes to the script because it works out the layer offsets from it in pixels,
    // and the last argument tells it along which axis the lines are staggered.
    const CommandRun made = RunCommand(
        folder, {"/usr/bin/python3", "variant.py", "map.tmx", "made.tmx", k.kind,
                 std::to_string(m.cellW), std::to_string(m.cellH), k.grain ? "updown" : "across"});
    // A pattern that no longer matches our export makes the script stop with an error, and it
    // shows up here and not as a puzzling difference further down.
    ASSERT_EQ(made.status, 0) << made.err;
    // As Tiled saves it: the same map in Tiled's own words, TMX and JSON.
    ASSERT_EQ(TiledResave(folder, "made.tmx", "saved.tmx").status, 0);
    ASSERT_EQ(TiledResave(folder, "made.tmx", "savedj.tmj").status, 0);
    // The name serves as the imported map's name and for both pictures. Three names mean three
    // separate maps, so no --force is needed.
    for (const std::string file : {"made", "saved", "savedj"}) {
      SCOPED_TRACE(file);
      const std::string source = file + (file == "savedj" ? ".tmj" : ".tmx");
      const CommandRun run = RunAtlas(folder, {"import", "--map", file, source});
      ASSERT_EQ(run.status, 0) << run.err;
      // Equal bytes say more than equal pictures, so these variants are done here.
      if (k.same) {
        EXPECT_TRUE(ReadMapFiles(folder, file) == ReadMapFiles(folder, "maptiles"));
        continue;
      }
      const std::vector<uint8_t> bin = ReadBytes(folder + "/" + file + ".bin");
      const int columns = Word(bin, 7), rows = Word(bin, 9);
      EXPECT_EQ(columns, m.columns + k.extraColumns);
      EXPECT_EQ(rows, m.rows + k.extraRows);
      // Every cell's centre shows what Tiled shows there; one line more on
      // the left (top) puts Tiled's first line where our second is.
      ASSERT_EQ(RunAtlas(folder, {"export", "--map", file, "--plain", file + ".png"}).status, 0);
      ASSERT_EQ(RasterizeTiles(folder, source, file + "-tiled.png").status, 0);
      const PngImage ours = ReadPicture(folder + "/" + file + ".png");
      const PngImage theirs = ReadPicture(folder + "/" + file + "-tiled.png");
      // Our picture cuts the raised lines in half at its edge, while Tiled's begins with whole
      // hexagons, whose points reach aHex beyond the cell. For UP-DOWN with 40 x 36 cells and aHex
      // 8 a point of ours lies 8 further right and 18 further down in Tiled's. With an extra
      // column in front the shift across becomes 8 - 40 = -32: the centre of our column 1, x = 60,
      // is Tiled's 28, the middle of its first 56 pixel wide tile.
      const bool upDown = m.grain != 0;
      const int shiftX = (upDown ? m.aHex : m.cellW / 2) - k.extraColumns * m.cellW;
      const int shiftY = (upDown ? m.cellH / 2 : m.aHex) - k.extraRows * m.cellH;
      const bool smoothed = std::string(k.kind) == "flips";
      int wrong = 0, shown = 0;
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
          // The centre of cell (c, r) in our picture. ACROSS moves even rows half a cell to the
          // left, UP-DOWN moves even columns half a cell up, so for ACROSS cell (0, 0) has its
          // centre at x = 0, right on the edge.
          const int x = c * m.cellW - (!upDown && r % 2 == 0 ? m.cellW / 2 : 0) + m.cellW / 2;
          const int y = r * m.cellH - (upDown && c % 2 == 0 ? m.cellH / 2 : 0) + m.cellH / 2;
          const bool tile = Word(bin, CellWordAt(columns, c, r, 0)) != 0;
          const size_t i = static_cast<size_t>(y) * ours.width + x;
          // A point outside Tiled's picture counts as not drawn. The 0 that j gets then is a
          // filler and is not used: with drawn false, the cell is either counted as wrong or
          // passed over before the colours are read. Inside, a tile is there if the pixel is fully
          // opaque.
          const int tx = x + shiftX, ty = y + shiftY;
          const bool inside = tx >= 0 && ty >= 0 && tx < theirs.width && ty < theirs.height;
          const size_t j = inside ? 4 * (static_cast<size_t>(ty) * theirs.width + tx) : 0;
          const bool drawn = inside && theirs.pixels[j + 3] == 255;
          // Leaves out cells whose centre is too near the left, top or bottom edge for the points
          // a fifth of a cell away. This comes before shown is counted, so that shown tells how
          // many cells were really compared.
          if (x < m.cellW / 5 || y < m.cellH / 5 || y + m.cellH / 5 >= ours.height) continue;
          shown += tile;
          // A tile on one side and none on the other is wrong whatever the colours are, and there
          // would be nothing to compare them with.
          if (tile != drawn) {
            ++wrong;
            continue;
          }
          if (!tile) continue;
          // The centre and four points around it. Tiled smooths the tiles it
          // turns by 60 or 120 degrees: there the colours must be near.
          int off = 0;
          const int d = m.cellH / 5;
          // The type is written out in the first pair because a list of bare braces gives the loop
          // no type to deduce; the other pairs follow it.
          for (auto [px, py] : {std::pair{0, 0}, {-d, 0}, {d, 0}, {0, -d}, {0, d}}) {
            // Our picture has one palette index per pixel and three palette bytes per colour;
            // Tiled's has four bytes per pixel, of which the fourth, the alpha, is left out. For
            // points above or to the left the step is negative and wraps when cast to size_t, and
            // adding it to i or j wraps it back to the right index.
            const size_t a = 3 * size_t{ours.pixels[i + static_cast<size_t>(py * ours.width + px)]};
            const size_t b = j + 4 * static_cast<size_t>(py * theirs.width + px);
            for (int q = 0; q < 3; ++q) off += std::abs(ours.palette[a + q] - theirs.pixels[b + q]);
          }
          // The sum runs over 5 points of 3 colours each. Smoothed tiles may be off by 12 on
          // average, 5 * 3 * 12 = 180 in all; everywhere else a single differing step in one
          // colour makes the cell wrong.
          wrong += smoothed ? off > 5 * 3 * 12 : off != 0;
        }
      EXPECT_EQ(wrong, 0);
      // Two empty pictures would agree in every cell, so at least 63 - 9 = 54 tiles must have been
      // compared. The cells left out at the edge are fewer than that allows: in a 9 x 7 UP-DOWN
      // map they are the 5 raised ones of the top row.
      EXPECT_GE(shown, m.columns * m.rows - m.columns);
    }
  }
}

// Every insertion below brings something a map file has no place for, while the terrain, roads and
// rivers stay as they were. So the notes can be checked one by one and the imported files must
// still equal the original.
TEST(TmxImport, WhatCannotComeInIsListedWithCountsAndStrictRefusesIt) {
  const std::string folder = FreshFolder("tmx_losses");
  MapSpec m;
  // 6 x 5 has to agree with the width, height and number of cells in the "Speck" layer written out
  // below.
  m.columns = 6;
  m.rows = 5;
  WriteMap(folder, "maptiles", m);
  ASSERT_EQ(RunAtlas(folder, {"export", "map.tmx"}).status, 0);
  // Our own map loses nothing, so --strict takes it.
  const CommandRun own = RunAtlas(folder, {"import", "--strict", "--map", "own", "map.tmx"});
  ASSERT_EQ(own.status, 0) << own.err;
  EXPECT_EQ(own.err, "");

  std::string text = ReadText(folder + "/map.tmx");
  // Puts the text before the first match, so the order of the calls matters: a later one also
  // finds what an earlier one put in. The ASSERT leaves just this lambda; the test is marked as
  // failed but runs on.
  auto insert = [&](const std::string& before, const std::string& what) {
    const size_t at = text.find(before);
    ASSERT_NE(at, std::string::npos) << before;
    text.insert(at, what);
  };
  // The first closing tag is that of the map's own properties, which makes this a property of the
  // map. The one given to a tile in the next step comes later in the text and is reported for the
  // tileset.
  insert("</properties>", "<property name=\"Author\" value=\"someone\"/>");
  insert("</tileset>", "<tile id=\"0\"><properties><property name=\"kind\" value=\"grass\"/></properties>"
                       "<animation><frame tileid=\"1\" duration=\"100\"/></animation></tile>");
  insert("<layer id=\"1\" name=\"Terrain\"",
         "<imagelayer id=\"20\" name=\"Backdrop\"><image source=\"map-tiles.png\"/></imagelayer>\n"
         "<group id=\"21\" name=\"Nudged\" offsetx=\"3\"><layer id=\"22\" name=\"Speck\" width=\"6\" "
         "height=\"5\"><data encoding=\"csv\">0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"
         "</data></layer></group>\n");
  // The 29 characters take in the space after the name, and the new text ends in a space as well,
  // so the width attribute that follows stays apart.
  text.replace(text.find("<layer id=\"1\" name=\"Terrain\""), 29,
               "<layer id=\"1\" name=\"Terrain\" opacity=\"0.5\" tintcolor=\"#ff0000\" ");
  // Both groups go behind the existing layers, so the first closing objectgroup tag is still that
  // of Road1, and the ellipse added next lands there. "Labels" holds a text, a point and a
  // rectangle: the 3 objects its note counts.
  insert("</map>",
         "<objectgroup id=\"30\" name=\"Labels\"><object id=\"90\" x=\"5\" y=\"5\"><text>Hill</text></object>"
         "<object id=\"91\" x=\"9\" y=\"9\"><point/></object><object id=\"92\" x=\"1\" y=\"1\" width=\"4\" "
         "height=\"4\"/></objectgroup>\n"
         "<objectgroup id=\"31\" name=\"Old roads\" visible=\"0\"><object id=\"93\" x=\"1\" y=\"1\">"
         "<polyline points=\"0,0 50,0\"/></object></objectgroup>\n");
  // A road drawn as an ellipse is no road.
  insert("</objectgroup>", "<object id=\"94\" x=\"60\" y=\"60\" width=\"20\" height=\"20\"><ellipse/></object>");
  WriteText(folder + "/lossy.tmx", text);

  // The same map as Tiled saves it in JSON says the same (Tiled is a Linux
  // program here: the Windows build reads the TMX alone).
  std::vector<std::string> files = {"lossy.tmx"};
#ifndef _WIN32
  ASSERT_EQ(TiledResave(folder, "lossy.tmx", "lossy.tmj").status, 0);
  files.push_back("lossy.tmj");
#endif
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::vector<std::string> before = FilesIn(folder);
    // The 10 kinds are the ten notes listed below, one for each. When the second file is read, the
    // map "lossy" from the first already exists and no --force is given, yet the refusal must
    // still be the one for --strict.
    const CommandRun strict = RunAtlas(folder, {"import", "--strict", "--map", "lossy", file});
    EXPECT_EQ(strict.status, 1);
    EXPECT_TRUE(Contains(strict.err, file + ": refused with --strict: 10 kinds")) << strict.err;
    // Compares the folder's listing from before and after: a refused import may not leave even
    // part of a map behind.
    EXPECT_EQ(FilesIn(folder), before);

    // Without --strict the same file comes in, and the losses are told as notes with status 0.
    const CommandRun run = RunAtlas(folder, {"import", "--force", "--map", "lossy", file});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* says :
         {"note: 1 property of the map not imported", "note: image layer \"Backdrop\" not imported",
          "note: the offset 3, 0 of layer \"Speck\" is not whole cells: not imported",
          "note: the opacity 0.5 of layer \"Terrain\" not imported",
          "note: the tint #ff0000 of layer \"Terrain\" not imported",
          "note: 3 objects in layer \"Labels\" not imported",
          "note: hidden layer \"Old roads\" not imported",
          "note: 1 object in layer \"Road1\" not imported",
          "note: the animations of 1 tile of tileset \"map\" not imported (their first picture is)",
          "note: 1 property of tileset \"map\" not imported"})
      EXPECT_TRUE(Contains(run.err, says)) << says << "\n" << run.err;
    // What could come in did: the terrain, roads and rivers of the map.
    EXPECT_TRUE(ReadMapFiles(folder, "lossy") == ReadMapFiles(folder, "maptiles"));
  }
}

TEST(TmxImport, RoadsAsLongLinesTurnedPolygonsAndInGroupsCrossTheirSides) {
  const std::string folder = FreshFolder("tmx_road_shapes");
  MapSpec m;   // UP-DOWN, 50 x 50 cells, aHex 9: Road1 down column 2, Road2 down column 3
  WriteMap(folder, "maptiles", m);
  ASSERT_EQ(RunAtlas(folder, {"export", "map.tmx"}).status, 0);
  std::string text = ReadText(folder + "/map.tmx");
  // Replaces a whole object layer: from its name back to the tag that opens it, then on to the end
  // of the closing tag, which is 14 characters long. The new text keeps the layer's name, since
  // that is what makes its objects roads of that kind.
  auto replaceLayer = [&](const std::string& name, const std::string& with) {
    const size_t from = text.rfind("<objectgroup", text.find("name=\"" + name + "\""));
    const size_t to = text.find("</objectgroup>", from) + 14;
    text.replace(from, to - from, with);
  };
  // Road1: one line from the first centre to the last, its group and the
  // object's place adding up to where it lies.
  replaceLayer("Road1",
               "<group id=\"40\" name=\"Ways\" offsetx=\"100\" offsety=\"50\"><objectgroup id=\"2\" "
               "name=\"Road1\"><object id=\"1\" x=\"34\" y=\"-25\"><polyline points=\"0,0 0,400\"/>"
               "</object></objectgroup></group>");
  // Road2: a polygon there and back, turned half round about its bottom end.
  replaceLayer("Road2",
               "<objectgroup id=\"3\" name=\"Road2\"><object id=\"2\" x=\"184\" y=\"450\" "
               "rotation=\"180\"><polygon points=\"0,0 0,400\"/></object></objectgroup>");
  // In the TMX a hexagon is 50 + 2 * 9 = 68 wide, so column 2 has its centres at x = 100 + 34 =
  // 134, the first at y = 25. Road1 gets there by 100 + 34 and 50 - 25, and its 400 pixels reach 8
  // cells on. Column 3 has x = 184 and lies half a cell lower, from 50 to 450: Road2 starts at the
  // bottom, and the half turn makes its point 0,400 lie at 184, 50.
  WriteText(folder + "/shapes.tmx", text);
  std::vector<std::string> files = {"shapes.tmx"};
#ifndef _WIN32
  ASSERT_EQ(TiledResave(folder, "shapes.tmx", "shapes.tmj").status, 0);   // and as JSON
  files.push_back("shapes.tmj");
#endif
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    // --strict turns any reported loss into a refusal, so status 0 also says that the groups and
    // turned shapes were taken in full. --force is for the second file, which goes to the same map
    // name.
    const CommandRun run = RunAtlas(folder, {"import", "--strict", "--force", "--map", "shapes", file});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(ReadMapFiles(folder, "shapes") == ReadMapFiles(folder, "maptiles"));
  }
}

// The cell across side 1..3 in the UP-DOWN grain.
void Across(int c, int r, int side, int& nc, int& nr) {
  // p is 1 in odd columns, which lie half a cell lower. Side 1 is above, 2 up to the right, 3 down
  // to the right: from (2, 3) side 2 leads to (3, 2), from (3, 3) to (4, 3). Sides 4 to 6 would
  // give wrong cells, and the result may lie outside the map.
  const int p = c & 1;
  nc = side == 1 ? c : c + 1;
  nr = side == 1 ? r - 1 : side == 2 ? r + p - 1 : r + p;
}

// The edits are made in the text Tiled saved, and the expected file is worked out from the
// original bytes alone, without the importer. Comparing the whole file shows that the edits arrive
// and that nothing else moves.
TEST(TmxImport, ATileChangedAndARoadRemovedInTiledComeBackSo) {
  const std::string folder = FreshFolder("tmx_edit");
  CopyExample(folder);
  ASSERT_EQ(RunAtlas(folder, {"export", "map.tmx"}).status, 0);
  ASSERT_EQ(TiledResave(folder, "map.tmx", "tiled.tmx").status, 0);
  std::string tmx = ReadText(folder + "/tiled.tmx");

  // The first tile of the layer becomes tile 3.
  const size_t data = tmx.find("<data encoding=\"csv\">");
  ASSERT_NE(data, std::string::npos);
  // The search starts behind the 21 characters of the data tag and skips the line break to the
  // first digit. Replacing up to the comma takes the whole number, however many digits it has.
  const size_t first = tmx.find_first_of("0123456789", data + 21);
  tmx.replace(first, tmx.find(',', first) - first, "3");
  // The first road of Road1 goes: it is the first side 1..3 of the first cell
  // with one, in rows from the top.
  const size_t group = tmx.find("name=\"Road1\"");
  // Searching from the layer's name on finds its first object. The erase includes the 9 characters
  // of the closing tag, so the layer stays well formed.
  const size_t object = tmx.find("<object ", group);
  tmx.erase(object, tmx.find("</object>", object) + 9 - object);
  WriteText(folder + "/tiled.tmx", tmx);

  std::vector<uint8_t> expected = ReadBytes(folder + "/maptiles.bin");
  const int columns = Word(expected, 7), rows = Word(expected, 9);
  // The tile's number in the layer is the terrain word itself, as the tileset starts at 1, so tile
  // 3 is stored as 3.
  PutWord(expected, CellWordAt(columns, 0, 0, 0), 3);
  bool found = false;
  // Goes through the cells in the order in which the export writes its roads, and every loop ends
  // once found is set, so just the road that was erased from the text is taken out here.
  for (int r = 0; r < rows && !found; ++r)
    for (int c = 0; c < columns && !found; ++c)
      for (int side = 1; side <= 3 && !found; ++side) {
        const size_t at = CellWordAt(columns, c, r, 1);
        // Side s is bit s - 1. Words of 0 or less are passed over first, because a negative one
        // has side bits set without being a road.
        if (Word(expected, at) <= 0 || !(Word(expected, at) & (1 << (side - 1)))) continue;
        found = true;
        PutWord(expected, at, Word(expected, at) & ~(1 << (side - 1)));
        int nc, nr;
        Across(c, r, side, nc, nr);
        const size_t there = CellWordAt(columns, nc, nr, 1);
        // A road over a side is kept in both cells, and the opposite side's number is 3 higher, so
        // its bit is side + 2. For side 1 the bit 0x01 goes here and 0x08, side 4, in the cell
        // above. Clearing one end alone would leave half a road.
        PutWord(expected, there, Word(expected, there) & ~(1 << (side + 2)));
      }
  // If the map had no road on these sides, nothing would have been cleared, and expected would not
  // describe the edit at all.
  ASSERT_TRUE(found);

  const CommandRun run = RunAtlas(folder, {"import", "--map", "edited", "tiled.tmx"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(ReadBytes(folder + "/edited.bin") == expected);
  // Tile 3 is already on the sheet, so the edit needs no new picture and the sheet stays byte for
  // byte the same.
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
  // The PNG32 prefix makes ImageMagick write full colours with alpha, where it might otherwise
  // choose a palette for so few colours. The test is meant to take a full-colour sheet.
  ASSERT_EQ(picture.status, 0) << picture.err;

  const CommandRun run = RunAtlas(folder, {"import", "--map", "made", "new.tmx"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The one piece is the far-off second object. It costs a note and not the import, as --strict is
  // not given.
  EXPECT_TRUE(Contains(run.err, "1 pieces of Road1 lie on no hex side")) << run.err;
  const std::vector<uint8_t> bin = ReadBytes(folder + "/made.bin");
  // 30 cells of 6 bytes after the 47 bytes in front. The test stops here if the file is shorter,
  // because the reads below do not check their place.
  ASSERT_GE(bin.size(), 47u + 6 * 30);
  // Rows of hexes 46 pixels high whose sides are 22: rows 34 apart, aHex 6.
  EXPECT_EQ(Word(bin, 7), 6);
  EXPECT_EQ(Word(bin, 9), 5);
  EXPECT_EQ(Word(bin, 11), 40);
  // Tiled's hexagon is taller than the distance between rows: (46 + 22) / 2 = 34. The slanted part
  // follows from (46 - 22) / 4 = 6, the aHex checked next.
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
  // Indexed by the terrain number, so the first entry stands for the empty cell and is not
  // compared. A layer using tile 5 would need a sixth row here.
  const int colours[5][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 6; ++c) {
      const int tile = Word(bin, CellWordAt(6, c, r, 0));
      // The centre of the cell in our picture, where even rows lie half a cell to the left: for
      // cell (1, 0) that is 40 - 20 + 20 = 40, and y is 17, half of the 34 pixel row.
      const int x = c * 40 - (r % 2 == 0 ? 20 : 0) + 20, y = r * 34 + 17;
      // Road cells show the road at their centre.
      if (x < 0 || tile == 0 || Word(bin, CellWordAt(6, c, r, 1)) != 0) continue;
      const size_t e = 3 * size_t{ours.pixels[static_cast<size_t>(y) * ours.width + x]};
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(ours.palette[e + k], colours[tile][k]) << "cell " << c << ", " << r;
    }
}

// All the bad files are made first from one good export, each with a single thing changed, and
// only then is the folder listed. Every case must end with status 1, name its reason and leave
// that listing as it was.
TEST(TmxImport, WhatCannotBeReadIsRefusedSayingWhyAndNothingIsWritten) {
  const std::string folder = FreshFolder("tmx_refused");
  CopyExample(folder);
  ASSERT_EQ(RunAtlas(folder, {"export", "good.tmx"}).status, 0);
  const std::string good = ReadText(folder + "/good.tmx");
  auto variant = [&](const std::string& name, const std::string& from, const std::string& to) {
    WriteVariant(folder + "/" + name, good, from, to);
  };
  // Cut in the middle, so the closing tags are missing.
  WriteText(folder + "/cut.tmx", good.substr(0, good.size() / 2));
  // The tileset moved to a file of its own, as Tiled's Export Tileset does, and cut short.
  std::string external = good;
  // The 10 characters of the closing tag are counted in, so the range covers the whole element.
  // Half of it goes to the file, the whole of it leaves the map: the map itself is complete and
  // just the file it names is not.
  const size_t tilesetAt = external.find("<tileset"), tilesetEnd = external.find("</tileset>") + 10;
  WriteText(folder + "/cut.tsx", "<?xml version=\"1.0\"?>\n" +
                                     good.substr(tilesetAt, (tilesetEnd - tilesetAt) / 2));
  external.replace(tilesetAt, tilesetEnd - tilesetAt, "<tileset firstgid=\"1\" source=\"cut.tsx\"/>");
  WriteText(folder + "/cuttsx.tmx", external);
  variant("nopicture.tmx", "good-tiles.png", "gone.png");
  variant("square.tmx", "orientation=\"hexagonal\"", "orientation=\"orthogonal\"");
  // The word tilewidth at the end of the pattern makes it match the map's tag; the layer's tag has
  // the same width and height and must stay.
  variant("huge.tmx", "width=\"32\" height=\"22\" tilewidth", "width=\"30000\" height=\"22\" tilewidth");
  // The first tile number in the example's layer is 8, so the sign turns it into the -8 that the
  // expected message quotes.
  variant("minus.tmx", "<data encoding=\"csv\">\n", "<data encoding=\"csv\">\n-");
  // One number more than 32 x 22 = 704 cells take.
  variant("extra.tmx", "<data encoding=\"csv\">\n", "<data encoding=\"csv\">\n1,");
  // Tileset layouts no picture has: they must not reach outside it.
  variant("spacing.tmx", "columns=\"16\"", "columns=\"16\" spacing=\"-50\"");
  variant("margin.tmx", "columns=\"16\"", "columns=\"16\" margin=\"-30\"");
  // The lowest 32-bit number has no positive counterpart, so code that merely turned its sign
  // round would overflow.
  variant("offset.tmx", "<tileoffset x=\"9\"", "<tileoffset x=\"-2147483648\"");
  variant("half.tmx", "width=\"32\" height=\"22\" tilewidth", "width=\"32.5\" height=\"22\" tilewidth");
  variant("long.tmx", "width=\"32\" height=\"22\" tilewidth",
          "width=\"99999999999\" height=\"22\" tilewidth");
  variant("two.tmx", "<layer ", "<tileset firstgid=\"500\" source=\"more.tsx\"/>\n    <layer ");
  // The data stays CSV text under a base64 label. Commas are no base64 characters, so it must fail
  // at that step, before any unpacking.
  variant("zstd.tmx", "<data encoding=\"csv\">", "<data encoding=\"base64\" compression=\"zstd\">");
  variant("big.tmx", "tilewidth=\"50\" tileheight=\"50\" tilecount", "tilewidth=\"250\" tileheight=\"50\" tilecount");
  // A zstd frame of a million zero bytes, far more than the layer's cells.
  const CommandRun bomb = RunCommand(
      folder, {"/bin/sh", "-c",
               "head -c 1000000 /dev/zero | /usr/bin/zstd -q -c | base64 -w0 > bomb.b64"});
  // The layer needs 704 numbers of 4 bytes, 2816 in all, so reading has to stop at that limit and
  // not unpack the full million.
  ASSERT_EQ(bomb.status, 0) << bomb.err;
  {
    const size_t from = good.find("<data encoding=\"csv\">"), to = good.find("</data>");
    WriteText(folder + "/bomb.tmx",
              good.substr(0, from) + "<data encoding=\"base64\" compression=\"zstd\">" +
                  ReadText(folder + "/bomb.b64") + good.substr(to));
  }
  fs::remove(folder + "/bomb.b64");
  // The chunk holds a single number but claims two million cells. The refusal must come from the
  // claimed size.
  variant("chunks.tmx", "<data encoding=\"csv\">",
          "<data encoding=\"csv\"><chunk x=\"0\" y=\"0\" width=\"2000000\" height=\"1\">1</chunk>");
  {
    // A second layer over every cell: each pair of tiles is a new tile.
    std::string csv;
    // Tiles 1 to 190 in turn, starting again at 1 with cell 190. Over the terrain below they make
    // 575 different pairs, and each would be a tile of its own on a sheet that holds 192.
    for (int i = 0; i < 32 * 22; ++i) csv += (i ? "," : "") + std::to_string(i % 190 + 1);
    std::string stacked = good;
    // Put in right behind the 8 characters of the first closing layer tag, so the new layer is
    // drawn above the terrain.
    stacked.insert(good.find("</layer>") + 8, "<layer id=\"9\" name=\"Over\" width=\"32\" height=\"22\">"
                                               "<data encoding=\"csv\">" + csv + "</data></layer>");
    WriteText(folder + "/stacked.tmx", stacked);
  }
  // Huge numbers where the geometry computes with them: an aHex no map file
  // holds, either way, and a map tile taller than any with an offset added.
  variant("ahexhigh.tmx", "name=\"aHex\" type=\"int\" value=\"9\"",
          "name=\"aHex\" type=\"int\" value=\"2147483647\"");
  variant("ahexlow.tmx", "name=\"aHex\" type=\"int\" value=\"9\"",
          "name=\"aHex\" type=\"int\" value=\"-2147483648\"");
  {
    std::string tall = good;
    // 2147483000 still fits a 32-bit int, but with the offset of 90000 it comes to 2147573000,
    // more than 2147483647. The size must be refused before the two are added in that type. The
    // type stands in the first pair for the sake of the whole list.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"tileheight=\"50\" infinite",
                                                                       "tileheight=\"2147483000\" infinite"},
                                   {"<tileoffset x=\"9\" y=\"0\"", "<tileoffset x=\"9\" y=\"90000\""}})
      tall.replace(tall.find(from), from.size(), to);
    WriteText(folder + "/tall.tmx", tall);
  }
  // One road of more points than any map holds: refused, not read for minutes.
  {
    std::string points;
    // Counting from 0 to 1000000 gives 1000001 points, one over the limit in the message. They go
    // to and fro between two places, so the number of them is all that is wrong.
    for (int i = 0; i <= 1000000; ++i) points += i % 2 ? "50,0 " : "0,0 ";
    std::string endless = good;
    const size_t at = endless.find("<polyline points=\"") + 18;
    // The 18 characters skipped are the tag's name and the opening of its attribute; the
    // replacement runs up to the closing quote.
    endless.replace(at, endless.find('"', at) - at, points);
    WriteText(folder + "/endless.tmx", endless);
  }
  // Sparse: refused by its size before a byte of it is read.
  WriteText(folder + "/vast.tmx", good);
  // Grows the good map to 300 MiB, the added bytes reading as zeros.
  fs::resize_file(folder + "/vast.tmx", std::uintmax_t{300} << 20);
  // A map that is already there, for the last case, which must be refused although its TMX file is
  // good.
  WriteMap(folder, "taken", MapSpec{});
  // Taken after every input is written; a file made later would make all the cases fail.
  const std::vector<std::string> before = FilesIn(folder);

  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"cut.tmx"}, "is not a complete TMX file"},
      {{"cuttsx.tmx"}, "cut.tsx is not a complete TSX tileset"},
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
      {{"two.tmx"}, "two.tmx: Cannot read more.tsx: no such file"},
      {{"zstd.tmx"}, "the tile layer's base64 data is damaged"},
      {{"bomb.tmx"}, "the tile layer's zstd data is damaged or holds more than 704 tiles"},
      {{"chunks.tmx"}, "a chunk of 2000000 x 1 cells at 0, 0 is not supported"},
      {{"stacked.tmx"}, "the map needs 575 tiles (575 of them new: stacked, flipped or turned tiles, "
                        "or tiles of other tilesets), more than the 192 a tile sheet of 50 x 50 cells holds"},
      {{"big.tmx"}, "do not fit a cell (10..200 pixels)"},
      {{"ahexhigh.tmx"}, "the property aHex = 2147483647 is outside what a map file holds"},
      {{"ahexlow.tmx"}, "the property aHex = -2147483648 is outside what a map file holds"},
      {{"tall.tmx"}, "the map's tile size 68 x 2147483000 with a hex side of 32 is not supported"},
      {{"endless.tmx"}, "more than 500000 objects or 1000000 polyline points"},
      {{"vast.tmx"}, "larger than any valid one"},
      {{"--map", "taken", "good.tmx"}, "taken.bin exists: give --force"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    // A case's own arguments come after these, so the last case gives --map twice. Its message
    // names taken.bin, which shows that the later one counts.
    std::vector<std::string> args{"import", "--map", "fresh"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CommandRun run = RunAtlas(folder, args);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, c.says)) << run.err;
    EXPECT_EQ(FilesIn(folder), before);
  }
  // With --force the taken map is replaced by the import.
  ASSERT_EQ(RunAtlas(folder, {"import", "--map", "taken", "--force", "good.tmx"}).status, 0);
  // good.tmx is the export of the example, so the replaced map must now equal maptiles and hold
  // nothing of the map written there before.
  EXPECT_TRUE(ReadMapFiles(folder, "taken") == ReadMapFiles(folder, "maptiles"));
}

}  // namespace
