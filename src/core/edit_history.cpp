#include "core/edit_history.h"

#include <algorithm>
#include <utility>

#include "model/map_format.h"

namespace {

CellWords WordsAt(const State& s, int c, int r) {
  return {s.MapTerrain.At(c, r), s.MapRoads.At(c, r), s.MapRivers.At(c, r)};
}

size_t CellCount(const State& s) {
  return static_cast<size_t>(s.MapTerrain.Columns()) * static_cast<size_t>(s.MapTerrain.Rows());
}

std::vector<CellWords> CellsOf(const State& s) {
  const int columns = s.MapTerrain.Columns(), rows = s.MapTerrain.Rows();
  std::vector<CellWords> cells;
  cells.reserve(CellCount(s));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) cells.push_back(WordsAt(s, c, r));
  return cells;
}

// The cells that differ from before, read straight from the layers (before
// holds as many cells as they do).
std::vector<CellChange> ChangedCells(const std::vector<CellWords>& before, const State& s) {
  const int columns = s.MapTerrain.Columns(), rows = s.MapTerrain.Rows();
  std::vector<CellChange> changes;
  uint32_t i = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c, ++i) {
      const CellWords now = WordsAt(s, c, r);
      if (!(before[i] == now)) changes.push_back({i, before[i], now});
    }
  return changes;
}

// Tile k at k; 0 unused.
std::vector<TilePicture> TilesOf(const State& s) {
  const int count = s.TileCount < kMaxTiles ? s.TileCount : kMaxTiles;
  return std::vector<TilePicture>(s.Tiles.begin(), s.Tiles.begin() + (count < 0 ? 0 : count) + 1);
}

// The layers are sized by the settings' map size, as everywhere else.
void PutCells(State& s, const MapSettings& settings, const std::vector<CellWords>& cells) {
  SizeMapLayers(s, settings.MapCellsX, settings.MapCellsY);
  size_t i = 0;
  for (int r = 0; r < settings.MapCellsY; ++r)
    for (int c = 0; c < settings.MapCellsX; ++c, ++i) {
      s.MapTerrain.At(c, r) = cells[i].terrain;
      s.MapRoads.At(c, r) = cells[i].roads;
      s.MapRivers.At(c, r) = cells[i].rivers;
    }
}

void PutCell(State& s, uint32_t index, const CellWords& words) {
  const int columns = s.MapTerrain.Columns();
  const int c = static_cast<int>(index % static_cast<uint32_t>(columns));
  const int r = static_cast<int>(index / static_cast<uint32_t>(columns));
  s.MapTerrain.At(c, r) = words.terrain;
  s.MapRoads.At(c, r) = words.roads;
  s.MapRivers.At(c, r) = words.rivers;
}

void PutSettings(State& s, const MapSettings& m) {
  s.MapCellsX = m.MapCellsX;
  s.MapCellsY = m.MapCellsY;
  s.CellW = m.CellW;
  s.CellH = m.CellH;
  s.ScrollMaxX = m.ScrollMaxX;
  s.ScrollMaxY = m.ScrollMaxY;
  s.VisibleRows = m.VisibleRows;
  s.VisibleCols = m.VisibleCols;
  s.aHex = m.aHex;
  s.MapGrain = m.MapGrain;
  s.TileCount = m.TileCount;
  s.CoordParams = m.CoordParams;
}

void PutTile(State& s, int tile, bool exists, const TilePicture& picture) {
  s.Tiles[static_cast<size_t>(tile)] = exists ? picture : TilePicture{};
}

std::vector<TileChange> TileChanges(const std::vector<TilePicture>& before,
                                    const std::vector<TilePicture>& after) {
  std::vector<TileChange> changes;
  const size_t count = std::max(before.size(), after.size());
  for (size_t k = 1; k < count; ++k) {
    TileChange change;
    change.tile = static_cast<int>(k);
    change.hadBefore = k < before.size();
    change.hasAfter = k < after.size();
    if (change.hadBefore) change.before = before[k];
    if (change.hasAfter) change.after = after[k];
    if (change.hadBefore == change.hasAfter && change.before == change.after) continue;
    changes.push_back(std::move(change));
  }
  return changes;
}

size_t StepBytes(const EditStep& step) {
  size_t bytes = sizeof(EditStep) + step.cells.capacity() * sizeof(CellChange) +
                 (step.wholeBefore.capacity() + step.wholeAfter.capacity()) * sizeof(CellWords) +
                 step.tiles.capacity() * sizeof(TileChange);
  for (const TileChange& t : step.tiles)
    bytes += t.before.pixels.capacity() + t.after.pixels.capacity();
  return bytes;
}

void ApplySide(State& s, const EditStep& step, bool after) {
  const MapSettings& settings = after ? step.after : step.before;
  if (!step.wholeBefore.empty() || !step.wholeAfter.empty()) {
    PutCells(s, settings, after ? step.wholeAfter : step.wholeBefore);
  }
  PutSettings(s, settings);
  for (const CellChange& change : step.cells) PutCell(s, change.index, after ? change.after : change.before);
  for (const TileChange& t : step.tiles) {
    if (after) PutTile(s, t.tile, t.hasAfter, t.after);
    else PutTile(s, t.tile, t.hadBefore, t.before);
  }
}

}  // namespace

MapSettings SettingsOf(const State& s) {
  MapSettings m;
  m.MapCellsX = s.MapCellsX;
  m.MapCellsY = s.MapCellsY;
  m.CellW = s.CellW;
  m.CellH = s.CellH;
  m.ScrollMaxX = s.ScrollMaxX;
  m.ScrollMaxY = s.ScrollMaxY;
  m.VisibleRows = s.VisibleRows;
  m.VisibleCols = s.VisibleCols;
  m.aHex = s.aHex;
  m.MapGrain = s.MapGrain;
  m.TileCount = s.TileCount;
  m.CoordParams = s.CoordParams;
  return m;
}

MapImage TakeMapImage(const State& s, bool withTiles) {
  MapImage image;
  image.settings = SettingsOf(s);
  image.cells = CellsOf(s);
  image.withTiles = withTiles;
  if (withTiles) image.tiles = TilesOf(s);
  return image;
}

void EditHistory::Begin(const State& s, bool withTiles) {
  if (open_) Commit(s);
  before_ = TakeMapImage(s, withTiles);
  open_ = true;
}

bool EditHistory::Commit(const State& s) {
  if (!open_) return false;
  open_ = false;
  EditStep step;
  step.before = before_.settings;
  step.after = SettingsOf(s);
  const bool sameSize = step.before.MapCellsX == step.after.MapCellsX &&
                        step.before.MapCellsY == step.after.MapCellsY &&
                        before_.cells.size() == CellCount(s);
  // The layers are compared where they are; a copy of them is kept only
  // when the map size changed.
  if (sameSize) {
    step.cells = ChangedCells(before_.cells, s);
  } else {
    step.wholeBefore = std::move(before_.cells);
    step.wholeAfter = CellsOf(s);
  }
  if (before_.withTiles) step.tiles = TileChanges(before_.tiles, TilesOf(s));
  before_ = MapImage{};
  if (sameSize && step.cells.empty() && step.tiles.empty() && step.before == step.after) {
    return false;
  }
  step.cells.shrink_to_fit();
  step.tiles.shrink_to_fit();
  step.bytes = StepBytes(step);
  Record(std::move(step));
  return true;
}

void EditHistory::Record(EditStep step) {
  while (steps_.size() > done_) {
    bytes_ -= steps_.back().bytes;
    steps_.pop_back();
  }
  bytes_ += step.bytes;
  steps_.push_back(std::move(step));
  done_ = steps_.size();
  // The oldest steps go first; the newest always stays.
  while (bytes_ > limit_ && steps_.size() > 1) {
    bytes_ -= steps_.front().bytes;
    steps_.pop_front();
    --done_;
  }
}

bool EditHistory::Undo(State& s) {
  if (open_) Commit(s);
  if (done_ == 0) return false;
  --done_;
  ApplySide(s, steps_[done_], false);
  return true;
}

bool EditHistory::Redo(State& s) {
  if (open_) Commit(s);
  if (done_ == steps_.size()) return false;
  ApplySide(s, steps_[done_], true);
  ++done_;
  return true;
}

void EditHistory::Clear() {
  steps_.clear();
  done_ = 0;
  bytes_ = 0;
  open_ = false;
  before_ = MapImage{};
}
