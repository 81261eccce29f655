// Editing the map through the whole program: tiles, rivers, roads, scrolling.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/replay.h"

namespace {

constexpr int kColumns = 32;   // the blank map: 32 x 24 cells of 50 x 50, UP-DOWN

struct CellWords {
  int terrain = -1, roads = -1, rivers = -1;
  bool operator==(const CellWords&) const = default;
};

int16_t Word(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int16_t>(b[at] | b[at + 1] << 8);
}

// The three words of cell (x, y) in a saved map file.
CellWords CellIn(const std::vector<uint8_t>& file, int x, int y) {
  const size_t at = 47 + 6 * static_cast<size_t>(y * kColumns + x);
  if (file.size() < at + 6) return {};
  return {Word(file, at), Word(file, at + 2), Word(file, at + 4)};
}

std::ostream& operator<<(std::ostream& o, const CellWords& c) {
  return o << "{" << c.terrain << ", " << c.roads << ", " << c.rivers << "}";
}

struct EditRun {
  ReplayRun result;
  std::string folder;
  std::vector<uint8_t> map;   // maptiles.bin after the run

  Picture Shot(const std::string& name) const {
    Picture p;
    EXPECT_TRUE(ReadBmp8(folder + "/" + name, p)) << name;
    return p;
  }
};

EditRun Replay(const std::string& name, const std::string& script) {
  EditRun run;
  run.folder = FreshFolder(name);
  run.result = RunReplay(run.folder, std::string(kOpenBlank) + script);
  run.map = ReadBytes(run.folder + "/maptiles.bin");
  return run;
}

// Modes follow Space in the order Add Tile, Road1, Road2, River1, River2.
std::string Mode(int spaces) {
  std::string keys;
  for (int i = 0; i < spaces; ++i) keys += "key Space\n";
  return keys;
}

// A right click in Add Tile mode opens the selector: two tiles side by side
// in a box at (335, 257); the second slot starts at (405, 282). Then one
// stroke of the second tile along y 200.
const char kDragOfTheSecondTile[] =
    "click 395 320 right\n"
    "click 425 300\n"
    "move 100 200\n"
    "press\n"
    "move 150 200\n"
    "move 200 200\n"
    "move 250 200\n"
    "release\n";

TEST(MapEditing, DraggingPaintsATrailWithTheChosenTile) {
  const EditRun run = Replay("paint_trail", std::string(kDragOfTheSecondTile) +
                                                "move 600 400\n"
                                                "shot trail.bmp\n"
                                                "key F7\n");
  ASSERT_EQ(run.result.status, 0) << run.result.output;
  ASSERT_EQ(run.map.size(), 4655u);
  for (int column = 1; column <= 4; ++column)
    EXPECT_EQ(CellIn(run.map, column, 2).terrain, 2) << "column " << column;
  for (auto [x, y] : {std::pair{0, 2}, std::pair{5, 2}, std::pair{1, 1}, std::pair{1, 3},
                      std::pair{7, 4}})
    EXPECT_EQ(CellIn(run.map, x, y).terrain, 1) << x << "," << y;

  const Picture shot = run.Shot("trail.bmp");
  const int painted = PixelAt(shot, 75, 210);   // inside (1, 2)
  const int plain = PixelAt(shot, 75, 260);     // inside (1, 3)
  EXPECT_NE(painted, plain);
  EXPECT_EQ(PixelAt(shot, 125, 185), painted);  // (2, 2)
  EXPECT_EQ(PixelAt(shot, 225, 185), painted);  // (4, 2)
  EXPECT_EQ(PixelAt(shot, 275, 210), plain);    // (5, 2)
}

// A drag over four cells is one step: one Ctrl+Z takes all of it back, one
// Ctrl+Y or Ctrl+Shift+Z puts all of it back, as the saved file shows.
TEST(MapEditing, UndoAndRedoOfADragReachTheSavedFile) {
  const std::string drag = kDragOfTheSecondTile;
  struct Row {
    const char* name;
    std::string keys;
    int paintedTerrain;
  };
  const Row rows[] = {
      {"undo_drag", "key 26\n", 1},
      {"redo_drag", "key 26\nkey 25\n", 2},
      {"redo_shift_drag", "key 26\nshift down\nkey 26\nshift up\n", 2},
      {"undo_twice_drag", "key 26\nkey 26\nkey 25\n", 2},
  };
  for (const Row& r : rows) {
    const EditRun run = Replay(r.name, drag + r.keys + "key F7\n");
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    ASSERT_EQ(run.map.size(), 4655u) << r.name;
    for (int column = 1; column <= 4; ++column)
      EXPECT_EQ(CellIn(run.map, column, 2).terrain, r.paintedTerrain) << r.name << " " << column;
    EXPECT_EQ(CellIn(run.map, 5, 2).terrain, 1) << r.name;
  }
}

TEST(MapEditing, RiversFollowTheDragAndTheRightButtonRemovesThem) {
  // Cell (1, 1) lies at (60, 150): its top, upper right and lower right sides.
  const EditRun run = Replay("rivers",
                         Mode(3) +
                             "move 70 152\n"
                             "press\n"
                             "move 90 152\n"
                             "move 108 160\n"
                             "move 108 190\n"
                             "release\n"
                             "shot river1.bmp\n" +
                             Mode(1) +   // River2 on the top side
                             "click 80 152\n" + Mode(4) +   // back to River1
                             "click 80 152 right\n"
                             "click 80 102\n"   // the top of row 0 faces no cell
                             "shot removed.bmp\n"
                             "key F7\n");
  ASSERT_EQ(run.result.status, 0) << run.result.output;
  EXPECT_EQ(CellIn(run.map, 1, 1), (CellWords{1, 0, 2 + 4 + 256}));
  EXPECT_EQ(CellIn(run.map, 1, 0), (CellWords{1, 0, 2048}));
  EXPECT_EQ(CellIn(run.map, 2, 1), (CellWords{1, 0, 16}));
  EXPECT_EQ(CellIn(run.map, 2, 2), (CellWords{1, 0, 32}));

  const Picture river1 = run.Shot("river1.bmp");
  EXPECT_EQ(PixelAt(river1, 85, 148), 206);     // top side, five rows thick
  EXPECT_EQ(PixelAt(river1, 85, 152), 206);
  EXPECT_EQ(PixelAt(river1, 107, 160), 206);    // upper right, five columns thick
  EXPECT_EQ(PixelAt(river1, 114, 175), 206);    // lower right
  const Picture removed = run.Shot("removed.bmp");
  EXPECT_EQ(PixelAt(removed, 85, 148), 205);    // River2 stays on the top side
  EXPECT_EQ(PixelAt(removed, 107, 160), 206);
}

TEST(MapEditing, RoadClicksStoreBothHalvesOneSidePerPress) {
  const EditRun run = Replay("roads",
                         Mode(1) +
                             "click 80 152\n"    // top of (1, 1)
                             "click 108 160\n"   // upper right
                             "move 108 190\n"    // lower right, held while moving on
                             "press\n"
                             "move 62 190\n"
                             "move 80 197\n"
                             "release\n" +
                             Mode(1) +   // Road2 on the top side, then removed again
                             "click 80 152\n"
                             "shot road2.bmp\n"
                             "click 80 152 right\n"
                             "click 108 160 right\n"   // Road2 mode: the Road1 side stays
                             "move 600 400\n"
                             "shot roads.bmp\n"
                             "key F7\n");
  ASSERT_EQ(run.result.status, 0) << run.result.output;
  EXPECT_EQ(CellIn(run.map, 1, 1), (CellWords{1, 1 + 2 + 4, 0}));
  EXPECT_EQ(CellIn(run.map, 1, 0), (CellWords{1, 8, 0}));
  EXPECT_EQ(CellIn(run.map, 2, 1), (CellWords{1, 16, 0}));
  EXPECT_EQ(CellIn(run.map, 2, 2), (CellWords{1, 32, 0}));
  EXPECT_EQ(CellIn(run.map, 0, 2).roads, 0) << "the lower left side was only passed over";
  EXPECT_EQ(CellIn(run.map, 1, 2).roads, 0) << "the bottom side was only passed over";

  EXPECT_EQ(PixelAt(run.Shot("road2.bmp"), 85, 140), 204);
  const Picture roads = run.Shot("roads.bmp");
  EXPECT_EQ(PixelAt(roads, 85, 140), 203);    // centre (85, 175) up to (85, 125)
  EXPECT_EQ(PixelAt(roads, 135, 150), 203);   // end of the upper right road
  EXPECT_EQ(PixelAt(roads, 135, 200), 203);   // end of the lower right road
}

// Thumb and label checks of one shot at a scroll offset.
struct ScrollShot {
  const char* file;
  int verticalTop, horizontalLeft;   // first thumb pixel on each bar
  int labelX, labelY;
  const char* label;
};

TEST(MapEditing, KeysAndScrollBarsMoveTheView) {
  const EditRun run = Replay("scrolling",
                         "key Right\nkey Right\nkey Right\nkey Down\nkey Down\n"
                         "shot keys.bmp\n"
                         "key End\n"
                         "shot end.bmp\n"
                         "key Home\n"
                         "click 783 300\n"   // below the thumb: one page down
                         "click 500 543\n"   // right of the thumb: one page right
                         "shot bars.bmp\n"
                         "key Tab\n"
                         "shot clamped.bmp\n");
  ASSERT_EQ(run.result.status, 0) << run.result.output;
  const ScrollShot shots[] = {
      // (120, 80): cell (3, 2) at (40, 120).
      {"keys.bmp", 129, 68, 49, 137, "0203"},
      // (830, 760): cell (31, 23) at (730, 490).
      {"end.bmp", 379, 409, 739, 507, "2331"},
      // (430, 430): cell (9, 9) at (30, 120).
      {"bars.bmp", 258, 217, 39, 137, "0909"},
      // Tab past the end stops at ScrollMaxX: (830, 430), cell (17, 9) at (30, 120).
      {"clamped.bmp", 258, 409, 39, 137, "0917"},
  };
  for (const auto& s : shots) {
    const Picture p = run.Shot(s.file);
    EXPECT_EQ(PixelAt(p, 783, s.verticalTop), 3) << s.file;
    EXPECT_EQ(PixelAt(p, 783, s.verticalTop - 1), 4) << s.file;
    EXPECT_EQ(PixelAt(p, s.horizontalLeft, 543), 3) << s.file;
    EXPECT_EQ(PixelAt(p, s.horizontalLeft - 1, 543), 4) << s.file;
    EXPECT_TRUE(TextShownAt(p, s.labelX, s.labelY, s.label, 201, -1)) << s.file;
  }
}

}  // namespace
