
/*
 * Checks the file lookup and the current directory against a temporary folder, and the shift state
 * against a headless backend. FileExists answers -1 for a match and 0 for none, and its names may
 * hold wildcards.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos_helpers.h"
#include "support/headless_fixture.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = temp_folder::MakeTempFolder("dos-helpers");
    // With an empty dir the names below would begin at the root of the disk.
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir + "/a.txt") << "a";
    std::ofstream(dir + "/map1.bin") << "b";
    std::ofstream(dir + "/.hidden") << "c";
    fs::create_directory(dir + "/sub");
    fs::create_directory(dir + "/folder.txt");
    fs::create_directory(dir + "/empty");
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string dir;
};

TEST_F(FolderTest, FileExistsFindsOnlyPlainFiles) {
  struct Row {
    const char* name;
    int found;
  };
  const Row rows[] = {
      {"/a.txt", -1},      {"/missing", 0},     {"/sub", 0},        {"/.hidden", 0},
      {"/*.txt", -1},      {"/map?.bin", -1},   {"/map??.bin", 0},  {"/*.zip", 0},
      {"/.h*", 0},         {"/empty/*", 0},     {"/fold*", 0},      {"/*", -1},
      {"/sub/../a.txt", -1},
  };
  for (const Row& r : rows) EXPECT_EQ(FileExists(dir + r.name), r.found) << r.name;
  EXPECT_EQ(FileExists(""), 0);
}

// Left out on Windows (named in tests/windows-excluded.txt): its disks ignore case.
#ifndef _WIN32
TEST_F(FolderTest, FileExistsTellsNamesApartByCase) { EXPECT_EQ(FileExists(dir + "/A.TXT"), 0); }
#endif

TEST_F(FolderTest, RelativeNamesAndCurrentDirectory) {
  // The current directory belongs to the whole process, so it is put back before TearDown deletes
  // the folder.
  fs::path before = fs::current_path();
  fs::current_path(dir);
  EXPECT_EQ(CurrentDirectory(), fs::current_path().generic_string());
  EXPECT_EQ(FileExists("a.txt"), -1);
  EXPECT_EQ(FileExists("*.bin"), -1);
  EXPECT_EQ(FileExists("sub"), 0);
  fs::current_path(before);
}

class ShiftStateTest : public HeadlessTest {};

TEST_F(ShiftStateTest, CtrlIsBitTwo) {
  EXPECT_EQ(ShiftState(), 0);
  backend.Ctrl(true);
  int flags = 0;
  // The queued Ctrl step arrives only after a number of calls, so ask until it shows, at most 100
  // times.
  for (int i = 0; i < 100 && flags == 0; ++i) flags = ShiftState();
  EXPECT_EQ(flags, 4);
}

}  // namespace
