// A file system in memory for tests, behind the seam, that can crash.
//
// It keeps what a disk keeps: each file's data as last flushed, and each
// folder's names as last flushed, with the name changes made since (create,
// rename, remove, link) in the order they were made. Every change or flush
// is a step; a test can stop the program before any step ("crash"): from
// then on every call fails and changes nothing. Restart then gives the disk
// as a crash leaves it: the flushed data only, and the flushed names plus any
// chosen subset of the later name changes, since a disk may keep some of
// them and lose others unless the folder was flushed.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

struct FakeStep {
  enum Kind { kCreate, kWrite, kFlush, kRename, kFolderFlush, kRemove, kLink, kLockFile };
  Kind kind;
  std::string path;
};

class FakeFs final : public FileSystem {
 public:
  using Bytes = std::vector<uint8_t>;
  using Disk = std::map<std::string, Bytes>;

  // Installs itself as the program's file system for its lifetime.
  FakeFs();
  ~FakeFs() override;
  FakeFs(const FakeFs&) = delete;
  FakeFs& operator=(const FakeFs&) = delete;

  // --- the disk, for setting up and checking --------------------------------
  void Put(const std::string& path, const Bytes& bytes);   // a durable file
  void PutFolder(const std::string& path);
  void PutOther(const std::string& path);                  // a pipe or device
  bool Has(const std::string& path) const;
  Bytes Get(const std::string& path) const;                // empty when missing
  // Every regular file of the current folder with its bytes, as it stands now.
  Disk Files() const;

  // --- steps and crashes ------------------------------------------------------
  int Steps() const { return step_; }
  const std::vector<FakeStep>& Log() const { return log_; }
  // The program stops just before step n (counted from 0); -1: never.
  void CrashBeforeStep(int n) { crashAt_ = n; }
  bool Crashed() const { return dead_; }
  // The name changes not yet made durable, which a crash may keep or lose.
  int PendingNameChanges() const;
  // The disk as the crash left it, keeping the pending name changes whose bit
  // is set in keep (bit i: the i-th change), and a fresh start on it: no
  // open files or locks, step count 0, the crashed process gone and this one
  // running as a new process.
  void Restart(uint64_t keep);
  // A step to fail (as a disk error) instead of doing it; null: none. A
  // failed write leaves the first half of its bytes, as a full disk may.
  std::function<bool(const FakeStep&)> failIf;

  // --- processes ---------------------------------------------------------------
  void SetProcess(int pid) { pid_ = pid; }
  void SetRunning(int pid, bool running);

  // --- FileSystem --------------------------------------------------------------
  bool ReadFile(const std::string& path, size_t cap, Bytes& bytes, FsError* error) override;
  FsInfo Inspect(const std::string& path, bool followLink) override;
  FsInfo InspectOpen(FsHandle file) override;
  // One user owns the whole fake disk.
  bool ReplaceKeepsOwner(const std::string&, std::string*) override { return true; }
  bool ListFolder(const std::string& folder, std::vector<std::string>& names,
                  FsError* error) override;
  std::string CurrentFolder() override { return "/fake"; }
  // No test moves about or makes folders on the fake disk.
  bool ChangeFolder(const std::string&, FsError* error) override { return Unsupported(error); }
  bool MakeFolder(const std::string&, FsError* error) override { return Unsupported(error); }
  FsHandle Create(const std::string& path, const std::string& permissionsOf,
                  FsError* error) override;
  bool Write(FsHandle file, const uint8_t* data, size_t size, FsError* error) override;
  bool Flush(FsHandle file, FsError* error) override;
  bool Close(FsHandle file, FsError* error) override;
  bool Rename(const std::string& from, const std::string& to, FsError* error) override;
  bool FlushFolder(const std::string& folder, FsError* error) override;
  bool Remove(const std::string& path, FsError* error) override;
  bool HardLink(const std::string& existing, const std::string& name, FsError* error) override;
  FsHandle OpenLockFile(const std::string& path, bool create, const std::string& permissionsOf,
                        FsError* error) override;
  FsFault TryLock(FsHandle lockFile, int byte) override;
  void Unlock(FsHandle lockFile, int byte) override;
  int ProcessId() override { return pid_; }
  bool ProcessRunning(int pid) override { return running_.count(pid) > 0; }

 private:
  static bool Unsupported(FsError* error) {
    if (error) *error = FsError{FsFault::kUnsupported, 0, "not on the fake disk"};
    return false;
  }
  struct Node {
    FsKind kind = FsKind::kRegular;
    std::shared_ptr<const Bytes> data, durable;
    bool readOnly = false;
  };
  struct Change {
    FakeStep::Kind kind;   // kCreate, kRename, kRemove or kLink
    std::string from, to;
    int node = -1;
  };
  struct Folder {
    std::map<std::string, int> names, durable;
    std::vector<Change> pending;
  };
  struct Open {
    int node;
    std::string folder;
  };

  bool Step(FakeStep::Kind kind, const std::string& path, FsError* error);
  Folder& FolderFor(const std::string& path, std::string& name);
  const Node* Find(const std::string& path) const;
  int NewNode(FsKind kind, Bytes bytes);
  FsHandle Enter(const std::string& path, int node, FakeStep::Kind how, FsError* error);

  std::map<std::string, Folder> folders_;
  std::vector<Node> nodes_;
  std::map<FsHandle, Open> open_;
  std::map<std::pair<int, int>, FsHandle> locks_;   // (node, byte) -> holder
  FsHandle nextHandle_ = 1;
  int step_ = 0, crashAt_ = -1;
  bool dead_ = false;
  std::vector<FakeStep> log_;
  int pid_ = 4242;
  std::set<int> running_{4242};
};
