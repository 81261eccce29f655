// The tile editor through the whole program: tools, undo, flips, tool bar,
// readout, colours, and the edited tile back in the store and the tile sheet.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/replay.h"

namespace {

using Cells = std::set<std::pair<int, int>>;

// A blank map's tiles are 50 x 50 in colours 1 and 2: canvas zoom 9.
constexpr int kTile = 50, kZoom = 9;
constexpr int kRed = 3;

// Right click in the map opens the selector; a right click on tile 1 opens the editor.
const std::string kOpenEditor = std::string(kOpenBlank) + "click 300 300 right\nclick 345 282 right\n";

std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// Centre of canvas cell (cx, cy).
std::string CellAt(int cx, int cy, int zoom = kZoom) {
  return At(293 + zoom * cx + zoom / 2, 40 + zoom * cy + zoom / 2);
}

std::string Pen(int cx, int cy) { return "click " + CellAt(cx, cy) + "\n"; }

enum Button { kExit, kRestore, kUndo, kFlipUpDown, kPenTool, kFlipLeftRight, kBoxTool, kLineTool, kClear, kFillBoxTool };

std::string Press(Button b) { return "click " + At(80 * b + 40, 8) + "\n"; }

std::string ChooseColour(int entry) {
  return "click " + At(8 + 12 * (entry % 64) + 6, 512 + 20 * (entry / 64) + 10) + "\n";
}

Picture Shot(const std::string& folder, const std::string& name) {
  Picture p;
  EXPECT_TRUE(ReadBmp8(folder + "/" + name, p)) << name;
  return p;
}

ReplayRun RunEditor(const std::string& folder, const std::string& script) {
  ReplayRun run = RunReplay(folder, script);
  EXPECT_EQ(run.status, 0) << run.output;
  return run;
}

// The preview of a w x h tile shows `colour` on the marked pixels and `base`
// elsewhere, and every canvas cell shows its preview pixel: inside the cell,
// with grid lines in colour 4 when the zoom is above 3, none otherwise.
std::string TileMismatch(const Picture& p, int w, int h, int zoom, int base, int colour,
                         const Cells& marked) {
  std::ostringstream out;
  int faults = 0;
  auto fault = [&](const std::string& what) {
    if (faults++ < 6) out << what << "; ";
  };
  for (int cy = 0; cy < h; ++cy) {
    for (int cx = 0; cx < w; ++cx) {
      int want = marked.count({cx, cy}) ? colour : base;
      std::string cell = "(" + std::to_string(cx) + "," + std::to_string(cy) + ")";
      int shown = PixelAt(p, 20 + cx, 40 + cy);
      if (shown != want) fault("preview " + cell + " is " + std::to_string(shown));
      int canvas = PixelAt(p, 293 + zoom * cx + zoom / 2, 40 + zoom * cy + zoom / 2);
      if (canvas != want) fault("canvas " + cell + " is " + std::to_string(canvas));
      int corner = PixelAt(p, 293 + zoom * cx, 40 + zoom * cy);
      if (zoom > 3 && corner != 4) fault("grid corner " + cell + " is " + std::to_string(corner));
      if (zoom <= 3 && corner == 4) fault("grid line at " + cell);
    }
  }
  return faults == 0 ? "" : std::to_string(faults) + " faults: " + out.str();
}

std::string BlankTileMismatch(const Picture& p, const Cells& marked, int colour = kRed) {
  return TileMismatch(p, kTile, kTile, kZoom, 1, colour, marked);
}

TEST(TileEditor, PenPlotsOnePixelAndBothUndosTakeItBack) {
  const std::string folder = FreshFolder("tile_editor_pen");
  RunEditor(folder, kOpenEditor + ChooseColour(kRed) + Pen(5, 5) + "shot pen.bmp\n" + Press(kUndo) +
                  "shot undo.bmp\n" + Pen(7, 7) + Pen(8, 8) + "shot two.bmp\n" +
                  "click 100 300 right\nshot right.bmp\n" +
                  "move 600 300\npress right\nwait 200\nshot held.bmp\nrelease\nshot released.bmp\n");
  EXPECT_EQ(BlankTileMismatch(Shot(folder, "pen.bmp"), {{5, 5}}), "");
  EXPECT_EQ(BlankTileMismatch(Shot(folder, "undo.bmp"), {}), "");
  EXPECT_EQ(BlankTileMismatch(Shot(folder, "two.bmp"), {{7, 7}, {8, 8}}), "");
  // A right click anywhere undoes the last pixel only, however long it is held.
  for (const char* name : {"right.bmp", "held.bmp", "released.bmp"})
    EXPECT_EQ(BlankTileMismatch(Shot(folder, name), {{7, 7}}), "") << name;
}

TEST(TileEditor, DraggedShapesAppearOnTheCanvasAndCommitOnRelease) {
  struct Case {
    const char* name;
    Button tool;
    std::pair<int, int> from, to;
    Cells cells;
  };
  const Case cases[] = {
      {"box right", kBoxTool, {5, 10}, {8, 10}, {{5, 10}, {6, 10}, {7, 10}}},
      {"box left", kBoxTool, {5, 10}, {2, 10}, {{2, 10}, {3, 10}, {4, 10}, {5, 10}}},
      {"box up", kBoxTool, {5, 10}, {5, 6}, {{5, 7}, {5, 8}, {5, 9}}},
      {"line", kLineTool, {0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 0}, {3, 1}}},
      {"fill box", kFillBoxTool, {5, 10}, {8, 12}, {{5, 10}, {6, 10}, {7, 10}, {5, 11}, {6, 11}, {7, 11}}},
  };
  const std::string folder = FreshFolder("tile_editor_shapes");
  std::string script = kOpenEditor + ChooseColour(kRed);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    std::string n = std::to_string(i);
    script += Press(c.tool) + "move " + CellAt(c.from.first, c.from.second) + "\npress\nmove " +
              CellAt(c.to.first, c.to.second) + "\nshot band" + n + ".bmp\nrelease\nshot done" + n +
              ".bmp\n" + Press(kRestore);
  }
  RunEditor(folder, script);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    std::string n = std::to_string(i);
    // During the drag only the canvas shows the shape; the preview waits.
    Picture band = Shot(folder, "band" + n + ".bmp");
    for (auto [cx, cy] : c.cells) {
      EXPECT_EQ(PixelAt(band, 293 + kZoom * cx + 4, 40 + kZoom * cy + 4), kRed) << c.name;
      EXPECT_EQ(PixelAt(band, 20 + cx, 40 + cy), 1) << c.name;
    }
    EXPECT_EQ(BlankTileMismatch(Shot(folder, "done" + n + ".bmp"), c.cells), "") << c.name;
  }
}

TEST(TileEditor, RubberBandStaysOnTheCanvasAndAnEmptyFillBoxChangesNothing) {
  const std::string folder = FreshFolder("tile_editor_band");
  // The pointer is held inside the canvas during a drag: dragged far left it
  // stops in column 0. Afterwards it moves freely again.
  RunEditor(folder, kOpenEditor + ChooseColour(kRed) + Press(kBoxTool) + "move " + CellAt(5, 10) +
                  "\npress\nmove 100 134\nrelease\nshot edge.bmp\n" + Press(kRestore) +
                  Press(kFillBoxTool) + "move " + CellAt(5, 10) + "\nshot before.bmp\n" +
                  "press\nmove " + CellAt(8, 10) + "\nshot during.bmp\nrelease\nmove 100 300\n" +
                  "shot after.bmp\n");
  EXPECT_EQ(BlankTileMismatch(Shot(folder, "edge.bmp"), {{0, 10}, {1, 10}, {2, 10}, {3, 10}, {4, 10}, {5, 10}}), "");

  Picture before = Shot(folder, "before.bmp"), during = Shot(folder, "during.bmp"),
          after = Shot(folder, "after.bmp");
  EXPECT_EQ(BlankTileMismatch(during, {}), "");
  EXPECT_TRUE(TextShownAt(after, 293, 20, "X=    Y=   ", 3, 4)) << "the pointer did not leave the canvas";
  // Apart from the readout, the screen is as it was before the drag.
  int differing = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      if (!(y >= 20 && y < 36 && x >= 293 && x < 381)) differing += PixelAt(before, x, y) != PixelAt(after, x, y);
  EXPECT_EQ(differing, 0);
}

TEST(TileEditor, RestoreAndClearWithUndo) {
  const std::string folder = FreshFolder("tile_editor_restore");
  RunEditor(folder, kOpenEditor + ChooseColour(kRed) + Pen(7, 7) + Press(kRestore) + "shot restored.bmp\n" +
                  Press(kUndo) + "shot undone.bmp\n" + Pen(9, 9) + Press(kClear) + "shot cleared.bmp\n" +
                  Press(kUndo) + "shot clear_undone.bmp\n");
  EXPECT_EQ(BlankTileMismatch(Shot(folder, "restored.bmp"), {}), "");
  EXPECT_EQ(BlankTileMismatch(Shot(folder, "undone.bmp"), {{7, 7}}), "");
  EXPECT_EQ(TileMismatch(Shot(folder, "cleared.bmp"), kTile, kTile, kZoom, kRed, kRed, {}), "");
  // CLEAR saves no undo state: UNDO goes back to before the last pen pixel.
  EXPECT_EQ(BlankTileMismatch(Shot(folder, "clear_undone.bmp"), {{7, 7}}), "");
}

TEST(TileEditor, FlipsSwapRowsAndColumnsAndTwiceGiveThePictureBack) {
  const std::string folder = FreshFolder("tile_editor_flips");
  RunEditor(folder, kOpenEditor + ChooseColour(kRed) + Pen(1, 2) + Pen(1, 24) + Pen(30, 0) +
                  Press(kFlipUpDown) + "shot ud1.bmp\n" + Press(kFlipUpDown) + "shot ud2.bmp\n" +
                  Press(kFlipLeftRight) + "shot lr1.bmp\n" + Press(kFlipLeftRight) + "shot lr2.bmp\n" +
                  Press(kFlipLeftRight) + Press(kUndo) + "shot lr_undone.bmp\n");
  const Cells drawn = {{1, 2}, {1, 24}, {30, 0}};
  EXPECT_EQ(BlankTileMismatch(Shot(folder, "ud1.bmp"), {{1, 47}, {1, 25}, {30, 49}}), "");
  EXPECT_EQ(BlankTileMismatch(Shot(folder, "ud2.bmp"), drawn), "");
  EXPECT_EQ(BlankTileMismatch(Shot(folder, "lr1.bmp"), {{48, 2}, {48, 24}, {19, 0}}), "");
  EXPECT_EQ(BlankTileMismatch(Shot(folder, "lr2.bmp"), drawn), "");
  EXPECT_EQ(BlankTileMismatch(Shot(folder, "lr_undone.bmp"), drawn), "");
}

TEST(TileEditor, ToolBarActsOnReleaseWithTheButtonFirstHovered) {
  const std::string folder = FreshFolder("tile_editor_toolbar");
  // Press on CLEAR, slide onto FILL BOX, release: CLEAR runs and the tool stays
  // the pen, which then plots a single pixel.
  RunEditor(folder, kOpenEditor + ChooseColour(kRed) + "move 680 8\nshot hover.bmp\npress\nshot held.bmp\nmove 760 8\n" +
                  "shot slid.bmp\nrelease\nmove 600 300\nshot released.bmp\n" + ChooseColour(5) +
                  Pen(4, 4) + "shot pen.bmp\n");
  EXPECT_TRUE(TextShownAt(Shot(folder, "hover.bmp"), 640, 0, "  CLEAR   ", 4, 3));
  // Pressed, the caption goes back to normal and nothing has run yet.
  Picture held = Shot(folder, "held.bmp"), slid = Shot(folder, "slid.bmp");
  EXPECT_TRUE(TextShownAt(held, 640, 0, "  CLEAR   ", 4, 7));
  EXPECT_EQ(BlankTileMismatch(held, {}), "");
  EXPECT_EQ(BlankTileMismatch(slid, {}), "");
  Picture released = Shot(folder, "released.bmp");
  EXPECT_EQ(TileMismatch(released, kTile, kTile, kZoom, kRed, kRed, {}), "");
  EXPECT_TRUE(TextShownAt(released, 640, 0, "  CLEAR   ", 4, 7));
  EXPECT_TRUE(TextShownAt(released, 720, 0, " FILL BOX ", 4, 7));
  EXPECT_EQ(TileMismatch(Shot(folder, "pen.bmp"), kTile, kTile, kZoom, kRed, 5, {{4, 4}}), "");
}

// A map data file of 4 x 3 cells of tile 1, with cells of size x size pixels and two tiles.
void WriteMapFile(const std::string& folder, int size) {
  const int16_t columns = 4, rows = 3, cell = static_cast<int16_t>(size);
  WriteBytes(folder + "/maptiles.bin",
             MapFileBytes({columns, rows, cell, cell, 0, 100, 0, 0, 1, -1, 0, -1, 6, 2, -1},
                          PlainCells(columns * rows)));
}

// With a map file only the credits box greets; two tiles of that size stand
// side by side in the selector, and (300, 300) lies on tile 1 for sizes 150 and 200.
const std::string kOpenLargeEditor = "key Enter\nclick 300 300 right\nclick 300 300 right\n";

TEST(TileEditor, ReadoutOfA150TileIsCutAtElevenCharacters) {
  const std::string folder = FreshFolder("tile_editor_readout");
  WriteMapFile(folder, 150);
  RunEditor(folder, kOpenLargeEditor + "move " + CellAt(123, 45, 3) + "\nshot a.bmp\nmove " + CellAt(45, 123, 3) +
                  "\nshot b.bmp\nmove " + CellAt(0, 0, 3) + "\nshot c.bmp\nmove 100 300\nshot off.bmp\n");
  EXPECT_TRUE(TextShownAt(Shot(folder, "a.bmp"), 293, 20, "X= 123Y= 45", 3, 4));
  EXPECT_TRUE(TextShownAt(Shot(folder, "b.bmp"), 293, 20, "X= 45 Y= 12", 3, 4));
  EXPECT_TRUE(TextShownAt(Shot(folder, "c.bmp"), 293, 20, "X= 0  Y= 0 ", 3, 4));
  Picture off = Shot(folder, "off.bmp");
  EXPECT_TRUE(TextShownAt(off, 293, 20, "X=    Y=   ", 3, 4));
  EXPECT_EQ(TileMismatch(off, 150, 150, 3, 1, 1, {}), "");
}

TEST(TileEditor, A200TileHasOverlappingCellsWithoutGridLines) {
  const std::string folder = FreshFolder("tile_editor_200");
  WriteMapFile(folder, 200);
  const std::string corner = CellAt(199, 199, 2), origin = CellAt(0, 0, 2);
  RunEditor(folder, kOpenLargeEditor + ChooseColour(kRed) + "click " + origin + "\nclick " + corner + "\nshot pen.bmp\n");
  Picture pen = Shot(folder, "pen.bmp");
  EXPECT_EQ(TileMismatch(pen, 200, 200, 2, 1, kRed, {{0, 0}, {199, 199}}), "");
  // A plotted cell is 3 x 3 pixels: it covers the first pixel of its neighbours.
  EXPECT_EQ(PixelAt(pen, 295, 42), kRed);
  EXPECT_EQ(PixelAt(pen, 296, 40), 1);
  EXPECT_EQ(PixelAt(pen, 693, 440), kRed);
}

// Count of a colour inside the map window (10..780, 100..540).
int InMapWindow(const Picture& p, int colour) {
  int n = 0;
  for (int y = 100; y <= 540; ++y)
    for (int x = 10; x <= 780; ++x) n += PixelAt(p, x, y) == colour;
  return n;
}

TEST(TileEditor, EditedTileGoesBackToTheStoreTheMapAndTheTileSheet) {
  const std::string folder = FreshFolder("tile_editor_store");
  const int colour = 6;
  RunEditor(folder, kOpenEditor + ChooseColour(colour) + Pen(10, 10) + Pen(11, 10) + Press(kExit) +
                  "move 300 300\nshot exit.bmp\nclick 300 300\nshot painted.bmp\nkey F7\nwait 100\n");
  Picture exit = Shot(folder, "exit.bmp");
  // The edited tile stands at the current-tile spot; the map waits for a redraw.
  EXPECT_EQ(PixelAt(exit, 740 + 10, 20 + 10), colour);
  EXPECT_EQ(PixelAt(exit, 740 + 11, 20 + 10), colour);
  EXPECT_EQ(PixelAt(exit, 740 + 12, 20 + 10), 1);
  EXPECT_EQ(InMapWindow(exit, colour), 0);
  EXPECT_GT(InMapWindow(Shot(folder, "painted.bmp"), colour), 0);

  Picture sheet = Shot(folder, "maptiles.bmp");
  for (int y = 0; y < kTile; ++y) {
    for (int x = 0; x < kTile; ++x) {
      int want = (y == 10 && (x == 10 || x == 11)) ? colour : 1;
      ASSERT_EQ(PixelAt(sheet, x, y), want) << "tile 1 at " << x << ", " << y;
      ASSERT_EQ(PixelAt(sheet, kTile + x, y), 2) << "tile 2 at " << x << ", " << y;
    }
  }
}

// The display palette, 0..63, from a shot's 8-bit colours (63 -> 255, 10 -> 41).
std::vector<std::vector<int>> ShownPalette(const Picture& p) {
  std::vector<std::vector<int>> pal(256, std::vector<int>(3, 0));
  for (int e = 0; e < 256; ++e)
    for (int c = 0; c < 3; ++c)
      for (int v = 0; v < 64; ++v)
        if (std::min(255L, std::lround(v * 4.05)) == p.palette[e][c]) pal[e][c] = v;
  return pal;
}

std::string Num(int v) { return (v >= 0 ? " " : "") + std::to_string(v); }

TEST(TileEditorColours, GridClicksChooseTheSwatchUnderThePointer) {
  const struct {
    int x, y, entry;
  } cases[] = {{8, 512, 0}, {775, 591, 255}, {20, 512, 1}, {19, 531, 0}, {20, 532, 65}, {150, 560, 139}};
  const std::string folder = FreshFolder("tile_editor_grid");
  std::string script = kOpenEditor;
  for (size_t i = 0; i < std::size(cases); ++i)
    script += "click " + At(cases[i].x, cases[i].y) + "\nshot g" + std::to_string(i) + ".bmp\n";
  RunEditor(folder, script);
  const std::vector<std::vector<int>> pal = ShownPalette(Shot(folder, "g0.bmp"));
  // The editor's palette is read from memory, with no scratch file in the folder.
  EXPECT_FALSE(std::filesystem::exists(folder + "/tempPAL.txt"));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const int e = cases[i].entry;
    Picture p = Shot(folder, "g" + std::to_string(i) + ".bmp");
    EXPECT_TRUE(TextShownAt(p, 10, 340, "Pal Entry: " + Num(e) + "   ", 3, 0)) << e;
    EXPECT_EQ(PixelAt(p, 78, 428), e);
    // After a colour change red is written from x 170, not right-aligned.
    EXPECT_TRUE(TextShownAt(p, 170, 420, Num(pal[e][0]), 4, 0)) << e;
    std::string green = std::string(5 - Num(pal[e][1]).size(), ' ') + Num(pal[e][1]);
    EXPECT_TRUE(TextShownAt(p, 196, 420, green, 4, 0)) << e;
  }
}

TEST(TileEditorColours, EntryPanelStepsReprogramTheCurrentEntry) {
  const std::string folder = FreshFolder("tile_editor_panel");
  // Buttons of column c, row r; colour 12 is current.
  auto panel = [](int c, int r) { return "click " + At(166 + 40 * c + 20, 360 + 20 * r + 8) + "\n"; };
  std::string minusOne5;
  for (int i = 0; i < 5; ++i) minusOne5 += panel(2, 4);
  std::string plusOne4;
  for (int i = 0; i < 4; ++i) plusOne4 += panel(0, 2);
  RunEditor(folder, kOpenEditor + ChooseColour(12) + "shot start.bmp\n" + panel(1, 0) + "shot green63.bmp\n" +
                  panel(2, 0) + minusOne5 + "shot blue58.bmp\n" + panel(2, 1) + "shot blue63.bmp\n" +
                  panel(0, 6) + plusOne4 + panel(0, 5) + "shot red0.bmp\n" + panel(0, 3) +
                  "shot value.bmp\n");
  Picture start = Shot(folder, "start.bmp"), green = Shot(folder, "green63.bmp");
  EXPECT_TRUE(TextShownAt(green, 196, 420, "   63", 4, 0));
  EXPECT_EQ(green.palette[12][1], 255);
  for (int e = 0; e < 256; ++e) {
    if (e == 12) continue;
    for (int c = 0; c < 3; ++c) ASSERT_EQ(green.palette[e][c], start.palette[e][c]) << "entry " << e;
  }
  EXPECT_TRUE(TextShownAt(Shot(folder, "blue58.bmp"), 236, 420, "   58", 4, 0));
  Picture blue = Shot(folder, "blue63.bmp");
  EXPECT_TRUE(TextShownAt(blue, 236, 420, "   63", 4, 0));
  EXPECT_EQ(blue.palette[12][2], 255);
  // 0, four times +1, then -10 stops at 0; the red value is right-aligned again.
  Picture red = Shot(folder, "red0.bmp");
  EXPECT_TRUE(TextShownAt(red, 156, 420, "    0", 4, 0));
  EXPECT_EQ(red.palette[12][0], 0);
  // A click on the value itself changes nothing.
  Picture value = Shot(folder, "value.bmp");
  EXPECT_TRUE(TextShownAt(value, 156, 420, "    0", 4, 0));
  for (int c = 0; c < 3; ++c) EXPECT_EQ(value.palette[12][c], red.palette[12][c]);
}

TEST(TileEditorColours, CtrlRightClickPicksTheColourUnderThePointerOnTheCanvasOnly) {
  const std::string folder = FreshFolder("tile_editor_pick");
  RunEditor(folder, kOpenEditor + ChooseColour(kRed) + Pen(2, 2) + "ctrl down\nclick 100 300 right\nshot off.bmp\n" +
                  "click " + At(293 + 9 * 3, 100) + " right\nshot line.bmp\nclick " + CellAt(4, 4) +
                  " right\nshot cell.bmp\nclick " + CellAt(2, 2) + " right\nshot red.bmp\nctrl up\n");
  // Off the canvas Ctrl + right click neither picks nor undoes.
  Picture off = Shot(folder, "off.bmp");
  EXPECT_EQ(BlankTileMismatch(off, {{2, 2}}), "");
  EXPECT_TRUE(TextShownAt(off, 10, 340, "Pal Entry:  3   ", 3, 0));
  EXPECT_TRUE(TextShownAt(Shot(folder, "line.bmp"), 10, 340, "Pal Entry:  4   ", 3, 0));
  EXPECT_TRUE(TextShownAt(Shot(folder, "cell.bmp"), 10, 340, "Pal Entry:  1   ", 3, 0));
  Picture red = Shot(folder, "red.bmp");
  EXPECT_TRUE(TextShownAt(red, 10, 340, "Pal Entry:  3   ", 3, 0));
  EXPECT_EQ(BlankTileMismatch(red, {{2, 2}}), "");
}

}  // namespace

// A tile edited after the last save is unsaved work: quitting asks.
TEST(TileEditor, EditedTileBringsTheSaveQuestionAtQuit) {
  const std::string folder = FreshFolder("tile_editor_quit");
  const std::string saved = "key F7\nwait 300\nkey Enter\nwait 100\n";
  RunEditor(folder, std::string(kOpenBlank) + saved + "click 300 300 right\nclick 345 282 right\n" +
                        ChooseColour(6) + Pen(10, 10) + Press(kExit) +
                        "key Esc\nkey Tab\nkey Enter\nwait 100\nshot asked.bmp\nkey Tab\nkey Enter\n");
  EXPECT_TRUE(BoxShown(Shot(folder, "asked.bmp"),
                       {"Map Data has changed since last ", "Save or Load!", "Save Data now?", ""}));
}
