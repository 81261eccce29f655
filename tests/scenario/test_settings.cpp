// The map settings commands through the whole program: Map Info, Resize Map,
// Tile Size, Co-ord Sys and Hex grain, reached by their menus.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screens/button_box.h"
#include "support/replay.h"

namespace {

namespace fs = std::filesystem;

// Opens menu title x and clicks its item k (item k is drawn at y 16k..16k+15).
std::string MenuItem(int titleX, int k) {
  return "click " + std::to_string(titleX) + " 8\nclick " + std::to_string(titleX) + " " +
         std::to_string(16 * k + 4) + "\n";
}
const int kMapMenu = 240, kHexMenu = 320, kTilesMenu = 400;

// Empties the focused number field and types a new value.
std::string Field(const std::string& value) {
  return "key Esc\n" + (value.empty() ? "" : "type " + value + "\n") + "key Enter\n";
}

// Saves with F7 and lets the save finish before the script ends.
const char* const kSave = "key F7\nwait 100\n";

int Word(const std::vector<uint8_t>& b, size_t offset) {
  return static_cast<int16_t>(b.at(offset) | b.at(offset + 1) << 8);
}
int HeaderWord(const std::vector<uint8_t>& b, int k) { return Word(b, 7 + 2 * (k - 1)); }
int CellWord(const std::vector<uint8_t>& b, int columns, int c, int r, int i) {
  return Word(b, 47 + 6 * static_cast<size_t>(r * columns + c) + 2 * i);
}

// A 32 x 24 map of two tiles with roads and rivers of both kinds from column 8 on.
int16_t FixtureTerrain(int c, int r) { return static_cast<int16_t>((c + r) % 2 + 1); }
int16_t FixtureRoads(int c, int r) { return c < 8 ? 0 : static_cast<int16_t>((c * 5 + r) % 64 | (r % 64) << 8); }
int16_t FixtureRivers(int c, int r) { return c < 8 ? 0 : static_cast<int16_t>((c + r * 11) % 64 << 8 | c % 64); }

void WriteFixtureMap(const std::string& folder) {
  std::vector<int16_t> cells;
  for (int r = 0; r < 24; ++r)
    for (int c = 0; c < 32; ++c)
      cells.insert(cells.end(), {FixtureTerrain(c, r), FixtureRoads(c, r), FixtureRivers(c, r)});
  WriteBytes(folder + "/maptiles.bin",
             MapFileBytes({32, 24, 50, 50, 1, 100, 0, 0, 1, -1, 0, -1, 6, 2, -1}, cells));
}
// With a map file present only the credits box opens at start-up.
const char* const kOpenFixture = "key Enter\n";

// x of a button box of the given width in characters.
int BoxLeft(int chars) { return static_cast<int>(std::nearbyint((800.0f - 8.0f * chars) / 2)); }

TEST(Settings, MapInfoShowsThePathTheNameAndBothSizes) {
  const std::string folder = FreshFolder("settings_info");
  const ReplayRun run =
      RunReplay(folder, std::string(kOpenBlank) + MenuItem(kMapMenu, 1) + "shot info.bmp\nkey Enter\n");
  ASSERT_EQ(run.status, 0) << run.output;
  Picture p;
  ASSERT_TRUE(ReadBmp8(folder + "/info.bmp", p));
  const std::string path = FitBoxLine("Current Path = " + fs::canonical(folder).generic_string());
  const int x = BoxLeft(std::max<int>(20, static_cast<int>(path.size()) + 2)) + 10;
  // Five lines: the box is 112 pixels high, its top at 244.
  EXPECT_TRUE(TextShownAt(p, x, 254, path, 4, 3));
  EXPECT_TRUE(TextShownAt(p, x, 270, "Map File Name = maptiles", 4, 3));
  EXPECT_TRUE(TextShownAt(p, x, 286, "Map Size:        32 by 24", 4, 3));
  EXPECT_TRUE(TextShownAt(p, x, 302, "Tile Size:       50 by 50", 4, 3));
}

TEST(Settings, ResizeThroughTheMenuKeepsTheCellsAndSaves) {
  const std::string folder = FreshFolder("settings_resize");
  WriteFixtureMap(folder);
  const ReplayRun run = RunReplay(
      folder, std::string(kOpenFixture) + MenuItem(kMapMenu, 2) + "shot dialog.bmp\n" +
                  Field("40") + Field("30") + "key Enter\n" + kSave);
  ASSERT_EQ(run.status, 0) << run.output;

  Picture p;
  ASSERT_TRUE(ReadBmp8(folder + "/dialog.bmp", p));
  EXPECT_TRUE(TextShownAt(p, 320, 216, "Input Map Size in Cells", 4, 3));
  EXPECT_TRUE(TextShownAt(p, 340, 248, "X Size", 4, 3));   // the field covers the colon
  EXPECT_TRUE(TextShownAt(p, 390, 248, "  32", 3, 4));   // the field being edited
  EXPECT_TRUE(TextShownAt(p, 390, 264, "  24", 4, 3));

  const std::vector<uint8_t> saved = ReadBytes(folder + "/maptiles.bin");
  ASSERT_EQ(saved.size(), 47u + 6u * 40 * 30);
  EXPECT_EQ(HeaderWord(saved, 1), 40);
  EXPECT_EQ(HeaderWord(saved, 2), 30);
  for (int r = 0; r < 30; ++r)
    for (int c = 0; c < 40; ++c) {
      const bool kept = c < 32 && r < 24;
      ASSERT_EQ(CellWord(saved, 40, c, r, 0), kept ? FixtureTerrain(c, r) : 1) << c << ", " << r;
      ASSERT_EQ(CellWord(saved, 40, c, r, 1), kept ? FixtureRoads(c, r) : 0) << c << ", " << r;
      ASSERT_EQ(CellWord(saved, 40, c, r, 2), kept ? FixtureRivers(c, r) : 0) << c << ", " << r;
    }
}

TEST(Settings, TileSizeThroughTheMenuClampsAndSaves) {
  const std::string folder = FreshFolder("settings_cells");
  const ReplayRun run = RunReplay(
      folder, std::string(kOpenBlank) + MenuItem(kTilesMenu, 4) + "shot dialog.bmp\n" +
                  Field("5") + Field("300") + kSave);
  ASSERT_EQ(run.status, 0) << run.output;

  Picture p;
  ASSERT_TRUE(ReadBmp8(folder + "/dialog.bmp", p));
  EXPECT_TRUE(TextShownAt(p, 320, 216, "Input Cell Size in pixels", 4, 3));
  EXPECT_TRUE(TextShownAt(p, 340, 264, "Y pixels", 4, 3));
  EXPECT_TRUE(TextShownAt(p, 420, 248, " 50", 3, 4));
  EXPECT_TRUE(TextShownAt(p, 420, 264, " 50", 4, 3));
  const std::vector<uint8_t> saved = ReadBytes(folder + "/maptiles.bin");
  ASSERT_GE(saved.size(), 47u);
  EXPECT_EQ(HeaderWord(saved, 3), 10);
  EXPECT_EQ(HeaderWord(saved, 4), 200);
}

TEST(Settings, CoordSysEditsRelabelTheMapAfterDone) {
  const std::string folder = FreshFolder("settings_coord");
  const ReplayRun run = RunReplay(
      folder, std::string(kOpenBlank) + "shot before.bmp\n" + MenuItem(kMapMenu, 6) +
                  "key Esc\ntype 100\nkey Enter\nshot dialog.bmp\nkey d\nshot after.bmp\n" + kSave);
  ASSERT_EQ(run.status, 0) << run.output;

  Picture before, dialog, after;
  ASSERT_TRUE(ReadBmp8(folder + "/before.bmp", before));
  ASSERT_TRUE(ReadBmp8(folder + "/dialog.bmp", dialog));
  ASSERT_TRUE(ReadBmp8(folder + "/after.bmp", after));
  // Cell (1, 0) has its rectangle at (60, 100); its label stands at (69, 117).
  EXPECT_TRUE(TextShownAt(before, 69, 117, "0001", 201, -1));
  EXPECT_TRUE(TextShownAt(dialog, 510, 350, "0100", 4, 0));
  EXPECT_TRUE(TextShownAt(dialog, 550, 350, "2431", 4, 0));
  EXPECT_TRUE(TextShownAt(after, 69, 117, "0101", 201, -1));
  EXPECT_FALSE(TextShownAt(after, 320, 208, "Edit Parameters For", 4, 3));
  const std::vector<uint8_t> saved = ReadBytes(folder + "/maptiles.bin");
  ASSERT_GE(saved.size(), 47u);
  EXPECT_EQ(HeaderWord(saved, 5), 100);
}

TEST(Settings, GrainChangeRedrawsAndKeepsTheStoredSides) {
  const std::string folder = FreshFolder("settings_grain");
  WriteFixtureMap(folder);
  const ReplayRun run = RunReplay(
      folder, std::string(kOpenFixture) + "shot before.bmp\n" + MenuItem(kHexMenu, 4) +
                  "shot box.bmp\nkey Esc\nkey Enter\nshot after.bmp\n" + kSave);
  ASSERT_EQ(run.status, 0) << run.output;

  Picture before, box, after;
  ASSERT_TRUE(ReadBmp8(folder + "/before.bmp", before));
  ASSERT_TRUE(ReadBmp8(folder + "/box.bmp", box));
  ASSERT_TRUE(ReadBmp8(folder + "/after.bmp", after));
  // Five lines of at most 27 characters: W = 29, the box at (284, 244).
  EXPECT_TRUE(TextShownAt(box, 294, 254, "Select map Grain", 4, 3));
  EXPECT_TRUE(TextShownAt(box, 294, 302, "or from Top to bottom", 4, 3));
  // ACROSS: cell (0, 0) starts at (-15, 100), its right side runs down x = 35.
  EXPECT_NE(PixelAt(before, 35, 120), 200);
  EXPECT_EQ(PixelAt(after, 35, 120), 200);
  EXPECT_EQ(PixelAt(after, 35, 106), 200);

  const std::vector<uint8_t> saved = ReadBytes(folder + "/maptiles.bin");
  ASSERT_EQ(saved.size(), 47u + 6u * 32 * 24);
  EXPECT_EQ(HeaderWord(saved, 15), 0);   // Esc did not close the box; Enter chose ACROSS
  for (int r = 0; r < 24; ++r)
    for (int c = 0; c < 32; ++c) {
      ASSERT_EQ(CellWord(saved, 32, c, r, 1), FixtureRoads(c, r)) << c << ", " << r;
      ASSERT_EQ(CellWord(saved, 32, c, r, 2), FixtureRivers(c, r)) << c << ", " << r;
    }
}

}  // namespace

namespace {

// The screen below the status panel and the tile last picked (y 96 on): the
// map window, its scroll bars and the line below.
void ExpectSameScreen(const std::string& folder, const std::string& a, const std::string& b) {
  Picture p, q;
  ASSERT_TRUE(ReadBmp8(folder + "/" + a, p));
  ASSERT_TRUE(ReadBmp8(folder + "/" + b, q));
  int differ = 0;
  for (int y = 96; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      differ += PixelAt(p, x, y) != PixelAt(q, x, y);
  EXPECT_EQ(differ, 0) << a << " and " << b;
}

}  // namespace

// Resize Map to a map smaller than the window draws the whole window again:
// what it shows is what a fresh start on the saved result shows.
TEST(Settings, ResizeMapToASmallerMapRedrawsTheWholeWindow) {
  const std::string folder = FreshFolder("settings_resize_redraw");
  WriteFixtureMap(folder);
  ReplayRun run = RunReplay(folder, std::string(kOpenFixture) + MenuItem(kMapMenu, 2) + Field("5") +
                                        Field("4") + "key Enter\nwait 100\nmove 700 590\n"
                                        "shot resized.bmp\n" + kSave + "key Space\n");
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_EQ(HeaderWord(ReadBytes(folder + "/maptiles.bin"), 1), 5);
  run = RunReplay(folder, std::string(kOpenFixture) + "move 700 590\nshot fresh.bmp\n");
  ASSERT_EQ(run.status, 0) << run.output;
  ExpectSameScreen(folder, "resized.bmp", "fresh.bmp");
}

// F6 with changes unsaved: CANCEL (Esc) keeps the map as it is; NO SAVE
// reloads it, and Ctrl+Z brings back what the reload replaced.
TEST(Settings, ReloadCanBeCancelledAndUndone) {
  const std::string folder = FreshFolder("settings_reload");
  WriteFixtureMap(folder);
  const ReplayRun run = RunReplay(
      // Saved and reloaded first, so the start is a map of three files as F6 reads them.
      folder, std::string(kOpenFixture) + kSave + "key Space\nwait 100\nkey F6\nwait 300\n" +
                  "move 300 300\nshot start.bmp\n" +
                  "click 300 300 right\nclick 372 304\nclick 300 300\nshot painted.bmp\n"   // tile 1 over 2

                  "key F6\nwait 300\nshot ask.bmp\nkey Esc\nwait 300\nshot kept.bmp\n"
                  "key F6\nwait 300\nkey Tab\nkey Enter\nwait 300\nshot reloaded.bmp\n"
                  "key 26\nshot undone.bmp\n");
  ASSERT_EQ(run.status, 0) << run.output;
  Picture ask;
  ASSERT_TRUE(ReadBmp8(folder + "/ask.bmp", ask));
  EXPECT_TRUE(BoxShown(ask, {"Map Data has changed since last ", "Save or Load!", "Save Data now?", ""}));
  ExpectSameScreen(folder, "painted.bmp", "kept.bmp");
  ExpectSameScreen(folder, "start.bmp", "reloaded.bmp");
  ExpectSameScreen(folder, "painted.bmp", "undone.bmp");
  Picture start, painted;
  ASSERT_TRUE(ReadBmp8(folder + "/start.bmp", start));
  ASSERT_TRUE(ReadBmp8(folder + "/painted.bmp", painted));
  EXPECT_NE(start.pixels, painted.pixels) << "the paint did not reach the map";
}
