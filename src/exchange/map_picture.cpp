#include "exchange/map_picture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/pages.h"
#include "exchange/png_file.h"
#include "render/bmp_series.h"
#include "platform/kit.h"

namespace {

// The view toggles off for the length of a plain export.
class PlainOverlays {
 public:
  PlainOverlays(State& s, bool plain)
      : s_(s), plain_(plain), numbers_(s.ShowNumbers), dots_(s.ShowDots), sides_(s.ShowHexsides) {
    if (plain_) s_.ShowNumbers = s_.ShowDots = s_.ShowHexsides = 0;
  }
  ~PlainOverlays() {
    s_.ShowNumbers = numbers_;
    s_.ShowDots = dots_;
    s_.ShowHexsides = sides_;
  }

 private:
  State& s_;
  bool plain_;
  int numbers_, dots_, sides_;
};

// A band holds at most this much, so even a map a million pixels wide is
// written in little memory: it is then drawn in bands of fewer rows.
constexpr int64_t kBandBytes = 32 << 20;

// Rows y0 .. y0 + rows - 1 of the slices of the BMP series at sy, side by
// side. The slices are the series' own, so the pixels are too.
void DrawBand(State& s, int sy, int y0, int width, int rows, std::vector<uint8_t>& band) {
  for (int sx = 0; sx < width; sx += kScreenW) {
    DrawMapSlice(s, sx, sy);
    const uint8_t* page = PagePixels(ActiveDrawPage());
    const size_t columns = static_cast<size_t>(std::min(kScreenW, width - sx));
    for (int y = 0; y < rows; ++y)
      std::memcpy(band.data() + static_cast<size_t>(y) * width + sx,
                  page + static_cast<size_t>(y0 + y) * kScreenW, columns);
  }
}

}  // namespace

void PictureColours(const Document& d, uint8_t out[256][3]) {
  for (int i = 0; i < 256; ++i)
    for (int k = 0; k < 3; ++k) out[i][k] = EightBitComponent(d.Colours[i][k]);
}

namespace {

// The picture's rows into a begun writer, band by band.
bool WritePicture(State& s, PngWriter& png, int64_t width, int64_t height, bool plain,
                  std::string* error) {
  PlainOverlays overlays(s, plain);
  const int drawPage = ActiveDrawPage();
  SetActivePage(1 - ShownPage());
  const int bandRows = static_cast<int>(std::clamp<int64_t>(kBandBytes / width, 1, kScreenH));
  std::vector<uint8_t> band(static_cast<size_t>(width) * bandRows);
  bool ok = true;
  for (int sy = 0; ok && sy < height; sy += kScreenH) {
    const int sliceRows = static_cast<int>(std::min<int64_t>(kScreenH, height - sy));
    for (int y0 = 0; ok && y0 < sliceRows; y0 += bandRows) {
      const int rows = std::min(bandRows, sliceRows - y0);
      DrawBand(s, sy, y0, static_cast<int>(width), rows, band);
      ok = png.WriteRows(band.data(), rows, error);
    }
  }
  SetActivePage(drawPage);
  ClipTo(kScreenLayout.screen);
  return ok;
}

bool DrawPicture(State& s, PngWriter& png, const std::string& file, bool plain,
                 std::string* error) {
  const int64_t width = static_cast<int64_t>(s.MapCellsX) * s.CellW;
  const int64_t height = static_cast<int64_t>(s.MapCellsY) * s.CellH;
  uint8_t colours[256][3];
  PictureColours(s, colours);
  return png.Begin(file, static_cast<int>(width), static_cast<int>(height), colours, error) &&
         WritePicture(s, png, width, height, plain, error);
}

}  // namespace

bool ExportMapPicture(State& s, const std::string& file, bool plain, std::string* error) {
  PngWriter png;
  return DrawPicture(s, png, file, plain, error) && png.Finish(error);
}

bool StageMapPicture(State& s, const std::string& file, bool plain, StagedFile& staged,
                     std::string* error) {
  PngWriter png;
  return DrawPicture(s, png, file, plain, error) && png.Stage(staged, error);
}
