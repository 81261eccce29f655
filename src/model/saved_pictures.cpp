/*
 * Keeps a copy of the tile pictures and the palette, and finds changes by comparing the live ones
 * with that copy.
 */
#include "model/saved_pictures.h"

#include <cstring>

namespace {

const TilePicture& TileNow(const State& s, int k) { return s.Tiles[static_cast<size_t>(k)]; }

int StoredTiles(const State& s) { return s.TileCount < kMaxTiles ? s.TileCount : kMaxTiles; }

}  // namespace

void RememberSavedPictures(State& s) {
  s.Saved.tiles.clear();
  for (int k = 1; k <= StoredTiles(s); ++k) s.Saved.tiles.push_back(TileNow(s, k));
  RememberSavedPalette(s);
}

void RememberSavedPalette(State& s) { std::memcpy(s.Saved.palette, s.Colours, sizeof s.Colours); }

bool PicturesUnsaved(const State& s) {
  int count = StoredTiles(s);
  if (count < 0 || static_cast<size_t>(count) != s.Saved.tiles.size()) return true;
  // The size test above keeps k - 1 inside the copy, where tile 1 sits at index 0.
  for (int k = 1; k <= count; ++k)
    if (!(TileNow(s, k) == s.Saved.tiles[static_cast<size_t>(k - 1)])) return true;
  return std::memcmp(s.Colours, s.Saved.palette, sizeof s.Colours) != 0;
}
