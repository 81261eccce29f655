// The whole map written as screen-sized BMP pictures, one per slice.
#include "render/bmp_series.h"

#include <string>

#include "model/numbers.h"
#include "render/pages.h"
#include "platform/kit.h"
#include "platform/canvas.h"
#include "render/map_image.h"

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
  ClipTo(kScreenLayout.screen);
  Canvas page = DrawingCanvas();
  DrawMapSlice(page, s, sx, sy);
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
