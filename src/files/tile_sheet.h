// The tile sheet (base name + ".bmp") and its palette file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/state.h"

// What goes wrong or is changed is said in a box; with problems given, in a
// line there instead, for a caller that has no one to answer a box.
void LoadTileSheet(State& s, const std::string& name, std::vector<std::string>* problems = nullptr);
// Draws the sheet of tiles 1..count on the whole drawing page, as it is saved.
void DrawTileSheet(const State& s, int count);
// The sheet of tiles 1..count as a BMP file's bytes, laid out on the hidden page.
std::vector<uint8_t> TileSheetBytes(State& s, int count);
// Writes that sheet as TilesFileName + ".bmp"; false on a write error.
bool SaveTileSheet(State& s, int count, std::string* error);
