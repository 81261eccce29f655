// "default.map" and the map name dialogs.
#pragma once

#include <string>

#include "base/state.h"

// Reads one text item from a line as the program's files store them.
std::string ReadTextItem(const std::string& line);
// The base name start-up uses: from "default.map", else "maptiles".
std::string ReadDefaultsFile();
void InputMapName(State& s, std::string& name);
void MakeDefaultDialog(State& s, const std::string& name);
