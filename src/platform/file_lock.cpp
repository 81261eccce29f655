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
// Lock files removed and made anew under one's hands, before giving up.
constexpr int kReopenTries = 5;

}  // namespace

bool FileLock::Open(const std::string& file, const std::string& guarded) {
  Close();
  file_ = file;
  guarded_ = guarded;
  fd_ = Fs().OpenLockFile(file, true, guarded, nullptr);
  return fd_ != kNoFile;
}

void FileLock::Close() {
  if (fd_ != kNoFile) {
    RemoveWhenUnused();
    Fs().Close(fd_, nullptr);
  }
  fd_ = kNoFile;
  holdsOpen_ = holdsSaving_ = false;
  file_.clear();
  guarded_.clear();
}

// Both locks held on the file the name leads to: no one else uses it, and no
// one can take it over before it is gone.
void FileLock::RemoveWhenUnused() {
  bool open = holdsOpen_ || Fs().TryLock(fd_, kOpenByte) == FsFault::kNone;
  bool saving = open && (holdsSaving_ || Fs().TryLock(fd_, kSavingByte) == FsFault::kNone);
  if (open && saving && StillNamed()) Fs().Remove(file_, nullptr);
}

bool FileLock::StillNamed() {
  FsInfo named = Fs().Inspect(file_, false), mine = Fs().InspectOpen(fd_);
  return named.kind == FsKind::kRegular && mine.kind == FsKind::kRegular &&
         named.volume == mine.volume && named.id == mine.id;
}

bool FileLock::Reopen() {
  bool heldOpen = holdsOpen_;
  // The old file goes first: a system that keeps a removed name while it is
  // open frees it then.
  Fs().Close(fd_, nullptr);
  holdsOpen_ = holdsSaving_ = false;
  fd_ = Fs().OpenLockFile(file_, true, guarded_, nullptr);
  if (fd_ == kNoFile) return false;
  // The caller's Take checks that the name leads to the new file.
  holdsOpen_ = heldOpen && Fs().TryLock(fd_, kOpenByte) == FsFault::kNone;
  return true;
}

FsFault FileLock::Take(int byte) {
  for (int i = 0; i < kReopenTries && fd_ != kNoFile; ++i) {
    FsFault got = Fs().TryLock(fd_, byte);
    if (got != FsFault::kNone || StillNamed()) return got;
    // Its last user removed the file (or someone put another in its place).
    if (!Reopen()) break;
  }
  return FsFault::kUnsupported;
}

bool FileLock::TryHoldOpen() {
  if (fd_ == kNoFile) return false;
  if (!holdsOpen_) holdsOpen_ = Take(kOpenByte) == FsFault::kNone;
  return holdsOpen_;
}

FileLock::Saving FileLock::HoldSaving() {
  if (fd_ == kNoFile) return Saving::kUnavailable;
  for (int i = 0; i < kSavingTries; ++i) {
    FsFault got = Take(kSavingByte);
    if (got == FsFault::kNone) {
      holdsSaving_ = true;
      return Saving::kHeld;
    }
    if (got != FsFault::kBusy) return Saving::kUnavailable;
    std::this_thread::sleep_for(kSavingPause);
  }
  return Saving::kBusy;
}

void FileLock::ReleaseSaving() {
  if (fd_ != kNoFile) Fs().Unlock(fd_, kSavingByte);
  holdsSaving_ = false;
}

FileLock& EditorMapLock() {
  static FileLock lock;
  return lock;
}
