// The one way the program writes and reads its files, over the file-system
// seam (platform/file_system.h).
//
// Writing: the bytes go to a fresh scratch name beside the file, created
// exclusively and never through a link, with the old file's permissions (a
// new file gets 0666 less the umask); they are flushed to disk, renamed over
// the file, and the folder is flushed. A file the user made read-only is not
// replaced. A failure leaves the old file as it was and no scratch file.
//
// Scratch names: ".atlas-new-PID-N-FILE" for new content and
// ".atlas-old-PID-N-FILE" for a kept copy of old content, N the first number
// free. They start with a dot, so the file lists never show them, and carry
// the writer's process id, so a later start can tell its crashed leftovers
// from the files of an editor that is still running.
//
// Reading: a file larger than the caller's cap, or anything but a regular
// file, is refused by its size and kind before any of it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"

enum class ReadFault { kNone, kMissing, kTooLarge, kFailed };

// Reads the whole file into bytes. error gets a short reason when not kNone.
ReadFault ReadFileCapped(const std::string& file, size_t cap, std::vector<uint8_t>& bytes,
                         std::string* error);

// Files read at one moment: while a HeldReads lives, ReadFileCapped answers
// for each file it read from the bytes read then, so loaders that each read
// one file still see the files as they were together. A file that was
// missing or could not be read then is read from disk as always; putting a
// new file in place under a held name lets go of it. One at a time.
class HeldReads {
 public:
  struct Wanted {
    std::string file;
    size_t cap;
  };
  HeldReads() = default;
  ~HeldReads();
  HeldReads(const HeldReads&) = delete;
  HeldReads& operator=(const HeldReads&) = delete;
  // Reads the files now, each up to its cap.
  void Hold(const std::vector<Wanted>& files);
};

// Replaces file with bytes as described above; false with the reason.
bool WriteFileSafely(const std::string& file, const std::vector<uint8_t>& bytes,
                     std::string* error);
// Writes bytes as a new file, whole or not at all, and never over anything
// already at that name (taken: true, nothing written). False with the reason.
bool WriteNewFile(const std::string& file, const std::vector<uint8_t>& bytes, bool& taken,
                  std::string* error);

// --- the steps of a write, for saves of several files ------------------------

// False with the reason when file exists and must not be replaced: the user
// made it read-only, or it is no regular file. A missing file may be written.
bool CheckReplaceable(const std::string& file, std::string* error);

// The first of files whose owner a replace would not keep (the saver would
// own it): true with that file and its owner's name; false when there is none.
bool FileOfAnotherOwner(const std::vector<std::string>& files, std::string& file,
                        std::string& owner);

// New content under its scratch name, flushed, not yet in place.
struct StagedFile {
  std::string file;
  std::string scratch;
};
bool StageFile(const std::string& file, const std::vector<uint8_t>& bytes, StagedFile& staged,
               std::string* error);
// The scratch file StageFile fills, open for writing with file's permissions,
// for a writer that fills it itself (through Fs()); kNoFile with the reason.
FsHandle OpenScratchFor(const std::string& file, std::string& scratch, std::string* error);
// Renames the scratch file over its file; the folder is flushed by SyncFolderOf.
bool PutInPlace(const StagedFile& staged, std::string* error);
// Flushes the folder holding file, so renames and removals in it last.
bool SyncFolderOf(const std::string& file);
// Removes a file; false when it was there and could not be removed.
bool RemoveFile(const std::string& file);
// True when anything stands under the name, a dangling link too.
bool NameTaken(const std::string& file);
// True when the name, its link followed, leads to anything: a file, a folder,
// a pipe or a device. What is not a regular file is refused by the reader.
bool AnythingAt(const std::string& file);

// Keeps the current content of file under copy (an unused name: never one
// that exists, link or not): a second link when the disk allows it, else a
// flushed copy. False with the reason.
bool KeepCopyAs(const std::string& file, const std::string& copy, std::string* error);
// The first unused old-copy scratch name for file.
std::string FreeOldCopyName(const std::string& file);

// --- scratch names -----------------------------------------------------------
enum class ScratchKind { kNew, kOld };
std::string ScratchName(ScratchKind kind, const std::string& file, int pid, int n);
// Reads a bare scratch name (no folder): its writer's process id and the
// name of the file it belongs to. False for any other name.
bool ParseScratchName(const std::string& name, ScratchKind& kind, int& pid, std::string& file);
// A plain name of a file in a folder: no path (no slash, no backslash), no
// control characters.
bool IsPlainFileName(const std::string& name);
// The folder of a path ("." for a bare name) and the name in it.
std::string FolderOf(const std::string& file);
std::string BareName(const std::string& file);

// --- test seams --------------------------------------------------------------
// A disk with room for only so many more bytes of scratch data (-1: no limit);
// writes past it fail with "No space left on device" as a full disk's would.
void SetDiskRoomForTest(int64_t bytes);
// A hook run before every step of a write, so a test can stop the program
// anywhere inside a save or make one step fail (false: the step fails with
// "Input/output error"). Null: no hook.
enum class FileStep { kData, kFlush, kRename, kLink, kRemove, kFolderFlush };
using FileStepHook = bool (*)(FileStep step);
void SetFileStepHookForTest(FileStepHook hook);
