// The pixel editor for one tile image (image array in GetImage layout).
#pragma once

#include <cstdint>
#include <vector>

#include "model/state.h"

void EditTile(State& s, std::vector<int16_t>& image);
