// A hexagonal TMX map read back into a document: the map files our export
// wrote come back byte for byte when the caller saves it, and maps made in
// Tiled with one tileset are taken as far as the map files can hold them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/map_format.h"

struct ImportedMap {
  Document map;                     // header, layers, tile pictures, palette
  MapFileExtras extras;             // what our export kept of the map file
  std::vector<uint8_t> sheet;       // the tile sheet, kSheetW x kSheetH indices
  std::vector<std::string> notes;   // what was changed to fit
  std::vector<std::string> losses;  // what the map holds that did not come in
};

// false with a message saying what is wrong or unsupported; nothing is written.
bool ImportTmx(const std::string& tmxFile, ImportedMap& out, std::string* error);
