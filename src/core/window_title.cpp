#include "core/window_title.h"

#include "core/main_loop.h"
#include "platform/kit.h"

std::string TitleFor(const State& s) {
  return "Orbelin Atlas - " + s.TilesFileName + (MapUnsaved(s) ? " *" : "");
}

void RefreshWindowTitle(const State& s) { SetWindowTitle(TitleFor(s)); }
