// One-step saves: everything written first, then put in place under a journal.
#include "files/save_set.h"

#include "files/save_journal.h"
#include "platform/file_lock.h"
#include "platform/safe_files.h"

namespace {

bool Failed(SaveOutcome& out, const std::string& file, const std::string& why) {
  out.file = file;
  out.why = why;
  return false;
}

// The editor's own lock when it has this map open, else one just for the save.
FileLock& LockForSave(const std::string& folder, const std::string& setName, FileLock& local) {
  FileLock& mine = EditorMapLock();
  if (folder == "." && mine.IsOpen() && mine.File() == MapLockName(setName)) return mine;
  OpenSetLock(local, folder, setName);
  return local;
}

bool MoveFile(const std::string& from, const std::string& to) {
  return PutInPlace({to, from}, nullptr);
}

// Written whole and put in place, the folder flushed; why gets the system's reason.
bool WriteJournal(const std::string& journal, const std::vector<uint8_t>& bytes, std::string& why) {
  StagedFile staged;
  if (!CheckReplaceable(journal, &why) || !StageFile(journal, bytes, staged, &why)) return false;
  if (!PutInPlace(staged, &why)) {
    RemoveFile(staged.scratch);
    return false;
  }
  SyncFolderOf(journal);
  return true;
}

}  // namespace

std::string SaveJournalName(const std::string& setName) { return ".atlas-journal-" + setName; }

std::string MapLockName(const std::string& setName) { return ".atlas-lock-" + setName; }

SaveSet::~SaveSet() { RemoveScratch(); }

std::string SaveSet::InFolder(const std::string& name) const {
  return folder_ == "." ? name : folder_ + "/" + name;
}

bool OpenSetLock(FileLock& lock, const std::string& folder, const std::string& setName) {
  auto in = [&](const std::string& name) { return folder == "." ? name : folder + "/" + name; };
  // A name with a dot is a file of the set itself (an export's Tiled map).
  const std::string like = setName.find('.') == std::string::npos ? setName + ".bin" : setName;
  return lock.Open(in(MapLockName(setName)), in(like));
}

bool OpenMapLock(FileLock& lock, const std::string& mapName) {
  return OpenSetLock(lock, ".", mapName);
}

void SaveSet::Add(const std::string& file, std::vector<uint8_t> bytes,
                  const std::string& keepOldAs) {
  Entry e;
  e.file = file;
  e.keepOldAs = keepOldAs;
  e.bytes = std::move(bytes);
  entries_.push_back(std::move(e));
}

void SaveSet::AddStaged(const StagedFile& staged) {
  Entry e;
  e.file = staged.file;
  e.scratch = staged.scratch;
  e.staged = true;
  entries_.push_back(std::move(e));
}

bool SaveSet::CheckAll(SaveOutcome& out) {
  if (!IsPlainFileName(setName_) || entries_.empty()) return Failed(out, setName_, "no map name");
  folder_ = FolderOf(entries_.front().file);
  // One folder for the set: its journal can name the files only there.
  auto inSetFolder = [&](const std::string& file) {
    return FolderOf(file) == folder_ && IsPlainFileName(BareName(file));
  };
  for (const Entry& e : entries_) {
    if (!inSetFolder(e.file)) return Failed(out, e.file, "not a file name of this folder");
    if (!e.keepOldAs.empty() && !inSetFolder(e.keepOldAs)) {
      return Failed(out, e.keepOldAs, "not a file name of this folder");
    }
    std::string why;
    if (!CheckReplaceable(e.file, &why)) return Failed(out, e.file, why);
  }
  return true;
}

bool SaveSet::StageAll(SaveOutcome& out) {
  for (Entry& e : entries_) {
    if (e.staged) continue;
    StagedFile staged;
    std::string why;
    if (!StageFile(e.file, e.bytes, staged, &why)) return Failed(out, e.file, why);
    e.scratch = staged.scratch;
  }
  return true;
}

// The backups asked for, then a copy of every old file for undoing renames.
bool SaveSet::KeepOldFiles(SaveOutcome& out) {
  for (Entry& e : entries_) {
    if (!NameTaken(e.file)) continue;
    std::string why;
    if (!e.keepOldAs.empty() && !KeepCopyAs(e.file, e.keepOldAs, &why)) {
      return Failed(out, e.file, "no copy of the old file could be kept: " + why);
    }
    std::string copy = FreeOldCopyName(e.file);
    if (!KeepCopyAs(e.file, copy, &why)) {
      return Failed(out, e.file, "no copy of the old file could be kept: " + why);
    }
    e.oldCopy = copy;
  }
  return true;
}

void SaveSet::RenameAll(SaveOutcome& out) {
  for (Entry& e : entries_) {
    std::string why;
    if (!PutInPlace({e.file, e.scratch}, &why)) {
      Failed(out, e.file, why);
      return;
    }
    e.renamed = true;
  }
  out.saved = true;
}

// Each renamed file goes back to its scratch name before its old copy returns:
// a crash in between still finds a journal whose scratch files are whole.
bool SaveSet::UndoRenames() {
  bool undone = true;
  for (auto e = entries_.rbegin(); e != entries_.rend(); ++e) {
    if (!e->renamed) continue;
    if (!MoveFile(e->file, e->scratch)) {
      undone = false;
      continue;
    }
    e->renamed = false;
    if (e->oldCopy.empty() || MoveFile(e->oldCopy, e->file)) {
      e->oldCopy.clear();
      continue;
    }
    // The old file cannot come back: the new one stays rather than none.
    undone = false;
    if (MoveFile(e->scratch, e->file)) e->renamed = true;
  }
  return undone;
}

void SaveSet::RemoveScratch() {
  for (Entry& e : entries_) {
    if (!e.renamed && !e.scratch.empty()) RemoveFile(e.scratch);
    if (!e.oldCopy.empty()) RemoveFile(e.oldCopy);
    e.scratch.clear();
    e.oldCopy.clear();
  }
}

SaveOutcome SaveSet::Commit() {
  SaveOutcome out;
  if (!CheckAll(out)) return out;
  if (!StageAll(out)) {
    RemoveScratch();
    return out;
  }
  FileLock local;
  FileLock& lock = LockForSave(folder_, setName_, local);
  // The lock keeps two editors' saves from mixing their sets. A folder where
  // no lock can be had still saves; a save of another editor that does not
  // end in time stops this one before anything is replaced.
  FileLock::Saving saving = lock.HoldSaving();
  if (saving == FileLock::Saving::kBusy) {
    RemoveScratch();
    Failed(out, entries_.front().file, "another editor is saving this map");
    return out;
  }
  bool locked = saving == FileLock::Saving::kHeld;

  std::vector<JournalEntry> journal;
  std::string journalName = InFolder(SaveJournalName(setName_)), why;
  bool ready = KeepOldFiles(out);
  if (ready) {
    // The names the journal points to last before the journal itself can.
    SyncFolderOf(journalName);
    for (const Entry& e : entries_) {
      journal.push_back({BareName(e.file), BareName(e.scratch),
                         e.oldCopy.empty() ? "" : BareName(e.oldCopy)});
    }
    ready = WriteJournal(journalName, EncodeJournal(journal), why) ||
            Failed(out, journalName, why);
  }
  if (ready) {
    RenameAll(out);
    SyncFolderOf(journalName);
    if (!out.saved && !UndoRenames()) {
      for (const Entry& e : entries_) {
        if (e.renamed) out.replaced.push_back(e.file);
      }
    }
    SyncFolderOf(journalName);
    RemoveFile(journalName);
  }
  RemoveScratch();
  SyncFolderOf(journalName);
  if (locked) lock.ReleaseSaving();
  return out;
}
