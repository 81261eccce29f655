#include "core/main_loop.h"
#include "screens/file_problem_boxes.h"

#include <vector>

#include "core/edit_history.h"
#include "core/map_tools.h"
#include "core/menus.h"
#include "core/window_title.h"
#include "model/numbers.h"
#include "model/screen_layout.h"
#include "core/status_panel.h"
#include "screens/button_box.h"
#include "screens/notice_box.h"
#include "screens/map_exchange.h"
#include "files/map_data.h"
#include "model/map_format.h"
#include "files/map_name.h"
#include "screens/map_name_dialogs.h"
#include "files/map_set_load.h"
#include "screens/size_dialogs.h"
#include "files/tile_sheet.h"
#include "model/unsaved.h"
#include "screens/bmp_series_dialog.h"
#include "screens/coord_dialogs.h"
#include "model/hex_geometry.h"
#include "model/hex_line.h"
#include "render/map_view.h"
#include "render/roads_rivers.h"
#include "render/selection_outline.h"
#include "platform/key_codes.h"
#include "platform/kit.h"
#include "screens/color_editor.h"
#include "model/tile_store.h"
#include "render/tile_pictures.h"
#include "screens/tile_selector.h"
#include "screens/map_save.h"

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

// When the loop must look again without input: -1 for never.
double NextDeadline(const State& s, const BarRepeat& repeat) {
  double next = -1;
  if (repeat.area != click::kNone) next = repeat.next;
  if (s.Selection.active && (next < 0 || s.Selection.nextStep < next)) next = s.Selection.nextStep;
  return next;
}

// A held left button in Add Tile: where the pointer was in the last pass and
// the cell painted last, so the next pass paints the cells in between and
// leaves a cell it already painted alone.
struct Stroke {
  bool held = false;
  Point pointer;
  int scrollX = 0, scrollY = 0;
  Cell painted{-1, -1};
};

bool OnMap(const State& s, Cell c) {
  return s.MapTerrain.Contains(c.column, c.row) &&
         PointInRect(c.column, c.row, 0, 0, s.MapCellsX - 1, s.MapCellsY - 1);
}

bool CursorOnMap(const State& s) { return OnMap(s, Cell{s.CursorCellX, s.CursorCellY}); }


// The brush on every cell of the map on the straight line from where the
// pointer was in the last pass (if the button was held then, at this scroll)
// to where it is: however fast it moved, no cell it crossed is left out.
void PaintAlongPointer(State& s, Stroke& stroke) {
  const Point now{s.PointerX, s.PointerY};
  const bool continues = stroke.held && stroke.scrollX == s.ScrollX && stroke.scrollY == s.ScrollY;
  const Point from = continues ? stroke.pointer : now;
  if (!continues) stroke.painted = Cell{-1, -1};
  const HexLayout layout = MapWindowLayout(s, s.ScrollX, s.ScrollY);
  std::vector<Cell> centres;
  for (const Cell& c : CellsAlongLine(layout, from, now, kScreenLayout.map)) {
    if (!OnMap(s, c)) continue;
    // Held on the cell it painted: nothing to draw again.
    if (c == stroke.painted && s.MapTerrain.At(c.column, c.row) == Wrap16(s.CurrentTile)) continue;
    centres.push_back(c);
    stroke.painted = c;
  }
  PaintBrushAlong(s, centres);
  stroke.held = true;
  stroke.pointer = now;
  stroke.scrollX = s.ScrollX;
  stroke.scrollY = s.ScrollY;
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

void ActOnMapPress(State& s, EditHistory& history, RiverDrag& drag, ToolPress& press,
                   Stroke& stroke) {
  if (press.tool == PressTool::kNone) BeginMapPress(s, press);
  if (press.tool != PressTool::kPaint) stroke.held = false;
  switch (s.EditMode) {
    case mode::kAddTile:
      if (press.tool == PressTool::kPaint) {
        PaintAlongPointer(s, stroke);
      } else if (press.tool == PressTool::kSelector) {
        SelectTileAsStep(s, history);
        press.tool = PressTool::kDone;
      } else {
        ActOnToolPress(s, press);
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
  OpenMapSet(s, s.TilesFileName);
  WholeRedraw(s);
}

// Offers to save unsaved work, then loads the map's files (under a name the
// user gives first, for Load). False when a failed save or CANCEL kept the map.
bool LoadAfterAsking(State& s, bool askName) {
  if (!CheckUnsavedChanges(s, s.TilesFileName, true)) return false;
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
  ShowBrushCaption(s);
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
    case command::kSaveAs: SaveMapAs(s); break;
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
    case command::kResizeMap:
      MapSizeDialog(s);
      WholeRedraw(s);   // a smaller map leaves no old picture beside it
      break;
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
  if (DispatchCommand(s, code)) {
    history.Clear();
    ForgetSelection(s);
  } else {
    history.Commit(s);
  }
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
  } else if (key == keycode::kF6) {
    // A reload is a step: Ctrl+Z brings back what NO SAVE let it replace.
    history.Begin(s, true);
    if (ActOnKey(s, key)) ForgetSelection(s);
    history.Commit(s);
  } else if (RunToolKey(s, history, key)) {
    // Ctrl+B, C, X, V and F2: each edit a step of its own
  } else {
    ActOnKey(s, key);
  }
  RefreshWindowTitle(s);
}

void MainLoop(State& s) {
  BarRepeat repeat;
  EditHistory history;
  RiverDrag drag;
  ToolPress press;
  Stroke stroke;
  do {
    // Asleep until input, or the next repeat of a held scroll bar or march
    // of the selection's outline.
    AwaitInput(NextDeadline(s, repeat));
    MousePoll();
    UpdateStatusPanel(s);
    HandleMouseClick(s, history);
    // A stroke is one step from press to release. The tile box opens its own
    // step, with the tile pictures.
    if (s.ClickArea == click::kMap && !history.IsOpen()) history.Begin(s, false);
    if (s.ClickArea != click::kMap) stroke.held = false;
    // Anything but a press on the map may have drawn over the status panel
    // (a menu, a box, a selector): it is drawn afresh in the next pass.
    if (s.RightButton || (s.LeftButton && s.ClickArea != click::kMap)) s.StatusShown.clear();
    if (s.ClickArea == click::kMap) ActOnMapPress(s, history, drag, press, stroke);
    else if (s.ClickArea == click::kTileBox) SelectTileAsStep(s, history);
    ActOnScrollBar(s, repeat);
    if (s.LeftButton == 0 && s.RightButton == 0) {
      EndRiverDrag(drag);
      if (press.tool != PressTool::kNone) EndToolPress(s, press);
      if (history.IsOpen()) {
        history.Commit(s);
        RefreshWindowTitle(s);
      }
    }

    const int key = ReadKey();
    if (key != -1) {
      stroke.held = false;
      s.StatusShown.clear();
    }
    RunKey(s, history, key);
    ScrollByWheel(s);

    ClampScroll(s);
    if (s.ScrollX != s.LastScrollX || s.ScrollY != s.LastScrollY) {
      s.LastScrollX = s.ScrollX;
      s.LastScrollY = s.ScrollY;
      WholeRedraw(s);
    }
    if (s.Selection.active) MarchSelectionOutline(s, ClockSeconds());
    if (s.QuitFlag) {
      s.StatusShown.clear();
      ConfirmQuit(s);
    }
  } while (!s.QuitFlag);
}

void ConfirmQuit(State& s) {
  int choice = ButtonBox({"       Orbelin Atlas       ", " Are sure you want to quit ", "", ""},
                         {"CANCEL", " QUIT "});
  if (choice == 1) s.QuitFlag = 0;
}

bool CheckUnsavedChanges(State& s, const std::string& name, bool cancellable) {
  if (!AnythingUnsaved(s)) return true;
  std::vector<std::string> buttons{" SAVE  ", "NO SAVE"};
  // Before a load the map may also stay as it is (Esc chooses that).
  if (cancellable) buttons.push_back("CANCEL");
  int choice = ButtonBox({"Map Data has changed since last ", "Save or Load!", "Save Data now?", ""},
                         buttons);
  if (choice == 3) return false;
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
  // The new tile is the map as drawn, without the selection's dashes.
  EraseSelectionOutline(s);
  s.Tiles[static_cast<size_t>(s.TileCount)] =
      CaptureTile(kTileScratchX, kTileScratchY, s.CellW + 99, s.CellH + 99);
  DrawSelectionOutline(s, s.ScrollX, s.ScrollY);
}
