// The file-system seam in a browser tab. The working folder lives in the
// tab's memory (Emscripten's POSIX calls on its in-memory file system) and is
// kept in the browser's persistent storage by the page (page.js): every step
// the seam makes durable (Flush, FlushFolder) stores all that changed in the
// folder since the last such step in one storage transaction, which the
// browser completes whole or not at all. A reload or a closed tab therefore
// finds the folder as it stood after one of those steps, as a disk finds it
// after a crash, and the save journal works on it as on a disk.
//
// The page lets only one tab at a time open the storage, so locks are held
// in this tab alone, and a scratch file of any other writer is a leftover.
#include <emscripten.h>

#include <cstdlib>
#include <map>
#include <set>
#include <utility>

#include "platform/file_system.h"

namespace {

// Stores what changed; null when done, else the reason (to be freed).
EM_ASYNC_JS(char*, StoreChangedFiles, (), {
  const reason = await Module.atlasStoreFolder();
  return reason ? allocateUTF8(reason) : 0;
});

class WebFileSystem final : public FileSystem {
 public:
  explicit WebFileSystem(FileSystem& posix) : posix_(posix) {
    // A fresh number for each start of the page, so the scratch files of an
    // earlier start are told from this one's.
    pid_ = static_cast<int>(emscripten_random() * 1e9) + 1000;
  }

  bool ReadFile(const std::string& path, size_t cap, std::vector<uint8_t>& bytes,
                FsError* error) override {
    return posix_.ReadFile(path, cap, bytes, error);
  }
  FsInfo Inspect(const std::string& path, bool followLink) override {
    return posix_.Inspect(path, followLink);
  }
  FsInfo InspectOpen(FsHandle file) override { return posix_.InspectOpen(file); }
  // The tab's folder has one user: every file is the saver's own.
  bool ReplaceKeepsOwner(const std::string&, std::string*) override { return true; }
  bool ListFolder(const std::string& folder, std::vector<std::string>& names,
                  FsError* error) override {
    return posix_.ListFolder(folder, names, error);
  }
  std::string CurrentFolder() override { return posix_.CurrentFolder(); }
  bool ChangeFolder(const std::string& path, FsError* error) override {
    return posix_.ChangeFolder(path, error);
  }

  FsHandle Create(const std::string& path, const std::string& permissionsOf,
                  FsError* error) override {
    return posix_.Create(path, permissionsOf, error);
  }
  bool Write(FsHandle file, const uint8_t* data, size_t size, FsError* error) override {
    return posix_.Write(file, data, size, error);
  }
  bool Flush(FsHandle file, FsError* error) override {
    return posix_.Flush(file, error) && Store(error);
  }
  bool Close(FsHandle file, FsError* error) override {
    DropLocksOf(file);
    return posix_.Close(file, error);
  }
  bool Rename(const std::string& from, const std::string& to, FsError* error) override {
    return posix_.Rename(from, to, error);
  }
  bool FlushFolder(const std::string& folder, FsError* error) override {
    return posix_.FlushFolder(folder, error) && Store(error);
  }
  bool Remove(const std::string& path, FsError* error) override {
    return posix_.Remove(path, error);
  }
  bool HardLink(const std::string& existing, const std::string& name,
                FsError* error) override {
    return posix_.HardLink(existing, name, error);
  }

  bool MakeFolder(const std::string& path, FsError* error) override {
    return posix_.MakeFolder(path, error);
  }

  FsHandle OpenLockFile(const std::string& path, bool create, const std::string& permissionsOf,
                        FsError* error) override {
    FsHandle h = posix_.OpenLockFile(path, create, permissionsOf, error);
    if (h != kNoFile) lockPaths_[h] = path;
    return h;
  }
  // Locks between the open lock files of this tab, one holder a byte.
  FsFault TryLock(FsHandle lockFile, int byte) override {
    auto key = std::make_pair(lockPaths_[lockFile], byte);
    auto [it, fresh] = held_.emplace(key, lockFile);
    return fresh || it->second == lockFile ? FsFault::kNone : FsFault::kBusy;
  }
  void Unlock(FsHandle lockFile, int byte) override {
    auto it = held_.find(std::make_pair(lockPaths_[lockFile], byte));
    if (it != held_.end() && it->second == lockFile) held_.erase(it);
  }

  int ProcessId() override { return pid_; }
  bool ProcessRunning(int pid) override { return pid == pid_; }

 private:
  bool Store(FsError* error) {
    char* reason = StoreChangedFiles();
    if (!reason) return true;
    if (error) *error = FsError{FsFault::kFailed, 0, reason};
    std::free(reason);
    return false;
  }

  void DropLocksOf(FsHandle file) {
    if (!lockPaths_.erase(file)) return;
    for (auto it = held_.begin(); it != held_.end();) {
      it = it->second == file ? held_.erase(it) : std::next(it);
    }
  }

  FileSystem& posix_;
  int pid_ = 0;
  std::map<FsHandle, std::string> lockPaths_;
  std::map<std::pair<std::string, int>, FsHandle> held_;
};

}  // namespace

FileSystem& SystemFileSystem() {
  static WebFileSystem fs(PosixFileSystemForm());
  return fs;
}
