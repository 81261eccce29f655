// Saving the map from the editor: the questions and boxes around writing its files.
#pragma once

#include <string>

#include "model/state.h"

// Writes the map file, the palette file and the tile sheet in one step and
// takes the map as saved; false when the map was not saved (the user was
// told why, or chose not to save over another editor's).
bool SaveMapData(State& s, const std::string& name);

// Save AS: asks a name, asks before replacing another map's files, saves, and
// offers to make the name the default; after a failed save or a CANCEL the
// editor stays on its old name.
void SaveMapAs(State& s);
