#pragma once

#include "base/state.h"

void BuildMenus(State& s);
void DrawMenuTitles(const State& s);
// In: the menu to open first (1..6). Returns the command code or 0.
int PullDownMenu(State& s, int menu);
