// The whole map written as screen-sized BMP pictures, one per slice.
#include "render/bmp_series.h"

#include <string>

#include "model/numbers.h"
#include "model/screen.h"
#include "screens/button_box.h"
#include "screens/edit_field.h"
#include "screens/screen_guard.h"
#include "render/map_view.h"

namespace {

constexpr int kSliceW = kScreenW, kSliceH = kScreenH;

// Numbers, dots and outlines are easier to add later than to paint out.
int AskAboutOverlays(State& s) {
  if (s.ShowHexsides == 0 && s.ShowDots == 0 && s.ShowNumbers == 0) return 1;
  return ButtonBox({"I Recommend saving the BMP files without",
                    "hex numbers, center dots or hex sides since",
                    "they can be added later under program",
                    "control and it makes editing the BMP file",
                    "much easier.",
                    "",
                    "PROCEED with current settings, turn numbers,",
                    "Turn numbers, dots, and hexes OFF & continue,",
                    "or CANCEL",
                    ""},
                   {"PROCEED", "  OFF  ", "CANCEL "});
}

void TurnOverlaysOff(State& s) {
  s.ShowDots = 0;
  s.ShowHexsides = 0;
  s.ShowNumbers = 0;
}

void WaitForKey() {
  while (ReadKeyCode() == -1) {
  }
}

// Writes every slice, column of slices by column; false on the first failure.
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

  ClipTo(kWholeScreen);
  ClearClipArea(0);
  // Map-picture point (sx, sy) lands on screen pixel (0, 0).
  DrawMapLayers(s, row0, row1, col0, col1, row0, row1, col0, col1, sx, sy, -10, -100);
}

bool ExportMapScreens(State& s, int sx, int sy, int n, std::string* error) {
  DrawMapSlice(s, sx, sy);

  std::string name = SliceFileName(n);
  if (!ExportBmp(name, error)) return false;
  DrawText(0, 0, name, 3, -1);
  WaitForKey();
  return true;
}

void SaveBmpSeries(State& s) {
  int answer = AskAboutOverlays(s);
  if (answer == 3) return;
  if (answer == 2) TurnOverlaysOff(s);

  std::string failedFile, error;
  bool written = false;
  {
    // Each slice draws over the whole screen; the map comes back afterwards.
    SavedScreen screen(s.ScreenXms);
    written = ExportAllSlices(s, failedFile, error);
  }

  if (!written) {
    ButtonBox({"The BMP series stopped at a picture:", failedFile + " could not be written",
               error, ""},
              {"  OK  "});
    return;
  }
  ButtonBox({"The map has been save as a series of BMP",
             "files in the default directory under the",
             "name of screen##.bmp.      ",
             "",
             "The companion program ORBVIS demonstrates  ",
             "how to load and use the BMP files, but make",
             "sure the map constants are the same!",
             "",
             "Ideally the BMP files should be edited in  ",
             "a Paint Program into a more attractive",
             "format prior to use.",
             ""},
            {" OK "});
}
