// The tileset of an imported TMX map: read, and turned into the map's
// palette and tile sheet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/state.h"
#include "exchange/png_file.h"
#include "exchange/tmx_reading.h"

namespace tmx {

struct Tileset {
  int firstGid = 1, tileWidth = 0, tileHeight = 0, margin = 0, spacing = 0, columns = 0;
  int count = 0, offsetX = 0, offsetY = 0;
  std::string picture;
  PngImage image;
};

// The one tileset of map m (embedded, or in the TSX file it names, read into
// tsx) and its picture; false with the message for anything else.
bool ReadTileset(const std::string& tmxFile, const XMLElement* m, XMLDocument& tsx, Tileset& t,
                 Failure& f);

// Palette indices of the tileset picture, and the map palette they use. A
// paletted picture keeps its indices; any other gets the interface and
// overlay colours of a new map and its own colours in the free entries.
void PictureIndices(const PngImage& img, std::vector<uint8_t>& indices, uint8_t palette[256][3],
                    std::vector<std::string>& notes);

// The tile sheet file of the tiles 1..TileCount cut from the tileset as the
// reader places them on their cells; needs the kit.
std::vector<uint8_t> SheetFile(State& s, const Tileset& t, const MapHeader& h,
                               const std::vector<uint8_t>& indices, const uint8_t palette[256][3]);

}  // namespace tmx
