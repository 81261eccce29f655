// side-diagram FILE.bmp: draws where a press adds a road or a river side, for
// both hex grains, with the program's own rules: every pixel is coloured by
// the side that a press there would pick in the cell under it, and the hex
// outlines are drawn over it. The README's picture is made from it.
#include <cstdio>
#include <string>

#include "render/pages.h"
#include "model/hex_geometry.h"
#include "render/roads_rivers.h"
#include "platform/backend_headless.h"
#include "platform/kit.h"

namespace {

constexpr int kBackground = 1, kOutline = 2, kText = 3;
constexpr int kFirstSideColour = 10;   // + the side's direction 0..2
constexpr int kPanelTop = 130, kPanelSize = 171;

void SetColours() {
  SetPaletteEntry(0, 63, 63, 63);
  SetPaletteEntry(kBackground, 56, 56, 56);
  SetPaletteEntry(kOutline, 0, 0, 0);
  SetPaletteEntry(kText, 0, 0, 0);
  const int directions[3][3] = {{63, 15, 10}, {0, 42, 10}, {10, 30, 63}};
  for (int i = 0; i < 3; ++i)
    SetPaletteEntry(kFirstSideColour + i, directions[i][0], directions[i][1], directions[i][2]);
}

// A side and the same side seen from the hex across it (bits 1 and 8, 2 and
// 16, 4 and 32) share a direction, so both strips of one side share a colour.
int Direction(const SidePick& pick) {
  int bit = pick.bit < pick.neighbourBit ? pick.bit : pick.neighbourBit;
  int n = 0;
  while (bit > 1) {
    bit /= 2;
    ++n;
  }
  return n;
}

// One panel at screen x left.., kPanelTop..; a caption above it.
void DrawPanel(const HexLayout& l, int left, const std::string& caption) {
  for (int y = kPanelTop; y < kPanelTop + kPanelSize; ++y)
    for (int x = left; x < left + kPanelSize; ++x) {
      const Cell c = PixelToCell(l, x, y);
      const SidePick pick = PickHexSide(l, c.column, c.row, {x, y});
      SetPixel(x, y, pick.bit == 0 ? kBackground : kFirstSideColour + Direction(pick));
    }
  SetClip(left, kPanelTop, left + kPanelSize, kPanelTop + kPanelSize);
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 12; ++column) {
      const Point corner = CellToScreen(l, column, row);
      for (int side = 1; side <= 3; ++side) {
        Segment s;
        if (HexSideEnds(l, corner.x, corner.y, side, s)) DrawLine(s.a.x, s.a.y, s.b.x, s.b.y, kOutline, -1);
      }
    }
  ClipTo(kScreenLayout.screen);
  DrawText(left, kPanelTop - 22, caption, kText, -1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: side-diagram FILE.bmp\n");
    return 2;
  }
  HeadlessBackend backend;
  backend.SetExhaustedHandler([] {});
  KitStart(&backend, false);
  if (!SetVideoMode(8)) return 1;
  SetColours();
  ClipTo(kScreenLayout.screen);
  ClearClipArea(0);
  // 50 x 50 cells with aHex 6, as a new map has them.
  DrawPanel(HexLayout{50, 50, 6, true, kScreenLayout.map.x1, kScreenLayout.map.y1}, 20, "UP-DOWN");
  DrawPanel(HexLayout{50, 50, 6, false, kScreenLayout.map.x1, kScreenLayout.map.y1}, 220, "ACROSS");
  std::string error;
  const bool written = ExportBmp(argv[1], &error);
  KitStop();
  if (!written) {
    std::fprintf(stderr, "side-diagram: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
