// Advisory locks between editors: byte locks of the seam on a lock file.
#include "platform/file_lock.h"

#include <chrono>
#include <thread>

#include "platform/file_system.h"

namespace {

constexpr int kOpenByte = 0;
constexpr int kSavingByte = 1;
constexpr int kSavingTries = 100;   // 100 x 30 ms: about 3 seconds
constexpr auto kSavingPause = std::chrono::milliseconds(30);

}  // namespace

bool FileLock::Open(const std::string& file) {
  Close();
  file_ = file;
  fd_ = Fs().OpenLockFile(file, true, nullptr);
  return fd_ != kNoFile;
}

bool FileLock::OpenExisting(const std::string& file) {
  Close();
  file_ = file;
  fd_ = Fs().OpenLockFile(file, false, nullptr);
  return fd_ != kNoFile;
}

void FileLock::Close() {
  if (fd_ != kNoFile) Fs().Close(fd_, nullptr);
  fd_ = kNoFile;
  holdsOpen_ = false;
  file_.clear();
}

bool FileLock::TryHoldOpen() {
  if (fd_ == kNoFile) return false;
  if (!holdsOpen_) holdsOpen_ = Fs().TryLock(fd_, kOpenByte) == FsFault::kNone;
  return holdsOpen_;
}

FileLock::Saving FileLock::HoldSaving() {
  if (fd_ == kNoFile) return Saving::kUnavailable;
  for (int i = 0; i < kSavingTries; ++i) {
    FsFault got = Fs().TryLock(fd_, kSavingByte);
    if (got == FsFault::kNone) return Saving::kHeld;
    if (got != FsFault::kBusy) return Saving::kUnavailable;
    std::this_thread::sleep_for(kSavingPause);
  }
  return Saving::kBusy;
}

void FileLock::ReleaseSaving() {
  if (fd_ != kNoFile) Fs().Unlock(fd_, kSavingByte);
}

FileLock& EditorMapLock() {
  static FileLock lock;
  return lock;
}
