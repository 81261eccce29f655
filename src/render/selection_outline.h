// The marching outline of the selection: the hex sides around the selected
// cells, dashed, drawn over the map window without disturbing the map
// picture (what the dashes cover is kept and put back).
#pragma once

#include <vector>

#include "model/hex_geometry.h"
#include "model/state.h"

// The screen segments of the outline at the given scroll: the sides between a
// selected cell and one that is not, for the cells the window can show.
std::vector<Segment> SelectionOutline(const State& s, int scrollX, int scrollY);

// On the drawing page: draws the outline at the current phase, keeping what
// it covers. Nothing when no selection is active.
void DrawSelectionOutline(State& s, int scrollX, int scrollY);
// On the drawing page: puts back what the outline covered, and forgets it.
void EraseSelectionOutline(State& s);
// One step of the march on the page on show, when its time has come.
void MarchSelectionOutline(State& s, double now);
// The selection changed: the old outline goes, the new one is drawn.
void ShowSelection(State& s, const CellRect& cells);
void DropSelection(State& s);
