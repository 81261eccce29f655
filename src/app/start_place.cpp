/*
 * Turns the start arguments into a folder to work in and a map name, then moves there.
 * ParseStartArguments fills StartArguments, and from that either PlaceOfPath or PlaceOfMapsFolder
 * fills a StartPlace. The change of folder comes last, so relative paths are looked up from the
 * folder the run began in. A step that fails returns false with its reason in error, which
 * GoToStartPlace prints.
 */
#include "app/start_place.h"

#include <cstdio>

#include "app/maps_folder.h"
#include "files/map_name.h"
#include "platform/file_system.h"
#include "platform/users_folder.h"

namespace {

struct StartArguments {
  std::string path, mapsFolder;
  bool useMapsFolder = false;
};

struct StartPlace {
  std::string folder;   // empty: the current one
  std::string map;
};

const char* const kMapsFolderOption = "--maps-folder";

// error must be empty on entry: the loop takes any text in it as a refusal of the argument just
// read.
bool ParseStartArguments(const std::vector<std::string>& args, StartArguments& a,
                         std::string& error) {
  const std::string withFolder = std::string(kMapsFolderOption) + "=";
  for (const std::string& arg : args) {
    if (arg == kMapsFolderOption) {
      // A folder named by an earlier --maps-folder=DIR is kept here.
      a.useMapsFolder = true;
    } else if (arg.rfind(withFolder, 0) == 0) {
      a.useMapsFolder = true;
      a.mapsFolder = arg.substr(withFolder.size());
      if (a.mapsFolder.empty()) error = withFolder + " needs a folder";
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option " + arg + " (try --help)";
    } else if (arg.empty()) {
      error = "an empty PATH names no map";
    } else if (a.path.empty()) {
      a.path = arg;
    } else {
      // The first path decides the message: if it exists, two maps were given; if not, it is taken
      // for a mistyped command.
      error = Fs().Inspect(a.path, true).kind != FsKind::kMissing
                  ? "one map at a time: " + a.path + " and " + arg
                  : "unknown command \"" + a.path + "\" (try --help)";
    }
    if (!error.empty()) return false;
  }
  return true;
}

// The sizes are compared first because the unsigned subtraction would wrap for a text shorter than
// end.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A folder, or a map's data file named as the editor names it: NAME.bin with
// NAME a name the editor takes, so the map opened is the file given.
bool PlaceOfPath(const std::string& path, StartPlace& place, std::string& error) {
  const FsKind kind = Fs().Inspect(path, true).kind;
  if (kind == FsKind::kFolder) {
    place.folder = path;
    return true;
  }
  if (kind == FsKind::kMissing) {
    error = path + ": no such file or folder";
    return false;
  }
  const size_t slash = path.find_last_of('/');
  const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string lower = leaf;
  // Lowered only for the test below, so that TOWN.BIN gets past it and is refused with the message
  // about the small .bin.
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (kind != FsKind::kRegular || !EndsWith(lower, ".bin")) {
    error = path + ": neither a folder nor a map's data file (NAME.bin)";
    return false;
  }
  if (!EndsWith(leaf, ".bin")) {
    error = path + ": the editor reads a map's data file as NAME.bin, with a small .bin";
    return false;
  }
  const std::string name = leaf.substr(0, leaf.size() - 4);
  std::string why = WhyNotAMapName(name);
  // back() needs a name that is not empty, so this relies on WhyNotAMapName giving a reason for
  // the empty name left by a leaf of just ".bin".
  if (why.empty() && name.back() == ' ') why = "it ends in a blank";
  if (!why.empty()) {
    error = path + ": \"" + name + "\" cannot be a map's name (" + why +
            "): a map's name is 1 to 8 letters and digits";
    return false;
  }
  // maps/TOWN.bin gives maps, and TOWN.bin gives the empty folder, the current one. /TOWN.bin
  // needs its own case, as the cut at slash 0 would also come out empty.
  place.folder = slash == std::string::npos ? "" : slash == 0 ? "/" : path.substr(0, slash);
  place.map = name;
  return true;
}

bool PlaceOfMapsFolder(const StartArguments& a, StartPlace& place, std::string& note,
                       std::string& error) {
  place.folder = a.mapsFolder.empty() ? UsersMapsFolder() : a.mapsFolder;
  if (place.folder.empty()) {
    error = "no maps folder: " + WhyNoUsersMapsFolder();
    return false;
  }
  // place.map stays empty.
  return PrepareMapsFolder(place.folder, ExampleMapFolder(), note, error);
}

bool EnterFolder(const std::string& folder, std::string& error) {
  FsError e;
  if (folder.empty() || Fs().ChangeFolder(folder, &e)) return true;
  error = folder + ": cannot work in this folder: " + e.text;
  return false;
}

}  // namespace

int GoToStartPlace(const std::string& program, const std::vector<std::string>& args,
                   std::string& map) {
  StartArguments a;
  StartPlace place;
  std::string error, note;
  bool ok = ParseStartArguments(args, a, error);
  // A path wins over --maps-folder, and the maps folder is then neither made nor filled.
  if (ok && !a.path.empty()) {
    ok = PlaceOfPath(a.path, place, error);
  } else if (ok && a.useMapsFolder) {
    ok = PlaceOfMapsFolder(a, place, note, error);
  }
  // Printed before the outcome is looked at, so the user hears what was done even when a later
  // step fails.
  if (!note.empty()) std::fprintf(stderr, "%s: %s\n", program.c_str(), note.c_str());
  if (ok) ok = EnterFolder(place.folder, error);
  if (!ok) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
    return 2;
  }
  map = place.map;
  return 0;
}
