// How our hex layout is written as a hexagonal TMX map, and the rules the
// export and the import share, so that one undoes the other.
//
// UP-DOWN is stagger axis x, ACROSS stagger axis y; the odd columns (rows) are
// the shifted ones. Along the staggered axis the pitch is the cell size: the
// TMX tile is the cell size plus 2 x aHex across it, its hex side the cell size
// minus 2 x aHex (for an odd cell size one pixel more of tile and one less of
// side, as the reader wants both even). Along the other axis the tile is the
// cell. The tileset holds the cell-sized tile pictures; its tile offset puts
// each on its cell rectangle.
#pragma once

#include <string>

#include "model/document.h"
#include "model/hex_geometry.h"

struct TmxShape {
  bool staggerX = true;             // UP-DOWN
  int tileWidth = 0, tileHeight = 0, hexSideLength = 0;
  int offsetX = 0, offsetY = 0;     // the tileset's tile offset
  int shiftX = 0, shiftY = 0;       // TMX pixel = map-picture pixel + shift
  int aHex = 0;                     // the inset the TMX hexes have
  std::string note;                 // what the TMX cannot show exactly; "" when exact
};
TmxShape TmxShapeFor(const Document& s);

// The four object layers of roads and rivers.
struct SideLayer {
  const char* name;
  bool road;
  int base;          // 1 for kind 1, 256 for kind 2
  int colourEntry;   // palette entry they are drawn in
};
extern const SideLayer kSideLayers[4];
const MapLayer& SideValues(const Document& s, const SideLayer& l);
MapLayer& SideValues(Document& s, const SideLayer& l);

// Top-left corner of the cell rectangle in map-picture coordinates.
Point CellCorner(const Document& s, int column, int row);
// A road from centre to centre across side 1..3, a river along it,
// in map-picture coordinates.
Segment SideSegment(const Document& s, const SideLayer& l, int column, int row, int side);

// f(column, row, side) for each side 1..3 that a cell's value sets for the
// layer kind base, row by row; a value <= 0 sets none, as the map view draws.
template <class F>
void ForEachSetSide(const MapLayer& values, int base, F f) {
  for (int r = 0; r < values.Rows(); ++r)
    for (int c = 0; c < values.Columns(); ++c) {
      const int v = values.At(c, r);
      if (v <= 0) continue;
      for (int side = 1; side <= 3; ++side)
        if ((v & (base << (side - 1))) != 0) f(c, r, side);
    }
}

// Sets side 1..3 of (column, row) of a layer kind, and the opposite half in
// the neighbour when it lies on the map.
void AddSide(const Document& s, MapLayer& layer, int column, int row, int side, int base);
// The values a layer's drawn sides stand for: what the polylines bring back.
MapLayer DrawnSides(const Document& s, const MapLayer& values);

// Slots of the tile sheet, and the TMX tile a terrain value shows (0: none).
int SheetSlots(const Document& s);
int TmxTileFor(const Document& s, int terrain);

// The tileset picture written beside NAME.tmx (or NAME.tmj): NAME-tiles.png.
std::string TilesetFileFor(const std::string& tmxFile);
