/*
 * Keeps each file and folder in two states, the one a running program sees and the one that
 * survives a crash; flushing copies the first over the second. Files are numbered nodes with
 * current and durable bytes, and folders map names to node numbers, with a list of the name
 * changes since the last folder flush. Calls that change the disk go through Step, which counts
 * and logs them and decides whether they fail. Restart builds the disk after a crash from the
 * durable state and the chosen changes. Nodes are added but not removed, so their numbers stay
 * valid.
 */
#include "support/fake_fs.h"

#include <cerrno>
#include <cstring>

namespace {

std::string Normal(const std::string& path) {
  std::string p = path;
  while (p.compare(0, 2, "./") == 0) p.erase(0, 2);
  return p;
}

void Split(const std::string& path, std::string& folder, std::string& name) {
  // "./a/b" gives folder "a" and name "b"; a bare "b" gives folder "." and name "b".
  std::string p = Normal(path);
  size_t slash = p.find_last_of('/');
  folder = slash == std::string::npos ? "." : p.substr(0, slash);
  name = slash == std::string::npos ? p : p.substr(slash + 1);
}

bool Fail(FsError* error, FsFault fault, int code) {
  if (error) *error = FsError{fault, code, std::strerror(code)};
  return false;
}

}  // namespace

FakeFs::FakeFs() {
  // The current folder must exist from the start: Files looks it up with at, which throws on a
  // missing key.
  folders_["."];
  SetFileSystemForTest(this);
}

FakeFs::~FakeFs() { SetFileSystemForTest(nullptr); }

// --- the disk --------------------------------------------------------------------

int FakeFs::NewNode(FsKind kind, Bytes bytes) {
  Node n;
  n.kind = kind;
  n.data = std::make_shared<const Bytes>(std::move(bytes));
  // Both pointers share one buffer at first. Write puts a new buffer in data instead of changing
  // the old one, so the durable bytes stay as they were.
  n.durable = n.data;
  // Growing the vector may move the nodes, so callers keep the returned number and not a pointer
  // or reference across this call.
  nodes_.push_back(n);
  return static_cast<int>(nodes_.size()) - 1;
}

FakeFs::Folder& FakeFs::FolderFor(const std::string& path, std::string& name) {
  std::string folder;
  Split(path, folder, name);
  // Makes the folder's entry if there is none, so Put can fill a folder that was not set up first.
  return folders_[folder];
}

const FakeFs::Node* FakeFs::Find(const std::string& path) const {
  std::string folder, name;
  Split(path, folder, name);
  if (name.empty() || name == ".") {
    return nullptr;
  }
  auto f = folders_.find(folder);
  if (f == folders_.end()) return nullptr;
  auto n = f->second.names.find(name);
  return n == f->second.names.end() ? nullptr : &nodes_[n->second];
}

void FakeFs::Put(const std::string& path, const Bytes& bytes) {
  std::string name;
  Folder& f = FolderFor(path, name);
  // Set in both maps with no Step and no pending change: setting up the disk does not shift the
  // step numbers, and a crash cannot lose it.
  f.names[name] = f.durable[name] = NewNode(FsKind::kRegular, bytes);
}

void FakeFs::PutFolder(const std::string& path) {
  std::string name;
  Folder& f = FolderFor(path, name);
  f.names[name] = f.durable[name] = NewNode(FsKind::kFolder, {});
  // A folder needs a node, to be seen under its name, and its own entry here, so that paths inside
  // it can be found.
  folders_[Normal(path)];
}

void FakeFs::PutOther(const std::string& path) {
  std::string name;
  Folder& f = FolderFor(path, name);
  f.names[name] = f.durable[name] = NewNode(FsKind::kOther, {});
}

bool FakeFs::Has(const std::string& path) const { return Find(path) != nullptr; }

FakeFs::Bytes FakeFs::Get(const std::string& path) const {
  const Node* n = Find(path);
  return n ? *n->data : Bytes{};
}

FakeFs::Disk FakeFs::Files() const {
  Disk files;
  for (const auto& [name, node] : folders_.at(".").names) {
    if (nodes_[node].kind == FsKind::kRegular) files[name] = *nodes_[node].data;
  }
  return files;
}

void FakeFs::SetRunning(int pid, bool running) {
  if (running) {
    running_.insert(pid);
  } else {
    running_.erase(pid);
  }
}

// --- steps and crashes -------------------------------------------------------------

bool FakeFs::Step(FakeStep::Kind kind, const std::string& path, FsError* error) {
  // The crash takes hold when step n is attempted. With CrashBeforeStep(2), steps 0 and 1 are
  // done, the third call fails, and step_ stays at 2.
  if (!dead_ && step_ == crashAt_) dead_ = true;
  if (dead_) return Fail(error, FsFault::kFailed, EIO);
  ++step_;
  log_.push_back({kind, Normal(path)});
  // Unlike a crash, a step failed by failIf is counted and logged, and later steps can still
  // succeed.
  if (failIf && failIf(log_.back())) return Fail(error, FsFault::kFailed, EIO);
  return true;
}

int FakeFs::PendingNameChanges() const {
  int count = 0;
  for (const auto& [folder, f] : folders_) count += static_cast<int>(f.pending.size());
  return count;
}

void FakeFs::Restart(uint64_t keep) {
  int bit = 0;
  for (auto& [folder, f] : folders_) {
    std::map<std::string, int> names = f.durable;
    // A kept change whose name is gone on the disk as kept (its creation
    // lost) cannot have happened: it is skipped.
    for (const Change& c : f.pending) {
      // Bits run on from folder to folder in map order, and a change uses up its bit even when it
      // is not kept. For a new file t renamed to m, keep 3 gives the new m, keep 1 leaves t beside
      // the old m, and keep 2 skips the rename because t was never made.
      if (!((keep >> bit++) & 1)) continue;
      if (c.kind == FakeStep::kCreate || c.kind == FakeStep::kLockFile) {
        // emplace leaves a name that is already there. If the removal of an old file was lost, a
        // kept creation of the same name does not replace it; a kept rename, below, does replace
        // its target.
        names.emplace(c.to, c.node);
      } else if (c.kind == FakeStep::kLink) {
        auto from = names.find(c.from);
        if (from != names.end()) names.emplace(c.to, from->second);
      } else if (c.kind == FakeStep::kRename) {
        auto from = names.find(c.from);
        if (from == names.end()) continue;
        int node = from->second;
        names.erase(from);
        names[c.to] = node;
      } else if (c.kind == FakeStep::kRemove) {
        names.erase(c.to);
      }
    }
    // The kept changes become durable, so a second crash starts from this disk and cannot undo
    // them.
    f.names = f.durable = names;
    f.pending.clear();
  }
  // Data is lost apart from names: a new file written and renamed but never flushed comes back
  // under its new name, empty.
  for (Node& n : nodes_) n.data = n.durable;
  open_.clear();
  locks_.clear();
  // The next start gets a new number, 4243 after 4242, so a file that names the crashed process
  // points to one that no longer runs.
  running_.erase(pid_);
  pid_ += 1;
  running_.insert(pid_);
  step_ = 0;
  crashAt_ = -1;
  dead_ = false;
  log_.clear();
}

// --- reading -------------------------------------------------------------------------

bool FakeFs::ReadFile(const std::string& path, size_t cap, Bytes& bytes, FsError* error) {
  // Emptied first, so a failed read leaves no old bytes with the caller. A file of exactly cap
  // bytes is still read.
  bytes.clear();
  if (dead_) return Fail(error, FsFault::kFailed, EIO);
  const Node* n = Find(path);
  if (!n) return Fail(error, FsFault::kMissing, ENOENT);
  if (n->kind != FsKind::kRegular) {
    if (error) *error = FsError{FsFault::kNotRegular, 0, "not a regular file"};
    return false;
  }
  if (n->data->size() > cap) {
    if (error) *error = FsError{FsFault::kTooLarge, 0, "the file is larger than any valid one"};
    return false;
  }
  bytes = *n->data;
  return true;
}

FsInfo FakeFs::Inspect(const std::string& path, bool) {
  FsInfo info;
  if (Normal(path) == "." || Normal(path).empty()) {
    info.kind = FsKind::kFolder;
    return info;
  }
  const Node* n = Find(path);
  if (!n) return info;
  info.kind = n->kind;
  info.size = n->data->size();
  info.readOnly = n->readOnly;
  info.volume = 1;
  // The id is the node number, as in InspectOpen, so it survives a rename, is shared by hard
  // links, and can tell whether an open file is still the one under a name.
  info.id = static_cast<uint64_t>(n - nodes_.data());
  return info;
}

FsInfo FakeFs::InspectOpen(FsHandle file) {
  FsInfo info;
  auto h = open_.find(file);
  if (dead_ || h == open_.end()) return info;
  const Node& n = nodes_[static_cast<size_t>(h->second.node)];
  info.kind = n.kind;
  info.size = n.data->size();
  info.volume = 1;
  info.id = static_cast<uint64_t>(h->second.node);
  return info;
}

bool FakeFs::ListFolder(const std::string& folder, std::vector<std::string>& names,
                        FsError* error) {
  names.clear();
  if (dead_) return Fail(error, FsFault::kFailed, EIO);
  auto f = folders_.find(Normal(folder).empty() ? "." : Normal(folder));
  if (f == folders_.end()) return Fail(error, FsFault::kMissing, ENOENT);
  for (const auto& entry : f->second.names) names.push_back(entry.first);
  return true;
}

// --- writing -------------------------------------------------------------------------

FsHandle FakeFs::Enter(const std::string& path, int node, FakeStep::Kind how, FsError* error) {
  std::string name, folder;
  Split(path, folder, name);
  if (!folders_.count(folder)) return Fail(error, FsFault::kMissing, ENOENT), kNoFile;
  Folder& f = folders_[folder];
  // A negative node asks for a new file, whose name stays pending until the folder is flushed. An
  // existing node is only opened and changes nothing on the disk.
  if (node < 0) {
    node = NewNode(FsKind::kRegular, {});
    nodes_[node].durable = std::make_shared<const Bytes>();
    f.names[name] = node;
    f.pending.push_back({how, "", name, node});
  }
  FsHandle h = nextHandle_++;
  open_[h] = {node, folder};
  return h;
}

FsHandle FakeFs::Create(const std::string& path, const std::string&, FsError* error) {
  if (!Step(FakeStep::kCreate, path, error)) return kNoFile;
  if (Find(path)) return Fail(error, FsFault::kExists, EEXIST), kNoFile;
  return Enter(path, -1, FakeStep::kCreate, error);
}

bool FakeFs::Write(FsHandle file, const uint8_t* data, size_t size, FsError* error) {
  auto h = open_.find(file);
  // An open file is logged by its node number, such as "#3", since its name may have changed since
  // it was opened.
  const std::string path = h == open_.end() ? "" : "#" + std::to_string(h->second.node);
  const bool crashed = dead_;
  bool done = Step(FakeStep::kWrite, path, error);
  if (h == open_.end()) return done && Fail(error, FsFault::kFailed, EBADF);
  if (!done && (crashed || dead_)) return false;
  Node& n = nodes_[h->second.node];
  auto grown = std::make_shared<Bytes>(*n.data);
  // Writes always append. A step failed by failIf leaves half, so 5 bytes leave 2; a crashed one
  // has returned above and leaves none.
  grown->insert(grown->end(), data, data + (done ? size : size / 2));
  n.data = grown;
  return done;
}

bool FakeFs::Flush(FsHandle file, FsError* error) {
  auto h = open_.find(file);
  if (!Step(FakeStep::kFlush, "", error)) return false;
  if (h == open_.end()) return Fail(error, FsFault::kFailed, EBADF);
  Node& n = nodes_[h->second.node];
  // Saves the bytes only. The file's name still needs FlushFolder, or a crash may lose it.
  n.durable = n.data;
  return true;
}

bool FakeFs::Close(FsHandle file, FsError* error) {
  if (!open_.erase(file)) return Fail(error, FsFault::kFailed, EBADF);
  // Locks taken through this handle end with it, so another handle can then take them.
  for (auto l = locks_.begin(); l != locks_.end();) {
    l = l->second == file ? locks_.erase(l) : std::next(l);
  }
  return true;
}

bool FakeFs::Rename(const std::string& from, const std::string& to, FsError* error) {
  if (!Step(FakeStep::kRename, to, error)) return false;
  std::string fromName, toName, fromFolder, toFolder;
  Split(from, fromFolder, fromName);
  Split(to, toFolder, toName);
  auto f = folders_.find(fromFolder);
  if (f == folders_.end() || !f->second.names.count(fromName)) {
    return Fail(error, FsFault::kMissing, ENOENT);
  }
  if (fromFolder != toFolder) return Fail(error, FsFault::kFailed, EXDEV);
  Folder& folder = f->second;
  int node = folder.names[fromName];
  folder.names.erase(fromName);
  // An existing target is replaced, but its node stays in nodes_, so the durable names can bring
  // the old file back if the rename is lost.
  folder.names[toName] = node;
  folder.pending.push_back({FakeStep::kRename, fromName, toName, node});
  return true;
}

bool FakeFs::FlushFolder(const std::string& folder, FsError* error) {
  if (!Step(FakeStep::kFolderFlush, folder, error)) return false;
  auto f = folders_.find(Normal(folder).empty() ? "." : Normal(folder));
  if (f == folders_.end()) return Fail(error, FsFault::kMissing, ENOENT);
  f->second.durable = f->second.names;
  f->second.pending.clear();
  return true;
}

bool FakeFs::Remove(const std::string& path, FsError* error) {
  if (!Step(FakeStep::kRemove, path, error)) return false;
  std::string name;
  Folder& f = FolderFor(path, name);
  auto n = f.names.find(name);
  // Removing a missing file succeeds and leaves nothing pending, though it still counts as a step.
  if (n == f.names.end()) return true;
  if (nodes_[n->second].kind == FsKind::kFolder) return Fail(error, FsFault::kFailed, EISDIR);
  f.names.erase(n);
  f.pending.push_back({FakeStep::kRemove, "", name, -1});
  return true;
}

bool FakeFs::HardLink(const std::string& existing, const std::string& name, FsError* error) {
  if (!Step(FakeStep::kLink, name, error)) return false;
  std::string fromName, toName, fromFolder, toFolder;
  Split(existing, fromFolder, fromName);
  Split(name, toFolder, toName);
  const Node* n = Find(existing);
  if (!n) return Fail(error, FsFault::kMissing, ENOENT);
  if (Find(name)) return Fail(error, FsFault::kExists, EEXIST);
  if (fromFolder != toFolder) return Fail(error, FsFault::kUnsupported, EXDEV);
  Folder& f = folders_[fromFolder];
  // Both names now hold the same node, so bytes written later show under either one.
  f.names[toName] = f.names[fromName];
  f.pending.push_back({FakeStep::kLink, fromName, toName, f.names[fromName]});
  return true;
}

// --- locks ---------------------------------------------------------------------------

FsHandle FakeFs::OpenLockFile(const std::string& path, bool create, const std::string&,
                              FsError* error) {
  if (dead_) return Fail(error, FsFault::kFailed, EIO), kNoFile;
  std::string folder, name;
  Split(path, folder, name);
  auto f = folders_.find(folder);
  // Opening a lock file that exists is not a step; only creating one below is, since that changes
  // the folder.
  if (f != folders_.end() && f->second.names.count(name)) {
    int node = f->second.names[name];
    if (nodes_[node].kind != FsKind::kRegular) return Fail(error, FsFault::kFailed, ELOOP), kNoFile;
    return Enter(path, node, FakeStep::kLockFile, error);
  }
  if (!create) return Fail(error, FsFault::kMissing, ENOENT), kNoFile;
  if (!Step(FakeStep::kLockFile, path, error)) return kNoFile;
  return Enter(path, -1, FakeStep::kLockFile, error);
}

FsFault FakeFs::TryLock(FsHandle lockFile, int byte) {
  auto h = open_.find(lockFile);
  if (dead_ || h == open_.end()) return FsFault::kUnsupported;
  // Locks belong to the node and byte, so two handles on one file compete. emplace keeps the first
  // holder: a second handle gets kBusy, while the holder asking again gets kNone.
  auto [at, fresh] = locks_.emplace(std::make_pair(h->second.node, byte), lockFile);
  return fresh || at->second == lockFile ? FsFault::kNone : FsFault::kBusy;
}

void FakeFs::Unlock(FsHandle lockFile, int byte) {
  auto h = open_.find(lockFile);
  if (h == open_.end()) return;
  auto at = locks_.find({h->second.node, byte});
  // Only the holder's handle can release a lock, and one Unlock is enough however often it was
  // taken.
  if (at != locks_.end() && at->second == lockFile) locks_.erase(at);
}
