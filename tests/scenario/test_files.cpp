// The map's files through the whole program: saving, starting again, damaged
// files at start-up, and the shipped example map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/other_user.h"
#include "support/replay.h"

namespace {

namespace fs = std::filesystem;

const char* const kQuit = "key Esc\nkey Tab\nkey Enter\n";

int16_t Word(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int16_t>(b[at] | b[at + 1] << 8);
}

// Terrain, roads and rivers of cell (x, y) of a 32-column map file.
struct CellWords {
  int terrain, roads, rivers;
};
CellWords CellOf(const std::vector<uint8_t>& bin, int x, int y) {
  size_t at = 47 + 6 * static_cast<size_t>(y * 32 + x);
  return {Word(bin, at), Word(bin, at + 2), Word(bin, at + 4)};
}

// The hex numbers (colour 201) are left out: a blank map's stored Prime
// Offset 0 loads as 100, so every label changes.
void ExpectSameMapWindow(const Picture& a, const Picture& b) {
  int compared = 0;
  for (int y = 100; y <= 540; ++y)
    for (int x = 10; x <= 780; ++x) {
      if (PixelAt(a, x, y) == 201 || PixelAt(b, x, y) == 201) continue;
      ASSERT_EQ(PixelAt(a, x, y), PixelAt(b, x, y)) << x << ", " << y;
      ++compared;
    }
  EXPECT_GT(compared, 770 * 440 * 9 / 10);
}

}  // namespace

TEST(FilesScenario, SavedMapComesBackAndQuitsWithoutAQuestion) {
  const std::string folder = FreshFolder("files_save_restart");
  // Pick tile 2 through the selector (right click in the map), paint three
  // cells, a Road1 side (mode 2) and a River1 side (mode 4), then F7.
  const std::string edit = std::string(kOpenBlank) +
                           "click 300 300 right\n"
                           "click 430 300\n"
                           "click 235 275\nclick 285 275\nclick 335 300\n"
                           "key Space\n"
                           "click 108 160\n"
                           "key Space\nkey Space\n"
                           "click 80 152\nclick 180 152\n"
                           "key F7\nkey Enter\n"
                           "key Down\nkey Up\n"  // a whole redraw, as at start-up
                           "shot saved.bmp\n" +
                           kQuit + "shot asked.bmp\n";
  ReplayRun run = RunReplay(folder, edit);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(fs::exists(folder + "/asked.bmp")) << "a question came after the save";

  std::vector<uint8_t> bin = ReadBytes(folder + "/maptiles.bin");
  ASSERT_EQ(bin.size(), 4655u);
  EXPECT_EQ(CellOf(bin, 4, 4).terrain, 2);
  EXPECT_EQ(CellOf(bin, 5, 3).terrain, 2);
  EXPECT_EQ(CellOf(bin, 6, 4).terrain, 2);
  EXPECT_EQ(CellOf(bin, 0, 0).terrain, 1);
  EXPECT_EQ(CellOf(bin, 1, 1).roads, 2);   // upper right side
  EXPECT_EQ(CellOf(bin, 2, 1).roads, 16);  // and its other half
  EXPECT_EQ(CellOf(bin, 1, 1).rivers, 1);  // top side
  EXPECT_EQ(CellOf(bin, 1, 0).rivers, 8);
  EXPECT_EQ(CellOf(bin, 3, 1).rivers, 1);
  std::vector<uint8_t> pal = ReadBytes(folder + "/maptiles.pal");
  EXPECT_EQ(std::count(pal.begin(), pal.end(), '\n'), 256);
  std::vector<uint8_t> bmp = ReadBytes(folder + "/maptiles.bmp");
  ASSERT_EQ(bmp.size(), 481078u);

  // Start again: no not-found box, the same map, and no question at quit.
  run = RunReplay(folder, std::string("key Enter\nshot start.bmp\n") + kQuit + "shot asked2.bmp\n");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(fs::exists(folder + "/asked2.bmp")) << "an unchanged map asked to be saved";
  Picture saved, start;
  ASSERT_TRUE(ReadBmp8(folder + "/saved.bmp", saved));
  ASSERT_TRUE(ReadBmp8(folder + "/start.bmp", start));
  ExpectSameMapWindow(saved, start);
  EXPECT_EQ(ReadBytes(folder + "/maptiles.bin"), bin);
  EXPECT_EQ(ReadBytes(folder + "/maptiles.bmp"), bmp);
}


// A pipe or a folder in place of the map file and the tile sheet: refused at
// once with a box naming each (a pipe must not hang the start), left alone.
TEST(FilesScenario, APipeOrAFolderInPlaceOfTheMapFilesIsRefusedAndLeftAlone) {
  std::vector<bool> kinds = {false};
  if (kSystemHasPipesInFolders) kinds.push_back(true);   // POSIX (tests/windows-excluded.txt)
  for (bool pipe : kinds) {
    SCOPED_TRACE(pipe ? "pipes" : "folders");
    const std::string folder = FreshFolder(pipe ? "files_pipes" : "files_folders");
    for (const char* name : {"/maptiles.bin", "/maptiles.bmp"}) {
      const std::string file = folder + name;
      if (pipe) {
        ASSERT_TRUE(MakeNamedPipe(file));
      } else {
        fs::create_directory(file);
      }
    }
    ReplayRun run = RunReplay(
        folder, "wait 1500\nshot mapbox.bmp\nkey Enter\nshot sheetbox.bmp\nkey Enter\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(BoxShown(folder + "/mapbox.bmp", {"Map Data File could not be read",
                                                  folder + "/maptiles.bin",
                                                  "Starting with blank Map", ""}));
    EXPECT_TRUE(BoxShown(folder + "/sheetbox.bmp",
                         {"Tile sheet could not be read", folder + "/maptiles.bmp",
                          "Cannot read maptiles.bmp: not a regular file",
                          "Starting with plain tiles", ""}));
    for (const char* name : {"/maptiles.bin", "/maptiles.bmp"}) {
      const fs::file_status st = fs::symlink_status(folder + name);
      EXPECT_EQ(st.type(), pipe ? fs::file_type::fifo : fs::file_type::directory) << name;
    }
  }
}

TEST(FilesScenario, DamagedFilesAtStartUpLeaveABlankMapAndTheFilesAlone) {
  const std::string folder = FreshFolder("files_damaged");
  std::vector<uint8_t> bin = {0xFD, 0, 0, 0, 0, 0xFF, 0xFF, 1, 2, 3};
  std::vector<uint8_t> bmp = {'X', 'Y', 1, 2, 3, 4};
  WriteBytes(folder + "/maptiles.bin", bin);
  WriteBytes(folder + "/maptiles.bmp", bmp);
  // The pause, then the map box, the sheet box and the credits box; the
  // quit question of the blank map is left unanswered.
  const std::string script =
      "wait 1500\nshot mapbox.bmp\nkey Enter\nshot sheetbox.bmp\nkey Enter\n"
      "key Enter\nshot main.bmp\n" +
      std::string(kQuit) + "shot asked.bmp\n";
  ReplayRun run = RunReplay(folder, script);
  ASSERT_EQ(run.status, 0) << run.output;

  Picture mapBox, sheetBox, main, asked;
  ASSERT_TRUE(ReadBmp8(folder + "/mapbox.bmp", mapBox));
  ASSERT_TRUE(ReadBmp8(folder + "/sheetbox.bmp", sheetBox));
  ASSERT_TRUE(ReadBmp8(folder + "/main.bmp", main));
  ASSERT_TRUE(ReadBmp8(folder + "/asked.bmp", asked));
  EXPECT_TRUE(BoxShown(
      mapBox, {"Map Data File damaged", folder + "/maptiles.bin", "Starting with blank Map", ""}));
  EXPECT_TRUE(BoxShown(sheetBox, {"Tile sheet could not be read", folder + "/maptiles.bmp",
                                  "Unknown type.", "Starting with plain tiles", ""}));
  // The program went on with a blank map of plain tiles and asks at quit.
  EXPECT_TRUE(TextShownAt(main, 700, 0, " Add Tile", 0, 4));
  EXPECT_EQ(PixelAt(main, 70, 190), 1);
  EXPECT_TRUE(
      BoxShown(asked, {"Map Data has changed since last ", "Save or Load!", "Save Data now?", ""}));
  EXPECT_EQ(ReadBytes(folder + "/maptiles.bin"), bin);
  EXPECT_EQ(ReadBytes(folder + "/maptiles.bmp"), bmp);
  EXPECT_FALSE(fs::exists(folder + "/maptiles.bin.tmp"));
}

// Letters beyond ASCII in the folder's path reach the disk as they are: the
// map saves there and loads back.
TEST(FilesScenario, AMapInAFolderNamedBeyondAsciiSavesAndLoadsBack) {
  const std::string folder = FreshFolder("beyond_ascii") + "/Kärten Åland 東京";
  ASSERT_TRUE(fs::create_directory(Utf8Path(folder)));
  for (const char* name : {"/maptiles.bin", "/maptiles.pal", "/maptiles.bmp"}) {
    fs::copy_file(Utf8Path(ExampleFolder() + name), Utf8Path(folder + name));
  }
  // The same view in both runs: a whole redraw, the pointer on a painted cell.
  const std::string look = "key Down\nkey Up\nmove 285 275\n";
  const ReplayRun paint = RunReplay(folder, "key Enter\nclick 235 275\nclick 285 275\n"
                                            "key F7\nwait 200\nkey Enter\n" + look +
                                            "shot painted.bmp\n");
  ASSERT_EQ(paint.status, 0) << paint.output;
  EXPECT_NE(ReadBytes(folder + "/maptiles.bin"), ReadBytes(ExampleFolder() + "/maptiles.bin"));

  const ReplayRun load = RunReplay(folder, "key Enter\n" + look + "shot loaded.bmp\n");
  ASSERT_EQ(load.status, 0) << load.output;
  const std::vector<uint8_t> loaded = ReadBytes(folder + "/loaded.bmp");
  EXPECT_EQ(loaded.size(), 481078u);
  EXPECT_TRUE(loaded == ReadBytes(folder + "/painted.bmp")) << "the loaded map is not the one saved";
}

TEST(FilesScenario, ExampleMapOpensAsDrawn) {
  const std::string folder = FreshFolder("files_example");
  for (const char* file : {"maptiles.bin", "maptiles.bmp", "maptiles.pal"})
    fs::copy_file(ExampleFolder() + "/" + file, folder + "/" + file);
  // Only the credits box comes up; quitting an unchanged map asks nothing.
  ReplayRun run =
      RunReplay(folder, std::string("key Enter\nshot start.bmp\n") + kQuit + "shot asked.bmp\n");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(fs::exists(folder + "/asked.bmp"));

  Picture start, sheet;
  ASSERT_TRUE(ReadBmp8(folder + "/start.bmp", start));
  ASSERT_TRUE(ReadBmp8(folder + "/maptiles.bmp", sheet));
  std::vector<uint8_t> bin = ReadBytes(folder + "/maptiles.bin");
  const int columns = Word(bin, 7);
  // The middle of every cell of the first screen without a road or a river
  // shows its tile as the sheet holds it.
  int cells = 0;
  for (int r = 1; r <= 7; ++r)
    for (int c = 0; c <= 14; ++c) {
      size_t at = 47 + 6 * static_cast<size_t>(r * columns + c);
      if (Word(bin, at + 2) != 0 || Word(bin, at + 4) != 0) continue;
      int tile = Word(bin, at);
      int x = c * 50 + 10, y = r * 50 + 100 - (c % 2 == 0 ? 25 : 0);
      for (int dy = 15; dy < 35; ++dy)
        for (int dx = 15; dx < 35; ++dx)
          ASSERT_EQ(PixelAt(start, x + dx, y + dy), PixelAt(sheet, (tile - 1) * 50 + dx, dy))
              << "cell " << c << ", " << r;
      ++cells;
    }
  EXPECT_GT(cells, 80);
}

// SAVE in the quit question that fails goes back to the editor with the map
// as it was; the next quit asks again.
TEST(FilesScenario, FailedSaveAtQuitReturnsToTheEditor) {
  const std::string folder = FreshFolder("files_quit_save_fails");
  fs::create_directory(folder + "/maptiles.bin");   // the map file cannot be written
  const std::string script =
      "wait 1500\nkey Enter\nkey Enter\n"        // "could not be read", credits
      "click 300 300\n" +                       // a change
      std::string(kQuit) + "key Enter\n"        // quit, SAVE
      "wait 100\nshot failed.bmp\nkey Enter\n"  // "Map not saved"
      "wait 100\nshot editor.bmp\n" +
      kQuit + "wait 100\nshot again.bmp\nkey Tab\nkey Enter\n";
  ReplayRun run = RunReplay(folder, script);
  ASSERT_EQ(run.status, 0) << run.output;
  Picture failed, editor, again;
  ASSERT_TRUE(ReadBmp8(folder + "/failed.bmp", failed));
  ASSERT_TRUE(ReadBmp8(folder + "/editor.bmp", editor)) << "the program ended after a failed save";
  ASSERT_TRUE(ReadBmp8(folder + "/again.bmp", again));
  EXPECT_TRUE(TextShownAt(editor, 700, 0, " Add Tile", 0, 4));
  EXPECT_FALSE(BoxShown(editor, {"Map Data has changed since last ", "Save or Load!", "Save Data now?", ""}));
  EXPECT_TRUE(BoxShown(again, {"Map Data has changed since last ", "Save or Load!", "Save Data now?", ""}));
}

namespace {

// An 800 x 600 sheet as a save leaves it, of 50 x 50 slots: grid lines in
// colour 3, pictures in slots 1 to 5 and 7, slot 6 and the rest empty.
Picture SheetWithSixTiles() {
  Picture p;
  p.width = 800;
  p.height = 600;
  p.pixels.assign(800 * 600, 0);
  for (int i = 0; i < 256; ++i) {
    p.palette[i][0] = static_cast<uint8_t>(i & 0xF8);
    p.palette[i][1] = static_cast<uint8_t>((255 - i) & 0xF8);
    p.palette[i][2] = static_cast<uint8_t>((i * 7) & 0xF8);
  }
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      if (x % 50 == 0 || y % 50 == 0) p.pixels[static_cast<size_t>(y) * 800 + x] = 3;
  for (int slot : {1, 2, 3, 4, 5, 7})
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 50; ++x)
        p.pixels[static_cast<size_t>(y) * 800 + (slot - 1) * 50 + x] =
            static_cast<uint8_t>(x == y ? 20 + slot : 10 + slot);
  return p;
}

// The save that followed wrote the sheet back whole, and a map file (of the
// blank map's size) whose tile count runs to slot 7.
void ExpectSheetKeptWithSevenTiles(const std::string& folder, const Picture& sheet) {
  Picture saved;
  ASSERT_TRUE(ReadBmp8(folder + "/maptiles.bmp", saved));
  EXPECT_EQ(saved.pixels, sheet.pixels) << "a tile picture was lost";
  std::vector<uint8_t> bin = ReadBytes(folder + "/maptiles.bin");
  ASSERT_EQ(bin.size(), 4655u);
  EXPECT_EQ(Word(bin, 7 + 2 * 13), 7) << "tile count";
}

}  // namespace

// The default answers after a refused map file (Esc, QUIT, SAVE) keep every
// picture of the sheet and the refused file under a backup name.
TEST(FilesScenario, SaveAfterARefusedMapKeepsTheTilesAndTheRefusedFile) {
  const std::string folder = FreshFolder("files_refused_saved");
  const std::vector<uint8_t> damaged = {0xFD, 0, 0, 0, 0, 0xFF, 0xFF, 1, 2, 3};
  const Picture sheet = SheetWithSixTiles();
  WriteBytes(folder + "/maptiles.bin", damaged);
  WriteBytes(folder + "/maptiles.bmp", BmpBytes(sheet));
  const std::string script =
      "wait 1500\nkey Enter\nkey Enter\n"          // the damaged box, credits
      "key Esc\nkey Tab\nkey Enter\nkey Enter\n"   // quit, SAVE
      "wait 100\nshot notice.bmp\nwait 4000\n";
  ReplayRun run = RunReplay(folder, script);
  ASSERT_EQ(run.status, 0) << run.output;

  EXPECT_EQ(ReadBytes(folder + "/maptiles.bin.orig"), damaged);
  ExpectSheetKeptWithSevenTiles(folder, sheet);
  Picture notice;
  ASSERT_TRUE(ReadBmp8(folder + "/notice.bmp", notice));
  // The fourth line of the notice.
  EXPECT_TRUE(TextShownAt(notice, 310, 258, "  Old maptiles.bin kept as maptiles.bin.orig", 4, -1));
}

// A sheet made before its map file (in a paint program, say) is not cut down
// to the blank map's two tiles by the save that writes the first map file.
TEST(FilesScenario, SaveWithoutAMapFileKeepsEveryTileOfTheSheet) {
  const std::string folder = FreshFolder("files_sheet_only_saved");
  const Picture sheet = SheetWithSixTiles();
  WriteBytes(folder + "/maptiles.bmp", BmpBytes(sheet));
  const std::string script =
      "wait 1500\nkey Enter\nkey Enter\n"          // the not-found box, credits
      "key Esc\nkey Tab\nkey Enter\nkey Enter\n"   // quit, SAVE
      "wait 4000\n";
  ReplayRun run = RunReplay(folder, script);
  ASSERT_EQ(run.status, 0) << run.output;

  ExpectSheetKeptWithSevenTiles(folder, sheet);
}

namespace {

// FILE/Save AS with NAME typed into the emptied name dialog.
std::string SaveAs(const std::string& name) {
  return "click 20 8\nclick 20 68\nkey Esc\ntype " + name + "\nkey Enter\nwait 300\n";
}

// The map's three files, for comparing.
struct MapFiles {
  std::vector<uint8_t> bin, pal, bmp;
  bool operator==(const MapFiles&) const = default;
};
MapFiles ReadMapFilesOf(const std::string& folder, const std::string& name) {
  return {ReadBytes(folder + "/" + name + ".bin"), ReadBytes(folder + "/" + name + ".pal"),
          ReadBytes(folder + "/" + name + ".bmp")};
}

void PutExampleMapAs(const std::string& folder, const std::string& name) {
  for (const char* e : {".bin", ".pal", ".bmp"})
    fs::copy_file(ExampleFolder() + "/maptiles" + e, folder + "/" + name + e);
}

}  // namespace

// Save AS onto another map's name asks first; CANCEL keeps its files and the
// editor's own name (F7 then saves under it), REPLACE saves over them.
TEST(FilesScenario, SaveAsOntoAnExistingMapAsksFirst) {
  const std::string folder = FreshFolder("files_save_as_existing");
  PutExampleMapAs(folder, "other");
  const MapFiles theirs = ReadMapFilesOf(folder, "other");
  const std::string script = std::string(kOpenBlank) + "click 300 300\n" + SaveAs("other") +
                             "shot ask.bmp\nkey Tab\nkey Enter\nwait 300\n"   // CANCEL
                             "key F7\nwait 300\nkey Space\nwait 300\n" +
                             SaveAs("other") + "key Enter\nwait 300\n"          // REPLACE
                             "key Space\nwait 300\nshot default.bmp\nkey Tab\nkey Enter\n";
  ReplayRun run = RunReplay(folder, script);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(BoxShown(folder + "/ask.bmp", {"other exists. Replace it?", ""}));
  EXPECT_TRUE(BoxShown(folder + "/default.bmp", {"Set other", "To load when Orbeln initializes?", ""}));
  const MapFiles saved = ReadMapFilesOf(folder, "maptiles");
  ASSERT_FALSE(saved.bin.empty()) << "F7 after CANCEL did not save under the old name";
  EXPECT_TRUE(ReadMapFilesOf(folder, "other") == saved);
  EXPECT_FALSE(saved == theirs);
  EXPECT_FALSE(fs::exists(folder + "/default.map"));
}

// A Save AS that fails leaves the editor on its old name, and asks nothing
// about making the new name the default.
TEST(FilesScenario, AFailedSaveAsKeepsTheOldNameAndAsksNoDefault) {
  const std::string folder = FreshFolder("files_save_as_fails");
  fs::create_directory(folder + "/ro.bin");   // the map file cannot be written
  const std::string script = std::string(kOpenBlank) + "click 300 300\n" + SaveAs("ro") +
                             "key Enter\nwait 300\n"                  // REPLACE
                             "shot failed.bmp\nkey Enter\nwait 300\n"  // "Map not saved"
                             "shot after.bmp\nkey F7\nwait 300\nkey Space\n";
  ReplayRun run = RunReplay(folder, script);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(BoxShown(folder + "/failed.bmp", {"Map not saved", "ro.bin was not written:",
                                                 "it is not a regular file", ""}));
  Picture after;
  ASSERT_TRUE(ReadBmp8(folder + "/after.bmp", after));
  EXPECT_FALSE(BoxShown(after, {"Set ro", "To load when Orbeln initializes?", ""}));
  EXPECT_TRUE(TextShownAt(after, 700, 0, " Add Tile", 0, 4));
  EXPECT_TRUE(fs::exists(folder + "/maptiles.bin")) << "F7 did not save under the old name";
  EXPECT_FALSE(fs::exists(folder + "/ro.pal"));
  EXPECT_FALSE(fs::exists(folder + "/default.map"));
}

// The map's lock file goes with a clean quit; a run that stops dead (the
// script running out, as a crash) leaves it for the next start to take over.
TEST(FilesScenario, ACleanQuitRemovesTheMapsLockAndAStopLeavesIt) {
  const std::string folder = FreshFolder("files_lock_at_quit");
  PutExampleMapAs(folder, "maptiles");
  const std::string lock = folder + "/.atlas-lock-maptiles";
  ReplayRun run = RunReplay(folder, "key Enter\nwait 100\n");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(fs::exists(lock));
  run = RunReplay(folder, std::string("key Enter\nwait 100\n") + kQuit);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(fs::exists(lock));
}

#ifndef _WIN32
// A colleague's editor saving the owner's map in a folder their group shares:
// asked first; CANCEL and Esc replace nothing and the map stays unsaved;
// SAVE makes the files the colleague's, of the same group and permissions.
TEST(FilesScenario, SavingAnotherUsersMapAsksFirstAndCancelKeepsItsFiles) {
  using namespace other_user;
  if (!CanActAsOthers()) GTEST_SKIP() << "only the superuser can make files of other users";
  const std::string folder = FreshFolder("files_other_users_map");
  ASSERT_TRUE(ShareFolder(folder));
  PutExampleMapAs(folder, "maptiles");
  const std::vector<std::string> files = {folder + "/maptiles.bin", folder + "/maptiles.pal",
                                          folder + "/maptiles.bmp"};
  for (const std::string& f : files) ASSERT_TRUE(GiveFile(f, 0, kShared, 0664));
  const MapFiles theirs = ReadMapFilesOf(folder, "maptiles");
  std::vector<Owner> before;
  for (const std::string& f : files) before.push_back(OwnerOf(f));
  auto runAsSaver = [&](const std::string& script) {
    WriteBytes(folder + "/script.txt", std::vector<uint8_t>(script.begin(), script.end()));
    return RunChild(folder, AsSaver({ATLAS_REPLAY_BINARY, "script.txt"}), true, nullptr, 120);
  };

  const std::string clearTheMap = "key Enter\nkey F5\nwait 100\nkey Enter\nwait 100\n";
  ChildRun run = runAsSaver(clearTheMap +
                            "key F7\nwait 300\nshot ask.bmp\nkey Tab\nkey Enter\nwait 300\n"  // CANCEL
                            "key F7\nwait 300\nkey Esc\nwait 300\n" +
                            kQuit + "wait 300\nshot unsaved.bmp\nkey Tab\nkey Enter\n");  // NO SAVE
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(BoxShown(folder + "/ask.bmp", {"maptiles.bin belongs to root.",
                                             "Saving makes it yours. Save anyway?", ""}));
  EXPECT_TRUE(BoxShown(folder + "/unsaved.bmp", {"Map Data has changed since last ",
                                                 "Save or Load!", "Save Data now?", ""}));
  EXPECT_TRUE(ReadMapFilesOf(folder, "maptiles") == theirs);
  for (size_t i = 0; i < files.size(); ++i) EXPECT_TRUE(OwnerOf(files[i]) == before[i]) << files[i];

  run = runAsSaver(clearTheMap + "key F7\nwait 300\nkey Enter\nwait 300\nkey Enter\n" + kQuit);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(ReadMapFilesOf(folder, "maptiles") == theirs);
  for (const std::string& f : files) {
    const Owner now = OwnerOf(f);
    EXPECT_EQ(now.uid, kSaver) << f;
    EXPECT_EQ(now.gid, kShared) << f;
    EXPECT_EQ(now.mode, 0664u) << f;
  }
  EXPECT_FALSE(fs::exists(folder + "/.atlas-lock-maptiles"));
}
#endif
