/*
 * Draws the map in layers and brings it to the screen without flicker. DrawMapView,
 * DrawMapViewCells and DrawMapCells follow one path: copy the shown screen to a hidden page, erase
 * the selection outline, clip to the map window, draw cell ranges through DrawMapLayers, and put
 * the outline back. The page appears when the HiddenPage guard leaves scope. A partial redraw
 * needs the scroll the shown picture was drawn with, or its cells land beside the old ones.
 * DrawMapLayers works on whatever canvas and layout it is given, which lets the picture exports
 * share it.
 */
#include "render/map_view.h"

#include "model/numbers.h"
#include "model/screen_layout.h"
#include "render/pages.h"
#include "render/selection_outline.h"
#include "model/hex_geometry.h"
#include "model/hex_numbering.h"
#include "platform/canvas.h"
#include "platform/kit.h"
#include "model/tile_store.h"
#include "render/tile_pictures.h"

namespace {

constexpr int kSolid = -1;
constexpr int kTransparent = -1;
constexpr int kBackground = 0, kThumbColour = 3, kTrackColour = 4;
constexpr int kOutlineColour = 200, kNumberColour = 201, kDotColour = 202;
constexpr int kRoad1Colour = 203, kRoad2Colour = 204;
constexpr int kRiver2Colour = 205, kRiver1Colour = 206;
// The lowest bit of each kind in a river or road value. Side k is base << (k - 1), so side 3 is 4
// for the first kind and 1024 for the second.
constexpr int kKind1 = 1, kKind2 = 256;

// Visits the cells of a range row by row with the corner of each.
template <typename Visit>
void ForEachCell(const CellRange& r, const HexLayout& l, Visit visit) {
  // A range that ends before it starts visits nothing.
  for (int row = r.row0; row <= r.row1; ++row)
    for (int column = r.col0; column <= r.col1; ++column) visit(column, row, CellToScreen(l, column, row));
}

void DrawTiles(Canvas& c, const Document& s, const CellRange& r, const HexLayout& l) {
  ForEachCell(r, l, [&](int column, int row, Point p) {
    const int tile = TileForCell(s, s.MapTerrain.At(column, row));
    // Tile 0 stands for no picture and leaves the canvas as it is.
    if (tile != 0) DrawTile(c, p.x, p.y, s.Tiles[static_cast<size_t>(tile)]);
  });
}

// Five lines along the side, shifted across it (up and down for a level
// side): a river lies on it, five pixels thick.
void DrawRiverSide(Canvas& c, const Segment& e, int colour) {
  // The flag is false only for a level side: from (10, 20) to (30, 20) the lines lie at y 18 to
  // 22.
  DrawShiftedLines(c, e.a.x, e.a.y, e.b.x, e.b.y, colour, e.a.y != e.b.y, -2, 2);
}

// Three lines from centre to centre: a road, three pixels thick.
void DrawRoadSide(Canvas& k, Point c, Point n, int colour) {
  // Only a vertical road is shifted sideways; level and slanted ones are shifted up and down.
  DrawShiftedLines(k, c.x, c.y, n.x, n.y, colour, n.x == c.x, -1, 1);
}

void DrawRivers(Canvas& k, const Document& s, const CellRange& r, const HexLayout& l) {
  ForEachCell(r, l, [&](int column, int row, Point p) {
    const int v = s.MapRivers.At(column, row);
    if (v <= 0) return;
    for (auto [base, colour] : {std::pair{kKind1, kRiver1Colour}, std::pair{kKind2, kRiver2Colour}}) {
      // The editing code stores a side in both cells, side 1 of one being side 4 of the other.
      // Sides 1 to 3 of the cells therefore cover every stored side inside the range without
      // drawing it twice.
      for (int side = 1; side <= 3; ++side) {
        Segment e;
        if ((v & (base << (side - 1))) != 0 && HexSideEnds(l, p.x, p.y, side, e))
          DrawRiverSide(k, e, colour);
      }
    }
  });
}

void DrawRoads(Canvas& k, const Document& s, const CellRange& r, const HexLayout& l) {
  ForEachCell(r, l, [&](int column, int row, Point p) {
    const int v = s.MapRoads.At(column, row);
    if (v <= 0) return;
    const Point c = CellCentre(l, p.x, p.y);
    for (auto [base, colour] : {std::pair{kKind1, kRoad1Colour}, std::pair{kKind2, kRoad2Colour}}) {
      for (int side = 1; side <= 3; ++side) {
        // The line ends at the neighbour's centre, so half of it lies in a cell whose own value is
        // not looked at here.
        if ((v & (base << (side - 1))) != 0)
          DrawRoadSide(k, c, NeighbourPoint(l, c.x, c.y, side), colour);
      }
    }
  });
}

void DrawNumbers(Canvas& c, const Document& s, const CellRange& r, const HexLayout& l) {
  // A 4-character label is 32 x 16 pixels; these offsets centre it.
  const int ox = (l.cellW - 32) / 2, oy = (l.cellH - 16) / 2;
  ForEachCell(r, l, [&](int column, int row, Point p) {
    DrawText(c, p.x + ox, p.y + oy, HexNumberText(l, column, row, s.CoordParams), kNumberColour,
             kTransparent);
  });
}

void DrawDots(Canvas& c, const CellRange& r, const HexLayout& l) {
  const int ox = l.cellW / 2 - 1, oy = l.cellH / 2 - 1;
  ForEachCell(r, l, [&](int, int, Point p) {
    FillBox(c, p.x + ox, p.y + oy, p.x + ox + 2, p.y + oy + 2, kDotColour);
  });
}

void DrawOutlines(Canvas& c, const CellRange& r, const HexLayout& l) {
  ForEachCell(r, l, [&](int, int, Point p) {
    for (int side = 1; side <= 3; ++side) {
      Segment e;
      // When HexSideEnds reports no side, e holds nothing to draw.
      if (HexSideEnds(l, p.x, p.y, side, e))
        DrawLine(c, e.a.x, e.a.y, e.b.x, e.b.y, kOutlineColour, kSolid);
    }
  });
}

void DrawScrollBars(const State& s, int scrollX, int scrollY) {
  const ScreenArea& vBar = kScreenLayout.verticalBar;
  const ScreenArea& hBar = kScreenLayout.horizontalBar;
  // The bars are not part of the map window, so its clip has to be lifted first.
  ClipTo(kScreenLayout.screen);
  // Filling the whole track wipes the old thumb before the new one is drawn.
  FillBox(vBar.x1, vBar.y1, vBar.x2, vBar.y2, kTrackColour);
  const Thumb v = VerticalThumb(s, scrollY);
  // Start and real length are added before rounding, so the fraction of the length is not lost.
  FillBox(vBar.x1, v.start, vBar.x2, Nearest(static_cast<float>(v.start) + v.length), kThumbColour);
  FillBox(hBar.x1, hBar.y1, hBar.x2, hBar.y2, kTrackColour);
  const Thumb h = HorizontalThumb(s, scrollX);
  FillBox(h.start, hBar.y1, Nearest(static_cast<float>(h.start) + h.length), hBar.y2, kThumbColour);
}

// A thumb over a track of `track` pixels starting at `origin`. A map that fits
// the window exactly has no scroll range; its thumb stays at the start.
Thumb ThumbOnTrack(int track, int origin, int mapPixels, int scroll, int scrollMax) {
  Thumb t;
  const float trackF = static_cast<float>(track);
  // The thumb takes the share of the track that the window takes of the map: a track of 440 over a
  // map of 880 pixels gives 220.
  t.length = trackF * trackF / static_cast<float>(mapPixels);
  if (scrollMax == 0) {
    t.start = origin;
    return t;
  }
  // The thumb travels over what it leaves free of the track. With length 220 and scrollMax 440,
  // scroll 220 starts it at origin + 110, and scroll 440 at origin + 220, where its end meets the
  // track's end.
  t.start = Nearest((trackF - t.length) * static_cast<float>(scroll) /
                        static_cast<float>(scrollMax) +
                    static_cast<float>(origin));
  return t;
}

}  // namespace

Thumb VerticalThumb(const State& s, int scrollY) {
  const ScreenArea& map = kScreenLayout.map;
  return ThumbOnTrack(map.Height(), map.y1, s.MapCellsY * s.CellH, scrollY, s.ScrollMaxY);
}

Thumb HorizontalThumb(const State& s, int scrollX) {
  const ScreenArea& map = kScreenLayout.map;
  return ThumbOnTrack(map.Width(), map.x1, s.MapCellsX * s.CellW, scrollX, s.ScrollMaxX);
}

void DrawMapLayers(Canvas& c, const Document& s, int row0, int row1, int col0, int col1,
                   int overlayRow0, int overlayRow1, int overlayCol0, int overlayCol1,
                   const HexLayout& l) {
  // Ranges beyond the map would index outside the layers.
  const CellRange tiles = ClampToMap(s, {row0, row1, col0, col1});
  const CellRange overlay = ClampToMap(s, {overlayRow0, overlayRow1, overlayCol0, overlayCol1});
  DrawTiles(c, s, tiles, l);
  // Each layer is one sweep over all cells, so it lies above the whole layer before it.
  DrawRivers(c, s, overlay, l);
  DrawRoads(c, s, overlay, l);
  // These switches are on at exactly -1; another value, even 1, hides the layer.
  if (s.ShowNumbers == -1) DrawNumbers(c, s, overlay, l);
  if (s.ShowDots == -1) DrawDots(c, overlay, l);
  if (s.ShowHexsides == -1) DrawOutlines(c, overlay, l);
}

void DrawMapView(State& s, int cellX, int cellY, int scrollX, int scrollY) {
  // Draw on a copy of the shown screen in the hidden page, then flip, so the
  // user never sees a half-drawn map.
  HiddenPage page(s, kCopyShown);
  // The copied screen still carries the outline; left in place, it would remain in cells that are
  // not redrawn.
  EraseSelectionOutline(s);
  ClipTo(kScreenLayout.map);

  const bool whole = cellX == kWholeView;
  CellRange tiles, overlay;
  if (whole) {
    tiles = overlay = WholeViewRange(s, scrollX, scrollY);
    // Needed where no tile will be drawn, or the previous view would show through there.
    ClearClipArea(kBackground);
  } else {
    // Overlays reach one cell further than tiles, because fresh tiles paint over the ends of
    // rivers and roads that belong to the cells around them.
    tiles = CellNeighbourhood(s, cellX, cellY, 0);
    overlay = CellNeighbourhood(s, cellX, cellY, 1);
  }
  Canvas canvas = DrawingCanvas();
  DrawMapLayers(canvas, s, tiles.row0, tiles.row1, tiles.col0, tiles.col1, overlay.row0,
                overlay.row1, overlay.col0, overlay.col1, MapWindowLayout(s, scrollX, scrollY));
  DrawSelectionOutline(s, scrollX, scrollY);
  // Follows the outline, since it widens the clip to the whole screen. Partial redraws leave the
  // scroll alone, so their copied bars still hold.
  if (whole) DrawScrollBars(s, scrollX, scrollY);
  ClipTo(kScreenLayout.screen);
}

void DrawMapViewCells(State& s, const CellRect& cells, int scrollX, int scrollY) {
  // Returning before the guard opens avoids a page flip with nothing to show.
  if (cells.Empty()) return;
  HiddenPage page(s, kCopyShown);
  EraseSelectionOutline(s);
  ClipTo(kScreenLayout.map);
  // As around one cell: the tiles one cell further, the overlays two, and
  // nothing the window cannot show.
  const CellRange view = WholeViewRange(s, scrollX, scrollY);
  const auto around = [&](int reach) {
    // Changed rows 3 to 5 redraw tiles in rows 2 to 6 and overlays in rows 1 to 7, each cut to the
    // rows in view.
    return CellRange{MaxOf(cells.row0 - reach, view.row0), MinOf(cells.row1 + reach, view.row1),
                     MaxOf(cells.column0 - reach, view.col0), MinOf(cells.column1 + reach, view.col1)};
  };
  const CellRange tiles = around(1), overlay = around(2);
  Canvas canvas = DrawingCanvas();
  DrawMapLayers(canvas, s, tiles.row0, tiles.row1, tiles.col0, tiles.col1, overlay.row0,
                overlay.row1, overlay.col0, overlay.col1, MapWindowLayout(s, scrollX, scrollY));
  DrawSelectionOutline(s, scrollX, scrollY);
  ClipTo(kScreenLayout.screen);
}

void DrawMapCells(State& s, const std::vector<Cell>& cells, int scrollX, int scrollY) {
  if (cells.empty()) return;
  HiddenPage page(s, kCopyShown);
  EraseSelectionOutline(s);
  ClipTo(kScreenLayout.map);
  const HexLayout l = MapWindowLayout(s, scrollX, scrollY);
  Canvas canvas = DrawingCanvas();
  // Neighbourhoods may overlap. Each gets all its layers before the next begins, so the order of
  // cells decides what ends on top.
  for (const Cell& c : cells) {
    const CellRange tiles = CellNeighbourhood(s, c.column, c.row, 0);
    const CellRange overlay = CellNeighbourhood(s, c.column, c.row, 1);
    DrawMapLayers(canvas, s, tiles.row0, tiles.row1, tiles.col0, tiles.col1, overlay.row0,
                  overlay.row1, overlay.col0, overlay.col1, l);
  }
  // Drawn once after the last cell, or a later neighbourhood could cover part of it.
  DrawSelectionOutline(s, scrollX, scrollY);
  ClipTo(kScreenLayout.screen);
}
