/*
 * Turns a document's settings into header words and keeps its three layers the same size while
 * they are resized or cleared. ResizeMapLayers goes through a temporary copy, and ExtrasAsSaved
 * builds on MapHeaderWords.
 */
#include "model/map_format.h"

#include <algorithm>
#include <vector>

#include "model/numbers.h"

MapHeaderValues MapHeaderWords(const Document& d) {
  MapHeaderValues words{};
  for (const HeaderSetting& f : kHeaderSettings)
    words[static_cast<size_t>(f.word)] = Wrap16(HeaderValue(d, f));
  return words;
}

void SizeMapLayers(Document& s, int columns, int rows) {
  s.MapTerrain.Resize(columns, rows);
  s.MapRoads.Resize(columns, rows);
  s.MapRivers.Resize(columns, rows);
}

void ResizeMapLayers(Document& s, int columns, int rows) {
  struct CellWords { int16_t terrain = 0, roads = 0, rivers = 0; };
  // Taken before the layers change size, as their cells are refilled from it. Neither size may be
  // negative, because both are cast to size_t.
  std::vector<CellWords> copy(static_cast<size_t>(columns) * static_cast<size_t>(rows));
  const int keepW = MinOf(columns, s.MapTerrain.Columns());
  const int keepH = MinOf(rows, s.MapTerrain.Rows());
  for (int r = 0; r < keepH; ++r)
    for (int c = 0; c < keepW; ++c)
      copy[static_cast<size_t>(r) * columns + c] = {s.MapTerrain.At(c, r), s.MapRoads.At(c, r),
                                                    s.MapRivers.At(c, r)};
  s.MapCellsX = columns;
  s.MapCellsY = rows;
  SizeMapLayers(s, columns, rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const CellWords& cell = copy[static_cast<size_t>(r) * columns + c];
      // Cells beyond the old size still hold the copy's zeros, so this also gives new cells
      // terrain 1.
      s.MapTerrain.At(c, r) = cell.terrain == 0 ? 1 : cell.terrain;
      s.MapRoads.At(c, r) = cell.roads;
      s.MapRivers.At(c, r) = cell.rivers;
    }
}

void ClearMapLayers(Document& s) {
  s.MapTerrain.Fill(1);
  s.MapRoads.Fill(0);
  s.MapRivers.Fill(0);
}

MapFileExtras ExtrasAsSaved(const Document& d) {
  MapFileExtras e;
  const MapHeaderValues words = MapHeaderWords(d);
  // Fills words 1..15; index 0 and words 16..20 keep the 0 they start with.
  std::copy(words.begin() + 1, words.end(), e.header.begin() + 1);
  return e;
}
