// Loading a map's files as one set: what another editor's save puts in place
// is seen whole or not at all.
#pragma once

#include <string>

#include "base/state.h"

// The map file, tile sheet and palette file of map name are read while this
// editor holds the map's saving lock (so no save of another editor is part
// way through putting its files in place), then loaded. The lock is let go
// before any box is shown. When it cannot be had in the few seconds a save
// waits, the files are read all the same.
void LoadMapSet(State& s, const std::string& name);
