// Every writer of the program on a disk that fails a step or stops: the old
// file stays whole, the failure is reported with the file, and no scratch
// file is left; once a writer says done, its file survives a crash.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/png_file.h"
#include "files/save_set.h"
#include "platform/safe_files.h"
#include "platform/streamed_file.h"
#include "support/crash_every_step.h"
#include "support/fake_fs.h"

namespace {

using Bytes = FakeFs::Bytes;
using Disk = FakeFs::Disk;

constexpr int kWidth = 256, kHeight = 96;

// Noise, so the compressed picture takes several writes.
std::vector<uint8_t> PictureRows() {
  std::vector<uint8_t> rows(kWidth * kHeight);
  uint32_t x = 12345;
  for (uint8_t& p : rows) {
    x = x * 1103515245u + 12345u;
    p = static_cast<uint8_t>(x >> 24);
  }
  return rows;
}

// The picture in bands of 16 rows; rowsBeforeDrop >= 0 drops the writer
// there unfinished, as an export stopped half way does.
bool WritePicture(const std::string& file, std::string* error, int rowsBeforeDrop = -1) {
  static const std::vector<uint8_t> rows = PictureRows();
  uint8_t palette[256][3] = {};
  for (int i = 0; i < 256; ++i) palette[i][0] = static_cast<uint8_t>(i);
  PngWriter w;
  if (!w.Begin(file, kWidth, kHeight, palette, error)) return false;
  for (int y = 0; y < kHeight; y += 16) {
    if (y == rowsBeforeDrop) return false;
    if (!w.WriteRows(rows.data() + y * kWidth, 16, error)) return false;
  }
  if (rowsBeforeDrop == kHeight) return w.Complete(error) && false;   // never placed
  return w.Finish(error);
}

Bytes Text(const std::string& t) { return Bytes(t.begin(), t.end()); }

// A streamed file in three pieces.
bool WriteStreamed(const std::string& file, std::string* error) {
  StreamedFile f;
  if (!f.Open(file, error)) return false;
  for (const char* piece : {"new ", "streamed ", "content"}) {
    const Bytes b = Text(piece);
    f.Write(b.data(), b.size());   // a failure shows at Commit
  }
  return f.Commit(error);
}

struct Writer {
  const char* what;
  std::vector<std::string> files;   // the failure names one of them
  std::function<bool(std::string*)> write;
};

std::vector<Writer> SingleFileWriters() {
  return {
      {"the whole-file writer", {"f.txt"},
       [](std::string* e) { return WriteFileSafely("f.txt", Text("new whole content"), e); }},
      {"the streamed writer", {"f.txt"}, [](std::string* e) { return WriteStreamed("f.txt", e); }},
      {"the PNG writer", {"p.png"}, [](std::string* e) { return WritePicture("p.png", e); }},
  };
}

// The save of several files has its own crash test (tests/files/test_save_crash.cpp).
std::vector<Writer> Writers() {
  std::vector<Writer> writers = SingleFileWriters();
  writers.push_back(
      {"a three-file save", {"m.bin", "m.pal", "m.bmp", SaveJournalName("m")},
       [](std::string* e) {
         SaveSet set("m");
         for (const char* f : {"m.bin", "m.pal", "m.bmp"}) set.Add(f, Text(std::string("new ") + f));
         SaveOutcome out = set.Commit();
         if (e) *e = "Cannot write " + out.file + ": " + out.why;
         return out.saved;
       }});
  return writers;
}

Disk OldFiles() {
  return {{"f.txt", Text("old content")},
          {"p.png", Text("old picture")},
          {"m.bin", Text("old bin")},
          {"m.pal", Text("old pal")},
          {"m.bmp", Text("old bmp")}};
}

// Everything but the lock files.
Disk Contents(const FakeFs& fs) {
  Disk d = fs.Files();
  d.erase(".atlas-lock-m");
  return d;
}

TEST(WritersOnAFailingDisk, AFailedStepLeavesTheOldFileAndNoScratchAndSaysWhy) {
  struct Fault {
    const char* what;
    FakeStep::Kind kind;
    int nth;   // the nth step of that kind fails (from 1)
  } faults[] = {
      {"the scratch file cannot be made", FakeStep::kCreate, 1},
      {"the first write fails", FakeStep::kWrite, 1},
      {"a later write fails", FakeStep::kWrite, 2},
      {"the flush fails", FakeStep::kFlush, 1},
      {"the first rename fails", FakeStep::kRename, 1},
      {"the second rename fails", FakeStep::kRename, 2},
  };
  for (const Writer& w : Writers()) {
    for (const Fault& f : faults) {
      SCOPED_TRACE(std::string(w.what) + ": " + f.what);
      FakeFs fs;
      for (const auto& [name, bytes] : OldFiles()) fs.Put(name, bytes);
      int seen = 0;
      fs.failIf = [&](const FakeStep& s) { return s.kind == f.kind && ++seen == f.nth; };
      std::string error;
      bool said = w.write(&error);
      if (seen < f.nth) continue;   // this writer has no such step
      EXPECT_FALSE(said);
      EXPECT_EQ(Contents(fs), OldFiles());
      EXPECT_TRUE(std::any_of(w.files.begin(), w.files.end(), [&](const std::string& name) {
        return error.find("Cannot write " + name + ": ") == 0;
      })) << error;
      EXPECT_NE(error.find("Input/output error"), std::string::npos) << error;
    }
  }
}

TEST(WritersOnAFailingDisk, APictureDroppedUnfinishedLeavesTheOldFileAndNoScratch) {
  for (int rows : {0, 48, kHeight}) {   // kHeight: written whole, never put in place
    SCOPED_TRACE(rows);
    FakeFs fs;
    fs.Put("p.png", Text("old picture"));
    EXPECT_FALSE(WritePicture("p.png", nullptr, rows));
    EXPECT_EQ(fs.Files(), (Disk{{"p.png", Text("old picture")}}));
  }
}

TEST(WritersOnAFailingDisk, WhatAWriterSaysIsDoneSurvivesACrashAndAStopBeforeLeavesTheOld) {
  for (const Writer& w : SingleFileWriters()) {
    SCOPED_TRACE(w.what);
    Disk after;
    {
      FakeFs fs;
      for (const auto& [name, bytes] : OldFiles()) fs.Put(name, bytes);
      ASSERT_TRUE(w.write(nullptr));
      after = Contents(fs);
    }
    ASSERT_NE(after, OldFiles());
    CrashCount count = CrashEveryStep{OldFiles(), after, [&] { return w.write(nullptr); },
                                      [] { FinishInterruptedSaves(); }}
                           .Run();
    ReportCrashCount(w.what, count);
  }
}

}  // namespace
