// The tile sheet (base name + ".bmp") and its palette file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/state.h"

// What goes wrong or is changed is said in a box; with problems given, in a
// line there instead, for a caller that has no one to answer a box.
void LoadTileSheet(State& s, const std::string& name, std::vector<std::string>* problems = nullptr);
// The sheet of tiles 1..count as a BMP file's bytes, in the shown colours.
std::vector<uint8_t> TileSheetBytes(const State& s, int count);
// Writes that sheet as TilesFileName + ".bmp"; false on a write error.
bool SaveTileSheet(const State& s, int count, std::string* error);
