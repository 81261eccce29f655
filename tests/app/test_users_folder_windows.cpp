// A Windows user's own maps folder is under %APPDATA%, as Windows programs
// keep their users' files, and its first map comes from the examples folder
// beside the programs, as the zip lays them out (built on Windows alone).
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/commands.h"
#include "support/replay.h"

namespace {

namespace fs = std::filesystem;

const char* const kMapFiles[] = {"/maptiles.bin", "/maptiles.bmp", "/maptiles.pal"};

// APPDATA as Windows writes it, with backslashes and letters beyond ASCII,
// and not made yet: the maps folder and the folders above it are made and
// given the example map. Without APPDATA the start is refused.
TEST(UsersFolder, TheMapsFolderIsOrbelinAtlasInAppDataSeededFromBesideTheProgram) {
  const std::string top = FreshFolder("users_folder");
  const std::string unpacked = top + "/unpacked";
  fs::create_directories(Utf8Path(unpacked + "/examples"));
  fs::copy_file(Utf8Path(ATLAS_REPLAY_BINARY), Utf8Path(unpacked + "/orbelin-replay.exe"));
  for (const char* name : kMapFiles)
    fs::copy_file(Utf8Path(ExampleFolder() + name), Utf8Path(unpacked + "/examples" + name));
  const std::string script = "key Enter\n";
  WriteBytes(top + "/script.txt", std::vector<uint8_t>(script.begin(), script.end()));
  const std::vector<std::string> argv{unpacked + "/orbelin-replay.exe", "script.txt", "--maps-folder"};

  const std::string appData = top + "\\Dàta 東京\\Roaming";
  const CommandRun run = RunCommand(top, argv, {"PATH=/usr/bin:/bin", "APPDATA=" + appData});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Contains(run.err, "Orbelin Atlas held no map: seeded it")) << run.err;
  const std::string maps = top + "/Dàta 東京/Roaming/Orbelin Atlas";
  for (const char* name : kMapFiles) {
    EXPECT_EQ(ReadBytes(maps + name), ReadBytes(ExampleFolder() + name)) << maps << name;
  }

  const CommandRun none = RunCommand(top, argv, {"PATH=/usr/bin:/bin"});
  EXPECT_EQ(none.status, 2);
  EXPECT_TRUE(Contains(none.err, "no maps folder: APPDATA is not set")) << none.err;
}

}  // namespace
