// "default.map" and the map name dialogs.
#pragma once

#include <cstddef>
#include <string>

#include "model/state.h"

// "default.map" holds one short line; a larger file is not read.
constexpr size_t kDefaultsFileLimit = 4096;

// Reads one text item from a line as the program's files store them.
std::string ReadTextItem(const std::string& line);
// The base name start-up uses: from "default.map", else "maptiles". A name
// the name dialog could not have made is refused: why says why, refused
// holds it.
struct DefaultsName {
  std::string name, refused, why;
};
DefaultsName ReadDefaultsName();
// A box saying why a refused name is not used; nothing for a used one.
void TellRefusedDefaultsName(const DefaultsName& d);
void InputMapName(State& s, std::string& name);
void MakeDefaultDialog(State& s, const std::string& name);
