/*
 * Draws maps with DrawMapView on a started kit and reads pixels back from the shown page, so that
 * layers, redraw extent and scroll bars are checked by colour. Map builds the state and captures
 * the tile pictures, which has to happen before a draw. The tests of one-cell redraws draw the
 * whole view first, because such a redraw leaves the rest of the page alone. The thumb and range
 * tests check arithmetic without drawing; the road tests put buttons and pointer into the state,
 * call EditRoadSide and compare stored values and pixels.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/geometry_fixture.h"
#include "render/map_view.h"
#include "render/roads_rivers.h"
#include "support/kit_fixture.h"
#include "model/tile_store.h"
#include "render/tile_pictures.h"

namespace {

// These must differ from each other, from background 0 and from the overlay colours 200 to 206, or
// a probe could not tell which layer drew a pixel.
constexpr int kTile1Colour = 21, kTile2Colour = 22;

// A map on a started kit: the screen block and two one-colour tiles.
class MapViewTest : public KitTest {
 protected:
  State Map(int grain, int columns = 32, int rows = 24) {
    State s = BlankMapState(grain);
    s.MapCellsX = columns;
    s.MapCellsY = rows;
    s.MapTerrain.Resize(columns, rows);
    s.MapRoads.Resize(columns, rows);
    s.MapRivers.Resize(columns, rows);
    s.MapTerrain.Fill(1);
    // Has to follow the cell counts, from which the scroll limits come: 32 columns of 50 less the
    // 770-pixel window give 830, 24 rows of 50 less 440 give 760.
    ComputeViewLimits(s, false);
    s.ScreenXms = XmsAlloc(480000);
    s.TileCount = 2;
    BlankTilePictures(s, 2);
    for (int tile = 1; tile <= 2; ++tile) {
      // Both tiles are painted in the same 50 x 50 box (the corners are inclusive), so each must
      // be captured before the next fill covers it.
      FillBox(0, 0, 49, 49, tile == 1 ? kTile1Colour : kTile2Colour);
      s.Tiles[tile] = CaptureTile(0, 0, 49, 49);
    }
    ClearClipArea(0);
    return s;
  }
};

// The pixel on the shown page.
int Shown(int x, int y) { return PagePixels(ShownPage())[y * kScreenW + x]; }

// Pixels of the shown page holding colour.
int ShownCount(int colour) {
  const uint8_t* p = PagePixels(ShownPage());
  int n = 0;
  for (int i = 0; i < kScreenW * kScreenH; ++i) n += p[i] == colour;
  return n;
}

struct Probe {
  int x, y, colour;
  bool is;   // false: the pixel must hold any other colour
};

struct OverlayRow {
  const char* name;
  int grain;
  // The low byte holds the side bits of the first kind, the high byte the same bits for the
  // second: 512 is 2 * 256, so Road2 or River2 on side bit 2.
  int16_t rivers, roads;   // values of cell (1, 1)
  int numbers, dots, hexsides;
  std::vector<Probe> probes;
};

// Cell (1, 1) lies at (60, 150) in both grains; its centre is (85, 175).
TEST_F(MapViewTest, OverlaysOfOneCellLieOnItsSidesAndCentre) {
  // The false probes lie just outside a line and fix its thickness: River1 on the top side is
  // centred on y 150 and covers 148 to 152, so 147 and 153 must miss. Roads run from centre to
  // centre, here from (85, 175) up to (85, 125), which is why y 124 is already free.
  const OverlayRow rows[] = {
      {"ud River1 top: five rows thick",
       kUpDown, 1, 0, 0, 0, 0,
       {{85, 148, 206, true}, {85, 152, 206, true}, {66, 150, 206, true}, {104, 150, 206, true},
        {85, 147, 206, false}, {85, 153, 206, false}}},
      {"ud River2 upper right: five columns thick",
       kUpDown, 512, 0, 0, 0, 0,
       {{102, 150, 205, true}, {106, 150, 205, true}, {114, 175, 205, true},
        {118, 175, 205, true}, {101, 150, 205, false}, {119, 175, 205, false}}},
      {"ud River1 lower right", kUpDown, 4, 0, 0, 0, 0,
       {{114, 175, 206, true}, {102, 200, 206, true}, {106, 200, 206, true}}},
      {"ud Road1 up: three columns thick",
       kUpDown, 0, 1, 0, 0, 0,
       {{84, 150, 203, true}, {86, 150, 203, true}, {85, 125, 203, true}, {83, 150, 203, false},
        {87, 150, 203, false}, {85, 124, 203, false}}},
      {"ud Road2 upper right: three rows thick",
       kUpDown, 0, 512, 0, 0, 0,
       {{85, 174, 204, true}, {85, 176, 204, true}, {135, 149, 204, true},
        {135, 151, 204, true}, {135, 152, 204, false}}},
      {"ud Road1 lower right", kUpDown, 0, 4, 0, 0, 0,
       {{135, 199, 203, true}, {135, 201, 203, true}}},
      {"ud road crosses the river on top",
       kUpDown, 1, 1, 0, 0, 0,
       {{85, 150, 203, true}, {80, 150, 206, true}}},
      {"ud centre dot",
       kUpDown, 0, 0, 0, -1, 0,
       {{84, 174, 202, true}, {86, 176, 202, true}, {83, 175, 202, false},
        {87, 175, 202, false}, {85, 173, 202, false}, {85, 177, 202, false}}},
      {"ud outline corners, bottom drawn by the cell below",
       kUpDown, 0, 0, 0, 0, -1,
       {{66, 150, 200, true}, {104, 150, 200, true}, {116, 175, 200, true},
        {104, 200, 200, true}, {85, 200, 200, true}, {85, 175, 200, false}}},
      {"ud dot above road", kUpDown, 0, 1, 0, -1, 0, {{85, 174, 202, true}}},
      {"ac River1 right: five columns thick",
       kAcross, 1, 0, 0, 0, 0,
       {{108, 175, 206, true}, {112, 175, 206, true}, {107, 175, 206, false},
        {113, 175, 206, false}}},
      {"ac River1 upper right, sloped",
       kAcross, 2, 0, 0, 0, 0,
       {{83, 144, 206, true}, {87, 144, 206, true}, {108, 156, 206, true},
        {112, 156, 206, true}}},
      {"ac Road1 right: three rows thick",
       kAcross, 0, 1, 0, 0, 0,
       {{110, 174, 203, true}, {110, 176, 203, true}, {110, 173, 203, false},
        {110, 177, 203, false}, {135, 175, 203, true}}},
      {"ac Road1 upper right", kAcross, 0, 2, 0, 0, 0,
       {{110, 124, 203, true}, {110, 126, 203, true}, {85, 174, 203, true}}},
      {"ac Road2 upper left", kAcross, 0, 1024, 0, 0, 0,
       {{60, 124, 204, true}, {60, 126, 204, true}}},
      {"ac outline corners",
       kAcross, 0, 0, 0, 0, -1,
       {{110, 156, 200, true}, {110, 194, 200, true}, {85, 144, 200, true},
        {60, 156, 200, true}, {110, 175, 200, true}, {85, 175, 200, false}}},
  };
  for (const auto& r : rows) {
    State s = Map(r.grain);
    s.ShowNumbers = r.numbers;
    s.ShowDots = r.dots;
    s.ShowHexsides = r.hexsides;
    s.MapRivers.At(1, 1) = r.rivers;
    s.MapRoads.At(1, 1) = r.roads;
    // At zero scroll the window starts at (10, 100), so cell (1, 1) begins at 10 + 50 and 100 +
    // 50.
    DrawMapView(s, kWholeView, kWholeView, 0, 0);
    for (const Probe& p : r.probes) {
      if (p.is)
        EXPECT_EQ(Shown(p.x, p.y), p.colour) << r.name << " at " << p.x << "," << p.y;
      else
        EXPECT_NE(Shown(p.x, p.y), p.colour) << r.name << " at " << p.x << "," << p.y;
    }
  }
}

// The label of (1, 1) is drawn exactly as the font draws "0101" at (69, 167).
TEST_F(MapViewTest, HexNumberIsCentredInItsCell) {
  for (int grain : {kUpDown, kAcross}) {
    State s = Map(grain);
    s.ShowHexsides = 0;
    DrawMapView(s, kWholeView, kWholeView, 0, 0);
    std::vector<int> drawn;
    // Keeps just whether a pixel has the number colour, because the tile lies behind the drawn
    // label and plain background behind the expected one.
    for (int y = 150; y < 200; ++y)
      for (int x = 60; x < 110; ++x) drawn.push_back(Shown(x, y) == 201);

    ClearClipArea(0);
    // A label of 32 x 16 pixels about the centre (85, 175) starts at 85 - 16 = 69 and 175 - 8 =
    // 167.
    DrawText(69, 167, "0101", 201, -1);
    std::vector<int> expected;
    for (int y = 150; y < 200; ++y)
      for (int x = 60; x < 110; ++x) expected.push_back(GetPixel(x, y) == 201);
    EXPECT_EQ(drawn, expected) << GrainName(grain);
    // Two empty masks would match as well, so some number pixels must exist.
    EXPECT_GT(ShownCount(201), 0);
  }
}

TEST_F(MapViewTest, TogglesDrawOnlyWhenTheyHoldMinusOne) {
  struct Row {
    int value;
    bool drawn;
  };
  // 1 and 2 are not zero either: a plain truth test in the drawing code would fail on them.
  for (Row row : {Row{-1, true}, Row{1, false}, Row{0, false}, Row{2, false}}) {
    State s = Map(kUpDown);
    s.ShowNumbers = s.ShowDots = s.ShowHexsides = row.value;
    s.MapRivers.Fill(1);
    s.MapRoads.Fill(1);
    DrawMapView(s, kWholeView, kWholeView, 0, 0);
    for (int colour : {200, 201, 202})
      EXPECT_EQ(ShownCount(colour) > 0, row.drawn) << "toggle " << row.value << " colour "
                                                     << colour;
    // Rivers and roads have no toggle.
    EXPECT_GT(ShownCount(206), 0);
    EXPECT_GT(ShownCount(203), 0);
  }
}

TEST_F(MapViewTest, WholeRedrawOfASmallMapLeavesTheRestBackground) {
  State s = Map(kUpDown, 5, 3);
  s.ShowNumbers = s.ShowHexsides = 0;
  s.MapTerrain.At(2, 1) = 2;
  s.MapTerrain.At(3, 1) = 0;    // no such tile: nothing drawn
  s.MapTerrain.At(4, 1) = 99;
  // This paints page 0, while the view appears on page 1. The 77 expected outside the window
  // further down therefore shows that the old screen is carried over to the new page.
  FillBox(0, 0, 799, 599, 77);  // the old screen
  DrawMapView(s, kWholeView, kWholeView, 0, 0);

  EXPECT_EQ(s.ActivePage, 1);
  EXPECT_EQ(ShownPage(), 1);
  EXPECT_EQ(ActiveDrawPage(), 1);
  EXPECT_TRUE(MouseShown());
  EXPECT_EQ(PagePixels(0)[400 * kScreenW + 500], 77) << "the other page is left alone";

  // Column c starts at x = 10 + 50 * c, and even columns sit 25 pixels higher: (3, 1) begins at
  // (160, 150), but (4, 1) at (210, 125).
  EXPECT_EQ(Shown(80, 170), kTile1Colour);     // (1, 1)
  EXPECT_EQ(Shown(130, 160), kTile2Colour);    // (2, 1)
  EXPECT_EQ(Shown(180, 185), 0);               // (3, 1), terrain 0
  EXPECT_EQ(Shown(230, 160), 0);               // (4, 1), terrain 99
  EXPECT_EQ(Shown(500, 400), 0);               // beyond the map
  EXPECT_EQ(Shown(5, 50), 77);                 // outside the window
  EXPECT_EQ(Shown(795, 300), 77);
  // Thumbs longer than their tracks run past the window's end.
  EXPECT_EQ(Shown(783, 539), 3);
  // Three rows are 150 pixels, giving a thumb of 440 * 440 / 150 = 1290 on a track of 440; five
  // columns give 770 * 770 / 250 = 2371 on 770. So even the last track pixels, y 539 and x 779,
  // hold thumb colour 3.
  EXPECT_EQ(Shown(779, 543), 3);
}

TEST_F(MapViewTest, CellRedrawTouchesOnlyTheNeighbourhood) {
  State s = Map(kUpDown);
  s.ShowNumbers = 0;
  // Cell (3, 4) has a road to its upper right neighbour (4, 4), whose tile the
  // redraw of (5, 4) repaints; the overlay sweep must draw the road again.
  s.MapRoads.At(3, 4) = 2;
  // The other half of the same road: bit 2 is the upper right side of (3, 4), bit 16 the lower
  // left side of (4, 4). The probe at (235, 300) is the centre of (4, 4), where the road ends.
  s.MapRoads.At(4, 4) = 16;
  DrawMapView(s, kWholeView, kWholeView, 0, 0);
  ASSERT_EQ(Shown(235, 300), 203);
  FillBox(500, 400, 510, 410, 99);   // a far cell
  FillBox(782, 400, 784, 402, 99);   // the scroll-bar track

  s.MapRivers.At(5, 4) = 1;          // (5, 4) at (260, 300): top side y 298..302
  s.MapRivers.At(5, 3) = 8;
  DrawMapView(s, 5, 4, 0, 0);
  EXPECT_EQ(Shown(285, 298), 206);
  EXPECT_EQ(Shown(505, 405), 99);
  EXPECT_EQ(Shown(783, 401), 99);

  s.MapRivers.At(5, 4) = 0;
  s.MapRivers.At(5, 3) = 0;
  DrawMapView(s, 5, 4, 0, 0);
  // Row 298 belongs to the tile of (5, 3), which covers y 250 to 299, so erasing the river takes a
  // repaint of the neighbour's tile too.
  EXPECT_EQ(Shown(285, 298), kTile1Colour) << "the removed river is erased";
  EXPECT_EQ(Shown(235, 300), 203) << "the road across the redrawn tile is back";
  EXPECT_EQ(Shown(505, 405), 99);
}

// Pixels the last present sent, and whether it sent (x, y).
int64_t SentArea(const HeadlessBackend& b) {
  // Overlapping rectangles would count twice, so the sum can only overstate the area, which suits
  // the upper bounds it is compared with.
  int64_t n = 0;
  for (const PageRect& r : b.LastChanged()) n += int64_t{r.w} * r.h;
  return n;
}
bool Sent(const HeadlessBackend& b, int x, int y) {
  for (const PageRect& r : b.LastChanged())
    if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
  return false;
}

TEST_F(MapViewTest, RedrawsSendTheWindowOnlyWhatChanged) {
  State s = Map(kUpDown);
  DrawMapView(s, kWholeView, kWholeView, 0, 0);
  int presents = headless.PresentCount();
  DrawMapView(s, kWholeView, kWholeView, 0, 0);
  EXPECT_EQ(headless.PresentCount(), presents) << "the same picture again sends nothing";

  s.MapRivers.At(5, 4) = 1;   // (5, 4) at (260, 300): top side y 298..302
  DrawMapView(s, 5, 4, 0, 0);
  EXPECT_EQ(headless.PresentCount(), presents + 1);
  EXPECT_TRUE(Sent(headless, 285, 298));
  // The river covers roughly 39 x 5 pixels. The bound of 2048 leaves room for coarser rectangles,
  // but sending the 3 x 3 repainted tiles, 150 x 150 = 22500 pixels, would break it.
  EXPECT_LE(SentArea(headless), 64 * 32) << "the new river and no more";

  // One column of scroll puts odd columns where even ones stood, so outlines and numbers move
  // although the tiles share one colour.
  DrawMapView(s, kWholeView, kWholeView, 50, 0);
  EXPECT_TRUE(Sent(headless, 400, 300));
  EXPECT_FALSE(Sent(headless, 0, 40)) << "the status panel stays as it is";
  EXPECT_LE(SentArea(headless), int64_t{kScreenW} * (560 - 96));
}

TEST_F(MapViewTest, CellRedrawOutsideTheMapDrawsOnlyTheBorderCells) {
  State s = Map(kUpDown, 5, 3);
  // Without numbers and outlines, a probed pixel can hold just the tile colour or the mark.
  s.ShowNumbers = s.ShowHexsides = 0;
  DrawMapView(s, kWholeView, kWholeView, 0, 0);
  // Marks in cells (4, 1), (2, 1), (2, 2), (2, 0) and beyond the map.
  for (Point p : {Point{230, 150}, Point{130, 150}, Point{130, 200}, Point{130, 110},
                  Point{400, 300}})
    FillBox(p.x, p.y, p.x + 2, p.y + 2, 99);

  DrawMapView(s, 5, 1, 0, 0);   // right of the last column: column 4 only
  EXPECT_EQ(Shown(230, 150), kTile1Colour);
  EXPECT_EQ(Shown(130, 150), 99);
  EXPECT_EQ(Shown(400, 300), 99) << "the window is not cleared";

  // The neighbourhood is rows 2 to 4, and clamping to the map's rows 0 to 2 leaves row 2.
  DrawMapView(s, 2, 3, 0, 0);   // below the last row: row 2 only
  EXPECT_EQ(Shown(130, 200), kTile1Colour);
  EXPECT_EQ(Shown(130, 150), 99);
  EXPECT_EQ(Shown(130, 110), 99);
  EXPECT_EQ(s.ActivePage, 1);
}

// A thumb's length is the track squared over the map size, its start the scroll scaled by the same
// ratio. For 24 rows of 50: 440 * 440 / 1200 = 161.33, and scroll 760 gives 100 + 760 * 440 / 1200
// = 378.67, rounded to 379.
TEST(ScrollThumbs, FollowTheScrollOffsets) {
  struct Row {
    const char* name;
    int rows, cellH, scroll, start;
    float length;
  };
  const Row rows[] = {
      {"blank map at the top", 24, 50, 0, 100, 161.33f},
      {"blank map at the bottom", 24, 50, 760, 379, 161.33f},
      {"map fits the window exactly", 11, 40, 0, 100, 440.0f},
      {"map shorter than the window", 4, 50, 0, 100, 968.0f},
  };
  for (const auto& r : rows) {
    State s = BlankMapState(kUpDown, 50, r.cellH);
    s.MapCellsY = r.rows;
    ComputeViewLimits(s, false);
    const Thumb t = VerticalThumb(s, r.scroll);
    EXPECT_EQ(t.start, r.start) << r.name;
    EXPECT_NEAR(t.length, r.length, 0.01f) << r.name;
  }
  State s = BlankMapState(kUpDown);
  EXPECT_EQ(HorizontalThumb(s, 0).start, 10);
  // Across 1600 map pixels: 10 + 830 * 770 / 1600 = 409.44, rounded to 409.
  EXPECT_EQ(HorizontalThumb(s, 830).start, 409);
  EXPECT_NEAR(HorizontalThumb(s, 0).length, 370.56f, 0.01f);
  s.MapCellsX = 14;
  s.CellW = 55;   // 770 pixels: no scroll range
  ComputeViewLimits(s, false);
  EXPECT_EQ(HorizontalThumb(s, 0).start, 10);
}

TEST_F(MapViewTest, ScrollBarsShowTheThumbs) {
  struct Row {
    int scrollX, scrollY;
    std::vector<Probe> probes;
  };
  // The last thumb pixel is start plus length, rounded: 100 + 161.33 gives 261 and 10 + 370.56
  // gives 381. The pixel after it must hold track colour 4.
  const Row rows[] = {
      {0, 0,
       {{783, 100, 3, true}, {783, 261, 3, true}, {783, 262, 4, true}, {10, 543, 3, true},
        {381, 543, 3, true}, {382, 543, 4, true}}},
      {830, 760,
       {{783, 378, 4, true}, {783, 379, 3, true}, {783, 540, 3, true}, {408, 543, 4, true},
        {409, 543, 3, true}, {780, 543, 3, true}}},
  };
  for (const auto& r : rows) {
    State s = Map(kUpDown);
    DrawMapView(s, kWholeView, kWholeView, r.scrollX, r.scrollY);
    for (const Probe& p : r.probes)
      EXPECT_EQ(Shown(p.x, p.y), p.colour) << r.scrollX << "," << r.scrollY << " at " << p.x
                                           << "," << p.y;
  }
}

TEST(ViewRanges, CoverTheVisibleCellsClampedToTheMap) {
  struct Row {
    const char* name;
    CellRange got, expected;
  };
  const State s = BlankMapState(kUpDown);
  // A range lists first and last row, then first and last column. It begins one cell early: scroll
  // (120, 75) falls in column 2 and row 1, so the range starts at column 1 and row 0. The last
  // argument of CellNeighbourhood widens the block by one cell on each side; overlays need that
  // because their lines reach into neighbouring tiles.
  const Row rows[] = {
      {"scrolled to (120, 75)", WholeViewRange(s, 120, 75), {0, 11, 1, 18}},
      {"at the start", WholeViewRange(s, 0, 0), {0, 10, 0, 16}},
      {"at the end", WholeViewRange(s, 830, 760), {14, 23, 15, 31}},
      {"3 x 3 tiles", CellNeighbourhood(s, 5, 4, 0), {3, 5, 4, 6}},
      {"5 x 5 overlays", CellNeighbourhood(s, 5, 4, 1), {2, 6, 3, 7}},
      {"corner cell", CellNeighbourhood(s, 0, 0, 1), {0, 2, 0, 2}},
      {"cell past the right edge", CellNeighbourhood(s, 32, 5, 0), {4, 6, 31, 31}},
  };
  for (const auto& r : rows) EXPECT_EQ(r.got, r.expected) << r.name;
}

// Road editing on a started kit, UP-DOWN, clicks near the top of cell (1, 1).
class RoadEditTest : public MapViewTest {
 protected:
  // Fills in what the mouse would have left in the state, then edits cell (1, 1) at zero scroll.
  // Mode 2 edits Road1 and 3 edits Road2; a held left button is 1, a held right one 2. The default
  // pointer is two rows below the cell's top edge.
  void Press(State& s, int mode, int left, int right, int x = 80, int y = 152) {
    s.EditMode = mode;
    s.LeftButton = left;
    s.RightButton = right;
    s.PointerX = x;
    s.PointerY = y;
    EditRoadSide(s, 0, 0, 1, 1);
  }
};

TEST_F(RoadEditTest, LeftPressAddsBothHalvesAndRedraws) {
  State s = Map(kUpDown);
  Press(s, 2, 1, 0);
  EXPECT_EQ(s.MapRoads.At(1, 1), 1);
  EXPECT_EQ(s.MapRoads.At(1, 0), 8);
  EXPECT_EQ(s.ActivePage, 1);
  EXPECT_EQ(Shown(85, 140), 203);

  Press(s, 3, 1, 0);   // Road2 beside it
  // Road2 uses the Road1 bits times 256, so both kinds can share a side: 1 becomes 256 here and 8
  // becomes 2048 in the cell above.
  EXPECT_EQ(s.MapRoads.At(1, 1), 1 + 256);
  EXPECT_EQ(s.MapRoads.At(1, 0), 8 + 2048);
}

TEST_F(RoadEditTest, PressesThatChangeNothing) {
  struct Row {
    const char* name;
    int mode, left, right, x, y;
    bool redraws;
  };
  const Row rows[] = {
      {"left on an existing side", 3, 1, 0, 80, 152, false},
      {"right in Road1 mode on a Road2 side", 2, 0, 2, 80, 152, false},
      {"left with no side near", 2, 1, 0, 85, 175, true},
  };
  for (const auto& r : rows) {
    State s = Map(kUpDown);
    s.MapRoads.At(1, 1) = 256;
    s.MapRoads.At(1, 0) = 2048;
    Press(s, r.mode, r.left, r.right, r.x, r.y);
    EXPECT_EQ(s.MapRoads.At(1, 1), 256) << r.name;
    EXPECT_EQ(s.MapRoads.At(1, 0), 2048) << r.name;
    // Map leaves ActivePage at 0 and a draw sets it to 1, so the page number tells whether the
    // press redrew. A press that finds no side still does.
    EXPECT_EQ(s.ActivePage, r.redraws ? 1 : 0) << r.name;
  }
}

TEST_F(RoadEditTest, RightPressRemovesBothHalvesAndTheRoad) {
  State s = Map(kUpDown);
  s.ShowNumbers = 0;
  // Two roads, each stored in both cells: the top side as 1 here and 8 in (1, 0), the lower right
  // side as 4 here and 32 in (2, 2). Just the first may go.
  s.MapRoads.At(1, 1) = 1 + 4;
  s.MapRoads.At(1, 0) = 8;
  s.MapRoads.At(2, 2) = 32;
  DrawMapView(s, kWholeView, kWholeView, 0, 0);
  ASSERT_EQ(Shown(85, 140), 203);
  Press(s, 2, 0, 2);
  EXPECT_EQ(s.MapRoads.At(1, 1), 4);
  EXPECT_EQ(s.MapRoads.At(1, 0), 0);
  EXPECT_EQ(Shown(85, 140), kTile1Colour);
}

TEST_F(RoadEditTest, OnePressEditsOneSideAndWaitsForTheRelease) {
  State s = Map(kUpDown);
  // Both steps are queued, but the polling stops once the button is down. The release stays in the
  // queue, so it can be gone afterwards only if EditRoadSide itself polled until it came.
  Input().Press(1);
  Input().Release();
  while (MouseButtons() == 0) MousePoll();
  Press(s, 2, 1, 0);
  EXPECT_EQ(MouseButtons(), 0);
  EXPECT_EQ(Input().StepsLeft(), 0u);
  EXPECT_EQ(s.MapRoads.At(1, 1), 1);
}

TEST_F(RoadEditTest, PressesAtTheMapEdgeAreIgnored) {
  State s = Map(kUpDown);
  s.EditMode = 2;
  s.LeftButton = 1;
  s.PointerX = 80;   // top strip of (1, 0): the cell above does not exist
  s.PointerY = 101;
  EditRoadSide(s, 0, 0, 1, 0);
  s.PointerX = 779;
  EditRoadSide(s, 0, 0, 32, 0);   // a cursor cell past the map
  // Scans the whole map, since an edit writes two cells and a stray half could land away from the
  // clicked one.
  for (int row = 0; row < 24; ++row)
    for (int column = 0; column < 32; ++column) ASSERT_EQ(s.MapRoads.At(column, row), 0);
}

}  // namespace
