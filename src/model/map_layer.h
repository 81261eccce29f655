// One map layer: a 16-bit word a cell, indexed (column, row).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/fatal.h"

// Resize clears it to 0. At() refuses an index outside the map with a fatal
// error instead of touching other memory.
class MapLayer {
 public:
  MapLayer() { Resize(2, 2); }
  void Resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    cells_.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
  }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  bool Contains(int column, int row) const {
    return column >= 0 && row >= 0 && column < columns_ && row < rows_;
  }
  int16_t& At(int column, int row) {
    if (!Contains(column, row)) OutOfMap(column, row);
    return cells_[static_cast<size_t>(row) * columns_ + column];
  }
  int16_t At(int column, int row) const {
    if (!Contains(column, row)) OutOfMap(column, row);
    return cells_[static_cast<size_t>(row) * columns_ + column];
  }
  void Fill(int16_t value) { cells_.assign(cells_.size(), value); }
  // The cells row by row: cell i is (i % columns, i / columns).
  std::span<const int16_t> Cells() const { return cells_; }
  int16_t& AtIndex(size_t i) {
    if (i >= cells_.size()) OutOfMap(static_cast<int>(i % Width()), static_cast<int>(i / Width()));
    return cells_[i];
  }
  // The memory its cells take.
  size_t Bytes() const { return cells_.capacity() * sizeof(int16_t); }
  bool operator==(const MapLayer&) const = default;

 private:
  [[noreturn]] void OutOfMap(int column, int row) const {
    ProgramFatal("map cell (" + std::to_string(column) + ", " + std::to_string(row) +
                 ") lies outside the " + std::to_string(columns_) + " x " +
                 std::to_string(rows_) + " map");
  }
  size_t Width() const { return columns_ > 0 ? static_cast<size_t>(columns_) : 1; }
  int columns_ = 0, rows_ = 0;
  std::vector<int16_t> cells_;
};
