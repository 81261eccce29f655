// The map data file (base name + ".bin").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/names.h"
#include "model/state.h"

// The bytes of the map file for the current map (also fills MapDataBuffer).
std::vector<uint8_t> EncodeMapData(State& s);
// Checks a file image; on success fills words (index 0 unused) and returns "".
// Otherwise returns the first line of the refusal box.
std::string DecodeMapData(const std::vector<uint8_t>& bytes, std::vector<int16_t>& words);

// Sets the map state from words DecodeMapData accepted, as a load does.
void SetMapFromWords(State& s, std::vector<int16_t> words);

void LoadMapData(State& s, const std::string& name);
// Writes the map file, the palette file and the tile sheet in one step; false
// when the map was not saved (the user was told why).
bool SaveMapData(State& s, const std::string& name);
void SetBlankMap(State& s);
