// Saves and their recovery stopped at every step of the disk, on a fake disk
// that forgets what was not made durable: the old set or the new set, never a mix.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/save_set.h"
#include "platform/file_system.h"
#include "support/crash_every_step.h"
#include "support/fake_fs.h"

namespace {

using Bytes = FakeFs::Bytes;
using Disk = FakeFs::Disk;

Bytes B(const std::string& text) { return Bytes(text.begin(), text.end()); }

void StartAgain() { FinishInterruptedSaves(); }

bool SaveThree(const Disk& files) {
  SaveSet set("m");
  for (const auto& [name, bytes] : files) set.Add(name, bytes);
  return set.Commit().saved;
}

TEST(FakeDisk, ForgetsWhatWasNotMadeDurable) {
  FakeFs fs;
  fs.Put("kept", B("old"));
  auto write = [&](const std::string& name, const std::string& text, bool flush) {
    FsHandle h = Fs().Create(name, "", nullptr);
    ASSERT_NE(h, kNoFile);
    ASSERT_TRUE(Fs().Write(h, B(text).data(), text.size(), nullptr));
    if (flush) {
      ASSERT_TRUE(Fs().Flush(h, nullptr));
    }
    ASSERT_TRUE(Fs().Close(h, nullptr));
  };
  write("unflushed", "data", false);
  write("flushed", "data", true);
  ASSERT_TRUE(Fs().FlushFolder(".", nullptr));
  ASSERT_TRUE(Fs().Rename("flushed", "kept", nullptr));   // not yet durable
  EXPECT_EQ(fs.PendingNameChanges(), 1);
  fs.Restart(0);
  EXPECT_EQ(fs.Files(), (Disk{{"flushed", B("data")}, {"kept", B("old")}, {"unflushed", {}}}));

  ASSERT_TRUE(Fs().Rename("flushed", "kept", nullptr));
  fs.Restart(1);   // the rename happened to reach the disk
  EXPECT_EQ(fs.Files(), (Disk{{"kept", B("data")}, {"unflushed", {}}}));

  fs.CrashBeforeStep(0);
  EXPECT_FALSE(Fs().Remove("kept", nullptr));
  EXPECT_TRUE(fs.Crashed());
  fs.Restart(0);
  EXPECT_TRUE(fs.Has("kept"));
}

TEST(SaveCrash, AThreeFileSaveAndItsRecoveryLeaveTheOldSetOrTheNewOne) {
  const Disk oldSet = {{"m.bin", B("old map")}, {"m.bmp", B("old sheet")}, {"m.pal", B("old pal")}};
  const Disk newSet = {{"m.bin", B("new map!")}, {"m.bmp", B("new sheet")}, {"m.pal", B("new")}};
  struct Case {
    const char* what;
    Disk before;
  } cases[] = {{"a save over an old set", oldSet}, {"a first save", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CrashCount count =
        CrashEveryStep{c.before, newSet, [&] { return SaveThree(newSet); }, StartAgain}.Run();
    ReportCrashCount(c.what, count);
    EXPECT_GT(count.steps, 10);
  }
}

// Another editor starts while this one saves: at every step of the save its
// recovery runs, and it must leave the journal and scratch files of a save
// still running alone (the save holds its saving lock, its process runs).
TEST(SaveCrash, ARecoveryWhileAnotherEditorSavesTouchesNothingOfThatSave) {
  const Disk oldSet = {{"m.bin", B("old map")}, {"m.bmp", B("old sheet")}, {"m.pal", B("old pal")}};
  const Disk newSet = {{"m.bin", B("new map!")}, {"m.bmp", B("new sheet")}, {"m.pal", B("new")}};
  const int saver = 100, starter = 200;
  int steps = 0;
  {
    FakeFs fs;
    for (const auto& [name, bytes] : oldSet) fs.Put(name, bytes);
    ASSERT_TRUE(SaveThree(newSet));
    steps = fs.Steps();
  }
  for (int pause = 0; pause < steps; ++pause) {
    SCOPED_TRACE("the other editor starts before step " + std::to_string(pause));
    FakeFs fs;
    for (const auto& [name, bytes] : oldSet) fs.Put(name, bytes);
    fs.SetProcess(saver);
    fs.SetRunning(saver, true);
    fs.SetRunning(starter, true);
    bool starting = false;
    int seen = 0;
    std::vector<FakeStep> touched;
    fs.failIf = [&](const FakeStep& step) {
      if (starting) {
        if (step.kind != FakeStep::kLockFile) touched.push_back(step);
        return false;
      }
      if (seen++ != pause) return false;
      starting = true;
      fs.SetProcess(starter);
      EXPECT_EQ(FinishInterruptedSaves(), std::vector<std::string>{});
      fs.SetProcess(saver);
      starting = false;
      return false;
    };
    EXPECT_TRUE(SaveThree(newSet));
    for (const FakeStep& t : touched) ADD_FAILURE() << "the start touched " << t.path;
    Disk now = fs.Files();
    now.erase(MapLockName("m"));
    EXPECT_EQ(now, newSet);
    if (HasFailure()) return;
  }
}

}  // namespace
