/*
 * Empties, blanks and looks up entries of the document's tile array, whose index is the tile
 * number.
 */
#include "model/tile_store.h"

#include <cstddef>

void ClearTilePictures(Document& d) { d.Tiles.fill(TilePicture{}); }

void BlankTilePictures(Document& d, int count) {
  const int last = count < kMaxTiles ? count : kMaxTiles;
  for (int k = 1; k <= last; ++k) {
    TilePicture& t = d.Tiles[static_cast<size_t>(k)];
    t.w = d.CellW;
    t.h = d.CellH;
    t.pixels.assign(static_cast<size_t>(d.CellW) * static_cast<size_t>(d.CellH), 0);
  }
}

int TileForCell(const Document& d, int terrain) {
  // The range is tested first because the value then indexes Tiles; a map word may be negative.
  if (terrain < 1 || terrain > d.TileCount || terrain > kMaxTiles) return 0;
  return d.Tiles[static_cast<size_t>(terrain)].Empty() ? 0 : terrain;
}
