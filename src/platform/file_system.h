// The file-system seam: the only door from the program to the disk.
//
// Everything above it (safe_files, streamed_file, file_lock and the file
// formats) is portable code; each platform gives one form of this interface
// (POSIX in fs_posix.cpp) and the tests give a fake that can forget, at a
// chosen step, all that is not yet durable.
//
// Durability, as every form must keep it:
// - data written to a file is durable once Flush on it has returned true;
// - a name made, renamed or removed in a folder is durable once FlushFolder
//   on that folder has returned true (Create, Rename, Remove, HardLink);
// - a crash before that may leave the old state, the new one, or for data
//   anything written so far: callers rename only flushed files into place.
// Paths are plain strings in the program's encoding, relative to the
// current folder or absolute, with '/' between folders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What went wrong, as a kind the program acts on plus the system's own code
// and text for the message (the text is what the user is shown).
enum class FsFault {
  kNone,
  kMissing,      // no such file or folder
  kExists,       // the name is taken (by anything, a link included)
  kNotRegular,   // a folder, pipe, device or link where a file is wanted
  kTooLarge,     // larger than the caller's cap
  kBusy,         // a lock another holder has
  kUnsupported,  // the disk or system cannot do it (no second links, no locks)
  kFailed,       // any other failure
};

struct FsError {
  FsFault fault = FsFault::kNone;
  int code = 0;       // the system's error number, 0 when none
  std::string text;   // the system's wording, e.g. "No space left on device"
};

enum class FsKind { kMissing, kRegular, kFolder, kLink, kOther };

struct FsInfo {
  FsKind kind = FsKind::kMissing;
  uint64_t size = 0;
  bool readOnly = false;   // its permissions, or the disk, refuse writing
  // Together they name the file on its disk: equal for two links to one file.
  uint64_t volume = 0, id = 0;
};

// An open file or lock file of one FileSystem; kNoFile when none.
using FsHandle = intptr_t;
constexpr FsHandle kNoFile = -1;

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // --- reading ---------------------------------------------------------------
  // The whole of a regular file, at most cap bytes. A folder, pipe or device
  // is refused with kNotRegular at once, never waited on (the kind is checked
  // on the opened file, so a swap of names in between cannot fool it); a
  // larger file with kTooLarge before any of it is read. bytes is empty on
  // failure.
  virtual bool ReadFile(const std::string& path, size_t cap, std::vector<uint8_t>& bytes,
                        FsError* error) = 0;
  // What stands under path. followLink false: a link is kLink itself.
  virtual FsInfo Inspect(const std::string& path, bool followLink) = 0;
  // What an open file (or lock file) is: its volume and id tell whether a
  // name still leads to it.
  virtual FsInfo InspectOpen(FsHandle file) = 0;
  // Whether a file Create makes with permissionsOf path gets path's owner:
  // true when it does, or when there is none to keep (no file there, no
  // owners on this system); else false with the owner's name in owner, so the
  // user can be asked before their file becomes the saver's.
  virtual bool ReplaceKeepsOwner(const std::string& path, std::string* owner) = 0;
  // The names in a folder, "." and ".." left out, in no particular order.
  virtual bool ListFolder(const std::string& folder, std::vector<std::string>& names,
                          FsError* error) = 0;
  virtual std::string CurrentFolder() = 0;
  // Makes path the current folder.
  virtual bool ChangeFolder(const std::string& path, FsError* error) = 0;

  // --- writing ---------------------------------------------------------------
  // Makes path as a new empty file open for writing: exclusively (kExists when
  // the name is taken, even by a dangling link), never through a link. It gets
  // the permissions and, where the system allows, the group and owner of
  // permissionsOf when that is a regular file (ReplaceKeepsOwner tells in
  // advance); else those of a new file (0666 less the umask on POSIX).
  // Durable after FlushFolder.
  virtual FsHandle Create(const std::string& path, const std::string& permissionsOf,
                          FsError* error) = 0;
  // All of size bytes at the end of what was written, or false (then how
  // much of it reached the file is unknown, and the file must be dropped).
  virtual bool Write(FsHandle file, const uint8_t* data, size_t size, FsError* error) = 0;
  // The file's data and size are durable when it returns true.
  virtual bool Flush(FsHandle file, FsError* error) = 0;
  // Closes a file or a lock file (its locks go with it). False when the
  // system reports a late write failure.
  virtual bool Close(FsHandle file, FsError* error) = 0;
  // Puts from in place of to at once, replacing what to named (a link there
  // is replaced, not followed). Durable after FlushFolder.
  virtual bool Rename(const std::string& from, const std::string& to, FsError* error) = 0;
  // Makes renames, new names and removals in folder durable.
  virtual bool FlushFolder(const std::string& folder, FsError* error) = 0;
  // Removes a file (or a link, not what it points to); true when it was not
  // there. Durable after FlushFolder.
  virtual bool Remove(const std::string& path, FsError* error) = 0;
  // A second name for existing's file; kExists when the name is taken,
  // kUnsupported when the disk has no second links (the caller copies).
  // Durable after FlushFolder.
  virtual bool HardLink(const std::string& existing, const std::string& name,
                        FsError* error) = 0;

  // A new folder, private to its user (0700 on POSIX); kExists when the name
  // is taken. Durable after FlushFolder of the folder holding it.
  virtual bool MakeFolder(const std::string& path, FsError* error) = 0;

  // --- locks between editors ---------------------------------------------------
  // Advisory locks on single bytes of a lock file, held by the open file, not
  // the process: they vanish with the file, however the program ended, and
  // never stop anyone from reading or writing. create: make the lock file when
  // missing. Never through a link. A lock file this user owns gets the read
  // and write bits and, where allowed, the group of permissionsOf (when that is
  // a regular file), so whoever may write that file may use its lock.
  virtual FsHandle OpenLockFile(const std::string& path, bool create,
                                const std::string& permissionsOf, FsError* error) = 0;
  // kNone: held; kBusy: another holder has it; kUnsupported: no such locks.
  virtual FsFault TryLock(FsHandle lockFile, int byte) = 0;
  virtual void Unlock(FsHandle lockFile, int byte) = 0;

  // --- processes, for scratch names --------------------------------------------
  virtual int ProcessId() = 0;
  // True when a process with that id may still run (when in doubt, true).
  virtual bool ProcessRunning(int pid) = 0;
};

// The system's own form (POSIX here; Windows and the browser bring theirs).
FileSystem& SystemFileSystem();
// The POSIX form itself, which the browser's form wraps.
FileSystem& PosixFileSystemForm();

// The seam the program uses: the system's, or a test's while it is set.
FileSystem& Fs();
// A test's file system in place of the system's until reset with nullptr.
void SetFileSystemForTest(FileSystem* fs);
