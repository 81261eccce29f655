// Undo and redo of map edits. One step is one user action: a paint stroke
// from press to release, a road side, a river drag, a command. A step keeps
// only what the action changed: the cells that differ (or all of the layers
// when the map size changed), the sizes and settings, and the tile pictures
// it made or changed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "model/state.h"

// What an edit can change besides the cells.
struct MapSettings {
  int MapCellsX = 0, MapCellsY = 0, CellW = 0, CellH = 0;
  int ScrollMaxX = 0, ScrollMaxY = 0, VisibleRows = 0, VisibleCols = 0;
  int aHex = 0, MapGrain = 0, TileCount = 0;
  std::array<int16_t, 6> CoordParams{};
  bool operator==(const MapSettings&) const = default;
};

// Terrain, roads and rivers of one cell.
struct CellWords {
  int16_t terrain = 0, roads = 0, rivers = 0;
  bool operator==(const CellWords&) const = default;
};

struct CellChange {
  uint32_t index = 0;                 // row * columns + column
  CellWords before, after;
};

// A tile picture before and after; a missing side means the tile did not exist.
struct TileChange {
  int tile = 0;
  bool hadBefore = false, hasAfter = false;
  TilePicture before, after;
};

struct EditStep {
  MapSettings before, after;
  std::vector<CellChange> cells;      // when the map size stayed
  std::vector<CellWords> wholeBefore, wholeAfter;  // when it changed
  std::vector<TileChange> tiles;
  size_t bytes = 0;                   // memory the step holds
};

// The state before an action, to compare with after it.
struct MapImage {
  MapSettings settings;
  std::vector<CellWords> cells;
  bool withTiles = false;
  std::vector<TilePicture> tiles;     // index = tile number, 0 unused
};

class EditHistory {
 public:
  // Generous: thousands of strokes, hundreds of whole-map Clears.
  static constexpr size_t kDefaultLimit = size_t{64} << 20;

  // Opens a step: takes the state before the action. withTiles for actions
  // that make or change tile pictures. An open step is committed first.
  void Begin(const State& s, bool withTiles);
  bool IsOpen() const { return open_; }
  // Closes the open step; records it when the action changed anything, and
  // then drops the steps that could have been redone. True when recorded.
  bool Commit(const State& s);
  // False when there is nothing to undo or redo. The caller redraws.
  bool Undo(State& s);
  bool Redo(State& s);
  // A fresh history: the map was replaced (Load, reload).
  void Clear();

  size_t UndoCount() const { return done_; }
  size_t RedoCount() const { return steps_.size() - done_; }
  size_t Bytes() const { return bytes_; }
  void SetLimit(size_t bytes) { limit_ = bytes; }

 private:
  void Record(EditStep step);

  std::deque<EditStep> steps_;
  size_t done_ = 0;                   // steps_[0, done_) are applied
  size_t bytes_ = 0;
  size_t limit_ = kDefaultLimit;
  bool open_ = false;
  MapImage before_;
};

MapSettings SettingsOf(const State& s);
MapImage TakeMapImage(const State& s, bool withTiles);
