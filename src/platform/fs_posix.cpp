// The file-system seam on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file_system.h"

namespace {

// The most one read or write call is asked to move; ReadOpened also puts a buffer of this size on
// the stack.
constexpr size_t kChunk = 64 * 1024;

// Everything not listed becomes kFailed. HardLink and TryLock need finer answers, so they look at
// the error number themselves.
FsFault FaultOf(int err) {
  switch (err) {
    case ENOENT: return FsFault::kMissing;
    case EEXIST: return FsFault::kExists;
    case EISDIR: return FsFault::kNotRegular;
    default: return FsFault::kFailed;
  }
}

// The result is false on every path, so a caller can report and return in one expression; those
// that return a handle follow it with a comma and kNoFile. error may be null.
bool Fail(FsError* error, FsFault fault, int code, const std::string& text) {
  if (error) *error = FsError{fault, code, text};
  return false;
}

bool FailErrno(FsError* error, int err) {
  return Fail(error, FaultOf(err), err, std::strerror(err));
}

// The byte range of one lock: an open-file lock, owned by the open file.
bool SetLock(int fd, int byte, short type) {
  // The empty braces also zero l_pid, which open-file locks require.
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  // F_OFD_SETLK does not wait: a conflicting lock fails at once. errno is left as fcntl set it,
  // because TryLock reads it after the false return.
  while (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

int Fd(FsHandle file) { return static_cast<int>(file); }

// readOnly stays false here, since it takes a path to find out; Inspect fills it in, InspectOpen
// does not.
FsInfo InfoOf(const struct stat& st) {
  FsInfo info;
  info.kind = S_ISREG(st.st_mode)   ? FsKind::kRegular
              : S_ISDIR(st.st_mode) ? FsKind::kFolder
              : S_ISLNK(st.st_mode) ? FsKind::kLink
                                    : FsKind::kOther;
  info.size = static_cast<uint64_t>(st.st_size);
  info.volume = static_cast<uint64_t>(st.st_dev);
  info.id = static_cast<uint64_t>(st.st_ino);
  return info;
}

std::string UserName(uid_t uid) {
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_name[0] != '\0') {
    // pw_name points into buffer, so the name must be copied into the returned string before
    // buffer goes.
    return found->pw_name;
  }
  return "user " + std::to_string(uid);
}

// A lock file of ours takes the group and read/write bits of the file it
// guards; what the system refuses (a group we are not in) stays as it is.
void ShareLockLike(int fd, const struct stat& lock, const std::string& permissionsOf) {
  struct stat like {};
  if (permissionsOf.empty() || ::stat(permissionsOf.c_str(), &like) != 0 ||
      !S_ISREG(like.st_mode)) {
    return;
  }
  if (lock.st_gid != like.st_gid) (void)!::fchown(fd, static_cast<uid_t>(-1), like.st_gid);
  // Only read and write bits are passed on: a guarded file of mode 0755 gives the lock file 0644.
  const mode_t bits = like.st_mode & 0666;
  if ((lock.st_mode & 07777) != bits) (void)!::fchmod(fd, bits);
}

// Has no fields: a handle is the file descriptor itself, so the calls go straight to the system
// and one object can serve the whole program.
class PosixFileSystem final : public FileSystem {
 public:
  bool ReadFile(const std::string& path, size_t cap, std::vector<uint8_t>& bytes,
                FsError* error) override {
    bytes.clear();
    // O_NONBLOCK: a pipe under the file's name must not hang the program.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return FailErrno(error, errno);
    bool ok = ReadOpened(fd, cap, bytes, error);
    ::close(fd);
    // ReadOpened may fail after some chunks were appended; a partial file must not reach the
    // caller.
    if (!ok) bytes.clear();
    return ok;
  }

  FsInfo Inspect(const std::string& path, bool followLink) override {
    struct stat st {};
    if ((followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) {
      // Any failure of stat ends here, so kMissing also covers a path that could not be looked up,
      // for example through a folder without search permission.
      return FsInfo{};
    }
    FsInfo info = InfoOf(st);
    // Checked by the bits too: the owner of every file may write it regardless.
    info.readOnly = (st.st_mode & 0222) == 0 ||
                    (::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS));
    return info;
  }

  FsInfo InspectOpen(FsHandle file) override {
    struct stat st {};
    if (::fstat(Fd(file), &st) != 0) return FsInfo{};
    return InfoOf(st);
  }

  bool ReplaceKeepsOwner(const std::string& path, std::string* owner) override {
    // As Create looks at it: the link followed.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    // Only the superuser may give a file away.
    const uid_t me = ::geteuid();
    if (me == 0 || st.st_uid == me) return true;
    if (owner) *owner = UserName(st.st_uid);
    return false;
  }

  bool ListFolder(const std::string& folder, std::vector<std::string>& names,
                  FsError* error) override {
    names.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return FailErrno(error, errno);
    while (const dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return true;
  }

  std::string CurrentFolder() override {
    std::vector<char> buffer(4096);
    // ERANGE means the path did not fit, so the buffer doubles (4096, 8192, ...) and the call is
    // repeated; any other failure gives an empty string.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
      if (errno != ERANGE) return "";
      buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
  }

  bool ChangeFolder(const std::string& path, FsError* error) override {
    return ::chdir(path.c_str()) == 0 || FailErrno(error, errno);
  }

  bool MakeFolder(const std::string& path, FsError* error) override {
    return ::mkdir(path.c_str(), 0700) == 0 || FailErrno(error, errno);
  }

  FsHandle Create(const std::string& path, const std::string& permissionsOf,
                  FsError* error) override {
    // stat follows a link, so the owner and permissions kept are those of the file it leads to.
    struct stat old {};
    bool keep = !permissionsOf.empty() && ::stat(permissionsOf.c_str(), &old) == 0 &&
                S_ISREG(old.st_mode);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return FailErrno(error, errno), kNoFile;
    if (keep) {
      // The owner only where the system lets us; the permissions always, as
      // the umask has had its say over a new file and an old one keeps its own.
      if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        (void)!::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
      }
      // The mask drops the set-user-id, set-group-id and sticky bits: 04755 becomes 0755.
      if (::fchmod(fd, old.st_mode & 0777) != 0) {
        // Saved first, as close and unlink may overwrite errno. The unlink frees the name again,
        // so a failed Create leaves no file behind.
        int err = errno;
        ::close(fd);
        ::unlink(path.c_str());
        return FailErrno(error, err), kNoFile;
      }
    }
    return fd;
  }

  bool Write(FsHandle file, const uint8_t* data, size_t size, FsError* error) override {
    while (size > 0) {
      // write may take less than it is offered, so the loop advances by what was taken. When
      // nothing is cut short, 150000 bytes go as 65536, 65536 and 18928.
      ssize_t n = ::write(Fd(file), data, std::min(size, kChunk));
      if (n < 0) {
        // Interrupted before any byte was taken, so the same bytes are offered again.
        if (errno == EINTR) continue;
        return FailErrno(error, errno);
      }
      data += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  }

  bool Flush(FsHandle file, FsError* error) override {
    return ::fsync(Fd(file)) == 0 || FailErrno(error, errno);
  }

  bool Close(FsHandle file, FsError* error) override {
    return ::close(Fd(file)) == 0 || FailErrno(error, errno);
  }

  bool Rename(const std::string& from, const std::string& to, FsError* error) override {
    return ::rename(from.c_str(), to.c_str()) == 0 || FailErrno(error, errno);
  }

  bool FlushFolder(const std::string& folder, FsError* error) override {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FailErrno(error, errno);
    // FailErrno copies errno before the close below can change it.
    bool ok = ::fsync(fd) == 0 || FailErrno(error, errno);
    ::close(fd);
    return ok;
  }

  bool Remove(const std::string& path, FsError* error) override {
    // errno is looked at only after unlink failed; for ENOENT the chain stops there and error is
    // left untouched.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT || FailErrno(error, errno);
  }

  bool HardLink(const std::string& existing, const std::string& name,
                FsError* error) override {
    if (::link(existing.c_str(), name.c_str()) == 0) return true;
    int err = errno;
    // A taken name, a missing file, no right or no room are errors; any other
    // refusal is a disk without second links.
    if (err == EEXIST || err == ENOENT || err == EACCES || err == ENOSPC) {
      return FailErrno(error, err);
    }
    // FaultOf would call these kFailed; EPERM or EXDEV, for instance, must come out as
    // kUnsupported for the caller to know that copying may still work.
    return Fail(error, FsFault::kUnsupported, err, std::strerror(err));
  }

  FsHandle OpenLockFile(const std::string& path, bool create, const std::string& permissionsOf,
                        FsError* error) override {
    // O_NONBLOCK: a pipe planted under the name must not hang the program.
    const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    // Opened for writing as well as reading because a write lock demands it, though no data is
    // written here. Without create, a missing file fails with kMissing.
    int fd = ::open(path.c_str(), flags | (create ? O_CREAT : 0), 0666);
    if (fd < 0) return FailErrno(error, errno), kNoFile;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return Fail(error, FsFault::kNotRegular, 0, "not a regular file"), kNoFile;
    }
    // Only the owner, or the superuser, may change the mode, so another user's lock file is used
    // as it stands.
    if (st.st_uid == ::geteuid()) ShareLockLike(fd, st, permissionsOf);
    return fd;
  }

  // The lock belongs to the open file: a second OpenLockFile on the same path conflicts even
  // inside this program, while locking the same byte again through the same handle succeeds.
  FsFault TryLock(FsHandle lockFile, int byte) override {
    if (SetLock(Fd(lockFile), byte, F_WRLCK)) return FsFault::kNone;
    return errno == EAGAIN || errno == EACCES ? FsFault::kBusy : FsFault::kUnsupported;
  }

  // Unlocking a byte that is not held changes nothing, so callers need not check first.
  void Unlock(FsHandle lockFile, int byte) override { SetLock(Fd(lockFile), byte, F_UNLCK); }

  int ProcessId() override { return static_cast<int>(::getpid()); }

  // Signal 0 delivers nothing and only tests for the process. EPERM means that it exists but
  // belongs to someone else.
  bool ProcessRunning(int pid) override { return ::kill(pid, 0) == 0 || errno == EPERM; }

 private:
  static bool ReadOpened(int fd, size_t cap, std::vector<uint8_t>& bytes, FsError* error) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return FailErrno(error, errno);
    if (!S_ISREG(st.st_mode)) return Fail(error, FsFault::kNotRegular, 0, "not a regular file");
    // Refused on the reported size, before memory is reserved or a byte is read.
    if (static_cast<uint64_t>(st.st_size) > cap) {
      return Fail(error, FsFault::kTooLarge, 0, "the file is larger than any valid one");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Reading on one byte past the cap tells a file that grew since fstat.
    bytes.reserve(std::min(static_cast<size_t>(st.st_size), cap) + 1);
    uint8_t buffer[kChunk];
    while (bytes.size() <= cap) {
      // At most one byte beyond cap is ever requested. With cap 100, a file of exactly 100 bytes
      // is followed by a request for 1 more, which returns 0 and ends the loop; a 101st byte ends
      // it too, and the check below refuses the file.
      ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, cap + 1 - bytes.size()));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return FailErrno(error, errno);
      if (n == 0) break;
      bytes.insert(bytes.end(), buffer, buffer + n);
    }
    if (bytes.size() > cap) {
      return Fail(error, FsFault::kTooLarge, 0, "the file is larger than any valid one");
    }
    return true;
  }
};

}  // namespace

FileSystem& PosixFileSystemForm() {
  // Built on the first call and kept until the program ends, so the reference stays valid for
  // callers that hold on to it.
  static PosixFileSystem fs;
  return fs;
}

#ifndef __EMSCRIPTEN__
// The browser's form (web/fs_web.cpp) works through this one.
FileSystem& SystemFileSystem() { return PosixFileSystemForm(); }
#endif
