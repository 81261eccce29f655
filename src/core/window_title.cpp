/*
 * Composes the window title from the map name and unsaved state, and sets it.
 */
#include "core/window_title.h"

#include "model/unsaved.h"
#include "platform/kit.h"

std::string TitleFor(const State& s) {
  return "Orbelin Atlas - " + s.TilesFileName + (AnythingUnsaved(s) ? " *" : "");
}

void RefreshWindowTitle(const State& s) { SetWindowTitle(TitleFor(s)); }
