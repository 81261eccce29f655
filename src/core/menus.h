#pragma once

#include "model/state.h"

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

// Menus by number, as MenuText and MenuCount hold them.
constexpr int kFileMenu = 1, kModeMenu = 2, kViewMenu = 3, kMapMenu = 4, kHexMenu = 5,
              kTilesMenu = 6;
// The View items, each showing one toggle.
constexpr int kDotsItem = 1, kHexsidesItem = 2, kNumbersItem = 3;
constexpr int kAHexItem = 3;

void BuildMenus(State& s);
// Rewrites the caption of a View item from its toggle; captions change only
// when a command asks, so after a load they may still show the old states.
void RefreshViewCaption(State& s, int item);
// Rewrites the Hex menu's "aHex = " caption from aHex.
void RefreshAHexCaption(State& s);
void DrawMenuTitles(const State& s);
// In: the menu to open first (1..6). Returns the command code or 0.
int PullDownMenu(State& s, int menu);
