// Image arrays: a screen rectangle as 16-bit words, two pixels a word.
#include <algorithm>
#include <utility>

#include "platform/kit_pixels.h"

namespace {

// Words an image of w x h pixels needs, the two size words included.
size_t ImageWords(int64_t w, int64_t h) {
  // An odd pixel count rounds up: 3 x 3 pixels take 5 words, 7 with the sizes.
  return 2 + static_cast<size_t>((w * h + 1) / 2);
}

// Even pixels are in the low byte, odd ones in the high byte. The unsigned copy keeps a negative
// word from shifting in sign bits.
uint8_t ImageByte(const std::vector<int16_t>& image, int64_t i) {
  uint16_t word = static_cast<uint16_t>(image[2 + static_cast<size_t>(i / 2)]);
  return static_cast<uint8_t>(i % 2 == 0 ? word & 0xFF : word >> 8);
}

void SetImageByte(std::vector<int16_t>& image, int64_t i, uint8_t value) {
  int16_t& slot = image[2 + static_cast<size_t>(i / 2)];
  uint16_t word = static_cast<uint16_t>(slot);
  word = i % 2 == 0 ? static_cast<uint16_t>((word & 0xFF00) | value)
                    : static_cast<uint16_t>((word & 0x00FF) | (value << 8));
  slot = static_cast<int16_t>(word);
}

}  // namespace

void GetImage(int x1, int y1, int x2, int y2, std::vector<int16_t>& image) {
  Kit& k = TheKit();
  const auto [left, top, w, h] = ClipToScreen(x1, y1, x2, y2);
  size_t words = ImageWords(w, h);
  // The array grows but does not shrink; words beyond the image keep their old contents.
  if (image.size() < words) image.resize(words, 0);
  image[0] = static_cast<int16_t>(w - 1);
  image[1] = static_cast<int16_t>(h - 1);
  // Counts on across rows without padding, so with an odd width a row can start in the middle of a
  // word: at width 3, row 1 begins in the high byte of image[3].
  int64_t i = 0;
  for (int y = top; y < top + h; ++y) {
    const uint8_t* row = DrawRow(k, y);
    for (int x = left; x < left + w; ++x) SetImageByte(image, i++, row[x]);
  }
}

void PutImage(int x, int y, const std::vector<int16_t>& image) {
  Kit& k = TheKit();
  if (image.size() < 2) KitFatal("PutImage: image array without its size words");
  // The size words hold the size less one, so a stored -1 means an empty image and draws nothing.
  int w = image[0] + 1;
  int h = image[1] + 1;
  if (w <= 0 || h <= 0) return;
  if (image.size() < ImageWords(w, h)) {
    KitFatal("PutImage: image array of " + std::to_string(image.size()) +
             " words is too short for " + std::to_string(w) + " x " + std::to_string(h) +
             " pixels");
  }
  // The sum is taken in 64 bits because x + w can exceed an int for a far-off x.
  const int left = std::max(x, k.clipX1), right = static_cast<int>(std::min<int64_t>(int64_t{x} + w, k.clipX2));
  const int top = std::max(y, k.clipY1), bottom = static_cast<int>(std::min<int64_t>(int64_t{y} + h, k.clipY2));
  if (left >= right || top >= bottom) return;
  MarkDrawn(k, left, top, right - left, bottom - top);
  for (int py = top; py < bottom; ++py) {
    uint8_t* line = DrawRow(k, py);
    // Adding px gives the pixel's number in the image. With x 20, y 5 and w 10, the screen point
    // (23, 6) is 10 - 20 + 23 = 13, the fourth pixel of the second row.
    const int64_t rowAt = static_cast<int64_t>(py - y) * w - x;
    for (int px = left; px < right; ++px) line[px] = ImageByte(image, rowAt + px);
  }
}

// One byte a pixel with no size words, unlike GetImage; w and h return the size after cutting to
// the screen, and pixels is resized to fit exactly.
void ReadPixels(int x1, int y1, int x2, int y2, int& w, int& h, std::vector<uint8_t>& pixels) {
  Kit& k = TheKit();
  const ScreenRect r = ClipToScreen(x1, y1, x2, y2);
  w = r.w;
  h = r.h;
  pixels.resize(static_cast<size_t>(r.w) * static_cast<size_t>(r.h));
  uint8_t* out = pixels.data();
  for (int y = r.top; y < r.top + r.h; ++y, out += r.w)
    std::memcpy(out, DrawRow(k, y) + r.left, static_cast<size_t>(r.w));
}
