// What the map data file can hold and how the three map layers change size:
// one place for the map's file facts. Its header settings are a table of
// their own (model/header_settings.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/header_settings.h"
#include "model/document.h"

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
MapHeaderValues MapHeaderWords(const Document& d);

// The three layers columns x rows, every word 0, for a caller that then
// fills every cell; MapCellsX and MapCellsY are the caller's.
void SizeMapLayers(Document& d, int columns, int rows);
// Makes the map columns x rows: cells both sizes share keep their roads and
// rivers and their terrain (0 becomes 1); new cells hold terrain 1 and neither.
void ResizeMapLayers(Document& d, int columns, int rows);
// Every cell terrain 1, no roads, no rivers.
void ClearMapLayers(Document& d);

// What a map file holds beyond the document: the block header's first five
// bytes, the header words as stored (a stored 0 loads as its default; words
// 16..20 are no setting's) and any bytes after the cells. An export to another
// format keeps them, so that its import gives the same file back.
struct MapFileExtras {
  std::array<uint8_t, kMapBlockHeaderBytes - 2> block{0xFD, 0, 0, 0, 0};
  std::array<int16_t, kMapHeaderWords + 1> header{};   // [0] unused
  std::vector<uint8_t> tail;
  bool operator==(const MapFileExtras&) const = default;
};
// The extras a save of d writes: its own header words, nothing after the cells.
MapFileExtras ExtrasAsSaved(const Document& d);
