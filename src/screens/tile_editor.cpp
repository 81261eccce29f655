// The pixel editor for one tile: frame, tool bar, cell readout and main loop.
#include "screens/tile_editor.h"

#include <string>

#include "model/numbers.h"
#include "screens/button_box.h"
#include "platform/dos_helpers.h"
#include "screens/screen_guard.h"
#include "platform/kit.h"
#include "screens/tile_editor_parts.h"

namespace {

// The tool bar, left to right, 80 pixels a button.
namespace button {
// A value is also the index into kCaptions, so a new button needs its caption at the same place;
// kCount stays last because it sizes that array.
enum ToolBarButton : int {
  kExit, kRestore, kUndo, kFlipUpDown, kPen, kFlipLeftRight, kBox, kLine, kClear, kFillBox,
  kCount
};
}  // namespace button

constexpr int kButtons = button::kCount;
const char* const kCaptions[kButtons] = {"   EXIT   ", "  RESTORE ", "   UNDO", "FLIP UP/Dn",
                                         "    PEN   ", " FLIP L/R ", "   BOX ", "  LINE",
                                         "  CLEAR", " FILL BOX"};

void DrawCaptionText(int b, bool highlighted) {
  DrawText(80 * b, 0, FixedText(kCaptions[b], 10), 4, highlighted ? 3 : 7);
}

void DrawCaption(int b, bool highlighted) {
  MouseHide();
  DrawCaptionText(b, highlighted);
  MouseShow();
}

void ChooseTool(TileEditor& e, int tool, const char* name) {
  e.tool = tool;
  e.toolName = name;
}

// Both strips are read before either is written, so the swap also holds when they are one and the
// same strip.
void SwapStrips(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  std::vector<int16_t> a, b;
  GetImage(x1, y1, x2, y2, a);
  GetImage(x3, y3, x4, y4, b);
  PutImage(x3, y3, a);
  PutImage(x1, y1, b);
}

// Works on the preview only, so the caller redraws the canvas afterwards. With H = 5, i runs from
// 0 to 2: rows 0 and 4 change places, then 1 and 3, and row 2 is swapped with itself.
void FlipRows(const TileEditor& e) {
  const int right = kPreviewX + e.W - 1;
  for (int i = 0; i <= (e.H - 1) / 2; ++i) {
    int top = kPreviewY + i, bottom = kPreviewY + e.H - 1 - i;
    SwapStrips(kPreviewX, top, right, top, kPreviewX, bottom, right, bottom);
  }
}

void FlipColumns(const TileEditor& e) {
  const int bottom = kPreviewY + e.H - 1;
  for (int i = 0; i <= (e.W - 1) / 2; ++i) {
    int left = kPreviewX + i, right = kPreviewX + e.W - 1 - i;
    SwapStrips(left, kPreviewY, left, bottom, right, kPreviewY, right, bottom);
  }
}

void Finish(State& s, TileEditor& e, std::vector<int16_t>& image) {
  MouseHide();
  // The preview is the working copy and must be read before the old screen is put back over it.
  GetImage(kPreviewX, kPreviewY, kPreviewX + e.W - 1, kPreviewY + e.H - 1, image);
  // Both pages, since the canvas flipped them.
  e.entryScreen->RestoreOnBothPages(s, e.entryPage);
  XmsFree(e.undoCanvas);
  e.undoCanvas = 0;
  e.done = true;
}

void RunAction(State& s, TileEditor& e, int b, std::vector<int16_t>& image) {
  // EXIT leaves before the shared tail below, which would draw the tool name on the restored
  // screen.
  if (b == button::kExit) {
    Finish(s, e, image);
    return;
  }
  MouseHide();
  switch (b) {
    case button::kRestore:
      // Saved before the preview changes, so that UNDO can take back a RESTORE as well.
      SaveUndoState(e);
      PutImage(kPreviewX, kPreviewY, *e.entry);
      RedrawCanvas(s, e);
      break;
    case button::kUndo: PutUndoState(e); break;
    case button::kFlipUpDown:
      SaveUndoState(e);
      FlipRows(e);
      RedrawCanvas(s, e);
      break;
    case button::kPen: ChooseTool(e, kPen, "   PEN  "); break;
    case button::kFlipLeftRight:
      SaveUndoState(e);
      FlipColumns(e);
      RedrawCanvas(s, e);
      break;
    case button::kBox: ChooseTool(e, kBox, "   BOX  "); break;
    case button::kLine: ChooseTool(e, kLine, "  LINE  "); break;
    case button::kClear:
      // Not undoable: UNDO afterwards goes back to the step before.
      FillBox(kPreviewX, kPreviewY, kPreviewX + e.W - 1, kPreviewY + e.H - 1, e.colour);
      RedrawCanvas(s, e);
      break;
    case button::kFillBox: ChooseTool(e, kFillBox, "FILL BOX"); break;
    default: break;
  }
  DrawText(393, 20, e.toolName, 4, 3);
  MouseShow();
}

// Ten buttons of 80 pixels end at x = 799, which gives 9; MinOf keeps x = 800 on the last button
// instead of a tenth index.
int ButtonAt(int x) { return MinOf(x / 80, button::kFillBox); }

// While the pointer stays on button b: a press runs b once it is released,
// wherever the pointer went meanwhile.
void HoverToolBar(State& s, TileEditor& e, int x, std::vector<int16_t>& image) {
  const int b = ButtonAt(x);
  DrawCaption(b, true);
  for (;;) {
    AwaitInput();
    MousePoll();
    int now = ButtonAt(MouseX());
    int y = MouseY();
    if (MouseButtons() & 1) {
      DrawCaption(b, false);
      WaitButtonsUp();
      RunAction(s, e, b, image);
      // Finish has put the old screen back by now, so the caption must not be drawn again.
      if (e.done) return;
    }
    if (now != b || y > 16) break;
  }
  DrawCaption(b, false);
}

// Over the tool bar values keeps the old readout, so the last cell stays shown; anywhere else off
// the canvas {-1, -1} blanks it. Text is drawn only when the values change.
void Hover(State& s, TileEditor& e, int x, int y, std::vector<int16_t>& image) {
  CanvasCell values = e.readout;
  if (OnCanvas(e, x, y)) {
    values = CellAt(e, x, y);
  } else if (PointInRect(x, y, 0, 0, 800, 16)) {
    HoverToolBar(s, e, x, image);
    if (e.done) return;
  } else {
    values = CanvasCell{-1, -1};
  }
  if (!(values == e.readout)) {
    DrawText(293, 20, CellReadout(values.x, values.y), 3, 4);
    e.readout = values;
  }
}

// With bit value 4 of ShiftState set, the click picks a colour and never undoes, even when it
// misses the canvas.
void RightClick(TileEditor& e, int x, int y) {
  if (ShiftState() & 4) {
    if (OnCanvas(e, x, y)) PickCanvasColour(e, x, y);
    return;
  }
  // Saving again right away makes a held button repeat the same undo.
  MouseHide();
  PutUndoState(e);
  SaveUndoState(e);
  MouseShow();
}

void LeftClick(State& s, TileEditor& e, int x, int y) {
  if (OnCanvas(e, x, y)) CanvasClick(s, e, x, y);
  else if (OnEntryPanel(x, y)) EntryPanelClick(s, e, x, y);
  else if (OnColourGrid(x, y)) ColourGridClick(e, x, y);
  // The main loop acts on a button that is down, so without this wait a held button could run the
  // same click again.
  WaitButtonsUp();
}

// The order matters: the panel needs the colour and palette from SetUpColours, and RedrawCanvas
// reads its pixels off the preview, so the image goes there first. Both halves of the undo state,
// preview and canvas, are filled before the first click can ask for them.
void StartEditor(State& s, TileEditor& e, const std::vector<int16_t>& image) {
  SetUpColours(e, image);
  ClearClipArea(0);
  DrawColourPanel(e);
  PutImage(kPreviewX, kPreviewY, image);
  GetImage(kPreviewX, kPreviewY, kPreviewX + e.W - 1, kPreviewY + e.H - 1, e.undo);
  for (int b = 0; b < kButtons; ++b) DrawCaptionText(b, false);
  RedrawCanvas(s, e);
  // One byte a pixel, with one pixel more each way for the closing grid lines at R and B. A 16 x
  // 16 tile at zoom 28 takes 449 * 449 = 201601 bytes.
  const int32_t canvasBytes = static_cast<int32_t>(e.W * e.Z + 1) * (e.H * e.Z + 1);
  e.undoCanvas = XmsAlloc(canvasBytes);
  SaveRectToXms(kCanvasX, kCanvasY, e.R, e.B, e.undoCanvas);
  MouseShow();
}

}  // namespace

std::string CellReadout(int cx, int cy) {
  std::string text = "X=    Y=   ";
  if (cx == -1 && cy == -1) return text;
  std::string x = NumText(cx), y = NumText(cy);
  // Each replace puts in as many characters as it takes out, so "Y=" keeps its place; the final
  // substr cuts off what a long second number adds at the end.
  text.replace(2, x.size(), x);
  text.replace(8, y.size(), y);
  return text.substr(0, 11);
}

// The image stays as passed in until Finish writes the result into it. RESTORE depends on that,
// since e.entry points at the caller's array and not at a copy.
void EditTile(State& s, std::vector<int16_t>& image) {
  if (image.size() < 2) return;
  TileEditor e;
  e.entry = &image;
  // The first two words hold width - 1 and height - 1: a 16 x 16 tile starts with 15, 15.
  e.W = image[0] + 1;
  e.H = image[1] + 1;
  if (e.W < 1 || e.H < 1) return;
  if (e.W > kEditMaxW || e.H > kEditMaxH) {
    ButtonBox({"Tile too large to edit",
               "(at most " + std::to_string(kEditMaxW) + " x " + std::to_string(kEditMaxH) +
                   " pixels)"},
              {"  OK  "});
    return;
  }
  // Within the size limits the zoom is at least 1 (497 / 273 and 460 / 300 both give 1), so CellAt
  // never divides by 0. A 16 x 16 tile gets the smaller of 31 and 28.
  e.Z = TileZoom(e.W, e.H);
  // The margin keeps a plotted cell off the grid lines, which RedrawCanvas draws under the same
  // condition, Z > 3. Zoom 28 gives a fill of 26.
  e.m = e.Z > 3 ? 1 : 0;
  e.fill = e.Z - 2 * e.m;
  e.R = kCanvasX + e.W * e.Z;
  e.B = kCanvasY + e.H * e.Z;

  // Read before the first canvas redraw, which draws through a hidden page; Finish hands it back
  // when it restores both pages.
  e.entryPage = s.ActivePage;
  ModalScreen entryScreen(kOwnBlock);
  e.entryScreen = &entryScreen;
  StartEditor(s, e, image);
  while (!e.done) {
    AwaitInput();
    MousePoll();
    int x = MouseX(), y = MouseY();
    Hover(s, e, x, y, image);
    // After EXIT the editor's screen is gone, so a button still down must not reach the tools.
    if (e.done) break;
    int buttons = MouseButtons();
    if (buttons & 1) LeftClick(s, e, x, y);
    else if (buttons & 2) RightClick(e, x, y);
  }
}
