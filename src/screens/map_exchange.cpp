#include "screens/map_exchange.h"

#include <algorithm>
#include <cctype>

#include "model/names.h"
#include "screens/button_box.h"
#include "platform/dos_helpers.h"
#include "screens/notice_box.h"
#include "screens/owner_question.h"
#include "render/pages.h"
#include "exchange/map_picture.h"
#include "exchange/tmx_export.h"
#include "exchange/tmx_rules.h"
#include "files/map_data.h"
#include "files/map_set_load.h"
#include "files/tile_sheet.h"
#include "model/map_format.h"
#include "files/save_set.h"
#include "platform/safe_files.h"
#include "render/startup_palette.h"
#include "render/shown_colours.h"

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  if (text.size() < end.size()) return false;
  return std::equal(end.rbegin(), end.rend(), text.rbegin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

bool Refuse(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// The command line asks nothing: another user's file is refused, not handed
// to the one who runs it. False with the first such file, its owner and what
// the command would have done.
bool RefuseOtherUsersFiles(const std::vector<std::string>& files, const std::string& command,
                           std::string* error) {
  std::string theirs, owner;
  if (!FileOfAnotherOwner(files, theirs, owner)) return true;
  return Refuse(error, theirs + " belongs to " + owner + "; " + command +
                           " would make it yours, so nothing was written");
}

std::string JoinedNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& n : names) joined += (joined.empty() ? "" : ", ") + n;
  return joined;
}

// A set that failed, and what of it is new when its old files could not all come back.
std::string CommitFailure(const SaveOutcome& out) {
  std::string text = "Cannot write " + out.file + ": " + out.why;
  if (!out.replaced.empty())
    text += "; the old files could not all be put back, new: " + JoinedNames(out.replaced);
  return text;
}

// An export's journal and lock are named after its Tiled map: a name with a
// dot, which no map's own save set can have.
SaveSet ExportSet(const std::string& tmx) { return SaveSet(BareName(tmx)); }


}  // namespace

bool IsPictureTarget(const std::string& target) { return EndsWith(target, ".png"); }
bool IsTmxTarget(const std::string& target) {
  return EndsWith(target, ".tmx") || EndsWith(target, ".tmj");
}

bool LoadMapQuietly(State& s, const std::string& name, MapFileExtras& extras, std::string* error,
                    std::vector<std::string>* notes) {
  const std::string bin = MapFileName(name, ".bin");
  if (!AnythingAt(bin)) return Refuse(error, bin + ": Map Data File Not Found");
  HeldReads held;
  HoldMapSetFiles(held, name);
  std::string why;
  std::vector<uint8_t> mapFile;
  if (ReadFileCapped(bin, kMaxMapFileReadBytes, mapFile, &why) != ReadFault::kNone)
    return Refuse(error, "Map Data File could not be read: " + why);
  std::vector<int16_t> words;
  const std::string refusal = DecodeMapData(mapFile, words);
  if (!refusal.empty()) return Refuse(error, bin + ": " + refusal);
  // Without one a load would write a sheet of plain tiles.
  const std::string bmp = MapFileName(name, ".bmp");
  if (!AnythingAt(bmp)) return Refuse(error, bmp + ": Tile sheet not found");
  extras = MapFileExtrasOf(mapFile, words);
  // The sheet starts from what the editor's first screen shows: its colours
  // on colour 0.
  StartupColours(s.Colours);
  s.TilesFileName = name;
  SetMapFromWords(s, words);
  FileProblems problems;
  LoadTileSheet(s, name, problems);
  // Plain tiles or the colours as they were: an export of that would not be
  // the map's picture.
  for (const FileProblem& p : problems)
    if (LeftOutOfTheLoad(p)) return Refuse(error, ProblemLine(p));
  if (notes)
    for (const FileProblem& p : problems) notes->push_back(ProblemLine(p));
  return true;
}

bool ExportMap(const State& s, const MapFileExtras& extras, const std::string& target, bool plain,
               std::string* error, std::string* note, bool ownTileset) {
  if (note) note->clear();
  if (IsPictureTarget(target))
    return RefuseOtherUsersFiles({target}, "an export", error) &&
           ExportMapPicture(s, target, plain, error);
  if (!IsTmxTarget(target))
    return Refuse(error, target + ": the name must end in .png, .tmx or .tmj");
  // The Tiled map, its tileset picture (and file) in one step: a crash leaves
  // all old or all new.
  SaveSet set = ExportSet(target);
  std::vector<StagedFile> staged;
  if (!StageTmx(s, &extras, MapFileName(s.TilesFileName, ".bmp"), target, staged, error, note,
                ownTileset))
    return false;
  // The map named first, then its tileset files.
  std::vector<std::string> files = {target};
  for (const StagedFile& f : staged)
    if (f.file != target) files.push_back(f.file);
  if (!RefuseOtherUsersFiles(files, "an export", error)) {
    for (const StagedFile& f : staged) RemoveFile(f.scratch);
    return false;
  }
  for (const StagedFile& f : staged) set.AddStaged(f);
  const SaveOutcome out = set.Commit();
  return out.saved || Refuse(error, CommitFailure(out));
}

bool WriteImportedMap(const std::string& name, const ImportedMap& map, bool force,
                      std::string* error) {
  const std::string files[3] = {MapFileName(name, ".bin"), MapFileName(name, ".pal"),
                                MapFileName(name, ".bmp")};
  if (!force) {
    for (const std::string& f : files)
      if (FileExists(f)) return Refuse(error, f + " exists: give --force to replace it");
  }
  if (!RefuseOtherUsersFiles({files[0], files[1], files[2]}, "an import", error)) return false;
  MapSetBytes bytes = EncodeMapSet(map.map, map.extras, map.sheet);
  // One step: the old three files or the new three, never a mix.
  SaveSet set(name);
  set.Add(files[0], std::move(bytes.bin));
  set.Add(files[1], std::move(bytes.pal));
  set.Add(files[2], std::move(bytes.bmp));
  const SaveOutcome out = set.Commit();
  return out.saved || Refuse(error, CommitFailure(out));
}

namespace {

// The file and the reason of a writer's "Cannot write FILE: why".
bool Failed(const std::string& file, const std::string& error, std::string& failedFile,
            std::string& why) {
  failedFile = file;
  const std::string prefix = "Cannot write " + file + ": ";
  why = error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
  return false;
}

}  // namespace

bool ExportFromEditor(State& s, std::string& file, std::string& why,
                      std::vector<std::string>* replaced) {
  // What the map file a save would write holds beyond the document.
  const std::vector<uint8_t> mapFile = EncodeMapData(s);
  std::vector<int16_t> words;
  const bool whole = DecodeMapData(mapFile, words).empty();
  const MapFileExtras extras = whole ? MapFileExtrasOf(mapFile, words) : MapFileExtras{};
  const std::string png = MapFileName(s.TilesFileName, ".png");
  const std::string tmx = MapFileName(s.TilesFileName, ".tmx");
  // An empty name would give hidden files.
  if (png == ".png") return Failed(png, "the map name is empty", file, why);
  // One of the three in the way stops the export before any is written.
  for (const std::string& f : {png, tmx, TilesetFileFor(tmx)})
    if (!CheckReplaceable(f, &why)) {
      file = f;
      return false;
    }
  // All three in one step, so a crash leaves the old three or the new three.
  SaveSet set = ExportSet(tmx);
  std::string error;
  StagedFile picture;
  if (!StageMapPicture(s, png, false, picture, &error)) return Failed(png, error, file, why);
  set.AddStaged(picture);
  std::vector<StagedFile> tiled;
  if (!StageTmx(s, whole ? &extras : nullptr, "", tmx, tiled, &error, nullptr)) {
    const std::string tiles = TilesetFileFor(tmx);
    return Failed(error.find(tiles) != std::string::npos ? tiles : tmx, error, file, why);
  }
  for (const StagedFile& f : tiled) set.AddStaged(f);
  const SaveOutcome out = set.Commit();
  if (out.saved) return true;
  file = out.file;
  why = out.why;
  if (replaced) *replaced = out.replaced;
  return false;
}

void ExportMapFiles(State& s) {
  const std::string tmx = MapFileName(s.TilesFileName, ".tmx");
  if (!MayTakeFilesOver({MapFileName(s.TilesFileName, ".png"), tmx, TilesetFileFor(tmx)})) return;
  std::string file, why;
  std::vector<std::string> replaced;
  bool written = false;
  {
    ClipTo(kScreenLayout.screen);
    SaveWholeScreen(s.ScreenXms);
    // Drawn unseen; the page is shown again as it was.
    HiddenPage page(s);
    written = ExportFromEditor(s, file, why, &replaced);
    RestoreWholeScreen(s.ScreenXms);
  }
  if (!written && !replaced.empty()) {
    ButtonBox({"Map only partly exported", file + " was not written:", why,
               "The old files could not all be put back.", "New: " + JoinedNames(replaced), ""},
              {"  OK  "});
    return;
  }
  if (!written) {
    ButtonBox({"Map not exported", file + " was not written:", why, ""}, {"  OK  "});
    return;
  }
  std::string notice = "     Map exported     |  Picture= " + MapFileName(s.TilesFileName, ".png") +
                       "|  Tiled map= " + tmx + "|  Tiles= " + TilesetFileFor(tmx);
  NoticeBox(notice, 3);
}
