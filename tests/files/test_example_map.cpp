// The shipped example map is a whole, loadable map whose roads and rivers
// are recorded on both sides of every hex side they use.
#include "support/files_fixture.h"
#include "files/map_data.h"
#include "model/hex_geometry.h"

namespace {

// The cell across side 1..6 in the UP-DOWN grain.
Cell Across(int c, int r, int side) {
  int p = c & 1;
  switch (side) {
    case 1: return {c, r - 1};
    case 2: return {c + 1, r + p - 1};
    case 3: return {c + 1, r + p};
    case 4: return {c, r + 1};
    case 5: return {c - 1, r + p};
    default: return {c - 1, r + p - 1};
  }
}

}  // namespace

TEST(ExampleMap, IsAWholeMapWithBothHalvesOfEverySide) {
  std::vector<uint8_t> bin = ReadBytes(ExampleFolder() + "/maptiles.bin");
  std::vector<int16_t> w;
  ASSERT_EQ(DecodeMapData(bin, w), "");
  const int columns = w[1], rows = w[2], tiles = w[14];
  EXPECT_GE(tiles, 16);
  EXPECT_NE(w[15], 0);   // UP-DOWN
  auto word = [&](int c, int r, int k) { return w[static_cast<size_t>(21 + 3 * (r * columns + c) + k)]; };
  int kinds[4] = {};     // Road1, Road2, River1, River2 sides seen
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      ASSERT_GE(word(c, r, 0), 1);
      ASSERT_LE(word(c, r, 0), tiles);
      for (int layer = 1; layer <= 2; ++layer)
        for (int shift : {0, 8})
          for (int side = 1; side <= 6; ++side) {
            if (!(word(c, r, layer) & (1 << (side - 1 + shift)))) continue;
            ++kinds[(layer - 1) * 2 + shift / 8];
            Cell n = Across(c, r, side);
            ASSERT_TRUE(n.column >= 0 && n.row >= 0 && n.column < columns && n.row < rows);
            int opposite = (side + 2) % 6 + 1;
            EXPECT_TRUE(word(n.column, n.row, layer) & (1 << (opposite - 1 + shift)))
                << "cell " << c << ", " << r << " side " << side << " layer " << layer;
          }
    }
  for (int k = 0; k < 4; ++k) EXPECT_GT(kinds[k], 4) << "kind " << k;
}
