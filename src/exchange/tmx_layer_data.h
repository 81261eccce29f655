// The tile layer's data in Tiled's layer formats: CSV, XML tiles, base64,
// base64 of zlib, gzip or zstd data; in one block or in chunks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/tmx_reading.h"

namespace tmx {

// A rectangle of a layer's global tile ids, row by row, at cell x, y.
struct TileBlock {
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<uint32_t> gids;
};

// The blocks of layer: one of width x height at 0, 0, or its chunks; at
// most cells tile ids in all. false with the message when the data is
// damaged or in a format not read here.
bool ReadLayerTiles(const XMLElement* layer, int width, int height, size_t cells,
                    std::vector<TileBlock>& blocks, Failure& f);

}  // namespace tmx
