#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos_helpers.h"
#include "support/headless_fixture.h"

namespace fs = std::filesystem;

namespace {

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "dos-helpers-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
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
      {"/A.TXT", 0},       {"/sub/../a.txt", -1},
  };
  for (const Row& r : rows) EXPECT_EQ(FileExists(dir + r.name), r.found) << r.name;
  EXPECT_EQ(FileExists(""), 0);
}

TEST_F(FolderTest, RelativeNamesAndCurrentDirectory) {
  fs::path before = fs::current_path();
  ASSERT_EQ(chdir(dir.c_str()), 0);
  EXPECT_EQ(CurrentDirectory(), fs::current_path().string());
  EXPECT_EQ(FileExists("a.txt"), -1);
  EXPECT_EQ(FileExists("*.bin"), -1);
  EXPECT_EQ(FileExists("sub"), 0);
  ASSERT_EQ(chdir(before.c_str()), 0);
}

class ShiftStateTest : public HeadlessTest {};

TEST_F(ShiftStateTest, CtrlIsBitTwo) {
  EXPECT_EQ(ShiftState(), 0);
  backend.Ctrl(true);
  int flags = 0;
  for (int i = 0; i < 100 && flags == 0; ++i) flags = ShiftState();
  EXPECT_EQ(flags, 4);
}

}  // namespace
