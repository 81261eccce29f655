// Files and lock files of another user in a folder a group shares. Each test
// is named in tests/windows-excluded.txt: owners and permission bits are POSIX's.
#ifndef _WIN32
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/file_lock.h"
#include "platform/safe_files.h"
#include "support/other_user.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace other_user;
using namespace temp_folder;

class OtherUsers : public TempFolderTest {
 protected:
  void SetUp() override {
    if (!CanActAsOthers()) GTEST_SKIP() << "only the superuser can make files of other users";
    TempFolderTest::SetUp();
    ASSERT_TRUE(ShareFolder(dir));
  }
};

std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// A colleague saves a file of the owner's: the saver is told in advance that
// the owner goes, and the group and permission bits stay where the system
// lets them (a group the saver is not in cannot be given).
TEST_F(OtherUsers, AReplaceKeepsGroupAndModeAndSaysInAdvanceThatTheOwnerGoes) {
  struct Case {
    gid_t group;
    mode_t mode;
    gid_t groupAfter;
  } cases[] = {
      {kShared, 0664, kShared},
      {kShared, 0660, kShared},
      {0, 0666, kSaversOwn},   // root's group: the saver is not in it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode));
    const std::string file = dir + "/map.bin";
    WriteText(file, "old");
    ASSERT_TRUE(GiveFile(file, 0, c.group, c.mode));
    const std::string seen = InChildAs(kSaver, kSaversOwn, [&] {
      std::string owner, error, mine = dir + "/mine.bin";
      bool toldBefore = !Fs().ReplaceKeepsOwner(file, &owner);
      if (!WriteFileSafely(file, Bytes("new"), &error)) return "not written: " + error;
      WriteText(mine, "own");
      std::string ownerOfMine;
      bool mineKept = Fs().ReplaceKeepsOwner(mine, &ownerOfMine);
      return std::string(toldBefore ? "told " : "not told ") + owner + (mineKept ? ", own kept" : "");
    });
    EXPECT_EQ(seen, "told root, own kept");
    const Owner after = OwnerOf(file);
    EXPECT_EQ(after.uid, kSaver);
    EXPECT_EQ(after.gid, c.groupAfter);
    EXPECT_EQ(after.mode, c.mode);
    EXPECT_EQ(ReadText(file), "new");
    std::string owner;
    EXPECT_TRUE(Fs().ReplaceKeepsOwner(file, &owner)) << "the superuser keeps any owner";
    fs::remove(dir + "/mine.bin");
  }
}

// The lock file of a map 0664 of the shared group is 0664 of that group,
// whoever made it and whatever their umask, so every member may take it over.
TEST_F(OtherUsers, ALockFileHasTheGroupAndModeOfItsMap) {
  const std::string map = dir + "/map.bin", lockFile = dir + "/.lock";
  WriteText(map, "map");
  ASSERT_TRUE(GiveFile(map, kOwner, kShared, 0664));
  const mode_t umaskBefore = ::umask(022);
  const std::string seen = InChildAs(kSaver, kSaversOwn, [&] {
    FileLock lock;
    if (!lock.Open(lockFile, map)) return std::string("not opened");
    const Owner o = OwnerOf(lockFile);
    return std::to_string(o.gid) + " " + std::to_string(o.mode);
  });
  ::umask(umaskBefore);
  EXPECT_EQ(seen, std::to_string(kShared) + " " + std::to_string(0664));
}

// The owner's editor crashed holding the map's lock; a colleague's editor
// takes the lock over, and its clean close removes the file.
TEST_F(OtherUsers, AStaleLockOfAnotherUserIsTakenOverAndRemovedAtAClose) {
  const std::string map = dir + "/map.bin", lockFile = dir + "/.lock";
  WriteText(map, "map");
  ASSERT_TRUE(GiveFile(map, kOwner, kShared, 0664));
  const std::string crashed = InChildAs(kOwner, kShared, [&] {
    auto* lock = new FileLock;   // never closed: the process ends as in a crash
    return std::string(lock->Open(lockFile, map) && lock->TryHoldOpen() ? "held" : "not held");
  });
  ASSERT_EQ(crashed, "held");
  ASSERT_TRUE(fs::exists(lockFile)) << "a crash leaves its lock file";
  EXPECT_EQ(OwnerOf(lockFile).uid, kOwner);
  const std::string taken = InChildAs(kSaver, kSaversOwn, [&] {
    FileLock lock;
    bool held = lock.Open(lockFile, map) && lock.TryHoldOpen();
    bool saving = lock.HoldSaving() == FileLock::Saving::kHeld;
    lock.ReleaseSaving();
    return std::string(held && saving ? "taken over" : "refused");
  });
  EXPECT_EQ(taken, "taken over");
  EXPECT_FALSE(fs::exists(lockFile));
}

}  // namespace
#endif
