// The whole-map PNG holds the pixels of the BMP series (F8), slice by slice.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "exchange/exchange_support.h"
#include "render/bmp_series.h"
#include "support/replay.h"

namespace {

namespace fs = std::filesystem;

struct SeriesCase {
  const char* name;
  MapSpec map;
  bool plain;   // --plain against the series with the overlays turned OFF
};

// F8 on the loaded map, the warning box answered, a key for every slice.
std::string SeriesScript(const MapSpec& m, bool plain, int slices) {
  std::string script = "key Enter\nkey F8\n";   // the credits box first
  if (m.numbers != 0 || m.dots != 0 || m.hexsides != 0) script += plain ? "key Tab\nkey Enter\n" : "key Enter\n";
  for (int i = 0; i < slices; ++i) script += "key Space\n";
  return script + "key Enter\n";
}

TEST(PngExport, PixelsAndColoursAreTheStitchedBmpSeries) {
  MapSpec across;   // odd sizes: slices end inside cells, the last ones part empty
  across.grain = 0;
  across.columns = 23;
  across.rows = 17;
  across.cellW = 37;
  across.cellH = 41;
  across.aHex = 7;
  across.numbers = across.dots = across.hexsides = -1;
  MapSpec upDown;
  upDown.columns = 17;
  upDown.rows = 13;
  upDown.numbers = -1;
  upDown.hexsides = -1;
  MapSpec quiet = upDown;   // no overlays: no warning box
  quiet.numbers = quiet.hexsides = 0;
  const SeriesCase cases[] = {{"across", across, false},
                              {"updown", upDown, false},
                              {"updown_plain", upDown, true},
                              {"quiet", quiet, false}};
  for (const SeriesCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = FreshFolder(std::string("png_series_") + c.name);
    WriteMap(folder, "maptiles", c.map);
    const int width = c.map.columns * c.map.cellW, height = c.map.rows * c.map.cellH;
    const int slicesX = (width + 799) / 800, down = (height + 599) / 600;
    const ReplayRun series = RunReplay(folder, SeriesScript(c.map, c.plain, slicesX * down));
    ASSERT_EQ(series.status, 0) << series.output;
    ASSERT_TRUE(fs::exists(folder + "/" + SliceFileName(slicesX * down)));
    std::vector<std::string> args{"export"};
    if (c.plain) args.push_back("--plain");
    args.push_back("map.png");
    const CommandRun run = RunAtlas(folder, args);
    ASSERT_EQ(run.status, 0) << run.err;

    const PngImage png = ReadPicture(folder + "/map.png");
    ASSERT_TRUE(png.indexed);
    ASSERT_EQ(png.width, width);
    ASSERT_EQ(png.height, height);
    for (int n = 1; n <= slicesX * down; ++n) {
      Picture slice;
      ASSERT_TRUE(ReadBmp8(folder + "/" + SliceFileName(n), slice)) << n;
      for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k)
          ASSERT_EQ(png.palette[static_cast<size_t>(3 * i + k)], slice.palette[i][k]) << i;
      const int sx = (n - 1) / down * 800, sy = (n - 1) % down * 600;
      for (int y = sy; y < std::min(height, sy + 600); ++y)
        for (int x = sx; x < std::min(width, sx + 800); ++x)
          ASSERT_EQ(png.pixels[static_cast<size_t>(y) * width + x], PixelAt(slice, x - sx, y - sy))
              << "slice " << n << " at " << x << ", " << y;
    }
  }
}

}  // namespace
