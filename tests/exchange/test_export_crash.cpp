// F9's export (a picture, a Tiled map and its tileset picture) on a fake disk
// that fails a step or stops: each file is its old self or its new self in
// whole, no scratch file is left, and what the export says it wrote lasts.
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

const Disk kOldExport = {{"m.png", Text("old picture")},
                         {"m.tmx", Text("old map")},
                         {"m-tiles.png", Text("old tiles")}};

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
    return fs.Files();
  }
};

TEST_F(ExportCrash, StoppedAtEveryStepEachFileIsOldOrNewAndWhatItSaysLasts) {
  const Disk after = Written();
  ASSERT_EQ(after.size(), 3u);
  for (const Disk& before : {Disk{}, kOldExport}) {
    SCOPED_TRACE(before.empty() ? "a first export" : "an export over an old one");
    CrashEveryStep run{before, after, [&] { return Export(); }, [] { FinishInterruptedSaves(); }};
    run.perFile = true;
    ReportCrashCount(before.empty() ? "F9 export, first" : "F9 export, over an old one",
                     run.Run());
  }
}

TEST_F(ExportCrash, AFailedStepLeavesNoScratchAndNamesTheFile) {
  const Disk after = Written();
  const FakeStep::Kind kinds[] = {FakeStep::kCreate, FakeStep::kWrite, FakeStep::kFlush,
                                  FakeStep::kRename};
  for (FakeStep::Kind kind : kinds) {
    for (int nth = 1; nth <= 3; ++nth) {
      SCOPED_TRACE("step kind " + std::to_string(kind) + ", number " + std::to_string(nth));
      FakeFs fs;
      for (const auto& [name, bytes] : kOldExport) fs.Put(name, bytes);
      int seen = 0;
      fs.failIf = [&](const FakeStep& step) { return step.kind == kind && ++seen == nth; };
      std::string file, why;
      EXPECT_FALSE(ExportFromEditor(s, file, why));
      EXPECT_NE(kOldExport.find(file), kOldExport.end()) << file;
      EXPECT_EQ(why, "Input/output error");
      const Disk now = fs.Files();
      EXPECT_EQ(now.size(), 3u);   // nothing beside the three
      for (const auto& [name, bytes] : now)
        EXPECT_TRUE(bytes == kOldExport.at(name) || bytes == after.at(name)) << name;
      // The Tiled map never points to a tileset picture that is not its own.
      EXPECT_TRUE(now.at("m.tmx") == kOldExport.at("m.tmx") ||
                  now.at("m-tiles.png") == after.at("m-tiles.png"));
    }
  }
}

}  // namespace
