// A real reader of TMX maps (tmxrasterizer, of the Tiled package) shows every
// tile where our PNG export does, and the roads and rivers on their sides.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/exchange_support.h"
#include "support/replay.h"

namespace {

// tmxrasterizer draws with Qt, which needs no display on its offscreen platform.
CommandRun Rasterize(const std::string& folder, const std::string& tmx, const std::string& png,
                     const std::string& layer) {
  return RunCommand(folder, {"/usr/bin/tmxrasterizer", "--show-layer", layer, tmx, png},
                    {"PATH=/usr/bin:/bin", "QT_QPA_PLATFORM=offscreen", "HOME=" + folder,
                     "XDG_RUNTIME_DIR=" + folder});
}

struct Rgba {
  int r, g, b, a;
};
Rgba At(const PngImage& p, int x, int y) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return {0, 0, 0, 0};
  const size_t i = static_cast<size_t>(y) * p.width + x;
  if (p.indexed) {
    const size_t e = 3 * size_t{p.pixels[i]};
    return {p.palette[e], p.palette[e + 1], p.palette[e + 2], 255};
  }
  return {p.pixels[4 * i], p.pixels[4 * i + 1], p.pixels[4 * i + 2], p.pixels[4 * i + 3]};
}
bool DrawnNear(const PngImage& p, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (At(p, x + dx, y + dy).a > 0) return true;
  return false;
}

// The top-left corner of a cell's rectangle on the map picture: the odd
// columns (UP-DOWN) or rows (ACROSS) are the unshifted ones.
void CellCorner(const MapSpec& m, int c, int r, int& x, int& y) {
  if (m.grain != 0) {
    x = c * m.cellW;
    y = r * m.cellH - (c % 2 == 0 ? m.cellH / 2 : 0);
  } else {
    x = c * m.cellW - (r % 2 == 0 ? m.cellW / 2 : 0);
    y = r * m.cellH;
  }
}

// Points of a cell where its own tile shows on both pictures: the centre, and
// a pixel inside the cell's edges along each axis (short of the slanted sides,
// where neighbours overlap). The tiles are textures, so a picture a pixel off
// differs at most of these.
std::vector<std::pair<int, int>> PointsOf(const MapSpec& m) {
  const bool upDown = m.grain != 0;
  const int along = upDown ? m.cellW : m.cellH, across = upDown ? m.cellH : m.cellW;
  const int a = std::max(0, along / 2 - m.aHex - 2), b = across / 2 - 2;
  std::vector<std::pair<int, int>> out = {{0, 0}};
  for (int k : {-1, 1}) {
    if (a > 0) out.push_back(upDown ? std::pair{k * a, 0} : std::pair{0, k * a});
    out.push_back(upDown ? std::pair{0, k * b} : std::pair{k * b, 0});
  }
  return out;
}

TEST(TmxExport, TiledShowsEveryTileRoadAndRiverWhereTheEditorDoesAtOddAndEvenSizes) {
  // Cell sizes odd and even along the staggered axis (UP-DOWN: the width,
  // ACROSS: the height), aHex from none to the most a TMX hex shows.
  struct Case {
    int grain, w, h, aHex;
  };
  const Case cases[] = {{-1, 45, 44, 11}, {-1, 51, 50, 0},  {-1, 51, 40, 25}, {-1, 50, 50, 12},
                        {-1, 36, 30, 0},  {-1, 11, 10, 1},  {-1, 199, 60, 70}, {0, 44, 45, 11},
                        {0, 50, 51, 0},   {0, 40, 51, 25},  {0, 50, 50, 12},  {0, 30, 36, 9},
                        {0, 10, 11, 4},   {0, 60, 199, 99}};
  for (const Case& k : cases) {
    MapSpec m;
    m.grain = k.grain;
    m.cellW = k.w;
    m.cellH = k.h;
    m.aHex = k.aHex;
    m.columns = 12;
    m.rows = 8;
    m.numbers = m.dots = m.hexsides = -1;   // left out by --plain
    const bool upDown = m.grain != 0;
    const int along = upDown ? m.cellW : m.cellH;
    const std::string name = std::string(upDown ? "updown" : "across") + "_" +
                             std::to_string(m.cellW) + "x" + std::to_string(m.cellH) + "_a" +
                             std::to_string(m.aHex);
    SCOPED_TRACE(name);
    const std::string folder = FreshFolder("tmx_" + name);
    WriteMap(folder, "maptiles", m);
    // The tiles compared on a map without roads and rivers, which pass
    // through the cell centres.
    MapSpec bare = m;
    bare.sides = MapSpec::kNoSides;
    WriteMap(folder, "bare", bare);
    const MapFiles original = ReadMapFiles(folder, "maptiles");
    const CommandRun tmx = RunAtlas(folder, {"export", "map.tmx"});
    ASSERT_EQ(tmx.status, 0) << tmx.err;
    // Only the hexes of an odd cell size along the staggered axis are not exact.
    if (along % 2 == 0)
      EXPECT_EQ(tmx.err, "");
    else
      EXPECT_TRUE(Contains(tmx.err, "note: the cell " + std::string(upDown ? "width " : "height ") +
                                        std::to_string(along) + " is odd"))
          << tmx.err;
    ASSERT_EQ(RunAtlas(folder, {"export", "--map", "bare", "bare.tmx"}).status, 0);
    ASSERT_EQ(RunAtlas(folder, {"export", "--map", "bare", "--plain", "bare.png"}).status, 0);
    const PngImage ours = ReadPicture(folder + "/bare.png");

    // The constant shift between the origins: the reader's picture starts
    // at the shifted half cell (UP-DOWN: up, ACROSS: left) and the first hex corner.
    const int shiftX = upDown ? m.aHex : m.cellW / 2;
    const int shiftY = upDown ? m.cellH / 2 : m.aHex;
    const CommandRun terrain = Rasterize(folder, "bare.tmx", "terrain.png", "Terrain");
    ASSERT_EQ(terrain.status, 0) << terrain.err;
    const PngImage theirs = ReadPicture(folder + "/terrain.png");
    int wrong = 0;
    std::string first;
    for (int r = 0; r < m.rows; ++r)
      for (int c = 0; c < m.columns; ++c) {
        int x, y;
        CellCorner(m, c, r, x, y);
        for (auto [dx, dy] : PointsOf(m)) {
          const int px = x + m.cellW / 2 + dx, py = y + m.cellH / 2 + dy;
          if (px < 0 || py < 0 || px >= ours.width || py >= ours.height) continue;
          const Rgba a = At(ours, px, py), b = At(theirs, px + shiftX, py + shiftY);
          if (b.a == 255 && a.r == b.r && a.g == b.g && a.b == b.b) continue;
          if (wrong++ == 0)
            first = "cell " + std::to_string(c) + ", " + std::to_string(r) + " at " +
                    std::to_string(dx) + ", " + std::to_string(dy);
        }
      }
    EXPECT_EQ(wrong, 0) << "first: " << first;

    // Roads pass through the centres of the cells of their chain, rivers
    // through the middle of side 1 (the top in UP-DOWN, the right in ACROSS).
    const char* layers[4] = {"Road1", "Road2", "River1", "River2"};
    for (int l = 0; l < 4; ++l) {
      SCOPED_TRACE(layers[l]);
      const std::string file = std::string(layers[l]) + ".png";
      ASSERT_EQ(Rasterize(folder, "map.tmx", file, layers[l]).status, 0);
      const PngImage lines = ReadPicture(folder + "/" + file);
      const bool river = l >= 2;
      for (int r = 0; r < m.rows; ++r)
        for (int c = 0; c < m.columns; ++c) {
          const int line = upDown ? c : r, at = upDown ? r : c;
          const int last = upDown ? m.rows - 1 : m.columns - 1;
          int x, y;
          CellCorner(m, c, r, x, y);
          int px = x + m.cellW / 2, py = y + m.cellH / 2;
          bool drawn = line == 2 + l;
          if (river) {
            if (upDown) py = y; else px = x + m.cellW;
            drawn = drawn && (upDown ? at > 0 : at < last);
          }
          EXPECT_EQ(DrawnNear(lines, px + shiftX, py + shiftY), drawn)
              << "cell " << c << ", " << r;
        }
    }

    const CommandRun back = RunAtlas(folder, {"import", "--map", "back", "map.tmx"});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_TRUE(ReadMapFiles(folder, "back") == original);
  }
}

}  // namespace
