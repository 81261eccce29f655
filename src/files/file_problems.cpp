/*
 * Words a load problem for the user from its kind alone, adding the file and reason only in
 * ProblemLine.
 */
#include "files/file_problems.h"

// DecodeMapData asks with an empty file and reason and returns "" for a good map, so a kind it can
// refuse with needs a title that is not empty.
std::string ProblemTitle(const FileProblem& p) {
  // There is no default, so a compiler that checks enum switches can point out a kind left out
  // here.
  switch (p.kind) {
    case FileProblemKind::kMapOpenElsewhere: return "This map is open in another editor:";
    case FileProblemKind::kMapNotFound: return "Map Data File Not Found";
    case FileProblemKind::kMapTooLarge: return "Map Data File too Large";
    case FileProblemKind::kMapUnreadable: return "Map Data File could not be read";
    case FileProblemKind::kMapDamaged: return "Map Data File damaged";
    case FileProblemKind::kSheetUnreadable: return "Tile sheet could not be read";
    case FileProblemKind::kSheetConverted: return "Tile sheet converted to the palette";
    case FileProblemKind::kSheetNotWritten: return "Tile sheet not written";
    case FileProblemKind::kPaletteUnreadable: return "Palette file could not be read";
  }
  return "";
}

std::string ProblemOutcome(const FileProblem& p) {
  switch (p.kind) {
    case FileProblemKind::kMapOpenElsewhere: return "What either of you saves replaces the other's.";
    case FileProblemKind::kMapNotFound:
    case FileProblemKind::kMapTooLarge:
    case FileProblemKind::kMapUnreadable:
    case FileProblemKind::kMapDamaged: return "Starting with blank Map";
    case FileProblemKind::kSheetUnreadable: return "Starting with plain tiles";
    case FileProblemKind::kSheetConverted: return "A save keeps the original beside it";
    // Nothing follows from this one, so callers must cope with an empty outcome.
    case FileProblemKind::kSheetNotWritten: return "";
    case FileProblemKind::kPaletteUnreadable: return "Colours left unchanged";
  }
  return "";
}

std::string ProblemLine(const FileProblem& p) { return p.file + ": " + ProblemTitle(p) + ": " + p.reason; }

bool LeftOutOfTheLoad(const FileProblem& p) {
  // A converted sheet does not count, as its picture was still used. A map replaced by a blank one
  // gives false too and has to be told by its kind.
  return p.kind == FileProblemKind::kSheetUnreadable || p.kind == FileProblemKind::kPaletteUnreadable;
}
