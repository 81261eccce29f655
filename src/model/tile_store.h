// The tile store: the document's tile pictures, CellW x CellH each.
#pragma once

#include "model/state.h"

constexpr int kTileScratchX = 100, kTileScratchY = 100;   // TileScratchPoint

// Every tile without a picture.
void ClearTilePictures(Document& d);
// Tiles 1..count (at most 200) get a CellW x CellH picture of colour 0.
void BlankTilePictures(Document& d, int count);
// Tile number to draw for a cell value: values outside 1..TileCount (or without
// a picture) give 0, meaning "no picture".
int TileForCell(const Document& d, int terrain);
