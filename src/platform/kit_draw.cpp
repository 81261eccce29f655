// The clip rectangle, and the drawing calls on the drawing page: the page as
// a canvas (platform/canvas.h) with the kit's clip, marked for the present.
#include "platform/canvas.h"
#include "platform/kit_pixels.h"

namespace {

// Expects lo not above hi.
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The canvas points into the page and its marks but copies the clip. After SetActivePage or
// SetClip an older canvas still has the former page or clip, so the calls below make a new one
// each time.
Canvas PageCanvas(Kit& k) {
  Canvas c;
  c.pixels = k.pages[k.drawPage].data();
  c.width = kScreenW;
  c.height = kScreenH;
  c.clipX1 = k.clipX1;
  c.clipY1 = k.clipY1;
  c.clipX2 = k.clipX2;
  c.clipY2 = k.clipY2;
  c.damage = &k.damage[k.drawPage];
  return c;
}

}  // namespace

Canvas DrawingCanvas() { return PageCanvas(TheKit()); }

// Corners are cut to the screen, not swapped. The right and bottom edges are exclusive, so they
// may reach 800 and 600: SetClip(-10, 0, 900, 600) gives the whole screen. If x1 is not below x2,
// PutImage draws nothing.
void SetClip(int x1, int y1, int x2, int y2) {
  Kit& k = TheKit();
  k.clipX1 = Clamp(x1, 0, kScreenW);
  k.clipY1 = Clamp(y1, 0, kScreenH);
  k.clipX2 = Clamp(x2, 0, kScreenW);
  k.clipY2 = Clamp(y2, 0, kScreenH);
}

void ClearClipArea(int colour) {
  Canvas c = DrawingCanvas();
  ClearClipArea(c, colour);
}

void FillBox(int x1, int y1, int x2, int y2, int colour) {
  Canvas c = DrawingCanvas();
  FillBox(c, x1, y1, x2, y2, colour);
}

void DrawBox(int x1, int y1, int x2, int y2, int colour) {
  Canvas c = DrawingCanvas();
  DrawBox(c, x1, y1, x2, y2, colour);
}

void DrawLine(int x1, int y1, int x2, int y2, int colour, int pattern) {
  Canvas c = DrawingCanvas();
  DrawLine(c, x1, y1, x2, y2, colour, pattern);
}

void DrawShiftedLines(int x1, int y1, int x2, int y2, int colour, bool shiftX, int from, int to) {
  Canvas c = DrawingCanvas();
  DrawShiftedLines(c, x1, y1, x2, y2, colour, shiftX, from, to);
}

void SetPixel(int x, int y, int colour) {
  Canvas c = DrawingCanvas();
  SetPixel(c, x, y, colour);
}

void DrawText(int x, int y, const std::string& text, int fg, int bg) {
  Canvas c = DrawingCanvas();
  DrawText(c, x, y, text, fg, bg);
}

void DrawPixels(int x, int y, int w, int h, const uint8_t* pixels) {
  Canvas c = DrawingCanvas();
  DrawPixels(c, x, y, w, h, pixels);
}

// The clip plays no part in reading. Outside the screen the result is -1, which no pixel can hold,
// and the test must come before the row is indexed.
int GetPixel(int x, int y) {
  Kit& k = TheKit();
  if (x < 0 || x >= kScreenW || y < 0 || y >= kScreenH) return -1;
  return DrawRow(k, y)[x];
}
