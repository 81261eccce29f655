// The window title names the map and marks changes not yet saved.
#pragma once

#include <string>

#include "model/state.h"

// "Orbelin Atlas - maptiles", with " *" while something is unsaved.
std::string TitleFor(const State& s);
// Sets it; called after actions, not on every poll, as it compares the map.
void RefreshWindowTitle(const State& s);
