// What only the Windows form of the file-system seam does (built on Windows alone).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/safe_files.h"
#include "support/temp_folder.h"

namespace {

using namespace temp_folder;
using WindowsFiles = TempFolderTest;

// Another program reading the file without letting it be replaced: the save
// is refused saying so, and the file and the folder stay as they were.
TEST_F(WindowsFiles, AFileOpenInAnotherProgramIsRefusedSayingSo) {
  const std::string file = dir + "/map.bin";
  WriteText(file, "old");
  HANDLE other = CreateFileW(std::filesystem::path(file).wstring().c_str(), GENERIC_READ,
                             FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  std::string error;
  EXPECT_FALSE(WriteFileSafely(file, {'n', 'e', 'w'}, &error));
  EXPECT_NE(error.find("map.bin"), std::string::npos) << error;
  EXPECT_NE(error.find("open in another program"), std::string::npos) << error;
  CloseHandle(other);
  EXPECT_EQ(ReadText(file), "old");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"map.bin"});
}

}  // namespace
