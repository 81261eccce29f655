// Running orbelin-atlas and outside programs in a folder, maps written for
// them, and the pictures they write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/png_file.h"

struct CommandRun {
  int status = -1;   // exit status; -1 when it did not end normally
  std::string out, err;
};

// Runs argv in folder with only the environment given (no DISPLAY, so no
// window can open), stdout and stderr kept apart. Killed after two minutes.
CommandRun RunCommand(const std::string& folder, const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment = {"PATH=/usr/bin:/bin"});
// orbelin-atlas ARGS in folder.
CommandRun RunAtlas(const std::string& folder, const std::vector<std::string>& args);

// A map of the given layout as the editor stores it, with the example's tile
// sheet and palette: terrain 1..tiles in a pattern, roads and rivers where
// sides says (kEverySide: every side bit of both kinds).
struct MapSpec {
  int columns = 12, rows = 9, cellW = 50, cellH = 50, aHex = 9, grain = -1;
  int numbers = 0, dots = 0, hexsides = 0, tiles = 16;
  enum Sides { kNoSides, kSomeSides, kEverySide } sides = kSomeSides;
};
void WriteMap(const std::string& folder, const std::string& name, const MapSpec& m);

// The three files of a map, for comparing.
struct MapFiles {
  std::vector<uint8_t> bin, pal, bmp;
  bool operator==(const MapFiles&) const = default;
};
MapFiles ReadMapFiles(const std::string& folder, const std::string& name);

// Whether text holds part, as a run's output is checked.
bool Contains(const std::string& text, const std::string& part);

// Every file name in folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder);

// Reads a PNG; fails the test when it cannot.
PngImage ReadPicture(const std::string& file);
