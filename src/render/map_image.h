// The whole map as one picture, pixel for pixel what the BMP series shows,
// drawn from the document into plain pixel buffers: no page, no kit.
#pragma once

#include <cstdint>
#include <vector>

#include "model/document.h"

struct Canvas;

// The BMP series' slices: one screen each.
constexpr int kMapSliceW = 800, kMapSliceH = 600;

// Palette indices, row by row.
struct PixelImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;   // width x height
};

// The map picture's size: the cells' rectangles side by side.
int MapImageWidth(const Document& d);
int MapImageHeight(const Document& d);

// Slice (sx, sy) of the map picture on the whole of c, an 800 x 600 canvas:
// map-picture point (sx, sy) lands on its pixel (0, 0).
void DrawMapSlice(Canvas& c, const Document& d, int sx, int sy);

// Rows top .. top + rows - 1 of the map picture, all within one row of
// slices, as the slices of that row draw them side by side.
PixelImage MapImageRows(const Document& d, int top, int rows);
