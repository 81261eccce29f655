// The one safe file writer and reader.
#include "platform/safe_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "platform/file_system.h"
#include "platform/path_names.h"

namespace {

constexpr size_t kChunk = 64 * 1024;
constexpr int kNameTries = 1000;
constexpr size_t kCopyCap = 64u << 20;   // far above any file the program keeps

// The bytes of the files a HeldReads read.
std::map<std::string, std::vector<uint8_t>> g_held;

// Test seams only; the program never sets them.
int64_t g_diskRoom = -1;
FileStepHook g_stepHook = nullptr;

// Always returns false, so a caller can set the reason and leave in one return statement. A null
// error drops the reason.
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

bool Fail(std::string* error, const FsError& e) { return Fail(error, e.text); }

// False with the reason when a test's hook makes this step fail.
bool StepAllowed(FileStep step, FsError* error) {
  if (!g_stepHook || g_stepHook(step)) return true;
  if (error) *error = FsError{FsFault::kFailed, EIO, std::strerror(EIO)};
  return false;
}

// Writes in pieces of at most 64 KiB and asks the test hook before each, so a test can stop inside
// the data: 150000 bytes go out as 65536, 65536 and 18928. With g_diskRoom at 100000 the second
// piece shrinks to 34464 and the third step fails with ENOSPC. Empty data succeeds without a step.
bool WriteAll(FsHandle fd, const uint8_t* data, size_t size, FsError* error) {
  while (size > 0) {
    if (!StepAllowed(FileStep::kData, error)) return false;
    size_t want = std::min(size, kChunk);
    if (g_diskRoom >= 0) {
      want = std::min<size_t>(want, static_cast<size_t>(g_diskRoom));
      if (want == 0) {
        if (error) *error = FsError{FsFault::kFailed, ENOSPC, std::strerror(ENOSPC)};
        return false;
      }
    }
    if (!Fs().Write(fd, data, want, error)) return false;
    if (g_diskRoom >= 0) g_diskRoom -= static_cast<int64_t>(want);
    data += want;
    size -= want;
  }
  return true;
}

// Exclusive, never through a link: a name planted by someone else is passed by.
FsHandle CreateFresh(ScratchKind kind, const std::string& file, std::string& name,
                     FsError* error) {
  FsError e;
  for (int n = 0; n < kNameTries; ++n) {
    name = ScratchName(kind, file, Fs().ProcessId(), n);
    FsHandle fd = Fs().Create(name, file, &e);
    // Only a taken name moves on to the next number. Any other fault, such as a missing folder,
    // would meet every number alike, so it ends the search at once.
    if (fd != kNoFile || e.fault != FsFault::kExists) {
      if (fd == kNoFile && error) *error = e;
      return fd;
    }
  }
  if (error) *error = e;
  return kNoFile;
}

// Data, flush, close; the file is removed again when any of it fails.
bool FillAndClose(FsHandle fd, const std::string& name, const std::vector<uint8_t>& bytes,
                  std::string* error) {
  FsError e;
  // The handle is used up here whatever happens. The flush is skipped after a failed write, but
  // the close still runs, and its error counts only when nothing failed before it, so the caller
  // sees the first cause. Removal comes after the close because Windows may refuse to remove a
  // file that is still open.
  bool ok = WriteAll(fd, bytes.data(), bytes.size(), &e);
  if (ok) ok = StepAllowed(FileStep::kFlush, &e) && Fs().Flush(fd, &e);
  FsError closing;
  if (!Fs().Close(fd, &closing) && ok) {
    ok = false;
    e = closing;
  }
  if (!ok) {
    Fs().Remove(name, nullptr);
    return Fail(error, e);
  }
  return true;
}

// Goes straight to the file system, past g_held. Hold fills g_held through it and CopyInto copies
// what is on disk now; ReadFileCapped is the one that looks in g_held first.
ReadFault ReadCapped(const std::string& file, size_t cap, std::vector<uint8_t>& bytes,
                     std::string* error) {
  FsError e;
  if (Fs().ReadFile(file, cap, bytes, &e)) return ReadFault::kNone;
  Fail(error, e);
  switch (e.fault) {
    case FsFault::kMissing: return ReadFault::kMissing;
    case FsFault::kTooLarge: return ReadFault::kTooLarge;
    default: return ReadFault::kFailed;
  }
}

// The old file is passed to Create as the source of the permissions, so the copy does not end up
// with wider ones. The whole file is held in memory, hence the cap.
bool CopyInto(const std::string& file, const std::string& copy, std::string* error) {
  std::vector<uint8_t> bytes;
  if (ReadCapped(file, kCopyCap, bytes, error) != ReadFault::kNone) return false;
  FsError e;
  FsHandle fd = Fs().Create(copy, file, &e);
  if (fd == kNoFile) return Fail(error, e);
  return FillAndClose(fd, copy, bytes, error);
}

}  // namespace

std::string FolderOf(const std::string& file) {
  size_t slash = file.find_last_of(kFolderSeparators);
  if (slash == std::string::npos) return ".";
  // A slash in first place is the root itself: "/a.map" gives "/", where cutting before the slash
  // would give an empty name.
  return slash == 0 ? "/" : file.substr(0, slash);
}

std::string BareName(const std::string& file) {
  size_t slash = file.find_last_of(kFolderSeparators);
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

// The bytes sit in one map for the whole program, not in the object, so the end of one HeldReads
// drops whatever is held.
HeldReads::~HeldReads() { g_held.clear(); }

void HeldReads::Hold(const std::vector<Wanted>& files) {
  g_held.clear();
  for (const Wanted& w : files) {
    std::vector<uint8_t> bytes;
    // A file that fails to read gets no entry, so ReadFileCapped later goes to disk for it and
    // reports the fault itself.
    if (ReadCapped(w.file, w.cap, bytes, nullptr) == ReadFault::kNone) {
      g_held[w.file] = std::move(bytes);
    }
  }
}

ReadFault ReadFileCapped(const std::string& file, size_t cap, std::vector<uint8_t>& bytes,
                         std::string* error) {
  std::string why;
  // The lookup is by the exact path text: a file held as "maps/a.map" is not found as
  // "./maps/a.map" and is then read from disk.
  auto held = g_held.find(file);
  ReadFault fault = ReadFault::kNone;
  // The caller's cap applies to held bytes too, as it may be smaller than the one given to Hold:
  // 80 bytes held under a cap of 100 are still too large for a cap of 50.
  if (held == g_held.end()) {
    fault = ReadCapped(file, cap, bytes, &why);
  } else if (held->second.size() > cap) {
    bytes.clear();
    fault = ReadFault::kTooLarge;
    why = "the file is larger than any valid one";
  } else {
    bytes = held->second;
  }
  if (fault != ReadFault::kNone) Fail(error, "Cannot read " + file + ": " + why);
  return fault;
}

bool CheckReplaceable(const std::string& file, std::string* error) {
  // Links are followed, so a link that leads to a folder or a device is refused by what it leads
  // to. The reasons are bare clauses because the callers put "Cannot write" and the file name in
  // front.
  FsInfo info = Fs().Inspect(file, true);
  if (info.kind == FsKind::kMissing) return true;
  if (info.kind != FsKind::kRegular) return Fail(error, "it is not a regular file");
  if (info.readOnly) return Fail(error, "the file is read-only");
  return true;
}

bool FileOfAnotherOwner(const std::vector<std::string>& files, std::string& file,
                        std::string& owner) {
  for (const std::string& f : files) {
    if (!Fs().ReplaceKeepsOwner(f, &owner)) {
      file = f;
      return true;
    }
  }
  return false;
}

FsHandle OpenScratchFor(const std::string& file, std::string& scratch, std::string* error) {
  FsError e;
  FsHandle fd = CreateFresh(ScratchKind::kNew, file, scratch, &e);
  if (fd == kNoFile) {
    // CreateFresh leaves the last name it tried here, which may be someone else's file. Clearing
    // it keeps a caller that removes its scratch file on failure from removing that one.
    scratch.clear();
    Fail(error, e);
  }
  return fd;
}

// On success the scratch file belongs to the caller, who must put it in place or remove it. On
// failure FillAndClose has already removed it.
bool StageFile(const std::string& file, const std::vector<uint8_t>& bytes, StagedFile& staged,
               std::string* error) {
  staged.file = file;
  FsHandle fd = OpenScratchFor(file, staged.scratch, error);
  if (fd == kNoFile) return false;
  return FillAndClose(fd, staged.scratch, bytes, error);
}

// A failure leaves the scratch file where it is, and removing it is the caller's job.
bool PutInPlace(const StagedFile& staged, std::string* error) {
  FsError e;
  if (!StepAllowed(FileStep::kRename, &e) || !Fs().Rename(staged.scratch, staged.file, &e)) {
    return Fail(error, e);
  }
  // Later reads must see the new content. This follows the rename, so a failed one keeps the held
  // bytes, which still match the file that was not replaced.
  g_held.erase(staged.file);
  return true;
}

bool SyncFolderOf(const std::string& file) {
  return StepAllowed(FileStep::kFolderFlush, nullptr) && Fs().FlushFolder(FolderOf(file), nullptr);
}

bool RemoveFile(const std::string& file) {
  return StepAllowed(FileStep::kRemove, nullptr) && Fs().Remove(file, nullptr);
}

bool NameTaken(const std::string& file) {
  return Fs().Inspect(file, false).kind != FsKind::kMissing;
}

bool AnythingAt(const std::string& file) {
  return Fs().Inspect(file, true).kind != FsKind::kMissing;
}

bool WriteFileSafely(const std::string& file, const std::vector<uint8_t>& bytes,
                     std::string* error) {
  std::string why;
  StagedFile staged;
  bool ok = CheckReplaceable(file, &why) && StageFile(file, bytes, staged, &why);
  if (ok && !PutInPlace(staged, &why)) {
    Fs().Remove(staged.scratch, nullptr);
    ok = false;
  }
  if (!ok) return Fail(error, "Cannot write " + file + ": " + why);
  // The new content already stands under the file's name, so the answer is true whatever the
  // folder flush reports.
  SyncFolderOf(file);
  return true;
}

// Also returns true when the name was taken and nothing was written, so a caller must look at
// taken before counting the file as saved.
bool WriteNewFile(const std::string& file, const std::vector<uint8_t>& bytes, bool& taken,
                  std::string* error) {
  taken = false;
  std::string why;
  StagedFile staged;
  if (!StageFile(file, bytes, staged, &why)) {
    return Fail(error, "Cannot write " + file + ": " + why);
  }
  // A second link puts the whole file in place and, unlike a rename, never
  // over a name that is taken.
  FsError e;
  bool ok = Fs().HardLink(staged.scratch, file, &e);
  // Both names lead to the same file, so dropping the scratch name leaves a linked file whole.
  // When the link failed, this is the cleanup.
  Fs().Remove(staged.scratch, nullptr);
  if (!ok && e.fault == FsFault::kUnsupported) {
    // A disk without second links: the file is made exclusively and filled.
    FsHandle fd = Fs().Create(file, "", &e);
    // The file fills under its final name here, and FillAndClose removes it again if that fails,
    // so no half-written file stays.
    ok = fd != kNoFile && FillAndClose(fd, file, bytes, &why);
    if (fd != kNoFile && !ok) e.text = why;
  }
  SyncFolderOf(file);
  taken = !ok && e.fault == FsFault::kExists;
  if (!ok && !taken) return Fail(error, "Cannot write " + file + ": " + e.text);
  return true;
}

// A second link keeps the old content only because files are replaced by a rename, which moves the
// name to a new file. Writing into the old file in place would change the copy as well.
bool KeepCopyAs(const std::string& file, const std::string& copy, std::string* error) {
  FsError e;
  if (!StepAllowed(FileStep::kLink, &e)) return Fail(error, e);
  if (Fs().HardLink(file, copy, &e)) return true;
  // Only a disk without second links gets a real copy; a taken name is an error.
  if (e.fault != FsFault::kUnsupported) return Fail(error, e);
  return CopyInto(file, copy, error);
}

// Only looks and reserves nothing, so the name can be taken before it is used; KeepCopyAs then
// reports an error.
std::string FreeOldCopyName(const std::string& file) {
  std::string name;
  for (int n = 0; n < kNameTries; ++n) {
    name = ScratchName(ScratchKind::kOld, file, Fs().ProcessId(), n);
    if (!NameTaken(name)) break;
  }
  return name;
}

// The scratch name keeps the file's folder, since a rename cannot cross file systems: "maps/a.map"
// with pid 412 and n 0 gives "maps/.atlas-new-412-0-a.map".
std::string ScratchName(ScratchKind kind, const std::string& file, int pid, int n) {
  std::string bare = std::string(kind == ScratchKind::kNew ? ".atlas-new-" : ".atlas-old-") +
                     std::to_string(pid) + "-" + std::to_string(n) + "-" + BareName(file);
  size_t slash = file.find_last_of(kFolderSeparators);
  return slash == std::string::npos ? bare : file.substr(0, slash + 1) + bare;
}

// Undoes ScratchName for a name without its folder: ".atlas-old-412-0-a.map" gives kOld, 412 and
// "a.map". The file name is all that follows the second number, so it may hold dashes itself. The
// outputs may be partly set when the answer is false.
bool ParseScratchName(const std::string& name, ScratchKind& kind, int& pid, std::string& file) {
  const std::string kNewPrefix = ".atlas-new-", kOldPrefix = ".atlas-old-";
  if (name.compare(0, kNewPrefix.size(), kNewPrefix) == 0) {
    kind = ScratchKind::kNew;
  } else if (name.compare(0, kOldPrefix.size(), kOldPrefix) == 0) {
    kind = ScratchKind::kOld;
  } else {
    return false;
  }
  // Both prefixes have 11 characters, so one start serves either kind.
  size_t at = kNewPrefix.size();
  // Reads one number and the dash after it, moving at past both. At most nine digits are taken, so
  // the value fits an int; a tenth digit stands where the dash must be and the name is refused.
  auto number = [&](long& value) {
    size_t start = at;
    while (at < name.size() && at - start < 9 && name[at] >= '0' && name[at] <= '9') ++at;
    if (at == start || at >= name.size() || name[at] != '-') return false;
    value = std::stol(name.substr(start, at - start));
    ++at;
    return true;
  };
  long p = 0, n = 0;
  if (!number(p) || !number(n) || p <= 0) return false;
  pid = static_cast<int>(p);
  file = name.substr(at);
  return IsPlainFileName(file);
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The bytes are taken as unsigned so that those of UTF-8 letters, 0x80 and up, do not turn
  // negative and count as control characters.
  for (unsigned char c : name) {
    if (std::strchr(kFolderSeparators, c) != nullptr || c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

void SetDiskRoomForTest(int64_t bytes) { g_diskRoom = bytes; }

void SetFileStepHookForTest(FileStepHook hook) { g_stepHook = hook; }
