// A map's files read together under the saving lock, then loaded.
#include "files/map_set_load.h"

#include "files/map_data.h"
#include "model/map_format.h"
#include "files/save_set.h"
#include "files/tile_sheet.h"
#include "platform/file_lock.h"
#include "platform/picture_codecs.h"
#include "platform/safe_files.h"

// Reads the map's three files into held, each up to its own size cap, and lets the saving lock go
// only after the last. Without a plain name and that lock, held gets nothing from here.
void HoldMapSetFiles(HeldReads& held, const std::string& name) {
  const std::string base = MapFileName(name, "");
  FileLock lock;
  if (IsPlainFileName(base) && OpenMapLock(lock, base) &&
      lock.HoldSaving() == FileLock::Saving::kHeld) {
    held.Hold({{MapFileName(name, ".bin"), kMaxMapFileReadBytes},
               {MapFileName(name, ".bmp"), kMaxPictureBytes},
               {MapFileName(name, ".pal"), kMaxPaletteTextBytes}});
    lock.ReleaseSaving();
  }
}
