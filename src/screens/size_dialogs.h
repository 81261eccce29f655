/*
 * Shows the map's sizes and lets the user change them in State.
 */
#pragma once

#include <string>

#include "model/state.h"

void MapInfoBox(State& s, const std::string& name);
void MapSizeDialog(State& s);
void CellSizeDialog(State& s);
