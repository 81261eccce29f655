#include "files/unsaved.h"

#include <cstdint>
#include <vector>

#include "files/map_data.h"
#include "files/map_format.h"
#include "model/saved_pictures.h"

namespace {

constexpr size_t kFirstCellWord = kMapHeaderWords + 1;

// A value matches its word as stored (a saved blank map keeps its 0) or as
// loading read it (a loaded 0 became the default).
bool SameHeader(const State& s, const std::vector<int16_t>& w) {
  const MapHeaderValues now = MapHeaderWords(s);
  for (const HeaderSetting& f : kHeaderSettings) {
    const size_t k = static_cast<size_t>(f.word);
    bool loadedZero = w[k] == 0 && f.zeroLoadsAs != 0 && now[k] == f.zeroLoadsAs;
    if (now[k] != w[k] && !loadedZero) return false;
  }
  return true;
}

bool SameCells(const State& s, const std::vector<int16_t>& w) {
  size_t k = kFirstCellWord;
  for (int y = 0; y < s.MapCellsY; ++y) {
    for (int x = 0; x < s.MapCellsX; ++x) {
      if (!s.MapTerrain.Contains(x, y)) return false;
      if (s.MapTerrain.At(x, y) != w[k] || s.MapRoads.At(x, y) != w[k + 1] ||
          s.MapRivers.At(x, y) != w[k + 2])
        return false;
      k += 3;
    }
  }
  return true;
}

bool MapImageUnsaved(const State& s) {
  const std::vector<int16_t>& w = s.MapDataBuffer;
  int64_t cells = static_cast<int64_t>(s.MapCellsX) * s.MapCellsY;
  // A short image (a blank map's, or one from before a resize) cannot match.
  if (cells < 0 || static_cast<int64_t>(w.size()) < static_cast<int64_t>(kFirstCellWord) + kMapWordsPerCell * cells)
    return true;
  return !SameHeader(s, w) || !SameCells(s, w);
}

}  // namespace

bool AnythingUnsaved(const State& s) { return MapImageUnsaved(s) || PicturesUnsaved(s); }

void MarkAsSaved(State& s) {
  EncodeMapData(s);
  RememberSavedPictures(s);
}
