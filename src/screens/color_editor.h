// The overlay colour editor and the palette reader it shares with the tile editor.
#pragma once

#include <string>

#include "model/state.h"

// Writes "tempPAL.txt" from the display palette and reads it back into pal.
// False when the scratch file could not be written and read back: pal then
// comes from the display, and the file on disk is not this palette.
bool ReadPalette(int16_t pal[256][3]);

// Reads a palette text file line by line as ReadPalette does; false, with pal
// unchanged, when the file cannot be read or has fewer than 256 lines.
bool ReadPaletteFile(const std::string& file, int16_t pal[256][3]);

void EditColors(State& s, const std::string& name);
