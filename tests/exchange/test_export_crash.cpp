// F9's export (a picture, a Tiled map and its tileset picture) on a fake disk
// that fails a step or stops: the three are the old three or the new three,
// never a mix, no scratch file is left, and what the export says it wrote lasts.
#include <algorithm>
#include <string>
#include <vector>

#include "screens/map_exchange.h"
#include "files/map_data.h"
#include "files/save_set.h"
#include "files/tile_sheet.h"
#include "support/crash_every_step.h"
#include "support/fake_fs.h"
#include "support/files_fixture.h"

namespace {

using Disk = FakeFs::Disk;

FakeFs::Bytes Text(const std::string& t) { return FakeFs::Bytes(t.begin(), t.end()); }

// The disk without the lock files, which only tell and stay.
Disk WithoutLocks(const FakeFs& fs) {
  Disk d = fs.Files();
  std::erase_if(d, [](const auto& f) { return f.first.rfind(".atlas-lock-", 0) == 0; });
  return d;
}

const Disk kOldExport = {{"m.png", Text("old picture")},
                         {"m.tmx", Text("old map")},
                         {"m-tiles.png", Text("old tiles")}};

std::string Names(const Disk& d) {
  std::string names;
  for (const auto& [name, bytes] : d) names += name + " (" + std::to_string(bytes.size()) + ") ";
  return names;
}

class ExportCrash : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    SetBlankMap(s);
    s.MapCellsX = 6;   // a few cells: a small picture
    s.MapCellsY = 4;
    s.TilesFileName = "m";
    FileProblems problems;
    LoadTileSheet(s, "m", problems);   // plain tiles, on the real disk
  }

  bool Export() {
    std::string file, why;
    return ExportFromEditor(s, file, why);
  }

  Disk Written() {
    FakeFs fs;
    EXPECT_TRUE(Export());
    return WithoutLocks(fs);
  }
};

TEST_F(ExportCrash, StoppedAtEveryStepTheNextStartLeavesTheOldThreeOrTheNewThree) {
  const Disk after = Written();
  ASSERT_EQ(after.size(), 3u);
  for (const Disk& before : {Disk{}, kOldExport}) {
    SCOPED_TRACE(before.empty() ? "a first export" : "an export over an old one");
    CrashEveryStep run{before, after, [&] { return Export(); }, [] { FinishInterruptedSaves(); }};
    const CrashCount count = run.Run();
    EXPECT_GT(count.steps, 20);   // the three files, the journal and the renames
    ReportCrashCount(before.empty() ? "F9 export, first" : "F9 export, over an old one", count);
  }
}

// Every create, write, flush and rename of the export failed in turn, each
// alone: the old three stay as they were, nothing is left beside them, and
// the file named is the one whose step failed, with the disk's reason.
TEST_F(ExportCrash, AFailedStepWritesNoneOfTheThreeAndNamesTheFile) {
  const FakeStep::Kind kinds[] = {FakeStep::kCreate, FakeStep::kWrite, FakeStep::kFlush,
                                  FakeStep::kRename};
  int failures = 0;
  for (FakeStep::Kind kind : kinds) {
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE("step kind " + std::to_string(kind) + ", number " + std::to_string(nth));
      FakeFs fs;
      for (const auto& [name, bytes] : kOldExport) fs.Put(name, bytes);
      int seen = 0;
      // Writes and flushes name no file: theirs is the one created last.
      std::string created, failedPath;
      fs.failIf = [&](const FakeStep& step) {
        if (step.kind == FakeStep::kCreate) created = step.path;
        if (step.kind != kind || ++seen != nth) return false;
        failedPath = kind == FakeStep::kCreate || kind == FakeStep::kRename ? step.path : created;
        return true;
      };
      std::string file, why;
      const bool written = ExportFromEditor(s, file, why);
      if (failedPath.empty()) {   // fewer steps of this kind than nth
        EXPECT_TRUE(written);
        break;
      }
      ++failures;
      EXPECT_FALSE(written) << failedPath;
      EXPECT_EQ(why, "Input/output error");
      // The scratch file or the journal whose step failed belongs to the file named.
      EXPECT_NE(failedPath.find(file), std::string::npos) << failedPath << " / " << file;
      EXPECT_TRUE(WithoutLocks(fs) == kOldExport) << Names(WithoutLocks(fs));
    }
  }
  EXPECT_GT(failures, 8);
}

}  // namespace
