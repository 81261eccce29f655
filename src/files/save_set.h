// A save of several files in one step: the old set or the new set, never a mix.
//
//   SaveSet set("maptiles");                       // names its journal and lock
//   set.Add("maptiles.bin", MapBytes);
//   set.Add("maptiles.bmp", SheetBytes, "maptiles.bmp.bak");   // keep the old one
//   SaveOutcome out = set.Commit();
//
// Commit first writes every file under a scratch name (platform/safe_files.h)
// and keeps a copy of each old file. Only when all of them are on disk does
// it write a small journal naming the renames; then it renames, flushes the
// folder and removes the journal and the copies. A start that finds a journal
// finishes the renames (FinishInterruptedSaves, below). A failed rename puts
// back the files already renamed. The files all lie in the current folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FileLock;

struct SaveOutcome {
  bool saved = false;
  std::string file;                   // the file a failure concerns
  std::string why;                    // its reason, for the box
  // After a failure that could not be undone: the files that hold new content.
  std::vector<std::string> replaced;
};

class SaveSet {
 public:
  explicit SaveSet(const std::string& mapName) : mapName_(mapName) {}

  // keepOldAs: when the file exists, its old content is kept under that name
  // (which must be free) before anything is replaced; it stays after the save.
  void Add(const std::string& file, std::vector<uint8_t> bytes, const std::string& keepOldAs = "");

  // Nothing is replaced unless every file could be written first. A file the
  // user made read-only fails the whole save before anything is written.
  SaveOutcome Commit();

 private:
  struct Entry {
    std::string file, keepOldAs;
    std::vector<uint8_t> bytes;
    std::string scratch;     // new content, once written
    std::string oldCopy;     // the old content's copy; empty when there was no file
    bool renamed = false;
  };
  bool CheckAll(SaveOutcome& out);
  bool StageAll(SaveOutcome& out);
  bool KeepOldFiles(SaveOutcome& out);
  void RenameAll(SaveOutcome& out);
  bool UndoRenames();
  void RemoveScratch();

  std::string mapName_;
  std::vector<Entry> entries_;
};

// The journal and lock files of a map's saves (hidden names in the current folder).
std::string SaveJournalName(const std::string& mapName);
std::string MapLockName(const std::string& mapName);
// Opens (making it when missing) the map's lock file: of the map data file's
// group and read/write bits, so whoever may save the map may use the lock.
bool OpenMapLock(FileLock& lock, const std::string& mapName);

// At start-up, before any map is read: every journal a crashed save left is
// finished (or, when its new files are lost, undone), and scratch files whose
// writer is no longer running are removed. Returns the lines of a box for a
// journal that could not be finished; empty when all went well.
std::vector<std::string> FinishInterruptedSaves();

// At start-up, once the map's name is known: the scratch files that earlier
// versions of the writer left beside this map's files and default.map when
// they crashed ("maptiles.bin.tmp", "maptiles.bmp.tmp812-0", ...) are removed.
// Only regular files of exactly those names go, those carrying a process id
// only when no process of that id runs; nothing else is touched.
void RemoveEarlierWritersScratch(const std::string& mapName);
