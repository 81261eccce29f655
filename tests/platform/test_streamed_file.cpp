// The piece-by-piece writer of large pictures: as safe as the whole-file one.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/safe_files.h"
#include "platform/streamed_file.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace temp_folder;

// Passes the text's bytes without a terminating zero, so the file holds exactly the characters
// given.
bool Put(StreamedFile& f, const std::string& text) {
  return f.Write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

using StreamedFileTest = TempFolderTest;

TEST_F(StreamedFileTest, PiecesReplaceTheFileKeepingItsPermissionsAndNoScratchIsLeft) {
  const std::string file = dir + "/map.png";
  // The old text is the longer one: a writer that overwrote the file in place without shortening
  // it would leave a tail after the new picture.
  WriteText(file, "an old picture, longer than the new one");
  // Under the common umask 022 a newly created file gets 0644, so 0640 tells permissions carried
  // over from the old file from default ones.
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  StreamedFile f;
  std::string error;
  ASSERT_TRUE(f.Open(file, &error)) << error;
  EXPECT_EQ(ReadText(file), "an old picture, longer than the new one");   // not yet
  ASSERT_TRUE(Put(f, "new "));
  ASSERT_TRUE(Put(f, "picture"));
  ASSERT_TRUE(f.Commit(&error)) << error;
  EXPECT_EQ(ReadText(file), "new picture");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Names(dir), std::vector<std::string>{"map.png"});
}

TEST_F(StreamedFileTest, LinksAreReplacedNeverWrittenThrough) {
  const std::string victim = dir + "/outside";
  WriteText(victim, "precious");
  const std::string file = dir + "/map.png";
  fs::create_symlink(victim, file);
  // Occupies the scratch names numbered 0 to 2 for this process id with links to the victim. An
  // Open that followed one of them would put the picture's bytes into the victim.
  for (int n = 0; n < 3; ++n)
    fs::create_symlink(victim, ScratchName(ScratchKind::kNew, file, static_cast<int>(::getpid()), n));
  StreamedFile f;
  std::string error;
  ASSERT_TRUE(f.Open(file, &error)) << error;
  ASSERT_TRUE(Put(f, "picture"));
  ASSERT_TRUE(f.Commit(&error)) << error;
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_EQ(ReadText(file), "picture");
  EXPECT_EQ(ReadText(victim), "precious");
}

TEST_F(StreamedFileTest, AReadOnlyFileIsRefusedAndAnUnfinishedOneLeavesTheOldFile) {
  const std::string locked = dir + "/locked.png";
  WriteText(locked, "old");
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
  std::string error;
  {
    StreamedFile f;
    EXPECT_FALSE(f.Open(locked, &error));
    EXPECT_NE(error.find("locked.png"), std::string::npos) << error;
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
  }
  const std::string file = dir + "/map.png";
  WriteText(file, "old");
  {
    // The inner block ends the writer's life before the checks below, so its destructor has run by
    // the time the folder is listed and a leftover scratch file would show.
    StreamedFile f;
    ASSERT_TRUE(f.Open(file, &error)) << error;
    ASSERT_TRUE(Put(f, "half a pic"));
  }   // dropped before Commit, as after a failed row
  EXPECT_EQ(ReadText(file), "old");
  EXPECT_EQ(ReadText(locked), "old");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"locked.png", "map.png"}));
}

}  // namespace
