// F2: the whole map at a glance, with the view's rectangle on it.
#pragma once

#include "model/state.h"

// Shows the overview until a left click on the map picture (the view moves
// there: ScrollX and ScrollY centre the view on that point, not yet clamped),
// a right press or any key (nothing changes). True when the view moved.
bool ShowOverview(State& s);
