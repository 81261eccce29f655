// A save of several files in one step: the old set or the new set, never a mix.
//
//   SaveSet set("maptiles");                       // names its journal and lock
//   set.Add("maptiles.bin", MapBytes);
//   set.Add("maptiles.bmp", SheetBytes, "maptiles.bmp.bak");   // keep the old one
//   set.AddStaged(picture);                         // written by a streamed writer
//   SaveOutcome out = set.Commit();
//
// Commit first writes every file under a scratch name (platform/safe_files.h)
// and keeps a copy of each old file. Only when all of them are on disk does
// it write a small journal naming the renames; then it renames, flushes the
// folder and removes the journal and the copies. A start that finds a journal
// finishes the renames (FinishInterruptedSaves, below). A failed rename puts
// back the files already renamed. The files all lie in one folder, and the
// set's journal and lock beside them.
//
// The set's name picks its journal and lock: a map's saves use the map's name,
// other sets a name no map can have (one with a dot: "maptiles.tmx"), so no
// two kinds of set ever share a journal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/safe_files.h"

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
  explicit SaveSet(const std::string& setName) : setName_(setName) {}
  ~SaveSet();   // the scratch files of a set never committed are removed
  SaveSet(const SaveSet&) = delete;
  SaveSet& operator=(const SaveSet&) = delete;

  // keepOldAs: when the file exists, its old content is kept under that name
  // (which must be free) before anything is replaced; it stays after the save.
  void Add(const std::string& file, std::vector<uint8_t> bytes, const std::string& keepOldAs = "");
  // A file a writer has already written out in full under its scratch name
  // (flushed, not yet in place); from now on the set removes that scratch file
  // unless it goes in place.
  void AddStaged(const StagedFile& staged);

  // Nothing is replaced unless every file could be written first. A file the
  // user made read-only fails the whole save before anything is written.
  SaveOutcome Commit();

 private:
  struct Entry {
    std::string file, keepOldAs;
    std::vector<uint8_t> bytes;
    std::string scratch;     // new content, once written
    bool staged = false;     // handed in written
    std::string oldCopy;     // the old content's copy; empty when there was no file
    bool renamed = false;
  };
  std::string InFolder(const std::string& name) const;
  bool CheckAll(SaveOutcome& out);
  bool StageAll(SaveOutcome& out);
  bool KeepOldFiles(SaveOutcome& out);
  void RenameAll(SaveOutcome& out);
  bool UndoRenames();
  void RemoveScratch();

  std::string setName_;
  std::string folder_ = ".";
  std::vector<Entry> entries_;
};

// The journal and lock files of a set's saves (hidden names in its folder).
std::string SaveJournalName(const std::string& setName);
std::string MapLockName(const std::string& setName);
// Opens (making it when missing) the map's lock file: of the map data file's
// group and read/write bits, so whoever may save the map may use the lock.
bool OpenMapLock(FileLock& lock, const std::string& mapName);
// The same for any set in folder; an export's lock takes its Tiled map's bits.
bool OpenSetLock(FileLock& lock, const std::string& folder, const std::string& setName);

// At start-up, before any map is read: every journal a crashed save left is
// finished (or, when its new files are lost, undone), and scratch files whose
// writer is no longer running are removed. Returns the lines of a box for a
// journal that could not be finished; empty when all went well.
// folder: where to look; the current folder unless another is named.
std::vector<std::string> FinishInterruptedSaves(const std::string& folder = ".");

// At start-up, once the map's name is known: the scratch files that earlier
// versions of the writer left beside this map's files and default.map when
// they crashed ("maptiles.bin.tmp", "maptiles.bmp.tmp812-0", ...) are removed.
// Only regular files of exactly those names go, those carrying a process id
// only when no process of that id runs; nothing else is touched.
void RemoveEarlierWritersScratch(const std::string& mapName);
