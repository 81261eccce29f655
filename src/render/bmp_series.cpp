// The whole map written as screen-sized BMP pictures, one per slice.
#include "render/bmp_series.h"

#include <string>

#include "model/numbers.h"
#include "render/pages.h"
#include "platform/kit.h"
#include "render/map_view.h"

namespace {

constexpr int kSliceW = kScreenW, kSliceH = kScreenH;

void WaitForKey() {
  while (ReadKey() == -1) AwaitInput();
}

}  // namespace

std::string SliceFileName(int n) {
  // Past 99 the number keeps all its digits, so no picture overwrites an earlier one.
  std::string digits = std::to_string(n);
  if (digits.size() < 2) digits = "0" + digits;
  return "Screen" + digits + ".bmp";
}

void DrawMapSlice(State& s, int sx, int sy) {
  int r0 = FloorDiv(static_cast<float>(sy), static_cast<float>(s.CellH));
  int c0 = FloorDiv(static_cast<float>(sx), static_cast<float>(s.CellW));
  int row0 = MaxOf(r0 - 1, 0);
  int row1 = MinOf(Nearest(static_cast<float>(r0) + 600.0f / static_cast<float>(s.CellH) + 1.0f),
                   s.MapCellsY - 1);
  int col0 = MaxOf(c0 - 1, 0);
  int col1 = MinOf(Nearest(static_cast<float>(c0) + 800.0f / static_cast<float>(s.CellW) + 1.0f),
                   s.MapCellsX - 1);

  ClipTo(kScreenLayout.screen);
  ClearClipArea(0);
  // Map-picture point (sx, sy) lands on screen pixel (0, 0).
  HexLayout l = LayoutOf(s);
  l.originX = -sx;
  l.originY = -sy;
  DrawMapLayers(s, row0, row1, col0, col1, row0, row1, col0, col1, l);
}

bool ExportMapScreens(State& s, int sx, int sy, int n, std::string* error) {
  DrawMapSlice(s, sx, sy);

  std::string name = SliceFileName(n);
  if (!ExportBmp(name, error)) return false;
  DrawText(0, 0, name, 3, -1);
  WaitForKey();
  return true;
}

bool ExportAllSlices(State& s, std::string& failedFile, std::string& error) {
  long pictureW = static_cast<long>(s.MapCellsX) * s.CellW;
  long pictureH = static_cast<long>(s.MapCellsY) * s.CellH;
  int n = 0;
  for (long sx = 0; sx < pictureW; sx += kSliceW)
    for (long sy = 0; sy < pictureH; sy += kSliceH) {
      ++n;
      if (!ExportMapScreens(s, static_cast<int>(sx), static_cast<int>(sy), n, &error)) {
        failedFile = SliceFileName(n);
        return false;
      }
    }
  return true;
}
