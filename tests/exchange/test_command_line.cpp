// orbelin-atlas export and import from the command line, without a display.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/exchange_support.h"
#include "files/save_journal.h"
#include "files/save_set.h"
#include "platform/safe_files.h"
#include "screens/map_exchange.h"
#include "support/child_process.h"
#include "support/other_user.h"
#include "support/replay.h"

namespace {

namespace fs = std::filesystem;

// The sheet's first tile made blank, so that its tileset picture differs
// too; the sheet's new bytes.
std::vector<uint8_t> BlankFirstTile(const std::string& sheet) {
  std::vector<uint8_t> bytes = ReadBytes(sheet);
  for (size_t row = 0; row < 50; ++row)
    std::fill_n(bytes.begin() + 1078 + static_cast<std::ptrdiff_t>((599 - row) * 800), 50, 0);
  WriteBytes(sheet, bytes);
  return bytes;
}

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
  const std::string folder = FreshFolder("cli_help");
  const CommandRun help = RunAtlas(folder, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(Contains(help.out, "orbelin-atlas export [--map NAME] [--plain] [--tileset-file]\n"
                                 "                            TARGET.png|TARGET.tmx|TARGET.tmj"))
      << help.out;
  EXPECT_TRUE(Contains(help.out, "orbelin-atlas import [--map NAME] [--force] [--strict] SOURCE.tmx|SOURCE.tmj"));
  const CommandRun version = RunAtlas(folder, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(Contains(version.out, "orbelin-atlas ")) << version.out;
  EXPECT_TRUE(FilesIn(folder).empty());
}

TEST(CommandLine, ExportReadsTheMapDefaultMapNamesOrTheOneGiven) {
  const std::string folder = FreshFolder("cli_names");
  MapSpec small;
  small.columns = 4;
  small.rows = 3;
  WriteMap(folder, "first", small);
  MapSpec other = small;
  other.columns = 5;
  WriteMap(folder, "second", other);
  WriteBytes(folder + "/default.map", {'"', 'f', 'i', 'r', 's', 't', '"', '\r', '\n'});

  ASSERT_EQ(RunAtlas(folder, {"export", "a.png"}).status, 0);
  const CommandRun named = RunAtlas(folder, {"export", "--map", "second", "b.PNG"});
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(named.err, "");
  EXPECT_EQ(ReadPicture(folder + "/a.png").width, 4 * 50);
  EXPECT_EQ(ReadPicture(folder + "/b.PNG").width, 5 * 50);
  // A Tiled map's tileset picture is named after the map, whatever the case.
  ASSERT_EQ(RunAtlas(folder, {"export", "C.TMX"}).status, 0);
  EXPECT_TRUE(fs::exists(folder + "/C-tiles.png"));
  const std::vector<uint8_t> tmx = ReadBytes(folder + "/C.TMX");
  EXPECT_TRUE(Contains(std::string(tmx.begin(), tmx.end()), "source=\"C-tiles.png\""));
}

// Another tool's padding to 128-byte records: the editor loads such a file,
// and so does the command line, up to the largest map.
TEST(CommandLine, APaddedLargestMapExportsAndComesBackWithItsCells) {
  const std::string folder = FreshFolder("cli_padded");
  MapSpec big;
  big.columns = 185;
  big.rows = 59;
  big.cellW = big.cellH = 10;
  big.aHex = 2;
  WriteMap(folder, "big", big);
  const std::vector<uint8_t> whole = ReadBytes(folder + "/big.bin");
  fs::resize_file(folder + "/big.bin", (whole.size() + 127) / 128 * 128);
  ASSERT_GT(fs::file_size(folder + "/big.bin"), whole.size());

  const CommandRun png = RunAtlas(folder, {"export", "--map", "big", "big.png"});
  ASSERT_EQ(png.status, 0) << png.err;
  EXPECT_EQ(ReadPicture(folder + "/big.png").width, 185 * 10);
  const CommandRun tmx = RunAtlas(folder, {"export", "--map", "big", "big.tmx"});
  ASSERT_EQ(tmx.status, 0) << tmx.err;
  const CommandRun back = RunAtlas(folder, {"import", "--map", "back", "big.tmx"});
  ASSERT_EQ(back.status, 0) << back.err;
  const std::vector<uint8_t> again = ReadBytes(folder + "/back.bin");
  ASSERT_GE(again.size(), whole.size());
  EXPECT_TRUE(std::equal(whole.begin(), whole.end(), again.begin()));
}

// What paint programs save: the editor matches such a sheet to the palette
// and says so in a box; the command line, which has no one to answer a box,
// says so on standard error.
TEST(CommandLine, ATrueColourTileSheetIsMatchedToThePaletteWithANote) {
  const std::string folder = FreshFolder("cli_true_colour");
  for (const char* e : {".bin", ".pal", ".bmp"}) {
    fs::copy_file(ExampleFolder() + "/maptiles" + e, folder + "/maptiles" + e);
    fs::copy_file(ExampleFolder() + "/maptiles" + e, folder + "/deep" + e);
    fs::copy_file(ExampleFolder() + "/maptiles" + e, folder + "/deep32" + e);
  }
  const CommandRun convert = RunCommand(
      folder, {"/usr/bin/convert", "maptiles.bmp", "-type", "TrueColor", "BMP3:deep.bmp"});
  ASSERT_EQ(convert.status, 0) << convert.err;
  // 32 bits a pixel, as the editor takes them too.
  const CommandRun convert32 =
      RunCommand(folder, {"/usr/bin/convert", "maptiles.bmp", "-type", "TrueColorAlpha",
                          "-define", "bmp:format=bmp4", "BMP:deep32.bmp"});
  ASSERT_EQ(convert32.status, 0) << convert32.err;
  const CommandRun run32 = RunAtlas(folder, {"export", "--map", "deep32", "deep32.png"});
  ASSERT_EQ(run32.status, 0) << run32.err;
  EXPECT_TRUE(Contains(run32.err, "deep32.bmp: Tile sheet converted to the palette")) << run32.err;

  for (const char* target : {".png", ".tmx"}) {
    SCOPED_TRACE(target);
    const CommandRun run = RunAtlas(folder, {"export", "--map", "deep", std::string("deep") + target});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.err, "deep.bmp: Tile sheet converted to the palette")) << run.err;
    ASSERT_EQ(RunAtlas(folder, {"export", std::string("flat") + target}).status, 0);
  }
  // The example's colours are all in its palette: the same colours (the
  // palette holds some twice, so not always the same entries).
  auto sameColours = [](const PngImage& a, const PngImage& b, size_t count) {
    if (a.pixels.size() < count || b.pixels.size() < count) return false;
    for (size_t i = 0; i < count; ++i)
      for (size_t k = 0; k < 3; ++k)
        if (a.palette[3 * a.pixels[i] + k] != b.palette[3 * b.pixels[i] + k]) return false;
    return true;
  };
  const PngImage deep = ReadPicture(folder + "/deep.png"), flat = ReadPicture(folder + "/flat.png");
  ASSERT_EQ(deep.pixels.size(), flat.pixels.size());
  EXPECT_TRUE(sameColours(deep, flat, flat.pixels.size()));
  EXPECT_TRUE(sameColours(ReadPicture(folder + "/deep32.png"), flat, flat.pixels.size()));
  // The tileset holds the tiles (the sheet's first row), not a blank page.
  EXPECT_TRUE(sameColours(ReadPicture(folder + "/deep-tiles.png"),
                          ReadPicture(folder + "/flat-tiles.png"), 800 * 50));
}

TEST(CommandLine, MistakesAreRefusedOnStandardErrorAndWriteNothing) {
  const std::string folder = FreshFolder("cli_errors");
  MapSpec small;
  small.columns = 4;
  small.rows = 3;
  WriteMap(folder, "maptiles", small);
  WriteMap(folder, "cut", small);
  std::vector<uint8_t> cut = ReadBytes(folder + "/cut.bin");
  cut.resize(cut.size() - 5);
  WriteBytes(folder + "/cut.bin", cut);
  WriteMap(folder, "nosheet", small);
  fs::remove(folder + "/nosheet.bmp");
  // A damaged sheet or palette would give plain tiles or wrong colours.
  WriteMap(folder, "badsheet", small);
  WriteBytes(folder + "/badsheet.bmp", {'X', 'Y', 'Z'});
  WriteMap(folder, "badpal", small);
  WriteBytes(folder + "/badpal.pal", {'1', '2', ' ', '3', '\r', '\n'});
  // Files in the way of a Tiled map: its tileset picture must not be left
  // behind when the map itself cannot be written.
  WriteBytes(folder + "/locked.tmx", {'o', 'l', 'd'});
  fs::permissions(folder + "/locked.tmx", fs::perms::owner_read | fs::perms::group_read);
  fs::create_directory(folder + "/folder.tmx");
  WriteBytes(folder + "/locked2-tiles.png", {'o', 'l', 'd'});
  fs::permissions(folder + "/locked2-tiles.png", fs::perms::owner_read);
  const std::vector<std::string> before = FilesIn(folder);

  struct Case {
    std::vector<std::string> args;
    const char* says;
    int status;   // 2: a usage error, 1: a failure
  };
  const Case cases[] = {
      {{"export"}, "export needs a target file", 2},
      {{"export", "map.jpg"}, "must end in .png, .tmx or .tmj", 2},
      {{"export", "--tileset-file", "map.png"}, "--tileset-file is for a Tiled map", 2},
      {{"export", "--fast", "map.png"}, "unknown option --fast", 2},
      {{"export", "--force", "map.png"}, "unknown option --force", 2},
      {{"export", "a.png", "b.png"}, "one target file only", 2},
      {{"export", "--map"}, "--map needs a map name", 2},
      {{"export", "--map", "../up", "map.png"}, "plain name", 2},
      // Any name the editor could not have made, a backslash (a folder on
      // other systems) above all, before anything is read or written.
      {{"export", "--map", "..\\up", "map.png"}, "plain name", 2},
      {{"import", "--map", "a\\b", "absent.tmx"}, "plain name", 2},
      {{"import", "--map", "my-map", "absent.tmx"}, "plain name", 2},
      {{"export", "--map", "ninechars", "map.png"}, "plain name", 2},
      {{"import", "--map", "a.b", "absent.tmx"}, "plain name", 2},
      {{"import", "--map", "my map", "absent.tmx"}, "plain name", 2},
      {{"import", "--map", "ab ", "absent.tmx"}, "plain name", 2},
      {{"export", "--map", "", "map.png"}, "plain name", 2},
      {{"export", "--map", "absent", "map.png"}, "absent.bin: Map Data File Not Found", 1},
      {{"export", "--map", "cut", "map.png"}, "cut.bin: ", 1},
      {{"export", "--map", "nosheet", "map.png"}, "nosheet.bmp: Tile sheet not found", 1},
      {{"export", "--map", "badsheet", "map.png"}, "badsheet.bmp: Tile sheet could not be read: ", 1},
      {{"export", "--map", "badpal", "map.tmx"}, "badpal.pal: Palette file could not be read: ", 1},
      {{"export", "missing/map.png"}, "missing/map.png", 1},
      {{"export", "missing/map.tmx"}, "missing/map", 1},
      {{"export", "locked.tmx"}, "Cannot write locked.tmx: the file is read-only", 1},
      {{"export", "folder.tmx"}, "Cannot write folder.tmx: it is not a regular file", 1},
      {{"export", "locked2.tmx"}, "Cannot write locked2-tiles.png: the file is read-only", 1},
      {{"import"}, "import needs a source file", 2},
      {{"import", "map.png"}, "must be a .tmx or .tmj file", 2},
      {{"import", "--plain", "map.tmx"}, "unknown option --plain", 2},
      {{"import", "absent.tmx"}, "absent.tmx", 1},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += "[" + a + "]";
    SCOPED_TRACE(line);
    const CommandRun run = RunAtlas(folder, c.args);
    EXPECT_EQ(run.status, c.status);
    // A usage error is one line that says where the rest is told.
    if (c.status == 2) {
      EXPECT_TRUE(Contains(run.err, "(try orbelin-atlas --help)\n")) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(Contains(run.err, c.says)) << run.err;
    EXPECT_EQ(FilesIn(folder), before);
  }
}

// A pipe, a device or a folder where a file is read is refused at once,
// named, and left as it is: a pipe must not hang the program.
TEST(CommandLine, APipeDeviceOrFolderInPlaceOfAFileIsRefusedAtOnceAndNamed) {
  const std::string folder = FreshFolder("cli_not_files");
  MapSpec small;
  small.columns = 4;
  small.rows = 3;
  WriteMap(folder, "maptiles", small);
  ASSERT_EQ(RunAtlas(folder, {"export", "map.tmx"}).status, 0);
  struct Odd {
    const char* what;
    std::function<void(const std::string&)> make;
  };
  std::vector<Odd> odds = {{"a folder", [](const std::string& f) { fs::create_directory(f); }}};
  if (kSystemHasPipesInFolders) {   // POSIX (tests/windows-excluded.txt)
    odds.push_back({"a pipe", [](const std::string& f) { ASSERT_TRUE(MakeNamedPipe(f)); }});
    odds.push_back({"a device", [](const std::string& f) { fs::create_symlink("/dev/zero", f); }});
  }
  struct Use {
    const char* file;
    std::vector<std::string> args;
  } uses[] = {
      {"maptiles.bin", {"export", "out.png"}},
      {"maptiles.bmp", {"export", "out.png"}},
      {"map-tiles.png", {"import", "--map", "back", "map.tmx"}},   // the TMX's tileset picture
  };
  for (const Use& u : uses) {
    for (const Odd& o : odds) {
      SCOPED_TRACE(std::string(u.file) + " as " + o.what);
      const std::string file = folder + "/" + u.file;
      fs::rename(file, file + ".real");
      o.make(file);
      const CommandRun run = RunAtlas(folder, u.args);
      EXPECT_EQ(run.status, 1);
      EXPECT_TRUE(Contains(run.err, std::string("Cannot read ") + u.file + ": not a regular file"))
          << run.err;
      EXPECT_FALSE(fs::exists(folder + "/out.png"));
      EXPECT_FALSE(fs::exists(folder + "/back.bin"));
      EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(file)));   // left as it was
      fs::remove(file);
      fs::rename(file + ".real", file);
    }
  }
}

// Killed while a save put its files in place: the map file is the new one,
// the sheet still the old. The command line finishes the save from its journal
// before it reads, as the editor's start does, and exports the new map whole.
TEST(CommandLine, ASaveACrashInterruptedIsFinishedBeforeTheMapIsRead) {
  const std::string folder = FreshFolder("cli_recovery");
  MapSpec before, after;
  before.tiles = after.tiles = 16;
  after.aHex = 3;
  after.sides = MapSpec::kEverySide;
  WriteMap(folder, "old", before);
  WriteMap(folder, "new", after);
  // The new sheet differs too.
  const std::vector<uint8_t> newSheet = BlankFirstTile(folder + "/new.bmp");
  ASSERT_EQ(RunAtlas(folder, {"export", "--map", "new", "want.png"}).status, 0);

  const int dead = 999999;   // above any process id the system hands out
  const std::string newBmp = ScratchName(ScratchKind::kNew, "m.bmp", dead, 0);
  const std::string oldBin = ScratchName(ScratchKind::kOld, "m.bin", dead, 0);
  const std::string newBin = ScratchName(ScratchKind::kNew, "m.bin", dead, 0);
  fs::copy_file(folder + "/new.bin", folder + "/m.bin");       // already renamed
  fs::copy_file(folder + "/old.bin", folder + "/" + oldBin);
  fs::copy_file(folder + "/new.bmp", folder + "/" + newBmp);   // not yet
  fs::copy_file(folder + "/old.bmp", folder + "/m.bmp");
  fs::copy_file(folder + "/new.pal", folder + "/m.pal");
  WriteBytes(folder + "/" + SaveJournalName("m"),
             EncodeJournal({{"m.bin", newBin, oldBin}, {"m.bmp", newBmp, ""}}));

  const CommandRun run = RunAtlas(folder, {"export", "--map", "m", "got.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(ReadBytes(folder + "/got.png") == ReadBytes(folder + "/want.png"));
  EXPECT_TRUE(ReadBytes(folder + "/m.bmp") == newSheet);
  EXPECT_FALSE(fs::exists(folder + "/" + SaveJournalName("m")));
  EXPECT_FALSE(fs::exists(folder + "/" + newBmp));
}

// What the command line does, done here in a process whose kit was never
// started: any use of the kit (a page, the palette, a block) ends the process
// with "graphics kit used before KitStart". The files it writes are those of
// orbelin-atlas itself, and the import gives the map's files back.
TEST(CommandLine, TheMapIsExportedAndImportedAsADocumentWithoutTheKit) {
  const std::string here = FreshFolder("cli_nokit_here");
  const std::string cli = FreshFolder("cli_nokit_cli");
  MapSpec spec;
  spec.numbers = spec.dots = spec.hexsides = -1;
  spec.sides = MapSpec::kEverySide;
  for (const std::string& folder : {here, cli}) WriteMap(folder, "m", spec);
  for (const char* target : {"m.png", "m.tmx"})
    ASSERT_EQ(RunAtlas(cli, {"export", "--map", "m", target}).status, 0) << target;

  const fs::path home = fs::current_path();
  fs::current_path(here);
  State s;
  MapFileExtras extras;
  std::string error, note;
  bool done = LoadMapQuietly(s, "m", extras, &error, nullptr) &&
              ExportMap(s, extras, "m.png", false, &error, &note) &&
              ExportMap(s, extras, "m.tmx", false, &error, &note);
  ImportedMap back;
  done = done && ImportTmx("m.tmx", back, &error) && WriteImportedMap("back", back, false, &error);
  fs::current_path(home);
  ASSERT_TRUE(done) << error;

  for (const char* file : {"m.png", "m.tmx", "m-tiles.png"})
    EXPECT_TRUE(ReadBytes(here + "/" + file) == ReadBytes(cli + "/" + file)) << file;
  EXPECT_TRUE(ReadMapFiles(here, "back") == ReadMapFiles(here, "m"));
}

#ifndef _WIN32
// import over a colleague's map, --force given: refused with whose it is,
// status 1, and the owner's files and the folder as they were.
TEST(CommandLine, ImportNeverHandsAnotherUsersMapToTheImporter) {
  using namespace other_user;
  if (!CanActAsOthers()) GTEST_SKIP() << "only the superuser can make files of other users";
  const std::string folder = FreshFolder("cli_other_users_map");
  ASSERT_TRUE(ShareFolder(folder));
  CopyExample(folder);
  ASSERT_EQ(RunAtlas(folder, {"export", "m.tmx"}).status, 0);
  std::vector<Owner> before;
  std::vector<std::vector<uint8_t>> bytes;
  for (const char* e : {".bin", ".pal", ".bmp"}) {
    const std::string f = folder + "/maptiles" + e;
    ASSERT_TRUE(GiveFile(f, 0, kShared, 0664));
    before.push_back(OwnerOf(f));
    bytes.push_back(ReadBytes(f));
  }
  const std::vector<std::string> names = FilesIn(folder);
  const CommandRun run = RunCommand(
      folder, AsSaver({ATLAS_ATLAS_BINARY, "import", "--force", "--map", "maptiles", "m.tmx"}));
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(Contains(run.err, "maptiles.bin belongs to root; an import would make it yours, so "
                                "nothing was written")) << run.err;
  EXPECT_EQ(FilesIn(folder), names);
  int i = 0;
  for (const char* e : {".bin", ".pal", ".bmp"}) {
    EXPECT_TRUE(OwnerOf(folder + "/maptiles" + e) == before[i]) << e;
    EXPECT_EQ(ReadBytes(folder + "/maptiles" + e), bytes[i]) << e;
    ++i;
  }
}

// export over a colleague's files: refused with whose the first is, status 1,
// and their files and the folder as they were, for the picture and the
// Tiled map with its tileset picture alike.
TEST(CommandLine, ExportNeverHandsAnotherUsersFilesToTheExporter) {
  using namespace other_user;
  if (!CanActAsOthers()) GTEST_SKIP() << "only the superuser can make files of other users";
  const std::string folder = FreshFolder("cli_other_users_export");
  ASSERT_TRUE(ShareFolder(folder));
  CopyExample(folder);
  struct Case {
    const char* target;
    std::vector<std::string> theirs;   // the files in the way, the one named first
  };
  const Case cases[] = {{"m.png", {"m.png"}},
                        {"m.tmx", {"m.tmx", "m-tiles.png"}},
                        {"t.tmx", {"t-tiles.png"}}};   // only the tileset picture is theirs
  for (const Case& c : cases) {
    std::vector<Owner> before;
    std::vector<std::vector<uint8_t>> bytes;
    for (const std::string& name : c.theirs) {
      const std::string f = folder + "/" + name;
      WriteBytes(f, {'o', 'l', 'd'});
      ASSERT_TRUE(GiveFile(f, 0, kShared, 0664));
      before.push_back(OwnerOf(f));
      bytes.push_back(ReadBytes(f));
    }
    const std::vector<std::string> names = FilesIn(folder);
    const CommandRun run =
        RunCommand(folder, AsSaver({ATLAS_ATLAS_BINARY, "export", "--map", "maptiles", c.target}));
    EXPECT_EQ(run.status, 1) << c.target << ": " << run.err;
    EXPECT_TRUE(Contains(run.err, c.theirs[0] + " belongs to root; an export would make it yours, "
                                                "so nothing was written")) << run.err;
    EXPECT_EQ(FilesIn(folder), names) << c.target;
    for (size_t i = 0; i < c.theirs.size(); ++i) {
      const std::string f = folder + "/" + c.theirs[i];
      EXPECT_TRUE(OwnerOf(f) == before[i]) << f;
      EXPECT_EQ(ReadBytes(f), bytes[i]) << f;
    }
  }
}
#endif

}  // namespace

namespace {

// Killed while an export put the Tiled map and its tileset picture in place:
// the tileset picture is the new one, the map still the old. The next command
// finishes that export from its journal before anything else, whether the
// journal lies in the current folder or in the folder an export writes to.
TEST(CommandLine, AnExportACrashInterruptedIsFinishedByTheNextCommand) {
  struct Case {
    std::string folder;                // where the export's files and journal lie
    std::vector<std::string> command;  // the next command
  };
  const Case cases[] = {{".", {"import", "--map", "back", "want/t.tmx"}},
                        {"out", {"export", "--map", "new", "out/other.png"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string folder = FreshFolder("cli_export_recovery" + c.folder.substr(0, 1));
    MapSpec before, after;
    after.aHex = 3;
    WriteMap(folder, "old", before);
    WriteMap(folder, "new", after);
    // Another tileset picture too.
    BlankFirstTile(folder + "/new.bmp");
    for (const char* side : {"had", "want"}) fs::create_directory(folder + "/" + side);
    ASSERT_EQ(RunAtlas(folder, {"export", "--map", "old", "had/t.tmx"}).status, 0);
    ASSERT_EQ(RunAtlas(folder, {"export", "--map", "new", "want/t.tmx"}).status, 0);
    ASSERT_FALSE(ReadBytes(folder + "/had/t-tiles.png") == ReadBytes(folder + "/want/t-tiles.png"));

    const std::string at = folder + "/" + c.folder + "/";
    fs::create_directories(at);
    const int dead = 999999;   // above any process id the system hands out
    const std::string newTmx = ScratchName(ScratchKind::kNew, "t.tmx", dead, 0);
    const std::string oldTmx = ScratchName(ScratchKind::kOld, "t.tmx", dead, 0);
    const std::string newTiles = ScratchName(ScratchKind::kNew, "t-tiles.png", dead, 0);
    fs::copy_file(folder + "/want/t-tiles.png", at + "t-tiles.png");   // already renamed
    fs::copy_file(folder + "/had/t.tmx", at + "t.tmx");                // not yet
    fs::copy_file(folder + "/had/t.tmx", at + oldTmx);
    fs::copy_file(folder + "/want/t.tmx", at + newTmx);
    WriteBytes(at + SaveJournalName("t.tmx"),
               EncodeJournal({{"t-tiles.png", newTiles, ""}, {"t.tmx", newTmx, oldTmx}}));

    const CommandRun run = RunAtlas(folder, c.command);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(ReadBytes(at + "t.tmx") == ReadBytes(folder + "/want/t.tmx"));
    EXPECT_TRUE(ReadBytes(at + "t-tiles.png") == ReadBytes(folder + "/want/t-tiles.png"));
    for (const std::string& gone : {SaveJournalName("t.tmx"), newTmx, oldTmx})
      EXPECT_FALSE(fs::exists(at + gone)) << gone;
  }
}

}  // namespace
