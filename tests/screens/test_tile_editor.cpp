// Tile editor rules that need no screen, and its entry and exit on a started kit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "support/kit_fixture.h"
#include "screens/tile_editor.h"
#include "screens/tile_editor_parts.h"

namespace {

// Sets drop order and repeats, so the shape test accepts cells in any order and a cell listed
// twice.
std::set<std::pair<int, int>> AsSet(const std::vector<CanvasCell>& cells) {
  std::set<std::pair<int, int>> out;
  for (const CanvasCell& c : cells) out.insert({c.x, c.y});
  return out;
}

// anchor is the fixed start of the drag and pointer the cell under the mouse; cells is the
// expected result, as x, y pairs.
struct ShapeCase {
  const char* name;
  int tool;
  CanvasCell anchor, pointer;
  std::set<std::pair<int, int>> cells;
};

// Right of or below the anchor the shape ends one cell before the pointer; left of or above it the
// pointer's cell is included. So a line from (0, 0) to pointer (4, 2) really ends at (3, 1), and x
// = 2 gives y = 2/3, cut to 0. Box sides leave out their end cells, and a fill box with the
// pointer in the anchor's row or column is empty.
TEST(TileEditorShapes, EndCellRuleAndToolShapes) {
  const ShapeCase cases[] = {
      {"box right stops before the pointer", kBox, {5, 10}, {8, 10}, {{5, 10}, {6, 10}, {7, 10}}},
      {"box left reaches the pointer", kBox, {5, 10}, {2, 10}, {{2, 10}, {3, 10}, {4, 10}, {5, 10}}},
      {"box of one column has no end cells", kBox, {5, 10}, {5, 6}, {{5, 7}, {5, 8}, {5, 9}}},
      {"box on a single cell draws nothing", kBox, {5, 10}, {5, 10}, {}},
      {"box outline", kBox, {2, 3}, {6, 7},
       {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {2, 4}, {5, 4}, {2, 5}, {5, 5}}},
      {"line x-major truncates toward zero", kLine, {0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 0}, {3, 1}}},
      {"line y-major upwards", kLine, {3, 9}, {4, 5}, {{3, 9}, {3, 8}, {3, 7}, {3, 6}, {3, 5}}},
      {"line backwards truncates toward zero", kLine, {6, 0}, {2, 3}, {{6, 0}, {5, 0}, {4, 1}, {3, 1}, {2, 2}}},
      {"line on the anchor plots it", kLine, {4, 4}, {5, 5}, {{4, 4}}},
      {"fill box", kFillBox, {5, 10}, {8, 13},
       {{5, 10}, {6, 10}, {7, 10}, {5, 11}, {6, 11}, {7, 11}, {5, 12}, {6, 12}, {7, 12}}},
      {"fill box towards the top left", kFillBox, {3, 3}, {1, 2}, {{1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}},
      {"fill box within one row", kFillBox, {5, 10}, {8, 10}, {}},
      {"fill box within one column", kFillBox, {5, 10}, {5, 2}, {}},
      {"pen plots nothing as a shape", kPen, {1, 1}, {4, 4}, {}},
  };
  for (const ShapeCase& c : cases) {
    EXPECT_EQ(AsSet(ShapeCells(c.tool, c.anchor, c.pointer)), c.cells) << c.name;
  }
}

// X gets three places and Y two, 3 + 3 + 3 + 2 = 11 characters, so a Y of 123 shows as 12. A cell
// of -1, -1 leaves both numbers blank.
TEST(TileEditorReadout, DigitsAreCutAtElevenCharacters) {
  const struct {
    int cx, cy;
    const char* text;
  } cases[] = {
      {5, 7, "X= 5  Y= 7 "},   {0, 0, "X= 0  Y= 0 "},     {123, 45, "X= 123Y= 45"},
      {45, 123, "X= 45 Y= 12"}, {-1, -1, "X=    Y=   "}, {199, 199, "X= 199Y= 19"},
  };
  for (const auto& c : cases) EXPECT_EQ(CellReadout(c.cx, c.cy), c.text) << c.cx << "," << c.cy;
}

// The zoom is a whole number and the tighter side decides: 10 x 200 gets 2 from its height. Zero
// means that the tile does not fit or has no width.
TEST(TileEditorZoom, SmallerOfBothFits) {
  const struct {
    int w, h, zoom;
  } cases[] = {{50, 50, 9}, {40, 35, 12}, {200, 200, 2}, {150, 150, 3}, {10, 200, 2},
               {kEditMaxW, kEditMaxH, 1}, {498, 10, 0}, {0, 10, 0}};
  for (const auto& c : cases) EXPECT_EQ(TileZoom(c.w, c.h), c.zoom) << c.w << " x " << c.h;
}

// Two header words come before the pixels, and each later word holds two pixels with the even one
// in the low byte. Pixel 5 is therefore the high byte of word 2 + 5 / 2 = 4. The colour must fit
// in one byte, or an even pixel would spill into its neighbour.
void SetImagePixel(std::vector<int16_t>& image, int i, int colour) {
  uint16_t word = static_cast<uint16_t>(image[2 + static_cast<size_t>(i / 2)]);
  word = i % 2 == 0 ? static_cast<uint16_t>((word & 0xFF00) | colour)
                    : static_cast<uint16_t>((word & 0x00FF) | (colour << 8));
  image[2 + static_cast<size_t>(i / 2)] = static_cast<int16_t>(word);
}

// A small tile in GetImage layout with many colours.
std::vector<int16_t> PatternTile(int w, int h) {
  // Rounds up so that an odd pixel count gets its last half word: 5 x 3 = 15 pixels need 8 words.
  // Rows follow each other without padding.
  std::vector<int16_t> image(2 + static_cast<size_t>((w * h + 1) / 2), 0);
  image[0] = static_cast<int16_t>(w - 1);
  image[1] = static_cast<int16_t>(h - 1);
  // Colours run from 16 to 215 and then repeat, which keeps them within a byte.
  for (int i = 0; i < w * h; ++i) SetImagePixel(image, i, 16 + i % 200);
  return image;
}

// A copy, because the page itself changes while the editor runs.
std::vector<uint8_t> PageCopy(int page) {
  const uint8_t* p = PagePixels(page);
  return std::vector<uint8_t>(p, p + kScreenW * kScreenH);
}

class TileEditorRun : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // Allocated here, before a test counts the blocks in use, so this block is part of the count
    // on both sides of the comparison.
    s.ScreenXms = XmsAlloc(480000);
    WorkInFreshFolder();  // the editor writes tempPAL.txt
  }
  // A busy entry screen on the page the user sees.
  void DrawEntryScreen(int page) {
    // The state, the drawing page and the shown page must agree, as on a real entry to the editor.
    s.ActivePage = page;
    SetActivePage(page);
    ShowPage(page);
    // Bands four rows high with three untouched rows between them, in changing colours, so a
    // shifted or partial restore shows up.
    for (int y = 0; y < kScreenH; y += 7) FillBox(0, y, kScreenW - 1, y + 3, 20 + y % 50);
  }

  State s;
};

TEST_F(TileEditorRun, ExitHandsBackTheEditAndRestoresBothPages) {
  DrawEntryScreen(1);
  std::vector<uint8_t> entry = PageCopy(1);
  int blocks = XmsBlocksInUse();
  std::vector<int16_t> image = PatternTile(20, 12);
  std::vector<int16_t> expected = image;
  // 20 x 12 gives Z = 24: a pen click in cell (3, 2), then EXIT on release.
  // The pen starts with the colour of pixel (2, 0).
  SetImagePixel(expected, 2 * 20 + 3, 16 + 2);
  // The canvas starts at (293, 40), so this is (370, 93), five pixels inside the cell. Both clicks
  // are queued first because EditTile returns only after EXIT.
  Input().Click(293 + 24 * 3 + 5, 40 + 24 * 2 + 5);
  Input().Click(40, 8);

  EditTile(s, image);

  EXPECT_EQ(image, expected);
  EXPECT_EQ(s.ActivePage, 1);
  EXPECT_EQ(ActiveDrawPage(), 1);
  EXPECT_EQ(ShownPage(), 1);
  // The entry screen was drawn on page 1 only, yet page 0 must hold it as well on return.
  EXPECT_TRUE(PageCopy(0) == entry) << "page 0 differs from the entry screen";
  EXPECT_TRUE(PageCopy(1) == entry) << "page 1 differs from the entry screen";
  EXPECT_EQ(XmsBlocksInUse(), blocks);
  EXPECT_TRUE(MouseShown());
}

TEST_F(TileEditorRun, TooLargeTileIsRefusedWithABox) {
  DrawEntryScreen(0);
  std::vector<uint8_t> entry = PageCopy(0);
  int blocks = XmsBlocksInUse();
  // One pixel over the limit in one direction at a time, so each limit is tested by itself.
  for (auto [w, h] : {std::pair{kEditMaxW + 1, 10}, std::pair{10, kEditMaxH + 1}}) {
    std::vector<int16_t> image = PatternTile(w, h);
    std::vector<int16_t> before = image;
    Input().Key(13);  // answers the box
    EditTile(s, image);
    EXPECT_EQ(image, before) << w << " x " << h;
    // A refusal without a box would leave the Enter in the queue.
    EXPECT_FALSE(KeyWaiting()) << "no box took the key for " << w << " x " << h;
    EXPECT_TRUE(PageCopy(0) == entry) << w << " x " << h;
    EXPECT_EQ(XmsBlocksInUse(), blocks);
  }
}

}  // namespace
