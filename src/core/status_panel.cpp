#include "core/status_panel.h"

#include "model/numbers.h"
#include "model/screen.h"
#include "model/hex_geometry.h"
#include "model/hex_numbering.h"
#include "platform/kit.h"

std::string BitString6(int n) {
  std::string bits(6, '0');
  for (int b = 0; b < 6; ++b)
    if (n & (1 << b)) bits[5 - b] = '1';
  return bits;
}

void UpdateStatusPanel(State& s) {
  s.PointerX = MouseX();
  s.PointerY = MouseY();
  if (!InRect(s.PointerX, s.PointerY, kMapWindow)) return;

  const HexLayout layout = LayoutOf(s, s.ScrollX, s.ScrollY);
  Cell c = PixelToCell(layout, s.PointerX, s.PointerY);
  s.CursorCellX = c.column;
  s.CursorCellY = c.row;
  if (!PointInRect(c.column, c.row, 0, 0, s.MapCellsX - 1, s.MapCellsY - 1)) return;
  if (!s.MapTerrain.Contains(c.column, c.row)) return;

  int roads = s.MapRoads.At(c.column, c.row);
  int rivers = s.MapRivers.At(c.column, c.row);
  DrawText(0, 32, "HEX    :" + HexNumberText(layout, c.column, c.row, s.CoordParams), 3, 0);
  // Padded so a shorter number does not leave old digits standing.
  DrawText(0, 48, FixedText("Terrain:" + NumText(s.MapTerrain.At(c.column, c.row)), 14), 3, 0);
  DrawText(0, 64, "ROAD   :" + BitString6(roads), 3, 0);
  DrawText(116, 64, BitString6(roads >> 8), 12, 0);
  DrawText(0, 80, "River  :" + BitString6(rivers), 3, 0);
  DrawText(116, 80, BitString6(rivers >> 8), 12, 0);
}
