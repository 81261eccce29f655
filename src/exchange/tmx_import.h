// A hexagonal TMX map read back into the map's three files: the ones our
// export wrote come back byte for byte, and maps made in Tiled with one
// tileset are taken as far as the map files can hold them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ImportedMap {
  std::vector<uint8_t> bin, pal, bmp;
  std::vector<std::string> notes;   // what was changed to fit
  std::vector<std::string> losses;  // what the map holds that did not come in
};

// Needs the kit (the tile sheet is drawn on the hidden page). false with a
// message saying what is wrong or unsupported; nothing is written.
bool ImportTmx(const std::string& tmxFile, ImportedMap& out, std::string* error);
