/*
 * Replays one write from scratch for each crash point and each chosen set of surviving name
 * changes, runs the start-up recovery, and compares the disk with the allowed results. A first
 * whole run gives the step count and log for the outer loop; a throwaway run per crash point tells
 * how many name changes were pending. Recovery is then crashed in the same way. Each trial has its
 * own FakeFs, installed as the program's file system while it lives, so two must not overlap, and
 * the callbacks must take the same steps on each run.
 */
#include "support/crash_every_step.h"

#include <cstdio>

#include <gtest/gtest.h>

namespace {

using Disk = FakeFs::Disk;

// The pending name changes a crash keeps: every subset of a few, else none,
// all, each one alone and all but each one.
std::vector<uint64_t> KeptSubsets(int pending) {
  // Nothing pending still gives the single mask 0, so that crash is tried once. Two pending give
  // 0, 1, 2 and 3; seven give 2 + 14 = 16 masks instead of 128.
  std::vector<uint64_t> masks;
  if (pending <= 6) {
    for (uint64_t m = 0; m < (uint64_t{1} << pending); ++m) masks.push_back(m);
    return masks;
  }
  // Shifting a 64-bit value by 64 is undefined, so the count stops at 63.
  const int n = pending < 64 ? pending : 63;
  const uint64_t all = (uint64_t{1} << n) - 1;
  masks = {0, all};
  for (int i = 0; i < n; ++i) {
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
  for (const auto& [name, bytes] : d) {
    text += name + "(" + std::to_string(bytes.size()) + ")=";
    text += std::string(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 12)) + " ";
  }
  return text;
}

bool Matches(const Disk& now, const Disk& before, const Disk& after, bool perFile) {
  // With perFile a mix passes: from A=1 B=1 to A=2 B=2, a disk with A=2 B=1 is accepted. Without
  // it that disk fails.
  if (!perFile) return now == before || now == after;
  for (const auto& [name, bytes] : now) {
    auto b = before.find(name), a = after.find(name);
    if (!(b != before.end() && b->second == bytes) && !(a != after.end() && a->second == bytes))
      return false;
  }
  return true;
}

// A crash between two writes of one file leaves the disk a crash before the
// first leaves: unflushed data is forgotten either way.
bool SameAsTheStepBefore(const std::vector<FakeStep>& log, int i) {
  return i > 0 && i < static_cast<int>(log.size()) && log[i].kind == FakeStep::kWrite &&
         log[i - 1].kind == FakeStep::kWrite && log[i].path == log[i - 1].path;
}

class Runner {
 public:
  explicit Runner(const CrashEveryStep& c) : c_(c) {}

  CrashCount Run() {
    CrashCount count;
    std::vector<FakeStep> log;
    {
      FakeFs fs;
      Prepare(fs);
      EXPECT_TRUE(c_.write()) << "the write fails even without a crash";
      count.steps = fs.Steps();
      log = fs.Log();
    }
    // The last round, i == count.steps, lets the write finish and crashes just after it. The write
    // has then said done, so whatever it left pending must not matter to the result.
    for (int i = 0; i <= count.steps; ++i) {
      if (SameAsTheStepBefore(log, i)) continue;
      for (uint64_t keep : KeptSubsets(PendingAfterWrite(i))) {
        ++count.states;
        if (!AfterCrash(i, keep, count)) return count;   // one crash named is enough
      }
    }
    return count;
  }

 private:
  void Prepare(FakeFs& fs) const {
    for (const auto& [name, bytes] : c_.before) fs.Put(name, bytes);
  }

  int PendingAfterWrite(int i) const {
    FakeFs fs;
    Prepare(fs);
    fs.CrashBeforeStep(i);
    c_.write();
    return fs.PendingNameChanges();
  }

  // The write stopped before step i, and the disk as that crash left it.
  bool CrashWrite(FakeFs& fs, int i, uint64_t keep) const {
    Prepare(fs);
    fs.CrashBeforeStep(i);
    // A write stopped midway never got to report, so its true does not count. Crashed is read
    // before Restart, which clears it.
    bool said = c_.write() && !fs.Crashed();
    fs.Restart(keep);
    return said;
  }

  bool AfterCrash(int i, uint64_t keep, CrashCount& count) const {
    const std::string where = "stopped before write step " + std::to_string(i);
    int recoverySteps = 0;
    {
      FakeFs fs;
      bool said = CrashWrite(fs, i, keep);
      c_.start();
      recoverySteps = fs.Steps();
      if (!Check(fs, said, where)) return false;
    }
    for (int j = 0; j <= recoverySteps; ++j) {   // j == recoverySteps: stopped just after it
      int pending = 0;
      {
        FakeFs fs;
        CrashWrite(fs, i, keep);
        fs.CrashBeforeStep(j);
        c_.start();
        pending = fs.PendingNameChanges();
      }
      // Restart settles the pending changes for good, so both crashes are replayed for each keep2.
      // It also cancels the crash point, which lets the last start run whole.
      for (uint64_t keep2 : KeptSubsets(pending)) {
        ++count.recoveryStates;
        FakeFs fs;
        bool said = CrashWrite(fs, i, keep);
        fs.CrashBeforeStep(j);
        c_.start();
        fs.Restart(keep2);
        c_.start();
        if (!Check(fs, said, where + ", its recovery before step " + std::to_string(j)))
          return false;
      }
    }
    return true;
  }

  bool Check(const FakeFs& fs, bool said, const std::string& where) const {
    Disk now = Contents(fs);
    if (said) {
      EXPECT_EQ(Show(now), Show(c_.after)) << where << ", after it said done";
      return now == c_.after;
    }
    bool ok = Matches(now, c_.before, c_.after, c_.perFile);
    EXPECT_TRUE(ok) << where << ": " << Show(now);
    return ok;
  }

  const CrashEveryStep& c_;
};

}  // namespace

CrashCount CrashEveryStep::Run() const { return Runner(*this).Run(); }

void ReportCrashCount(const std::string& what, const CrashCount& c) {
  std::printf("%s: %d steps, %d disks left by a crash of it, %d by a crash of its recovery\n",
              what.c_str(), c.steps, c.states, c.recoveryStates);
  ::testing::Test::RecordProperty(what, std::to_string(c.steps) + " steps, " +
                                            std::to_string(c.states + c.recoveryStates) +
                                            " crashed disks");
}
