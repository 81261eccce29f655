#include "screens/file_problem_boxes.h"

#include "files/map_data.h"
#include "files/map_set_load.h"
#include "files/tile_sheet.h"
#include "platform/dos_helpers.h"
#include "platform/kit.h"
#include "model/unsaved.h"
#include "platform/safe_files.h"
#include "render/shown_colours.h"
#include "screens/button_box.h"

namespace {

bool AboutTheMapFile(FileProblemKind kind) {
  return kind == FileProblemKind::kMapNotFound || kind == FileProblemKind::kMapTooLarge ||
         kind == FileProblemKind::kMapUnreadable || kind == FileProblemKind::kMapDamaged;
}

void ShowFileProblem(const FileProblem& p) {
  const std::string path = CurrentDirectory() + "/" + p.file;
  // The last line stays empty: the button row covers its foot.
  if (p.kind == FileProblemKind::kMapOpenElsewhere)
    ButtonBox({ProblemTitle(p), p.file, ProblemOutcome(p), ""}, {"  OK  "});
  else if (AboutTheMapFile(p.kind))
    ButtonBox({ProblemTitle(p), path, ProblemOutcome(p), ""}, {"  OK  "});
  else
    ButtonBox({ProblemTitle(p), path, p.reason, ProblemOutcome(p), ""}, {"  OK  "});
}

}  // namespace

void ShowFileProblems(const FileProblems& problems) {
  for (const FileProblem& p : problems) ShowFileProblem(p);
}

void OpenMapData(State& s, const std::string& name) {
  FileProblems problems;
  const std::optional<MapFileExtras> stored = LoadMapData(s, name, problems);
  // The blank map that stands in for the file is unsaved until saved.
  if (stored) RememberLoadedMap(s, *stored);
  else ForgetSavedMap(s);
  ShowFileProblems(problems);
}

void OpenTileSheet(State& s, const std::string& name) {
  FileProblems problems;
  // The sheet is read onto the screen as it stands, in the colours shown.
  KitPalette(s.Colours);
  LoadTileSheet(s, name, problems, PagePixels(ActiveDrawPage()));
  RememberSavedPictures(s);
  ShowMapColours(s);
  ShowFileProblems(problems);
}

void OpenMapSet(State& s, const std::string& name) {
  HeldReads held;
  HoldMapSetFiles(held, name);
  OpenMapData(s, name);
  OpenTileSheet(s, name);
}
