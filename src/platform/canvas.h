// A picture of palette indices to draw on, held by whoever made it: a page of
// the kit, or the buffer of a picture being written. Drawing is clipped to the
// clip rectangle (upper bounds exclusive), which lies within the picture;
// rectangles given by two corners include both. A canvas with a damage map
// (the kit's pages) marks what its drawing covers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct Damage;

struct Canvas {
  uint8_t* pixels = nullptr;          // width x height, row by row
  int width = 0, height = 0;
  int clipX1 = 0, clipY1 = 0, clipX2 = 0, clipY2 = 0;
  Damage* damage = nullptr;

  uint8_t* Row(int y) const { return pixels + static_cast<size_t>(y) * static_cast<size_t>(width); }
  bool InClip(int x, int y) const { return x >= clipX1 && x < clipX2 && y >= clipY1 && y < clipY2; }
};

// The whole of w x h pixels, clipped to itself, marking nothing.
Canvas CanvasOver(uint8_t* pixels, int w, int h);

// The drawing calls of the kit (platform/kit.h), on a canvas.
void ClearClipArea(Canvas& c, int colour);
void FillBox(Canvas& c, int x1, int y1, int x2, int y2, int colour);
void DrawBox(Canvas& c, int x1, int y1, int x2, int y2, int colour);
void DrawLine(Canvas& c, int x1, int y1, int x2, int y2, int colour, int pattern);
void DrawShiftedLines(Canvas& c, int x1, int y1, int x2, int y2, int colour, bool shiftX, int from,
                      int to);
void SetPixel(Canvas& c, int x, int y, int colour);
void DrawText(Canvas& c, int x, int y, const std::string& text, int fg, int bg);
void DrawPixels(Canvas& c, int x, int y, int w, int h, const uint8_t* pixels);
