// Tile pictures to and from the drawing page.
#pragma once

#include "model/document.h"

struct Canvas;

// The rectangle (corners included) of the drawing page as a picture.
TilePicture CaptureTile(int x1, int y1, int x2, int y2);
// Draws the picture with its top-left corner at (x, y), clipped; an empty one
// draws nothing.
void DrawTile(int x, int y, const TilePicture& picture);
void DrawTile(Canvas& c, int x, int y, const TilePicture& picture);
