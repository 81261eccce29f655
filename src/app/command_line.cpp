/*
 * Turns the program's arguments into one map export or import, or prints the help or version text.
 * RunCommandLine parses the words into an Arguments, has interrupted saves finished, and only then
 * loads or writes a map, so a mistyped command line ends before any map is touched. Helpers hand
 * their error text up as strings, and complaints and notes go to standard error, leaving standard
 * output to help and version. The exit status is 0 for success, 1 when the work fails and 2 when
 * the words can't be understood.
 */
#include "app/command_line.h"

#include <cstdio>
#include <string>
#include <vector>

#include "model/state.h"
#include "screens/map_exchange.h"
#include "exchange/tmx_import.h"
#include "files/map_name.h"
#include "files/save_set.h"
#include "platform/safe_files.h"

namespace {

// Printed with fputs, not as a printf format, so the percent signs around APPDATA come out as they
// stand.
const char* const kUsage =
    "usage: orbelin-atlas [--maps-folder[=DIR]] [PATH]    start the editor\n"
    "       orbelin-atlas export [--map NAME] [--plain] [--tileset-file]\n"
    "                            TARGET.png|TARGET.tmx|TARGET.tmj\n"
    "       orbelin-atlas import [--map NAME] [--force] [--strict] SOURCE.tmx|SOURCE.tmj\n"
    "       orbelin-atlas --help | --version\n"
    "\n"
    "The editor works on the map files of one folder:\n"
    "  (nothing)      the current folder, on the map default.map names (else maptiles)\n"
    "  PATH           a map's data file NAME.bin: its folder, on the map NAME (1 to 8\n"
    "                 letters and digits); or a folder, on the map its default.map names\n"
    "  --maps-folder  your own maps folder, $XDG_DATA_HOME/orbelin-atlas (without\n"
    "                 XDG_DATA_HOME: ~/.local/share/orbelin-atlas; on Windows\n"
    "                 %APPDATA%\\Orbelin Atlas), or DIR; made when\n"
    "                 missing and, while it holds no map data file (*.bin), given the\n"
    "                 example map, never replacing a file. A PATH given too is opened.\n"
    "\n"
    "export  writes the map NAME (default: the one default.map names) as one PNG\n"
    "        picture, or as a hexagonal Tiled map (TMX, or Tiled's JSON for .tmj)\n"
    "        with its tileset picture TARGET-tiles.png; --plain leaves out hex\n"
    "        numbers, dots and outlines; --tileset-file writes the tileset as a\n"
    "        file of its own that the map names, TARGET.tsx (TARGET.tsj for .tmj)\n"
    "import  reads a hexagonal Tiled map (TMX or JSON, with its .tsx or .tsj\n"
    "        tilesets) into NAME.bin, NAME.pal and NAME.bmp; existing files are\n"
    "        replaced only with --force, and never another user's (they would\n"
    "        become yours); what the map holds that cannot come in is listed on\n"
    "        standard error (note: ...), and --strict refuses it instead\n"
    "\n"
    "export and import read and write the map files in the current folder.\n"
    "\n"
    "In the editor, besides the keys of the help line: Space next mode, F5 clear,\n"
    "F6 reload, F7 save, F8 BMP series, F9 PNG and TMX, F11 full screen,\n"
    "Ctrl+Z undo, Ctrl+Y redo, F2 the whole map (click a place to go there).\n"
    "Add Tile mode: Ctrl+B brush of 1, 7 or 19 hexes; Shift+click fill;\n"
    "Shift+right click replace everywhere; Ctrl+right click pick the terrain;\n"
    "Ctrl+drag select; Ctrl+C copy, Ctrl+X cut, Ctrl+V paste at the pointer.\n";

// What ParseArguments gathers. The file is the target of an export or the source of an import, and
// a flag belonging to the other command stays false because the parser refuses it.
struct Arguments {
  std::string command, map, file;
  bool plain = false, force = false, strict = false, tilesetFile = false;
};

// Returns the failure status so that a caller can print and leave in one statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "orbelin-atlas: %s\n", message.c_str());
  return 1;
}

// A command line that asks for nothing this program does: status 2, as the
// replay runner and most tools give, with one line saying what to do.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "orbelin-atlas: %s (try orbelin-atlas --help)\n", message.c_str());
  return 2;
}

// The rule of the editor's name dialog, on the name exactly as given: the
// dialog's blanks pad a name, so here a blank anywhere is no part of one.
std::string WhyNotAGivenName(const std::string& name) {
  if (name.find(' ') != std::string::npos) return "it holds a blank";
  return WhyNotAMapName(name);
}

// Needs argv[1] to be export or import already. On false, error holds the reason and the Arguments
// may be half filled. Checks that combine the file with options wait until after the loop, so the
// words may come in any order.
bool ParseArguments(int argc, char** argv, Arguments& a, std::string& error) {
  a.command = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--map") {
      // The word after --map is taken as the name whatever it looks like: in "--map --plain x.png"
      // the name under test is "--plain", and the flag is not set.
      if (i + 1 >= argc) {
        error = "--map needs a map name";
        return false;
      }
      a.map = argv[++i];
      // Held to the editor's own rule: the name is joined to extensions in the current folder.
      const std::string why = WhyNotAGivenName(a.map);
      if (!why.empty()) {
        error = "the map name \"" + a.map + "\" must be a plain name, as the editor makes: " + why;
        return false;
      }
    } else if (arg == "--plain" && a.command == "export") {
      a.plain = true;
    } else if (arg == "--tileset-file" && a.command == "export") {
      a.tilesetFile = true;
    } else if (arg == "--force" && a.command == "import") {
      a.force = true;
    } else if (arg == "--strict" && a.command == "import") {
      a.strict = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // An option of the other command lands here too, so "import --plain" reports an unknown
      // option for import. A lone "-" is too short for this test and counts as the file.
      error = "unknown option " + arg + " for " + a.command;
      return false;
    } else if (a.file.empty()) {
      a.file = arg;
    } else {
      error = "one " + std::string(a.command == "export" ? "target" : "source") +
              " file only: " + a.file + " and " + arg;
      return false;
    }
  }
  if (a.file.empty()) {
    error = a.command == "export" ? "export needs a target file (.png, .tmx or .tmj)"
                                  : "import needs a source file (.tmx or .tmj)";
    return false;
  }
  if (a.command == "export" && !IsPictureTarget(a.file) && !IsTmxTarget(a.file)) {
    error = a.file + ": the target's name must end in .png, .tmx or .tmj";
    return false;
  }
  // A .png target passes the check above, so this one is needed to refuse "--tileset-file
  // map.png".
  if (a.tilesetFile && !IsTmxTarget(a.file)) {
    error = "--tileset-file is for a Tiled map (.tmx or .tmj), not " + a.file;
    return false;
  }
  if (a.command == "import" && !IsTmxTarget(a.file)) {
    error = a.file + ": the source must be a .tmx or .tmj file";
    return false;
  }
  // default.map is read only when no --map was given. An unusable name in it costs a note, not a
  // failure, and the substitute in d.name is used.
  if (a.map.empty()) {
    const DefaultsName d = ReadDefaultsName();
    a.map = d.name;
    if (!d.why.empty())
      std::fprintf(stderr, "orbelin-atlas: note: the name in default.map is not used (%s); using %s\n",
                   d.why.c_str(), d.name.c_str());
  }
  return true;
}

void PrintNote(const std::string& note) {
  if (!note.empty()) std::fprintf(stderr, "orbelin-atlas: note: %s\n", note.c_str());
}

// Notes from loading are held back until the export has succeeded, so a failed one prints its
// error alone.
int Export(const Arguments& a) {
  State s;
  MapFileExtras extras;
  std::string error, note;
  std::vector<std::string> notes;
  if (!LoadMapQuietly(s, a.map, extras, &error, &notes)) return Fail(error);
  if (!ExportMap(s, extras, a.file, a.plain, &error, &note, a.tilesetFile)) return Fail(error);
  for (const std::string& n : notes) PrintNote(n);
  PrintNote(note);
  return 0;
}

int Import(const Arguments& a) {
  ImportedMap map;
  std::string error;
  if (!ImportTmx(a.file, map, &error)) return Fail(error);
  // Must come before WriteImportedMap: a strict refusal then leaves the existing map files as they
  // were. Without --strict the same losses are printed after the write.
  if (a.strict && !map.losses.empty()) {
    for (const std::string& loss : map.losses) PrintNote(loss);
    return Fail(a.file + ": refused with --strict: " + std::to_string(map.losses.size()) +
                (map.losses.size() == 1 ? " kind" : " kinds") +
                " of what the map holds would not come in (listed above)");
  }
  if (!WriteImportedMap(a.map, map, a.force, &error)) return Fail(error);
  for (const std::string& note : map.notes) PrintNote(note);
  for (const std::string& loss : map.losses) PrintNote(loss);
  return 0;
}

// Before a map is read or written: a save a crash interrupted is finished
// from its journal, as the editor's start does, so an export never takes half
// of the old set and half of the new. An export into another folder finishes
// that folder's too, where its own journal would lie.
bool FinishSavesFirst(const Arguments& a) {
  std::vector<std::string> folders = {"."};
  if (a.command == "export" && FolderOf(a.file) != ".") folders.push_back(FolderOf(a.file));
  for (const std::string& folder : folders) {
    const std::vector<std::string> unfinished = FinishInterruptedSaves(folder);
    // An empty list means nothing is left unfinished. Otherwise the command stops at this folder,
    // even if every line is blank; blank lines are just left out of the message, so "a", "", "b"
    // becomes "a b".
    if (unfinished.empty()) continue;
    std::string message;
    for (const std::string& line : unfinished)
      if (!line.empty()) message += (message.empty() ? "" : " ") + line;
    Fail(message);
    return false;
  }
  // Reached only once no folder has an unfinished save. It needs the map name, which is why
  // parsing, with its fallback to default.map, runs first.
  RemoveEarlierWritersScratch(a.map);
  return true;
}

}  // namespace

// Matches the whole word exactly, so a misspelt command goes to the editor as a path. A folder
// named export has to be given as ./export to be opened.
bool IsCommandLine(const std::string& first) {
  return first == "export" || first == "import" || first == "--help" || first == "-h" ||
         first == "--version";
}

// The caller must make sure that argv[1] exists. Help and version return before parsing, so words
// after them are ignored and no map file is looked at.
int RunCommandLine(int argc, char** argv) {
  const std::string first = argv[1];
  if (first == "--help" || first == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (first == "--version") {
    std::printf("orbelin-atlas %s\n", ATLAS_VERSION);
    return 0;
  }
  Arguments a;
  std::string error;
  if (!ParseArguments(argc, argv, a, error)) return UsageError(error);

  // The map is a document: no window, no kit.
  if (!FinishSavesFirst(a)) return 1;
  // Anything but export can be treated as import here, since IsCommandLine admits no other words
  // beyond those answered above.
  return a.command == "export" ? Export(a) : Import(a);
}
