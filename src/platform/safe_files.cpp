// The one safe file writer and reader.
#include "platform/safe_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

namespace {

constexpr size_t kChunk = 64 * 1024;
constexpr int kNameTries = 1000;
constexpr size_t kCopyCap = 64u << 20;   // far above any file the program keeps

// The bytes of the files a HeldReads read.
std::map<std::string, std::vector<uint8_t>> g_held;

// Test seams only; the program never sets them.
int64_t g_diskRoom = -1;
FileStepHook g_stepHook = nullptr;

// False when a test's hook makes this step fail.
bool StepAllowed(FileStep step) {
  if (!g_stepHook || g_stepHook(step)) return true;
  errno = EIO;
  return false;
}

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

bool FailErrno(std::string* error, int err) { return Fail(error, std::strerror(err)); }

std::string FolderOf(const std::string& file) {
  std::string parent = std::filesystem::path(file).parent_path().string();
  return parent.empty() ? "." : parent;
}

std::string BareName(const std::string& file) {
  return std::filesystem::path(file).filename().string();
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    if (!StepAllowed(FileStep::kData)) return false;
    size_t want = std::min(size, kChunk);
    if (g_diskRoom >= 0) {
      want = std::min<size_t>(want, static_cast<size_t>(g_diskRoom));
      if (want == 0) {
        errno = ENOSPC;
        return false;
      }
    }
    ssize_t n = ::write(fd, data, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (g_diskRoom >= 0) g_diskRoom -= n;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Exclusive, never through a link: a name planted by someone else is passed by.
int CreateFresh(ScratchKind kind, const std::string& file, mode_t mode, std::string& name) {
  for (int n = 0; n < kNameTries; ++n) {
    name = ScratchName(kind, file, static_cast<int>(::getpid()), n);
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Data, flush, close; the file is removed again when any of it fails.
bool FillAndClose(int fd, const std::string& name, const std::vector<uint8_t>& bytes,
                  std::string* error) {
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  if (ok) ok = StepAllowed(FileStep::kFlush) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(name.c_str());
    return FailErrno(error, err);
  }
  return true;
}

// The permissions of the file being replaced; 0 when there is none.
mode_t OldMode(const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return st.st_mode & 0777;
}

ReadFault ReadCapped(const std::string& file, size_t cap, std::vector<uint8_t>& bytes,
                     std::string* error) {
  bytes.clear();
  // O_NONBLOCK: a pipe under the file's name must not hang the program.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    int err = errno;
    Fail(error, std::strerror(err));
    return err == ENOENT ? ReadFault::kMissing : ReadFault::kFailed;
  }
  struct stat st {};
  ReadFault fault = ReadFault::kNone;
  if (::fstat(fd, &st) != 0) {
    fault = ReadFault::kFailed;
    FailErrno(error, errno);
  } else if (!S_ISREG(st.st_mode)) {
    fault = ReadFault::kFailed;
    Fail(error, "not a regular file");
  } else if (static_cast<uint64_t>(st.st_size) > cap) {
    fault = ReadFault::kTooLarge;
    Fail(error, "the file is larger than any valid one");
  }
  if (fault != ReadFault::kNone) {
    ::close(fd);
    return fault;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Reading on one byte past the cap tells a file that grew since fstat.
  bytes.reserve(std::min(static_cast<size_t>(st.st_size), cap) + 1);
  uint8_t buffer[kChunk];
  while (bytes.size() <= cap) {
    ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, cap + 1 - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      fault = ReadFault::kFailed;
      FailErrno(error, errno);
      break;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  if (fault == ReadFault::kNone && bytes.size() > cap) {
    fault = ReadFault::kTooLarge;
    Fail(error, "the file is larger than any valid one");
  }
  if (fault != ReadFault::kNone) bytes.clear();
  return fault;
}

bool CopyInto(const std::string& file, const std::string& copy, std::string* error) {
  std::vector<uint8_t> bytes;
  if (ReadCapped(file, kCopyCap, bytes, error) != ReadFault::kNone) return false;
  mode_t mode = OldMode(file);
  int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  mode ? mode : 0666);
  if (fd < 0) return FailErrno(error, errno);
  return FillAndClose(fd, copy, bytes, error);
}

}  // namespace

HeldReads::~HeldReads() { g_held.clear(); }

void HeldReads::Hold(const std::vector<Wanted>& files) {
  g_held.clear();
  for (const Wanted& w : files) {
    std::vector<uint8_t> bytes;
    if (ReadCapped(w.file, w.cap, bytes, nullptr) == ReadFault::kNone) {
      g_held[w.file] = std::move(bytes);
    }
  }
}

ReadFault ReadFileCapped(const std::string& file, size_t cap, std::vector<uint8_t>& bytes,
                         std::string* error) {
  std::string why;
  auto held = g_held.find(file);
  ReadFault fault = ReadFault::kNone;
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
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    return FailErrno(error, errno);
  }
  if (!S_ISREG(st.st_mode)) return Fail(error, "it is not a regular file");
  // Checked by the bits too: the owner of every file may write it regardless.
  if ((st.st_mode & 0222) == 0) return Fail(error, "the file is read-only");
  if (::access(file.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS)) {
    return Fail(error, "the file is read-only");
  }
  return true;
}

int OpenScratchFor(const std::string& file, std::string& scratch, std::string* error) {
  mode_t mode = OldMode(file);
  int fd = CreateFresh(ScratchKind::kNew, file, 0666, scratch);
  int err = errno;
  // The umask has had its say over a new file; an old one keeps its own.
  if (fd >= 0 && mode != 0 && ::fchmod(fd, mode) != 0) {
    err = errno;
    ::close(fd);
    ::unlink(scratch.c_str());
    fd = -1;
  }
  if (fd < 0) {
    scratch.clear();
    FailErrno(error, err);
  }
  return fd;
}

bool StageFile(const std::string& file, const std::vector<uint8_t>& bytes, StagedFile& staged,
               std::string* error) {
  staged.file = file;
  int fd = OpenScratchFor(file, staged.scratch, error);
  if (fd < 0) return false;
  return FillAndClose(fd, staged.scratch, bytes, error);
}

bool PutInPlace(const StagedFile& staged, std::string* error) {
  if (!StepAllowed(FileStep::kRename) ||
      ::rename(staged.scratch.c_str(), staged.file.c_str()) != 0) {
    return FailErrno(error, errno);
  }
  g_held.erase(staged.file);
  return true;
}

bool SyncFolderOf(const std::string& file) {
  if (!StepAllowed(FileStep::kFolderFlush)) return false;
  int fd = ::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool RemoveFile(const std::string& file) {
  if (!StepAllowed(FileStep::kRemove)) return false;
  return ::unlink(file.c_str()) == 0 || errno == ENOENT;
}

bool WriteFileSafely(const std::string& file, const std::vector<uint8_t>& bytes,
                     std::string* error) {
  std::string why;
  StagedFile staged;
  bool ok = CheckReplaceable(file, &why) && StageFile(file, bytes, staged, &why);
  if (ok && !PutInPlace(staged, &why)) {
    ::unlink(staged.scratch.c_str());
    ok = false;
  }
  if (!ok) return Fail(error, "Cannot write " + file + ": " + why);
  SyncFolderOf(file);
  return true;
}

bool WriteNewFile(const std::string& file, const std::vector<uint8_t>& bytes, bool& taken,
                  std::string* error) {
  taken = false;
  std::string why;
  StagedFile staged;
  if (!StageFile(file, bytes, staged, &why)) return Fail(error, "Cannot write " + file + ": " + why);
  // A second link puts the whole file in place and, unlike a rename, never
  // over a name that is taken.
  int err = ::link(staged.scratch.c_str(), file.c_str()) == 0 ? 0 : errno;
  ::unlink(staged.scratch.c_str());
  if (err != 0 && err != EEXIST && err != ENOENT && err != EACCES && err != ENOSPC) {
    // A disk without second links: the file is made exclusively and filled.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    err = fd >= 0 ? 0 : errno;
    if (fd >= 0 && !FillAndClose(fd, file, bytes, &why)) return Fail(error, "Cannot write " + file + ": " + why);
  }
  SyncFolderOf(file);
  taken = err == EEXIST;
  if (err != 0 && !taken) return Fail(error, "Cannot write " + file + ": " + std::strerror(err));
  return true;
}

bool KeepCopyAs(const std::string& file, const std::string& copy, std::string* error) {
  if (!StepAllowed(FileStep::kLink)) return FailErrno(error, errno);
  if (::link(file.c_str(), copy.c_str()) == 0) return true;
  // Only a disk without second links gets a real copy; a taken name is an error.
  if (errno == EEXIST || errno == ENOENT || errno == EACCES || errno == ENOSPC) {
    return FailErrno(error, errno);
  }
  return CopyInto(file, copy, error);
}

std::string FreeOldCopyName(const std::string& file) {
  std::string name;
  for (int n = 0; n < kNameTries; ++n) {
    name = ScratchName(ScratchKind::kOld, file, static_cast<int>(::getpid()), n);
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT) break;
  }
  return name;
}

std::string ScratchName(ScratchKind kind, const std::string& file, int pid, int n) {
  std::string bare = std::string(kind == ScratchKind::kNew ? ".atlas-new-" : ".atlas-old-") +
                     std::to_string(pid) + "-" + std::to_string(n) + "-" + BareName(file);
  std::string parent = std::filesystem::path(file).parent_path().string();
  return parent.empty() ? bare : parent + "/" + bare;
}

bool ParseScratchName(const std::string& name, ScratchKind& kind, int& pid, std::string& file) {
  const std::string kNewPrefix = ".atlas-new-", kOldPrefix = ".atlas-old-";
  if (name.compare(0, kNewPrefix.size(), kNewPrefix) == 0) {
    kind = ScratchKind::kNew;
  } else if (name.compare(0, kOldPrefix.size(), kOldPrefix) == 0) {
    kind = ScratchKind::kOld;
  } else {
    return false;
  }
  size_t at = kNewPrefix.size();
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
  for (unsigned char c : name) {
    if (c == '/' || c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

void SetDiskRoomForTest(int64_t bytes) { g_diskRoom = bytes; }

void SetFileStepHookForTest(FileStepHook hook) { g_stepHook = hook; }
