// The tile selector.
#pragma once

#include "model/state.h"

// May change tile (CurrentTile). A right click on a tile opens the tile
// editor on it.
void SelectTile(State& s, int& tile);
