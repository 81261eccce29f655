// The boxes that tell the user what loading a map's files ran into, and the
// loads of the editor that show them.
#pragma once

#include <string>

#include "files/file_problems.h"
#include "model/state.h"

// One box a problem, in order, each waiting for OK.
void ShowFileProblems(const FileProblems& problems);

// LoadMapData, LoadTileSheet and the two together, with their problems shown
// and what was read taken as the saved map (the blank map that stands in for
// a missing or refused map file stays unsaved); the map file's box comes
// before the tile sheet is read, as the user's screen and colours stand then.
void OpenMapData(State& s, const std::string& name);
void OpenTileSheet(State& s, const std::string& name);
void OpenMapSet(State& s, const std::string& name);
