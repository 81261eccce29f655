/*
 * Carries out the Add Tile tools on the shared State. A mouse press passes through BeginMapPress,
 * which fixes the tool and the anchor cell, then ActOnToolPress on each pass, then EndToolPress;
 * the caller's ToolPress carries the choice between them. RunToolKey serves the keyboard chords.
 * Cut and Paste open and commit their own history step, while the mouse tools change the map
 * without touching the history, so that step is the caller's to bracket. The tools act on the
 * cursor cell stored in State, which must be current when they run.
 */
#include "core/map_tools.h"

#include "model/map_edits.h"
#include "model/numbers.h"
#include "model/screen_layout.h"
#include "platform/key_codes.h"
#include "platform/kit.h"
#include "model/tile_store.h"
#include "render/map_view.h"
#include "render/tile_pictures.h"
#include "render/selection_outline.h"
#include "screens/overview_screen.h"

namespace {

// Either of the two low bits counts as Shift, so they are tested together as one mask.
constexpr int kCtrlBit = 4, kShiftBits = 3;
constexpr int kToolLineY = kScreenLayout.toolLineY, kMessageLength = 48;
constexpr int kMessageX = kScreenLayout.statusSecondKindX;
constexpr int kBrushCaptionX = kScreenLayout.brushCaptionX;

bool CursorOnMap(const State& s) { return s.MapTerrain.Contains(s.CursorCellX, s.CursorCellY); }
Cell CursorCell(const State& s) { return {s.CursorCellX, s.CursorCellY}; }

std::string SizeText(const CellRect& r) {
  return std::to_string(r.Columns()) + " x " + std::to_string(r.Rows());
}
std::string SizeText(const MapPiece& p) {
  return std::to_string(p.columns) + " x " + std::to_string(p.rows);
}

// The rectangle between two cells, clipped to the map.
CellRect Between(const State& s, Cell a, Cell b) {
  // Sorting the corners makes a drag up or left equal to one down or right: cells (5,2) and (3,7)
  // give columns 3 to 5 and rows 2 to 7.
  return ClipToMap(s.MapTerrain, {MinOf(a.column, b.column), MinOf(a.row, b.row),
                                  MaxOf(a.column, b.column), MaxOf(a.row, b.row)});
}

CellRect Around(const std::vector<Cell>& cells) {
  CellRect r;
  for (const Cell& c : cells) {
    // The first cell has to seed the rectangle, or the corners of the empty one would take part in
    // the minimum and maximum.
    if (r.Empty()) r = {c.column, c.row, c.column, c.row};
    r = {MinOf(r.column0, c.column), MinOf(r.row0, c.row), MaxOf(r.column1, c.column),
         MaxOf(r.row1, c.row)};
  }
  return r;
}

void Fill(State& s) {
  const int16_t tile = Wrap16(s.CurrentTile);
  const std::vector<Cell> filled = FloodFill(s.MapTerrain, UpDown(s), CursorCell(s), tile);
  // A fill that changed nothing has no rectangle to redraw, but the message below still reports
  // its 0 hexes.
  if (!filled.empty()) DrawMapViewCells(s, Around(filled), s.ScrollX, s.ScrollY);
  ShowToolMessage(s, "Filled " + std::to_string(filled.size()) + " hexes with tile " + std::to_string(tile));
}

void Replace(State& s) {
  // Read before the replacement, which may overwrite this very cell.
  const int16_t from = s.MapTerrain.At(s.CursorCellX, s.CursorCellY);
  const int16_t to = Wrap16(s.CurrentTile);
  const int replaced = ReplaceTerrain(s.MapTerrain, from, to);
  // Matching hexes can lie anywhere on the map, so the whole view is redrawn instead of a
  // rectangle.
  if (replaced > 0) DrawMapView(s, kWholeView, kWholeView, s.ScrollX, s.ScrollY);
  ShowToolMessage(s, "Replaced " + std::to_string(replaced) + " hexes of tile " + std::to_string(from) +
                         " by " + std::to_string(to));
}

void Pick(State& s) {
  s.CurrentTile = s.MapTerrain.At(s.CursorCellX, s.CursorCellY);
  // Shown where the selector shows the tile it picked.
  if (TileForCell(s, s.CurrentTile) != 0)
    DrawTile(kScreenLayout.tileBoxX - s.CellW, kScreenLayout.currentTileY,
             s.Tiles[static_cast<size_t>(s.CurrentTile)]);
  ShowToolMessage(s, "Picked tile " + std::to_string(s.CurrentTile));
}

void Select(State& s, const ToolPress& press) {
  const CellRect cells = Between(s, press.anchor, CursorCell(s));
  // Runs on each pass while the button is held; the outline and message are redrawn only when the
  // pointer reaches a cell that changes the rectangle.
  if (s.Selection.active && s.Selection.cells == cells) return;
  ShowSelection(s, cells);
  ShowToolMessage(s, "Selecting " + SizeText(cells));
}

// What a press starting now does, by its buttons and Ctrl or Shift.
PressTool ChooseTool(const State& s) {
  // Ctrl is tested before Shift, so with both held a left press selects and another press picks.
  const int shift = KeyShiftState();
  const bool ctrl = (shift & kCtrlBit) != 0, shifted = (shift & kShiftBits) != 0;
  if (s.LeftButton) {
    // A plain left press off the map still becomes kPaint, because it may be dragged onto the map
    // and PaintBrushAt ignores cells outside. With Ctrl or Shift it is spent at once.
    if (!CursorOnMap(s)) return ctrl || shifted ? PressTool::kDone : PressTool::kPaint;
    return ctrl ? PressTool::kSelect : shifted ? PressTool::kFill : PressTool::kPaint;
  }
  if (ctrl || shifted) {
    if (!CursorOnMap(s)) return PressTool::kDone;
    return ctrl ? PressTool::kPick : PressTool::kReplace;
  }
  return PressTool::kSelector;
}

void Copy(State& s) {
  s.Clipboard = CopyPiece(EditableOf(s), s.Selection.cells);
  ShowToolMessage(s, "Copied " + SizeText(s.Clipboard));
}

// Copy comes before ClearPiece because it reads the cells that ClearPiece empties. Its "Copied"
// message is replaced by the one at the end.
void Cut(State& s, EditHistory& history) {
  history.Begin(s, false);
  Copy(s);
  ClearPiece(EditableOf(s), s.Selection.cells);
  history.Commit(s);
  DrawMapViewCells(s, ClipToMap(s.MapTerrain, s.Selection.cells), s.ScrollX, s.ScrollY);
  ShowToolMessage(s, "Cut " + SizeText(s.Clipboard));
}

// The cursor cell alone is not enough: UpdateStatusPanel leaves it at its last value once the
// pointer leaves the map area, so the pixel position is tested too.
bool PointerOnMap(const State& s) {
  return InRect(s.PointerX, s.PointerY, kScreenLayout.map) && CursorOnMap(s);
}

void Paste(State& s, EditHistory& history) {
  // Refused before Begin, so a paste that cannot happen opens no history step.
  if (s.Clipboard.Empty() || !PointerOnMap(s)) {
    Beep();
    ShowToolMessage(s, s.Clipboard.Empty() ? "Nothing copied to paste" : "Point at a hex to paste");
    return;
  }
  history.Begin(s, false);
  const CellRect changed = PastePiece(EditableOf(s), s.Clipboard, CursorCell(s));
  history.Commit(s);
  DrawMapViewCells(s, changed, s.ScrollX, s.ScrollY);
  ShowToolMessage(s, "Pasted " + SizeText(s.Clipboard));
}

void StepBrush(State& s) {
  s.BrushSize = NextBrushSize(s.BrushSize);
  ShowBrushCaption(s);
  // The empty text wipes what the last chord said, while ShowToolMessage still adds the new brush
  // size.
  ShowToolMessage(s, "");
}

}  // namespace

void PaintBrushAt(State& s, int column, int row) {
  if (!s.MapTerrain.Contains(column, row)) return;
  const CellRect painted = PaintBrush(s.MapTerrain, UpDown(s), {column, row}, s.BrushSize, Wrap16(s.CurrentTile));
  // A one-hex brush changes only the centre, so only that cell is drawn.
  if (s.BrushSize <= 1) DrawMapView(s, column, row, s.ScrollX, s.ScrollY);
  else DrawMapViewCells(s, painted, s.ScrollX, s.ScrollY);
}

void PaintBrushAlong(State& s, const std::vector<Cell>& centres) {
  std::vector<Cell> painted;
  CellRect around;
  for (const Cell& c : centres) {
    // A dragged line may run over the edge; centres off the map are skipped and the rest still
    // painted.
    if (!s.MapTerrain.Contains(c.column, c.row)) continue;
    const CellRect r = PaintBrush(s.MapTerrain, UpDown(s), c, s.BrushSize, Wrap16(s.CurrentTile));
    painted.push_back(c);
    if (r.Empty()) continue;
    // Grows one rectangle over all the paints, seeded by the first that is not empty: columns 2 to
    // 4 and then 3 to 6 give 2 to 6.
    around = around.Empty() ? r
                            : CellRect{MinOf(around.column0, r.column0), MinOf(around.row0, r.row0),
                                       MaxOf(around.column1, r.column1), MaxOf(around.row1, r.row1)};
  }
  // Single hexes are drawn one by one, since a diagonal line would span a rectangle full of
  // unchanged cells.
  if (s.BrushSize <= 1) DrawMapCells(s, painted, s.ScrollX, s.ScrollY);
  else DrawMapViewCells(s, around, s.ScrollX, s.ScrollY);
}

void ForgetSelection(State& s) {
  // With nothing selected the tool line keeps its message.
  if (!s.Selection.active) return;
  DropSelection(s);
  ShowToolMessage(s, "");
}

void BeginMapPress(State& s, ToolPress& press) {
  // Other modes get kDone, on which ActOnToolPress does nothing.
  press.tool = s.EditMode == mode::kAddTile ? ChooseTool(s) : PressTool::kDone;
  press.anchor = CursorCell(s);
  // A selecting press keeps the old outline until Select replaces it, and a press inside the
  // selection leaves it standing.
  if (s.Selection.active && press.tool != PressTool::kSelect &&
      !s.Selection.cells.Contains(s.CursorCellX, s.CursorCellY))
    ForgetSelection(s);
}

void ActOnToolPress(State& s, ToolPress& press) {
  switch (press.tool) {
    case PressTool::kPaint: PaintBrushAt(s, s.CursorCellX, s.CursorCellY); break;
    case PressTool::kSelect: Select(s, press); break;
    // Fill, replace and pick act once: kDone stops the later passes of a held button from
    // repeating them. Paint and select stay set and follow the pointer.
    case PressTool::kFill: Fill(s); press.tool = PressTool::kDone; break;
    case PressTool::kReplace: Replace(s); press.tool = PressTool::kDone; break;
    case PressTool::kPick: Pick(s); press.tool = PressTool::kDone; break;
    default: break;
  }
}

void EndToolPress(State& s, ToolPress& press) {
  if (press.tool == PressTool::kSelect && s.Selection.active)
    ShowToolMessage(s, "Selected " + SizeText(s.Selection.cells) + ": Ctrl+C copies, Ctrl+X cuts");
  press.tool = PressTool::kNone;
}

// True means the key was taken, even when the chord could only beep, so the caller need not try it
// elsewhere.
bool RunToolKey(State& s, EditHistory& history, int key) {
  switch (key) {
    case keycode::kCtrlB: StepBrush(s); return true;
    case keycode::kCtrlC:
    case keycode::kCtrlX:
      if (!s.Selection.active) {
        Beep();
        ShowToolMessage(s, "Nothing selected: Ctrl + drag selects");
      } else if (key == keycode::kCtrlC) {
        Copy(s);
      } else {
        Cut(s, history);
      }
      return true;
    case keycode::kCtrlV: Paste(s, history); return true;
    case keycode::kF2: ShowOverview(s); return true;
    default: return false;
  }
}

void ShowToolMessage(State& s, const std::string& message) {
  const std::string brush = s.BrushSize > 1 ? "Brush  :" + NumText(s.BrushSize) : "";
  // This joined text is only compared with the last one, never drawn. It holds both parts, so a
  // new brush size causes a redraw even under the same message.
  const std::string line = brush.empty() && message.empty() ? "" : brush + "|" + message;
  if (line == s.ToolLine) return;
  s.ToolLine = line;
  // Clears the full width first, 48 characters of 8 pixels or 384 for the message, so no part of a
  // longer old text remains.
  FillBox(0, kToolLineY, kMessageX + 8 * kMessageLength - 1, kToolLineY + 15, 0);
  if (!brush.empty()) DrawText(0, kToolLineY, brush, 3, 0);
  if (!message.empty()) DrawText(kMessageX, kToolLineY, FixedText(message, kMessageLength), 12, 0);
}

void ShowBrushCaption(const State& s) {
  if (s.EditMode == mode::kAddTile && s.BrushSize > 1)
    DrawText(kBrushCaptionX, 0, FixedText(" Brush" + NumText(s.BrushSize), 9), 0, 4);
  else
    FillBox(kBrushCaptionX, 0, kBrushCaptionX + 9 * 8 - 1, 15, 0);
}
