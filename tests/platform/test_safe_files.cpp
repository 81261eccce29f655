// The one file writer and reader, and the editors' advisory locks.
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>

#include "support/kit_unit_fixture.h"
#include "platform/file_lock.h"
#include "platform/safe_files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace kit_tests;
using namespace temp_folder;

std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// A folder of the test's own; the disk is given back its room.
class SafeFiles : public TempFolderTest {
 protected:
  void TearDown() override {
    SetDiskRoomForTest(-1);
    TempFolderTest::TearDown();
  }
};

// Left out on Windows, each named in tests/windows-excluded.txt: permission
// bits, symbolic links and named pipes are POSIX's.
#ifndef _WIN32
mode_t ModeOf(const std::string& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
  return st.st_mode & 0777;
}

TEST_F(SafeFiles, ReplacesTheWholeFileKeepingItsPermissions) {
  mode_t mask = ::umask(022);
  ::umask(mask);
  struct Case {
    const char* name;
    mode_t old;        // 0: no old file
    mode_t expected;
  } cases[] = {
      {"private", 0600, 0600},
      {"shared", 0664, 0664},
      {"new", 0, 0666 & ~mask},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = dir + "/" + c.name;
    if (c.old) {
      WriteText(file, "a much longer old content than the new one");
      ASSERT_EQ(::chmod(file.c_str(), c.old), 0);
    }
    std::string error;
    ASSERT_TRUE(WriteFileSafely(file, Bytes("new"), &error)) << error;
    EXPECT_EQ(ReadText(file), "new");
    EXPECT_EQ(ModeOf(file), c.expected);
  }
  // No scratch file is left beside them.
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"new", "private", "shared"}));
}

// Another user's file the program may replace (run as the superuser) stays theirs.
TEST_F(SafeFiles, AReplacedFileKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file to another owner";
  const std::string file = dir + "/theirs";
  WriteText(file, "old");
  ASSERT_EQ(::chown(file.c_str(), 1234, 5678), 0);
  std::string error;
  ASSERT_TRUE(WriteFileSafely(file, Bytes("new"), &error)) << error;
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 1234u);
  EXPECT_EQ(st.st_gid, 5678u);
  EXPECT_EQ(ReadText(file), "new");
}

TEST_F(SafeFiles, LinksPlantedAtScratchNamesAreNeverWrittenThrough) {
  std::string victim = dir + "/outside";
  WriteText(victim, "precious");
  std::string file = dir + "/map.bin";
  WriteText(file, "old");
  for (int n = 0; n < 5; ++n) {
    for (ScratchKind kind : {ScratchKind::kNew, ScratchKind::kOld}) {
      fs::create_symlink(victim, ScratchName(kind, file, static_cast<int>(::getpid()), n));
    }
  }
  std::string error;
  ASSERT_TRUE(WriteFileSafely(file, Bytes("new"), &error)) << error;
  std::string copy = FreeOldCopyName(file);
  ASSERT_TRUE(KeepCopyAs(file, copy, &error)) << error;
  EXPECT_EQ(ReadText(file), "new");
  EXPECT_EQ(ReadText(copy), "new");
  EXPECT_EQ(ReadText(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(copy));
}

TEST_F(SafeFiles, APipeUnderAFileNameIsRefusedNotWaitedOn) {
  ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0644), 0);   // would block an ordinary open
  std::vector<uint8_t> bytes(5, 1);
  std::string error;
  EXPECT_EQ(ReadFileCapped(dir + "/pipe", 100, bytes, &error), ReadFault::kFailed);
  EXPECT_TRUE(bytes.empty());
  EXPECT_NE(error.find("pipe"), std::string::npos) << error;
}

TEST_F(SafeFiles, ALinkInTheLockFilesPlaceIsNotFollowed) {
  std::string victim = dir + "/outside";
  WriteText(victim, "precious");
  fs::create_symlink(victim, dir + "/.linked");
  FileLock third;
  EXPECT_FALSE(third.Open(dir + "/.linked"));
  EXPECT_FALSE(third.TryHoldOpen());
  EXPECT_EQ(ReadText(victim), "precious");
}
#endif

TEST_F(SafeFiles, AFileTheUserMadeReadOnlyIsNotReplaced) {
  std::string file = dir + "/map.bin";
  WriteText(file, "old");
  fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  std::string error;
  EXPECT_FALSE(WriteFileSafely(file, Bytes("new"), &error));
  EXPECT_NE(error.find("read-only"), std::string::npos) << error;
  EXPECT_NE(error.find("map.bin"), std::string::npos) << error;
  EXPECT_EQ(ReadText(file), "old");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(Names(dir), std::vector<std::string>{"map.bin"});
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);   // so it can be removed
}

TEST_F(SafeFiles, AFullDiskLeavesTheOldFileAndNoScratch) {
  std::string file = dir + "/sheet.bmp";
  WriteText(file, "old picture");
  SetDiskRoomForTest(100);
  std::string error;
  EXPECT_FALSE(WriteFileSafely(file, std::vector<uint8_t>(1000, 7), &error));
  EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
  EXPECT_EQ(ReadText(file), "old picture");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"sheet.bmp"});
}

TEST_F(SafeFiles, KeptCopiesNeverTakeAUsedName) {
  std::string file = dir + "/map.pal", copy = dir + "/map.pal.bak";
  WriteText(file, "palette");
  WriteText(copy, "an earlier backup");
  std::string error;
  EXPECT_FALSE(KeepCopyAs(file, copy, &error));
  EXPECT_EQ(ReadText(copy), "an earlier backup");

  std::string fresh = dir + "/map.pal.bak2";
  ASSERT_TRUE(KeepCopyAs(file, fresh, &error)) << error;
  ASSERT_TRUE(WriteFileSafely(file, Bytes("new palette"), &error)) << error;
  EXPECT_EQ(ReadText(fresh), "palette");   // the copy outlives the replacement
}

TEST_F(SafeFiles, TheReaderRefusesFoldersAndSizesBeforeReading) {
  WriteText(dir + "/exact", std::string(100, 'x'));
  WriteText(dir + "/over", std::string(101, 'x'));
  // 4 GB that take no room: reading them whole would take half a minute.
  WriteText(dir + "/huge", "");
  fs::resize_file(dir + "/huge", uintmax_t{4} << 30);
  fs::create_directory(dir + "/folder");
  struct Case {
    const char* name;
    ReadFault fault;
    size_t size;
  } cases[] = {
      {"exact", ReadFault::kNone, 100},       {"over", ReadFault::kTooLarge, 0},
      {"huge", ReadFault::kTooLarge, 0},      {"folder", ReadFault::kFailed, 0},
      {"missing", ReadFault::kMissing, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes(5, 1);
    std::string error;
    EXPECT_EQ(ReadFileCapped(dir + "/" + c.name, 100, bytes, &error), c.fault);
    EXPECT_EQ(bytes.size(), c.size);
    if (c.fault != ReadFault::kNone) {
      EXPECT_NE(error.find(c.name), std::string::npos) << error;
    }
  }
}

// Files held together answer as they were, until this program replaces one.
TEST_F(SafeFiles, HeldReadsAnswerAsTheFilesWereWhenHeld) {
  const std::string a = dir + "/a", b = dir + "/b", late = dir + "/late";
  WriteText(a, "old a");
  WriteText(b, "old b");
  std::vector<uint8_t> bytes;
  {
    HeldReads held;
    held.Hold({{a, 100}, {b, 100}, {late, 100}});
    // Another editor puts new files in place.
    WriteText(dir + "/new", "new a");
    fs::rename(dir + "/new", a);
    WriteText(late, "late");
    EXPECT_EQ(ReadFileCapped(a, 100, bytes, nullptr), ReadFault::kNone);
    EXPECT_EQ(bytes, Bytes("old a"));
    // The caller's cap still counts.
    EXPECT_EQ(ReadFileCapped(a, 4, bytes, nullptr), ReadFault::kTooLarge);
    EXPECT_TRUE(bytes.empty());
    // Missing when held: read from disk.
    EXPECT_EQ(ReadFileCapped(late, 100, bytes, nullptr), ReadFault::kNone);
    EXPECT_EQ(bytes, Bytes("late"));
    // Written here: what was written.
    ASSERT_TRUE(WriteFileSafely(b, Bytes("new b"), nullptr));
    EXPECT_EQ(ReadFileCapped(b, 100, bytes, nullptr), ReadFault::kNone);
    EXPECT_EQ(bytes, Bytes("new b"));
  }
  EXPECT_EQ(ReadFileCapped(a, 100, bytes, nullptr), ReadFault::kNone);
  EXPECT_EQ(bytes, Bytes("new a"));
}

TEST_F(SafeFiles, ScratchNamesReadBackAndNothingElseCounts) {
  std::string name = ScratchName(ScratchKind::kOld, "maptiles.bmp", 812, 3);
  EXPECT_EQ(name, ".atlas-old-812-3-maptiles.bmp");
  EXPECT_EQ(ScratchName(ScratchKind::kNew, "a/b.pal", 9, 0), "a/.atlas-new-9-0-b.pal");
  ScratchKind kind;
  int pid = 0;
  std::string file;
  ASSERT_TRUE(ParseScratchName(name, kind, pid, file));
  EXPECT_EQ(kind, ScratchKind::kOld);
  EXPECT_EQ(pid, 812);
  EXPECT_EQ(file, "maptiles.bmp");
  for (const char* other : {"maptiles.bmp", ".atlas-new-", ".atlas-new-12-0-", ".atlas-new-x-0-a",
                            ".atlas-new-0-0-a", ".atlas-new-12-a", ".atlas-tmp-12-0-a",
                            ".atlas-new-12-0-..", ".atlas-new-12-0-a\tb"}) {
    EXPECT_FALSE(ParseScratchName(other, kind, pid, file)) << other;
  }
}

TEST_F(SafeFiles, ASecondHolderOfALockIsTold) {
  std::string file = dir + "/.lock";
  FileLock first, second;
  ASSERT_TRUE(first.Open(file));
  ASSERT_TRUE(second.Open(file));
  EXPECT_TRUE(first.TryHoldOpen());
  EXPECT_FALSE(second.TryHoldOpen());
  // The saving lock is a lock of its own.
  EXPECT_EQ(second.HoldSaving(), FileLock::Saving::kHeld);
  second.ReleaseSaving();
  first.Close();
  EXPECT_TRUE(second.TryHoldOpen());
}

// The last holder's close removes the lock file. Another editor that had it
// open takes its locks on the file the name leads to afterwards, never on
// the removed one, so a third editor is still told.
TEST_F(SafeFiles, ALockFileGoesWithItsLastHolderAndComesBackForTheNext) {
  const std::string file = dir + "/.lock";
  FileLock first, second, third;
  ASSERT_TRUE(first.Open(file));
  ASSERT_TRUE(first.TryHoldOpen());
  ASSERT_TRUE(second.Open(file));
  first.Close();
#ifndef _WIN32
  // Windows keeps a removed name until the last handle to the file closes.
  EXPECT_FALSE(fs::exists(file));
#endif
  EXPECT_TRUE(second.TryHoldOpen());
  EXPECT_TRUE(fs::exists(file));
  ASSERT_TRUE(third.Open(file));
  EXPECT_FALSE(third.TryHoldOpen());
  // A lock still in use stays.
  third.Close();
  EXPECT_TRUE(fs::exists(file));
}

// An editor whose lock file was put aside, and taken anew by another editor
// since, leaves the new one alone when it closes.
TEST_F(SafeFiles, AClosingHolderNeverRemovesALockItNoLongerHolds) {
  const std::string file = dir + "/.lock";
  FileLock first, second;
  ASSERT_TRUE(first.Open(file));
  ASSERT_TRUE(first.TryHoldOpen());
  fs::rename(file, dir + "/.lock-aside");
  ASSERT_TRUE(second.Open(file));
  ASSERT_TRUE(second.TryHoldOpen());
  first.Close();
  EXPECT_TRUE(fs::exists(file));
  FileLock third;
  ASSERT_TRUE(third.Open(file));
  EXPECT_FALSE(third.TryHoldOpen()) << "the second editor's lock was lost";
}

using KitHugeFiles = KitUnitTest;

TEST_F(KitHugeFiles, PaletteAndPictureFilesBeyondAnyValidSizeAreRefusedUnread) {
  std::string folder = TempDir();
  for (const char* name : {"/huge.pal", "/huge.bmp"}) {
    WriteText(folder + name, "BM");
    fs::resize_file(folder + name, uintmax_t{4} << 30);
  }
  SetPaletteEntry(9, 1, 2, 3);
  std::string error;
  EXPECT_FALSE(LoadPaletteText(folder + "/huge.pal", &error));
  EXPECT_NE(error.find("larger than any valid"), std::string::npos) << error;
  ExpectEntry(9, 1, 2, 3);
  EXPECT_FALSE(ImportImage(folder + "/huge.bmp", 0, 0, &error));
  EXPECT_NE(error.find("larger than any valid"), std::string::npos) << error;
}

}  // namespace
