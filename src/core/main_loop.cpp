#include "core/main_loop.h"

#include <vector>

#include "core/menus.h"
#include "base/numbers.h"
#include "core/status_panel.h"
#include "dialogs/button_box.h"
#include "dialogs/notice_box.h"
#include "files/map_data.h"
#include "files/map_name.h"
#include "files/size_dialogs.h"
#include "files/tile_sheet.h"
#include "files/unsaved.h"
#include "geometry/bmp_series.h"
#include "geometry/coord_dialogs.h"
#include "geometry/hex_geometry.h"
#include "geometry/map_view.h"
#include "geometry/roads_rivers.h"
#include "platform/kit.h"
#include "tiles/color_editor.h"
#include "tiles/tile_store.h"

namespace {

constexpr int kPageStep = 430;
constexpr int kLineStep = 40;
constexpr double kRepeatDelay = 0.4;   // a held scroll-bar press starts repeating
constexpr double kRepeatEvery = 0.1;

// A held press on a scroll bar pages once, then repeats at a steady rate.
struct BarRepeat {
  int area = 0;            // bar held in the last pass, 0 for none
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

void ActOnMapPress(State& s) {
  switch (s.EditMode) {
    case 1:
      if (CursorOnMap(s) && s.LeftButton) {
        s.MapTerrain.At(s.CursorCellX, s.CursorCellY) = Wrap16(s.CurrentTile);
        DrawMapView(s, s.CursorCellX, s.CursorCellY, s.ScrollX, s.ScrollY);
      } else if (s.RightButton) {
        SelectTileUnderCursor(s);
      }
      break;
    case 2:
    case 3:
      EditRoadSide(s, s.ScrollX, s.ScrollY, s.CursorCellX, s.CursorCellY);
      break;
    case 4:
    case 5:
      EditRiverSide(s, s.ScrollX, s.ScrollY, s.CursorCellX, s.CursorCellY);
      DrawMapView(s, s.CursorCellX, s.CursorCellY, s.ScrollX, s.ScrollY);
      break;
    default:
      break;
  }
}

// One page towards the pointer; a press on the thumb itself does nothing.
void PageTowardsPointer(State& s, int area) {
  if (area == 3) {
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
  bool onBar = s.ClickArea == 3 || s.ClickArea == 4;
  if (!onBar) {
    repeat.area = 0;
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
  if (s.EditMode > s.ModeCount) s.EditMode = 1;
  ShowModeCaption(s);
}

void ReloadMap(State& s) {
  LoadMapData(s, s.TilesFileName);
  LoadTileSheet(s, s.TilesFileName);
  WholeRedraw(s);
}

void ActOnKey(State& s, int key) {
  switch (key) {
    case 27: s.QuitFlag = -1; break;
    case 1071: s.ScrollX = 0; s.ScrollY = 0; break;
    case 1079: s.ScrollX = s.ScrollMaxX; s.ScrollY = s.ScrollMaxY; break;
    case 1073: s.ScrollY -= kPageStep; break;
    case 1081: s.ScrollY += kPageStep; break;
    case 1072: s.ScrollY -= kLineStep; break;
    case 1080: s.ScrollY += kLineStep; break;
    case 1075: s.ScrollX -= kLineStep; break;
    case 1077: s.ScrollX += kLineStep; break;
    case 9: s.ScrollX += kPageStep; break;
    case 1015: s.ScrollX -= kPageStep; break;
    case 32: CycleMode(s); break;
    case 1063: ClearMap(s, s.ScrollX, s.ScrollY); break;
    case 1064:
      if (CheckUnsavedChanges(s, s.TilesFileName)) ReloadMap(s);
      break;
    case 1065: SaveMapData(s, s.TilesFileName); break;
    case 1066: SaveBmpSeries(s); break;
    default: break;
  }
}

// Toggling turns -1 into 0 and anything else into -1.
void ToggleView(State& s, int& flag, int item, const char* what) {
  flag = flag == -1 ? 0 : -1;
  s.MenuText[3][item] = FixedText(std::string(what) + (flag == 0 ? " are OFF" : " are  ON"), kCaptionLength);
  WholeRedraw(s);
}

void SetAHex(State& s, int value) {
  s.aHex = value;
  s.MenuText[5][3] = FixedText("aHex = " + NumText(s.aHex), kCaptionLength);
  WholeRedraw(s);
}

void ShowHint(const char* text, double seconds) {
  std::string message = text;
  NoticeBox(message, seconds);
}

}  // namespace

void ShowModeCaption(const State& s) {
  DrawText(s.ModeCaptionX, 0, " " + s.MenuText[2][s.EditMode], 0, 4);
}

void HandleMouseClick(State& s) {
  s.ClickArea = 0;
  int buttons = MouseButtons();
  s.RightButton = buttons & 2;
  s.LeftButton = buttons & 1;
  if (s.LeftButton == 0 && s.RightButton == 0) return;

  int x = s.PointerX, y = s.PointerY;
  if (PointInRect(x, y, 10, 100, 780, 540)) {
    s.ClickArea = 1;
  } else if (PointInRect(x - 780, y, 10, 100, s.CellW + 10, 9 * s.CellH + 180)) {
    s.ClickArea = 2;
  } else if (PointInRect(x - 780, y - 100, 0, 0, 6, 540)) {
    s.ClickArea = 3;
  } else if (PointInRect(x - 10, y - 540, 0, 0, 780, 6)) {
    s.ClickArea = 4;
  } else if (PointInRect(x, y, 0, 0, 80 * s.MenuCount[0], 16)) {
    // Opening rounds to the nearest title slot; inside the menu the slot under x counts.
    int menu = MinOf(Nearest(static_cast<float>(x) / 80.0f + 1.0f), s.MenuCount[0]);
    DispatchCommand(s, PullDownMenu(s, menu));
  }
}

void DispatchCommand(State& s, int code) {
  switch (code) {
    case 11: ShowCredits(); break;
    case 12:
      // Loading replaces the map: changes not yet saved are offered for saving first.
      if (!CheckUnsavedChanges(s, s.TilesFileName)) break;
      InputMapName(s, s.TilesFileName);
      ReloadMap(s);
      break;
    case 13: SaveMapData(s, s.TilesFileName); break;
    case 14:
      InputMapName(s, s.TilesFileName);
      SaveMapData(s, s.TilesFileName);
      MakeDefaultDialog(s, s.TilesFileName);
      break;
    case 15: SaveBmpSeries(s); break;
    case 16: s.QuitFlag = -1; break;
    case 21: case 22: case 23: case 24: case 25:
      s.EditMode = code - 20;
      ShowModeCaption(s);
      break;
    case 31: ToggleView(s, s.ShowDots, 1, "Dots"); break;
    case 32: ToggleView(s, s.ShowHexsides, 2, "HEXs"); break;
    case 33: ToggleView(s, s.ShowNumbers, 3, "Nums"); break;
    case 41: MapInfoBox(s, s.TilesFileName); break;
    case 42: MapSizeDialog(s); break;
    case 43: MakeDefaultDialog(s, s.TilesFileName); break;
    case 44: ClearMap(s, s.ScrollX, s.ScrollY); break;
    case 45: EditColors(s, s.TilesFileName); break;
    case 46:
      EditCoordParams(s, s.CoordParams);
      WholeRedraw(s);
      break;
    case 51: SetAHex(s, MinOf(s.aHex + 1, AHexUpperBound(s))); break;
    case 52: SetAHex(s, MaxOf(s.aHex - 1, 0)); break;
    case 54: SelectMapGrain(s); break;
    case 61:
      ShowHint("The tile selection box can also be|reached by right clicking inside|"
               "map area while in add tile mode.", 5);
      SelectTile(s, s.CurrentTile);
      break;
    case 62: AddNewTile(s); break;
    case 63:
      ShowHint("Right click on the tile|you wish to edit.", 3);
      SelectTile(s, s.CurrentTile);
      break;
    case 64:
      CellSizeDialog(s);
      WholeRedraw(s);
      break;
    default: break;
  }
}

void MainLoop(State& s) {
  BarRepeat repeat;
  do {
    MousePoll();
    UpdateStatusPanel(s);
    HandleMouseClick(s);
    if (s.ClickArea == 1) ActOnMapPress(s);
    else if (s.ClickArea == 2) SelectTileUnderCursor(s);
    ActOnScrollBar(s, repeat);

    ActOnKey(s, ReadKey());

    s.ScrollX = MaxOf(0, MinOf(s.ScrollX, s.ScrollMaxX));
    s.ScrollY = MaxOf(0, MinOf(s.ScrollY, s.ScrollMaxY));
    if (s.ScrollX != s.LastScrollX || s.ScrollY != s.LastScrollY) {
      s.LastScrollX = s.ScrollX;
      s.LastScrollY = s.ScrollY;
      WholeRedraw(s);
    }
    if (s.QuitFlag) ConfirmQuit(s, s.QuitFlag);
  } while (!s.QuitFlag);
}

void ConfirmQuit(State&, int& quitFlag) {
  int choice = ButtonBox({"       Orbelin Atlas       ", " Are sure you want to quit ", "", ""},
                         {"CANCEL", " QUIT "});
  if (choice == 1) quitFlag = 0;
}

bool CheckUnsavedChanges(State& s, const std::string& name) {
  if (!AnythingUnsaved(s)) return true;
  int choice = ButtonBox({"Map Data has changed since last ", "Save or Load!", "Save Data now?", ""},
                         {" SAVE  ", "NO SAVE"});
  return choice != 1 || SaveMapData(s, name);
}

void ClearMap(State& s, int scrollX, int scrollY) {
  int choice = ButtonBox({"Are you sure you want to", "Clear the map of terrain", "roads and rivers ?", ""},
                         {"CLEAR ", "CANCEL"});
  if (choice == 1) {
    s.MapTerrain.Fill(1);
    s.MapRoads.Fill(0);
    s.MapRivers.Fill(0);
  }
  DrawMapView(s, kWholeView, kWholeView, scrollX, scrollY);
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
  s.TileCount += 1;
  int32_t bytes = static_cast<int32_t>(s.CellW) * static_cast<int32_t>(s.CellH) + 10;
  s.TileXms[s.TileCount] = XmsAlloc(bytes);
  SaveRectToXms(kTileScratchX, kTileScratchY, s.CellW + 99, s.CellH + 99, s.TileXms[s.TileCount]);
}
