// Advisory locks between editors: open-file byte locks on a lock file.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr off_t kOpenByte = 0;
constexpr off_t kSavingByte = 1;
constexpr int kSavingTries = 100;        // 100 x 30 ms: about 3 seconds
constexpr useconds_t kSavingPauseUs = 30000;

bool SetLock(int fd, off_t byte, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  while (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

namespace {

int OpenLockFile(const std::string& file, int create) {
  return ::open(file.c_str(), O_RDWR | create | O_NOFOLLOW | O_CLOEXEC, 0666);
}

}  // namespace

bool FileLock::Open(const std::string& file) {
  Close();
  file_ = file;
  fd_ = OpenLockFile(file, O_CREAT);
  return fd_ >= 0;
}

bool FileLock::OpenExisting(const std::string& file) {
  Close();
  file_ = file;
  fd_ = OpenLockFile(file, 0);
  return fd_ >= 0;
}

void FileLock::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  holdsOpen_ = false;
  file_.clear();
}

bool FileLock::TryHoldOpen() {
  if (fd_ < 0) return false;
  if (!holdsOpen_) holdsOpen_ = SetLock(fd_, kOpenByte, F_WRLCK);
  return holdsOpen_;
}

FileLock::Saving FileLock::HoldSaving() {
  if (fd_ < 0) return Saving::kUnavailable;
  for (int i = 0; i < kSavingTries; ++i) {
    if (SetLock(fd_, kSavingByte, F_WRLCK)) return Saving::kHeld;
    if (errno != EAGAIN && errno != EACCES) return Saving::kUnavailable;
    ::usleep(kSavingPauseUs);
  }
  return Saving::kBusy;
}

void FileLock::ReleaseSaving() {
  if (fd_ >= 0) SetLock(fd_, kSavingByte, F_UNLCK);
}

FileLock& EditorMapLock() {
  static FileLock lock;
  return lock;
}
