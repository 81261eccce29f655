/*
 * Copies pixels from the page into a TilePicture and back to the page or a given Canvas, skipping
 * empty pictures before their pixel data is touched.
 */
#include "render/tile_pictures.h"

#include "platform/canvas.h"
#include "platform/kit.h"

TilePicture CaptureTile(int x1, int y1, int x2, int y2) {
  TilePicture t;
  ReadPixels(x1, y1, x2, y2, t.w, t.h, t.pixels);
  return t;
}

void DrawTile(int x, int y, const TilePicture& picture) {
  if (!picture.Empty()) DrawPixels(x, y, picture.w, picture.h, picture.pixels.data());
}

void DrawTile(Canvas& c, int x, int y, const TilePicture& picture) {
  if (!picture.Empty()) DrawPixels(c, x, y, picture.w, picture.h, picture.pixels.data());
}
