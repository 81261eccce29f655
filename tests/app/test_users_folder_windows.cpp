// A Windows user's own maps folder is under %APPDATA%, as Windows programs
// keep their users' files (built on Windows alone).
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/commands.h"
#include "support/replay.h"

namespace {

namespace fs = std::filesystem;

CommandRun ReplayInMapsFolder(const std::string& folder, const std::vector<std::string>& env) {
  const std::string script = "key Enter\n";
  WriteBytes(folder + "/script.txt", std::vector<uint8_t>(script.begin(), script.end()));
  return RunCommand(folder, {ATLAS_REPLAY_BINARY, "script.txt", "--maps-folder"}, env);
}

// APPDATA as Windows writes it, with backslashes and letters beyond ASCII,
// and not made yet: the maps folder and the folders above it are made, and
// the example map is put there. Without APPDATA the start is refused.
TEST(UsersFolder, TheMapsFolderIsOrbelinAtlasInAppData) {
  const std::string top = FreshFolder("users_folder");
  const std::string appData = top + "\\Dàta 東京\\Roaming";
  const std::string examples = "ORBELIN_ATLAS_EXAMPLES=" + ExampleFolder();

  const CommandRun run = ReplayInMapsFolder(top, {"PATH=/usr/bin:/bin", examples, "APPDATA=" + appData});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string maps = top + "/Dàta 東京/Roaming/Orbelin Atlas";
  for (const char* name : {"/maptiles.bin", "/maptiles.bmp", "/maptiles.pal"})
    EXPECT_TRUE(fs::is_regular_file(Utf8Path(maps + name))) << maps << name;
  EXPECT_TRUE(Contains(run.err, "Orbelin Atlas held no map: seeded it")) << run.err;

  const CommandRun none = ReplayInMapsFolder(top, {"PATH=/usr/bin:/bin", examples});
  EXPECT_EQ(none.status, 2);
  EXPECT_TRUE(Contains(none.err, "no maps folder: APPDATA is not set")) << none.err;
}

}  // namespace
