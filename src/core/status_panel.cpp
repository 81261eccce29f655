/*
 * Finds the hex under the pointer and shows its number, terrain, roads and rivers.
 * UpdateStatusPanel also stores the pointer and cursor cell in State, where the map tools read
 * them, so it must run before they act on a new position.
 */
#include "core/status_panel.h"

#include "model/numbers.h"
#include "model/screen_layout.h"
#include "model/hex_geometry.h"
#include "model/hex_numbering.h"
#include "platform/kit.h"

namespace {

int StatusLineY(int line) { return kScreenLayout.statusY + line * kScreenLayout.statusLineH; }

}  // namespace

// Bit 0 is the rightmost digit, so 5 gives "000101"; bits above the sixth are ignored.
std::string BitString6(int n) {
  std::string bits(6, '0');
  for (int b = 0; b < 6; ++b)
    if (n & (1 << b)) bits[5 - b] = '1';
  return bits;
}

void UpdateStatusPanel(State& s) {
  s.PointerX = MouseX();
  s.PointerY = MouseY();
  // Off the map area the cursor cell keeps its last value.
  if (!InRect(s.PointerX, s.PointerY, kScreenLayout.map)) return;

  const HexLayout layout = MapWindowLayout(s, s.ScrollX, s.ScrollY);
  Cell c = PixelToCell(layout, s.PointerX, s.PointerY);
  // Stored before the range tests, so it can lie outside the map and its users must check.
  s.CursorCellX = c.column;
  s.CursorCellY = c.row;
  if (!PointInRect(c.column, c.row, 0, 0, s.MapCellsX - 1, s.MapCellsY - 1)) return;
  if (!s.MapTerrain.Contains(c.column, c.row)) return;

  // One value packs two sets of six flags, in bits 0 to 5 and 8 to 13: 0x0105 shows as 000101 and
  // 000001.
  int roads = s.MapRoads.At(c.column, c.row);
  int rivers = s.MapRivers.At(c.column, c.row);
  const std::string hex = "HEX    :" + HexNumberText(layout, c.column, c.row, s.CoordParams);
  // Padded so a shorter number does not leave old digits standing.
  const std::string terrain = FixedText("Terrain:" + NumText(s.MapTerrain.At(c.column, c.row)), 14);
  const std::string shown = hex + "|" + terrain + "|" + BitString6(roads) + BitString6(roads >> 8) +
                            "|" + BitString6(rivers) + BitString6(rivers >> 8);
  // Nothing is drawn while the pointer stays over a hex whose values are unchanged.
  if (shown == s.StatusShown) return;
  s.StatusShown = shown;
  const ScreenLayout& p = kScreenLayout;
  DrawText(p.statusX, StatusLineY(0), hex, 3, 0);
  DrawText(p.statusX, StatusLineY(1), terrain, 3, 0);
  DrawText(p.statusX, StatusLineY(2), "ROAD   :" + BitString6(roads), 3, 0);
  DrawText(p.statusSecondKindX, StatusLineY(2), BitString6(roads >> 8), 12, 0);
  DrawText(p.statusX, StatusLineY(3), "River  :" + BitString6(rivers), 3, 0);
  DrawText(p.statusSecondKindX, StatusLineY(3), BitString6(rivers >> 8), 12, 0);
}
