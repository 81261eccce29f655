// Maps written for orbelin-atlas and outside programs, and the pictures they
// write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/png_file.h"
#include "support/commands.h"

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

// The example map's three files, as maptiles, into folder.
void CopyExample(const std::string& folder);

// A copy of text with the first from replaced by to, written to file; fails
// the test when text holds no from.
void WriteVariant(const std::string& file, std::string text, const std::string& from,
                  const std::string& to);

// Reads a PNG; fails the test when it cannot.
PngImage ReadPicture(const std::string& file);
