// Map Info box, Resize Map dialog and cell size dialog.
#include "screens/size_dialogs.h"

#include <cstdint>
#include <string>

#include "model/numbers.h"
#include "screens/button_box.h"
#include "platform/dos_helpers.h"
#include "screens/edit_field.h"
#include "screens/screen_guard.h"
#include "model/map_format.h"
#include "model/header_settings.h"
#include "model/hex_geometry.h"
#include "model/tile_store.h"
#include "render/tile_pictures.h"
#include "platform/kit.h"

namespace {

std::string SizeText(long w, long h) { return NumText(w) + " by" + NumText(h); }

// Lets the user edit a number field of the given width; returns its value.
int EditNumber(int value, int width, int x, int y) {
  std::string text = NumberField(value, width);
  int key = 0;
  EditField(text, "0123456789", key, x, y);
  int typed = Nearest(static_cast<float>(TextValue(text)));
  DrawText(x, y, NumberField(typed, width), 4, 3);
  return typed;
}

// The panel both size dialogs ask with: a title and two labelled number
// fields, the second shown while the first is edited.
struct SizeForm {
  const char* title;
  const char* firstLabel;
  const char* secondLabel;
  int fieldX, width;
  bool blankSecond;   // the second field is cleared before it is edited
};

void AskSize(const SizeForm& f, int& first, int& second) {
  DrawDialogPanel(300);
  DrawText(320, 216, f.title, 4, 3);
  DrawText(340, 248, f.firstLabel, 4, 3);
  DrawText(340, 264, f.secondLabel, 4, 3);
  DrawText(f.fieldX, 264, NumberField(second, f.width), 4, 3);
  first = EditNumber(first, f.width, f.fieldX, 248);
  if (f.blankSecond) DrawText(f.fieldX, 264, std::string(static_cast<size_t>(f.width), ' '), 4, 3);
  second = EditNumber(second, f.width, f.fieldX, 264);
}

// Empty when the size can be stored, else the reason it cannot.
std::string SizeRefusal(int w, int h) {
  if (w < HeaderSettingNamed("MapCellsX").min || h < HeaderSettingNamed("MapCellsY").min)
    return "A map needs at least 1 column and 1 row";
  if (static_cast<int64_t>(w) * h > kMaxMapCells)
    return "A map file holds at most " + std::to_string(kMaxMapCells) + " cells";
  return "";
}

// Cuts every tile to w x h at the scratch point: the part of a bigger tile
// that the old picture does not cover takes what the screen shows there.
void RecutTiles(State& s, int w, int h) {
  for (int k = 1; k <= s.TileCount; ++k) {
    TilePicture& tile = s.Tiles[static_cast<size_t>(k)];
    DrawTile(kTileScratchX, kTileScratchY, tile);
    tile = CaptureTile(kTileScratchX, kTileScratchY, kTileScratchX + w - 1, kTileScratchY + h - 1);
  }
}

// The sheet grid of w x h cells may hold fewer slots than there are tiles:
// the next save would drop the rest, so the user is asked first.
bool MayLeaveTilesWithoutSlot(const State& s, int w, int h) {
  const int slots = (kScreenW / w) * (kScreenH / h);
  if (s.TileCount <= slots) return true;
  const int lost = s.TileCount - slots;
  return ButtonBox({"The tile sheet of" + SizeText(w, h) + " cells holds",
                    std::to_string(slots) + " tiles: " + std::to_string(lost) + " of the " +
                        std::to_string(s.TileCount) + " tiles would",
                    "have no slot and a save drops them", ""},
                   {"PROCEED", "CANCEL "}) == 1;
}

}  // namespace

void MapInfoBox(State& s, const std::string& name) {
  ButtonBox({"Current Path = " + CurrentDirectory(), "Map File Name = " + name,
             "Map Size:       " + SizeText(s.MapCellsX, s.MapCellsY),
             "Tile Size:      " + SizeText(s.CellW, s.CellH), ""},
            {"  OK  "});
}

void MapSizeDialog(State& s) {
  ModalScreen screen(s.ScreenXms);
  int w = s.MapCellsX, h = s.MapCellsY;
  AskSize({"Input Map Size in Cells", "X Size:", "Y Size", 390, 4, true}, w, h);

  if (w != s.MapCellsX || h != s.MapCellsY) {
    std::string refusal = SizeRefusal(w, h);
    if (!refusal.empty()) {
      ButtonBox({"Map size not changed", refusal, ""}, {"  OK  "});
    } else if (ButtonBox({"Change Map Size from", SizeText(s.MapCellsX, s.MapCellsY),
                          "TO " + SizeText(w, h), ""},
                         {"PROCEED", "CANCEL "}) == 1) {
      ResizeMapLayers(s, w, h);
      ComputeViewLimits(s, false);
    }
  }
}

void CellSizeDialog(State& s) {
  ModalScreen screen(s.ScreenXms);
  int w = s.CellW, h = s.CellH;
  AskSize({"Input Cell Size in pixels", "X pixels:", "Y pixels", 420, 3, false}, w, h);
  w = Clamped(HeaderSettingNamed("CellW"), w);
  h = Clamped(HeaderSettingNamed("CellH"), h);
  if (!MayLeaveTilesWithoutSlot(s, w, h)) return;

  MouseHide();
  RecutTiles(s, w, h);
  s.CellW = w;
  s.CellH = h;
  ComputeViewLimits(s, false);
}
