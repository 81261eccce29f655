#pragma once

#include "model/state.h"

// Asks about the overlays (and may switch them off), writes every slice and
// says where they went. The View captions are the caller's.
void SaveBmpSeries(State& s);
