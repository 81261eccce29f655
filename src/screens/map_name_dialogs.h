// The map name dialog, Make Default, and the box about a refused default.map.
#pragma once

#include <string>

#include "files/map_name.h"
#include "model/state.h"

// A box saying why a refused name is not used; nothing for a used one.
void TellRefusedDefaultsName(const DefaultsName& d);
void InputMapName(State& s, std::string& name);
void MakeDefaultDialog(State& s, const std::string& name);
