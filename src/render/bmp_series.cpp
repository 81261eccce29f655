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

long PictureW(const State& s) { return static_cast<long>(s.MapCellsX) * s.CellW; }
long PictureH(const State& s) { return static_cast<long>(s.MapCellsY) * s.CellH; }

// A result of -1 from ReadKey means no key yet, so AwaitInput runs between polls instead of a busy
// loop.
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

std::vector<std::string> SliceFileNames(const State& s) {
  std::vector<std::string> names;
  // The loops step exactly as in ExportAllSlices, or names and pictures would part. A 1700 x 700
  // map starts slices at x 0, 800, 1600 and y 0, 600: six names, the first two for the leftmost
  // column.
  for (long sx = 0; sx < PictureW(s); sx += kSliceW)
    for (long sy = 0; sy < PictureH(s); sy += kSliceH)
      names.push_back(SliceFileName(static_cast<int>(names.size()) + 1));
  return names;
}

void DrawMapSlice(State& s, int sx, int sy) {
  ClipTo(kScreenLayout.screen);
  Canvas page = DrawingCanvas();
  // The Canvas argument selects the overload from map_image.h, so this is not recursion.
  DrawMapSlice(page, s, sx, sy);
}

bool ExportMapScreens(State& s, int sx, int sy, int n, std::string* error) {
  DrawMapSlice(s, sx, sy);

  std::string name = SliceFileName(n);
  // Written before the name is drawn, which keeps the label out of the picture.
  if (!ExportBmp(name, error)) return false;
  DrawText(0, 0, name, 3, -1);
  WaitForKey();
  return true;
}

bool ExportAllSlices(State& s, std::string& failedFile, std::string& error) {
  int n = 0;
  for (long sx = 0; sx < PictureW(s); sx += kSliceW)
    for (long sy = 0; sy < PictureH(s); sy += kSliceH) {
      // Counted before the call, so numbering starts at 1 and a failure reports the number just
      // tried.
      ++n;
      if (!ExportMapScreens(s, static_cast<int>(sx), static_cast<int>(sy), n, &error)) {
        failedFile = SliceFileName(n);
        return false;
      }
    }
  return true;
}
