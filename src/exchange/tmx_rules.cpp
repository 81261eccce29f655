/*
 * Holds the rules that tie a document's hex grid to a TMX map. TmxShapeFor derives the tile size,
 * hex side and offsets from the cell size and aHex, with a note where the two cannot agree.
 * SideSegment gives a road or river side its line on the map, while AddSide and DrawnSides record
 * sides in both cells that share them. The remaining functions limit tile numbers to the sheet and
 * name the tileset picture.
 */
#include "exchange/tmx_rules.h"

#include <algorithm>
#include <cctype>

#include "model/numbers.h"
#include "model/sheet_layout.h"
#include "platform/picture_codecs.h"

// The flag picks MapRoads or MapRivers in SideValues. The values 1 and 256 are the two bases that
// DrawnSides goes through.
const SideLayer kSideLayers[4] = {{"Road1", true, 1, 203},
                                  {"Road2", true, 256, 204},
                                  {"River1", false, 1, 206},
                                  {"River2", false, 256, 205}};

namespace {

std::string OddNote(const char* what, int size) {
  return "the cell " + std::string(what) + " " + std::to_string(size) +
         " is odd: Tiled rounds a hexagonal map's tiles to even sizes, so there the rows "
         "drift by a pixel each";
}

}  // namespace

TmxShape TmxShapeFor(const Document& s) {
  TmxShape t;
  t.staggerX = UpDown(s);
  // Along the staggered axis the hex spans the cell and aHex on both sides.
  const int along = t.staggerX ? s.CellW : s.CellH;
  const int across = t.staggerX ? s.CellH : s.CellW;
  // The upper limit keeps the hex side from going negative: for a cell of 33 it is 16, which
  // leaves 33 - 32 - 1 = 0.
  t.aHex = std::clamp(s.aHex, 0, along / 2);
  if (t.aHex != s.aHex) {
    t.note = "aHex " + std::to_string(s.aHex) + " is beyond what a hexagonal TMX map shows (0.." +
             std::to_string(along / 2) + "): its hexes use " + std::to_string(t.aHex) +
             "; the tiles lie where they are";
  }
  // Tiled lays a hexagonal map's tiles out with its tile size rounded down to
  // even, and steps two rows of the staggered axis by that tile plus the hex
  // side: the pitch is whole only when the side is even too. An odd cell
  // size therefore takes a tile one pixel longer and a side one shorter.
  const int oddAlong = along % 2;
  // Tile and side together are twice the cell, whatever aHex is, which keeps the pitch. A cell of
  // 45 with aHex 12 gives a tile of 70 and a side of 20, both even, and 70 + 20 = 90.
  const int tile = along + 2 * t.aHex + oddAlong;
  t.hexSideLength = along - 2 * t.aHex - oddAlong;
  if (oddAlong != 0) {
    const std::string hexes = std::string("the cell ") + (t.staggerX ? "width " : "height ") +
                              std::to_string(along) +
                              " is odd: Tiled's hexes there have flat sides a pixel shorter and "
                              "slanted ones half a pixel wider (the tiles lie where they are)";
    t.note = t.note.empty() ? hexes : t.note + "; " + hexes;
  }
  if (across % 2 != 0) {
    std::string odd = OddNote(t.staggerX ? "height" : "width", across);
    t.note = t.note.empty() ? odd : t.note + "; " + odd;
  }
  if (t.staggerX) {
    t.tileWidth = tile;
    t.tileHeight = s.CellH;
    t.offsetX = t.aHex;
    t.offsetY = 0;
    t.shiftX = t.aHex;
    t.shiftY = s.CellH / 2;
  } else {
    t.tileWidth = s.CellW;
    t.tileHeight = tile;
    t.offsetX = 0;
    // Tiled places a tile by its bottom left corner, so the taller tile has to be made up for here
    // but not in the other case. With a cell height of 45 and aHex 12 this is 45 + 12 - 70 = -13.
    t.offsetY = s.CellH + t.aHex - tile;
    t.shiftX = s.CellW / 2;
    t.shiftY = t.aHex;
  }
  return t;
}

const MapLayer& SideValues(const Document& s, const SideLayer& l) {
  return l.road ? s.MapRoads : s.MapRivers;
}
// The reference leads into the document itself, so writing through it changes the map.
MapLayer& SideValues(Document& s, const SideLayer& l) { return l.road ? s.MapRoads : s.MapRivers; }

Point CellCorner(const Document& s, int column, int row) { return CellToScreen(LayoutOf(s), column, row); }

// A road runs from the cell's centre towards the neighbour across the side; a river lies along the
// side, between its two ends.
Segment SideSegment(const Document& s, const SideLayer& l, int column, int row, int side) {
  const Point p = CellCorner(s, column, row);
  if (l.road) {
    const HexLayout h = LayoutOf(s);
    const Point c = CellCentre(h, p.x, p.y);
    return {c, NeighbourPoint(h, c.x, c.y, side)};
  }
  Segment e;
  HexSideEnds(LayoutOf(s), p.x, p.y, side, e);
  return e;
}

// The neighbour sees the same side as its opposite one, three further on. Side 2 with base 256
// sets 512 in the cell and 4096, the bit of side 5, in the neighbour. This holds for sides 1 to 3;
// from 4 on the second shift would pass the six side bits.
void AddSide(const Document& s, MapLayer& layer, int column, int row, int side, int base) {
  layer.At(column, row) = static_cast<int16_t>(layer.At(column, row) | (base << (side - 1)));
  const Cell n = NeighbourCell(LayoutOf(s), column, row, side);
  // At the map's edge there is no neighbour, and the side is kept in its own cell alone.
  if (layer.Contains(n.column, n.row))
    layer.At(n.column, n.row) = static_cast<int16_t>(layer.At(n.column, n.row) | (base << (side + 2)));
}

// Builds a new layer of the same size and leaves values as it is. A side set in one cell of values
// appears in both cells of the result.
MapLayer DrawnSides(const Document& s, const MapLayer& values) {
  MapLayer out;
  out.Resize(values.Columns(), values.Rows());
  for (int base : {1, 256})
    ForEachSetSide(values, base,
                   [&](int c, int r, int side) { AddSide(s, out, c, r, side, base); });
  return out;
}

// Only whole cells count, as both divisions drop the remainder. The cell sizes must not be zero.
int SheetSlots(const Document& s) { return (kSheetW / s.CellW) * (kSheetH / s.CellH); }

// Returns 0, which is an empty cell in TMX, for a terrain below 1 or beyond the tiles that exist
// or fit on the sheet.
int TmxTileFor(const Document& s, int terrain) {
  return terrain >= 1 && terrain <= MinOf(s.TileCount, SheetSlots(s)) ? terrain : 0;
}

// "maps/a.TMX" and "maps/a.tmj" both give "maps/a-tiles.png". Another extension stays in the name:
// "a.xml" gives "a.xml-tiles.png".
std::string TilesetFileFor(const std::string& tmxFile) {
  std::string base = tmxFile;
  // Any letter case, as the target's extension picks the format in any.
  auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  if (base.size() > 4 && lower(base[base.size() - 4]) == '.' && lower(base[base.size() - 3]) == 't' &&
      lower(base[base.size() - 2]) == 'm' &&
      (lower(base[base.size() - 1]) == 'x' || lower(base[base.size() - 1]) == 'j'))
    base.resize(base.size() - 4);
  return base + "-tiles.png";
}
