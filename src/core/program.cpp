#include "core/program.h"
#include "screens/file_problem_boxes.h"

#include <cstdio>

#include "core/main_loop.h"
#include "core/menus.h"
#include "model/state.h"
#include "core/status_panel.h"
#include "core/window_title.h"
#include "files/map_data.h"
#include "files/map_name.h"
#include "screens/map_name_dialogs.h"
#include "files/map_set_load.h"
#include "files/save_set.h"
#include "screens/button_box.h"
#include "files/tile_sheet.h"
#include "render/map_view.h"
#include "platform/kit.h"
#include "render/startup_palette.h"
#include "model/tile_store.h"

namespace {

// A key ends the pause early but stays for the program to read.
void StartupPause() {
  double t0 = ClockSeconds();
  while (!KeyWaiting() && ClockSeconds() - t0 < 1.0) {
    MousePoll();
    AwaitInput(t0 + 1.0);
  }
}

void DrawScreenFrame(State& s) {
  ClearClipArea(0);
  DrawText(0, 580, "To Scroll use Arrow Keys, PgUp, PgDn, Home, End, Tab, Shft+tab. ESC=Quit", 4, 0);
  DrawMenuTitles(s);
  MouseShow();
  MouseSetPos(395, 320);
  DrawMapView(s, kWholeView, kWholeView, 0, 0);
}

void ShutDown(State& s) {
  MouseHide();
  XmsFree(s.ScreenXms);
  s.ScreenXms = 0;
  ClearTilePictures(s);
  RestoreTextMode();
}

}  // namespace

int RunProgram(const std::string& map) {
  State s;
  if (!XmsPresent()) {
    std::printf("NO XMS\n");
    std::fflush(stdout);
    return 1;
  }
  if (!SetVideoMode(8)) return 1;
  s.ScreenXms = XmsAlloc(480000);
  StartupPause();
  s.TileMax = kMaxTiles;
  // Before any file is read: a save a crash interrupted is finished first.
  std::vector<std::string> unfinished = FinishInterruptedSaves();
  const DefaultsName defaults = map.empty() ? ReadDefaultsName() : DefaultsName{map, "", ""};
  s.TilesFileName = defaults.name;
  RemoveEarlierWritersScratch(s.TilesFileName);
  SetStartupPalette();
  TellRefusedDefaultsName(defaults);   // once the box has its colours
  if (!unfinished.empty()) ButtonBox(unfinished, {"  OK  "});
  OpenMapSet(s, s.TilesFileName);
  RefreshWindowTitle(s);
  BuildMenus(s);
  DrawScreenFrame(s);
  ShowModeCaption(s);
  UpdateStatusPanel(s);
  ShowCredits();
  // A save that fails in the quit question goes back to the editor.
  for (;;) {
    MainLoop(s);
    if (CheckUnsavedChanges(s, s.TilesFileName)) break;
    s.QuitFlag = 0;
  }
  ShutDown(s);
  return 0;
}
