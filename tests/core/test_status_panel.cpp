/*
 * Checks the panel that describes the map cell under the pointer. Each panel test starts from a
 * blank map, writes known values into cells, moves the pointer with PointAt and compares both the
 * state fields and the pixels shown. The pointer position, the current cell and the drawn text are
 * updated under different conditions, which the last test separates. The bit strings used for
 * roads and rivers are tested on their own first.
 */
#include <string>

#include "model/numbers.h"
#include "model/state.h"
#include "core/status_panel.h"
#include "support/headless_fixture.h"
#include "files/map_data.h"
#include "model/hex_geometry.h"
#include "model/hex_numbering.h"
#include "model/screen_layout.h"

namespace {

// Higher bits are dropped: 517 is 512 + 5 and reads as 5, and 0x3F00 reads as zero, so a value
// kept in the high byte must be shifted down first.
TEST(BitString6Test, LowSixBitsLeftToRight) {
  struct Row {
    int n;
    const char* bits;
  };
  const Row rows[] = {{0, "000000"}, {5, "000101"}, {63, "111111"}, {64, "000000"},
                      {32, "100000"}, {517, "000101"}, {-1, "111111"}, {0x3F00, "000000"}};
  for (const Row& r : rows) EXPECT_EQ(BitString6(r.n), r.bits) << r.n;
}

class StatusPanelTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetBlankMap(s);
  }

  // Moves the pointer to (x, y) and runs one panel update there.
  void PointAt(int x, int y) {
    // The move is only queued, so the loop polls until the pointer is reported there; an update
    // before that would use the old position.
    backend.Move(x, y);
    while (MouseX() != x || MouseY() != y) MousePoll();
    UpdateStatusPanel(s);
  }

  State s;
};

TEST_F(StatusPanelTest, ShowsCellUnderPointer) {
  // Neither offset is a multiple of the 50-pixel cell, so a panel that ignored the scroll or
  // rounded it could name the wrong cell.
  s.ScrollX = 120;
  s.ScrollY = 75;
  Cell c = PixelToCell(MapWindowLayout(s, s.ScrollX, s.ScrollY), 300, 250);
  ASSERT_TRUE(s.MapTerrain.Contains(c.column, c.row));
  s.MapTerrain.At(c.column, c.row) = 7;
  // The low byte holds the first kind and the high byte the second: 5 shows as 000101 and 2 as
  // 000010 beside it.
  s.MapRoads.At(c.column, c.row) = 2 * 256 + 5;
  s.MapRivers.At(c.column, c.row) = 33 * 256 + 16;
  PointAt(300, 250);
  EXPECT_EQ(s.PointerX, 300);
  EXPECT_EQ(s.PointerY, 250);
  EXPECT_EQ(s.CursorCellX, c.column);
  EXPECT_EQ(s.CursorCellY, c.row);

  std::string hex = HexNumberText(LayoutOf(s), c.column, c.row, s.CoordParams);
  std::vector<uint8_t> shown = ShownPicture();
  ExpectRegion(shown, 0, 32, 231, 95, 0, [&] {
    DrawText(0, 32, "HEX    :" + hex, 3, 0);
    DrawText(0, 48, "Terrain: 7", 3, 0);
    DrawText(0, 64, "ROAD   :000101", 3, 0);
    DrawText(116, 64, "000010", 12, 0);
    DrawText(0, 80, "River  :010000", 3, 0);
    DrawText(116, 80, "100001", 12, 0);
  });
}

TEST_F(StatusPanelTest, ShorterNumberLeavesNoOldDigits) {
  Cell a = PixelToCell(MapWindowLayout(s, 0, 0), 200, 200);
  Cell b = PixelToCell(MapWindowLayout(s, 0, 0), 400, 300);
  // With one and the same cell the 3 would overwrite 12345, and no longer number would have been
  // shown first.
  ASSERT_NE(a, b);
  s.MapTerrain.At(a.column, a.row) = 12345;
  s.MapTerrain.At(b.column, b.row) = 3;
  PointAt(200, 200);
  PointAt(400, 300);
  ExpectRegion(ShownPicture(), 0, 48, 115, 63, 0, [] { DrawText(0, 48, "Terrain: 3", 3, 0); });
}

TEST_F(StatusPanelTest, KeepsLastCellOutsideWindowOrMap) {
  Cell a = PixelToCell(MapWindowLayout(s, 0, 0), 200, 200);
  PointAt(200, 200);
  std::vector<uint8_t> before = ShownPicture();

  // Outside the window: the pointer is taken, the cell and panel are kept.
  PointAt(790, 300);
  EXPECT_EQ(s.PointerX, 790);
  EXPECT_EQ(s.CursorCellX, a.column);
  EXPECT_EQ(s.CursorCellY, a.row);
  EXPECT_TRUE(ShownPicture() == before) << "the panel changed";

  // Inside the window but past the map's end: the cell moves, the panel stays.
  s.MapCellsX = 3;
  s.MapCellsY = 2;
  // The layers are resized together with the cell counts so that they keep describing the same
  // map.
  s.MapTerrain.Resize(3, 2);
  s.MapRoads.Resize(3, 2);
  s.MapRivers.Resize(3, 2);
  // Worked out from the window layout alone, so it can name a cell beyond the 3 x 2 map.
  Cell far = PixelToCell(MapWindowLayout(s, 0, 0), 700, 500);
  PointAt(700, 500);
  EXPECT_EQ(s.CursorCellX, far.column);
  EXPECT_EQ(s.CursorCellY, far.row);
  EXPECT_TRUE(ShownPicture() == before) << "the panel changed";
}

}  // namespace
