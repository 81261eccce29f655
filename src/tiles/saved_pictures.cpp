/*
 * Copies the tile pixels and display palette into s.Saved, then compares the current ones with
 * those copies to tell whether pictures have changed since.
 */
#include "tiles/saved_pictures.h"

#include <cstring>

#include "platform/kit.h"

namespace {

SavedPictures::Tile TileNow(const State& s, int k) {
  SavedPictures::Tile t;
  const uint8_t* pixels = XmsRectPixels(s.TileXms[static_cast<size_t>(k)], t.w, t.h);
  // Without pixels the copy stays empty, and SameTile then compares sizes alone.
  if (pixels) t.pixels.assign(pixels, pixels + static_cast<size_t>(t.w) * t.h);
  return t;
}

bool SameTile(const State& s, int k, const SavedPictures::Tile& saved) {
  int w = 0, h = 0;
  const uint8_t* pixels = XmsRectPixels(s.TileXms[static_cast<size_t>(k)], w, h);
  if (w != saved.w || h != saved.h) return false;
  return saved.pixels.empty() || std::memcmp(pixels, saved.pixels.data(), saved.pixels.size()) == 0;
}

int StoredTiles(const State& s) { return s.TileCount < kMaxTiles ? s.TileCount : kMaxTiles; }

}  // namespace

void RememberSavedPictures(State& s) {
  s.Saved.tiles.clear();
  for (int k = 1; k <= StoredTiles(s); ++k) s.Saved.tiles.push_back(TileNow(s, k));
  RememberSavedPalette(s);
}

// Leaves the tile copies alone, so tile changes still count as unsaved.
void RememberSavedPalette(State& s) { KitPalette(s.Saved.palette); }

bool PicturesUnsaved(const State& s) {
  int count = StoredTiles(s);
  // Equal counts keep the index k - 1 below within the copies: tile 1 is at 0.
  if (static_cast<size_t>(count) != s.Saved.tiles.size()) return true;
  for (int k = 1; k <= count; ++k)
    if (!SameTile(s, k, s.Saved.tiles[static_cast<size_t>(k - 1)])) return true;
  uint8_t now[256][3];
  KitPalette(now);
  return std::memcmp(now, s.Saved.palette, sizeof now) != 0;
}
