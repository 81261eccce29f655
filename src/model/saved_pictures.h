// The tile pictures and colours as last loaded or saved, and whether the
// tile store or the display palette has moved away from them.
#pragma once

#include "model/state.h"

// Takes the current tile pictures 1..TileCount and the display palette as the
// saved ones: after a tile sheet load and after a save.
void RememberSavedPictures(State& s);
// The palette alone: after it was written to the map's palette file.
void RememberSavedPalette(State& s);
// True when a tile picture, the number of tiles or a colour differs from them.
bool PicturesUnsaved(const State& s);
