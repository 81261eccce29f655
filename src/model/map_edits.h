// The editing tools as edits of the map's layers: fill, brush, replace, and
// copy, clear and paste of a piece. Pure functions of the layers and the
// grain; the caller records the undo step and redraws.
#pragma once

#include <cstdint>
#include <vector>

#include "model/hex_geometry.h"
#include "model/map_piece.h"
#include "model/document.h"
#include "model/map_layer.h"

// The layers an edit works on, and the grain their hex neighbours follow.
struct EditableMap {
  MapLayer& terrain;
  MapLayer& roads;
  MapLayer& rivers;
  bool upDown;   // false: ACROSS
};

inline EditableMap EditableOf(Document& d) {
  return {d.MapTerrain, d.MapRoads, d.MapRivers, d.MapGrain != 0};
}

// The cells of the connected region of start's terrain: hex neighbours of the
// grain, within the map. Empty when start lies off the map.
std::vector<Cell> FillRegion(const MapLayer& terrain, bool upDown, Cell start);
// Paints the region with tile: the cells that changed (none when start
// already holds the tile).
std::vector<Cell> FloodFill(MapLayer& terrain, bool upDown, Cell start, int16_t tile);

// Brush sizes in hexes: the cell, its ring, the next ring.
constexpr int kBrushSizes[] = {1, 7, 19};
int NextBrushSize(int size);
// The cells of the brush of `size` hexes centred on `centre`, clipped to the
// map, row by row.
std::vector<Cell> BrushCells(const MapLayer& terrain, bool upDown, Cell centre, int size);
// Paints them with tile. The cells it covered, as a rectangle (empty when
// the centre and the whole brush lie off the map).
CellRect PaintBrush(MapLayer& terrain, bool upDown, Cell centre, int size, int16_t tile);

// Every cell of terrain `from`, anywhere on the map, becomes `to`; how many.
int ReplaceTerrain(MapLayer& terrain, int16_t from, int16_t to);

// The rectangle clipped to the map.
CellRect ClipToMap(const MapLayer& terrain, CellRect rect);
// The cells of rect (clipped to the map) with the sides whose two cells both
// lie inside it.
MapPiece CopyPiece(const EditableMap& map, CellRect rect);
// Leaves the cells as Clear leaves a map (terrain 1, no roads, no rivers),
// and takes the other half of every side leaving the rectangle off its
// neighbour, so no road or river ends halfway.
void ClearPiece(const EditableMap& map, CellRect rect);
// Where cell (i, j) of the piece lands when its top-left cell goes to `to`.
// The piece moves as a whole: when it moves by an odd number of staggered
// columns (rows in ACROSS), the cells of the other parity move one row
// (column) further, so every cell keeps its neighbours and every side bit
// keeps its meaning.
Cell PasteTarget(const MapPiece& piece, bool upDown, Cell to, int i, int j);
// Pastes the piece at `to`, clipped to the map: terrain, and the sides between
// two pasted cells. Sides from a pasted cell to a cell left as it was keep
// both their halves as they were. The rectangle of the cells it changed.
CellRect PastePiece(const EditableMap& map, const MapPiece& piece, Cell to);
