// At start-up: finish the saves a crash interrupted, remove crashed leftovers.
#include <set>

#include "model/names.h"
#include "model/refused_files.h"
#include "files/save_journal.h"
#include "files/save_set.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/safe_files.h"

namespace {

const std::string kJournalPrefix = ".atlas-journal-";
constexpr size_t kJournalCap = 64 * 1024;
constexpr size_t kCopyCap = 64u << 20;   // far above any file a save writes

bool IsRegularFile(const std::string& file) {
  return Fs().Inspect(file, false).kind == FsKind::kRegular;
}

bool Move(const std::string& from, const std::string& to) {
  return PutInPlace({to, from}, nullptr);
}

bool ProcessRunning(int pid) { return Fs().ProcessRunning(pid); }

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  Fs().ListFolder(folder, names, nullptr);
  return names;
}

std::string InFolder(const std::string& folder, const std::string& name) {
  return folder == "." ? name : folder + "/" + name;
}

// The journal was written only when every scratch file was whole, so the save
// goes forward when each file has its scratch file or was already renamed.
bool CanFinish(const std::vector<JournalEntry>& entries) {
  for (const JournalEntry& e : entries) {
    if (!NameTaken(e.scratch) && !NameTaken(e.file)) return false;
  }
  return true;
}

// The same file: a second link, or the byte copy made where links fail.
bool SameContent(const std::string& a, const std::string& b) {
  FsInfo sa = Fs().Inspect(a, false), sb = Fs().Inspect(b, false);
  if (sa.kind == FsKind::kMissing || sb.kind == FsKind::kMissing) return false;
  if (sa.volume == sb.volume && sa.id == sb.id) return true;
  if (sa.size != sb.size) return false;
  std::vector<uint8_t> ba, bb;
  return ReadFileCapped(a, kCopyCap, ba, nullptr) == ReadFault::kNone &&
         ReadFileCapped(b, kCopyCap, bb, nullptr) == ReadFault::kNone && ba == bb;
}

// A journal only replaces content it holds a copy of. A file it does not
// account for (a journal and scratch files brought in by an archive, or a
// file made after the crash) is kept under a backup name first.
bool KeepUnaccounted(const JournalEntry& e) {
  if (!NameTaken(e.file)) return true;
  if (!e.oldCopy.empty() && SameContent(e.file, e.oldCopy)) return true;
  return Move(e.file, FreeBackupName(e.file));
}

bool Finish(const std::vector<JournalEntry>& entries, std::string& failed) {
  for (const JournalEntry& e : entries) {
    if (!NameTaken(e.scratch)) continue;
    if (!KeepUnaccounted(e) || !Move(e.scratch, e.file)) {
      failed = e.file;
      return false;
    }
  }
  return true;
}

// New content is missing: the old files come back from their copies. A save
// never leaves that state by itself, and a file standing where one would be
// removed or replaced cannot be told from the user's own work: then nothing
// is touched and the journal is named.
bool Undo(const std::vector<JournalEntry>& entries, std::string& failed) {
  for (const JournalEntry& e : entries) {
    if (NameTaken(e.file)) {
      failed = e.file;
      return false;
    }
  }
  for (const JournalEntry& e : entries) {
    if (!e.oldCopy.empty() && NameTaken(e.oldCopy) && !Move(e.oldCopy, e.file)) {
      failed = e.file;
      return false;
    }
  }
  return true;
}

// False for a journal that is not whole or not ours: it is left alone. The
// entries' names, the journal's own, become paths in its folder.
bool ReadJournal(const std::string& journal, std::vector<JournalEntry>& entries) {
  std::vector<uint8_t> bytes;
  if (!IsRegularFile(journal) ||
      ReadFileCapped(journal, kJournalCap, bytes, nullptr) != ReadFault::kNone ||
      !DecodeJournal(bytes, entries))
    return false;
  const std::string folder = FolderOf(journal);
  for (JournalEntry& e : entries) {
    e.file = InFolder(folder, e.file);
    e.scratch = InFolder(folder, e.scratch);
    if (!e.oldCopy.empty()) e.oldCopy = InFolder(folder, e.oldCopy);
  }
  return true;
}

void KeepNamesOf(const std::vector<JournalEntry>& entries, std::set<std::string>& keep) {
  for (const JournalEntry& e : entries) {
    keep.insert(e.scratch);
    keep.insert(e.oldCopy);
  }
}

// One journal; false with the file that stopped it.
bool RecoverJournal(const std::string& journal, std::set<std::string>& keep,
                    std::string& failed) {
  std::vector<JournalEntry> entries;
  if (!ReadJournal(journal, entries)) return true;
  bool done = CanFinish(entries) ? Finish(entries, failed) : Undo(entries, failed);
  SyncFolderOf(journal);
  if (!done) {
    KeepNamesOf(entries, keep);
    return false;
  }
  for (const JournalEntry& e : entries) {
    RemoveFile(e.scratch);
    if (!e.oldCopy.empty()) RemoveFile(e.oldCopy);
  }
  RemoveFile(journal);
  SyncFolderOf(journal);
  return true;
}

// Scratch files whose writer is gone; those of a running editor stay.
void RemoveLeftovers(const std::string& folder, const std::set<std::string>& keep) {
  for (const std::string& name : FolderNames(folder)) {
    ScratchKind kind;
    int pid = 0;
    std::string file;
    const std::string path = InFolder(folder, name);
    if (!ParseScratchName(name, kind, pid, file) || keep.count(path)) continue;
    if (pid == Fs().ProcessId() || ProcessRunning(pid)) continue;
    RemoveFile(path);
  }
}

// A number as the earlier writers printed it: digits only, no leading zero.
bool ReadDecimal(const std::string& text, long& value) {
  if (text.empty() || text.size() > 9 || (text[0] == '0' && text.size() > 1)) return false;
  if (text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stol(text);
  return true;
}

// "FILE.tmpPID-N" exactly; pid gets PID.
bool IsPidScratchOf(const std::string& name, const std::string& file, int& pid) {
  const std::string prefix = file + ".tmp";
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string rest = name.substr(prefix.size());
  const size_t dash = rest.find('-');
  long p = 0, n = 0;
  if (dash == std::string::npos || !ReadDecimal(rest.substr(0, dash), p) ||
      !ReadDecimal(rest.substr(dash + 1), n) || p <= 0) {
    return false;
  }
  pid = static_cast<int>(p);
  return true;
}

}  // namespace

void RemoveEarlierWritersScratch(const std::string& mapName) {
  const std::string base = MapFileName(mapName, "");
  if (!IsPlainFileName(base)) return;
  // The map file and default.map went through one fixed name; the sheet and
  // the palette files through names carrying the writer's process id.
  const std::string fixedForm[] = {base + ".bin", "default.map"};
  const std::string pidForm[] = {base + ".bmp", base + ".pal", "tempPAL.txt"};
  for (const std::string& name : FolderNames(".")) {
    bool leftover = false;
    for (const std::string& file : fixedForm) leftover = leftover || name == file + ".tmp";
    for (const std::string& file : pidForm) {
      int pid = 0;
      leftover = leftover || (IsPidScratchOf(name, file, pid) && !ProcessRunning(pid));
    }
    // A link or folder under such a name was not made by a writer: it stays.
    if (leftover && IsRegularFile(name)) RemoveFile(name);
  }
}

std::vector<std::string> FinishInterruptedSaves(const std::string& folder) {
  std::set<std::string> keep;
  std::string failed;
  for (const std::string& name : FolderNames(folder)) {
    if (name.compare(0, kJournalPrefix.size(), kJournalPrefix) != 0) continue;
    // A map's name, or another set's (files/save_set.h): each has its lock.
    std::string setName = name.substr(kJournalPrefix.size());
    FileLock lock;
    if (!IsPlainFileName(setName)) continue;
    const std::string journal = InFolder(folder, name);
    // A journal whose saving lock is held belongs to a save still running.
    OpenSetLock(lock, folder, setName);
    FileLock::Saving saving = lock.HoldSaving();
    if (saving == FileLock::Saving::kBusy) {
      std::vector<JournalEntry> entries;
      if (ReadJournal(journal, entries)) KeepNamesOf(entries, keep);
      continue;
    }
    std::string stopped;
    if (!RecoverJournal(journal, keep, stopped) && failed.empty()) failed = stopped;
    if (saving == FileLock::Saving::kHeld) lock.ReleaseSaving();
  }
  RemoveLeftovers(folder, keep);
  if (failed.empty()) return {};
  return {"An interrupted save could not be finished:", failed, "Its files are left as they are.",
          ""};
}
