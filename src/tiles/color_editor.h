// The overlay colour editor and the palette reader it shares with the tile editor.
#pragma once

#include <string>

#include "core/state.h"

// Writes "tempPAL.txt" from the display palette and reads it back into pal.
void ReadPalette(int16_t pal[256][3]);

void EditColors(State& s, const std::string& name);
