// The map's advisory lock and what the user is told about it.
#include "files/map_lock.h"

#include "model/names.h"
#include "screens/button_box.h"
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
  return lock.Open(MapLockName(base));
}

}  // namespace

void TakeMapLock(const std::string& name) {
  bool moved = false;
  if (!MoveLockTo(name, moved)) return;
  if (EditorMapLock().TryHoldOpen() || !moved) return;
  ButtonBox({"This map is open in another editor:", MapFileName(name, ".bin"),
             "What either of you saves replaces the other's.", ""},
            {"  OK  "});
}

bool MaySaveOverOtherEditor(const std::string& name) {
  bool moved = false;
  if (!MoveLockTo(name, moved) || EditorMapLock().TryHoldOpen()) return true;
  int choice = ButtonBox({"This map is open in another editor:", MapFileName(name, ".bin"),
                          "Save it here all the same?", ""},
                         {" SAVE ", "CANCEL"});
  return choice == 1;
}
