// What the map data file can hold and how the three map layers change size:
// one place for the map's file facts. Its header settings are a table of
// their own (model/header_settings.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/header_settings.h"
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

// Header words 1..15 carry the map's settings (model/header_settings.h); the
// rest of the 20 stay 0.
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
