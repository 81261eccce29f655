// What the map data file can hold, what its zero header words stand for, and
// how the three map layers change size: one place for the map's file facts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/state.h"

// A 7-byte block header, 20 header words, then 3 words a cell.
constexpr size_t kMapBlockHeaderBytes = 7;
constexpr int kMapHeaderWords = 20;
constexpr int kMapWordsPerCell = 3;
// The block header's 16-bit length field must hold 6 x cells + 40.
constexpr int64_t kMaxMapCells = 10915;
constexpr size_t kMaxMapFileBytes = 65537;
// Other tools may pad a file (to 128-byte records, say) or leave junk after the
// cells: the largest file read is the largest map padded to a whole record.
constexpr size_t kMaxMapFileReadBytes = (kMaxMapFileBytes + 127) / 128 * 128;

// Cell sizes the cell size dialog allows; a loaded file may not exceed the top.
constexpr int kMinCellSize = 10, kMaxCellSize = 200;

// Header words that are 0 in a file stand for these.
constexpr int kDefaultMapCells = 20;        // columns and rows
constexpr int kDefaultCellSize = 50;        // width and height in pixels
constexpr int kDefaultTileCount = 9;
constexpr int kDefaultNumberStep = 100;     // CoordParams 1 and 5

inline int HeaderWordOr(int word, int fallback) { return word == 0 ? fallback : word; }

// What header word k (1..15) stored as raw becomes when the map is loaded.
inline int HeaderWordAsLoaded(int k, int raw) {
  switch (k) {
    case 1: case 2: return HeaderWordOr(raw, kDefaultMapCells);
    case 3: case 4: return HeaderWordOr(raw, kDefaultCellSize);
    case 5: case 9: return HeaderWordOr(raw, kDefaultNumberStep);
    case 14: return HeaderWordOr(raw, kDefaultTileCount);
    default: return raw;
  }
}

// Header words 1..15 carry the map's values; the rest of the 20 stay 0.
constexpr int kMapHeaderFields = 15;
using MapHeaderValues = std::array<int16_t, kMapHeaderFields + 1>;   // [0] unused
// The header words the map as it stands is written with.
MapHeaderValues MapHeaderWords(const State& s);

// The three layers columns x rows, every word 0, for a caller that then
// fills every cell; MapCellsX and MapCellsY are the caller's.
void SizeMapLayers(State& s, int columns, int rows);
// Makes the map columns x rows: cells both sizes share keep their roads and
// rivers and their terrain (0 becomes 1); new cells hold terrain 1 and neither.
void ResizeMapLayers(State& s, int columns, int rows);
// Every cell terrain 1, no roads, no rivers.
void ClearMapLayers(State& s);
