// A real reader of TMX maps (tmxrasterizer, of the Tiled package) shows every
// tile where our PNG export does, and the roads and rivers on their sides.
#include <string>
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

TEST(TmxExport, TiledShowsEveryTileRoadAndRiverWhereTheEditorDoes) {
  struct Size {
    int w, h;
  };
  for (int grain : {-1, 0})
    for (Size size : {Size{50, 50}, Size{36, 30}})
      for (int middle : {false, true}) {
        MapSpec m;
        m.grain = grain;
        m.cellW = size.w;
        m.cellH = size.h;
        m.columns = 11;
        m.rows = 9;
        m.numbers = m.dots = m.hexsides = -1;   // left out by --plain
        const int along = grain != 0 ? m.cellW : m.cellH;
        m.aHex = middle ? along / 4 : 0;
        const std::string name = std::string(grain ? "updown" : "across") + "_" +
                                 std::to_string(size.w) + "x" + std::to_string(size.h) + "_a" +
                                 std::to_string(m.aHex);
        SCOPED_TRACE(name);
        const std::string folder = FreshFolder("tmx_" + name);
        WriteMap(folder, "maptiles", m);
        // The tiles compared on a map without roads and rivers, which pass
        // through the cell centres.
        MapSpec bare = m;
        bare.sides = MapSpec::kNoSides;
        WriteMap(folder, "bare", bare);
        const CommandRun tmx = RunAtlas(folder, {"export", "map.tmx"});
        ASSERT_EQ(tmx.status, 0) << tmx.err;
        EXPECT_EQ(tmx.err, "");   // even cell sizes and aHex in range: an exact map
        ASSERT_EQ(RunAtlas(folder, {"export", "--map", "bare", "bare.tmx"}).status, 0);
        ASSERT_EQ(RunAtlas(folder, {"export", "--map", "bare", "--plain", "bare.png"}).status, 0);
        const PngImage ours = ReadPicture(folder + "/bare.png");

        // The constant shift between the origins: the reader's picture starts
        // at the shifted half cell (UP-DOWN: up, ACROSS: left) and the first hex corner.
        const int shiftX = grain != 0 ? m.aHex : m.cellW / 2;
        const int shiftY = grain != 0 ? m.cellH / 2 : m.aHex;
        const CommandRun terrain = Rasterize(folder, "bare.tmx", "terrain.png", "Terrain");
        ASSERT_EQ(terrain.status, 0) << terrain.err;
        const PngImage theirs = ReadPicture(folder + "/terrain.png");
        // UP-DOWN hexes reach aHex beyond the columns; ACROSS rows stick out half a cell.
        EXPECT_EQ(theirs.width, m.columns * m.cellW + (grain != 0 ? 2 * m.aHex : m.cellW / 2));
        for (int r = 0; r < m.rows; ++r)
          for (int c = 0; c < m.columns; ++c) {
            int x, y;
            CellCorner(m, c, r, x, y);
            const int cx = x + m.cellW / 2, cy = y + m.cellH / 2;
            const Rgba a = At(ours, cx, cy), b = At(theirs, cx + shiftX, cy + shiftY);
            ASSERT_EQ(b.a, 255) << "cell " << c << ", " << r;
            ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b)
                << "cell " << c << ", " << r << ": ours " << a.r << " " << a.g << " " << a.b
                << ", Tiled's " << b.r << " " << b.g << " " << b.b;
          }

        // Roads pass through the centres of the cells of their chain, rivers
        // through the middle of side 1 (the top in UP-DOWN, the right in ACROSS).
        const char* layers[4] = {"Road1", "Road2", "River1", "River2"};
        for (int k = 0; k < 4; ++k) {
          SCOPED_TRACE(layers[k]);
          const std::string file = std::string(layers[k]) + ".png";
          ASSERT_EQ(Rasterize(folder, "map.tmx", file, layers[k]).status, 0);
          const PngImage lines = ReadPicture(folder + "/" + file);
          const bool river = k >= 2;
          for (int r = 0; r < m.rows; ++r)
            for (int c = 0; c < m.columns; ++c) {
              const int line = grain != 0 ? c : r, at = grain != 0 ? r : c;
              const int last = grain != 0 ? m.rows - 1 : m.columns - 1;
              int x, y;
              CellCorner(m, c, r, x, y);
              int px = x + m.cellW / 2, py = y + m.cellH / 2;
              bool drawn = line == 2 + k;
              if (river) {
                if (grain != 0) py = y; else px = x + m.cellW;
                drawn = drawn && (grain != 0 ? at > 0 : at < last);
              }
              EXPECT_EQ(DrawnNear(lines, px + shiftX, py + shiftY), drawn)
                  << "cell " << c << ", " << r;
            }
        }
      }
}

}  // namespace
