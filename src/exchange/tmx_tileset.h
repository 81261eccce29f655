// The tileset of an imported TMX map: read, and turned into the map's
// palette and tile sheet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/document.h"
#include "exchange/png_file.h"
#include "exchange/tmx_reading.h"

namespace tmx {

struct Tileset {
  int firstGid = 1, tileWidth = 0, tileHeight = 0, margin = 0, spacing = 0, columns = 0;
  int count = 0, offsetX = 0, offsetY = 0;
  int top = 0;   // where its picture starts in the pictures put together
  int animated = 0, properties = 0;   // what a map file has no place for
  std::string name;
  std::string picture;
  PngImage image;
};

// The tilesets of map m (embedded, or in the TSX files they name), by first
// tile id; their pictures are read by ReadTilesetPicture. false with the
// message for anything else.
bool ReadTilesets(const std::string& tmxFile, const XMLElement* m, std::vector<Tileset>& sets,
                  Failure& f);
bool ReadTilesetPicture(Tileset& t, Failure& f);

// The pictures of the tilesets one under the other, as one picture: a single
// one as it is; several as red, green, blue, alpha. Each tileset's top is set.
PngImage JoinPictures(std::vector<Tileset*>& sets);

// A tile's flips as Tiled writes them in the top bits of its id.
struct Flips {
  bool horizontal = false, vertical = false, diagonal = false, turn120 = false;
  bool Any() const { return horizontal || vertical || diagonal || turn120; }
};
Flips FlipsOf(uint32_t gid);
constexpr uint32_t kFlipBits = 0xF0000000u;

// Draws tile local of t, flipped, onto a cell's picture as the reader places
// it; only its opaque pixels when over, else every pixel.
void DrawTile(const Document& s, const Tileset& t, const MapHeader& h, const PngImage& joined,
              const std::vector<uint8_t>& indices, int local, Flips flips, bool over,
              TilePicture& cell);

// Palette indices of the tileset picture, and the map palette they use. A
// paletted picture keeps its indices; any other gets the interface and
// overlay colours of a new map and its own colours in the free entries.
void PictureIndices(const PngImage& img, std::vector<uint8_t>& indices, uint8_t palette[256][3],
                    std::vector<std::string>& notes);

// The tile sheet's pixels (kSheetW x kSheetH) and the tile pictures of tiles
// 1..TileCount: the first ones cut from the tileset t as the reader places
// them on their cells, the others (from made on) as they are given. A tileset
// picture that is a sheet as we store it is kept as it is.
std::vector<uint8_t> SheetPixelsOf(Document& s, const Tileset& t, const MapHeader& h,
                                   const PngImage& joined, const std::vector<uint8_t>& indices,
                                   int made, const std::vector<TilePicture>& madeTiles);

}  // namespace tmx
