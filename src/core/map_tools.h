// The editing tools of Add Tile mode: the brush, and the chords of the
// mouse (Shift and Ctrl with a press on the map) and of the keyboard
// (Ctrl+B, Ctrl+C, Ctrl+X, Ctrl+V, F2). Each edit is one step of the history.
#pragma once

#include <string>
#include <vector>

#include "core/edit_history.h"
#include "model/hex_geometry.h"
#include "model/state.h"

// Paints the current tile with the current brush centred on the cell (when
// it lies on the map), clipped at the map's edge, and redraws around it.
// Every paint of Add Tile mode, held or dragged, goes through here.
void PaintBrushAt(State& s, int column, int row);
// The same centred on each cell in turn (a line a drag crossed), drawn in one
// picture.
void PaintBrushAlong(State& s, const std::vector<Cell>& centres);

// Drops the selection (a load, a click outside it) and what the tool line
// said about it.
void ForgetSelection(State& s);

// What a press on the map does, chosen when it begins.
enum class PressTool { kNone, kPaint, kSelector, kFill, kReplace, kPick, kSelect, kDone };
struct ToolPress {
  PressTool tool = PressTool::kNone;
  Cell anchor;                        // where a selection began
};

// The first pass of a press on the map, in any mode: a press outside the
// selection drops it; in Add Tile mode the buttons and Ctrl or Shift choose
// the tool.
void BeginMapPress(State& s, ToolPress& press);
// Each pass of the press in Add Tile mode. kSelector is left to the caller.
void ActOnToolPress(State& s, ToolPress& press);
// The buttons came up.
void EndToolPress(State& s, ToolPress& press);

// Ctrl+B, Ctrl+C, Ctrl+X, Ctrl+V and F2; false for any other key.
bool RunToolKey(State& s, EditHistory& history, int key);

// The tool line of the status panel (y 16): the brush when it is more than
// one hex, and what the last chord did. Drawn only when it changes.
void ShowToolMessage(State& s, const std::string& message);
// The brush beside the mode caption, in Add Tile mode.
void ShowBrushCaption(const State& s);
