// Saves of the largest map killed part way, and two editors saving at once:
// whatever the moment, the next start finds one whole set, old or new.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "support/files_fixture.h"
#include "support/killed_child.h"
#include "files/map_data.h"
#include "files/map_set_load.h"
#include "files/save_set.h"
#include "files/tile_sheet.h"
#include "platform/file_lock.h"
#include "platform/kit.h"
#include "platform/safe_files.h"
#include "render/shown_colours.h"
#include "screens/file_problem_boxes.h"
#include "screens/map_save.h"

namespace fs = std::filesystem;

namespace {

const char* const kSet[3] = {"maptiles.bin", "maptiles.pal", "maptiles.bmp"};
constexpr int kVersions = 7;   // consecutive saves always differ in all three files

using SetBytes = std::array<std::vector<uint8_t>, 3>;

SetBytes ReadSet() {
  SetBytes b;
  for (int i = 0; i < 3; ++i) b[i] = ReadBytes(kSet[i]);
  return b;
}

int g_pauseUs = 0;

bool SlowStep(FileStep) {
  ::usleep(static_cast<useconds_t>(g_pauseUs));
  return true;
}

class SaveKillTest : public FilesTest {
 protected:
  void TearDown() override {
    SetFileStepHookForTest(nullptr);
    FilesTest::TearDown();
  }

  // 185 x 59 = 10,915 cells, every cell different, with the generated sheet.
  void MakeLargestMap() {
    SetBlankMap(s);
    s.MapCellsX = 185;
    s.MapCellsY = 59;
    s.MapTerrain.Resize(185, 59);
    s.MapRoads.Resize(185, 59);
    s.MapRivers.Resize(185, 59);
    for (int y = 0; y < 59; ++y) {
      for (int x = 0; x < 185; ++x) {
        s.MapTerrain.At(x, y) = static_cast<int16_t>(1 + (x + y) % 9);
        s.MapRoads.At(x, y) = static_cast<int16_t>((x * y) & 0x3f);
        s.MapRivers.At(x, y) = static_cast<int16_t>((x + 2 * y) & 0x3f);
      }
    }
    s.TilesFileName = "maptiles";
    OpenTileSheet(s, "maptiles");
    for (int v = 0; v < kVersions; ++v) {
      SetVersion(v);
      expected[v] = {EncodeMapData(s), EncodePaletteText(), TileSheetBytes(s, s.TileCount)};
    }
  }

  // A change that reaches the map file, the palette file and the sheet.
  void SetVersion(int v) {
    s.MapTerrain.At(0, 0) = static_cast<int16_t>(1 + v);
    SetMapColour(s, 40, v, 2 * v, 3 * v);
  }

  void SaveVersion(int v) {
    SetVersion(v);
    Input().Key(13);   // the saved notice
    SaveMapData(s, "maptiles");
  }

  // The version whose whole set is on disk; -1 for a mixed or torn set.
  int VersionOnDisk() {
    SetBytes now = ReadSet();
    for (int v = 0; v < kVersions; ++v) {
      if (now == expected[v]) return v;
    }
    return -1;
  }

  // The next start: what it finishes or undoes, then what it finds.
  int NextStart() {
    std::vector<std::string> box = FinishInterruptedSaves();
    EXPECT_EQ(box, std::vector<std::string>{});
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    return VersionOnDisk();
  }

  SetBytes expected[kVersions];
};

TEST_F(SaveKillTest, ALargestMapSaveKilledAtAnyMomentLeavesTheOldOrTheNewSet) {
  MakeLargestMap();
  SaveVersion(0);
  ASSERT_EQ(VersionOnDisk(), 0);

  // How many steps one save takes, and how long it runs when slowed.
  g_steps = 0;
  SetFileStepHookForTest(CountStep);
  SaveVersion(1);
  const int steps = g_steps;
  ASSERT_GT(steps, 10);
  g_pauseUs = 300;
  SetFileStepHookForTest(SlowStep);   // slowed as the children's saves are
  auto start = std::chrono::steady_clock::now();
  SaveVersion(2);
  int saveUs = static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(
                                    std::chrono::steady_clock::now() - start)
                                    .count());
  int onDisk = 2;
  ASSERT_EQ(VersionOnDisk(), onDisk);

  int tries = 0, killed = 0, mixed = 0, oldKept = 0, newKept = 0;
  auto judge = [&](const std::vector<int>& possible, const std::string& what) {
    ++tries;
    int found = NextStart();
    if (std::find(possible.begin(), possible.end(), found) == possible.end()) {
      ++mixed;
      ADD_FAILURE() << what << ": found version " << found;
      ASSERT_NO_FATAL_FAILURE(SaveVersion(onDisk));   // whole again for the next try
      return;
    }
    if (found == onDisk) ++oldKept;
    else ++newKept;
    onDisk = found;
  };

  SetFileStepHookForTest(nullptr);
  // Killed just before each step of a write in turn.
  for (int k = 1; k <= steps; ++k) {
    int next = (onDisk + 1) % kVersions;
    g_steps = 0;
    g_killAt = k;
    auto save = [&] {
      SetFileStepHookForTest(KillAtStep);
      SaveVersion(next);
    };
    if (RunInChild(save)) ++killed;
    judge({onDisk, next}, "killed before step " + std::to_string(k));
  }

  // Killed at random moments of saves that follow one another, slowed.
  std::mt19937 random(20261224);
  std::uniform_int_distribution<int> after(0, saveUs * 3);
  for (int i = 0; i < 240; ++i) {
    int from = onDisk;
    if (RunInChild(
            [&] {
              SetFileStepHookForTest(SlowStep);
              for (int v = from + 1;; ++v) SaveVersion(v % kVersions);
            },
            after(random))) {
      ++killed;
    }
    std::vector<int> any;
    for (int v = 0; v < kVersions; ++v) any.push_back(v);
    judge(any, "killed at random, try " + std::to_string(i));
  }

  RecordProperty("kill_tries", tries);
  RecordProperty("mixed_or_torn_sets", mixed);
  std::printf("kill test: %d steps a save, %d us a slowed save; %d tries, %d killed, "
              "%d mixed or torn sets at the next start, %d old and %d new sets kept\n",
              steps, saveUs, tries, killed, mixed, oldKept, newKept);
  EXPECT_EQ(mixed, 0);
  EXPECT_EQ(killed, tries);
  // Both outcomes happen: the kills fell before and after the point of no return.
  EXPECT_GT(oldKept, 0);
  EXPECT_GT(newKept, 0);
}

// Files of a synthetic set: a whole file starts with its writer and save number.
std::vector<uint8_t> TaggedBytes(int writer, int save, size_t size) {
  std::vector<uint8_t> b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(writer * 31 + save * 7 + i);
  b[0] = static_cast<uint8_t>(writer);
  b[1] = static_cast<uint8_t>(save);
  return b;
}

const size_t kSizes[3] = {65537, 3072, 481078};

// The set's tag when every file is whole and all are of one save; -1 otherwise.
int SetTag(const SetBytes& set) {
  if (set[0].size() < 2) return -1;
  for (int i = 0; i < 3; ++i) {
    if (set[i] != TaggedBytes(set[0][0], set[0][1], kSizes[i])) return -1;
  }
  return set[0][0] * 256 + set[0][1];
}

TEST_F(SaveKillTest, TwoEditorsSavingAtOnceNeverTearAFileNorMixTheirSets) {
  constexpr int kSaves = 25;
  auto saveSeries = [](int writer) {
    // Each editor has a lock of its own, as two programs would.
    EditorMapLock().Close();
    g_pauseUs = 200;
    SetFileStepHookForTest(SlowStep);
    int failures = 0;
    for (int n = 0; n < kSaves; ++n) {
      SaveSet set("maptiles");
      for (int i = 0; i < 3; ++i) set.Add(kSet[i], TaggedBytes(writer, n, kSizes[i]));
      if (!set.Commit().saved) ++failures;
      // A pause longer than the lock's retry pause, as between a user's saves:
      // back-to-back saves would starve the other editor of the lock.
      ::usleep(50000);
    }
    ::_exit(failures);
  };
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = ::fork();
    if (writers[w] == 0) saveSeries(w + 1);
  }

  // Looking on as a third editor would, between saves: each look takes the
  // saving lock, so it sees what a start would.
  FileLock looker;
  ASSERT_TRUE(looker.Open(MapLockName("maptiles")));
  int looks = 0, bad = 0, running = 2;
  while (running > 0) {
    for (pid_t& pid : writers) {
      int status = 0;
      if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "saves not done: " << status;
        pid = 0;
        --running;
      }
    }
    if (!fs::exists(kSet[0]) || looker.HoldSaving() != FileLock::Saving::kHeld) continue;
    SetBytes now = ReadSet();
    looker.ReleaseSaving();
    ++looks;
    if (SetTag(now) < 0) ++bad;
    ::usleep(2000);  // leave the lock to the editors between looks
  }
  EXPECT_EQ(bad, 0) << "of " << looks << " looks";
  // The set of one editor's last save.
  EXPECT_EQ(SetTag(ReadSet()) % 256, kSaves - 1);
  EXPECT_EQ(FinishInterruptedSaves(), std::vector<std::string>{});
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

bool SlowRename(FileStep step) {
  if (step == FileStep::kRename) ::usleep(3000);
  return true;
}

// A load while another editor saves over and over: every load takes one
// save's set, never the map file of one save with the sheet of another.
TEST_F(SaveKillTest, ALoadWhileAnotherEditorSavesTakesOneWholeSet) {
  MakeLargestMap();
  // Tile 1's first pixel tells the sheets apart once they are loaded.
  TilePicture tile = s.Tiles[1];
  ASSERT_FALSE(tile.pixels.empty());
  for (int v = 0; v < kVersions; ++v) {
    SetVersion(v);
    tile.pixels[0] = static_cast<uint8_t>(100 + v);
    s.Tiles[1] = tile;
    expected[v][2] = TileSheetBytes(s, s.TileCount);
  }
  auto saveVersion = [&](int v) {
    SaveSet set("maptiles");
    for (int i = 0; i < 3; ++i) set.Add(kSet[i], expected[v][i]);
    return set.Commit().saved;
  };
  ASSERT_TRUE(saveVersion(0));

  // The other editor, its renames slowed so that a load often falls among them.
  EditorMapLock().Close();
  pid_t saver = ::fork();
  if (saver == 0) {
    SetFileStepHookForTest(SlowRename);
    for (int n = 1;; ++n) saveVersion(n % kVersions);
  }
  ASSERT_GT(saver, 0);
  struct Stop {
    pid_t pid;
    ~Stop() {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } stop{saver};

  int loads = 0, mixed = 0, changes = 0, last = 0;
  while (loads < 1000 && (loads < 40 || changes < 10)) {
    OpenMapSet(s, "maptiles");
    ++loads;
    int red = 0, green = 0, blue = 0;
    GetPaletteEntry(40, red, green, blue);
    const int bin = s.MapTerrain.At(0, 0) - 1;
    const int bmp = s.Tiles[1].pixels[0] - 100;
    if (bin != red || bin != bmp) {
      ++mixed;
      ADD_FAILURE() << "load " << loads << ": map file of save " << bin << ", palette of "
                    << red << ", sheet of " << bmp;
    } else if (bin != last) {
      ++changes;
      last = bin;
    }
  }
  std::printf("load while saving: %d loads, %d saves seen, %d mixed sets\n", loads, changes, mixed);
  EXPECT_EQ(mixed, 0);
  // The loads did fall among the other editor's saves.
  EXPECT_GE(changes, 5);
}

}  // namespace
