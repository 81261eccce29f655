// Saves as one step: the old set or the new set, whatever fails or lies in the way.
#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "support/child_process.h"
#include "support/small_disk.h"
#include "support/files_fixture.h"
#include "files/map_data.h"
#include "files/map_name.h"
#include "screens/map_name_dialogs.h"
#include "files/save_journal.h"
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

struct SetBytes {
  std::vector<uint8_t> file[3];
  bool operator==(const SetBytes&) const = default;
};

SetBytes ReadSet() {
  SetBytes b;
  for (int i = 0; i < 3; ++i) b.file[i] = ReadBytes(kSet[i]);
  return b;
}


int g_renames = 0;

// Renames are counted from 1: the third fails, or the third and fourth (the
// first rename of the undoing). Later ones, the test's shots, go through.
bool FailThirdRename(FileStep step) { return step != FileStep::kRename || ++g_renames != 3; }
bool FailThirdAndFourthRename(FileStep step) {
  if (step != FileStep::kRename) return true;
  ++g_renames;
  return g_renames != 3 && g_renames != 4;
}

class SaveSetTest : public FilesTest {
 protected:
  void TearDown() override {
    SetDiskRoomForTest(-1);
    SetFileStepHookForTest(nullptr);
    FilesTest::TearDown();
  }

  // A blank map with its generated sheet, saved.
  void SaveOldSet() {
    SetBlankMap(s);
    s.TilesFileName = "maptiles";
    OpenTileSheet(s, "maptiles");
    Input().Key(13);   // the saved notice
    ASSERT_TRUE(SaveMapData(s, "maptiles"));
    old = ReadSet();
  }

  // A change that reaches all three files.
  void ChangeMap() {
    s.MapTerrain.At(3, 4) = 2;
    SetMapColour(s, 40, 1, 2, 3);
  }

  SetBytes old;
};

// A tmpfs of 600 KB holds the old set (484 KB in pages) and the new map and
// palette files, but not the new sheet; where no tmpfs can be mounted the
// writer's disk is made as small.
TEST_F(SaveSetTest, AFullDiskDuringTheSheetLeavesTheOldSetAndSaysNotSaved) {
  SaveOldSet();
  bool mounted = MountSmallDisk(600);
  RecordProperty("full_disk", mounted ? "tmpfs" : "writer seam");
  if (mounted) {
    for (const char* file : kSet) fs::copy_file(file, std::string("disk/") + file);
    fs::current_path("disk");
  } else {
    SetDiskRoomForTest(static_cast<int64_t>(old.file[0].size() + old.file[1].size() + 4096));
  }
  ChangeMap();

  std::string shot = QueueShot("box.bmp");
  Input().Key(13);
  EXPECT_FALSE(SaveMapData(s, "maptiles"));

  EXPECT_TRUE(ReadSet() == old);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  EXPECT_TRUE(BoxShown(shot, {"Map not saved", "maptiles.bmp was not written:",
                              "No space left on device", ""}));
  if (mounted) {
    fs::current_path(folder);
    EXPECT_TRUE(UnmountSmallDisk()) << std::strerror(errno);
  }
}

// Left out on Windows, each named in tests/windows-excluded.txt: symbolic
// links and permission bits are POSIX's.
#ifndef _WIN32
TEST_F(SaveSetTest, LinksPlantedAtEveryScratchNameAreNeverWrittenThrough) {
  char outside[] = "/tmp/atlas-victim-XXXXXX";
  ASSERT_NE(::mkdtemp(outside), nullptr);
  std::string victim = std::string(outside) + "/precious";
  std::vector<uint8_t> precious = {'k', 'e', 'e', 'p'};
  WriteBytes(victim, precious);
  SaveOldSet();

  int pid = static_cast<int>(::getpid());
  std::vector<std::string> planted = {SaveJournalName("maptiles"), MapLockName("maptiles"),
                                      "maptiles.bin.tmp", "default.map.tmp"};
  for (const char* file : {"maptiles.bin", "maptiles.pal", "maptiles.bmp",
                           ".atlas-journal-maptiles", "default.map", "tempPAL.txt",
                           "Screen01.bmp"}) {
    for (int n = 0; n < 4; ++n) {
      planted.push_back(ScratchName(ScratchKind::kNew, file, pid, n));
      planted.push_back(ScratchName(ScratchKind::kOld, file, pid, n));
    }
  }
  for (const std::string& name : planted) {
    fs::remove(name);
    fs::create_symlink(victim, name);
  }

  ChangeMap();
  Input().Key(13);
  ASSERT_TRUE(SaveMapData(s, "maptiles"));
  Input().Key(13);   // YES
  MakeDefaultDialog(s, "maptiles");
  // The editors' scratch palette and a picture of the series.
  ASSERT_TRUE(SavePaletteText("tempPAL.txt"));
  ASSERT_TRUE(ExportBmp("Screen01.bmp"));

  EXPECT_EQ(ReadBytes(victim), precious);
  EXPECT_EQ(ReadBytes("tempPAL.txt"), EncodePaletteText());
  EXPECT_EQ(ReadBytes("Screen01.bmp"), DrawingPageBmp());
  std::vector<int16_t> words;
  EXPECT_EQ(DecodeMapData(ReadBytes("maptiles.bin"), words), "");
  EXPECT_EQ(ReadBytes("maptiles.bin"), EncodeMapData(s));
  EXPECT_EQ(ReadBytes("maptiles.pal"), EncodePaletteText());
  EXPECT_EQ(ReadBytes("default.map"), (std::vector<uint8_t>{'m', 'a', 'p', 't', 'i', 'l', 'e',
                                                            's', '\r', '\n'}));
  fs::remove_all(outside);
}

TEST_F(SaveSetTest, SavedFilesKeepThePermissionsTheUserGaveThem) {
  SaveOldSet();
  const mode_t modes[3] = {0600, 0640, 0604};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(::chmod(kSet[i], modes[i]), 0);
  ChangeMap();
  Input().Key(13);
  ASSERT_TRUE(SaveMapData(s, "maptiles"));
  for (int i = 0; i < 3; ++i) {
    struct stat st {};
    ASSERT_EQ(::stat(kSet[i], &st), 0);
    EXPECT_EQ(st.st_mode & 0777, modes[i]) << kSet[i];
  }
  EXPECT_FALSE(ReadSet() == old);
}
#endif

TEST_F(SaveSetTest, AReadOnlyFileStopsTheWholeSaveBeforeAnythingIsWritten) {
  for (const char* file : kSet) {
    SCOPED_TRACE(file);
    SaveOldSet();
    ChangeMap();
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    std::string shot = QueueShot("box.bmp");
    Input().Key(13);
    EXPECT_FALSE(SaveMapData(s, "maptiles"));
    EXPECT_TRUE(ReadSet() == old);
    EXPECT_TRUE(BoxShown(shot, {"Map not saved", std::string(file) + " was not written:",
                                "the file is read-only", ""}));
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
  }
}

// Renames: the journal's own, then the map file, palette file and sheet.
TEST_F(SaveSetTest, AFailedRenamePutsBackWhatWasReplacedOrSaysWhatWasNot) {
  struct Case {
    const char* name;
    FileStepHook hook;
    bool undone;
  } cases[] = {
      {"palette fails, map file put back", FailThirdRename, true},
      {"palette fails, map file cannot go back", FailThirdAndFourthRename, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveOldSet();
    ChangeMap();
    SetBytes next;
    next.file[0] = EncodeMapData(s);
    s.Saved.reset();   // unsaved again
    g_renames = 0;
    SetFileStepHookForTest(c.hook);
    std::string shot = QueueShot("box.bmp");
    Input().Key(13);
    EXPECT_FALSE(SaveMapData(s, "maptiles"));
    SetFileStepHookForTest(nullptr);

    if (c.undone) {
      EXPECT_TRUE(ReadSet() == old);
      EXPECT_TRUE(BoxShown(shot, {"Map not saved", "maptiles.pal was not written:",
                                  "Input/output error", ""}));
    } else {
      EXPECT_EQ(ReadBytes("maptiles.bin"), next.file[0]);
      EXPECT_EQ(ReadBytes("maptiles.pal"), old.file[1]);
      EXPECT_EQ(ReadBytes("maptiles.bmp"), old.file[2]);
      EXPECT_TRUE(BoxShown(shot, {"Map only partly saved: the old files could",
                                  "not all be put back. New: maptiles.bin",
                                  "maptiles.pal: Input/output error", ""}));
    }
    // Neither leaves a journal for the next start to act on.
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  }
}

TEST_F(SaveSetTest, BackupsAskedForKeepTheOldFileAndStay) {
  SaveOldSet();
  SaveSet set("maptiles");
  set.Add("maptiles.bin", {1, 2, 3}, "maptiles.bin.bak");
  set.Add("maptiles.pal", {4, 5});
  SaveOutcome out = set.Commit();
  ASSERT_TRUE(out.saved) << out.file << ": " << out.why;
  EXPECT_EQ(ReadBytes("maptiles.bin.bak"), old.file[0]);
  EXPECT_EQ(ReadBytes("maptiles.bin"), (std::vector<uint8_t>{1, 2, 3}));

  // A backup name already taken stops the save: nothing is replaced.
  SaveSet again("maptiles");
  again.Add("maptiles.pal", {6}, "maptiles.bin.bak");
  out = again.Commit();
  EXPECT_FALSE(out.saved);
  EXPECT_EQ(ReadBytes("maptiles.pal"), (std::vector<uint8_t>{4, 5}));
  EXPECT_EQ(ReadBytes("maptiles.bin.bak"), old.file[0]);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// Journals and scratch files as a crash leaves them, and what the next start makes of them.
TEST_F(SaveSetTest, TheNextStartFinishesJournalsAndClearsDeadWritersScratch) {
  auto put = [](const std::string& file, const std::string& text) {
    WriteBytes(file, std::vector<uint8_t>(text.begin(), text.end()));
  };
  auto text = [](const std::string& file) {
    std::vector<uint8_t> b = ReadBytes(file);
    return std::string(b.begin(), b.end());
  };
  const int dead = 999999;   // above any process id the system hands out
  const int alive = OtherRunningProcessId();
  std::string newA = ScratchName(ScratchKind::kNew, "a.bin", dead, 0);
  std::string oldA = ScratchName(ScratchKind::kOld, "a.bin", dead, 0);
  std::string newB = ScratchName(ScratchKind::kNew, "a.bmp", dead, 0);

  // Killed after the first rename: the journal finishes the second.
  put("a.bin", "new bin");
  put(oldA, "old bin");
  put(newB, "new bmp");
  put("a.bmp", "old bmp");
  WriteBytes(SaveJournalName("a"), EncodeJournal({{"a.bin", newA, oldA}, {"a.bmp", newB, ""}}));
  // Killed before its journal: scratch of a dead writer; a running one's stays.
  std::string stray = ScratchName(ScratchKind::kNew, "b.pal", dead, 3);
  std::string running = ScratchName(ScratchKind::kNew, "b.pal", alive, 0);
  put(stray, "x");
  put(running, "y");
  put("b.pal", "old pal");
  // Not ours: a journal pointing out of the folder is left as it is.
  put("target", "keep");
  put(".atlas-journal-c", "orbelin-atlas save journal\n../target\t.atlas-new-1-0-../target\t-\nend\n");

  EXPECT_EQ(FinishInterruptedSaves(), std::vector<std::string>{});

  EXPECT_EQ(text("a.bin"), "new bin");
  EXPECT_EQ(text("a.bmp"), "new bmp");
  EXPECT_EQ(text("b.pal"), "old pal");
  EXPECT_EQ(text("target"), "keep");
  EXPECT_TRUE(fs::exists(running));
  std::vector<std::string> left = Leftovers();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".atlas-journal-c", running}));
}

TEST_F(SaveSetTest, AJournalWhoseNewFilesAreLostIsUndone) {
  const int dead = 999999;
  std::string newA = ScratchName(ScratchKind::kNew, "a.bin", dead, 0);
  std::string oldA = ScratchName(ScratchKind::kOld, "a.bin", dead, 0);
  std::string newB = ScratchName(ScratchKind::kNew, "a.pal", dead, 0);
  WriteBytes(oldA, {'o'});
  WriteBytes(newA, {'n'});
  // a.bin was renamed away and a.pal's new file is gone: nothing to finish.
  WriteBytes(SaveJournalName("a"), EncodeJournal({{"a.bin", newA, oldA}, {"a.pal", newB, ""}}));
  EXPECT_EQ(FinishInterruptedSaves(), std::vector<std::string>{});
  EXPECT_EQ(ReadBytes("a.bin"), std::vector<uint8_t>{'o'});
  EXPECT_FALSE(fs::exists("a.pal"));
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// A journal and scratch files can arrive from elsewhere (a map folder
// unpacked from an archive): recovery never destroys a file the journal holds
// no copy of.
TEST_F(SaveSetTest, AJournalNeverDestroysAFileItHoldsNoCopyOf) {
  const int dead = 999999;
  const std::string newBin = ScratchName(ScratchKind::kNew, "maptiles.bin", dead, 0);
  const std::string oldBin = ScratchName(ScratchKind::kOld, "maptiles.bin", dead, 0);
  const std::string newPal = ScratchName(ScratchKind::kNew, "maptiles.pal", dead, 0);
  const std::vector<uint8_t> mine = {'m', 'i', 'n', 'e'};
  auto journal = [&](std::vector<JournalEntry> entries) {
    WriteBytes(SaveJournalName("maptiles"), EncodeJournal(entries));
  };

  // Only a journal: undoing it would remove the map file. Nothing is touched.
  WriteBytes("maptiles.bin", mine);
  journal({{"maptiles.bin", newBin, ""}, {"maptiles.pal", newPal, ""}});
  EXPECT_EQ(FinishInterruptedSaves(),
            (std::vector<std::string>{"An interrupted save could not be finished:", "maptiles.bin",
                                      "Its files are left as they are.", ""}));
  EXPECT_EQ(ReadBytes("maptiles.bin"), mine);
  fs::remove(SaveJournalName("maptiles"));

  // A journal and new content, with no old copy or one of other bytes: the
  // new content goes in, the file it replaces is kept beside it.
  for (bool foreignCopy : {false, true}) {
    WriteBytes("maptiles.bin", mine);
    WriteBytes(newBin, {'n'});
    if (foreignCopy) WriteBytes(oldBin, {'o'});
    journal({{"maptiles.bin", newBin, foreignCopy ? oldBin : ""}});
    EXPECT_EQ(FinishInterruptedSaves(), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes("maptiles.bin"), std::vector<uint8_t>{'n'});
    EXPECT_EQ(ReadBytes("maptiles.bin.orig"), mine) << foreignCopy;
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    fs::remove("maptiles.bin.orig");
  }
}

TEST(SaveJournal, ReadsBackWhatItWroteAndRefusesAnythingElse) {
  std::vector<JournalEntry> entries = {{"m.bin", ".atlas-new-5-0-m.bin", ".atlas-old-5-1-m.bin"},
                                       {"m.bmp", ".atlas-new-5-0-m.bmp", ""}};
  std::vector<JournalEntry> back;
  ASSERT_TRUE(DecodeJournal(EncodeJournal(entries), back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].oldCopy, ".atlas-old-5-1-m.bin");
  EXPECT_EQ(back[1].oldCopy, "");

  std::string whole(reinterpret_cast<const char*>(EncodeJournal(entries).data()),
                    EncodeJournal(entries).size());
  for (const std::string& bad : {
           whole.substr(0, whole.size() - 4),                                   // cut short
           std::string("orbelin-atlas save journal\nend\n"),                    // no entries
           std::string("orbelin-atlas save journal\nm.bin\t.atlas-new-5-0-x.bin\t-\nend\n"),
           std::string("orbelin-atlas save journal\n/etc/x\t.atlas-new-5-0-x\t-\nend\n"),
           std::string("orbelin-atlas save journal\nm.bin\tm.pal\t-\nend\n"),
       }) {
    EXPECT_FALSE(DecodeJournal(std::vector<uint8_t>(bad.begin(), bad.end()), back)) << bad;
  }
}

}  // namespace

namespace {

// Another editor holds the map's lock: this one is told when it opens the
// map, asked when it saves, and may go on.
TEST_F(SaveSetTest, ASecondEditorIsToldAtStartAndAskedBeforeItSaves) {
  SaveOldSet();
  EditorMapLock().Close();   // this editor has not opened the map yet
  FileLock other;
  ASSERT_TRUE(other.Open(MapLockName("maptiles")));
  ASSERT_TRUE(other.TryHoldOpen());

  std::string shot = QueueShot("start.bmp");
  Input().Key(13);
  OpenMapData(s, "maptiles");
  EXPECT_TRUE(BoxShown(shot, {"This map is open in another editor:", "maptiles.bin",
                              "What either of you saves replaces the other's.", ""}));

  ChangeMap();
  shot = QueueShot("cancel.bmp");
  Input().Key(9);    // CANCEL
  Input().Key(13);
  EXPECT_FALSE(SaveMapData(s, "maptiles"));
  EXPECT_TRUE(BoxShown(shot, {"This map is open in another editor:", "maptiles.bin",
                              "Save it here all the same?", ""}));
  EXPECT_TRUE(ReadSet() == old);

  Input().Key(13);   // SAVE
  Input().Key(13);   // the saved notice
  EXPECT_TRUE(SaveMapData(s, "maptiles"));
  EXPECT_FALSE(ReadSet() == old);

  // Once the other editor has gone, saving asks nothing.
  other.Close();
  ChangeMap();
  SetMapColour(s, 41, 4, 5, 6);
  SetBytes before = ReadSet();
  Input().Key(13);   // the saved notice
  EXPECT_TRUE(SaveMapData(s, "maptiles"));
  EXPECT_FALSE(ReadSet() == before);
}

// A save of another editor that does not end in time stops this one unharmed.
TEST_F(SaveSetTest, AnotherEditorsSaveInProgressStopsThisOneBeforeAnythingIsReplaced) {
  SaveOldSet();
  FileLock other;
  ASSERT_TRUE(other.Open(MapLockName("maptiles")));
  ASSERT_EQ(other.HoldSaving(), FileLock::Saving::kHeld);
  ChangeMap();
  std::string shot = QueueShot("busy.bmp");
  Input().Key(13);
  EXPECT_FALSE(SaveMapData(s, "maptiles"));
  EXPECT_TRUE(BoxShown(shot, {"Map not saved", "maptiles.bin was not written:",
                              "another editor is saving this map", ""}));
  EXPECT_TRUE(ReadSet() == old);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

}  // namespace

namespace {

bool FailRenames(FileStep step) { return step != FileStep::kRename; }

// A journal the start cannot finish is kept with its files, and the user told.
TEST_F(SaveSetTest, AJournalThatCannotBeFinishedIsKeptAndNamed) {
  const int dead = 999999;
  std::string newA = ScratchName(ScratchKind::kNew, "a.bin", dead, 0);
  std::string oldA = ScratchName(ScratchKind::kOld, "a.bin", dead, 0);
  WriteBytes("a.bin", {'o'});
  WriteBytes(oldA, {'o'});
  WriteBytes(newA, {'n'});
  WriteBytes(SaveJournalName("a"), EncodeJournal({{"a.bin", newA, oldA}}));
  SetFileStepHookForTest(FailRenames);
  EXPECT_EQ(FinishInterruptedSaves(),
            (std::vector<std::string>{"An interrupted save could not be finished:", "a.bin",
                                      "Its files are left as they are.", ""}));
  SetFileStepHookForTest(nullptr);
  std::vector<std::string> left = Leftovers();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{SaveJournalName("a"), newA, oldA}));
  // Once the rename can be done, the next start finishes it.
  EXPECT_EQ(FinishInterruptedSaves(), std::vector<std::string>{});
  EXPECT_EQ(ReadBytes("a.bin"), std::vector<uint8_t>{'n'});
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

}  // namespace

// Left out on Windows (named in tests/windows-excluded.txt): it plants
// symbolic links.
#ifndef _WIN32
namespace {

// A process id no process can have: ids are handed out below the system's maximum.
int DeadPid() {
  std::ifstream in("/proc/sys/kernel/pid_max");
  int max = 0;
  in >> max;
  return max > 0 ? max : 4194304;
}

// What a crash of an earlier writer left is cleared at the next start, for
// the map it opens; links, folders and names that only look alike stay.
TEST(StartUpCleaning, RemovesOnlyTheEarlierWritersScratchOfTheMapItOpens) {
  const std::string folder = FreshFolder("earlier_scratch");
  const std::string outside = FreshFolder("earlier_scratch_outside") + "/target";
  const std::string dead = std::to_string(DeadPid());
  const std::string alive = std::to_string(::getpid());
  ASSERT_EQ(::kill(DeadPid(), 0), -1);
  WriteBytes(folder + "/default.map", {'a', 't', 'l', 'a', 's', '\r', '\n'});
  WriteBytes(outside, {'k', 'e', 'e', 'p'});

  const std::vector<std::string> removed = {
      "atlas.bin.tmp", "atlas.bmp.tmp" + dead + "-0", "atlas.pal.tmp" + dead + "-17",
      "tempPAL.txt.tmp" + dead + "-3"};
  const std::vector<std::string> kept = {
      "atlas.bmp.tmp" + alive + "-0",    // its writer still runs
      "maptiles.bin.tmp",                // another map's
      "atlas.bin.tmp" + dead + "-0",     // forms those files never had
      "atlas.pal.tmp",
      "atlas.bmp.tmp" + dead,            // not exactly the form
      "atlas.bmp.tmp" + dead + "-0x",
      "atlas.bmp.tmp" + dead + "-",
      "atlas.bmp.tmp-" + dead + "-0",
      "atlas.bmp.tmp+" + dead + "-0",
      "atlas.bmp.tmp0" + dead + "-0",
      "atlas.bmp.tmp0-0",
      "atlas.bmp.tmp" + dead + "-0.bmp",
      "atlas.bin.tmp~",
      "xatlas.bin.tmp",
      "Atlas.bin.tmp",
      "atlas.bmp.tmp99999999999999999999-0"};
  for (const std::string& name : removed) WriteBytes(folder + "/" + name, {'x'});
  for (const std::string& name : kept) WriteBytes(folder + "/" + name, {'x'});
  // Under names that would go as files: links (one to a file outside) and a folder.
  const std::vector<std::string> links = {"default.map.tmp", "atlas.bmp.tmp" + dead + "-1"};
  for (const std::string& name : links) fs::create_symlink(outside, folder + "/" + name);
  const std::string dir = "tempPAL.txt.tmp" + dead + "-0";
  fs::create_directory(folder + "/" + dir);
  fs::create_symlink(folder + "/" + dir, folder + "/atlas.pal.tmp" + dead + "-0");

  ReplayRun run = RunReplay(folder, kOpenBlank);
  ASSERT_EQ(run.status, 0) << run.output;

  for (const std::string& name : removed) EXPECT_FALSE(fs::exists(folder + "/" + name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(folder + "/" + name)) << name;
  for (const std::string& name : links) {
    EXPECT_TRUE(fs::is_symlink(folder + "/" + name)) << name;
  }
  EXPECT_TRUE(fs::is_symlink(folder + "/atlas.pal.tmp" + dead + "-0"));
  EXPECT_TRUE(fs::is_directory(folder + "/" + dir));
  EXPECT_EQ(ReadBytes(outside), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
}

}  // namespace
#endif
