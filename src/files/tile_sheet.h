// The tile sheet (base name + ".bmp") and its palette file.
#pragma once

#include <string>

#include "base/state.h"

void LoadTileSheet(State& s, const std::string& name);
// Draws the sheet of tiles 1..count on the whole drawing page, as it is saved.
void DrawTileSheet(const State& s, int count);
// Lays tiles 1..count out on the hidden page and writes it; false on a write error.
bool SaveTileSheet(State& s, int count, std::string* error);
