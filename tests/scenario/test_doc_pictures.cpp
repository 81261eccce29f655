// The README's pictures are made from the replay scripts in docs/pictures/:
// each must still run on the example map and reach the screen it is for.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/replay.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& file) {
  const std::vector<uint8_t> bytes = ReadBytes(file.string());
  return std::string(bytes.begin(), bytes.end());
}

// A fresh folder holding a copy of the example map.
std::string FolderWithExampleMap(const std::string& name) {
  const std::string folder = FreshFolder(name);
  // File by file: mingw's C++ library will not copy a file into a folder.
  for (const auto& f : fs::directory_iterator(ExampleFolder())) {
    fs::copy_file(f.path(), fs::path(folder) / f.path().filename());
  }
  return folder;
}

// The files the script's shot lines write.
std::vector<std::string> ShotsOf(const std::string& script) {
  std::vector<std::string> shots;
  std::istringstream lines(script);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("shot ", 0) == 0) shots.push_back(line.substr(5));
  }
  return shots;
}

Picture OpenedEditor() {
  const std::string folder = FolderWithExampleMap("pictures_plain");
  EXPECT_EQ(RunReplay(folder, "key Enter\nshot plain.bmp\n").status, 0);
  Picture plain;
  EXPECT_TRUE(ReadBmp8(folder + "/plain.bmp", plain));
  return plain;
}

TEST(DocPictures, EveryScriptRunsAndShowsMoreThanTheOpenedEditor) {
  const Picture plain = OpenedEditor();
  int scripts = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(ATLAS_SOURCE_DIR) / "docs" / "pictures")) {
    if (entry.path().extension() != ".replay") continue;
    ++scripts;
    const std::string name = entry.path().stem().string();
    const std::string folder = FolderWithExampleMap("pictures_" + name);
    const std::string script = ReadText(entry.path());
    const ReplayRun run = RunReplay(folder, script);
    ASSERT_EQ(run.status, 0) << name << "\n" << run.output;
    const std::vector<std::string> shots = ShotsOf(script);
    ASSERT_FALSE(shots.empty()) << name;
    for (const std::string& shot : shots) {
      Picture p;
      ASSERT_TRUE(ReadBmp8(folder + "/" + shot, p)) << name << ": " << shot;
      // Only the picture of the editor itself may show what start-up shows.
      if (name != "editor" && shot != "grains-updown.bmp") {
        EXPECT_NE(p.pixels, plain.pixels) << name << ": " << shot << " shows the plain editor";
      }
    }
  }
  EXPECT_GT(scripts, 0) << "no picture scripts found";
}

}  // namespace
