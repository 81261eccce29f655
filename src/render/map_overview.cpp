#include "render/map_overview.h"

#include <algorithm>
#include <cmath>

#include "model/screen.h"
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
  const int mapW = std::max(MapPictureW(d), 1), mapH = std::max(MapPictureH(d), 1);
  fit.scale = std::min(static_cast<float>(kWindowW) / static_cast<float>(mapW),
                       static_cast<float>(kWindowH) / static_cast<float>(mapH));
  fit.w = std::clamp(static_cast<int>(static_cast<float>(mapW) * fit.scale), 1, kWindowW);
  fit.h = std::clamp(static_cast<int>(static_cast<float>(mapH) * fit.scale), 1, kWindowH);
  fit.x = kMapWindow.x1 + (kWindowW - fit.w) / 2;
  fit.y = kMapWindow.y1 + (kWindowH - fit.h) / 2;
  return fit;
}

Point OverviewMapPoint(const OverviewFit& fit, int screenX, int screenY) {
  // The middle of the screen pixel, so every map pixel is reachable.
  return {static_cast<int>(std::floor((static_cast<float>(screenX - fit.x) + 0.5f) / fit.scale)),
          static_cast<int>(std::floor((static_cast<float>(screenY - fit.y) + 0.5f) / fit.scale))};
}

TilePicture OverviewPicture(const Document& d, const OverviewFit& fit) {
  TilePicture picture;
  picture.w = fit.w;
  picture.h = fit.h;
  picture.pixels.assign(static_cast<size_t>(fit.w) * static_cast<size_t>(fit.h), kBackground);
  HexLayout l;
  l.cellW = d.CellW;
  l.cellH = d.CellH;
  l.upDown = d.MapGrain != 0;
  // A map-picture point is the screen point of a view at scroll 0, less the
  // window's corner.
  const int windowX = kMapWindow.x1, windowY = kMapWindow.y1;
  for (int py = 0; py < fit.h; ++py) {
    for (int px = 0; px < fit.w; ++px) {
      const Point m = OverviewMapPoint(fit, fit.x + px, fit.y + py);
      const Cell c = PixelToCell(l, m.x + windowX, m.y + windowY);
      if (!d.MapTerrain.Contains(c.column, c.row)) continue;
      const int tile = TileForCell(d, d.MapTerrain.At(c.column, c.row));
      if (tile == 0) continue;
      const TilePicture& t = d.Tiles[static_cast<size_t>(tile)];
      const Point corner = CellToScreen(l, c.column, c.row);
      const int tx = m.x + windowX - corner.x, ty = m.y + windowY - corner.y;
      if (tx < 0 || ty < 0 || tx >= t.w || ty >= t.h) continue;
      picture.pixels[static_cast<size_t>(py) * static_cast<size_t>(fit.w) + static_cast<size_t>(px)] =
          t.pixels[static_cast<size_t>(ty) * static_cast<size_t>(t.w) + static_cast<size_t>(tx)];
    }
  }
  return picture;
}

void DrawOverview(const State& s, const OverviewFit& fit) {
  ClipTo(kMapWindow);
  ClearClipArea(kBackground);
  DrawTile(fit.x, fit.y, OverviewPicture(s, fit));
  const auto at = [&](int mapX, int mapY) {
    return Point{fit.x + static_cast<int>(std::lround(static_cast<float>(mapX) * fit.scale)),
                 fit.y + static_cast<int>(std::lround(static_cast<float>(mapY) * fit.scale))};
  };
  const Point a = at(s.ScrollX, s.ScrollY), b = at(s.ScrollX + kWindowW, s.ScrollY + kWindowH);
  DrawBox(a.x, a.y, b.x - 1, b.y - 1, kViewLight);
  DrawBox(a.x + 1, a.y + 1, b.x - 2, b.y - 2, kViewDark);
  ClipTo(kWholeScreen);
}
