// Saves and their recovery stopped at every step of the disk, on a fake disk
// that forgets what was not made durable: the old set or the new set, never a mix.
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/save_set.h"
#include "platform/safe_files.h"
#include "platform/streamed_file.h"
#include "support/fake_fs.h"

namespace {

using Bytes = FakeFs::Bytes;
using Disk = std::map<std::string, Bytes>;

Bytes B(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The pending name changes a crash keeps: every subset of a few, else none,
// all, each one alone and all but each one.
std::vector<uint64_t> KeptSubsets(int pending) {
  std::vector<uint64_t> masks;
  if (pending <= 6) {
    for (uint64_t m = 0; m < (uint64_t{1} << pending); ++m) masks.push_back(m);
    return masks;
  }
  const uint64_t all = pending >= 64 ? ~uint64_t{0} : (uint64_t{1} << pending) - 1;
  masks = {0, all};
  for (int i = 0; i < pending && i < 64; ++i) {
    masks.push_back(uint64_t{1} << i);
    masks.push_back(all & ~(uint64_t{1} << i));
  }
  return masks;
}

// The disk without the lock files, which only tell and stay.
Disk Contents(const FakeFs& fs) {
  Disk d = fs.Files();
  for (auto f = d.begin(); f != d.end();) {
    f = f->first.rfind(".atlas-lock-", 0) == 0 ? d.erase(f) : std::next(f);
  }
  return d;
}

std::string Show(const Disk& d) {
  std::string text;
  for (const auto& [name, bytes] : d) text += name + "=" + std::string(bytes.begin(), bytes.end()) + " ";
  return text;
}

// One write of the program, run on a fresh fake disk holding `before`,
// stopped at every step; each crash leaves the disk with every allowed subset
// of its pending name changes, then the next start (itself stopped at every
// step, then once more whole) must leave `before` or `after` exactly. A write
// that said it succeeded and then lost power must leave `after`.
struct CrashCount {
  int steps = 0;            // steps of the write itself
  int states = 0;           // disks a crash of the write left
  int recoveryStates = 0;   // disks a crash of the recovery left
};

class CrashEveryStep {
 public:
  CrashEveryStep(Disk before, Disk after, std::function<bool()> write,
                 std::function<void()> start)
      : before_(std::move(before)), after_(std::move(after)), write_(std::move(write)),
        start_(std::move(start)) {}

  CrashCount Run() {
    CrashCount count;
    {
      FakeFs fs;
      Prepare(fs);
      EXPECT_TRUE(write_()) << "the write fails even without a crash";
      count.steps = fs.Steps();
    }
    for (int i = 0; i <= count.steps; ++i) {
      for (uint64_t keep : KeptSubsets(PendingAfterWrite(i))) {
        ++count.states;
        int recoverySteps = 0;
        {
          FakeFs fs;
          bool said = CrashWrite(fs, i, keep);
          start_();
          recoverySteps = fs.Steps();
          Check(fs, said, "crash before write step " + std::to_string(i));
        }
        for (int j = 0; j < recoverySteps; ++j) {
          int pending = 0;
          {
            FakeFs fs;
            CrashWrite(fs, i, keep);
            fs.CrashBeforeStep(j);
            start_();
            pending = fs.PendingNameChanges();
          }
          for (uint64_t keep2 : KeptSubsets(pending)) {
            ++count.recoveryStates;
            FakeFs fs;
            bool said = CrashWrite(fs, i, keep);
            fs.CrashBeforeStep(j);
            start_();
            fs.Restart(keep2);
            start_();
            Check(fs, said,
                  "crash before write step " + std::to_string(i) + ", recovery step " +
                      std::to_string(j));
          }
        }
        if (::testing::Test::HasFailure()) return count;   // one crash named is enough
      }
    }
    return count;
  }

 private:
  void Prepare(FakeFs& fs) {
    for (const auto& [name, bytes] : before_) fs.Put(name, bytes);
  }

  int PendingAfterWrite(int i) {
    FakeFs fs;
    Prepare(fs);
    fs.CrashBeforeStep(i);
    write_();
    return fs.PendingNameChanges();
  }

  // The write stopped before step i, and the disk as that crash left it.
  bool CrashWrite(FakeFs& fs, int i, uint64_t keep) {
    Prepare(fs);
    fs.CrashBeforeStep(i);
    bool said = write_() && !fs.Crashed();
    fs.Restart(keep);
    return said;
  }

  void Check(const FakeFs& fs, bool said, const std::string& where) {
    Disk now = Contents(fs);
    if (said) {
      EXPECT_EQ(now, after_) << where << ", after it said done: " << Show(now);
    } else {
      EXPECT_TRUE(now == before_ || now == after_) << where << ": " << Show(now);
    }
  }

  Disk before_, after_;
  std::function<bool()> write_;
  std::function<void()> start_;
};

void Report(const char* what, const CrashCount& c) {
  std::printf("%s: %d steps, %d disks left by a crash of it, %d by a crash of its recovery\n",
              what, c.steps, c.states, c.recoveryStates);
  ::testing::Test::RecordProperty(std::string(what) + " steps", c.steps);
}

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
        CrashEveryStep(c.before, newSet, [&] { return SaveThree(newSet); }, StartAgain).Run();
    Report(c.what, count);
    EXPECT_GT(count.steps, 10);
  }
}

}  // namespace
