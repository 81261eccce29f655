// The overview picture: every pixel is the tile pixel under its point of
// the map picture, and nothing where no cell is.
#include <gtest/gtest.h>

#include "render/map_overview.h"

namespace {

TilePicture Halves(int left, int right) {
  TilePicture t;
  t.w = t.h = 10;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) t.pixels.push_back(static_cast<uint8_t>(x < 5 ? left : right));
  return t;
}

TEST(MapOverview, EachPixelIsTheTilePixelUnderItsPoint) {
  // 4 x 2 cells of 10 x 10: a map picture of 40 x 20, 19.25 times larger on
  // the screen (770 x 385, from y 127).
  Document d;
  d.MapCellsX = 4;
  d.MapCellsY = 2;
  d.CellW = d.CellH = 10;
  d.TileCount = 2;
  d.Tiles[1] = Halves(21, 21);
  d.Tiles[2] = Halves(22, 23);
  d.MapTerrain.Resize(4, 2);
  d.MapTerrain.Fill(1);
  d.MapTerrain.At(1, 0) = 2;
  struct Row {
    const char* what;
    int grain;
    int px, py;          // a pixel of the picture
    int colour;
  };
  const Row rows[] = {
      {"map (12, 5): the left half of (1, 0)", -1, 240, 96, 22},
      {"map (17, 5): its right half", -1, 340, 96, 23},
      {"map (5, 2): (0, 0), shifted up", -1, 100, 40, 21},
      {"map (5, 17): below the shorter even column", -1, 100, 330, 0},
      {"ACROSS, map (12, 5): (1, 0) starts at x 5, so its right half", 0, 240, 96, 23},
      {"ACROSS, map (37, 5): past the shorter even row", 0, 715, 96, 0},
  };
  for (const Row& r : rows) {
    d.MapGrain = r.grain;
    const OverviewFit fit = FitOverview(d);
    ASSERT_EQ(fit.x, 10);
    ASSERT_EQ(fit.y, 127);
    ASSERT_EQ(fit.w, 770);
    ASSERT_EQ(fit.h, 385);
    const TilePicture p = OverviewPicture(d, fit);
    EXPECT_EQ(p.pixels[static_cast<size_t>(r.py) * 770 + static_cast<size_t>(r.px)], r.colour) << r.what;
  }
}

}  // namespace
