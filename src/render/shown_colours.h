// The document's palette is what the screen shows: these keep the two alike.
#pragma once

#include "model/document.h"

// One entry of the map's palette, shown at once (each value kept to 6 bits,
// as the screen keeps it).
void SetMapColour(Document& d, int index, int red, int green, int blue);
// The screen shows the map's colours: after a load that gave the map new ones.
void ShowMapColours(const Document& d);
