// What loading a map's files ran into, as data: the layer that talks to the
// user words it (a box in the editor, a line on the command line).
#pragma once

#include <string>
#include <vector>

enum class FileProblemKind {
  kMapOpenElsewhere,   // another editor has the map open: saves replace each other's
  kMapNotFound,        // no map file: a blank map instead
  kMapTooLarge,        // refused by its size or its cell count: a blank map
  kMapUnreadable,      // the system would not give its bytes: a blank map
  kMapDamaged,         // its words do not make a map: a blank map
  kSheetUnreadable,    // plain tiles instead
  kSheetConverted,     // a true-colour sheet matched to the palette
  kSheetNotWritten,    // the generated sheet could not be written
  kPaletteUnreadable,  // the colours left as they were
};

struct FileProblem {
  FileProblemKind kind;
  std::string file;
  std::string reason;  // the system's error, or what is wrong with the bytes; may be empty
  bool operator==(const FileProblem&) const = default;
};
using FileProblems = std::vector<FileProblem>;

// The first line the program says a problem with, and the line that says
// what it goes on with ("" for none).
std::string ProblemTitle(const FileProblem& p);
std::string ProblemOutcome(const FileProblem& p);
// "FILE: title: reason", for a caller with no one to answer a box.
std::string ProblemLine(const FileProblem& p);
// The load went on without what the file holds (plain tiles, the colours as
// they were): what it gives is not the map's.
bool LeftOutOfTheLoad(const FileProblem& p);
