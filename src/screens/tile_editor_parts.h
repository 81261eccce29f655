// The tile editor's own state and the routines its files share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/state.h"

class ModalScreen;

// Screen places of the editor.
constexpr int kPreviewX = 20, kPreviewY = 40;
constexpr int kCanvasX = 293, kCanvasY = 40;
constexpr int kCanvasSpanW = 497, kCanvasSpanH = 460;
// The preview must stay left of the canvas and above the colour panel, or
// drawing on one would overwrite the other (the preview is the working copy).
constexpr int kEditMaxW = kCanvasX - kPreviewX, kEditMaxH = 340 - kPreviewY;

enum EditorTool { kPen = 0, kBox = 1, kLine = 2, kFillBox = 3 };

// One tile pixel, as a column and row of the canvas.
struct CanvasCell {
  int x = 0, y = 0;
  bool operator==(const CanvasCell&) const = default;
};

struct TileEditor {
  const std::vector<int16_t>* entry = nullptr;  // the caller's array: the entry image
  int W = 0, H = 0;
  int Z = 1;            // canvas pixels per tile pixel
  int m = 0;            // 1 when the canvas has grid lines
  int fill = 0;         // Z - 2m, the fill size of one plotted cell
  int R = 0, B = 0;     // canvas right and bottom
  int tool = kPen;
  std::string toolName;
  int colour = 0;
  int16_t pal[256][3] = {};
  std::vector<int16_t> undo;
  int undoCanvas = 0;
  ModalScreen* entryScreen = nullptr;  // the screen the editor opened over
  int entryPage = 0;    // ActivePage on entry
  CanvasCell lastEnd;         // end cell of the last rubber band, kept between drags
  CanvasCell readout;         // cell values last shown by the readout
  bool done = false;
};

// Canvas pixels per tile pixel for a w x h tile; 0 when it cannot be shown.
int TileZoom(int w, int h);

// The 11-character cell readout for (cx, cy); (-1, -1) gives the blank text.
std::string CellReadout(int cx, int cy);

// Cells a box, line or fill box plots, in order, for a drag from the anchor
// to the cell under the pointer.
std::vector<CanvasCell> ShapeCells(int tool, CanvasCell anchor, CanvasCell pointer);

bool OnCanvas(const TileEditor& e, int x, int y);
CanvasCell CellAt(const TileEditor& e, int x, int y);

// Canvas and tools (tile_editor_canvas.cpp).
void RedrawCanvas(State& s, TileEditor& e);
void PlotCell(const TileEditor& e, CanvasCell c);
void SaveUndoState(TileEditor& e);
void PutUndoState(TileEditor& e);
void CanvasClick(State& s, TileEditor& e, int x, int y);

// Colour side (tile_editor_colours.cpp).
void SetUpColours(TileEditor& e, const std::vector<int16_t>& image);
void DrawColourPanel(const TileEditor& e);
void ShowCurrentColour(const TileEditor& e);
bool OnColourGrid(int x, int y);
bool OnEntryPanel(int x, int y);
void ColourGridClick(TileEditor& e, int x, int y);
void EntryPanelClick(State& s, TileEditor& e, int x, int y);
void PickCanvasColour(TileEditor& e, int x, int y);
// New value of a palette component after a click on panel row r.
int PanelStep(int row, int v);
