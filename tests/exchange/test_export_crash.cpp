// F9's export (a picture, a Tiled map and its tileset picture) on a fake disk
// that fails a step or stops: the three are the old three or the new three,
// never a mix, no scratch file is left, and what the export says it wrote lasts.
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/killed_child.h"
#endif

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "screens/map_exchange.h"
#include "files/map_data.h"
#include "files/save_set.h"
#include "files/tile_sheet.h"
#include "platform/file_lock.h"
#include "platform/safe_files.h"
#include "support/small_disk.h"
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

int g_renames = 0;

// Renames counted from 1: the third and fourth fail; later ones (the test's
// shot) go through.
bool FailThirdAndFourthRename(FileStep step) {
  if (step != FileStep::kRename) return true;
  ++g_renames;
  return g_renames != 3 && g_renames != 4;
}

// A rename fails, and so does the first rename that would undo the ones
// before it: F9's box says which of the three are new, and they are.
TEST_F(ExportCrash, F9sBoxNamesTheFilesLeftNewWhenTheOldCouldNotAllComeBack) {
  const Disk after = Written();
  for (const auto& [name, bytes] : kOldExport) WriteBytes(name, bytes);
  g_renames = 0;
  SetFileStepHookForTest(FailThirdAndFourthRename);
  const std::string shot = QueueShot("box.bmp");
  Input().Key(13);
  ExportMapFiles(s);
  SetFileStepHookForTest(nullptr);
  EXPECT_TRUE(BoxShown(shot, {"Map only partly exported", "m-tiles.png was not written:",
                              "Input/output error", "The old files could not all be put back.",
                              "New: m.png", ""}));
  // The journal's rename, the picture's, then the tileset picture's failed.
  EXPECT_TRUE(ReadBytes("m.png") == after.at("m.png"));
  EXPECT_TRUE(ReadBytes("m.tmx") == kOldExport.at("m.tmx"));
  EXPECT_TRUE(ReadBytes("m-tiles.png") == kOldExport.at("m-tiles.png"));
}

// The command line's TMX export: the Tiled map and its tileset picture.
TEST_F(ExportCrash, TheCommandLinesTiledMapStoppedAtEveryStepIsTheOldPairOrTheNewPair) {
  // What the map file keeps beyond the document, as a load of it gives.
  const std::vector<uint8_t> mapFile = EncodeMapData(s);
  std::vector<int16_t> words;
  ASSERT_EQ(DecodeMapData(mapFile, words), "");
  const MapFileExtras extras = MapFileExtrasOf(mapFile, words);
  auto exportTmx = [&] {
    std::string error, note;
    return ExportMap(s, extras, "m.tmx", false, &error, &note);
  };
  Disk after;
  {
    FakeFs fs;
    ASSERT_TRUE(exportTmx());
    after = WithoutLocks(fs);
  }
  ASSERT_EQ(after.size(), 2u);
  Disk before = kOldExport;
  before.erase("m.png");
  CrashEveryStep run{before, after, exportTmx, [] { FinishInterruptedSaves(); }};
  const CrashCount count = run.Run();
  ReportCrashCount("command line TMX export, over an old one", count);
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

#ifndef _WIN32
namespace {

namespace fs = std::filesystem;

// F9 killed for real, at every step the writers take and at moments spread
// over the whole export: the next start always finds one export's three
// files, the old one's or the new one's.
class ExportKill : public ExportCrash {
 protected:
  void TearDown() override {
    SetFileStepHookForTest(nullptr);
    ExportCrash::TearDown();
  }

  // Versions differ in a cell, so in all three files.
  void SetVersion(int v) { s.MapTerrain.At(0, 0) = static_cast<int16_t>(1 + v); }

  Disk OnDisk() {
    Disk d;
    for (const auto& [name, bytes] : kOldExport) d[name] = ReadBytes(name);
    return d;
  }

  // The export of version v in a folder of its own; its three files.
  Disk Expected(int v) {
    SetVersion(v);
    fs::create_directory("v" + std::to_string(v));
    fs::current_path("v" + std::to_string(v));
    EXPECT_TRUE(Export());
    Disk d = OnDisk();
    fs::current_path(folder);
    return d;
  }

  // Exports version v in a child process killed at hook step killAt (0:
  // none) or after killAfterUs; true when the kill came before the export ended.
  bool KilledExport(int v, int killAt, int killAfterUs) {
    SetVersion(v);
    return RunInChild(
        [&] {
          g_steps = 0;
          g_killAt = killAt;
          if (killAt > 0) SetFileStepHookForTest(KillAtStep);
          Export();
        },
        killAfterUs);
  }

  // The next start, then which version's three files are on disk; -1 a mix.
  int NextStart(const Disk versions[2]) {
    EXPECT_EQ(FinishInterruptedSaves(), std::vector<std::string>{});
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    const Disk now = OnDisk();
    for (int v = 0; v < 2; ++v)
      if (now == versions[v]) return v;
    return -1;
  }
};

TEST_F(ExportKill, KilledAtAnyMomentTheNextStartFindsTheOldThreeOrTheNewThree) {
  const Disk versions[2] = {Expected(0), Expected(1)};
  ASSERT_FALSE(versions[0].at("m.png") == versions[1].at("m.png"));
  ASSERT_FALSE(versions[0].at("m.tmx") == versions[1].at("m.tmx"));
  SetVersion(0);
  ASSERT_TRUE(Export());
  g_steps = 0;
  SetFileStepHookForTest(CountStep);
  SetVersion(1);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(Export());
  const auto took = std::chrono::steady_clock::now() - started;
  SetFileStepHookForTest(nullptr);
  const int steps = g_steps;
  ASSERT_GT(steps, 10);

  int onDisk = 1, kills = 0, tries = 0, seen[2] = {0, 0};
  auto check = [&](bool killed, const std::string& where) {
    ++tries;
    kills += killed ? 1 : 0;
    const int v = NextStart(versions);
    ASSERT_GE(v, 0) << where << ": a mix of two exports";
    ++seen[v];
    onDisk = v;
  };
  for (int k = 1; k <= steps; ++k) check(KilledExport(1 - onDisk, k, -1), "step " + std::to_string(k));
  // Moments spread over three times the export's own length (a child starts
  // slower), the drawing of the picture included; the last ones may come too late.
  const int us = static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(took).count());
  for (int i = 0; i < 40; ++i)
    check(KilledExport(1 - onDisk, 0, 3 * us * i / 40), "after " + std::to_string(3 * us * i / 40) + " us");
  std::printf("F9 killed: %d tries (%d hook steps), %d killed, old three %d, new three %d, mixed 0\n",
              tries, steps, kills, seen[0], seen[1]);
  EXPECT_GE(kills, steps);   // every step's kill, at least
}

#ifdef __linux__
uint64_t Pages(uint64_t bytes) { return (bytes + 4095) / 4096; }

// F9 on a real disk that fills up, at every size from one that holds only the
// old three to one that holds the new three as well: each export either
// writes all three and says so, or leaves the old three alone and its box
// names the file that did not fit.
TEST_F(ExportCrash, AFullDiskAtAnySizeWritesNoneOfTheThreeAndTheBoxNamesTheFile) {
  s.MapCellsX = 32;   // the blank map's layers in full: a picture of some pages
  s.MapCellsY = 24;
  for (int x = 0; x < s.MapCellsX; ++x)
    for (int y = 0; y < s.MapCellsY; ++y) s.MapTerrain.At(x, y) = (x * 7 + y * 13) % 29 + 1;
  const Disk after = [&] {
    fs::create_directory("measured");
    fs::current_path("measured");
    EXPECT_TRUE(Export());
    Disk d;
    for (const auto& [name, bytes] : kOldExport) d[name] = ReadBytes(name);
    fs::current_path(folder);
    return d;
  }();
  uint64_t oldPages = 0, newPages = 0;
  for (const auto& [name, bytes] : after) newPages += Pages(bytes.size());
  for (const auto& [name, bytes] : kOldExport) oldPages += Pages(bytes.size());
  ASSERT_GT(newPages, 6u);

  std::set<std::string> named;
  int exported = 0;
  for (uint64_t pages = oldPages; pages <= oldPages + newPages + 2; ++pages) {
    SCOPED_TRACE(std::to_string(pages) + " pages");
    if (!MountSmallDisk(static_cast<int>(pages * 4))) GTEST_SKIP() << "no tmpfs can be mounted here";
    for (const auto& [name, bytes] : kOldExport) WriteBytes("disk/" + name, bytes);
    fs::current_path("disk");
    const std::string shot = QueueShot("shown.bmp");
    Input().Key(13);
    ExportMapFiles(s);
    Disk now;
    for (const auto& e : fs::directory_iterator(".")) {
      const std::string name = e.path().filename().string();
      if (name.rfind(".atlas-lock-", 0) != 0) now[name] = ReadBytes(name);
    }
    fs::current_path(folder);
    ASSERT_TRUE(UnmountSmallDisk());

    if (now == after) {
      ++exported;
      Picture notice;
      ASSERT_TRUE(ReadBmp8(shot, notice));
      EXPECT_TRUE(TextShownAt(notice, 310, 210, "     Map exported     ", 4, -1));
      continue;
    }
    EXPECT_TRUE(now == kOldExport) << Names(now);
    std::string file;
    for (const std::string f : {"m.png", "m-tiles.png", "m.tmx", ".atlas-journal-m.tmx"})
      if (BoxShown(shot, {"Map not exported", f + " was not written:", "No space left on device", ""}))
        file = f;
    EXPECT_FALSE(file.empty()) << "no box naming a file and the full disk";
    named.insert(file);
  }
  std::string list;
  for (const std::string& f : named) list += " " + f;
  std::printf("F9 on a full disk: %d sizes of %d to %d pages, %d exported, the rest refused naming%s\n",
              static_cast<int>(newPages + 3), static_cast<int>(oldPages),
              static_cast<int>(oldPages + newPages + 2), exported, list.c_str());
  EXPECT_GE(exported, 1);
  // The disk filled up in the picture, the tileset picture and the map in turn.
  for (const char* f : {"m.png", "m-tiles.png", "m.tmx"}) EXPECT_EQ(named.count(f), 1u) << f;
}
#endif

}  // namespace
#endif
