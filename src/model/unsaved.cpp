#include "model/unsaved.h"

#include <cstring>

#include "model/header_settings.h"
#include "model/numbers.h"

namespace {

// A value matches its word as stored (a saved blank map keeps its 0) or as
// loading read it (a loaded 0 became the default).
bool SameHeader(const Document& now, const Document& saved) {
  for (const HeaderSetting& f : kHeaderSettings) {
    const int16_t n = Wrap16(HeaderValue(now, f)), w = Wrap16(HeaderValue(saved, f));
    const bool loadedZero = w == 0 && f.zeroLoadsAs != 0 && n == f.zeroLoadsAs;
    if (n != w && !loadedZero) return false;
  }
  return true;
}

bool SameLayers(const Document& now, const Document& saved) {
  return now.MapTerrain == saved.MapTerrain && now.MapRoads == saved.MapRoads &&
         now.MapRivers == saved.MapRivers;
}

// The pictures the sheet holds: tiles 1..TileCount (the header compares the
// count itself).
bool SamePictures(const Document& now, const Document& saved) {
  const int count = now.TileCount < kMaxTiles ? now.TileCount : kMaxTiles;
  if (count < 0) return false;
  for (int k = 1; k <= count; ++k)
    if (!(now.Tiles[static_cast<size_t>(k)] == saved.Tiles[static_cast<size_t>(k)])) return false;
  return std::memcmp(now.Colours, saved.Colours, sizeof now.Colours) == 0;
}

}  // namespace

bool AnythingUnsaved(const State& s) {
  if (!s.Saved) return true;
  return !SameHeader(s, *s.Saved) || !SameLayers(s, *s.Saved) || !SamePictures(s, *s.Saved);
}

void MarkAsSaved(State& s) {
  s.Saved = static_cast<const Document&>(s);
  // As the file stores them.
  for (const HeaderSetting& f : kHeaderSettings) SetHeaderValue(*s.Saved, f, Wrap16(HeaderValue(s, f)));
}

void RememberLoadedMap(State& s, const MapFileExtras& stored) {
  s.Saved = static_cast<const Document&>(s);
  for (const HeaderSetting& f : kHeaderSettings)
    SetHeaderValue(*s.Saved, f, stored.header[static_cast<size_t>(f.word)]);
}

void ForgetSavedMap(State& s) { s.Saved.reset(); }

void RememberSavedPictures(State& s) {
  if (!s.Saved) return;
  s.Saved->Tiles = s.Tiles;
  RememberSavedPalette(s);
}

void RememberSavedPalette(State& s) {
  if (s.Saved) std::memcpy(s.Saved->Colours, s.Colours, sizeof s.Colours);
}
