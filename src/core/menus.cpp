/*
 * Builds the menu table in State, draws it, and runs an open menu until a left click ends it.
 * BuildMenus has to run first, because drawing and hit-testing both read MenuText and MenuCount.
 * In MenuText entry 0 of a menu is its title and the items count from 1. PullDownMenu redraws as
 * the pointer moves to another menu or item, then turns the clicked position into a command code.
 */
#include "core/menus.h"

#include "model/numbers.h"
#include "render/pages.h"
#include "platform/dos_helpers.h"
#include "screens/screen_guard.h"
#include "platform/kit.h"

namespace {

std::string ToggleCaption(const char* what, int flag) {
  return FixedText(std::string(what) + (flag != 0 ? " are  ON" : " are OFF"), kCaptionLength);
}

std::string AHexCaption(const State& s) { return "aHex = " + NumText(s.aHex); }

// Menu under x inside an open menu: the integer part of x / 80, plus 1.
int MenuAt(const State& s, int x) {
  // Right of the last slot the last menu stays open; PullDownMenu rejects a click there by testing
  // x itself.
  return MinOf(FloorDiv(static_cast<float>(x), static_cast<float>(kScreenLayout.menuSlotW)) + 1,
               s.MenuCount[0]);
}

int ItemAt(const State& s, int menu, int y) {
  // Rounds to the nearest line, with the title as item 0: 1.25 line heights down gives item 1,
  // 1.75 gives item 2. Below the last item the result stays at that item.
  return MinOf(Nearest(static_cast<float>(y) / static_cast<float>(kScreenLayout.menuLineH)),
               s.MenuCount[menu]);
}

int SlotX(int menu) { return kScreenLayout.menuSlotW * (menu - 1); }

// Draws on the hidden page over the saved screen, then shows it.
void DrawMenus(State& s, int menu, int item) {
  HiddenPage page(s);
  RestoreWholeScreen(s.ScreenXms);
  for (int m = 1; m <= s.MenuCount[0]; ++m)
    DrawText(SlotX(m), 0, s.MenuText[m][0], m == menu ? 4 : 0, 8);
  for (int k = 1; k <= s.MenuCount[menu]; ++k)
    DrawText(SlotX(menu), kScreenLayout.menuLineH * k, s.MenuText[menu][k], 0, k == item ? 4 : 8);
}

}  // namespace

void BuildMenus(State& s) {
  const std::array<std::array<std::string, 7>, kMenus + 1> table = {{
      {"", "", "", "", "", "", ""},
      {"FILE", "Credits", "Load      F6", "Save      F7", "Save AS   ", "Save BMP", "Quit     esc"},
      {"MODE", "Add Tile  ", "Add Road1 ", "Add Road2 ", "Add River1", "Add River2", ""},
      {"View", ToggleCaption("Dots", s.ShowDots), ToggleCaption("HEXs", s.ShowHexsides),
       ToggleCaption("Nums", s.ShowNumbers), "", "", ""},
      {"Map", "Map Info", "Resize Map", "Make Default", "Clear     F5", "Edit Colors ", "Co-ord Sys  "},
      {"Hex ", "INC aHEX", "DEC aHEX", AHexCaption(s), "Hex grain", "", ""},
      {"Tiles", "Select    ", "Add New   ", "Edit tile ", "Tile Size", "", ""},
  }};
  // Entry 0 is the number of menus, the others count items without the title. An item added to the
  // table needs its count raised here, or it is neither drawn nor reachable.
  s.MenuCount = {kMenus, 6, 5, 3, 6, 4, 4};
  for (int m = 0; m <= kMenus; ++m)
    for (int k = 0; k < 7; ++k) s.MenuText[m][k] = FixedText(table[m][k], kCaptionLength);
}

void RefreshViewCaption(State& s, int item) {
  // Reads the toggle as it stands, so the flag must be changed before this is called.
  switch (item) {
    case kDotsItem: s.MenuText[kViewMenu][item] = ToggleCaption("Dots", s.ShowDots); break;
    case kHexsidesItem: s.MenuText[kViewMenu][item] = ToggleCaption("HEXs", s.ShowHexsides); break;
    case kNumbersItem: s.MenuText[kViewMenu][item] = ToggleCaption("Nums", s.ShowNumbers); break;
    default: break;
  }
}

void RefreshAHexCaption(State& s) {
  s.MenuText[kHexMenu][kAHexItem] = FixedText(AHexCaption(s), kCaptionLength);
}

void DrawMenuTitles(const State& s) {
  for (int m = 1; m <= s.MenuCount[0]; ++m) DrawText(SlotX(m), 0, s.MenuText[m][0], 0, 8);
}

int PullDownMenu(State& s, int menu) {
  // The saved screen is repainted under every menu drawing.
  ModalScreen screen(s.ScreenXms);
  MouseShow();
  int item = 0;
  DrawMenus(s, menu, item);
  // The press that opened the menu may still be held, and would end the loop below at once.
  WaitButtonsUp();

  while (true) {
    AwaitInput();
    MousePoll();
    int m = MenuAt(s, MouseX());
    int k = ItemAt(s, m, MouseY());
    if (m != menu || k != item) {
      menu = m;
      item = k;
      DrawMenus(s, menu, item);
    }
    // Only the left button leaves the loop; a key may wake it but chooses nothing.
    if (MouseButtons() & 1) break;
  }

  // The pointer is read again, so the code comes from this position and not from the item last
  // highlighted.
  int x = MouseX(), y = MouseY();
  menu = MenuAt(s, x);
  item = ItemAt(s, menu, y);
  // Menu 2 with item 3 gives 23, which is kAddRoad2.
  int code = 10 * menu + item;
  // MenuAt and ItemAt clamp to a real item, so clicks right of the bar or below the list must be
  // turned into no command here.
  if (x > kScreenLayout.MenuBar(s.MenuCount[0]).x2) code = command::kNone;
  else if (y - 16 > 16 * s.MenuCount[menu]) code = command::kNone;

  screen.Restore();
  // Keys typed while the menu was open are dropped, or they would act as commands afterwards.
  DiscardKeys();
  return code;
}
