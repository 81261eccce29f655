/*
 * Scales the map to the map window by sampling: each picture pixel is traced back to a map point,
 * the cell there and the pixel inside that cell's tile. FitOverview fixes scale and place, AxesOf
 * turns them into lookup tables, and OverviewPicture reads the tiles through those. DrawOverview
 * then puts the picture on the drawing page and frames the part the view shows. One OverviewFit
 * has to serve all these steps, since table sizes, picture size and frame rest on it.
 */
#include "render/map_overview.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/screen_layout.h"
#include "render/pages.h"
#include "model/tile_store.h"
#include "platform/kit.h"
#include "render/tile_pictures.h"

namespace {

constexpr int kWindowW = 770, kWindowH = 440;
constexpr int kBackground = 0, kViewLight = 4, kViewDark = 0;

int MapPictureW(const Document& d) { return d.MapCellsX * d.CellW; }
int MapPictureH(const Document& d) { return d.MapCellsY * d.CellH; }

}  // namespace

OverviewFit FitOverview(const Document& d) {
  OverviewFit fit;
  // At least 1, so a map without cells does not divide by zero below.
  const int mapW = std::max(MapPictureW(d), 1), mapH = std::max(MapPictureH(d), 1);
  // The tighter direction decides. A map of 1540 x 1760 allows 0.5 across and 0.25 down, so it
  // becomes 385 x 440 with 192 pixels free on its left.
  fit.scale = std::min(static_cast<float>(kWindowW) / static_cast<float>(mapW),
                       static_cast<float>(kWindowH) / static_cast<float>(mapH));
  // A very long, narrow map would otherwise shrink to a width or height of 0.
  fit.w = std::clamp(static_cast<int>(static_cast<float>(mapW) * fit.scale), 1, kWindowW);
  fit.h = std::clamp(static_cast<int>(static_cast<float>(mapH) * fit.scale), 1, kWindowH);
  fit.x = kScreenLayout.map.x1 + (kWindowW - fit.w) / 2;
  fit.y = kScreenLayout.map.y1 + (kWindowH - fit.h) / 2;
  return fit;
}

// At scale 0.5 the picture's columns 0 and 1 give map x 1 and 3. Rounding down, not towards zero,
// keeps points left of or above the picture negative.
Point OverviewMapPoint(const OverviewFit& fit, int screenX, int screenY) {
  // The middle of the screen pixel, so every map pixel is reachable.
  return {static_cast<int>(std::floor((static_cast<float>(screenX - fit.x) + 0.5f) / fit.scale)),
          static_cast<int>(std::floor((static_cast<float>(screenY - fit.y) + 0.5f) / fit.scale))};
}

namespace {

// A cell index along one axis and the pixel inside the tile there.
struct AxisPlace {
  int cell = 0, inside = 0;
};

// Where the map pixels of the picture's columns (rows) fall along the
// straight axis, and, for each parity of the straight coordinate, along the
// staggered one. The rules are asked once a column and row, not a pixel.
struct OverviewAxes {
  std::vector<AxisPlace> straight;
  std::vector<AxisPlace> staggered[2];
};

// With upDown set, x alone gives the column, while the row also depends on whether that column is
// odd; otherwise the axes swap roles. Two staggered tables therefore cover the whole map.
OverviewAxes AxesOf(const HexLayout& l, const OverviewFit& fit) {
  OverviewAxes a;
  const int straightN = l.upDown ? fit.w : fit.h, staggeredN = l.upDown ? fit.h : fit.w;
  for (int k = 0; k < straightN; ++k) {
    // k moves both coordinates, but only the one along the table's axis is used.
    const Point m = OverviewMapPoint(fit, fit.x + k, fit.y + k);
    if (l.upDown) {
      const int c = PixelToCell(l, m.x, 0).column;
      a.straight.push_back({c, m.x - CellToScreen(l, c, 0).x});
    } else {
      const int r = PixelToCell(l, 0, m.y).row;
      a.straight.push_back({r, m.y - CellToScreen(l, 0, r).y});
    }
  }
  for (int parity = 0; parity < 2; ++parity)
    for (int k = 0; k < staggeredN; ++k) {
      const Point m = OverviewMapPoint(fit, fit.x + k, fit.y + k);
      if (l.upDown) {
        // parity * cellW is the left edge of column 0 or 1, which stands for the even or odd
        // columns.
        const int r = PixelToCell(l, parity * l.cellW, m.y).row;
        a.staggered[parity].push_back({r, m.y - CellToScreen(l, parity, r).y});
      } else {
        const int c = PixelToCell(l, m.x, parity * l.cellH).column;
        a.staggered[parity].push_back({c, m.x - CellToScreen(l, c, parity).x});
      }
    }
  return a;
}

}  // namespace

TilePicture OverviewPicture(const Document& d, const OverviewFit& fit) {
  TilePicture picture;
  picture.w = fit.w;
  picture.h = fit.h;
  picture.pixels.assign(static_cast<size_t>(fit.w) * static_cast<size_t>(fit.h), kBackground);
  HexLayout l;
  l.cellW = d.CellW;
  l.cellH = d.CellH;
  l.upDown = d.MapGrain != 0;
  const OverviewAxes axes = AxesOf(l, fit);
  for (int py = 0; py < fit.h; ++py) {
    for (int px = 0; px < fit.w; ++px) {
      AxisPlace column, row;
      // The straight axis comes first, because the parity of its cell chooses the staggered table.
      if (l.upDown) {
        column = axes.straight[static_cast<size_t>(px)];
        row = axes.staggered[column.cell & 1][static_cast<size_t>(py)];
      } else {
        row = axes.straight[static_cast<size_t>(py)];
        column = axes.staggered[row.cell & 1][static_cast<size_t>(px)];
      }
      // Pixels skipped here or below keep the background: points outside the map, tile 0, and
      // places a tile smaller than the cell does not cover.
      if (!d.MapTerrain.Contains(column.cell, row.cell)) continue;
      const int tile = TileForCell(d, d.MapTerrain.At(column.cell, row.cell));
      if (tile == 0) continue;
      const TilePicture& t = d.Tiles[static_cast<size_t>(tile)];
      if (column.inside < 0 || row.inside < 0 || column.inside >= t.w || row.inside >= t.h) continue;
      picture.pixels[static_cast<size_t>(py) * static_cast<size_t>(fit.w) + static_cast<size_t>(px)] =
          t.pixels[static_cast<size_t>(row.inside) * static_cast<size_t>(t.w) +
                   static_cast<size_t>(column.inside)];
    }
  }
  return picture;
}

void DrawOverview(const State& s, const OverviewFit& fit) {
  ClipTo(kScreenLayout.map);
  ClearClipArea(kBackground);
  DrawTile(fit.x, fit.y, OverviewPicture(s, fit));
  const auto at = [&](int mapX, int mapY) {
    return Point{fit.x + static_cast<int>(std::lround(static_cast<float>(mapX) * fit.scale)),
                 fit.y + static_cast<int>(std::lround(static_cast<float>(mapY) * fit.scale))};
  };
  // Both corners are scaled from map pixels, so rounding cannot make the frame drift from the
  // picture. At scale 0.25, ScrollX 400 starts it 100 pixels into the picture.
  const Point a = at(s.ScrollX, s.ScrollY), b = at(s.ScrollX + kWindowW, s.ScrollY + kWindowH);
  DrawBox(a.x, a.y, b.x - 1, b.y - 1, kViewLight);
  // A second frame in another colour, one pixel further in, stays visible where the tiles match
  // the first.
  DrawBox(a.x + 1, a.y + 1, b.x - 2, b.y - 2, kViewDark);
  ClipTo(kScreenLayout.screen);
}
