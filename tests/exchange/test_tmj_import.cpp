// Tiled's JSON maps from outside: whatever the JSON holds, refused with a
// message saying why, quickly and without a file written.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/exchange_support.h"
#include "support/replay.h"
#include "support/temp_folder.h"

namespace {

using temp_folder::ReadText;
using temp_folder::WriteText;

namespace fs = std::filesystem;

// n copies of what, joined by a comma.
std::string Repeated(const std::string& what, size_t n) {
  std::string out;
  // Room for each copy and one comma, so strings of millions of values are built without
  // regrowing.
  out.reserve((what.size() + 1) * n);
  // The comma goes before every copy but the first, so none trails; n = 0 gives an empty string.
  for (size_t i = 0; i < n; ++i) out += (i ? "," : "") + what;
  return out;
}

TEST(TmjImport, HostileJsonIsRefusedSayingWhyAndNothingIsWritten) {
  const std::string folder = FreshFolder("tmj_refused");
  CopyExample(folder);
  ASSERT_EQ(RunAtlas(folder, {"export", "good.tmj"}).status, 0);
  // Also leaves own.tsj beside the map, which the cut tileset below is made from.
  ASSERT_EQ(RunAtlas(folder, {"export", "--tileset-file", "own.tmj"}).status, 0);
  const std::string good = ReadText(folder + "/good.tmj");
  // The text to replace has to match the exporter's spacing and line breaks exactly.
  auto variant = [&](const std::string& name, const std::string& from, const std::string& to) {
    WriteVariant(folder + "/" + name, good, from, to);
  };
  // The searched text is 9 characters long, so + 8 lands on the '[' itself, and dataEnd is one
  // past the first ']' after it. What replaces the range must bring its own brackets, or be
  // another JSON value.
  const size_t data = good.find("\"data\": [") + 8, dataEnd = good.find(']', data) + 1;
  auto tiles = [&](const std::string& name, const std::string& with) {
    WriteText(folder + "/" + name, good.substr(0, data) + with + good.substr(dataEnd));
  };

  WriteText(folder + "/cut.tmj", good.substr(0, good.size() / 2));
  {
    const std::string own = ReadText(folder + "/own.tsj");
    WriteText(folder + "/cut.tsj", own.substr(0, own.size() / 2));
    std::string map = ReadText(folder + "/own.tmj");
    // The map stays whole and only names the cut tileset, so the message has to blame cut.tsj, not
    // the map.
    map.replace(map.find("own.tsj"), 7, "cut.tsj");
    WriteText(folder + "/cuttsj.tmj", map);
  }
  WriteText(folder + "/list.tmj", "[1, 2, 3]\n");
  // The brackets balance, so the depth alone is wrong with it.
  WriteText(folder + "/deep.tmj", std::string(100000, '[') + std::string(100000, ']'));
  {
    // Groups in groups, deeper than any XML reader takes its elements.
    std::string layers = "[]";
    // Each round adds two levels, an array and an object: 120 rounds make 240, past the limit of
    // 200, though the groups alone number fewer.
    for (int i = 0; i < 120; ++i) layers = R"([{"type": "group", "name": "g", "layers": )" + layers + "}]";
    // The outer brackets come off, so the outermost group becomes the first element of the map's
    // own layer list.
    variant("groups.tmj", "\"layers\": [", "\"layers\": [" + layers.substr(1, layers.size() - 2) + ",");
  }
  // The bytes FF and FE never occur in UTF-8. They go into a key placed right after the opening
  // brace.
  WriteText(folder + "/bytes.tmj", good.substr(0, 2) + "\"\xff\xfe\": 1," + good.substr(2));
  // Past the largest double, about 1.8e308, so the parser itself gives up; the next two numbers
  // parse and are refused as attribute values.
  variant("overflow.tmj", "\"hexsidelength\": 32", "\"hexsidelength\": 1e400");
  variant("long.tmj", "\"hexsidelength\": 32", "\"hexsidelength\": 99999999999");
  variant("half.tmj", "\"hexsidelength\": 32", "\"hexsidelength\": 32.5");
  variant("word.tmj", "\"orientation\": \"hexagonal\"", "\"orientation\": [\"hexagonal\"]");
  variant("ahex.tmj", "\"name\": \"aHex\",\n   \"type\": \"int\",\n   \"value\": 9",
          "\"name\": \"aHex\",\n   \"type\": \"int\",\n   \"value\": 2147483647");
  // Two characters are skipped, the bracket and the first tile number, which must be a single
  // digit for this and the next file to stay well-formed.
  tiles("minus.tmj", "[-8" + good.substr(data + 2, dataEnd - data - 2));
  tiles("text.tmj", "[\"8\"" + good.substr(data + 2, dataEnd - data - 2));
  // One more than the 704 cells of the layer.
  tiles("extra.tmj", "[" + Repeated("1", 705) + "]");
  // Long arrays and objects: refused as they pass their limits, unread beyond.
  tiles("tiles.tmj", "[" + Repeated("1", 2000000) + "]");
  variant("array.tmj", "\"layers\": [", "\"junk\": [" + Repeated("0", 2000000) + "], \"layers\": [");
  // The same key every time: the limit has to count members as they are read, since distinct keys
  // would come to one.
  variant("members.tmj", "\"layers\": [", "\"junk\": {\"a\": 0," + Repeated("\"a\": 0", 2000000) + "}, \"layers\": [");
  // 5 million values in short arrays, under every other limit.
  variant("values.tmj", "\"layers\": [",
          "\"junk\": [" + Repeated("{" + Repeated("\"a\": [" + Repeated("0", 1000) + "]", 1000) + "}", 5) +
              "], \"layers\": [");
  // Lists under "objects" may be longer than the 1000 values allowed to "junk", so it takes 500001
  // to pass their limit.
  variant("objects.tmj", "\"objects\": [", "\"objects\": [" + Repeated("{}", 500001) + ",");
  // A zstd frame of a million zero bytes, far more than the layer's cells.
  const CommandRun bomb = RunCommand(
      folder, {"/bin/sh", "-c",
               "head -c 1000000 /dev/zero | /usr/bin/zstd -q -c | base64 -w0 > bomb.b64"});
  ASSERT_EQ(bomb.status, 0) << bomb.err;
  // The text closes the data string and adds two members after it. The layer's 704 tiles, at 4
  // bytes each, would need only 2816 bytes.
  tiles("bomb.tmj", "\"" + ReadText(folder + "/bomb.b64") +
                        "\", \"encoding\": \"base64\", \"compression\": \"zstd\"");
  fs::remove(folder + "/bomb.b64");
  {
    // One road of more points than any map holds.
    const std::string from = "\"polyline\": [";
    const size_t at = good.find(from) + from.size();
    // The new points go in front of the road's own, hence the comma after them.
    WriteText(folder + "/endless.tmj", good.substr(0, at) + Repeated("{\"x\": 0, \"y\": 0}", 1000001) +
                                           "," + good.substr(at));
  }
  // Sparse: refused by its size before a byte of it is read.
  WriteText(folder + "/vast.tmj", good);
  fs::resize_file(folder + "/vast.tmj", std::uintmax_t{300} << 20);
  // Taken once all the inputs exist and before the first import, so a file left by any refused
  // import shows up as a difference.
  const std::vector<std::string> before = FilesIn(folder);

  struct Case {
    const char* file;
    // Part of the error output, specific enough that a file refused for some other reason fails
    // its case.
    const char* says;
  };
  // A limit may be reached but not passed: values.tmj keeps its arrays and objects at 1000 each,
  // yet its 5 x 1000 x 1000 zeros exceed 4194304.
  const Case cases[] = {
      {"cut.tmj", "cut.tmj is not a complete JSON map: parse error at line"},
      {"cuttsj.tmj", "cut.tsj is not a complete JSON tileset"},
      {"list.tmj", "list.tmj holds no Tiled map"},
      {"deep.tmj", "deep.tmj is not read as a JSON map: it nests deeper than 200 levels"},
      {"groups.tmj", "it nests deeper than 200 levels"},
      {"bytes.tmj", "invalid string: ill-formed UTF-8 byte"},
      {"overflow.tmj", "number overflow parsing '1e400'"},
      {"long.tmj", "<map> has hexsidelength=\"99999999999\", which is no whole number"},
      {"half.tmj", "<map> has hexsidelength=\"32.5\", which is no whole number"},
      {"word.tmj", "orientation \"\" is not supported"},
      {"ahex.tmj", "the property aHex = 2147483647 is outside what a map file holds"},
      {"minus.tmj", "CSV data holds something other than tile numbers: -8"},
      {"text.tmj", "CSV data holds something other than tile numbers: ?"},
      {"extra.tmj", "the tile layer holds more than 704 tiles"},
      {"tiles.tmj", "tiles.tmj is not read as a JSON map: it has a tile layer of more than 65536 tiles"},
      {"array.tmj", "it has an array of more than 1000 values"},
      {"members.tmj", "it has an object of more than 1000 members"},
      {"values.tmj", "values.tmj is not read as a JSON map: it holds more than 4194304 values"},
      {"objects.tmj", "it has an array of more than 500000 values"},
      {"bomb.tmj", "the tile layer's zstd data is damaged or holds more than 704 tiles"},
      {"endless.tmj", "it holds more than 1000000 polyline points"},
      {"vast.tmj", "larger than any valid one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const CommandRun run = RunAtlas(folder, {"import", "--map", "fresh", c.file});
    // A crash or a kill would give another status. EXPECT lets the remaining files be tried after
    // a failure.
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, c.says)) << run.err;
    EXPECT_EQ(FilesIn(folder), before);
  }
  // The map they were all made from comes in.
  ASSERT_EQ(RunAtlas(folder, {"import", "--map", "fresh", "good.tmj"}).status, 0);
  // Shows that the refusals came from the changes made to the map, and that the export loses
  // nothing on the way back.
  EXPECT_TRUE(ReadMapFiles(folder, "fresh") == ReadMapFiles(folder, "maptiles"));
}

}  // namespace
