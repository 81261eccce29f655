// Whether anything the map's files hold would be lost: the one test behind
// every "save first?" question and the unsaved mark.
#pragma once

#include "model/state.h"

// Compares the map with its image as last loaded or saved: the three layers,
// every header value (size, cell size, numbering, view toggles, aHex, tile
// count, grain), the tile pictures and the palette, overlay colours included.
// A blank map that was never saved counts as unsaved.
bool AnythingUnsaved(const State& s);

// Takes the map as it stands as the saved one (what a save that wrote every
// file leaves behind).
void MarkAsSaved(State& s);
