#include "exchange/map_picture.h"

#include <algorithm>

#include "exchange/png_file.h"
#include "platform/picture_codecs.h"
#include "render/map_image.h"

namespace {

// A band holds at most this much, so even a map a million pixels wide is
// written in little memory: it is then drawn in bands of fewer rows.
constexpr int64_t kBandBytes = 32 << 20;

// The picture's rows into a begun writer, band by band.
bool WritePicture(const Document& shown, PngWriter& png, std::string* error) {
  const int64_t width = MapImageWidth(shown);
  const int64_t height = MapImageHeight(shown);
  const int bandRows = static_cast<int>(std::clamp<int64_t>(kBandBytes / width, 1, kMapSliceH));
  bool ok = true;
  for (int sy = 0; ok && sy < height; sy += kMapSliceH) {
    const int sliceRows = static_cast<int>(std::min<int64_t>(kMapSliceH, height - sy));
    for (int y0 = 0; ok && y0 < sliceRows; y0 += bandRows) {
      const int rows = std::min(bandRows, sliceRows - y0);
      const PixelImage band = MapImageRows(shown, sy + y0, rows);
      ok = png.WriteRows(band.pixels.data(), rows, error);
    }
  }
  return ok;
}

bool DrawPicture(const Document& d, PngWriter& png, const std::string& file, bool plain,
                 std::string* error) {
  uint8_t colours[256][3];
  PictureColours(d, colours);
  if (!png.Begin(file, MapImageWidth(d), MapImageHeight(d), colours, error)) return false;
  if (!plain) return WritePicture(d, png, error);
  Document plainCopy = d;
  plainCopy.ShowNumbers = plainCopy.ShowDots = plainCopy.ShowHexsides = 0;
  return WritePicture(plainCopy, png, error);
}

}  // namespace

void PictureColours(const Document& d, uint8_t out[256][3]) {
  for (int i = 0; i < 256; ++i)
    for (int k = 0; k < 3; ++k) out[i][k] = EightBitComponent(d.Colours[i][k]);
}

bool ExportMapPicture(const Document& d, const std::string& file, bool plain, std::string* error) {
  PngWriter png;
  return DrawPicture(d, png, file, plain, error) && png.Finish(error);
}

bool StageMapPicture(const Document& d, const std::string& file, bool plain, StagedFile& staged,
                     std::string* error) {
  PngWriter png;
  return DrawPicture(d, png, file, plain, error) && png.Stage(staged, error);
}
