// The tile editor's colour side: current colour, colour grid, colour pick and
// the palette entry panel that reprograms the current colour's entry at once.
#include "model/numbers.h"
#include "screens/edit_field.h"
#include "platform/kit.h"
#include "render/shown_colours.h"
#include "screens/color_editor.h"
#include "screens/tile_editor_parts.h"

namespace {

constexpr int kColumnColour[3] = {3, 5, 7};
constexpr int kPanelX = 166, kPanelY = 360;
// The row that shows the component's value instead of a step; its kPanelText entry is empty for
// that reason.
constexpr int kValueRow = 3;
const char* const kPanelText[7] = {"  63 ", " +10 ", "  +1 ", "", "  -1 ", " -10 ", "   0 "};

// The blanks wipe digits left over from a longer number, as when entry 200 gives way to entry 7.
void DrawEntryLabel(const TileEditor& e, const std::string& blanks) {
  DrawText(10, 340, "Pal Entry: " + NumText(e.colour) + blanks, 3, 0);
}

// 420 is kPanelY + 20 * kValueRow, so the value moves with neither constant by itself.
void DrawPanelValue(const TileEditor& e, int c) {
  DrawText(156 + 40 * c, 420, NumberField(e.pal[e.colour][c], 5), 4, 0);
}

}  // namespace

// The limits keep a component within 0 to 63: +10 on 58 gives 63 and -10 on 4 gives 0. The value
// row returns v unchanged.
int PanelStep(int row, int v) {
  switch (row) {
    case 0: return 63;
    case 1: return MinOf(v + 10, 63);
    case 2: return MinOf(v + 1, 63);
    case 4: return MaxOf(v - 1, 0);
    case 5: return MaxOf(v - 10, 0);
    case 6: return 0;
    default: return v;
  }
}

void SetUpColours(TileEditor& e, const std::vector<int16_t>& image) {
  ReadPalette(e.pal);
  // The third pixel of the top row; a tile of fewer pixels starts on colour 0.
  e.colour = image.size() > 3 ? static_cast<uint16_t>(image[3]) & 0xFF : 0;
}

void DrawColourPanel(const TileEditor& e) {
  FillBox(10, 360, 146, 496, e.colour);
  DrawBox(9, 359, 147, 497, 4);
  DrawEntryLabel(e, "  ");
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 7; ++r) {
      if (r == kValueRow) DrawPanelValue(e, c);
      else DrawText(kPanelX + 40 * c, kPanelY + 20 * r, kPanelText[r], 4, kColumnColour[c]);
    }
  }
  DrawBox(165, 359, 287, 497, 4);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 64; ++c) FillBox(8 + 12 * c, 512 + 20 * r, 20 + 12 * c, 532 + 20 * r, 64 * r + c);
  DrawBox(7, 511, 777, 595, 4);
}

void ShowCurrentColour(const TileEditor& e) {
  FillBox(10, 360, 146, 496, e.colour);
  DrawEntryLabel(e, "   ");
  DrawText(170, 420, NumText(e.pal[e.colour][0]) + "  ", 4, 0);
  DrawPanelValue(e, 1);
  DrawPanelValue(e, 2);
}

// The bounds keep the division in ColourGridClick in range: x = 775 still gives column 63 and y =
// 591 row 3, so the highest colour is 255.
bool OnColourGrid(int x, int y) { return PointInRect(x, y, 8, 512, 775, 591) != 0; }

// In the same way x = 285 gives component 2 and y = 496 row 6, the last of each.
bool OnEntryPanel(int x, int y) { return PointInRect(x, y, 166, 360, 285, 496) != 0; }

// A click at (32, 540) is row 1, column 2, so colour 64 + 2 = 66.
void ColourGridClick(TileEditor& e, int x, int y) {
  e.colour = 64 * ((y - 512) / 20) + (x - 8) / 12;
  ShowCurrentColour(e);
}

void PickCanvasColour(TileEditor& e, int x, int y) {
  // The pointer is hidden first, or GetPixel could read the pointer's own pixels.
  MouseHide();
  e.colour = GetPixel(x, y);
  MouseShow();
  ShowCurrentColour(e);
}

// The change goes to e.pal and at once to SetMapColour. UNDO and RESTORE put back pixels only, so
// neither takes it back. A click on the value row beeps and leaves the number as it was.
void EntryPanelClick(State& s, TileEditor& e, int x, int y) {
  int c = (x - kPanelX) / 40, r = (y - kPanelY) / 20;
  int16_t& v = e.pal[e.colour][c];
  if (r == kValueRow) Beep();
  v = static_cast<int16_t>(PanelStep(r, v));
  DrawPanelValue(e, c);
  SetMapColour(s, e.colour, e.pal[e.colour][0], e.pal[e.colour][1], e.pal[e.colour][2]);
}
