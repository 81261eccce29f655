// The map data file (base name + ".bin").
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/names.h"
#include "base/state.h"

// The header as loading takes it from a file image: zeros give the defaults.
struct MapHeader {
  int cellsX = 0, cellsY = 0, cellW = 0, cellH = 0;
  std::array<int16_t, 6> coordParams{};   // 1..5 used
  int showNumbers = 0, showDots = 0, showHexsides = 0;
  int aHex = 0, tileCount = 0, grain = 0;
};
// words: index 0 unused, header words 1..20 present.
MapHeader HeaderFromWords(const std::vector<int16_t>& words);

// The bytes of the map file for the current map (also fills MapDataBuffer).
std::vector<uint8_t> EncodeMapData(State& s);
// Checks a file image; on success fills words (index 0 unused) and returns "".
// Otherwise returns the first line of the refusal box.
std::string DecodeMapData(const std::vector<uint8_t>& bytes, std::vector<int16_t>& words);

void LoadMapData(State& s, const std::string& name);
// Writes the map's files and says so; false (after a box saying why) when
// they were not all written.
bool SaveMapData(State& s, const std::string& name);
void SetBlankMap(State& s);
