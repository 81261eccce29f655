// A folder of the test's own, removed afterwards, and the plain file reads
// and writes the file-writer tests check their results with.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace temp_folder {

// A new empty folder named stem-XXXXXX under /tmp (short, so paths fit the
// program's boxes), or the system's temporary folder where there is no /tmp.
// Made exclusively: an existing name is never reused. Empty on failure.
inline std::string MakeTempFolder(const std::string& stem) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base = fs::is_directory("/tmp", ec) ? fs::path("/tmp") : fs::temp_directory_path(ec);
  static std::mt19937 pick{std::random_device{}()};
  const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = stem + "-";
    for (int i = 0; i < 6; ++i) name += letters[pick() % (sizeof letters - 1)];
    if (fs::create_directory(base / name, ec)) return fs::absolute(base / name).generic_string();
    if (ec) return "";
  }
  return "";
}

inline std::string ReadText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteText(const std::string& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// The names in folder, sorted.
inline std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempFolder("atlas-files");
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override {
    namespace fs = std::filesystem;
    // Read-only files too: Windows removes none.
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
      if (!e.is_symlink(ec)) fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add, ec);
    }
    fs::remove_all(dir);
  }
  std::string dir;
};

}  // namespace temp_folder
