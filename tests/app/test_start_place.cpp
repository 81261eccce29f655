// Where the editor starts work: a map's data file or a folder named on the
// command line, the user's own maps folder, and start arguments refused
// before any window opens.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/commands.h"
#include "support/replay.h"

namespace {

namespace fs = std::filesystem;

const char* const kExtensions[] = {".bin", ".pal", ".bmp"};

// Past the credits box, F7 and its notice: the map open is saved.
const char* const kSave = "key Enter\nkey F7\nwait 300\nkey Enter\nwait 100\n";

void CopyExampleAs(const std::string& folder, const std::string& name) {
  for (const char* e : kExtensions)
    fs::copy_file(ExampleFolder() + "/maptiles" + e, folder + "/" + name + e);
}

// A save puts new files in place by renaming, so a new inode tells a saved
// file from one left alone.
ino_t Inode(const std::string& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// orbelin-replay SCRIPT ARGS in folder, with only the environment given.
CommandRun Replay(const std::string& folder, const std::string& script,
                  const std::vector<std::string>& args, const std::vector<std::string>& env) {
  WriteBytes(folder + "/script.txt", std::vector<uint8_t>(script.begin(), script.end()));
  std::vector<std::string> argv{ATLAS_REPLAY_BINARY, "script.txt"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunCommand(folder, argv, env);
}

// Two maps in one folder, default.map naming "other": which one a start
// opens shows in which one F7 saves, and nothing is written where it began.
TEST(StartPlace, AMapsDataFileOpensThatMapAndAFolderItsDefaultMap) {
  const std::string top = FreshFolder("start_path");
  const std::string maps = top + "/maps", run = top + "/run";
  fs::create_directories(maps);
  fs::create_directories(run);
  CopyExampleAs(maps, "world");
  CopyExampleAs(maps, "other");
  WriteBytes(maps + "/default.map", {'o', 't', 'h', 'e', 'r', '\r', '\n'});
  const std::string data = "XDG_DATA_HOME=" + top + "/data";

  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* saved;
  };
  const Case cases[] = {
      {"relative bin file", {"../maps/world.bin"}, "world"},
      // As a file manager starts the menu entry: the file wins over the maps folder.
      {"bin file with the maps folder", {"--maps-folder", maps + "/world.bin"}, "world"},
      {"folder", {"../maps"}, "other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ino_t world = Inode(maps + "/world.bin"), other = Inode(maps + "/other.bin");
    const CommandRun r = Replay(run, kSave, c.args, {"PATH=/usr/bin:/bin", data});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Inode(maps + "/world.bin") != world, std::string(c.saved) == "world");
    EXPECT_EQ(Inode(maps + "/other.bin") != other, std::string(c.saved) == "other");
    EXPECT_EQ(FilesIn(run), std::vector<std::string>{"script.txt"});
  }
  EXPECT_FALSE(fs::exists(top + "/data")) << "a PATH given, the maps folder is not made";
}

TEST(StartPlace, RefusedArgumentsSayWhyWithStatusTwoAndTouchNothing) {
  const std::string folder = FreshFolder("start_refused");
  CopyExampleAs(folder, "maptiles");
  WriteBytes(folder + "/Upper.BIN", {});
  WriteBytes(folder + "/toolongname.bin", {});
  WriteBytes(folder + "/a-b.bin", {});
  WriteBytes(folder + "/.bin", {});
  WriteBytes(folder + "/trail .bin", {});
  fs::create_directory(folder + "/dir.bin.d");
  const std::vector<std::string> before = FilesIn(folder);

  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"absent"}, "absent: no such file or folder"},
      {{"absent.bin"}, "absent.bin: no such file or folder"},
      {{"maptiles.pal"}, "maptiles.pal: neither a folder nor a map's data file (NAME.bin)"},
      {{"Upper.BIN"}, "with a small .bin"},
      {{"toolongname.bin"}, "\"toolongname\" cannot be a map's name (it is longer than 8 characters)"},
      {{"a-b.bin"}, "\"a-b\" cannot be a map's name (it holds more than letters and digits)"},
      {{".bin"}, "\"\" cannot be a map's name (it names no map)"},
      {{"trail .bin"}, "\"trail \" cannot be a map's name (it ends in a blank)"},
      {{"maptiles.bin", "dir.bin.d"}, "one map at a time: maptiles.bin and dir.bin.d"},
      {{"draw", "map.png"}, "unknown command \"draw\""},
      {{"--fast"}, "unknown option --fast"},
      {{"--maps-folder="}, "--maps-folder= needs a folder"},
      {{""}, "an empty PATH names no map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const CommandRun run = RunAtlas(folder, c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(Contains(run.err, c.says)) << run.err;
    EXPECT_EQ(FilesIn(folder), before);
  }
}

// The first start makes the folder and copies the example map in; later
// starts keep what the user has. (make run's test holds the other folders.)
TEST(StartPlace, TheMapsFolderIsSeededWhileItHoldsNoMapAndNoFileIsReplaced) {
  const std::string top = FreshFolder("start_maps_folder");
  const std::string maps = top + "/data/orbelin-atlas";
  const std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + top + "/home",
                                        "XDG_DATA_HOME=" + top + "/data",
                                        "ORBELIN_ATLAS_EXAMPLES=" + ExampleFolder()};
  const CommandRun first = Replay(top, "key Enter\n", {"--maps-folder"}, env);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_TRUE(Contains(first.err, maps + " held no map: seeded it with the example map")) << first.err;
  for (const char* e : kExtensions)
    EXPECT_EQ(ReadBytes(maps + "/maptiles" + e), ReadBytes(ExampleFolder() + "/maptiles" + e)) << e;
  EXPECT_EQ(fs::status(maps).permissions() & fs::perms::all, fs::perms::owner_all);

  // The user's own palette, and a sheet deleted: the map stays as the user left it.
  WriteBytes(maps + "/maptiles.pal", {'m', 'i', 'n', 'e'});
  fs::remove(maps + "/maptiles.bmp");
  const CommandRun again = Replay(top, "", {"--maps-folder"}, env);
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(ReadBytes(maps + "/maptiles.pal"), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
  EXPECT_FALSE(fs::exists(maps + "/maptiles.bmp"));

}

TEST(StartPlace, TheMapsFolderFollowsXdgDataHomeElseHome) {
  const std::string top = FreshFolder("start_xdg");
  struct Case {
    const char* name;
    std::vector<std::string> env;
    std::string folder;   // empty: refused
  };
  const Case cases[] = {
      {"XDG_DATA_HOME", {"XDG_DATA_HOME=" + top + "/xdg", "HOME=" + top + "/h1"},
       top + "/xdg/orbelin-atlas"},
      // A relative XDG_DATA_HOME is not to be used.
      {"relative XDG_DATA_HOME", {"XDG_DATA_HOME=rel", "HOME=" + top + "/h2"},
       top + "/h2/.local/share/orbelin-atlas"},
      {"HOME alone", {"HOME=" + top + "/h3"}, top + "/h3/.local/share/orbelin-atlas"},
      {"neither", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> env = c.env;
    env.push_back("PATH=/usr/bin:/bin");
    env.push_back("ORBELIN_ATLAS_EXAMPLES=" + ExampleFolder());
    const CommandRun run = Replay(top, "", {"--maps-folder"}, env);
    if (c.folder.empty()) {
      EXPECT_EQ(run.status, 2);
      EXPECT_TRUE(Contains(run.err, "no maps folder: neither XDG_DATA_HOME nor HOME is set")) << run.err;
    } else {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_TRUE(fs::exists(c.folder + "/maptiles.bin")) << c.folder;
    }
  }
  EXPECT_FALSE(fs::exists(top + "/rel"));
}

}  // namespace
