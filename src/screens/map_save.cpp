/*
 * Saves the map under its present name or a new one, with the questions that must come before any
 * file is replaced. SaveMapData first checks for a refused save, then for another editor, then for
 * files to be taken over, and only then calls WriteMapSet; the map is marked as saved only if that
 * succeeds. SaveMapAs sets the new name in the state before calling it and puts the old one back
 * when it returns false.
 */
#include "screens/map_save.h"

#include "files/map_data.h"
#include "files/map_lock.h"
#include "model/names.h"
#include "model/unsaved.h"
#include "platform/safe_files.h"
#include "screens/button_box.h"
#include "screens/map_name_dialogs.h"
#include "screens/notice_box.h"
#include "screens/owner_question.h"

namespace {

void NotSavedBox(const MapSaveReport& out) {
  ButtonBox({"Map not saved", out.file + " was not written:", out.why, ""}, {"  OK  "});
}

void PartlySavedBox(const MapSaveReport& out) {
  std::string replaced;
  for (const std::string& file : out.replaced) replaced += (replaced.empty() ? "" : ", ") + file;
  ButtonBox({"Map only partly saved: the old files could", "not all be put back. New: " + replaced,
             out.file + ": " + out.why, ""},
            {"  OK  "});
}

bool SaveOverOtherEditor(const std::string& name) {
  return ButtonBox({"This map is open in another editor:", MapFileName(name, ".bin"),
                    "Save it here all the same?", ""},
                   {" SAVE ", "CANCEL"}) == 1;
}

// One of the three files is enough, so a lone palette file also brings up the replace question.
bool AnyMapFileAt(const std::string& name) {
  for (const char* extension : {".bin", ".pal", ".bmp"})
    if (AnythingAt(MapFileName(name, extension))) return true;
  return false;
}

}  // namespace

void SaveMapAs(State& s) {
  // The dialog edits a copy, so the state keeps its old name until the questions are answered.
  std::string name = s.TilesFileName;
  InputMapName(s, name);
  const std::string before = s.TilesFileName;
  // Another map's files are replaced only when the user says so.
  if (MapFileName(name, "") != MapFileName(before, "") && AnyMapFileAt(name) &&
      ButtonBox({MapFileName(name, "") + " exists. Replace it?", ""}, {" REPLACE", " CANCEL"}) != 1)
    return;
  // The editor goes on under the new name only once the map is saved there.
  s.TilesFileName = name;
  if (!SaveMapData(s, name)) {
    s.TilesFileName = before;
    return;
  }
  // Reached only after a successful save, so the name offered as default has its files written.
  MakeDefaultDialog(s, name);
}

bool SaveMapData(State& s, const std::string& name) {
  if (const std::optional<MapSaveReport> refused = RefusedSave(s, name)) {
    NotSavedBox(*refused);
    return false;
  }
  if (MapOpenElsewhere(name) && !SaveOverOtherEditor(name)) return false;
  if (!MayTakeFilesOver(MapSetFiles(s, name))) return false;
  const MapSaveReport out = WriteMapSet(s, name);
  if (!out.saved) {
    // An empty list means that no file was left new by the failed save, so the plain box is
    // enough.
    if (out.replaced.empty()) NotSavedBox(out);
    else PartlySavedBox(out);
    return false;
  }
  std::string notice = "       Map saved      |  MapData= " + MapFileName(name, ".bin") +
                       "|  PalData= " + MapFileName(name, ".pal");
  // Each old file that was kept adds its own line to the notice, since "|" starts a new one.
  for (const auto& [file, backup] : out.kept) notice += "|  Old " + file + " kept as " + backup;
  MarkAsSaved(s);
  NoticeBox(notice, 3);
  return true;
}
