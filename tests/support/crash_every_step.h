// One write of the program stopped at every step of a fake disk (support/fake_fs.h).
//
// The write runs on a fresh disk holding `before`. Each crash leaves the disk
// with every allowed subset of the name changes not yet made durable; the
// next start (itself stopped at every step, then run again whole) must then
// leave `before` or `after` exactly, or with perFile each file as it was or
// as the write made it and nothing else. A write that said it succeeded must
// leave `after` however it is stopped later.
#pragma once

#include <functional>
#include <string>

#include "support/fake_fs.h"

struct CrashCount {
  int steps = 0;            // steps of the write itself
  int states = 0;           // disks a crash of the write left
  int recoveryStates = 0;   // disks a crash of the next start left
};

struct CrashEveryStep {
  FakeFs::Disk before, after;
  std::function<bool()> write;   // true when it says it succeeded
  std::function<void()> start;   // what the next start does to the disk
  bool perFile = false;

  // Fails the test at the first disk that breaks the rule.
  CrashCount Run() const;
};

// Prints the figures of a run.
void ReportCrashCount(const std::string& what, const CrashCount& c);
