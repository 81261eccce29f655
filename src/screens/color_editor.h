// The overlay colour editor and the palette reader it shares with the tile editor.
#pragma once

#include <string>

#include "model/state.h"

// The display palette into pal, straight from memory: no file in the folder
// that another editor could be writing at the same time.
void ReadPalette(int16_t pal[256][3]);

// Reads a palette text file line by line as ReadPalette does; false, with pal
// unchanged, when the file cannot be read or has fewer than 256 lines.
bool ReadPaletteFile(const std::string& file, int16_t pal[256][3]);

void EditColors(State& s, const std::string& name);
