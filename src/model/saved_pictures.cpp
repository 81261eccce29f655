#include "model/saved_pictures.h"

#include <cstring>

#include "platform/kit.h"

namespace {

// Tile k's picture; none for a tile without a block.
SavedPictures::Tile TileNow(const State& s, int k) {
  SavedPictures::Tile t;
  const int handle = s.TileXms[static_cast<size_t>(k)];
  if (handle <= 0) return t;
  XmsPicture picture = CopyXmsPicture(handle);
  t.w = picture.w;
  t.h = picture.h;
  t.pixels = std::move(picture.pixels);
  return t;
}

bool SameTile(const SavedPictures::Tile& a, const SavedPictures::Tile& b) {
  return a.w == b.w && a.h == b.h && a.pixels == b.pixels;
}

int StoredTiles(const State& s) { return s.TileCount < kMaxTiles ? s.TileCount : kMaxTiles; }

}  // namespace

void RememberSavedPictures(State& s) {
  s.Saved.tiles.clear();
  for (int k = 1; k <= StoredTiles(s); ++k) s.Saved.tiles.push_back(TileNow(s, k));
  RememberSavedPalette(s);
}

void RememberSavedPalette(State& s) { KitPalette(s.Saved.palette); }

bool PicturesUnsaved(const State& s) {
  int count = StoredTiles(s);
  if (count < 0 || static_cast<size_t>(count) != s.Saved.tiles.size()) return true;
  for (int k = 1; k <= count; ++k)
    if (!SameTile(TileNow(s, k), s.Saved.tiles[static_cast<size_t>(k - 1)])) return true;
  uint8_t now[256][3];
  KitPalette(now);
  return std::memcmp(now, s.Saved.palette, sizeof now) != 0;
}
