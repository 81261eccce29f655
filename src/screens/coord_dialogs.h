#pragma once

#include "model/state.h"

// The numbering parameter dialog; the caller redraws the whole view.
void EditCoordParams(State& s, std::array<int16_t, 6>& params);
// The grain box; redraws the whole view itself.
void SelectMapGrain(State& s);
