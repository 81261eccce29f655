#include "core/main_loop.h"

#include <vector>

#include "core/edit_history.h"
#include "core/menus.h"
#include "core/window_title.h"
#include "model/numbers.h"
#include "model/screen_layout.h"
#include "core/status_panel.h"
#include "screens/button_box.h"
#include "screens/notice_box.h"
#include "exchange/map_exchange.h"
#include "files/map_data.h"
#include "files/map_format.h"
#include "files/map_name.h"
#include "screens/map_name_dialogs.h"
#include "files/map_set_load.h"
#include "screens/size_dialogs.h"
#include "files/tile_sheet.h"
#include "files/unsaved.h"
#include "screens/bmp_series_dialog.h"
#include "screens/coord_dialogs.h"
#include "model/hex_geometry.h"
#include "render/map_view.h"
#include "render/roads_rivers.h"
#include "platform/key_codes.h"
#include "platform/kit.h"
#include "screens/color_editor.h"
#include "model/tile_store.h"
#include "render/tile_pictures.h"
#include "screens/tile_selector.h"

namespace {

constexpr int kPageStep = 430;
constexpr int kLineStep = 40;
constexpr double kRepeatDelay = 0.4;   // a held scroll-bar press starts repeating
constexpr double kRepeatEvery = 0.1;
constexpr int kWheelStep = 40;         // a wheel notch scrolls as an arrow key
constexpr int kShiftBits = 3;

// A held press on a scroll bar pages once, then repeats at a steady rate.
struct BarRepeat {
  int area = click::kNone;  // bar held in the last pass
  double next = 0;         // program time of the next repeat
};

bool CursorOnMap(const State& s) {
  return s.MapTerrain.Contains(s.CursorCellX, s.CursorCellY) &&
         PointInRect(s.CursorCellX, s.CursorCellY, 0, 0, s.MapCellsX - 1, s.MapCellsY - 1);
}

void WholeRedraw(State& s) { DrawMapView(s, kWholeView, kWholeView, s.ScrollX, s.ScrollY); }

void SelectTileUnderCursor(State& s) {
  if (!CursorOnMap(s)) return;
  s.CurrentTile = s.MapTerrain.At(s.CursorCellX, s.CursorCellY);
  SelectTile(s, s.CurrentTile);
}

// The selector opens the tile editor: its own step, tile pictures and all.
void SelectTileAsStep(State& s, EditHistory& history) {
  history.Begin(s, true);
  SelectTileUnderCursor(s);
  history.Commit(s);
}

void ActOnMapPress(State& s, EditHistory& history, RiverDrag& drag) {
  switch (s.EditMode) {
    case mode::kAddTile:
      if (CursorOnMap(s) && s.LeftButton) {
        s.MapTerrain.At(s.CursorCellX, s.CursorCellY) = Wrap16(s.CurrentTile);
        DrawMapView(s, s.CursorCellX, s.CursorCellY, s.ScrollX, s.ScrollY);
      } else if (s.RightButton) {
        SelectTileAsStep(s, history);
      }
      break;
    case mode::kAddRoad1:
    case mode::kAddRoad2:
      EditRoadSide(s, s.ScrollX, s.ScrollY, s.CursorCellX, s.CursorCellY);
      break;
    case mode::kAddRiver1:
    case mode::kAddRiver2:
      DragRiverSide(s, drag, s.ScrollX, s.ScrollY);
      DrawMapView(s, s.CursorCellX, s.CursorCellY, s.ScrollX, s.ScrollY);
      break;
    default:
      break;
  }
}

// One page towards the pointer; a press on the thumb itself does nothing.
void PageTowardsPointer(State& s, int area) {
  if (area == click::kVerticalBar) {
    Thumb t = VerticalThumb(s, s.ScrollY);
    if (t.start > s.PointerY) s.ScrollY -= kPageStep;
    if (static_cast<float>(s.PointerY) > static_cast<float>(t.start) + t.length) s.ScrollY += kPageStep;
  } else {
    Thumb t = HorizontalThumb(s, s.ScrollX);
    if (t.start > s.PointerX) s.ScrollX -= kPageStep;
    if (static_cast<float>(s.PointerX) > static_cast<float>(t.start) + t.length) s.ScrollX += kPageStep;
  }
}

void ActOnScrollBar(State& s, BarRepeat& repeat) {
  bool onBar = s.ClickArea == click::kVerticalBar || s.ClickArea == click::kHorizontalBar;
  if (!onBar) {
    repeat.area = click::kNone;
    return;
  }
  double now = ClockSeconds();
  if (repeat.area != s.ClickArea) {
    repeat.area = s.ClickArea;
    repeat.next = now + kRepeatDelay;
    PageTowardsPointer(s, s.ClickArea);
  } else if (now >= repeat.next) {
    repeat.next = now + kRepeatEvery;
    PageTowardsPointer(s, s.ClickArea);
  }
}

void CycleMode(State& s) {
  s.EditMode += 1;
  if (s.EditMode > s.ModeCount) s.EditMode = mode::kAddTile;
  ShowModeCaption(s);
}

void ReloadMap(State& s) {
  LoadMapSet(s, s.TilesFileName);
  WholeRedraw(s);
}

// Offers to save unsaved work, then loads the map's files (under a name the
// user gives first, for Load). False when a failed save kept the map.
bool LoadAfterAsking(State& s, bool askName) {
  if (!CheckUnsavedChanges(s, s.TilesFileName)) return false;
  if (askName) InputMapName(s, s.TilesFileName);
  ReloadMap(s);
  return true;
}

void ClampScroll(State& s) {
  s.ScrollX = MaxOf(0, MinOf(s.ScrollX, s.ScrollMaxX));
  s.ScrollY = MaxOf(0, MinOf(s.ScrollY, s.ScrollMaxY));
}

// An undone or redone step is shown at once, at the current scroll (brought
// within the limits the step may have changed).
void StepThroughHistory(State& s, EditHistory& history, bool redo) {
  if (!(redo ? history.Redo(s) : history.Undo(s))) return;
  RefreshAHexCaption(s);
  ClampScroll(s);
  s.LastScrollX = s.ScrollX;
  s.LastScrollY = s.ScrollY;
  WholeRedraw(s);
}

// Down scrolls down; Shift turns the wheel sideways.
void ScrollByWheel(State& s) {
  int right = 0, down = 0;
  MouseWheel(right, down);
  if (right == 0 && down == 0) return;
  if (KeyShiftState() & kShiftBits) {
    right += down;
    down = 0;
  }
  s.ScrollX += kWheelStep * right;
  s.ScrollY += kWheelStep * down;
}

// The export may switch the overlays off (the only change it makes to them);
// then all three View captions say OFF.
void SaveBmpSeriesAndCaptions(State& s) {
  const bool wereOn = s.ShowDots != 0 || s.ShowHexsides != 0 || s.ShowNumbers != 0;
  SaveBmpSeries(s);
  const bool areOn = s.ShowDots != 0 || s.ShowHexsides != 0 || s.ShowNumbers != 0;
  if (wereOn && !areOn) {
    for (int item = kDotsItem; item <= kNumbersItem; ++item) RefreshViewCaption(s, item);
  }
}

// True when the key replaced the map.
bool ActOnKey(State& s, int key) {
  switch (key) {
    case keycode::kEsc: s.QuitFlag = -1; break;
    case keycode::kHome: s.ScrollX = 0; s.ScrollY = 0; break;
    case keycode::kEnd: s.ScrollX = s.ScrollMaxX; s.ScrollY = s.ScrollMaxY; break;
    case keycode::kPgUp: s.ScrollY -= kPageStep; break;
    case keycode::kPgDn: s.ScrollY += kPageStep; break;
    case keycode::kUp: s.ScrollY -= kLineStep; break;
    case keycode::kDown: s.ScrollY += kLineStep; break;
    case keycode::kLeft: s.ScrollX -= kLineStep; break;
    case keycode::kRight: s.ScrollX += kLineStep; break;
    case keycode::kTab: s.ScrollX += kPageStep; break;
    case keycode::kShiftTab: s.ScrollX -= kPageStep; break;
    case keycode::kSpace: CycleMode(s); break;
    case keycode::kF5: ClearMap(s); break;
    case keycode::kF6: return LoadAfterAsking(s, false);
    case keycode::kF7: SaveMapData(s, s.TilesFileName); break;
    case keycode::kF8: SaveBmpSeriesAndCaptions(s); break;
    case keycode::kF9: ExportMapFiles(s); break;
    default: break;
  }
  return false;
}

// Toggling turns -1 into 0 and anything else into -1.
void ToggleView(State& s, int& flag, int item) {
  flag = flag == -1 ? 0 : -1;
  RefreshViewCaption(s, item);
  WholeRedraw(s);
}

void SetAHex(State& s, int value) {
  s.aHex = value;
  RefreshAHexCaption(s);
  WholeRedraw(s);
}

void ShowHint(const char* text, double seconds) {
  std::string message = text;
  NoticeBox(message, seconds);
}

}  // namespace

void ShowModeCaption(const State& s) {
  DrawText(s.ModeCaptionX, 0, " " + s.MenuText[kModeMenu][s.EditMode], 0, 4);
}

void HandleMouseClick(State& s, EditHistory& history) {
  s.ClickArea = click::kNone;
  int buttons = MouseButtons();
  s.RightButton = buttons & 2;
  s.LeftButton = buttons & 1;
  if (s.LeftButton == 0 && s.RightButton == 0) return;

  int x = s.PointerX, y = s.PointerY;
  const ScreenLayout& screen = kScreenLayout;
  if (InRect(x, y, screen.map)) {
    s.ClickArea = click::kMap;
  } else if (InRect(x, y, screen.TileBoxHit(s.CellW, s.CellH))) {
    s.ClickArea = click::kTileBox;
  } else if (InRect(x, y, screen.verticalBarHit)) {
    s.ClickArea = click::kVerticalBar;
  } else if (InRect(x, y, screen.horizontalBarHit)) {
    s.ClickArea = click::kHorizontalBar;
  } else if (InRect(x, y, screen.MenuBar(s.MenuCount[0]))) {
    // Opening rounds to the nearest title slot; inside the menu the slot under x counts.
    int menu = MinOf(Nearest(static_cast<float>(x) / static_cast<float>(screen.menuSlotW) + 1.0f),
                     s.MenuCount[0]);
    RunCommand(s, history, PullDownMenu(s, menu));
  }
}

bool DispatchCommand(State& s, int code) {
  switch (code) {
    case command::kCredits: ShowCredits(); break;
    case command::kLoad:
      // Loading replaces the map: changes not yet saved are offered for saving first.
      return LoadAfterAsking(s, true);
    case command::kSave: SaveMapData(s, s.TilesFileName); break;
    case command::kSaveAs:
      InputMapName(s, s.TilesFileName);
      SaveMapData(s, s.TilesFileName);
      MakeDefaultDialog(s, s.TilesFileName);
      break;
    case command::kSaveBmp: SaveBmpSeriesAndCaptions(s); break;
    case command::kQuit: s.QuitFlag = -1; break;
    case command::kAddTile: case command::kAddRoad1: case command::kAddRoad2:
    case command::kAddRiver1: case command::kAddRiver2:
      s.EditMode = mode::kAddTile + (code - command::kAddTile);
      ShowModeCaption(s);
      break;
    case command::kToggleDots: ToggleView(s, s.ShowDots, kDotsItem); break;
    case command::kToggleHexsides: ToggleView(s, s.ShowHexsides, kHexsidesItem); break;
    case command::kToggleNumbers: ToggleView(s, s.ShowNumbers, kNumbersItem); break;
    case command::kMapInfo: MapInfoBox(s, s.TilesFileName); break;
    case command::kResizeMap: MapSizeDialog(s); break;
    case command::kMakeDefault: MakeDefaultDialog(s, s.TilesFileName); break;
    case command::kClearMap: ClearMap(s); break;
    case command::kEditColors: EditColors(s, s.TilesFileName); break;
    case command::kCoordSys:
      EditCoordParams(s, s.CoordParams);
      WholeRedraw(s);
      break;
    case command::kIncAHex: SetAHex(s, MinOf(s.aHex + 1, AHexUpperBound(s))); break;
    case command::kDecAHex: SetAHex(s, MaxOf(s.aHex - 1, 0)); break;
    case command::kHexGrain: SelectMapGrain(s); break;
    case command::kSelectTile:
      ShowHint("The tile selection box can also be|reached by right clicking inside|"
               "map area while in add tile mode.", 5);
      SelectTile(s, s.CurrentTile);
      break;
    case command::kAddNewTile: AddNewTile(s); break;
    case command::kEditTile:
      ShowHint("Right click on the tile|you wish to edit.", 3);
      SelectTile(s, s.CurrentTile);
      break;
    case command::kTileSize:
      CellSizeDialog(s);
      WholeRedraw(s);
      break;
    default: break;
  }
  return false;
}

void RunCommand(State& s, EditHistory& history, int code) {
  // Tiles: the selector (through the tile editor), Add New, Tile Size.
  const bool tiles = code >= command::kSelectTile && code <= command::kTileSize;
  history.Begin(s, tiles);
  // A loaded map starts a history of its own.
  if (DispatchCommand(s, code)) history.Clear();
  else history.Commit(s);
  RefreshWindowTitle(s);
}

void RunKey(State& s, EditHistory& history, int key) {
  if (key == -1) return;
  if (key == keycode::kCtrlZ || key == keycode::kCtrlY) {
    // Ctrl+Shift+Z redoes too: Shift as it was when Z went down.
    const bool redo = key == keycode::kCtrlY || (ShiftStateOfLastKey() & kShiftBits) != 0;
    StepThroughHistory(s, history, redo);
  } else if (key == keycode::kF5) {   // Clear
    history.Begin(s, false);
    ActOnKey(s, key);
    history.Commit(s);
  } else if (ActOnKey(s, key)) {
    history.Clear();   // F6 replaced the map
  }
  RefreshWindowTitle(s);
}

void MainLoop(State& s) {
  BarRepeat repeat;
  EditHistory history;
  RiverDrag drag;
  do {
    MousePoll();
    UpdateStatusPanel(s);
    HandleMouseClick(s, history);
    // A stroke is one step from press to release. The tile box opens its own
    // step, with the tile pictures.
    if (s.ClickArea == click::kMap && !history.IsOpen()) history.Begin(s, false);
    if (s.ClickArea == click::kMap) ActOnMapPress(s, history, drag);
    else if (s.ClickArea == click::kTileBox) SelectTileAsStep(s, history);
    ActOnScrollBar(s, repeat);
    if (s.LeftButton == 0 && s.RightButton == 0) {
      EndRiverDrag(drag);
      if (history.IsOpen()) {
        history.Commit(s);
        RefreshWindowTitle(s);
      }
    }

    RunKey(s, history, ReadKey());
    ScrollByWheel(s);

    ClampScroll(s);
    if (s.ScrollX != s.LastScrollX || s.ScrollY != s.LastScrollY) {
      s.LastScrollX = s.ScrollX;
      s.LastScrollY = s.ScrollY;
      WholeRedraw(s);
    }
    if (s.QuitFlag) ConfirmQuit(s);
  } while (!s.QuitFlag);
}

void ConfirmQuit(State& s) {
  int choice = ButtonBox({"       Orbelin Atlas       ", " Are sure you want to quit ", "", ""},
                         {"CANCEL", " QUIT "});
  if (choice == 1) s.QuitFlag = 0;
}

bool CheckUnsavedChanges(State& s, const std::string& name) {
  if (!AnythingUnsaved(s)) return true;
  int choice = ButtonBox({"Map Data has changed since last ", "Save or Load!", "Save Data now?", ""},
                         {" SAVE  ", "NO SAVE"});
  return choice != 1 || SaveMapData(s, name);
}

void ClearMap(State& s) {
  int choice = ButtonBox({"Are you sure you want to", "Clear the map of terrain", "roads and rivers ?", ""},
                         {"CLEAR ", "CANCEL"});
  if (choice == 1) {
    ClearMapLayers(s);
  }
  WholeRedraw(s);
}

void ShowCredits() {
  ButtonBox({"       Orbelin Atlas  ", "   Version 4.5  11/13/2000 ",
             "Created by the Orbelin Atlas developers", "  an open hex-map editor project", "",
             "  Using the Atlas graphics kit", "  by the Orbelin Atlas developers,",
             "  built on SDL2 (window, input, sound)", ""},
            {"  OK  "});
}

void AddNewTile(State& s) {
  if (s.TileCount >= s.TileMax || s.TileCount >= kMaxTiles) return;
  // TileMax follows the sheet of the last load; after a smaller Tile Size a
  // tile past the new grid's slots would be dropped by the next save.
  if (s.TileCount >= (kScreenW / s.CellW) * (kScreenH / s.CellH)) return;
  s.TileCount += 1;
  s.Tiles[static_cast<size_t>(s.TileCount)] =
      CaptureTile(kTileScratchX, kTileScratchY, s.CellW + 99, s.CellH + 99);
}
