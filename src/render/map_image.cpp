/*
 * Draws slices of the map straight from the document and joins them into bands of rows.
 * MapImageRows sends each slice of one row through DrawMapSlice into a single reused buffer, then
 * copies the wanted lines into the band. DrawMapSlice works out which cells can touch the slice
 * and leaves the layers to DrawMapLayers.
 */
#include "render/map_image.h"

#include <algorithm>
#include <cstring>

#include "model/hex_geometry.h"
#include "model/numbers.h"
#include "platform/canvas.h"
#include "render/map_view.h"

int MapImageWidth(const Document& d) { return d.MapCellsX * d.CellW; }
int MapImageHeight(const Document& d) { return d.MapCellsY * d.CellH; }

void DrawMapSlice(Canvas& c, const Document& d, int sx, int sy) {
  int r0 = FloorDiv(static_cast<float>(sy), static_cast<float>(d.CellH));
  int c0 = FloorDiv(static_cast<float>(sx), static_cast<float>(d.CellW));
  int row0 = MaxOf(r0 - 1, 0);
  // One cell of margin on both sides, since roads and rivers reach beyond their own cell. With
  // CellH 50 and sy 600, r0 is 12 and the rows are 11 to 25.
  int row1 = MinOf(Nearest(static_cast<float>(r0) + 600.0f / static_cast<float>(d.CellH) + 1.0f),
                   d.MapCellsY - 1);
  int col0 = MaxOf(c0 - 1, 0);
  int col1 = MinOf(Nearest(static_cast<float>(c0) + 800.0f / static_cast<float>(d.CellW) + 1.0f),
                   d.MapCellsX - 1);

  // The whole slice, cleared, as the series draws it.
  c.clipX1 = c.clipY1 = 0;
  c.clipX2 = c.width;
  c.clipY2 = c.height;
  ClearClipArea(c, 0);
  HexLayout l = LayoutOf(d);
  l.originX = -sx;
  l.originY = -sy;
  DrawMapLayers(c, d, row0, row1, col0, col1, row0, row1, col0, col1, l);
}

PixelImage MapImageRows(const Document& d, int top, int rows) {
  PixelImage band;
  band.width = MapImageWidth(d);
  band.height = rows;
  band.pixels.assign(static_cast<size_t>(band.width) * static_cast<size_t>(rows), 0);
  // Top 1250 gives sy 1200 and y0 50; y0 + rows must stay within 600, the height of the slice
  // buffer.
  const int sy = top - top % kMapSliceH, y0 = top - sy;
  std::vector<uint8_t> slice(static_cast<size_t>(kMapSliceW) * kMapSliceH);
  Canvas c = CanvasOver(slice.data(), kMapSliceW, kMapSliceH);
  for (int sx = 0; sx < band.width; sx += kMapSliceW) {
    DrawMapSlice(c, d, sx, sy);
    // The last slice may be cut: width 1700 copies 800, 800 and 100 columns.
    const size_t columns = static_cast<size_t>(std::min(kMapSliceW, band.width - sx));
    for (int y = 0; y < rows; ++y)
      std::memcpy(band.pixels.data() + static_cast<size_t>(y) * band.width + sx,
                  slice.data() + static_cast<size_t>(y0 + y) * kMapSliceW, columns);
  }
  return band;
}
