#pragma once

#include <string>

#include "model/state.h"
#include "model/hex_geometry.h"

// The 4-character label of a cell under the numbering parameters (16-bit wrap).
std::string HexNumberText(const HexLayout& l, int column, int row,
                          const std::array<int16_t, 6>& params);
