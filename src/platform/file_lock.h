// Advisory locks between editors working in the same folder.
//
// A lock file holds two locks: "open" (an editor has the map open; held for
// as long as it has) and "saving" (a save is putting its files in place; held
// for those few moments). They are open-file locks of the system: they vanish
// with the process that held them, however it ended, and they never stop an
// editor from reading or writing a file; they only tell. Built on the
// file-system seam's byte locks.
//
// The last user of a lock file removes it when it closes, holding both locks
// on the file its name still leads to. So whoever takes a lock checks, once
// it has it, that the name still leads to its file, and else opens the name
// anew: a lock on a removed file is no lock. A crash leaves the file behind,
// without locks, for the next editor to take over.
#pragma once

#include <string>

#include "platform/file_system.h"

class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { Close(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Opens the lock file, creating it when missing, never through a link; one
  // this user owns takes the group and read/write bits of guarded (the file
  // the lock is for), so whoever may write that may take a stale lock over.
  // False when it cannot be opened (the locks then answer false). Readers
  // make it too: a reader that found no lock file could not keep a save
  // that begins meanwhile from putting its files in place.
  bool Open(const std::string& file, const std::string& guarded = "");
  // Lets go of the locks; the lock file goes with them when nobody else
  // holds either lock on it.
  void Close();
  bool IsOpen() const { return fd_ != kNoFile; }
  const std::string& File() const { return file_; }

  // Takes the open lock when no other editor holds it; true when held.
  bool TryHoldOpen();
  bool HoldsOpen() const { return holdsOpen_; }

  // Waits, at most a few seconds, for another editor's save to finish and
  // takes the saving lock. kBusy: the other save went on longer than that;
  // kUnavailable: the lock file is not open or the system has no such locks.
  enum class Saving { kHeld, kBusy, kUnavailable };
  Saving HoldSaving();
  void ReleaseSaving();

 private:
  // The byte locked on the file the name leads to now: kNone, kBusy or kUnsupported.
  FsFault Take(int byte);
  bool StillNamed();
  bool Reopen();
  void RemoveWhenUnused();

  FsHandle fd_ = kNoFile;
  bool holdsOpen_ = false, holdsSaving_ = false;
  std::string file_, guarded_;
};

// The editor's own lock on the map it has open (one map at a time), released
// at KitStop.
FileLock& EditorMapLock();
