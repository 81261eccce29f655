// `make run` starts the editor in a working folder seeded with the example map
// whenever that folder holds no map data, and never replaces a file there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/replay.h"

namespace fs = std::filesystem;

namespace {

// Runs the start script with the editor, which seeds its folder before it
// opens a window; without a display it then ends.
void RunEditorScript(const std::string& folder) {
  const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY '") + ATLAS_SOURCE_DIR +
                              "/scripts/run-editor' '" + ATLAS_ATLAS_BINARY + "' '" + folder +
                              "' >/dev/null 2>&1";
  EXPECT_NE(std::system(command.c_str()), -1) << "no shell to run it";
}

TEST(RunEditor, SeedsAFolderWithoutMapDataAndKeepsWhatIsThere) {
  const std::vector<uint8_t> example = ReadBytes(ExampleFolder() + "/maptiles.bin");
  ASSERT_FALSE(example.empty());
  const std::vector<uint8_t> own = {1, 2, 3};
  struct Row {
    const char* name;
    bool exists;
    const char* present;   // a file already in the folder, or ""
    bool seeded;
  };
  const Row rows[] = {
      {"run_new_folder", false, "", true},
      {"run_empty_folder", true, "", true},
      {"run_only_a_palette", true, "maptiles.pal", true},
      {"run_other_map", true, "island.bin", false},
      {"run_shouting_map", true, "ISLAND.BIN", false},
  };
  for (const Row& r : rows) {
    const std::string parent = FreshFolder(r.name);
    const std::string folder = parent + "/work";
    if (r.exists) fs::create_directory(folder);
    if (*r.present) WriteBytes(folder + "/" + r.present, own);
    RunEditorScript(folder);
    EXPECT_EQ(ReadBytes(folder + "/maptiles.bin") == example, r.seeded) << r.name;
    if (*r.present) {
      EXPECT_EQ(ReadBytes(folder + "/" + r.present), own) << r.name;
    }
  }
}

}  // namespace
