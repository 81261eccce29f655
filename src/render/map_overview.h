// The whole map scaled to fit the map window, drawn once from the layers and
// the tile pictures: each pixel is the tile pixel under its point of the map
// picture. With the rectangle the view shows.
#pragma once

#include "model/document.h"
#include "model/hex_geometry.h"
#include "model/state.h"

// Where the map picture lands: its place in the window and its scale.
struct OverviewFit {
  int x = 0, y = 0, w = 0, h = 0;     // screen rectangle of the picture
  float scale = 1;                    // screen pixels per map-picture pixel
};
OverviewFit FitOverview(const Document& d);

// The picture, w x h, from the document alone.
TilePicture OverviewPicture(const Document& d, const OverviewFit& fit);
// The map-picture point under a screen point of the picture.
Point OverviewMapPoint(const OverviewFit& fit, int screenX, int screenY);

// Clears the map window, draws the picture and the view's rectangle at the
// state's scroll, on the drawing page.
void DrawOverview(const State& s, const OverviewFit& fit);
