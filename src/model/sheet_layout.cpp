/*
 * Paints a sheet of palette indices in layers: background, grid lines, then the tile pictures row
 * by row, each clipped to the sheet.
 */
#include "model/sheet_layout.h"

#include <algorithm>
#include <cstring>

SheetGrid SheetGridOf(int cellW, int cellH) {
  SheetGrid g;
  // Whole cells only: 64 x 48 cells give 12 columns, 12 rows and 144 slots. Neither size may be 0.
  g.columns = kSheetW / cellW;
  g.rows = kSheetH / cellH;
  g.slots = g.columns * g.rows;
  return g;
}

namespace {

// A picture at (x, y), cut to the sheet.
void PutPicture(std::vector<uint8_t>& sheet, int x, int y, const TilePicture& t) {
  const int left = std::max(x, 0), right = std::min(x + t.w, kSheetW);
  const int top = std::max(y, 0), bottom = std::min(y + t.h, kSheetH);
  // A negative width would become a huge memcpy size; an empty row range just skips the loop.
  if (left >= right) return;
  for (int py = top; py < bottom; ++py)
    std::memcpy(&sheet[static_cast<size_t>(py) * kSheetW + static_cast<size_t>(left)],
                &t.pixels[static_cast<size_t>(py - y) * static_cast<size_t>(t.w) +
                          static_cast<size_t>(left - x)],
                static_cast<size_t>(right - left));
}

}  // namespace

std::vector<uint8_t> SheetPixels(const Document& d, int count) {
  const SheetGrid g = SheetGridOf(d.CellW, d.CellH);
  std::vector<uint8_t> sheet(static_cast<size_t>(kSheetW) * kSheetH, 0);
  for (int r = 0; r < g.rows; ++r)
    std::memset(&sheet[static_cast<size_t>(r * d.CellH) * kSheetW], 3, kSheetW);
  for (int c = 0; c < g.columns; ++c)
    for (int y = 0; y < kSheetH; ++y) sheet[static_cast<size_t>(y) * kSheetW + c * d.CellW] = 3;
  // With cells wider than the sheet, slots is 0, so SlotX never divides by 0 columns.
  const int last = std::min({count, g.slots, d.TileCount, kMaxTiles});
  for (int k = 1; k <= last; ++k)
    PutPicture(sheet, SlotX(g, d.CellW, k), SlotY(g, d.CellH, k), d.Tiles[static_cast<size_t>(k)]);
  return sheet;
}
