#include "model/hex_line.h"

#include <cstdlib>

namespace {

void AddCellOf(const HexLayout& l, int x, int y, const ScreenArea& area, std::vector<Cell>& cells) {
  if (!InRect(x, y, area)) return;
  const Cell c = PixelToCell(l, x, y);
  if (cells.empty() || !(cells.back() == c)) cells.push_back(c);
}

}  // namespace

std::vector<Cell> CellsAlongLine(const HexLayout& l, Point from, Point to, const ScreenArea& area) {
  std::vector<Cell> cells;
  const int dx = std::abs(to.x - from.x), dy = std::abs(to.y - from.y);
  const int sx = to.x > from.x ? 1 : -1, sy = to.y > from.y ? 1 : -1;
  int x = from.x, y = from.y;
  AddCellOf(l, x, y, area, cells);
  // Step by step into the next pixel the line enters: across its side in x
  // when the line leaves through it before the side in y. With t the
  // fraction of the way, the next x side is at (2i + 1) / 2dx and the next y
  // side at (2j + 1) / 2dy; both compared times 2dx dy, in integers.
  for (int i = 0, j = 0; i < dx || j < dy;) {
    const long long nextX = static_cast<long long>(2 * i + 1) * dy;
    const long long nextY = static_cast<long long>(2 * j + 1) * dx;
    if (j >= dy || (i < dx && nextX < nextY)) {
      x += sx;
      ++i;
    } else if (i >= dx || nextY < nextX) {
      y += sy;
      ++j;
    } else {
      x += sx;
      y += sy;
      ++i;
      ++j;
    }
    AddCellOf(l, x, y, area, cells);
  }
  return cells;
}
