// The tile store: one extended-memory block per tile image.
#include "model/tile_store.h"

#include <cstdint>

#include "platform/kit.h"

void FreeTileBlocks(State& s) {
  for (int k = 1; k <= kMaxTiles; ++k) {
    XmsFree(s.TileXms[k]);
    s.TileXms[k] = 0;
  }
}

void AllocTileBlocks(State& s, int count) {
  const int32_t bytes = TileBlockBytes(s.CellW, s.CellH);
  int last = count < kMaxTiles ? count : kMaxTiles;
  for (int k = 1; k <= last; ++k) {
    XmsFree(s.TileXms[k]);   // a block left in the slot would leak
    s.TileXms[k] = XmsAlloc(bytes);
  }
}

int TileForCell(const State& s, int terrain) {
  if (terrain < 1 || terrain > s.TileCount || terrain > kMaxTiles) return 0;
  return s.TileXms[terrain] != 0 ? terrain : 0;
}
