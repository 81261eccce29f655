// The tile layer's data in Tiled's layer formats: CSV, XML tiles, base64,
// base64 of zlib or gzip data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "exchange/tmx_reading.h"

namespace tmx {

// The global tile ids of layer, at most cells of them unpacked; false with
// the message when the data is damaged or in a format not read here.
bool ReadGids(const XMLElement* layer, size_t cells, std::vector<uint32_t>& gids, Failure& f);

}  // namespace tmx
