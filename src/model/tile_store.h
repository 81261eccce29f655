// The tile store: one extended-memory block per tile, CellW x CellH pixels.
#pragma once

#include <cstdint>

#include "model/state.h"

constexpr int kTileScratchX = 100, kTileScratchY = 100;   // TileScratchPoint

// Bytes of the block that holds one w x h tile image.
inline int32_t TileBlockBytes(int w, int h) { return static_cast<int32_t>(w) * h + 10; }

// Releases every tile block still held (TileXms 1..200) and sets them to 0.
void FreeTileBlocks(State& s);
// Allocates blocks of CellW x CellH + 10 bytes for tiles 1..count.
void AllocTileBlocks(State& s, int count);
// Tile number to draw for a cell value: values outside 1..TileCount (or without
// a block) give 0, meaning "no picture".
int TileForCell(const State& s, int terrain);

// The tile selector; may change tile (CurrentTile). A right click on a tile
// opens the tile editor on it.
void SelectTile(State& s, int& tile);
