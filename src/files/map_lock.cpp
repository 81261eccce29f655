// The map's advisory lock and what the user is told about it.
#include "files/map_lock.h"

#include "model/names.h"
#include "files/save_set.h"
#include "platform/file_lock.h"
#include "platform/safe_files.h"

namespace {

// True when the lock now belongs to this map (newly opened or already held).
bool MoveLockTo(const std::string& name, bool& moved) {
  std::string base = MapFileName(name, "");
  FileLock& lock = EditorMapLock();
  moved = false;
  if (!IsPlainFileName(base)) return false;
  if (lock.IsOpen() && lock.File() == MapLockName(base)) return true;
  moved = true;
  // A lock file that cannot be made (a read-only folder, a planted link) only
  // means nobody can be told.
  return OpenMapLock(lock, base);
}

}  // namespace

bool TakeMapLock(const std::string& name) {
  bool moved = false;
  if (!MoveLockTo(name, moved)) return false;
  return !EditorMapLock().TryHoldOpen() && moved;
}

bool MapOpenElsewhere(const std::string& name) {
  bool moved = false;
  return MoveLockTo(name, moved) && !EditorMapLock().TryHoldOpen();
}
