#pragma once

#include "base/state.h"

// Command codes: 10 x menu + item, as PullDownMenu returns them.
namespace command {
enum Code : int {
  kNone = 0,
  kCredits = 11, kLoad, kSave, kSaveAs, kSaveBmp, kQuit,
  kAddTile = 21, kAddRoad1, kAddRoad2, kAddRiver1, kAddRiver2,
  kToggleDots = 31, kToggleHexsides, kToggleNumbers,
  kMapInfo = 41, kResizeMap, kMakeDefault, kClearMap, kEditColors, kCoordSys,
  kIncAHex = 51, kDecAHex, kShowAHex, kHexGrain,
  kSelectTile = 61, kAddNewTile, kEditTile, kTileSize,
};
}  // namespace command

void BuildMenus(State& s);
void DrawMenuTitles(const State& s);
// In: the menu to open first (1..6). Returns the command code or 0.
int PullDownMenu(State& s, int menu);
